// The program under a desktop's own input method: the built Loomdraw on an X
// server of the test's own, with a window manager, a session bus and fcitx5
// composing pinyin, driven by keys and clicks that pass through the X
// server as a user's do. What is composed, saved with Ctrl+S, and typed on
// after the save lands where it was typed: the save leaves the edit open.
// A menu of the bar left with Escape, from the mouse or the keyboard, gives
// the keys back to the editor: what is typed next, the arrows and Delete
// are the text's. So does the page's tab shown again after another, and a
// click on a panel's swatch, slider, button or cell; the shape's lock ends
// the edit.
#include "programprocess.h"
#include "support/childwait.h"
#include "support/xserver.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

// The page: one box, no text yet.
const QByteArray page = "<Storyloom><Document><Layer Name=\"Back\">"
                        "<Shape Behavior=\"1\" Points=\"100,100;400,100;400,300;100,300\">"
                        "<Fill Color=\"#ffffff\"/></Shape></Layer></Document></Storyloom>\n";

// pinyin first, and on from the start in every window.
const QByteArray profile = "[Groups/0]\nName=Default\nDefault Layout=us\nDefaultIM=pinyin\n\n"
                           "[Groups/0/Items/0]\nName=keyboard-us\nLayout=\n\n"
                           "[Groups/0/Items/1]\nName=pinyin\nLayout=\n\n"
                           "[GroupOrder]\n0=Default\n";
const QByteArray settings = "[Behavior]\nActiveByDefault=True\nShareInputState=All\n";

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Ends a child of the test, however it is.
struct Child
{
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    ~Child()
    {
        if (process->state() == QProcess::NotRunning)
            return;
        process->terminate();
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished();
        }
    }
};

} // namespace

class TestRealInputMethod : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void typingGoesOnAfterASave();
    void keysComeBackFromTheMenus();
    void keysStayAfterATabAPanelAndALock();

private:
    // The desktop: the X server with its window manager, the session bus
    // with fcitx5 on it, and the program showing the page from the work
    // folder, its window active; gone at the test's end.
    void startDesktop(const QByteArray &page);
    // A click of the left button at a point of the program's window.
    bool click(const QPoint &point);
    // Waits until the program shows that many windows (its main window, and
    // a menu while one is open), within the bound.
    bool showsWindows(int count, int bound = childWaitMilliseconds);
    // Runs a command to its end; its standard output, or a null array when
    // it failed.
    QByteArray run(const QString &program, const QStringList &arguments);
    // xdotool's keys, one after another with a pause a hand would make.
    bool keys(const QStringList &names);
    bool type(const QString &letters);
    // Waits until the file holds the text, within the bound.
    bool fileHolds(const QString &path, const QString &text);
    // Opens the box's text and waits until the focused input context of
    // fcitx5's is the program's and takes text (the editor's, once the
    // keys that open it have gone through the program and the bus), and
    // makes it compose.
    bool inputMethodComposesForTheProgram();
    // Waits, sending nothing, until the focused input context of fcitx5's
    // is the program's and takes text: the editor has the keys again, and
    // fcitx5 knows it before the next key reaches it.
    bool editorHasTheKeys();
    // The focused context of fcitx5's is the program's and takes text.
    bool programContextTakesText();
    QByteArray askFcitx(const QString &method);

    QProcessEnvironment m_environment;
    struct Desktop
    {
        programprocess::Sandbox sandbox;
        std::unique_ptr<XServer> server;
        Child bus;
        Child windowManager;
        Child inputMethod;
        Child program;
        QString document;
        QString window;
    };
    std::unique_ptr<Desktop> m_desktop;
};

void TestRealInputMethod::cleanup()
{
    m_desktop.reset();
}

QByteArray TestRealInputMethod::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessEnvironment(m_environment);
    process.start(program, arguments);
    if (!process.waitForFinished(childWaitMilliseconds) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished();
        return QByteArray();
    }
    const QByteArray output = process.readAllStandardOutput();
    return output.isNull() ? QByteArray("") : output;
}

bool TestRealInputMethod::keys(const QStringList &names)
{
    return !run("xdotool", QStringList{"key", "--delay", "120"} + names).isNull();
}

bool TestRealInputMethod::type(const QString &letters)
{
    return !run("xdotool", {"type", "--delay", "120", letters}).isNull();
}

bool TestRealInputMethod::fileHolds(const QString &path, const QString &text)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < childWaitMilliseconds) {
        if (QString::fromUtf8(readFile(path)).contains(text))
            return true;
        QTest::qWait(100);
    }
    qWarning().noquote() << "The file holds:" << QString::fromUtf8(readFile(path));
    return false;
}

namespace {

// A context of fcitx5's debug list ("IC [...] program:... cap:<hex> focus:1")
// whose widget takes text: the window's own context, while no such widget
// has the focus, says it is disabled (bit 40 of its capabilities).
bool takesText(const QByteArray &line)
{
    const int at = line.indexOf("cap:");
    if (at < 0)
        return false;
    bool read = false;
    const qulonglong capabilities = line.mid(at + 4).split(' ').value(0).toULongLong(&read, 16);
    return read && !(capabilities & (1ull << 40));
}

} // namespace

QByteArray TestRealInputMethod::askFcitx(const QString &method)
{
    return run("dbus-send", {"--session", "--print-reply", "--dest=org.fcitx.Fcitx5", "/controller",
                             "org.fcitx.Fcitx.Controller1." + method});
}

bool TestRealInputMethod::programContextTakesText()
{
    const QByteArray contexts = askFcitx("DebugInfo");
    for (const QByteArray &line : contexts.split('\n')) {
        if (line.contains("program:Loomdraw") && line.contains("focus:1") && takesText(line))
            return true;
    }
    return false;
}

bool TestRealInputMethod::editorHasTheKeys()
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < childWaitMilliseconds) {
        if (programContextTakesText())
            return true;
        QTest::qWait(100);
    }
    return false;
}

bool TestRealInputMethod::inputMethodComposesForTheProgram()
{
    QElapsedTimer clock;
    clock.start();
    QElapsedTimer sinceKeys;
    while (clock.elapsed() < childWaitMilliseconds) {
        // Select All, Edit Text: the box's text opens. Given again while
        // nothing takes them: a slow start may show the window before the
        // page is open (and once the editor is open they change nothing).
        if (!sinceKeys.isValid() || sinceKeys.elapsed() > 3000) {
            if (!keys({"ctrl+a", "F2"}))
                return false;
            sinceKeys.start();
        }
        const bool focused = programContextTakesText();
        // 2: the focused context composes.
        if (focused && askFcitx("State").contains("int32 2"))
            return true;
        if (focused)
            askFcitx("Activate");
        QTest::qWait(100);
    }
    return false;
}

void TestRealInputMethod::startDesktop(const QByteArray &page)
{
    for (const char *program : {"fcitx5", "openbox", "dbus-daemon", "xdotool"})
        QVERIFY2(!QStandardPaths::findExecutable(program).isEmpty(), program);
    m_desktop = std::make_unique<Desktop>();
    programprocess::Sandbox &sandbox = m_desktop->sandbox;
    QVERIFY(sandbox.isValid());
    m_desktop->server = std::make_unique<XServer>(QStringList{"-screen", "0", "1280x1024x24"});
    QVERIFY2(m_desktop->server->isRunning(), qPrintable(m_desktop->server->error()));
    m_environment = m_desktop->server->environment(sandbox.environment());
    QVERIFY(writeFile(sandbox.folder("config") + "/fcitx5/profile", profile));
    QVERIFY(writeFile(sandbox.folder("config") + "/fcitx5/config", settings));

    // A session bus of the test's own, for the input method and its
    // clients.
    Child &bus = m_desktop->bus;
    bus.process->setProcessEnvironment(m_environment);
    bus.process->start("dbus-daemon", {"--session", "--nofork", "--nopidfile", "--print-address=1"});
    QVERIFY(bus.process->waitForStarted(childWaitMilliseconds));
    QByteArray address;
    QVERIFY(programprocess::Sandbox::readLine(*bus.process, &address));
    m_environment.insert("DBUS_SESSION_BUS_ADDRESS", QString::fromUtf8(address));

    m_desktop->windowManager.process->setProcessEnvironment(m_environment);
    m_desktop->windowManager.process->start("openbox", QStringList());
    Child &inputMethod = m_desktop->inputMethod;
    inputMethod.process->setProcessEnvironment(m_environment);
    // It says much on a stop signal, none of it the test's.
    inputMethod.process->setStandardOutputFile(QProcess::nullDevice());
    inputMethod.process->setStandardErrorFile(QProcess::nullDevice());
    inputMethod.process->start("fcitx5", {"--verbose=default=0"});
    QElapsedTimer clock;
    clock.start();
    const QStringList ownerQuestion{"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                                    "org.freedesktop.DBus.NameHasOwner", "string:org.fcitx.Fcitx5"};
    while (!run("dbus-send", ownerQuestion).contains("boolean true")) {
        QVERIFY2(clock.elapsed() < childWaitMilliseconds, "fcitx5 did not come on the bus");
        QTest::qWait(100);
    }

    m_desktop->document = sandbox.path("page.slf");
    QVERIFY(writeFile(m_desktop->document, page));
    QProcessEnvironment programEnvironment = m_environment;
    programEnvironment.insert("QT_IM_MODULE", "fcitx");
    programEnvironment.insert("QT_QPA_PLATFORM", "xcb");
    Child &program = m_desktop->program;
    program.process->setProcessEnvironment(programEnvironment);
    program.process->setWorkingDirectory(sandbox.folder("work"));
    program.process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.process->start(LOOMDRAW_PROGRAM_PATH, {m_desktop->document});
    QVERIFY(program.process->waitForStarted(childWaitMilliseconds));
    // The main window is the one of the program's class; Qt's helper
    // windows have none.
    m_desktop->window = QString::fromLatin1(
        run("xdotool", {"search", "--sync", "--class", "^Loomdraw$"}).split('\n').value(0));
    QVERIFY2(!m_desktop->window.isEmpty(), "no window of the program showed");
    QVERIFY(!run("xdotool", {"windowactivate", "--sync", m_desktop->window}).isNull());
    QTest::qWait(500);
}

bool TestRealInputMethod::click(const QPoint &point)
{
    return !run("xdotool", {"mousemove", "--sync", "--window", m_desktop->window, QString::number(point.x()),
                            QString::number(point.y()), "click", "1"})
                .isNull();
}

bool TestRealInputMethod::showsWindows(int count, int bound)
{
    QElapsedTimer clock;
    clock.start();
    QByteArray found;
    while (clock.elapsed() < bound) {
        found = run("xdotool", {"search", "--onlyvisible", "--class", "^Loomdraw$"});
        if (!found.isNull() && found.count('\n') == count)
            return true;
        QTest::qWait(100);
    }
    return false;
}

void TestRealInputMethod::typingGoesOnAfterASave()
{
    startDesktop(page);
    if (QTest::currentTestFailed())
        return;
    const QString document = m_desktop->document;
    // The box's text open, "ni hao" composed and its first candidate
    // chosen.
    QVERIFY2(inputMethodComposesForTheProgram(), "fcitx5 never composed for the program's editor");
    QVERIFY(type("nihao"));
    QVERIFY(keys({"space", "ctrl+s"}));
    QVERIFY(fileHolds(document, QStringLiteral("Text=\"\u4f60\u597d\"")));
    // The edit is still open and the keys still its: "shi jie" goes on
    // after what was saved, composed and chosen the same way.
    QVERIFY(type("shijie"));
    QVERIFY(keys({"space", "ctrl+s"}));
    QVERIFY(fileHolds(document, QStringLiteral("Text=\"\u4f60\u597d\u4e16\u754c\"")));
}

// Earlier, a menu opened with the mouse while the page had the keys, and
// left with Escape twice: its title stays lit after the first, so Right
// and Down open the next title's menu. Then, with a text composed into the box, the
// File menu opened with Alt and Down and left the same way: the keys are
// the editor's again, whichever earlier turn the bar had. What is composed
// next, Left and Delete are the text's, and the box stays where it was.
void TestRealInputMethod::keysComeBackFromTheMenus()
{
    startDesktop(page);
    if (QTest::currentTestFailed())
        return;
    const QString document = m_desktop->document;
    // The page is open once its box's text is (a slow start shows the
    // window first); Escape closes the text again.
    QVERIFY2(inputMethodComposesForTheProgram(), "fcitx5 never composed for the program's editor");
    QVERIFY(keys({"Escape"}));
    // The page below the box, then the Edit menu's title, at the window's
    // own size and scale.
    QVERIFY(click(QPoint(400, 450)));
    QVERIFY(click(QPoint(90, 14)));
    QVERIFY2(showsWindows(2), "the Edit menu did not open");
    QVERIFY(keys({"Escape"}));
    QVERIFY2(showsWindows(1), "the Edit menu did not close");
    // Right goes on to the next title only while the bar still has its
    // keyboard mode, and Down opens that title's menu.
    QVERIFY(keys({"Right", "Down"}));
    QVERIFY2(showsWindows(2), "no title was lit after the first Escape");
    QVERIFY(keys({"Escape"}));
    QVERIFY2(showsWindows(1), "the menu right of Edit did not close");
    QVERIFY(keys({"Escape"}));

    // The pointer off the window: a move in the middle of Alt's press and
    // release would take it for Alt held with the mouse.
    QVERIFY(!run("xdotool", {"mousemove", "--sync", "0", "1023"}).isNull());
    QVERIFY2(inputMethodComposesForTheProgram(), "fcitx5 never composed for the program's editor");
    QVERIFY(type("nihao"));
    // Saved, what was composed has gone through: nothing of it comes
    // between Alt's press and its release.
    QVERIFY(keys({"space", "ctrl+s"}));
    QVERIFY(fileHolds(document, QStringLiteral("Text=\"\u4f60\u597d\"")));
    // Alt goes by unseen when another event comes between its press and
    // its release, as one may on a busy machine: then Down only moved the
    // caret, and Alt and Down go again.
    bool opened = false;
    for (int attempt = 0; attempt < 5 && !opened; ++attempt) {
        QVERIFY(keys({"alt", "Down"}));
        opened = showsWindows(2, 10000);
    }
    QVERIFY2(opened, "the File menu did not open");
    QVERIFY(keys({"Escape"}));
    QVERIFY2(showsWindows(1), "the File menu did not close");
    QVERIFY(keys({"Escape"}));
    QVERIFY(type("shijie"));
    QVERIFY(keys({"space", "Left", "Delete", "ctrl+s"}));
    QVERIFY(fileHolds(document, QStringLiteral("Text=\"\u4f60\u597d\u4e16\"")));
    QVERIFY(fileHolds(document, QStringLiteral("Points=\"100,100;400,100;400,300;100,300\"")));
}

// With "ni hao" composed into the box: another tab opened (Ctrl+N) and the
// page's tab clicked again, then a click on a fill swatch, on the opacity
// slider's groove, on the Bold button and on a cell of the materials panel,
// each followed by "ni hao" composed again, all go on into the box's text.
// Then Lock ends the edit: what is composed after it is the text's no more.
void TestRealInputMethod::keysStayAfterATabAPanelAndALock()
{
    startDesktop(page);
    if (QTest::currentTestFailed())
        return;
    const QString document = m_desktop->document;
    const QString hello = QStringLiteral("\u4f60\u597d");
    QVERIFY2(inputMethodComposesForTheProgram(), "fcitx5 never composed for the program's editor");
    QVERIFY(type("nihao"));
    QVERIFY(keys({"space", "ctrl+n"}));
    QVERIFY2(showsWindows(1), "the window went");
    // The new tab's page has the keys, and no context of the program's
    // takes text.
    QElapsedTimer clock;
    clock.start();
    while (programContextTakesText() && clock.elapsed() < childWaitMilliseconds)
        QTest::qWait(100);
    // The page's tab, at the window's own size and scale.
    QVERIFY(click(QPoint(280, 72)));
    QVERIFY2(editorHasTheKeys(), "the editor did not have the keys again");
    QVERIFY(type("nihao"));
    QVERIFY(keys({"space", "ctrl+s"}));
    QVERIFY(fileHolds(document, "Text=\"" + hello.repeated(2) + '"'));
    // A fill swatch, the opacity slider's groove, Bold, a material cell.
    const QList<QPoint> controls = {QPoint(813, 138), QPoint(813, 305), QPoint(784, 443), QPoint(81, 131)};
    for (int i = 0; i < controls.size(); ++i) {
        QVERIFY(click(controls.at(i)));
        QVERIFY(type("nihao"));
        QVERIFY(keys({"space", "ctrl+s"}));
        QVERIFY(fileHolds(document, "Text=\"" + hello.repeated(3 + i) + '"'));
    }
    // Lock, then "ni hao" again: the text stays as it was, the box locked.
    QVERIFY(keys({"ctrl+l"}));
    QVERIFY(type("nihao"));
    QVERIFY(keys({"space", "ctrl+s"}));
    QVERIFY(fileHolds(document, QStringLiteral("Locked=\"1\"")));
    QVERIFY(fileHolds(document, "Text=\"" + hello.repeated(6) + '"'));
}

QTEST_GUILESS_MAIN(TestRealInputMethod)
#include "tst_realinputmethod.moc"
