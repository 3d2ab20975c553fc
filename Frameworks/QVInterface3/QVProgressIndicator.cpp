#include "QVProgressIndicator.h"

#include <cmath>

QVProgressIndicator::QVProgressIndicator(QWidget *parent) : QWidget(parent)
{
    setMaxValue(100);
    setDoubleValue(0);
    setMinValue(0);
}

QVProgressIndicator::~QVProgressIndicator() = default;

void QVProgressIndicator::awakeFromNib() {}

double QVProgressIndicator::minValue() const { return m_minValue; }
double QVProgressIndicator::maxValue() const { return m_maxValue; }
double QVProgressIndicator::doubleValue() const { return m_doubleValue; }
void QVProgressIndicator::setMinValue(double value) { m_minValue = value; }
void QVProgressIndicator::setMaxValue(double value) { m_maxValue = value; }

void QVProgressIndicator::setDoubleValue(double value)
{
    if (std::isnan(value) || value > m_maxValue)
        return;
    m_doubleValue = value;
    update();
}

void QVProgressIndicator::startAnimation() { m_animating = true; }
void QVProgressIndicator::stopAnimation() { m_animating = false; }
bool QVProgressIndicator::isAnimating() const { return m_animating; }
