/*
 * Keeps one picture, paints it from a scaled cache, and turns drops and delete keys into changes
 * of that picture. Drag events ask canAccept; a drop goes through dropMimeData, which either takes
 * an in-process image at once or starts a decode whose callback ends in the same takeDropped.
 * Every change of m_image runs through setImage, which empties m_scaled so that the next
 * paintEvent rebuilds it.
 */
#include "QVImageWell.h"

#include "ColorConversion.h"
#include "DroppedImage.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

Q_LOGGING_CATEGORY(lcImageWell, "tandrel.panels.well")

QVImageWell::QVImageWell(QWidget *parent) : QWidget(parent)
{
    setAcceptDrops(true);
    // Key events reach the focused widget, so without a focus policy Delete and Backspace would
    // not arrive after a click.
    setFocusPolicy(Qt::ClickFocus);
}

QVImageWell::~QVImageWell() = default;

void QVImageWell::setImage(const platform::Image &image)
{
    m_image = image;
    // A null m_scaled is the mark that paintEvent must rebuild; left in place, the old picture
    // would go on being drawn.
    m_scaled = QPixmap();
    update();
    Q_EMIT imageChanged();
}

QImage QVImageWell::bitmap() const
{
    if (m_image.isNull())
        return {};
    const auto &reps = m_image.representations();
    // The first representation with a bitmap wins, whatever its size; the image is rendered at its
    // own size when none has one.
    for (const auto &rep : reps) {
        if (!rep.bitmap.isNull())
            return rep.bitmap;
    }
    return m_image.cgImageForProposedRect(QRectF(QPointF(), m_image.size()));
}

void QVImageWell::setEditable(bool editable)
{
    m_editable = editable;
    setAcceptDrops(editable);
}

bool QVImageWell::canAccept(const QMimeData *mime)
{
    if (!mime)
        return false;
    // URLs take precedence over image data: a drag with a remote address is refused even if it
    // also carries encoded bytes. Of several files the first alone counts.
    if (mime->hasUrls()) {
        const QList<QUrl> urls = mime->urls();
        // Only a local file; a remote address is never fetched.
        return !urls.isEmpty() && urls.first().isLocalFile();
    }
    return platform::hasDroppedImageData(mime);
}

bool QVImageWell::dropMimeData(const QMimeData *mime)
{
    if (!m_editable || !canAccept(mime))
        return false;
    QList<platform::ImageDecoder::Input> inputs;
    if (mime->hasUrls()) {
        inputs.append({mime->urls().first().toLocalFile(), {}});
    } else {
        for (const QByteArray &bytes : platform::droppedImageBytes(mime))
            inputs.append({{}, bytes});
    }
    // Reached without URLs, since that branch always adds one input. An in-process image is thus
    // the fallback when the drop offers no encoded bytes.
    if (inputs.isEmpty()) {
        const platform::Image image = platform::droppedInProcessImage(mime);
        if (image.isNull()) {
            qCWarning(lcImageWell, "the dropped data is no image that can be read");
            return false;
        }
        // An earlier drop still decoding would otherwise finish later and replace this newer
        // image.
        m_pending.reset();
        takeDropped(image);
        return true;
    }
    // No icon is larger than the largest size a source is used at.
    m_pending = platform::ImageDecoder::decode(inputs, platform::kMaxUsedSide, this,
                                               [this](int, const platform::ImageLoadResult &result) {
                                                   // Cleared first, so isDropPending() is already false
                                                   // when the signals below go out. On failure m_image
                                                   // is untouched.
                                                   m_pending.reset();
                                                   if (!result.ok()) {
                                                       qCWarning(lcImageWell, "the dropped image was not taken: %s",
                                                                 qPrintable(result.error));
                                                       return;
                                                   }
                                                   takeDropped(result.image);
                                               });
    // True here means that a decode was started, not that it succeeded.
    return true;
}

void QVImageWell::takeDropped(const platform::Image &image)
{
    // The image is set before the signal, so a receiver that calls image() finds the new one.
    setImage(image);
    Q_EMIT userDroppedImage(image);
}

QSize QVImageWell::sizeHint() const
{
    return QSize(64, 64);
}

void QVImageWell::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    const qreal dpr = devicePixelRatioF();
    // The box is in device pixels. A 64 x 64 well at ratio 2 gives 128 x 128: a 256 x 128 source
    // is scaled to 128 x 64 and, with the ratio set on the pixmap, covers 64 x 32 units.
    const QSize box = (QSizeF(size()) * dpr).toSize();
    if (m_scaled.isNull()) {
        const QImage source = bitmap();
        if (source.isNull())
            return;
        QImage shown = source.width() > box.width() || source.height() > box.height()
                           ? source.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                           : source;
        // The screen is taken to be sRGB: a preview in another space (the generic RGB the iOS,
        // watch and web renderers work in) is matched to it, or it shows darker and more
        // saturated than the file it stands for. Untagged and sRGB pictures stay as they are.
        shown.setColorSpace(source.colorSpace());
        const QImage matched = platform::convertToColorSpace(shown, platform::sRGBColorSpace());
        // If the colour conversion yields nothing, the unconverted picture is shown rather than an
        // empty well.
        m_scaled = QPixmap::fromImage(matched.isNull() ? shown : matched);
        m_scaled.setDevicePixelRatio(dpr);
    }
    const QSizeF shownSize = m_scaled.deviceIndependentSize();
    const QPointF origin((width() - shownSize.width()) / 2.0, (height() - shownSize.height()) / 2.0);
    QPainter painter(this);
    painter.drawPixmap(origin, m_scaled);
}

void QVImageWell::resizeEvent(QResizeEvent *event)
{
    // The cached pixmap was fitted to the old size.
    m_scaled = QPixmap();
    QWidget::resizeEvent(event);
}

void QVImageWell::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_editable && canAccept(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void QVImageWell::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_editable && canAccept(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void QVImageWell::dropEvent(QDropEvent *event)
{
    if (dropMimeData(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void QVImageWell::keyPressEvent(QKeyEvent *event)
{
    if (m_editable && (event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace)
        && !m_image.isNull()) {
        setImage(platform::Image());
        Q_EMIT userRemovedImage();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
