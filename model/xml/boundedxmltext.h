#ifndef BOUNDEDXMLTEXT_H
#define BOUNDEDXMLTEXT_H

#include <QByteArray>
#include <QString>

class QDomDocument;

// XML text from outside the program's own memory (a document file, the
// clipboard, a drop) is read only when its elements nest at most this deep:
// the document tree's parser goes through the nesting by recursion, as the
// tree is freed, and a text nested some ten thousand levels deep ends in a
// stack overflow. No shape reader goes anywhere near it (a shape at the
// deepest level read lies fewer than 140 elements down).
constexpr int MaxXmlTextDepth = 512;

// Every parse below is QDomDocument::setContent's without namespace
// processing (the text, or the bytes in the encoding they declare), but
// for two things (CharacterReferenceSource): a character reference beyond
// U+FFFF reads as the character it names, and one beyond U+10FFFF makes the
// text not well-formed; and UTF-8 bytes that end inside a character end in
// U+FFFD, where setContent drops those bytes.

// Parses the text into the document. False, with the document left empty,
// for a text that is not well-formed or nests deeper than MaxXmlTextDepth;
// *tooDeep, when given, tells the second (the text's nesting is measured up
// to where it stops being well-formed).
bool setBoundedXmlContent(QDomDocument &document, const QString &text, bool *tooDeep = nullptr);
bool setBoundedXmlContent(QDomDocument &document, const QByteArray &bytes);
// The same without measuring the nesting first, for a text already known
// to nest within the bound.
bool setXmlContent(QDomDocument &document, const QByteArray &bytes);

// Why the parse refuses a text: the parser's message (translated in the
// context "QXml", where its own messages are), or the bound it passes, and
// the line and column (from 1) of the first fault.
struct XmlTextFault
{
    QString message;
    int line = 0;
    int column = 0;
};
// The fault of the text as setBoundedXmlContent parses it, found without
// building a tree; an empty message for a text it takes.
XmlTextFault findXmlTextFault(const QString &text);

#endif // BOUNDEDXMLTEXT_H
