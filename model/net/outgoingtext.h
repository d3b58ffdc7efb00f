#ifndef OUTGOINGTEXT_H
#define OUTGOINGTEXT_H

#include <QString>
#include <QStringList>

// The way out of both programs for every text that may hold a credential:
// the requests' failures (httptransfer.h), the message boxes, the updater's
// window, its tool tip and its standard error, and the addresses handed to
// the desktop. Whatever built the text, it leaves without the user names and
// passwords of the configured addresses: the service base, the home page and
// the download base (ServiceConfig, the override and the built-in ones) and
// every proxy variable's (HttpProxy), each in every form a text may hold it
// (AddressText::cleared), however the address around it is written.
//
// No state: every call reads the configuration and the environment again.
// Any thread.
class OutgoingText
{
public:
    OutgoingText() = delete;

    // The configured addresses that may carry credentials, as given.
    static QStringList configuredAddresses();
    // The secrets of the configured addresses and of `moreAddresses` (those
    // a caller holds: a request's own, an address of the program's
    // settings).
    static QStringList secrets(const QStringList &moreAddresses = QStringList());

    // The text with each of those secrets replaced by "\u2026".
    static QString cleared(const QString &text, const QStringList &moreAddresses = QStringList());
    // True when the text holds any of them: an address that does is not
    // handed out at all.
    static bool holdsSecret(const QString &text, const QStringList &moreAddresses = QStringList());
};

#endif // OUTGOINGTEXT_H
