#include "model/skinbrush.h"
#include "model/outlineonly.h"

#include "model/geometry/geometry.h"
#include "model/gradientfill.h"
#include "model/picturefill.h"
#include "model/sanitizers.h"
#include "model/xml/xmlattributes.h"
#include "model/files/filehelpers.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDomElement>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

// The bytes of an image brush with the picture they decode to, decoded once
// on first use. Shared by every brush that holds the same bytes, read from
// any thread: the first reader decodes under the flag while any other waits
// for it, and the picture never changes after. A brush given other bytes
// gets a new one.
struct SkinBrush::Picture
{
    explicit Picture(const QByteArray &data)
        : bytes(data)
    {
    }

    const QByteArray bytes;
    std::once_flag decoded;
    QImage image;
};

struct SkinBrush::Data : public QSharedData
{
    // Solid, both stops transparent.
    Data()
        : Data(QColor(Qt::transparent))
    {
    }
    explicit Data(const QColor &color)
        : stops(color)
    {
    }

    int type = SkinBrushSolid;
    float opacity = 1.0f;
    SkinGradient stops;
    // Null for a brush without image bytes.
    std::shared_ptr<Picture> picture;
    QPointF center{0.5, 0.5};
    QPointF from{0.0, 0.5};
    QPointF to{1.0, 0.5};
};

namespace {

const qreal PointTolerance = 1e-12;

QPointF clampedUnitPoint(const QPointF &p)
{
    return QPointF(qBound(0.0, p.x(), 1.0), qBound(0.0, p.y(), 1.0));
}

bool nearlyEqual(const QPointF &a, const QPointF &b)
{
    return qAbs(a.x() - b.x()) <= PointTolerance && qAbs(a.y() - b.y()) <= PointTolerance;
}

// Whether the point is written as the default (or is it).
bool writesAs(const QPointF &point, const QPointF &defaultPoint)
{
    return nearlyEqual(point, defaultPoint) || nearlyEqual(xmlRoundedPointF(point), defaultPoint);
}

QPointF mapIntoRect(const QPointF &fraction, const QRectF &rect)
{
    return QPointF(rect.x() + rect.width() * fraction.x(), rect.y() + rect.height() * fraction.y());
}

bool hasArea(const QRectF &rect)
{
    return rect.width() > 0 && rect.height() > 0;
}


bool fitsPixelLimit(const QSize &size)
{
    return qint64(size.width()) * size.height() <= SkinBrush::MaxImagePixels;
}

QImage decodePng(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return QImage();
    QImageReader reader(&buffer, "png");
    const QSize size = reader.size();
    if (size.isValid() && !fitsPixelLimit(size))
        return QImage();
    return reader.read();
}

} // namespace

QSharedDataPointer<SkinBrush::Data> SkinBrush::solidData(const QColor &color)
{
    // Made once and never changed: a brush about to change one makes its
    // own copy first.
    static const QSharedDataPointer<Data> transparent(new Data(QColor(Qt::transparent)));
    static const QSharedDataPointer<Data> black(new Data(QColor(Qt::black)));
    static const QSharedDataPointer<Data> white(new Data(QColor(Qt::white)));
    for (const QSharedDataPointer<Data> *shared : {&transparent, &black, &white}) {
        if ((*shared)->stops.firstColor() == color)
            return *shared;
    }
    return QSharedDataPointer<Data>(new Data(color));
}

SkinBrush::SkinBrush()
    : d(solidData(Qt::transparent))
{
}

SkinBrush::SkinBrush(int type)
    : SkinBrush()
{
    setType(type);
}

SkinBrush::SkinBrush(const QColor &color)
    : d(solidData(color))
{
}

SkinBrush::SkinBrush(int type, const SkinGradient &stops)
    : d(new Data)
{
    d->type = type;
    d->stops = stops;
}

SkinBrush::SkinBrush(const QColor &first, const QColor &last, bool horizontal)
    : d(new Data(first))
{
    d->type = SkinBrushLinear;
    d->stops.setLastColor(last);
    if (!horizontal) {
        d->from = QPointF(0.5, 0.0);
        d->to = QPointF(0.5, 1.0);
    }
}

SkinBrush::SkinBrush(const SkinBrush &other) = default;
SkinBrush::SkinBrush(SkinBrush &&other) noexcept = default;
SkinBrush &SkinBrush::operator=(const SkinBrush &other) = default;
SkinBrush &SkinBrush::operator=(SkinBrush &&other) noexcept = default;
SkinBrush::~SkinBrush() = default;

SkinBrush SkinBrush::transparentBrush()
{
    return SkinBrush(QColor(Qt::transparent));
}

SkinBrush SkinBrush::blackBrush()
{
    return SkinBrush(QColor(Qt::black));
}

SkinBrush SkinBrush::whiteBrush()
{
    return SkinBrush(QColor(Qt::white));
}

int SkinBrush::type() const
{
    return data().type;
}

// Each setter leaves a brush that already holds the value alone, so that
// setting what is there keeps the brush shared.
void SkinBrush::setType(int type)
{
    if (data().type != type)
        d->type = type;
}

SkinGradient &SkinBrush::stops()
{
    return d->stops;
}

const SkinGradient &SkinBrush::stops() const
{
    return data().stops;
}

void SkinBrush::setStops(const SkinGradient &stops)
{
    if (data().stops != stops)
        d->stops = stops;
}

QPointF SkinBrush::center() const
{
    return data().center;
}

void SkinBrush::setCenter(const QPointF &center)
{
    const QPointF value = clampedUnitPoint(center);
    if (data().center != value)
        d->center = value;
}

QPointF SkinBrush::from() const
{
    return data().from;
}

void SkinBrush::setFrom(const QPointF &from)
{
    const QPointF value = clampedUnitPoint(from);
    if (data().from != value)
        d->from = value;
}

QPointF SkinBrush::to() const
{
    return data().to;
}

void SkinBrush::setTo(const QPointF &to)
{
    const QPointF value = clampedUnitPoint(to);
    if (data().to != value)
        d->to = value;
}

float SkinBrush::opacity() const
{
    return data().opacity;
}

void SkinBrush::setOpacity(float opacity)
{
    const float value = qBound(0.0f, opacity, 1.0f);
    if (data().opacity != value)
        d->opacity = value;
}

const QByteArray &SkinBrush::imageData() const
{
    static const QByteArray none;
    return data().picture ? data().picture->bytes : none;
}

void SkinBrush::setImageData(const QByteArray &bytes)
{
    if (bytes.isEmpty() && !data().picture)
        return;
    d->picture = bytes.isEmpty() ? nullptr : std::make_shared<Picture>(bytes);
}

QString SkinBrush::imageBase64() const
{
    return QString::fromLatin1(imageData().toBase64());
}

void SkinBrush::setImageBase64(const QString &text)
{
    setImageData(QByteArray::fromBase64(text.toLatin1()));
}

void SkinBrush::encodeImage(const QPixmap &pixmap)
{
    storePicture(pixmap.toImage());
}

void SkinBrush::storePicture(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!image.isNull() && buffer.open(QIODevice::WriteOnly) && image.save(&buffer, "PNG"))
        setImageData(bytes);
    else
        setImageData(QByteArray());
}

QSize SkinBrush::loadImageFile(const QString &fileName, float scale, QString *error)
{
    setImageData(QByteArray());
    QByteArray bytes;
    if (!readRegularFile(fileName, MaxImageFileSize, &bytes, nullptr, error))
        return QSize();
    const auto refuse = [error](const char *why) {
        if (error)
            *error = QCoreApplication::translate("SkinBrush", why);
        return QSize();
    };
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    scale = qMax(scale, 0.1f);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    const bool shrink = scale < 1.0f && size.width() >= 300 && size.height() >= 300;
    const QSize scaled(int(size.width() * scale), int(size.height() * scale));
    if (size.isValid() && !fitsPixelLimit(size)) {
        // Too large to decode whole; a picture that the scale brings within
        // the limit is decoded straight at its new size.
        if (!shrink || !fitsPixelLimit(scaled))
            return refuse("it has more pixels than a picture may have");
        reader.setScaledSize(scaled);
    }
    QImage image = reader.read();
    if (image.isNull())
        return refuse("it is no picture that can be read");
    // Formats that do not tell their size up front are never shrunk: the
    // picture read has the full size.
    const QSize full = size.isValid() ? size : image.size();
    if (shrink && image.size() != scaled)
        image = image.scaled(scaled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    storePicture(image);
    if (imageData().isEmpty())
        return refuse("it is no picture that can be read");
    return full;
}

QImage SkinBrush::picture() const
{
    Picture *picture = data().picture.get();
    if (!picture)
        return QImage();
    std::call_once(picture->decoded, [picture]() { picture->image = decodePng(picture->bytes); });
    return picture->image;
}

bool SkinBrush::isGradient() const
{
    const int type = data().type;
    return type == SkinBrushLinear || type == SkinBrushRadial || type == SkinBrushConical;
}

bool SkinBrush::isBlack() const
{
    const SkinGradient &stops = data().stops;
    return data().type == SkinBrushSolid && stops.count() == 2 && stops.firstColor() == QColor(Qt::black);
}

bool SkinBrush::isWhite() const
{
    const SkinGradient &stops = data().stops;
    return data().type == SkinBrushSolid && stops.count() == 2 && stops.firstColor() == QColor(Qt::white);
}

bool SkinBrush::isTransparent() const
{
    const Data &brush = data();
    if (brush.type == SkinBrushImage)
        return !brush.picture;
    if (brush.stops.count() < 2)
        return false;
    // A solid brush paints its first stop alone; a gradient paints every stop,
    // so one opaque stop between transparent ends still shows.
    if (brush.type == SkinBrushSolid)
        return brush.stops.firstColor().alpha() == 0;
    for (const SkinGradientStop &stop : brush.stops.stops()) {
        if (stop.color().alpha() != 0)
            return false;
    }
    return true;
}

bool SkinBrush::savesAsTransparent() const
{
    return data().type == SkinBrushSolid && isTransparent();
}

bool SkinBrush::savesAsBlack() const
{
    const SkinGradient &stops = data().stops;
    return data().type == SkinBrushSolid && !isTransparent() && stops.count() >= 1
        && stops.firstColor().name() == QColor(Qt::black).name();
}

SkinBrush SkinBrush::asSaved() const
{
    return xmlSavedCopy(*this, &SkinBrush::write, &SkinBrush::read);
}

bool SkinBrush::isSolidTransparent() const
{
    const SkinGradient &stops = data().stops;
    return data().type == SkinBrushSolid && stops.count() == 2 && stops.firstColor().alpha() == 0
        && stops.lastColor().alpha() == 0;
}

bool SkinBrush::isOpaque() const
{
    const Data &brush = data();
    if (brush.opacity < 1.0f || brush.stops.count() < 1)
        return false;
    if (brush.type == SkinBrushSolid)
        return brush.stops.firstColor().alpha() == 255;
    if (!isGradient())
        return false;
    for (const SkinGradientStop &stop : brush.stops.stops()) {
        if (stop.color().alpha() != 255)
            return false;
    }
    return true;
}

bool SkinBrush::operator==(const SkinBrush &other) const
{
    if (d == other.d)
        return true;
    const Data &a = data();
    const Data &b = other.data();
    return a.type == b.type && a.opacity == b.opacity && nearlyEqual(a.center, b.center)
        && nearlyEqual(a.from, b.from) && nearlyEqual(a.to, b.to) && a.stops == b.stops
        && imageData() == other.imageData();
}

QList<QPointF> SkinBrush::controlPoints(const QRectF &rect) const
{
    if (!hasArea(rect))
        return QList<QPointF>();
    return QList<QPointF>{mapIntoRect(data().center, rect), mapIntoRect(data().from, rect),
                          mapIntoRect(data().to, rect)};
}

void SkinBrush::applyStops(QGradient &gradient) const
{
    // Qt drops positions outside [0, 1] itself, but with a warning each time.
    for (const SkinGradientStop &stop : data().stops.stops()) {
        const float position = stop.position();
        if (position >= 0.0f && position <= 1.0f)
            gradient.setColorAt(position, stop.color());
    }
}

QLinearGradient SkinBrush::linearGradient(const QRectF &rect) const
{
    if (!hasArea(rect))
        return QLinearGradient();
    QLinearGradient gradient(mapIntoRect(data().from, rect), mapIntoRect(data().to, rect));
    applyStops(gradient);
    return gradient;
}

QRadialGradient SkinBrush::radialGradient(const QRectF &rect) const
{
    if (!hasArea(rect))
        return QRadialGradient();
    const QPointF center = mapIntoRect(data().center, rect);
    QRadialGradient gradient(center, qMax(rect.width(), rect.height()), center);
    applyStops(gradient);
    return gradient;
}

QConicalGradient SkinBrush::conicalGradient(const QRectF &rect) const
{
    if (!hasArea(rect))
        return QConicalGradient();
    QConicalGradient gradient(mapIntoRect(data().center, rect), 0.0);
    applyStops(gradient);
    return gradient;
}

QBrush SkinBrush::solidBrush() const
{
    return QBrush(data().stops.firstColor(), Qt::SolidPattern);
}

QBrush SkinBrush::textureBrush(const QRectF &rect) const
{
    const QImage image = picture();
    if (!hasArea(rect) || image.isNull())
        return QBrush();
    return QBrush(image);
}

QBrush SkinBrush::toBrush(const QRectF &rect) const
{
    const QRectF r = normalizedRect(rect);
    if (!hasArea(r))
        return QBrush(Qt::NoBrush);
    switch (data().type) {
    case SkinBrushSolid:
        return solidBrush();
    case SkinBrushLinear:
        return QBrush(linearGradient(r));
    case SkinBrushRadial:
        return QBrush(radialGradient(r));
    case SkinBrushConical:
        return QBrush(conicalGradient(r));
    case SkinBrushImage:
        return textureBrush(r);
    default:
        return QBrush(Qt::NoBrush);
    }
}

void SkinBrush::fillPicture(QPainter *painter, const QRectF &rect, const QPainterPath *clip) const
{
    const QImage image = picture();
    if (image.isNull())
        return;
    // On whole units, as a QRect would place it, but in reals: a shape far
    // off the page would overflow the ints of a QRect.
    const auto whole = [](qreal v) { return std::floor(v + 0.5); }; // halves up, as qRound
    const QRectF target(whole(rect.x()), whole(rect.y()), whole(rect.width()), whole(rect.height()));
    // Each device pixel shows the same picture pixel wherever the page
    // lies on the device, and the shape is filled as a path, not clipped
    // to, whatever part of the page the paint covers.
    QPainterPath box;
    if (!clip)
        box.addRect(rect);
    if (PictureFill::draw(painter, target, image, clip ? *clip : box))
        return;
    // save/restore brings back the caller's clip exactly, on or off. The
    // caller's clip stays in force: a banded render keeps each band's
    // painting to its own rows by it.
    painter->save();
    const Qt::ClipOperation operation = painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip;
    if (clip)
        painter->setClipPath(*clip, operation);
    else
        painter->setClipRect(rect, operation);
    painter->drawImage(target, image);
    painter->restore();
}

void SkinBrush::fillRect(QPainter *painter, const QRectF &rect) const
{
    painter->setOpacity(data().opacity);
    if (data().type == SkinBrushImage)
        fillPicture(painter, rect, nullptr);
    else
        painter->fillRect(rect, toBrush(rect));
    painter->setOpacity(1.0);
}

void SkinBrush::fillPath(QPainter *painter, const QPainterPath &path) const
{
    const QRectF rect = path.boundingRect();
    painter->setOpacity(data().opacity);
    if (data().type == SkinBrushImage)
        fillPicture(painter, rect, &path);
    else
        GradientFill::fill(painter, path, toBrush(rect));
    painter->setOpacity(1.0);
}

void SkinBrush::fillEllipse(QPainter *painter, const QRectF &rect) const
{
    QPainterPath path;
    path.addEllipse(rect);
    fillPath(painter, path);
}

QPen SkinBrush::outlinePen(const QRectF &brushRect) const
{
    return QPen(toBrush(brushRect), 1, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

void SkinBrush::strokeRect(QPainter *painter, const QRectF &rect) const
{
    painter->setOpacity(data().opacity);
    painter->setPen(outlinePen(rect));
    OutlineOnly outline(painter);
    painter->drawRect(rect);
    painter->setOpacity(1.0);
}

void SkinBrush::strokePath(QPainter *painter, const QPainterPath &path) const
{
    painter->setOpacity(data().opacity);
    painter->setPen(outlinePen(OutlineOnly::withoutZeroExtent(path.boundingRect())));
    OutlineOnly outline(painter);
    painter->drawPath(path);
    painter->setOpacity(1.0);
}

void SkinBrush::strokeLine(QPainter *painter, const QPointF &p1, const QPointF &p2) const
{
    painter->setOpacity(data().opacity);
    painter->setPen(outlinePen(OutlineOnly::withoutZeroExtent(QRectF(p1, QSizeF(p2.x() - p1.x(), p2.y() - p1.y())))));
    painter->drawLine(p1, p2);
    painter->setOpacity(1.0);
}

void SkinBrush::rotate(float degrees)
{
    if (data().type != SkinBrushLinear || qAbs(degrees) <= 0.001f)
        return;
    const QPointF middle = (data().from + data().to) / 2.0;
    setFrom(rotatePointAround(data().from, middle, degrees, 1.0f));
    setTo(rotatePointAround(data().to, middle, degrees, 1.0f));
}

void SkinBrush::flipHorizontal()
{
    const Data &brush = data();
    const QPointF center(1.0 - brush.center.x(), brush.center.y());
    const QPointF from(1.0 - brush.from.x(), brush.from.y());
    const QPointF to(1.0 - brush.to.x(), brush.to.y());
    d->center = center;
    d->from = from;
    d->to = to;
}

void SkinBrush::flipVertical()
{
    const Data &brush = data();
    const QPointF center(brush.center.x(), 1.0 - brush.center.y());
    const QPointF from(brush.from.x(), 1.0 - brush.from.y());
    const QPointF to(brush.to.x(), 1.0 - brush.to.y());
    d->center = center;
    d->from = from;
    d->to = to;
}

void SkinBrush::write(QDomElement &element) const
{
    const Data &brush = data();
    // Real values are compared with their defaults as the file gives them
    // back, so that one that only rounds to its default is left out.
    if (brush.type != SkinBrushSolid) {
        writeXmlIntAttribute(element, QStringLiteral("Type"), brush.type);
        if ((brush.type == SkinBrushRadial || brush.type == SkinBrushConical)
            && !writesAs(brush.center, QPointF(0.5, 0.5)))
            writeXmlPointFAttribute(element, QStringLiteral("Center"), brush.center);
        if (brush.type == SkinBrushLinear) {
            if (!writesAs(brush.from, QPointF(0.0, 0.5)))
                writeXmlPointFAttribute(element, QStringLiteral("From"), brush.from);
            if (!writesAs(brush.to, QPointF(1.0, 0.5)))
                writeXmlPointFAttribute(element, QStringLiteral("To"), brush.to);
        }
    }
    if (brush.opacity < 1.0f && xmlRoundedFloat(brush.opacity) < 1.0f)
        writeXmlFloatAttribute(element, QStringLiteral("Opacity"), brush.opacity);
    if (isTransparent())
        return;
    if (brush.type == SkinBrushImage) {
        writeXmlBytesAttribute(element, QStringLiteral("Image"), imageData());
    } else if (brush.type != SkinBrushSolid) {
        writeXmlFloatListAttribute(element, QStringLiteral("Positions"), brush.stops.positions());
        writeXmlColorListAttribute(element, QStringLiteral("Colors"), brush.stops.colors());
    } else {
        writeXmlColorAttribute(element, QStringLiteral("Color"), brush.stops.firstColor());
    }
}

void SkinBrush::read(const QDomElement &element)
{
    const int type = readXmlIntAttribute(element, QStringLiteral("Type"), SkinBrushSolid);
    // A brush of its own from the start, rather than a copy of the shared
    // value that every line below would then overwrite.
    d = QSharedDataPointer<Data>(new Data);
    d->type = type;
    d->center = readXmlPointFAttribute(element, QStringLiteral("Center"), QPointF(0.5, 0.5));
    d->from = readXmlPointFAttribute(element, QStringLiteral("From"), QPointF(0.0, 0.5));
    d->to = readXmlPointFAttribute(element, QStringLiteral("To"), QPointF(1.0, 0.5));
    d->opacity = readXmlFloatAttribute(element, QStringLiteral("Opacity"), 1.0f);
    if (type == SkinBrushImage) {
        setImageData(readXmlBytesAttribute(element, QStringLiteral("Image")));
    } else if (type == SkinBrushSolid) {
        const QColor color = readXmlColorAttribute(element, QStringLiteral("Color"), Qt::transparent);
        d->stops.setFirstColor(color);
        d->stops.setLastColor(color);
    } else {
        const QList<float> positions = readXmlFloatListAttribute(element, QStringLiteral("Positions"));
        const QList<QColor> colors = readXmlColorListAttribute(element, QStringLiteral("Colors"));
        if (positions.size() >= 2 && colors.size() == positions.size()) {
            SkinGradient &stops = d->stops;
            stops.stops().clear();
            stops.stops().reserve(positions.size());
            for (int i = 0; i < positions.size(); ++i)
                stops.append(positions.at(i), colors.at(i));
        }
    }
}

// The blur works on scan lines: each source row is read once, spread into
// 16-bit lanes (alpha, red, green, blue in one 64-bit word, so one addition
// serves all four channels; 27 x 255 fits a lane), and kept while the five
// rows around the output row need it. Columns and rows outside the image
// repeat the edge pixels.
namespace {

using Lanes = quint64;
const int BlurRadius = 2;
const int BlurRows = 2 * BlurRadius + 1;
const int BlurWeightSum = 27;

inline Lanes spreadPixel(QRgb p)
{
    return (Lanes(qAlpha(p)) << 48) | (Lanes(qRed(p)) << 32) | (Lanes(qGreen(p)) << 16)
        | Lanes(qBlue(p));
}

// Division by 27 of every lane at once: for sums up to 27 x 255,
// (sum x 4855) >> 17 equals sum / 27 exactly, and sum x 4855 stays below
// 2^32, so two lanes widened to 32 bits share one 64-bit multiplication.
const Lanes DivideBy27Factor = 4855;
const int DivideBy27Shift = 17;
const Lanes EvenLanes = 0x0000ffff0000ffffull;
const Lanes LowBytes = 0x000000ff000000ffull;
static_assert(BlurWeightSum == 27, "the division factor belongs to the weight sum 27");

inline QRgb averagePixel(Lanes sum)
{
    const Lanes blueRed = (((sum & EvenLanes) * DivideBy27Factor) >> DivideBy27Shift) & LowBytes;
    const Lanes greenAlpha = ((((sum >> 16) & EvenLanes) * DivideBy27Factor) >> DivideBy27Shift) & LowBytes;
    const Lanes packed = blueRed | (greenAlpha << 8); // b, g at bits 0..15; r, a at 32..47
    return QRgb(packed & 0xffff) | (QRgb(packed >> 32) << 16);
}

// Formats whose pixels are one 32-bit word as QImage::pixel and setPixel see
// them: ARGB32 and premultiplied ARGB32 as stored (the blur then averages
// premultiplied values, as pixel() hands them over), RGB32 with alpha 255.
bool isWordFormat(QImage::Format format)
{
    return format == QImage::Format_ARGB32 || format == QImage::Format_ARGB32_Premultiplied
        || format == QImage::Format_RGB32;
}

// setPixel takes colour indexes on these; they are blurred as ARGB32.
bool isIndexed(QImage::Format format)
{
    return format == QImage::Format_Mono || format == QImage::Format_MonoLSB
        || format == QImage::Format_Indexed8;
}

// One source row, padded by BlurRadius repeated edge pixels at both ends.
void spreadRow(const QImage &source, int y, QRgb *scratch, Lanes *lanes)
{
    const int width = source.width();
    const QRgb *pixels = scratch;
    if (isWordFormat(source.format())) {
        pixels = reinterpret_cast<const QRgb *>(source.constScanLine(y));
    } else {
        for (int x = 0; x < width; ++x)
            scratch[x] = source.pixel(x, y);
    }
    const QRgb opaque = source.format() == QImage::Format_RGB32 ? 0xff000000u : 0u;
    for (int x = 0; x < width; ++x)
        lanes[x + BlurRadius] = spreadPixel(pixels[x] | opaque);
    for (int i = 0; i < BlurRadius; ++i) {
        lanes[i] = lanes[BlurRadius];
        lanes[width + BlurRadius + i] = lanes[width + BlurRadius - 1];
    }
}

// The row loop vectorises twice as wide with AVX2; where the toolchain can
// pick a variant at load time, the processor decides which one runs. Not
// under ThreadSanitizer: the chooser runs before the sanitizer is set up.
#if defined(__GNUC__) && defined(__x86_64__) && defined(__ELF__) && !LOOMDRAW_THREAD_SANITIZER
#define BLUR_ROW_VARIANTS __attribute__((target_clones("avx2", "default")))
#else
#define BLUR_ROW_VARIANTS
#endif

// One output row from the five padded rows around it.
BLUR_ROW_VARIANTS
void blurRow(const Lanes *r0, const Lanes *r1, const Lanes *r2, const Lanes *r3, const Lanes *r4,
             QRgb *out, int width)
{
    for (int x = 0; x < width; ++x) {
        //          1
        //       1  3  1
        //    1  3  7  3  1
        //       1  3  1
        //          1
        const Lanes sum = r0[x] + r4[x] + r1[x - 1] + r1[x + 1] + r3[x - 1] + r3[x + 1]
            + r2[x - 2] + r2[x + 2] + 3 * (r1[x] + r3[x] + r2[x - 1] + r2[x + 1]) + 7 * r2[x];
        out[x] = averagePixel(sum);
    }
}

// Blurs the picture in place. Row k is spread into the ring when output row
// k - 2 is computed, before row k itself is overwritten, and stays there
// until output row k + 2 is done; rows beyond the edges repeat rows that are
// still in the ring, so no overwritten row is ever read again.
void blurInPlace(QImage &image)
{
    const int width = image.width();
    const int height = image.height();
    const int stride = width + 2 * BlurRadius;
    const bool wordFormat = isWordFormat(image.format());
    std::vector<Lanes> rows(static_cast<size_t>(stride) * BlurRows);
    std::vector<QRgb> scratch(static_cast<size_t>(width));
    int rowInSlot[BlurRows];
    std::fill(rowInSlot, rowInSlot + BlurRows, -1);

    // Any five consecutive rows fall into five different slots.
    auto row = [&](int y) -> const Lanes * {
        const int clamped = qBound(0, y, height - 1);
        const int slot = clamped % BlurRows;
        Lanes *lanes = rows.data() + static_cast<size_t>(slot) * stride;
        if (rowInSlot[slot] != clamped) {
            spreadRow(image, clamped, scratch.data(), lanes);
            rowInSlot[slot] = clamped;
        }
        return lanes + BlurRadius;
    };

    for (int y = 0; y < height; ++y) {
        const Lanes *r0 = row(y - 2);
        const Lanes *r1 = row(y - 1);
        const Lanes *r2 = row(y);
        const Lanes *r3 = row(y + 1);
        const Lanes *r4 = row(y + 2);
        // An RGB32 picture averages alpha 255 everywhere, so its result words
        // already carry the alpha that setPixel would force.
        QRgb *out = wordFormat ? reinterpret_cast<QRgb *>(image.scanLine(y)) : scratch.data();
        blurRow(r0, r1, r2, r3, r4, out, width);
        if (!wordFormat) {
            for (int x = 0; x < width; ++x)
                image.setPixel(x, y, scratch[size_t(x)]);
        }
    }
}

// A copy of the picture in its own format, blurred passes times.
QImage blurredCopy(const QImage &image, int passes)
{
    QImage result = isIndexed(image.format()) ? image.convertToFormat(QImage::Format_ARGB32)
                                              : image.copy();
    if (result.width() <= 0 || result.height() <= 0)
        return result;
    for (int i = 0; i < passes; ++i)
        blurInPlace(result);
    return result;
}

} // namespace

QImage *blurImageOnce(const QImage &image)
{
    return new QImage(blurredCopy(image, 1));
}

QImage *blurImage(const QImage &image, int passes)
{
    passes = qMin(passes, MaxBlurPasses);
    if (passes <= 0)
        return new QImage(image);
    return new QImage(blurredCopy(image, passes));
}
