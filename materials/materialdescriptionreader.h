#ifndef MATERIALDESCRIPTIONREADER_H
#define MATERIALDESCRIPTIONREADER_H

#include "model/xml/boundedxmltext.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QVector>

#include <climits>

class ShapeNesting;

// Reads a material file description without building its tree: the root's
// attributes and, for each child element of the root, its tag, its
// attributes and the raw UTF-8 text of its content, which stays unparsed
// (a library of thousands of materials would otherwise cost far longer to
// read than to show).
//
// The whole text is checked as it is scanned, as leniently as the document
// parser (QDomDocument) reads it, so that whatever it took before still
// reads the same: start and end tags must pair by name, names must be made
// of XML's name characters (every byte of a longer UTF-8 sequence counts as
// a letter), attributes must be quoted and hold no "<", references must be
// well-formed (an entity other than the five predefined ones stands for
// nothing, a character reference may have any number of digits but must
// name a character up to U+10FFFF, which reads whole, as it does where the
// parser reads a content later: boundedxmltext.h),
// comments, processing instructions and CDATA sections must end, and
// nothing but comments, processing instructions and white space may stand
// outside the root. A text holds "]]>" only where the parser takes it:
// first after a comment, an instruction or an element's end, and right
// after a reference. A repeated attribute takes the last value. Characters
// XML does not allow in text are not looked for; a content holding one
// reads as nothing when it is parsed later. An element nested
// maxContentDepth elements deep in the content of a child of the root (its
// own children lie one deep) makes the text unreadable; inside a material
// (see Entries) it makes that material too deep, as a shape deeper than the
// shape readers go does.
//
// A text with a document type declaration is read by the document parser
// itself: the declaration's internal subset may declare entities whose text
// the references stand for. Its entries are then whole elements. Such a
// text whose references stand for more than maxEntityText characters in all
// (EntityExpansion) is unreadable: the parser would build all of it into
// its tree, and a few kilobytes can stand for gigabytes. So is one nested
// deeper than MaxXmlTextDepth elements, through which the parser recurses.
class MaterialDescriptionReader
{
public:
    // A child element of the root: its attributes (and no children) and the
    // text of its content, empty for an element without any. From a text
    // with a document type, the element with its children and no text.
    struct Entry
    {
        QDomElement element;
        QByteArray content;
    };

    // A material too deep to read: its attributes (and no children) and
    // its whole element as the text holds it, or, from a text with a
    // document type, as the parser gives it back.
    struct Refused
    {
        QDomElement element;
        QByteArray text;
    };

    // The most text the entity references of a text may stand for.
    static constexpr qint64 maxEntityText = 256 * 1024;
    // How deep no element of a root child's content may lie: the shape
    // readers stop far above it, and parsing such a content later would
    // only cost stack when its tree is freed.
    static constexpr int maxContentDepth = 512;

    // What the root's children are.
    enum Entries
    {
        // Material elements, whose shapes are read: a text holding a
        // material too deep (a shape deeper than the shape readers go,
        // ShapeNesting) is unreadable, so that no material is read without
        // its deepest shapes; refused() tells which one.
        Materials,
        // Material elements too, but one too deep is left out of the
        // entries and set aside in refused() with its text; the others read.
        MaterialsSettingAsideTooDeep,
        // Anything else: only their tags are checked.
        OtherEntries
    };

    // Reads the text (UTF-8; a leading byte order mark is skipped). False,
    // with no root and no entries, when it is not well-formed. Entries past
    // maxEntries are checked as the others but not kept.
    bool read(const QByteArray &text, int maxEntries = INT_MAX, Entries entries = Materials);

    // Why the last read refused its text: where it is not well-formed, the
    // document parser's message and place (the parser refuses the texts the
    // reader refuses, but for its bounds); else the bound it passes. An
    // empty message after a read that took its text.
    const XmlTextFault &fault() const { return m_fault; }

    // The root, whose attributes are what it is for; null before a
    // successful read.
    QDomElement root() const { return m_root; }
    const QVector<Entry> &entries() const { return m_entries; }
    // The materials too deep to read, in text order: set aside by a read of
    // MaterialsSettingAsideTooDeep; after a read of Materials that failed
    // because of one, that one.
    const QVector<Refused> &refused() const { return m_refused; }

private:
    struct Name
    {
        const char *begin = nullptr;
        int size = 0;
    };

    void clear();
    bool readWithParser(const QByteArray &text, int maxEntries);
    // Fills m_fault for a text refused; the scan stopped at stoppedAt.
    void findFault(const QByteArray &text, const char *stoppedAt, bool entitiesTooLong);
    bool readDocument();
    bool skipMisc(bool prolog);
    bool readStartTag(Name *name, QDomElement *element, bool *selfClosing);
    bool readDeclaration();
    bool readAttribute(QDomElement *element, Name *attributeName = nullptr);
    bool readEndTag(const Name &expected);
    // *tooDeep tells a material that lies too deep to read.
    bool skipContent(const Name &name, bool *tooDeep);
    // Sets a material too deep aside; false when that makes the text
    // unreadable.
    bool refuse(const QDomElement &element, const QByteArray &text);
    bool entriesAreMaterials() const { return m_entriesMode != OtherEntries; }
    bool skipMarkup(ShapeNesting *shapes = nullptr);
    // afterMarkup: the text follows a comment, an instruction or an
    // element's end, where the document parser lets "]]>" open it.
    bool skipText(const char *end, bool afterMarkup, ShapeNesting *shapes = nullptr);
    bool readName(Name *name);
    bool skipPast(const char *terminator);
    bool checkReference(const char **position, const char *end, QString *decoded) const;
    QString decodeAttributeValue(const char *begin, const char *end) const;
    void skipSpace();
    bool startsWith(const char *text) const;

    QDomDocument m_document;
    QDomElement m_root;
    QVector<Entry> m_entries;
    QVector<Refused> m_refused;
    XmlTextFault m_fault;
    // The text declares a document type.
    bool m_documentType = false;
    int m_maxEntries = INT_MAX;
    Entries m_entriesMode = Materials;
    const char *m_pos = nullptr;
    const char *m_end = nullptr;
};

#endif // MATERIALDESCRIPTIONREADER_H
