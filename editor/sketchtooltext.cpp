/*
 * Places a text box on each release over a document view that has a current layer. It builds a
 * closed, borderless, unfilled box shape 200 x 50 paper units centred on the pointer and makes it
 * the only selected shape. Its addition is recorded as one "addText" command, and the in-place
 * text editor is then opened on the shape with that same command.
 */
#include "editor/sketchtooltext.h"

#include "commands/sketchcommandadd.h"
#include "commands/sketchcommandmanager.h"
#include "editor/shapetextedit.h"
#include "editor/sketchdocumentview.h"
#include "model/sketchpoint.h"
#include "model/sketchshape.h"
#include "skin/windows/skintheme.h"

#include <QMouseEvent>
#include <QPixmap>

namespace {

// Half the size of a new text box, in paper units.
constexpr qreal kHalfWidth = 100.0;
constexpr qreal kHalfHeight = 25.0;

} // namespace

SketchToolText::SketchToolText(SketchView *view)
    : SketchTool(view)
{
}

QCursor SketchToolText::cursor() const
{
    return skinCursor(QStringLiteral(":/tools/images/Text.png"), 7, 2);
}

void SketchToolText::reset()
{
    if (SketchView *owner = view())
        owner->clearSelection();
}

void SketchToolText::mouseReleaseEvent(QMouseEvent *event)
{
    SketchTool::mouseReleaseEvent(event);
    SketchDocumentView *view = documentView();
    if (!view || !view->currentLayer())
        return;
    view->clearSelection();
    // The widget position is rounded to whole pixels before it is mapped to paper units, so the
    // box centre follows whole widget pixels.
    const QPointF c = view->mapToDocument(QPointF(qRound(event->localPos().x()), qRound(event->localPos().y())));

    auto *shape = new SketchShape(view->currentLayer());
    shape->setClosed(true);
    shape->setBehavior(SketchShapeBox);
    shape->setFill(SkinBrush::transparentBrush());
    shape->stroke().setBrush(SkinBrush::transparentBrush());
    // Corners go clockwise from the top-left: a release that maps to paper (300, 100) gives (200,
    // 75), (400, 75), (400, 125) and (200, 125).
    shape->points().append(new SketchPoint(float(c.x() - kHalfWidth), float(c.y() - kHalfHeight)));
    shape->points().append(new SketchPoint(float(c.x() + kHalfWidth), float(c.y() - kHalfHeight)));
    shape->points().append(new SketchPoint(float(c.x() + kHalfWidth), float(c.y() + kHalfHeight)));
    shape->points().append(new SketchPoint(float(c.x() - kHalfWidth), float(c.y() + kHalfHeight)));
    shape->invalidateOutline();
    shape->setSelected(true);
    auto *command = new SketchCommandAdd(view, shape);
    view->commandManager()->push(command, QStringLiteral("addText"));

    // The select tool takes over first: switching tools closes the editor.
    // A box left without text by a cancelled first edit goes again.
    emit completed();
    view->textEdit().begin(shape, ShapeTextEdit::Text, command);
}
