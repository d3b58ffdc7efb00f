/*
 * Plane geometry on points, float segments, line equations, ellipses, polygons and rectangles:
 * distances, angles, hit tests, intersections, rotation and a rectangle inside a polygon. Most
 * intersections share one path: a segment or edge becomes a LineEquation, crossingOfLines solves
 * the two lines in double, and the point is kept only within a segment's bounds or tolerance.
 * Polylines and rectangle outlines go through crossingsWithPieces, which walks consecutive point
 * pairs and drops repeated crossings. Every quadratic is solved once by solveQuadraticExact, used
 * by both the ellipse intersection and solveQuadratic.
 */
#include "model/geometry/geometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Tolerance with which an intersection point must lie on a segment.
constexpr float kOnSegmentTolerance = 2.0f;
// Determinants at or below this magnitude count as parallel lines.
constexpr double kParallelDeterminant = 1e-10;
// Distance below which two coordinates are the same.
constexpr double kSamePoint = 1e-12;
constexpr double kPi = 3.14159265358979323846;

// Up to two real roots; only the first count entries of value are meaningful.
struct Roots
{
    int count = 0;
    double value[2] = {0.0, 0.0};
};

// With a == 0 this falls back to b·x + c = 0, and with b also 0 there is no root, even for c == 0.
// For example, a=1, b=-3, c=2 gives d=1 and the roots 2 then 1.
Roots solveQuadraticExact(double a, double b, double c)
{
    Roots roots;
    if (a == 0.0) {
        if (b != 0.0) {
            roots.count = 1;
            roots.value[0] = -c / b;
        }
        return roots;
    }
    const double d = b * b - 4.0 * a * c;
    // A zero discriminant gives one double root (a=1, b=-2, c=1 gives 1); a negative one gives
    // none.
    if (d == 0.0) {
        roots.count = 1;
        roots.value[0] = -b / (2.0 * a);
    } else if (d > 0.0) {
        const double root = std::sqrt(d);
        roots.count = 2;
        roots.value[0] = (-b + root) / (2.0 * a);
        roots.value[1] = (-b - root) / (2.0 * a);
    }
    return roots;
}

// Solves the two lines a·x + b·y + c = 0 by Cramer's rule. For example, x − y = 0 and x + y − 2 =
// 0 give det = 2 and the crossing (1, 1).
bool crossingOfLines(const LineEquation& l1, const LineEquation& l2, QPointF* crossing)
{
    const double a1 = l1.a(), b1 = l1.b(), c1 = l1.c();
    const double a2 = l2.a(), b2 = l2.b(), c2 = l2.c();
    const double det = a1 * b2 - b1 * a2;
    // Parallel or coinciding lines leave crossing untouched and report no point.
    if (std::fabs(det) <= kParallelDeterminant)
        return false;
    *crossing = QPointF((b1 * c2 - b2 * c1) / det, (c1 * a2 - a1 * c2) / det);
    return true;
}

// The crossing must lie in both segments' boxes, with no tolerance, unlike intersectLineSegment.
bool crossingOfSegments(const FloatSegment& s1, const FloatSegment& s2, QPointF* crossing)
{
    return crossingOfLines(LineEquation::fromSegment(s1), LineEquation::fromSegment(s2), crossing)
        && isPointInSegmentBounds(*crossing, s1) && isPointInSegmentBounds(*crossing, s2);
}

FloatSegment pieceOf(const QPointF& from, const QPointF& to)
{
    return FloatSegment(from.x(), from.y(), to.x(), to.y());
}

// Points needs only size() and operator[], so QList, QPolygonF and the rectangle's corner list
// share this loop; fewer than two points give false.
template <typename Points>
bool isNearPieces(const QPointF& p, const Points& points, float tolerance)
{
    for (int i = 0; i + 1 < points.size(); ++i) {
        if (isPointNearSegment(p, pieceOf(points[i], points[i + 1]), tolerance))
            return true;
    }
    return false;
}

// A crossing at the joint of two consecutive pieces is found by both; this per-coordinate match
// within 1e-12 keeps it once.
bool containsSamePoint(const QList<QPointF>& points, const QPointF& p)
{
    return std::any_of(points.cbegin(), points.cend(), [&p](const QPointF& q) {
        return std::fabs(q.x() - p.x()) <= kSamePoint && std::fabs(q.y() - p.y()) <= kSamePoint;
    });
}

// Crossings come out in the order of the pieces along the polyline.
template <typename Points>
QList<QPointF> crossingsWithPieces(const FloatSegment& segment, const Points& points)
{
    QList<QPointF> result;
    QPointF crossing;
    for (int i = 0; i + 1 < points.size(); ++i) {
        if (crossingOfSegments(pieceOf(points[i], points[i + 1]), segment, &crossing)
            && !containsSamePoint(result, crossing)) {
            result.append(crossing);
        }
    }
    return result;
}

// Where the projection of p falls on the segment's carrier line: 0 at the
// first end, 1 at the second.
double projectionParameter(const QPointF& p, const FloatSegment& s)
{
    // Divides by the squared length; both callers deal with a segment whose ends coincide before
    // reaching here. For example, the segment (0,0)–(4,0) and p (1,3) give 4/16 = 0.25.
    const double dx = double(s.x2()) - s.x1();
    const double dy = double(s.y2()) - s.y1();
    return ((p.x() - s.x1()) * dx + (p.y() - s.y1()) * dy) / (dx * dx + dy * dy);
}

} // namespace

// Blends four values at parameter t with weight s on the outer ones: t = 0 gives exactly p1 and t
// = 1 gives p2. With s = 0, p0 and p3 drop out and t = 0.5 gives the mean of p1 and p2.
float cardinalValue(float p0, float p1, float p2, float p3, float s, float t)
{
    const double S = s;
    const double T = t;
    const double t2 = T * T;
    const double t3 = t2 * T;
    return float(p0 * (2.0 * S * t2 - S * t3 - S * T)
                 + p1 * ((2.0 - S) * t3 + (S - 3.0) * t2 + 1.0)
                 + p2 * ((S - 2.0) * t3 + (3.0 - 2.0 * S) * t2 + S * T)
                 + p3 * (S * t3 - S * t2));
}

// Computed in double and narrowed to float only at the end.
float pointDistance(const QPointF& a, const QPointF& b)
{
    const double dx = a.x() - b.x();
    const double dy = a.y() - b.y();
    return float(std::sqrt(dx * dx + dy * dy));
}

// The foot of the perpendicular from p onto a·x + b·y + c = 0; a line with a and b both 0 gives p
// back. For example, y = 0 (a 0, b 1) and p (3,5) give (3,0).
QPointF perpendicularFoot(const QPointF& p, const LineEquation& line)
{
    const double a = line.a(), b = line.b(), c = line.c();
    const double d = a * a + b * b;
    if (d == 0.0)
        return p;
    return QPointF(float((b * b * p.x() - a * b * p.y() - a * c) / d),
                   float((a * a * p.y() - a * b * p.x() - b * c) / d));
}

// Vertical and horizontal segments compare coordinates directly. Other segments use the nearer end
// when the projection falls outside 0..1, and the perpendicular foot otherwise. For example, the
// segment (0,0)–(4,0) and p (6,3) give the distance to (4,0), about 3.6.
float pointSegmentDistance(const QPointF& p, const FloatSegment& s)
{
    const float left = std::min(s.x1(), s.x2());
    const float top = std::min(s.y1(), s.y2());
    const float right = left + std::fabs(s.x1() - s.x2());
    const float bottom = top + std::fabs(s.y1() - s.y2());
    if (left == right) {
        if (top > p.y())
            return pointDistance(p, QPointF(s.x1(), top));
        if (p.y() > bottom)
            return pointDistance(p, QPointF(s.x2(), bottom));
        return float(std::fabs(p.x() - s.x1()));
    }
    if (top == bottom) {
        if (left > p.x())
            return pointDistance(p, QPointF(left, s.y1()));
        if (p.x() > right)
            return pointDistance(p, QPointF(right, s.y2()));
        return float(std::fabs(p.y() - s.y1()));
    }
    const double along = projectionParameter(p, s);
    if (along < 0.0)
        return pointDistance(p, s.p1());
    if (along > 1.0)
        return pointDistance(p, s.p2());
    return pointDistance(p, perpendicularFoot(p, LineEquation::fromSegment(s)));
}

// The angle at a, in degrees, between the directions to b and to c, by the law of cosines. For
// example, a (0,0), b (1,0) and c (0,1) give a cosine of 0, so 90. It is 0 when b or c coincides
// with a.
float angleAtPoint(const QPointF& a, const QPointF& b, const QPointF& c)
{
    const double dab = pointDistance(a, b);
    const double dbc = pointDistance(b, c);
    const double dca = pointDistance(c, a);
    if (dab == 0.0 || dca == 0.0)
        return 0.0f;
    // Rounding can push the cosine of a straight angle just past -1 or 1.
    const double cosine = std::clamp((dca * dca + dab * dab - dbc * dbc) / (2.0 * dab * dca), -1.0, 1.0);
    return float(std::acos(cosine) * 180.0 / kPi);
}

// Unlike pointSegmentDistance, a point beyond either end is never near, however close, and a
// segment with coinciding ends is near nothing. For example, with (0,0)–(10,0) and tolerance 2, p
// (5,1.5) is near but p (11,0) is not.
bool isPointNearSegment(const QPointF& p, const FloatSegment& s, float tolerance)
{
    const float w = std::fabs(s.x1() - s.x2());
    const float h = std::fabs(s.y1() - s.y2());
    const float left = std::min(s.x1(), s.x2());
    const float top = std::min(s.y1(), s.y2());
    if (w == 0.0f && h == 0.0f)
        return false;
    // A width that vanishes when added to left, zero or below float precision at that magnitude,
    // is treated as a vertical segment.
    if (left + w == left)
        return top <= p.y() && p.y() <= top + h && std::fabs(p.x() - left) <= tolerance;
    if (top + h == top)
        return left <= p.x() && p.x() <= left + w && std::fabs(p.y() - top) <= tolerance;
    // Only points whose foot falls between the two ends count, as for the
    // axis-parallel cases above; the distance to the segment then equals the
    // distance to its carrier line.
    const double along = projectionParameter(p, s);
    return along >= 0.0 && along <= 1.0 && pointSegmentDistance(p, s) <= tolerance;
}

bool isPointNearPolyline(const QPointF& p, const QList<QPointF>& points, float tolerance)
{
    return isNearPieces(p, points, tolerance);
}

bool isPointNearPolyline(const QPointF& p, const QPolygonF& polygon, float tolerance)
{
    return isNearPieces(p, polygon, tolerance);
}

// The curve's points are tested as a polyline with a fixed tolerance of 2.
bool isPointNearCurve(const QPointF& p, const TensionCurve& curve)
{
    return isPointNearPolyline(p, curve.points(), 2.0f);
}

// (p.x − x1)(p.x − x2) ≤ 0 holds exactly when p.x lies between the ends, ends included. For
// example, x1 0, x2 4 and p.x 5 give 5 > 0, so p is outside.
bool isPointInSegmentBounds(const QPointF& p, const FloatSegment& s)
{
    const double x1 = s.x1(), y1 = s.y1(), x2 = s.x2(), y2 = s.y2();
    if (std::fabs(x1 - x2) <= kSamePoint && std::fabs(y1 - y2) <= kSamePoint)
        return false;
    return (p.x() - x1) * (p.x() - x2) <= 0.0 && (p.y() - y1) * (p.y() - y2) <= 0.0;
}

// Normalised so the ellipse becomes the unit circle; a flat ellipse contains nothing. For example,
// rx 2, ry 1 about the origin and p (1,0.5) give 0.5, so p is inside.
bool isPointInEllipse(const QPointF& p, const FloatEllipse& e)
{
    if (e.rx() <= 0.0f || e.ry() <= 0.0f)
        return false;
    const double u = (p.x() - e.cx()) / e.rx();
    const double v = (p.y() - e.cy()) / e.ry();
    return u * u + v * v <= 1.0;
}

// Exact equality: only a point landing exactly on the outline counts, such as (2,0) for rx 2 about
// the origin.
bool isPointOnEllipse(const QPointF& p, const FloatEllipse& e)
{
    if (e.rx() <= 0.0f || e.ry() <= 0.0f)
        return false;
    const double u = (p.x() - e.cx()) / e.rx();
    const double v = (p.y() - e.cy()) / e.ry();
    return u * u + v * v == 1.0;
}

// Empty for parallel lines, otherwise holds the single crossing.
QList<QPointF> intersectLines(const LineEquation& l1, const LineEquation& l2)
{
    QList<QPointF> result;
    QPointF crossing;
    if (crossingOfLines(l1, l2, &crossing))
        result.append(crossing);
    return result;
}

QList<QPointF> intersectLineSegment(const LineEquation& line, const FloatSegment& segment)
{
    QList<QPointF> result;
    QPointF crossing;
    // The crossing already lies on the carrier line, so the tolerance of 2 only absorbs rounding
    // across the segment. Its projection must still fall between the ends.
    if (crossingOfLines(line, LineEquation::fromSegment(segment), &crossing)
        && isPointNearSegment(crossing, segment, kOnSegmentTolerance)) {
        result.append(crossing);
    }
    return result;
}

// Edges are tested in turn as top, right, bottom and left, with no repeats removed. A line through
// a corner can therefore report that corner twice.
QList<QPointF> intersectLineRect(const LineEquation& line, const QRectF& r)
{
    const double x = r.x(), y = r.y(), right = r.x() + r.width(), bottom = r.y() + r.height();
    QList<QPointF> result = intersectLineSegment(line, FloatSegment(x, y, right, y));
    result += intersectLineSegment(line, FloatSegment(right, y, right, bottom));
    result += intersectLineSegment(line, FloatSegment(right, bottom, x, bottom));
    result += intersectLineSegment(line, FloatSegment(x, bottom, x, y));
    return result;
}

QList<QPointF> intersectSegments(const FloatSegment& s1, const FloatSegment& s2)
{
    QList<QPointF> result;
    QPointF crossing;
    if (crossingOfSegments(s1, s2, &crossing))
        result.append(crossing);
    return result;
}

QList<QPointF> intersectSegmentPolyline(const FloatSegment& segment, const QList<QPointF>& points)
{
    return crossingsWithPieces(segment, points);
}

// The first corner is repeated so the five points form the four edges as pieces. A crossing at a
// corner is then kept once by containsSamePoint.
QList<QPointF> intersectSegmentRect(const FloatSegment& segment, const QRectF& r)
{
    const double right = r.x() + r.width(), bottom = r.y() + r.height();
    const QPointF corners[] = {QPointF(r.x(), r.y()), QPointF(right, r.y()), QPointF(right, bottom),
                               QPointF(r.x(), bottom), QPointF(r.x(), r.y())};
    // Gives the array the size and index access crossingsWithPieces expects, without building a
    // list.
    struct CornerList
    {
        const QPointF* points;
        int size() const { return 5; }
        const QPointF& operator[](int i) const { return points[i]; }
    };
    return crossingsWithPieces(segment, CornerList{corners});
}

// Substitutes the line into ((x−cx)/rx)² + ((y−cy)/ry)² = 1. A vertical line (b 0) is solved for y
// at x0; any other line becomes y = m·x + k and is solved for x. For example, the unit circle and
// y = 0 give coefficients 1, 0, −1 and the points (1,0) and (−1,0).
QList<QPointF> intersectLineEllipse(const LineEquation& line, const FloatEllipse& e)
{
    QList<QPointF> result;
    const double a = line.a(), b = line.b(), c = line.c();
    const double cx = e.cx(), cy = e.cy(), rx = e.rx(), ry = e.ry();
    if (rx <= 0.0 || ry <= 0.0 || (a == 0.0 && b == 0.0))
        return result;
    if (b == 0.0) {
        const double x0 = -c / a;
        const double u = (x0 - cx) / rx;
        const Roots roots = solveQuadraticExact(1.0 / (ry * ry), -2.0 * cy / (ry * ry),
                                                u * u + (cy / ry) * (cy / ry) - 1.0);
        for (int i = 0; i < roots.count; ++i)
            result.append(QPointF(x0, roots.value[i]));
        return result;
    }
    const double m = -a / b;
    const double k = -c / b;
    const Roots roots = solveQuadraticExact(1.0 / (rx * rx) + (m / ry) * (m / ry),
                                            -2.0 * cx / (rx * rx) + 2.0 * m * (k - cy) / (ry * ry),
                                            ((k - cy) / ry) * ((k - cy) / ry) + (cx / rx) * (cx / rx) - 1.0);
    for (int i = 0; i < roots.count; ++i)
        result.append(QPointF(roots.value[i], m * roots.value[i] + k));
    return result;
}

// Points outside the segment's box are removed, and those left keep the root order.
QList<QPointF> intersectSegmentEllipse(const FloatSegment& segment, const FloatEllipse& ellipse)
{
    QList<QPointF> result = intersectLineEllipse(LineEquation::fromSegment(segment), ellipse);
    result.erase(std::remove_if(result.begin(), result.end(),
                                [&segment](const QPointF& p) { return !isPointInSegmentBounds(p, segment); }),
                 result.end());
    return result;
}

// Solved in double and narrowed afterwards; a and b both 0 give an empty list.
QList<float> solveQuadratic(float a, float b, float c)
{
    const Roots roots = solveQuadraticExact(a, b, c);
    QList<float> result;
    for (int i = 0; i < roots.count; ++i)
        result.append(float(roots.value[i]));
    return result;
}

// Turns point about centre by degrees and multiplies its distance from centre by scale. With 0
// degrees and scale 1 the point comes back unchanged, with no rounding at all.
QPointF rotatePointAround(const QPointF& point, const QPointF& centre, float degrees, float scale)
{
    if (degrees == 0.0f && scale == 1.0f)
        return point;
    // The angle is converted in float with a float π, so right angles leave a tiny residue rather
    // than an exact zero.
    const float alpha = degrees * 3.1415927f / 180.0f;
    const double cosine = std::cos(double(alpha));
    const double sine = std::sin(double(alpha));
    const double dx = point.x() - centre.x();
    const double dy = point.y() - centre.y();
    return QPointF(centre.x() + dx * scale * cosine - dy * scale * sine,
                   centre.y() + dy * scale * cosine + dx * scale * sine);
}

// The corners in the order (x,y), (right,y), (right,bottom), (x,bottom) of the unturned rectangle.
QList<QPointF> rotatedRectCorners(const QRectF& r, const QPointF& centre, float degrees, float scale)
{
    const double right = r.x() + r.width(), bottom = r.y() + r.height();
    return {rotatePointAround(QPointF(r.x(), r.y()), centre, degrees, scale),
            rotatePointAround(QPointF(right, r.y()), centre, degrees, scale),
            rotatePointAround(QPointF(right, bottom), centre, degrees, scale),
            rotatePointAround(QPointF(r.x(), bottom), centre, degrees, scale)};
}

QRectF rectFromPoints(const QPointF& a, const QPointF& b)
{
    return rectFromFloats(float(a.x()), float(a.y()), float(b.x()), float(b.y()));
}

// The corners are narrowed to float first, then ordered. For example, (3,5) and (1,2) give the
// rectangle at (1,2), size 2 by 3.
QRectF rectFromFloats(float x1, float y1, float x2, float y2)
{
    const float left = std::min(x1, x2);
    const float top = std::min(y1, y2);
    return QRectF(left, top, double(std::max(x1, x2)) - left, double(std::max(y1, y2)) - top);
}

// Flips a negative width or height. For example, (5,5) with width −2 and height 3 becomes (3,5),
// width 2.
QRectF normalizedRect(const QRectF& r)
{
    return rectFromFloats(float(r.x()), float(r.y()), float(r.x() + r.width()), float(r.y() + r.height()));
}

// Radii of √2 times the half sides put the rectangle's corners on the ellipse, rounded up to whole
// units. For example, 10 by 4 gives radii 8 and 3.
FloatEllipse ellipseAroundRect(const QRectF& r)
{
    constexpr double halfSqrt2 = 0.7071067811865476;
    return FloatEllipse(float(r.x() + 0.5 * r.width()), float(r.y() + 0.5 * r.height()),
                        float(std::ceil(r.width() * halfSqrt2)), float(std::ceil(r.height() * halfSqrt2)));
}

namespace {

// Whether the segment passes through the open inside of the rectangle; a
// segment along an edge or touching a corner does not.
bool segmentEntersRect(const QPointF& a, const QPointF& b, const QRectF& rect)
{
    // Narrows the part [t0,t1] of the segment that lies between each axis' two edges. For example,
    // (−1,1)→(3,1) against (0,0,2,2) keeps 0.25..0.75 and enters.
    double t0 = 0.0;
    double t1 = 1.0;
    const double d[2] = {b.x() - a.x(), b.y() - a.y()};
    const double start[2] = {a.x(), a.y()};
    const double low[2] = {rect.left(), rect.top()};
    const double high[2] = {rect.right(), rect.bottom()};
    for (int axis = 0; axis < 2; ++axis) {
        // A segment parallel to this axis must lie strictly between its two edges; lying on one
        // does not count as entering.
        if (d[axis] == 0.0) {
            if (start[axis] <= low[axis] || start[axis] >= high[axis])
                return false;
            continue;
        }
        double enter = (low[axis] - start[axis]) / d[axis];
        double leave = (high[axis] - start[axis]) / d[axis];
        if (enter > leave)
            std::swap(enter, leave);
        t0 = std::max(t0, enter);
        t1 = std::min(t1, leave);
        // A single touching point or an empty overlap means the segment never enters.
        if (t0 >= t1)
            return false;
    }
    return true;
}

// With no edge crossing it, the rectangle lies wholly inside or wholly
// outside; its centre tells which.
bool rectInside(const QPolygonF& polygon, const QRectF& rect)
{
    // An edge lying on or touching the rectangle's outline does not make it fail; the modulo adds
    // the closing edge from last to first.
    if (!polygon.containsPoint(rect.center(), Qt::OddEvenFill))
        return false;
    const int count = polygon.size();
    for (int i = 0; i < count; ++i) {
        if (segmentEntersRect(polygon.at(i), polygon.at((i + 1) % count), rect))
            return false;
    }
    return true;
}

// The centre of the polygon's area; the centre of its bounds when the
// signed area is too small to divide by.
QPointF areaCentroid(const QPolygonF& polygon)
{
    // Sums the cross products of consecutive vertices, the closing edge included. For example, the
    // square (0,0), (2,0), (2,2), (0,2) gives twiceArea 8 and the sums 24 and 24, so (1,1). The
    // sign cancels, so either orientation works.
    double twiceArea = 0.0;
    double x = 0.0;
    double y = 0.0;
    const int count = polygon.size();
    for (int i = 0; i < count; ++i) {
        const QPointF& p = polygon.at(i);
        const QPointF& q = polygon.at((i + 1) % count);
        const double cross = p.x() * q.y() - q.x() * p.y();
        twiceArea += cross;
        x += (p.x() + q.x()) * cross;
        y += (p.y() + q.y()) * cross;
    }
    // A flat or self-cancelling outline leaves too little area to divide by.
    if (std::fabs(twiceArea) < 1e-9)
        return polygon.boundingRect().center();
    return QPointF(x / (3.0 * twiceArea), y / (3.0 * twiceArea));
}

} // namespace

// Tries rectangles with the bounds' proportions, centred on the area centre and clipped to the
// bounds. The whole bounds are tried first, then seven halvings between 0 and 1 keep the largest
// scale found to fit, down to 1/128. Empty for fewer than three points, for a zero or NaN width or
// height, or when no tried scale fits.
QRectF rectInsidePolygon(const QPolygonF& polygon)
{
    const QRectF bounds = polygon.boundingRect();
    // Written as !(w > 0) so that a NaN extent is refused too.
    if (polygon.size() < 3 || !(bounds.width() > 0.0) || !(bounds.height() > 0.0))
        return QRectF();
    const QPointF centre = areaCentroid(polygon);
    auto scaled = [&](double k) {
        const double w = bounds.width() * k;
        const double h = bounds.height() * k;
        // The area centre need not be the centre of the bounds, so the scaled box can stick out
        // and is clipped.
        return QRectF(centre.x() - 0.5 * w, centre.y() - 0.5 * h, w, h).intersected(bounds);
    };
    if (rectInside(polygon, scaled(1.0)))
        return scaled(1.0);
    double inside = 0.0;
    double outside = 1.0;
    for (int step = 0; step < 7; ++step) {
        const double k = 0.5 * (inside + outside);
        if (rectInside(polygon, scaled(k)))
            inside = k;
        else
            outside = k;
    }
    return inside > 0.0 ? scaled(inside) : QRectF();
}

// The cross product of b−a and c−a: zero when the three points are collinear, its sign telling the
// side of c. For example, (0,0), (1,0), (0,1) give 1.
float crossProduct(const QPointF& a, const QPointF& b, const QPointF& c)
{
    return float((b.x() - a.x()) * (c.y() - a.y()) - (c.x() - a.x()) * (b.y() - a.y()));
}

// Negative when the angle at a between b and c is obtuse, zero when it is right.
float dotProduct(const QPointF& a, const QPointF& b, const QPointF& c)
{
    return float((b.x() - a.x()) * (c.x() - a.x()) + (b.y() - a.y()) * (c.y() - a.y()));
}

float floatModulo(float x, int n)
{
    if (x == 0.0f || n == 0)
        return x;
    const double magnitude = std::fabs(double(x));
    const double whole = std::floor(magnitude);
    // fmod keeps whole numbers exact and, unlike an int cast, never overflows.
    const double wrapped = std::fmod(whole, double(n)) + (magnitude - whole);
    return float(x < 0.0f ? -wrapped : wrapped);
}
