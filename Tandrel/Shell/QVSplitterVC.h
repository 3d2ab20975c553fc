#pragma once
// QVSplitterVC is the target tabs: a vertical list of one tab per chosen target and, beside it,
// the platform panel of the selected tab. The document window controller makes it at Generate,
// hands it the source image and the target mask, and drops it after lastTabDidClose.
//
// The list is a table of 2n - 1 rows for n tabs: even rows hold the tab's target row
// (QVTargetCellView), odd rows a thin separator; only even rows can be selected, and the
// selected tab shows through its row's on/off button, not through a highlight. A click on a row
// (or on its on/off button) selects its tab; with the list focused, the arrow keys move from tab
// to tab.
//
// Panels: the first target's panel is made, handed the source image and started at once; the
// others the first time their tab is selected. A panel goes into the panel area through the
// shared transition (without animation); the completion starts it only if it still lives. The
// panel of a closed tab is destroyed (its plug-in link broken at once), taken off the screen and
// disabled, and deleted on a later turn of the event loop, so nothing queued for it, and no
// click, reaches a panel or plug-in that is gone.
//
// Closing: one tab at a time with a 0.25 s ease-out animation (its row slides up, its separator
// fades, the list's height follows); the record and the panel go at once, the rows when the
// animation ends. While any such animation runs canTabClose() is false, which holds back the
// Close command (closeActiveTab) but not a row's own close button. "Close Other Tabs" and
// "Close All Tabs" act at once.
//
// Progress: the macOS panel's QVProgressingNotification spins the progress bar of its tab's row
// ("show") or stops and hides it (anything else).
//
// Threading: main thread only. Ownership: a widget; the document window's content holds it while
// it is shown, the document window controller owns it otherwise. The tabs own their panels (a
// panel shown is parented to the panel area, one not shown has no parent) and their rows.

#include "QVSplitterVCDelegate.h"
#include "QVTargetCellViewDelegate.h"
#include "QVTargets.h"

#include "Image.h"
#include "NotificationCenter.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <memory>

class QLabel;
class QVHLView;
class QVMacVC;
class QVMobileVC;
class QVPanelVC;
class QVTableRowView;
class QVTargetCellView;
class QVWatchVC;
class QVWebVC;
namespace Ui {
class QVSplitter;
}

class QVSplitterVC : public QWidget, public QVTargetCellViewDelegate {
    Q_OBJECT
    // The tab list's height; animated while a tab closes.
    Q_PROPERTY(int tableHeight READ tableHeight WRITE setTableHeight)

public:
    using ShowOperation = void (QVSplitterVC::*)();

    struct Tab {
        QString identifier;                  // "OS X Icons", "iOS Icons", "Watch Icons" or "Web Icons"
        QPointer<QVTargetCellView> cell;     // null until the table has made the tab's row
        ShowOperation show = nullptr;        // set with the cell: the target's show operation
    };

    static constexpr int kTabRowHeight = 100;
    static constexpr int kSeparatorRowHeight = 2;
    static constexpr double kCloseDuration = 0.25;

    explicit QVSplitterVC(QWidget *parent = nullptr);
    ~QVSplitterVC() override;

    // Not owned; null detaches. Told when the list has become empty.
    void setDelegate(QVSplitterVCDelegate *delegate);
    QVSplitterVCDelegate *delegate() const;

    // The source image every panel is given. Set before chooseTabType.
    void setGeneralImagePrototype(const platform::Image &image);
    platform::Image generalImagePrototype() const;

    // Builds the list: emptied, then one tab per bit of the mask in the order 1, 2, 4, 8; the
    // first becomes the selected one and its panel is shown (and started) at once.
    void chooseTabType(unsigned targetMask);

    const QList<Tab> &tabList() const;
    QStringList tabIdentifiers() const;
    // Index of the active tab in tabList().
    int currentActiveTab() const;
    // Index 0 to 3 of the target whose tab is selected (QVTargets order).
    int selectedTargetType() const { return m_selectedTargetType; }
    // False while a close animation runs.
    bool canTabClose() const { return m_runningCloseAnimations == 0; }

    // The list's height for `count` tabs: 103, 209, 315, 420 (0 for none).
    static int tableHeightForTabCount(int count);
    int tableHeight() const;
    void setTableHeight(int height);

    // Outlets.
    QLabel *targetLabel() const;
    QWidget *generalSplitterView() const;
    QWidget *splitterTableView() const;
    QVHLView *bottomSeparator() const;

    // The panels made so far; null until made and after their tab closed.
    QVMacVC *macVC() const;
    QVMobileVC *mobileVC() const;
    QVWatchVC *watchVC() const;
    QVWebVC *webVC() const;
    QVPanelVC *panelOfTarget(const QString &identifier) const;

    // Show a panel: made the first time (image handed, view loaded), then put into the panel
    // area through the shared transition, whose completion starts it.
    void showPanelOfTarget(int index);
    void showMacView() { showPanelOfTarget(QVTargets::Mac); }
    void showMobileView() { showPanelOfTarget(QVTargets::iOS); }
    void showWatchView() { showPanelOfTarget(QVTargets::Watch); }
    void showWebView() { showPanelOfTarget(QVTargets::Web); }

    // --- The table ------------------------------------------------------------------------
    int numberOfRows() const;
    // The row view of `row` (null out of range); its cell is made on first request.
    QVTableRowView *rowView(int row) const;
    QWidget *viewForRow(int row);
    static int heightOfRow(int row);
    static bool shouldSelectRow(int row);
    // The selected row; -1 for none (after the selected tab closed, until row 0 is selected).
    int selectedRow() const { return m_selectedRow; }
    // Selects `row` as a click would; a row that cannot be selected changes nothing.
    void selectRow(int row);

    // The tab command: the first tab of the tag's target (0 OS X, 1 iOS, 2 Watch, 3 Web)
    // becomes active; tab 0 when there is none or the tag is above 3.
    void changeActiveTabByTag(int tag);

    // QVTargetCellViewDelegate: a row's close button. Rows that are no longer in the list are
    // ignored.
    bool respondsTo(Method method) const override { return method == Method::tabDidClose; }
    void tabDidClose(QVTargetCellView *cell) override;
    // The Close command while tabs are open; nothing while canTabClose() is false.
    void closeActiveTab();
    void closeAllTabs();
    void closeAllInactiveTabs();

    // The iOS panel's device type (0 Universal, 1 iPhone, 2 iPad; 0 without that panel) and the
    // command that changes it.
    int activeDeviceType() const;
    void changeDeviceType(int deviceType);
    // The macOS panel's Dock-preview state (0 off, 1 on; 0 without that panel) and the command
    // that sets it.
    int previewInDockState() const;
    void previewInDockMacIcon(int state);

    void progressingDidChange(const platform::Notification &notification);

Q_SIGNALS:
    // Something that menu validation reads has changed.
    void validationStateChanged();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void viewDidAppear();
    void reloadData();
    void discardRows(const QList<QVTableRowView *> &rows);
    void tableViewSelectionDidChange();
    void updateOnOffButtons();
    void closeTabAt(int index);
    void showPanel(QVPanelVC *panel);
    void fitToPanel(QVPanelVC *panel);
    void destroyPanelOfTarget(const QString &identifier);
    void destroyAllPanels();
    static void retirePanel(QVPanelVC *panel);
    void rowClicked(QVTargetCellView *cell);
    static ShowOperation showOperationForTarget(const QString &identifier);

    std::unique_ptr<Ui::QVSplitter> ui;
    QVSplitterVCDelegate *m_delegate = nullptr;
    platform::Image m_generalImagePrototype;
    QList<Tab> m_tabList;
    QList<QVTableRowView *> m_rows; // the table's live rows; rows being closed are not in it
    int m_currentActiveTab = 0;
    int m_selectedTargetType = 0;
    int m_selectedRow = -1;
    int m_runningCloseAnimations = 0;
    // By QVTargets::Index; null until made and after their tab closed.
    std::array<QPointer<QVPanelVC>, QVTargets::Count> m_panels;
};
