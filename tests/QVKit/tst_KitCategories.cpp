/*
 * Checks small helpers: JSON text to and from variants, list reversal, file existence, URL paths
 * as UTF-8, animation groups and version constants. The JSON tests run both directions and also
 * count on the warning for bad input being logged. The animation test depends on timing: the
 * group's block runs before the call returns, while completion arrives later through the event
 * loop, so the test has to wait for it. The remaining helpers are compared directly with literal
 * results.
 */
#include "AnimationContext.h"
#include "JSONRepresentation.h"
#include "NSAnimationContextBlocks.h"
#include "NSArrayReverse.h"
#include "NSFileManagerFileExists.h"
#include "NSURLUTF8String.h"
#include "QVKitVersion.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// A property the animation tests can watch.
class Dial : public QObject {
    Q_OBJECT
    Q_PROPERTY(double level READ level WRITE setLevel)
public:
    // The property has no notify signal, so the animation reaches it only by name through the
    // meta-object, and the test reads the value back itself.
    double level() const { return m_level; }
    void setLevel(double v) { m_level = v; }

private:
    double m_level = 0;
};

class tst_KitCategories : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dictionaryFromJSON_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("keys");     // 0: nothing
        QTest::addColumn<bool>("logged");  // a parse error is logged once
        QTest::newRow("one member") << QStringLiteral(R"({"Model":"x"})") << 1 << false;
        QTest::newRow("empty object") << QStringLiteral("{}") << 0 << false;
        // Valid JSON of the wrong kind gives an empty map silently; only text that fails to parse
        // is logged.
        QTest::newRow("array") << QStringLiteral("[1,2]") << 0 << false;
        QTest::newRow("fragment") << QStringLiteral("5") << 0 << false;
        QTest::newRow("not json") << QStringLiteral("{nope") << 0 << true;
        // Empty and null strings both give nothing but differ in logging: empty text is parsed and
        // fails, while a null string counts as no input and stays silent.
        QTest::newRow("empty text") << QStringLiteral("") << 0 << true;
        QTest::newRow("null text") << QString() << 0 << false;
    }
    void dictionaryFromJSON()
    {
        QFETCH(QString, text);
        QFETCH(int, keys);
        QFETCH(bool, logged);
        // The expectation has to be registered before the call. It also makes the test fail if the
        // warning never comes, so the flag checks both presence and wording.
        if (logged)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^JSON text is not valid")));
        QCOMPARE(NSDictionaryQVJSONRepresentation::dictionaryFromJSONString(text).size(), keys);
    }

    void arrayFromJSON_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("elements");
        QTest::newRow("three") << QStringLiteral("[1,\"a\",{}]") << 3;
        QTest::newRow("empty array") << QStringLiteral("[]") << 0;
        // An object is not turned into a list of its values; the result is empty.
        QTest::newRow("object") << QStringLiteral(R"({"a":1})") << 0;
    }
    void arrayFromJSON()
    {
        QFETCH(QString, text);
        QFETCH(int, elements);
        QCOMPARE(NSArrayJSON::arrayFromJSONString(text).size(), elements);
    }

    void jsonRoundTrip()
    {
        // The values cover string, integer, nested list, boolean, fraction and null. QVariant
        // compares numbers by value, so 3 still matches if it comes back in another numeric type.
        const QVariantMap map{{QStringLiteral("name"), QStringLiteral("Tandrel")},
                              {QStringLiteral("count"), 3},
                              {QStringLiteral("list"), QVariantList{true, 1.5, QVariant::fromValue(nullptr)}}};
        const QString text = NSDictionaryQVJSONRepresentation::jsonRepresentation(map);
        QVERIFY(text.contains(QLatin1Char('\n'))); // pretty-printed
        QCOMPARE(NSDictionaryQVJSONRepresentation::dictionaryFromJSONString(text), map);

        const QString empty = NSDictionaryQVJSONRepresentation::jsonRepresentation({});
        // simplified() collapses line breaks and indentation to single spaces, so the check does
        // not depend on the exact layout of an empty object.
        QCOMPARE(empty.simplified(), QStringLiteral("{ }"));

        const QVariantList list{1, QStringLiteral("two")};
        QCOMPARE(NSArrayJSON::arrayFromJSONString(NSArrayJSON::jsonRepresentation(list)), list);

        // Values that are not JSON: no text, one log line.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Invalid type in JSON write")));
        // A date has no JSON type, and neither has the infinity tried below. The result must be a
        // null string, which differs from the "{ }" text of an empty map.
        QVERIFY(NSDictionaryQVJSONRepresentation::jsonRepresentation(
                    {{QStringLiteral("when"), QDateTime::currentDateTime()}}).isNull());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Invalid type in JSON write")));
        QVERIFY(NSArrayJSON::jsonRepresentation({qInf()}).isNull());
    }

    void reversed()
    {
        QCOMPARE(NSArrayReverse::reversedArray({}), QVariantList());
        QCOMPARE(NSArrayReverse::reversedArray({1, 2, 3}), (QVariantList{3, 2, 1}));
    }

    void fileExistsAndPaths()
    {
        QTemporaryDir dir;
        // The name holds a space and an accented letter. The letter takes two bytes in UTF-8, so
        // percent-encoding or a Latin-1 conversion would show in the comparison below.
        const QString path = dir.filePath(QStringLiteral("Devices é"));
        QVERIFY(!NSFileManagerFileExists::fileExistsAtURL(QUrl::fromLocalFile(path)));
        QFile file(path);
        // Opening for writing creates the file, and an empty one is enough to exist.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QVERIFY(NSFileManagerFileExists::fileExistsAtURL(QUrl::fromLocalFile(path)));
        // A directory counts as existing too, while an empty URL does not.
        QVERIFY(NSFileManagerFileExists::fileExistsAtURL(QUrl::fromLocalFile(dir.path())));
        QVERIFY(!NSFileManagerFileExists::fileExistsAtURL(QUrl()));
        QCOMPARE(NSURLUTF8String::UTF8String(QUrl::fromLocalFile(path)), path.toUtf8());
        // The index is the byte length, not the character count, so it lands just past the path.
        // Reading there checks the terminator that C callers rely on.
        QCOMPARE(NSURLUTF8String::UTF8String(QUrl::fromLocalFile(path)).constData()[path.toUtf8().size()], '\0');
    }

    void animationGroup()
    {
        Dial dial;
        bool done = false;
        QElapsedTimer clock;
        clock.start();
        NSAnimationContextBlocks::groupWithDuration(
            0.05, QStringLiteral("easeOut"), [&] { done = true; },
            [&] {
                QCOMPARE(platform::AnimationContext::currentContext().duration(), 0.05);
                QCOMPARE(platform::AnimationContext::currentContext().timingFunction(),
                         platform::AnimationContext::timingFunctionWithName(QStringLiteral("easeOut")));
                platform::AnimationContext::animate(&dial, "level", 1.0);
            });
        // Completion must not fire inside the call, even though the block has already run by now.
        QVERIFY(!done);
        // The waiting macro keeps processing events, which the animation needs in order to
        // advance; a plain sleep would never let it finish.
        QTRY_VERIFY_WITH_TIMEOUT(done, 2000);
        // 40 ms instead of the full 50 leaves room for coarse timers but still catches an
        // animation that jumps straight to its end.
        QVERIFY(clock.elapsed() >= 40);
        QCOMPARE(dial.level(), 1.0);

        // No timing name and no completion: the block runs with the duration given.
        double seen = -1;
        // -1 cannot be a duration, so reading 0.2 right after the call proves that the block ran,
        // and ran before the call returned.
        NSAnimationContextBlocks::groupWithDuration(
            0.2, [&] { seen = platform::AnimationContext::currentContext().duration(); });
        QCOMPARE(seen, 0.2);
    }

    void version()
    {
        QCOMPARE(QVKitVersionNumber, 1.0);
        // The cast lets QByteArray read the bytes up to the first NUL, so the comparison covers
        // the double space and the final newline as well.
        QCOMPARE(QByteArray(reinterpret_cast<const char *>(QVKitVersionString)),
                 QByteArray("@(#)PROGRAM:QVKit  PROJECT:QVKit-1\n"));
    }
};

// No window is needed, but the QCoreApplication created here provides the event loop that
// animationGroup waits on.
QTEST_GUILESS_MAIN(tst_KitCategories)
#include "tst_KitCategories.moc"
