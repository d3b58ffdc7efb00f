// The design panel's edits as the window's slots, for callers of those
// names; the panel's own controls reach the panel directly. And the
// in-place edits of a shape's text and name.
#include "app/mainwindow.h"

#include "app/designpanel.h"
#include "app/sketchframeeditor.h"
#include "editor/shapetextedit.h"
#include "editor/sketchdocumentview.h"
#include "skin/controls/skincolorpicker.h"

// --- Design panel edits --------------------------------------------------------------

void MainWindow::changeFillBrush(SkinBrush brush) { designPanel->changeFillBrush(brush); }
// Each of these slots hands its argument unchanged to the design panel's member of the same name.
// designPanel is used without the null check that updateFrameRow makes, so these slots hold only
// while the panel exists.
void MainWindow::changingFillBrush(SkinBrush brush) { designPanel->changingFillBrush(brush); }
void MainWindow::changeStrokeBrush(SkinBrush brush) { designPanel->changeStrokeBrush(brush); }
void MainWindow::changeStrokeStyle(QPen pen) { designPanel->changeStrokeStyle(pen); }
void MainWindow::changingShapeTension(int value) { designPanel->changingShapeTension(value); }
void MainWindow::changeShapeTension(int value) { designPanel->changeShapeTension(value); }
void MainWindow::changingShapeOpacity(int value) { designPanel->changingShapeOpacity(value); }
void MainWindow::changeShapeOpacity(int value) { designPanel->changeShapeOpacity(value); }
void MainWindow::changingShapeBlur(int value) { designPanel->changingShapeBlur(value); }
void MainWindow::changeShapeBlur(int value) { designPanel->changeShapeBlur(value); }
void MainWindow::changeShapeFontName(QString family) { designPanel->changeShapeFontName(family); }
void MainWindow::changeShapeFontColor(QColor color) { designPanel->changeShapeFontColor(color); }
void MainWindow::changingShapeFontSize(int size) { designPanel->changingShapeFontSize(size); }
void MainWindow::changeShapeFontSize(int size) { designPanel->changeShapeFontSize(size); }
void MainWindow::changeShapeFontAlign(int align) { designPanel->changeShapeFontAlign(align); }
void MainWindow::changeShapeFontStyle() { designPanel->changeShapeFontStyle(); }

// The frame editor and the frame index are passed on as given; what the index selects is left to
// the panel.
void MainWindow::changeShapeFrame(SketchFrameEditor *editor, int index)
{
    designPanel->changeShapeFrame(editor, index);
}

// --- Colour picking from the page ------------------------------------------------------

void MainWindow::beginFillColorPicking(QWidget *control) { designPanel->beginFillColorPicking(control); }
// The picking slots only forward too: the begin calls hand over the control that started the pick,
// and the picked ones hand over the colour taken from the page.
void MainWindow::beginStrokeColorPicking(QWidget *control) { designPanel->beginStrokeColorPicking(control); }
void MainWindow::beginGradientColorPicking(SkinColorPicker *picker) { designPanel->beginGradientColorPicking(picker); }
void MainWindow::beginForeColorPicking(QObject *control) { designPanel->beginForeColorPicking(control); }
void MainWindow::fillColorPicked(QColor color) { designPanel->fillColorPicked(color); }
void MainWindow::strokeColorPicked(QColor color) { designPanel->strokeColorPicked(color); }
void MainWindow::gradientColorPicked(QColor color) { designPanel->gradientColorPicked(color); }

// --- In-place edits -------------------------------------------------------------------------

void MainWindow::editShapeText()
{
    SketchDocumentView *view = currentDocumentView();
    // A null view yields an empty list, so the single isEmpty test below covers both cases: no
    // document and no editable selection.
    const QList<SketchShape *> shapes = view ? view->editableSelectedInnerShapes() : QList<SketchShape *>();
    if (shapes.isEmpty())
        return;
    // Only the first of the editable selected inner shapes is opened, even when several are
    // selected; the editor starts on its text.
    view->textEdit().begin(shapes.first(), ShapeTextEdit::Text);
}

void MainWindow::editShapeName()
{
    SketchDocumentView *view = currentDocumentView();
    const QList<SketchShape *> shapes = view ? view->editableSelectedInnerShapes() : QList<SketchShape *>();
    if (shapes.isEmpty())
        return;
    // This is the same lookup as editShapeText, but the editor opens on the first shape's name
    // instead of its text.
    view->textEdit().begin(shapes.first(), ShapeTextEdit::Name);
}
