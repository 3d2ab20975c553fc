/*
 * Draws a value bar with a knob on top and turns left-button drags into values. A drag clamps the
 * mouse position, converts it to a value and hands that to setDoubleValue(), which places the knob
 * again from the value; only then is the delegate told. The conversions both work with the width
 * of the value layer's frame, which is narrower than the view. The width used last is remembered,
 * so that a resize can tell whether the knob has to move.
 */
#include "QVAudioSlider.h"

#include "QVSliderProgressLayer.h"
#include "QVSliderTickLayer.h"

#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

Q_LOGGING_CATEGORY(lcAudioSlider, "qv.interface.audioslider", QtInfoMsg)

namespace {

// The track stands this far in from every edge of the view; the knob is twice as wide.
constexpr qreal kInset = 3;
constexpr qreal kKnobWidth = 6;
constexpr qreal kKnobRadius = 3;

} // namespace

QVAudioSlider::QVAudioSlider(QWidget *parent) : QVValueBarView(parent)
{
    // In this constructor the object is already a QVAudioSlider, so virtual calls made during the
    // set-up reach this class's overrides.
    setUpValues();
}

QVAudioSlider::~QVAudioSlider() = default;

QVSliderProgressLayer *QVAudioSlider::valueLayer() const
{
    // The cast is unchecked and relies on makeValueLayer() creating this very type; change the two
    // together.
    return static_cast<QVSliderProgressLayer *>(QVValueBarView::valueLayer());
}

std::unique_ptr<QVValueLayer> QVAudioSlider::makeValueLayer() const
{
    return std::make_unique<QVSliderProgressLayer>();
}

void QVAudioSlider::buildLayers()
{
    // applyContentsScale() and paintEvent() use this layer without a null test, so it must be
    // built before either runs.
    m_sliderTick = std::make_unique<QVSliderTickLayer>();
    m_knobCentre = kKnobWidth / 2; // a new knob's frame starts at x = 0
    m_knobTrackWidth = valueLayerFrame().width();
}

void QVAudioSlider::applyContentsScale(qreal scale)
{
    QVValueBarView::applyContentsScale(scale);
    m_sliderTick->setContentsScale(scale);
    m_sliderTick->setNeedsDisplay();
}

QRectF QVAudioSlider::valueLayerFrame(const QSizeF &size)
{
    // A view of 200 by 20 gives a frame at 3, 3 of 194 by 14. A view narrower than 6 gives a
    // negative width, which the conversions below answer with 0.
    return QRectF(kInset, kInset, size.width() - 2 * kInset, size.height() - 2 * kInset);
}

QRectF QVAudioSlider::knobFrame() const
{
    return QRectF(m_knobCentre - kKnobWidth / 2, 0, kKnobWidth, height());
}

// Keeps a drag on the track even when the mouse leaves the view: at a width of 200, x = -5 gives 3
// and x = 250 gives 197.
float QVAudioSlider::clampedDragX(qreal x, qreal viewWidth)
{
    const float fx = float(x);
    if (fx <= float(kInset))
        return float(kInset);
    if (fx > viewWidth - kInset)
        return float(viewWidth - kInset);
    return fx;
}

double QVAudioSlider::valueForDragX(float x, double maxValue, qreal trackWidth)
{
    // Written as a negation so that a NaN width is refused too, along with zero and negative ones.
    if (!(trackWidth > 0))
        return 0;
    // The inset is taken off first, so the track's left end is 0. With a track of 194 and a
    // maximum of 1, x = 3 gives 0, x = 100 gives 0.5 and x = 197 gives 1.
    const double value = double(x - float(kInset)) * maxValue / trackWidth;
    return std::isfinite(value) ? value : 0;
}

double QVAudioSlider::knobCentreForValue(double value, double maxValue, qreal trackWidth)
{
    // A maximum of 0 would divide by zero. Together with the finite test below this keeps the
    // knob's frame finite for any value passed in.
    if (maxValue == 0 || !(trackWidth > 0))
        return 0;
    const double centre = value / maxValue * trackWidth;
    return std::isfinite(centre) ? centre : 0;
}

void QVAudioSlider::setDoubleValue(double value)
{
    QVValueBarView::setDoubleValue(value);
    // The width is stored together with the centre computed from it; resizeEvent() compares
    // against it.
    m_knobTrackWidth = valueLayerFrame().width();
    m_knobCentre = knobCentreForValue(value, maxValue(), m_knobTrackWidth);
    update();
}

// A change of height alone leaves the centre as it is, since it depends only on the value and the
// track's width; knobFrame() takes the height from the view each time.
void QVAudioSlider::resizeEvent(QResizeEvent *event)
{
    QVValueBarView::resizeEvent(event);
    // A track of another width: the knob goes where the value now belongs.
    if (valueLayerFrame().width() == m_knobTrackWidth)
        return;
    m_knobTrackWidth = valueLayerFrame().width();
    m_knobCentre = knobCentreForValue(doubleValue(), maxValue(), m_knobTrackWidth);
}

void QVAudioSlider::tellDelegate(QVAudioSliderDelegate::Method method)
{
    using Method = QVAudioSliderDelegate::Method;
    // A delegate is optional, and it is called only for the methods it says it answers.
    if (!m_delegate || !m_delegate->respondsTo(method))
        return;
    switch (method) {
    case Method::progressValueWillChange:
        m_delegate->progressValueWillChange(this);
        break;
    case Method::progressValueIsChange:
        m_delegate->progressValueIsChange(this);
        break;
    case Method::progressValueDidChange:
        m_delegate->progressValueDidChange(this);
        break;
    }
}

void QVAudioSlider::mousePressEvent(QMouseEvent *event)
{
    event->accept(); // never a window move
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF point = event->position();
    const QRectF knob = knobFrame();
    // The knob lies over the track, so a point inside it is the knob's (edges half-open).
    const bool onKnob = point.x() >= knob.left() && point.x() < knob.right()
        && point.y() >= knob.top() && point.y() < knob.bottom();
    qCDebug(lcAudioSlider) << "mouse down on the" << (onKnob ? "knob" : "track") << "at" << point;
    // A press on the track changes no value and sends nothing; the value first changes when the
    // mouse moves.
    if (onKnob) {
        qCDebug(lcAudioSlider) << "Click";
        tellDelegate(QVAudioSliderDelegate::Method::progressValueWillChange);
    }
}

void QVAudioSlider::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    // Move events report no single button, so the held buttons are tested here, while press and
    // release test the one that caused them.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    qCDebug(lcAudioSlider) << "mouse dragged";
    const float x = clampedDragX(event->position().x(), width());
    // First at the mouse, then where the setter puts the value.
    m_knobCentre = x;
    setDoubleValue(valueForDragX(x, maxValue(), valueLayerFrame().width()));
    m_sliderTick->setNeedsDisplay();
    // Sent after the setter, so the delegate is told once the new value has been set.
    tellDelegate(QVAudioSliderDelegate::Method::progressValueIsChange);
}

void QVAudioSlider::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    qCDebug(lcAudioSlider) << "mouse up";
    // Sent for every left release, also without a move before it, so it marks the end of a press
    // and not necessarily a changed value.
    tellDelegate(QVAudioSliderDelegate::Method::progressValueDidChange);
}

void QVAudioSlider::paintEvent(QPaintEvent *)
{
    syncContentsScale();
    QPainter painter(this);
    const QRectF track = valueLayerFrame();
    // Half the height as radius gives the track fully rounded ends: 7 for a track 14 high.
    drawMaskedLayers(painter, track, track.height() / 2, {valueLayer()});
    // Drawn last so that the knob covers the track. Its frame is computed at each paint, so moving
    // it takes only a new centre and a repaint.
    drawMaskedLayers(painter, knobFrame(), kKnobRadius, {m_sliderTick.get()});
}
