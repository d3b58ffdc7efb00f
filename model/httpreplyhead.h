#ifndef HTTPREPLYHEAD_H
#define HTTPREPLYHEAD_H

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

// The head of an HTTP reply (its status and header lines) and what the
// requests of httphelpers.h make of it: the length it announces, and
// whether it refuses the reply before any of the body is read. A plain
// value; read from the network layer's headers or from the bytes of a head.
class HttpReplyHead
{
public:
    using Header = QPair<QByteArray, QByteArray>;

    // What the "Content-Length" headers announce. Repeated headers (or the
    // network layer's ", " joining of them) count only when every value is
    // the same plain decimal number: a reply announcing two lengths could
    // pass for whole whichever it delivers.
    struct Length
    {
        bool present = false; // at least one header
        bool valid = false;   // every value the same plain decimal number
        qint64 value = 0;
    };

    HttpReplyHead() = default;
    explicit HttpReplyHead(const QList<Header> &headers);

    // Reads a head, from the status line to the line before the empty line
    // that ends it (lines ending in CR LF or LF). False, leaving an empty
    // head, when the status line is no HTTP status line or a header line
    // has no colon.
    bool parse(const QByteArray &head);

    int status() const { return m_status; }
    const QList<Header> &headers() const { return m_headers; }
    // The values of the headers of that name (any case), in order.
    QList<QByteArray> values(const QByteArray &name) const;

    Length announcedLength() const;
    // Why the head alone refuses the reply, or empty: a header name that is
    // no token (the network layer reads a line without a colon as the start
    // of the next name, which may hide a length), a compressed body (its
    // length is not the one announced), lengths that disagree or do not
    // read, and, when a length is needed, none, or a transfer coding that
    // makes the body's end the coding's business rather than the length's.
    QString refusal(bool lengthNeeded) const;

private:
    int m_status = 0;
    QList<Header> m_headers;
};

#endif // HTTPREPLYHEAD_H
