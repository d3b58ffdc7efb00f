/*
 * Reads one hand-over frame piece by piece and builds a sender's frame. read passes bytes by state
 * to the header, text and confirmation readers. Each reader takes only what its stage needs, so
 * bytes after the frame stay with the caller. endText decodes the gathered UTF-8 and moves the
 * frame to Received. Then one confirmation byte settles it as Confirmed or Broken.
 */
#include "app/handoverframe.h"

#include <QTextCodec>
#include <QtEndian>

#include <algorithm>

namespace {

const char mark[] = {'L', 'D', 'H', '2'};
const int markBytes = int(sizeof mark);

} // namespace

QByteArray HandOverFrame::bytes(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    // For example, "ab" gives the 4 mark bytes, then 00 00 00 02, then 'a' and 'b': 10 bytes in
    // all.
    return header(quint32(utf8.size())) + utf8;
}

QByteArray HandOverFrame::header(quint32 textBytes)
{
    QByteArray bytes(mark, markBytes);
    // The length goes big-endian into bytes 4 to 7, after the mark.
    bytes.resize(headerBytes);
    qToBigEndian<quint32>(textBytes, bytes.data() + markBytes);
    return bytes;
}

int HandOverFrame::read(const char *data, int size)
{
    int taken = 0;
    // In Received state exactly one byte is taken, and it changes the state, so the next turn
    // stops the loop.
    while (taken < size) {
        if (m_state == State::Received) {
            readConfirmation(data[taken]);
            ++taken;
        } else if (m_state != State::Incomplete) {
            break;
        } else if (m_header.size() < headerBytes) {
            taken += readHeader(data + taken, size - taken);
        } else {
            taken += readText(data + taken, size - taken);
        }
    }
    return taken;
}

int HandOverFrame::readHeader(const char *data, int size)
{
    int taken = 0;
    // The mark byte by byte, so that a stranger's frame breaks at once.
    while (taken < size && m_header.size() < headerBytes) {
        const int at = m_header.size();
        // The mismatched byte counts as taken.
        if (at < markBytes && data[taken] != mark[at]) {
            m_state = State::Broken;
            return taken + 1;
        }
        m_header.append(data[taken++]);
    }
    // A zero length skips readText and goes straight to Received with an empty text.
    if (m_header.size() == headerBytes) {
        // An oversized length breaks the frame before any text byte is buffered.
        if (textBytes() > maximumTextBytes)
            m_state = State::Broken;
        else if (textBytes() == 0)
            endText();
    }
    return taken;
}

int HandOverFrame::readText(const char *data, int size)
{
    // wanted is at least 1 here, since a zero length already ended at the header.
    const int wanted = int(textBytes()) - m_utf8.size();
    const int taken = std::min(wanted, size);
    m_utf8.append(data, taken);
    if (taken == wanted)
        endText();
    return taken;
}

void HandOverFrame::readConfirmation(char byte)
{
    if (byte == confirmation) {
        m_state = State::Confirmed;
    } else {
        m_state = State::Broken;
        // A broken frame holds no text, even one that was Received.
        m_text.clear();
    }
}

quint32 HandOverFrame::textBytes() const
{
    if (m_header.size() < headerBytes)
        return 0;
    return qFromBigEndian<quint32>(m_header.constData() + markBytes);
}

void HandOverFrame::endText()
{
    // Strict, and keeping a U+FEFF at the start: it is part of the text,
    // not a byte-order mark.
    QTextCodec::ConverterState decoding(QTextCodec::IgnoreHeader);
    // MIB 106 is UTF-8. remainingChars counts a sequence cut off at the end, and invalidChars
    // counts malformed bytes.
    const QString text = QTextCodec::codecForMib(106)->toUnicode(m_utf8.constData(), m_utf8.size(),
                                                                  &decoding);
    // The raw bytes are released whether the decode passes or fails.
    m_utf8 = QByteArray();
    if (decoding.invalidChars > 0 || decoding.remainingChars > 0) {
        m_state = State::Broken;
        return;
    }
    m_text = text;
    m_state = State::Received;
}
