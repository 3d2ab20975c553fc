/*
 * Turns a drop or a list of paths into the one image the view shows. Files and encoded bytes pass
 * through startIntake() and come back later in intakeDecoded(), while an image from within the
 * application goes straight to take(); both roads meet there, so the intake check sits in one
 * place. m_pending stands for the running decode, and replacing or resetting it is how a newer
 * intake displaces an older one. Painting draws m_shown, the pixels setImage() picked, at the size
 * m_image states.
 */
#include "QVDropImageView.h"

#include "DroppedImage.h"
#include "ImageSource.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

Q_LOGGING_CATEGORY(lcDropZone, "tandrel.shell.dropzone")
// The first paint after each intake, for bench/intake (off unless asked for).
Q_LOGGING_CATEGORY(lcDropZoneTiming, "tandrel.shell.dropzone.timing", QtWarningMsg)

namespace {

// The reason given when there is nothing to decode, and when a failed decode brings no error text
// of its own.
const QString kNotAnImage = QStringLiteral("not an image");

} // namespace

QVDropImageView::QVDropImageView(QWidget *parent)
    : QWidget(parent)
{
    // Matches m_editable, which starts out true; setEditable() keeps the two in step afterwards.
    setAcceptDrops(true);
    setFocusPolicy(Qt::ClickFocus);
}

QVDropImageView::~QVDropImageView() = default;

void QVDropImageView::setImage(const platform::Image &image)
{
    m_image = image;
    // Cleared first, so that a null image leaves nothing to paint and the widest-bitmap search
    // below starts from nothing.
    m_shown = QImage();
    if (!image.isNull()) {
        const QList<platform::ImageRep> &reps = image.representations();
        // The widest bitmap wins: of widths 16, 128 and 32 the one of 128 is kept, and of two
        // equal widths the first.
        for (const platform::ImageRep &rep : reps) {
            if (rep.isBitmap() && (m_shown.isNull() || rep.bitmap.width() > m_shown.width()))
                m_shown = rep.bitmap;
        }
        if (m_shown.isNull())  // a vector document: drawn once at its own size
            m_shown = image.cgImageForProposedRect(QRectF(QPointF(), image.size()));
    }
    // update() only schedules a paint, so directly connected receivers of imageChanged() run
    // before the new picture is drawn.
    update();
    Q_EMIT imageChanged();
}

void QVDropImageView::setNameFromPath(const QString &path)
{
    const QFileInfo info(path);
    // Only the last dot splits the name: "a.tar.gz" gives "a.tar" and "gz". A name without a dot
    // gives an empty extension.
    m_strImageName = info.completeBaseName();
    m_strImageExtention = info.suffix();
}

void QVDropImageView::setEditable(bool editable)
{
    // Governs drops only: an intake that is already decoding still delivers its image after this
    // is set to false.
    m_editable = editable;
    setAcceptDrops(editable);
}

void QVDropImageView::setIntakeCheck(const IntakeCheck &check)
{
    // Called when an image is ready to be set, not when its intake starts, so a check replaced
    // during decoding applies to the image still on its way.
    m_check = check;
}

bool QVDropImageView::take(const platform::Image &image, const QString &path)
{
    // A null path marks image data without a file; callers must pass QString() for it, since the
    // name fields are cleared on that test.
    const QString what = path.isNull() ? QString() : QFileInfo(path).fileName();
    const QString reason = m_check ? m_check(image) : QString();
    if (!reason.isEmpty()) {
        Q_EMIT intakeRefused(what, reason);
        return false;
    }
    // Set only for images that come through an intake, so that a plain setImage() does not ask for
    // a timing line; paintEvent() clears it.
    m_intakeToPaint = true;
    // The names go first: whoever reacts to the new image reads them.
    if (path.isNull()) {
        m_strImageName.clear();
        m_strImageExtention.clear();
    } else {
        setNameFromPath(path);
    }
    setImage(image);
    return true;
}

void QVDropImageView::takeFiles(const QStringList &paths)
{
    QList<platform::ImageDecoder::Input> inputs;
    // The order is kept, since the first input that opens is the one used.
    for (const QString &path : paths)
        inputs.append({path, {}});
    // An empty list counts as an intake too: it drops the one still decoding before it is refused.
    if (inputs.isEmpty()) {
        m_pending.reset();
        Q_EMIT intakeRefused(QString(), kNotAnImage);
        return;
    }
    startIntake(inputs);
}

void QVDropImageView::startIntake(const QList<platform::ImageDecoder::Input> &inputs)
{
    // The tool image is the largest thing made of a source: nothing larger is decoded.
    m_pending = platform::ImageDecoder::decode(inputs, platform::kMaxUsedSide, this,
                                               [this, inputs](int index, const platform::ImageLoadResult &result) {
                                                   // `index` points into this very list, so it is
                                                   // captured by value and handed on to find the file
                                                   // name again.
                                                   intakeDecoded(inputs, index, result);
                                               });
}

void QVDropImageView::intakeDecoded(const QList<platform::ImageDecoder::Input> &inputs, int index,
                                    const platform::ImageLoadResult &result)
{
    // Reset before any signal goes out: receivers then see isIntakePending() as false, and an
    // intake they start in response is not wiped by a later reset.
    m_pending.reset();
    const platform::ImageDecoder::Input &input = inputs.at(index);
    const QString path = input.isFile() ? input.path : QString();
    if (!result.ok()) {
        qCInfo(lcDropZone) << "not taken:" << path << result.error;
        Q_EMIT intakeRefused(path.isNull() ? QString() : QFileInfo(path).fileName(),
                             result.error.isEmpty() ? kNotAnImage : result.error);
        return;
    }
    take(result.image, path);
}

// Tries the sources in a fixed order and uses the first that yields something. Files come first
// because only they can fill the name fields. True for files or bytes means that decoding was
// started; a refusal may still follow through intakeRefused().
bool QVDropImageView::performDragOperation(const QMimeData *mime)
{
    if (!mime || !m_editable)
        return false;
    const QStringList files = platform::droppedLocalFiles(mime);
    if (!files.isEmpty()) {
        takeFiles(files);
        return true;
    }
    const QList<QByteArray> encoded = platform::droppedImageBytes(mime);
    if (!encoded.isEmpty()) {
        QList<platform::ImageDecoder::Input> inputs;
        for (const QByteArray &bytes : encoded)
            inputs.append({{}, bytes});
        startIntake(inputs);
        return true;
    }
    const platform::Image image = platform::droppedInProcessImage(mime);
    if (!image.isNull()) {
        // Without this, an older decode could finish later and replace the image taken here.
        m_pending.reset();
        return take(image, QString());
    }
    Q_EMIT intakeRefused(QString(), kNotAnImage);
    return false;
}

// Looks only at what kinds of data the drag offers and decodes nothing, as it is asked again while
// the drag moves. A yes can therefore still end in a refusal after the drop.
bool QVDropImageView::canTake(const QMimeData *mime) const
{
    return m_editable && mime && (!platform::droppedLocalFiles(mime).isEmpty() || platform::hasDroppedImageData(mime));
}

void QVDropImageView::dragEnterEvent(QDragEnterEvent *event)
{
    if (canTake(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void QVDropImageView::dragMoveEvent(QDragMoveEvent *event)
{
    if (canTake(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void QVDropImageView::dropEvent(QDropEvent *event)
{
    if (performDragOperation(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void QVDropImageView::keyPressEvent(QKeyEvent *event)
{
    // Swallowed, not passed on: the image stays whatever key reaches the zone.
    event->accept();
}

QRectF QVDropImageView::imageRect() const
{
    if (m_shown.isNull())
        return {};
    // The logical size rather than the pixel count decides the layout, so a 2x picture takes the
    // room of its 1x size; the pixel size stands in when the image states none.
    QSizeF size = m_image.size();
    if (size.isEmpty())
        size = m_shown.size();
    const QSizeF bounds = QSizeF(this->size());
    // Shrinks only. In a 200 x 200 view, a 400 x 200 image becomes 200 x 100 at (0, 50), while one
    // of 100 x 50 keeps its size at (50, 75).
    if (size.width() > bounds.width() || size.height() > bounds.height())
        size.scale(bounds, Qt::KeepAspectRatio);
    return QRectF(QPointF((bounds.width() - size.width()) / 2, (bounds.height() - size.height()) / 2), size);
}

void QVDropImageView::paintEvent(QPaintEvent *)
{
    if (m_shown.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(imageRect(), m_shown);
    // Logs once per intake: later repaints, after a resize for instance, find the flag cleared.
    if (m_intakeToPaint) {
        m_intakeToPaint = false;
        qCInfo(lcDropZoneTiming, "picture painted (%d x %d)", m_shown.width(), m_shown.height());
    }
}
