#pragma once
// QVPopUpBorderView: a pop-up's border, the main-bundle image "popUpBorderSet" stretched over
// the whole view; nothing while that image is missing. Vibrant as its window is. Made by forms;
// main thread.

#include <QWidget>

class QVPopUpBorderView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool allowsVibrancy READ allowsVibrancy)

public:
    explicit QVPopUpBorderView(QWidget *parent = nullptr);
    ~QVPopUpBorderView() override;

    bool allowsVibrancy() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
