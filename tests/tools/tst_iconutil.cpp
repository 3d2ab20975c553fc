// The icns maker, run as the renderer runs it: a child process on a folder of PNG files.
// Its output is checked byte by byte and read back by the icns readers we have (Qt's plug-in,
// and libicns' icns2png where installed).

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The macro must expand to a string literal, because it is joined to the rest of the path at
// compile time. The tests run this binary from the build tree and do not search PATH for one.
const QString kTool = QStringLiteral(TANDREL_BUILD_DIR "/libexec/tandrel/iconutil");

struct Slot {
    QString fileName;
    int pixels;
    QByteArray type;
};

// The icon-set names, their pixel sizes and chunk types, in the order the tool writes them.
const QList<Slot> kSlots = {
    {QStringLiteral("icon_16x16.png"), 16, "icp4"},
    {QStringLiteral("icon_32x32.png"), 32, "icp5"},
    {QStringLiteral("icon_128x128.png"), 128, "ic07"},
    {QStringLiteral("icon_256x256.png"), 256, "ic08"},
    {QStringLiteral("icon_512x512.png"), 512, "ic09"},
    {QStringLiteral("icon_512x512@2x.png"), 1024, "ic10"},
    {QStringLiteral("icon_16x16@2x.png"), 32, "ic11"},
    {QStringLiteral("icon_32x32@2x.png"), 64, "ic12"},
    {QStringLiteral("icon_128x128@2x.png"), 256, "ic13"},
    {QStringLiteral("icon_256x256@2x.png"), 512, "ic14"},
};

// Returns a reference into kSlots, which is constant and lives as long as the program, so callers
// may keep it. An unknown name ends the whole run through qFatal, so a mistyped file name in a
// test row cannot pass unnoticed.
const Slot &slotNamed(const QString &fileName)
{
    for (const Slot &slot : kSlots) {
        if (slot.fileName == fileName)
            return slot;
    }
    qFatal("no slot %s", qPrintable(fileName));
}

// A different colour per name, so two images of one size (icp5 and ic11) stay distinguishable.
QColor colourFor(const QString &fileName)
{
    const int index = int(std::find_if(kSlots.begin(), kSlots.end(),
                                       [&](const Slot &s) { return s.fileName == fileName; }) -
                          kSlots.begin());
    // The name must be in kSlots: indexes 0 to 9 give hues 0 to 324 and alphas 255 down to 165,
    // all within the ranges fromHsv accepts. For the two 32 px images, icp5 (index 1) gets hue 36
    // and alpha 245, and ic11 (index 6) gets hue 216 and alpha 195. A table of more than ten rows
    // would need smaller steps.
    return QColor::fromHsv(index * 36, 200, 230, 255 - index * 10);
}

// Kept per size and colour: encoding the 1024 px image again for every case would dominate the run.
QByteArray pngBytes(int pixels, const QColor &colour)
{
    static QHash<QString, QByteArray> cache;
    // HexArgb keeps the alpha in the key; without it two colours differing only in alpha would
    // share an entry. The colour name starts with '#', which also ends the number: 16 px in
    // Qt::blue becomes "16#ff0000ff".
    const QString key = QString::number(pixels) + colour.name(QColor::HexArgb);
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    QImage image(pixels, pixels, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        qFatal("cannot encode a PNG");
    cache.insert(key, bytes);
    return bytes;
}

// Replaces the file's content, but does not create its folder, so the caller must have made that
// first. Empty input succeeds, since zero bytes written equals zero asked for; the empty-file case
// in failures() relies on this.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that is missing or cannot be opened gives an empty array. Callers need no check of their
// own: parseIcns turns it into "no icns magic", and a comparison with expected bytes fails.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes the named images at their right sizes; returns each file's bytes by name.
QHash<QString, QByteArray> makeIconSet(const QString &folder, const QStringList &names)
{
    // Creates parent folders too, and does no harm if the folder exists, so nested names such as
    // sub/deeper/Set.iconset work and a set can be added to later.
    QDir().mkpath(folder);
    QHash<QString, QByteArray> written;
    for (const QString &name : names) {
        const QByteArray bytes = pngBytes(slotNamed(name).pixels, colourFor(name));
        if (!writeFile(folder + QLatin1Char('/') + name, bytes))
            qFatal("cannot write %s", qPrintable(name));
        written.insert(name, bytes);
    }
    return written;
}

QStringList allNames()
{
    QStringList names;
    for (const Slot &slot : kSlots)
        names << slot.fileName;
    return names;
}

// The exit code starts at -1, a value no finished process reports on Unix, so a run that timed out
// or crashed cannot match an expected 0, 1 or 2.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs a program to its end and collects what it printed. Relative arguments are resolved against
// the given working directory. The program can be replaced so that a shell can build arguments
// QProcess cannot pass.
Run runTool(const QStringList &arguments, const QString &workingDirectory,
            const QString &program = kTool)
{
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    Run run;
    // This covers a program that could not be started, one still running after ten seconds, and
    // one that crashed. The order matters: the exit status is only meaningful once the process has
    // finished. Killing and then waiting keeps a hung child from outliving the test and holding
    // files in the temporary folder.
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        run.err = "tool did not finish normally";
        return run;
    }
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// The caller must make sure that four bytes are there from the given offset. Bytes are read as
// unsigned, since a signed char of 0x80 or more would spread its sign bit over the higher bytes.
// The bytes 00 00 01 08 give 264.
quint32 bigEndian32(const QByteArray &bytes, qsizetype at)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData()) + at;
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

// The data is the payload alone, without the eight bytes of type and length before it, so it can
// be compared directly with an input PNG.
struct Chunk {
    QByteArray type;
    QByteArray data;
};

// Splits an icns file into its chunks; returns what is wrong with the framing, or an empty string.
QString parseIcns(const QByteArray &icns, QList<Chunk> &chunks)
{
    // The size test has to come first: the length read next takes bytes 4 to 7.
    if (icns.size() < 8 || !icns.startsWith("icns"))
        return QStringLiteral("no icns magic");
    // The length in the file header counts the header itself, so it must equal the file size
    // exactly. Trailing bytes or a cut end are caught here.
    if (bigEndian32(icns, 4) != quint32(icns.size()))
        return QStringLiteral("total length %1, file has %2").arg(bigEndian32(icns, 4)).arg(icns.size());
    qsizetype at = 8;
    while (at < icns.size()) {
        if (icns.size() - at < 8)
            return QStringLiteral("chunk header cut at %1").arg(at);
        const quint32 length = bigEndian32(icns, at + 4);
        // A chunk's length counts its own 8-byte header. A smaller value would make the payload
        // length wrap around, and zero would keep the loop in place for ever; a larger one than
        // the bytes left would run past the end. For a 100-byte PNG as the only chunk, the length
        // at offset 8 is 108, the payload starts at 16, and the next offset, 116, is the file
        // size, which ends the loop.
        if (length < 8 || length > quint32(icns.size() - at))
            return QStringLiteral("bad chunk length %1 at %2").arg(length).arg(at);
        chunks.append({icns.mid(at, 4), icns.mid(at + 8, length - 8)});
        at += length;
    }
    // A file with a header and no chunks also ends up here with no complaint, which is why callers
    // compare the number of chunks as well.
    return {};
}

// Hidden and system entries are included so that a leftover temporary file with a leading dot, or
// a dangling link, shows up. Sorting by name lets two listings be compared directly. Subfolders
// are named but not entered.
QStringList folderListing(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDir::Name);
}

} // namespace

// Every test works in a temporary folder of its own. Replacing the pointer in init() destroys the
// previous QTemporaryDir, which deletes that folder with all its files; the path string is
// refreshed in the same place and must not be kept across tests.
class tst_iconutil : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> tmp;
    QString dir;

private Q_SLOTS:
    // When this fails, Qt Test runs none of the other tests, so a tool that was not built gives
    // one message with its path instead of a failure per row.
    void initTestCase() { QVERIFY2(QFileInfo(kTool).isExecutable(), qPrintable(kTool)); }

    // Qt Test calls this before each test function and before each data row, so rows that reuse a
    // folder name such as Set.iconset never see each other's files.
    void init()
    {
        tmp = std::make_unique<QTemporaryDir>();
        QVERIFY(tmp->isValid());
        dir = tmp->path();
    }

    // Checks one output three ways: with the parser above against the exact input bytes, with Qt's
    // reader by decoding, and with icns2png by its listing. The last two do not depend on the
    // parser in this test, so a misreading of the format there would not go unnoticed.
    void fullIconSetBytesAndReaders()
    {
        const QHash<QString, QByteArray> inputs =
            makeIconSet(dir + QStringLiteral("/App.iconset"), allNames());
        // Neighbours that are not among the ten names are left alone.
        QVERIFY(writeFile(dir + QStringLiteral("/App.iconset/icon_1024x1024.png"),
                          pngBytes(1024, Qt::red)));
        QVERIFY(writeFile(dir + QStringLiteral("/App.iconset/notes.txt"), "not an icon"));

        // A relative folder: the output lands beside it, named after it.
        const Run run = runTool({QStringLiteral("-c"), QStringLiteral("icns"),
                                 QStringLiteral("App.iconset")},
                                dir);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        // The exact listing shows that the output landed beside the folder and that no temporary
        // file stayed behind.
        QCOMPARE(folderListing(dir), (QStringList{QStringLiteral("App.icns"),
                                                  QStringLiteral("App.iconset")}));

        const QString icnsPath = dir + QStringLiteral("/App.icns");
        const QByteArray icns = readFile(icnsPath);
        QList<Chunk> chunks;
        const QString framing = parseIcns(icns, chunks);
        QVERIFY2(framing.isEmpty(), qPrintable(framing));
        // This must pass before the loop, which uses the table's index for both lists. A failed
        // QCOMPARE returns from the test, so the loop cannot read past the end of the chunks.
        QCOMPARE(chunks.size(), kSlots.size());
        for (int i = 0; i < kSlots.size(); ++i) {
            QCOMPARE(chunks[i].type, kSlots[i].type);
            // The inputs are the PNG files byte for byte, so the tool has to copy them unchanged;
            // encoding them again would fail here even if the pixels stayed the same.
            QVERIFY2(chunks[i].data == inputs.value(kSlots[i].fileName), kSlots[i].type.constData());
        }

        // Qt's icns plug-in: no size() before decoding, and read() does not advance, so each
        // entry is reached with jumpToImage. Compared as sorted lists so the plug-in's entry
        // order does not matter, only that every image decodes to its own size and colour.
        QImageReader reader(icnsPath);
        // Without Qt's icns plug-in the format is empty and the test fails here; unlike icns2png
        // below, the plug-in is required.
        QCOMPARE(reader.format(), QByteArray("icns"));
        QCOMPARE(reader.imageCount(), kSlots.size());
        QStringList decoded, expected;
        for (int i = 0; i < kSlots.size(); ++i) {
            QVERIFY(reader.jumpToImage(i));
            const QImage image = reader.read();
            QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
            QCOMPARE(image.width(), image.height());
            // The images are one flat colour, so the centre pixel stands for the whole. The size
            // is padded to four characters, which makes text order follow numeric order: " 128"
            // sorts before "1024". The same padding must be used on the expected side.
            decoded << QStringLiteral("%1 %2").arg(image.width(), 4).arg(
                image.pixelColor(image.width() / 2, image.height() / 2).name(QColor::HexArgb));
            expected << QStringLiteral("%1 %2").arg(kSlots[i].pixels, 4).arg(
                colourFor(kSlots[i].fileName).name(QColor::HexArgb));
        }
        decoded.sort();
        expected.sort();
        QCOMPARE(decoded, expected);

        // libicns 0.8 lists every entry with its type and PNG length but knows the size only of
        // ic08, ic09 and ic10; the rest it reports as 0x0 (a later version may know them).
        const QString icns2png = QStandardPaths::findExecutable(QStringLiteral("icns2png"));
        // The skip comes after the other checks, so those can still fail the test on a machine
        // without the tool. When they pass, the test is reported as skipped.
        if (icns2png.isEmpty())
            QSKIP("icns2png (Debian icnsutils) is not installed");
        QProcess lister;
        lister.start(icns2png, {QStringLiteral("-l"), icnsPath});
        QVERIFY(lister.waitForFinished(10000));
        QCOMPARE(lister.exitCode(), 0);
        const QString listing = QString::fromLocal8Bit(lister.readAllStandardOutput());
        QVERIFY2(listing.contains(QStringLiteral("10 elements total")), qPrintable(listing));
        // Captures the type, width, height and stored PNG length. The optional group swallows an
        // uncompressed length if one is given: both "(500 bytes)" and "(4096 bytes compressed to
        // 500)" yield 500 as the fourth capture.
        static const QRegularExpression entry(
            QStringLiteral("'(\\w{4})' (\\d+)x(\\d+) .*\\((?:\\d+ bytes compressed to )?(\\d+)"
                           "(?: bytes)?\\)"));
        QList<QByteArray> listedTypes;
        for (auto it = entry.globalMatch(listing); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QByteArray type = m.captured(1).toLatin1();
            const auto slot = std::find_if(kSlots.begin(), kSlots.end(),
                                           [&](const Slot &s) { return s.type == type; });
            // The iterator is dereferenced below, so a type outside the table has to stop the test
            // here.
            QVERIFY2(slot != kSlots.end(), type.constData());
            listedTypes << type;
            QCOMPARE(m.captured(4).toLongLong(), inputs.value(slot->fileName).size());
            const int width = m.captured(2).toInt();
            // For the three named types a size is required, so 0x0 fails. For the others it is
            // compared only when one is reported: ic07 listed as 0x0 passes, while ic07 listed
            // with a width of 64 fails against 128.
            if (type == "ic08" || type == "ic09" || type == "ic10" || width != 0) {
                QCOMPARE(width, slot->pixels);
                QCOMPARE(m.captured(3).toInt(), slot->pixels);
            }
        }
        QList<QByteArray> allTypes;
        for (const Slot &slot : kSlots)
            allTypes << slot.type;
        // Comparing the whole list catches what the loop cannot: an entry that is missing,
        // repeated or out of order, or a line the pattern did not match.
        QCOMPARE(listedTypes, allTypes);
    }

    void partialSetsAndOutputPaths_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("arguments"); // after "-c icns"; FOLDER stands for the folder
        QTest::addColumn<QString>("output");        // relative to the test folder

        const QString folder = QStringLiteral("Set.iconset");
        QTest::newRow("one @2x image")
            << QStringList{QStringLiteral("icon_16x16@2x.png")} << QStringList{folder}
            << QStringLiteral("Set.icns");
        // The two 32 px images come from their own files, under their own types.
        QTest::newRow("both 32 px, listed out of order")
            << QStringList{QStringLiteral("icon_16x16@2x.png"), QStringLiteral("icon_32x32.png"),
                           QStringLiteral("icon_512x512@2x.png")}
            << QStringList{folder} << QStringLiteral("Set.icns");
        // The slash must not count as part of the name: the output is still Set.icns beside the
        // folder, not a file inside it.
        QTest::newRow("trailing slash") << QStringList{QStringLiteral("icon_128x128.png")}
                                        << QStringList{folder + QLatin1Char('/')}
                                        << QStringLiteral("Set.icns");
        QTest::newRow("-o after the folder")
            << QStringList{QStringLiteral("icon_16x16.png"), QStringLiteral("icon_256x256@2x.png")}
            << QStringList{folder, QStringLiteral("-o"), QStringLiteral("out/Other.icns")}
            << QStringLiteral("out/Other.icns");
        // A relative -o path starts at the working directory, not at the icon folder, so the file
        // lands outside sub. The name is used as given, with no .icns added.
        QTest::newRow("-o before, folder in a subfolder")
            << QStringList{QStringLiteral("icon_32x32@2x.png")}
            << QStringList{QStringLiteral("-o"), QStringLiteral("x"), QStringLiteral("sub/") + folder}
            << QStringLiteral("x");
        QTest::newRow("default beside a nested folder")
            << QStringList{QStringLiteral("icon_512x512.png")}
            << QStringList{QStringLiteral("sub/deeper/") + folder}
            << QStringLiteral("sub/deeper/Set.icns");
    }

    void partialSetsAndOutputPaths()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, arguments);
        QFETCH(QString, output);

        // The result is dereferenced unchecked, so every row needs an argument containing
        // ".iconset", and the first such argument must be the folder. Building the folder from the
        // argument's own spelling also creates the parents that nested rows need.
        const QString folderArgument =
            *std::find_if(arguments.begin(), arguments.end(),
                          [](const QString &a) { return a.contains(QLatin1String(".iconset")); });
        const QHash<QString, QByteArray> inputs = makeIconSet(dir + QLatin1Char('/') + folderArgument, files);
        QDir(dir).mkpath(QStringLiteral("out"));
        // An existing output is replaced whole.
        const QString outputPath = dir + QLatin1Char('/') + output;
        // The old content is made long on purpose. If the tool wrote over it without shortening
        // the file, the leftover x bytes would make the file longer than its header says, and
        // parseIcns would report it.
        QVERIFY(writeFile(outputPath, QByteArray(100000, 'x')));

        const Run run = runTool(QStringList{QStringLiteral("-c"), QStringLiteral("icns")} + arguments, dir);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());

        QList<Chunk> chunks;
        const QString framing = parseIcns(readFile(outputPath), chunks);
        QVERIFY2(framing.isEmpty(), qPrintable(framing));
        QList<Chunk> expected;
        // Walking the table rather than the row's file list gives the order the tool must write.
        // The row listed out of order therefore expects icp5, ic10, ic11.
        for (const Slot &slot : kSlots) {
            if (files.contains(slot.fileName))
                expected.append({slot.type, inputs.value(slot.fileName)});
        }
        QCOMPARE(chunks.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(chunks[i].type, expected[i].type);
            QVERIFY(chunks[i].data == expected[i].data);
        }
    }

    // The spellings the command line has always accepted besides "-c icns -o OUTPUT FOLDER".
    void optionSpellings_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("output");

        const QString folder = QStringLiteral("Set.iconset");
        QTest::newRow("-c value glued") << QStringList{QStringLiteral("-cicns"), folder} << folder
                                        << QStringLiteral("Set.icns");
        QTest::newRow("-c value after =") << QStringList{QStringLiteral("-c=icns"), folder} << folder
                                          << QStringLiteral("Set.icns");
        QTest::newRow("long spellings")
            << QStringList{QStringLiteral("--c"), QStringLiteral("icns"), QStringLiteral("--o=out/Long.icns"), folder}
            << folder << QStringLiteral("out/Long.icns");
        QTest::newRow("-o value glued")
            << QStringList{QStringLiteral("-c"), QStringLiteral("icns"), QStringLiteral("-oout/Glued.icns"), folder}
            << folder << QStringLiteral("out/Glued.icns");
        // The word after -o is its value whatever it looks like. Read as an option, this second -c
        // would be a usage error; instead a file named "-c" is expected in the test folder.
        QTest::newRow("-o value that looks like an option")
            << QStringList{QStringLiteral("-c"), QStringLiteral("icns"), QStringLiteral("-o"), QStringLiteral("-c"), folder}
            << folder << QStringLiteral("-c");
        // Without the "--" this folder name would read as -o with the glued value ".iconset".
        QTest::newRow("-- before a folder named like an option")
            << QStringList{QStringLiteral("-c"), QStringLiteral("icns"), QStringLiteral("--"), QStringLiteral("-o.iconset")}
            << QStringLiteral("-o.iconset") << QStringLiteral("-o.icns");
    }

    void optionSpellings()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, folder);
        QFETCH(QString, output);

        const QHash<QString, QByteArray> inputs =
            makeIconSet(dir + QLatin1Char('/') + folder, {QStringLiteral("icon_16x16.png")});
        // The tool does not create the folder of its output, as the missing output folder row of
        // failures_data() expects, so it has to exist before the run.
        QDir(dir).mkpath(QStringLiteral("out"));
        const Run run = runTool(arguments, dir);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        QList<Chunk> chunks;
        const QString framing = parseIcns(readFile(dir + QLatin1Char('/') + output), chunks);
        QVERIFY2(framing.isEmpty(), qPrintable(framing));
        QCOMPARE(chunks.size(), 1);
        QCOMPARE(chunks[0].type, QByteArray("icp4"));
        QVERIFY(chunks[0].data == inputs.value(QStringLiteral("icon_16x16.png")));
    }

    // Paths are bytes: a folder name that is not UTF-8 is read, named in messages and written
    // beside as it is. (QProcess would pass the name as UTF-8, so a shell spells it.)
    void folderNameNotUtf8()
    {
        // The byte 0xff cannot occur in UTF-8, so the path stays a byte array and goes to the
        // system calls directly; a QString would not carry it unchanged. In the literal, the dot
        // also ends the hex escape, which would otherwise take in any hex digits that followed.
        const QByteArray folder = QFile::encodeName(dir) + "/\xff\xfe.iconset";
        QCOMPARE(::mkdir(folder.constData(), 0777), 0);
        // Both uses write the same file name, so the old content is cut off first. The side length
        // is a parameter because the first image is wrong for that name and the second is right.
        auto writeIcon = [&](int pixels) {
            const QByteArray path = folder + "/icon_32x32.png";
            const QByteArray bytes = pngBytes(pixels, Qt::blue);
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            const bool written = fd >= 0 && ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
            return ::close(fd) == 0 && written;
        };
        // The shell takes the argument after the script as $0, so that is the tool's path. Octal
        // 377 and 376 are the bytes 0xff and 0xfe. Because of exec the tool replaces the shell,
        // and the exit code and error output are its own.
        const QStringList shell{QStringLiteral("-c"),
                                QStringLiteral("exec \"$0\" -c icns \"$(printf '\\377\\376.iconset')\""), kTool};

        // A 16 px image under the 32 px name forces an error message that quotes the path, which
        // shows whether the two bytes come through unchanged.
        QVERIFY(writeIcon(16));
        Run run = runTool(shell, dir, QStringLiteral("/bin/sh"));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("\xff\xfe.iconset/icon_32x32.png: image is 16x16"), run.err.constData());

        QVERIFY(writeIcon(32));
        run = runTool(shell, dir, QStringLiteral("/bin/sh"));
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        const QByteArray output = QFile::encodeName(dir) + "/\xff\xfe.icns";
        struct stat st {};
        QCOMPARE(::stat(output.constData(), &st), 0);
        // The file is an 8-byte file header, one 8-byte chunk header and the PNG itself, so the
        // size alone shows that the single image was stored.
        QCOMPARE(qint64(st.st_size), 8 + 8 + pngBytes(32, Qt::blue).size());
    }

    // Exit code 1 stands for a problem with the files or folders and 2 for a command line the tool
    // does not accept. The setup text is the key that failures() matches to build the files, so
    // both places must spell it alike.
    void failures_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QStringList>("arguments"); // run in the test folder
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message"); // stderr must contain it

        const QString folder = QStringLiteral("Bad.iconset");
        const QStringList convert{QStringLiteral("-c"), QStringLiteral("icns")};
        const QString usage = QStringLiteral("usage: iconutil");
        // The expected path is relative because the tool names files by the folder as it was given
        // on the command line.
        auto inFolder = [&](const char *name) -> QString { return folder + QLatin1Char('/') + QLatin1String(name); };

        QTest::newRow("missing folder") << "none" << convert + QStringList{folder} << 1 << folder;
        QTest::newRow("folder is a file") << "file named like the folder" << convert + QStringList{folder}
                                          << 1 << QStringLiteral("not a folder");
        QTest::newRow("no PNG at all") << "only other files" << convert + QStringList{folder} << 1
                                       << QStringLiteral("no icon images");
        QTest::newRow("wrong size") << "16 px as icon_32x32.png" << convert + QStringList{folder} << 1
                                    << inFolder("icon_32x32.png") + QStringLiteral(": image is 16x16");
        QTest::newRow("1x image where 2x belongs")
            << "16 px as icon_16x16@2x.png" << convert + QStringList{folder} << 1
            << inFolder("icon_16x16@2x.png");
        QTest::newRow("not rectangle-exact") << "16x17 as icon_16x16.png" << convert + QStringList{folder}
                                             << 1 << QStringLiteral("16x17");
        QTest::newRow("JPEG named .png") << "JPEG as icon_128x128.png" << convert + QStringList{folder}
                                         << 1 << inFolder("icon_128x128.png") + QStringLiteral(": not a PNG");
        QTest::newRow("text named .png") << "text as icon_16x16.png" << convert + QStringList{folder} << 1
                                         << inFolder("icon_16x16.png");
        QTest::newRow("empty file") << "empty icon_16x16.png" << convert + QStringList{folder} << 1
                                    << inFolder("icon_16x16.png");
        QTest::newRow("truncated PNG") << "truncated icon_256x256.png" << convert + QStringList{folder}
                                       << 1 << inFolder("icon_256x256.png") + QStringLiteral(": damaged");
        QTest::newRow("header checksum") << "bad IHDR CRC" << convert + QStringList{folder} << 1
                                         << QStringLiteral("checksum");
        QTest::newRow("over the size cap") << "17 MiB icon_16x16.png" << convert + QStringList{folder}
                                           << 1 << QStringLiteral("larger than 16 MiB");
        QTest::newRow("symbolic link out of the folder")
            << "symlink icon_16x16.png" << convert + QStringList{folder} << 1
            << inFolder("icon_16x16.png") + QStringLiteral(": is a symbolic link");
        QTest::newRow("folder under an icon's name")
            << "folder icon_16x16.png" << convert + QStringList{folder} << 1
            << QStringLiteral("not a regular file");
        QTest::newRow("output folder missing")
            << "valid" << convert + QStringList{folder, QStringLiteral("-o"), QStringLiteral("nowhere/x.icns")}
            << 1 << QStringLiteral("nowhere/x.icns: cannot write");
        QTest::newRow("output is a folder")
            << "valid and folder Bad.icns" << convert + QStringList{folder} << 1
            << QStringLiteral("Bad.icns: cannot write");

        // The rows for a wrong command line come with good icons, so the files cannot be the
        // reason for the failure.
        QTest::newRow("no arguments") << "valid" << QStringList{} << 2 << usage;
        QTest::newRow("no -c") << "valid" << QStringList{folder} << 2 << usage;
        QTest::newRow("-c other format") << "valid" << QStringList{QStringLiteral("-c"), QStringLiteral("iconset"), folder}
                                         << 2 << usage;
        QTest::newRow("-c twice") << "valid" << convert + convert + QStringList{folder} << 2 << usage;
        QTest::newRow("unknown option") << "valid" << convert + QStringList{QStringLiteral("-x"), folder} << 2
                                        << usage;
        QTest::newRow("no folder") << "valid" << convert << 2 << usage;
        QTest::newRow("-o without value") << "valid" << convert + QStringList{folder, QStringLiteral("-o")} << 2
                                          << usage;
        QTest::newRow("-o empty") << "valid" << convert + QStringList{QStringLiteral("-o"), QString(), folder}
                                  << 2 << usage;
        QTest::newRow("no .iconset extension") << "valid folder Bad.icons"
                                               << convert + QStringList{QStringLiteral("Bad.icons")} << 2 << usage;
        QTest::newRow("only an extension") << "valid folder .iconset"
                                           << convert + QStringList{QStringLiteral(".iconset")} << 2 << usage;
        QTest::newRow("two folders") << "valid" << convert + QStringList{folder, folder} << 2 << usage;
        // This row and the next expect a specific message instead of the usage text. In "-help"
        // the h is a known option, so only the other three letters are reported.
        QTest::newRow("value given to -h") << "valid" << QStringList{QStringLiteral("-h=1")} << 2
                                           << QStringLiteral("Unexpected value after '-h'.");
        // One dash starts a cluster of one-letter options, not a long one.
        QTest::newRow("-help") << "valid" << QStringList{QStringLiteral("-help")} << 2
                               << QStringLiteral("Unknown options: e, l, p.");
    }

    void failures()
    {
        QFETCH(QString, setup);
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);

        const QString folder = dir + QStringLiteral("/Bad.iconset");
        auto path = [&](const char *name) -> QString { return folder + QLatin1Char('/') + QLatin1String(name); };
        // Every broken set also holds good images: one bad file fails the whole run.
        auto goodSet = [&] {
            // This has to run before the broken file is put in place, since it writes
            // icon_16x16.png and would replace a bad one with a good one.
            makeIconSet(folder, {QStringLiteral("icon_16x16.png"), QStringLiteral("icon_256x256.png"),
                                 QStringLiteral("icon_512x512@2x.png")});
        };
        const QByteArray png16 = pngBytes(16, Qt::blue);

        if (setup == QLatin1String("file named like the folder")) {
            QVERIFY(writeFile(folder, png16));
        } else if (setup == QLatin1String("only other files")) {
            QDir().mkpath(folder);
            QVERIFY(writeFile(path("icon_1024x1024.png"), pngBytes(1024, Qt::red)));
            // A good 16 px PNG whose name differs only in case. Names are matched exactly, so this
            // set still counts as having no icon images.
            QVERIFY(writeFile(path("Icon_16x16.PNG"), png16));
        } else if (setup == QLatin1String("16 px as icon_32x32.png")) {
            goodSet();
            QVERIFY(writeFile(path("icon_32x32.png"), png16));
        } else if (setup == QLatin1String("16 px as icon_16x16@2x.png")) {
            goodSet();
            QVERIFY(writeFile(path("icon_16x16@2x.png"), png16));
        } else if (setup == QLatin1String("16x17 as icon_16x16.png")) {
            QImage image(16, 17, QImage::Format_ARGB32);
            image.fill(Qt::green);
            goodSet();
            QVERIFY(image.save(path("icon_16x16.png"), "PNG"));
        } else if (setup == QLatin1String("JPEG as icon_128x128.png")) {
            QImage image(128, 128, QImage::Format_RGB32);
            image.fill(Qt::green);
            goodSet();
            // The explicit format overrides the one the file name suggests. The size is right for
            // the name, so only the content can be refused.
            QVERIFY(image.save(path("icon_128x128.png"), "JPG"));
        } else if (setup == QLatin1String("text as icon_16x16.png")) {
            goodSet();
            QVERIFY(writeFile(path("icon_16x16.png"), "hello, this is text\n"));
        } else if (setup == QLatin1String("empty icon_16x16.png")) {
            goodSet();
            QVERIFY(writeFile(path("icon_16x16.png"), QByteArray()));
        } else if (setup == QLatin1String("truncated icon_256x256.png")) {
            goodSet();
            const QByteArray full = pngBytes(256, Qt::green);
            // Half the file still has the PNG signature and header with the right size, but has
            // lost its end, so a check of the header alone would accept it.
            QVERIFY(writeFile(path("icon_256x256.png"), full.left(full.size() / 2)));
        } else if (setup == QLatin1String("bad IHDR CRC")) {
            goodSet();
            QByteArray bad = png16;
            // Byte 29 is the first of the IHDR checksum: 8 bytes of signature, 4 of length, 4 of
            // type and 13 of data come before it. The XOR is with a value other than zero, so the
            // byte is sure to change while the size fields stay correct.
            bad[29] = char(bad[29] ^ 0x55);
            QVERIFY(writeFile(path("icon_16x16.png"), bad));
        } else if (setup == QLatin1String("17 MiB icon_16x16.png")) {
            goodSet();
            QFile file(path("icon_16x16.png"));
            // ReadWrite keeps the good PNG at the start of the file, where WriteOnly would empty
            // it. Growing it then leaves the size as the thing to refuse.
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.resize(17 * 1024 * 1024)); // sparse: cheap to make
        } else if (setup == QLatin1String("symlink icon_16x16.png")) {
            goodSet();
            QVERIFY(writeFile(dir + QStringLiteral("/outside.png"), png16));
            // The good file has to go first, because QFile::link does not replace an existing
            // name. The link's target is a correct 16 px PNG, so the link itself is what must be
            // refused.
            QVERIFY(QFile::remove(path("icon_16x16.png")));
            QVERIFY(QFile::link(dir + QStringLiteral("/outside.png"), path("icon_16x16.png")));
        } else if (setup == QLatin1String("folder icon_16x16.png")) {
            goodSet();
            QVERIFY(QFile::remove(path("icon_16x16.png")));
            QVERIFY(QDir().mkpath(path("icon_16x16.png")));
        } else if (setup == QLatin1String("valid")) {
            goodSet();
        } else if (setup == QLatin1String("valid and folder Bad.icns")) {
            goodSet();
            QVERIFY(QDir().mkpath(dir + QStringLiteral("/Bad.icns")));
        } else if (setup == QLatin1String("valid folder Bad.icons")) {
            makeIconSet(dir + QStringLiteral("/Bad.icons"), {QStringLiteral("icon_16x16.png")});
        } else if (setup == QLatin1String("valid folder .iconset")) {
            makeIconSet(dir + QStringLiteral("/.iconset"), {QStringLiteral("icon_16x16.png")});
        } else {
            // "none" leaves the icon folder uncreated. Any other text that reaches this point is a
            // setup no branch knows, and the comparison fails showing it.
            QCOMPARE(setup, QStringLiteral("none"));
        }

        // Taken after the setup and just before the run, so the comparison at the end shows only
        // what the tool itself added or removed in the test folder.
        const QStringList before = folderListing(dir);
        const Run run = runTool(arguments, dir);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.err.contains(message.toLocal8Bit()), run.err.constData());
        // The prefix is required for errors in the command line as well as for those in the files.
        QVERIFY2(run.err.startsWith("iconutil: "), run.err.constData());
        // Nothing is left behind: no output, no temporary file.
        QCOMPARE(folderListing(dir), before);
    }

    void failedRunKeepsExistingOutput()
    {
        makeIconSet(dir + QStringLiteral("/Keep.iconset"), {QStringLiteral("icon_16x16.png")});
        // One image is good and one is a pixel too small, so the tool has something it could write
        // and must still refuse the set.
        QVERIFY(writeFile(dir + QStringLiteral("/Keep.iconset/icon_32x32.png"), pngBytes(31, Qt::red)));
        QVERIFY(writeFile(dir + QStringLiteral("/Keep.icns"), "previous export"));

        const Run run = runTool({QStringLiteral("-c"), QStringLiteral("icns"),
                                 QStringLiteral("Keep.iconset")},
                                dir);
        QCOMPARE(run.exitCode, 1);
        // A tool that opened its output for writing before it had checked all the images would
        // leave this file empty or partly written.
        QCOMPARE(readFile(dir + QStringLiteral("/Keep.icns")), QByteArray("previous export"));
    }

    // Help that was asked for goes to standard output with status 0, unlike the usage message of a
    // wrong command line, which goes to standard error with status 2.
    void help()
    {
        const Run run = runTool({QStringLiteral("--help")}, dir);
        QCOMPARE(run.exitCode, 0);
        QVERIFY(run.out.contains("NAME.iconset"));
    }
};

// A plain QCoreApplication is enough, since QImage and QColor need no window system, so the tests
// also run on a machine without a display.
QTEST_GUILESS_MAIN(tst_iconutil)
#include "tst_iconutil.moc"
