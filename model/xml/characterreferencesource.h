#ifndef CHARACTERREFERENCESOURCE_H
#define CHARACTERREFERENCESOURCE_H

#include <QByteArray>
#include <QString>
#include <QXmlInputSource>

class QIODevice;

// The document tree parses through the SAX classes, which Qt 5.15 marks as
// deprecated; reading as the tree reads means reading through them.
QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED

// The text of an XML source as the document tree's parser is to read it.
// That parser keeps only the low 16 bits of a character reference
// ("&#x1F600;" reads as U+F600) and takes any number up to 0xFFFFFFFF, so a
// character beyond U+FFFF that another program wrote as a reference would be
// read, shown and saved as another one. This source gives the parser such a
// reference as the references to the two halves of its surrogate pair
// ("&#xD83D;&#xDE00;"), which it keeps whole: the character it names. A
// reference beyond U+10FFFF, which names no character, is given as "&#;",
// which the parser refuses as it refuses any malformed reference. Every
// other reference, a surrogate or a character XML does not allow included,
// reaches the parser as it stands, and it reads those as before.
//
// Where a reference is no reference (in a comment, a CDATA section, an
// instruction or a literal of the document type) the parser keeps what it
// is given as text: such text keeps the meaning of the reference, spelled
// so, and none of it is ever read as a value.
//
// Bytes read as UTF-8 that end inside a character reach the parser as
// U+FFFD, as every other sequence that is no UTF-8 does (Utf8Check): a
// QXmlInputSource drops them without a trace. Where they follow the root
// element the text is then not well-formed, as with any other character
// there.
//
// Give it to QDomDocument::setContent or QXmlSimpleReader::parse in place
// of a QXmlInputSource. One parse per instance; one thread at a time.
class CharacterReferenceSource : public QXmlInputSource
{
public:
    // A text given by setData.
    CharacterReferenceSource() = default;
    // The device's bytes, decoded as a QXmlInputSource decodes them; the
    // caller keeps the device.
    explicit CharacterReferenceSource(QIODevice *device);

    QChar next() override;
    void reset() override;

protected:
    QString fromRawData(const QByteArray &data, bool beginning = false) override;

private:
    // The next character of the text itself, past a character taken back;
    // the ends of the pieces the source reads are passed over.
    QChar take();
    // The characters of a reference read ahead, given by next() in order.
    QChar give(const QString &characters);

    // Read ahead after a reference that turned out not to be one, and
    // still to be looked at.
    QChar m_takenBack;
    bool m_hasTakenBack = false;
    // What next() still gives before anything else, from m_givenAt.
    QString m_given;
    int m_givenAt = 0;
    // Enough of the bytes' start to see the encoding they are read in, and
    // their last bytes, which may hold a character cut off by the end.
    QByteArray m_start;
    QByteArray m_tail;
};

QT_WARNING_POP

#endif // CHARACTERREFERENCESOURCE_H
