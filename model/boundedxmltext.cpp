#include "model/boundedxmltext.h"

#include <QDomDocument>
#include <QXmlStreamReader>

namespace {

// Reads the text as a stream, which keeps no tree, and stops at the first
// element too deep or the first fault.
bool nestsWithinTheBound(const QString &text)
{
    QXmlStreamReader xml(text);
    xml.setNamespaceProcessing(false);
    int depth = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > MaxXmlTextDepth)
            return false;
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return !xml.hasError();
}

} // namespace

bool setBoundedXmlContent(QDomDocument &document, const QString &text)
{
    document = QDomDocument();
    if (nestsWithinTheBound(text) && document.setContent(text))
        return true;
    // A parser that fails may keep what it read up to the fault.
    document = QDomDocument();
    return false;
}
