#include "model/xml/streamedxmltree.h"

#include "model/xml/boundedxmltext.h"
#include "model/xml/characterreferencesource.h"

#include <QIODevice>
#include <QVector>
#include <QXmlInputSource>
#include <QXmlSimpleReader>

// The document tree parses through the SAX classes, which Qt 5.15 marks as
// deprecated; reading as the tree reads means reading through them.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED

namespace {

// The device read in pieces as long as asked for, up to its end, as the
// document tree reads the buffer setContent makes of its bytes: the parser
// decides the encoding from the first piece, and where a declaration of it
// runs past that piece, what it decides depends on where the piece ends.
// Keeps what it gives while asked to, so that the text can be read again.
class WholePiecesDevice : public QIODevice
{
public:
    explicit WholePiecesDevice(QIODevice *source)
        : m_source(source)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }

    bool isSequential() const override { return true; }

    void stopKeeping()
    {
        m_keeping = false;
        m_kept = QByteArray();
    }
    // What was given while keeping, then the rest of the source; false when
    // the source fails.
    bool readAllBytes(QByteArray *bytes)
    {
        *bytes = m_kept;
        m_kept = QByteArray();
        if (m_failed)
            return false;
        char chunk[1 << 14];
        for (;;) {
            const qint64 got = m_source->read(chunk, sizeof chunk);
            if (got < 0)
                return false;
            if (got == 0)
                return true;
            bytes->append(chunk, int(got));
        }
    }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        qint64 total = 0;
        while (total < maxSize && !m_failed) {
            const qint64 got = m_source->read(data + total, maxSize - total);
            if (got < 0)
                m_failed = true;
            if (got <= 0)
                break;
            total += got;
        }
        if (total == 0 && m_failed)
            return -1;
        if (m_keeping)
            m_kept.append(data, int(total));
        return total;
    }

    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QIODevice *m_source;
    QByteArray m_kept;
    bool m_keeping = true;
    bool m_failed = false;
};

// The text as the parser takes it, one character at a time (its
// references beyond U+FFFF spelled so that the parser keeps them whole):
// counts them and notes where the last "<" stood. A character that stands
// for the end of the data is never counted; the order of the positions is
// all that is asked of them.
class CountingSource : public CharacterReferenceSource
{
public:
    explicit CountingSource(QIODevice *device)
        : CharacterReferenceSource(device)
    {
    }

    QChar next() override
    {
        const QChar c = CharacterReferenceSource::next();
        const ushort u = c.unicode();
        if (u != EndOfData && u != EndOfDocument) {
            ++m_position;
            if (u == '<')
                m_lastOpening = m_position;
        }
        return c;
    }

    qint64 position() const { return m_position; }
    qint64 lastOpening() const { return m_lastOpening; }

private:
    qint64 m_position = 0;
    qint64 m_lastOpening = 0;
};

// Stands between the parser and the document tree's builder: passes every
// step on to the builder, but nothing inside an element left empty, and
// shows the watcher the tree after each one.
class Builder : public QXmlDefaultHandler
{
public:
    Builder(QDomDocument *document, CountingSource *source, WholePiecesDevice *pieces,
            StreamedXmlTree::Watcher *watcher)
        : m_document(document), m_source(source), m_pieces(pieces), m_watcher(watcher)
    {
    }

    QXmlContentHandler *content = nullptr;
    QXmlLexicalHandler *lexical = nullptr;
    QXmlDeclHandler *decl = nullptr;

    bool wantsWholeTree() const { return m_wholeTree; }
    bool stopped() const { return m_stopped; }

    // --- Content ---------------------------------------------------------

    void setDocumentLocator(QXmlLocator *locator) override
    {
        if (content)
            content->setDocumentLocator(locator);
    }
    bool startDocument() override { return content->startDocument(); }
    bool endDocument() override { return flushSkipped(false) && content->endDocument(); }
    bool startPrefixMapping(const QString &prefix, const QString &uri) override
    {
        return content->startPrefixMapping(prefix, uri);
    }
    bool endPrefixMapping(const QString &prefix) override { return content->endPrefixMapping(prefix); }

    bool startElement(const QString &uri, const QString &localName, const QString &qName,
                      const QXmlAttributes &attributes) override
    {
        if (!flushSkipped(true))
            return false;
        if (m_depth == 0) {
            // Every entity is declared before the root.
            if (m_entityStandsForMarkup) {
                m_wholeTree = true;
                return false;
            }
            m_pieces->stopKeeping();
        }
        // The parser recurses through the nesting: it is stopped before it
        // gets far.
        if (++m_depth > MaxXmlTextDepth) {
            m_stopped = true;
            return false;
        }
        if (!building())
            return true;
        if (!content->startElement(uri, localName, qName, attributes))
            return false;
        const QDomNode parent = m_open.isEmpty() ? QDomNode(*m_document) : QDomNode(m_open.last());
        const QDomElement element = parent.lastChild().toElement();
        m_open.append(element);
        switch (m_watcher->elementStarted(element, m_depth)) {
        case StreamedXmlTree::Watcher::Build:
            return true;
        case StreamedXmlTree::Watcher::LeaveEmpty:
            m_emptyFrom = m_depth;
            return true;
        case StreamedXmlTree::Watcher::Stop:
            break;
        }
        m_stopped = true;
        return false;
    }

    bool endElement(const QString &uri, const QString &localName, const QString &qName) override
    {
        if (!flushSkipped(false))
            return false;
        const int depth = m_depth--;
        if (m_emptyFrom > 0 && depth > m_emptyFrom)
            return true;
        if (depth == m_emptyFrom)
            m_emptyFrom = 0;
        if (!content->endElement(uri, localName, qName))
            return false;
        m_open.removeLast();
        return settle();
    }

    bool characters(const QString &text) override
    {
        if (!flushSkipped(false))
            return false;
        return !building() || (content->characters(text) && settle());
    }

    bool ignorableWhitespace(const QString &text) override
    {
        if (!flushSkipped(false))
            return false;
        return !building() || (content->ignorableWhitespace(text) && settle());
    }

    bool processingInstruction(const QString &target, const QString &data) override
    {
        if (!flushSkipped(false))
            return false;
        return !building() || (content->processingInstruction(target, data) && settle());
    }

    // Kept until the next step tells whether it stood in content.
    bool skippedEntity(const QString &name) override
    {
        m_skipped.append({name, m_source->position()});
        return true;
    }

    // --- Lexical -----------------------------------------------------------

    bool startDTD(const QString &name, const QString &publicId, const QString &systemId) override
    {
        return !lexical || lexical->startDTD(name, publicId, systemId);
    }
    bool endDTD() override { return !lexical || lexical->endDTD(); }
    bool startEntity(const QString &name) override
    {
        return !flushSkipped(false) ? false : !lexical || !building() || lexical->startEntity(name);
    }
    bool endEntity(const QString &name) override
    {
        return !flushSkipped(false) ? false : !lexical || !building() || lexical->endEntity(name);
    }
    bool startCDATA() override
    {
        return !flushSkipped(false) ? false : !lexical || !building() || lexical->startCDATA();
    }
    bool endCDATA() override
    {
        return !flushSkipped(false) ? false : !lexical || !building() || lexical->endCDATA();
    }
    bool comment(const QString &text) override
    {
        if (!flushSkipped(false))
            return false;
        return !lexical || !building() || (lexical->comment(text) && settle());
    }

    // --- Declarations ------------------------------------------------------

    bool attributeDecl(const QString &element, const QString &attribute, const QString &type,
                       const QString &valueDefault, const QString &value) override
    {
        return !decl || decl->attributeDecl(element, attribute, type, valueDefault, value);
    }
    bool internalEntityDecl(const QString &name, const QString &value) override
    {
        // A general entity whose text holds markup; a character reference
        // may be one of "<".
        if (!name.startsWith(QLatin1Char('%'))
            && (value.contains(QLatin1Char('<')) || value.contains(QLatin1String("&#")))) {
            m_entityStandsForMarkup = true;
        }
        return !decl || decl->internalEntityDecl(name, value);
    }
    bool externalEntityDecl(const QString &name, const QString &publicId, const QString &systemId) override
    {
        return !decl || decl->externalEntityDecl(name, publicId, systemId);
    }

    QString errorString() const override { return content ? content->errorString() : QString(); }

private:
    struct Skipped
    {
        QString name;
        qint64 position;
    };

    bool building() const { return m_emptyFrom == 0; }

    // The entities the parser did not know, up to the step now reported.
    // Those met before the root and those in attribute values (after the
    // "<" of the start tag now reported) are no nodes of the tree.
    bool flushSkipped(bool beforeStartTag)
    {
        if (m_skipped.isEmpty())
            return true;
        const QVector<Skipped> skipped = m_skipped;
        m_skipped.clear();
        bool added = false;
        for (const Skipped &entity : skipped) {
            if (m_depth == 0 || !building() || (beforeStartTag && entity.position > m_source->lastOpening()))
                continue;
            if (!content->skippedEntity(entity.name))
                return false;
            added = true;
        }
        return !added || settle();
    }

    bool settle()
    {
        if (m_depth == 0 || !building())
            return true;
        if (m_watcher->settle(m_open.last(), m_depth))
            return true;
        m_stopped = true;
        return false;
    }

    QDomDocument *m_document;
    CountingSource *m_source;
    WholePiecesDevice *m_pieces;
    StreamedXmlTree::Watcher *m_watcher;
    // The elements open in the tree, the root first.
    QVector<QDomElement> m_open;
    // Elements open in the text, built or not.
    int m_depth = 0;
    // The depth of the element left empty that is open, or 0.
    int m_emptyFrom = 0;
    QVector<Skipped> m_skipped;
    bool m_entityStandsForMarkup = false;
    bool m_wholeTree = false;
    bool m_stopped = false;
};

// The document tree's own parser, set up as the tree sets up its own, with
// the builder standing between it and the tree.
class BuildingReader : public QXmlSimpleReader
{
public:
    explicit BuildingReader(Builder *builder)
        : m_builder(builder)
    {
        setFeature(QStringLiteral("http://xml.org/sax/features/namespaces"), false);
        setFeature(QStringLiteral("http://xml.org/sax/features/namespace-prefixes"), true);
        setFeature(QStringLiteral("http://trolltech.com/xml/features/report-whitespace-only-CharData"), false);
    }

    void setContentHandler(QXmlContentHandler *handler) override
    {
        m_builder->content = handler;
        QXmlSimpleReader::setContentHandler(handler ? m_builder : nullptr);
    }
    void setLexicalHandler(QXmlLexicalHandler *handler) override
    {
        m_builder->lexical = handler;
        QXmlSimpleReader::setLexicalHandler(m_builder);
    }
    void setDeclHandler(QXmlDeclHandler *handler) override
    {
        m_builder->decl = handler;
        QXmlSimpleReader::setDeclHandler(m_builder);
    }

private:
    Builder *m_builder;
};

} // namespace

StreamedXmlTree::~StreamedXmlTree()
{
    dismantle(m_document);
}

StreamedXmlTree::Result StreamedXmlTree::read(QIODevice *device, Watcher *watcher)
{
    dismantle(m_document);
    m_document = QDomDocument();
    WholePiecesDevice pieces(device);
    CountingSource source(&pieces);
    Builder builder(&m_document, &source, &pieces, watcher);
    BuildingReader reader(&builder);
    const bool parsed = m_document.setContent(&source, &reader);
    if (!builder.wantsWholeTree())
        return parsed && !builder.stopped() ? Streamed : Refused;

    dismantle(m_document);
    m_document = QDomDocument();
    QByteArray bytes;
    if (!pieces.readAllBytes(&bytes))
        return Refused;
    return setBoundedXmlContent(m_document, bytes) ? WholeTree : Refused;
}

void StreamedXmlTree::dismantle(QDomDocument &document)
{
    QDomNode node = document;
    while (!node.isNull()) {
        const QDomNode child = node.lastChild();
        if (!child.isNull()) {
            node = child;
            continue;
        }
        if (node == document)
            break;
        QDomNode parent = node.parentNode();
        parent.removeChild(node);
        node = parent;
    }
}

QT_WARNING_POP
