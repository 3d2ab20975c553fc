/*
 * Runs and paints a button that can look like plain text, an image, an image with text or a check
 * box, chosen by style words and a button type. The mouse handlers keep three flags, hover,
 * pressed and tracking, and hitsPoint() decides for them what counts as on the button; a click
 * flips m_state and ends in sendAction(), which emits triggered(). paintEvent() reads the same
 * flags through pushColor(), onOffColor() or checkColor(). The measured title feeds the hit areas,
 * the underline and the automatic width, so title and font changes go through setters that work
 * the width out again. That width waits until awakeFromNib() has run, which the first Polish event
 * sees to if nothing else did.
 */
#include "QVButton.h"

#include "QVAccessibleControl.h"
#include "QVImageButton.h"

#include "Defaults.h"
#include "Fonts.h"
#include "Resources.h"
#include "Strings.h"

#include <QApplication>
#include <QFile>
#include <QFontMetricsF>
#include <QKeySequence>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QShortcut>

#include <cmath>

namespace {

// The words the string properties are compared with, in lower case. buttonStyle(), borderType()
// and borderStyle() lower the case of what was set before they return it, so "Check" works as
// "check" there; imagePosition() returns the text as it was set.
const QLatin1String kText("text");
const QLatin1String kImage("image");
const QLatin1String kImageText("imagetext");
const QLatin1String kCheck("check");
const QLatin1String kCenter("center");
const QLatin1String kLeft("left");
const QLatin1String kRight("right");
const QLatin1String kCover("cover");
const QLatin1String kFull("full");
const QLatin1String kBottom("bottom");
const QLatin1String kAlways("always");
const QLatin1String kHover("hover");
const QLatin1String kHoverOn("hoveron");

// The alert panel's window identifier (its objectName), spelled as the alert spells it.
const QLatin1String kAlertWindowIdentifier("QVAlerWindow");

// An image of the application's resources by name, at its logical size.
QPixmap loadBundleImage(const QString &name)
{
    return platform::bundleImage(platform::kMainBundlePrefix, name);
}

// Whether a point lies in a rectangle, right and bottom edges excluded.
bool inside(const QRectF &r, const QPointF &p)
{
    // QRectF::contains() counts points on the edges as inside, so the test is written out: in a
    // button 100 wide, x = 99.9 hits and x = 100 does not, and two buttons side by side never both
    // claim their shared edge.
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

} // namespace

QVButton::QVButton(QWidget *parent) : QVButtonStateColor(parent)
{
    // Without tracking, moves arrive only while a mouse button is held, and mouseMoveEvent() could
    // not keep the hover in step with the title area.
    setMouseTracking(true);
    // Buttons act on a click or their key equivalent; they never take the keyboard focus.
    setFocusPolicy(Qt::NoFocus);
}

QVButton::~QVButton() = default;

QString QVButton::title() const
{
    // A title never set, or set to a null string, shows the plain word "Button" without a lookup.
    // An empty but non-null string counts as set.
    if (!m_titleSet)
        return QStringLiteral("Button");
    // The lookup happens on every read, so measuring, hit testing and drawing all work on the
    // localized text, not on the key in m_title.
    return platform::localizedString("QVButtonString", m_title);
}

void QVButton::setTitle(const QString &title)
{
    m_title = title;
    m_titleSet = !title.isNull();
    update();
    updateAutomaticWidth();
    QVAccessibleControl::notifyNameChanged(this);
}

QString QVButton::buttonStyle() const
{
    return m_buttonStyle.isNull() ? QString(kText) : m_buttonStyle.toLower();
}

// Sets the state from code without emitting triggered(). The drawing takes 1 as on and any other
// number as off.
void QVButton::setState(int state)
{
    m_state = state;
    update();
    QVAccessibleControl::notifyStateChanged(this);
}

void QVButton::setKeyEquivalentCode(int key)
{
    m_keyEquivalentCode = key;
    // The old shortcut goes first, so the button never answers to two keys, and a key of 0 leaves
    // it with none.
    delete m_shortcut;
    m_shortcut = nullptr;
    // 0 is no key: a default that meant a real key would fire buttons nobody gave one.
    if (key == 0)
        return;
    m_shortcut = new QShortcut(QKeySequence(key), this);
    m_shortcut->setContext(Qt::WindowShortcut);
    connect(m_shortcut, &QShortcut::activated, this, &QVButton::keyEquivalentActivated);
    // When several shortcuts in the window share a key, Qt emits this signal instead of
    // activated(); with both connected, the button still acts when its turn comes.
    connect(m_shortcut, &QShortcut::activatedAmbiguously, this,
            &QVButton::keyEquivalentActivated);
}

QString QVButton::borderType() const
{
    return m_borderType.isNull() ? QString(kAlways) : m_borderType.toLower();
}

QString QVButton::borderStyle() const
{
    return m_borderStyle.isNull() ? QString(kFull) : m_borderStyle.toLower();
}

double QVButton::borderRadius() const
{
    // A positive radius is used as it is, exactly -1 asks for square corners, and anything else, 0
    // included, gives the standard 4.
    if (m_borderRadius > 0)
        return m_borderRadius;
    if (m_borderRadius == -1)
        return 0;
    return 4.0;
}

QString QVButton::imagePosition() const
{
    return m_imagePosition.isNull() ? QString(kCover) : m_imagePosition;
}

QString QVButton::fontName() const
{
    return m_fontName.isNull() ? QStringLiteral("HelveticaNeue") : m_fontName;
}

void QVButton::setFontName(const QString &name)
{
    // The font changes the title's width, so besides the repaint an automatic width has to be
    // measured again; size and kern follow the same pattern.
    m_fontName = name;
    update();
    updateAutomaticWidth();
}

void QVButton::setFontSize(int size)
{
    m_fontSize = size;
    update();
    updateAutomaticWidth();
}

void QVButton::setFontKern(double kern)
{
    m_fontKern = kern;
    update();
    updateAutomaticWidth();
}

QString QVButton::fontAlign() const
{
    if (!m_fontAlign.isNull())
        return m_fontAlign;
    // With no alignment set, a check box puts its title on the left, next to the box, and the
    // other styles centre it. The hit areas depend on this too: the check box's own area exists
    // only for left alignment.
    return buttonStyle() == kCheck ? QString(kLeft) : QString(kCenter);
}

int QVButton::checkBoxStyle()
{
    // Read from the defaults at each call, and so at each paint of a check mark button: a changed
    // setting shows with the next repaint.
    return int(platform::Defaults::standard().integerForKey(kQVDefaultCheckBoxStyle));
}

// ---- images ----

void QVButton::setImageName(const QString &name)
{
    m_imageName = name;
    prepareImageButton();
    update();
}

void QVButton::prepareImageButton()
{
    const QString &name = m_imageName;
    // The family rule of the image buttons: a final "On", else "Off", is cut off; a bare "On"
    // or "Off" names the family with the empty base ("On", "OffHover", ...).
    const QString base = QVImageButton::imageBase(name);
    // A null base means the name belongs to no On/Off family. An empty base is still a family,
    // which is why the test is isNull() and not isEmpty().
    if (!base.isNull()) {
        m_onImage = loadBundleImage(base + QLatin1String("On"));
        m_offImage = loadBundleImage(base + QLatin1String("Off"));
        m_onHoverImage = loadBundleImage(base + QLatin1String("OnHover"));
        m_hoverImage = loadBundleImage(base + QLatin1String("OffHover"));
        m_onPressedImage = loadBundleImage(base + QLatin1String("OnPressed"));
        m_pressedImage = loadBundleImage(base + QLatin1String("OffPressed"));
        m_onInactiveImage = loadBundleImage(base + QLatin1String("OnDisabled"));
        m_inactiveImage = loadBundleImage(base + QLatin1String("OffDisabled"));
        return;
    }
    if (name.contains(QLatin1String("Template")))
        preparePartialImageButton();
}

void QVButton::preparePartialImageButton()
{
    // A template has one image for all states, kept in the off slot; drawTemplateImage() tints it
    // with the state's colour, and offImageWidth() makes room for it beside the title.
    m_offImage = loadBundleImage(m_imageName);
}

double QVButton::offImageWidth() const
{
    // In logical units: an image 32 pixels wide with a device pixel ratio of 2 counts as 16.
    // Without an image the title's offset has no image part.
    return m_offImage.isNull() ? 0.0 : m_offImage.deviceIndependentSize().width();
}

// ---- title measurement and geometry ----

QFont QVButton::titleFont() const
{
    // The interface's font names (Helvetica Neue) map to the fonts the application ships.
    QFont font = platform::fontNamed(fontName(), fontSize());
    if (m_fontKern != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, m_fontKern);
    return font;
}

QSizeF QVButton::titleSize() const
{
    // The line height is fixed to the font size, as the title's paragraph asks.
    const QFontMetricsF metrics(titleFont());
    // The width is that of the full localized title before any eliding, so it can exceed the title
    // rectangle in a narrow button.
    return QSizeF(metrics.horizontalAdvance(title()), fontSize());
}

QRectF QVButton::titleRectFor(const QString &style, const QString &imagePosition,
                              const QSizeF &bounds, const QSizeF &titleSize, double imageWidth)
{
    // Example for a button 100 x 22 with a 12-high title: m = (22 - 12) / 2 = 5. A check title
    // gets x from 22.5 to 93.5 at y = 6, clear of the box that ends at 18.5. With a 16-wide image
    // on the left the title runs from 25 to 100; with it on the right, from 4.5 to 75.5, short of
    // the image at 80. Plain text gets 4.5 to 95.5 at y = 5.
    const double w = bounds.width();
    const double th = titleSize.height();
    // Centred vertically; the rows that say "one lower" sit 1 further down.
    const double m = (bounds.height() - th) / 2;
    if (style == kCheck)
        return QRectF(22.5, m + 1, w - 29, th);
    if (style == kImageText && imagePosition == kLeft)
        return QRectF(imageWidth + 9, m + 1, w - imageWidth - 9, th);
    if (style == kImageText && imagePosition == kRight)
        return QRectF(4.5, m + 1, w - imageWidth - 13, th);
    return QRectF(4.5, m, w - 9, th);
}

QRectF QVButton::titleRect() const
{
    return titleRectFor(buttonStyle(), imagePosition(), size(), titleSize(), offImageWidth());
}

// Lists the rectangles that narrow the clickable part of the button; hitsPoint() demands that a
// point lie in every one of them. An empty list therefore means that the whole button takes
// clicks, as it does for a full border or a segment of text style.
QVector<QRectF> QVButton::hitAreasFor(const QString &style, bool border,
                                      const QString &borderStyle, bool inSegmentMode,
                                      const QString &fontAlign, const QSizeF &bounds,
                                      const QSizeF &titleSize)
{
    const double w = bounds.width();
    const double h = bounds.height();
    const double tw = titleSize.width();
    const double th = titleSize.height();
    const double m = (h - th) / 2;
    QVector<QRectF> areas;
    // Builds the area around the title by its alignment. Centred, with a title 40 x 12 in a button
    // 100 x 22, it spans x 28 to 72 and y 3.5 to 18.5. withRight says whether right-aligned titles
    // get an area; without it they add none.
    auto titleArea = [&](bool withRight) {
        if (fontAlign == kCenter)
            areas.append(QRectF((w - tw) / 2 - 2, m - 1.5, tw + 4, th + 3));
        else if (fontAlign == kLeft)
            areas.append(QRectF(3, m - 3, tw + 3, th + 6));
        else if (withRight && fontAlign == kRight)
            areas.append(QRectF(w - tw - 6, m - 3, tw + 3, th + 6));
    };
    if (style == kText && !border && !inSegmentMode)
        titleArea(true);
    // Here a right-aligned title adds no area, so a bordered button without a full border takes
    // clicks over its whole surface in that case.
    if (border && borderStyle != kFull)
        titleArea(false);
    // Covers the box and the title together. The height starts from at least 14, the size of the
    // box, so a small font does not shrink the area below it: a 12-high title in a 22-high button
    // gives y 1 to 21.
    if (style == kCheck && fontAlign == kLeft) {
        const double h0 = std::max(th, 14.0);
        areas.append(QRectF(4, (h - h0) / 2 - 3, tw + 20, h0 + 6));
    }
    return areas;
}

QVector<QRectF> QVButton::hitAreas() const
{
    return hitAreasFor(buttonStyle(), m_border, borderStyle(), m_inSegmentMode, fontAlign(),
                       size(), titleSize());
}

bool QVButton::hitsPoint(const QPointF &point) const
{
    // The button's own rectangle comes first because the title areas can reach beyond it when the
    // title is longer than the button is wide.
    if (!inside(QRectF(rect()), point))
        return false;
    const QVector<QRectF> areas = hitAreas();
    for (const QRectF &area : areas) {
        if (!inside(area, point))
            return false;
    }
    return true;
}

bool QVButton::hitButton(const QPoint &pos) const
{
    return hitsPoint(pos);
}

QLineF QVButton::underlineFor(const QString &fontAlign, const QSizeF &bounds,
                              const QSizeF &titleSize, const QRectF &titleRect)
{
    const double tw = titleSize.width();
    const double th = titleSize.height();
    double x0;
    if (fontAlign == kCenter)
        x0 = std::round(titleRect.x() + (titleRect.width() - tw) / 2) - 2;
    else if (fontAlign == kLeft)
        x0 = titleRect.x() - 2;
    else if (fontAlign == kRight)
        x0 = std::round(titleRect.x() + titleRect.width() - tw) - 2;
    else
        return {};
    // Below the title's bottom edge by 1 or 0.5, so that the 1-wide line lands on whole pixels
    // for either parity of the free height.
    const double d = (static_cast<long long>(bounds.height() - th) % 2 != 0) ? 1.0 : 0.5;
    // With height 22 and a title 12 high the free height is 10, even, so y = 17 + 0.5 = 17.5; with
    // height 21 it is 9, odd, so y = 16.5 + 1 = 17.5. Either way a 1-wide stroke covers the row
    // from 17 to 18.
    const double y = (bounds.height() + th) / 2 + d;
    return QLineF(x0, y, x0 + std::round(tw) + 4, y);
}

QRectF QVButton::templateRectFor(const QString &imagePosition, const QSizeF &bounds,
                                 const QSizeF &imageSize)
{
    const double iw = imageSize.width();
    const double ih = imageSize.height();
    // Covering stretches the image to the whole button without keeping its proportions.
    if (imagePosition == kCover)
        return QRectF(QPointF(0, 0), bounds);
    // Any other position gives an empty rectangle, for which drawTemplateImage() paints nothing.
    if (imagePosition != kLeft && imagePosition != kRight)
        return {};
    // The gap below the image is rounded up to a whole number, so an odd spare point goes under
    // it: for an image 15 high in a button 22 high, 3.5 becomes 4 and the image's top is at 3.
    const double fromBottom = std::ceil(float((bounds.height() - ih) / 2));
    const double y = bounds.height() - fromBottom - ih;
    const double x = imagePosition == kLeft ? 4 : bounds.width() - 4 - iw;
    return QRectF(x, y, iw, ih);
}

QSize QVButton::sizeHint() const
{
    const QSizeF title = titleSize();
    // The margins cover what titleRectFor() takes off the width, 29 for a check box and 9 for
    // plain text, so the title fits at this size without being elided.
    const double margin = buttonStyle() == kCheck ? 29 : 20;
    return QSize(int(std::ceil(title.width() + margin)), std::max(22, fontSize() + 10));
}

// ---- automatic width ----

double QVButton::automaticWidth() const
{
    // -1 stands for no automatic width, and updateAutomaticWidth() then leaves the width alone. A
    // button that is its own window gets the same answer, having no surrounding window whose name
    // could ask for one.
    if (buttonStyle() != kText)
        return -1;
    const QWidget *top = window();
    if (!top || top == this)
        return -1;
    const QString identifier = top->objectName();
    const double tw = titleSize().width();
    if (identifier == kAlertWindowIdentifier) {
        const QString shown = title();
        if (shown == QLatin1String("Button") || shown.isEmpty())
            return 125;
        // A title 50 wide gets the minimum of 90, one 80 wide gets 110.
        return std::max(90.0, tw + 30);
    }
    // The 10 is just enough for plain text: the title rectangle is 9 narrower than the button, so
    // the title keeps 1 to spare. A full border gets 12 more.
    if (identifier.contains(QLatin1String("resizable"), Qt::CaseInsensitive))
        return (m_border && borderStyle() == kFull) ? tw + 22 : tw + 10;
    return -1;
}

void QVButton::updateAutomaticWidth()
{
    // Before awakeFromNib() the setters may run in any order without fixing a width from a
    // half-configured button.
    if (!m_awake)
        return;
    const double width = automaticWidth();
    // Rounded up, since rounding down could leave too little room and elide the title. Both
    // minimum and maximum are fixed, so a layout cannot change the result.
    if (width >= 0)
        setFixedWidth(int(std::ceil(width)));
}

void QVButton::awakeFromNib()
{
    m_awake = true;
    updateAutomaticWidth();
}

bool QVButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        // A disabled button swallows the presses on its hit area only (QAbstractButton would
        // take every one): outside it they reach what lies under the button, as they do while
        // it is enabled.
        if (!isEnabled() && !hitsPoint(static_cast<QMouseEvent *>(event)->position()))
            return QWidget::event(event);
        break;
    case QEvent::Polish:
        // Polish arrives before the widget is first shown; the flag keeps a set-up that has
        // already run from running again.
        if (!m_awake)
            awakeFromNib();
        break;
    case QEvent::ParentChange:
        // The flags describe a pointer over the old place, so they are dropped before anything
        // paints in the new one. The new window may also ask for another automatic width.
        clearInteraction();
        updateAutomaticWidth();
        break;
    default:
        break;
    }
    return QVButtonStateColor::event(event);
}

void QVButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        update();
    QVButtonStateColor::changeEvent(event);
}

// ---- interaction ----

void QVButton::clearInteraction()
{
    m_hover = false;
    m_pressed = false;
    // With tracking off, the release that belongs to an earlier press is ignored and cannot
    // trigger the button.
    m_tracking = false;
    update();
}

void QVButton::resizeEvent(QResizeEvent *event)
{
    // The hover area follows the new size: what was under the pointer is worked out afresh.
    // The first size a widget gets (delivered late for one that was never shown) is no change.
    if (event->oldSize().isValid() && event->oldSize() != event->size()) {
        // Tracking stays on, so a press in progress survives the resize: the next move tests the
        // pointer against the new hit areas and sets m_pressed again.
        m_hover = false;
        m_pressed = false;
        update();
    }
    QVButtonStateColor::resizeEvent(event);
}

// True for the looks whose hit area can be smaller than the button. For them the hover is tested
// at every move; the others hover from enter to leave over their whole surface.
bool QVButton::hoverFollowsPointer() const
{
    const QString style = buttonStyle();
    const bool textLook = style == kText && !m_border && !m_inSegmentMode;
    const bool underlineLook = m_border && borderStyle() != kFull;
    return textLook || underlineLook || style == kCheck;
}

bool QVButton::modalElsewhere() const
{
    const QWidget *modal = QApplication::activeModalWidget();
    // A modal dialog in another window holds the input, so this button should not light up under
    // the pointer. A button inside the modal window itself hovers as usual.
    return modal && modal != window();
}

void QVButton::mousePressEvent(QMouseEvent *event)
{
    if (!isEnabled()) {
        event->accept();
        return;
    }
    if (event->button() != Qt::LeftButton || !hitsPoint(event->position())) {
        // Outside the title area the press belongs to what lies under the button.
        event->ignore();
        return;
    }
    // From here to the release the button follows the mouse even outside its bounds. The base
    // class handler is not called, so this press does not start QAbstractButton's own click
    // handling.
    m_tracking = true;
    m_pressed = true;
    update();
    event->accept();
}

void QVButton::mouseMoveEvent(QMouseEvent *event)
{
    if (m_tracking) {
        // Dragging off the hit area shows the button unpressed and dragging back presses it again;
        // tracking stays on, so the release decides whether it was a click.
        m_pressed = hitsPoint(event->position());
        update();
        return;
    }
    if (!isEnabled() || modalElsewhere() || !hoverFollowsPointer())
        return;
    m_hover = hitsPoint(event->position());
    update();
}

void QVButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_tracking || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_tracking = false;
    if (isEnabled())
        m_pressed = false;
    // Letting go outside the hit area cancels the click: the state stays and nothing is emitted.
    if (!hitsPoint(event->position())) {
        update();
        return;
    }
    // A click turns 1 into 0 and any other number into 1, whatever the button type. This comes
    // before sendAction() so that receivers of triggered() read the new state.
    m_state = m_state == 1 ? 0 : 1;
    update();
    QVAccessibleControl::notifyStateChanged(this);
    sendAction(QEvent::MouseButtonRelease);
}

void QVButton::enterEvent(QEnterEvent *event)
{
    QVButtonStateColor::enterEvent(event);
    if (!isEnabled() || modalElsewhere())
        return;
    // Entering the widget is not yet entering a smaller title area, so the looks that follow the
    // pointer test the position here and again in mouseMoveEvent().
    m_hover = hoverFollowsPointer() ? hitsPoint(event->position()) : true;
    update();
}

void QVButton::leaveEvent(QEvent *event)
{
    QVButtonStateColor::leaveEvent(event);
    if (!isEnabled())
        return;
    m_hover = false;
    update();
}

void QVButton::keyEquivalentActivated()
{
    // A key must not act on a control the user cannot see or use, nor with a command modifier
    // held (the shortcut itself only matches the bare key or Shift).
    if (!isEnabled() || !isVisible())
        return;
    if (QGuiApplication::queryKeyboardModifiers()
        & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return;
    // The key sends the action without flipping m_state, which a mouse click does first.
    sendAction(QEvent::KeyPress);
}

void QVButton::sendAction(QEvent::Type trigger)
{
    static const QMetaMethod signal = QMetaMethod::fromSignal(&QVButton::triggered);
    if (!isSignalConnected(signal))
        return;
    // Set before the signal goes out, so a receiver can tell a click from a key. With nothing
    // connected the function has returned already and the earlier value stays.
    m_lastEventType = trigger;
    Q_EMIT triggered(this);
}

// ---- drawing ----

void QVButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // Style and button type together choose the painters. Backgrounds and images go first so that
    // border and title land on top of them; a combination not listed here paints nothing.
    const QString style = buttonStyle();
    if (style == kText) {
        if (m_buttonType == Push) {
            if (m_isBackground)
                drawPushButtonBackground(p);
            drawPushButton(p);
        } else if (m_buttonType == OnOff) {
            if (m_inSegmentMode)
                drawSegmentBackground(p);
            drawOnOffButton(p);
        }
    } else if (style == kImage || style == kImageText) {
        if (m_buttonType == Push) {
            drawImagePushButton(p);
            if (style == kImageText)
                drawPushButton(p);
        } else if (m_buttonType == OnOff) {
            drawImageOnOffButton(p);
            if (style == kImageText)
                drawOnOffButton(p);
        }
    } else if (style == kCheck) {
        if (m_buttonType == Check) {
            drawCheckButton(p);
        } else if (m_buttonType == CheckMark) {
            const int checkStyle = checkBoxStyle();
            if (checkStyle == 0 || checkStyle == 1)
                drawCheckMarkButton(p, checkStyle == 1);
        }
    }
}

// Gives the colour for border and title and says through withBorder whether the border type shows
// a border now. Disabled wins over pressed, and pressed over hover, since both flags can be set at
// once. With the type "hover" the border appears only while the button is hovered or pressed.
QColor QVButton::pushColor(bool *withBorder) const
{
    const QString type = borderType();
    if (!isEnabled()) {
        *withBorder = type == kAlways;
        return offDisabled();
    }
    if (m_pressed || m_hover) {
        *withBorder = type == kAlways || type == kHover;
        return m_pressed ? offPressed() : offHover();
    }
    *withBorder = type == kAlways;
    return offState();
}

// Like pushColor(), with separate colours for on and off. The type "hoveron" shows the border
// while the button is on, and also while it is hovered or pressed. If m_hoverAllow is false, a
// button that is on keeps its plain on colour under the pointer.
QColor QVButton::onOffColor(bool *withBorder) const
{
    const QString type = borderType();
    const bool on = m_state == 1;
    if (!isEnabled()) {
        *withBorder = type == kAlways || (type == kHoverOn && on);
        return on ? onDisabled() : offDisabled();
    }
    if (m_pressed || m_hover) {
        *withBorder = type == kAlways || type == kHover || type == kHoverOn;
        if (m_pressed)
            return on ? (m_hoverAllow ? onPressed() : onState()) : offPressed();
        return on ? (m_hoverAllow ? onHover() : onState()) : offHover();
    }
    *withBorder = type == kAlways || (type == kHoverOn && on);
    return on ? onState() : offState();
}

void QVButton::drawPushButton(QPainter &p)
{
    bool withBorder = false;
    const QColor color = pushColor(&withBorder);
    if (m_border && withBorder)
        drawButtonBorder(p, color);
    drawText(p, color);
}

void QVButton::drawOnOffButton(QPainter &p)
{
    bool withBorder = false;
    const QColor color = onOffColor(&withBorder);
    if (m_border && withBorder)
        drawButtonBorder(p, color);
    drawText(p, color);
}

void QVButton::drawButtonBorder(QPainter &p, const QColor &color)
{
    if (m_inSegmentMode)
        return;
    const QString style = borderStyle();
    p.save();
    p.setBrush(Qt::NoBrush);
    if (style == kFull) {
        const double radius = borderRadius();
        p.setPen(QPen(color, radius > 0 ? 1.3 : 1.0));
        // Inset by half a point because a stroke is centred on its path: in a button 100 wide the
        // path runs from 0.5 to 99.5, and a 1-wide stroke fills exactly 0 to 100.
        p.drawRoundedRect(QRectF(0.5, 0.5, width() - 1, height() - 1), radius, radius);
    } else if (style == kBottom) {
        const QLineF line = underlineFor(fontAlign(), size(), titleSize(), titleRect());
        if (!line.isNull()) {
            p.setPen(QPen(color, 1.0));
            p.drawLine(line);
        }
    }
    p.restore();
}

void QVButton::drawText(QPainter &p, const QColor &color)
{
    const QFont font = titleFont();
    const QRectF rect = titleRect();
    const QString align = fontAlign().toLower();
    Qt::Alignment flags = Qt::AlignVCenter;
    if (align == kCenter)
        flags |= Qt::AlignHCenter;
    else if (align == kLeft)
        flags |= Qt::AlignLeft;
    else if (align == kRight)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignJustify;
    const QFontMetricsF metrics(font);
    // A button narrower than its margins has a negative title width, which is raised to 0 before
    // eliding.
    const QString shown = metrics.elidedText(title(), Qt::ElideRight, std::max(0.0, rect.width()));
    p.save();
    p.setFont(font);
    p.setPen(color);
    p.drawText(rect, int(flags) | Qt::TextSingleLine, shown);
    p.restore();
}

// A disabled button, and a segment colour that was never set, fill nothing: the background
// shows what lies behind the button (the group's grey for segments).
void QVButton::drawSegmentBackground(QPainter &p)
{
    if (!isEnabled())
        return;
    QColor color;
    // An on segment keeps one fill, whatever the pointer does; an off one goes by pressed, then
    // hover, then its plain colour.
    if (m_state == 1)
        color = segmentOn();
    else
        color = m_pressed ? segmentPressed() : m_hover ? segmentHover() : segmentOff();
    if (color.isValid())
        p.fillRect(rect(), color);
}

void QVButton::drawPushButtonBackground(QPainter &p)
{
    if (!isEnabled())
        return;
    const QColor color = m_pressed ? segmentPressed() : m_hover ? segmentHover() : segmentOff();
    if (color.isValid())
        p.fillRect(rect(), color);
}

QColor QVButton::checkColor(bool circle) const
{
    if (!isEnabled())
        return offDisabled();
    // With circle set, a button that is on and has m_hoverAllow off keeps its plain colour when
    // hovered or pressed. Check mark buttons pass false and so always react.
    const bool lenient = circle && m_state == 1 && !m_hoverAllow;
    if (m_pressed)
        return lenient ? offState() : offPressed();
    if (m_hover)
        return lenient ? offState() : offHover();
    return offState();
}

void QVButton::drawCheckButton(QPainter &p)
{
    const QColor color = checkColor(true);
    const double h = height();
    p.save();
    p.setPen(QPen(color, 1.3));
    p.setBrush(Qt::NoBrush);
    // In a button 22 high the ring spans y 4 to 18 and the dot below y 7 to 15. Both are centred
    // on x = 11.5, which leaves 3 between the ring's path and the dot on all sides.
    p.drawEllipse(QRectF(4.5, (h - 14) / 2, 14, 14));
    if (m_state == 1) {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        p.drawEllipse(QRectF(7.5, (h - 8) / 2, 8, 8));
    }
    p.restore();
    drawText(p, isEnabled() ? checkTextColor() : color);
}

void QVButton::drawCheckMarkButton(QPainter &p, bool square)
{
    const QColor color = checkColor(false);
    const double h = height();
    p.save();
    p.setPen(QPen(color, 1.3));
    p.setBrush(Qt::NoBrush);
    if (square)
        p.drawRoundedRect(QRectF(4.5, (h - 14) / 2 - 0.5, 14, 14), 3.0, 3.0);
    else
        p.drawEllipse(QRectF(4.5, (h - 14) / 2, 14, 14));
    if (m_state == 1) {
        // The tick's points are measured from the box's lower edge.
        const double base = h - (h - 14) / 2;
        // In a button 22 high the base is 18, so the tick runs from about (8.3, 10.4) down to
        // (10.3, 13.0) and up to (15, 8.4), inside the 14-point box.
        QPainterPath tick(QPointF(8.29162, base - 7.58338));
        tick.lineTo(10.33338, base - 4.95838);
        tick.lineTo(15.0, base - 9.625);
        QPen pen(color, 1.3);
        pen.setCapStyle(Qt::SquareCap);
        p.setPen(pen);
        p.drawPath(tick);
    }
    p.restore();
    drawText(p, isEnabled() ? checkTextColor() : color);
}

void QVButton::drawImagePushButton(QPainter &p)
{
    if (m_imageName.contains(QLatin1String("Template"))) {
        bool withBorder = false;
        drawTemplateImage(p, pushColor(&withBorder));
        return;
    }
    // Missing hover and pressed images fall back to the plain one. The disabled image has no
    // fallback, so without it a disabled button shows no image.
    QPixmap image;
    if (!isEnabled())
        image = m_inactiveImage;
    else if (m_pressed)
        image = m_pressedImage.isNull() ? m_offImage : m_pressedImage;
    else if (m_hover)
        image = m_hoverImage.isNull() ? m_offImage : m_hoverImage;
    else
        image = m_offImage;
    drawStateImage(p, image);
}

void QVButton::drawImageOnOffButton(QPainter &p)
{
    if (m_imageName.contains(QLatin1String("Template"))) {
        bool withBorder = false;
        drawTemplateImage(p, onOffColor(&withBorder));
        return;
    }
    // The same fallbacks as for the push button, but within the on or the off half of the family,
    // so a missing hover image never shows the wrong state.
    const bool on = m_state == 1;
    QPixmap image;
    if (!isEnabled())
        image = on ? m_onInactiveImage : m_inactiveImage;
    else if (m_pressed)
        image = on ? (m_onPressedImage.isNull() ? m_onImage : m_onPressedImage)
                   : (m_pressedImage.isNull() ? m_offImage : m_pressedImage);
    else if (m_hover)
        image = on ? (m_onHoverImage.isNull() ? m_onImage : m_onHoverImage)
                   : (m_hoverImage.isNull() ? m_offImage : m_hoverImage);
    else
        image = on ? m_onImage : m_offImage;
    drawStateImage(p, image);
}

void QVButton::drawStateImage(QPainter &p, const QPixmap &image)
{
    // The image is stretched to the whole button. The source rectangle is in the image's own
    // pixels, which keeps high-resolution images whole.
    if (!image.isNull())
        p.drawPixmap(QRectF(rect()), image, QRectF(image.rect()));
}

void QVButton::drawTemplateImage(QPainter &p, const QColor &color)
{
    // Without an image there is no shape to paint.
    if (m_offImage.isNull())
        return;
    const QRectF target =
        templateRectFor(imagePosition(), size(), m_offImage.deviceIndependentSize());
    if (target.isEmpty())
        return;
    const qreal dpr = devicePixelRatioF();
    // Made in device pixels so the shape stays sharp: a 16 x 16 target at a ratio of 2 gives a 32
    // x 32 image.
    QImage tinted((target.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (tinted.isNull())
        return;
    // Set before the painter opens, so that the mask below is drawn in logical coordinates and
    // fills the image.
    tinted.setDevicePixelRatio(dpr);
    tinted.fill(color);
    {
        // The image's coverage is the shape; the state colour paints it.
        QPainter mask(&tinted);
        mask.setRenderHint(QPainter::SmoothPixmapTransform);
        // DestinationIn keeps the fill in proportion to the alpha of what is drawn and ignores its
        // colours: where the image is half transparent, half of the state colour remains.
        mask.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        mask.drawPixmap(QRectF(QPointF(0, 0), target.size()), m_offImage,
                        QRectF(m_offImage.rect()));
    }
    p.drawImage(target, tinted);
}
