#include "app/sketchlayerthumbnails.h"

#include "model/render/fittedshapes.h"
#include "model/render/imagehelpers.h"
#include "model/render/pagerenderer.h"
#include "model/render/sharedtasks.h"
#include "model/sketchlayer.h"
#include "model/sketchshape.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPaintDevice>
#include <QPainter>
#include <QRectF>
#include <QThreadPool>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

namespace {

// A run this long paints in a small part of a view's repaint; a crowded
// layer gets longer runs rather than more of them, which would cost more
// to lay together than they save.
constexpr int kRunLength = 256;
constexpr int kMostRuns = 512;

// Posted to begin the makings asked for. Its priority lies below that of
// the repaints (Qt::LowEventPriority): a repaint asked for before it is
// delivered, the document view's after an edit, an undo or a redo above
// all, comes first, even one asked for after it was posted.
const QEvent::Type kMakeWantedEvent = QEvent::Type(QEvent::registerEventType());
constexpr int kMakeWantedPriority = Qt::LowEventPriority - 1;
// Posted to copy the shapes of the runs a making paints, a batch at a time
// below the repaints and the input: a crowded page takes milliseconds to
// copy, and a key pressed meanwhile is handled between two batches.
const QEvent::Type kCopySomeEvent = QEvent::Type(QEvent::registerEventType());
constexpr int kCopyBatch = 512;
// Posted to delete the copies of makings that have ended, a batch at a
// time below the repaints and the input: the copies of a crowded page take
// several milliseconds to delete.
const QEvent::Type kDeleteSpentEvent = QEvent::Type(QEvent::registerEventType());
constexpr int kSpentBatch = 512;

QImage transparentImage(const QSize &pixels)
{
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    if (!image.isNull())
        image.fill(Qt::transparent);
    return image;
}

// The run's shapes painted at zoom 1: the strokes keep the widths they have
// on the page. At the box's scale as the zoom, thin lines would be widened
// to a pixel each, and a crowded layer would show a box in the strokes'
// colour. The shapes' caches must be filled (prepareToPaint).
QImage paintedRun(const QList<SketchShape *> &shapes, const QTransform &base, const QSize &pixels)
{
    QImage image = transparentImage(pixels);
    if (!image.isNull())
        PageRenderer(1, true).paint(&image, shapes, base, 1.0f);
    return image;
}

} // namespace

// One making of a picture on a worker. What the GUI thread sets before the
// pool starts it is not changed afterwards; the worker writes the runs'
// pictures and the result, which the GUI thread reads once it has ended.
// The hand-over of the end goes through the mutex.
struct SketchLayerThumbnails::Job
{
    const QObject *layer = nullptr;
    QSize size;
    qreal ratio = 1.0;
    QSize pixels;
    QTransform base;
    quint64 revision = 0;
    QVector<Run> runs;
    // The runs to paint, each with the copies of its shapes, owned here
    // and deleted on the GUI thread once the making has ended.
    QVector<int> unpainted;
    QVector<QList<SketchShape *>> copies;
    int copiedShapes = 0;

    std::atomic<bool> superseded{false};
    std::mutex mutex;
    std::condition_variable endedCondition;
    // Under the mutex.
    bool started = false;
    bool finished = false;
    // Told of the end; null once the thumbnails are going.
    QObject *receiver = nullptr;
    QImage image;

    void run();
    void deleteCopies()
    {
        for (const QList<SketchShape *> &shapes : qAsConst(copies))
            qDeleteAll(shapes);
        copies.clear();
    }
};

namespace {

// The makings handed to each pool, oldest first. The pool's own queue
// carries no data, only the turn to take the oldest making from here: the
// hand-over goes through a lock of the standard library, which a race
// detector follows, and a making's copies are seen whole by its worker. A
// pool's queue goes when it is empty, so that a pool deleted after its
// last making leaves nothing behind for a new one at its address.
std::mutex handedOverMutex;
std::map<const QThreadPool *, std::deque<std::shared_ptr<SketchLayerThumbnails::Job>>> handedOver;

std::shared_ptr<SketchLayerThumbnails::Job> takeHandedOver(const QThreadPool *pool)
{
    const std::lock_guard<std::mutex> lock(handedOverMutex);
    const auto found = handedOver.find(pool);
    if (found == handedOver.end())
        return nullptr;
    std::shared_ptr<SketchLayerThumbnails::Job> job = found->second.front();
    found->second.pop_front();
    if (found->second.empty())
        handedOver.erase(found);
    return job;
}

} // namespace

void SketchLayerThumbnails::Job::run()
{
    {
        const std::lock_guard<std::mutex> lock(mutex);
        started = !superseded;
    }
    QImage made;
    if (started) {
        for (int k = 0; k < unpainted.size() && !superseded.load(std::memory_order_relaxed); ++k) {
            for (SketchShape *copy : copies.at(k))
                copy->prepareToPaint(false);
            runs[unpainted.at(k)].image = paintedRun(copies.at(k), base, pixels);
        }
        if (!superseded)
            made = SketchLayerThumbnails::laidTogether(runs, pixels);
    }
    const std::lock_guard<std::mutex> lock(mutex);
    image = made;
    finished = true;
    if (receiver)
        // Carries nothing: the GUI thread reads what the making left under
        // its lock (takeEnded).
        QMetaObject::invokeMethod(receiver, "takeEnded", Qt::QueuedConnection);
    endedCondition.notify_all();
}

SketchLayerThumbnails::SketchLayerThumbnails(QWidget *shownBy, QThreadPool *pool)
    : QObject(shownBy),
      m_shownBy(shownBy),
      m_pool(pool ? pool : QThreadPool::globalInstance())
{
}

SketchLayerThumbnails::~SketchLayerThumbnails()
{
    // A making not started yet never touches its copies once superseded;
    // one running stops at its next run.
    for (const std::shared_ptr<Job> &job : m_jobs) {
        std::unique_lock<std::mutex> lock(job->mutex);
        job->superseded = true;
        job->receiver = nullptr;
        job->endedCondition.wait(lock, [&job]() { return job->finished || !job->started; });
        lock.unlock();
        job->deleteCopies();
    }
    for (const std::shared_ptr<Job> &job : m_copying)
        job->deleteCopies();
    qDeleteAll(m_spentCopies);
}

void SketchLayerThumbnails::setHeldWhile(std::function<bool()> held)
{
    m_held = std::move(held);
}

void SketchLayerThumbnails::paint(QPainter *painter, const QRectF &box, const SketchLayer *layer)
{
    if (!painter || !layer)
        return;
    const QRect pixels = painter->transform().mapRect(box).toAlignedRect();
    const qreal ratio = devicePixelRatioOf(painter);
    auto found = m_pictures.find(layer);
    if (found == m_pictures.end()) {
        Picture fresh;
        fresh.layer = layer;
        found = m_pictures.insert(layer, fresh);
        connect(layer, &QObject::destroyed, this, &SketchLayerThumbnails::forget);
    }
    Picture &picture = *found;
    if (!isCurrentOrComing(picture, pixels.size(), ratio)) {
        picture.wanted = true;
        picture.wantedSize = pixels.size();
        picture.wantedRatio = ratio;
        postMaking();
    }
    // Out of date, the picture still shows what the shapes showed a moment
    // ago; of another size, it would land in the wrong place.
    if (picture.image.isNull() || picture.image.size() != (QSizeF(pixels.size()) * ratio).toSize()
        || !qFuzzyCompare(picture.image.devicePixelRatio(), ratio))
        return;
    painter->save();
    painter->resetTransform();
    painter->drawImage(pixels.topLeft(), picture.image);
    painter->restore();
}

bool SketchLayerThumbnails::event(QEvent *event)
{
    if (event->type() == kMakeWantedEvent) {
        m_makingSoon = false;
        beginWanted();
        return true;
    }
    if (event->type() == kCopySomeEvent) {
        m_copyingSoon = false;
        copySome();
        return true;
    }
    if (event->type() == kDeleteSpentEvent) {
        m_deletingSoon = false;
        deleteSpentCopies();
        return true;
    }
    return QObject::event(event);
}

void SketchLayerThumbnails::postMaking()
{
    if (m_makingSoon)
        return;
    m_makingSoon = true;
    QCoreApplication::postEvent(this, new QEvent(kMakeWantedEvent), kMakeWantedPriority);
}

bool SketchLayerThumbnails::isCurrent(const Picture &picture, const QSize &size, qreal ratio) const
{
    return !picture.image.isNull() && picture.size == size && qFuzzyCompare(picture.ratio, ratio)
        && picture.revision == picture.layer->shapesRevision();
}

bool SketchLayerThumbnails::isCurrentOrComing(const Picture &picture, const QSize &size, qreal ratio) const
{
    // The revision sums up every shape of the layer: taken once.
    const Job *job = picture.job.get();
    const bool shown = !picture.image.isNull() && picture.size == size && qFuzzyCompare(picture.ratio, ratio);
    const bool coming = job && job->size == size && qFuzzyCompare(job->ratio, ratio);
    if (!shown && !coming)
        return false;
    const quint64 revision = picture.layer->shapesRevision();
    return (shown && picture.revision == revision) || (coming && job->revision == revision);
}

void SketchLayerThumbnails::beginWanted()
{
    // Held, the pictures stay wanted; the paint that follows the hold asks
    // for them again.
    if (m_held && m_held())
        return;
    // One picture at a time: working out what a crowded layer is to show
    // takes a while, and input comes in between two layers.
    for (Picture &picture : m_pictures) {
        if (!picture.wanted)
            continue;
        picture.wanted = false;
        if (!isCurrentOrComing(picture, picture.wantedSize, picture.wantedRatio)) {
            if (begin(&picture) && m_shownBy)
                m_shownBy->update();
            break;
        }
    }
    if (hasWantedToBegin())
        postMaking();
}

void SketchLayerThumbnails::makeWanted()
{
    m_makingSoon = false;
    bool made = false;
    for (Picture &picture : m_pictures) {
        if (!picture.wanted && !picture.job)
            continue;
        if (!picture.wanted) {
            picture.wanted = true;
            picture.wantedSize = picture.job->size;
            picture.wantedRatio = picture.job->ratio;
        }
        picture.wanted = false;
        supersede(&picture);
        if (isCurrent(picture, picture.wantedSize, picture.wantedRatio))
            continue;
        makeNow(&picture);
        made = true;
    }
    if (made && m_shownBy)
        m_shownBy->update();
}

bool SketchLayerThumbnails::hasWantedToBegin() const
{
    for (const Picture &picture : m_pictures) {
        if (picture.wanted)
            return true;
    }
    return false;
}

bool SketchLayerThumbnails::hasWanted() const
{
    for (const Picture &picture : m_pictures) {
        if (picture.wanted || picture.job)
            return true;
    }
    return false;
}

bool SketchLayerThumbnails::isMaking() const
{
    for (const Picture &picture : m_pictures) {
        if (picture.job)
            return true;
    }
    return false;
}

SketchLayerThumbnails::Plan SketchLayerThumbnails::planFor(const Picture &picture) const
{
    Plan plan;
    plan.size = picture.wantedSize;
    plan.ratio = picture.wantedRatio;
    plan.pixels = (QSizeF(plan.size) * plan.ratio).toSize();
    QTransform toBox;
    // Not the zoom the shapes are painted at (see paintedRun).
    float scale = 1.0f;
    if (plan.pixels.isEmpty()
        || !FittedShapes::fit(QRectF(QPointF(0.0, 0.0), QSizeF(plan.size)), picture.layer->shapes(), &toBox,
                                      &scale)) {
        plan.empty = true;
        return plan;
    }
    plan.base = toBox * QTransform::fromScale(plan.ratio, plan.ratio);
    plan.runs = runsFor(picture, plan.pixels, plan.base == picture.base);
    for (int i = 0; i < plan.runs.size(); ++i) {
        if (plan.runs.at(i).image.isNull())
            plan.unpainted.append(i);
    }
    return plan;
}

void SketchLayerThumbnails::makeNow(Picture *picture)
{
    Plan plan = planFor(*picture);
    const QList<SketchShape *> shapes = picture->layer->shapes();
    // Every cache the paint fills is filled here, on this thread: shapes of
    // several runs may share a decoded picture fill.
    for (int index : qAsConst(plan.unpainted)) {
        const Run &run = plan.runs.at(index);
        for (int i = run.first; i < run.first + run.count; ++i)
            shapes.at(i)->prepareToPaint(false);
    }
    Run *runs = plan.runs.data();
    const auto paintRun = [&](int task) {
        Run &run = runs[plan.unpainted.at(task)];
        run.image = paintedRun(shapes.mid(run.first, run.count), plan.base, plan.pixels);
    };
    if (plan.unpainted.size() == 1)
        paintRun(0);
    else if (plan.unpainted.size() > 1)
        SharedTasks::run(QThreadPool::globalInstance(), plan.unpainted.size(), paintRun);
    for (int index : qAsConst(plan.unpainted))
        m_paintedShapes += plan.runs.at(index).count;
    const QImage image = plan.empty ? transparentImage(plan.pixels) : laidTogether(plan.runs, plan.pixels);
    // Taken after painting, which fills caches of the shapes but changes
    // nothing they show.
    show(picture, plan, image, picture->layer->shapesRevision());
}

bool SketchLayerThumbnails::begin(Picture *picture)
{
    supersede(picture);
    const Plan plan = planFor(*picture);
    if (plan.unpainted.isEmpty()) {
        // Nothing to paint: the runs kept are laid together here.
        const QImage image = plan.empty ? transparentImage(plan.pixels) : laidTogether(plan.runs, plan.pixels);
        show(picture, plan, image, picture->layer->shapesRevision());
        return true;
    }
    auto job = std::make_shared<Job>();
    job->layer = picture->layer;
    job->size = plan.size;
    job->ratio = plan.ratio;
    job->pixels = plan.pixels;
    job->base = plan.base;
    job->runs = plan.runs;
    // The worker's own: it writes the pictures of the runs it paints.
    job->runs.detach();
    job->unpainted = plan.unpainted;
    job->receiver = this;
    job->revision = picture->layer->shapesRevision();
    picture->job = job;
    m_copying.push_back(job);
    postCopying();
    return false;
}

void SketchLayerThumbnails::postCopying()
{
    if (m_copyingSoon)
        return;
    m_copyingSoon = true;
    QCoreApplication::postEvent(this, new QEvent(kCopySomeEvent), kMakeWantedPriority);
}

void SketchLayerThumbnails::copySome()
{
    int budget = kCopyBatch;
    while (budget > 0 && !m_copying.empty()) {
        const std::shared_ptr<Job> job = m_copying.front();
        const auto picture = m_pictures.find(job->layer);
        if (picture == m_pictures.end() || picture->job != job) {
            m_copying.pop_front();
            job->deleteCopies();
            continue;
        }
        const Run &run = job->runs.at(job->unpainted.at(job->copies.size()));
        const SketchLayer *layer = picture->layer;
        // The run was planned from the layer as it was when the making
        // began, and input handled since, between two batches, may have
        // taken shapes out of it, deleted them or put others in their
        // places: the run is read only while it lies within the list and
        // holds the very shapes planned, unchanged. Otherwise the making
        // begins anew from the layer as it is now.
        if (run.first + run.count > layer->shapes().size()
            || layer->shapesRevision(run.first, run.count) != run.revision) {
            m_copying.pop_front();
            beginAnew(&*picture);
            continue;
        }
        const QList<SketchShape *> &shapes = layer->shapes();
        QList<SketchShape *> copies;
        copies.reserve(run.count);
        for (int i = run.first; i < run.first + run.count; ++i) {
            // The blurred picture and the decoded fills are made here, once
            // for the shape, and shared by the copy.
            shapes.at(i)->prepareToPaint(false);
            if (SketchShape *copy = shapes.at(i)->paintingCopy())
                copies.append(copy);
        }
        job->copies.append(copies);
        job->copiedShapes += run.count;
        budget -= run.count;
        if (job->copies.size() < job->unpainted.size())
            continue;
        m_copying.pop_front();
        // The runs kept from the picture before, and those copied in
        // earlier batches, may have changed since: the picture is the
        // layer's at one moment, or it is made anew.
        if (layer->shapesRevision() != job->revision) {
            beginAnew(&*picture);
            continue;
        }
        m_jobs.push_back(job);
        {
            const std::lock_guard<std::mutex> lock(handedOverMutex);
            handedOver[m_pool].push_back(job);
        }
        QThreadPool *pool = m_pool;
        m_pool->start([pool]() {
            if (const std::shared_ptr<Job> taken = takeHandedOver(pool))
                taken->run();
        });
    }
    if (!m_copying.empty())
        postCopying();
}

void SketchLayerThumbnails::beginAnew(Picture *picture)
{
    const std::shared_ptr<Job> job = picture->job;
    picture->wanted = true;
    picture->wantedSize = job->size;
    picture->wantedRatio = job->ratio;
    job->deleteCopies();
    picture->job.reset();
    postMaking();
}

void SketchLayerThumbnails::show(Picture *picture, const Plan &plan, const QImage &image, quint64 revision)
{
    picture->image = image;
    picture->image.setDevicePixelRatio(plan.ratio);
    picture->size = plan.size;
    picture->ratio = plan.ratio;
    picture->revision = revision;
    if (plan.empty) {
        picture->runs.clear();
    } else {
        picture->base = plan.base;
        picture->runs = plan.runs;
    }
}

void SketchLayerThumbnails::supersede(Picture *picture)
{
    if (!picture->job)
        return;
    picture->job->superseded = true;
    // Not handed to the pool yet: its copies go now.
    const auto copying = std::find(m_copying.begin(), m_copying.end(), picture->job);
    if (copying != m_copying.end()) {
        (*copying)->deleteCopies();
        m_copying.erase(copying);
    }
    picture->job.reset();
}

void SketchLayerThumbnails::takeEnded()
{
    std::vector<std::shared_ptr<Job>> ending;
    for (auto job = m_jobs.begin(); job != m_jobs.end();) {
        const std::lock_guard<std::mutex> lock((*job)->mutex);
        if ((*job)->finished) {
            ending.push_back(*job);
            job = m_jobs.erase(job);
        } else {
            ++job;
        }
    }
    for (const std::shared_ptr<Job> &job : ending)
        ended(job);
}

void SketchLayerThumbnails::ended(const std::shared_ptr<Job> &ending)
{
    QImage image;
    {
        const std::lock_guard<std::mutex> lock(ending->mutex);
        image = ending->image;
    }
    for (const QList<SketchShape *> &copies : qAsConst(ending->copies))
        m_spentCopies += copies;
    ending->copies.clear();
    postDeleting();
    const auto picture = m_pictures.find(ending->layer);
    if (ending->superseded || picture == m_pictures.end() || picture->job != ending)
        return;
    picture->job.reset();
    Plan plan;
    plan.size = ending->size;
    plan.ratio = ending->ratio;
    plan.pixels = ending->pixels;
    plan.base = ending->base;
    plan.runs = ending->runs;
    show(&*picture, plan, image, ending->revision);
    m_paintedShapes += ending->copiedShapes;
    if (m_shownBy)
        m_shownBy->update();
}

void SketchLayerThumbnails::postDeleting()
{
    if (m_deletingSoon || m_spentCopies.isEmpty())
        return;
    m_deletingSoon = true;
    QCoreApplication::postEvent(this, new QEvent(kDeleteSpentEvent), kMakeWantedPriority);
}

void SketchLayerThumbnails::deleteSpentCopies()
{
    const int count = qMin(kSpentBatch, m_spentCopies.size());
    for (int i = 0; i < count; ++i)
        delete m_spentCopies.takeLast();
    postDeleting();
}

QVector<SketchLayerThumbnails::Run> SketchLayerThumbnails::runsFor(const Picture &picture, const QSize &pixels,
                                                                    bool samePlace) const
{
    // A run that holds the same shapes showing the same as before keeps its
    // picture, wherever it lies now in the list.
    QHash<quint64, QImage> kept;
    if (samePlace) {
        for (const Run &run : picture.runs) {
            if (run.image.size() == pixels)
                kept.insert(run.revision, run.image);
        }
    }
    const int count = picture.layer->shapes().size();
    const int length = qMax(kRunLength, (count + kMostRuns - 1) / kMostRuns);
    QVector<Run> runs;
    runs.reserve((count + length - 1) / length);
    for (int first = 0; first < count; first += length) {
        Run run;
        run.first = first;
        run.count = qMin(length, count - first);
        run.revision = picture.layer->shapesRevision(run.first, run.count);
        run.image = kept.value(run.revision);
        runs.append(run);
    }
    return runs;
}

QImage SketchLayerThumbnails::laidTogether(const QVector<Run> &runs, const QSize &pixels)
{
    if (runs.size() == 1)
        return runs.first().image;
    QImage image = transparentImage(pixels);
    if (image.isNull())
        return image;
    QPainter painter(&image);
    for (const Run &run : runs)
        painter.drawImage(0, 0, run.image);
    return image;
}

void SketchLayerThumbnails::forget(const QObject *layer)
{
    const auto found = m_pictures.find(layer);
    if (found == m_pictures.end())
        return;
    supersede(&*found);
    m_pictures.erase(found);
}
