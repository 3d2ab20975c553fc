#pragma once
// QVWorkspaceView: a background view with any of its four corners rounded, a solid, pattern or
// image background, an optional border, and a choice whether a press on it may move the window.
//
// Drawing: one closed path around the view, its corners rounded by cornerRadius where
// cornerPosition has their bit (1 lower left, 2 upper left, 4 upper right, 8 lower right). The
// background is clipped to it: backgroundMode 0 fills with backgroundColor (clear when none is
// set), 1 tiles patternImage (from the lower left corner), 2 stretches the whole backgroundImage
// over the view; another mode, or a missing image, draws no background. A borderLineWidth above
// 0 strokes the path in borderColor (black when none is set; stored at the first such paint) with
// the clip still in force, so only the inner half of the line shows.
//
// Mouse: mouseDownCanMoveWindow() answers true exactly when mouseBehavior is 1; then a press on
// the view is left to the window (one that moves by its background, see
// platform::BackgroundWindowMover, moves), otherwise the view keeps it and the window stays.
// setIsCanMove() sets mouseBehavior to 1 or 0.
//
// shadowMode, shadowSide and the two shadow colours are stored for the forms that set them;
// nothing draws them. The setters (other than setIsCanMove) only store: a caller that changes
// them at run time calls update() itself.
//
// Main thread only.

#include "QVInterface3Export.h"

#include <QColor>
#include <QPainterPath>
#include <QPixmap>
#include <QWidget>

class QPainter;

class QVINTERFACE3_EXPORT QVWorkspaceView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(unsigned backgroundMode READ backgroundMode WRITE setBackgroundMode)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QPixmap patternImage READ patternImage WRITE setPatternImage)
    Q_PROPERTY(QPixmap backgroundImage READ backgroundImage WRITE setBackgroundImage)
    Q_PROPERTY(unsigned cornerPosition READ cornerPosition WRITE setCornerPosition)
    Q_PROPERTY(unsigned cornerRadius READ cornerRadius WRITE setCornerRadius)
    Q_PROPERTY(unsigned borderLineWidth READ borderLineWidth WRITE setBorderLineWidth)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(unsigned mouseBehavior READ mouseBehavior WRITE setMouseBehavior)
    Q_PROPERTY(bool isCanMove READ isCanMove WRITE setIsCanMove)
    Q_PROPERTY(unsigned shadowMode READ shadowMode WRITE setShadowMode)
    Q_PROPERTY(unsigned shadowSide READ shadowSide WRITE setShadowSide)
    Q_PROPERTY(QColor shadowStartColor READ shadowStartColor WRITE setShadowStartColor)
    Q_PROPERTY(QColor shadowEndColor READ shadowEndColor WRITE setShadowEndColor)

public:
    enum Corner : unsigned { LowerLeft = 1, UpperLeft = 2, UpperRight = 4, LowerRight = 8 };
    enum BackgroundMode : unsigned {
        ColorBackground = 0, PatternBackground = 1, ImageBackground = 2
    };

    explicit QVWorkspaceView(QWidget *parent = nullptr);
    ~QVWorkspaceView() override;

    unsigned backgroundMode() const { return m_backgroundMode; }
    void setBackgroundMode(unsigned mode) { m_backgroundMode = mode; }
    // Clear when none is set.
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color) { m_backgroundColor = color; }
    QPixmap patternImage() const { return m_patternImage; }
    void setPatternImage(const QPixmap &image) { m_patternImage = image; }
    QPixmap backgroundImage() const { return m_backgroundImage; }
    void setBackgroundImage(const QPixmap &image) { m_backgroundImage = image; }
    unsigned cornerPosition() const { return m_cornerPosition; }
    void setCornerPosition(unsigned corners) { m_cornerPosition = corners; }
    unsigned cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(unsigned radius) { m_cornerRadius = radius; }
    unsigned borderLineWidth() const { return m_borderLineWidth; }
    void setBorderLineWidth(unsigned width) { m_borderLineWidth = width; }
    // Invalid until set or until the first bordered paint gives it black.
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color) { m_borderColor = color; }
    unsigned mouseBehavior() const { return m_mouseBehavior; }
    void setMouseBehavior(unsigned behavior) { m_mouseBehavior = behavior; }
    bool isCanMove() const { return m_isCanMove; }
    void setIsCanMove(bool canMove);
    unsigned shadowMode() const { return m_shadowMode; }
    void setShadowMode(unsigned mode) { m_shadowMode = mode; }
    unsigned shadowSide() const { return m_shadowSide; }
    void setShadowSide(unsigned side) { m_shadowSide = side; }
    QColor shadowStartColor() const { return m_shadowStartColor; }
    void setShadowStartColor(const QColor &color) { m_shadowStartColor = color; }
    QColor shadowEndColor() const { return m_shadowEndColor; }
    void setShadowEndColor(const QColor &color) { m_shadowEndColor = color; }

    bool mouseDownCanMoveWindow() const { return m_mouseBehavior == 1; }

    // The outline of a view of `size` (widget coordinates) with the corners of `cornerPosition`
    // rounded by `radius`.
    static QPainterPath borderPath(const QSizeF &size, unsigned cornerPosition, qreal radius);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void drawBackground(QPainter &painter) const;
    void drawBorder(QPainter &painter);

    unsigned m_backgroundMode = ColorBackground;
    QColor m_backgroundColor;
    QPixmap m_patternImage, m_backgroundImage;
    unsigned m_cornerPosition = 0;
    unsigned m_cornerRadius = 0;
    unsigned m_borderLineWidth = 0;
    QColor m_borderColor;
    unsigned m_mouseBehavior = 0;
    bool m_isCanMove = false;
    unsigned m_shadowMode = 0, m_shadowSide = 0;
    QColor m_shadowStartColor, m_shadowEndColor;
};
