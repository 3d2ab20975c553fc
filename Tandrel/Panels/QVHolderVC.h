#pragma once
// QVHolderVC: the slot holder of one iOS size: a well and its caption, placed by the iOS panel
// into whichever device-family page currently shows that size. The panel has twelve of them,
// one per slot, and moves each holder's view between the pages' empty places, so a preview and
// a dropped picture travel with the holder whatever family is shown.
//
// All holders behave alike and share one form (QVHolder.ui); they differ only by the pixel size
// they show (29 ... 1024), which sizes the well on screen and names the holder
// "QVHolder_<pixels>" (its object name). The two 120-pixel slots (iOS 7 and iOS 8) are two
// holders of the same size.
//
// Call order: construct (the form is set up), loadView() (the well shows the "PreparingDZ"
// placeholder), then setImage() as previews arrive. The well is the panel's to observe.
//
// Threading: main thread. Ownership: a widget; the panel keeps it for its own life, and the
// page container that shows it is its parent meanwhile.

#include "Image.h"

#include <QSize>
#include <QString>
#include <QWidget>

#include <memory>

class QVImageWell;
namespace Ui {
class QVHolder;
}

class QVHolderVC : public QWidget {
    Q_OBJECT

public:
    // A holder of the slot of `pixels` pixels; `iOSVersion` is kept as the holder's version.
    explicit QVHolderVC(int pixels, int iOSVersion = 1, QWidget *parent = nullptr);
    ~QVHolderVC() override;

    int pixels() const { return m_pixels; }
    int currentVersion() const { return m_currentVersion; }
    // "QVHolder_<pixels>", the holder's name for its size.
    QString nibName() const;

    // The well's size on screen: the slot's own size up to 100 pixels, 256 for the App Store
    // size (1024), so every family's page fits the panel.
    static QSize wellSizeForPixels(int pixels);
    // The whole holder: the well over its caption.
    static QSize holderSizeForPixels(int pixels);

    // The well (owned by the holder).
    QVImageWell *holderImage() const;

    // Puts the "PreparingDZ" placeholder into the well.
    void loadView();
    // Puts `image` into the well (as code, never as a drop).
    void setImage(const platform::Image &image);

private:
    std::unique_ptr<Ui::QVHolder> ui;
    int m_pixels;
    int m_currentVersion;
};
