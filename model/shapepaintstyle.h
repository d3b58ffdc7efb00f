#ifndef SHAPEPAINTSTYLE_H
#define SHAPEPAINTSTYLE_H

#include "model/handlestyle.h"
#include "model/sketchhandlesshown.h"

// How a paint paints its shapes, and what it leaves behind on them. The
// default is what the exports, prints, slices and thumbnails want: every
// shape antialiased, no handles, nothing kept. The view's own repaints show
// the handles of selected members in their picture, in the view's look,
// antialias only the shapes that ask for it and keep on the shapes what they
// will paint again soon. Everything a shape's paint needs to know of the view
// is here, so that painting asks the view nothing. A plain value.
struct ShapePaintStyle
{
    // The zoom the shapes paint at (the width of hairline strokes).
    float zoom = 1.0f;
    SketchHandlesShown handles = SketchHandlesHidden;
    // How the handles shown look.
    HandleStyle handleStyle;
    bool antialiasingAsShapeAsks = false;
    // Only a paint that will come again soon over the same shapes (the
    // view's magnified repaint) keeps their outlines: any other paint builds
    // each outline for the moment, so that a thumbnail, an export or a print
    // of a crowded page leaves no more than the shapes' bounds behind.
    bool keepsOutlines = false;
    // The view's own repaints, on the view's thread: the shapes keep the
    // glyph outlines of their texts painted large for the next repaint (see
    // SketchShape::prepareText). Any other paint fills outlines made for it
    // alone and leaves none behind.
    bool keepsTextOutlines = false;
};

#endif // SHAPEPAINTSTYLE_H
