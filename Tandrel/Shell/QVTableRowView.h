#pragma once
// QVTableRowView is the row that holds one cell of a target list. Selecting it changes nothing on
// screen: the list shows which target is chosen through the cell's own on/off button, not by a
// highlight behind the row.
//
// The row lays its one cell out over its whole area. Main thread only.

#include <QPointer>
#include <QWidget>

class QVTableRowView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool selected READ isSelected WRITE setSelected)

public:
    explicit QVTableRowView(QWidget *parent = nullptr);
    ~QVTableRowView() override;

    // The row takes `cell` as its child; a cell it held before leaves it without a parent and
    // belongs to the caller again (null just empties the row).
    void setCell(QWidget *cell);
    QWidget *cell() const { return m_cell; }

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

protected:
    void paintEvent(QPaintEvent *event) override;
    // Draws the selection: with nothing, so that a selected row looks like any other.
    virtual void drawSelectionInRect(QPainter &painter, const QRect &rect);

private:
    QPointer<QWidget> m_cell;
    bool m_selected = false;
};
