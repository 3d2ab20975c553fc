#pragma once
// QVValueLayer: the value layer of the bar-shaped controls. It draws a capsule track, the filled
// part that stands for doubleValue / maxValue of the width, and a thin frame. The three bars
// share this drawing and differ only in colours (see Kind and the table in the .cpp):
// QVProgressLayer (the progress indicator), QVLevelLayer (the level bar) and
// QVSliderProgressLayer (the slider's track).
//
// Values: maxValue 100, doubleValue 0, minValue 0 and progressOffset 0 to begin with. minValue
// and progressOffset are kept for the host views and never drawn. setDoubleValue() drops a value
// above maxValue or not a number; changing maxValue or minValue redraws nothing, the new
// maximum shows from the next accepted value.
//
// The filled part is floor(doubleValue / maxValue x width) points wide; with maxValue 0 or less,
// or a negative value, nothing is filled, and a value above a maximum that was lowered after it
// was set fills the whole width.
//
// Main thread only.

#include "QVLayer.h"

class QVINTERFACE3_EXPORT QVValueLayer : public QVLayer {
public:
    enum class Kind { Progress, Level, SliderProgress };

    double minValue() const { return m_minValue; }
    void setMinValue(double value) { m_minValue = value; }
    double maxValue() const { return m_maxValue; }
    void setMaxValue(double value) { m_maxValue = value; }
    double doubleValue() const { return m_doubleValue; }
    // Stores the value and marks the layer for display; false (and nothing changed) for a value
    // above maxValue() or not a number.
    bool setDoubleValue(double value);
    double progressOffset() const { return m_progressOffset; }
    void setProgressOffset(double offset) { m_progressOffset = offset; }

    Kind kind() const { return m_kind; }
    // The width in points that the value fills of a bar `width` points wide.
    double filledWidth(double width) const;

    // The drawing steps, each in the y-up coordinates of drawInContext() and each leaving the
    // painter as it found it: the track, the filled part, the frame.
    void drawBackgroundInRect(const QRectF &bounds, QPainter &painter) const;
    void drawProgressLineInRect(const QRectF &bounds, QPainter &painter) const;
    void drawStrokeForFrame(const QRectF &bounds, QPainter &painter) const;

    // Stripes as the stripe layer draws them but not lowered by a point (a stripe spans y to
    // y + height). The bars themselves draw none; kept for hosts that want striped values.
    void drawLineInProgressIndicatorForRect(const QRectF &rect, QPainter &painter) const;
    static QPainterPath lineInOrign(QPointF origin, const QRectF &rect);

protected:
    explicit QVValueLayer(Kind kind) : m_kind(kind) {}
    void drawInContext(QPainter &painter, const QRectF &bounds) override;

private:
    Kind m_kind;
    double m_maxValue = 100;
    double m_doubleValue = 0;
    double m_minValue = 0;
    double m_progressOffset = 0;
};
