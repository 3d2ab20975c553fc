#pragma once
// QVCircleMarkTableRowView: rows whose selection shows as a filled orange circle (18 points
// across, vertically centred) at the left or the right end of the row instead of a highlight
// (see QVMarkTableRowView for how rows are drawn). On the left (isLeftMark) the circle starts
// 14 points from the left edge; on the right (the default) it ends 10.5 points inside the
// right edge. The same orange in every appearance.
//
// Threading: main thread only.

#include "QVMarkTableRowView.h"

#include <QColor>

class QVINTERFACE3_EXPORT QVCircleMarkTableRowView : public QVMarkTableRowView {
    Q_OBJECT
    Q_PROPERTY(bool isLeftMark READ isLeftMark WRITE setIsLeftMark)

public:
    explicit QVCircleMarkTableRowView(QObject *parent = nullptr);
    ~QVCircleMarkTableRowView() override;

    bool isLeftMark() const { return m_isLeftMark; }
    void setIsLeftMark(bool left) { m_isLeftMark = left; }

    // The circle's bounding square in a row of `rowSize` (the row's coordinates, y down).
    static QRectF circleRect(const QSizeF &rowSize, bool leftMark);
    static QColor markColor() { return QColor(255, 129, 0); }

protected:
    void drawSelectionInRect(QPainter &painter, const QSizeF &rowSize,
                             bool vibrantDark) const override;

private:
    bool m_isLeftMark = false;
};
