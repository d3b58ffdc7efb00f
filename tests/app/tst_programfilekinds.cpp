// Whatever a path the program writes leads to, it writes a regular file
// there (through links, which stay links, with the file's own permissions)
// or nothing: a device, a FIFO or a socket is never replaced, written into
// or waited on, and the refusal is said with the file's name. Through the
// built program where it writes at start, at a stop and from its command
// line (the export, the settings, the recovery note), and its instance
// lock; in process for the saves of the window (document, library,
// settings, export).
#include "app/instancelock.h"
#include "app/programfixture.h"
#include "app/programprocess.h"
#include "app/usersettings.h"
#include "editor/sketchdocumentview.h"
#include "materials/sketchmaterialfile.h"
#include "model/sketchdocument.h"
#include "support/fakeservice.h"
#include "support/pathkinds.h"

#include <QImage>
#include <QStandardPaths>
#include <QtTest>

#include <csignal>
#include <memory>

#include <unistd.h>

using namespace programfixture;
using programprocess::Echo;
using programprocess::Result;
using programprocess::Sandbox;

namespace {

const QString notRegular = QStringLiteral("it is not a regular file");

// Why a path of the kind is not written.
QString refusal(const QString &kind)
{
    return kind.contains(QLatin1String("read-only")) ? QStringLiteral("Permission denied") : notRegular;
}

// The kinds of a written path, and whether a file is written there.
void addWrittenKinds()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("written");
    QTest::newRow("nothing") << "nothing" << true;
    QTest::newRow("a regular file") << "file" << true;
    // Root writes it as any other and keeps it read-only; others may not.
    QTest::newRow("a read-only file") << "read-only file" << (::geteuid() == 0);
    QTest::newRow("a link to a regular file") << "link to file" << true;
    QTest::newRow("a link to a link to a read-only file") << "link to link to read-only file" << (::geteuid() == 0);
    QTest::newRow("a link to nothing") << "link to nothing" << true;
    QTest::newRow("a FIFO") << "fifo" << false;
    QTest::newRow("a link to a FIFO") << "link to fifo" << false;
    QTest::newRow("a character device") << "device" << false;
    QTest::newRow("a link to a character device") << "link to device" << false;
}

// The checks every written path passes: the links stay links, the file at
// their end is written and keeps its permissions, or the node there is left
// as it was; nothing waited on a FIFO, and no temporary file is left beside.
void checkWritten(const MadePath &made, const QString &path, bool written)
{
    QVERIFY(!made.waitedOn());
    if (made.end() != path)
        QCOMPARE(kindAt(path), QStringLiteral("link"));
    if (!written) {
        QVERIFY(made.survived());
        if (made.before().startsWith("file"))
            QCOMPARE(readFile(made.end()), QByteArray("theirs"));
    } else if (made.before().startsWith("file")) {
        QCOMPARE(kindAt(made.end()), made.before());
        QVERIFY(readFile(made.end()) != "theirs");
    } else {
        QVERIFY2(kindAt(made.end()).startsWith("file"), qPrintable(kindAt(made.end())));
    }
    const QStringList beside = QDir(QFileInfo(made.end()).path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    QVERIFY2(beside.filter(".loomdraw-").isEmpty(), qPrintable(beside.join(' ')));
}

// Reads the process's error stream until a line holds the text; the
// program's lines read meanwhile, or empty after the bound.
QStringList waitForLine(QProcess &process, const QString &text)
{
    QElapsedTimer clock;
    clock.start();
    QByteArray errors;
    while (clock.elapsed() < childWaitMilliseconds) {
        process.waitForReadyRead(100);
        errors += process.readAllStandardError();
        if (QString::fromUtf8(errors).contains(text))
            break;
    }
    Result lines;
    lines.errors = errors;
    return QString::fromUtf8(errors).contains(text) ? lines.programLines() : QStringList();
}

} // namespace

class TestProgramFileKinds : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void exportWritesOnlyARegularFile_data();
    void exportWritesOnlyARegularFile();
    void settingsAtStartWrittenOnlyToARegularFile_data();
    void settingsAtStartWrittenOnlyToARegularFile();
    void recoveryRecordWrittenOnlyToARegularFile_data();
    void recoveryRecordWrittenOnlyToARegularFile();
    void instanceLockThatIsNoFileLetsTheProgramRunAlone_data();
    void instanceLockThatIsNoFileLetsTheProgramRunAlone();
    void everySaveOfTheWindowWritesOnlyARegularFile_data();
    void everySaveOfTheWindowWritesOnlyARegularFile();

private:
    // Skips a row that needs root without it; makes the kind at the path.
    std::unique_ptr<MadePath> make(const QString &path, const QString &kind);

    std::unique_ptr<Sandbox> m_sandbox;
    std::unique_ptr<QProcess> m_instance;
};

void TestProgramFileKinds::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    std::signal(SIGTERM, SIG_DFL);
}

void TestProgramFileKinds::init()
{
    m_sandbox = std::make_unique<Sandbox>();
    QVERIFY(m_sandbox->isValid());
    QVERIFY(writeFile(m_sandbox->path("a.slf"), redPage()));
}

void TestProgramFileKinds::cleanup()
{
    if (m_instance)
        Sandbox::end(*m_instance);
    m_instance.reset();
}

std::unique_ptr<MadePath> TestProgramFileKinds::make(const QString &path, const QString &kind)
{
    QDir().mkpath(QFileInfo(path).path());
    auto made = std::make_unique<MadePath>(path, kind);
    return made->isMade() ? std::move(made) : nullptr;
}

#define MAKE_OR_SKIP(made, path, kind)                                                                     \
    if (MadePath::needsRoot(kind) && ::geteuid() != 0)                                                     \
        QSKIP("only root may make a device node");                                                        \
    const std::unique_ptr<MadePath> made = make(path, kind);                                               \
    QVERIFY(made)

void TestProgramFileKinds::exportWritesOnlyARegularFile_data()
{
    addWrittenKinds();
}

void TestProgramFileKinds::exportWritesOnlyARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, written);
    const QString image = m_sandbox->path("out.png");
    MAKE_OR_SKIP(made, image, kind);

    const Result result = m_sandbox->run({"-exportimage", "a.slf", "out.png"});
    QVERIFY(result.finished);
    QCOMPARE(result.exitStatus, QProcess::NormalExit);
    QCOMPARE(result.exitCode, written ? 0 : 1);
    QCOMPARE(result.programLines(), written ? QStringList()
                                            : QStringList({"Loomdraw: cannot write the image \"out.png\": "
                                                           + refusal(kind)}));
    checkWritten(*made, image, written);
    if (written)
        QCOMPARE(QImage(made->end()).size(), QSize(842, 595));
}

void TestProgramFileKinds::settingsAtStartWrittenOnlyToARegularFile_data()
{
    addWrittenKinds();
}

// The start saves the settings once the service has taken its version
// notice: a settings file linked to a null device, the usual way to throw
// settings away, stays that link and that device, and the program says it
// does not save them.
void TestProgramFileKinds::settingsAtStartWrittenOnlyToARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, written);
    const QString settings = m_sandbox->folder("config") + "/Loomdraw/Loomdraw.ini";
    MAKE_OR_SKIP(made, settings, kind);
    FakeService service;
    QVERIFY(service.start(QJsonObject{{"/Services/ChangeVersion.ashx", fakeanswer::text("ok")}}));
    QProcessEnvironment environment;
    environment.insert("LOOMDRAW_SERVICE_BASE", service.baseUrl());

    m_instance = m_sandbox->startReceiver({}, QString(), nullptr, environment);
    QVERIFY(m_instance);
    if (written) {
        QTRY_VERIFY_WITH_TIMEOUT(readFile(made->end()).contains("lastVersion=2.2"), childWaitMilliseconds);
    } else {
        const QString line = "Loomdraw: cannot save the settings to " + settings + ": ";
        const QStringList lines = waitForLine(*m_instance, line);
        QVERIFY2(lines.contains(line + refusal(kind)), qPrintable(lines.join('\n')));
    }
    Sandbox::end(*m_instance);
    checkWritten(*made, settings, written);
}

void TestProgramFileKinds::recoveryRecordWrittenOnlyToARegularFile_data()
{
    addWrittenKinds();
}

// Stopped with unsaved work, the program keeps it in a copy and enters the
// copy in the record the next start reads; a record that leads to no
// regular file is left as it is, and the program says the copies are not
// noted.
void TestProgramFileKinds::recoveryRecordWrittenOnlyToARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(bool, written);
    const QString recovered = m_sandbox->folder("data") + "/Loomdraw/recovered";
    const QString note = recovered + "/copies";
    QProcessEnvironment edits;
    edits.insert(editTabsVariable, "1");
    m_instance = m_sandbox->startReceiver({}, QString(), nullptr, edits);
    QVERIFY(m_instance);
    // Once the start has taken the note an earlier stop left.
    MAKE_OR_SKIP(made, note, kind);

    Sandbox::signal(*m_instance, SIGTERM);
    QVERIFY(m_instance->waitForFinished(childWaitMilliseconds));
    Result stopped;
    stopped.errors = m_instance->readAllStandardError();
    const QString copy = recovered + "/untitled1 (recovered).slf";
    QStringList expected{"Loomdraw: the unsaved work of \"untitled1\" is kept in " + copy};
    if (!written) {
        expected.append("Loomdraw: cannot note the copies in " + note + ": " + refusal(kind));
    }
    QCOMPARE(stopped.programLines(), expected);
    QVERIFY(QFileInfo(copy).isFile());
    checkWritten(*made, note, written);
    if (written)
        QVERIFY(readFile(made->end()).contains(copy.toUtf8()));
}

void TestProgramFileKinds::instanceLockThatIsNoFileLetsTheProgramRunAlone_data()
{
    QTest::addColumn<QString>("kind");
    // Opened to learn its holder, it would be waited on for good.
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a link to a FIFO") << "link to fifo";
    // Read to learn its holder, it would be read without end.
    QTest::newRow("a link to /dev/zero") << "zero";
    QTest::newRow("a link to a character device") << "link to device";
    // No lock file is a link: whatever it leads to is not read.
    QTest::newRow("a link to a regular file") << "link to file";
}

// The program's instance lock is only ever a regular file it made: anything
// else there is refused at once and left as it is, and the program runs on
// its own, saying so with the lock's name and the reason.
void TestProgramFileKinds::instanceLockThatIsNoFileLetsTheProgramRunAlone()
{
    QFETCH(QString, kind);
    const QByteArray own = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_sandbox->folder("runtime")));
    const QString lock = instanceLockPath(LOOMDRAW_PROGRAM_PATH);
    qputenv("XDG_RUNTIME_DIR", own);
    QVERIFY(!lock.isEmpty());
    MAKE_OR_SKIP(made, lock, kind);

    Echo first;
    m_instance = m_sandbox->startReceiver({}, QString(), &first);
    QVERIFY(m_instance);
    QCOMPARE(first.views, QStringList({"untitled1"}));
    const QString line = "Loomdraw: cannot take the instance lock " + lock + ": " + notRegular
        + "; running without a single instance";
    const QStringList lines = waitForLine(*m_instance, line);
    QVERIFY2(lines.contains(line), qPrintable(lines.join('\n')));
    QVERIFY(!made->waitedOn());
    QVERIFY(made->survived());
    if (kind.startsWith("link to "))
        QCOMPARE(kindAt(lock), QStringLiteral("link"));
}

void TestProgramFileKinds::everySaveOfTheWindowWritesOnlyARegularFile_data()
{
    QTest::addColumn<QString>("save");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("written");
    for (const char *save : {"document", "export", "library", "settings"}) {
        QTest::addRow("%s over a link to a FIFO", save) << save << "link to fifo" << false;
        QTest::addRow("%s over a link to a character device", save) << save << "link to device" << false;
        QTest::addRow("%s over a link to a read-only file", save) << save << "link to read-only file"
                                                                  << (::geteuid() == 0);
    }
}

// Each of the window's saves goes the one way a file is replaced, and so
// keeps to the same rule, with the reason for its message.
void TestProgramFileKinds::everySaveOfTheWindowWritesOnlyARegularFile()
{
    QFETCH(QString, save);
    QFETCH(QString, kind);
    QFETCH(bool, written);
    const QString path = m_sandbox->path("saved");
    MAKE_OR_SKIP(made, path, kind);

    SketchDocumentView view;
    QVERIFY(view.openFile(m_sandbox->path("a.slf")));
    QString failure = "left over";
    bool saved = false;
    if (save == "settings" && !written) {
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable("Loomdraw: cannot save the settings to " + path + ": " + refusal(kind)));
    }
    if (save == "document")
        saved = view.document()->saveToFile(path, nullptr, &failure);
    else if (save == "export")
        saved = view.exportToImageFile(path, false, &failure);
    else if (save == "library")
        saved = SketchMaterialFile("Templates").save(path, &failure);
    else
        saved = UserSettings::instance().save(path);
    QCOMPARE(saved, written);
    if (save != "settings")
        QCOMPARE(failure, written ? QString() : refusal(kind));
    checkWritten(*made, path, written);
}

QTEST_MAIN(TestProgramFileKinds)
#include "tst_programfilekinds.moc"
