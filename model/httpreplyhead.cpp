/*
 * Checks the heads of HTTP replies. parse splits raw head bytes into a status and name/value
 * pairs, or the constructor takes pairs as the network layer joined them. values gathers a
 * header's values without regard to case, announcedLength builds on it, and refusal calls both to
 * name the first reason a head fails.
 */
#include "model/httpreplyhead.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("HttpHelpers", text);
}

// A header name is a token: letters, digits and a few marks, nothing else.
bool isHeaderName(const QByteArray &name)
{
    // Besides letters and digits, these are the only characters a name may hold, so a name with a
    // blank, colon or slash fails.
    static const QByteArray marks = QByteArrayLiteral("!#$%&'*+-.^_`|~");
    if (name.isEmpty())
        return false;
    for (const char c : name) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && !marks.contains(c))
            return false;
    }
    return true;
}

bool isDigits(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

QByteArray withoutReturn(const QByteArray &line)
{
    // Drops one trailing CR so that CR LF and LF lines read alike.
    return line.endsWith('\r') ? line.left(line.size() - 1) : line;
}

} // namespace

HttpReplyHead::HttpReplyHead(const QList<Header> &headers)
    : m_headers(headers)
{
}

bool HttpReplyHead::parse(const QByteArray &head)
{
    // Both are cleared first, so a failed parse leaves an empty head.
    m_status = 0;
    m_headers.clear();
    const QList<QByteArray> lines = head.split('\n');
    // "HTTP/1.1 200 OK": the version, then a status of three digits.
    const QByteArray statusLine = withoutReturn(lines.value(0));
    const QList<QByteArray> parts = statusLine.split(' ');
    // "HTTP/1.1 200 OK" splits into "HTTP/1.1", "200" and "OK"; "HTTP/1.1 20 OK" fails, and so
    // does a double blank, which leaves parts[1] empty.
    if (parts.size() < 2 || !parts.at(0).startsWith("HTTP/") || parts.at(1).size() != 3 || !isDigits(parts.at(1)))
        return false;
    QList<Header> headers;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = withoutReturn(lines.at(i));
        // Skips the empty line left after a head that ends with its line break.
        if (line.isEmpty())
            continue;
        const int colon = line.indexOf(':');
        if (colon < 0)
            return false;
        // The name is kept untrimmed, so "Name : v" keeps "Name ", which refusal then rejects as
        // no token.
        headers.append({line.left(colon), line.mid(colon + 1).trimmed()});
    }
    m_status = parts.at(1).toInt();
    m_headers = headers;
    return true;
}

QList<QByteArray> HttpReplyHead::values(const QByteArray &name) const
{
    QList<QByteArray> found;
    for (const Header &header : m_headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            found.append(header.second);
    }
    return found;
}

HttpReplyHead::Length HttpReplyHead::announcedLength() const
{
    Length length;
    const QList<QByteArray> headers = values(QByteArrayLiteral("Content-Length"));
    if (headers.isEmpty())
        return length;
    length.present = true;
    bool first = true;
    for (const QByteArray &header : headers) {
        for (const QByteArray &part : header.split(',')) {
            const QByteArray digits = part.trimmed();
            bool ok = isDigits(digits);
            // isDigits first rules out the signs and blanks that toLongLong would take; toLongLong
            // still fails past qint64.
            const qint64 value = ok ? digits.toLongLong(&ok) : 0;
            // "10, 10" gives a valid 10; "10, 12", or "10," with its empty last part, leaves the
            // length present but not valid.
            if (!ok || (!first && value != length.value))
                return length;
            length.value = value;
            first = false;
        }
    }
    length.valid = true;
    return length;
}

QString HttpReplyHead::refusal(bool lengthNeeded) const
{
    for (const Header &header : m_headers) {
        if (!isHeaderName(header.first))
            return tr("The reply's headers do not read.");
    }
    for (const QByteArray &value : values(QByteArrayLiteral("Content-Encoding"))) {
        const QByteArray encoding = value.trimmed().toLower();
        if (!encoding.isEmpty() && encoding != "identity")
            return tr("The reply is compressed (%1) although it was asked not to be.")
                .arg(QString::fromLatin1(encoding));
    }
    const Length announced = announcedLength();
    if (announced.present && !announced.valid)
        return tr("The reply announces its length ambiguously (%1).")
            .arg(QString::fromLatin1(values(QByteArrayLiteral("Content-Length")).join(", ").left(100)));
    if (lengthNeeded && (!announced.present || !values(QByteArrayLiteral("Transfer-Encoding")).isEmpty()))
        return tr("The reply did not announce its length.");
    return QString();
}
