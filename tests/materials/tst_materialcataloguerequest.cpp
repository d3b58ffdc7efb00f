// The catalogue's two requests: how their addresses are built, what reaches
// the service, and that a request with no answer ends.
#include "materials/cataloguefixture.h"
#include "materials/materialcataloguerequest.h"
#include "model/sketchglobals.h"
#include "support/proxyenvironment.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QtTest>

// Each test may overwrite or clear the two global service addresses; the fields take their values
// when the test object is built, before any test runs, and cleanup puts them back after every test
// function.
class TestMaterialCatalogueRequest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void encodesEachValueOnce_data();
    void encodesEachValueOnce();
    void sendsNothingWithoutAService();
    void reachesTheServiceIntact();
    void endsARequestThatIsNeverAnswered();
    void boundsBothReplies();

private:
    QString m_listUrl = SketchGlobals::materialListUrl;
    QString m_getUrl = SketchGlobals::materialGetUrl;
};

void TestMaterialCatalogueRequest::initTestCase()
{
    // Standard paths point at Qt's test locations, so nothing the requests write lands in the
    // user's own folders.
    QStandardPaths::setTestModeEnabled(true);
    ProxyEnvironment::clear();
}

void TestMaterialCatalogueRequest::cleanup()
{
    SketchGlobals::materialListUrl = m_listUrl;
    SketchGlobals::materialGetUrl = m_getUrl;
}

void TestMaterialCatalogueRequest::encodesEachValueOnce_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");

    // The query every material address ends with: an empty user id, the fixed version and
    // language, and the name last. For "Cats & Dogs#1" the space, "&" and "#" become %20, %26 and
    // %23, giving Cats%20%26%20Dogs%231.
    const QString common = QStringLiteral("?UserId=&Version=2.2&LangName=EN&MaterialFileName=");
    QTest::newRow("plain") << "http://h/Services/MaterialGet.ashx" << "Clouds"
                           << "http://h/Services/MaterialGet.ashx" + common + "Clouds";
    QTest::newRow("delimiters") << "http://h/G" << "Cats & Dogs#1"
                                << "http://h/G" + common + "Cats%20%26%20Dogs%231";
    QTest::newRow("plus, equals, percent") << "http://h/G" << "a+b=c%41"
                                           << "http://h/G" + common + "a%2Bb%3Dc%2541";
    // "%1%2" must not be filled in as QString::arg placeholders; each percent is encoded once as
    // %25, giving %251%252.
    QTest::newRow("placeholders stay text") << "http://h/G" << "%1%2"
                                            << "http://h/G" + common + "%251%252";
    QTest::newRow("non-ASCII as UTF-8") << "http://h/G" << QString::fromUtf8("雲")
                                        << "http://h/G" + common + "%E9%9B%B2";
    // The address as configured: neither decoded nor taken for placeholders.
    QTest::newRow("base with %2F and %2") << "http://h/x%2Fy%2/G" << "n"
                                          << "http://h/x%2Fy%2/G" + common + "n";
}

// The same name is then used as the user id of the list address. Its encoded form is whatever
// follows the last "=" of the expected address; this holds because an "=" inside the name is
// encoded as %3D. For "a+b=c%41" that tail is a%2Bb%3Dc%2541.
void TestMaterialCatalogueRequest::encodesEachValueOnce()
{
    QFETCH(QString, base);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    SketchGlobals::materialGetUrl = base;
    QCOMPARE(MaterialCatalogueRequest::materialUrl(QString(), name), expected);
    SketchGlobals::materialListUrl = base;
    QCOMPARE(MaterialCatalogueRequest::listUrl(QString()), base + QStringLiteral("?UserId=&Version=2.2&LangName=EN"));
    // The user id is a value like any other.
    QCOMPARE(MaterialCatalogueRequest::listUrl(name), base + QStringLiteral("?UserId=")
                                                           + expected.mid(expected.lastIndexOf('=') + 1)
                                                           + QStringLiteral("&Version=2.2&LangName=EN"));
}

void TestMaterialCatalogueRequest::sendsNothingWithoutAService()
{
    // With both addresses cleared, each builder gives an empty address and a get of an empty
    // address gives no bytes.
    SketchGlobals::materialListUrl.clear();
    SketchGlobals::materialGetUrl.clear();
    QCOMPARE(MaterialCatalogueRequest::listUrl(QStringLiteral("u")), QString());
    QCOMPARE(MaterialCatalogueRequest::materialUrl(QStringLiteral("u"), QStringLiteral("A")), QString());
    QCOMPARE(MaterialCatalogueRequest::get(QString()), QByteArray());
}

void TestMaterialCatalogueRequest::reachesTheServiceIntact()
{
    CatalogueService service;
    // The service sits under a path that holds an encoded slash, and that path must reach it
    // unchanged (checked below).
    QVERIFY(service.start(QStringLiteral("six"), {}, QStringLiteral("/x%2Fy")));
    const QString userId = QStringLiteral("u 7&x=#");
    MaterialCatalogueRequest::get(MaterialCatalogueRequest::listUrl(userId));
    MaterialCatalogueRequest::get(MaterialCatalogueRequest::materialUrl(userId, QStringLiteral("Cats & Dogs#1")));

    const QList<QJsonObject> requests = service.requests();
    QCOMPARE(requests.size(), 2);
    QCOMPARE(requests.at(0).value("method").toString(), QStringLiteral("GET"));
    QCOMPARE(requests.at(0).value("path").toString(), QStringLiteral("/x%2Fy/Services/MaterialList.ashx"));
    // The raw query shows the user id encoded exactly once: space as %20, "&" as %26, "=" as %3D
    // and "#" as %23.
    QCOMPARE(requests.at(0).value("query").toString(), QStringLiteral("UserId=u%207%26x%3D%23&Version=2.2&LangName=EN"));
    QCOMPARE(requests.at(1).value("path").toString(), QStringLiteral("/x%2Fy/Services/MaterialGet.ashx"));
    // The service's decoded fields give back the original values, and there are exactly the four
    // fields the address builds.
    const QJsonObject fields = requests.at(1).value("query_fields").toObject();
    QCOMPARE(fields.value("MaterialFileName").toString(), QStringLiteral("Cats & Dogs#1"));
    QCOMPARE(fields.value("UserId").toString(), userId);
    QCOMPARE(fields.value("Version").toString(), QStringLiteral("2.2"));
    QCOMPARE(fields.value("LangName").toString(), QStringLiteral("EN"));
    QCOMPARE(fields.size(), 4);
}

void TestMaterialCatalogueRequest::endsARequestThatIsNeverAnswered()
{
    CatalogueService service;
    // The "silent" service takes the connection and never answers, so only the 300 ms timeout can
    // end the get.
    QVERIFY(service.start(QStringLiteral("silent")));
    MaterialCatalogueRequest::setTimeoutMs(300);
    QElapsedTimer clock;
    clock.start();
    // The elapsed bound is loose, but it still catches a get that waits for a default timeout.
    // Exactly one list request reaching the service shows the get was not repeated.
    QCOMPARE(MaterialCatalogueRequest::get(MaterialCatalogueRequest::listUrl(QString())), QByteArray());
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(service.listRequests(), 1);
}

// The list and a material file alike: a body of the bound comes through, a
// byte more fails as the request does, with the reason.
void TestMaterialCatalogueRequest::boundsBothReplies()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // Writes a body of that many "x" bytes to its own file and serves it as a reply; it gives an
    // empty object if the file cannot be written.
    const auto bodyOf = [&folder](const QString &name, qint64 size) {
        QFile file(folder.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(int(size), 'x')) != size)
            return QJsonObject();
        return fakeanswer::file(file.fileName());
    };
    const qint64 bound = MaterialCatalogueRequest::maxReplySize;
    CatalogueService service;
    // Each path answers its two requests in order: first a body exactly at the bound, then one
    // byte over it.
    QVERIFY(service.start(QStringLiteral("empty"),
                          {{"/Services/MaterialList.ashx", QJsonArray{bodyOf("list", bound), bodyOf("list+1", bound + 1)}},
                           {"/Services/MaterialGet.ashx", QJsonArray{bodyOf("file", bound), bodyOf("file+1", bound + 1)}}}));
    // For each address, the first get returns all bound bytes and no error text. The second get
    // returns nothing, and its error text names the bound.
    for (const QString &url : {MaterialCatalogueRequest::listUrl(QString()),
                               MaterialCatalogueRequest::materialUrl(QString(), QStringLiteral("Big"))}) {
        QString errorText;
        QCOMPARE(MaterialCatalogueRequest::get(url, &errorText).size(), int(bound));
        QVERIFY2(errorText.isEmpty(), qPrintable(errorText));
        QCOMPARE(MaterialCatalogueRequest::get(url, &errorText), QByteArray());
        QVERIFY2(errorText.contains(QString::number(bound)), qPrintable(errorText));
    }
    // Two gets for each of the two addresses: four requests in all, none repeated after the
    // oversized reply.
    QCOMPARE(service.requests().size(), 4);
}

QTEST_MAIN(TestMaterialCatalogueRequest)
#include "tst_materialcataloguerequest.moc"
