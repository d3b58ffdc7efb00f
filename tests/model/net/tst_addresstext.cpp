// What a text shows of an address with credentials: the address without
// them, and descriptions from elsewhere that quote it, whole or cut off,
// also in the middle of a character.
#include "model/net/addresstext.h"

#include <QtTest>

using Reach = AddressText::Reach;
Q_DECLARE_METATYPE(Reach)

class TestAddressText : public QObject
{
    Q_OBJECT

private slots:
    void leavesOutTheUserInformation_data();
    void leavesOutTheUserInformation();
    void scrubsQuotesOfTheAddresses_data();
    void scrubsQuotesOfTheAddresses();
    void scrubsAQuoteCutAnywhere_data();
    void scrubsAQuoteCutAnywhere();
    void readsOnlyAddressesWrittenWhole_data();
    void readsOnlyAddressesWrittenWhole();
    void findsTheSecretsHoweverTheAddressIsWritten_data();
    void findsTheSecretsHoweverTheAddressIsWritten();
    void clearsEveryFormOfASecret_data();
    void clearsEveryFormOfASecret();
};

void TestAddressText::leavesOutTheUserInformation_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<Reach>("reach");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << "http://127.0.0.1:8080/files?a=b" << Reach::Parsed << "http://127.0.0.1:8080/files?a=b";
    QTest::newRow("no web address") << "ftp://someone:secret@127.0.0.1/files" << Reach::Parsed
                                    << "ftp://127.0.0.1/files";
    QTest::newRow("a name beyond ASCII") << "http://sé€:secret@host:1/x" << Reach::Parsed << "http://host:1/x";
    // An "@" after the authority belongs to the path, the query or the
    // fragment; the host is the one before it.
    QTest::newRow("an @ in the query") << "ftp://127.0.0.1/x?m=a@b.example" << Reach::Parsed
                                       << "ftp://127.0.0.1/x?m=a@b.example";
    QTest::newRow("an @ in the path") << "gopher://host.example/files/v1@2" << Reach::Parsed
                                      << "gopher://host.example/files/v1@2";
    QTest::newRow("an @ in the fragment") << "http://host.example/#a@b" << Reach::Parsed << "http://host.example/#a@b";
    QTest::newRow("user information and an @ in the path") << "http://u:p@host/a@b" << Reach::Parsed
                                                           << "http://host/a@b";
    QTest::newRow("no authority") << "mailto:someone@example.org" << Reach::Parsed << "mailto:someone@example.org";
    // What no parser takes loses everything up to its last "@".
    QTest::newRow("an unencoded / in the password") << "http://someone:se/cret@host/path" << Reach::Parsed
                                                    << "http://host/path";
    QTest::newRow("an unencoded @ in the password") << "http://someone:dr@wQz7Vy9@127.0.0.1:9" << Reach::Parsed
                                                    << "http://127.0.0.1:9";
    QTest::newRow("a blank in the password") << "http://someone:se cret@host/a@b" << Reach::Parsed << "http://b";
    // A proxy's address: the last "@" ends it, whatever parses.
    QTest::newRow("a proxy's, an @ after the port") << "http://someone:12#x@host:3128" << Reach::LastAt
                                                    << "http://host:3128";
    QTest::newRow("a proxy's, no scheme") << "someone:secret@host:3128" << Reach::LastAt << "host:3128";
    QTest::newRow("a proxy's, a password with ://") << "someone:se://cret@host:3128" << Reach::LastAt
                                                    << "host:3128";
}

void TestAddressText::leavesOutTheUserInformation()
{
    QFETCH(QString, address);
    QFETCH(Reach, reach);
    QFETCH(QString, shown);
    QCOMPARE(AddressText::withoutUserInfo(address, reach), shown);
    QCOMPARE(AddressText::hasUserInfo(address, reach), shown != address);
}

// The password is "Kq9Zw se cret" or "dr@w": no piece of it, nor the user
// name, may remain; what cannot be cleaned is refused (empty).
void TestAddressText::scrubsQuotesOfTheAddresses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<bool>("mayBeCut");
    QTest::addColumn<QString>("shown");
    const QString proxy = QStringLiteral("http://someone:Kq9Zw se cret@127.0.0.1:18732");
    const QString syntax = QStringLiteral("Unsupported proxy syntax in '");
    QTest::newRow("quoted whole") << syntax + proxy + "'" << QStringList{proxy} << false
                                  << syntax + "http://127.0.0.1:18732'";
    QTest::newRow("cut in the password") << syntax + proxy.left(27) << QStringList{proxy} << true
                                         << syntax + "http://127.0.0.1:18732";
    QTest::newRow("cut in the host") << syntax + proxy.left(proxy.size() - 3) << QStringList{proxy} << true
                                     << syntax + "http://127.0.0.1:18732";
    QTest::newRow("cut after the scheme") << syntax + "http://" << QStringList{proxy} << true << syntax + "http://";
    QTest::newRow("the request's address and the proxy's")
        << "Failed for http://someone:Kq9Zw%20se%20cret@host/x through " + proxy
        << QStringList{proxy, "http://someone:Kq9Zw%20se%20cret@host/x"} << false
        << "Failed for http://host/x through http://127.0.0.1:18732";
    QTest::newRow("rewritten by the quoting") << "No proxy at 'HTTP://someone:Kq9Zw se cret@127.0.0.1:18732/'"
                                              << QStringList{proxy} << false << "No proxy at 'HTTP://127.0.0.1:18732/'";
    QTest::newRow("the name quoted alone") << "Login of someone refused" << QStringList{proxy} << false << QString();
    QTest::newRow("the password decoded") << "Refused: dr@w" << QStringList{"http://loom:dr%40w@proxy:3128"} << false
                                          << QString();
    QTest::newRow("cut in the password quoted alone") << "Refused password 'Kq9Z" << QStringList{proxy} << true
                                                      << QString();
    // Cut off in anything but a quote of the address, it may be cut in the
    // user information in a form of its own.
    QTest::newRow("cut, ending in no quote") << "Could not resolve proxy: host" << QStringList{proxy} << true
                                             << QString();
    QTest::newRow("cut in a rewritten quote") << "No proxy at 'HTTP://someone:Kq9Zw%20s" << QStringList{proxy} << true
                                              << QString();
    QTest::newRow("nothing of them") << "Could not resolve proxy: host" << QStringList{proxy, QString()} << false
                                     << "Could not resolve proxy: host";
    QTest::newRow("addresses without credentials") << "Failed at http://host:1/" << QStringList{"http://host:1/"}
                                                   << true << "Failed at http://host:1/";
    QTest::newRow("an @ in the query of a quote") << "Failed at 'ftp://127.0.0.1/x?m=a@b.example'"
                                                  << QStringList{"ftp://127.0.0.1/x?m=a@b.example"} << false
                                                  << "Failed at 'ftp://127.0.0.1/x?m=a@b.example'";
}

void TestAddressText::scrubsQuotesOfTheAddresses()
{
    QFETCH(QString, text);
    QFETCH(QStringList, addresses);
    QFETCH(bool, mayBeCut);
    QFETCH(QString, shown);
    QCOMPARE(AddressText::scrubbed(text.toUtf8(), addresses, mayBeCut), shown);
}

// curl quotes the address in its description, which it cuts at a size of
// bytes, so in the middle of a character as well: at every length the
// quote shows as the address without its user name and password, or, cut
// before its scheme has ended, the description is refused.
void TestAddressText::scrubsAQuoteCutAnywhere_data()
{
    QTest::addColumn<QString>("address");
    // Two, three and four bytes in UTF-8, with ASCII around them.
    const QString beyondAscii = QString::fromUtf8("Kq\xc3\xa9\xe2\x82\xac\xf0\x9d\x84\x9eZw\xc3\xa9");
    const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(beyondAscii));
    for (const bool raw : {true, false}) {
        const QString secret = raw ? beyondAscii : encoded;
        const QByteArray form = raw ? "raw" : "percent-encoded";
        QTest::newRow("a user name, " + form) << "gopher://" + secret + ":pw-s3cr3t@127.0.0.1:18732";
        QTest::newRow("a password, " + form) << "gopher://someone:" + secret + "@127.0.0.1:18732";
        QTest::newRow("a password without a name, " + form) << "gopher://:" + secret + "@127.0.0.1:18732";
    }
}

void TestAddressText::scrubsAQuoteCutAnywhere()
{
    QFETCH(QString, address);
    const QByteArray before = "Unsupported proxy scheme for '";
    const QByteArray description = before + address.toUtf8() + "'";
    const QString scheme = QStringLiteral("gopher://");
    const QString plain = QString::fromUtf8(before) + scheme + "127.0.0.1:18732";
    for (int length = 1; length <= description.size(); ++length) {
        const bool cut = length < description.size();
        const QString shown = AddressText::scrubbed(description.left(length), {address}, cut);
        const int quoted = length - before.size();
        const QString expected = !cut                  ? plain + "'"
            : quoted < scheme.size()                   ? QString()
            : quoted == scheme.size()                  ? QString::fromUtf8(before) + scheme
                                                       : plain;
        QVERIFY2(shown == expected, qPrintable(QStringLiteral("cut at %1: %2").arg(length).arg(shown)));
    }
}

// Only "scheme://[user@]host[:port]" and what may follow it reads: every
// reader finds the same host and user information there.
void TestAddressText::readsOnlyAddressesWrittenWhole_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("reads");
    QTest::newRow("plain") << "http://127.0.0.1:8080" << true;
    QTest::newRow("credentials, a path, a query") << "https://Lu5er:S3CRETpw@host.example/a?b=c@d#e" << true;
    QTest::newRow("blanks in the query") << "http://host/Services/Upgrade.ashx?UserId=user 7&Version=2.2" << true;
    QTest::newRow("credentials beyond ASCII") << QString::fromUtf8("http://s\xc3\xa9:p\xe2\x82\xac@host:1")
                                              << true;
    QTest::newRow("an IPv6 host") << "socks5h://a:b@[::1]:1080" << true;
    QTest::newRow("a scheme of no web address") << "ftp://a:b@host" << true;
    QTest::newRow("no scheme") << "Lu5er:S3CRETpw@127.0.0.1:18701" << false;
    QTest::newRow("one slash") << "http:/Lu5er:S3CRETpw@127.0.0.1:18701" << false;
    QTest::newRow("no slash") << "http:Lu5er:S3CRETpw@127.0.0.1:18701" << false;
    QTest::newRow("two slashes, no scheme") << "//Lu5er:S3CRETpw@127.0.0.1:18701" << false;
    QTest::newRow("three slashes") << "http:///Lu5er:S3CRETpw@127.0.0.1:18701" << false;
    QTest::newRow("backslashes") << "http:\\\\Lu5er:S3CRETpw@127.0.0.1:18701" << false;
    QTest::newRow("a scheme beginning with a digit") << "1http://Lu5er:S3CRETpw@127.0.0.1" << false;
    QTest::newRow("a blank in the password") << "http://Lu5er:S3C RETpw@127.0.0.1" << false;
    QTest::newRow("an unencoded @ in the password") << "http://Lu5er:S3C@RETpw@127.0.0.1" << false;
    QTest::newRow("a backslash before the host") << "http://evil.example\\@host" << false;
    QTest::newRow("NUL in the password") << "http://Lu5er:S3C%00RETpw@127.0.0.1:9" << false;
    QTest::newRow("a line break in the user name") << "http://Lu%0a5er:pw@127.0.0.1:9" << false;
    QTest::newRow("no host") << "http://Lu5er:pw@" << false;
    QTest::newRow("blanks around it") << " http://host" << false;
    QTest::newRow("empty") << "" << false;
}

void TestAddressText::readsOnlyAddressesWrittenWhole()
{
    QFETCH(QString, address);
    QFETCH(bool, reads);
    QCOMPARE(AddressText::readsWhole(address), reads);
}

// The user name and the password, however the address is written, and no
// name of a scheme, which every address shows.
void TestAddressText::findsTheSecretsHoweverTheAddressIsWritten_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QStringList>("among");
    QTest::newRow("whole") << "http://Lu5er:S3CRETpw@127.0.0.1:9/a@b" << QStringList{"Lu5er", "S3CRETpw"};
    QTest::newRow("encoded") << "http://Lu%355er:S3C%40RETpw@h" << QStringList{"Lu%355er", "Lu55er", "S3C@RETpw"};
    QTest::newRow("no scheme") << "Lu5er:S3CRETpw@127.0.0.1:18701" << QStringList{"Lu5er", "S3CRETpw"};
    QTest::newRow("one slash") << "http:/Lu5er:S3CRETpw@127.0.0.1" << QStringList{"Lu5er", "S3CRETpw"};
    QTest::newRow("no slash") << "http:Lu5er:S3CRETpw@127.0.0.1" << QStringList{"Lu5er", "S3CRETpw"};
    QTest::newRow("two slashes") << "//Lu5er:S3CRETpw@127.0.0.1" << QStringList{"Lu5er", "S3CRETpw"};
    QTest::newRow("a scheme beginning with a digit") << "1http://Lu5er:S3CRETpw@h" << QStringList{"Lu5er", "S3CRETpw"};
    QTest::newRow("a misspelt scheme") << "htp:/alice:pw@host" << QStringList{"alice", "pw"};
    QTest::newRow("NUL in the password") << "http://user:S3C%00RETpw@h" << QStringList{"user", "S3C%00RETpw"};
    QTest::newRow("an @ in the password") << "http://Lu5er:dr@w@h" << QStringList{"Lu5er", "dr@w"};
}

void TestAddressText::findsTheSecretsHoweverTheAddressIsWritten()
{
    QFETCH(QString, address);
    QFETCH(QStringList, among);
    const QStringList secrets = AddressText::secrets(address);
    for (const QString &secret : among)
        QVERIFY2(secrets.contains(secret), qPrintable(secret + " not in " + secrets.join(" | ")));
    for (const char *scheme : {"http", "https", "ftp"})
        QVERIFY2(!secrets.contains(scheme), qPrintable(secrets.join(" | ")));
    QCOMPARE(AddressText::secrets("http://127.0.0.1:9/x?m=a@b.example"), QStringList());
}

// A secret goes from a text in whatever form the text holds it; the rest
// of the text stays.
void TestAddressText::clearsEveryFormOfASecret_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cleared");
    const QString gone = QStringLiteral("\u2026");
    QTest::newRow("as written") << "at 'S3C&R T\xc3\xa9pw' now" << "at '" + gone + "' now";
    QTest::newRow("percent-encoded") << "at S3C%26R%20T%C3%A9pw" << "at " + gone;
    QTest::newRow("in small letters") << "at S3C%26R%20T%c3%a9pw" << "at " + gone;
    QTest::newRow("every character") << "at %53%33%43%26%52%20%54%C3%A9%70%77" << "at " + gone;
    QTest::newRow("twice") << "at S3C%2526R%2520T%25C3%25A9pw" << "at " + gone;
    QTest::newRow("a blank as +") << "at S3C%26R+T%C3%A9pw" << "at " + gone;
    QTest::newRow("HTML-escaped") << "<b>S3C&amp;R&nbsp;T&#233;pw</b>" << "<b>" + gone + "</b>";
    QTest::newRow("hexadecimal entities") << "S3C&#x26;R T&#XE9;pw" << gone;
    QTest::newRow("the name alone, twice") << "Lu5er and Lu5er" << gone + " and " + gone;
    QTest::newRow("in a quoted address") << "for 'http:/Lu5er:S3C&R T\xc3\xa9pw@host'" << "for '" + gone + "@host'";
    QTest::newRow("nothing of them") << "Failed to connect to 127.0.0.1 port 9" << "Failed to connect to 127.0.0.1 port 9";
    QTest::newRow("a piece of one") << "S3C&R Tepw" << "S3C&R Tepw";
}

void TestAddressText::clearsEveryFormOfASecret()
{
    QFETCH(QString, text);
    QFETCH(QString, cleared);
    const QStringList secrets = AddressText::secrets(QString::fromUtf8("http:/Lu5er:S3C%26R%20T\xc3\xa9pw@host"));
    QCOMPARE(AddressText::cleared(QString::fromUtf8(text.toUtf8()), secrets), cleared);
    QCOMPARE(AddressText::holdsAny(text, secrets), cleared != text);
}

QTEST_GUILESS_MAIN(TestAddressText)
#include "tst_addresstext.moc"
