// The five-page brush editor: its pages and layout, showing a brush without
// a signal, composing the brush of the current page (opacity 1, image bytes
// only for images), the signal pairs of every child's edit in their order,
// the RGB entry, the palette menu and context button, taking out the image
// page, and a brush without stops.
#include "skin/controls/skinbrushcontrol.h"
#include "skin/controls/skinbrushpreview.h"
#include "skin/controls/skincolorpicker.h"
#include "skin/controls/skincolorslider.h"
#include "skin/controls/skincolortable.h"
#include "skin/controls/skingradientslider.h"
#include "skin/controls/skinimagecontrol.h"
#include "skin/windows/skinmessagebox.h"
#include "skin/windows/skintabcontrol.h"
#include "skin/windows/skintheme.h"

#include "controlevents.h"

#include <QAction>
#include <QBuffer>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

// Style sheet a rejected RGB entry carries; rejectedTextStaysRed compares it character for
// character, and confirming a colour resets it to an empty style sheet.
const QString redEntryStyle = QStringLiteral("QLineEdit{background:rgb(250,50,50); color: black;}");

// The strip of a 188-wide editor's stop bars: 182 wide, a span of 170.
constexpr int StripY = 32;

// Maps a stop position in 0..1 to the x of its tip on the strip, truncated by int(): 0.0 gives 6,
// 0.4 gives 74 (68 + 6.5 = 74.5), 0.5 gives 91 and 1.0 gives 176.
int tipX(float position)
{
    return int(170.0f * position + 6.5f);
}

// Four significant digits in 'g' form, so a float such as 0.4f prints as "0.4" and a whole value
// as "1", matching the literal expected strings.
QString number(double value)
{
    return QString::number(value, 'g', 4);
}

// "type [position:colour ...] c(x,y) f(x,y) t(x,y) o<opacity> i<image bytes>"
QString brushText(const SkinBrush &brush)
{
    // Each stop becomes "position:#aarrggbb"; HexArgb always writes the alpha byte, so opaque red
    // is "#ffff0000" and transparent black "#00000000".
    QStringList stops;
    for (const SkinGradientStop &stop : brush.stops().stops())
        stops.append(number(stop.position()) + ":" + stop.color().name(QColor::HexArgb));
    const auto point = [](const QPointF &p) { return QStringLiteral("(%1,%2)").arg(number(p.x()), number(p.y())); };
    // The chained arg() calls fill the markers in order: the int type goes to %1, the joined stops
    // to %2, the four-string overload to %3..%6, and the image byte count to %7.
    return QStringLiteral("%1 [%2] c%3 f%4 t%5 o%6 i%7")
        .arg(brush.type())
        .arg(stops.join(' '))
        .arg(point(brush.center()), point(brush.from()), point(brush.to()), number(brush.opacity()))
        .arg(brush.imageData().size());
}

// The editor's signals in the order they arrive.
class ControlLog : public QObject
{
public:
    // Both overloads of each brush signal are connected, so one emission logs a pair: the bare
    // name from the no-argument signal, then the name with the brush. The expected lists show the
    // bare entry arriving first. colorPicking is logged as "picking", while gradientColorPicking
    // stores the picker in pickers and adds nothing to entries.
    explicit ControlLog(SkinBrushControl *control)
    {
        connect(control, qOverload<>(&SkinBrushControl::selectedBrushChanged), this,
                [this] { entries.append("changed"); });
        connect(control, qOverload<const SkinBrush &>(&SkinBrushControl::selectedBrushChanged), this,
                [this](const SkinBrush &b) { entries.append("changed " + brushText(b)); });
        connect(control, qOverload<>(&SkinBrushControl::selectedBrushChanging), this,
                [this] { entries.append("changing"); });
        connect(control, qOverload<const SkinBrush &>(&SkinBrushControl::selectedBrushChanging), this,
                [this](const SkinBrush &b) { entries.append("changing " + brushText(b)); });
        connect(control, qOverload<>(&SkinBrushControl::selectedBrushAccepted), this,
                [this] { entries.append("accepted"); });
        connect(control, qOverload<const SkinBrush &>(&SkinBrushControl::selectedBrushAccepted), this,
                [this](const SkinBrush &b) { entries.append("accepted " + brushText(b)); });
        connect(control, &SkinBrushControl::colorPicking, this, [this] { entries.append("picking"); });
        connect(control, &SkinBrushControl::gradientColorPicking, this,
                [this](SkinColorPicker *picker) { pickers.append(picker); });
    }

    // Only the signal names, without the brushes.
    QStringList names() const
    {
        // section(' ', 0, 0) keeps the text before the first space, so "changed 0 [...]" becomes
        // "changed".
        QStringList result;
        for (const QString &entry : entries)
            result.append(entry.section(' ', 0, 0));
        return result;
    }

    // One string per received signal, in arrival order; tests clear it to look at only the next
    // action.
    QStringList entries;
    // Every picker passed by gradientColorPicking, in order.
    QList<SkinColorPicker *> pickers;
};

// The child controls, found page by page.
struct Parts {
    // The editor's tab control, whose pages and context menu the rest is read from.
    SkinTabControl *tabs = nullptr;
    // Pages as they were when partsOf ran: 0 solid, 1 linear, 2 radial, 3 conical, 4 image. Taking
    // out the image page later leaves this list at five entries.
    QList<QWidget *> pages;
    SkinColorTable *table = nullptr;
    SkinColorSlider *slider = nullptr;
    QPushButton *pick = nullptr;
    QPushButton *rgb = nullptr;
    QLineEdit *entry = nullptr;
    // Index i belongs to page i + 1, so stops[0] is on the linear page and stops[2] on the conical
    // page; the same holds for pickers and previews.
    SkinGradientSlider *stops[3] = {};
    SkinColorPicker *pickers[3] = {};
    SkinBrushPreview *previews[3] = {};
    SkinImageControl *image = nullptr;
    // Actions of the tab control's context menu, which pick the colour table's palette.
    QList<QAction *> palette;
};

// Looks up every child by type on its page, so it must run while the image page still exists,
// because pages.at(4) is read.
Parts partsOf(SkinBrushControl *control)
{
    Parts p;
    p.tabs = control->tabControl();
    p.pages = p.tabs->pages();
    QWidget *solid = p.pages.at(0);
    p.table = solid->findChild<SkinColorTable *>();
    p.slider = solid->findChild<SkinColorSlider *>();
    // The first button found is taken as pick and the second as rgb; value() yields nullptr when
    // one is absent, which the construction test catches.
    const QList<QPushButton *> buttons = solid->findChildren<QPushButton *>();
    p.pick = buttons.value(0);
    p.rgb = buttons.value(1);
    p.entry = solid->findChild<QLineEdit *>();
    for (int i = 0; i < 3; ++i) {
        QWidget *page = p.pages.at(i + 1);
        // Direct children only, so widgets of the same type nested inside other children of the
        // page are not picked up in place of the page's own.
        p.stops[i] = page->findChild<SkinGradientSlider *>(QString(), Qt::FindDirectChildrenOnly);
        p.pickers[i] = page->findChild<SkinColorPicker *>(QString(), Qt::FindDirectChildrenOnly);
        p.previews[i] = page->findChild<SkinBrushPreview *>(QString(), Qt::FindDirectChildrenOnly);
    }
    p.image = p.pages.at(4)->findChild<SkinImageControl *>();
    p.palette = p.tabs->contextMenu()->actions();
    return p;
}

// One click through the controlevents.h helpers: a press and a release at the same point.
void clickAt(QWidget *widget, const QPointF &pos, Qt::MouseButton button = Qt::LeftButton)
{
    pressAt(widget, pos, button);
    releaseAt(widget, pos, button);
}

// Clicks the middle of a tab's header, the way a user switches pages.
void clickTab(const Parts &p, int index)
{
    clickAt(p.tabs, p.tabs->tabRect(index).center());
}

void clickSwatch(SkinColorTable *table, int index)
{
    clickAt(table, table->cellRect(index).center());
}

// Three stops, red at 0, green at 0.4 and blue at 1; insert at index 1 puts green between the
// ends. The points differ from the defaults (0.5,0.5), (0,0.5) and (1,0.5), so an emitted brush
// shows whether they were carried over.
SkinBrush gradientBrush(int type)
{
    SkinGradient stops{QColor(Qt::red)};
    stops.setLastColor(Qt::blue);
    stops.insert(1, 0.4f, Qt::green);
    SkinBrush brush(type, stops);
    brush.setCenter(QPointF(0.25, 0.75));
    brush.setFrom(QPointF(0.1, 0.2));
    brush.setTo(QPointF(0.9, 0.8));
    return brush;
}

// PNG bytes of a red image, written through a QBuffer. brushText only prints the byte count, so
// tests compare sizes rather than content.
QByteArray pngBytes(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestSkinBrushControl : public QObject
{
    Q_OBJECT

private slots:
    // Puts QStandardPaths in test mode, registers SkinBrush with the meta-type system for the
    // SkinBrush data column, and fixes the theme style before any control is built.
    void initTestCase();
    void cleanup();

    void construction();
    void layout();
    void setSelectedBrushEmitsNothing_data();
    void setSelectedBrushEmitsNothing();
    void setSelectedBrushFillsEveryPage();
    void switchingPagesEmitsThePageBrush_data();
    void switchingPagesEmitsThePageBrush();
    void emittedBrushesHaveFullOpacity();
    void withoutImagePageAnImageShowsConical();
    void takingOutTheCurrentImagePage();
    void swatchesAndSlider();
    void solidPageReportsOnlyOnScreen();
    void pickButtonAsksForAColour();
    void rgbEntryOpensAndCloses_data();
    void rgbEntryOpensAndCloses();
    void swatchWhileEntryOpenOnlyRewritesIt();
    void confirmingATypedColour();
    void rejectedTextStaysRed();
    void paletteMenu();
    void contextButtonFollowsThePage();
    void addingAStopEmitsNothing();
    void trackerDragAndDelete();
    void trackerClickOpensTheStopColour();
    void stopColourRecoloursAndThenRefreshes();
    void stopColourPicking();
    void previewHandleDrag();
    void imageChosenIsChangedThenAccepted();
    void brushWithoutStopsShowsSafely();

private:
    std::unique_ptr<SkinBrushControl> makeControl(bool show = true);
};

void TestSkinBrushControl::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    qRegisterMetaType<SkinBrush>();
    setSkinThemeStyle(Blue);
}

// Closes active popups until none is left, so a stop colour popup or menu opened by one test
// cannot take the input of the next. Both hooks are also reset to empty ones, so the file and
// answer fakes of imageChosenIsChangedThenAccepted do not leak into later tests.
void TestSkinBrushControl::cleanup()
{
    while (QWidget *popup = QApplication::activePopupWidget())
        popup->close();
    SkinImageControl::setFileDialogHook(SkinImageControl::FileDialogHook());
    SkinMessageBox::setAnswerHook(SkinMessageBox::AnswerHook());
}

// The design panel's fill editor: 188 x 148, on screen.
std::unique_ptr<SkinBrushControl> TestSkinBrushControl::makeControl(bool show)
{
    auto control = std::make_unique<SkinBrushControl>();
    control->resize(188, 148);
    // Passing false keeps the editor off screen; solidPageReportsOnlyOnScreen relies on that.
    if (show)
        control->show();
    return control;
}

void TestSkinBrushControl::construction()
{
    // Built without a size or show, so only structure, icons, tooltips and initial state are
    // checked here.
    SkinBrushControl control;
    const Parts p = partsOf(&control);
    QCOMPARE(p.pages.size(), 5);
    for (QWidget *page : p.pages)
        QCOMPARE(page->windowIcon().actualSize(QSize(100, 100)), QSize(19, 12));
    QCOMPARE(p.tabs->currentIndex(), 0);
    QVERIFY(p.table && p.slider && p.pick && p.rgb && p.entry && p.image);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(p.stops[i] && p.pickers[i] && p.previews[i]);
        QCOMPARE(p.pickers[i]->brushControl(), &control);
        // The preview type of gradient page i + 1 is i + 1, the page's own brush type.
        QCOMPARE(p.previews[i]->previewType(), i + 1);
    }
    QVERIFY(p.entry->isHidden());
    QVERIFY(p.tabs->contextButton()->isHidden());
    QVERIFY(!control.isContextButtonVisible());
    QVERIFY(control.isImageBrushEnabled());
    QVERIFY(!control.brushPicker());
    QVERIFY(control.testAttribute(Qt::WA_MouseTracking));

    // Three checkable palette actions with only the first checked, matching palette 0 in the
    // colour table.
    QCOMPARE(p.palette.size(), 3);
    QStringList texts;
    QList<bool> checked;
    for (QAction *action : p.palette) {
        QVERIFY(action->isCheckable());
        texts.append(action->text());
        checked.append(action->isChecked());
    }
    QCOMPARE(texts, QStringList({"General", "Human", "Nature"}));
    QCOMPARE(checked, QList<bool>({true, false, false}));
    QCOMPARE(p.table->paletteNumber(), 0);

    QCOMPARE(p.pick->toolTip(), QStringLiteral("Pick Color"));
    QCOMPARE(p.rgb->toolTip(), QStringLiteral("Custom RGB Color"));
    for (QPushButton *button : {p.pick, p.rgb}) {
        QVERIFY(!button->icon().isNull());
        QVERIFY(button->testAttribute(Qt::WA_NoMousePropagation));
        QCOMPARE(button->cursor().shape(), Qt::ArrowCursor);
    }
}

void TestSkinBrushControl::layout()
{
    auto control = makeControl();
    const Parts p = partsOf(control.get());
    QCOMPARE(p.tabs->geometry(), QRect(0, 0, 188, 148));
    QCOMPARE(p.table->geometry(), QRect(4, 4, 178, 94));
    QCOMPARE(p.slider->geometry(), QRect(4, 102, 132, 20));
    QCOMPARE(p.pick->geometry(), QRect(139, 102, 20, 20));
    QCOMPARE(p.rgb->geometry(), QRect(162, 102, 20, 20));
    // The RGB entry has exactly the slider's rectangle, because opening it swaps it in for the
    // slider.
    QCOMPARE(p.entry->geometry(), QRect(4, 102, 132, 20));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(p.stops[i]->geometry(), QRect(2, 4, 182, 40));
        // Pickers are zero-height anchors; popupRect gives the 185 x 150 area their popup takes,
        // starting 9 pixels to the left.
        QCOMPARE(p.pickers[i]->geometry(), QRect(8, 48, 50, 0));
        QCOMPARE(p.pickers[i]->popupRect(), QRect(-9, 0, 185, 150));
        QCOMPARE(p.previews[i]->geometry(), QRect(2, 46, 182, 78));
    }
    QCOMPARE(p.image->geometry(), QRect(4, 4, 178, 119));
}

void TestSkinBrushControl::setSelectedBrushEmitsNothing_data()
{
    QTest::addColumn<SkinBrush>("brush");
    QTest::addColumn<int>("page");
    SkinBrush image(SkinBrushImage);
    image.setImageData(pngBytes(QSize(3, 3)));
    QTest::newRow("solid") << SkinBrush(QColor(Qt::red)) << 0;
    QTest::newRow("linear") << gradientBrush(SkinBrushLinear) << 1;
    QTest::newRow("radial") << gradientBrush(SkinBrushRadial) << 2;
    QTest::newRow("conical") << gradientBrush(SkinBrushConical) << 3;
    QTest::newRow("image") << image << 4;
    SkinBrush unknown{QColor(Qt::red)};
    unknown.setType(9);
    // A type past the known ones falls back to the solid page.
    QTest::newRow("unknown type") << unknown << 0;
}

void TestSkinBrushControl::setSelectedBrushEmitsNothing()
{
    QFETCH(SkinBrush, brush);
    QFETCH(int, page);
    auto control = makeControl();
    const Parts p = partsOf(control.get());
    // Starting on page 2 means every row, the solid and unknown ones included, must really move
    // the tab.
    clickTab(p, 2);
    ControlLog log(control.get());
    QSignalSpy pageSwitches(p.tabs, &SkinTabControl::selectedIndexChanged);
    control->setSelectedBrush(brush);
    QCOMPARE(p.tabs->currentIndex(), page);
    QVERIFY(p.pages.at(page)->isVisible());
    // Showing a brush switches the page silently: no editor signal and no selectedIndexChanged
    // from the tab control.
    QCOMPARE(log.entries, QStringList());
    QCOMPARE(pageSwitches.count(), 0);
}

void TestSkinBrushControl::setSelectedBrushFillsEveryPage()
{
    auto control = makeControl();
    const Parts p = partsOf(control.get());
    SkinBrush brush = gradientBrush(SkinBrushRadial);
    const QColor first(0xcf, 0x2a, 0x27);
    brush.stops().setFirstColor(first);
    brush.setImageData(pngBytes(QSize(2, 2)));
    // Each page's stop bar had another stop selected.
    for (int i = 0; i < 3; ++i) {
        p.stops[i]->setGradient(SkinGradient(Qt::yellow));
        clickAt(p.stops[i], QPointF(tipX(1.0f), StripY));
    }
    control->setSelectedBrush(brush);

    // The colour table selects swatch 8 for this first-stop colour; the slider and entry both show
    // that colour.
    QCOMPARE(p.table->selectedIndex(), 8);
    QCOMPARE(p.slider->selectedColor(), first);
    // The entry shows "#RRGGBB" in upper case, without alpha for an opaque colour.
    QCOMPARE(p.entry->text(), QStringLiteral("#CF2A27"));
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(p.stops[i]->gradient(), brush.stops());
        QCOMPARE(p.stops[i]->selectedIndex(), 0);
        QCOMPARE(p.pickers[i]->selectedColor(), first);
        // Each preview holds the whole brush, with its type changed to that of its own page.
        SkinBrush shown = brush;
        shown.setType(i + 1);
        QCOMPARE(p.previews[i]->brush(), shown);
    }
    QCOMPARE(p.image->brush().imageData(), brush.imageData());
}

void TestSkinBrushControl::switchingPagesEmitsThePageBrush_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("brush");
    // A solid colour becomes a two-stop gradient of that colour, with the
    // default points.
    QTest::newRow("linear") << 1 << "1 [0:#ffff0000 1:#ffff0000] c(0.5,0.5) f(0,0.5) t(1,0.5) o1 i0";
    // From a solid red brush, every gradient page emits red at both ends with default points; o1
    // and i0 because no image bytes were given.
    QTest::newRow("radial") << 2 << "2 [0:#ffff0000 1:#ffff0000] c(0.5,0.5) f(0,0.5) t(1,0.5) o1 i0";
    QTest::newRow("conical") << 3 << "3 [0:#ffff0000 1:#ffff0000] c(0.5,0.5) f(0,0.5) t(1,0.5) o1 i0";
    // The image page emits two transparent stops.
    QTest::newRow("image") << 4 << "4 [0:#00000000 1:#00000000] c(0.5,0.5) f(0,0.5) t(1,0.5) o1 i0";
}

void TestSkinBrushControl::switchingPagesEmitsThePageBrush()
{
    QFETCH(int, page);
    QFETCH(QString, brush);
    auto control = makeControl();
    const Parts p = partsOf(control.get());
    control->setSelectedBrush(SkinBrush(QColor(Qt::red)));
    ControlLog log(control.get());
    clickTab(p, page);
    // A tab click emits one changed pair with the new page's brush, and selectedBrush returns the
    // same brush.
    QCOMPARE(log.entries, QStringList({"changed", "changed " + brush}));
    QCOMPARE(brushText(control->selectedBrush()), brush);

    // And back: the solid colour again.
    clickTab(p, 0);
    // mid(2) drops the first pair. The solid page's brush is type 0, still carrying two stops of
    // its colour.
    QCOMPARE(log.entries.mid(2),
             QStringList({"changed", "changed 0 [0:#ffff0000 1:#ffff0000] c(0.5,0.5) f(0,0.5) t(1,0.5) o1 i0"}));
}

// The editor does not edit opacity: whatever it was shown, it emits 1; an
// image goes out with its bytes and nothing else of the brush shown.
void TestSkinBrushControl::emittedBrushesHaveFullOpacity()
{
    auto control = makeControl();
    const Parts p = partsOf(control.get());
    SkinBrush brush = gradientBrush(SkinBrushLinear);
    brush.setOpacity(0.3f);
    brush.setImageData(pngBytes(QSize(2, 2)));
    const int bytes = brush.imageData().size();
    control->setSelectedBrush(brush);
    ControlLog log(control.get());
    // Calling the slot directly makes the current, linear page emit without any user input.
    control->onSelectedBrushChanged();
    // entries.at(1) is the brush half of the first pair: opacity 0.3 becomes o1, and the image
    // bytes are dropped (i0) because this is not the image page.
    QCOMPARE(log.entries.at(1),
             "changed 1 [0:#ffff0000 0.4:#ff00ff00 1:#ff0000ff] c(0.25,0.75) f(0.1,0.2) t(0.9,0.8) o1 i0");
    clickTab(p, 4);
    // The image page keeps only the bytes (%1 is their count); its stops and points are the
    // defaults.
    QCOMPARE(log.entries.at(3),
             QStringLiteral("changed 4 [0:#00000000 1:#00000000] c(0.5,0.5) f(0,0.5) t(1,0.5) o1 i%1").arg(bytes));
    clickTab(p, 0);
    // The solid page emits the brush's first stop colour, red, as a two-stop type 0 brush.
    QCOMPARE(log.entries.at(5), "changed 0 [0:#ffff0000 1:#ffff0000] c(0.5,0.5) f(0,0.5) t(1,0.5) o1 i0");
}

// The stroke's editor has no image page: an image brush shows (and then
// emits) the conical page, where the tab control clamps the index.
void TestSkinBrushControl::withoutImagePageAnImageShowsConical()
{
    auto control = makeControl();
    Parts p = partsOf(control.get());
    control->setImageBrushEnabled(false);
    QVERIFY(!control->isImageBrushEnabled());
    // Disabling the image brush takes the fifth tab out of the tab control's pages.
    QCOMPARE(p.tabs->pages().size(), 4);
    control->setImageBrushEnabled(true);
    QCOMPARE(p.tabs->pages().size(), 4);

    SkinBrush image(SkinBrushImage);
    image.setImageData(pngBytes(QSize(2, 2)));
    ControlLog log(control.get());
    control->setSelectedBrush(image);
    // The image type asks for index 4, which with four pages is clamped to 3.
    QCOMPARE(p.tabs->currentIndex(), 3);
    control->onSelectedBrushChanged();
    // left(10) checks only the type, 3: the conical page composes the brush.
    QCOMPARE(log.entries.at(1).left(10), QStringLiteral("changed 3 "));
}

void TestSkinBrushControl::takingOutTheCurrentImagePage()
{
    auto control = makeControl();
    Parts p = partsOf(control.get());
    clickTab(p, 4);
    QWidget *imagePage = p.pages.at(4);
    control->setImageBrushEnabled(false);
    // Removing the page the user is on moves the selection to the conical page and shows it in
    // place of the image page.
    QCOMPARE(p.tabs->currentIndex(), 3);
    QVERIFY(!imagePage->isVisible());
    QVERIFY(p.pages.at(3)->isVisible());
    // The removed tab no longer has a header rectangle.
    QVERIFY(p.tabs->tabRect(4).isNull());
    // The page widget itself is kept.
    QCOMPARE(imagePage->parentWidget(), p.tabs);
}

void TestSkinBrushControl::swatchesAndSlider()
{
    auto control = makeControl();
    const Parts p = partsOf(control.get());
    ControlLog log(control.get());
    // A single click on a swatch emits a changed pair with a two-stop solid brush of that colour
    // and writes it to the entry in upper case.
    clickSwatch(p.table, 13);
    QCOMPARE(log.entries, QStringList({"changed", "changed 0 [0:#ff2b78e4 1:#ff2b78e4] c(0.5,0.5) f(0,0.5) t(1,0.5) o1 i0"}));
    QCOMPARE(p.entry->text(), QStringLiteral("#2B78E4"));

    log.entries.clear();
    // The log was cleared first, so only the double click's own output is seen: an accepted pair
    // and no changed pair.
    doubleClickAt(p.table, p.table->cellRect(13).center());
    QCOMPARE(log.entries,
             QStringList({"accepted", "accepted 0 [0:#ff2b78e4 1:#ff2b78e4] c(0.5,0.5) f(0,0.5) t(1,0.5) o1 i0"}));

    log.entries.clear();
    pressAt(p.slider, QPointF(30, 10));
    moveTo(p.slider, QPointF(40, 10), Qt::LeftButton);
    releaseAt(p.slider, QPointF(40, 10));
    // Press and move each emit a changing pair, and the release emits the changed pair.
    QCOMPARE(log.names(), QStringList({"changing", "changing", "changing", "changing", "changed", "changed"}));
    QCOMPARE(log.entries.last(), "changed " + brushText(SkinBrush(p.slider->selectedColor())));
    // After the drag the entry follows the slider, as name().toUpper() gives "#RRGGBB".
    QCOMPARE(p.entry->text(), p.slider->selectedColor().name().toUpper());
}

// The changed pair of the solid page waits for the slider to be on screen.
void TestSkinBrushControl::solidPageReportsOnlyOnScreen()
{
    auto control = makeControl(false);
    const Parts p = partsOf(control.get());
    // Gives the table its laid-out size by hand, so cellRect(13) lands on the same swatch as on
    // screen.
    p.table->resize(178, 94);
    ControlLog log(control.get());
    clickSwatch(p.table, 13);
    // The entry is updated, but no signal goes out while the editor is hidden.
    QCOMPARE(log.entries, QStringList());
    QCOMPARE(p.entry->text(), QStringLiteral("#2B78E4"));
    control->show();
    // Once shown, asking the page to report gives one changed pair.
    control->onSelectedBrushChanged();
    QCOMPARE(log.names(), QStringList({"changed", "changed"}));
}

void TestSkinBrushControl::pickButtonAsksForAColour()
{
    auto control = makeControl();
    const Parts p = partsOf(control.get());
    ControlLog log(control.get());
    p.pick->click();
    // The pick button only emits colorPicking: no brush is composed.
    QCOMPARE(log.entries, QStringList({"picking"}));
}

void TestSkinBrushControl::rgbEntryOpensAndCloses_data()
{
    QTest::addColumn<QColor>("color");
    QTest::addColumn<QString>("text");
    QTest::newRow("opaque") << QColor(0x12, 0xab, 0xcd) << "#12ABCD";
    // A colour with alpha is shown as "#AARRGGBB", in upper case.
    QTest::newRow("with alpha") << QColor(0xff, 0, 0, 0x80) << "#80FF0000";
}

void TestSkinBrushControl::rgbEntryOpensAndCloses()
{
    QFETCH(QColor, color);
    QFETCH(QString, text);
    auto control = makeControl();
    const Parts p = partsOf(control.get());
    control->setSelectedBrush(SkinBrush(color));
    ControlLog log(control.get());
    // The first rgb click opens the entry in place of the slider and renames the buttons OK and
    // Cancel.
    p.rgb->click();
    QVERIFY(p.entry->isVisible());
    QVERIFY(!p.slider->isVisible());
    QCOMPARE(p.entry->text(), text);
    QCOMPARE(p.pick->toolTip(), QStringLiteral("OK"));
    QCOMPARE(p.rgb->toolTip(), QStringLiteral("Cancel"));
    // The second click acts as Cancel: the slider returns, nothing is emitted, and the colour
    // stays as it was shown.
    p.rgb->click();
    QVERIFY(p.slider->isVisible());
    QVERIFY(!p.entry->isVisible());
    QCOMPARE(p.pick->toolTip(), QStringLiteral("Pick Color"));
    QCOMPARE(log.entries, QStringList());
    QCOMPARE(p.slider->selectedColor(), color);
}

void TestSkinBrushControl::swatchWhileEntryOpenOnlyRewritesIt()
{
    auto control = makeControl();
    const Parts p = partsOf(control.get());
    p.rgb->click();
    ControlLog log(control.get());
    // With the entry open, a swatch click only rewrites the entry's text and emits nothing.
    clickSwatch(p.table, 9);
    QCOMPARE(p.entry->text(), QStringLiteral("#FF9900"));
    QCOMPARE(log.entries, QStringList());
    // A double click still accepts the swatch colour, and the entry stays open afterwards.
    doubleClickAt(p.table, p.table->cellRect(9).center());
    QCOMPARE(log.entries,
             QStringList({"accepted", "accepted 0 [0:#ffff9900 1:#ffff9900] c(0.5,0.5) f(0,0.5) t(1,0.5) o1 i0"}));
    QVERIFY(p.entry->isVisible());
}

void TestSkinBrushControl::confirmingATypedColour()
{
    auto control = makeControl();
    const Parts p = partsOf(control.get());
    control->setSelectedBrush(SkinBrush(QColor(0xff, 0x99, 0x00)));
    QCOMPARE(p.table->selectedIndex(), 9);
    p.rgb->click();
    // Comma-separated decimal RGB is accepted: 10,20,30 is 0x0a, 0x14, 0x1e, giving #ff0a141e with
    // full alpha.
    p.entry->setText(QStringLiteral("10,20,30"));
    ControlLog log(control.get());
    // With the entry open, the pick button is OK: it confirms the text, emits a changed pair,
    // closes the entry and restores the tooltip.
    p.pick->click();
    QCOMPARE(log.entries, QStringList({"changed", "changed 0 [0:#ff0a141e 1:#ff0a141e] c(0.5,0.5) f(0,0.5) t(1,0.5) o1 i0"}));
    QVERIFY(p.slider->isVisible());
    QVERIFY(!p.entry->isVisible());
    QCOMPARE(p.entry->styleSheet(), QString());
    QCOMPARE(p.pick->toolTip(), QStringLiteral("Pick Color"));
    // The table keeps swatch 9 selected even though the typed colour matches no swatch.
    QCOMPARE(p.table->selectedIndex(), 9);
}

// The red look stays through a cancel and a reopening, until a colour is
// confirmed.
void TestSkinBrushControl::rejectedTextStaysRed()
{
    auto control = makeControl();
    const Parts p = partsOf(control.get());
    p.rgb->click();
    p.entry->setText(QStringLiteral("not a colour"));
    ControlLog log(control.get());
    // OK with text that is no colour keeps the entry open, turns it red and emits nothing.
    p.pick->click();
    QVERIFY(p.entry->isVisible());
    QCOMPARE(p.entry->styleSheet(), redEntryStyle);
    // Cancel, then reopen: the red style survives both clicks.
    p.rgb->click();
    QCOMPARE(p.entry->styleSheet(), redEntryStyle);
    p.rgb->click();
    QCOMPARE(p.entry->styleSheet(), redEntryStyle);
    QCOMPARE(log.entries, QStringList());
    p.entry->setText(QStringLiteral("#336699"));
    // A valid colour confirmed clears the style and emits one changed pair.
    p.pick->click();
    QCOMPARE(p.entry->styleSheet(), QString());
    QCOMPARE(log.names(), QStringList({"changed", "changed"}));
}

void TestSkinBrushControl::paletteMenu()
{
    auto control = makeControl();
    const Parts p = partsOf(control.get());
    ControlLog log(control.get());
    // Triggering an action checks it and unchecks the others, and switches the colour table to
    // that palette.
    p.palette.at(1)->trigger();
    QList<bool> checked;
    for (QAction *action : p.palette)
        checked.append(action->isChecked());
    QCOMPARE(checked, QList<bool>({false, true, false}));
    QCOMPARE(p.table->paletteNumber(), 1);
    // Choosing it again leaves it checked.
    p.palette.at(1)->trigger();
    QVERIFY(p.palette.at(1)->isChecked());
    p.palette.at(2)->trigger();
    QCOMPARE(p.table->paletteNumber(), 2);
    QVERIFY(!p.palette.at(1)->isChecked());
    // Changing palettes does not change the brush, so nothing is emitted.
    QCOMPARE(log.entries, QStringList());
}

void TestSkinBrushControl::contextButtonFollowsThePage()
{
    auto control = makeControl();
    const Parts p = partsOf(control.get());
    QToolButton *button = p.tabs->contextButton();
    control->setContextButtonVisible(true);
    QVERIFY(control->isContextButtonVisible());
    // The button is shown only while the solid page is current: it hides on page 1 and returns on
    // page 0.
    QVERIFY(button->isVisible());
    clickTab(p, 1);
    QVERIFY(!button->isVisible());
    clickTab(p, 0);
    QVERIFY(button->isVisible());
    // The setter goes by the flag alone, whatever the page.
    clickTab(p, 2);
    control->setContextButtonVisible(true);
    QVERIFY(button->isVisible());
    clickTab(p, 0);
    // Turned off, the button stays hidden even after coming back to the solid page.
    control->setContextButtonVisible(false);
    QVERIFY(!button->isVisible());
    clickTab(p, 1);
    clickTab(p, 0);
    QVERIFY(!button->isVisible());
}

// The new stop is part of the next brush the page emits, not before.
void TestSkinBrushControl::addingAStopEmitsNothing()
{
    auto control = makeControl();
    Parts p = partsOf(control.get());
    control->setSelectedBrush(SkinBrush(Qt::red, Qt::blue, true));
    ControlLog log(control.get());
    // A press and release on empty strip at x 90 adds a third stop to the bar, while the preview
    // still has the brush's two.
    pressAt(p.stops[0], QPointF(90, StripY));
    releaseAt(p.stops[0], QPointF(90, StripY));
    QCOMPARE(p.stops[0]->gradient().count(), 3);
    QCOMPARE(p.previews[0]->brush().stops().count(), 2);
    // The release over the strip counts as a click on the new stop, which
    // opens its colour popup: nothing is emitted.
    QCOMPARE(log.entries, QStringList());
    // Closing the popup and giving the picker a colour, then calling its slot, colours the new
    // stop and makes the linear page emit.
    p.pickers[0]->closePopup();
    p.pickers[0]->setSelectedColor(Qt::green);
    p.pickers[0]->onSelectedColorChanged();
    // section(' ', 0, 2) keeps the first three fields: the name, the type and the first stop.
    QCOMPARE(log.entries.at(1).section(' ', 0, 2), QStringLiteral("changed 1 [0:#ffff0000"));
    QVERIFY(log.entries.at(1).contains(":#ff00ff00 1:#ff0000ff]"));
    QCOMPARE(p.previews[0]->brush().stops().count(), 3);
}

void TestSkinBrushControl::trackerDragAndDelete()
{
    auto control = makeControl();
    Parts p = partsOf(control.get());
    SkinBrush brush = gradientBrush(SkinBrushRadial);
    control->setSelectedBrush(brush);
    SkinGradientSlider *stops = p.stops[1];
    SkinBrushPreview *preview = p.previews[1];
    ControlLog log(control.get());
    QList<int> previewStopsAtChanged;
    // Records the preview's stop count each time the bare changed signal arrives, to show whether
    // the preview was updated before the pair.
    connect(control.get(), qOverload<>(&SkinBrushControl::selectedBrushChanged), this,
            [&] { previewStopsAtChanged.append(preview->brush().stops().count()); });

    // Pressing the 0.4 stop at x 74 selects it and emits nothing.
    pressAt(stops, QPointF(tipX(0.4f), StripY));
    QCOMPARE(log.entries, QStringList());
    // 17 pixels over a 170-pixel span is 0.1, so the stop moves from 0.4 to 0.5.
    moveTo(stops, QPointF(tipX(0.4f) + 17, StripY), Qt::LeftButton);
    // The preview follows every step.
    QVERIFY(qAbs(preview->brush().stops().positions().at(1) - 0.5f) < 1e-4);
    releaseAt(stops, QPointF(tipX(0.4f) + 17, StripY));
    // The move gives one changing pair and the release gives one changed pair; the centre and
    // other points are kept.
    QCOMPARE(log.names(), QStringList({"changing", "changing", "changed", "changed"}));
    QVERIFY(log.entries.at(3).startsWith("changed 2 [0:#ffff0000 0.5:#ff00ff00 1:#ff0000ff] c(0.25,0.75)"));

    // Dragged off the bottom: the preview loses the stop first, then the
    // changed pair goes out.
    log.entries.clear();
    // The stop now at 0.5 has its tip at x 91. Releasing at y 60, below the 40-high bar, deletes
    // the stop and emits only a changed pair, with no changing pair before it.
    pressAt(stops, QPointF(tipX(0.5f), StripY));
    moveTo(stops, QPointF(tipX(0.5f), 60), Qt::LeftButton);
    releaseAt(stops, QPointF(tipX(0.5f), 60));
    QCOMPARE(log.entries,
             QStringList({"changed", "changed 2 [0:#ffff0000 1:#ff0000ff] c(0.25,0.75) f(0.1,0.2) t(0.9,0.8) o1 i0"}));
    // At the first changed the preview held three stops; at the deletion it held two already.
    QCOMPARE(previewStopsAtChanged, QList<int>({3, 2}));
}

void TestSkinBrushControl::trackerClickOpensTheStopColour()
{
    auto control = makeControl();
    Parts p = partsOf(control.get());
    control->setSelectedBrush(gradientBrush(SkinBrushConical));
    // The picker's popup is found by its object name.
    QWidget *popup = p.pickers[2]->findChild<QWidget *>(QStringLiteral("popupWindow"));
    ControlLog log(control.get());
    // Clicking the 0.4 stop at x 74 opens its popup with the stop's green and emits nothing.
    clickAt(p.stops[2], QPointF(tipX(0.4f), StripY));
    QVERIFY(popup->isVisible());
    QCOMPARE(p.pickers[2]->selectedColor(), QColor(Qt::green));
    QCOMPARE(log.entries, QStringList());
    // Just under the stop bar, 9 pixels left of the picker.
    QCOMPARE(popup->geometry(), QRect(p.pickers[2]->mapToGlobal(QPoint(-9, -1)), QSize(185, 150)));
}

// The stop takes the colour before the brush is composed; the preview gets
// the new stops after the pair has gone out.
void TestSkinBrushControl::stopColourRecoloursAndThenRefreshes()
{
    auto control = makeControl();
    Parts p = partsOf(control.get());
    control->setSelectedBrush(gradientBrush(SkinBrushLinear));
    // Clicking the tip at x 176 selects the last, blue stop and opens its colour popup.
    clickAt(p.stops[0], QPointF(tipX(1.0f), StripY));
    ControlLog log(control.get());
    QStringList previewAtChanged;
    connect(control.get(), qOverload<>(&SkinBrushControl::selectedBrushChanged), this,
            [&] { previewAtChanged.append(p.previews[0]->brush().stops().lastColor().name()); });
    QPushButton *ok = nullptr;
    // The popup's OK button is found by its text, since several buttons share the type.
    for (QPushButton *button : p.pickers[0]->findChildren<QPushButton *>()) {
        if (button->text() == QStringLiteral("OK"))
            ok = button;
    }
    QVERIFY(ok);
    SkinColorTable *table = p.pickers[0]->findChild<SkinColorTable *>();
    // Picking swatch 10 in the popup and confirming with OK recolours the last stop yellow in the
    // emitted brush.
    clickSwatch(table, 10);
    ok->click();
    QCOMPARE(log.entries.at(0), QStringLiteral("changed"));
    QVERIFY(log.entries.at(1).startsWith("changed 1 [0:#ffff0000 0.4:#ff00ff00 1:#ffffff00]"));
    // At the moment of the bare changed signal the preview still showed blue; only afterwards does
    // it show yellow.
    QCOMPARE(previewAtChanged, QStringList({"#0000ff"}));
    QCOMPARE(p.previews[0]->brush().stops().lastColor(), QColor(Qt::yellow));
}

void TestSkinBrushControl::stopColourPicking()
{
    auto control = makeControl();
    Parts p = partsOf(control.get());
    ControlLog log(control.get());
    // Pages 2, 1 and 3, in that order, each open stop 0's popup at x 6, click the popup's third
    // button and close it.
    for (int i : {1, 0, 2}) {
        clickTab(p, i + 1);
        clickAt(p.stops[i], QPointF(tipX(0.0f), StripY));
        const QList<QPushButton *> buttons = p.pickers[i]->findChildren<QPushButton *>();
        buttons.at(2)->click();
        p.pickers[i]->closePopup();
    }
    // Each gradient picker reports itself through gradientColorPicking, in click order; the solid
    // page's colorPicking never fires.
    QCOMPARE(log.pickers, QList<SkinColorPicker *>({p.pickers[1], p.pickers[0], p.pickers[2]}));
    QVERIFY(!log.entries.contains("picking"));
}

void TestSkinBrushControl::previewHandleDrag()
{
    auto control = makeControl();
    Parts p = partsOf(control.get());
    control->setSelectedBrush(gradientBrush(SkinBrushLinear));
    SkinBrushPreview *preview = p.previews[0];
    // R is (6, 6, 170, 66): to (0.9, 0.8) lies at (159, 58.8).
    ControlLog log(control.get());
    // The to handle lies at x 6 + 0.9 × 170 = 159 and y 6 + 0.8 × 66 = 58.8, so the press at (159,
    // 59) grabs it.
    pressAt(preview, QPointF(159, 59));
    // The target (91, 39) maps to ((91 − 6) / 170, (39 − 6) / 66) = (0.5, 0.5), the new to point.
    moveTo(preview, QPointF(91, 39), Qt::LeftButton);
    releaseAt(preview, QPointF(91, 39));
    QCOMPARE(log.names(), QStringList({"changing", "changing", "changed", "changed"}));
    // Only to changes: the centre, from and stops stay as shown.
    QVERIFY(log.entries.at(3).endsWith("c(0.25,0.75) f(0.1,0.2) t(0.5,0.5) o1 i0"));
    QVERIFY(log.entries.at(3).startsWith("changed 1 [0:#ffff0000 0.4:#ff00ff00 1:#ff0000ff]"));
}

void TestSkinBrushControl::imageChosenIsChangedThenAccepted()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("fill.png"));
    QImage picture(QSize(5, 4), QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(file));
    // The file dialog is replaced by a hook that always returns the 5 x 4 blue PNG, and every
    // message box is answered No.
    SkinImageControl::setFileDialogHook(
        [&](QWidget *, const QString &, const QString &, const QString &) { return file; });
    SkinMessageBox::setAnswerHook([](SkinMessageBox *) { return int(SkinMessageBox::ResultNo); });

    auto control = makeControl();
    Parts p = partsOf(control.get());
    clickTab(p, 4);
    ControlLog log(control.get());
    // Opening a file emits a changed pair and then an accepted pair.
    p.image->openImageFile();
    QCOMPARE(log.names(), QStringList({"changed", "changed", "accepted", "accepted"}));
    // Copying the accepted entry and renaming it shows that both pairs carry the same brush.
    QCOMPARE(log.entries.at(1), QString(log.entries.at(3)).replace("accepted", "changed"));
    QVERIFY(log.entries.at(1).startsWith("changed 4 "));
    // The brush is type 4 and holds the file's bytes, so the count is not 0.
    QVERIFY(!log.entries.at(1).endsWith(" i0"));

    log.entries.clear();
    // Clearing the image gives the same two pairs, now with no bytes.
    p.image->clearSelectedImage();
    QCOMPARE(log.names(), QStringList({"changed", "changed", "accepted", "accepted"}));
    QVERIFY(log.entries.at(1).endsWith(" i0"));
}

// A damaged file may give a brush without stops: every page shows it and
// keeps working, and nothing reads past the empty list.
void TestSkinBrushControl::brushWithoutStopsShowsSafely()
{
    auto control = makeControl();
    Parts p = partsOf(control.get());
    for (int type : {0, 1, 2, 3}) {
        SkinBrush brush(type);
        // The brush is built without a preset, and its stop list is emptied in place.
        brush.stops().stops().clear();
        control->setSelectedBrush(brush);
        QCOMPARE(p.tabs->currentIndex(), type);
        // grab() paints the whole editor off screen, so every page draws with no stops.
        control->grab();
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(p.stops[i]->gradient().count(), 0);
            // With no stops, each picker and the slider show transparent.
            QCOMPARE(p.pickers[i]->selectedColor(), QColor(Qt::transparent));
        }
        QCOMPARE(p.slider->selectedColor(), QColor(Qt::transparent));
    }
    ControlLog log(control.get());
    // Clicking the empty strip at x 90 adds no stop and opens no popup, unlike
    // addingAStopEmitsNothing.
    clickAt(p.stops[2], QPointF(90, StripY));
    QCOMPARE(p.stops[2]->gradient().count(), 0);
    QVERIFY(!p.pickers[2]->findChild<QWidget *>(QStringLiteral("popupWindow"))->isVisible());
    control->onSelectedBrushChanged();
    // The conical page emits its brush with an empty stop list.
    QCOMPARE(log.entries.at(1), QStringLiteral("changed 3 [] c(0.5,0.5) f(0,0.5) t(1,0.5) o1 i0"));
    clickTab(p, 0);
    // Switching to the solid page emits two transparent stops.
    QCOMPARE(log.entries.at(3), QStringLiteral("changed 0 [0:#00000000 1:#00000000] c(0.5,0.5) f(0,0.5) t(1,0.5) o1 i0"));
}

// The test class is defined in this source file, so its moc output is included here; QTEST_MAIN
// creates the application and runs every private slot in declaration order.
QTEST_MAIN(TestSkinBrushControl)
#include "tst_skinbrushcontrol.moc"
