// Draws the project's own window-button images (close, minimise, zoom; default, hover and
// pressed; for dark and for light windows; the not-key and disabled looks) as PNG files at 1x
// and 2x ("Name.png", "Name@2x.png") into the folder given as the only argument. Run by the
// build; the images are 12 x 12 logical pixels.
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

namespace {

enum class Glyph { None, Close, Minimise, Zoom };

struct Look {
    QColor fill;
    QColor rim;
    Glyph glyph = Glyph::None;
};

constexpr qreal kSize = 12.0;

QImage draw(const Look &look, int scale)
{
    QImage image(int(kSize) * scale, int(kSize) * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(scale, scale);

    const QRectF disc(0.5, 0.5, kSize - 1.0, kSize - 1.0);
    painter.setPen(QPen(look.rim, 0.5));
    painter.setBrush(look.fill);
    painter.drawEllipse(disc);

    QPen glyphPen(QColor(0, 0, 0, 150), 1.1, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(glyphPen);
    painter.setBrush(Qt::NoBrush);
    const QPointF c = disc.center();
    const qreal r = 2.6;
    switch (look.glyph) {
    case Glyph::None:
        break;
    case Glyph::Close:
        painter.drawLine(c + QPointF(-r, -r), c + QPointF(r, r));
        painter.drawLine(c + QPointF(-r, r), c + QPointF(r, -r));
        break;
    case Glyph::Minimise:
        painter.drawLine(c + QPointF(-r - 0.6, 0), c + QPointF(r + 0.6, 0));
        break;
    case Glyph::Zoom: {
        // Two corner wedges pointing apart, the usual "grow" mark.
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 150));
        const qreal w = 3.6;
        QPainterPath wedges;
        wedges.moveTo(c + QPointF(-r, -r));
        wedges.lineTo(c + QPointF(-r + w, -r));
        wedges.lineTo(c + QPointF(-r, -r + w));
        wedges.closeSubpath();
        wedges.moveTo(c + QPointF(r, r));
        wedges.lineTo(c + QPointF(r - w, r));
        wedges.lineTo(c + QPointF(r, r - w));
        wedges.closeSubpath();
        painter.drawPath(wedges);
        break;
    }
    }
    return image;
}

bool write(const QDir &folder, const QString &name, const Look &look)
{
    for (int scale : {1, 2}) {
        const QString file = folder.filePath(name + (scale == 2 ? QStringLiteral("@2x.png")
                                                                : QStringLiteral(".png")));
        if (!draw(look, scale).save(file, "PNG")) {
            std::fprintf(stderr, "window-button-images: cannot write %s\n", qPrintable(file));
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: window-button-images OUTPUT-FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.path()))
        return 1;

    struct Button {
        const char *name;
        QColor colour;
        Glyph glyph;
    };
    const Button buttons[] = {
        {"Close", QColor(0xff, 0x5f, 0x57), Glyph::Close},
        {"Min", QColor(0xfe, 0xbc, 0x2e), Glyph::Minimise},
        {"Zoom", QColor(0x28, 0xc8, 0x40), Glyph::Zoom},
    };
    // On dark windows the rim is lighter than the disc, on light windows darker.
    const struct {
        const char *suffix;
        int rimFactor;
    } looks[] = {{"ForDark", 80}, {"ForLight", 130}};

    bool ok = true;
    for (const auto &look : looks) {
        const QString suffix = QStringLiteral("Single") + QLatin1String(look.suffix);
        auto rim = [&](const QColor &c) {
            return look.rimFactor < 100 ? c.lighter(100 + (100 - look.rimFactor))
                                        : c.darker(look.rimFactor);
        };
        for (const Button &b : buttons) {
            const QString base = QLatin1String(b.name);
            ok &= write(folder, base + QStringLiteral("Default") + suffix,
                        {b.colour, rim(b.colour), Glyph::None});
            ok &= write(folder, base + QStringLiteral("Hover") + suffix,
                        {b.colour, rim(b.colour), b.glyph});
            ok &= write(folder, base + QStringLiteral("Pressed") + suffix,
                        {b.colour.darker(125), rim(b.colour.darker(125)), b.glyph});
        }
        // The look of a button in a window that is not key, and of a disabled one.
        const QColor grey = look.rimFactor < 100 ? QColor(0x5a, 0x5a, 0x5c) : QColor(0xd4, 0xd4, 0xd6);
        ok &= write(folder, QStringLiteral("InactiveDefault") + suffix, {grey, rim(grey), Glyph::None});
        QColor faint = grey;
        faint.setAlpha(110);
        ok &= write(folder, QStringLiteral("DisabledDefault") + suffix, {faint, Qt::transparent, Glyph::None});
    }
    return ok ? 0 : 1;
}
