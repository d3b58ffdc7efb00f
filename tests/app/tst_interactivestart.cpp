// The interactive start of the built program, as a process of its own: the
// window opens the documents of its own command line, as they are named, or
// one new document when there are none; it loads no GL stack unless the
// environment asks for one.
#include "app/glintegrationchoice.h"
#include "app/programfixture.h"
#include "app/programprocess.h"
#include "support/xserver.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

using namespace programfixture;
using programprocess::Echo;
using programprocess::Sandbox;

namespace {

// This test program runs without a GUI: the X server is told by the
// environment that runUnderXServer gives it.
bool underXServer()
{
    return qgetenv("QT_QPA_PLATFORM") == "xcb" && !qEnvironmentVariableIsEmpty("DISPLAY");
}

// The files of the GL stack that a process has mapped: the vendor libraries
// behind the dispatching libGL that the GUI library links, their drivers,
// and the X platform's GL integration plugins.
QStringList glStackOf(qint64 pid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    if (!maps.open(QIODevice::ReadOnly))
        return {QStringLiteral("(no maps)")};
    static const QRegularExpression stack(
        QStringLiteral("/(libGLX_[^/]*|libEGL[^/]*|[^/]*_dri\\.so[^/]*|libqxcb-[^/]*-integration\\.so)$"));
    QStringList files;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QString file = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
        if (line.contains('/') && stack.match(file).hasMatch() && !files.contains(file))
            files.append(file);
    }
    return files;
}

// The GL stack of the program once its window has opened its documents.
QStringList glStackOfAStartedProgram(bool *started)
{
    Sandbox sandbox;
    std::unique_ptr<QProcess> receiver = sandbox.startReceiver();
    *started = sandbox.isValid() && receiver;
    if (!*started)
        return {};
    const QStringList files = glStackOf(receiver->processId());
    Sandbox::end(*receiver);
    return files;
}

} // namespace

class TestInteractiveStart : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void opensItsOwnDocuments_data();
    void opensItsOwnDocuments();
    void reportsWhenItsFirstTabIsPainted();
    void loadsNoGlStackUnlessTheEnvironmentAsks();
    void glChoiceGivesTheEnvironmentBack_data();
    void glChoiceGivesTheEnvironmentBack();
};

void TestInteractiveStart::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestInteractiveStart::opensItsOwnDocuments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("views");   // names in the work folder, or titles
    QTest::addColumn<QStringList>("dialogs"); // likewise
    QTest::newRow("nothing") << QStringList() << QStringList{"untitled1"} << QStringList();
    QTest::newRow("only a picture") << QStringList{"a.png"} << QStringList{"untitled1"} << QStringList();
    QTest::newRow("only other names") << QStringList{"notes.txt", "b"} << QStringList{"untitled1"}
                                      << QStringList();
    QTest::newRow("two documents") << QStringList{"a.slf", "\"b.slf\""} << QStringList{"@a.slf", "@b.slf"}
                                   << QStringList();
    QTest::newRow("only a package") << QStringList{"c.slp"} << QStringList() << QStringList();
    // b.slf is there too, and is not the one meant.
    QTest::newRow("a comma in a name") << QStringList{"a,b.slf", "%2C.slf"}
                                       << QStringList{"@a,b.slf", "@%2C.slf"} << QStringList();
    // Qt reads a name that begins with ":" as a built-in resource.
    QTest::newRow("a name that begins with a colon") << QStringList{":draft.slf"} << QStringList{"@:draft.slf"}
                                                     << QStringList();
    QTest::newRow("a document that cannot be read")
        << QStringList{"gone.slf", "a.slf"} << QStringList{"@a.slf"}
        << QStringList{"Open: Cannot open file @gone.slf"};
}

void TestInteractiveStart::opensItsOwnDocuments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, views);
    QFETCH(QStringList, dialogs);
    Sandbox sandbox;
    QVERIFY(sandbox.isValid());
    QVERIFY(writeFile(sandbox.path("a.slf"), redPage()));
    QVERIFY(writeFile(sandbox.path("b.slf"), greenPage()));
    QVERIFY(writeFile(sandbox.path("a,b.slf"), greenPage()));
    QVERIFY(writeFile(sandbox.path("%2C.slf"), redPage()));
    QVERIFY(writeFile(sandbox.path(":draft.slf"), redPage()));
    const QString work = QFileInfo(sandbox.folder("work")).canonicalFilePath() + "/";
    views.replaceInStrings("@", work);
    dialogs.replaceInStrings("@", work);

    Echo echo;
    std::unique_ptr<QProcess> receiver = sandbox.startReceiver(arguments, QString(), &echo);
    QVERIFY(receiver);
    QCOMPARE(echo.views, views);
    QCOMPARE(echo.dialogs, dialogs);
    Sandbox::end(*receiver);
}

void TestInteractiveStart::reportsWhenItsFirstTabIsPainted()
{
    // The benchmark's hook: the moments the window showed and its new
    // document was painted, and then the end.
    Sandbox sandbox;
    QVERIFY(sandbox.isValid());
    QProcess process;
    process.setWorkingDirectory(sandbox.folder("work"));
    QProcessEnvironment environment = sandbox.environment();
    environment.insert(reportStartupVariable, "1");
    process.setProcessEnvironment(environment);
    process.start(LOOMDRAW_PROGRAM_PATH, QStringList());
    QVERIFY(process.waitForFinished(childWaitMilliseconds));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    const QList<QByteArray> lines = process.readAllStandardOutput().trimmed().split('\n');
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.at(0).startsWith("shown "));
    QVERIFY(lines.at(1).startsWith("painted "));
    QVERIFY(lines.at(1).mid(8).toLongLong() >= lines.at(0).mid(6).toLongLong());
}

// Nothing here draws with GL, and loading it cost a tenth of a second of
// the start on an X display.
void TestInteractiveStart::loadsNoGlStackUnlessTheEnvironmentAsks()
{
    if (!underXServer()) {
        const XServerRun run = runUnderXServer("TestInteractiveStart", "loadsNoGlStackUnlessTheEnvironmentAsks");
        if (run.skipped)
            QSKIP("no Xvfb");
        QVERIFY2(run.passed, qPrintable(run.output));
        return;
    }
    bool started = false;
    qunsetenv(GlIntegrationChoice::variable);
    QCOMPARE(glStackOfAStartedProgram(&started), QStringList());
    QVERIFY(started);

    // The user's own choice is taken, and the look above sees it.
    qputenv(GlIntegrationChoice::variable, "xcb_glx");
    const QStringList asked = glStackOfAStartedProgram(&started);
    qunsetenv(GlIntegrationChoice::variable);
    QVERIFY(started);
    QVERIFY2(asked.join(' ').contains("libqxcb-glx-integration.so"), qPrintable(asked.join(' ')));
}

void TestInteractiveStart::glChoiceGivesTheEnvironmentBack_data()
{
    QTest::addColumn<QByteArray>("value"); // null: not set
    QTest::addColumn<QByteArray>("chosen");
    QTest::newRow("not set") << QByteArray() << QByteArray("none");
    QTest::newRow("set empty") << QByteArray("") << QByteArray("none");
    QTest::newRow("named by the user") << QByteArray("xcb_egl") << QByteArray("xcb_egl");
}

// The programs started later (the updater, the web browser) see the
// user's environment, not the choice made for this program's platform.
void TestInteractiveStart::glChoiceGivesTheEnvironmentBack()
{
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, chosen);
    const char *name = GlIntegrationChoice::variable;
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
    {
        GlIntegrationChoice choice;
        QCOMPARE(qgetenv(name), chosen);
        choice.giveBack();
        QCOMPARE(qEnvironmentVariableIsSet(name), !value.isNull());
        QCOMPARE(qgetenv(name), value.isNull() ? QByteArray() : value);
    }
    {
        // Given back when it goes, too.
        GlIntegrationChoice choice;
        QCOMPARE(qgetenv(name), chosen);
    }
    QCOMPARE(qEnvironmentVariableIsSet(name), !value.isNull());
    QCOMPARE(qgetenv(name), value.isNull() ? QByteArray() : value);
    qunsetenv(name);
}

QTEST_GUILESS_MAIN(TestInteractiveStart)
#include "tst_interactivestart.moc"
