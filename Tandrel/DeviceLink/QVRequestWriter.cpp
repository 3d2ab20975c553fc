#include "QVRequestWriter.h"

namespace {

QByteArray headerValue(const QString &value)
{
    QByteArray bytes = value.toUtf8();
    bytes.replace('\r', ' ');
    bytes.replace('\n', ' ');
    return bytes;
}

} // namespace

QByteArray QVRequestWriter::message(uint type, const QByteArray &body, const QString &agent,
                                    const QString &version, const QString &deviceIdentifier)
{
    const char *requestLine = nullptr;
    switch (type) {
    case PasscodeCheck: requestLine = "GET /PASS TDP/1.0"; break;
    case SendMacInformation: requestLine = "POST /INFO TDP/1.0"; break;
    case GetDeviceInformation: requestLine = "GET /INFO TDP/1.0"; break;
    default: return QByteArray();
    }
    QByteArray message;
    message.reserve(160 + body.size());
    message.append(requestLine).append("\r\n");
    message.append("Agent: ").append(headerValue(agent)).append("\r\n");
    message.append("Version: ").append(headerValue(version)).append("\r\n");
    message.append("TDID: ").append(headerValue(deviceIdentifier)).append("\r\n");
    if (type == SendMacInformation)
        message.append("Content-Type: json\r\n");
    message.append("Connection: keep-alive\r\n");
    message.append("\r\n");
    message.append(body);
    message.append("\r\n\r\n");
    return message;
}
