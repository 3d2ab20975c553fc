#pragma once
// QVSeparatorSubview: two hairlines, one point high, along the top and the bottom edge of the
// view, in separatorColor. With no colour set the default is worked out at every read from the
// window's appearance: grey 81 in a vibrant dark window, grey 170 elsewhere. The view lies over
// a list (QVTableSeparatorScrollView puts it there) and lets the mouse through to it.
//
// Threading: main thread only.

#include "QVInterface3Export.h"

#include <QColor>
#include <QWidget>

class QVINTERFACE3_EXPORT QVSeparatorSubview : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor separatorColor READ separatorColor WRITE setSeparatorColor)

public:
    explicit QVSeparatorSubview(QWidget *parent = nullptr);
    ~QVSeparatorSubview() override;

    // The colour set, or the appearance's default.
    QColor separatorColor() const;
    // Stores the colour (an invalid one brings the default back); does not repaint.
    void setSeparatorColor(const QColor &color) { m_separatorColor = color; }

    static QColor defaultSeparatorColor(bool vibrantDark);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_separatorColor;
};
