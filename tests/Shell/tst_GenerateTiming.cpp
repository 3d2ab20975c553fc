// How long the main road takes and whether the window stays responsive on it, with the four real
// renderers from the build tree: Generate with every target on, to the ten macOS previews shown;
// then every other tab selected in turn until all its wells hold their previews. Throughout, a
// zero-interval timer notes the longest gap between two turns of the event loop.
//
// The figures are printed; the bounds checked are loose, since the machine may be shared.
#include "QVDocumentWC.h"
#include "QVImageWell.h"
#include "QVMacVC.h"
#include "QVMainMenu.h"
#include "QVMainVC.h"
#include "QVPanelVC.h"
#include "QVSplitterVC.h"
#include "QVUserDefaultsKeys.h"

#include "Defaults.h"
#include "Image.h"
#include "ImageDecoder.h"
#include "QVShellServices.h"
#include "QVTransition.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace {

QImage sourceBitmap()
{
    QImage bitmap(1024, 1024, platform::kCanvasFormat);
    bitmap.fill(Qt::transparent);
    QPainter painter(&bitmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(30, 140, 220));
    painter.drawRoundedRect(QRect(64, 64, 896, 896), 180, 180);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRect(320, 320, 384, 384));
    return bitmap;
}

// Every well of the panel shows a preview (not empty, not the placeholder).
bool allWellsFilled(const QVPanelVC *panel)
{
    if (!panel)
        return false;
    const platform::Image preparing = QVPanelVC::preparingImage();
    const QImage placeholder = preparing.representations().isEmpty() ? QImage()
                                                                     : preparing.representations().first().bitmap;
    for (const QVImageWell *well : panel->wells()) {
        const platform::Image image = well->image();
        if (image.representations().isEmpty())
            return false;
        const QImage bitmap = image.representations().first().bitmap;
        if (bitmap.isNull() || bitmap == placeholder)
            return false;
    }
    return !panel->wells().isEmpty();
}

} // namespace

class tst_GenerateTiming : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        platform::Defaults::setStorePathForTesting(m_dir.filePath(QStringLiteral("Tandrel.conf")));
        platform::Defaults::standard().setInteger(102, kQVDimensionControlStateSettings);
        QVShellServices services;
        services.eventFired = [](const QString &) {};
        QVPanelVC::setShellServices(services);
        for (const char *module : {"QVDesktopRenderer", "QVMobileRenderer", "QVWatchRenderer", "QVWebRenderer"})
            QVERIFY2(QFileInfo::exists(QVPlugInLoader::shared().modulePath(QLatin1String(module))), module);
    }

    // Every intake decodes off the main thread: the longest gap between two turns of the event
    // loop while a file is opened, whatever the file (figures printed; a loose bound checked).
    void intakeResponsiveness_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("contents"); // empty: a picture drawn here, of `name`'s size
        QTest::newRow("1024 x 1024 PNG") << QStringLiteral("1024.png") << QByteArray();
        QTest::newRow("4096 x 4096 PNG") << QStringLiteral("4096.png") << QByteArray();
        QTest::newRow("6000 x 4000 JPEG") << QStringLiteral("6000x4000.jpg") << QByteArray();
        QTest::newRow("looping EPS") << QStringLiteral("loop.eps")
                                     << QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n{ } loop\n");
        QTest::newRow("SVG filter bomb")
            << QStringLiteral("bomb.svg")
            << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\"><filter id=\"f\">"
                          "<feTurbulence baseFrequency=\"0.5\" numOctaves=\"1000000\"/></filter>"
                          "<rect width=\"1000\" height=\"1000\" filter=\"url(#f)\"/></svg>");
    }
    void intakeResponsiveness()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, contents);
        const QString path = m_dir.filePath(name);
        if (contents.isEmpty()) {
            const QStringList sides = name.section(QLatin1Char('.'), 0, 0).split(QLatin1Char('x'));
            const int w = sides.first().toInt();
            const int h = sides.last().toInt();
            QImage picture = sourceBitmap().scaled(w, h);
            QVERIFY(picture.save(path));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size());
        }
        platform::ImageDecoder::Limits limits;
        limits.wallMilliseconds = 2000;
        platform::ImageDecoder::setLimits(limits);

        QVDocumentWC wc;
        wc.showWindow(nullptr);
        QVERIFY(QTest::qWaitForWindowExposed(wc.window()));
        QElapsedTimer tick, clock;
        qint64 gap = 0;
        QTimer ticker;
        ticker.setInterval(0);
        connect(&ticker, &QTimer::timeout, this, [&] { gap = std::max(gap, tick.restart()); });
        clock.start();
        tick.start();
        ticker.start();
        wc.mainVC()->addNewImage(path);
        QVERIFY(QTest::qWaitFor([&] { return !wc.mainVC()->mainDropZone()->isIntakePending(); }, 20000));
        QTest::qWait(300); // the settle delay and the check
        ticker.stop();
        platform::ImageDecoder::setLimits({});
        qInfo("%s: intake done after %lld ms; longest event-loop gap %lld ms", qPrintable(name), clock.elapsed(), gap);
        QVERIFY2(gap < 200, qPrintable(QString::number(gap)));
    }

    void generateToPreviewsAndResponsiveness()
    {
        const QString imagePath = m_dir.filePath(QStringLiteral("source.png"));
        QVERIFY(sourceBitmap().save(imagePath));

        constexpr int kRuns = 5;
        QList<qint64> toMacPreviews;
        QList<qint64> toAllPanels;
        qint64 longestGap = 0;
        for (int run = 0; run < kRuns; ++run) {
            auto wc = std::make_unique<QVDocumentWC>();
            wc->showWindow(nullptr);
            QVERIFY(QTest::qWaitForWindowExposed(wc->window()));
            wc->mainVC()->addNewImage(imagePath);
            QTRY_VERIFY(wc->mainVC()->hasToolImage());
            wc->mainVC()->activateTargetByID(100);
            QTRY_VERIFY(wc->mainMenu()->action(QVMenuCommand::GenerateIcon)->isEnabled());

            QElapsedTimer tick;
            QTimer ticker;
            ticker.setInterval(0);
            qint64 gap = 0;
            connect(&ticker, &QTimer::timeout, this, [&] { gap = std::max(gap, tick.restart()); });
            QElapsedTimer clock;
            clock.start();
            tick.start();
            ticker.start();

            wc->generateIcon_MM();
            QVSplitterVC *tabs = wc->splitterVC();
            QVERIFY(tabs);
            QCOMPARE(tabs->tabList().size(), 4);
            QVERIFY(QTest::qWaitFor([&] { return allWellsFilled(tabs->macVC()); }, 10000));
            toMacPreviews << clock.elapsed();

            // The other three panels are made when their tab is first selected.
            for (int tag = 1; tag <= 3; ++tag) {
                tabs->changeActiveTabByTag(tag);
                QVPanelVC *panel = tabs->panelOfTarget(tabs->tabList().at(tag).identifier);
                QVERIFY(QTest::qWaitFor([&] { return allWellsFilled(panel); }, 10000));
            }
            toAllPanels << clock.elapsed();
            ticker.stop();
            longestGap = std::max(longestGap, gap);
            tabs->closeAllTabs();
            QTest::qWait(50);
        }
        std::sort(toMacPreviews.begin(), toMacPreviews.end());
        std::sort(toAllPanels.begin(), toAllPanels.end());
        qInfo("Generate to the ten macOS previews shown: median %lld ms (best %lld, worst %lld); to all "
              "four panels filled, one tab after another: median %lld ms; longest event-loop gap %lld ms",
              toMacPreviews.at(kRuns / 2), toMacPreviews.first(), toMacPreviews.last(), toAllPanels.at(kRuns / 2),
              longestGap);
        QVERIFY(toMacPreviews.at(kRuns / 2) < 1000);
        QVERIFY(longestGap < 500);
    }
};

QTEST_MAIN(tst_GenerateTiming)
#include "tst_GenerateTiming.moc"
