#pragma once
// QVSidebarView: the background of a sidebar, a near-black veil at 40 % over the window's own
// background. Never vibrant itself. Made by forms; main thread.

#include <QWidget>

class QVSidebarView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool allowsVibrancy READ allowsVibrancy)

public:
    explicit QVSidebarView(QWidget *parent = nullptr);
    ~QVSidebarView() override;

    bool allowsVibrancy() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
