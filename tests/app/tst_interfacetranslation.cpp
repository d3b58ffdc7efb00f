// The interface translation of the interactive start: which file beside the
// program wins, and what a loaded one changes (the language code, the
// installed translator, the theme font's family).
#include "app/interactivestart.h"
#include "app/interfacetranslator.h"
#include "model/sketchglobals.h"
#include "skin/windows/skintheme.h"
#include "support/fifowatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A translation file without any message: the file format's magic number
// alone, which the translator accepts.
const QByteArray emptyTranslation("\x3c\xb8\x64\x18\xca\xef\x9c\x95\xcd\x21\x1c\xbf\x60\xa1\xbd\xdd",
                                  16);

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestInterfaceTranslation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void takesTheFirstFileThatLoads_data();
    void takesTheFirstFileThatLoads();
};

void TestInterfaceTranslation::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestInterfaceTranslation::cleanup()
{
    SketchGlobals::language = "EN";
    skinFontFamily = "verdana";
}

void TestInterfaceTranslation::takesTheFirstFileThatLoads_data()
{
    QTest::addColumn<QByteArray>("chinese");     // CN.qm, absent when null
    QTest::addColumn<QByteArray>("traditional"); // TW.qm, absent when null
    QTest::addColumn<QString>("chineseKind");    // "file", "fifo", or the target of a link
    QTest::addColumn<QString>("code");

    const QByteArray absent;
    const QByteArray broken("not a translation");
    QTest::newRow("none") << absent << absent << "file" << QString();
    QTest::newRow("CN only") << emptyTranslation << absent << "file" << "CN";
    QTest::newRow("TW only") << absent << emptyTranslation << "file" << "TW";
    QTest::newRow("both: CN first") << emptyTranslation << emptyTranslation << "file" << "CN";
    QTest::newRow("CN unreadable") << broken << emptyTranslation << "file" << "TW";
    QTest::newRow("both unreadable") << broken << broken << "file" << QString();
    // Opened as a file is, it would wait for a writer before any window.
    QTest::newRow("CN a FIFO") << absent << emptyTranslation << "fifo" << "TW";
    QTest::newRow("CN a link to /dev/null") << absent << emptyTranslation << "/dev/null" << "TW";
    QTest::newRow("CN a link to /dev/zero") << absent << emptyTranslation << "/dev/zero" << "TW";
    QTest::newRow("CN a folder") << absent << absent << "folder" << QString();
}

void TestInterfaceTranslation::takesTheFirstFileThatLoads()
{
    QFETCH(QByteArray, chinese);
    QFETCH(QByteArray, traditional);
    QFETCH(QString, chineseKind);
    QFETCH(QString, code);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString chineseFile = QDir(folder.path()).filePath("CN.qm");
    if (!chinese.isNull())
        QVERIFY(writeFile(chineseFile, chinese));
    if (!traditional.isNull())
        QVERIFY(writeFile(QDir(folder.path()).filePath("TW.qm"), traditional));
    std::unique_ptr<FifoWatch> fifo;
    if (chineseKind != "file")
        QVERIFY(makeOddFile(chineseFile, chineseKind, &fifo));

    InterfaceTranslator translator;
    QCOMPARE(installInterfaceTranslation(*QCoreApplication::instance(), translator, folder.path()),
             code);
    QVERIFY2(!fifo || !fifo->releasedAReader(), "the start waited for a writer");
    const bool loaded = !code.isEmpty();
    // Removing succeeds only for an installed translator.
    QCOMPARE(QCoreApplication::removeTranslator(&translator), loaded);
    QCOMPARE(SketchGlobals::language, loaded ? code : QString("EN"));
    QCOMPARE(skinFontFamily, loaded ? QString("\u5fae\u8f6f\u96c5\u9ed1") : QString("verdana"));
}

QTEST_GUILESS_MAIN(TestInterfaceTranslation)
#include "tst_interfacetranslation.moc"
