#ifndef PAGEREPAINTER_H
#define PAGEREPAINTER_H

#include "editor/pagepicture.h"
#include "editor/shownshapes.h"
#include "model/render/visibleshapes.h"
#include "model/sketchstroke.h"
#include "model/skinbrush.h"

#include <QImage>
#include <QList>
#include <QPair>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <QVector>

struct HandleStyle;
class QPainter;
class SketchCommand;
class SketchDocumentView;
class SketchLayer;
class SketchShape;

// How a document view shows its page, and repaints no more of it than a
// change alters.
//
// What the view shows is three things, one over the other: the page (the
// backdrop round and under the paper, the shapes of the visible layers, the
// paper's border), the handles of the selected shapes over the whole page,
// and the current tool's overlay over those. The repainter keeps a picture of
// the page alone (PagePicture): a paint of the view copies the picture where
// it is up to date, after painting the rest of it afresh, draws the handles
// over the copy, and lets the tool paint over that.
//
// It records what it has shown where (ShownShapes: the area each top-level
// shape may have painted and how its handles looked; the area of the tool's
// overlay), so that a change it is told of repaints only where the change
// alters the view: where the shapes named were and are now, with their
// handles, strokes, texts and blur; the handles whose look changed, from the
// picture; the overlay as it was and as it is. Changes of so many shapes, or
// areas that cover most of the view, repaint everything once instead.
//
// A scroll moves the pixels shown and those of the picture alike, and
// repaints only what comes into view and what does not move with the page:
// the paper's border and shadow along the view's top and left edges, the
// theme's frame round the view, and the overlay. What lies under the scroll
// bars moves with the rest, so those strips are taken afresh along the whole
// picture, under the bars as well: a later scroll brings those pixels into
// view.
//
// Anything else that changes what the view shows (the paper, the grid, the
// layers shown, the zoom, the size, the theme) is found at the next paint,
// which then paints everything afresh, or must repaint everything itself
// (repaintAll(), or QWidget::update() on the view, which means the same).
//
// Requests for repaints go to a Screen: the view's widget, or a stand-in
// that paints the view into an image, so that all of this can be followed
// without a window.
//
// The pictures reach PictureMargin device pixels beyond the view on every
// side, painted never: the page's pixels a scroll moves were painted as far
// from a picture's edge as those it paints afresh.
//
// On a high-density screen the picture and the handles are painted at the
// screen's own pixels, device pixels (two to one at 200 %, 1.5 to one at
// 150 %), and copied onto the screen pixel for pixel; the repaints asked for
// and the shapes' areas stay in the view's pixels. Where a view pixel is not
// a whole number of device pixels, the picture holds the page's origin on
// whole device pixels (less than half of one from where the view would put
// it), so that a scroll moves its pixels by whole ones all the same; the
// screen itself moves none by a fraction of one, and shows the moved
// picture whole again instead.
//
// Belongs to its view, which outlives it and whose page layers (backdrop,
// shapes, border) it paints; keeps at most one picture and one image for the
// handles, of the view's device pixels, both freed while the view is
// hidden. A render of the view onto a device of another density than its
// screen's is painted straight on it.
class PageRepainter
{
public:
    // Where the repaints of the view go.
    class Screen
    {
    public:
        virtual ~Screen() = default;
        // Asks for a paint of the region (widget pixels): later, together
        // with whatever else is asked for by then, through paint().
        virtual void update(const QRegion &region) = 0;
        // Moves the pixels shown within the rectangle by (dx, dy) at once.
        // What the move brings into the rectangle from outside it is painted
        // later, as are the parts of the rectangle asked for and not painted
        // yet, moved along with their pixels.
        virtual void scroll(int dx, int dy, const QRect &rect) = 0;
    };

    // The device pixels round the view in the pictures of its page: more
    // than the widest glyph the raster engine draws from a picture of it
    // (larger text is filled from its outlines). The engine places a glyph
    // on a device's first column otherwise than anywhere else, and fills a
    // see-through shape that reaches past a device's edge a little
    // otherwise: with the pictures' edges this far outside the view,
    // neither shows in it, where the view's edges come to lie on other
    // parts of the page with every scroll.
    static constexpr int PictureMargin = 96;

    explicit PageRepainter(SketchDocumentView *view);
    ~PageRepainter();
    PageRepainter(const PageRepainter &) = delete;
    PageRepainter &operator=(const PageRepainter &) = delete;

    // The stand-in the repaints go to; null: the view itself. It must stay
    // until it is replaced.
    void setScreen(Screen *screen);

    // --- Painting ---------------------------------------------------------------

    // Paints the exposed region of the view (widget pixels) on the painter,
    // which is clipped to it: the page from the picture, painted afresh
    // where the picture is out of date, the handles, the tool's overlay; or
    // the view's move preview in place of the page. A paint of the whole
    // view paints the page afresh, unless the last whole repaint asked for
    // was one from the picture. A paint that finds the page's setting
    // changed (paper, zoom, offsets, size, grid, layers shown) paints afresh
    // and asks for the rest of the view as well.
    void paint(QPainter *painter, const QRegion &exposed);
    // Paints the shapes (bottom first) as the view shows them within the
    // area (view pixels) into a picture of the view's device pixels, laid
    // on them as `pixels` tells, at the view's resolution, in bands on the
    // worker threads where that is worth it; records nothing as shown. The
    // pictures of a move preview are painted so.
    void paintShapesInto(QImage *picture, const QRect &area, const QList<SketchShape *> &shapes,
                         const DevicePixels &pixels) const;
    // The handles of those of the shapes that are selected, the same way;
    // the handles of a move preview's moving shapes are painted so.
    void paintHandlesInto(QImage *picture, const QRect &area, const QList<SketchShape *> &shapes,
                          const DevicePixels &pixels);
    // How the view's pixels lie on its picture's now: at the screen's
    // density, the page's origin on whole device pixels.
    DevicePixels pagePixels() const;

    // How many of the page's device pixels its paints have painted afresh so
    // far, into the picture or straight on the view, the handles and the
    // overlay left out: the work of the repaints, where the screen may have
    // been shown much more from the picture.
    qint64 freshPixels() const { return m_freshPixels; }

    // --- What changed ---------------------------------------------------------

    // Repaints where the shapes were last painted and where they are now,
    // their handles, strokes, texts and blur included; a member of a group
    // repaints its outermost group. So many shapes repaint the whole view,
    // once.
    void repaintShapes(const QList<SketchShape *> &shapes);
    // Repaints what changed of the selection's handles and of the current
    // tool's overlay since they were last shown.
    void repaintChanges();
    // The shapes of the step, when it changed shapes alone; else the view.
    void repaintHistoryStep(const SketchCommand *command);
    // Everything afresh.
    void repaintAll();
    // The view's move preview, which showed all of it, has ended, the
    // shapes having moved: the view is shown from the picture again, kept
    // as the preview began, repainted where they were and are now.
    void previewEnded(const QList<SketchShape *> &moved);

    // --- Moves of the page ----------------------------------------------------

    // The view's offsets have just moved by (dx, dy) at a move of a scroll
    // bar: the pixels shown move along where the page allows it (a plain
    // paper, no grid, no editor or overlay over the view) and the move is
    // one of whole device pixels, and only what comes into view is painted;
    // else everything is repainted.
    void pageScrolled(int dx, int dy);
    // The zoom or the offsets changed otherwise (the zoom tool, a setter):
    // nothing shown is where it was.
    void forgetShown();
    // The pictures are freed, as while the view is hidden; the next paint
    // paints everything afresh.
    void release();

private:
    // What the picture shows besides the shapes; a change repaints it whole.
    struct PageSetting
    {
        QSize size;
        qreal ratio = 1.0;
        float zoom = 1.0f;
        int scrollX = 0;
        int scrollY = 0;
        bool grid = false;
        bool handlesHidden = false;
        QSize paper;
        SkinBrush paperColor;
        SketchStroke paperBorder;
        QVector<QPair<const SketchLayer *, bool>> layers;
        bool operator==(const PageSetting &other) const;
    };
    PageSetting pageSetting() const;

    void requestUpdate(const QRegion &region);
    // Before a paint of everything: nothing painted so far is shown any more.
    void startAfresh();
    // The region, with the view's children over it, covers the whole view.
    bool coversView(const QRegion &region) const;

    // The picture made or kept for the view's size and density; null where
    // the painter paints on a device of another density.
    QImage *preparePicture(const QPainter *painter);
    // The page without the selection, into the picture, area by area: the
    // backdrop, the shapes in bands on the worker threads, the border.
    // The area and `painted`, the whole region the paint paints, are in the
    // picture's device pixels.
    void paintIntoPicture(QImage *picture, const QRect &area, const QRegion &painted);
    // The shapes an occlusion pass kept, into the picture within the area.
    void paintVisibleInto(QImage *picture, const QRect &area, const QVector<VisibleShapes::Entry> &visible) const;
    // The same straight onto the view's painter.
    void paintDirectly(QPainter *painter, const QRect &area, const QRegion &painted);
    // The exposed part of the picture, with the selection's handles over it.
    void showPicture(QPainter *painter, const QImage &picture, const QRegion &exposed);

    // The selected top-level shapes whose handles reach the area (view
    // pixels), bottom first, placed on the device pixels given, recorded as
    // drawn over the page; none while the handles are hidden.
    QVector<VisibleShapes::Entry> selectionHandles(const QRect &area, const DevicePixels &pixels);
    // The same of the selected ones of the shapes; recorded as drawn over
    // the page only where asked.
    QVector<VisibleShapes::Entry> handlesOf(const QList<SketchShape *> &shapes, const QRect &area,
                                            const DevicePixels &pixels, bool recorded);
    // Those handles drawn in the style (the view's, taken on its thread)
    // within the area (device pixels) on a painter clipped to it.
    static void paintHandles(QPainter *painter, const QRect &area, const QVector<VisibleShapes::Entry> &handles,
                             const HandleStyle &style);
    // The same into an image of the view's size, in bands of rows on the
    // worker threads where there are many.
    static void paintHandlesInBands(QImage *image, const QRegion &exposed,
                                    const QVector<VisibleShapes::Entry> &handles, const HandleStyle &style);
    // The shapes painted by a paint of the region are recorded as shown;
    // the region and the shapes' areas are in those device pixels.
    void recordPainted(const QVector<VisibleShapes::Entry> &visible, const QRegion &painted,
                       const DevicePixels &pixels);

    // Widget rectangles of the shapes' last painted areas and their present
    // ones.
    void appendShapeAreas(const QList<SketchShape *> &shapes, QVector<QRect> *areas) const;
    QRect shownArea(const SketchShape *shape) const;
    QRect presentArea(SketchShape *shape) const;
    // The parts of the areas within the view, few enough to repaint one by
    // one; false where they cover so much that the whole view is repainted
    // instead.
    bool gatherAreas(const QVector<QRect> &areas, QVector<QRect> *parts) const;
    // Repaints the areas (widget pixels) of the page afresh; most of the
    // view repaints it whole.
    void repaintPageAreas(const QVector<QRect> &areas);
    // Repaints what lies over the page in the areas: the page comes from the
    // picture.
    void repaintOverlayAreas(const QVector<QRect> &areas);

    // Whether a scroll by (dx, dy) may move the pixels shown.
    bool scrollsPixels(int dx, int dy) const;
    // The strips of the rectangle that do not move with the page when it
    // moves by (dx, dy): the paper's border and shadow along the top and
    // left edges, the theme's frame along every edge.
    QVector<QRect> pinnedStrips(const QRect &rect, int dx, int dy) const;
    // The view less its scroll bars and their corner.
    QRect pageViewport() const;

    SketchDocumentView *m_view;
    Screen *m_screen = nullptr;
    PagePicture m_picture;
    PageSetting m_pictureSetting;
    // The copy of the picture the handles are drawn on.
    QImage m_handleImage;
    ShownShapes m_shown;
    // Where the current tool's overlay was last painted.
    QRect m_shownToolArea;
    // The repaint of the whole view asked for next changes nothing on the
    // page: the picture stays where it is up to date.
    bool m_keepPicture = false;
    qint64 m_freshPixels = 0;
};

#endif // PAGEREPAINTER_H
