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

// A size no text is drawn at, for an engine of the font's face of its own.
constexpr qreal kSettlingSizeOffset = 0.37;

// The face of a font file is shared by every size of it that a thread uses,
// and drawing a glyph leaves the sub-pixel offset it was drawn at set on the
// face: the outlines the face hands out afterwards come out shifted by it, a
// fraction of a pixel, so the same text's outlines would depend on what the
// thread drew last. Drawing one glyph at offset 0 puts the face back as a
// thread that never drew finds it; through an engine of another size made
// for the purpose the glyph is drawn afresh, not taken from a cache.
void settleFace(const QRawFont &face, quint32 glyph)
{
    QRawFont settling = face;
    settling.setPixelSize(face.pixelSize() + kSettlingSizeOffset);
    settling.alphaMapForGlyph(glyph, QRawFont::PixelAntialiasing);
}

// A line is drawn from its position on the engine's grid of 1/64 unit, cut
// towards zero; its glyphs lie on the same grid from there.
QPointF onFixedGrid(const QPointF &point)
{
    return QPointF(std::trunc(point.x() * 64.0) / 64.0, std::trunc(point.y() * 64.0) / 64.0);
}

// A device that takes down the lines painted on it, each with its pen, and
// ignores all else: text drawn on it leaves the lines of its underline,
// strike-out and overline, which the painter draws itself from the font's
// metrics.
class DecorationRecorder : public QPaintDevice
{
public:
    QPaintEngine *paintEngine() const override { return &m_engine; }
    QVector<OutlinedText::Decoration> decorations() const { return m_engine.lines; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
        case PdmHeight:
            return 1 << 24;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        Type type() const override { return QPaintEngine::User; }
        void updateState(const QPaintEngineState &state) override
        {
            if (state.state() & QPaintEngine::DirtyPen)
                m_pen = state.pen();
        }
        void drawLines(const QLineF *given, int count) override
        {
            for (int i = 0; i < count; ++i)
                lines.append({given[i], m_pen});
        }
        void drawLines(const QLine *given, int count) override
        {
            for (int i = 0; i < count; ++i)
                lines.append({QLineF(given[i]), m_pen});
        }
        void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
        void drawTextItem(const QPointF &, const QTextItem &) override {}
        void drawPath(const QPainterPath &) override {}
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}

        QVector<OutlinedText::Decoration> lines;

    private:
        QPen m_pen;
    };

    mutable Engine m_engine;
};

} // namespace

bool OutlinedText::fillsOutlines(const QPainter *painter, const QFont &font)
{
    const QPaintEngine *engine = painter ? painter->paintEngine() : nullptr;
    if (!engine || engine->type() != QPaintEngine::Raster)
        return false;
    return fillsOutlines(font, painter->combinedTransform());
}

bool OutlinedText::recordsText(const QPainter *painter)
{
    const QPaintEngine *engine = painter ? painter->paintEngine() : nullptr;
    return engine && engine->type() == QPaintEngine::Picture;
}

bool OutlinedText::fillsOutlines(const QFont &font, const QTransform &toDevice)
{
    // Glyph pictures are made turned or scaled, never sheared.
    if (toDevice.type() > QTransform::TxRotate)
        return true;
    Q_ASSERT(font.pixelSize() > 0);
    const qreal size = font.pixelSize();
    return size * size * std::abs(toDevice.determinant()) >= kLargestGlyphPicture * kLargestGlyphPicture * kLimitSlack;
}

OutlinedText::OutlinedText(const QColor &color, const QFont &font)
    : m_color(color),
      m_noAntialias(font.styleStrategy() & QFont::NoAntialias),
      m_decorated(font.underline() || font.overline() || font.strikeOut())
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
    Piece &piece = m_pieces.last();
    const QPointF origin = onFixedGrid(position);
    for (const QGlyphRun &run : line.glyphRuns()) {
        const QRawFont face = run.rawFont();
        const QVector<quint32> glyphs = run.glyphIndexes();
        const QVector<QPointF> positions = run.positions();
        if (!glyphs.isEmpty())
            settleFace(face, glyphs.first());
        for (int g = 0; g < glyphs.size() && g < positions.size(); ++g)
            piece.outlines.addPath(face.pathForGlyph(glyphs.at(g)).translated(origin + positions.at(g)));
    }
    if (m_decorated)
        piece.decorations += decorationsOf(line, position);
    if (piece.outlines.isEmpty() && piece.decorations.isEmpty())
        m_pieces.removeLast();
}

QVector<OutlinedText::Decoration> OutlinedText::decorationsOf(const QTextLine &line, const QPointF &position) const
{
    // The painter works the lines out itself as it draws the line's text;
    // drawn on a device that takes down lines alone, the text leaves its
    // decorations and nothing else.
    DecorationRecorder recorder;
    {
        QPainter painter(&recorder);
        painter.setPen(QPen(m_color));
        line.draw(&painter, position);
    }
    return recorder.decorations();
}

void OutlinedText::fill(QPainter *painter) const
{
    if (m_pieces.isEmpty())
        return;
    painter->save();
    // Filled as the engine fills outlined text; the decorations are lines
    // the painter draws as it is set up.
    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    const bool smooth = antialiased || (painter->testRenderHint(QPainter::TextAntialiasing) && !m_noAntialias);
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
        painter->setRenderHint(QPainter::Antialiasing, smooth);
        painter->fillPath(own, brush);
        painter->setRenderHint(QPainter::Antialiasing, antialiased);
        painter->setBrush(Qt::NoBrush);
        for (const Decoration &decoration : piece.decorations) {
            painter->setPen(decoration.pen);
            painter->drawLine(decoration.line);
        }
        if (!piece.clip.isEmpty())
            painter->restore();
    }
    painter->restore();
}
