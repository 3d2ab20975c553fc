#pragma once
// QVMainMenu fills a menu bar with the application's commands. Each command is one QAction per
// item: its objectName is the action's name ("addTarget:"), its data() the item's tag (-1 when the
// item has none), and the menu remembers which QVMenuCommand it sends. The menu only makes the
// items; their owners connect them (document commands: QVDocumentWC, application commands:
// QVAppDelegate) and keep them enabled or disabled.
//
// Shortcuts work in every window of the application, as a main menu's do, except Close, which
// belongs to the window it is pressed in.
//
// Threading: main thread only. Ownership: the actions are children of the menu bar's window.

#include "QVMenuCommand.h"

#include <QList>
#include <QObject>

#include <optional>

class QAction;
class QMenuBar;

class QVMainMenu : public QObject {
    Q_OBJECT

public:
    // Fills `menuBar` (which must have a parent window).
    explicit QVMainMenu(QMenuBar *menuBar, QObject *parent = nullptr);
    ~QVMainMenu() override;

    QList<QAction *> actions() const;
    // The items of one command, in menu order.
    QList<QAction *> actions(QVMenuCommand command) const;
    // The item of a command with a tag (-1: the item without a tag); null when there is none.
    QAction *action(QVMenuCommand command, int tag = -1) const;

    // The command an item sends; none for an action that is not one of the menu's items.
    std::optional<QVMenuCommand> commandOf(const QAction *action) const;
    static int tagOf(const QAction *action);

private:
    struct Item {
        QAction *action;
        QVMenuCommand command;
    };
    QList<Item> m_items;
};
