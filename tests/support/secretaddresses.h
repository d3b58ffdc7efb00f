#ifndef SUPPORT_SECRETADDRESSES_H
#define SUPPORT_SECRETADDRESSES_H

// Addresses with credentials, for the tests of what the program shows of a
// failure: proxies that a request cannot go through (addresses that do not
// read, written otherwise than "scheme://", with user information that does
// not decode, a scheme curl does not take, nobody listening), among them
// user names and passwords beyond ASCII, raw and percent-encoded, that curl's
// description of the address cuts at every byte of their characters;
// service bases written every way; and what the texts may show of them: a
// proxy's host and port, or the setting that holds an address that does not
// read, never a piece of the user name or the password, in any encoding.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTest>
#include <QHostAddress>
#include <QRegularExpression>
#include <QStringList>
#include <QTcpSocket>
#include <QUrl>

#include <utility>

namespace secretaddresses {

const QString user = QStringLiteral("someone");
// Letters that no message holds by chance, so that any four of them in a
// row that show are a piece of the password.
const QString password = QStringLiteral("pw-Kq9Zw-s3cr3t");

// A password of `length` bytes with a blank (no parser takes it), ending
// in the password above.
inline QString unreadablePassword(int length)
{
    QString padded = QStringLiteral("Kq9Zw ") + password;
    while (padded.size() < length)
        padded.prepend(QStringLiteral("Xj4Vb"));
    return padded.right(length);
}

struct Proxy
{
    QByteArray name;
    // "%port" stands for the port the proxy is said to listen on.
    QString address;
    // The user name or the password that address holds.
    QString password;
    // How a failure through it begins.
    QString failure;
    // Of a secret that curl's description cuts: how many bytes of its
    // characters beyond ASCII remain (-1 for none), and whether they are
    // percent-encoded.
    int cutInto = -1;
    bool encoded = false;
};

// Fails before anything is sent: it does not read, so it is named by the
// variable that holds it.
inline QString unreadable(const char *variable = "http_proxy")
{
    return QStringLiteral("The proxy address in %1 cannot be read.").arg(QLatin1String(variable));
}

// Fails at once: nobody listens, or curl refuses its scheme.
const QString unreachable = QStringLiteral("The proxy 127.0.0.1:%port cannot be reached: ");

inline Proxy unreadableProxy(const char *name, int passwordLength)
{
    const QString blank = unreadablePassword(passwordLength);
    return {name, QStringLiteral("http://") + user + QLatin1Char(':') + blank + QStringLiteral("@127.0.0.1:%port"),
            blank, unreadable()};
}

// Characters of two, three and four bytes in UTF-8.
inline QString beyondAscii(bool raw)
{
    const QString characters = QString::fromUtf8("\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9e");
    return raw ? characters : QString::fromLatin1(QUrl::toPercentEncoding(characters));
}

// `length` bytes of letters that no message holds by chance (no blank:
// they read), then `end`.
inline QString paddedTo(int length, const QString &end)
{
    QString padding;
    while (padding.size() < length)
        padding.append(QStringLiteral("Xj4Vb"));
    return padding.left(length) + end;
}

// A user name or a password that ends in characters beyond ASCII, in a
// gopher proxy's address: curl takes it, and refuses the scheme with a
// description that quotes the address and that it cuts at 255 bytes, 225
// of them for the address. The secret is padded so that the cut falls
// `into` bytes into those characters.
inline Proxy cutProxy(bool inUserName, bool raw, int into)
{
    const QString end = beyondAscii(raw);
    const QString scheme = QStringLiteral("gopher://");
    const QString before = inUserName ? scheme : scheme + user + QLatin1Char(':');
    const QString secret = paddedTo(225 - int(before.toUtf8().size()) - into, end);
    const QString address = inUserName ? before + secret + QLatin1Char(':') + password + "@127.0.0.1:%port"
                                       : before + secret + "@127.0.0.1:%port";
    const QByteArray name = QByteArray(inUserName ? "a user name" : "a password") + (raw ? "" : " percent-encoded")
        + " cut " + QByteArray::number(into) + " bytes into its end";
    return {name, address, secret, unreachable + "Unsupported proxy scheme for 'gopher://127.0.0.1:%port.", into,
            !raw};
}

// A long user name or password beyond ASCII in an address that does not
// read (its host does not): it fails before curl quotes it.
inline Proxy unreadableBeyondAscii(bool inUserName, bool raw)
{
    const QString secret = paddedTo(200, beyondAscii(raw) + beyondAscii(raw));
    const QString address = inUserName ? "http://" + secret + ":" + password + "@[aaaa" : "http://:" + secret + "@[aaaa";
    const QByteArray name = QByteArray("an address that does not read with a long ")
        + (inUserName ? "user name" : "password") + (raw ? "" : " percent-encoded") + " beyond ASCII";
    return {name, address, secret, unreadable()};
}

// A password that curl does not decode (it holds a control character):
// curl drops a proxy with it and goes direct.
const QString undecodable = QStringLiteral("pw-Kq9%00Zw-s3cr3t");

struct WrittenOtherwise
{
    QByteArray name;
    // "%port" as above.
    QString address;
    QString secret;
};

// Addresses with credentials that do not read as "scheme://": each reader
// finds other credentials in them (a browser reads "http:/a:b@host" as
// "http://a:b@host", QUrl as a path, curl "http:a:b@host" as user "http");
// and ones whose user information does not decode.
inline QList<WrittenOtherwise> writtenOtherwise()
{
    const QString info = user + QLatin1Char(':') + password + QStringLiteral("@127.0.0.1:%port");
    return {
        {"no scheme", info, password},
        {"a scheme and one slash", QStringLiteral("http:/") + info, password},
        {"a scheme and no slash", QStringLiteral("http:") + info, password},
        {"a scheme in capitals and one slash", QStringLiteral("HTTP:/") + info, password},
        {"two slashes and no scheme", QStringLiteral("//") + info, password},
        {"a scheme and three slashes", QStringLiteral("http:///") + info, password},
        {"a scheme and backslashes", QStringLiteral("http:\\\\") + info, password},
        {"a misspelt scheme and one slash", QStringLiteral("htp:/") + info, password},
        {"ftp and one slash", QStringLiteral("ftp:/") + info, password},
        {"a scheme beginning with a digit", QStringLiteral("1http://") + info, password},
        {"a password that does not decode",
         QStringLiteral("http://") + user + QLatin1Char(':') + undecodable + QStringLiteral("@127.0.0.1:%port"),
         undecodable},
        {"a user name that does not decode",
         QStringLiteral("http://Kq9Zw%0A-s3cr3t:") + password + QStringLiteral("@127.0.0.1:%port"),
         QStringLiteral("Kq9Zw%0A-s3cr3t")},
    };
}

// A service base: the address LOOMDRAW_SERVICE_BASE gives.
struct ServiceBase
{
    QByteArray name;
    // "%port" as above: nobody listens there.
    QString base;
    QString secret;
    // Whether the address reads as "scheme://" (AddressText::readsWhole),
    // whatever its scheme; how a request to it fails.
    bool reads = false;
    QString failure;
};

// How a request to a service base that does not read fails, before
// anything is sent: the setting is named, not the address.
const QString unreadableBase = QStringLiteral("The service address (LOOMDRAW_SERVICE_BASE) is no web address.");

inline QList<ServiceBase> serviceBases()
{
    const QString info = user + QLatin1Char(':') + password + QStringLiteral("@127.0.0.1:%port");
    QList<ServiceBase> all;
    for (const WrittenOtherwise &form : writtenOtherwise())
        all.append({form.name, form.address, form.secret, false, unreadableBase});
    all.append({
        {"a misspelt scheme", QStringLiteral("htp://") + info, password, true, unreadableBase},
        {"a scheme of no web address", QStringLiteral("ftp://") + info, password, true, unreadableBase},
        {"a blank in the password",
         QStringLiteral("http://") + user + QStringLiteral(":Kq9Zw ") + password + QStringLiteral("@127.0.0.1:%port"),
         QStringLiteral("Kq9Zw ") + password, false, unreadableBase},
        {"an unencoded @ in the password",
         QStringLiteral("http://") + user + QStringLiteral(":dr@w") + password + QStringLiteral("@127.0.0.1:%port"),
         QStringLiteral("dr@w") + password, false, unreadableBase},
        {"readable, nobody listening", QStringLiteral("http://") + info, password, true,
         QStringLiteral("Failed to connect to 127.0.0.1 port %port")},
    });
    return all;
}

// LOOMDRAW_SERVICE_BASE set to a base for as long as it lives, as it was
// before afterwards.
class ServiceBaseOverride
{
public:
    explicit ServiceBaseOverride(const QString &base)
        : m_wasSet(qEnvironmentVariableIsSet(name)), m_before(qgetenv(name))
    {
        qputenv(name, base.toLocal8Bit());
    }
    ~ServiceBaseOverride()
    {
        if (m_wasSet)
            qputenv(name, m_before);
        else
            qunsetenv(name);
    }
    ServiceBaseOverride(const ServiceBaseOverride &) = delete;
    ServiceBaseOverride &operator=(const ServiceBaseOverride &) = delete;

private:
    static constexpr const char *name = "LOOMDRAW_SERVICE_BASE";
    bool m_wasSet;
    QByteArray m_before;
};

// The rows of a test over every service base above: the columns "base",
// "secret", "reads" and "failure".
inline void addServiceBaseRows()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<bool>("reads");
    QTest::addColumn<QString>("failure");
    for (const ServiceBase &base : serviceBases())
        QTest::newRow(base.name.constData()) << base.base << base.secret << base.reads << base.failure;
}

// Each fails at once, named "127.0.0.1:<port>", or by what reads of its
// address.
inline QList<Proxy> proxies()
{
    const QString readable = user + QLatin1Char(':') + password + QStringLiteral("@127.0.0.1:%port");
    QList<Proxy> all{
        unreadableProxy("an address that does not read", 20),
        unreadableProxy("one of 226 bytes", 195),
        unreadableProxy("one of 252 bytes", 221),
        {"a # in the password",
         QStringLiteral("http://") + user + QStringLiteral(":Kq#") + password + QStringLiteral("@127.0.0.1:%port"),
         QStringLiteral("Kq#") + password, unreadable()},
        {"an @ after the port", QStringLiteral("http://") + user + QStringLiteral(":12/x@127.0.0.1:%port"),
         QStringLiteral("12/x"), unreadable()},
        {"no host", QStringLiteral("http://") + user + QLatin1Char(':') + password + QLatin1Char('@'), password,
         unreadable()},
        {"a scheme curl does not take", QStringLiteral("gopher://") + readable, password,
         unreachable + "Unsupported proxy scheme for 'gopher://127.0.0.1:%port'."},
        {"nobody listening", QStringLiteral("http://") + readable, password, unreachable},
    };
    for (const WrittenOtherwise &form : writtenOtherwise())
        all.append({form.name, form.address, form.secret, unreadable()});
    for (const bool inUserName : {false, true}) {
        for (const bool raw : {true, false}) {
            all.append(unreadableBeyondAscii(inUserName, raw));
            for (int into = 0; into <= beyondAscii(raw).toUtf8().size(); ++into)
                all.append(cutProxy(inUserName, raw, into));
        }
    }
    return all;
}

enum class Cuts { Every, InsideACharacter };

// The rows of a test over every proxy above: the columns "proxy" (its
// address), "secret" (its password or user name) and "failure" (how a
// failure through it begins). A test that takes long over each, of the
// secrets that curl's description cuts, only those cut inside their first
// character (raw) or its first escape (percent-encoded).
inline bool isTaken(const Proxy &proxy, Cuts cuts)
{
    return cuts == Cuts::Every || proxy.cutInto < 0 || proxy.cutInto == (proxy.encoded ? 2 : 1);
}

inline void addProxyRows(Cuts cuts = Cuts::Every)
{
    QTest::addColumn<QString>("proxy");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("failure");
    for (const Proxy &proxy : proxies()) {
        if (isTaken(proxy, cuts))
            QTest::newRow(proxy.name.constData()) << proxy.address << proxy.password << proxy.failure;
    }
}

// The forms a text may show a secret in: as it stands, percent-decoded
// (once and twice), and HTML-escaped as a rich text holds it.
inline QStringList readings(const QString &text)
{
    QString unescaped = text;
    static const QRegularExpression entity(QStringLiteral("&#([xX]?)([0-9A-Fa-f]+);"));
    QRegularExpressionMatch match;
    while ((match = entity.match(unescaped)).hasMatch()) {
        const uint point = match.captured(2).toUInt(nullptr, match.captured(1).isEmpty() ? 10 : 16);
        unescaped.replace(match.capturedStart(), match.capturedLength(), QString::fromUcs4(&point, 1));
    }
    for (const auto &[name, character] : {std::pair<const char *, const char *>{"&lt;", "<"}, {"&gt;", ">"},
                                          {"&quot;", "\""}, {"&apos;", "'"}, {"&nbsp;", " "}, {"&amp;", "&"}})
        unescaped.replace(QLatin1String(name), QLatin1String(character));
    const QString decoded = QUrl::fromPercentEncoding(text.toUtf8());
    return {text, decoded, QUrl::fromPercentEncoding(decoded.toUtf8()), unescaped,
            QString(text).replace(QLatin1Char('+'), QLatin1Char(' '))};
}

// The rows of a test over every proxy and every service base above: the
// columns "proxy" (empty in the rows of a service base), "base" (empty in
// the rows of a proxy, where the test's own service is the base), "secret"
// and "failure"; the proxies cut as addProxyRows() cuts them.
inline void addCredentialRows(Cuts cuts = Cuts::Every)
{
    QTest::addColumn<QString>("proxy");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("failure");
    for (const Proxy &proxy : proxies()) {
        if (isTaken(proxy, cuts))
            QTest::newRow(("a proxy: " + proxy.name).constData())
                << proxy.address << QString() << proxy.password << proxy.failure;
    }
    for (const ServiceBase &base : serviceBases())
        QTest::newRow(("a service base: " + base.name).constData())
            << QString() << base.base << base.secret << base.failure;
}

// The piece of the credentials that a text shows in any of those forms
// (the user name, or any four characters of the secret in a row), or
// nothing.
inline QString shownSecret(const QString &text, const QString &secret = password)
{
    for (const QString &reading : readings(text)) {
        if (reading.contains(user))
            return user;
        for (const QString &form : {secret, QUrl::fromPercentEncoding(secret.toUtf8())}) {
            for (int at = 0; at + 4 <= form.size(); ++at) {
                if (reading.contains(form.mid(at, 4)))
                    return form.mid(at, 4);
            }
        }
    }
    return QString();
}

// A port that nothing listens on, for as long as `holder` lives: bound but
// not listening, it refuses every connection, and no other process can take
// it meanwhile.
inline quint16 closedPort(QTcpSocket &holder)
{
    return holder.bind(QHostAddress(QHostAddress::LocalHost), 0) ? holder.localPort() : 0;
}

inline QByteArray withPort(const QString &address, quint16 port)
{
    return QString(address).replace(QLatin1String("%port"), QString::number(port)).toLocal8Bit();
}

} // namespace secretaddresses

#endif // SUPPORT_SECRETADDRESSES_H
