#pragma once
// QVNegativeToolbar: a toolbar strip whose grey darkens towards its bottom edge. Vibrant as its
// window is. Made by forms; main thread.

#include <QWidget>

class QVNegativeToolbar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool allowsVibrancy READ allowsVibrancy)

public:
    explicit QVNegativeToolbar(QWidget *parent = nullptr);
    ~QVNegativeToolbar() override;

    bool allowsVibrancy() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
