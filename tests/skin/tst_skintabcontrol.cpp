// The tab strip: adding, selecting and removing pages with their signals in
// order, the two tab layouts, close buttons and the page each one names,
// the context and tab menus, URL drops, painting and theme re-tinting.
#include "skinfixture.h"

#include "skin/windows/skinmenu.h"
#include "skin/windows/skintabcontrol.h"
#include "skin/windows/skintheme.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace skintest;

namespace {

// Every signal of a control, in the order they come.
class SignalLog : public QObject
{
public:
    // One entry per signal in the order of arrival, so a test can compare the whole sequence with
    // a single QStringList; pageClosing entries carry their index, as in "closing 2".
    QStringList entries;
    QList<QWidget *> added;
    QList<QWidget *> removed;
    // One URL list per urlsDroped signal, kept whole so a test can compare it with the list it
    // dropped.
    QList<QList<QUrl>> drops;

    // Each connection uses this log as its context, so recording stops when the log goes out of
    // scope; tests build it after their setup so only the calls under test are logged.
    explicit SignalLog(SkinTabControl *tabs)
    {
        // The signal carries no index, so tests read currentIndex() when they need to know which
        // tab was chosen.
        connect(tabs, &SkinTabControl::selectedIndexChanged, this, [this] { entries << "selected"; });
        connect(tabs, &SkinTabControl::pageAdded, this, [this](QWidget *page) {
            entries << "added";
            added << page;
        });
        connect(tabs, &SkinTabControl::pageRemoved, this, [this](QWidget *page) {
            entries << "removed";
            removed << page;
        });
        connect(tabs, &SkinTabControl::contextMenuShowing, this, [this] { entries << "context"; });
        connect(tabs, &SkinTabControl::urlsDroped, this, [this](const QList<QUrl> &urls) {
            entries << "drop";
            drops << urls;
        });
        connect(tabs, &SkinTabControl::pageClosing, this,
                [this](int index) { entries << QStringLiteral("closing %1").arg(index); });
    }
};

// Sized and shown as a top-level window so that layout runs and isVisible() means something; the
// unique_ptr deletes the control, and with it its pages, at the end of each test.
std::unique_ptr<SkinTabControl> shownTabs(int width = 400, int height = 200)
{
    auto tabs = std::make_unique<SkinTabControl>();
    tabs->resize(width, height);
    tabs->show();
    return tabs;
}

// Each bool adds 0 or 1; on a shown control the tests expect exactly one, the current page.
int visiblePages(const SkinTabControl &tabs)
{
    int count = 0;
    for (const QWidget *page : tabs.pages())
        count += page->isVisible();
    return count;
}

// Uses the control's own font metrics, so the result matches what the tab layout measures: a
// titled tab is this width plus 16.
int textWidth(const SkinTabControl &tabs, const QString &title)
{
    return tabs.fontMetrics().boundingRect(title).width();
}

// Integer halving, so a tab at (0, 0) that is 25 wide and 20 high gives (12, 10).
QPoint tabCentre(const SkinTabControl &tabs, int index)
{
    const QRect r = tabs.tabRect(index);
    return r.topLeft() + QPoint(r.width() / 2, r.height() / 2);
}

// The drop is sent even when the enter was refused, so the test sees how each event on its own
// answers; acceptance comes back through the two out-parameters.
void sendDrag(SkinTabControl *tabs, QMimeData *data, bool *entered, bool *dropped)
{
    QDragEnterEvent enter(QPoint(50, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tabs, &enter);
    *entered = enter.isAccepted();
    QDropEvent drop(QPointF(50, 10), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tabs, &drop);
    *dropped = drop.isAccepted();
}

QColor iconColour(const QIcon &icon)
{
    // Converted to ARGB32 so that qAlpha reads a real alpha channel whatever format the pixmap
    // had.
    const QImage image = icon.pixmap(QSize(16, 16)).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Only fully opaque pixels count, so anti-aliased edges do not blur the result; the
            // first one in row order is taken as the icon's colour.
            if (qAlpha(image.pixel(x, y)) == 255)
                return QColor::fromRgb(image.pixel(x, y));
        }
    }
    // An invalid QColor when nothing is opaque, which compares unequal to any real colour the
    // tests expect.
    return QColor();
}

} // namespace

class TestSkinTabControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void addingPages();
    void insertedPagesBecomeChildren();
    void removingPages_data();
    void removingPages();
    void removingLeftOfCurrentLeavesOnePageShown();
    void invalidIndicesAreIgnored();
    void setCurrentIndexClampsAndStaysQuiet();
    void pressSelectsTheTab();
    void arrowsSelectTheNeighbouringTab();
    void keysAPagePassesOnChooseNoTab();
    void focusFramesTheCurrentTab();
    void naturalWidths();
    void iconTabs();
    void contextButtonCutsTheTabs();
    void equalWidths_data();
    void equalWidths();
    void pageRectAndAdjustments();
    void pageTitles();
    void closeButtonsNameTheirOwnPage();
    void closeButtonsFollowTheFlag();
    void tabMenuInTheStrip_data();
    void tabMenuInTheStrip();
    void contextMenu_data();
    void contextMenu();
    void emptyOrHiddenContextMenuShowsNothing();
    void urlDrops();
    void ownerMayTakePagesOut();
    void painting();
    void themeChangeRetintsIcons();
};

void TestSkinTabControl::initTestCase()
{
    // Standard paths point at test locations, so anything the skin classes read or write there
    // stays apart from the user's own files.
    QStandardPaths::setTestModeEnabled(true);
}

void TestSkinTabControl::init()
{
    // Runs before every test, so each one starts from the Black theme even after painting or
    // themeChangeRetintsIcons has switched to another.
    setSkinThemeStyle(Black);
}

void TestSkinTabControl::addingPages()
{
    const auto tabs = shownTabs();
    SignalLog log(tabs.get());
    // An empty control has index -1 and no current page.
    QCOMPARE(tabs->currentIndex(), -1);
    QVERIFY(!tabs->currentPage());

    // Into an empty control: current at once, without a selection signal.
    QWidget *a = tabs->addPage(QStringLiteral("A"), false);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(log.entries, QStringList{"added"});
    QCOMPARE(log.added, QList<QWidget *>{a});
    QCOMPARE(a->parentWidget(), tabs.get());
    // Pages get mouse tracking turned on when they are added.
    QVERIFY(a->hasMouseTracking());
    QVERIFY(a->isVisible());

    // Not selected: the current page stays.
    QWidget *b = tabs->addPage(QStringLiteral("B"), false);
    QCOMPARE(tabs->currentPage(), a);
    QVERIFY(!b->isVisible());
    QCOMPARE(log.entries, (QStringList{"added", "added"}));

    // Selected: current, with the signal, and pageAdded last.
    QWidget *c = tabs->addPage(QStringLiteral("C"), true);
    QCOMPARE(tabs->currentPage(), c);
    QCOMPARE(log.entries, (QStringList{"added", "added", "selected", "added"}));
    QCOMPARE(visiblePages(*tabs), 1);
    QCOMPARE(tabs->pages(), (QList<QWidget *>{a, b, c}));
    // The page is laid out at once to pageRect(), with no separate updateTabs() call.
    QCOMPARE(c->geometry(), tabs->pageRect());
    // The title is kept as the page's windowTitle; setPageTitle writes the same property.
    QCOMPARE(c->windowTitle(), QStringLiteral("C"));
}

void TestSkinTabControl::insertedPagesBecomeChildren()
{
    const auto tabs = shownTabs();
    QWidget elsewhere;
    auto *page = new QWidget(&elsewhere);
    page->setWindowTitle(QStringLiteral("Moved"));
    // insertPage takes a page that already has another parent and moves it under the control.
    tabs->insertPage(page, true);
    QCOMPARE(page->parentWidget(), tabs.get());
    QVERIFY(page->isVisible());
    QCOMPARE(page->geometry(), tabs->pageRect());
}

void TestSkinTabControl::removingPages_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("remove");
    QTest::addColumn<QString>("newCurrent");

    // Pages A to D sit at 0 to 3; in every row the current index becomes the removed position,
    // clamped to the new last index: removing 3 gives index 2 (C), removing 2 while B is current
    // gives index 2 (D).
    QTest::newRow("the current last page") << 3 << 3 << "C";
    QTest::newRow("the current first page") << 0 << 0 << "B";
    QTest::newRow("right of the current page") << 1 << 2 << "D";
    QTest::newRow("the current middle page") << 1 << 1 << "C";
}

void TestSkinTabControl::removingPages()
{
    QFETCH(int, current);
    QFETCH(int, remove);
    QFETCH(QString, newCurrent);

    const auto tabs = shownTabs();
    for (const char *title : {"A", "B", "C", "D"})
        tabs->addPage(QString::fromLatin1(title), false);
    tabs->setCurrentIndex(current);
    SignalLog log(tabs.get());
    // A QPointer turns null when its widget is deleted, so the check below shows that removePage
    // deletes the page.
    QPointer<QWidget> removed = tabs->pages().at(remove);

    tabs->removePage(remove);
    QVERIFY(!removed);
    QCOMPARE(tabs->pages().size(), 3);
    QCOMPARE(tabs->currentPage()->windowTitle(), newCurrent);
    QCOMPARE(visiblePages(*tabs), 1);
    QVERIFY(tabs->currentPage()->isVisible());
    // In every row the selection signal comes before pageRemoved.
    QCOMPARE(log.entries, (QStringList{"selected", "removed"}));
    QCOMPARE(log.removed, QList<QWidget *>{nullptr});

    // Down to none.
    while (!tabs->pages().isEmpty())
        tabs->removePage(tabs->pages().first());
    QCOMPARE(tabs->currentIndex(), -1);
    QVERIFY(!tabs->currentPage());
}

// The page that was current is hidden by itself, not by its old position,
// which the removal has given to another page.
void TestSkinTabControl::removingLeftOfCurrentLeavesOnePageShown()
{
    const auto tabs = shownTabs();
    for (const char *title : {"A", "B", "C", "D"})
        tabs->addPage(QString::fromLatin1(title), false);
    QWidget *c = tabs->pages().at(2);
    tabs->setCurrentIndex(2);
    QVERIFY(c->isVisible());

    // The current index moves from 2 to the removed position 0, which now holds B, while C moves
    // to index 1 and must be hidden.
    tabs->removePage(0);
    // The page that slid into the removed position is current.
    QCOMPARE(tabs->currentPage()->windowTitle(), QStringLiteral("B"));
    QVERIFY(!c->isVisible());
    QCOMPARE(visiblePages(*tabs), 1);

    // Index 1 now holds C, so it shows again, with B hidden.
    tabs->setCurrentIndex(1);
    QCOMPARE(tabs->currentPage(), c);
    QCOMPARE(visiblePages(*tabs), 1);
}

void TestSkinTabControl::invalidIndicesAreIgnored()
{
    const auto tabs = shownTabs();
    tabs->addPage(QStringLiteral("A"), false);
    SignalLog log(tabs.get());
    // Out-of-range indices, a widget that is not a page and a null pointer all leave the list as
    // it is and emit nothing.
    tabs->removePage(-1);
    tabs->removePage(1);
    QWidget stranger;
    tabs->removePage(&stranger);
    tabs->removePage(static_cast<QWidget *>(nullptr));
    tabs->setPageTitle(5, QStringLiteral("x"));
    QCOMPARE(tabs->pages().size(), 1);
    QVERIFY(log.entries.isEmpty());
    // A tab that does not exist has a null rect.
    QVERIFY(tabs->tabRect(-1).isNull());
    QVERIFY(tabs->tabRect(1).isNull());
}

void TestSkinTabControl::setCurrentIndexClampsAndStaysQuiet()
{
    const auto tabs = shownTabs();
    // On an empty control every index clamps to -1.
    tabs->setCurrentIndex(3);
    QCOMPARE(tabs->currentIndex(), -1);
    for (const char *title : {"A", "B", "C"})
        tabs->addPage(QString::fromLatin1(title), false);
    SignalLog log(tabs.get());
    // With three pages the index clamps to 0..2; a programmatic change emits no selection signal,
    // unlike a press.
    tabs->setCurrentIndex(-5);
    QCOMPARE(tabs->currentIndex(), 0);
    tabs->setCurrentIndex(99);
    QCOMPARE(tabs->currentIndex(), 2);
    QCOMPARE(visiblePages(*tabs), 1);
    QVERIFY(log.entries.isEmpty());
}

void TestSkinTabControl::pressSelectsTheTab()
{
    const auto tabs = shownTabs();
    for (const char *title : {"First", "Second"})
        tabs->addPage(QString::fromLatin1(title), false);
    SignalLog log(tabs.get());
    // press() comes from the fixture and sends a mouse press at a point in the control.
    press(tabs.get(), tabCentre(*tabs, 1));
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(log.entries, QStringList{"selected"});
    // Any button; the current tab again says nothing.
    press(tabs.get(), tabCentre(*tabs, 1), Qt::MiddleButton);
    QCOMPARE(log.entries, QStringList{"selected"});
    press(tabs.get(), tabCentre(*tabs, 0), Qt::MiddleButton);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(log.entries, (QStringList{"selected", "selected"}));
    // The shared edge column belongs to the first tab.
    press(tabs.get(), QPoint(tabs->tabRect(0).right(), 10));
    QCOMPARE(tabs->currentIndex(), 0);
    // Below the strip, nothing.
    press(tabs.get(), QPoint(tabCentre(*tabs, 1).x(), 100));
    QCOMPARE(tabs->currentIndex(), 0);
}

void TestSkinTabControl::naturalWidths()
{
    const auto tabs = shownTabs();
    tabs->addPage(QStringLiteral("A"), false);
    tabs->addPage(QStringLiteral("BB"), false);
    // A tab is its title's width plus 16 and 20 high: if "A" measures 8 pixels, tab 0 is (0, 0,
    // 24, 20) and tab 1 starts at x = 23.
    const int a = textWidth(*tabs, QStringLiteral("A")) + 16;
    const int bb = textWidth(*tabs, QStringLiteral("BB")) + 16;
    QCOMPARE(tabs->tabRect(0), QRect(0, 0, a, 20));
    // Neighbours share a pixel column.
    QCOMPARE(tabs->tabRect(1), QRect(a - 1, 0, bb, 20));
    QCOMPARE(tabs->tabRect(1).left(), tabs->tabRect(0).right());

    // With close buttons every tab is 20 wider, at the next layout.
    tabs->setCloseButtonsVisible(true);
    QCOMPARE(tabs->tabRect(0).width(), a);
    tabs->updateTabs();
    QCOMPARE(tabs->tabRect(0).width(), a + 20);
    // Tab 0 now ends at a + 19, which is tab 1's left column.
    QCOMPARE(tabs->tabRect(1), QRect(a + 19, 0, bb + 20, 20));

    // A taller strip makes taller tabs.
    tabs->setTabHeight(26);
    tabs->updateTabs();
    QCOMPARE(tabs->tabRect(1).height(), 26);
}

// Tabs show their page's own icon, never the one of the window around it.
void TestSkinTabControl::iconTabs()
{
    QWidget window;
    QPixmap programIcon(32, 32);
    programIcon.fill(Qt::red);
    window.setWindowIcon(QIcon(programIcon));
    auto *tabs = new SkinTabControl(&window);
    tabs->resize(400, 200);
    window.show();

    QPixmap pagePixmap(24, 12);
    pagePixmap.fill(Qt::blue);
    // An icon-only tab is the pixmap's width plus 8, a titled tab its text plus 16, and a page
    // with neither title nor icon gets just 16.
    tabs->addPage(QIcon(pagePixmap), false);
    tabs->addPage(QStringLiteral("Title"), false);
    tabs->insertPage(new QWidget, false);
    QCOMPARE(tabs->tabRect(0).width(), 24 + 8);
    QCOMPARE(tabs->tabRect(1).width(), textWidth(*tabs, QStringLiteral("Title")) + 16);
    QCOMPARE(tabs->tabRect(2).width(), 16);

    // Blue inside tab 0 and no red anywhere show that the window's red icon is never drawn on a
    // tab.
    const QImage shot = tabs->grab().toImage();
    QVERIFY(countColour(shot, Qt::blue, tabs->tabRect(0)) > 0);
    QCOMPARE(countColour(shot, Qt::red), 0);
}

// Where an owner lets the strip take the focus, Left and Right choose the
// neighbouring shown tab as a press on it does, with the signal; none past
// either end, nor onto a tab the context button has cut off. The document
// tabs take no focus: the strip has none by default.
void TestSkinTabControl::arrowsSelectTheNeighbouringTab()
{
    // At 200 pixels wide, six long titles run past the context button, so some tabs are cut.
    const auto tabs = shownTabs(200, 100);
    QCOMPARE(tabs->focusPolicy(), Qt::NoFocus);
    tabs->contextButton()->show();
    for (int i = 0; i < 6; ++i)
        tabs->addPage(QStringLiteral("A long page title"), false);
    // Tabs past the cut have null rects, so the walk stops at the last tab still laid out.
    int lastShown = 0;
    while (lastShown + 1 < 6 && !tabs->tabRect(lastShown + 1).isNull())
        ++lastShown;
    QVERIFY(lastShown < 5);
    SignalLog log(tabs.get());
    // The event is sent straight to the strip, so no focus is needed, and the return value tells
    // whether the strip took the key.
    const auto press = [&tabs](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(tabs.get(), &event);
        return event.isAccepted();
    };
    QVERIFY(press(Qt::Key_Right));
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(log.entries, QStringList{"selected"});
    QVERIFY(press(Qt::Key_Left));
    // At index 0 a further Left is still accepted but selects nothing, so the log stays at two
    // entries.
    QVERIFY(press(Qt::Key_Left));
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(log.entries.size(), 2);
    // Six presses run past the end; the selection stops at the last shown tab, with one signal for
    // each step taken.
    for (int i = 0; i < 6; ++i)
        press(Qt::Key_Right);
    QCOMPARE(tabs->currentIndex(), lastShown);
    QCOMPARE(visiblePages(*tabs), 1);
    QCOMPARE(log.entries.size(), 2 + lastShown);
    // Not the strip's: modified arrows and other keys go on to the parent.
    QVERIFY(!press(Qt::Key_Left, Qt::ControlModifier));
    QVERIFY(!press(Qt::Key_Down));
    QCOMPARE(tabs->currentIndex(), lastShown);

    // The menu key asks for the context menu while the button shows.
    QVERIFY(press(Qt::Key_Menu));
    QCOMPARE(log.entries.last(), QStringLiteral("context"));
    tabs->contextButton()->hide();
    QVERIFY(!press(Qt::Key_Menu));
    QCOMPARE(log.entries.count(QStringLiteral("context")), 1);
}

// The current tab of a focused strip carries the focus frame, inside the
// tab, in the theme's text colour.
// An arrow the focused widget of a page leaves unused (at the end of its
// own range, say) goes on to the window: it is no choice of another tab.
void TestSkinTabControl::keysAPagePassesOnChooseNoTab()
{
    const auto tabs = shownTabs();
    // Strong focus, a shown context button and a menu entry mean that arrows and Menu would act if
    // they reached the strip.
    tabs->setFocusPolicy(Qt::StrongFocus);
    tabs->contextButton()->show();
    tabs->contextMenu()->addAction(QStringLiteral("General"));
    QWidget *first = tabs->addPage(QStringLiteral("Solid"), false);
    tabs->addPage(QStringLiteral("Linear"), false);
    auto *content = new QWidget(first);
    content->setGeometry(4, 4, 50, 20);
    content->setFocusPolicy(Qt::StrongFocus);
    content->show();
    tabs->activateWindow();
    // The window must be active, or setFocus does not make content the focus widget.
    QVERIFY(QTest::qWaitForWindowActive(tabs.get()));
    content->setFocus();
    QCOMPARE(QApplication::focusWidget(), content);
    SignalLog log(tabs.get());
    // content handles none of these keys, yet no tab changes, no signal comes and the menu stays
    // closed.
    for (int key : {int(Qt::Key_Right), int(Qt::Key_Left), int(Qt::Key_Menu)})
        QTest::keyClick(content, Qt::Key(key));
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(log.entries, QStringList());
    QVERIFY(!tabs->contextMenu()->isVisible());
    // The strip's own arrows still choose once it has the focus.
    tabs->setFocus();
    QTest::keyClick(tabs.get(), Qt::Key_Right);
    QCOMPARE(tabs->currentIndex(), 1);
}

void TestSkinTabControl::focusFramesTheCurrentTab()
{
    QWidget window;
    auto *tabs = new SkinTabControl(&window);
    // TabFocus lets the strip take focus from setFocus(Qt::TabFocusReason) below.
    tabs->setFocusPolicy(Qt::TabFocus);
    tabs->setGeometry(0, 0, 300, 100);
    tabs->addPage(QStringLiteral("One"), false);
    tabs->addPage(QStringLiteral("Two"), false);
    auto *other = new QPushButton(&window);
    other->setGeometry(0, 110, 40, 20);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Focus starts on the button, so the first grab shows the strip without a frame.
    other->setFocus();
    const QImage plain = tabs->grab().toImage();
    tabs->setFocus(Qt::TabFocusReason);
    const QImage focused = tabs->grab().toImage();
    const QRect tab = tabs->tabRect(0);
    // Focus adds more than 20 text-coloured pixels in tab 0, and every pixel that changes lies
    // inside that tab.
    QVERIFY(countColour(focused, skinTextColor, tab) > countColour(plain, skinTextColor, tab) + 20);
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            if (plain.pixel(x, y) != focused.pixel(x, y))
                QVERIFY2(tab.contains(x, y), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
        }
    }
}

void TestSkinTabControl::contextButtonCutsTheTabs()
{
    const auto tabs = shownTabs(200, 100);
    tabs->contextButton()->show();
    // In a 200-wide strip the button spans x 174 to 197 and y 2 to 18.
    QCOMPARE(tabs->contextButton()->geometry(), QRect(QPoint(174, 2), QPoint(197, 18)));
    const QString title = QStringLiteral("A long page title");
    for (int i = 0; i < 6; ++i)
        tabs->addPage(title, false);
    const int width = textWidth(*tabs, title) + 16;
    const int buttonX = tabs->contextButton()->x();

    // Tabs before the cut keep their full width, the first narrower one ends two pixels left of
    // the button, and the ones after it are null.
    int cut = -1;
    for (int i = 0; i < 6; ++i) {
        const QRect r = tabs->tabRect(i);
        if (cut < 0 && r.width() < width) {
            cut = i;
            QCOMPARE(r.right(), buttonX - 2);
        } else if (cut >= 0) {
            QVERIFY(r.isNull());
        } else {
            QCOMPARE(r.width(), width);
        }
    }
    // At least one tab is shown at full width before the cut.
    QVERIFY(cut > 0);
    // A tab that is not shown cannot be clicked: the press hits the cut tab
    // or nothing.
    press(tabs.get(), QPoint(buttonX - 3, 10));
    QCOMPARE(tabs->currentIndex(), cut);
}

void TestSkinTabControl::equalWidths_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("contextButton");
    QTest::addColumn<QList<QRect>>("rects");

    // Equal widths still leave a remainder: in 100 pixels the three tabs are 33, 33 and 35 wide.
    QTest::newRow("3 over 100") << 100 << 3 << false
                                << QList<QRect>{QRect(QPoint(0, 0), QPoint(32, 19)), QRect(QPoint(33, 0), QPoint(65, 19)),
                                                QRect(QPoint(65, 0), QPoint(99, 19))};
    // A lone page starts at x = -1 and reaches the right edge.
    QTest::newRow("one page") << 100 << 1 << false << QList<QRect>{QRect(QPoint(-1, 0), QPoint(99, 19))};
    // The button at 74 leaves 72 pixels.
    QTest::newRow("beside the context button") << 100 << 2 << true
                                               << QList<QRect>{QRect(QPoint(0, 0), QPoint(35, 19)),
                                                               QRect(QPoint(35, 0), QPoint(71, 19))};
}

void TestSkinTabControl::equalWidths()
{
    QFETCH(int, width);
    QFETCH(int, pages);
    QFETCH(bool, contextButton);
    QFETCH(QList<QRect>, rects);

    const auto tabs = shownTabs(width, 80);
    // Set before the pages are added, so every addPage lays the tabs out in equal-width mode.
    tabs->setEqualTabWidth(true);
    if (contextButton)
        tabs->contextButton()->show();
    for (int i = 0; i < pages; ++i)
        tabs->addPage(QStringLiteral("Page %1").arg(i), false);
    for (int i = 0; i < pages; ++i)
        QCOMPARE(tabs->tabRect(i), rects.at(i));
}

void TestSkinTabControl::pageRectAndAdjustments()
{
    const auto tabs = shownTabs(300, 200);
    QWidget *page = tabs->addPage(QStringLiteral("A"), false);
    // The page area starts under the 20-pixel strip and one column in from the left, and runs to
    // the right and bottom edges.
    QCOMPARE(tabs->pageRect(), QRect(QPoint(1, 20), QPoint(299, 199)));
    tabs->setPageRectAdjustment(-1, -2, 0, 0);
    QCOMPARE(tabs->pageRectAdjustment(), QMargins(-1, -2, 0, 0));
    // The margins move the left and top edges: -1 and -2 turn (1, 20) into (0, 18).
    QCOMPARE(tabs->pageRect(), QRect(QPoint(0, 18), QPoint(299, 199)));
    tabs->resize(320, 200);
    // A resize lays out the page again, with the same adjustment applied.
    QCOMPARE(page->geometry(), QRect(QPoint(0, 18), QPoint(319, 199)));
}

void TestSkinTabControl::pageTitles()
{
    const auto tabs = shownTabs();
    tabs->addPage(QStringLiteral("A"), false);
    tabs->addPage(QStringLiteral("B"), false);
    // Renaming updates the layout at once: tab 1 moves to the new width minus one.
    tabs->setPageTitle(0, QStringLiteral("A much longer title"));
    QCOMPARE(tabs->pages().first()->windowTitle(), QStringLiteral("A much longer title"));
    const int width = textWidth(*tabs, QStringLiteral("A much longer title")) + 16;
    QCOMPARE(tabs->tabRect(0).width(), width);
    QCOMPARE(tabs->tabRect(1).left(), width - 1);
}

// Only pages added while close buttons show have one, and each button
// reports its own page's present index.
void TestSkinTabControl::closeButtonsNameTheirOwnPage()
{
    // 600 pixels wide, so all three tabs fit with their buttons and no tab is cut.
    const auto tabs = shownTabs(600, 100);
    tabs->addPage(QStringLiteral("No button"), false);
    tabs->setCloseButtonsVisible(true);
    QWidget *b = tabs->addPage(QStringLiteral("B"), false);
    QWidget *c = tabs->addPage(QStringLiteral("C"), false);
    // The context button is a QToolButton, so only close buttons are counted, one for each page
    // added after the flag was set.
    const QList<QPushButton *> buttons = tabs->findChildren<QPushButton *>();
    QCOMPARE(buttons.size(), 2);
    SignalLog log(tabs.get());

    // Finds the close button whose geometry lies inside the page's present tab.
    auto buttonOn = [&](QWidget *page) -> QPushButton * {
        const QRect tab = tabs->tabRect(tabs->pages().indexOf(page));
        for (QPushButton *button : buttons) {
            if (tab.contains(button->geometry()))
                return button;
        }
        return nullptr;
    };
    QPushButton *closeC = buttonOn(c);
    QVERIFY(closeC);
    // The button is 16 by 16 at y = 2, with its left edge 18 columns left of the tab's right edge:
    // a tab ending at 200 puts the button at 182.
    QCOMPARE(closeC->geometry(), QRect(tabs->tabRect(2).right() - 18, 2, 16, 16));
    QCOMPARE(closeC->toolTip(), QStringLiteral("Close"));
    QCOMPARE(closeC->focusPolicy(), Qt::NoFocus);
    QVERIFY(closeC->isVisible());

    // A click only emits pageClosing with the page's index; the page stays in the control.
    QTest::mouseClick(closeC, Qt::LeftButton);
    QCOMPARE(log.entries, QStringList{"closing 2"});
    // The control closes nothing itself.
    QCOMPARE(tabs->pages().size(), 3);

    // Removing page 0, which was current, emits selected and removed; C moves to index 1 and B to
    // 0, so the same buttons now report 1 and 0.
    tabs->removePage(0);
    QCOMPARE(tabs->findChildren<QPushButton *>().size(), 2);
    QTest::mouseClick(closeC, Qt::LeftButton);
    QTest::mouseClick(buttonOn(b), Qt::LeftButton);
    QCOMPARE(log.entries, (QStringList{"closing 2", "selected", "removed", "closing 1", "closing 0"}));

    // A removed page takes its button along.
    tabs->removePage(b);
    QCOMPARE(tabs->findChildren<QPushButton *>().size(), 1);

    // Called directly, the slot names the page it is given, and nothing for
    // no page or one that is gone.
    log.entries.clear();
    // After b is removed, c is at index 0; a null pointer and a page no longer in the list produce
    // no signal.
    tabs->closeButtonClicked(c);
    tabs->closeButtonClicked(nullptr);
    tabs->closeButtonClicked(b);
    QCOMPARE(log.entries, QStringList{"closing 0"});
}

void TestSkinTabControl::closeButtonsFollowTheFlag()
{
    const auto tabs = shownTabs();
    tabs->setCloseButtonsVisible(true);
    tabs->addPage(QStringLiteral("A"), false);
    tabs->addPage(QStringLiteral("B"), false);
    // Clearing the flag hides the buttons that already exist, and setting it again shows them.
    tabs->setCloseButtonsVisible(false);
    for (QPushButton *button : tabs->findChildren<QPushButton *>())
        QVERIFY(button->isHidden());
    tabs->setCloseButtonsVisible(true);
    for (QPushButton *button : tabs->findChildren<QPushButton *>())
        QVERIFY(!button->isHidden());
    // Removed while the flag is off, the page's button goes with it.
    tabs->setCloseButtonsVisible(false);
    // The button goes with its page even while the flag is off.
    tabs->removePage(0);
    QCOMPARE(tabs->findChildren<QPushButton *>().size(), 1);
}

void TestSkinTabControl::tabMenuInTheStrip_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("pages");
    QTest::addColumn<bool>("shown");
    QTest::newRow("right click on a tab") << QPoint(5, 10) << int(Qt::RightButton) << true << true;
    QTest::newRow("right click beside the tabs") << QPoint(300, 10) << int(Qt::RightButton) << true << true;
    // y = 20 is the first row below the strip, so the menu appears only for a right press inside
    // the strip, on a tab or beside the tabs, and only when there is a page.
    QTest::newRow("right click below the strip") << QPoint(300, 20) << int(Qt::RightButton) << true << false;
    QTest::newRow("left click") << QPoint(5, 10) << int(Qt::LeftButton) << true << false;
    QTest::newRow("no page") << QPoint(5, 10) << int(Qt::RightButton) << false << false;
}

void TestSkinTabControl::tabMenuInTheStrip()
{
    QFETCH(QPoint, pos);
    QFETCH(int, button);
    QFETCH(bool, pages);
    QFETCH(bool, shown);

    const auto tabs = shownTabs();
    if (pages)
        tabs->addPage(QStringLiteral("A"), false);
    QVERIFY(qobject_cast<SkinMenu *>(tabs->tabMenu()));
    // An entry is added so that an empty menu is not what keeps it from showing.
    tabs->tabMenu()->addAction(QStringLiteral("Close others"));
    QSignalSpy aboutToShow(tabs->tabMenu(), &QMenu::aboutToShow);
    press(tabs.get(), pos, Qt::MouseButton(button));
    QCOMPARE(tabs->tabMenu()->isVisible(), shown);
    QCOMPARE(aboutToShow.count(), shown ? 1 : 0);
    if (shown)
        QCOMPARE(tabs->tabMenu()->geometry().topLeft(), shownMenuPos(tabs->mapToGlobal(pos)));
    // Closed so that the next row starts with the menu hidden.
    tabs->tabMenu()->close();
}

void TestSkinTabControl::contextMenu_data()
{
    QTest::addColumn<bool>("rightAligned");
    QTest::newRow("right-aligned") << true;
    QTest::newRow("left-aligned") << false;
}

void TestSkinTabControl::contextMenu()
{
    QFETCH(bool, rightAligned);

    const auto tabs = shownTabs(400, 200);
    tabs->contextButton()->show();
    tabs->setContextMenuRightAligned(rightAligned);
    QMenu *menu = tabs->contextMenu();
    QVERIFY(qobject_cast<SkinMenu *>(menu));
    // Listeners fill the menu when it is about to show.
    connect(tabs.get(), &SkinTabControl::contextMenuShowing, menu, [menu] {
        menu->clear();
        menu->addAction(QStringLiteral("A rather wide menu entry"));
    });
    SignalLog log(tabs.get());
    tabs->contextButton()->click();
    QCOMPARE(log.entries, QStringList{"context"});
    QVERIFY(menu->isVisible());
    const QToolButton *button = tabs->contextButton();
    const QRect global(button->mapToGlobal(QPoint(0, 0)), button->size());
    // Two pixels below the button's last row; right edges lined up, or left.
    const int left = rightAligned ? global.right() - menu->width() + 1 : global.left();
    QCOMPARE(menu->geometry().topLeft(), shownMenuPos(QPoint(left, global.bottom() + 2)));
    menu->close();
}

void TestSkinTabControl::emptyOrHiddenContextMenuShowsNothing()
{
    const auto tabs = shownTabs();
    SignalLog log(tabs.get());
    tabs->contextButton()->show();
    // With an empty menu the signal still comes, but nothing is shown.
    tabs->showContextMenu();
    QVERIFY(!tabs->contextMenu()->isVisible());
    QCOMPARE(log.entries, QStringList{"context"});

    tabs->contextMenu()->addAction(QStringLiteral("Entry"));
    tabs->contextButton()->hide();
    // With the button hidden the menu stays closed, though the signal still comes, which makes the
    // second entry below.
    tabs->showContextMenu();
    QVERIFY(!tabs->contextMenu()->isVisible());

    // Without a menu, not even the signal.
    tabs->setContextMenu(nullptr);
    tabs->showContextMenu();
    QCOMPARE(log.entries, (QStringList{"context", "context"}));
}

void TestSkinTabControl::urlDrops()
{
    const auto tabs = shownTabs();
    SignalLog log(tabs.get());
    bool entered = true;
    bool dropped = true;

    QMimeData text;
    // Plain text is refused both at enter and at drop, and no signal follows.
    text.setText(QStringLiteral("just words"));
    sendDrag(tabs.get(), &text, &entered, &dropped);
    QVERIFY(!entered);
    QVERIFY(!dropped);
    QVERIFY(log.entries.isEmpty());

    QMimeData files;
    const QList<QUrl> urls{QUrl::fromLocalFile(QStringLiteral("/tmp/one.slf")),
                           QUrl::fromLocalFile(QStringLiteral("/tmp/two.slf"))};
    files.setUrls(urls);
    // A list of URLs is accepted and passed on whole, as one signal.
    sendDrag(tabs.get(), &files, &entered, &dropped);
    QVERIFY(entered);
    QVERIFY(dropped);
    QCOMPARE(log.entries, QStringList{"drop"});
    QCOMPARE(log.drops, QList<QList<QUrl>>{urls});
}

void TestSkinTabControl::ownerMayTakePagesOut()
{
    const auto tabs = shownTabs();
    tabs->addPage(QStringLiteral("A"), false);
    QWidget *b = tabs->addPage(QStringLiteral("B"), false);
    // pages() gives the control's own list, so an owner may take a page out; after updateTabs() it
    // has no tab.
    tabs->pages().removeAll(b);
    tabs->updateTabs();
    QVERIFY(tabs->tabRect(1).isNull());
    // The page is taken off the list, but it is neither reparented nor deleted.
    QCOMPARE(b->parentWidget(), tabs.get());
    // A press in the strip to the right of the remaining tab selects nothing new.
    press(tabs.get(), QPoint(tabs->width() - 40, 10));
    QCOMPARE(tabs->currentIndex(), 0);
}

void TestSkinTabControl::painting()
{
    // Blue is set before the control is built, so that theme's colours are the ones painted.
    setSkinThemeStyle(Blue);
    const auto tabs = shownTabs(300, 120);
    tabs->addPage(QStringLiteral("One"), false);
    tabs->addPage(QStringLiteral("Two"), false);
    const QImage shot = tabs->grab().toImage();
    const QRect current = tabs->tabRect(0);
    const QRect other = tabs->tabRect(1);

    // The strip, the panel below, the frame and the separators.
    QCOMPARE(pixelAt(shot, 250, 8), skinPanelTitleColor);
    QCOMPARE(pixelAt(shot, 250, 18), skinBorderColor);
    QCOMPARE(pixelAt(shot, 0, 60), skinBorderColor);
    QCOMPARE(pixelAt(shot, 299, 60), skinBorderColor);
    QCOMPARE(pixelAt(shot, other.right(), 10), skinBorderColor);
    QCOMPARE(pixelAt(shot, 250, 1), skinLightLineColor);
    // The current tab's gradient covers the strip's bottom lines under it.
    QVERIFY(pixelAt(shot, current.left() + 2, 5) != skinPanelTitleColor);
    QVERIFY(pixelAt(shot, current.left() + 2, 18) != skinBorderColor);
    QCOMPARE(pixelAt(shot, other.left() + 2, 5), skinPanelTitleColor);
    // The titles, in the text colour, left of each tab's centre.
    const QRect leftHalf(other.left(), 0, other.width() / 2, 20);
    const QRect rightHalf(other.left() + other.width() / 2, 0, other.width() / 2, 20);
    // Titles start at the left, so more pixels near the text colour, within a tolerance of 150,
    // fall in the left half.
    QVERIFY(countNear(shot, skinTextColor, 150, leftHalf) > countNear(shot, skinTextColor, 150, rightHalf));
}

void TestSkinTabControl::themeChangeRetintsIcons()
{
    const auto tabs = shownTabs();
    tabs->setCloseButtonsVisible(true);
    tabs->addPage(QStringLiteral("A"), false);
    QPushButton *close = tabs->findChild<QPushButton *>();
    QVERIFY(close);
    // Under Black the close and context icons are drawn in (180, 180, 180).
    QCOMPARE(iconColour(close->icon()), QColor(180, 180, 180));
    QCOMPARE(iconColour(tabs->contextButton()->icon()), QColor(180, 180, 180));

    setSkinThemeStyle(Olive);
    // A theme change does not retint existing icons by itself; only updateButtonIcons() repaints
    // them, here in black for Olive.
    QCOMPARE(iconColour(close->icon()), QColor(180, 180, 180));
    tabs->updateButtonIcons();
    QCOMPARE(iconColour(close->icon()), QColor(0, 0, 0));
    QCOMPARE(iconColour(tabs->contextButton()->icon()), QColor(0, 0, 0));
}

// QTEST_MAIN builds the QApplication and runs every private slot, with init() before each; the moc
// include is needed because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSkinTabControl)
#include "tst_skintabcontrol.moc"
