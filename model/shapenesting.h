#ifndef SHAPENESTING_H
#define SHAPENESTING_H

#include <QStringView>
#include <QVector>

class QDomNode;

// How deep the shape readers (SketchShape::readXml, SketchGroup::readXml)
// take the shapes of a piece of shape XML: the one measure by which every
// reader of shape XML from outside the running program (a document file, a
// clipboard or drag text, the material library, a catalogue reply) holds a
// text to SketchShape::MaxReadNesting. The shape readers leave out whatever
// lies deeper, so a text that holds such a shape is refused whole instead.
//
// A top-level shape (a child of a layer, of a material, of the clipboard's
// root) lies at level 0. One level below a shape lie the "Shape" and "Group"
// children of a "Group" (its members) and those of the first "Frames" child
// element of any shape (its frames). As the readers tell them by name, any
// node so named is a shape there, a processing instruction or an entity
// reference too, though only an element holds anything further down.
//
// Measured as a text goes by (enter, leave and pass, with the parent of the
// top-level shapes open at the start), or over a tree (fits) without
// recursion. A plain value.
class ShapeNesting
{
public:
    ShapeNesting();

    // An element opens inside the innermost open one (its name as it
    // stands, or as UTF-8 bytes).
    void enter(QStringView name);
    void enter(const char *utf8, int size);
    // The innermost open element closes. Never more than were entered.
    void leave();
    // A node without children (a processing instruction by its target, an
    // entity reference by its entity's name) inside the innermost open one.
    void pass(QStringView name);
    void pass(const char *utf8, int size);

    // No shape met so far lies deeper than SketchShape::MaxReadNesting.
    bool fits() const { return m_fits; }

    // Whether everything the shape readers take from the node, read as a
    // top-level shape, lies within SketchShape::MaxReadNesting. True for a
    // node that is no shape.
    static bool fits(const QDomNode &shape);

private:
    enum Kind { OtherName, ShapeName, GroupName, FramesName };
    // What an open element is to the shape readers.
    struct Open
    {
        // Its level as a shape; -1 when it is none.
        int shapeLevel = -1;
        // The level of a child named "Shape" or "Group"; -1 where such a
        // child is no shape.
        int childShapeLevel = -1;
        // A shape's first "Frames" child element has been met.
        bool framesSeen = false;
    };

    static Kind kindOf(QStringView name);
    static Kind kindOf(const char *utf8, int size);
    // The child of that kind inside the parent, as the readers take it;
    // notes the parent's first "Frames".
    static Open childOf(Open &parent, Kind kind, bool isElement);
    void open(Kind kind, bool isElement);

    QVector<Open> m_open;
    bool m_fits = true;
};

#endif // SHAPENESTING_H
