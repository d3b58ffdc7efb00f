#ifndef SKETCHTEXTLAYOUT_H
#define SKETCHTEXTLAYOUT_H

#include "model/outlinedtext.h"

#include <QColor>
#include <QLineF>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class QPainter;
class QPointF;
class QTextLayout;
class QTextLine;

// Where a shape's text lies in its text area and how it is drawn: the one
// layout that the page's paint and the in-place text editor both draw, so
// that what is typed shows as the page will paint it.
//
// Everything is in the shape's own units. The text sits 2 units below the
// top of its area. The horizontal alignment codes wrap it at words to the
// area's width and align each line left, centred or right; the block of
// lines is centred vertically (top-aligned for the codes without a layout
// of their own). Lines are laid out while the block is lower than the
// area: the line that reaches the area's bottom is the last one painted,
// and when the lines painted reach past the area, on any side, the paint is
// cut to it. Text after that line is not painted at all. The vertical code
// stacks the characters in columns from right to left and paints them all.
//
// The text is set in the shape's units from the font and the text alone
// (see pageFont): a font given in points is sized at 96 units to the inch,
// its glyphs advance by their outlines' own measures and are drawn
// unhinted, so that the same text breaks into the same lines, each glyph in
// the same place, on every device, at every scale and in every session:
// whatever the platform, the desktop's hinting or resolution, the screen's
// ratio, or what the process drew before. A painter's transform only maps
// the lines to its device.
//
// Where a raster painter would fill the outlines of the glyphs (text large
// on the device, or sheared), the paint fills the outlines taken from the
// lines here instead (see OutlinedText), and a shape may keep those to fill
// them again from any thread. So it does on a painter that takes text down
// to set it again later (the print preview's pages), which would not keep
// each glyph where the lines place it. Text underlined, overlined or struck out is
// left to the painter all the same.
//
// For the editor, lines are laid out on past the painted ones, as the text
// would go on, and can be painted apart from what the page shows; positions
// (indices into the text, whose line feeds separate lines) map to carets
// and back. The layout holds no reference to
// the shape: it is made anew whenever the text or the shape changes.
class SketchTextLayout
{
public:
    // area: the shape's text area.
    SketchTextLayout(const QString &text, const QFont &font, const QColor &color, int align, const QRectF &area);
    SketchTextLayout(SketchTextLayout &&) noexcept;
    SketchTextLayout &operator=(SketchTextLayout &&) noexcept;
    ~SketchTextLayout();

    // The font as the layout sets the text: the face it leaves open (weight,
    // slant, stretch, style name) the plain one, never the application's
    // font (the desktop's choice) nor a widget's; a size in points made
    // whole units of the shape (4/3 to the point, rounded as Qt rounds a
    // size for a device); no hinting. Any thread; each keeps the last one
    // it made.
    static QFont pageFont(const QFont &font);

    // The longest text a shape may hold, in UTF-16 units: a million
    // characters, some five hundred pages of a novel. Qt's text engine
    // keeps about 26 bytes of layout for each character (a line of a
    // million takes 60 MB and a tenth of a second to lay out, one of 64
    // million 2.4 GB and ten seconds), places lines in 26.6 fixed point,
    // which runs out 33 million units down (a million lines of a font up
    // to 28 units still fit), and counts its glyph arrays' bytes in an int,
    // which overflows past 102 million characters, where it gives up the
    // layout half done. Readers refuse a longer text, the editor takes
    // none, and a shape that holds one all the same paints no text.
    static constexpr int MaxTextLength = 1 << 20;

    const QString &text() const { return m_text; }
    // The rectangle the lines are aligned in and cut to.
    QRectF rect() const { return m_rect; }
    bool isVertical() const { return m_vertical; }

    // Paints what the page shows of the text; leaves the painter's font,
    // pen and clip as they were.
    void paint(QPainter *painter) const;
    // Paints what paint() leaves out of the text laid out, in the same
    // places: the parts of the painted lines that the cut takes off and
    // every line after them (all of it for an area of no size). Vertical
    // text is painted whole, so nothing of it. Leaves the painter as it was.
    void paintCutOff(QPainter *painter) const;
    // The rectangle the text laid out covers, painted or not, and the
    // area; glyphs may reach a little past it.
    QRectF laidOutRect() const;
    // What paint() shows, as the outlines of its glyphs placed where paint()
    // draws them, cut where it cuts them, in the text's colour.
    OutlinedText outlines() const;
    // The lines the paint shows (the columns of vertical text), each with
    // the text it holds, line feeds left out.
    int paintedLineCount() const;
    QStringList paintedLines() const;

    // --- Positions, for the editor ------------------------------------------

    // Where the caret stands: a position, and the line it shows on. Where a
    // line wraps without a blank (as Chinese or Japanese text wraps, or
    // after a hyphen), its end is the same position as the next line's
    // start; the line tells the two places apart.
    struct Caret
    {
        int position;
        int line;
    };

    // Every line laid out, painted or not; one empty line for no text.
    int lineCount() const;
    // The line a caret at the position shows on, unless told otherwise: at
    // the end of a line that wraps without a blank, the next one.
    int lineOf(int position) const;
    // The first position of a line and the one its caret stops at the end
    // (before the space or line feed the line breaks at).
    int lineStart(int line) const;
    int lineEnd(int line) const;
    // The caret at the position on the line when the position lies on it
    // (from the line's start to its end), else on the line lineOf gives.
    Caret caretOn(int position, int line = -1) const;
    // The caret before the position: a line as high as the text line
    // (across a column of vertical text, as wide as the column), of no
    // width (height).
    QRectF caretRect(int position) const;
    QRectF caretRect(const Caret &caret) const;
    // The caret whose place lies nearest to the point. A position alone
    // shows where caretRect(position) shows it: at the end of a line that
    // wraps without a blank, on the next line; so positionAt never gives
    // that end for a point on the line it ends.
    int positionAt(const QPointF &point) const;
    Caret caretAt(const QPointF &point) const;
    // The caret on another line nearest to the caret: on the line above or
    // below (before the character before or after, in vertical text), or
    // on the first or last line for a whole page up or down.
    int positionAbove(int position) const;
    int positionBelow(int position) const;
    Caret caretAbove(const Caret &caret) const;
    Caret caretBelow(const Caret &caret) const;
    Caret caretOnFirstLine(const Caret &caret) const;
    Caret caretOnLastLine(const Caret &caret) const;
    // The rectangles that a selection of the text between the two
    // positions covers, line by line.
    QVector<QRectF> selectionRects(int from, int to) const;
    // Where an underline of the text between the two positions runs, line
    // by line, as the font underlines: below the baseline; down the right
    // of a column of vertical text. The lines are underlineWidth() thick.
    QVector<QLineF> underlines(int from, int to) const;
    qreal underlineWidth() const;

private:
    // A column of vertical text: the text positions [first, end), its left
    // edge and width.
    struct Column
    {
        int first;
        int end;
        qreal left;
        int width;
    };

    // The part of a line (a column) that a run of the text covers.
    struct Span
    {
        int line;
        QRectF rect;
    };

    // A line paint() shows, the position it is drawn at and the rectangle
    // it is cut to (empty: not cut).
    using PaintedLineVisitor = std::function<void(const QTextLine &, const QPointF &, const QRectF &)>;

    void layOutLines();
    void layOutColumns();
    // Every line paint() shows: one per painted line of horizontal text, one
    // per character of vertical text.
    void forEachPaintedLine(const PaintedLineVisitor &visit) const;
    void forEachPaintedTextLine(const PaintedLineVisitor &visit) const;
    // The rectangle the painted lines are cut to; empty when they stay
    // inside.
    QRectF paintedCut() const;
    void forEachPaintedCell(const PaintedLineVisitor &visit) const;
    int clampedPosition(int position) const;
    QVector<Span> spans(int from, int to) const;
    // How far right of rect()'s left edge a line starts.
    qreal lineOffset(int line) const;
    int columnOf(int position) const;
    qreal columnTop() const;
    Caret caretOnLine(int line, qreal x) const;

    QString m_text;
    // pageFont() of the shape's font.
    QFont m_font;
    QColor m_color;
    int m_align;
    QRectF m_rect;
    bool m_vertical;
    bool m_empty;

    // Horizontal text.
    std::unique_ptr<QTextLayout> m_layout;
    int m_paintedLines = 0;
    // The painted lines' block, and how far below rect()'s top it starts.
    qreal m_blockWidth = 0.0;
    qreal m_blockHeight = 0.0;
    qreal m_top = 0.0;

    // Vertical text.
    QVector<Column> m_columns;
    int m_columnLineHeight = 0;
};

#endif // SKETCHTEXTLAYOUT_H
