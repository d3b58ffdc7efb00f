// The slice export: image files beside the chosen file and the HTML page
// whose table reassembles them.
#include "editor/sketchdocumentview.h"
#include "model/sketchdocument.h"
#include "model/sketchslice.h"
#include "skin/windows/skinmessagebox.h"
#include "support/pngfile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QtTest>

namespace {

// One image cell of the page's table.
struct CellLine
{
    // Stays 1 when the cell has no colspan attribute; rowSpan below works the same way.
    int columnSpan = 1;
    int rowSpan = 1;
    // The src attribute as written in the page, still percent-encoded.
    QString source;
    // Built from the cell's width and height attributes.
    QSize size;
};

// Collects the image cells of the page in the order they appear. The pattern needs colspan before
// rowspan, so a cell written with the attributes the other way round would not match and would be
// missing from the list.
QList<CellLine> cellLines(const QString &page)
{
    // Static, so the pattern is compiled once and reused by every call.
    static const QRegularExpression pattern(QStringLiteral(
        "<td(?: colspan='(\\d+)')?(?: rowspan='(\\d+)')?><img src='([^']*)' width='(\\d+)' height='(\\d+)' alt='' /></td>"));
    QList<CellLine> cells;
    QRegularExpressionMatchIterator it = pattern.globalMatch(page);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        CellLine cell;
        // An optional group that did not take part in the match captures an empty string, which
        // leaves the default span of 1.
        if (!match.captured(1).isEmpty())
            cell.columnSpan = match.captured(1).toInt();
        if (!match.captured(2).isEmpty())
            cell.rowSpan = match.captured(2).toInt();
        cell.source = match.captured(3);
        cell.size = QSize(match.captured(4).toInt(), match.captured(5).toInt());
        cells.append(cell);
    }
    return cells;
}

// Adds up the number caught by the first group of every match of the pattern. For example, spacer
// cells 400 and 442 wide sum to 842, the paper width.
int sumOf(const QString &page, const QString &pattern)
{
    int sum = 0;
    QRegularExpressionMatchIterator it = QRegularExpression(pattern).globalMatch(page);
    while (it.hasNext())
        sum += it.next().captured(1).toInt();
    return sum;
}

// Returns an empty array when the file cannot be opened, so a missing page fails the comparison
// instead of stopping the test.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test exports into a fresh temporary folder and inspects the page and image files left
// there.
class TestSliceExport : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void twoColumnPageMatchesTheGoldenText();
    void htmlSuffixIgnoresCase_data();
    void htmlSuffixIgnoresCase();
    void otherSuffixesWriteOnlyImages_data();
    void otherSuffixesWriteOnlyImages();
    void spansAreWrittenColspanFirst();
    void everyCellShowsItsOwnImage_data();
    void everyCellShowsItsOwnImage();
    void folderNameIsAPercentEncodedUrl_data();
    void folderNameIsAPercentEncodedUrl();
    void fileInTheFoldersPlaceWritesNothing();
    void staysInTheFoldersOwnPlace_data();
    void staysInTheFoldersOwnPlace();
    void failedWritesAreReported_data();
    void failedWritesAreReported();
    void emptyNameDoesNothing();
    void manyColumnsKeepTheirTable_data();
    void manyColumnsKeepTheirTable();
    void tooManyCellsAreRefusedBeforeAnythingIsWritten_data();
    void tooManyCellsAreRefusedBeforeAnythingIsWritten();

private:
    // Appends a hand-drawn slice to the document. The slice grid is not rebuilt here: some tests
    // call updateSliceGrid() themselves, and others rely on the export to build the grid.
    void addSlice(const QRect &rect)
    {
        auto *slice = new SketchSlice(m_view->document());
        slice->setRect(rect);
        m_view->document()->slices().append(slice);
    }
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Lists the files and folders directly inside one folder, sorted by name. Hidden entries, such
    // as names that start with a dot, are not included, because the filter does not ask for them.
    QStringList entries(const QString &folder) const
    {
        return QDir(path(folder)).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    }

    // Created fresh in init() and deleted in cleanup(), so no test sees another test's files.
    QTemporaryDir *m_dir = nullptr;
    // Number of message boxes shown since init(); m_lastWarning keeps the text of the latest one.
    int m_warnings = 0;
    QString m_lastWarning;
    SketchDocumentView *m_view = nullptr;
};

// Runs before each test function and before each data row.
void TestSliceExport::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    m_view = new SketchDocumentView;
    // A failed export tells the user in a box; answer it and count it.
    m_warnings = 0;
    // Answers every message box at once with 1, so no box waits for a user, and records it as a
    // warning.
    SkinMessageBox::setAnswerHook([this](SkinMessageBox *box) {
        ++m_warnings;
        m_lastWarning = box->text();
        return 1;
    });
}

// Removes the answer hook before anything else, then deletes the view and the temporary folder,
// which also removes the exported files.
void TestSliceExport::cleanup()
{
    SkinMessageBox::setAnswerHook(SkinMessageBox::AnswerHook());
    delete m_view;
    m_view = nullptr;
    delete m_dir;
    m_dir = nullptr;
}

// One 400-wide slice leaves a free area 442 wide to its right, and that area is exported as a
// second image. The table is 842 by 595; after the image row comes a zero-height row of spacer
// cells that fixes the column widths. Lines end in CRLF, and there is no newline after the closing
// tag.
void TestSliceExport::twoColumnPageMatchesTheGoldenText()
{
    addSlice(QRect(0, 0, 400, 595));
    m_view->document()->updateSliceGrid();
    QSignalSpy failed(m_view, &SketchDocumentView::imageExportFailed);
    // The images go into a folder named after the page, "page", beside page.html.
    m_view->exportToSliceImages(path(QStringLiteral("page.html")));

    const QByteArray golden =
        "<html>\r\n"
        "  <head>\r\n"
        "    <title>Slice</title>\r\n"
        "    <meta http-equiv='Content-Type' content='text/html; charset=utf-8'>\r\n"
        "  </head>\r\n"
        "  <body bgcolor='#FFFFFF' leftmargin='0' topmargin='0' marginwidth='0' marginheight='0'>\r\n"
        "    <!-- Export by Storyloom -->\r\n"
        "    <table id='__01' width='842' height='595' border='0' cellpadding='0' cellspacing='0'>\r\n"
        "      <tr height='595'>\r\n"
        "        <td><img src='page/Slice_1.png' width='400' height='595' alt='' /></td>\r\n"
        "        <td><img src='page/Slice_2.png' width='442' height='595' alt='' /></td>\r\n"
        "      </tr>\r\n"
        "      <tr height='0'>\r\n"
        "        <td width='400'></td>\r\n"
        "        <td width='442'></td>\r\n"
        "      </tr>\r\n"
        "    </table>\r\n"
        "  </body>\r\n"
        "</html>";
    QCOMPARE(readAll(path(QStringLiteral("page.html"))), golden);
    QCOMPARE(entries(QStringLiteral("page")), (QStringList{"Slice_1.png", "Slice_2.png"}));
    QImageReader first(path(QStringLiteral("page/Slice_1.png")));
    QCOMPARE(first.format(), QByteArray("png"));
    QCOMPARE(first.size(), QSize(400, 595));
    QCOMPARE(QImageReader(path(QStringLiteral("page/Slice_2.png"))).size(), QSize(442, 595));
    QCOMPARE(failed.count(), 0);
    QCOMPARE(m_warnings, 0);
    // Exporting records nothing.
    QVERIFY(!m_view->isModified());
}

// "HTML" in capitals and "htm" both count as a page suffix.
void TestSliceExport::htmlSuffixIgnoresCase_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("HTML") << "page.HTML";
    QTest::newRow("htm") << "page.htm";
}

// Whatever the suffix's case, the page is written and the images stay PNG.
void TestSliceExport::htmlSuffixIgnoresCase()
{
    QFETCH(QString, name);
    addSlice(QRect(0, 0, 400, 595));
    m_view->exportToSliceImages(path(name));
    const QByteArray page = readAll(path(name));
    QVERIFY(page.startsWith("<html>\r\n"));
    QVERIFY(page.endsWith("</html>"));
    QVERIFY(page.contains("<img src='page/Slice_2.png'"));
    QCOMPARE(entries(QStringLiteral("page")), (QStringList{"Slice_1.png", "Slice_2.png"}));
    QCOMPARE(QImageReader(path(QStringLiteral("page/Slice_1.png"))).format(), QByteArray("png"));
    // At the fastest deflate level, as every exported PNG.
    QCOMPARE(pngfile::deflateLevelClass(path(QStringLiteral("page/Slice_1.png"))), 0);
}

// With any other suffix only images are written, and they carry that suffix. A suffix with no
// writer of its own, gif here, still gets PNG data under the .gif name.
void TestSliceExport::otherSuffixesWriteOnlyImages_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::newRow("jpg") << "page.jpg" << QByteArray("jpeg");
    QTest::newRow("bmp") << "page.bmp" << QByteArray("bmp");
    QTest::newRow("unknown suffix gives PNG data") << "page.gif" << QByteArray("png");
}

void TestSliceExport::otherSuffixesWriteOnlyImages()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    addSlice(QRect(0, 0, 400, 595));
    m_view->exportToSliceImages(path(name));
    // No page file is written under the chosen name.
    QVERIFY(!QFile::exists(path(name)));
    const QString suffix = QFileInfo(name).suffix();
    QCOMPARE(entries(QStringLiteral("page")),
             (QStringList{"Slice_1." + suffix, "Slice_2." + suffix}));
    QImageReader reader(path("page/Slice_2." + suffix));
    // Makes the reader judge the format from the bytes rather than the suffix, which is what
    // exposes PNG data behind ".gif".
    reader.setDecideFormatFromContent(true);
    QCOMPARE(reader.format(), format);
    QCOMPARE(reader.size(), QSize(442, 595));
    // The folder is the only thing written beside the chosen name.
    QCOMPARE(entries(QString()), (QStringList{"page"}));
}

void TestSliceExport::spansAreWrittenColspanFirst()
{
    // The slice at the top left spans the columns cut by the second slice's
    // edges and the rows cut by the third's.
    addSlice(QRect(0, 0, 400, 200));
    // The second slice's x edges at 200 and 300 cut the first slice into 3 columns (0–200,
    // 200–300, 300–400), and the third slice's y edges at 100 and 150 cut it into 3 rows (0–100,
    // 100–150, 150–200), hence colspan 3 and rowspan 3.
    addSlice(QRect(200, 300, 100, 100));
    addSlice(QRect(600, 100, 100, 50));
    m_view->document()->updateSliceGrid();
    m_view->exportToSliceImages(path(QStringLiteral("page.html")));
    const QString page = QString::fromUtf8(readAll(path(QStringLiteral("page.html"))));
    QVERIFY2(page.contains(QStringLiteral("\r\n        <td colspan='3' rowspan='3'><img src='page/Slice_1.png' "
                                          "width='400' height='200' alt='' /></td>\r\n")),
             qPrintable(page));
    const QList<CellLine> cells = cellLines(page);
    // Each slice, hand-drawn or automatic, becomes exactly one image cell.
    QCOMPARE(cells.size(), m_view->document()->slices().size() + m_view->document()->autoSlices().size());
}

// The rows range from no slice, where the whole page is one image, to the odd rectangles a file
// may hold.
void TestSliceExport::everyCellShowsItsOwnImage_data()
{
    QTest::addColumn<QList<QRect>>("slices");
    QTest::newRow("no slice: the whole page") << QList<QRect>{};
    QTest::newRow("one in the middle") << QList<QRect>{{300, 200, 200, 100}};
    QTest::newRow("side by side with free space below")
        << QList<QRect>{{100, 100, 100, 100}, {200, 100, 100, 100}};
    QTest::newRow("the whole paper") << QList<QRect>{{0, 0, 842, 595}};
    // As a file may hold them: overlapping, sticking out, wholly off the
    // paper, negative and empty.
    QTest::newRow("overlapping") << QList<QRect>{{0, 0, 300, 300}, {100, 100, 300, 300}, {50, 50, 100, 100}};
    QTest::newRow("off the paper")
        << QList<QRect>{{800, 500, 200, 200}, {-50, -50, 100, 100}, {2000, 2000, 50, 50}, {400, 0, 100, 700}};
    // One rectangle with zero width and one with zero height.
    QTest::newRow("empty") << QList<QRect>{{100, 100, 0, 50}, {300, 300, 100, 0}};
    QTest::newRow("empty beside a real one") << QList<QRect>{{100, 100, 0, 50}, {300, 300, 100, 100}};
    QTest::newRow("negative") << QList<QRect>{{100, 100, -12, -12}};
    QTest::newRow("negative beside a real one") << QList<QRect>{{500, 500, -40, -30}, {300, 300, 100, 100}};
}

void TestSliceExport::everyCellShowsItsOwnImage()
{
    QFETCH(QList<QRect>, slices);
    for (const QRect &rect : slices)
        addSlice(rect);
    // Without a grid the export builds one.
    QVERIFY(!m_view->document()->sliceGrid());
    QSignalSpy failed(m_view, &SketchDocumentView::imageExportFailed);
    m_view->exportToSliceImages(path(QStringLiteral("page.html")));
    QCOMPARE(failed.count(), 0);
    QCOMPARE(m_warnings, 0);
    QVERIFY(m_view->document()->sliceGrid());

    const QString page = QString::fromUtf8(readAll(path(QStringLiteral("page.html"))));
    const QList<CellLine> cells = cellLines(page);
    QVERIFY(!cells.isEmpty());
    int area = 0;
    QStringList named;
    for (int k = 0; k < cells.size(); ++k) {
        const CellLine &cell = cells.at(k);
        // Images are numbered from 1 in the order their cells appear in the table.
        QCOMPARE(cell.source, QStringLiteral("page/Slice_%1.png").arg(k + 1));
        named.append(QStringLiteral("Slice_%1.png").arg(k + 1));
        QImage image(path(cell.source));
        QVERIFY2(!image.isNull(), qPrintable(cell.source));
        // Each image has the size its cell declares.
        QCOMPARE(image.size(), cell.size);
        area += cell.size.width() * cell.size.height();
    }
    // The table covers the paper exactly, once, and names every image
    // written.
    QCOMPARE(area, 842 * 595);
    // Sorted the same way entries() sorts, so "Slice_10.png" comes before "Slice_2.png" in both
    // lists and they compare equal.
    named.sort();
    QCOMPARE(entries(QStringLiteral("page")), named);
    // The spacer cells' widths add up to the paper width and the row heights to the paper height.
    QCOMPARE(sumOf(page, QStringLiteral("<td width='(\\d+)'></td>")), 842);
    QCOMPARE(sumOf(page, QStringLiteral("<tr height='(\\d+)'>")), 595);
    QVERIFY(page.contains(QStringLiteral("width='842' height='595'")));
}

// The folder takes the file name without its last suffix, so "page.v2.html" gives "page.v2", and
// the src attribute is percent-encoded: the apostrophe becomes %27 and the space %20. With no base
// name, as in ".html", the images sit beside the page and src is the bare file name.
void TestSliceExport::folderNameIsAPercentEncodedUrl_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("source");
    QTest::newRow("apostrophe and space") << "Bob's page.html" << "Bob%27s%20page/Slice_1.png";
    QTest::newRow("ordinary name") << "my-page_2.html" << "my-page_2/Slice_1.png";
    QTest::newRow("dotted name") << "page.v2.html" << "page.v2/Slice_1.png";
    QTest::newRow("no base name") << ".html" << "Slice_1.png";
}

void TestSliceExport::folderNameIsAPercentEncodedUrl()
{
    QFETCH(QString, name);
    QFETCH(QString, source);
    addSlice(QRect(0, 0, 400, 595));
    m_view->exportToSliceImages(path(name));
    const QString page = QString::fromUtf8(readAll(path(name)));
    const QList<CellLine> cells = cellLines(page);
    QCOMPARE(cells.size(), 2);
    QCOMPARE(cells.first().source, source);
    // The URL leads to the image, relative to the page.
    const QString image = QUrl(QUrl::fromLocalFile(path(name))).resolved(QUrl(source)).toLocalFile();
    QCOMPARE(QImage(image).size(), QSize(400, 595));
}

// A file named "page" blocks the image folder: the export fails once, shows one warning, writes no
// page, and leaves the file's contents as they were.
void TestSliceExport::fileInTheFoldersPlaceWritesNothing()
{
    addSlice(QRect(0, 0, 400, 595));
    QFile blocker(path(QStringLiteral("page")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.write("keep");
    blocker.close();
    QSignalSpy failed(m_view, &SketchDocumentView::imageExportFailed);

    m_view->exportToSliceImages(path(QStringLiteral("page.html")));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(m_warnings, 1);
    QCOMPARE(entries(QString()), QStringList{"page"});
    QCOMPARE(readAll(path(QStringLiteral("page"))), QByteArray("keep"));
}

void TestSliceExport::staysInTheFoldersOwnPlace_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("failures");
    // A backslash is a letter of the name here, not a way into "../sib".
    QTest::newRow("backslash in the name") << "in/..\\sib.png" << QStringList{"in"} << 0;
    // ".." as the base name would fill the folder above the page's.
    QTest::newRow("dots as the base name") << "in/...png" << QStringList{"in"} << 1;
}

void TestSliceExport::staysInTheFoldersOwnPlace()
{
    QFETCH(QString, name);
    QFETCH(QStringList, entries);
    QFETCH(int, failures);
    addSlice(QRect(0, 0, 400, 595));
    QVERIFY(QDir().mkdir(path(QStringLiteral("in"))));
    QSignalSpy failed(m_view, &SketchDocumentView::imageExportFailed);

    m_view->exportToSliceImages(path(name));
    QCOMPARE(failed.count(), failures);
    // this-> is needed because the local entries list hides the member function of the same name.
    QCOMPARE(this->entries(QString()), entries);
    if (failures == 0) {
        // The folder's name begins with a dot: hidden from entries().
        QVERIFY(QFileInfo(path(QStringLiteral("in/..\\sib"))).isDir());
        QVERIFY(this->entries(QStringLiteral("in/..\\sib")).contains(QStringLiteral("Slice_1.png")));
    } else {
        QCOMPARE(this->entries(QStringLiteral("in")), QStringList());
    }
}

// Each row blocks one output file and lists the files that must still be written.
void TestSliceExport::failedWritesAreReported_data()
{
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<QStringList>("written");
    QTest::newRow("an image") << "page/Slice_1.png" << QStringList{"page.html", "page/Slice_2.png"};
    QTest::newRow("the page") << "page.html" << QStringList{"page/Slice_1.png", "page/Slice_2.png"};
}

void TestSliceExport::failedWritesAreReported()
{
    QFETCH(QString, blocked);
    QFETCH(QStringList, written);
    addSlice(QRect(0, 0, 400, 595));
    // A folder where the file should go cannot be written over.
    QVERIFY(QDir().mkpath(path(blocked)));
    QSignalSpy failed(m_view, &SketchDocumentView::imageExportFailed);
    m_view->exportToSliceImages(path(QStringLiteral("page.html")));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(m_warnings, 1);
    // The signal's first argument is the path that failed; cleanPath normalises it before
    // comparing with the blocked path.
    QCOMPARE(QDir::cleanPath(failed.first().first().toString()), path(blocked));
    // Everything else is written all the same.
    for (const QString &name : written)
        QVERIFY2(QFileInfo(path(name)).isFile(), qPrintable(name));
}

// An empty name returns before any work: no grid is built, no signal is emitted and no warning is
// shown.
void TestSliceExport::emptyNameDoesNothing()
{
    addSlice(QRect(0, 0, 400, 595));
    QSignalSpy failed(m_view, &SketchDocumentView::imageExportFailed);
    m_view->exportToSliceImages(QString());
    QCOMPARE(failed.count(), 0);
    QCOMPARE(m_warnings, 0);
    QVERIFY(!m_view->document()->sliceGrid());
}

// More than 512 edges one way, but few cells: the page still gets its
// table, and every block its image, the free areas too.
void TestSliceExport::manyColumnsKeepTheirTable_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("page") << "page.html";
    QTest::newRow("images only") << "page.png";
}

// 600 slices one pixel wide stand side by side from x 0 to 599, between y 100 and 200.
void TestSliceExport::manyColumnsKeepTheirTable()
{
    QFETCH(QString, name);
    for (int i = 0; i < 600; ++i)
        addSlice(QRect(i, 100, 1, 100));
    QSignalSpy failed(m_view, &SketchDocumentView::imageExportFailed);
    // Both the page and the images-only rows must succeed without a warning.
    m_view->exportToSliceImages(path(name));
    QCOMPARE(failed.count(), 0);
    QCOMPARE(m_warnings, 0);

    // The 600 slices, the free area above them, the one to their right and,
    // last, the one under them.
    const int blocks = 603;
    QCOMPARE(entries(QStringLiteral("page")).size(), blocks);
    // The last image is the area under the slices: 600 wide and 595 − 200 = 395 high.
    QCOMPARE(QImageReader(path(QStringLiteral("page/Slice_%1.png").arg(blocks))).size(), QSize(600, 395));
    // In the images-only row there is no page to parse.
    if (!name.endsWith(QLatin1String(".html")))
        return;
    const QString page = QString::fromUtf8(readAll(path(name)));
    const QList<CellLine> cells = cellLines(page);
    QCOMPARE(cells.size(), blocks);
    QCOMPARE(cells.first().size, QSize(842, 100));
    // The free area above spans all 601 columns: the 600 one-pixel columns plus the 242-wide
    // column to their right.
    QCOMPARE(cells.first().columnSpan, 601);
    QCOMPARE(sumOf(page, QStringLiteral("<td width='(\\d+)'></td>")), 842);
    QCOMPARE(sumOf(page, QStringLiteral("<tr height='(\\d+)'>")), 595);
}

// A grid of more cells than it holds is not built: the export says so and
// writes nothing, rather than the hand-drawn slices' images alone and a page
// without its table.
void TestSliceExport::tooManyCellsAreRefusedBeforeAnythingIsWritten_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("page") << "page.html";
    QTest::newRow("images only") << "page.png";
}

// Refused while building the grid: the export emits one failure naming the chosen file, shows one
// warning, and leaves the temporary folder empty.
void TestSliceExport::tooManyCellsAreRefusedBeforeAnythingIsWritten()
{
    QFETCH(QString, name);
    // Each on the diagonal adds two edges across and two down.
    for (int i = 0; i < 290; ++i)
        addSlice(QRect(2 * i, 2 * i, 1, 1));
    QSignalSpy failed(m_view, &SketchDocumentView::imageExportFailed);
    m_view->exportToSliceImages(path(name));
    QCOMPARE(failed.count(), 1);
    // The failure names the file the user chose, not an image path.
    QCOMPARE(failed.first().first().toString(), path(name));
    QCOMPARE(m_warnings, 1);
    // 580 columns and 580 rows.
    QVERIFY2(m_lastWarning.contains(QStringLiteral("336400 cells")), qPrintable(m_lastWarning));
    QVERIFY2(m_lastWarning.contains(QStringLiteral("Nothing was exported")), qPrintable(m_lastWarning));
    // Neither the page nor the image folder was created.
    QCOMPARE(entries(QString()), QStringList());
}

// Runs the test functions under an application object, which the widget and message-box code need.
QTEST_MAIN(TestSliceExport)
#include "tst_sliceexport.moc"
