#pragma once
// platform::LineSocket: an asynchronous TCP client over QTcpSocket for line-oriented protocols.
// Every operation returns at once; its result comes as a signal from the event loop.
//
//   connectToAddress   starts a connection to one address; false (and why) when the attempt
//                      cannot start at all; how it ends comes as didConnect or didDisconnect
//   writeData          queues bytes with a tag; didWriteData(tag) once the system has taken all
//                      of them. Writes made while the connection is still being made are sent
//                      once it stands, in order
//   readDataToData     queues a read of the bytes up to and including a terminator, at most
//                      maxLength bytes terminator included (0: no bound); didReadData(bytes,
//                      tag) when they are there. Reads complete one at a time, in order. A read
//                      that reaches maxLength without its terminator ends the connection
//                      (didDisconnect with an error), so a peer cannot make it buffer without end
//   disconnect         closes at once; queued reads and writes are dropped
//
// Time-outs are in seconds; a negative one means none. A write or read that times out ends the
// connection with an error.
//
// Input: what arrives while no read is queued stays in the socket (it stops taking more than
// kReadAhead bytes from the system), so unread input is bounded too; hasBufferedInput() tells
// whether some is waiting and didReceiveUnrequestedData() fires when bytes come in with no read
// queued.
//
// Ending: didDisconnect comes exactly once per connection attempt that started: after a
// disconnect() (error empty), when the peer closes (after every read its bytes could complete;
// error empty), or on an error. didCloseReadStream comes first when the peer closed its side.
// After didDisconnect the socket can connect again.
//
// Ownership: an ordinary QObject. Do not delete it from inside its own signals (deleteLater is
// fine). Threading: the thread that made it (the main thread).

#include "PlatformNetExport.h"

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <memory>

namespace platform {

class LineSocketPrivate;

class PLATFORMNET_EXPORT LineSocket : public QObject {
    Q_OBJECT

public:
    // At most this many unread bytes are taken from the system while no read is queued.
    static constexpr qint64 kReadAhead = 64 * 1024;

    explicit LineSocket(QObject *parent = nullptr);
    ~LineSocket() override;

    // False, with the reason in `error`, for a null address, port 0, or a socket that is
    // connecting or connected already.
    bool connectToAddress(const QHostAddress &address, quint16 port, QString *error = nullptr);
    bool isConnected() const;
    bool isDisconnected() const;

    void writeData(const QByteArray &data, double timeout, long tag);
    void readDataToData(const QByteArray &terminator, double timeout, qint64 maxLength, long tag);
    void disconnect();

    // Whether bytes that no read asked for are waiting.
    bool hasBufferedInput() const;
    // Drops the bytes that are waiting and no queued read has taken yet.
    void discardBufferedInput();

    QHostAddress peerAddress() const;
    quint16 peerPort() const;

Q_SIGNALS:
    void didConnect();
    void didDisconnect(const QString &error);
    void didCloseReadStream();
    void didWriteData(long tag);
    void didReadData(const QByteArray &data, long tag);
    void didReceiveUnrequestedData();

private:
    std::unique_ptr<LineSocketPrivate> d;
};

} // namespace platform
