#include "skin/windows/screenplacement.h"

#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QWidget>

#include <limits>

namespace {

// The start of a span of `length` moved into [areaStart, areaStart + areaLength).
int fittedStart(int start, int length, int areaStart, int areaLength)
{
    if (length >= areaLength)
        return areaStart;
    const int areaEnd = areaStart + areaLength;
    if (start + length > areaEnd)
        start = areaEnd - length;
    return qMax(start, areaStart);
}

qint64 squaredDistance(const QPoint &point, const QRect &rect)
{
    const qint64 dx = point.x() < rect.left() ? rect.left() - point.x()
                      : point.x() > rect.right() ? point.x() - rect.right() : 0;
    const qint64 dy = point.y() < rect.top() ? rect.top() - point.y()
                      : point.y() > rect.bottom() ? point.y() - rect.bottom() : 0;
    return dx * dx + dy * dy;
}

} // namespace

QRect fittedInto(const QRect &rect, const QRect &area)
{
    if (area.isEmpty())
        return rect;
    return QRect(QPoint(fittedStart(rect.x(), rect.width(), area.x(), area.width()),
                        fittedStart(rect.y(), rect.height(), area.y(), area.height())),
                 rect.size());
}

QRect availableAreaFor(const QRect &rect)
{
    const QScreen *best = nullptr;
    qint64 bestShown = 0;
    qint64 bestDistance = std::numeric_limits<qint64>::max();
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect shown = screen->geometry() & rect;
        const qint64 area = shown.isEmpty() ? 0 : qint64(shown.width()) * shown.height();
        const qint64 distance = squaredDistance(rect.center(), screen->geometry());
        if (area > bestShown || (bestShown == 0 && area == 0 && distance < bestDistance)) {
            best = screen;
            bestShown = area;
            bestDistance = distance;
        }
    }
    if (!best)
        best = QGuiApplication::primaryScreen();
    return best ? best->availableGeometry() : QRect();
}

QRect keptOnScreen(const QRect &rect)
{
    return fittedInto(rect, availableAreaFor(rect));
}

void keepOnScreen(QWidget *window)
{
    if (!window || !window->isWindow())
        return;
    // The frame is the window itself for the frameless skinned windows; a
    // decorated one keeps its title bar in sight too.
    const QRect frame = window->frameGeometry();
    const QRect kept = keptOnScreen(frame);
    if (kept.topLeft() != frame.topLeft())
        window->move(window->pos() + (kept.topLeft() - frame.topLeft()));
}

void popupMenuInScreen(QMenu *menu, const QPoint &pos)
{
    if (!menu)
        return;
    menu->move(pos);
    // Showing the menu as a plain widget does not emit this by itself.
    emit menu->aboutToShow();
    if (!menu->isVisible())
        menu->show();

    keepOnScreen(menu);
}
