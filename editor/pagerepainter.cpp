#include "editor/pagerepainter.h"

#include "commands/sketchcommand.h"
#include "editor/movepreview.h"
#include "editor/shapetextedit.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchtool.h"
#include "editor/sketchtooltype.h"
#include "model/geometry/coordinates.h"
#include "model/handlepainter.h"
#include "model/render/pagerenderer.h"
#include "model/render/paintculling.h"
#include "model/render/sharedtasks.h"
#include "model/sketchdocument.h"
#include "model/sketchlayer.h"
#include "model/sketchpoint.h"
#include "model/sketchshape.h"

#include <QPainter>
#include <QScrollBar>
#include <QSet>
#include <QTextEdit>
#include <QThreadPool>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Beyond this many changed shapes, their areas are not worth finding: the
// whole view is repainted.
constexpr int kMostShapesRepaintedApart = 2000;
// Beyond this many areas to repaint, the box round them is repainted.
constexpr int kMostRepaintedAreas = 64;
// Each pass of a repaint walks every shape of the page: the parts of a
// region are painted in at most this many, and two parts go into one pass
// where that paints few pixels more than the two.
constexpr int kMostPaintPasses = 8;
constexpr qint64 kPixelsWorthAPass = 4096;
// A band of a repaint is at least this many rows high.
constexpr int kMinBandRows = 32;
// The theme's frame round the view is this wide at most.
constexpr int kPinnedMargin = 2;
// Fewer handles than this are drawn by one thread.
constexpr int kMinHandlesInBands = 64;

qint64 pixelCount(const QRect &rect)
{
    return rect.isEmpty() ? 0 : qint64(rect.width()) * rect.height();
}

// The handles are drawn round the points and keep their size on screen.
QRect handleReach(const SketchShape *shape, const QTransform &transform)
{
    const QList<SketchPoint *> &points = shape->points();
    if (points.isEmpty())
        return QRect();
    qreal left = points.first()->x();
    qreal right = left;
    qreal top = points.first()->y();
    qreal bottom = top;
    for (const SketchPoint *point : points) {
        left = qMin(left, qreal(point->x()));
        right = qMax(right, qreal(point->x()));
        top = qMin(top, qreal(point->y()));
        bottom = qMax(bottom, qreal(point->y()));
    }
    const QRectF box = transform.mapRect(QRectF(QPointF(left, top), QPointF(right, bottom)));
    const qreal reach = HandlePainter::Reach;
    return coveringPixelRect(box.adjusted(-reach, -reach, reach, reach));
}

// The bands of a repaint are rows of its area: a thin strip cut into bands
// would have each shape in it stroked once for every band.
PageRenderer bandedRenderer(const QRect &area, const PlacedShapes &entries)
{
    const PageRenderer automatic;
    if (!automatic.paintsInBands(area.size(), entries.size(), PageRenderer::reachedPixels(area, entries)))
        return PageRenderer(1, true);
    const int threads = SharedTasks::threadsFor(QThreadPool::globalInstance());
    return PageRenderer(qBound(1, area.height() / kMinBandRows, threads), true);
}

// Device pixels per view pixel as the painter maps them now: on the
// window's backing store, or on whatever device a render of the view paints.
// 0 where the painter maps them otherwise.
qreal deviceRatio(const QPainter *painter)
{
    const QTransform &toDevice = painter->deviceTransform();
    if (toDevice.type() > QTransform::TxScale || toDevice.m11() != toDevice.m22() || !(toDevice.m11() > 0))
        return 0.0;
    return toDevice.m11();
}

// The rectangles a region (device pixels) is painted in.
QVector<QRect> paintPasses(const QRegion &region, const DevicePixels &pixels)
{
    const qint64 pixelsWorthAPass = qint64(kPixelsWorthAPass * pixels.ratio() * pixels.ratio());
    QVector<QRect> passes(region.begin(), region.end());
    for (;;) {
        int first = -1;
        int second = -1;
        qint64 leastGrowth = 0;
        for (int i = 0; i < passes.size(); ++i) {
            for (int j = i + 1; j < passes.size(); ++j) {
                const qint64 growth = pixelCount(passes.at(i) | passes.at(j)) - pixelCount(passes.at(i))
                    - pixelCount(passes.at(j));
                if (first < 0 || growth < leastGrowth) {
                    first = i;
                    second = j;
                    leastGrowth = growth;
                }
            }
        }
        if (first < 0)
            break;
        const qint64 worth = qMax(pixelsWorthAPass, (pixelCount(passes.at(first)) + pixelCount(passes.at(second))) / 4);
        if (passes.size() <= kMostPaintPasses && leastGrowth > worth)
            break;
        passes[first] |= passes.at(second);
        passes.remove(second);
    }
    return passes;
}

} // namespace

PageRepainter::PageRepainter(SketchDocumentView *view)
    : m_view(view)
{
}

PageRepainter::~PageRepainter() = default;

void PageRepainter::setScreen(Screen *screen)
{
    m_screen = screen;
}

void PageRepainter::requestUpdate(const QRegion &region)
{
    if (region.isEmpty())
        return;
    // Where a device pixel lies across the edge of two view pixels, a
    // repaint of the view pixels on one side leaves it out: the change may
    // have altered it all the same.
    QRegion asked = region;
    if (!DevicePixels(m_view->devicePixelRatioF()).isWhole()) {
        for (const QRect &rect : region)
            asked += rect.adjusted(-1, -1, 1, 1);
    }
    if (m_screen)
        m_screen->update(asked);
    else
        m_view->update(asked);
}

// --- Painting ----------------------------------------------------------------

void PageRepainter::paint(QPainter *painter, const QRegion &exposed)
{
    const bool keepPicture = m_keepPicture;
    m_keepPicture = false;
    if (MovePreview *preview = m_view->m_movePreview.get()) {
        painter->setClipRegion(exposed);
        preview->paint(painter);
        // The moving shapes' handles are in the preview's pictures.
        QList<SketchShape *> still = m_view->paintOrder();
        still.erase(std::remove_if(still.begin(), still.end(),
                                   [preview](const SketchShape *shape) { return preview->carries(shape); }),
                    still.end());
        const QRect area = exposed.boundingRect();
        paintHandles(painter, area, handlesOf(still, area, DevicePixels(), true), m_view->handleStyle());
    } else {
        const PageSetting setting = pageSetting();
        const bool whole = coversView(exposed);
        if ((whole && !keepPicture) || !(setting == m_pictureSetting)) {
            startAfresh();
            // What lies outside the exposed region shows the old setting.
            if (!whole)
                requestUpdate(m_view->rect());
        } else if (whole) {
            // The handles and the overlay are all drawn as they are now.
            m_shown.resetSelection(m_view->paintOrder());
            m_shownToolArea = QRect();
        }
        m_pictureSetting = setting;
        if (QImage *picture = preparePicture(painter)) {
            const QRegion outdated = m_picture.outdatedPart(exposed);
            for (const QRect &area : paintPasses(outdated, m_picture.pixels()))
                paintIntoPicture(picture, area, outdated);
            m_picture.validate(outdated);
            showPicture(painter, *picture, exposed);
        } else {
            for (const QRect &area : paintPasses(exposed, DevicePixels()))
                paintDirectly(painter, area, exposed);
            painter->setClipRegion(exposed);
            const QRect area = exposed.boundingRect();
            paintHandles(painter, area, selectionHandles(area, DevicePixels()), m_view->handleStyle());
        }
    }
    painter->resetTransform();
    painter->setClipRegion(exposed);
    if (SketchTool *tool = m_view->currentTool()) {
        tool->paint(painter);
        m_shownToolArea |= tool->overlayArea();
    }
}

QImage *PageRepainter::preparePicture(const QPainter *painter)
{
    // The picture holds the pixels of the view's screen. A render of the
    // view onto a device of another density is painted straight on it, and
    // the picture is kept for the screen.
    const qreal ratio = m_view->devicePixelRatioF();
    if (!qFuzzyCompare(deviceRatio(painter), ratio))
        return nullptr;
    return m_picture.prepare(m_view->size(), m_view->logicalDpiX(), m_view->logicalDpiY(), pagePixels());
}

DevicePixels PageRepainter::pagePixels() const
{
    return DevicePixels(m_view->devicePixelRatioF(), QPoint(m_view->scrollX(), m_view->scrollY()), PictureMargin);
}

void PageRepainter::paintIntoPicture(QImage *picture, const QRect &area, const QRegion &painted)
{
    m_freshPixels += pixelCount(area);
    // The backdrop and the border are painted in view pixels, the shapes
    // straight in device pixels.
    const DevicePixels &pixels = m_picture.pixels();
    {
        QPainter backdrop(picture);
        backdrop.setClipRect(area);
        backdrop.setTransform(pixels.toDevice());
        m_view->paintBackdrop(&backdrop, pixels.toView(area));
    }
    const QVector<VisibleShapes::Entry> visible = m_view->visibleShapes(area, m_view->paintOrder(), pixels.toDevice());
    recordPainted(visible, painted, pixels);
    paintVisibleInto(picture, area, visible);
    QPainter border(picture);
    border.setClipRect(area);
    border.setTransform(pixels.toDevice());
    m_view->paintPaperBorder(&border);
}

void PageRepainter::paintShapesInto(QImage *picture, const QRect &area, const QList<SketchShape *> &shapes,
                                    const DevicePixels &pixels) const
{
    const QRect deviceArea = pixels.toDevice(area) & picture->rect();
    paintVisibleInto(picture, deviceArea, m_view->visibleShapes(deviceArea, shapes, pixels.toDevice()));
}

void PageRepainter::paintVisibleInto(QImage *picture, const QRect &area,
                                     const QVector<VisibleShapes::Entry> &visible) const
{
    const PlacedShapes entries = PageRenderer::entriesOf(visible);
    bandedRenderer(area, entries).paint(picture, entries, m_view->shapePaintStyle());
}

void PageRepainter::paintDirectly(QPainter *painter, const QRect &area, const QRegion &painted)
{
    m_freshPixels += pixelCount(area);
    painter->save();
    painter->setClipRect(area);
    m_view->paintBackdrop(painter, area);
    const QVector<VisibleShapes::Entry> visible = m_view->visibleShapes(area, m_view->paintOrder());
    recordPainted(visible, painted, DevicePixels());
    m_view->paintVisibleShapes(painter, visible);
    m_view->paintPaperBorder(painter);
    painter->restore();
}

void PageRepainter::showPicture(QPainter *painter, const QImage &picture, const QRegion &exposed)
{
    const DevicePixels &pixels = m_picture.pixels();
    const QVector<VisibleShapes::Entry> handles = selectionHandles(exposed.boundingRect(), pixels);
    // Copied pixel for pixel: the painter maps the picture's pixels onto the
    // device's one to one (the view's clip stays where it is), the margin
    // round the view left out.
    const QRegion shown = m_picture.shownPart(exposed);
    const QPoint margin(pixels.margin(), pixels.margin());
    if (pixels.ratio() != 1.0)
        painter->setTransform(QTransform::fromScale(1.0 / pixels.ratio(), 1.0 / pixels.ratio()));
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    if (handles.isEmpty()) {
        for (const QRect &area : shown)
            painter->drawImage(area.topLeft() - margin, picture, area);
    } else {
        // The handles go over a copy of the exposed part of the picture,
        // which stays the page alone. The copy is kept for the next paint.
        if (m_handleImage.size() != picture.size() || m_handleImage.format() != picture.format())
            m_handleImage = QImage(picture.size(), picture.format());
        m_handleImage.setDotsPerMeterX(picture.dotsPerMeterX());
        m_handleImage.setDotsPerMeterY(picture.dotsPerMeterY());
        const int bytesPerPixel = picture.depth() / 8;
        for (const QRect &part : shown) {
            for (int y = part.top(); y <= part.bottom(); ++y)
                std::memcpy(m_handleImage.scanLine(y) + part.left() * bytesPerPixel,
                            picture.constScanLine(y) + part.left() * bytesPerPixel,
                            size_t(part.width()) * size_t(bytesPerPixel));
        }
        paintHandlesInBands(&m_handleImage, shown, handles, m_view->handleStyle());
        for (const QRect &area : shown)
            painter->drawImage(area.topLeft() - margin, m_handleImage, area);
    }
    painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter->resetTransform();
}

QVector<VisibleShapes::Entry> PageRepainter::selectionHandles(const QRect &area, const DevicePixels &pixels)
{
    return handlesOf(m_view->paintOrder(), area, pixels, true);
}

void PageRepainter::paintHandlesInto(QImage *picture, const QRect &area, const QList<SketchShape *> &shapes,
                                     const DevicePixels &pixels)
{
    const QRect deviceArea = pixels.toDevice(area) & picture->rect();
    paintHandlesInBands(picture, deviceArea, handlesOf(shapes, pixels.toView(deviceArea), pixels, false),
                        m_view->handleStyle());
}

QVector<VisibleShapes::Entry> PageRepainter::handlesOf(const QList<SketchShape *> &shapes, const QRect &area,
                                                       const DevicePixels &pixels, bool recorded)
{
    QVector<VisibleShapes::Entry> handles;
    // The resize tool hides every handle.
    if (m_view->currentToolType() == SketchToolTypeResize)
        return handles;
    const QTransform view = m_view->viewTransform();
    const QTransform toDevice = pixels.toDevice();
    const QRect deviceArea = pixels.toDevice(area);
    const QPoint toPage(-m_view->scrollX(), -m_view->scrollY());
    for (SketchShape *shape : shapes) {
        if (!shape->isSelected())
            continue;
        const QTransform transform = shape->isTurned() ? m_view->shapeTransform(shape) : view;
        const QRect reach = handleReach(shape, transform);
        if (!reach.intersects(area))
            continue;
        const QRect deviceReach = pixels.toDevice(reach);
        handles.append({shape, pixels.isOneToOne() ? transform : transform * toDevice, deviceReach & deviceArea,
                        deviceReach});
        if (recorded)
            m_shown.recordDrawnOver(shape, reach.translated(toPage));
    }
    return handles;
}

void PageRepainter::paintHandles(QPainter *painter, const QRect &area, const QVector<VisibleShapes::Entry> &handles,
                                 const HandleStyle &style)
{
    HandlePainter handlePainter(painter, style, area);
    for (const VisibleShapes::Entry &entry : handles) {
        if (entry.reach.intersects(area))
            handlePainter.paintHandles(entry.shape, entry.transform);
    }
}

void PageRepainter::paintHandlesInBands(QImage *image, const QRegion &exposed,
                                        const QVector<VisibleShapes::Entry> &handles, const HandleStyle &style)
{
    // Detached here, once: each band paints its own rows of these pixels.
    uchar *bits = image->bits();
    const int threads = SharedTasks::threadsFor(QThreadPool::globalInstance());
    const int count = handles.size() < kMinHandlesInBands ? 1 : qBound(1, image->height() / kMinBandRows, threads);
    // Bands of about as many handles each: the paper may fill only part of
    // the view.
    std::vector<int> middles;
    middles.reserve(size_t(handles.size()));
    for (const VisibleShapes::Entry &entry : handles)
        middles.push_back(qBound(0, entry.reach.center().y(), image->height()));
    std::sort(middles.begin(), middles.end());
    QVector<QRect> bands;
    int top = 0;
    for (int band = 1; band <= count; ++band) {
        const int bottom = band == count ? image->height() : middles[middles.size() * size_t(band) / size_t(count)];
        if (bottom > top)
            bands.append(QRect(0, top, image->width(), bottom - top));
        top = qMax(top, bottom);
    }
    const auto paintBand = [&](const QRect &rows) {
        const QRegion clip = exposed & rows;
        if (clip.isEmpty())
            return;
        QImage band(bits, image->width(), image->height(), image->bytesPerLine(), image->format());
        band.setDotsPerMeterX(image->dotsPerMeterX());
        band.setDotsPerMeterY(image->dotsPerMeterY());
        QPainter painter(&band);
        painter.setClipRegion(clip);
        paintHandles(&painter, clip.boundingRect(), handles, style);
    };
    if (bands.size() == 1)
        paintBand(bands.first());
    else
        SharedTasks::run(QThreadPool::globalInstance(), bands.size(), [&](int index) { paintBand(bands.at(index)); });
}

void PageRepainter::recordPainted(const QVector<VisibleShapes::Entry> &visible, const QRegion &painted,
                                  const DevicePixels &pixels)
{
    // Kept in page pixels, which a scroll leaves as they are.
    const QPoint toPage(-m_view->scrollX(), -m_view->scrollY());
    const QRegion exposed = pixels.viewPixelsWithin(painted).translated(toPage);
    for (const VisibleShapes::Entry &entry : visible)
        m_shown.recordPainted(entry.shape, pixels.toView(entry.reach).translated(toPage), exposed);
}

void PageRepainter::startAfresh()
{
    m_picture.invalidate();
    m_shown.forgetAreas();
    m_shown.resetSelection(m_view->paintOrder());
    m_shownToolArea = QRect();
}

bool PageRepainter::coversView(const QRegion &region) const
{
    QRegion covered = region;
    for (QObject *child : m_view->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && !widget->isWindow() && !widget->isHidden())
            covered += widget->geometry();
    }
    return (QRegion(m_view->rect()) - covered).isEmpty();
}

bool PageRepainter::PageSetting::operator==(const PageSetting &other) const
{
    return size == other.size && ratio == other.ratio && zoom == other.zoom && scrollX == other.scrollX
        && scrollY == other.scrollY && grid == other.grid && handlesHidden == other.handlesHidden
        && paper == other.paper && paperColor == other.paperColor && paperBorder == other.paperBorder && layers == other.layers;
}

PageRepainter::PageSetting PageRepainter::pageSetting() const
{
    PageSetting setting;
    setting.size = m_view->size();
    setting.ratio = m_view->devicePixelRatioF();
    setting.zoom = m_view->zoom();
    setting.scrollX = m_view->scrollX();
    setting.scrollY = m_view->scrollY();
    setting.grid = m_view->isGridVisible();
    setting.handlesHidden = m_view->currentToolType() == SketchToolTypeResize;
    setting.paper = m_view->paperSize();
    setting.paperColor = m_view->paperColor();
    setting.paperBorder = m_view->paperBorder();
    for (const SketchLayer *layer : m_view->document()->layers())
        setting.layers.append({layer, layer->isVisible()});
    return setting;
}

// --- What changed ------------------------------------------------------------

void PageRepainter::repaintChanges()
{
    // The preview's pictures show the whole view, cheaply.
    if (m_view->hasMovePreview()) {
        requestUpdate(m_view->rect());
        return;
    }
    QList<SketchShape *> handles;
    QList<SketchShape *> members;
    QVector<QRect> gone;
    m_shown.takeSelectionChanges(m_view->paintOrder(), &handles, &members, &gone);
    for (QRect &area : gone)
        area.translate(m_view->scrollX(), m_view->scrollY());
    repaintPageAreas(gone);
    // Members show their handles inside their group, on the page.
    repaintShapes(members);
    // The shapes' own handles are drawn over the page, which stays as it
    // is.
    QVector<QRect> overlays;
    if (handles.size() > kMostShapesRepaintedApart)
        overlays.append(m_view->rect());
    else
        appendShapeAreas(handles, &overlays);
    // A tool that paints anywhere may have changed anything, now or since
    // it was last shown.
    const SketchTool *tool = m_view->currentTool();
    const QRect toolArea = tool ? tool->overlayArea() : QRect();
    const QRect view = m_view->rect();
    const bool toolMayEdit = toolArea.contains(view) || m_shownToolArea.contains(view);
    overlays << m_shownToolArea << toolArea;
    m_shownToolArea = toolArea;
    if (toolMayEdit)
        repaintAll();
    else
        repaintOverlayAreas(overlays);
}

void PageRepainter::repaintShapes(const QList<SketchShape *> &shapes)
{
    if (shapes.isEmpty())
        return;
    if (m_view->hasMovePreview() || shapes.size() > kMostShapesRepaintedApart) {
        repaintAll();
        return;
    }
    QVector<QRect> areas;
    appendShapeAreas(shapes, &areas);
    repaintPageAreas(areas);
}

void PageRepainter::repaintHistoryStep(const SketchCommand *command)
{
    QList<SketchShape *> shapes;
    if (command && command->collectChangedShapes(&shapes))
        repaintShapes(shapes);
    else
        repaintAll();
}

void PageRepainter::repaintAll()
{
    m_picture.invalidate();
    requestUpdate(m_view->rect());
}

void PageRepainter::previewEnded(const QList<SketchShape *> &moved)
{
    m_keepPicture = true;
    requestUpdate(m_view->rect());
    repaintShapes(moved);
}

void PageRepainter::appendShapeAreas(const QList<SketchShape *> &shapes, QVector<QRect> *areas) const
{
    QSet<const SketchShape *> done;
    for (SketchShape *shape : shapes) {
        SketchShape *outermost = shape->topLevelGroup();
        if (outermost)
            shape = outermost;
        if (done.contains(shape))
            continue;
        done.insert(shape);
        areas->append(shownArea(shape));
        areas->append(presentArea(shape));
    }
}

QRect PageRepainter::shownArea(const SketchShape *shape) const
{
    return m_shown.paintedArea(shape).translated(m_view->scrollX(), m_view->scrollY());
}

QRect PageRepainter::presentArea(SketchShape *shape) const
{
    return coveringPixelRect(shapePaintBounds(shape, m_view->shapeTransform(shape)) & QRectF(m_view->rect()));
}

bool PageRepainter::gatherAreas(const QVector<QRect> &areas, QVector<QRect> *parts) const
{
    const QRect view = m_view->rect();
    qint64 pixels = 0;
    QRect bounds;
    for (const QRect &area : areas) {
        const QRect part = area & view;
        if (part.isEmpty())
            continue;
        parts->append(part);
        bounds |= part;
        pixels += pixelCount(part);
    }
    if (parts->size() > kMostRepaintedAreas) {
        *parts = {bounds};
        pixels = pixelCount(bounds);
    }
    // Beyond this, one repaint of everything costs less than the pieces.
    return pixels * 2 <= pixelCount(view);
}

void PageRepainter::repaintPageAreas(const QVector<QRect> &areas)
{
    QVector<QRect> parts;
    if (!gatherAreas(areas, &parts)) {
        repaintAll();
        return;
    }
    for (const QRect &part : qAsConst(parts)) {
        m_picture.invalidate(part);
        requestUpdate(part);
    }
}

void PageRepainter::repaintOverlayAreas(const QVector<QRect> &areas)
{
    QVector<QRect> parts;
    if (!gatherAreas(areas, &parts)) {
        // The whole view, from the picture as far as it is up to date.
        m_keepPicture = true;
        requestUpdate(m_view->rect());
        return;
    }
    for (const QRect &part : qAsConst(parts))
        requestUpdate(part);
}

// --- Moves of the page ---------------------------------------------------------

void PageRepainter::pageScrolled(int dx, int dy)
{
    if (dx == 0 && dy == 0)
        return;
    if (!scrollsPixels(dx, dy)) {
        repaintAll();
        return;
    }
    m_picture.scroll(pagePixels());
    m_pictureSetting.scrollX = m_view->scrollX();
    m_pictureSetting.scrollY = m_view->scrollY();
    const QRect viewport = pageViewport();
    if (m_picture.pixels().movesWhole(dx, dy)) {
        if (m_screen)
            m_screen->scroll(dx, dy, viewport);
        else
            m_view->scroll(dx, dy, viewport);
    } else {
        // The screen moves no fraction of a device pixel (it would repaint
        // the whole of it): the view is shown again from the picture,
        // which moved by whole ones.
        m_keepPicture = true;
        requestUpdate(m_view->rect());
    }
    // What stays in its place while the page moves is painted again where
    // it is and where the move took a copy of it. The picture moved whole,
    // what lay under the scroll bars too, which a later move brings into
    // view: the strips run along the whole picture.
    for (const QRect &pinned : pinnedStrips(m_view->rect(), dx, dy)) {
        for (const QRect &strip : {pinned, pinned.translated(dx, dy)}) {
            m_picture.invalidate(strip);
            requestUpdate(strip & viewport);
        }
    }
    // So is the tool's overlay, drawn in view pixels.
    requestUpdate(m_shownToolArea);
    requestUpdate(m_shownToolArea.translated(dx, dy));
}

void PageRepainter::forgetShown()
{
    m_picture.invalidate();
    m_shown.forgetAreas();
}

void PageRepainter::release()
{
    m_picture.release();
    m_handleImage = QImage();
    m_keepPicture = false;
}

QVector<QRect> PageRepainter::pinnedStrips(const QRect &rect, int dx, int dy) const
{
    // The paper's border and shadow start at the view's top-left corner
    // where the paper reaches past it; the theme's frame runs round the
    // view. Along the way the page moves, each of them is the same
    // everywhere.
    const int reach = qMax(m_view->paperBorder().width(), 0) + SketchDocumentView::ShadowSize + kPinnedMargin;
    QVector<QRect> strips;
    if (dy != 0) {
        strips.append(QRect(rect.left(), rect.top(), rect.width(), reach));
        strips.append(QRect(rect.left(), rect.bottom() - kPinnedMargin + 1, rect.width(), kPinnedMargin));
    }
    if (dx != 0) {
        strips.append(QRect(rect.left(), rect.top(), reach, rect.height()));
        strips.append(QRect(rect.right() - kPinnedMargin + 1, rect.top(), kPinnedMargin, rect.height()));
    }
    return strips;
}

bool PageRepainter::scrollsPixels(int dx, int dy) const
{
    if (m_picture.isNull() || m_view->hasMovePreview() || m_view->isGridVisible()
        || m_view->textEdit().isOpen())
        return false;
    if (qAbs(dx) >= m_view->width() || qAbs(dy) >= m_view->height())
        return false;
    // A gradient or picture spans the visible paper, which a scroll changes.
    const SkinBrush paper = m_view->paperColor();
    if (!paper.isTransparent() && paper.type() != SkinBrushSolid)
        return false;
    if (m_view->paperBorder().brush().type() != SkinBrushSolid)
        return false;
    const SketchTool *tool = m_view->currentTool();
    return !tool || !tool->overlayArea().contains(m_view->rect());
}

QRect PageRepainter::pageViewport() const
{
    QRect viewport = m_view->rect();
    const QScrollBar *vertical = m_view->verticalScrollBar();
    const QScrollBar *horizontal = m_view->horizontalScrollBar();
    if (!vertical->isHidden())
        viewport.setRight(vertical->geometry().left() - 1);
    if (!horizontal->isHidden())
        viewport.setBottom(horizontal->geometry().top() - 1);
    return viewport;
}
