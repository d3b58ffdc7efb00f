// The text tool (a 200 x 50 box opened for editing) and the path tool
// (corner and curve points, closing on the first point, right-click end,
// cancelling), driven by events sent to the view.
#include "support/history.h"
#include "support/input.h"
#include "support/paintcounter.h"
#include "support/pixels.h"
#include "support/shapes.h"

#include "commands/sketchcommandmanager.h"
#include "commands/sketchcommandupdate.h"
#include "editor/shapetextedit.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchtool.h"
#include "editor/sketchtoolpath.h"
#include "model/sketchlayer.h"
#include "model/sketchpoint.h"
#include "model/sketchshape.h"

#include <QImage>
#include <QSignalSpy>
#include <QPainter>
#include <QTextEdit>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Fixed view positions for the path tests: P1 starts every path and is the point a release closes
// on, P2 and P3 are the usual fixed points, and P4 is where the floating point is moved before a
// path is ended.
const QPoint P1(100, 100);
const QPoint P2(200, 100);
const QPoint P3(200, 200);
const QPoint P4(120, 260);

// Sends a move with no mouse button held, as a real pointer does before a click. The path tool
// moves its floating point on such moves, so each click is preceded by one at the same spot.
void hover(QWidget *view, const QPoint &pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    moveTo(view, pos, Qt::NoButton, modifiers);
}

// Sends a press and a release at one position with the same modifiers and button. Both events are
// sent, so the path tool's release-time logic (closing, ending, fixing a point) runs for each
// call.
void click(QWidget *view, const QPoint &pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           Qt::MouseButton button = Qt::LeftButton)
{
    pressAt(view, pos, modifiers, button);
    releaseAt(view, pos, modifiers, button);
}

// Sends the key event straight to the view, with no matching release. The curve-mode tests use
// this to hold or drop Ctrl apart from any mouse click.
void sendKeyPress(QWidget *view, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent event(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(view, &event);
}

void sendKeyRelease(QWidget *view, int key, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent event(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(view, &event);
}

// Counts the pixels whose alpha is above zero. The overlay image starts fully transparent, so the
// count is the number of pixels the tool painted. Comparing two counts shows whether an extra
// mark, such as the ring, was drawn.
int paintedPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    }
    return count;
}

} // namespace

// Each test gets a fresh 1000 x 800 view from init() and loses it in cleanup(), so no tool state,
// shape or undo step carries from one test to the next.
class TestTextPathTools : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void textClickMakesAnEditedBox_data();
    void textClickMakesAnEditedBox();
    void textToolResetDeselects();
    void cancelledNewTextLeavesNothing_data();
    void cancelledNewTextLeavesNothing();
    void cancelledEditKeepsAnExistingText_data();
    void cancelledEditKeepsAnExistingText();
    void newTextWithAStepAboveItStays();

    void rightClickEndsAnOpenPath();
    void pathOfTwoPointsEndsAtTheRightClick();
    void rightClickWithoutMovingRemovesThePath();
    void releaseOnTheFirstPointClosesThePath();
    void twoFixedPointsAreNotEnoughToClose();
    void firstPointIsRingedWhereAReleaseWouldClose();
    void ctrlMakesCurvePoints();
    void ctrlReleaseOnTheFirstPointMakesItACurvePoint();
    void escapeRemovesThePath();
    void undoWhileDrawingRemovesThePath();
    void twoClicksAtOneSpotAddOnePoint();
    void doubleClickNeitherClosesNorEnds();
    void cancelNeverTakesAnotherCommand();
    void pathWhoseAddWasUndoneIsForgotten();

private:
    SketchLayer *layer() const { return m_view->currentLayer(); }
    // The path tool is looked up in the view's tool map by its type and cast down. newShape() on
    // it is the path still being drawn, and it is null once the path is ended, cancelled or
    // forgotten.
    SketchToolPath *pathTool() const { return static_cast<SketchToolPath *>(m_view->tools().value(SketchToolTypePath)); }
    SketchShape *newPath() const { return pathTool()->newShape(); }
    // Starts a path at P1 and fixes the given points, leaving the floating
    // point on the last of them.
    void drawPath(const QList<QPoint> &fixed)
    {
        m_view->setCurrentTool(SketchToolTypePath, true);
        hover(m_view, P1);
        click(m_view, P1);
        for (const QPoint &p : fixed) {
            hover(m_view, p);
            click(m_view, p);
        }
    }
    int undoCount() const { return m_view->commandManager()->undoCount(); }
    int redoCount() const { return m_view->commandManager()->redoCount(); }

    // Owned by the fixture: made in init() and deleted in cleanup().
    SketchDocumentView *m_view = nullptr;
};

// The size gives room for every click position used here. At zoom 2 the editor's far corner
// reaches view (400, 225), which still lies inside it.
void TestTextPathTools::init()
{
    m_view = new SketchDocumentView;
    m_view->resize(1000, 800);
    m_view->textEdit().setEnabled(true);
}

void TestTextPathTools::cleanup()
{
    delete m_view;
    m_view = nullptr;
}

// --- Text tool -------------------------------------------------------------------

void TestTextPathTools::textClickMakesAnEditedBox_data()
{
    QTest::addColumn<float>("zoom");
    QTest::addColumn<int>("button");
    QTest::addColumn<QPointF>("centre");

    // At zoom 1 the view click (300, 200) is also the document point, so the box runs from 200 to
    // 400 across and 175 to 225 down.
    QTest::newRow("zoom 1") << 1.0f << int(Qt::LeftButton) << QPointF(300, 200);
    // At zoom 2 the same view click maps to document (150, 100). The box stays 200 x 50 in
    // document units, while its editor grows to 400 x 100 pixels.
    QTest::newRow("zoom 2") << 2.0f << int(Qt::LeftButton) << QPointF(150, 100);
    // The right button also creates a box; it does not end or cancel anything here.
    QTest::newRow("right button") << 1.0f << int(Qt::RightButton) << QPointF(300, 200);
}

void TestTextPathTools::textClickMakesAnEditedBox()
{
    QFETCH(float, zoom);
    QFETCH(int, button);
    QFETCH(QPointF, centre);

    SketchShape *before = addBox(layer(), 10, 10, 20, 20);
    selectShape(before);
    m_view->setZoom(zoom);
    m_view->setCurrentTool(SketchToolTypeText, true);
    // The box that is already selected checks that the new box takes the selection over from it.
    click(m_view, QPoint(300, 200), Qt::NoModifier, Qt::MouseButton(button));

    QCOMPARE(layer()->shapes().size(), 2);
    SketchShape *box = layer()->shapes().last();
    // The four corners go clockwise from the top left, 100 either side of the centre across and 25
    // above and below it, so the box is 200 x 50 in document units.
    const QList<QPointF> expected{centre + QPointF(-100, -25), centre + QPointF(100, -25), centre + QPointF(100, 25),
                                  centre + QPointF(-100, 25)};
    QCOMPARE(pointsOf(box), expected);
    QCOMPARE(box->behavior(), int(SketchShapeBox));
    QVERIFY(box->isClosed());
    QVERIFY(box->fill().isTransparent());
    QVERIFY(box->stroke().brush().isTransparent());
    QCOMPARE(box->stroke().width(), 1.0f);
    QVERIFY(box->text().isEmpty());
    QVERIFY(box->isSelected());
    QVERIFY(!before->isSelected());
    QCOMPARE(undoTexts(m_view), QStringLiteral("addText"));
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeSelect));

    // The editor lies over the box, at least 150 x 80 pixels.
    QTextEdit *editor = m_view->textEditor();
    QVERIFY(!editor->isHidden());
    QCOMPARE(m_view->textEdit().shape(), box);
    // The editor's top-left corner is the box's top-left corner mapped into view pixels, so the
    // two stay lined up at any zoom.
    QCOMPARE(editor->geometry().topLeft(), m_view->mapFromDocument(centre + QPointF(-100, -25)).toPoint());
    QCOMPARE(editor->width(), qRound(200 * zoom));
    // At zoom 1 the height is qMax(80, 50) = 80, the minimum. At zoom 2 it is qMax(80, 100) = 100.
    QCOMPARE(editor->height(), qMax(80, qRound(50 * zoom)));

    editor->setPlainText(QStringLiteral("Hello"));
    // Closing with true is the path that stores the editor's plain text into the box, as the next
    // check shows.
    m_view->textEdit().close(true);
    QCOMPARE(box->text(), QStringLiteral("Hello"));
}

void TestTextPathTools::textToolResetDeselects()
{
    SketchShape *shape = addBox(layer(), 10, 10, 20, 20);
    selectShape(shape);
    // reset() is called on the text tool directly, without changing tools, so only the reset
    // itself can clear the selection.
    m_view->tools().value(SketchToolTypeText)->reset();
    QVERIFY(!shape->isSelected());
}

void TestTextPathTools::cancelledNewTextLeavesNothing_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("how");
    QTest::newRow("typed, Escape") << QStringLiteral("Hello") << QStringLiteral("escape");
    QTest::newRow("nothing typed, Escape") << QString() << QStringLiteral("escape");
    // Typed, another tool keeps the text (tst_mainwindowtypedtext).
    QTest::newRow("nothing typed, another tool") << QString() << QStringLiteral("tool");
}

void TestTextPathTools::cancelledNewTextLeavesNothing()
{
    QFETCH(QString, typed);
    QFETCH(QString, how);
    m_view->show();
    SketchShape *before = addBox(layer(), 10, 10, 20, 20);
    selectShape(before);
    // The flip leaves an undo step and a changed document. These prove the cancel removes only the
    // new box's own step and nothing older.
    m_view->flipHorizontalSelection();
    // The saved file text is compared after the cancel, so any leftover from the box, such as an
    // empty shape, would show as a difference.
    const QByteArray document = m_view->document()->toFileText();
    m_view->setCurrentTool(SketchToolTypeText, true);
    click(m_view, QPoint(300, 200));
    QTextEdit *editor = m_view->textEditor();
    QVERIFY(!editor->isHidden());
    if (!typed.isEmpty())
        QTest::keyClicks(editor, typed);
    QCOMPARE(editor->toPlainText(), typed);

    // The spies are set up only after the box was added. Their counts therefore come from the
    // cancel alone, which must report both the undo change and the selection change.
    QSignalSpy undoChanged(m_view, &SketchDocumentView::undoManagerChanged);
    QSignalSpy selectionChanged(m_view, &SketchDocumentView::selectionChanged);
    if (how == "escape")
        QTest::keyClick(editor, Qt::Key_Escape);
    else
        m_view->setCurrentTool(SketchToolTypeRect, true);

    // The box is gone with its step; what came before is untouched.
    QVERIFY(editor->isHidden());
    QVERIFY(!m_view->textEdit().shape());
    QCOMPARE(layer()->shapes(), QList<SketchShape *>({before}));
    // Only the flip remains: the addText step went with the box instead of being undone, so there
    // is nothing to redo either.
    QCOMPARE(undoTexts(m_view), QStringLiteral("flipHorizontalSelection"));
    QCOMPARE(redoCount(), 0);
    QCOMPARE(m_view->document()->toFileText(), document);
    QCOMPARE(m_view->selectedShapeCount(), 0);
    // At least one signal is required, not exactly one, so emitting more than once still passes.
    QVERIFY(undoChanged.count() >= 1);
    QVERIFY(selectionChanged.count() >= 1);
}

void TestTextPathTools::cancelledEditKeepsAnExistingText_data()
{
    QTest::addColumn<QString>("stored");
    QTest::newRow("with text") << QStringLiteral("old");
    QTest::newRow("without text") << QString();
}

void TestTextPathTools::cancelledEditKeepsAnExistingText()
{
    // A box that was there before its edit stays, whatever it holds, and
    // keeps its text: the tool's new box is the only one that goes.
    QFETCH(QString, stored);
    m_view->show();
    m_view->setCurrentTool(SketchToolTypeText, true);
    // This click makes a new box and opens its editor. Closing it with true saves the text and
    // makes the box an existing one before the edit that is cancelled below.
    click(m_view, QPoint(300, 200));
    SketchShape *box = layer()->shapes().last();
    m_view->textEditor()->setPlainText(stored);
    m_view->textEdit().close(true);
    const QString steps = undoTexts(m_view);

    // Reopens the editor on the existing box, as a later edit would.
    m_view->textEdit().begin(box, ShapeTextEdit::Text);
    QTest::keyClicks(m_view->textEditor(), QStringLiteral("new"));
    // Escape on a box that existed before the edit discards the typed "new" and leaves the stored
    // text, the selection and the undo steps as they were.
    QTest::keyClick(m_view->textEditor(), Qt::Key_Escape);
    QVERIFY(m_view->textEditor()->isHidden());
    QCOMPARE(layer()->shapes(), QList<SketchShape *>({box}));
    QCOMPARE(box->text(), stored);
    QVERIFY(box->isSelected());
    QCOMPARE(undoTexts(m_view), steps);
}

void TestTextPathTools::newTextWithAStepAboveItStays()
{
    // A step recorded over the new box while its editor is open (a property
    // set from a panel) makes it a box of the document's like any other.
    m_view->setCurrentTool(SketchToolTypeText, true);
    click(m_view, QPoint(300, 200));
    SketchShape *box = layer()->shapes().last();
    // The update command is created before the opacity change and pushed after it, so it records
    // the shape on both sides of the change, as a panel edit would.
    auto *command = new SketchCommandUpdate(m_view, box);
    box->setOpacity(0.5f);
    m_view->commandManager()->push(command, QStringLiteral("changeShapeOpacity"));
    // With a step stacked above addText, closing the editor with nothing typed still keeps the
    // box, and both steps stay.
    m_view->textEdit().close(false);
    QCOMPARE(layer()->shapes(), QList<SketchShape *>({box}));
    QCOMPARE(undoTexts(m_view), QStringLiteral("addText,changeShapeOpacity"));
}

// --- Path tool -------------------------------------------------------------------

void TestTextPathTools::rightClickEndsAnOpenPath()
{
    // After this the path holds P1, P2, P3 and a floating point, so P4 is reached only by the
    // hover below.
    drawPath({P2, P3});
    SketchShape *path = newPath();
    QVERIFY(path);
    hover(m_view, P4);
    // The floating point follows the hover, giving four points while only three are fixed.
    QCOMPARE(pointsOf(path), (QList<QPointF>{P1, P2, P3, P4}));
    click(m_view, P4, Qt::NoModifier, Qt::RightButton);

    // A right click drops the floating point and keeps the fixed ones, ending the path open with
    // its addPath step.
    QCOMPARE(pointsOf(path), (QList<QPointF>{P1, P2, P3}));
    QVERIFY(!path->isClosed());
    QVERIFY(path->fill().isTransparent());
    QCOMPARE(path->behavior(), int(SketchShapePath));
    QCOMPARE(undoTexts(m_view), QStringLiteral("addPath"));
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeSelect));
    QVERIFY(!newPath());
    QVERIFY(layer()->shapes().contains(path));
}

void TestTextPathTools::pathOfTwoPointsEndsAtTheRightClick()
{
    drawPath({});
    SketchShape *path = newPath();
    hover(m_view, P2);
    click(m_view, P2, Qt::NoModifier, Qt::RightButton);
    QCOMPARE(pointsOf(path), (QList<QPointF>{P1, P2}));
    QCOMPARE(undoTexts(m_view), QStringLiteral("addPath"));
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeSelect));
}

void TestTextPathTools::rightClickWithoutMovingRemovesThePath()
{
    drawPath({});
    QVERIFY(newPath());
    // With no move since the first click, the floating point still sits on P1. The right click
    // then removes the whole path, and its add step goes with it instead of being undone, so both
    // counts are zero.
    click(m_view, P1, Qt::NoModifier, Qt::RightButton);
    QVERIFY(layer()->shapes().isEmpty());
    QCOMPARE(undoCount(), 0);
    QCOMPARE(redoCount(), 0);
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeSelect));
}

void TestTextPathTools::releaseOnTheFirstPointClosesThePath()
{
    // Three fixed points are needed before a release on P1 can close the path.
    drawPath({P2, P3});
    SketchShape *path = newPath();
    hover(m_view, P1);
    click(m_view, P1);
    QCOMPARE(pointsOf(path), (QList<QPointF>{P1, P2, P3}));
    QVERIFY(path->isClosed());
    // Closing without Ctrl leaves the first point a corner point; compare the Ctrl release on P1
    // below.
    QVERIFY(!path->points().first()->isCurve());
    QCOMPARE(path->activeHandle(), int(SketchHandleOutline));
    QCOMPARE(undoTexts(m_view), QStringLiteral("addPath"));
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeSelect));
}

void TestTextPathTools::twoFixedPointsAreNotEnoughToClose()
{
    // Only P1 and P2 are fixed here, so a release on P1 below must not close the path.
    drawPath({P2});
    SketchShape *path = newPath();
    hover(m_view, P1);
    click(m_view, P1);
    QVERIFY(!path->isClosed());
    // The same path is still being drawn, with the tool unchanged and three points: P1, P2 and the
    // floating point.
    QCOMPARE(newPath(), path);
    QCOMPARE(path->pointCount(), 3);
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypePath));
}

void TestTextPathTools::firstPointIsRingedWhereAReleaseWouldClose()
{
    drawPath({P2, P3});
    // Paints only the tool's overlay onto a transparent image the size of the view, so its painted
    // pixels can be counted.
    auto overlay = [this]() {
        QImage image(m_view->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        pathTool()->paint(&painter);
        return image;
    };
    // 40 pixels right and 40 down from P1 is assumed outside the closing distance, so the overlay
    // is drawn without the ring.
    hover(m_view, P1 + QPoint(40, 40));
    const int plain = paintedPixels(overlay());
    // One pixel off P1 is within the closing distance, so the ring adds pixels to the count.
    hover(m_view, P1 + QPoint(1, 1));
    const int ringed = paintedPixels(overlay());
    QVERIFY(plain > 0);
    QVERIFY2(ringed > plain, qPrintable(QStringLiteral("%1 vs %2").arg(ringed).arg(plain)));

    // Two fixed points only: no ring, since a release would not close.
    sendKey(m_view, Qt::Key_Escape);
    // Escape ends the first path, and a new one is drawn with just two fixed points.
    drawPath({P2});
    hover(m_view, P1 + QPoint(40, 40));
    const int shortPlain = paintedPixels(overlay());
    hover(m_view, P1 + QPoint(1, 1));
    // With two fixed points a release would not close, so hovering near P1 paints no more than
    // hovering away from it.
    QCOMPARE(paintedPixels(overlay()), shortPlain);
}

void TestTextPathTools::ctrlMakesCurvePoints()
{
    m_view->setCurrentTool(SketchToolTypePath, true);
    hover(m_view, P1);
    click(m_view, P1);
    SketchShape *path = newPath();
    hover(m_view, P2);
    // The Ctrl press alone, with no mouse event, switches on curve mode and makes the floating
    // point a curve point.
    sendKeyPress(m_view, Qt::Key_Control, Qt::ControlModifier);
    QVERIFY(pathTool()->isCurveMode());
    QVERIFY(path->points().last()->isCurve());
    // Clicks made while Ctrl is held fix their points as curve points. The first point stays a
    // corner point because it was fixed before Ctrl went down.
    click(m_view, P2, Qt::ControlModifier);
    hover(m_view, P3, Qt::ControlModifier);
    click(m_view, P3, Qt::ControlModifier);
    // Four points: P1 as a corner, P2 and P3 as fixed curve points, and the floating point at P4,
    // which is a curve point too.
    hover(m_view, P4, Qt::ControlModifier);
    QCOMPARE(path->pointCount(), 4);
    QVERIFY(!path->points().at(0)->isCurve());
    QVERIFY(path->points().at(1)->isCurve());
    QVERIFY(path->points().at(2)->isCurve());
    QVERIFY(path->points().at(3)->isCurve());

    // Letting Ctrl go makes the floating point a corner point again.
    sendKeyRelease(m_view, Qt::Key_Control, Qt::NoModifier);
    QVERIFY(!pathTool()->isCurveMode());
    QVERIFY(!path->points().at(3)->isCurve());
    QVERIFY(path->points().at(2)->isCurve());
    // The point is fixed at P4 without Ctrl, so it is a corner point; the points fixed earlier
    // keep their kind.
    click(m_view, P4);
    QVERIFY(!path->points().last()->isCurve());

    // A click without Ctrl ends curve mode even if the key release was lost.
    sendKeyPress(m_view, Qt::Key_Control, Qt::ControlModifier);
    // The key press set curve mode, but the click carries no Ctrl modifier, and that alone turns
    // curve mode off.
    click(m_view, P4 + QPoint(30, 0));
    QVERIFY(!pathTool()->isCurveMode());
}

void TestTextPathTools::ctrlReleaseOnTheFirstPointMakesItACurvePoint()
{
    drawPath({P2, P3});
    SketchShape *path = newPath();
    hover(m_view, P1);
    sendKeyPress(m_view, Qt::Key_Control, Qt::ControlModifier);
    // The release closes the path on P1 and turns P1 into a curve point. The count stays at three
    // because the floating point is dropped, and curve mode ends with the path.
    click(m_view, P1, Qt::ControlModifier);
    QVERIFY(path->isClosed());
    QCOMPARE(path->pointCount(), 3);
    QVERIFY(path->points().first()->isCurve());
    QVERIFY(!pathTool()->isCurveMode());
}

void TestTextPathTools::escapeRemovesThePath()
{
    // The unrelated box shows that Escape removes only the path being drawn, leaving one shape.
    SketchShape *other = addBox(layer(), 500, 500, 10, 10);
    Q_UNUSED(other)
    drawPath({P2, P3});
    sendKey(m_view, Qt::Key_Escape);
    QCOMPARE(layer()->shapes().size(), 1);
    QCOMPARE(undoCount(), 0);
    QCOMPARE(redoCount(), 0);
    QVERIFY(!newPath());
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeSelect));
}

void TestTextPathTools::undoWhileDrawingRemovesThePath()
{
    drawPath({P2});
    // Undo during drawing takes back addPath. The path goes and the step is not left to redo, so
    // both counts are zero and the select tool is back.
    m_view->commandManager()->undo();
    QVERIFY(layer()->shapes().isEmpty());
    QCOMPARE(undoCount(), 0);
    QCOMPARE(redoCount(), 0);
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeSelect));
}

void TestTextPathTools::twoClicksAtOneSpotAddOnePoint()
{
    drawPath({P2});
    // Both clicks land where the floating point already lies on the last fixed point.
    click(m_view, P2);
    click(m_view, P2);
    // The count stays at three (P1, P2 and the floating point on P2), so neither click at that
    // spot fixes another point.
    QCOMPARE(pointsOf(newPath()), (QList<QPointF>{P1, P2, P2}));
}

void TestTextPathTools::doubleClickNeitherClosesNorEnds()
{
    drawPath({P2, P3});
    hover(m_view, P4);
    // The double click adds one point: it fixes P4 and leaves a floating point on it. It neither
    // closes the path nor ends it, and the path tool stays current.
    doubleClickAt(m_view, P4);
    QCOMPARE(pointsOf(newPath()), (QList<QPointF>{P1, P2, P3, P4, P4}));
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypePath));
}

void TestTextPathTools::cancelNeverTakesAnotherCommand()
{
    SketchShape *other = addBox(layer(), 500, 500, 10, 10);
    drawPath({P2, P3});
    SketchShape *path = newPath();
    // An edit recorded on top of the path's add command, as the design
    // panel records a fill change.
    auto *update = new SketchCommandUpdate(m_view, other);
    // The command is created before the fill change and pushed after it, on top of addPath, so the
    // path's add step is no longer the latest one.
    other->setFill(SkinBrush(QColor(Qt::red)));
    m_view->commandManager()->push(update, QStringLiteral("changeFillBrush"));

    sendKey(m_view, Qt::Key_Escape);
    // Escape does not undo the top step when it belongs to another shape: both steps remain in
    // order, and the path stays in the layer.
    QCOMPARE(undoTexts(m_view), QStringLiteral("addPath,changeFillBrush"));
    QVERIFY(layer()->shapes().contains(path));
    // The path is ended open as it stood, without its floating point.
    QCOMPARE(pointsOf(path), (QList<QPointF>{P1, P2, P3}));
    QVERIFY(!newPath());
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeSelect));
}

void TestTextPathTools::pathWhoseAddWasUndoneIsForgotten()
{
    drawPath({P2});
    SketchShape *first = newPath();
    m_view->setCurrentTool(SketchToolTypeSelect, true);
    // The select tool ends the path first; the undo then takes away its addPath step and removes
    // the path from the layer.
    m_view->commandManager()->undo();
    QVERIFY(!layer()->shapes().contains(first));

    m_view->setCurrentTool(SketchToolTypePath, true);
    hover(m_view, P3);
    click(m_view, P3);
    SketchShape *second = newPath();
    QVERIFY(second && second != first);
    // The new path holds only its first point and a floating point on it. A point from the removed
    // path would show up here.
    QCOMPARE(pointsOf(second), (QList<QPointF>{P3, P3}));
    sendKey(m_view, Qt::Key_Escape);
    QVERIFY(layer()->shapes().isEmpty());
    // Escaping the second path removes it with its own step, and no step from the first path was
    // left behind.
    QCOMPARE(undoCount(), 0);
}

QTEST_MAIN(TestTextPathTools)
#include "tst_textpathtools.moc"
