#ifndef SKETCHHANDLESSHOWN_H
#define SKETCHHANDLESSHOWN_H

// Which handles a paint of shapes shows beside their content. Only the
// view's own paints show any: an export, a print, a slice image or a
// thumbnail shows none, and then asks the view nothing.
enum SketchHandlesShown : int
{
    SketchHandlesHidden = 0,
    // Those of selected members inside the painted groups, not the painted
    // shapes' own: the view draws those apart over its picture of the page.
    SketchHandlesOfMembers = 1,
    // Those of every selected shape painted, members included.
    SketchHandlesAll = 2
};

#endif // SKETCHHANDLESSHOWN_H
