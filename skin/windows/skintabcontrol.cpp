/*
 * A self-painted tab strip over a stack of page widgets, of which only the current one is shown.
 * m_pages holds the pages in tab order; layoutTabs rebuilds m_tabRects from it, one rect per page,
 * and painting, clicks and arrow keys read those rects, skipping null ones. Close buttons are kept
 * per page in m_closeButtons and moved by placeCloseButtons, so a change to the pages, the size or
 * the selection is followed by layoutTabs and placeCloseButtons. Selection changes go out through
 * selectedIndexChanged, close requests through pageClosing, dropped URLs through urlsDroped.
 */
#include "skin/windows/skintabcontrol.h"

#include "skin/windows/dropanswer.h"
#include "skin/windows/screenplacement.h"
#include "skin/windows/skinmenu.h"
#include "skin/windows/skinpainting.h"
#include "skin/windows/skintheme.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace {

// The page's own icon. QWidget::windowIcon() falls back to the icon of the
// window around the page (the main window's), which would turn every tab
// without an icon into a copy of the program's icon.
QIcon ownIcon(const QWidget *page)
{
    return page->testAttribute(Qt::WA_SetWindowIcon) ? page->windowIcon() : QIcon();
}

} // namespace

SkinTabControl::SkinTabControl(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    setAcceptDrops(true);
    // Presses the strip does not use stop here and do not reach the widgets behind it.
    setAttribute(Qt::WA_NoMousePropagation);
    setCursor(Qt::ArrowCursor);

    m_contextButton = new QToolButton(this);
    m_contextButton->setStyleSheet(QStringLiteral("background:transparent;"));
    // Flat until hovered: under the style sheet's transparent tool-button
    // background the platform style would fill a raised button dark.
    m_contextButton->setAutoRaise(true);
    m_contextButton->setFocusPolicy(Qt::NoFocus);
    // Hidden until the owner shows it; while it is hidden both layouts give the tabs the full
    // width.
    m_contextButton->hide();
    m_contextButton->setAttribute(Qt::WA_NoMousePropagation);
    m_contextButton->setCursor(Qt::ArrowCursor);
    connect(m_contextButton, &QToolButton::clicked, this, &SkinTabControl::showContextMenu);

    // m_tabMenu pops up on a right press in the strip; the second menu is the context button's
    // until setContextMenu replaces it.
    m_tabMenu = new SkinMenu(this);
    setContextMenu(new SkinMenu(this));
    updateButtonIcons();
}

// --- Pages --------------------------------------------------------------------

QWidget *SkinTabControl::addPage(const QIcon &icon, const QString &title, bool select)
{
    auto *page = new QWidget(this);
    page->setMouseTracking(true);
    page->setWindowTitle(title);
    page->setWindowIcon(icon);
    insertPage(page, select);
    return page;
}

QWidget *SkinTabControl::addPage(const QIcon &icon, bool select)
{
    return addPage(icon, QString(), select);
}

QWidget *SkinTabControl::addPage(const QString &title, bool select)
{
    return addPage(QIcon(), title, select);
}

void SkinTabControl::insertPage(QWidget *page, bool select)
{
    // A page made elsewhere is reparented, and from then on its geometry follows pageRect on every
    // resize.
    if (page->parentWidget() != this)
        page->setParent(this);
    // Hidden here: setCurrentIndex alone shows a page.
    page->hide();
    page->setMouseTracking(true);
    page->setGeometry(pageRect());
    m_pages.append(page);

    // Close buttons exist only for pages inserted while they are switched on; switching them on
    // later gives older pages none.
    if (m_closeButtonsVisible) {
        auto *button = new QPushButton(this);
        button->setFocusPolicy(Qt::NoFocus);
        button->hide();
        button->setAttribute(Qt::WA_NoMousePropagation);
        button->setCursor(Qt::ArrowCursor);
        button->resize(16, 16);
        button->setToolTip(tr("Close"));
        // The lambda holds the page, not an index, so removing tabs before it does not make the
        // button close another tab.
        connect(button, &QPushButton::clicked, this, [this, page] { closeButtonClicked(page); });
        m_closeButtons.append({button, page});
        updateButtonIcons();
    }
    layoutTabs();
    placeCloseButtons();

    // The first page becomes current without selectedIndexChanged; later pages become current only
    // when select is true.
    if (!currentPage()) {
        setCurrentIndex(0);
    } else if (select) {
        setCurrentIndex(m_pages.size() - 1);
        emit selectedIndexChanged();
    }
    emit pageAdded(page);
}

void SkinTabControl::removePage(int index)
{
    if (index < 0 || index >= m_pages.size())
        return;
    QWidget *page = m_pages.takeAt(index);
    if (index < m_tabRects.size())
        m_tabRects.removeAt(index);
    // Also while close buttons are switched off: a button left behind would
    // point at a deleted page.
    for (int i = 0; i < m_closeButtons.size(); ++i) {
        if (m_closeButtons.at(i).page == page) {
            QPushButton *button = m_closeButtons.takeAt(i).button;
            button->hide();
            button->close();
            delete button;
            break;
        }
    }
    page->hide();
    page->close();
    // The page is deleted with everything the caller put on it.
    delete page;

    layoutTabs();
    // The same index now names the page after the removed one; setCurrentIndex clamps it, so
    // removing index 2 of 3 pages selects index 1.
    setCurrentIndex(index);
    emit selectedIndexChanged();
    emit pageRemoved(nullptr);
}

void SkinTabControl::removePage(QWidget *page)
{
    const int index = m_pages.indexOf(page);
    if (index >= 0)
        removePage(index);
}

void SkinTabControl::setCurrentIndex(int index)
{
    // Out-of-range indices are clamped, not refused: -5 selects the first page and 99 the last;
    // only an empty control gets -1.
    const int next = m_pages.isEmpty() ? -1 : qBound(0, index, m_pages.size() - 1);
    QWidget *nextPage = next >= 0 ? m_pages.at(next) : nullptr;
    if (m_shownPage && m_shownPage != nextPage)
        m_shownPage->hide();
    m_currentIndex = next;
    m_shownPage = nextPage;
    if (nextPage)
        nextPage->show();
    // Only the strip is repainted; the pages repaint themselves on show and hide.
    update(0, 0, width(), m_tabHeight);
    placeCloseButtons();
}

QWidget *SkinTabControl::currentPage() const
{
    // Null for -1 or any index outside the list.
    return m_pages.value(m_currentIndex, nullptr);
}

void SkinTabControl::setPageTitle(int index, const QString &title)
{
    if (index < 0 || index >= m_pages.size())
        return;
    m_pages.at(index)->setWindowTitle(title);
    updateTabs();
}

// --- Geometry and layout --------------------------------------------------------

QRect SkinTabControl::pageRect() const
{
    const QMargins &a = m_pageRectAdjustment;
    // Each margin is added to its edge. Example: a 300 x 200 control with a 22-pixel strip and no
    // adjustment places pages from (1, 22) to (299, 199).
    return QRect(QPoint(1 + a.left(), m_tabHeight + a.top()), QPoint(width() - 1 + a.right(), height() - 1 + a.bottom()));
}

QRect SkinTabControl::tabRect(int index) const
{
    return m_tabRects.value(index, QRect());
}

void SkinTabControl::setPageRectAdjustment(int dx1, int dy1, int dx2, int dy2)
{
    // Takes effect at the next resize or insert; pages already placed keep their geometry.
    m_pageRectAdjustment = QMargins(dx1, dy1, dx2, dy2);
}

void SkinTabControl::updateTabs()
{
    layoutTabs();
    update(0, 0, width(), m_tabHeight);
    placeCloseButtons();
}

int SkinTabControl::naturalTabWidth(const QWidget *page) const
{
    const QIcon icon = ownIcon(page);
    // Example: a title 50 pixels wide gives a 66-pixel tab, 86 with close buttons; an icon tab is
    // the icon's width plus 8 and shows no title.
    int width = icon.isNull() ? fontMetrics().boundingRect(page->windowTitle()).width() + 16
                              : skinIconSize(icon, QSize(100, 100)).width() + 8;
    if (m_closeButtonsVisible)
        width += 20;
    return width;
}

void SkinTabControl::layoutTabs()
{
    m_tabRects.clear();
    if (m_equalTabWidth)
        layoutEqualTabs();
    else
        layoutNaturalTabs();
}

void SkinTabControl::layoutNaturalTabs()
{
    // With the context button hidden no tab is cut.
    const bool button = !m_contextButton->isHidden();
    const int buttonX = m_contextButton->x();
    bool cut = false;
    int x = 0;
    for (const QWidget *page : qAsConst(m_pages)) {
        if (cut) {
            m_tabRects.append(QRect());
            continue;
        }
        const int width = naturalTabWidth(page);
        QRect r(x, 0, width, m_tabHeight);
        // Example: with the button at x 270, a tab spanning 250 to 319 is cut to end at 268, and
        // every later tab gets a null rect, neither painted nor clickable.
        if (button && r.right() > buttonX) {
            r.setRight(buttonX - 2);
            cut = true;
            if (r.width() <= 0)
                r = QRect();
        }
        m_tabRects.append(r);
        // Neighbours share their edge column.
        x += width - 1;
    }
}

void SkinTabControl::layoutEqualTabs()
{
    const int n = m_pages.size();
    if (n == 0)
        return;
    const int available = m_contextButton->isHidden() ? width() : m_contextButton->x() - 2;
    // Integer division leaves the remainder to the last tab: 3 pages in 301 pixels give tabs of
    // 100, 100 and 102 pixels.
    const int w = available / n;
    for (int i = 0; i < n - 1; ++i)
        m_tabRects.append(QRect(i * w, 0, w, m_tabHeight));
    // The last tab starts on the column before its share and reaches the end.
    m_tabRects.append(QRect(QPoint((n - 1) * w - 1, 0), QPoint(available - 1, m_tabHeight - 1)));
}

void SkinTabControl::placeCloseButtons()
{
    for (const CloseButton &close : qAsConst(m_closeButtons)) {
        // A page no longer listed gives index -1 and a null rect, so its button is hidden.
        const QRect r = tabRect(m_pages.indexOf(close.page));
        if (!m_closeButtonsVisible || r.isNull()) {
            close.button->hide();
            continue;
        }
        // 18 pixels in from the tab's right edge, and centred on the strip for the 16 x 16 button.
        close.button->move(r.right() - 18, m_tabHeight / 2 - 8);
        close.button->show();
    }
}

// --- Buttons and menus ------------------------------------------------------------

void SkinTabControl::setContextMenu(QMenu *menu)
{
    m_contextMenu = menu;
    if (menu)
        connect(menu, &QMenu::aboutToHide, m_contextButton, [this] { m_contextButton->setFocus(); });
}

void SkinTabControl::setCloseButtonsVisible(bool visible)
{
    // Only shows or hides existing buttons; tab widths follow at the next layoutTabs, since
    // naturalTabWidth reads the flag.
    m_closeButtonsVisible = visible;
    placeCloseButtons();
}

void SkinTabControl::updateButtonIcons()
{
    const QIcon close = skinTintedIcon(QStringLiteral(":/widgets/images/SmallClose.png"));
    for (const CloseButton &button : qAsConst(m_closeButtons))
        setSkinButtonIcon(button.button, close);
    setSkinButtonIcon(m_contextButton, skinTintedIcon(QStringLiteral(":/widgets/images/ContextButton.png")));
}

void SkinTabControl::showContextMenu()
{
    if (!m_contextMenu)
        return;
    emit contextMenuShowing();
    // A listener may have replaced or removed the menu.
    QMenu *menu = m_contextMenu;
    // An empty menu or a hidden button shows nothing.
    if (!menu || menu->actions().isEmpty() || m_contextButton->isHidden())
        return;
    // Sized first so that width() is the menu's real width, which right alignment needs.
    menu->adjustSize();
    menu->move(skinMenuPositionUnder(m_contextButton, menu, m_contextMenuRightAligned));
    menu->show();
}

void SkinTabControl::closeButtonClicked(QWidget *page)
{
    // Looked up at click time, so pageClosing carries the page's current index; the page is not
    // removed here, only announced.
    const int index = page ? int(m_pages.indexOf(page)) : -1;
    if (index >= 0)
        emit pageClosing(index);
}

// --- Events -------------------------------------------------------------------------

void SkinTabControl::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->localPos().toPoint();
    for (int i = 0; i < m_tabRects.size() && i < m_pages.size(); ++i) {
        if (!m_tabRects.at(i).contains(pos))
            continue;
        // A press on the tab already current emits nothing.
        if (i != m_currentIndex) {
            setCurrentIndex(i);
            emit selectedIndexChanged();
        }
        break;
    }
    // The tab under a right press is selected first; the menu then opens anywhere in the strip,
    // outside every tab too, while a page is current.
    if (event->button() == Qt::RightButton && m_tabMenu && !m_pages.isEmpty() && currentPage()
        && pos.y() < m_tabHeight)
        popupMenuInScreen(m_tabMenu, event->globalPos());
    placeCloseButtons();
}

void SkinTabControl::keyPressEvent(QKeyEvent *event)
{
    // A key a widget of a page left unused was meant for that widget: it
    // chooses no tab on its way to the window.
    for (const QWidget *page : qAsConst(m_pages)) {
        if (isSkinFocusWithin(page)) {
            QWidget::keyPressEvent(event);
            return;
        }
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = modifiers == Qt::NoModifier;
    // The Menu key alone or Shift+F10 opens the context button's menu.
    const bool menuKey = (event->key() == Qt::Key_Menu && plain)
                         || (event->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier);
    if (menuKey && !m_contextButton->isHidden()) {
        // The context button's menu, as a click on the button drops it down.
        event->accept();
        showContextMenu();
        return;
    }
    // Only plain Left and Right move the selection; any other key goes to QWidget, which passes it
    // on.
    const int step = !plain ? 0 : event->key() == Qt::Key_Left ? -1 : event->key() == Qt::Key_Right ? 1 : 0;
    if (step == 0) {
        QWidget::keyPressEvent(event);
        return;
    }
    // The neighbouring tab that is shown, as a press on it would choose it;
    // none past either end.
    for (int i = m_currentIndex + step; i >= 0 && i < m_tabRects.size() && i < m_pages.size(); i += step) {
        if (m_tabRects.at(i).isNull())
            continue;
        setCurrentIndex(i);
        emit selectedIndexChanged();
        placeCloseButtons();
        break;
    }
    // Accepted even when nothing moved, so an arrow at the end does not travel on to the window.
    event->accept();
}

void SkinTabControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    // A 24 x 17 box ending 3 pixels from the right edge, centred on the strip; both layouts read
    // its x, so it is placed before layoutTabs.
    m_contextButton->setGeometry(QRect(QPoint(w - 26, m_tabHeight / 2 - 8), QPoint(w - 3, m_tabHeight / 2 + 8)));
    layoutTabs();
    const QRect page = pageRect();
    for (QWidget *p : qAsConst(m_pages))
        p->setGeometry(page);
    placeCloseButtons();
}

void SkinTabControl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // layoutTabs reads the context button's hidden state and place, so the tabs are laid out again
    // when the control shows.
    layoutTabs();
}

void SkinTabControl::acceptUrlDrag(QDragMoveEvent *event)
{
    if (event->mimeData() && event->mimeData()->hasUrls())
        acceptDragAsCopy(event, this);
    else
        refuseDrag(event);
}

void SkinTabControl::dragEnterEvent(QDragEnterEvent *event)
{
    acceptUrlDrag(event);
}

void SkinTabControl::dragMoveEvent(QDragMoveEvent *event)
{
    acceptUrlDrag(event);
}

void SkinTabControl::dropEvent(QDropEvent *event)
{
    // The owner opens or reads the files; they stay where they are.
    if (!event->mimeData() || !event->mimeData()->hasUrls()) {
        refuseDrag(event);
        return;
    }
    // urlsDroped goes out only when the drop was accepted as a copy.
    if (acceptDragAsCopy(event, this))
        emit urlsDroped(event->mimeData()->urls());
}

// --- Painting -------------------------------------------------------------------------

void SkinTabControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const int w = width();
    const int t = m_tabHeight;
    paintSkinTitledPanel(painter, size(), t);

    // A page whose content starts above its top (a negative first child)
    // covers the strip's bottom edge itself.
    const QWidget *current = currentPage();
    const QObjectList children = current ? current->children() : QObjectList();
    const QWidget *first = children.isEmpty() ? nullptr : qobject_cast<const QWidget *>(children.first());
    if (!first || first->y() >= 0) {
        // This is the strip's last row, which paintSkinTitledPanel leaves to the caller.
        painter.setPen(skinLightLineColor.lighter(110));
        painter.drawLine(1, t - 1, w - 2, t - 1);
    }

    // Tabs go over the panel; a null rect is a tab cut off and is not painted.
    for (int i = 0; i < m_tabRects.size() && i < m_pages.size(); ++i) {
        if (!m_tabRects.at(i).isNull())
            paintTab(painter, i, m_tabRects.at(i));
    }
}

void SkinTabControl::paintTab(QPainter &painter, int index, const QRect &r) const
{
    const int x1 = r.left();
    const int y1 = r.top();
    const int x2 = r.right();
    const int y2 = r.bottom();
    painter.setPen(skinBorderColor);
    // Each tab draws only its right edge; its left comes from the neighbour's shared column or the
    // panel outline.
    painter.drawLine(x2, 1, x2, y2 - 1);

    if (index == m_currentIndex) {
        // On a control shorter than the strip, the highlight stops two rows above its bottom.
        const int h = height() < m_tabHeight ? height() - 2 : y2 - y1;
        QLinearGradient gradient(0, y1, 0, y2);
        gradient.setColorAt(0, skinPanelColor.lighter(120));
        gradient.setColorAt(1, skinPanelColor);
        painter.fillRect(QRect(QPoint(x1 + 1, y1 + 1), QPoint(x2 - 1, y1 + h)), gradient);
        painter.setPen(skinLightLineColor.lighter(150));
        painter.drawLine(x1 + 1, 1, x2 - 1, 1);
    }

    // The focus frame shows on the current tab only while the control itself has the focus, not a
    // widget on a page.
    if (index == m_currentIndex && hasFocus())
        paintSkinFocusFrame(painter, QRect(QPoint(x1 + 2, y1 + 3), QPoint(x2 - 2, y2 - 2)));
    const QWidget *page = m_pages.at(index);
    const QIcon icon = ownIcon(page);
    if (!icon.isNull()) {
        // At its own size, whatever the screen: asked for at the tab's, the
        // icon would show its twin at the twin's size.
        const QRect place = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, skinIconSize(icon, r.size()), r);
        icon.paint(&painter, place, Qt::AlignCenter, QIcon::Normal, QIcon::Off);
        return;
    }
    // Widened to the left only, so the title sits 6 pixels left of the
    // tab's centre.
    const QRect textRect(QPoint(x1 - 12, y1), QPoint(x2, y2));
    // Elided to the widened rect, so a long title may run 12 pixels past the tab's left edge
    // before it is cut.
    const QString title = fontMetrics().elidedText(page->windowTitle(), Qt::ElideRight, textRect.width());
    painter.setPen(skinTextColor);
    painter.setFont(font());
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, title);
}
