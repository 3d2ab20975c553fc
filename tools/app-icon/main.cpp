// Draws the application's own icon at each size given, as the freedesktop icon theme lays it out:
// OUTPUT/<n>x<n>/apps/tandrel.png. Run by the build (Tandrel/Resources/AppIcon).
//
// The picture says what the application does: one picture made into a set of sizes. A blue
// rounded square (the shape of an application icon) holds a row of white icons of falling
// sizes standing on one line. Each size is drawn for itself rather than scaled from the largest,
// so the small ones stay sharp; the smallest sizes leave the third icon out.
//
// Usage: app-icon OUTPUT-FOLDER SIZE...
#include <QDir>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

QPainterPath roundedSquare(const QRectF &rect, qreal radiusFraction)
{
    QPainterPath path;
    const qreal radius = rect.width() * radiusFraction;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QImage draw(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);

    // The plate, with the margin the icon themes leave around an application's icon.
    const qreal margin = size <= 24 ? 1.0 : size * 0.06;
    const QRectF plate(margin, margin, size - 2 * margin, size - 2 * margin);
    QLinearGradient blue(plate.topLeft(), plate.bottomRight());
    blue.setColorAt(0.0, QColor(96, 178, 252));
    blue.setColorAt(1.0, QColor(28, 86, 186));
    p.fillPath(roundedSquare(plate, 0.22), blue);
    if (size >= 48) {
        // A light edge on top, a darker one below: the plate reads on light and dark panels.
        p.setPen(QPen(QColor(255, 255, 255, 70), size / 128.0));
        p.drawPath(roundedSquare(plate.adjusted(0.5, 0.5, -0.5, -0.5), 0.22));
    }

    // The row of icons: each the next size down, on one base line.
    const qreal w = plate.width();
    const bool small = size <= 24;
    const qreal fractions[] = {small ? 0.42 : 0.36, small ? 0.26 : 0.23, 0.14};
    const int count = small ? 2 : 3;
    const qreal gap = w * (small ? 0.07 : 0.045);
    const qreal base = plate.top() + w * (small ? 0.71 : 0.65);
    qreal x = plate.left() + w * (small ? 0.12 : 0.09);
    for (int i = 0; i < count; ++i) {
        const qreal side = w * fractions[i];
        QRectF icon(x, base - side, side, side);
        if (small)
            icon = QRectF(std::round(icon.left()), std::round(icon.top()), std::round(side), std::round(side));
        if (size >= 48) {
            // A soft shadow under each icon.
            p.fillPath(roundedSquare(icon.translated(0, size / 96.0), 0.24), QColor(10, 30, 80, 70));
        }
        p.fillPath(roundedSquare(icon, 0.24), QColor(255, 255, 255, 245 - i * 25));
        // Inside each icon a dot of the plate's blue: the one picture, in every size.
        const qreal dot = side * 0.42;
        const QRectF inner(icon.center().x() - dot / 2, icon.center().y() - dot / 2, dot, dot);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(44, 117, 209));
        p.drawEllipse(inner);
        x += side + gap;
    }
    // The line they stand on.
    if (!small) {
        p.setPen(QPen(QColor(255, 255, 255, 150), qMax(1.0, size / 64.0), Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(plate.left() + w * 0.08, base + w * 0.06), QPointF(plate.right() - w * 0.08, base + w * 0.06));
    }
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: app-icon OUTPUT-FOLDER SIZE...\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    bool ok = true;
    for (int i = 2; i < argc; ++i) {
        const int size = std::atoi(argv[i]);
        if (size < 8 || size > 1024) {
            std::fprintf(stderr, "app-icon: no such size %s\n", argv[i]);
            return 2;
        }
        const QString dir = folder.filePath(QStringLiteral("%1x%1/apps").arg(size));
        const QString file = dir + QStringLiteral("/tandrel.png");
        if (!QDir().mkpath(dir) || !draw(size).save(file, "PNG")) {
            std::fprintf(stderr, "app-icon: cannot write %s\n", qPrintable(file));
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
