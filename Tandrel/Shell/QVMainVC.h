#pragma once
// QVMainVC is the source-image view: the drop zone, the image's details, the target choice and
// the generate area. The document window controller makes it once and keeps it for its life.
//
// What stands here is the document window's side of it: the entry points the window and the
// application delegate call, and the state that menu validation reads. The image intake (drop,
// open panel, reading a path), the image checks and the target cells are filled in behind these
// same entry points later; until then:
//   - addNewImage() records the path and loads nothing;
//   - openNewImage() and readyClearSpace() do nothing;
//   - activateTargetByID() switches targets on in the target mask;
//   - generateIcon() hands the target mask to the delegate's showSplitter().
// setToolImage(), showReadyGenerateView() and showAlertGenerateView() set the state that the
// intake and the checks will set.
//
// Threading: main thread only. Ownership: a widget; the document window's content holds it while
// it is shown, and the controller owns it otherwise.

#include "QVMainVCDelegate.h"

#include "Image.h"

#include <QStringList>
#include <QWidget>

class QLabel;

class QVMainVC : public QWidget {
    Q_OBJECT

public:
    explicit QVMainVC(QWidget *parent = nullptr);
    ~QVMainVC() override;

    // Not owned; null detaches.
    void setDelegate(QVMainVCDelegate *delegate);
    QVMainVCDelegate *delegate() const;

    // Takes an image file by path (a file opened from the file manager or handed over by a
    // second start). Any path is accepted; one that yields no image leaves the view empty.
    void addNewImage(const QString &path);
    // The paths handed to addNewImage(), oldest first.
    QStringList addedImagePaths() const;

    // The Open command: the open panel.
    void openNewImage();
    // The Generate command (sender ignored).
    void generateIcon(QObject *sender = nullptr);
    // The Clear command (sender ignored).
    void readyClearSpace(QObject *sender = nullptr);
    // The Add Target command: 100 switches every target on, 101 to 104 the target at tag - 101
    // (OS X, iOS, Watch, Web); other tags switch nothing. It only ever switches targets on.
    void activateTargetByID(int tag);

    // The chosen targets (bits 1 OS X, 2 iOS, 4 Watch, 8 Web).
    unsigned targetMask() const;
    // The image record holds a tool image.
    bool hasToolImage() const;
    // The ready view (not the alert view) is shown in the generate area.
    bool isNormalImage() const;
    // The image handed to the target tabs at Generate.
    platform::Image generalToolImage() const;

    void setToolImage(const platform::Image &image);
    void showReadyGenerateView();
    void showAlertGenerateView();

Q_SIGNALS:
    // Something that menu validation reads has changed.
    void validationStateChanged();

private:
    void updateStatus();

    QVMainVCDelegate *m_delegate = nullptr;
    QStringList m_addedImagePaths;
    unsigned m_targetMask = 0;
    platform::Image m_toolImage;
    bool m_isNormalImage = true;
    QLabel *m_status = nullptr;
};
