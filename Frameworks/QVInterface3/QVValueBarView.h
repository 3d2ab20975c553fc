#pragma once
// QVValueBarView: what the bar-shaped views share (QVProgressIndicator, QVLevelIndex,
// QVAudioSlider): a value layer (the QVValueLayer family) with the range and value handed on to
// it, the values a form sets, an animation timer, and the layers' contents scale.
//
// Values: a bar made in code starts with the range 0 to 100 and the value 0 and builds its
// layers itself. One made by a form starts with all three at 0 until the form sets them: the
// owner calls awakeFromNib() after setupUi, which gives every value the form did not set the
// form's 0 and builds the layers anew. New layers start with their own range 0 to 100 and value
// 0; values set on the bar before awakeFromNib() reach them with the next change.
//
// setDoubleValue() stores any value (doubleValue() reports it) and hands it to the value layer,
// which draws it unless it is above the layer's maximum or not a number: then the filled part
// keeps the last value drawn. setMaxValue() and setMinValue() store and hand on, and redraw
// nothing; a new maximum shows from the next accepted value.
//
// Animation: startAnimation() sets the value to maxValue() and runs a 20 ms timer whose ticks
// go to animationTimer() (what a tick does is the subclass's). The timer runs only while the bar
// is animating and shown: hiding pauses it, showing again resumes it, and stopAnimation() or
// destruction ends it. isAnimating() stays true while a started bar is hidden, so an owner may
// start it before showing it and stop it after hiding it.
//
// Layers are drawn at the widget's device pixel ratio and drawn again when it changes.
//
// Ownership: the bar owns its layers; a subclass builds its further layers in buildLayers().
// Threading: main thread only.

#include "QVInterface3Export.h"

#include <QWidget>

#include <initializer_list>
#include <memory>

class QTimer;
class QVLayer;
class QVValueLayer;

class QVINTERFACE3_EXPORT QVValueBarView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double minValue READ minValue WRITE setMinValue)
    Q_PROPERTY(double maxValue READ maxValue WRITE setMaxValue)
    Q_PROPERTY(double doubleValue READ doubleValue WRITE setDoubleValue)

public:
    ~QVValueBarView() override;

    void awakeFromNib();

    double minValue() const { return m_minValue; }
    double maxValue() const { return m_maxValue; }
    double doubleValue() const { return m_doubleValue; }
    void setMinValue(double value);
    void setMaxValue(double value);
    // Stored always; drawn unless above the value layer's maximum or not a number (see above).
    virtual void setDoubleValue(double value);

    // Start and stop the timer; starting twice keeps one timer.
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return m_animating; }

    // The value layer, owned by the bar and replaced by awakeFromNib().
    QVValueLayer *valueLayer() const { return m_valueLayer.get(); }

protected:
    explicit QVValueBarView(QWidget *parent);

    // The end of every subclass's constructor: builds the layers, then sets the range 0 to 100
    // and the value 0, none of them counted as set by a form.
    void setUpValues();

    // A new value layer of the subclass's kind.
    virtual std::unique_ptr<QVValueLayer> makeValueLayer() const = 0;
    // Builds the subclass's further layers (after the value layer).
    virtual void buildLayers() {}
    // One tick of the running timer.
    virtual void animationTimer() {}
    // Sets the layers' contents scale and marks the value layer for display; subclasses add
    // their own layers.
    virtual void applyContentsScale(qreal scale);

    // Hands a changed device pixel ratio to the layers; the first thing of every paint.
    void syncContentsScale();
    // Draws `layers` composed into `frame` (widget coordinates) at the contents scale, and
    // clears everything outside a rounded rectangle of `radius` in it (the antialiased edge
    // in part), as a layer that masks its sublayers to rounded bounds shows them.
    void drawMaskedLayers(QPainter &painter, const QRectF &frame, qreal radius,
                          std::initializer_list<QVLayer *> layers) const;

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void makeLayers();

    double m_minValue = 0;
    double m_maxValue = 0;
    double m_doubleValue = 0;
    bool m_animating = false;
    // Which values were set since construction; awakeFromNib() gives the others the form's 0.
    bool m_minSet = false, m_maxSet = false, m_valueSet = false;
    qreal m_contentsScale = 0;
    std::unique_ptr<QVValueLayer> m_valueLayer;
    QTimer *m_timer = nullptr; // child; active only while animating and shown
};
