/*
 * Builds frameless windows whose colours and button images follow one appearance string. The
 * constructor stores the string and sets the palette; addWindowButton() later reads it to compose
 * image names. Both compare it with kAppearanceVibrantDark only, so any other value gives the
 * light look.
 */
#include "QVAuxiliaryWindow.h"

#include "QVDocumentWindow.h"

#include "Appearance.h"
#include "BackgroundWindowMover.h"
#include "QVWindowButton.h"
#include "Resources.h"
#include "Strings.h"

#include <QApplication>
#include <QStyle>

namespace {

struct ButtonKind {
    const char *imageName;   // "Close" for "CloseDefaultSingleForDark"
    const char *title;       // what the button does, its accessible name
    QVWindowButton::WindowAction action;
};

// Close leaves the switch and shares the final return, which also gives a value outside the
// enumeration a defined result. With no default label, the compiler can warn when a new enumerator
// is not handled.
ButtonKind buttonKind(QVAuxiliaryWindow::Button kind)
{
    switch (kind) {
    case QVAuxiliaryWindow::Button::Minimize:
        return {"Min", "Minimize", QVWindowButton::WindowAction::PerformMiniaturize};
    case QVAuxiliaryWindow::Button::Zoom:
        return {"Zoom", "Zoom", QVWindowButton::WindowAction::PerformZoom};
    case QVAuxiliaryWindow::Button::Close:
        break;
    }
    return {"Close", "Close", QVWindowButton::WindowAction::PerformClose};
}

} // namespace

QVAuxiliaryWindow::QVAuxiliaryWindow(const QString &identifier, const QString &appearance, QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_appearance(appearance)
{
    setObjectName(identifier);
    setPalette(appearance == platform::kAppearanceVibrantDark ? QVDocumentWindow::vibrantDarkPalette()
                                                              : vibrantLightPalette());
    setAutoFillBackground(true);
    // Pop-up lists and menus are windows of their own: they take this window's palette.
    setAttribute(Qt::WA_WindowPropagation);
    platform::BackgroundWindowMover::install(this);
}

QVAuxiliaryWindow::~QVAuxiliaryWindow() = default;

QVWindowButton *QVAuxiliaryWindow::addWindowButton(Button kind, const QString &group, const QRect &frame,
                                                   QWidget *view)
{
    const ButtonKind button = buttonKind(kind);
    const QString look = m_appearance == platform::kAppearanceVibrantDark ? QStringLiteral("SingleForDark")
                                                                          : QStringLiteral("SingleForLight");
    // The name is joined from kind, state and look: Minimize with "Hover" in a light window asks
    // for "MinHoverSingleForLight". A new kind or state therefore needs an image for both looks.
    auto image = [&](const char *state) {
        return platform::bundleImage(platform::kMainBundlePrefix,
                                     QLatin1String(button.imageName) + QLatin1String(state) + look);
    };
    QVWindowButton *windowButton = QVWindowButton::windowButtonWithSize(QSize(12, 12), group, view);
    windowButton->setGeometry(frame);
    const QPixmap normal = image("Default");
    windowButton->setActiveImage(normal);
    windowButton->setActiveNotKeyWindowImage(normal);
    windowButton->setInactiveImage(normal);
    windowButton->setPressedImage(image("Pressed"));
    windowButton->setRolloverImage(image("Hover"));
    windowButton->setWindowAction(button.action);
    windowButton->setAccessibleName(platform::localizedString("QVInterfaceString", QLatin1String(button.title)));
    windowButton->reloadImages();
    // Qt leaves a child hidden when it is added to a parent that is already visible, so the button
    // is shown explicitly.
    windowButton->show();
    return windowButton;
}

QPalette QVAuxiliaryWindow::vibrantLightPalette()
{
    // The style's own palette is the base because the application's palette is the dark one after
    // launch, and the roles not set below would take dark colours from it. setColor() without a
    // group covers the disabled and inactive groups too, so disabled text has the same colour as
    // active text.
    QPalette palette = QApplication::style()->standardPalette();
    palette.setColor(QPalette::Window, QColor(0xec, 0xec, 0xee));
    palette.setColor(QPalette::WindowText, QColor(0x1d, 0x1d, 0x1f));
    palette.setColor(QPalette::Base, QColor(0xff, 0xff, 0xff));
    palette.setColor(QPalette::Text, QColor(0x1d, 0x1d, 0x1f));
    return palette;
}
