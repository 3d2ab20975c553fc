#pragma once
// QVRegularLineView: a one-point line in lineColor along the bottom edge (drawMode 0) or the top
// edge (any other drawMode). Without a colour it draws nothing. The setters only store: a
// caller that changes them at run time calls update() itself. Main thread only.

#include "QVInterface3Export.h"

#include <QColor>
#include <QRectF>
#include <QWidget>

class QVINTERFACE3_EXPORT QVRegularLineView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor)
    Q_PROPERTY(unsigned drawMode READ drawMode WRITE setDrawMode)

public:
    explicit QVRegularLineView(QWidget *parent = nullptr);
    ~QVRegularLineView() override;

    QColor lineColor() const { return m_lineColor; }
    void setLineColor(const QColor &color) { m_lineColor = color; }
    unsigned drawMode() const { return m_drawMode; }
    void setDrawMode(unsigned mode) { m_drawMode = mode; }

    // The line's rectangle in a view of `size` (widget coordinates).
    static QRectF lineRect(unsigned drawMode, const QSizeF &size);

    QSize sizeHint() const override { return QSize(100, 1); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_lineColor;
    unsigned m_drawMode = 0;
};
