#pragma once
// QVSourceImageModel: what the source-image view knows and decides about the source image,
// without a widget: whether an image can be taken in (refusal), the record derived from it
// (QVGeneralImage: the tool image at most 1024 pixels on its longer side and the two previews),
// what the information label says of it, the check of the tool image against the chosen
// targets, and the image Generate hands to the target tabs. QVMainVC is its view: it owns one
// model, feeds it what the drop zone, the open panel and the target rows give, and shows what it
// answers.
//
// Refusals: no image ("not an image"), smaller than 2 x 2 pixels ("too small"), or so elongated
// that a derived side would fall below one pixel ("too large"); a file that does not open is
// refused with the reason it does not (the decoder's phrase). A refused image changes nothing:
// the record, its name and the image to generate stay as they were.
//
// Sources come decoded by the helper, bounded to the 1024 pixels the record uses: the sizes the
// derivation and the label go by are the source's own (ImageRep::sourcePixels), the pixels it
// rescales are the bounded ones.
//
// Threading: main thread (the empty record loads a picture; the rest keeps no thread of its own).

#include "QVGeneralImage.h"

#include "Image.h"

#include <QImage>
#include <QString>

class QVSourceImageModel {
public:
    // What the check makes of the record and the chosen targets.
    enum class Verdict {
        NoTargets, // no target chosen: nothing to generate
        Ready,     // Generate may go ahead
        Alert,     // the image fails a target and kQVDimensionControlStateSettings says ask
    };

    // An image file opened for intake: the image, or why it is not taken in.
    struct Intake {
        platform::Image image;
        QString refusal; // empty when the image can be taken in
    };

    // What the information label shows of a source.
    struct Description {
        int width = 0;
        int height = 0;
        QString colorSpace;
    };

    QVSourceImageModel();

    // ---- intake ------------------------------------------------------------------------------

    // Why `image` cannot be taken in ("not an image", "too small", "too large"); empty when it can.
    static QString refusalReason(const platform::Image &image);
    // Opens `path` as the application opens source images (through the decoding helper; blocks,
    // so not for the main thread); a file that yields no image is refused with the reason.
    static Intake load(const QString &path);
    // The source's own pixel size: what the file holds, however small the bitmap it came as.
    static QSize sourcePixelSize(const platform::Image &image);

    // Derives the record from `source` and keeps it with the file's name and extension. False,
    // with everything as it was, when no record can be made; refusalReason(source) then says why
    // (empty when the conversion itself failed).
    bool take(const platform::Image &source, const QString &name, const QString &extension);
    // The empty record, no name.
    void clear();

    const QVGeneralImage &record() const { return m_record; }
    bool hasToolImage() const { return !m_record.toolImage().isNull(); }
    // Puts an already derived tool image into the record as it is (no derivation, no check).
    void setToolImage(const platform::Image &image) { m_record.setToolImage(image); }
    // The name and extension of the file the record came from.
    QString recordName() const { return m_recordName; }
    QString recordExtension() const { return m_recordExtension; }

    static Description describe(const platform::Image &source);
    // The colour space's name as the label shows it: the profile's own description, else a name
    // by kind, through the strings table.
    static QString colorSpaceName(const QImage &image);
    // The name for a loaded source: the colour model its file was converted from on the way in
    // (CMYK, grey, Lab) when there is one, else colorSpaceName(pixels).
    static QString colorSpaceName(const platform::Image &source, const QImage &pixels);

    // ---- check -------------------------------------------------------------------------------

    // kQVDimensionControlStateSettings: 100 ask, 101 scale, 102 use unchanged; any other value
    // reads as 100.
    static int dimensionControlState();
    // The tool image is square and at least the largest minimum of the targets in `mask`.
    bool isImageCorrectlyForTargets(unsigned mask) const;
    // The check of the record against `mask` under dimensionControlState(); only meaningful
    // with a tool image.
    Verdict check(unsigned mask) const;

    // ---- generate ----------------------------------------------------------------------------

    // Generate: the tool image, or where it fails the targets and the setting says so, the
    // scaled (101) or unscaled (102) one. False, with nothing chosen, without a tool image.
    bool generate(unsigned mask);
    // The alert's two ways on: stretched to the 1024 square the largest targets need (the
    // aspect ratio goes), or the tool image as it is. False when there is nothing to hand over.
    bool generateWithScaling();
    bool generateWithoutScaling();
    // What the last successful generate chose.
    platform::Image generalToolImage() const { return m_generalToolImage; }

private:
    QVGeneralImage m_record;
    QString m_recordName;
    QString m_recordExtension;
    platform::Image m_generalToolImage;
};
