#ifndef SUPPORT_SECRETADDRESSES_H
#define SUPPORT_SECRETADDRESSES_H

// Addresses with credentials, for the tests of what the program shows of a
// failure: proxies that a request cannot go through (addresses that do not
// read, a scheme curl does not take, nobody listening), among them user
// names and passwords beyond ASCII, raw and percent-encoded, that curl's
// description of the address cuts at every byte of their characters; and
// what the texts may show of them: their host and port, or what reads of
// an address, never a piece of the user name or the password.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTest>
#include <QHostAddress>
#include <QTcpSocket>
#include <QUrl>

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

// Fails before anything is sent: it does not read, so it is named without
// its user information.
inline QString unreadable(const QString &shown)
{
    return QStringLiteral("The proxy's address ") + shown + QStringLiteral(" cannot be read.");
}

// Fails at once: nobody listens, or curl refuses its scheme.
const QString unreachable = QStringLiteral("The proxy 127.0.0.1:%port cannot be reached: ");

inline Proxy unreadableProxy(const char *name, int passwordLength)
{
    const QString blank = unreadablePassword(passwordLength);
    return {name, QStringLiteral("http://") + user + QLatin1Char(':') + blank + QStringLiteral("@127.0.0.1:%port"),
            blank, unreadable(QStringLiteral("http://\u2026@127.0.0.1:%port"))};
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
    return {name, address, secret, unreadable(QStringLiteral("http://\u2026@[aaaa"))};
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
         QStringLiteral("Kq#") + password, unreadable(QStringLiteral("http://\u2026@127.0.0.1:%port"))},
        {"an @ after the port", QStringLiteral("http://") + user + QStringLiteral(":12/x@127.0.0.1:%port"),
         QStringLiteral("12/x"), unreadable(QStringLiteral("http://\u2026@127.0.0.1:%port"))},
        {"no host", QStringLiteral("http://") + user + QLatin1Char(':') + password + QLatin1Char('@'), password,
         unreadable(QStringLiteral("http://\u2026@"))},
        {"a scheme curl does not take", QStringLiteral("gopher://") + readable, password,
         unreachable + "Unsupported proxy scheme for 'gopher://127.0.0.1:%port'."},
        {"nobody listening", QStringLiteral("http://") + readable, password, unreachable},
        {"no scheme, nobody listening", readable, password, unreachable},
    };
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
inline void addProxyRows(Cuts cuts = Cuts::Every)
{
    QTest::addColumn<QString>("proxy");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<QString>("failure");
    for (const Proxy &proxy : proxies()) {
        if (cuts == Cuts::Every || proxy.cutInto < 0 || proxy.cutInto == (proxy.encoded ? 2 : 1))
            QTest::newRow(proxy.name.constData()) << proxy.address << proxy.password << proxy.failure;
    }
}

// The piece of the credentials that a text shows (the user name, or any
// four characters of the password in a row), or nothing.
inline QString shownSecret(const QString &text, const QString &secret = password)
{
    if (text.contains(user))
        return user;
    for (int at = 0; at + 4 <= secret.size(); ++at) {
        if (text.contains(secret.mid(at, 4)))
            return secret.mid(at, 4);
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
