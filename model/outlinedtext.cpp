#include "model/outlinedtext.h"

#include <QGuiApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <QTextOption>

#include <cmath>

namespace {

// The raster engine draws glyphs up to this many device pixels high from
// pictures of them, larger ones from their outlines.
constexpr qreal kLargestGlyphPicture = 64.0;
// The size is worked out apart from the engine: text within this fraction
// below the limit is outlined here all the same, so that no text the engine
// would outline slips through.
constexpr qreal kLimitSlack = 0.98;

// Qt's own reading of the alignment: no horizontal flag means left, and
// right to left swaps left and right.
int visualAlignment(Qt::LayoutDirection direction, int flags)
{
    if (!(flags & Qt::AlignHorizontal_Mask))
        flags |= Qt::AlignLeft;
    if (!(flags & Qt::AlignAbsolute) && (flags & (Qt::AlignLeft | Qt::AlignRight))) {
        if (direction == Qt::RightToLeft)
            flags ^= (Qt::AlignLeft | Qt::AlignRight);
        flags |= Qt::AlignAbsolute;
    }
    return flags;
}

// A line starts on the engine's grid of 1/64 unit, cut towards zero, as
// drawText starts it; its glyphs lie on the same grid from there.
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

bool OutlinedText::lays(const QFont &font, const QString &text)
{
    return !font.underline() && !font.overline() && !font.strikeOut() && !text.contains(QChar(ushort(0x9c)));
}

void OutlinedText::add(const QFont &font, const QPaintDevice *device, const QRectF &rect, const QString &text,
                       const QTextOption &option)
{
    add(font, device, rect, 0, text, &option);
}

void OutlinedText::add(const QFont &font, const QPaintDevice *device, const QRectF &rect, int flags,
                       const QString &text)
{
    add(font, device, rect, flags, text, nullptr);
}

// Lays the text out as qt_format_text does for drawText: lines on whole
// units from the top, as many as reach into the rectangle, the block and
// each line aligned in it, and the text clipped to the rectangle when it
// reaches beyond it.
void OutlinedText::add(const QFont &font, const QPaintDevice *device, const QRectF &rect, int flags,
                       const QString &original, const QTextOption *option)
{
    if (original.isEmpty())
        return;
    if (option) {
        flags |= int(option->alignment());
        if (option->wrapMode() != QTextOption::NoWrap)
            flags |= Qt::TextWordWrap;
        if (option->flags() & QTextOption::IncludeTrailingSpaces)
            flags |= Qt::TextIncludeTrailingSpaces;
    }
    const bool wordWrap = flags & (Qt::TextWordWrap | Qt::TextWrapAnywhere);
    const Qt::LayoutDirection direction = option ? option->textDirection() : QGuiApplication::layoutDirection();
    flags = visualAlignment(direction, flags);

    QString text = original;
    for (QChar &c : text) {
        if (c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
        else if (c == QLatin1Char('\n'))
            c = QChar::LineSeparator;
    }
    QTextOption layoutOption = option ? *option : QTextOption();
    layoutOption.setTextDirection(direction);
    // The lines are placed below, not by the layout.
    layoutOption.setAlignment((flags & Qt::AlignJustify) ? Qt::AlignJustify : Qt::AlignLeft);
    if (!option && (flags & Qt::TextWrapAnywhere))
        layoutOption.setWrapMode(QTextOption::WrapAnywhere);

    QPaintDevice *layoutDevice = const_cast<QPaintDevice *>(device);
    QTextLayout layout(text, font, layoutDevice);
    layout.setTextOption(layoutOption);
    layout.setCacheEnabled(true);
    const QFontMetricsF metrics(font, layoutDevice);
    const qreal lineWidth = wordWrap ? qMax<qreal>(0.0, rect.width()) : qreal(0x01000000);
    const qreal leading = metrics.leading();
    qreal height = -leading;
    qreal width = 0.0;
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        height += leading;
        height = std::ceil(height);
        line.setPosition(QPointF(0.0, height));
        height += line.ascent() + line.descent();
        width = qMax(width, line.naturalTextWidth());
        if (height >= rect.height())
            break;
    }
    layout.endLayout();

    qreal top = 0.0;
    if (flags & Qt::AlignBottom)
        top = rect.height() - height;
    else if (flags & Qt::AlignVCenter)
        top = (rect.height() - height) / 2.0;
    qreal left = 0.0;
    if (flags & Qt::AlignRight)
        left = rect.width() - width;
    else if (flags & Qt::AlignHCenter)
        left = (rect.width() - width) / 2.0;

    Piece piece;
    piece.outlines.setFillRule(Qt::WindingFill);
    if (!rect.contains(QRectF(rect.x() + left, rect.y() + top, width, height)))
        piece.clip = rect;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const qreal advance = line.horizontalAdvance();
        qreal lineLeft = 0.0;
        if (flags & Qt::AlignRight)
            lineLeft = rect.width() - advance;
        else if (flags & Qt::AlignHCenter)
            lineLeft = (rect.width() - advance) / 2.0;
        const QPointF origin = onFixedGrid(QPointF(rect.x() + lineLeft, rect.y() + top));
        for (const QGlyphRun &run : line.glyphRuns()) {
            const QRawFont face = run.rawFont();
            const QVector<quint32> glyphs = run.glyphIndexes();
            const QVector<QPointF> positions = run.positions();
            for (int g = 0; g < glyphs.size() && g < positions.size(); ++g)
                piece.outlines.addPath(face.pathForGlyph(glyphs.at(g)).translated(origin + positions.at(g)));
        }
    }
    if (!piece.outlines.isEmpty())
        m_pieces.append(piece);
}

void OutlinedText::fill(QPainter *painter) const
{
    if (m_pieces.isEmpty())
        return;
    painter->save();
    // Filled as the engine fills outlined text.
    const bool smooth = painter->testRenderHint(QPainter::Antialiasing)
        || (painter->testRenderHint(QPainter::TextAntialiasing) && !(painter->font().styleStrategy() & QFont::NoAntialias));
    painter->setRenderHint(QPainter::Antialiasing, smooth);
    const QBrush brush = painter->pen().brush();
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
