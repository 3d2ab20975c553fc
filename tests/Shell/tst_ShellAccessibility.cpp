// What assistive technology and UI automation over AT-SPI find in the document window, by name
// and role through Qt's accessibility tree (the tree the AT-SPI bridge serves): Generate and Clear,
// the four targets with their on/off state, and, after Generate, the target tabs and every
// panel's export buttons.

#include "QVDocumentWC.h"
#include "QVMainVC.h"
#include "QVSplitterVC.h"
#include "QVTargets.h"
#include "QVUserDefaultsKeys.h"

#include "Defaults.h"
#include "Image.h"
#include "QVTransition.h"

#include <QAccessible>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

// Every interface under `root` (itself included) that `match` accepts, depth first.
QList<QAccessibleInterface *> findAll(QAccessibleInterface *root,
                                      const std::function<bool(QAccessibleInterface *)> &match)
{
    QList<QAccessibleInterface *> found;
    if (!root)
        return found;
    if (match(root))
        found.append(root);
    for (int i = 0; i < root->childCount(); ++i)
        found += findAll(root->child(i), match);
    return found;
}

// The shown controls called `name` with `role`.
QList<QAccessibleInterface *> named(QWidget *window, const QString &name, QAccessible::Role role)
{
    return findAll(QAccessible::queryAccessibleInterface(window), [&](QAccessibleInterface *iface) {
        return iface->role() == role && iface->text(QAccessible::Name) == name && !iface->state().invisible;
    });
}

// The one shown control called `name` with `role`; null when there is none or more than one.
QAccessibleInterface *one(QWidget *window, const QString &name, QAccessible::Role role)
{
    const QList<QAccessibleInterface *> found = named(window, name, role);
    return found.size() == 1 ? found.first() : nullptr;
}

// Whether the one control called `name` with `role` is checked; false without one.
bool checked(QWidget *window, const QString &name, QAccessible::Role role)
{
    QAccessibleInterface *iface = one(window, name, role);
    return iface && iface->state().checked;
}

platform::Image toolImage()
{
    QImage bitmap(64, 64, platform::kCanvasFormat);
    bitmap.fill(Qt::red);
    return platform::Image(bitmap);
}

} // namespace

class tst_ShellAccessibility : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sourceViewAndTabs();

private:
    QTemporaryDir m_dir;
};

void tst_ShellAccessibility::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVTransition::setDurationScale(0.01);
    platform::Defaults::setStorePathForTesting(m_dir.filePath(QStringLiteral("settings.conf")));
    platform::Defaults::standard().setInteger(102, kQVDimensionControlStateSettings);
}

void tst_ShellAccessibility::sourceViewAndTabs()
{
    QVDocumentWC wc;
    wc.showWindow(nullptr);
    QVERIFY(QTest::qWaitForWindowExposed(wc.window()));
    QWidget *window = wc.window();

    // The source-image view: its two commands, disabled until there is something to do, and
    // the four targets as rows and as on/off buttons.
    QVERIFY(one(window, QStringLiteral("Generate"), QAccessible::Button));
    QVERIFY(one(window, QStringLiteral("Clear"), QAccessible::Button));
    QVERIFY(one(window, QStringLiteral("Generate"), QAccessible::Button)->state().disabled);
    for (const QString &target : {QStringLiteral("OS X Icons"), QStringLiteral("iOS Icons"),
                                  QStringLiteral("Watch Icons"), QStringLiteral("Web Icons")}) {
        QVERIFY2(one(window, target, QAccessible::ListItem), qPrintable(target));
        QVERIFY2(one(window, target, QAccessible::CheckBox), qPrintable(target));
        QVERIFY(!checked(window, target, QAccessible::CheckBox));
    }

    // Switched on, a target reads checked, as row and as button; Generate becomes available.
    wc.mainVC()->setToolImage(toolImage());
    wc.mainVC()->activateTargetByID(101);
    wc.mainVC()->activateTargetByID(104);
    QVERIFY(checked(window, QStringLiteral("OS X Icons"), QAccessible::CheckBox));
    QVERIFY(checked(window, QStringLiteral("OS X Icons"), QAccessible::ListItem));
    QVERIFY(!checked(window, QStringLiteral("iOS Icons"), QAccessible::ListItem));
    QTRY_VERIFY(!one(window, QStringLiteral("Generate"), QAccessible::Button)->state().disabled);

    // After Generate: a tab per target, the shown one checked with its close button, and the
    // panel's export buttons.
    wc.generateIcon_MM();
    QTRY_VERIFY(wc.splitterVC() && wc.splitterVC()->isVisible());
    for (const QString &exportButton : {QStringLiteral("Iconset"), QStringLiteral("App Iconset"),
                                        QStringLiteral("ICNS"), QStringLiteral("Folder"),
                                        QStringLiteral("Set on Folder"), QStringLiteral("Images")})
        QTRY_VERIFY2(one(window, exportButton, QAccessible::Button), qPrintable(exportButton));
    QVERIFY(checked(window, QStringLiteral("OS X Icons"), QAccessible::ListItem));
    QVERIFY(!checked(window, QStringLiteral("Web Icons"), QAccessible::ListItem));
    QCOMPARE(findAll(QAccessible::queryAccessibleInterface(window), [](QAccessibleInterface *iface) {
                 return iface->role() == QAccessible::Button && iface->text(QAccessible::Name) == QLatin1String("Close Tab");
             }).size(), 2);

    wc.splitterVC()->changeActiveTabByTag(3);
    QTRY_VERIFY(one(window, QStringLiteral("Web Clips"), QAccessible::Button));
    QVERIFY(one(window, QStringLiteral("Favicon"), QAccessible::Button));
    QVERIFY(checked(window, QStringLiteral("Web Icons"), QAccessible::ListItem));
}

QTEST_MAIN(tst_ShellAccessibility)
#include "tst_ShellAccessibility.moc"
