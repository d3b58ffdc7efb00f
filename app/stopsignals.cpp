/*
 * Turns SIGTERM, SIGHUP and SIGINT into a Qt signal through a non-blocking pipe. The handler
 * writes one byte per signal to the pipe's writing end, and a socket notifier on the reading end
 * calls readPipe in the event loop. The file-level writingEnd is the only state the handler and
 * the object share.
 */
#include "app/stopsignals.h"

#include <QSocketNotifier>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The order here is the slot order of m_former and m_installed, and the static_assert in the
// constructor checks that the count matches.
const int handledSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The pipe's writing end while an object handles the signals.
volatile sig_atomic_t writingEnd = -1;

void onStopSignal(int number)
{
    // write may change errno, and the code the signal interrupted may be about to read it, so
    // errno is put back before returning.
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    // A full pipe already holds a request: losing this byte loses nothing.
    const ssize_t written = ::write(writingEnd, &byte, 1);
    static_cast<void>(written);
    errno = savedErrno;
}

} // namespace

StopSignals::StopSignals(QObject *parent)
    : QObject(parent)
{
    static_assert(sizeof handledSignals / sizeof *handledSignals == handledCount, "one slot per signal");
    // writingEnd is one global, so a second live object would take the pipe from the first.
    Q_ASSERT(writingEnd < 0);
    if (::pipe2(m_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        m_pipe[0] = m_pipe[1] = -1;
        return;
    }
    // This is set before any handler is installed, so the first signal already reaches the pipe.
    writingEnd = m_pipe[1];
    m_notifier = new QSocketNotifier(m_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &StopSignals::readPipe);

    struct sigaction action = {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    // System calls the signal interrupts go on; the event loop notices the
    // pipe.
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < handledCount; ++i) {
        // A signal whose handling cannot be queried, or that is ignored, keeps its handling, and
        // its m_installed stays false, so the destructor leaves it alone.
        if (::sigaction(handledSignals[i], nullptr, &m_former[i]) != 0 || m_former[i].sa_handler == SIG_IGN)
            continue;
        m_installed[i] = ::sigaction(handledSignals[i], &action, nullptr) == 0;
    }
}

StopSignals::~StopSignals()
{
    for (int i = 0; i < handledCount; ++i) {
        if (m_installed[i])
            ::sigaction(handledSignals[i], &m_former[i], nullptr);
    }
    if (m_pipe[1] >= 0) {
        // The handlers are restored first, so no handler should still write to the descriptor
        // being closed.
        writingEnd = -1;
        ::close(m_pipe[1]);
        delete m_notifier;
        ::close(m_pipe[0]);
    }
}

void StopSignals::readPipe()
{
    unsigned char bytes[64];
    for (;;) {
        // The pipe is non-blocking, so this loop drains every queued byte and ends when read fails
        // with EAGAIN or returns 0.
        const ssize_t got = ::read(m_pipe[0], bytes, sizeof bytes);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return;
        // Only the first byte ever read is reported; the bytes after it, in this read or later
        // ones, are drained and dropped.
        if (!m_requested) {
            m_requested = true;
            emit stopRequested(int(bytes[0]));
        }
    }
}
