#pragma once
// QVPopover: a small popup frame that shows a content view against an anchor widget, below or
// above it, as the panels' settings popovers. Clicking outside closes it (Qt::Popup).
//
// The side is chosen when the popover is made; a showing where that side has no room on the
// screen (an anchor near the screen's edge, a maximised window) puts it on the other side, and
// the frame always stays wholly on the screen (platform::popupFrame).
//
// Ownership: the content is not owned. It is the popover's child while shown and is handed back
// (without a parent, hidden) when the popover is destroyed, unless a newer popover has taken it, so the content and its state outlive
// any number of popovers. The panel drops a popover after didClose and deletes it before it makes the next one.
// Threading: main thread.

#include <QFrame>
#include <QPointer>

class QVPopover : public QFrame {
    Q_OBJECT

public:
    enum class Edge { Below, Above };

    QVPopover(QWidget *content, Edge edge, QWidget *parent = nullptr);
    ~QVPopover() override;

    QWidget *content() const { return m_content; }
    Edge edge() const { return m_edge; }
    // Shows the popover against `anchor`'s bounds on the chosen edge.
    void showRelativeTo(QWidget *anchor);
    // Where showRelativeTo puts the frame, in global coordinates.
    QRect frameRectFor(const QWidget *anchor) const;

Q_SIGNALS:
    // Once per showing, when it hides.
    void didClose();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    QPointer<QWidget> m_content;
    Edge m_edge;
    bool m_closed = false; // didClose sent for the current showing
};
