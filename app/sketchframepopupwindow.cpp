/*
 * Shows a shape's frames as thumbnails in a popup grid and reports which frame is chosen.
 * setShape() stores the shape, selects its current frame and fillCells() rebuilds one material per
 * frame cell. onGridSelectionChanged() keeps m_frameIndex on a valid frame. OK, a double click, or
 * Space/Enter on the grid emits the three shapeFrameChanged signals and then closes the popup.
 * showPopupWindow() commits the shape's open text editor, refills the grid, and places the popup
 * under the parent widget. deleteShapeFrame() hands removal to the document view and refills or
 * closes depending on what the shape has become.
 */
#include "app/sketchframepopupwindow.h"

#include "app/sketchframegriditemdelegate.h"
#include "editor/shapetextedit.h"
#include "editor/sketchdocumentview.h"
#include "materials/sketchmaterial.h"
#include "model/sketchshape.h"
#include "skin/controls/skingridcell.h"
#include "skin/controls/skingridcolumn.h"
#include "skin/controls/skingridrow.h"
#include "skin/controls/skingridselection.h"
#include "skin/controls/skingridview.h"
#include "skin/windows/screenplacement.h"
#include "skin/windows/skinmenu.h"
#include "skin/windows/skinpainting.h"
#include "skin/windows/skintheme.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

namespace {

const int GridColumns = 3;
// 3 columns by 25 rows gives 75 cells, so only frames 0 to 74 can show.
const int GridRows = 25;

} // namespace

SketchFramePopupWindow::SketchFramePopupWindow(QWidget *parentWidget)
    : QObject(parentWidget)
    , m_parentWidget(parentWidget)
    , m_popupRect(QPoint(0, 0), QPoint(149, 149))
{
    // Qt::Popup makes the window close when the user clicks outside it.
    m_popupWindow = new QWidget(parentWidget, Qt::Popup);
    m_popupWindow->setObjectName(QStringLiteral("popupWindow"));

    m_grid = new SkinGridView(m_popupWindow);
    m_grid->setObjectName(QStringLiteral("frameGrid"));
    m_grid->setUpAsCardGrid();
    m_grid->setColumnResizeMode(SkinGridColumnsShareRoom);
    m_grid->setHorizontalScrollBarEnabled(false);
    m_grid->setDragEnabled(true);
    m_grid->setDropEnabled(false);
    m_grid->setEditOnDoubleClick(false);
    m_grid->setItemDelegate(new SketchFrameGridItemDelegate);
    m_grid->setColumnCount(GridColumns);
    m_grid->setRowCount(GridRows);
    // The keys go to the thumbnails while the popup is open: the arrows
    // choose, Space or Enter confirms as a double click does, Tab reaches
    // the buttons.
    m_grid->setFocusPolicy(Qt::StrongFocus);
    // eventFilter() turns Space or Enter on the grid into a click on OK.
    m_grid->installEventFilter(this);

    m_menu = new SkinMenu(m_popupWindow);
    m_menu->addAction(tr("Delete"), this, SLOT(deleteShapeFrame()));
    m_grid->setContextMenu(m_menu);

    connect(m_grid, SIGNAL(selectionChanged()), this, SLOT(onGridSelectionChanged()));
    connect(m_grid, SIGNAL(cellDoubleClicked(SkinGridCell*)), this, SLOT(onGridCellDoubleClicked(SkinGridCell*)));
    // Only the grid is touched by the layout, so it can run before the buttons exist.
    updateLayout();

    m_okButton = new QPushButton(tr("OK"), m_popupWindow);
    m_cancelButton = new QPushButton(tr("Cancel"), m_popupWindow);
    // Return presses the one Tab has moved the focus to.
    m_okButton->setAutoDefault(true);
    m_cancelButton->setAutoDefault(true);
    connect(m_okButton, SIGNAL(clicked()), this, SLOT(onShapeFrameChanged()));
    // Slots run in connection order: the choice is emitted first, then the popup closes.
    connect(m_okButton, SIGNAL(clicked()), m_popupWindow, SLOT(close()));
    connect(m_cancelButton, SIGNAL(clicked()), m_popupWindow, SLOT(close()));
    // In the theme in force from the start; theme changes call it again.
    useThemeStyle();
}

SketchFramePopupWindow::~SketchFramePopupWindow()
{
    // The popup goes first, so that its grid says nothing to a half-gone
    // owner; the materials are children of this object and follow.
    if (m_popupWindow) {
        // The grid is deleted with the popup; with the connections cut, its last signals reach no
        // slot of this half-destroyed object.
        QObject::disconnect(m_grid, nullptr, this, nullptr);
        delete m_popupWindow.data();
    }
}

// --- Texts and layout -------------------------------------------------------------

SketchShape *SketchFramePopupWindow::shape() const
{
    return m_shape;
}

int SketchFramePopupWindow::frameCount() const
{
    return m_shape ? m_shape->frames().size() : 0;
}

QString SketchFramePopupWindow::frameText() const
{
    if (!m_shape)
        return QStringLiteral("0/0");
    if (m_shape->frames().isEmpty())
        return QStringLiteral("1/1");
    return QStringLiteral("%1/%2").arg(m_frameIndex + 1).arg(frameCount());
}

void SketchFramePopupWindow::setPopupRect(const QRect &rect)
{
    m_popupRect = rect;
    updateLayout();
}

void SketchFramePopupWindow::updateLayout()
{
    // These are width() - 1 and height() - 1, because QRect's right and bottom are inclusive. For
    // the default 0..149 rectangle, w = h = 149, and the grid spans (8,8) to (141,119).
    const int w = m_popupRect.right() - m_popupRect.left();
    const int h = m_popupRect.bottom() - m_popupRect.top();
    m_grid->setGeometry(QRect(QPoint(8, 8), QPoint(w - 8, h - 30)));
    // The first pass lets the columns share the width; rows are then set to the column width so
    // that cells are square, and a second pass lays out those heights.
    m_grid->updateLayout(false);
    const int side = m_grid->columns().isEmpty() ? 0 : m_grid->columns().first()->width();
    for (SkinGridRow *row : m_grid->rows())
        row->setHeight(side);
    m_grid->updateLayout(false);
}

void SketchFramePopupWindow::useThemeStyle()
{
    m_popupWindow->setStyleSheet(skinStyleSheet);
    m_grid->setGridLineColor(skinBorderColor);
    m_grid->setBackgroundColor(skinPanelColor);
    m_grid->setSelectedCellColor(skinHighlightColor);
    m_grid->update();
}

void SketchFramePopupWindow::repaintParent()
{
    if (m_parentWidget)
        m_parentWidget->update();
}

// --- Showing a shape ------------------------------------------------------------------

void SketchFramePopupWindow::setShape(SketchShape *shape)
{
    // Without a shape, the index falls back to 0 and the grid ends up empty.
    m_frameIndex = 0;
    m_shape = shape;
    if (shape)
        m_frameIndex = shape->frameIndex();
    // The frame index is used as the cell's linear index: frame 4 is column 1 of row 1 in the
    // 3-column grid.
    m_grid->selection()->selectCell(m_frameIndex, false);
    fillCells();
    // The scroll goes back to the top even when the selected frame lies further down.
    m_grid->verticalScrollBar()->setValue(0);
    repaintParent();
}

void SketchFramePopupWindow::fillCells()
{
    const int frames = frameCount();
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        for (int column = 0; column < m_grid->columnCount(); ++column) {
            SkinGridCell *cell = m_grid->cellAt(column, row);
            // The previous material of every cell is deleted before the refill; data that is not a
            // material casts to null, and deleting null does nothing.
            delete qobject_cast<SketchMaterial *>(cell->data());
            const int index = cell->index();
            SketchMaterial *material = nullptr;
            // Cells whose linear index is past the last frame get null and paint nothing.
            if (index >= 0 && index < frames) {
                material = new SketchMaterial(SketchMaterialRole, {m_shape->frames().at(index)}, false);
                // Parented to this object, so any materials left over are freed with it.
                material->setParent(this);
            }
            cell->setData(material);
        }
    }
}

void SketchFramePopupWindow::showPopupWindow()
{
    // The thumbnails show what is typed into the shape's open editor: it
    // goes into the document first, as a save takes it.
    if (m_shape && m_shape->view() && m_shape->view()->textEdit().commit() && m_shape)
        setShape(m_shape);
    // The bottom-left pixel of the parent, in screen coordinates; setPopupRect() offsets are taken
    // from there.
    const QPoint anchor = m_parentWidget ? m_parentWidget->mapToGlobal(QPoint(0, m_parentWidget->height() - 1))
                                         : QPoint(0, 0);
    m_popupWindow->setGeometry(keptOnScreen(m_popupRect.translated(anchor)));
    const int w = m_popupWindow->width();
    const int h = m_popupWindow->height();
    // The buttons are 70 x 20, sit 5 pixels above the bottom edge, and are 5 pixels apart. In a
    // popup 150 wide, OK starts at x 0 and Cancel at x 75.
    m_okButton->setGeometry(w - 150, h - 25, 70, 20);
    m_cancelButton->setGeometry(w - 75, h - 25, 70, 20);
    // A shape without frames only has the geometry set; the popup stays hidden.
    if (frameCount() > 0) {
        m_grid->setFocus(Qt::PopupFocusReason);
        m_popupWindow->show();
    }
}

bool SketchFramePopupWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress
        && isSkinPressKey(static_cast<QKeyEvent *>(event))) {
        m_okButton->click();
        // The key is consumed so that the grid does not handle it as well.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

// --- Choosing and confirming ----------------------------------------------------------

void SketchFramePopupWindow::onGridSelectionChanged()
{
    if (!m_shape || m_grid->selection()->isEmpty()) {
        m_frameIndex = 0;
    } else {
        const int index = m_grid->selection()->topLeftIndex();
        // A selection past the last frame keeps the previous index, so m_frameIndex always names
        // an existing frame or is 0.
        if (index >= 0 && index < frameCount())
            m_frameIndex = index;
    }
    repaintParent();
}

void SketchFramePopupWindow::onShapeFrameChanged()
{
    emit shapeFrameChanged();
    emit shapeFrameChanged(m_frameIndex);
    // The text form is built after the index form, from the same m_frameIndex.
    emit shapeFrameChanged(frameText());
    repaintParent();
}

void SketchFramePopupWindow::onGridCellDoubleClicked(SkinGridCell *)
{
    m_okButton->click();
}

void SketchFramePopupWindow::deleteShapeFrame()
{
    // Held locally because removal can make the owner call setShape() with another shape, changing
    // m_shape.
    SketchShape *shape = m_shape;
    SketchDocumentView *view = shape ? shape->view() : nullptr;
    // A deleted shape, or a shape whose view is gone, gives a null view, and nothing happens.
    if (!view || m_frameIndex < 0 || m_frameIndex >= frameCount())
        return;
    if (!view->removeShapeFrame(shape, m_frameIndex))
        return;
    // The step has had the owner show the selection again, which may no
    // longer be this shape (a frame that took the shape's place brings its
    // own name): only a popup still showing it is refilled.
    if (m_shape == shape)
        setShape(shape);
    m_grid->update();
    // Cancel closes the popup, without emitting a choice, when the popup now shows another shape
    // or the shape has no frames left.
    if (m_shape != shape || shape->frames().isEmpty())
        m_cancelButton->click();
}
