// The application's sounds: every name the preferences offer is a short WAV file of the main
// bundle that Qt's audio reads by its qrc URL, other names have no sound, and playing on a machine without an
// audio output answers at once instead of hanging.

#include "Resources.h"
#include "Sound.h"

#include <QElapsedTimer>
#include <QFile>
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTest>
#include <QUrl>

#include <cstring>

class tst_Sound : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyNameIsAShortWav_data();
    void everyNameIsAShortWav();
    void unknownNamesHaveNoSound_data();
    void unknownNamesHaveNoSound();
    void playingWithoutOutputReturnsAtOnce();
};

void tst_Sound::everyNameIsAShortWav_data()
{
    QTest::addColumn<QString>("name");
    for (const char *name : {"Complete", "Basso", "Blow", "Bottle", "Frog", "Funk", "Glass", "Hero",
                             "Morse", "Ping", "Pop", "Purr", "Sosumi", "Submarine", "Tink"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void tst_Sound::everyNameIsAShortWav()
{
    QFETCH(QString, name);
    const std::unique_ptr<platform::Sound> sound = platform::Sound::named(name);
    QVERIFY(sound);
    QCOMPARE(sound->name(), name);
    QVERIFY(!sound->isPlaying());

    QFile file(platform::resourcePath(platform::kMainBundlePrefix,
                                      QStringLiteral("Sounds/") + name + QStringLiteral(".wav")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.size() > 44);
    QCOMPARE(bytes.left(4), QByteArrayLiteral("RIFF"));
    QCOMPARE(bytes.mid(8, 8), QByteArrayLiteral("WAVEfmt "));
    auto le = [&](int at, int n) {
        quint32 v = 0;
        for (int i = n - 1; i >= 0; --i)
            v = (v << 8) | quint8(bytes[at + i]);
        return v;
    };
    QCOMPARE(le(20, 2), 1u);  // PCM
    QCOMPARE(le(22, 2), 1u);  // mono
    QCOMPARE(le(34, 2), 16u); // bits
    const quint32 byteRate = le(28, 4);
    const quint32 dataBytes = le(40, 4);
    QCOMPARE(qsizetype(44 + dataBytes), bytes.size());
    QVERIFY2(dataBytes < byteRate / 2, "a sound lasts less than half a second");

    // Not silence: some sample is well away from zero.
    int loudest = 0;
    for (qsizetype i = 44; i + 1 < bytes.size(); i += 2) {
        qint16 s;
        std::memcpy(&s, bytes.constData() + i, 2);
        loudest = std::max(loudest, std::abs(int(s)));
    }
    QVERIFY(loudest > 8000);

    // Qt's own reader takes the file by the URL the player uses.
    QSoundEffect effect;
    effect.setSource(QUrl(QStringLiteral("qrc") + file.fileName()));
    QTRY_COMPARE_WITH_TIMEOUT(effect.status(), QSoundEffect::Ready, 2000);
}

void tst_Sound::unknownNamesHaveNoSound_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty") << QString();
    QTest::newRow("unknown") << QStringLiteral("Trumpet");
    QTest::newRow("other case") << QStringLiteral("complete");
    QTest::newRow("with extension") << QStringLiteral("Complete.wav");
    QTest::newRow("a path") << QStringLiteral("../Sounds/Complete");
}

void tst_Sound::unknownNamesHaveNoSound()
{
    QFETCH(QString, name);
    QVERIFY(!platform::Sound::named(name));
}

void tst_Sound::playingWithoutOutputReturnsAtOnce()
{
    if (!QMediaDevices::defaultAudioOutput().isNull())
        QSKIP("this machine has an audio output; the test is for machines without one");
    const std::unique_ptr<platform::Sound> sound = platform::Sound::named(QStringLiteral("Complete"));
    QVERIFY(sound);
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!sound->play());
    QVERIFY(!sound->isPlaying());
    sound->stop();
    QVERIFY(clock.elapsed() < 1000);
}

QTEST_MAIN(tst_Sound)
#include "tst_Sound.moc"
