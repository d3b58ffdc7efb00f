/*
 * Builds the catalogue page. The constructor sets up a card grid, lays the note label over it,
 * connects the grid's hover and click signals, and then fills the grid once from the service's
 * reply. Each card cell carries its SketchMaterialFile as cell data. materialFiles() finds the
 * files again by scanning the cells, and the destructor deletes what that scan finds, so a file is
 * owned only while it sits in a cell.
 */
#include "materials/sketchmateriallistview.h"

#include "materials/materialcataloguelist.h"
#include "materials/materialcataloguerequest.h"
#include "materials/sketchmaterial.h"
#include "materials/sketchmaterialfile.h"
#include "materials/sketchmateriallistviewgriditemdelegate.h"
#include "skin/controls/skingridcell.h"
#include "skin/controls/skingridrow.h"
#include "skin/controls/skingridview.h"
#include "skin/windows/skintheme.h"

#include <QCoreApplication>
#include <QLabel>
#include <QResizeEvent>

SketchMaterialListView::SketchMaterialListView(QWidget *parent, const QString &userId)
    : SketchView(parent)
    , m_grid(new SkinGridView(this))
    , m_emptyNote(new QLabel(this))
{
    // The grid must be set up before loadMaterialList appends cards to it.
    configureGrid();
    // Over the grid, in the theme's colours of the moment as the grid is.
    m_emptyNote->setObjectName(QStringLiteral("catalogueEmptyNote"));
    m_emptyNote->setAlignment(Qt::AlignCenter);
    m_emptyNote->setWordWrap(true);
    m_emptyNote->setTextFormat(Qt::PlainText);
    // The label covers most of the grid, so without this, hovers and clicks over that area would
    // never reach the grid.
    m_emptyNote->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_emptyNote->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: transparent; }").arg(skinTextColor.name()));
    // Stays hidden until showEmptyNote(); emptyNote() reports nothing while it is hidden.
    m_emptyNote->hide();
    connect(m_grid, SIGNAL(hoverCellChanged(SkinGridCell*,SkinGridCell*)), this,
            SLOT(gridHoverCellChanged(SkinGridCell*,SkinGridCell*)));
    connect(m_grid, SIGNAL(cellClicked(SkinGridCell*)), this, SLOT(gridCellClicked(SkinGridCell*)));
    loadMaterialList(userId);
}

SketchMaterialListView::~SketchMaterialListView()
{
    // The files have no Qt parent and are found only through the cells, so a file never put in a
    // cell is not deleted here.
    qDeleteAll(materialFiles());
}

void SketchMaterialListView::configureGrid()
{
    m_grid->setUpAsCardGrid();
    m_grid->setEditOnDoubleClick(false);
    m_grid->setDragEnabled(false);
    m_grid->setDropEnabled(false);
    m_grid->setGridLineColor(skinBorderColor);
    m_grid->setBackgroundColor(skinPanelColor);
    m_grid->setSelectedCellColor(skinHighlightColor);
    m_grid->setItemDelegate(new SketchMaterialListViewGridItemDelegate);
    m_grid->setDefaultColumnWidth(120);
    m_grid->setDefaultRowHeight(150);
    m_grid->setColumnCount(5);
    m_grid->setRowCount(0);
    m_grid->setItemCount(0);
}

QString SketchMaterialListView::caption() const
{
    return tr("Material Library");
}

bool SketchMaterialListView::isModified() const
{
    return false;
}

bool SketchMaterialListView::isEmpty() const
{
    return true;
}

QList<SketchMaterialFile *> SketchMaterialListView::materialFiles() const
{
    QList<SketchMaterialFile *> files;
    // Rows run outer and columns inner, which gives card order: row 0 columns 0 to 4, then row 1.
    // Cells without a file give null from qobject_cast and are skipped.
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        for (int column = 0; column < m_grid->columnCount(); ++column) {
            if (auto *file = qobject_cast<SketchMaterialFile *>(m_grid->cellData(column, row)))
                files.append(file);
        }
    }
    return files;
}

QString SketchMaterialListView::emptyNote() const
{
    return m_emptyNote->isHidden() ? QString() : m_emptyNote->text();
}

void SketchMaterialListView::showEmptyNote(const QString &text)
{
    m_emptyNote->setText(text);
    // Keeps the label above its sibling grid in the stacking order.
    m_emptyNote->raise();
    m_emptyNote->show();
}

QString SketchMaterialListView::priceText(const SketchMaterialFile *file)
{
    if (!file || file->price() <= 0)
        return QCoreApplication::translate("QObject", "free");
    // Currency 1 takes the yen sign and anything else the dollar. The 'g' format with 6
    // significant digits turns 2.5 into "2.5", 10 into "10" and 1234567 into "1.23457e+06".
    const QString sign = file->currency() == 1 ? QString(QChar(0x00A5)) : QStringLiteral("$");
    return sign + QString::number(double(file->price()), 'g', 6);
}

void SketchMaterialListView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_grid->setGeometry(0, 0, width(), height());
    m_grid->updateLayout(false);
    // A 400 by 300 view puts the note at (20,20), 360 by 260 in size.
    m_emptyNote->setGeometry(rect().adjusted(20, 20, -20, -20));
}

void SketchMaterialListView::loadMaterialList(const QString &userId)
{
    const QString url = MaterialCatalogueRequest::listUrl(userId);
    // With no URL, nothing is sent at all.
    if (url.isEmpty()) {
        showEmptyNote(tr("No catalogue service is configured, so there are no materials to download."));
        return;
    }
    QString failure;
    const QString text = MaterialCatalogueRequest::getText(url, &failure).trimmed();
    // A failure is shown only when no text came back; text that arrived alongside a failure is
    // still read.
    if (text.isEmpty() && !failure.isEmpty()) {
        showEmptyNote(tr("The catalogue could not be loaded: %1").arg(failure));
        return;
    }
    // An error reply never reaches the list parser.
    if (MaterialCatalogueRequest::reportErrorText(this, text)) {
        showEmptyNote(tr("The catalogue service answered with an error: %1").arg(text));
        return;
    }
    if (!text.isEmpty()) {
        for (SketchMaterialFile *file : MaterialCatalogueList::read(text))
            addMaterialFile(file);
    }
    // This also covers a reply that parsed to no files, so the note appears after any cards were
    // added.
    if (materialFiles().isEmpty())
        showEmptyNote(tr("The catalogue lists no materials."));
}

void SketchMaterialListView::addMaterialFile(SketchMaterialFile *file)
{
    // A null file would otherwise leave an empty card.
    if (!file)
        return;
    SkinGridCell *cell = m_grid->appendItemCell();
    cell->setText(file->name());
    cell->setData(file);
    cell->setBackgroundColor(Qt::white);
}

void SketchMaterialListView::gridCellClicked(SkinGridCell *cell)
{
    if (!cell)
        return;
    if (auto *file = qobject_cast<SketchMaterialFile *>(cell->data()))
        emit materialClicked(file);
}

void SketchMaterialListView::gridHoverCellChanged(SkinGridCell *, SkinGridCell *current)
{
    // The update repaints the grid so that the delegate's hover veil follows the mouse.
    m_grid->setCursor(current ? Qt::PointingHandCursor : Qt::ArrowCursor);
    m_grid->update();
}
