#ifndef OUTLINEDTEXT_H
#define OUTLINEDTEXT_H

#include <QColor>
#include <QLineF>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QVector>

class QFont;
class QPainter;
class QTextLine;
class QTransform;

// The glyphs of laid-out text lines held as their outlines, for the
// painters that would fill those outlines themselves.
//
// A raster painter draws text small on the device from pictures of its
// glyphs, which come out the same on every thread. Text large on the device
// (or sheared) it fills from the glyphs' outlines, and those it takes from
// the font file's face that each thread keeps for itself: the face
// remembers how the thread last used it, and the same glyph's outline may
// come out a fraction of a pixel apart after the thread drew other text.
// The bands of a paint run on whichever thread takes them, so such text
// could differ from one band to the next. Taken once from the lines, the
// same outlines serve every band of a paint; and they are taken from the
// face as a thread that never drew finds it (see addLine), so that the same
// text comes out alike in every paint, on every thread.
//
// Holds no layout of its own: SketchTextLayout lays the text out and adds
// its lines here where it would draw them. A plain value, copied and kept
// by whoever made it (a paint, see PaintedTexts; a shape for its view);
// copies share their outlines. fill() may be called from several threads at
// once on the same object.
class OutlinedText
{
public:
    // A line of an underline, a strike-out or an overline, with its pen.
    struct Decoration
    {
        QLineF line;
        QPen pen;
    };

    // Whether the painter, as it is set up now, would fill the outlines of
    // the font's glyphs rather than draw pictures of them. The font is sized
    // in pixels, as the layout sets text (SketchTextLayout::pageFont).
    static bool fillsOutlines(const QPainter *painter, const QFont &font);
    // The same for a raster painter that maps to its device through
    // toDevice.
    static bool fillsOutlines(const QFont &font, const QTransform &toDevice);
    // Whether the painter takes text down to set it again when it is played
    // back (a QPicture; the pages of the print preview). That keeps no
    // glyph where the line put it: a line whose glyphs come from several
    // fonts (Latin letters and Chinese characters from a font standing in)
    // is set again from its own font's ascent, and the others' glyphs come
    // out lower than the page shows them. Such a painter is given the
    // outlines, placed as the line places them.
    static bool recordsText(const QPainter *painter);
    // Filled in the colour, antialiased as a painter antialiases text in
    // the font.
    OutlinedText(const QColor &color, const QFont &font);

    // Adds the glyphs of the line as line.draw(painter, position) places
    // them, cut to clip where it is not empty, and the lines of its
    // underline, strike-out and overline as the painter draws them (from
    // the font's metrics, alike on every thread). The faces the glyphs come
    // from are first put back as a thread that never drew finds them.
    void addLine(const QTextLine &line, const QPointF &position, const QRectF &clip);

    bool isEmpty() const { return m_pieces.isEmpty(); }

    // Fills the outlines as the painter would fill the lines' glyphs, each
    // piece within its clip, and draws their decorations over them as the
    // painter would. The painter is as it was afterwards.
    void fill(QPainter *painter) const;

private:
    // Outlines under one clip (empty: none).
    struct Piece
    {
        QPainterPath outlines;
        QVector<Decoration> decorations;
        QRectF clip;
    };

    // The decorations of the line as line.draw(painter, position) draws
    // them.
    QVector<Decoration> decorationsOf(const QTextLine &line, const QPointF &position) const;

    QColor m_color;
    bool m_noAntialias;
    bool m_decorated;
    QVector<Piece> m_pieces;
};

#endif // OUTLINEDTEXT_H
