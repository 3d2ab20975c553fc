/*
 * Fills seven pop-up lists with titles and integer tags, selects in each the item whose tag the
 * user defaults hold, and writes the tag back when the user picks an item. The constructor fixes
 * the order: the form is set up on the window, awakeFromNib fills and connects the lists, then
 * windowDidLoad selects. Selection finds an item by its tag, so it has no effect on a list that is
 * still empty. No setting is copied into a member; the defaults are the one store, and the helpers
 * selectStored and storeChosen are the way in and out.
 */
#include "QVPreferencesWC.h"

#include "ui_QVPreferences.h"

#include "QVAuxiliaryWindow.h"
#include "QVServiceFunctions.h"
#include "QVUserDefaultsKeys.h"

#include "Appearance.h"
#include "Defaults.h"
#include "QVWindowButton.h"
#include "Sound.h"
#include "Strings.h"

#include <QComboBox>

namespace {

// One item of a list: the value stored for it and its title.
struct Item {
    // Written to the defaults as it stands, so changing a tag changes the meaning of values
    // already stored.
    int tag;
    // Also the lookup key of the translation, so a changed title needs its entry in the string
    // table changed too.
    const char *title;
};

const Item kMacPresets[] = {{1, "Icon Set"}, {2, "ICNS File"}, {3, "App Icon Set"}};
const Item kiOSPresets[] = {{1, "App Icons"}, {2, "App Icon Set"}};
const Item kDeviceFamilies[] = {{0, "Universal"}, {1, "iPhone"}, {2, "iPad"}};
const Item kWatchPresets[] = {{1, "Watch Icons"}, {2, "App Icon Set"}};
const Item kWebPresets[] = {{1, "Web Clips"}, {2, "Favicon"}};
const Item kDimensionTreatments[] = {
    {100, "Ask what to do"}, {101, "Scale to 1024 × 1024"}, {102, "Use it unchanged"}};
// The tag of "no sound": no value a sound has.
constexpr int kNoSoundTag = 0;

// The key is decoded as UTF-8 because one title contains the × sign.
QString interfaceString(const char *key)
{
    return platform::localizedString("QVInterfaceString", QString::fromUtf8(key));
}

// N is deduced from the array, so tables of different lengths need no count; a plain pointer would
// not compile.
template <size_t N>
void fill(QComboBox *list, const Item (&items)[N])
{
    // The tag becomes the item's user data, which is where findData and currentData look by
    // default.
    for (const Item &item : items)
        list->addItem(interfaceString(item.title), item.tag);
}

// Selects the item tagged with the stored value; a value no item has leaves the list as it is.
void selectStored(QComboBox *list, QLatin1String key)
{
    // The cast to int gives the lookup the same type as the tags. A stored 101 finds index 1 in
    // the dimension list, whose tags are 100, 101 and 102.
    const int index = list->findData(int(platform::Defaults::standard().integerForKey(key)));
    // findData gives -1 when no tag matches, and setting index -1 would clear the list's
    // selection.
    if (index >= 0)
        list->setCurrentIndex(index);
}

void storeChosen(const QComboBox *list, QLatin1String key)
{
    // With no current item, or one without a tag, the variant is invalid. Converting it anyway
    // would give 0, which is a real choice in two lists: "Universal" and "No Sound".
    const QVariant tag = list->currentData();
    if (tag.isValid())
        platform::Defaults::standard().setInteger(tag.toInt(), key);
}

} // namespace

// The window is made before the form object because setupUi builds the form's widgets inside it;
// m_ui then only points to them.
QVPreferencesWC::QVPreferencesWC(QObject *parent)
    : QVWindowController(parent)
    , m_window(std::make_unique<QVAuxiliaryWindow>(QStringLiteral("PreferencesWindow"),
                                                   platform::kAppearanceVibrantDark))
    , m_ui(std::make_unique<Ui::QVPreferences>())
{
    m_ui->setupUi(m_window.get());
    awakeFromNib();
    windowDidLoad();
}

// Defined here, where the types held by the unique_ptr members are complete; the header only
// declares them.
QVPreferencesWC::~QVPreferencesWC() = default;

QWidget *QVPreferencesWC::window() const { return m_window.get(); }
QWidget *QVPreferencesWC::generalControlsView() const { return m_ui->generalControlsView; }
QComboBox *QVPreferencesWC::quickMacIconButton() const { return m_ui->quickMacIconButton; }
QComboBox *QVPreferencesWC::quickiOSIconButton() const { return m_ui->quickiOSIconButton; }
QComboBox *QVPreferencesWC::changeiOSIconTypeButton() const { return m_ui->changeiOSIconTypeButton; }
QComboBox *QVPreferencesWC::quickWatchIconButton() const { return m_ui->quickWatchIconButton; }
QComboBox *QVPreferencesWC::quickWebIconButton() const { return m_ui->quickWebIconButton; }
QComboBox *QVPreferencesWC::imageControlPopUpButton() const { return m_ui->imageControlPopUpButton; }
QComboBox *QVPreferencesWC::soundPopUpButton() const { return m_ui->soundPopUpButton; }

// Meant to run once: a second call would add all items again and connect every list twice, so one
// choice would be stored twice.
void QVPreferencesWC::awakeFromNib()
{
    // The window keeps its title, shown where a title bar would have it; it is as large as its
    // form needs.
    m_window->setFixedSize(m_window->sizeHint().expandedTo(m_window->size()));

    fill(m_ui->quickMacIconButton, kMacPresets);
    fill(m_ui->quickiOSIconButton, kiOSPresets);
    fill(m_ui->changeiOSIconTypeButton, kDeviceFamilies);
    fill(m_ui->quickWatchIconButton, kWatchPresets);
    fill(m_ui->quickWebIconButton, kWebPresets);
    fill(m_ui->imageControlPopUpButton, kDimensionTreatments);
    const QStringList sounds = QVServiceFunctions::exportSoundNames();
    // A sound's value is its position counted from 1: sounds.at(0) is stored as 1. That keeps 0
    // free for kNoSoundTag, and it means that reordering the names changes which sound a stored
    // value selects.
    for (int value = 1; value <= sounds.size(); ++value)
        m_ui->soundPopUpButton->addItem(sounds.at(value - 1), value);
    // The separator takes up an index of its own but has no tag. With 15 sounds it is item 15 and
    // "No Sound" item 16, so an index must not be taken for a value.
    m_ui->soundPopUpButton->insertSeparator(m_ui->soundPopUpButton->count());
    m_ui->soundPopUpButton->addItem(interfaceString("No Sound"), kNoSoundTag);

    // Only a choice of the user writes: selecting the stored values below does not.
    connect(m_ui->quickMacIconButton, &QComboBox::activated, this, &QVPreferencesWC::selectMacQuickIcon);
    connect(m_ui->quickiOSIconButton, &QComboBox::activated, this, &QVPreferencesWC::selectiOSQuickIcon);
    connect(m_ui->changeiOSIconTypeButton, &QComboBox::activated, this,
            &QVPreferencesWC::changeiOSIconTypeQuickIcon);
    connect(m_ui->quickWatchIconButton, &QComboBox::activated, this, &QVPreferencesWC::selectWatchQuickIcon);
    connect(m_ui->quickWebIconButton, &QComboBox::activated, this, &QVPreferencesWC::selectWebQuickIcon);
    connect(m_ui->imageControlPopUpButton, &QComboBox::activated, this, &QVPreferencesWC::changeDimensionControl);
    // The signal passes an index that the slots do not take; each reads the current item of its
    // own list instead.
    connect(m_ui->soundPopUpButton, &QComboBox::activated, this, &QVPreferencesWC::changeSound);
}

void QVPreferencesWC::windowDidLoad()
{
    selectStored(m_ui->quickMacIconButton, kQVQuickIconMacSettings2);
    selectStored(m_ui->quickiOSIconButton, kQVQuickIconiOSSettings2);
    selectStored(m_ui->quickWatchIconButton, kQVQuickIconWatchSettings);
    selectStored(m_ui->quickWebIconButton, kQVQuickIconWebSettings2);
    selectStored(m_ui->changeiOSIconTypeButton, kQVQuickIconMobileType);
    initializePreferencesDesign();
    selectStored(m_ui->imageControlPopUpButton, kQVDimensionControlStateSettings);
    selectStored(m_ui->soundPopUpButton, kQVSoundSettings);
}

// The returned button is kept as a plain pointer for the closeWindowButton accessor, and this
// class never deletes it.
void QVPreferencesWC::initializePreferencesDesign()
{
    m_closeWindowButton = m_window->addWindowButton(QVAuxiliaryWindow::Button::Close, QStringLiteral("groupPref"),
                                                    QRect(8, 12, 12, 12), m_ui->generalControlsView);
}

void QVPreferencesWC::selectMacQuickIcon() { storeChosen(m_ui->quickMacIconButton, kQVQuickIconMacSettings2); }
void QVPreferencesWC::selectiOSQuickIcon() { storeChosen(m_ui->quickiOSIconButton, kQVQuickIconiOSSettings2); }
void QVPreferencesWC::changeiOSIconTypeQuickIcon()
{
    storeChosen(m_ui->changeiOSIconTypeButton, kQVQuickIconMobileType);
}
void QVPreferencesWC::selectWatchQuickIcon() { storeChosen(m_ui->quickWatchIconButton, kQVQuickIconWatchSettings); }
void QVPreferencesWC::selectWebQuickIcon() { storeChosen(m_ui->quickWebIconButton, kQVQuickIconWebSettings2); }
void QVPreferencesWC::changeDimensionControl()
{
    storeChosen(m_ui->imageControlPopUpButton, kQVDimensionControlStateSettings);
}

void QVPreferencesWC::changeSound()
{
    storeChosen(m_ui->soundPopUpButton, kQVSoundSettings);
    // The previous preview stops; the sound the next export plays is heard instead.
    m_previewSound.reset();
    const QString name = QVServiceFunctions::defaultExportSound();
    if (name.isEmpty())
        return;
    // Kept in a member so that the sound outlives this call while it plays.
    m_previewSound = platform::Sound::named(name);
    if (m_previewSound)
        m_previewSound->play();
}
