// The design panel and the layers list from the keyboard, in the real
// window with real key events: Tab walks every control in the order they
// stand (in every theme, each showing a focus frame), the arrows, Space,
// Enter and Escape work the colour tables, the fill-type tabs, the pickers'
// popups, the sliders and the layers list, and each keyboard edit is one
// step of the history under the mouse's name.
#include "app/mainwindow.h"
#include "app/sketchlayercontrol.h"
#include "editor/sketchdocumentview.h"
#include "model/sketchdocument.h"
#include "model/sketchlayer.h"
#include "model/sketchshape.h"
#include "skin/controls/skinbrushcontrol.h"
#include "skin/controls/skinbrushpicker.h"
#include "skin/controls/skinbuttongroup.h"
#include "skin/controls/skincolorpicker.h"
#include "skin/controls/skincolorslider.h"
#include "skin/controls/skincolortable.h"
#include "skin/controls/skingradientslider.h"
#include "skin/controls/skingridview.h"
#include "skin/controls/skinpenpicker.h"
#include "skin/controls/skinpentable.h"
#include "skin/controls/skinslider.h"
#include "skin/windows/skingroupbox.h"
#include "skin/windows/skintabcontrol.h"
#include "skin/windows/skintheme.h"
#include "support/contrast.h"
#include "support/history.h"
#include "support/input.h"
#include "support/shapes.h"
#include "windowfixture.h"

#include <QFontComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

using namespace windowfixture;

namespace {

// Where the keyboard's keys go: the open popup's focus, else the focused
// widget. (The offscreen platform leaves its focus window on a popup that
// has closed, so the keys are not sent through the window.)
QWidget *keyboardFocus()
{
    if (QWidget *popup = QApplication::activePopupWidget())
        return popup->focusWidget() ? popup->focusWidget() : popup;
    return QApplication::focusWidget();
}

// A key as the keyboard gives it, going up the parents while nobody takes
// it.
void key(int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(keyboardFocus(), Qt::Key(code), modifiers);
}

// How far the focused look stands out: the highest contrast between the
// same pixel focused and not, over every pixel.
double markContrast(const QImage &focused, const QImage &plain)
{
    double most = 1.0;
    if (focused.size() != plain.size())
        return most;
    for (int y = 0; y < focused.height(); ++y) {
        for (int x = 0; x < focused.width(); ++x)
            most = std::max(most, contrast::ratio(focused.pixelColor(x, y), plain.pixelColor(x, y)));
    }
    return most;
}

} // namespace

class TestDesignPanelKeys : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void tabWalksThePanelAsItStands_data();
    void tabWalksThePanelAsItStands();
    void aWindowTooLowScrollsToTheFocus();
    void titleBarsFoldAndTabPassesFoldedRows();

    void arrowsInTheColourTableEditTheFill();
    void arrowsSwitchTheFillType();
    void arrowsMoveTheLightness();
    void aColourTypedInTheEntryFillsTheSelection();
    void stopsOpenTheirColourByKeys();
    void pickersOpenAndCloseByKeys_data();
    void pickersOpenAndCloseByKeys();
    void pickersTakeAKeyboardChoice_data();
    void pickersTakeAKeyboardChoice();
    void upAndDownChooseTheLayer();
    void aControlReachedByTabTakesTheWheel();

private:
    template<typename T>
    T *child(const char *name) const
    {
        return m_window->findChild<T *>(QLatin1String(name));
    }
    SketchDocumentView *view() const { return m_window->currentDocumentView(); }
    QList<SketchShape *> newTabWithSelectedBoxes();
    // The controls Tab reaches, in the order it reaches them.
    QList<QWidget *> panelControls() const;
    static QString nameOf(const QWidget *widget);
    SkinBrushControl *fillEditor() const { return child<SkinBrushControl>("fillBrushControl"); }
    QScrollBar *panelScrollBar() const { return child<QScrollArea>("designScrollArea")->verticalScrollBar(); }

    Home m_home;
    MainWindow *m_window = nullptr;
};

void TestDesignPanelKeys::initTestCase()
{
    QVERIFY(m_home.install());
}

void TestDesignPanelKeys::init()
{
    m_window = new MainWindow;
    m_window->resize(920, 900);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestDesignPanelKeys::cleanup()
{
    delete m_window;
    m_window = nullptr;
    setSkinThemeStyle(Black);
}

QList<SketchShape *> TestDesignPanelKeys::newTabWithSelectedBoxes()
{
    m_window->newFile();
    QList<SketchShape *> boxes;
    const QColor colours[] = {Qt::red, Qt::green};
    for (int index = 0; index < 2; ++index) {
        SketchShape *box = addBox(view()->currentLayer(), 40 + 120 * index, 60, 100, 80, colours[index]);
        SketchStroke stroke = box->stroke();
        stroke.setBrush(SkinBrush(QColor(Qt::black)));
        stroke.setWidth(1);
        stroke.setStyle(0);
        box->setStroke(stroke);
        selectShape(box);
        boxes.append(box);
    }
    view()->onSelectionChanged();
    return boxes;
}

QList<QWidget *> TestDesignPanelKeys::panelControls() const
{
    auto *fill = child<SkinBrushControl>("fillBrushControl");
    auto *table = fill->findChild<SkinColorTable *>();
    QList<QWidget *> controls{child<QWidget>("groupFill"), fill->tabControl(), table,
                              fill->findChild<SkinColorSlider *>()};
    for (QPushButton *button : table->parentWidget()->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly))
        controls.append(button);
    controls << child<QWidget>("groupShape") << child<QWidget>("strokeBrushPicker")
             << child<QWidget>("strokePenPicker") << child<QWidget>("tensionSlider")
             << child<QWidget>("opacitySlider") << child<QWidget>("blurSlider") << child<QWidget>("groupFont")
             << child<QWidget>("fontComboBox") << child<QWidget>("fontColorPicker");
    for (QPushButton *button : child<SkinButtonGroup>("fontAlignGroup")->buttons())
        controls.append(button);
    for (QPushButton *button : child<SkinButtonGroup>("fontStyleGroup")->buttons())
        controls.append(button);
    controls << child<QWidget>("fontSizeSlider") << child<QWidget>("groupLayers") << child<QWidget>("layerGrid");
    return controls;
}

QString TestDesignPanelKeys::nameOf(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("(none)");
    QString name = QString::fromLatin1(widget->metaObject()->className());
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (!w->objectName().isEmpty())
            return name + QLatin1Char('@') + w->objectName();
    }
    return name;
}

// --- Tab ------------------------------------------------------------------------------

void TestDesignPanelKeys::tabWalksThePanelAsItStands_data()
{
    QTest::addColumn<int>("theme");
    QTest::newRow("Black") << int(Black);
    QTest::newRow("Gray") << int(Gray);
    QTest::newRow("Blue") << int(Blue);
    QTest::newRow("Olive") << int(Olive);
}

// From the document, Tab reaches the panel's first control and then every
// control down to the layers list, each framed while it has the focus; Shift
// and Tab walk back the same way.
void TestDesignPanelKeys::tabWalksThePanelAsItStands()
{
    QFETCH(int, theme);
    m_window->changeTheme(SkinThemeStyle(theme));
    newTabWithSelectedBoxes();
    view()->setFocus(Qt::MouseFocusReason);
    const QList<QWidget *> expected = panelControls();
    QVERIFY(!expected.contains(nullptr));

    for (int presses = 0; presses < 40 && QApplication::focusWidget() != expected.first(); ++presses)
        key(Qt::Key_Tab);
    QCOMPARE(nameOf(QApplication::focusWidget()), nameOf(expected.first()));

    QStringList walked{nameOf(QApplication::focusWidget())};
    QList<QImage> focusedLooks{expected.first()->grab().toImage()};
    for (int step = 1; step < expected.size(); ++step) {
        key(Qt::Key_Tab);
        walked.append(nameOf(QApplication::focusWidget()));
        focusedLooks.append(QApplication::focusWidget()->grab().toImage());
    }
    QStringList names;
    for (const QWidget *widget : expected)
        names.append(nameOf(widget));
    QCOMPARE(walked, names);
    QCOMPARE(QApplication::focusWidget(), expected.last());

    QStringList back{nameOf(QApplication::focusWidget())};
    for (int step = 1; step < expected.size(); ++step) {
        key(Qt::Key_Backtab, Qt::ShiftModifier);
        back.prepend(nameOf(QApplication::focusWidget()));
    }
    QCOMPARE(back, names);

    // Each one, the focus elsewhere, against its focused look.
    // A mark stands out from the control's own pixels by 3:1 at least.
    view()->setFocus(Qt::MouseFocusReason);
    QStringList unmarked;
    for (int index = 0; index < expected.size(); ++index) {
        const double ratio = markContrast(focusedLooks.at(index), expected.at(index)->grab().toImage());
        if (ratio < 3.0)
            unmarked.append(QStringLiteral("%1 (%2)").arg(names.at(index)).arg(ratio, 0, 'f', 2));
    }
    QCOMPARE(unmarked, QStringList());
}

// In a window too low for the panel, the panel scrolls the control Tab
// reaches into sight.
void TestDesignPanelKeys::aWindowTooLowScrollsToTheFocus()
{
    m_window->resize(800, 480);
    newTabWithSelectedBoxes();
    QVERIFY(panelScrollBar()->maximum() > 0);
    QCOMPARE(panelScrollBar()->value(), 0);
    QWidget *list = child<QWidget>("layerGrid");
    child<QWidget>("fontSizeSlider")->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), child<QWidget>("groupLayers"));
    key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), list);
    QVERIFY(panelScrollBar()->value() > 0);
    QVERIFY(!list->visibleRegion().isEmpty());
}

// Space on a section's title bar folds it as a press there does; Tab then
// passes over its rows, both ways, and Space unfolds it again. The menu key
// on the Layers bar drops its menu down.
void TestDesignPanelKeys::titleBarsFoldAndTabPassesFoldedRows()
{
    newTabWithSelectedBoxes();
    auto *shape = child<SkinGroupBox>("groupShape");
    auto *font = child<SkinGroupBox>("groupFont");
    shape->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    QVERIFY(!shape->isExpanded());
    QCOMPARE(QApplication::focusWidget(), shape);
    key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), font);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), shape);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(nameOf(QApplication::focusWidget()), QStringLiteral("QPushButton@fillBrushControl"));
    key(Qt::Key_Tab);
    key(Qt::Key_Return);
    QVERIFY(shape->isExpanded());
    key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), child<QWidget>("strokeBrushPicker"));
    QCOMPARE(undoTextList(view()), QStringList());

    // Coming back into the panel from behind, Shift+Tab passes over a
    // folded list too.
    auto *layers = child<SkinGroupBox>("groupLayers");
    QWidget *list = child<QWidget>("layerGrid");
    list->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Tab);
    QWidget *after = QApplication::focusWidget();
    QVERIFY(!layers->isAncestorOf(after));
    layers->setExpanded(false);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    QTRY_COMPARE(QApplication::focusWidget(), layers);
    layers->setExpanded(true);

    layers->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Menu);
    QTRY_COMPARE(QApplication::activePopupWidget(), layers->contextMenu());
    layers->contextMenu()->close();
}

// --- Keys at work -----------------------------------------------------------------------

// An arrow selects the neighbouring swatch and fills the selection with it,
// one step each under the name a click on a swatch records; Space changes
// nothing more, and one undo takes back one arrow.
void TestDesignPanelKeys::arrowsInTheColourTableEditTheFill()
{
    const QList<SketchShape *> boxes = newTabWithSelectedBoxes();
    auto *table = fillEditor()->findChild<SkinColorTable *>();
    // The mouse's name for a swatch.
    clickAt(table, table->cellRect(3).center());
    const QStringList mouse = undoTextList(view());
    QCOMPARE(mouse.size(), 1);
    QCOMPARE(boxes.first()->fill().stops().stops().first().color(), QColor(153, 153, 153));

    table->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Right);
    QCOMPARE(table->selectedIndex(), 4);
    QCOMPARE(boxes.first()->fill().stops().stops().first().color(), QColor(204, 204, 204));
    QCOMPARE(boxes.last()->fill().stops().stops().first().color(), QColor(204, 204, 204));
    key(Qt::Key_Down);
    QCOMPARE(table->selectedIndex(), 12);
    QCOMPARE(boxes.first()->fill().stops().stops().first().color(), QColor(0, 255, 255));
    QCOMPARE(undoTextList(view()), mouse + mouse + mouse);
    // Space accepts what is chosen: nothing more to record.
    key(Qt::Key_Space);
    QCOMPARE(undoTextList(view()).size(), 3);
    // Past the top nothing moves and nothing is recorded.
    key(Qt::Key_Up);
    key(Qt::Key_Up);
    QCOMPARE(table->selectedIndex(), 4);
    QCOMPARE(undoTextList(view()).size(), 4);

    undoOnce(view());
    QCOMPARE(boxes.first()->fill().stops().stops().first().color(), QColor(0, 255, 255));
    QCOMPARE(QApplication::focusWidget(), table);
}

// Left and Right on the fill-type tabs switch pages as a click on a tab
// does: the selection takes the page's brush, one step each.
void TestDesignPanelKeys::arrowsSwitchTheFillType()
{
    const QList<SketchShape *> boxes = newTabWithSelectedBoxes();
    SkinTabControl *tabs = fillEditor()->tabControl();
    clickAt(tabs, tabs->tabRect(2).center());
    const QStringList mouse = undoTextList(view());
    QCOMPARE(mouse.size(), 1);
    QCOMPARE(boxes.first()->fill().type(), int(SkinBrushRadial));

    tabs->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Left);
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(boxes.first()->fill().type(), int(SkinBrushLinear));
    key(Qt::Key_Left);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(boxes.first()->fill().type(), int(SkinBrushSolid));
    QCOMPARE(undoTextList(view()), mouse + mouse + mouse);
    // There is no tab before the first.
    key(Qt::Key_Left);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(undoTextList(view()).size(), 3);
    key(Qt::Key_Right);
    QCOMPARE(tabs->currentIndex(), 1);
    QCOMPARE(boxes.first()->fill().type(), int(SkinBrushLinear));
    QCOMPARE(QApplication::focusWidget(), tabs);
}

// Left on the lightness strip darkens the fill live while the key is down
// and records one step when it comes up, as a drag does.
void TestDesignPanelKeys::arrowsMoveTheLightness()
{
    const QList<SketchShape *> boxes = newTabWithSelectedBoxes();
    auto *strip = fillEditor()->findChild<SkinColorSlider *>();
    QVERIFY(strip->isEnabled());
    const QColor before = boxes.first()->fill().stops().stops().first().color();
    strip->setFocus(Qt::TabFocusReason);
    QTest::keyPress(keyboardFocus(), Qt::Key_Left);
    const QColor live = boxes.first()->fill().stops().stops().first().color();
    QVERIFY(live.lightness() < before.lightness());
    QCOMPARE(undoTextList(view()), QStringList());
    QTest::keyRelease(keyboardFocus(), Qt::Key_Left);
    QCOMPARE(undoTextList(view()), QStringList{QStringLiteral("changeFillBrush")});
    QCOMPARE(boxes.last()->fill().stops().stops().first().color(), live);
    undoOnce(view());
    QCOMPARE(boxes.first()->fill().stops().stops().first().color(), before);
}

// The RGB button opens the entry in the strip's place, and the entry takes
// the strip's turn in the Tab order; a colour typed there and accepted with
// the pick button (which reads "OK" then) fills the selection as one step.
void TestDesignPanelKeys::aColourTypedInTheEntryFillsTheSelection()
{
    const QList<SketchShape *> boxes = newTabWithSelectedBoxes();
    auto *table = fillEditor()->findChild<SkinColorTable *>();
    const QList<QPushButton *> buttons =
        table->parentWidget()->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(buttons.size(), 2);
    QPushButton *pick = buttons.at(0);
    QPushButton *rgb = buttons.at(1);
    rgb->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    auto *entry = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    QVERIFY(entry);
    QVERIFY(entry->isVisible());
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), table);
    key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), entry);
    entry->selectAll();
    QTest::keyClicks(entry, QStringLiteral("#112233"));
    key(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), pick);
    key(Qt::Key_Space);
    QVERIFY(!entry->isVisible());
    QCOMPARE(undoTextList(view()), QStringList{QStringLiteral("changeFillBrush")});
    QCOMPARE(boxes.first()->fill().stops().stops().first().color(), QColor(0x11, 0x22, 0x33));
}

// On a gradient page the arrows choose a stop, Space opens its colour
// popup with the keys in its table, and Escape closes it, changing nothing.
void TestDesignPanelKeys::stopsOpenTheirColourByKeys()
{
    newTabWithSelectedBoxes();
    SkinTabControl *tabs = fillEditor()->tabControl();
    tabs->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Right);
    const QStringList steps = undoTextList(view());
    key(Qt::Key_Tab);
    auto *bar = qobject_cast<SkinGradientSlider *>(QApplication::focusWidget());
    QVERIFY(bar);
    QCOMPARE(bar->parentWidget(), tabs->currentPage());
    QCOMPARE(bar->selectedIndex(), 0);
    key(Qt::Key_Right);
    QCOMPARE(bar->selectedIndex(), 1);
    key(Qt::Key_Space);
    QWidget *popup = QApplication::activePopupWidget();
    QVERIFY(popup);
    QVERIFY(qobject_cast<SkinColorTable *>(QApplication::focusWidget()));
    key(Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(QApplication::focusWidget(), bar);
    QCOMPARE(undoTextList(view()), steps);
}

void TestDesignPanelKeys::pickersOpenAndCloseByKeys_data()
{
    QTest::addColumn<QString>("picker");
    QTest::addColumn<int>("opener");
    QTest::addColumn<int>("modifiers");
    for (const char *picker : {"strokeBrushPicker", "strokePenPicker", "fontColorPicker"}) {
        QTest::addRow("%s, Space", picker) << picker << int(Qt::Key_Space) << int(Qt::NoModifier);
        QTest::addRow("%s, Return", picker) << picker << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::addRow("%s, Enter", picker) << picker << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
}

// Space or Enter opens a picker's popup with the keys inside it; Escape
// closes it, changing nothing, and gives the keys back to the swatch.
void TestDesignPanelKeys::pickersOpenAndCloseByKeys()
{
    QFETCH(QString, picker);
    QFETCH(int, opener);
    QFETCH(int, modifiers);
    const QList<SketchShape *> boxes = newTabWithSelectedBoxes();
    const QString before = shapeXml(boxes.first());
    QWidget *swatch = m_window->findChild<QWidget *>(picker);
    swatch->setFocus(Qt::TabFocusReason);
    key(opener, Qt::KeyboardModifiers(modifiers));
    QWidget *popup = QApplication::activePopupWidget();
    QVERIFY(popup);
    QCOMPARE(popup->parentWidget(), swatch);
    QVERIFY(popup->isAncestorOf(QApplication::focusWidget()));
    key(Qt::Key_Down);
    key(Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(QApplication::focusWidget(), swatch);
    QCOMPARE(undoTextList(view()), QStringList());
    QCOMPARE(shapeXml(boxes.first()), before);
    // And again.
    key(opener, Qt::KeyboardModifiers(modifiers));
    QCOMPARE(QApplication::activePopupWidget(), popup);
    key(Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(QApplication::focusWidget(), swatch);
}

void TestDesignPanelKeys::pickersTakeAKeyboardChoice_data()
{
    QTest::addColumn<QString>("picker");
    // After Space on the swatch.
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("step");
    const int tab = Qt::Key_Tab;
    const int right = Qt::Key_Right;
    const int ret = Qt::Key_Return;
    QTest::newRow("font colour, Return on the table")
        << "fontColorPicker" << QList<int>{right, ret} << "changeShapeFontColor";
    QTest::newRow("font colour, Space on the table")
        << "fontColorPicker" << QList<int>{right, Qt::Key_Space} << "changeShapeFontColor";
    QTest::newRow("pen, Return on the table") << "strokePenPicker" << QList<int>{right, ret} << "changeStrokeStyle";
    QTest::newRow("pen, Return on OK") << "strokePenPicker" << QList<int>{right, tab, ret} << "changeStrokeStyle";
    QTest::newRow("stroke, Return on the table")
        << "strokeBrushPicker" << QList<int>{tab, right, ret} << "changeStrokeBrush";
}

// A choice made in a popup with the keys is the mouse's edit: one step
// under its name, the popup closed, the keys back on the swatch.
void TestDesignPanelKeys::pickersTakeAKeyboardChoice()
{
    QFETCH(QString, picker);
    QFETCH(QList<int>, keys);
    QFETCH(QString, step);
    const QList<SketchShape *> boxes = newTabWithSelectedBoxes();
    QWidget *swatch = m_window->findChild<QWidget *>(picker);
    swatch->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Space);
    QVERIFY(QApplication::activePopupWidget());
    for (int code : keys)
        key(code);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QCOMPARE(QApplication::focusWidget(), swatch);
    QCOMPARE(undoTextList(view()), QStringList{step});
    // The sample or swatch right of the one shown: black (1 px, round) was.
    for (const SketchShape *box : boxes) {
        if (picker == QLatin1String("fontColorPicker"))
            QCOMPARE(box->fontColor(), QColor(51, 51, 51));
        else if (picker == QLatin1String("strokePenPicker"))
            QCOMPARE(box->stroke().width(), 2.0f);
        else
            QCOMPARE(box->stroke().brush().stops().stops().first().color(), QColor(51, 51, 51));
    }
}

// Up and Down in the layers list make the layer above or below current, as
// a click on its row does; choosing a layer records nothing.
void TestDesignPanelKeys::upAndDownChooseTheLayer()
{
    newTabWithSelectedBoxes();
    auto *layers = m_window->findChild<SketchLayerControl *>();
    layers->newLayer();
    layers->newLayer();
    const QStringList steps = undoTextList(view());
    const QList<SketchLayer *> list = view()->document()->layers();
    QCOMPARE(list.size(), 3);
    QCOMPARE(view()->currentLayer(), list.last());
    layers->grid()->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Down);
    QCOMPARE(view()->currentLayer(), list.at(1));
    key(Qt::Key_Down);
    QCOMPARE(view()->currentLayer(), list.at(0));
    key(Qt::Key_Down);
    QCOMPARE(view()->currentLayer(), list.at(0));
    key(Qt::Key_Up);
    QCOMPARE(view()->currentLayer(), list.at(1));
    QCOMPARE(undoTextList(view()), steps);
    QCOMPARE(QApplication::focusWidget(), layers->grid());
}

// The wheel's rule holds for the keyboard's focus too: the slider Tab has
// reached takes the wheel, one step a notch, while a wheel over another
// slider, over a focused table or within a focused section, only scrolls
// the panel.
void TestDesignPanelKeys::aControlReachedByTabTakesTheWheel()
{
    m_window->resize(800, 480);
    const QList<SketchShape *> boxes = newTabWithSelectedBoxes();
    auto *opacity = child<SkinSlider>("opacitySlider");
    auto *size = child<SkinSlider>("fontSizeSlider");
    child<QWidget>("blurSlider")->setFocus(Qt::TabFocusReason);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(QApplication::focusWidget(), opacity);
    const int fontSize = size->value();
    const auto wheelOver = [](QWidget *widget) {
        const QPoint pos = widget->rect().center();
        QWheelEvent wheel(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(widget, &wheel);
    };
    wheelOver(opacity);
    QCOMPARE(undoTextList(view()), QStringList{QStringLiteral("changeShapeOpacity")});
    QCOMPARE(boxes.first()->opacity(), opacity->value() / 100.0f);
    wheelOver(size);
    QCOMPARE(size->value(), fontSize);
    QCOMPARE(undoTextList(view()).size(), 1);
    QVERIFY(panelScrollBar()->value() > 0);

    // A control with no use for the wheel lets the panel scroll, focused
    // or not.
    panelScrollBar()->setValue(0);
    auto *table = fillEditor()->findChild<SkinColorTable *>();
    table->setFocus(Qt::TabFocusReason);
    wheelOver(table);
    QVERIFY(panelScrollBar()->value() > 0);
    QCOMPARE(undoTextList(view()).size(), 1);
    QCOMPARE(QApplication::focusWidget(), table);

    // A focused section's title bar gives its sliders no wheel.
    panelScrollBar()->setValue(0);
    child<QWidget>("groupShape")->setFocus(Qt::TabFocusReason);
    const int value = opacity->value();
    wheelOver(opacity);
    QCOMPARE(opacity->value(), value);
    QCOMPARE(undoTextList(view()).size(), 1);
    QVERIFY(panelScrollBar()->value() > 0);
}

QTEST_MAIN(TestDesignPanelKeys)
#include "tst_designpanelkeys.moc"
