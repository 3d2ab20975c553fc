/*
 * Holds only the out-of-line destructor; construction passes Kind::SliderProgress to the base.
 */
#include "QVSliderProgressLayer.h"

QVSliderProgressLayer::~QVSliderProgressLayer() = default;
