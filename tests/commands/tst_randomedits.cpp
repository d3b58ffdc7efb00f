/*
 * Builds a random document from a fixed seed and pushes 300 random edits through the view's
 * command manager, now and then undoing a few and redoing one. After every step it checks that
 * each box and bubble still keeps its kind. It then undoes everything and expects the start text
 * back, redoes everything and expects the end text, and undoes once more. RandomEditor holds the
 * view, its document and the one seeded generator that every random choice draws from, so a seed
 * repeats the same run; generateDocument must run before pushRandomCommand. Last, the global shape
 * and command counters must be back at their values from before the view was made.
 */
#include "support/extraseeds.h"
#include "support/history.h"
#include "support/shapes.h"

#include "commands/sketchcommandadd.h"
#include "commands/sketchcommandchangepaperborder.h"
#include "commands/sketchcommandchangepapercolor.h"
#include "commands/sketchcommandcomposite.h"
#include "commands/sketchcommandgroup.h"
#include "commands/sketchcommandmanager.h"
#include "commands/sketchcommandremove.h"
#include "commands/sketchcommandrename.h"
#include "commands/sketchcommandresizepaper.h"
#include "commands/sketchcommandungroup.h"
#include "commands/sketchcommandupdate.h"
#include "editor/sketchdocumentview.h"
#include "model/sketchdocument.h"
#include "model/sketchglobals.h"
#include "model/sketchslice.h"

#include <QRandomGenerator>
#include <QStandardPaths>
#include <QtTest>

namespace {

// The document as saveToFile writes it.
QString documentText(SketchDocument *document)
{
    return QString::fromUtf8(document->toFileText());
}

// The first box or bubble of the document whose points no longer form its
// kind; empty when every one does.
QString kindFaultOf(SketchDocument *document)
{
    for (SketchLayer *layer : document->layers()) {
        for (SketchShape *shape : layer->shapes()) {
            const QString fault = kindFault(shape);
            if (!fault.isEmpty())
                return fault;
        }
    }
    return QString();
}

// Makes random documents and random commands on them, drawing every choice, including the test's
// undo and redo steps, from the one seeded generator.
class RandomEditor
{
public:
    RandomEditor(SketchDocumentView *view, quint32 seed)
        : m_view(view)
        , m_document(view->document())
        , m_random(seed)
    {
    }

    void generateDocument()
    {
        // The document starts with one layer, which is renamed; two more layers follow, named
        // "Layer 2" and "Layer 3".
        m_document->layers().first()->setName("Base");
        for (int i = 0; i < 2; ++i) {
            auto *layer = new SketchLayer(m_document, QString("Layer %1").arg(i + 2));
            m_document->layers().append(layer);
        }
        for (SketchLayer *layer : m_document->layers()) {
            // Each of the three layers gets from 3 to 6 shapes, so the document starts with 9 to
            // 18 shapes.
            const int count = 3 + int(m_random.bounded(4));
            for (int i = 0; i < count; ++i)
                layer->shapes().append(makeShape(layer));
        }
        // One framed shape, showing its first frame, which holds its state;
        // the other frames are other shapes, with names of their own.
        SketchShape *framed = m_document->layers().first()->shapes().first();
        // The three frames are clones shifted by 0, 7 and 14 along x, named frame0 to frame2.
        for (int i = 0; i < 3; ++i) {
            SketchShape *frame = framed->clone(false);
            frame->translate(float(i * 7), 0);
            frame->setName(QString("frame%1").arg(i));
            framed->appendFrame(frame);
        }
        framed->syncCurrentFrame();
        for (int i = 0; i < 2; ++i)
            m_document->slices().append(makeSlice());
        // The grid is updated once, after both slices are in the list.
        m_document->updateSliceGrid();
    }

    // One random edit, pushed as one command; false when the drawn kind found
    // nothing to work on.
    bool pushRandomCommand()
    {
        // The draw gives 0 to 16. Cases 0 to 2 and the default (16) all update shapes, so updates
        // come up 4 times in 17.
        switch (m_random.bounded(17)) {
        case 0:
        case 1:
        case 2:
            return updateShapes();
        case 3:
            return addShapes();
        case 4:
            return removeShapes();
        case 5:
            return removePoint();
        case 6:
            return addLayer();
        case 7:
            return removeLayer();
        case 8:
            return renameLayer();
        case 9:
            // Width and height each lie from 300 to 1199.
            return push(new SketchCommandResizePaper(m_view, 300 + int(m_random.bounded(900)),
                                                     300 + int(m_random.bounded(900))),
                        "Resize Paper");
        case 10:
            return push(new SketchCommandChangePaperColor(m_view, SkinBrush(randomColor())), "Change Paper Color");
        case 11:
            // The border width lies from 1 to 5.
            return push(new SketchCommandChangePaperBorder(m_view, SketchStroke(randomColor(), 1 + int(m_random.bounded(5)),
                                                                                int(m_random.bounded(2)))),
                        "changePaperBorder");
        case 12:
            return sliceCommand();
        case 13:
            return composite();
        case 14:
            return groupShapes();
        case 15:
            return ungroupShape();
        default:
            return updateShapes();
        }
    }

    // Lets the test draw its undo and redo steps from the same generator, so a seed repeats those
    // too.
    int randomBounded(int bound) { return int(m_random.bounded(bound)); }

private:
    // The manager is handed the command. This always reports true, so a drawn kind that had
    // something to work on counts as one push.
    bool push(SketchCommand *command, const QString &text)
    {
        m_view->commandManager()->push(command, text);
        return true;
    }

    // Only the low 24 bits are kept as red, green and blue; QColor::fromRgb with a QRgb ignores
    // alpha, so every color is opaque.
    QColor randomColor() { return QColor::fromRgb(m_random.generate() & 0xffffff); }

    // The kind drawn is 0 for a four-point box, 1 for a free shape of 3 to 7 points that is closed
    // half the time, and 2 for a bubble with text.
    SketchShape *makeShape(SketchLayer *layer)
    {
        const qreal x = m_random.bounded(700);
        const qreal y = m_random.bounded(500);
        const int kind = int(m_random.bounded(3));
        // A bubble is made without a layer, so setLayer is needed to attach it, like the other
        // kinds.
        SketchShape *shape = kind == 2 ? makeRandomBubble(x, y) : new SketchShape(layer);
        shape->setLayer(layer);
        if (kind == 2) {
            shape->setText(QString("said %1").arg(m_random.bounded(100)));
        } else if (kind == 0) {
            shape->setBehavior(SketchShapeBox);
            const qreal w = 10 + m_random.bounded(100);
            const qreal h = 10 + m_random.bounded(100);
            shape->points() << new SketchPoint(x, y) << new SketchPoint(x + w, y)
                            << new SketchPoint(x + w, y + h) << new SketchPoint(x, y + h);
        } else {
            const int count = 3 + int(m_random.bounded(5));
            for (int i = 0; i < count; ++i)
                shape->points() << new SketchPoint(x + m_random.bounded(120), y + m_random.bounded(120),
                                                   m_random.bounded(3) == 0);
            shape->setClosed(m_random.bounded(2) == 0);
        }
        shape->setFill(SkinBrush(randomColor()));
        // Names are drawn from s0 to s999, so two shapes can share a name.
        shape->setName(QString("s%1").arg(m_random.bounded(1000)));
        return shape;
    }

    // A bubble in the box at (x, y), its tip beyond the side of its tail.
    SketchShape *makeRandomBubble(qreal x, qreal y)
    {
        // The box is 40 to 139 wide and 30 to 109 tall.
        const QRectF r(x, y, 40 + m_random.bounded(100), 30 + m_random.bounded(80));
        // A direction from 2 to 5 indexes tips as direction - 2: 2 takes the tip above, 3 the one
        // to the right, 4 the one below and 5 the one to the left, each beyond the box by 20 to
        // 59.
        const int direction = 2 + int(m_random.bounded(4));
        const qreal reach = 20 + m_random.bounded(40);
        const QPointF tips[] = {{r.center().x(), r.top() - reach}, {r.right() + reach, r.center().y()},
                                {r.center().x(), r.bottom() + reach}, {r.left() - reach, r.center().y()}};
        return makeBubble(nullptr, r, direction, tips[direction - 2]);
    }

    SketchSlice *makeSlice()
    {
        auto *slice = new SketchSlice(m_document);
        slice->setRect(QRect(int(m_random.bounded(700)), int(m_random.bounded(500)),
                             1 + int(m_random.bounded(150)), 1 + int(m_random.bounded(150))));
        return slice;
    }

    // The shapes of every layer in layer order, as each layer's own list holds them.
    QList<SketchShape *> allShapes() const
    {
        QList<SketchShape *> shapes;
        for (SketchLayer *layer : m_document->layers())
            shapes += layer->shapes();
        return shapes;
    }

    // A random subset in document order (layer order, then shape order).
    QList<SketchShape *> someShapes(int most)
    {
        QList<SketchShape *> picked;
        for (SketchShape *shape : allShapes()) {
            // Each shape is taken with a chance of 1 in 4 until most are picked, so the result can
            // be empty; callers then report that nothing was done.
            if (picked.size() < most && m_random.bounded(4) == 0)
                picked.append(shape);
        }
        return picked;
    }

    void mutate(SketchShape *shape)
    {
        // Eight cases; the default covers draw 7.
        switch (m_random.bounded(8)) {
        case 0:
            // Both offsets lie from -20 to 19.
            shape->translate(float(m_random.bounded(40) - 20), float(m_random.bounded(40) - 20));
            break;
        case 1: {
            // A shape's brushes carry the shape's opacity, as the design panel
            // hands them over; a copy of the shape restores them that way.
            SkinBrush fill(randomColor());
            fill.setOpacity(shape->opacity());
            shape->setFill(fill);
            break;
        }
        case 2: {
            SketchStroke stroke(randomColor(), 1 + int(m_random.bounded(6)), int(m_random.bounded(2)));
            stroke.brush().setOpacity(shape->opacity());
            shape->setStroke(stroke);
            break;
        }
        case 3:
            // Opacity lies from 0 to 0.99.
            shape->setOpacity(float(m_random.bounded(100)) / 100.0f);
            break;
        case 4:
            shape->setText(QString("text %1").arg(m_random.bounded(100)));
            break;
        case 5:
            // The angle lies from 0 to 0.89, turned about the shape's centre.
            shape->setRotateAngle(float(m_random.bounded(90)) / 100.0f);
            shape->centerRotatePoint();
            break;
        case 6:
            shape->flipHorizontal();
            break;
        default:
            // The handle is drawn from 0 to pointCount + 2. Values from 3 up match the point
            // handles removePoint uses, so the same moveHandle call can move either kind of
            // handle.
            shape->setActiveHandle(int(m_random.bounded(3 + shape->pointCount())));
            shape->moveHandle(float(m_random.bounded(30) - 15), float(m_random.bounded(30) - 15));
            break;
        }
    }

    bool updateShapes()
    {
        const QList<SketchShape *> shapes = someShapes(3);
        if (shapes.isEmpty())
            return false;
        // The command is made before mutate changes the shapes and pushed after, as an edit in the
        // editor is. The undo-all comparison below depends on this order.
        auto *command = new SketchCommandUpdate(m_view, shapes);
        for (SketchShape *shape : shapes)
            mutate(shape);
        return push(command, "moveSelection");
    }

    bool addShapes()
    {
        QList<SketchLayer *> &layers = m_document->layers();
        if (layers.isEmpty())
            return false;
        // The shapes go to a layer drawn at random, not to the current one.
        SketchLayer *layer = layers.at(int(m_random.bounded(layers.size())));
        QList<SketchShape *> shapes{makeShape(layer)};
        if (m_random.bounded(2) == 0)
            shapes.append(makeShape(layer));
        return push(new SketchCommandAdd(m_view, shapes), "pasteFromClipboard");
    }

    bool removeShapes()
    {
        const QList<SketchShape *> shapes = someShapes(4);
        if (shapes.isEmpty())
            return false;
        for (SketchShape *shape : shapes)
            shape->setActiveHandle(SketchHandleInside);
        return push(new SketchCommandRemove(m_view, shapes), "delelteSelection");
    }

    bool removePoint()
    {
        QList<SketchShape *> candidates;
        for (SketchShape *shape : allShapes()) {
            // Only shapes with more than two points qualify, so a removal leaves at least two.
            if (shape->pointCount() > 2)
                candidates.append(shape);
        }
        if (candidates.isEmpty())
            return false;
        SketchShape *shape = candidates.at(int(m_random.bounded(candidates.size())));
        // Point handles start at 3: index i of the shape's points is handle 3 + i.
        shape->setActiveHandle(3 + int(m_random.bounded(shape->pointCount())));
        return push(new SketchCommandRemove(m_view, shape), "cutofPoint");
    }

    bool addLayer()
    {
        QList<SketchLayer *> &layers = m_document->layers();
        // Half the time a clone of a random layer is added; otherwise a new layer with one shape.
        if (!layers.isEmpty() && m_random.bounded(2) == 0)
            return push(new SketchCommandAdd(m_view, layers.at(int(m_random.bounded(layers.size())))->clone()),
                        "duplicateLayer");
        auto *layer = new SketchLayer(m_document, QString("New %1").arg(m_random.bounded(100)));
        layer->shapes().append(makeShape(layer));
        return push(new SketchCommandAdd(m_view, layer), "newLayer");
    }

    bool removeLayer()
    {
        QList<SketchLayer *> &layers = m_document->layers();
        // At least two layers are needed, so the document keeps one after the removal.
        if (layers.size() < 2)
            return false;
        return push(new SketchCommandRemove(m_view, QList<SketchLayer *>{layers.at(int(m_random.bounded(layers.size())))}),
                    "deleteLayer");
    }

    bool renameLayer()
    {
        QList<SketchLayer *> &layers = m_document->layers();
        if (layers.isEmpty())
            return false;
        return push(new SketchCommandRename(m_view, layers.at(int(m_random.bounded(layers.size()))),
                                            QString("Renamed %1").arg(m_random.bounded(100))),
                    "renameLayer");
    }

    bool sliceCommand()
    {
        QList<SketchSlice *> &slices = m_document->slices();
        const int kind = int(m_random.bounded(3));
        // Draw 0, or no slices at all, adds a slice; the other draws need a slice to work on.
        if (kind == 0 || slices.isEmpty())
            return push(new SketchCommandAdd(m_view, makeSlice()), "addSlice");
        if (kind == 1) {
            QList<SketchSlice *> picked;
            for (SketchSlice *slice : slices) {
                // Each slice is picked with a chance of 1 in 2. The list can come out empty and is
                // pushed all the same.
                if (m_random.bounded(2) == 0)
                    picked.append(slice);
            }
            return push(new SketchCommandRemove(m_view, picked), "delelteSelection");
        }
        SketchSlice *slice = slices.at(int(m_random.bounded(slices.size())));
        // As with shapes, the command is made before the slice moves and its selection changes.
        auto *command = new SketchCommandUpdate(m_view, slice);
        slice->moveBy(int(m_random.bounded(40)) - 20, int(m_random.bounded(40)) - 20);
        slice->setSelected(m_random.bounded(2) == 0);
        return push(command, "handleSlice");
    }

    bool composite()
    {
        const QList<SketchShape *> shapes = someShapes(2);
        QList<SketchLayer *> &layers = m_document->layers();
        if (shapes.isEmpty() || layers.isEmpty())
            return false;
        // An update of up to two shapes and a rename of the first layer go in as one command, so
        // one undo must reverse both.
        auto *update = new SketchCommandUpdate(m_view, shapes);
        for (SketchShape *shape : shapes)
            mutate(shape);
        auto *rename = new SketchCommandRename(m_view, layers.first(), "Composite");
        return push(new SketchCommandComposite(m_view, {update, rename}), "groupEdited");
    }

    // The kind of every shape in the list that no turn touches: grouping
    // and ungrouping keep those exactly.
    static QList<QPair<int, int>> kindsOf(const QList<SketchShape *> &shapes, bool turned)
    {
        // A pair of -1s marks a shape left unchecked: every shape when the caller says turned, and
        // any shape with a rotation of its own. Other shapes record their behavior and direction.
        QList<QPair<int, int>> kinds;
        for (SketchShape *shape : shapes)
            kinds.append(turned || shape->rotateAngle() != 0.0f ? qMakePair(-1, -1)
                                                               : qMakePair(shape->behavior(), shape->direction()));
        return kinds;
    }

    static void checkKinds(const QList<SketchShape *> &shapes, const QList<QPair<int, int>> &kinds, bool turned)
    {
        // The current kinds are taken with turned false. Entries marked -1, or all of them when
        // turned, are skipped, so only unturned shapes are compared.
        const QList<QPair<int, int>> now = kindsOf(shapes, false);
        for (int i = 0; i < shapes.size(); ++i) {
            if (kinds.at(i).first >= 0 && !turned)
                QCOMPARE(now.at(i), kinds.at(i));
        }
    }

    bool groupShapes()
    {
        const QList<SketchShape *> shapes = someShapes(3);
        if (shapes.isEmpty() || !m_view->currentLayer())
            return false;
        const QList<QPair<int, int>> kinds = kindsOf(shapes, false);
        // Push always succeeds, so its result is not needed; the kinds are checked right after the
        // group is made.
        push(new SketchCommandGroup(m_view, shapes), "groupSelection");
        checkKinds(shapes, kinds, false);
        return true;
    }

    bool ungroupShape()
    {
        QList<SketchGroup *> groups;
        for (SketchShape *shape : allShapes()) {
            if (shape->isGroup())
                groups.append(static_cast<SketchGroup *>(shape));
        }
        if (groups.isEmpty())
            return false;
        // Groups are found only among the shapes of the layers' own lists.
        SketchGroup *group = groups.at(int(m_random.bounded(groups.size())));
        const QList<SketchShape *> members = group->shapes();
        // When the group itself is rotated, its members may change kind as they are ungrouped, so
        // none of them is compared.
        const bool turned = group->rotateAngle() != 0.0f;
        const QList<QPair<int, int>> kinds = kindsOf(members, turned);
        push(new SketchCommandUnGroup(m_view, {group}), "unGroupSelection");
        checkKinds(members, kinds, turned);
        return true;
    }

    // The view owns the command manager the edits go through; m_document is its document, read
    // once in the constructor.
    SketchDocumentView *m_view;
    SketchDocument *m_document;
    QRandomGenerator m_random;
};

} // namespace

// Runs the random undo and redo test once for each seed in its data table.
class TestRandomEdits : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void undoAllAndRedoAll_data();
    void undoAllAndRedoAll();
};

void TestRandomEdits::undoAllAndRedoAll_data()
{
    // Four fixed seeds, one data row each, which the test reads as a quint32 column named seed.
    extraseeds::addSeedTable({1u, 42u, 2024u, 31337u});
}

void TestRandomEdits::undoAllAndRedoAll()
{
    QFETCH(quint32, seed);
    // The global counters are read before the view exists, so after its scope ends they must be
    // back at these values.
    const int shapesBefore = SketchGlobals::ShapeCount;
    const int commandsBefore = SketchGlobals::CommandCount;
    {
        // The inner scope destroys the view, and with it its commands and shapes, before the
        // counters are compared.
        SketchDocumentView view(nullptr);
        RandomEditor editor(&view, seed);
        editor.generateDocument();
        SketchCommandManager *manager = view.commandManager();
        const QString first = documentText(view.document());

        int pushed = 0;
        // Only pushes that did something count, so the loop runs until 300 commands have gone in.
        while (pushed < 300) {
            // Now and then step back a little: the next push discards what
            // was undone.
            if (pushed > 0 && editor.randomBounded(10) == 0) {
                // Undoes 1 to 3 steps, then redoes one of them half the time; the next successful
                // push drops whatever is still undone.
                const int back = 1 + editor.randomBounded(3);
                for (int i = 0; i < back; ++i)
                    manager->undo();
                if (editor.randomBounded(2) == 0)
                    manager->redo();
            }
            if (editor.pushRandomCommand())
                ++pushed;
            // The check runs after each pass, also after undo and redo steps.
            const QString fault = kindFaultOf(view.document());
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
        }
        // The loop can only end on a successful push, which drops undone commands, so nothing is
        // left to redo.
        QCOMPARE(manager->redoCount(), 0);
        const QString last = documentText(view.document());
        QVERIFY(last != first);

        // The number of undo steps is recorded first, because undoing all of them must make
        // exactly that many redo steps available.
        const int steps = manager->undoCount();
        while (manager->undoCount() > 0)
            manager->undo();
        QCOMPARE(documentText(view.document()), first);
        QCOMPARE(manager->redoCount(), steps);

        while (manager->redoCount() > 0)
            manager->redo();
        QCOMPARE(documentText(view.document()), last);

        // And back once more: redone commands undo as exactly.
        while (manager->undoCount() > 0)
            manager->undo();
        QCOMPARE(documentText(view.document()), first);
    }
    // Both counters are compared only after the view's scope has closed.
    QCOMPARE(SketchGlobals::CommandCount, commandsBefore);
    QCOMPARE(SketchGlobals::ShapeCount, shapesBefore);
}

QTEST_MAIN(TestRandomEdits)
#include "tst_randomedits.moc"
