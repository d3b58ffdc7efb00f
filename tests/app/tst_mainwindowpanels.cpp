// The panels around the document tabs: the tool palette's buttons, their
// ids, tool tips and connections; the design panel's rows, their starting
// values and connections; and the window layout as the panels are shown,
// hidden and folded.
#include "app/mainwindow.h"
#include "app/sketchlayercontrol.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchtool.h"
#include "model/sketchlayer.h"
#include "model/sketchshape.h"
#include "materials/sketchmaterialbox.h"
#include "skin/controls/skinbrushcontrol.h"
#include "skin/controls/skinbrushpicker.h"
#include "skin/controls/skinbuttongroup.h"
#include "skin/controls/skingridview.h"
#include "skin/controls/skincolorpicker.h"
#include "skin/controls/skinpenpicker.h"
#include "skin/controls/skinslider.h"
#include "skin/windows/skingroupbox.h"
#include "skin/windows/skintabcontrol.h"
#include "skin/windows/skintheme.h"
#include "skin/windows/skintoolbox.h"
#include "support/history.h"
#include "support/input.h"
#include "support/shapes.h"
#include "windowfixture.h"

#include <QFontComboBox>
#include <QTextDocument>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

#include <functional>
#include <memory>

using namespace windowfixture;

namespace {

// Where a section is moved before it reports a folding: the window's layout
// brings it back.
constexpr int MovedAway = 999;

// One signal of a design-panel control, sent as the control sends it, and
// what it does: records a step (`outcome` its text), applies a live value
// (`changed` tells it), begins a colour pick with `tool`, lays the window
// out again, or opens a page (`outcome` its caption).
struct PanelSignal
{
    // connectsTheDesignPanel checks each effect in its own way. A Step row compares the newest
    // undo text with `outcome`. A Live row expects no undo text and `changed(box)` true. A Pick
    // row compares the view's current tool with `tool`. A Layout row expects the sender's y to
    // differ from MovedAway. A Page row compares the current sketch view's caption with `outcome`.
    enum Effect { Step, Live, Pick, Layout, Page };
    // Object name of the control, looked up with findChild in a fresh window; together with
    // `signal` it also forms the row's data tag, so each pair must be unique.
    const char *sender;
    // The signal's signature as text. It only names the row; the emission itself is done by
    // `send`.
    const char *signal;
    // Receives the object found by `sender` and emits through a cast with as<T>. The cast is not
    // checked, so the name must belong to a widget of that type.
    std::function<void(QObject *)> send;
    Effect effect;
    // Undo text for Step rows, failure message for Live rows, caption for Page rows; Pick and
    // Layout rows leave it empty.
    const char *outcome = "";
    // Set only by Live rows. The test calls it only when the effect is Live, so the null default
    // is never invoked.
    std::function<bool(const SketchShape *)> changed = nullptr;
    // Read only for Pick rows, where it must equal the view's currentToolType() after the
    // emission.
    int tool = 0;
};

// Shorthand for qobject_cast: null when the object is not a T, and the callers dereference it
// unchecked.
template<typename T>
T *as(QObject *object)
{
    return qobject_cast<T *>(object);
}

// gradientColorPicking needs a picker argument. The font colour picker is taken from the sender's
// window because those rows check only which tool becomes current, not which picker was passed.
SkinColorPicker *someColorPicker(QObject *sender)
{
    return as<QWidget>(sender)->window()->findChild<SkinColorPicker *>(QStringLiteral("fontColorPicker"));
}

// Moves the section to y = MovedAway first, then reports the folding. The Layout check passes only
// if the window's layout answered the signal by placing the section again.
PanelSignal folding(const char *section)
{
    return {section, "expandChanged()", [](QObject *o) {
                as<QWidget>(o)->move(0, MovedAway);
                emit as<SkinGroupBox>(o)->expandChanged();
            },
            PanelSignal::Layout};
}

// A Step row: `text` must be the newest entry of the view's undo list after the emission.
PanelSignal step(const char *sender, const char *signal, std::function<void(QObject *)> send, const char *text)
{
    return {sender, signal, std::move(send), PanelSignal::Step, text};
}

// A Live row: the value is applied without an undo step, `changed` proves it on the selected box,
// and `what` names it in the failure message.
PanelSignal live(const char *sender, const char *signal, std::function<void(QObject *)> send,
                 const char *what, std::function<bool(const SketchShape *)> changed)
{
    return {sender, signal, std::move(send), PanelSignal::Live, what, std::move(changed)};
}

// A Pick row: no text and no check function, only the tool id the view must switch to.
PanelSignal pick(const char *sender, const char *signal, std::function<void(QObject *)> send, int tool)
{
    return {sender, signal, std::move(send), PanelSignal::Pick, "", nullptr, tool};
}

// A slider's drag (valueChanging) and its release (valueAccepted).
void sliding(QList<PanelSignal> &rows, const char *slider, int value, const char *text, const char *what,
             std::function<bool(const SketchShape *)> changed)
{
    // The drag half: emitting valueChanging must change the box at once while leaving the undo
    // list empty.
    rows.append(live(slider, "valueChanging(int)",
                     [value](QObject *o) { emit as<SkinSlider>(o)->valueChanging(value); }, what,
                     std::move(changed)));
    // The release half, with the same value: valueAccepted must record exactly the step named by
    // `text`.
    rows.append(step(slider, "valueAccepted(int)",
                     [value](QObject *o) { emit as<SkinSlider>(o)->valueAccepted(value); }, text));
}

// Row order matters, because the _data function stores only indexes and connectsTheDesignPanel
// looks them up again with at(row).
const QList<PanelSignal> &panelSignals()
{
    // A function-local static, built once on first use, so both the data function and every test
    // row see the same list and the same indexes.
    static const QList<PanelSignal> rows = [] {
        // One brush shared by the fill and stroke rows. The Live fill check compares the box's
        // fill stops with this brush's stops.
        const SkinBrush yellow{QColor(Qt::yellow)};
        QList<PanelSignal> list;
        // The rows follow the panel from top to bottom: Fill, Shape, Font, then Layers, each
        // section starting with its folding row.
        list.append(folding("groupFill"));
        list.append(step("fillBrushControl", "selectedBrushChanged(SkinBrush)", [yellow](QObject *o) {
            emit as<SkinBrushControl>(o)->selectedBrushChanged(yellow);
        }, "changeFillBrush"));
        list.append(live("fillBrushControl", "selectedBrushChanging(SkinBrush)", [yellow](QObject *o) {
            emit as<SkinBrushControl>(o)->selectedBrushChanging(yellow);
        }, "the fill", [yellow](const SketchShape *box) { return box->fill().stops() == yellow.stops(); }));
        // A plain colour pick on the fill control must select the fill-specific picking tool,
        // while a gradient stop pick selects the general colour tool.
        list.append(pick("fillBrushControl", "colorPicking()", [](QObject *o) {
            emit as<SkinBrushControl>(o)->colorPicking();
        }, SketchToolTypePickFillColor));
        list.append(pick("fillBrushControl", "gradientColorPicking(SkinColorPicker*)", [](QObject *o) {
            emit as<SkinBrushControl>(o)->gradientColorPicking(someColorPicker(o));
        }, SketchToolTypePickColor));
        list.append(folding("groupShape"));
        list.append(step("strokeBrushPicker", "selectedBrushChanged(SkinBrush)", [yellow](QObject *o) {
            emit as<SkinBrushPicker>(o)->selectedBrushChanged(yellow);
        }, "changeStrokeBrush"));
        // Likewise, the stroke's plain pick maps to its own stroke tool, not to the general one.
        list.append(pick("strokeBrushPicker", "colorPicking()", [](QObject *o) {
            emit as<SkinBrushPicker>(o)->colorPicking();
        }, SketchToolTypePickStrokeColor));
        list.append(pick("strokeBrushPicker", "gradientColorPicking(SkinColorPicker*)", [](QObject *o) {
            emit as<SkinBrushPicker>(o)->gradientColorPicking(someColorPicker(o));
        }, SketchToolTypePickColor));
        // A 3-pixel black pen. Only the recorded step is checked, not the pen that ends up on the
        // box.
        list.append(step("strokePenPicker", "selectedPenChanged(QPen)", [](QObject *o) {
            emit as<SkinPenPicker>(o)->selectedPenChanged(QPen(Qt::black, 3));
        }, "changeStrokeStyle"));
        // Slider value 35 on a 0 to 100 scale is expected as a tension of exactly 0.35f on the
        // box. The opacity row expects the same, while blur's 4 is expected unscaled.
        sliding(list, "tensionSlider", 35, "changeShapeTension", "the tension",
                [](const SketchShape *box) { return box->tension() == 0.35f; });
        sliding(list, "opacitySlider", 35, "changeShapeOpacity", "the opacity",
                [](const SketchShape *box) { return box->opacity() == 0.35f; });
        sliding(list, "blurSlider", 4, "changeShapeBlur", "the blur",
                [](const SketchShape *box) { return box->blur() == 4; });
        list.append(folding("groupFont"));
        // A family name that need not exist on the machine; the row still expects the font-name
        // step to be recorded.
        list.append(step("fontComboBox", "currentTextChanged(QString)", [](QObject *o) {
            emit as<QFontComboBox>(o)->currentTextChanged(QStringLiteral("Family Nowhere Installed"));
        }, "changeShapeFontName"));
        list.append(step("fontColorPicker", "selectedColorChanged(QColor)", [](QObject *o) {
            emit as<SkinColorPicker>(o)->selectedColorChanged(QColor(Qt::red));
        }, "changeShapeFontColor"));
        list.append(pick("fontColorPicker", "colorPicking()", [](QObject *o) {
            emit as<SkinColorPicker>(o)->colorPicking();
        }, SketchToolTypePickColor));
        // Index 2 is the third align button, Right in the tip order checked by
        // groupsTheFontButtons.
        list.append(step("fontAlignGroup", "selectedIndexChanged(int)", [](QObject *o) {
            emit as<SkinButtonGroup>(o)->selectedIndexChanged(2);
        }, "changeShapeAlign"));
        // This signal carries no value; the row only proves the style group is connected to a
        // step.
        list.append(step("fontStyleGroup", "buttonCheckedChanged()", [](QObject *o) {
            emit as<SkinButtonGroup>(o)->buttonCheckedChanged();
        }, "changeShapeFontStyle"));
        // Slider value 30 is expected as a pixel size of 30 on the box's font.
        sliding(list, "fontSizeSlider", 30, "changeShapeFontSize", "the font size",
                [](const SketchShape *box) { return box->font().pixelSize() == 30; });
        list.append(folding("groupLayers"));
        // No helper builds Page rows, so this one is written out. The signal must open a page
        // captioned "Material Library".
        list.append({"materialBox", "moreMaterialsDownloaded()", [](QObject *o) {
                         emit as<SketchMaterialBox>(o)->moreMaterialsDownloaded();
                     },
                     PanelSignal::Page, "Material Library"});
        return list;
    }();
    return rows;
}

} // namespace

// Data-driven tests share one window across their rows, while every other test gets a window of
// its own. Settings are removed after each test either way.
class TestMainWindowPanels : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void ordersThePaletteButtons();
    void mapsEveryToolIdToItsButton_data();
    void mapsEveryToolIdToItsButton();
    void keepsOneToolButtonChecked();
    void writesRichToolTips_data();
    void writesRichToolTips();
    void connectsTheDesignPanel_data();
    void connectsTheDesignPanel();
    void placesTheLabelledRows_data();
    void placesTheLabelledRows();
    void startsWithNeutralValues();
    void reportsOnlyChangingWhileTheSliderDrags();
    void groupsTheFontButtons();
    void placesTheTabsBetweenThePanels();
    void movesTheTabsWhenAPanelHides();
    void stacksTheSectionsAndFoldsThem();
    void keepsTheLayersSectionDownToTheFoot();
    void reachesEverySectionAtEverySize_data();
    void reachesEverySectionAtEverySize();
    void scrollsThePanelUnderTheWheel();
    void givesTheLayersPanelItsSection();
    void togglesTheCurrentViewsOverlays();
    void tintsThePanelIconsInTheTheme();

private:
    // Searches every descendant of the current window by object name. It gives null when the name
    // is missing or the type does not match.
    template<typename T>
    T *child(const char *name) const
    {
        return m_window->findChild<T *>(QLatin1String(name));
    }
    // Sections are the design panel's foldable group boxes: groupFill, groupShape, groupFont and
    // groupLayers.
    SkinGroupBox *section(const char *name) const { return child<SkinGroupBox>(name); }
    // Horizontal layout checks are made against the central widget's width, not the window's.
    int centralWidth() const { return m_window->centralWidget()->width(); }
    // The label that shows a value slider's value and unit.
    QLabel *valueLabelOf(const SkinSlider *slider) const;

    // A new, shown window at 920 x 560, owned by the caller. That size is also the "first" row of
    // reachesEverySectionAtEverySize.
    static MainWindow *newWindow();
    // High enough for the design panel's sections and a few layer rows
    // without scrolling.
    void resizeTallEnough() { m_window->resize(920, 640); }
    // The rectangle of the widget, a part of the design panel, can be shown
    // whole, the panel scrolled as needed.
    bool canBeScrolledIntoSight(QWidget *widget, const QRect &rect) const;

    // Installed once in initTestCase; its settings are removed after every test.
    Home m_home;
    // The window the current test uses: either m_shared or a window of its own that cleanup
    // deletes.
    MainWindow *m_window = nullptr;
    // Created at the first data-driven row, kept across rows and tests, and deleted only in
    // cleanupTestCase.
    MainWindow *m_shared = nullptr;
};

void TestMainWindowPanels::initTestCase()
{
    QVERIFY(m_home.install());
}

MainWindow *TestMainWindowPanels::newWindow()
{
    auto *window = new MainWindow;
    window->resize(920, 560);
    window->show();
    return window;
}

void TestMainWindowPanels::init()
{
    // The table-driven tests only read what the constructor built (or take
    // back the one connection of their row): their rows share one window.
    if (QTest::currentDataTag()) {
        // Created lazily, so test runs without data rows never build it.
        if (!m_shared)
            m_shared = newWindow();
        m_window = m_shared;
    } else {
        // Tests without data resize, fold, toggle and theme the window, so each one gets a fresh
        // window.
        m_window = newWindow();
    }
    // Waiting for exposure makes the window lay out its panels before any geometry is compared.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestMainWindowPanels::cleanup()
{
    // The shared window survives cleanup; only a test's own window is deleted here.
    if (m_window != m_shared)
        delete m_window;
    m_window = nullptr;
    // Runs after every test, shared window or not.
    m_home.removeSettings();
}

void TestMainWindowPanels::cleanupTestCase()
{
    // The shared window is freed only here, once every test has finished.
    delete m_shared;
    m_shared = nullptr;
}

// Finds the value label by exact geometry: x 147, the slider's y, 35 x 15. For example, the
// tension slider at y 47 has its label at QRect(147, 47, 35, 15). Any layout change there makes
// this return null.
QLabel *TestMainWindowPanels::valueLabelOf(const SkinSlider *slider) const
{
    // Only direct children of the slider's parent are scanned, so labels inside nested controls
    // cannot match.
    for (QLabel *label : slider->parentWidget()->findChildren<QLabel *>(QString(),
                                                                      Qt::FindDirectChildrenOnly)) {
        if (label->geometry() == QRect(147, slider->y(), 35, 15))
            return label;
    }
    return nullptr;
}

// --- Tool palette -----------------------------------------------------------------

void TestMainWindowPanels::ordersThePaletteButtons()
{
    // The tool palette's buttons() are checked in palette order here, and items() also include the
    // separators.
    auto *box = child<SkinToolBox>("toolBox");
    QVERIFY(box);
    QStringList names;
    for (const QPushButton *button : box->buttons())
        names.append(button->objectName());
    QCOMPARE(names, QStringList({"toolActionSelect", "toolActionPath", "toolActionPoint",
                                 "toolActionCurvePoint", "toolActionCutoff", "toolActionConnect",
                                 "toolActionRotate", "toolActionResize", "toolActionRect",
                                 "toolActionEllipse", "toolActionBubble", "toolActionText",
                                 "toolActionSlice", "toolActionZoomIn", "toolActionZoomOut"}));
    // Separators after Select, Connect, Resize, Text and Slice.
    QStringList items;
    // A separator item has the object name "HLine"; every other item is a button.
    for (const QWidget *item : box->items())
        items.append(item->objectName() == "HLine" ? "|" : "b");
    // Groups of 1, 5, 2, 4, 1 and 2 buttons make the 15 buttons. Select stands alone, Path through
    // Connect come next, then Rotate and Resize, then Rect through Text, then Slice, and the two
    // zooms last.
    QCOMPARE(items.join(QString()), QString("b|bbbbb|bb|bbbb|b|bb"));
    for (const QPushButton *button : box->buttons()) {
        QVERIFY2(!button->icon().isNull(), qPrintable(button->objectName()));
        // Every palette button has the same 28 x 24 size.
        QCOMPARE(button->size(), QSize(28, 24));
    }
    // The resize tool alone has a plain word for a tip.
    QCOMPARE(m_window->toolButton(18)->toolTip(), QString("Resize"));
}

// The ids skip 14 to 16 and do not follow the palette order: Rect is 3 but ninth in the palette,
// and Slice is 17.
void TestMainWindowPanels::mapsEveryToolIdToItsButton_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("name");
    const struct {
        int id;
        const char *name;
    } rows[] = {
        {1, "toolActionSelect"},  {2, "toolActionPath"},     {3, "toolActionRect"},
        {4, "toolActionEllipse"}, {5, "toolActionBubble"},   {6, "toolActionText"},
        {7, "toolActionPoint"},   {8, "toolActionCurvePoint"}, {9, "toolActionCutoff"},
        {10, "toolActionConnect"}, {11, "toolActionRotate"}, {12, "toolActionZoomIn"},
        {13, "toolActionZoomOut"}, {17, "toolActionSlice"},  {18, "toolActionResize"},
    };
    // The object name serves both as the row's data tag and as the expected name.
    for (const auto &row : rows)
        QTest::newRow(row.name) << row.id << row.name;
}

void TestMainWindowPanels::mapsEveryToolIdToItsButton()
{
    QFETCH(int, id);
    QFETCH(QString, name);
    // toolButton maps a tool id to its palette button.
    QPushButton *button = m_window->toolButton(id);
    QVERIFY(button);
    QCOMPARE(button->objectName(), name);
    QVERIFY(button->isCheckable());
    // The buttons never take focus, so clicking one leaves keyboard focus where it was.
    QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    // Its click selects its own tool on the current document, from any other.
    if (!m_window->currentDocumentView())
        m_window->newFile();
    // The rows share a window, so the first row creates the document and later rows reuse its
    // view.
    SketchDocumentView *view = m_window->currentDocumentView();
    // Another tool is made current first, so the click has to change it: Zoom In when testing
    // Select, Select otherwise.
    view->setCurrentTool(id == SketchToolTypeSelect ? SketchToolTypeZoomIn : SketchToolTypeSelect, true);
    button->click();
    // The button's id is compared directly with the view's tool type, so palette ids and tool
    // types are the same numbers.
    QCOMPARE(view->currentToolType(), id);
}

void TestMainWindowPanels::keepsOneToolButtonChecked()
{
    // Select is the tool checked in a fresh window.
    QVERIFY(m_window->toolButton(1)->isChecked());
    // Ids that have no button give null: 0, 14 to 16, 19 and -1.
    for (int id : {0, 14, 15, 16, 19, -1})
        QVERIFY(!m_window->toolButton(id));
    QPushButton *rect = m_window->toolButton(3);
    // (14, 12) is the centre of a 28 x 24 button.
    clickAt(rect, QPointF(14, 12));
    QVERIFY(rect->isChecked());
    // Pressing a button unchecks every other one at once.
    QPushButton *zoomIn = m_window->toolButton(12);
    pressAt(zoomIn, QPointF(14, 12));
    // The rect button is already unchecked while the mouse is still down, so the change happens on
    // press, not on release.
    QVERIFY(!rect->isChecked());
    releaseAt(zoomIn, QPointF(14, 12));
    int checked = 0;
    // All 15 ids that have buttons are counted, so any second checked button would make the count
    // exceed 1.
    for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 17, 18})
        checked += m_window->toolButton(id)->isChecked() ? 1 : 0;
    QCOMPARE(checked, 1);
    QVERIFY(zoomIn->isChecked());
}

// Each row gives the start of the tip and the exact image paths its `<img>` tags must use. Resize
// is left out because its tip is a plain word.
void TestMainWindowPanels::writesRichToolTips_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("images");
    // The resource folder of the cursor images embedded in the tips.
    const QString tools(":/tools/images/");
    QTest::newRow("select") << 1 << "<b>Select</b><br/>1. Select and move the shapes." << QStringList();
    QTest::newRow("line") << 2 << "<b>Create Line</b><br/>1. "
                          << QStringList({tools + "Pen.png", tools + "PenSmooth.png"});
    QTest::newRow("rectangle") << 3 << "<b>Create Rectangle</b><br/>1. Press mouse left button"
                               << QStringList();
    QTest::newRow("ellipse") << 4 << "<b>Create Ellipse</b><br/>1. Press mouse left button"
                             << QStringList();
    QTest::newRow("bubble") << 5 << "<b>Create Bubble</b><br/>1. " << QStringList();
    // Here the expected start runs into the inline image, so the image must follow "Move the
    // cursor" directly.
    QTest::newRow("text") << 6 << "<b>Add Text</b><br/>1. Move the cursor<img src=':/tools/images/Text.png'/>"
                          << QStringList({tools + "Text.png"});
    QTest::newRow("corner") << 7 << "<b>Insert Corner Point</b><br/>1. "
                            << QStringList({tools + "Pen.png"});
    QTest::newRow("smooth") << 8 << "<b>Insert Smooth Point</b><br/>1. "
                            << QStringList({tools + "PenSmooth.png"});
    QTest::newRow("cut off") << 9 << "<b>Cut off Line</b><br/>1. "
                             << QStringList({tools + "PenCutoff.png"});
    QTest::newRow("connect") << 10 << "<b>Connect Lines</b><br/>1. "
                             << QStringList({tools + "PenConnect.png"});
    QTest::newRow("rotate") << 11 << "<b>Rotate</b><br/>1. " << QStringList();
    QTest::newRow("zoom in") << 12 << "<b>Zoom In</b><br/>1. Move cursor to the target position, click to zoom in."
                             << QStringList();
    QTest::newRow("zoom out") << 13 << "<b>Zoom Out</b><br/>1. Move cursor to the target position, click to zoom out."
                              << QStringList();
    QTest::newRow("slice") << 17 << "<b>Slice</b><br/>1. " << QStringList();
}

// `start` is a prefix match, so the rest of each tip is free apart from the checks below.
void TestMainWindowPanels::writesRichToolTips()
{
    QFETCH(int, id);
    QFETCH(QString, start);
    QFETCH(QStringList, images);
    const QString tip = m_window->toolButton(id)->toolTip();
    QVERIFY2(tip.startsWith(start), qPrintable(tip));
    // The tips must be rich text for Qt to render their bold titles and images.
    QVERIFY(Qt::mightBeRichText(tip));
    // Every tip except Select's must end with the Escape sentence.
    if (id != 1)
        QVERIFY2(tip.endsWith(". Press Escape key to cancel the current action."), qPrintable(tip));
    // Every inline cursor image is one the program has.
    for (const QString &image : images) {
        // The image tag must be written exactly in this form, single quotes included.
        QVERIFY2(tip.contains("<img src='" + image + "'/>"), qPrintable(image));
        // Loading the path as a QImage proves the resource exists.
        QVERIFY2(!QImage(image).isNull(), qPrintable(image));
    }
    // The count forbids extra images: the line tool has exactly 2, and select has 0.
    QCOMPARE(tip.count("<img "), images.size());
    if (id == 17)
        QVERIFY2(tip.contains(QString::fromUtf8("Storyloom\u00a9 also generates automatic slices")),
                 qPrintable(tip));
}

// --- Design panel -----------------------------------------------------------------

void TestMainWindowPanels::connectsTheDesignPanel_data()
{
    // Only the row index is stored. The tag reads "<sender> <signal>", for example "tensionSlider
    // valueChanging(int)".
    QTest::addColumn<int>("row");
    for (int row = 0; row < panelSignals().size(); ++row) {
        const PanelSignal &entry = panelSignals().at(row);
        QTest::newRow(QByteArray(entry.sender).append(' ').append(entry.signal).constData()) << row;
    }
}

void TestMainWindowPanels::connectsTheDesignPanel()
{
    QFETCH(int, row);
    const PanelSignal &entry = panelSignals().at(row);
    // A window of its own: an edit in progress would reach the next row.
    std::unique_ptr<MainWindow> window(newWindow());
    window->newFile();
    SketchDocumentView *view = window->currentDocumentView();
    // A red 100 x 80 box at (40, 60) on the current layer, so Live checks have a shape to change.
    SketchShape *box = addBox(view->currentLayer(), 40, 60, 100, 80, Qt::red);
    selectShape(box);
    // Called directly so the view has taken in the selection before the control's signal is sent.
    view->onSelectionChanged();
    // The sender is looked up by its object name in this row's own window.
    QObject *sender = window->findChild<QObject *>(QLatin1String(entry.sender));
    QVERIFY(sender);

    entry.send(sender);
    if (entry.effect == PanelSignal::Step) {
        // value(0) gives an empty string on an empty undo list, so a missing step fails the
        // comparison instead of crashing.
        QCOMPARE(undoTextList(view).value(0), QLatin1String(entry.outcome));
    } else if (entry.effect == PanelSignal::Live) {
        // A live change must leave no undo text at all; only the release step records one.
        QCOMPARE(undoTexts(view), QString());
        QVERIFY2(entry.changed(box), entry.outcome);
    } else if (entry.effect == PanelSignal::Pick) {
        QCOMPARE(view->currentToolType(), entry.tool);
    } else if (entry.effect == PanelSignal::Layout) {
        // Any y other than MovedAway passes, since only the layout's response to the folding is
        // checked here.
        QVERIFY(qobject_cast<QWidget *>(sender)->y() != MovedAway);
    } else {
        // The Page row: the downloaded-materials signal must make the current sketch view show the
        // material library page.
        QCOMPARE(window->currentSketchView()->caption(), QLatin1String(entry.outcome));
    }
}

// Geometries are in each control's parent coordinates, with t added to each row's y. For example,
// the blur slider sits at 20 + 67 = 87.
void TestMainWindowPanels::placesTheLabelledRows_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("caption");
    const int t = 20;
    QTest::newRow("fill") << "fillBrushControl" << QRect(0, t - 2, 188, 148) << QString();
    QTest::newRow("stroke") << "strokeBrushPicker" << QRect(67, t + 6, 49, 16) << "Stroke:";
    QTest::newRow("pen") << "strokePenPicker" << QRect(115, t + 6, 29, 16) << QString();
    QTest::newRow("pen width") << "strokeWidthLabel" << QRect(146, t + 6, 32, 15) << QString();
    QTest::newRow("tension") << "tensionSlider" << QRect(67, t + 27, 78, 16) << "Tension:";
    QTest::newRow("opacity") << "opacitySlider" << QRect(67, t + 47, 78, 16) << "Opacity:";
    QTest::newRow("blur") << "blurSlider" << QRect(67, t + 67, 78, 16) << "Blur:";
    QTest::newRow("font") << "fontComboBox" << QRect(67, t + 6, 100, 16) << "Font:";
    QTest::newRow("color") << "fontColorPicker" << QRect(67, t + 28, 49, 16) << "Color:";
    // The button groups keep the height of their buttons.
    QTest::newRow("align") << "fontAlignGroup" << QRect(67, t + 49, 77, 18) << "Align:";
    QTest::newRow("style") << "fontStyleGroup" << QRect(67, t + 72, 77, 18) << "Style:";
    QTest::newRow("size") << "fontSizeSlider" << QRect(67, t + 94, 78, 16) << "Size:";
}

// Checks the control's exact geometry and, where there is a caption, the label on its row.
void TestMainWindowPanels::placesTheLabelledRows()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QString, caption);
    // The control is looked up by its object name anywhere in the shared window.
    auto *control = m_window->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    // The fill, pen and pen width rows have no caption of their own.
    if (caption.isEmpty())
        return;
    // The caption ends 6 pixels left of the control, on the same row.
    const QLabel *label = nullptr;
    // All descendant labels of the parent are searched, and the last one with the caption text
    // wins.
    for (const QLabel *candidate : control->parentWidget()->findChildren<QLabel *>()) {
        if (candidate->text() == caption)
            label = candidate;
    }
    QVERIFY(label);
    // The label shares the control's y. For example, "Tension:" lies at QRect(4, 47, 58, 15)
    // beside the slider at y 47.
    QCOMPARE(label->geometry(), QRect(4, geometry.y(), 58, 15));
    // Captions are right-aligned, so their text sits next to the control.
    QCOMPARE(label->alignment(), Qt::AlignRight | Qt::AlignVCenter);
}

void TestMainWindowPanels::startsWithNeutralValues()
{
    // A new window's fill shows the transparent brush.
    QCOMPARE(child<SkinBrushControl>("fillBrushControl")->selectedBrush(),
             SkinBrush::transparentBrush());
    QVERIFY(child<SkinBrushControl>("fillBrushControl")->isImageBrushEnabled());
    auto *stroke = child<SkinBrushPicker>("strokeBrushPicker");
    QCOMPARE(stroke->selectedBrush(), SkinBrush::blackBrush());
    // The popup's x is minus the picker's own x (67), so it starts at the section's left edge and
    // spans the panel's full 188-pixel width.
    QCOMPARE(stroke->popupRect(), QRect(-67, 0, 188, 180));
    // A stroke is no picture.
    QVERIFY(!stroke->brushControl()->isImageBrushEnabled());
    QVERIFY(stroke->brushControl()->isContextButtonVisible());
    auto *pen = child<SkinPenPicker>("strokePenPicker");
    // The same rule for the pen picker at x 115 gives -115.
    QCOMPARE(pen->popupRect(), QRect(-115, 0, 188, 180));
    QCOMPARE(pen->selectedPen().color(), QColor(Qt::black));
    QCOMPARE(pen->selectedPen().width(), 1);
    // The width label matches the 1-pixel default pen.
    QCOMPARE(child<QLabel>("strokeWidthLabel")->text(), QString("1px"));

    // Each value slider's range, page step and starting label. The unit is % for tension and
    // opacity, px for blur and font size.
    const struct {
        const char *name;
        int maximum;
        int pageStep;
        const char *text;
    } sliders[] = {{"tensionSlider", 100, 10, "0%"},
                   {"opacitySlider", 100, 10, "0%"},
                   {"blurSlider", 10, 2, "0px"},
                   {"fontSizeSlider", 100, 1, "0px"}};
    for (const auto &row : sliders) {
        auto *slider = child<SkinSlider>(row.name);
        QVERIFY2(slider, row.name);
        QCOMPARE(slider->orientation(), Qt::Horizontal);
        QCOMPARE(slider->value(), 0);
        QCOMPARE(slider->maximum(), row.maximum);
        QCOMPARE(slider->pageStep(), row.pageStep);
        // A null here means the value label has moved from x 147 or has changed size.
        QVERIFY2(valueLabelOf(slider), row.name);
        QCOMPARE(valueLabelOf(slider)->text(), QString(row.text));
    }

    auto *font = child<QFontComboBox>("fontComboBox");
    // The font box offers only listed families; no name can be typed in.
    QVERIFY(!font->isEditable());
    QCOMPARE(child<SkinColorPicker>("fontColorPicker")->selectedColor(), QColor(Qt::black));
    // Like the stroke picker, the colour picker sits at x 67, hence -67. Its popup is 150 high,
    // not 180.
    QCOMPARE(child<SkinColorPicker>("fontColorPicker")->popupRect(), QRect(-67, 0, 188, 150));
    // -1 means no alignment button is selected at start.
    QCOMPARE(child<SkinButtonGroup>("fontAlignGroup")->selectedIndex(), -1);
    for (const QPushButton *button : child<SkinButtonGroup>("fontStyleGroup")->buttons())
        QVERIFY(!button->isChecked());
    // While the frame editor has no shape the "Face:" row stays folded away.
    QCOMPARE(child<QLabel>("frameEditorLabel")->text(), QString("Face:"));
    QVERIFY(child<QLabel>("frameEditorLabel")->isHidden());
    auto *frameEditor = child<QPushButton>("frameEditor");
    QVERIFY(frameEditor && frameEditor->isHidden());
    // The hidden face editor keeps its place at the usual control column, x 67, on its label's
    // row.
    QCOMPARE(frameEditor->geometry().topLeft(), QPoint(67, child<QLabel>("frameEditorLabel")->y()));
    QCOMPARE(frameEditor->size(), QSize(78, 16));
}

void TestMainWindowPanels::reportsOnlyChangingWhileTheSliderDrags()
{
    auto *slider = child<SkinSlider>("opacitySlider");
    QSignalSpy changing(slider, SIGNAL(valueChanging(int)));
    QSignalSpy accepted(slider, SIGNAL(valueAccepted(int)));
    // Presses and moves run along the vertical middle of the slider.
    const int y = slider->height() / 2;
    pressAt(slider, QPointF(6, y));
    for (int x : {20, 35, 50})
        moveTo(slider, QPointF(x, y));
    // Four reports: one from the press and one for each of the three moves, with no release yet.
    QCOMPARE(changing.count(), 4);
    QCOMPARE(accepted.count(), 0);
    QVERIFY(slider->value() > 0);
    // The value label follows the drag at once, in percent.
    QCOMPARE(valueLabelOf(slider)->text(), QString::number(slider->value()) + "%");
    releaseAt(slider, QPointF(50, y));
    // The release alone reports valueAccepted, and it adds no further valueChanging.
    QCOMPARE(accepted.count(), 1);
    QCOMPARE(changing.count(), 4);

    // Set from the model, the label follows once asked; nothing is reported.
    slider->setValue(35);
    // After a programmatic setValue, the label is refreshed only by this explicit call.
    slider->updateValueText();
    QCOMPARE(valueLabelOf(slider)->text(), QString("35%"));
    // Neither setValue nor updateValueText emits either signal.
    QCOMPARE(changing.count(), 4);
    QCOMPARE(accepted.count(), 1);
}

void TestMainWindowPanels::groupsTheFontButtons()
{
    auto *align = child<SkinButtonGroup>("fontAlignGroup");
    // Four icon-only buttons whose tool tips name the alignments.
    QCOMPARE(align->buttons().size(), 4);
    QStringList tips;
    for (const QPushButton *button : align->buttons()) {
        tips.append(button->toolTip());
        QVERIFY(button->text().isEmpty());
        QVERIFY(!button->icon().isNull());
    }
    QCOMPARE(tips, QStringList({"Left", "Center", "Right", "Vertical"}));
    QSignalSpy aligned(align, SIGNAL(selectedIndexChanged(int)));
    // Clicking button 2 and then button 3 gives two index changes, the second carrying 3.
    align->buttons().at(2)->click();
    align->buttons().at(3)->click();
    QCOMPARE(aligned.count(), 2);
    QCOMPARE(aligned.at(1).at(0).toInt(), 3);
    // Button 2 is unchecked by the second click, so the align group allows one choice at a time.
    QVERIFY(!align->buttons().at(2)->isChecked());

    auto *style = child<SkinButtonGroup>("fontStyleGroup");
    QStringList letters;
    for (const QPushButton *button : style->buttons())
        letters.append(button->text() + "=" + button->toolTip());
    QCOMPARE(letters, QStringList({"B=Bold", "I=Italic", "U=Underline", "S=StrikeOut"}));
    // 75 is Qt's bold weight value; each style button's font shows its own style.
    QCOMPARE(style->buttons().at(0)->font().weight(), 75);
    QVERIFY(style->buttons().at(1)->font().italic());
    QVERIFY(style->buttons().at(2)->font().underline());
    QVERIFY(style->buttons().at(3)->font().strikeOut());
    // The style group is not exclusive: each click toggles one button and emits a signal without a
    // value.
    QSignalSpy toggled(style, SIGNAL(buttonCheckedChanged()));
    style->buttons().at(0)->click();
    style->buttons().at(2)->click();
    QCOMPARE(toggled.count(), 2);
    QVERIFY(style->buttons().at(0)->isChecked());
    // Bold and Underline stay checked together after both clicks.
    QVERIFY(style->buttons().at(2)->isChecked());
}

// --- Layout -----------------------------------------------------------------------

void TestMainWindowPanels::placesTheTabsBetweenThePanels()
{
    // Tall enough so the design panel fits without a scroll area changing the measurements.
    resizeTallEnough();
    const int w = centralWidth();
    const int h = m_window->centralWidget()->height();
    SkinTabControl *tabControl = tabs(*m_window);
    // The gaps are 2 pixels on each side. The tool panel ends at x 218 (x -1, width 220), and the
    // tabs start at 221. The tabs end at w - 190, and the design panel starts at w - 187.
    QCOMPARE(tabControl->x(), 221);
    QCOMPARE(tabControl->geometry().right(), w - 190);
    QCOMPARE(tabControl->geometry().top(), 2);
    QCOMPARE(tabControl->height(), h - 4);
    // The tool panel overhangs the central widget by one pixel at the left, top and bottom.
    QCOMPARE(child<QWidget>("toolPanel")->geometry(), QRect(-1, -1, 220, h + 2));
    QCOMPARE(child<QWidget>("toolBox")->geometry(), QRect(0, 0, 45, h + 2));
    // The material box fills the tool panel's right part, from x 47 to 219, inset 3 at the top and
    // 1 at the bottom.
    QCOMPARE(child<QWidget>("materialBox")->geometry(), QRect(47, 3, 173, h - 4));
    // 188 pixels wide from w - 187, so it overhangs the right edge by one pixel.
    QCOMPARE(child<QWidget>("designPanel")->geometry(), QRect(w - 187, 0, 188, h));

    // A view fills its page below the strip, also after the window grows.
    m_window->newFile();
    // After growing, the tabs' right edge still follows the new central width.
    m_window->resize(1100, 700);
    QCOMPARE(tabControl->geometry().right(), centralWidth() - 190);
    // The view sits 3 pixels below the top of the tab page and takes the page's remaining height.
    const QRect page = tabControl->pageRect();
    QCOMPARE(m_window->currentSketchView()->geometry(),
             QRect(0, 3, page.width(), page.height() - 3));
}

void TestMainWindowPanels::movesTheTabsWhenAPanelHides()
{
    resizeTallEnough();
    const int w = centralWidth();
    SkinTabControl *tabControl = tabs(*m_window);
    // Hiding the material panel narrows the tool panel to the palette's 45 pixels.
    m_window->showOrHideMaterialPanel();
    QVERIFY(child<QWidget>("materialBox")->isHidden());
    QCOMPARE(child<QWidget>("toolPanel")->width(), 45);
    QCOMPARE(child<QWidget>("materialBox")->width(), 0);
    // The tabs then start at x 46, one pixel right of the palette.
    QCOMPARE(tabControl->x(), 46);
    QCOMPARE(tabControl->geometry().right(), w - 190);

    m_window->showOrHideDesignPanel();
    QVERIFY(child<QWidget>("designPanel")->isHidden());
    QCOMPARE(tabControl->x(), 46);
    // With the design panel hidden, the tabs reach to 3 pixels from the right edge.
    QCOMPARE(tabControl->geometry().right(), w - 3);

    // Each toggle inverts the present state, whatever the menu's mark says.
    action(*m_window, "actionMaterialPanel")->setChecked(false);
    // Both calls show the panels again even though the menu mark was cleared before them.
    m_window->showOrHideMaterialPanel();
    m_window->showOrHideDesignPanel();
    QCOMPARE(tabControl->x(), 221);
    QCOMPARE(tabControl->geometry().right(), w - 190);

    // The View menu entries reach the toggles.
    action(*m_window, "actionDesignPanel")->trigger();
    // Triggering the menu action hides the design panel again, like the direct call.
    QCOMPARE(tabControl->geometry().right(), w - 3);
}

// The sections are stacked 2 pixels apart. Fill covers y 2 to 167, Shape starts at 170 (2 + 166 +
// 2), Font at 282 (170 + 110 + 2), and Layers at 422.
void TestMainWindowPanels::stacksTheSectionsAndFoldsThem()
{
    resizeTallEnough();
    SkinGroupBox *fill = section("groupFill");
    SkinGroupBox *shape = section("groupShape");
    SkinGroupBox *font = section("groupFont");
    SkinGroupBox *layers = section("groupLayers");
    QStringList titles;
    for (const SkinGroupBox *box : {fill, shape, font, layers}) {
        titles.append(box->title());
        QVERIFY(box->isExpandable());
    }
    QCOMPARE(titles, QStringList({"Fill", "Shape", "Font", "Layers"}));
    QCOMPARE(fill->geometry(), QRect(0, 2, 188, 166));
    // Without the frame row the Shape section is 110 high.
    QCOMPARE(shape->geometry(), QRect(0, 170, 188, 110));
    QCOMPARE(font->geometry(), QRect(0, 282, 188, 138));
    QCOMPARE(layers->y(), 422);
    // With the "Face:" row shown it is 130, and the sections below move down.
    child<QLabel>("frameEditorLabel")->show();
    // The test redoes the layout itself after showing the label, before comparing.
    m_window->adjustUIGeometries();
    // The face row adds 20 pixels: 110 becomes 130, and Font moves from 282 to 302.
    QCOMPARE(shape->height(), 130);
    QCOMPARE(font->y(), 302);
    child<QLabel>("frameEditorLabel")->hide();
    m_window->adjustUIGeometries();
    QCOMPARE(font->y(), 282);

    // A click on the title bar folds the section; the rest move up.
    clickAt(fill, QPointF(60, 10));
    QVERIFY(!fill->isExpanded());
    // A folded section keeps only its 19-pixel title bar, and its controls are hidden.
    QCOMPARE(fill->geometry(), QRect(0, 2, 188, 19));
    QVERIFY(child<QWidget>("fillBrushControl")->isHidden());
    // Shape rises to 2 + 19 + 2 = 23, and Font to 23 + 110 + 2 = 135.
    QCOMPARE(shape->y(), 23);
    QCOMPARE(font->y(), 23 + 110 + 2);

    shape->setExpanded(false);
    font->setExpanded(false);
    // With Fill and Shape folded, Font starts at 23 + 19 + 2 = 44, and Layers at 44 + 19 + 2 = 65.
    QCOMPARE(font->geometry(), QRect(0, 23 + 19 + 2, 188, 19));
    QCOMPARE(layers->y(), 44 + 19 + 2);

    // Unfolded, the section keeps its controls and their values.
    child<SkinSlider>("blurSlider")->setValue(4);
    // Unfolding restores the stored geometry; the blur value set while folded is kept.
    fill->setExpanded(true);
    shape->setExpanded(true);
    QVERIFY(!child<QWidget>("fillBrushControl")->isHidden());
    QCOMPARE(shape->geometry(), QRect(0, 170, 188, 110));
    QCOMPARE(child<SkinSlider>("blurSlider")->value(), 4);
}

// Whatever is folded above it, the Layers section stretches to 3 pixels above the panel's foot.
void TestMainWindowPanels::keepsTheLayersSectionDownToTheFoot()
{
    resizeTallEnough();
    SkinGroupBox *layers = section("groupLayers");
    const int panelHeight = child<QWidget>("designPanel")->height();
    QCOMPARE(layers->geometry().bottom(), panelHeight - 3);
    section("groupFont")->setExpanded(false);
    QCOMPARE(layers->geometry().bottom(), panelHeight - 3);
    // After a resize, the foot follows the new panel height.
    m_window->resize(1000, 760);
    QCOMPARE(layers->geometry().bottom(), child<QWidget>("designPanel")->height() - 3);
    layers->setExpanded(false);
    // Folded, Layers shrinks to its title bar like the other sections.
    QCOMPARE(layers->height(), 19);
}

void TestMainWindowPanels::reachesEverySectionAtEverySize_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("scrolls");
    // The sizes run from the smallest, where the panel must scroll, to one large enough for the
    // fixed layout.
    QTest::newRow("smallest, 800 x 480") << QSize(800, 480) << true;
    QTest::newRow("first, 920 x 560") << QSize(920, 560) << true;
    QTest::newRow("large, 1600 x 1000") << QSize(1600, 1000) << false;
}

void TestMainWindowPanels::reachesEverySectionAtEverySize()
{
    // Whatever the window's height, every section, the Font section's last
    // row and three rows of layers can be scrolled into sight; where there
    // is room the panel keeps its fixed geometry and shows no scroll bar.
    QFETCH(QSize, size);
    QFETCH(bool, scrolls);
    // A document gives the layers section rows to show.
    m_window->newFile();
    SketchDocumentView *view = m_window->currentDocumentView();
    view->layers().append(new SketchLayer(view->document(), QStringLiteral("Layer2")));
    view->layers().append(new SketchLayer(view->document(), QStringLiteral("Layer3")));
    // Three layers are added to the new document's first, so four rows are expected.
    view->layers().append(new SketchLayer(view->document(), QStringLiteral("Layer4")));
    // The tab control's signal is emitted by hand so the window takes up the view's new layers
    // before the grid is counted.
    emit tabs(*m_window)->selectedIndexChanged();
    m_window->resize(size);
    // The window must accept each size exactly, so 800 x 480 may not be below its minimum.
    QCOMPARE(m_window->size(), size);

    const int w = centralWidth();
    const int h = m_window->centralWidget()->height();
    auto *grid = child<SketchLayerControl>("layerControl")->grid();
    QCOMPARE(grid->rowCount(), 4);
    struct Target {
        const char *what;
        QWidget *widget;
        QRect rect;
    };
    QList<Target> targets;
    // Each section and the font size slider, the Font section's last row, are checked whole.
    for (const char *name : {"groupFill", "groupShape", "groupFont", "fontSizeSlider"})
        targets.append({name, child<QWidget>(name), child<QWidget>(name)->rect()});
    // The first three layer rows, each as a rectangle of the grid.
    for (int row = 0; row < 3; ++row)
        targets.append({"layer row", grid, grid->rowRect(row)});
    for (const Target &target : qAsConst(targets)) {
        QVERIFY2(canBeScrolledIntoSight(target.widget, target.rect), target.what);
        // Within the layer grid's own area as well.
        if (target.widget == grid)
            QVERIFY2(grid->rect().contains(target.rect), target.what);
    }

    auto *area = child<QScrollArea>("designScrollArea");
    QVERIFY(area);
    QScrollBar *bar = area->verticalScrollBar();
    QWidget *panel = child<QWidget>("designPanel");
    // The scroll bar shows at the two smaller sizes and not at the large one.
    QCOMPARE(bar->isVisible(), scrolls);
    // In both cases the panel takes the central widget's full height.
    QCOMPARE(panel->height(), h);
    if (scrolls) {
        // The bar stands right of the sections, inside the window, and the
        // tabs keep their 2-pixel gap.
        QCOMPARE(bar->mapTo(m_window->centralWidget(), QPoint(bar->width() - 1, 0)).x(), w - 1);
        QCOMPARE(tabs(*m_window)->geometry().right(), panel->x() - 3);
        // With the bar shown, the viewport is 187 wide.
        QCOMPARE(area->viewport()->width(), 187);
    } else {
        // Without scrolling, the panel has exactly the geometry placesTheTabsBetweenThePanels
        // checks.
        QCOMPARE(panel->geometry(), QRect(w - 187, 0, 188, h));
        QCOMPARE(section("groupLayers")->geometry().bottom(), h - 3);
    }
}

void TestMainWindowPanels::scrollsThePanelUnderTheWheel()
{
    // The smallest size, where the design panel must scroll.
    m_window->resize(800, 480);
    QScrollBar *bar = child<QScrollArea>("designScrollArea")->verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    QVERIFY(bar->maximum() > 0);
    // Over a caption, which takes no wheel, as the window system delivers
    // it: it goes up to the caption's section.
    QLabel *caption = nullptr;
    // The "Size:" caption of the Font section; if several match, the last one found is used.
    for (QLabel *label : section("groupFont")->findChildren<QLabel *>()) {
        if (label->text() == QLatin1String("Size:"))
            caption = label;
    }
    QVERIFY(caption);
    const QPoint pos = caption->rect().center();
    // A vertical angle delta of -120 is one notch downward; the pixel delta is left empty.
    QWheelEvent wheel(pos, caption->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Delivered as QTest delivers its keys: sendEvent would mark it as one
    // of the program's own, which Qt hands to the receiver alone.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(caption, &wheel);
    // Any advance of the bar shows that the wheel reached the scroll area from the caption.
    QVERIFY(bar->value() > 0);
}

// Returns false for an empty rectangle. Otherwise it scrolls and tests whether the rectangle lies
// wholly inside what is shown.
bool TestMainWindowPanels::canBeScrolledIntoSight(QWidget *widget, const QRect &rect) const
{
    // Scrolled as far as it takes to show the rectangle's foot, it lies
    // wholly between the top and the foot of what the design panel shows.
    QWidget *panel = child<QWidget>("designPanel");
    // With no scroll area between the widget and the panel, nothing scrolls, and the panel itself
    // is the visible area.
    QWidget *shown = panel;
    // Only the first scroll area found above the widget is used.
    for (QWidget *parent = widget->parentWidget(); parent && parent != panel; parent = parent->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(parent)) {
            const int foot = widget->mapTo(area->widget(), rect.bottomLeft()).y();
            // Puts the rectangle's foot on the viewport's last row. A foot at 700 under a 400-high
            // viewport gives 301, and 700 - 301 = 399. QScrollBar clamps values beyond its range.
            area->verticalScrollBar()->setValue(foot - area->viewport()->height() + 1);
            shown = area->viewport();
            break;
        }
    }
    // After the scroll, the top is measured in the visible area's coordinates.
    const int top = widget->mapTo(shown, rect.topLeft()).y();
    return rect.height() > 0 && top >= 0 && top + rect.height() <= shown->height();
}

void TestMainWindowPanels::givesTheLayersPanelItsSection()
{
    // The layers panel is found by its name inside the section and placed
    // under the title bar, overlapping its last 2 rows.
    SkinGroupBox *layers = section("groupLayers");
    // Only a direct child of the section counts.
    auto *panel = layers->findChild<QWidget *>("layerControl", Qt::FindDirectChildrenOnly);
    QVERIFY(panel);
    // The layout is rerun before the panel's geometry is compared.
    m_window->adjustUIGeometries();
    // The panel fills the section below y 18. For example, a 200-high section gives a 182-high
    // layers panel.
    QCOMPARE(panel->geometry(), QRect(0, 18, 188, layers->height() - 18));
}

void TestMainWindowPanels::togglesTheCurrentViewsOverlays()
{
    // Without a document tab there is nothing to toggle.
    m_window->showOrHideGrid();
    // Without a document, both toggles simply return.
    m_window->showOrHideAutoSlice();
    m_window->newFile();
    SketchDocumentView *first = m_window->currentDocumentView();
    // The auto-slice state is read, not assumed, and then used as the baseline for both views.
    const bool slicesShown = first->isAutoSliceVisible();
    m_window->showOrHideGrid();
    QVERIFY(first->isGridVisible());
    QCOMPARE(first->isAutoSliceVisible(), slicesShown);
    // Each flag belongs to its view.
    m_window->newFile();
    SketchDocumentView *second = m_window->currentDocumentView();
    // A second document starts without a grid even though the first view has one.
    QVERIFY(!second->isGridVisible());
    // The menu action toggles the current, second view only; the first keeps its state.
    action(*m_window, "actionAutoSlices")->trigger();
    QCOMPARE(second->isAutoSliceVisible(), !slicesShown);
    QCOMPARE(first->isAutoSliceVisible(), slicesShown);
    // Toggling again restores the second view's slice state; the first view's grid is untouched
    // throughout.
    m_window->showOrHideAutoSlice();
    QCOMPARE(second->isAutoSliceVisible(), slicesShown);
    QVERIFY(first->isGridVisible());
}

// The colours of the opaque pixels of an icon's normal 16 x 16 form.
static QSet<QRgb> iconColours(const QIcon &icon)
{
    // Converted to ARGB32 so each pixel carries its alpha.
    const QImage image = icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Only fully opaque pixels count, so soft edges with partial alpha do not add colours.
            if (qAlpha(image.pixel(x, y)) == 255)
                colours.insert(image.pixel(x, y));
        }
    }
    return colours;
}

void TestMainWindowPanels::tintsThePanelIconsInTheTheme()
{
    // A one-colour set means every opaque pixel carries that exact colour.
    const QSet<QRgb> light = {qRgb(180, 180, 180)};
    const QSet<QRgb> dark = {qRgb(0, 0, 0)};
    m_window->changeTheme(Black);
    // Rotate's palette icon and the Center align icon are tinted light grey in the Black theme and
    // black in the Olive theme.
    QCOMPARE(iconColours(m_window->toolButton(11)->icon()), light);
    QCOMPARE(iconColours(child<SkinButtonGroup>("fontAlignGroup")->buttons().at(1)->icon()), light);
    m_window->changeTheme(Olive);
    QCOMPARE(iconColours(m_window->toolButton(11)->icon()), dark);
    QCOMPARE(iconColours(child<SkinButtonGroup>("fontAlignGroup")->buttons().at(1)->icon()), dark);
}

// Runs the test object with a QApplication, as the window widgets require.
QTEST_MAIN(TestMainWindowPanels)
#include "tst_mainwindowpanels.moc"
