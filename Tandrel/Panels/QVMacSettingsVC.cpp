/*
 * Makes two button groups act as one exclusive choice and reports it as a single code. A click in
 * either group reaches chose() with the opposite group, which is cleared before the delegate is
 * told. The page selector is separate and only decides which group is in view.
 */
#include "QVMacSettingsVC.h"

#include "QVMacSettingsVCDelegate.h"
#include "QVPanelVC.h"
#include "ui_QVMacSettings.h"

QVMacSettingsVC::QVMacSettingsVC(QWidget *parent) : QWidget(parent), ui(std::make_unique<Ui::QVMacSettings>())
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("QVMacSettingsVC"));
    ui->roundGroup->wireChildren();
    ui->maskGroup->wireChildren();
    ui->settingsPageGroup->wireChildren();
    connect(ui->roundGroup, &QVButtonGroup::triggered, this, &QVMacSettingsVC::changeMaskRadius);
    connect(ui->maskGroup, &QVButtonGroup::triggered, this, &QVMacSettingsVC::changeMask);
    QVPanelVC::wirePages(ui->settingsPageGroup, ui->generalSettingsView,
                         {ui->cornerSettingsView, ui->maskSettingsView});
}

QVMacSettingsVC::~QVMacSettingsVC() = default;

QVButtonGroup *QVMacSettingsVC::roundGroup() const { return ui->roundGroup; }
QVButtonGroup *QVMacSettingsVC::maskGroup() const { return ui->maskGroup; }
QWidget *QVMacSettingsVC::generalSettingsView() const { return ui->generalSettingsView; }
QWidget *QVMacSettingsVC::cornerSettingsView() const { return ui->cornerSettingsView; }
QWidget *QVMacSettingsVC::maskSettingsView() const { return ui->maskSettingsView; }

void QVMacSettingsVC::showCornerView()
{
    // Tags follow the order of the page list given to wirePages(): 0 is the corner page, 1 the
    // mask page. Selector and page are set together so that they agree.
    ui->settingsPageGroup->selectSegmentWithTag(0);
    QVPanelVC::showPage(ui->cornerSettingsView, ui->generalSettingsView);
}

void QVMacSettingsVC::showMaskView()
{
    ui->settingsPageGroup->selectSegmentWithTag(1);
    QVPanelVC::showPage(ui->maskSettingsView, ui->generalSettingsView);
}

void QVMacSettingsVC::changeMaskRadius(QVButton *sender)
{
    chose(ui->maskGroup, sender);
}

void QVMacSettingsVC::changeMask(QVButton *sender)
{
    chose(ui->roundGroup, sender);
}

void QVMacSettingsVC::chose(QVButtonGroup *other, QVButton *sender)
{
    // The other group is cleared even when no delegate is set, so two choices never stay lit after
    // a click.
    other->deselectAll();
    if (!sender || !m_delegate)
        return;
    // The state is read after the click: a button tagged 500 sends 500 if it is now on and 0 if it
    // is now off.
    m_delegate->maskToMacIcon(sender->state() == 1 ? sender->groupTag() : 0);
}
