// The web service's replies as the program reads them. An input is a whole
// HTTP answer, status line, headers and body, which a server on 127.0.0.1
// in this process sends for the request, in pieces, and then closes the
// connection after; its first byte picks the request (its remainder by 6)
// and how the answer is cut into pieces (the rest: 0 sends it whole):
//
//   0  the update check (GET), its reply read as a version text
//   1  the theme notice (POST), its reply dropped
//   2  the version notice (POST), its reply dropped
//   3  the catalogue's list (GET), read into cards
//   4  a catalogue entry (GET), read into materials
//   5  the updater's download (GET of a whole file)
//
// Whatever the answer and its pieces, a request ends (the server closes),
// and agrees with a reference reading of the answer, made here at once over
// its bytes: it gives the body the reference reads, with its status, or
// fails where the reference refuses the answer; and what is read from the
// body stays within the readers' bounds.
#include "fuzz/fuzzsupport.h"

#include "app/updatecheck.h"
#include "materials/materialcataloguelist.h"
#include "materials/materialcataloguerequest.h"
#include "materials/sketchmaterialfile.h"
#include "model/net/httphelpers.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace {

enum Request { Version, ThemeNotice, VersionNotice, CatalogueList, CatalogueEntry, Download, RequestCount };

const int timeoutMs = 5000;
const qint64 downloadBound = 64 * 1024;
const int headBound = 64 * 1024;

// The sizes of the pieces an answer is sent in: `cut` 0 sends it whole;
// else pieces of 1 to 2^((cut - 1) % 12) bytes, at most 512 of them.
QList<int> pieceSizes(int size, int cut)
{
    if (cut == 0 || size == 0)
        return {size};
    const int largest = 1 << ((cut - 1) % 12);
    const int smallest = qMax(1, (size + 511) / 512);
    quint32 state = quint32(cut) * 2654435761u + quint32(size);
    QList<int> sizes;
    for (int sent = 0; sent < size;) {
        state = state * 1664525u + 1013904223u;
        const int piece = qMin(size - sent, qMax(smallest, int((state >> 8) % quint32(largest)) + 1));
        sizes.append(piece);
        sent += piece;
    }
    return sizes;
}

// Answers every request with the same bytes, once the request is in whole,
// a piece at a time, each in a turn of the event loop of its own, and
// closes the connection after them.
class RawServer
{
public:
    RawServer()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }

    QString url(const QString &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
    }
    void setAnswer(const QByteArray &answer, int cut)
    {
        m_answer = answer;
        m_pieces = pieceSizes(answer.size(), cut);
    }

private:
    // Each connection sends the answer it was given when it came, whatever
    // a later input sets.
    struct Sending
    {
        QPointer<QTcpSocket> socket;
        QByteArray answer;
        QList<int> pieces;
        int piece = 0;
        int offset = 0;
    };

    void serve(QTcpSocket *socket)
    {
        auto sending = std::make_shared<Sending>(Sending{socket, m_answer, m_pieces});
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto request = std::make_shared<QByteArray>();
        auto answered = std::make_shared<bool>(false);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [sending, request, answered] {
            if (!sending->socket || *answered)
                return;
            *request += sending->socket->readAll();
            const int headEnd = request->indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            const QByteArray head = request->left(headEnd).toLower();
            const int field = head.indexOf("\ncontent-length:");
            const int length = field < 0 ? 0 : head.mid(field + 16, head.indexOf('\n', field + 1) - field - 16).trimmed().toInt();
            if (request->size() < headEnd + 4 + length)
                return;
            *answered = true;
            send(sending);
        });
    }

    static void send(const std::shared_ptr<Sending> &sending)
    {
        QTcpSocket *socket = sending->socket;
        if (!socket || socket->state() != QAbstractSocket::ConnectedState)
            return;
        if (sending->piece == sending->pieces.size())
            return socket->disconnectFromHost();
        const int size = sending->pieces.at(sending->piece++);
        socket->write(sending->answer.mid(sending->offset, size));
        sending->offset += size;
        QTimer::singleShot(0, socket, [sending] { send(sending); });
    }

    QTcpServer m_server;
    QByteArray m_answer;
    QList<int> m_pieces;
};

// --- The reference reading, over the whole answer at once --------------

struct Reading
{
    enum Outcome { Body, Refused, Either } outcome = Refused;
    QByteArray body;
    int status = 0;
    QString why;
};

Reading refused(const QString &why)
{
    Reading reading;
    reading.why = why;
    return reading;
}

bool isToken(const QByteArray &name)
{
    if (name.isEmpty())
        return false;
    for (const char c : name) {
        if (!QByteArrayLiteral("!#$%&'*+-.^_`|~").contains(c) && !(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'z')
            && !(c >= 'A' && c <= 'Z'))
            return false;
    }
    return true;
}

// Header values lose the spaces and tabs around them, nothing else.
QByteArray unblanked(QByteArray text)
{
    while (!text.isEmpty() && (text.startsWith(' ') || text.startsWith('\t')))
        text.remove(0, 1);
    while (!text.isEmpty() && (text.endsWith(' ') || text.endsWith('\t')))
        text.chop(1);
    return text;
}

bool allDigits(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return false;
    }
    return true;
}

struct Head
{
    QByteArray version;
    int status = 0;
    QList<QPair<QByteArray, QByteArray>> fields; // names in lower case
    QList<QByteArray> all(const QByteArray &name) const
    {
        QList<QByteArray> found;
        for (const auto &field : fields) {
            if (field.first == name)
                found.append(field.second);
        }
        return found;
    }
};

// One head, its lines without their line ends; false when it does not read.
bool readHead(const QList<QByteArray> &lines, Head &head)
{
    const QByteArray &statusLine = lines.first();
    head.version = statusLine.left(8);
    if ((head.version != "HTTP/1.0" && head.version != "HTTP/1.1") || statusLine.size() < 12
        || statusLine.at(8) != ' ' || !allDigits(statusLine.mid(9, 3))
        || (statusLine.size() > 12 && statusLine.at(12) != ' '))
        return false;
    head.status = statusLine.mid(9, 3).toInt();
    if (head.status < 100)
        return false;
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray &line = lines.at(i);
        if (line.startsWith(' ') || line.startsWith('\t')) {
            if (head.fields.isEmpty() || head.fields.last().first == "content-length"
                || head.fields.last().first == "transfer-encoding")
                return false;
            const QByteArray more = unblanked(line);
            QByteArray &value = head.fields.last().second;
            if (!more.isEmpty())
                value = value.isEmpty() ? more : value + ' ' + more;
            continue;
        }
        const int colon = line.indexOf(':');
        if (colon < 0 || !isToken(line.left(colon)))
            return false;
        head.fields.append({line.left(colon).toLower(), unblanked(line.mid(colon + 1))});
    }
    return true;
}

// Decodes chunks from `at`; the body, or why not.
Reading readChunks(const QByteArray &answer, int at, qint64 bound)
{
    Reading reading;
    while (true) {
        const int lineEnd = answer.indexOf('\n', at);
        if (lineEnd < 0)
            return refused("cut in a chunk's size");
        int digits = 0;
        while (at + digits < lineEnd && QByteArrayLiteral("0123456789abcdefABCDEF").contains(answer.at(at + digits)))
            ++digits;
        if (digits == 0 || digits > 16)
            return refused("no chunk size");
        bool ok = false;
        const qint64 size = answer.mid(at, digits).toLongLong(&ok, 16);
        if (!ok)
            return refused("a chunk size beyond any");
        at = lineEnd + 1;
        if (size == 0) {
            if (at >= answer.size() || answer.mid(at) == "\r")
                return refused("cut after the last chunk");
            if (answer.mid(at, 1) == "\n" || answer.mid(at, 2) == "\r\n") {
                reading.outcome = Reading::Body;
                return reading;
            }
            // Trailer lines: curl reads them a way of its own.
            reading.outcome = Reading::Either;
            return reading;
        }
        if (reading.body.size() + size > bound)
            return refused("chunks beyond the bound");
        if (answer.size() - at < size)
            return refused("cut in a chunk");
        reading.body += answer.mid(at, int(size));
        at += int(size);
        if (answer.mid(at, 1) == "\n")
            at += 1;
        else if (answer.mid(at, 2) == "\r\n")
            at += 2;
        else if (answer.mid(at, 1) == "\r" && answer.indexOf('\n', at) > at) {
            // More than one CR before the LF.
            reading.outcome = Reading::Either;
            return reading;
        }
        else
            return refused("no line end after a chunk");
    }
}

Reading readAnswer(const QByteArray &answer, bool endNeeded, qint64 bound)
{
    int at = 0;
    int headBytes = 0;
    Head head;
    while (true) {
        // A head ends at its first empty line.
        QList<QByteArray> lines;
        int end = at;
        while (true) {
            const int lineEnd = answer.indexOf('\n', end);
            if (lineEnd < 0)
                return refused("cut in a head");
            QByteArray line = answer.mid(end, lineEnd - end);
            end = lineEnd + 1;
            // curl passes such a line on as something else, or not at
            // all: neither end of the head can be told apart.
            if (!lines.isEmpty() && line.startsWith('\0'))
                return Reading{Reading::Either, QByteArray(), 0, QStringLiteral("a header line led by a NUL")};
            if (line.endsWith('\r'))
                line.chop(1);
            if (line.contains('\r') || line.contains('\0'))
                return refused("a CR or NUL in a head line");
            if (line.isEmpty())
                break;
            lines.append(line);
        }
        headBytes += end - at;
        if (headBytes > headBound)
            return refused("a head too large");
        head = Head();
        if (lines.isEmpty() || !readHead(lines, head))
            return refused("a head that does not read");
        at = end;
        const bool interim = head.status < 200 && head.status != 101;
        if (!interim)
            break;
        if (!head.all("content-length").isEmpty() || !head.all("transfer-encoding").isEmpty())
            return refused("an interim head that frames a body");
    }
    if (head.status >= 400 || head.status == 101)
        return refused("the status");
    Reading reading;
    reading.status = head.status;
    if (head.status == 204 || head.status == 304) {
        reading.outcome = Reading::Body;
        return reading;
    }
    for (const QByteArray &encoding : head.all("content-encoding")) {
        if (!encoding.isEmpty() && encoding.toLower() != "identity")
            return refused("compressed");
    }
    QList<QByteArray> codings;
    for (const QByteArray &value : head.all("transfer-encoding")) {
        for (const QByteArray &coding : value.split(',')) {
            if (!unblanked(coding).isEmpty())
                codings.append(unblanked(coding).toLower());
        }
    }
    const bool chunks = codings == QList<QByteArray>{"chunked"};
    if (!codings.isEmpty() && (!chunks || head.version != "HTTP/1.1"))
        return refused("a transfer coding");
    QList<QByteArray> lengths;
    for (const QByteArray &value : head.all("content-length")) {
        for (const QByteArray &length : value.split(','))
            lengths.append(unblanked(length));
    }
    qint64 length = -1;
    for (const QByteArray &text : lengths) {
        bool ok = allDigits(text);
        const qint64 value = ok ? text.toLongLong(&ok) : -1;
        if (!ok || (length >= 0 && value != length))
            return refused("lengths that do not read or disagree");
        length = value;
    }
    // A transfer coding, even one that names none, frames the body for the
    // connection in place of the length.
    if (length >= 0 && !head.all("transfer-encoding").isEmpty())
        return refused("a length and a transfer coding");
    if (endNeeded && length < 0 && !chunks)
        return refused("no end");
    if (chunks) {
        Reading decoded = readChunks(answer, at, bound);
        decoded.status = head.status;
        return decoded;
    }
    if (length < 0)
        length = answer.size() - at;
    if (length > bound)
        return refused("beyond the bound");
    if (answer.size() - at < length)
        return refused("cut");
    reading.outcome = Reading::Body;
    reading.body = answer.mid(at, int(length));
    return reading;
}

void checkAgainstReference(const QByteArray &answer, const QByteArray &body, int status, const QString &errorText,
                           bool endNeeded, qint64 bound)
{
    const Reading reference = readAnswer(answer, endNeeded, bound);
    if (!body.isEmpty() && !errorText.isEmpty())
        fuzzFail(QStringLiteral("a body and a failure: ") + errorText);
    if (body.size() > bound)
        fuzzFail(QStringLiteral("a body of %1 bytes beyond its bound of %2").arg(body.size()).arg(bound));
    const bool failed = !errorText.isEmpty();
    switch (reference.outcome) {
    case Reading::Refused:
        if (!failed)
            fuzzFail(QStringLiteral("a reply taken (%1 bytes, status %2) that reads as refused: %3")
                         .arg(body.size()).arg(status).arg(reference.why));
        break;
    case Reading::Body:
        if (failed)
            fuzzFail(QStringLiteral("a reply refused (%1) that reads as %2 bytes of status %3")
                         .arg(errorText).arg(reference.body.size()).arg(reference.status));
        if (body != reference.body || status != reference.status)
            fuzzFail(QStringLiteral("%1 bytes of status %2 where the reply reads as %3 bytes of status %4")
                         .arg(body.size()).arg(status).arg(reference.body.size()).arg(reference.status));
        break;
    case Reading::Either:
        // Read as far as the reference goes, the body is the same.
        if (!failed && !body.startsWith(reference.body))
            fuzzFail(QStringLiteral("a body unlike the reply's"));
        break;
    }
}

QString upToFirstNul(const QByteArray &body)
{
    const int end = body.indexOf('\0');
    return QString::fromUtf8(end < 0 ? body : body.left(end));
}

void checkVersion(const QByteArray &body, int status)
{
    const QString version = UpdateCheck::newerVersion(body, status);
    if (version.size() > UpdateCheck::maxVersionLength || version.contains(QLatin1Char('<'))
        || version.contains(QLatin1Char('>')))
        fuzzFail(QStringLiteral("the version text ") + version.left(100));
    for (const QChar c : version) {
        if (!c.isPrint())
            fuzzFail(QStringLiteral("a version text with U+%1").arg(int(c.unicode()), 4, 16, QLatin1Char('0')));
    }
    if (!version.isEmpty() && (status < 200 || status > 299))
        fuzzFail(QStringLiteral("a version from an answer of status %1").arg(status));
}

void checkList(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || MaterialCatalogueRequest::isErrorText(trimmed))
        return;
    const QList<SketchMaterialFile *> files = MaterialCatalogueList::read(trimmed);
    const int count = files.size();
    bool onePreviewEach = true;
    for (const SketchMaterialFile *file : files)
        onePreviewEach = onePreviewEach && file->materials().size() == 1;
    qDeleteAll(files);
    if (count > MaterialCatalogueList::maxCards)
        fuzzFail(QStringLiteral("%1 cards").arg(count));
    if (!onePreviewEach)
        fuzzFail(QStringLiteral("a card without exactly one preview"));
}

void checkEntry(const QString &text)
{
    if (text.isEmpty() || MaterialCatalogueRequest::isErrorText(text))
        return;
    SketchMaterialFile file(QStringLiteral("entry"));
    const int added = file.parse(text, MaterialCatalogueRequest::maxEntries).size();
    if (added > MaterialCatalogueRequest::maxEntries || file.materials().size() != added)
        fuzzFail(QStringLiteral("%1 materials").arg(file.materials().size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > FuzzMaxInputSize)
        return 0;
    static RawServer *server = new RawServer;
    MaterialCatalogueRequest::setTimeoutMs(timeoutMs);
    const QByteArray answer = fuzzBytes(data + 1, size - 1);
    server->setAnswer(answer, data[0] / RequestCount);

    QString errorText;
    int status = 0;
    QByteArray body;
    switch (Request(data[0] % RequestCount)) {
    case Version:
        body = httpGetSync(server->url(QStringLiteral("/Services/Upgrade.ashx?UserId=&Version=2.2")), errorText,
                           status, timeoutMs, HttpTimeout::FromStart, UpdateCheck::maxReplySize);
        checkAgainstReference(answer, body, status, errorText, false, UpdateCheck::maxReplySize);
        checkVersion(body, status);
        break;
    case ThemeNotice:
        body = httpPostFormSync(server->url(QStringLiteral("/Services/ChangeTheme.ashx")),
                                {{QStringLiteral("UserId"), QString()}, {QStringLiteral("Theme"), QStringLiteral("Gray")}},
                                errorText, status, timeoutMs, UpdateCheck::maxReplySize);
        checkAgainstReference(answer, body, status, errorText, false, UpdateCheck::maxReplySize);
        break;
    case VersionNotice:
        body = httpPostFormSync(server->url(QStringLiteral("/Services/ChangeVersion.ashx")),
                                {{QStringLiteral("UserId"), QString()}, {QStringLiteral("Version"), QStringLiteral("2.2")}},
                                errorText, status, timeoutMs, UpdateCheck::maxReplySize);
        checkAgainstReference(answer, body, status, errorText, false, UpdateCheck::maxReplySize);
        break;
    case CatalogueList:
    case CatalogueEntry: {
        body = MaterialCatalogueRequest::get(server->url(QStringLiteral("/Services/MaterialList.ashx")), &errorText);
        // The catalogue's request tells no status: the body alone is held
        // to the reference.
        status = readAnswer(answer, false, MaterialCatalogueRequest::maxReplySize).status;
        checkAgainstReference(answer, body, status, errorText, false, MaterialCatalogueRequest::maxReplySize);
        const QString text = upToFirstNul(body);
        data[0] % RequestCount == CatalogueList ? checkList(text) : checkEntry(text);
        break;
    }
    case Download: {
        HttpDownloadLimits limits;
        limits.idleTimeoutMs = timeoutMs;
        limits.baseDeadlineMs = timeoutMs;
        limits.maxSize = downloadBound;
        body = httpDownloadSync(server->url(QStringLiteral("/files/Loomdraw")), errorText, status, limits);
        checkAgainstReference(answer, body, status, errorText, true, downloadBound);
        break;
    }
    case RequestCount:
        break;
    }
    return 0;
}
