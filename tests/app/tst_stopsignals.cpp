// A stop signal to the running program (a logout, kill, a closed terminal):
// the unsaved work of every tab is kept in a copy, beside its file where
// that folder takes it and else in the user's data folder, the documents
// themselves stay as they were, the program ends with 0, and the next start
// names the copies once. A document that cannot be kept anywhere is named
// on the error stream.
#include "app/programfixture.h"
#include "app/programprocess.h"

#include "editor/sketchdocumentview.h"
#include "model/sketchdocument.h"
#include "support/filesizelimit.h"

#include <QStandardPaths>
#include <QtTest>

#include <csignal>
#include <unistd.h>

using namespace programfixture;
using programprocess::Echo;
using programprocess::Sandbox;

namespace {

// What every tab holds after the edit the hook makes: the document it
// showed, on paper of 600 x 400.
QByteArray editedText(const QString &original)
{
    SketchDocumentView view;
    if (!original.isEmpty() && !view.openFile(original))
        return QByteArray();
    view.document()->setPaperSize(QSize(600, 400));
    return view.document()->toFileText();
}

// The document a copy holds, written as the program writes documents.
QByteArray loadedText(const QString &copy)
{
    SketchDocumentView view;
    return view.openFile(copy) ? view.document()->toFileText() : QByteArray();
}

QStringList programLines(const QByteArray &errors)
{
    QStringList lines;
    for (const QByteArray &line : errors.split('\n')) {
        if (line.startsWith("Loomdraw: "))
            lines.append(QString::fromUtf8(line));
    }
    return lines;
}

} // namespace

class TestStopSignals : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keepsTheUnsavedWork_data();
    void keepsTheUnsavedWork();
    void theNextStartNamesTheCopiesOnce();
    void keepsWhatItCanWhereItCan_data();
    void keepsWhatItCanWhereItCan();

private:
    // The data folder's copies.
    QString recovered(const QString &name) const
    {
        return QDir(m_sandbox->folder("data")).filePath("Loomdraw/recovered/" + name);
    }
    // An instance with an untitled tab and the document handed over, both
    // edited; null when it did not start. `limit`, when not 0, is the size
    // limit of the files it writes.
    QProcess *startWithTwoEditedTabs(const QString &document, rlim_t limit = 0);
    // Sends the signals and waits for the instance to end; its error
    // stream's program lines.
    QStringList stop(QProcess &instance, const QList<int> &signalNumbers);

    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<QProcess> m_instance;
};

void TestStopSignals::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // The instances inherit the handling: one that starts with a signal
    // ignored (a background job's SIGINT) leaves it ignored.
    for (const int number : {SIGTERM, SIGHUP, SIGINT})
        std::signal(number, SIG_DFL);
}

void TestStopSignals::init()
{
    m_sandbox = std::make_unique<Sandbox>();
    QVERIFY(m_sandbox->isValid());
}

void TestStopSignals::cleanup()
{
    if (m_instance)
        Sandbox::end(*m_instance);
    m_instance.reset();
}

QProcess *TestStopSignals::startWithTwoEditedTabs(const QString &document, rlim_t limit)
{
    QProcessEnvironment edits;
    edits.insert(editTabsVariable, "1");
    Echo echo;
    {
        // Inherited by the instance alone.
        std::unique_ptr<FileSizeLimit> limited;
        if (limit > 0)
            limited = std::make_unique<FileSizeLimit>(limit);
        m_instance = m_sandbox->startReceiver({}, QString(), &echo, edits);
    }
    if (!m_instance || echo.views != QStringList({"untitled1"}))
        return nullptr;
    const programprocess::Result sent = m_sandbox->run({document});
    if (!sent.succeeded() || !Sandbox::nextEcho(*m_instance, &echo)
        || echo.views != QStringList({"untitled1", document}))
        return nullptr;
    return m_instance.get();
}

QStringList TestStopSignals::stop(QProcess &instance, const QList<int> &signalNumbers)
{
    for (const int number : signalNumbers)
        Sandbox::signal(instance, number);
    if (!instance.waitForFinished(childWaitMilliseconds))
        return {"did not end"};
    return programLines(instance.readAllStandardError());
}

void TestStopSignals::keepsTheUnsavedWork_data()
{
    QTest::addColumn<QList<int>>("signalNumbers");
    QTest::newRow("SIGTERM") << QList<int>{SIGTERM};
    QTest::newRow("SIGHUP") << QList<int>{SIGHUP};
    QTest::newRow("SIGINT") << QList<int>{SIGINT};
    // The second comes while the first is handled: it cuts nothing short.
    QTest::newRow("SIGTERM, then SIGINT") << QList<int>{SIGTERM, SIGINT};
}

void TestStopSignals::keepsTheUnsavedWork()
{
    QFETCH(QList<int>, signalNumbers);
    const QString document = QFileInfo(m_sandbox->folder("work")).canonicalFilePath() + "/x.slf";
    QVERIFY(writeFile(document, redPage()));
    QProcess *instance = startWithTwoEditedTabs(document);
    QVERIFY(instance);

    const QString beside = m_sandbox->path("x.recovered.slf");
    const QString untitled = recovered("untitled1.recovered.slf");
    QCOMPARE(stop(*instance, signalNumbers),
             QStringList({"Loomdraw: the unsaved work of \"untitled1\" is kept in " + untitled,
                          "Loomdraw: the unsaved work of \"" + document + "\" is kept in " + beside}));
    QCOMPARE(instance->exitStatus(), QProcess::NormalExit);
    QCOMPARE(instance->exitCode(), 0);

    QCOMPARE(loadedText(beside), editedText(document));
    QCOMPARE(loadedText(untitled), editedText(QString()));
    QVERIFY(loadedText(beside) != loadedText(document));
    QCOMPARE(readFile(document), redPage());
    QCOMPARE(QDir(m_sandbox->folder("work")).entryList(QDir::Files),
             QStringList({"x.recovered.slf", "x.slf"}));
}

// The next start tells the user where the work went, in one message, and
// only that start does: the note goes with it.
void TestStopSignals::theNextStartNamesTheCopiesOnce()
{
    const QString document = QFileInfo(m_sandbox->folder("work")).canonicalFilePath() + "/x.slf";
    QVERIFY(writeFile(document, redPage()));
    // An earlier stop's copy, named once already: the new one does not
    // replace it.
    QVERIFY(writeFile(m_sandbox->path("x.recovered.slf"), greenPage()));
    QProcess *instance = startWithTwoEditedTabs(document);
    QVERIFY(instance);
    QCOMPARE(stop(*instance, {SIGTERM}).size(), 2);
    QCOMPARE(readFile(m_sandbox->path("x.recovered.slf")), greenPage());
    QCOMPARE(loadedText(m_sandbox->path("x.recovered-2.slf")), editedText(document));

    Echo echo;
    m_instance = m_sandbox->startReceiver({}, QString(), &echo);
    QVERIFY(m_instance);
    QCOMPARE(echo.dialogs,
             QStringList({"Message: Unsaved work was kept when the program was last stopped.\n"
                          "Open these copies to go on with it:\n"
                          + recovered("untitled1.recovered.slf") + "\n" + m_sandbox->path("x.recovered-2.slf")}));
    QCOMPARE(echo.views, QStringList({"untitled1"}));
    QVERIFY(!QFileInfo::exists(recovered("new-copies")));
}

void TestStopSignals::keepsWhatItCanWhereItCan_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<bool>("kept");
    // The copy of the document goes to the data folder instead.
    QTest::newRow("its folder is gone") << "folder gone" << true;
    QTest::newRow("its folder is read-only") << "read-only folder" << true;
    // Nothing can be written anywhere: each document is named as lost.
    QTest::newRow("no file can be written") << "file size limit" << false;
}

void TestStopSignals::keepsWhatItCanWhereItCan()
{
    QFETCH(QString, obstacle);
    QFETCH(bool, kept);
    if (obstacle == "read-only folder" && ::geteuid() == 0)
        QSKIP("root writes into a read-only folder; the folder that is gone stands for it");
    const QString folder = QFileInfo(m_sandbox->folder("work")).canonicalFilePath() + "/sub";
    QVERIFY(QDir().mkpath(folder));
    const QString document = folder + "/x.slf";
    QVERIFY(writeFile(document, redPage()));
    const QByteArray expected = editedText(document);
    // Smaller than either copy, larger than what the start writes.
    QProcess *instance = startWithTwoEditedTabs(document, obstacle == "file size limit" ? 100 : 0);
    QVERIFY(instance);
    if (obstacle == "folder gone")
        QVERIFY(QDir(folder).removeRecursively());
    if (obstacle == "read-only folder")
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));

    const QStringList lines = stop(*instance, {SIGTERM});
    if (obstacle == "read-only folder")
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(instance->exitStatus(), QProcess::NormalExit);
    QCOMPARE(instance->exitCode(), 0);
    if (kept) {
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(1), "Loomdraw: the unsaved work of \"" + document + "\" is kept in "
                                  + recovered("x.recovered.slf"));
        QCOMPARE(loadedText(recovered("x.recovered.slf")), expected);
        QVERIFY(!QFileInfo::exists(folder + "/x.recovered.slf"));
    } else {
        QCOMPARE(lines, QStringList({"Loomdraw: cannot keep the unsaved work of \"untitled1\"",
                                     "Loomdraw: cannot keep the unsaved work of \"" + document + "\""}));
        QCOMPARE(QDir(recovered(QString())).entryList(QDir::Files), QStringList());
        QCOMPARE(readFile(document), redPage());
    }
}

QTEST_MAIN(TestStopSignals)
#include "tst_stopsignals.moc"
