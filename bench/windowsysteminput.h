#pragma once

#include "bench/windowinput.h"

#include <QEvent>
#include <QPointer>

class QWindow;

// Input put into the platform's window-system event queue, where a
// platform plugin puts the events it reads from the system, and dispatched
// from there as the plugin's are: through the application's shortcut map,
// its mouse and key handling and the window to the widget. For the
// platforms without an input device of their own (offscreen).
class WindowSystemInput : public WindowInput
{
public:
    explicit WindowSystemInput(QWidget *window);

    QString road() const override;
    void move(QWidget *widget, const QPoint &pos) override;
    void press(QWidget *widget, const QPoint &pos) override;
    void release(QWidget *widget, const QPoint &pos) override;
    void wheel(QWidget *widget, const QPoint &pos, bool up) override;
    void keyPress(Qt::Key key) override;
    void keyRelease(Qt::Key key) override;
    bool deliver() override;

private:
    void mouse(QWidget *widget, const QPoint &pos, Qt::MouseButton button, QEvent::Type type);
    void key(Qt::Key key, QEvent::Type type);

    QPointer<QWidget> m_window;
    Qt::MouseButtons m_buttons = Qt::NoButton;
    Qt::KeyboardModifiers m_modifiers = Qt::NoModifier;
};
