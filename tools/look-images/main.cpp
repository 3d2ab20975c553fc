// Draws the document window's own pictures as PNG files at 1x and 2x ("Name.png",
// "Name@2x.png") into the folder given as the only argument. Run by the build. The document
// window is dark, so the drawings are light greys on transparency, with the blue the controls
// use for "on".
//
//   MainDZ            the empty drop zone: a dashed rounded square with a down arrow (256 pt)
//   PreparingDZ       the well that stands in for an image being prepared (128 pt)
//   popUpBorderSet    a pop-up's border, stretched by its view over any size (32 pt)
//   Sidebar<T><S>     a target's round toggle (24 pt); T is OSX, iOS, Watch or Web, S is On, Off,
//                     OnPressed, OffPressed, OnHover or OffHover
//   TargetPicture<T>  a target's device: desktop screen, phone, watch, globe (64 pt)
//   RadioButton<S>    an option of a choice of two (18 pt): the toggle drawing, S as for Sidebar
//   SupportedFiles<S> the button that lists the supported files: an "i" in a ring (16 pt)
//   TargetClose<S>    a tab row's close button: a cross in a ring (14 pt); S is Off, OffHover,
//                     OffPressed or OffDisabled, the push-button family of the image buttons
//   FeedbackComplete  the feedback window's page after a sent feedback: a tick in a green disc
//   FeedbackError     its page after a failed one: an exclamation mark in an orange disc (64 pt)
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

bool write(const QDir &folder, const QString &name, QSizeF size, const Drawing &draw)
{
    for (int scale : {1, 2}) {
        QImage image(int(size.width()) * scale, int(size.height()) * scale,
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(scale, scale);
            draw(painter);
        }
        const QString file = folder.filePath(name + (scale == 2 ? QStringLiteral("@2x.png")
                                                                : QStringLiteral(".png")));
        if (!image.save(file, "PNG")) {
            std::fprintf(stderr, "look-images: cannot write %s\n", qPrintable(file));
            return false;
        }
    }
    return true;
}

void drawDropZone(QPainter &p)
{
    QPen dashes(QColor(170, 170, 170, 200), 4.0, Qt::CustomDashLine, Qt::RoundCap);
    dashes.setDashPattern({4.0, 3.0});
    p.setPen(dashes);
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(8, 8, 240, 240), 28, 28);

    // The arrow: a shaft into an open head, pointing down into a tray; one path, so the strokes
    // do not add up where they meet.
    QPen arrow(QColor(190, 190, 190, 220), 10.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(arrow);
    QPainterPath path;
    path.moveTo(128, 64);
    path.lineTo(128, 152);
    path.moveTo(92, 118);
    path.lineTo(128, 154);
    path.lineTo(164, 118);
    path.moveTo(76, 164);
    path.lineTo(76, 190);
    path.lineTo(180, 190);
    path.lineTo(180, 164);
    p.drawPath(path);
}

void drawPreparing(QPainter &p)
{
    // A sunken well: darker inside, a faint rim, and a simple picture glyph.
    const QRectF well(4, 4, 120, 120);
    p.setPen(QPen(QColor(255, 255, 255, 40), 1.0));
    p.setBrush(QColor(0, 0, 0, 70));
    p.drawRoundedRect(well, 16, 16);
    p.setPen(QPen(QColor(0, 0, 0, 90), 2.0));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(well.adjusted(2, 2, -2, -2), 14, 14);

    p.setPen(Qt::NoPen);
    p.setBrush(QColor(160, 160, 160, 120));
    p.drawEllipse(QPointF(82, 46), 9, 9);
    QPainterPath hills;
    hills.moveTo(28, 96);
    hills.lineTo(54, 60);
    hills.lineTo(72, 82);
    hills.lineTo(84, 70);
    hills.lineTo(100, 96);
    hills.closeSubpath();
    p.drawPath(hills);
}

void drawPopUpBorder(QPainter &p)
{
    p.setPen(QPen(QColor(255, 255, 255, 45), 1.0));
    p.setBrush(QColor(20, 20, 20, 150));
    p.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 6, 6);
}

// The target toggle. `tone` lightens (> 100) or darkens (< 100) the colours for hover and press.
void drawToggle(QPainter &p, bool on, int tone)
{
    auto shade = [tone](const QColor &c) { return tone >= 100 ? c.lighter(tone) : c.darker(200 - tone); };
    const QPointF centre(12, 12);
    if (on) {
        p.setPen(Qt::NoPen);
        p.setBrush(shade(kAccent));
        p.drawEllipse(centre, 9, 9);
        p.setBrush(QColor(255, 255, 255, 230));
        p.drawEllipse(centre, 3.2, 3.2);
    } else {
        p.setPen(QPen(shade(QColor(150, 150, 150)), 2.0));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, 8, 8);
    }
}

QPen outline() { return QPen(kLine, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

void drawDesktop(QPainter &p)
{
    p.setPen(outline());
    p.setBrush(QColor(255, 255, 255, 25));
    p.drawRoundedRect(QRectF(6, 10, 52, 34), 3, 3);
    p.drawLine(QPointF(6, 38), QPointF(58, 38));
    QPainterPath stand;
    stand.moveTo(27, 44);
    stand.lineTo(25, 53);
    stand.moveTo(37, 44);
    stand.lineTo(39, 53);
    stand.moveTo(20, 54);
    stand.lineTo(44, 54);
    p.drawPath(stand);
}

void drawPhone(QPainter &p)
{
    p.setPen(outline());
    p.setBrush(QColor(255, 255, 255, 25));
    p.drawRoundedRect(QRectF(19, 5, 26, 54), 5, 5);
    p.drawLine(QPointF(28, 10), QPointF(36, 10));
    p.setPen(Qt::NoPen);
    p.setBrush(kLine);
    p.drawEllipse(QPointF(32, 53), 2, 2);
}

void drawWatch(QPainter &p)
{
    p.setPen(outline());
    p.setBrush(QColor(255, 255, 255, 25));
    // The straps first, so the case covers their ends.
    p.drawRect(QRectF(24, 4, 16, 14));
    p.drawRect(QRectF(24, 46, 16, 14));
    p.drawRoundedRect(QRectF(16, 16, 32, 32), 8, 8);
    p.drawLine(QPointF(48, 28), QPointF(51, 28));
    p.drawLine(QPointF(32, 32), QPointF(32, 24));
    p.drawLine(QPointF(32, 32), QPointF(38, 32));
}

void drawGlobe(QPainter &p)
{
    p.setPen(outline());
    p.setBrush(QColor(255, 255, 255, 25));
    const QRectF ball(8, 8, 48, 48);
    p.drawEllipse(ball);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(22, 8, 20, 48));
    p.drawLine(QPointF(32, 8), QPointF(32, 56));
    p.drawLine(QPointF(8, 32), QPointF(56, 32));
    QPainterPath latitudes;
    latitudes.moveTo(12, 20);
    latitudes.quadTo(32, 26, 52, 20);
    latitudes.moveTo(12, 44);
    latitudes.quadTo(32, 38, 52, 44);
    p.drawPath(latitudes);
}

// The light grey of a push button's state: hover lighter, pressed darker, disabled faint.
QColor buttonTone(const QString &state)
{
    if (state == QLatin1String("OffHover"))
        return QColor(240, 240, 240);
    if (state == QLatin1String("OffPressed"))
        return QColor(150, 150, 150);
    if (state == QLatin1String("OffDisabled"))
        return QColor(200, 200, 200, 90);
    return kLine;
}

void drawInfo(QPainter &p, const QColor &tone)
{
    p.setPen(QPen(tone, 1.25));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    p.setPen(QPen(tone, 1.6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8, 7), QPointF(8, 11.5));
    p.drawPoint(QPointF(8, 4.6));
}

void drawClose(QPainter &p, const QColor &tone)
{
    p.setPen(QPen(tone, 1.25));
    p.setBrush(QColor(0, 0, 0, 60));
    p.drawEllipse(QRectF(1, 1, 12, 12));
    p.setPen(QPen(tone, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(4.75, 4.75), QPointF(9.25, 9.25));
    p.drawLine(QPointF(9.25, 4.75), QPointF(4.75, 9.25));
}

// A feedback result: a tinted disc with a white mark, for the feedback window's light page.
void drawFeedbackResult(QPainter &p, bool success)
{
    p.setPen(Qt::NoPen);
    p.setBrush(success ? QColor(52, 168, 83) : QColor(242, 133, 0));
    p.drawEllipse(QRectF(4, 4, 56, 56));
    p.setPen(QPen(Qt::white, 6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (success) {
        QPainterPath tick;
        tick.moveTo(19, 33);
        tick.lineTo(28, 42);
        tick.lineTo(45, 23);
        p.drawPath(tick);
    } else {
        p.drawLine(QPointF(32, 17), QPointF(32, 36));
        p.drawPoint(QPointF(32, 46));
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: look-images OUTPUT-FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.path()))
        return 1;

    bool ok = true;
    ok &= write(folder, QStringLiteral("MainDZ"), {256, 256}, drawDropZone);
    ok &= write(folder, QStringLiteral("PreparingDZ"), {128, 128}, drawPreparing);
    ok &= write(folder, QStringLiteral("popUpBorderSet"), {32, 32}, drawPopUpBorder);

    const struct {
        const char *target;
        Drawing picture;
    } targets[] = {{"OSX", drawDesktop}, {"iOS", drawPhone}, {"Watch", drawWatch}, {"Web", drawGlobe}};
    const struct {
        const char *suffix;
        int tone;
    } states[] = {{"", 100}, {"Pressed", 75}, {"Hover", 125}};
    for (const auto &t : targets) {
        const QString target = QLatin1String(t.target);
        ok &= write(folder, QStringLiteral("TargetPicture") + target, {64, 64}, t.picture);
        for (const auto &s : states) {
            for (bool on : {true, false}) {
                const QString name = QStringLiteral("Sidebar") + target
                    + (on ? QStringLiteral("On") : QStringLiteral("Off")) + QLatin1String(s.suffix);
                ok &= write(folder, name, {24, 24},
                            [on, tone = s.tone](QPainter &p) { drawToggle(p, on, tone); });
            }
        }
    }
    for (const auto &s : states) {
        for (bool on : {true, false}) {
            const QString name = QStringLiteral("RadioButton") + (on ? QStringLiteral("On") : QStringLiteral("Off"))
                                 + QLatin1String(s.suffix);
            ok &= write(folder, name, {18, 18}, [on, tone = s.tone](QPainter &p) {
                p.scale(0.75, 0.75);
                drawToggle(p, on, tone);
            });
        }
    }
    for (const char *state : {"Off", "OffHover", "OffPressed", "OffDisabled"}) {
        const QColor tone = buttonTone(QLatin1String(state));
        ok &= write(folder, QStringLiteral("SupportedFiles") + QLatin1String(state), {16, 16},
                    [tone](QPainter &p) { drawInfo(p, tone); });
        ok &= write(folder, QStringLiteral("TargetClose") + QLatin1String(state), {14, 14},
                    [tone](QPainter &p) { drawClose(p, tone); });
    }
    ok &= write(folder, QStringLiteral("FeedbackComplete"), {64, 64},
                [](QPainter &p) { drawFeedbackResult(p, true); });
    ok &= write(folder, QStringLiteral("FeedbackError"), {64, 64},
                [](QPainter &p) { drawFeedbackResult(p, false); });
    return ok ? 0 : 1;
}
