#pragma once
// QVPreferencesWC controls the preferences window: one pop-up list per setting, whose items are
// tagged with the values stored for them, and every choice written straight into the user
// defaults as that tag: the quick-icon presets of the four targets and the quick-icon device
// family, the treatment of images that fail a target's size check (kQVDimensionControlStateSettings:
// 100 ask, 101 scale, 102 unchanged) and the completion sound (kQVSoundSettings: 1 "Complete" to
// 15 "Tink", 0 none). Readers take the value at their next use: the next image check, the next
// export's sound.
//
// The lists show the stored values when the window is made, and after that only what the user
// chooses. A stored value that is no item's tag leaves its list as the form has it, and is left
// in the defaults until the user chooses another item. Choosing a sound plays it as a preview.
//
// Life: made once by the application delegate's Preferences command and kept; the window (made
// hidden with the controller) only hides when closed, and shows again with the values it had.
//
// Threading: main thread only.

#include "QVWindowController.h"

#include <QLatin1String>

#include <memory>

class QComboBox;
class QVAuxiliaryWindow;
class QVWindowButton;
class QWidget;

namespace platform {
class Sound;
}

namespace Ui {
class QVPreferences;
}

class QVPreferencesWC : public QVWindowController {
    Q_OBJECT

public:
    explicit QVPreferencesWC(QObject *parent = nullptr);
    ~QVPreferencesWC() override;

    QWidget *window() const override;

    // Outlets.
    QWidget *generalControlsView() const;
    QVWindowButton *closeWindowButton() const { return m_closeWindowButton; }
    QComboBox *quickMacIconButton() const;
    QComboBox *quickiOSIconButton() const;
    QComboBox *changeiOSIconTypeButton() const;
    QComboBox *quickWatchIconButton() const;
    QComboBox *quickWebIconButton() const;
    QComboBox *imageControlPopUpButton() const;
    QComboBox *soundPopUpButton() const;

    // The actions of the lists: each stores the tag of its list's chosen item under its key.
    void selectMacQuickIcon();
    void selectiOSQuickIcon();
    void changeiOSIconTypeQuickIcon();
    void selectWatchQuickIcon();
    void selectWebQuickIcon();
    void changeDimensionControl();
    // Stores the sound's tag, then plays the sound it names (QVServiceFunctions::defaultExportSound),
    // or nothing for no sound.
    void changeSound();

    // The preview last started; null before the first and after a choice of no sound.
    platform::Sound *previewSound() const { return m_previewSound.get(); }

private:
    void awakeFromNib();
    void windowDidLoad();
    void initializePreferencesDesign();

    std::unique_ptr<QVAuxiliaryWindow> m_window;
    std::unique_ptr<Ui::QVPreferences> m_ui;
    QVWindowButton *m_closeWindowButton = nullptr;
    std::unique_ptr<platform::Sound> m_previewSound;
};
