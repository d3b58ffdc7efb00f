#ifndef OUTLINEDTEXT_H
#define OUTLINEDTEXT_H

#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QVector>

class QFont;
class QPaintDevice;
class QPainter;
class QTextOption;
class QTransform;

// Text laid out as QPainter::drawText lays it out, held as the outlines of
// its glyphs, for the painters that would fill those outlines themselves.
//
// A raster painter draws text small on the device from pictures of its
// glyphs, which come out the same on every thread. Text large on the device
// (or sheared) it fills from the glyphs' outlines, and those it takes from
// the font file's face that each thread keeps for itself: the face
// remembers how the thread last used it, and the same glyph's outline may
// come out a fraction of a pixel apart after the thread drew other text.
// The bands of a paint run on whichever thread takes them, so such text
// could differ from one paint to the next. Laid out once here and kept, the
// same outlines serve every band and every paint.
//
// A plain value: copied and kept by whoever laid the text out. fill() may
// be called from several threads at once on the same object.
class OutlinedText
{
public:
    // Whether the painter, as it is set up now, would fill the outlines of
    // the font's glyphs rather than draw pictures of them.
    static bool fillsOutlines(const QPainter *painter, const QFont &font);
    // The same for a raster painter that maps to a device of that many dots
    // per inch (vertically) through toDevice.
    static bool fillsOutlines(const QFont &font, int dpi, const QTransform &toDevice);
    // Whether text in the font can be laid out here: decorations (underline,
    // overline, strike-out) and texts of several length variants are left
    // to the painter.
    static bool lays(const QFont &font, const QString &text);

    // Adds the text as drawText(rect, text, option) would lay it out on
    // the device, in the font (the device resolves sizes given in points).
    void add(const QFont &font, const QPaintDevice *device, const QRectF &rect, const QString &text,
             const QTextOption &option);
    // The same as drawText(rect, flags, text), for alignment flags.
    void add(const QFont &font, const QPaintDevice *device, const QRectF &rect, int flags, const QString &text);

    bool isEmpty() const { return m_pieces.isEmpty(); }

    // Fills the outlines with the painter's pen, antialiased as the painter
    // antialiases text, each piece clipped as drawText clips it. The
    // painter is as it was afterwards.
    void fill(QPainter *painter) const;

private:
    struct Piece
    {
        QPainterPath outlines;
        QRectF clip; // empty: not clipped
    };

    void add(const QFont &font, const QPaintDevice *device, const QRectF &rect, int flags, const QString &text,
             const QTextOption *option);

    QVector<Piece> m_pieces;
};

#endif // OUTLINEDTEXT_H
