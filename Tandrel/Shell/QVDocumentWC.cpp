/*
 * Connects the menu bar, the document window and the two views that take turns in its container. A
 * command passes the validation rules, acts on a view and then refreshes the menu; changes inside
 * a view come back through validationStateChanged or a delegate call. Whether m_splitterVC is null
 * decides throughout if tabs exist: for validation, for closing and for the window's least size.
 * m_mainVC is made during construction and is not replaced.
 */
#include "QVDocumentWC.h"

#include "QVDocumentWindow.h"
#include "QVMainMenu.h"
#include "QVMainVC.h"
#include "QVSplitterVC.h"
#include "QVTargets.h"
#include "QVUserDefaultsKeys.h"

#include "Dispatch.h"
#include "QVTransition.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QMenuBar>

// The order of the steps matters: the container must exist before a view is placed in it,
// connectMenu() needs both the window and the menu, and showMainView() ends by updating the menu
// items.
QVDocumentWC::QVDocumentWC(QObject *parent)
    : QVWindowController(parent)
{
    m_window = std::make_unique<QVDocumentWindow>();
    m_window->setDocumentWindowDelegate(this);
    connect(m_window.get(), &QVDocumentWindow::windowWillClose, this, &QVDocumentWC::windowWillClose);

    auto *content = new QWidget(m_window.get());
    content->setObjectName(QStringLiteral("generalDocumentView"));
    m_window->setCentralWidget(content);
    // The views are placed by frame, as the shared transition does: the container keeps the one
    // it shows at its own size.
    content->installEventFilter(this);
    // The window owns the container as its central widget; this QPointer turns null by itself when
    // the window destroys it.
    m_generalDocumentView = content;

    m_mainMenu = new QVMainMenu(m_window->menuBar(), this);
    connectMenu();

    // What loading the window does: its frame comes back from the last run, and the source-image
    // view goes in.
    m_window->setFrameAutosaveName(kQVDocumentFrameAutosaveName);
    showMainView();
}

// After this body the members are destroyed in reverse order of declaration, so both views go
// before the window. A view still in the container thus leaves it on its own destruction and is
// not deleted a second time as the container's child. Keep m_window declared ahead of the views.
QVDocumentWC::~QVDocumentWC()
{
    m_window->setDocumentWindowDelegate(nullptr);
    if (m_splitterVC)
        m_splitterVC->setDelegate(nullptr);
}

QWidget *QVDocumentWC::window() const
{
    return m_window.get();
}

QVDocumentWindow *QVDocumentWC::documentWindow() const
{
    return m_window.get();
}

QWidget *QVDocumentWC::generalDocumentView() const
{
    return m_generalDocumentView;
}

QVMainVC *QVDocumentWC::mainVC() const
{
    return m_mainVC.get();
}

QVSplitterVC *QVDocumentWC::splitterVC() const
{
    return m_splitterVC.get();
}

QVMainMenu *QVDocumentWC::mainMenu() const
{
    return m_mainMenu;
}

void QVDocumentWC::showMainView()
{
    showMainView({});
}

// Serves both the first showing, from the constructor, and the return from the tabs. The view is
// made and connected only once. The completion belongs to the transition and may run on a later
// turn, after this method has already refitted the window and updated the menu.
void QVDocumentWC::showMainView(const std::function<void()> &completion)
{
    if (!m_mainVC) {
        m_mainVC = std::make_unique<QVMainVC>();
        m_mainVC->setDelegate(this);
        connect(m_mainVC.get(), &QVMainVC::validationStateChanged, this, &QVDocumentWC::updateMenuItems);
    }
    QVTransition::sharedTransition()->showChooseView(m_mainVC.get(), m_generalDocumentView, false, completion);
    fitWindowToContent();
    updateMenuItems();
}

void QVDocumentWC::showSplitter(unsigned targetMask)
{
    // A Generate while tabs are open reuses them: they get the new mask, but keep the prototype
    // image they were given when made.
    if (!m_splitterVC) {
        m_splitterVC = std::make_unique<QVSplitterVC>();
        m_splitterVC->setDelegate(this);
        m_splitterVC->setGeneralImagePrototype(m_mainVC->generalToolImage());
        connect(m_splitterVC.get(), &QVSplitterVC::validationStateChanged, this,
                &QVDocumentWC::updateMenuItems);
    }
    m_splitterVC->chooseTabType(targetMask);
    QVTransition::sharedTransition()->showChooseView(m_splitterVC.get(), m_generalDocumentView, false);
    fitWindowToContent();
    updateMenuItems();
}

void QVDocumentWC::fitWindowToContent()
{
    // The tabs while there are any (also before their swap has come), else the source-image view.
    QWidget *view = m_splitterVC ? static_cast<QWidget *>(m_splitterVC.get()) : m_mainVC.get();
    // The larger value counts in each direction: a minimum of 400 x 300 with a hint of 350 x 500
    // gives 400 x 500. A view without a layout has an invalid hint, which leaves its set minimum
    // unchanged.
    if (view)
        m_window->setContentMinimumSize(view->minimumSize().expandedTo(view->minimumSizeHint()));
}

void QVDocumentWC::lastTabDidClose()
{
    // The closing tab is still in the middle of its own handling: the views are swapped only
    // once that has finished.
    QPointer<QVDocumentWC> self(this);
    platform::dispatchGlobal([self] {
        platform::dispatchMain([self] {
            // The controller may have gone while the work was queued, which the QPointer shows.
            // The second test also makes a repeated notice harmless: the first one has already
            // released the tabs.
            if (!self || !self->m_splitterVC)
                return;
            // Releasing sets m_splitterVC to null at once, so showMainView() below measures and
            // validates as if the tabs had gone, although their view is still in the container.
            // From here the completion is responsible for deleting them, and clearing the delegate
            // and the connection keeps them from calling back meanwhile.
            QVSplitterVC *tabs = self->m_splitterVC.release();
            tabs->setDelegate(nullptr);
            tabs->disconnect(self);
            // The transition hands the tabs' view back (out of the window) when it swaps, on a
            // later turn; they go then. Should the window go first, they go with it.
            self->showMainView([tabs] { delete tabs; });
        });
    });
}

// The answer stays no from Generate until the deferred part of lastTabDidClose() has released the
// tabs. With two tabs, two closes each take one tab, and a later one closes the window.
bool QVDocumentWC::documentWindowShouldClose()
{
    if (!m_splitterVC)
        return true;
    m_splitterVC->closeActiveTab();
    return false;
}

void QVDocumentWC::windowWillClose()
{
    QCoreApplication::quit();
}

void QVDocumentWC::openFile()
{
    // The rules are asked afresh instead of reading the action's enabled flag, so a direct call
    // obeys the same condition as the menu item. The other commands do the same.
    if (!isEnabled(QVMenuCommand::OpenFile))
        return;
    m_mainVC->openNewImage();
    updateMenuItems();
}

void QVDocumentWC::addTarget(int tag)
{
    if (!isEnabled(QVMenuCommand::AddTarget, tag))
        return;
    m_mainVC->activateTargetByID(tag);
    updateMenuItems();
}

void QVDocumentWC::generateIcon_MM()
{
    if (!isEnabled(QVMenuCommand::GenerateIcon))
        return;
    m_mainVC->generateIcon(nullptr);
    updateMenuItems();
}

void QVDocumentWC::clearSpace_MM()
{
    if (!isEnabled(QVMenuCommand::ClearSpace))
        return;
    m_mainVC->readyClearSpace(nullptr);
    updateMenuItems();
}

void QVDocumentWC::closeAllTabs()
{
    if (!isEnabled(QVMenuCommand::CloseAllTabs))
        return;
    // There is no null test here or in the other tab commands: they depend on the rules refusing
    // them while hasTabs is false. lastTabDidClose() defers dropping the tabs, so the update below
    // can still see them; showMainView() updates the items again afterwards.
    m_splitterVC->closeAllTabs();
    updateMenuItems();
}

void QVDocumentWC::closeAllInactiveTabs()
{
    if (!isEnabled(QVMenuCommand::CloseAllInactiveTabs))
        return;
    m_splitterVC->closeAllInactiveTabs();
    updateMenuItems();
}

void QVDocumentWC::changeTab_MM(int tag)
{
    if (!isEnabled(QVMenuCommand::ChangeTab, tag))
        return;
    m_splitterVC->changeActiveTabByTag(tag);
    updateMenuItems();
}

void QVDocumentWC::changeiOSType_MM(int tag)
{
    if (!isEnabled(QVMenuCommand::ChangeiOSType, tag))
        return;
    m_splitterVC->changeDeviceType(tag);
    updateMenuItems();
}

void QVDocumentWC::previewInDock_MM()
{
    if (!isEnabled(QVMenuCommand::PreviewInDock))
        return;
    // The Dock-preview button: off becomes on, any other state off.
    const int state = m_splitterVC->previewInDockState() == 0 ? 1 : 0;
    m_splitterVC->previewInDockMacIcon(state);
    updateMenuItems();
}

// Collects a snapshot by value. Fields of a view that does not exist keep the defaults of State.
QVMenuValidation::State QVDocumentWC::validationState() const
{
    QVMenuValidation::State state;
    if (m_mainVC) {
        state.targetMask = m_mainVC->targetMask();
        state.hasToolImage = m_mainVC->hasToolImage();
        state.isNormalImage = m_mainVC->isNormalImage();
    }
    if (m_splitterVC) {
        state.hasTabs = true;
        state.tabIdentifiers = m_splitterVC->tabIdentifiers();
        state.currentActiveTab = m_splitterVC->currentActiveTab();
        state.iOSActiveDeviceType = m_splitterVC->activeDeviceType();
    }
    return state;
}

QVMenuValidation::Result QVDocumentWC::validateMenuItem(QVMenuCommand command, int tag) const
{
    return QVMenuValidation::validateMenuItem(command, tag, validationState());
}

QVMenuValidation::Result QVDocumentWC::validateMenuItem(const QAction *item) const
{
    // An item the menu has no command for gets a default Result.
    const std::optional<QVMenuCommand> command = m_mainMenu->commandOf(item);
    if (!command)
        return {};
    return validateMenuItem(*command, QVMainMenu::tagOf(item));
}

bool QVDocumentWC::isItemExist(int tag) const
{
    return m_splitterVC && QVMenuValidation::isItemExist(tag, m_splitterVC->tabIdentifiers());
}

bool QVDocumentWC::isEnabled(QVMenuCommand command, int tag) const
{
    return validateMenuItem(command, tag).enabled;
}

void QVDocumentWC::updateMenuItems()
{
    if (!m_mainMenu)
        return;
    // One snapshot serves the whole loop, so all items are judged by the same state.
    const QVMenuValidation::State state = validationState();
    for (QAction *action : m_mainMenu->actions()) {
        const std::optional<QVMenuCommand> command = m_mainMenu->commandOf(action);
        switch (*command) {
        case QVMenuCommand::OpenFile:
        case QVMenuCommand::AddTarget:
        case QVMenuCommand::GenerateIcon:
        case QVMenuCommand::ClearSpace:
        case QVMenuCommand::CloseAllTabs:
        case QVMenuCommand::CloseAllInactiveTabs:
        case QVMenuCommand::ChangeTab:
        case QVMenuCommand::ChangeiOSType:
        case QVMenuCommand::PreviewInDock:
            break;
        default:
            continue;  // not a document command: the application delegate keeps it
        }
        const QVMenuValidation::Result result =
            QVMenuValidation::validateMenuItem(*command, QVMainMenu::tagOf(action), state);
        action->setEnabled(result.enabled);
        // Untouched leaves the check mark as it is. setChecked() emits toggled() but not
        // triggered(), so setting a mark here cannot run the item's command again.
        if (result.state != QVMenuValidation::ItemState::Untouched)
            action->setChecked(result.state == QVMenuValidation::ItemState::On);
    }
}

// Must run once per menu: a second run would connect each action again and make one click carry
// out its command twice.
void QVDocumentWC::connectMenu()
{
    const std::pair<QVMenuCommand, void (QVDocumentWC::*)(int)> tagged[] = {
        {QVMenuCommand::AddTarget, &QVDocumentWC::addTarget},
        {QVMenuCommand::ChangeTab, &QVDocumentWC::changeTab_MM},
        {QVMenuCommand::ChangeiOSType, &QVDocumentWC::changeiOSType_MM},
    };
    for (const auto &[command, method] : tagged) {
        for (QAction *action : m_mainMenu->actions(command)) {
            // The tag is read now and captured by value: an item with tag 3 calls its method with
            // 3, and a tag changed later would not be noticed.
            const int tag = QVMainMenu::tagOf(action);
            connect(action, &QAction::triggered, this, [this, method = method, tag] { (this->*method)(tag); });
        }
    }

    const std::pair<QVMenuCommand, void (QVDocumentWC::*)()> plain[] = {
        {QVMenuCommand::OpenFile, &QVDocumentWC::openFile},
        {QVMenuCommand::GenerateIcon, &QVDocumentWC::generateIcon_MM},
        {QVMenuCommand::ClearSpace, &QVDocumentWC::clearSpace_MM},
        {QVMenuCommand::CloseAllTabs, &QVDocumentWC::closeAllTabs},
        {QVMenuCommand::CloseAllInactiveTabs, &QVDocumentWC::closeAllInactiveTabs},
        {QVMenuCommand::PreviewInDock, &QVDocumentWC::previewInDock_MM},
    };
    for (const auto &[command, method] : plain) {
        for (QAction *action : m_mainMenu->actions(command))
            connect(action, &QAction::triggered, this, [this, method = method] { (this->*method)(); });
    }
    // Close goes to the window instead of a method here, and updateMenuItems() leaves its enabled
    // state alone. The window as context object ends the connection when it is destroyed.
    for (QAction *action : m_mainMenu->actions(QVMenuCommand::PerformClose))
        connect(action, &QAction::triggered, m_window.get(), [this, action] { m_window->performClose(action); });
}

bool QVDocumentWC::eventFilter(QObject *watched, QEvent *event)
{
    // A view's minimum has changed (the tabs show a panel that needs more room, the list of
    // targets grows): the window follows.
    if (watched == m_generalDocumentView && event->type() == QEvent::LayoutRequest)
        fitWindowToContent();
    if (watched == m_generalDocumentView && event->type() == QEvent::Resize) {
        const QRect bounds = m_generalDocumentView->rect();
        // Both views can exist at once, but only the one whose parent is the container is resized.
        // A view that enters later must therefore get its size from whoever places it.
        for (QWidget *view : {static_cast<QWidget *>(m_mainVC.get()), static_cast<QWidget *>(m_splitterVC.get())}) {
            if (view && view->parentWidget() == m_generalDocumentView)
                view->setGeometry(bounds);
        }
    }
    // Neither event is consumed above; the base class gives the final answer.
    return QVWindowController::eventFilter(watched, event);
}
