#pragma once
// QVDarkTexturedView: a dark grey veil at 40 % over the window's background; the pairing window
// uses it as its background. Never vibrant itself. Made by forms; main thread.

#include <QWidget>

class QVDarkTexturedView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool allowsVibrancy READ allowsVibrancy)

public:
    explicit QVDarkTexturedView(QWidget *parent = nullptr);
    ~QVDarkTexturedView() override;

    bool allowsVibrancy() const;

protected:
    void paintEvent(QPaintEvent *event) override;
};
