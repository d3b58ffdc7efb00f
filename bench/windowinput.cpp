#include "bench/windowinput.h"

#include "bench/windowsysteminput.h"
#include "bench/xtestinput.h"

#include <QGuiApplication>

std::unique_ptr<WindowInput> WindowInput::create(QWidget *window, QString *error)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return XTestInput::open(error);
    return std::make_unique<WindowSystemInput>(window);
}
