#pragma once
// QVAccessoryVC: the accessory view of the iOS exports, shown inside the export dialogs: three
// check boxes (app icons, App Store icon, additional icons) and a label that warns when none is
// chosen. The boxes start on; exportType() holds them as bits (1 app icons, 2 store icon,
// 4 additional icons). A box in the mixed state counts as off.
//
// The form is QVAccessoryView.ui. Its owner calls loadView() once after construction (the
// renderer does at once), which hides the warning.
//
// Threading: main thread (it is a widget). Ownership: the renderer keeps it for its life; a
// dialog borrows it and hands it back before the dialog goes.

#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;

namespace Ui {
class QVAccessoryView;
}

class QVAccessoryVC : public QWidget {
    Q_OBJECT
    Q_PROPERTY(quint32 exportType READ exportType WRITE setExportType NOTIFY exportTypeChanged)

public:
    enum Bit : quint32 { AppIcons = 1, StoreIcon = 2, AdditionalIcons = 4 };

    explicit QVAccessoryVC(QWidget *parent = nullptr);
    ~QVAccessoryVC() override;

    // Hides the warning label (the boxes start on).
    void loadView();

    quint32 exportType() const { return m_exportType; }
    // Sets the boxes to `bits`, which updates exportType and the warning through the actions.
    void setExportType(quint32 bits);

    QLabel *alertLabel() const;
    QCheckBox *exportAppIconCheckBox() const;
    QCheckBox *exportStoreIconCheckBox() const;
    QCheckBox *exportAdditionalIconsCheckBox() const;

public Q_SLOTS:
    // The boxes' actions: each sets its bit when its box is on and clears it otherwise, then
    // shows the warning exactly when no bit is left.
    void toggleExportAppIcon();
    void toggleExportStoreIcon();
    void toggleExportAdditionaIcons();

Q_SIGNALS:
    void exportTypeChanged(quint32 exportType);

private:
    void toggle(quint32 bit, const QCheckBox *box);

    std::unique_ptr<Ui::QVAccessoryView> m_ui;
    quint32 m_exportType = AppIcons | StoreIcon | AdditionalIcons;
};
