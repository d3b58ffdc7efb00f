#include "model/outlinedtext.h"

#include <QFont>
#include <QGlyphRun>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRawFont>
#include <QTextLine>
#include <QTransform>

#include <cmath>

namespace {

// The raster engine draws glyphs up to this many device pixels high from
// pictures of them, larger ones from their outlines.
constexpr qreal kLargestGlyphPicture = 64.0;
// The size is worked out apart from the engine: text within this fraction
// below the limit is outlined here all the same, so that no text the engine
// would outline slips through.
constexpr qreal kLimitSlack = 0.98;

// A line is drawn from its position on the engine's grid of 1/64 unit, cut
// towards zero; its glyphs lie on the same grid from there.
QPointF onFixedGrid(const QPointF &point)
{
    return QPointF(std::trunc(point.x() * 64.0) / 64.0, std::trunc(point.y() * 64.0) / 64.0);
}

} // namespace

bool OutlinedText::fillsOutlines(const QPainter *painter, const QFont &font)
{
    const QPaintEngine *engine = painter ? painter->paintEngine() : nullptr;
    if (!engine || engine->type() != QPaintEngine::Raster)
        return false;
    return fillsOutlines(font, painter->device()->logicalDpiY(), painter->combinedTransform());
}

bool OutlinedText::fillsOutlines(const QFont &font, int dpi, const QTransform &toDevice)
{
    // Glyph pictures are made turned or scaled, never sheared.
    if (toDevice.type() > QTransform::TxRotate)
        return true;
    // The pixel size the font database gives a size in points: rounded to
    // hundredths, then to a whole pixel.
    qreal size = font.pixelSize();
    if (size <= 0)
        size = qRound(std::floor(font.pointSizeF() * dpi / 72.0 * 100.0 + 0.5) / 100.0);
    return size * size * std::abs(toDevice.determinant()) >= kLargestGlyphPicture * kLargestGlyphPicture * kLimitSlack;
}

bool OutlinedText::suits(const QFont &font)
{
    return !font.underline() && !font.overline() && !font.strikeOut();
}

OutlinedText::OutlinedText(const QColor &color, const QFont &font)
    : m_color(color),
      m_noAntialias(font.styleStrategy() & QFont::NoAntialias)
{
}

void OutlinedText::addLine(const QTextLine &line, const QPointF &position, const QRectF &clip)
{
    // Lines under the same clip share one path, filled at once.
    if (m_pieces.isEmpty() || m_pieces.last().clip != clip) {
        Piece piece;
        piece.outlines.setFillRule(Qt::WindingFill);
        piece.clip = clip;
        m_pieces.append(piece);
    }
    QPainterPath &outlines = m_pieces.last().outlines;
    const QPointF origin = onFixedGrid(position);
    for (const QGlyphRun &run : line.glyphRuns()) {
        const QRawFont face = run.rawFont();
        const QVector<quint32> glyphs = run.glyphIndexes();
        const QVector<QPointF> positions = run.positions();
        for (int g = 0; g < glyphs.size() && g < positions.size(); ++g)
            outlines.addPath(face.pathForGlyph(glyphs.at(g)).translated(origin + positions.at(g)));
    }
    if (outlines.isEmpty())
        m_pieces.removeLast();
}

void OutlinedText::fill(QPainter *painter) const
{
    if (m_pieces.isEmpty())
        return;
    painter->save();
    // Filled as the engine fills outlined text.
    const bool smooth = painter->testRenderHint(QPainter::Antialiasing)
        || (painter->testRenderHint(QPainter::TextAntialiasing) && !m_noAntialias);
    painter->setRenderHint(QPainter::Antialiasing, smooth);
    const QBrush brush(m_color);
    for (const Piece &piece : m_pieces) {
        if (!piece.clip.isEmpty()) {
            painter->save();
            painter->setClipRect(piece.clip, Qt::IntersectClip);
        }
        // A path of this paint's own: a path fills caches of its own when
        // painted, which several threads filling one path would share.
        QPainterPath own;
        own.setFillRule(Qt::WindingFill);
        own.addPath(piece.outlines);
        painter->fillPath(own, brush);
        if (!piece.clip.isEmpty())
            painter->restore();
    }
    painter->restore();
}
