#pragma once
// QVLevelIndex: a capsule-shaped level bar, built like the progress indicator but without
// stripes: an opaque grey track, a yellow filled part for the current value and a black frame,
// all from its value layer (QVLevelLayer), clipped to a capsule (corner radius half the height).
//
// Values, the form's set-up (awakeFromNib) and the timer are QVValueBarView's. startAnimation()
// fills the bar (the value becomes the maximum) and runs a timer whose ticks change nothing;
// stopAnimation() ends it.
//
// Threading: main thread only.

#include "QVValueBarView.h"

class QVLevelLayer;

class QVINTERFACE3_EXPORT QVLevelIndex : public QVValueBarView {
    Q_OBJECT

public:
    explicit QVLevelIndex(QWidget *parent = nullptr);
    ~QVLevelIndex() override;

    // Owned by the bar and replaced by awakeFromNib().
    QVLevelLayer *valueLayer() const;

    QSize sizeHint() const override { return QSize(100, 12); }

protected:
    std::unique_ptr<QVValueLayer> makeValueLayer() const override;
    void paintEvent(QPaintEvent *event) override;
};
