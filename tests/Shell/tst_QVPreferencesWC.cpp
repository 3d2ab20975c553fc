// The preferences window through the application delegate's Preferences command: made once and
// shown again with its values; every list writes its key with the chosen item's tag; a stored
// value no item has is left alone; the image-check choice takes effect at the next check and
// Generate; the sound choice plays as a preview and is the next export's sound (a real export of
// the web renderer); what assistive technology reads of the lists and the close button.

#include "AuxiliaryWindowTestSupport.h"

#include "QVMainVC.h"
#include "QVSplitterVC.h"
#include "QVUserDefaultsKeys.h"
#include "QVWebVC.h"

#include "Image.h"
#include "QVTransition.h"
#include "Sound.h"

#include <QAccessible>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

QComboBox *list(QVPreferencesWC *wc, const char *name)
{
    return wc->window()->findChild<QComboBox *>(QLatin1String(name));
}

qint64 stored(QLatin1String key)
{
    return platform::Defaults::standard().integerForKey(key);
}

} // namespace

class tst_QVPreferencesWC : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVTransition::setDurationScale(0.01);
    }
    void init() { auxtest::useSettingsFile(m_dir.path()); }

    void madeOnceAndShownAgainWithItsValues()
    {
        auxtest::Application app;
        QVERIFY(app.choose(QVMenuCommand::ShowPreferences));
        QCOMPARE(app.preferencesMade, 1);
        QVPreferencesWC *wc = app.preferences;
        QWidget *window = wc->window();
        QVERIFY(window->isVisible());
        QVERIFY(window->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(window->property("appearance").toString(), QStringLiteral("vibrantDark"));
        // The registered values are what the lists show first.
        QCOMPARE(wc->quickMacIconButton()->currentData().toInt(), 2);
        QCOMPARE(wc->imageControlPopUpButton()->currentData().toInt(), 100);
        QCOMPARE(wc->soundPopUpButton()->currentData().toInt(), 1);
        // Its title stays in view.
        QCOMPARE(window->findChild<QLabel *>(QStringLiteral("titleLabel"))->text(), QStringLiteral("Preferences"));

        QVERIFY(auxtest::choose(wc->quickMacIconButton(), 3));
        QCOMPARE(wc->closeWindowButton()->geometry(), QRect(8, 12, 12, 12));
        auxtest::click(wc->closeWindowButton());
        QVERIFY(!window->isVisible());

        // The lists are filled from the defaults once: what the window had is what it shows.
        platform::Defaults::standard().setInteger(1, kQVQuickIconMacSettings2);
        QVERIFY(app.choose(QVMenuCommand::ShowPreferences));
        QCOMPARE(app.preferencesMade, 1);
        QCOMPARE(app.preferences, wc);
        QVERIFY(window->isVisible());
        QCOMPARE(wc->quickMacIconButton()->currentData().toInt(), 3);
    }

    void eachListWritesItsKeyWithTheChosenTag_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("tag");

        QTest::newRow("OS X preset") << "quickMacIconButton" << QString(kQVQuickIconMacSettings2) << 1;
        QTest::newRow("iOS preset") << "quickiOSIconButton" << QString(kQVQuickIconiOSSettings2) << 2;
        QTest::newRow("iOS family") << "changeiOSIconTypeButton" << QString(kQVQuickIconMobileType) << 2;
        QTest::newRow("watch preset") << "quickWatchIconButton" << QString(kQVQuickIconWatchSettings) << 2;
        QTest::newRow("web preset") << "quickWebIconButton" << QString(kQVQuickIconWebSettings2) << 2;
        QTest::newRow("scale") << "imageControlPopUpButton" << QString(kQVDimensionControlStateSettings) << 101;
        QTest::newRow("unchanged") << "imageControlPopUpButton" << QString(kQVDimensionControlStateSettings) << 102;
        QTest::newRow("Frog") << "soundPopUpButton" << QString(kQVSoundSettings) << 5;
        QTest::newRow("Tink") << "soundPopUpButton" << QString(kQVSoundSettings) << 15;
        QTest::newRow("no sound") << "soundPopUpButton" << QString(kQVSoundSettings) << 0;
    }
    void eachListWritesItsKeyWithTheChosenTag()
    {
        QFETCH(QString, list);
        QFETCH(QString, key);
        QFETCH(int, tag);

        auxtest::Application app;
        QVERIFY(app.choose(QVMenuCommand::ShowPreferences));
        QComboBox *popUp = ::list(app.preferences, qPrintable(list));
        QVERIFY(popUp);
        QVERIFY(auxtest::choose(popUp, tag));
        QCOMPARE(platform::Defaults::standard().objectForKey(key), QVariant(qint64(tag)));
        // Written to the file, for the next start.
        QVERIFY(platform::Defaults::standard().synchronize());
        platform::Defaults file(platform::Defaults::standard().storePath());
        QCOMPARE(file.integerForKey(key), tag);
    }

    void aStoredValueNoItemHasIsLeftAlone()
    {
        platform::Defaults &defaults = platform::Defaults::standard();
        defaults.setInteger(16, kQVSoundSettings);
        defaults.setInteger(7, kQVDimensionControlStateSettings);
        defaults.setInteger(9, kQVQuickIconMacSettings2);

        auxtest::Application app;
        QVERIFY(app.choose(QVMenuCommand::ShowPreferences));
        QVPreferencesWC *wc = app.preferences;
        // The lists stay as the form has them, and nothing is written for them.
        for (QComboBox *popUp : {wc->soundPopUpButton(), wc->imageControlPopUpButton(), wc->quickMacIconButton()})
            QCOMPARE(popUp->currentIndex(), 0);
        QVERIFY(auxtest::choose(wc->quickWebIconButton(), 2));
        QCOMPARE(stored(kQVSoundSettings), 16);
        QCOMPARE(stored(kQVDimensionControlStateSettings), 7);
        QCOMPARE(stored(kQVQuickIconMacSettings2), 9);
        // Until the user chooses.
        QVERIFY(auxtest::choose(wc->soundPopUpButton(), 3));
        QCOMPARE(stored(kQVSoundSettings), 3);
    }

    void theImageCheckChoiceTakesEffectAtTheNextCheck()
    {
        QImage bitmap(300, 200, QImage::Format_ARGB32);
        bitmap.fill(QColor(30, 140, 220));
        const QString path = m_dir.filePath(QStringLiteral("wide.png"));
        QVERIFY(bitmap.save(path));

        auxtest::Application app;
        QVDocumentWC *document = app.delegate->documentWC();
        QVMainVC *mainVC = document->mainVC();
        mainVC->activateTargetByID(104);
        app.delegate->openFile(path);
        // Asked about, as registered.
        QTRY_VERIFY(!mainVC->isNormalImage());

        QVERIFY(app.choose(QVMenuCommand::ShowPreferences));
        QVERIFY(auxtest::choose(app.preferences->imageControlPopUpButton(), 101));
        // Nothing changes before the next check.
        QVERIFY(!mainVC->isNormalImage());
        QVERIFY(!app.choose(QVMenuCommand::GenerateIcon));

        // The next check (another target switched on) takes the new choice: no question, and
        // Generate scales the image to 1024 x 1024.
        QVERIFY(app.choose(QVMenuCommand::AddTarget, 103));
        QVERIFY(mainVC->isNormalImage());
        QVERIFY(app.choose(QVMenuCommand::GenerateIcon));
        QTRY_VERIFY(document->splitterVC());
        QCOMPARE(document->splitterVC()->generalImagePrototype().size(), QSizeF(1024, 1024));
    }

    void theSoundPlaysAsAPreviewAndIsTheNextExportsSound()
    {
        auxtest::Application app;
        QVERIFY(app.choose(QVMenuCommand::ShowPreferences));
        QVPreferencesWC *wc = app.preferences;
        QVERIFY(!wc->previewSound());

        QVERIFY(auxtest::choose(wc->soundPopUpButton(), 5));
        QVERIFY(wc->previewSound());
        QCOMPARE(wc->previewSound()->name(), QStringLiteral("Frog"));
        QVERIFY(auxtest::choose(wc->soundPopUpButton(), 1));
        QCOMPARE(wc->previewSound()->name(), QStringLiteral("Complete"));
        QVERIFY(auxtest::choose(wc->soundPopUpButton(), 0));
        QVERIFY(!wc->previewSound());

        // An export of the real web renderer asks for the sound chosen last.
        QVShellServices services;
        services.eventFired = [](const QString &) {};
        QVPanelVC::setShellServices(services);
        QVWebVC panel;
        panel.setMainWebImage(platform::Image([] {
            QImage source(512, 512, platform::kCanvasFormat);
            source.fill(QColor(200, 60, 40));
            return source;
        }()));
        panel.loadView();
        QVERIFY(panel.hasPlugIn());
        int exports = 0;
        panel.setExportDestinationProvider([this, &exports](const QVPanelVC::ExportRequest &request) {
            return QVPanelVC::ExportDestination{m_dir.filePath(request.command + QString::number(++exports)), 1};
        });
        panel.startIconsGeneration();
        QSignalSpy sounds(&panel, &QVPanelVC::exportSoundRequested);
        QSignalSpy completed(&panel, &QVPanelVC::exportCompleted);

        panel.createWebClip();
        QVERIFY(completed.wait(20000));
        QCOMPARE(completed.takeFirst().first().toBool(), false);
        QCOMPARE(sounds.size(), 0); // no sound was chosen last

        QVERIFY(auxtest::choose(wc->soundPopUpButton(), 7));
        panel.createWebClip();
        QVERIFY(completed.wait(20000));
        QCOMPARE(completed.takeFirst().first().toBool(), false);
        QCOMPARE(sounds.size(), 1);
        QCOMPARE(sounds.first().first().toString(), QStringLiteral("Glass"));
        panel.destroyPlugIn();
        QVPanelVC::setShellServices(std::nullopt);
    }

    void assistiveTechnologyFindsEveryControl()
    {
        auxtest::Application app;
        QVERIFY(app.choose(QVMenuCommand::ShowPreferences));
        QVPreferencesWC *wc = app.preferences;
        // Each list reads its chosen item and is labelled by the text beside it.
        const std::pair<QComboBox *, QString> lists[] = {
            {wc->quickMacIconButton(), QStringLiteral("OS X:")},
            {wc->changeiOSIconTypeButton(), QStringLiteral("iOS devices:")},
            {wc->imageControlPopUpButton(), QStringLiteral("Image too small or not square:")},
            {wc->soundPopUpButton(), QStringLiteral("Sound when an export is done:")},
        };
        for (const auto &[popUp, label] : lists) {
            QAccessibleInterface *described = QAccessible::queryAccessibleInterface(popUp);
            QVERIFY(described);
            QCOMPARE(described->role(), QAccessible::ComboBox);
            QCOMPARE(described->text(QAccessible::Value), popUp->currentText());
            const auto labels = described->relations(QAccessible::Label);
            QCOMPARE(labels.size(), 1);
            QCOMPARE(labels.first().first->text(QAccessible::Name), label);
        }
        QAccessibleInterface *close = QAccessible::queryAccessibleInterface(wc->closeWindowButton());
        QCOMPARE(close->role(), QAccessible::Button);
        QCOMPARE(close->text(QAccessible::Name), QStringLiteral("Close"));
    }
};

QTEST_MAIN(tst_QVPreferencesWC)
#include "tst_QVPreferencesWC.moc"
