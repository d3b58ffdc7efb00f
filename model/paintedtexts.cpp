#include "model/paintedtexts.h"

void PaintedTexts::add(const SketchShape *shape, const QRectF &area, const QString &text,
                       const OutlinedText &outlines)
{
    m_texts.insert(shape, Text{area, text, outlines});
}

const OutlinedText *PaintedTexts::find(const SketchShape *shape, const QRectF &area, const QString &text) const
{
    // Read by several bands at once: a const lookup, which never detaches.
    const auto found = m_texts.constFind(shape);
    if (found == m_texts.constEnd() || found->area != area || found->text != text)
        return nullptr;
    return &found->outlines;
}
