#ifndef UTF8CHECK_H
#define UTF8CHECK_H

#include <QByteArray>

// Tells whether bytes are UTF-8 text, fed a piece at a time as a file is
// read. A byte that is no part of a well-formed UTF-8 sequence (a
// continuation byte without its lead, a lead byte without its continuation,
// an overlong form, a surrogate, a character past U+10FFFF, a sequence cut
// off by the end) is no text: every decoder the program reads with puts
// U+FFFD in its place, and a save then writes U+FFFD for the byte. The
// check says where the first such byte stands, so that the user can be
// told before that happens.
//
// One text per instance; any one thread at a time.
class Utf8Check
{
public:
    // The next bytes of the text.
    void feed(const char *bytes, qint64 size);
    void feed(const QByteArray &bytes) { feed(bytes.constData(), bytes.size()); }
    // The text has ended: a sequence still open is no text.
    void finish();

    // The line (from 1) of the first byte that is no text; 0 while every
    // byte fed is text.
    int faultLine() const { return m_faultLine; }

    // The same for a whole text.
    static int faultLineOf(const QByteArray &bytes);

    // Whether the document tree's parser (QXmlInputSource) decodes a text
    // that begins with these bytes as UTF-8: unless a byte order mark or
    // the first character tells UTF-16 or UTF-32, or an XML declaration at
    // the start names an encoding the program knows and that is not UTF-8.
    // A few hundred bytes of the start are enough.
    static bool isReadAsUtf8(const QByteArray &start);

private:
    void fault();

    int m_line = 1;
    int m_faultLine = 0;
    // The continuation bytes the open sequence still needs, and the range
    // its next one must lie in.
    int m_needed = 0;
    uchar m_lowest = 0x80;
    uchar m_highest = 0xbf;
};

#endif // UTF8CHECK_H
