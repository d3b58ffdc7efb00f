// The collapsible titled panel: folding by the title bar, by the keys and
// from code with the captured height, the context button and its menu, the
// arrows, the focus frame, and visibleChanged() only on a real change.
#include "skinfixture.h"

#include "skin/windows/skingroupbox.h"
#include "skin/windows/skinmenu.h"
#include "skin/windows/skintheme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QToolButton>
#include <QtTest>

#include <memory>

using namespace skintest;

namespace {

// The panel is titled "Design", 220 wide and shown; the unique_ptr deletes it when the test ends.
std::unique_ptr<SkinGroupBox> shownBox(bool expandable, int height = 200)
{
    auto box = std::make_unique<SkinGroupBox>();
    box->setTitle(QStringLiteral("Design"));
    box->setExpandable(expandable);
    box->resize(220, height);
    box->show();
    return box;
}

QLabel *titleLabel(SkinGroupBox *box)
{
    // findChild returns the first QLabel child, so callers rely on the title label being found
    // before any label a test adds.
    return box->findChild<QLabel *>();
}

} // namespace

class TestSkinGroupBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void titleBarLayout_data();
    void titleBarLayout();
    void collapseAndExpand();
    void expandedHeightIsCapturedOnce();
    void titleBarPresses_data();
    void titleBarPresses();
    void contextMenuUnderTheButton_data();
    void contextMenuUnderTheButton();
    void noMenuOrHiddenButtonShowsNothing();
    void keysFoldAndDropTheMenu();
    void keysTheContentPassesOnFoldNothing();
    void focusFramesTheTitleBar();
    void visibleChangedOnlyOnAChange();
    void paintsTheArrowOfItsState();
    void themeChangeRetintsTheArrows();
};

void TestSkinGroupBox::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestSkinGroupBox::init()
{
    // paintsTheArrowOfItsState and themeChangeRetintsTheArrows switch the theme, so every test
    // starts again from Black.
    setSkinThemeStyle(Black);
}

void TestSkinGroupBox::titleBarLayout_data()
{
    QTest::addColumn<bool>("expandable");
    QTest::addColumn<int>("titleX");
    // A panel that folds starts its title at x 18, leaving room for the arrow; a fixed one starts
    // at x 2.
    QTest::newRow("expandable") << true << 18;
    QTest::newRow("fixed") << false << 2;
}

void TestSkinGroupBox::titleBarLayout()
{
    QFETCH(bool, expandable);
    QFETCH(int, titleX);

    const auto box = shownBox(expandable);
    QCOMPARE(titleLabel(box.get())->text(), QStringLiteral("Design"));
    QCOMPARE(box->title(), QStringLiteral("Design"));
    // The title is 202 pixels wide (220 - 18) and 19 high whichever x it starts at.
    QCOMPARE(titleLabel(box.get())->geometry(), QRect(titleX, 0, 220 - 18, 19));
    // The context button sits at the right end of the title bar, from (194,2) to (217,18), and is
    // hidden until a caller shows it.
    QCOMPARE(box->contextButton()->geometry(), QRect(QPoint(194, 2), QPoint(217, 18)));
    QVERIFY(box->contextButton()->isHidden());
    QCOMPARE(titleLabel(box.get())->alignment(), Qt::AlignVCenter);
    box->setTitleAlignment(Qt::AlignCenter);
    QCOMPARE(titleLabel(box.get())->alignment(), Qt::AlignCenter);
    QCOMPARE(box->titleAlignment(), Qt::AlignCenter);
}

void TestSkinGroupBox::collapseAndExpand()
{
    const auto box = shownBox(true);
    QSignalSpy changed(box.get(), &SkinGroupBox::expandChanged);
    auto *content = new QLabel(QStringLiteral("content"), box.get());
    content->setGeometry(10, 40, 100, 20);
    content->show();

    box->setExpanded(false);
    QVERIFY(!box->isExpanded());
    // Folded, the panel is only as high as its title bar less one: 19 here, 29 with the 30-pixel
    // bar below.
    QCOMPARE(box->height(), 19);
    QCOMPARE(box->width(), 220);
    QCOMPARE(changed.count(), 1);
    // Clipped, not hidden.
    QVERIFY(!content->isHidden());

    // Setting the state the panel already has emits nothing; only real changes are counted.
    box->setExpanded(false);
    QCOMPARE(changed.count(), 1);
    box->setExpanded(true);
    // Unfolding restores the height captured while expanded.
    QCOMPARE(box->height(), 200);
    QCOMPARE(changed.count(), 2);
    box->setExpanded(true);
    QCOMPARE(changed.count(), 2);

    // A taller title bar folds to its own height less one.
    box->setTitleHeight(30);
    box->setExpanded(false);
    QCOMPARE(box->height(), 29);
}

void TestSkinGroupBox::expandedHeightIsCapturedOnce()
{
    const auto box = shownBox(true, 200);
    // Showing an expanded panel captures its height.
    QCOMPARE(box->expandedHeight(), 200);
    // Later resizes of the expanded panel do not count.
    box->resize(220, 260);
    box->setExpanded(false);
    box->setExpanded(true);
    QCOMPARE(box->height(), 200);

    // Never shown: the first collapse captures it.
    SkinGroupBox hidden;
    hidden.resize(100, 150);
    // A panel that has never been shown has captured nothing yet.
    QCOMPARE(hidden.expandedHeight(), 0);
    hidden.setExpanded(false);
    QCOMPARE(hidden.expandedHeight(), 150);
    hidden.setExpanded(true);
    QCOMPARE(hidden.height(), 150);
}

void TestSkinGroupBox::titleBarPresses_data()
{
    QTest::addColumn<bool>("expandable");
    QTest::addColumn<bool>("contextButton");
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<int>("button");
    QTest::addColumn<bool>("toggles");

    QTest::newRow("left press on the title") << true << false << QPoint(50, 10) << int(Qt::LeftButton) << true;
    QTest::newRow("right press toggles too") << true << false << QPoint(50, 10) << int(Qt::RightButton) << true;
    // A hidden button does not block presses in the title bar where it would sit.
    QTest::newRow("where the hidden button would be") << true << false << QPoint(200, 10) << int(Qt::LeftButton)
                                                      << true;
    // Rows 0 to 19 fold the panel on a press; row 20 is already below the bar.
    QTest::newRow("title's last row") << true << false << QPoint(50, 19) << int(Qt::LeftButton) << true;
    QTest::newRow("below the title") << true << false << QPoint(50, 20) << int(Qt::LeftButton) << false;
    QTest::newRow("left of the button") << true << true << QPoint(193, 10) << int(Qt::LeftButton) << true;
    // With the button shown, everything from its left column at x 194 to the right edge is left
    // out, even at y 1, above the button's top at y 2.
    QTest::newRow("on the button's column") << true << true << QPoint(194, 1) << int(Qt::LeftButton) << false;
    QTest::newRow("right of the button") << true << true << QPoint(219, 10) << int(Qt::LeftButton) << false;
    // A panel that does not fold ignores presses in its title bar.
    QTest::newRow("not expandable") << false << false << QPoint(50, 10) << int(Qt::LeftButton) << false;
}

void TestSkinGroupBox::titleBarPresses()
{
    QFETCH(bool, expandable);
    QFETCH(bool, contextButton);
    QFETCH(QPoint, pos);
    QFETCH(int, button);
    QFETCH(bool, toggles);

    const auto box = shownBox(expandable);
    if (contextButton)
        box->contextButton()->show();
    QSignalSpy changed(box.get(), &SkinGroupBox::expandChanged);
    press(box.get(), pos, Qt::MouseButton(button));
    QCOMPARE(changed.count(), toggles ? 1 : 0);
    // Each panel starts expanded, so a press that toggles leaves it folded.
    QCOMPARE(box->isExpanded(), !toggles);
}

void TestSkinGroupBox::contextMenuUnderTheButton_data()
{
    QTest::addColumn<bool>("rightAligned");
    QTest::newRow("right-aligned") << true;
    QTest::newRow("left-aligned") << false;
}

void TestSkinGroupBox::contextMenuUnderTheButton()
{
    QFETCH(bool, rightAligned);

    const auto box = shownBox(true);
    // With room on both sides: the screen's edges are another test's.
    box->move(200, 100);
    SkinMenu menu;
    menu.addAction(QStringLiteral("Hide the panel for now"));
    box->setContextMenu(&menu);
    box->setContextMenuRightAligned(rightAligned);
    box->contextButton()->show();
    QSignalSpy changed(box.get(), &SkinGroupBox::expandChanged);
    QTest::mouseClick(box->contextButton(), Qt::LeftButton);
    QVERIFY(menu.isVisible());
    // Clicking the context button opens the menu without folding the panel.
    QCOMPARE(changed.count(), 0);

    const QToolButton *button = box->contextButton();
    const QRect global(button->mapToGlobal(QPoint(0, 0)), button->size());
    // A right-aligned menu ends at the button's right edge, left = right - width + 1; otherwise it
    // starts at the button's left edge; either way its top is 2 below the button's bottom.
    const int left = rightAligned ? global.right() - menu.width() + 1 : global.left();
    QCOMPARE(menu.geometry().topLeft(), shownMenuPos(QPoint(left, global.bottom() + 2)));
    menu.close();
}

// Space or Enter folds and unfolds as a press in the bar, the menu key or
// Shift+F10 drops the menu down while the button shows; a panel that does
// not fold lets the keys go on.
void TestSkinGroupBox::keysFoldAndDropTheMenu()
{
    const auto box = shownBox(true);
    // The panel takes no focus by default; these key events are sent to it directly.
    QCOMPARE(box->focusPolicy(), Qt::NoFocus);
    // Sends one key press to the panel and returns whether the panel accepted it.
    const auto press = [&box](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(box.get(), &event);
        return event.isAccepted();
    };
    QSignalSpy changed(box.get(), &SkinGroupBox::expandChanged);
    QVERIFY(press(Qt::Key_Space));
    QVERIFY(!box->isExpanded());
    QVERIFY(press(Qt::Key_Return));
    QVERIFY(box->isExpanded());
    QVERIFY(press(Qt::Key_Enter, Qt::KeypadModifier));
    QVERIFY(!box->isExpanded());
    QCOMPARE(changed.count(), 3);

    SkinMenu menu;
    menu.addAction(QStringLiteral("Hide the panel for now"));
    box->setContextMenu(&menu);
    // The menu key is not taken while the button is hidden, even with a menu set.
    QVERIFY(!press(Qt::Key_Menu));
    box->contextButton()->show();
    QVERIFY(press(Qt::Key_Menu));
    QVERIFY(menu.isVisible());
    menu.close();
    QVERIFY(press(Qt::Key_F10, Qt::ShiftModifier));
    QVERIFY(menu.isVisible());
    menu.close();
    QCOMPARE(changed.count(), 3);

    const auto fixed = shownBox(false);
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QCoreApplication::sendEvent(fixed.get(), &space);
    // A panel that does not fold leaves Space unaccepted and stays expanded.
    QVERIFY(!space.isAccepted());
    QVERIFY(fixed->isExpanded());
}

// A key the focused widget of the content leaves unused goes on to the
// window through the panel, which does not take it for its own: the Return
// that ends a rename in a list inside folds nothing.
void TestSkinGroupBox::keysTheContentPassesOnFoldNothing()
{
    const auto box = shownBox(true);
    SkinMenu menu;
    menu.addAction(QStringLiteral("Hide the panel for now"));
    box->setContextMenu(&menu);
    box->contextButton()->show();
    auto *content = new QWidget(box.get());
    content->setGeometry(10, 30, 100, 40);
    content->setFocusPolicy(Qt::StrongFocus);
    content->show();
    box->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(box.get()));
    content->setFocus();
    QCOMPARE(QApplication::focusWidget(), content);
    QSignalSpy changed(box.get(), &SkinGroupBox::expandChanged);
    // Each key goes to the focused content first; whatever it leaves unused travels up through the
    // panel, which must not fold or open its menu.
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_Space), int(Qt::Key_Menu)})
        QTest::keyClick(content, Qt::Key(key));
    QTest::keyClick(content, Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(changed.count(), 0);
    QVERIFY(box->isExpanded());
    QVERIFY(!menu.isVisible());
    // The title bar's own keys still work once it has the focus.
    box->setFocus();
    QTest::keyClick(box.get(), Qt::Key_Return);
    QCOMPARE(changed.count(), 1);
}

// A focused panel frames its title bar, left of the context button, in the
// theme's text colour; nothing below the bar changes.
void TestSkinGroupBox::focusFramesTheTitleBar()
{
    QWidget window;
    auto *box = new SkinGroupBox(&window);
    box->setTitle(QStringLiteral("Design"));
    box->setExpandable(true);
    // Tab focus lets the panel be focused for the tab reason below.
    box->setFocusPolicy(Qt::TabFocus);
    box->setGeometry(0, 0, 220, 120);
    auto *other = new QPushButton(&window);
    other->setGeometry(0, 130, 40, 20);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // The other button takes the focus first, so the plain grab shows the panel unfocused.
    other->setFocus();
    const QImage plain = box->grab().toImage();
    box->setFocus(Qt::TabFocusReason);
    const QImage focused = box->grab().toImage();
    // The title's letters may blend into the line where they cross it.
    int framed = 0;
    for (int y = 0; y < plain.height(); ++y) {
        for (int x = 0; x < plain.width(); ++x) {
            if (plain.pixel(x, y) == focused.pixel(x, y))
                continue;
            // Every pixel that differs between the two grabs must lie within the title bar; the
            // coordinates are printed when one does not.
            QVERIFY2(y < box->titleHeight(), qPrintable(QStringLiteral("%1,%2").arg(x).arg(y)));
            framed += focused.pixelColor(x, y) == skinTextColor;
        }
    }
    // More than 360 changed pixels must be exactly the text colour; pixels blended with the
    // title's letters do not count.
    QVERIFY(framed > 2 * 180);
}

void TestSkinGroupBox::noMenuOrHiddenButtonShowsNothing()
{
    const auto box = shownBox(false);
    box->contextButton()->show();
    // Without a menu, showing the context menu does nothing.
    box->showContextMenu();  // no menu: nothing to do
    SkinMenu menu;
    box->setContextMenu(&menu);
    QCOMPARE(box->contextMenu(), &menu);
    // A menu with an action still stays closed while the button is hidden.
    box->contextButton()->hide();
    menu.addAction(QStringLiteral("Entry"));
    box->showContextMenu();
    QVERIFY(!menu.isVisible());
}

void TestSkinGroupBox::visibleChangedOnlyOnAChange()
{
    QWidget window;
    auto *box = new SkinGroupBox(&window);
    QSignalSpy changed(box, &SkinGroupBox::visibleChanged);

    // Hidden before the window shows: it stays hidden when the window shows.
    box->setVisible(false);
    QCOMPARE(changed.count(), 1);
    box->setVisible(false);
    QCOMPARE(changed.count(), 1);
    // Showing the window does not show the child that was hidden explicitly.
    window.show();
    QVERIFY(!box->isVisible());

    box->setVisible(true);
    QCOMPARE(changed.count(), 2);
    QVERIFY(box->isVisible());
    box->setVisible(true);
    // show() on an already visible panel emits nothing either.
    box->show();
    QCOMPARE(changed.count(), 2);
    box->hide();
    QCOMPARE(changed.count(), 3);
    box->setVisible(false);
    QCOMPARE(changed.count(), 3);

    // A panel shown with its window never changed by itself.
    auto *other = new SkinGroupBox;
    QSignalSpy otherChanged(other, &SkinGroupBox::visibleChanged);
    QWidget second;
    other->setParent(&second);
    second.show();
    QVERIFY(other->isVisible());
    QCOMPARE(otherChanged.count(), 0);
}

void TestSkinGroupBox::paintsTheArrowOfItsState()
{
    setSkinThemeStyle(Gray);
    const auto box = shownBox(true, 120);
    // Both arrows are the theme-tinted icon images; the collapse arrow is drawn while expanded and
    // the expand arrow while folded.
    const QImage collapseArrow = skinTintedImage(QStringLiteral(":/widgets/images/Collapse.png"));
    const QImage expandArrow = skinTintedImage(QStringLiteral(":/widgets/images/Expand.png"));
    QVERIFY(!collapseArrow.isNull());
    // The arrow sits at x 4, centred in a 20-pixel bar: an image 9 high would start at y (20 - 9)
    // / 2 = 5.
    const QRect arrowRect(4, (20 - collapseArrow.height()) / 2, collapseArrow.width(), collapseArrow.height());

    // The grab is converted to ARGB32 so pixelAt compares like with like.
    QImage shot = box->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(pixelAt(shot, 100, 5), skinPanelTitleColor);
    QCOMPARE(pixelAt(shot, 100, 60), skinPanelColor);
    QCOMPARE(pixelAt(shot, 0, 60), skinBorderColor);
    QCOMPARE(pixelAt(shot, 100, 18), skinBorderColor);
    // Row 18 of the title bar is border colour and row 19 a light line, while x 0 further down is
    // the border of the body.
    QCOMPARE(pixelAt(shot, 100, 19), skinLightLineColor);
    // The collapse arrow while expanded, pixel for pixel where it is drawn.
    for (int y = 0; y < collapseArrow.height(); ++y) {
        for (int x = 0; x < collapseArrow.width(); ++x) {
            // Only fully opaque pixels of the image are checked; edge pixels blend with the title
            // colour.
            if (qAlpha(collapseArrow.pixel(x, y)) == 255)
                QCOMPARE(pixelAt(shot, arrowRect.x() + x, arrowRect.y() + y), skinIconColor);
        }
    }
    box->setExpanded(false);
    shot = box->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < expandArrow.height(); ++y) {
        for (int x = 0; x < expandArrow.width(); ++x) {
            const bool drawn = qAlpha(expandArrow.pixel(x, y)) == 255;
            // While folded, a pixel shows the icon colour exactly where the expand image is fully
            // opaque.
            QCOMPARE(pixelAt(shot, arrowRect.x() + x, arrowRect.y() + y) == skinIconColor, drawn);
        }
    }
    // The folded grab is 19 pixels high, the title bar less one.
    QCOMPARE(shot.height(), 19);

    // A panel that does not fold has no arrow.
    const auto fixed = shownBox(false, 120);
    // The empty title keeps letters, which in a fixed panel start at x 2, out of the arrow's
    // rectangle.
    fixed->setTitle(QString());
    QCOMPARE(countColour(fixed->grab().toImage(), skinIconColor, arrowRect), 0);
}

void TestSkinGroupBox::themeChangeRetintsTheArrows()
{
    const auto box = shownBox(true, 120);
    const QRect arrowArea(4, 5, 9, 9);
    // The Black theme that init() sets draws the arrow in (180,180,180).
    QVERIFY(countColour(box->grab().toImage(), QColor(180, 180, 180), arrowArea) > 0);
    setSkinThemeStyle(Blue);
    // Kept until the owner asks for the new theme's icons.
    QVERIFY(countColour(box->grab().toImage(), QColor(180, 180, 180), arrowArea) > 0);
    // Only updateButtonIcons() retints the arrows to the Blue theme's colour.
    box->updateButtonIcons();
    QCOMPARE(countColour(box->grab().toImage(), QColor(180, 180, 180), arrowArea), 0);
    QVERIFY(countColour(box->grab().toImage(), QColor(0, 0, 0), arrowArea) > 0);
}

QTEST_MAIN(TestSkinGroupBox)
#include "tst_skingroupbox.moc"
