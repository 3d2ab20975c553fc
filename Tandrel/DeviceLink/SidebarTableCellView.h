#pragma once
// SidebarTableCellView: a device's cell in the pairing window's sidebar: its picture
// (imageView), its kind (textField) and its name (nameLabel), all plain text, as the device
// described itself. The picture stands 30 x 30 points at the cell's left, in the middle of
// the row (2.5 points from its top, which whole pixels make 2).
//
// Made by the window controller for each device row; main thread.

#include <QWidget>

class QLabel;

class SidebarTableCellView : public QWidget {
    Q_OBJECT

public:
    explicit SidebarTableCellView(QWidget *parent = nullptr);
    ~SidebarTableCellView() override;

    QLabel *imageView() const { return m_imageView; }
    QLabel *textField() const { return m_textField; }
    QLabel *nameLabel() const { return m_nameLabel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layOut();

    QLabel *m_imageView;
    QLabel *m_textField;
    QLabel *m_nameLabel;
};
