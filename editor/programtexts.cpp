/*
 * Tells the program's own clipboard and drag texts apart from plain text by their exact start.
 */
#include "editor/programtexts.h"

bool isProgramText(const QString &text)
{
    return text.startsWith(ClipboardShapePrefix) || text.startsWith(ClipboardFormatPrefix)
        || text.startsWith(MaterialPrefix);
}
