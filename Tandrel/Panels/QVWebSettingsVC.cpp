/*
 * Builds two radio-style rows and keeps exactly one on for the tags they carry. A click goes
 * through changeWebVersionTypeControl, which updates the buttons and the stored selection before
 * it calls the matching toggle.
 */
#include "QVWebSettingsVC.h"

#include "QVImageButton.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>

QVWebSettingsVC::QVWebSettingsVC(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("QVWebSettingsVC"));
    auto *layout = new QGridLayout(this);
    // The tag serves as both the grid row and the group tag.
    const auto option = [this, layout](const char *objectName, const char *title, int tag) {
        auto *button = new QVImageButton(this);
        button->setObjectName(QLatin1String(objectName));
        button->setButtonType(1);
        button->setImageName(QStringLiteral("RadioButtonOff"));
        button->setFixedSize(18, 18);
        button->setGroupTag(tag);
        auto *label = new QLabel(QCoreApplication::translate("QVInterfaceString", title), this);
        button->setAccessibleName(label->text());
        layout->addWidget(button, tag, 0);
        layout->addWidget(label, tag, 1);
        connect(button, &QVImageButton::triggered, this, &QVWebSettingsVC::changeWebVersionTypeControl);
        return button;
    };
    m_exportAsImageButton = option("exportAsImageButton", "Export as Image", 0);
    m_exportAsBaseButton = option("exportAsBaseButton", "Export as Base", 1);
    // Positions must equal the group tags, since webVersionStateOn compares the index with the
    // tag.
    m_webVersionList = {m_exportAsImageButton, m_exportAsBaseButton};
    // Sets the initial choice without calling toggleImageExport.
    webVersionStateOn(0);
}

QVWebSettingsVC::~QVWebSettingsVC() = default;

void QVWebSettingsVC::changeWebVersionTypeControl(QVImageButton *sender)
{
    if (!sender)
        return;
    const int n = sender->groupTag();
    webVersionStateOn(n);
    if (n == 0)
        toggleImageExport();
    else if (n == 1)
        toggleBaseExport();
}

void QVWebSettingsVC::webVersionStateOn(int n)
{
    // With n = 1, button 0 goes off, button 1 goes on and the selection becomes "1". An n outside
    // the list turns both off and leaves the selection unchanged.
    for (int index = 0; index < m_webVersionList.size(); ++index) {
        m_webVersionList.at(index)->setState(index == n ? 1 : 0);
        if (index == n)
            m_currentWebVersionTypeControlSelection = QString::number(n);
    }
}
