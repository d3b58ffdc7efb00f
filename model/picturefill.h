#ifndef PICTUREFILL_H
#define PICTUREFILL_H

class QImage;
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
// pixels no longer matched one painted where it lies. Here the rectangle's
// corners are taken on a fine grid of the device and every choice is made
// in whole numbers from there, so that a picture moved by whole device
// pixels shows the same pixels, moved.
//
// Only what that covers is taken: a picture stretched without turning or
// mirroring (the painter's transform at most scales and moves), on a raster
// painter that does not smooth pictures, within reach of the device.
// Everything else (a printer's or PDF's painter keeps the picture as it is)
// is left to the painter.
class PictureFill
{
public:
    // Draws the picture over target as painter->drawImage(target, picture)
    // would and returns true; false, having drawn nothing, where the painter
    // or its transform is not one this class takes. The painter's clip,
    // opacity and composition mode apply as to drawImage.
    static bool draw(QPainter *painter, const QRectF &target, const QImage &picture);
};

#endif // PICTUREFILL_H
