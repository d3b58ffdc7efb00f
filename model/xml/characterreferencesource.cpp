#include "model/xml/characterreferencesource.h"

#include "model/xml/utf8check.h"

#include <QTextCodec>
#include <QTextDecoder>

#include <memory>

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED

namespace {

// The last character a reference may name.
constexpr uint kLastCharacter = 0x10FFFF;

int digitValue(QChar c, bool hex)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (hex && u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (hex && u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

QString hexReference(uint code)
{
    return QStringLiteral("&#x%1;").arg(code, 0, 16);
}

// The bytes of the start looked at for the encoding, and the most bytes of
// a character a UTF-8 decoder holds back waiting for the rest.
constexpr int kStartBytes = 1024;
constexpr int kHeldBytes = 3;

// Whether a UTF-8 decoder, once it has had these last bytes of a text,
// still waits for the rest of a character. It takes up again at each byte
// after one that is no part of a character, so the last bytes decide.
bool endsInsideACharacter(const QByteArray &tail)
{
    const std::unique_ptr<QTextDecoder> decoder(
        QTextCodec::codecForMib(106)->makeDecoder(QTextCodec::IgnoreHeader));
    decoder->toUnicode(tail);
    return decoder->needsMoreData();
}

} // namespace

CharacterReferenceSource::CharacterReferenceSource(QIODevice *device)
    : QXmlInputSource(device)
{
}

void CharacterReferenceSource::reset()
{
    QXmlInputSource::reset();
    m_hasTakenBack = false;
    m_given.clear();
    m_givenAt = 0;
}

QString CharacterReferenceSource::fromRawData(const QByteArray &data, bool beginning)
{
    if (beginning) {
        m_start.clear();
        m_tail.clear();
    }
    // The source asks with no bytes once the device has no more.
    if (data.isEmpty()) {
        const bool cut = !m_tail.isEmpty() && Utf8Check::isReadAsUtf8(m_start) && endsInsideACharacter(m_tail);
        m_tail.clear();
        return cut ? QString(QChar::ReplacementCharacter) : QString();
    }
    if (m_start.size() < kStartBytes)
        m_start.append(data.left(kStartBytes - m_start.size()));
    m_tail = (m_tail + data.right(kHeldBytes)).right(kHeldBytes);
    return QXmlInputSource::fromRawData(data, beginning);
}

QChar CharacterReferenceSource::next()
{
    if (m_givenAt < m_given.size())
        return m_given.at(m_givenAt++);
    const QChar first = take();
    if (first != QLatin1Char('&'))
        return first;
    // A character reference as the parser reads one: "&#", an "x" for
    // hexadecimal, at least one digit and ";".
    QChar c = take();
    if (c != QLatin1Char('#')) {
        m_takenBack = c;
        m_hasTakenBack = true;
        return first;
    }
    QString read = QStringLiteral("&#");
    c = take();
    const bool hex = c == QLatin1Char('x');
    if (hex) {
        read += c;
        c = take();
    }
    uint code = 0;
    int digits = 0;
    for (int digit = 0; (digit = digitValue(c, hex)) >= 0; c = take()) {
        // Once too large it stays too large, without overflowing.
        code = qMin(code * (hex ? 16u : 10u) + uint(digit), kLastCharacter + 1);
        read += c;
        ++digits;
    }
    if (digits == 0 || c != QLatin1Char(';')) {
        // No reference: the parser decides what it is.
        m_takenBack = c;
        m_hasTakenBack = true;
        return give(read);
    }
    read += c;
    if (code > kLastCharacter)
        return give(QStringLiteral("&#;"));
    if (QChar::requiresSurrogates(code))
        return give(hexReference(QChar::highSurrogate(code)) + hexReference(QChar::lowSurrogate(code)));
    return give(read);
}

QChar CharacterReferenceSource::take()
{
    if (m_hasTakenBack) {
        m_hasTakenBack = false;
        return m_takenBack;
    }
    // The parser passes over the end of a piece just so: asked again, the
    // source reads the next one, or tells the end of the text.
    const QChar c = QXmlInputSource::next();
    return c.unicode() == EndOfData ? QXmlInputSource::next() : c;
}

QChar CharacterReferenceSource::give(const QString &characters)
{
    m_given = characters;
    m_givenAt = 1;
    return m_given.at(0);
}

QT_WARNING_POP
