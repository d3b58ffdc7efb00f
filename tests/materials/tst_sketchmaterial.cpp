// SketchMaterial: made from shapes, the material element, copies, the drag
// text, painting into a rectangle and the cached thumbnail.
#include "materials/materialfixture.h"
#include "support/crowdedpage.h"
#include "support/pixels.h"

#include "commands/sketchcommandmanager.h"
#include "editor/sketchdocumentview.h"
#include "materials/sketchmaterial.h"
#include "model/render/fittedshapes.h"
#include "model/sketchglobals.h"
#include "model/sketchgroup.h"
#include "model/sketchlayer.h"
#include "model/sketchshape.h"

#include <QDomDocument>
#include <QPainter>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

// Each test runs between init and cleanup, which check that no material, shape or point outlives
// it.
class TestSketchMaterial : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void emptyMaterial();
    void fittedShapesPaintAsTheirMaterial_data();
    void fittedShapesPaintAsTheirMaterial();
    void liveCounterFollowsConstructionAndDestruction();

    void fromShapesMovesToTheOrigin();
    void fromShapesCoversTheirTogether();
    void fromTurnedShapeCoversItsTurnedBox();
    void fromGroupMovesOnlyTheGroupBox();
    void fromShapesCopiesFramesOnRequest_data();
    void fromShapesCopiesFramesOnRequest();
    void fromNoShapesHasNoSize();

    void readsAttributesAndShapes();
    void readDefaults_data();
    void readDefaults();
    void readAppendsToTheShapesHeld();
    void fileTextIsReadOnFirstUse();
    void fileTextThatDoesNotParseIsKept();
    void fileTextAfterHeldShapesIsReadAtOnce();
    void destructorFreesTheShapes();
    void nullElementGivesAnEmptyMaterial();
    void writeOmitsAnEmptyName();
    void writeReadRoundTrip();
    void cloneKeepsEverythingButThumbnailAndMark();
    void dragTextIsTheMaterialAsRoot();
    void dragTextDropsOntoADocumentView();

    void paintLeavesTheMargins_data();
    void paintLeavesTheMargins();
    void paintsTurnedShapeAboutItsRotatePoint();
    void paintsNothing_data();
    void paintsNothing();
    void paintKeepsThePaintersTransform();
    void renderImageIsTransparentARGB();
    void renderImageOfNoSizeIsNull_data();
    void renderImageOfNoSizeIsNull();
    void thumbnailIsCachedAndReplaced();
    void renderedAtADevicePixelRatio_data();
    void renderedAtADevicePixelRatio();

private:
    // On a parse failure this warns but still returns documentElement(), a null element, which the
    // caller reads on.
    static QDomElement parse(QDomDocument &document, const QString &text)
    {
        if (!document.setContent(text))
            qWarning("test XML does not parse");
        return document.documentElement();
    }

    // Live object counts taken before each test and compared after it.
    MaterialCounts m_counts;
};

void TestSketchMaterial::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestSketchMaterial::init()
{
    // A fresh MaterialCounts captures the counts as they stand now.
    m_counts = MaterialCounts();
}

void TestSketchMaterial::cleanup()
{
    const MaterialCounts now;
    // The counts after the test must equal those before it, or the message shows both.
    QVERIFY2(now == m_counts, qPrintable(describe(now) + " after, " + describe(m_counts) + " before"));
}

// A layer's thumbnail paints the layer's shapes where they lie, culled and
// in bands, without copying them into a material: it must show what the
// material of those shapes shows. Copies lose their blur (they belong to no
// layer), so the page here has none.
void TestSketchMaterial::fittedShapesPaintAsTheirMaterial_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QSize>("size");
    QTest::newRow("few, small") << 40 << QSize(60, 44);
    QTest::newRow("crowded, small") << 600 << QSize(60, 44);
    QTest::newRow("crowded, large") << 600 << QSize(420, 300);
}

void TestSketchMaterial::fittedShapesPaintAsTheirMaterial()
{
    QFETCH(int, count);
    QFETCH(QSize, size);
    SketchDocumentView view(nullptr);
    // Fills the first layer with count shapes over an 842 by 595 page.
    crowdedpage::fill(view.document(), QSize(842, 595), count, 7);
    const QList<SketchShape *> &shapes = view.document()->layers().first()->shapes();
    // Blur is cleared recursively, since a group's members carry blur of their own.
    std::function<void(SketchShape *)> unblur = [&](SketchShape *shape) {
        shape->setBlur(0);
        if (auto *group = qobject_cast<SketchGroup *>(shape)) {
            for (SketchShape *member : group->shapes())
                unblur(member);
        }
    };
    for (SketchShape *shape : shapes)
        unblur(shape);

    // Both pictures use the same white, antialiased, translated setup. For 60 by 44 the box is 51
    // by 38 at (2, 1), on the image from (7, 4) to (58, 42).
    const auto picture = [&](const std::function<void(QPainter *, const QRectF &)> &paint) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        // Off the origin, as a cell of the layers panel lies.
        painter.translate(5, 3);
        paint(&painter, QRectF(QPointF(2, 1), QSizeF(size) - QSizeF(9, 6)));
        return image;
    };
    // Copies of the layer's shapes without their frames, so the material fits exactly these
    // shapes.
    const SketchMaterial material(SketchMaterialRole, shapes, false);
    const QImage expected = picture([&](QPainter *p, const QRectF &box) { material.paint(p, box); });
    const QImage shown = picture([&](QPainter *p, const QRectF &box) { FittedShapes::paint(p, box, shapes); });
    // Without ink, two blank pictures would agree trivially.
    QVERIFY(inkedPixels(expected, qRgb(255, 255, 255)) > 0);
    // The copies' points are moved by the material's corner in floats, so
    // edges and glyphs land a fraction of a pixel apart here and there; a
    // wrong fit, a dropped or a misplaced shape differs by far more.
    QVERIFY(differingPixels(shown, expected, 16) <= size.width() * size.height() / 200);
}

void TestSketchMaterial::emptyMaterial()
{
    SketchMaterial material;
    SketchMaterial other;
    // The guid is braced, and two empty materials never share one.
    QVERIFY(material.guid().startsWith(QLatin1Char('{')));
    QVERIFY(material.guid().endsWith(QLatin1Char('}')));
    QVERIFY(material.guid() != other.guid());
    QVERIFY(material.name().isEmpty());
    QCOMPARE(material.category(), 0);
    // -1 by -1 stands for a material with no size.
    QCOMPARE(material.width(), -1.0f);
    QCOMPARE(material.height(), -1.0f);
    QCOMPARE(material.size(), QSizeF(-1.0, -1.0));
    QVERIFY(material.shapes().isEmpty());
    QVERIFY(!material.thumbnail());
    QVERIFY(!material.isImported());
}

void TestSketchMaterial::liveCounterFollowsConstructionAndDestruction()
{
    // MaterialCount counts live materials across the program, so the test works relative to its
    // value on entry.
    const int before = SketchGlobals::MaterialCount;
    auto *material = new SketchMaterial;
    QCOMPARE(SketchGlobals::MaterialCount, before + 1);
    SketchMaterial *copy = material->clone();
    // A material made from no shapes counts as well: the new one, the clone and this one make
    // three.
    SketchMaterial fromShapes(2, {}, true);
    QCOMPARE(SketchGlobals::MaterialCount, before + 3);
    delete material;
    delete copy;
    // Only the material on the stack is still alive here.
    QCOMPARE(SketchGlobals::MaterialCount, before + 1);
}

void TestSketchMaterial::fromShapesMovesToTheOrigin()
{
    SketchDocumentView view;
    SketchShape *source = makeBox(view.currentLayer(), QRectF(200, 300, 100, 50));
    source->setSelected(true);
    // Selection and an active handle are set so the test can see that the copy leaves them behind.
    source->setActiveHandle(SketchHandleFirstPoint + 2);
    const QString sourceXml = shapeXml(source);

    SketchMaterial material(SketchMaterialBubble, {source}, true);
    QCOMPARE(material.category(), 2);
    QCOMPARE(material.size(), QSizeF(100, 50));
    QCOMPARE(material.shapes().size(), 1);
    SketchShape *copy = material.shapes().first();
    QVERIFY(copy != source);
    // The box at (200, 300) moves by (-200, -300), so its corners start at the origin.
    QCOMPARE(pointsOf(copy), (QList<QPointF>{{0, 0}, {100, 0}, {100, 50}, {0, 50}}));
    QVERIFY(!copy->isSelected());
    QCOMPARE(copy->activeHandle(), int(SketchHandleNone));
    // The copy belongs to neither layer nor parent.
    QVERIFY(!copy->layer());
    QVERIFY(!copy->parent());
    // The caller's shape is untouched and stays in its layer.
    QCOMPARE(shapeXml(source), sourceXml);
    QVERIFY(source->isSelected());
    QCOMPARE(view.currentLayer()->shapes(), QList<SketchShape *>{source});
}

void TestSketchMaterial::fromShapesCoversTheirTogether()
{
    std::unique_ptr<SketchShape> a(makeBox(nullptr, QRectF(10, 20, 30, 40)));
    std::unique_ptr<SketchShape> b(makePath(nullptr, {{100, 5}, {110, 15}}, false));
    // The null in the list is skipped. Together the shapes span x 10 to 110 and y 5 to 60: 100 by
    // 55.
    SketchMaterial material(0, {a.get(), nullptr, b.get()}, false);
    QCOMPARE(material.size(), QSizeF(100, 55));
    QCOMPARE(material.shapes().size(), 2);
    // Everything moves by (-10, -5): the box's first point (10, 20) goes to (0, 15) and the path
    // to (90, 0) and (100, 10).
    QCOMPARE(pointsOf(material.shapes().at(0)).first(), QPointF(0, 15));
    QCOMPARE(pointsOf(material.shapes().at(1)), (QList<QPointF>{{90, 0}, {100, 10}}));
}

void TestSketchMaterial::fromTurnedShapeCoversItsTurnedBox()
{
    // A quarter turn about the box's centre (250, 325) stands it upright:
    // 50 wide from x 225, 100 high from y 275.
    std::unique_ptr<SketchShape> source(makeBox(nullptr, QRectF(200, 300, 100, 50)));
    source->setRotatePoint(QPointF(250, 325));
    source->setRotateAngle(0.25f);

    SketchMaterial material(0, {source.get()}, false);
    QVERIFY(qAbs(material.width() - 50.0f) < 1e-3f);
    QVERIFY(qAbs(material.height() - 100.0f) < 1e-3f);
    const SketchShape *copy = material.shapes().first();
    // The copy keeps its unturned points and its turn, all moved by (-225, -275). The first point
    // (200, 300) goes to (-25, 25) and the rotate point (250, 325) to (25, 50).
    QVERIFY(isNear(pointsOf(copy).first(), QPointF(-25, 25)));
    QVERIFY(isNear(copy->rotatePoint(), QPointF(25, 50)));
    QCOMPARE(copy->rotateAngle(), 0.25f);
}

void TestSketchMaterial::fromGroupMovesOnlyTheGroupBox()
{
    QDomDocument document;
    std::unique_ptr<SketchShape> group(createSketchShape(QStringLiteral("Group"), nullptr));
    group->readXml(parse(document, QStringLiteral(
        "<Group Points=\"50,60;70,60;70,80;50,80\"><Shape Points=\"0,0;20,20\"/></Group>")));

    // The group's four points span 50 to 70 and 60 to 80, 20 by 20, and that box sets the size.
    SketchMaterial material(0, {group.get()}, false);
    QCOMPARE(material.size(), QSizeF(20, 20));
    auto *copy = static_cast<SketchGroup *>(material.shapes().first());
    QCOMPARE(copy->typeName(), QStringLiteral("Group"));
    QCOMPARE(pointsOf(copy).first(), QPointF(0, 0));
    QCOMPARE(copy->shapes().size(), 1);
    // The group's points move by (-50, -60), while the member keeps the points it was read with.
    QCOMPARE(pointsOf(copy->shapes().first()), (QList<QPointF>{{0, 0}, {20, 20}}));
}

void TestSketchMaterial::fromShapesCopiesFramesOnRequest_data()
{
    QTest::addColumn<bool>("withFrames");
    QTest::addColumn<int>("frames");
    QTest::newRow("with frames") << true << 2;
    QTest::newRow("without frames") << false << 0;
}

// The source has two frames; the copy has them only when frames were asked for.
void TestSketchMaterial::fromShapesCopiesFramesOnRequest()
{
    QFETCH(bool, withFrames);
    QFETCH(int, frames);
    std::unique_ptr<SketchShape> source(makeBox(nullptr, QRectF(5, 5, 10, 10)));
    source->appendFrame(makeBox(nullptr, QRectF(0, 0, 10, 10)));
    source->appendFrame(makeBox(nullptr, QRectF(0, 0, 30, 10)));
    SketchMaterial material(0, {source.get()}, withFrames);
    QCOMPARE(material.shapes().first()->frames().size(), frames);
    // Each copied frame hangs under the copied shape, not under the source.
    for (const SketchShape *frame : material.shapes().first()->frames())
        QCOMPARE(frame->parent(), material.shapes().first());
}

void TestSketchMaterial::fromNoShapesHasNoSize()
{
    // A list holding only a null leaves no shapes and no size; SketchMaterialOthers is category 6.
    SketchMaterial material(SketchMaterialOthers, {nullptr}, true);
    QVERIFY(material.shapes().isEmpty());
    QCOMPARE(material.size(), QSizeF(-1, -1));
    QCOMPARE(material.category(), 6);
    std::unique_ptr<QImage> image(material.renderImage(20, 20));
    // renderImage still returns an image, with nothing drawn on it.
    QCOMPARE(inkedBox(*image), QRect());
}

void TestSketchMaterial::readsAttributesAndShapes()
{
    QDomDocument document;
    // Besides the Shape and the Group, the element holds a comment, an instruction named Shape,
    // text and an unknown element. The count of 2 shows none of these become shapes.
    const QDomElement element = parse(document, QStringLiteral(
        "<StoryloomMaterial Guid=\"{abc}\" Name=\"Cloud\" Category=\"3\" Size=\"120.5,40\">"
        "<!-- a note -->"
        "<?Shape not a shape?>"
        "<Shape Behavior=\"1\" Points=\"0,0;120.5,0;120.5,40;0,40\"/>"
        "text"
        "<Unknown Points=\"1,1;2,2\"/>"
        "<Group Points=\"0,0;10,0;10,10;0,10\"><Shape Points=\"0,0;10,10\"/></Group>"
        "</StoryloomMaterial>"));
    SketchMaterial material;
    material.readXml(element);

    QCOMPARE(material.guid(), QStringLiteral("{abc}"));
    QCOMPARE(material.name(), QStringLiteral("Cloud"));
    QCOMPARE(material.category(), 3);
    QCOMPARE(material.width(), 120.5f);
    QCOMPARE(material.height(), 40.0f);
    QCOMPARE(material.shapes().size(), 2);
    QCOMPARE(material.shapes().at(0)->typeName(), QStringLiteral("Shape"));
    QCOMPARE(material.shapes().at(0)->pointCount(), 4);
    QCOMPARE(material.shapes().at(0)->pointX(2), 120.5f);
    QCOMPARE(material.shapes().at(1)->typeName(), QStringLiteral("Group"));
    QCOMPARE(static_cast<SketchGroup *>(material.shapes().at(1))->shapes().size(), 1);
    // The shapes are the material's, in no layer.
    for (const SketchShape *shape : material.shapes())
        QVERIFY(!shape->layer());
}

void TestSketchMaterial::readDefaults_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<int>("category");

    // A Size without exactly two numbers leaves -1 by -1, while Category is taken as written, even
    // 42 or -3.
    QTest::newRow("no attributes") << "<Material/>" << QSizeF(-1, -1) << 0;
    QTest::newRow("empty guid") << "<Material Guid=\"\"/>" << QSizeF(-1, -1) << 0;
    QTest::newRow("size with one number") << "<Material Size=\"12\"/>" << QSizeF(-1, -1) << 0;
    QTest::newRow("size with three numbers") << "<Material Size=\"1,2,3\"/>" << QSizeF(-1, -1) << 0;
    QTest::newRow("category outside the pages") << "<Material Category=\"42\"/>" << QSizeF(-1, -1) << 42;
    QTest::newRow("negative category") << "<Material Category=\"-3\"/>" << QSizeF(-1, -1) << -3;
}

void TestSketchMaterial::readDefaults()
{
    QFETCH(QString, text);
    QFETCH(QSizeF, size);
    QFETCH(int, category);

    QDomDocument document;
    const QDomElement element = parse(document, text);
    SketchMaterial first;
    SketchMaterial second;
    // Two materials read the same element, so their guids can be compared.
    first.readXml(element);
    second.readXml(element);
    QCOMPARE(first.size(), size);
    QCOMPARE(first.category(), category);
    QVERIFY(first.name().isEmpty());
    // No Guid in the element: each read makes a fresh one.
    QVERIFY(!first.guid().isEmpty());
    QVERIFY(first.guid() != second.guid());
}

void TestSketchMaterial::readAppendsToTheShapesHeld()
{
    QDomDocument document;
    const QDomElement element = parse(document, QStringLiteral("<M><Shape Points=\"0,0;5,5\"/></M>"));
    SketchMaterial material;
    material.readXml(element);
    // Reading again keeps the shape already held and adds the element's shape a second time.
    material.readXml(element);
    QCOMPARE(material.shapes().size(), 2);
}

void TestSketchMaterial::fileTextIsReadOnFirstUse()
{
    QDomDocument document;
    const QDomElement element = parse(document, QStringLiteral("<Material Guid=\"{f}\" Size=\"5,5\"/>"));
    const int shapesBefore = SketchGlobals::ShapeCount;
    SketchMaterial material;
    // The second argument is the material's raw file text, kept unparsed for now.
    material.readXml(element, "\n        <Shape Points=\"0,0;5,5\"/>\n        <Group Points=\"0,0;1,0;1,1;0,1\"/>\n    ");
    QCOMPARE(material.guid(), QStringLiteral("{f}"));
    // No shape exists yet after the read.
    QCOMPARE(SketchGlobals::ShapeCount, shapesBefore);
    // The shapes are built the first time shapes() is called through a const reference: two
    // shapes, counted then.
    const SketchMaterial &reader = material;
    QCOMPARE(reader.shapes().size(), 2);
    QCOMPARE(SketchGlobals::ShapeCount, shapesBefore + 2);
    QCOMPARE(reader.shapes().at(1)->typeName(), QStringLiteral("Group"));

    QByteArray text;
    // Indent level 1 writes four spaces before the tag. Category 0 is written though the element
    // had none, and the kept text goes out byte for byte.
    material.appendXmlText(text, QStringLiteral("Material"), 1);
    QCOMPARE(text, QByteArray("    <Material Guid=\"{f}\" Category=\"0\" Size=\"5,5\">\n"
                              "        <Shape Points=\"0,0;5,5\"/>\n"
                              "        <Group Points=\"0,0;1,0;1,1;0,1\"/>\n"
                              "    </Material>\n"));
}

// Text that does not parse gives no shapes to paint, yet appendXmlText writes it back unchanged
// before the end tag.
void TestSketchMaterial::fileTextThatDoesNotParseIsKept()
{
    QDomDocument document;
    const QDomElement element = parse(document, QStringLiteral("<Material Guid=\"{f}\" Size=\"5,5\"/>"));
    SketchMaterial material;
    material.readXml(element, "<Shape Points=\"0,0;5,5\"><Oops></Shape>");
    std::unique_ptr<QImage> image(material.renderImage(20, 20));
    QCOMPARE(inkedBox(*image), QRect());
    QByteArray text;
    material.appendXmlText(text, QStringLiteral("Material"), 1);
    QVERIFY(text.contains("<Shape Points=\"0,0;5,5\"><Oops></Shape></Material>"));
}

void TestSketchMaterial::fileTextAfterHeldShapesIsReadAtOnce()
{
    QDomDocument document;
    const QDomElement element = parse(document, QStringLiteral("<M Size=\"5,5\"><Shape Points=\"0,0;5,5\"/></M>"));
    SketchMaterial material;
    material.readXml(element);
    // The material already holds a shape when the file text arrives.
    material.readXml(element, "<Shape Points=\"1,1;4,4\"/>");
    const SketchMaterial &reader = material;
    // Both the held shape and the text's shape show, and each is written once.
    QCOMPARE(reader.shapes().size(), 2);
    QByteArray text;
    material.appendXmlText(text, QStringLiteral("M"), 0);
    QCOMPARE(text.count("<Shape "), 2);
}

void TestSketchMaterial::destructorFreesTheShapes()
{
    const int shapesBefore = SketchGlobals::ShapeCount;
    const int pointsBefore = SketchGlobals::PointCount;
    {
        QDomDocument document;
        const QDomElement element = parse(document, QStringLiteral(
            "<M><Shape Points=\"0,0;5,5\"/><Group Points=\"0,0;1,0;1,1;0,1\"><Shape Points=\"0,0;1,1\"/></Group></M>"));
        SketchMaterial material;
        material.readXml(element);
        // Three shapes: the plain one, the group and the group's member.
        QCOMPARE(SketchGlobals::ShapeCount, shapesBefore + 3);
    }
    // Leaving the scope frees the shapes, and their points with them.
    QCOMPARE(SketchGlobals::ShapeCount, shapesBefore);
    QCOMPARE(SketchGlobals::PointCount, pointsBefore);
}

void TestSketchMaterial::nullElementGivesAnEmptyMaterial()
{
    SketchMaterial material;
    // A null element still gives the material a guid.
    material.readXml(QDomElement());
    QVERIFY(material.shapes().isEmpty());
    QVERIFY(!material.guid().isEmpty());
    QCOMPARE(material.size(), QSizeF(-1, -1));
}

void TestSketchMaterial::writeOmitsAnEmptyName()
{
    std::unique_ptr<SketchMaterial> material(makeBoxMaterial(SketchMaterialScene));
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Material"));
    // Written: guid, category 5 for SketchMaterialScene, size 100,50 and the one shape as the only
    // child.
    material->writeXml(element);
    QVERIFY(!element.hasAttribute(QStringLiteral("Name")));
    QCOMPARE(element.attribute(QStringLiteral("Guid")), material->guid());
    QCOMPARE(element.attribute(QStringLiteral("Category")), QStringLiteral("5"));
    QCOMPARE(element.attribute(QStringLiteral("Size")), QStringLiteral("100,50"));
    QCOMPARE(element.childNodes().size(), 1);
    QCOMPARE(element.firstChildElement().tagName(), QStringLiteral("Shape"));

    // Reading an element without Name clears a name set before.
    SketchMaterial back;
    back.setName(QStringLiteral("old"));
    back.readXml(element);
    QVERIFY(back.name().isEmpty());
}

void TestSketchMaterial::writeReadRoundTrip()
{
    QDomDocument document;
    std::unique_ptr<SketchShape> group(createSketchShape(QStringLiteral("Group"), nullptr));
    group->readXml(parse(document, QStringLiteral(
        "<Group Points=\"0,0;20,0;20,20;0,20\"><Shape Points=\"0,0;20,20\"/></Group>")));
    std::unique_ptr<SketchShape> box(makeFilledBox(QRectF(30, 0, 10, 10), Qt::blue));
    // Text and name carry characters that must be escaped, plus a line break, to check both
    // survive the round trip.
    box->setText(QStringLiteral("a & <b> \"c\"\nd"));
    SketchMaterial material(SketchMaterialEffect, {group.get(), box.get()}, true);
    material.setName(QStringLiteral("Sparks & <stars>"));

    QDomElement element = document.createElement(QStringLiteral("Material"));
    material.writeXml(element);
    SketchMaterial back;
    back.readXml(element);
    QCOMPARE(back.guid(), material.guid());
    QCOMPARE(back.name(), material.name());
    // SketchMaterialEffect is category 4.
    QCOMPARE(back.category(), 4);
    QCOMPARE(back.size(), material.size());
    QCOMPARE(back.shapes().size(), 2);
    for (int i = 0; i < 2; ++i)
        QCOMPARE(shapeXml(back.shapes().at(i)), shapeXml(material.shapes().at(i)));
}

void TestSketchMaterial::cloneKeepsEverythingButThumbnailAndMark()
{
    std::unique_ptr<SketchMaterial> material(makeBoxMaterial(SketchMaterialProp, QSizeF(40, 30), "Box"));
    material->setImported(true);
    // Marked imported and given a thumbnail, neither of which the clone takes over.
    material->updateThumbnail(16, 16);

    std::unique_ptr<SketchMaterial> copy(material->clone());
    QCOMPARE(copy->guid(), material->guid());
    QCOMPARE(copy->name(), QStringLiteral("Box"));
    QCOMPARE(copy->category(), 1);
    QCOMPARE(copy->size(), QSizeF(40, 30));
    QCOMPARE(copy->shapes().size(), 1);
    QVERIFY(copy->shapes().first() != material->shapes().first());
    QCOMPARE(shapeXml(copy->shapes().first()), shapeXml(material->shapes().first()));
    QVERIFY(!copy->thumbnail());
    QVERIFY(!copy->isImported());
    // The copy is deep: changing it leaves the original alone.
    copy->shapes().first()->translate(5, 5);
    QCOMPARE(pointsOf(material->shapes().first()).first(), QPointF(0, 0));
}

void TestSketchMaterial::dragTextIsTheMaterialAsRoot()
{
    std::unique_ptr<SketchMaterial> material(makeBoxMaterial(SketchMaterialNature, QSizeF(100, 50), "Tree"));
    // The drag text is an XML fragment rooted in StoryloomMaterial, without a declaration, its
    // shapes indented four spaces. Two calls give the same text.
    const QString text = material->dragText();
    QVERIFY2(text.startsWith(QStringLiteral("<StoryloomMaterial ")), qPrintable(text));
    QVERIFY(!text.contains(QStringLiteral("<?xml")));
    QVERIFY(text.contains(QStringLiteral("\n    <Shape ")));
    QCOMPARE(material->dragText(), text);

    QDomDocument document;
    // The drag text parses alone and reads back as a material equal in guid, name, category, size
    // and shapes.
    QVERIFY(document.setContent(text));
    SketchMaterial back;
    back.readXml(document.documentElement());
    QCOMPARE(back.guid(), material->guid());
    QCOMPARE(back.name(), QStringLiteral("Tree"));
    QCOMPARE(back.category(), 3);
    QCOMPARE(back.size(), QSizeF(100, 50));
    QCOMPARE(back.shapes().size(), 1);
}

void TestSketchMaterial::dragTextDropsOntoADocumentView()
{
    SketchDocumentView view;
    view.resize(900, 650);
    std::unique_ptr<SketchMaterial> material(makeBoxMaterial(0));
    // A drop at (300, 200) adds one shape to the current layer and one undo step, and the 100 by
    // 50 size is kept.
    view.dropMaterialXml(300, 200, material->dragText());
    QCOMPARE(view.currentLayer()->shapes().size(), 1);
    QCOMPARE(view.commandManager()->undoCount(), 1);
    QCOMPARE(view.currentLayer()->shapes().first()->boundingRect().size(), QSizeF(100, 50));
}

void TestSketchMaterial::paintLeavesTheMargins_data()
{
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QRect>("inked");

    // Scale 0.6: 60 by 30, 3 free left and right, 18 above and below.
    QTest::newRow("100x50 into 66x66") << QSizeF(100, 50) << QRectF(0, 0, 66, 66) << QRect(3, 18, 60, 30);
    // The same fit moved by (10, 20).
    QTest::newRow("moved rect") << QSizeF(100, 50) << QRectF(10, 20, 66, 66) << QRect(13, 38, 60, 30);
    // A 206 by 56 rect leaves 200 by 50 inside margins of 3. Scale min(2, 1) = 1 gives 100 by 50,
    // centred at (206 - 100) / 2 = 53.
    QTest::newRow("scale 1, centred across") << QSizeF(100, 50) << QRectF(0, 0, 206, 56) << QRect(53, 3, 100, 50);
    // An 86 by 86 rect leaves 80 by 80. Scale min(4, 2) = 2 gives 40 by 80, centred at (86 - 40) /
    // 2 = 23.
    QTest::newRow("scale 2 upright") << QSizeF(20, 40) << QRectF(0, 0, 86, 86) << QRect(23, 3, 40, 80);
}

void TestSketchMaterial::paintLeavesTheMargins()
{
    QFETCH(QSizeF, size);
    QFETCH(QRectF, rect);
    QFETCH(QRect, inked);
    std::unique_ptr<SketchMaterial> material(makeBoxMaterial(0, size));
    QImage image(220, 100, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        material->paint(&painter, rect);
    }
    QCOMPARE(inkedBox(image), inked);
    // The inked area's centre must be the box's red fill, not an edge.
    QCOMPARE(QColor(image.pixel(inked.center())), QColor(Qt::red));
}

void TestSketchMaterial::paintsTurnedShapeAboutItsRotatePoint()
{
    // The upright 50 by 100 material of a turned 100 by 50 box, at scale 0.6:
    // 30 by 60, 18 free left and right, 3 above and below.
    std::unique_ptr<SketchShape> source(makeFilledBox(QRectF(200, 300, 100, 50)));
    source->setRotatePoint(QPointF(250, 325));
    source->setRotateAngle(0.25f);
    SketchMaterial material(0, {source.get()}, false);
    std::unique_ptr<QImage> image(material.renderImage(66, 66));

    QRect solid;
    for (int y = 0; y < image->height(); ++y) {
        for (int x = 0; x < image->width(); ++x) {
            // Pixels at least half opaque only, so antialiased edges do not widen the box.
            if (qAlpha(image->pixel(x, y)) >= 128)
                solid |= QRect(x, y, 1, 1);
        }
    }
    QCOMPARE(solid, QRect(18, 3, 30, 60));
}

void TestSketchMaterial::paintsNothing_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<bool>("inks");

    const QString box = QStringLiteral("<M Size=\"%1\"><Shape Behavior=\"1\" Points=\"0,0;100,0;100,50;0,50\"/></M>");
    // Each failing row differs from this 7 by 7 control in one respect.
    QTest::newRow("control: 7 by 7 paints") << box.arg("100,50") << QRectF(0, 0, 7, 7) << true;
    QTest::newRow("rect 6 wide") << box.arg("100,50") << QRectF(0, 0, 6, 66) << false;
    QTest::newRow("rect 6 high") << box.arg("100,50") << QRectF(0, 0, 66, 6) << false;
    QTest::newRow("rect 4 by 4") << box.arg("100,50") << QRectF(0, 0, 4, 4) << false;
    QTest::newRow("empty rect") << box.arg("100,50") << QRectF() << false;
    QTest::newRow("negative rect") << box.arg("100,50") << QRectF(60, 60, -50, -50) << false;
    QTest::newRow("no size") << box.arg("12") << QRectF(0, 0, 66, 66) << false;
    QTest::newRow("zero width") << box.arg("0,50") << QRectF(0, 0, 66, 66) << false;
    QTest::newRow("negative height") << box.arg("100,-50") << QRectF(0, 0, 66, 66) << false;
    QTest::newRow("no shapes") << QStringLiteral("<M Size=\"100,50\"/>") << QRectF(0, 0, 66, 66) << false;
}

void TestSketchMaterial::paintsNothing()
{
    QFETCH(QString, xml);
    QFETCH(QRectF, rect);
    QFETCH(bool, inks);
    QDomDocument document;
    SketchMaterial material;
    material.readXml(parse(document, xml));
    QImage image(66, 66, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        material.paint(&painter, rect);
        // The painter's transform is restored even when nothing is painted.
        QCOMPARE(painter.transform(), QTransform());
    }
    QCOMPARE(!inkedBox(image).isEmpty(), inks);
}

void TestSketchMaterial::paintKeepsThePaintersTransform()
{
    std::unique_ptr<SketchMaterial> material(makeBoxMaterial(0));
    QImage image(120, 66, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.translate(40, 0);
    material->paint(&painter, QRectF(0, 0, 66, 66));
    // After painting, the painter is back to the caller's translation alone.
    QCOMPARE(painter.transform(), QTransform::fromTranslate(40, 0));
    painter.end();
    // The usual (3, 18) fit, moved 40 to the right by the caller's translation.
    QCOMPARE(inkedBox(image), QRect(43, 18, 60, 30));
}

void TestSketchMaterial::renderImageIsTransparentARGB()
{
    std::unique_ptr<SketchMaterial> material(makeBoxMaterial(0));
    std::unique_ptr<QImage> image(material->renderImage(66, 66));
    QCOMPARE(image->size(), QSize(66, 66));
    QCOMPARE(image->format(), QImage::Format_ARGB32);
    // Pixels the material does not paint stay fully transparent.
    QCOMPARE(image->pixel(0, 0), qRgba(0, 0, 0, 0));
    QCOMPARE(inkedBox(*image), QRect(3, 18, 60, 30));
}

void TestSketchMaterial::renderImageOfNoSizeIsNull_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("zero") << QSize(0, 0);
    QTest::newRow("zero wide") << QSize(0, 40);
    QTest::newRow("negative high") << QSize(40, -1);
}

void TestSketchMaterial::renderImageOfNoSizeIsNull()
{
    QFETCH(QSize, size);
    std::unique_ptr<SketchMaterial> material(makeBoxMaterial(0));
    std::unique_ptr<QImage> image(material->renderImage(size.width(), size.height()));
    // The pointer is never null; only the image it holds is.
    QVERIFY(image);
    QVERIFY(image->isNull());
}

void TestSketchMaterial::thumbnailIsCachedAndReplaced()
{
    std::unique_ptr<SketchMaterial> material(makeBoxMaterial(0));
    QImage *first = material->updateThumbnail(66, 66);
    QCOMPARE(material->thumbnail(), first);
    QCOMPARE(first->size(), QSize(66, 66));
    QCOMPARE(inkedBox(*first), QRect(3, 18, 60, 30));

    // Setting the image held keeps it; another one replaces it (the sanitizer
    // catches the leak or the double delete if not).
    material->setThumbnail(first);
    QCOMPARE(material->thumbnail(), first);
    QImage *second = material->updateThumbnail(30, 20);
    QCOMPARE(material->thumbnail(), second);
    QCOMPARE(second->size(), QSize(30, 20));
    material->setThumbnail(new QImage(4, 4, QImage::Format_ARGB32));
    QCOMPARE(material->thumbnail()->size(), QSize(4, 4));
    // A null pointer clears the thumbnail, and a later update makes a new one that the material
    // still owns.
    material->setThumbnail(nullptr);
    QVERIFY(!material->thumbnail());
    material->updateThumbnail(8, 8);
}

void TestSketchMaterial::renderedAtADevicePixelRatio_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("2") << 2.0;
    QTest::newRow("1.5") << 1.5;
}

// For a screen of a device pixel ratio above 1 the picture has that many
// times the pixels, and that ratio: the same picture at ratio 1, laid out
// at the size asked for, with edges on the finer pixels.
void TestSketchMaterial::renderedAtADevicePixelRatio()
{
    QFETCH(qreal, ratio);
    std::unique_ptr<SketchMaterial> material(makeBoxMaterial(0));
    std::unique_ptr<QImage> plain(material->renderImage(66, 66));
    std::unique_ptr<QImage> fine(material->renderImage(66, 66, ratio));
    // The image has ratio times the pixels: 66 × 1.5 = 99 on each side.
    QCOMPARE(fine->size(), (QSizeF(66, 66) * ratio).toSize());
    QCOMPARE(fine->devicePixelRatio(), ratio);
    const QRect box = inkedBox(*fine);
    // The left edge lies within one fine pixel of 3 × ratio and the width within two of 60 ×
    // ratio: 4.5 and 90 at ratio 1.5.
    QVERIFY2(qAbs(box.left() - 3 * ratio) <= 1 && qAbs(box.width() - 60 * ratio) <= 2,
             qPrintable(QString("inked %1,%2 %3x%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
    // Brought down to ratio 1, the same picture but for the edges, which
    // fall on other pixels: the mean of every block of 6 x 6 is within 24
    // levels.
    QImage down = fine->scaled(66, 66, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    down.setDevicePixelRatio(1.0);
    // 66 / 6 = 11 blocks on each axis.
    for (int top = 0; top < 66; top += 6) {
        for (int left = 0; left < 66; left += 6) {
            // Row 0 sums the brought-down image and row 1 the plain one, per channel.
            int sums[2][4] = {};
            for (int y = top; y < top + 6; ++y) {
                for (int x = left; x < left + 6; ++x) {
                    const QRgb pixels[2] = {down.pixel(x, y), plain->pixel(x, y)};
                    for (int k = 0; k < 2; ++k) {
                        sums[k][0] += qRed(pixels[k]);
                        sums[k][1] += qGreen(pixels[k]);
                        sums[k][2] += qBlue(pixels[k]);
                        sums[k][3] += qAlpha(pixels[k]);
                    }
                }
            }
            for (int channel = 0; channel < 4; ++channel)
                QVERIFY2(qAbs(sums[0][channel] - sums[1][channel]) <= 24 * 36, qPrintable(QString("block %1,%2").arg(left).arg(top)));
        }
    }

    // Cached at that ratio until asked for another.
    QCOMPARE(material->updateThumbnail(66, 66, ratio)->devicePixelRatio(), ratio);
    QCOMPARE(material->thumbnail()->size(), fine->size());
}

QTEST_MAIN(TestSketchMaterial)
#include "tst_sketchmaterial.moc"
