// The frames popup and the frame button: the counter, the grid of frame
// thumbnails and its selection, confirming and cancelling, deleting a frame
// through the document view, the drag text and its drop, the theme, and who
// deletes what.
#include "support/history.h"
#include "support/pixels.h"
#include "support/shapes.h"
#include "support/input.h"
#include "support/xserver.h"

#include "app/sketchframeeditor.h"
#include "app/sketchframegriditemdelegate.h"
#include "app/sketchframepopupwindow.h"
#include "commands/sketchcommandmanager.h"
#include "editor/sketchdocumentview.h"
#include "materials/sketchmaterial.h"
#include "model/sketchdocument.h"
#include "model/sketchlayer.h"
#include "skin/controls/skingridcell.h"
#include "skin/controls/skingridcolumn.h"
#include "skin/controls/skingridrow.h"
#include "skin/controls/skingridselection.h"
#include "skin/controls/skingridview.h"
#include "skin/windows/skinmenu.h"
#include "skin/windows/skintheme.h"

#include <QAction>
#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QScopedPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>
#include <QtTest>

namespace {

// A box with `count` frames, boxes of growing width, showing `current`.
SketchShape *framedBox(SketchLayer *layer, int count, int current)
{
    // The base box is red at (40, 40), 50 x 30, and each frame is a blue box with no layer, 20
    // high and 10 + 5 * i wide. Frame 3 is 25 wide and frame 2 is 20 wide, which is what the
    // material and drop tests expect.
    SketchShape *shape = addBox(layer, 40, 40, 50, 30, Qt::red);
    for (int i = 0; i < count; ++i) {
        SketchShape *frame = makeBox(nullptr, QRectF(0, 0, 10 + 5 * i, 20));
        frame->setFill(SkinBrush(QColor(Qt::blue)));
        shape->appendFrame(frame);
    }
    // The layer is set after every frame is appended. A null layer, as in
    // deleteOnALockedLayerChangesNothing, leaves the shape without a layer, so its caller owns it.
    shape->setLayer(layer);
    // With no frames the index is left alone. The counter then reads "1/1", as counterText's first
    // row shows.
    if (count > 0)
        shape->setFrameIndex(current);
    return shape;
}

// Which cells hold a frame, as indices.
QList<int> filledCells(const SkinGridView *grid)
{
    // Cells are counted row by row over three columns, so index 4 is column 1, row 1. This matches
    // the 3 x 25 grid that buildsTheGrid checks.
    QList<int> cells;
    for (int index = 0; index < grid->cellCount(); ++index) {
        if (SketchFrameGridItemDelegate::materialAt(grid, index % 3, index / 3))
            cells.append(index);
    }
    return cells;
}

// Records the three confirmation signals, in order.
class Confirmations : public QObject
{
    Q_OBJECT

public:
    // The three overloads are connected by their string signatures, so each needs its own slot.
    // The log keeps the order the popup emits them in: the plain signal, then the index, then the
    // counter text.
    explicit Confirmations(SketchFramePopupWindow *popup)
    {
        connect(popup, SIGNAL(shapeFrameChanged()), this, SLOT(plain()));
        connect(popup, SIGNAL(shapeFrameChanged(int)), this, SLOT(index(int)));
        connect(popup, SIGNAL(shapeFrameChanged(QString)), this, SLOT(text(QString)));
    }
    // The confirmations in order, such as {"changed", "4", "5/5"}, and empty when nothing was
    // confirmed.
    QStringList log;

public slots:
    void plain() { log << "changed"; }
    void index(int i) { log << QString::number(i); }
    void text(const QString &t) { log << t; }
};

} // namespace

class TestSketchFramePopupWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void buildsTheGrid();
    void counterText_data();
    void counterText();
    void showsTheFramesOfAShape();
    void framesPastTheGridAreNotShown();
    void confirmingReportsTheChoice();
    void doubleClickConfirms();
    void keysChooseAndConfirm_data();
    void keysChooseAndConfirm();
    void cancelReportsNothing();
    void opensOnlyWithFrames();
    void opensInsideTheScreen();
    void deleteKeepsThePopupOpenWhileFramesRemain();
    void deletingOneOfTwoFramesCloses();
    void deleteOnALockedLayerChangesNothing();
    void thumbnailsAreMadeAtTheFirstPaint();
    void thumbnailsAreMadeOnTheScreensPixels();
    void dragTextDropsAsANewShape();
    void realDragDropsAFrameOnAView();
    void themeColours_data();
    void themeColours();
    void frameButtonFollowsItsPopup();
    void popupGoesWithItsOwner();

private:
    // Shapes are made on the view's current layer, so the popup's deletes go through that view's
    // history, which undoTexts reads.
    SketchLayer *layer() const { return m_view->currentLayer(); }

    // A new view and popup are made for each test in init and deleted in cleanup.
    SketchDocumentView *m_view = nullptr;
    SketchFramePopupWindow *m_popup = nullptr;
};

void TestSketchFramePopupWindow::initTestCase()
{
    // Test mode points the standard paths at test locations, so settings written here stay out of
    // the user's own.
    QStandardPaths::setTestModeEnabled(true);
    // The grid's signals carry SkinGridCell pointers, so the type is registered before any spy or
    // queued call needs it.
    qRegisterMetaType<SkinGridCell *>("SkinGridCell*");
    // Black is the baseline theme, and themeColours switches back to it after each row.
    setSkinThemeStyle(Black);
}

void TestSketchFramePopupWindow::init()
{
    m_view = new SketchDocumentView;
    m_view->resize(600, 400);
    // The popup has no parent widget, so its rectangle is taken in screen coordinates. The corners
    // are inclusive: 287 - 100 + 1 = 188 wide and 294 - 100 + 1 = 195 high.
    m_popup = new SketchFramePopupWindow(nullptr);
    m_popup->setPopupRect(QRect(QPoint(100, 100), QPoint(287, 294)));
}

void TestSketchFramePopupWindow::cleanup()
{
    // The popup goes first, while the view whose document holds the shapes it was given still
    // exists.
    delete m_popup;
    m_popup = nullptr;
    delete m_view;
    m_view = nullptr;
}

void TestSketchFramePopupWindow::buildsTheGrid()
{
    SkinGridView *grid = m_popup->grid();
    // Three columns by 25 rows hold 75 thumbnails, the limit framesPastTheGridAreNotShown runs
    // into.
    QCOMPARE(grid->columnCount(), 3);
    QCOMPARE(grid->rowCount(), 25);
    QCOMPARE(m_popup->popupWindow()->objectName(), QString("popupWindow"));
    QVERIFY(m_popup->popupWindow()->windowFlags() & Qt::Popup);
    // The context menu holds only Delete, and the grid shows that same menu.
    QCOMPARE(m_popup->contextMenu()->actions().size(), 1);
    QCOMPARE(m_popup->contextMenu()->actions().first()->text(), QString("Delete"));
    QCOMPARE(grid->contextMenu(), m_popup->contextMenu());
    // 188 x 195: the grid 8 pixels in, 30 above the foot, its cells square.
    QCOMPARE(grid->geometry(), QRect(8, 8, 172, 157));
    // The square check uses the first column's width against the first row's height.
    const int side = grid->columns().first()->width();
    QVERIFY(side > 40);
    QCOMPARE(grid->rows().first()->height(), side);
    // Building the grid leaves the rectangle given in init as it was.
    QVERIFY(m_popup->popupRect() == QRect(QPoint(100, 100), QPoint(287, 294)));
}

void TestSketchFramePopupWindow::counterText_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("text");
    // A shape without frames still counts as one frame, while no shape at all reads "0/0".
    QTest::newRow("no frames") << 0 << 0 << "1/1";
    QTest::newRow("first of three") << 3 << 0 << "1/3";
    QTest::newRow("third of five") << 5 << 2 << "3/5";
}

void TestSketchFramePopupWindow::counterText()
{
    QFETCH(int, frames);
    QFETCH(int, current);
    QFETCH(QString, text);
    // A popup that was never given a shape reads "0/0".
    QCOMPARE(m_popup->frameText(), QString("0/0"));
    m_popup->setShape(framedBox(layer(), frames, current));
    QCOMPARE(m_popup->frameText(), text);
    QCOMPARE(m_popup->frameIndex(), current);
    // Clearing the shape empties the counter and the grid together.
    m_popup->setShape(nullptr);
    QCOMPARE(m_popup->frameText(), QString("0/0"));
    QVERIFY(filledCells(m_popup->grid()).isEmpty());
}

void TestSketchFramePopupWindow::showsTheFramesOfAShape()
{
    SketchShape *shape = framedBox(layer(), 5, 2);
    // This XML snapshot shows that filling the grid changes nothing in the shape.
    const QString before = shapeXml(shape);
    m_popup->setShape(shape);
    SkinGridView *grid = m_popup->grid();
    QCOMPARE(filledCells(grid), QList<int>({0, 1, 2, 3, 4}));
    // The current frame, 2, is cell (2, 0) because of the three columns.
    QCOMPARE(grid->selection()->topLeftIndex(), 2);
    QVERIFY(grid->cell(2, 0)->isSelected());
    // Each cell shows its own frame, moved to the origin, a copy.
    SketchMaterial *fourth = SketchFrameGridItemDelegate::materialAt(grid, 0, 1);
    // Material (0, 1) is index 3, the fourth frame, 10 + 5 * 3 = 25 wide and 20 high.
    QCOMPARE(fourth->shapes().size(), 1);
    // The cell holds a copy, not the shape's own frame object.
    QVERIFY(fourth->shapes().first() != shape->frames().at(3));
    QCOMPARE(fourth->size(), QSizeF(25, 20));
    QCOMPARE(shapeXml(shape), before);
    // A refill replaces the materials.
    QPointer<SketchMaterial> old = fourth;
    // Setting the same shape again refills the grid and deletes the old materials, which clears
    // the QPointer.
    m_popup->setShape(shape);
    QVERIFY(!old);
}

void TestSketchFramePopupWindow::framesPastTheGridAreNotShown()
{
    // There are 80 frames but only 75 cells, so frames 75 to 79, including the current 78, have no
    // cell. The selection is empty, the popup's index falls to 0, and the counter reads 0 + 1 over
    // all 80 frames.
    m_popup->setShape(framedBox(layer(), 80, 78));
    QCOMPARE(filledCells(m_popup->grid()).size(), 75);
    QVERIFY(m_popup->grid()->selection()->isEmpty());
    QCOMPARE(m_popup->frameIndex(), 0);
    QCOMPARE(m_popup->frameText(), QString("1/80"));
}

void TestSketchFramePopupWindow::confirmingReportsTheChoice()
{
    m_popup->setShape(framedBox(layer(), 5, 2));
    Confirmations confirmations(m_popup);
    m_popup->showPopupWindow();
    QVERIFY(m_popup->popupWindow()->isVisible());
    // Selecting a filled cell sets the popup's index at once, before any confirmation.
    m_popup->grid()->selection()->selectCell(4, false);
    QCOMPARE(m_popup->frameIndex(), 4);
    // An empty cell chooses nothing.
    m_popup->grid()->selection()->selectCell(7, false);
    QCOMPARE(m_popup->frameIndex(), 4);
    // OK emits the plain signal, the index 4, and then "5/5" (index + 1 over the frame count), and
    // closes the popup.
    m_popup->okButton()->click();
    QCOMPARE(confirmations.log, QStringList({"changed", "4", "5/5"}));
    QVERIFY(!m_popup->popupWindow()->isVisible());
    // Confirming only reports the choice and pushes no command onto the view's history.
    QCOMPARE(undoTexts(m_view), QString());
}

void TestSketchFramePopupWindow::doubleClickConfirms()
{
    m_popup->setShape(framedBox(layer(), 3, 0));
    Confirmations confirmations(m_popup);
    m_popup->grid()->selection()->selectCell(1, false);
    // The signal is emitted directly, with no mouse event, and confirms the cell selected just
    // before.
    emit m_popup->grid()->cellDoubleClicked(m_popup->grid()->cell(1, 0));
    QCOMPARE(confirmations.log, QStringList({"changed", "1", "2/3"}));
}

void TestSketchFramePopupWindow::keysChooseAndConfirm_data()
{
    // The keys are held as ints and turned back into Qt::Key when sent.
    QTest::addColumn<QList<int>>("keys");
    // The confirmations, or none when the keys leave without one.
    QTest::addColumn<QStringList>("log");
    const int right = Qt::Key_Right;
    const int tab = Qt::Key_Tab;
    // The grid starts at frame 0. Two rights reach 2, so the log is "2" and "3/5". Down moves one
    // row of three, to 3. Right then Tab leaves frame 1 chosen with OK focused. Two Tabs reach
    // Cancel, which reports nothing.
    QTest::newRow("Return on the grid") << QList<int>{right, right, Qt::Key_Return} << QStringList{"changed", "2", "3/5"};
    QTest::newRow("Space on the grid") << QList<int>{Qt::Key_Down, Qt::Key_Space} << QStringList{"changed", "3", "4/5"};
    QTest::newRow("Return on OK") << QList<int>{right, tab, Qt::Key_Return} << QStringList{"changed", "1", "2/5"};
    QTest::newRow("Return on Cancel") << QList<int>{right, tab, tab, Qt::Key_Return} << QStringList();
    QTest::newRow("Escape") << QList<int>{right, Qt::Key_Escape} << QStringList();
}

// The popup opens with the keys on the thumbnails: the arrows choose, Space
// or Enter confirms as a double click, Tab reaches the buttons, Escape
// leaves without a choice.
void TestSketchFramePopupWindow::keysChooseAndConfirm()
{
    QFETCH(QList<int>, keys);
    QFETCH(QStringList, log);
    m_popup->setShape(framedBox(layer(), 5, 0));
    Confirmations confirmations(m_popup);
    m_popup->showPopupWindow();
    QVERIFY(m_popup->popupWindow()->isVisible());
    // The popup window is the active popup and its grid has the focus, so arrows act on the grid
    // from the first key.
    QCOMPARE(QApplication::activePopupWidget(), m_popup->popupWindow());
    QCOMPARE(m_popup->popupWindow()->focusWidget(), m_popup->grid());
    for (int key : keys) {
        // The active popup is looked up again before each key because Tab moves the focus. A key
        // that closes it makes the next lookup fail.
        QWidget *popup = QApplication::activePopupWidget();
        QVERIFY(popup);
        // A key goes to the popup's focus widget, or to the popup itself when nothing in it has
        // focus.
        QTest::keyClick(popup->focusWidget() ? popup->focusWidget() : popup, Qt::Key(key));
    }
    // QTRY waits in case the popup closes only after the event loop runs.
    QTRY_VERIFY(!m_popup->popupWindow()->isVisible());
    QCOMPARE(confirmations.log, log);
}

void TestSketchFramePopupWindow::cancelReportsNothing()
{
    m_popup->setShape(framedBox(layer(), 3, 0));
    Confirmations confirmations(m_popup);
    m_popup->showPopupWindow();
    m_popup->grid()->selection()->selectCell(2, false);
    // Cancel closes with cell 2 selected and emits none of the three signals.
    m_popup->cancelButton()->click();
    QVERIFY(confirmations.log.isEmpty());
    QVERIFY(!m_popup->popupWindow()->isVisible());
    // The choice stays until the next setShape.
    QCOMPARE(m_popup->frameIndex(), 2);
}

void TestSketchFramePopupWindow::opensOnlyWithFrames()
{
    // With no shape the popup refuses to open.
    m_popup->showPopupWindow();
    QVERIFY(!m_popup->popupWindow()->isVisible());
    // A shape with zero frames does not open it either.
    m_popup->setShape(framedBox(layer(), 0, 0));
    m_popup->showPopupWindow();
    QVERIFY(!m_popup->popupWindow()->isVisible());
    m_popup->setShape(framedBox(layer(), 2, 0));
    m_popup->showPopupWindow();
    QVERIFY(m_popup->popupWindow()->isVisible());
    // Without a parent widget the rectangle is on the screen.
    QCOMPARE(m_popup->popupWindow()->geometry(), QRect(100, 100, 188, 195));
    // The buttons are 70 x 20 with a 5 pixel gap (38 + 70 + 5 = 113), their top 25 pixels above
    // the window's foot.
    QCOMPARE(m_popup->okButton()->geometry(), QRect(38, 170, 70, 20));
    QCOMPARE(m_popup->cancelButton()->geometry(), QRect(113, 170, 70, 20));
}

// The tool bar's popup and the design panel's button at the screen's
// bottom-right corner: their popups come back inside, at their size.
void TestSketchFramePopupWindow::opensInsideTheScreen()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    m_popup->setShape(framedBox(layer(), 3, 0));
    // The rectangle starts 50 pixels left of the screen's right edge and 20 above its bottom, so
    // at 188 x 195 it would spill over both edges.
    m_popup->setPopupRect(QRect(QPoint(area.right() - 50, area.bottom() - 20), QSize(188, 195)));
    m_popup->showPopupWindow();
    QVERIFY(m_popup->popupWindow()->isVisible());
    // The window moves back so its right and bottom pixels meet the area's. The left edge is right
    // - 187 because the 188 pixel width includes the right pixel.
    QCOMPARE(m_popup->popupWindow()->geometry(),
             QRect(QPoint(area.right() - 187, area.bottom() - 194), QSize(188, 195)));
    m_popup->popupWindow()->close();

    // The host lives on the stack and owns the button, so both go when the test returns.
    QWidget host;
    auto *button = new SketchFrameEditor(&host);
    button->setGeometry(0, 0, 60, 20);
    // The host is placed so its 60 x 20 fills the screen's bottom-right corner.
    host.setGeometry(area.right() - 59, area.bottom() - 19, 60, 20);
    host.show();
    // For the button the rectangle is relative to it, 67 pixels to its left, and still 188 x 195.
    button->setPopupRect(QRect(QPoint(-67, 0), QPoint(120, 194)));
    button->setShape(framedBox(layer(), 2, 0));
    button->showPopupWindow();
    // The popup window is found as a descendant of the host by its object name.
    QWidget *popup = host.findChild<QWidget *>(QStringLiteral("popupWindow"));
    QVERIFY(popup && popup->isVisible());
    QCOMPARE(popup->size(), QSize(188, 195));
    // Against the corner, by the least move.
    QCOMPARE(popup->geometry().bottomRight(), area.bottomRight());
    popup->close();
}

void TestSketchFramePopupWindow::deleteKeepsThePopupOpenWhileFramesRemain()
{
    SketchShape *shape = framedBox(layer(), 3, 0);
    m_popup->setShape(shape);
    m_popup->showPopupWindow();
    Confirmations confirmations(m_popup);
    m_popup->grid()->selection()->selectCell(1, false);
    // Delete acts on the selected cell, frame 1, through the view's command manager, which records
    // one "removeShapeFrame".
    m_popup->contextMenu()->actions().first()->trigger();
    QCOMPARE(shape->frames().size(), 2);
    QCOMPARE(undoTexts(m_view), QString("removeShapeFrame"));
    // The grid is refilled with the two frames left.
    QCOMPARE(filledCells(m_popup->grid()), QList<int>({0, 1}));
    // After the delete, the popup's index is the shape's own.
    QCOMPARE(m_popup->frameIndex(), shape->frameIndex());
    // Frames remain, so the popup stays open, and deleting confirms nothing.
    QVERIFY(m_popup->popupWindow()->isVisible());
    QVERIFY(confirmations.log.isEmpty());
}

void TestSketchFramePopupWindow::deletingOneOfTwoFramesCloses()
{
    SketchShape *shape = framedBox(layer(), 2, 1);
    m_popup->setShape(shape);
    m_popup->showPopupWindow();
    Confirmations confirmations(m_popup);
    // Frame 1 is the chosen one from setShape. Once it is deleted the shape has no frames, the
    // popup closes, and the counter reads as for a frameless shape.
    m_popup->deleteShapeFrame();
    QVERIFY(shape->frames().isEmpty());
    QCOMPARE(undoTexts(m_view), QString("removeShapeFrame"));
    QVERIFY(!m_popup->popupWindow()->isVisible());
    QVERIFY(confirmations.log.isEmpty());
    QCOMPARE(m_popup->frameText(), QString("1/1"));
}

void TestSketchFramePopupWindow::deleteOnALockedLayerChangesNothing()
{
    SketchShape *shape = framedBox(layer(), 3, 0);
    // The layer is locked before the popup opens, so the delete is refused: no frame goes and no
    // command is pushed.
    layer()->setLocked(true);
    m_popup->setShape(shape);
    m_popup->showPopupWindow();
    m_popup->deleteShapeFrame();
    QCOMPARE(shape->frames().size(), 3);
    QCOMPARE(undoTexts(m_view), QString());
    QVERIFY(m_popup->popupWindow()->isVisible());
    // Nor without a view, nor for a frame that is not chosen.
    layer()->setLocked(false);
    // The loose shape has no layer, so the scoped pointer owns it. With no layer, a delete has no
    // view history to reach.
    QScopedPointer<SketchShape> loose(framedBox(nullptr, 3, 0));
    m_popup->setShape(loose.data());
    m_popup->deleteShapeFrame();
    QCOMPARE(undoTexts(m_view), QString());
    // The popup lets go of the loose shape before the scoped pointer deletes it at the end of the
    // test.
    m_popup->setShape(nullptr);
}

void TestSketchFramePopupWindow::thumbnailsAreMadeAtTheFirstPaint()
{
    m_popup->setShape(framedBox(layer(), 2, 0));
    SkinGridView *grid = m_popup->grid();
    SketchMaterial *first = SketchFrameGridItemDelegate::materialAt(grid, 0, 0);
    SketchMaterial *second = SketchFrameGridItemDelegate::materialAt(grid, 1, 0);
    // A material has no thumbnail until the grid paints it.
    QVERIFY(!first->thumbnail());
    m_popup->showPopupWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_popup->popupWindow()));
    // grab() paints the grid, and the paint makes each thumbnail.
    const QImage shot = grid->grab().toImage();
    QVERIFY(first->thumbnail() && second->thumbnail());
    const QRect cell = grid->cellRect(1, 0);
    // The thumbnail is made at the cell's size.
    QCOMPARE(second->thumbnail()->size(), cell.size());
    // A second paint reuses the same image, so the pointer does not change.
    QImage *cached = second->thumbnail();
    grid->grab();
    QCOMPARE(second->thumbnail(), cached);
    // The unselected frame on white, the selected one on the highlight.
    const int half = cell.width() / 2 - 2;
    QVERIFY(hasColorNear(shot, cell.center(), half, Qt::white));
    QVERIFY(hasColorNear(shot, cell.center(), half, Qt::blue));
    // Cell (1, 0) is not selected, so it shows white and the blue frame but not the selection
    // colour checked in themeColours.
    QVERIFY(!hasColorNear(shot, cell.center(), half, QColor(248, 134, 87)));
    // Cell (0, 0) holds the current frame, 0, so it is selected and painted on that colour.
    QVERIFY(hasColorNear(shot, grid->cellRect(0, 0).center(), half, QColor(248, 134, 87)));
}

// On a screen of a device pixel ratio of 2 a frame's thumbnail has twice
// the cell's pixels each way, and that ratio; on a screen of ratio 1 again
// it is made anew at the cell's size.
void TestSketchFramePopupWindow::thumbnailsAreMadeOnTheScreensPixels()
{
    m_popup->setShape(framedBox(layer(), 2, 0));
    SkinGridView *grid = m_popup->grid();
    SketchMaterial *second = SketchFrameGridItemDelegate::materialAt(grid, 1, 0);
    m_popup->showPopupWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_popup->popupWindow()));
    const QRect cell = grid->cellRect(1, 0);
    for (qreal ratio : {2.0, 1.0}) {
        // The image has the grid's size times the ratio, and its device pixel ratio is set, so
        // render paints at device pixels.
        QImage screen((QSizeF(grid->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        screen.setDevicePixelRatio(ratio);
        grid->render(&screen);
        QVERIFY(second->thumbnail());
        // At ratio 2 a cell of w x h gets a 2w x 2h thumbnail. At ratio 1 the same material gets a
        // new one at w x h.
        QCOMPARE(second->thumbnail()->size(), (QSizeF(cell.size()) * ratio).toSize());
        QCOMPARE(second->thumbnail()->devicePixelRatio(), ratio);
        // Shown over the cell, not over four.
        QVERIFY(hasColorNear(screen.scaled(grid->size()), cell.center(), cell.width() / 2 - 2, Qt::blue));
    }
}

void TestSketchFramePopupWindow::dragTextDropsAsANewShape()
{
    SketchShape *shape = framedBox(layer(), 3, 0);
    const QString before = shapeXml(shape);
    m_popup->setShape(shape);
    SkinGridView *grid = m_popup->grid();
    // Cell (2, 0) gives the third frame's XML as the drag text. It has no XML declaration, and its
    // shape is indented four spaces under the material element.
    const QString text = grid->itemDelegate()->cellText(grid, 2, 0);
    QVERIFY(text.startsWith("<StoryloomMaterial"));
    QVERIFY(!text.contains("<?xml"));
    QVERIFY(text.contains("\n    <Shape"));
    // Cell (0, 1), index 3, is past the three frames, so its text is empty.
    QCOMPARE(grid->itemDelegate()->cellText(grid, 0, 1), QString());

    // The events do not own the mime data, so it is deleted after both are sent.
    auto *data = new QMimeData;
    data->setText(text);
    const QPoint at(300, 200);
    // Enter and drop are sent straight to the view at (300, 200), with no window system drag.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_view, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(m_view, &drop);
    delete data;
    // The layer now holds the framed box and the dropped copy.
    QCOMPARE(layer()->shapes().size(), 2);
    QCOMPARE(undoTexts(m_view), QString("dropMaterialOnDocumentView"));
    // The dropped shape is the third frame, 10 + 5 * 2 = 20 wide by 20 high.
    QCOMPARE(layer()->shapes().last()->boundingRect().size(), QSizeF(20, 20));
    // The drop leaves the source shape unchanged.
    QCOMPARE(shapeXml(shape), before);
}

// A frame dragged out of the popup, run by the window system, lands on a
// document view as a new shape.
void TestSketchFramePopupWindow::realDragDropsAFrameOnAView()
{
    // Outside an X server, the test runs this one function again in a child process under Xvfb and
    // reports its output. It skips when Xvfb is missing.
    if (!onXServer()) {
        const XServerRun run = runUnderXServer("TestSketchFramePopupWindow", "realDragDropsAFrameOnAView");
        if (run.skipped)
            QSKIP("no Xvfb");
        QVERIFY2(run.passed, qPrintable(run.output));
        return;
    }
    // The view sits to the right of the popup at (0, 0), so the drop target (250, 200) in the
    // view's window is clear of the popup.
    m_view->setGeometry(300, 0, 500, 400);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    SketchShape *shape = framedBox(layer(), 2, 0);
    const QString before = shapeXml(shape);
    m_popup->setPopupRect(QRect(QPoint(0, 0), QPoint(187, 194)));
    m_popup->setShape(shape);
    m_popup->showPopupWindow();
    QVERIFY(QTest::qWaitForWindowExposed(m_popup->popupWindow()));
    SkinGridView *grid = m_popup->grid();
    const QPoint start = grid->cellRect(1, 0).center();
    const QPoint target(250, 200);
    QString carried;
    // The drag runs its own loop inside moveTo, so this timer fires there. It reads the carried
    // text, then moves and releases the mouse in the view's window to end the drag.
    QTimer::singleShot(300, m_view, [&] {
        if (QDrag *drag = grid->findChild<QDrag *>())
            carried = drag->mimeData()->text();
        QWindow *window = m_view->windowHandle();
        QTest::mouseMove(window, target);
        QTest::mouseMove(window, target + QPoint(1, 0));
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, target + QPoint(1, 0));
    });
    // If the drag's loop never returns, the watchdog ends the run after 20 seconds rather than
    // hanging.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { qFatal("the drag did not end"); });
    watchdog.start(20000);
    // The press and the move in the grid start the drag, and moveTo returns once the drop has
    // ended it.
    pressAt(grid, start);
    moveTo(grid, start + QPoint(5, 0));
    watchdog.stop();
    QVERIFY(carried.startsWith("<StoryloomMaterial"));
    QCOMPARE(layer()->shapes().size(), 2);
    QCOMPARE(undoTexts(m_view), QString("dropMaterialOnDocumentView"));
    // The drop adds a shape to the layer, with one history entry, and the source frame is
    // untouched.
    QCOMPARE(shapeXml(shape), before);
}

void TestSketchFramePopupWindow::themeColours_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<QColor>("lines");
    QTest::addColumn<QColor>("background");
    QTest::newRow("Black") << int(Black) << QColor(30, 30, 30) << QColor(72, 72, 72);
    QTest::newRow("Gray") << int(Gray) << QColor(139, 139, 139) << QColor(243, 243, 243);
    QTest::newRow("Blue") << int(Blue) << QColor(139, 160, 188) << QColor(222, 232, 244);
    QTest::newRow("Olive") << int(Olive) << QColor(117, 141, 97) << QColor(217, 217, 169);
}

void TestSketchFramePopupWindow::themeColours()
{
    QFETCH(int, theme);
    QFETCH(QColor, lines);
    QFETCH(QColor, background);
    // The theme is applied while active, then Black is restored. The grid's colours and the copied
    // sheet must stay as they were set at useThemeStyle.
    setSkinThemeStyle(SkinThemeStyle(theme));
    m_popup->useThemeStyle();
    const QString sheet = skinStyleSheet;
    setSkinThemeStyle(Black);
    QCOMPARE(m_popup->grid()->gridLineColor(), lines);
    QCOMPARE(m_popup->grid()->backgroundColor(), background);
    // The selected cell's colour is the same in each theme.
    QCOMPARE(m_popup->grid()->selectedCellColor(), QColor(248, 134, 87));
    QCOMPARE(m_popup->popupWindow()->styleSheet(), sheet);
}

void TestSketchFramePopupWindow::frameButtonFollowsItsPopup()
{
    // The button has no parent, so it is deleted by hand at the end, which also checks what it
    // takes along.
    auto *button = new SketchFrameEditor;
    button->setPopupRect(QRect(QPoint(-67, 0), QPoint(120, 194)));
    // Before a shape is given the button shows no text, unlike the popup's "0/0".
    QVERIFY(button->text().isEmpty());
    SketchShape *shape = framedBox(layer(), 4, 1);
    button->setShape(shape);
    // Frame 1 of 4 reads 1 + 1 over 4.
    QCOMPARE(button->text(), QString("2/4"));
    QCOMPARE(button->shape(), shape);
    QSignalSpy plain(button, SIGNAL(shapeFrameChanged()));
    QSignalSpy index(button, SIGNAL(shapeFrameChanged(int)));
    button->resize(60, 20);
    // Room on its left for the popup's 67 pixels.
    button->move(QGuiApplication::primaryScreen()->availableGeometry().topLeft() + QPoint(100, 100));
    button->show();
    button->click();
    SketchFramePopupWindow *popup = button->popupWindow();
    QVERIFY(popup->popupWindow()->isVisible());
    // Under the button: its bottom-left pixel, 67 to the left.
    const QPoint anchor = button->mapToGlobal(QPoint(0, button->height() - 1));
    // The popup opens 67 pixels left of the anchor, at 188 x 195.
    QCOMPARE(popup->popupWindow()->geometry(), QRect(anchor + QPoint(-67, 0), QSize(188, 195)));
    popup->grid()->selection()->selectCell(3, false);
    popup->okButton()->click();
    // The button's text follows the confirmed frame 3: 3 + 1 over 4.
    QCOMPARE(button->text(), QString("4/4"));
    QCOMPARE(plain.count(), 1);
    QCOMPARE(index.count(), 1);
    // The first emission's only argument is the index, 3.
    QCOMPARE(index.first().first().toInt(), 3);
    // The popup, with its window and materials, goes with the button.
    QPointer<QWidget> window = popup->popupWindow();
    QPointer<SketchMaterial> material = SketchFrameGridItemDelegate::materialAt(popup->grid(), 0, 0);
    QVERIFY(material);
    // Deleting the button deletes its popup, whose window and materials go with it, which clears
    // both QPointers.
    delete button;
    QVERIFY(!window);
    QVERIFY(!material);
}

void TestSketchFramePopupWindow::popupGoesWithItsOwner()
{
    m_popup->setShape(framedBox(layer(), 2, 0));
    QPointer<QWidget> window = m_popup->popupWindow();
    QPointer<SketchMaterial> material = SketchFrameGridItemDelegate::materialAt(m_popup->grid(), 0, 0);
    // m_popup is cleared so that cleanup does not delete it twice.
    delete m_popup;
    m_popup = nullptr;
    QVERIFY(!window);
    QVERIFY(!material);
}

QTEST_MAIN(TestSketchFramePopupWindow)
#include "tst_sketchframepopupwindow.moc"
