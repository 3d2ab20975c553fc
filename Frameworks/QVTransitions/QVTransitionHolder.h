#pragma once
// The holder widget of the fill-layout transitions: a plain widget whose only child is the view
// being shown. Made by QVTransition on every fill call, as a hidden child of the host; the host
// owns it from then on, and QVTransition deletes it when it is displaced. Internal to the
// framework. Main thread only.

#include <QPointer>
#include <QWidget>

class QVTransitionHolder : public QWidget {
    Q_OBJECT
public:
    // Fill: the view fills the holder through a zero-margin layout.
    // Top-pinned (topPinnedHeight >= 0): the view sits at the holder's top, as wide as the
    // holder, with that height (within the view's own minimum and maximum); its bottom is free.
    QVTransitionHolder(QWidget *view, QWidget *host, int topPinnedHeight = -1);

    QWidget *view() const;

    // Hands the view back to its caller before the holder goes away: the view, if it is still
    // inside, is taken out, hidden and left without a parent.
    void releaseView();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeTopPinnedView();

    QPointer<QWidget> m_view;
    int m_topPinnedHeight;
};
