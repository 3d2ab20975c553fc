// Draws the pairing window's pictures as PNG files at 1x and 2x ("Name.png", "Name@2x.png")
// into the folder given as the only argument. Run by the build. The window is dark, so the
// drawings are light greys on transparency, with the blue the controls use for "on".
//
//   pairiPhoneOn, pairiPhoneOff   a phone in a sidebar row, selected or not (30 pt)
//   pairiPadOn, pairiPadOff       a tablet in a sidebar row, selected or not (30 pt)
//   iPhoneType, iPadType          the paired device's kind in its details (96 pt)
//   touchWelcome                  the empty sidebar: a phone and the computer it pairs with (128 pt)
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>
#include <functional>

namespace {

using Drawing = std::function<void(QPainter &)>;

const QColor kAccent(84, 167, 249);
const QColor kLine(200, 200, 200);

bool write(const QDir &folder, const QString &name, qreal side, const Drawing &draw)
{
    for (int scale : {1, 2}) {
        QImage image(int(side) * scale, int(side) * scale, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(scale, scale);
            draw(painter);
        }
        const QString file = folder.filePath(name + (scale == 2 ? QStringLiteral("@2x.png") : QStringLiteral(".png")));
        if (!image.save(file, "PNG")) {
            std::fprintf(stderr, "touch-images: cannot write %s\n", qPrintable(file));
            return false;
        }
    }
    return true;
}

// A device outline in `box`: its body, its screen and its button, filled when `on`.
void drawDevice(QPainter &p, const QRectF &box, bool tablet, bool on, qreal line)
{
    const qreal radius = box.width() * (tablet ? 0.09 : 0.16);
    p.setPen(QPen(on ? kAccent : kLine, line));
    p.setBrush(on ? QColor(kAccent.red(), kAccent.green(), kAccent.blue(), 60) : Qt::NoBrush);
    p.drawRoundedRect(box, radius, radius);
    const qreal margin = box.width() * (tablet ? 0.08 : 0.1);
    const QRectF screen(box.left() + margin, box.top() + box.height() * 0.1, box.width() - 2 * margin,
                        box.height() * 0.76);
    p.setPen(Qt::NoPen);
    p.setBrush(on ? kAccent : QColor(kLine.red(), kLine.green(), kLine.blue(), 90));
    p.drawRoundedRect(screen, line, line);
    const qreal button = box.width() * (tablet ? 0.06 : 0.1);
    p.drawEllipse(QPointF(box.center().x(), box.bottom() - box.height() * 0.07), button / 2, button / 2);
}

QRectF phoneBox(qreal side)
{
    return QRectF(side * 0.3, side * 0.08, side * 0.4, side * 0.84);
}

QRectF tabletBox(qreal side)
{
    return QRectF(side * 0.16, side * 0.08, side * 0.68, side * 0.84);
}

void drawWelcome(QPainter &p)
{
    // The computer on the left, the phone on the right, and the waves between them.
    p.setPen(QPen(kLine, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(8, 34, 70, 48), 4, 4);
    p.drawLine(QPointF(43, 82), QPointF(43, 94));
    p.drawLine(QPointF(28, 96), QPointF(58, 96));
    drawDevice(p, QRectF(92, 30, 28, 58), false, false, 3);
    QPen wave(kAccent, 3, Qt::SolidLine, Qt::RoundCap);
    p.setPen(wave);
    for (int i = 0; i < 3; ++i) {
        const qreal r = 5 + 5 * i;
        p.drawArc(QRectF(82 - r, 58 - r, 2 * r, 2 * r), 150 * 16, 60 * 16);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: touch-images OUTPUT_FOLDER\n");
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "touch-images: cannot make %s\n", argv[1]);
        return 1;
    }
    bool ok = true;
    for (bool on : {true, false}) {
        const QString state = on ? QStringLiteral("On") : QStringLiteral("Off");
        ok = ok && write(folder, QStringLiteral("pairiPhone") + state, 30,
                         [on](QPainter &p) { drawDevice(p, phoneBox(30), false, on, 1.5); });
        ok = ok && write(folder, QStringLiteral("pairiPad") + state, 30,
                         [on](QPainter &p) { drawDevice(p, tabletBox(30), true, on, 1.5); });
    }
    ok = ok && write(folder, QStringLiteral("iPhoneType"), 96,
                     [](QPainter &p) { drawDevice(p, phoneBox(96), false, false, 3); });
    ok = ok && write(folder, QStringLiteral("iPadType"), 96,
                     [](QPainter &p) { drawDevice(p, tabletBox(96), true, false, 3); });
    ok = ok && write(folder, QStringLiteral("touchWelcome"), 128, drawWelcome);
    return ok ? 0 : 1;
}
