/*
 * Places a picture and two text lines at fixed positions without a Qt layout; only the text width
 * follows the cell. The constructor and each resize share one placement routine, while the content
 * is set through the accessors.
 */
#include "SidebarTableCellView.h"

#include <QLabel>

namespace {

constexpr int kPictureX = 10;
constexpr int kPictureY = 2;  // 2.5 points, in whole pixels
constexpr int kPictureSide = 30;
constexpr int kTextX = kPictureX + kPictureSide + 8;

QLabel *plainLabel(QWidget *parent, const QColor &colour, qreal pointSize, bool bold)
{
    auto *label = new QLabel(parent);
    // Devices name themselves: their texts are never read as markup.
    label->setTextFormat(Qt::PlainText);
    // Clicks pass through to the widget beneath, so the label does not intercept a press meant for
    // the row.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    QFont font = label->font();
    font.setPointSizeF(pointSize);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

} // namespace

SidebarTableCellView::SidebarTableCellView(QWidget *parent)
    : QWidget(parent)
    , m_imageView(new QLabel(this))
    , m_textField(plainLabel(this, QColor(160, 160, 166), 8.5, false))
    , m_nameLabel(plainLabel(this, QColor(242, 242, 242), 10, true))
{
    m_imageView->setObjectName(QStringLiteral("imageView"));
    m_textField->setObjectName(QStringLiteral("textField"));
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_imageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_imageView->setAlignment(Qt::AlignCenter);
    layOut();
}

SidebarTableCellView::~SidebarTableCellView() = default;

void SidebarTableCellView::resizeEvent(QResizeEvent *)
{
    layOut();
}

void SidebarTableCellView::layOut()
{
    m_imageView->setGeometry(kPictureX, kPictureY, kPictureSide, kPictureSide);
    // Text starts at 10 + 30 + 8 = 48 and keeps 6 pixels free at the right: a 200-pixel cell
    // leaves 146. Under 54 pixels the clamp gives 0, not a negative width.
    const int textWidth = qMax(0, width() - kTextX - 6);
    m_nameLabel->setGeometry(kTextX, 2, textWidth, 17);
    m_textField->setGeometry(kTextX, 18, textWidth, 14);
}
