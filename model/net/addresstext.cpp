#include "model/net/addresstext.h"

#include <QHash>
#include <QRegularExpression>
#include <QTextCodec>
#include <QTextDecoder>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace {

bool isSchemeCharacter(QChar c, bool first)
{
    const bool letter = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
    if (first)
        return letter;
    return letter || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') || c == QLatin1Char('-')
        || c == QLatin1Char('.');
}

// Where the part after "scheme://" begins; 0 for an address without a
// scheme (a proxy's "host:port", or "name:pass://word@host", whose "://"
// follows no scheme).
int afterScheme(const QString &address)
{
    const int mark = address.indexOf(QLatin1String("://"));
    if (mark <= 0)
        return 0;
    for (int i = 0; i < mark; ++i) {
        if (!isSchemeCharacter(address.at(i), i == 0))
            return 0;
    }
    return mark + 3;
}

// "scheme://" and the authority (captured) of an address that begins so.
const QRegularExpression &authorityForm()
{
    static const QRegularExpression form(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://([^/?#]*)"));
    return form;
}

// The "@" that ends the user information, or -1 for none.
int userInfoEnd(const QString &address, AddressText::Reach reach)
{
    const int from = afterScheme(address);
    const int last = address.lastIndexOf(QLatin1Char('@'));
    if (last < from)
        return -1;
    if (reach == AddressText::Reach::Parsed && AddressText::readsWhole(address)) {
        // Its authority reads, whatever follows it.
        const int end = authorityForm().match(address).capturedEnd(1);
        const int at = address.lastIndexOf(QLatin1Char('@'), end - 1);
        return at >= from ? at : -1;
    }
    if (reach == AddressText::Reach::LastAt || !QUrl(address, QUrl::StrictMode).isValid())
        return last;
    // Parsed: only "scheme://" begins an authority, which the first "/",
    // "?" or "#" ends; a parser takes no "@" in the host, so the one there
    // is the last.
    if (from == 0)
        return -1;
    static const QRegularExpression authorityEnd(QStringLiteral("[/?#]"));
    const int end = address.indexOf(authorityEnd, from);
    const int at = address.lastIndexOf(QLatin1Char('@'), (end < 0 ? address.size() : end) - 1);
    return at >= from ? at : -1;
}

// The user information, the name and the password in it, as written.
QStringList piecesOf(const QString &userInfo)
{
    QStringList pieces{userInfo};
    const int colon = userInfo.indexOf(QLatin1Char(':'));
    if (colon >= 0)
        pieces << userInfo.left(colon) << userInfo.mid(colon + 1);
    return pieces;
}

// Each piece also percent-decoded; no empty piece, no name of a scheme (the
// "http" of "http:name@host" is no secret, and shows in every address), and
// none of slashes and colons alone.
QStringList withDecoded(const QStringList &pieces)
{
    static const QStringList schemes{"http", "https", "ftp", "ftps", "socks4", "socks4a", "socks5", "socks5h",
                                     "mailto", "file", "ws", "wss"};
    static const QRegularExpression punctuation(QStringLiteral("^[/\\\\:]*$"));
    QStringList secrets;
    for (const QString &piece : pieces)
        secrets << piece << QUrl::fromPercentEncoding(piece.toUtf8());
    secrets.removeDuplicates();
    QStringList kept;
    for (const QString &secret : qAsConst(secrets)) {
        if (!punctuation.match(secret).hasMatch() && !schemes.contains(secret, Qt::CaseInsensitive))
            kept.append(secret);
    }
    return kept;
}

bool hasControlCharacter(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return true;
    }
    return false;
}

// The hexadecimal digits of the value, each in capitals or small letters.
QString hexDigits(uint value, int width)
{
    QString pattern;
    for (const QChar digit : QStringLiteral("%1").arg(value, width, 16, QLatin1Char('0'))) {
        pattern += digit.isLetter() ? QStringLiteral("[%1%2]").arg(digit.toUpper(), digit.toLower())
                                    : QString(digit);
    }
    return pattern;
}

// A character of a secret in every form a text may hold it in: as it
// stands, its UTF-8 bytes percent-encoded (once or twice), an HTML entity,
// a blank as "+".
QString characterPattern(uint point)
{
    const QString character = QString::fromUcs4(&point, 1);
    QStringList forms{QRegularExpression::escape(character)};
    QString escaped;
    for (const char byte : character.toUtf8())
        escaped += QStringLiteral("%(?:25)?") + hexDigits(uchar(byte), 2);
    forms << escaped << QStringLiteral("&#0*%1;").arg(point) << QStringLiteral("&#[xX]0*") + hexDigits(point, 1) + ';';
    static const QHash<uint, QString> named{
        {'&', "&amp;"}, {'<', "&lt;"}, {'>', "&gt;"}, {'"', "&quot;"}, {'\'', "&apos;"}, {' ', "&nbsp;|\\+"}};
    if (named.contains(point))
        forms << named.value(point);
    return QStringLiteral("(?:") + forms.join(QLatin1Char('|')) + QLatin1Char(')');
}

// The secrets' patterns, the longest first, so that the user information
// goes whole before its pieces.
QList<QRegularExpression> patternsOf(QStringList secrets)
{
    secrets.removeAll(QString());
    std::sort(secrets.begin(), secrets.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QList<QRegularExpression> patterns;
    for (const QString &secret : qAsConst(secrets)) {
        QString pattern;
        for (const uint point : secret.toUcs4())
            pattern += characterPattern(point);
        patterns.append(QRegularExpression(pattern));
    }
    return patterns;
}

// The description as text. Cut off, it may end inside a character: the
// decoder keeps an incomplete last sequence back instead of making it a
// replacement character, so that the text ends in what a quote holds.
QString decoded(const QByteArray &description)
{
    const std::unique_ptr<QTextDecoder> decoder(QTextCodec::codecForLocale()->makeDecoder());
    return decoder->toUnicode(description);
}

// The quote of the address that a cut text ends with, from the whole
// address down to its "scheme://": replaced by `shown`, but for the scheme
// alone, which shows nothing of it. False when the text ends in no such
// quote.
bool replaceCutQuote(QString &text, const QString &address, const QString &shown)
{
    const int scheme = afterScheme(address);
    for (int length = address.size(); length >= qMax(scheme, 1); --length) {
        if (!text.endsWith(address.leftRef(length)))
            continue;
        if (length > scheme)
            text = text.left(text.size() - length) + shown;
        return true;
    }
    return false;
}

} // namespace

QString AddressText::withoutUserInfo(const QString &address, Reach reach)
{
    const int at = userInfoEnd(address, reach);
    return at < 0 ? address : address.left(afterScheme(address)) + address.mid(at + 1);
}

QString AddressText::hostAndPort(const QString &address)
{
    const QString plain = withoutUserInfo(address.trimmed(), Reach::LastAt);
    const QString rest = plain.mid(afterScheme(plain));
    static const QRegularExpression authorityEnd(QStringLiteral("[/?#]"));
    const int end = rest.indexOf(authorityEnd);
    const QString authority = (end < 0 ? rest : rest.left(end)).trimmed();
    return authority.isEmpty() ? plain : authority;
}

bool AddressText::hasUserInfo(const QString &address, Reach reach)
{
    return userInfoEnd(address, reach) >= 0;
}

QString AddressText::scrubbed(const QByteArray &description, const QStringList &addresses, bool mayBeCut)
{
    QString shown = decoded(description);
    QStringList credentialed;
    for (const QString &address : addresses) {
        if (hasUserInfo(address))
            credentialed.append(address);
    }
    if (credentialed.isEmpty())
        return shown;
    // Cut off anywhere else, the text may end in a piece of the user
    // information in a form of its own.
    if (mayBeCut) {
        bool quoteEnds = false;
        for (const QString &address : qAsConst(credentialed)) {
            quoteEnds = replaceCutQuote(shown, address, withoutUserInfo(address));
            if (quoteEnds)
                break;
        }
        if (!quoteEnds)
            return QString();
    }
    QStringList secrets;
    for (const QString &address : qAsConst(credentialed)) {
        shown.replace(address, withoutUserInfo(address));
        secrets.append(AddressText::secrets(address));
    }
    // An address quoted in a form of its own (a parser's rewriting of one):
    // up to the last "@" before the end of the quote, blanks and all.
    static const QRegularExpression userInfo(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://)[^'\"]*@"));
    shown.replace(userInfo, QStringLiteral("\\1"));
    return AddressText::holdsAny(shown, secrets) ? QString() : shown;
}

bool AddressText::readsWhole(const QString &address)
{
    const QRegularExpressionMatch form = authorityForm().match(address);
    if (!form.hasMatch() || form.capturedLength(1) == 0)
        return false;
    const QUrl authority(address.left(form.capturedEnd(1)), QUrl::StrictMode);
    return authority.isValid() && !authority.host().isEmpty()
        && !hasControlCharacter(authority.userName(QUrl::FullyDecoded))
        && !hasControlCharacter(authority.password(QUrl::FullyDecoded));
}

QStringList AddressText::secrets(const QString &address)
{
    const QString text = address.trimmed();
    if (readsWhole(text)) {
        const QString authority = authorityForm().match(text).captured(1);
        const int at = authority.lastIndexOf(QLatin1Char('@'));
        return at < 0 ? QStringList() : withDecoded(piecesOf(authority.left(at)));
    }
    const int at = text.lastIndexOf(QLatin1Char('@'));
    if (at < 0)
        return QStringList();
    // With and without what may be a scheme, or a name, and slashes in
    // front: "http:/name:password", "name:password", "//name:password".
    const QString userInfo = text.left(at);
    static const QRegularExpression front(QStringLiteral("^(?:[A-Za-z0-9+.-]*:)?[/\\\\]*"));
    const QString bare = QString(userInfo).remove(front);
    return withDecoded(piecesOf(userInfo) + piecesOf(bare));
}

QString AddressText::cleared(const QString &text, const QStringList &secrets)
{
    QString shown = text;
    for (const QRegularExpression &pattern : patternsOf(secrets))
        shown.replace(pattern, QStringLiteral("\u2026"));
    return shown;
}

bool AddressText::holdsAny(const QString &text, const QStringList &secrets)
{
    for (const QRegularExpression &pattern : patternsOf(secrets)) {
        if (text.contains(pattern))
            return true;
    }
    return false;
}
