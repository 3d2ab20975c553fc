#pragma once
// QVProgressIndicator is a capsule-shaped bar: a track, a filled part for the current value and a
// thin frame, with slanted stripes over it that step to the right fifty times a second while it
// animates. The target tabs show one in each row while the macOS panel recomputes its masks.
//
// An indicator made in code starts with the range 0 to 100 and the value 0; one made by a form
// starts with all three at 0 until the form sets them. awakeFromNib() (called by the owner after
// setupUi) builds the drawing layers; an indicator made in code builds them itself.
//
// Threading: main thread only.

#include "QVInterface3Export.h"

#include <QWidget>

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
    // A value above maxValue() or not a number is dropped.
    void setDoubleValue(double value);

    // Start and stop the stripes' movement; starting twice keeps one timer.
    void startAnimation();
    void stopAnimation();
    bool isAnimating() const;

private:
    double m_minValue = 0;
    double m_maxValue = 0;
    double m_doubleValue = 0;
    bool m_animating = false;
};
