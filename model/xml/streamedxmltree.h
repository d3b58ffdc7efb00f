#ifndef STREAMEDXMLTREE_H
#define STREAMEDXMLTREE_H

#include <QDomDocument>
#include <QDomElement>

class QIODevice;

// Reads XML from a device as setBoundedXmlContent reads the same bytes
// (QDomDocument::setContent without namespace processing, its character
// references beyond U+FFFF read whole): the document tree's own parser and
// builder make the same tree of the same text and take or refuse the same
// texts, but the text is read a piece at a time as it is parsed, and a
// watcher looks at the tree after every step, so that it can take out what
// it has read and a large text never lives as one tree.
//
// The parser reports an entity it does not know both where it stands in
// content, where the tree holds a reference to it, and where it stands in
// an attribute value, where the tree leaves it out; the two are told apart
// by where the reference stands in the text. That tells nothing where an
// entity the document type declares stands for markup: such a text is read
// as one whole tree instead, exactly as setBoundedXmlContent reads it.
//
// A text nested deeper than MaxXmlTextDepth elements is refused (the
// parser's recursion through the nesting would run out of stack first).
//
// One read per instance; GUI thread or any one thread at a time.
class StreamedXmlTree
{
public:
    class Watcher
    {
    public:
        virtual ~Watcher() = default;
        enum Start
        {
            Build,
            // The element's content is parsed but not built: it stays empty.
            LeaveEmpty,
            // The read ends, refused.
            Stop
        };
        // The element has just been made, with its attributes and no
        // children, as the last child of its parent; depth 1 is the root.
        virtual Start elementStarted(const QDomElement &element, int depth) = 0;
        // The element is the innermost one open and every child it holds is
        // complete: the watcher may take any of them out. False ends the
        // read, refused.
        virtual bool settle(const QDomElement &element, int depth) = 0;
    };

    enum Result
    {
        // Not well-formed, nested too deep, a read failure, or stopped by
        // the watcher.
        Refused,
        // Read as it came, past the watcher: document() holds what the
        // watcher left of the tree.
        Streamed,
        // Read as one tree, which document() holds whole; the watcher was
        // shown its first steps only, and none of what it kept is the tree's.
        WholeTree
    };

    StreamedXmlTree() = default;
    ~StreamedXmlTree();
    StreamedXmlTree(const StreamedXmlTree &) = delete;
    StreamedXmlTree &operator=(const StreamedXmlTree &) = delete;

    // Reads the device to its end (a text after which it fails to read is
    // refused).
    Result read(QIODevice *device, Watcher *watcher);
    QDomDocument document() const { return m_document; }

    // Frees the document's tree a node at a time: freeing a tree nested
    // tens of thousands deep the usual way exhausts the stack.
    static void dismantle(QDomDocument &document);

private:
    QDomDocument m_document;
};

#endif // STREAMEDXMLTREE_H
