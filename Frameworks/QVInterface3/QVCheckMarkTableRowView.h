#pragma once
// QVCheckMarkTableRowView: rows whose selection shows as a check mark at the left or the right
// end of the row instead of a highlight (see QVMarkTableRowView for how rows are drawn).
//
// The mark is a polyline of three points, 1.3 points wide with square caps, grey 190 in a
// vibrant dark window and grey 34 elsewhere, vertically centred on an 18-point square. On the
// left (isLeftMark) it sits 9.4 to 18 points from the left edge; on the right (the default) it
// ends 5 points inside the right edge, moved further left by shiftValue points.
//
// Threading: main thread only.

#include "QVMarkTableRowView.h"

#include <QColor>
#include <QPolygonF>

class QVINTERFACE3_EXPORT QVCheckMarkTableRowView : public QVMarkTableRowView {
    Q_OBJECT
    Q_PROPERTY(bool isLeftMark READ isLeftMark WRITE setIsLeftMark)
    Q_PROPERTY(float shiftValue READ shiftValue WRITE setShiftValue)

public:
    explicit QVCheckMarkTableRowView(QObject *parent = nullptr);
    ~QVCheckMarkTableRowView() override;

    bool isLeftMark() const { return m_isLeftMark; }
    void setIsLeftMark(bool left) { m_isLeftMark = left; }
    float shiftValue() const { return m_shiftValue; }
    void setShiftValue(float shift) { m_shiftValue = shift; }

    // The mark's three points in a row of `rowSize` (the row's coordinates, y down).
    static QPolygonF checkMarkPoints(const QSizeF &rowSize, bool leftMark, float shiftValue);
    static QColor markColor(bool vibrantDark);

protected:
    void drawSelectionInRect(QPainter &painter, const QSizeF &rowSize,
                             bool vibrantDark) const override;

private:
    bool m_isLeftMark = false;
    float m_shiftValue = 0;
};
