#pragma once
// QVFeedbackUpload: the pieces of a feedback upload that need no window: the boundary, the name
// and type each attachment is sent under, the multipart/form-data body, and the verdict on the
// service's answer.
//
// The body, byte for byte (B the boundary, CRLF the two bytes 0x0D 0x0A):
//   "--" B CRLF
//   Content-Disposition: form-data; name="feedback" CRLF CRLF
//   the feedback document CRLF
//   for each attachment that can be sent, in order:
//     "--" B CRLF
//     Content-Disposition: form-data; name="file[]"; filename="N" CRLF
//     Content-Type: M CRLF CRLF
//     the file's bytes CRLF
//   "--" B "--" CRLF
//
// Attachments are checked again as the body is built, since files change after they were
// chosen: only a regular file is sent, read with a bound, and the attachments together stay
// below kAttachmentsLimit; a file that is gone, is no regular file, cannot be read or would go
// over the limit is left out with a log line, and the rest of the feedback goes out.
//
// Threading: everything here may run on any thread (body() reads files: a worker's job).

#include "QVFeedbackExport.h"

#include <QByteArray>
#include <QList>
#include <QString>

class QVFEEDBACK_EXPORT QVFeedbackUpload {
public:
    // Attachments together stay below this many bytes (3 MiB).
    static constexpr qint64 kAttachmentsLimit = 3 * 1024 * 1024;

    struct File {
        QString path;
        QString fileName;
    };

    // A new boundary: an upper-case UUID string with hyphens (36 characters).
    static QString boundary();

    // The name an attachment is sent under: transliterated to Latin, combining marks removed,
    // every blank a "-"; then CR, LF and the double quote percent-encoded (%0D, %0A, %22), so
    // that a name can neither end its header line nor its quoted value early.
    static QString sentFileName(const QString &fileName);

    // The MIME type for the path's extension; "application/octet-stream" when none is known.
    static QString mimeTypeForPath(const QString &path);

    // The whole body (see above). `leftOut` gets the names of the files that were not sent.
    static QByteArray body(const QString &boundary, const QByteArray &document,
                           const QList<File> &files, QStringList *leftOut = nullptr);

    // Whether the service took the feedback: status 200 and a JSON object whose "r_code" is
    // 201, as a number or as a string that reads as 201. A body that is no JSON is logged.
    static bool isSuccess(int statusCode, const QByteArray &body);
};
