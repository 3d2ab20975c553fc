/*
 * Derives a record (a tool image and two previews) from a source image, judges whether it suits
 * the chosen targets, and sets the general tool image that generating yields. load decodes a file
 * and gives a refusal reason, take builds the record, check gives a verdict on it, and the
 * generate functions read it. refusalReason and take share planFor, so both judge a size by the
 * same rule. The dimension setting is read afresh by check and by generate, so a change made
 * between them counts.
 */
#include "QVSourceImageModel.h"

#include "QVTargets.h"
#include "QVUserDefaultsKeys.h"

#include "BitmapRepresentationCategory.h"
#include "CGImageFunctions.h"
#include "Defaults.h"
#include "ImageDecoder.h"
#include "ImageSource.h"
#include "Strings.h"

#include <QColorSpace>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSourceImage, "tandrel.shell.sourceimage")

namespace {

// These reasons are returned as they are, without passing through localized.
const QString kNotAnImage = QStringLiteral("not an image");
const QString kTooSmall = QStringLiteral("too small");
const QString kTooLarge = QStringLiteral("too large");

QString localized(const QString &key)
{
    return platform::localizedString("QVInterfaceString", key);
}

// How the record is derived from a source of W x H pixels. Non-square sources switch to a rescale
// only above 1024 (at 1025), square ones at 1024 already. The fractional sides are single
// precision, as the preview sizes have always been.
struct Plan {
    bool rescaled = true;   // tool image and both previews are rescales; else the source is kept
    double toolWidth = 0, toolHeight = 0;
    double previewWidth = 0, previewHeight = 0;

    // Sides are truncated to whole pixels, and each must keep at least one. A 3000 x 5 source
    // gives a tool height of 5 * 1024 / 3000 = 1.7, which passes, but a preview height of 0.85,
    // which does not.
    bool fits() const
    {
        return int(toolWidth) >= 1 && int(toolHeight) >= 1 && int(previewWidth) >= 1
               && int(previewHeight) >= 1;
    }
};

// The longer side is limited to 1024 and the other follows in proportion; previews are half the
// tool size. 2048 x 1000 gives a tool image of 1024 x 500 and previews of 512 x 250.
Plan planFor(int width, int height)
{
    const double w = width;
    const double h = height;
    if (width == height) {
        if (width >= 1024)
            return {true, 1024, 1024, 512, 512};
        // Smaller squares are never enlarged, but still go through the rescale: 600 x 600 gives a
        // 600 tool image and 300 previews.
        return {true, w, h, 0.5 * w, 0.5 * h};
    }
    if (width > height) {
        if (width >= 1025) {
            const float scaled = float(h * 1024.0 / w);
            return {true, 1024, scaled, 512, 0.5f * scaled};
        }
        // Up to 1024 the source's pixels are kept: 1024 x 768 has a preview of 512 x 384.
        return {false, w, h, 0.5 * w, 0.5 * h};
    }
    if (height >= 1025) {
        const float scaled = float(w * 1024.0 / h);
        return {true, scaled, 1024, 0.5f * scaled, 512};
    }
    return {false, w, h, 0.5 * w, 0.5 * h};
}

QSize pixelSizeOf(const platform::Image &image)
{
    return QSize(int(BitmapRepresentationCategory::pixelsWide(image)),
                 int(BitmapRepresentationCategory::pixelsHigh(image)));
}

} // namespace

QVSourceImageModel::QVSourceImageModel() : m_record(QVGeneralImage::emptyRecord()) {}

// ---- intake ------------------------------------------------------------------------------------

QSize QVSourceImageModel::sourcePixelSize(const platform::Image &image)
{
    // The first bitmap representation that knows its source size decides. Without one, the size of
    // the pixels actually held is used.
    for (const platform::ImageRep &rep : image.representations()) {
        if (rep.isBitmap() && rep.sourcePixels.isValid())
            return rep.sourcePixels;
    }
    return pixelSizeOf(image);
}

QString QVSourceImageModel::refusalReason(const platform::Image &image)
{
    if (image.isNull())
        return kNotAnImage;
    const QSize size = sourcePixelSize(image);
    // Two pixels is the least that can be halved for a preview and still leave one.
    if (size.width() < 2 || size.height() < 2)
        return kTooSmall;
    // With both sides at least 2, only a long, thin image can fail here: one whose longer side
    // exceeds 1024 and whose shorter side shrinks below one preview pixel.
    if (!planFor(size.width(), size.height()).fits())
        return kTooLarge;
    return {};
}

// An empty reason means accepted. An image refused for its size is still returned with its reason,
// so the reason has to be read, not just the image.
QVSourceImageModel::Intake QVSourceImageModel::load(const QString &path)
{
    const platform::ImageLoadResult loaded = platform::ImageDecoder::decodeFile(path);
    if (!loaded.ok()) {
        qCInfo(lcSourceImage) << "not taken:" << path << loaded.error;
        return {{}, loaded.error.isEmpty() ? kNotAnImage : loaded.error};
    }
    return {loaded.image, refusalReason(loaded.image)};
}

// On false, the previous record, name and extension are all still in place.
bool QVSourceImageModel::take(const platform::Image &source, const QString &name, const QString &extension)
{
    platform::Image copy = source;
    const QImage pixels = BitmapRepresentationCategory::copyCGImage(copy);
    // The plan follows the source's own size; the pixels may be a bounded copy of it.
    const QSize own = pixels.isNull() ? QSize() : sourcePixelSize(source);
    const int width = own.width();
    const int height = own.height();
    const Plan plan = planFor(width, height);

    // The record, complete before anything of the old one is given up.
    QVGeneralImage record;
    if (!pixels.isNull() && plan.fits()) {
        if (plan.rescaled) {
            // Tool image and preview are each scaled from the source pixels, so the preview is not
            // resampled twice.
            const QImage tool = CGImageRescaleImageFromCGImage(pixels, plan.toolWidth, plan.toolHeight);
            const QImage preview = CGImageRescaleImageFromCGImage(pixels, plan.previewWidth, plan.previewHeight);
            // The record is filled only when both rescales succeed, which lets a null tool image
            // stand for every kind of failure below.
            if (!tool.isNull() && !preview.isNull()) {
                record.setToolImage(platform::Image(tool));
                record.setHiresInterfaceImage(platform::Image(preview));
                record.setInterfaceImage(platform::Image(preview));
            }
        } else {
            const QSizeF half(plan.previewWidth, plan.previewHeight);
            const QImage preview = CGImageRescaleImageFromCGImage(pixels, half.width(), half.height());
            if (!preview.isNull()) {
                record.setToolImage(platform::Image(pixels, QSizeF(width, height)));
                // The full pixels at half the nominal size, so twice the density: a 1000 x 600
                // source is shown as 500 x 300. The plain interface image below is really
                // resampled to that size.
                record.setHiresInterfaceImage(platform::Image(pixels, half));
                record.setInterfaceImage(platform::Image(preview, half));
            }
        }
    }
    if (record.toolImage().isNull()) {
        qCInfo(lcSourceImage, "no record derived from a %d x %d image", width, height);
        return false;
    }
    // The record, its name and its extension change together, so they always describe the same
    // image.
    m_record = record;
    m_recordName = name;
    m_recordExtension = extension;
    return true;
}

// The general tool image is not part of the record and stays as it was.
void QVSourceImageModel::clear()
{
    m_record = QVGeneralImage::emptyRecord();
    m_recordName.clear();
    m_recordExtension.clear();
}

QVSourceImageModel::Description QVSourceImageModel::describe(const platform::Image &source)
{
    platform::Image copy = source;
    const QImage pixels = BitmapRepresentationCategory::copyCGImage(copy);
    // Unreadable pixels are described as 0 x 0; a default QSize would give -1 x -1.
    const QSize own = pixels.isNull() ? QSize(0, 0) : sourcePixelSize(source);
    return {own.width(), own.height(), colorSpaceName(source, pixels)};
}

QString QVSourceImageModel::colorSpaceName(const platform::Image &source, const QImage &pixels)
{
    // The colour model noted for the source takes precedence over whatever the decoded pixels
    // carry.
    for (const platform::ImageRep &rep : source.representations()) {
        if (rep.isBitmap() && !rep.sourceColorModel.isEmpty())
            return localized(rep.sourceColorModel);
    }
    return colorSpaceName(pixels);
}

QString QVSourceImageModel::colorSpaceName(const QImage &image)
{
    // Tested before the colour space, so a grey image is named "Grey" even when it carries a
    // profile.
    if (image.format() == QImage::Format_Grayscale8 || image.format() == QImage::Format_Grayscale16)
        return localized(QStringLiteral("Grey"));
    const QColorSpace space = image.colorSpace();
    if (!space.isValid())
        return localized(QStringLiteral("sRGB")); // untagged pixels are taken as sRGB throughout
    const QString description = space.description();
    if (!description.isEmpty())
        return description;
    // Reached only by a valid colour space without a description; its primaries then choose the
    // name.
    switch (space.primaries()) {
    case QColorSpace::Primaries::SRgb:
        return localized(QStringLiteral("sRGB"));
    case QColorSpace::Primaries::DciP3D65:
        return localized(QStringLiteral("Display P3"));
    case QColorSpace::Primaries::AdobeRgb:
        return localized(QStringLiteral("Adobe RGB"));
    case QColorSpace::Primaries::ProPhotoRgb:
        return localized(QStringLiteral("ProPhoto RGB"));
    default:
        return localized(QStringLiteral("RGB"));
    }
}

// ---- check -------------------------------------------------------------------------------------

int QVSourceImageModel::dimensionControlState()
{
    const qint64 value = platform::Defaults::standard().integerForKey(kQVDimensionControlStateSettings);
    // The range is tested before narrowing to int, so a huge value cannot wrap into it. Anything
    // else, such as 0 or 103, counts as 100.
    return value >= 100 && value <= 102 ? int(value) : 100;
}

bool QVSourceImageModel::isImageCorrectlyForTargets(unsigned mask) const
{
    // The tool image is measured, not the source: a 2048 x 2048 source counts as 1024 x 1024 here.
    // The width alone is compared with the required side because both sides are already known to
    // be equal.
    const QSize size = pixelSizeOf(m_record.toolImage());
    return size.width() == size.height() && size.width() >= QVTargets::requiredSideFor(mask);
}

QVSourceImageModel::Verdict QVSourceImageModel::check(unsigned mask) const
{
    // Comes first, since settings 101 and 102 would otherwise give Ready with no target chosen.
    if (mask == 0)
        return Verdict::NoTargets;
    // Settings 101 and 102 never lead to an alert; generate applies them to an image that fails
    // the size check.
    if (dimensionControlState() != 100 || isImageCorrectlyForTargets(mask))
        return Verdict::Ready;
    return Verdict::Alert;
}

// ---- generate ----------------------------------------------------------------------------------

bool QVSourceImageModel::generate(unsigned mask)
{
    if (!hasToolImage())
        return false;
    const int setting = dimensionControlState();
    if (setting != 100 && !isImageCorrectlyForTargets(mask))
        return setting == 101 ? generateWithScaling() : generateWithoutScaling();
    // Reached by an image that passes, and under setting 100 by one that does not: generate does
    // not call check itself.
    m_generalToolImage = m_record.toolImage();
    return true;
}

bool QVSourceImageModel::generateWithScaling()
{
    platform::Image tool = m_record.toolImage();
    if (tool.isNull())
        return false;
    // Both sides are requested as 1024 whatever the tool image's proportions, so the target is
    // square even for a 1024 x 500 image.
    const QImage scaled = CGImageRescaleImageFromCGImage(BitmapRepresentationCategory::copyCGImage(tool), 1024, 1024);
    // A failed rescale leaves the previous general tool image in place.
    if (scaled.isNull())
        return false;
    m_generalToolImage = platform::Image(scaled, QSizeF(1024, 1024));
    return true;
}

// Hands on the record's tool image at its own size, without consulting the setting or the targets.
bool QVSourceImageModel::generateWithoutScaling()
{
    if (!hasToolImage())
        return false;
    m_generalToolImage = m_record.toolImage();
    return true;
}
