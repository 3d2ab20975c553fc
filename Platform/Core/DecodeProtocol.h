#pragma once
// DecodeProtocol: the messages between the application (ImageDecoder) and its decoding helper
// (libexec/tandrel/image-decode --serve): one request on the helper's standard input, one reply
// on its standard output, then the helper ends.
//
// Both are little-endian binary. The request is the parent's own and is only bounded; the reply
// comes from a process that has just run decoders over hostile input, so it is parsed as
// untrusted: every length is bounded before anything is allocated, the bitmap's size must be the
// one the request implies, the colour description must be one Qt reads, premultiplied pixels
// must be well-formed, and the reply must end where it says. Anything else is a decoder that
// failed (ImageError::DecoderFailed), never a crash or a partly filled image.
//
// Threading: pure functions, any thread.

#include "Image.h"
#include "ImageSource.h"
#include "PlatformCoreExport.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace platform::decodeprotocol {

enum class Operation : quint32 {
    DecodeFile = 1, // ImageSource::decodeFile(path, maxSide)
    DecodeData = 2, // ImageSource::decodeData(data, maxSide)
    Rasterize = 3,  // the document `data` (kind, page, bounds) drawn at exactly `pixels`
};

struct Request {
    Operation operation = Operation::DecodeFile;
    int maxSide = kMaxUsedSide;
    QString path;
    QByteArray data;
    ImageRep::Kind kind = ImageRep::Kind::Pdf;
    int page = 0;
    QSizeF bounds;
    QSize pixels;
};

// The most an ICC profile in a reply may hold.
inline constexpr qint64 kMaxProfileBytes = 4 * 1024 * 1024;

PLATFORMCORE_EXPORT QByteArray encodeRequest(const Request &request);
// False when the bytes are no whole request (or more than one).
PLATFORMCORE_EXPORT bool parseRequest(QByteArrayView bytes, Request *request);

// The reply for `result` (a failure, or an image of one bitmap representation).
PLATFORMCORE_EXPORT QByteArray encodeReply(const ImageLoadResult &result);

// Where a reply is read from. `read` fills exactly `size` bytes or answers false (the stream
// ended, failed or ran out of time); `atEnd` answers whether the stream has ended there.
struct ReplyStream {
    std::function<bool(char *into, qint64 size)> read;
    std::function<bool()> atEnd;
};

// The result a reply to `request` carries; ImageError::DecoderFailed for a reply that breaks
// any rule of the protocol (logged).
PLATFORMCORE_EXPORT ImageLoadResult parseReply(const ReplyStream &stream, const Request &request);

// parseReply over bytes in memory.
PLATFORMCORE_EXPORT ImageLoadResult parseReply(QByteArrayView bytes, const Request &request);

} // namespace platform::decodeprotocol
