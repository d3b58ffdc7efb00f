#include "model/net/httphelpers.h"

#include "support/downloadcases.h"
#include "support/fakeservice.h"
#include "support/loopbackserver.h"
#include "support/proxyenvironment.h"
#include "support/recordingproxy.h"
#include "support/secretaddresses.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QStandardPaths>
#include <QtTest>

namespace {

const QByteArray formContentType = "application/x-www-form-urlencoded; charset=UTF-8";

// What a form reader on the server makes of a body.
QHash<QString, QString> decodeForm(const QByteArray &body)
{
    QHash<QString, QString> fields;
    for (const QByteArray &pair : body.split('&')) {
        if (pair.isEmpty())
            continue;
        const int equals = pair.indexOf('=');
        const auto decode = [](QByteArray text) {
            return QUrl::fromPercentEncoding(text.replace('+', ' '));
        };
        fields.insert(decode(pair.left(equals)), decode(pair.mid(equals + 1)));
    }
    return fields;
}

using secretaddresses::closedPort;

// Empty when a GET and then a POST to `url` both fail, each with a text
// saying why; else which of them did not.
QString getOrPostNotFailing(const QString &url)
{
    QString errorText;
    if (!httpGetSync(url, errorText).isEmpty() || errorText.isEmpty())
        return QStringLiteral("the GET did not fail with a reason");
    errorText.clear();
    if (!httpPostFormSync(url, { { "a", "b" } }, errorText).isEmpty() || errorText.isEmpty())
        return QStringLiteral("the POST did not fail with a reason");
    return QString();
}

// The failures of a download, a GET and a POST to `url`, in that order;
// "a body came" for one that did not fail.
QStringList everyRequestsFailure(const QString &url)
{
    QStringList failures;
    for (const QByteArray request : {"download", "GET", "POST"}) {
        QString errorText;
        int status = -1;
        const QByteArray body = request == "download"
            ? httpDownloadSync(url, errorText, status, HttpDownloadLimits())
            : request == "GET" ? httpGetSync(url, errorText)
                               : httpPostFormSync(url, {{"a", "b"}}, errorText);
        failures.append(body.isEmpty() ? errorText : QStringLiteral("a body came"));
    }
    return failures;
}

} // namespace

class TestHttpHelpers : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones;
    // a proxy of the machine's does not take the requests to 127.0.0.1.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        ProxyEnvironment::clear();
    }
    void init();
    void getSendsTheFormContentType();
    void getKeepsTheErrorTextOnSuccess();
    void postSendsOneField();
    void postSendsTwoFieldsInHashOrder();
    void postWithoutFieldsSendsAnEmptyBody();
    void postEncodesSpecialCharacters_data();
    void postEncodesSpecialCharacters();
    void httpErrorStatusIsAFailure();
    void closedPortIsAFailure();
    void silentServerTimesOut();
    void endlessReplyIsCapped();
    void announcedOversizeReplyIsRefused();
    void replyCutShortIsAFailure();
    void onlyAnnouncedWholeRepliesAreDownloads_data();
    void onlyAnnouncedWholeRepliesAreDownloads();
    void lengthsThatDisagreeAreRefused_data();
    void lengthsThatDisagreeAreRefused();
    void downloadWithoutALengthStopsAtItsHeaders();
    void headThatDoesNotReadIsRefused_data();
    void headThatDoesNotReadIsRefused();
    void downloadBoundsHoldOverTheHead_data();
    void downloadBoundsHoldOverTheHead();
    void aHeadComingByteByByteEndsAtItsDeadline();
    void downloadTakesWhatServersAndProxiesSend_data();
    void downloadTakesWhatServersAndProxiesSend();
    void everyRequestTakesTheSameReplies_data();
    void everyRequestTakesTheSameReplies();
    void quittingEndsADownloadAsAFailure();
    void namesTheProxyThatFails_data();
    void namesTheProxyThatFails();
    void neverShowsCredentials_data();
    void neverShowsCredentials();
    void refusesAProxyWhoseCredentialsDoNotDecode_data();
    void refusesAProxyWhoseCredentialsDoNotDecode();
    void aRequestMadeWhileAnotherWaits_data();
    void aRequestMadeWhileAnotherWaits();

private:
    std::unique_ptr<LoopbackHttpServer> m_server;
};

void TestHttpHelpers::init()
{
    m_server = std::make_unique<LoopbackHttpServer>();
    QVERIFY(m_server->listen());
}

void TestHttpHelpers::getSendsTheFormContentType()
{
    m_server->replyBody = QByteArray("binary\0reply", 12);
    QString errorText;
    const QByteArray reply = httpGetSync(m_server->url("/Services/Upgrade.ashx?Version=2.2&Language=EN"), errorText);
    QCOMPARE(reply, m_server->replyBody);
    QCOMPARE(m_server->method, QByteArray("GET"));
    QCOMPARE(m_server->target, QByteArray("/Services/Upgrade.ashx?Version=2.2&Language=EN"));
    QCOMPARE(m_server->headers.value("content-type"), formContentType);
    // Asked for: a compressed body's length is not the one announced.
    QCOMPARE(m_server->headers.value("accept-encoding"), QByteArray("identity"));
    QVERIFY(errorText.isEmpty());

    QCOMPARE(httpGetSync(m_server->url()), m_server->replyBody);
    QCOMPARE(m_server->requestCount, 2);
}

void TestHttpHelpers::getKeepsTheErrorTextOnSuccess()
{
    QString errorText = "earlier failure";
    QCOMPARE(httpGetSync(m_server->url(), errorText), QByteArray("reply"));
    QCOMPARE(errorText, QString("earlier failure"));
}

void TestHttpHelpers::postSendsOneField()
{
    QString errorText;
    const QByteArray reply = httpPostFormSync(m_server->url(), { { "UserId", "42" } }, errorText);
    QCOMPARE(reply, QByteArray("reply"));
    QCOMPARE(m_server->method, QByteArray("POST"));
    QCOMPARE(m_server->headers.value("content-type"), formContentType);
    QCOMPARE(m_server->headers.value("accept-encoding"), QByteArray("identity"));
    QCOMPARE(m_server->body, QByteArray("UserId=42"));
}

void TestHttpHelpers::postSendsTwoFieldsInHashOrder()
{
    const QHash<QString, QString> fields { { "UserId", "42" }, { "Theme", "Olive" } };
    QByteArray expected;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        expected += it.key().toUtf8() + '=' + it.value().toUtf8() + '&';

    QCOMPARE(httpPostFormSync(m_server->url(), fields), QByteArray("reply"));
    QCOMPARE(m_server->body, expected);
    QCOMPARE(httpFormBody(fields), expected);
}

void TestHttpHelpers::postWithoutFieldsSendsAnEmptyBody()
{
    QString errorText;
    QCOMPARE(httpPostFormSync(m_server->url(), errorText), QByteArray("reply"));
    QCOMPARE(m_server->method, QByteArray("POST"));
    QCOMPARE(m_server->headers.value("content-type"), formContentType);
    QCOMPARE(m_server->headers.value("content-length"), QByteArray("0"));
    QVERIFY(m_server->body.isEmpty());

    QCOMPARE(httpPostFormSync(m_server->url()), QByteArray("reply"));
    QCOMPARE(m_server->requestCount, 2);
}

void TestHttpHelpers::postEncodesSpecialCharacters_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("encoded");
    QTest::newRow("plain") << "Theme" << "Blue" << QByteArray("Theme=Blue");
    QTest::newRow("separators") << "Content" << "a&b=c" << QByteArray("Content=a%26b%3Dc");
    QTest::newRow("plus and percent") << "Content" << "1+1=2 is 100%"
                                      << QByteArray("Content=1%2B1%3D2+is+100%25");
    QTest::newRow("non-ASCII") << "Content" << QString::fromUtf8("Grüße, 日本")
                               << QByteArray("Content=Gr%C3%BC%C3%9Fe%2C+%E6%97%A5%E6%9C%AC");
    QTest::newRow("line breaks") << "Content" << "a\r\nb" << QByteArray("Content=a%0D%0Ab");
    QTest::newRow("special name") << "a&b=c" << "v" << QByteArray("a%26b%3Dc=v");
    QTest::newRow("e-mail") << "Email" << "me+tag@example.org"
                            << QByteArray("Email=me%2Btag%40example.org");
}

void TestHttpHelpers::postEncodesSpecialCharacters()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QByteArray, encoded);
    const QHash<QString, QString> fields { { name, value } };
    QString errorText;
    QCOMPARE(httpPostFormSync(m_server->url(), fields, errorText), QByteArray("reply"));
    QCOMPARE(m_server->body, encoded);
    QCOMPARE(decodeForm(m_server->body), fields);

    // Next to another field, both still arrive intact.
    const QHash<QString, QString> twoFields { { name, value }, { "UserId", "7" } };
    QCOMPARE(httpPostFormSync(m_server->url(), twoFields, errorText), QByteArray("reply"));
    QVERIFY(m_server->body.endsWith('&'));
    QCOMPARE(decodeForm(m_server->body), twoFields);
}

void TestHttpHelpers::httpErrorStatusIsAFailure()
{
    m_server->mode = LoopbackHttpServer::NotFound;
    m_server->replyBody = "not here";
    const QString notFailing = getOrPostNotFailing(m_server->url());
    QVERIFY2(notFailing.isEmpty(), qPrintable(notFailing));
}

void TestHttpHelpers::closedPortIsAFailure()
{
    QTcpSocket holder;
    const quint16 port = closedPort(holder);
    QVERIFY(port != 0);
    const QString url = QStringLiteral("http://127.0.0.1:%1/Services/Test.ashx").arg(port);
    const QString notFailing = getOrPostNotFailing(url);
    QVERIFY2(notFailing.isEmpty(), qPrintable(notFailing));
    QVERIFY(httpGetSync(url).isEmpty());
    QVERIFY(httpPostFormSync(url).isEmpty());
}

void TestHttpHelpers::silentServerTimesOut()
{
    m_server->mode = LoopbackHttpServer::Silent;
    // The wait runs the event loop: timers keep firing meanwhile.
    bool timerFired = false;
    QTimer::singleShot(20, this, [&timerFired] { timerFired = true; });

    QElapsedTimer elapsed;
    elapsed.start();
    QString errorText;
    QVERIFY(httpGetSync(m_server->url(), errorText, 300).isEmpty());
    QVERIFY(!errorText.isEmpty());
    QVERIFY(elapsed.elapsed() >= 250);
    QVERIFY(elapsed.elapsed() < 10000);
    QVERIFY(timerFired);
    QCOMPARE(m_server->requestCount, 1);

    errorText.clear();
    QVERIFY(httpPostFormSync(m_server->url(), { { "UserId", "1" } }, errorText, 300).isEmpty());
    QVERIFY(!errorText.isEmpty());
    QCOMPARE(m_server->requestCount, 2);
}

void TestHttpHelpers::endlessReplyIsCapped()
{
    m_server->mode = LoopbackHttpServer::Endless;
    QString errorText;
    QVERIFY(httpGetSync(m_server->url(), errorText, 20000, 1024 * 1024).isEmpty());
    QVERIFY(errorText.contains(QString::number(1024 * 1024)));
    errorText.clear();
    QVERIFY(httpPostFormSync(m_server->url(), { { "a", "b" } }, errorText, 20000, 1024 * 1024).isEmpty());
    QVERIFY(errorText.contains(QString::number(1024 * 1024)));
}

void TestHttpHelpers::announcedOversizeReplyIsRefused()
{
    m_server->mode = LoopbackHttpServer::HugeLength;
    QElapsedTimer elapsed;
    elapsed.start();
    QString errorText;
    QVERIFY(httpGetSync(m_server->url(), errorText).isEmpty());
    QVERIFY(!errorText.isEmpty());
    QVERIFY(elapsed.elapsed() < 10000);

    // A reply just at the cap is accepted, one byte more is not.
    m_server->mode = LoopbackHttpServer::Answer;
    m_server->replyBody = QByteArray(4096, 'r');
    QCOMPARE(httpGetSync(m_server->url(), errorText, 5000, 4096), m_server->replyBody);
    errorText.clear();
    QVERIFY(httpGetSync(m_server->url(), errorText, 5000, 4095).isEmpty());
    QVERIFY(!errorText.isEmpty());
}

// The connection closes before the announced length has arrived, wherever
// the reading then is: the check is repeated.
void TestHttpHelpers::replyCutShortIsAFailure()
{
    m_server->mode = LoopbackHttpServer::CutShort;
    for (int attempt = 0; attempt < 40; ++attempt) {
        m_server->replyBody = QByteArray(attempt % 2 ? 2000 : 200 * 1024, 'c');
        const QString notFailing = getOrPostNotFailing(m_server->url());
        QVERIFY2(notFailing.isEmpty(), qPrintable(notFailing));
    }
}

// A download takes only a reply whose length was announced and received in
// full, or whose last chunk came; the other requests also take one that
// ends with its connection, but no request takes a compressed reply (it was
// asked not to be, and its packed length would hide a cut).
void TestHttpHelpers::onlyAnnouncedWholeRepliesAreDownloads_data()
{
    using namespace fakeanswer;
    QTest::addColumn<QJsonObject>("answer");
    QTest::addColumn<bool>("download");
    QTest::addColumn<bool>("request");
    const QJsonObject whole = text(QString(40000, 'w'));
    QTest::newRow("with its length") << whole << true << true;
    QTest::newRow("HTTP/1.0 without a length") << http10(withoutLength(whole)) << false << true;
    QTest::newRow("chunked") << chunked(whole) << true << true;
    QTest::newRow("gzip with its length") << gzipped(whole) << false << false;
    QTest::newRow("gzip without a length") << withoutLength(gzipped(whole)) << false << false;
    QTest::newRow("cut at half") << cutAtHalf(whole) << false << false;
}

void TestHttpHelpers::onlyAnnouncedWholeRepliesAreDownloads()
{
    QFETCH(QJsonObject, answer);
    QFETCH(bool, download);
    QFETCH(bool, request);
    FakeService service;
    QVERIFY(service.start({{"/file", answer}}));
    const QString url = service.baseUrl() + "/file";
    const QByteArray body(40000, 'w');

    QString errorText;
    int status = 0;
    const QByteArray downloaded = httpDownloadSync(url, errorText, status, HttpDownloadLimits());
    QCOMPARE(downloaded, download ? body : QByteArray());
    QCOMPARE(errorText.isEmpty(), download);
    QCOMPARE(status, 200);

    errorText.clear();
    QCOMPARE(httpGetSync(url, errorText), request ? body : QByteArray());
    QCOMPARE(errorText.isEmpty(), request);
}

// A connection reads the body by one of several lengths, so only one
// length, or the same one repeated, tells where the body ends; every
// request refuses the others.
void TestHttpHelpers::lengthsThatDisagreeAreRefused_data()
{
    QTest::addColumn<QStringList>("lengths");
    QTest::addColumn<bool>("taken");
    QTest::newRow("one") << QStringList{"40000"} << true;
    QTest::newRow("the same twice") << QStringList{"40000", "40000"} << true;
    QTest::newRow("the body's first, then a shorter one") << QStringList{"40000", "20000"} << false;
    QTest::newRow("a shorter one first, then the body's") << QStringList{"20000", "40000"} << false;
    QTest::newRow("the body's, then a longer one") << QStringList{"40000", "80000"} << false;
    QTest::newRow("not a number") << QStringList{"4e4"} << false;
    QTest::newRow("the body's with a sign") << QStringList{"+40000"} << false;
}

void TestHttpHelpers::lengthsThatDisagreeAreRefused()
{
    QFETCH(QStringList, lengths);
    QFETCH(bool, taken);
    FakeService service;
    QVERIFY(service.start({{"/file", fakeanswer::withLengths(fakeanswer::text(QString(40000, 'w')), lengths)}}));
    const QString url = service.baseUrl() + "/file";
    const QByteArray body(40000, 'w');

    QString errorText;
    int status = 0;
    QCOMPARE(httpDownloadSync(url, errorText, status, HttpDownloadLimits()), taken ? body : QByteArray());
    QVERIFY2(errorText.isEmpty() == taken, qPrintable(errorText));
    errorText.clear();
    QCOMPARE(httpGetSync(url, errorText), taken ? body : QByteArray());
    QVERIFY2(errorText.isEmpty() == taken, qPrintable(errorText));
    errorText.clear();
    QCOMPARE(httpPostFormSync(url, {{"a", "b"}}, errorText), taken ? body : QByteArray());
    QVERIFY2(errorText.isEmpty() == taken, qPrintable(errorText));
    if (!taken)
        QVERIFY2(errorText.contains("length"), qPrintable(errorText));
}

// A download refuses a reply without a length as soon as its headers tell,
// rather than after reading it up to the size bound.
void TestHttpHelpers::downloadWithoutALengthStopsAtItsHeaders()
{
    m_server->mode = LoopbackHttpServer::Endless;
    HttpDownloadLimits limits;
    limits.maxSize = 64 * 1024 * 1024;
    QString errorText;
    int status = 0;
    QVERIFY(httpDownloadSync(m_server->url(), errorText, status, limits).isEmpty());
    QVERIFY2(errorText.contains("did not announce its length"), qPrintable(errorText));
    QCOMPARE(status, 200);
    QVERIFY2(m_server->endlessBytes < 4 * 1024 * 1024, qPrintable(QString::number(m_server->endlessBytes)));
}

// A line without a colon is no header: a lenient reader takes it for the
// start of the next header's name, which hides that header (a length, say,
// so that the body runs to the end of the connection). A head with such a
// line, or such a name, is refused; a head that reads is not.
void TestHttpHelpers::headThatDoesNotReadIsRefused_data()
{
    QTest::addColumn<QByteArray>("head");
    QTest::addColumn<QByteArray>("body");
    QTest::newRow("a line without a colon before the length")
        << QByteArray("HTTP/1.1 200 OK\r\nnot a header\r\nContent-Length: 5\r\n") << QByteArray();
    QTest::newRow("a name with a space")
        << QByteArray("HTTP/1.1 200 OK\r\nContent Type: text/plain\r\nContent-Length: 16\r\n") << QByteArray();
    QTest::newRow("names that read") << QByteArray("HTTP/1.1 200 OK\r\nX-Odd_Name.1~: a: b\r\nContent-Length: 16\r\n")
                                     << QByteArray("hello, and more.");
    // A header continued on the next line (the obsolete folding) joins the
    // one before it, but for a length or transfer coding, which the
    // connection reads by their first line alone.
    QTest::newRow("a folded header") << QByteArray("HTTP/1.1 200 OK\r\nX-Note: a,\r\n\t b\r\nContent-Length: 16\r\n")
                                     << QByteArray("hello, and more.");
    // Blanks around a value are spaces and tabs, nothing else.
    QTest::newRow("a length between tabs") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length:\t16\t\r\n")
                                           << QByteArray("hello, and more.");
    QTest::newRow("a length behind a vertical tab") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: \v16\r\n")
                                                    << QByteArray();
    QTest::newRow("a folded length") << QByteArray("HTTP/1.1 200 OK\r\nContent-Length:\r\n 16\r\n") << QByteArray();
    QTest::newRow("a continuation before any header")
        << QByteArray("HTTP/1.1 200 OK\r\n X-Note: a\r\nContent-Length: 16\r\n") << QByteArray();
    QTest::newRow("a line that begins with a CR")
        << QByteArray("HTTP/1.1 200 OK\r\n\rX-Note: a\r\nContent-Length: 16\r\n") << QByteArray();
    // An interim head's length would frame the reply's body for the
    // connection alone.
    QTest::newRow("an interim head with a length")
        << QByteArray("HTTP/1.1 103 Early Hints\r\nContent-Length: 5\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 16\r\n")
        << QByteArray();
    QTest::newRow("another protocol") << QByteArray("HTTP/1.1 101 Switching Protocols\r\nUpgrade: loom\r\n")
                                      << QByteArray();
    QTest::newRow("chunks in HTTP/1.0") << QByteArray("HTTP/1.0 200 OK\r\nTransfer-Encoding: chunked\r\n")
                                        << QByteArray();
    // A transfer coding, even one that names none, makes the connection
    // read the body to its end, past the length.
    QTest::newRow("a length beside an empty transfer coding")
        << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 16\r\nTransfer-Encoding:\r\n") << QByteArray();
    QTest::newRow("a length beside a transfer coding of commas")
        << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: , \r\nContent-Length: 16\r\n") << QByteArray();
    QTest::newRow("an empty transfer coding alone") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding:\r\n")
                                                    << QByteArray("hello, and more.");
}

void TestHttpHelpers::headThatDoesNotReadIsRefused()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, body);
    m_server->mode = LoopbackHttpServer::Raw;
    m_server->replyBody = head + "Connection: close\r\n\r\nhello, and more.";
    QString errorText;
    QCOMPARE(httpGetSync(m_server->url(), errorText), body);
    QCOMPARE(errorText.isEmpty(), !body.isEmpty());
    errorText.clear();
    QCOMPARE(httpPostFormSync(m_server->url(), {{"a", "b"}}, errorText), body);
    QCOMPARE(errorText.isEmpty(), !body.isEmpty());
    if (head.contains("Transfer-Encoding:") && head.contains("Content-Length"))
        QVERIFY2(errorText.contains("length ambiguously"), qPrintable(errorText));
}

// A download's head is read as it comes: header lines that keep trickling
// in are not "nothing arriving", yet they end at the deadline, and a head of
// megabytes is refused as soon as it is larger than any real one, rather
// than taken in whole.
void TestHttpHelpers::downloadBoundsHoldOverTheHead_data()
{
    QTest::addColumn<int>("lineBytes");
    QTest::addColumn<int>("linesPerTick");
    QTest::addColumn<qint64>("headBytes");
    QTest::addColumn<int>("idleMs");
    QTest::addColumn<int>("deadlineMs");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("atLeastMs");
    QTest::addColumn<int>("atMostMs");
    // One short line every 20 ms: never idle, never ending.
    QTest::newRow("header lines trickling on") << 60 << 1 << qint64(-1) << 300 << 1200
                                               << "The reply's headers did not end within 1200 ms." << 1100 << 2700;
    // As fast as the loopback takes them, well within a deadline of 20 s.
    QTest::newRow("10 MB of header lines") << 200 << 2000 << qint64(10 * 1000 * 1000) << 20000 << 20000
                                           << "The reply's headers are larger than 65536 bytes." << 0 << 1500;
    QTest::newRow("one header line of 1 MB") << 1000 * 1000 << 1 << qint64(1000 * 1000) << 20000 << 20000
                                             << "The reply's headers are larger than 65536 bytes." << 0 << 1500;
}

void TestHttpHelpers::downloadBoundsHoldOverTheHead()
{
    QFETCH(int, lineBytes);
    QFETCH(int, linesPerTick);
    QFETCH(qint64, headBytes);
    QFETCH(int, idleMs);
    QFETCH(int, deadlineMs);
    QFETCH(QString, reason);
    QFETCH(int, atLeastMs);
    QFETCH(int, atMostMs);
    m_server->mode = LoopbackHttpServer::TrickledHead;
    m_server->headLine = "X-Padding: " + QByteArray(lineBytes - 13, 'p') + "\r\n";
    m_server->headLinesPerTick = linesPerTick;
    m_server->headTickMs = linesPerTick > 1 ? 1 : 20;
    m_server->headBytes = headBytes;
    HttpDownloadLimits limits;
    limits.idleTimeoutMs = idleMs;
    limits.baseDeadlineMs = deadlineMs;
    QString errorText;
    int status = 0;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(httpDownloadSync(m_server->url(), errorText, status, limits).isEmpty());
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(errorText, reason);
    QVERIFY2(elapsed >= atLeastMs && elapsed < atMostMs, qPrintable(QString::number(elapsed)));
}

// Bytes that keep coming, a few at a time, are no pause, even before they
// make up a header line: a head sent a byte at a time (each line taking
// longer than the idle bound) ends at its deadline, and the failure names
// that bound.
void TestHttpHelpers::aHeadComingByteByByteEndsAtItsDeadline()
{
    QByteArray head = "HTTP/1.1 200 OK\r\n";
    for (int line = 0; head.size() < 4000; ++line)
        head += "X-Padding-" + QByteArray::number(line) + ": " + QByteArray(40, 'p') + "\r\n";
    m_server->mode = LoopbackHttpServer::Scripted;
    for (const char byte : head)
        m_server->script.append(QByteArray(1, byte));
    m_server->scriptGapMs = 10;
    HttpDownloadLimits limits;
    limits.idleTimeoutMs = 300;
    limits.baseDeadlineMs = 1500;
    QString errorText;
    int status = 0;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(httpDownloadSync(m_server->url(), errorText, status, limits).isEmpty());
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(errorText, QStringLiteral("The reply's headers did not end within 1500 ms."));
    QVERIFY2(elapsed >= 1400 && elapsed < 3500, qPrintable(QString::number(elapsed)));
}

// A download meets the replies and networks the other requests meet, and
// takes what they take: replies in chunks (within the same bounds), after
// interim replies, with folded headers; forward proxies from the
// environment (plain http in the absolute form, https through a tunnel,
// no_proxy, the proxy's credentials); and it keeps refusing what it
// refused: a body ended only by the connection, an untrusted certificate,
// a head larger than any real one.
void TestHttpHelpers::downloadTakesWhatServersAndProxiesSend_data()
{
    QTest::addColumn<DownloadCase>("served");
    QByteArray body;
    for (int i = 0; body.size() < 100 * 1000; ++i)
        body += "piece " + QByteArray::number(i) + '\n';
    for (const auto &row : downloadcases::table(body))
        QTest::newRow(row.first) << row.second;
}

void TestHttpHelpers::downloadTakesWhatServersAndProxiesSend()
{
    QFETCH(DownloadCase, served);
    const downloadcases::Stage stage(served);
    QVERIFY(stage.isReady());
    QString errorText;
    int status = -1;
    const QByteArray body = httpDownloadSync(stage.url("/files/Loomdraw"), errorText, status, served.limits);
    QVERIFY2(served.failure.isEmpty() ? errorText.isEmpty() : stage.isFailure(errorText), qPrintable(errorText));
    QCOMPARE(body, served.body);
    QCOMPARE(status, served.status);
    QVERIFY2(stage.proxiedAsExpected(), qPrintable(stage.proxy().requestLines.join(" | ")));
}

// One client for every request: the update check's GET and the notices'
// POST take the same proxies and replies as the download.
void TestHttpHelpers::everyRequestTakesTheSameReplies_data()
{
    QTest::addColumn<DownloadCase>("served");
    const QByteArray body = QByteArray("a version text, 2.3\n").repeated(2000);
    for (const auto &row : downloadcases::table(body)) {
        if (row.second.everyRequest)
            QTest::newRow(row.first) << row.second;
    }
}

void TestHttpHelpers::everyRequestTakesTheSameReplies()
{
    QFETCH(DownloadCase, served);
    const downloadcases::Stage stage(served);
    QVERIFY(stage.isReady());
    const QString url = stage.url("/Services/Upgrade.ashx");
    for (const QByteArray method : {"GET", "POST"}) {
        QString errorText;
        int status = -1;
        const QByteArray body = method == "GET"
            ? httpGetSync(url, errorText, status, 20000, HttpTimeout::FromStart, httpDefaultMaxReplySize)
            : httpPostFormSync(url, {{"UserId", "7"}}, errorText, status, 20000, httpDefaultMaxReplySize);
        QVERIFY2(served.failure.isEmpty() ? errorText.isEmpty() : stage.isFailure(errorText), qPrintable(errorText));
        QCOMPARE(body, served.body);
        QCOMPARE(status, served.status);
    }
    if (served.proxied.isEmpty()) {
        QVERIFY(stage.proxy().requestLines.isEmpty());
    } else {
        // A tunnel is a tunnel for either; the absolute form names the method.
        const bool tunnel = served.proxied.startsWith("CONNECT");
        const QByteArray form = served.proxied.mid(served.proxied.indexOf(' '));
        QCOMPARE(stage.proxy().requestLines.size(), 2);
        QVERIFY(stage.proxy().requestLines.at(0).startsWith(tunnel ? served.proxied : "GET" + form));
        QVERIFY(stage.proxy().requestLines.at(1).startsWith(tunnel ? served.proxied : "POST" + form));
    }
}

// The application quitting ends the wait; what had arrived by then is no
// file.
void TestHttpHelpers::quittingEndsADownloadAsAFailure()
{
    const QByteArray body(40000, 'q');
    m_server->mode = LoopbackHttpServer::Scripted;
    m_server->script = {downloadcases::withLength(body).left(20000)};
    m_server->scriptCloses = false;
    QTimer::singleShot(300, QCoreApplication::instance(), [] { QCoreApplication::exit(0); });
    QString errorText;
    int status = 0;
    const QByteArray downloaded = httpDownloadSync(m_server->url(), errorText, status, HttpDownloadLimits());
    // The quitting holds for every local loop until the application's own
    // loop has run once more.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
    QCoreApplication::exec();
    QCOMPARE(downloaded, QByteArray());
    QCOMPARE(errorText, QStringLiteral("The request did not finish."));
}

// What goes wrong at the proxy is told apart from what the server
// answers: the failure names the proxy.
void TestHttpHelpers::namesTheProxyThatFails_data()
{
    QTest::addColumn<bool>("listening");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QByteArray>("credentialsAsked");
    QTest::addColumn<QByteArray>("credentialsGiven");
    QTest::addColumn<QString>("failure");
    QTest::newRow("not listening") << false << false << QByteArray() << QByteArray()
                                   << "The proxy %proxy cannot be reached: ...";
    // As proxies commonly do for any port but 443.
    QTest::newRow("a tunnel refused") << true << true << QByteArray() << QByteArray()
                                      << "The proxy %proxy refused the connection (403).";
    QTest::newRow("credentials for a tunnel") << true << true << QByteArray("loom:draw") << QByteArray()
                                              << "The proxy %proxy asks for credentials (407); its address gives none.";
    QTest::newRow("wrong credentials") << true << false << QByteArray("loom:draw") << QByteArray("loom:paint")
                                       << "The proxy %proxy did not accept the credentials of its address (407).";
}

void TestHttpHelpers::namesTheProxyThatFails()
{
    QFETCH(bool, listening);
    QFETCH(bool, tls);
    QFETCH(QByteArray, credentialsAsked);
    QFETCH(QByteArray, credentialsGiven);
    QFETCH(QString, failure);
    LoopbackHttpServer server;
    QVERIFY(server.listen(tls));
    RecordingProxy proxy;
    QVERIFY(proxy.listen());
    proxy.credentials = credentialsAsked;
    const QByteArray address = proxy.address(credentialsGiven);
    const QString name = proxy.name();
    if (!listening)
        proxy.close();
    ProxyEnvironment environment;
    environment.set(tls ? "https_proxy" : "http_proxy", address);

    QString errorText;
    int status = -1;
    QVERIFY(httpDownloadSync(server.url(), errorText, status, HttpDownloadLimits()).isEmpty());
    failure.replace("%proxy", name);
    QVERIFY2(failure.endsWith("...") ? errorText.startsWith(failure.chopped(3)) : errorText == failure,
             qPrintable(errorText));
    QCOMPARE(status, 0);
    QCOMPARE(server.requestCount, 0);
}

// Whatever fails, no piece of the credentials of the proxy's address or of
// the service base shows in the message, in any encoding, however curl
// quotes it (whole, or cut off at the end of its description, in the middle
// of a character too); a proxy is named by its host and port, and an
// address that does not read as "scheme://" (a proxy's or the service
// base's) by the setting that holds it, before anything is sent.
void TestHttpHelpers::neverShowsCredentials_data()
{
    secretaddresses::addCredentialRows();
}

void TestHttpHelpers::neverShowsCredentials()
{
    QFETCH(QString, proxy);
    QFETCH(QString, base);
    QFETCH(QString, secret);
    QFETCH(QString, failure);
    QTcpSocket holder;
    const quint16 port = closedPort(holder);
    QVERIFY(port != 0);
    ProxyEnvironment environment;
    if (!proxy.isEmpty())
        environment.set("http_proxy", secretaddresses::withPort(proxy, port));
    base = (base.isEmpty() ? QStringLiteral("http://127.0.0.1:%port") : base).replace("%port", QString::number(port));
    const secretaddresses::ServiceBaseOverride override(base);
    failure.replace("%port", QString::number(port));
    for (const QString &errorText : everyRequestsFailure(base + QStringLiteral("/Services/Test.ashx"))) {
        QVERIFY2(errorText.startsWith(failure), qPrintable(errorText));
        QVERIFY2(secretaddresses::shownSecret(errorText, secret).isEmpty(), qPrintable(errorText));
    }
}

// curl drops a proxy whose user information does not decode (a control
// character in it) and goes straight to the server: such a proxy is
// refused before anything is sent, and the service never hears of the
// request.
void TestHttpHelpers::refusesAProxyWhoseCredentialsDoNotDecode_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<bool>("tls");
    QTest::addColumn<QByteArray>("userInfo");
    QTest::newRow("NUL in the password") << QByteArray("http_proxy") << false << QByteArray("user:S3C%00RETpw");
    QTest::newRow("a line break in the user name") << QByteArray("http_proxy") << false
                                                   << QByteArray("us%0Aer:S3CRETpw");
    QTest::newRow("an escape in small letters") << QByteArray("all_proxy") << false << QByteArray("user:S3C%1fRETpw");
    QTest::newRow("through a tunnel") << QByteArray("https_proxy") << true << QByteArray("user:S3C%00RETpw");
}

void TestHttpHelpers::refusesAProxyWhoseCredentialsDoNotDecode()
{
    QFETCH(QByteArray, variable);
    QFETCH(bool, tls);
    QFETCH(QByteArray, userInfo);
    LoopbackHttpServer service;
    QVERIFY(service.listen(tls));
    RecordingProxy proxy;
    QVERIFY(proxy.listen());
    ProxyEnvironment environment;
    environment.set(variable.constData(), "http://" + userInfo + '@' + proxy.name().toLatin1());

    const QString refused = QString("The proxy address in %1 cannot be read.").arg(QString::fromLatin1(variable));
    QCOMPARE(everyRequestsFailure(service.url()), QStringList({refused, refused, refused}));
    QTest::qWait(50);
    QCOMPARE(service.connectionCount, 0);
    QCOMPARE(proxy.requestLines, QList<QByteArray>());
}

// A slot run while a request waits may make a request of its own: each
// gets its own reply, whichever ends first.
void TestHttpHelpers::aRequestMadeWhileAnotherWaits_data()
{
    QTest::addColumn<int>("outerMs");
    QTest::addColumn<int>("innerMs");
    QTest::newRow("the inner one ends first") << 600 << 0;
    QTest::newRow("the outer one ends first") << 100 << 600;
}

void TestHttpHelpers::aRequestMadeWhileAnotherWaits()
{
    QFETCH(int, outerMs);
    QFETCH(int, innerMs);
    const auto serve = [](LoopbackHttpServer &server, const QByteArray &body, int afterMs) {
        server.mode = LoopbackHttpServer::Scripted;
        const QByteArray whole = downloadcases::withLength(body);
        server.script = {whole.left(20), whole.mid(20)};
        server.scriptGapMs = afterMs;
        return server.listen();
    };
    LoopbackHttpServer outer;
    LoopbackHttpServer inner;
    QVERIFY(serve(outer, QByteArray(30000, 'o'), outerMs));
    QVERIFY(serve(inner, QByteArray(30000, 'i'), innerMs));
    QByteArray innerBody;
    QString innerError;
    // Runs in the first turn of the outer request's wait.
    QTimer::singleShot(0, this, [&] { innerBody = httpGetSync(inner.url(), innerError); });
    QString outerError;
    const QByteArray outerBody = httpGetSync(outer.url(), outerError);
    QVERIFY2(outerError.isEmpty() && innerError.isEmpty(), qPrintable(outerError + innerError));
    QCOMPARE(outerBody, QByteArray(30000, 'o'));
    QCOMPARE(innerBody, QByteArray(30000, 'i'));
}

QTEST_GUILESS_MAIN(TestHttpHelpers)
#include "tst_httphelpers.moc"
