#ifndef SUPPORT_SECRETADDRESSES_H
#define SUPPORT_SECRETADDRESSES_H

// Addresses with credentials, for the tests of what the program shows of a
// failure: proxies that a request cannot go through (an address no parser
// takes, one long enough that curl's description of it is cut in the middle
// of its password, a scheme curl does not take, nobody listening), and what
// the texts may show of them: their host and port, never a piece of the
// user name or the password.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTest>
#include <QHostAddress>
#include <QTcpSocket>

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
    const char *name;
    // "%port" stands for the port the proxy is said to listen on.
    QString address;
    // The password that address holds.
    QString password;
};

inline Proxy unreadableProxy(const char *name, int passwordLength)
{
    const QString blank = unreadablePassword(passwordLength);
    return {name, QStringLiteral("http://") + user + QLatin1Char(':') + blank + QStringLiteral("@127.0.0.1:%port"),
            blank};
}

// Each fails at once, named "127.0.0.1:<port>" (a port of five digits).
// curl quotes the unreadable ones whole in its description, which it cuts at
// 255 bytes, 226 of them for the quote: the longest is cut in its password.
inline QList<Proxy> proxies()
{
    const QString readable = user + QLatin1Char(':') + password + QStringLiteral("@127.0.0.1:%port");
    return {
        unreadableProxy("an address that does not read", 20),
        unreadableProxy("one of 226 bytes, quoted to its last", 195),
        unreadableProxy("one of 252 bytes, cut in the password", 221),
        {"a # in the password", QStringLiteral("http://") + user + QStringLiteral(":Kq#") + password
                                     + QStringLiteral("@127.0.0.1:%port"),
         QStringLiteral("Kq#") + password},
        {"a scheme curl does not take", QStringLiteral("gopher://") + readable, password},
        {"nobody listening", QStringLiteral("http://") + readable, password},
        {"no scheme, nobody listening", readable, password},
    };
}

// The rows of a test over every proxy above: the columns "proxy" (its
// address) and "secret" (its password).
inline void addProxyRows()
{
    QTest::addColumn<QString>("proxy");
    QTest::addColumn<QString>("secret");
    for (const Proxy &proxy : proxies())
        QTest::newRow(proxy.name) << proxy.address << proxy.password;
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
