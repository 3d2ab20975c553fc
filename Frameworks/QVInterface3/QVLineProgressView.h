#pragma once
// QVLineProgressView: a flat bar that fills doubleValue (a fraction, 0 to 1) of its width with
// progressColor (orange, 255 129 0, when none is set), from the left edge and over the full
// height. The value is not clamped: above 1 the fill is cut at the view's right edge. Nothing is
// drawn for a value of 0 or less, or one that is not a finite number. The feedback window shows
// its upload with one.
//
// The setters only store: callers set the value and then call update().
//
// Main thread only.

#include "QVInterface3Export.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

class QVINTERFACE3_EXPORT QVLineProgressView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(float doubleValue READ doubleValue WRITE setDoubleValue)
    Q_PROPERTY(QColor progressColor READ progressColor WRITE setProgressColor)

public:
    explicit QVLineProgressView(QWidget *parent = nullptr);
    ~QVLineProgressView() override;

    float doubleValue() const { return m_doubleValue; }
    void setDoubleValue(float value);
    QColor progressColor() const;
    void setProgressColor(const QColor &color) { m_progressColor = color; }

    // The filled rectangle for `value` in a view of `size`; empty when nothing is drawn.
    static QRectF filledRect(float value, const QSizeF &size);

    QSize sizeHint() const override { return QSize(200, 3); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    float m_doubleValue = 0;
    QColor m_progressColor;
};
