/*
 * Shows the window a subclass supplies; a minimised one goes through showNormal(), since show()
 * alone would leave it minimised, and a null window is ignored.
 */
#include "QVWindowController.h"

#include <QWidget>

QVWindowController::QVWindowController(QObject *parent)
    : QObject(parent)
{
}

QVWindowController::~QVWindowController() = default;

void QVWindowController::showWindow(QObject *)
{
    QWidget *shown = window();
    if (!shown)
        return;
    if (shown->isMinimized())
        shown->showNormal();
    else
        shown->show();
    shown->raise();
    shown->activateWindow();
}
