#pragma once
// QVRequestWriter builds the bytes of a request to the companion device: the request line, the
// "Agent:", "Version:" and "TDID:" lines, "Content-Type: json" for the Mac information only,
// "Connection: keep-alive", an empty line, then the body unchanged and two CR LF. Every header
// line ends with CR LF.
//
//   type 0  "GET /PASS TDP/1.0"   the passcode digits
//   type 1  "POST /INFO TDP/1.0"  this computer's information, pretty-printed JSON
//   type 2  "GET /INFO TDP/1.0"   one space
//
// The header values are this application's own texts; a CR or LF in one becomes a space so it
// can never start a line of its own. Pure; any thread.

#include <QByteArray>
#include <QString>

class QVRequestWriter {
public:
    enum RequestType : uint { PasscodeCheck = 0, SendMacInformation = 1, GetDeviceInformation = 2 };

    // The whole request; empty for a type other than 0, 1 and 2.
    static QByteArray message(uint type, const QByteArray &body, const QString &agent,
                              const QString &version, const QString &deviceIdentifier);

private:
    QVRequestWriter() = delete;
};
