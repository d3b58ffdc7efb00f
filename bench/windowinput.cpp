/*
 * Chooses the input for the running platform and maps widget positions into the platform's native
 * pixels, which both kinds of input hand to the system.
 */
#include "bench/windowinput.h"

#include "bench/windowsysteminput.h"
#include "bench/xtestinput.h"

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <private/qhighdpiscaling_p.h>

std::unique_ptr<WindowInput> WindowInput::create(QWidget *window, QString *error)
{
    // On xcb a failed XTest input returns null with its error; it does not fall back to the event
    // queue.
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return XTestInput::open(error);
    return std::make_unique<WindowSystemInput>(window);
}

QPoint WindowInput::screenPixels(const QWidget *widget, const QPoint &pos)
{
    return QHighDpi::toNativePixels(widget->mapToGlobal(pos), widget->window()->windowHandle());
}

QPointF WindowInput::windowPixels(const QWidget *widget, const QPoint &pos)
{
    const QWidget *window = widget->window();
    return QHighDpi::toNativeLocalPosition(QPointF(widget->mapTo(window, pos)), window->windowHandle());
}
