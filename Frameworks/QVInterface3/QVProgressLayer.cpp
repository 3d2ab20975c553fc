/*
 * Holds only the out-of-line destructor; construction passes Kind::Progress to the base.
 */
#include "QVProgressLayer.h"

QVProgressLayer::~QVProgressLayer() = default;
