#pragma once
// QVButtonGroup: turns the QVButtons placed directly inside it into one segmented control.
//
// Wiring: at first polish (or an explicit wireChildren() after a form's setupUi), and again
// when segmentText changes, every child button's triggered signal goes to clickOnButton(), and
// its text children draw as segments while segmentText is set. Children added later are wired
// at the next of those moments. The group keeps no selection of its own: the selection is the
// children's state.
//
// Modes (segmentMode, compared lower-cased; unset reads "one"); the clicked child's state has
// already been toggled by its own click:
//   "one"   the clicked child on, the others off; a click on the child that was on keeps it on
//           and sends nothing
//   "once"  the clicked child keeps its toggled state, the others off
//   "any"   every child keeps its own state ("multy": the same, logging that it is unsupported)
//   other   as "once"
// After a click the group emits triggered(child). A child's key equivalent does not toggle: in
// mode "one" on a child that is off it selects that child and emits triggered, like a click.
//
// Children are visited in the order of children(); other widgets inside the group are left
// alone. Main thread only.

#include "QVInterface3Export.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <set>

class QVButton;

class QVINTERFACE3_EXPORT QVButtonGroup : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool segmentText READ segmentText WRITE setSegmentText)
    Q_PROPERTY(QString segmentMode READ segmentMode WRITE setSegmentMode)

public:
    explicit QVButtonGroup(QWidget *parent = nullptr);
    ~QVButtonGroup() override;

    bool segmentText() const { return m_segmentText; }
    // Stores it; a changed value wires the children again (once they were first wired).
    void setSegmentText(bool segmentText);
    QString segmentMode() const; // lower-cased; "one" when unset
    void setSegmentMode(const QString &mode) { m_segmentMode = mode; }

    // The child buttons, in order.
    QList<QVButton *> buttons() const;
    // Wires the children now (the first polish does it; call it after adding children later).
    void wireChildren();

    // Applies the mode's state rule with `tag` as the selected tag; emits nothing.
    void controlButtonStateOn(int tag);
    void selectSegmentWithTag(int tag) { controlButtonStateOn(tag); }
    // The first child whose title reads `title`; nothing when none does.
    void selectSegmentWithTitle(const QString &title);
    // Every child off; emits nothing.
    void deselectAll();
    // The tags of the children that are on, ascending.
    std::set<int> tagOfSelectedSegments() const;
    // The lowest of them; -1 when no child is on.
    int tagOfSelectedSegment() const;
    // The title of the first child that is on; a null string when none is.
    QString titleOfSelectedSegment() const;
    QVButton *buttonAtIndex(int tag) const;
    // The children whose tag is >= `tag`, by tag ascending.
    QList<QVButton *> buttonGreaterOrEqualIndex(int tag) const;
    // The same from the selected tag; empty when no child is on.
    QList<QVButton *> buttonGreaterOrEqualSelectedSegment() const;
    void setTitle(const QString &title, int tag);

    // A child's action (connected by the wiring).
    void clickOnButton(QVButton *button);

Q_SIGNALS:
    // The group's action, with the child that was used.
    void triggered(QVButton *sender);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_segmentText = false;
    bool m_wired = false;
    QString m_segmentMode;
};
