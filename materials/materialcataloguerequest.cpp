/*
 * Builds the catalogue's request addresses from a configured service address and a percent-encoded
 * query, fetches them synchronously through the HTTP helper, turns a body into text, and shows
 * short reply texts as error messages. Every request reads the one time-out held here, which
 * setTimeoutMs changes for all later calls.
 */
#include "materials/materialcataloguerequest.h"

#include "model/net/httphelpers.h"
#include "model/sketchglobals.h"
#include "skin/windows/skinmessagebox.h"

#include <QApplication>

#include <QList>
#include <QPair>
#include <QUrl>

namespace {

// Shared by every get and getText call; it starts at the HTTP helpers' default.
int requestTimeoutMs = httpDefaultTimeoutMs;

using QueryItems = QList<QPair<QString, QString>>;

QueryItems commonQuery(const QString &userId)
{
    // Items go out in this order; materialUrl appends MaterialFileName after them.
    return {{QStringLiteral("UserId"), userId},
            {QStringLiteral("Version"), SketchGlobals::version},
            {QStringLiteral("LangName"), SketchGlobals::language}};
}

// A value is text, not syntax: everything outside the unreserved characters
// is percent-encoded ("&", "#", "+", "=" and "%" included).
QString encodedValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString withQuery(const QString &address, const QueryItems &items)
{
    // With no address the result is empty rather than a bare "?UserId=...", so nothing is
    // requested.
    if (address.isEmpty())
        return QString();
    QString query;
    for (const auto &item : items) {
        // The "&" goes only between items: three items give "UserId=a&Version=b&LangName=c".
        if (!query.isEmpty())
            query += QLatin1Char('&');
        query += item.first + QLatin1Char('=') + encodedValue(item.second);
    }
    // The address is joined as text, never parsed and re-encoded, so what it
    // holds ("%2F" in a path, say) goes out as it was configured.
    return address + QLatin1Char('?') + query;
}

} // namespace

QString MaterialCatalogueRequest::listUrl(const QString &userId)
{
    return withQuery(SketchGlobals::materialListUrl, commonQuery(userId));
}

QString MaterialCatalogueRequest::materialUrl(const QString &userId, const QString &materialFileName)
{
    QueryItems items = commonQuery(userId);
    items.append({QStringLiteral("MaterialFileName"), materialFileName});
    return withQuery(SketchGlobals::materialGetUrl, items);
}

QByteArray MaterialCatalogueRequest::get(const QString &url, QString *errorText, qint64 maxReplySize)
{
    QString scratch;
    // The helper always gets a string to write its reason into, even when the caller passes none.
    return httpGetSync(url, errorText ? *errorText : scratch, requestTimeoutMs, maxReplySize);
}

QString MaterialCatalogueRequest::getText(const QString &url, QString *errorText, qint64 maxReplySize)
{
    const QByteArray body = get(url, errorText, maxReplySize);
    // A body "abc\0def" gives "abc"; a body without a NUL is decoded whole.
    const int end = body.indexOf('\0');
    return QString::fromUtf8(end < 0 ? body : body.left(end));
}

int MaterialCatalogueRequest::timeoutMs()
{
    return requestTimeoutMs;
}

void MaterialCatalogueRequest::setTimeoutMs(int milliseconds)
{
    requestTimeoutMs = milliseconds;
}

bool MaterialCatalogueRequest::reportErrorText(QWidget *owner, const QString &text)
{
    if (!isErrorText(text))
        return false;
    // A hidden or null owner falls back to the active window, which may itself be null.
    QWidget *over = owner && owner->isVisible() ? owner : QApplication::activeWindow();
    SkinMessageBox::critical(over, QApplication::translate("MaterialCatalogueRequest", "Error"), text,
                             SkinMessageBox::ButtonsOk);
    return true;
}
