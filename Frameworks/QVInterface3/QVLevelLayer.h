#pragma once
// QVLevelLayer: the level bar's value layer: an opaque grey track, a yellow filled part and a
// black frame (colours in QVValueLayer.cpp). Main thread only.

#include "QVValueLayer.h"

class QVINTERFACE3_EXPORT QVLevelLayer : public QVValueLayer {
public:
    QVLevelLayer() : QVValueLayer(Kind::Level) {}
    ~QVLevelLayer() override;
};
