#pragma once
// QVArtBoard: the guide drawn behind the macOS panel's largest well: the icon grid of a
// 512-point canvas (outer frame, the two inner squares, the centre marks), in grey. It keeps no
// state; the geometry is fixed in the board's own y-up coordinates whatever its size.

#include <QWidget>

class QVArtBoard : public QWidget {
    Q_OBJECT

public:
    explicit QVArtBoard(QWidget *parent = nullptr);

    // Strokes the guide with `painter` set to the board's y-up coordinates.
    static void drawArtboard(QPainter &painter);

protected:
    void paintEvent(QPaintEvent *event) override;
};
