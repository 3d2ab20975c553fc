/*
 * A zero-margin, zero-spacing box layout stretches the one cell over the whole row, and setCell()
 * swaps what is in it. Selection is a flag that asks for a repaint when it changes.
 */
#include "QVTableRowView.h"

#include <QPainter>
#include <QVBoxLayout>

QVTableRowView::QVTableRowView(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

QVTableRowView::~QVTableRowView() = default;

void QVTableRowView::setCell(QWidget *cell)
{
    if (m_cell == cell)
        return;
    if (m_cell) {
        layout()->removeWidget(m_cell);
        // Nothing here deletes the old cell; without a parent it stays alive until the caller
        // disposes of it.
        m_cell->setParent(nullptr);
    }
    m_cell = cell;
    if (cell)
        layout()->addWidget(cell);
}

void QVTableRowView::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void QVTableRowView::paintEvent(QPaintEvent *)
{
    if (!m_selected)
        return;
    QPainter painter(this);
    drawSelectionInRect(painter, rect());
}

void QVTableRowView::drawSelectionInRect(QPainter &painter, const QRect &rect)
{
    // The clear colour laid over what is already there leaves it as it is.
    painter.fillRect(rect, Qt::transparent);
}
