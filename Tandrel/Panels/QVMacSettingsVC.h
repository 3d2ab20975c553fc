#pragma once
// QVMacSettingsVC: the content of the macOS panel's settings popover: two pages, corner radii
// (roundGroup) and shape masks (maskGroup), whose buttons' group tags are the mask codes the
// macOS renderer ships (QVMacMaskCodes.h). A choice in one group clears the other and tells the
// delegate the code; clicking the chosen button again turns it off and sends 0 (no mask).
//
// Threading: main thread. Ownership: the panel's; it outlives every popover showing it, so its
// page and selection stay between showings. The delegate is not owned (the panel clears it).

#include <QPointer>
#include <QWidget>

#include <memory>

namespace Ui {
class QVMacSettings;
}
class QVButton;
class QVButtonGroup;
class QVMacSettingsVCDelegate;

class QVMacSettingsVC : public QWidget {
    Q_OBJECT

public:
    explicit QVMacSettingsVC(QWidget *parent = nullptr);
    ~QVMacSettingsVC() override;

    void setDelegate(QVMacSettingsVCDelegate *delegate) { m_delegate = delegate; }
    QVMacSettingsVCDelegate *delegate() const { return m_delegate; }

    QVButtonGroup *roundGroup() const;
    QVButtonGroup *maskGroup() const;
    QWidget *generalSettingsView() const;
    QWidget *cornerSettingsView() const;
    QWidget *maskSettingsView() const;

    void showCornerView();
    void showMaskView();
    // The two groups' actions.
    void changeMaskRadius(QVButton *sender);
    void changeMask(QVButton *sender);

private:
    void chose(QVButtonGroup *other, QVButton *sender);

    std::unique_ptr<Ui::QVMacSettings> ui;
    QVMacSettingsVCDelegate *m_delegate = nullptr;
};
