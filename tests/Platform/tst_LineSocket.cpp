// The line socket against a TCP server in the test: lines cut at CR LF only however the bytes
// arrive, the bound on a line, writes queued while connecting, the peer's close, input nobody
// asked for, refusals and time-outs.

#include "LineSocket.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// Each test joins a LineSocket to a Peer on loopback, both in the test's own thread, so bytes and
// signals move only while a QTest wait runs the event loop. What the socket reports is gathered by
// Reads, by a signal spy or by a lambda, and compared once the wait ends. One read request brings
// one line, so a test that wants several asks again from its didReadData handler. In the read
// calls -1 means no time-out, and the number after it is the bound on a line in bytes, terminator
// included.
const QByteArray kCrLf("\r\n");

// A server on loopback that keeps the one connection it accepts.
class Peer : public QObject {
public:
    // No port is given to listen(), so the system picks a free one, which tests read back through
    // port().
    Peer()
    {
        QVERIFY(server.listen(QHostAddress::LocalHost));
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // The server owns this socket as its child; the QPointer only watches it and turns
            // null when it is deleted.
            connection = server.nextPendingConnection();
            connect(connection, &QTcpSocket::readyRead, this, [this] { received += connection->readAll(); });
        });
    }
    quint16 port() const { return server.serverPort(); }
    bool waitForConnection() { return QTest::qWaitFor([this] { return connection != nullptr; }, 5000); }
    // Needs an accepted connection, so tests call waitForConnection() first.
    void send(const QByteArray &bytes)
    {
        connection->write(bytes);
        // Hands the bytes to the system now instead of at the next turn of the event loop, so two
        // calls can arrive as two pieces.
        connection->flush();
    }

    QTcpServer server;
    QPointer<QTcpSocket> connection;
    QByteArray received;
};

struct Reads {
    explicit Reads(platform::LineSocket &socket)
    {
        // The lambda captures this, so a Reads has to stay where it was built while the socket
        // emits.
        QObject::connect(&socket, &platform::LineSocket::didReadData, &socket,
                         [this](const QByteArray &data, long tag) { lines.append({data, tag}); });
    }
    QList<QPair<QByteArray, long>> lines;
};

} // namespace

class tst_LineSocket : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this with the slot of the same name without _data, and runs that slot once for
    // each row added here.
    void linesCutAtCrLfWhereverTheBytesSplit_data();
    void linesCutAtCrLfWhereverTheBytesSplit();
    void lineOverTheBoundEndsTheConnection();
    void writesWaitForTheConnectionInOrder();
    void peerCloseDeliversTheLastLinesFirst();
    void inputNobodyAskedForIsSignalledAndKept();
    void refusals();
    void refusedConnectionEnds();
    void readTimeOut();
    void disconnectDropsEverything();
};

void tst_LineSocket::linesCutAtCrLfWhereverTheBytesSplit_data()
{
    QTest::addColumn<int>("split");
    const QByteArray stream = "one\r\ntw\no\r\n\r\n";
    // The stream is 13 bytes, which gives 14 rows. At 4 the cut falls between the first CR and its
    // LF; at 0 and 13 one piece is empty and the whole stream goes at once. The test function
    // repeats this stream, so the two must stay alike.
    for (int split = 0; split <= stream.size(); ++split)
        QTest::addRow("at %d", split) << split;
}

void tst_LineSocket::linesCutAtCrLfWhereverTheBytesSplit()
{
    QFETCH(int, split);
    const QByteArray stream = "one\r\ntw\no\r\n\r\n";
    Peer peer;
    platform::LineSocket socket;
    // Connected before the handler below, and Qt calls slots in the order they were connected, so
    // a line is recorded before the next is asked for.
    Reads reads(socket);
    QVERIFY(socket.connectToAddress(QHostAddress::LocalHost, peer.port()));
    QVERIFY(peer.waitForConnection());
    // Each read is asked for once the one before has completed, as a line reader does.
    connect(&socket, &platform::LineSocket::didReadData, this, [&socket](const QByteArray &, long tag) {
        // Tags run 1, 2, 3 and the chain stops there, leaving no read pending at the end.
        if (tag < 3)
            socket.readDataToData(kCrLf, -1, 64, tag + 1);
    });
    socket.readDataToData(kCrLf, -1, 64, 1);

    peer.send(stream.left(split));
    // Time for the first piece to be read on its own; without it both could arrive together and
    // the split would test nothing.
    QTest::qWait(15);
    peer.send(stream.mid(split));
    QTRY_COMPARE(reads.lines.size(), 3);
    QCOMPARE(reads.lines.at(0), qMakePair(QByteArray("one\r\n"), 1L));
    // A bare LF is part of the line.
    QCOMPARE(reads.lines.at(1), qMakePair(QByteArray("tw\no\r\n"), 2L));
    // An empty line arrives as its terminator alone, since the terminator is part of what is
    // delivered.
    QCOMPARE(reads.lines.at(2), qMakePair(QByteArray("\r\n"), 3L));
    QVERIFY(socket.isConnected());
}

void tst_LineSocket::lineOverTheBoundEndsTheConnection()
{
    Peer peer;
    platform::LineSocket socket;
    Reads reads(socket);
    QSignalSpy ended(&socket, &platform::LineSocket::didDisconnect);
    QVERIFY(socket.connectToAddress(QHostAddress::LocalHost, peer.port()));
    QVERIFY(peer.waitForConnection());
    connect(&socket, &platform::LineSocket::didReadData, this,
            [&socket] { socket.readDataToData(kCrLf, -1, 10, 0); });
    socket.readDataToData(kCrLf, -1, 10, 0);
    // Ten bytes with the terminator fit; eleven do not.
    peer.send("12345678\r\n" "123456789\r\n");
    QTRY_COMPARE(ended.size(), 1);
    // The line that is too long is not delivered, not even cut short.
    QCOMPARE(reads.lines.size(), 1);
    QCOMPARE(reads.lines.at(0).first, QByteArray("12345678\r\n"));
    QVERIFY(!socket.isConnected());

    // The peer that never sends a terminator cannot make the socket buffer on: a megabyte in
    // pieces ends the connection at the bound.
    Peer endless;
    platform::LineSocket second;
    QSignalSpy secondEnded(&second, &platform::LineSocket::didDisconnect);
    QVERIFY(second.connectToAddress(QHostAddress::LocalHost, endless.port()));
    QVERIFY(endless.waitForConnection());
    second.readDataToData(kCrLf, -1, 8194, 0);
    // At most 16 pieces of 64 KiB, one megabyte; the first alone passes the bound of 8194, and the
    // loop stops as soon as the end is reported.
    for (int i = 0; i < 16 && secondEnded.isEmpty(); ++i) {
        endless.send(QByteArray(64 * 1024, 'A'));
        QTest::qWait(5);
    }
    QTRY_COMPARE(secondEnded.size(), 1);
    QVERIFY(!secondEnded.at(0).at(0).toString().isEmpty());
}

void tst_LineSocket::writesWaitForTheConnectionInOrder()
{
    Peer peer;
    platform::LineSocket socket;
    QList<long> written;
    connect(&socket, &platform::LineSocket::didWriteData, this, [&written](long tag) { written << tag; });
    QVERIFY(socket.connectToAddress(QHostAddress::LocalHost, peer.port()));
    // connectToAddress() returns before the connection is made, so the three writes below are all
    // queued.
    QVERIFY(!socket.isConnected());
    socket.writeData("first\r\n", -1, 7);
    // Large enough that a write overtaking it would show in the order of the bytes received.
    socket.writeData(QByteArray(200 * 1024, 'x'), -1, 8);
    socket.writeData("last\r\n", -1, 9);
    QTRY_COMPARE(written, (QList<long>{7, 8, 9}));
    // 7 + 204800 + 6 bytes. The tags above tell only of the sending side, so the peer's count
    // needs its own wait.
    QTRY_COMPARE(peer.received.size(), 7 + 200 * 1024 + 6);
    QVERIFY(peer.received.startsWith("first\r\nxxx"));
    QVERIFY(peer.received.endsWith("xxxlast\r\n"));
}

void tst_LineSocket::peerCloseDeliversTheLastLinesFirst()
{
    Peer peer;
    platform::LineSocket socket;
    Reads reads(socket);
    QStringList events;
    connect(&socket, &platform::LineSocket::didReadData, this, [&](const QByteArray &, long) {
        events << QStringLiteral("read");
        socket.readDataToData(kCrLf, -1, 64, 0);
    });
    connect(&socket, &platform::LineSocket::didCloseReadStream, this, [&] { events << QStringLiteral("closed"); });
    connect(&socket, &platform::LineSocket::didDisconnect, this, [&](const QString &error) {
        events << QStringLiteral("disconnected:") + error;
    });
    QVERIFY(socket.connectToAddress(QHostAddress::LocalHost, peer.port()));
    QVERIFY(peer.waitForConnection());
    socket.readDataToData(kCrLf, -1, 64, 0);
    peer.send("a\r\nb\r\nunfinished");
    // Qt sends what is still waiting to be written before it closes, so the three pieces arrive
    // ahead of the close.
    peer.connection->disconnectFromHost();
    // The last read waits for ever otherwise: the close ends it.
    QTRY_COMPARE(events.size(), 4);
    // Nothing follows the colon because an orderly close by the peer carries no error text, and
    // "unfinished" brings no third read.
    QCOMPARE(events, (QStringList{QStringLiteral("read"), QStringLiteral("read"),
                                  QStringLiteral("closed"), QStringLiteral("disconnected:")}));
    QVERIFY(socket.isDisconnected());
}

void tst_LineSocket::inputNobodyAskedForIsSignalledAndKept()
{
    Peer peer;
    platform::LineSocket socket;
    Reads reads(socket);
    QSignalSpy unrequested(&socket, &platform::LineSocket::didReceiveUnrequestedData);
    QVERIFY(socket.connectToAddress(QHostAddress::LocalHost, peer.port()));
    QVERIFY(peer.waitForConnection());
    // The server may accept before the client side has noticed, so this waits for the socket's own
    // view.
    QTRY_VERIFY(socket.isConnected());
    peer.send("early\r\n");
    QTRY_VERIFY(!unrequested.isEmpty());
    QVERIFY(socket.hasBufferedInput());
    socket.readDataToData(kCrLf, -1, 64, 4);
    QTRY_COMPARE(reads.lines.size(), 1);
    QCOMPARE(reads.lines.at(0).first, QByteArray("early\r\n"));

    peer.send("stale\r\n");
    // The spy already holds the first signal, so the buffer is watched instead. Discarding before
    // "stale" arrived would leave it to answer the next read.
    QTRY_VERIFY(socket.hasBufferedInput());
    socket.discardBufferedInput();
    QVERIFY(!socket.hasBufferedInput());
    socket.readDataToData(kCrLf, -1, 64, 5);
    peer.send("fresh\r\n");
    QTRY_COMPARE(reads.lines.size(), 2);
    QCOMPARE(reads.lines.at(1).first, QByteArray("fresh\r\n"));
}

void tst_LineSocket::refusals()
{
    Peer peer;
    platform::LineSocket socket;
    QString error;
    QVERIFY(!socket.connectToAddress(QHostAddress(), peer.port(), &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!socket.connectToAddress(QHostAddress::LocalHost, 0, &error));
    QVERIFY(socket.connectToAddress(QHostAddress::LocalHost, peer.port(), &error));
    // Refused because an attempt is already under way; the next line shows that this attempt still
    // succeeds.
    QVERIFY(!socket.connectToAddress(QHostAddress::LocalHost, peer.port(), &error));
    QTRY_VERIFY(socket.isConnected());
}

void tst_LineSocket::refusedConnectionEnds()
{
    quint16 closedPort = 0;
    {
        QTcpServer gone;
        QVERIFY(gone.listen(QHostAddress::LocalHost));
        // The server is destroyed at the end of this block, which leaves a port number nobody
        // listens on.
        closedPort = gone.serverPort();
    }
    platform::LineSocket socket;
    QSignalSpy ended(&socket, &platform::LineSocket::didDisconnect);
    QSignalSpy connected(&socket, &platform::LineSocket::didConnect);
    // A refusal by the other host is not known yet, so the call succeeds and the failure comes
    // later through didDisconnect.
    QVERIFY(socket.connectToAddress(QHostAddress::LocalHost, closedPort));
    socket.writeData("lost\r\n", -1, 1);
    QTRY_COMPARE(ended.size(), 1);
    QVERIFY(!ended.at(0).at(0).toString().isEmpty());
    QCOMPARE(connected.size(), 0);
    QVERIFY(socket.isDisconnected());
}

void tst_LineSocket::readTimeOut()
{
    Peer peer;
    platform::LineSocket socket;
    QSignalSpy ended(&socket, &platform::LineSocket::didDisconnect);
    QVERIFY(socket.connectToAddress(QHostAddress::LocalHost, peer.port()));
    QVERIFY(peer.waitForConnection());
    socket.readDataToData(kCrLf, 0.05, 64, 0);
    QTRY_COMPARE(ended.size(), 1);
    QVERIFY(ended.at(0).at(0).toString().contains(QLatin1String("timed out")));
}

void tst_LineSocket::disconnectDropsEverything()
{
    Peer peer;
    platform::LineSocket socket;
    Reads reads(socket);
    QSignalSpy ended(&socket, &platform::LineSocket::didDisconnect);
    QVERIFY(socket.connectToAddress(QHostAddress::LocalHost, peer.port()));
    QVERIFY(peer.waitForConnection());
    socket.readDataToData(kCrLf, -1, 64, 0);
    socket.disconnect();
    // Reported from the event loop, once.
    QCOMPARE(ended.size(), 0);
    QTRY_COMPARE(ended.size(), 1);
    // An end the caller asked for has no error text, unlike a refusal, a time-out or a line over
    // the bound.
    QCOMPARE(ended.at(0).at(0).toString(), QString());
    QTRY_VERIFY(peer.connection && peer.connection->state() != QAbstractSocket::ConnectedState);
    // Leaves time for a second didDisconnect, or a late read, to show itself.
    QTest::qWait(20);
    QCOMPARE(ended.size(), 1);
    QVERIFY(reads.lines.isEmpty());
    // And it can connect again.
    QVERIFY(socket.connectToAddress(QHostAddress::LocalHost, peer.port()));
    QTRY_VERIFY(socket.isConnected());
}

QTEST_GUILESS_MAIN(tst_LineSocket)
#include "tst_LineSocket.moc"
