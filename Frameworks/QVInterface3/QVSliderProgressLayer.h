#pragma once
// QVSliderProgressLayer: the slider's value layer: an opaque grey track, a grey-to-white filled
// part and a black frame (colours in QVValueLayer.cpp). Main thread only.

#include "QVValueLayer.h"

class QVINTERFACE3_EXPORT QVSliderProgressLayer : public QVValueLayer {
public:
    QVSliderProgressLayer() : QVValueLayer(Kind::SliderProgress) {}
    ~QVSliderProgressLayer() override;
};
