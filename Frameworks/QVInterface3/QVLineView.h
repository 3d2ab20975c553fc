#pragma once
// QVLineView: a one-point edge line, chosen by strings (normally set by a form), each compared
// without regard to letter case:
//   position   "left", "right", "top" or "bottom" (the default when none is set)
//   colorMode  plain mode (isAppearance off): "dark" (the default) or "light";
//              appearance mode (isAppearance on): "dark-light" (the default) or "custom"
// Each paint derives linePosition (0 left, 1 right, 2 top, 3 bottom) and lineMode (0 dark,
// 1 light, 1000 dark-light, 2000 custom) from the strings; a word that is not listed keeps the
// number as it was (they start at 0: left, dark). A number set through its setter therefore
// lasts only while the matching string is none of the listed words.
//
// The line: left (0, 0, 1, H), right (W - 1, 0, 1, H), top one point below the top edge
// (0, 1, W, 1), bottom along the bottom edge (0, H - 1, W, 1); any other linePosition draws
// nothing. Colours: dark is black, light grey 110; dark-light draws the light line in a
// vibrant dark window and the dark one elsewhere; custom fills with forDarkColor in a vibrant
// dark window and forLightColor elsewhere (a missing one is clear, so nothing shows). A
// lineMode that does not belong to the mode draws nothing. The window's appearance is read at
// each paint.
//
// The setters only store: a caller that changes them at run time calls update() itself.
//
// Main thread only.

#include "QVInterface3Export.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <QWidget>

class QVINTERFACE3_EXPORT QVLineView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString position READ position WRITE setPosition)
    Q_PROPERTY(QString colorMode READ colorMode WRITE setColorMode)
    Q_PROPERTY(bool isAppearance READ isAppearance WRITE setIsAppearance)
    Q_PROPERTY(QColor forDarkColor READ forDarkColor WRITE setForDarkColor)
    Q_PROPERTY(QColor forLightColor READ forLightColor WRITE setForLightColor)

public:
    enum LinePosition : unsigned { Left = 0, Right = 1, Top = 2, Bottom = 3 };
    enum LineMode : unsigned { Dark = 0, Light = 1, DarkLight = 1000, Custom = 2000 };

    explicit QVLineView(QWidget *parent = nullptr);
    ~QVLineView() override;

    QString position() const;
    void setPosition(const QString &position) { m_position = position; }
    QString colorMode() const;
    void setColorMode(const QString &mode) { m_colorMode = mode; }
    bool isAppearance() const { return m_isAppearance; }
    void setIsAppearance(bool on) { m_isAppearance = on; }
    // Clear when none is set.
    QColor forDarkColor() const;
    void setForDarkColor(const QColor &color) { m_forDarkColor = color; }
    QColor forLightColor() const;
    void setForLightColor(const QColor &color) { m_forLightColor = color; }

    unsigned linePosition() const { return m_linePosition; }
    void setLinePosition(unsigned position) { m_linePosition = position; }
    unsigned lineMode() const { return m_lineMode; }
    void setLineMode(unsigned mode) { m_lineMode = mode; }

    // The line's rectangle for `linePosition` in a view of `size`; empty for no line.
    static QRectF lineRect(unsigned linePosition, const QSizeF &size);
    static QColor darkLineColor() { return QColor(0, 0, 0); }
    static QColor lightLineColor() { return QColor(110, 110, 110); }

    QSize sizeHint() const override { return QSize(1, 40); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The colour the derived numbers draw in; invalid for nothing.
    QColor deriveColor();

    QString m_position, m_colorMode;
    bool m_isAppearance = false;
    QColor m_forDarkColor, m_forLightColor;
    unsigned m_linePosition = Left;
    unsigned m_lineMode = Dark;
};
