// The web service's replies as the program reads them. An input is a whole
// HTTP answer, status line, headers and body, which a server on 127.0.0.1
// in this process sends for the request and then closes the connection
// after; its first byte picks the request, which reads the answer as the
// program does:
//
//   0  the update check (GET), its reply read as a version text
//   1  the theme notice (POST), its reply dropped
//   2  the version notice (POST), its reply dropped
//   3  the catalogue's list (GET), read into cards
//   4  a catalogue entry (GET), read into materials
//   5  the updater's download (GET of a whole file)
//
// Whatever the answer, a request ends (the server closes), fails with a
// reason or gives a body within its bound; a body comes only from an answer
// that announced no length or exactly one (a download: exactly one, always)
// in no encoding, and that body has the announced length; and what is read
// from it stays within the readers' bounds.
#include "fuzz/fuzzsupport.h"

#include "app/updatecheck.h"
#include "materials/materialcataloguelist.h"
#include "materials/materialcataloguerequest.h"
#include "materials/sketchmaterialfile.h"
#include "model/httphelpers.h"

#include <QHostAddress>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>

namespace {

enum Request { Version, ThemeNotice, VersionNotice, CatalogueList, CatalogueEntry, Download, RequestCount };

const int timeoutMs = 5000;
const qint64 downloadBound = 64 * 1024;

// Answers every request with the same bytes, once the request is in whole,
// and closes the connection after them.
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
    void setAnswer(const QByteArray &answer) { m_answer = answer; }

private:
    void serve(QTcpSocket *socket)
    {
        const QPointer<QTcpSocket> guarded(socket);
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        auto request = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, guarded, request] {
            if (!guarded)
                return;
            *request += guarded->readAll();
            const int headEnd = request->indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            const QByteArray head = request->left(headEnd).toLower();
            const int field = head.indexOf("\ncontent-length:");
            const int length = field < 0 ? 0 : head.mid(field + 16, head.indexOf('\n', field + 1) - field - 16).trimmed().toInt();
            if (request->size() < headEnd + 4 + length)
                return;
            guarded->write(m_answer);
            guarded->disconnectFromHost();
        });
    }

    QTcpServer m_server;
    QByteArray m_answer;
};

// What the answer's head says, read plainly: the values of its length,
// encoding and transfer headers. The head ends at the first empty line,
// whether its lines end in CR LF or in LF alone.
struct Head
{
    QSet<QByteArray> lengths;
    bool encoded = false;
    bool transferCoded = false;
    bool complete = false;
};

Head headOf(const QByteArray &answer)
{
    Head head;
    int end = answer.indexOf("\n\n");
    const int withReturn = answer.indexOf("\n\r\n");
    if (withReturn >= 0 && (end < 0 || withReturn < end))
        end = withReturn;
    head.complete = end >= 0;
    if (!head.complete)
        return head;
    const QList<QByteArray> lines = answer.left(end).split('\n');
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines.at(i).indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = lines.at(i).left(colon).trimmed().toLower();
        const QByteArray value = lines.at(i).mid(colon + 1).trimmed();
        if (name == "content-length") {
            // As numbers: "095" is 95.
            for (const QByteArray &part : value.split(',')) {
                bool number = false;
                const qulonglong length = part.trimmed().toULongLong(&number);
                head.lengths.insert(number ? QByteArray::number(length) : part.trimmed());
            }
        } else if (name == "content-encoding") {
            head.encoded = head.encoded || (!value.isEmpty() && value.toLower() != "identity");
        } else if (name == "transfer-encoding") {
            head.transferCoded = true;
        }
    }
    return head;
}

void checkBody(const QByteArray &answer, const QByteArray &body, const QString &errorText, qint64 bound,
               bool download)
{
    if (body.isEmpty())
        return;
    if (!errorText.isEmpty())
        fuzzFail(QStringLiteral("a body and a failure: ") + errorText);
    if (body.size() > bound)
        fuzzFail(QStringLiteral("a body of %1 bytes beyond its bound of %2").arg(body.size()).arg(bound));
    const Head head = headOf(answer);
    if (!head.complete)
        return;
    if (head.lengths.size() > 1)
        fuzzFail(QStringLiteral("a body from an answer of %1 lengths").arg(head.lengths.size()));
    if (head.encoded)
        fuzzFail(QStringLiteral("a body from an encoded answer"));
    if (download && head.lengths.isEmpty())
        fuzzFail(QStringLiteral("a download without a length"));
    if (head.lengths.size() == 1 && !head.transferCoded
        && QByteArray::number(body.size()) != *head.lengths.begin())
        fuzzFail(QStringLiteral("a body of %1 bytes for an announced %2")
                     .arg(body.size()).arg(QString::fromLatin1(*head.lengths.begin())));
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
    server->setAnswer(answer);

    QString errorText;
    int status = 0;
    QByteArray body;
    switch (Request(data[0] % RequestCount)) {
    case Version:
        body = httpGetSync(server->url(QStringLiteral("/Services/Upgrade.ashx?UserId=&Version=2.2")), errorText,
                           status, timeoutMs, HttpTimeout::FromStart, UpdateCheck::maxReplySize);
        checkBody(answer, body, errorText, UpdateCheck::maxReplySize, false);
        checkVersion(body, status);
        break;
    case ThemeNotice:
        body = httpPostFormSync(server->url(QStringLiteral("/Services/ChangeTheme.ashx")),
                                {{QStringLiteral("UserId"), QString()}, {QStringLiteral("Theme"), QStringLiteral("Gray")}},
                                errorText, status, timeoutMs, UpdateCheck::maxReplySize);
        checkBody(answer, body, errorText, UpdateCheck::maxReplySize, false);
        break;
    case VersionNotice:
        body = httpPostFormSync(server->url(QStringLiteral("/Services/ChangeVersion.ashx")),
                                {{QStringLiteral("UserId"), QString()}, {QStringLiteral("Version"), QStringLiteral("2.2")}},
                                errorText, status, timeoutMs, UpdateCheck::maxReplySize);
        checkBody(answer, body, errorText, UpdateCheck::maxReplySize, false);
        break;
    case CatalogueList:
    case CatalogueEntry: {
        body = MaterialCatalogueRequest::get(server->url(QStringLiteral("/Services/MaterialList.ashx")), &errorText);
        checkBody(answer, body, errorText, MaterialCatalogueRequest::maxReplySize, false);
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
        checkBody(answer, body, errorText, downloadBound, true);
        break;
    }
    case RequestCount:
        break;
    }
    return 0;
}
