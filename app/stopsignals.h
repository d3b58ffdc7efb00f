#ifndef STOPSIGNALS_H
#define STOPSIGNALS_H

#include <QObject>

#include <csignal>

class QSocketNotifier;

// Turns the signals that stop a desktop program (SIGTERM from a logout or
// `kill`, SIGHUP when its terminal closes, SIGINT from Ctrl+C) into one Qt
// signal from the event loop, so that the program can keep its work and
// end in order instead of at once.
//
// The handler only writes the signal's number to a pipe, which is all a
// handler may safely do; a socket notifier reads it in the event loop. A
// signal that was ignored when the object was made (SIGHUP under nohup)
// stays ignored. Every later signal, also one that comes while the program
// reacts to the first, is taken and changes nothing.
//
// One object at a time. It owns the pipe and the notifier, and gives the
// signals their former handling back when it goes.
class StopSignals : public QObject
{
    Q_OBJECT

public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

    StopSignals(const StopSignals &) = delete;
    StopSignals &operator=(const StopSignals &) = delete;

    // False when the pipe could not be made: the signals then keep their
    // former handling.
    bool isActive() const { return m_notifier != nullptr; }

signals:
    // Emitted once, for the first stop signal.
    void stopRequested(int signalNumber);

private:
    void readPipe();

    static constexpr int handledCount = 3;
    int m_pipe[2] = {-1, -1};
    QSocketNotifier *m_notifier = nullptr;
    // The former handling of each signal this object took over.
    struct sigaction m_former[handledCount] = {};
    bool m_installed[handledCount] = {};
    bool m_requested = false;
};

#endif // STOPSIGNALS_H
