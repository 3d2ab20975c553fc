// The encode half of the export benchmarks' floor: a process that does nothing but write
// already rendered pictures as PNG files with the exports' own encoder, side by side on the
// worker pool as an export writes its files, so its whole-process time is the least any
// export of those pictures can take to write them.
//   encode-floor --prepare RAWDIR IN.png...   (untimed) each picture's canvas pixels to RAWDIR
//   encode-floor RAWDIR OUTDIR                 the .raw files of RAWDIR as PNG files in OUTDIR
// A picture that several files hold (an icon set has three such pairs) is encoded once, as the
// exports do, and written under each name: RAWDIR holds NAME.raw and, for the other files of
// the same pixels, NAME.also with one file name a line.
#include "Dispatch.h"
#include "Image.h"
#include "QVPngEncoder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// A raw file: width and height (32 bits each, this machine's order), then the rows.
bool prepare(const QString &rawDir, const QStringList &inputs)
{
    QDir().mkpath(rawDir);
    QList<std::pair<QImage, QString>> seen;
    for (const QString &input : inputs) {
        const QImage image = QImage(input).convertToFormat(platform::kCanvasFormat);
        if (image.isNull())
            return false;
        const QString name = QFileInfo(input).completeBaseName();
        const auto same = std::find_if(seen.begin(), seen.end(), [&](const auto &s) { return s.first == image; });
        if (same != seen.end()) {
            QFile also(QDir(rawDir).filePath(same->second + QStringLiteral(".also")));
            if (!also.open(QIODevice::Append) || also.write((name + QLatin1Char('\n')).toUtf8()) < 0)
                return false;
            continue;
        }
        seen.append({image, name});
        QFile raw(QDir(rawDir).filePath(name + QStringLiteral(".raw")));
        if (!raw.open(QIODevice::WriteOnly))
            return false;
        const quint32 size[2] = {quint32(image.width()), quint32(image.height())};
        raw.write(reinterpret_cast<const char *>(size), sizeof size);
        for (int y = 0; y < image.height(); ++y)
            raw.write(reinterpret_cast<const char *>(image.constScanLine(y)), qint64(image.width()) * 4);
    }
    return true;
}

bool encodeOne(const QString &rawPath, const QString &outDir)
{
    QFile raw(rawPath);
    if (!raw.open(QIODevice::ReadOnly))
        return false;
    quint32 size[2];
    if (raw.read(reinterpret_cast<char *>(size), sizeof size) != sizeof size)
        return false;
    QImage image{int(size[0]), int(size[1]), platform::kCanvasFormat};
    const qint64 bytes = qint64(size[0]) * size[1] * 4;
    if (image.isNull() || image.bytesPerLine() != qsizetype(size[0]) * 4
        || raw.read(reinterpret_cast<char *>(image.bits()), bytes) != bytes)
        return false;
    const QByteArray png = QVPngEncoder::encode(image);
    if (png.isEmpty())
        return false;
    const QString base = QFileInfo(rawPath).completeBaseName();
    QStringList names{base};
    QFile also(QFileInfo(rawPath).dir().filePath(base + QStringLiteral(".also")));
    if (also.open(QIODevice::ReadOnly))
        names += QString::fromUtf8(also.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &name : names) {
        QFile out(QDir(outDir).filePath(name + QStringLiteral(".png")));
        if (!out.open(QIODevice::WriteOnly) || out.write(png) != png.size())
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    if (args.size() >= 2 && args[0] == QLatin1String("--prepare"))
        return prepare(args[1], args.mid(2)) ? 0 : 1;
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: encode-floor [--prepare] RAWDIR OUTDIR|IN.png...\n");
        return 2;
    }
    const QStringList raws = QDir(args[0]).entryList({QStringLiteral("*.raw")}, QDir::Files, QDir::Name);
    QDir().mkpath(args[1]);
    const bool ok = !raws.isEmpty() && platform::concurrentAll(raws.size(), [&](qsizetype i) {
        return encodeOne(QDir(args[0]).filePath(raws[i]), args[1]);
    });
    std::fflush(stdout);
    std::_Exit(ok ? 0 : 1);
}
