#ifndef PAINTEDTEXTS_H
#define PAINTEDTEXTS_H

#include "model/outlinedtext.h"

#include <QHash>
#include <QRectF>
#include <QString>

class SketchShape;

// The glyph outlines of the texts that one paint of shapes fills from
// outlines (text large on its picture, see OutlinedText), laid out once on
// the painting thread before the bands start (SketchShape::prepareText), so
// that every band of the paint fills the same outlines.
//
// Owned by the paint, and gone with it: an export, a print, a slice or a
// thumbnail leaves no outline behind. The view's own repaints (keptByShapes)
// let each shape keep the outlines of its text for the next repaint; the
// paint then holds copies of those, which share their paths, so that a shape
// dropping or replacing its own in a later repaint leaves this paint's as
// they were.
//
// Threads: filled on the painting thread, then only read, from any number of
// threads at once, until the paint ends.
class PaintedTexts
{
public:
    explicit PaintedTexts(bool keptByShapes = false)
        : m_keptByShapes(keptByShapes)
    {
    }

    // Whether the shapes keep the outlines they make for the next paint.
    bool keptByShapes() const { return m_keptByShapes; }

    // The outlines of the shape's text laid out in the area; replaces what
    // the shape had here before.
    void add(const SketchShape *shape, const QRectF &area, const QString &text, const OutlinedText &outlines);
    // The outlines added for the shape's text in the area; null where this
    // paint has none for it.
    const OutlinedText *find(const SketchShape *shape, const QRectF &area, const QString &text) const;
    int count() const { return m_texts.size(); }

private:
    struct Text
    {
        QRectF area;
        QString text;
        OutlinedText outlines;
    };

    QHash<const SketchShape *, Text> m_texts;
    bool m_keptByShapes;
};

#endif // PAINTEDTEXTS_H
