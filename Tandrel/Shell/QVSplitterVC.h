#pragma once
// QVSplitterVC is the target tabs: one tab per chosen target and, beside the list, the platform
// panel of the active tab. The document window controller makes it at Generate and drops it after
// the last tab has closed.
//
// What stands here is the document window's side of it: the tab list with its active tab, the
// commands that the document window forwards, and the two panel states that its menu reads (the
// iOS panel's device type, the macOS panel's Dock-preview button). The panels themselves, the
// tab cells and the close animation come later behind these same entry points; until then the
// list is shown as plain rows, and closing is immediate.
//
// Threading: main thread only. Ownership: a widget; the document window's content holds it while
// it is shown, the document window controller owns it otherwise.

#include "QVSplitterVCDelegate.h"

#include "Image.h"

#include <QStringList>
#include <QWidget>

class QListWidget;

class QVSplitterVC : public QWidget {
    Q_OBJECT

public:
    struct Tab {
        QString identifier;  // "OS X Icons", "iOS Icons", "Watch Icons" or "Web Icons"
    };

    explicit QVSplitterVC(QWidget *parent = nullptr);
    ~QVSplitterVC() override;

    // Not owned; null detaches. Told when the list has become empty.
    void setDelegate(QVSplitterVCDelegate *delegate);
    QVSplitterVCDelegate *delegate() const;

    // The source image every panel is given.
    void setGeneralImagePrototype(const platform::Image &image);
    platform::Image generalImagePrototype() const;

    // Builds the list: emptied, then one tab per bit of the mask in the order 1, 2, 4, 8; the
    // first becomes the active tab.
    void chooseTabType(unsigned targetMask);

    const QList<Tab> &tabList() const;
    QStringList tabIdentifiers() const;
    // Index of the active tab in tabList().
    int currentActiveTab() const;

    // The tab command: the first tab of the tag's target (0 OS X, 1 iOS, 2 Watch, 3 Web)
    // becomes active; tab 0 when there is none or the tag is above 3.
    void changeActiveTabByTag(int tag);
    // The Close command while tabs are open.
    void closeActiveTab();
    void closeAllTabs();
    void closeAllInactiveTabs();

    // The iOS panel's device type (0 Universal, 1 iPhone, 2 iPad) and the command that changes it.
    int activeDeviceType() const;
    void changeDeviceType(int deviceType);
    // The macOS panel's Dock-preview button state (0 off, 1 on) and the command that sets it.
    int previewInDockState() const;
    void previewInDockMacIcon(int state);

Q_SIGNALS:
    // Something that menu validation reads has changed.
    void validationStateChanged();

private:
    void removeTab(int index);
    void finishChange();
    void reloadList();

    QVSplitterVCDelegate *m_delegate = nullptr;
    platform::Image m_generalImagePrototype;
    QList<Tab> m_tabList;
    int m_currentActiveTab = 0;
    int m_activeDeviceType = 0;
    int m_previewInDockState = 0;
    QListWidget *m_list = nullptr;
};
