/*
 * Shows a placeholder over a table without rows, fades out removed rows and filters mouse input.
 * Model changes, resets and finished removals end in placeholderStep(), which goes by the row
 * count. Mouse events of the viewport and the widgets in it pass eventFilter() first: a press is
 * dropped there when the window is inactive and too much of it is covered, and its moves and
 * releases share its fate. What passes goes to the mouse handlers, which leave it to QTableView
 * or, with m_isCustomMouseDown set, toggle one row if the delegate agrees.
 */
#include "QVTableViewWithEmptyHolder.h"

#include "AnimationContext.h"
#include "ViewAnimator.h"

#include <QApplication>
#include <QChildEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// The share of a window that others may cover before its table stops taking clicks.
constexpr float kObscuredShare = 0.3f;

} // namespace

QVTableViewWithEmptyHolder::QVTableViewWithEmptyHolder(QWidget *parent) : QTableView(parent)
{
    watchMouse(viewport());
}

QVTableViewWithEmptyHolder::~QVTableViewWithEmptyHolder() = default;

void QVTableViewWithEmptyHolder::setEmptyPlaceholder(QWidget *placeholder)
{
    m_emptyPlaceholder = placeholder;
    if (!placeholder)
        return;
    // The viewport becomes the parent and so the owner. Reparenting also hides the widget, and
    // placeholderStep() below decides whether it shows again.
    placeholder->setParent(viewport());
    placeholder->setGeometry(viewport()->rect());
    watchMouse(placeholder);
    placeholderStep();
}

void QVTableViewWithEmptyHolder::setModel(QAbstractItemModel *newModel)
{
    // Drops the links to the previous model, so its later changes do not reach this table and
    // setting the same model twice does not connect it twice.
    for (const QMetaObject::Connection &connection : std::as_const(m_modelConnections))
        disconnect(connection);
    m_modelConnections.clear();
    QTableView::setModel(newModel);
    if (newModel) {
        m_modelConnections << connect(newModel, &QAbstractItemModel::rowsInserted, this,
                                      [this] { placeholderStep(); });
        m_modelConnections << connect(newModel, &QAbstractItemModel::rowsRemoved, this, [this] {
            // An animated removal shows the placeholder when its animation ends.
            if (m_removingRows == 0)
                placeholderStep();
        });
    }
    // Also covers a null model, which counts as zero rows and so shows the placeholder.
    placeholderStep();
}

void QVTableViewWithEmptyHolder::reloadData()
{
    reset();
}

void QVTableViewWithEmptyHolder::reset()
{
    // The base resets first, so the rows are counted in the state the view now shows.
    QTableView::reset();
    placeholderStep();
}

int QVTableViewWithEmptyHolder::numberOfRows() const
{
    return model() ? model()->rowCount(rootIndex()) : 0;
}

QList<int> QVTableViewWithEmptyHolder::selectedRowIndexes() const
{
    QList<int> rows;
    if (!selectionModel())
        return rows;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    for (const QModelIndex &index : selected) {
        // The selection lists cells, so a row turns up once per selected column: cells (2,0),
        // (2,1) and (0,0) give rows 0 and 2.
        if (index.parent() == rootIndex() && !rows.contains(index.row()))
            rows << index.row();
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void QVTableViewWithEmptyHolder::placeholderStep()
{
    QWidget *placeholder = m_emptyPlaceholder;
    if (!placeholder)
        return;
    if (numberOfRows() < 1) {
        placeholder->setGeometry(viewport()->rect());
        placeholder->show();
        // Raised above whatever else the viewport holds, such as the picture of removed rows.
        placeholder->raise();
    } else {
        placeholder->hide();
    }
}

void QVTableViewWithEmptyHolder::removeRowsAtIndexes(const QList<int> &rows, RowAnimation animation)
{
    QAbstractItemModel *rowsModel = model();
    QList<int> going;
    for (int row : rows) {
        // Drops duplicates and rows out of range. Without a model numberOfRows() is 0, so nothing
        // is left and rowsModel is not dereferenced below.
        if (row >= 0 && row < numberOfRows() && !going.contains(row))
            going << row;
    }
    // Descending order keeps the remaining indexes valid, since a removal shifts only the rows
    // after it.
    std::sort(going.begin(), going.end(), std::greater<int>());

    // The picture of the rows that go, to fade out where they stood.
    QPointer<QLabel> ghost;
    // The picture has to be taken before the rows leave the model.
    if (animation == RowAnimation::Fade && !going.isEmpty() && viewport()->isVisible()) {
        const qreal ratio = viewport()->devicePixelRatioF();
        // Sized in device pixels: a 300 x 200 viewport at ratio 2 needs 600 x 400. With the ratio
        // set on the pixmap, the painter below still works in the viewport's coordinates.
        QPixmap picture(viewport()->size() * ratio);
        picture.setDevicePixelRatio(ratio);
        picture.fill(Qt::transparent);
        {
            QPainter painter(&picture);
            for (int row : std::as_const(going)) {
                const QRect band(0, rowViewportPosition(row), viewport()->width(), rowHeight(row));
                if (band.intersects(viewport()->rect()))
                    painter.drawPixmap(band.topLeft(), viewport()->grab(band));
            }
        }
        ghost = new QLabel(viewport());
        ghost->setObjectName(QStringLiteral("removedRows"));
        ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
        ghost->setPixmap(picture);
        ghost->setGeometry(viewport()->rect());
        ghost->show();
    }

    // Holds back the placeholder in the rowsRemoved handler. A counter, unlike a flag, stays above
    // zero until the outermost of nested removals is done.
    ++m_removingRows;
    // Highest first, in runs of neighbouring rows.
    for (qsizetype i = 0; i < going.size();) {
        qsizetype j = i + 1;
        while (j < going.size() && going[j] == going[j - 1] - 1)
            ++j;
        // going[j - 1] is the lowest row of the run. Rows 9, 5, 4, 1 give removeRows(9, 1), then
        // (4, 2), then (1, 1).
        rowsModel->removeRows(going[j - 1], int(j - i), rootIndex());
        i = j;
    }
    --m_removingRows;

    QPointer<QVTableViewWithEmptyHolder> self(this);
    // Runs without a ghost as well, because its completion is what shows the placeholder after a
    // removal. The table or the ghost may be gone by then, hence the guarded pointers.
    platform::AnimationContext::runAnimationGroup(
        [ghost](platform::AnimationContext &) {
            if (ghost)
                platform::ViewAnimator::setAlphaValue(ghost, 0);
        },
        [self, ghost] {
            if (ghost)
                ghost->deleteLater();
            if (self)
                self->placeholderStep();
        });
}

bool QVTableViewWithEmptyHolder::isObscured(const QList<platform::StackedWindow> &windows,
                                            quint64 ownNumber)
{
    const auto own = std::find_if(windows.begin(), windows.end(), [ownNumber](const auto &w) {
        return w.number == ownNumber;
    });
    // A window missing from the list counts as not covered, so its clicks are accepted.
    if (own == windows.end())
        return false;
    const QRect bounds = own->bounds;
    const float area = float(bounds.width()) * float(bounds.height());
    // An empty window would lead to a division by zero below.
    if (!(area > 0))
        return false;
    float covered = 0;
    // From the back (the own window) to the front.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (it->number == ownNumber || it->desktopOwn)
            continue;
        const QRect overlap = it->bounds.intersected(bounds);
        if (!overlap.isEmpty())
            covered += float(overlap.width()) * float(overlap.height());
    }
    // The overlaps are summed window by window. For a 100 x 100 window, one overlap of 100 x 40
    // gives 0.4 and counts as obscured; exactly 0.3 does not.
    return covered / area > kObscuredShare;
}

bool QVTableViewWithEmptyHolder::isObscured() const
{
    const auto windows = platform::windowsInFrontOf(this);
    // When no window list is available the table counts as not obscured.
    return windows && isObscured(*windows, platform::windowNumber(this));
}

bool QVTableViewWithEmptyHolder::acceptsMouse() const
{
    // The active window takes clicks however much of it is covered, and needs no window list.
    if (QApplication::activeWindow() == window())
        return true;
    return !isObscured();
}

void QVTableViewWithEmptyHolder::watchMouse(QWidget *widget)
{
    widget->removeEventFilter(this); // once per widget
    widget->installEventFilter(this);
    // The search is recursive and reaches the descendants that exist now; later ones come in
    // through ChildAdded in eventFilter().
    const QList<QWidget *> held = widget->findChildren<QWidget *>();
    for (QWidget *child : held) {
        child->removeEventFilter(this);
        child->installEventFilter(this);
    }
}

bool QVTableViewWithEmptyHolder::eventFilter(QObject *watched, QEvent *event)
{
    bool drop = false;
    switch (event->type()) {
    case QEvent::ChildAdded:
        // Children that are not widgets cast to null and are skipped.
        if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
            watchMouse(child);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // What follows the press until the release goes the same way.
        m_droppingPress = !acceptsMouse();
        drop = m_droppingPress;
        break;
    case QEvent::MouseMove:
        // Moves with no button down are plain hovering and pass even while a press is being
        // dropped.
        drop = m_droppingPress && static_cast<QMouseEvent *>(event)->buttons() != Qt::NoButton;
        break;
    case QEvent::MouseButtonRelease:
        drop = m_droppingPress;
        // buttons() holds what is still down after this release, so with two buttons pressed the
        // dropping lasts until the second is let go. That last release is itself dropped, as drop
        // was set before the flag is cleared.
        if (static_cast<QMouseEvent *>(event)->buttons() == Qt::NoButton)
            m_droppingPress = false;
        break;
    case QEvent::Wheel:
        // Wheel events belong to no press, so each is judged on its own.
        drop = !acceptsMouse();
        break;
    default:
        break;
    }
    return drop || QTableView::eventFilter(watched, event);
}

bool QVTableViewWithEmptyHolder::viewportEvent(QEvent *event)
{
    // Keeps the placeholder covering the viewport, whether it is shown or hidden.
    if (event->type() == QEvent::Resize && m_emptyPlaceholder)
        m_emptyPlaceholder->setGeometry(viewport()->rect());
    return QTableView::viewportEvent(event);
}

void QVTableViewWithEmptyHolder::toggleRowAt(const QPoint &position)
{
    const int row = rowAt(position.y());
    // rowAt() gives -1 where there is no row, so a click below the last one leaves the selection
    // as it is.
    if (row < 0 || !model() || !selectionModel())
        return;
    using Method = QVTableViewDelegate::Method;
    // Without a delegate that answers and agrees, the click changes nothing.
    if (!m_delegate || !m_delegate->respondsTo(Method::shouldSelectRow)
        || !m_delegate->shouldSelectRow(this, row))
        return;
    QList<int> rows = selectedRowIndexes();
    // With rows 1 and 3 selected, a click on 3 leaves 1, and a click on 2 gives 1, 2 and 3.
    if (rows.contains(row))
        rows.removeAll(row);
    else
        rows << row;
    // Keeps the column from becoming -1 when the model has no columns.
    const int lastColumn = std::max(0, model()->columnCount(rootIndex()) - 1);
    QItemSelection selection;
    for (int r : std::as_const(rows))
        selection.select(model()->index(r, 0, rootIndex()),
                         model()->index(r, lastColumn, rootIndex()));
    // One change of the selection, from the old set to the new.
    selectionModel()->select(selection,
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void QVTableViewWithEmptyHolder::mousePressEvent(QMouseEvent *event)
{
    if (!m_isCustomMouseDown) {
        QTableView::mousePressEvent(event);
        return;
    }
    // Other buttons are swallowed here too, so QTableView does not apply its own selection rules
    // in this mode.
    event->accept();
    if (event->button() == Qt::LeftButton)
        toggleRowAt(event->position().toPoint());
}

void QVTableViewWithEmptyHolder::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (!m_isCustomMouseDown) {
        QTableView::mouseDoubleClickEvent(event);
        return;
    }
    event->accept();
    // The second press of a quick pair arrives as a double click. Toggling here as well makes two
    // fast clicks count as two, which returns the row to its first state.
    if (event->button() == Qt::LeftButton)
        toggleRowAt(event->position().toPoint());
}

void QVTableViewWithEmptyHolder::mouseMoveEvent(QMouseEvent *event)
{
    if (m_isCustomMouseDown && event->buttons() != Qt::NoButton) {
        event->accept(); // no drag selection
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void QVTableViewWithEmptyHolder::mouseReleaseEvent(QMouseEvent *event)
{
    // QTableView saw no press in this mode, so it gets no release either.
    if (m_isCustomMouseDown) {
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
}
