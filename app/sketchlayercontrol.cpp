/*
 * Lists the current document view's layers as grid rows, top layer first. Columns 0 to 2 are the
 * visible, lock and thumbnail icons, and column 3 is the editable name. refreshLayers() rebuilds
 * every row from the document and selects the current layer's row; m_rebuilding keeps that
 * programmatic selection from being read back as a user choice. Renames, drag-and-drop reordering,
 * new, delete and duplicate are pushed as commands to the view's command manager. Eye and lock
 * presses change the layer directly, mark the view modified and refresh the selection. Row indices
 * and document indices run in opposite directions, so each conversion inverts them.
 */
#include "app/sketchlayercontrol.h"

#include "app/sketchlayergriditemdelegate.h"
#include "app/sketchlayerthumbnails.h"
#include "commands/sketchcommandadd.h"
#include "commands/sketchcommandmanager.h"
#include "commands/sketchcommandplace.h"
#include "commands/sketchcommandremove.h"
#include "commands/sketchcommandrename.h"
#include "editor/shapetextedit.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchtool.h"
#include "model/sketchdocument.h"
#include "model/sketchlayer.h"
#include "model/sketchshape.h"
#include "skin/controls/skingridcell.h"
#include "skin/controls/skingridcolumn.h"
#include "skin/controls/skingridmouseevent.h"
#include "skin/controls/skingridrow.h"
#include "skin/controls/skingridselection.h"
#include "skin/controls/skingridview.h"
#include "skin/windows/skinmenu.h"
#include "skin/windows/skintheme.h"

#include <QAction>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>

namespace {

// Also the default row height, so each icon cell is square.
const int IconColumnWidth = 22;
// Columns 0 to 2 are the icons; this is the only text column.
const int NameColumn = 3;

} // namespace

SketchLayerControl::SketchLayerControl(QWidget *parent)
    : QWidget(parent)
{
    setMouseTracking(true);
    m_grid = new SkinGridView(this);
    m_grid->setObjectName(QStringLiteral("layerGrid"));
    m_grid->setUpAsListGrid();
    m_grid->setDefaultRowHeight(IconColumnWidth);
    // Tab reaches the list too, as a click does; Up and Down then make the
    // layer above or below current, as a click on its row does.
    m_grid->setFocusPolicy(Qt::StrongFocus);
    m_grid->installEventFilter(this);
    m_thumbnails = new SketchLayerThumbnails(m_grid);
    m_grid->setItemDelegate(new SketchLayerGridItemDelegate(m_thumbnails));
    m_grid->setDragEnabled(true);
    m_grid->setDropEnabled(true);
    // The starting width of 80 is replaced by adjustGridGeometry() at the first show or resize.
    for (int column = 0; column < 4; ++column)
        m_grid->addColumn(QString(), 80, Qt::AlignLeft | Qt::AlignVCenter);

    connect(m_grid, SIGNAL(cellMousePressing(SkinGridMouseEvent*)), this,
            SLOT(gridCellMousePressing(SkinGridMouseEvent*)));
    connect(m_grid, SIGNAL(cellTextChanged(SkinGridCell*)), this, SLOT(gridCellTextChanged(SkinGridCell*)));
    connect(m_grid, SIGNAL(selectionChanged()), this, SLOT(gridSelectionChanged()));
    connect(m_grid, SIGNAL(cellDroped()), this, SLOT(gridSelectionDroped()));

    m_menu = new SkinMenu(m_grid);
    m_menu->setObjectName(QStringLiteral("layerMenu"));
    m_actionNew = m_menu->addAction(tr("New"));
    m_actionDelete = m_menu->addAction(tr("Delete"));
    m_actionDuplicate = m_menu->addAction(tr("Duplicate"));
    connect(m_menu, SIGNAL(aboutToShow()), this, SLOT(contextMenuOpening()));
    connect(m_actionNew, SIGNAL(triggered()), this, SLOT(newLayer()));
    connect(m_actionDelete, SIGNAL(triggered()), this, SLOT(deleteLayer()));
    connect(m_actionDuplicate, SIGNAL(triggered()), this, SLOT(duplicateLayer()));
    m_grid->setContextMenu(m_menu);

    useThemeStyle();
}

SketchLayerControl::~SketchLayerControl()
{
    // The grid empties itself as it goes and says so: nothing may answer.
    QObject::disconnect(m_grid, nullptr, this, nullptr);
}

SketchDocument *SketchLayerControl::document() const
{
    return m_documentView ? m_documentView->document() : nullptr;
}

void SketchLayerControl::setDocumentView(SketchDocumentView *view)
{
    m_documentView = view;
    refreshLayers();
}

// --- Rebuilding ---------------------------------------------------------------------

void SketchLayerControl::refreshLayers()
{
    // Rows are dropped first, so an empty or missing document leaves an empty list.
    m_grid->setRowCount(0);
    m_grid->closeCellEditor(false);
    if (SketchDocument *doc = document()) {
        QList<SketchLayer *> &layers = doc->layers();
        if (layers.isEmpty()) {
            // A document without layers gets "Layer1" appended directly, outside the command
            // history.
            layers.append(new SketchLayer(doc, tr("Layer%1").arg(1)));
            m_documentView->setCurrentLayer(layers.first(), false);
        }
        QList<SketchLayer *> fromTop = layers;
        // Document order runs from bottom to top. Layers [A, B, C] give rows C, B, A, so row 0 is
        // the top layer.
        std::reverse(fromTop.begin(), fromTop.end());
        for (SketchLayer *layer : qAsConst(fromTop))
            addLayerRow(layer);
        selectCurrentLayerRow(fromTop);
    }
    useThemeStyle();
    m_grid->updateLayout(true);
    adjustGridGeometry();
}

void SketchLayerControl::addLayerRow(SketchLayer *layer)
{
    SkinGridRow *row = m_grid->addRow();
    row->setData(layer);
    const int index = row->index();
    const QString tips[3] = {tr("Visible"), tr("Lock"), tr("Thumbnail")};
    for (int column = 0; column < NameColumn; ++column) {
        SkinGridCell *cell = m_grid->cellAt(column, index);
        cell->setDragEnabled(false);
        cell->setReadOnly(true);
        cell->setToolTip(tips[column]);
    }
    SkinGridCell *name = m_grid->cellAt(NameColumn, index);
    name->setDragEnabled(true);
    name->setText(layer->name());
}

void SketchLayerControl::selectCurrentLayerRow(const QList<SketchLayer *> &fromTop)
{
    // A current layer that is not in the list is replaced by the top one, row 0. The caller
    // guarantees at least one layer.
    int row = fromTop.indexOf(m_documentView->currentLayer());
    if (row < 0) {
        m_documentView->setCurrentLayer(fromTop.first(), false);
        row = 0;
    }
    // gridSelectionChanged() would otherwise set the current layer and the tool from this
    // selection.
    m_rebuilding = true;
    m_grid->selection()->selectRow(row, false);
    m_rebuilding = false;
}

void SketchLayerControl::useThemeStyle()
{
    m_grid->setGridLineColor(skinBorderColor);
    m_grid->setBackgroundColor(skinPanelColor);
    m_grid->setSelectionColor(skinCurrentItemColor);
    m_grid->setDefaultRowColor(skinButtonTopColor);
    for (SkinGridRow *row : m_grid->rows()) {
        row->setBackgroundColor(skinButtonTopColor);
        // A cell takes the text colour of the theme it was made in.
        if (SkinGridCell *name = m_grid->cell(NameColumn, row->index()))
            name->setTextColor(skinTextColor);
    }
    m_grid->update();
}

void SketchLayerControl::adjustGridGeometry()
{
    m_grid->setGeometry(0, 0, width(), height());
    const QList<SkinGridColumn *> &columns = m_grid->columns();
    // Whatever the icons and a visible scroll bar leave goes to the name column. For example, a
    // 200-pixel grid with a 16-pixel scroll bar gives 200 - 66 - 16 = 118.
    int nameWidth = m_grid->width() - 3 * IconColumnWidth;
    if (!m_grid->verticalScrollBar()->isHidden())
        nameWidth -= m_grid->verticalScrollBar()->width();
    // Relies on the four columns made in the constructor.
    for (int column = 0; column < NameColumn; ++column)
        columns.at(column)->setWidth(IconColumnWidth);
    columns.at(NameColumn)->setWidth(nameWidth);
    m_grid->updateLayout(true);
}

void SketchLayerControl::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    adjustGridGeometry();
}

void SketchLayerControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    adjustGridGeometry();
}

// --- Queries --------------------------------------------------------------------------

SketchLayer *SketchLayerControl::layerOfRow(int row) const
{
    if (row < 0 || row >= m_grid->rowCount())
        return nullptr;
    // Null for a row outside the grid or one whose data is not a layer.
    return qobject_cast<SketchLayer *>(m_grid->rows().at(row)->data());
}

SketchLayer *SketchLayerControl::selectedLayer() const
{
    const SkinGridRow *anchor = m_grid->selection()->anchorGridRow();
    // Without an anchor, the top row is taken; an empty grid yields null.
    return layerOfRow(anchor ? anchor->index() : 0);
}

QList<SketchLayer *> SketchLayerControl::selectedLayers() const
{
    QList<SketchLayer *> layers;
    for (const SkinGridRow *row : m_grid->selection()->selectedRows()) {
        if (SketchLayer *layer = qobject_cast<SketchLayer *>(row->data()))
            layers.append(layer);
    }
    return layers;
}

QString SketchLayerControl::newLayerName() const
{
    QStringList names;
    if (SketchDocument *doc = document()) {
        for (const SketchLayer *layer : doc->layers())
            names.append(layer->name());
    }
    // The first unused number wins, compared case-sensitively. Names Layer1 and Layer3 give
    // Layer2; the loop ends because the list of names is finite.
    for (int n = 1;; ++n) {
        const QString name = tr("Layer%1").arg(n);
        if (!names.contains(name, Qt::CaseSensitive))
            return name;
    }
}

bool SketchLayerControl::canDeleteLayers() const
{
    const int selected = m_grid->selection()->rowCount();
    // At least one row must stay unselected, so the last layers can never all be deleted. With 3
    // rows and 3 selected, this is false.
    return selected > 0 && selected < m_grid->rowCount();
}

// --- Tools ----------------------------------------------------------------------------

void SketchLayerControl::updateCurrentTool()
{
    SketchLayer *layer = selectedLayer();
    if (!m_documentView || !layer)
        return;
    // A locked layer leaves no tool active; any other layer gets the selection tool.
    m_documentView->setCurrentTool(layer->isLocked() ? SketchToolTypeNone : SketchToolTypeSelect, true);
    // Only while a key press is being handled does the focus return to the grid, so the next arrow
    // key still reaches it.
    if (m_choosingByKeys)
        m_grid->setFocus(Qt::OtherFocusReason);
}

bool SketchLayerControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_grid || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    // With any modifier other than the keypad flag, the key is not handled here and goes on to the
    // grid.
    if ((key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    // The rollback resets the flag on every way out, including the default return.
    const QScopedValueRollback<bool> choosing(m_choosingByKeys, true);
    switch (key->key()) {
    case Qt::Key_Up:
        m_grid->moveUp();
        break;
    case Qt::Key_Down:
        m_grid->moveDown();
        break;
    case Qt::Key_Left:
        m_grid->moveLeft();
        break;
    case Qt::Key_Right:
        m_grid->moveRight();
        break;
    default:
        return false;
    }
    key->accept();
    return true;
}

void SketchLayerControl::gridSelectionChanged()
{
    if (m_rebuilding || !m_documentView)
        return;
    if (SketchLayer *layer = selectedLayer())
        m_documentView->setCurrentLayer(layer, false);
    updateCurrentTool();
}

// --- Presses: eye and lock -------------------------------------------------------------

void SketchLayerControl::gridCellMousePressing(SkinGridMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const int column = event->column();
    const int row = event->row();
    // Only the eye and lock columns take a press; a press on the thumbnail or name column falls
    // through to the grid's own handling.
    if (row >= 0 && (column == 0 || column == 1)) {
        event->setHandled();
        if (SketchLayer *layer = layerOfRow(row)) {
            if (column == 0)
                toggleVisible(layer);
            else
                toggleLocked(layer);
        }
    }
    // Runs for every left press, so a lock toggled on the current layer changes the tool at once.
    updateCurrentTool();
}

void SketchLayerControl::toggleVisible(SketchLayer *layer)
{
    changeReach([layer] { layer->setVisible(!layer->isVisible()); });
}

void SketchLayerControl::toggleLocked(SketchLayer *layer)
{
    changeReach([layer] { layer->setLocked(!layer->isLocked()); });
}

void SketchLayerControl::changeReach(const std::function<void()> &toggle)
{
    // A change of the page, though not one of the history: what is typed
    // into a shape of the layer goes in while the shape may still take it.
    if (m_documentView)
        m_documentView->commandManager()->announceChange();
    // The toggle runs after announceChange(), so typed text is taken in first.
    toggle();
    markModified();
    if (!m_documentView)
        return;
    m_documentView->update();
    // A locked layer's shapes leave the selection; a hidden layer's stay in
    // it, out of reach of every change. Either way what the selection may
    // take has changed: the design panel, the action states and an open
    // edit follow it.
    m_documentView->deselectLockedLayers();
    m_documentView->onSelectionChanged();
}

void SketchLayerControl::markModified()
{
    // A layer's flags are written with it, but no step records them.
    if (m_documentView) {
        m_documentView->setModified(true);
        m_documentView->onSketchChanged();
    }
}

// --- Rename and reorder ------------------------------------------------------------------

void SketchLayerControl::gridCellTextChanged(SkinGridCell *cell)
{
    // Only edits of the name column of a real row are handled.
    if (!m_documentView || !cell || cell->column() != NameColumn || cell->row() < 0)
        return;
    SketchLayer *layer = layerOfRow(cell->row());
    if (!layer)
        return;
    // "  Sky " is stored as "Sky"; an all-blank name becomes "untitled". An unchanged name pushes
    // no command.
    cell->setText(cell->text().trimmed());
    if (cell->text().isEmpty())
        cell->setText(tr("untitled"));
    if (cell->text() == layer->name())
        return;
    // The text typed into the page's open editor goes in as the command is
    // made (SketchCommandManager::announceChange), once the layers it acts
    // on are known: the stored shape is selected again, which may change
    // the current layer.
    m_documentView->commandManager()->push(new SketchCommandRename(m_documentView, layer, cell->text()),
                                           QStringLiteral("renameLayer"));
}

void SketchLayerControl::gridSelectionDroped()
{
    const int dragRow = m_grid->dragRow();
    const int dropRow = m_grid->dropRow();
    if (!m_documentView || dragRow < 0 || dropRow < 0)
        return;
    const int rows = m_grid->rowCount();
    // Grid rows are inverted into document indices. With 4 rows, dragging row 0 to row 3 moves the
    // document's layer 3 (the top one) to index 0.
    const int from = rows - dragRow - 1;
    const int to = rows - dropRow - 1;
    if (from == to)
        return;
    m_documentView->commandManager()->push(new SketchCommandPlace(m_documentView, from, to),
                                           QStringLiteral("dragDropLayer"));
}

// --- New, delete, duplicate -----------------------------------------------------------------

void SketchLayerControl::newLayer()
{
    SketchDocument *doc = document();
    if (!doc)
        return;
    // newLayerName() is read before the push, while the document's names are still as shown.
    auto *layer = new SketchLayer(doc, newLayerName());
    m_documentView->commandManager()->push(new SketchCommandAdd(m_documentView, layer),
                                           QStringLiteral("newLayer"));
    // The last layer in the document's list is the top row.
    if (!doc->layers().isEmpty())
        m_documentView->setCurrentLayer(doc->layers().last(), false);
    refreshLayers();
}

void SketchLayerControl::deleteLayer()
{
    if (!m_documentView || !canDeleteLayers())
        return;
    // Can be empty when no selected row holds a layer; then no command is pushed.
    const QList<SketchLayer *> layers = selectedLayers();
    if (layers.isEmpty())
        return;
    m_documentView->commandManager()->push(new SketchCommandRemove(m_documentView, layers),
                                           QStringLiteral("deleteLayer"));
    refreshLayers();
}

void SketchLayerControl::duplicateLayer()
{
    SketchLayer *source = selectedLayer();
    if (!m_documentView || !source)
        return;
    // The copy is made before its command: it holds the typed text only
    // when that has gone in first.
    m_documentView->textEdit().commit();
    SketchLayer *copy = source->clone();
    // The clone gets the source name plus the "_Copy" suffix; no uniqueness check is made.
    copy->setName(copy->name() + tr("_Copy"));
    m_documentView->commandManager()->push(new SketchCommandAdd(m_documentView, copy),
                                           QStringLiteral("duplicateLayer"));
    bool passed = false;
    // The selected shapes of the source are deselected and lose their active handle, so that only
    // the copy's shapes stay selected.
    for (SketchShape *shape : source->shapes()) {
        if (shape->isSelected()) {
            shape->setSelected(false);
            shape->setActiveHandle(SketchHandleNone);
            passed = true;
        }
    }
    m_documentView->setCurrentLayer(copy, false);
    refreshLayers();
    // The push told of a selection in both layers: the design panel and the
    // frames popups would go on showing, and acting on, a shape of the
    // source.
    if (passed)
        m_documentView->onSelectionChanged();
}

void SketchLayerControl::contextMenuOpening()
{
    m_actionNew->setEnabled(m_documentView != nullptr);
    m_actionDelete->setEnabled(canDeleteLayers());
    // Duplicate works on one layer, so the action needs exactly one selected row.
    m_actionDuplicate->setEnabled(m_grid->selection()->rowCount() == 1);
    // An open name editor is closed before the menu acts on the rows.
    if (m_grid->cellEditor() && m_grid->cellEditor()->isVisible())
        m_grid->closeCellEditor(false);
}
