// The document view's exchange with the outside world: copy and paste of
// shapes and of a shape's style through the system clipboard, drops of
// materials, URLs and picture files, and the end of an in-place text edit.

#include "editor/sketchdocumentview.h"

#include "commands/sketchcommandadd.h"
#include "commands/sketchcommandmanager.h"
#include "commands/sketchcommandupdate.h"
#include "editor/programtexts.h"
#include "editor/sketchtool.h"
#include "materials/sketchmaterial.h"
#include "model/geometry/geometry.h"
#include "model/shapenesting.h"
#include "model/sketchdocument.h"
#include "model/sketchgroup.h"
#include "model/sketchlayer.h"
#include "model/sketchpoint.h"
#include "model/sketchshape.h"
#include "model/sketchtextlayout.h"
#include "model/xml/boundedxmltext.h"
#include "model/xml/xmlattributes.h"
#include "model/xml/xmltextwriter.h"
#include "skin/windows/dropanswer.h"
#include "skin/windows/skinmessagebox.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QDomDocument>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainterPath>
#include <QtMath>

#include <algorithm>

namespace {

const QString ShapeRoot = QStringLiteral("StoryloomClipboardShape");
const QString FormatRoot = QStringLiteral("StoryloomClipboardFormat");

// Successive pastes, and the paste position after a copy, step this far.
constexpr qreal kPasteStep = 5.0;
// Where a paste goes in a view that was never clicked.
const QPointF kDefaultPastePos(100.0, 100.0);
// Pictures keep this far from the paper's top-left corner; several dropped
// at once are stacked this far apart.
constexpr int kImageMargin = 10;
constexpr int kImageStep = 10;
// A picture box spans at least one unit each way (two pixels), so that a
// tiny or squeezed picture still leaves a shape that can be seen and hit.
constexpr int kMinimumImageSize = 2;

QString clipboardText()
{
    return QApplication::clipboard()->text(QClipboard::Clipboard);
}

// The XML text of a document whose root is the element, indented by 4,
// without a declaration or a document type, the same in every run.
void putOnClipboard(QDomDocument &document, QDomElement &root)
{
    document.appendChild(root);
    QApplication::clipboard()->setText(XmlTextWriter::elementText(root), QClipboard::Clipboard);
}

QRectF unitedBoundingRect(const QList<SketchShape *> &shapes)
{
    QRectF united;
    for (int i = 0; i < shapes.size(); ++i)
        united = i == 0 ? shapes.at(i)->boundingRect() : (united | shapes.at(i)->boundingRect());
    return united;
}

void appendBoxPoints(SketchShape *shape, const QRect &box)
{
    const int right = box.left() + box.width() - 1;
    const int bottom = box.top() + box.height() - 1;
    shape->points().append(new SketchPoint(qreal(box.left()), qreal(box.top())));
    shape->points().append(new SketchPoint(qreal(right), qreal(box.top())));
    shape->points().append(new SketchPoint(qreal(right), qreal(bottom)));
    shape->points().append(new SketchPoint(qreal(box.left()), qreal(bottom)));
    shape->invalidateOutline();
}

// A closed, unstroked box shape of the layer filled with the picture.
SketchShape *createImageBox(SketchLayer *layer, const SkinBrush &picture)
{
    auto *shape = new SketchShape(layer);
    shape->setClosed(true);
    shape->setBehavior(SketchShapeBox);
    shape->setFill(picture);
    shape->stroke().setBrush(SkinBrush::transparentBrush());
    return shape;
}

// The box of a picture of the given pixel size centred on (cx, cy), one
// unit per pixel, kept kImageMargin units inside the paper's top-left corner.
QRect pictureBox(int cx, int cy, const QSize &pixels)
{
    const int left = qMax(cx - pixels.width() / 2, kImageMargin);
    const int top = qMax(cy - pixels.height() / 2, kImageMargin);
    return QRect(left, top, qMax(pixels.width(), kMinimumImageSize), qMax(pixels.height(), kMinimumImageSize));
}

// Picture k of n dropped at once: offset by k steps, then shrunk (keeping
// its proportions) to the paper left over once the later pictures have
// their step each.
QRect stackedPictureBox(int cx, int cy, const QSize &pixels, const QSize &paper, int k, int n)
{
    QRect box = pictureBox(cx, cy, pixels);
    box.translate(kImageStep * k, kImageStep * k);
    const int reserve = kImageStep * (n - k);
    double width = box.width();
    double height = box.height();

    const int availableWidth = paper.width() - box.left() - reserve;
    if (availableWidth <= width - 1) {
        height = std::trunc(availableWidth * (height / width));
        width = availableWidth;
    }
    width = qMax(width, double(kMinimumImageSize));
    height = qMax(height, double(kMinimumImageSize));

    const int availableHeight = paper.height() - box.top() - reserve;
    if (availableHeight <= height - 1) {
        width = std::trunc(availableHeight * (width / height));
        height = availableHeight;
    }
    width = qMax(width, double(kMinimumImageSize));
    height = qMax(height, double(kMinimumImageSize));

    box.setWidth(int(width));
    box.setHeight(int(height));
    return box;
}

// The file's picture as an image brush, and its pixel size before any
// compression; an empty size when the file is not a picture that loads.
struct DroppedPicture
{
    SkinBrush brush;
    QSize size;
};

// *error, when given, tells why a file did not load.
DroppedPicture loadPicture(const QString &fileName, float scale, QString *error)
{
    DroppedPicture picture;
    picture.brush.setType(SkinBrushImage);
    picture.size = picture.brush.loadImageFile(fileName, scale, error);
    return picture;
}

} // namespace

// --- Shapes --------------------------------------------------------------------

bool SketchDocumentView::copy()
{
    if (m_currentToolType == SketchToolTypeSlice)
        return false;
    const QList<SketchShape *> shapes = m_document->selectedShapes();
    if (shapes.isEmpty())
        return false;

    QDomDocument document;
    QDomElement root = document.createElement(ShapeRoot);
    for (SketchShape *shape : shapes) {
        QDomElement element = appendXmlElement(root, shape->typeName());
        shape->writeXml(element);
    }
    putOnClipboard(document, root);

    m_lastPressPos = mapFromDocument(unitedBoundingRect(shapes).center()) + QPointF(kPasteStep, kPasteStep);
    return true;
}

bool SketchDocumentView::canPaste() const
{
    const SketchLayer *layer = currentLayer();
    if (layer && !layer->isEditable())
        return false;
    if (clipboardText().startsWith(ClipboardShapePrefix))
        return true;
    const QPixmap picture = QApplication::clipboard()->pixmap(QClipboard::Clipboard);
    return picture.width() > 0 && picture.height() > 0;
}

void SketchDocumentView::paste()
{
    if (m_currentToolType == SketchToolTypeSlice || !hasUsableLayer())
        return;
    SketchLayer *layer = currentLayer();
    const QString text = clipboardText();
    if (!text.startsWith(ClipboardShapePrefix)) {
        pastePicture();
        return;
    }

    // A parser that fails may keep what it read up to the fault: text that
    // does not parse whole gives nothing, and nor does text with a shape
    // deeper than the shape readers go, which they would leave out.
    QDomDocument document;
    bool tooDeep = false;
    if (!setBoundedXmlContent(document, text, &tooDeep)) {
        if (tooDeep)
            reportTooDeepPaste();
        return;
    }
    const QDomElement root = document.documentElement();
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!ShapeNesting::fits(node)) {
            reportTooDeepPaste();
            return;
        }
    }
    QList<SketchShape *> shapes;
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        SketchShape *shape = createSketchShape(node.nodeName(), layer);
        if (!shape)
            continue;
        shape->readXml(node.toElement());
        shapes.append(shape);
    }
    if (shapes.isEmpty())
        return;
    // Shapes nested too deep for this page are not taken: its file could
    // not be read back.
    if (SketchShape::deepestNesting(shapes) > nestingLimit()) {
        qDeleteAll(shapes);
        reportTooDeepPaste();
        return;
    }
    // Nor a text longer than the page lays out.
    if (!SketchShape::textsFit(shapes)) {
        qDeleteAll(shapes);
        SkinMessageBox::warning(this, tr("Paste"),
                                tr("A text of the shapes on the clipboard is longer than %1 characters,\nlonger "
                                   "than a shape holds, so nothing was pasted.")
                                    .arg(SketchTextLayout::MaxTextLength),
                                SkinMessageBox::ButtonsOk);
        return;
    }

    const QPointF centre = unitedBoundingRect(shapes).center();
    QPointF target = m_lastPressPos;
    if (target.x() == 0.0 && target.y() == 0.0)
        target = kDefaultPastePos;
    // The next paste steps on from where this one went, the default place
    // included, rather than jumping back to the corner.
    m_lastPressPos = target + QPointF(kPasteStep, kPasteStep);
    clearSelection();

    // A whole number of widget pixels, as a drag would move the shapes.
    const float z = zoom();
    const float dx = std::trunc(float(target.x() - z * centre.x() - m_scrollX));
    const float dy = std::trunc(float(target.y() - z * centre.y() - m_scrollY));
    for (SketchShape *shape : qAsConst(shapes)) {
        shape->setActiveHandle(SketchHandleNone);
        shape->moveHandle(dx, dy);
        shape->updateBlurImage();
    }
    commandManager()->push(new SketchCommandAdd(this, shapes), QStringLiteral("pasteFromClipboard"));
}

void SketchDocumentView::pastePicture()
{
    const QPixmap picture = QApplication::clipboard()->pixmap(QClipboard::Clipboard);
    if (picture.width() <= 0 || picture.height() <= 0)
        return;
    SkinBrush fill(SkinBrushImage);
    fill.encodeImage(picture);
    SketchShape *shape = createImageBox(currentLayer(), fill);
    const QPointF pointer = shape->mapFromView(QPointF(mapFromGlobal(QCursor::pos())));
    appendBoxPoints(shape, pictureBox(qRound(pointer.x()), qRound(pointer.y()), picture.size()));
    commandManager()->push(new SketchCommandAdd(this, shape), QStringLiteral("pasteFromClipboard"));
}

// --- Formats -------------------------------------------------------------------

void SketchDocumentView::copyFormat()
{
    if (m_currentToolType == SketchToolTypeSlice)
        return;
    const QList<SketchShape *> shapes = m_document->selectedShapes();
    if (shapes.isEmpty())
        return;
    SketchShape *source = shapes.first()->selectedShape();
    if (!source)
        return;

    QDomDocument document;
    QDomElement root = document.createElement(FormatRoot);
    source->writeStyleXml(root);
    putOnClipboard(document, root);
}

void SketchDocumentView::pasteFormat()
{
    if (m_currentToolType == SketchToolTypeSlice || !hasUsableLayer())
        return;
    const QList<SketchShape *> shapes = selectedShapesInReach();
    const QString text = clipboardText();
    if (shapes.isEmpty() || !text.startsWith(ClipboardFormatPrefix))
        return;
    // Reading a style sets every property, absent ones to their defaults:
    // text that is not a whole format would reset the selection's style.
    QDomDocument document;
    if (!setBoundedXmlContent(document, text))
        return;
    const QDomElement format = document.documentElement();
    if (format.tagName() != FormatRoot)
        return;

    auto *command = new SketchCommandUpdate(this, shapes);
    for (SketchShape *shape : shapes) {
        if (SketchShape *target = shape->selectedShape()) {
            target->readStyleXml(format);
            target->updateBlurImage();
        }
    }
    commandManager()->push(command, QStringLiteral("pasteFormatFromClipboard"));
}

// --- Drops ---------------------------------------------------------------------

void SketchDocumentView::dragEnterEvent(QDragEnterEvent *event)
{
    // Text that is no material can add nothing: the pointer says so before
    // the drop. The data is read once, here: a drag from another program
    // hands its text over anew each time it is asked.
    const QMimeData *data = event->mimeData();
    m_dragOffersShapes =
        data && (data->hasUrls() || (data->hasText() && data->text().startsWith(MaterialPrefix)));
    dragMoveEvent(event);
}

void SketchDocumentView::dragMoveEvent(QDragMoveEvent *event)
{
    // Refused outright, never left alone: the window system hands each move
    // the answer to the one before, which would stand.
    if (hasUsableLayer() && event->mimeData() && m_dragOffersShapes)
        acceptDragAsCopy(event, this);
    else
        refuseDrag(event);
}

void SketchDocumentView::dropEvent(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (!hasUsableLayer() || !data || !(data->hasUrls() || data->hasText())) {
        refuseDrag(event);
        return;
    }
    // The main window decides what the URLs are: documents to open or
    // pictures for dropImageFiles. Either way it reads the files and leaves
    // them where they are. Answered before the signal, whose receiver asks
    // questions and opens tabs.
    if (data->hasUrls()) {
        if (acceptDragAsCopy(event, this)) {
            m_urlsDropPoint = event->pos();
            emit urlsDroped(data->urls());
            m_urlsDropPoint.reset();
        }
        return;
    }
    const QString text = data->text();
    // A drop that added nothing is refused.
    if (text.startsWith(MaterialPrefix) && canTakeDrag(event, this)
        && dropMaterialXml(qRound(event->posF().x()), qRound(event->posF().y()), text))
        acceptDragAsCopy(event, this);
    else
        refuseDrag(event);
}

bool SketchDocumentView::dropMaterialXml(int x, int y, const QString &text)
{
    if (m_currentToolType == SketchToolTypeSlice)
        return false;
    SketchMaterial material;
    QDomDocument document;
    bool tooDeep = false;
    if (!setBoundedXmlContent(document, text, &tooDeep)) {
        if (tooDeep)
            reportTooDeepMaterial(QString());
        return false;
    }
    // A material whose shapes do not read whole is no material.
    const QDomElement root = document.documentElement();
    if (!SketchMaterial::readsWhole(root)) {
        reportTooDeepMaterial(readXmlAttribute(root, QStringLiteral("Name")));
        return false;
    }
    material.readXml(root);
    return dropMaterial(x, y, &material);
}

bool SketchDocumentView::dropMaterial(int x, int y, SketchMaterial *material)
{
    if (m_currentToolType == SketchToolTypeSlice || !material || material->shapes().isEmpty() || !hasUsableLayer())
        return false;
    // Nor a material nested too deep for this page.
    if (SketchShape::deepestNesting(qAsConst(*material).shapes()) > nestingLimit()) {
        reportTooDeepMaterial(material->name());
        return false;
    }
    if (!SketchShape::textsFit(qAsConst(*material).shapes())) {
        // In one pass: the name may hold "%1" itself.
        SkinMessageBox::warning(this, tr("Drop"),
                                tr("A text of the material \"%1\" is longer than %2 characters,\nlonger than a "
                                   "shape holds, so nothing was dropped.")
                                    .arg(material->name(), QString::number(SketchTextLayout::MaxTextLength)),
                                SkinMessageBox::ButtonsOk);
        return false;
    }
    SketchLayer *layer = currentLayer();
    setFocus(Qt::OtherFocusReason);
    clearSelection();

    // The material's shapes lie with their box's top-left at the origin:
    // moving them by this view displacement centres the box on (x, y).
    const float z = zoom();
    const float dx = float(qRound((x - m_scrollX) - z * material->width() * 0.5));
    const float dy = float(qRound((y - m_scrollY) - z * material->height() * 0.5));
    QList<SketchShape *> shapes;
    for (SketchShape *source : qAsConst(material->shapes())) {
        SketchShape *shape = createSketchShape(source->typeName(), layer);
        if (!shape)
            continue;
        source->copyTo(shape, true);
        shape->setLayer(layer);
        shape->setSelected(false);
        shape->setActiveHandle(SketchHandleNone);
        shape->moveHandle(dx, dy);
        shape->setInnerPosition(QPointF(0.0, 0.0));
        shape->updateBlurImage();
        shapes.append(shape);
    }
    if (shapes.isEmpty())
        return false;
    commandManager()->push(new SketchCommandAdd(this, shapes), QStringLiteral("dropMaterialOnDocumentView"));
    return true;
}

void SketchDocumentView::reportTooDeepPaste()
{
    SkinMessageBox::warning(this, tr("Paste"),
                            tr("The shapes on the clipboard lie more than %1 groups and frames deep,\ndeeper than this "
                               "page can hold, so nothing was pasted.")
                                .arg(nestingLimit()),
                            SkinMessageBox::ButtonsOk);
}

void SketchDocumentView::reportTooDeepMaterial(const QString &name)
{
    const QString text = name.isEmpty()
        ? tr("The material lies more than %1 groups and frames deep,\ndeeper than this page can hold, so nothing "
             "was dropped.")
              .arg(nestingLimit())
        // In one pass: the name may hold "%1" itself.
        : tr("The material \"%1\" lies more than %2 groups and frames deep,\ndeeper than this page can hold, so "
             "nothing was dropped.")
              .arg(name, QString::number(nestingLimit()));
    SkinMessageBox::warning(this, tr("Drop"), text, SkinMessageBox::ButtonsOk);
}

void SketchDocumentView::reportUnreadPictures(const QStringList &unread)
{
    const QString text = unread.size() == 1 ? tr("This file could not be read as a picture:\n%1.").arg(unread.first())
                                            : tr("These files could not be read as pictures:\n%1.")
                                                  .arg(unread.join(QStringLiteral(".\n")));
    SkinMessageBox::warning(this, tr("Pictures"), text, SkinMessageBox::ButtonsOk);
}

void SketchDocumentView::dropImageFiles(int x, int y, const QStringList &files, float scale)
{
    if (m_currentToolType == SketchToolTypeSlice || files.isEmpty() || !hasUsableLayer())
        return;
    // Only pictures take a place in the row: a file that does not load
    // neither makes a box nor pushes the others along.
    QList<DroppedPicture> pictures;
    QStringList unread;
    for (const QString &file : files) {
        QString error;
        DroppedPicture picture = loadPicture(file, scale, &error);
        if (!picture.size.isEmpty())
            pictures.append(picture);
        else
            unread.append(tr("\"%1\": %2").arg(QDir::toNativeSeparators(file), error));
    }
    if (!pictures.isEmpty()) {
        setFocus(Qt::OtherFocusReason);
        clearSelection();
        SketchLayer *layer = currentLayer();
        const QSize paper = paperSize();
        QList<SketchShape *> shapes;
        for (int k = 0; k < pictures.size(); ++k) {
            SketchShape *shape = createImageBox(layer, pictures.at(k).brush);
            const QPointF centre = shape->mapFromView(QPointF(x, y));
            appendBoxPoints(shape, stackedPictureBox(qRound(centre.x()), qRound(centre.y()), pictures.at(k).size,
                                                     paper, k, pictures.size()));
            shapes.append(shape);
        }
        commandManager()->push(new SketchCommandAdd(this, shapes), QStringLiteral("dropImageFiles"));
    }
    // Last: the view may be gone once the box's event loop returns.
    if (!unread.isEmpty())
        reportUnreadPictures(unread);
}

// --- Where a shape is ------------------------------------------------------------

bool SketchDocumentView::isInDocument(const SketchShape *shape) const
{
    // Up through the shapes that own it: the groups it is a member of and
    // the shapes it is a frame of. A former member stays its group's child
    // while a command may still need it (a group written back from its
    // tab), but is no longer on the page.
    const SketchShape *outermost = shape;
    while (const auto *owner = qobject_cast<const SketchShape *>(outermost->parent())) {
        auto *listed = const_cast<SketchShape *>(outermost);
        const auto *group = qobject_cast<const SketchGroup *>(owner);
        if (!(group && group->shapes().contains(listed)) && !owner->frames().contains(listed))
            return false;
        outermost = owner;
    }
    return outermost->index() >= 0 && m_document->layers().contains(outermost->layer());
}

bool SketchDocumentView::isInSelection(const SketchShape *shape)
{
    if (!shape)
        return false;
    for (const SketchShape *level = shape; level; level = level->group()) {
        if (!level->isSelected())
            return false;
    }
    return true;
}

// --- Geometry --------------------------------------------------------------------

QRectF SketchDocumentView::shapesRect(const QList<SketchShape *> &shapes) const
{
    QPainterPath path;
    for (const SketchShape *shape : shapes) {
        const float degrees = shape->rotateAngle() * 360.0f;
        QPolygonF rotated;
        for (const QPointF &point : shape->outline())
            rotated.append(rotatePointAround(point, shape->rotatePoint(), degrees, 1.0f));
        path.addPolygon(rotated);
    }
    if (path.isEmpty())
        return QRectF(0.0, 0.0, 0.0, 0.0);
    return path.boundingRect();
}

QRectF SketchDocumentView::editableSelectionRect() const
{
    return shapesRect(m_document->editableSelectedShapes());
}
