#include "app/batchimageexport.h"

#include "app/programfiles.h"
#include "model/files/filehelpers.h"
#include "model/render/sharedtasks.h"
#include "model/sketchdocument.h"
#include "model/sketchglobals.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>
#include <deque>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The system's reason, when there is one, after the file.
void report(QTextStream &errors, const QString &what, const QString &fileName, const QString &reason = QString())
{
    errors << ProgramFiles::program << ": " << what << " \"" << fileName << "\"";
    if (!reason.isEmpty())
        errors << ": " << reason;
    errors << "\n";
    errors.flush();
}

// Told once, by the thread that paints a document, that it has done with
// it. A lock and a condition rather than a future: the race checker follows
// their hand-over, not the futex a future waits on.
class Handover
{
public:
    void tell()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_told = true;
        }
        m_toldCondition.notify_all();
    }

    void wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_toldCondition.wait(lock, [this] { return m_told; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_toldCondition;
    bool m_told = false;
};

// What the thread of a pair did with its image: written, or why not.
struct Written
{
    bool done = false;
    QString failure;
};

// One pair on its way: the document read here, its picture painted and
// written on a thread of its own, which sets `written` before it ends and
// tells `painted` once it has done with the document, before it writes the
// image. A document that could not be read, or was not read because its
// image would be of no type written here, has no thread.
struct Job
{
    int index;
    QString target;
    bool knownImageType;
    std::unique_ptr<SketchDocument> document;
    std::unique_ptr<Written> written;
    std::unique_ptr<Handover> painted;
    std::thread worker;
};

// One file, however the command line spells it.
QString targetOf(const QString &image)
{
    return absoluteFileName(image);
}

// The documents in flight at once: enough to keep the processors this
// process may run on busy while one is being read, few enough that memory
// stays that of a few pages. One processor reads and paints in turn.
int jobsInFlight()
{
    const int processors = SharedTasks::usableProcessors();
    return processors <= 1 ? 1 : qBound(2, processors / 2, 4);
}

void paintAndWrite(SketchDocument *document, const QString &image, bool drawBorder, Handover *painted,
                   Written *written)
{
    if (image.isEmpty()) {
        painted->tell();
        return;
    }
    // The suffix chooses the background, as the view's export does.
    const QImage picture = document->renderToImage(drawBorder, QFileInfo(image).suffix().toUpper());
    // The document may go while the picture is written.
    painted->tell();
    written->done = saveImageToFile(picture, image, &written->failure);
}

} // namespace

BatchImageExport::Result BatchImageExport::run(const QStringList &documents,
                                               const QStringList &images, bool drawBorder,
                                               QTextStream &errors)
{
    Q_ASSERT(documents.size() == images.size());
    // On this thread, before any page is painted on a worker.
    SketchGlobals::substituteDefaultFontFamily();
    Result result = Succeeded;
    std::deque<Job> jobs;
    // Oldest first, so that the lines come in the order of the pairs.
    const auto finishOldest = [&]() {
        Job &job = jobs.front();
        // The document goes once the thread has painted it, here where it
        // was made, while the thread may still be writing its picture: the
        // hand-over orders the painting before the deletion.
        if (job.painted)
            job.painted->wait();
        const bool read = bool(job.document);
        job.document.reset();
        if (job.worker.joinable())
            job.worker.join();
        const bool written = read && job.written->done;
        if (!job.knownImageType) {
            report(errors, QStringLiteral("cannot write this type of image (.png, .jpg, .jpeg or .bmp)"),
                   images.at(job.index));
            result = SomeFailed;
        } else if (!read) {
            report(errors, QStringLiteral("cannot read the document"), documents.at(job.index));
            result = SomeFailed;
        } else if (!written) {
            report(errors, QStringLiteral("cannot write the image"), images.at(job.index), job.written->failure);
            result = SomeFailed;
        }
        jobs.pop_front();
    };
    // A pair writes its image only once every earlier pair that writes the
    // same file has, so that the later one wins, as one pair after the
    // other would have it.
    const auto finishEarlierWritersOf = [&](const QString &target) {
        const auto sameTarget = [&target](const Job &job) { return job.document && job.target == target; };
        while (std::any_of(jobs.begin(), jobs.end(), sameTarget))
            finishOldest();
    };
    for (int i = 0; i < documents.size() && i < images.size(); ++i) {
        while (int(jobs.size()) >= jobsInFlight())
            finishOldest();
        Job job{i, targetOf(images.at(i)), hasWrittenImageSuffix(images.at(i)), nullptr, nullptr, {}, std::thread()};
        if (!job.knownImageType) {
            jobs.push_back(std::move(job));
            continue;
        }
        finishEarlierWritersOf(job.target);
        // A fresh document per pair, so nothing of one reaches the next. It
        // is read on this thread, where its objects live and die.
        auto document = std::make_unique<SketchDocument>(nullptr);
        SketchDocument::FileRead found;
        if (document->loadFromFile(absoluteFileName(documents.at(i)), &found)) {
            if (found.undecodableLine > 0)
                report(errors,
                       QStringLiteral("bytes that are no text (first on line %1) are shown as U+FFFD in the document")
                           .arg(found.undecodableLine),
                       documents.at(i));
            job.written = std::make_unique<Written>();
            job.painted = std::make_unique<Handover>();
            job.worker = std::thread([page = document.get(), image = job.target, drawBorder,
                                      written = job.written.get(), painted = job.painted.get()]() {
                paintAndWrite(page, image, drawBorder, painted, written);
            });
            job.document = std::move(document);
        }
        jobs.push_back(std::move(job));
    }
    while (!jobs.empty())
        finishOldest();
    return result;
}

QString BatchImageExport::usage()
{
    return QStringLiteral("usage: %1 -exportimage [-drawframe] DOCUMENT... IMAGE... "
                          "(as many images as documents, at least one)")
        .arg(QLatin1String(ProgramFiles::program));
}
