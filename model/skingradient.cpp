/*
 * Holds a gradient as an unsorted list of colour stops, seeded with two stops at 0 and 1 by the
 * constructors and reset. Edits go by list index, and the first and last colours are read and
 * written through the ends of the list.
 */
#include "model/skingradient.h"

#include <QtGlobal>

SkinGradientStop::SkinGradientStop(float position, const QColor &color)
    : m_color(color)
    , m_position(position)
{
}

void SkinGradientStop::setPosition(float position)
{
    // Only this setter clamps: 1.5 becomes 1.0 and -0.2 becomes 0.0, while the constructor keeps a
    // position as given.
    m_position = qBound(0.0f, position, 1.0f);
}

bool SkinGradientStop::operator==(const SkinGradientStop &other) const
{
    // Positions compare exactly, so stops whose floats differ only by rounding count as different.
    return m_color == other.m_color && m_position == other.m_position;
}

SkinGradient::SkinGradient()
    : SkinGradient(QColor(Qt::white))
{
}

SkinGradient::SkinGradient(const QColor &color)
{
    m_stops.reserve(2);
    append(0.0f, color);
    append(1.0f, color);
}

void SkinGradient::append(float position, const QColor &color)
{
    m_stops.append(SkinGradientStop(position, color));
}

void SkinGradient::insert(int index, float position, const QColor &color)
{
    // With three stops, index -2 inserts at the front and index 9 appends at index 3.
    m_stops.insert(qBound(0, index, m_stops.size()), SkinGradientStop(position, color));
}

void SkinGradient::removeAt(int index)
{
    if (index >= 0 && index < m_stops.size())
        m_stops.removeAt(index);
}

void SkinGradient::reset()
{
    m_stops.clear();
    m_stops.reserve(2);
    append(0.0f, Qt::transparent);
    append(1.0f, Qt::transparent);
}

QList<QColor> SkinGradient::colors() const
{
    QList<QColor> result;
    result.reserve(m_stops.size());
    for (const SkinGradientStop &stop : m_stops)
        result.append(stop.color());
    return result;
}

QList<float> SkinGradient::positions() const
{
    QList<float> result;
    result.reserve(m_stops.size());
    for (const SkinGradientStop &stop : m_stops)
        result.append(stop.position());
    return result;
}

QColor SkinGradient::firstColor() const
{
    // An empty list reads as transparent rather than failing on first().
    return m_stops.isEmpty() ? QColor(Qt::transparent) : m_stops.first().color();
}

void SkinGradient::setFirstColor(const QColor &color)
{
    if (!m_stops.isEmpty())
        m_stops.first().setColor(color);
}

QColor SkinGradient::lastColor() const
{
    return m_stops.isEmpty() ? QColor(Qt::transparent) : m_stops.last().color();
}

void SkinGradient::setLastColor(const QColor &color)
{
    if (!m_stops.isEmpty())
        m_stops.last().setColor(color);
}
