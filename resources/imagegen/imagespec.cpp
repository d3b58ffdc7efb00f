/*
 * Keeps the image sets that area files register at static initialisation and gathers their specs
 * into one list ordered by path; it also defines the shared colours and the drawing helpers the
 * sets use. Each ImageSetRegistration adds its function to the list, and allImageSpecs calls every
 * function in turn and merges the results. The helpers draw in the painter's user units, so the
 * same drawing serves the 1x image and its 2x twin.
 */
#include "imagespec.h"

#include <algorithm>

namespace {

// A function-local static is built on first use, so a registration running during another file's
// static initialisation never finds the vector unbuilt.
std::vector<ImageSetFunction>& registeredSets()
{
    static std::vector<ImageSetFunction> sets;
    return sets;
}

} // namespace

ImageSetRegistration::ImageSetRegistration(ImageSetFunction set)
{
    registeredSets().push_back(set);
}

std::vector<ImageSpec> allImageSpecs()
{
    std::vector<ImageSpec> all;
    // Every call to allImageSpecs runs each set function again.
    for (ImageSetFunction set : registeredSets()) {
        std::vector<ImageSpec> specs = set();
        all.insert(all.end(), specs.begin(), specs.end());
    }
    // Static registration order depends on the link order; the preview sheet
    // should not.
    std::stable_sort(all.begin(), all.end(),
                     [](const ImageSpec& a, const ImageSpec& b) { return a.path < b.path; });
    return all;
}

namespace imagegen {

const QColor ink(20, 20, 20);
const QColor paper(255, 255, 255);
const QColor steel(205, 212, 220);
const QColor glyph(128, 128, 128);

// px(3, 4) gives (3.5, 4.5), the centre of pixel (3, 4).
QPointF px(qreal x, qreal y) { return QPointF(x + 0.5, y + 0.5); }

QPainterPath polygonPath(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    // addPolygon leaves the subpath open, so without closeSubpath the outline's last edge back to
    // the first point would be missing.
    path.addPolygon(QPolygonF(QVector<QPointF>(points)));
    path.closeSubpath();
    return path;
}

void outlined(QPainter& p, const QPainterPath& path, const QColor& fill, qreal width)
{
    p.setPen(QPen(ink, width, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(fill);
    p.drawPath(path);
}

void haloLine(QPainter& p, const QPainterPath& path, qreal width)
{
    p.setBrush(Qt::NoBrush);
    // The halo goes first and 2 units wider, so one unit of paper shows on each side of the ink:
    // width 1 gives a 3-wide halo under a 1-wide stroke.
    p.setPen(QPen(paper, width + 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(ink, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

void inkPixel(QPainter& p, QPoint at)
{
    // Drawn through the painter's scale, so at 2x the pixel covers 2 by 2 device pixels.
    p.fillRect(QRect(at, QSize(1, 1)), ink);
}

int deviceScale(const QPainter& p)
{
    // m11 is the horizontal scale; qMax keeps a shrinking transform from giving a scale of 0.
    return qMax(1, qRound(p.transform().m11()));
}

void crispGlyph(QPainter& target, QSize size, const QColor& colour,
                const std::function<void(QPainter&)>& drawing)
{
    // Decided on the target's own pixels: twice as many of them at twice
    // the size.
    const int scale = deviceScale(target);
    QImage scratch(size * scale, QImage::Format_ARGB32);
    scratch.fill(Qt::transparent);
    {
        QPainter p(&scratch);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.scale(scale, scale);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        drawing(p);
    }
    // Alpha 128 of 255 is the half-coverage threshold.
    for (int y = 0; y < scratch.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(scratch.scanLine(y));
        for (int x = 0; x < scratch.width(); ++x)
            line[x] = qAlpha(line[x]) >= 128 ? colour.rgba() : qRgba(0, 0, 0, 0);
    }
    target.save();
    // The scratch image is already in device pixels, so it is drawn 1:1 at the device origin; save
    // and restore give the caller back its transform.
    target.resetTransform();
    target.drawImage(0, 0, scratch);
    target.restore();
}

void fill(QPainter& p, int x, int y, int w, int h)
{
    p.fillRect(QRect(x, y, w, h), glyph);
}

void clear(QPainter& p, int x, int y, int w, int h)
{
    p.save();
    // Under the default SourceOver mode a transparent fill would change nothing; Clear sets the
    // pixels to transparent.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillRect(QRect(x, y, w, h), Qt::transparent);
    p.restore();
}

void area(QPainter& p, const QPainterPath& path)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(glyph);
    p.drawPath(path);
    p.restore();
}

void frame(QPainter& p, int x, int y, int w, int h)
{
    // frame(p, 2, 2, 5, 3) inks row 2 and row 4 over x 2..6, and columns 2 and 6 over y 2..4; the
    // corners are filled twice in the same grey.
    fill(p, x, y, w, 1);
    fill(p, x, y + h - 1, w, 1);
    fill(p, x, y, 1, h);
    fill(p, x + w - 1, y, 1, h);
}

} // namespace imagegen
