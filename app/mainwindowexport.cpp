// The main window's larger File, Edit and Shape commands: the image and
// slice exports, the print preview and printing, inserting images, editing
// a group in a tab of its own and saving the selection as a material.
#include "app/mainwindow.h"

#include "app/filedialogs.h"
#include "editor/shapetextedit.h"
#include "editor/sketchdocumentview.h"
#include "materials/sketchmaterial.h"
#include "materials/sketchmaterialbox.h"
#include "model/sketchglobals.h"
#include "model/sketchgroup.h"
#include "model/sketchshape.h"
#include "skin/windows/skinmessagebox.h"
#include "skin/windows/skinprintpreviewdialog.h"
#include "skin/windows/skintabcontrol.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPointer>
#include <QPrinter>

#include <cmath>
#include <memory>

// --- Image exports -------------------------------------------------------------------

void MainWindow::exportToImage()
{
    exportToImage(currentSketchView());
}

void MainWindow::exportToImage(SketchView *view)
{
    // The view asks for the name and reports a file it could not write;
    // a page that is no document exports nothing.
    if (view) {
        takeInTypedText(view);
        view->exportToImage();
    }
}

void MainWindow::exportLayersToImage()
{
    if (SketchDocumentView *view = currentDocumentView()) {
        view->textEdit().commit();
        view->exportLayersToImages();
    }
}

void MainWindow::exportShapeToImage()
{
    if (SketchDocumentView *view = currentDocumentView()) {
        view->textEdit().commit();
        view->exportShapeToImage();
    }
}

void MainWindow::exportAllToImages()
{
    // Each dialog runs a loop of its own, in which tabs may close: those are
    // skipped. A cancelled dialog or a failed write skips only its own tab.
    QList<QPointer<SketchView>> views;
    for (SketchView *view : sketchViews())
        views.append(view);
    for (const QPointer<SketchView> &view : qAsConst(views)) {
        if (view)
            exportToImage(view);
    }
}

void MainWindow::exportToSliceImages()
{
    QPointer<SketchDocumentView> view = currentDocumentView();
    if (!view || view->slices().isEmpty())
        return;
    view->textEdit().commit();
    const QString fileName =
        FileDialogs::getSaveFileName(tabControl, tr("Save"), FileDialogs::saveStart(documentFolder(view), QString()),
                                     tr("HTML and Images (*.html);;Only Images (*.png)"));
    if (fileName.isEmpty() || !view)
        return;
    view->exportToSliceImages(fileName);
}

// --- Printing --------------------------------------------------------------------------

void MainWindow::printPreview()
{
    SketchView *view = currentSketchView();
    if (!view)
        return;
    takeInTypedText(view);
    // Destroyed in this order: the dialog, then its printer.
    QPrinter printer(QPrinter::ScreenResolution);
    SkinPrintPreviewDialog dialog(&printer, nullptr);
    dialog.setWindowTitle(tr("Print (%1)").arg(view->title()));
    dialog.resize(800, 500);
    connect(&dialog, &SkinPrintPreviewDialog::paintRequested, this, &MainWindow::printDocument);
    dialog.exec();
}

namespace {

// Without a printer Qt falls back to writing a PDF file, and without a file
// name that cannot start either.
QString printFailureText(const QPrinter &printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty())
        return MainWindow::tr("No printer is installed, so the document could not be printed.");
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return MainWindow::tr("The document could not be printed to the file %1.")
            .arg(QDir::toNativeSeparators(printer.outputFileName()));
    return MainWindow::tr("The document could not be printed on the printer %1.").arg(printer.printerName());
}

} // namespace

void MainWindow::printDocument(QPrinter *printer)
{
    // Looked up at every request: the preview and the printout both come
    // from the view that is current then.
    SketchView *view = currentSketchView();
    if (!view || !printer)
        return;
    // The preview's pages always start; a printout that cannot start or
    // fails is told, over the preview that asked for it.
    const bool printed = view->print(printer) && printer->printerState() != QPrinter::Error
        && printer->printerState() != QPrinter::Aborted;
    if (!printed) {
        QWidget *over = QApplication::activeModalWidget();
        SkinMessageBox::critical(over ? over : this, tr("Error"), printFailureText(*printer),
                                 SkinMessageBox::ButtonsOk);
    }
}

// --- Insert image ----------------------------------------------------------------------

void MainWindow::insertImage()
{
    QPointer<SketchDocumentView> view = currentDocumentView();
    if (!view || !view->canInsertImage())
        return;
    const QStringList files =
        FileDialogs::getOpenFileNames(this, tr("Images"), FileDialogs::openStart(documentFolder(view)),
                                      tr("Images(%1)").arg(SketchGlobals::imageFilter));
    // The menu command never asks about compression: always as a drop that
    // agreed to it.
    if (!files.isEmpty() && view)
        view->dropImageFiles(10, 10, files, 0.3f);
}

// --- Edit group --------------------------------------------------------------------------

QList<SketchGroup *> MainWindow::groupsToEdit(const SketchDocumentView *view)
{
    QList<SketchGroup *> groups;
    for (SketchShape *inner : view->editableSelectedInnerShapes()) {
        // A member picked or edited inside its group shows that group as
        // the one selected.
        auto *group = qobject_cast<SketchGroup *>(inner->isGroup() ? inner : inner->group());
        if (group && !groups.contains(group))
            groups.append(group);
    }
    return groups;
}

void MainWindow::editGroup()
{
    SketchDocumentView *source = currentDocumentView();
    if (!source)
        return;
    // The tab takes the group's shapes as they are, typed text included;
    // a group a tool made for its own work is none of the user's to edit.
    source->takeInOpenWork();
    const QList<SketchGroup *> groups = groupsToEdit(source);
    if (groups.isEmpty())
        return;
    SketchDocument *document = source->document();
    for (SketchGroup *group : groups) {
        if (SketchDocumentView *open = findGroupEditingView(group)) {
            tabControl->setCurrentIndex(indexOfView(open));
            continue;
        }
        SketchDocumentView *editing = createSketchView();
        editing->setSourceDocument(document);
        editing->setEditedGroup(group);
        const QSizeF size = group->shapesSize();
        editing->setPaperSize(QSize(int(std::lround(size.width())), int(std::lround(size.height()))));
        editing->setTitle(tr("Editing Group"));
        group->copyShapesTo(editing->document());
        updateTabText(editing);
    }
    emit tabControl->selectedIndexChanged();
}

// --- Save as material ----------------------------------------------------------------------

void MainWindow::saveAsMaterial(int category)
{
    SketchDocumentView *view = currentDocumentView();
    if (!view || !materialBox || category < 0 || category >= menuSaveAsMaterial->actions().size())
        return;
    // The material holds what the open editor shows, and what the user made.
    view->takeInOpenWork();
    if (view->selectedUnlockedShapeCount() < 1)
        return;
    // The box keeps a copy of its own.
    const auto material = std::make_unique<SketchMaterial>(category, view->editableSelectedShapes(), true);
    materialBox->addMaterial(material.get());
    materialBox->setCurrentCategory(category);
}
