/*
 * Resolves colours at read time: a getter passes its stored field to orDefault(), which returns it
 * when valid and otherwise asks isDarkAppearance() which default to build. Nothing is cached, so
 * two reads can differ if the appearance changes between them.
 */
#include "QVButtonStateColor.h"

#include "Appearance.h"

QVButtonStateColor::QVButtonStateColor(QWidget *parent) : QAbstractButton(parent) {}

QVButtonStateColor::~QVButtonStateColor() = default;

bool QVButtonStateColor::isDarkAppearance() const
{
    return platform::isVibrantDark(this);
}

QColor QVButtonStateColor::orDefault(const QColor &stored, int darkGrey, int lightGrey) const
{
    if (stored.isValid())
        return stored;
    const int grey = isDarkAppearance() ? darkGrey : lightGrey;
    return QColor(grey, grey, grey);
}

// Chosen when both defaults are qRgb() values; plain int defaults select the grey overload.
// fromRgb() ignores alpha, so these defaults are opaque.
QColor QVButtonStateColor::orDefault(const QColor &stored, QRgb dark, QRgb light) const
{
    if (stored.isValid())
        return stored;
    return QColor::fromRgb(isDarkAppearance() ? dark : light);
}

QColor QVButtonStateColor::offState() const { return orDefault(m_offState, 190, 90); }
QColor QVButtonStateColor::offPressed() const { return orDefault(m_offPressed, 210, 110); }
QColor QVButtonStateColor::offHover() const { return orDefault(m_offHover, 170, 50); }
QColor QVButtonStateColor::offDisabled() const { return orDefault(m_offDisabled, 120, 150); }
QColor QVButtonStateColor::onState() const
{
    return orDefault(m_onState, qRgb(84, 167, 249), qRgb(44, 117, 209));
}
QColor QVButtonStateColor::onPressed() const
{
    return orDefault(m_onPressed, qRgb(114, 197, 255), qRgb(64, 127, 245));
}
QColor QVButtonStateColor::onHover() const
{
    return orDefault(m_onHover, qRgb(64, 147, 229), qRgb(24, 107, 189));
}
QColor QVButtonStateColor::onDisabled() const
{
    // The default is the same grey in both appearances, so the appearance is not queried.
    return m_onDisabled.isValid() ? m_onDisabled : QColor(90, 90, 90);
}
QColor QVButtonStateColor::checkTextColor() const { return orDefault(m_checkTextColor, 190, 90); }
