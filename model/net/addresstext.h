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

    // True when the address reads as "scheme://[name[:password]@]host[:port]",
    // then nothing or a path, a query or a fragment: a scheme that begins
    // with a letter, two slashes, an authority that QUrl takes at its
    // strictest with a host, and user information whose escapes decode to
    // no control character. Every reader (QUrl, curl, a browser) finds the
    // same host and the same user information in such an address. One
    // written otherwise ("name:password@host", "http:/name:password@host",
    // "//name:password@host", "1http://...") is read differently by each: a
    // browser takes "http:name:password@host" for
    // "http://name:password@host", QUrl for a path, curl for user "http";
    // and curl drops user information that does not decode, and with it a
    // proxy. Such an address is refused before use, and never quoted.
    static bool readsWhole(const QString &address);

    // What may be a user name or a password in the address, each as written
    // and percent-decoded, and the two together: for an address that reads
    // whole, its user information; for any other, every way of cutting the
    // text before its last "@" into a name and a password (with and without
    // what may be a scheme in front), so that none of it shows whatever the
    // reader takes it for. Names of schemes are left out. Empty when the
    // address holds no "@".
    static QStringList secrets(const QString &address);

    // The text with every secret in it replaced by "…", in whatever
    // form the text holds it: as written, with any of its characters
    // percent-encoded (in capitals or small letters, once or twice), written
    // as an HTML entity (named, decimal or hexadecimal, as a rich text holds
    // it), a blank as "+".
    static QString cleared(const QString &text, const QStringList &secrets);
    // True when the text holds any of the secrets in any of those forms.
    static bool holdsAny(const QString &text, const QStringList &secrets);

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
