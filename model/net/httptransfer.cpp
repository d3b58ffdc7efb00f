#include "model/net/httptransfer.h"

#include "model/net/addresstext.h"
#include "model/net/httpproxy.h"
#include "model/net/outgoingtext.h"
#include "model/net/serviceconfig.h"

#include <climits>

namespace {

// Once per process, before the first handle; never undone, as the handles
// of other threads may still be in use at exit.
bool curlStarted()
{
    static const bool started = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return started;
}

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool isBlankLine(const char *data, size_t size)
{
    return (size == 1 && data[0] == '\n') || (size == 2 && data[0] == '\r' && data[1] == '\n');
}

// curl's own description, as a sentence among the program's.
QString curlSentence(const QString &text)
{
    QString sentence = text.trimmed();
    if (!sentence.isEmpty() && !sentence.endsWith(QLatin1Char('.')) && !sentence.endsWith(QLatin1Char('!')))
        sentence += QLatin1Char('.');
    return sentence;
}

int boundedMs(qint64 milliseconds)
{
    return int(qBound<qint64>(0, milliseconds, INT_MAX));
}

} // namespace

HttpTransfer::HttpTransfer(const QString &url, const Bounds &bounds)
    : m_address(url)
    , m_url(url, QUrl::TolerantMode)
    , m_bounds(bounds)
{
    m_curlTimer.setSingleShot(true);
    m_idle.setSingleShot(true);
    m_deadline.setSingleShot(true);
    QObject::connect(&m_curlTimer, &QTimer::timeout, &m_loop, [this] { act(CURL_SOCKET_TIMEOUT, 0); });
    QObject::connect(&m_idle, &QTimer::timeout, &m_loop, [this] {
        const bool inTheHead = !m_headEnded && m_headBytes > 0;
        fail(inTheHead ? tr("The reply's headers stopped coming for %1 ms.").arg(m_bounds.idleMs)
                       : tr("Nothing arrived for %1 ms.").arg(m_bounds.idleMs));
    });
    QObject::connect(&m_deadline, &QTimer::timeout, &m_loop, [this] {
        const bool inTheHead = !m_headEnded && m_headBytes > 0;
        fail(inTheHead ? tr("The reply's headers did not end within %1 ms.").arg(deadlineMs())
                       : tr("The request timed out after %1 ms.").arg(deadlineMs()));
    });
}

HttpTransfer::~HttpTransfer()
{
    cleanUp();
}

void HttpTransfer::setFormBody(const QByteArray &body)
{
    m_post = true;
    m_formBody = body;
}

void HttpTransfer::setBodySink(BodySink sink)
{
    m_sink = std::move(sink);
}

QByteArray HttpTransfer::run(QString &errorText, int &status)
{
    QString error;
    const QByteArray body = exchange(error, status);
    if (error.isEmpty())
        return body;
    // However the text came about, it shows nothing of the credentials of
    // the request's address, of its proxy's or of the configured ones.
    errorText = OutgoingText::cleared(error, {m_address, QString::fromLocal8Bit(m_proxy)});
    return QByteArray();
}

// Neither an address nor a proxy that does not read is quoted: each reader
// would find other credentials in it. They are named by their settings.
QString HttpTransfer::refusal()
{
    if (!AddressText::readsWhole(m_address.trimmed()) || !isWebAddress(m_url)) {
        const QString setting = ServiceConfig::settingHolding(m_address);
        return setting.isEmpty() ? tr("The request's address is no web address.")
                                 : tr("The service address (%1) is no web address.").arg(setting);
    }
    // curl would take one that does not read for a proxy that cannot be
    // reached, and quote it whole, or drop it and go direct.
    const HttpProxy::Choice proxy = HttpProxy::forAddress(m_url);
    m_proxy = proxy.address;
    if (!m_proxy.isEmpty() && !HttpProxy::reads(m_proxy))
        return tr("The proxy address in %1 cannot be read.").arg(QString::fromLatin1(proxy.variable));
    return QString();
}

QByteArray HttpTransfer::exchange(QString &errorText, int &status)
{
    status = 0;
    errorText = refusal();
    if (!errorText.isEmpty())
        return QByteArray();
    m_clock.start();
    if (!start()) {
        cleanUp();
        errorText = tr("The network library could not be started.");
        return QByteArray();
    }
    armDeadline();
    restartIdle();
    if (!m_done)
        m_loop.exec();
    cleanUp();
    // A proxy's 407 is no answer of the server's.
    status = m_proxyRefused ? 0 : m_head.status();
    if (!m_done)
        m_error = tr("The request did not finish.");
    if (!m_error.isEmpty()) {
        errorText = m_error;
        return QByteArray();
    }
    return m_body;
}

bool HttpTransfer::start()
{
    if (!curlStarted() || !(m_multi = curl_multi_init()) || !(m_easy = curl_easy_init()))
        return false;
    // curl tells the loop which sockets to watch and when to call again.
    const bool watched = curl_multi_setopt(m_multi, CURLMOPT_SOCKETFUNCTION, &HttpTransfer::onSocket) == CURLM_OK
        && curl_multi_setopt(m_multi, CURLMOPT_SOCKETDATA, this) == CURLM_OK
        && curl_multi_setopt(m_multi, CURLMOPT_TIMERFUNCTION, &HttpTransfer::onTimer) == CURLM_OK
        && curl_multi_setopt(m_multi, CURLMOPT_TIMERDATA, this) == CURLM_OK;
    // Adding the handle only arms curl's timer: the request starts from the
    // event loop.
    return watched && setRequest() && curl_multi_add_handle(m_multi, m_easy) == CURLM_OK;
}

bool HttpTransfer::setRequest()
{
    // The same headers on every request: the service reads the form type on
    // GET as on POST; the identity encoding keeps a body's length the one
    // announced; and a POST does not wait for a "100 Continue" first.
    for (const char *header : {"Content-Type: application/x-www-form-urlencoded; charset=UTF-8",
                               "Accept-Encoding: identity", "Expect:"}) {
        // A failed append leaves the list as it was, to be freed.
        curl_slist *longer = curl_slist_append(m_requestHeaders, header);
        if (!longer)
            return false;
        m_requestHeaders = longer;
    }
    const QByteArray url = m_url.toEncoded();
    const bool post = !m_post
        || (curl_easy_setopt(m_easy, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(m_formBody.size())) == CURLE_OK
            && curl_easy_setopt(m_easy, CURLOPT_COPYPOSTFIELDS, m_formBody.constData()) == CURLE_OK);
    return post && m_requestHeaders && curl_easy_setopt(m_easy, CURLOPT_URL, url.constData()) == CURLE_OK
        && curl_easy_setopt(m_easy, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK
        && curl_easy_setopt(m_easy, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1)) == CURLE_OK
        && curl_easy_setopt(m_easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK
        && curl_easy_setopt(m_easy, CURLOPT_HTTPHEADER, m_requestHeaders) == CURLE_OK
        && curl_easy_setopt(m_easy, CURLOPT_USERAGENT, "Mozilla/5.0") == CURLE_OK
        // The proxy chosen here (empty: none, and curl does not choose one
        // of its own), and no host exempted from it but here, so that a
        // failure names the proxy only when it was used.
        && curl_easy_setopt(m_easy, CURLOPT_PROXY, m_proxy.constData()) == CURLE_OK
        && curl_easy_setopt(m_easy, CURLOPT_NOPROXY, "") == CURLE_OK
        && curl_easy_setopt(m_easy, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L) == CURLE_OK
        && curl_easy_setopt(m_easy, CURLOPT_ERRORBUFFER, m_curlError) == CURLE_OK
        && curl_easy_setopt(m_easy, CURLOPT_HEADERFUNCTION, &HttpTransfer::onHeader) == CURLE_OK
        && curl_easy_setopt(m_easy, CURLOPT_HEADERDATA, this) == CURLE_OK
        && curl_easy_setopt(m_easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::onBody) == CURLE_OK
        && curl_easy_setopt(m_easy, CURLOPT_WRITEDATA, this) == CURLE_OK;
}

void HttpTransfer::cleanUp()
{
    m_curlTimer.stop();
    m_idle.stop();
    m_deadline.stop();
    if (m_multi && m_easy)
        curl_multi_remove_handle(m_multi, m_easy);
    if (m_easy)
        curl_easy_cleanup(m_easy);
    if (m_multi)
        curl_multi_cleanup(m_multi);
    m_easy = nullptr;
    m_multi = nullptr;
    curl_slist_free_all(m_requestHeaders);
    m_requestHeaders = nullptr;
    m_sockets.clear();
    m_retired.clear();
}

int HttpTransfer::onSocket(CURL *, curl_socket_t socket, int what, void *transfer, void *)
{
    static_cast<HttpTransfer *>(transfer)->watch(socket, what);
    return 0;
}

int HttpTransfer::onTimer(CURLM *, long timeoutMs, void *transfer)
{
    QTimer &timer = static_cast<HttpTransfer *>(transfer)->m_curlTimer;
    if (timeoutMs < 0)
        timer.stop();
    else
        timer.start(boundedMs(timeoutMs));
    return 0;
}

size_t HttpTransfer::onHeader(char *data, size_t size, size_t count, void *transfer)
{
    return static_cast<HttpTransfer *>(transfer)->takeHeaderLine(data, size * count);
}

size_t HttpTransfer::onBody(char *data, size_t size, size_t count, void *transfer)
{
    return static_cast<HttpTransfer *>(transfer)->takeBody(data, size * count);
}

void HttpTransfer::watch(curl_socket_t socket, int what)
{
    Watch &watch = m_sockets[socket];
    setNotifier(watch.read, socket, QSocketNotifier::Read, what == CURL_POLL_IN || what == CURL_POLL_INOUT);
    setNotifier(watch.write, socket, QSocketNotifier::Write, what == CURL_POLL_OUT || what == CURL_POLL_INOUT);
    if (what != CURL_POLL_REMOVE)
        return;
    // curl is about to close the socket; its number may come back for the
    // next one.
    for (std::unique_ptr<QSocketNotifier> *notifier : {&watch.read, &watch.write}) {
        if (*notifier)
            m_retired.push_back(std::move(*notifier));
    }
    m_sockets.erase(socket);
}

void HttpTransfer::setNotifier(std::unique_ptr<QSocketNotifier> &notifier, curl_socket_t socket,
                               QSocketNotifier::Type type, bool wanted)
{
    if (!wanted) {
        if (notifier)
            notifier->setEnabled(false);
        return;
    }
    if (!notifier) {
        notifier = std::make_unique<QSocketNotifier>(qintptr(socket), type);
        const int events = type == QSocketNotifier::Read ? CURL_CSELECT_IN : CURL_CSELECT_OUT;
        QObject::connect(notifier.get(), &QSocketNotifier::activated, &m_loop,
                         [this, socket, events] { act(socket, events); });
    }
    notifier->setEnabled(true);
}

void HttpTransfer::act(curl_socket_t socket, int events)
{
    if (m_done || !m_multi)
        return;
    // Bytes are arriving, whether or not they make up a whole header line
    // yet: a head that comes a byte at a time is not idle, and ends at its
    // deadline.
    if (events & CURL_CSELECT_IN)
        restartIdle();
    int running = 0;
    curl_multi_socket_action(m_multi, socket, events, &running);
    readMessages();
}

void HttpTransfer::readMessages()
{
    int left = 0;
    while (CURLMsg *message = curl_multi_info_read(m_multi, &left)) {
        if (message->msg == CURLMSG_DONE)
            finished(message->data.result);
    }
}

void HttpTransfer::finished(CURLcode result)
{
    if (m_done)
        return;
    if (result != CURLE_OK)
        return fail(failure(result));
    // curl ends a body cut short with an error; this holds whatever it
    // may take for an end.
    if (!m_headEnded)
        return fail(tr("The reply's headers do not read."));
    if (!m_head.isBodyless() && m_length >= 0 && m_received != m_length)
        return fail(tr("The reply ended before all its bytes arrived."));
    succeed();
}

size_t HttpTransfer::takeHeaderLine(const char *data, size_t size)
{
    if (m_done)
        return 0;
    restartIdle();
    // The trailer of a chunked body: nothing the program reads.
    if (m_headEnded)
        return size;
    m_headBytes += qint64(size);
    if (m_headBytes > maximumHeadBytes) {
        fail(tr("The reply's headers are larger than %1 bytes.").arg(maximumHeadBytes));
        return 0;
    }
    m_headText.append(data, int(size));
    if (!isBlankLine(data, size))
        return size;
    HttpReplyHead head;
    if (!head.parse(m_headText)) {
        fail(tr("The reply's headers do not read."));
        return 0;
    }
    m_headText.clear();
    // "100 Continue", "103 Early Hints": the reply follows. A length or
    // chunks announced there would frame the reply's body for the
    // connection, and not for the program.
    if (head.isInterim()) {
        if (head.values("Content-Length").isEmpty() && head.values("Transfer-Encoding").isEmpty())
            return size;
        fail(tr("The reply's headers do not read."));
        return 0;
    }
    m_head = head;
    m_headEnded = true;
    if (!judgeHead())
        return 0;
    armDeadline();
    return size;
}

bool HttpTransfer::judgeHead()
{
    const int status = m_head.status();
    if (status == 407 && headFromProxy()) {
        m_proxyRefused = true;
        fail(proxyFailure(status));
        return false;
    }
    // 101: the server would speak another protocol, which was not asked.
    if (status >= 400 || status == 101) {
        fail(tr("The server answered %1.").arg(status));
        return false;
    }
    const QString refusal = m_head.refusal(m_bounds.endNeeded);
    if (!refusal.isEmpty()) {
        fail(refusal);
        return false;
    }
    const HttpReplyHead::Length announced = m_head.announcedLength();
    m_length = announced.valid && !m_head.isBodyless() ? announced.value : -1;
    if (m_length > m_bounds.maxSize) {
        fail(tr("The reply is larger than %1 bytes.").arg(m_bounds.maxSize));
        return false;
    }
    return true;
}

size_t HttpTransfer::takeBody(const char *data, size_t size)
{
    if (m_done)
        return 0;
    // curl takes a line that begins with a CR for the end of the head; the
    // program does not, and reads no body after a head it has not read.
    if (!m_headEnded) {
        fail(tr("The reply's headers do not read."));
        return 0;
    }
    restartIdle();
    if (m_received + qint64(size) > m_bounds.maxSize) {
        fail(tr("The reply is larger than %1 bytes.").arg(m_bounds.maxSize));
        return 0;
    }
    m_received += qint64(size);
    if (!m_sink) {
        m_body.append(data, int(size));
    } else if (!m_sink(data, qint64(size))) {
        fail(tr("The reply could not be written."));
        return 0;
    }
    // A body without a length earns its time as it arrives.
    if (m_length < 0)
        armDeadline();
    return size;
}

// A plain http request goes to an HTTP proxy in the absolute form, and its
// answer is the proxy's own or one it relays; through a tunnel (https) the
// proxy answers only the CONNECT, which curl reports apart (its connect
// code), and every head read here is the server's, as it is through a SOCKS
// proxy.
bool HttpTransfer::headFromProxy() const
{
    const int mark = m_proxy.indexOf("://");
    const QByteArray proxyScheme = mark < 0 ? QByteArray("http") : m_proxy.left(mark).toLower();
    return !m_proxy.isEmpty() && (proxyScheme == "http" || proxyScheme == "https")
        && m_url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0;
}

QString HttpTransfer::failure(CURLcode result) const
{
    long connectStatus = 0;
    curl_easy_getinfo(m_easy, CURLINFO_HTTP_CONNECTCODE, &connectStatus);
    if (!m_proxy.isEmpty() && connectStatus >= 300)
        return proxyFailure(int(connectStatus));
    switch (result) {
    case CURLE_PARTIAL_FILE:
    case CURLE_GOT_NOTHING:
        return m_headEnded ? tr("The reply ended before all its bytes arrived.")
                           : tr("The connection closed before the reply's headers ended.");
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_UNSUPPORTED_PROTOCOL:
        if (!m_headEnded)
            return tr("The reply's headers do not read.");
        break;
    case CURLE_OUT_OF_MEMORY:
        // curl's own bound on one header line, above ours on the head.
        if (!m_headEnded)
            return tr("The reply's headers are larger than %1 bytes.").arg(maximumHeadBytes);
        break;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
        if (!m_proxy.isEmpty())
            return tr("The proxy %1 cannot be reached: %2").arg(HttpProxy::name(m_proxy), curlDescription(result));
        break;
    default:
        break;
    }
    return curlDescription(result);
}

// Some of curl's descriptions quote the proxy's address or the request's
// whole, credentials and all, and curl cuts them at the size of its buffer,
// a quote too: they show without the credentials, and where a piece of them
// would show all the same, the result's plain description stands instead.
QString HttpTransfer::curlDescription(CURLcode result) const
{
    const QString plain = curlSentence(QString::fromLocal8Bit(curl_easy_strerror(result)));
    if (!m_curlError[0])
        return plain;
    const QByteArray text(m_curlError);
    const bool mayBeCut = text.size() >= int(sizeof(m_curlError)) - 1;
    const QString shown = AddressText::scrubbed(
        text, {HttpProxy::address(m_proxy), m_address, QString::fromUtf8(m_url.toEncoded())}, mayBeCut);
    return shown.isEmpty() ? plain : curlSentence(shown);
}

QString HttpTransfer::proxyFailure(int status) const
{
    const QString proxy = HttpProxy::name(m_proxy);
    if (status != 407)
        return tr("The proxy %1 refused the connection (%2).").arg(proxy, QString::number(status));
    return HttpProxy::hasCredentials(m_proxy)
        ? tr("The proxy %1 did not accept the credentials of its address (407).").arg(proxy)
        : tr("The proxy %1 asks for credentials (407); its address gives none.").arg(proxy);
}

void HttpTransfer::restartIdle()
{
    if (m_bounds.idleMs >= 0)
        m_idle.start(m_bounds.idleMs);
}

// From the start of the request: the base deadline, and once the head has
// ended, the time the body takes at the least speed.
qint64 HttpTransfer::deadlineMs() const
{
    const qint64 base = qMax(m_bounds.deadlineMs, 0);
    if (!m_headEnded || m_bounds.minimumBytesPerSecond <= 0)
        return base;
    const qint64 allowed = qMin(m_length >= 0 ? m_length : m_received, m_bounds.maxSize);
    // No overflow: both are bounded by the size bound.
    return base + allowed * 1000 / m_bounds.minimumBytesPerSecond;
}

void HttpTransfer::armDeadline()
{
    if (m_bounds.deadlineMs >= 0)
        m_deadline.start(boundedMs(deadlineMs() - m_clock.elapsed()));
}

void HttpTransfer::fail(const QString &text)
{
    if (m_done)
        return;
    m_done = true;
    m_error = text;
    m_body.clear();
    m_loop.quit();
}

void HttpTransfer::succeed()
{
    if (m_done)
        return;
    m_done = true;
    m_loop.quit();
}
