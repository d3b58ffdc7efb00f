#include "model/xml/boundedxmltext.h"

#include <QBuffer>
#include <QDomDocument>
#include <QXmlInputSource>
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
// at the first element too deep, before the recursion gets far. A text
// that is not well-formed is left to the tree's parse to refuse.
bool nestsWithinTheBound(QXmlInputSource *source)
{
    QXmlSimpleReader reader;
    reader.setFeature(QStringLiteral("http://xml.org/sax/features/namespaces"), false);
    reader.setFeature(QStringLiteral("http://xml.org/sax/features/namespace-prefixes"), true);
    reader.setFeature(QStringLiteral("http://trolltech.com/xml/features/report-whitespace-only-CharData"), false);
    DepthCounter counter;
    reader.setContentHandler(&counter);
    reader.parse(source);
    return !counter.tooDeep();
}

bool failed(QDomDocument &document)
{
    // A parser that fails may keep what it read up to the fault.
    document = QDomDocument();
    return false;
}

} // namespace

bool setBoundedXmlContent(QDomDocument &document, const QString &text, bool *tooDeep)
{
    document = QDomDocument();
    QXmlInputSource source;
    source.setData(text);
    const bool within = nestsWithinTheBound(&source);
    if (tooDeep)
        *tooDeep = !within;
    if (within && document.setContent(text, false))
        return true;
    return failed(document);
}

bool setBoundedXmlContent(QDomDocument &document, const QByteArray &bytes)
{
    document = QDomDocument();
    // As setContent reads bytes: through a buffer, in its pieces.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QXmlInputSource source(&buffer);
    if (nestsWithinTheBound(&source) && document.setContent(bytes, false))
        return true;
    return failed(document);
}

QT_WARNING_POP
