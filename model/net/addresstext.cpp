#include "model/net/addresstext.h"

#include <QRegularExpression>
#include <QUrl>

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
int userInfoEnd(const QString &address)
{
    const int at = address.lastIndexOf(QLatin1Char('@'));
    return at >= afterScheme(address) ? at : -1;
}

// The name and the password (and the two together), plain and decoded.
QStringList secretsOf(const QString &address)
{
    const int at = userInfoEnd(address);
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

// True when the text ends with the start of the secret: a text cut off
// in the middle of it.
bool endsInside(const QString &text, const QString &secret)
{
    for (int length = qMin(secret.size() - 1, text.size()); length > 0; --length) {
        if (text.endsWith(secret.leftRef(length)))
            return true;
    }
    return false;
}

// The quote of the address that the text ends with, cut off after the
// scheme; replaced by `shown`. False when it ends with no such quote.
bool replaceCutQuote(QString &text, const QString &address, const QString &shown)
{
    for (int length = address.size() - 1; length > afterScheme(address); --length) {
        if (text.endsWith(address.leftRef(length))) {
            text = text.left(text.size() - length) + shown;
            return true;
        }
    }
    return false;
}

} // namespace

QString AddressText::withoutUserInfo(const QString &address)
{
    const int at = userInfoEnd(address);
    return at < 0 ? address : address.left(afterScheme(address)) + address.mid(at + 1);
}

QString AddressText::hostAndPort(const QString &address)
{
    const QString plain = withoutUserInfo(address.trimmed());
    const QString rest = plain.mid(afterScheme(plain));
    static const QRegularExpression authorityEnd(QStringLiteral("[/?#]"));
    const int end = rest.indexOf(authorityEnd);
    const QString authority = (end < 0 ? rest : rest.left(end)).trimmed();
    return authority.isEmpty() ? plain : authority;
}

bool AddressText::hasUserInfo(const QString &address)
{
    return userInfoEnd(address) >= 0;
}

QString AddressText::scrubbed(const QString &text, const QStringList &addresses, bool mayBeCut)
{
    QString shown = text;
    bool tailReplaced = false;
    QStringList secrets;
    for (const QString &address : addresses) {
        if (!hasUserInfo(address))
            continue;
        secrets.append(secretsOf(address));
        const QString plain = withoutUserInfo(address);
        shown.replace(address, plain);
        if (mayBeCut && !tailReplaced)
            tailReplaced = replaceCutQuote(shown, address, plain);
    }
    // An address quoted in a form of its own (a parser's rewriting of one):
    // up to the last "@" before the end of the quote, blanks and all.
    static const QRegularExpression userInfo(QStringLiteral("([A-Za-z][A-Za-z0-9+.-]*://)[^'\"]*@"));
    shown.replace(userInfo, QStringLiteral("\\1"));
    for (const QString &secret : qAsConst(secrets)) {
        if (shown.contains(secret) || (mayBeCut && !tailReplaced && endsInside(text, secret)))
            return QString();
    }
    return shown;
}
