#include "model/xml/boundedxmltext.h"

#include "model/xml/characterreferencesource.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDomDocument>
#include <QXmlSimpleReader>

// The document tree parses through the SAX classes, which Qt 5.15 marks as
// deprecated; the check must parse exactly as the tree does.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED

namespace {

// Counts the nesting, and notes the parser's first fault.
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
    bool fatalError(const QXmlParseException &exception) override
    {
        if (m_fault.message.isEmpty()) {
            m_fault.message = m_tooDeep
                ? QCoreApplication::translate("XmlText", "the elements nest more than %1 deep").arg(MaxXmlTextDepth)
                : QCoreApplication::translate("QXml", exception.message().toUtf8().constData());
            m_fault.line = exception.lineNumber();
            m_fault.column = exception.columnNumber();
        }
        return false;
    }
    bool tooDeep() const { return m_tooDeep; }
    const XmlTextFault &fault() const { return m_fault; }

private:
    int m_depth = 0;
    bool m_tooDeep = false;
    XmlTextFault m_fault;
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
    reader.setErrorHandler(counter);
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

XmlTextFault findXmlTextFault(const QString &text)
{
    CharacterReferenceSource source;
    source.setData(text);
    DepthCounter counter;
    measure(&source, &counter);
    return counter.fault();
}

QT_WARNING_POP
