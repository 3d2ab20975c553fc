#pragma once
// QVTouchWC is the pairing window's controller (form "QVTouch", window identifier
// "TouchWindow"). Its sidebar lists the companion devices found and not paired yet ("Pending")
// and the devices paired in this run ("Pair"); its content area shows one of four views: nothing
// found (EMPTY), a prompt to choose a device (CHOOSE), the passcode entry of a pending device
// (PENDING) or a paired device's details (PAIR). It runs the pairing over the connection
// manager: the passcode (request 0), this computer's information (1) once the device has taken
// the passcode, and the device's record (2), which it keeps in the paired-device registry.
//
// Pairing, in order: choose the device under "Pending"; type four digits (the fourth sends at
// once, even with an earlier cell empty); the device answers 200; the computer's information
// goes to that device; once a service of that device with the TXT "Mode" "working" is listed,
// the next change of the service list asks it for its record; the record joins the registry and
// "Pair", and the device is no longer listed under "Pending".
//
// What a device cannot make the window do:
//   - be asked for its record, or be paired, without having taken a passcode typed in this run:
//     until then a device in the "working" mode is listed under "Pending" like any other;
//   - have its answer applied to another device: a passcode reply applies to the device that
//     sent it, whatever row is selected when it comes; a record is taken only when its "ID" is
//     the identifier of the connection it came on;
//   - show markup: every text of a device is plain text.
// A device that sends its record again replaces its row under "Pair" instead of adding one; a
// record that is not taken (not JSON, not its own) changes nothing on screen: only a device
// really paired is announced as such.
// The passcode is never logged; the cells are cleared once it is sent and at every reply.
//
// The controller and its window stay for the process; closing the window hides it, and the
// next showWindow() shows it as it was.
//
// Ownership: the controller owns its window and the four content views. The manager and the
// registry are not owned (the application's shared ones by default) and must outlive it.
// Threading: main thread.

#include "QVPasscodeCellViewDelegate.h"
#include "QVWindowController.h"

#include <QList>
#include <QModelIndex>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantMap>

#include <memory>

namespace Ui {
class QVTouch;
}

class QVConnectionManager;
class QVDeviceInfoTableModel;
class QVPairListTableRowView;
class QVPasscodeCellView;
class QVTouchDeviceManager;
class QVTouchListModel;
class QVWindowButton;

class QVTouchWC : public QVWindowController, public QVPasscodeCellViewDelegate {
    Q_OBJECT

public:
    enum class ContentView { None, Empty, Choose, Pending, Pair };

    static constexpr int kRowHeight = 35;
    // The group insertions' animation group, and each row's slide or fade.
    static constexpr double kGroupDuration = 0.5;
    static constexpr double kRowDuration = 0.25;

    // manager, registry: null for the application's shared ones.
    explicit QVTouchWC(QVConnectionManager *manager = nullptr, QVTouchDeviceManager *registry = nullptr,
                       QObject *parent = nullptr);
    ~QVTouchWC() override;

    QWidget *window() const override;
    // Shows the window, centred on the screen the first time.
    void showWindow(QObject *sender) override;

    // The content views, shown with the shared transition, animated; the passcode entry puts the
    // focus into its first cell once it is shown.
    void showEmptyTouchView();
    void showChooseDeviceView();
    void showPendingTouchView();
    void showPairTouchView();
    // The view asked for last.
    ContentView contentView() const { return m_contentView; }

    // The observers of the manager's notifications.
    void serviceCountDidChange();
    void serviceResponseDidGet(const QVariantMap &payload);

    void clearPasscode();
    void sendPasscode();
    void passcodeCell(QVPasscodeCellView *cell, const QString &text) override;

    QStringList topLevelItems() const;
    QList<QVariantMap> childrenOf(const QString &group) const;
    // The item last shown in the passcode entry or the details.
    QVariantMap selectedItem() const { return m_selectedItem; }
    // The sidebar's rows (with every group open) and their row views.
    QVTouchListModel *outlineModel() const { return m_model; }
    QVPairListTableRowView *rowView(int row) const;
    QVDeviceInfoTableModel *deviceInfoModel() const { return m_deviceInfo; }

private:
    void windowDidLoad();
    void initializeTouchDesign();
    void outlineViewSelectionDidChange();
    void showContent(QWidget *view, ContentView which, bool focusFirstCell);

    QModelIndex selectedIndex() const;
    void selectRow(int row);
    void reselect(const QVariantMap &item);
    void reloadRow(const QModelIndex &index);
    void makeRowViews(const QModelIndex &parent, int first, int last);
    QWidget *makeCell(const QModelIndex &index) const;

    // The sidebar's rows that come and go, animated.
    void insertItemsSliding(const QString &group, int index, const QList<QVariantMap> &items);
    void removeItemsSliding(const QString &group, const QList<int> &rows);
    void insertGroupFading(const QString &group, int index, const QList<QVariantMap> &items);
    void removeGroupFading(const QString &group);
    void slideIn(const QList<QModelIndex> &indexes);
    void fadeOut(const QRect &area);

    void deviceInformationArrived(const QString &deviceIdentifier, const QVariantMap &response);

    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<Ui::QVTouch> ui;
    QList<QWidget *> m_contentViews;  // owned while not shown
    QPointer<QVConnectionManager> m_manager;
    QVTouchDeviceManager *m_registry;
    QVTouchListModel *m_model = nullptr;
    QVDeviceInfoTableModel *m_deviceInfo = nullptr;
    QVWindowButton *closeWindowButton = nullptr;
    QList<QVPasscodeCellView *> m_passcodeArray;
    QVariantMap m_selectedItem;
    ContentView m_contentView = ContentView::None;
    bool m_shownBefore = false;
    // The devices a passcode typed in this run went to, and those that took it.
    QSet<QString> m_passcodeSentTo;
    QSet<QString> m_passcodeTakenBy;
};
