// SketchLayer: the layer element, clearing, deep copies and ownership.
#include "support/childevents.h"
#include "support/livecounts.h"
#include "support/pixels.h"
#include "support/shapes.h"

#include "materials/sketchmaterial.h"
#include "model/sketchglobals.h"

#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QStandardPaths>
#include <QtTest>

namespace {

// A frame whose destruction empties its layer, as a clean-up running while
// the frame's owner is being destroyed would.
class ClearingShape : public SketchShape
{
public:
    using SketchShape::SketchShape;
    // The null check lets a frame with no layer be destroyed without touching anything; with a
    // layer, it empties the layer from inside another shape's destruction.
    ~ClearingShape() override
    {
        if (layer())
            layer()->clear();
    }
};

// Writes the layer into a fresh root element and returns it as text; an indent of -1 adds no
// whitespace, so two layers can be compared as strings and the text can be fed straight back to
// parseElement.
QString layerXml(const SketchLayer *layer)
{
    QDomDocument document;
    QDomElement element = document.createElement("Layer");
    // The element must be the document's root, or toString would leave it out.
    document.appendChild(element);
    layer->writeXml(element);
    return document.toString(-1);
}

} // namespace

// Each test gets a fresh view in init, and cleanup checks that deleting it brings every live count
// back to where it was, so any object a test leaks or frees twice fails that test.
class TestSketchLayer : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void emptyLayerWritesOnlyName();
    void flagsRoundTrip();
    void visibleReadsTrueOnlyForOne_data();
    void visibleReadsTrueOnlyForOne();
    void readSkipsUnknownNodes();
    void shapesKeepFileOrder();
    void queries();
    void indexAndView();
    void clearSkipsShapeBeingDestroyed();
    void copyToIsDeep();
    void cloneWithFramesAndDestroy();
    void shapesRevisionFollowsWhatTheShapesShow_data();
    void shapesRevisionFollowsWhatTheShapesShow();
    void shapesRevisionOfARun();

private:
    // Owned by the test: created in init, deleted in cleanup.
    SketchDocumentView *m_view = nullptr;
    // The view's current layer, owned through the view, so it is never deleted on its own.
    SketchLayer *m_layer = nullptr;
    // Counts taken before the view exists, so the view's own objects must also be gone after it is
    // deleted.
    LiveCounts m_counts;
};

void TestSketchLayer::init()
{
    // Snapshot first, then build the view; doing it the other way round would hide leaks of the
    // view's own objects.
    m_counts = LiveCounts();
    m_view = new SketchDocumentView;
    m_layer = m_view->currentLayer();
}

void TestSketchLayer::cleanup()
{
    delete m_view;
    m_view = nullptr;
    const LiveCounts now;
    // Both snapshots are printed, so a mismatch shows which count moved and by how much.
    QVERIFY2(now == m_counts, qPrintable(describe(now) + " after, " + describe(m_counts) + " before"));
}

void TestSketchLayer::emptyLayerWritesOnlyName()
{
    SketchLayer layer(m_view->document(), "Ink");
    QDomDocument document;
    QDomElement element = document.createElement("Layer");
    layer.writeXml(element);
    // A layer left at its defaults (visible, not locked) writes no flag attributes, only its name.
    QCOMPARE(element.attributes().count(), 1);
    QCOMPARE(element.attribute("Name"), QString("Ink"));
    QVERIFY(!element.hasChildNodes());

    SketchLayer unnamed(m_view->document());
    QDomElement second = document.createElement("Layer");
    unnamed.writeXml(second);
    // The name is written even when it is empty, so the attribute is present with an empty value.
    QVERIFY(second.hasAttribute("Name"));
    QCOMPARE(second.attribute("Name"), QString());
    SketchLayer read(m_view->document(), "before");
    // Reading an empty Name replaces "before" rather than keeping it, as the next line checks.
    read.readXml(second);
    QCOMPARE(read.name(), QString());
}

void TestSketchLayer::flagsRoundTrip()
{
    SketchLayer layer(m_view->document(), "Back");
    layer.setVisible(false);
    layer.setLocked(true);
    QDomDocument document;
    QDomElement element = document.createElement("Layer");
    layer.writeXml(element);
    // Flags are written as "0" and "1", and only when they differ from the defaults.
    QCOMPARE(element.attribute("Visible"), QString("0"));
    QCOMPARE(element.attribute("Locked"), QString("1"));
    SketchLayer read(m_view->document());
    read.readXml(element);
    QVERIFY(!read.isVisible());
    QVERIFY(read.isLocked());
    // The name comes back too, and it replaces the default of a layer built without one.
    QCOMPARE(read.name(), QString("Back"));
}

void TestSketchLayer::visibleReadsTrueOnlyForOne_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<bool>("visible");
    // Only an exact "1" reads as visible when the attribute is there; "true" and other numbers
    // read as hidden, while an absent or empty attribute keeps the default of visible.
    QTest::newRow("2") << "<Layer Visible=\"2\"/>" << false;
    QTest::newRow("true") << "<Layer Visible=\"true\"/>" << false;
    QTest::newRow("1") << "<Layer Visible=\"1\"/>" << true;
    QTest::newRow("absent") << "<Layer/>" << true;
    QTest::newRow("empty") << "<Layer Visible=\"\"/>" << true;
}

void TestSketchLayer::visibleReadsTrueOnlyForOne()
{
    QFETCH(QString, element);
    QFETCH(bool, visible);
    QDomDocument document;
    SketchLayer layer(m_view->document());
    layer.readXml(parseElement(document, element));
    QCOMPARE(layer.isVisible(), visible);
    // No Locked attribute in any row, so every row must read as unlocked.
    QVERIFY(!layer.isLocked());
}

void TestSketchLayer::readSkipsUnknownNodes()
{
    QDomDocument document;
    SketchLayer layer(m_view->document());
    // Only the exact, case-sensitive Shape element becomes a shape; the comment, the text node,
    // Circle and lower-case shape are all skipped.
    layer.readXml(parseElement(document,
        "<Layer Name=\"L\"><Shape Points=\"0,0;5,5\"/><!-- a comment -->text<Circle/><shape/></Layer>"));
    QCOMPARE(layer.shapes().size(), 1);
    SketchShape *shape = layer.shapes().first();
    // The read shape is tied to the layer both ways, attached to it and parented by it, so the
    // layer's destruction frees it.
    QCOMPARE(shape->layer(), &layer);
    QCOMPARE(shape->parent(), &layer);
    // "0,0;5,5" gives two points.
    QCOMPARE(shape->pointCount(), 2);
}

void TestSketchLayer::shapesKeepFileOrder()
{
    SketchLayer layer(m_view->document(), "L");
    // Four boxes, each offset by i and named shape0 to shape3, so any reordering shows up in the
    // names.
    for (int i = 0; i < 4; ++i)
        makeBox(&layer, QRectF(i, i, 10, 10))->setName(QString("shape%1").arg(i));
    const QString text = layerXml(&layer);
    QDomDocument document;
    SketchLayer read(m_view->document());
    read.readXml(parseElement(document, text));
    QCOMPARE(read.shapes().size(), 4);
    for (int i = 0; i < 4; ++i)
        QCOMPARE(read.shapes().at(i)->name(), QString("shape%1").arg(i));
    // Writing the read layer gives back the same text, so reading and writing lose nothing here.
    QCOMPARE(layerXml(&read), text);
}

void TestSketchLayer::queries()
{
    SketchShape *a = makeBox(m_layer, QRectF(0, 0, 1, 1));
    SketchShape *b = makeBox(m_layer, QRectF(0, 0, 2, 2));
    SketchShape *c = makeBox(m_layer, QRectF(0, 0, 3, 3));
    // Shapes from top reverses the list: the last one added, c, is on top.
    QCOMPARE(m_layer->shapesFromTop(), (QList<SketchShape *>{c, b, a}));
    c->setSelected(true);
    a->setSelected(true);
    a->setLocked(true);
    // Selected shapes come in list order, a before c, not in the order they were selected, and
    // locking a does not drop it.
    QCOMPARE(m_layer->selectedShapes(), (QList<SketchShape *>{a, c}));
    QCOMPARE(m_layer->selectedCount(), 2);
    // A shape's index is its position in the layer's list.
    QCOMPARE(b->index(), 1);
}

void TestSketchLayer::indexAndView()
{
    // A fresh view's current layer sits at index 0.
    QCOMPARE(m_layer->index(), 0);
    QCOMPARE(m_layer->view(), m_view);
    QCOMPARE(m_layer->document(), m_view->document());
    SketchLayer *second = new SketchLayer(m_view->document(), "second");
    m_view->layers().append(second);
    // A layer's index follows its position in the view's list, so appending gives 1.
    QCOMPARE(second->index(), 1);
    // Taken out of the list (as a remove command does): no index, still owned.
    m_view->layers().removeOne(second);
    QCOMPARE(second->index(), -1);
    // The document stays the parent, so deleting the view still frees this layer, which cleanup's
    // counts confirm.
    QCOMPARE(second->parent(), m_view->document());

    // A layer with no document has no index and no view.
    SketchLayer loose(nullptr);
    QCOMPARE(loose.index(), -1);
    QVERIFY(!loose.view());
}

void TestSketchLayer::clearSkipsShapeBeingDestroyed()
{
    // Not in the view's list, so the test deletes it itself at the end.
    SketchLayer *layer = new SketchLayer(m_view->document(), "L");
    SketchShape *owner = makeBox(layer, QRectF(0, 0, 10, 10));
    QPointer<SketchShape> other = makeBox(layer, QRectF(0, 0, 5, 5));
    // The frame is parented by the layer, so its destructor clears that same layer.
    owner->appendFrame(new ClearingShape(layer));
    // The owner is destroyed while still listed; its frame's clean-up clears
    // the layer, which must leave the owner alone.
    delete owner;
    // The clear ran while the owner was still listed, yet nothing was freed twice: the layer ends
    // up empty and cleanup's counts still match.
    QVERIFY(layer->shapes().isEmpty());
    // The clear deleted the other shape it held, which empties the guarded pointer.
    QVERIFY(!other);
    delete layer;
}

void TestSketchLayer::copyToIsDeep()
{
    SketchShape *shape = makeBox(m_layer, QRectF(0, 0, 10, 10));
    shape->setName("original");
    // The frame starts with no layer; appendFrame alone attaches it to the shape.
    shape->appendFrame(makeBox(nullptr, QRectF(0, 0, 3, 3)));
    m_layer->setName("Source");
    m_layer->setLocked(true);

    SketchLayer *target = new SketchLayer(m_view->document(), "Target");
    // Guarded, so the test can see whether copyTo frees the target's old shapes or keeps them.
    QPointer<SketchShape> old = makeBox(target, QRectF(0, 0, 1, 1));
    // The copies never pass through the source's children: a crowded
    // layer's list is walked whole to take one out again.
    ChildEvents sourceChildren;
    // Counts child-added and child-removed events on the source while it is copied.
    m_layer->installEventFilter(&sourceChildren);
    m_layer->copyTo(target);
    m_layer->removeEventFilter(&sourceChildren);
    QCOMPARE(sourceChildren.added, 0);
    QCOMPARE(sourceChildren.removed, 0);
    // The target's earlier contents are deleted, not kept beside the copy.
    QVERIFY(!old);
    QCOMPARE(target->name(), QString("Source"));
    QVERIFY(target->isLocked());
    QCOMPARE(target->shapes().size(), 1);
    SketchShape *copy = target->shapes().first();
    // A new object, parented by the target, with its frame parented by the copy and tied to the
    // target as well.
    QVERIFY(copy != shape);
    QCOMPARE(copy->layer(), target);
    QCOMPARE(copy->parent(), target);
    QCOMPARE(copy->frames().size(), 1);
    QCOMPARE(copy->frames().first()->layer(), target);
    QCOMPARE(copy->frames().first()->parent(), copy);
    // The copy's points and name are its own, so editing them leaves the original as it was.
    copy->points().at(0)->translate(5, 5);
    copy->setName("changed");
    QCOMPARE(shape->name(), QString("original"));
    QCOMPARE(shape->points().at(0)->toPointF(), QPointF(0, 0));
    delete target;
}

void TestSketchLayer::cloneWithFramesAndDestroy()
{
    // Five shapes, each with three frames that hold one sub-frame apiece: 5 × (1 + 3 × 2) = 35
    // boxes in all.
    for (int i = 0; i < 5; ++i) {
        SketchShape *shape = makeBox(m_layer, QRectF(i * 10, 0, 10, 10));
        for (int f = 0; f < 3; ++f) {
            SketchShape *frame = makeBox(nullptr, QRectF(0, 0, 5 + f, 5));
            frame->appendFrame(makeBox(nullptr, QRectF(0, 0, 1, 1)));
            shape->appendFrame(frame);
        }
        // Frame indexes 0, 1, 2, 0, 1 across the five shapes, so the XML comparison covers every
        // shown frame.
        shape->setFrameIndex(i % 3);
    }
    // Snapshot after filling, so the clone's shapes can be counted on their own.
    const LiveCounts filled;
    SketchLayer *copy = m_layer->clone();
    QCOMPARE(copy->document(), m_view->document());
    // The clone shares the document but is not put into the view's list.
    QVERIFY(!m_view->layers().contains(copy));
    QCOMPARE(layerXml(copy), layerXml(m_layer));
    // The clone must add as many shapes as the filling made, 35 here, so nothing is shared or left
    // out.
    QCOMPARE(SketchGlobals::ShapeCount - filled.shapes, filled.shapes - m_counts.shapes);

    SketchLayer *twice = copy->clone();
    delete copy;
    // Deleting the first clone before the second shows the second does not rely on it, and the
    // counts return exactly to the filled state.
    delete twice;
    QVERIFY2(LiveCounts() == filled, qPrintable(describe(LiveCounts())));
}

namespace {

// A layer of a red box with a text, an ellipse, a blurred box with its
// picture made, a group of two boxes and a shape with two frames.
struct RevisionPage
{
    // The pointers point into shapes the layer owns; the page itself frees nothing.
    SketchLayer *layer;
    SketchShape *box;
    SketchShape *ellipse;
    SketchShape *blurred;
    SketchGroup *group;
    SketchShape *framed;
    // Blurred, its picture not made yet.
    SketchShape *unpainted;

    explicit RevisionPage(SketchLayer *on)
        : layer(on)
    {
        box = addBox(layer, 10, 10, 80, 40, Qt::red);
        box->setText("Hello");
        ellipse = makeEllipse(layer, QRectF(100, 10, 60, 60));
        blurred = addBox(layer, 200, 10, 50, 50, Qt::blue);
        blurred->setBlur(2);
        // The picture is made here so that only a later remake counts as a change.
        blurred->updateBlurImage();
        group = groupShapes(layer, {addBox(layer, 10, 100, 30, 30, Qt::green), addBox(layer, 50, 100, 30, 30, Qt::black)});
        // Deselected so that the selection row has something to change.
        group->setSelected(false);
        framed = makeFramedShape(layer, QRectF(100, 100, 40, 40));
        unpainted = addBox(layer, 150, 150, 20, 20, Qt::red);
        // Blur is set, but the picture is never made, for the first-picture row.
        unpainted->setBlur(1);
    }
};

using RevisionEdit = std::function<void(RevisionPage &)>;

// Built once; a key missing from the table yields an empty function, and calling it throws
// std::bad_function_call, so the row names must match these keys exactly.
const QHash<QString, RevisionEdit> &revisionEdits()
{
    static const QHash<QString, RevisionEdit> edits = {
        // What the shapes show.
        {"a point moved", [](RevisionPage &p) { p.box->points().first()->setPos(0, 0); }},
        {"a shape moved", [](RevisionPage &p) { p.ellipse->translate(5, 0); }},
        {"fill", [](RevisionPage &p) { p.box->setFill(SkinBrush(QColor(Qt::yellow))); }},
        {"stroke", [](RevisionPage &p) { p.box->setStroke(SketchStroke(QColor(Qt::red), 4, 0)); }},
        {"stroke width in place", [](RevisionPage &p) { p.box->stroke().setWidth(6); }},
        {"text", [](RevisionPage &p) { p.box->setText("Bye"); }},
        {"font", [](RevisionPage &p) { p.box->setFont(QFont("Serif", 30)); }},
        {"font colour", [](RevisionPage &p) { p.box->setFontColor(Qt::blue); }},
        {"alignment", [](RevisionPage &p) { p.box->setAlign(3); }},
        {"opacity", [](RevisionPage &p) { p.box->setOpacity(0.5f); }},
        {"blur", [](RevisionPage &p) { p.box->setBlur(3); }},
        {"tension", [](RevisionPage &p) { p.ellipse->setTension(0.1f); }},
        {"rotation", [](RevisionPage &p) { p.box->setRotateAngle(0.25f); }},
        {"rotation baked in", [](RevisionPage &p) { p.ellipse->applyRotation(0.1f, QPointF(130, 40)); }},
        {"closed", [](RevisionPage &p) { p.box->setClosed(false); }},
        {"frame shown", [](RevisionPage &p) { p.framed->setFrameIndex(0); }},
        {"blurred picture made anew", [](RevisionPage &p) { p.blurred->updateBlurImage(); }},
        {"a member's fill", [](RevisionPage &p) { p.group->shapes().first()->setFill(SkinBrush(QColor(Qt::white))); }},
        {"another shape's state copied in",
         [](RevisionPage &p) { p.ellipse->copyTo(p.box, true); }},
        {"order", [](RevisionPage &p) { p.layer->shapes().move(0, 1); }},
        {"a shape added", [](RevisionPage &p) { addBox(p.layer, 0, 0, 5, 5); }},
        {"a shape taken out", [](RevisionPage &p) { p.layer->shapes().removeOne(p.ellipse); }},
        // What leaves them as they are shown.
        {"selection", [](RevisionPage &p) { p.box->setSelected(true); p.group->setSelected(true); }},
        {"active handle", [](RevisionPage &p) { p.box->setActiveHandle(4); }},
        {"shape locked", [](RevisionPage &p) { p.box->setLocked(true); }},
        {"shape named", [](RevisionPage &p) { p.box->setName("hero"); }},
        {"layer hidden, locked, renamed",
         [](RevisionPage &p) {
             p.layer->setVisible(false);
             p.layer->setLocked(true);
             p.layer->setName("Other");
         }},
        {"hit tests and bounds",
         [](RevisionPage &p) {
             // The results are thrown away: only any caching these calls do is under test, and it
             // must not move the revision.
             for (SketchShape *shape : p.layer->shapes()) {
                 shape->hitTest(20, 20);
                 shape->boundingRect();
                 shape->outline();
             }
         }},
        {"painted, outlines kept",
         [](RevisionPage &p) {
             // The picture's pixels are never looked at; only what painting changes in the shapes
             // matters.
             QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
             QPainter painter(&image);
             for (SketchShape *shape : p.layer->shapes()) {
                 shape->prepareToPaint(true);
                 shape->paint(&painter, 1.0f, true);
             }
         }},
        {"first blurred picture made",
         [](RevisionPage &p) {
             p.unpainted->prepareToPaint(false);
             // The picture now exists, yet the row expects no change in the revision.
             QVERIFY(p.unpainted->cachedBlurImage());
         }},
        {"cloned and made a material",
         [](RevisionPage &p) {
             // The clones are deleted at once, and the material goes at the end of the scope;
             // making them must not touch the source shapes.
             delete p.box->clone(true);
             delete p.group->clone(true);
             SketchMaterial material(0, p.layer->shapes(), true);
         }},
    };
    return edits;
}

} // namespace

void TestSketchLayer::shapesRevisionFollowsWhatTheShapesShow_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<bool>("changes");
    // Each row name must match a key of revisionEdits.
    for (const char *edit : {"a point moved", "a shape moved", "fill", "stroke", "stroke width in place", "text",
                             "font", "font colour", "alignment", "opacity", "blur", "tension", "rotation",
                             "rotation baked in", "closed", "frame shown", "blurred picture made anew",
                             "a member's fill", "another shape's state copied in", "order", "a shape added",
                             "a shape taken out"})
        QTest::newRow(edit) << QString(edit) << true;
    // Edits that must leave the revision as it was.
    for (const char *edit : {"selection", "active handle", "shape locked", "shape named",
                             "layer hidden, locked, renamed", "hit tests and bounds", "painted, outlines kept",
                             "first blurred picture made", "cloned and made a material"})
        QTest::newRow(edit) << QString(edit) << false;
}

// The layer's revision moves with every change of what its shapes show
// and with nothing else: what a kept picture of them relies on.
void TestSketchLayer::shapesRevisionFollowsWhatTheShapesShow()
{
    QFETCH(QString, edit);
    QFETCH(bool, changes);
    // The page is built before reading the revision, so only the row's own edit is measured.
    RevisionPage page(m_layer);
    const quint64 before = m_layer->shapesRevision();
    revisionEdits().value(edit)(page);
    QCOMPARE(m_layer->shapesRevision() != before, changes);
}

// A run of the list sums up its own shapes only.
void TestSketchLayer::shapesRevisionOfARun()
{
    RevisionPage page(m_layer);
    // The run from 0 to 2 covers the first two shapes; the other run ends past the list, and the
    // later checks show the shapes up to the list's end still count in it.
    const quint64 low = m_layer->shapesRevision(0, 2);
    const quint64 high = m_layer->shapesRevision(2, 10);
    // A run over the whole list matches the layer's plain revision.
    QCOMPARE(m_layer->shapesRevision(0, m_layer->shapes().size()), m_layer->shapesRevision());
    QVERIFY(low != high);
    // The framed shape lies at index 2 or later, so only the high run may move.
    page.framed->setFill(SkinBrush(QColor(Qt::magenta)));
    QCOMPARE(m_layer->shapesRevision(0, 2), low);
    QVERIFY(m_layer->shapesRevision(2, 10) != high);
    // Out of range: empty runs, all alike.
    QCOMPARE(m_layer->shapesRevision(50, 3), m_layer->shapesRevision(-4, 0));
}

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class lives in this
// .cpp file.
QTEST_MAIN(TestSketchLayer)
#include "tst_sketchlayer.moc"
