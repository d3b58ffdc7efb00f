/*
 * Measures how deep the shape readers would take shapes in a piece of shape XML, either as a text
 * streams by or over a finished DOM tree. The streaming side keeps a stack of Open records, one
 * per open element, whose bottom entry is the parent of the top-level shapes. The tree side walks
 * siblings with an explicit stack of pending positions instead of recursing. Both ask childOf for
 * each node's level from its parent's record, so the two measures cannot drift apart. m_fits
 * latches false at the first shape deeper than SketchShape::MaxReadNesting and never turns true
 * again.
 */
#include "model/shapenesting.h"

#include "model/sketchshape.h"

#include <QDomNode>

#include <cstring>

namespace {

bool isName(const char *utf8, int size, const char *name)
{
    // The lengths are compared first, so a prefix such as "Shap" or a longer name never matches,
    // and memcmp only reads bytes that both strings hold.
    return size_t(size) == std::strlen(name) && std::memcmp(utf8, name, size_t(size)) == 0;
}

} // namespace

ShapeNesting::ShapeNesting()
{
    // The parent of the top-level shapes.
    Open top;
    // The top record is no shape itself, but its "Shape" and "Group" children lie at level 0;
    // leave never pops it.
    top.childShapeLevel = 0;
    m_open.append(top);
}

ShapeNesting::Kind ShapeNesting::kindOf(QStringView name)
{
    if (name == QLatin1String("Shape"))
        return ShapeName;
    if (name == QLatin1String("Group"))
        return GroupName;
    if (name == QLatin1String("Frames"))
        return FramesName;
    return OtherName;
}

ShapeNesting::Kind ShapeNesting::kindOf(const char *utf8, int size)
{
    if (isName(utf8, size, "Shape"))
        return ShapeName;
    if (isName(utf8, size, "Group"))
        return GroupName;
    if (isName(utf8, size, "Frames"))
        return FramesName;
    return OtherName;
}

ShapeNesting::Open ShapeNesting::childOf(Open &parent, Kind kind, bool isElement)
{
    Open child;
    // A "Shape" child keeps childShapeLevel -1, so its own "Shape" or "Group" children are no
    // shapes; only a "Group" passes level + 1 down. For example, top (child level 0) gives a Group
    // at 0 with child level 1, whose Shape member lies at 1.
    if ((kind == ShapeName || kind == GroupName) && parent.childShapeLevel >= 0) {
        child.shapeLevel = parent.childShapeLevel;
        if (kind == GroupName)
            child.childShapeLevel = child.shapeLevel + 1;
    } else if (kind == FramesName && isElement && parent.shapeLevel >= 0 && !parent.framesSeen) {
        parent.framesSeen = true;
        child.childShapeLevel = parent.shapeLevel + 1;
    }
    return child;
}

void ShapeNesting::open(Kind kind, bool isElement)
{
    const Open child = childOf(m_open.last(), kind, isElement);
    // Passed nodes are checked as well, since a processing instruction named "Shape" counts as a
    // shape; only elements are pushed because only they get a matching leave.
    if (child.shapeLevel > SketchShape::MaxReadNesting)
        m_fits = false;
    if (isElement)
        m_open.append(child);
}

void ShapeNesting::enter(QStringView name)
{
    open(kindOf(name), true);
}

void ShapeNesting::enter(const char *utf8, int size)
{
    open(kindOf(utf8, size), true);
}

void ShapeNesting::leave()
{
    if (m_open.size() > 1)
        m_open.removeLast();
}

void ShapeNesting::pass(QStringView name)
{
    open(kindOf(name), false);
}

void ShapeNesting::pass(const char *utf8, int size)
{
    open(kindOf(utf8, size), false);
}

bool ShapeNesting::fits(const QDomNode &shape)
{
    const Kind kind = kindOf(shape.nodeName());
    // A node that is not a shape element is taken by the readers as nothing here.
    if ((kind != ShapeName && kind != GroupName) || !shape.isElement())
        return true;
    // Only shapes and frame lists hold anything the readers take.
    struct Pending
    {
        QDomNode next;
        Open open;
    };
    Open top;
    top.shapeLevel = 0;
    // The node itself is the level-0 shape; a Group's members lie at 1, while a Shape reaches
    // level 1 only through its first "Frames".
    top.childShapeLevel = kind == GroupName ? 1 : -1;
    QVector<Pending> pending{{shape.firstChild(), top}};
    while (!pending.isEmpty()) {
        const QDomNode node = pending.last().next;
        if (node.isNull()) {
            pending.removeLast();
            continue;
        }
        // The sibling is stored before any descent, so when the child's entry is popped the walk
        // resumes at the next sibling.
        pending.last().next = node.nextSibling();
        const Open child = childOf(pending.last().open, kindOf(node.nodeName()), node.isElement());
        if (child.shapeLevel > SketchShape::MaxReadNesting)
            return false;
        // Only shapes and frame lists that hold shapes are entered; anything else cannot hold what
        // the readers take.
        if (node.isElement() && (child.shapeLevel >= 0 || child.childShapeLevel >= 0))
            pending.append({node.firstChild(), child});
    }
    return true;
}
