#pragma once
// QViOSDevicesPopUpButton: the iOS panel's device-family popup. Its three items carry their
// family as a tag (0 Universal, 1 iPhone, 2 iPad), which is what the panel, the defaults and the
// document window's device-family menu speak. It draws as a plain combo box; the windows here
// have no vibrancy for it to opt out of.
//
// The user's choice arrives as activated(); selecting from code emits nothing the panel listens
// to, so the panel can mirror a menu command into the popup without hearing it back.
//
// Main thread only.

#include <QComboBox>

class QViOSDevicesPopUpButton : public QComboBox {
    Q_OBJECT

public:
    enum Family { Universal = 0, iPhone = 1, iPad = 2 };

    explicit QViOSDevicesPopUpButton(QWidget *parent = nullptr);
    ~QViOSDevicesPopUpButton() override;

    // Whether `tag` names one of the three families.
    static bool isFamily(qint64 tag);

    // The tag of the selected item; -1 when none is selected.
    int selectedTag() const;
    // Selects the item whose tag is `tag`; false, and the selection left as it was, when no item
    // has it.
    bool selectItemWithTag(int tag);
};
