#pragma once
// QVSlider: a control that only draws a fixed picture of a slider, a thin light-grey track 10
// points in from each side and a round knob near its left end; it keeps no value and takes no
// input.
//
// Geometry: the functions below take the view's size and return rectangles in the widget's
// own (y-down) coordinates, converted from the design's y-up numbers.
//
// Threading: main thread only.

#include "QVInterface3Export.h"

#include <QRectF>
#include <QSizeF>
#include <QWidget>

class QPainter;

class QVINTERFACE3_EXPORT QVSlider : public QWidget {
    Q_OBJECT

public:
    explicit QVSlider(QWidget *parent = nullptr);
    ~QVSlider() override;

    // The track: 3 points high, centred, from x = 10 to width - 10 (corner radius 1.5).
    static QRectF sliderLineRect(const QSizeF &size);
    // The knob's dark rim (16 x 16, radius 8) and the knob over it (15 x 15, radius 7.5).
    static QRectF sliderKnobRimRect(const QSizeF &size);
    static QRectF sliderKnobRect(const QSizeF &size);

    QSize sizeHint() const override { return QSize(100, 24); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void drawSliderLine(QPainter &painter) const;
    void drawSliderKnob(QPainter &painter) const;
};
