#pragma once
// QVClickTrackingView: the mouse handling that the image and text buttons share. A press tracks
// the pointer (isHighlighted follows whether it is over the view, a child widget not counting); a
// release over the view toggles `state` (1 -> 0, anything else -> 1) and calls sendAction(),
// during which lastEvent() is the release. A release elsewhere changes nothing. Disabled, the
// view neither hovers nor reacts to the mouse, and a press in progress ends; its presses are
// still its own: they never fall through to the widgets under it (a window drag, a row).
//
// Main thread only.

#include "QVInterface3Export.h"

#include <QWidget>

class QMouseEvent;

class QVINTERFACE3_EXPORT QVClickTrackingView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    // 1 on, anything else off. Setting it repaints and never sends the action.
    int state() const { return m_state; }
    void setState(int state);

    bool isHover() const { return m_hover; }
    bool isHighlighted() const { return m_pressed; }
    // The release that sent the running action; null outside it. Not owned.
    const QMouseEvent *lastEvent() const { return m_lastEvent; }

protected:
    // Called after a click has toggled the state: the subclass emits its typed signal.
    virtual void sendAction() = 0;

    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool overView(const QPointF &pos) const;

    int m_state = 0;
    bool m_hover = false;
    bool m_pressed = false;
    bool m_tracking = false;
    const QMouseEvent *m_lastEvent = nullptr;
};
