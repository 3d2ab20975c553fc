#include "QVReplyReader.h"

#include <QStringDecoder>
#include <QStringList>

namespace {

const QString kStatusCodeKey = QStringLiteral("statusCode");
const QString kStatusTextKey = QStringLiteral("statusText");
const QString kServerKey = QStringLiteral("server");
const QString kContentTypeKey = QStringLiteral("contentType");
const QString kConnectionKey = QStringLiteral("connection");
const QString kBodyKey = QStringLiteral("body");

// The words of a line that is valid UTF-8; no words when it is not.
QStringList wordsOf(const QByteArray &content)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(content);
    if (decoder.hasError())
        return {};
    return text.split(QLatin1Char(' '));
}

} // namespace

void QVReplyReader::start()
{
    m_state = State::Reading;
    m_tag = StatusLineTag;
    m_partial.clear();
    m_response.clear();
    m_body.clear();
    m_headerLines = 0;
    m_failure.clear();
}

qint64 QVReplyReader::lineLimit() const
{
    if (m_tag == BodyLineTag)
        return kMaximumBodyLength - m_body.size() + 2;
    return kMaximumLineLength + 2;
}

qsizetype QVReplyReader::feed(QByteArrayView bytes)
{
    qsizetype used = 0;
    while (m_state == State::Reading && used < bytes.size()) {
        const qint64 limit = lineLimit();
        // A CR that ended the last piece and the LF that begins this one.
        if (m_partial.endsWith('\r') && bytes.at(used) == '\n') {
            ++used;
            const QByteArray content = m_partial.chopped(1);
            m_partial.clear();
            line(content);
            continue;
        }
        const QByteArrayView rest = bytes.sliced(used);
        const qsizetype end = rest.indexOf(QByteArrayView("\r\n"));
        if (end < 0) {
            // Still no end: a line that cannot fit any more fails now, before more is kept.
            if (m_partial.size() + rest.size() >= limit) {
                fail(QStringLiteral("a line longer than %1 bytes").arg(limit));
                return used;
            }
            m_partial.append(rest);
            used = bytes.size();
            break;
        }
        if (m_partial.size() + end + 2 > limit) {
            fail(QStringLiteral("a line longer than %1 bytes").arg(limit));
            return used;
        }
        const QByteArray content = m_partial + rest.first(end).toByteArray();
        m_partial.clear();
        used += end + 2;
        line(content);
    }
    return used;
}

void QVReplyReader::line(const QByteArray &content)
{
    switch (m_tag) {
    case StatusLineTag: statusLine(content); break;
    case HeaderLineTag: headerLine(content); break;
    case BodyLineTag: bodyLine(content); break;
    }
}

void QVReplyReader::statusLine(const QByteArray &content)
{
    const QStringList words = wordsOf(content);
    if (words.size() < 2 || words.at(1).isEmpty()) {
        fail(QStringLiteral("a malformed status line"));
        return;
    }
    m_response = {
        {kStatusCodeKey, words.at(1)},
        {kStatusTextKey, words.mid(2).join(QLatin1Char(' '))},
    };
    m_body.clear();
    m_headerLines = 0;
    m_tag = HeaderLineTag;
}

void QVReplyReader::headerLine(const QByteArray &content)
{
    const QStringList words = wordsOf(content);
    if (words.size() < 2) {
        if (m_response.value(kContentTypeKey).toString() == QLatin1String("nil"))
            m_state = State::Complete;
        else
            m_tag = BodyLineTag;
        return;
    }
    if (++m_headerLines > kMaximumHeaderLines) {
        fail(QStringLiteral("more than %1 header lines").arg(kMaximumHeaderLines));
        return;
    }
    const QString &name = words.at(0);
    if (name == QLatin1String("Server:"))
        m_response.insert(kServerKey, words.at(1));
    else if (name == QLatin1String("Content-Type:"))
        m_response.insert(kContentTypeKey, words.at(1));
    else if (name == QLatin1String("Connection:"))
        m_response.insert(kConnectionKey, words.at(1));
}

void QVReplyReader::bodyLine(const QByteArray &content)
{
    if (!content.isEmpty()) {
        if (m_body.size() + content.size() > kMaximumBodyLength) {
            fail(QStringLiteral("a body over %1 bytes").arg(kMaximumBodyLength));
            return;
        }
        m_body.append(content);
        return;
    }
    if (m_response.value(kContentTypeKey).toString() == QLatin1String("json")) {
        m_response.insert(kBodyKey, m_body);
        m_state = State::Complete;
    } else {
        m_state = State::Dropped;
    }
    m_body.clear();
}

void QVReplyReader::fail(const QString &why)
{
    m_state = State::Failed;
    m_failure = why;
    m_partial.clear();
    m_body.clear();
}
