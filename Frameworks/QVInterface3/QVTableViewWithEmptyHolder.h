#pragma once
// QVTableViewWithEmptyHolder: a table view (rows of its model under the root index) that shows
// a placeholder widget over itself whenever it has no rows, offers a toggle-selection click
// mode, and ignores the mouse while its window is inactive and mostly covered by others.
//
// Placeholder: setEmptyPlaceholder() makes the widget a child of the viewport, laid over it edge
// to edge (and kept so when the viewport's size changes). It is shown when the table has no rows
// and hidden when it has some, each time the rows are loaded: reloadData() (a model reset), a
// new model, rows the model inserts or removes, and after the animation of
// removeRowsAtIndexes() has ended, not before. The table holds the placeholder weakly: one that
// is destroyed is simply gone, and an empty table then shows nothing in its place.
//
// Toggle selection (isCustomMouseDown on): a left click on a row asks the delegate's
// shouldSelectRow for it; on yes the row joins the selection if it was not in it and leaves it
// if it was, the other rows staying as they were, as one change of the selection model's
// selection (one selectionChanged). A click beside the rows, a veto, no delegate or one that does
// not answer change nothing. Drags and other buttons select nothing in this mode; a double
// click is two clicks. Without the mode the table selects as Qt's tables do.
//
// Mouse and coverage: while the table's window is the active one, the table and everything in
// its viewport take the mouse as usual. Otherwise a press (and what follows it until the release)
// or a wheel turn is dropped when isObscured() answers yes: when the other windows in front of
// the table's window cover more than 30 % of it, the desktop's own docks, panels and desktop
// windows not counting. Where the desktop cannot tell its stacking (Wayland, offscreen; see
// platform::windowsInFrontOf) isObscured() answers no, so clicks always reach the table.
//
// Ownership: the delegate is not owned and must outlive the table or be cleared; the placeholder
// becomes the viewport's child. Threading: main thread only; isObscured() asks the window system
// synchronously.

#include "QVInterface3Export.h"
#include "QVTableViewDelegate.h"

#include "WindowStacking.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QTableView>

class QVINTERFACE3_EXPORT QVTableViewWithEmptyHolder : public QTableView {
    Q_OBJECT
    Q_PROPERTY(bool isCustomMouseDown READ isCustomMouseDown WRITE setIsCustomMouseDown)

public:
    // How removeRowsAtIndexes() shows the rows going.
    enum class RowAnimation { None, Fade };

    explicit QVTableViewWithEmptyHolder(QWidget *parent = nullptr);
    ~QVTableViewWithEmptyHolder() override;

    QWidget *emptyPlaceholder() const { return m_emptyPlaceholder; }
    void setEmptyPlaceholder(QWidget *placeholder);
    bool isCustomMouseDown() const { return m_isCustomMouseDown; }
    void setIsCustomMouseDown(bool on) { m_isCustomMouseDown = on; }
    QVTableViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(QVTableViewDelegate *delegate) { m_delegate = delegate; }

    void setModel(QAbstractItemModel *model) override;
    // Loads the rows anew (a model reset), then shows or hides the placeholder.
    void reloadData();
    void reset() override;
    // Removes `rows` from the model; Fade lets a picture of them fade out where they were. The
    // placeholder step runs when that animation has ended (with None, on the next turn of the
    // event loop).
    void removeRowsAtIndexes(const QList<int> &rows, RowAnimation animation);

    int numberOfRows() const;
    // The selected rows, ascending.
    QList<int> selectedRowIndexes() const;

    // Whether the mouse reaches the table now: always in the active window, else unless
    // isObscured().
    bool acceptsMouse() const;
    // Whether the windows in front of this one cover more than 30 % of it.
    virtual bool isObscured() const;
    // The coverage rule over a stacking list (front first, ending with the window `ownNumber`):
    // the area of each intersection of another window (not the desktop's own) with the own
    // bounds adds up, overlapping windows each counting, in single precision; more than 0.3 of
    // the own area is obscured. No own window, or one without area, is never obscured.
    static bool isObscured(const QList<platform::StackedWindow> &windows, quint64 ownNumber);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void placeholderStep();
    void toggleRowAt(const QPoint &position);
    // Filters the mouse of `widget` and of everything it holds, now and later.
    void watchMouse(QWidget *widget);

    QPointer<QWidget> m_emptyPlaceholder;
    bool m_isCustomMouseDown = false;
    QVTableViewDelegate *m_delegate = nullptr;
    int m_removingRows = 0;
    bool m_droppingPress = false;
    QList<QMetaObject::Connection> m_modelConnections;
};
