#pragma once
// QVAudioSlider: a draggable slider. A rounded track with a filled part for the value (its value
// layer, QVSliderProgressLayer), inset 3 points on every side of the view and clipped to a
// capsule, and over it a knob 6 points wide and as high as the view (QVSliderTickLayer, clipped
// to corner radius 3) that follows the mouse. The view itself has no rounded corners.
//
// Values, the form's set-up (awakeFromNib) and the timer are QVValueBarView's (startAnimation()
// sets the maximum and runs a timer whose ticks change nothing). setDoubleValue() also puts the
// knob's centre at value / maxValue of the track's width, measured from the view's left edge:
// 0 puts it at x = 0, the maximum at the view's width - 6. A value above the maximum moves the
// knob beyond the track while the track keeps its fill. With a maximum of 0, or a view too
// narrow to have a track, the knob stays at the left end. awakeFromNib() leaves the knob's frame
// at x = 0 until the next value; a resize to another width puts it where the current value
// belongs.
//
// Mouse (the left button; no press on the slider ever moves the window):
//   press    on the knob: the delegate's progressValueWillChange; elsewhere nothing
//   drag     every move with the button held, wherever the press was: the mouse x, clamped to
//            3 .. width - 3, becomes the value (x - 3) x maxValue / track width, which the
//            setter applies (so the knob comes to rest 3 points left of the mouse); then
//            progressValueIsChange
//   release  progressValueDidChange
// The slider keeps no drag state: each event stands on its own. The handlers log their names
// under the logging category "qv.interface.audioslider" (debug level, off by default).
//
// Geometry: the functions below are in the widget's own coordinates; the slider's design is
// symmetric top to bottom, so they read the same y-up.
//
// Ownership: the delegate is not owned and must outlive the slider or be cleared. Threading:
// main thread only.

#include "QVAudioSliderDelegate.h"
#include "QVValueBarView.h"

class QVSliderProgressLayer;
class QVSliderTickLayer;

class QVINTERFACE3_EXPORT QVAudioSlider : public QVValueBarView {
    Q_OBJECT

public:
    explicit QVAudioSlider(QWidget *parent = nullptr);
    ~QVAudioSlider() override;

    QVAudioSliderDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVAudioSliderDelegate *delegate) { m_delegate = delegate; }

    void setDoubleValue(double value) override;

    // Never: the slider takes every press.
    bool mouseDownCanMoveWindow() const { return false; }

    // The layers, owned by the slider and replaced by awakeFromNib().
    QVSliderProgressLayer *valueLayer() const;
    QVSliderTickLayer *sliderTick() const { return m_sliderTick.get(); }

    // The knob's centre (x) and frame, and the value layer's frame, now.
    double knobCentre() const { return m_knobCentre; }
    QRectF knobFrame() const;
    QRectF valueLayerFrame() const { return valueLayerFrame(size()); }

    // The value layer's frame in a view of `size`: 3 points in from every edge.
    static QRectF valueLayerFrame(const QSizeF &size);
    // The mouse's x as a drag uses it: in single precision, 3 at most 3, width - 3 above that.
    static float clampedDragX(qreal x, qreal viewWidth);
    // The value a drag to the clamped x gives, for a track `trackWidth` wide; 0 when there is
    // no track.
    static double valueForDragX(float x, double maxValue, qreal trackWidth);
    // Where the setter puts the knob's centre; 0 (the left end) without a range or a track.
    static double knobCentreForValue(double value, double maxValue, qreal trackWidth);

    QSize sizeHint() const override { return QSize(120, 12); }

protected:
    std::unique_ptr<QVValueLayer> makeValueLayer() const override;
    void buildLayers() override;
    void applyContentsScale(qreal scale) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void tellDelegate(QVAudioSliderDelegate::Method method);

    std::unique_ptr<QVSliderTickLayer> m_sliderTick;
    QVAudioSliderDelegate *m_delegate = nullptr;
    double m_knobCentre = 0;
    qreal m_knobTrackWidth = -1; // the track's width when the knob was last placed
};
