#pragma once
// QVImageWell: the image view of one size slot in a platform panel. It shows an image scaled
// down to fit (never up beyond its own pixels), centred, aspect kept, colour-matched from its
// colour space to the screen's (sRGB; the image itself is kept as it is), and it takes the user's
// picture by drag and drop: a local image file or image data. Remote addresses are refused at
// the drag already, so nothing is ever fetched.
//
// Setting the image from code (placeholder, preview) only shows it; a drop shows the new image
// and then emits userDroppedImage, so the panel never has to tell its own updates from the
// user's. Delete or Backspace on a focused well clears it and emits userRemovedImage.
//
// Threading: main thread. Input is untrusted: files and encoded data are decoded by the decoding
// helper (platform::ImageDecoder), off the main thread and bounded to the largest icon; the drop
// shows its image when that arrives (a newer drop on the well supersedes one still decoding). The
// image a drag within the application carries is taken at once.

#include "Image.h"
#include "ImageDecoder.h"

#include <QPixmap>
#include <QWidget>

class QMimeData;

class QVImageWell : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool editable READ isEditable WRITE setEditable)

public:
    explicit QVImageWell(QWidget *parent = nullptr);
    ~QVImageWell() override;

    // Shows `image` (null clears); emits imageChanged, never userDroppedImage.
    void setImage(const platform::Image &image);
    platform::Image image() const { return m_image; }
    // The bitmap the well shows (null when it shows nothing).
    QImage bitmap() const;

    // A well that is not editable takes no drops and no Delete.
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);

    // Whether `mime` carries something the well would take (a local file or image data).
    static bool canAccept(const QMimeData *mime);
    // What a drop of `mime` does: decode, show, emit userDroppedImage. False when nothing usable
    // is in it (the well is left unchanged; so it is when the decode fails, which is logged).
    bool dropMimeData(const QMimeData *mime);
    // A dropped file or data is decoding.
    bool isDropPending() const { return bool(m_pending); }

    QSize sizeHint() const override;

Q_SIGNALS:
    void imageChanged();
    void userDroppedImage(const platform::Image &image);
    void userRemovedImage();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void takeDropped(const platform::Image &image);

    platform::Image m_image;
    QPixmap m_scaled; // the shown picture at the well's size, made on first paint
    bool m_editable = true;
    platform::ImageDecoder::Handle m_pending;
};
