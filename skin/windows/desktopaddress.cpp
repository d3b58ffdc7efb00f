#include "skin/windows/desktopaddress.h"

#include "model/net/addresstext.h"

#include <QDesktopServices>
#include <QUrl>

bool openDesktopAddress(const QString &address)
{
    QUrl url(AddressText::withoutUserInfo(address.trimmed()), QUrl::TolerantMode);
    // What the lenient reading of a parser might still take for some.
    url.setUserInfo(QString());
    return QDesktopServices::openUrl(url);
}
