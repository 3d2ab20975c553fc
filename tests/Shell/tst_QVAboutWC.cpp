// The about window through the application delegate's About command: made once, closed by its
// own button and shown again; the version and the build in the order of the "Version" entry, the
// other texts of the "InfoPlist" table, the letter spacing; and the keys themselves when the
// table is missing.

#include "AuxiliaryWindowTestSupport.h"

#include "QVBundleInfo.h"

#include <QAccessible>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>

class tst_QVAboutWC : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }
    void init() { auxtest::useSettingsFile(m_dir.path()); }

    void versionAndBuildInOrder()
    {
        const std::unique_ptr<QTranslator> tables = auxtest::installStringsTables();
        QVERIFY(tables);
        auxtest::Application app;
        QVERIFY(app.choose(QVMenuCommand::ShowAboutPanel));
        QVAboutWC *wc = app.about;
        QVERIFY(wc->window()->isVisible());
        QCOMPARE(wc->window()->property("appearance").toString(), QStringLiteral("vibrantDark"));

        // The project's version and the build's number, in that order.
        const QString version = QVBundleInfo::shortVersionString();
        const QString build = QVBundleInfo::bundleVersion();
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+\\.\\d+(\\.\\d+)?$")).match(version).hasMatch(), qPrintable(version));
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d+$")).match(build).hasMatch(), qPrintable(build));
        QCOMPARE(wc->appVersionLabel()->text(), QStringLiteral("Version %1 (%2)").arg(version, build));
        QCOMPARE(wc->appNamelabel()->text(), QStringLiteral("Tandrel"));
        QCOMPARE(wc->madeItLabel()->text(), QStringLiteral("Made in Europe"));
        QVERIFY(wc->reservedLabel()->text().startsWith(QStringLiteral("Copyright")));
        for (QLabel *label : {wc->madeItLabel(), wc->appNamelabel(), wc->madeLabel(), wc->ingeneringLabel(),
                              wc->reservedLabel(), wc->appVersionLabel()}) {
            QVERIFY(!label->text().isEmpty());
            QCOMPARE(label->font().letterSpacingType(), QFont::AbsoluteSpacing);
            QCOMPARE(label->font().letterSpacing(), 1.0);
            QCOMPARE(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name), label->text());
        }

        QCOMPARE(wc->closeWindowButton()->geometry(), QRect(8, 12, 12, 12));
        auxtest::click(wc->closeWindowButton());
        QVERIFY(!wc->window()->isVisible());
        QVERIFY(app.choose(QVMenuCommand::ShowAboutPanel));
        QCOMPARE(app.aboutMade, 1);
        QVERIFY(wc->window()->isVisible());
    }

    void theKeysWhenTheTableIsMissing()
    {
        QVAboutWC wc;
        QCOMPARE(wc.appNamelabel()->text(), QStringLiteral("App Name"));
        QCOMPARE(wc.appVersionLabel()->text(), QStringLiteral("Version"));
        QCOMPARE(wc.reservedLabel()->text(), QStringLiteral("Reserved"));
        QCOMPARE(wc.madeItLabel()->text(), QStringLiteral("Made In"));
        // The credit lines are the form's own.
        QVERIFY(!wc.madeLabel()->text().isEmpty());
    }
};

QTEST_MAIN(tst_QVAboutWC)
#include "tst_QVAboutWC.moc"
