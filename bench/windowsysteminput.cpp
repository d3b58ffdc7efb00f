/*
 * Feeds mouse, wheel and key events into Qt's window-system event queue for the one window it was
 * made for, tracking the held left button and Ctrl itself because the events must carry them.
 * Every event goes to that window's handle with positions mapped through windowPixels and
 * screenPixels. deliver then has the queued events processed before it returns.
 */
#include "bench/windowsysteminput.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

WindowSystemInput::WindowSystemInput(QWidget *window)
    : m_window(window)
{
}

QString WindowSystemInput::road() const
{
    return QStringLiteral("the window-system event queue of the %1 platform").arg(QGuiApplication::platformName());
}

void WindowSystemInput::move(QWidget *widget, const QPoint &pos)
{
    mouse(widget, pos, Qt::NoButton, QEvent::MouseMove);
}

void WindowSystemInput::press(QWidget *widget, const QPoint &pos)
{
    m_buttons |= Qt::LeftButton;
    mouse(widget, pos, Qt::LeftButton, QEvent::MouseButtonPress);
}

void WindowSystemInput::release(QWidget *widget, const QPoint &pos)
{
    // The bit is cleared before sending, so the release reports no left button held while naming
    // the left button as the one that changed.
    m_buttons &= ~Qt::MouseButtons(Qt::LeftButton);
    mouse(widget, pos, Qt::LeftButton, QEvent::MouseButtonRelease);
}

void WindowSystemInput::wheel(QWidget *widget, const QPoint &pos, bool up)
{
    // The wheel goes to the top-level window, not the widget, with no pixel delta and one standard
    // step of angle delta, positive y away from the user, carrying the Ctrl state kept by key().
    QWindowSystemInterface::handleWheelEvent(m_window->windowHandle(), windowPixels(widget, pos),
                                             QPointF(screenPixels(widget, pos)), QPoint(),
                                             QPoint(0, up ? QWheelEvent::DefaultDeltasPerStep
                                                          : -QWheelEvent::DefaultDeltasPerStep),
                                             m_modifiers);
}

void WindowSystemInput::keyPress(Qt::Key key)
{
    this->key(key, QEvent::KeyPress);
}

void WindowSystemInput::keyRelease(Qt::Key key)
{
    this->key(key, QEvent::KeyRelease);
}

bool WindowSystemInput::deliver()
{
    // The queued events are processed right here, so none can be missing afterwards and the result
    // is always true.
    QWindowSystemInterface::flushWindowSystemEvents();
    return true;
}

void WindowSystemInput::mouse(QWidget *widget, const QPoint &pos, Qt::MouseButton button, QEvent::Type type)
{
    // The platform gives window coordinates, in its own pixels, and the
    // buttons held after the event.
    QWindowSystemInterface::handleMouseEvent(m_window->windowHandle(), windowPixels(widget, pos),
                                             QPointF(screenPixels(widget, pos)), m_buttons, button,
                                             type, m_modifiers);
}

void WindowSystemInput::key(Qt::Key key, QEvent::Type type)
{
    // As the X server does: a key event carries the modifiers held before
    // it, so Ctrl's own press comes without Ctrl and its release with it.
    const Qt::KeyboardModifiers held = m_modifiers;
    if (key == Qt::Key_Control) {
        if (type == QEvent::KeyPress)
            m_modifiers |= Qt::ControlModifier;
        else
            m_modifiers &= ~Qt::KeyboardModifiers(Qt::ControlModifier);
    }
    QString text;
    // Only letters carry text: with Ctrl held the control character (A gives 1, Z gives 26),
    // otherwise the lowercase letter; Ctrl and other keys send empty text.
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        text = held & Qt::ControlModifier ? QString(QChar(key - Qt::Key_A + 1)) : QString(QChar(key).toLower());
    QWindowSystemInterface::handleKeyEvent(m_window->windowHandle(), type, key, held, text);
}
