#pragma once

#include <QPoint>
#include <QString>
#include <Qt>

#include <memory>

class QWidget;

// Input for a benchmark, taking the road a user's own takes into a
// top-level window: on the xcb platform it is faked in the X server
// (XTest) from a connection of its own, so that the server, the platform
// plugin, the application's dispatch and the widget all take their share
// of the time; on any other platform it enters the platform's window-system
// event queue, where a platform plugin puts what it reads. Positions are
// positions in a widget of the window, mapped to the screen.
//
// The events of an action are sent as they are called and taken in by
// deliver(). The keyboard modifiers follow the keys held, as on a real
// keyboard. One input serves one window; a key or button pressed stays
// held until its release is sent, destruction releases nothing.
class WindowInput
{
public:
    // The input for the platform the application runs on; null, with the
    // reason in `error`, when it cannot be had (an X server without XTest).
    static std::unique_ptr<WindowInput> create(QWidget *window, QString *error);

    virtual ~WindowInput() = default;
    WindowInput(const WindowInput &) = delete;
    WindowInput &operator=(const WindowInput &) = delete;

    // How the events travel, for the report.
    virtual QString road() const = 0;

    // The pointer to `pos` of `widget`, with the buttons held.
    virtual void move(QWidget *widget, const QPoint &pos) = 0;
    // The left button, at `pos` of `widget` (the pointer moves there first
    // when it is elsewhere).
    virtual void press(QWidget *widget, const QPoint &pos) = 0;
    virtual void release(QWidget *widget, const QPoint &pos) = 0;
    // One wheel notch away from the user (`up`) or towards them.
    virtual void wheel(QWidget *widget, const QPoint &pos, bool up) = 0;
    // Qt::Key_Control and the letters.
    virtual void keyPress(Qt::Key key) = 0;
    virtual void keyRelease(Qt::Key key) = 0;

    // Returns once the application has dispatched every event sent so far;
    // false when they had not all arrived within a few seconds.
    virtual bool deliver() = 0;

    // Called right after the window's backing store has flushed a frame to
    // the platform; returns once the frame is where the user sees it.
    virtual void frameFlushed() {}

protected:
    WindowInput() = default;

    // Where `pos` of `widget` lies in the platform's own pixels, which on a
    // high-density screen are more than Qt's (QT_SCALE_FACTOR): on the
    // screen, and in the widget's top-level window.
    static QPoint screenPixels(const QWidget *widget, const QPoint &pos);
    static QPointF windowPixels(const QWidget *widget, const QPoint &pos);
};
