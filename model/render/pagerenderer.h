// model/render: shapes into pixels: the page renderer (here) with the tasks
// its bands run on (sharedtasks.h), the culling of what a paint draws
// (visibleshapes.h, paintculling.h, occlusiongrid.h, placedshapes.h), shapes
// fitted into a thumbnail (fittedshapes.h), the views' paint helpers
// (imagehelpers.h), and the document's painting and image renders
// (sketchdocumentrender.cpp). The highest room: it paints the shapes of
// model/, which never includes it.

#ifndef PAGERENDERER_H
#define PAGERENDERER_H

#include <QImage>
#include <QList>
#include <QRect>
#include <QTransform>
#include <QVector>

#include <functional>

#include "model/render/placedshapes.h"
#include "model/render/visibleshapes.h"
#include "model/shapepaintstyle.h"

class PaintedTexts;
class QPainter;
class SketchShape;

// Paints shapes into a picture the way the page exports do (antialiased,
// without handles, each shape under its own rotation and one transform for
// the whole picture), only faster: shapes wholly hidden under opaque shapes
// above them are skipped and each shape is clipped to what it can still
// change (the view's occlusion culling), and the picture is painted in
// horizontal bands on the worker threads of the global thread pool, each
// band with its own painter on its own rows of the one picture.
//
// The result equals the plain single-threaded paint of every shape (see
// reference()) pixel for pixel, except that a channel may differ by one
// level where a gradient span is cut at a band edge.
//
// The picture keeps its resolution in every band, as a paint of it whole
// does (text comes out alike at every resolution, see SketchTextLayout);
// its device pixel ratio plays no part, the transforms map to its pixels.
//
// Threads: paint() may be called from any thread, also from several at
// once for different shapes, or for the same shapes once one paint of them
// has filled their caches. The caches painting fills on a shape (its
// outline where kept, its blurred picture, a decoded picture fill) are
// filled on the calling thread before the bands start, and the picture is
// detached there too, so the bands only read the shapes and write their
// own rows. The glyph outlines of text large on the picture belong to the
// paint (PaintedTexts), made on the calling thread for it alone, so that
// paints of the same shapes at once at any resolutions each fill their own;
// only the view's repaints (Style::keepsTextOutlines, on the view's thread)
// let the shapes keep theirs. Nothing here makes a QPixmap. The shapes must
// not change while a paint runs.
class PageRenderer
{
public:
    // One band per thread the global pool may keep busy (no more than the
    // processors this process may run on), culled.
    PageRenderer();
    // bandCount 1 paints on the calling thread alone; 0 or less picks one
    // band per thread the global pool may keep busy.
    PageRenderer(int bandCount, bool culling);

    // The plain paint every render is compared with: one band, no culling.
    static PageRenderer reference();

    int bandCount() const { return m_bandCount; }
    bool isCulling() const { return m_culling; }

    // How each shape is painted, and what the paint leaves behind.
    using Style = ShapePaintStyle;

    // Paints the shapes (bottom first) over what the picture already
    // holds. Each shape is drawn under shape->rotation() * base, with zoom
    // passed on to its painting (the width of hairline strokes).
    void paint(QImage *picture, const QList<SketchShape *> &shapes, const QTransform &base, float zoom) const;
    // Paints placed shapes (bottom first) over what the picture holds, each
    // clipped to its area; no further culling. Their transforms map to the
    // picture's pixels.
    void paint(QImage *picture, const PlacedShapes &shapes, const Style &style) const;
    // Paints placed shapes (bottom first) straight through a painter the
    // caller holds (a printer, a widget, a picture it draws more into), on
    // the calling thread: the one loop every paint of shapes goes through.
    // Each shape's transform maps to the painter's device pixels and its
    // area clips it further within the painter's own clip (a null area
    // clips nothing more). The painter's transform, clip and hints are as
    // they were afterwards.
    static void paintThrough(QPainter *painter, const PlacedShapes &shapes, const Style &style);
    // The shapes each under shape->rotation() * base, unculled and unclipped:
    // for painting a few shapes through a painter.
    static PlacedShapes placed(const QList<SketchShape *> &shapes, const QTransform &base);
    // The shapes each under a transform of its own (a view's, a printer's),
    // unculled and unclipped.
    static PlacedShapes placed(const QList<SketchShape *> &shapes,
                               const std::function<QTransform(SketchShape *)> &transformOf);
    // The shapes an occlusion pass kept, each clipped to what it can still
    // change.
    static PlacedShapes entriesOf(const QVector<VisibleShapes::Entry> &visible);
    // Whether a paint of that many shapes, reaching that many pixels in
    // all, into a picture of that size would run on more than the calling
    // thread: when not, a caller holding a painter already may as well
    // paint the shapes straight through it.
    bool paintsInBands(const QSize &picture, int entryCount, qint64 reachedPixels) const;
    // The pixels of the picture the shapes may change, counted once for
    // each shape.
    static qint64 reachedPixels(const QRect &picture, const PlacedShapes &shapes);

private:
    // The picture's pixels and what a band's image of them needs, taken once
    // on the calling thread.
    struct Canvas
    {
        uchar *bits;
        int width;
        int height;
        int bytesPerLine;
        QImage::Format format;
        int dotsPerMeterX;
        int dotsPerMeterY;
    };

    PlacedShapes entriesFor(const QRect &picture, const QList<SketchShape *> &shapes, const QTransform &base) const;
    // The rows [top, bottom) of the picture, on a painter of their own.
    void paintBand(const Canvas &canvas, int top, int bottom, const PlacedShapes &shapes, const Style &style,
                   const PaintedTexts &texts) const;
    // The loop of every paint, with the caches already filled and the
    // paint's texts laid out.
    static void paintEntries(QPainter *painter, const PlacedShapes &shapes, const Style &style,
                             const PaintedTexts &texts);
    int bandsFor(const QSize &picture, int entryCount, qint64 reachedPixels) const;

    int m_bandCount = 0;
    bool m_culling = true;
};

#endif // PAGERENDERER_H
