// The measure every reader of shape XML holds a text to, against the shape
// readers themselves on seeded random trees: members and frames, later and
// misplaced frame lists, elements that are no shapes, and nodes that are
// named like shapes without being elements. Where the measure says a tree
// fits, reading it makes every shape the tree holds; where it does not,
// reading it leaves some out. The measure taken as a text goes by agrees
// with the one taken over the tree.
#include "model/shapenesting.h"
#include "model/sketchglobals.h"
#include "model/sketchshape.h"
#include "support/extraseeds.h"

#include <QDomDocument>
#include <QDomElement>
#include <QRandomGenerator>
#include <QtTest>

#include <memory>

namespace {

constexpr int Limit = SketchShape::MaxReadNesting;

// A random shape tree whose shapes the generator counts as the readers take
// them: the members of a group and the shapes of a shape's first "Frames"
// element lie one level down; nothing else holds shapes.
class TreeMaker
{
public:
    explicit TreeMaker(quint32 seed)
        : m_random(seed)
    {
    }

    QDomElement make(QDomDocument &document)
    {
        m_shapes = 0;
        m_deepest = 0;
        m_onSpine = true;
        // A spine down to about the limit, with branches on the way.
        m_spine = Limit - 3 + m_random.bounded(7);
        QDomElement top = document.createElement(QStringLiteral("Group"));
        fill(document, top, 0, true);
        return top;
    }
    // The shapes the readers make of the tree, were they to go down
    // without a limit, and the level of the deepest.
    int shapes() const { return m_shapes; }
    int deepest() const { return m_deepest; }

private:
    void fill(QDomDocument &document, QDomElement &shape, int level, bool group)
    {
        count(level);
        bool framesSeen = false;
        if (m_onSpine && level < m_spine) {
            // The spine goes on first, through members or the frames.
            const bool members = group && m_random.bounded(2) == 0;
            addList(document, shape, level, members, true, &framesSeen);
        }
        const bool wasOnSpine = m_onSpine;
        m_onSpine = false;
        const int children = m_random.bounded(level < 3 ? 4 : 2);
        for (int i = 0; i < children; ++i) {
            switch (m_random.bounded(6)) {
            case 0:
                // Nothing down there is read.
                shape.appendChild(document.createElement(QStringLiteral("Fill")))
                    .appendChild(document.createElement(QStringLiteral("Group")));
                break;
            case 1:
                // Named like a shape, read as one where a member is read,
                // without anything inside.
                shape.appendChild(document.createProcessingInstruction(QStringLiteral("Shape"), QStringLiteral("x")));
                if (group)
                    count(level + 1);
                break;
            default:
                addList(document, shape, level, group && m_random.bounded(2) == 0, false, &framesSeen);
                break;
            }
        }
        m_onSpine = wasOnSpine;
    }

    // Members of a group, or a frame list: only the first one of a shape
    // is read, and neither are a shape's members.
    void addList(QDomDocument &document, QDomElement &shape, int level, bool members, bool spine, bool *framesSeen)
    {
        QDomElement list = shape;
        if (!members) {
            list = document.createElement(QStringLiteral("Frames"));
            shape.appendChild(list);
        }
        const bool read = members || !*framesSeen;
        *framesSeen = *framesSeen || !members;
        const int count = spine ? 1 : int(m_random.bounded(2));
        for (int n = 0; n < count; ++n) {
            const bool childGroup = m_random.bounded(2) == 0;
            QDomElement child = document.createElement(childGroup ? QStringLiteral("Group") : QStringLiteral("Shape"));
            list.appendChild(child);
            m_onSpine = spine;
            if (read)
                fill(document, child, level + 1, childGroup);
            else
                fillUnread(document, child);
            m_onSpine = false;
        }
    }

    // A shape the readers never reach: whatever it holds is no shape read.
    void fillUnread(QDomDocument &document, QDomElement &shape)
    {
        shape.appendChild(document.createElement(QStringLiteral("Shape")));
    }

    void count(int level)
    {
        ++m_shapes;
        m_deepest = qMax(m_deepest, level);
    }

    QRandomGenerator m_random;
    int m_spine = 0;
    bool m_onSpine = true;
    int m_shapes = 0;
    int m_deepest = 0;
};

// How many shapes reading the element makes.
int shapesRead(const QDomElement &element)
{
    const int before = SketchGlobals::ShapeCount;
    int made = 0;
    {
        std::unique_ptr<SketchShape> shape(createSketchShape(element.tagName(), nullptr));
        shape->readXml(element);
        made = SketchGlobals::ShapeCount - before;
    }
    return made;
}

// The measure taken as the tree's text would go by: elements open and
// close, other nodes pass.
bool fitsAsItGoesBy(const QDomElement &top)
{
    ShapeNesting nesting;
    nesting.enter(top.tagName());
    QVector<QDomNode> next{top.firstChild()};
    while (!next.isEmpty()) {
        const QDomNode node = next.last();
        if (node.isNull()) {
            next.removeLast();
            nesting.leave();
            continue;
        }
        next.last() = node.nextSibling();
        if (node.isElement()) {
            nesting.enter(node.nodeName());
            next.append(node.firstChild());
        } else {
            nesting.pass(node.nodeName());
        }
    }
    return nesting.fits();
}

} // namespace

class TestShapeNesting : public QObject
{
    Q_OBJECT

private slots:
    void agreesWithTheReadersOnRandomTrees();
    void countsNodesNamedLikeShapes();
};

void TestShapeNesting::agreesWithTheReadersOnRandomTrees()
{
    QList<quint32> seeds;
    for (quint32 seed = 1; seed <= 300; ++seed)
        seeds.append(seed);
    seeds = extraseeds::withOwn(seeds);
    int fitting = 0;
    for (quint32 seed : qAsConst(seeds)) {
        QDomDocument document;
        TreeMaker maker(seed);
        const QDomElement top = maker.make(document);
        const bool fits = ShapeNesting::fits(top);
        const QString where = QStringLiteral("seed %1, deepest %2").arg(seed).arg(maker.deepest());
        QVERIFY2(fits == (maker.deepest() <= Limit), qPrintable(where));
        QVERIFY2(fitsAsItGoesBy(top) == fits, qPrintable(where));
        const int read = shapesRead(top);
        QVERIFY2(fits ? read == maker.shapes() : read < maker.shapes(),
                 qPrintable(where + QStringLiteral(", read %1 of %2").arg(read).arg(maker.shapes())));
        fitting += fits ? 1 : 0;
    }
    // Both sides of the limit are met.
    QVERIFY2(fitting > seeds.size() / 6 && fitting < seeds.size() * 5 / 6,
             qPrintable(QStringLiteral("%1 of %2").arg(fitting).arg(seeds.size())));
}

// An entity reference or an instruction named "Shape" is read as a shape
// where a shape is read; elsewhere it is nothing.
void TestShapeNesting::countsNodesNamedLikeShapes()
{
    QDomDocument document;
    QDomElement top = document.createElement(QStringLiteral("Group"));
    QDomElement inner = top;
    for (int level = 1; level <= Limit; ++level) {
        QDomElement member = document.createElement(QStringLiteral("Group"));
        inner.appendChild(member);
        inner = member;
    }
    QVERIFY(ShapeNesting::fits(top));
    QDomElement fill = document.createElement(QStringLiteral("Fill"));
    fill.appendChild(document.createEntityReference(QStringLiteral("Shape")));
    inner.appendChild(fill);
    QVERIFY(ShapeNesting::fits(top));
    inner.appendChild(document.createEntityReference(QStringLiteral("Shape")));
    QVERIFY(!ShapeNesting::fits(top));
    QVERIFY(!fitsAsItGoesBy(top));
    // No shape at all.
    QVERIFY(ShapeNesting::fits(document.createEntityReference(QStringLiteral("Shape"))));
    QVERIFY(ShapeNesting::fits(fill));
}

QTEST_MAIN(TestShapeNesting)
#include "tst_shapenesting.moc"
