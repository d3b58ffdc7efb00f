/*
 * Shows the materials of one catalogue entry as a grid of cards, three to a row, and passes them
 * to the material box when Download is pressed. The constructor first gets the entry's text, from
 * SketchGlobals::materialCache or through MaterialCatalogueRequest, and parses it into the file
 * object. It then titles the window with the entry's name and material count, builds the button
 * and the grid, and gives each material a cell. The dialog owns the file object and deletes it on
 * destruction; cells only point at its materials.
 */
#include "materials/sketchmaterialdialog.h"

#include "materials/materialcataloguerequest.h"
#include "materials/sketchmaterial.h"
#include "materials/sketchmaterialbox.h"
#include "materials/sketchmaterialdialoggriditemdelegate.h"
#include "materials/sketchmaterialfile.h"
#include "model/sketchglobals.h"
#include "model/sketchshape.h"
#include "skin/controls/skingridcell.h"
#include "skin/controls/skingridcolumn.h"
#include "skin/controls/skingridrow.h"
#include "skin/controls/skingridview.h"
#include "skin/windows/skinmessagebox.h"
#include "skin/windows/skintheme.h"

#include <QApplication>
#include <QPushButton>
#include <QResizeEvent>

SketchMaterialDialog::SketchMaterialDialog(QWidget *parent, const QString &materialFileName,
                                           const QString &userId)
    : SkinDialog(parent)
    , m_materialFile(new SketchMaterialFile(materialFileName))
{
    setMaxButtonVisible(false);
    setMinButtonVisible(false);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    resize(400, 450);

    // Runs before the title, button and grid exist, so the title's count and the cells reflect
    // whatever was parsed. An empty reply or an error text leaves the file unparsed, which gives a
    // count of zero and an empty grid.
    downloadMaterialFile(userId);
    setWindowTitle(QStringLiteral("%1(%2)").arg(m_materialFile->name(), QString::number(m_materialFile->materials().size())));
    createDownloadButton();
    createGrid();
    for (SketchMaterial *material : m_materialFile->materials())
        addMaterial(material);
}

SketchMaterialDialog::~SketchMaterialDialog()
{
    delete m_materialFile;
    m_materialFile = nullptr;
}

void SketchMaterialDialog::createDownloadButton()
{
    m_downloadButton = new QPushButton(tr("Download"), centralWidget());
    m_downloadButton->setStyleSheet(QStringLiteral("QPushButton{font-size:13px;}"));
    connect(m_downloadButton, SIGNAL(clicked()), this, SLOT(downloadButtonClicked()));
    setDefaultButton(m_downloadButton);
}

void SketchMaterialDialog::createGrid()
{
    m_grid = new SkinGridView(centralWidget());
    m_grid->setUpAsCardGrid();
    m_grid->setColumnResizeMode(SkinGridColumnsShareRoom);
    m_grid->setEditOnDoubleClick(false);
    m_grid->setHorizontalScrollBarEnabled(false);
    m_grid->setDragEnabled(false);
    m_grid->setDropEnabled(false);
    m_grid->setGridLineColor(skinBorderColor);
    m_grid->setBackgroundColor(skinPanelColor);
    m_grid->setSelectedCellColor(skinHighlightColor);
    m_grid->setItemDelegate(new SketchMaterialDialogGridItemDelegate);
    // The grid starts with no rows and no items; appendItemCell in addMaterial adds them as
    // materials come.
    m_grid->setColumnCount(3);
    m_grid->setRowCount(0);
    m_grid->setItemCount(0);
}

void SketchMaterialDialog::downloadMaterialFile(const QString &userId)
{
    if (!m_materialFile)
        return;
    const QString key = m_materialFile->name();
    // A cached text is parsed again into this dialog's own file and nothing is fetched. Only texts
    // that gave materials are cached.
    if (SketchGlobals::materialCache.contains(key)) {
        m_materialFile->parse(SketchGlobals::materialCache.value(key), MaterialCatalogueRequest::maxEntries);
        return;
    }
    const QString text = MaterialCatalogueRequest::getText(MaterialCatalogueRequest::materialUrl(userId, key));
    // Nothing came back. When reportErrorText returns true, the text is taken as an error and is
    // neither parsed nor cached.
    if (text.isEmpty())
        return;
    if (MaterialCatalogueRequest::reportErrorText(this, text))
        return;
    readReply(key, text);
}

void SketchMaterialDialog::readReply(const QString &key, const QString &text)
{
    // Kept under the name asked for, so that the next opening of this entry
    // finds it whatever the reply calls itself, and only when it gave
    // materials: an error page, or a file of more materials than a reply
    // may bring, is asked for again next time.
    if (!m_materialFile->parse(text, MaterialCatalogueRequest::maxEntries).isEmpty())
        SketchGlobals::materialCache.insert(key, text);
    else if (!m_materialFile->refusedMaterials().isEmpty())
        reportTooDeep();
}

void SketchMaterialDialog::reportTooDeep()
{
    // Only the first refused material is named. The caller calls this only when the list is not
    // empty.
    const SketchMaterialFile::RefusedMaterial &refused = m_materialFile->refusedMaterials().first();
    const QString material = refused.name.isEmpty() ? tr("a material without a name")
                                                    : tr("the material \"%1\"").arg(refused.name);
    // In one pass: the names are the service's text and may hold "%1".
    const QString text = tr("The material file \"%1\" holds %2 whose shapes lie more than %3 groups and frames "
                            "deep,\nmore than can be read, so nothing of the file can be imported.")
                             .arg(m_materialFile->name(), material, QString::number(SketchShape::MaxReadNesting));
    // While the dialog is being built, over the window that opened it.
    QWidget *over = isVisible() ? this : QApplication::activeWindow();
    SkinMessageBox::critical(over, tr("Error"), text, SkinMessageBox::ButtonsOk);
}

void SketchMaterialDialog::addMaterial(SketchMaterial *material)
{
    if (!material)
        return;
    // Each material takes the next item cell in order. The cell holds a pointer to the material,
    // which stays owned by the file.
    SkinGridCell *cell = m_grid->appendItemCell();
    cell->setData(material);
    cell->setBackgroundColor(Qt::white);
}

void SketchMaterialDialog::resizeEvent(QResizeEvent *event)
{
    SkinWindow::resizeEvent(event);
    const int w = centralWidget()->width();
    const int h = centralWidget()->height();
    // The button is centred near the top. For example, a central width of 400 puts it at x 150 to
    // 258.
    if (m_downloadButton)
        m_downloadButton->setGeometry(w / 2 - 50, 6, 108, 25);
    if (!m_grid)
        return;
    // The grid fills the space below the button, with 8 pixels of margin at the sides and bottom.
    m_grid->setGeometry(8, 36, w - 16, h - 44);
    // Squaring needs a first column to measure and at least one row to set.
    if (m_grid->columnCount() < 1 || m_grid->rowCount() < 1)
        return;
    squareCells();
}

void SketchMaterialDialog::squareCells()
{
    // The columns share the grid's width only once it is laid out, and
    // square rows may bring the vertical scroll bar and narrow them again:
    // a few passes settle it.
    for (int pass = 0; pass < 3; ++pass) {
        m_grid->updateLayout(false);
        const int side = m_grid->columns().first()->width();
        bool changed = false;
        for (SkinGridRow *row : m_grid->rows()) {
            // Tracks whether any row had to change. setHeight still runs for every row.
            changed = changed || row->height() != side;
            row->setHeight(side);
        }
        // A pass that changed nothing means the layout has settled.
        if (!changed)
            return;
    }
    // The third pass still changed rows, so one more layout applies those last heights.
    m_grid->updateLayout(false);
}

void SketchMaterialDialog::downloadButtonClicked()
{
    // The dialog is ended before the import, so the "Finished" box appears without it. With no
    // material box set, nothing is imported; the dialog keeps its file either way.
    done(ResultCancel);
    if (m_materialBox)
        m_materialBox->importMaterials(m_materialFile);
}
