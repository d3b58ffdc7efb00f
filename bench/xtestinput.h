#pragma once

#include "bench/windowinput.h"

#include <QAbstractNativeEventFilter>

class QEventLoop;
struct _XDisplay;
struct xcb_connection_t;

// Input faked in the X server through XTest, on a connection of its own,
// for a window of an application on the xcb platform: the server routes it
// to the window like a device's, and the platform plugin reads it from the
// application's connection. The server queues faked input and routes it
// when it gets round to it, after requests that came later, so nothing
// sent behind the events can tell they have arrived: the input counts
// instead the device events the application reads (a native event filter
// that takes nothing out), one for each it faked.
class XTestInput : public WindowInput, public QAbstractNativeEventFilter
{
public:
    // Null, with the reason in `error`, when the display cannot be opened
    // or has no XTest and XInput.
    static std::unique_ptr<XTestInput> open(QString *error);
    ~XTestInput() override;

    QString road() const override;
    void move(QWidget *widget, const QPoint &pos) override;
    void press(QWidget *widget, const QPoint &pos) override;
    void release(QWidget *widget, const QPoint &pos) override;
    void wheel(QWidget *widget, const QPoint &pos, bool up) override;
    void keyPress(Qt::Key key) override;
    void keyRelease(Qt::Key key) override;
    bool deliver() override;
    // A round trip on the application's own connection: the server has
    // then drawn every picture the application sent before it.
    void frameFlushed() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;

private:
    XTestInput(_XDisplay *display, xcb_connection_t *application, int xinputOpcode);
    void pointerTo(QWidget *widget, const QPoint &pos);
    void button(unsigned int number, bool down);
    void key(Qt::Key key, bool down);

    _XDisplay *m_display;               // ours, closed on destruction
    xcb_connection_t *m_application;    // the platform plugin's
    int m_xinputOpcode;
    QPoint m_pointer;                   // where the faked pointer is
    quint64 m_eventsSent = 0;
    quint64 m_eventsSeen = 0;
    QEventLoop *m_waiting = nullptr;
};
