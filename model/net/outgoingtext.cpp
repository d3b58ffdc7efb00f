/*
 * Collects every address that may carry credentials (each non-empty service setting, then each
 * proxy environment variable that is non-empty after trimming) and has AddressText pull their
 * secrets. Those secrets are then replaced in, or looked for in, outgoing text. Nothing is cached,
 * so every call reads the settings and the environment again.
 */
#include "model/net/outgoingtext.h"

#include "model/net/addresstext.h"
#include "model/net/httpproxy.h"
#include "model/net/serviceconfig.h"

QStringList OutgoingText::configuredAddresses()
{
    QStringList addresses;
    for (const ServiceConfig::Setting &setting : ServiceConfig::settings())
        addresses.append(setting.value);
    for (const QByteArray &variable : HttpProxy::variables()) {
        // Trimmed so that a variable holding only spaces adds no address.
        const QString proxy = QString::fromLocal8Bit(qgetenv(variable.constData())).trimmed();
        if (!proxy.isEmpty())
            addresses.append(proxy);
    }
    return addresses;
}

QStringList OutgoingText::secrets(const QStringList &moreAddresses)
{
    QStringList secrets;
    for (const QString &address : configuredAddresses() + moreAddresses)
        secrets.append(AddressText::secrets(address));
    // The same address can come from more than one setting, so its secrets would otherwise appear
    // twice.
    secrets.removeDuplicates();
    return secrets;
}

QString OutgoingText::cleared(const QString &text, const QStringList &moreAddresses)
{
    return AddressText::cleared(text, secrets(moreAddresses));
}

bool OutgoingText::holdsSecret(const QString &text, const QStringList &moreAddresses)
{
    return AddressText::holdsAny(text, secrets(moreAddresses));
}
