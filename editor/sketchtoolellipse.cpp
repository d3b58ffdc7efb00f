/*
 * Draws ellipses through the create-shape base: four curve points at a fixed tension are laid out
 * as a box, so the curve rounds off the box's corners.
 */
#include "editor/sketchtoolellipse.h"

#include "model/sketchpoint.h"
#include "model/sketchshape.h"
#include "skin/windows/skintheme.h"

#include <QPixmap>

namespace {
// Four curve points at this tension make a close ellipse.
constexpr float kEllipseTension = 0.85f;
}

SketchToolEllipse::SketchToolEllipse(SketchView *view)
    : SketchToolCreateShape(view)
{
}

QCursor SketchToolEllipse::cursor() const
{
    return skinCursor(QStringLiteral(":/tools/images/CursorCreateEllipse.png"), 0, 0);
}

QString SketchToolEllipse::commandText() const
{
    return QStringLiteral("addEllipse");
}

void SketchToolEllipse::setUpShape(SketchShape *shape, const QPointF &anchor) const
{
    shape->setBehavior(SketchShapeBox);
    shape->setTension(kEllipseTension);
    // All four points start at the anchor as curve points; layOut then spreads them.
    for (int i = 0; i < 4; ++i)
        shape->points().append(new SketchPoint(anchor.x(), anchor.y(), true));
}

void SketchToolEllipse::layOut(SketchShape *shape, const QPointF &p, Qt::KeyboardModifiers modifiers) const
{
    // Shift keeps the box square, so the ellipse comes out round.
    layOutBox(shape, p, modifiers.testFlag(Qt::ShiftModifier));
}
