#pragma once
// What the tests of the auxiliary windows share: the real application delegate whose services
// make the shell's auxiliary windows as the program does, counting and keeping each controller
// it makes; the menu commands as the user chooses them; a click on a window button; a choice in
// a pop-up list made through its list; and the settings file of each test function.

#include "QVAboutWC.h"
#include "QVAppDelegate.h"
#include "QVDocumentWC.h"
#include "QVHelpWC.h"
#include "QVIconInfoWC.h"
#include "QVMainMenu.h"
#include "QVPreferencesWC.h"

#include "Defaults.h"
#include "QVWindowButton.h"
#include "Resources.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

#include <memory>

namespace auxtest {

struct Application {
    int aboutMade = 0;
    int preferencesMade = 0;
    int iconInfoMade = 0;
    int helpMade = 0;
    QVAboutWC *about = nullptr;
    QVPreferencesWC *preferences = nullptr;
    QVIconInfoWC *iconInfo = nullptr;
    QVHelpWC *help = nullptr;
    std::unique_ptr<QVAppDelegate> delegate;

    // opener: where the help window sends its "safari" links.
    explicit Application(QVHelpWC::LinkOpener opener = {})
    {
        QVShellServices services;
        services.makeAboutWC = [this] {
            ++aboutMade;
            auto made = std::make_unique<QVAboutWC>();
            about = made.get();
            return made;
        };
        services.makePreferencesWC = [this] {
            ++preferencesMade;
            auto made = std::make_unique<QVPreferencesWC>();
            preferences = made.get();
            return made;
        };
        services.makeIconInfoWC = [this] {
            ++iconInfoMade;
            auto made = std::make_unique<QVIconInfoWC>();
            iconInfo = made.get();
            return made;
        };
        services.makeHelpWC = [this, opener] {
            ++helpMade;
            auto made = std::make_unique<QVHelpWC>(opener);
            help = made.get();
            return made;
        };
        delegate = std::make_unique<QVAppDelegate>(services);
        delegate->showDocumentWindow();
    }

    // Chooses the menu item of `command` (the one tagged `tag`); false when it is disabled.
    bool choose(QVMenuCommand command, int tag = -1)
    {
        QAction *item = delegate->documentWC()->mainMenu()->action(command, tag);
        if (!item || !item->isEnabled())
            return false;
        item->trigger();
        return true;
    }
};

// A click on a window button, as the pointer makes it.
inline void click(QVWindowButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

// Chooses the item of `list` tagged `tag` in its pop-up list, as the user does: false when no
// item has the tag.
inline bool choose(QComboBox *list, int tag)
{
    const int index = list->findData(tag);
    if (index < 0)
        return false;
    list->showPopup();
    QAbstractItemView *items = list->view();
    const QModelIndex item = list->model()->index(index, list->modelColumn());
    items->scrollTo(item);
    QTest::mouseClick(items->viewport(), Qt::LeftButton, Qt::NoModifier, items->visualRect(item).center());
    return QTest::qWaitFor([items] { return !items->isVisible(); }, 2000) && list->currentIndex() == index;
}

// A settings file of its own for each test function, in `folder`.
inline void useSettingsFile(const QString &folder)
{
    const QString path = folder + QLatin1Char('/') + QLatin1String(QTest::currentTestFunction()) + QLatin1String(".conf");
    QFile::remove(path);
    platform::Defaults::setStorePathForTesting(path);
}

// The application's strings tables, as the program installs them; removed with the translator.
inline std::unique_ptr<QTranslator> installStringsTables()
{
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(platform::resourcePath(platform::kMainBundlePrefix, QStringLiteral("i18n/Tandrel_en.qm"))))
        return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

} // namespace auxtest
