#include "model/xml/boundedxmltext.h"

#include "model/xml/characterreferencesource.h"

#include <QBuffer>
#include <QDomDocument>
#include <QXmlSimpleReader>

// The document tree parses through the SAX classes, which Qt 5.15 marks as
// deprecated; the check must parse exactly as the tree does.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED

namespace {

class DepthCounter : public QXmlDefaultHandler
{
public:
    bool startElement(const QString &, const QString &, const QString &, const QXmlAttributes &) override
    {
        if (++m_depth <= MaxXmlTextDepth)
            return true;
        m_tooDeep = true;
        return false;
    }
    bool endElement(const QString &, const QString &, const QString &) override
    {
        --m_depth;
        return true;
    }
    bool tooDeep() const { return m_tooDeep; }

private:
    int m_depth = 0;
    bool m_tooDeep = false;
};

// Parses the source with the document tree's parser, set up as the tree
// sets it up, so that it goes as deep as the tree's parse would, and stops
// at the first element too deep, before the recursion gets far.
void measure(QXmlInputSource *source, DepthCounter *counter)
{
    QXmlSimpleReader reader;
    reader.setFeature(QStringLiteral("http://xml.org/sax/features/namespaces"), false);
    reader.setFeature(QStringLiteral("http://xml.org/sax/features/namespace-prefixes"), true);
    reader.setFeature(QStringLiteral("http://trolltech.com/xml/features/report-whitespace-only-CharData"), false);
    reader.setContentHandler(counter);
    reader.parse(source);
}

// A text that is not well-formed is left to the tree's parse to refuse.
bool nestsWithinTheBound(QXmlInputSource *source)
{
    DepthCounter counter;
    measure(source, &counter);
    return !counter.tooDeep();
}

bool failed(QDomDocument &document)
{
    // A parser that fails may keep what it read up to the fault.
    document = QDomDocument();
    return false;
}

// As setContent reads bytes: through a buffer, open before the source is
// made of it, in its pieces.
struct OpenBuffer
{
    explicit OpenBuffer(const QByteArray &bytes)
    {
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
    }
    QBuffer buffer;
};

class BytesSource : private OpenBuffer
{
public:
    explicit BytesSource(const QByteArray &bytes)
        : OpenBuffer(bytes)
    {
    }
    QXmlInputSource *source() { return &m_source; }

private:
    CharacterReferenceSource m_source{&buffer};
};

} // namespace

bool setBoundedXmlContent(QDomDocument &document, const QString &text, bool *tooDeep)
{
    document = QDomDocument();
    CharacterReferenceSource measured;
    measured.setData(text);
    const bool within = nestsWithinTheBound(&measured);
    if (tooDeep)
        *tooDeep = !within;
    CharacterReferenceSource source;
    source.setData(text);
    if (within && document.setContent(&source, false))
        return true;
    return failed(document);
}

bool setBoundedXmlContent(QDomDocument &document, const QByteArray &bytes)
{
    document = QDomDocument();
    BytesSource measured(bytes);
    if (nestsWithinTheBound(measured.source()))
        return setXmlContent(document, bytes);
    return failed(document);
}

bool setXmlContent(QDomDocument &document, const QByteArray &bytes)
{
    document = QDomDocument();
    BytesSource source(bytes);
    return document.setContent(source.source(), false) || failed(document);
}

QT_WARNING_POP
