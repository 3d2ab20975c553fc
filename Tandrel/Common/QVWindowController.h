#pragma once
// QVWindowController is the base of the application's window controllers: it owns one top-level
// window and shows it on command. The application delegate makes each controller once, the first
// time its command is chosen, and keeps it for the life of the process; closing the window only
// hides it, so the next command shows the same window again.
//
// Threading: main thread only.

#include <QObject>

class QWidget;

class QVWindowController : public QObject {
    Q_OBJECT

public:
    explicit QVWindowController(QObject *parent = nullptr);
    ~QVWindowController() override;

    // The controller's window; null when it could not be made.
    virtual QWidget *window() const = 0;

    // Shows the window and brings it forward. sender: the menu item that asked, or null.
    virtual void showWindow(QObject *sender);
};
