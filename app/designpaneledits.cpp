// Property changes from the design panel: each control's live ("changing")
// values are applied to the selected shapes at once, and its final value is
// recorded as one step under a fixed text; one drag is one undo step. With
// nothing selected, fill and stroke go to the paper; a selected shape out
// of reach (SketchDocumentView::isOutOfReach) takes nothing.
//
// The pending commands belong to the view and the targets they were begun
// on (DesignPanelGesture): a step for another view or selection takes the
// stale one back before it begins anew, and nothing is pushed onto a view
// other than the one the command was built for.
#include "app/designpanel.h"

#include "app/sketchframeeditor.h"
#include "app/sketchlayercontrol.h"
#include "commands/sketchcommandchangepaperborder.h"
#include "commands/sketchcommandchangepapercolor.h"
#include "commands/sketchcommandmanager.h"
#include "commands/sketchcommandupdate.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchtool.h"
#include "model/sketchshape.h"
#include "model/sketchstroke.h"
#include "model/sketchtextalign.h"
#include "skin/controls/skinbrushcontrol.h"
#include "skin/controls/skinbrushpicker.h"
#include "skin/controls/skinbuttongroup.h"
#include "skin/controls/skincolorpicker.h"
#include "skin/controls/skinslider.h"

#include <QFont>
#include <QPushButton>

namespace {

// The one text under which every paper-fill step is both opened and pushed, live or final.
const QString PaperColorText = QStringLiteral("Change Paper Color");

} // namespace

// --- The shape edits --------------------------------------------------------------

SketchDocumentView *DesignPanel::shapeEditView(bool sliceStops) const
{
    SketchDocumentView *view = currentDocumentView();
    // Only the pen style (changeStrokeStyle) passes false here, so a width or cap change still
    // reaches the shapes while the slice tool is current; every other shape edit stops.
    if (view && sliceStops && view->currentToolType() == SketchToolTypeSlice)
        return nullptr;
    return view;
}

void DesignPanel::editShapes(SketchDocumentView *view, const QList<SketchShape *> &targets, const QString &text,
                             bool final, bool repaintLive, const ShapeEdit &edit)
{
    // A factory handed to open(). It captures the target list by reference, so it may only be
    // called during this call.
    const auto makeCommand = [view, &targets]() { return new SketchCommandUpdate(view, targets); };
    // When open() declines the step, no shape is touched and nothing is marked, repainted or
    // pushed.
    if (!pendingUpdateCommand.open(view, targets, text, final, makeCommand))
        return;
    for (SketchShape *target : targets)
        edit(target);
    // Marked after the edit has run on every target, live or final.
    pendingUpdateCommand.markChanged();
    if (!final) {
        // The blur's live steps pass false: the view is not repainted until the final step has
        // rebuilt the blurred images.
        if (repaintLive)
            view->repaintShapes(targets);
        return;
    }
    // The blurred images are rebuilt once, on the final step, before the command is pushed.
    for (SketchShape *target : targets)
        target->updateBlurImage();
    pendingUpdateCommand.push(text);
    // Only a final step refreshes the layers panel, so its thumbnails are not redrawn for each
    // live value.
    if (layerControl)
        layerControl->update();
}

void DesignPanel::editSelectedShapes(const QString &text, bool final, bool repaintLive, const ShapeEdit &edit)
{
    SketchDocumentView *view = shapeEditView(true);
    if (!view)
        return;
    // With no selected shape in reach, nothing happens. There is no fall-back to the paper here.
    const QList<SketchShape *> targets = view->selectedInnerShapesInReach();
    if (!targets.isEmpty())
        editShapes(view, targets, text, final, repaintLive, edit);
}

// --- Fill and the paper colour ------------------------------------------------------

void DesignPanel::changingFillBrush(SkinBrush brush)
{
    editFill(brush, false);
}

void DesignPanel::changeFillBrush(SkinBrush brush)
{
    editFill(brush, true);
}

void DesignPanel::editFill(SkinBrush brush, bool final)
{
    // Under the slice tool neither step touches the shapes or the paper: a
    // live paper change there could never be recorded.
    SketchDocumentView *view = currentDocumentView();
    if (view && view->currentToolType() == SketchToolTypeSlice)
        return;
    // A current view that is not a document view, or a document view with an empty selection,
    // sends the fill to that view's paper.
    if (!view || view->selectedShapeCount() == 0) {
        editPaperColor(brush, final);
        return;
    }
    const QList<SketchShape *> targets = view->selectedInnerShapesInReach();
    // A selection whose shapes are all out of reach takes nothing, and the paper is left alone
    // too.
    if (targets.isEmpty())
        return;
    // The brush is a local copy. It takes the opacity slider's value, e.g. 40 becomes 0.4f, so a
    // new fill keeps the opacity the panel shows.
    brush.setOpacity(opacitySlider->value() / 100.0f);
    editShapes(view, targets, QStringLiteral("changeFillBrush"), final, true,
               [&brush](SketchShape *target) { target->setFill(brush); });
}

void DesignPanel::editPaperColor(const SkinBrush &brush, bool final)
{
    SketchView *view = currentSketchView();
    if (!view)
        return;
    const auto makeCommand = [view, &brush]() { return new SketchCommandChangePaperColor(view, brush); };
    // The paper gesture has no targets, so an open one is compared with the current view only.
    if (!pendingPaperColorCommand.open(view, {}, PaperColorText, final, makeCommand))
        return;
    // The step records the last value given, live or final.
    static_cast<SketchCommandChangePaperColor *>(pendingPaperColorCommand.command())->setNewBrush(brush);
    // The paper is changed at once on every step; only a final step is pushed.
    view->setPaperColor(brush);
    pendingPaperColorCommand.markChanged();
    if (final)
        pendingPaperColorCommand.push(PaperColorText);
    else
        view->update();
}

// --- Stroke and the paper border ----------------------------------------------------

void DesignPanel::changeStrokeBrush(SkinBrush brush)
{
    // A stroke brush change is always one final step, with no live values.
    SketchDocumentView *view = shapeEditView(true);
    if (!view)
        return;
    // With nothing selected, the border is pushed straight onto the view's history and does not go
    // through a gesture.
    if (view->selectedShapeCount() == 0) {
        // A copy of the current border in which only the brush is replaced; its width and style
        // stay.
        SketchStroke border = view->paperBorder();
        border.setBrush(brush);
        changePaperBorder(view, border);
        return;
    }
    const QList<SketchShape *> targets = view->selectedInnerShapesInReach();
    if (targets.isEmpty())
        return;
    editShapes(view, targets, QStringLiteral("changeStrokeBrush"), true, true, [&brush](SketchShape *target) {
        SketchStroke stroke = target->stroke();
        stroke.setBrush(brush);
        target->setStroke(stroke);
    });
}

void DesignPanel::changeStrokeStyle(QPen pen)
{
    SketchDocumentView *view = shapeEditView(false);
    if (!view)
        return;
    // A round cap maps to style 0 and every other cap to 1; e.g. Qt::FlatCap gives 1.
    const int style = pen.capStyle() == Qt::RoundCap ? 0 : 1;
    if (view->selectedShapeCount() == 0) {
        SketchStroke border = view->paperBorder();
        border.setStyle(style);
        border.setWidth(pen.width());
        // Width and style are set together, so a border change is one command.
        changePaperBorder(view, border);
        return;
    }
    const QList<SketchShape *> targets = view->selectedInnerShapesInReach();
    if (targets.isEmpty())
        return;
    editShapes(view, targets, QStringLiteral("changeStrokeStyle"), true, true, [&pen, style](SketchShape *target) {
        SketchStroke stroke = target->stroke();
        stroke.setWidth(pen.width());
        stroke.setStyle(style);
        target->setStroke(stroke);
    });
}

// Every call pushes one new command at once, with no live steps and no merging through the
// gestures.
void DesignPanel::changePaperBorder(SketchDocumentView *view, const SketchStroke &border)
{
    view->commandManager()->push(new SketchCommandChangePaperBorder(view, border),
                                 QStringLiteral("changePaperBorder"));
}

// --- Tension, opacity, blur -----------------------------------------------------------

namespace {

std::function<void(SketchShape *)> tensionEdit(int value)
{
    // The slider's integer percent becomes the stored fraction: 75 gives 0.75f.
    const float tension = value / 100.0f;
    return [tension](SketchShape *target) {
        // The setter runs only on a real change, so shapes already at the value are left
        // untouched.
        if (target->tension() != tension)
            target->setTension(tension);
    };
}

std::function<void(SketchShape *)> opacityEdit(int value)
{
    const float opacity = value / 100.0f;
    return [opacity](SketchShape *target) {
        if (target->opacity() != opacity)
            target->setOpacity(opacity);
    };
}

std::function<void(SketchShape *)> blurEdit(int value)
{
    // The blur is stored as the slider's integer, unscaled.
    return [value](SketchShape *target) {
        if (target->blur() != value)
            target->setBlur(value);
    };
}

std::function<void(SketchShape *)> fontSizeEdit(int value)
{
    // The size is clamped to at least 1 px, so a slider at 0 gives targets a 1 px font.
    const int size = qMax(1, value);
    return [size](SketchShape *target) {
        // A target already at this pixel size keeps its font object as it is.
        if (target->font().pixelSize() == size)
            return;
        QFont font = target->font();
        font.setPixelSize(size);
        target->setFont(font);
    };
}

} // namespace

void DesignPanel::changingShapeTension(int value)
{
    // Live and final steps share the same text and the same edit; only `final` differs.
    editSelectedShapes(QStringLiteral("changeShapeTension"), false, true, tensionEdit(value));
}

void DesignPanel::changeShapeTension(int value)
{
    editSelectedShapes(QStringLiteral("changeShapeTension"), true, true, tensionEdit(value));
}

void DesignPanel::changingShapeOpacity(int value)
{
    editSelectedShapes(QStringLiteral("changeShapeOpacity"), false, true, opacityEdit(value));
}

void DesignPanel::changeShapeOpacity(int value)
{
    editSelectedShapes(QStringLiteral("changeShapeOpacity"), true, true, opacityEdit(value));
}

// The blurred images are rebuilt only when the value is accepted: no live
// repaint.
void DesignPanel::changingShapeBlur(int value)
{
    // Live blur steps change the value without repainting; the final step below repaints.
    editSelectedShapes(QStringLiteral("changeShapeBlur"), false, false, blurEdit(value));
}

void DesignPanel::changeShapeBlur(int value)
{
    editSelectedShapes(QStringLiteral("changeShapeBlur"), true, true, blurEdit(value));
}

// --- Font -------------------------------------------------------------------------------

void DesignPanel::changingShapeFontSize(int size)
{
    editSelectedShapes(QStringLiteral("changeShapeFontSize"), false, true, fontSizeEdit(size));
}

void DesignPanel::changeShapeFontSize(int size)
{
    editSelectedShapes(QStringLiteral("changeShapeFontSize"), true, true, fontSizeEdit(size));
}

void DesignPanel::changeShapeFontAlign(int align)
{
    // e.g. -1, with no button checked, becomes SketchTextAlignCenter; 0 and above pass through
    // unchanged.
    const int value = align < 0 ? int(SketchTextAlignCenter) : align;
    editSelectedShapes(QStringLiteral("changeShapeAlign"), true, true, [value](SketchShape *target) {
        if (target->align() != value)
            target->setAlign(value);
    });
}

void DesignPanel::changeShapeFontStyle()
{
    // Without the four style buttons nothing is edited. The code reads them in the order bold,
    // italic, underline, strike-out.
    if (fontStyleGroup->buttons().size() < 4)
        return;
    const QList<QPushButton *> &buttons = fontStyleGroup->buttons();
    const bool bold = buttons.at(0)->isChecked();
    const bool italic = buttons.at(1)->isChecked();
    const bool underline = buttons.at(2)->isChecked();
    const bool strikeOut = buttons.at(3)->isChecked();
    // The four flags are captured by value, and all four are written onto each target. One
    // button's change therefore also sets the other three styles to what the panel shows.
    editSelectedShapes(QStringLiteral("changeShapeFontStyle"), true, true, [=](SketchShape *target) {
        QFont font = target->font();
        // Bold is all-or-nothing here: any other weight becomes QFont::Normal.
        font.setWeight(bold ? QFont::Bold : QFont::Normal);
        font.setStyle(italic ? QFont::StyleItalic : QFont::StyleNormal);
        font.setUnderline(underline);
        font.setStrikeOut(strikeOut);
        // The target's own font: a group's members keep theirs.
        target->SketchShape::setFont(font);
    });
}

void DesignPanel::changeShapeFontName(QString family)
{
    // Filling the panel sets the font box, which announces it.
    if (!designPanelLive)
        return;
    SketchDocumentView *view = shapeEditView(true);
    if (!view)
        return;
    const QList<SketchShape *> targets = view->selectedInnerShapesInReach();
    // A single target that already has the family is skipped before a step is opened. With several
    // targets, those that have it are skipped one by one below.
    if (targets.isEmpty() || (targets.size() == 1 && targets.first()->font().family() == family))
        return;
    editShapes(view, targets, QStringLiteral("changeShapeFontName"), true, true, [&family](SketchShape *target) {
        if (target->font().family() == family)
            return;
        QFont font = target->font();
        font.setFamily(family);
        target->SketchShape::setFont(font);
    });
}

void DesignPanel::changeShapeFontColor(QColor color)
{
    SketchDocumentView *view = shapeEditView(true);
    if (!view)
        return;
    const QList<SketchShape *> targets = view->selectedInnerShapesInReach();
    // As with the family, a single target already in this colour opens no step.
    if (targets.isEmpty() || (targets.size() == 1 && targets.first()->fontColor() == color))
        return;
    editShapes(view, targets, QStringLiteral("changeShapeFontColor"), true, true, [&color](SketchShape *target) {
        if (target->fontColor() != color)
            target->setFontColor(color);
    });
}

// --- Frames ------------------------------------------------------------------------------

void DesignPanel::changeShapeFrame(SketchFrameEditor *editor, int index)
{
    // The frame change is handed to the view itself and does not pass through the panel's
    // gestures.
    SketchDocumentView *view = shapeEditView(true);
    if (view && editor && editor->shape())
        view->changeShapeFrame(editor->shape(), index);
}

// --- Colour picking from the page ------------------------------------------------------------

namespace {

// A pick begins only on a document view that is not slicing.
SketchDocumentView *pickingView(SketchDocumentView *view)
{
    return view && view->currentToolType() != SketchToolTypeSlice ? view : nullptr;
}

} // namespace

void DesignPanel::beginFillColorPicking(QWidget *control)
{
    SketchDocumentView *view = pickingView(currentDocumentView());
    if (!view)
        return;
    // The control is remembered until a colour comes back. Each picked handler casts it to the
    // type it expects, so a colour of another kind of pick is dropped.
    colorPickingWidget = control;
    view->setCurrentTool(SketchToolTypePickFillColor, false);
}

void DesignPanel::beginStrokeColorPicking(QWidget *control)
{
    SketchDocumentView *view = pickingView(currentDocumentView());
    if (!view)
        return;
    // The stroke picker's popup is closed before picking begins.
    strokeBrushPicker->closePopup();
    colorPickingWidget = control;
    view->setCurrentTool(SketchToolTypePickStrokeColor, false);
}

void DesignPanel::beginGradientColorPicking(SkinColorPicker *picker)
{
    SketchDocumentView *view = pickingView(currentDocumentView());
    if (!view || !picker)
        return;
    colorPickingWidget = picker;
    picker->closePopup();
    // When the asking picker edits the stroke picker's own brush control, that popup is closed as
    // well.
    if (picker->brushControl() && picker->brushControl() == strokeBrushPicker->brushControl())
        strokeBrushPicker->closePopup();
    view->setCurrentTool(SketchToolTypePickColor, false);
}

void DesignPanel::beginForeColorPicking(QObject *control)
{
    // The cast yields null for any other sender, which starts no pick.
    if (auto *picker = qobject_cast<SkinColorPicker *>(control))
        beginGradientColorPicking(picker);
}

void DesignPanel::fillColorPicked(QColor color)
{
    auto *control = qobject_cast<SkinBrushControl *>(colorPickingWidget);
    // A waiting control that is not a brush control, or a colour with zero alpha, is ignored.
    if (!control || color.alpha() == 0)
        return;
    control->setSelectedBrush(SkinBrush(color));
    // The setter announces nothing, so this call makes the control report the new brush, which
    // then reaches the fill edit.
    control->onSelectedBrushChanged();
}

void DesignPanel::strokeColorPicked(QColor color)
{
    auto *picker = qobject_cast<SkinBrushPicker *>(colorPickingWidget);
    if (!picker || !picker->brushControl() || color.alpha() == 0)
        return;
    picker->brushControl()->setSelectedBrush(SkinBrush(color));
    // The picker, not its brush control, reports the change, so the picked colour reaches the
    // stroke edit.
    picker->onSelectedBrushChanged();
}

void DesignPanel::gradientColorPicked(QColor color)
{
    auto *picker = qobject_cast<SkinColorPicker *>(colorPickingWidget);
    if (!picker || color.alpha() == 0)
        return;
    picker->setSelectedColor(color);
    picker->onSelectedColorChanged();
    // When the picked colour belongs to the stroke picker's brush control, the stroke picker
    // reports its brush too, so the stroke takes the new colour.
    if (picker->brushControl() && picker->brushControl() == strokeBrushPicker->brushControl())
        strokeBrushPicker->onSelectedBrushChanged();
}
