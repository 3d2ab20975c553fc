/*
 * Keeps three check boxes and one set of bits in step. Whatever changes a box fires its
 * stateChanged signal, whose slot passes the matching bit to toggle(), the one place that changes
 * m_exportType, updates the warning and emits exportTypeChanged. setExportType() only sets the
 * boxes and relies on that path.
 */
#include "QVAccessoryVC.h"

#include "ui_QVAccessoryView.h"

#include <QCheckBox>
#include <QLabel>

QVAccessoryVC::QVAccessoryVC(QWidget *parent) : QWidget(parent), m_ui(std::make_unique<Ui::QVAccessoryView>())
{
    // The connections below come after this call, so states the form sets while it is built do not
    // reach toggle().
    m_ui->setupUi(this);
    // stateChanged, not clicked: whatever sets a box (the user, setExportType, a mixed state
    // set from outside) goes through the same action.
    connect(m_ui->exportAppIconCheckBox, &QCheckBox::stateChanged, this, &QVAccessoryVC::toggleExportAppIcon);
    connect(m_ui->exportStoreIconCheckBox, &QCheckBox::stateChanged, this, &QVAccessoryVC::toggleExportStoreIcon);
    connect(m_ui->exportAdditionalIconsCheckBox, &QCheckBox::stateChanged, this,
            &QVAccessoryVC::toggleExportAdditionaIcons);
}

QVAccessoryVC::~QVAccessoryVC() = default;

void QVAccessoryVC::loadView()
{
    m_ui->alertLabel->setVisible(false);
}

void QVAccessoryVC::setExportType(quint32 bits)
{
    // A box already in the wanted state emits nothing. The boxes change one after another, so
    // going from 1 to 2 passes through 0: listeners get 0 and then 2, and the warning is switched
    // on and off again.
    const auto set = [](QCheckBox *box, bool on) { box->setCheckState(on ? Qt::Checked : Qt::Unchecked); };
    set(m_ui->exportAppIconCheckBox, bits & AppIcons);
    set(m_ui->exportStoreIconCheckBox, bits & StoreIcon);
    set(m_ui->exportAdditionalIconsCheckBox, bits & AdditionalIcons);
}

QLabel *QVAccessoryVC::alertLabel() const { return m_ui->alertLabel; }
QCheckBox *QVAccessoryVC::exportAppIconCheckBox() const { return m_ui->exportAppIconCheckBox; }
QCheckBox *QVAccessoryVC::exportStoreIconCheckBox() const { return m_ui->exportStoreIconCheckBox; }
QCheckBox *QVAccessoryVC::exportAdditionalIconsCheckBox() const { return m_ui->exportAdditionalIconsCheckBox; }

void QVAccessoryVC::toggleExportAppIcon() { toggle(AppIcons, m_ui->exportAppIconCheckBox); }
void QVAccessoryVC::toggleExportStoreIcon() { toggle(StoreIcon, m_ui->exportStoreIconCheckBox); }
void QVAccessoryVC::toggleExportAdditionaIcons() { toggle(AdditionalIcons, m_ui->exportAdditionalIconsCheckBox); }

void QVAccessoryVC::toggle(quint32 bit, const QCheckBox *box)
{
    const quint32 before = m_exportType;
    // Only a box that is fully on counts; the mixed state is off.
    if (box->checkState() == Qt::Checked)
        m_exportType |= bit;
    else
        m_exportType &= ~bit;
    m_ui->alertLabel->setVisible(m_exportType == 0);
    // A box that moves between off and mixed leaves the bits as they were, so no signal goes out.
    if (m_exportType != before)
        Q_EMIT exportTypeChanged(m_exportType);
}
