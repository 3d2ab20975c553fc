#pragma once
// QVProgressLayer: the progress indicator's value layer: a translucent grey track, a
// grey-to-white filled part and a half-transparent black frame (colours in QVValueLayer.cpp).
// Main thread only.

#include "QVValueLayer.h"

class QVINTERFACE3_EXPORT QVProgressLayer : public QVValueLayer {
public:
    QVProgressLayer() : QVValueLayer(Kind::Progress) {}
    ~QVProgressLayer() override;
};
