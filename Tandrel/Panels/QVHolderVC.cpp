/*
 * Turns one pixel count into a captioned well: the count fixes the well's side, the widget's fixed
 * size, the caption and the object name at construction, and nothing here changes them later. The
 * placeholder and the previews both reach the well through setImage(), so the well announces them
 * in the same way.
 */
#include "QVHolderVC.h"

#include "QVImageWell.h"
#include "Resources.h"
#include "ui_QVHolder.h"

#include <algorithm>

namespace {
constexpr int kStoreSlotPixels = 1024;
constexpr int kStoreWellSize = 256;
constexpr int kLargestSlotWell = 100;
constexpr int kCaptionHeight = 20;
constexpr int kCaptionSpacing = 2;
constexpr int kMinimumHolderWidth = 60;
} // namespace

QVHolderVC::QVHolderVC(int pixels, int iOSVersion, QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::QVHolder>())
    , m_pixels(pixels)
    , m_currentVersion(iOSVersion)
{
    ui->setupUi(this);
    setObjectName(nibName());
    ui->holderImage->setFixedSize(wellSizeForPixels(pixels));
    ui->holderCaption->setText(QStringLiteral("%1 px").arg(pixels));
    // The page places a holder by frame into a container of exactly this size.
    setFixedSize(holderSizeForPixels(pixels));
}

QVHolderVC::~QVHolderVC() = default;

QString QVHolderVC::nibName() const
{
    return QStringLiteral("QVHolder_%1").arg(m_pixels);
}

QSize QVHolderVC::wellSizeForPixels(int pixels)
{
    // The 1024 test has to come first, since the clamp alone would cap that slot at 100. So 29
    // gives 29, 120 gives 100, 1024 gives 256, and zero or less gives 1.
    const int side = pixels >= kStoreSlotPixels ? kStoreWellSize : std::clamp(pixels, 1, kLargestSlotWell);
    return {side, side};
}

QSize QVHolderVC::holderSizeForPixels(int pixels)
{
    const QSize well = wellSizeForPixels(pixels);
    // For 29 pixels the holder is 60 by 51: the width is raised to the minimum and the height is
    // 29 + 2 + 20.
    return {std::max(well.width(), kMinimumHolderWidth), well.height() + kCaptionSpacing + kCaptionHeight};
}

QVImageWell *QVHolderVC::holderImage() const
{
    return ui->holderImage;
}

void QVHolderVC::loadView()
{
    const QPixmap placeholder = platform::bundleImage(platform::kMainBundlePrefix, QStringLiteral("PreparingDZ"));
    setImage(placeholder.isNull() ? platform::Image() : platform::Image(placeholder.toImage()));
}

void QVHolderVC::setImage(const platform::Image &image)
{
    ui->holderImage->setImage(image);
}
