// The icon-information window through the application delegate's Icon Information command: made
// once, the page chosen with the grouped buttons swapped in and kept across closing and
// reopening; every page lists exactly the files the real renderers' exports write, with their
// pixel sizes; and a page whose renderer is missing says so.

#include "AuxiliaryWindowTestSupport.h"

#include "QVTargets.h"

#include "Image.h"
#include "QVButton.h"
#include "QVButtonGroup.h"
#include "QVMacIconsFactory.h"
#include "QVMobileIconFactory.h"
#include "QVPlugInLoader.h"
#include "QVTransition.h"
#include "QVWatchIconFactory.h"
#include "QVWebIconsFactory.h"

#include <QAccessible>
#include <QDir>
#include <QImageReader>
#include <QLabel>
#include <QMap>
#include <QPainter>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <optional>

namespace {

using Completion = QVRendererInterface::ExportCompletion;
// Files by name, each with the side of every image it holds.
using FileSizes = QMap<QString, QList<int>>;

// A circle 896 pixels wide with a margin of 64 on each side (64 + 896 + 64 = 1024) on a
// transparent ground.
platform::Image source()
{
    QImage bitmap(1024, 1024, platform::kCanvasFormat);
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    painter.setBrush(QColor(40, 120, 220));
    painter.drawEllipse(QRect(64, 64, 896, 896));
    return platform::Image(bitmap);
}

// Looks up the module of a target in the shared loader and asks for its factory as the given type,
// so `Factory` has to match the target.
template <class Factory>
Factory *factory(QVTargets::Index target)
{
    return QVPlugInLoader::shared().factory<Factory>(QVTargets::target(target).module);
}

// Runs an export to its end: whether it wrote its files.
bool exported(const std::function<void(Completion)> &start)
{
    // Shared with the callback and not a plain local: after a timeout this function has returned,
    // and a late completion would otherwise write to a dead variable.
    auto nothingExported = std::make_shared<std::optional<bool>>();
    // The completion reports true when nothing was exported, the opposite of what this function
    // returns.
    start([nothingExported](bool nothing) { *nothingExported = nothing; });
    // If the 30 seconds run out, the && stops before the empty optional is read. The first star
    // goes through the shared pointer, the second through the optional.
    return QTest::qWaitFor([&] { return nothingExported->has_value(); }, 30000) && !**nothingExported;
}

// What one export of the real renderers writes into `folder` (the folder it names).
using Export = std::function<bool(const QString &folder)>;

// Returns the work without doing it, so building the data table renders nothing; the factory is
// looked up when the row runs.
Export iconsetExport()
{
    return [](const QString &folder) {
        auto renderer = factory<QVMacIconsFactory>(QVTargets::Mac)->create();
        renderer->setMainImage(source());
        renderer->setDetectThreadIsRun(true);
        renderer->prepareMacIcons();
        // The renderer is a local of the lambda. It stays alive for the export because exported()
        // waits for the completion, for up to 30 seconds, before it returns.
        return exported([&](Completion done) { renderer->makeIconsetAt(folder, done); });
    };
}

Export mobileExport(QVMobileIconInterface::Export kind)
{
    // `kind` is captured by value, since the lambda is stored in a data row and runs long after
    // this call has returned.
    return [kind](const QString &folder) {
        // The same "Universal" renderer serves both the iPhone and the iPad row; only `kind`
        // selects which files are written.
        auto renderer = factory<QVMobileIconFactory>(QVTargets::iOS)->create(QStringLiteral("Universal"));
        renderer->setMainImage(source());
        renderer->setDetectThreadIsRun(true);
        renderer->prepareIcons();
        return exported([&](Completion done) { renderer->exportAt(kind, folder, done); });
    };
}

Export watchExport()
{
    return [](const QString &folder) {
        auto renderer = factory<QVWatchIconFactory>(QVTargets::Watch)->create();
        renderer->setMainWatchImage(source());
        renderer->setDetectThreadIsRun(true);
        renderer->prepareWatchIcons();
        return exported([&](Completion done) {
            renderer->exportAt(QVWatchIconInterface::Export::WatchIcons, folder, done);
        });
    };
}

Export webExport(QVWebIconsInterface::Export kind)
{
    return [kind](const QString &folder) {
        auto renderer = factory<QVWebIconsFactory>(QVTargets::Web)->create();
        renderer->setMainImage(source());
        renderer->setDetectThreadIsRun(true);
        renderer->prepareWebIcons();
        return exported([&](Completion done) { renderer->exportAt(kind, folder, done); });
    };
}

// The files in `folder`, read back: every image of each, all square.
FileSizes written(const QString &folder, QString *problem)
{
    FileSizes files;
    // Hidden files are included, so a stray dot file left by an export would count as an extra
    // file and fail the comparison.
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        QImageReader reader(folder + QLatin1Char('/') + name);
        QList<int> sides;
        // The first image is read before asking for another, so a plain PNG gives one side, while
        // an icon file holding images of 16 and 32 pixels gives {16, 32}.
        do {
            const QSize size = reader.read().size();
            // An unreadable file gives a null image of 0 x 0 and is reported here too. With
            // several bad images the last one is the one named.
            if (size.isEmpty() || size.width() != size.height())
                *problem = QStringLiteral("%1: an image of %2 x %3").arg(name).arg(size.width()).arg(size.height());
            sides.append(size.width());
        } while (reader.jumpToNextImage());
        files.insert(name, sides);
    }
    return files;
}

FileSizes listed(const QTableWidget *table)
{
    FileSizes files;
    for (int row = 0; row < table->rowCount(); ++row) {
        QList<int> sides;
        // The sides are stored as a list under UserRole in the second column, so the test does not
        // parse the displayed text. Their order has to match the order of the images in the file.
        for (const QVariant &side : table->item(row, 1)->data(Qt::UserRole).toList())
            sides.append(side.toInt());
        // The map sorts by name, so the order of the rows does not matter, but two rows with the
        // same name would count as one.
        files.insert(table->item(row, 0)->text(), sides);
    }
    return files;
}

QVButton *pageButton(QVIconInfoWC *wc, int tag)
{
    // The tag is the button's index and also the number of its page and table: 0 is OS X, 5 is the
    // favicon.
    return wc->typeVersionTypeControl()->buttonAtIndex(tag);
}

} // namespace

class tst_QVIconInfoWC : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Runs transitions at a hundredth of their length, so the waits for a page change stay
        // short.
        QVTransition::setDurationScale(0.01);
        // Loads every module up front, so one that is missing fails here with the loader's own
        // message and not later inside an export.
        for (int target = 0; target < QVTargets::Count; ++target) {
            const QString module = QVTargets::target(QVTargets::Index(target)).module;
            QVERIFY2(QVPlugInLoader::shared().root(module), qPrintable(QVPlugInLoader::shared().errorString()));
        }
    }
    void init() { auxtest::useSettingsFile(m_dir.path()); }

    void theChosenPageIsKept()
    {
        auxtest::Application app;
        QVERIFY(app.choose(QVMenuCommand::ShowIconInfo));
        QVIconInfoWC *wc = app.iconInfo;
        QVERIFY(wc->window()->isVisible());
        QCOMPARE(wc->window()->property("appearance").toString(), QStringLiteral("vibrantDark"));
        // It opens on the OS X page, which fills the page area.
        QCOMPARE(wc->shownPage(), wc->macIconSupportView());
        QCOMPARE(wc->macIconSupportView()->geometry(), wc->generalIconSupportView()->rect());
        QCOMPARE(pageButton(wc, 0)->state(), 1);

        QVButton *favicon = pageButton(wc, 5);
        QTest::mouseClick(favicon, Qt::LeftButton, Qt::NoModifier, favicon->rect().center());
        QTRY_COMPARE(wc->shownPage(), wc->faviconIconSupportView());
        // The page counts as shown before its transition has ended; the layer's disappearance
        // marks the end, and the checks below look at the settled state.
        QTRY_VERIFY(!wc->generalIconSupportView()->findChild<QWidget *>(QStringLiteral("QVTransitionLayer")));
        QCOMPARE(favicon->state(), 1);
        QCOMPARE(pageButton(wc, 0)->state(), 0);
        // The page left behind is taken out of the page area but not destroyed, so it can be put
        // back later.
        QVERIFY(!wc->macIconSupportView()->parentWidget());
        // Chosen again: it stays where it is.
        QTest::mouseClick(favicon, Qt::LeftButton, Qt::NoModifier, favicon->rect().center());
        QTest::qWait(50);
        // A second click must neither swap the page nor switch the button off, as it would with a
        // plain toggle.
        QCOMPARE(wc->shownPage(), wc->faviconIconSupportView());
        QCOMPARE(favicon->state(), 1);

        auxtest::click(wc->closeWindowButton());
        QVERIFY(!wc->window()->isVisible());
        QVERIFY(app.choose(QVMenuCommand::ShowIconInfo));
        QCOMPARE(app.iconInfoMade, 1);
        QCOMPARE(app.iconInfo, wc);
        QVERIFY(wc->window()->isVisible());
        QCOMPARE(wc->shownPage(), wc->faviconIconSupportView());

        // What assistive technology reads: the page buttons by their titles, the table.
        QCOMPARE(QAccessible::queryAccessibleInterface(favicon)->text(QAccessible::Name), QStringLiteral("Favicon"));
        QAccessibleInterface *table = QAccessible::queryAccessibleInterface(wc->fileTable(5));
        QCOMPARE(table->role(), QAccessible::Table);
        QCOMPARE(table->text(QAccessible::Name), QStringLiteral("Favicons"));
    }

    void eachPageListsTheFilesItsExportWrites_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<Export>("run");
        // The expected number of files, written out by hand: a table and a folder that were both
        // empty would otherwise agree.
        QTest::addColumn<int>("files");

        QTest::newRow("OS X icon set") << 0 << iconsetExport() << 10;
        QTest::newRow("iPhone") << 1 << mobileExport(QVMobileIconInterface::Export::iPhoneIcons) << 7;
        QTest::newRow("iPad") << 2 << mobileExport(QVMobileIconInterface::Export::iPadIcons) << 8;
        QTest::newRow("Watch") << 3 << watchExport() << 9;
        QTest::newRow("web clips") << 4 << webExport(QVWebIconsInterface::Export::WebClips) << 14;
        QTest::newRow("favicon") << 5 << webExport(QVWebIconsInterface::Export::Favicon) << 3;
    }
    void eachPageListsTheFilesItsExportWrites()
    {
        QFETCH(int, tag);
        QFETCH(Export, run);
        QFETCH(int, files);

        QVIconInfoWC wc;
        // One folder for each tag, so files from one export never mix with those of another.
        const QString folder = m_dir.filePath(QStringLiteral("export-%1").arg(tag));
        QVERIFY(run(folder));
        QString problem;
        const FileSizes onDisk = written(folder, &problem);
        // Checked before the comparison, so a bad image is reported by its file name and not as a
        // difference between two maps.
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(onDisk.size(), files);
        QCOMPARE(listed(wc.fileTable(tag)), onDisk);
        // This window is never shown, so isVisible() would be false in any case; isHidden() asks
        // whether the table itself was hidden.
        QVERIFY(!wc.fileTable(tag)->isHidden());
    }

    void aPageWithoutItsRendererSaysSo()
    {
        QTemporaryDir empty;
        // The pages look for their renderers while the window is constructed, so the empty folder
        // has to be in place only for the next line.
        QVPlugInLoader::shared().setFolder(empty.path());
        QVIconInfoWC wc;
        // Put back before the checks: a failing QVERIFY returns at once and would leave the shared
        // loader pointing at a folder that is deleted with this function.
        QVPlugInLoader::shared().setFolder(QString());
        for (int tag = 0; tag < QVIconInfoWC::kPageCount; ++tag) {
            QVERIFY(wc.fileTable(tag)->isHidden());
            const QList<QLabel *> labels = wc.page(tag)->findChildren<QLabel *>();
            // The page may hold other labels as well; it is enough that one of them carries the
            // message.
            QVERIFY(std::any_of(labels.begin(), labels.end(), [](const QLabel *label) {
                return label->text().contains(QStringLiteral("not installed"));
            }));
        }
    }
};

QTEST_MAIN(tst_QVIconInfoWC)
#include "tst_QVIconInfoWC.moc"
