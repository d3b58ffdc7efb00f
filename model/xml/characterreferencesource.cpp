#include "model/xml/characterreferencesource.h"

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
