// Pictures inside documents: the bytes of an image brush, written in a
// document as Base64 text, as the paper's fill, an image box's fill, a
// stroke and a grouped shape's fill. The first byte of an input picks how
// the rest gets into the document: even, the rest are the picture's bytes,
// Base64-encoded as the program writes them (and with bit 1 set, the PNG
// chunks' checksums set right first, so that a change inside a chunk
// reaches the decoder rather than its checksum test); odd, the rest is the
// attribute's text itself, Base64 or not.
//
// The document is read through the file API as the program opens one.
// Whatever the bytes, they come back from saving unchanged (the picture
// need not decode), the page paints the same after another save, a picture
// declared larger than SkinBrush::MaxImagePixels is never decoded, one that
// decodes has the size its header declares, and turning an image box over
// twice gives its picture back.
#include "fuzz/fuzzsupport.h"
#include "fuzz/roundtrip.h"

#include "model/sketchgroup.h"
#include "model/sketchlayer.h"
#include "model/sketchshape.h"

#include <QtEndian>

#include <zlib.h>

namespace {

const QByteArray pngSignature("\x89PNG\r\n\x1a\n", 8);

// As an attribute's text: the markup characters escaped, every other byte
// as it is (a byte that is not UTF-8 leaves the document unreadable).
QByteArray xmlEscaped(QByteArray text)
{
    return text.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;").replace('"', "&quot;");
}

// A page of the places a picture goes: the paper, a box and its stroke, and
// a box inside a group.
QByteArray documentWith(const QByteArray &imageText)
{
    const QByteArray image = "Type=\"4\" Image=\"" + xmlEscaped(imageText) + "\"";
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Storyloom>\n<Document PaperSize=\"200,150\">\n"
           "<PaperColor " + image + "/>\n<Layer Name=\"Pictures\">\n"
           "<Shape Behavior=\"1\" Name=\"box\" Points=\"10,10;110,10;110,90;10,90\">\n"
           "<Fill " + image + "/>\n<Stroke Width=\"6\"><Fill " + image + "/></Stroke>\n</Shape>\n"
           "<Group Points=\"120,20;190,20;190,140;120,140\">\n"
           "<Shape Behavior=\"1\" Points=\"0,0;70,0;70,120;0,120\"><Fill " + image + "/></Shape>\n"
           "</Group>\n</Layer>\n</Document>\n</Storyloom>\n";
}

// The bytes with every whole chunk's CRC set to what its type and data
// give.
QByteArray withChecksums(QByteArray bytes)
{
    if (!bytes.startsWith(pngSignature))
        return bytes;
    int at = pngSignature.size();
    while (at + 12 <= bytes.size()) {
        const quint32 length = qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(bytes.constData() + at));
        if (length > quint32(bytes.size() - at - 12))
            break;
        const auto *typeAndData = reinterpret_cast<const Bytef *>(bytes.constData() + at + 4);
        const quint32 crc = quint32(crc32(crc32(0, nullptr, 0), typeAndData, uInt(length + 4)));
        qToBigEndian(crc, reinterpret_cast<uchar *>(bytes.data() + at + 8 + int(length)));
        at += 12 + int(length);
    }
    return bytes;
}

// The size a PNG's header declares, or an empty size without one.
QSize declaredSize(const QByteArray &bytes)
{
    if (!bytes.startsWith(pngSignature) || bytes.size() < 24 || bytes.mid(12, 4) != "IHDR")
        return QSize();
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const quint32 width = qFromBigEndian<quint32>(data + 16);
    const quint32 height = qFromBigEndian<quint32>(data + 20);
    if (width == 0 || height == 0 || width > INT_MAX || height > INT_MAX)
        return QSize();
    return QSize(int(width), int(height));
}

void checkPicture(const SkinBrush &brush, const QByteArray &bytes, const QString &where)
{
    if (brush.type() != SkinBrushImage)
        fuzzFail(where + QStringLiteral(": not an image brush"));
    if (brush.imageData() != bytes)
        fuzzFail(where + QStringLiteral(": the picture's bytes changed on reading"));
    const QSize declared = declaredSize(bytes);
    const QImage picture = brush.picture();
    if (declared.isValid() && qint64(declared.width()) * declared.height() > SkinBrush::MaxImagePixels
        && !picture.isNull())
        fuzzFail(where + QStringLiteral(": a picture beyond the pixel bound was decoded"));
    if (!picture.isNull() && declared.isValid() && picture.size() != declared)
        fuzzFail(where + QStringLiteral(": decoded at %1 x %2, declared %3 x %4")
                             .arg(picture.width()).arg(picture.height()).arg(declared.width()).arg(declared.height()));
}

// Turned over twice, an image box shows its picture again, pixel for pixel.
void checkTurnedOver(SketchShape *box)
{
    const QImage before = box->fill().picture();
    if (before.isNull() || qint64(before.width()) * before.height() > 256 * 256)
        return;
    for (const bool horizontal : {true, false}) {
        for (int turn = 0; turn < 2; ++turn)
            horizontal ? box->flipHorizontal() : box->flipVertical();
        const QImage after = box->fill().picture();
        if (after.convertToFormat(QImage::Format_ARGB32) != before.convertToFormat(QImage::Format_ARGB32))
            fuzzFail(QStringLiteral("turned over twice, the picture is not the same"));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 1 || size > FuzzMaxInputSize)
        return 0;
    const bool asText = data[0] & 1;
    const bool checksummed = data[0] & 2;
    QByteArray rest = fuzzBytes(data + 1, size - 1);
    if (!asText && checksummed)
        rest = withChecksums(rest);
    const QByteArray imageText = asText ? rest : rest.toBase64();
    // What the attribute's text stands for, as Base64 is read.
    const QByteArray bytes = QByteArray::fromBase64(imageText);

    const QByteArray text = documentWith(imageText);
    const QString path = fuzzScratchPath(QStringLiteral("pictures.slf"));
    const std::unique_ptr<SketchDocument> document = roundTripLoad(text, path);
    // Text of the input's own may be no XML (a control character, a byte
    // that is not UTF-8); Base64 always is.
    if (!document && asText)
        return 0;
    if (!document)
        fuzzFail(QStringLiteral("a document with a picture does not load"));
    if (bytes.isEmpty())
        return 0;

    checkPicture(document->paperColor(), bytes, QStringLiteral("the paper"));
    const QList<SketchShape *> shapes = document->shapes();
    if (shapes.size() != 2 || !shapes.at(1)->isGroup())
        fuzzFail(QStringLiteral("the page does not hold its box and its group"));
    SketchShape *box = shapes.first();
    checkPicture(box->fill(), bytes, QStringLiteral("the box"));
    checkPicture(box->stroke().brush(), bytes, QStringLiteral("the box's stroke"));
    const QList<SketchShape *> members = static_cast<SketchGroup *>(shapes.at(1))->shapes();
    if (members.size() != 1)
        fuzzFail(QStringLiteral("the group lost its box"));
    checkPicture(members.first()->fill(), bytes, QStringLiteral("the grouped box"));

    const QString failure = roundTripFailure(text, path);
    if (!failure.isEmpty())
        fuzzFail(failure);
    checkTurnedOver(box);
    return 0;
}
