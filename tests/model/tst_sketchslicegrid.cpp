/*
 * Tests for hand-drawn slices and for the grid that a build cuts from them to split a page into
 * rectangular blocks. SliceFixture holds a page size, the hand-drawn slices it owns, and the
 * automatic slices and grid that the last build returned. Each grid test adds slices, calls build,
 * runs verifyGrid against the invariants the slice export relies on, and then checks case-specific
 * cells, numbers and rects. The remaining tests cover a single SketchSlice: its geometry and
 * clamping, copying, handles, painting and XML.
 */
#include "support/extraseeds.h"

#include "editor/sketchdocumentview.h"
#include "model/geometry/coordinates.h"
#include "model/sketchdocument.h"
#include "model/sketchslice.h"
#include "model/sketchslicegrid.h"

#include <QDomDocument>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QSet>
#include <QStandardPaths>
#include <QtTest>

#include <limits>
#include <memory>

namespace {

// A page cut by hand-drawn slices, with what a build made of it.
struct SliceFixture
{
    // The 300 x 200 default page is the size behind every hand-worked expectation in the grid
    // tests below.
    explicit SliceFixture(const QSize &paper = QSize(300, 200)) : paper(paper) {}
    // The fixture deletes every hand-drawn slice it created and every automatic slice that the
    // last build returned.
    ~SliceFixture()
    {
        qDeleteAll(slices);
        qDeleteAll(autoSlices);
    }

    // The selected flag matters because verifyGrid requires each owner cell to mirror its slice's
    // selection.
    SketchSlice *add(const QRect &rect, bool selected = false)
    {
        SketchSlice *slice = new SketchSlice(nullptr);
        slice->setRect(rect);
        slice->setSelected(selected);
        slices.append(slice);
        return slice;
    }
    // Each field is set separately instead of through a QRect, so extreme ints reach the slice's
    // own setters unchanged. sliceArithmeticSaturates shows that those setters clamp them.
    SketchSlice *addRaw(int x, int y, int width, int height)
    {
        SketchSlice *slice = new SketchSlice(nullptr);
        slice->setX(x);
        slice->setY(y);
        slice->setWidth(width);
        slice->setHeight(height);
        slices.append(slice);
        return slice;
    }
    // Automatic slices from an earlier build are deleted and the list is emptied first, so a
    // second build leaves only its own. The grid is replaced, and it becomes null when the build
    // returns none, as it does for an empty page or too many cells.
    void build()
    {
        qDeleteAll(autoSlices);
        autoSlices.clear();
        grid.reset(SketchSliceGrid::build(paper, slices, nullptr, &autoSlices));
    }
    // The rects come in the order the build appended the slices, which the tests compare against
    // reading order.
    QList<QRect> autoRects() const
    {
        QList<QRect> rects;
        for (const SketchSlice *slice : autoSlices)
            rects.append(slice->rect());
        return rects;
    }

    QSize paper;
    QList<SketchSlice *> slices;
    QList<SketchSlice *> autoSlices;
    std::unique_ptr<SketchSliceGrid> grid;
};

// A cell that is taken but not covered is the top-left cell of a block. Cells are stored row by
// row (cell(2, 1) has index 5 in a three-column grid), so owners come out in reading order.
QList<const SketchSliceGridCell *> owners(const SketchSliceGrid *grid)
{
    QList<const SketchSliceGridCell *> result;
    for (const SketchSliceGridCell *cell : grid->cells()) {
        if (cell->isTaken() && !cell->isCovered())
            result.append(cell);
    }
    return result;
}

// What the slice export relies on: the columns and rows tile the page, every
// cell is covered by exactly one block (its own, for an owner), owners carry
// 0, 1, 2... in reading order, each free block but the whole page is an
// automatic slice with the owner's number and rect, each hand-drawn slice
// with a block has its owner's number and rect, and no two slices share a
// number.
void verifyGrid(const SliceFixture &f)
{
    // Every check after this one dereferences the grid.
    const SketchSliceGrid *grid = f.grid.get();
    QVERIFY(grid);
    const int columnCount = grid->columns().count();
    const int rowCount = grid->rows().count();
    QVERIFY(columnCount > 0 && rowCount > 0);
    // The product is taken in qint64, so a huge column or row count cannot overflow before it is
    // compared with the bound.
    QVERIFY(qint64(columnCount) * rowCount <= SketchSliceGrid::MaxCells);
    // Columns must start at 0 and each must begin where the previous one ends, with a positive
    // width. Together with the check after the loop, this makes them tile the width exactly.
    int x = 0;
    for (int i = 0; i < columnCount; ++i) {
        const SketchSliceGridColumn *column = grid->columns().at(i);
        QCOMPARE(column->index(), i);
        QCOMPARE(column->x(), x);
        QVERIFY(column->width() > 0);
        x = column->end();
    }
    QCOMPARE(x, f.paper.width());
    int y = 0;
    for (int i = 0; i < rowCount; ++i) {
        const SketchSliceGridRow *row = grid->rows().at(i);
        QCOMPARE(row->index(), i);
        QCOMPARE(row->y(), y);
        QVERIFY(row->height() > 0);
        y = row->end();
    }
    QCOMPARE(y, f.paper.height());
    QCOMPARE(grid->cells().count(), columnCount * rowCount);

    // This counts how many blocks cover each cell. The loop below requires exactly one for every
    // cell.
    QVector<int> coverCount(grid->cells().count(), 0);
    int number = 0;
    qint64 area = 0;
    // Owners must carry 0, 1, 2... in reading order, and each one's span must stay inside the
    // grid.
    for (const SketchSliceGridCell *owner : owners(grid)) {
        QCOMPARE(owner->number(), number++);
        QVERIFY(owner->lastColumn() < columnCount && owner->lastRow() < rowCount);
        area += qint64(owner->width()) * owner->height();
        for (int r = owner->row(); r <= owner->lastRow(); ++r) {
            for (int c = owner->column(); c <= owner->lastColumn(); ++c)
                ++coverCount[grid->cell(c, r)->index()];
        }
    }
    for (int i = 0; i < coverCount.count(); ++i) {
        QCOMPARE(grid->cells().at(i)->index(), i);
        QVERIFY(grid->cells().at(i)->isTaken());
        QCOMPARE(coverCount.at(i), 1);
    }
    // The summed block area must equal the page area, so block sizes agree with the cells they
    // span.
    QCOMPARE(area, qint64(f.paper.width()) * f.paper.height());

    const QRect page(QPoint(0, 0), f.paper);
    QHash<int, const SketchSlice *> byNumber;
    // Hand-drawn and automatic slices share one numbering, so a duplicate in either list fails
    // here.
    for (const SketchSlice *slice : f.slices + f.autoSlices) {
        QVERIFY2(!byNumber.contains(slice->number()), "two slices share a number");
        byNumber.insert(slice->number(), slice);
    }
    for (const SketchSlice *slice : f.autoSlices) {
        QVERIFY(slice->isAutoSlice());
        QVERIFY(!slice->isSelected());
    }
    // An owner without a slice of its number is allowed only as the automatic block covering the
    // whole page. Hand-drawn slices are compared after clipping to the page.
    for (const SketchSliceGridCell *owner : owners(grid)) {
        const SketchSlice *slice = byNumber.value(owner->number());
        if (!slice) {
            QVERIFY(owner->isAutoSlice());
            QCOMPARE(owner->rect(), page);
            continue;
        }
        QCOMPARE(slice->isAutoSlice(), owner->isAutoSlice());
        QCOMPARE(slice->rect().intersected(page), owner->rect());
        QCOMPARE(slice->isSelected(), owner->isSelected());
    }
}

} // namespace

class TestSketchSliceGrid : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void sliceGeometry();
    void sliceArithmeticSaturates();
    void copyAndClone();
    void handles();
    void documentAndView();
    void paint();
    void xmlRoundTrip_data();
    void xmlRoundTrip();
    void xmlReadsBadRect_data();
    void xmlReadsBadRect();

    void wholePage_data();
    void wholePage();
    void middleSlice();
    void sideBySide();
    void sliceAtPageEdges();
    void sliceOffPage();
    void hugeCoordinates();
    void overlappingSlices();
    void partlyFreeRowUnderSlice();
    void randomSlicesKeepInvariant_data();
    void randomSlicesKeepInvariant();
    void tooManyCellsBuildsNoGrid();
    void manyEdgesOneWayStillMakeAGrid_data();
    void manyEdgesOneWayStillMakeAGrid();
    void emptyPaperBuildsNoGrid();
    void lookups();
    void cellSpans();
};

// A default slice is all zero, unselected and hand-drawn. endX and endY are x + width and y +
// height, one past QRect's right() and bottom().
void TestSketchSliceGrid::sliceGeometry()
{
    SketchSlice slice(nullptr);
    QCOMPARE(slice.rect(), QRect(0, 0, 0, 0));
    QVERIFY(!slice.isSelected());
    QVERIFY(!slice.isAutoSlice());
    QCOMPARE(slice.number(), 0);
    QVERIFY(!slice.parent());

    slice.setRect(QRect(10, 20, 100, 50));
    QCOMPARE(slice.x(), 10);
    QCOMPARE(slice.y(), 20);
    QCOMPARE(slice.width(), 100);
    QCOMPARE(slice.height(), 50);
    QCOMPARE(slice.endX(), 110);
    QCOMPARE(slice.endY(), 70);
    QCOMPARE(slice.rect().right(), 109);
    QCOMPARE(slice.rect().bottom(), 69);

    slice.moveBy(-15, 5);
    // The worked values are x 10 - 15 = -5, y 20 + 5 = 25, width 100 - 120 = -20 and height 50 +
    // 10 = 60. A negative size is kept, not normalised.
    slice.resizeBy(-120, 10);
    QCOMPARE(slice.x(), -5);
    QCOMPARE(slice.y(), 25);
    QCOMPARE(slice.width(), -20);
    QCOMPARE(slice.height(), 60);
    QCOMPARE(slice.rect(), QRect(-5, 25, -20, 60));
    // Writing the rect back must keep the negative width as it stands.
    slice.setRect(slice.rect());
    QCOMPARE(slice.width(), -20);
}

// Every edge and size stays within the coordinate range, so that the sums
// and the rectangle never overflow.
void TestSketchSliceGrid::sliceArithmeticSaturates()
{
    const int max = std::numeric_limits<int>::max();
    const int min = std::numeric_limits<int>::min();
    // limit is the clamping bound that every edge and size of a slice must respect.
    const int limit = int(MaxDocumentCoordinate);
    SketchSlice slice(nullptr);
    // Both x and width clamp to limit, so endX is 2 * limit. y = min + 5 and height = min both
    // clamp to -limit, so endY is -2 * limit.
    slice.setX(max - 5);
    slice.setWidth(max);
    slice.setY(min + 5);
    slice.setHeight(min);
    QCOMPARE(slice.x(), limit);
    QCOMPARE(slice.height(), -limit);
    QCOMPARE(slice.endX(), 2 * limit);
    QCOMPARE(slice.endY(), -2 * limit);
    // Moves and resizes saturate at the same bound instead of wrapping.
    slice.moveBy(max, min);
    QCOMPARE(slice.x(), limit);
    QCOMPARE(slice.y(), -limit);
    slice.resizeBy(max, min);
    QCOMPARE(slice.width(), limit);
    QCOMPARE(slice.height(), -limit);
    QCOMPARE(slice.rect().width(), limit);
    QCOMPARE(slice.rect().height(), -limit);
    // Handles can still be computed at the extremes, giving all eight squares.
    QCOMPARE(slice.handleRects(1.0f).count(), 8);

    // A rect whose corners lie at the two int extremes still clamps, to x = limit and width =
    // -limit.
    slice.setRect(QRect(QPoint(max, 0), QPoint(min, 0)));
    QCOMPARE(slice.x(), limit);
    QCOMPARE(slice.width(), -limit);
}

// copyTo carries the rect and the selection but neither the automatic flag nor the number, and a
// null target is ignored. clone behaves the same, and it also shares the document and has no
// parent.
void TestSketchSliceGrid::copyAndClone()
{
    SketchSlice source(nullptr);
    source.setRect(QRect(1, 2, 3, 4));
    source.setSelected(true);
    source.setAutoSlice(true);
    source.setNumber(7);

    SketchSlice target(nullptr);
    target.setNumber(3);
    source.copyTo(&target);
    source.copyTo(nullptr);
    QCOMPARE(target.rect(), QRect(1, 2, 3, 4));
    QVERIFY(target.isSelected());
    QVERIFY(!target.isAutoSlice());
    QCOMPARE(target.number(), 3);

    std::unique_ptr<SketchSlice> copy(source.clone());
    QCOMPARE(copy->rect(), source.rect());
    QVERIFY(copy->isSelected());
    QVERIFY(!copy->isAutoSlice());
    QCOMPARE(copy->number(), 0);
    QCOMPARE(copy->document(), source.document());
    QVERIFY(!copy->parent());
}

// Handles run clockwise from the top-left corner: corners and edge midpoints. With x 10, width
// 101, y 20 and height 51, the far edges are 111 and 71 and the midpoints are 10 + 50 = 60 and 20
// + 25 = 45. At zoom 1 each square reaches 2 on each side of its centre.
void TestSketchSliceGrid::handles()
{
    SketchSlice slice(nullptr);
    slice.setRect(QRect(10, 20, 101, 51));
    const QList<QRectF> rects = slice.handleRects(1.0f);
    const QList<QPointF> centres{{10, 20},  {60, 20},  {111, 20}, {111, 45},
                                 {111, 71}, {60, 71},  {10, 71},  {10, 45}};
    QCOMPARE(rects.count(), 8);
    for (int i = 0; i < 8; ++i) {
        QCOMPARE(rects.at(i), QRectF(centres.at(i) - QPointF(2, 2), QSizeF(5, 5)));
        QCOMPARE(slice.handleAt(int(centres.at(i).x()), int(centres.at(i).y()), 1.0f), i);
    }
    QCOMPARE(slice.handleRect(0, 0, 1.0f), QRectF(-2, -2, 5, 5));
    // Edges count.
    QCOMPARE(slice.handleAt(13, 23, 1.0f), 0);
    QCOMPARE(slice.handleAt(14, 20, 1.0f), -1);
    // A point inside the slice but away from every square finds no handle.
    QCOMPARE(slice.handleAt(50, 45, 1.0f), -1);

    // A tiny slice's squares overlap: the lower code wins.
    slice.setRect(QRect(0, 0, 2, 2));
    // In a 2 x 2 slice every square contains (1, 1), and (3, 3) is still inside handle 0's square,
    // which spans -2 to 3. (4, 4) lies outside squares 0 to 2 but inside handle 3's square,
    // centred at (2, 1) and spanning 0 to 5 on x and -1 to 4 on y.
    QCOMPARE(slice.handleAt(1, 1, 1.0f), 0);
    QCOMPARE(slice.handleAt(3, 3, 1.0f), 0);
    QCOMPARE(slice.handleAt(4, 4, 1.0f), 3);
}

// A slice reaches its view through its document, and its index is its position in the document's
// slice list, or -1 when the slice is not in that list or has no document.
void TestSketchSliceGrid::documentAndView()
{
    SketchDocumentView view;
    SketchDocument *document = view.document();
    SketchSlice *first = new SketchSlice(document);
    SketchSlice *second = new SketchSlice(document);
    document->slices() << first << second;
    QCOMPARE(first->document(), document);
    QCOMPARE(first->view(), &view);
    QCOMPARE(first->indexInDocument(), 0);
    QCOMPARE(second->indexInDocument(), 1);
    SketchSlice loose(document);
    QCOMPARE(loose.indexInDocument(), -1);
    SketchSlice orphan(nullptr);
    QVERIFY(!orphan.view());
    QCOMPARE(orphan.indexInDocument(), -1);

    // Handles keep their size on screen at the zoom the caller gives.
    first->setRect(QRect(10, 10, 20, 20));
    // The half-side is 2 screen pixels divided by the zoom, and the square is twice that plus the
    // centre. At 2x that gives 1 and a side of 3; at 0.5x it gives 4 and a side of 9.
    QCOMPARE(first->handleRect(10, 10, 2.0f), QRectF(9, 9, 3, 3));
    // (12, 12) is the far corner of the square (9, 9, 3, 3), and (13, 10) lies just past it.
    QCOMPARE(first->handleAt(12, 12, 2.0f), 0);
    QCOMPARE(first->handleAt(13, 10, 2.0f), -1);
    QCOMPARE(first->handleRect(10, 10, 0.5f), QRectF(6, 6, 9, 9));
    // A paint reads the zoom it is handed, never that of the view showing
    // the document: a picture at the page's own scale while the view shows
    // it at 4x has handles five pixels wide and a one-pixel outline.
    view.setZoom(4.0f);
    first->setSelected(true);
    QImage picture(40, 40, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    {
        QPainter painter(&picture);
        first->paint(&painter, 1.0f);
    }
    // (8, 8) and (12, 12) are opposite corners of handle 0's 5-pixel square at zoom 1. (10, 25)
    // lies on the left edge of the outline, and (11, 25) just inside it, so the outline is one
    // pixel wide.
    QCOMPARE(picture.pixelColor(8, 8), QColor(Qt::blue));
    QCOMPARE(picture.pixelColor(12, 12), QColor(Qt::blue));
    QCOMPARE(picture.pixelColor(10, 25), QColor(Qt::blue));
    QCOMPARE(picture.pixelColor(11, 25).alpha(), 0);
    first->setSelected(false);

    // Automatic slices belong to the document but not to its list.
    second->setRect(QRect(100, 100, 50, 50));
    // The build is given the document, so the automatic slices point to it, yet none of them
    // appears in its list. The caller owns them and deletes them at the end.
    QList<SketchSlice *> autoSlices;
    std::unique_ptr<SketchSliceGrid> grid(
        SketchSliceGrid::build(document->paperSize(), document->slices(), document, &autoSlices));
    QVERIFY(!autoSlices.isEmpty());
    for (const SketchSlice *slice : qAsConst(autoSlices)) {
        QCOMPARE(slice->document(), document);
        QCOMPARE(slice->indexInDocument(), -1);
    }
    qDeleteAll(autoSlices);
}

void TestSketchSliceGrid::paint()
{
    // Each render starts from a transparent 60 x 40 image at zoom 1, so any coloured pixel comes
    // from the slice.
    auto render = [](const SketchSlice &slice) {
        QImage image(60, 40, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        slice.paint(&painter, 1.0f);
        return image;
    };
    SketchSlice slice(nullptr);
    slice.setRect(QRect(5, 5, 40, 25));
    QImage image = render(slice);
    QCOMPARE(image.pixelColor(25, 5), QColor(Qt::blue));
    QCOMPARE(image.pixelColor(5, 20), QColor(Qt::blue));
    QCOMPARE(image.pixelColor(7 + 14, 7 + 11), QColor(Qt::blue)); // label box corner
    QCOMPARE(image.pixelColor(25, 20).alpha(), 0);
    // Handle 0 is centred on (5, 5), so (3, 3) is one of its corners, and it is drawn only once
    // the slice is selected.
    QCOMPARE(image.pixelColor(3, 3).alpha(), 0); // no handles

    slice.setSelected(true);
    image = render(slice);
    QCOMPARE(image.pixelColor(3, 3), QColor(Qt::blue));

    slice.setAutoSlice(true);
    image = render(slice);
    // An automatic slice draws its handles and label box in gray.
    QCOMPARE(image.pixelColor(3, 3), QColor(Qt::gray));
    QCOMPARE(image.pixelColor(7 + 14, 7 + 11), QColor(Qt::gray));
    QCOMPARE(image.pixelColor(15, 5), QColor(Qt::blue)); // the outline stays blue

    // Without area nothing, also where a QRect would turn a negative size
    // round into a positive one.
    const QList<QSize> sizes{{0, 25}, {40, 0}, {-40, 25}, {40, -25}, {-40, -25}};
    for (const QSize &size : sizes) {
        // The slice starts at 1 x 1 and then gets its width and height one at a time, so it keeps
        // each zero or negative size exactly. Every pixel of the image must then stay transparent.
        slice.setRect(QRect(45, 30, 1, 1));
        slice.setWidth(size.width());
        slice.setHeight(size.height());
        image = render(slice);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                QVERIFY2(image.pixelColor(x, y).alpha() == 0, qPrintable(QStringLiteral("%1 x %2 at %3, %4")
                    .arg(size.width()).arg(size.height()).arg(x).arg(y)));
        }
    }
}

// The text is x, y, width and height joined by commas, with off-page positions and negative sizes
// written as they are.
void TestSketchSliceGrid::xmlRoundTrip_data()
{
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QRect(10, 20, 100, 50) << "10,20,100,50";
    QTest::newRow("empty") << QRect(0, 0, 0, 0) << "0,0,0,0";
    QTest::newRow("off page") << QRect(-30, -40, 5, 6) << "-30,-40,5,6";
    QTest::newRow("negative size") << QRect(7, 8, -3, -4) << "7,8,-3,-4";
}

void TestSketchSliceGrid::xmlRoundTrip()
{
    QFETCH(QRect, rect);
    QFETCH(QString, text);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Slice"));
    SketchSlice slice(nullptr);
    slice.setRect(rect);
    slice.setSelected(true);
    slice.setNumber(4);
    slice.writeXml(element);
    // Only the Rect attribute is written. Selection and number are not saved, so the slice read
    // back has the defaults.
    QCOMPARE(element.attributes().count(), 1);
    QCOMPARE(element.attribute(QStringLiteral("Rect")), text);

    SketchSlice read(nullptr);
    read.readXml(element);
    QCOMPARE(read.x(), rect.x());
    QCOMPARE(read.y(), rect.y());
    QCOMPARE(read.width(), rect.width());
    QCOMPARE(read.height(), rect.height());
    QVERIFY(!read.isSelected());
    QCOMPARE(read.number(), 0);
}

// Text with the wrong number of parts gives an all-zero rect. A part that is not a number becomes
// 0, and the other parts are kept.
void TestSketchSliceGrid::xmlReadsBadRect_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("missing") << "<Slice/>" << QRect(0, 0, 0, 0);
    QTest::newRow("empty") << "<Slice Rect=''/>" << QRect(0, 0, 0, 0);
    QTest::newRow("three parts") << "<Slice Rect='1,2,3'/>" << QRect(0, 0, 0, 0);
    QTest::newRow("five parts") << "<Slice Rect='1,2,3,4,5'/>" << QRect(0, 0, 0, 0);
    QTest::newRow("bad number") << "<Slice Rect='1,x,3,4'/>" << QRect(1, 0, 3, 4);
}

void TestSketchSliceGrid::xmlReadsBadRect()
{
    QFETCH(QString, xml);
    QFETCH(QRect, expected);
    QDomDocument document;
    QVERIFY(document.setContent(xml));
    SketchSlice slice(nullptr);
    // The starting rect shows that readXml overwrites the rect even when the attribute is missing.
    slice.setRect(QRect(9, 9, 9, 9));
    slice.readXml(document.documentElement());
    QCOMPARE(slice.rect(), expected);
}

// Slices without area get no block, so they are numbered after the single block, 0, in list order,
// giving 1 and 2. A slice equal to the page owns that block and gets 0. No case yields an
// automatic slice, because the whole page as a free block is never one.
void TestSketchSliceGrid::wholePage_data()
{
    QTest::addColumn<QList<QRect>>("rects");
    QTest::addColumn<QList<int>>("numbers");
    QTest::newRow("no slice") << QList<QRect>() << QList<int>();
    QTest::newRow("zero width") << QList<QRect>{QRect(10, 10, 0, 30)} << QList<int>{1};
    QTest::newRow("zero and negative")
        << QList<QRect>{QRect(10, 10, 20, 0), QRect(50, 50, -20, -10)} << QList<int>{1, 2};
    // A hand-drawn slice that is the page is the page's only block.
    QTest::newRow("page") << QList<QRect>{QRect(0, 0, 300, 200)} << QList<int>{0};
}

void TestSketchSliceGrid::wholePage()
{
    QFETCH(QList<QRect>, rects);
    QFETCH(QList<int>, numbers);
    SliceFixture f;
    for (const QRect &rect : rects)
        f.add(rect)->setNumber(9);
    f.build();
    verifyGrid(f);
    QCOMPARE(f.grid->columns().count(), 1);
    QCOMPARE(f.grid->rows().count(), 1);
    QCOMPARE(f.grid->cells().count(), 1);
    QCOMPARE(f.grid->cell(0, 0)->rect(), QRect(0, 0, 300, 200));
    QVERIFY(f.autoSlices.isEmpty());
    for (int i = 0; i < f.slices.count(); ++i)
        QCOMPARE(f.slices.at(i)->number(), numbers.at(i));
}

// The slice adds edges at x 100 and 200 and at y 50 and 130, giving 3 x 3 cells. The blocks are:
// the band above, spanning three columns; the left side, spanning two rows; the slice; the right
// side; and the area under the slice.
void TestSketchSliceGrid::middleSlice()
{
    SliceFixture f;
    SketchSlice *slice = f.add(QRect(100, 50, 100, 80), true);
    f.build();
    verifyGrid(f);
    QCOMPARE(f.grid->columns().count(), 3);
    QCOMPARE(f.grid->rows().count(), 3);

    // Reading order: the band above, the left side, the slice, the right
    // side, the block under the slice.
    QCOMPARE(slice->number(), 2);
    QCOMPARE(f.autoRects(), (QList<QRect>{QRect(0, 0, 300, 50), QRect(0, 50, 100, 150),
                                          QRect(200, 50, 100, 150), QRect(100, 130, 100, 70)}));
    QCOMPARE(f.autoSlices.at(0)->number(), 0);
    QCOMPARE(f.autoSlices.at(1)->number(), 1);
    QCOMPARE(f.autoSlices.at(2)->number(), 3);
    QCOMPARE(f.autoSlices.at(3)->number(), 4);

    const SketchSliceGridCell *owner = f.grid->cell(1, 1);
    QVERIFY(!owner->isAutoSlice());
    QVERIFY(owner->isSelected());
    QCOMPARE(owner->number(), 2);
    QCOMPARE(f.grid->cell(0, 0)->columnSpan(), 3);
    QCOMPARE(f.grid->cell(0, 1)->rowSpan(), 2);
    // Cell (0, 2) belongs to the left block, which spans rows 1 and 2.
    QVERIFY(f.grid->cell(0, 2)->isCovered());
}

// Edges at x 50, 150 and 250 give four columns. The slices are numbered 2 and 3 after the top band
// and the left side, and the joined block under them is numbered 5, after the right side.
void TestSketchSliceGrid::sideBySide()
{
    SliceFixture f;
    f.add(QRect(50, 50, 100, 80));
    f.add(QRect(150, 50, 100, 80));
    f.build();
    verifyGrid(f);
    QCOMPARE(f.slices.at(0)->number(), 2);
    QCOMPARE(f.slices.at(1)->number(), 3);
    // The free areas under the two slices are one.
    QCOMPARE(f.autoRects(), (QList<QRect>{QRect(0, 0, 300, 50), QRect(0, 50, 50, 150),
                                          QRect(250, 50, 50, 150), QRect(50, 130, 200, 70)}));
    QCOMPARE(f.autoSlices.last()->number(), 5);
    // Cell (2, 2) lies under the second slice, inside the block that starts at column 1.
    QVERIFY(f.grid->cell(2, 2)->isCovered());
}

// A slice reaching the right and bottom of the page adds only one edge each way, so the grid is 2
// x 2. There are only two automatic slices, since the slice itself fills the corner.
void TestSketchSliceGrid::sliceAtPageEdges()
{
    SliceFixture f;
    SketchSlice *slice = f.add(QRect(100, 80, 200, 120));
    f.build();
    verifyGrid(f);
    QCOMPARE(f.grid->columns().count(), 2);
    QCOMPARE(f.grid->rows().count(), 2);
    const SketchSliceGridCell *owner = f.grid->cell(1, 1);
    QCOMPARE(owner->columnSpan(), 1);
    QCOMPARE(owner->rowSpan(), 1);
    QCOMPARE(owner->rect(), slice->rect());
    QCOMPARE(f.autoRects(), (QList<QRect>{QRect(0, 0, 300, 80), QRect(0, 80, 100, 120)}));
}

// The first slice is clipped to (250, 0, 50, 40), so the edges are x 0, 250 and 300 and y 0, 40
// and 200. Reading order numbers the free cell left of it 0, the slice 1 and the full-width block
// below 2. The two slices with no area on the page come next, 3 and 4.
void TestSketchSliceGrid::sliceOffPage()
{
    SliceFixture f;
    SketchSlice *sticking = f.add(QRect(250, -20, 100, 60));
    SketchSlice *outside = f.add(QRect(400, 10, 50, 50));
    SketchSlice *left = f.add(QRect(-50, 100, 20, 20));
    f.build();
    verifyGrid(f);
    // Clipped to the page: the grid is never larger than the paper.
    QCOMPARE(f.grid->columns().last()->end(), 300);
    QCOMPARE(f.grid->rows().last()->end(), 200);
    QCOMPARE(f.grid->cellAtPosition(250, 0)->rect(), QRect(250, 0, 50, 40));
    QCOMPARE(sticking->number(), 1);
    QCOMPARE(outside->number(), 3);
    QCOMPARE(left->number(), 4);
    // Untouched by the build.
    QCOMPARE(sticking->rect(), QRect(250, -20, 100, 60));
}

// These slices combine int extremes in position and size. Their setters clamp them, and the build
// must clip them to the page without overflow. Only the invariants are checked.
void TestSketchSliceGrid::hugeCoordinates()
{
    const int max = std::numeric_limits<int>::max();
    const int min = std::numeric_limits<int>::min();
    SliceFixture f;
    f.addRaw(max - 5, 10, max, 10);
    f.addRaw(min, min, max, max);
    f.addRaw(min, 0, max, max);
    f.addRaw(100, 100, max, max);
    f.addRaw(-10, -10, min, 50);
    f.build();
    verifyGrid(f);
}

void TestSketchSliceGrid::overlappingSlices()
{
    SliceFixture f;
    SketchSlice *first = f.add(QRect(50, 50, 100, 100));
    SketchSlice *second = f.add(QRect(100, 100, 100, 80));
    SketchSlice *same = f.add(QRect(50, 50, 100, 100));
    SketchSlice *inside = f.add(QRect(60, 60, 10, 10));
    f.build();
    verifyGrid(f);
    // The earlier slice keeps its block; the others are numbered after all
    // blocks, in list order.
    const int blocks = owners(f.grid.get()).count();
    // The first slice keeps the block at its top-left corner as a hand-drawn owner, while the
    // exact duplicate and the nested slice get none.
    QCOMPARE(f.grid->cellAtPosition(50, 50)->rect(), first->rect());
    QVERIFY(!f.grid->cellAtPosition(50, 50)->isAutoSlice());
    QCOMPARE(second->number(), blocks);
    QCOMPARE(same->number(), blocks + 1);
    QCOMPARE(inside->number(), blocks + 2);
}

void TestSketchSliceGrid::partlyFreeRowUnderSlice()
{
    // The second slice starts in the row right under the first one, inside
    // its columns: the area under the first one is not a rectangle.
    SliceFixture f;
    f.add(QRect(100, 50, 100, 50));
    f.add(QRect(150, 100, 100, 50));
    f.build();
    verifyGrid(f);
    QCOMPARE(f.slices.at(0)->number(), 2);
    // The free area under the first slice must be split so that no automatic slice reaches into
    // the second one.
    for (const SketchSlice *slice : qAsConst(f.autoSlices))
        QVERIFY(!slice->rect().intersects(f.slices.at(1)->rect()));
}

void TestSketchSliceGrid::randomSlicesKeepInvariant_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("count");
    QList<quint32> own;
    // Seeds 1 to 40 are the suite's own, and extraseeds::withOwn may add more. Every fourth seed
    // places 200 slices and the others seed % 25 + 1: seed 8 gives 200, seed 7 gives 8.
    for (quint32 seed = 1; seed <= 40; ++seed)
        own.append(seed);
    for (quint32 seed : extraseeds::withOwn(own))
        QTest::addRow("seed %u", seed) << seed << int(seed % 4 == 0 ? 200 : seed % 25 + 1);
}

void TestSketchSliceGrid::randomSlicesKeepInvariant()
{
    QFETCH(quint32, seed);
    QFETCH(int, count);
    QRandomGenerator random(seed);
    // bounded excludes its upper bound, so the page is 1 to 899 wide and 1 to 699 high.
    SliceFixture f(QSize(random.bounded(1, 900), random.bounded(1, 700)));
    for (int i = 0; i < count; ++i) {
        // Overlapping, off-page, zero and negative slices; a coarse step
        // makes shared edges likely.
        const int step = random.bounded(2) ? 10 : 1;
        // Positions range from 100 before the page to 100 past it. Integer division rounds toward
        // zero, so with step 10 a value of -95 becomes -90.
        const int x = random.bounded(-100, f.paper.width() + 100) / step * step;
        const int y = random.bounded(-100, f.paper.height() + 100) / step * step;
        const int width = random.bounded(-50, 400) / step * step;
        const int height = random.bounded(-50, 300) / step * step;
        f.add(QRect(x, y, width, height), random.bounded(2));
    }
    f.build();
    verifyGrid(f);
    // On failure the grid may be null or inconsistent, so the rebuild check is skipped.
    if (QTest::currentTestFailed())
        return;

    // A second build over the same slices gives the same numbers.
    QList<int> numbers;
    for (const SketchSlice *slice : qAsConst(f.slices))
        numbers.append(slice->number());
    const QList<QRect> rects = f.autoRects();
    // The rebuild runs over slices that already carry numbers from the first build, so equal
    // results show that numbering ignores the previous values.
    f.build();
    for (int i = 0; i < f.slices.count(); ++i)
        QCOMPARE(f.slices.at(i)->number(), numbers.at(i));
    QCOMPARE(f.autoRects(), rects);
}

void TestSketchSliceGrid::tooManyCellsBuildsNoGrid()
{
    SliceFixture f(QSize(2000, 2000));
    // The first slice on the diagonal adds one edge across and one down,
    // each further one two: 256 of them, with the page's own, make 513 x 513
    // edges, 512 x 512 cells.
    const int count = 256;
    for (int i = 0; i < count; ++i)
        f.add(QRect(3 * i, 3 * i, 1, 1));
    // The build refuses 512 x 512 cells, returning no grid and no automatic slices, yet it still
    // numbers the slices in list order.
    QCOMPARE(SketchSliceGrid::cellCount(f.paper, f.slices), qint64(512) * 512);
    f.build();
    QVERIFY(!f.grid);
    QVERIFY(f.autoSlices.isEmpty());
    for (int i = 0; i < count; ++i)
        QCOMPARE(f.slices.at(i)->number(), i);

    // The last slice reaching the paper's corner adds one edge each way,
    // not two: the cells are then within the bound, exactly.
    f.slices.last()->setRect(QRect(QPoint(3 * (count - 1), 3 * (count - 1)), QPoint(1999, 1999)));
    // The stretched last slice ends at 2000, the page edge, leaving 512 edges each way. That gives
    // 511 x 511 cells, exactly MaxCells, so the build succeeds.
    QCOMPARE(SketchSliceGrid::cellCount(f.paper, f.slices), SketchSliceGrid::MaxCells);
    f.build();
    verifyGrid(f);
    QCOMPARE(f.grid->columns().count(), 511);
}

// What is costly is the number of cells, not the edges of one axis: a page
// cut into thousands of columns but few rows (or the other way round) is
// still a table, and the free areas under a long row of slices of the same
// height are joined into one.
void TestSketchSliceGrid::manyEdgesOneWayStillMakeAGrid_data()
{
    QTest::addColumn<bool>("across");
    QTest::addColumn<int>("count");
    QTest::newRow("600 slices across") << true << 600;
    QTest::newRow("600 slices down") << false << 600;
    QTest::newRow("40000 slices across") << true << 40000;
}

void TestSketchSliceGrid::manyEdgesOneWayStillMakeAGrid()
{
    QFETCH(bool, across);
    QFETCH(int, count);
    // The slices are 1 unit wide and side by side from 0 to count, with 10 units of page to spare,
    // so one axis gets count + 2 edges and count + 1 columns. The other axis gets edges at 0, 10,
    // 20 and 100, giving 3 rows. For 40000 that is 40001 x 3 cells.
    const int length = count + 10;
    SliceFixture f(across ? QSize(length, 100) : QSize(100, length));
    for (int i = 0; i < count; ++i)
        f.add(across ? QRect(i, 10, 1, 10) : QRect(10, i, 10, 1));
    f.build();
    verifyGrid(f);
    QCOMPARE(across ? f.grid->columns().count() : f.grid->rows().count(), count + 1);
    QCOMPARE(across ? f.grid->rows().count() : f.grid->columns().count(), 3);
    // The free areas under the row of slices are one.
    if (across)
        QVERIFY(f.autoRects().contains(QRect(0, 20, count, 80)));
}

void TestSketchSliceGrid::emptyPaperBuildsNoGrid()
{
    // A page with a zero or negative side gives no grid and no automatic slices, yet the slices
    // are still numbered in list order.
    for (const QSize &paper : {QSize(0, 0), QSize(100, 0), QSize(-5, 40)}) {
        SliceFixture f(paper);
        f.add(QRect(0, 0, 10, 10));
        f.add(QRect(5, 5, 10, 10));
        f.build();
        QVERIFY(!f.grid);
        QVERIFY(f.autoSlices.isEmpty());
        QCOMPARE(f.slices.at(1)->number(), 1);
    }
}

void TestSketchSliceGrid::lookups()
{
    SliceFixture f;
    f.add(QRect(100, 50, 100, 80));
    f.build();
    const SketchSliceGrid *grid = f.grid.get();
    // The edges are x 0, 100, 200 and 300 and y 0, 50, 130 and 200. columnAt finds only a column
    // that starts exactly at x, so 150 inside a column and 300 at the page's end both give null.
    QCOMPARE(grid->columnAt(100), grid->columns().at(1));
    QCOMPARE(grid->columnAt(200)->width(), 100);
    QVERIFY(!grid->columnAt(150));
    QVERIFY(!grid->columnAt(300));
    QCOMPARE(grid->rowAt(130), grid->rows().at(2));
    QVERIFY(!grid->rowAt(-1));
    // The index is row * columns + column: 1 * 3 + 2 = 5. Coordinates outside the grid give null.
    QCOMPARE(grid->cell(2, 1)->index(), 5);
    QVERIFY(!grid->cell(3, 0));
    QVERIFY(!grid->cell(0, -1));
    QCOMPARE(grid->cellAtPosition(200, 50), grid->cell(2, 1));
    // cellAtPosition, like columnAt, matches only a cell's exact top-left corner.
    QVERIFY(!grid->cellAtPosition(201, 50));

    const SketchSliceGridCell *cell = grid->cell(1, 0);
    QCOMPARE(cell->grid(), grid);
    QCOMPARE(grid->columns().at(0)->grid(), grid);
    QCOMPARE(grid->rows().at(0)->grid(), grid);

    // After clear the grid has no columns, rows or cells, and lookups give null.
    f.grid->clear();
    QVERIFY(f.grid->columns().isEmpty());
    QVERIFY(f.grid->rows().isEmpty());
    QVERIFY(f.grid->cells().isEmpty());
    QVERIFY(!f.grid->cell(0, 0));
}

void TestSketchSliceGrid::cellSpans()
{
    // The edges are x 0, 100, 200, 250, 270 and 300 and y 0, 50, 130, 150, 170 and 200, so the
    // grid is 5 x 5 and cell (3, 3) is the second slice's block.
    SliceFixture f;
    f.add(QRect(100, 50, 100, 80));
    f.add(QRect(250, 150, 20, 20));
    f.build();
    const SketchSliceGrid *grid = f.grid.get();
    QCOMPARE(grid->columns().count(), 5);
    QCOMPARE(grid->rows().count(), 5);
    SketchSliceGridCell *cell = grid->cell(1, 1);

    // Spans below 1 are raised to 1, so the cell keeps its single column's 100 width.
    cell->setColumnSpan(0);
    QCOMPARE(cell->columnSpan(), 1);
    QCOMPARE(cell->width(), 100);
    cell->setRowSpan(-3);
    QCOMPARE(cell->rowSpan(), 1);

    SketchSliceGridCell *corner = grid->cell(3, 3);
    QVERIFY(!corner->isCovered());
    // Widening a span marks the cells it reaches as covered, and leaves the owner itself
    // uncovered.
    corner->setRowSpan(2);
    QVERIFY(grid->cell(3, 4)->isCovered());
    QVERIFY(!grid->cell(4, 3)->isCovered());
    // A span past the grid's edge ends there.
    corner->setColumnSpan(9);
    // lastColumn follows the span as given, 3 + 9 - 1 = 11. The rect stops at the grid's edge: 250
    // to 300 across and 150 to 200 down.
    QCOMPARE(corner->lastColumn(), 11);
    QVERIFY(grid->cell(4, 3)->isCovered());
    QCOMPARE(corner->rect(), QRect(250, 150, 50, 50));
    QVERIFY(!corner->isCovered());
    corner->setColumnSpan(1);
    QVERIFY(grid->cell(4, 3)->isCovered()); // covered marks stay

    // Clearing taken frees only the cells within the current span, one column by two rows. Cell
    // (4, 4), marked while the span was wider, stays taken.
    corner->setTaken(false);
    QVERIFY(!grid->cell(3, 4)->isTaken());
    QVERIFY(!corner->isTaken());
    QVERIFY(grid->cell(4, 4)->isTaken());
}

QTEST_MAIN(TestSketchSliceGrid)
#include "tst_sketchslicegrid.moc"
