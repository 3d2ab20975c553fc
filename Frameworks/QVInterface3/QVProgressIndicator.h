#pragma once
// QVProgressIndicator is a capsule-shaped bar: a track, a filled part for the current value and a
// thin frame, with slanted stripes over it that step to the right fifty times a second while it
// animates. The target tabs show one in each row while the macOS panel recomputes its masks.
//
// The picture comes from two layers, composed in paintEvent and clipped to a capsule (corner
// radius half the height): the value layer (QVProgressLayer) below, the stripes
// (QVProgressingStripLayer) above. Each keeps its picture until it is marked for display, so the
// stripes move only on the animation's ticks and a stopped indicator keeps its stripes, unmoving.
//
// Values, the form's set-up (awakeFromNib) and the timer's life are QVValueBarView's. Here
// startAnimation() runs the timer that moves the stripes one point per tick (the phase runs 1
// to 20, then 0).
//
// Threading: main thread only.

#include "QVValueBarView.h"

class QVProgressLayer;
class QVProgressingStripLayer;

class QVINTERFACE3_EXPORT QVProgressIndicator : public QVValueBarView {
    Q_OBJECT

public:
    explicit QVProgressIndicator(QWidget *parent = nullptr);
    ~QVProgressIndicator() override;

    // The layers, owned by the indicator and replaced by awakeFromNib().
    QVProgressLayer *valueLayer() const;
    QVProgressingStripLayer *stripeLayer() const { return m_stripeLayer.get(); }

    QSize sizeHint() const override { return QSize(100, 12); }

protected:
    std::unique_ptr<QVValueLayer> makeValueLayer() const override;
    void buildLayers() override;
    void animationTimer() override;
    void applyContentsScale(qreal scale) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<QVProgressingStripLayer> m_stripeLayer;
};
