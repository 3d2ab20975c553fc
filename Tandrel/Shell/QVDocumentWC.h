#pragma once
// QVDocumentWC controls the application's one document window. It shows either the source-image
// view (QVMainVC) or, after Generate, the target tabs (QVSplitterVC) in the window's content,
// answers the document commands of the menu bar and keeps them enabled or disabled, and ends the
// application when the window closes.
//
// Life: made once by the application delegate (the window is made with it, hidden), shown with
// showWindow(), alive until the application ends. The source-image view lives as long as the
// controller; the target tabs from Generate until their last tab has closed.
//
// Menu validation: validateMenuItem() is the one rule set (QVMenuValidation) applied to the
// current state; updateMenuItems() applies it to every document item and runs whenever the
// source-image view or the tabs change, and at the end of every command, so that shortcuts are
// enabled exactly when the items are. A command called while its item is disabled does nothing.
//
// Threading: main thread only.

#include "QVDocumentWindowDelegate.h"
#include "QVMainVCDelegate.h"
#include "QVMenuValidation.h"
#include "QVSplitterVCDelegate.h"
#include "QVWindowController.h"

#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QVDocumentWindow;
class QVMainMenu;
class QVMainVC;
class QVSplitterVC;

class QVDocumentWC : public QVWindowController,
                     public QVMainVCDelegate,
                     public QVSplitterVCDelegate,
                     public QVDocumentWindowDelegate {
    Q_OBJECT

public:
    // Makes the window (hidden) with its menu bar, restores its frame and shows the source-image
    // view in it.
    explicit QVDocumentWC(QObject *parent = nullptr);
    ~QVDocumentWC() override;

    QWidget *window() const override;
    QVDocumentWindow *documentWindow() const;
    // The container in the window's content into which the two views are swapped.
    QWidget *generalDocumentView() const;
    QVMainVC *mainVC() const;
    // Null while no tabs are shown.
    QVSplitterVC *splitterVC() const;
    // The window's menu bar; the application delegate connects its own commands.
    QVMainMenu *mainMenu() const;

    // Shows the source-image view in the content (through the shared transition, not animated).
    void showMainView();

    // QVMainVCDelegate: Generate. Makes the tabs if there are none, with the source-image view's
    // tool image, hands them the mask and shows them.
    void showSplitter(unsigned targetMask) override;
    // QVSplitterVCDelegate: after one pass through a worker queue and back, shows the source-image
    // view again and drops the tabs.
    void lastTabDidClose() override;
    // QVDocumentWindowDelegate: yes with no tabs; with tabs closes the active one and says no.
    bool documentWindowShouldClose() override;
    // The window is closing: the application ends.
    void windowWillClose();

    // The document commands.
    void openFile();
    void addTarget(int tag);
    void generateIcon_MM();
    void clearSpace_MM();
    void closeAllTabs();
    void closeAllInactiveTabs();
    void changeTab_MM(int tag);
    void changeiOSType_MM(int tag);
    void previewInDock_MM();

    QVMenuValidation::State validationState() const;
    QVMenuValidation::Result validateMenuItem(QVMenuCommand command, int tag = -1) const;
    QVMenuValidation::Result validateMenuItem(const QAction *item) const;
    // Some tab has the target of the tab command's tag.
    bool isItemExist(int tag) const;
    void updateMenuItems();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showMainView(const std::function<void()> &completion);
    // The window keeps the shown view's minimum size as its own least size.
    void fitWindowToContent();
    void connectMenu();
    bool isEnabled(QVMenuCommand command, int tag = -1) const;

    std::unique_ptr<QVDocumentWindow> m_window;
    QPointer<QWidget> m_generalDocumentView;
    std::unique_ptr<QVMainVC> m_mainVC;
    std::unique_ptr<QVSplitterVC> m_splitterVC;
    QVMainMenu *m_mainMenu = nullptr;
};
