/*
 * Keeps queues of tagged reads and writes over one QTcpSocket and reports their completion through
 * LineSocket's signals. Socket signals enter through connected(), written(), arrived(),
 * peerFinished() and failed(); bytes move from the socket into `buffer`, where processReads() cuts
 * them at each read's terminator. The state, both queues and the buffer are shared by these steps,
 * and drop() resets all but the state. Slots may disconnect or queue more work while a signal is
 * being emitted, so the code updates its queues before emitting and checks the state, and often a
 * QPointer, afterwards.
 */
#include "LineSocket.h"

#include <QLoggingCategory>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <deque>

namespace platform {

namespace {

Q_LOGGING_CATEGORY(lcLineSocket, "tandrel.platform.linesocket")

int milliseconds(double seconds)
{
    // The upper clamp keeps the result within int: 0.25 gives 250, while 3,000,000 seconds is cut
    // to 2,000,000,000 ms, about 23 days.
    return int(qBound(0.0, seconds * 1000.0, 2.0e9));
}

} // namespace

class LineSocketPrivate {
public:
    explicit LineSocketPrivate(LineSocket *owner) : q(owner)
    {
        readTimer.setSingleShot(true);
        writeTimer.setSingleShot(true);
        QObject::connect(&readTimer, &QTimer::timeout, q, [this] { end(QStringLiteral("read timed out")); });
        QObject::connect(&writeTimer, &QTimer::timeout, q, [this] { end(QStringLiteral("write timed out")); });
    }
    // Runs while the owner is being destroyed; drop() emits none of its signals.
    ~LineSocketPrivate() { drop(); }

    enum class State { Idle, Connecting, Connected };

    // Stays in the queue until the system has taken its last byte. handedOver keeps handOver()
    // from passing the same data to the socket twice.
    struct Write {
        QByteArray data;
        long tag = 0;
        double timeout = -1;
        qint64 remaining = 0;  // bytes the system has not taken yet
        bool handedOver = false;
    };
    struct Read {
        QByteArray terminator;
        long tag = 0;
        double timeout = -1;
        qint64 maxLength = 0;
    };

    void connected();
    void handOver();
    void written(qint64 bytes);
    void arrived();
    void scheduleReads();
    void processReads();
    void peerFinished();
    void failed(QAbstractSocket::SocketError error);
    void end(const QString &error);
    void drop();
    void armReadTimer();
    void armWriteTimer();
    // Moves bytes from the socket into `buffer`, at most up to `limit` bytes in all (0: all).
    bool pull(qint64 limit);

    LineSocket *q;
    State state = State::Idle;
    QTcpSocket *socket = nullptr;
    std::deque<Write> writes;
    std::deque<Read> reads;
    QByteArray buffer;       // taken from the socket, not yet handed to a read
    qsizetype searched = 0;  // bytes of `buffer` known to hold no terminator of the head read
    QTimer readTimer, writeTimer;
    bool processing = false;
    bool processScheduled = false;
    bool peerClosed = false;
};

// Leaves `state` to the caller, which sets it to Idle first.
void LineSocketPrivate::drop()
{
    readTimer.stop();
    writeTimer.stop();
    reads.clear();
    writes.clear();
    buffer.clear();
    searched = 0;
    peerClosed = false;
    if (socket) {
        // Disconnected before abort(), whose signals would otherwise come back into this object in
        // the middle of the reset.
        QObject::disconnect(socket, nullptr, q, nullptr);
        socket->abort();
        // drop() can run inside one of the socket's own signals, so the socket must not be deleted
        // at once.
        socket->deleteLater();
        socket = nullptr;
    }
}

void LineSocketPrivate::end(const QString &error)
{
    if (state == State::Idle)
        return;
    // Set before anything else, so that a second cause of the same ending finds Idle and returns.
    // As the signal comes last, with everything reset, its slot can already connect again.
    state = State::Idle;
    drop();
    if (!error.isEmpty())
        qCDebug(lcLineSocket) << "connection ended:" << error;
    Q_EMIT q->didDisconnect(error);
}

void LineSocketPrivate::connected()
{
    state = State::Connected;
    // Sends what was queued while connecting before didConnect(), so writes made in that slot
    // follow the earlier ones.
    handOver();
    const QPointer<LineSocket> alive(q);
    Q_EMIT q->didConnect();
    // Reads may have been queued before the connection stood; processReads() passes over them
    // until the state is Connected.
    if (alive && state == State::Connected)
        processReads();
}

void LineSocketPrivate::handOver()
{
    for (Write &write : writes) {
        if (write.handedOver)
            continue;
        write.handedOver = true;
        // Only puts the bytes in the socket's own buffer; written() completes the write later, as
        // bytesWritten reports them.
        if (socket->write(write.data) != write.data.size()) {
            end(socket->errorString());
            return;
        }
    }
    armWriteTimer();
}

void LineSocketPrivate::written(qint64 bytes)
{
    const QPointer<LineSocket> alive(q);
    // One report can cover several writes or part of one. With writes of 10 and 5 bytes queued, a
    // report of 12 completes the first and leaves 3 of the second.
    while (bytes > 0 && !writes.empty() && writes.front().handedOver) {
        Write &write = writes.front();
        const qint64 taken = qMin(bytes, write.remaining);
        write.remaining -= taken;
        bytes -= taken;
        if (write.remaining > 0)
            break;
        // Copied because pop_front() destroys the entry, and popped before the signal because the
        // slot may change the queue.
        const long tag = write.tag;
        writes.pop_front();
        armWriteTimer();
        Q_EMIT q->didWriteData(tag);
        if (!alive || state != State::Connected)
            return;
    }
    // An empty write is taken at once.
    while (!writes.empty() && writes.front().handedOver && writes.front().remaining == 0) {
        const long tag = writes.front().tag;
        writes.pop_front();
        Q_EMIT q->didWriteData(tag);
        if (!alive || state != State::Connected)
            return;
    }
}

void LineSocketPrivate::armWriteTimer()
{
    // Only the write at the front is timed; the next one's time-out starts when it gets there. A
    // negative time-out leaves the timer stopped.
    writeTimer.stop();
    if (!writes.empty() && writes.front().timeout >= 0)
        writeTimer.start(milliseconds(writes.front().timeout));
}

void LineSocketPrivate::armReadTimer()
{
    readTimer.stop();
    if (!reads.empty() && reads.front().timeout >= 0)
        readTimer.start(milliseconds(reads.front().timeout));
}

bool LineSocketPrivate::pull(qint64 limit)
{
    if (!socket)
        return false;
    qint64 room = socket->bytesAvailable();
    // Bytes over the limit stay in the socket. With a limit of 100, 60 bytes buffered and 200
    // available, 40 are taken.
    if (limit > 0)
        room = qMin(room, limit - buffer.size());
    if (room <= 0)
        return false;
    const QByteArray more = socket->read(room);
    buffer.append(more);
    return !more.isEmpty();
}

void LineSocketPrivate::arrived()
{
    // The bytes are left in the socket, whose read buffer size bounds them, until a read is
    // queued.
    if (reads.empty()) {
        Q_EMIT q->didReceiveUnrequestedData();
        return;
    }
    processReads();
}

void LineSocketPrivate::scheduleReads()
{
    if (processScheduled)
        return;
    // Several reads queued in one turn share one call. It is needed because bytes already waiting
    // in the socket raise no new readyRead, and it is queued so that didReadData() never fires
    // from inside readDataToData().
    processScheduled = true;
    QMetaObject::invokeMethod(q, [this] {
        processScheduled = false;
        processReads();
    }, Qt::QueuedConnection);
}

void LineSocketPrivate::processReads()
{
    // A slot of didReadData() can lead back here, for instance through a nested event loop; the
    // outer loop goes on with whatever was queued meanwhile.
    if (processing || state != State::Connected)
        return;
    processing = true;
    const QPointer<LineSocket> alive(q);
    while (state == State::Connected && !reads.empty()) {
        const Read &read = reads.front();
        const qsizetype length = read.terminator.size();
        // Steps back so that a terminator split between two arrivals is found. With "\r\n" and
        // "abc\r" already searched, searched is 4 and the search resumes at 3, where the arriving
        // "\n" completes the match.
        const qsizetype from = qMax<qsizetype>(0, searched - length + 1);
        const qsizetype at = buffer.indexOf(read.terminator, from);
        // The terminator counts toward maxLength: "abc\r\n" fits a bound of 5 but not of 4.
        if (at >= 0 && (read.maxLength <= 0 || at + length <= read.maxLength)) {
            const QByteArray line = buffer.left(at + length);
            buffer.remove(0, at + length);
            // The next read may have another terminator, so what is left in the buffer is searched
            // from its start.
            searched = 0;
            const long tag = read.tag;
            reads.pop_front();
            armReadTimer();
            Q_EMIT q->didReadData(line, tag);
            // This object went with its owner, so not even `processing` may be touched.
            if (!alive)
                return;
            continue;
        }
        searched = buffer.size();
        if (read.maxLength > 0 && buffer.size() >= read.maxLength) {
            // Cleared before end(), whose didDisconnect() slot may connect again; a flag left set
            // would block every later read.
            processing = false;
            end(QStringLiteral("no terminator within %1 bytes").arg(read.maxLength));
            return;
        }
        // Nothing new to search: the read stays queued until readyRead or its time-out.
        if (!pull(read.maxLength))
            break;
    }
    if (!alive)
        return;
    processing = false;
    // The peer has closed and what it sent cannot complete the next read: nothing more comes.
    if (peerClosed && state == State::Connected && !reads.empty())
        end(QString());
}

void LineSocketPrivate::peerFinished()
{
    // One close can be reported by readChannelFinished, disconnected and an error; only the first
    // counts.
    if (peerClosed)
        return;
    peerClosed = true;
    const QPointer<LineSocket> alive(q);
    Q_EMIT q->didCloseReadStream();
    if (!alive || state != State::Connected)
        return;
    // Every read the peer's last bytes can complete runs first; then nothing more can come.
    processReads();
    // Reads still queued are dropped here without a signal of their own.
    if (alive && state == State::Connected)
        end(QString());
}

void LineSocketPrivate::failed(QAbstractSocket::SocketError error)
{
    // A peer that closes is an ordinary end: its last bytes are read first.
    if (error == QAbstractSocket::RemoteHostClosedError && state == State::Connected) {
        // While still connecting, the same error means the attempt failed and is reported with its
        // text below.
        peerFinished();
        return;
    }
    end(socket ? socket->errorString() : QStringLiteral("socket error"));
}

LineSocket::LineSocket(QObject *parent)
    : QObject(parent), d(std::make_unique<LineSocketPrivate>(this))
{
}

// Defined here, where LineSocketPrivate is complete, as the unique_ptr needs to delete it.
LineSocket::~LineSocket() = default;

bool LineSocket::connectToAddress(const QHostAddress &address, quint16 port, QString *error)
{
    // A refusal is told only by the return value and `error`; no didDisconnect() follows.
    auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (d->state != LineSocketPrivate::State::Idle)
        return refuse(QStringLiteral("already connecting or connected"));
    if (address.isNull())
        return refuse(QStringLiteral("no address"));
    if (port == 0)
        return refuse(QStringLiteral("no port"));
    const QAbstractSocket::NetworkLayerProtocol protocol = address.protocol();
    if (protocol != QAbstractSocket::IPv4Protocol && protocol != QAbstractSocket::IPv6Protocol)
        return refuse(QStringLiteral("not an IP address"));

    d->drop();
    d->socket = new QTcpSocket(this);
    // Once this many bytes are waiting, the socket stops reading from the system, so the peer is
    // held back by TCP.
    d->socket->setReadBufferSize(kReadAhead);
    QTcpSocket *socket = d->socket;
    connect(socket, &QTcpSocket::connected, this, [this] { d->connected(); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this](qint64 bytes) { d->written(bytes); });
    connect(socket, &QTcpSocket::readyRead, this, [this] { d->arrived(); });
    connect(socket, &QTcpSocket::readChannelFinished, this, [this] { d->peerFinished(); });
    connect(socket, &QTcpSocket::disconnected, this, [this] { d->peerFinished(); });
    connect(socket, &QTcpSocket::errorOccurred, this,
            [this](QAbstractSocket::SocketError socketError) { d->failed(socketError); });
    // Set before connectToHost(), so that an error raised during that call finds an attempt to
    // end; in Idle, end() would ignore it.
    d->state = LineSocketPrivate::State::Connecting;
    socket->connectToHost(address, port);
    return true;
}

bool LineSocket::isConnected() const
{
    return d->state == LineSocketPrivate::State::Connected;
}

bool LineSocket::isDisconnected() const
{
    return d->state == LineSocketPrivate::State::Idle;
}

void LineSocket::writeData(const QByteArray &data, double timeout, long tag)
{
    if (d->state == LineSocketPrivate::State::Idle) {
        qCDebug(lcLineSocket) << "write on a socket that is not connected dropped";
        return;
    }
    d->writes.push_back({data, tag, timeout, data.size(), false});
    // The time-out runs while still connecting too, so it can end an attempt that never stands;
    // handOver() starts it afresh on connection.
    if (d->writes.size() == 1)
        d->armWriteTimer();
    if (d->state == LineSocketPrivate::State::Connected) {
        d->handOver();
        // No bytesWritten comes for zero bytes, so its completion is queued by hand; behind an
        // unfinished write it still waits its turn.
        if (data.isEmpty())
            QMetaObject::invokeMethod(this, [this] { d->written(0); }, Qt::QueuedConnection);
    }
}

void LineSocket::readDataToData(const QByteArray &terminator, double timeout, qint64 maxLength,
                                long tag)
{
    // Ignored without a signal. An empty terminator would match at once and yield an empty read.
    if (d->state == LineSocketPrivate::State::Idle || terminator.isEmpty())
        return;
    d->reads.push_back({terminator, tag, timeout, maxLength});
    if (d->reads.size() == 1) {
        // `searched` holds only for the read at the head, and this one has just become it.
        d->searched = 0;
        d->armReadTimer();
    }
    d->scheduleReads();
}

void LineSocket::disconnect()
{
    if (d->state == LineSocketPrivate::State::Idle)
        return;
    // Going Idle first makes a second call return above, so the signal below is queued once. Bytes
    // the system has not taken are lost, as drop() aborts the socket.
    d->state = LineSocketPrivate::State::Idle;
    d->drop();
    // Reported from the event loop, as every end is.
    QMetaObject::invokeMethod(this, [this] { Q_EMIT didDisconnect(QString()); }, Qt::QueuedConnection);
}

bool LineSocket::hasBufferedInput() const
{
    // Input can wait in two places: bytes an earlier read pulled beyond its terminator, and bytes
    // still in the socket.
    return !d->buffer.isEmpty() || (d->socket && d->socket->bytesAvailable() > 0);
}

void LineSocket::discardBufferedInput()
{
    d->buffer.clear();
    // An offset into the bytes just dropped; kept, it would make the next search skip new input.
    // Queued reads stay and wait for later bytes.
    d->searched = 0;
    if (d->socket) {
        while (d->socket->bytesAvailable() > 0)
            d->socket->read(d->socket->bytesAvailable());
    }
}

QHostAddress LineSocket::peerAddress() const
{
    // The socket is gone once the connection has ended, so a didDisconnect() slot already gets a
    // null address here, and port 0 from peerPort().
    return d->socket ? d->socket->peerAddress() : QHostAddress();
}

quint16 LineSocket::peerPort() const
{
    return d->socket ? d->socket->peerPort() : 0;
}

} // namespace platform
