// The layout of a shape's text that the page's paint and the in-place editor
// share: what is cut, where the editor's caret goes, and where the outlines
// of large glyphs lie.
#include "support/pixels.h"
#include "support/shapes.h"

#include "model/sketchdocument.h"
#include "model/sketchgroup.h"
#include "model/sketchlayer.h"
#include "model/sketchtextalign.h"
#include "model/sketchtextlayout.h"

#include <QApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

namespace {

const QString kText = QStringLiteral("A few words that wrap\nover lines, then\n\nan empty one and a last line");

QFont testFont()
{
    // A font the build installs, so that the wraps are the same everywhere.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(16);
    return font;
}

} // namespace

class TestSketchTextLayout : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void caretsAndPositionsAgree_data();
    void caretsAndPositionsAgree();
    void selectionCoversEachLineItSpans();
    void textPastTheAreaIsCutAndNeverPainted();
    void whatTheCutTakesOffIsPaintedApart_data();
    void whatTheCutTakesOffIsPaintedApart();
    void caretsKeepTheLineOfAWrapWithoutBlank_data();
    void caretsKeepTheLineOfAWrapWithoutBlank();
    void outlinesLieWhereTheGlyphsAreDrawn_data();
    void outlinesLieWhereTheGlyphsAreDrawn();
    void setsTheTextFromTheFontAlone_data();
    void setsTheTextFromTheFontAlone();
    void invisibleCharactersKeepTheirCaret_data();
    void invisibleCharactersKeepTheirCaret();
    void documentsHoldNoTextPastTheBound_data();
    void documentsHoldNoTextPastTheBound();
    void aTextPastTheBoundPaintsNothing();
};

void TestSketchTextLayout::caretsAndPositionsAgree_data()
{
    QTest::addColumn<int>("align");
    QTest::newRow("left") << int(SketchTextAlignLeft);
    QTest::newRow("centred") << int(SketchTextAlignCenter);
    QTest::newRow("right") << int(SketchTextAlignRight);
    QTest::newRow("a code of no layout of its own") << 7;
    QTest::newRow("vertical") << int(SketchTextAlignVertical);
}

void TestSketchTextLayout::caretsAndPositionsAgree()
{
    QFETCH(int, align);
    const SketchTextLayout layout(kText, testFont(), Qt::black, align, QRectF(10.5, 20, 150, 200));
    QVERIFY(layout.lineCount() >= 5);
    const qreal across = QFontMetricsF(testFont()).maxWidth();

    for (int position = 0; position <= kText.size(); ++position) {
        const QRectF caret = layout.caretRect(position);
        // The caret of a position leads back to it.
        QCOMPARE(layout.positionAt(caret.center()), position);
        const int line = layout.lineOf(position);
        QVERIFY(position >= layout.lineStart(line) && position <= layout.lineEnd(line));
        // Down and up go to the next and the previous line, about where the
        // caret stood across it (the next and the previous character of
        // vertical text).
        const int below = layout.positionBelow(position);
        const int above = layout.positionAbove(position);
        if (layout.isVertical()) {
            QCOMPARE(below, qMin(position + 1, kText.size()));
            QCOMPARE(above, qMax(position - 1, 0));
            continue;
        }
        // Where the caret stands past the end of a shorter line, it goes to
        // that end.
        auto nearAcross = [&](int target, int targetLine) {
            return qAbs(layout.caretRect(target).x() - caret.x()) <= across || target == layout.lineStart(targetLine)
                || target == layout.lineEnd(targetLine);
        };
        if (line + 1 < layout.lineCount()) {
            QCOMPARE(layout.lineOf(below), line + 1);
            QVERIFY(nearAcross(below, line + 1));
            QVERIFY(layout.caretRect(below).top() > caret.top());
        } else {
            QCOMPARE(below, position);
        }
        if (line > 0) {
            QCOMPARE(layout.lineOf(above), line - 1);
            QVERIFY(nearAcross(above, line - 1));
        } else {
            QCOMPARE(above, position);
        }
    }
    // A line that wraps ends its caret before the blank it breaks at.
    if (!layout.isVertical()) {
        const int end = layout.lineEnd(0);
        QCOMPARE(kText.at(end), QLatin1Char(' '));
        QCOMPARE(layout.lineStart(1), end + 1);
    }
}

void TestSketchTextLayout::selectionCoversEachLineItSpans()
{
    const SketchTextLayout layout(kText, testFont(), Qt::black, SketchTextAlignCenter, QRectF(0, 0, 150, 200));
    const int from = layout.lineStart(0) + 2;
    const int to = layout.lineStart(2) + 3;
    const QVector<QRectF> rects = layout.selectionRects(to, from);
    QCOMPARE(rects.size(), 3);
    QCOMPARE(rects.first().left(), layout.caretRect(from).x());
    QCOMPARE(rects.first().top(), layout.caretRect(from).top());
    QCOMPARE(rects.at(1).left(), layout.caretRect(layout.lineStart(1)).x());
    QCOMPARE(rects.last().right(), layout.caretRect(to).x());
    QCOMPARE(rects.last().bottom(), layout.caretRect(to).bottom());
    QVERIFY(layout.selectionRects(from, from).isEmpty());
}

void TestSketchTextLayout::textPastTheAreaIsCutAndNeverPainted()
{
    // A long line in a bubble's box: the lines laid out reach past the box
    // at the top and the bottom, and the rest of the text is not painted.
    QImage image(400, 300, QImage::Format_ARGB32);
    image.fill(Qt::white);
    const QString text = QString(QStringLiteral("word ")).repeated(30);
    const QRectF area(40, 60, 210, 100);
    const SketchTextLayout layout(text, testFont(), Qt::black, SketchTextAlignCenter, area);
    QVERIFY(layout.paintedLineCount() < layout.lineCount());
    const int last = layout.paintedLineCount() - 1;
    QVERIFY(layout.caretRect(0).top() < layout.rect().top());
    QVERIFY(layout.caretRect(layout.lineStart(last)).bottom() > layout.rect().bottom());
    QStringList painted = layout.paintedLines();
    QCOMPARE(painted.size(), layout.paintedLineCount());
    QVERIFY(text.startsWith(painted.join(QString())));

    QPainter painter(&image);
    layout.paint(&painter);
    painter.end();
    int inside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(255, 255, 255))
                continue;
            QVERIFY2(layout.rect().adjusted(-1, -1, 1, 1).contains(QPointF(x, y)),
                     qPrintable(QStringLiteral("ink at %1, %2").arg(x).arg(y)));
            ++inside;
        }
    }
    QVERIFY(inside > 100);
}

void TestSketchTextLayout::whatTheCutTakesOffIsPaintedApart_data()
{
    QTest::addColumn<int>("align");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRectF>("area");
    // Whether the page cuts anything off.
    QTest::addColumn<bool>("cut");
    const QString words = QString(QStringLiteral("word ")).repeated(30);
    QTest::newRow("lines below the area") << int(SketchTextAlignCenter) << words << QRectF(40, 60, 210, 100) << true;
    QTest::newRow("left-aligned") << int(SketchTextAlignLeft) << words << QRectF(40, 60, 210, 100) << true;
    QTest::newRow("a word wider than the area")
        << int(SketchTextAlignLeft) << QStringLiteral("Unbreakable") << QRectF(40, 60, 50, 100) << true;
    QTest::newRow("an area of no height") << int(SketchTextAlignCenter) << words << QRectF(40, 60, 210, 1) << true;
    QTest::newRow("text that fits") << int(SketchTextAlignCenter) << QStringLiteral("A few words")
                                    << QRectF(40, 60, 210, 100) << false;
    QTest::newRow("vertical text, painted whole")
        << int(SketchTextAlignVertical) << QStringLiteral("columns of letters").repeated(3) << QRectF(200, 60, 60, 100)
        << false;
}

// The page's paint keeps inside the area; what it leaves out is painted
// apart, past the area, where the caret of that text goes.
void TestSketchTextLayout::whatTheCutTakesOffIsPaintedApart()
{
    QFETCH(int, align);
    QFETCH(QString, text);
    QFETCH(QRectF, area);
    QFETCH(bool, cut);
    QImage image(500, 700, QImage::Format_ARGB32);
    image.fill(Qt::white);
    const SketchTextLayout layout(text, testFont(), Qt::black, align, area);
    {
        QPainter painter(&image);
        layout.paintCutOff(&painter);
    }
    // An area of no size holds nothing.
    const QRectF inside = layout.rect().isValid() ? layout.rect().adjusted(1, 1, -1, -1) : QRectF();
    const QRectF covered = layout.laidOutRect().adjusted(-2, -2, 2, 2);
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(255, 255, 255))
                continue;
            ++ink;
            const QPointF centre(x + 0.5, y + 0.5);
            QVERIFY2(!inside.contains(centre) && covered.contains(centre),
                     qPrintable(QStringLiteral("ink at %1, %2").arg(x).arg(y)));
        }
    }
    QCOMPARE(ink > 0, cut);
    // The caret at the end of the text lies where the text is laid out.
    QVERIFY(covered.contains(layout.caretRect(text.size()).center()));
}

void TestSketchTextLayout::caretsKeepTheLineOfAWrapWithoutBlank_data()
{
    QTest::addColumn<int>("align");
    QTest::newRow("left") << int(SketchTextAlignLeft);
    QTest::newRow("centred") << int(SketchTextAlignCenter);
    QTest::newRow("right") << int(SketchTextAlignRight);
}

// Chinese wraps between any two characters: the end of one line is the start
// of the next, and the caret shows on the line it is said to be on.
void TestSketchTextLayout::caretsKeepTheLineOfAWrapWithoutBlank()
{
    QFETCH(int, align);
    const QString text = QStringLiteral(u"我们在这个对话框里输入一段很长的中文文字，看看光标是否跟着画出来的行走。");
    const SketchTextLayout layout(text, testFont(), Qt::black, align, QRectF(10, 20, 120, 300));
    QVERIFY(layout.lineCount() >= 3);
    const int end = layout.lineEnd(0);
    QCOMPARE(end, layout.lineStart(1));
    // Said to be on the first line, the caret shows at its end; by itself,
    // at the start of the second.
    const QRectF atEnd = layout.caretRect(SketchTextLayout::Caret{end, 0});
    const QRectF atStart = layout.caretRect(end);
    QCOMPARE(atEnd.top(), layout.caretRect(0).top());
    QVERIFY(atEnd.x() > layout.caretRect(end - 1).x());
    QVERIFY(atStart.top() > atEnd.top());
    QCOMPARE(layout.caretOn(end, 7).line, 1);
    // Past the end of the first line: at its end, on it.
    const SketchTextLayout::Caret past = layout.caretAt(atEnd.center() + QPointF(5, 0));
    QCOMPARE(past.position, end);
    QCOMPARE(past.line, 0);
    // Down and up from there: the second line and back to the first.
    const SketchTextLayout::Caret below = layout.caretBelow(past);
    QCOMPARE(below.line, 1);
    QVERIFY(below.position > layout.lineStart(1) && below.position <= layout.lineEnd(1));
    QCOMPARE(layout.caretAbove(below).line, 0);
}

void TestSketchTextLayout::outlinesLieWhereTheGlyphsAreDrawn_data()
{
    QTest::addColumn<int>("align");
    QTest::addColumn<QRectF>("area");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("decorated");
    const QString cutText = QStringLiteral("Unbreakable words\nin a small box");
    const QString columns = QStringLiteral("Columns\nof tall, wide glyphs");
    QTest::newRow("left") << int(SketchTextAlignLeft) << QRectF(20.3, 10.7, 560, 420) << kText << false;
    QTest::newRow("centred") << int(SketchTextAlignCenter) << QRectF(10, 20, 580, 400) << kText << false;
    QTest::newRow("right") << int(SketchTextAlignRight) << QRectF(15.5, 5, 570, 440) << kText << false;
    QTest::newRow("cut at every side") << int(SketchTextAlignCenter) << QRectF(100, 150, 300, 100) << cutText
                                       << false;
    QTest::newRow("vertical") << int(SketchTextAlignVertical) << QRectF(30.6, 10, 520, 440) << columns << false;
    QTest::newRow("underlined, struck and overlined, left")
        << int(SketchTextAlignLeft) << QRectF(20.3, 10.7, 560, 420) << kText << true;
    QTest::newRow("underlined, struck and overlined, right")
        << int(SketchTextAlignRight) << QRectF(15.5, 5, 570, 440) << kText << true;
    QTest::newRow("underlined, struck and overlined, cut")
        << int(SketchTextAlignCenter) << QRectF(100, 150, 300, 100) << cutText << true;
    QTest::newRow("underlined, struck and overlined, vertical")
        << int(SketchTextAlignVertical) << QRectF(30.6, 10, 520, 440) << columns << true;
}

// Glyphs far larger than the pictures the engine keeps of them: the outlines
// the layout hands out fill the very pixels that drawing the same text in a
// rectangle (or each character of vertical text in its cell) fills, but
// for the last shade of an edge.
void TestSketchTextLayout::outlinesLieWhereTheGlyphsAreDrawn()
{
    QFETCH(int, align);
    QFETCH(QRectF, area);
    QFETCH(QString, text);
    QFETCH(bool, decorated);
    QFont font = testFont();
    font.setPixelSize(80);
    font.setUnderline(decorated);
    font.setStrikeOut(decorated);
    font.setOverline(decorated);
    const QColor colour(30, 60, 140);
    QImage blank(600, 460, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::white);

    // Each on a thread of its own that drew no text before, so that the
    // engine takes the same outlines from the font as the layout does.
    QImage outlined = blank;
    bool anyOutlines = false;
    std::thread([&] {
        const SketchTextLayout layout(text, font, colour, align, area);
        const OutlinedText outlines = layout.outlines();
        anyOutlines = !outlines.isEmpty();
        QPainter painter(&outlined);
        outlines.fill(&painter);
    }).join();
    QVERIFY(anyOutlines);
    QImage drawn = blank;
    std::thread([&] {
        const SketchTextLayout layout(text, font, colour, align, area);
        QPainter painter(&drawn);
        painter.setFont(font);
        painter.setPen(colour);
        if (!layout.isVertical()) {
            painter.drawText(layout.rect(), text, QTextOption(sketchTextAlignment(align)));
            return;
        }
        const int cellHeight = QFontMetrics(font).height();
        for (int position = 0; position < text.size(); ++position) {
            if (text.at(position) == QLatin1Char('\n'))
                continue;
            const QRectF caret = layout.caretRect(position);
            painter.drawText(QRectF(caret.x(), caret.y(), caret.width(), cellHeight), Qt::AlignHCenter | Qt::AlignVCenter,
                             QString(text.at(position)));
        }
    }).join();

    QVERIFY(inkedPixels(drawn, qRgb(255, 255, 255)) > 5000);
    QCOMPARE(differingPixels(outlined, drawn, 8), 0);
}

void TestSketchTextLayout::setsTheTextFromTheFontAlone_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("the font asks for full hinting") << "hinting";
    QTest::newRow("a size in points, on a picture of 144 dpi") << "points";
    QTest::newRow("a bold application font") << "application font";
}

// What asks for something else besides the font and the text (the font's
// hinting, the resolution of the picture, the font of the application)
// moves no glyph: the lines, the carets and the pixels are those of a font
// of that size in pixels.
void TestSketchTextLayout::setsTheTextFromTheFontAlone()
{
    QFETCH(QString, change);
    const QString text = kText + QStringLiteral(u" 世界안녕하세요");
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(27);
    const QRectF area(10, 20, 230, 440);
    const auto painted = [](const SketchTextLayout &layout, int dpi) {
        QImage picture(260, 480, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::white);
        picture.setDotsPerMeterX(qRound(dpi / 0.0254));
        picture.setDotsPerMeterY(qRound(dpi / 0.0254));
        QPainter painter(&picture);
        layout.paint(&painter);
        return picture;
    };
    const SketchTextLayout plain(text, font, Qt::black, SketchTextAlignCenter, area);
    const QImage plainPicture = painted(plain, 96);
    QVERIFY(plain.paintedLineCount() >= 4);

    QFont changed = font;
    int dpi = 96;
    const QFont application = QApplication::font();
    if (change == "hinting") {
        changed.setHintingPreference(QFont::PreferFullHinting);
    } else if (change == "points") {
        // 20 points are 26.67 pixels at 96 dots per inch, set as 27.
        changed.setPointSizeF(20.0);
        dpi = 144;
    } else {
        QFont bold = application;
        bold.setWeight(QFont::Bold);
        QApplication::setFont(bold);
    }
    const SketchTextLayout layout(text, changed, Qt::black, SketchTextAlignCenter, area);
    const QImage picture = painted(layout, dpi);
    QApplication::setFont(application);

    QCOMPARE(layout.paintedLines(), plain.paintedLines());
    for (int position = 0; position <= text.size(); ++position)
        QCOMPARE(layout.caretRect(position), plain.caretRect(position));
    QCOMPARE(differingPixels(picture, plainPicture, 0), 0);
}

void TestSketchTextLayout::invisibleCharactersKeepTheirCaret_data()
{
    QTest::addColumn<QChar>("character");
    QTest::addColumn<QFont>("font");
    const QList<QPair<const char *, QChar>> characters{
        {"function application, U+2061", QChar(0x2061)},
        {"unassigned, U+2065", QChar(0x2065)},
        {"unassigned, U+2072", QChar(0x2072)}};
    for (const auto &character : characters) {
        QTest::addRow("%s, DejaVu Sans", character.first) << character.second << testFont();
        QTest::addRow("%s, the default font", character.first) << character.second
                                                               << QFont(QStringLiteral("Comic Sans MS"), 20);
    }
}

// Chinese wraps between any two characters. A character that shows nothing
// (an invisible operator, a code point not assigned yet) has no width: at
// the end of a line the carets before and after it stand in one place,
// and the one after it, alone, shows at the start of the next line.
// Wherever it falls, the point of a caret maps back to a caret in that
// place, and to a position that shows there.
void TestSketchTextLayout::invisibleCharactersKeepTheirCaret()
{
    QFETCH(QChar, character);
    QFETCH(QFont, font);
    const QString chinese = QStringLiteral(u"我们在这个对话框里输入一段很长的中文文字看看光标");
    for (int align : {SketchTextAlignLeft, SketchTextAlignCenter, SketchTextAlignRight}) {
        for (int width = 60; width < 260; width += 9) {
            for (int at = 0; at <= chinese.size(); ++at) {
                QString text = chinese;
                text.insert(at, character);
                const SketchTextLayout layout(text, font, Qt::black, align, QRectF(10, 20, width, 600));
                for (int position = 0; position <= text.size(); ++position) {
                    const QRectF place = layout.caretRect(position);
                    const SketchTextLayout::Caret caret = layout.caretAt(place.center());
                    const int alone = layout.positionAt(place.center());
                    if (layout.caretRect(caret) == place && layout.caretRect(alone) == place)
                        continue;
                    QFAIL(qPrintable(QStringLiteral("align %1, width %2, inserted at %3: the caret at %4 on line %5 "
                                                    "maps back to %6 on line %7, alone to %8 on line %9")
                                         .arg(align)
                                         .arg(width)
                                         .arg(at)
                                         .arg(position)
                                         .arg(layout.lineOf(position))
                                         .arg(caret.position)
                                         .arg(caret.line)
                                         .arg(alone)
                                         .arg(layout.lineOf(alone))));
                }
            }
        }
    }
}

namespace {

// Words of a few letters, so many characters in all.
QString longText(int length)
{
    QString text(length, QLatin1Char('o'));
    for (int i = 5; i < length; i += 6)
        text[i] = QLatin1Char(' ');
    return text;
}

} // namespace

// A text longer than the layout takes (one past the bound) is refused with
// the document that holds it, wherever in a shape it stands; the document
// opened before is left as it was. One at the bound reads.
void TestSketchTextLayout::documentsHoldNoTextPastTheBound_data()
{
    QTest::addColumn<QString>("holder");
    QTest::addColumn<int>("length");
    const int bound = SketchTextLayout::MaxTextLength;
    for (const QString holder : {"shape", "group member", "frame"}) {
        QTest::addRow("%s, at the bound", qPrintable(holder)) << holder << bound;
        QTest::addRow("%s, one past", qPrintable(holder)) << holder << bound + 1;
    }
}

void TestSketchTextLayout::documentsHoldNoTextPastTheBound()
{
    QFETCH(QString, holder);
    QFETCH(int, length);
    QTemporaryDir scratch;
    QVERIFY(scratch.isValid());
    const QString path = scratch.filePath("long.slf");
    const QString text = longText(length);
    {
        SketchDocument written(nullptr);
        SketchLayer *layer = written.layers().first();
        SketchShape *box = holder == "frame" ? makeFramedShape(layer, QRectF(10, 10, 80, 40))
                                             : makeBox(layer, QRectF(10, 10, 80, 40));
        SketchShape *holding = holder == "frame" ? box->frames().first() : box;
        holding->setText(text);
        if (holder == "group member")
            groupShapes(layer, {box, makeEllipse(layer, QRectF(100, 10, 30, 30))});
        QVERIFY(written.saveToFile(path));
    }
    SketchDocument read(nullptr);
    makeBox(read.layers().first(), QRectF(1, 2, 3, 4))->setText(QStringLiteral("before"));
    const bool fits = length <= SketchTextLayout::MaxTextLength;
    QCOMPARE(read.loadFromFile(path), fits);
    const QList<SketchShape *> shapes = read.shapes();
    QCOMPARE(shapes.size(), 1);
    if (!fits) {
        QCOMPARE(shapes.first()->text(), QStringLiteral("before"));
        return;
    }
    SketchShape *holding = shapes.first();
    if (holder == "group member")
        holding = static_cast<SketchGroup *>(holding)->shapes().first();
    else if (holder == "frame")
        holding = holding->frames().first();
    QCOMPARE(holding->text().size(), length);
}

// A shape holding a longer text all the same (one read from elsewhere)
// paints its outline and no text, and is not laid out: Qt's text engine
// would take gigabytes for it, and crash past a hundred million
// characters.
void TestSketchTextLayout::aTextPastTheBoundPaintsNothing()
{
    SketchDocument document(nullptr);
    SketchShape *box = makeBox(document.layers().first(), QRectF(4, 4, 120, 60));
    box->setStroke(SketchStroke(Qt::transparent, 1, 0));
    QFont font = testFont();
    font.setPixelSize(40);
    box->setFont(font);
    box->setText(longText(SketchTextLayout::MaxTextLength + 1));
    QImage page(130, 70, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    {
        QPainter painter(&page);
        box->paint(&painter, 1.0f, false);
    }
    QImage blank(page.size(), page.format());
    blank.fill(Qt::white);
    QCOMPARE(page, blank);
    // The same box with a short text shows it.
    box->setText(longText(40));
    {
        QPainter painter(&page);
        box->paint(&painter, 1.0f, false);
    }
    QVERIFY(page != blank);
}

QTEST_MAIN(TestSketchTextLayout)
#include "tst_sketchtextlayout.moc"
