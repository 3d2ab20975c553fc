/*
 * Builds the multipart body of a feedback and judges the answer to it, without sending anything
 * itself. body writes the document first, then measures and reads each attachment in turn, keeping
 * a running total that decides whether the next one still fits; sentFileName and mimeTypeForPath
 * supply its part headers. The boundary passed in must be the one the request's Content-Type
 * names. No state is shared between calls except one transliterator per thread.
 */
#include "QVFeedbackUpload.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLoggingCategory>
#include <QMimeDatabase>
#include <QUuid>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

Q_LOGGING_CATEGORY(lcFeedbackUpload, "tandrel.feedback.upload")

namespace {

const QByteArray kCrLf = QByteArrayLiteral("\r\n");

// Latin script with the combining marks stripped, one transliterator per thread (ICU's are not
// to be shared between threads).
QString toPlainLatin(const QString &text)
{
    // Created at most once per thread, on first use. If that fails the pointer stays null, and
    // names on this thread are returned unchanged.
    thread_local std::unique_ptr<icu::Transliterator> transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::Transliterator> made(icu::Transliterator::createInstance(
            icu::UnicodeString::fromUTF8("Any-Latin; NFD; [:Mn:] Remove; NFC"), UTRANS_FORWARD, status));
        if (U_FAILURE(status)) {
            qCWarning(lcFeedbackUpload, "no Latin transliterator: %s", u_errorName(status));
            made.reset();
        }
        return made;
    }();
    if (!transliterator)
        return text;
    icu::UnicodeString unicode(reinterpret_cast<const UChar *>(text.utf16()), int32_t(text.size()));
    transliterator->transliterate(unicode);
    return QString(reinterpret_cast<const QChar *>(unicode.getBuffer()), unicode.length());
}

// The leading integer of a text, as a number written in a string reads (0 when there is none).
qint64 leadingInteger(const QString &text)
{
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed.at(end) == u'-' || trimmed.at(end) == u'+'))
        ++end;
    // Stops at 18 characters, sign included, so the number always fits in a qint64. "201 ok" gives
    // 201; "ok" leaves nothing to convert and gives 0.
    while (end < trimmed.size() && trimmed.at(end).isDigit() && end < 18)
        ++end;
    return trimmed.left(end).toLongLong();
}

} // namespace

QString QVFeedbackUpload::boundary()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

QString QVFeedbackUpload::sentFileName(const QString &fileName)
{
    // Transliteration comes first, so that the replacements below also see the characters it
    // produces. A name such as Résumé "1".pdf ends up as Resume-%221%22.pdf.
    QString name = toPlainLatin(fileName);
    name.replace(u' ', u'-');
    name.replace(QLatin1String("\r"), QLatin1String("%0D"));
    name.replace(QLatin1String("\n"), QLatin1String("%0A"));
    name.replace(QLatin1String("\""), QLatin1String("%22"));
    return name;
}

QString QVFeedbackUpload::mimeTypeForPath(const QString &path)
{
    // Matches by name alone; the file's content is not read.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    return type.isValid() ? type.name() : QStringLiteral("application/octet-stream");
}

QByteArray QVFeedbackUpload::body(const QString &boundary, const QByteArray &document,
                                  const QList<File> &files, QStringList *leftOut)
{
    const QByteArray delimiter = "--" + boundary.toUtf8();
    QByteArray out;
    out += delimiter + kCrLf;
    out += "Content-Disposition: form-data; name=\"feedback\"" + kCrLf + kCrLf;
    out += document + kCrLf;

    // Counts the bytes actually read, not the sizes measured beforehand.
    qint64 total = 0;
    for (const File &file : files) {
        const auto leave = [&](const char *why) {
            qCWarning(lcFeedbackUpload).noquote() << "attachment left out:" << file.fileName << why;
            if (leftOut)
                leftOut->append(file.fileName);
        };
        const QFileInfo info(file.path);
        if (!info.isFile()) {
            leave("(not a regular file any more)");
            continue;
        }
        // Together below the limit: at most `room` more bytes.
        const qint64 room = kAttachmentsLimit - 1 - total;
        // With 3,000,000 bytes already in, the room is 145,727: a file of that size still goes in,
        // one byte more is left out. A file left out takes no room, so a smaller one after it can
        // still be sent.
        if (info.size() > room) {
            leave("(it would bring the attachments over the limit)");
            continue;
        }
        QFile source(file.path);
        if (!source.open(QIODevice::ReadOnly)) {
            leave("(cannot be read)");
            continue;
        }
        // One byte more than the room tells a file that grew since it was measured.
        const QByteArray bytes = source.read(room + 1);
        if (bytes.size() > room) {
            leave("(it grew over the limit)");
            continue;
        }
        // A read that fails midway can return the bytes it got so far, so the error is checked
        // before anything is added; otherwise a cut-off file would be sent as if whole.
        if (source.error() != QFileDevice::NoError) {
            leave("(cannot be read)");
            continue;
        }
        // Reached after the last check, so a file left out adds neither to the total nor a partial
        // section to the body.
        total += bytes.size();
        out += delimiter + kCrLf;
        out += "Content-Disposition: form-data; name=\"file[]\"; filename=\""
               + sentFileName(file.fileName).toUtf8() + '"' + kCrLf;
        out += "Content-Type: " + mimeTypeForPath(file.path).toUtf8() + kCrLf + kCrLf;
        out += bytes + kCrLf;
    }
    out += delimiter + "--" + kCrLf;
    return out;
}

bool QVFeedbackUpload::isSuccess(int statusCode, const QByteArray &body)
{
    if (statusCode != 200)
        return false;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        qCWarning(lcFeedbackUpload, "%s, %s", Q_FUNC_INFO, qPrintable(error.errorString()));
        return false;
    }
    // Valid JSON that is not an object, or has no such entry, gives an undefined value; neither
    // branch below takes it, and 0 is no success.
    const QJsonValue code = document.object().value(QLatin1String("r_code"));
    qint64 value = 0;
    // The bounds are tested before the cast, because converting a double that a qint64 cannot hold
    // is undefined.
    if (code.isDouble() && std::isfinite(code.toDouble()) && std::fabs(code.toDouble()) < 1e15)
        value = qint64(code.toDouble());
    else if (code.isString())
        value = leadingInteger(code.toString());
    return value == 201;
}
