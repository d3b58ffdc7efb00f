#ifndef PLAINXMLTREE_H
#define PLAINXMLTREE_H

#include "model/xml/streamedxmltree.h"

#include <QDomDocument>

class QIODevice;

// Reads XML text of a plain form from a device as StreamedXmlTree reads it
// (the same tree from the root element down, the same steps shown to the
// same watcher; the declaration makes no node), several times
// faster: the document tree's parser takes every character through a
// virtual call, this reader takes the bytes as they are. It reads only the
// plain form, the form the program writes, on which both parsers are known
// to agree:
// - the text starts with `<?xml version="1.0"?>` or
//   `<?xml version="1.0" encoding="UTF-8"?>` (either case of the name, double
//   quotes), or with no declaration at all; it is UTF-8 without a byte order
//   mark;
// - it holds elements only: no document type, comment, instruction or CDATA
//   section, and only white space (space, tab, line feed, carriage return)
//   between the tags; names are ASCII letters, digits, "_", "." and "-",
//   starting with a letter or "_";
// - attribute values hold any character from U+0020 but U+FFFE and U+FFFF,
//   tab, line feed, carriage return, the five predefined entities and
//   references (of at most seven decimal or six hexadecimal digits) to
//   characters that XML allows, beyond U+FFFF too;
// - it is well-formed and nests at most MaxXmlTextDepth elements.
// Anything else, and a text the watcher refuses, is left to StreamedXmlTree,
// which reads any text as the whole-file read reads it: such a text is read
// from its start once more.
//
// One read per instance; GUI thread or any one thread at a time.
class PlainXmlTree
{
public:
    enum Result
    {
        // Read to its end past the watcher: document() holds what the
        // watcher left of the tree.
        Read,
        // Not read: outside the plain form, not well-formed, a read failure
        // or refused by the watcher. What the watcher kept is no part of
        // any tree read.
        NotRead
    };

    PlainXmlTree() = default;
    ~PlainXmlTree();
    PlainXmlTree(const PlainXmlTree &) = delete;
    PlainXmlTree &operator=(const PlainXmlTree &) = delete;

    Result read(QIODevice *device, StreamedXmlTree::Watcher *watcher);
    QDomDocument document() const { return m_document; }

private:
    QDomDocument m_document;
};

#endif // PLAINXMLTREE_H
