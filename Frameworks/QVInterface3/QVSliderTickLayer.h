#pragma once
// QVSliderTickLayer: the audio slider's knob, a narrow upright rounded rectangle (corner radius
// 3) filled with a grey-to-white gradient from the bottom up and framed by a thin black line.
// Main thread only.

#include "QVLayer.h"

class QVINTERFACE3_EXPORT QVSliderTickLayer : public QVLayer {
public:
    QVSliderTickLayer() = default;
    ~QVSliderTickLayer() override;

protected:
    void drawInContext(QPainter &painter, const QRectF &bounds) override;
};
