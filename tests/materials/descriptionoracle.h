#ifndef DESCRIPTIONORACLE_H
#define DESCRIPTIONORACLE_H

// The document parser as the oracle of the material description reader,
// shared by its test and the library's fuzz target: the parser reads the
// text as the program read every description before the reader existed
// (QDomDocument on the text decoded as UTF-8, its references beyond U+FFFF
// read whole, wholereferences.h), and wherever it takes a text the reader
// must take it too and give the same root, entries and contents.

#include "materials/entityexpansion.h"
#include "materials/materialdescriptionreader.h"
#include "materials/sketchmaterial.h"
#include "model/xml/boundedxmltext.h"
#include "support/wholereferences.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNamedNodeMap>
#include <QString>
#include <QStringList>

#include <algorithm>

// A node as text: elements with their attributes sorted and children, text
// and CDATA as their values; comments and processing instructions are no
// content.
inline QString oracleCanonical(const QDomNode &node)
{
    if (node.isText() || node.isCDATASection())
        return QStringLiteral("[") + node.nodeValue() + QStringLiteral("]");
    if (!node.isElement())
        return QString();
    const QDomElement element = node.toElement();
    QStringList attributes;
    const QDomNamedNodeMap map = element.attributes();
    for (int i = 0; i < map.count(); ++i)
        attributes.append(map.item(i).nodeName() + QStringLiteral("=") + map.item(i).nodeValue());
    std::sort(attributes.begin(), attributes.end());
    QString text = QStringLiteral("<") + element.tagName() + QLatin1Char(' ') + attributes.join(QLatin1Char('|'))
        + QLatin1Char('>');
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
        text += oracleCanonical(child);
    return text + QStringLiteral("</>");
}

inline QString oracleCanonicalChildren(const QDomNode &node)
{
    QString text;
    for (QDomNode child = node.firstChild(); !child.isNull(); child = child.nextSibling())
        text += oracleCanonical(child);
    return text;
}

inline QString oracleCanonicalAttributes(const QDomElement &element)
{
    QDomElement bare = element.cloneNode(false).toElement();
    return oracleCanonical(bare);
}

// The parser's reading of a description.
inline bool oracleParse(const QByteArray &text, QDomDocument *document)
{
    return setContentWithWholeReferences(document, QString::fromUtf8(text));
}

// Whether every material of the parsed description reads whole.
inline bool oracleMaterialsReadWhole(const QDomDocument &document)
{
    for (QDomElement child = document.documentElement().firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        if (!SketchMaterial::readsWhole(child))
            return false;
    }
    return true;
}

// Whether the parser's reading is the oracle of the text: only where
// building its tree is affordable (the reader refuses the others).
inline bool parserIsTheOracleOf(const QByteArray &text)
{
    constexpr qint64 affordable = MaterialDescriptionReader::maxEntityText;
    return EntityExpansion::expandedSize(text, affordable) <= affordable;
}

// How many levels of elements the document holds, its root the first; 0
// for none. Walked without recursion: a text may nest thousands deep.
inline int oracleElementDepth(const QDomDocument &document)
{
    const QDomNode root = document.documentElement();
    int deepest = 0;
    // The elements from the root down to `at`, `at` included.
    int depth = 0;
    QDomNode at = root;
    while (!at.isNull()) {
        if (at.isElement())
            deepest = std::max(deepest, ++depth);
        if (!at.firstChild().isNull()) {
            at = at.firstChild();
            continue;
        }
        // Out of `at` and of every node it ends.
        for (;;) {
            if (at.isElement())
                --depth;
            if (at == root)
                return deepest;
            if (!at.nextSibling().isNull()) {
                at = at.nextSibling();
                break;
            }
            at = at.parentNode();
        }
    }
    return deepest;
}

// Whether the reader refuses the parsed text by design, for the depth of
// its nesting: the bound its header states, MaxXmlTextDepth for a text
// with a document type, which the parser reads, else
// MaterialDescriptionReader::maxContentDepth within a child of the root
// (which lies two levels down).
inline bool oracleNestsPastTheReadersBound(const QDomDocument &document)
{
    const int depth = oracleElementDepth(document);
    if (!document.doctype().name().isEmpty())
        return depth > MaxXmlTextDepth;
    return depth >= 2 + MaterialDescriptionReader::maxContentDepth;
}

// An empty string when the reader agrees with the parser on the text, else
// what differs. With lenient set, a text the reader takes and the parser
// refuses counts as agreement: the reader takes any non-ASCII byte for a
// letter of a name.
inline QString compareReaderWithParser(const QByteArray &text, bool lenient = false)
{
    QDomDocument oracle;
    const bool parsed = oracleParse(text, &oracle);
    MaterialDescriptionReader reader;
    const bool read = reader.read(text);
    if (!parsed)
        return read && !lenient ? QStringLiteral("the reader took a text the parser refuses") : QString();
    // The parser recurses through any nesting; the reader stops at its bound.
    if (oracleNestsPastTheReadersBound(oracle))
        return read ? QStringLiteral("the reader took a text nested past its bound") : QString();
    // A material the shape readers would read without its deepest shapes
    // makes the text unreadable.
    if (!oracleMaterialsReadWhole(oracle))
        return read ? QStringLiteral("the reader took a material too deep to read whole") : QString();
    if (!read)
        return QStringLiteral("the reader refused a text the parser takes");

    const QDomElement root = oracle.documentElement();
    if (oracleCanonicalAttributes(root) != oracleCanonicalAttributes(reader.root()))
        return QStringLiteral("root: ") + oracleCanonicalAttributes(reader.root());
    int index = 0;
    for (QDomElement child = root.firstChildElement(); !child.isNull(); child = child.nextSiblingElement(), ++index) {
        if (index >= reader.entries().size())
            return QStringLiteral("too few entries");
        const MaterialDescriptionReader::Entry &entry = reader.entries().at(index);
        if (oracleCanonicalAttributes(child) != oracleCanonicalAttributes(entry.element))
            return QStringLiteral("entry %1: %2").arg(index).arg(oracleCanonicalAttributes(entry.element));
        QString content = oracleCanonicalChildren(entry.element);
        if (!entry.content.isEmpty()) {
            QDomDocument parsedContent;
            if (!setContentWithWholeReferences(&parsedContent, QByteArray("<M>") + entry.content + QByteArray("</M>")))
                return QStringLiteral("entry %1: its content does not parse").arg(index);
            content = oracleCanonicalChildren(parsedContent.documentElement());
        }
        if (content != oracleCanonicalChildren(child))
            return QStringLiteral("entry %1 content: %2").arg(index).arg(content);
    }
    if (index != reader.entries().size())
        return QStringLiteral("too many entries");
    return QString();
}

#endif // DESCRIPTIONORACLE_H
