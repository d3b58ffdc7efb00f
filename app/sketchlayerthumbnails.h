#ifndef SKETCHLAYERTHUMBNAILS_H
#define SKETCHLAYERTHUMBNAILS_H

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QTransform>
#include <QVector>

#include <deque>
#include <functional>
#include <memory>
#include <vector>

class QEvent;
class QPainter;
class QRectF;
class QThreadPool;
class QWidget;
class SketchLayer;
class SketchShape;

// The pictures of the layers panel's thumbnails: for each layer, its shapes
// fitted into the thumbnail's box as FittedShapes::fit fits them,
// painted through the page renderer on a transparent picture of the box's
// device pixels. The strokes keep their widths on the page, as the view
// paints them: the picture is the layer made small, so a thin line is the
// light line it is at that size, not one widened to a pixel as the pen of a
// zoom below 1 has it (SketchStroke::makePen). A picture is kept until its
// layer's shapes, their order or their look change
// (SketchLayer::shapesRevision) or it is wanted at another size, so that a
// repaint of the panel (a click, a hover, a tab switched back to) paints no
// shape at all.
//
// Painting never makes a picture either: a thumbnail asked for while its
// picture is missing or out of date shows what it showed before (nothing,
// the first time) and is made after every repaint asked for before it is
// made, the document view's among them; then the widget that shows the
// thumbnails is repainted. So a crowded page is painted before its first
// thumbnail is made, and an edit, an undo or a redo is painted before the
// thumbnails it changes.
//
// A layer's picture is laid together from the pictures of runs of its
// shapes in stacking order, each kept with what its shapes showed: after a
// change of a few shapes only their runs are painted again. Laying the runs
// together rounds a channel differently from painting every shape onto
// one picture: by a level or two where shapes are few, by up to ten where
// the faint lines of many shapes cross one pixel.
//
// The runs to paint are painted on a worker thread of the pool, one after
// the other, while the event loop goes on: the GUI thread only copies
// their shapes (SketchShape::paintingCopy), a batch of runs at a time below
// the input, and takes the finished picture when the worker is done; the
// worker paints the copies while the shapes themselves go on changing. A
// picture asked for again while its making is under way (the layer changed
// once more, or is wanted at another size) supersedes it: the earlier
// making stops at its next run and its picture is never shown. While the
// hold given (setHeldWhile) holds, a live drag say, no making begins: the
// thumbnails asked for are made at the first paint after it.
//
// What a making holds across turns of the event loop, and the rule that
// keeps it from reading a shape that has left its layer or been deleted:
// - its layer, as the key of the layer's picture, which is the only way to
//   it: a layer's destruction forgets its picture and supersedes its
//   making;
// - the runs planned from the layer as it was when the making began,
//   indices into its shape list: a batch reads a run only while the run
//   lies within the list and holds the very shapes planned, unchanged
//   (SketchLayer::shapesRevision of the run); otherwise, shapes having been
//   taken out, deleted with a history undone, put in, moved or edited since,
//   the making begins anew from the layer as it is now. Once every run is
//   copied, a change of any other shape of the layer does the same;
// - the copies, its own, which refer to no shape, layer or document.
// So a batch reads only shapes in its layer's list at that moment, and the
// picture shown is the layer's at one moment, never a mix of two.
//
// Owns the pictures and the copies being painted (deleted a batch at a
// time once painted), none of the layers: a layer's picture goes with the
// layer, and its making is superseded. The destructor stops the makings
// under way and waits for those already running on a worker (a run at
// most). GUI thread only; the pool must outlive this object. What a worker
// paints and makes is handed over and back under locks of the standard
// library.
class SketchLayerThumbnails : public QObject
{
    Q_OBJECT

public:
    // Pictures shown by that widget (not owned), which is repainted once
    // pictures asked for were made, made on the pool's workers (null: the
    // global pool).
    explicit SketchLayerThumbnails(QWidget *shownBy, QThreadPool *pool = nullptr);
    ~SketchLayerThumbnails() override;

    // Draws the layer's picture over the box, aligned to the painter's
    // device pixels as the picture was made; asks for a new picture when
    // this one is missing or out of date. Null layer: nothing.
    void paint(QPainter *painter, const QRectF &box, const SketchLayer *layer);

    // No making begins while held() gives true; null: never held.
    void setHeldWhile(std::function<bool()> held);

    // Makes now, on the calling thread, every picture asked for and still
    // out of date from the shapes themselves, superseding makings under
    // way, then repaints the widget when there was one.
    void makeWanted();
    // Pictures asked for and not yet made, those being made included.
    bool hasWanted() const;
    // Pictures being made on a worker.
    bool isMaking() const;
    // Shapes painted into pictures shown so far: what making them cost.
    qint64 paintedShapeCount() const { return m_paintedShapes; }

    // One making of a picture on a worker; defined with the code, which
    // hands it to the pool's workers.
    struct Job;

protected:
    // Begins the makings asked for, copies their shapes and deletes the
    // copies spent, each posted below the repaints and the input.
    bool event(QEvent *event) override;

private slots:
    // Takes the makings that have ended; a worker asks for it once a making
    // has ended.
    void takeEnded();

private:
    // The picture of the shapes [first, first + count) of the layer.
    struct Run
    {
        int first = 0;
        int count = 0;
        quint64 revision = 0;
        QImage image;
    };
    struct Picture
    {
        const SketchLayer *layer = nullptr;
        // The runs laid together, at the device pixel ratio.
        QImage image;
        quint64 revision = 0;
        // What the picture shows.
        QSize size;
        qreal ratio = 1.0;
        // What it is wanted to show next.
        bool wanted = false;
        QSize wantedSize;
        qreal wantedRatio = 1.0;
        // The page to the runs' pixels, as they were painted.
        QTransform base;
        QVector<Run> runs;
        // The making under way on a worker; null when none is.
        std::shared_ptr<Job> job;
    };

    // What a picture is to show next, worked out on the GUI thread: the
    // runs of its layer as it is now, those still to paint without a
    // picture.
    struct Plan
    {
        QSize size;
        qreal ratio = 1.0;
        QSize pixels;
        QTransform base;
        QVector<Run> runs;
        QVector<int> unpainted;
        bool empty = false;
    };

    bool isCurrent(const Picture &picture, const QSize &size, qreal ratio) const;
    // Current, or a making under way will make it so.
    bool isCurrentOrComing(const Picture &picture, const QSize &size, qreal ratio) const;
    void postMaking();
    void beginWanted();
    Plan planFor(const Picture &picture) const;
    void makeNow(Picture *picture);
    // Hands the making to a worker, or shows the picture at once when no
    // run is to be painted (then true).
    bool begin(Picture *picture);
    void show(Picture *picture, const Plan &plan, const QImage &image, quint64 revision);
    void supersede(Picture *picture);
    // Shows the picture of a making that has ended, unless superseded, and
    // hands its copies to the deletion.
    void ended(const std::shared_ptr<Job> &job);
    // Copies the shapes of a batch of runs of the makings begun, and hands
    // each making whose runs are all copied to the pool.
    void postCopying();
    void copySome();
    // The layer has changed since its making began: the making goes, its
    // copies with it, and the picture is wanted again.
    void beginAnew(Picture *picture);
    // Deletes a batch of the copies spent and posts the deletion of the
    // rest.
    void postDeleting();
    void deleteSpentCopies();
    bool hasWantedToBegin() const;
    // The runs of the layer as it is now, with the pictures of the old
    // runs that still show the same shapes in the same place.
    QVector<Run> runsFor(const Picture &picture, const QSize &pixels, bool samePlace) const;
    static QImage laidTogether(const QVector<Run> &runs, const QSize &pixels);
    void forget(const QObject *layer);

    QPointer<QWidget> m_shownBy;
    QThreadPool *m_pool;
    std::function<bool()> m_held;
    // By the layer as an object: a layer is forgotten once it has become
    // nothing more than that, in its destruction.
    QHash<const QObject *, Picture> m_pictures;
    // The makings begun whose shapes are still being copied, oldest first.
    std::deque<std::shared_ptr<Job>> m_copying;
    // Every making handed to the pool and not yet ended, superseded ones
    // included: their copies are deleted here once they have ended.
    std::vector<std::shared_ptr<Job>> m_jobs;
    // The copies of makings that have ended, still to delete.
    QList<SketchShape *> m_spentCopies;
    bool m_makingSoon = false;
    bool m_copyingSoon = false;
    bool m_deletingSoon = false;
    qint64 m_paintedShapes = 0;
};

#endif // SKETCHLAYERTHUMBNAILS_H
