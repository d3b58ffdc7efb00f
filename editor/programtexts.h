#ifndef PROGRAMTEXTS_H
#define PROGRAMTEXTS_H

// The texts the program hands itself through the clipboard and through
// drags, each told by the start of its root element, exactly: leading white
// space or another case makes it plain text.
//
//   "<StoryloomClipboardShape"   copied shapes (SketchDocumentView::copy)
//   "<StoryloomClipboardFormat"  one shape's style (copyFormat)
//   "<StoryloomMaterial"         a material dragged from a panel
//
// They stand for shapes and styles, never for what a shape says: none of
// them becomes a shape's text or name.

#include <QLatin1String>
#include <QString>

inline const QLatin1String ClipboardShapePrefix("<StoryloomClipboardShape");
inline const QLatin1String ClipboardFormatPrefix("<StoryloomClipboardFormat");
inline const QLatin1String MaterialPrefix("<StoryloomMaterial");

// The text is one of the program's own.
bool isProgramText(const QString &text);

#endif // PROGRAMTEXTS_H
