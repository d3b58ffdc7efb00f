/*
 * Implements a composite shape whose own four points are the box around its members, while the
 * members keep points relative to that box's top-left corner. attachShapes bakes member rotations
 * into their points, shifts the members into box coordinates, takes them out of their layers'
 * lists and fits the box; detachShapes shifts them back and returns them. Rotation, resizing and
 * flipping act on the members in box coordinates and then refit or move the box. Painting and text
 * layout translate by the box's top-left and then apply each member's rotation. Style setters
 * forward to the members unless the group has frames.
 */
#include "model/sketchgroup.h"

#include "model/geometry/geometry.h"
#include "model/sketchdocument.h"
#include "model/sketchlayer.h"
#include "model/sketchpoint.h"
#include "model/xml/xmlattributes.h"

#include <QDomElement>
#include <QPainter>
#include <QTransform>

#include <cmath>
#include <limits>

namespace {

// Half size of the corner handles that the hit test finds, in screen pixels.
constexpr float kCornerHitHalfSize = 3.0f;
// The text of a group keeps this far from the sides of its box.
constexpr qreal kTextInset = 8.0;

// Whether a shift is only the rounding left over from float arithmetic.
bool isNegligibleShift(qreal shift, qreal extent)
{
    // The tolerance grows with the box: for an extent of 500 any shift up to 0.05 counts as
    // rounding, and below an extent of 1 the limit stays 0.0001.
    return std::abs(shift) <= 1.0e-4 * qMax<qreal>(1.0, extent);
}

} // namespace

SketchGroup::SketchGroup(SketchLayer *layer)
    : SketchShape(layer)
{
}

SketchGroup::~SketchGroup()
{
    // Every member the group owns is its QObject child (attaching, reading and
    // cloning make it so) and goes with the QObject base. Members handed back
    // to their layers belong to the layers, which may have freed them
    // already, so the list is not walked here.
    m_shapes.clear();
}

QString SketchGroup::typeName() const
{
    return QStringLiteral("Group");
}

bool SketchGroup::isGroup() const
{
    return true;
}

QList<SketchShape *> SketchGroup::memberShapes() const
{
    return m_shapes;
}

// --- Members -----------------------------------------------------------------

void SketchGroup::attachShapes()
{
    // Clearing the points first makes pointCount() zero, which selects the grouping branch of
    // applyRotation.
    clearPoints();
    // With no members the group is left with no points at all.
    if (m_shapes.isEmpty())
        return;
    // Without points this takes the path that bakes every member's own
    // rotation in and leaves the group unrotated.
    applyRotation(rotateAngle(), rotatePoint());

    // Example: members spanning (100,50) to (300,200) give a box at (100,50) of 200x150; after the
    // shift they span (0,0) to (200,150).
    const QRectF box = shapesBoundingPolygon().boundingRect();
    translateMembers(float(-box.x()), float(-box.y()));
    for (SketchShape *member : qAsConst(m_shapes)) {
        member->setGroup(this);
        member->setSelected(false);
        member->setActiveHandle(SketchHandleNone);
        // The member leaves its layer's list but keeps its layer pointer, which detachShapes uses
        // to append it again.
        if (SketchLayer *memberLayer = member->layer())
            memberLayer->shapes().removeOne(member);
    }
    // The box is set only after the loop, in the page coordinates measured before the shift.
    setBox(box);
}

void SketchGroup::detachShapes()
{
    // The members take the group's rotation with them; otherwise the drawing
    // would jump back to its unrotated state.
    if (rotateAngle() != 0.0f && pointCount() == 4)
        applyRotation(rotateAngle(), rotatePoint());

    // Adding the box's top-left undoes attachShapes' shift, putting the members back in page
    // coordinates.
    const QPointF origin = boundingRect().topLeft();
    translateMembers(float(origin.x()), float(origin.y()));
    for (SketchShape *member : qAsConst(m_shapes)) {
        member->setGroup(nullptr);
        member->setSelected(true);
        member->setActiveHandle(SketchHandleOutline);
        if (SketchLayer *memberLayer = member->layer())
            memberLayer->shapes().append(member);
        // The inner position is reset to the origin for each returned member.
        member->setInnerPosition(QPointF(0.0, 0.0));
    }
}

QPolygonF SketchGroup::shapesBoundingPolygon() const
{
    // Start from extreme values so that the first point sets every side.
    qreal left = std::numeric_limits<qreal>::max();
    qreal top = left;
    qreal right = -left;
    qreal bottom = -left;
    bool any = false;
    for (const SketchShape *member : m_shapes) {
        const float angle = member->rotateAngle();
        const QPointF centre = member->rotatePoint();
        const QPolygonF outline = member->outline();
        for (QPointF p : outline) {
            // Angles are stored as fractions of a turn and multiplied by 360 here, so 0.25 becomes
            // 90.
            if (angle != 0.0f)
                p = rotatePointAround(p, centre, angle * 360.0f, 1.0f);
            left = qMin(left, p.x());
            right = qMax(right, p.x());
            top = qMin(top, p.y());
            bottom = qMax(bottom, p.y());
            any = true;
        }
    }
    // A group whose members have no outline points gets an empty rectangle at the origin.
    if (!any)
        return QPolygonF(QRectF());
    return QPolygonF(QRectF(QPointF(left, top), QPointF(right, bottom)));
}

QSizeF SketchGroup::shapesSize() const
{
    return shapesBoundingPolygon().boundingRect().size();
}

void SketchGroup::copyShapesTo(SketchDocument *document) const
{
    if (!document || document->layers().isEmpty())
        return;
    SketchLayer *target = document->layers().first();
    for (SketchShape *member : m_shapes) {
        // Clones keep the members' box-relative coordinates, since nothing translates them; a
        // member that yields no clone is skipped.
        SketchShape *copy = member->detachedClone(true);
        if (!copy)
            continue;
        copy->setLayer(target);
        target->shapes().append(copy);
    }
}

SketchShape *SketchGroup::shapeAt(const QPointF &position)
{
    // The last member is tested first, so a later member wins over an earlier one where they
    // overlap.
    for (int i = m_shapes.size() - 1; i >= 0; --i) {
        SketchShape *member = m_shapes.at(i);
        const QPointF p = member->mapFromView(position);
        const bool hit = member->hitTest(float(p.x()), float(p.y())) > SketchHandleNone;
        if (hit)
            return member;
        // A nested group is searched only when its own hit test fails, with the original view
        // position, since each member maps it through mapFromView.
        if (member->isGroup()) {
            if (SketchShape *inner = static_cast<SketchGroup *>(member)->shapeAt(position))
                return inner;
        }
    }
    // If no member is hit, the group itself may still be, for example on a corner handle.
    const QPointF own = mapFromView(position);
    return hitTest(float(own.x()), float(own.y())) > SketchHandleNone ? this : nullptr;
}

QPointF SketchGroup::toMemberCoordinates(const QPointF &point) const
{
    // Example: with the box at (100,50), the point (130,70) becomes (30,20).
    return point - boundingRect().topLeft();
}

void SketchGroup::bakeRotation(SketchShape *member, float angle, const QPointF &centre)
{
    const float own = member->rotateAngle();
    if (own != 0.0f) {
        member->applyRotation(own, member->rotatePoint());
        member->fill().rotate(own * 360.0f);
    }
    if (angle != 0.0f) {
        member->applyRotation(angle, centre);
        member->fill().rotate(angle * 360.0f);
    }
    // keepKindAfterTurn runs only when some turn was actually applied, so an unturned member keeps
    // its kind untouched.
    if (own != 0.0f || angle != 0.0f)
        member->keepKindAfterTurn();
}

void SketchGroup::setBox(const QRectF &box)
{
    clearPoints();
    QList<SketchPoint *> &corners = points();
    // The order matters: index 2 is the bottom-right corner, which moveHandle addresses as
    // SketchHandleFirstPoint + 2 and pointStatusText as index 2.
    corners.append(new SketchPoint(box.left(), box.top(), false, true));
    corners.append(new SketchPoint(box.left() + box.width(), box.top(), false, true));
    corners.append(new SketchPoint(box.left() + box.width(), box.top() + box.height(), false, false));
    corners.append(new SketchPoint(box.left(), box.top() + box.height(), false, true));
    // Marks the cached outline stale so that it is rebuilt from the new corners.
    invalidateOutline();
}

void SketchGroup::translateMembers(float dx, float dy)
{
    for (SketchShape *member : qAsConst(m_shapes)) {
        member->translate(dx, dy);
        // A rotated member's rotation centre is stored apart from its points, so it has to move
        // with them or the member would turn about its old place.
        if (member->rotateAngle() != 0.0f)
            member->setRotatePoint(member->rotatePoint() + QPointF(dx, dy));
    }
}

// --- Style -------------------------------------------------------------------

void SketchGroup::setLayer(SketchLayer *layer)
{
    SketchShape::setLayer(layer);
    // The members always follow the group's layer; the frames check of the other setters does not
    // apply here.
    for (SketchShape *member : qAsConst(m_shapes))
        member->setLayer(layer);
}

void SketchGroup::setFill(const SkinBrush &fill)
{
    SketchShape::setFill(fill);
    // With frames, only the group's own value changes; the members keep theirs.
    if (!frames().isEmpty())
        return;
    for (SketchShape *member : qAsConst(m_shapes)) {
        // Members with a transparent fill stay transparent; only visible fills are replaced.
        if (!member->fill().isTransparent())
            member->setFill(fill);
    }
}

void SketchGroup::setStroke(const SketchStroke &stroke)
{
    SketchShape::setStroke(stroke);
    if (!frames().isEmpty())
        return;
    for (SketchShape *member : qAsConst(m_shapes)) {
        // Members with an invisible stroke keep it; only visible strokes are replaced.
        if (!member->stroke().isInvisible())
            member->setStroke(stroke);
    }
}

void SketchGroup::setFont(const QFont &font)
{
    SketchShape::setFont(font);
    if (!frames().isEmpty())
        return;
    for (SketchShape *member : qAsConst(m_shapes))
        member->setFont(font);
}

void SketchGroup::setFontColor(const QColor &color)
{
    SketchShape::setFontColor(color);
    if (!frames().isEmpty())
        return;
    for (SketchShape *member : qAsConst(m_shapes))
        member->setFontColor(color);
}

void SketchGroup::setOpacity(float opacity)
{
    SketchShape::setOpacity(opacity);
    if (!frames().isEmpty())
        return;
    for (SketchShape *member : qAsConst(m_shapes))
        member->setOpacity(opacity);
}

void SketchGroup::setTension(float tension)
{
    SketchShape::setTension(tension);
    if (!frames().isEmpty())
        return;
    for (SketchShape *member : qAsConst(m_shapes))
        member->setTension(tension);
}

void SketchGroup::setSelected(bool selected)
{
    SketchShape::setSelected(selected);
    // Selecting the group leaves its members as they are; deselecting clears every member, and
    // nested groups clear theirs through this same override.
    if (selected)
        return;
    for (SketchShape *member : qAsConst(m_shapes))
        member->setSelected(false);
}

// --- Rotation ----------------------------------------------------------------

void SketchGroup::applyRotation(float angle, const QPointF &centre)
{
    if (pointCount() == 0) {
        // Grouping: every member's own rotation becomes part of its points.
        // An unturned member is left exactly as it is, its kind, text area
        // and rotation centre included: grouping alone changes nothing of it.
        for (SketchShape *member : qAsConst(m_shapes)) {
            const float own = member->rotateAngle();
            if (own == 0.0f)
                continue;
            member->applyRotation(own, member->rotatePoint());
            member->fill().rotate(own * 360.0f);
            member->keepKindAfterTurn();
        }
        setRotateAngle(0.0f);
        setRotatePoint(QPointF(0.0, 0.0));
        return;
    }
    // Any point count other than zero or four leaves the group unturned.
    if (pointCount() != 4)
        return;

    // The box is read before the base class turns the corners.
    const QRectF r = boundingRect();
    // The centre is given in the group's coordinates, while the members live in box coordinates.
    const QPointF memberCentre = toMemberCoordinates(centre);
    for (SketchShape *member : qAsConst(m_shapes))
        bakeRotation(member, angle, memberCentre);
    SketchShape::applyRotation(angle, centre);

    // Refit: if the box was at (100,50) and the baked members now span (-20,10) to (180,160), they
    // shift by (20,-10) and the box becomes (80,60) with size 200x150. setBox replaces the turned
    // corners with an upright box, so the turn remains only in the members' points.
    const QRectF b = shapesBoundingPolygon().boundingRect();
    translateMembers(float(-b.x()), float(-b.y()));
    setBox(QRectF(r.x() + b.x(), r.y() + b.y(), b.width(), b.height()));
    centerRotatePoint();
}

// --- Copies and XML ----------------------------------------------------------

void SketchGroup::copyTo(SketchShape *target, bool withFrames)
{
    // A null target or the group itself is ignored.
    if (!target || target == this)
        return;
    SketchShape::copyTo(target, withFrames);
    if (!target->isGroup())
        return;
    SketchGroup *group = static_cast<SketchGroup *>(target);

    // When the target has the same number of members with the same type names in the same order,
    // each is copied in place, so objects that point at the target's members stay valid.
    bool sameKinds = group->m_shapes.size() == m_shapes.size();
    for (int i = 0; sameKinds && i < m_shapes.size(); ++i)
        sameKinds = group->m_shapes.at(i)->typeName() == m_shapes.at(i)->typeName();
    if (sameKinds) {
        for (int i = 0; i < m_shapes.size(); ++i)
            m_shapes.at(i)->copyTo(group->m_shapes.at(i), withFrames);
        return;
    }
    // The target's former members stay children of the target and go with
    // it: undo records and tools may still point at them.
    group->m_shapes.clear();
    for (SketchShape *member : qAsConst(m_shapes)) {
        SketchShape *copy = member->detachedClone(withFrames);
        if (!copy)
            continue;
        // Otherwise the target's member list is rebuilt from clones; a member that yields no clone
        // is skipped.
        copy->setGroup(group);
        group->m_shapes.append(copy);
    }
}

SketchShape *SketchGroup::paintingCopy()
{
    SketchShape *copy = SketchShape::paintingCopy();
    // If the base copy is missing or is not a group, there is no member list to fill.
    if (!copy || !copy->isGroup())
        return copy;
    auto *group = static_cast<SketchGroup *>(copy);
    for (SketchShape *member : qAsConst(m_shapes)) {
        if (SketchShape *memberCopy = member->paintingCopy()) {
            memberCopy->setGroup(group);
            group->m_shapes.append(memberCopy);
        }
    }
    return copy;
}

void SketchGroup::writeXml(QDomElement &element)
{
    SketchShape::writeXml(element);
    for (SketchShape *member : qAsConst(m_shapes)) {
        // Each member is written as a child element named by its type name, which readXml passes
        // to createSketchShape to rebuild it.
        QDomElement memberElement = appendXmlElement(element, member->typeName());
        member->writeXml(memberElement);
    }
}

void SketchGroup::readXml(const QDomElement &element)
{
    SketchShape::readXml(element);
    // The stored corners are taken as they are; the box is not refitted.
    m_shapes.clear();
    const ReadNesting nesting;
    // When the nesting guard allows no children, the group is left without members.
    if (!nesting.allowsChildren())
        return;
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        SketchShape *member = createSketchShape(node.nodeName(), layer());
        // Child nodes for which no shape is created, such as other content of the element, are
        // skipped.
        if (!member)
            continue;
        member->setGroup(this);
        member->readXml(node.toElement());
        m_shapes.append(member);
    }
}

// --- Hit tests ---------------------------------------------------------------

int SketchGroup::hitTest(float x, float y)
{
    // A shape on a locked layer is never hit.
    if (layer() && layer()->isLocked())
        return SketchHandleNone;
    const QPointF p(x, y);
    const QList<SketchPoint *> &corners = static_cast<const SketchShape *>(this)->points();
    // Corner handles come before members and report which corner was hit: SketchHandleFirstPoint
    // plus its index.
    for (int i = 0; i < corners.size(); ++i) {
        if (handleRect(corners.at(i), kCornerHitHalfSize).contains(p))
            return SketchHandleFirstPoint + i;
    }
    const QPointF inner = toMemberCoordinates(p);
    const float cx = float(inner.x());
    const float cy = float(inner.y());
    for (SketchShape *member : qAsConst(m_shapes)) {
        if (member->hitTest(cx, cy) > SketchHandleNone)
            return SketchHandleInside;
        // An open member with a visible fill counts as hit anywhere in its bounding box, not only
        // on its line.
        if (!member->isClosed() && !member->fill().isTransparent() && member->boundingRect().contains(inner))
            return SketchHandleInside;
    }
    return SketchHandleNone;
}

bool SketchGroup::hitTestRect(const QRectF &rect)
{
    if (layer() && layer()->isLocked())
        return false;
    // A rectangle selection takes the whole group as soon as it touches the box.
    return rect.intersects(boundingRect());
}

bool SketchGroup::hasEditablePoints() const
{
    return false;
}

SketchShape *SketchGroup::selectedShape()
{
    // Gives null when the group is not selected; otherwise the first selected member, descending
    // into nested groups, or the group itself when no member is selected.
    if (!isSelected())
        return nullptr;
    for (SketchShape *member : qAsConst(m_shapes)) {
        if (!member->isSelected())
            continue;
        if (member->isGroup()) {
            SketchShape *inner = member->selectedShape();
            return inner ? inner : member;
        }
        return member;
    }
    return this;
}

// --- Editing -----------------------------------------------------------------

SketchPoint *SketchGroup::insertPoint(float x, float y, bool curve)
{
    Q_UNUSED(x)
    Q_UNUSED(y)
    Q_UNUSED(curve)
    return nullptr;
}

void SketchGroup::moveHandle(float dx, float dy)
{
    // The bottom-right corner is the only one that is not locked.
    const int bottomRight = SketchHandleFirstPoint + 2;
    // Handles other than the bottom-right corner go to the base behaviour.
    if (activeHandle() != bottomRight) {
        SketchShape::moveHandle(dx, dy);
        return;
    }
    // The proportions are kept in the group's own coordinates, so that a
    // rotated group keeps them too.
    const QRectF r = boundingRect();
    mapDeltaFromView(dx, dy);
    if (r.width() != 0.0)
        dy = float(dx * r.height() / r.width());
    resizeInShapeUnits(r, dx, dy);
}

void SketchGroup::resizeInShapeUnits(const QRectF &box, float dw, float dh)
{
    // A zero change leaves both the box and the members untouched.
    if (dw == 0.0f && dh == 0.0f)
        return;
    const QRectF before = boundingRect();
    SketchShape::resizeInShapeUnits(box, dw, dh);
    // A box that would become too small is refused; the members follow the
    // box or stay with it.
    if (boundingRect() == before)
        return;
    // The members resize against a box at the origin of the same size, because they live in box
    // coordinates.
    const QRectF memberBox(0.0, 0.0, box.width(), box.height());
    for (SketchShape *member : qAsConst(m_shapes))
        member->resizeInShapeUnits(memberBox, dw, dh);
}

void SketchGroup::flipHorizontal(float axisX)
{
    const QRectF r = boundingRect();
    // A box with no width or height is not flipped.
    if (!(r.width() > 0.0 && r.height() > 0.0))
        return;
    const qreal memberAxis = qreal(axisX) - r.x();
    for (SketchShape *member : qAsConst(m_shapes))
        member->flipHorizontal(float(memberAxis));
    // About any other line than its own centre line the box moves to its
    // mirror image, so that it still holds its members.
    const qreal shift = 2.0 * memberAxis - r.width();
    if (!isNegligibleShift(shift, r.width())) {
        translateMembers(float(-shift), 0.0f);
        translate(float(shift), 0.0f);
    }
    if (rotateAngle() != 0.0f) {
        // Mirroring reverses the turn: 0.25 becomes 0.75; the rotation centre is mirrored about
        // the same axis.
        setRotateAngle(1.0f - rotateAngle());
        const QPointF p = rotatePoint();
        setRotatePoint(QPointF(2.0 * axisX - p.x(), p.y()));
    }
}

void SketchGroup::flipVertical(float axisY)
{
    const QRectF r = boundingRect();
    if (!(r.width() > 0.0 && r.height() > 0.0))
        return;
    const qreal memberAxis = qreal(axisY) - r.y();
    for (SketchShape *member : qAsConst(m_shapes))
        member->flipVertical(float(memberAxis));
    // Same as the horizontal flip, along y.
    const qreal shift = 2.0 * memberAxis - r.height();
    if (!isNegligibleShift(shift, r.height())) {
        translateMembers(0.0f, float(-shift));
        translate(0.0f, float(shift));
    }
    if (rotateAngle() != 0.0f) {
        setRotateAngle(1.0f - rotateAngle());
        const QPointF p = rotatePoint();
        setRotatePoint(QPointF(p.x(), 2.0 * axisY - p.y()));
    }
}

void SketchGroup::removeActive()
{
    // With a corner active, only the outline becomes active; nothing is removed.
    if (activeHandle() >= SketchHandleFirstPoint) {
        setActiveHandle(SketchHandleOutline);
        return;
    }
    SketchShape::removeActive();
}

// --- Painting ----------------------------------------------------------------

void SketchGroup::paint(QPainter *painter, const ShapePaintStyle &style, const PaintedTexts *texts)
{
    // An empty group paints nothing, not even its handles.
    if (m_shapes.isEmpty())
        return;
    // The blur image is built once, on the first paint that needs it, and reused while cached.
    if (paintsText() && needsBlurImage() && !cachedBlurImage())
        updateBlurImage();
    if (paintsText() && cachedBlurImage()) {
        paintBlurImage(painter);
    } else {
        ShapePaintStyle members = style;
        // Any handle style other than hidden becomes SketchHandlesAll for the members.
        members.handles = style.handles == SketchHandlesHidden ? SketchHandlesHidden : SketchHandlesAll;
        paintMembers(painter, members, texts);
    }
    // The group's own handles are painted last, over the members, and only when the style shows
    // all handles and the group is selected.
    if (style.handles == SketchHandlesAll && isSelected())
        paintHandles(painter, style.handleStyle);
}

void SketchGroup::prepareToPaint(bool keepOutline)
{
    SketchShape::prepareToPaint(keepOutline);
    for (SketchShape *member : qAsConst(m_shapes))
        member->prepareToPaint(keepOutline);
}

void SketchGroup::prepareText(const QTransform &toDevice, PaintedTexts *texts)
{
    // A blurred group draws its picture.
    if (m_shapes.isEmpty() || (paintsText() && cachedBlurImage()))
        return;
    const QRectF r = boundingRect();
    // With an empty box no member text is laid out.
    if (!(r.width() > 0.0 && r.height() > 0.0))
        return;
    // Composed in Qt's order, so each member's rotation applies first, then the shift by the box's
    // top-left, then toDevice.
    const QTransform inside = QTransform::fromTranslate(r.x(), r.y()) * toDevice;
    for (SketchShape *member : qAsConst(m_shapes))
        member->prepareText(member->rotation() * inside, texts);
    if (paintsText() && !text().isEmpty())
        prepareOwnText(toDevice, texts);
}

void SketchGroup::paintContent(QPainter *painter, float zoom)
{
    ShapePaintStyle style;
    style.zoom = zoom;
    paintMembers(painter, style, nullptr);
}

void SketchGroup::paintMembers(QPainter *painter, const ShapePaintStyle &style, const PaintedTexts *texts)
{
    const QRectF r = boundingRect();
    if (!(r.width() > 0.0 && r.height() > 0.0))
        return;
    // The caller's transform is kept and restored after the loop, so the members' transforms do
    // not leak out.
    const QTransform outer = painter->transform();
    for (SketchShape *member : qAsConst(m_shapes)) {
        QTransform transform = outer;
        transform.translate(r.x(), r.y());
        painter->setTransform(member->rotation() * transform);
        member->paint(painter, style, texts);
    }
    painter->setTransform(outer);
    // The group's own text is drawn over its members.
    if (paintsText() && !text().isEmpty())
        paintShownText(painter, texts);
}

QRectF SketchGroup::textArea() const
{
    const QRectF t = textRect();
    // Only the left and right sides are inset: a text rectangle 100 wide gives an area 84 wide at
    // x + 8.
    return QRectF(t.x() + kTextInset, t.y(), t.width() - 2.0 * kTextInset, t.height());
}

// --- Status texts ------------------------------------------------------------

QString SketchGroup::pointStatusText(int index)
{
    // Only the bottom-right corner, index 2, reports a status: the group's size.
    if (index != 2)
        return QString();
    const QRectF r = boundingRect();
    return tr("Size: W=%1, H=%2").arg(statusNumber(r.width()), statusNumber(r.height()));
}
