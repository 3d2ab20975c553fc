// The document window: its identity and look, its menu bar, the frame kept across launches,
// menu validation that follows every state change (so shortcuts fire without a menu opened),
// commands that do nothing while disabled, the swap between the source-image view and the
// target tabs, every view whole at the smallest size the window takes, and the close rules,
// down to the end of the application.

#include "QVDocumentWC.h"
#include "QVDocumentWindow.h"
#include "QVMainMenu.h"
#include "QVMainVC.h"
#include "QVSplitterVC.h"
#include "QVTargets.h"
#include "QVUserDefaultsKeys.h"

#include "QVButton.h"
#include "QVImageButton.h"
#include "QVTextButton.h"

#include "Defaults.h"
#include "Image.h"
#include "QVTransition.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

platform::Image toolImage()
{
    QImage bitmap(64, 64, platform::kCanvasFormat);
    bitmap.fill(Qt::red);
    return platform::Image(bitmap);
}

// The view the window's content shows (its first child that is one of the two views).
QWidget *shownView(const QVDocumentWC &wc)
{
    for (QWidget *view : {static_cast<QWidget *>(wc.mainVC()), static_cast<QWidget *>(wc.splitterVC())}) {
        if (view && view->parentWidget() == wc.generalDocumentView() && view->isVisible())
            return view;
    }
    return nullptr;
}

bool enabled(const QVDocumentWC &wc, QVMenuCommand command, int tag = -1)
{
    QAction *action = wc.mainMenu()->action(command, tag);
    return action && action->isEnabled();
}

bool checked(const QVDocumentWC &wc, QVMenuCommand command, int tag)
{
    return wc.mainMenu()->action(command, tag)->isChecked();
}

// What is wrong with the controls the window shows now (empty when nothing): a control cut by
// anything it lies in, two controls on top of each other, a title that does not fit its button.
QStringList layoutFaults(QWidget *window)
{
    QList<QWidget *> controls;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QVButton *>(widget) || qobject_cast<QVTextButton *>(widget)
                             || qobject_cast<QVImageButton *>(widget);
        // The target rows' transparent button lies over the whole row on purpose.
        if (control && widget->isVisibleTo(window) && widget->objectName() != QLatin1String("splitterImageButton"))
            controls.append(widget);
    }
    QStringList faults;
    QHash<QWidget *, QRect> frames;
    for (QWidget *control : controls) {
        const QRect frame(control->mapTo(window, QPoint(0, 0)), control->size());
        frames.insert(control, frame);
        for (QWidget *outer = control->parentWidget(); outer; outer = outer->parentWidget()) {
            const QRect bounds(outer->mapTo(window, QPoint(0, 0)), outer->size());
            if (!bounds.contains(frame)) {
                faults << QStringLiteral("%1 cut by %2").arg(control->objectName(), outer->objectName());
                break;
            }
            if (outer == window)
                break;
        }
        if (auto *text = qobject_cast<QVTextButton *>(control); text && text->shownTitle() != text->title())
            faults << QStringLiteral("%1 shows \"%2\"").arg(control->objectName(), text->shownTitle());
        if (auto *styled = qobject_cast<QVButton *>(control);
            styled && styled->buttonStyle() == QLatin1String("text") && styled->titleSize().width() > control->width())
            faults << QStringLiteral("%1 too narrow for its title").arg(control->objectName());
    }
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j)
            if (frames.value(controls.at(i)).intersects(frames.value(controls.at(j))))
                faults << QStringLiteral("%1 over %2").arg(controls.at(i)->objectName(), controls.at(j)->objectName());
    return faults;
}

} // namespace

class tst_QVDocumentWC : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void windowAndMenus();
    void frameIsRestored_data();
    void frameIsRestored();
    void titleBarComesBackOnScreen_data();
    void titleBarComesBackOnScreen();
    void contentFollowsWindowSize();
    void everyViewIsWholeAtTheSmallestSize();
    void validationFollowsState();
    void disabledCommandsDoNothing();
    void tabCommands();
    void closeRules();
    void closingLastWindowEndsApplication();

private:
    std::unique_ptr<QVDocumentWC> makeShownWC();

    QTemporaryDir m_dir;
};

void tst_QVDocumentWC::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVTransition::setDurationScale(0.01);
}

void tst_QVDocumentWC::init()
{
    // A fresh settings file for every test: frames do not leak from one to the next.
    const QString path = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + QLatin1String(".conf"));
    QFile::remove(path);
    platform::Defaults::setStorePathForTesting(path);
    // The small test images go to the tabs as they are, without the size check's alert.
    platform::Defaults::standard().setInteger(102, kQVDimensionControlStateSettings);
}

void tst_QVDocumentWC::cleanup()
{
    platform::Defaults::standard().synchronize();
}

std::unique_ptr<QVDocumentWC> tst_QVDocumentWC::makeShownWC()
{
    auto wc = std::make_unique<QVDocumentWC>();
    wc->showWindow(nullptr);
    if (!QTest::qWaitForWindowExposed(wc->window()))
        return nullptr;
    return wc;
}

void tst_QVDocumentWC::windowAndMenus()
{
    auto wc = makeShownWC();
    QVERIFY(wc);
    QVDocumentWindow *window = wc->documentWindow();
    QCOMPARE(window->objectName(), QStringLiteral("DocumentWindow"));
    QCOMPARE(window->property("appearance").toString(), QStringLiteral("vibrantDark"));
    QVERIFY(window->palette().color(QPalette::Window).lightness() < 80);
    QVERIFY(window->palette().color(QPalette::WindowText).lightness() > 180);
    // The desktop's own title bar: a normal decorated window.
    QVERIFY(!(window->windowFlags() & Qt::FramelessWindowHint));

    // The source-image view is the content from the start, at the content's size.
    QCOMPARE(shownView(*wc), wc->mainVC());
    QCOMPARE(wc->mainVC()->geometry(), wc->generalDocumentView()->rect());

    // Every document command, with the tags the rules rely on.
    const auto tags = [&](QVMenuCommand command) {
        QList<int> found;
        for (QAction *action : wc->mainMenu()->actions(command))
            found.append(QVMainMenu::tagOf(action));
        return found;
    };
    QCOMPARE(tags(QVMenuCommand::AddTarget), (QList<int>{100, 101, 102, 103, 104}));
    QCOMPARE(tags(QVMenuCommand::ChangeTab), (QList<int>{0, 1, 2, 3}));
    QCOMPARE(tags(QVMenuCommand::ChangeiOSType), (QList<int>{0, 1, 2}));
    for (QVMenuCommand command : {QVMenuCommand::OpenFile, QVMenuCommand::GenerateIcon,
                                  QVMenuCommand::ClearSpace, QVMenuCommand::CloseAllTabs,
                                  QVMenuCommand::CloseAllInactiveTabs, QVMenuCommand::PreviewInDock,
                                  QVMenuCommand::PerformClose})
        QCOMPARE(tags(command), QList<int>{-1});
    // Each item sits in the window's menu bar.
    for (QAction *action : wc->mainMenu()->actions()) {
        bool inMenuBar = false;
        for (QAction *menu : window->menuBar()->actions())
            inMenuBar = inMenuBar || (menu->menu() && menu->menu()->actions().contains(action));
        QVERIFY2(inMenuBar, qPrintable(action->objectName()));
    }
    QCOMPARE(wc->mainMenu()->action(QVMenuCommand::ChangeTab, 2)->objectName(), QStringLiteral("changeTab_MM:"));
}

void tst_QVDocumentWC::frameIsRestored_data()
{
    // Frames that cannot be used: the window opens at its first size.
    QTest::addColumn<QString>("stored");

    QTest::newRow("no frame yet") << QString();
    QTest::newRow("garbage") << QStringLiteral("big and round");
    QTest::newRow("three numbers") << QStringLiteral("10 20 700");
    QTest::newRow("below the minimum size") << QStringLiteral("10 20 100 80");
    QTest::newRow("on no screen") << QStringLiteral("-9000 -9000 700 500");
    QTest::newRow("absurdly large") << QStringLiteral("0 0 99999999 500");
}

void tst_QVDocumentWC::frameIsRestored()
{
    QFETCH(QString, stored);

    if (!stored.isEmpty())
        platform::Defaults::standard().setString(stored, kQVDocumentFrameAutosaveName);
    QPoint frameCorner;
    {
        auto wc = makeShownWC();
        QVERIFY(wc);
        QCOMPARE(wc->window()->size(), QSize(760, 560));

        // Moved and resized by the user: the next launch opens it there. What is kept is the
        // frame as the window manager shows it (here the offscreen platform's thin frame).
        wc->window()->setGeometry(QRect(30, 20, 700, 560));
        frameCorner = wc->window()->frameGeometry().topLeft();
        QVERIFY(frameCorner != QPoint(30, 20));
        QTRY_COMPARE(platform::Defaults::standard().stringForKey(kQVDocumentFrameAutosaveName),
                     QStringLiteral("%1 %2 700 560").arg(frameCorner.x()).arg(frameCorner.y()));
    }
    platform::Defaults::standard().synchronize();

    auto again = makeShownWC();
    QVERIFY(again);
    QTRY_COMPARE(again->window()->frameGeometry().topLeft(), frameCorner);
    QCOMPARE(again->window()->geometry(), QRect(30, 20, 700, 560));
}

void tst_QVDocumentWC::titleBarComesBackOnScreen_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QPoint>("corner"); // relative to the available area's top left corner

    // The window is 700 x 560 (the screen at least 800 x 600).
    QTest::newRow("kept there") << QStringLiteral("50 20") << QPoint(50, 20);
    QTest::newRow("at the top") << QStringLiteral("50 0") << QPoint(50, 0);
    QTest::newRow("above the top") << QStringLiteral("50 -30") << QPoint(50, 0);
    QTest::newRow("beyond the left edge") << QStringLiteral("-60 20") << QPoint(0, 20);
    QTest::newRow("past the bottom: moved up") << QStringLiteral("50 300") << QPoint(50, -1);
}

void tst_QVDocumentWC::titleBarComesBackOnScreen()
{
    QFETCH(QString, stored);
    QFETCH(QPoint, corner);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY(area.width() >= 800 && area.height() >= 600);
    const QStringList parts = stored.split(QLatin1Char(' '));
    platform::Defaults::standard().setString(QStringLiteral("%1 %2 700 560").arg(parts[0].toInt() + area.x())
                                                 .arg(parts[1].toInt() + area.y()),
                                             kQVDocumentFrameAutosaveName);

    // The frame's top left corner, title bar included, is where it was kept, inside the screen.
    auto wc = makeShownWC();
    QVERIFY(wc);
    QCOMPARE(wc->window()->size(), QSize(700, 560));
    if (corner.y() < 0) // up as far as it must to end at the screen's bottom, frame included
        corner.setY(area.height() - wc->window()->frameGeometry().height());
    QTRY_COMPARE(wc->window()->frameGeometry().topLeft(), area.topLeft() + corner);
    QVERIFY(area.contains(wc->window()->frameGeometry()));
    QVERIFY(wc->window()->frameGeometry().top() >= area.top());
}

void tst_QVDocumentWC::contentFollowsWindowSize()
{
    auto wc = makeShownWC();
    QVERIFY(wc);
    wc->window()->resize(900, 650);
    QTRY_COMPARE(wc->mainVC()->size(), wc->generalDocumentView()->size());

    wc->mainVC()->activateTargetByID(100);
    wc->mainVC()->setToolImage(toolImage());
    wc->generateIcon_MM();
    QTRY_COMPARE(shownView(*wc), wc->splitterVC());
    wc->window()->resize(800, 600);
    QTRY_COMPARE(wc->splitterVC()->size(), wc->generalDocumentView()->size());
}

void tst_QVDocumentWC::everyViewIsWholeAtTheSmallestSize()
{
    auto wc = makeShownWC();
    QVERIFY(wc);
    QWidget *window = wc->window();
    const auto shrink = [window] {
        // The smallest the user can make it: the window keeps what the shown view needs.
        window->resize(600, 440);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    shrink();
    QVERIFY(window->width() >= 600 && window->height() >= 440);
    QCOMPARE(layoutFaults(window), QStringList());

    // Near the screen's lower right corner: grown for the tabs, the window stays on the screen.
    const QRect area = window->screen()->availableGeometry();
    window->move(area.right() - window->frameGeometry().width(), area.bottom() - window->frameGeometry().height());
    wc->mainVC()->setToolImage(toolImage());
    wc->mainVC()->activateTargetByID(100);
    wc->generateIcon_MM();
    QTRY_COMPARE(shownView(*wc), wc->splitterVC());
    QTRY_VERIFY(window->width() > 1000);
    QTRY_VERIFY(window->frameGeometry().left() >= area.left() && window->frameGeometry().top() >= area.top());
    if (area.width() >= window->frameGeometry().width() && area.height() >= window->frameGeometry().height())
        QVERIFY(area.contains(window->frameGeometry()));
    else
        QVERIFY(window->frameGeometry().left() == area.left() || window->frameGeometry().top() == area.top());
    for (int tag = 0; tag < QVTargets::Count; ++tag) {
        wc->changeTab_MM(tag);
        const int families = tag == QVTargets::iOS ? 3 : 1;
        for (int family = 0; family < families; ++family) {
            if (tag == QVTargets::iOS)
                wc->changeiOSType_MM(family);
            QTest::qWait(50);
            shrink();
            QTRY_COMPARE_WITH_TIMEOUT(wc->splitterVC()->size(), wc->generalDocumentView()->size(), 2000);
            const QStringList faults = layoutFaults(window);
            QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("tab %1, family %2 at %3 x %4: %5")
                                                      .arg(tag).arg(family).arg(window->width())
                                                      .arg(window->height()).arg(faults.join(QStringLiteral("; ")))));
        }
    }
    // Back to the source-image view: the window may be made small again.
    wc->closeAllTabs();
    QTRY_COMPARE(shownView(*wc), wc->mainVC());
    shrink();
    QVERIFY(window->width() < 900);
    QCOMPARE(layoutFaults(window), QStringList());
}

void tst_QVDocumentWC::validationFollowsState()
{
    auto wc = makeShownWC();
    QVERIFY(wc);
    QVERIFY(QTest::qWaitForWindowActive(wc->window()));
    QVMainVC *main = wc->mainVC();

    QVERIFY(enabled(*wc, QVMenuCommand::OpenFile));
    QVERIFY(enabled(*wc, QVMenuCommand::AddTarget, 101));
    QVERIFY(!enabled(*wc, QVMenuCommand::GenerateIcon));
    QVERIFY(!enabled(*wc, QVMenuCommand::ClearSpace));

    // Each change of the view is reflected at once, without any menu being opened.
    main->activateTargetByID(102);
    QVERIFY(!enabled(*wc, QVMenuCommand::GenerateIcon));
    main->setToolImage(toolImage());
    QVERIFY(enabled(*wc, QVMenuCommand::GenerateIcon));
    QVERIFY(enabled(*wc, QVMenuCommand::ClearSpace));
    main->showAlertGenerateView();
    QVERIFY(!enabled(*wc, QVMenuCommand::GenerateIcon));
    QVERIFY(enabled(*wc, QVMenuCommand::ClearSpace));
    main->showReadyGenerateView();

    // So the shortcut fires: Generate opens the tabs, which disables the source-view commands
    // and marks the active tab.
    QTest::keyClick(wc->window(), Qt::Key_G, Qt::ControlModifier);
    QVERIFY(wc->splitterVC());
    QCOMPARE(wc->splitterVC()->tabIdentifiers(), QStringList{QVTargets::kiOS});
    for (QVMenuCommand command : {QVMenuCommand::OpenFile, QVMenuCommand::GenerateIcon, QVMenuCommand::ClearSpace})
        QVERIFY(!enabled(*wc, command));
    QVERIFY(!enabled(*wc, QVMenuCommand::AddTarget, 100));
    QVERIFY(enabled(*wc, QVMenuCommand::ChangeTab, 1));
    QVERIFY(checked(*wc, QVMenuCommand::ChangeTab, 1));
    QVERIFY(!enabled(*wc, QVMenuCommand::ChangeTab, 0));

    // A shortcut whose item is disabled does nothing: Add All Targets with tabs open.
    QTest::keyClick(wc->window(), Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(main->targetMask(), 2u);
}

void tst_QVDocumentWC::disabledCommandsDoNothing()
{
    auto wc = makeShownWC();
    QVERIFY(wc);
    QVMainVC *main = wc->mainVC();

    // Generate without a tool image: no tabs.
    main->activateTargetByID(101);
    wc->generateIcon_MM();
    QVERIFY(!wc->splitterVC());
    // Without tabs, the tab commands reach nothing (and do not crash).
    wc->closeAllTabs();
    wc->closeAllInactiveTabs();
    wc->changeTab_MM(0);
    wc->changeiOSType_MM(1);
    wc->previewInDock_MM();
    QVERIFY(!wc->splitterVC());

    main->setToolImage(toolImage());
    main->activateTargetByID(100);
    wc->generateIcon_MM();
    QVERIFY(wc->splitterVC());
    QVSplitterVC *tabs = wc->splitterVC();
    QCOMPARE(tabs->tabList().size(), 4);

    // With tabs: Add Target leaves the targets alone; the iOS and Dock commands only act on
    // their own active tab; a tab command for a target without a tab changes nothing.
    main->activateTargetByID(0);
    const unsigned mask = main->targetMask();
    wc->addTarget(101);
    QCOMPARE(main->targetMask(), mask);
    wc->changeiOSType_MM(2);          // macOS tab active
    QCOMPARE(tabs->activeDeviceType(), 0);
    wc->closeAllInactiveTabs();       // only macOS left
    wc->changeTab_MM(3);              // no Web tab any more
    QCOMPARE(tabs->currentActiveTab(), 0);
    QCOMPARE(tabs->tabIdentifiers(), QStringList{QVTargets::kMac});
    wc->closeAllTabs();               // one tab: disabled
    QCOMPARE(tabs->tabList().size(), 1);
    wc->generateIcon_MM();            // tabs shown: disabled
    QCOMPARE(wc->splitterVC(), tabs);
}

void tst_QVDocumentWC::tabCommands()
{
    auto wc = makeShownWC();
    QVERIFY(wc);
    wc->mainVC()->setToolImage(toolImage());
    wc->mainVC()->activateTargetByID(102);
    wc->mainVC()->activateTargetByID(104);
    wc->generateIcon_MM();
    QVSplitterVC *tabs = wc->splitterVC();
    QVERIFY(tabs);
    QCOMPARE(tabs->tabIdentifiers(), (QStringList{QVTargets::kiOS, QVTargets::kWeb}));
    QCOMPARE(tabs->generalImagePrototype().size(), QSizeF(64, 64));

    // iOS active: its device types are enabled, the panel's type is marked.
    for (int type = 0; type < 3; ++type) {
        QVERIFY(enabled(*wc, QVMenuCommand::ChangeiOSType, type));
        QCOMPARE(checked(*wc, QVMenuCommand::ChangeiOSType, type), type == 0);
    }
    QVERIFY(!enabled(*wc, QVMenuCommand::PreviewInDock));
    wc->mainMenu()->action(QVMenuCommand::ChangeiOSType, 2)->trigger();
    QCOMPARE(tabs->activeDeviceType(), 2);
    QVERIFY(checked(*wc, QVMenuCommand::ChangeiOSType, 2));
    QVERIFY(!checked(*wc, QVMenuCommand::ChangeiOSType, 0));
    // Choosing the marked item again keeps it marked.
    wc->mainMenu()->action(QVMenuCommand::ChangeiOSType, 2)->trigger();
    QVERIFY(checked(*wc, QVMenuCommand::ChangeiOSType, 2));

    // Switching to the Web tab disables and unmarks the iOS items.
    wc->mainMenu()->action(QVMenuCommand::ChangeTab, 3)->trigger();
    QCOMPARE(tabs->currentActiveTab(), 1);
    QVERIFY(checked(*wc, QVMenuCommand::ChangeTab, 3));
    QVERIFY(!checked(*wc, QVMenuCommand::ChangeTab, 1));
    for (int type = 0; type < 3; ++type) {
        QVERIFY(!enabled(*wc, QVMenuCommand::ChangeiOSType, type));
        QVERIFY(!checked(*wc, QVMenuCommand::ChangeiOSType, type));
    }
    QVERIFY(enabled(*wc, QVMenuCommand::CloseAllInactiveTabs));

    // Close Others leaves the Web tab alone; the iOS tab item goes off and disabled.
    wc->mainMenu()->action(QVMenuCommand::CloseAllInactiveTabs)->trigger();
    QCOMPARE(tabs->tabIdentifiers(), QStringList{QVTargets::kWeb});
    QVERIFY(!enabled(*wc, QVMenuCommand::ChangeTab, 1));
    QVERIFY(!checked(*wc, QVMenuCommand::ChangeTab, 1));
    QVERIFY(!enabled(*wc, QVMenuCommand::CloseAllTabs));
    QVERIFY(!enabled(*wc, QVMenuCommand::CloseAllInactiveTabs));
}

void tst_QVDocumentWC::closeRules()
{
    auto wc = makeShownWC();
    QVERIFY(wc);
    QSignalSpy closing(wc->documentWindow(), &QVDocumentWindow::windowWillClose);
    wc->mainVC()->setToolImage(toolImage());
    wc->mainVC()->activateTargetByID(101);
    wc->mainVC()->activateTargetByID(103);
    wc->generateIcon_MM();
    QTRY_COMPARE(shownView(*wc), wc->splitterVC());

    // With tabs, Close closes the active tab; the title bar's close button does the same.
    wc->mainMenu()->action(QVMenuCommand::PerformClose)->trigger();
    QVERIFY(wc->splitterVC());
    QCOMPARE(wc->splitterVC()->tabIdentifiers(), QStringList{QVTargets::kWatch});
    QVERIFY(!enabled(*wc, QVMenuCommand::CloseAllTabs));
    // Close is held back while the closed tab's row animates out.
    QTRY_VERIFY(wc->splitterVC()->canTabClose());
    QVERIFY(!wc->window()->close());
    QVERIFY(wc->window()->isVisible());
    QCOMPARE(closing.count(), 0);

    // The last tab gone, the window goes back to the source-image view, after a hop through a
    // worker queue; the image stays.
    QVERIFY(wc->splitterVC());
    QTRY_VERIFY(!wc->splitterVC());
    QTRY_COMPARE(shownView(*wc), wc->mainVC());
    QVERIFY(wc->mainVC()->hasToolImage());
    QVERIFY(enabled(*wc, QVMenuCommand::GenerateIcon));

    // A later Generate makes new tabs with the then current image.
    QImage bigger(128, 32, platform::kCanvasFormat);
    bigger.fill(Qt::blue);
    wc->mainVC()->setToolImage(platform::Image(bigger));
    wc->generateIcon_MM();
    QVERIFY(wc->splitterVC());
    QCOMPARE(wc->splitterVC()->generalImagePrototype().size(), QSizeF(128, 32));
    wc->closeAllInactiveTabs();
    wc->documentWindow()->performClose();
    QTRY_VERIFY(!wc->splitterVC());
    QCOMPARE(closing.count(), 0);

    // A window without a delegate never closes.
    QVDocumentWindow orphan;
    orphan.show();
    orphan.performClose();
    QVERIFY(orphan.isVisible());
    QVERIFY(!orphan.close());
}

void tst_QVDocumentWC::closingLastWindowEndsApplication()
{
    // Last: the application's event loop ends here.
    auto wc = makeShownWC();
    QVERIFY(wc);
    QSignalSpy closing(wc->documentWindow(), &QVDocumentWindow::windowWillClose);
    QSignalSpy quitting(qApp, &QCoreApplication::aboutToQuit);
    bool timedOut = false;
    QTimer::singleShot(0, wc.get(), [&] { wc->mainMenu()->action(QVMenuCommand::PerformClose)->trigger(); });
    QTimer::singleShot(5000, qApp, [&] { timedOut = true; QCoreApplication::exit(1); });
    QCOMPARE(QCoreApplication::exec(), 0);
    QVERIFY(!timedOut);
    QCOMPARE(closing.count(), 1);
    QCOMPARE(quitting.count(), 1);
    QVERIFY(!wc->window()->isVisible());
    // The frame was kept as the window went.
    QVERIFY(!platform::Defaults::standard().stringForKey(kQVDocumentFrameAutosaveName).isEmpty());
}

QTEST_MAIN(tst_QVDocumentWC)
#include "tst_QVDocumentWC.moc"
