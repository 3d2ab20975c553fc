/*
 * Chooses one pixmap by type, state and interaction and stretches it over the widget. Pixmaps come
 * from names supplied by a callback or from the family derived from m_imageName, and paintEvent()
 * runs that derivation before asking currentImage() what to draw. The base class supplies the
 * hover, press and state values and calls sendAction() after a click, which emits triggered().
 */
#include "QVImageButton.h"

#include "Resources.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>

namespace {

const QLatin1String kOn("On");
const QLatin1String kOff("Off");

QPixmap orFallback(const QPixmap &image, const QPixmap &fallback)
{
    return image.isNull() ? fallback : image;
}

} // namespace

QVImageButton::QVImageButton(QWidget *parent) : QVClickTrackingView(parent) {}

QVImageButton::~QVImageButton() = default;

// Each name is looked up as given, with no substitute for an empty one, unlike
// customizeImageForPushButton(). Without a parent, the caller owns the returned button.
QVImageButton *QVImageButton::pushButton(const PushImages &images, QWidget *parent)
{
    auto *button = new QVImageButton(parent);
    QString active, inactive, pressed, rollover;
    if (images)
        images(active, inactive, pressed, rollover);
    button->m_buttonType = Push;
    button->m_active = bundleImage(active);
    button->m_inactive = bundleImage(inactive);
    button->m_pushPressed = bundleImage(pressed);
    button->m_rollover = bundleImage(rollover);
    return button;
}

QVImageButton *QVImageButton::onOffButton(const OnOffImages &images, QWidget *parent)
{
    auto *button = new QVImageButton(parent);
    button->m_buttonType = OnOff;
    button->customizeImageForOnOffButton(images);
    return button;
}

void QVImageButton::customizeImageForPushButton(const PushImages &images)
{
    QString active, inactive, pressed, rollover;
    if (images)
        images(active, inactive, pressed, rollover);
    m_buttonType = Push;
    setEnabled(true);
    m_active = bundleImage(active);
    // The substitution works on names: an empty inactive name loads the active image, but a name
    // that is given and has no image stays without one.
    m_inactive = bundleImage(inactive.isEmpty() ? active : inactive);
    m_pushPressed = bundleImage(pressed);
    m_rollover = bundleImage(rollover.isEmpty() ? active : rollover);
    update();
}

void QVImageButton::customizeImageForOnOffButton(const OnOffImages &images)
{
    QStringList active, inactive, pressed, rollover;
    if (images)
        images(active, inactive, pressed, rollover);
    m_buttonType = OnOff;
    setEnabled(true);
    // A pair is taken whole or not at all: a list with one name clears both images, and names
    // after the second are ignored.
    const auto pair = [](const QStringList &names, QPixmap &on, QPixmap &off) {
        on = names.size() >= 2 ? bundleImage(names.at(0)) : QPixmap();
        off = names.size() >= 2 ? bundleImage(names.at(1)) : QPixmap();
    };
    pair(active, m_onActive, m_offActive);
    pair(inactive, m_onInactive, m_offInactive);
    pair(pressed, m_onPressed, m_offPressed);
    pair(rollover, m_onRollover, m_offRollover);
    update();
}

// Does not derive images itself. Until the next paint, currentImage() and sizeHint() read whatever
// is already held for the new type.
void QVImageButton::setButtonType(int type)
{
    m_buttonType = type;
    update();
}

void QVImageButton::setImageName(const QString &name)
{
    m_imageName = name;
    // Setting a name undoes an earlier setEnabled(false), so a caller that wants a disabled button
    // has to disable it after naming it.
    setEnabled(true);
    prepareImages();
    update();
}

// The match is case-sensitive: "PlayOff" gives "Play", while "Button" ends in a lower-case "on"
// and gives null.
QString QVImageButton::imageBase(const QString &name)
{
    // "On" and "Off" alone have the empty base (not none): their images are "On", "OffHover", ...
    QString base;
    if (name.endsWith(kOn))
        base = name.chopped(2);
    else if (name.endsWith(kOff))
        base = name.chopped(3);
    else
        return {};
    // Callers test isNull() to detect a missing base, so an empty result must be made non-null
    // here.
    return base.isNull() ? QStringLiteral("") : base;
}

QPixmap QVImageButton::bundleImage(const QString &name)
{
    return platform::bundleImage(platform::kMainBundlePrefix, name);
}

void QVImageButton::clearImages()
{
    m_active = m_inactive = m_pushPressed = m_rollover = QPixmap();
    m_onActive = m_offActive = m_onInactive = m_offInactive = QPixmap();
    m_onPressed = m_offPressed = m_onRollover = m_offRollover = QPixmap();
}

// Derives the images of the current type from the name; other types keep what they hold.
void QVImageButton::prepareImages()
{
    if (m_buttonType == Push)
        preparePushButton();
    else if (m_buttonType == OnOff)
        prepareOnOffButton();
}

void QVImageButton::preparePushButton()
{
    const QString base = imageBase(m_imageName);
    // Clears only the push images; those of the on-off type are left as they are.
    if (base.isNull()) {
        m_active = m_inactive = m_pushPressed = m_rollover = QPixmap();
        return;
    }
    // Loaded first because the three lookups below fall back to it. If it is missing too, the
    // fallback is null and that look draws nothing.
    m_active = bundleImage(base + kOff);
    m_rollover = orFallback(bundleImage(base + QLatin1String("OffHover")), m_active);
    m_pushPressed = orFallback(bundleImage(base + QLatin1String("OffPressed")), m_active);
    m_inactive = orFallback(bundleImage(base + QLatin1String("OffDisabled")), m_active);
}

void QVImageButton::prepareOnOffButton()
{
    const QString base = imageBase(m_imageName);
    if (base.isNull()) {
        m_onActive = m_offActive = m_onInactive = m_offInactive = QPixmap();
        m_onPressed = m_offPressed = m_onRollover = m_offRollover = QPixmap();
        return;
    }
    m_onActive = bundleImage(base + kOn);
    m_offActive = bundleImage(base + kOff);
    // Each state falls back within itself: without "PlayOnHover", a hovered button that is on
    // shows "PlayOn" and not an off image.
    m_onRollover = orFallback(bundleImage(base + QLatin1String("OnHover")), m_onActive);
    m_offRollover = orFallback(bundleImage(base + QLatin1String("OffHover")), m_offActive);
    m_onPressed = orFallback(bundleImage(base + QLatin1String("OnPressed")), m_onActive);
    m_offPressed = orFallback(bundleImage(base + QLatin1String("OffPressed")), m_offActive);
    m_onInactive = orFallback(bundleImage(base + QLatin1String("OnDisabled")), m_onActive);
    m_offInactive = orFallback(bundleImage(base + QLatin1String("OffDisabled")), m_offActive);
}

QPixmap QVImageButton::currentImage() const
{
    if (m_buttonType == Push) {
        // The order sets the priority: disabled beats pressed, and pressed beats hover. A pressed
        // button is usually hovered as well, so testing hover first would hide the pressed image.
        if (!isEnabled())
            return m_inactive;
        if (isHighlighted())
            return m_pushPressed;
        if (isHover())
            return m_rollover;
        return m_active;
    }
    if (m_buttonType == OnOff) {
        // Any state other than 1 shows the off images, so state 2 looks off and the next click
        // makes it 1.
        const bool on = state() == 1;
        if (!isEnabled())
            return on ? m_onInactive : m_offInactive;
        if (isHighlighted())
            return on ? m_onPressed : m_offPressed;
        if (isHover())
            return on ? m_onRollover : m_offRollover;
        return on ? m_onActive : m_offActive;
    }
    return {};
}

QSize QVImageButton::sizeHint() const
{
    // Uses the images held now without deriving them. An on-off button is measured by its off
    // image alone. A 32 by 32 pixel image with a device pixel ratio of 2 gives 16 by 16.
    const QPixmap image = m_buttonType == OnOff ? m_offActive : m_active;
    return image.isNull() ? QSize(16, 16) : image.deviceIndependentSize().toSize();
}

void QVImageButton::paintEvent(QPaintEvent *)
{
    // The name is the source of truth: what a function or setter gave lasts until this point.
    prepareImages();
    const QPixmap image = currentImage();
    if (image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The source rectangle is in the image's own pixels and the target in widget units, so
    // high-density images are used whole. The image fills the widget without keeping its
    // proportions.
    p.drawPixmap(QRectF(rect()), image, QRectF(image.rect()));
}
