#include "model/sketchtextlayout.h"

#include "model/sketchtextalign.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QTextLine>
#include <QTextOption>
#include <QThreadStorage>
#include <QtMath>

#include <cmath>
#include <optional>

namespace {

// The text sits this far below the top of its area.
constexpr qreal kTextDrop = 2.0;
// A character of vertical text is at least this wide, and wider by the
// extra for a slanted face.
constexpr int kMinColumnCharacterWidth = 12;
constexpr int kColumnExtra = 2;
constexpr int kSlantedColumnExtra = 8;
// A line that is never wrapped is laid out this wide.
constexpr qreal kUnboundedLineWidth = 0x01000000;
// A font given in points is sized as a device of this many dots per inch
// sizes it, one dot to a unit of the shape: the size the page has always
// had on an ordinary screen and in its exports.
constexpr qreal kUnitsPerInch = 96.0;

// Lines set in the glyphs' own advances, never in those a hinting engine
// rounds for a device: alike wherever they are laid out.
QTextOption lineOption(QTextOption::WrapMode wrap)
{
    QTextOption option(Qt::AlignLeft);
    option.setWrapMode(wrap);
    option.setUseDesignMetrics(true);
    return option;
}

// SketchTextLayout::pageFont made afresh.
QFont madePageFont(const QFont &font)
{
    // What a font leaves open holds what the application's font holds, the
    // desktop's choice: what chooses the face is set plainly here. The rest
    // no desktop sets otherwise than Qt does.
    QFont plain;
    plain.setWeight(QFont::Normal);
    plain.setStyle(QFont::StyleNormal);
    plain.setStretch(QFont::AnyStretch);
    plain.setStyleName(QString());
    QFont page = font.resolve(plain);
    if (page.pixelSize() <= 0) {
        const qreal units = std::floor(page.pointSizeF() * kUnitsPerInch / 72.0 * 100.0 + 0.5) / 100.0;
        page.setPixelSize(qMax(1, qRound(units)));
    }
    page.setHintingPreference(QFont::PreferNoHinting);
    return page;
}

// The text as the lines take it: a line feed breaks the line, a carriage
// return or a tab is a blank. The positions stay those of the text.
QString lineText(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown) {
        if (c == QLatin1Char('\n'))
            c = QChar::LineSeparator;
        else if (c == QLatin1Char('\r') || c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
    }
    return shown;
}

bool breaksLine(QChar c)
{
    return c == QLatin1Char('\n') || c == QChar::LineSeparator || c.isSpace();
}

// The lines of a block and the part of them that is painted.
struct Block
{
    int paintedLines;
    qreal width;
    qreal height;
};

// Lays out every line of the layout, lineWidth wide, each on a whole unit
// one leading below the line above. The lines painted are those down to the
// first that reaches the given height; the block is theirs.
Block layOutBlock(QTextLayout *layout, const QFont &font, qreal lineWidth, qreal height)
{
    const qreal leading = QFontMetricsF(font).leading();
    Block block{-1, 0.0, 0.0};
    qreal bottom = -leading;
    layout->beginLayout();
    for (;;) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(lineWidth);
        bottom += leading;
        bottom = qCeil(bottom);
        line.setPosition(QPointF(0.0, bottom));
        bottom += line.ascent() + line.descent();
        if (block.paintedLines < 0) {
            block.width = qMax(block.width, line.naturalTextWidth());
            block.height = bottom;
            if (bottom >= height)
                block.paintedLines = line.lineNumber() + 1;
        }
    }
    layout->endLayout();
    if (block.paintedLines < 0)
        block.paintedLines = layout->lineCount();
    return block;
}

// How far below the top of a rectangle that high the block starts.
qreal blockTop(Qt::Alignment alignment, qreal height, qreal blockHeight)
{
    if (alignment & Qt::AlignBottom)
        return height - blockHeight;
    if (alignment & Qt::AlignVCenter)
        return (height - blockHeight) / 2.0;
    return 0.0;
}

// How far right of the left edge of a rectangle that wide something that
// wide starts.
qreal alignedLeft(Qt::Alignment alignment, qreal width, qreal itemWidth)
{
    if (alignment & Qt::AlignRight)
        return width - itemWidth;
    if (alignment & Qt::AlignHCenter)
        return (width - itemWidth) / 2.0;
    return 0.0;
}

} // namespace

SketchTextLayout::SketchTextLayout(const QString &text, const QFont &font, const QColor &color, int align,
                                   const QRectF &area)
    : m_text(text),
      m_font(pageFont(font)),
      m_color(color),
      m_align(align),
      m_rect(area.x(), area.y() + kTextDrop, area.width(), area.height() - kTextDrop),
      m_vertical(align == SketchTextAlignVertical),
      m_empty(!(m_rect.width() > 0.0 && m_rect.height() > 0.0))
{
    if (m_vertical)
        layOutColumns();
    else
        layOutLines();
}

QFont SketchTextLayout::pageFont(const QFont &font)
{
    // Each repaint of the view lays out and measures every text of the
    // page, on the view's thread and the culling's, most of them in one
    // font; a font made afresh finds its engine anew, which costs more than
    // all the rest. Each thread keeps the last one it made, with what it
    // was made of.
    struct Made
    {
        QFont font;
        QFont application;
        QFont page;
    };
    static QThreadStorage<std::optional<Made>> last;
    std::optional<Made> &made = last.localData();
    const QFont application = QGuiApplication::font();
    if (!made || !(made->font == font && made->font.resolve() == font.resolve() && made->application == application))
        made = Made{font, application, madePageFont(font)};
    return made->page;
}

SketchTextLayout::SketchTextLayout(SketchTextLayout &&) noexcept = default;
SketchTextLayout &SketchTextLayout::operator=(SketchTextLayout &&) noexcept = default;
SketchTextLayout::~SketchTextLayout() = default;

// --- Laying out ----------------------------------------------------------------

void SketchTextLayout::layOutLines()
{
    m_layout = std::make_unique<QTextLayout>(lineText(m_text), m_font);
    m_layout->setTextOption(lineOption(QTextOption::WordWrap));
    m_layout->setCacheEnabled(true);

    const Block block = layOutBlock(m_layout.get(), m_font, qMax<qreal>(0.0, m_rect.width()), m_rect.height());
    m_paintedLines = block.paintedLines;
    m_blockWidth = block.width;
    m_blockHeight = block.height;
    if (m_text.isEmpty()) {
        // Nothing to paint; the caret stands where one line would.
        m_paintedLines = 0;
        m_blockWidth = 0.0;
        m_blockHeight = QFontMetricsF(m_font).height();
    }
    m_top = blockTop(sketchTextAlignment(m_align), m_rect.height(), m_blockHeight);
}

// Vertical text: characters stacked in columns that run from right to left,
// the block centred horizontally in the rectangle. A line feed starts a new
// column, as does a character that would reach below the rectangle. The
// first character always opens the first column.
void SketchTextLayout::layOutColumns()
{
    const QFontMetrics metrics(m_font);
    m_columnLineHeight = metrics.height();
    const int extra = m_font.style() != QFont::StyleNormal ? kSlantedColumnExtra : kColumnExtra;
    auto characterWidth = [&](QChar c, bool first) {
        const int width = metrics.horizontalAdvance(c) + extra;
        return first ? width : qMax(width, kMinColumnCharacterWidth);
    };

    if (m_text.isEmpty()) {
        m_columns.append(Column{0, 0, 0.0, kMinColumnCharacterWidth});
    } else {
        m_columns.append(Column{0, 1, 0.0, characterWidth(m_text.at(0), true)});
        int runningHeight = m_columnLineHeight;
        for (int i = 1; i < m_text.size(); ++i) {
            const QChar c = m_text.at(i);
            if (c == QLatin1Char('\n')) {
                m_columns.append(Column{i + 1, i + 1, 0.0, m_columns.last().width});
                runningHeight = 0;
                continue;
            }
            runningHeight += m_columnLineHeight;
            const int width = characterWidth(c, false);
            if (runningHeight > m_rect.height()) {
                m_columns.append(Column{i, i + 1, 0.0, width});
                runningHeight = m_columnLineHeight;
            } else {
                m_columns.last().end = i + 1;
                m_columns.last().width = qMax(m_columns.last().width, width);
            }
        }
    }

    // Whole units, truncated toward zero, kept in reals: the box may lie
    // beyond the range of an int.
    qreal totalWidth = 0.0;
    for (const Column &column : qAsConst(m_columns))
        totalWidth += column.width;
    qreal right = std::trunc(std::trunc(m_rect.x() + m_rect.width()) - (m_rect.width() - totalWidth) * 0.5);
    for (Column &column : m_columns) {
        column.left = right - column.width;
        right = column.left;
    }
}

// --- Painting --------------------------------------------------------------------

void SketchTextLayout::paint(QPainter *painter) const
{
    if (m_empty || m_text.isEmpty())
        return;
    if (OutlinedText::fillsOutlines(painter, m_font) || OutlinedText::recordsText(painter)) {
        outlines().fill(painter);
        return;
    }
    const QFont oldFont = painter->font();
    const QPen oldPen = painter->pen();
    painter->setFont(m_font);
    painter->setPen(QPen(m_color));
    forEachPaintedLine([painter](const QTextLine &line, const QPointF &position, const QRectF &cut) {
        if (!cut.isEmpty()) {
            painter->save();
            painter->setClipRect(cut, Qt::IntersectClip);
        }
        line.draw(painter, position);
        if (!cut.isEmpty())
            painter->restore();
    });
    painter->setFont(oldFont);
    painter->setPen(oldPen);
}

void SketchTextLayout::paintCutOff(QPainter *painter) const
{
    if (m_text.isEmpty() || (m_vertical && !m_empty))
        return;
    painter->save();
    painter->setFont(m_font);
    painter->setPen(QPen(m_color));
    if (m_vertical) {
        forEachPaintedCell([painter](const QTextLine &line, const QPointF &position, const QRectF &) {
            line.draw(painter, position);
        });
        painter->restore();
        return;
    }
    // Everything but the area the painted lines are cut to.
    QPainterPath outside;
    outside.setFillRule(Qt::OddEvenFill);
    const qreal reach = QFontMetricsF(m_font).height();
    outside.addRect(laidOutRect().adjusted(-reach, -reach, reach, reach));
    outside.addRect(m_rect);
    const QRectF cut = paintedCut();
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        const QPointF position(m_rect.x() + lineOffset(i), m_rect.y() + m_top);
        const bool painted = !m_empty && i < m_paintedLines;
        if (painted && cut.isEmpty())
            continue;
        if (painted) {
            painter->save();
            painter->setClipPath(outside, Qt::IntersectClip);
        }
        m_layout->lineAt(i).draw(painter, position);
        if (painted)
            painter->restore();
    }
    painter->restore();
}

QRectF SketchTextLayout::laidOutRect() const
{
    QRectF covered = m_rect;
    if (m_vertical) {
        for (const Column &column : m_columns)
            covered |= QRectF(column.left, columnTop(), column.width,
                              qMax(1, column.end - column.first) * m_columnLineHeight);
        return covered;
    }
    for (int i = 0; i < m_layout->lineCount(); ++i) {
        const QTextLine line = m_layout->lineAt(i);
        covered |= QRectF(m_rect.x() + lineOffset(i), m_rect.y() + m_top + line.y(),
                          qMax<qreal>(line.horizontalAdvance(), 1.0), line.ascent() + line.descent());
    }
    return covered;
}

OutlinedText SketchTextLayout::outlines() const
{
    OutlinedText outlined(m_color, m_font);
    if (m_empty || m_text.isEmpty())
        return outlined;
    forEachPaintedLine([&outlined](const QTextLine &line, const QPointF &position, const QRectF &cut) {
        outlined.addLine(line, position, cut);
    });
    return outlined;
}

void SketchTextLayout::forEachPaintedLine(const PaintedLineVisitor &visit) const
{
    if (m_vertical)
        forEachPaintedCell(visit);
    else
        forEachPaintedTextLine(visit);
}

void SketchTextLayout::forEachPaintedTextLine(const PaintedLineVisitor &visit) const
{
    const QRectF cut = paintedCut();
    for (int i = 0; i < m_paintedLines; ++i)
        visit(m_layout->lineAt(i), QPointF(m_rect.x() + lineOffset(i), m_rect.y() + m_top), cut);
}

QRectF SketchTextLayout::paintedCut() const
{
    const Qt::Alignment alignment = sketchTextAlignment(m_align);
    const QRectF block(m_rect.x() + alignedLeft(alignment, m_rect.width(), m_blockWidth), m_rect.y() + m_top,
                       m_blockWidth, m_blockHeight);
    // Text that stays inside keeps what its glyphs reach past the lines.
    return m_rect.contains(block) ? QRectF() : m_rect;
}

// Each character is laid out alone, centred in its cell as a block of
// lines is aligned in the text's rectangle.
void SketchTextLayout::forEachPaintedCell(const PaintedLineVisitor &visit) const
{
    const Qt::Alignment centred = Qt::AlignHCenter | Qt::AlignVCenter;
    QTextOption option = lineOption(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces);
    for (const Column &column : m_columns) {
        qreal top = columnTop();
        for (int i = column.first; i < column.end; ++i) {
            const QRectF cell(column.left, top, column.width, m_columnLineHeight);
            top += m_columnLineHeight;
            QTextLayout layout(lineText(QString(m_text.at(i))), m_font);
            layout.setTextOption(option);
            layout.setCacheEnabled(true);
            const Block block = layOutBlock(&layout, m_font, kUnboundedLineWidth, cell.height());
            const QPointF position(cell.x(), cell.y() + blockTop(centred, cell.height(), block.height));
            const QRectF placed(position.x() + alignedLeft(centred, cell.width(), block.width), position.y(),
                                block.width, block.height);
            const QRectF cut = cell.contains(placed) ? QRectF() : cell;
            for (int l = 0; l < block.paintedLines; ++l) {
                const QTextLine line = layout.lineAt(l);
                visit(line, position + QPointF(alignedLeft(centred, cell.width(), line.horizontalAdvance()), 0.0), cut);
            }
        }
    }
}

int SketchTextLayout::paintedLineCount() const
{
    if (m_empty || m_text.isEmpty())
        return 0;
    return m_vertical ? m_columns.size() : m_paintedLines;
}

QStringList SketchTextLayout::paintedLines() const
{
    QStringList lines;
    for (int i = 0; i < paintedLineCount(); ++i) {
        const int first = lineStart(i);
        const int end = m_vertical ? m_columns.at(i).end : first + m_layout->lineAt(i).textLength();
        lines.append(m_text.mid(first, end - first).remove(QLatin1Char('\n')));
    }
    return lines;
}

// --- Positions ---------------------------------------------------------------------

int SketchTextLayout::lineCount() const
{
    return m_vertical ? m_columns.size() : m_layout->lineCount();
}

int SketchTextLayout::clampedPosition(int position) const
{
    return qBound(0, position, m_text.size());
}

int SketchTextLayout::lineOf(int position) const
{
    position = clampedPosition(position);
    if (m_vertical)
        return columnOf(position);
    const QTextLine line = m_layout->lineForTextPosition(position);
    return line.isValid() ? line.lineNumber() : m_layout->lineCount() - 1;
}

int SketchTextLayout::lineStart(int line) const
{
    if (m_vertical)
        return m_columns.at(line).first;
    return m_layout->lineAt(line).textStart();
}

int SketchTextLayout::lineEnd(int line) const
{
    if (m_vertical)
        return m_columns.at(line).end;
    const QTextLine textLine = m_layout->lineAt(line);
    int end = textLine.textStart() + textLine.textLength();
    // A wrapped line's caret stops before the blank it breaks at, or the
    // caret would show at the start of the next line.
    if (line + 1 < m_layout->lineCount() && end > textLine.textStart() && breaksLine(m_text.at(end - 1)))
        --end;
    return end;
}

qreal SketchTextLayout::lineOffset(int line) const
{
    return alignedLeft(sketchTextAlignment(m_align), m_rect.width(), m_layout->lineAt(line).horizontalAdvance());
}

int SketchTextLayout::columnOf(int position) const
{
    // At the break between two columns the caret goes with the later one.
    int column = 0;
    while (column + 1 < m_columns.size() && m_columns.at(column + 1).first <= position)
        ++column;
    return column;
}

qreal SketchTextLayout::columnTop() const
{
    return std::trunc(m_rect.y());
}

SketchTextLayout::Caret SketchTextLayout::caretOn(int position, int line) const
{
    position = clampedPosition(position);
    if (line >= 0 && line < lineCount() && position >= lineStart(line) && position <= lineEnd(line))
        return Caret{position, line};
    return Caret{position, lineOf(position)};
}

QRectF SketchTextLayout::caretRect(int position) const
{
    return caretRect(caretOn(position));
}

QRectF SketchTextLayout::caretRect(const Caret &given) const
{
    const Caret caret = caretOn(given.position, given.line);
    if (m_vertical) {
        const Column &column = m_columns.at(caret.line);
        const qreal y = columnTop() + (caret.position - column.first) * m_columnLineHeight;
        return QRectF(column.left, y, column.width, 0.0);
    }
    const QTextLine line = m_layout->lineAt(caret.line);
    const qreal x = m_rect.x() + lineOffset(caret.line) + line.cursorToX(caret.position);
    return QRectF(x, m_rect.y() + m_top + line.y(), 0.0, line.ascent() + line.descent());
}

int SketchTextLayout::positionAt(const QPointF &point) const
{
    const Caret caret = caretAt(point);
    if (lineOf(caret.position) == caret.line)
        return caret.position;
    // The end of a line that wraps without a blank, which alone shows at
    // the start of the next line: the nearest position before it.
    if (m_vertical)
        return caret.position - 1;
    const qreal along = point.x() - m_rect.x() - lineOffset(caret.line);
    return qBound(lineStart(caret.line), m_layout->lineAt(caret.line).xToCursor(along), caret.position - 1);
}

SketchTextLayout::Caret SketchTextLayout::caretAt(const QPointF &point) const
{
    if (m_vertical) {
        int nearest = 0;
        qreal nearestDistance = 0.0;
        for (int i = 0; i < m_columns.size(); ++i) {
            const Column &column = m_columns.at(i);
            const qreal distance = qMax(qMax(column.left - point.x(), point.x() - (column.left + column.width)), 0.0);
            if (i == 0 || distance < nearestDistance) {
                nearest = i;
                nearestDistance = distance;
            }
        }
        const Column &column = m_columns.at(nearest);
        const int step = qRound((point.y() - columnTop()) / m_columnLineHeight);
        return Caret{column.first + qBound(0, step, column.end - column.first), nearest};
    }
    const qreal y = point.y() - m_rect.y() - m_top;
    int index = 0;
    while (index + 1 < m_layout->lineCount()) {
        const QTextLine line = m_layout->lineAt(index);
        if (y < line.y() + line.ascent() + line.descent())
            break;
        ++index;
    }
    return caretOnLine(index, point.x());
}

SketchTextLayout::Caret SketchTextLayout::caretOnLine(int line, qreal x) const
{
    const QTextLine textLine = m_layout->lineAt(line);
    const qreal along = x - m_rect.x() - lineOffset(line);
    const int end = lineEnd(line);
    // Past the end of a line that wraps without a blank, QTextLine stops
    // before the last character, that the caret may not show on the next
    // line; here the line keeps it, so it goes to the end.
    const qreal endX = textLine.cursorToX(end);
    if (along >= endX && endX >= textLine.cursorToX(lineStart(line)))
        return Caret{end, line};
    return Caret{qBound(lineStart(line), textLine.xToCursor(along), end), line};
}

int SketchTextLayout::positionAbove(int position) const
{
    return caretAbove(caretOn(position)).position;
}

int SketchTextLayout::positionBelow(int position) const
{
    return caretBelow(caretOn(position)).position;
}

SketchTextLayout::Caret SketchTextLayout::caretAbove(const Caret &given) const
{
    const Caret caret = caretOn(given.position, given.line);
    if (m_vertical)
        return caretOn(caret.position - 1);
    return caret.line == 0 ? caret : caretOnLine(caret.line - 1, caretRect(caret).x());
}

SketchTextLayout::Caret SketchTextLayout::caretBelow(const Caret &given) const
{
    const Caret caret = caretOn(given.position, given.line);
    if (m_vertical)
        return caretOn(caret.position + 1);
    return caret.line + 1 >= lineCount() ? caret : caretOnLine(caret.line + 1, caretRect(caret).x());
}

SketchTextLayout::Caret SketchTextLayout::caretOnFirstLine(const Caret &given) const
{
    if (m_vertical)
        return Caret{m_columns.first().first, 0};
    return caretOnLine(0, caretRect(given).x());
}

SketchTextLayout::Caret SketchTextLayout::caretOnLastLine(const Caret &given) const
{
    if (m_vertical)
        return caretOn(m_text.size());
    return caretOnLine(lineCount() - 1, caretRect(given).x());
}

QVector<QRectF> SketchTextLayout::selectionRects(int from, int to) const
{
    QVector<QRectF> rects;
    for (const Span &span : spans(from, to))
        rects.append(span.rect);
    return rects;
}

QVector<SketchTextLayout::Span> SketchTextLayout::spans(int from, int to) const
{
    from = clampedPosition(from);
    to = clampedPosition(to);
    if (from > to)
        qSwap(from, to);
    QVector<Span> spans;
    if (from == to)
        return spans;
    for (int i = 0; i < lineCount(); ++i) {
        const int first = qMax(from, lineStart(i));
        const int end = qMin(to, m_vertical ? m_columns.at(i).end : lineStart(i) + m_layout->lineAt(i).textLength());
        if (first >= end)
            continue;
        if (m_vertical) {
            const Column &column = m_columns.at(i);
            const qreal top = columnTop() + (first - column.first) * m_columnLineHeight;
            spans.append(Span{i, QRectF(column.left, top, column.width, (end - first) * m_columnLineHeight)});
            continue;
        }
        const QTextLine line = m_layout->lineAt(i);
        const qreal left = m_rect.x() + lineOffset(i);
        const qreal x1 = left + line.cursorToX(first);
        const qreal x2 = left + line.cursorToX(end);
        spans.append(Span{i, QRectF(qMin(x1, x2), m_rect.y() + m_top + line.y(), qAbs(x2 - x1),
                                    line.ascent() + line.descent())});
    }
    return spans;
}

QVector<QLineF> SketchTextLayout::underlines(int from, int to) const
{
    QVector<QLineF> lines;
    const qreal width = underlineWidth();
    if (m_vertical) {
        for (const Span &span : spans(from, to)) {
            const qreal x = span.rect.right() - width / 2.0;
            lines.append(QLineF(x, span.rect.top(), x, span.rect.bottom()));
        }
        return lines;
    }
    const qreal below = QFontMetricsF(m_font).underlinePos() + width / 2.0;
    for (const Span &span : spans(from, to)) {
        const qreal y = span.rect.top() + m_layout->lineAt(span.line).ascent() + below;
        lines.append(QLineF(span.rect.left(), y, span.rect.right(), y));
    }
    return lines;
}

qreal SketchTextLayout::underlineWidth() const
{
    return QFontMetricsF(m_font).lineWidth();
}
