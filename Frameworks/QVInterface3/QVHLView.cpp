/*
 * Paints a two-band separator whose settings are resolved again at each paint. paintEvent() first
 * lets deriveNumbers() turn the three strings into numbers, then picks an upper and a lower colour
 * for the mode, and drawLine() builds and fills one gradient per band. The gradients stay in
 * m_gradient and m_gradient2 so that they can be read after the paint.
 */
#include "QVHLView.h"

#include "Appearance.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVariant>

#include <array>

namespace {

const QLatin1String kTapering("tapering"), kRegular("regular");
const QLatin1String kBottom("bottom"), kTop("top");
// color() returns these as its defaults, so both must stay spelled like rows of presets();
// otherwise deriveNumbers() would find no match and keep the old mode.
const QLatin1String kDarkGrayName("dark-gray"), kLightName("light");

struct Preset {
    QLatin1String name;
    QColor upper, lower;
};

// The named presets; the custom and the vibrant ones take their colours elsewhere.
const std::array<Preset, 10> &presets()
{
    // Row order is tied to the LineMode values, with Custom left out. Inserting or moving a row
    // shifts the modes unless the enum changes with it.
    static const std::array<Preset, 10> table{{
        {QLatin1String("dark"), QColor(0, 0, 0), QColor(102, 102, 102)},
        {QLatin1String("white"), QColor(145, 145, 145), QColor(245, 245, 245)},
        {QLatin1String("light"), QColor(195, 195, 195), QColor(255, 255, 255)},
        {QLatin1String("graphite"), QColor(176, 186, 197), QColor(230, 240, 251)},
        {QLatin1String("blue"), QColor(159, 191, 233), QColor(233, 243, 255)},
        {QLatin1String("silver"), QColor(177, 177, 177), QColor(241, 241, 241)},
        {QLatin1String("purple"), QColor(210, 163, 233), QColor(255, 241, 255)},
        {QLatin1String("green"), QColor(163, 217, 113), QColor(255, 255, 220)},
        {QLatin1String("vibrant"), QColor(), QColor()},
        {QLatin1String("dark-gray"), QColor(34, 34, 34), QColor(112, 112, 112)},
    }};
    return table;
}

// lineMode of the preset at `index` of the table (the custom preset 8 has no row).
unsigned modeOfRow(std::size_t index)
{
    // Rows 0 to 7 equal their mode; "vibrant" in row 8 becomes mode 9 and "dark-gray" in row 9
    // becomes mode 10.
    return index < QVHLView::Custom ? unsigned(index) : unsigned(index) + 1;
}

QColor withAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(float(alpha));
    return color;
}

} // namespace

QVHLView::QVHLView(QWidget *parent) : QWidget(parent) {}

QVHLView::~QVHLView() = default;

QString QVHLView::color() const
{
    if (!m_color.isEmpty())
        return m_color;
    return platform::isVibrantDark(this) ? QString(kDarkGrayName) : QString(kLightName);
}

QString QVHLView::type() const
{
    return m_type.isEmpty() ? QString(kRegular) : m_type;
}

QString QVHLView::position() const
{
    return m_position.isEmpty() ? QString(kBottom) : m_position;
}

void QVHLView::setLineMode(unsigned mode)
{
    m_lineMode = mode;
    m_gradient.clear();
    m_gradient2.clear();
}

void QVHLView::setLineType(unsigned type)
{
    m_lineType = type;
    m_gradient.clear();
    m_gradient2.clear();
}

void QVHLView::setTopCustomColor(const QColor &top, const QColor &bottom)
{
    m_topColor = top;
    m_bottomColor = bottom;
}

QGradientStops QVHLView::gradientWithTargetColor(const QColor &color) const
{
    if (!color.isValid())
        return {};
    // The end alpha replaces the colour's own alpha. A colour with alpha 0.4 and lineType 1
    // therefore runs from 1.0 at the left end to 0.4 in the middle and back to 1.0.
    const qreal ends = m_lineType != 0 ? 1.0 : 0.0;
    return {{0.0, withAlpha(color, ends)}, {0.35, color}, {0.65, color},
            {1.0, withAlpha(color, ends)}};
}

void QVHLView::deriveNumbers()
{
    // color(), type() and position() substitute defaults for empty strings, so a number set
    // through setLineMode(), setLineType() or setDrawMode() survives this step only while its
    // string is one that matches nothing here.
    const QString name = color();
    const auto &table = presets();
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (name.compare(table[i].name, Qt::CaseInsensitive) == 0) {
            m_lineMode = modeOfRow(i);
            break;
        }
    }
    const QString kind = type();
    if (kind.compare(kTapering, Qt::CaseInsensitive) == 0)
        m_lineType = 0;
    else if (kind.compare(kRegular, Qt::CaseInsensitive) == 0)
        m_lineType = 1;
    const QString where = position();
    if (where.compare(kBottom, Qt::CaseInsensitive) == 0)
        m_drawMode = 0;
    else if (where.compare(kTop, Qt::CaseInsensitive) == 0)
        m_drawMode = 1;
}

bool QVHLView::parentIsVibrantLight() const
{
    const QWidget *parent = parentWidget();
    // Without a parent, or with a parent that lacks the property, this is false and the Vibrant
    // mode takes its other colour pair.
    return parent && parent->property("appearance").toString() == platform::kAppearanceVibrantLight;
}

void QVHLView::drawLine(QPainter &painter, const QRectF &line, const QColor &upper,
                        const QColor &lower)
{
    const auto band = [&painter](const QRectF &area, const QGradientStops &stops) {
        // An empty stop list has to be skipped, because QGradient treats having no stops as black
        // to white.
        if (stops.isEmpty() || area.isEmpty())
            return;
        QLinearGradient gradient(area.left(), 0, area.right(), 0);
        gradient.setStops(stops);
        painter.fillRect(area, gradient);
    };
    // The stops are stored even when the band turns out to have no area to fill.
    m_gradient = gradientWithTargetColor(upper);
    band(QRectF(line.x(), line.y() + 1, line.width(), line.height()), m_gradient);
    m_gradient2 = gradientWithTargetColor(lower);
    band(QRectF(line.x(), line.y() + 0.5, line.width(), line.height() - 0.5), m_gradient2);
}

void QVHLView::paintEvent(QPaintEvent *)
{
    deriveNumbers();
    // Mode 11 would index row 10, one past the end of the table, so larger modes leave before the
    // lookup.
    if (m_lineMode > DarkGray)
        return;

    QColor upper, lower;
    if (m_lineMode == Custom) {
        upper = m_topColor;
        lower = m_bottomColor;
    } else if (m_lineMode == Vibrant) {
        m_gradient.clear();
        m_gradient2.clear();
        if (parentIsVibrantLight()) {
            upper = QColor(115, 115, 115);
            upper.setAlphaF(0.5f);
            lower = QColor(255, 255, 255);
            lower.setAlphaF(0.4f);
        } else {
            upper = QColor(60, 60, 60);
            upper.setAlphaF(0.0f);
            lower = QColor(225, 225, 225);
            lower.setAlphaF(0.7f);
        }
    } else {
        // Reverses modeOfRow(): mode 10 reads row 9. Vibrant was handled above, so its row of
        // invalid colours is not used here.
        const Preset &preset = presets()[m_lineMode < Custom ? m_lineMode : m_lineMode - 1];
        upper = preset.upper;
        lower = preset.lower;
    }

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The bands are placed from the bottom edge up.
    painter.translate(0, height());
    // With y flipped, the translation by the height puts y = 0 on the bottom edge and makes larger
    // y values go up.
    painter.scale(1, -1);
    // The two bands reach 2 units above y. In a view 10 high, top mode gives y = 8, so the lower
    // band covers 8.5 to 9 and the upper one 9 to 10.
    const qreal y = m_drawMode == 0 ? 0.0 : height() - 2.0;
    drawLine(painter, QRectF(0, y, width(), 1), upper, lower);
}
