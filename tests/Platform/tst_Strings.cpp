/*
 * Checks the lookup of translated texts, the filling of %@ placeholders and the building of
 * resource paths. Qt Test runs initTestCase() first, and the lookups that expect German text
 * depend on the locale and translations it sets up. The table-driven tests come in pairs: the
 * _data function fills the rows, and the function of the same name runs once for each row. The
 * placeholder and path rows use fixed inputs and need no translation.
 */
#include "Resources.h"
#include "Strings.h"

#include <QLocale>
#include <QTest>

using platform::formatString;
using platform::localizedString;

class tst_Strings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Fixes the language, so the German texts expected below do not depend on the locale of
        // the machine running the test.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Austria)); // falls back to "de"
        QVERIFY(platform::installTranslations(QStringLiteral(":/PlatformTest")));
        // Installing the same prefix again still reports success; false is for a prefix that has
        // no translations, as in the next line.
        QVERIFY(platform::installTranslations(QStringLiteral(":/PlatformTest"))); // once per prefix
        QVERIFY(!platform::installTranslations(QStringLiteral(":/NoSuchLibrary")));
    }

    // The .ts source, compiled by the build into this program's resources, is what answers.
    void translatedOrTheKey_data()
    {
        QTest::addColumn<QByteArray>("table");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("translated") << QByteArray("QVTestStrings") << "Export" << "Exportieren";
        QTest::newRow("missing key") << QByteArray("QVTestStrings") << "Import" << "Import";
        // An entry left empty in the translation source counts as missing, so the user sees the
        // key and not a blank text.
        QTest::newRow("empty translation") << QByteArray("QVTestStrings") << "Not yet translated"
                                           << "Not yet translated";
        // The same key is translated in the first row, so this shows that a lookup stays within
        // its table.
        QTest::newRow("other table") << QByteArray("QVOtherStrings") << "Export" << "Export";
    }
    void translatedOrTheKey()
    {
        QFETCH(QByteArray, table);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        QCOMPARE(localizedString(table.constData(), key), expected);
    }

    void translatedFormat()
    {
        // The German text puts the path before the number, so its placeholders have to be
        // positional: "10" is argument 1 and "/tmp/out" argument 2, whatever their place in the
        // sentence.
        const QString format = localizedString("QVTestStrings", QStringLiteral("Saved %@ icons to %@"));
        QCOMPARE(formatString(format, {QStringLiteral("10"), QStringLiteral("/tmp/out")}),
                 QStringLiteral("/tmp/out: 10 Symbole gespeichert"));
    }

    void formatPlaceholders_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected");
        const QStringList ab{QStringLiteral("A"), QStringLiteral("B")};
        QTest::newRow("in order") << "%@ and %@" << ab << "A and B";
        QTest::newRow("positional") << "%2$@ before %1$@" << ab << "B before A";
        // A positional placeholder does not move the counter of the plain ones: %2$@ gives B, and
        // the %@ after it still takes the first argument, A.
        QTest::newRow("mixed") << "%2$@ %@" << ab << "B A";
        // Unlike in printf, %% is not an escape and %d is not a conversion; both stay as written.
        QTest::newRow("not placeholders") << "100% %d %% 5%" << ab << "100% %d %% 5%";
        QTest::newRow("at the end") << "50%" << ab << "50%";
        // With two arguments, the third %@ and %3$@ have nothing to take and stay in the text
        // unchanged.
        QTest::newRow("too few args") << "%@ %@ %@ %3$@" << ab << "A B %@ %3$@";
        // The second argument is itself a valid placeholder. Scanning the inserted text again
        // would turn its "%1$@" into "%@".
        QTest::newRow("args not rescanned") << "%@ %@" << QStringList{"%@", "%1$@"} << "%@ %1$@";
        // Positions count from 1, so index 0 is no placeholder.
        QTest::newRow("zero index") << "%0$@" << ab << "%0$@";
        QTest::newRow("digits without $@") << "%12 %1$ %1@" << ab << "%12 %1$ %1@";
        QTest::newRow("no placeholders") << "plain" << QStringList() << "plain";
    }
    void formatPlaceholders()
    {
        QFETCH(QString, format);
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        QCOMPARE(formatString(format, args), expected);
    }

    void resourcePaths_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << ":/QVKit" << "Masks/mac.png" << ":/QVKit/Masks/mac.png";
        // Slashes at the ends of the prefix and at the start of the name are evened out, giving
        // the same path as the row above.
        QTest::newRow("slashes") << "/QVKit/" << "/Masks/mac.png" << ":/QVKit/Masks/mac.png";
        QTest::newRow("bare prefix") << "Tandrel" << "Sounds" << ":/Tandrel/Sounds";
        // An empty name gives the prefix alone, without a slash at the end.
        QTest::newRow("no name") << ":/Tandrel" << "" << ":/Tandrel";
        QTest::newRow("main bundle") << QString(platform::kMainBundlePrefix) << "a" << ":/Tandrel/a";
    }
    void resourcePaths()
    {
        QFETCH(QString, prefix);
        QFETCH(QString, name);
        QFETCH(QString, expected);
        QCOMPARE(platform::resourcePath(prefix, name), expected);
    }

    void resourceExistence()
    {
        QVERIFY(platform::resourceExists(QStringLiteral(":/PlatformTest"), QStringLiteral("i18n/PlatformTest_de.qm")));
        // A folder counts as existing too, and the prefix may be given without ":/".
        QVERIFY(platform::resourceExists(QStringLiteral("PlatformTest"), QStringLiteral("i18n")));
        QVERIFY(!platform::resourceExists(QStringLiteral(":/PlatformTest"), QStringLiteral("i18n/missing.qm")));
        // This file exists under the other prefix, so the answer depends on the prefix as well as
        // the name.
        QVERIFY(!platform::resourceExists(QStringLiteral(":/QVKit"), QStringLiteral("i18n/PlatformTest_de.qm")));
    }
};

QTEST_GUILESS_MAIN(tst_Strings)
#include "tst_Strings.moc"
