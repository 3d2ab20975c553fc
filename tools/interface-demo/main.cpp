// A demonstration window of the interface controls: a frameless dark window that moves by its
// background, with close, minimise and zoom window buttons of one group (their rollover shows
// on all three together), a styled button that shows an alert, etched separators and a striped
// progress indicator that a second button starts and stops.
//
//   interface-demo                      opens the window
//   interface-demo --screenshot FILE    draws the window once into FILE (PNG) and quits
//   interface-demo --alert-screenshot FILE   the same with the alert
#include "QVAlert.h"
#include "QVButton.h"
#include "QVHLView.h"
#include "QVProgressIndicator.h"
#include "QVWindowButton.h"

#include "BackgroundWindowMover.h"
#include "Resources.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

// An image of the main bundle at the screen's density, at its logical size.
QPixmap bundleImage(const QString &name, qreal ratio)
{
    if (ratio > 1.0) {
        QPixmap dense(platform::resourcePath(platform::kMainBundlePrefix, name + QStringLiteral("@2x.png")));
        if (!dense.isNull()) {
            dense.setDevicePixelRatio(2.0);
            return dense;
        }
    }
    return QPixmap(platform::resourcePath(platform::kMainBundlePrefix, name + QStringLiteral(".png")));
}

QVWindowButton *windowButton(QWidget *window, const QString &kind, int x,
                             QVWindowButton::WindowAction action)
{
    const qreal ratio = window->screen() ? window->screen()->devicePixelRatio() : 1.0;
    auto *button = QVWindowButton::windowButtonWithSize(QSize(12, 12), QStringLiteral("groupDemo"), window);
    button->move(x, 12);
    const QString look = QStringLiteral("SingleForDark");
    button->setActiveImage(bundleImage(kind + QStringLiteral("Default") + look, ratio));
    button->setActiveNotKeyWindowImage(bundleImage(QStringLiteral("InactiveDefault") + look, ratio));
    button->setInactiveImage(bundleImage(QStringLiteral("DisabledDefault") + look, ratio));
    button->setRolloverImage(bundleImage(kind + QStringLiteral("Hover") + look, ratio));
    button->setPressedImage(bundleImage(kind + QStringLiteral("Pressed") + look, ratio));
    button->setWindowAction(action);
    return button;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    int shot = args.indexOf(QStringLiteral("--screenshot"));
    const int alertShot = args.indexOf(QStringLiteral("--alert-screenshot"));
    if (shot < 0)
        shot = alertShot;
    if (shot >= 0 && shot + 1 >= args.size()) {
        std::fprintf(stderr, "usage: interface-demo [--screenshot FILE | --alert-screenshot FILE]\n");
        return 2;
    }

    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.setObjectName(QStringLiteral("DemoWindow"));
    window.setProperty("appearance", QStringLiteral("vibrantDark"));
    window.resize(360, 200);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(0x2a, 0x2a, 0x2d));
    palette.setColor(QPalette::WindowText, QColor(0xf2, 0xf2, 0xf2));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    platform::BackgroundWindowMover::install(&window);

    windowButton(&window, QStringLiteral("Close"), 8, QVWindowButton::WindowAction::PerformClose);
    windowButton(&window, QStringLiteral("Min"), 28, QVWindowButton::WindowAction::PerformMiniaturize);
    windowButton(&window, QStringLiteral("Zoom"), 48, QVWindowButton::WindowAction::PerformZoom);

    auto *result = new QLabel(QStringLiteral("Drag the background to move the window."), &window);
    result->setGeometry(20, 44, 320, 20);

    auto *show = new QVButton(&window);
    show->setTitle(QStringLiteral("Show alert"));
    show->setBorder(true);
    show->setGeometry(20, 100, 125, 26);
    QObject::connect(show, &QVButton::triggered, &window, [result] {
        QVAlert::showAlertWithTitle(
            QStringLiteral("Do you like the window buttons?"),
            QStringLiteral("While this alert is up the window buttons are disabled."),
            {QStringLiteral("Yes"), QStringLiteral("Not yet")}, true,
            [result](int code, bool checkBoxOn) {
                result->setText(QStringLiteral("Alert ended with code %1, check box %2")
                                    .arg(code)
                                    .arg(checkBoxOn ? QStringLiteral("on") : QStringLiteral("off")));
            });
    });

    // A separator under the title row in the window's own colour (dark-gray here), and a tapering
    // one above the progress row.
    auto *titleLine = new QVHLView(&window);
    titleLine->setGeometry(0, 30, 360, 2);
    auto *progressLine = new QVHLView(&window);
    progressLine->setType(QStringLiteral("tapering"));
    progressLine->setColor(QStringLiteral("vibrant"));
    progressLine->setGeometry(20, 138, 320, 2);

    auto *progress = new QVProgressIndicator(&window);
    progress->setGeometry(160, 160, 180, 12);
    progress->setMaxValue(100);
    progress->startAnimation();
    auto *stripes = new QVButton(&window);
    stripes->setTitle(QStringLiteral("Stop stripes"));
    stripes->setBorder(true);
    stripes->setGeometry(20, 153, 125, 26);
    QObject::connect(stripes, &QVButton::triggered, &window, [progress, stripes] {
        if (progress->isAnimating()) {
            progress->stopAnimation();
            progress->setDoubleValue(40);
            stripes->setTitle(QStringLiteral("Start stripes"));
        } else {
            progress->startAnimation();
            stripes->setTitle(QStringLiteral("Stop stripes"));
        }
    });

    window.show();
    window.activateWindow();
    if (shot >= 0) {
        const QString file = args.at(shot + 1);
        if (alertShot >= 0) {
            // Draw the alert from inside its modal run, then end it with its first button.
            QTimer::singleShot(100, &window, [&window, show, file] {
                QTimer::singleShot(100, &window, [file] {
                    QWidget *alert = QApplication::activeModalWidget();
                    const bool saved = alert && alert->grab().save(file, "PNG");
                    if (alert) {
                        if (auto *first = alert->findChild<QVButton *>(QStringLiteral("button1")))
                            Q_EMIT first->triggered(first);
                    }
                    QTimer::singleShot(0, qApp, [saved] { QApplication::exit(saved ? 0 : 1); });
                });
                Q_EMIT show->triggered(show);
            });
        } else {
            QTimer::singleShot(100, &window, [&window, file] {
                QApplication::exit(window.grab().save(file, "PNG") ? 0 : 1);
            });
        }
    }
    return app.exec();
}
