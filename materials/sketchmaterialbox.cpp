/*
 * A side panel that shows the material library as one page per category in a tool box. Each page
 * is a grid of square cells: the first cells hold that category's materials in library order, and
 * the rest are held empty and closed to drops. The constructor builds the menus and pages, then
 * loadMaterials reads the library into a SketchMaterialFile the panel owns. Adding, importing,
 * deleting, recategorising, renaming and reordering by drop each end in saveMaterials. A library
 * that could not be read, or held bytes that are not text, is copied aside before any save
 * replaces it, and load warnings are posted to the event loop so they appear once the window is
 * up.
 */
#include "materials/sketchmaterialbox.h"

#include "materials/sketchmaterial.h"
#include "materials/sketchmaterialfile.h"
#include "materials/sketchmaterialgriditemdelegate.h"
#include "materials/sketchmateriallibrary.h"
#include "model/files/damagedfilecopy.h"
#include "model/sketchshape.h"
#include "skin/controls/skingridcell.h"
#include "skin/controls/skingridcolumn.h"
#include "skin/controls/skingridrow.h"
#include "skin/controls/skingridselection.h"
#include "skin/controls/skingridview.h"
#include "skin/windows/skingroupbox.h"
#include "skin/windows/skinmenu.h"
#include "skin/windows/skinmessagebox.h"
#include "skin/windows/skintheme.h"

#include <QAction>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QLayout>
#include <QPointer>
#include <QSet>
#include <QToolBox>
#include <QTimer>
#include <QToolButton>

namespace {

// A page starts with 3 columns by 100 rows, 300 cells; addMaterialToGrid adds a row once all of
// them hold materials.
const int PageColumns = 3;
const int PageRows = 100;

// A cell past the page's items: no material as its data, nothing to drag, rename or drop onto.
void setEmptyState(SkinGridCell *cell)
{
    cell->setText(QString());
    cell->setData(nullptr);
    cell->setBackgroundColor(Qt::transparent);
    cell->setDragEnabled(false);
    cell->setDropEnabled(false);
    cell->setReadOnly(true);
}

// The material pointer kept as the cell's data is what materialAt, gridCellTextChanged and the
// delete check read back.
void setMaterialState(SkinGridCell *cell, SketchMaterial *material)
{
    cell->setText(material->name());
    cell->setData(material);
    cell->setBackgroundColor(Qt::white);
    cell->setDragEnabled(true);
    cell->setDropEnabled(true);
    cell->setReadOnly(false);
}

} // namespace

SketchMaterialBox::SketchMaterialBox(QWidget *parent)
    : QWidget(parent)
{
    m_groupBox = new SkinGroupBox(this);
    m_groupBox->setTitle(tr("Materials"));
    m_groupBox->contextButton()->show();
    m_groupBox->setContextMenuRightAligned(false);
    // Before the pages are made: createPage hands m_gridMenu to each grid.
    buildMenus();
    m_groupBox->setContextMenu(m_panelMenu);

    m_toolBox = new QToolBox(m_groupBox);
    m_toolBox->layout()->setSpacing(0);
    for (const QString &name : categoryNames()) {
        SkinGridView *grid = createPage();
        m_grids.append(grid);
        // Titles show a count of 0 until loadMaterials calls updateCategoryTitles.
        m_toolBox->addItem(grid, QStringLiteral("%1(0)").arg(name));
    }
    useThemeStyle();
    connect(m_toolBox, SIGNAL(currentChanged(int)), this, SLOT(currentToolItemChanged(int)));

    // Set before loadMaterials, which reads and reports this path.
    m_libraryFilePath = SketchMaterialLibrary::filePath();
    loadMaterials();
}

SketchMaterialBox::~SketchMaterialBox()
{
    // The grids go after this destructor, with the panel's children.
    for (SkinGridView *grid : qAsConst(m_grids))
        grid->removeEventFilter(this);
    // The panel owns the library file, and the file deletes the materials it took (see
    // SketchMaterial's ownership).
    delete m_materialFile;
}

void SketchMaterialBox::buildMenus()
{
    m_panelMenu = new QMenu(this);
    m_panelMenu->addSeparator();
    m_panelMenu->addAction(tr("Download More"), this, SLOT(downloadMoreMaterials()));

    m_gridMenu = new SkinMenu(this);
    m_deleteAction = m_gridMenu->addAction(tr("Delete"), this, SLOT(deleteSelectedMaterial()));
    m_categoryMenu = m_gridMenu->addMenu(tr("Category"));
    const QStringList names = categoryNames();
    for (int category = 0; category < names.size(); ++category) {
        // The category is captured by value, so each action passes its own page index; the check
        // marks are set by categoryMenuShowing when the submenu opens.
        QAction *action = m_categoryMenu->addAction(names.at(category), this,
                                                    [this, category] { changeSelectedMaterialCategory(category); });
        action->setCheckable(true);
    }
    connect(m_categoryMenu, SIGNAL(aboutToShow()), this, SLOT(categoryMenuShowing()));
    connect(m_gridMenu, SIGNAL(aboutToShow()), this, SLOT(gridContextMenuShowing()));
}

// One category page. The event filter lets eventFilter square its cells whenever it is resized,
// and the drop lambda binds the grid so that gridCellDroped knows which page was reordered.
SkinGridView *SketchMaterialBox::createPage()
{
    auto *grid = new SkinGridView(m_toolBox);
    grid->setUpAsCardGrid();
    grid->setColumnResizeMode(SkinGridColumnsShareRoom);
    grid->setHorizontalScrollBarEnabled(false);
    grid->setDragEnabled(true);
    grid->setDropEnabled(true);
    grid->setItemDelegate(new SketchMaterialGridItemDelegate);
    grid->setContextMenu(m_gridMenu);
    grid->setColumnCount(PageColumns);
    grid->setRowCount(PageRows);
    // Cells not made yet would answer the grid's own drop switch, which is
    // on: every cell is made, closed to drops.
    resetCellsPastItems(grid);
    connect(grid, &SkinGridView::cellDroped, this, [this, grid] { gridCellDroped(grid); });
    connect(grid, SIGNAL(cellTextChanged(SkinGridCell*)), this, SLOT(gridCellTextChanged(SkinGridCell*)));
    grid->installEventFilter(this);
    return grid;
}

// In SketchMaterialCategory order, so a page index is a category value; the titles and the
// refused-material report use the same list.
QStringList SketchMaterialBox::categoryNames()
{
    return {tr("Role"), tr("Prop"), tr("Bubble"), tr("Nature"), tr("Effect"), tr("Scene"), tr("Others")};
}

// --- Pages ------------------------------------------------------------------------

int SketchMaterialBox::currentCategory() const
{
    // The open page's index, which is the category shown; QToolBox gives -1 when it has no pages.
    return m_toolBox->currentIndex();
}

void SketchMaterialBox::setCurrentCategory(int category)
{
    if (category >= 0 && category < m_grids.size())
        m_toolBox->setCurrentIndex(category);
}

// Null when the index is -1 or beyond the grids.
SkinGridView *SketchMaterialBox::currentGrid() const
{
    const int index = currentCategory();
    return index >= 0 && index < m_grids.size() ? m_grids.at(index) : nullptr;
}

// Whatever the delegate finds in the selection's anchor cell.
SketchMaterial *SketchMaterialBox::selectedMaterial() const
{
    const SkinGridView *grid = currentGrid();
    if (!grid)
        return nullptr;
    const SkinGridSelection *selection = grid->selection();
    return SketchMaterialGridItemDelegate::materialAt(grid, selection->anchorColumn(), selection->anchorRow());
}

// A linear search; -1 for any object that is not one of the pages, which is how eventFilter passes
// over others.
int SketchMaterialBox::pageOf(const QObject *grid) const
{
    for (int page = 0; page < m_grids.size(); ++page) {
        if (m_grids.at(page) == grid)
            return page;
    }
    return -1;
}

QIcon SketchMaterialBox::pageIcon(bool open) const
{
    return skinTintedIcon(QImage(open ? QStringLiteral(":/widgets/images/Collapse.png")
                                      : QStringLiteral(":/widgets/images/Expand.png")));
}

// Only the open page gets the open icon. The page just shown is squared, since it may not have
// been squared at its current size.
void SketchMaterialBox::currentToolItemChanged(int index)
{
    const QIcon openIcon = pageIcon(true);
    const QIcon closedIcon = pageIcon(false);
    for (int page = 0; page < m_toolBox->count(); ++page)
        m_toolBox->setItemIcon(page, page == index ? openIcon : closedIcon);
    if (index >= 0 && index < m_grids.size())
        squareCells(m_grids.at(index));
}

// Makes every row as tall as the first column is wide. Changing row heights can add or remove the
// vertical scroll bar and so change the column width, hence up to three passes. For example, if
// rows of 80 overflow the page, the bar narrows the column to 75, the next pass sets 75, and a
// third pass finds nothing to change.
void SketchMaterialBox::squareCells(SkinGridView *grid)
{
    // The side follows the first column, whose width depends on whether the
    // rows need the scroll bar: settle both.
    bool changed = false;
    for (int pass = 0; pass < 3; ++pass) {
        grid->updateLayout(false);
        if (grid->columnCount() == 0)
            return;
        const int side = grid->columns().first()->width();
        if (side <= 0)
            return;
        // Rows added later by addMaterialToGrid take this height when the grid has none.
        grid->setDefaultRowHeight(side);
        bool passChanged = false;
        for (SkinGridRow *row : grid->rows()) {
            if (row->height() != side) {
                row->setHeight(side);
                passChanged = true;
            }
        }
        if (!passChanged)
            break;
        changed = true;
    }
    // Lays out after the last pass; the page is repainted only if some height changed.
    grid->updateLayout(false);
    if (changed)
        grid->update();
}

void SketchMaterialBox::updateCategoryTitle(int page)
{
    // "Name(count)", where the count is the page's itemCount: the materials shown, not those of
    // the category in the file.
    if (page < 0 || page >= m_toolBox->count() || page >= m_grids.size())
        return;
    m_toolBox->setItemText(page, QStringLiteral("%1(%2)").arg(categoryNames().at(page),
                                                              QString::number(m_grids.at(page)->itemCount())));
}

void SketchMaterialBox::updateCategoryTitles()
{
    for (int page = 0; page < m_grids.size(); ++page)
        updateCategoryTitle(page);
}

void SketchMaterialBox::repaintPage(int page)
{
    // A hidden tool box is not repainted here; it paints when it is shown.
    if (page >= 0 && page < m_grids.size() && m_toolBox->isVisible())
        m_grids.at(page)->update();
}

// Applies the theme colours to every page, then reruns currentToolItemChanged to retint the page
// icons and square the open page.
void SketchMaterialBox::useThemeStyle()
{
    m_groupBox->updateButtonIcons();
    for (SkinGridView *grid : qAsConst(m_grids)) {
        grid->setGridLineColor(skinBorderColor);
        grid->setBackgroundColor(skinPanelColor);
        grid->setSelectedCellColor(skinHighlightColor);
        grid->update();
    }
    currentToolItemChanged(m_toolBox->currentIndex());
}

void SketchMaterialBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_groupBox->setGeometry(0, 0, width(), height());
    // The tool box covers the title bar's bottom two pixels.
    const int top = m_groupBox->titleHeight() - 2;
    m_toolBox->setGeometry(0, top, m_groupBox->width(), qMax(m_groupBox->height() - top, 0));
    currentToolItemChanged(m_toolBox->currentIndex());
}

// Reacts only to resizes of the pages and returns the base answer, so no event is swallowed.
bool SketchMaterialBox::eventFilter(QObject *watched, QEvent *event)
{
    // A page takes its size from the tool box's layout, after the panel's
    // own resize and while it is shown.
    if (event->type() == QEvent::Resize) {
        const int page = pageOf(watched);
        if (page >= 0)
            squareCells(m_grids.at(page));
    }
    return QWidget::eventFilter(watched, event);
}

// --- Cells --------------------------------------------------------------------------

void SketchMaterialBox::resetCellsPastItems(SkinGridView *grid)
{
    // Every cell from itemCount to the last is made empty; qMax keeps a negative count from
    // starting below the first cell.
    for (int index = qMax(grid->itemCount(), 0); index < grid->cellCount(); ++index)
        setEmptyState(grid->cellAtIndex(index));
}

// Puts the material in the first free cell of its category's page. A category with no page is
// changed to Others on the material itself, so the next save writes the new category.
void SketchMaterialBox::addMaterialToGrid(SketchMaterial *material)
{
    if (!material || !m_materialFile || m_grids.isEmpty())
        return;
    if (material->category() < 0 || material->category() >= m_grids.size())
        material->setCategory(SketchMaterialOthers);
    SkinGridView *grid = m_grids.at(material->category());
    const int count = grid->itemCount();
    if (count >= grid->cellCount()) {
        // A full page grows by one row of empty, square cells.
        const int side = grid->rows().isEmpty() ? grid->defaultRowHeight() : grid->rows().last()->height();
        grid->addRow()->setHeight(side);
        resetCellsPastItems(grid);
        grid->updateLayout(false);
    }
    setMaterialState(grid->cellAtIndex(count), material);
    grid->setItemCount(count + 1);
}

void SketchMaterialBox::takeCellOut(SkinGridView *grid, int column, int row)
{
    // An edit in place names its cell by its place, which the shift gives
    // to the next material: it lands on the material it was typed for
    // first.
    grid->closeCellEditor(true);
    // Clearing with true shifts the following cells up by one; the item count then drops, never
    // below 0.
    grid->clearCell(column, row, true);
    grid->setItemCount(qMax(grid->itemCount() - 1, 0));
    // The drop switch stays with its position when cells shift.
    resetCellsPastItems(grid);
}

void SketchMaterialBox::takeOpenEdits()
{
    // Each names its cell by its place, which may show another material
    // once the library has changed.
    for (SkinGridView *grid : qAsConst(m_grids))
        grid->closeCellEditor(true);
}

// --- The library ----------------------------------------------------------------------

void SketchMaterialBox::createMaterialFile()
{
    // Deleting the old file also deletes the materials it held, so no cell may still point at them
    // after a reload.
    delete m_materialFile;
    m_materialFile = new SketchMaterialFile(SketchMaterialLibrary::name());
}

// Replaces the library with what the file on disk holds. A missing file is not reported: the panel
// simply stays empty.
void SketchMaterialBox::loadMaterials()
{
    createMaterialFile();
    m_libraryCopyOwed = false;
    m_damagedLibraryCopy.clear();
    m_libraryCopyFailure.clear();
    const QFileInfo library(m_libraryFilePath);
    if (!library.exists())
        return;
    XmlTextFault fault;
    int undecodableLine = 0;
    // On failure the fault says why; undecodableLine is the first line holding bytes that are not
    // text, or 0.
    const bool read = m_materialFile->load(library.absoluteFilePath(), &fault, &undecodableLine);
    // An empty file holds nothing to lose.
    const bool empty = library.isFile() && library.size() == 0;
    // A copy is kept of a non-empty file that did not read, or of one with bytes that are not
    // text, before any save can replace it. If the copy fails, keepDamagedLibrary sets
    // m_libraryCopyOwed, which holds back saves.
    if ((!read && !empty) || undecodableLine > 0)
        keepDamagedLibrary(&m_libraryCopyFailure);
    // Told once the window is up, not while it is being built.
    if (!read && !empty)
        QTimer::singleShot(0, this, [this, fault] { reportUnreadableLibrary(fault); });
    else if (undecodableLine > 0)
        QTimer::singleShot(0, this, [this, undecodableLine] { reportUndecodableLibrary(undecodableLine); });
    // Refused materials are reported separately, as their own deferred warning.
    if (!m_materialFile->refusedMaterials().isEmpty())
        QTimer::singleShot(0, this, &SketchMaterialBox::reportRefusedMaterials);
    for (SkinGridView *grid : qAsConst(m_grids)) {
        grid->setItemCount(0);
        resetCellsPastItems(grid);
    }
    // Materials of a category outside the pages stay in the file unseen.
    for (SketchMaterial *material : m_materialFile->materials()) {
        // Checked here, so addMaterialToGrid never moves such a material to Others and it is saved
        // back under its own category.
        if (material->category() >= 0 && material->category() < m_grids.size())
            addMaterialToGrid(material);
    }
    updateCategoryTitles();
    if (m_toolBox->isVisible())
        m_toolBox->update();
}

void SketchMaterialBox::reportRefusedMaterials()
{
    if (!m_materialFile || m_materialFile->refusedMaterials().isEmpty())
        return;
    const QStringList categories = categoryNames();
    QStringList described;
    for (const SketchMaterialFile::RefusedMaterial &refused : m_materialFile->refusedMaterials()) {
        // A category that has no page is named by its number, through value's default.
        const QString category = categories.value(refused.category, tr("category %1").arg(refused.category));
        described.append(refused.name.isEmpty() ? tr("(no name, %1)").arg(category)
                                                : tr("\"%1\" (%2)").arg(refused.name, category));
    }
    const QString path = QDir::toNativeSeparators(m_libraryFilePath);
    // The nesting limit the shape readers enforce, shown as the number of levels.
    const QString levels = QString::number(SketchShape::MaxReadNesting);
    // In one pass: a name or a path may hold "%1" itself.
    const QString text = described.size() == 1
        ? tr("The material %1 holds shapes that lie more than %2 groups and frames deep,\nmore than can be read, "
             "so it is not shown.\nIts text stays as it is in \"%3\".")
              .arg(described.first(), levels, path)
        : tr("These materials hold shapes that lie more than %1 groups and frames deep,\nmore than can be read, so "
             "they are not shown:\n%2\nTheir text stays as it is in \"%3\".")
              .arg(levels, described.join(QLatin1Char('\n')), path);
    SkinMessageBox::warning(nullptr, tr("Warning"), text, SkinMessageBox::ButtonsOk);
}

void SketchMaterialBox::keepDamagedLibrary(QString *failure)
{
    // An empty path means no copy was made. The copy is then still owed, and failure says why when
    // the copier gives a reason.
    m_damagedLibraryCopy = DamagedFileCopy::keep(m_libraryFilePath, SketchMaterialFile::MaximumFileSize, failure);
    m_libraryCopyOwed = m_damagedLibraryCopy.isEmpty();
}

QString SketchMaterialBox::damagedLibraryKept() const
{
    // The sentence ending each load warning: where the copy lies, or that saves are held back
    // because no copy exists.
    if (!m_damagedLibraryCopy.isEmpty())
        return tr("Its text is kept in \"%1\".").arg(QDir::toNativeSeparators(m_damagedLibraryCopy));
    return m_libraryCopyFailure.isEmpty()
        ? tr("No copy of it could be made, so no change to the materials is saved over it.")
        : tr("No copy of it could be made (%1), so no change to the materials is saved over it.")
              .arg(m_libraryCopyFailure);
}

void SketchMaterialBox::reportUnreadableLibrary(const XmlTextFault &fault)
{
    // An empty message means the parser found nothing wrong, so the text parsed but is not a
    // library; a positive line is appended.
    QString why = fault.message.isEmpty() ? tr("it is no material library") : fault.message;
    if (fault.line > 0)
        why = tr("%1 (line %2)").arg(why, QString::number(fault.line));
    const QString text = tr("The material library \"%1\" could not be read: %2.\nThe materials panel starts empty. %3")
                             .arg(QDir::toNativeSeparators(m_libraryFilePath), why, damagedLibraryKept());
    SkinMessageBox::warning(nullptr, tr("Warning"), text, SkinMessageBox::ButtonsOk);
}

void SketchMaterialBox::reportUndecodableLibrary(int line)
{
    const QString text = tr("The material library \"%1\" holds bytes that are no text (the first on line %2).\n"
                            "They are shown as \"%3\", and a save writes \"%3\" in their place. %4")
                             .arg(QDir::toNativeSeparators(m_libraryFilePath), QString::number(line),
                                  QString(QChar::ReplacementCharacter), damagedLibraryKept());
    SkinMessageBox::warning(nullptr, tr("Warning"), text, SkinMessageBox::ButtonsOk);
}

// While a copy is owed, each save first retries it and writes nothing if it fails again. A failure
// is shown only once until a save succeeds, so repeated edits on an unwritable disk raise one
// warning, and a later failure after a success warns again.
void SketchMaterialBox::saveMaterials()
{
    if (!m_materialFile)
        return;
    bool saved = true;
    QString failure;
    // A damaged library that could not be copied aside as it was loaded is
    // copied before the first save replaces it, so that its materials (or
    // its bytes that are no text) can still be recovered; no save replaces
    // it until then.
    if (m_libraryCopyOwed) {
        keepDamagedLibrary(&failure);
        saved = !m_libraryCopyOwed;
    }
    saved = saved && m_materialFile->save(m_libraryFilePath, &failure);
    if (saved) {
        m_saveFailureReported = false;
        return;
    }
    if (m_saveFailureReported)
        return;
    m_saveFailureReported = true;
    const QString library = QDir::toNativeSeparators(m_libraryFilePath);
    SkinMessageBox::warning(nullptr, tr("Warning"),
                            failure.isEmpty()
                                ? tr("The materials could not be saved to \"%1\".\n"
                                     "Changes made to them are lost when the program ends.")
                                      .arg(library)
                                : tr("The materials could not be saved to \"%1\": %2.\n"
                                     "Changes made to them are lost when the program ends.")
                                      .arg(library, failure),
                            SkinMessageBox::ButtonsOk);
}

void SketchMaterialBox::addMaterial(SketchMaterial *material)
{
    if (!material || !m_materialFile)
        return;
    // The library keeps its own clone; the caller keeps the material it passed.
    SketchMaterial *copy = material->clone();
    // A material the library holds already: the copy is deleted.
    if (!m_materialFile->addMaterial(copy))
        return;
    addMaterialToGrid(copy);
    // Read after addMaterialToGrid, which may have moved the copy to Others.
    updateCategoryTitle(copy->category());
    repaintPage(copy->category());
    saveMaterials();
}

void SketchMaterialBox::importMaterials(SketchMaterialFile *file)
{
    if (!file || !m_materialFile)
        return;
    int count = 0;
    for (SketchMaterial *material : file->materials()) {
        // Materials whose Guid the library holds already are skipped.
        if (m_materialFile->contains(material->guid()))
            continue;
        SketchMaterial *copy = material->clone();
        if (!m_materialFile->addMaterial(copy))
            continue;
        addMaterialToGrid(copy);
        // The source file's material is marked, not the copy added to the library.
        material->setImported(true);
        ++count;
    }
    if (count > 0) {
        // Saved once after the whole import. The count is reported even when it is 0.
        saveMaterials();
        updateCategoryTitles();
        for (int page = 0; page < m_grids.size(); ++page)
            repaintPage(page);
    }
    SkinMessageBox::information(nullptr, tr("Finished"), tr("%1 materials are imported.").arg(count),
                                SkinMessageBox::ButtonsOk);
}

// --- The pages' menu and edits -----------------------------------------------------------

void SketchMaterialBox::downloadMoreMaterials()
{
    // Only emits the signal; the panel itself downloads nothing.
    emit moreMaterialsDownloaded();
}

void SketchMaterialBox::deleteSelectedMaterial()
{
    // First, while every cell still shows what it showed when the edit
    // began: the box runs an event loop of its own.
    takeOpenEdits();
    SkinGridView *grid = currentGrid();
    SketchMaterial *material = selectedMaterial();
    if (!grid || !material || !m_materialFile)
        return;
    const int column = grid->selection()->anchorColumn();
    const int row = grid->selection()->anchorRow();
    // The message box runs its own event loop. The QPointer shows whether the material was deleted
    // meanwhile, and the cell check shows whether the cell still holds it after other edits.
    const QPointer<SketchMaterial> asked(material);
    const int answer = SkinMessageBox::warning(nullptr, tr("Confirm"), tr("Confirm to delete this material?"),
                                               SkinMessageBox::ButtonsYesNo);
    // The box ran an event loop of its own: the cell must still show it.
    if (answer != SkinMessageBox::ResultYes || !asked || grid->cellData(column, row) != material)
        return;
    // Removed from the file first, so the file no longer deletes it; the panel deletes it after
    // the cell shift and title update.
    m_materialFile->removeMaterial(material);
    takeCellOut(grid, column, row);
    grid->update();
    updateCategoryTitle(pageOf(grid));
    delete material;
    saveMaterials();
}

void SketchMaterialBox::changeSelectedMaterialCategory(int target)
{
    SkinGridView *grid = currentGrid();
    SketchMaterial *material = selectedMaterial();
    const int page = currentCategory();
    // Choosing the page the material is already on does nothing.
    if (target < 0 || target >= m_grids.size() || !grid || !material || !m_materialFile || target == page)
        return;
    // The material stays in the file: it leaves the current page's cells and is appended to the
    // end of the target page.
    takeCellOut(grid, grid->selection()->anchorColumn(), grid->selection()->anchorRow());
    grid->update();
    updateCategoryTitle(page);
    material->setCategory(target);
    addMaterialToGrid(material);
    updateCategoryTitle(target);
    saveMaterials();
}

void SketchMaterialBox::gridCellDroped(SkinGridView *dropped)
{
    const int page = pageOf(dropped);
    // A sender that is not one of the pages falls back to the open page.
    SkinGridView *grid = page >= 0 ? m_grids.at(page) : currentGrid();
    if (!grid || !m_materialFile)
        return;
    // Exactly the page's materials move to the end of the library, in the
    // order of their cells: a material without a cell keeps its place.
    QList<SketchMaterial *> order;
    // The set keeps a material listed in two cells from being moved twice.
    QSet<SketchMaterial *> seen;
    const int columns = grid->columnCount();
    for (int index = 0; index < grid->cellCount(); ++index) {
        SketchMaterial *material = SketchMaterialGridItemDelegate::materialAt(grid, index % columns, index / columns);
        if (material && !seen.contains(material)) {
            seen.insert(material);
            order.append(material);
        }
    }
    // Removing all of them first and then adding them in cell order moves them to the end of the
    // library. For example, if the file holds A (Role), B (Prop), C (Role) and the Role page shows
    // C then A, the file becomes B, C, A.
    for (SketchMaterial *material : qAsConst(order))
        m_materialFile->removeMaterial(material);
    for (SketchMaterial *material : qAsConst(order))
        m_materialFile->addMaterial(material);
    // Cells that shifted in the drop get their drop switch back from their position.
    resetCellsPastItems(grid);
    saveMaterials();
}

void SketchMaterialBox::gridCellTextChanged(SkinGridCell *cell)
{
    auto *material = cell ? qobject_cast<SketchMaterial *>(cell->data()) : nullptr;
    if (!material)
        return;
    // setName drops characters the file cannot carry, so the stored name may differ from the typed
    // text.
    material->setName(cell->text());
    saveMaterials();
}

void SketchMaterialBox::gridContextMenuShowing()
{
    const SkinGridView *grid = currentGrid();
    const SkinGridCell *anchor = grid ? grid->selection()->anchorCell() : nullptr;
    // Delete is offered only when the anchor cell holds a material.
    m_deleteAction->setEnabled(anchor && anchor->data());
}

void SketchMaterialBox::categoryMenuShowing()
{
    const QList<QAction *> actions = m_categoryMenu->actions();
    // The open page's category is checked, since every material on that page has it.
    for (int index = 0; index < actions.size(); ++index)
        actions.at(index)->setChecked(index == currentCategory());
}
