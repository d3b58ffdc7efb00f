#include "model/net/httpreplyhead.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("HttpHelpers", text);
}

// A header name is a token: letters, digits and a few marks, nothing else.
bool isHeaderName(const QByteArray &name)
{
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

// Without the spaces and tabs around it (the only blanks a header's value
// may have there).
QByteArray withoutBlanks(const QByteArray &text)
{
    int start = 0;
    int end = text.size();
    while (start < end && (text.at(start) == ' ' || text.at(start) == '\t'))
        ++start;
    while (end > start && (text.at(end - 1) == ' ' || text.at(end - 1) == '\t'))
        --end;
    return text.mid(start, end - start);
}

QByteArray withoutReturn(const QByteArray &line)
{
    return line.endsWith('\r') ? line.left(line.size() - 1) : line;
}

// "HTTP/1.1 200 OK" or "HTTP/1.1 200": the version, a space, three digits
// (100 or more), then the end or a space and the reason.
bool readStatusLine(const QByteArray &line, QByteArray &version, int &status)
{
    version = line.left(8);
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return false;
    const QByteArray digits = line.mid(9, 3);
    if (line.size() < 12 || line.at(8) != ' ' || !isDigits(digits) || (line.size() > 12 && line.at(12) != ' '))
        return false;
    status = digits.toInt();
    return status >= 100;
}

// The headers whose first line alone frames the body for the connection.
bool framesTheBody(const QByteArray &name)
{
    return name.compare("Content-Length", Qt::CaseInsensitive) == 0
        || name.compare("Transfer-Encoding", Qt::CaseInsensitive) == 0;
}

// The codings a transfer-coding list names, in order, in lower case.
QList<QByteArray> codingsOf(const QList<QByteArray> &values)
{
    QList<QByteArray> codings;
    for (const QByteArray &value : values) {
        for (const QByteArray &part : value.split(',')) {
            const QByteArray coding = withoutBlanks(part).toLower();
            if (!coding.isEmpty())
                codings.append(coding);
        }
    }
    return codings;
}

} // namespace

bool HttpReplyHead::parse(const QByteArray &head)
{
    m_status = 0;
    m_version.clear();
    m_headers.clear();
    const QList<QByteArray> lines = head.split('\n');
    const QByteArray statusLine = withoutReturn(lines.value(0));
    QByteArray version;
    int status = 0;
    if (head.contains('\0') || statusLine.contains('\r') || !readStatusLine(statusLine, version, status))
        return false;
    QList<Header> headers;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = withoutReturn(lines.at(i));
        if (line.isEmpty())
            break;
        if (line.contains('\r'))
            return false;
        if (line.startsWith(' ') || line.startsWith('\t')) {
            if (headers.isEmpty() || framesTheBody(headers.last().first))
                return false;
            QByteArray &value = headers.last().second;
            const QByteArray more = withoutBlanks(line);
            if (!more.isEmpty())
                value = value.isEmpty() ? more : value + ' ' + more;
            continue;
        }
        const int colon = line.indexOf(':');
        if (colon < 0 || !isHeaderName(line.left(colon)))
            return false;
        headers.append({line.left(colon), withoutBlanks(line.mid(colon + 1))});
    }
    m_status = status;
    m_version = version;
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
            const QByteArray digits = withoutBlanks(part);
            bool ok = isDigits(digits);
            const qint64 value = ok ? digits.toLongLong(&ok) : 0;
            if (!ok || (!first && value != length.value))
                return length;
            length.value = value;
            first = false;
        }
    }
    length.valid = true;
    return length;
}

bool HttpReplyHead::isChunked() const
{
    return codingsOf(values(QByteArrayLiteral("Transfer-Encoding"))) == QList<QByteArray>{"chunked"};
}

QString HttpReplyHead::refusal(bool endNeeded) const
{
    if (isBodyless())
        return QString();
    for (const QByteArray &value : values(QByteArrayLiteral("Content-Encoding"))) {
        const QByteArray encoding = withoutBlanks(value).toLower();
        if (!encoding.isEmpty() && encoding != "identity")
            return tr("The reply is compressed (%1) although it was asked not to be.")
                .arg(QString::fromLatin1(encoding));
    }
    const QList<QByteArray> codings = codingsOf(values(QByteArrayLiteral("Transfer-Encoding")));
    if (!codings.isEmpty() && (!isChunked() || m_version != "HTTP/1.1"))
        return tr("The reply comes in a transfer coding this program does not read (%1).")
            .arg(QString::fromLatin1(codings.join(", ").left(100)));
    const Length announced = announcedLength();
    const QString lengths = QString::fromLatin1(values(QByteArrayLiteral("Content-Length")).join(", ").left(100));
    if (announced.present && !announced.valid)
        return tr("The reply announces its length ambiguously (%1).").arg(lengths);
    // Any transfer coding, even one that names none, makes a connection read
    // the body by it and not by the length.
    if (announced.present && isChunked())
        return tr("The reply announces its length ambiguously (%1).").arg(lengths + QLatin1String(" and chunks"));
    if (announced.present && !values(QByteArrayLiteral("Transfer-Encoding")).isEmpty())
        return tr("The reply announces its length ambiguously (%1).")
            .arg(lengths + QLatin1String(" and an empty transfer coding"));
    if (endNeeded && !announced.present && !isChunked())
        return tr("The reply did not announce its length.");
    return QString();
}
