#ifndef SUPPORT_WHOLEREFERENCES_H
#define SUPPORT_WHOLEREFERENCES_H

// The oracles' reading of character references beyond U+FFFF. The document
// tree's parser keeps the low 16 bits of a reference (it reads "&#x1F600;"
// as U+F600) and takes any number up to 0xFFFFFFFF; the program's readers
// read such a reference as the character it names, and refuse one beyond
// U+10FFFF, as XML does. An oracle that parses with the tree's parser hands
// it the text with each such reference written out as the character itself,
// which the parser reads whole wherever a reference stands for one, and one
// beyond U+10FFFF as "&#;", which it refuses there as it refuses any
// malformed reference. The text changes wherever such a reference stands,
// in a comment too, whose text no reader keeps. Shared by the tests and
// fuzz targets of the readers.

#include <QBuffer>
#include <QByteArray>
#include <QDomDocument>
#include <QRegularExpression>
#include <QString>
#include <QTextCodec>
#include <QTextDecoder>
#include <QXmlInputSource>

#include <memory>

// The text with every reference beyond U+FFFF written out.
inline QString withWholeReferences(const QString &text)
{
    static const QRegularExpression reference(QStringLiteral("&#(x[0-9a-fA-F]+|[0-9]+);"));
    QString written;
    int copied = 0;
    QRegularExpressionMatchIterator it = reference.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString digits = match.captured(1);
        const bool hex = digits.startsWith(QLatin1Char('x'));
        qulonglong code = 0;
        for (const QChar digit : digits.midRef(hex ? 1 : 0)) {
            const int value = digit.isDigit() ? digit.digitValue() : digit.toLower().unicode() - 'a' + 10;
            // Past the last character, the number no longer matters.
            code = qMin<qulonglong>(code * (hex ? 16 : 10) + qulonglong(value), 0x110000);
        }
        if (code <= 0xFFFF)
            continue;
        const uint character = uint(code);
        written += text.midRef(copied, match.capturedStart() - copied);
        written += code > 0x10FFFF ? QStringLiteral("&#;") : QString::fromUcs4(&character, 1);
        copied = match.capturedEnd();
    }
    if (copied == 0)
        return text;
    written += text.midRef(copied);
    return written;
}

// The characters of the bytes as setContent(bytes) hands them to the
// parser: read through a buffer in its pieces and decoded in the encoding
// they declare (or the one their first bytes show), up to where the parser
// sees the end of the text. But for one thing, as the program's readers
// take bytes: UTF-8 that ends inside a character ends in U+FFFD, where the
// parser's source drops those bytes.
inline QString xmlCharacters(const QByteArray &bytes)
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QXmlInputSource source(&buffer);
    QString characters;
    for (;;) {
        const QChar c = source.next();
        if (c.unicode() == QXmlInputSource::EndOfDocument)
            break;
        if (c.unicode() != QXmlInputSource::EndOfData)
            characters += c;
    }
    // Read as UTF-8 where the characters are the bytes' UTF-8.
    const std::unique_ptr<QTextDecoder> utf8(QTextCodec::codecForMib(106)->makeDecoder());
    if (utf8->toUnicode(bytes) == characters && utf8->needsMoreData())
        characters += QChar(QChar::ReplacementCharacter);
    return characters;
    QT_WARNING_POP
}

// The tree's parse of the bytes, or of the text, with every reference
// beyond U+FFFF written out.
inline bool setContentWithWholeReferences(QDomDocument *document, const QByteArray &bytes)
{
    return document->setContent(withWholeReferences(xmlCharacters(bytes)), false);
}

inline bool setContentWithWholeReferences(QDomDocument *document, const QString &text)
{
    return document->setContent(withWholeReferences(text), false);
}

#endif // SUPPORT_WHOLEREFERENCES_H
