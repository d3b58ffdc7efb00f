#ifndef ADDRESSTEXT_H
#define ADDRESSTEXT_H

#include <QString>
#include <QStringList>

// What a text may show of an address that can carry credentials
// ("scheme://name:password@host:port/path", a proxy's
// "name:password@host:port"). Every text the network layer builds from an
// address, and every description of curl's, passes here before anyone sees
// it (a message box, a tool tip, a log): no user information shows.
//
// Addresses are read by hand and leniently, so that one that no parser
// takes (a blank in its password, a scheme nobody knows) still loses its
// user information: everything from the scheme's "://" (or from the start,
// without a scheme) up to the last "@" counts as user information, as a
// password may hold any character, an unencoded "/" or "@" too.
//
// No state. Any thread.
class AddressText
{
public:
    AddressText() = delete;

    // The address without its user information ("ftp://host/file").
    static QString withoutUserInfo(const QString &address);
    // The host and port alone ("host:8080", "[::1]:3128"), as a proxy is
    // named; the address without its user information when it names no
    // host.
    static QString hostAndPort(const QString &address);
    // True when the address carries user information.
    static bool hasUserInfo(const QString &address);

    // A description from elsewhere (curl's) that may quote these addresses,
    // whole or, when it `mayBeCut` (it filled a buffer of a fixed size), cut
    // off at its end: each quote shows as the address without its user
    // information, and any other "scheme://...@" loses its user information
    // too. Empty when a piece of the addresses' user information (a name, a
    // password, plain or percent-decoded) still shows after that, quoted in
    // some other way: such a text is not to be shown at all.
    static QString scrubbed(const QString &text, const QStringList &addresses, bool mayBeCut);
};

#endif // ADDRESSTEXT_H
