// The slice grid and the slice export. An input is a header and slices:
//
//   byte 0       low half: the export's suffix, one of html, HTM, png,
//                bmp, jpg, xyz; high half 0xF: a large paper
//   bytes 1-4    the paper's width and height, little-endian: below 1200
//                on a large paper (wide enough for too many edges), else
//                below 160, which keeps most runs quick
//   9 bytes each a slice, at most 48 on a small paper and 300 on a large
//                one (enough for too many edges): a flag byte (bit 0: coordinates times 4096, so
//                that they reach far off the paper and the model's bounds;
//                bit 1: selected) and x, y, width and height as signed
//                16-bit little-endian numbers
//
// The slices go into a document as a file may hold them, unchecked, and the
// page is exported. The export writes one image per block of the grid, in
// the grid's reading order, and nothing else: every image has area, shows
// its block cut from the page, and is the one the table names at that
// place; the blocks tile the paper once; a hand-drawn slice with area owns
// the block of its area on the page or is numbered after every block; an
// automatic slice is its block and never the whole page. Slices that cut
// the paper into more cells than a grid holds are refused with one message
// and nothing written; fewer always make a grid, however many edges one way.
//
// Every input writes its files, each saved atomically: with TMPDIR on a
// memory file system (/dev/shm) the search runs about three times faster.
#include "fuzz/fuzzsupport.h"

#include "editor/sketchdocumentview.h"
#include "model/sketchdocument.h"
#include "model/sketchslice.h"
#include "model/sketchslicegrid.h"
#include "skin/windows/skinmessagebox.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QVector>
#include <QtEndian>

namespace {

constexpr int HeaderSize = 5;
constexpr int SliceSize = 9;
// Beyond the grid's cell cap on a paper large enough for it, with room to
// spare; on a small paper a few dozen make every kind of block, and more
// only slow the search down with the files of thousands of blocks.
constexpr int MaxSlices = 300;
constexpr int MaxSlicesOnSmallPaper = 48;
constexpr int MaxPaperSide = 1200;
constexpr int SmallPaperSide = 160;

const char *const Suffixes[] = {"html", "HTM", "png", "bmp", "jpg", "xyz"};

struct Input
{
    QString suffix;
    QSize paper;
    struct Slice
    {
        int x, y, width, height;
        bool selected;
    };
    QVector<Slice> slices;
};

int signed16(const uint8_t *data)
{
    return qFromLittleEndian<qint16>(data);
}

int paperSide(const uint8_t *data, bool large)
{
    return qFromLittleEndian<quint16>(data) % (large ? MaxPaperSide : SmallPaperSide);
}

Input inputOf(const uint8_t *data, size_t size)
{
    Input input;
    input.suffix = QString::fromLatin1(Suffixes[(data[0] & 0x0f) % (sizeof Suffixes / sizeof *Suffixes)]);
    const bool large = (data[0] & 0xf0) == 0xf0;
    input.paper = QSize(paperSide(data + 1, large), paperSide(data + 3, large));
    const int maxSlices = large ? MaxSlices : MaxSlicesOnSmallPaper;
    for (size_t at = HeaderSize; at + SliceSize <= size && input.slices.size() < maxSlices; at += SliceSize) {
        const int scale = data[at] & 1 ? 4096 : 1;
        input.slices.append({signed16(data + at + 1) * scale, signed16(data + at + 3) * scale,
                             signed16(data + at + 5) * scale, signed16(data + at + 7) * scale,
                             bool(data[at] & 2)});
    }
    return input;
}

QString freshFolder()
{
    const QString path = fuzzScratchPath(QStringLiteral("export"));
    QDir(path).removeRecursively();
    QDir().mkpath(path);
    return path;
}

QString rectText(const QRect &rect)
{
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

QList<const SketchSliceGridCell *> blockOwners(const SketchSliceGrid *grid)
{
    QList<const SketchSliceGridCell *> owners;
    for (const SketchSliceGridCell *cell : grid->cells()) {
        if (cell->isTaken() && !cell->isCovered())
            owners.append(cell);
    }
    return owners;
}

// The blocks tile the paper once, and the slices stand in the grid as the
// grid promises. Returns the blocks' areas in number order.
QList<QRect> checkedBlocks(const SketchSliceGrid *grid, const SketchDocument &document)
{
    const QSize paper = document.paperSize();
    const QRect page(QPoint(0, 0), paper);
    int end = 0;
    for (const SketchSliceGridColumn *column : grid->columns()) {
        if (column->x() != end || column->width() <= 0)
            fuzzFail(QStringLiteral("the columns do not run across the paper"));
        end = column->end();
    }
    if (end != paper.width())
        fuzzFail(QStringLiteral("the columns end at %1 on a paper %2 wide").arg(end).arg(paper.width()));
    end = 0;
    for (const SketchSliceGridRow *row : grid->rows()) {
        if (row->y() != end || row->height() <= 0)
            fuzzFail(QStringLiteral("the rows do not run down the paper"));
        end = row->end();
    }
    if (end != paper.height())
        fuzzFail(QStringLiteral("the rows end at %1 on a paper %2 high").arg(end).arg(paper.height()));

    QVector<int> cover(grid->cells().size(), 0);
    QList<QRect> blocks;
    for (const SketchSliceGridCell *owner : blockOwners(grid)) {
        if (owner->number() != blocks.size())
            fuzzFail(QStringLiteral("block %1 carries the number %2").arg(blocks.size()).arg(owner->number()));
        if (owner->lastColumn() >= grid->columns().size() || owner->lastRow() >= grid->rows().size())
            fuzzFail(QStringLiteral("a block reaches past the grid"));
        for (int r = owner->row(); r <= owner->lastRow(); ++r) {
            for (int c = owner->column(); c <= owner->lastColumn(); ++c)
                ++cover[r * grid->columns().size() + c];
        }
        if (owner->rect().isEmpty() || !page.contains(owner->rect()))
            fuzzFail(QStringLiteral("a block of no area or off the paper: %1").arg(rectText(owner->rect())));
        blocks.append(owner->rect());
    }
    for (int count : qAsConst(cover)) {
        if (count != 1)
            fuzzFail(QStringLiteral("a cell lies in %1 blocks").arg(count));
    }

    for (const SketchSlice *slice : document.slices()) {
        const int number = slice->number();
        if (number < blocks.size()) {
            if (slice->areaOnPage(paper) != blocks.at(number))
                fuzzFail(QStringLiteral("the slice %1 shows as the block %2")
                             .arg(rectText(slice->rect()), rectText(blocks.at(number))));
        } else if (number >= blocks.size() + document.slices().size()) {
            fuzzFail(QStringLiteral("a slice without a block is numbered %1").arg(number));
        }
    }
    for (const SketchSlice *slice : document.autoSlices()) {
        if (!slice->isAutoSlice() || slice->number() >= blocks.size() || slice->rect() != blocks.at(slice->number())
            || slice->rect() == page)
            fuzzFail(QStringLiteral("the automatic slice %1 is no block of its own").arg(rectText(slice->rect())));
    }
    return blocks;
}

// The images the export promises, by file name: the blocks (none on an
// empty paper, which has no grid).
QMap<QString, QRect> expectedImages(const SketchDocument &document, const SketchSliceGrid *grid,
                                    const QString &format)
{
    QMap<QString, QRect> images;
    if (!grid)
        return images;
    auto name = [&format](int number) { return QStringLiteral("Slice_%1.%2").arg(number).arg(format); };
    const QList<QRect> blocks = checkedBlocks(grid, document);
    for (int i = 0; i < blocks.size(); ++i)
        images.insert(name(i + 1), blocks.at(i));
    return images;
}

// The cells of the grid the slices make: their distinct edges on the paper
// and the paper's own, counted plainly.
qint64 cellsOf(const SketchDocument &document)
{
    const QSize paper = document.paperSize();
    QSet<int> xs{0, paper.width()};
    QSet<int> ys{0, paper.height()};
    for (const SketchSlice *slice : document.slices()) {
        const QRect onPage = slice->areaOnPage(paper);
        if (onPage.isEmpty())
            continue;
        xs << onPage.left() << onPage.left() + onPage.width();
        ys << onPage.top() << onPage.top() + onPage.height();
    }
    return qint64(xs.size() - 1) * qint64(ys.size() - 1);
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The page names exactly the images, in number order, at their sizes, and
// its table spans the paper.
void checkPage(const QString &path, const SketchSliceGrid *grid, const QMap<QString, QRect> &images,
               const QSize &paper)
{
    const QString page = QString::fromUtf8(fileBytes(path));
    if (!page.startsWith(QLatin1String("<html>\r\n")) || !page.endsWith(QLatin1String("\r\n</html>")))
        fuzzFail(QStringLiteral("the page does not begin and end as a page"));
    if (page.contains(QRegularExpression(QStringLiteral("[^\r]\n"))))
        fuzzFail(QStringLiteral("a line of the page ends without CRLF"));
    static const QRegularExpression cellPattern(QStringLiteral(
        "<td(?: colspan='(\\d+)')?(?: rowspan='(\\d+)')?><img src='page/([^']*)' width='(\\d+)' height='(\\d+)' "
        "alt='' /></td>"));
    QStringList named;
    QRegularExpressionMatchIterator cells = cellPattern.globalMatch(page);
    while (cells.hasNext()) {
        const QRegularExpressionMatch cell = cells.next();
        const QString name = cell.captured(3);
        named.append(name);
        const QSize size(cell.captured(4).toInt(), cell.captured(5).toInt());
        if (!images.contains(name) || images.value(name).size() != size)
            fuzzFail(QStringLiteral("the table names %1 at %2 x %3").arg(name).arg(size.width()).arg(size.height()));
        if (name != QStringLiteral("Slice_%1.png").arg(named.size()))
            fuzzFail(QStringLiteral("the table names %1 in place %2").arg(name).arg(named.size()));
    }
    if (!grid) {
        if (!named.isEmpty() || page.contains(QLatin1String("<table")))
            fuzzFail(QStringLiteral("a table without a grid"));
        return;
    }
    if (named.size() != images.size())
        fuzzFail(QStringLiteral("the table names %1 images of %2").arg(named.size()).arg(images.size()));
    if (!page.contains(QStringLiteral("width='%1' height='%2'").arg(paper.width()).arg(paper.height())))
        fuzzFail(QStringLiteral("the table is not the paper's size"));
    auto sumOf = [&page](const QString &pattern) {
        int sum = 0;
        QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(page);
        while (it.hasNext())
            sum += it.next().captured(1).toInt();
        return sum;
    };
    if (sumOf(QStringLiteral("<td width='(\\d+)'></td>")) != paper.width()
        || sumOf(QStringLiteral("<tr height='(\\d+)'>")) != paper.height())
        fuzzFail(QStringLiteral("the table's rows and columns do not add up to the paper"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < HeaderSize || size > FuzzMaxInputSize)
        return 0;
    const Input input = inputOf(data, size);
    int failures = 0;
    SkinMessageBox::setAnswerHook([&failures](SkinMessageBox *) {
        ++failures;
        return int(SkinMessageBox::ResultOk);
    });

    SketchDocumentView view;
    view.setPaperSize(input.paper);
    // Across the paper, so that every block shows a picture of its own.
    view.setPaperColor(SkinBrush(QColor(200, 30, 10), QColor(10, 60, 220), true));
    SketchDocument *document = view.document();
    for (const Input::Slice &raw : input.slices) {
        auto *slice = new SketchSlice(document);
        slice->setX(raw.x);
        slice->setY(raw.y);
        slice->setWidth(raw.width);
        slice->setHeight(raw.height);
        slice->setSelected(raw.selected);
        document->slices().append(slice);
    }

    const QString folder = freshFolder();
    const QString fileName = folder + QStringLiteral("/page.") + input.suffix;
    view.exportToSliceImages(fileName);
    SkinMessageBox::setAnswerHook(SkinMessageBox::AnswerHook());

    const SketchSliceGrid *grid = document->sliceGrid();
    const bool paperEmpty = document->paperSize().isEmpty();
    if (!paperEmpty && cellsOf(*document) > SketchSliceGrid::MaxCells) {
        if (grid || failures != 1)
            fuzzFail(QStringLiteral("%1 cells gave a grid or %2 messages").arg(cellsOf(*document)).arg(failures));
        if (!QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty())
            fuzzFail(QStringLiteral("a refused export wrote something"));
        return 0;
    }
    if (failures)
        fuzzFail(QStringLiteral("the export reported a failure"));
    if (!paperEmpty && !grid)
        fuzzFail(QStringLiteral("no grid for %1 cells").arg(cellsOf(*document)));

    const QString suffix = input.suffix.toLower();
    const bool htmlMode = suffix == QLatin1String("html") || suffix == QLatin1String("htm");
    const QString format = htmlMode ? QStringLiteral("png") : input.suffix;
    const QMap<QString, QRect> images = expectedImages(*document, grid, format);

    // Beside the images' folder only the page, and that only for a page.
    QStringList expectedTop{QStringLiteral("page")};
    if (htmlMode)
        expectedTop.append(QStringLiteral("page.") + input.suffix);
    expectedTop.sort();
    if (QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name) != expectedTop)
        fuzzFail(QStringLiteral("the export wrote %1")
                     .arg(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(QLatin1Char(' '))));
    const QDir imageFolder(folder + QStringLiteral("/page"));
    QStringList written = imageFolder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    written.sort();
    QStringList promised = images.keys();
    promised.sort();
    if (written != promised)
        fuzzFail(QStringLiteral("the images written are %1, not %2")
                     .arg(written.join(QLatin1Char(' ')), promised.join(QLatin1Char(' '))));

    // Each image is its block of the page; a lossy one only by its size.
    const bool lossless = format.toLower() != QLatin1String("jpg");
    const QImage page = lossless ? document->renderToImage(false, QStringLiteral("PNG")).convertToFormat(QImage::Format_ARGB32)
                                 : QImage();
    for (auto it = images.cbegin(); it != images.cend(); ++it) {
        const QImage image(imageFolder.filePath(it.key()));
        if (image.size() != it.value().size())
            fuzzFail(QStringLiteral("%1 is %2 x %3, not %4").arg(it.key()).arg(image.width()).arg(image.height())
                         .arg(rectText(it.value())));
        if (lossless && image.convertToFormat(QImage::Format_ARGB32) != page.copy(it.value()))
            fuzzFail(QStringLiteral("%1 is not the page's %2").arg(it.key(), rectText(it.value())));
    }
    if (htmlMode)
        checkPage(fileName, grid, images, document->paperSize());
    return 0;
}
