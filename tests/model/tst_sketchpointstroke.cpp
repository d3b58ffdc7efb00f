/*
 * Exercises the sketch model's point and stroke types: the point's comma-separated text form, its
 * parsing, its live-instance counter and the heap faults the address sanitizer must catch, then
 * the stroke's defaults, equality, XML round trips, pen building and painting. Painting tests draw
 * into opaque white ARGB32 images and check single pixels, summed ink, or an exact match against
 * what QPainter draws itself for an equivalent pen. Elements under test come from one shared
 * QDomDocument that init replaces before every test function and data row. The sanitizer test
 * reruns this same test binary as a child process, switched by an environment variable, so that
 * the process the sanitizer aborts is not the one running the suite.
 */
#include "model/sketchglobals.h"
#include "model/sketchpoint.h"
#include "model/sketchstroke.h"
#include "support/childwait.h"

#include <QDomDocument>
#include <QPainter>
#include <QPainterPath>
#include <QProcess>
#include <QStandardPaths>
#include <QtMath>
#include <QtTest>

#include <cmath>
#include <functional>
#include <memory>

// Whether the address sanitizer's run time is in the program, read from the
// program itself rather than from the compiler's macros that the points'
// allocation tests: a weak reference is null without it.
extern "C" int __asan_address_is_poisoned(const volatile void *address) __attribute__((weak));

namespace {

// Set in the child process of pointFaultsAreSeen: it commits the fault of
// the named row, which the sanitizer must stop.
const char *const CommitPointFaultVariable = "LOOMDRAW_COMMIT_POINT_FAULT";

// Every canvas starts fully white, so any pixel that differs from white was touched by the code
// under test.
QImage whiteCanvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    return image;
}

// The whole ARGB value is compared with opaque white, so a change in alpha alone also counts as
// painted.
bool isPainted(const QImage &image, int x, int y)
{
    return image.pixel(x, y) != qRgb(255, 255, 255);
}

} // namespace

// QtTest runs every private slot as a test in declaration order, calls init before each one and
// before each of its data rows, and feeds each *_data slot's rows to the slot of the same name.
class TestSketchPointStroke : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Gives each test and each data row an empty document, so elements built by earlier rows never
    // show up in later ones.
    void init();

    void pointText_data();
    void pointText();
    void pointParse_data();
    void pointParse();
    void pointFromString();
    void pointAccessors();
    void pointsAreCounted();
    void pointFaultsAreSeen_data();
    void pointFaultsAreSeen();

    void strokeDefaults();
    void strokeWidthAtLeastOne();
    void strokeEquality();
    void strokeWriteXml();
    void strokeRoundTrip_data();
    void strokeRoundTrip();
    void strokeReadXml();

    void makePenWidth_data();
    void makePenWidth();
    void makePenStyles_data();
    void makePenStyles();
    void makePenWithoutArea();
    void stylePen();

    void paintRectAndBorder();
    void paintLineAndPath();
    void crowdedLinesZoomedOut_data();
    void crowdedLinesZoomedOut();
    void linesThinnerThanAPixel_data();
    void linesThinnerThanAPixel();
    void viewLinesAsThePainterDrawsThem_data();
    void viewLinesAsThePainterDrawsThem();

private:
    // The returned element is attached to m_document, so it and its children live as long as that
    // document.
    QDomElement newElement();

    // Owns every element the tests build.
    QDomDocument m_document;
};

void TestSketchPointStroke::init()
{
    m_document = QDomDocument();
}

QDomElement TestSketchPointStroke::newElement()
{
    QDomElement element = m_document.createElement(QStringLiteral("Stroke"));
    m_document.appendChild(element);
    return element;
}

// The expected text drops trailing false flags: a curve alone gives three fields, while a lock
// forces a "0" curve field before it. The expected "1.23457e+06" shows large values keep six
// significant digits in exponent form.
void TestSketchPointStroke::pointText_data()
{
    QTest::addColumn<float>("x");
    QTest::addColumn<float>("y");
    QTest::addColumn<bool>("curve");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("text");

    QTest::newRow("corner") << 12.5f << 30.0f << false << false << "12.5,30";
    QTest::newRow("curve") << 12.5f << 30.0f << true << false << "12.5,30,1";
    QTest::newRow("locked curve") << 1.5f << 2.0f << true << true << "1.5,2,1,1";
    QTest::newRow("locked corner") << 1.5f << 2.0f << false << true << "1.5,2,0,1";
    QTest::newRow("float form") << 0.1f << 1234567.0f << false << false << "0.1,1.23457e+06";
    QTest::newRow("negative") << -3.0f << -0.25f << false << false << "-3,-0.25";
}

void TestSketchPointStroke::pointText()
{
    QFETCH(float, x);
    QFETCH(float, y);
    QFETCH(bool, curve);
    QFETCH(bool, locked);
    QFETCH(QString, text);

    // The point is built from its parts, written out, then parsed back, so writing and parsing
    // must agree on the same text.
    const SketchPoint point(x, y, curve, locked);
    QCOMPARE(point.toString(), text);

    // Only the flags and the text are compared, not the position: "1.23457e+06" reads back as
    // 1234570 rather than 1234567, yet it writes out the same text again.
    const SketchPoint read(text);
    QCOMPARE(read.isCurve(), curve);
    QCOMPARE(read.isLocked(), locked);
    QCOMPARE(read.toString(), text);
}

// A field that is missing or does not parse leaves that coordinate at 0: "3" alone gives the
// origin, while "3,abc" keeps x at 3. Non-finite numbers also read as 0, only an exact "1" sets a
// flag, and fields after the fourth are ignored.
void TestSketchPointStroke::pointParse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QPointF>("position");
    QTest::addColumn<bool>("curve");
    QTest::addColumn<bool>("locked");

    QTest::newRow("one field") << "3" << QPointF(0, 0) << false << false;
    QTest::newRow("bad y") << "3,abc" << QPointF(3, 0) << false << false;
    QTest::newRow("not finite") << "nan,inf" << QPointF(0, 0) << false << false;
    QTest::newRow("only 1 sets a flag") << "1,2,2" << QPointF(1, 2) << false << false;
    QTest::newRow("true is not 1") << "1,2,true,1" << QPointF(1, 2) << false << true;
    QTest::newRow("locked corner") << "1.5,2,0,1" << QPointF(1.5, 2) << false << true;
    QTest::newRow("extra fields ignored") << "1,2,1,1,9" << QPointF(1, 2) << true << true;
    QTest::newRow("single comma") << "," << QPointF(0, 0) << false << false;
}

void TestSketchPointStroke::pointParse()
{
    QFETCH(QString, text);
    QFETCH(QPointF, position);
    QFETCH(bool, curve);
    QFETCH(bool, locked);

    const SketchPoint point(text);
    QCOMPARE(point.toPointF(), position);
    QCOMPARE(point.isCurve(), curve);
    QCOMPARE(point.isLocked(), locked);
}

// fromString returns null for a null or empty string, but a lone comma still gives a point at the
// origin. The caller owns the returned point, hence the unique_ptr.
void TestSketchPointStroke::pointFromString()
{
    QVERIFY(!SketchPoint::fromString(QString()));
    QVERIFY(!SketchPoint::fromString(QStringLiteral("")));
    const std::unique_ptr<SketchPoint> comma(SketchPoint::fromString(QStringLiteral(",")));
    QVERIFY(comma);
    QCOMPARE(comma->toPointF(), QPointF(0, 0));
    const std::unique_ptr<SketchPoint> read(SketchPoint::fromString(QStringLiteral("4,5,1")));
    QCOMPARE(read->toPointF(), QPointF(4, 5));
    QVERIFY(read->isCurve());
}

void TestSketchPointStroke::pointAccessors()
{
    // The double arguments are stored as floats, which is why x() is compared with 0.1f rather
    // than 0.1.
    SketchPoint point(0.1, 0.2);
    QCOMPARE(point.x(), 0.1f);
    QCOMPARE(point.toPointF(), QPointF(0.1f, 0.2f));
    QVERIFY(!point.isCurve() && !point.isLocked());

    point.setPos(3.0f, 4.0f);
    // Worked example: setPos gives (3, 4), then translating by (0.5, -1) gives (3.5, 3).
    point.translate(0.5f, -1.0f);
    QCOMPARE(point.toPointF(), QPointF(3.5, 3));
    point.setX(7);
    point.setY(8);
    point.setCurve(true);
    point.setLocked(true);

    // The clone is a separate object: moving it by (1, 1) leaves the original at (7, 8).
    const std::unique_ptr<SketchPoint> copy(point.clone());
    QCOMPARE(copy->toString(), QStringLiteral("7,8,1,1"));
    copy->translate(1, 1);
    QCOMPARE(point.toPointF(), QPointF(7, 8));

    // With three arguments the third is the curve flag, and locked stays false.
    const SketchPoint fromInts(1, 2, true);
    QVERIFY(fromInts.isCurve());
    QVERIFY(!fromInts.isLocked());
}

// PointCount goes up on every construction, including copies, clones and fromString, and down on
// every destruction. It is measured against its starting value because other live points may
// already exist.
void TestSketchPointStroke::pointsAreCounted()
{
    const int before = SketchGlobals::PointCount;
    {
        SketchPoint a;
        SketchPoint b(1.0f, 2.0f);
        SketchPoint c(QStringLiteral("1,2"));
        SketchPoint d(a);
        // a, b, c and the copy d add four.
        QCOMPARE(SketchGlobals::PointCount, before + 4);
        const std::unique_ptr<SketchPoint> e(b.clone());
        const std::unique_ptr<SketchPoint> f(SketchPoint::fromString(QStringLiteral("3,4")));
        // The clone e and the parsed f bring the total to six.
        QCOMPARE(SketchGlobals::PointCount, before + 6);
        d = c; // assignment makes no new point
        QCOMPARE(SketchGlobals::PointCount, before + 6);
    }
    // Leaving the scope destroys all six points, so the count returns to where it started.
    QCOMPARE(SketchGlobals::PointCount, before);
}

// Each row names the kind of error the sanitizer must print. Its data tag also selects the row
// that the child process runs.
void TestSketchPointStroke::pointFaultsAreSeen_data()
{
    QTest::addColumn<QByteArray>("report");
    QTest::newRow("use after free") << QByteArray("heap-use-after-free");
    QTest::newRow("read past the end") << QByteArray("heap-buffer-overflow");
}

// Under the address sanitizer every point is a heap block of its own, not a
// block of the points' pool, whichever compiler built the program: the
// sanitizer sees a freed point read or a point read past its end. The fault
// is committed in a child process, which the sanitizer stops.
void TestSketchPointStroke::pointFaultsAreSeen()
{
    QFETCH(QByteArray, report);
    // Only the child has the variable set: it commits the fault for its own row and returns, so it
    // never starts another child.
    if (qEnvironmentVariableIsSet(CommitPointFaultVariable)) {
        // Through volatile pointers, so that the compiler keeps the reads.
        SketchPoint *point = new SketchPoint(1, 2);
        const SketchPoint *volatile read = point;
        if (report == "heap-use-after-free") {
            delete point;
            volatile float x = read->x();
            Q_UNUSED(x);
        } else {
            // Reads the first byte just past the point's own storage.
            const volatile char *bytes = reinterpret_cast<const char *>(read);
            volatile char past = bytes[sizeof(SketchPoint)];
            Q_UNUSED(past);
            delete point;
        }
        return; // unseen: the parent finds no report
    }
    // The weak reference resolves to null when the sanitizer's run time is absent, and the test is
    // then skipped.
    if (!__asan_address_is_poisoned)
        QSKIP("Built without the address sanitizer.");

    // The child runs this same binary with "function:tag", so QtTest runs only this function with
    // the current row.
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(CommitPointFaultVariable, QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    // Merging the channels puts the sanitizer's report, written to standard error, into the output
    // that readAll returns.
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("pointFaultsAreSeen:%1").arg(QString::fromLatin1(QTest::currentDataTag()))});
    // childWaitMilliseconds comes from support/childwait.h.
    QVERIFY(child.waitForFinished(childWaitMilliseconds));
    const QByteArray output = child.readAll();
    // Both a crash and a nonzero exit code count as stopped. Only a child that finishes normally
    // with code 0 fails here.
    QVERIFY2(child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0, output.constData());
    // The report must name the exact kind of fault, for example "ERROR: AddressSanitizer:
    // heap-use-after-free".
    QVERIFY2(output.contains("ERROR: AddressSanitizer: " + report), output.constData());
}

void TestSketchPointStroke::strokeDefaults()
{
    // The default stroke is a black brush, one unit wide, in round style.
    const SketchStroke stroke;
    QVERIFY(stroke.brush().isBlack());
    QCOMPARE(stroke.width(), 1);
    QCOMPARE(stroke.style(), int(SketchStrokeRound));
    QVERIFY(stroke.isDefault());
    QVERIFY(!stroke.isInvisible());

    SketchStroke faint;
    // isDefault ignores the brush's opacity: a faint black stroke still counts as the default.
    faint.brush().setOpacity(0.3f);
    QVERIFY(faint.isDefault());

    const SketchStroke red(Qt::red, 3, 7);
    QCOMPARE(red.brush(), SkinBrush(QColor(Qt::red)));
    QCOMPARE(red.style(), 7);
    QVERIFY(!red.isDefault());

    // A transparent brush makes a stroke invisible whatever its width.
    QVERIFY(SketchStroke(Qt::transparent, 4, 0).isInvisible());
}

void TestSketchPointStroke::strokeWidthAtLeastOne()
{
    // Both the constructor and setWidth raise any width below 1 to 1. Only readXml lets a 0
    // through, as strokeReadXml shows.
    QCOMPARE(SketchStroke(Qt::red, 0, 0).width(), 1);
    QCOMPARE(SketchStroke(Qt::red, -4, 0).width(), 1);
    SketchStroke stroke;
    stroke.setWidth(-2);
    QCOMPARE(stroke.width(), 1);
    stroke.setWidth(6);
    QCOMPARE(stroke.width(), 6);

    // setBrush replaces the brush only.
    SkinBrush linear(Qt::red, Qt::blue, true);
    linear.setOpacity(0.5f);
    stroke.setStyle(1);
    stroke.setBrush(linear);
    QCOMPARE(stroke.brush(), linear);
    QCOMPARE(stroke.width(), 6);
    QCOMPARE(stroke.style(), 1);
}

// Equality compares style, width and the whole brush, including its opacity. That makes it
// stricter than isDefault.
void TestSketchPointStroke::strokeEquality()
{
    const SketchStroke a(Qt::red, 2, 1);
    SketchStroke b = a;
    QVERIFY(a == b);
    b.setStyle(0);
    QVERIFY(a != b);
    b = a;
    b.setWidth(3);
    QVERIFY(a != b);
    b = a;
    b.brush().setOpacity(0.5f);
    QVERIFY(a != b);
}

void TestSketchPointStroke::strokeWriteXml()
{
    QDomElement plain = newElement();
    SketchStroke().writeXml(plain);
    // The default stroke writes nothing at all: no attributes and no children.
    QCOMPARE(plain.attributes().count(), 0);
    QVERIFY(!plain.hasChildNodes());

    QDomElement red = m_document.createElement(QStringLiteral("Stroke"));
    plain.appendChild(red);
    SketchStroke(Qt::red, 3, 1).writeXml(red);
    // A non-default stroke writes Style and Width as attributes and its colour as a "Fill" child
    // in #rrggbb form.
    QCOMPARE(red.attribute("Style"), QStringLiteral("1"));
    QCOMPARE(red.attribute("Width"), QStringLiteral("3"));
    const QDomElement fill = red.firstChildElement("Fill");
    QVERIFY(!fill.isNull());
    QCOMPARE(fill.attribute("Color"), QStringLiteral("#ff0000"));

    // A faint black brush is still black: no "Fill", and it reads back opaque.
    QDomElement faint = m_document.createElement(QStringLiteral("Stroke"));
    plain.appendChild(faint);
    SketchStroke faintStroke;
    faintStroke.brush().setOpacity(0.4f);
    faintStroke.writeXml(faint);
    QVERIFY(faint.firstChildElement("Fill").isNull());
    // The stroke being read starts as red, 4 wide, style 1. Ending equal to the default shows that
    // readXml resets every field the element leaves out.
    SketchStroke read(Qt::red, 4, 1);
    read.readXml(faint);
    QCOMPARE(read, SketchStroke());
}

// The rows cover the default, a solid colour, a gradient with reduced opacity, a transparent
// brush, and a style number with no named meaning, which must survive the round trip unchanged.
void TestSketchPointStroke::strokeRoundTrip_data()
{
    QTest::addColumn<SketchStroke>("stroke");

    QTest::newRow("default") << SketchStroke();
    QTest::newRow("red square") << SketchStroke(Qt::red, 3, 1);
    SketchStroke gradient(Qt::black, 12, 0);
    gradient.setBrush(SkinBrush(Qt::green, Qt::blue, false));
    gradient.brush().setOpacity(0.5f);
    QTest::newRow("gradient") << gradient;
    QTest::newRow("invisible") << SketchStroke(Qt::transparent, 2, 0);
    QTest::newRow("unknown style kept") << SketchStroke(Qt::black, 1, 5);
}

void TestSketchPointStroke::strokeRoundTrip()
{
    QFETCH(SketchStroke, stroke);

    QDomElement element = newElement();
    stroke.writeXml(element);
    // Starting from yellow, 9 wide, style 1 means any field that readXml fails to overwrite would
    // make the comparison fail. The default row depends on this.
    SketchStroke read(Qt::yellow, 9, 1);
    read.readXml(element);
    QCOMPARE(read, stroke);
}

// readXml finds the "Fill" child by its tag and passes over the "Other" sibling before it. A width
// of 0 is accepted here and makes the stroke invisible.
void TestSketchPointStroke::strokeReadXml()
{
    QDomElement element = newElement();
    element.setAttribute("Width", "0");
    QDomElement other = m_document.createElement(QStringLiteral("Other"));
    other.setAttribute("Color", "#00ff00");
    element.appendChild(other);
    QDomElement fill = m_document.createElement(QStringLiteral("Fill"));
    fill.setAttribute("Color", "#0000ff");
    element.appendChild(fill);

    SketchStroke stroke;
    stroke.readXml(element);
    QCOMPARE(stroke.width(), 0);
    QVERIFY(stroke.isInvisible());
    QCOMPARE(stroke.brush(), SkinBrush(QColor(Qt::blue)));

    // An element with no attributes or children turns the stroke back into the default.
    QDomElement bare = newElement();
    stroke.readXml(bare);
    QCOMPARE(stroke, SketchStroke());
}

// The rows show the rule: below zoom 1, widths under 8 are divided by the zoom, so 2 at 0.5 gives
// 4 and 7 at 0.5 gives 14. Widths of 8 or more, and any zoom of 1 or above, keep the width
// unchanged.
void TestSketchPointStroke::makePenWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<float>("zoom");
    QTest::addColumn<qreal>("penWidth");

    QTest::newRow("thin, zoomed out") << 2 << 0.5f << 4.0;
    QTest::newRow("7 still widened") << 7 << 0.5f << 14.0;
    QTest::newRow("8 and more kept") << 8 << 0.5f << 8.0;
    QTest::newRow("thick, zoomed out") << 10 << 0.5f << 10.0;
    QTest::newRow("zoomed in") << 2 << 2.0f << 2.0;
    QTest::newRow("zoom 1") << 3 << 1.0f << 3.0;
    // The expected value is computed from the float 0.4f, not the double 0.4, so that it matches
    // the stroke's float zoom exactly: 1 / 0.4f is about 2.5.
    QTest::newRow("real width") << 1 << 0.4f << 1.0 / double(0.4f);
}

void TestSketchPointStroke::makePenWidth()
{
    QFETCH(int, width);
    QFETCH(float, zoom);
    QFETCH(qreal, penWidth);

    QRectF rect(0, 0, 10, 10);
    const QPen pen = SketchStroke(Qt::red, width, 0).makePen(rect, zoom);
    QCOMPARE(pen.widthF(), penWidth);
    QCOMPARE(pen.style(), Qt::SolidLine);
    QCOMPARE(pen.brush().color(), QColor(Qt::red));
}

// Style 0 gives round caps and joins, style 1 gives square caps with miter joins, and any other
// number gives square caps with bevel joins.
void TestSketchPointStroke::makePenStyles_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<Qt::PenCapStyle>("cap");
    QTest::addColumn<Qt::PenJoinStyle>("join");

    QTest::newRow("round") << 0 << Qt::RoundCap << Qt::RoundJoin;
    QTest::newRow("square") << 1 << Qt::SquareCap << Qt::MiterJoin;
    QTest::newRow("other") << 4 << Qt::SquareCap << Qt::BevelJoin;
}

void TestSketchPointStroke::makePenStyles()
{
    QFETCH(int, style);
    QFETCH(Qt::PenCapStyle, cap);
    QFETCH(Qt::PenJoinStyle, join);

    const SketchStroke stroke(Qt::red, 2, style);
    QRectF rect(0, 0, 10, 10);
    const QPen pen = stroke.makePen(rect, 1.0f);
    QCOMPARE(pen.capStyle(), cap);
    QCOMPARE(pen.joinStyle(), join);
    // stylePen must choose the same cap and join that makePen does.
    QCOMPARE(stroke.stylePen().capStyle(), cap);
    QCOMPARE(stroke.stylePen().joinStyle(), join);
}

void TestSketchPointStroke::makePenWithoutArea()
{
    const SketchStroke stroke(Qt::red, 2, 0);
    QRectF flat(0, 0, 10, 0);
    // A rectangle with no height gets no pen at all.
    QCOMPARE(stroke.makePen(flat, 1.0f).style(), Qt::NoPen);

    // The rectangle is normalised in place.
    QRectF turned(10, 20, -10, -5);
    QCOMPARE(stroke.makePen(turned, 1.0f).style(), Qt::SolidLine);
    // Worked example: (10, 20, -10, -5) becomes (0, 15, 10, 5), and the caller's rectangle is
    // changed to match.
    QCOMPARE(turned, QRectF(0, 15, 10, 5));

    // A width of 0 read from a file paints nothing rather than a hairline.
    QDomElement element = newElement();
    element.setAttribute("Width", "0");
    SketchStroke zero;
    zero.readXml(element);
    QRectF rect(0, 0, 10, 10);
    QCOMPARE(zero.makePen(rect, 1.0f).style(), Qt::NoPen);
}

// stylePen ignores the brush: the colour is black, the width is the stroke's integer width, the
// line is solid, and the brush's 0.2 opacity plays no part.
void TestSketchPointStroke::stylePen()
{
    SketchStroke stroke(Qt::red, 5, 1);
    stroke.brush().setOpacity(0.2f);
    const QPen pen = stroke.stylePen();
    QCOMPARE(pen.color(), QColor(Qt::black));
    QCOMPARE(pen.width(), 5);
    QCOMPARE(pen.style(), Qt::SolidLine);
}

void TestSketchPointStroke::paintRectAndBorder()
{
    // The canvas has the same size as the area passed to drawBorder, so the border's outer edge
    // lines up with the canvas edges.
    QImage image = whiteCanvas(842, 595);
    QPainter painter(&image);
    painter.setBrush(Qt::yellow);
    SketchStroke border(Qt::black, 5, 1);
    border.brush().setOpacity(0.1f); // borders ignore the brush opacity
    // The area's own position is not used: the border sits at the origin.
    border.drawBorder(&painter, QRectF(100, 100, 842, 595), 1.0f);
    // The painter's brush is yellow again after the call.
    QCOMPARE(painter.brush().color(), QColor(Qt::yellow));
    painter.end();

    // The rectangle (2, 2, 837, 590) stroked 5 wide: 0..4 and 837..841 across.
    QCOMPARE(image.pixel(1, 300), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(3, 300), qRgb(0, 0, 0));
    QVERIFY(!isPainted(image, 6, 300));
    QVERIFY(!isPainted(image, 835, 300));
    QCOMPARE(image.pixel(838, 300), qRgb(0, 0, 0));
    QCOMPARE(image.pixel(840, 300), qRgb(0, 0, 0));
    // The bottom edge is stroked at y 592 and covers rows 590 to 594.
    QCOMPARE(image.pixel(400, 593), qRgb(0, 0, 0));
    QVERIFY(!isPainted(image, 400, 300));

    QImage none = whiteCanvas(20, 20);
    QPainter nonePainter(&none);
    QDomElement element = newElement();
    element.setAttribute("Width", "0");
    SketchStroke zero;
    zero.readXml(element);
    zero.drawBorder(&nonePainter, QRectF(0, 0, 20, 20), 1.0f);
    nonePainter.end();
    // A border of width 0 leaves the canvas untouched.
    QCOMPARE(none, whiteCanvas(20, 20));
}

// At scale 0.1 the canvas side is 204 pixels, and at 0.3 it is 604.
void TestSketchPointStroke::crowdedLinesZoomedOut_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<bool>("closed");
    QTest::newRow("a tenth, closed") << 0.1 << true;
    QTest::newRow("a tenth, open") << 0.1 << false;
    QTest::newRow("a third, closed") << 0.3 << true;
}

// Zoomed out, a flattened curve has several corners to a pixel; the stroke
// leaves the crowded ones out and still covers what the painter's own
// stroke covers: its edge pixels differ by a few levels at most.
void TestSketchPointStroke::crowdedLinesZoomedOut()
{
    QFETCH(qreal, scale);
    QFETCH(bool, closed);
    QPainterPath path;
    // With 7200 corners the curve has many corners inside each pixel once zoomed out. When closed,
    // the last corner lands back on the first.
    const int corners = 7200;
    for (int i = 0; i <= corners; ++i) {
        if (!closed && i == corners)
            break;
        const qreal angle = 2.0 * M_PI * i / corners;
        const QPointF point(1000.0 + 800.0 * std::cos(angle), 1000.0 + 600.0 * std::sin(3.0 * angle) * 0.9);
        if (i == 0)
            path.moveTo(point);
        else
            path.lineTo(point);
    }
    const SketchStroke stroke(Qt::black, 20, 0);
    // The curve spans x from 200 to 1800 and y from roughly 460 to 1540, plus half the 20-unit
    // width, so 2000 units scaled, plus a small margin, holds all of it.
    const int side = int(2000 * scale) + 4;
    QImage own = whiteCanvas(side, side);
    QImage painters = whiteCanvas(side, side);
    {
        QPainter painter(&own);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(QTransform::fromScale(scale, scale));
        stroke.strokePath(&painter, path, 1.0f);
    }
    {
        QPainter painter(&painters);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setTransform(QTransform::fromScale(scale, scale));
        // The reference is QPainter's own stroke of the full, uncrowded path.
        QPen pen(Qt::black, 20, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        painter.setPen(pen);
        painter.drawPath(path);
    }
    int inked = 0;
    int largest = 0;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            inked += qRed(painters.pixel(x, y)) < 128 ? 1 : 0;
            largest = qMax(largest, qAbs(qRed(own.pixel(x, y)) - qRed(painters.pixel(x, y))));
        }
    }
    // The reference must cover more pixels than one side's length, so a blank result cannot pass
    // on its own.
    QVERIFY(inked > side);
    // The largest difference in the red level between the two pictures, at any pixel, must stay
    // within 24 of 255.
    QVERIFY2(largest <= 24, qPrintable(QString::number(largest)));
}

void TestSketchPointStroke::linesThinnerThanAPixel_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<float>("zoom");
    QTest::addColumn<qreal>("degrees");
    QTest::addColumn<qreal>("pixelsWide");
    // A page painted as small as a thumbnail, at zoom 1: a line is as wide
    // as it is at that scale, whichever way it runs.
    QTest::newRow("1 wide at a tenth, level") << 1 << 0.1 << 1.0f << 0.0 << 0.1;
    QTest::newRow("2 wide at a twentieth, diagonal") << 2 << 0.05 << 1.0f << 45.0 << 0.1;
    QTest::newRow("3 wide at a fiftieth, diagonal") << 3 << 0.02 << 1.0f << 45.0 << 0.06;
    QTest::newRow("10 wide at a hundredth, steep") << 10 << 0.01 << 1.0f << 70.0 << 0.1;
    // At a zoom below 1 thin lines are widened to keep a pixel; at full
    // size nothing changes.
    QTest::newRow("1 wide at a quarter, zoomed out") << 1 << 0.25 << 0.25f << 0.0 << 1.0;
    QTest::newRow("2 wide at a fifth, zoomed out") << 2 << 0.2 << 0.2f << 0.0 << 2.0;
    QTest::newRow("1 wide at full size") << 1 << 1.0 << 1.0f << 0.0 << 1.0;
}

// A line far narrower than a pixel of the picture shades the pixels it
// crosses by the share of each it covers: its ink, summed over the picture,
// is its length times its width there, however it runs.
void TestSketchPointStroke::linesThinnerThanAPixel()
{
    QFETCH(int, width);
    QFETCH(qreal, scale);
    QFETCH(float, zoom);
    QFETCH(qreal, degrees);
    QFETCH(qreal, pixelsWide);
    // 300 pixels long in the picture, from its middle.
    const qreal length = 300.0 / scale;
    const qreal angle = qDegreesToRadians(degrees);
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(length * std::cos(angle), length * std::sin(angle));
    QImage image = whiteCanvas(700, 700);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The scale is applied first, then the shift, so the line starts at pixel (200.5, 200.5)
        // and ends well within the 700-pixel canvas.
        painter.setTransform(QTransform::fromScale(scale, scale) * QTransform::fromTranslate(200.5, 200.5));
        SketchStroke(Qt::black, width, SketchStrokeSquare).strokePath(&painter, path, zoom);
    }
    qreal ink = 0.0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ink += (255 - qRed(image.pixel(x, y))) / 255.0;
    }
    // The square caps add a width at each end. The rasteriser puts edges on
    // a grid of a sixty-fourth of a pixel, and levels are rounded.
    const qreal shownWidth = ink / (300.0 + pixelsWide);
    QVERIFY2(qAbs(shownWidth - pixelsWide) <= 1.0 / 64 + 0.03 * pixelsWide,
             qPrintable(QString("%1 pixels wide where %2 is due").arg(shownWidth).arg(pixelsWide)));
}

void TestSketchPointStroke::viewLinesAsThePainterDrawsThem_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<qreal>("zoom");
    // At these zooms the painted path, which reaches x 900 and y 800, fits within the 500-pixel
    // canvas.
    QTest::newRow("1 wide at a fifth") << 1 << 0.2;
    QTest::newRow("1 wide at a quarter") << 1 << 0.25;
    QTest::newRow("3 wide at a fifth") << 3 << 0.2;
    QTest::newRow("1 wide at a half") << 1 << 0.5;
}

// The view paints its shapes at their widths on the page, however far it
// is zoomed out: the thinnest line it shows, a unit wide at its smallest
// zoom, is still the line the painter draws for the pen, pixel for pixel.
void TestSketchPointStroke::viewLinesAsThePainterDrawsThem()
{
    QFETCH(int, width);
    QFETCH(qreal, zoom);
    QPainterPath path;
    path.moveTo(40, 40);
    path.lineTo(900, 300);
    path.lineTo(500, 800);
    path.lineTo(60, 700);
    const SketchStroke stroke(Qt::black, width, SketchStrokeRound);
    const auto picture = [&](const std::function<void(QPainter *)> &paint) {
        QImage image = whiteCanvas(500, 500);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        // The fractional shift keeps the line's edges off the pixel grid, so the exact comparison
        // covers antialiased edge pixels too.
        painter.setTransform(QTransform::fromScale(zoom, zoom) * QTransform::fromTranslate(3.3, 4.6));
        paint(&painter);
        return image;
    };
    // The stroke is given zoom 1 while the painter carries the view's scale, so no widening
    // applies and the result must match the plain pen pixel for pixel.
    const QImage stroked = picture([&](QPainter *painter) { stroke.strokePath(painter, path, 1.0f); });
    const QImage drawn = picture([&](QPainter *painter) {
        QPen pen(Qt::black, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->setPen(pen);
        painter->drawPath(path);
    });
    // Rules out a pass where both pictures are blank.
    QVERIFY(stroked != whiteCanvas(500, 500));
    QCOMPARE(stroked, drawn);
}

void TestSketchPointStroke::paintLineAndPath()
{
    QImage image = whiteCanvas(60, 60);
    QPainter painter(&image);
    // An opacity the caller set on the painter does not carry into the strokes: after each call
    // the painter reads 1.0.
    painter.setOpacity(0.7);
    const SketchStroke red(Qt::red, 3, 1);
    // A horizontal line has a flat rectangle but still gets a pen.
    red.strokeLine(&painter, QPointF(5, 10.5), QPointF(55, 10.5), 1.0f);
    QCOMPARE(painter.opacity(), 1.0);

    SketchStroke faint(Qt::blue, 4, 0);
    faint.brush().setOpacity(0.5f);
    QPainterPath path;
    path.moveTo(30.5, 20);
    path.lineTo(30.5, 55);
    faint.strokePath(&painter, path, 1.0f);
    QCOMPARE(painter.opacity(), 1.0);

    QRectF box(40, 30, 10, 10);
    painter.setBrush(Qt::green);
    red.strokeRect(&painter, box, 1.0f);
    painter.end();

    // Pure red shows the line was drawn at full opacity, not at the painter's earlier 0.7.
    QCOMPARE(image.pixel(30, 10), qRgb(255, 0, 0));
    QVERIFY(!isPainted(image, 30, 15));
    const QRgb half = image.pixel(30, 40);
    // The blue path blends with white at half strength, giving red near 128, so only the brush's
    // 0.5 applies and not 0.7 × 0.5.
    QVERIFY(qAbs(qRed(half) - 128) <= 2 && qBlue(half) == 255);
    // The box's left edge at x 40, stroked 3 wide, covers column 40. The white interior shows that
    // strokeRect does not fill with the painter's green brush.
    QCOMPARE(image.pixel(40, 35), qRgb(255, 0, 0));
    QVERIFY(!isPainted(image, 45, 35));
}

// QTEST_MAIN supplies main. The moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(TestSketchPointStroke)
#include "tst_sketchpointstroke.moc"
