// A line that mixes Latin letters with Chinese characters (whose glyphs come
// from a font standing in for the shape's) is set on the printed page as
// the page sets it: in the print preview's pages at 50 % and 100 %, and in
// what reaches a printer (a PDF file, drawn again by pdftoppm), each script
// lies where the page's layout puts it, the Chinese characters neither
// higher nor lower against the Latin letters than on the page.
#include "editor/sketchdocumentview.h"
#include "model/sketchlayer.h"
#include "model/sketchshape.h"
#include "skin/windows/skinprintpreviewdialog.h"

#include "support/shapes.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString Mixed = QStringLiteral("AAA \u4f60\u4f60\u4f60");

// The ink of the Latin letters and of the Chinese characters of the line,
// rows of device pixels from the top of the picture.
struct LineInk
{
    int latinTop = -1;
    int latinBottom = -1;
    int chineseTop = -1;
    int chineseBottom = -1;
    // How far the Chinese characters reach above and below the Latin
    // letters.
    int above() const { return latinTop - chineseTop; }
    int below() const { return chineseBottom - latinBottom; }
};

// The line's ink within `area`: dark pixels, in two runs of columns split
// at the widest gap (the blank between the scripts).
LineInk inkOf(const QImage &picture, const QRect &area)
{
    QVector<int> tops(area.width(), -1);
    QVector<int> bottoms(area.width(), -1);
    for (int x = 0; x < area.width(); ++x) {
        for (int y = area.top(); y <= area.bottom(); ++y) {
            if (qGray(picture.pixel(area.left() + x, y)) < 128) {
                if (tops[x] < 0)
                    tops[x] = y;
                bottoms[x] = y;
            }
        }
    }
    int first = -1;
    int last = -1;
    int gapStart = -1;
    int gapLength = 0;
    for (int x = 0, run = 0; x < area.width(); ++x) {
        if (tops[x] >= 0) {
            if (first < 0)
                first = x;
            else if (run > gapLength) {
                gapLength = run;
                gapStart = x - run;
            }
            last = x;
            run = 0;
        } else {
            ++run;
        }
    }
    LineInk ink;
    if (first < 0 || gapStart < 0)
        return ink;
    const auto extent = [&](int from, int to, int *top, int *bottom) {
        for (int x = from; x <= to; ++x) {
            if (tops[x] < 0)
                continue;
            *top = *top < 0 ? tops[x] : qMin(*top, tops[x]);
            *bottom = qMax(*bottom, bottoms[x]);
        }
    };
    extent(first, gapStart - 1, &ink.latinTop, &ink.latinBottom);
    extent(gapStart + gapLength, last, &ink.chineseTop, &ink.chineseBottom);
    return ink;
}

// The white page shown in the preview's picture: the widest white run of
// the row through the middle, and its column down from there.
QRect pageIn(const QImage &picture)
{
    const int y = picture.height() / 2;
    int bestLeft = 0;
    int bestLength = 0;
    for (int x = 0, length = 0; x < picture.width(); ++x) {
        length = picture.pixel(x, y) == qRgb(255, 255, 255) ? length + 1 : 0;
        if (length > bestLength) {
            bestLength = length;
            bestLeft = x - length + 1;
        }
    }
    int top = y;
    while (top > 0 && picture.pixel(bestLeft + 2, top - 1) == qRgb(255, 255, 255))
        --top;
    return QRect(bestLeft, top, bestLength, picture.height() - top);
}

} // namespace

class TestPrintedText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void previewSetsTheLineAsThePage_data();
    void previewSetsTheLineAsThePage();
    void printoutSetsTheLineAsThePage();

private:
    // The line as the page sets it, painted at 1 device pixel to a unit.
    LineInk pageInk();

    SketchDocumentView *m_view = nullptr;
};

void TestPrintedText::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    if (!QFontDatabase().families(QFontDatabase::SimplifiedChinese).size())
        QSKIP("no font holds Chinese characters");
}

void TestPrintedText::init()
{
    m_view = new SketchDocumentView;
    // Only the text shows: the box is white on the white paper.
    SketchShape *box = addBox(m_view->currentLayer(), 40, 40, 600, 120, Qt::white);
    box->setStroke(SketchStroke(Qt::white, 1, SketchStrokeRound));
    QFont font = box->font();
    font.setPointSize(40);
    box->setFont(font);
    box->setFontColor(Qt::black);
    box->setAlign(0);
    box->setText(Mixed);
}

void TestPrintedText::cleanup()
{
    delete m_view;
    m_view = nullptr;
}

LineInk TestPrintedText::pageInk()
{
    QImage page(m_view->paperSize(), QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    if (!m_view->print(&page))
        return LineInk();
    return inkOf(page, QRect(40, 40, 600, 120));
}

void TestPrintedText::previewSetsTheLineAsThePage_data()
{
    QTest::addColumn<qreal>("zoom");
    QTest::newRow("50 %") << 0.5;
    QTest::newRow("100 %") << 1.0;
}

void TestPrintedText::previewSetsTheLineAsThePage()
{
    QFETCH(qreal, zoom);
    const LineInk page = pageInk();
    QVERIFY(page.latinTop >= 0 && page.chineseTop >= 0);

    QPrinter printer(QPrinter::ScreenResolution);
    SkinPrintPreviewDialog dialog(&printer);
    connect(&dialog, &SkinPrintPreviewDialog::paintRequested, m_view,
            [this](QPrinter *target) { m_view->print(target); });
    dialog.resize(1000, 700);
    dialog.previewWidget()->setZoomFactor(zoom);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCoreApplication::processEvents();
    const QImage shown = dialog.previewWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect sheet = pageIn(shown);
    // The box's place on the sheet, at the preview's scale of it.
    const qreal scale = zoom * shown.devicePixelRatio();
    const QRect area = QRectF(sheet.left() + 40 * scale, sheet.top() + 40 * scale, 600 * scale, 120 * scale)
                           .toAlignedRect()
                           .adjusted(-2, -2, 2, 2);
    const LineInk preview = inkOf(shown, area);
    QVERIFY(preview.latinTop >= 0 && preview.chineseTop >= 0);
    // A pixel either way for the rounding at the preview's scale.
    const QString where = QStringLiteral("Chinese %1 above and %2 below the Latin letters on the page, %3 and %4 in "
                                         "the preview at %5 to a unit")
                              .arg(page.above()).arg(page.below()).arg(preview.above()).arg(preview.below())
                              .arg(scale);
    QVERIFY2(qAbs(preview.above() - page.above() * scale) <= 1.0, qPrintable(where));
    QVERIFY2(qAbs(preview.below() - page.below() * scale) <= 1.0, qPrintable(where));
}

void TestPrintedText::printoutSetsTheLineAsThePage()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    const LineInk page = pageInk();
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString pdf = folder.filePath(QStringLiteral("page.pdf"));
    {
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        printer.setFullPage(true);
        QVERIFY(m_view->print(&printer));
    }
    // Drawn again at the printer's resolution: a pixel to a unit.
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-singlefile"), pdf,
                  folder.filePath(QStringLiteral("printed"))});
    QVERIFY(render.waitForFinished(60000));
    const QImage printed(folder.filePath(QStringLiteral("printed.png")));
    QVERIFY(!printed.isNull());
    const LineInk out = inkOf(printed.convertToFormat(QImage::Format_RGB32), QRect(30, 30, 620, 140));
    QVERIFY(out.latinTop >= 0 && out.chineseTop >= 0);
    const QString where = QStringLiteral("Chinese %1 above and %2 below the Latin letters on the page, %3 and %4 "
                                         "printed")
                              .arg(page.above()).arg(page.below()).arg(out.above()).arg(out.below());
    QVERIFY2(qAbs(out.above() - page.above()) <= 1 && qAbs(out.below() - page.below()) <= 1, qPrintable(where));
}

QTEST_MAIN(TestPrintedText)
#include "tst_printedtext.moc"
