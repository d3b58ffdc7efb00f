// The layers panel on its own: rows in reverse layer order, reordering by a
// drop, new / delete / duplicate, renaming, the eye and the lock, what a
// rebuild leaves alone, the menu's states, the painting of a row and a real
// drag run by the window system.
#include "support/crowdedpage.h"
#include "support/history.h"
#include "support/input.h"
#include "support/pixels.h"
#include "support/shapes.h"
#include "support/xserver.h"

#include "app/sketchlayercontrol.h"
#include "app/sketchlayergriditemdelegate.h"
#include "app/sketchlayerthumbnails.h"
#include "commands/sketchcommandmanager.h"
#include "commands/sketchcommandrename.h"
#include "commands/sketchcommandupdate.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchtool.h"
#include "model/render/fittedshapes.h"
#include "model/render/pagerenderer.h"
#include "model/sketchdocument.h"
#include "model/sketchlayer.h"
#include "skin/controls/skingridcell.h"
#include "skin/controls/skingridrow.h"
#include "skin/controls/skingridselection.h"
#include "skin/controls/skingridview.h"
#include "skin/windows/skinmenu.h"
#include "skin/windows/skintheme.h"

#include <QAction>
#include <QDrag>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QStandardPaths>
#include <QTimer>
#include <QWindow>
#include <QtTest>

namespace {

// Layer names in document order, bottom layer first.
QStringList layerNames(const SketchDocument *document)
{
    QStringList names;
    for (const SketchLayer *layer : document->layers())
        names.append(layer->name());
    return names;
}

// The texts of column 3, the name column, top row first.
QStringList rowTexts(const SkinGridView *grid)
{
    QStringList texts;
    for (int row = 0; row < grid->rowCount(); ++row)
        texts.append(grid->cellText(3, row));
    return texts;
}

} // namespace

class TestSketchLayerControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void showsTheTopLayerFirst();
    void dropReordersAsOneStep();
    void dropOntoItselfPushesNothing();
    void newLayerTakesTheFirstFreeName_data();
    void newLayerTakesTheFirstFreeName();
    void duplicateMovesTheSelectionToTheCopy();
    void deleteKeepsTheLastLayer();
    void deleteRemovesTheSelectedLayer();
    void renames_data();
    void renames();
    void eyeHidesWithoutACommand();
    void lockDeselectsAndStopsTheTools();
    void choosingARowMakesItsLayerCurrent();
    void rebuildsLeaveTheToolAlone();
    void repairsADocumentWithoutLayers();
    void forgetsAViewThatIsGone();
    void menuStates();
    void openingTheMenuDropsAnEdit();
    void themeColours_data();
    void themeColours();
    void paintsIconsAndThumbnail();
    void thumbnailIsTheLayersFittedPaint_data();
    void thumbnailIsTheLayersFittedPaint();
    void thumbnailsWaitForThePaintInProgress();
    void thumbnailKeptUntilItsShapesChange_data();
    void thumbnailKeptUntilItsShapesChange();
    void anEditPaintsItsRunAgainOnly();
    void realDragReorders();

private:
    SketchDocument *document() const { return m_view->document(); }
    SkinGridView *grid() const { return m_panel->grid(); }
    // The document's layers named so, bottom first, the top one current.
    void setLayers(const QStringList &names);
    // A drop of the row onto the row as the grid hands it to the panel.
    void dropRow(int from, int to);
    void pressCell(int column, int row);
    // Index 0 is the bottom layer, shown in the last row.
    SketchLayer *layer(int index) const { return document()->layers().at(index); }
    SketchLayerThumbnails *thumbnails() const { return m_panel->thumbnails(); }
    // The panel shown, its thumbnails made and painted.
    void showWithThumbnails();
    // The panel repainted and every thumbnail it asked for made.
    void repaintPanel();

    // A new view and panel are made for each test in init and deleted in cleanup.
    SketchDocumentView *m_view = nullptr;
    SketchLayerControl *m_panel = nullptr;
};

void TestSketchLayerControl::initTestCase()
{
    // Test mode points the standard paths at test locations, so settings written here stay out of
    // the user's own.
    QStandardPaths::setTestModeEnabled(true);
    qRegisterMetaType<SkinGridCell *>("SkinGridCell*");
    // Black is the baseline theme that themeColours returns to.
    setSkinThemeStyle(Black);
}

void TestSketchLayerControl::init()
{
    m_view = new SketchDocumentView;
    m_view->resize(400, 300);
    m_panel = new SketchLayerControl;
    m_panel->resize(188, 200);
    // As the main window does: layer commands rebuild the panel.
    connect(m_view, &SketchView::sketchChanged, m_panel, [this] {
        const SketchCommand *last = m_view->commandManager()->lastCommand();
        if (last && last->isLayerCommand())
            m_panel->refreshLayers();
    });
    // The view is set after the connection, so the panel's first rows come from this view.
    m_panel->setDocumentView(m_view);
}

void TestSketchLayerControl::cleanup()
{
    // The panel goes before the view it shows.
    delete m_panel;
    m_panel = nullptr;
    delete m_view;
    m_view = nullptr;
}

void TestSketchLayerControl::setLayers(const QStringList &names)
{
    // The layers are replaced directly, with no command, so nothing reaches the history, and the
    // panel is rebuilt by hand.
    document()->clearLayers();
    for (const QString &name : names)
        document()->layers().append(new SketchLayer(document(), name));
    // The last, topmost layer becomes current, which puts the selection on row 0.
    m_view->setCurrentLayer(document()->layers().last(), false);
    m_panel->refreshLayers();
}

void TestSketchLayerControl::dropRow(int from, int to)
{
    // The grid is set up as if a drag from the name column of row `from` had reached column 0 of
    // row `to`, and then the delegate's drop is called directly.
    grid()->setDragging(true);
    grid()->setDragColumn(3);
    grid()->setDragRow(from);
    grid()->setDropColumn(0);
    grid()->setDropRow(to);
    grid()->itemDelegate()->dropCell(grid(), 0, to, true);
}

void TestSketchLayerControl::showWithThumbnails()
{
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel));
    repaintPanel();
}

void TestSketchLayerControl::repaintPanel()
{
    // The repaint asks for thumbnails without painting shapes. The wait lasts until none are
    // wanted, and processing events lets the repaint that shows them run.
    grid()->repaint();
    // A crowded layer takes seconds to paint under the sanitizers on a
    // loaded machine.
    QTRY_VERIFY_WITH_TIMEOUT(!thumbnails()->hasWanted(), 20000);
    QCoreApplication::processEvents();
}

void TestSketchLayerControl::pressCell(int column, int row)
{
    // A press and release at the cell's centre, which acts as a click for the eye, the lock and
    // row choice.
    const QPoint centre = grid()->cellRect(column, row).center();
    pressAt(grid(), centre);
    releaseAt(grid(), centre);
}

// --- Order ------------------------------------------------------------------------

void TestSketchLayerControl::showsTheTopLayerFirst()
{
    setLayers({"Back", "Middle", "Front"});
    // The rows are reversed: row 0 is the top layer, row r is layer 2 - r.
    QCOMPARE(rowTexts(grid()), QStringList({"Front", "Middle", "Back"}));
    QCOMPARE(grid()->columnCount(), 4);
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(grid()->rows().at(row)->data(), layer(2 - row));
        QCOMPARE(grid()->rows().at(row)->height(), 22);
        // The eye, lock and thumbnail columns are read-only and cannot be dragged. Only the name
        // column is editable and draggable.
        for (int column = 0; column < 3; ++column) {
            QVERIFY(grid()->cell(column, row)->isReadOnly());
            QVERIFY(!grid()->cell(column, row)->isDragEnabled());
        }
        QVERIFY(grid()->cell(3, row)->isDragEnabled());
        QVERIFY(!grid()->cell(3, row)->isReadOnly());
    }
    QCOMPARE(grid()->cell(0, 0)->toolTip(), QString("Visible"));
    QCOMPARE(grid()->cell(1, 0)->toolTip(), QString("Lock"));
    QCOMPARE(grid()->cell(2, 0)->toolTip(), QString("Thumbnail"));
    // The current layer is the one selected row.
    QCOMPARE(grid()->selection()->selectedRows(), QList<SkinGridRow *>{grid()->rows().at(0)});
    // With the bottom layer current, the rebuilt selection moves to the last row.
    m_view->setCurrentLayer(layer(0), false);
    m_panel->refreshLayers();
    QCOMPARE(grid()->selection()->anchorGridRow(), grid()->rows().at(2));
    QCOMPARE(m_panel->selectedLayer(), layer(0));
}

void TestSketchLayerControl::dropReordersAsOneStep()
{
    setLayers({"Back", "Middle", "Front"});
    SketchLayer *back = layer(0);
    // Row 2 is Back and row 0 is Front. Dropping Back there puts it on top: layers Middle, Front,
    // Back, and rows Back, Front, Middle.
    dropRow(2, 0);
    QCOMPARE(layerNames(document()), QStringList({"Middle", "Front", "Back"}));
    QCOMPARE(rowTexts(grid()), QStringList({"Back", "Front", "Middle"}));
    QCOMPARE(grid()->rows().at(0)->data(), back);
    // The move is one history entry, so one undo brings the old order and rows back.
    QCOMPARE(undoTexts(m_view), QString("dragDropLayer"));

    undoOnce(m_view);
    QCOMPARE(layerNames(document()), QStringList({"Back", "Middle", "Front"}));
    QCOMPARE(rowTexts(grid()), QStringList({"Front", "Middle", "Back"}));
}

void TestSketchLayerControl::dropOntoItselfPushesNothing()
{
    setLayers({"Back", "Front"});
    // Row 1 dropped on row 1 moves nothing and pushes no command.
    dropRow(1, 1);
    QCOMPARE(undoTexts(m_view), QString());
    QCOMPARE(layerNames(document()), QStringList({"Back", "Front"}));
}

// --- New, duplicate, delete ----------------------------------------------------------

void TestSketchLayerControl::newLayerTakesTheFirstFreeName_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("expected");
    // The new name is the smallest LayerN not already used. "layer1" and "Layer 1" differ from
    // "Layer1", so they do not block it, and Layer1 and Layer2 in any order lead to Layer3.
    QTest::newRow("a gap") << QStringList({"Layer1", "Layer3"}) << "Layer2";
    QTest::newRow("case counts") << QStringList({"layer1"}) << "Layer1";
    QTest::newRow("after a run") << QStringList({"Layer2", "Layer1"}) << "Layer3";
    QTest::newRow("other names") << QStringList({"Sky", "Layer 1"}) << "Layer1";
}

void TestSketchLayerControl::newLayerTakesTheFirstFreeName()
{
    QFETCH(QStringList, names);
    QFETCH(QString, expected);
    setLayers(names);
    // The bottom layer is made current, yet the new layer is still appended on top and takes row
    // 0.
    m_view->setCurrentLayer(layer(0), false);
    m_panel->newLayer();
    QCOMPARE(document()->layers().size(), names.size() + 1);
    QCOMPARE(document()->layers().last()->name(), expected);
    QCOMPARE(m_view->currentLayer(), document()->layers().last());
    QCOMPARE(grid()->cellText(3, 0), expected);
    QCOMPARE(grid()->selection()->anchorGridRow(), grid()->rows().at(0));
    QCOMPARE(undoTexts(m_view), QString("newLayer"));
    // Undo removes the new layer, and the layer-command hook rebuilds the rows to the old count.
    undoOnce(m_view);
    QCOMPARE(layerNames(document()), names);
    QCOMPARE(grid()->rowCount(), names.size());
}

void TestSketchLayerControl::duplicateMovesTheSelectionToTheCopy()
{
    setLayers({"Ground", "Sky"});
    SketchLayer *sky = layer(1);
    // Sky holds two boxes, and only the sun is selected.
    SketchShape *sun = addBox(sky, 10, 10, 20, 20, Qt::yellow);
    SketchShape *cloud = addBox(sky, 50, 10, 30, 10, Qt::white);
    selectShape(sun);
    m_panel->duplicateLayer();

    // The copy is named after its source with "_Copy" and appended on top, as the current layer.
    QCOMPARE(layerNames(document()), QStringList({"Ground", "Sky", "Sky_Copy"}));
    SketchLayer *copy = layer(2);
    QCOMPARE(m_view->currentLayer(), copy);
    QCOMPARE(grid()->cellText(3, 0), QString("Sky_Copy"));
    QCOMPARE(grid()->selection()->anchorGridRow()->data(), copy);
    QVERIFY(!copy->isLocked() && copy->isVisible());
    QCOMPARE(copy->shapes().size(), 2);
    // The copy keeps the selection: its first shape, the sun's copy, is selected. The originals
    // are deselected, with the sun's handle reset.
    QVERIFY(copy->shapes().at(0)->isSelected());
    QVERIFY(!copy->shapes().at(1)->isSelected());
    QVERIFY(!sun->isSelected() && !cloud->isSelected());
    QCOMPARE(sun->activeHandle(), int(SketchHandleNone));
    QCOMPARE(undoTexts(m_view), QString("duplicateLayer"));
}

void TestSketchLayerControl::deleteKeepsTheLastLayer()
{
    setLayers({"Only"});
    SketchLayer *only = layer(0);
    // A single layer cannot be deleted. The call changes nothing, pushes no command and leaves the
    // view unmodified.
    QVERIFY(!m_panel->canDeleteLayers());
    m_panel->deleteLayer();
    QCOMPARE(document()->layers(), QList<SketchLayer *>{only});
    QCOMPARE(undoTexts(m_view), QString());
    QVERIFY(!m_view->isModified());
}

void TestSketchLayerControl::deleteRemovesTheSelectedLayer()
{
    setLayers({"Back", "Middle", "Front"});
    // Row 1 of Front, Middle, Back is Middle, layer(1), and selecting the row makes it current.
    grid()->selection()->selectRow(1, false);
    QCOMPARE(m_view->currentLayer(), layer(1));
    m_panel->deleteLayer();
    QCOMPARE(layerNames(document()), QStringList({"Back", "Front"}));
    // The topmost layer left takes over.
    QCOMPARE(m_view->currentLayer(), layer(1));
    QCOMPARE(grid()->selection()->anchorGridRow(), grid()->rows().at(0));
    QCOMPARE(undoTexts(m_view), QString("deleteLayer"));
    undoOnce(m_view);
    QCOMPARE(layerNames(document()), QStringList({"Back", "Middle", "Front"}));
}

// --- Rename -----------------------------------------------------------------------------

void TestSketchLayerControl::renames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("history");
    // Names are trimmed. One of only spaces becomes "untitled". A name equal to the old one after
    // trimming pushes nothing, and another layer's name is allowed.
    QTest::newRow("trimmed") << "  Sky  " << "Sky" << "renameLayer";
    QTest::newRow("spaces only") << "   " << "untitled" << "renameLayer";
    QTest::newRow("the same name") << "Front" << "Front" << "";
    QTest::newRow("the same after trimming") << " Front\t" << "Front" << "";
    QTest::newRow("another layer's name") << "Back" << "Back" << "renameLayer";
}

void TestSketchLayerControl::renames()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, history);
    setLayers({"Back", "Front"});
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel));
    // Row 0 is Front, layer(1), and a double click on its name opens the cell editor.
    doubleClickAt(grid(), grid()->cellRect(3, 0).center());
    QLineEdit *editor = grid()->cellEditor();
    QVERIFY(editor && editor->isVisible());
    editor->setText(typed);
    // Return commits the text through the panel, which renames the layer or leaves it as it was.
    sendKey(editor, Qt::Key_Return);
    QCOMPARE(layer(1)->name(), stored);
    QCOMPARE(undoTexts(m_view), history);
    QCOMPARE(grid()->cellText(3, 0), stored);
    // Only when a command was pushed does an undo bring back "Front" in both the layer and the
    // row.
    if (!history.isEmpty()) {
        undoOnce(m_view);
        QCOMPARE(layer(1)->name(), QString("Front"));
        QCOMPARE(grid()->cellText(3, 0), QString("Front"));
    }
}

// --- Eye and lock -----------------------------------------------------------------------

void TestSketchLayerControl::eyeHidesWithoutACommand()
{
    setLayers({"Back", "Front"});
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel));
    SketchShape *shape = addBox(layer(0), 10, 10, 20, 20, Qt::red);
    selectShape(shape);
    QSignalSpy changes(m_view, SIGNAL(sketchChanged()));
    // Row 1 is Back. Its eye hides the layer with no command, but marks the view modified and
    // sends one sketchChanged.
    pressCell(0, 1);
    QVERIFY(!layer(0)->isVisible());
    QVERIFY(m_view->isModified());
    QCOMPARE(changes.count(), 1);
    QCOMPARE(undoTexts(m_view), QString());
    // The row of the current layer stays the selected one, and hiding
    // leaves the selection of the shapes as it was.
    QCOMPARE(grid()->selection()->anchorGridRow(), grid()->rows().at(0));
    QCOMPARE(m_view->currentLayer(), layer(1));
    QVERIFY(shape->isSelected());
    // A second press shows the layer again, still without a command.
    pressCell(0, 1);
    QVERIFY(layer(0)->isVisible());
    QCOMPARE(undoTexts(m_view), QString());
}

void TestSketchLayerControl::lockDeselectsAndStopsTheTools()
{
    setLayers({"Back", "Front"});
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel));
    SketchShape *a = addBox(layer(1), 10, 10, 20, 20, Qt::red);
    SketchShape *b = addBox(layer(1), 40, 10, 20, 20, Qt::blue);
    selectShape(a);
    m_view->setCurrentTool(SketchToolTypeRect, false);
    QSignalSpy selection(m_view, SIGNAL(selectionChanged()));
    QSignalSpy tools(m_view, SIGNAL(actionChanged()));

    // Row 0 is the current layer, Front. Locking it deselects its shapes, resets the handle and
    // sets no tool, with one signal each.
    pressCell(1, 0);
    QVERIFY(layer(1)->isLocked());
    QVERIFY(!a->isSelected() && !b->isSelected());
    QCOMPARE(a->activeHandle(), int(SketchHandleNone));
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeNone));
    QCOMPARE(tools.count(), 1);
    QCOMPARE(selection.count(), 1);
    QVERIFY(m_view->isModified());
    QCOMPARE(undoTexts(m_view), QString());

    m_view->setModified(false);
    // Unlocking brings the Select tool, not the Rect tool that was set before, and leaves the
    // shapes deselected.
    pressCell(1, 0);
    QVERIFY(!layer(1)->isLocked());
    QVERIFY(!a->isSelected());
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeSelect));
    QVERIFY(m_view->isModified());
    QCOMPARE(undoTexts(m_view), QString());
}

// --- What changes the current layer and the tool ---------------------------------------

void TestSketchLayerControl::choosingARowMakesItsLayerCurrent()
{
    setLayers({"Back", "Front"});
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel));
    m_view->setCurrentTool(SketchToolTypeRect, false);
    QSignalSpy currentLayer(m_view, SIGNAL(currentLayerChanged()));
    // Row 1 is Back, so layer(0) becomes current without currentLayerChanged, and the Rect tool
    // turns into Select.
    pressCell(3, 1);
    QCOMPARE(m_view->currentLayer(), layer(0));
    QCOMPARE(currentLayer.count(), 0);
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeSelect));
    // Onto a locked layer: no tool.
    layer(1)->setLocked(true);
    // Any column of a row chooses it. When the layer is locked, no tool is set.
    pressCell(2, 0);
    QCOMPARE(m_view->currentLayer(), layer(1));
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeNone));
}

// A tab switch rebuilds the panel: the tab's tool stays what it was.
void TestSketchLayerControl::rebuildsLeaveTheToolAlone()
{
    setLayers({"Back", "Front"});
    // The top layer is locked and current with the Rect tool. A rebuild that chose rows as a click
    // does would have cleared that tool.
    layer(1)->setLocked(true);
    m_view->setCurrentTool(SketchToolTypeRect, false);
    QSignalSpy tools(m_view, SIGNAL(actionChanging()));
    m_panel->refreshLayers();
    // Without a view the grid has no rows.
    m_panel->setDocumentView(nullptr);
    QCOMPARE(grid()->rowCount(), 0);
    m_panel->setDocumentView(m_view);
    // A new layer made after the switch back also leaves the tool alone and emits no
    // actionChanging.
    m_panel->newLayer();
    QCOMPARE(m_view->currentToolType(), int(SketchToolTypeRect));
    QCOMPARE(tools.count(), 0);
}

void TestSketchLayerControl::repairsADocumentWithoutLayers()
{
    // Both the layers and the current layer are cleared.
    document()->clearLayers();
    m_view->setCurrentLayer(nullptr, false);
    // The rebuild adds Layer1 and makes it current, with no command and no modified flag.
    m_panel->refreshLayers();
    QCOMPARE(layerNames(document()), QStringList({"Layer1"}));
    QCOMPARE(m_view->currentLayer(), layer(0));
    QCOMPARE(rowTexts(grid()), QStringList({"Layer1"}));
    QCOMPARE(undoTexts(m_view), QString());
    QVERIFY(!m_view->isModified());
}

void TestSketchLayerControl::forgetsAViewThatIsGone()
{
    // The panel notices the view's deletion and reports no view. The calls after it then do
    // nothing, and New is disabled.
    delete m_view;
    m_view = nullptr;
    QVERIFY(!m_panel->documentView());
    m_panel->refreshLayers();
    m_panel->newLayer();
    m_panel->contextMenuOpening();
    QCOMPARE(grid()->rowCount(), 0);
    QVERIFY(!m_panel->actionNew()->isEnabled());
}

// --- Menu ----------------------------------------------------------------------------

void TestSketchLayerControl::menuStates()
{
    setLayers({"Only"});
    // The menu's states are set when it opens: Delete needs two layers, and New and Duplicate need
    // a view.
    m_panel->contextMenuOpening();
    QVERIFY(m_panel->actionNew()->isEnabled());
    QVERIFY(!m_panel->actionDelete()->isEnabled());
    QVERIFY(m_panel->actionDuplicate()->isEnabled());
    setLayers({"Back", "Front"});
    m_panel->contextMenuOpening();
    QVERIFY(m_panel->actionDelete()->isEnabled());
    m_panel->setDocumentView(nullptr);
    m_panel->contextMenuOpening();
    QVERIFY(!m_panel->actionNew()->isEnabled());
    QVERIFY(!m_panel->actionDelete()->isEnabled());
    QVERIFY(!m_panel->actionDuplicate()->isEnabled());
    // The menu holds New, Delete and Duplicate, in that order, and the grid shows the same menu.
    QCOMPARE(m_panel->contextMenu()->actions().size(), 3);
    QCOMPARE(m_panel->contextMenu()->actions().at(0)->text(), QString("New"));
    QCOMPARE(m_panel->contextMenu()->actions().at(1)->text(), QString("Delete"));
    QCOMPARE(m_panel->contextMenu()->actions().at(2)->text(), QString("Duplicate"));
    QCOMPARE(grid()->contextMenu(), m_panel->contextMenu());
}

void TestSketchLayerControl::openingTheMenuDropsAnEdit()
{
    setLayers({"Front"});
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel));
    // The name cell is opened for editing and given new text that is never committed.
    grid()->editCell(3, 0);
    QVERIFY(grid()->cellEditor()->isVisible());
    grid()->cellEditor()->setText("Changed");
    // Opening the menu closes the editor, drops the typed text and pushes no command.
    m_panel->contextMenuOpening();
    QVERIFY(!grid()->cellEditor()->isVisible());
    QCOMPARE(layer(0)->name(), QString("Front"));
    QCOMPARE(undoTexts(m_view), QString());
}

// --- Painting ----------------------------------------------------------------------------

void TestSketchLayerControl::themeColours_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<QColor>("lines");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("current");
    QTest::addColumn<QColor>("rows");
    QTest::newRow("Black") << int(Black) << QColor(30, 30, 30) << QColor(72, 72, 72) << QColor(91, 101, 116)
                           << QColor(76, 76, 76);
    QTest::newRow("Gray") << int(Gray) << QColor(139, 139, 139) << QColor(243, 243, 243) << QColor(220, 220, 220)
                          << QColor(240, 240, 240);
    QTest::newRow("Blue") << int(Blue) << QColor(139, 160, 188) << QColor(222, 232, 244) << QColor(175, 200, 228)
                          << QColor(224, 237, 250);
    QTest::newRow("Olive") << int(Olive) << QColor(117, 141, 97) << QColor(217, 217, 169) << QColor(255, 242, 200)
                           << QColor(216, 227, 182);
}

void TestSketchLayerControl::themeColours()
{
    QFETCH(int, theme);
    QFETCH(QColor, lines);
    QFETCH(QColor, background);
    QFETCH(QColor, current);
    QFETCH(QColor, rows);
    setLayers({"Back", "Front"});
    // The theme is applied while active, then Black is restored. The grid keeps the colours it
    // copied.
    setSkinThemeStyle(SkinThemeStyle(theme));
    m_panel->useThemeStyle();
    setSkinThemeStyle(Black);
    QCOMPARE(grid()->gridLineColor(), lines);
    QCOMPARE(grid()->backgroundColor(), background);
    QCOMPARE(grid()->selectionColor(), current);
    // Each row's background takes the theme's row colour, while the current layer's row shows the
    // selection colour.
    for (const SkinGridRow *row : grid()->rows())
        QCOMPARE(row->backgroundColor(), rows);
    // Names made in another theme are written in this one's text colour.
    setSkinThemeStyle(SkinThemeStyle(theme));
    // The theme's text colour is read while that theme is active, then Black is restored before
    // the check.
    const QColor text = skinTextColor;
    setSkinThemeStyle(Black);
    QCOMPARE(grid()->cell(3, 0)->textColor(), text);
}

// The eye and the lock where the flags are set, and the thumbnail: a white
// box in the grid-line colour with the layer's shapes scaled into its inner
// 12 pixels, as the layer renders them itself.
void TestSketchLayerControl::paintsIconsAndThumbnail()
{
    setLayers({"Back", "Front"});
    // Back, in row 1, is locked and hidden. Front, in row 0, is neither.
    layer(0)->setLocked(true);
    layer(0)->setVisible(false);
    // Twice as wide as high: the whole inner width, half its height.
    addBox(layer(1), 100, 100, 200, 100, Qt::red);
    showWithThumbnails();
    const QImage shot = grid()->grab().toImage();

    const QRect eyeCell = grid()->cellRect(0, 0);
    const QRect hiddenEye = grid()->cellRect(0, 1);
    const QRect lockCell = grid()->cellRect(1, 1);
    const QRect noLock = grid()->cellRect(1, 0);
    const QColor icon(180, 180, 180);
    // The icon grey appears at the visible eye of row 0 and at the lock of row 1, and not in the
    // other two cells.
    QVERIFY(hasColorNear(shot, eyeCell.center(), 3, icon));
    QVERIFY(!hasColorNear(shot, hiddenEye.center(), 4, icon));
    QVERIFY(hasColorNear(shot, lockCell.center(), 4, icon));
    QVERIFY(!hasColorNear(shot, noLock.center(), 4, icon));

    // The panel's thumbnail against the layer rendered on its own, brought
    // to the same 12 x 6 pixels.
    const QRect box = grid()->cellRect(2, 0).adjusted(2, 2, -2, -2);
    QVERIFY(sameColor(shot, box.left(), box.top(), QColor(30, 30, 30), 2));
    QVERIFY(sameColor(shot, box.left() + 9, box.top(), QColor(30, 30, 30), 2));
    // A 200 x 100 box fits the 12 pixel inner width at 12 x 6, six pixels below the box's top.
    const QRect inner(box.left() + 3, box.top() + 6, 12, 6);
    // Layer 1 is rendered alone. The 201 x 101 pixels of the box with its outline are cut out and
    // brought to 12 x 6.
    const QImage rendered = m_view->renderLayerToPixmap(1, false, "PNG")
                                .toImage()
                                .copy(100, 100, 201, 101)
                                .scaled(inner.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // One pixel is trimmed from each side, and every pixel left (10 x 4) must agree within 40
    // levels.
    QCOMPARE(differingPixels(shot.copy(inner.adjusted(1, 1, -1, -1)), rendered.copy(1, 1, 10, 4), 40), 0);
    // Above and below the shapes the box stays white.
    QVERIFY(sameColor(shot, box.left() + 9, box.top() + 3, Qt::white, 2));
    QVERIFY(sameColor(shot, box.left() + 9, box.bottom() - 3, Qt::white, 2));
    // An empty layer shows only the white box.
    const QRect emptyBox = grid()->cellRect(2, 1).adjusted(2, 2, -2, -2);
    // Inside its border, the thumbnail of the empty layer has no pixel other than white.
    QCOMPARE(inkedPixels(shot.copy(emptyBox.adjusted(1, 1, -1, -1)), qRgb(255, 255, 255)), 0);
}

void TestSketchLayerControl::thumbnailIsTheLayersFittedPaint_data()
{
    QTest::addColumn<int>("shapes");
    QTest::addColumn<int>("tolerance");
    // One run of shapes: the same painting, placed through other sums.
    QTest::newRow("a few shapes") << 60 << 1;
    // Runs laid together round a channel differently, by up to ten levels
    // where the faint lines of many shapes cross one pixel, a few more where
    // the edge of a picture fill (blended as a brush's fill is) is one of
    // them.
    QTest::newRow("a crowded layer") << 900 << 16;
}

// The kept picture shows what painting the layer's shapes fitted into the
// box at their widths on the page shows, drawn where that painting would
// draw them.
void TestSketchLayerControl::thumbnailIsTheLayersFittedPaint()
{
    QFETCH(int, shapes);
    QFETCH(int, tolerance);
    // The crowded page fills the document's layer with the row's count of shapes on an 842 x 595
    // page. The shapes are added directly, so the panel is rebuilt by hand.
    crowdedpage::fill(document(), QSize(842, 595), shapes, 7);
    m_panel->refreshLayers();
    showWithThumbnails();
    const QImage shot = grid()->grab().toImage();

    const QRectF box = QRectF(grid()->cellRect(2, 0)).adjusted(2, 2, -2, -2);
    QTransform toBox;
    float scale = 1.0f;
    // The same fit the panel uses gives the transform from page to box.
    QVERIFY(FittedShapes::fit(box, layer(0)->shapes(), &toBox, &scale));
    // Onto a clear picture laid over the white box, as the panel does.
    QImage shapesOnly(shot.size(), QImage::Format_ARGB32_Premultiplied);
    shapesOnly.fill(Qt::transparent);
    PageRenderer::reference().paint(&shapesOnly, layer(0)->shapes(), toBox, 1.0f);
    QImage painted(shot.size(), QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::white);
    QPainter(&painted).drawImage(0, 0, shapesOnly);
    const QRect inner = box.toAlignedRect().adjusted(1, 1, -1, -1);
    // Over 20 inked pixels make sure the comparison below is not between two blank boxes.
    QVERIFY(inkedPixels(shot.copy(inner), qRgb(255, 255, 255)) > 20);
    // No pixel inside the box may differ by more than the row's tolerance.
    QCOMPARE(differingPixels(shot.copy(inner), painted.copy(inner), tolerance), 0);
}

// Painting the panel paints no shape: the thumbnail is made once the event
// loop is back, and the panel is repainted with it.
void TestSketchLayerControl::thumbnailsWaitForThePaintInProgress()
{
    setLayers({"Back", "Front"});
    // Shown and painted empty first: a widget not yet exposed paints nothing.
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel));
    QCoreApplication::processEvents();
    // The boxes are added directly, after the empty paint, so no command rebuilds the panel.
    addBox(layer(0), 10, 10, 100, 100, Qt::red);
    addBox(layer(1), 10, 10, 100, 100, Qt::blue);
    // This paint paints no shapes. It only records the thumbnails it wants, so the box stays
    // white.
    grid()->repaint();
    QCOMPARE(thumbnails()->paintedShapeCount(), qint64(0));
    QVERIFY(thumbnails()->hasWanted());
    const QRect box = grid()->cellRect(2, 0).adjusted(3, 3, -3, -3);
    QCOMPARE(inkedPixels(grid()->grab().toImage().copy(box), qRgb(255, 255, 255)), 0);
    // Once the event loop runs, both layers' shapes are painted, one each, and a later repaint
    // shows them.
    QTRY_VERIFY(!thumbnails()->hasWanted());
    QCOMPARE(thumbnails()->paintedShapeCount(), qint64(2));
    QTRY_VERIFY(inkedPixels(grid()->grab().toImage().copy(box), qRgb(255, 255, 255)) > 20);
}

void TestSketchLayerControl::thumbnailKeptUntilItsShapesChange_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("paints");
    // These actions must leave the kept thumbnails alone.
    for (const char *action : {"the panel repainted", "a hover over the rows", "a click on the current row",
                               "a click on another row", "another document shown and this one again",
                               "another theme", "the eye toggled", "the lock toggled", "a rename",
                               "a shape selected"})
        QTest::newRow(action) << QString(action) << false;
    // These change a layer's shapes, their order or their look, so the thumbnail is made again.
    for (const char *action : {"an edit pushed", "its undo", "its redo", "a live change", "a live drag",
                               "a shape added", "the order changed"})
        QTest::newRow(action) << QString(action) << true;
}

// A repaint of the panel paints the shapes of a layer again only when they,
// their order or their look changed, live changes and undo included.
void TestSketchLayerControl::thumbnailKeptUntilItsShapesChange()
{
    QFETCH(QString, action);
    QFETCH(bool, paints);
    setLayers({"Back", "Front"});
    // Six boxes on each layer give 12 shapes, all painted once by showWithThumbnails.
    for (int i = 0; i < 6; ++i) {
        addBox(layer(0), 20 + 40 * i, 20, 30, 30, Qt::red);
        addBox(layer(1), 20 + 40 * i, 80, 30, 30, Qt::blue);
    }
    m_view->setCurrentTool(SketchToolTypeSelect, false);
    // The edited shape is the third blue box on Front.
    SketchShape *shape = layer(1)->shapes().at(2);
    showWithThumbnails();
    SketchDocumentView other;
    const qint64 before = thumbnails()->paintedShapeCount();
    QCOMPARE(before, qint64(12));

    // The update command is made before the fill changes and pushed after it.
    const auto pushFill = [&](const QColor &colour) {
        auto *command = new SketchCommandUpdate(m_view, shape);
        shape->setFill(SkinBrush(colour));
        m_view->commandManager()->push(command, "changeFillBrush");
    };
    if (action == "a hover over the rows") {
        for (int row = 0; row < 2; ++row)
            hoverAt(grid(), grid()->cellRect(2, row).center());
    } else if (action == "a click on the current row") {
        pressCell(3, 0);
    } else if (action == "a click on another row") {
        pressCell(3, 1);
    } else if (action == "another document shown and this one again") {
        m_panel->setDocumentView(&other);
        repaintPanel();
        m_panel->setDocumentView(m_view);
    } else if (action == "another theme") {
        setSkinThemeStyle(Olive);
        m_panel->useThemeStyle();
        setSkinThemeStyle(Black);
    } else if (action == "the eye toggled") {
        pressCell(0, 0);
    } else if (action == "the lock toggled") {
        pressCell(1, 0);
    } else if (action == "a rename") {
        m_view->commandManager()->push(new SketchCommandRename(m_view, layer(1), "Sky"), "renameLayer");
    } else if (action == "a shape selected") {
        shape->setSelected(true);
        m_view->onSelectionChanged();
    } else if (action == "an edit pushed") {
        pushFill(Qt::green);
    } else if (action == "its undo" || action == "its redo") {
        pushFill(Qt::green);
        repaintPanel();
        undoOnce(m_view);
        if (action == "its redo") {
            repaintPanel();
            m_view->commandManager()->redo();
        }
    } else if (action == "a live change") {
        shape->setOpacity(0.4f);
    } else if (action == "a live drag") {
        // With the Select tool, a press on the shape and a move of (20, 10) drags it live. It is
        // released at the end.
        m_view->resize(400, 300);
        const QPointF centre = shape->mapToView(shape->boundingRect().center());
        pressAt(m_view, centre);
        moveTo(m_view, centre + QPointF(20, 10));
    } else if (action == "a shape added") {
        addBox(layer(1), 5, 5, 10, 10, Qt::black);
    } else if (action == "the order changed") {
        // The shapes list is reordered directly, with no command.
        layer(1)->shapes().move(0, 3);
    }
    // Taken before the repaint, this shows the action itself painted nothing.
    const qint64 afterAction = thumbnails()->paintedShapeCount();
    repaintPanel();
    const qint64 painted = thumbnails()->paintedShapeCount() - before;
    if (paints)
        QVERIFY2(painted > 0, "the thumbnail was not made anew");
    else
        QCOMPARE(painted, qint64(0));
    // Nothing is painted before the panel asks, and only the changed layer.
    const int rebuilds = action == "its undo" ? 2 : action == "its redo" ? 3 : 1;
    if (rebuilds == 1)
        QCOMPARE(afterAction, before);
    QVERIFY(painted <= rebuilds * 7);
    if (action == "a live drag")
        releaseAt(m_view, shape->mapToView(shape->boundingRect().center()));
}

// On a crowded layer an edit of one shape paints only the run of shapes it
// belongs to again, and the picture still equals one made whole.
void TestSketchLayerControl::anEditPaintsItsRunAgainOnly()
{
    // 1500 shapes are added directly, so the panel is rebuilt and all are painted once.
    crowdedpage::fill(document(), QSize(842, 595), 1500, 11);
    m_panel->refreshLayers();
    showWithThumbnails();
    const QList<SketchShape *> shapes = layer(0)->shapes();
    const qint64 whole = thumbnails()->paintedShapeCount();
    QCOMPARE(whole, qint64(shapes.size()));
    // The middle shape is changed directly, with no command, and the repaint must paint some
    // shapes again but at most 256 of the 1500.
    SketchShape *edited = shapes.at(shapes.size() / 2);
    edited->setFill(SkinBrush(QColor(Qt::black)));
    edited->setOpacity(0.5f);
    repaintPanel();
    const qint64 again = thumbnails()->paintedShapeCount() - whole;
    QVERIFY2(again > 0 && again <= 256, qPrintable(QString("%1 shapes painted again").arg(again)));

    const QImage shot = grid()->grab().toImage();
    // A new panel on the same view paints every shape once, and its thumbnail cell must match the
    // updated one pixel for pixel.
    SketchLayerControl fresh;
    fresh.resize(m_panel->size());
    fresh.setDocumentView(m_view);
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    fresh.grid()->repaint();
    QTRY_VERIFY_WITH_TIMEOUT(!fresh.thumbnails()->hasWanted(), 20000);
    QCOMPARE(fresh.thumbnails()->paintedShapeCount(), qint64(shapes.size()));
    QTRY_COMPARE(differingPixels(fresh.grid()->grab().toImage().copy(grid()->cellRect(2, 0)),
                                 shot.copy(grid()->cellRect(2, 0)), 0),
                 0);
}

// A drag of Back's name onto Front's row, run by the window system.
void TestSketchLayerControl::realDragReorders()
{
    // Outside an X server, the test runs this one function again in a child process under Xvfb and
    // reports its output. It skips when Xvfb is missing.
    if (!onXServer()) {
        const XServerRun run = runUnderXServer("TestSketchLayerControl", "realDragReorders");
        if (run.skipped)
            QSKIP("no Xvfb");
        QVERIFY2(run.passed, qPrintable(run.output));
        return;
    }
    setLayers({"Back", "Middle", "Front"});
    m_panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_panel));
    // The drag starts on row 2's name, Back, and ends on row 0's lock cell, Front's row.
    const QPoint start = grid()->cellRect(3, 2).center();
    const QPoint target = grid()->cellRect(1, 0).center();
    QString carried;
    // The drag runs its own loop inside moveTo, so this timer fires there. It reads the carried
    // text, then moves and releases in the panel's window to drop.
    QTimer::singleShot(300, grid(), [&] {
        if (QDrag *drag = grid()->findChild<QDrag *>())
            carried = drag->mimeData()->text();
        QWindow *window = m_panel->windowHandle();
        // The target is mapped from the grid to the panel, whose window receives the mouse events.
        const QPoint at = grid()->mapTo(m_panel, target);
        QTest::mouseMove(window, at);
        QTest::mouseMove(window, at + QPoint(1, 0));
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at);
    });
    // If the drag's loop never returns, the watchdog ends the run after 20 seconds.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [] { qFatal("the drag did not end"); });
    watchdog.start(20000);
    pressAt(grid(), start);
    moveTo(grid(), start + QPoint(5, 0));
    watchdog.stop();
    // The drag carries the layer's name, and the drop moves Back to the top as one history entry.
    QCOMPARE(carried, QString("Back"));
    QCOMPARE(layerNames(document()), QStringList({"Middle", "Front", "Back"}));
    QCOMPARE(undoTexts(m_view), QString("dragDropLayer"));
}

QTEST_MAIN(TestSketchLayerControl)
#include "tst_sketchlayercontrol.moc"
