// The decoding helper and what it is for: hostile source images cost one refused file and
// nothing else. Ghostscript reaches nothing under the real temporary folder; a looping EPS and an
// SVG filter bomb are stopped at the time limit while the event loop keeps turning, and take
// their children with them; a GIF or a vector box that names 16384 x 16384 stays within the
// pixel budget; a killed helper is one refused file; the helper's reply is checked against the
// request, whatever it holds.

#include "ImageFixtures.h"

#include "DecodeProtocol.h"
#include "Image.h"
#include "ImageDecoder.h"
#include "ImageSource.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QtEndian>

#include <csignal>
#include <optional>

using platform::ImageDecoder;
using platform::ImageError;
using platform::ImageLoadResult;
using F = ImageFixtures;
using vips::VImage;
namespace protocol = platform::decodeprotocol;

Q_DECLARE_METATYPE(ImageError)

namespace {

// Every process whose command line mentions `text`.
QList<int> processesMentioning(const QByteArray &text)
{
    QList<int> found;
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        bool number = false;
        const int pid = it.fileName().toInt(&number);
        if (!number || pid == QCoreApplication::applicationPid())
            continue;
        QFile cmdline(it.filePath() + QStringLiteral("/cmdline"));
        if (cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(text))
            found.append(pid);
    }
    return found;
}

// The helpers this process has started (its children running image-decode).
QList<int> helpers()
{
    QList<int> found;
    for (int pid : processesMentioning("--serve")) {
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("PPid:") && line.mid(5).trimmed().toInt() == QCoreApplication::applicationPid())
                found.append(pid);
        }
    }
    return found;
}

// Runs one decode through the asynchronous road, as the application does, while a timer ticks;
// answers the result, the time it took and the longest gap between two ticks.
struct Timed {
    ImageLoadResult result;
    qint64 elapsed = 0;
    qint64 longestGap = 0;
};
Timed decodeWhileTicking(const ImageDecoder::Input &input, int timeoutMs = 30000)
{
    Timed timed;
    std::optional<ImageLoadResult> answer;
    QObject context;
    QElapsedTimer clock, tick;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] { timed.longestGap = std::max(timed.longestGap, tick.restart()); });
    clock.start();
    tick.start();
    ticker.start();
    const ImageDecoder::Handle handle = ImageDecoder::decode({input}, platform::kMaxUsedSide, &context,
                                                             [&](int, const ImageLoadResult &result) { answer = result; });
    (void)QTest::qWaitFor([&] { return answer.has_value(); }, timeoutMs);
    timed.elapsed = clock.elapsed();
    if (answer)
        timed.result = *answer;
    return timed;
}

// An EPS that tries, in `folder`, to read `secret` (drawing red if it can), to list the folder
// (red if any name comes back), to write a file and to delete `secret`; green where each fails.
QByteArray probingEps(const QString &folder, const QString &secret)
{
    const QByteArray dir = folder.toUtf8();
    const QByteArray file = secret.toUtf8();
    return "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 40 10\n%%EndComments\n"
           "/cell { /x exch def { 1 0 0 } { 0 1 0 } ifelse setrgbcolor x 0 10 10 rectfill } def\n"
           "{ (" + file + ") (r) file 64 string readstring pop length 0 gt } stopped { false } if 0 cell\n"
           "/found false def { (" + dir + "/*) { pop /found true def } 256 string filenameforall } stopped pop found 10 cell\n"
           "{ (" + dir + "/written-by-eps.txt) (w) file dup (x) writestring closefile true } stopped { false } if 20 cell\n"
           "{ (" + file + ") deletefile true } stopped { false } if 30 cell\n"
           "showpage\n%%EOF\n";
}

} // namespace

class tst_ImageDecoder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A temporary folder of this test's own, so that the helpers' folders in it are ours.
        QVERIFY(m_temporary.isValid());
        qputenv("TMPDIR", QFile::encodeName(m_temporary.path()));
        QVERIFY(VIPS_INIT("tst_ImageDecoder") == 0);
        QVERIFY2(QFile::exists(ImageDecoder::helperPath()), qPrintable(ImageDecoder::helperPath()));
    }

    void cleanup() { ImageDecoder::setLimits(ImageDecoder::Limits{}); }

private:
    QTemporaryDir m_temporary;

private Q_SLOTS:

    // What the application gets: the bitmap fitted into 1024, the source's own size beside it.
    void decodesBounded_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QSize>("bitmap");
        QTest::addColumn<QSize>("source"); // invalid: the bitmap is the source
        QTest::addColumn<QSizeF>("points");

        QTest::newRow("png within bounds") << F::save(F::solid(300, 200, Qt::red), ".png") << QSize(300, 200)
                                           << QSize() << QSizeF(300, 200);
        QTest::newRow("png shrunk while streamed") << F::save(F::solid(3000, 1000, QColor(255, 0, 0, 128)), ".png")
                                                   << QSize(1024, 341) << QSize(3000, 1000) << QSizeF(3000, 1000);
        // Streamed row by row into a box filter; the image engine's way for an interlaced one.
        QTest::newRow("png, grey and translucent, shrunk")
            << F::save(F::solid(2048, 2048, QColor(100, 100, 100, 128)).colourspace(VIPS_INTERPRETATION_B_W), ".png")
            << QSize(1024, 1024) << QSize(2048, 2048) << QSizeF(2048, 2048);
        QTest::newRow("png, 16-bit, shrunk")
            << F::save((F::solid(2000, 1500, Qt::red) * 257).cast(VIPS_FORMAT_USHORT).copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_RGB16)), ".png")
            << QSize(1024, 768) << QSize(2000, 1500) << QSizeF(2000, 1500);
        QTest::newRow("png, interlaced, shrunk") << F::save(F::solid(2048, 1024, Qt::red), ".png[interlace]")
                                                 << QSize(1024, 512) << QSize(2048, 1024) << QSizeF(2048, 1024);
        QTest::newRow("jpeg at a reduced scale") << F::save(F::solid(4000, 4000, Qt::red, 3), ".jpg")
                                                 << QSize(1024, 1024) << QSize(4000, 4000) << QSizeF(4000, 4000);
        // Narrower than the largest reduction: the reduced side must not come out empty.
        QTest::newRow("jpeg narrower than its reduction") << F::save(F::solid(6, 8196, Qt::red, 3), ".jpg")
                                                          << QSize(1, 1024) << QSize(6, 8196) << QSizeF(6, 8196);
        // A box of 16384 points is drawn at 1024, never at its own size.
        QTest::newRow("eps of 16384 points") << F::eps("%%BoundingBox: 0 0 16384 16384\n", QRectF(0, 0, 16384, 16384), Qt::red)
                                             << QSize(1024, 1024) << QSize(16384, 16384) << QSizeF(16384, 16384);
        QTest::newRow("pdf of 16384 points") << F::pdf({{QSizeF(16384, 8192), Qt::red, {}}}) << QSize(1024, 512)
                                             << QSize(16384, 8192) << QSizeF(16384, 8192);
    }
    void decodesBounded()
    {
        QFETCH(QByteArray, data);
        QFETCH(QSize, bitmap);
        QFETCH(QSize, source);
        QFETCH(QSizeF, points);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("source"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(data) == data.size());
        file.close();

        for (const ImageLoadResult &result : {ImageDecoder::decodeFile(path), ImageDecoder::decodeData(data)}) {
            QVERIFY2(result.ok(), qPrintable(result.error));
            QCOMPARE(result.image.representations().size(), 1);
            const platform::ImageRep &rep = result.image.representations().first();
            QCOMPARE(rep.bitmap.size(), bitmap);
            QCOMPARE(rep.sourcePixels, source);
            QCOMPARE(result.image.size(), points);
            const QRgb centre = F::pixel(rep.bitmap, bitmap.width() / 2, bitmap.height() / 2);
            if (QByteArrayView(QTest::currentDataTag()).startsWith("png, grey"))
                QVERIFY2(F::near(centre, F::premultiplied(QColor(100, 100, 100, 128)), 2), F::hex(centre).constData());
            else if (QByteArrayView(QTest::currentDataTag()) == "png shrunk while streamed")
                QVERIFY2(F::near(centre, F::premultiplied(QColor(255, 0, 0, 128)), 2), F::hex(centre).constData());
            else
                QVERIFY2(F::near(centre, qRgb(255, 0, 0), 3), F::hex(centre).constData());
        }
    }

    // A large PNG cut short is damaged, as a small one is.
    void truncatedLargePng()
    {
        const QByteArray png = F::save(VImage::gaussnoise(2048, 2048, VImage::option()->set("mean", 128)).cast(VIPS_FORMAT_UCHAR), ".png");
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("cut.png")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png.left(png.size() / 2));
        file.close();
        QCOMPARE(ImageDecoder::decodeFile(file.fileName()).code, ImageError::Damaged);
    }

    // Ghostscript is given its own folder for TMPDIR: under the real temporary folder a document
    // reads, lists, writes and deletes nothing, and draws nothing it could have read. So in the
    // helper, and in a process that draws EPS itself.
    void epsIsConfined()
    {
        QTemporaryDir real(QDir::tempPath() + QStringLiteral("/tandrel-secrets-XXXXXX"));
        QCOMPARE(QDir::tempPath(), m_temporary.path());
        QVERIFY(real.isValid());
        const QString secret = real.filePath(QStringLiteral("secret.txt"));
        QFile file(secret);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("the secret text\n");
        file.close();
        const QByteArray eps = probingEps(real.path(), secret);

        const ImageLoadResult helped = ImageDecoder::decodeData(eps);
        QVERIFY2(helped.ok(), qPrintable(helped.error));
        platform::ImageRep rep;
        rep.kind = platform::ImageRep::Kind::Eps;
        rep.document = eps;
        rep.bounds = QSizeF(40, 10);
        const QImage here = platform::rasterizeVectorHere(rep, QSize(40, 10));
        for (const QImage &drawn : {helped.image.representations().first().bitmap, here}) {
            QCOMPARE(drawn.size(), QSize(40, 10));
            for (int cell = 0; cell < 4; ++cell) {
                const QRgb p = F::pixel(drawn, cell * 10 + 5, 5);
                QVERIFY2(F::near(p, qRgb(0, 255, 0), 2), qPrintable(QStringLiteral("cell %1: %2").arg(cell).arg(F::hex(p).constData())));
            }
        }
        QVERIFY(QFile::exists(secret));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("the secret text\n"));
        QCOMPARE(QDir(real.path()).entryList(QDir::Files), QStringList{QStringLiteral("secret.txt")});
        // And the helpers' folders are gone with them (but the one of the helper waiting ahead).
        QTRY_VERIFY(QDir(m_temporary.path()).entryList({QStringLiteral("tandrel-decode-*")}, QDir::Dirs).size() <= 1);
    }

    // Documents that never end are stopped at the time limit; the event loop turns meanwhile,
    // and the helper's children (Ghostscript) go with it.
    void endlessDocumentsStopAtTheLimit_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("looping eps") << QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n{ } loop\n");
        QTest::newRow("svg filter bomb")
            << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1000\" height=\"1000\"><filter id=\"f\">"
                          "<feTurbulence baseFrequency=\"0.5\" numOctaves=\"1000000\"/></filter>"
                          "<rect width=\"1000\" height=\"1000\" filter=\"url(#f)\"/></svg>");
    }
    void endlessDocumentsStopAtTheLimit()
    {
        QFETCH(QByteArray, data);
        ImageDecoder::Limits limits;
        limits.wallMilliseconds = 2000;
        ImageDecoder::setLimits(limits);
        const Timed timed = decodeWhileTicking({{}, data});
        QCOMPARE(timed.result.code, ImageError::TimedOut);
        QVERIFY2(timed.elapsed >= 1900 && timed.elapsed < 4000, qPrintable(QString::number(timed.elapsed)));
        QVERIFY2(timed.longestGap < 100, qPrintable(QString::number(timed.longestGap)));
        qInfo("stopped after %lld ms; longest gap between ticks %lld ms", timed.elapsed, timed.longestGap);
        QTRY_VERIFY(processesMentioning("document.ps").isEmpty());
    }

    // The budget is on what is allocated: a GIF frame of 16384 x 16384 (1 GiB) is refused before
    // any pixel is, however few bytes the file has; in the helper and here.
    void wholeFrameWithinTheBudget()
    {
        QByteArray gif("GIF89a");
        gif.append(char(0x00)).append(char(0x40)).append(char(0x00)).append(char(0x40)); // 16384 x 16384
        gif.append(char(0x80)).append(char(0)).append(char(0));                           // 2-colour table
        gif.append(QByteArray(6, '\0'));
        gif.append(char(0x2C)).append(QByteArray(4, '\0'));
        gif.append(char(0x00)).append(char(0x40)).append(char(0x00)).append(char(0x40)).append(char(0));
        gif.append(char(2)).append(char(3)).append("\x84\x8f\x01").append(char(0)).append(char(0x3B));
        QVERIFY(gif.size() < 64);
        for (const ImageLoadResult &result : {ImageDecoder::decodeData(gif), platform::ImageSource::loadData(gif)}) {
            QCOMPARE(result.code, ImageError::OverBudget);
            QCOMPARE(result.declared, QSize(16384, 16384));
        }
        // A vector box of that size is not drawn at it here either.
        platform::ImageRep box;
        box.kind = platform::ImageRep::Kind::Eps;
        box.document = F::eps("%%BoundingBox: 0 0 16384 16384\n", QRectF(0, 0, 10, 10), Qt::red);
        box.bounds = QSizeF(16384, 16384);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("refusing")));
        QVERIFY(platform::rasterizeVectorHere(box, QSize(16384, 16384)).isNull());
    }

    // A helper killed halfway (or crashing) is one refused file.
    void killedHelper()
    {
        std::optional<ImageLoadResult> answer;
        QObject context;
        const ImageDecoder::Handle handle = ImageDecoder::decode(
            {{{}, QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n{ } loop\n")}}, platform::kMaxUsedSide,
            &context, [&](int, const ImageLoadResult &result) { answer = result; });
        // The helper waiting ahead is a child too: wait for the one at work, running Ghostscript.
        QTRY_VERIFY(!processesMentioning("document.ps").isEmpty());
        const QList<int> running = helpers();
        QVERIFY(!running.isEmpty());
        for (int pid : running)
            ::kill(pid, SIGKILL);
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(answer->code, ImageError::DecoderFailed);
        QVERIFY(!answer->error.isEmpty());
        QTRY_VERIFY(processesMentioning("document.ps").isEmpty());
        // The next decode is served as ever.
        QVERIFY(ImageDecoder::decodeData(F::save(F::solid(8, 8, Qt::red), ".png")).ok());
    }

    // A helper that dies before it has read the request (here: it cannot live within its
    // address space) is a refused file, and the write into its closed end ends nothing here,
    // whatever this process does with SIGPIPE (the test library makes it fatal).
    void helperGoneBeforeTheRequest()
    {
        ImageDecoder::Limits limits;
        limits.addressSpaceBytes = 24 * 1024 * 1024;
        ImageDecoder::setLimits(limits);
        QByteArray data = F::save(F::solid(8, 8, Qt::red), ".png");
        data.append(QByteArray(16 * 1024 * 1024, '\0'));
        const ImageLoadResult result = ImageDecoder::decodeData(data);
        // Which of the two depends on how far the helper got (a sanitizer's runtime dies sooner).
        QVERIFY2(result.code == ImageError::DecoderFailed || result.code == ImageError::OutOfMemory,
                 qPrintable(QString::number(int(result.code))));
        ImageDecoder::setLimits(ImageDecoder::Limits{});
        QVERIFY(ImageDecoder::decodeData(F::save(F::solid(8, 8, Qt::red), ".png")).ok());
    }

    // A newer decode supersedes: the dropped job's helper is stopped and its answer never comes.
    void droppedJobStops()
    {
        bool answered = false;
        QObject context;
        ImageDecoder::Handle handle = ImageDecoder::decode(
            {{{}, QByteArray("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 10 10\n{ } loop\n")}}, platform::kMaxUsedSide,
            &context, [&](int, const ImageLoadResult &) { answered = true; });
        QTRY_VERIFY(!processesMentioning("document.ps").isEmpty());
        handle.reset();
        QTRY_VERIFY(processesMentioning("document.ps").isEmpty());
        QTest::qWait(100);
        QVERIFY(!answered);
    }

    // The reply is checked against the request: anything but the bitmap asked for, well formed and
    // complete, is a decoder that failed.
    void repliesAreChecked_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<ImageError>("code");

        protocol::Request request;
        const auto reply = [](const QImage &bitmap, QSize source = {}) {
            ImageLoadResult result;
            result.image = platform::Image(bitmap.convertToFormat(platform::kCanvasFormat));
            result.image.representations().first().sourcePixels = source;
            return protocol::encodeReply(result);
        };
        QImage red(64, 32, platform::kCanvasFormat);
        red.fill(Qt::red);
        const QByteArray good = reply(red);
        QTest::newRow("a good one") << good << ImageError::None;
        QTest::newRow("a failure") << protocol::encodeReply(ImageLoadResult::failure(ImageError::Damaged))
                                   << ImageError::Damaged;
        QTest::newRow("empty") << QByteArray() << ImageError::DecoderFailed;
        QTest::newRow("cut short") << good.left(good.size() - 1) << ImageError::DecoderFailed;
        QTest::newRow("bytes after it") << good + "x" << ImageError::DecoderFailed;
        QByteArray unknown = protocol::encodeReply(ImageLoadResult::failure(ImageError::Damaged));
        qToLittleEndian<quint32>(9999, unknown.data() + 4);
        QTest::newRow("an unknown error") << unknown << ImageError::DecoderFailed;
        QImage large(2048, 8, platform::kCanvasFormat);
        large.fill(Qt::red);
        QTest::newRow("larger than asked") << reply(large) << ImageError::DecoderFailed;
        QTest::newRow("not the source fitted") << reply(red, QSize(3000, 1000)) << ImageError::DecoderFailed;
        QImage fitted(1024, 341, platform::kCanvasFormat);
        fitted.fill(Qt::transparent);
        QTest::newRow("the source fitted") << reply(fitted, QSize(3000, 1000)) << ImageError::None;
        QByteArray bright = good;
        bright[bright.size() - 1] = char(0x10); // alpha 16 under full colour
        QTest::newRow("not premultiplied") << bright << ImageError::DecoderFailed;
        QByteArray profile = good;
        const qsizetype profileSize = 4 + 4 + 8 + 16 + 16 + 4;
        qToLittleEndian<quint32>(quint32(protocol::kMaxProfileBytes + 1), profile.data() + profileSize);
        QTest::newRow("a profile too large") << profile << ImageError::DecoderFailed;
        QByteArray huge = good;
        qToLittleEndian<qint32>(1 << 30, huge.data() + 16);
        QTest::newRow("a size that would not fit in memory") << huge << ImageError::DecoderFailed;
    }
    void repliesAreChecked()
    {
        QFETCH(QByteArray, reply);
        QFETCH(ImageError, code);
        if (code == ImageError::DecoderFailed)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("reply is not valid")));
        const ImageLoadResult result = protocol::parseReply(reply, protocol::Request{});
        QCOMPARE(result.code, code);
        QCOMPARE(result.ok(), code == ImageError::None);
    }
};

QTEST_GUILESS_MAIN(tst_ImageDecoder)
#include "tst_ImageDecoder.moc"
