#pragma once
// QVImageButton: a button drawn only from images. A push button has four (active, inactive,
// pressed, rollover); an on-off button has those four for each of its two states. The images
// come from one name (imageName), from which the whole family of resource names is derived,
// or from a function that names each image (customizeImageForPushButton / ...OnOffButton).
//
// Names derived from imageName: the base is the name without a final "On", else without a final
// "Off"; a name ending in neither has no base and gives no images. For the base B:
//   active   B + "Off"          (on-off: B + "On" / B + "Off")
//   rollover B + "OffHover"     (on-off: B + "OnHover" / B + "OffHover")
//   pressed  B + "OffPressed"   (on-off: B + "OnPressed" / B + "OffPressed")
//   inactive B + "OffDisabled"  (on-off: B + "OnDisabled" / B + "OffDisabled")
// A missing rollover, pressed or inactive image falls back to the active image of its state.
// Images are looked up in the application's resources (":/Tandrel/<name>@2x.png" on a
// high-density screen, then "<name>.png"); nothing is reported for a missing one.
//
// Every paint derives the images from the name again, so images given by a function or by the
// image setters last until the next paint while the button has a name, and are cleared at the
// next paint when it has none: a button without a usable name draws nothing. (Forms that want
// their own images set the name; the function variants exist for rows that then set one.)
//
// Interaction: the press tracks the pointer (pressed follows whether it is over the button); a
// release over the button toggles `state` (1 -> 0, anything else -> 1; push buttons too) and
// emits triggered(this), during which lastEvent() is the release. A release elsewhere changes
// nothing. Disabled, the button neither hovers nor reacts to the mouse, and a press on it goes
// to no widget under it.
//
// Main thread only.

#include "QVClickTrackingView.h"
#include "QVInterface3Export.h"

#include <QPixmap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QMouseEvent;

class QVINTERFACE3_EXPORT QVImageButton : public QVClickTrackingView {
    Q_OBJECT
    Q_PROPERTY(int buttonType READ buttonType WRITE setButtonType)
    Q_PROPERTY(int state READ state WRITE setState)
    Q_PROPERTY(int groupTag READ groupTag WRITE setGroupTag)
    Q_PROPERTY(QString imageName READ imageName WRITE setImageName)

public:
    enum ButtonType { Push = 0, OnOff = 1 };

    // Receives the four image names, each preset to "", in the order active, inactive,
    // pressed, rollover, and sets the ones it wants.
    using PushImages = std::function<void(QString &active, QString &inactive, QString &pressed,
                                          QString &rollover)>;
    // Receives four empty lists (active, inactive, pressed, rollover); each list it fills holds
    // two names, the on image first and the off image second. A list left empty (or with fewer
    // than two names) gives no images for that pair.
    using OnOffImages = std::function<void(QStringList &active, QStringList &inactive,
                                           QStringList &pressed, QStringList &rollover)>;

    explicit QVImageButton(QWidget *parent = nullptr);
    ~QVImageButton() override;

    // An enabled push button with the four images named by `images`, used unchanged.
    static QVImageButton *pushButton(const PushImages &images, QWidget *parent = nullptr);
    // An enabled on-off button with the images named by `images`.
    static QVImageButton *onOffButton(const OnOffImages &images, QWidget *parent = nullptr);

    // Makes this an enabled push button with the named images; an inactive or rollover name
    // left empty takes the active image (an empty pressed name gives no pressed image).
    void customizeImageForPushButton(const PushImages &images);
    // Makes this an enabled on-off button with the named images.
    void customizeImageForOnOffButton(const OnOffImages &images);

    // 0 push (the default), 1 on-off; any other value draws nothing.
    int buttonType() const { return m_buttonType; }
    void setButtonType(int type);
    // 1 on, anything else off. Setting it repaints and never emits triggered.
    // For the owner's use; the button never reads it.
    int groupTag() const { return m_groupTag; }
    void setGroupTag(int tag) { m_groupTag = tag; }
    QString imageName() const { return m_imageName; }
    // Stores the name, enables the button, derives the images of the current type from it.
    void setImageName(const QString &name);


    // The images now held (what the next paint would derive anew when a name is set).
    QPixmap activeImage() const { return m_active; }
    QPixmap inactiveImage() const { return m_inactive; }
    QPixmap pressedImage() const { return m_pushPressed; }
    QPixmap rolloverImage() const { return m_rollover; }
    QPixmap onActiveImage() const { return m_onActive; }
    QPixmap offActiveImage() const { return m_offActive; }
    QPixmap onInactiveImage() const { return m_onInactive; }
    QPixmap offInactiveImage() const { return m_offInactive; }
    QPixmap onPressedImage() const { return m_onPressed; }
    QPixmap offPressedImage() const { return m_offPressed; }
    QPixmap onRolloverImage() const { return m_onRollover; }
    QPixmap offRolloverImage() const { return m_offRollover; }
    void setActiveImage(const QPixmap &image) { m_active = image; update(); }
    void setInactiveImage(const QPixmap &image) { m_inactive = image; update(); }
    void setPressedImage(const QPixmap &image) { m_pushPressed = image; update(); }
    void setRolloverImage(const QPixmap &image) { m_rollover = image; update(); }
    void setOnActiveImage(const QPixmap &image) { m_onActive = image; update(); }
    void setOffActiveImage(const QPixmap &image) { m_offActive = image; update(); }
    void setOnInactiveImage(const QPixmap &image) { m_onInactive = image; update(); }
    void setOffInactiveImage(const QPixmap &image) { m_offInactive = image; update(); }
    void setOnPressedImage(const QPixmap &image) { m_onPressed = image; update(); }
    void setOffPressedImage(const QPixmap &image) { m_offPressed = image; update(); }
    void setOnRolloverImage(const QPixmap &image) { m_onRollover = image; update(); }
    void setOffRolloverImage(const QPixmap &image) { m_offRollover = image; update(); }

    // The image the button would draw now for its type, state and interaction (null for none).
    QPixmap currentImage() const;

    // The base of an image name ("SidebarOSXOn" -> "SidebarOSX"); null when it has none.
    static QString imageBase(const QString &name);
    // An image of the application's resources by name at its logical size; null when missing.
    static QPixmap bundleImage(const QString &name);

    QSize sizeHint() const override;

Q_SIGNALS:
    // The button's action: a click released over it. `state` is already toggled.
    void triggered(QVImageButton *sender);

protected:
    void paintEvent(QPaintEvent *event) override;
    void sendAction() override { Q_EMIT triggered(this); }

private:
    void prepareImages();
    void preparePushButton();
    void prepareOnOffButton();
    void clearImages();

    int m_buttonType = Push;
    int m_groupTag = 0;
    QString m_imageName;
    QPixmap m_active, m_inactive, m_pushPressed, m_rollover;
    QPixmap m_onActive, m_offActive, m_onInactive, m_offInactive;
    QPixmap m_onPressed, m_offPressed, m_onRollover, m_offRollover;
};
