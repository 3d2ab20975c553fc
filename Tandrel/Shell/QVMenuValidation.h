#pragma once
// Which document commands are enabled, and which items are marked, for a given state of the
// document window. One pure function, so that the whole table can be checked case by case and
// re-applied to the menu bar whenever the state changes (a shortcut fires only when its action
// is enabled, and no menu has to be opened for that). The document window controller builds the
// state, applies the result to its actions, and asks again before a command does anything.

#include "QVMenuCommand.h"

#include <QStringList>

class QVMenuValidation {
public:
    // What the rules read: the target tabs (when they exist) and the source-image view.
    struct State {
        bool hasTabs = false;            // the target tabs exist
        QStringList tabIdentifiers;      // the tab list's identifiers, in order
        int currentActiveTab = 0;        // index of the active tab in that list
        int iOSActiveDeviceType = 0;     // the iOS panel's device type (0 to 2)
        unsigned targetMask = 0;         // the source-image view's chosen targets
        bool hasToolImage = false;       // the source-image view's record holds a tool image
        bool isNormalImage = false;      // the ready view (not the alert view) is shown
    };

    // An item's mark: left as it is, or set off or on.
    enum class ItemState { Untouched, Off, On };

    struct Result {
        bool enabled = false;
        ItemState state = ItemState::Untouched;
        bool operator==(const Result &other) const = default;
    };

    // The rules for one item: its command and its tag. Commands that are not document commands
    // are never enabled here (the application delegate answers those).
    static Result validateMenuItem(QVMenuCommand command, int tag, const State &state);

    // Some tab of the list has the target of the tab command's tag (0 to 3); never for any other
    // tag.
    static bool isItemExist(int tag, const QStringList &tabIdentifiers);

    // The active tab's identifier, empty when there is none.
    static QString activeTabIdentifier(const State &state);

private:
    QVMenuValidation() = delete;
};
