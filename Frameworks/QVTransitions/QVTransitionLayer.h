#pragma once
// Paints one animated content swap over its host, standing in for a layer transition: a child
// widget covering the host that draws the host as it looked before the swap and as it looks
// after it, crossfaded or moved according to the transition type and direction. Input passes
// through it to the real widgets underneath.
//
// Call order, all on the main thread: construct (hidden), captureBefore(), do the swap, start();
// the `ended` callback runs once when the animation is over; then switchOff() takes the layer
// away (it deletes itself later). The host owns the layer; destroying the host drops it, and
// with it the `ended` callback. Internal to the framework.

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QVariantAnimation;

class QVTransitionLayer : public QWidget {
    Q_OBJECT
    // What the layer plays, for diagnostics and tests: type and direction as given, duration in
    // seconds before the duration scale.
    Q_PROPERTY(QString type READ type CONSTANT)
    Q_PROPERTY(QString subtype READ subtype CONSTANT)
    Q_PROPERTY(double duration READ duration CONSTANT)
public:
    QVTransitionLayer(QWidget *host, const QString &type, const QString &subtype, double duration,
                      int scaledMilliseconds);

    QString type() const { return m_type; }
    QString subtype() const { return m_subtype; }
    double duration() const { return m_duration; }

    void captureBefore();
    void start(std::function<void()> ended);
    void switchOff();

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class Kind { Fade, Push, MoveIn, Reveal };
    Kind kind() const;
    QPointF direction() const;  // where the new content comes from, in units of the size

    QPointer<QWidget> m_host;
    QString m_type;
    QString m_subtype;
    double m_duration;
    QVariantAnimation *m_animation;
    QPixmap m_before;
    QPixmap m_after;
    qreal m_progress = 0;
};
