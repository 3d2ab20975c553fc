#include "Fonts.h"

#include <QApplication>

namespace platform {

QFont fontNamed(const QString &name, qreal pixelSize)
{
    Q_UNUSED(name);
    QFont font = QApplication::font();
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    return font;
}

} // namespace platform
