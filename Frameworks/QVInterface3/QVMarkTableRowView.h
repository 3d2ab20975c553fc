#pragma once
// QVMarkTableRowView: what the two mark row views share. They draw a list's rows as its item
// delegate, installed with install(view): each cell as Qt's styled delegate does, but always
// with the unselected, unfocused look, so its cells keep their usual colours; the view's own
// row highlight is turned off, and a selected row gets its mark instead, drawn by the subclass
// in the row's own coordinates (origin at the row's top left, y down) over the whole row, each
// cell drawing the part of the mark that falls inside it. Unselected rows draw no mark.
//
// The row spans the table's columns (at least the viewport's width, scrolled with it) in a
// QTableView, and the item in other views.
//
// Threading: main thread only (painting).

#include "QVInterface3Export.h"

#include <QRectF>
#include <QStyledItemDelegate>

class QAbstractItemView;

class QVINTERFACE3_EXPORT QVMarkTableRowView : public QStyledItemDelegate {
    Q_OBJECT

public:
    ~QVMarkTableRowView() override;

    // Becomes `view`'s item delegate (parented to the view unless it has a parent) and clears
    // the highlight colour of the view's palette, with which the view fills selected rows
    // before their cells are drawn.
    void install(QAbstractItemView *view);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // The rectangle of the row that holds the item of `option`, in the view's viewport.
    static QRect rowRect(const QStyleOptionViewItem &option);

protected:
    explicit QVMarkTableRowView(QObject *parent);

    // Draws the mark of a selected row of `rowSize`; `vibrantDark` tells the window's appearance.
    virtual void drawSelectionInRect(QPainter &painter, const QSizeF &rowSize,
                                     bool vibrantDark) const = 0;
};
