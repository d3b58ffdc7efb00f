#include "skin/windows/desktopaddress.h"

#include "model/net/addresstext.h"
#include "model/net/outgoingtext.h"

#include <QDesktopServices>
#include <QUrl>

bool openDesktopAddress(const QString &address)
{
    const QString text = address.trimmed();
    const bool mail = text.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
    if (!mail && !AddressText::readsWhole(text))
        return false;
    // An address that reads whole has its user information where every
    // reader finds it.
    QUrl url(text, QUrl::TolerantMode);
    QStringList own;
    if (!mail) {
        url.setUserInfo(QString());
        own.append(text);
    }
    for (const QString &handed : {url.toString(QUrl::FullyEncoded), url.toString()}) {
        if (OutgoingText::holdsSecret(handed, own))
            return false;
    }
    return QDesktopServices::openUrl(url);
}
