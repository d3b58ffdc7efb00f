// The main window (1600 x 1000) over the generated crowded page: each
// action a user takes is timed until the event queue is empty, the repaints
// it posts included, and set against a full repaint of the view in the
// state the action found it, timed just before it in the same process (the
// steps of a drag and the layers panel's rows against one of the page at
// rest): a machine shared with other work runs faster or slower from one
// minute to the next, and a selected or translucent page costs more to
// paint than the page as generated. The actions are called on the widgets
// first; then the rows named "real:" take the input a user gives, the
// mouse, the wheel and the keys, along the road of the user's own (see
// WindowInput), each timed from the first event sent until the window has
// flushed the last frame it caused and, on an X server, the server has
// drawn it. Each is also timed until the frame that showed the page as it
// left it: the layers' thumbnails are made after that frame, and the limits
// hold until it. The whole list runs twice, on the global thread pool as it
// is and then on one thread, and reports medians; it asserts nothing.
//
//     bench_interaction [--ratio R] [shapes=10000] [repetitions=15] [part of action names]
//
// It runs on the platform it is given (offscreen when none is):
// bench/interaction.sh runs it offscreen and under an X server. --ratio R
// shows the window at R device pixels to each of its pixels, as a desktop
// set to R x 100 % does (Qt's QT_SCALE_FACTOR, which it sets).
//
// The page comes from the generator named by LOOMDRAW_GEN_SCENE
// (/work/shared/bench/gen_scene.py by default). The opening of the page is
// also set against the whole-process export of the same page by the
// Loomdraw program beside this one (LOOMDRAW_PROGRAM names another).
//
// Under callgrind, started with --instr-atstart=no, each action of the rows
// called on the widgets and the full repaint it is set against are counted
// on their own: one dump each, named after the row, whose instruction counts
// do not depend on what else the machine runs.
#include "app/mainwindow.h"
#include "app/sketchlayercontrol.h"
#include "app/sketchlayerthumbnails.h"
#include "bench/windowinput.h"
#include "commands/sketchcommandmanager.h"
#include "commands/sketchcommandupdate.h"
#include "editor/sketchdocumentview.h"
#include "materials/sketchmateriallibrary.h"
#include "model/sketchdocument.h"
#include "model/sketchlayer.h"
#include "model/sketchshape.h"
#include "skin/controls/skingridview.h"
#include "skin/controls/skinslider.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QThreadPool>
#include <QWheelEvent>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define BENCH_COUNTS_UNDER_CALLGRIND 1
#endif

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

const QSize WindowSize(1600, 1000);

// Time spent in the paint events of watched widgets (and their children),
// and the frames the windows flush.
class TimingApplication : public QApplication
{
public:
    TimingApplication(int &argc, char **argv)
        : QApplication(argc, argv)
    {
        m_clock.start();
    }

    // Nanoseconds on the clock the frames are stamped with.
    qint64 now() const { return m_clock.nsecsElapsed(); }
    // Called after each frame flushed, before it is stamped.
    void setFrameFlushed(std::function<void()> flushed) { m_frameFlushed = std::move(flushed); }
    int frames() const { return m_frames; }
    qint64 lastFrameEnd() const { return m_lastFrameEnd; }
    // The end of the last frame that held a paint of a document view; 0
    // for none.
    qint64 pageFrameEnd() const { return m_pageFrameEnd; }

    void watch(QWidget *widget) { m_watched = widget; }
    qint64 watchedPaintNanoseconds() const { return m_paintNanoseconds; }
    // The paint events of the document views, and the share of their
    // pixels they exposed.
    int viewPaints() const { return m_viewPaints; }
    // The paint events of the watched grid of rows.
    int watchedPaints() const { return m_watchedPaints; }
    qint64 viewPaintNanoseconds() const { return m_viewNanoseconds; }
    double viewPaintedShare() const { return m_viewPainted; }
    void resetWatch()
    {
        m_paintNanoseconds = 0;
        m_watchedPaints = 0;
        m_viewPaints = 0;
        m_viewPainted = 0.0;
        m_viewNanoseconds = 0;
        m_frames = 0;
        m_lastFrameEnd = 0;
        m_pageFrameEnd = 0;
    }

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints;
        // A window's repaint manager paints what is dirty into the
        // window's backing store and flushes it to the platform, all while
        // the window takes its update request; one that painted nothing
        // flushed nothing.
        if (event->type() == QEvent::UpdateRequest && receiver->isWidgetType()
            && static_cast<QWidget *>(receiver)->isWindow()) {
            const int paints = m_paints;
            const int viewPaints = m_viewPaints;
            const bool result = QApplication::notify(receiver, event);
            if (m_paints != paints) {
                if (m_frameFlushed)
                    m_frameFlushed();
                ++m_frames;
                m_lastFrameEnd = now();
                if (m_viewPaints != viewPaints)
                    m_pageFrameEnd = m_lastFrameEnd;
            }
            return result;
        }
        auto *view = qobject_cast<SketchDocumentView *>(receiver);
        if (event->type() == QEvent::Paint && view) {
            ++m_viewPaints;
            qint64 pixels = 0;
            for (const QRect &rect : static_cast<QPaintEvent *>(event)->region())
                pixels += qint64(rect.width()) * rect.height();
            m_viewPainted += double(pixels) / (double(view->width()) * view->height());
            QElapsedTimer timer;
            timer.start();
            const bool result = QApplication::notify(receiver, event);
            m_viewNanoseconds += timer.nsecsElapsed();
            return result;
        }
        if (event->type() != QEvent::Paint || !m_watched || !isWatched(receiver))
            return QApplication::notify(receiver, event);
        QElapsedTimer timer;
        timer.start();
        const bool result = QApplication::notify(receiver, event);
        m_paintNanoseconds += timer.nsecsElapsed();
        // The layer rows, thumbnails included, are the grid's paint.
        if (receiver->inherits("SkinGridView"))
            ++m_watchedPaints;
        return result;
    }

private:
    bool isWatched(QObject *object) const
    {
        for (; object; object = object->parent()) {
            if (object == m_watched)
                return true;
        }
        return false;
    }

    QElapsedTimer m_clock;
    std::function<void()> m_frameFlushed;
    int m_paints = 0;
    int m_frames = 0;
    qint64 m_lastFrameEnd = 0;
    qint64 m_pageFrameEnd = 0;
    QWidget *m_watched = nullptr;
    qint64 m_paintNanoseconds = 0;
    int m_watchedPaints = 0;
    int m_viewPaints = 0;
    double m_viewPainted = 0.0;
    qint64 m_viewNanoseconds = 0;
};

// Counts the instructions of its lifetime when the benchmark runs under
// callgrind, and dumps them under the name; nothing otherwise.
class CountedPhase
{
public:
    explicit CountedPhase(const QString &name)
        : m_name(name.toUtf8())
    {
#ifdef BENCH_COUNTS_UNDER_CALLGRIND
        if (!m_name.isEmpty())
            CALLGRIND_START_INSTRUMENTATION;
#endif
    }
    ~CountedPhase()
    {
#ifdef BENCH_COUNTS_UNDER_CALLGRIND
        if (m_name.isEmpty())
            return;
        CALLGRIND_STOP_INSTRUMENTATION;
        CALLGRIND_DUMP_STATS_AT(m_name.constData());
#endif
    }
    CountedPhase(const CountedPhase &) = delete;
    CountedPhase &operator=(const CountedPhase &) = delete;

private:
    QByteArray m_name;
};

TimingApplication *timingApp()
{
    return static_cast<TimingApplication *>(QCoreApplication::instance());
}

// Runs every posted event, timer and repaint until nothing is left to do.
void settle()
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    int idleRounds = 0;
    for (int round = 0; round < 10000 && idleRounds < 2; ++round) {
        QCoreApplication::sendPostedEvents();
        idleRounds = dispatcher->processEvents(QEventLoop::AllEvents) ? 0 : idleRounds + 1;
    }
}

double milliseconds(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : 0.5 * (values[middle - 1] + values[middle]);
}

QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2);
}

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button,
               Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QMouseEvent event(type, QPointF(pos), QPointF(widget->mapToGlobal(pos)), button, buttons, modifiers);
    QApplication::sendEvent(widget, &event);
}

void click(QWidget *widget, const QPoint &pos)
{
    sendMouse(widget, QEvent::MouseButtonPress, pos, Qt::LeftButton, Qt::LeftButton);
    sendMouse(widget, QEvent::MouseButtonRelease, pos, Qt::LeftButton, Qt::NoButton);
}

void wheel(QWidget *widget, const QPoint &pos, int delta, Qt::KeyboardModifiers modifiers)
{
    QWheelEvent event(QPointF(pos), QPointF(widget->mapToGlobal(pos)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &event);
}

// One action's figures: total time until idle (for real input: until its
// last frame), the time until the frame that showed the page as the action
// left it, and the part of it spent painting the view and the layers
// panel. What comes after the page's frame, the layers' thumbnails above
// all, is the total's alone.
struct Sample
{
    double total = 0.0;
    double shown = 0.0;
    // ms of a full repaint of the page as the action found it; 0 where
    // none was taken.
    double reference = 0.0;
    double panelPaint = 0.0;
    int panelPaints = 0;
    int viewPaints = 0;
    double viewPainted = 0.0;
    double viewPaint = 0.0;
    int frames = 0;
};

// An action that began at `start` and ended at `end` on the application's
// clock; one that painted no page was shown when it ended.
Sample sample(qint64 start, qint64 end)
{
    const qint64 shown = timingApp()->pageFrameEnd() > 0 ? timingApp()->pageFrameEnd() : end;
    return {(end - start) / 1e6,
            (shown - start) / 1e6,
            0.0,
            timingApp()->watchedPaintNanoseconds() / 1e6,
            timingApp()->watchedPaints(),
            timingApp()->viewPaints(),
            timingApp()->viewPaintedShare(),
            timingApp()->viewPaintNanoseconds() / 1e6,
            timingApp()->frames()};
}

struct Row
{
    QString name;
    double limit; // in full view repaints until the page is shown; 0 for none
    std::vector<Sample> samples;
    // ms of one full repaint of the page at rest, for the samples that took
    // none of their own.
    double reference = 0.0;
    // ms of one full repaint of the page as the last action left it (a
    // selected or translucent page costs more to paint); 0 where not taken.
    double after = 0.0;
    int lost = 0; // samples whose input did not all arrive
};

// Waits, dispatching events, until `condition` holds or `limit` ms (a few
// seconds) have passed; returns the condition.
bool waitFor(const std::function<bool()> &condition, qint64 limit = 5000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < limit) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(5);
    }
    return condition();
}

class Bench
{
public:
    // Only the actions whose names hold `only` are measured.
    Bench(int shapes, int repetitions, const QString &only)
        : m_shapes(shapes)
        , m_repetitions(repetitions)
        , m_only(only)
    {
    }

    bool setUp()
    {
        if (!m_home.isValid())
            return false;
        qputenv("HOME", QFile::encodeName(m_home.path()));
        for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            qputenv(name, QFile::encodeName(m_home.filePath(QString::fromLatin1(name))));
        QStandardPaths::setTestModeEnabled(true);
        SketchMaterialLibrary::setFolders(m_home.filePath(QStringLiteral("program")),
                                          m_home.filePath(QStringLiteral("library")));
        QString generator = qEnvironmentVariable("LOOMDRAW_GEN_SCENE");
        if (generator.isEmpty())
            generator = QStringLiteral("/work/shared/bench/gen_scene.py");
        const QString base = m_home.filePath(QStringLiteral("page"));
        QProcess::execute(QStringLiteral("python3"), {generator, QString::number(m_shapes), base});
        m_page = base + QStringLiteral(".slf");
        if (!QFile::exists(m_page))
            return false;

        m_window = std::make_unique<MainWindow>();
        m_window->resize(WindowSize);
        m_window->show();
        settle();
        m_window->openFiles({m_page});
        settle();
        m_view = m_window->currentDocumentView();
        m_layers = m_window->findChild<SketchLayerControl *>(QStringLiteral("layerControl"));
        m_opacity = m_window->findChild<SkinSlider *>(QStringLiteral("opacitySlider"));
        m_selectAll = m_window->findChild<QAction *>(QStringLiteral("actionSelectAll"));
        m_undo = m_window->findChild<QAction *>(QStringLiteral("actionUndo"));
        if (!m_view || !m_layers || !m_opacity || !m_selectAll || !m_undo || m_view->shapeCount() != m_shapes)
            return false;
        timingApp()->watch(m_layers);
        if (!findClickTargets())
            return false;
        setUpInput();
        return true;
    }

    void run(const QString &mode)
    {
        m_rows.clear();
        showWholePage();
        const double wholePage = fullRepaint();
        measure(QStringLiteral("click selecting one shape"), 0.25, wholePage, [this](int i) {
            click(m_view, m_targets[size_t(i % 2)]);
        }, [this](int i) {
            if (i == 0)
                deselect();
        });
        measure(QStringLiteral("hover over a shape"), 0.1, wholePage, [this](int i) {
            sendMouse(m_view, QEvent::MouseMove, m_targets[size_t(i % 2)], Qt::NoButton, Qt::NoButton);
        });
        measure(QStringLiteral("select all"), 0.6, wholePage, [this](int) { m_selectAll->trigger(); },
                [this](int) { deselect(); });
        measure(QStringLiteral("live opacity of all selected"), 1.2, wholePage, [this](int i) {
            emit m_opacity->valueChanging(i % 2 ? 40 : 60);
        }, [this](int i) {
            if (i == 0) {
                m_selectAll->trigger();
                emit m_opacity->valueChanging(50);
            }
        });
        emit m_opacity->valueAccepted(50);
        settle();
        // The first change of a drag begins its undo step, which keeps the
        // state of every shape it changes.
        measure(QStringLiteral("live opacity: first change of a drag"), 1.2, wholePage, [this](int i) {
            emit m_opacity->valueChanging(i % 2 ? 40 : 60);
        }, [this](int i) {
            // The drag before lands where it went, and the thumbnails its
            // repaint of the panel asks for are made (on a worker, which
            // would otherwise paint beside the next change; under callgrind
            // that takes long).
            emit m_opacity->valueAccepted(i % 2 ? 60 : 40);
            settle();
            waitFor([this] { return !m_layers->thumbnails()->hasWanted(); }, 600000);
        });
        emit m_opacity->valueAccepted(50);
        settle();
        measure(QStringLiteral("undo of that change"), 1.2, wholePage, [this](int) { m_undo->trigger(); },
                [this](int i) {
                    m_selectAll->trigger();
                    emit m_opacity->valueChanging(i % 2 ? 40 : 60);
                    emit m_opacity->valueAccepted(i % 2 ? 40 : 60);
                });
        backToTheGeneratedPage();
        measure(QStringLiteral("zoom step (Ctrl+wheel)"), 1.5, wholePage, [this](int i) {
            wheel(m_view, m_view->rect().center(), i % 2 ? -120 : 120, Qt::ControlModifier);
        });
        showWholePage();
        measure(QStringLiteral("click on the current layer's row"), 0.1, wholePage, [this](int) {
            click(m_layers->grid(), currentLayerRowPoint());
        });
        measurePanelAfterEdit(wholePage);
        measureOpening(wholePage);
        showWholePage();
        measureRealInput(wholePage);

        // Scrolling needs a page larger than the view.
        m_view->setZoom(2.0f);
        settle();
        const double magnified = fullRepaint();
        measure(QStringLiteral("scroll: three single steps of the bar"), 0.5, magnified, [this](int i) {
            QScrollBar *bar = m_view->verticalScrollBar();
            for (int step = 0; step < 3; ++step)
                bar->triggerAction(i % 2 ? QAbstractSlider::SliderSingleStepSub : QAbstractSlider::SliderSingleStepAdd);
        });
        measure(QStringLiteral("scroll: one wheel notch (50 px)"), 0.5, magnified, [this](int i) {
            wheel(m_view, m_view->rect().center(), i % 2 ? 120 : -120, Qt::NoModifier);
        });
        measureReal(QStringLiteral("scroll: one wheel notch (50 px)"), 0.5, magnified, [this](int i) {
            m_input->wheel(m_view, m_view->rect().center(), i % 2 != 0);
        }, [this](int) { pointAt(m_view->rect().center()); });
        showWholePage();
        report(mode, wholePage, magnified);
    }

    double exportSeconds() const
    {
        QString program = qEnvironmentVariable("LOOMDRAW_PROGRAM");
        if (program.isEmpty())
            program = QCoreApplication::applicationDirPath() + QStringLiteral("/../app/Loomdraw");
        if (!QFile::exists(program))
            return 0.0;
        std::vector<double> times;
        const QString image = m_home.filePath(QStringLiteral("export.png"));
        for (int i = 0; i < 5; ++i) {
            QElapsedTimer timer;
            timer.start();
            QProcess::execute(program, {QStringLiteral("-exportimage"), m_page, image});
            times.push_back(milliseconds(timer));
        }
        return median(times);
    }

private:
    // The input along the user's road, if the platform gives it; checked
    // on a click, which must select the shape under it.
    void setUpInput()
    {
        m_input = WindowInput::create(m_window.get(), &m_inputError);
        if (!m_input)
            return;
        m_window->activateWindow();
        if (!waitFor([this] { return m_window->isActiveWindow(); })) {
            m_inputError = QStringLiteral("the window never became active for %1").arg(m_input->road());
            m_input.reset();
            return;
        }
        const QPoint target = m_targets.front();
        SketchShape *shape = m_view->shapeAt(target.x(), target.y());
        m_input->press(m_view, target);
        m_input->release(m_view, target);
        const bool arrived = m_input->deliver();
        settle();
        if (!arrived || !shape || !shape->isSelected()) {
            m_inputError = QStringLiteral("a click through %1 did not select the shape under it").arg(m_input->road());
            m_input.reset();
        }
        deselect();
    }

    // The actions of the rows above that a user takes with the mouse, the
    // wheel and the keys, on the page at zoom 1, and a drag.
    void measureRealInput(double wholePage)
    {
        measureReal(QStringLiteral("click selecting one shape"), 0.25, wholePage, [this](int i) {
            const QPoint target = m_targets[size_t(i % 2)];
            m_input->press(m_view, target);
            m_input->release(m_view, target);
        }, [this](int i) {
            if (i == 0)
                deselect();
            pointAt(m_targets[size_t(i % 2)]);
        });
        measureRealDrag(wholePage);
        measureReal(QStringLiteral("select all (Ctrl+A)"), 0.6, wholePage, [this](int) { typeWithCtrl(Qt::Key_A); },
                    [this](int) { deselect(); });
        measureReal(QStringLiteral("undo of an opacity change (Ctrl+Z)"), 1.2, wholePage,
                    [this](int) { typeWithCtrl(Qt::Key_Z); }, [this](int i) {
                        m_selectAll->trigger();
                        emit m_opacity->valueChanging(i % 2 ? 40 : 60);
                        emit m_opacity->valueAccepted(i % 2 ? 40 : 60);
                    });
        deselect();
        measureReal(QStringLiteral("zoom step (Ctrl+wheel)"), 1.5, wholePage, [this](int i) {
            m_input->keyPress(Qt::Key_Control);
            m_input->wheel(m_view, m_view->rect().center(), i % 2 == 0);
            m_input->keyRelease(Qt::Key_Control);
        }, [this](int) { pointAt(m_view->rect().center()); });
        showWholePage();
    }

    // A drag of one shape, then of every shape (a press on one of them
    // after select all), by 8 px four times: from the press to the first
    // frame that shows the shapes moved, and from the release to the page
    // settled, against a full repaint of the page as the drag found it
    // (selected), which the limits are given in; then its steps, each
    // timed on its own: the press, the first move (which opens the drag's
    // command and takes the pictures the later moves are painted from),
    // the later moves and the release. Each drag is undone, untimed.
    void measureRealDrag(double reference)
    {
        measureRealDragOf(QStringLiteral("one shape"), 1.0, 0.5, reference, [this] { deselect(); });
        measureRealDragOf(QStringLiteral("all shapes"), 1.5, 1.2, reference, [this] {
            deselect();
            m_selectAll->trigger();
            settle();
        });
    }

    void measureRealDragOf(const QString &what, double startLimit, double endLimit, double reference,
                           const std::function<void()> &prepare)
    {
        const QString prefix = QStringLiteral("real: drag %1: ").arg(what);
        std::vector<Row> rows{{prefix + QStringLiteral("press to first moved frame"), startLimit, {}, reference},
                              {prefix + QStringLiteral("release to settled page"), endLimit, {}, reference},
                              {prefix + QStringLiteral("  press"), 0.0, {}, reference},
                              {prefix + QStringLiteral("  first move (8 px)"), 0.0, {}, reference},
                              {prefix + QStringLiteral("  each later move (8 px)"), 0.0, {}, reference}};
        if (!m_input || std::none_of(rows.begin(), rows.end(), [this](const Row &row) {
                return row.name.contains(m_only);
            }))
            return;
        Row &start = rows[0];
        Row &release = rows[1];
        Row &press = rows[2];
        Row &first = rows[3];
        Row &later = rows[4];
        const QPoint grip = m_targets.front();
        for (int i = 0; i < m_repetitions; ++i) {
            prepare();
            pointAt(grip);
            const double before = repaintTime();
            press.samples.push_back(timeReal(press, [&] { m_input->press(m_view, grip); }));
            QPoint at = grip;
            for (int move = 0; move < 4; ++move) {
                at += QPoint(8, 0);
                Row &row = move == 0 ? first : later;
                row.samples.push_back(timeReal(row, [&] { m_input->move(m_view, at); }));
            }
            release.samples.push_back(timeReal(release, [&] { m_input->release(m_view, at); }));
            // A user who moves at once after the press waits for the press
            // to be handled and shown, then for the move.
            Sample started = first.samples.back();
            started.total += press.samples.back().total;
            started.shown += press.samples.back().total;
            start.samples.push_back(started);
            for (Row *row : {&start, &release, &press, &first})
                row->samples.back().reference = before;
            m_undo->trigger();
            settle();
        }
        start.lost = std::max(press.lost, first.lost);
        deselect();
        m_rows.insert(m_rows.end(), rows.begin(), rows.end());
    }

    void typeWithCtrl(Qt::Key key)
    {
        m_input->keyPress(Qt::Key_Control);
        m_input->keyPress(key);
        m_input->keyRelease(key);
        m_input->keyRelease(Qt::Key_Control);
    }

    // The pointer over `pos` of the view, its hover handled.
    void pointAt(const QPoint &pos)
    {
        m_input->move(m_view, pos);
        m_input->deliver();
        settle();
    }

    void showWholePage()
    {
        m_view->setZoom(1.0f);
        m_view->horizontalScrollBar()->setValue(0);
        m_view->verticalScrollBar()->setValue(0);
        m_view->update();
        settle();
    }

    double fullRepaint(int repetitions = 0)
    {
        std::vector<double> times;
        for (int i = 0; i < (repetitions > 0 ? repetitions : m_repetitions); ++i)
            times.push_back(repaintTime());
        return median(times);
    }

    // One full repaint of the view as it is now, in ms; counted under the
    // name, if one is given.
    double repaintTime(const QString &counted = QString())
    {
        settle();
        CountedPhase phase(counted);
        QElapsedTimer timer;
        timer.start();
        m_view->repaint();
        return milliseconds(timer);
    }

    // The opacity rows leave the page translucent: every change they made
    // is undone, untimed, and nothing stays selected.
    void backToTheGeneratedPage()
    {
        SketchCommandManager *history = m_view->commandManager();
        for (int left = history->undoCount(); left > 0; --left)
            history->undo();
        deselect();
    }

    void deselect()
    {
        m_view->clearSelection();
        m_view->onSelectionChanged();
        m_view->update();
        settle();
    }

    // Two shapes of the current layer far apart, each the one the view
    // picks at its centre.
    bool findClickTargets()
    {
        const QList<SketchShape *> &shapes = m_view->currentLayer()->shapes();
        const QRect quarters[2] = {QRect(QPoint(0, 0), m_view->size() / 3),
                                   QRect(QPoint(m_view->width() / 2, m_view->height() / 3), m_view->size() / 4)};
        for (int target = 0; target < 2; ++target) {
            for (SketchShape *shape : shapes) {
                const QPoint centre = m_view->mapFromDocument(shape->boundingRect().center()).toPoint();
                if (quarters[target].contains(centre) && m_view->shapeAt(centre.x(), centre.y()) == shape) {
                    m_targets.push_back(centre);
                    break;
                }
            }
        }
        return m_targets.size() == 2;
    }

    QPoint currentLayerRowPoint() const
    {
        const QList<SketchLayer *> &layers = m_view->document()->layers();
        const int row = layers.size() - 1 - layers.indexOf(m_view->currentLayer());
        return m_layers->grid()->cellRect(m_layers->grid()->columnCount() - 1, row).center();
    }

    void measure(const QString &name, double limit, double reference, const std::function<void(int)> &action,
                 const std::function<void(int)> &prepare = {})
    {
        if (!name.contains(m_only))
            return;
        Row row{name, limit, {}, reference};
        for (int i = 0; i < m_repetitions; ++i) {
            if (prepare)
                prepare(i);
            const double before = repaintTime(QStringLiteral("full repaint before: ") + name);
            settle();
            timingApp()->resetWatch();
            const qint64 start = timingApp()->now();
            {
                CountedPhase phase(name);
                action(i);
                settle();
            }
            row.samples.push_back(sample(start, timingApp()->now()));
            row.samples.back().reference = before;
        }
        row.after = fullRepaint(3);
        m_rows.push_back(row);
    }

    // An action of real input: `prepare` is not timed.
    void measureReal(const QString &name, double limit, double reference, const std::function<void(int)> &action,
                     const std::function<void(int)> &prepare = {})
    {
        Row row{QStringLiteral("real: ") + name, limit, {}, reference};
        if (!m_input || !row.name.contains(m_only))
            return;
        for (int i = 0; i < m_repetitions; ++i) {
            if (prepare)
                prepare(i);
            const double before = repaintTime();
            row.samples.push_back(timeReal(row, [&] { action(i); }));
            row.samples.back().reference = before;
        }
        row.after = fullRepaint(3);
        m_rows.push_back(row);
    }

    // From the first event `send` sends until the window has flushed the
    // last frame they caused, through the input's own end of a frame (on
    // an X server the server's drawing of it); until the application is
    // idle again when they caused none.
    Sample timeReal(Row &row, const std::function<void()> &send)
    {
        settle();
        // Nothing of the frames before is left to draw.
        m_input->frameFlushed();
        timingApp()->resetWatch();
        timingApp()->setFrameFlushed([this] { m_input->frameFlushed(); });
        const qint64 start = timingApp()->now();
        send();
        if (!m_input->deliver())
            ++row.lost;
        settle();
        const qint64 idle = timingApp()->now();
        timingApp()->setFrameFlushed({});
        const qint64 end = timingApp()->frames() > 0 ? timingApp()->lastFrameEnd() : idle;
        return sample(start, end);
    }

    // One shape moved by one step of the history, the panel's paint alone.
    void measurePanelAfterEdit(double reference)
    {
        const QString name = QStringLiteral("layers panel repaint after one shape's edit");
        if (!name.contains(m_only))
            return;
        SketchShape *shape = m_view->currentLayer()->shapes().first();
        Row row{name, 0.25, {}, reference};
        Row editing{QStringLiteral("  (the whole edit of one shape)"), 0.0, {}, reference};
        for (int i = 0; i < m_repetitions; ++i) {
            settle();
            timingApp()->resetWatch();
            const qint64 start = timingApp()->now();
            auto *command = new SketchCommandUpdate(m_view, shape);
            shape->translate(i % 2 ? -1.0f : 1.0f, 0.0f);
            m_view->commandManager()->push(command, QStringLiteral("moveSelection"));
            settle();
            const Sample whole = sample(start, timingApp()->now());
            Sample panel;
            panel.total = panel.shown = panel.panelPaint = whole.panelPaint;
            panel.panelPaints = whole.panelPaints;
            row.samples.push_back(panel);
            editing.samples.push_back(whole);
        }
        m_rows.push_back(row);
        m_rows.push_back(editing);
    }

    void measureOpening(double reference)
    {
        const QString name = QStringLiteral("opening the page as a new tab until painted");
        if (!name.contains(m_only))
            return;
        Row row{name, 3.0, {}, reference};
        for (int i = 0; i < m_repetitions; ++i) {
            const QString copy = m_home.filePath(QStringLiteral("copy%1.slf").arg(i));
            QFile::remove(copy);
            QFile::copy(m_page, copy);
            settle();
            timingApp()->resetWatch();
            const qint64 start = timingApp()->now();
            m_window->openFiles({copy});
            settle();
            row.samples.push_back(sample(start, timingApp()->now()));
            m_window->closeCurView();
            settle();
        }
        m_openingMs = median(shownTimes(row));
        m_rows.push_back(row);
    }

    static std::vector<double> totals(const Row &row)
    {
        std::vector<double> values;
        for (const Sample &sample : row.samples)
            values.push_back(sample.total);
        return values;
    }

    static std::vector<double> shownTimes(const Row &row)
    {
        std::vector<double> values;
        for (const Sample &sample : row.samples)
            values.push_back(sample.shown);
        return values;
    }

    // Each sample's time in full repaints of the page as the action found
    // it, or as it was at rest.
    static std::vector<double> inRepaints(const Row &row, bool untilShown)
    {
        std::vector<double> values;
        for (const Sample &sample : row.samples) {
            const double reference = sample.reference > 0 ? sample.reference : row.reference;
            values.push_back((untilShown ? sample.shown : sample.total) / reference);
        }
        return values;
    }

    void report(const QString &mode, double wholePage, double magnified) const
    {
        QTextStream out(stdout);
        out << "\n== " << mode << " (" << QThreadPool::globalInstance()->maxThreadCount() << " pool threads, "
            << QThread::idealThreadCount() << " cores, load " << loadAverage() << ")\n";
        out << QStringLiteral("full view repaint: %1 ms at zoom 1, %2 ms at zoom 2 (view %3 x %4, device pixel "
                              "ratio %5)\n")
                   .arg(wholePage, 0, 'f', 1)
                   .arg(magnified, 0, 'f', 1)
                   .arg(m_view->width())
                   .arg(m_view->height())
                   .arg(m_view->devicePixelRatioF());
        out << QStringLiteral("platform %1; real input: %2\n")
                   .arg(QGuiApplication::platformName(),
                        m_input ? m_input->road() : QStringLiteral("none (%1)").arg(m_inputError));
        out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 %11\n")
                   .arg(QStringLiteral("action"), -46)
                   .arg(QStringLiteral("median ms"), 10)
                   .arg(QStringLiteral("repaints"), 9)
                   .arg(QStringLiteral("shown"), 6)
                   .arg(QStringLiteral("limit"), 6)
                   .arg(QStringLiteral("as left"), 8)
                   .arg(QStringLiteral("panel ms"), 9)
                   .arg(QStringLiteral("(paints)"), 8)
                   .arg(QStringLiteral("view ms"), 8)
                   .arg(QStringLiteral("view paints (share)"), 20)
                   .arg(QStringLiteral("frames"), 6);
        out << QStringLiteral("(repaints: until idle, against a full repaint of the page as the action found it, "
                              "median of the ratios; shown: the "
                              "same until the frame that showed the page, the one the limit holds, without the "
                              "layers' thumbnails made after it; as left: against one repaint of the page as the "
                              "action left it; real: from the first event sent until the window flushed the last "
                              "frame it caused, and an X server drew it)\n");
        for (const Row &row : m_rows) {
            std::vector<double> panel;
            std::vector<double> view;
            std::vector<double> paints;
            std::vector<double> painted;
            std::vector<double> panelPaints;
            std::vector<double> frames;
            for (const Sample &sample : row.samples) {
                frames.push_back(sample.frames);
                panel.push_back(sample.panelPaint);
                panelPaints.push_back(sample.panelPaints);
                view.push_back(sample.viewPaint);
                paints.push_back(sample.viewPaints);
                painted.push_back(sample.viewPainted);
            }
            const double total = median(totals(row));
            const double repaints = median(inRepaints(row, false));
            const double shown = median(inRepaints(row, true));
            QString notes;
            if (row.limit > 0 && shown > row.limit)
                notes += QStringLiteral(" over the limit");
            if (row.lost > 0)
                notes += QStringLiteral(" (input lost in %1 of %2)").arg(row.lost).arg(row.samples.size());
            out << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 %10 (%11) %12%13\n")
                       .arg(row.name, -46)
                       .arg(total, 10, 'f', 2)
                       .arg(repaints, 9, 'f', 3)
                       .arg(shown, 6, 'f', 3)
                       .arg(row.limit > 0 ? QString::number(row.limit) : QString(), 6)
                       .arg(row.after > 0 ? QString::number(total / row.after, 'f', 3) : QString(), 8)
                       .arg(median(panel), 9, 'f', 2)
                       .arg(median(panelPaints), 8, 'f', 0)
                       .arg(median(view), 8, 'f', 2)
                       .arg(median(paints), 12, 'f', 0)
                       .arg(median(painted), 0, 'f', 3)
                       .arg(median(frames), 6, 'f', 0)
                       .arg(notes);
        }
        out.flush();
    }

public:
    double openingMs() const { return m_openingMs; }

private:
    int m_shapes;
    int m_repetitions;
    QString m_only;
    QTemporaryDir m_home;
    QString m_page;
    std::unique_ptr<MainWindow> m_window;
    SketchDocumentView *m_view = nullptr;
    SketchLayerControl *m_layers = nullptr;
    SkinSlider *m_opacity = nullptr;
    QAction *m_selectAll = nullptr;
    QAction *m_undo = nullptr;
    std::unique_ptr<WindowInput> m_input;
    QString m_inputError;
    std::vector<QPoint> m_targets;
    std::vector<Row> m_rows;
    double m_openingMs = 0.0;
};

} // namespace

// Takes --ratio R (or --ratio=R) out of the arguments: the scale Qt is to
// show the window at, set before the application starts.
void takeRatio(int *argc, char **argv)
{
    int kept = 1;
    for (int i = 1; i < *argc; ++i) {
        const QByteArray argument(argv[i]);
        QByteArray ratio;
        if (argument == "--ratio" && i + 1 < *argc)
            ratio = argv[++i];
        else if (argument.startsWith("--ratio="))
            ratio = argument.mid(8);
        else
            argv[kept++] = argv[i];
        if (!ratio.isEmpty())
            qputenv("QT_SCALE_FACTOR", ratio);
    }
    *argc = kept;
    argv[kept] = nullptr;
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    takeRatio(&argc, argv);
    TimingApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const int shapes = arguments.size() > 1 ? arguments.at(1).toInt() : 10000;
    const int repetitions = arguments.size() > 2 ? qMax(1, arguments.at(2).toInt()) : 15;
    const QString only = arguments.value(3);

    Bench bench(shapes, repetitions, only);
    if (!bench.setUp()) {
        std::fprintf(stderr, "bench_interaction: the generated page did not open\n");
        return 1;
    }
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    bench.run(QStringLiteral("parallel"));
    const double parallelOpening = bench.openingMs();
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    bench.run(QStringLiteral("single-threaded"));
    QThreadPool::globalInstance()->setMaxThreadCount(threads);

    const double exportMs = parallelOpening > 0 ? bench.exportSeconds() : 0.0;
    QTextStream out(stdout);
    if (exportMs > 0) {
        out << QStringLiteral("\nwhole-process export of the page: %1 ms (median of 5); opening until painted: "
                              "%2x it (parallel), %3x (single-threaded); load %4\n")
                   .arg(exportMs, 0, 'f', 0)
                   .arg(parallelOpening / exportMs, 0, 'f', 2)
                   .arg(bench.openingMs() / exportMs, 0, 'f', 2)
                   .arg(loadAverage());
    }
    return 0;
}
