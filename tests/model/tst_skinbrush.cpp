/*
 * Exercises SkinBrush and SkinGradient through Qt Test. It covers construction defaults, clamping
 * setters, predicates and copies that share values until changed. It also covers XML write and
 * read, conversion to QBrush and Qt gradients, painting onto ARGB32 canvases, decoding of image
 * bytes into a shared picture, loading image files, and the blur functions. Helpers in the
 * anonymous namespace build transparent canvases, a four-colour 2x2 picture, seeded random images
 * and a text dump of every brush value. Data-driven tests pair each *_data slot with a table that
 * QFETCH reads row by row, and std::function makers and edits travel through those tables as row
 * data.
 */
#include "model/skinbrush.h"
#include "support/heapbytes.h"
#include "support/livecounts.h"
#include "support/pixels.h"
#include "support/referenceblur.h"
#include "support/shapes.h"

#include "model/xml/xmlattributes.h"

#include <QDomDocument>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QtTest>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Every pixel starts at 0 (fully transparent), so tests can compare untouched pixels with 0u and
// whole images with a fresh canvas.
QImage canvas(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Red, green / blue, white.
QImage fourColourImage()
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 255, 0));
    image.setPixel(0, 1, qRgb(0, 0, 255));
    image.setPixel(1, 1, qRgb(255, 255, 255));
    return image;
}

// Returns an image-type brush holding exactly the given bytes, whether or not they decode.
SkinBrush imageBrush(const QByteArray &bytes)
{
    SkinBrush brush(SkinBrushImage);
    brush.setImageData(bytes);
    return brush;
}


// The same seed always yields the same pixels, so data rows are reproducible. Pixels are drawn as
// full 32-bit ARGB values, alpha included, then converted, so formats without alpha or with fewer
// bits keep only part of the random data.
QImage randomImage(int width, int height, QImage::Format format, quint32 seed)
{
    QRandomGenerator random(seed);
    QImage image(width, height, QImage::Format_ARGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random.generate());
    return image.convertToFormat(format);
}

// Every value the brush holds, read one by one: brushes that share their
// values compare equal without looking at them.
QString brushValues(const SkinBrush &brush)
{
    // Two dumps match only if type, opacity, all three points, every stop in order and the image
    // bytes match.
    QStringList values{QString::number(brush.type()), QString::number(double(brush.opacity()))};
    for (const QPointF &p : {brush.center(), brush.from(), brush.to()})
        values << QString("%1,%2").arg(p.x()).arg(p.y());
    for (const SkinGradientStop &stop : brush.stops().stops())
        values << QString("%1@%2").arg(stop.color().name(QColor::HexArgb)).arg(double(stop.position()));
    values << QString::fromLatin1(brush.imageData().toHex());
    return values.join(QLatin1Char(' '));
}

using BrushMaker = std::function<SkinBrush()>;
using BrushEdit = std::function<void(SkinBrush &)>;

// Sorted so a test can compare names without depending on the order in which the DOM map returns
// attributes.
QStringList attributeNames(const QDomElement &element)
{
    QStringList names;
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i)
        names.append(attributes.item(i).nodeName());
    names.sort();
    return names;
}

} // namespace

// Lets QTest::addColumn and QFETCH carry the std::function makers and edits as row data.
Q_DECLARE_METATYPE(BrushMaker)
Q_DECLARE_METATYPE(BrushEdit)

class TestSkinBrush : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();

    void gradientBasics();
    void gradientWithoutStopsIsSafe();
    void constructors();
    void settersClamp();
    void predicates_data();
    void predicates();

    void equality();
    void defaultBrushesHoldNothingOfTheirOwn_data();
    void defaultBrushesHoldNothingOfTheirOwn();
    void aChangedCopyChangesAlone_data();
    void aChangedCopyChangesAlone();

    void writeAttributes_data();
    void writeAttributes();
    void roundTrip_data();
    void roundTrip();
    void readRules();

    void controlPointsAndGradients();
    void toBrushNormalisesRect();
    void outOfRangeStopsAreDropped();
    void rotateAndFlip();

    void paintSolid();
    void paintGradients();
    void paintPartlyTransparentGradient();
    void paintImageStretched();
    void paintImageKeepsCallersClip();
    void paintImageClippedToPath();
    void strokes();

    void pictureIsDecodedOnceAndShared();
    void pictureIsDecodedOnceByThreadsAtOnce();
    void undecodableImagePaintsNothing();
    void oversizedImageKeepsBytes();
    void loadImageFile_data();
    void loadImageFile();
    void loadImageFileFailureLeavesNoImage();

    void blurSinglePixel();
    void blurMatchesDefinition_data();
    void blurMatchesDefinition();
    void blurIndexedImage();
    void blurPasses();
    void blurPassesAreCapped();

private:
    // Writes the brush into a new Fill element owned by m_document and returns it for inspection
    // or for reading back.
    QDomElement written(const SkinBrush &brush);

    // Owns every element that written creates; replaced by init before each test.
    QDomDocument m_document;
};

// Runs before each test function, so elements written by one test never remain in the document for
// the next.
void TestSkinBrush::init()
{
    m_document = QDomDocument();
}

QDomElement TestSkinBrush::written(const SkinBrush &brush)
{
    QDomElement element = m_document.createElement(QStringLiteral("Fill"));
    m_document.appendChild(element);
    brush.write(element);
    return element;
}

void TestSkinBrush::gradientBasics()
{
    SkinGradient gradient;
    QCOMPARE(gradient.count(), 2);
    QCOMPARE(gradient.colors(), (QList<QColor>{Qt::white, Qt::white}));
    QCOMPARE(gradient.positions(), (QList<float>{0.0f, 1.0f}));

    // Kept in the order of insertion, not by position.
    gradient.append(0.5f, Qt::red);
    // insert(1, ...) puts the blue stop before the stop at 1.0, giving positions 0, 0.25, 1, 0.5;
    // lastColor is the red of the final stop, not the colour at the highest position.
    gradient.insert(1, 0.25f, Qt::blue);
    QCOMPARE(gradient.positions(), (QList<float>{0.0f, 0.25f, 1.0f, 0.5f}));
    QCOMPARE(gradient.lastColor(), QColor(Qt::red));

    // Indexes -1 and 4 lie outside the four stops and are ignored, so the count stays 4.
    gradient.removeAt(-1);
    gradient.removeAt(4);
    QCOMPARE(gradient.count(), 4);
    gradient.removeAt(1);
    QCOMPARE(gradient.positions(), (QList<float>{0.0f, 1.0f, 0.5f}));

    // Only the first and last stops change; the white stop at position 1.0, now in the middle,
    // keeps its colour.
    gradient.setFirstColor(Qt::green);
    gradient.setLastColor(Qt::yellow);
    QCOMPARE(gradient.colors(), (QList<QColor>{Qt::green, Qt::white, Qt::yellow}));

    // reset gives the two-stop transparent gradient, whatever stops were there before.
    gradient.reset();
    QCOMPARE(gradient, SkinGradient(Qt::transparent));

    SkinGradient other(Qt::transparent);
    other.stops()[1].setPosition(2.0f); // clamped
    QCOMPARE(other.stops().at(1).position(), 1.0f);
    // Equality is exact: a position 0.001 off, or a colour that differs only by an alpha of 1,
    // makes the gradients unequal.
    other.stops()[1].setPosition(0.999f);
    QVERIFY(other != gradient);
    other.stops()[1].setPosition(1.0f);
    other.stops()[1].setColor(QColor(0, 0, 0, 1));
    QVERIFY(other != gradient);
}

void TestSkinBrush::gradientWithoutStopsIsSafe()
{
    SkinGradient gradient;
    gradient.stops().clear();
    QCOMPARE(gradient.firstColor(), QColor(Qt::transparent));
    QCOMPARE(gradient.lastColor(), QColor(Qt::transparent));
    // With no stops, first and last colour read as transparent and setting them adds nothing, so
    // the count stays 0.
    gradient.setFirstColor(Qt::red);
    gradient.setLastColor(Qt::red);
    QCOMPARE(gradient.count(), 0);
    gradient.insert(5, 0.5f, Qt::red); // an index past the end appends
    QCOMPARE(gradient.count(), 1);

    // A solid brush whose stops were all removed paints nothing: pixel (1, 1) stays 0.
    SkinBrush brush(SkinBrushSolid, SkinGradient());
    brush.stops().stops().clear();
    QCOMPARE(brush.solidBrush().color(), QColor(Qt::transparent));
    QImage image = canvas(4, 4);
    QPainter painter(&image);
    brush.fillRect(&painter, QRectF(0, 0, 4, 4));
    painter.end();
    QCOMPARE(image.pixel(1, 1), 0u);
}

void TestSkinBrush::constructors()
{
    // A default-constructed brush is solid and transparent, centred at (0.5, 0.5), with a
    // horizontal line from (0, 0.5) to (1, 0.5), full opacity and no image bytes, and it equals
    // transparentBrush.
    const SkinBrush plain;
    QCOMPARE(plain.type(), int(SkinBrushSolid));
    QCOMPARE(plain.stops(), SkinGradient(Qt::transparent));
    QCOMPARE(plain.center(), QPointF(0.5, 0.5));
    QCOMPARE(plain.from(), QPointF(0, 0.5));
    QCOMPARE(plain.to(), QPointF(1, 0.5));
    QCOMPARE(plain.opacity(), 1.0f);
    QVERIFY(plain.imageData().isEmpty());
    QCOMPARE(plain, SkinBrush::transparentBrush());

    QCOMPARE(SkinBrush(SkinBrushRadial).type(), int(SkinBrushRadial));
    QCOMPARE(SkinBrush(QColor(Qt::red)).stops(), SkinGradient(Qt::red));
    QCOMPARE(SkinBrush::blackBrush().stops(), SkinGradient(Qt::black));
    QCOMPARE(SkinBrush::whiteBrush().stops(), SkinGradient(Qt::white));

    // The bool picks the direction: true runs left to right along y = 0.5, false top to bottom
    // along x = 0.5, with the two colours as the only stops.
    const SkinBrush across(Qt::red, Qt::blue, true);
    QCOMPARE(across.type(), int(SkinBrushLinear));
    QCOMPARE(across.stops().colors(), (QList<QColor>{Qt::red, Qt::blue}));
    QCOMPARE(across.from(), QPointF(0, 0.5));
    QCOMPARE(across.to(), QPointF(1, 0.5));
    const SkinBrush down(Qt::red, Qt::blue, false);
    QCOMPARE(down.from(), QPointF(0.5, 0));
    QCOMPARE(down.to(), QPointF(0.5, 1));
}

void TestSkinBrush::defaultBrushesHoldNothingOfTheirOwn_data()
{
    // Each row makes a brush equal to one of the shared defaults in a different way, the last by
    // setting every value to what it already holds.
    QTest::addColumn<BrushMaker>("make");
    QTest::newRow("plain") << BrushMaker([] { return SkinBrush(); });
    QTest::newRow("solid type") << BrushMaker([] { return SkinBrush(SkinBrushSolid); });
    QTest::newRow("transparent") << BrushMaker(&SkinBrush::transparentBrush);
    QTest::newRow("black") << BrushMaker(&SkinBrush::blackBrush);
    QTest::newRow("white") << BrushMaker(&SkinBrush::whiteBrush);
    QTest::newRow("black colour") << BrushMaker([] { return SkinBrush(QColor(0, 0, 0)); });
    QTest::newRow("set to what it holds") << BrushMaker([] {
        SkinBrush brush = SkinBrush::blackBrush();
        brush.setOpacity(1.0f);
        brush.setType(SkinBrushSolid);
        brush.setCenter(QPointF(0.5, 0.5));
        brush.setImageData(QByteArray());
        brush.setStops(SkinGradient(Qt::black));
        return brush;
    });
}

// Nearly every shape of a page has the transparent fill and the black
// stroke: made any of these ways, such a brush takes no memory beyond its
// own few bytes.
void TestSkinBrush::defaultBrushesHoldNothingOfTheirOwn()
{
    QFETCH(BrushMaker, make);
    make(); // whatever is made once for the process
    const int count = 1000;
    std::vector<SkinBrush> brushes;
    // Reserved before measuring, so the vector's own storage is not counted as brush memory.
    brushes.reserve(count);
    const qint64 before = heapBytesInUse();
    for (int i = 0; i < count; ++i)
        brushes.push_back(make());
    // For 1000 brushes a limit of 1024 bytes allows about one byte each, so any heap allocation
    // per brush fails the check.
    const qint64 held = heapBytesInUse() - before;
    QVERIFY2(held < 1024, qPrintable(QString("%1 bytes for %2 brushes").arg(held).arg(count)));
    // The last brush must still equal a freshly made one, so keeping memory low has not changed
    // its values.
    QCOMPARE(brushes.back(), make());
}

void TestSkinBrush::aChangedCopyChangesAlone_data()
{
    QTest::addColumn<BrushMaker>("make");
    QTest::addColumn<BrushEdit>("edit");
    // Four brushes of different kinds, each crossed below with every edit.
    const QList<QPair<const char *, BrushMaker>> makers{
        {"transparent", &SkinBrush::transparentBrush},
        {"black", &SkinBrush::blackBrush},
        {"gradient", [] { return SkinBrush(Qt::red, Qt::blue, true); }},
        {"image", [] {
             SkinBrush brush(SkinBrushImage);
             brush.setImageData(pngBytes(fourColourImage()));
             return brush;
         }},
    };
    // The test expects each edit to change at least one value that brushValues reads, for every
    // maker above.
    const QList<QPair<const char *, BrushEdit>> edits{
        {"type", [](SkinBrush &b) { b.setType(SkinBrushRadial); }},
        {"first colour", [](SkinBrush &b) { b.stops().setFirstColor(Qt::green); }},
        {"stop in place", [](SkinBrush &b) { b.stops().stops()[1].setPosition(0.25f); }},
        {"stop added", [](SkinBrush &b) { b.stops().append(0.5f, Qt::green); }},
        {"stops", [](SkinBrush &b) { b.setStops(SkinGradient(Qt::green)); }},
        {"centre", [](SkinBrush &b) { b.setCenter(QPointF(0.1, 0.2)); }},
        {"from", [](SkinBrush &b) { b.setFrom(QPointF(0.1, 0.2)); }},
        {"to", [](SkinBrush &b) { b.setTo(QPointF(0.1, 0.2)); }},
        {"opacity", [](SkinBrush &b) { b.setOpacity(0.5f); }},
        {"image", [](SkinBrush &b) { b.setImageData(pngBytes(canvas(3, 1))); }},
        {"no image", [](SkinBrush &b) {
             // Sets the type as well, so the edit still changes a brush that has no image to begin
             // with.
             b.setType(SkinBrushImage);
             b.setImageData(QByteArray());
         }},
        {"turned", [](SkinBrush &b) {
             // Rotating 90 degrees turns the horizontal line into a vertical one, so from and to
             // change even where the type was already linear.
             b.setType(SkinBrushLinear);
             b.rotate(90);
         }},
        {"flipped across", [](SkinBrush &b) { b.flipHorizontal(); }},
        {"read", [](SkinBrush &b) {
             // Reading replaces the brush's values from the element, as readRules checks.
             QDomDocument document;
             QDomElement element = document.createElement(QStringLiteral("Fill"));
             element.setAttribute(QStringLiteral("Color"), QStringLiteral("#123456"));
             b.read(element);
         }},
    };
    // Rows are named "maker, edit", for example "black, opacity": 4 makers by 14 edits give 56
    // rows.
    for (const auto &maker : makers) {
        for (const auto &edit : edits)
            QTest::addRow("%s, %s", maker.first, edit.first) << maker.second << edit.second;
    }
    // A flip upside down changes only what does not lie on the middle line.
    QTest::newRow("gradient down, flipped down")
        << BrushMaker([] { return SkinBrush(Qt::red, Qt::blue, false); })
        << BrushEdit([](SkinBrush &b) { b.flipVertical(); });
}

// Copies share their values until one changes: whichever way one copy is
// changed, the brush it was copied from, the other copies and every brush
// made later the same way keep the values they had.
void TestSkinBrush::aChangedCopyChangesAlone()
{
    QFETCH(BrushMaker, make);
    QFETCH(BrushEdit, edit);
    const SkinBrush original = make();
    const QString values = brushValues(original);
    // Two copies of one original: the edit goes to one, and the other shows that sharing did not
    // carry the edit over.
    SkinBrush copy = original;
    SkinBrush other = original;
    edit(copy);
    QVERIFY(brushValues(copy) != values);
    QVERIFY(copy != original);
    QCOMPARE(brushValues(original), values);
    QCOMPARE(brushValues(other), values);
    // A fresh brush from the maker must match too, so defaults made once for the process are not
    // altered by an edit through a copy.
    QCOMPARE(brushValues(make()), values);
}

void TestSkinBrush::settersClamp()
{
    SkinBrush brush;
    // Each coordinate is clamped to 0..1 on its own: (-1, 2) becomes (0, 1), (0.25, -0.5) becomes
    // (0.25, 0) and (3, 0.75) becomes (1, 0.75).
    brush.setCenter(QPointF(-1, 2));
    brush.setFrom(QPointF(0.25, -0.5));
    brush.setTo(QPointF(3, 0.75));
    QCOMPARE(brush.center(), QPointF(0, 1));
    QCOMPARE(brush.from(), QPointF(0.25, 0));
    QCOMPARE(brush.to(), QPointF(1, 0.75));
    // Opacity is clamped to 0..1 in the same way.
    brush.setOpacity(1.5f);
    QCOMPARE(brush.opacity(), 1.0f);
    brush.setOpacity(-0.2f);
    QCOMPARE(brush.opacity(), 0.0f);

    // The base64 text and the raw bytes are two views of one stored value, and the text reads back
    // unchanged.
    brush.setImageBase64(QStringLiteral("AP8QgA=="));
    QCOMPARE(brush.imageData(), QByteArray("\x00\xff\x10\x80", 4));
    QCOMPARE(brush.imageBase64(), QStringLiteral("AP8QgA=="));
}

void TestSkinBrush::predicates_data()
{
    // Each row lists the expected results of isGradient, isBlack, isWhite, isTransparent and
    // isSolidTransparent, in that order.
    QTest::addColumn<SkinBrush>("brush");
    QTest::addColumn<bool>("gradient");
    QTest::addColumn<bool>("black");
    QTest::addColumn<bool>("white");
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<bool>("solidTransparent");

    QTest::newRow("default") << SkinBrush() << false << false << false << true << true;
    QTest::newRow("black") << SkinBrush::blackBrush() << false << true << false << false << false;
    // Opacity does not count: a black brush at 0.2 opacity is still black.
    SkinBrush faintBlack = SkinBrush::blackBrush();
    faintBlack.setOpacity(0.2f);
    QTest::newRow("black ignores opacity") << faintBlack << false << true << false << false << false;
    QTest::newRow("white") << SkinBrush::whiteBrush() << false << false << true << false << false;
    // Black means exactly two black stops; a third black stop makes isBlack false.
    SkinGradient three(Qt::black);
    three.append(0.5f, Qt::black);
    QTest::newRow("three black stops is not black") << SkinBrush(SkinBrushSolid, three) << false << false
                                                    << false << false << false;
    QTest::newRow("linear") << SkinBrush(Qt::red, Qt::blue, true) << true << false << false << false << false;
    // A radial brush with transparent stops is transparent but not solid-transparent; in these
    // rows only solid brushes are solid-transparent.
    QTest::newRow("radial transparent") << SkinBrush(SkinBrushRadial) << true << false << false << true << false;
    QTest::newRow("conical") << SkinBrush(SkinBrushConical, SkinGradient(Qt::red)) << true << false << false
                             << false << false;

    // Clear ends with opaque red at 0.5: the brush is not transparent, so more than the end stops
    // decide it.
    SkinGradient middle(Qt::transparent);
    middle.insert(1, 0.5f, Qt::red);
    QTest::newRow("gradient opaque only in the middle") << SkinBrush(SkinBrushLinear, middle) << true << false
                                                        << false << false << false;
    // Red with alpha 0 counts as clear, so every stop is clear and the brush is transparent.
    SkinGradient allClear(Qt::transparent);
    allClear.insert(1, 0.5f, QColor(255, 0, 0, 0));
    QTest::newRow("gradient with every stop clear") << SkinBrush(SkinBrushLinear, allClear) << true << false
                                                    << false << true << false;
    // A solid brush with a clear first stop counts as transparent even though its last stop is
    // red.
    SkinGradient clearFirst(Qt::red);
    clearFirst.setFirstColor(Qt::transparent);
    QTest::newRow("solid paints its first stop") << SkinBrush(SkinBrushSolid, clearFirst) << false << false
                                                 << false << true << false;

    // An image brush is transparent when it has no bytes; any bytes, even "x" that cannot decode,
    // make it not transparent.
    QTest::newRow("image without bytes") << SkinBrush(SkinBrushImage) << false << false << false << true << false;
    QTest::newRow("image with bytes") << imageBrush("x") << false << false << false << false << false;
}

void TestSkinBrush::predicates()
{
    QFETCH(SkinBrush, brush);
    QFETCH(bool, gradient);
    QFETCH(bool, black);
    QFETCH(bool, white);
    QFETCH(bool, transparent);
    QFETCH(bool, solidTransparent);

    QCOMPARE(brush.isGradient(), gradient);
    QCOMPARE(brush.isBlack(), black);
    QCOMPARE(brush.isWhite(), white);
    QCOMPARE(brush.isTransparent(), transparent);
    QCOMPARE(brush.isSolidTransparent(), solidTransparent);
}

void TestSkinBrush::equality()
{
    const SkinBrush a(Qt::red, Qt::blue, true);
    SkinBrush b = a;
    QVERIFY(a == b);

    // Point equality has a tolerance: an offset of 1e-13 still compares equal, while 1e-11 does
    // not.
    b.setCenter(QPointF(0.5 + 1e-13, 0.5));
    QVERIFY(a == b);
    b.setCenter(QPointF(0.5 + 1e-11, 0.5));
    QVERIFY(a != b);

    b = a;
    // Opacity, type, stops and image bytes allow no such slack: each change below breaks equality.
    b.setOpacity(0.9999f);
    QVERIFY(a != b);
    b = a;
    b.setType(SkinBrushRadial);
    QVERIFY(a != b);
    b = a;
    b.stops().setLastColor(Qt::green);
    QVERIFY(a != b);
    b = a;
    b.setImageData("png");
    QVERIFY(a != b);
}

void TestSkinBrush::writeAttributes_data()
{
    QTest::addColumn<SkinBrush>("brush");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("texts"); // "Name=text" of the attributes worth checking

    // Values equal to the defaults are left out, so a default brush adds no attributes at all.
    QTest::newRow("default writes nothing") << SkinBrush() << QStringList() << QStringList();

    QTest::newRow("solid red") << SkinBrush(QColor(Qt::red)) << QStringList{"Color"} << QStringList{"Color=#ff0000"};

    SkinBrush halfRed{QColor(Qt::red)};
    halfRed.setOpacity(0.5f);
    // Names must match in sorted order; texts may list any subset of the attributes, in any order.
    QTest::newRow("solid red, half opacity") << halfRed << QStringList{"Color", "Opacity"}
                                             << QStringList{"Opacity=0.5", "Color=#ff0000"};

    SkinBrush halfClear;
    halfClear.setOpacity(0.5f);
    QTest::newRow("transparent with opacity") << halfClear << QStringList{"Opacity"} << QStringList{"Opacity=0.5"};

    SkinBrush linear(Qt::red, Qt::blue, true);
    linear.setCenter(QPointF(0.1, 0.1));
    // A linear brush writes no Center even when it is moved, and writes From and To only where
    // they differ from the defaults.
    QTest::newRow("linear at default points, never Center")
        << linear << QStringList{"Colors", "Positions", "Type"}
        << QStringList{"Type=1", "Positions=0;1", "Colors=#ff0000;#0000ff"};

    SkinBrush moved(Qt::red, Qt::blue, true);
    moved.setFrom(QPointF(0.2, 0.5));
    QTest::newRow("linear with from moved") << moved << QStringList{"Colors", "From", "Positions", "Type"}
                                            << QStringList{"From=0.2,0.5"};
    QTest::newRow("vertical linear") << SkinBrush(Qt::red, Qt::blue, false)
                                     << QStringList{"Colors", "From", "Positions", "To", "Type"}
                                     << QStringList{"From=0.5,0", "To=0.5,1"};

    SkinBrush radial(SkinBrushRadial, SkinGradient(Qt::red));
    QTest::newRow("radial at default centre") << radial << QStringList{"Colors", "Positions", "Type"}
                                              << QStringList{"Type=2"};
    SkinBrush conical(SkinBrushConical, SkinGradient(Qt::red));
    conical.setCenter(QPointF(0.25, 0.5));
    conical.setFrom(QPointF(0.3, 0.3));
    // A conical brush writes Center, but never From, even when From is set.
    QTest::newRow("conical with centre, never From") << conical
                                                     << QStringList{"Center", "Colors", "Positions", "Type"}
                                                     << QStringList{"Center=0.25,0.5", "Type=3"};

    // The default transparent pair of stops is left out, while the type is still written.
    QTest::newRow("transparent gradient writes no stops") << SkinBrush(SkinBrushLinear)
                                                          << QStringList{"Type"} << QStringList{"Type=1"};

    SkinGradient middle(Qt::transparent);
    middle.insert(1, 0.5f, Qt::red);
    // An opaque middle stop forces the stops out; the clear ends are written as #000000, without
    // their alpha.
    QTest::newRow("gradient opaque in the middle is saved")
        << SkinBrush(SkinBrushLinear, middle) << QStringList{"Colors", "Positions", "Type"}
        << QStringList{"Positions=0;0.5;1", "Colors=#000000;#ff0000;#000000"};

    // Image bytes are written as base64 text.
    QTest::newRow("image") << imageBrush(QByteArray("\x00\xff\x10\x80", 4)) << QStringList{"Image", "Type"}
                           << QStringList{"Type=4", "Image=AP8QgA=="};
    QTest::newRow("image without bytes") << SkinBrush(SkinBrushImage) << QStringList{"Type"}
                                         << QStringList{"Type=4"};
}

void TestSkinBrush::writeAttributes()
{
    QFETCH(SkinBrush, brush);
    QFETCH(QStringList, names);
    QFETCH(QStringList, texts);

    const QDomElement element = written(brush);
    QCOMPARE(attributeNames(element), names);
    for (const QString &text : texts) {
        // Each text is split at its first '=': the name comes before it and the expected attribute
        // value after it.
        const QString name = text.section(QLatin1Char('='), 0, 0);
        QCOMPARE(element.attribute(name), text.section(QLatin1Char('='), 1));
    }
}

void TestSkinBrush::roundTrip_data()
{
    QTest::addColumn<SkinBrush>("brush");

    QTest::newRow("default") << SkinBrush();
    QTest::newRow("solid") << SkinBrush(QColor(12, 34, 56));
    SkinBrush faint{QColor(Qt::red)};
    faint.setOpacity(0.25f);
    QTest::newRow("opacity") << faint;
    SkinBrush linear(Qt::red, Qt::blue, false);
    // A third stop at 0.3 and a moved start point check that stop lists and points both survive
    // the trip.
    linear.stops().insert(1, 0.3f, Qt::green);
    linear.setFrom(QPointF(0.125, 0.75));
    QTest::newRow("linear") << linear;
    SkinBrush radial(SkinBrushRadial, SkinGradient(Qt::yellow));
    radial.setCenter(QPointF(0.25, 0.75));
    QTest::newRow("radial") << radial;
    QTest::newRow("conical") << SkinBrush(SkinBrushConical, SkinGradient(Qt::cyan));
    QTest::newRow("image") << imageBrush(pngBytes(fourColourImage()));
}

void TestSkinBrush::roundTrip()
{
    QFETCH(SkinBrush, brush);

    // Starts from a brush with other colours and image bytes, so the comparison fails unless read
    // replaces every value the element leaves out.
    SkinBrush read{QColor(Qt::magenta)};
    read.setImageData("old");
    read.read(written(brush));
    QCOMPARE(read, brush);
}

void TestSkinBrush::readRules()
{
    QDomElement element = m_document.createElement(QStringLiteral("Fill"));
    SkinBrush brush(Qt::red, Qt::blue, true);
    // An element with no attributes resets even a gradient brush to the default brush.
    brush.read(element);
    QCOMPARE(brush, SkinBrush());

    // Stops are replaced only by matching, long enough lists.
    element.setAttribute("Type", "1");
    element.setAttribute("Positions", "0;0.5;1");
    element.setAttribute("Colors", "#ff0000;#0000ff");
    // Three positions against two colours do not match, so the stops stay the default transparent
    // pair.
    brush.read(element);
    QCOMPARE(brush.stops(), SkinGradient(Qt::transparent));
    // Matching lists with a single stop are still too short and are ignored as well.
    element.setAttribute("Positions", "0.5");
    element.setAttribute("Colors", "#ff0000");
    brush.read(element);
    QCOMPARE(brush.stops(), SkinGradient(Qt::transparent));

    // What the file holds is stored unclamped.
    element.setAttribute("Type", "2");
    element.setAttribute("Center", "1.5,-2");
    element.setAttribute("Opacity", "3");
    brush.read(element);
    QCOMPARE(brush.center(), QPointF(1.5, -2));
    QCOMPARE(brush.opacity(), 3.0f);

    // A solid colour gives both stops that colour, alpha not stored.
    QDomElement solid = m_document.createElement(QStringLiteral("Fill"));
    solid.setAttribute("Color", "#00ff00");
    brush.read(solid);
    QCOMPARE(brush.stops(), SkinGradient(Qt::green));
    // A colour written with alpha 128 reads back fully opaque.
    writeXmlColorAttribute(solid, "Color", QColor(255, 0, 0, 128));
    brush.read(solid);
    QCOMPARE(brush.stops().firstColor(), QColor(Qt::red));
}

void TestSkinBrush::controlPointsAndGradients()
{
    // For rect (10, 20, 100, 50), the centre (0.5, 0.5) maps to (10 + 50, 20 + 25) = (60, 45),
    // from (0, 0.5) to (10, 45) and to (1, 0.5) to (110, 45), returned in the order centre, from,
    // to.
    const SkinBrush brush(SkinBrushRadial, SkinGradient(Qt::red));
    const QRectF rect(0, 0, 100, 50);
    QCOMPARE(brush.controlPoints(QRectF(10, 20, 100, 50)),
             (QList<QPointF>{QPointF(60, 45), QPointF(10, 45), QPointF(110, 45)}));
    // A zero-width rectangle gives no control points.
    QVERIFY(brush.controlPoints(QRectF(0, 0, 0, 10)).isEmpty());

    // The centre serves as both centre and focal point; for the 100x50 rect the test expects
    // radius 100 and the two red stops.
    const QRadialGradient radial = brush.radialGradient(rect);
    QCOMPARE(radial.center(), QPointF(50, 25));
    QCOMPARE(radial.focalPoint(), QPointF(50, 25));
    QCOMPARE(radial.radius(), 100.0);
    QCOMPARE(radial.stops().size(), 2);

    // from and to map onto the rect: (0, 0.5) becomes (0, 25) and (1, 0.5) becomes (100, 25).
    const QLinearGradient linear = brush.linearGradient(rect);
    QCOMPARE(linear.start(), QPointF(0, 25));
    QCOMPARE(linear.finalStop(), QPointF(100, 25));
    const QConicalGradient conical = brush.conicalGradient(rect);
    QCOMPARE(conical.center(), QPointF(50, 25));
    QCOMPARE(conical.angle(), 0.0);

    // An empty rectangle gives default gradients without stops.
    const QRectF flat(0, 0, 10, 0);
    QVERIFY(brush.linearGradient(flat) == QLinearGradient());
    QVERIFY(brush.radialGradient(flat) == QRadialGradient());
    QVERIFY(brush.conicalGradient(flat) == QConicalGradient());
    // This radial brush has no image, so its texture brush is NoBrush.
    QCOMPARE(brush.textureBrush(rect).style(), Qt::NoBrush);
}

void TestSkinBrush::toBrushNormalisesRect()
{
    SkinBrush linear(Qt::red, Qt::blue, true);
    // A zero width and a height of minus zero both count as empty and give NoBrush.
    QCOMPARE(linear.toBrush(QRectF(0, 0, 0, 10)).style(), Qt::NoBrush);
    QCOMPARE(linear.toBrush(QRectF(0, 0, 10, -0.0)).style(), Qt::NoBrush);

    // A negative width is normalised first: (10, 0, -10, 10) becomes (0, 0, 10, 10), so the line
    // runs from (0, 5) to (10, 5).
    const QBrush turned = linear.toBrush(QRectF(10, 0, -10, 10));
    QCOMPARE(turned.style(), Qt::LinearGradientPattern);
    const auto *gradient = static_cast<const QLinearGradient *>(turned.gradient());
    QCOMPARE(gradient->start(), QPointF(0, 5));
    QCOMPARE(gradient->finalStop(), QPointF(10, 5));

    QCOMPARE(SkinBrush(QColor(Qt::red)).toBrush(QRectF(0, 0, 5, 5)).color(), QColor(Qt::red));
    QCOMPARE(SkinBrush(SkinBrushRadial).toBrush(QRectF(0, 0, 5, 5)).style(), Qt::RadialGradientPattern);
    QCOMPARE(SkinBrush(SkinBrushConical).toBrush(QRectF(0, 0, 5, 5)).style(), Qt::ConicalGradientPattern);
    QCOMPARE(imageBrush(pngBytes(fourColourImage())).toBrush(QRectF(0, 0, 5, 5)).style(), Qt::TexturePattern);
    // Type 9 is none of the known kinds and gives NoBrush.
    QCOMPARE(SkinBrush(9).toBrush(QRectF(0, 0, 5, 5)).style(), Qt::NoBrush);

    // The opacity is never part of the QBrush.
    SkinBrush faint{QColor(Qt::red)};
    faint.setOpacity(0.5f);
    QCOMPARE(faint.toBrush(QRectF(0, 0, 5, 5)).color().alpha(), 255);
}

void TestSkinBrush::outOfRangeStopsAreDropped()
{
    // The green stops at -0.5 and 1.5 lie outside 0..1; only the two red stops are expected to
    // reach the Qt gradient.
    SkinGradient stops(Qt::red);
    stops.append(-0.5f, Qt::green);
    stops.append(1.5f, Qt::green);
    const SkinBrush brush(SkinBrushLinear, stops);
    const QGradientStops qtStops = brush.linearGradient(QRectF(0, 0, 10, 10)).stops();
    QCOMPARE(qtStops.size(), 2);
    QCOMPARE(qtStops.at(0).second, QColor(Qt::red));
}

void TestSkinBrush::rotateAndFlip()
{
    SkinBrush linear(SkinBrushLinear);
    // A 90 degree turn about the middle takes (0, 0.5)-(1, 0.5) to (0.5, 0)-(0.5, 1); the results
    // are compared within 1e-6 because sine and cosine are not exact.
    linear.rotate(90);
    QVERIFY(qAbs(linear.from().x() - 0.5) < 1e-6 && qAbs(linear.from().y()) < 1e-6);
    QVERIFY(qAbs(linear.to().x() - 0.5) < 1e-6 && qAbs(linear.to().y() - 1) < 1e-6);

    SkinBrush still(SkinBrushLinear);
    // A turn of 0.0005 degrees is expected to leave the brush equal to an unturned one.
    still.rotate(0.0005f);
    QCOMPARE(still, SkinBrush(SkinBrushLinear));

    // Turning far enough pushes the ends out of the unit square: clamped.
    SkinBrush corner(SkinBrushLinear);
    corner.setFrom(QPointF(0, 0));
    corner.setTo(QPointF(1, 0));
    // Turning (0, 0)-(1, 0) by 45 degrees would carry an end outside 0..1; the test checks only
    // that both ends land inside.
    corner.rotate(45);
    QVERIFY(corner.from().y() >= 0 && corner.to().x() <= 1);

    SkinBrush radial(SkinBrushRadial);
    radial.setCenter(QPointF(0.2, 0.3));
    // Rotation leaves the radial centre at (0.2, 0.3).
    radial.rotate(90);
    QCOMPARE(radial.center(), QPointF(0.2, 0.3));

    radial.setFrom(QPointF(0.1, 0.4));
    // A horizontal flip maps x to 1 - x for every point: centre 0.2 becomes 0.8, from 0.1 becomes
    // 0.9 and to 1 becomes 0.
    radial.flipHorizontal();
    QCOMPARE(radial.center(), QPointF(0.8, 0.3));
    QCOMPARE(radial.from(), QPointF(0.9, 0.4));
    QCOMPARE(radial.to(), QPointF(0, 0.5));
    // A vertical flip maps y to 1 - y: 0.3 becomes 0.7, 0.4 becomes 0.6, and the to point at 0.5
    // stays where it is.
    radial.flipVertical();
    QCOMPARE(radial.center(), QPointF(0.8, 0.7));
    QCOMPARE(radial.from(), QPointF(0.9, 0.6));
    QCOMPARE(radial.to(), QPointF(0, 0.5));
}

void TestSkinBrush::paintSolid()
{
    QImage image = canvas(40, 40);
    QPainter painter(&image);
    // The painter's 0.3 opacity is replaced, not combined: the red square comes out fully opaque
    // and the painter is left at 1.0.
    painter.setOpacity(0.3);
    SkinBrush(QColor(Qt::red)).fillRect(&painter, QRectF(10, 10, 20, 20));
    QCOMPARE(painter.opacity(), 1.0);

    SkinBrush faint{QColor(Qt::blue)};
    faint.setOpacity(0.5f);
    // The brush's own 0.5 opacity does apply, giving an alpha of about 128 at (4, 36).
    faint.fillRect(&painter, QRectF(0, 32, 8, 8));
    SkinBrush(QColor(Qt::green)).fillEllipse(&painter, QRectF(30, 0, 10, 10));
    painter.end();

    QCOMPARE(image.pixel(15, 15), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(29, 29), qRgb(255, 0, 0));
    // The 20x20 fill from (10, 10) covers pixels 10 to 29 only.
    QCOMPARE(image.pixel(30, 30), 0u);
    QCOMPARE(image.pixel(5, 5), 0u);
    QVERIFY(qAbs(qAlpha(image.pixel(4, 36)) - 128) <= 1);
    QCOMPARE(qBlue(image.pixel(4, 36)), 255);
    QCOMPARE(image.pixel(35, 5), qRgb(0, 255, 0));
    // Pixel (30, 0) is a corner of the ellipse's bounding box and lies outside the ellipse.
    QCOMPARE(image.pixel(30, 0), 0u);
}

void TestSkinBrush::paintGradients()
{
    QImage image = canvas(100, 40);
    QPainter painter(&image);
    // The top band runs left to right and the lower band top to bottom; pixels near each end are
    // checked with a small margin for interpolation.
    SkinBrush(Qt::red, Qt::blue, true).fillRect(&painter, QRectF(0, 0, 100, 10));
    SkinBrush(Qt::red, Qt::blue, false).fillRect(&painter, QRectF(0, 10, 100, 30));
    painter.end();

    QVERIFY(qRed(image.pixel(1, 5)) > 240 && qBlue(image.pixel(1, 5)) < 15);
    QVERIFY(qBlue(image.pixel(98, 5)) > 240 && qRed(image.pixel(98, 5)) < 15);
    QVERIFY(qRed(image.pixel(50, 11)) > 240);
    QVERIFY(qBlue(image.pixel(50, 38)) > 240);
}

void TestSkinBrush::paintPartlyTransparentGradient()
{
    SkinGradient stops(Qt::transparent);
    stops.insert(1, 0.5f, Qt::red);
    const SkinBrush brush(SkinBrushLinear, stops);

    QImage image = canvas(101, 4);
    QPainter painter(&image);
    // Across 101 pixels the 0.5 stop falls on pixel 50, which is opaque, while pixel 0 sits at the
    // clear end.
    brush.fillRect(&painter, QRectF(0, 0, 101, 4));
    painter.end();
    QVERIFY(qAlpha(image.pixel(50, 2)) > 240);
    QVERIFY(qAlpha(image.pixel(0, 2)) < 10);
}

void TestSkinBrush::paintImageStretched()
{
    const SkinBrush brush = imageBrush(pngBytes(fourColourImage()));
    QImage image = canvas(30, 30);
    QPainter painter(&image);
    // As with the solid fill, the painter's 0.4 opacity does not dim the image, and the painter is
    // left at 1.0 with no clip of its own.
    painter.setOpacity(0.4);
    brush.fillRect(&painter, QRectF(0.4, 0.4, 20.2, 19.6)); // rounds to (0, 0, 20, 20)
    QCOMPARE(painter.opacity(), 1.0);
    QVERIFY(!painter.hasClipping());
    painter.end();

    // The 2x2 picture stretched to 20x20 gives each source pixel a 10x10 quadrant; (25, 25) lies
    // outside the fill.
    QCOMPARE(image.pixel(5, 5), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(15, 5), qRgb(0, 255, 0));
    QCOMPARE(image.pixel(5, 15), qRgb(0, 0, 255));
    QCOMPARE(image.pixel(15, 15), qRgb(255, 255, 255));
    QCOMPARE(image.pixel(25, 25), 0u);
}

void TestSkinBrush::paintImageKeepsCallersClip()
{
    const SkinBrush brush = imageBrush(pngBytes(fourColourImage()));
    QImage image = canvas(40, 40);
    QPainter painter(&image);
    // The caller's clip limits the image fill and is still in place afterwards, so the green fill
    // that follows is clipped to the same 10-pixel strip.
    painter.setClipRect(QRect(0, 0, 10, 40));
    brush.fillRect(&painter, QRectF(0, 0, 40, 40));
    QVERIFY(painter.hasClipping());
    QCOMPARE(painter.clipBoundingRect(), QRectF(0, 0, 10, 40));
    SkinBrush(QColor(Qt::green)).fillRect(&painter, QRectF(0, 0, 40, 40));
    painter.end();

    QCOMPARE(image.pixel(5, 5), qRgb(0, 255, 0));
    QCOMPARE(image.pixel(30, 30), 0u);
}

void TestSkinBrush::paintImageClippedToPath()
{
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    const SkinBrush brush = imageBrush(pngBytes(picture));

    QImage image = canvas(40, 40);
    QPainter painter(&image);
    QPainterPath ellipse;
    ellipse.addEllipse(QRectF(0, 0, 40, 40));
    // An image fill of a path is clipped to the path: the centre is red, the corners (1, 1) and
    // (38, 38) stay clear, and no clip is left on the painter.
    brush.fillPath(&painter, ellipse);
    QVERIFY(!painter.hasClipping());
    // A zero-size ellipse paints nothing.
    brush.fillEllipse(&painter, QRectF(0, 0, 0, 0));
    painter.end();

    QCOMPARE(image.pixel(20, 20), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(1, 1), 0u);
    QCOMPARE(image.pixel(38, 38), 0u);
}

void TestSkinBrush::strokes()
{
    QImage image = canvas(40, 40);
    QPainter painter(&image);
    painter.setBrush(Qt::yellow);
    const SkinBrush red{QColor(Qt::red)};
    // With a 1-pixel pen on half-pixel coordinates, the edges fall on columns 5 and 15 and the
    // inside (10, 10) stays empty; the painter's yellow brush is neither used nor changed.
    red.strokeRect(&painter, QRectF(5.5, 5.5, 10, 10));
    QCOMPARE(painter.brush().color(), QColor(Qt::yellow));
    QCOMPARE(painter.pen().widthF(), 1.0);
    // Straight lines still paint although their rectangle is flat.
    red.strokeLine(&painter, QPointF(0, 30.5), QPointF(40, 30.5));
    QPainterPath vertical;
    vertical.moveTo(35.5, 0);
    vertical.lineTo(35.5, 20);
    // The path stroke paints the vertical line at x = 35.5, which the check reads at (35, 10).
    red.strokePath(&painter, vertical);
    painter.end();

    QCOMPARE(image.pixel(5, 10), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(15, 10), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(10, 10), 0u);
    QCOMPARE(image.pixel(20, 30), qRgb(255, 0, 0));
    QCOMPARE(image.pixel(35, 10), qRgb(255, 0, 0));
}

void TestSkinBrush::pictureIsDecodedOnceAndShared()
{
    // cacheKey identifies the image data, so equal keys show that one decoded picture is shared by
    // the brush and its copy.
    SkinBrush a = imageBrush(pngBytes(fourColourImage()));
    const SkinBrush copy = a;
    const QImage first = a.picture();
    QCOMPARE(first.size(), QSize(2, 2));
    QCOMPARE(first.pixel(1, 0), qRgb(0, 255, 0));
    QCOMPARE(a.picture().cacheKey(), first.cacheKey());
    QCOMPARE(copy.picture().cacheKey(), first.cacheKey());

    // New bytes give a new picture; the copy keeps its own.
    QImage other(3, 1, QImage::Format_ARGB32);
    other.fill(Qt::blue);
    // New bytes give a a new 3x1 picture while copy keeps the first one.
    a.setImageData(pngBytes(other));
    QCOMPARE(a.picture().size(), QSize(3, 1));
    QCOMPARE(copy.picture().cacheKey(), first.cacheKey());

    SkinBrush encoded(SkinBrushImage);
    // encodeImage stores the pixmap as PNG bytes, which decode back to the blue pixels.
    encoded.encodeImage(QPixmap::fromImage(other));
    QCOMPARE(encoded.picture().pixel(2, 0), qRgb(0, 0, 255));
    QVERIFY(encoded.imageData().startsWith("\x89PNG"));
}

// Two threads asking one brush's copies for the picture at the same moment,
// as the bands of two paints of the same shapes may: both get the one
// picture, decoded once. Decoded by each, the second would replace the
// first under the other thread's read.
void TestSkinBrush::pictureIsDecodedOnceByThreadsAtOnce()
{
    // Large and noisy enough that a decode takes a while.
    const QByteArray bytes = pngBytes(randomImage(400, 300, QImage::Format_ARGB32, 7));
    // Twenty rounds, each with a fresh brush, so that the two decodes overlap in at least some of
    // them.
    for (int round = 0; round < 20; ++round) {
        const SkinBrush brush = imageBrush(bytes);
        std::atomic<int> ready{0};
        std::vector<QImage> pictures(2);
        std::vector<std::thread> readers;
        for (QImage &picture : pictures) {
            // The brush is captured by value, so each thread reads its own copy of the one brush.
            readers.emplace_back([&ready, &picture, brush]() {
                // Each thread counts itself in and yields until both have, so the two picture()
                // calls start together.
                ++ready;
                while (ready.load() < 2)
                    std::this_thread::yield();
                picture = brush.picture();
            });
        }
        for (std::thread &reader : readers)
            reader.join();
        QCOMPARE(pictures.at(0).size(), QSize(400, 300));
        // Both threads, and a later call on the brush, get the same picture data.
        QCOMPARE(pictures.at(1).cacheKey(), pictures.at(0).cacheKey());
        QCOMPARE(brush.picture().cacheKey(), pictures.at(0).cacheKey());
    }
}

void TestSkinBrush::undecodableImagePaintsNothing()
{
    // Bytes that do not decode give a null picture and NoBrush, and the fill leaves the canvas
    // unchanged.
    const SkinBrush brush = imageBrush("definitely not a png");
    QVERIFY(brush.picture().isNull());
    QCOMPARE(brush.toBrush(QRectF(0, 0, 5, 5)).style(), Qt::NoBrush);
    QImage image = canvas(10, 10);
    QPainter painter(&image);
    brush.fillRect(&painter, QRectF(0, 0, 10, 10));
    painter.end();
    QCOMPARE(image, canvas(10, 10));
}

void TestSkinBrush::oversizedImageKeepsBytes()
{
    // 70 megapixels of a one-bit picture: a small file, a huge decode.
    QImage huge(70000, 1000, QImage::Format_Mono);
    // Filled with a single value so the PNG stays small; huge is then released so only the bytes
    // remain.
    huge.fill(1);
    const QByteArray bytes = pngBytes(huge);
    huge = QImage();
    QVERIFY(!bytes.isEmpty());

    const SkinBrush brush = imageBrush(bytes);
    // The picture is expected to be null at this size, and the fill paints nothing.
    QVERIFY(brush.picture().isNull());
    QImage image = canvas(10, 10);
    QPainter painter(&image);
    brush.fillRect(&painter, QRectF(0, 0, 10, 10));
    painter.end();
    QCOMPARE(image, canvas(10, 10));

    SkinBrush read;
    // The bytes still survive a write and read unchanged, and the brushes compare equal.
    read.read(written(brush));
    QCOMPARE(read.imageData(), bytes);
    QCOMPARE(read, brush);
}

void TestSkinBrush::loadImageFile_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<float>("scale");
    QTest::addColumn<QSize>("expected");

    // Each row gives the file's size, the requested scale and the expected picture size; 400x200
    // is expected to stay whole at 0.5, while 400x300 halves to 200x150.
    QTest::newRow("too low to shrink") << QSize(400, 200) << 0.5f << QSize(400, 200);
    QTest::newRow("halved") << QSize(400, 300) << 0.5f << QSize(200, 150);
    // A scale of 0.05 is raised to 0.1, so 400x300 becomes 40x30.
    QTest::newRow("scale raised to 0.1") << QSize(400, 300) << 0.05f << QSize(40, 30);
    QTest::newRow("scale 1 keeps") << QSize(400, 300) << 1.0f << QSize(400, 300);
    QTest::newRow("scale above 1 keeps") << QSize(300, 300) << 2.0f << QSize(300, 300);
    // Sizes are truncated: 301 * 0.5 = 150.5 gives 150, and 333 * 0.5 = 166.5 gives 166.
    QTest::newRow("truncated") << QSize(301, 333) << 0.5f << QSize(150, 166);
}

void TestSkinBrush::loadImageFile()
{
    QFETCH(QSize, size);
    QFETCH(float, scale);
    QFETCH(QSize, expected);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    const QString fileName = dir.filePath(QStringLiteral("picture.png"));
    // Saved as a PNG in the temporary directory, which QTemporaryDir removes at the end of the
    // test.
    QVERIFY(picture.save(fileName));

    SkinBrush brush(SkinBrushImage);
    brush.loadImageFile(fileName, scale);
    QVERIFY(brush.imageData().startsWith("\x89PNG"));
    QCOMPARE(brush.picture().size(), expected);
    // The middle pixel keeps the fill colour after scaling.
    QCOMPARE(brush.picture().pixel(expected.width() / 2, expected.height() / 2), QColor(Qt::darkGreen).rgb());
}

void TestSkinBrush::loadImageFileFailureLeavesNoImage()
{
    QTemporaryDir dir;
    // A text file with a .png name, so the load fails on its content rather than on its name.
    QFile text(dir.filePath(QStringLiteral("notes.png")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("just text");
    text.close();

    SkinBrush brush = imageBrush(pngBytes(fourColourImage()));
    // A failed load clears the bytes that were there before, so no old picture is left behind.
    brush.loadImageFile(text.fileName(), 1.0f);
    QVERIFY(brush.imageData().isEmpty());
    QVERIFY(brush.picture().isNull());

    brush = imageBrush(pngBytes(fourColourImage()));
    // A missing file clears the bytes in the same way.
    brush.loadImageFile(dir.filePath(QStringLiteral("missing.png")), 1.0f);
    QVERIFY(brush.imageData().isEmpty());
}

void TestSkinBrush::blurSinglePixel()
{
    QImage image = canvas(7, 7);
    image.setPixel(3, 3, qRgba(255, 255, 255, 255));
    // blurImageOnce returns a new image owned by the caller, hence the unique_ptr.
    const std::unique_ptr<QImage> blurred(blurImageOnce(image));

    QCOMPARE(blurred->format(), QImage::Format_ARGB32);
    QCOMPARE(blurred->size(), image.size());
    // The single white pixel spreads symmetrically: the centre keeps 66, the four side neighbours
    // 28, the four diagonals and (1, 3) two steps away 9, and (1, 1) nothing; red follows alpha.
    QCOMPARE(qAlpha(blurred->pixel(3, 3)), 66);
    QCOMPARE(qRed(blurred->pixel(3, 3)), 66);
    for (const QPoint &p : {QPoint(2, 3), QPoint(4, 3), QPoint(3, 2), QPoint(3, 4)})
        QCOMPARE(qAlpha(blurred->pixel(p)), 28);
    for (const QPoint &p : {QPoint(2, 2), QPoint(4, 2), QPoint(2, 4), QPoint(4, 4)})
        QCOMPARE(qAlpha(blurred->pixel(p)), 9);
    QCOMPARE(qAlpha(blurred->pixel(1, 3)), 9);
    QCOMPARE(blurred->pixel(1, 1), 0u);
    QCOMPARE(blurred->pixel(0, 0), 0u);
    // The source is left alone.
    QCOMPARE(image.pixel(3, 3), qRgba(255, 255, 255, 255));
}

void TestSkinBrush::blurMatchesDefinition_data()
{
    QTest::addColumn<QImage>("image");

    // The sizes include 1x1 and single rows and columns, so the blur's edges are reached on every
    // side.
    const QList<QSize> sizes{QSize(1, 1), QSize(1, 6), QSize(6, 1), QSize(2, 3), QSize(5, 5), QSize(13, 9)};
    const QList<QPair<QImage::Format, const char *>> formats{
        {QImage::Format_ARGB32, "ARGB32"},
        {QImage::Format_RGB32, "RGB32"},
        {QImage::Format_ARGB32_Premultiplied, "ARGB32 premultiplied"},
        {QImage::Format_RGB16, "RGB16"},
        {QImage::Format_RGBA8888, "RGBA8888"},
        {QImage::Format_Grayscale8, "Grayscale8"}};
    // The seed rises with each row, so every row has its own pixels.
    quint32 seed = 1;
    for (const auto &format : formats) {
        for (const QSize &size : sizes) {
            const QByteArray name = QByteArray(format.second) + ' ' + QByteArray::number(size.width()) + 'x'
                + QByteArray::number(size.height());
            QTest::newRow(name.constData()) << randomImage(size.width(), size.height(), format.first, seed++);
        }
    }
}

void TestSkinBrush::blurMatchesDefinition()
{
    QFETCH(QImage, image);

    const std::unique_ptr<QImage> fast(blurImageOnce(image));
    const QImage reference = referenceBlurOnce(image);
    // The fast blur must match the reference in format and in every pixel.
    QCOMPARE(fast->format(), reference.format());
    QCOMPARE(*fast, reference);

    // Three passes must equal three reference passes: reference is already one, and two more are
    // applied to it.
    const std::unique_ptr<QImage> three(blurImage(image, 3));
    QCOMPARE(*three, referenceBlurOnce(referenceBlurOnce(reference)));
}

void TestSkinBrush::blurIndexedImage()
{
    QImage indexed(6, 4, QImage::Format_Indexed8);
    // Three table entries, clear, opaque red and half-clear blue, cycled across the pixels by (x +
    // y) % 3.
    indexed.setColorTable({qRgba(0, 0, 0, 0), qRgba(255, 0, 0, 255), qRgba(0, 0, 255, 128)});
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            indexed.setPixel(x, y, uint((x + y) % 3));

    const std::unique_ptr<QImage> blurred(blurImageOnce(indexed));
    QCOMPARE(blurred->format(), QImage::Format_ARGB32);
    // The blur of an indexed image equals the reference blur of its ARGB32 conversion.
    QCOMPARE(*blurred, referenceBlurOnce(indexed.convertToFormat(QImage::Format_ARGB32)));
}

void TestSkinBrush::blurPasses()
{
    const QImage image = randomImage(9, 7, QImage::Format_ARGB32, 99);
    // Zero or negative passes give an unblurred copy equal to the source.
    for (int passes : {0, -3}) {
        const std::unique_ptr<QImage> copy(blurImage(image, passes));
        QCOMPARE(*copy, image);
    }
    // A null image gives a non-null pointer to a null image, for one pass and for four.
    const std::unique_ptr<QImage> none(blurImageOnce(QImage()));
    QVERIFY(none->isNull());
    const std::unique_ptr<QImage> empty(blurImage(QImage(), 4));
    QVERIFY(empty->isNull());
}

void TestSkinBrush::blurPassesAreCapped()
{
    // A hard edge between white and black keeps moving with every pass.
    QImage image(160, 2, QImage::Format_ARGB32);
    // White for x below 80 and black from 80 on, both rows alike.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            image.setPixel(x, y, x < 80 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));

    const std::unique_ptr<QImage> capped(blurImage(image, MaxBlurPasses));
    const std::unique_ptr<QImage> oneLess(blurImage(image, MaxBlurPasses - 1));
    const std::unique_ptr<QImage> huge(blurImage(image, 1000000));
    // Each pass up to MaxBlurPasses still changes the image, and a million passes give the same
    // image as MaxBlurPasses.
    QVERIFY(*capped != *oneLess);
    QCOMPARE(*huge, *capped);
}

// Creates the application and runs every private slot of TestSkinBrush as a test.
QTEST_MAIN(TestSkinBrush)
#include "tst_skinbrush.moc"
