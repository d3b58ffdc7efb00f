#include "model/net/addresstext.h"

#include <QRegularExpression>
#include <QTextCodec>
#include <QTextDecoder>
#include <QUrl>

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

// The "@" that ends the user information, or -1 for none.
int userInfoEnd(const QString &address, AddressText::Reach reach)
{
    const int from = afterScheme(address);
    const int last = address.lastIndexOf(QLatin1Char('@'));
    if (last < from)
        return -1;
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

// The name and the password (and the two together), plain and decoded.
QStringList secretsOf(const QString &address)
{
    const int at = userInfoEnd(address, AddressText::Reach::Parsed);
    if (at < 0)
        return QStringList();
    const int from = afterScheme(address);
    const QString userInfo = address.mid(from, at - from);
    const int colon = userInfo.indexOf(QLatin1Char(':'));
    QStringList secrets{userInfo};
    if (colon >= 0)
        secrets << userInfo.left(colon) << userInfo.mid(colon + 1);
    for (const QString &secret : QStringList(secrets))
        secrets.append(QUrl::fromPercentEncoding(secret.toUtf8()));
    secrets.removeAll(QString());
    secrets.removeDuplicates();
    return secrets;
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
        secrets.append(secretsOf(address));
    }
    // An address quoted in a form of its own (a parser's rewriting of one):
    // up to the last "@" before the end of the quote, blanks and all.
    static const QRegularExpression userInfo(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://)[^'\"]*@"));
    shown.replace(userInfo, QStringLiteral("\\1"));
    for (const QString &secret : qAsConst(secrets)) {
        if (shown.contains(secret))
            return QString();
    }
    return shown;
}
