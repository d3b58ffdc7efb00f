/*
 * Gives a frameless window its own frame, caption, icon, title and close, maximize and minimize
 * buttons, and moves, resizes and maximizes it with the mouse. Every layout rectangle is derived
 * from frameRect, which grows past the widget while maximized, so hit testing, painting and child
 * layout agree. Mouse moves with no button held run hitTest and store the result in m_hoverRegion.
 * A left drag then moves or resizes by that stored region, and the release fires the button under
 * the pointer. resizeEvent sets the mask and places the child widgets, and paintEvent draws the
 * background and then the frame parts.
 */
#include "skin/windows/skinwindow.h"

#include "skin/windows/screenplacement.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTextOption>
#include <QToolBar>

namespace {

// Both constructors add these flags, so the window is always frameless and draws its own caption.
const Qt::WindowFlags skinWindowFlags = Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                                        | Qt::WindowMinimizeButtonHint;

// The eight edge and corner regions get resize cursors; the caption, the buttons and HitNone get
// the arrow.
Qt::CursorShape cursorFor(int region)
{
    switch (region) {
    case SkinWindow::HitLeft:
    case SkinWindow::HitRight:
        return Qt::SizeHorCursor;
    case SkinWindow::HitTop:
    case SkinWindow::HitBottom:
        return Qt::SizeVerCursor;
    case SkinWindow::HitTopLeft:
    case SkinWindow::HitBottomRight:
        return Qt::SizeFDiagCursor;
    case SkinWindow::HitTopRight:
    case SkinWindow::HitBottomLeft:
        return Qt::SizeBDiagCursor;
    default:
        return Qt::ArrowCursor;
    }
}

bool isButtonRegion(int region)
{
    // Relies on the three button regions being consecutive values from HitCloseButton to
    // HitMinButton.
    return region >= SkinWindow::HitCloseButton && region <= SkinWindow::HitMinButton;
}

// A caption button `width` pixels wide whose right edge is just left of
// `right` (the button to its right, whose rows it shares); a hidden button is
// empty there, so the buttons further left move right.
QRect buttonRectLeftOf(const QRect &right, int width, bool visible)
{
    // Example: a close button starting at x 348 puts a visible 28-pixel maximize button at
    // 320..347. If the maximize button is hidden, its rect has left 348 and right 347, zero width,
    // so the minimize button also starts from 348.
    const int left = right.left();
    if (!visible)
        return QRect(QPoint(left, right.top()), QPoint(left - 1, right.bottom()));
    return QRect(QPoint(left - width, right.top()), QPoint(left - 1, right.bottom()));
}

QScreen *screenOf(const QWidget *widget)
{
    QScreen *screen = widget->screen();
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

SkinWindow::SkinWindow(QWidget *parent)
    : QWidget(parent, skinWindowFlags)
{
    init();
}

SkinWindow::SkinWindow(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, skinWindowFlags | flags)
{
    init();
}

void SkinWindow::init()
{
    // With tracking on, moves with no button held reach mouseMoveEvent; they drive the hover
    // region and the resize cursors.
    setAttribute(Qt::WA_MouseTracking);
    setMinimumSize(50, 50);
    m_normalGeometry = geometry();

    m_menuBar = new QMenuBar(this);
    m_menuBar->hide();
    // Presses on the menu bar and tool bar stay with them, so they never start a drag or press a
    // caption button in this window.
    m_menuBar->setAttribute(Qt::WA_NoMousePropagation);
    // The arrow cursor keeps the children from showing the resize cursor that setHoverRegion sets
    // on the window.
    m_menuBar->setCursor(Qt::ArrowCursor);

    m_toolBar = new QToolBar(this);
    m_toolBar->setIconSize(QSize(20, 20));
    m_toolBar->hide();
    m_toolBar->setAttribute(Qt::WA_NoMousePropagation);
    m_toolBar->setCursor(Qt::ArrowCursor);

    m_centralWidget = new QWidget(this);
    m_centralWidget->setObjectName(QStringLiteral("skinWindowCentralWidget"));
    m_centralWidget->setAttribute(Qt::WA_MouseTracking);
    m_centralWidget->setCursor(Qt::ArrowCursor);

    // Not virtual yet: a subclass's version runs only from its own code.
    SkinWindow::useThemeStyle();
}

// --- Geometry -----------------------------------------------------------------

QRect SkinWindow::frameRect() const
{
    // The window covers the available area exactly; the borders that would
    // only show as empty strips at the screen's edges lie outside it.
    if (m_maximized)
        return rect().adjusted(-m_borderWidth, -2, m_borderWidth, m_borderHeight + 1);
    return rect();
}

QRect SkinWindow::clientRect() const
{
    const QRect frame = frameRect();
    // Example: a frame 0..399 x 0..299 with border width and height 4 and caption 20 gives a
    // client area from (4,24) to (395,295).
    return QRect(QPoint(frame.left() + m_borderWidth, frame.top() + m_borderHeight + m_captionHeight),
                 QPoint(frame.right() - m_borderWidth, frame.bottom() - m_borderHeight));
}

QRect SkinWindow::closeButtonRect() const
{
    const QRect frame = frameRect();
    // Frame right 399 and border 4 give right 396, so the close button covers 348..395: 48 columns
    // wide and 20 rows tall.
    const int right = frame.right() + 1 - m_borderWidth;
    const int top = frame.top() + 1;
    if (!m_closeButtonVisible)
        return QRect(QPoint(right, top), QPoint(right - 1, top + 19));
    return QRect(QPoint(right - 48, top), QPoint(right - 1, top + 19));
}

QRect SkinWindow::maxButtonRect() const
{
    return buttonRectLeftOf(closeButtonRect(), 28, m_maxButtonVisible);
}

QRect SkinWindow::minButtonRect() const
{
    return buttonRectLeftOf(maxButtonRect(), 29, m_minButtonVisible);
}

QRect SkinWindow::buttonsRect() const
{
    // Only visible buttons count; with none visible the result is a null rect of width 0.
    QRect all;
    if (m_closeButtonVisible)
        all |= closeButtonRect();
    if (m_maxButtonVisible)
        all |= maxButtonRect();
    if (m_minButtonVisible)
        all |= minButtonRect();
    return all;
}

QRect SkinWindow::captionRect() const
{
    const QRect frame = frameRect();
    const int left = frame.left() + m_borderWidth + (hasCaptionIcon() ? 16 : 0);
    // Ends one column before the leftmost button. With all three buttons visible (105 wide), frame
    // right 399 and border 4 give 399 + 1 - 4 - 105 - 1 = 290, and the minimize button starts at
    // 291.
    const int right = frame.right() + 1 - m_borderWidth - buttonsRect().width() - 1;
    const int top = frame.top() + m_borderHeight;
    return QRect(QPoint(left, top), QPoint(right, top + m_captionHeight - 1));
}

QPolygon SkinWindow::windowOutline() const
{
    const QRect frame = frameRect();
    const int l = frame.left();
    const int t = frame.top();
    // r and b lie one past the frame, so the mask polygon covers its last column and row.
    const int r = frame.right() + 1;
    const int b = frame.bottom() + 1;
    QPainterPath path;
    // Only the two top corners are cut, each by a two-pixel diagonal.
    path.moveTo(l + 2, t);
    path.lineTo(r - 2, t);
    path.lineTo(r, t + 2);
    path.lineTo(r, b);
    path.lineTo(l, b);
    path.lineTo(l, t + 2);
    path.closeSubpath();
    return path.toFillPolygon().toPolygon();
}

int SkinWindow::captionBottom() const
{
    // A shown tool bar extends captionBottom, so hitTest treats its rows as caption too.
    const int toolBar = m_toolBar->isHidden() ? 0 : m_toolBar->height();
    return frameRect().top() + m_borderHeight + m_captionHeight + toolBar;
}

bool SkinWindow::hasCaptionIcon() const
{
    return m_iconVisible && !windowIcon().isNull();
}

bool SkinWindow::canResizeWidth() const
{
    // A maximized window, a fixed size policy or a zero border turns off resizing in that
    // direction. Both hitTest and the grip in paintFrame check this.
    return !m_maximized && sizePolicy().horizontalPolicy() != QSizePolicy::Fixed && m_borderWidth > 0;
}

bool SkinWindow::canResizeHeight() const
{
    return !m_maximized && sizePolicy().verticalPolicy() != QSizePolicy::Fixed && m_borderHeight > 0;
}

int SkinWindow::hitTest(const QPoint &pos) const
{
    const QRect client = clientRect();
    const int l = client.left();
    const int r = client.right();
    const int b = client.bottom();
    const int k = captionBottom();
    const int top = frameRect().top() + m_borderHeight;
    const int x = pos.x();
    const int y = pos.y();
    const bool width = canResizeWidth();
    const bool height = canResizeHeight();

    // Buttons are tested first because they overlap the caption and border rows. The tests below
    // use strict inequalities, so the client's own edge columns and rows give HitNone.
    if (m_closeButtonVisible && closeButtonRect().contains(pos))
        return HitCloseButton;
    if (m_maxButtonVisible && maxButtonRect().contains(pos))
        return HitMaxButton;
    if (m_minButtonVisible && minButtonRect().contains(pos))
        return HitMinButton;
    // The top border belongs to the caption: it moves the window.
    if (!m_maximized && l < x && x < r && y < k)
        return HitCaption;
    // Side edges count only below captionBottom and above the client's bottom row. With border 4
    // and caption 20, the point (2,150) is HitLeft on a resizable window.
    if (width && x < l && k < y && y < b)
        return HitLeft;
    if (width && x > r && k < y && y < b)
        return HitRight;
    if (height && l < x && x < r && y > b)
        return HitBottom;
    // The top corners use the row where the caption starts, so only the top border's rows at the
    // far left or right resize diagonally.
    if (width && height && x < l && y < top)
        return HitTopLeft;
    if (width && height && x > r && y > b)
        return HitBottomRight;
    if (width && height && x > r && y < top)
        return HitTopRight;
    if (width && height && x < l && y > b)
        return HitBottomLeft;
    // While maximized, everything outside the buttons ends here.
    return HitNone;
}

void SkinWindow::setHoverRegion(int region)
{
    // Moves within one region neither reset the cursor nor repaint.
    if (region == m_hoverRegion)
        return;
    const int old = m_hoverRegion;
    m_hoverRegion = region;
    setCursor(cursorFor(region));
    // Any pressed state left by mousePressEvent is replaced by hovered or normal.
    m_closeButtonState = region == HitCloseButton ? ButtonHovered : ButtonNormal;
    m_maxButtonState = region == HitMaxButton ? ButtonHovered : ButtonNormal;
    m_minButtonState = region == HitMinButton ? ButtonHovered : ButtonNormal;
    // Repaints only the button strip, and only when the pointer enters or leaves a button.
    if (isButtonRegion(old) || isButtonRegion(region))
        update(buttonsRect());
}

// --- Busy, placement, maximizing ------------------------------------------------

void SkinWindow::setBusy(bool busy)
{
    // setBusy(true) while an overlay exists, or setBusy(false) without one, does nothing.
    if (busy && !m_busyOverlay) {
        // A transparent child sized to the window as it is now carries the wait cursor.
        m_busyOverlay = new QWidget(this);
        m_busyOverlay->setGeometry(0, 0, width(), height());
        m_busyOverlay->setStyleSheet(QStringLiteral("QWidget { background:transparent; }"));
        m_busyOverlay->show();
        m_busyOverlay->setCursor(Qt::WaitCursor);
    } else if (!busy && m_busyOverlay) {
        m_busyOverlay->setCursor(Qt::ArrowCursor);
        m_busyOverlay->hide();
        delete m_busyOverlay;
        m_busyOverlay = nullptr;
    }
}

void SkinWindow::moveToCenter(QWidget *widget)
{
    if (widget) {
        // Centres the window over the given widget in global coordinates. A widget 800 wide and a
        // window 400 wide give an x offset of 200.
        move(widget->mapToGlobal(QPoint((widget->width() - width()) / 2, (widget->height() - height()) / 2)));
        return;
    }
    const QRect desktop = screenOf(this)->virtualGeometry();
    move((desktop.width() - width()) / 2, (desktop.height() - height()) / 2);
}

void SkinWindow::moveInsideScreen()
{
    if (!isWindow() || m_maximized)
        return;
    // From the place the window was given, at its present size: a window
    // that has changed its size since it was first kept on the screen moves
    // no further than that size needs.
    const QRect kept = keptOnScreen(QRect(m_placedPos, size()));
    if (kept.topLeft() != pos())
        move(kept.topLeft());
}

void SkinWindow::showMaximized()
{
    if (!isVisible())
        show();
    // With the maximize button hidden, neither code nor a double-click can maximize the window.
    if (m_maximized || !m_maxButtonVisible)
        return;
    // Saved while m_maximized is still false. The flag changes frameRect, so it must be set before
    // setGeometry triggers layout and painting.
    m_normalGeometry = geometry();
    m_maximized = true;
    // The available geometry leaves out areas that the screen reserves, such as task bars.
    applyStateGeometry(screenOf(this)->availableGeometry());
}

void SkinWindow::showNormal()
{
    if (!m_maximized)
        return;
    m_maximized = false;
    applyStateGeometry(m_normalGeometry);
}

void SkinWindow::applyStateGeometry(const QRect &geometry)
{
    const QSize before = size();
    setGeometry(geometry);
    // The frame moves inside the window with the maximized state: lay it
    // out anew also when the size happens to stay.
    if (size() == before) {
        QResizeEvent event(size(), size());
        QCoreApplication::sendEvent(this, &event);
    }
    update();
}

void SkinWindow::toggleMaximized()
{
    if (m_maximized)
        showNormal();
    else
        showMaximized();
}

void SkinWindow::changeTheme(SkinThemeStyle style)
{
    setSkinThemeStyle(style);
    useThemeStyle();
}

void SkinWindow::useThemeStyle()
{
    applyStyleSheet(skinStyleSheet);
}

void SkinWindow::applyStyleSheet(const QString &sheet)
{
    // Qt re-applies a changed sheet to the children only once the window has
    // been polished; before that they would keep the rules they were first
    // given, so a theme restored before the first show left the old colours.
    ensurePolished();
    setStyleSheet(sheet);
    // The new sheet can change the menu bar's size hint, which adjustSize applies.
    m_menuBar->adjustSize();
}

// --- Events -----------------------------------------------------------------------

bool SkinWindow::event(QEvent *event)
{
    // Leaving the window resets the cursor and button highlights, since no further move event
    // arrives to do it.
    if (event->type() == QEvent::Leave)
        setHoverRegion(HitNone);
    return QWidget::event(event);
}

void SkinWindow::mousePressEvent(QMouseEvent *event)
{
    // Recorded for every button, so the first drag step measures from the press point.
    m_lastMousePos = event->globalPos();
    if (event->button() != Qt::LeftButton)
        return;
    // Only a hovered button can become pressed, and setHoverRegion leaves at most one button
    // hovered.
    if (m_closeButtonVisible && m_closeButtonState == ButtonHovered) {
        m_closeButtonState = ButtonPressed;
        update(closeButtonRect());
    } else if (m_maxButtonVisible && m_maxButtonState == ButtonHovered) {
        m_maxButtonState = ButtonPressed;
        update(maxButtonRect());
    } else if (m_minButtonVisible && m_minButtonState == ButtonHovered) {
        m_minButtonState = ButtonPressed;
        update(minButtonRect());
    }
}

void SkinWindow::mouseMoveEvent(QMouseEvent *event)
{
    // Other button combinations are ignored. This is the only move path that updates the region,
    // so the region stays fixed while dragging.
    if (event->buttons() == Qt::NoButton)
        setHoverRegion(hitTest(event->pos()));
    else if (event->buttons() == Qt::LeftButton)
        dragTo(event);
}

// Moves or resizes by the region the drag started on; the region is not
// looked at again while the button is held.
void SkinWindow::dragTo(const QMouseEvent *event)
{
    const QRect g = geometry();
    // p is the pointer and e the point one past the bottom-right corner, both in the coordinates
    // that geometry() uses.
    const QPoint p = mapToParent(event->pos());
    const QPoint e = mapToParent(QPoint(width(), height()));
    // d is the movement since the last event, because m_lastMousePos is updated on every call.
    const QPoint d = event->globalPos() - m_lastMousePos;
    QRect next;
    switch (m_hoverRegion) {
    case HitCaption:
        if (!m_maximized)
            next = g.translated(d);
        break;
    case HitLeft:
        // Left and top edges jump to the pointer, while right and bottom edges move by d. Example:
        // geometry (100,100) 400 x 300 gives e (500,400). With the pointer at x 90, HitLeft yields
        // left 90, right 499 and width 410.
        next = QRect(QPoint(p.x(), g.top()), QPoint(e.x() - 1, g.bottom()));
        break;
    case HitRight:
        next = QRect(g.topLeft(), QPoint(g.right() + d.x(), g.bottom()));
        break;
    case HitTop:
        next = QRect(QPoint(g.left(), p.y()), QPoint(g.right(), e.y() - 1));
        break;
    case HitBottom:
        next = QRect(g.topLeft(), QPoint(g.right(), g.bottom() + d.y()));
        break;
    case HitTopLeft:
        next = QRect(p, e - QPoint(1, 1));
        break;
    case HitBottomRight:
        next = QRect(g.topLeft(), g.bottomRight() + d);
        break;
    case HitTopRight:
        next = QRect(QPoint(g.left(), p.y()), QPoint(g.right() + d.x(), e.y() - 1));
        break;
    case HitBottomLeft:
        next = QRect(QPoint(p.x(), g.top()), QPoint(e.x() - 1, g.bottom() + d.y()));
        break;
    default:
        break;
    }
    // The rect stays null when there is no region to drag or when the caption of a maximized
    // window is dragged.
    if (!next.isNull())
        setGeometry(next);
    m_lastMousePos = event->globalPos();
}

void SkinWindow::mouseReleaseEvent(QMouseEvent *event)
{
    // The region is taken again at the release point, so a button fires only if the pointer is
    // still over it.
    setHoverRegion(hitTest(event->pos()));
    const int region = m_hoverRegion;
    if (region == HitNone)
        return;
    const QPoint pos = event->pos();
    // Button states follow the release point, which drops any pressed look.
    m_closeButtonState = m_closeButtonVisible && closeButtonRect().contains(pos) ? ButtonHovered : ButtonNormal;
    m_maxButtonState = m_maxButtonVisible && maxButtonRect().contains(pos) ? ButtonHovered : ButtonNormal;
    m_minButtonState = m_minButtonVisible && minButtonRect().contains(pos) ? ButtonHovered : ButtonNormal;
    update(buttonsRect());
    if (event->button() == Qt::LeftButton) {
        // A slot of windowClosed() may delete the window.
        const QPointer<SkinWindow> alive(this);
        switch (region) {
        case HitCloseButton:
            m_closeButtonState = ButtonNormal;
            close();
            break;
        case HitMaxButton:
            m_maxButtonState = ButtonNormal;
            toggleMaximized();
            break;
        case HitMinButton:
            m_minButtonState = ButtonNormal;
            QWidget::showMinimized();
            break;
        default:
            break;
        }
        if (!alive)
            return;
        // Clearing the region makes the next move run hitTest against the new geometry and set the
        // cursor again.
        setHoverRegion(HitNone);
    }
    m_lastMousePos = event->globalPos();
}

void SkinWindow::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QRect client = clientRect();
    const QPoint pos = event->pos();
    // Only left double-clicks above the client area and strictly between its side columns toggle
    // the state; this also restores a maximized window.
    if (event->buttons() == Qt::LeftButton && client.left() < pos.x() && pos.x() < client.right()
        && pos.y() < client.top())
        toggleMaximized();
}

void SkinWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The mask is rebuilt from the outline on every resize. While maximized, the outline lies
    // partly outside the window.
    setMask(QRegion(windowOutline(), Qt::OddEvenFill));
    const QRect caption = captionRect();
    m_menuBar->move(caption.left(), caption.top() - 2);
    const QRect client = clientRect();
    const int l = client.left();
    const int t = client.top();
    int toolBar = 0;
    if (!m_toolBar->isHidden()) {
        // Example: client (4,24)-(395,295) and a 30-row tool bar give a tool bar at
        // (5,25)-(394,54) and a central widget at (5,55)-(394,294).
        m_toolBar->setGeometry(QRect(QPoint(l + 1, t + 1), QPoint(client.right() - 1, t + m_toolBarHeight)));
        toolBar = m_toolBarHeight;
    }
    m_centralWidget->setGeometry(QRect(QPoint(l + 1, t + 1 + toolBar), client.bottomRight() - QPoint(1, 1)));
}

void SkinWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    // Emitted after the base handler on every close event.
    emit windowClosed();
}

void SkinWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    const QRect caption = captionRect();
    m_menuBar->move(caption.left(), caption.top() - 2);
    m_menuBar->adjustSize();
    // Shown by the program, not restored by the window system: wherever its
    // rule put it, the window is not to be cut by a screen edge.
    if (!event->spontaneous()) {
        // The position the program chose becomes the base that moveInsideScreen measures from.
        m_placedPos = pos();
        moveInsideScreen();
    }
}

// --- Painting ---------------------------------------------------------------------

void SkinWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect frame = frameRect();
    // The style sheet's background and outer border go round the frame,
    // which is larger than the window while it is maximized.
    QStyleOption option;
    option.initFrom(this);
    option.rect = frame;
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);

    painter.setPen(skinLightLineColor);
    // Stops three pixels short of each end, where the mask cuts the corners.
    painter.drawLine(frame.left() + 3, frame.top() + 1, frame.right() - 3, frame.top() + 1);
    // The buttons come last, so they cover a long title that runs under them.
    paintFrame(painter);
    paintCaption(painter);
    if (m_closeButtonVisible)
        paintCloseButton(painter);
    if (m_maxButtonVisible)
        paintMaxButton(painter);
    if (m_minButtonVisible)
        paintMinButton(painter);
}

void SkinWindow::paintFrame(QPainter &painter) const
{
    const QRect client = clientRect();
    const int l = client.left();
    const int t = client.top();
    const int r = client.right();
    const int b = client.bottom();
    // Both border sizes give a full outline. Width alone gives side lines. Height or caption alone
    // gives top and bottom lines, plus a bottom bar when the height is set. With no border and no
    // caption nothing is drawn.
    if (m_borderWidth > 0 && m_borderHeight > 0) {
        painter.setPen(skinBorderColor);
        // With a one-pixel pen, drawRect reaches one column and one row past the rect, so r - 1
        // and b - 1 put the outline on the client's own edge pixels.
        painter.drawRect(QRect(QPoint(l, t), QPoint(r - 1, b - 1)));
    } else if (m_borderWidth > 0) {
        painter.setPen(skinBorderColor);
        painter.drawLine(l, t, l, b);
        painter.drawLine(r, t, r, b);
        painter.drawLine(l + 1, t - 1, r - 1, t - 1);
        painter.setPen(skinLightLineColor);
        painter.drawLine(l + 1, t, r - 1, t);
    } else if (m_borderHeight > 0 || m_captionHeight > 0) {
        painter.setPen(skinBorderColor);
        painter.drawLine(l + 1, t - 1, r - 1, t - 1);
        painter.drawLine(l + 1, b, r - 1, b);
        painter.setPen(skinLightLineColor);
        painter.drawLine(l + 1, t, r - 1, t);
        painter.drawLine(l + 1, b + 1, r - 1, b + 1);
        if (m_borderHeight > 0) {
            const QRect frame = frameRect();
            // The bar fills the bottom border except its outer rows and columns; a border height
            // of 8 gives six rows.
            const QRect bar(QPoint(frame.left() + 1, frame.bottom() + 2 - m_borderHeight),
                            QPoint(frame.right() - 1, frame.bottom() - 1));
            painter.fillRect(bar, skinPanelColor);
            if (canResizeHeight()) {
                // The grip: ten short black lines in the middle of the bar.
                const int m = (bar.left() + bar.right()) / 2;
                painter.setPen(Qt::black);
                // x runs m-5, m-3, ..., m+13, which gives ten lines with a one-pixel gap between
                // them.
                for (int x = m - 5; x <= m + 13; x += 2)
                    painter.drawLine(x, bar.top() + 1, x, bar.bottom() - 2);
            }
        }
    }
}

void SkinWindow::paintCaption(QPainter &painter) const
{
    const bool icon = hasCaptionIcon();
    const QRect frame = frameRect();
    if (icon) {
        // Centred in the rows of border plus caption. Border 4 and caption 20 put the icon's top 4
        // rows below the frame.
        const QRect iconRect(frame.left() + m_borderWidth, frame.top() + (m_borderHeight + m_captionHeight - 16) / 2,
                             16, 16);
        windowIcon().paint(&painter, iconRect, Qt::AlignCenter, QIcon::Normal, QIcon::On);
    }
    if (m_titleVisible && !windowTitle().isEmpty()) {
        const QRect client = clientRect();
        // The full client width although the title starts after the icon:
        // a long title runs under the caption buttons.
        const QRectF titleRect(frame.left() + m_borderWidth + (icon ? 20 : 0), frame.top(),
                               client.right() - client.left() + 1, m_borderHeight + m_captionHeight);
        painter.setFont(skinFont);
        painter.setPen(skinMenuTextColor);
        painter.drawText(titleRect, windowTitle(), QTextOption(m_titleAlignment));
    }
}

void SkinWindow::paintCloseButton(QPainter &painter) const
{
    const QRect r = closeButtonRect();
    const int x1 = r.left();
    const int y1 = r.top();
    const int x2 = r.right();
    const int y2 = r.bottom();
    // The outline's right side sits at x2 + 1, and its bottom-right corner is cut diagonally by
    // one pixel.
    drawCaptionButton(&painter, QPolygon({QPoint(x1, y1), QPoint(x1, y2), QPoint(x2, y2), QPoint(x2 + 1, y2 - 1),
                                          QPoint(x2 + 1, y1)}),
                      m_closeButtonState);
    const int cx = x1 + (x2 - x1 + 1) / 2;
    const int cy = y1 + (y2 - y1 + 1) / 2;
    // The pen is two pixels wide on buttons taller than 16 rows, such as the 20-row close button,
    // and one pixel otherwise.
    painter.setPen(QPen(QBrush(skinMenuTextColor), y2 - y1 > 15 ? 2 : 1, Qt::SolidLine, Qt::SquareCap,
                        Qt::BevelJoin));
    painter.drawLine(cx - 3, cy - 3, cx + 3, cy + 3);
    painter.drawLine(cx - 3, cy + 3, cx + 3, cy - 3);
    painter.setPen(skinLightLineColor);
    painter.drawLine(x1, y2 + 1, x2 - 1, y2 + 1);
    painter.drawLine(x2, y2 + 1, x2 + 1, y2);
}

void SkinWindow::paintMaxButton(QPainter &painter) const
{
    const QRect r = maxButtonRect();
    const int x1 = r.left();
    const int y1 = r.top();
    const int x2 = r.right();
    const int y2 = r.bottom();
    drawCaptionButton(&painter, QPolygon({QPoint(x1, y1), QPoint(x1, y2), QPoint(x2 + 1, y2), QPoint(x2 + 1, y1)}),
                      m_maxButtonState);
    painter.setPen(QPen(QBrush(skinMenuTextColor), 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    // When not maximized, the glyph is an 8 x 6 box drawn with a two-pixel, flat-capped pen.
    if (!m_maximized) {
        painter.drawRect(QRect(QPoint(x1 + 10, y1 + 6), QPoint(x1 + 17, y1 + 11)));
    } else {
        // The restore glyph: a small window in front of another.
        painter.drawRect(QRect(QPoint(x1 + 10, y1 + 8), QPoint(x1 + 15, y1 + 12)));
        painter.drawLine(x1 + 14, y1 + 8, x1 + 14, y1 + 5);
        painter.drawLine(x1 + 13, y1 + 5, x1 + 20, y1 + 5);
        painter.drawLine(x1 + 20, y1 + 4, x1 + 20, y1 + 11);
        painter.drawLine(x1 + 21, y1 + 11, x1 + 17, y1 + 11);
    }
    painter.setPen(skinLightLineColor);
    painter.drawLine(x1, y2 + 1, x2, y2 + 1);
}

void SkinWindow::paintMinButton(QPainter &painter) const
{
    const QRect r = minButtonRect();
    const int x1 = r.left();
    const int y1 = r.top();
    const int x2 = r.right();
    const int y2 = r.bottom();
    // The bottom-left corner is cut by two pixels, and the light line below follows that cut.
    drawCaptionButton(&painter, QPolygon({QPoint(x1, y1), QPoint(x1, y2 - 2), QPoint(x1 + 2, y2), QPoint(x2 + 1, y2),
                                          QPoint(x2 + 1, y1)}),
                      m_minButtonState);
    painter.fillRect(QRect(QPoint(x1 + 10, y1 + 9), QPoint(x1 + 19, y1 + 10)), skinMenuTextColor);
    painter.setPen(skinLightLineColor);
    painter.drawLine(x1 + 2, y2 + 1, x1, y2 - 1);
    painter.drawLine(x1 + 2, y2 + 1, x2, y2 + 1);
}

void SkinWindow::drawCaptionButton(QPainter *painter, const QPolygon &shape, int state) const
{
    QColor border = skinButtonBorderColor;
    QColor top = skinButtonTopColor;
    QColor bottom = skinButtonBottomColor;
    if (state == ButtonHovered) {
        border = skinButtonHoverBorderColor;
        top = skinButtonHoverTopColor;
        bottom = skinButtonHoverBottomColor;
    } else if (state == ButtonPressed) {
        border = skinButtonPressedBorderColor;
        top = skinButtonPressedTopColor;
        bottom = skinButtonPressedBottomColor;
    }
    const QRect r = shape.boundingRect();
    const int mx = r.left() + r.width() / 2;
    QLinearGradient gradient(mx, r.top(), mx, r.bottom());
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    QPainterPath path;
    path.addPolygon(shape);
    path.closeSubpath();
    painter->fillPath(path, gradient);
    painter->strokePath(path, QPen(border));
    // Pressed buttons lose the light top line that the other states draw one pixel in from each
    // end.
    if (state != ButtonPressed) {
        painter->setPen(skinLightLineColor);
        painter->drawLine(r.left() + 1, r.top(), r.right() - 1, r.top());
    }
}
