#include "QVPairListTableRowView.h"

#include <QPainter>

QVPairListTableRowView::QVPairListTableRowView(QWidget *parent) : QWidget(parent) {}

QVPairListTableRowView::~QVPairListTableRowView() = default;

void QVPairListTableRowView::setCell(QWidget *cell)
{
    if (m_cell == cell)
        return;
    delete m_cell;
    m_cell = cell;
    if (cell) {
        cell->setParent(this);
        layOut();
        cell->show();
    }
}

void QVPairListTableRowView::setCellOffset(int offset)
{
    m_cellOffset = offset;
    layOut();
}

void QVPairListTableRowView::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QVPairListTableRowView::SelectionHighlightStyle QVPairListTableRowView::selectionHighlightStyle() const
{
    return m_isTitle ? m_style : SelectionHighlightStyle::Regular;
}

void QVPairListTableRowView::resizeEvent(QResizeEvent *)
{
    layOut();
}

void QVPairListTableRowView::layOut()
{
    if (m_cell)
        m_cell->setGeometry(m_cellOffset, 0, width(), height());
}

void QVPairListTableRowView::paintEvent(QPaintEvent *)
{
    if (!m_selected)
        return;
    QPainter painter(this);
    drawSelectionInRect(painter, rect());
}

void QVPairListTableRowView::drawSelectionInRect(QPainter &painter, const QRect &rect)
{
    painter.fillRect(rect, Qt::transparent);
}
