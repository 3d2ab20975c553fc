/*
 * Paints a transition over a host from two still pictures while the real widgets beneath already
 * hold the end state. The caller takes the first picture, swaps the content, then starts the
 * layer, which takes the second picture and runs an animation whose progress from 0 to 1 drives
 * each repaint. The end of the animation only runs the callback; the layer stays on the host until
 * it is switched off.
 */
#include "QVTransitionLayer.h"

#include <QEvent>
#include <QPainter>
#include <QVariantAnimation>

QVTransitionLayer::QVTransitionLayer(QWidget *host, const QString &type, const QString &subtype,
                                     double duration, int scaledMilliseconds)
    : QWidget(host), m_host(host), m_type(type), m_subtype(subtype), m_duration(duration),
      m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("QVTransitionLayer"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(qMax(1, scaledMilliseconds));
    m_animation->setEasingCurve(QEasingCurve::Linear);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_progress = value.toReal();
        update();
    });
    // Lets the layer follow the host's size, since no layout manages it.
    host->installEventFilter(this);
}

void QVTransitionLayer::captureBefore()
{
    // A host nobody can see needs no pictures; the animation still runs for its timing.
    if (m_host && m_host->isVisible())
        m_before = m_host->grab();
}

void QVTransitionLayer::start(std::function<void()> ended)
{
    if (m_host) {
        // A transition still running on this host shows a state that is gone now: this one
        // takes over the picture (its "before" already shows where the other one was).
        const auto others = m_host->findChildren<QVTransitionLayer *>(QString(), Qt::FindDirectChildrenOnly);
        for (QVTransitionLayer *other : others) {
            if (other != this)
                other->hide();
        }
        // This layer is still hidden here, as are the others by now, so the picture holds only the
        // host's real content.
        if (m_host->isVisible())
            m_after = m_host->grab();
        setGeometry(m_host->rect());
    }
    raise();
    show();
    connect(m_animation, &QVariantAnimation::finished, this, [ended = std::move(ended)] {
        if (ended)
            ended();
    });
    m_animation->start();
}

void QVTransitionLayer::switchOff()
{
    // Stopping before the end does not emit finished, so cutting a transition short does not run
    // its callback.
    m_animation->stop();
    hide();
    if (m_host)
        m_host->removeEventFilter(this);
    // Deletion is deferred because this can be called from the animation's own finished handler.
    deleteLater();
}

bool QVTransitionLayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize && !isHidden())
        setGeometry(m_host->rect());
    return QWidget::eventFilter(watched, event);
}

QVTransitionLayer::Kind QVTransitionLayer::kind() const
{
    if (m_type == QLatin1String("push"))
        return Kind::Push;
    if (m_type == QLatin1String("moveIn"))
        return Kind::MoveIn;
    if (m_type == QLatin1String("reveal"))
        return Kind::Reveal;
    return Kind::Fade;
}

// Gives a unit vector towards the side the movement starts from, with y growing downwards; an
// unknown or empty subtype falls through to the left.
QPointF QVTransitionLayer::direction() const
{
    if (m_subtype == QLatin1String("fromRight"))
        return {1, 0};
    if (m_subtype == QLatin1String("fromTop"))
        return {0, -1};
    if (m_subtype == QLatin1String("fromBottom"))
        return {0, 1};
    return {-1, 0};
}

void QVTransitionLayer::paintEvent(QPaintEvent *)
{
    if (m_before.isNull() && m_after.isNull())
        return;
    QPainter painter(this);
    const qreal p = m_progress;
    const QPointF from = direction();
    // From the right on a 400 wide layer, span is (400, 0). A push at progress 0.25 then draws the
    // old picture at x = -100 and the new one at x = 300, edge to edge.
    const QPointF span(from.x() * width(), from.y() * height());
    switch (kind()) {
    case Kind::Fade:
        painter.drawPixmap(0, 0, m_before);
        // Only the new picture is blended; the old one stays opaque beneath it, so the live
        // widgets do not show through midway.
        painter.setOpacity(p);
        painter.drawPixmap(0, 0, m_after);
        break;
    case Kind::Push:
        painter.drawPixmap(-span * p, m_before);
        painter.drawPixmap(span * (1 - p), m_after);
        break;
    case Kind::MoveIn:
        painter.drawPixmap(0, 0, m_before);
        painter.drawPixmap(span * (1 - p), m_after);
        break;
    case Kind::Reveal:
        painter.drawPixmap(0, 0, m_after);
        painter.drawPixmap(-span * p, m_before);
        break;
    }
}
