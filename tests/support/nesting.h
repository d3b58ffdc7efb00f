#ifndef SUPPORT_NESTING_H
#define SUPPORT_NESTING_H

// Shapes nested many levels deep, through groups or through frames, and the
// test that a document file written now reads back as it was written.

#include "support/shapes.h"

#include "model/sketchdocument.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

// A box inside `levels` groups, each the only member of the one around it;
// the outermost is listed on top of the layer.
inline SketchShape *addGroupChain(SketchLayer *layer, const QRectF &box, int levels)
{
    SketchShape *shape = makeBox(layer, box);
    shape->setFill(SkinBrush(QColor(Qt::darkGreen)));
    for (int i = 0; i < levels; ++i)
        shape = groupShapes(layer, {shape});
    shape->setSelected(false);
    shape->setActiveHandle(SketchHandleNone);
    return shape;
}

// A box with two frames, its own look and a shape one level shallower of the
// same kind, down to a box without frames `levels` frames down. Unlisted.
inline SketchShape *makeFrameChain(SketchLayer *layer, const QRectF &box, int levels)
{
    SketchShape *shape = makeBox(nullptr, QRectF(QPointF(0, 0), box.size()));
    shape->setFill(SkinBrush(QColor(Qt::darkBlue)));
    for (int i = 0; i < levels; ++i) {
        SketchShape *outer = makeBox(nullptr, QRectF(QPointF(0, 0), box.size()));
        outer->setFill(SkinBrush(QColor(Qt::darkBlue)));
        outer->appendFrame(outer->clone(false));
        outer->appendFrame(shape);
        shape = outer;
    }
    shape->translate(float(box.x()), float(box.y()));
    shape->setLayer(layer);
    return shape;
}

// The same, listed on top of the layer.
inline SketchShape *addFrameChain(SketchLayer *layer, const QRectF &box, int levels)
{
    SketchShape *shape = makeFrameChain(layer, box, levels);
    layer->shapes().append(shape);
    return shape;
}

// The document's file, read into a new document, gives the same file again;
// `why` tells what went wrong otherwise.
inline bool readsBack(const SketchDocument *document, QString *why)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("page.slf"));
    // The bytes saveToFile writes.
    const QByteArray text = document->toFileText();
    QFile file(path);
    if (!folder.isValid() || !file.open(QIODevice::WriteOnly) || file.write(text) != text.size()) {
        *why = QStringLiteral("not written");
        return false;
    }
    file.close();
    SketchDocument read(nullptr);
    if (!read.loadFromFile(path)) {
        *why = QStringLiteral("not read back");
        return false;
    }
    if (read.toFileText() != text) {
        *why = QStringLiteral("read back otherwise");
        return false;
    }
    return true;
}

#endif // SUPPORT_NESTING_H
