// The device protocol without a network: the three requests byte for byte, and the reply reader
// over a table of replies, each fed whole, byte by byte and split in two at every offset (the
// result must not depend on how the bytes arrive), with the bounds it keeps.

#include "QVReplyReader.h"
#include "QVRequestWriter.h"

#include <QTest>

namespace {

using State = QVReplyReader::State;

// What one run of the reader came to, so that runs over the same bytes cut differently can be
// compared field by field.
struct Result {
    State state = State::Idle;
    QVariantMap response;
    // Bytes the reader took, summed over the pieces; it stays below the reply's length when the
    // reader stops before the end.
    qsizetype used = 0;
};

// Feeds `reply` in the pieces given by `cuts` (offsets, ascending), stopping where the reader
// stops taking bytes.
Result readInPieces(const QByteArray &reply, const QList<qsizetype> &cuts)
{
    QVReplyReader reader;
    // An idle reader takes no bytes, so without this the first feed would return 0 and the loop
    // would stop there.
    reader.start();
    Result result;
    qsizetype from = 0;
    QList<qsizetype> ends = cuts;
    // The reply's end closes the last piece: a 10-byte reply with the cut 4 is fed as bytes 0 to 4
    // and 4 to 10, and with no cuts as a single piece.
    ends.append(reply.size());
    for (qsizetype end : ends) {
        // Keeps the slice length from going negative. A cut equal to `from` still passes and feeds
        // an empty piece, which must change nothing.
        if (end < from)
            continue;
        const qsizetype used = reader.feed(QByteArrayView(reply).sliced(from, end - from));
        result.used += used;
        // Two reasons to stop: the reader left part of the piece, or it took it all and reached a
        // final state. `used` is added before this test, so the last piece counts in the total.
        if (used < end - from || reader.state() != State::Reading)
            break;
        from = end;
    }
    result.state = reader.state();
    result.response = reader.response();
    return result;
}

Result readWhole(const QByteArray &reply)
{
    return readInPieces(reply, {});
}

// Cuts at 1, 2 and so on up to size - 1; readInPieces adds the end itself. Each CR thus arrives in
// a different feed from its LF.
Result readByteByByte(const QByteArray &reply)
{
    QList<qsizetype> cuts;
    for (qsizetype i = 1; i < reply.size(); ++i)
        cuts.append(i);
    return readInPieces(reply, cuts);
}

// Builds an expected response. QVariantMap sorts by key and compares by content, so the order in
// which a row lists its entries does not matter.
QVariantMap record(std::initializer_list<std::pair<QString, QVariant>> entries)
{
    QVariantMap map;
    for (const auto &[key, value] : entries)
        map.insert(key, value);
    return map;
}

} // namespace

// Lets the test tables hold a State in a column and QFETCH read it back.
Q_DECLARE_METATYPE(QVReplyReader::State)

class tst_QVDeviceProtocol : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls a slot named with _data first, then runs the slot of the same name once for
    // each row it made. The two names must stay in step.
    void requests_data();
    void requests();
    void requestOfUnknownTypeIsEmpty();
    void headerValuesCannotStartLines();

    void replies_data();
    void replies();
    void bounds_data();
    void bounds();
    void tagsAndLimitsFollowTheReply();
    void readerStartsAfreshAtEachReply();
};

void tst_QVDeviceProtocol::requests_data()
{
    // The values streamed into a row must have exactly the column's type, which is why the types
    // below are written 0u, 1u and 2u and not as plain ints.
    QTest::addColumn<uint>("type");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QByteArray>("expected");

    // The lines that all three request types share, after the request line. The name, version and
    // identifier in it must equal the arguments that requests() passes to message().
    const QByteArray head = "Agent: Tandrel\r\nVersion: 1.0.0\r\nTDID: 0D5A7C1E-8F4B-4E2A-9C3D-1B2A3C4D5E6F\r\n";
    QTest::newRow("passcode") << 0u << QByteArray("1234")
                              << "GET /PASS TDP/1.0\r\n" + head + "Connection: keep-alive\r\n\r\n1234\r\n\r\n";
    QTest::newRow("short passcode") << 0u << QByteArray("12")
                                    << "GET /PASS TDP/1.0\r\n" + head + "Connection: keep-alive\r\n\r\n12\r\n\r\n";
    // The line feeds inside this body are bare and must go out unchanged. Type 1 is also the only
    // one here with a Content-Type line, placed before Connection.
    const QByteArray information = "{\n    \"DeviceName\": \"desk\"\n}";
    QTest::newRow("Mac information") << 1u << information
                                     << "POST /INFO TDP/1.0\r\n" + head
                                                + "Content-Type: json\r\nConnection: keep-alive\r\n\r\n"
                                                + information + "\r\n\r\n";
    // The body is one space, so the expected bytes have a line holding just that space between the
    // headers' blank line and the closing CR LF pairs.
    QTest::newRow("device information") << 2u << QByteArray(" ")
                                        << "GET /INFO TDP/1.0\r\n" + head + "Connection: keep-alive\r\n\r\n \r\n\r\n";
}

void tst_QVDeviceProtocol::requests()
{
    QFETCH(uint, type);
    QFETCH(QByteArray, body);
    QFETCH(QByteArray, expected);
    QCOMPARE(QVRequestWriter::message(type, body, QStringLiteral("Tandrel"), QStringLiteral("1.0.0"),
                                      QStringLiteral("0D5A7C1E-8F4B-4E2A-9C3D-1B2A3C4D5E6F")),
             expected);
}

void tst_QVDeviceProtocol::requestOfUnknownTypeIsEmpty()
{
    // The types in use are 0 to 2, so 3 is the first one beyond them.
    QVERIFY(QVRequestWriter::message(3, "x", QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")).isEmpty());
}

void tst_QVDeviceProtocol::headerValuesCannotStartLines()
{
    // CR and LF are each replaced by one space: "Tan\r\ndrel" becomes "Tan" and "drel" with two
    // spaces between, and "1\n2" becomes "1 2". Kept as they are, they would let a value begin a
    // header line of its own.
    const QByteArray message = QVRequestWriter::message(2, " ", QStringLiteral("Tan\r\ndrel"),
                                                        QStringLiteral("1\n2"), QStringLiteral("id"));
    QVERIFY(message.startsWith("GET /INFO TDP/1.0\r\nAgent: Tan  drel\r\nVersion: 1 2\r\nTDID: id\r\n"));
}

void tst_QVDeviceProtocol::replies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QVReplyReader::State>("state");
    QTest::addColumn<QVariantMap>("response");

    // With the type nil the reply is complete at the blank line after the headers, and no body is
    // read. The missing status text is present in the response as an empty string, not left out.
    QTest::newRow("two-word status, nil")
            << QByteArray("TDP/1.0 200\r\nContent-Type: nil\r\n\r\n") << State::Complete
            << record({{"statusCode", "200"}, {"statusText", ""}, {"contentType", "nil"}});
    // Only the first word after the protocol is the code; the words after it stay together as the
    // status text.
    QTest::newRow("four-word status")
            << QByteArray("TDP/1.0 403 Wrong Passcode\r\nServer: Touch\r\nContent-Type: nil\r\n\r\n")
            << State::Complete
            << record({{"statusCode", "403"}, {"statusText", "Wrong Passcode"}, {"server", "Touch"},
                       {"contentType", "nil"}});
    QTest::newRow("server of two words keeps the first")
            << QByteArray("TDP/1.0 200 OK\r\nServer: Touch 2.1 (iOS)\r\nContent-Type: nil\r\n"
                          "Connection: keep-alive\r\nX-Other: skipped\r\n\r\n")
            << State::Complete
            << record({{"statusCode", "200"}, {"statusText", "OK"}, {"server", "Touch"},
                       {"contentType", "nil"}, {"connection", "keep-alive"}});
    // The CR LF between body lines is removed and the pieces are joined with nothing in between;
    // the spaces at the start of the lines remain. The empty line ends the body.
    QTest::newRow("json body on three lines")
            << QByteArray("TDP/1.0 200 OK\r\nContent-Type: json\r\n\r\n{\"ID\": \"A\",\r\n \"name\":\r\n \"Phone\"}\r\n\r\n")
            << State::Complete
            << record({{"statusCode", "200"}, {"statusText", "OK"}, {"contentType", "json"},
                       {"body", QByteArray("{\"ID\": \"A\", \"name\": \"Phone\"}")}});
    QTest::newRow("json with close")
            << QByteArray("TDP/1.0 200 OK\r\nContent-Type: json\r\nConnection: close\r\n\r\n{}\r\n\r\n")
            << State::Complete
            << record({{"statusCode", "200"}, {"statusText", "OK"}, {"contentType", "json"},
                       {"connection", "close"}, {"body", QByteArray("{}")}});
    // Dropped means read to its end but without a body in the response. The reader still has to
    // find the end of the body, so the bytes used are the whole reply.
    QTest::newRow("no content type: a body, dropped")
            << QByteArray("TDP/1.0 200 OK\r\nServer: Touch\r\n\r\n{}\r\n\r\n") << State::Dropped
            << record({{"statusCode", "200"}, {"statusText", "OK"}, {"server", "Touch"}});
    QTest::newRow("other content type: dropped")
            << QByteArray("TDP/1.0 200 OK\r\nContent-Type: text\r\n\r\nhello\r\n\r\n") << State::Dropped
            << record({{"statusCode", "200"}, {"statusText", "OK"}, {"contentType", "text"}});
    // The name and its value are parted by a space, so this line sets no contentType. What follows
    // is read as a body, "abc" up to the empty line, and dropped.
    QTest::newRow("Content-Type: without a space ends the headers")
            << QByteArray("TDP/1.0 200 OK\r\nContent-Type:nil\r\nabc\r\n\r\n") << State::Dropped
            << record({{"statusCode", "200"}, {"statusText", "OK"}});
    // The valid Content-Type line comes after the headers have ended, so it counts as body and the
    // response has no contentType.
    QTest::newRow("a header line that is not UTF-8 ends the headers")
            << QByteArray("TDP/1.0 200 OK\r\nServer: \xff\xfe\r\nContent-Type: nil\r\n\r\n") << State::Dropped
            << record({{"statusCode", "200"}, {"statusText", "OK"}});
    QTest::newRow("a status line that is not UTF-8 fails")
            << QByteArray("TDP/1.0 2\xff\xfe OK\r\nContent-Type: nil\r\n\r\n") << State::Failed << QVariantMap();
    QTest::newRow("a status line of one word fails")
            << QByteArray("TDP/1.0\r\nContent-Type: nil\r\n\r\n") << State::Failed << QVariantMap();
    // The trailing space does make a second word, but an empty one.
    QTest::newRow("an empty status code fails")
            << QByteArray("TDP/1.0 \r\nContent-Type: nil\r\n\r\n") << State::Failed << QVariantMap();
    QTest::newRow("an empty status line fails") << QByteArray("\r\n") << State::Failed << QVariantMap();
    QTest::newRow("bare line feeds are no line ends")
            << QByteArray("TDP/1.0 200 OK\nContent-Type: nil\n\n") << State::Reading << QVariantMap();
    QTest::newRow("a lone CR is part of the line")
            << QByteArray("TDP/1.0 200 O\rK\r\nContent-Type: nil\r\n\r\n") << State::Complete
            << record({{"statusCode", "200"}, {"statusText", "O\rK"}, {"contentType", "nil"}});
    // Words are split at every single space: two spaces make an empty word.
    QTest::newRow("two spaces before the code: no code")
            << QByteArray("TDP/1.0  200\r\nContent-Type: nil\r\n\r\n") << State::Failed << QVariantMap();
    // Split at each space, the line gives "Content-Type:", "" and "nil". The value is the empty
    // second word, which is not nil, so a body is expected and then dropped.
    QTest::newRow("two spaces in a header: an empty value")
            << QByteArray("TDP/1.0 200 OK\r\nContent-Type:  nil\r\n\r\n{}\r\n\r\n") << State::Dropped
            << record({{"statusCode", "200"}, {"statusText", "OK"}, {"contentType", ""}});
    // The headers are already in the response while the reader waits, but the unfinished body is
    // not.
    QTest::newRow("cut short") << QByteArray("TDP/1.0 200 OK\r\nContent-Type: json\r\n\r\n{\"ID\":")
                               << State::Reading << record({{"statusCode", "200"}, {"statusText", "OK"}, {"contentType", "json"}});
}

void tst_QVDeviceProtocol::replies()
{
    QFETCH(QByteArray, reply);
    QFETCH(QVReplyReader::State, state);
    QFETCH(QVariantMap, response);

    const Result whole = readWhole(reply);
    QCOMPARE(whole.state, state);
    // A failed reply's response is not held to the table, so those rows give an empty map. It must
    // still be the same for every way of cutting, which is checked below.
    if (state != State::Failed)
        QCOMPARE(whole.response, response);
    // A failed reply may end the reading early, so only finished ones must have used every byte.
    if (state == State::Complete || state == State::Dropped)
        QCOMPARE(whole.used, reply.size());

    const Result bytes = readByteByByte(reply);
    QCOMPARE(bytes.state, whole.state);
    QCOMPARE(bytes.response, whole.response);
    QCOMPARE(bytes.used, whole.used);
    // Both ends are included: cut 0 feeds an empty piece first, and a cut at the full size leaves
    // an empty last piece if the reader is still reading.
    for (qsizetype cut = 0; cut <= reply.size(); ++cut) {
        const Result split = readInPieces(reply, {cut});
        QCOMPARE(split.state, whole.state);
        QCOMPARE(split.response, whole.response);
        QCOMPARE(split.used, whole.used);
    }

    // What follows a finished reply is not taken.
    if (state == State::Complete || state == State::Dropped) {
        const Result more = readWhole(reply + "TDP/1.0 200 OK\r\n");
        QCOMPARE(more.state, state);
        QCOMPARE(more.used, reply.size());
    }
}

void tst_QVDeviceProtocol::bounds_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QVReplyReader::State>("state");

    const qsizetype line = QVReplyReader::kMaximumLineLength;
    // "TDP/1.0 200 " is 12 characters long, so the line is exactly at the limit, which does not
    // count the CR LF. One more character must fail.
    const QByteArray statusAt = "TDP/1.0 200 " + QByteArray(line - 12, 'x');
    QTest::newRow("status line at the bound")
            << statusAt + "\r\nContent-Type: nil\r\n\r\n" << State::Complete;
    QTest::newRow("status line over the bound")
            << statusAt + "y\r\nContent-Type: nil\r\n\r\n" << State::Failed;
    // Four bytes over is also more than the two allowed for CR LF, so the reader must give up
    // without seeing a line end instead of holding ever more bytes.
    QTest::newRow("status line over the bound, never ended") << statusAt + "yyyy" << State::Failed;
    // "Server: " takes 8 characters, and the rest fills the line up to the limit.
    const QByteArray headerAt = "Server: " + QByteArray(line - 8, 's');
    QTest::newRow("header line at the bound")
            << "TDP/1.0 200 OK\r\n" + headerAt + "\r\nContent-Type: nil\r\n\r\n" << State::Complete;
    QTest::newRow("header line over the bound")
            << "TDP/1.0 200 OK\r\n" + headerAt + "s\r\nContent-Type: nil\r\n\r\n" << State::Failed;

    // One line fewer than the maximum, as each row adds its own Content-Type line. The X-Header
    // lines leave nothing in the response but still count; the blank line that ends the headers
    // does not.
    QByteArray headers;
    for (int i = 0; i < QVReplyReader::kMaximumHeaderLines - 1; ++i)
        headers += "X-Header: " + QByteArray::number(i) + "\r\n";
    QTest::newRow("64 header lines") << "TDP/1.0 200 OK\r\n" + headers + "Content-Type: nil\r\n\r\n" << State::Complete;
    QTest::newRow("65 header lines")
            << "TDP/1.0 200 OK\r\n" + headers + "X-More: 1\r\nContent-Type: nil\r\n\r\n" << State::Failed;

    const qsizetype body = QVReplyReader::kMaximumBodyLength;
    // Exactly the maximum in body bytes, in lines of at most 4096: a maximum of 10000 would give
    // 4096, 4096 and 1808. The line ends are extra, as only the content counts towards the limit.
    QByteArray bodyAt;
    for (qsizetype left = body; left > 0; left -= 4096)
        bodyAt += QByteArray(qMin<qsizetype>(4096, left), 'b') + "\r\n";
    QTest::newRow("body at the bound")
            << "TDP/1.0 200 OK\r\nContent-Type: json\r\n\r\n" + bodyAt + "\r\n" << State::Complete;
    QTest::newRow("body over the bound")
            << "TDP/1.0 200 OK\r\nContent-Type: json\r\n\r\n" + bodyAt + "b\r\n\r\n" << State::Failed;
    // The limit must also hold within a single line, not just when finished lines are added up.
    QTest::newRow("one body line over the bound")
            << "TDP/1.0 200 OK\r\nContent-Type: json\r\n\r\n" + QByteArray(body + 1, 'b') + "\r\n\r\n"
            << State::Failed;
}

void tst_QVDeviceProtocol::bounds()
{
    QFETCH(QByteArray, reply);
    QFETCH(QVReplyReader::State, state);
    QCOMPARE(readWhole(reply).state, state);
    QCOMPARE(readByteByByte(reply).state, state);
    // A few cuts, around the places that matter: the end of the first lines and near the end.
    for (qsizetype cut : {qsizetype(1), qsizetype(QVReplyReader::kMaximumLineLength),
                          qsizetype(QVReplyReader::kMaximumLineLength + 1), reply.size() - 3}) {
        // Short replies skip the cuts that fall outside them. For a status line exactly at the
        // limit, the second cut falls between its CR and its LF.
        if (cut > 0 && cut < reply.size())
            QCOMPARE(readInPieces(reply, {cut}).state, state);
    }
}

void tst_QVDeviceProtocol::tagsAndLimitsFollowTheReply()
{
    QVReplyReader reader;
    QCOMPARE(reader.state(), State::Idle);
    // Before start() the reader is idle and takes nothing, even from a well-formed status line.
    QCOMPARE(reader.feed("TDP/1.0 200 OK\r\n"), qsizetype(0));
    reader.start();
    QCOMPARE(reader.tag(), long(QVReplyReader::StatusLineTag));
    // The 2 is for the CR LF, which the limit on the line's content leaves out.
    QCOMPARE(reader.lineLimit(), QVReplyReader::kMaximumLineLength + 2);
    reader.feed("TDP/1.0 200 OK\r\n");
    QCOMPARE(reader.tag(), long(QVReplyReader::HeaderLineTag));
    // Two lines in one feed: the header, then the blank line that moves the reader on to the body.
    reader.feed("Content-Type: json\r\n\r\n");
    QCOMPARE(reader.tag(), long(QVReplyReader::BodyLineTag));
    QCOMPARE(reader.lineLimit(), QVReplyReader::kMaximumBodyLength + 2);
    reader.feed("1234567890\r\n");
    // What the body still has room for, and its CR LF.
    QCOMPARE(reader.lineLimit(), QVReplyReader::kMaximumBodyLength - 10 + 2);
    QCOMPARE(reader.state(), State::Reading);
    reader.feed("\r\n");
    QCOMPARE(reader.state(), State::Complete);
    QCOMPARE(reader.response().value(QStringLiteral("body")).toByteArray(), QByteArray("1234567890"));
}

void tst_QVDeviceProtocol::readerStartsAfreshAtEachReply()
{
    // Each reply has its own body: nothing of a dropped or failed one reaches the next.
    QVReplyReader reader;
    reader.start();
    reader.feed("TDP/1.0 200 OK\r\nContent-Type: text\r\n\r\nleft over\r\n\r\n");
    QCOMPARE(reader.state(), State::Dropped);
    reader.start();
    // Left unfinished on purpose: "part" has no line end, and the next start() comes while the
    // reader is still reading. Bytes kept from here would run into the next status line or body.
    reader.feed("TDP/1.0 200 OK\r\nContent-Type: json\r\n\r\npart");
    reader.start();
    reader.feed("TDP/1.0 200 OK\r\nContent-Type: json\r\n\r\n{}\r\n\r\n");
    QCOMPARE(reader.state(), State::Complete);
    QCOMPARE(reader.response().value(QStringLiteral("body")).toByteArray(), QByteArray("{}"));
    QVERIFY(!reader.response().contains(QStringLiteral("server")));
}

// Runs with a QCoreApplication, so no display is needed. The test class is declared in this source
// file, so its moc output is included after it.
QTEST_GUILESS_MAIN(tst_QVDeviceProtocol)
#include "tst_QVDeviceProtocol.moc"
