/*
 * Decides from a snapshot of the document window whether a menu command is enabled and how its
 * item is marked. validateMenuItem() first works out the active tab's identifier, then picks one
 * rule per command. Nothing is stored between calls, so equal input gives an equal result.
 */
#include "QVMenuValidation.h"

#include "QVTargets.h"

using Result = QVMenuValidation::Result;
using ItemState = QVMenuValidation::ItemState;

bool QVMenuValidation::isItemExist(int tag, const QStringList &tabIdentifiers)
{
    const QString identifier = QVTargets::identifierForIndex(tag);
    // The empty test comes first so that a tag without a target cannot match an empty entry in the
    // list.
    return !identifier.isEmpty() && tabIdentifiers.contains(identifier);
}

QString QVMenuValidation::activeTabIdentifier(const State &state)
{
    // An index outside the list yields an empty identifier, which then equals no target, so
    // commands tied to the active tab stay disabled.
    if (!state.hasTabs || state.currentActiveTab < 0
        || state.currentActiveTab >= state.tabIdentifiers.size())
        return QString();
    return state.tabIdentifiers.at(state.currentActiveTab);
}

Result QVMenuValidation::validateMenuItem(QVMenuCommand command, int tag, const State &state)
{
    const bool tabs = state.hasTabs;
    const QString active = activeTabIdentifier(state);

    switch (command) {
    case QVMenuCommand::OpenFile:
    case QVMenuCommand::AddTarget:
        return {!tabs, ItemState::Untouched};

    case QVMenuCommand::GenerateIcon:
        return {!tabs && state.targetMask != 0 && state.hasToolImage && state.isNormalImage,
                ItemState::Untouched};

    case QVMenuCommand::ClearSpace:
        return {!tabs && state.targetMask != 0 && state.hasToolImage, ItemState::Untouched};

    case QVMenuCommand::CloseAllTabs:
    case QVMenuCommand::CloseAllInactiveTabs:
        return {tabs && state.tabIdentifiers.size() > 1, ItemState::Untouched};

    case QVMenuCommand::PreviewInDock:
        return {tabs && active == QVTargets::kMac, ItemState::Untouched};

    case QVMenuCommand::ChangeiOSType: {
        const bool enabled = tabs && active == QVTargets::kiOS;
        if (!enabled)
            return {false, ItemState::Off};
        // With device type 1, the item tagged 1 is On and its siblings are Off.
        return {true, tag == state.iOSActiveDeviceType ? ItemState::On : ItemState::Off};
    }

    case QVMenuCommand::ChangeTab: {
        if (!tabs)
            return {false, ItemState::Untouched};
        if (!isItemExist(tag, state.tabIdentifiers))
            return {false, ItemState::Off};
        // isItemExist() holds only for tags 0 to 3.
        return {true, active == QVTargets::identifierForIndex(tag) ? ItemState::On : ItemState::Off};
    }

    // PerformClose and the application commands end here.
    default:
        return {false, ItemState::Untouched};
    }
}
