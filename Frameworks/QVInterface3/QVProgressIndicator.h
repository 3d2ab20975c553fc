#pragma once
// QVProgressIndicator is a capsule-shaped bar: a track, a filled part for the current value and a
// thin frame, with slanted stripes over it that step to the right fifty times a second while it
// animates. The target tabs show one in each row while the macOS panel recomputes its masks.
//
// The picture comes from two layers, composed in paintEvent and clipped to a capsule (corner
// radius half the height): the value layer (QVProgressLayer) below, the stripes
// (QVProgressingStripLayer) above. Each keeps its picture until it is marked for display, so the
// stripes move only on the animation's ticks and a stopped indicator keeps its stripes, unmoving.
// Pictures are drawn at the widget's device pixel ratio and drawn again when it changes.
//
// Values: an indicator made in code starts with the range 0 to 100 and the value 0 and builds
// its layers itself. One made by a form starts with all three at 0 until the form sets them:
// the owner calls awakeFromNib() after setupUi, which gives every value the form did not set the
// form's 0 and builds the layers anew. New layers start with their own range 0 to 100 and value
// 0; values set on the indicator before awakeFromNib() reach them with the next change.
//
// setDoubleValue() stores any value (doubleValue() reports it) and hands it to the value layer,
// which draws it unless it is above the layer's maximum or not a number: then the filled part
// keeps the last value drawn. setMaxValue() and setMinValue() store and hand on, and redraw
// nothing; a new maximum shows from the next accepted value.
//
// Animation: startAnimation() sets the value to maxValue() and runs a 20 ms timer that moves
// the stripes one point per tick (the phase runs 1 to 20, then 0). The timer runs only while
// the indicator is animating and shown: hiding pauses it, showing again resumes it, and
// stopAnimation() or destruction ends it. isAnimating() stays true while a started indicator is
// hidden, so an owner may start it before showing it and stop it after hiding it.
//
// Threading: main thread only.

#include "QVInterface3Export.h"

#include <QWidget>

#include <memory>

class QTimer;
class QVProgressLayer;
class QVProgressingStripLayer;

class QVINTERFACE3_EXPORT QVProgressIndicator : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(double maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(double doubleValue READ doubleValue WRITE setDoubleValue)

public:
    explicit QVProgressIndicator(QWidget *parent = nullptr);
    ~QVProgressIndicator() override;

    void awakeFromNib();

    double minValue() const;
    double maxValue() const;
    double doubleValue() const;
    void setMinValue(double value);
    void setMaxValue(double value);
    // Stored always; drawn unless above the value layer's maximum or not a number (see above).
    void setDoubleValue(double value);

    // Start and stop the stripes' movement; starting twice keeps one timer.
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const;

    // The layers, owned by the indicator and replaced by awakeFromNib().
    QVProgressLayer *valueLayer() const { return m_valueLayer.get(); }
    QVProgressingStripLayer *stripeLayer() const { return m_stripeLayer.get(); }

    QSize sizeHint() const override { return QSize(100, 12); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildLayers();
    void animationTimer();
    void applyContentsScale(qreal scale);

    double m_minValue = 0;
    double m_maxValue = 0;
    double m_doubleValue = 0;
    bool m_animating = false;
    // Which values were set since construction; awakeFromNib() gives the others the form's 0.
    bool m_minSet = false, m_maxSet = false, m_valueSet = false;
    qreal m_contentsScale = 0;
    std::unique_ptr<QVProgressLayer> m_valueLayer;
    std::unique_ptr<QVProgressingStripLayer> m_stripeLayer;
    QTimer *m_timer = nullptr; // child; active only while animating and shown
};
