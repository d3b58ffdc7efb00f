#ifndef SKINBRUSH_H
#define SKINBRUSH_H

#include "model/skingradient.h"

#include <QBrush>
#include <QByteArray>
#include <QColor>
#include <QConicalGradient>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QMetaType>
#include <QPen>
#include <QPointF>
#include <QRadialGradient>
#include <QRectF>
#include <QSharedDataPointer>
#include <QString>


class QDomElement;
class QPainter;
class QPainterPath;
class QPixmap;

enum SkinBrushType : int
{
    SkinBrushSolid = 0,
    SkinBrushLinear = 1,
    SkinBrushRadial = 2,
    SkinBrushConical = 3,
    SkinBrushImage = 4
};

// The fill of everything the program paints: a solid colour, a linear,
// radial or conical gradient, or a PNG image, described relative to the
// rectangle it is painted into so that one brush fits any shape. A plain
// value: copied, compared and passed in signals by value. Center, from and
// to are fractions of the painted rectangle's width and height; the brush's
// opacity is applied by its own painters, never through the QBrush.
//
// Copies share what they hold until one of them changes (copy on write), and
// every brush made as the transparent, black or white solid brush shares one
// value made once: a page of shapes with the default fill and stroke holds no
// brush of its own per shape. A change through any of the modifying members
// (the stops() that hands out the modifiable gradient included) makes that
// brush's own copy first. A brush may be read from several threads at once,
// but only one thread may call its modifying members, and only while no
// other thread uses that same brush object.
class SkinBrush
{
public:
    // Larger images keep their bytes (so a file still round-trips) but
    // paint nothing: decoding them could exhaust memory.
    static constexpr qint64 MaxImagePixels = qint64(64) * 1024 * 1024;

    // Solid, both stops transparent.
    SkinBrush();
    explicit SkinBrush(int type);
    // Solid, both stops of that colour.
    explicit SkinBrush(const QColor &color);
    SkinBrush(int type, const SkinGradient &stops);
    // Linear from first to last, across (horizontal) or down.
    SkinBrush(const QColor &first, const QColor &last, bool horizontal);
    SkinBrush(const SkinBrush &other);
    SkinBrush(SkinBrush &&other) noexcept;
    SkinBrush &operator=(const SkinBrush &other);
    SkinBrush &operator=(SkinBrush &&other) noexcept;
    ~SkinBrush();

    static SkinBrush transparentBrush();
    static SkinBrush blackBrush();
    static SkinBrush whiteBrush();

    int type() const;
    void setType(int type);
    // The modifiable stops: taking them makes the brush's own copy. Change
    // them through the reference at once: once the brush is copied, the copy
    // shares what the reference reaches.
    SkinGradient &stops();
    const SkinGradient &stops() const;
    void setStops(const SkinGradient &stops);

    // Setters clamp each coordinate to [0, 1].
    QPointF center() const;
    void setCenter(const QPointF &center);
    QPointF from() const;
    void setFrom(const QPointF &from);
    QPointF to() const;
    void setTo(const QPointF &to);
    float opacity() const;
    void setOpacity(float opacity);

    // PNG bytes of an image brush.
    const QByteArray &imageData() const;
    void setImageData(const QByteArray &data);
    QString imageBase64() const;
    void setImageBase64(const QString &text);
    // Replaces the image bytes by the pixmap as PNG.
    void encodeImage(const QPixmap &pixmap);
    // Loads a picture file as PNG bytes, first scaled by scale (at least 0.1)
    // when scale is below 1 and the picture is at least 300 x 300 pixels.
    // Only a regular file of at most MaxImageFileSize bytes is read
    // (readRegularFile): a FIFO or a device is refused without waiting.
    // Returns the picture's size in pixels as the file holds it, before any
    // scaling. A file that does not load leaves the image bytes empty and
    // gives an invalid size; `error`, when given, then tells why, as words
    // that follow the file's name.
    QSize loadImageFile(const QString &fileName, float scale, QString *error = nullptr);
    // 1 GiB: many times any picture of MaxImagePixels in any format.
    static constexpr qint64 MaxImageFileSize = qint64(1) << 30;
    // The image bytes decoded once and kept (copies of the brush share it):
    // the first read decodes them, on whichever thread it comes, and reads
    // on other threads meanwhile wait for that one decode. Null when they do
    // not decode as PNG or the picture is too large.
    QImage picture() const;

    bool isGradient() const;
    bool isBlack() const;
    bool isWhite() const;
    // Paints nothing: an image brush without bytes, a solid brush whose
    // colour is transparent, a gradient all of whose stops are transparent.
    bool isTransparent() const;
    bool isSolidTransparent() const;
    // How the file gives the brush back, whatever its opacity: as the
    // transparent solid brush (a solid brush that paints nothing), or as
    // solid black (a solid brush whose colour is written as "#000000", the
    // alpha being not stored). The writers leave out a brush that comes back
    // as their reader's default.
    bool savesAsTransparent() const;
    bool savesAsBlack() const;
    // The brush written and read again.
    SkinBrush asSaved() const;
    // Every pixel it paints is fully opaque: a solid colour or a gradient
    // without any see-through stop, at full opacity. An image never counts.
    bool isOpaque() const;

    // Points are compared within 1e-12, everything else exactly.
    bool operator==(const SkinBrush &other) const;
    bool operator!=(const SkinBrush &other) const { return !(*this == other); }

    // Center, from and to mapped into rect; empty for an empty rect.
    QList<QPointF> controlPoints(const QRectF &rect) const;
    QLinearGradient linearGradient(const QRectF &rect) const;
    QRadialGradient radialGradient(const QRectF &rect) const;
    QConicalGradient conicalGradient(const QRectF &rect) const;
    QBrush solidBrush() const;
    // The picture as an untransformed texture tiled from the painter's origin.
    QBrush textureBrush(const QRectF &rect) const;
    // The QBrush for painting inside rect (normalised first); Qt::NoBrush
    // for an empty rect.
    QBrush toBrush(const QRectF &rect) const;

    // Painting. Each sets the painter's opacity to the brush's before it
    // paints and to 1 afterwards; an image is stretched over the rectangle.
    void fillRect(QPainter *painter, const QRectF &rect) const;
    void fillPath(QPainter *painter, const QPainterPath &path) const;
    void fillEllipse(QPainter *painter, const QRectF &rect) const;
    // With a pen of width 1 made of this brush; the painter's brush stays.
    void strokeRect(QPainter *painter, const QRectF &rect) const;
    void strokePath(QPainter *painter, const QPainterPath &path) const;
    void strokeLine(QPainter *painter, const QPointF &p1, const QPointF &p2) const;

    // Turns a linear brush about the middle of from and to.
    void rotate(float degrees);
    void flipHorizontal();
    void flipVertical();

    // The brush as attributes of an element the caller made; only values
    // that differ from the defaults are written.
    void write(QDomElement &element) const;
    void read(const QDomElement &element);

private:
    struct Picture;
    struct Data;

    // The one shared value of a solid brush of that colour when it is
    // transparent, black or white; a new value for any other colour.
    static QSharedDataPointer<Data> solidData(const QColor &color);
    // What the brush holds, read without making a copy of its own; every
    // change goes through d, which makes it first.
    const Data &data() const { return *d.constData(); }

    void storePicture(const QImage &image);
    void fillPicture(QPainter *painter, const QRectF &rect, const QPainterPath *clip) const;
    QPen outlinePen(const QRectF &brushRect) const;
    void applyStops(QGradient &gradient) const;

    QSharedDataPointer<Data> d;
};

// The most blur passes that blurImage runs, whatever it is asked for.
const int MaxBlurPasses = 100;

// One pass of a 5 x 5 weighted average (weights summing to 27) over all
// four channels, edges clamped. Returns a new image in the source's format
// (indexed images come back as ARGB32), owned by the caller.
QImage *blurImageOnce(const QImage &image);
// passes rounds of blurImageOnce, at most MaxBlurPasses; 0 or less gives an
// unblurred copy. Owned by the caller.
QImage *blurImage(const QImage &image, int passes);

// Travels by value in signals and variants.
Q_DECLARE_METATYPE(SkinBrush)

#endif // SKINBRUSH_H
