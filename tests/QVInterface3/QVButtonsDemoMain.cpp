// A window with the styled buttons and a button group as a form sets them up, to look at and
// click through by hand (under Xvfb too). "--light" shows the light appearance; "--grab FILE"
// writes a picture of the window to FILE and quits.
#include "QVButton.h"
#include "QVButtonGroup.h"
#include "ui_QVButtonsDemo.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget window;
    Ui::QVButtonsDemo ui;
    ui.setupUi(&window);
    const bool light = app.arguments().contains(QStringLiteral("--light"));
    window.setProperty("appearance", light ? "vibrantLight" : "vibrantDark");
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, light ? QColor(236, 236, 236) : QColor(40, 40, 40));
    window.setPalette(palette);

    auto *log = new QLabel(&window);
    log->setGeometry(20, 210, 380, 30);
    log->setStyleSheet(light ? "color: #333" : "color: #ccc");
    auto report = [log](QVButton *sender) {
        log->setText(QStringLiteral("%1: tag %2, state %3")
                         .arg(sender->objectName())
                         .arg(sender->groupTag())
                         .arg(sender->state()));
    };
    QObject::connect(ui.pages, &QVButtonGroup::triggered, log, report);
    for (QVButton *button : {ui.apply, ui.remember, ui.notify, ui.more, ui.sample, ui.box})
        QObject::connect(button, &QVButton::triggered, log, report);
    window.show();
    const int grab = app.arguments().indexOf(QStringLiteral("--grab"));
    if (grab > 0 && grab + 1 < app.arguments().size())
        return window.grab().save(app.arguments().at(grab + 1)) ? 0 : 1;
    return app.exec();
}
