#pragma once
// QVTableSeparatorScrollView: a scroll area that lays a QVSeparatorSubview over its whole area,
// above the viewport and the scroll bars, so the list inside gets a top and a bottom
// separator. The separator follows the area's size, is repainted on every scroll, and lets the
// mouse through. The area starts without a frame (a form may give it one).
//
// setSeparatorColor() stores the colour, hands it to the separator subview and repaints it; an
// invalid colour gives the subview back its default by appearance.
//
// Ownership: the scroll area owns its separator subview (setSeparatorView() replaces and deletes
// the old one). Threading: main thread only.

#include "QVInterface3Export.h"
#include "QVSeparatorSubview.h"

#include <QColor>
#include <QPointer>
#include <QScrollArea>

class QVINTERFACE3_EXPORT QVTableSeparatorScrollView : public QScrollArea {
    Q_OBJECT
    Q_PROPERTY(QColor separatorColor READ separatorColor WRITE setSeparatorColor)

public:
    explicit QVTableSeparatorScrollView(QWidget *parent = nullptr);
    ~QVTableSeparatorScrollView() override;

    // The colour set; invalid (none) by default.
    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const QColor &color);

    QVSeparatorSubview *separatorView() const { return m_separatorView; }
    void setSeparatorView(QVSeparatorSubview *view);

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeSeparator();

    QColor m_separatorColor;
    QPointer<QVSeparatorSubview> m_separatorView;
};
