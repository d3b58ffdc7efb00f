#ifndef BOUNDEDXMLTEXT_H
#define BOUNDEDXMLTEXT_H

#include <QString>

class QDomDocument;

// XML text from outside the program's own files (the clipboard, a drop)
// is parsed into a tree only when its elements nest at most this deep: the
// tree is parsed and freed by recursion, which a text nested deep enough
// ends in a stack overflow, and no shape reader goes anywhere near it.
constexpr int MaxXmlTextDepth = 512;

// Parses the text into the document, as QDomDocument::setContent does
// without namespace processing. False, with the document left empty, for
// a text that is not well-formed or nests deeper than MaxXmlTextDepth.
bool setBoundedXmlContent(QDomDocument &document, const QString &text);

#endif // BOUNDEDXMLTEXT_H
