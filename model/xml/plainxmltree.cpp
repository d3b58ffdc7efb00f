#include "model/xml/plainxmltree.h"

#include "model/xml/boundedxmltext.h"

#include <QDomElement>
#include <QIODevice>
#include <QVector>

#include <array>
#include <cstring>

namespace {

// The device is read in pieces of this many bytes; a tag longer than what
// is left of a piece makes the buffer grow until it holds the tag.
constexpr int kPieceSize = 64 * 1024;

// The declarations of the plain form, the one the program writes first.
constexpr const char *kDeclarations[] = {
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
    "<?xml version=\"1.0\" encoding=\"utf-8\"?>",
    "<?xml version=\"1.0\"?>",
};
constexpr int kLongestDeclaration = 38;

enum ByteClass : unsigned char {
    Other = 0,
    Space = 1,
    NameStart = 2,
    NameChar = 4,
    // Stands for itself in an attribute value: ASCII but "<", "&" and the
    // controls other than the white space characters.
    ValueChar = 8
};

constexpr std::array<unsigned char, 256> byteClasses()
{
    std::array<unsigned char, 256> classes{};
    for (int c = 0x20; c <= 0x7f; ++c)
        classes[c] = ValueChar;
    classes['<'] = classes['&'] = Other;
    for (const char c : {' ', '\t', '\n', '\r'})
        classes[uchar(c)] = Space | ValueChar;
    for (int c = 'a'; c <= 'z'; ++c)
        classes[c] |= NameStart | NameChar;
    for (int c = 'A'; c <= 'Z'; ++c)
        classes[c] |= NameStart | NameChar;
    classes['_'] |= NameStart | NameChar;
    for (int c = '0'; c <= '9'; ++c)
        classes[c] |= NameChar;
    classes['.'] |= NameChar;
    classes['-'] |= NameChar;
    return classes;
}

constexpr std::array<unsigned char, 256> kByteClasses = byteClasses();

inline bool is(char c, ByteClass byteClass)
{
    return kByteClasses[uchar(c)] & byteClass;
}

// A character that a reference may stand for in the plain form.
inline bool isReferableCharacter(uint c)
{
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd)
        || (c >= 0x10000 && c <= 0x10ffff);
}

// The character as UTF-16, one unit or a surrogate pair.
inline void appendUtf16(uint c, ushort **out)
{
    if (QChar::requiresSurrogates(c)) {
        *(*out)++ = QChar::highSurrogate(c);
        *(*out)++ = QChar::lowSurrogate(c);
    } else {
        *(*out)++ = ushort(c);
    }
}

class PlainParser
{
public:
    PlainParser(QIODevice *device, QDomDocument *document, StreamedXmlTree::Watcher *watcher)
        : m_device(device), m_document(document), m_watcher(watcher)
    {
        m_open.reserve(16);
    }

    // True when the whole text is of the plain form, well-formed and taken
    // by the watcher.
    bool parse()
    {
        if (!skipDeclaration())
            return false;
        bool rootRead = false;
        for (;;) {
            if (!skipSpace())
                return rootRead && !m_failed;
            // After the root, white space only.
            if (rootRead || m_bytes.at(m_pos) != '<')
                return false;
            int end = 0;
            if (!findTagEnd(&end))
                return false;
            const char *tag = m_bytes.constData() + m_pos;
            const char *tagEnd = m_bytes.constData() + end;
            if (!(tag[1] == '/' ? endTag(tag + 2, tagEnd) : startTag(tag + 1, tagEnd)))
                return false;
            m_pos = end + 1;
            rootRead = m_open.isEmpty();
        }
    }

private:
    struct Open
    {
        // Null inside an element left empty.
        QDomElement element;
        QString name;
    };

    // At least `wanted` bytes from the position in the buffer, short only
    // at the device's end or a failure to read.
    bool fill(int wanted)
    {
        if (m_bytes.size() - m_pos >= wanted)
            return true;
        if (m_pos > 0) {
            m_bytes.remove(0, m_pos);
            m_pos = 0;
        }
        while (m_bytes.size() < wanted && !m_atEnd) {
            const int kept = m_bytes.size();
            const int piece = qMax(kPieceSize, wanted - kept);
            m_bytes.resize(kept + piece);
            qint64 got = m_device->read(m_bytes.data() + kept, piece);
            if (got < 0) {
                m_failed = true;
                got = 0;
            }
            m_atEnd = got == 0;
            m_bytes.resize(kept + int(got));
        }
        return m_bytes.size() >= wanted;
    }

    bool skipDeclaration()
    {
        fill(kLongestDeclaration);
        if (m_failed)
            return false;
        const int available = m_bytes.size() - m_pos;
        if (available < 2 || m_bytes.at(m_pos) != '<' || m_bytes.at(m_pos + 1) != '?')
            return true;
        for (const char *declaration : kDeclarations) {
            const int length = int(std::strlen(declaration));
            if (available >= length && std::memcmp(m_bytes.constData() + m_pos, declaration, size_t(length)) == 0) {
                m_pos += length;
                return true;
            }
        }
        return false;
    }

    // Past white space; false at the end of the text.
    bool skipSpace()
    {
        for (;;) {
            const char *bytes = m_bytes.constData();
            const int size = m_bytes.size();
            while (m_pos < size && is(bytes[m_pos], Space))
                ++m_pos;
            if (m_pos < size)
                return true;
            if (!fill(1))
                return false;
        }
    }

    // The ">" that ends the tag at the position, outside quotes; the buffer
    // grows until it holds the whole tag.
    bool findTagEnd(int *end)
    {
        int scanned = 1;
        char quote = 0;
        for (;;) {
            const char *bytes = m_bytes.constData();
            const int size = m_bytes.size();
            int i = m_pos + scanned;
            while (i < size) {
                if (quote) {
                    const void *closing = std::memchr(bytes + i, quote, size_t(size - i));
                    if (!closing)
                        break;
                    i = int(static_cast<const char *>(closing) - bytes) + 1;
                    quote = 0;
                    continue;
                }
                const char c = bytes[i];
                if (c == '>') {
                    *end = i;
                    return true;
                }
                if (c == '"' || c == '\'')
                    quote = c;
                ++i;
            }
            scanned = size - m_pos;
            if (!fill(scanned + 1))
                return false;
        }
    }

    // The start tag from its name up to the ">" at `end`.
    bool startTag(const char *p, const char *end)
    {
        const char *name = p;
        if (!is(*p, NameStart))
            return false;
        while (is(*p, NameChar))
            ++p;
        // The document tree's parser recurses through the nesting.
        const int depth = m_open.size() + 1;
        if (depth > MaxXmlTextDepth)
            return false;
        const bool building = m_emptyFrom == 0;
        Open open{QDomElement(), QString::fromLatin1(name, int(p - name))};
        if (building)
            open.element = m_document->createElement(open.name);
        bool empty = false;
        for (;;) {
            const char *afterValue = p;
            while (is(*p, Space))
                ++p;
            if (p == end)
                break;
            if (*p == '/') {
                if (p + 1 != end)
                    return false;
                empty = true;
                break;
            }
            if (p == afterValue || !is(*p, NameStart))
                return false;
            const char *attribute = p;
            while (is(*p, NameChar))
                ++p;
            const int attributeLength = int(p - attribute);
            while (is(*p, Space))
                ++p;
            if (*p != '=')
                return false;
            ++p;
            while (is(*p, Space))
                ++p;
            const char quote = *p;
            if (quote != '"' && quote != '\'')
                return false;
            const char *value = ++p;
            p = static_cast<const char *>(std::memchr(p, quote, size_t(end - p)));
            if (!p || !decodeValue(value, p))
                return false;
            if (building)
                open.element.setAttribute(QString::fromLatin1(attribute, attributeLength), m_value);
            ++p;
        }
        if (building) {
            QDomNode parent = m_open.isEmpty() ? QDomNode(*m_document) : QDomNode(m_open.last().element);
            parent.appendChild(open.element);
        }
        m_open.append(open);
        if (building) {
            switch (m_watcher->elementStarted(open.element, depth)) {
            case StreamedXmlTree::Watcher::Build:
                break;
            case StreamedXmlTree::Watcher::LeaveEmpty:
                m_emptyFrom = depth;
                break;
            case StreamedXmlTree::Watcher::Stop:
                return false;
            }
        }
        return !empty || endElement();
    }

    // The end tag from its name up to the ">" at `end`.
    bool endTag(const char *p, const char *end)
    {
        const char *name = p;
        while (is(*p, NameChar))
            ++p;
        if (m_open.isEmpty() || m_open.last().name != QLatin1String(name, int(p - name)))
            return false;
        while (is(*p, Space))
            ++p;
        return p == end && endElement();
    }

    // The innermost open element ends; the watcher is shown the element
    // that holds it, as the document tree's builder shows it.
    bool endElement()
    {
        const int depth = m_open.size();
        m_open.removeLast();
        if (m_emptyFrom > 0 && depth > m_emptyFrom)
            return true;
        if (depth == m_emptyFrom)
            m_emptyFrom = 0;
        return m_open.isEmpty() || m_watcher->settle(m_open.last().element, depth - 1);
    }

    // The attribute value between the quotes into m_value.
    bool decodeValue(const char *begin, const char *end)
    {
        const char *p = begin;
        while (p < end && is(*p, ValueChar))
            ++p;
        if (p == end) {
            m_value = QString::fromLatin1(begin, int(end - begin));
            return true;
        }
        // No character takes more UTF-16 units than bytes, written or as a
        // reference.
        m_value = QString(int(end - begin), Qt::Uninitialized);
        ushort *out = reinterpret_cast<ushort *>(m_value.data());
        for (const char *q = begin; q < p; ++q)
            *out++ = uchar(*q);
        while (p < end) {
            const uchar c = uchar(*p);
            if (is(char(c), ValueChar)) {
                *out++ = c;
                ++p;
            } else if (c == '&') {
                if (!decodeReference(&p, end, &out))
                    return false;
            } else if (c >= 0x80) {
                if (!decodeUtf8(&p, end, &out))
                    return false;
            } else {
                return false;
            }
        }
        m_value.resize(int(out - reinterpret_cast<ushort *>(m_value.data())));
        return true;
    }

    static bool decodeReference(const char **at, const char *end, ushort **out)
    {
        const char *p = *at + 1;
        const void *found = std::memchr(p, ';', size_t(qMin<ptrdiff_t>(end - p, 9)));
        if (!found)
            return false;
        const char *semicolon = static_cast<const char *>(found);
        const QLatin1String name(p, int(semicolon - p));
        uint c = 0;
        if (name == QLatin1String("lt")) {
            c = '<';
        } else if (name == QLatin1String("gt")) {
            c = '>';
        } else if (name == QLatin1String("amp")) {
            c = '&';
        } else if (name == QLatin1String("quot")) {
            c = '"';
        } else if (name == QLatin1String("apos")) {
            c = '\'';
        } else if (name.size() >= 2 && name.at(0) == QLatin1Char('#')) {
            const bool hex = name.at(1) == QLatin1Char('x');
            const char *digit = p + (hex ? 2 : 1);
            // Seven decimal or six hexadecimal digits at most: no value
            // runs past 32 bits.
            if (digit == semicolon)
                return false;
            for (; digit < semicolon; ++digit) {
                const char d = *digit;
                uint value = 0;
                if (d >= '0' && d <= '9')
                    value = uint(d - '0');
                else if (hex && d >= 'a' && d <= 'f')
                    value = uint(d - 'a' + 10);
                else if (hex && d >= 'A' && d <= 'F')
                    value = uint(d - 'A' + 10);
                else
                    return false;
                c = c * (hex ? 16 : 10) + value;
            }
            if (!isReferableCharacter(c))
                return false;
        } else {
            return false;
        }
        appendUtf16(c, out);
        *at = semicolon + 1;
        return true;
    }

    // One character in strict UTF-8: no overlong form, no surrogate, nothing
    // past U+10FFFF, and neither U+FFFE nor U+FFFF, which the document
    // tree's parser takes for the end of its data.
    static bool decodeUtf8(const char **at, const char *end, ushort **out)
    {
        const uchar *p = reinterpret_cast<const uchar *>(*at);
        const uchar lead = p[0];
        int length = 0;
        uint c = 0;
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
            c = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            c = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            c = lead & 0x07;
        } else {
            return false;
        }
        if (end - *at < length)
            return false;
        for (int i = 1; i < length; ++i) {
            if ((p[i] & 0xc0) != 0x80)
                return false;
            c = (c << 6) | (p[i] & 0x3f);
        }
        if (length == 3 && (c < 0x800 || (c >= 0xd800 && c <= 0xdfff) || c >= 0xfffe))
            return false;
        if (length == 4 && (c < 0x10000 || c > 0x10ffff))
            return false;
        appendUtf16(c, out);
        *at += length;
        return true;
    }

    QIODevice *m_device;
    QDomDocument *m_document;
    StreamedXmlTree::Watcher *m_watcher;
    // The bytes read and not yet parsed start at m_pos.
    QByteArray m_bytes;
    int m_pos = 0;
    bool m_atEnd = false;
    bool m_failed = false;
    // The elements open in the text, the root first.
    QVector<Open> m_open;
    // The depth of the element left empty that is open, or 0.
    int m_emptyFrom = 0;
    QString m_value;
};

} // namespace

PlainXmlTree::~PlainXmlTree()
{
    StreamedXmlTree::dismantle(m_document);
}

PlainXmlTree::Result PlainXmlTree::read(QIODevice *device, StreamedXmlTree::Watcher *watcher)
{
    StreamedXmlTree::dismantle(m_document);
    m_document = QDomDocument();
    PlainParser parser(device, &m_document, watcher);
    return parser.parse() ? Read : NotRead;
}
