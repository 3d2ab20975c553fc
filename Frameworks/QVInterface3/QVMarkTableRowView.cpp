/*
 * Paints a list's rows one cell at a time: the styled delegate draws the cell without its selected
 * look, then a selected cell adds its slice of the row-wide mark that drawSelectionInRect()
 * supplies. rowRect() places the mark, so the cells of one row agree on its position.
 */
#include "QVMarkTableRowView.h"

#include "Appearance.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableView>

QVMarkTableRowView::QVMarkTableRowView(QObject *parent) : QStyledItemDelegate(parent) {}

QVMarkTableRowView::~QVMarkTableRowView() = default;

void QVMarkTableRowView::install(QAbstractItemView *view)
{
    if (!view)
        return;
    // setItemDelegate() takes no ownership, so a delegate without a parent is tied to the view's
    // lifetime here.
    if (!parent())
        setParent(view);
    view->setItemDelegate(this);
    QPalette palette = view->palette();
    for (const QPalette::ColorGroup group :
         {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Highlight, Qt::transparent);
    view->setPalette(palette);
}

QRect QVMarkTableRowView::rowRect(const QStyleOptionViewItem &option)
{
    const auto *table = qobject_cast<const QTableView *>(option.widget);
    if (!table)
        return option.rect;
    const QHeaderView *header = table->horizontalHeader();
    // A 300-point header in a 500-point viewport gives 500; an 800-point header scrolled by 40
    // gives a row from -40 to 760.
    const int width = std::max(header->length(), table->viewport()->width());
    return QRect(-header->offset(), option.rect.top(), width, option.rect.height());
}

void QVMarkTableRowView::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    // The cells keep their unselected look: the mark stands in for the highlight.
    QStyleOptionViewItem plain = option;
    plain.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    QStyledItemDelegate::paint(painter, plain, index);
    if (!(option.state & QStyle::State_Selected))
        return;

    const QRect row = rowRect(option);
    painter->save();
    // Set before translate(), while the painter still uses viewport coordinates; without the clip
    // each selected cell would paint the mark over its neighbours too.
    painter->setClipRect(option.rect, Qt::IntersectClip);
    painter->translate(row.topLeft());
    painter->setRenderHint(QPainter::Antialiasing);
    drawSelectionInRect(*painter, QSizeF(row.size()), platform::isVibrantDark(option.widget));
    painter->restore();
}
