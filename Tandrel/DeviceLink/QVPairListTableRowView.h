#pragma once
// QVPairListTableRowView: a row of the pairing window's sidebar, holding one cell: a group's
// name (isTitle) or a device. A selected row looks like any other (its selection is drawn with
// nothing); the selection shows only through the "On" picture of its cell.
//
// The cell fills the row, moved right by cellOffset (the sidebar slides cells in and out by
// animating it). Made by the window controller for each row; main thread.

#include <QPointer>
#include <QWidget>

class QVPairListTableRowView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool isTitle READ isTitle WRITE setIsTitle)
    Q_PROPERTY(int cellOffset READ cellOffset WRITE setCellOffset)

public:
    enum class SelectionHighlightStyle { None, Regular };

    explicit QVPairListTableRowView(QWidget *parent = nullptr);
    ~QVPairListTableRowView() override;

    bool isTitle() const { return m_isTitle; }
    void setIsTitle(bool isTitle) { m_isTitle = isTitle; }

    // The row takes `cell` as its child (a cell it held before is deleted).
    void setCell(QWidget *cell);
    QWidget *cell() const { return m_cell; }

    int cellOffset() const { return m_cellOffset; }
    void setCellOffset(int offset);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    // A title row keeps the style it was given; every other row is drawn in the regular one.
    SelectionHighlightStyle selectionHighlightStyle() const;
    void setSelectionHighlightStyle(SelectionHighlightStyle style) { m_style = style; }
    bool isEmphasized() const { return m_emphasized; }
    void setEmphasized(bool emphasized) { m_emphasized = emphasized; }

    QSize sizeHint() const override { return QSize(200, 35); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // Fills the selection with the clear colour, which leaves what is there as it is.
    virtual void drawSelectionInRect(QPainter &painter, const QRect &rect);

private:
    void layOut();

    QPointer<QWidget> m_cell;
    bool m_isTitle = false;
    bool m_selected = false;
    bool m_emphasized = true;
    int m_cellOffset = 0;
    SelectionHighlightStyle m_style = SelectionHighlightStyle::Regular;
};
