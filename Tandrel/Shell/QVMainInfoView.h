#pragma once
// QVMainInfoView: a plain container that draws nothing of its own and always lets its window's
// vibrant look through, for the areas of the main view that hold text over the window's
// background. Made by forms; main thread.

#include <QWidget>

class QVMainInfoView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool allowsVibrancy READ allowsVibrancy)

public:
    explicit QVMainInfoView(QWidget *parent = nullptr);
    ~QVMainInfoView() override;

    bool allowsVibrancy() const;
};
