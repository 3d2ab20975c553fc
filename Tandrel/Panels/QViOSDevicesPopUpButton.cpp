#include "QViOSDevicesPopUpButton.h"

#include "Strings.h"

QViOSDevicesPopUpButton::QViOSDevicesPopUpButton(QWidget *parent)
    : QComboBox(parent)
{
    // The items are fixed: a form cannot give a combo box item a tag, and the tags are the
    // contract with the defaults and the menu, so they are made here rather than in the form.
    addItem(platform::localizedString("QVInterfaceString", QStringLiteral("Universal")), int(Universal));
    addItem(platform::localizedString("QVInterfaceString", QStringLiteral("iPhone")), int(iPhone));
    addItem(platform::localizedString("QVInterfaceString", QStringLiteral("iPad")), int(iPad));
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

QViOSDevicesPopUpButton::~QViOSDevicesPopUpButton() = default;

bool QViOSDevicesPopUpButton::isFamily(qint64 tag)
{
    return tag == Universal || tag == iPhone || tag == iPad;
}

int QViOSDevicesPopUpButton::selectedTag() const
{
    const int index = currentIndex();
    return index < 0 ? -1 : itemData(index).toInt();
}

bool QViOSDevicesPopUpButton::selectItemWithTag(int tag)
{
    const int index = findData(tag);
    if (index < 0)
        return false;
    setCurrentIndex(index);
    return true;
}
