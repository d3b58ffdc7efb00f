// What a text shows of an address with credentials: the address without
// them, and descriptions from elsewhere that quote it, whole or cut off.
#include "model/net/addresstext.h"

#include <QtTest>

class TestAddressText : public QObject
{
    Q_OBJECT

private slots:
    void leavesOutTheUserInformation_data();
    void leavesOutTheUserInformation();
    void scrubsQuotesOfTheAddresses_data();
    void scrubsQuotesOfTheAddresses();
};

void TestAddressText::leavesOutTheUserInformation_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("shown");
    QTest::newRow("none") << "http://127.0.0.1:8080/files?a=b" << "http://127.0.0.1:8080/files?a=b";
    QTest::newRow("no web address") << "ftp://someone:secret@127.0.0.1/files" << "ftp://127.0.0.1/files";
    QTest::newRow("an unencoded / in the password") << "http://someone:se/cret@host/path" << "http://host/path";
    QTest::newRow("no scheme") << "someone:secret@host:3128" << "host:3128";
    QTest::newRow("a password with ://") << "someone:se://cret@host:3128" << "host:3128";
}

void TestAddressText::leavesOutTheUserInformation()
{
    QFETCH(QString, address);
    QFETCH(QString, shown);
    QCOMPARE(AddressText::withoutUserInfo(address), shown);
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
    QTest::newRow("nothing of them") << "Could not resolve proxy: host" << QStringList{proxy, QString()} << true
                                     << "Could not resolve proxy: host";
    QTest::newRow("addresses without credentials") << "Failed at http://host:1/" << QStringList{"http://host:1/"}
                                                   << false << "Failed at http://host:1/";
}

void TestAddressText::scrubsQuotesOfTheAddresses()
{
    QFETCH(QString, text);
    QFETCH(QStringList, addresses);
    QFETCH(bool, mayBeCut);
    QFETCH(QString, shown);
    QCOMPARE(AddressText::scrubbed(text, addresses, mayBeCut), shown);
}

QTEST_GUILESS_MAIN(TestAddressText)
#include "tst_addresstext.moc"
