/*
 * Fakes pointer, button and key input through XTest on a display connection of its own, and counts
 * each device event the application reads on its own xcb connection against each one faked. With
 * these counts deliver runs a local event loop until every faked event has been read or the
 * timeout ends it. open checks the platform connection and both extensions before the constructor
 * records the pointer position and installs the native event filter, which the destructor removes
 * before closing the display.
 */
#include "bench/xtestinput.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>
#include <qpa/qplatformnativeinterface.h>

#include <cstdlib>

// Last: Xlib's macros (KeyPress, None, Bool ...) would rename Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/XI2.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

namespace {

// Events not taken in within this time were lost on the way.
const int DeliveryTimeoutMs = 5000;

// Only Ctrl and the letters have keysyms; anything else gives NoSymbol, for which no keycode is
// found, so key() sends nothing.
unsigned long keysymFor(Qt::Key key)
{
    if (key == Qt::Key_Control)
        return XK_Control_L;
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return XK_a + (key - Qt::Key_A);
    return NoSymbol;
}

} // namespace

std::unique_ptr<XTestInput> XTestInput::open(QString *error)
{
    QPlatformNativeInterface *native = QGuiApplication::platformNativeInterface();
    auto *application = native ? static_cast<xcb_connection_t *>(
                                     native->nativeResourceForIntegration(QByteArrayLiteral("connection")))
                               : nullptr;
    if (!application) {
        *error = QStringLiteral("the xcb platform shows no connection");
        return nullptr;
    }
    Display *display = XOpenDisplay(nullptr);
    if (!display) {
        *error = QStringLiteral("cannot open the display %1").arg(qEnvironmentVariable("DISPLAY"));
        return nullptr;
    }
    int eventBase = 0;
    int errorBase = 0;
    int major = 0;
    int minor = 0;
    int xinputOpcode = 0;
    // The XInput opcode is kept to recognise the generic events the plugin reads; the event and
    // error bases are overwritten and not used.
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)
        || !XQueryExtension(display, "XInputExtension", &xinputOpcode, &eventBase, &errorBase)) {
        // No object exists yet to own the display, so each failure after it opened closes it here.
        XCloseDisplay(display);
        *error = QStringLiteral("the X server has no XTest or no XInput");
        return nullptr;
    }
    return std::unique_ptr<XTestInput>(new XTestInput(display, application, xinputOpcode));
}

XTestInput::XTestInput(_XDisplay *display, xcb_connection_t *application, int xinputOpcode)
    : m_display(display)
    , m_application(application)
    , m_xinputOpcode(xinputOpcode)
{
    // A move to where the pointer is already makes no event.
    Window root = 0;
    Window child = 0;
    int x = 0;
    int y = 0;
    int windowX = 0;
    int windowY = 0;
    unsigned int mask = 0;
    XQueryPointer(m_display, DefaultRootWindow(m_display), &root, &child, &x, &y, &windowX, &windowY, &mask);
    m_pointer = QPoint(x, y);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

XTestInput::~XTestInput()
{
    QCoreApplication::instance()->removeNativeEventFilter(this);
    XCloseDisplay(m_display);
}

QString XTestInput::road() const
{
    return QStringLiteral("XTest through the X server %1").arg(QString::fromLocal8Bit(DisplayString(m_display)));
}

void XTestInput::move(QWidget *widget, const QPoint &pos)
{
    pointerTo(widget, pos);
}

void XTestInput::press(QWidget *widget, const QPoint &pos)
{
    pointerTo(widget, pos);
    button(1, true);
}

void XTestInput::release(QWidget *widget, const QPoint &pos)
{
    pointerTo(widget, pos);
    button(1, false);
}

void XTestInput::wheel(QWidget *widget, const QPoint &pos, bool up)
{
    // The core protocol's wheel: a click of button 4 (away) or 5.
    pointerTo(widget, pos);
    button(up ? 4 : 5, true);
    button(up ? 4 : 5, false);
}

void XTestInput::keyPress(Qt::Key key)
{
    this->key(key, true);
}

void XTestInput::keyRelease(Qt::Key key)
{
    this->key(key, false);
}

bool XTestInput::deliver()
{
    XFlush(m_display);
    // Nothing is waited for when every faked event was already seen, for example when all moves
    // went to the pointer's present position and so counted none.
    if (m_eventsSeen < m_eventsSent) {
        QEventLoop loop;
        // m_waiting lets the filter quit this loop as soon as the last event is seen; otherwise
        // the timer quits it after DeliveryTimeoutMs.
        m_waiting = &loop;
        QTimer::singleShot(DeliveryTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
        m_waiting = nullptr;
    }
    const bool arrived = m_eventsSeen >= m_eventsSent;
    // What is lost stays lost: the next action waits for its own.
    m_eventsSeen = m_eventsSent;
    return arrived;
}

void XTestInput::frameFlushed()
{
    // The reply's content is not needed, only the wait for it, so it is just freed.
    std::free(xcb_get_input_focus_reply(m_application, xcb_get_input_focus(m_application), nullptr));
}

bool XTestInput::nativeEventFilter(const QByteArray &eventType, void *message, long *)
{
    if (eventType != "xcb_generic_event_t")
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    // The top bit of response_type marks events sent with SendEvent; masking it lets those count
    // as well.
    const int type = event->response_type & 0x7f;
    bool input = type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE;
    if (type == XCB_GE_GENERIC) {
        // The platform plugin reads the pointer through XInput 2.
        auto *generic = static_cast<xcb_ge_generic_event_t *>(message);
        input = generic->extension == m_xinputOpcode && generic->event_type >= XI_KeyPress
                && generic->event_type <= XI_Motion;
    }
    // Each key or pointer event seen counts once, and the filter never consumes it, so Qt still
    // dispatches it.
    if (input && ++m_eventsSeen >= m_eventsSent && m_waiting)
        m_waiting->quit();
    return false;
}

void XTestInput::pointerTo(QWidget *widget, const QPoint &pos)
{
    const QPoint global = screenPixels(widget, pos);
    if (global == m_pointer)
        return;
    m_pointer = global;
    // Screen -1 means the current screen; each motion sent is one more event to expect.
    XTestFakeMotionEvent(m_display, -1, global.x(), global.y(), CurrentTime);
    ++m_eventsSent;
}

void XTestInput::button(unsigned int number, bool down)
{
    XTestFakeButtonEvent(m_display, number, down ? True : False, CurrentTime);
    ++m_eventsSent;
}

void XTestInput::key(Qt::Key key, bool down)
{
    const KeyCode code = XKeysymToKeycode(m_display, keysymFor(key));
    if (code == 0)
        return;
    XTestFakeKeyEvent(m_display, code, down ? True : False, CurrentTime);
    ++m_eventsSent;
}
