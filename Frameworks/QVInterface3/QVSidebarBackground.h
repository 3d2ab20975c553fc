#pragma once
// QVSidebarBackground: a view that fills itself with a translucent colour by its window's
// appearance, read at each paint: grey 1 at 40 % in a vibrant dark window, white at 30 %
// elsewhere. What is behind the view shows through. Main thread only.

#include "QVInterface3Export.h"

#include <QColor>
#include <QWidget>

class QVINTERFACE3_EXPORT QVSidebarBackground : public QWidget {
    Q_OBJECT

public:
    explicit QVSidebarBackground(QWidget *parent = nullptr);
    ~QVSidebarBackground() override;

    // The fill for a window of the vibrant dark appearance or another.
    static QColor fillColor(bool vibrantDark);

protected:
    void paintEvent(QPaintEvent *event) override;
};
