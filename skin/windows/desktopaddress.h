#ifndef DESKTOPADDRESS_H
#define DESKTOPADDRESS_H

#include <QString>

// Hands an address to the desktop, which opens it with its handler of the
// address's scheme: the browser for the help page, the home page and the
// links of message boxes, the mail program for a "mailto:" link. The
// desktop keeps what it is handed (an address bar, a history, a mail's
// recipient), so every address the program opens there passes here, and
// goes without its user information (AddressText reads where that ends). The
// address is read leniently, as a typed one is. False when the desktop
// could not open it.
//
// GUI thread only.
bool openDesktopAddress(const QString &address);

#endif // DESKTOPADDRESS_H
