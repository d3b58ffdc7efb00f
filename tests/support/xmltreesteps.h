#ifndef SUPPORT_XMLTREESTEPS_H
#define SUPPORT_XMLTREESTEPS_H

// The steps a streaming tree reader (PlainXmlTree, StreamedXmlTree) shows
// its watcher and the tree it leaves, from the root element down, written
// down as text, so that two readers can be held to the
// same steps on the same bytes. The watcher answers as a reader of
// documents does: it leaves empty the elements below the root whose names
// start with "E" or "P",
// ends the read at an element named "Stop", refuses where a "Refuse"
// element holds a completed child, and takes every completed child out but
// the last. Shared by the plain reader's tests and the document file's fuzz
// target.

#include "model/xml/plainxmltree.h"
#include "model/xml/streamedxmltree.h"

#include <QBuffer>
#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QString>
#include <QStringList>

#include <algorithm>

class XmlTreeSteps : public StreamedXmlTree::Watcher
{
public:
    QStringList steps;

    Start elementStarted(const QDomElement &element, int depth) override
    {
        const QDomNode previous = element.previousSibling();
        steps << QStringLiteral("start %1 %2%3 in %4 after %5")
                     .arg(depth)
                     .arg(element.tagName(), attributes(element), element.parentNode().nodeName(),
                          previous.isNull() || depth == 1 ? QStringLiteral("nothing") : node(previous));
        if (element.tagName() == QLatin1String("Stop"))
            return Stop;
        const QChar first = element.tagName().at(0);
        return depth > 1 && (first == QLatin1Char('E') || first == QLatin1Char('P')) ? LeaveEmpty : Build;
    }

    bool settle(const QDomElement &element, int depth) override
    {
        QStringList children;
        for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
            children << node(child);
        steps << QStringLiteral("settle %1 %2: %3").arg(depth).arg(element.tagName(), children.join(QLatin1Char(' ')));
        if (element.tagName() == QLatin1String("Refuse"))
            return false;
        QDomElement parent = element;
        while (parent.firstChild() != parent.lastChild())
            parent.removeChild(parent.firstChild());
        return true;
    }

    // What the tree holds after the read, written from its root element
    // down (the document tree's parser keeps the declaration before it).
    void noteTree(const QDomDocument &document)
    {
        QStringList nodes;
        const QDomNode root = document.documentElement();
        QDomNode at = root;
        while (!at.isNull()) {
            nodes << node(at) + QStringLiteral(" at ") + QString::number(depthOf(at));
            if (!at.firstChild().isNull()) {
                at = at.firstChild();
                continue;
            }
            while (at != root && at.nextSibling().isNull())
                at = at.parentNode();
            at = at == root ? QDomNode() : at.nextSibling();
        }
        steps << QStringLiteral("tree: ") + nodes.join(QStringLiteral(", "));
    }

private:
    // A node with its kind, its name and its value or attributes; characters
    // outside printable ASCII as their numbers.
    static QString node(const QDomNode &node)
    {
        if (node.isElement())
            return QStringLiteral("<") + node.nodeName() + attributes(node.toElement()) + QStringLiteral(">");
        return QStringLiteral("(%1 %2 %3)").arg(node.nodeType()).arg(visible(node.nodeName()), visible(node.nodeValue()));
    }

    static QString attributes(const QDomElement &element)
    {
        const QDomNamedNodeMap map = element.attributes();
        QStringList all;
        for (int i = 0; i < map.count(); ++i) {
            const QDomNode attribute = map.item(i);
            all << QLatin1Char(' ') + visible(attribute.nodeName()) + QLatin1Char('=') + visible(attribute.nodeValue());
        }
        std::sort(all.begin(), all.end());
        return all.join(QString());
    }

    static QString visible(const QString &text)
    {
        QString shown;
        for (const QChar c : text) {
            if (c.unicode() > 0x20 && c.unicode() < 0x7f && c != QLatin1Char('\\'))
                shown += c;
            else
                shown += QStringLiteral("\\%1;").arg(c.unicode(), 0, 16);
        }
        return QLatin1Char('"') + shown + QLatin1Char('"');
    }

    static int depthOf(QDomNode node)
    {
        int depth = 0;
        for (; !node.parentNode().isNull(); node = node.parentNode())
            ++depth;
        return depth;
    }
};

// The bytes read by the plain reader and by the reader of any form, each
// with a watcher of its own: whether the plain reader read them, whether
// the other did, and the steps of each.
struct XmlTreeReads
{
    bool plainRead = false;
    bool fullRead = false;
    QStringList plainSteps;
    QStringList fullSteps;
};

// Whether the tree read the bytes, and the steps its watcher saw and the
// tree it left; Tree is PlainXmlTree or StreamedXmlTree.
template <typename Tree, typename Result>
bool readXmlTreeSteps(const QByteArray &bytes, Result read, QStringList *seen)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    XmlTreeSteps steps;
    Tree tree;
    const bool wasRead = tree.read(&buffer, &steps) == read;
    steps.noteTree(tree.document());
    *seen = steps.steps;
    return wasRead;
}

inline XmlTreeReads readXmlTreeBothWays(const QByteArray &bytes)
{
    XmlTreeReads reads;
    reads.plainRead = readXmlTreeSteps<PlainXmlTree>(bytes, PlainXmlTree::Read, &reads.plainSteps);
    reads.fullRead = readXmlTreeSteps<StreamedXmlTree>(bytes, StreamedXmlTree::Streamed, &reads.fullSteps);
    return reads;
}

// Where the two reads part: an empty string when their steps agree, else
// the first step that differs, as each reader saw it.
inline QString firstDifferentStep(const XmlTreeReads &reads)
{
    if (reads.plainSteps == reads.fullSteps)
        return QString();
    int step = 0;
    while (reads.plainSteps.value(step) == reads.fullSteps.value(step))
        ++step;
    return QStringLiteral("at step %1:\n  plain: %2\n  full:  %3")
        .arg(step)
        .arg(reads.plainSteps.value(step).left(300), reads.fullSteps.value(step).left(300));
}

#endif // SUPPORT_XMLTREESTEPS_H
