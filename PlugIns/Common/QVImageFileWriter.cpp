#include "QVImageFileWriter.h"

#include "Image.h"
#include "QVJpegEncoder.h"
#include "QVPngEncoder.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QFile>
#include <QSaveFile>
#include <QImageWriter>

Q_LOGGING_CATEGORY(lcImageFileWriter, "tandrel.renderer.writer")

namespace {

// 72 dots per inch, as dots per metre.
constexpr int kDotsPerMeter72 = 2835;

QImage prepared(const QImage &image)
{
    QImage out = image;
    out.setDotsPerMeterX(kDotsPerMeter72);
    out.setDotsPerMeterY(kDotsPerMeter72);
    out.setColorSpace(image.colorSpace());
    return out;
}

bool writeTo(QIODevice *device, const QImage &image, QVImageFileWriter::Format format,
             QString *error)
{
    if (format == QVImageFileWriter::Format::PNG || format == QVImageFileWriter::Format::JPEG) {
        const QByteArray bytes = format == QVImageFileWriter::Format::PNG ? QVPngEncoder::encode(image, kDotsPerMeter72)
                                                                          : QVJpegEncoder::encode(image, 72);
        if (bytes.isEmpty()) {
            *error = QStringLiteral("cannot encode a %1 x %2 image").arg(image.width()).arg(image.height());
            return false;
        }
        if (device->write(bytes) != bytes.size()) {
            *error = device->errorString();
            return false;
        }
        return true;
    }
    QImageWriter writer(device, QVImageFileWriter::extension(format).toLatin1());
    switch (format) {
    case QVImageFileWriter::Format::PNG:
    case QVImageFileWriter::Format::JPEG:
        break; // above
    case QVImageFileWriter::Format::TIFF:
        writer.setCompression(1); // LZW
        break;
    }
    if (writer.write(prepared(image)))
        return true;
    *error = writer.errorString();
    return false;
}

} // namespace

QString QVImageFileWriter::extension(Format format)
{
    switch (format) {
    case Format::PNG:
        return QStringLiteral("png");
    case Format::JPEG:
        return QStringLiteral("jpg");
    case Format::TIFF:
        return QStringLiteral("tiff");
    }
    return {};
}

QByteArray QVImageFileWriter::encode(const QImage &image, Format format)
{
    if (image.isNull())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QString error;
    if (!writeTo(&buffer, image, format, &error)) {
        qCWarning(lcImageFileWriter, "cannot encode image: %s", qPrintable(error));
        return {};
    }
    return bytes;
}

bool QVImageFileWriter::write(const QImage &image, const QString &path, Format format, Write mode)
{
    if (image.isNull()) {
        qCWarning(lcImageFileWriter, "no image for %s", qPrintable(path));
        return false;
    }
    if (mode == Write::Scratch) {
        QFile file(path);
        QString error;
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || !writeTo(&file, image, format, &error)) {
            qCWarning(lcImageFileWriter, "cannot write %s: %s", qPrintable(path),
                      qPrintable(error.isEmpty() ? file.errorString() : error));
            file.close();
            file.remove();
            return false;
        }
        return true;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcImageFileWriter, "cannot write %s: %s", qPrintable(path),
                  qPrintable(file.errorString()));
        return false;
    }
    QString error;
    if (!writeTo(&file, image, format, &error)) {
        file.cancelWriting();
        qCWarning(lcImageFileWriter, "cannot write %s: %s", qPrintable(path), qPrintable(error));
        return false;
    }
    if (!file.commit()) {
        qCWarning(lcImageFileWriter, "cannot write %s: %s", qPrintable(path),
                  qPrintable(file.errorString()));
        return false;
    }
    return true;
}

bool QVImageFileWriter::writeBytes(const QByteArray &bytes, const QString &path, Write mode)
{
    if (mode == Write::Scratch) {
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size())
            return true;
        qCWarning(lcImageFileWriter, "cannot write %s: %s", qPrintable(path), qPrintable(file.errorString()));
        file.close();
        file.remove();
        return false;
    }
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return true;
    qCWarning(lcImageFileWriter, "cannot write %s: %s", qPrintable(path), qPrintable(file.errorString()));
    file.cancelWriting();
    return false;
}

QByteArray QVImageFileWriter::appIconsetContents(const QJsonArray &images)
{
    const QJsonObject contents{
        {QStringLiteral("images"), images},
        {QStringLiteral("info"),
         QJsonObject{{QStringLiteral("version"), 1}, {QStringLiteral("author"), QStringLiteral("tandrel")}}}};
    return QJsonDocument(contents).toJson(QJsonDocument::Indented);
}

bool QVImageFileWriter::writeAppIconsetContents(const QByteArray &contents, const QString &folder)
{
    return writeBytes(contents, QDir(folder).filePath(QStringLiteral("Contents.json")));
}
