// A stop signal to the running program (a logout, kill, a closed terminal):
// the unsaved work of every tab is kept in a copy, beside its file where
// that folder takes it, else in the user's data folder, else in the
// temporary folder, whatever the document's name; the documents themselves
// stay as they were, the program ends with 0, and the next start names the
// copies once. A document that cannot be kept anywhere is named on the
// error stream with each folder that refused it and why, and the program
// ends with 1. A kill that cuts the stop short, as a session manager sends
// one after its time-out, leaves every copy written whole where the next
// start finds and names it, and nothing hidden behind.
#include "app/programfixture.h"
#include "app/programprocess.h"

#include "app/handovermessage.h"
#include "app/recoverycopies.h"
#include "editor/sketchdocumentview.h"
#include "model/sketchdocument.h"
#include "support/filesizelimit.h"
#include "support/fulldisks.h"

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
    void keepsEveryDocumentName_data();
    void keepsEveryDocumentName();
    void theNextStartNamesTheCopiesOnce();
    void keepsWhatItCanWhereItCan_data();
    void keepsWhatItCanWhereItCan();
    void keepsTheWorkWhereAKillCutsTheStop_data();
    void keepsTheWorkWhereAKillCutsTheStop();

private:
    // The data folder's copies.
    QString recovered(const QString &name) const
    {
        return QDir(m_sandbox->folder("data")).filePath("Loomdraw/recovered/" + name);
    }
    // The temporary folder's.
    QString temporary(const QString &name) const
    {
        return QFileInfo(m_sandbox->folder("tmp")).canonicalFilePath() + '/' + name;
    }
    // An instance with an untitled tab and the document handed over, both
    // edited; null when it did not start. `limit`, when not 0, is the size
    // limit of the files it writes; `more` adds to its environment.
    QProcess *startWithTwoEditedTabs(const QString &document, rlim_t limit = 0,
                                     const QProcessEnvironment &more = QProcessEnvironment());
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

QProcess *TestStopSignals::startWithTwoEditedTabs(const QString &document, rlim_t limit,
                                                  const QProcessEnvironment &more)
{
    QProcessEnvironment edits = more;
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

    const QString beside = m_sandbox->path("x (recovered).slf");
    const QString untitled = recovered("untitled1 (recovered).slf");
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
             QStringList({"x (recovered).slf", "x.slf"}));
}

void TestStopSignals::keepsEveryDocumentName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("copy");
    // 243 bytes: with ".recovered.slf" the copy's name was too long for
    // the file system beside it and in the data folder, and the work was
    // lost.
    QTest::newRow("81 Chinese characters") << QString("稿").repeated(81) + ".slf"
                                           << QString("稿").repeated(79) + " (recovered).slf";
    QTest::newRow("242 bytes") << QString(242, 'a') + ".slf" << QString(239, 'a') + " (recovered).slf";
    // Was kept under a relative name, in the working folder or nowhere.
    QTest::newRow("a colon first") << ":draft.slf" << ":draft (recovered).slf";
}

void TestStopSignals::keepsEveryDocumentName()
{
    QFETCH(QString, name);
    QFETCH(QString, copy);
    // The program's working folder is another than the document's.
    const QString folder = QFileInfo(m_sandbox->folder("work")).canonicalFilePath() + "/sub";
    QVERIFY(QDir().mkpath(folder));
    const QString document = folder + '/' + name;
    QVERIFY(writeFile(document, redPage()));
    QProcess *instance = startWithTwoEditedTabs(document);
    QVERIFY(instance);

    const QStringList lines = stop(*instance, {SIGTERM});
    QCOMPARE(instance->exitStatus(), QProcess::NormalExit);
    QCOMPARE(instance->exitCode(), 0);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(1), "Loomdraw: the unsaved work of \"" + document + "\" is kept in " + folder + '/' + copy);
    QCOMPARE(loadedText(folder + '/' + copy), editedText(document));
    QCOMPARE(readFile(document), redPage());
    QCOMPARE(QDir(m_sandbox->folder("work")).entryList(QDir::Files), QStringList());
}

// The next start tells the user where the work went, in one message, and
// only that start does: the note goes with it.
void TestStopSignals::theNextStartNamesTheCopiesOnce()
{
    const QString document = QFileInfo(m_sandbox->folder("work")).canonicalFilePath() + "/x.slf";
    QVERIFY(writeFile(document, redPage()));
    // An earlier stop's copy, named once already: the new one does not
    // replace it.
    QVERIFY(writeFile(m_sandbox->path("x (recovered).slf"), greenPage()));
    QProcess *instance = startWithTwoEditedTabs(document);
    QVERIFY(instance);
    // One that an earlier version kept and noted, not named yet.
    const QString older = m_sandbox->path("x.recovered.slf");
    QVERIFY(writeFile(older, greenPage()));
    QVERIFY(QDir().mkpath(recovered(QString())));
    QVERIFY(writeFile(recovered("new-copies"), handOverMessage({older}).toUtf8()));
    QCOMPARE(stop(*instance, {SIGTERM}).size(), 2);
    QCOMPARE(readFile(m_sandbox->path("x (recovered).slf")), greenPage());
    QCOMPARE(loadedText(m_sandbox->path("x (recovered 2).slf")), editedText(document));

    Echo echo;
    m_instance = m_sandbox->startReceiver({}, QString(), &echo);
    QVERIFY(m_instance);
    QCOMPARE(echo.dialogs,
             QStringList({"Message: Unsaved work was kept when the program was last stopped.\n"
                          "Open these copies to go on with it:\n"
                          + older + "\n" + recovered("untitled1 (recovered).slf") + "\n"
                          + m_sandbox->path("x (recovered 2).slf")}));
    QCOMPARE(echo.views, QStringList({"untitled1"}));
    QVERIFY(!QFileInfo::exists(recovered("new-copies")));
    QVERIFY(!QFileInfo::exists(recovered("copies")));
}

void TestStopSignals::keepsWhatItCanWhereItCan_data()
{
    QTest::addColumn<QString>("obstacle");
    // Where the document's copy goes: "data", "temporary", or "" (nowhere).
    QTest::addColumn<QString>("where");
    QTest::newRow("its folder is gone") << "folder gone" << "data";
    QTest::newRow("its folder is read-only") << "read-only folder" << "data";
    // The temporary folder is the last resort, for the untitled tab too.
    QTest::newRow("the data folder refuses it too") << "data folder refuses" << "temporary";
    // Nothing can be written anywhere: each document is named as lost, and
    // the exit code says that work was lost.
    QTest::newRow("no file can be written") << "file size limit" << "";
    QTest::newRow("every disk is full") << "full disks" << "";
}

void TestStopSignals::keepsWhatItCanWhereItCan()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, where);
    if (obstacle == "read-only folder" && ::geteuid() == 0)
        QSKIP("root writes into a read-only folder; the folder that is gone stands for it");
    std::unique_ptr<FullDisks> disks;
    if (obstacle == "full disks") {
        // Before the instance starts: it shares the test's mounts.
        disks = std::make_unique<FullDisks>();
        if (!disks->isActive())
            QSKIP("no mount namespace of our own here; the file size limit stands for a full disk");
    }
    const QString folder = QFileInfo(m_sandbox->folder("work")).canonicalFilePath() + "/sub";
    QVERIFY(QDir().mkpath(folder));
    const QString document = folder + "/x.slf";
    QVERIFY(writeFile(document, redPage()));
    const QByteArray expected = editedText(document);
    // Smaller than either copy, larger than what the start writes.
    QProcess *instance = startWithTwoEditedTabs(document, obstacle == "file size limit" ? 100 : 0);
    QVERIFY(instance);
    if (obstacle == "folder gone" || obstacle == "data folder refuses")
        QVERIFY(QDir(folder).removeRecursively());
    if (obstacle == "read-only folder")
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    if (obstacle == "data folder refuses") {
        // A file where the folder goes.
        const QString blocked = QFileInfo(recovered("new-copies")).path();
        QVERIFY(QDir(blocked).removeRecursively() && QDir().mkpath(QFileInfo(blocked).path()));
        QVERIFY(writeFile(blocked, "x"));
    }
    if (obstacle == "full disks") {
        for (const QString &full : {folder, m_sandbox->folder("data"), m_sandbox->folder("tmp")})
            QVERIFY2(disks->cover(full), qPrintable(full));
    }

    const QStringList lines = stop(*instance, {SIGTERM});
    if (obstacle == "read-only folder")
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(instance->exitStatus(), QProcess::NormalExit);
    if (where == "data") {
        QCOMPARE(instance->exitCode(), 0);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.at(1), "Loomdraw: the unsaved work of \"" + document + "\" is kept in "
                                  + recovered("x (recovered).slf"));
        QCOMPARE(loadedText(recovered("x (recovered).slf")), expected);
        QVERIFY(!QFileInfo::exists(folder + "/x (recovered).slf"));
    } else if (where == "temporary") {
        QCOMPARE(instance->exitCode(), 0);
        // Nor can the note of the copies be written there: the next start
        // will not name them.
        QCOMPARE(lines, QStringList({"Loomdraw: the unsaved work of \"untitled1\" is kept in "
                                         + temporary("untitled1 (recovered).slf"),
                                     "Loomdraw: the unsaved work of \"" + document + "\" is kept in "
                                         + temporary("x (recovered).slf"),
                                     "Loomdraw: cannot note the copies in " + recovered("copies")
                                         + ": its folder cannot be made"}));
        QCOMPARE(loadedText(temporary("x (recovered).slf")), expected);
        QCOMPARE(QFileInfo(temporary("x (recovered).slf")).permissions(),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    } else {
        QCOMPARE(instance->exitCode(), 1);
        // Each folder that refused it, and the system's reason.
        const bool full = obstacle == "full disks";
        const QString why = full ? ": No space left on device" : ": File too large";
        const QString data = QDir(m_sandbox->folder("data")).filePath("Loomdraw/recovered") + why;
        const QString tmp = m_sandbox->folder("tmp") + why;
        QCOMPARE(lines, QStringList({"Loomdraw: cannot keep the unsaved work of \"untitled1\" (" + data + "; " + tmp
                                         + ")",
                                     "Loomdraw: cannot keep the unsaved work of \"" + document + "\" (" + folder
                                         + why + "; " + data + "; " + tmp + ")"}));
        // Nothing of a copy is left behind anywhere.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({full ? "filler" : "x.slf"}));
        QCOMPARE(QDir(m_sandbox->folder("tmp")).entryList(QDir::Files | QDir::Hidden),
                 full ? QStringList({"filler"}) : QStringList());
        disks.reset();
        QCOMPARE(QDir(recovered(QString())).entryList(QDir::Files | QDir::Hidden), QStringList());
        QCOMPARE(readFile(document), redPage());
    }
}

void TestStopSignals::keepsTheWorkWhereAKillCutsTheStop_data()
{
    // The untitled tab's copy goes to the data folder first, then the
    // document's beside it.
    QTest::addColumn<QString>("held"); // "untitled" or "document"
    QTest::addColumn<QString>("step");
    QTest::addColumn<QStringList>("named"); // the copies the next start names
    const QStringList both{"untitled", "document"};
    // Half of its bytes are no work to go on with: the earlier copy is
    // named, and the cut one goes.
    QTest::newRow("the document's copy, at its write") << "document" << "write" << QStringList{"untitled"};
    // Whole in a hidden file that had not its name yet: it was left there,
    // and the next start said nothing of either copy.
    QTest::newRow("the document's copy, at its sync") << "document" << "sync" << both;
    QTest::newRow("the document's copy, at its rename") << "document" << "place" << both;
    QTest::newRow("the first copy, at its rename") << "untitled" << "place" << QStringList{"untitled"};
    QTest::newRow("the first copy, at its write") << "untitled" << "write" << QStringList{};
}

void TestStopSignals::keepsTheWorkWhereAKillCutsTheStop()
{
    QFETCH(QString, held);
    QFETCH(QString, step);
    QFETCH(QStringList, named);
    const QString folder = QFileInfo(m_sandbox->folder("work")).canonicalFilePath();
    const QString document = folder + "/x.slf";
    QVERIFY(writeFile(document, redPage()));
    const QMap<QString, QString> copies{{"untitled", recovered("untitled1 (recovered).slf")},
                                        {"document", folder + "/x (recovered).slf"}};
    QProcessEnvironment hold;
    hold.insert(RecoveryCopies::holdVariable, step + ':' + copies.value(held));
    QProcess *instance = startWithTwoEditedTabs(document, 0, hold);
    QVERIFY(instance);

    // The session manager's time-out runs out while the copy is written.
    Sandbox::signal(*instance, SIGTERM);
    QByteArray line;
    QVERIFY(Sandbox::readLine(*instance, &line));
    QCOMPARE(line, "held: " + step.toUtf8());
    Sandbox::signal(*instance, SIGKILL);
    QVERIFY(instance->waitForFinished(childWaitMilliseconds));
    QCOMPARE(instance->exitStatus(), QProcess::CrashExit);

    Echo echo;
    m_instance = m_sandbox->startReceiver({}, QString(), &echo);
    QVERIFY(m_instance);
    QStringList expected;
    for (const QString &copy : named)
        expected.append(copies.value(copy));
    QCOMPARE(echo.dialogs, expected.isEmpty() ? QStringList()
                                              : QStringList("Message: Unsaved work was kept when the program was "
                                                            "last stopped.\nOpen these copies to go on with it:\n"
                                                            + expected.join('\n')));
    if (named.contains("untitled"))
        QCOMPARE(loadedText(copies.value("untitled")), editedText(QString()));
    if (named.contains("document"))
        QCOMPARE(loadedText(copies.value("document")), editedText(document));
    // Nothing hidden is left behind, and the document is as it was.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden),
             named.contains("document") ? QStringList({"x (recovered).slf", "x.slf"}) : QStringList("x.slf"));
    QCOMPARE(QDir(recovered(QString())).entryList(QDir::Files | QDir::Hidden),
             named.contains("untitled") ? QStringList("untitled1 (recovered).slf") : QStringList());
    QCOMPARE(readFile(document), redPage());
}

QTEST_MAIN(TestStopSignals)
#include "tst_stopsignals.moc"
