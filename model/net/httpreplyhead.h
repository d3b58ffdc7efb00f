#ifndef HTTPREPLYHEAD_H
#define HTTPREPLYHEAD_H

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

// The head of an HTTP reply (its status line and header lines) and what the
// requests of httphelpers.h make of it: the length it announces, whether
// chunks end its body, and whether it refuses the reply before any of the
// body is read. A plain value, read from the bytes of one head.
class HttpReplyHead
{
public:
    using Header = QPair<QByteArray, QByteArray>;

    // What the "Content-Length" headers announce. Repeated headers (or
    // values joined with ", ") count only when every value is the same plain
    // decimal number: a reply announcing two lengths could pass for whole
    // whichever it delivers.
    struct Length
    {
        bool present = false; // at least one header
        bool valid = false;   // every value the same plain decimal number
        qint64 value = 0;
    };

    HttpReplyHead() = default;

    // Reads a head, from the status line ("HTTP/1.1 200 OK": version 1.0 or
    // 1.1, a status of three digits) to the line before the first empty
    // line (lines ending in CR LF or LF). A line that begins with a space or
    // a tab continues the header before it (the obsolete folding): its text
    // is joined to that value with one space. False, leaving an empty head,
    // when the status line does not read, a line has no colon, a header
    // name is no token (letters, digits and a few marks), a line holds a NUL
    // or a CR before its end, a first header is a continuation, or the length
    // or the transfer coding is continued on a next line: the connection
    // reads the body by the first line alone, and the two readings would
    // differ.
    bool parse(const QByteArray &head);

    int status() const { return m_status; }
    // The values of the headers of that name (any case), in order.
    QList<QByteArray> values(const QByteArray &name) const;

    // An interim head (1xx but 101): the reply proper follows it.
    bool isInterim() const { return m_status >= 100 && m_status < 200 && m_status != 101; }
    // A reply that never has a body (204, 304): its length and coding tell
    // nothing about bytes that follow.
    bool isBodyless() const { return m_status == 204 || m_status == 304; }

    Length announcedLength() const;
    // True when the body comes in chunks ("Transfer-Encoding: chunked"),
    // whose last, empty one ends it as surely as an announced length.
    bool isChunked() const;
    // Why the head alone refuses the reply, or empty: a compressed body (its
    // length is not the one announced, and it was asked not to be), a
    // transfer coding other than chunks, or chunks in an HTTP/1.0 reply,
    // lengths that disagree or do not read, a length beside chunks or beside
    // a "Transfer-Encoding" header that names no coding, and,
    // when the body's end must be known (endNeeded), neither a length nor
    // chunks: such a body ends only where the connection does, which a cut
    // connection does too.
    QString refusal(bool endNeeded) const;

private:
    int m_status = 0;
    QByteArray m_version;
    QList<Header> m_headers;
};

#endif // HTTPREPLYHEAD_H
