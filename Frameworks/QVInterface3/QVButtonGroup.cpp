/*
 * Turns child buttons into a segmented control whose selection lives entirely in the children's
 * states and is recomputed by scanning them on each query. Wiring routes a child's trigger to
 * clickOnButton(), which applies the mode through controlButtonStateOn() and then decides whether
 * to emit the group's own signal. Selection works by tag rather than by button pointer, so
 * children sharing a tag are switched together.
 */
#include "QVButtonGroup.h"

#include "Appearance.h"
#include "QVButton.h"

#include <QLoggingCategory>
#include <QMetaMethod>
#include <QPainter>

#include <algorithm>

Q_LOGGING_CATEGORY(lcButtonGroup, "tandrel.interface.buttongroup")

QVButtonGroup::QVButtonGroup(QWidget *parent) : QWidget(parent) {}

QVButtonGroup::~QVButtonGroup() = default;

void QVButtonGroup::setSegmentText(bool segmentText)
{
    if (segmentText == m_segmentText)
        return;
    m_segmentText = segmentText;
    // Before its first polish a form is still adding the children; the polish wires them all.
    if (m_wired)
        wireChildren();
    update();
}

// Only a null string falls back to "one"; an empty but non-null string counts as an unrecognised
// mode.
QString QVButtonGroup::segmentMode() const
{
    return m_segmentMode.isNull() ? QStringLiteral("one") : m_segmentMode.toLower();
}

QList<QVButton *> QVButtonGroup::buttons() const
{
    QList<QVButton *> result;
    for (QObject *child : children()) {
        if (auto *button = qobject_cast<QVButton *>(child))
            result.append(button);
    }
    return result;
}

// Can run repeatedly: the unique connection keeps a second pass from making one click call
// clickOnButton() twice. A child's style is sampled here, so a later style change affects segment
// drawing only after another wiring.
void QVButtonGroup::wireChildren()
{
    m_wired = true;
    for (QVButton *button : buttons()) {
        connect(button, &QVButton::triggered, this, &QVButtonGroup::clickOnButton,
                Qt::UniqueConnection);
        button->setInSegmentMode(button->buttonStyle() == QLatin1String("text") && m_segmentText);
    }
}

bool QVButtonGroup::event(QEvent *event)
{
    if (event->type() == QEvent::Polish && !m_wired)
        wireChildren();
    return QWidget::event(event);
}

void QVButtonGroup::clickOnButton(QVButton *button)
{
    if (!button)
        return;
    const int tag = button->groupTag();
    // The click has already toggled the child, so state 0 here means it was on before: 1 became 0,
    // and the next call puts it back to 1.
    if (segmentMode() == QLatin1String("one") && button->state() == 0) {
        controlButtonStateOn(tag);
        // After a click the child that was on has toggled itself off: turning it back on is no
        // change of page. A key equivalent does not toggle, so a child that is off was not the
        // selected one and choosing it is a change like a click.
        if (button->lastEventType() != QEvent::KeyPress)
            return;
    } else {
        controlButtonStateOn(tag);
    }
    static const QMetaMethod signal = QMetaMethod::fromSignal(&QVButtonGroup::triggered);
    if (isSignalConnected(signal))
        Q_EMIT triggered(button);
}

// In "one", a tag that matches no child leaves them all off. In "once" the matching child is never
// switched on here, so selecting an off child from code leaves it off.
void QVButtonGroup::controlButtonStateOn(int tag)
{
    const QString mode = segmentMode();
    for (QVButton *button : buttons()) {
        if (mode == QLatin1String("multy")) {
            qCWarning(lcButtonGroup) << "Multy Mode does not work";
        } else if (mode != QLatin1String("any")) {
            if (button->groupTag() == tag) {
                if (mode == QLatin1String("one"))
                    button->setState(1);
                else if (mode == QLatin1String("once"))
                    button->setState(button->state() == 1 ? 1 : 0);
            } else {
                button->setState(0);
            }
        }
        button->update();
    }
}

// Compares with the title as shown, after its table lookup, then selects by that child's tag.
void QVButtonGroup::selectSegmentWithTitle(const QString &title)
{
    for (QVButton *button : buttons()) {
        if (button->title() == title) {
            controlButtonStateOn(button->groupTag());
            return;
        }
    }
}

void QVButtonGroup::deselectAll()
{
    for (QVButton *button : buttons())
        button->setState(0);
}

std::set<int> QVButtonGroup::tagOfSelectedSegments() const
{
    std::set<int> tags;
    for (QVButton *button : buttons()) {
        if (button->state() == 1)
            tags.insert(button->groupTag());
    }
    return tags;
}

int QVButtonGroup::tagOfSelectedSegment() const
{
    const std::set<int> tags = tagOfSelectedSegments();
    return tags.empty() ? -1 : *tags.begin();
}

// Goes by child order, whereas tagOfSelectedSegment() takes the lowest tag. With tags 3 and 1 both
// on, in that order, this gives the title of 3 while the tag is 1.
QString QVButtonGroup::titleOfSelectedSegment() const
{
    for (QVButton *button : buttons()) {
        if (button->state() == 1)
            return button->title();
    }
    return {};
}

QVButton *QVButtonGroup::buttonAtIndex(int tag) const
{
    for (QVButton *button : buttons()) {
        if (button->groupTag() == tag)
            return button;
    }
    return nullptr;
}

QList<QVButton *> QVButtonGroup::buttonGreaterOrEqualIndex(int tag) const
{
    QList<QVButton *> result;
    for (QVButton *button : buttons()) {
        if (button->groupTag() >= tag)
            result.append(button);
    }
    // The stable sort keeps child order among equal tags: from tags 2, 0, 1, 2 and a limit of 1
    // the result is 1, 2, 2.
    std::stable_sort(result.begin(), result.end(), [](QVButton *a, QVButton *b) {
        return a->groupTag() < b->groupTag();
    });
    return result;
}

QList<QVButton *> QVButtonGroup::buttonGreaterOrEqualSelectedSegment() const
{
    const int tag = tagOfSelectedSegment();
    // Any negative tag is read as no selection, so selectable children need tags of 0 or more.
    if (tag < 0)
        return {};
    return buttonGreaterOrEqualIndex(tag);
}

void QVButtonGroup::setTitle(const QString &title, int tag)
{
    if (QVButton *button = buttonAtIndex(tag))
        button->setTitle(title);
}

// The parent paints before its children, so this grey stays visible only where they leave it
// uncovered, such as the gaps between segments.
void QVButtonGroup::paintEvent(QPaintEvent *)
{
    if (!m_segmentText)
        return;
    QPainter p(this);
    const int grey = platform::isVibrantDark(this) ? 91 : 128;
    p.fillRect(rect(), QColor(grey, grey, grey));
}
