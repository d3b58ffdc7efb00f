/*
 * Flattens a list of control points into a polyline once, at construction, and answers which
 * control segment a point lies near. The constructor clamps its inputs and calls flatten. flatten
 * reads the points through extendedPoint and controlPoint, so a closed curve's repeated first
 * point comes from the source list rather than being stored. flatten fills m_points and m_ranges
 * together, and segmentAt maps a hit on a polyline piece back to a control segment through those
 * ranges.
 */
#include "model/geometry/tensioncurve.h"

#include "model/geometry/floatsegment.h"
#include "model/geometry/geometry.h"

namespace {

// Hit tolerance of the segment search, in shape units.
constexpr float kSegmentTolerance = 2.0f;
// Below this step the single-precision parameter would stop advancing before
// reaching 1 (an endless loop) or produce millions of samples.
constexpr float kMinimumFlatness = 0.001f;

float clampedTension(float tension)
{
    if (!(tension > 0.0f))
        return 0.0f; // also catches a tension that is not a number
    return tension < 1.0f ? tension : 1.0f;
}

float clampedFlatness(float flatness)
{
    if (!(flatness > 0.0f))
        return 0.01f;
    if (flatness >= 1.0f)
        return 0.2f;
    return flatness < kMinimumFlatness ? kMinimumFlatness : flatness;
}

// Steps t in float exactly as flatten's sampling loop does, so the count matches what is appended
// there; for flatness 0.25, t = 0, 0.25, 0.5 and 0.75 give 4.
int samplesPerSegment(float flatness)
{
    int count = 0;
    for (float t = 0.0f; t < 1.0f; t += flatness)
        ++count;
    return count;
}

} // namespace

TensionCurve::TensionCurve(const QList<QPointF>& controlPoints, bool closed, float tension, float flatness)
    : m_sourcePoints(controlPoints),
      m_closed(closed),
      m_repeatsFirst(closed && controlPoints.size() > 2),
      m_tension(clampedTension(tension)),
      m_flatness(clampedFlatness(flatness))
{
    // Runs after the initializers, since it reads the clamped tension and flatness and whether the
    // first point repeats.
    flatten();
}

QList<QPointF> TensionCurve::controlPoints() const
{
    QList<QPointF> result = m_sourcePoints;
    if (m_repeatsFirst)
        result.append(m_sourcePoints.first());
    return result;
}

int TensionCurve::segmentAt(const QPointF& p) const
{
    int piece = -1;
    for (int i = 0; i + 1 < m_points.size(); ++i) {
        if (isPointNearSegment(p, FloatSegment(m_points[i].x(), m_points[i].y(),
                                               m_points[i + 1].x(), m_points[i + 1].y()),
                               kSegmentTolerance)) {
            piece = i;
            break;
        }
    }
    if (piece < 0)
        return -1;
    // Only a straight curve has a single range, and there each polyline piece joins two control
    // points, so the piece index already is the control segment.
    if (m_ranges.size() == 1)
        return piece;
    for (int j = 0; j < m_ranges.size(); ++j) {
        if (m_ranges[j].first <= piece && piece <= m_ranges[j].last)
            return j;
    }
    return -1;
}

int TensionCurve::segmentAt(float x, float y) const
{
    return segmentAt(QPointF(x, y));
}

int TensionCurve::controlPointCount() const
{
    return m_sourcePoints.size() + (m_repeatsFirst ? 1 : 0);
}

const QPointF& TensionCurve::controlPoint(int index) const
{
    // An index past the source list can only be the repeated first point of a closed curve.
    return index < m_sourcePoints.size() ? m_sourcePoints[index] : m_sourcePoints.first();
}

// The control points with one neighbour added at each end: the end points
// doubled for an open curve, the wrapped-around neighbours for a closed one.
QPointF TensionCurve::extendedPoint(int index) const
{
    // For closed A, B, C: n is 4 (A, B, C, A), and indices 0 to 5 give C, A, B, C, A, B.
    const int n = controlPointCount();
    if (index == 0)
        return controlPoint(m_closed ? n - 2 : 0);
    if (index == n + 1)
        return controlPoint(m_closed ? 1 : n - 1);
    return controlPoint(index - 1);
}

void TensionCurve::flatten()
{
    const int n = controlPointCount();
    if (n <= 1)
        return;
    // A closed curve of two points also lands here, since it gets no repeated point.
    if (n == 2 || m_tension == 0.0f) {
        m_points.reserve(n);
        for (int i = 0; i < n; ++i)
            m_points.append(controlPoint(i));
        m_ranges.append(Range{0, n - 1});
        return;
    }

    const int samples = samplesPerSegment(m_flatness);
    // Each segment adds its start, its samples and its end: flatness 0.25 with four control points
    // reserves 3 * 6 points, which is exactly what the loop appends.
    m_points.reserve((n - 1) * (samples + 2));
    m_ranges.reserve(n - 1);
    // Segment i - 2 runs from control point i - 2 to i - 1; its outer neighbours come from the
    // extended list.
    for (int i = 2; i <= n; ++i) {
        const QPointF p0 = extendedPoint(i - 2);
        const QPointF p1 = extendedPoint(i - 1);
        const QPointF p2 = extendedPoint(i);
        const QPointF p3 = extendedPoint(i + 1);
        const int first = m_points.size();
        m_points.append(p1);
        for (float t = 0.0f; t < 1.0f; t += m_flatness) {
            m_points.append(QPointF(
                cardinalValue(float(p0.x()), float(p1.x()), float(p2.x()), float(p3.x()), m_tension, t),
                cardinalValue(float(p0.y()), float(p1.y()), float(p2.y()), float(p3.y()), m_tension, t)));
        }
        m_points.append(p2);
        m_ranges.append(Range{first, m_points.size() - 1});
    }
}
