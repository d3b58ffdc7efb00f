// What leaves the programs of the configured credentials: nothing, in any
// form, however the service base or a proxy variable is written.
#include "model/net/outgoingtext.h"
#include "model/net/serviceconfig.h"

#include "support/proxyenvironment.h"
#include "support/secretaddresses.h"

#include <QtTest>

namespace {

// The escapes of a percent-encoded text in small letters.
QString lowerEscapes(const QString &encoded)
{
    QString text = encoded;
    for (int at = text.indexOf('%'); at >= 0 && at + 2 < text.size(); at = text.indexOf('%', at + 1))
        text.replace(at, 3, text.mid(at, 3).toLower());
    return text;
}

} // namespace

class TestOutgoingText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ProxyEnvironment::clear(); }
    void cleanup() { qunsetenv(ServiceConfig::overrideVariable); }
    void clearsTheConfiguredSecrets_data();
    void clearsTheConfiguredSecrets();
    void leavesTextsWithoutThemAlone();
};

// Each address of the table, as the service base and as each proxy
// variable, quoted in a text every way a text may hold it.
void TestOutgoingText::clearsTheConfiguredSecrets_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("secret");
    for (const secretaddresses::ServiceBase &base : secretaddresses::serviceBases()) {
        for (const char *variable : {ServiceConfig::overrideVariable, "http_proxy", "HTTPS_PROXY", "all_proxy"})
            QTest::newRow(base.name + " in " + variable) << QByteArray(variable) << base.base << base.secret;
    }
}

void TestOutgoingText::clearsTheConfiguredSecrets()
{
    QFETCH(QByteArray, variable);
    QFETCH(QString, address);
    QFETCH(QString, secret);
    ProxyEnvironment environment;
    address.replace("%port", "18701");
    qputenv(variable.constData(), address.toLocal8Bit());
    const QString decoded = QUrl::fromPercentEncoding(address.toUtf8());
    const QStringList texts{
        "The address " + address + " is no web address.",
        "Unsupported proxy scheme for '" + decoded + "'",
        QString::fromLatin1(QUrl::toPercentEncoding(address)),
        lowerEscapes(QString::fromLatin1(QUrl::toPercentEncoding(address))),
        "<a href=\"" + address.toHtmlEscaped() + "\">" + decoded.toHtmlEscaped() + "</a>",
        "refused: " + secret,
    };
    for (const QString &text : texts) {
        const QString cleared = OutgoingText::cleared(text);
        QVERIFY2(secretaddresses::shownSecret(cleared, secret).isEmpty(), qPrintable(text + " -> " + cleared));
        QVERIFY(OutgoingText::holdsSecret(text));
        QVERIFY(!OutgoingText::holdsSecret(cleared));
    }
}

// A text that holds none of them is shown as it is, and an address a
// caller holds counts as configured.
void TestOutgoingText::leavesTextsWithoutThemAlone()
{
    ProxyEnvironment environment;
    environment.set("http_proxy", "http://loom:dr%40w@127.0.0.1:3128");
    qputenv(ServiceConfig::overrideVariable, "http://127.0.0.1:18701");
    const QString text = QStringLiteral("The proxy 127.0.0.1:3128 cannot be reached: Failed to connect.");
    QCOMPARE(OutgoingText::cleared(text), text);
    QCOMPARE(OutgoingText::cleared("login dr@w of loom"), QString("login \u2026 of \u2026"));
    QCOMPARE(OutgoingText::cleared("it is Kq9Zw", {"http://me:Kq9Zw@host"}), QString("it is \u2026"));
    QVERIFY(OutgoingText::configuredAddresses().contains("http://127.0.0.1:18701"));
}

QTEST_GUILESS_MAIN(TestOutgoingText)
#include "tst_outgoingtext.moc"
