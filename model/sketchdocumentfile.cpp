// SketchDocument: the "Document" element and the document file.
#include "model/sketchdocument.h"

#include "model/xml/boundedxmltext.h"
#include "model/geometry/coordinates.h"
#include "model/sketchglobals.h"
#include "model/sketchlayer.h"
#include "model/sketchshape.h"
#include "model/sketchslice.h"
#include "model/sketchtextlayout.h"
#include "model/shapenesting.h"
#include "model/xml/streamedxmltree.h"
#include "model/files/filehelpers.h"
#include "model/files/filestamp.h"
#include "model/xml/plainxmltree.h"
#include "model/xml/utf8check.h"
#include "model/xml/xmlattributes.h"
#include "model/xml/xmltextwriter.h"

#include <QBuffer>
#include <QDomDocument>
#include <QDomElement>

#include <memory>

namespace {

const QString RootTag = QStringLiteral("Storyloom");
const QString DocumentTag = QStringLiteral("Document");
const QString PaperColorTag = QStringLiteral("PaperColor");
const QString PaperBorderTag = QStringLiteral("PaperBorder");
const QString SliceTag = QStringLiteral("Slice");
const QString LayerTag = QStringLiteral("Layer");
const QString PaperSizeAttribute = QStringLiteral("PaperSize");
const QString WorkIdAttribute = QStringLiteral("WorkId");
const QString WorkTitleAttribute = QStringLiteral("WorkTitle");
const QString WorkTagsAttribute = QStringLiteral("WorkTags");

SketchStroke defaultPaperBorder()
{
    return SketchStroke(Qt::black, 1, SketchStrokeSquare);
}

// --- Reading the XML text ----------------------------------------------------
// The file is parsed as it is read, a piece at a time, into the tree the
// whole-file read (QDomDocument::setContent) builds of it, so that both take
// and refuse the same files and read the same content: by PlainXmlTree where
// the text is of the plain form the program writes, and otherwise, reading
// the file once more, by the whole-file read's own parser and builder
// (StreamedXmlTree). Each shape is read as soon as its element is complete
// and then taken out of the tree, and whatever nothing reads is taken out or
// left empty, so that the whole file never lives as one tree. New layers are
// made on the side and handed over only when the whole file has proved
// well-formed.

// The depth of the Document element's children; 1 is the root. A text
// nested deeper than MaxXmlTextDepth is refused as it is parsed: a shape too
// deep to read must show before that.
constexpr int kDocumentChildDepth = 3;
static_assert(kDocumentChildDepth + 2 * (SketchShape::MaxReadNesting + 1) + 1 < MaxXmlTextDepth,
              "a shape too deep to read must show before the text is too deep to parse");

bool isShapeTag(const QString &name)
{
    return name == QLatin1String("Shape") || name == QLatin1String("Group");
}

// Whether no shape within the node (its members and frames too) holds a
// text longer than the text layout takes.
bool textsFit(const QDomNode &shape)
{
    const QString text = QStringLiteral("Text");
    QDomElement element = shape.toElement();
    while (!element.isNull()) {
        if (isShapeTag(element.tagName()) && element.attributeNode(text).value().size() > SketchTextLayout::MaxTextLength)
            return false;
        // Depth first, no further up than the shape.
        QDomElement next = element.firstChildElement();
        for (QDomElement up = element; next.isNull() && up != shape; up = up.parentNode().toElement())
            next = up.nextSiblingElement();
        element = next;
    }
    return true;
}

// The bytes of a device as they come, checked on the way (Utf8Check) where
// the parser decodes them as UTF-8.
class Utf8CheckedDevice : public QIODevice
{
public:
    explicit Utf8CheckedDevice(QIODevice *source)
        : m_source(source)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }

    // Reads what the parser left, then tells the line of the first byte
    // that is no text; 0 when all are text, or when the text is not read
    // as UTF-8.
    int faultLineToEnd()
    {
        char chunk[1 << 14];
        while (read(chunk, sizeof chunk) > 0) {
        }
        if (!Utf8Check::isReadAsUtf8(m_start))
            return 0;
        m_check.finish();
        return m_check.faultLine();
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        const qint64 got = m_source->read(data, maxSize);
        if (got > 0) {
            m_check.feed(data, got);
            if (m_start.size() < kStartBytes)
                m_start.append(data, int(qMin<qint64>(got, kStartBytes - m_start.size())));
        }
        return got;
    }

    qint64 writeData(const char *, qint64) override { return -1; }

private:
    // Enough of the start to see the encoding it is read in.
    static constexpr int kStartBytes = 1024;

    QIODevice *m_source;
    QByteArray m_start;
    Utf8Check m_check;
};

class DocumentFileReader : public StreamedXmlTree::Watcher
{
public:
    enum Parser
    {
        // PlainXmlTree: reads a text of the plain form only.
        PlainForm,
        // StreamedXmlTree: reads any text.
        AnyForm
    };

    DocumentFileReader(SketchDocument *document, Parser parser)
        : m_document(document), m_parser(parser)
    {
    }
    ~DocumentFileReader() override { qDeleteAll(m_layers); }
    DocumentFileReader(const DocumentFileReader &) = delete;
    DocumentFileReader &operator=(const DocumentFileReader &) = delete;

    // False when the text is not well-formed, the root's first child is
    // not a "Document" element, or a shape holds members or frames deeper
    // than the shape readers read them: such a file would lose them on the
    // way; or a shape holds a text longer than a text is laid out
    // (SketchTextLayout::MaxTextLength). Also false, with leftToAnyForm(), where the plain form's reader
    // did not read the text.
    bool read(QIODevice *device)
    {
        // The plain form is UTF-8 through and through.
        if (m_parser == PlainForm) {
            m_leftToAnyForm = m_plainTree.read(device, this) != PlainXmlTree::Read;
            return !m_leftToAnyForm && !m_element.isNull();
        }
        Utf8CheckedDevice checked(device);
        bool read = false;
        switch (m_tree.read(&checked, this)) {
        case StreamedXmlTree::Streamed:
            read = !m_element.isNull();
            break;
        case StreamedXmlTree::WholeTree:
            read = takeWholeTree();
            break;
        case StreamedXmlTree::Refused:
            break;
        }
        if (read)
            m_undecodableLine = checked.faultLineToEnd();
        return read;
    }

    // The line of the first byte that is no text in a file the reader of
    // any form read; 0 when every byte is text, and for the plain form.
    int undecodableLine() const { return m_undecodableLine; }

    // The Document element, read by SketchDocument::readXml with the layers
    // read already: what is left of it once its shapes were read, or the
    // whole element where the file was read as one tree (no layers then).
    QDomElement documentElement() const { return m_element; }
    // The text is for the reader of any form to read, from its start.
    bool leftToAnyForm() const { return m_leftToAnyForm; }
    // The layers read, one for each child named "Layer" in file order; the
    // caller takes them over.
    QList<SketchLayer *> takeLayers()
    {
        const QList<SketchLayer *> layers = m_layers;
        m_layers.clear();
        return layers;
    }

private:
    Start elementStarted(const QDomElement &element, int depth) override
    {
        if (depth == 1)
            return Build;
        if (depth == 2) {
            // Only the root's first child is read; a later one is not.
            if (!m_element.isNull())
                return LeaveEmpty;
            if (element.tagName() != DocumentTag || !element.previousSibling().isNull())
                return Stop;
            m_element = element;
            return Build;
        }
        const QString name = element.tagName();
        if (depth == kDocumentChildDepth)
            return startDocumentChild(element, name);
        if (depth == kDocumentChildDepth + 1 && element.parentNode() == m_layerElement)
            return isShapeTag(name) ? Build : LeaveEmpty;
        return Build;
    }

    bool settle(const QDomElement &element, int depth) override
    {
        if (depth == 1) {
            // Nothing may stand before the Document element, and nothing
            // after it is read.
            const QDomNode first = element.firstChild();
            if (!first.isNull() && first != m_element)
                return false;
            QDomNode root = element;
            while (!first.isNull() && !m_element.nextSibling().isNull())
                root.removeChild(m_element.nextSibling());
            return true;
        }
        if (depth == 2 && element == m_element) {
            settleDocumentChildren();
            return true;
        }
        if (depth == kDocumentChildDepth && element == m_layerElement)
            return readShapes();
        return true;
    }

    // What SketchDocument::readXml reads of the Document's children is
    // built: every "Layer" (whose shapes are read as they come) and
    // "Slice", and the first "PaperColor" and "PaperBorder".
    Start startDocumentChild(const QDomElement &element, const QString &name)
    {
        if (name == LayerTag) {
            m_layerElement = element;
            m_layer = addLayer(element);
            return Build;
        }
        if (name == SliceTag)
            return Build;
        if ((name == PaperColorTag || name == PaperBorderTag) && m_element.firstChildElement(name) == element)
            return Build;
        return LeaveEmpty;
    }

    // The Document's children completed since the last look: those that
    // readXml reads stay, the others are taken out. Every node named
    // "Layer" gives a layer in turn, one that is no element a layer read
    // from nothing.
    void settleDocumentChildren()
    {
        QDomNode node = m_lastKept.isNull() ? m_element.firstChild() : m_lastKept.nextSibling();
        while (!node.isNull()) {
            const QDomNode next = node.nextSibling();
            const QString name = node.nodeName();
            bool keep = name == LayerTag || name == SliceTag;
            if (name == LayerTag && !node.isElement())
                addLayer(QDomElement());
            if (node.isElement() && (name == PaperColorTag || name == PaperBorderTag))
                keep = m_element.firstChildElement(name) == node;
            if (keep)
                m_lastKept = node;
            else
                m_element.removeChild(node);
            node = next;
        }
    }

    SketchLayer *addLayer(const QDomElement &element)
    {
        auto *layer = new SketchLayer(m_document);
        m_layers.append(layer);
        // The element holds no child yet: its attributes only.
        layer->readXml(element);
        return layer;
    }

    // Every child of the open layer element is complete: each is read as
    // the layer reads it, then taken out.
    bool readShapes()
    {
        for (QDomNode node = m_layerElement.firstChild(); !node.isNull(); node = m_layerElement.firstChild()) {
            if (!ShapeNesting::fits(node) || !textsFit(node))
                return false;
            m_layer->readChildXml(node);
            m_layerElement.removeChild(node);
        }
        return true;
    }

    // The file read as one tree: nothing read on the way is kept.
    bool takeWholeTree()
    {
        qDeleteAll(m_layers);
        m_layers.clear();
        m_element = QDomElement();
        const QDomNode first = m_tree.document().documentElement().firstChild();
        if (!first.isElement() || first.nodeName() != DocumentTag)
            return false;
        for (QDomNode layer = first.firstChild(); !layer.isNull(); layer = layer.nextSibling()) {
            if (layer.nodeName() != LayerTag)
                continue;
            for (QDomNode shape = layer.firstChild(); !shape.isNull(); shape = shape.nextSibling()) {
                if (!ShapeNesting::fits(shape) || !textsFit(shape))
                    return false;
            }
        }
        m_element = first.toElement();
        return true;
    }

    SketchDocument *m_document;
    const Parser m_parser;
    bool m_leftToAnyForm = false;
    PlainXmlTree m_plainTree;
    int m_undecodableLine = 0;
    StreamedXmlTree m_tree;
    QDomElement m_element;
    QDomNode m_lastKept;
    QDomElement m_layerElement;
    SketchLayer *m_layer = nullptr;
    QList<SketchLayer *> m_layers;
};

} // namespace

// --- The Document element ----------------------------------------------------

void SketchDocument::writeXml(QDomElement &element) const
{
    writeHeadXml(element);
    for (const SketchLayer *layer : m_layers) {
        QDomElement layerElement = appendXmlElement(element, LayerTag);
        layer->writeXml(layerElement);
    }
}

// Everything of the Document element but the layers.
void SketchDocument::writeHeadXml(QDomElement &element) const
{
    if (m_paperSize != SketchGlobals::defaultPaperSize)
        writeXmlSizeAttribute(element, PaperSizeAttribute, m_paperSize);
    // Compared as the file gives them back, so that one save is final.
    if (m_paperColor.asSaved() != SkinBrush::whiteBrush()) {
        QDomElement colorElement = appendXmlElement(element, PaperColorTag);
        m_paperColor.write(colorElement);
    }
    if (m_paperBorder.asSaved() != defaultPaperBorder()) {
        QDomElement borderElement = appendXmlElement(element, PaperBorderTag);
        m_paperBorder.writeXml(borderElement);
    }
    if (!m_workId.isEmpty())
        writeXmlAttribute(element, WorkIdAttribute, m_workId);
    if (!m_workTitle.isEmpty())
        writeXmlAttribute(element, WorkTitleAttribute, m_workTitle);
    if (!m_workTags.isEmpty())
        writeXmlAttribute(element, WorkTagsAttribute, m_workTags);
    for (const SketchSlice *slice : m_slices) {
        QDomElement sliceElement = appendXmlElement(element, SliceTag);
        slice->writeXml(sliceElement);
    }
}

void SketchDocument::readXml(const QDomElement &element)
{
    readXml(element, nullptr);
}

// With readLayers, the "Layer" children were read already: they give those
// layers in turn instead of reading themselves.
void SketchDocument::readXml(const QDomElement &element, QList<SketchLayer *> *readLayers)
{
    clearLayers();
    clearSlices();
    m_paperSize = boundedSize(readXmlSizeAttribute(element, PaperSizeAttribute, SketchGlobals::defaultPaperSize));

    SkinBrush paper = SkinBrush::whiteBrush();
    const QDomElement colorElement = element.firstChildElement(PaperColorTag);
    if (!colorElement.isNull())
        paper.read(colorElement);
    m_paperColor = paper;

    SketchStroke border = defaultPaperBorder();
    const QDomElement borderElement = element.firstChildElement(PaperBorderTag);
    if (!borderElement.isNull())
        border.readXml(borderElement);
    m_paperBorder = border;

    m_workId = readXmlAttribute(element, WorkIdAttribute);
    m_workTitle = readXmlAttribute(element, WorkTitleAttribute);
    m_workTags = readXmlAttribute(element, WorkTagsAttribute);

    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QString name = node.nodeName();
        if (name == LayerTag) {
            if (readLayers && !readLayers->isEmpty()) {
                m_layers.append(readLayers->takeFirst());
                continue;
            }
            SketchLayer *layer = new SketchLayer(this);
            layer->readXml(node.toElement());
            m_layers.append(layer);
        } else if (name == SliceTag) {
            SketchSlice *slice = new SketchSlice(this);
            slice->readXml(node.toElement());
            m_slices.append(slice);
        }
    }
    if (readLayers) {
        qDeleteAll(*readLayers);
        readLayers->clear();
    }
    if (m_layers.isEmpty())
        m_layers.append(new SketchLayer(this, tr("Layer%1").arg(QStringLiteral("1"))));
}

// --- The file ----------------------------------------------------------------

// The text of writeXml, written element by element: each shape's element is
// made, written out and dropped in turn, and the text goes out in pieces, so
// that a large page exists neither as one tree nor as one string.
bool SketchDocument::writeFileText(QIODevice *device) const
{
    XmlTextWriter writer(device);
    writer.writeDeclaration();
    writer.writeStartTag(RootTag, 0);
    writer.closeStartTag(false);

    QDomDocument tree;
    QDomElement documentElement = tree.createElement(DocumentTag);
    writeHeadXml(documentElement);
    writer.writeStartTag(documentElement, 1);
    if (m_layers.isEmpty() && documentElement.firstChild().isNull()) {
        writer.closeStartTag(true);
    } else {
        writer.closeStartTag(false);
        for (QDomElement child = documentElement.firstChildElement(); !child.isNull();
             child = child.nextSiblingElement()) {
            writer.writeElement(child, 2);
        }
        for (const SketchLayer *layer : m_layers) {
            // The layer's own attributes, from a copy of the layer without
            // shapes, so that they follow the layer's writer.
            QDomElement layerElement = tree.createElement(LayerTag);
            SketchLayer head(nullptr, layer->name());
            head.setVisible(layer->isVisible());
            head.setLocked(layer->isLocked());
            head.writeXml(layerElement);
            writer.writeStartTag(layerElement, 2);
            writer.closeStartTag(layer->shapes().isEmpty());
            if (layer->shapes().isEmpty())
                continue;
            for (SketchShape *shape : layer->shapes()) {
                QDomElement shapeElement = tree.createElement(shape->typeName());
                shape->writeXml(shapeElement);
                writer.writeElement(shapeElement, 3);
                if (!writer.flushIfFull())
                    return false;
            }
            writer.writeEndTag(LayerTag, 2);
        }
        writer.writeEndTag(DocumentTag, 1);
    }
    writer.writeEndTag(RootTag, 0);
    return writer.flush();
}

QByteArray SketchDocument::toFileText() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    writeFileText(&buffer);
    return bytes;
}

bool SketchDocument::saveToFile(const QString &fileName, FileStamp *stamp, QString *failure) const
{
    return saveAtomically(
        fileName, [this](QIODevice *device) { return writeFileText(device); }, QIODevice::WriteOnly | QIODevice::Text,
        stamp, failure);
}

bool SketchDocument::loadFromFile(const QString &fileName, FileRead *read,
                                  const std::function<void()> &replacing)
{
    // Everything is read before anything of the document changes. A text
    // the plain form's reader leaves is read again from the file's start.
    std::unique_ptr<DocumentFileReader> reader;
    FileStamp stamp;
    for (const DocumentFileReader::Parser parser : {DocumentFileReader::PlainForm, DocumentFileReader::AnyForm}) {
        reader = std::make_unique<DocumentFileReader>(this, parser);
        if (streamRegularFile(
                fileName, MaximumFileSize, [&reader](QIODevice *device) { return reader->read(device); }, &stamp))
            break;
        if (!reader->leftToAnyForm())
            return false;
    }
    if (read)
        *read = FileRead{stamp, reader->undecodableLine()};
    if (replacing)
        replacing();
    QList<SketchLayer *> layers = reader->takeLayers();
    readXml(reader->documentElement(), &layers);
    updateSliceGrid();
    return true;
}
