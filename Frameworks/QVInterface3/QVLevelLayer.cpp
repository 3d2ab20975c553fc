/*
 * Holds only the out-of-line destructor; the drawing is inherited through QVValueLayer.
 */
#include "QVLevelLayer.h"

QVLevelLayer::~QVLevelLayer() = default;
