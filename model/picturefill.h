#ifndef PICTUREFILL_H
#define PICTUREFILL_H

class QImage;
class QPainterPath;
class QPainter;
class QRectF;

// Draws a picture stretched over a rectangle on a raster painter the way
// QPainter::drawImage(target, picture) does without smoothing (each device
// pixel whose centre lies in the rectangle shows the picture's pixel under
// that centre), but works out which picture pixel each device pixel shows
// itself.
//
// The raster engine picks it in its own arithmetic from the device
// coordinates, whose last bits depend on how far from the device's corner
// the picture lies: where a pixel's centre falls on the edge between two of
// the picture's pixels (a stretch of a few whole units at 140 %, say) the
// same place of the page showed the one or the other pixel depending on
// where the page lay on the device, and a page scrolled by whole device
// pixels no longer matched one painted where it lies. Upright, the
// rectangle's corners are taken on a fine grid of the device and every choice is made
// in whole numbers from there, so that a picture moved by whole device
// pixels shows the same pixels, moved.
//
// The picture is filled into an area as a path, never through a clip of
// that area nor as an antialiased rectangle: the raster engine works out
// both from the bounds of the clip in force, so that a page painted in
// bands, or in the parts a repaint exposes, gave a pixel on a part's edge
// another coverage than one paint of it whole did, and it takes a clip path
// that leaves one run of pixels on each row for a rectangle wholly
// covered, so that a band a row or two high showed the tip of a shape as a
// solid block of picture.
//
// A picture turned, mirrored or slanted is taken too: there each device
// pixel's centre is taken back into the rectangle in reals, which a move by
// whole device pixels may round either way on an edge between two picture
// pixels, but which no clip changes.
//
// Only a raster painter that does not smooth pictures is served, within
// reach of the device and without perspective. Everything else (a
// printer's or PDF's painter keeps the picture as it is) is left to the
// painter.
class PictureFill
{
public:
    // Draws the picture over target as painter->drawImage(target, picture)
    // would and returns true; false, having drawn nothing, where the painter
    // or its transform is not one this class takes. The painter's clip,
    // opacity and composition mode apply as to drawImage.
    static bool draw(QPainter *painter, const QRectF &target, const QImage &picture);
    // The same, showing only the part of the stretched picture inside
    // `area` (in the painter's coordinates; what lies outside target shows
    // nothing).
    static bool draw(QPainter *painter, const QRectF &target, const QImage &picture, const QPainterPath &area);
};

#endif // PICTUREFILL_H
