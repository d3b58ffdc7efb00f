// Another program that drags text onto a test's window, as a text editor
// drags the text selected in it: the drop tests start it on their own X
// server as
//
//     dragsource <file of the text> <x> <y>
//
// It shows a small window in the screen's top-left corner, presses the left
// button on it through XTest, and from that press drags the file's text
// offering a copy and a move, proposing the move. Through XTest it then
// moves the pointer onto the global point (x, y) in steps, moves it about
// there a few times and lets go. It writes the action its drag ended with,
// as an editor reads it to learn whether to delete its text, on its
// standard output: "result copy", "result move", "result ignore". Its drag
// ends as the button goes up, before the target has read the text, so it
// then goes on serving the text, as an editor does, until its standard
// input closes; it ends with 0. It ends with 2 when something failed on
// the way (the reason on its standard error).
#include <QApplication>
#include <QDrag>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QSocketNotifier>
#include <QTextStream>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>
#include <functional>

namespace {

// The pointer's way, every step a separate motion the drag reports.
constexpr int StepMilliseconds = 40;
constexpr int StepsToTheTarget = 12;
constexpr int MovesOnTheTarget = 4;
// The button goes up this long after the last move, once the target has
// answered a move over it: an X11 drag goes by the answer to the last move
// it has read, and one it has not read yet would not count. Should no
// answer come, the button goes up all the same after the longer wait.
constexpr int PauseBeforeLettingGo = 400;
constexpr int LongestWaitForAnAnswer = 20000;

const char *nameOf(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction:
        return "copy";
    case Qt::MoveAction:
        return "move";
    case Qt::IgnoreAction:
        return "ignore";
    default:
        return "other";
    }
}

// The faked pointer: a connection of its own to the server Qt's connection
// reaches.
class FakePointer
{
public:
    FakePointer() : m_display(XOpenDisplay(nullptr)) {}
    ~FakePointer()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }
    FakePointer(const FakePointer &) = delete;
    FakePointer &operator=(const FakePointer &) = delete;

    bool isUsable() const
    {
        int event = 0, error = 0, major = 0, minor = 0;
        return m_display && XTestQueryExtension(m_display, &event, &error, &major, &minor);
    }
    void moveTo(const QPoint &pos)
    {
        XTestFakeMotionEvent(m_display, -1, pos.x(), pos.y(), CurrentTime);
        XFlush(m_display);
    }
    void button(bool down)
    {
        XTestFakeButtonEvent(m_display, 1, down ? True : False, CurrentTime);
        XFlush(m_display);
    }

private:
    Display *m_display;
};

// The window the drag starts from: a press on it starts the drag, and the
// drag's own loop runs inside the press, as an editor's does.
class SourceWindow : public QWidget
{
public:
    SourceWindow(const QString &text, std::function<void(QDrag *)> onDragStart)
        : m_text(text), m_onDragStart(std::move(onDragStart))
    {
    }

    bool dragged = false;

protected:
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton || dragged)
            return;
        dragged = true;
        auto *data = new QMimeData;
        data->setText(m_text);
        auto *drag = new QDrag(this);
        drag->setMimeData(data);
        m_onDragStart(drag);
        const Qt::DropAction result = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
        QTextStream(stdout) << "result " << nameOf(result) << Qt::endl;
    }

private:
    QString m_text;
    std::function<void(QDrag *)> m_onDragStart;
};

int fail(const char *why)
{
    std::fprintf(stderr, "dragsource: %s\n", why);
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() != 4)
        return fail("usage: dragsource <file of the text> <x> <y>");
    QFile file(arguments.at(1));
    if (!file.open(QIODevice::ReadOnly))
        return fail("the text's file does not open");
    const QString text = QString::fromUtf8(file.readAll());
    const QPoint target(arguments.at(2).toInt(), arguments.at(3).toInt());

    FakePointer pointer;
    if (!pointer.isUsable())
        return fail("the display has no XTest");
    const QPoint start(40, 40);

    // Once the drag runs: steps onto the target, a few moves about it, and
    // the button let go there once the target has answered.
    QTimer steps;
    int step = 0;
    // The drag's action as the answers leave it (it tells only changes).
    Qt::DropAction answered = Qt::IgnoreAction;
    QElapsedTimer sinceLastMove;
    QObject::connect(&steps, &QTimer::timeout, [&] {
        ++step;
        if (step <= StepsToTheTarget) {
            pointer.moveTo(start + (target - start) * step / StepsToTheTarget);
            sinceLastMove.start();
        } else if (step <= StepsToTheTarget + MovesOnTheTarget) {
            pointer.moveTo(target + QPoint(step % 2 ? 2 : -2, step - StepsToTheTarget));
            sinceLastMove.start();
        } else if ((answered != Qt::IgnoreAction && sinceLastMove.elapsed() >= PauseBeforeLettingGo)
                   || sinceLastMove.elapsed() >= LongestWaitForAnAnswer) {
            steps.stop();
            pointer.button(false);
        }
    });
    SourceWindow window(text, [&](QDrag *drag) {
        QObject::connect(drag, &QDrag::actionChanged, [&](Qt::DropAction action) { answered = action; });
        steps.start(StepMilliseconds);
    });
    window.setGeometry(0, 0, 80, 80);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return fail("the window was not shown");

    // Should the drag never end, or the test never close the input, the
    // test sees no result rather than a hang.
    QTimer::singleShot(60000, [] {
        std::fprintf(stderr, "dragsource: the drag did not end\n");
        std::exit(2);
    });
    // The test closes the standard input once it has seen the drop.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char byte = 0;
        if (read(STDIN_FILENO, &byte, 1) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
    pointer.moveTo(start);
    pointer.button(true);
    application.exec();
    if (!window.dragged)
        return fail("the press never reached the window");
    return 0;
}
