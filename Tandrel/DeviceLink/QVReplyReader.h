#pragma once
// QVReplyReader reads one reply of the companion device's protocol from the bytes of its
// connection, however they are cut: it takes lines at CR LF only (a bare CR or LF is part of the
// line), and knows what each line is by the tag of the read that asked for it:
//
//   status line (tag 0)   "<token> <code> <text...>": a new response record with "statusCode"
//                         (the second word) and "statusText" (the third and later words joined
//                         by single spaces; empty with two words)
//   header lines (tag 1)  "<Name:> <value> ...": "Server:", "Content-Type:" and "Connection:"
//                         keep their first value word as "server", "contentType", "connection";
//                         other names are skipped. A line of fewer than two words (the empty
//                         line, or a line that is not UTF-8) ends the block: with content type
//                         "nil" the reply is complete, otherwise a body follows
//   body lines (tag 2)    non-empty lines are joined with nothing between them; the empty line
//                         ends the body: with content type "json" the reply is complete with
//                         the bytes as "body", with any other type (or none) it is dropped
//
// Words are split at every single space. The body collected is the reader's own, so two
// connections never mix their replies, and each status line starts it afresh.
//
// What ends a reply as a failure, so that nothing of it is used: a status line that is not UTF-8,
// has fewer than two words or an empty code; a status or header line over kMaximumLineLength
// bytes (CR LF not counted); more than kMaximumHeaderLines header lines; a body over
// kMaximumBodyLength bytes.
//
// The reader is a plain value: no I/O, no signals. Its driver asks for each next line with
// tag() and at most lineLimit() bytes, hands the bytes to feed(), and looks at state().
// Threading: none of its own; use it from one thread at a time.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QVariantMap>

class QVReplyReader {
public:
    enum Tag : long { StatusLineTag = 0, HeaderLineTag = 1, BodyLineTag = 2 };
    enum class State {
        Idle,      // no reply started
        Reading,   // more lines are needed
        Complete,  // response() is the whole reply
        Dropped,   // a body that is not "json": read to its end and thrown away
        Failed,    // see failure()
    };

    static constexpr qsizetype kMaximumLineLength = 8 * 1024;
    static constexpr int kMaximumHeaderLines = 64;
    static constexpr qsizetype kMaximumBodyLength = 1024 * 1024;

    // Starts reading a new reply: waiting for its status line, nothing collected.
    void start();

    // Takes bytes of the reply; returns how many it used. It stops using them once the reply is
    // complete, dropped or failed (the rest is not part of this reply), and takes none unless
    // reading. A line cut anywhere is put together from the pieces.
    qsizetype feed(QByteArrayView bytes);

    State state() const { return m_state; }
    // The tag of the line the reader expects next.
    long tag() const { return m_tag; }
    // The most bytes the next line may take, CR LF included.
    qint64 lineLimit() const;

    // The response record of the reply read so far (complete once state() is Complete).
    QVariantMap response() const { return m_response; }
    // Why the reply failed; empty unless Failed.
    QString failure() const { return m_failure; }

private:
    void line(const QByteArray &content);
    void statusLine(const QByteArray &content);
    void headerLine(const QByteArray &content);
    void bodyLine(const QByteArray &content);
    void fail(const QString &why);

    State m_state = State::Idle;
    long m_tag = StatusLineTag;
    QByteArray m_partial;  // the bytes of a line not yet ended
    QVariantMap m_response;
    QByteArray m_body;
    int m_headerLines = 0;
    QString m_failure;
};
