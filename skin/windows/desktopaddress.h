#ifndef DESKTOPADDRESS_H
#define DESKTOPADDRESS_H

#include <QString>

// Hands an address to the desktop, which opens it with its handler of the
// address's scheme: the browser for the help page, the home page and the
// links of message boxes, the mail program for a "mailto:" link. The
// desktop keeps what it is handed (an address bar, a history, a mail's
// recipient), so every address the program opens there passes here, and
// goes without its user information (AddressText reads where that ends).
// Any address but a "mailto:" one must read whole (AddressText::readsWhole):
// a browser reads "http:/name:password@host" as "http://name:password@host",
// and such an address is not handed over at all; nor is one that still
// holds a secret of the configured addresses or of its own, in any form
// (OutgoingText). False when the address was refused, or the desktop could
// not open it.
//
// GUI thread only.
bool openDesktopAddress(const QString &address);

#endif // DESKTOPADDRESS_H
