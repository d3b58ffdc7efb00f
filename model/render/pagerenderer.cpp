#include "model/render/pagerenderer.h"

#include "model/paintedtexts.h"
#include "model/render/sharedtasks.h"
#include "model/sketchshape.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>

#include <algorithm>
#include <vector>

namespace {

// A band lower than this costs more in setting up its painter and walking
// the shapes than it saves.
constexpr int kMinBandHeight = 16;
// Below this many shapes, and this many of their pixels, one thread paints
// faster than several start. A few shapes magnified over the picture are
// worth the threads.
constexpr int kMinParallelShapes = 64;
constexpr qint64 kMinParallelPixels = 1 << 20;

struct Band
{
    int top;
    int bottom;
};

// What painting a shape costs, in the cost of painting a small shape: the
// stroking and set-up of each shape, then its pixels.
constexpr double kPixelsPerShape = 4096.0;

// Bands of about equal cost, not height: a page is crowded in some rows and
// bare in others, and the paint takes as long as its slowest band. Each
// shape's cost is spread evenly over its rows.
std::vector<Band> balancedBands(const QRect &picture, const PlacedShapes &shapes, int count)
{
    const int height = picture.height();
    std::vector<double> change(size_t(height) + 1, 0.0);
    double total = 0.0;
    for (int i = 0; i < shapes.size(); ++i) {
        const QRect area = shapes.area(i) & picture;
        if (area.isEmpty())
            continue;
        const double cost = 1.0 + double(area.width()) * area.height() / kPixelsPerShape;
        change[size_t(area.top())] += cost / area.height();
        change[size_t(area.bottom()) + 1] -= cost / area.height();
        total += cost;
    }
    std::vector<Band> bands;
    int top = 0;
    double perRow = 0.0;
    double done = 0.0;
    for (int y = 0; y < height && int(bands.size()) < count - 1; ++y) {
        perRow += change[size_t(y)];
        done += perRow;
        const int left = count - 1 - int(bands.size());
        // Every band keeps at least one row.
        if ((done >= total * (bands.size() + 1) / count && y + 1 > top) || height - (y + 1) <= left) {
            bands.push_back({top, y + 1});
            top = y + 1;
        }
    }
    bands.push_back({top, height});
    return bands;
}

} // namespace

PageRenderer::PageRenderer()
    : PageRenderer(0, true)
{
}

PageRenderer::PageRenderer(int bandCount, bool culling)
    : m_bandCount(bandCount)
    , m_culling(culling)
{
}

PageRenderer PageRenderer::reference()
{
    return PageRenderer(1, false);
}

void PageRenderer::paint(QImage *picture, const QList<SketchShape *> &shapes, const QTransform &base,
                         float zoom) const
{
    if (!picture || picture->isNull() || shapes.isEmpty())
        return;
    Style style;
    style.zoom = zoom;
    paint(picture, entriesFor(picture->rect(), shapes, base), style);
}

void PageRenderer::paint(QImage *picture, const PlacedShapes &shapes, const Style &style) const
{
    if (!picture || picture->isNull() || shapes.isEmpty())
        return;
    // Every cache that painting would fill is filled here, on this thread,
    // and the outlines are kept when the caller's paint asks for it. The
    // texts' outlines are this paint's.
    PaintedTexts texts(style.keepsTextOutlines);
    for (int i = 0; i < shapes.size(); ++i) {
        shapes.shape(i)->prepareToPaint(style.keepsOutlines);
        shapes.shape(i)->prepareText(shapes.transform(i), &texts);
    }
    // Detached once here, on this thread: the non-const bits() of a shared
    // picture is not safe to call from several threads at once. The bands
    // write their own rows of this buffer.
    const Canvas canvas{picture->bits(), picture->width(), picture->height(), int(picture->bytesPerLine()),
                        picture->format(), picture->dotsPerMeterX(), picture->dotsPerMeterY()};

    const int count = bandsFor(picture->size(), shapes.size(), reachedPixels(picture->rect(), shapes));
    const int height = picture->height();
    if (count == 1) {
        paintBand(canvas, 0, height, shapes, style, texts);
        return;
    }
    const std::vector<Band> bands = balancedBands(picture->rect(), shapes, count);
    SharedTasks::run(QThreadPool::globalInstance(), int(bands.size()), [&](int index) {
        paintBand(canvas, bands[size_t(index)].top, bands[size_t(index)].bottom, shapes, style, texts);
    });
}

PlacedShapes PageRenderer::entriesFor(const QRect &picture, const QList<SketchShape *> &shapes,
                                      const QTransform &base) const
{
    if (!m_culling) {
        PlacedShapes placements;
        placements.reserve(shapes.size());
        for (SketchShape *shape : shapes)
            placements.append(shape, shape->isTurned() ? shape->rotation() * base : base, picture);
        return placements;
    }
    // A renderer held to the calling thread keeps to it here too.
    if (m_bandCount != 1)
        VisibleShapes::prepareShapes(shapes);
    VisibleShapes visible(picture);
    visible.reserve(shapes.size());
    for (SketchShape *shape : shapes)
        visible.offer(shape, shape->isTurned() ? shape->rotation() * base : base);
    return visible.takeUnhidden();
}

PlacedShapes PageRenderer::entriesOf(const QVector<VisibleShapes::Entry> &visible)
{
    PlacedShapes placements;
    placements.reserve(visible.size());
    for (const VisibleShapes::Entry &entry : visible)
        placements.append(entry.shape, entry.transform, entry.visibleArea);
    return placements;
}

void PageRenderer::paintBand(const Canvas &canvas, int top, int bottom, const PlacedShapes &shapes,
                             const Style &style, const PaintedTexts &texts) const
{
    // The band's own image over the whole picture's pixels, clipped to its
    // own rows, so that a shape painted here cannot touch another band's
    // pixels. The device is the whole picture for every band: the stroker
    // simplifies segments beyond the device's edges, and a device of the
    // band's rows alone would round strokes crossing its edges otherwise.
    // It has the picture's resolution, as the whole picture has.
    QImage band(canvas.bits, canvas.width, canvas.height, canvas.bytesPerLine, canvas.format);
    band.setDotsPerMeterX(canvas.dotsPerMeterX);
    band.setDotsPerMeterY(canvas.dotsPerMeterY);
    QPainter painter(&band);
    painter.setClipRect(QRect(0, top, canvas.width, bottom - top));
    paintEntries(&painter, shapes, style, texts);
}

void PageRenderer::paintThrough(QPainter *painter, const PlacedShapes &shapes, const Style &style)
{
    if (!painter || !painter->isActive() || shapes.isEmpty())
        return;
    // Only a raster painter fills glyph outlines itself.
    const QPaintEngine *engine = painter->paintEngine();
    const bool raster = engine && engine->type() == QPaintEngine::Raster;
    PaintedTexts texts(style.keepsTextOutlines);
    for (int i = 0; i < shapes.size(); ++i) {
        if (style.keepsOutlines)
            shapes.shape(i)->prepareToPaint(true);
        if (raster)
            shapes.shape(i)->prepareText(shapes.transform(i), &texts);
    }
    painter->save();
    paintEntries(painter, shapes, style, texts);
    painter->restore();
}

PlacedShapes PageRenderer::placed(const QList<SketchShape *> &shapes, const QTransform &base)
{
    return placed(shapes, [&base](SketchShape *shape) { return shape->rotation() * base; });
}

PlacedShapes PageRenderer::placed(const QList<SketchShape *> &shapes,
                                  const std::function<QTransform(SketchShape *)> &transformOf)
{
    PlacedShapes placements;
    placements.reserve(shapes.size());
    for (SketchShape *shape : shapes)
        placements.append(shape, transformOf(shape));
    return placements;
}

void PageRenderer::paintEntries(QPainter *painter, const PlacedShapes &shapes, const Style &style,
                                const PaintedTexts &texts)
{
    // The caller's clip in device pixels: a shape's area narrows it, never
    // widens it. A rectangle is kept as one; any other clip (a region of
    // several rectangles, a path) is put back as it was for each shape and
    // the shape's area taken out of it.
    const bool clipped = painter->hasClipping();
    QRect within;
    QPainterPath shapedClip;
    if (clipped) {
        const QPainterPath clip = painter->transform().map(painter->clipPath());
        const QRectF bounds = clip.boundingRect();
        QPainterPath box;
        box.addRect(bounds);
        if (clip == box || clip.isEmpty())
            within = bounds.toAlignedRect();
        else
            shapedClip = clip;
    }
    const bool shaped = !shapedClip.isEmpty();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QRect clipBounds = shaped ? shapedClip.boundingRect().toAlignedRect() : QRect();
    for (int i = 0; i < shapes.size(); ++i) {
        const QRect own = shapes.area(i);
        painter->resetTransform();
        if (shaped) {
            if (!own.isNull() && !own.intersects(clipBounds))
                continue;
            painter->setClipPath(shapedClip);
            if (!own.isNull())
                painter->setClipRect(own, Qt::IntersectClip);
        } else {
            const QRect area = own.isNull() ? within : (clipped ? own & within : own);
            if (area.isEmpty() && (clipped || !own.isNull()))
                continue;
            if (area.isNull())
                painter->setClipping(false);
            else
                painter->setClipRect(area);
        }
        SketchShape *shape = shapes.shape(i);
        painter->setTransform(shapes.transform(i));
        if (style.antialiasingAsShapeAsks)
            painter->setRenderHint(QPainter::Antialiasing, shape->needsAntialiasing());
        shape->paint(painter, style, &texts);
    }
}

bool PageRenderer::paintsInBands(const QSize &picture, int entryCount, qint64 reachedPixels) const
{
    return bandsFor(picture, entryCount, reachedPixels) > 1;
}

qint64 PageRenderer::reachedPixels(const QRect &picture, const PlacedShapes &shapes)
{
    qint64 pixels = 0;
    for (int i = 0; i < shapes.size(); ++i) {
        const QRect area = shapes.area(i) & picture;
        pixels += qint64(area.width()) * area.height();
    }
    return pixels;
}

int PageRenderer::bandsFor(const QSize &picture, int entryCount, qint64 reachedPixels) const
{
    int count = m_bandCount;
    const bool worthThreads = entryCount >= kMinParallelShapes || reachedPixels >= kMinParallelPixels;
    if (count <= 0)
        count = worthThreads ? SharedTasks::threadsFor(QThreadPool::globalInstance()) : 1;
    return std::clamp(count, 1, qMax(1, picture.height() / (m_bandCount > 0 ? 1 : kMinBandHeight)));
}
