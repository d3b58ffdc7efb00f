// The document view: construction, the tool table and tool switching, the
// transforms, the forwarded document state, files, frames and the placement
// of the in-place editor.

#include "support/paintcounter.h"
#include "support/pixels.h"
#include "support/shapes.h"

#include "commands/sketchcommand.h"
#include "commands/sketchcommandmanager.h"
#include "editor/shapetextedit.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchtool.h"
#include "editor/sketchtoolpickcolor.h"
#include "editor/sketchtoolpoint.h"
#include "editor/sketchtoolzoom.h"
#include "model/sketchdocument.h"
#include "model/sketchglobals.h"
#include "model/sketchgroup.h"
#include "model/sketchlayer.h"

#include <QApplication>
#include <QBitmap>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QStandardPaths>
#include <QtTest>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Records the order of the view's notifications.
struct SignalLog
{
    // Each connection appends the signal's name when it fires, so names records the order of
    // emissions made after the log is built; anything emitted earlier, such as during the view's
    // construction, is not seen.
    explicit SignalLog(SketchDocumentView *view)
    {
        QObject::connect(view, &SketchDocumentView::actionChanging, [this] { names << "actionChanging"; });
        QObject::connect(view, &SketchDocumentView::actionChanged, [this] { names << "actionChanged"; });
        QObject::connect(view, &SketchView::sketchChanged, [this] { names << "sketchChanged"; });
        QObject::connect(view, &SketchDocumentView::currentLayerChanged, [this] { names << "currentLayerChanged"; });
    }
    // One entry per emission, in firing order, with repeats kept, so tests can compare the whole
    // sequence with an exact list.
    QStringList names;
};

// Both sides of a cursor comparison go through the same conversion, so two images are compared by
// their pixels and not rejected only because one was loaded in a different format.
QImage cursorImage(const QCursor &cursor)
{
    return cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The layer gets the view's document as its constructor argument and is appended to the view's
// list; nothing here makes it current.
SketchLayer *addLayer(SketchDocumentView &view, const QString &name)
{
    auto *layer = new SketchLayer(view.document(), name);
    view.layers().append(layer);
    return layer;
}

// Succeeds only when the file opens and every byte is written; WriteOnly truncates an existing
// file, and an empty array still creates an empty file, which the "empty" row of the failed-open
// test relies on.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A missing file and an empty file both give an empty array, so callers that need to tell them
// apart must also check QFile::exists.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Qt Test runs each private slot as a test function; a slot named X_data supplies the rows that X
// reads with QFETCH, running once per row.
class TestSketchDocumentView : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void newView();
    void toolTable_data();
    void toolTable();
    void toolCursors_data();
    void toolCursors();
    void setCurrentToolNotifies();
    void setCurrentToolQuietly();
    void unusableLayerForbidsEverything_data();
    void unusableLayerForbidsEverything();
    void completedToolReturnsToSelect();
    void setCurrentLayer();
    void transforms();
    void shapeTransformOfGroupMembersAndRotation();
    void forwardsThePaperAndWorkFields();
    void watchedObjectsMayDie();
    void actionTests();
    void pasteFormatNeedsAFormatOnTheClipboard();
    void changeShapeFrame();
    void framesOfAShapeOutOfThePageStay_data();
    void framesOfAShapeOutOfThePageStay();
    void beginPlacesTheEditor();
    void beginRefusals();
    void theEditForgetsADestroyedShape();
    void saveAndOpenRoundTrip();
    void failedOpenLeavesTheViewAlone_data();
    void failedOpenLeavesTheViewAlone();
    void openReadsTheFileOnce();
    void failedSaveKeepsNameAndModifiedFlag();
    void printIgnoresZoomAndScroll();
};

// Checks the defaults of a freshly built view and that building and destroying it moves the global
// view counter up and back.
void TestSketchDocumentView::newView()
{
    // The count is taken relative to its value on entry, so the check does not depend on how many
    // views other code keeps alive.
    const int views = SketchGlobals::DocumentViewCount;
    {
        // The inner scope destroys the view before the last check, which tests the destructor's
        // decrement.
        SketchDocumentView view;
        QCOMPARE(SketchGlobals::DocumentViewCount, views + 1);
        QCOMPARE(view.currentToolType(), int(SketchToolTypeSelect));
        QCOMPARE(view.layers().size(), 1);
        QCOMPARE(view.currentLayer(), view.layers().first());
        // The document is a QObject child of the view, so it is deleted with it.
        QCOMPARE(view.document()->parent(), static_cast<QObject *>(&view));
        QVERIFY(view.horizontalScrollBar()->isHidden());
        QVERIFY(view.verticalScrollBar()->isHidden());
        auto *corner = view.findChild<QWidget *>(QStringLiteral("ScrollCorner"));
        QVERIFY(corner);
        QVERIFY(corner->isHidden());
        QVERIFY(!view.isGridVisible());
        QVERIFY(view.isAutoSliceVisible());
        QVERIFY(!view.textEdit().isEnabled());
        QCOMPARE(view.textEdit().mode(), 0);
        QVERIFY(!view.textEdit().shape());
        QVERIFY(!view.sourceDocument());
        QVERIFY(!view.editedGroup());
        QCOMPARE(view.scrollX(), 0);
        QCOMPARE(view.scrollY(), 0);
        QCOMPARE(view.pressedButton(), Qt::NoButton);
        QCOMPARE(view.lastPressPos(), QPointF(0, 0));
        // The caption joins the title with the zoom as a percentage: a new view is untitled at
        // zoom 1, which gives "@ 100%".
        QCOMPARE(view.caption(), QStringLiteral("untitled @ 100%"));
        QCOMPARE(view.fileSuffix(), QStringLiteral(".slf"));
        QCOMPARE(view.fileFilter(), QStringLiteral("Storyloom Files(*.slf)"));
    }
    QCOMPARE(SketchGlobals::DocumentViewCount, views);
}

void TestSketchDocumentView::toolTable_data()
{
    // Columns: the tool index, the expected QObject class name, and a mode read through whichever
    // of the three casts below matches; -1 marks rows where no cast matches and no mode is
    // checked.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("className");
    QTest::addColumn<int>("mode");

    QTest::newRow("none") << 0 << "SketchToolNone" << -1;
    QTest::newRow("select") << 1 << "SketchToolSelect" << -1;
    QTest::newRow("path") << 2 << "SketchToolPath" << -1;
    QTest::newRow("rect") << 3 << "SketchToolRect" << -1;
    QTest::newRow("ellipse") << 4 << "SketchToolEllipse" << -1;
    QTest::newRow("bubble") << 5 << "SketchToolBubble" << -1;
    QTest::newRow("text") << 6 << "SketchToolText" << -1;
    QTest::newRow("corner point") << 7 << "SketchToolPoint" << 0;
    QTest::newRow("smooth point") << 8 << "SketchToolPoint" << 1;
    QTest::newRow("cut off") << 9 << "SketchToolCutoff" << -1;
    QTest::newRow("connect") << 10 << "SketchToolConnect" << -1;
    QTest::newRow("rotate") << 11 << "SketchToolRotate" << -1;
    QTest::newRow("zoom in") << 12 << "SketchToolZoom" << 1;
    QTest::newRow("zoom out") << 13 << "SketchToolZoom" << 0;
    QTest::newRow("pick gradient") << 14 << "SketchToolPickColor" << 0;
    QTest::newRow("pick fill") << 15 << "SketchToolPickColor" << 1;
    QTest::newRow("pick stroke") << 16 << "SketchToolPickColor" << 2;
    QTest::newRow("slice") << 17 << "SketchToolSlice" << -1;
    QTest::newRow("resize") << 18 << "SketchToolResize" << -1;
    QTest::newRow("frame") << 19 << "SketchToolFrame" << -1;
}

void TestSketchDocumentView::toolTable()
{
    QFETCH(int, type);
    QFETCH(QString, className);
    QFETCH(int, mode);

    SketchDocumentView view;
    // Exactly 20 tools, indices 0 to 19, the same range the rows cover.
    QCOMPARE(view.tools().size(), 20);
    // value() gives a null pointer for a missing index, so a gap in the table fails the QVERIFY
    // instead of crashing.
    SketchTool *tool = view.tools().value(type);
    QVERIFY(tool);
    QCOMPARE(QString::fromLatin1(tool->metaObject()->className()), className);
    QCOMPARE(tool->parent(), static_cast<QObject *>(&view));
    QCOMPARE(tool->view(), static_cast<SketchView *>(&view));
    QCOMPARE(tool->documentView(), &view);
    // qobject_cast yields null for any other class, so at most one of these three checks runs; for
    // "zoom out" (13), isZoomIn() is false, giving 0, which matches the row.
    if (auto *point = qobject_cast<SketchToolPoint *>(tool))
        QCOMPARE(int(point->isCurve()), mode);
    if (auto *zoom = qobject_cast<SketchToolZoom *>(tool))
        QCOMPARE(int(zoom->isZoomIn()), mode);
    if (auto *pick = qobject_cast<SketchToolPickColor *>(tool))
        QCOMPARE(pick->target(), mode);

    // Every tool's completion brings the select tool back.
    view.setCurrentTool(type, false);
    // The signal is emitted by hand as if the tool had finished, for every row, including the
    // select and none tools.
    emit tool->completed();
    QCOMPARE(view.currentToolType(), int(SketchToolTypeSelect));
}

void TestSketchDocumentView::toolCursors_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("image");
    QTest::addColumn<QPoint>("hotSpot");
    // An empty image means a standard Qt cursor shape, which is checked by shape alone; bitmap
    // cursors are also checked pixel by pixel and by hot spot. Indices 14 and 16 have no row, so
    // only the fill picker's cursor is checked.
    QTest::addColumn<int>("shape");

    const int bitmap = Qt::BitmapCursor;
    QTest::newRow("none") << 0 << QString() << QPoint() << int(Qt::ForbiddenCursor);
    QTest::newRow("select") << 1 << QString() << QPoint() << int(Qt::ArrowCursor);
    QTest::newRow("path") << 2 << ":/tools/images/Pen.png" << QPoint(8, 0) << bitmap;
    QTest::newRow("rect") << 3 << ":/tools/images/CursorCreateRect.png" << QPoint(0, 0) << bitmap;
    QTest::newRow("ellipse") << 4 << ":/tools/images/CursorCreateEllipse.png" << QPoint(0, 0) << bitmap;
    QTest::newRow("bubble") << 5 << ":/tools/images/CursorCreateBubble.png" << QPoint(0, 0) << bitmap;
    QTest::newRow("text") << 6 << ":/tools/images/Text.png" << QPoint(7, 2) << bitmap;
    QTest::newRow("corner point") << 7 << ":/tools/images/Pen.png" << QPoint(8, 0) << bitmap;
    QTest::newRow("smooth point") << 8 << ":/tools/images/PenSmooth.png" << QPoint(8, 0) << bitmap;
    QTest::newRow("cut off") << 9 << ":/tools/images/PenCutoff.png" << QPoint(8, 0) << bitmap;
    QTest::newRow("connect") << 10 << ":/tools/images/PenConnect.png" << QPoint(8, 0) << bitmap;
    QTest::newRow("rotate") << 11 << ":/tools/images/CursorArrow.png" << QPoint(0, 0) << bitmap;
    QTest::newRow("zoom in") << 12 << ":/tools/images/CursorZoomIn.png" << QPoint(6, 6) << bitmap;
    QTest::newRow("zoom out") << 13 << ":/tools/images/CursorZoomOut.png" << QPoint(6, 6) << bitmap;
    QTest::newRow("pick") << 15 << ":/tools/images/ColorPicker.png" << QPoint(1, 14) << bitmap;
    QTest::newRow("slice") << 17 << ":/tools/images/Slice.png" << QPoint(0, 14) << bitmap;
    QTest::newRow("resize") << 18 << ":/tools/images/CursorArrow.png" << QPoint(0, 0) << bitmap;
    QTest::newRow("frame") << 19 << ":/tools/images/CursorArrow.png" << QPoint(0, 0) << bitmap;
}

void TestSketchDocumentView::toolCursors()
{
    QFETCH(int, type);
    QFETCH(QString, image);
    QFETCH(QPoint, hotSpot);
    QFETCH(int, shape);

    SketchDocumentView view;
    view.setCurrentTool(type, false);
    // After switching tools, the widget's own cursor is read, so the test covers the view copying
    // the tool's cursor onto itself.
    const QCursor cursor = view.cursor();
    QCOMPARE(int(cursor.shape()), shape);
    if (!image.isEmpty()) {
        // The image comes from the Qt resource system; the isNull check makes sure the resource
        // exists, so the comparison cannot pass by comparing two empty images.
        const QImage expected = QImage(image).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!expected.isNull());
        QCOMPARE(cursorImage(cursor), expected);
        QCOMPARE(cursor.hotSpot(), hotSpot);
    }
}

void TestSketchDocumentView::setCurrentToolNotifies()
{
    SketchDocumentView view;
    // A selected box with an open text edit gives the tool switch an edit to end.
    SketchShape *box = addBox(view.currentLayer(), 10, 10, 200, 50);
    box->setSelected(true);
    QVERIFY(view.textEdit().begin(box, ShapeTextEdit::Text));
    // The log is attached after the edit begins, so only signals caused by the switch are
    // recorded.
    SignalLog log(&view);
    view.setCurrentTool(SketchToolTypeRect, true);
    QCOMPARE(view.currentToolType(), int(SketchToolTypeRect));
    // With notify true, exactly the changing and changed pair is emitted, in that order, and no
    // sketchChanged.
    QCOMPARE(log.names, (QStringList{"actionChanging", "actionChanged"}));
    // Switching ends an in-place edit and puts arrows on the bars.
    QVERIFY(view.textEditor()->isHidden());
    QCOMPARE(view.horizontalScrollBar()->cursor().shape(), Qt::ArrowCursor);
    QCOMPARE(view.verticalScrollBar()->cursor().shape(), Qt::ArrowCursor);
}

void TestSketchDocumentView::setCurrentToolQuietly()
{
    SketchDocumentView view;
    // The view is shown and exposed so that a repaint would register; processing events flushes
    // the paints caused by showing before the counter starts.
    view.resize(200, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    SignalLog log(&view);
    PaintCounter paints(&view);

    // Switching without notify: the events processed afterwards let any update the switch might
    // have queued run, so a count of zero means none was queued.
    view.setCurrentTool(SketchToolTypeZoomIn, false);
    QCoreApplication::processEvents();
    QCOMPARE(view.currentToolType(), int(SketchToolTypeZoomIn));
    // The pixels of the view's cursor are compared with those of the current tool's own cursor.
    QCOMPARE(cursorImage(view.cursor()), cursorImage(view.currentTool()->cursor()));
    QVERIFY(log.names.isEmpty());
    QCOMPARE(paints.count, 0);
}

void TestSketchDocumentView::unusableLayerForbidsEverything_data()
{
    // A layer is unusable in two ways: it is locked, or it is hidden.
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("visible");
    QTest::newRow("locked") << true << true;
    QTest::newRow("hidden") << false << false;
}

void TestSketchDocumentView::unusableLayerForbidsEverything()
{
    QFETCH(bool, locked);
    QFETCH(bool, visible);

    SketchDocumentView view;
    view.currentLayer()->setLocked(locked);
    view.currentLayer()->setVisible(visible);
    // Every one of the 20 tool indices is tried, and both the computed tool cursor and the cursor
    // the widget actually shows must be forbidden.
    for (int type = 0; type < 20; ++type) {
        view.setCurrentTool(type, false);
        QCOMPARE(view.toolCursor().shape(), Qt::ForbiddenCursor);
        QCOMPARE(view.cursor().shape(), Qt::ForbiddenCursor);
    }
    // Without a current layer nothing forbids: the tool shows its own.
    view.setCurrentLayer(nullptr, false);
    view.setCurrentTool(SketchToolTypeSelect, false);
    QCOMPARE(view.toolCursor().shape(), Qt::ArrowCursor);
}

void TestSketchDocumentView::completedToolReturnsToSelect()
{
    SketchDocumentView view;
    SketchTool *select = view.tools().value(SketchToolTypeSelect);
    // Nonzero positions are set on the select tool before the round trip, so a later reset to the
    // origin can be seen.
    select->setPressPos(QPointF(5, 6));
    select->setCurrentPos(QPointF(7, 8));
    view.setCurrentTool(SketchToolTypeZoomIn, false);
    // The flag is cleared first, so if the completion marked the view modified, the check below
    // would catch it.
    view.setModified(false);
    SignalLog log(&view);

    emit view.currentTool()->completed();
    QCOMPARE(view.currentToolType(), int(SketchToolTypeSelect));
    // Completion emits three signals, one more than a notifying setCurrentTool: sketchChanged
    // follows the changing and changed pair. The modified flag stays clear.
    QCOMPARE(log.names, (QStringList{"actionChanging", "actionChanged", "sketchChanged"}));
    QVERIFY(!view.isModified());
    // Coming back to select resets its press and current positions to (0, 0).
    QCOMPARE(select->pressPos(), QPointF(0, 0));
    QCOMPARE(select->currentPos(), QPointF(0, 0));
}

void TestSketchDocumentView::setCurrentLayer()
{
    SketchDocumentView view;
    SketchLayer *first = view.currentLayer();
    SketchLayer *second = addLayer(view, QStringLiteral("Layer2"));
    SignalLog log(&view);

    // Choosing the layer that is already current emits nothing, even with notify true.
    view.setCurrentLayer(first, true);
    QVERIFY(log.names.isEmpty());
    // A real change made with notify false is silent.
    view.setCurrentLayer(second, false);
    QCOMPARE(view.currentLayer(), second);
    QVERIFY(log.names.isEmpty());
    // A real change with notify true emits exactly one currentLayerChanged.
    view.setCurrentLayer(first, true);
    QCOMPARE(log.names, QStringList{"currentLayerChanged"});

    // A layer destroyed under the view is never handed out again.
    view.layers().removeOne(second);
    view.setCurrentLayer(second, false);
    delete second;
    QVERIFY(!view.currentLayer());
}

void TestSketchDocumentView::transforms()
{
    SketchDocumentView view;
    view.setZoom(2.0f);
    view.setScrollX(-30, false);
    view.setScrollY(-40, false);

    // The view transform scales by the zoom and then shifts by the scroll offsets: the document
    // point (10, 20) becomes (20 - 30, 40 - 40) = (-10, 0).
    QCOMPARE(view.viewTransform(), QTransform(2, 0, 0, 2, -30, -40));
    QCOMPARE(view.mapFromDocument(QPointF(10, 20)), QPointF(-10, 0));
    QCOMPARE(view.mapToDocument(QPointF(-10, 0)), QPointF(10, 20));
    // The inverse undoes the shift and then the scale: the view origin (0, 0) becomes ((0 + 30) /
    // 2, (0 + 40) / 2) = (15, 20).
    QCOMPARE(view.mapToDocument(QPointF(0, 0)), QPointF(15, 20));
    // With no shape, the shape transform is just the view transform.
    QCOMPARE(view.shapeTransform(nullptr), view.viewTransform());

    // Positive offsets are never stored.
    view.setScrollX(25, false);
    // The stored -30 is replaced by 0, not kept, so the setter clamps the value rather than
    // ignoring a positive one.
    QCOMPARE(view.scrollX(), 0);
}

void TestSketchDocumentView::shapeTransformOfGroupMembersAndRotation()
{
    SketchDocumentView view;
    view.setZoom(2.0f);
    SketchLayer *layer = view.currentLayer();
    SketchShape *turned = addBox(layer, 0, 0, 20, 10);
    turned->setRotatePoint(QPointF(10, 5));
    turned->setRotateAngle(0.25f);
    // A quarter turn about (10, 5): the corner (0, 0) goes to (15, -5),
    // then the zoom doubles it.
    const QPointF corner = view.shapeTransform(turned).map(QPointF(0, 0));
    // The angle is a float, so a rotated point is compared within a small tolerance instead of
    // exactly.
    QVERIFY(qAbs(corner.x() - 30) < 1e-4 && qAbs(corner.y() + 10) < 1e-4);
    // The shape's own mapping to the view must agree with the view's transform for that shape.
    QCOMPARE(turned->mapToView(QPointF(0, 0)), view.shapeTransform(turned).map(QPointF(0, 0)));

    // The group is built by hand: members are added to its list, attached, and then the group
    // itself is appended to the layer.
    auto *group = new SketchGroup(layer);
    SketchShape *member = addBox(layer, 40, 30, 10, 10);
    SketchShape *other = addBox(layer, 60, 50, 10, 10);
    group->shapes() << member << other;
    group->attachShapes();
    layer->shapes().append(group);
    // Members live relative to the group's top-left, which stays on the
    // page: a member's corner still shows where it was drawn.
    QCOMPARE(view.shapeTransform(member).map(member->points().first()->toPointF()), QPointF(80, 60));
}

void TestSketchDocumentView::forwardsThePaperAndWorkFields()
{
    SketchDocumentView view;
    // Each setter on the view must reach the document. Some values are read back through the
    // document and some through the view's getters, so both directions of the forwarding are
    // covered.
    view.setPaperSize(QSize(400, 300));
    QCOMPARE(view.document()->paperSize(), QSize(400, 300));
    view.setPaperColor(SkinBrush(QColor(Qt::yellow)));
    QVERIFY(view.document()->paperColor() == SkinBrush(QColor(Qt::yellow)));
    view.setPaperBorder(SketchStroke(Qt::red, 4, 0));
    QVERIFY(view.paperBorder() == SketchStroke(Qt::red, 4, 0));
    view.setWorkId(QStringLiteral("id"));
    view.setWorkTitle(QStringLiteral("title"));
    view.setWorkTags(QStringLiteral("tags"));
    QCOMPARE(view.document()->workId(), QStringLiteral("id"));
    QCOMPARE(view.workTitle(), QStringLiteral("title"));
    QCOMPARE(view.document()->workTags(), QStringLiteral("tags"));
}

void TestSketchDocumentView::watchedObjectsMayDie()
{
    SketchDocumentView view;
    // A second view owns the source document and the group; deleting it destroys both, and the
    // first view's references must clear to null rather than dangle.
    auto *source = new SketchDocumentView;
    auto *group = new SketchGroup(source->currentLayer());
    source->currentLayer()->shapes().append(group);
    view.setSourceDocument(source->document());
    view.setEditedGroup(group);
    QCOMPARE(view.sourceDocument(), source->document());
    QCOMPARE(view.editedGroup(), group);
    delete source;
    QVERIFY(!view.sourceDocument());
    QVERIFY(!view.editedGroup());
}

void TestSketchDocumentView::actionTests()
{
    SketchDocumentView view;
    SketchLayer *layer = view.currentLayer();
    // On an empty, usable layer there is nothing to copy, lock, flip, select or place, yet an
    // image can still be inserted.
    QVERIFY(!view.canCopy() && !view.canCut() && !view.canLock() && !view.canFlip());
    QVERIFY(!view.canSelectAll() && !view.canSelectAllOfCurrentLayer() && !view.canPlaceSelection());
    QVERIFY(view.canInsertImage());

    SketchShape *a = addBox(layer, 0, 0, 10, 10);
    SketchShape *b = addBox(layer, 20, 0, 10, 10);
    // Select all is offered while the layer has shapes that are not yet selected.
    QVERIFY(view.canSelectAll() && view.canSelectAllOfCurrentLayer());
    a->setSelected(true);
    // With one shape selected, the clipboard, lock, flip, text, name and format actions open up;
    // alignment still needs a second shape, and a plain box cannot be ungrouped.
    QVERIFY(view.canCopy() && view.canCut() && view.canLock() && view.canFlip());
    QVERIFY(view.canEditText() && view.canEditName() && view.canCopyFormat());
    QVERIFY(!view.canAlignSelection());
    QVERIFY(view.canPlaceSelection());
    QVERIFY(!view.canUnGroup());
    b->setSelected(true);
    // With both shapes selected, alignment opens, while the single-shape edits close. Since every
    // shape is now selected, the select actions and placing the selection close as well.
    QVERIFY(view.canAlignSelection());
    QVERIFY(!view.canEditText() && !view.canCopyFormat());
    QVERIFY(!view.canSelectAll() && !view.canSelectAllOfCurrentLayer() && !view.canPlaceSelection());

    // Locked shapes are selected but cannot be edited.
    a->setLocked(true);
    b->setLocked(true);
    // When every selected shape is locked, copy and lock are refused.
    QVERIFY(!view.canCopy() && !view.canLock());
    a->setLocked(false);
    b->setLocked(false);

    // A locked layer refuses selection and image insertion, even though one shape is unselected
    // again.
    layer->setLocked(true);
    a->setSelected(false);
    QVERIFY(!view.canSelectAll() && !view.canSelectAllOfCurrentLayer() && !view.canInsertImage());
    layer->setLocked(false);
    // The slice tool also refuses image insertion on a usable layer.
    view.setCurrentTool(SketchToolTypeSlice, false);
    QVERIFY(!view.canInsertImage());
}

void TestSketchDocumentView::pasteFormatNeedsAFormatOnTheClipboard()
{
    SketchDocumentView view;
    SketchShape *shape = addBox(view.currentLayer(), 0, 0, 10, 10);
    // This is the real application clipboard, so the test overwrites whatever text it held.
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->setText(QStringLiteral("<StoryloomClipboardFormat Align=\"0\"/>"));
    // Pasting a format needs a selection, a tool other than slice, a visible current layer, and
    // clipboard text whose root element has the exact format name. A lowercase first letter, or
    // the root used for copied shapes, is refused.
    QVERIFY(!view.canPasteFormat()); // nothing selected
    shape->setSelected(true);
    QVERIFY(view.canPasteFormat());
    view.setCurrentTool(SketchToolTypeSlice, false);
    QVERIFY(!view.canPasteFormat());
    view.setCurrentTool(SketchToolTypeSelect, false);
    view.currentLayer()->setVisible(false);
    QVERIFY(!view.canPasteFormat());
    view.currentLayer()->setVisible(true);
    clipboard->setText(QStringLiteral("<storyloomClipboardFormat/>"));
    QVERIFY(!view.canPasteFormat());
    clipboard->setText(QStringLiteral("<StoryloomClipboardShape/>"));
    QVERIFY(!view.canPasteFormat());
}

void TestSketchDocumentView::changeShapeFrame()
{
    SketchDocumentView view;
    SketchShape *shape = addBox(view.currentLayer(), 10, 10, 20, 20, Qt::red);
    // Two frames are appended: a red copy at index 0 and a blue one at index 1.
    SketchShape *first = shape->clone(false);
    SketchShape *second = shape->clone(false);
    second->setFill(SkinBrush(QColor(Qt::blue)));
    shape->appendFrame(first);
    shape->appendFrame(second);
    shape->setSelected(true);
    shape->setActiveHandle(SketchHandleFirstPoint + 2);
    SketchCommandManager *manager = view.commandManager();

    // Index 2 is past the two frames, -1 is negative, and a null shape has no frames; each is
    // refused without pushing a command, and the frame index stays 0.
    view.changeShapeFrame(shape, 2);
    view.changeShapeFrame(shape, -1);
    view.changeShapeFrame(nullptr, 0);
    QCOMPARE(manager->undoCount(), 0);
    QCOMPARE(shape->frameIndex(), 0);

    // A valid change pushes one command and shows frame 1's blue fill. The shape stays selected,
    // while its active handle falls back to the inside handle.
    view.changeShapeFrame(shape, 1);
    QCOMPARE(manager->undoCount(), 1);
    QCOMPARE(manager->undoStack().last()->text(), QStringLiteral("changeShapeFrame"));
    QCOMPARE(shape->frameIndex(), 1);
    QVERIFY(shape->fill() == SkinBrush(QColor(Qt::blue)));
    QVERIFY(shape->isSelected());
    QCOMPARE(shape->activeHandle(), int(SketchHandleInside));

    manager->undo();
    // Undo brings back the red fill of the frame shown before.
    QVERIFY(shape->fill() == SkinBrush(QColor(Qt::red)));
}

void TestSketchDocumentView::framesOfAShapeOutOfThePageStay_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<bool>("remove");
    // Three holders times two kinds of step make six rows.
    for (const char *holder : {"a shape", "a group member", "a frame of a shape"}) {
        QTest::newRow(qPrintable(QString("%1, its frame shown").arg(holder))) << QString(holder) << false;
        QTest::newRow(qPrintable(QString("%1, its frame removed").arg(holder))) << QString(holder) << true;
    }
}

// A frames popup holds the shape whose frames it shows across turns of the
// event loop: a shape of the page, a member of a group, or a frame of a
// shape that has frames of its own (the face the frame button shows may be
// one). A step on those frames is taken while the shape is in the page. An
// undo may take it out meanwhile, the history keeping it to redo: a step
// then would be pushed for a shape out of the page and drop the history
// that owns it, deleting the shape under the new step. It is refused, and
// the redo brings the shape back as it was.
void TestSketchDocumentView::framesOfAShapeOutOfThePageStay()
{
    QFETCH(QString, holder);
    QFETCH(bool, remove);
    SketchDocumentView view;
    SketchLayer *layer = view.currentLayer();
    SketchShape *framed = addBox(layer, 10, 10, 20, 20, Qt::red);
    // Three frames are added to the framed box: red, blue and green.
    for (const QColor &colour : {QColor(Qt::red), QColor(Qt::blue), QColor(Qt::green)}) {
        SketchShape *frame = framed->clone(false);
        frame->setFill(SkinBrush(colour));
        framed->appendFrame(frame);
    }
    SketchShape *copied = framed;
    if (holder == "a group member") {
        // Here the copied object is a group that holds the framed box and a gray box.
        copied = groupShapes(layer, {framed, addBox(layer, 50, 10, 20, 20, Qt::gray)});
    } else if (holder == "a frame of a shape") {
        // Here the copied object is a gray box whose second frame is a clone of the framed box
        // made with true; the check on shown's three frames below depends on that clone carrying
        // the frames.
        copied = addBox(layer, 50, 10, 20, 20, Qt::gray);
        copied->appendFrame(copied->clone(false));
        copied->appendFrame(framed->clone(true));
    }
    copied->setSelected(true);
    // Copy followed by paste gives a fresh shape that belongs to the page and to the history, as
    // one undoable entry.
    QVERIFY(view.copy());
    view.paste();
    SketchCommandManager *manager = view.commandManager();
    QCOMPARE(manager->undoCount(), 1);
    SketchShape *pasted = layer->shapes().last();
    SketchShape *shown = pasted;
    // shown is the shape whose frames a popup would hold: the pasted shape, the group's first
    // member, or the pasted box's frame at index 1.
    if (holder == "a group member")
        shown = static_cast<SketchGroup *>(pasted)->shapes().first();
    else if (holder == "a frame of a shape")
        shown = pasted->frames().at(1);
    QCOMPARE(shown->frames().size(), 3);

    // The step either removes frame 1 or switches to frame 2, according to the row.
    const auto step = [&]() {
        if (remove)
            view.removeShapeFrame(shown, 1);
        else
            view.changeShapeFrame(shown, 2);
    };
    // While the shape is in the page, the step is accepted and pushed as a second entry.
    step();
    QCOMPARE(manager->undoCount(), 2);
    // Two undos reverse the step and then the paste, so the pasted shape leaves the layer and is
    // held only by the redo side.
    manager->undo();
    manager->undo();
    QVERIFY(!layer->shapes().contains(pasted));

    // The same step is now refused: nothing is pushed, and both redo entries survive.
    step();
    QCOMPARE(manager->undoCount(), 0);
    QCOMPARE(manager->redoCount(), 2);
    // One redo restores the paste alone, so the shape comes back with its three frames and frame 0
    // shown.
    manager->redo();
    QCOMPARE(layer->shapes().last(), pasted);
    QCOMPARE(shown->frames().size(), 3);
    QCOMPARE(shown->frameIndex(), 0);
}

void TestSketchDocumentView::beginPlacesTheEditor()
{
    SketchDocumentView view;
    view.resize(600, 400);
    // At zoom 2, the 30 by 10 box maps to 60 by 20 view pixels.
    view.setZoom(2.0f);
    SketchShape *small = addBox(view.currentLayer(), 10, 20, 30, 10);
    small->setText(QStringLiteral("hello"));
    small->setName(QStringLiteral("balloon"));

    view.textEdit().begin(small, ShapeTextEdit::Text);
    QTextEdit *editor = view.textEditor();
    QVERIFY(!editor->isHidden());
    QCOMPARE(view.textEdit().shape(), small);
    QCOMPARE(editor->toPlainText(), QStringLiteral("hello"));
    // The editor's top left matches the shape's text rectangle mapped through the shape transform.
    const QRect mapped = view.shapeTransform(small).mapRect(small->textRect().toRect());
    QCOMPARE(editor->geometry().topLeft(), mapped.topLeft());
    // 150 by 80 is larger than the doubled box, so for a small shape the editor's size does not
    // follow the mapped rectangle.
    QCOMPARE(editor->geometry().size(), QSize(150, 80));

    SketchShape *large = addBox(view.currentLayer(), 0, 0, 200, 100);
    // In name mode the editor shows the shape's name, empty for an unnamed shape. The 200 by 100
    // box doubles to exactly 400 by 200.
    view.textEdit().begin(large, ShapeTextEdit::Name);
    QCOMPARE(editor->toPlainText(), QString());
    QCOMPARE(editor->geometry().size(), QSize(400, 200));
    // Beginning again while an edit is open moves the editor to the new shape and mode and loads
    // that shape's name.
    view.textEdit().begin(small, ShapeTextEdit::Name);
    QCOMPARE(editor->toPlainText(), QStringLiteral("balloon"));
}

void TestSketchDocumentView::beginRefusals()
{
    SketchDocumentView view;
    SketchShape *box = addBox(view.currentLayer(), 0, 0, 50, 50);
    SketchShape *path = addBox(view.currentLayer(), 0, 0, 50, 50);
    path->setBehavior(SketchShapePath);
    path->setClosed(false);

    // A null shape and an open path are refused for text; the return value is not checked here,
    // only that the editor stays hidden and holds no shape.
    view.textEdit().begin(nullptr, ShapeTextEdit::Text);
    QVERIFY(view.textEditor()->isHidden());
    QVERIFY(!view.textEdit().shape());

    view.textEdit().begin(path, ShapeTextEdit::Text);
    QVERIFY(view.textEditor()->isHidden());
    QVERIFY(!view.textEdit().shape());

    // Name mode refuses a null shape but accepts an open path.
    QVERIFY(!view.textEdit().begin(nullptr, ShapeTextEdit::Name));
    QVERIFY(view.textEditor()->isHidden());
    QVERIFY(view.textEdit().begin(path, ShapeTextEdit::Name)); // names of open paths can be edited
    QVERIFY(!view.textEditor()->isHidden());
    QCOMPARE(view.textEdit().mode(), ShapeTextEdit::Name);
    view.textEdit().close(false);

    // With the slice tool current, even a closed box is refused.
    view.setCurrentTool(SketchToolTypeSlice, false);
    view.textEdit().begin(box, ShapeTextEdit::Text);
    QVERIFY(view.textEditor()->isHidden());
}

void TestSketchDocumentView::theEditForgetsADestroyedShape()
{
    SketchDocumentView view;
    SketchShape *box = addBox(view.currentLayer(), 0, 0, 50, 50);
    view.textEdit().begin(box, ShapeTextEdit::Text);
    QCOMPARE(view.textEdit().shape(), box);
    // The shape is taken out of the layer and then deleted; the edit notices and forgets it.
    view.currentLayer()->shapes().removeOne(box);
    delete box;
    QVERIFY(!view.textEdit().shape());
}

void TestSketchDocumentView::saveAndOpenRoundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The name contains two dots, and the title becomes "strip", so the title is cut at the first
    // dot, not just before the suffix.
    const QString path = dir.filePath(QStringLiteral("strip.one.slf"));

    SketchDocumentView source;
    source.setPaperSize(QSize(500, 700));
    addBox(source.currentLayer(), 10, 10, 40, 40, Qt::red);
    SketchLayer *top = addLayer(source, QStringLiteral("Inks"));
    addBox(top, 100, 100, 20, 20, Qt::blue);
    source.setWorkTitle(QStringLiteral("Episode"));
    source.setModified(true);
    QVERIFY(source.saveFile(path));
    QCOMPARE(source.fileName(), path);
    QCOMPARE(source.title(), QStringLiteral("strip"));
    // Clearing the flag is the caller's business.
    QVERIFY(source.isModified());

    SketchDocumentView view;
    // A pushed command and the rect tool give the open something to reset: the history and the
    // current tool.
    view.commandManager()->push(new SketchCommand(&view), QStringLiteral("edit"));
    view.setCurrentTool(SketchToolTypeRect, false);
    SignalLog log(&view);
    QVERIFY(view.openFile(path));
    QCOMPARE(view.fileName(), path);
    QCOMPARE(view.caption(), QStringLiteral("strip @ 100%"));
    QVERIFY(!view.isModified());
    QCOMPARE(view.commandManager()->undoCount(), 0);
    QCOMPARE(view.paperSize(), QSize(500, 700));
    QCOMPARE(view.workTitle(), QStringLiteral("Episode"));
    QCOMPARE(view.layers().size(), 2);
    QCOMPARE(view.shapeCount(), 2);
    // After opening, the last loaded layer is current. actionChanged fires for the tool reset, but
    // currentLayerChanged is not emitted even though the current layer changed.
    QCOMPARE(view.currentLayer(), view.layers().last());
    QCOMPARE(view.currentLayer()->name(), QStringLiteral("Inks"));
    QCOMPARE(view.currentToolType(), int(SketchToolTypeSelect));
    QVERIFY(log.names.contains(QStringLiteral("actionChanged")));
    QVERIFY(!log.names.contains(QStringLiteral("currentLayerChanged")));
}

void TestSketchDocumentView::failedOpenLeavesTheViewAlone_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("exists");
    // A file that does not exist, an empty file, XML cut off in the middle, and well-formed XML
    // with no document element.
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray() << true;
    QTest::newRow("truncated") << QByteArray("<Storyloom>\n    <Document>\n        <Lay") << true;
    QTest::newRow("no document") << QByteArray("<Storyloom><Layer Name=\"x\"/></Storyloom>") << true;
}

void TestSketchDocumentView::failedOpenLeavesTheViewAlone()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, exists);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The good file is saved first, so the view has a name and a state to keep when the bad open
    // fails.
    const QString good = dir.filePath(QStringLiteral("good.slf"));
    const QString bad = dir.filePath(QStringLiteral("bad.slf"));
    // The missing row writes nothing, so no bad file exists.
    if (exists)
        QVERIFY(writeFile(bad, content));

    SketchDocumentView view;
    SketchShape *shape = addBox(view.currentLayer(), 0, 0, 30, 30, Qt::green);
    QVERIFY(view.saveFile(good));
    view.commandManager()->push(new SketchCommand(&view), QStringLiteral("edit"));
    SketchLayer *layer = view.currentLayer();
    view.setCurrentTool(SketchToolTypeRect, false);

    // After the failure, every piece of earlier state must be unchanged: the file name and title,
    // the modified flag, the single undo entry, the current layer, the shape list and the rect
    // tool.
    QVERIFY(!view.openFile(bad));
    QCOMPARE(view.fileName(), good);
    QCOMPARE(view.title(), QStringLiteral("good"));
    QVERIFY(view.isModified());
    QCOMPARE(view.commandManager()->undoCount(), 1);
    QCOMPARE(view.currentLayer(), layer);
    QCOMPARE(view.shapes(), QList<SketchShape *>{shape});
    QCOMPARE(view.currentToolType(), int(SketchToolTypeRect));

    // A later save goes to the file the view came from, never to the one
    // that failed.
    QVERIFY(view.saveFile(view.fileName()));
    // The bad file keeps its bytes. In the missing row, the read gives an empty array and the
    // existence check shows that the save did not create the file.
    QCOMPARE(readFile(bad), content);
    QCOMPARE(QFile::exists(bad), exists);
}

// The kernel counts the openings of the file: a view that read the file
// twice to open it (once to try it, once to take it) opens it twice. Only
// regular files are read, so a named pipe cannot tell.
void TestSketchDocumentView::openReadsTheFileOnce()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SketchDocumentView source;
    addBox(source.currentLayer(), 10, 10, 40, 40, Qt::red);
    const QString page = dir.filePath(QStringLiteral("page.slf"));
    QVERIFY(source.saveFile(page));

    // The watch is set up before the open, so every opening of the file during openFile is queued.
    // It is nonblocking, so once the queue is drained, read returns -1 and the loop ends.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(watch >= 0);
    QVERIFY(::inotify_add_watch(watch, QFile::encodeName(page).constData(), IN_OPEN) >= 0);
    SketchDocumentView view;
    const bool opened = view.openFile(page);
    int openings = 0;
    // Each event is a fixed header followed by len bytes of name, so the walk advances by both to
    // reach the next header in the buffer.
    alignas(struct inotify_event) char events[4096];
    for (ssize_t length; (length = ::read(watch, events, sizeof events)) > 0;) {
        for (ssize_t at = 0; at < length;) {
            const auto *event = reinterpret_cast<const struct inotify_event *>(events + at);
            openings += (event->mask & IN_OPEN) ? 1 : 0;
            at += ssize_t(sizeof(struct inotify_event)) + event->len;
        }
    }
    ::close(watch);
    QVERIFY(opened);
    QCOMPARE(openings, 1);
    QCOMPARE(view.shapeCount(), 1);
    QCOMPARE(view.fileName(), page);
}

void TestSketchDocumentView::failedSaveKeepsNameAndModifiedFlag()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    SketchDocumentView view;
    addBox(view.currentLayer(), 0, 0, 30, 30);
    // The name is set without saving, so the kept name never had a file written behind it.
    view.setFileName(dir.filePath(QStringLiteral("kept.slf")));
    view.setModified(true);

    // A folder cannot be written as a file.
    QVERIFY(!view.saveFile(dir.path()));
    QCOMPARE(view.fileName(), dir.filePath(QStringLiteral("kept.slf")));
    QCOMPARE(view.title(), QStringLiteral("kept"));
    QVERIFY(view.isModified());
    // A path through folders that do not exist is refused as well; the save does not create them,
    // and the title survives the second failure.
    QVERIFY(!view.saveFile(dir.filePath(QStringLiteral("no/such/folder/x.slf"))));
    QCOMPARE(view.title(), QStringLiteral("kept"));
}

void TestSketchDocumentView::printIgnoresZoomAndScroll()
{
    SketchDocumentView view;
    addBox(view.currentLayer(), 20, 30, 40, 20, Qt::red);
    view.resize(200, 200);
    // With zoom 3 and these offsets, the box (x 20 to 60, y 30 to 50) would land at x 10 to 130, y
    // 30 to 90 on screen, so (70, 40) and (40, 55) would turn red if print applied the view's zoom
    // and scroll.
    view.setZoom(3.0f);
    view.setScrollX(-50, false);
    view.setScrollY(-60, false);

    QImage page(100, 100, QImage::Format_ARGB32);
    page.fill(Qt::white);
    view.print(&page);
    // At document scale, (40, 40) lies inside the box, while (10, 10), (70, 40) and (40, 55) lie
    // outside it.
    QVERIFY(sameColor(page, 40, 40, Qt::red));
    QVERIFY(sameColor(page, 10, 10, Qt::white));
    QVERIFY(sameColor(page, 70, 40, Qt::white));
    QVERIFY(sameColor(page, 40, 55, Qt::white));
    // Neither handles nor paper: a selected shape prints as it is.
    view.shapes().first()->setSelected(true);
    page.fill(Qt::white);
    view.print(&page);
    // The box's corner pixel reads black, and a pixel three steps diagonally outside it stays
    // white, where a selection handle around the corner would otherwise paint.
    QVERIFY(sameColor(page, 20, 30, Qt::black));
    QVERIFY(sameColor(page, 17, 27, Qt::white));
}

// Creates the application object that the widgets and the clipboard need, then runs every test
// slot in order.
QTEST_MAIN(TestSketchDocumentView)
#include "tst_sketchdocumentview.moc"
