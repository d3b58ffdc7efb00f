#ifndef SUPPORT_WHOLEFILEREAD_H
#define SUPPORT_WHOLEFILEREAD_H

// The whole-file read of a document file, which the file's streaming read
// (SketchDocument::loadFromFile) stands for: the bytes parsed into one tree
// by QDomDocument::setContent (its references beyond U+FFFF read whole,
// wholereferences.h), the root's first child a "Document" element, no
// shape deeper than the shape readers go, and the document read from that
// element. Shared by the document file's tests and its fuzz target.

#include "model/shapenesting.h"
#include "model/sketchdocument.h"
#include "model/xml/boundedxmltext.h"
#include "model/xml/streamedxmltree.h"
#include "support/wholereferences.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QThread>
#include <QVector>

#include <memory>

// How deep the tree's elements nest, the root at 1; walked without
// recursion.
inline int wholeFileElementDepth(const QDomDocument &tree)
{
    int deepest = 0;
    QVector<QDomNode> open{tree.documentElement()};
    QVector<int> levels{1};
    while (!open.isEmpty()) {
        const QDomNode node = open.takeLast();
        const int level = levels.takeLast();
        if (node.isNull())
            continue;
        deepest = qMax(deepest, level);
        for (QDomElement child = node.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
            open.append(child);
            levels.append(level + 1);
        }
    }
    return deepest;
}

// The bytes parsed as the whole-file read parses them. The parser recurses
// through the nesting, a few hundred bytes of stack a level: a text of a
// few kilobytes, which cannot nest deeper than it has characters, is
// parsed here, a longer one on a thread whose stack any small input fits.
inline bool wholeFileParse(const QByteArray &bytes, QDomDocument *tree)
{
    if (bytes.size() <= 4096)
        return setContentWithWholeReferences(tree, bytes);
    bool parsed = false;
    std::unique_ptr<QThread> thread(QThread::create([&] { parsed = setContentWithWholeReferences(tree, bytes); }));
    thread->setStackSize(512u * 1024u * 1024u);
    thread->start();
    thread->wait();
    return parsed;
}

// The whole-file read's document, or null where it takes none; `tooDeep`,
// when given, tells a text nested deeper than MaxXmlTextDepth elements,
// which the streaming read refuses.
inline std::unique_ptr<SketchDocument> wholeFileRead(const QByteArray &bytes, bool *tooDeep = nullptr)
{
    QDomDocument tree;
    std::unique_ptr<SketchDocument> document;
    const bool parsed = wholeFileParse(bytes, &tree);
    if (tooDeep)
        *tooDeep = parsed && wholeFileElementDepth(tree) > MaxXmlTextDepth;
    const QDomNode first = tree.documentElement().firstChild();
    bool readable = parsed && first.isElement() && first.nodeName() == QLatin1String("Document");
    for (QDomNode layer = first.firstChild(); readable && !layer.isNull(); layer = layer.nextSibling()) {
        if (layer.nodeName() != QLatin1String("Layer"))
            continue;
        for (QDomNode shape = layer.firstChild(); readable && !shape.isNull(); shape = shape.nextSibling())
            readable = ShapeNesting::fits(shape);
    }
    if (readable) {
        document = std::make_unique<SketchDocument>(nullptr);
        document->readXml(first.toElement());
    }
    StreamedXmlTree::dismantle(tree);
    return document;
}

#endif // SUPPORT_WHOLEFILEREAD_H
