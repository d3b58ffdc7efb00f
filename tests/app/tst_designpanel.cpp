// The design panel against the selection: what it shows, each edit as one
// step of its own view's history, the paper fall-backs, picking a colour
// from the page, and the edits in progress that lose their view, their
// targets or their history in the middle of a drag.
#include "app/mainwindow.h"
#include "app/sketchframeeditor.h"
#include "app/sketchframepopupwindow.h"
#include "commands/sketchcommandmanager.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchtool.h"
#include "model/sketchdocument.h"
#include "model/sketchgroup.h"
#include "model/sketchlayer.h"
#include "model/sketchshape.h"
#include "skin/controls/skinbrushcontrol.h"
#include "skin/controls/skinbrushpicker.h"
#include "app/sketchlayercontrol.h"
#include "skin/controls/skinbuttongroup.h"
#include "skin/controls/skingridview.h"
#include "skin/controls/skincolorpicker.h"
#include "skin/controls/skinpenpicker.h"
#include "skin/controls/skinslider.h"
#include "skin/windows/skinmenu.h"
#include "skin/windows/skintabcontrol.h"
#include "support/fonts.h"
#include "support/history.h"
#include "support/input.h"
#include "support/livecounts.h"
#include "support/shapes.h"
#include "support/showntext.h"
#include "windowfixture.h"

#include <QFontComboBox>
#include <QFontInfo>
#include <QToolBar>
#include <QToolButton>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest>

using namespace windowfixture;

// init makes a fresh MainWindow for each case and cleanup deletes it, so cases share only m_home.
// Controls are found by object name. Most edits are made by emitting the controls' own signals, as
// a control would, and are checked through the current view's undo history.
class TestDesignPanel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsTheFirstSelectedShape();
    void showsTheShapesNameAsTyped_data();
    void showsTheShapesNameAsTyped();
    void showsTruncatedValues_data();
    void showsTruncatedValues();
    void showsThePaperWithNothingSelected();
    void fillingThePanelRecordsNothing();
    void followsTheFrameCounter();
    void showsTheFaceOfTheShownShape();
    void deletingAFaceFrameFollowsTheShownShape();
    void opensTheFramePopupUnderTheCounter();
    void recordsAnOpacityDragAsOneStep();
    void recordsEachSliderUnderItsName_data();
    void recordsEachSliderUnderItsName();
    void givesTheFillTheShapeOpacity();
    void fallsBackToThePaper();
    void recordsThePaperColourDragsLastValue();
    void recordsNothingWithoutTargets();
    void recordsAFontFamilyOnlyWhenItChanges();
    void drawsANewTextInTheStandInOfTheDefaultFamily();
    void showsTheFamilyTheShapeStores_data();
    void showsTheFamilyTheShapeStores();
    void leavesThePaperAloneUnderTheSliceTool();
    void picksAFillColourFromThePage();
    void landsNothingOnAnotherTab();
    void beginsAnewOnTheStepsOwnView();
    void dropsTheDragWhenItsViewCloses();
    void takesTheDragBackBeforeAnUndo();
    void dropsTheDragWhenItsTargetIsDeleted();
    void survivesATargetFreedMidDrag();
    void survivesTheWindowGoingMidDrag();
    void picksAStrokeColourFromThePage();
    void theWindowsSlotsServeTheControlTheyAreGiven();

    void wheelPassingOverAControlChangesNothing_data();
    void wheelPassingOverAControlChangesNothing();
    void aClickedControlTakesTheWheel_data();
    void aClickedControlTakesTheWheel();
    void aLayerListThatScrollsKeepsItsWheel();

private:
    template<typename T>
    T *child(const char *name) const
    {
        // Searches every descendant of the window by object name and returns null when none of
        // that type has the name.
        return m_window->findChild<T *>(QLatin1String(name));
    }
    SkinSlider *slider(const char *name) const { return child<SkinSlider>(name); }
    // Read anew on each call, so it follows newFile, closed tabs and tab switches.
    SketchDocumentView *view() const { return m_window->currentDocumentView(); }
    SketchLayer *layer() const { return view()->currentLayer(); }
    // A new tab with three selected boxes (red, green, blue), the panel
    // refreshed from them.
    QList<SketchShape *> newTabWithSelectedBoxes();
    // Calls the view's selection handler directly, so the panel refills after a case has changed
    // shapes without a real selection signal.
    void refresh() { view()->onSelectionChanged(); }
    // A slider drag as the slider reports it: changing at each value, then
    // accepted at the last.
    static void drag(SkinSlider *slider, const QList<int> &values);
    QScrollBar *panelScrollBar() const { return child<QScrollArea>("designScrollArea")->verticalScrollBar(); }
    // Wheel notches over the middle of the widget, given to the widget
    // there as the window system gives them: from the deepest child under
    // the point up its parents until one takes them.
    static void wheelOver(QWidget *widget, int notches = 1);

    // Installed by initTestCase for the whole run.
    Home m_home;
    MainWindow *m_window = nullptr;
};

void TestDesignPanel::initTestCase()
{
    // Installed once, before any window exists, and kept for every case.
    QVERIFY(m_home.install());
}

void TestDesignPanel::init()
{
    // The window is shown and exposed before each case, because the geometry, visibility and wheel
    // checks need laid-out widgets. 920×560 holds unless a case resizes it.
    m_window = new MainWindow;
    m_window->resize(920, 560);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestDesignPanel::cleanup()
{
    // The pointer is set to null after the delete, so a case that deletes and remakes the window
    // itself leaves nothing here to be deleted twice.
    delete m_window;
    m_window = nullptr;
}

// The boxes lie at x = 40, 160 and 280 (40 + 120 × index), each 100 by 80 at y = 60, so none
// overlaps another. A black stroke gives each box a stroke brush for the opacity and stroke-colour
// cases to change.
QList<SketchShape *> TestDesignPanel::newTabWithSelectedBoxes()
{
    m_window->newFile();
    QList<SketchShape *> boxes;
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
    for (int index = 0; index < 3; ++index) {
        SketchShape *box = addBox(layer(), 40 + 120 * index, 60, 100, 80, colours[index]);
        SketchStroke stroke = box->stroke();
        stroke.setBrush(SkinBrush(QColor(Qt::black)));
        box->setStroke(stroke);
        selectShape(box);
        boxes.append(box);
    }
    // Refilled once after all three are selected, so the panel shows the red box, the first one
    // selected.
    refresh();
    return boxes;
}

// drag(s, {90, 70, 40}) sends valueChanging 90, 70 and 40, then valueAccepted 40. The list must
// not be empty, since last() is taken.
void TestDesignPanel::drag(SkinSlider *slider, const QList<int> &values)
{
    for (int value : values)
        emit slider->valueChanging(value);
    emit slider->valueAccepted(values.last());
}

void TestDesignPanel::wheelOver(QWidget *widget, int notches)
{
    QPoint pos = widget->rect().center();
    // The event starts at the widget under the centre, with the point moved into its coordinates,
    // as the window system would deliver it.
    if (QWidget *inner = widget->childAt(pos)) {
        pos = inner->mapFrom(widget, pos);
        widget = inner;
    }
    for (int notch = 0; notch < notches; ++notch) {
        // One notch is 120 eighths of a degree, and a negative y turns downward. The pixel delta
        // stays empty, as from a wheel with notches.
        QWheelEvent wheel(pos, widget->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        // sendEvent would mark it as one of the program's own, which Qt
        // gives to the receiver alone.
        QSpontaneKeyEvent::setSpontaneous(&wheel);
        qApp->notify(widget, &wheel);
    }
}

// --- What the panel shows ---------------------------------------------------------

void TestDesignPanel::showsTheFirstSelectedShape()
{
    // Only the first box gets a name and opacity 0.8. The second box's 0.3 shows that the panel
    // reads the first selected shape and not the last.
    const QList<SketchShape *> boxes = newTabWithSelectedBoxes();
    boxes.at(0)->setName(QStringLiteral("hero"));
    boxes.at(0)->setInnerPosition(QPointF(12.5, 100));
    boxes.at(0)->setOpacity(0.8f);
    boxes.at(1)->setOpacity(0.3f);
    refresh();
    QCOMPARE(child<SkinBrushControl>("fillBrushControl")->selectedBrush().stops(), boxes.at(0)->fill().stops());
    // 0.8 shows as 80 on the slider's 0 to 100 range.
    QCOMPARE(slider("opacitySlider")->value(), 80);
    // The status reads the name, then the inner position with no trailing zeros: 12.5 and 100.
    QCOMPARE(m_window->findChild<QAction *>(QStringLiteral("actionSelectionStatus"))->text(),
             QStringLiteral("hero | x=12.5, y=100"));
    // The value label follows although setting the value does not rewrite it.
    QLabel *label = nullptr;
    // Any label showing "80%" passes.
    for (QLabel *candidate : m_window->findChildren<QLabel *>()) {
        if (candidate->text() == QLatin1String("80%"))
            label = candidate;
    }
    QVERIFY(label);
}

void TestDesignPanel::showsTheShapesNameAsTyped_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("an ampersand") << "R&D";
    QTest::newRow("two ampersands") << "a && b";
    QTest::newRow("one at the end") << "Q&";
    QTest::newRow("three dots") << "Wait... what";
    QTest::newRow("markup") << "<b>x</b>";
}

// The tool bar's selection status shows the shape's name as it is: an "&"
// marks no shortcut, and nothing of it is dropped.
void TestDesignPanel::showsTheShapesNameAsTyped()
{
    QFETCH(QString, name);
    const QList<SketchShape *> boxes = newTabWithSelectedBoxes();
    boxes.at(0)->setName(name);
    boxes.at(0)->setInnerPosition(QPointF(12.5, 100));
    refresh();
    QAction *status = m_window->findChild<QAction *>(QStringLiteral("actionSelectionStatus"));
    QVERIFY(status);
    auto *button = qobject_cast<QToolButton *>(m_window->toolBar()->widgetForAction(status));
    QVERIFY(button);
    QCOMPARE(shownItemText(button->text()), name + " | x=12.5, y=100");
    // An empty mnemonic means no letter of the name became an Alt shortcut, however many
    // ampersands it holds.
    QCOMPARE(QKeySequence::mnemonic(button->text()), QKeySequence());
}

// The shown values are cut, not rounded. Tension 0.505 shows 50 and 0.999 shows 99. A point size
// shows as pixels, matching points × 4/3 cut down: 20 pt is 26.67 and shows 26, 10 pt is 13.33 and
// shows 13. A pixel size shows as it is.
void TestDesignPanel::showsTruncatedValues_data()
{
    QTest::addColumn<float>("tension");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<int>("shownTension");
    QTest::addColumn<int>("shownSize");
    QTest::newRow("0.505, 20 pt") << 0.505f << 20 << -1 << 50 << 26;
    QTest::newRow("0.999, 10 pt") << 0.999f << 10 << -1 << 99 << 13;
    QTest::newRow("0.3, 17 px") << 0.3f << -1 << 17 << 30 << 17;
}

void TestDesignPanel::showsTruncatedValues()
{
    QFETCH(float, tension);
    QFETCH(int, pointSize);
    QFETCH(int, pixelSize);
    const QList<SketchShape *> boxes = newTabWithSelectedBoxes();
    boxes.first()->setTension(tension);
    QFont font(QStringLiteral("Comic Sans MS"));
    // Either a point size or a pixel size is set, never both; -1 in the row marks the one not
    // used.
    if (pointSize > 0)
        font.setPointSize(pointSize);
    else
        font.setPixelSize(pixelSize);
    boxes.first()->setFont(font);
    refresh();
    QTEST(slider("tensionSlider")->value(), "shownTension");
    QTEST(slider("fontSizeSlider")->value(), "shownSize");
    // Filling the sliders from the shape records no step.
    QCOMPARE(view()->commandManager()->undoCount(), 0);
}

void TestDesignPanel::showsThePaperWithNothingSelected()
{
    m_window->newFile();
    // This box is not selected, so the panel must not show it as the selection.
    addBox(layer(), 10, 10, 50, 50, Qt::red);
    view()->setPaperColor(SkinBrush(QColor(Qt::yellow)));
    SketchStroke border = view()->paperBorder();
    border.setWidth(4);
    view()->setPaperBorder(border);
    refresh();
    // With nothing selected, the fill control shows the paper colour and the pen picker the paper
    // border. Shape-only controls go blank: opacity 0, no alignment (-1) and an empty status.
    QCOMPARE(child<SkinBrushControl>("fillBrushControl")->selectedBrush(), view()->paperColor());
    QCOMPARE(child<SkinPenPicker>("strokePenPicker")->selectedPen().width(), 4);
    QCOMPARE(slider("opacitySlider")->value(), 0);
    QCOMPARE(child<SkinButtonGroup>("fontAlignGroup")->selectedIndex(), -1);
    QVERIFY(m_window->findChild<QAction *>(QStringLiteral("actionSelectionStatus"))->text().isEmpty());
    QCOMPARE(child<QLabel>("strokeWidthLabel")->text(), QStringLiteral("4px"));
}

void TestDesignPanel::fillingThePanelRecordsNothing()
{
    const QList<SketchShape *> boxes = newTabWithSelectedBoxes();
    auto *fonts = child<QFontComboBox>("fontComboBox");
    // A family that differs from the box's current one, so that setting
    // the box announces a change.
    const QString other = fonts->itemText(fonts->count() - 1);
    for (SketchShape *box : boxes) {
        QFont font = box->font();
        font.setFamily(other);
        box->setFont(font);
    }
    refresh();
    // A second tab and a tab-change call make the panel refill, its font box included. Had filling
    // the box reached the window's edit slots, a step would land on the first view.
    m_window->newFile();
    m_window->tabControlSelectedIndexChanged();
    QCOMPARE(undoTexts(m_window->sketchViewAt(0)), QString());
    QCOMPARE(boxes.first()->font().family(), other);
}

void TestDesignPanel::followsTheFrameCounter()
{
    m_window->newFile();
    QAction *counter = m_window->findChild<QAction *>(QStringLiteral("actionFrameIndex"));
    SketchShape *framed = makeFramedShape(layer(), QRectF(50, 50, 100, 80));
    refresh();
    // The framed shape is not selected yet, so the counter reads 0/0.
    QCOMPARE(counter->text(), QStringLiteral("0/0"));
    selectShape(framed);
    refresh();
    QCOMPARE(counter->text(), QStringLiteral("2/2"));
    // Under the slice tool the counter follows but no frame changes.
    view()->setCurrentTool(SketchToolTypeSlice, true);
    // The counter's slot is called directly with a new text.
    m_window->frameIndexChanged(QStringLiteral("1/2"));
    QCOMPARE(counter->text(), QStringLiteral("1/2"));
    view()->setCurrentTool(SketchToolTypeSelect, true);
    framed->setSelected(false);
    refresh();
    QCOMPARE(counter->text(), QStringLiteral("0/0"));
    // None of the counter changes recorded anything.
    QCOMPARE(view()->commandManager()->undoCount(), 0);
}

void TestDesignPanel::showsTheFaceOfTheShownShape()
{
    m_window->newFile();
    auto *editor = child<SketchFrameEditor>("frameEditor");
    QVERIFY(editor);
    // Both shapes are made outside any layer and then grouped into the current one.
    SketchShape *face = makeFramedShape(nullptr, QRectF(0, 0, 60, 40));
    face->setName(QStringLiteral("face"));
    SketchShape *body = makeBox(nullptr, QRectF(0, 50, 60, 60));
    SketchGroup *group = groupShapes(layer(), {face, body});
    refresh();
    // The group is the shape shown here, and the editor shows its member named face.
    QCOMPARE(editor->shape(), face);
    // The group's own member, when selected, is shown instead: it holds no
    // face.
    selectShape(body);
    refresh();
    QCOMPARE(editor->shape(), static_cast<SketchShape *>(nullptr));
    body->setSelected(false);
    group->setSelected(false);
    refresh();
    // With nothing selected the editor shows no shape.
    QCOMPARE(editor->shape(), static_cast<SketchShape *>(nullptr));
}

// Deleting the frame a face shows puts another in its place, with that
// frame's name: the Face button goes with the face, and its popup closes,
// rather than go on showing a shape that is no face.
void TestDesignPanel::deletingAFaceFrameFollowsTheShownShape()
{
    m_window->newFile();
    auto *editor = child<SketchFrameEditor>("frameEditor");
    SketchShape *face = makeFramedShape(layer(), QRectF(50, 50, 100, 80));
    face->setName(QStringLiteral("face"));
    selectShape(face);
    refresh();
    QCOMPARE(editor->shape(), face);
    QVERIFY(editor->isVisible());
    QTest::mouseClick(editor, Qt::LeftButton);
    auto *popup = editor->findChild<QWidget *>(QStringLiteral("popupWindow"));
    QVERIFY(popup && popup->isVisible());
    auto *grid = popup->findChild<SkinGridView *>();
    // Clicks the grid cell of the shape's current frame, in column 0, then triggers the first
    // action of the menu it opens.
    clickAt(grid, grid->cellRect(face->frameIndex(), 0).center());
    popup->findChild<SkinMenu *>()->actions().first()->trigger();
    // After the frame is deleted the shape is named "pose" and holds no frame, so it is no face
    // any more.
    QCOMPARE(face->name(), QStringLiteral("pose"));
    QVERIFY(face->frames().isEmpty());
    QCOMPARE(editor->shape(), static_cast<SketchShape *>(nullptr));
    QVERIFY(editor->isHidden());
    QVERIFY(!popup->isVisible());
    // The deletion is one undo step.
    QCOMPARE(undoTexts(view()), QString("removeShapeFrame"));
}

void TestDesignPanel::opensTheFramePopupUnderTheCounter()
{
    m_window->newFile();
    selectShape(makeFramedShape(layer(), QRectF(50, 50, 100, 80)));
    refresh();
    m_window->showFramePopupWindow();
    QWidget *popup = nullptr;
    // The popup is a window, so it is looked for among the top-level widgets; the last visible one
    // named popupWindow is taken.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("popupWindow") && widget->isVisible())
            popup = widget;
    }
    QVERIFY(popup);
    QAction *counter = m_window->findChild<QAction *>(QStringLiteral("actionFrameIndex"));
    const QRect action = m_window->toolBar()->actionGeometry(counter);
    // The popup's top-left should be the bottom-left of the counter's button, in screen
    // coordinates.
    const QPoint corner = m_window->toolBar()->mapToGlobal(action.topLeft()) + QPoint(0, action.height());
    QCOMPARE(popup->geometry(), QRect(corner, QSize(188, 195)));
    // Hidden so that it does not stay open into the next case.
    popup->hide();
}

// --- Edits of the shapes --------------------------------------------------------------

void TestDesignPanel::recordsAnOpacityDragAsOneStep()
{
    const QList<SketchShape *> boxes = newTabWithSelectedBoxes();
    // Three changing values make one history entry, not three.
    drag(slider("opacitySlider"), {90, 70, 40});
    QCOMPARE(undoTextList(view()), QStringList{QStringLiteral("changeShapeOpacity")});
    for (SketchShape *box : boxes) {
        // The slider's 40 is stored as 0.4 on the shape and also on its fill and stroke brush, for
        // every box.
        QCOMPARE(box->opacity(), 0.4f);
        QCOMPARE(box->fill().opacity(), 0.4f);
        QCOMPARE(box->stroke().brush().opacity(), 0.4f);
    }
    // One undo brings all three values back to 1.0 on every box.
    undoOnce(view());
    for (SketchShape *box : boxes) {
        QCOMPARE(box->opacity(), 1.0f);
        QCOMPARE(box->fill().opacity(), 1.0f);
        QCOMPARE(box->stroke().brush().opacity(), 1.0f);
    }
    view()->commandManager()->redo();
    QCOMPARE(boxes.last()->opacity(), 0.4f);
}

void TestDesignPanel::recordsEachSliderUnderItsName_data()
{
    QTest::addColumn<QString>("sliderName");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("tension") << "tensionSlider" << 30 << "changeShapeTension";
    // Blur and font size are recorded under their own names, as tension is, each as one step.
    QTest::newRow("blur") << "blurSlider" << 3 << "changeShapeBlur";
    QTest::newRow("font size") << "fontSizeSlider" << 0 << "changeShapeFontSize";
    // Pressed and released without moving: still one step.
    QTest::newRow("opacity unmoved") << "opacitySlider" << 100 << "changeShapeOpacity";
}

void TestDesignPanel::recordsEachSliderUnderItsName()
{
    QFETCH(QString, sliderName);
    QFETCH(int, value);
    QFETCH(QString, text);
    newTabWithSelectedBoxes();
    // The same value is sent twice as changing and then once as accepted, so the drag moves
    // nothing after its first value.
    drag(slider(sliderName.toLatin1().constData()), {value, value});
    QCOMPARE(undoTextList(view()), QStringList{text});
}

void TestDesignPanel::givesTheFillTheShapeOpacity()
{
    const QList<SketchShape *> boxes = newTabWithSelectedBoxes();
    drag(slider("opacitySlider"), {50});
    SkinBrush chosen{QColor(Qt::magenta)};
    // The new fill's own opacity, 0.9, gives way to the shape's 0.5 from the drag before; the
    // magenta colour is kept.
    chosen.setOpacity(0.9f);
    emit child<SkinBrushControl>("fillBrushControl")->selectedBrushChanged(chosen);
    QCOMPARE(undoTextList(view()), (QStringList{"changeShapeOpacity", "changeFillBrush"}));
    for (SketchShape *box : boxes) {
        QCOMPARE(box->fill().opacity(), 0.5f);
        QCOMPARE(box->fill().stops().firstColor().rgb(), QColor(Qt::magenta).rgb());
    }
}

// --- The paper ---------------------------------------------------------------------------

void TestDesignPanel::fallsBackToThePaper()
{
    m_window->newFile();
    const SkinBrush before = view()->paperColor();
    const SkinBrush blue{QColor(Qt::blue)};
    // With no selection, the fill control edits the paper colour and the pen picker the paper
    // border.
    emit child<SkinBrushControl>("fillBrushControl")->selectedBrushChanged(blue);
    QCOMPARE(undoTextList(view()), QStringList{"Change Paper Color"});
    QCOMPARE(view()->paperColor(), blue);
    emit child<SkinPenPicker>("strokePenPicker")->selectedPenChanged(QPen(QBrush(Qt::black), 6, Qt::SolidLine, Qt::FlatCap));
    QCOMPARE(undoTextList(view()), (QStringList{"Change Paper Color", "changePaperBorder"}));
    QCOMPARE(view()->paperBorder().width(), 6);
    // Style 1 is Qt::SolidLine, the style of the pen that was sent.
    QCOMPARE(view()->paperBorder().style(), 1);
    // A change of the stroke brush is recorded as a further border step.
    emit child<SkinBrushPicker>("strokeBrushPicker")->selectedBrushChanged(SkinBrush(QColor(Qt::red)));
    QCOMPARE(undoTextList(view()).size(), 3);
    QCOMPARE(undoTextList(view()).last(), QStringLiteral("changePaperBorder"));
    undoOnce(view());
    undoOnce(view());
    undoOnce(view());
    // Three undos bring the paper colour back to where it started.
    QCOMPARE(view()->paperColor(), before);
}

void TestDesignPanel::recordsThePaperColourDragsLastValue()
{
    m_window->newFile();
    const SkinBrush before = view()->paperColor();
    auto *fill = child<SkinBrushControl>("fillBrushControl");
    emit fill->selectedBrushChanging(SkinBrush(QColor(Qt::red)));
    emit fill->selectedBrushChanging(SkinBrush(QColor(Qt::green)));
    // Changing values show on the paper at once but record nothing.
    QCOMPARE(view()->paperColor(), SkinBrush(QColor(Qt::green)));
    // The one step records the accepted blue, not the last changing green. Undo goes back to the
    // colour before the red.
    emit fill->selectedBrushChanged(SkinBrush(QColor(Qt::blue)));
    QCOMPARE(undoTextList(view()), QStringList{"Change Paper Color"});
    QCOMPARE(view()->paperColor(), SkinBrush(QColor(Qt::blue)));
    undoOnce(view());
    QCOMPARE(view()->paperColor(), before);
    view()->commandManager()->redo();
    QCOMPARE(view()->paperColor(), SkinBrush(QColor(Qt::blue)));
}

void TestDesignPanel::recordsNothingWithoutTargets()
{
    m_window->newFile();
    SketchShape *box = addBox(layer(), 10, 10, 50, 50, Qt::red);
    // Read before the signals, so that it shows the alignment index 2 never reached the box.
    const int align = box->align();
    // The box is not selected, so every shape-only control has no target: neither the history nor
    // the box may change.
    refresh();
    for (const char *name : {"tensionSlider", "opacitySlider", "blurSlider", "fontSizeSlider"})
        drag(slider(name), {5, 7});
    emit child<SkinColorPicker>("fontColorPicker")->selectedColorChanged(QColor(Qt::red));
    emit child<SkinButtonGroup>("fontAlignGroup")->selectedIndexChanged(2);
    emit child<QFontComboBox>("fontComboBox")->currentTextChanged(QStringLiteral("Serif"));
    QCOMPARE(undoTexts(view()), QString());
    QCOMPARE(box->opacity(), 1.0f);
    QCOMPARE(box->align(), align);
}

void TestDesignPanel::recordsAFontFamilyOnlyWhenItChanges()
{
    const QList<SketchShape *> boxes = newTabWithSelectedBoxes();
    const QString family = boxes.first()->font().family();
    auto *fonts = child<QFontComboBox>("fontComboBox");
    emit fonts->currentTextChanged(family);
    // With all three boxes selected, sending the first box's family records a step.
    QCOMPARE(undoTextList(view()), QStringList{"changeShapeFontName"});
    boxes.at(1)->setSelected(false);
    boxes.at(2)->setSelected(false);
    refresh();
    emit fonts->currentTextChanged(family);
    // With only the first box selected, whose family it already is, nothing more is recorded.
    QCOMPARE(undoTextList(view()).size(), 1);
}

void TestDesignPanel::drawsANewTextInTheStandInOfTheDefaultFamily()
{
    if (const char *absence = defaultFamilyStandInAbsence())
        QSKIP(absence);
    m_window->newFile();
    // Picks the text tool through the window's slot; the click then makes the text shape.
    m_window->toolActionTextChecked();
    clickAt(view(), QPointF(300, 200));
    // value(0) gives null on an empty layer, so the check below fails instead of crashing.
    SketchShape *text = layer()->shapes().value(0);
    QVERIFY(text);
    // The window stands the comic face in for the missing one, which the
    // shape keeps, so that its file opens unchanged where it is installed.
    QVERIFY(defaultFamilyStandsIn());
    QCOMPARE(text->font().family(), QStringLiteral("Comic Sans MS"));
    // QFontInfo reports the face the font system matched, which differs from the stored family.
    QCOMPARE(QFontInfo(text->font()).family(), QStringLiteral("Comic Neue"));
    QCOMPARE(child<QFontComboBox>("fontComboBox")->currentText(), QStringLiteral("Comic Sans MS"));
}

void TestDesignPanel::showsTheFamilyTheShapeStores_data()
{
    QTest::addColumn<QString>("family");
    QTest::newRow("the default, missing here") << QStringLiteral("Comic Sans MS");
    QTest::newRow("installed") << QStringLiteral("DejaVu Sans");
    QTest::newRow("installed nowhere") << QStringLiteral("Nowhere Grotesk");
}

void TestDesignPanel::showsTheFamilyTheShapeStores()
{
    QFETCH(QString, family);
    auto *box = child<QFontComboBox>("fontComboBox");
    // Nothing selected: the default text font's family.
    m_window->newFile();
    // With no selection the box shows the default family by name even where it is not installed.
    QCOMPARE(box->currentText(), QStringLiteral("Comic Sans MS"));

    const QList<SketchShape *> boxes = newTabWithSelectedBoxes();
    QFont font = boxes.first()->font();
    font.setFamily(family);
    boxes.first()->setFont(font);
    refresh();
    // Refilled twice, so that a second refill could be caught adding the family to the list again.
    refresh();
    QCOMPARE(box->currentText(), family);
    QCOMPARE(box->findText(family), box->currentIndex());
    // Listed once, in its sorted place, however often it is shown.
    int listed = 0;
    for (int row = 0; row < box->count(); ++row)
        listed += box->itemText(row) == family ? 1 : 0;
    QCOMPARE(listed, 1);
    const int row = box->currentIndex();
    // Only the neighbour above is checked, in locale order; row 0 has none.
    if (row > 0)
        QVERIFY(QString::localeAwareCompare(box->itemText(row - 1), family) <= 0);
    QCOMPARE(boxes.first()->font().family(), family);
    // Showing the family records no step.
    QCOMPARE(view()->commandManager()->undoCount(), 0);
}

void TestDesignPanel::leavesThePaperAloneUnderTheSliceTool()
{
    m_window->newFile();
    const SkinBrush before = view()->paperColor();
    auto *fill = child<SkinBrushControl>("fillBrushControl");
    view()->setCurrentTool(SketchToolTypeSlice, true);
    // Under the slice tool, neither changing nor accepted brushes from the fill control touch the
    // paper.
    emit fill->selectedBrushChanging(SkinBrush(QColor(Qt::red)));
    QCOMPARE(view()->paperColor(), before);
    emit fill->selectedBrushChanged(SkinBrush(QColor(Qt::red)));
    QCOMPARE(view()->paperColor(), before);
    QCOMPARE(undoTexts(view()), QString());
    // A later paper change records the true old brush.
    view()->setCurrentTool(SketchToolTypeSelect, true);
    emit fill->selectedBrushChanged(SkinBrush(QColor(Qt::blue)));
    QCOMPARE(undoTextList(view()), QStringList{"Change Paper Color"});
    undoOnce(view());
    QCOMPARE(view()->paperColor(), before);
}

// --- Picking a colour from the page ---------------------------------------------------------

void TestDesignPanel::picksAFillColourFromThePage()
{
    m_window->newFile();
    SketchShape *red = addBox(layer(), 100, 100, 120, 100, Qt::red);
    SketchShape *blue = addBox(layer(), 300, 100, 120, 100, Qt::blue);
    selectShape(blue);
    refresh();
    auto *fill = child<SkinBrushControl>("fillBrushControl");
    // Emitting colorPicking switches the view to the tool that picks a fill colour.
    emit fill->colorPicking();
    QCOMPARE(view()->currentToolType(), int(SketchToolTypePickFillColor));

    // A transparent pick changes nothing.
    m_window->fillColorPicked(QColor(0, 0, 0, 0));
    QCOMPARE(undoTexts(view()), QString());

    // (160, 150) is the red box's centre: 100 + 120 / 2 and 100 + 100 / 2. It is mapped into view
    // coordinates for the click.
    const QPointF onRed = view()->mapFromDocument(QPointF(160, 150));
    clickAt(view(), onRed);
    // One click picks the colour and goes back to the select tool.
    QCOMPARE(view()->currentToolType(), int(SketchToolTypeSelect));
    QCOMPARE(undoTextList(view()), QStringList{"changeFillBrush"});
    // The selected blue box gets a fill of type 0 with red as its first stop; the red box stays as
    // it was.
    QCOMPARE(blue->fill().type(), 0);
    QCOMPARE(blue->fill().stops().firstColor().rgb(), QColor(Qt::red).rgb());
    QCOMPARE(red->fill().stops().firstColor().rgb(), QColor(Qt::red).rgb());
}

void TestDesignPanel::picksAStrokeColourFromThePage()
{
    const QList<SketchShape *> boxes = newTabWithSelectedBoxes();
    auto *stroke = child<SkinBrushPicker>("strokeBrushPicker");
    emit stroke->colorPicking();
    QCOMPARE(view()->currentToolType(), int(SketchToolTypePickStrokeColor));
    // (90, 100) is the red box's centre: 40 + 100 / 2 and 60 + 80 / 2.
    clickAt(view(), view()->mapFromDocument(QPointF(90, 100)));
    QCOMPARE(view()->currentToolType(), int(SketchToolTypeSelect));
    QCOMPARE(undoTextList(view()), QStringList{"changeStrokeBrush"});
    // Every selected box takes red for its stroke.
    for (SketchShape *box : boxes)
        QCOMPARE(box->stroke().brush().stops().firstColor().rgb(), QColor(Qt::red).rgb());
}

// The window's slots for the panel's controls take the control as an
// argument: called directly, they serve the control they are handed, as
// they do when its signal reaches them.
void TestDesignPanel::theWindowsSlotsServeTheControlTheyAreGiven()
{
    const QList<SketchShape *> boxes = newTabWithSelectedBoxes();
    m_window->beginFillColorPicking(child<SkinBrushControl>("fillBrushControl"));
    QCOMPARE(view()->currentToolType(), int(SketchToolTypePickFillColor));
    m_window->fillColorPicked(QColor(Qt::yellow));
    m_window->beginStrokeColorPicking(child<SkinBrushPicker>("strokeBrushPicker"));
    QCOMPARE(view()->currentToolType(), int(SketchToolTypePickStrokeColor));
    m_window->strokeColorPicked(QColor(Qt::magenta));
    m_window->beginForeColorPicking(child<SkinColorPicker>("fontColorPicker"));
    QCOMPARE(view()->currentToolType(), int(SketchToolTypePickColor));
    // After beginForeColorPicking, a pick sent through gradientColorPicked sets the font colour.
    m_window->gradientColorPicked(QColor(Qt::darkGreen));
    for (SketchShape *box : boxes) {
        QCOMPARE(box->fill().stops().firstColor().rgb(), QColor(Qt::yellow).rgb());
        QCOMPARE(box->stroke().brush().stops().firstColor().rgb(), QColor(Qt::magenta).rgb());
        QCOMPARE(box->fontColor().rgb(), QColor(Qt::darkGreen).rgb());
    }

    // The frame editor's shape (the face of the shown shape) shows the
    // frame asked for, as one step.
    for (SketchShape *box : boxes)
        box->setSelected(false);
    SketchShape *framed = makeFramedShape(layer(), QRectF(500, 300, 40, 40));
    framed->setName(QStringLiteral("face"));
    selectShape(framed);
    refresh();
    auto *editor = child<SketchFrameEditor>("frameEditor");
    QCOMPARE(editor->shape(), framed);
    // The count is taken first, so that exactly one new step can be checked.
    const int steps = view()->commandManager()->undoCount();
    m_window->changeShapeFrame(editor, 0);
    QCOMPARE(framed->frameIndex(), 0);
    QCOMPARE(view()->commandManager()->undoCount(), steps + 1);
    // No editor, no change.
    m_window->changeShapeFrame(nullptr, 1);
    QCOMPARE(framed->frameIndex(), 0);
}

// --- Edits in progress that lose their ground ---------------------------------------------

void TestDesignPanel::landsNothingOnAnotherTab()
{
    const QList<SketchShape *> onA = newTabWithSelectedBoxes();
    SketchDocumentView *a = view();
    // The drag starts on A and changes A's boxes at once.
    emit slider("opacitySlider")->valueChanging(40);
    QCOMPARE(onA.first()->opacity(), 0.4f);
    const QList<SketchShape *> onB = newTabWithSelectedBoxes();
    SketchDocumentView *b = view();
    QVERIFY(a != b);
    // Released while B is current: it lands on neither view, and A's boxes go back to 1.0.
    emit slider("opacitySlider")->valueAccepted(40);
    QCOMPARE(undoTexts(b), QString());
    QCOMPARE(undoTexts(a), QString());
    for (SketchShape *box : onB)
        QCOMPARE(box->opacity(), 1.0f);
    for (SketchShape *box : onA)
        QCOMPARE(box->opacity(), 1.0f);
    // The next drag on B is B's own.
    drag(slider("opacitySlider"), {60});
    QCOMPARE(undoTextList(b), QStringList{"changeShapeOpacity"});
    QCOMPARE(undoTexts(a), QString());
}

void TestDesignPanel::beginsAnewOnTheStepsOwnView()
{
    const QList<SketchShape *> onA = newTabWithSelectedBoxes();
    SketchDocumentView *a = view();
    const QList<SketchShape *> onB = newTabWithSelectedBoxes();
    SketchDocumentView *b = view();
    // Back on A without the window hearing of it: the next step finds the
    // gesture it begins on A stale when B is current again.
    const float tensionBefore = onA.first()->tension();
    // The tab is switched on the tab control itself, so the window is not told.
    tabs(*m_window)->setCurrentIndex(0);
    emit slider("tensionSlider")->valueChanging(20);
    QCOMPARE(onA.first()->tension(), 0.2f);
    tabs(*m_window)->setCurrentIndex(1);
    // Accepted with B current: A's half-done change is taken back, and the value is recorded as a
    // new step on B, which one undo removes.
    emit slider("tensionSlider")->valueAccepted(20);
    QCOMPARE(undoTexts(a), QString());
    QCOMPARE(onA.first()->tension(), tensionBefore);
    QCOMPARE(undoTextList(b), QStringList{"changeShapeTension"});
    QCOMPARE(onB.first()->tension(), 0.2f);
    undoOnce(b);
    QCOMPARE(onB.first()->tension(), tensionBefore);
}

void TestDesignPanel::dropsTheDragWhenItsViewCloses()
{
    m_window->newFile();
    SketchDocumentView *a = view();
    newTabWithSelectedBoxes();
    SketchDocumentView *b = view();
    emit slider("opacitySlider")->valueChanging(40);
    auto *fill = child<SkinBrushControl>("fillBrushControl");
    // With B's selection cleared the fill control aims at B's paper, so two kinds of gesture are
    // in progress on B when it closes.
    b->clearSelection();
    emit fill->selectedBrushChanging(SkinBrush(QColor(Qt::red)));
    // Becomes null when the view is destroyed, which shows that closing the tab deleted it.
    QPointer<SketchDocumentView> closing(b);
    QVERIFY(m_window->closeCurView());
    QVERIFY(!closing);
    emit slider("opacitySlider")->valueAccepted(40);
    emit fill->selectedBrushChanged(SkinBrush(QColor(Qt::red)));
    // Neither release lands on the tab left.
    QCOMPARE(view(), a);
    QCOMPARE(undoTexts(a), QString());
}

void TestDesignPanel::takesTheDragBackBeforeAnUndo()
{
    const QList<SketchShape *> boxes = newTabWithSelectedBoxes();
    drag(slider("tensionSlider"), {30});
    emit slider("opacitySlider")->valueChanging(40);
    // The undo first takes back the half-done opacity, then undoes the tension step.
    undoOnce(view());
    for (SketchShape *box : boxes) {
        QCOMPARE(box->opacity(), 1.0f);
        QVERIFY(box->tension() != 0.3f);
    }
    // The later release records nothing. The tension step stays redoable, and after the redo the
    // opacity is still 1.0.
    emit slider("opacitySlider")->valueAccepted(40);
    QCOMPARE(undoTexts(view()), QString());
    QCOMPARE(view()->commandManager()->redoCount(), 1);
    view()->commandManager()->redo();
    QCOMPARE(boxes.first()->tension(), 0.3f);
    QCOMPARE(boxes.first()->opacity(), 1.0f);
}

void TestDesignPanel::dropsTheDragWhenItsTargetIsDeleted()
{
    const QList<SketchShape *> boxes = newTabWithSelectedBoxes();
    emit slider("blurSlider")->valueChanging(4);
    view()->deleteSelection();
    emit slider("blurSlider")->valueAccepted(4);
    // Only the deletion is in the history; the blur release added no step for shapes gone from the
    // page.
    QCOMPARE(undoTextList(view()).size(), 1);
    undoOnce(view());
    // Undoing the deletion brings all three boxes back and leaves the history empty.
    QCOMPARE(layer()->shapes().size(), 3);
    QCOMPARE(undoTexts(view()), QString());
}

void TestDesignPanel::survivesATargetFreedMidDrag()
{
    const QList<SketchShape *> boxes = newTabWithSelectedBoxes();
    emit slider("opacitySlider")->valueChanging(40);
    // Taken out of its layer's list and deleted directly, with no command.
    layer()->shapes().removeOne(boxes.first());
    delete boxes.first();
    emit slider("opacitySlider")->valueAccepted(40);
    // The freed shape is not touched; the others get the value as one step
    // of their own.
    QCOMPARE(undoTextList(view()), QStringList{"changeShapeOpacity"});
    QCOMPARE(boxes.at(1)->opacity(), 0.4f);
    undoOnce(view());
    // Undo and redo act on the two remaining boxes alone.
    view()->commandManager()->redo();
    QCOMPARE(boxes.at(2)->opacity(), 0.4f);
}

void TestDesignPanel::survivesTheWindowGoingMidDrag()
{
    // Counted without a window: whatever the half-done drags made must go
    // with it.
    delete m_window;
    m_window = nullptr;
    // Objects queued for deleteLater are destroyed now, so the counts taken next hold none of the
    // first window's leftovers.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const LiveCounts before;
    // A new window is built the way every case begins.
    init();
    newTabWithSelectedBoxes();
    emit slider("opacitySlider")->valueChanging(40);
    emit child<SkinBrushControl>("fillBrushControl")->selectedBrushChanging(SkinBrush(QColor(Qt::red)));
    delete m_window;
    m_window = nullptr;
    // Deferred deletes are run again, so that whatever the half-done drags queued is gone before
    // the counts are compared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QString change = liveCountsChange(before);
    QVERIFY2(change.isEmpty(), qPrintable(change));
}

// --- The wheel over the panel --------------------------------------------------------

void TestDesignPanel::wheelPassingOverAControlChangesNothing_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<bool>("scrolls");
    const char *const controls[] = {"fontComboBox", "opacitySlider", "fontSizeSlider", "fontColorPicker",
                                    "strokeBrushPicker", "strokePenPicker", "fontAlignGroup",
                                    "fillBrushControl", "layerGrid", "groupShape"};
    // Each control is tried twice. At 800×480 the panel is taller than its area and must scroll;
    // at 920×900 it fits, and its bar has no range.
    for (const char *control : controls) {
        QTest::addRow("%s, panel scrolling", control) << control << QSize(800, 480) << true;
        QTest::addRow("%s, panel whole", control) << control << QSize(920, 900) << false;
    }
}

void TestDesignPanel::wheelPassingOverAControlChangesNothing()
{
    QFETCH(QString, control);
    QFETCH(QSize, windowSize);
    QFETCH(bool, scrolls);
    m_window->resize(windowSize);
    const QList<SketchShape *> boxes = newTabWithSelectedBoxes();
    // The keys are the document's, as after a click on it.
    view()->setFocus(Qt::MouseFocusReason);
    QScrollBar *bar = panelScrollBar();
    QCOMPARE(bar->maximum() > 0, scrolls);
    auto *fontBox = child<QFontComboBox>("fontComboBox");
    const QString family = fontBox->currentText();
    const int opacity = slider("opacitySlider")->value();
    const int fontSize = slider("fontSizeSlider")->value();
    const QFont font = boxes.first()->font();

    QWidget *target = m_window->findChild<QWidget *>(control);
    QVERIFY(target);
    // Three notches over the control: each must pass to the panel, which scrolls when it can, and
    // change nothing on its way.
    wheelOver(target, 3);
    QCOMPARE(undoTextList(view()), QStringList());
    QCOMPARE(fontBox->currentText(), family);
    QCOMPARE(slider("opacitySlider")->value(), opacity);
    QCOMPARE(slider("fontSizeSlider")->value(), fontSize);
    QCOMPARE(boxes.first()->font(), font);
    QCOMPARE(boxes.first()->opacity(), 1.0f);
    QCOMPARE(bar->value() > 0, scrolls);
    // Nor did it take the focus on its way.
    QVERIFY(view()->hasFocus() || m_window->focusWidget() == view());
}

void TestDesignPanel::aClickedControlTakesTheWheel_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("step");
    QTest::newRow("font box") << "fontComboBox" << "changeShapeFontName";
    QTest::newRow("opacity slider") << "opacitySlider" << "changeShapeOpacity";
}

void TestDesignPanel::aClickedControlTakesTheWheel()
{
    QFETCH(QString, control);
    QFETCH(QString, step);
    m_window->resize(800, 480);
    const QList<SketchShape *> boxes = newTabWithSelectedBoxes();
    auto *fontBox = child<QFontComboBox>("fontComboBox");
    const QString family = fontBox->currentText();
    QWidget *target = m_window->findChild<QWidget *>(control);
    // Focus given as by a mouse click marks the control as chosen, so it keeps the wheel.
    target->setFocus(Qt::MouseFocusReason);

    // One notch, one step; the panel stays where it is.
    wheelOver(target);
    QCOMPARE(undoTextList(view()), QStringList{step});
    // The panel stays at 0 although at 800×480 it could scroll.
    QCOMPARE(panelScrollBar()->value(), 0);
    if (target == fontBox) {
        QVERIFY(fontBox->currentText() != family);
        QCOMPARE(boxes.first()->font().family(), fontBox->currentText());
    } else {
        SkinSlider *opacity = slider("opacitySlider");
        QVERIFY(opacity->value() < 100);
        // The slider's percent maps to the shape opacity as value / 100.
        QCOMPARE(boxes.first()->opacity(), opacity->value() / 100.0f);
        // The value label beside it follows.
        QStringList texts;
        for (const QLabel *label : opacity->parentWidget()->findChildren<QLabel *>()) {
            // Labels right of the slider and at the same top y are taken as its value label.
            if (label->geometry().left() > opacity->geometry().right() && label->y() == opacity->y())
                texts.append(label->text());
        }
        QCOMPARE(texts, QStringList{QStringLiteral("%1%").arg(opacity->value())});
    }
    wheelOver(target);
    // A second notch is a second step, not merged into the first.
    QCOMPARE(undoTextList(view()), (QStringList{step, step}));
}

void TestDesignPanel::aLayerListThatScrollsKeepsItsWheel()
{
    m_window->resize(800, 480);
    newTabWithSelectedBoxes();
    auto *layers = m_window->findChild<SketchLayerControl *>();
    // Twelve more layers overfill the grid at this height, so its own scroll bar shows.
    for (int layer = 0; layer < 12; ++layer)
        layers->newLayer();
    SkinGridView *grid = layers->grid();
    QVERIFY(!grid->verticalScrollBar()->isHidden());
    const int firstRow = grid->verticalScrollBar()->value();
    wheelOver(grid);
    QVERIFY(grid->verticalScrollBar()->value() != firstRow);
    // The grid took the notch: the panel did not scroll.
    QCOMPARE(panelScrollBar()->value(), 0);
}

QTEST_MAIN(TestDesignPanel)
#include "tst_designpanel.moc"
