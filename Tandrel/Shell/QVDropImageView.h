#pragma once
// QVDropImageView is the drop zone of the source-image view: it shows one image (scaled down to
// fit, never up, centred) and takes a new one by drag and drop. Setting its image, from a drop or
// by the view that owns it, always emits imageChanged(), even for the same image: the owner
// starts an intake from that signal.
//
// Drops. Only local files (text/uri-list with file: URLs; other URLs are ignored, never fetched)
// and image data are taken. Of several files, the first that opens as an image is the one used,
// for the image and the name fields alike. Image data without a file clears the name fields.
// Before the image is set it goes through the owner's intake check; a refused image (or a drop
// that yields none) leaves the image and the names as they were and emits intakeRefused() with
// the reason. While not editable the view takes no drops. Key presses are swallowed, so Delete
// and Backspace never remove the image.
//
// Decoding. Files and encoded data are decoded by the decoding helper (platform::ImageDecoder),
// off the main thread: a drop (or takeFiles) only starts the intake, and the names and the image
// change when the decoded image arrives, names first. A newer intake supersedes one still
// decoding (whose helper is stopped); the image a drag within the application carries is taken
// at once.
//
// Threading: main thread only.

#include "Image.h"
#include "ImageDecoder.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>

class QMimeData;

class QVDropImageView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString strImageName READ strImageName WRITE setStrImageName)
    Q_PROPERTY(QString strImageExtention READ strImageExtention WRITE setStrImageExtention)
    Q_PROPERTY(bool editable READ isEditable WRITE setEditable)

public:
    // The reason an image cannot be taken ("not an image", "too small", ...), empty when it can.
    using IntakeCheck = std::function<QString(const platform::Image &)>;

    explicit QVDropImageView(QWidget *parent = nullptr);
    ~QVDropImageView() override;

    platform::Image image() const { return m_image; }
    // Shows `image` (null shows nothing) and emits imageChanged().
    void setImage(const platform::Image &image);

    // Base name (without extension) and extension of the file the image came from.
    QString strImageName() const { return m_strImageName; }
    void setStrImageName(const QString &name) { m_strImageName = name; }
    QString strImageExtention() const { return m_strImageExtention; }
    void setStrImageExtention(const QString &extension) { m_strImageExtention = extension; }
    // Sets both name fields from a path: "/a/Logo.png" gives "Logo" and "png".
    void setNameFromPath(const QString &path);

    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);

    // Checked before a dropped image is set; no check takes everything that opens.
    void setIntakeCheck(const IntakeCheck &check);

    // Starts the intake of the first of `paths` that opens as an image (the rules above),
    // editable or not (the open panel and the file manager use it).
    void takeFiles(const QStringList &paths);

    // Takes the image a drop carries (the rules above). True when the drop holds something to
    // take in: the intake has started, or (for an image within the application) is done.
    bool performDragOperation(const QMimeData *mime);

    // An intake is decoding.
    bool isIntakePending() const { return bool(m_pending); }

    // What the view would draw into: the image's point size fitted into the bounds, centred.
    QRectF imageRect() const;

Q_SIGNALS:
    void imageChanged();
    // `what` is the file's name, or empty for dropped image data.
    void intakeRefused(const QString &what, const QString &reason);

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool canTake(const QMimeData *mime) const;
    bool take(const platform::Image &image, const QString &path);
    void startIntake(const QList<platform::ImageDecoder::Input> &inputs);
    void intakeDecoded(const QList<platform::ImageDecoder::Input> &inputs, int index,
                       const platform::ImageLoadResult &result);

    platform::Image m_image;
    QImage m_shown; // the image's pixels as drawn
    QString m_strImageName;
    QString m_strImageExtention;
    bool m_editable = true;
    bool m_intakeToPaint = false;
    IntakeCheck m_check;
    platform::ImageDecoder::Handle m_pending;
};
