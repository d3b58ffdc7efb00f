// Where the bytes of a damaged file are kept: beside it, in the first name
// that is free or that holds those bytes already, never through or over
// what stands in a name, and whole.
#include "model/files/damagedfilecopy.h"
#include "model/files/filehelpers.h"

#include "support/fifowatch.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestDamagedFileCopy : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void keepsInTheFirstNameFreeOrHoldingTheBytes_data();
    void keepsInTheFirstNameFreeOrHoldingTheBytes();
    void copiesALargeFileWhole();
    void keepsNothingOfWhatDoesNotRead_data();
    void keepsNothingOfWhatDoesNotRead();

private:
    QString path(const QString &name) const { return m_dir->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestDamagedFileCopy::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestDamagedFileCopy::keepsInTheFirstNameFreeOrHoldingTheBytes_data()
{
    QTest::addColumn<QString>("inTheWay"); // what stands at "file.bak" first
    QTest::addColumn<QString>("kept");     // the name of the copy
    QTest::newRow("nothing") << "" << "file.bak";
    QTest::newRow("a copy of the same bytes") << "same" << "file.bak";
    QTest::newRow("a copy of other bytes") << "other" << "file.bak2";
    // A link is never followed, nor taken for a copy: what it points at
    // may change or go.
    QTest::newRow("a link to the same bytes") << "link to same" << "file.bak2";
    QTest::newRow("a link to nothing") << "link to nothing" << "file.bak2";
    QTest::newRow("a folder") << "folder" << "file.bak2";
}

void TestDamagedFileCopy::keepsInTheFirstNameFreeOrHoldingTheBytes()
{
    QFETCH(QString, inTheWay);
    QFETCH(QString, kept);
    const QByteArray damaged("[General]\nuserId=u-\xff\n");
    QVERIFY(writeWholeFile(path("file"), damaged));
    QVERIFY(writeWholeFile(path("elsewhere"), damaged));
    const QString first = path("file.bak");
    if (inTheWay == "same")
        QVERIFY(writeWholeFile(first, damaged));
    else if (inTheWay == "other")
        QVERIFY(writeWholeFile(first, "older"));
    else if (inTheWay == "link to same")
        QVERIFY(QFile::link(path("elsewhere"), first));
    else if (inTheWay == "link to nothing")
        QVERIFY(QFile::link(path("gone"), first));
    else if (inTheWay == "folder")
        QVERIFY(QDir().mkdir(first));

    QString failure;
    QCOMPARE(DamagedFileCopy::keep(path("file"), 1024, &failure), path(kept));
    QCOMPARE(failure, QString());
    QCOMPARE(readWholeFile(path(kept)), damaged);
    QVERIFY(!QFileInfo(path(kept)).isSymLink());
    // What stood there stays as it was; nothing is made past the copy.
    QCOMPARE(readWholeFile(path("elsewhere")), damaged);
    QVERIFY(!QFileInfo::exists(path("gone")));
    if (inTheWay == "other")
        QCOMPARE(readWholeFile(first), QByteArray("older"));
    QVERIFY(!QFileInfo::exists(path("file.bak3")));
    // Asked again, the copy holds the bytes already.
    QCOMPARE(DamagedFileCopy::keep(path("file"), 1024), path(kept));
    QVERIFY(!QFileInfo::exists(path("file.bak3")));
}

// Larger than one piece of the copy, and than the read bound of what it is
// a copy of, which a damaged file may well be.
void TestDamagedFileCopy::copiesALargeFileWhole()
{
    QByteArray bytes(3 * 65536 + 17, Qt::Uninitialized);
    QRandomGenerator generator(80);
    for (char &byte : bytes)
        byte = char(generator.bounded(256));
    QVERIFY(writeWholeFile(path("file"), bytes));
    QCOMPARE(DamagedFileCopy::keep(path("file"), bytes.size()), path("file.bak"));
    QCOMPARE(readWholeFile(path("file.bak")), bytes);
    QCOMPARE(DamagedFileCopy::keep(path("file"), bytes.size() - 1), QString());
}

void TestDamagedFileCopy::keepsNothingOfWhatDoesNotRead_data()
{
    QTest::addColumn<QString>("kind"); // "missing", "fifo", "folder", or the target of a link
    QTest::newRow("no file") << "missing";
    // Opened as a file is, it would wait for a writer for ever.
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a folder") << "folder";
    // Read whole, it would fill the memory.
    QTest::newRow("a link to /dev/zero") << "/dev/zero";
}

void TestDamagedFileCopy::keepsNothingOfWhatDoesNotRead()
{
    QFETCH(QString, kind);
    std::unique_ptr<FifoWatch> fifo;
    if (kind != "missing")
        QVERIFY(makeOddFile(path("file"), kind, &fifo));
    QString failure;
    QCOMPARE(DamagedFileCopy::keep(path("file"), 1 << 20, &failure), QString());
    QCOMPARE(failure, QString());
    QVERIFY2(!fifo || !fifo->releasedAReader(), "waited for a writer");
    QVERIFY(!QFileInfo::exists(path("file.bak")));
}

QTEST_MAIN(TestDamagedFileCopy)
#include "tst_damagedfilecopy.moc"
