#ifndef ADDRESSTEXT_H
#define ADDRESSTEXT_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// What a text may show of an address that can carry credentials
// ("scheme://name:password@host:port/path", a proxy's
// "name:password@host:port"). Every text the network layer builds from an
// address, every description of curl's, and every address handed to the
// desktop passes here before anyone sees it (a message box, a tool tip, a
// log, a browser): no user information shows.
//
// User information lives in the authority, between "scheme://" and the
// "@" before the first "/", "?" or "#". An address that a parser (QUrl, at
// its strictest) takes is read so: "ftp://host/x?m=a@b.example" has none,
// nor has "mailto:someone@example.org", which has no authority. One that
// no parser takes (a blank in its password, an unencoded "/" or "@" in it)
// is cut leniently, so that it still loses its user information:
// everything from the scheme's "://" (or from the start, without a scheme)
// up to the last "@" counts as user information, as a password may hold any
// character. The lenient cut also serves an address that has no path, no
// query and no fragment to hold an "@" (a proxy's, LastAt).
//
// No state. Any thread.
class AddressText
{
public:
    AddressText() = delete;

    // Where user information ends: as the address parses (the lenient cut
    // for one that does not), or at its last "@" whatever the parse.
    enum class Reach { Parsed, LastAt };

    // The address without its user information ("ftp://host/file").
    static QString withoutUserInfo(const QString &address, Reach reach = Reach::Parsed);
    // The host and port alone ("host:8080", "[::1]:3128"), as a proxy is
    // named, everything up to the last "@" left out; the address without
    // its user information when it names no host.
    static QString hostAndPort(const QString &address);
    // True when the address carries user information.
    static bool hasUserInfo(const QString &address, Reach reach = Reach::Parsed);

    // A description from elsewhere (curl's, in the local encoding) that may
    // quote these addresses, whole or, when it `mayBeCut` (it filled a
    // buffer of a fixed size), cut off at its end, possibly inside a
    // character: each quote shows as the address without its user
    // information, and any other "scheme://...@" loses its user information
    // too. Empty when it may still show a piece of the addresses' user
    // information (a name, a password, plain or percent-decoded) quoted in
    // some other way, or, cut off, ends in anything but a quote of one of
    // them: such a text is not to be shown at all. A description of
    // addresses without user information is shown as it is.
    static QString scrubbed(const QByteArray &description, const QStringList &addresses, bool mayBeCut);
};

#endif // ADDRESSTEXT_H
