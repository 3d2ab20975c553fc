#pragma once
// QVHLView: an etched horizontal separator. Two thin bands at the bottom (or top) edge of the
// view: a one-point band in the upper colour and, just beneath it, a half-point band in the lower
// colour, each filled left to right with a gradient that fades to transparent over the outer
// 35 % at each end ("tapering") or keeps opaque ends ("regular").
//
// Configured by three strings, normally set by a form through the properties, each compared
// without regard to letter case:
//   color     a preset name: "dark", "white", "light", "graphite", "blue", "silver", "purple",
//             "green", "vibrant", "dark-gray". With none (or an empty one) the getter answers
//             "dark-gray" in a vibrant dark window and "light" elsewhere, worked out again at
//             every read.
//   type      "tapering" or "regular" (the default)
//   position  "bottom" (the default) or "top"
// Each paint derives lineMode (preset 0 to 10), lineType (0 tapering, 1 regular) and drawMode
// (0 bottom, 1 top) from the strings; a string that names nothing keeps the number as it was
// (they start at 0: dark, tapering, bottom). So the custom preset 8 (topColor over bottomColor,
// chosen with setLineMode(8)) lasts while the colour name is one the presets do not know, such
// as "custom"; without both colours it draws nothing. A lineMode above 10 draws nothing.
//
// The "vibrant" preset follows the appearance the parent widget states itself (its own
// "appearance" property, not one it inherits from its window): vibrant light gives a grey over
// a translucent white, anything else a transparent upper band over a light grey.
//
// The setters of the strings, drawMode and the colours only store: a caller that changes them
// at run time calls update() itself. setLineMode() and setLineType() also drop the gradients
// kept from the last paint.
//
// Main thread only.

#include "QVInterface3Export.h"

#include <QColor>
#include <QGradientStops>
#include <QRectF>
#include <QString>
#include <QWidget>

class QPainter;

class QVINTERFACE3_EXPORT QVHLView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString color READ color WRITE setColor)
    Q_PROPERTY(QString type READ type WRITE setType)
    Q_PROPERTY(QString position READ position WRITE setPosition)
    Q_PROPERTY(QColor topColor READ topColor WRITE setTopColor)
    Q_PROPERTY(QColor bottomColor READ bottomColor WRITE setBottomColor)

public:
    // The presets, as lineMode numbers.
    enum LineMode : unsigned {
        Dark = 0, White, Light, Graphite, Blue, Silver, Purple, Green, Custom, Vibrant, DarkGray
    };

    explicit QVHLView(QWidget *parent = nullptr);
    ~QVHLView() override;

    QString color() const;
    void setColor(const QString &color) { m_color = color; }
    QString type() const;
    void setType(const QString &type) { m_type = type; }
    QString position() const;
    void setPosition(const QString &position) { m_position = position; }

    unsigned lineMode() const { return m_lineMode; }
    void setLineMode(unsigned mode);
    unsigned lineType() const { return m_lineType; }
    void setLineType(unsigned type);
    unsigned drawMode() const { return m_drawMode; }
    void setDrawMode(unsigned mode) { m_drawMode = mode; }

    QColor topColor() const { return m_topColor; }
    void setTopColor(const QColor &color) { m_topColor = color; }
    QColor bottomColor() const { return m_bottomColor; }
    void setBottomColor(const QColor &color) { m_bottomColor = color; }
    // Stores both colours of the custom preset; neither selects it nor repaints.
    void setTopCustomColor(const QColor &top, const QColor &bottom);

    // The stops of the upper and lower band's gradients built by the last paint (empty before
    // it, after setLineMode()/setLineType(), and for a band without a colour).
    QGradientStops gradient() const { return m_gradient; }
    QGradientStops gradient2() const { return m_gradient2; }

    // One band's stops for `color`: the colour with its alpha replaced by 0 (tapering) or 1
    // (regular) at both ends, the colour itself from 35 % to 65 %. Empty for an invalid colour.
    QGradientStops gradientWithTargetColor(const QColor &color) const;

    QSize sizeHint() const override { return QSize(100, 2); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void deriveNumbers();
    // Draws both bands for the line rectangle `line` (y-up coordinates, one point high).
    void drawLine(QPainter &painter, const QRectF &line, const QColor &upper, const QColor &lower);
    bool parentIsVibrantLight() const;

    QString m_color, m_type, m_position;
    unsigned m_lineMode = Dark;
    unsigned m_lineType = 0;
    unsigned m_drawMode = 0;
    QColor m_topColor, m_bottomColor;
    QGradientStops m_gradient, m_gradient2;
};
