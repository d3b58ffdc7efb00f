#include "model/xml/utf8check.h"

#include <QString>
#include <QTextCodec>

#include <initializer_list>

void Utf8Check::feed(const char *bytes, qint64 size)
{
    for (qint64 i = 0; i < size && m_faultLine == 0; ++i) {
        const uchar c = uchar(bytes[i]);
        if (m_needed > 0) {
            if (c < m_lowest || c > m_highest) {
                fault();
                break;
            }
            --m_needed;
            m_lowest = 0x80;
            m_highest = 0xbf;
            continue;
        }
        if (c == '\n')
            ++m_line;
        if (c < 0x80)
            continue;
        // The lead bytes of well-formed sequences and the range of the byte
        // after each: no overlong form, no surrogate, nothing past U+10FFFF.
        if (c >= 0xc2 && c <= 0xdf) {
            m_needed = 1;
        } else if (c >= 0xe0 && c <= 0xef) {
            m_needed = 2;
            m_lowest = c == 0xe0 ? 0xa0 : 0x80;
            m_highest = c == 0xed ? 0x9f : 0xbf;
        } else if (c >= 0xf0 && c <= 0xf4) {
            m_needed = 3;
            m_lowest = c == 0xf0 ? 0x90 : 0x80;
            m_highest = c == 0xf4 ? 0x8f : 0xbf;
        } else {
            fault();
        }
    }
}

void Utf8Check::finish()
{
    if (m_needed > 0)
        fault();
}

void Utf8Check::fault()
{
    if (m_faultLine == 0)
        m_faultLine = m_line;
}

int Utf8Check::faultLineOf(const QByteArray &bytes)
{
    Utf8Check check;
    check.feed(bytes);
    check.finish();
    return check.faultLine();
}

bool Utf8Check::isReadAsUtf8(const QByteArray &start)
{
    const auto startsWith = [&start](std::initializer_list<uchar> bytes) {
        int i = 0;
        for (const uchar b : bytes) {
            if (i >= start.size() || uchar(start.at(i)) != b)
                return false;
            ++i;
        }
        return true;
    };
    // As the parser's source looks at the first bytes.
    if (startsWith({0x00, 0x00, 0xfe, 0xff}) || startsWith({0xff, 0xfe, 0x00, 0x00})
        || startsWith({0x3c, 0x00, 0x00, 0x00}) || startsWith({0x00, 0x00, 0x00, 0x3c})
        || startsWith({0xfe, 0xff}) || startsWith({0xff, 0xfe}) || startsWith({0x3c, 0x00})
        || startsWith({0x00, 0x3c}))
        return false;
    // The declaration as the source reads it: its first ">" ends the search;
    // the encoding's name stands in the first quotes after "encoding".
    QString text = QString::fromUtf8(start.left(1024));
    if (text.startsWith(QChar(0xfeff)))
        text.remove(0, 1);
    if (!text.startsWith(QLatin1String("<?xml")))
        return true;
    const int end = text.indexOf(QLatin1Char('>'));
    if (end < 0)
        return true;
    int at = text.indexOf(QLatin1String("encoding"));
    if (at < 0 || at >= end)
        return true;
    while (at < end && text.at(at) != QLatin1Char('"') && text.at(at) != QLatin1Char('\''))
        ++at;
    if (at >= end)
        return true;
    int close = at + 1;
    while (close < end && text.at(close) != QLatin1Char('"') && text.at(close) != QLatin1Char('\''))
        ++close;
    const QTextCodec *codec = QTextCodec::codecForName(text.mid(at + 1, close - at - 1).toLatin1());
    // An encoding it does not know leaves the text in UTF-8.
    return !codec || codec->mibEnum() == 106;
}
