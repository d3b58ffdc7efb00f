/*
 * Implements SketchPoint's storage, counting and text form. Blocks of exactly the point's size
 * come from one shared pool and go back to it, while other sizes use the general heap; with the
 * address sanitizer, every block uses the general heap. Each constructor raises
 * SketchGlobals::PointCount and the destructor lowers it. toString writes the same comma-separated
 * fields that the text constructor reads.
 */
#include "model/sketchpoint.h"

#include "model/geometry/coordinates.h"
#include "model/sanitizers.h"
#include "model/sketchglobals.h"
#include "model/smallblockpool.h"
#include "model/xml/xmlattributes.h"

#include <QStringList>

#include <new>

namespace {

#if !LOOMDRAW_ADDRESS_SANITIZER
SmallBlockPool &pointPool()
{
    // Never destroyed: points may still be freed while the program ends.
    static SmallBlockPool *const pool = new SmallBlockPool(sizeof(SketchPoint), alignof(SketchPoint));
    return *pool;
}
#endif

// The sized form where the compiler declares it (clang before 19 only with
// -fsized-deallocation), so that the address sanitizer checks the size.
void freeBlock(void *block, std::size_t size) noexcept
{
#if defined(__cpp_sized_deallocation)
    ::operator delete(block, size);
#else
    Q_UNUSED(size);
    ::operator delete(block);
#endif
}

} // namespace

void *SketchPoint::operator new(std::size_t size)
{
#if LOOMDRAW_ADDRESS_SANITIZER
    return ::operator new(size);
#else
    // A class derived from SketchPoint with a larger size takes its blocks from the general heap;
    // delete chooses by the same size, so each block returns to where it came from.
    return size == sizeof(SketchPoint) ? pointPool().allocate() : ::operator new(size);
#endif
}

void SketchPoint::operator delete(void *block, std::size_t size) noexcept
{
#if LOOMDRAW_ADDRESS_SANITIZER
    freeBlock(block, size);
#else
    if (size == sizeof(SketchPoint))
        pointPool().release(block);
    else
        freeBlock(block, size);
#endif
}

SketchPoint::SketchPoint()
{
    ++SketchGlobals::PointCount;
}

SketchPoint::SketchPoint(qreal x, qreal y, bool curve, bool locked)
    : m_x(float(x))
    , m_y(float(y))
    , m_curve(curve)
    , m_locked(locked)
{
    ++SketchGlobals::PointCount;
}

SketchPoint::SketchPoint(const QString &text)
    : SketchPoint(QStringRef(&text))
{
}

SketchPoint::SketchPoint(const QStringRef &text)
    : SketchPoint()
{
    // Parts of the text, not copies: a crowded page reads hundreds of
    // thousands of points.
    const QVector<QStringRef> fields = text.split(QLatin1Char(','), Qt::KeepEmptyParts);
    // With fewer than two fields both coordinates stay 0: "5" leaves (0, 0), "3,4,1" makes a curve
    // point, and "3,4,0,1" makes a locked point that is not a curve.
    if (fields.size() >= 2) {
        m_x = float(boundedCoordinate(xmlTextToFloat(fields.at(0))));
        m_y = float(boundedCoordinate(xmlTextToFloat(fields.at(1))));
    }
    if (fields.size() >= 3)
        m_curve = fields.at(2).toInt() == 1;
    if (fields.size() >= 4)
        m_locked = fields.at(3).toInt() == 1;
}

SketchPoint::SketchPoint(const SketchPoint &other)
    : m_x(other.m_x)
    , m_y(other.m_y)
    , m_curve(other.m_curve)
    , m_locked(other.m_locked)
{
    ++SketchGlobals::PointCount;
}

SketchPoint::~SketchPoint()
{
    --SketchGlobals::PointCount;
}

SketchPoint *SketchPoint::fromString(const QString &text)
{
    return text.isEmpty() ? nullptr : new SketchPoint(text);
}

QString SketchPoint::toString() const
{
    const QString x = xmlFloatText(m_x);
    const QString y = xmlFloatText(m_y);
    // A locked point needs the fourth field, so its curve flag is written out as 0 or 1; otherwise
    // trailing flags that are off are left out.
    if (m_locked)
        return QStringLiteral("%1,%2,%3,1").arg(x, y, m_curve ? QStringLiteral("1") : QStringLiteral("0"));
    if (m_curve)
        return QStringLiteral("%1,%2,1").arg(x, y);
    return QStringLiteral("%1,%2").arg(x, y);
}

SketchPoint *SketchPoint::clone() const
{
    return new SketchPoint(*this);
}

void SketchPoint::setPos(qreal x, qreal y)
{
    m_x = float(x);
    m_y = float(y);
}

void SketchPoint::translate(float dx, float dy)
{
    m_x += dx;
    m_y += dy;
}
