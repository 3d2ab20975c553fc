/*
 * Builds the menu bar in one pass in the constructor and afterwards answers lookups over what was
 * built. Two local helpers do most of the building: one opens a menu and makes it current, the
 * other creates an item in the current menu and records it with its command in m_items. That list
 * is filled nowhere else, so its order is the menu order, and the lookups walk it from the start.
 * Nothing here connects, enables or checks an item; owners find their items by command and tag.
 */
#include "QVMainMenu.h"

#include "QVTargets.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace {

// The whole title is the lookup key, ampersand and ellipsis included, and translate() hands the
// key back as the text when it finds no translation.
QString interfaceString(const char *key)
{
    return QCoreApplication::translate("QVInterfaceString", key);
}

} // namespace

QVMainMenu::QVMainMenu(QMenuBar *menuBar, QObject *parent)
    : QObject(parent)
{
    QWidget *window = menuBar->window();

    // Items and separators go into the menu opened last, so addMenu() has to come before the first
    // of them.
    QMenu *menu = nullptr;
    auto addMenu = [&](const char *title) {
        menu = menuBar->addMenu(interfaceString(title));
        // Menus are windows of their own: they take the dark palette from the window they
        // open from.
        menu->setAttribute(Qt::WA_WindowPropagation);
    };
    auto add = [&](QVMenuCommand command, const char *name, const char *title, int tag = -1,
                   const QKeySequence &shortcut = QKeySequence(), bool checkable = false) {
        auto *action = new QAction(interfaceString(title), window);
        action->setObjectName(QLatin1String(name));
        action->setData(tag);
        action->setCheckable(checkable);
        // A standard key may have no binding on the platform, which gives an empty sequence; the
        // item then has no shortcut.
        if (!shortcut.isEmpty()) {
            action->setShortcut(shortcut);
            action->setShortcutContext(command == QVMenuCommand::PerformClose
                                           ? Qt::WindowShortcut : Qt::ApplicationShortcut);
        }
        menu->addAction(action);
        // The raw pointer stays valid only while the window lives, since the window is the
        // action's parent.
        m_items.append({action, command});
        return action;
    };
    auto separator = [&] { menu->addSeparator(); };

    addMenu("&File");
    add(QVMenuCommand::OpenFile, "openFile:", "&Open…", -1, QKeySequence::Open);
    separator();
    add(QVMenuCommand::PerformClose, "performClose:", "&Close", -1, QKeySequence::Close);
    add(QVMenuCommand::CloseAllTabs, "closeAllTabs:", "Close &All Tabs", -1,
        QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_W));
    add(QVMenuCommand::CloseAllInactiveTabs, "closeAllInactiveTabs:", "Close &Other Tabs", -1,
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_W));
    separator();
    add(QVMenuCommand::Terminate, "terminate:", "&Quit", -1, QKeySequence::Quit)
        ->setMenuRole(QAction::QuitRole);

    addMenu("&Edit");
    add(QVMenuCommand::ShowPreferences, "showPreferences:", "&Preferences…", -1,
        QKeySequence(Qt::CTRL | Qt::Key_Comma))
        ->setMenuRole(QAction::PreferencesRole);

    addMenu("&Icon");
    // The items of this command carry tags, so action(QVMenuCommand::AddTarget) with the default
    // tag -1 finds nothing; ask with a tag such as kAddAllTag.
    add(QVMenuCommand::AddTarget, "addTarget:", "Add &All Targets", QVTargets::kAddAllTag,
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    // One item per target, in the targets' order, tagged from the targets table.
    static constexpr const char *kAddTargetTitles[QVTargets::Count] = {"Add OS X Target", "Add iOS Target",
                                                                      "Add Watch Target", "Add Web Target"};
    // tabTag picks the title and so must lie between 0 and 3, while addTag is what the item
    // carries as its data.
    for (const QVTarget &target : QVTargets::all())
        add(QVMenuCommand::AddTarget, "addTarget:", kAddTargetTitles[target.tabTag], target.addTag);
    separator();
    add(QVMenuCommand::GenerateIcon, "generateIcon_MM:", "&Generate", -1,
        QKeySequence(Qt::CTRL | Qt::Key_G));
    add(QVMenuCommand::ClearSpace, "clearSpace_MM:", "C&lear", -1,
        QKeySequence(Qt::CTRL | Qt::Key_Backspace));
    separator();
    add(QVMenuCommand::ShowIconInfo, "showIconInfo:", "Icon &Information", -1,
        QKeySequence(Qt::CTRL | Qt::Key_I));

    addMenu("&View");
    // One item per target, titled by its tab, on Ctrl+1 to Ctrl+4.
    for (const QVTarget &target : QVTargets::all()) {
        // The byte array has to outlive the add() call, which takes a bare character pointer.
        const QByteArray title = target.identifier.toLatin1();
        // The digit keys have consecutive codes: tabTag 0 gives Ctrl+1 and tabTag 3 gives Ctrl+4.
        // The items are checkable but in no action group, so checking one leaves the others as
        // they are.
        add(QVMenuCommand::ChangeTab, "changeTab_MM:", title.constData(), target.tabTag,
            QKeySequence(Qt::CTRL | Qt::Key(Qt::Key_1 + target.tabTag)), true);
    }
    separator();
    // These three share one object name and one command; only the tags 0, 1 and 2 tell a handler
    // which was chosen.
    add(QVMenuCommand::ChangeiOSType, "changeiOSType_MM:", "Universal", 0, QKeySequence(), true);
    add(QVMenuCommand::ChangeiOSType, "changeiOSType_MM:", "iPhone", 1, QKeySequence(), true);
    add(QVMenuCommand::ChangeiOSType, "changeiOSType_MM:", "iPad", 2, QKeySequence(), true);
    separator();
    add(QVMenuCommand::PreviewInDock, "previewInDock_MM:", "Preview in &Dock", -1,
        QKeySequence(Qt::CTRL | Qt::Key_D));

    addMenu("&Window");
    add(QVMenuCommand::ShowTouch, "showTouch:", "&Tandrel Touch", -1,
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T));

    addMenu("&Help");
    add(QVMenuCommand::ShowHelpPanel, "showHelpPanel:", "Tandrel &Help", -1, QKeySequence::HelpContents);
    add(QVMenuCommand::ShowFeedback, "showFeedback:", "Send &Feedback…");
    separator();
    add(QVMenuCommand::AppSupport, "appSupport:", "&Support");
    add(QVMenuCommand::HomePageApp, "homePageApp:", "Tandrel &Web Site");
    separator();
    add(QVMenuCommand::ShowAboutPanel, "showAboutPanel:", "&About Tandrel")
        ->setMenuRole(QAction::AboutRole);
}

QVMainMenu::~QVMainMenu() = default;

QList<QAction *> QVMainMenu::actions() const
{
    QList<QAction *> all;
    for (const Item &item : m_items)
        all.append(item.action);
    return all;
}

QList<QAction *> QVMainMenu::actions(QVMenuCommand command) const
{
    QList<QAction *> matching;
    for (const Item &item : m_items) {
        if (item.command == command)
            matching.append(item.action);
    }
    return matching;
}

QAction *QVMainMenu::action(QVMenuCommand command, int tag) const
{
    for (const Item &item : m_items) {
        if (item.command == command && tagOf(item.action) == tag)
            return item.action;
    }
    return nullptr;
}

std::optional<QVMenuCommand> QVMainMenu::commandOf(const QAction *action) const
{
    for (const Item &item : m_items) {
        // Only addresses are compared, so a null or foreign action is not dereferenced and matches
        // nothing.
        if (item.action == action)
            return item.command;
    }
    return std::nullopt;
}

int QVMainMenu::tagOf(const QAction *action)
{
    bool ok = false;
    // An action without data, or with data that is no number, fails the conversion and counts as
    // untagged.
    const int tag = action->data().toInt(&ok);
    return ok ? tag : -1;
}
