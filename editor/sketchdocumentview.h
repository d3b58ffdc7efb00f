#ifndef SKETCHDOCUMENTVIEW_H
#define SKETCHDOCUMENTVIEW_H

#include "editor/pagerepainter.h"
#include "editor/sketchview.h"
#include "model/files/filestamp.h"
#include "model/render/pagerenderer.h"
#include "model/render/visibleshapes.h"

#include <functional>
#include <memory>
#include <optional>
#include <QColor>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QStringList>
#include <QTransform>
#include <QVector>

class MovePreview;
class QScrollBar;
class ShapeTextEdit;
class SketchCommand;
class SketchDocument;
class SketchGroup;
class SketchLayer;
class SketchMaterial;
class SketchShape;
class SketchSlice;
class SketchTool;
enum SketchPlaceKind : int;

// The page that edits one SketchDocument: it owns the document, one tool of
// every SketchToolType (the tool table), two scroll bars with the corner
// between them, and the state the tools share (current tool and layer, the
// last pressed button and keyboard modifiers, the scroll offsets, the grid
// and in-place text editing). It maps between widget pixels and the
// coordinates of the paper and of each shape:
//
//     widget = paper * zoom + scroll offset,   offsets never positive.
//
// Mouse events reach the current tool only while the current layer exists,
// is unlocked and visible; key events always do; the wheel scrolls, or with
// Ctrl zooms about the pointer.
//
// Painting: the page (the backdrop, the shapes, the paper's border), the
// handles of the selected shapes over it and the current tool's overlay over
// those, repainted no more than a change alters: the view's PageRepainter
// keeps the picture of the page and plans every repaint. A change the view
// is not told of in its terms (repaintShapes(), repaintChanges(), a step of
// the history) must repaint the whole view (QWidget::update(), or the
// repainter's repaintAll()), which paints everything afresh.
//
// Ownership: the document, the tools, the bars and the corner are children of
// the view; the tools go first, while the document is still there for a
// gesture in progress to give its shapes back their state. The source
// document and edited group of an "Edit Group" view belong to another view;
// the view only watches them. The repainter is the view's own.
class SketchDocumentView : public SketchView
{
    Q_OBJECT

public:
    explicit SketchDocumentView(QWidget *parent = nullptr);
    ~SketchDocumentView() override;

    // --- Document -----------------------------------------------------------

    SketchDocument *document() const { return m_document; }
    QList<SketchLayer *> &layers();
    // The layer that receives new shapes; the document keeps none itself.
    SketchLayer *currentLayer() const;
    void setCurrentLayer(SketchLayer *layer, bool notify);
    // For a view opened to edit a group of another document: that document
    // and that group; null for an ordinary view.
    SketchDocument *sourceDocument() const;
    void setSourceDocument(SketchDocument *document);
    SketchGroup *editedGroup() const;
    void setEditedGroup(SketchGroup *group);
    // How many levels of members and frames (SketchShape::nestingDepth) a
    // top-level shape of this view may hold, so that every document file it
    // reaches reads back whole: SketchShape::MaxReadNesting, less, for an
    // "Edit Group" view, the levels above its shapes once they are written
    // back into their group, as far as the source's own view allows. The
    // edits that would take a shape deeper are refused: not offered, or
    // doing nothing.
    int nestingLimit() const;

    // The paper lives in the document.
    QSize paperSize() const override;
    void setPaperSize(const QSize &size) override;
    SkinBrush paperColor() const override;
    void setPaperColor(const SkinBrush &brush) override;
    SketchStroke paperBorder() const override;
    void setPaperBorder(const SketchStroke &border) override;
    QString workId() const override;
    void setWorkId(const QString &text) override;
    QString workTitle() const override;
    void setWorkTitle(const QString &text) override;
    QString workTags() const override;
    void setWorkTags(const QString &text) override;

    // --- Files --------------------------------------------------------------

    QString fileSuffix() const override;
    QString fileFilter() const override;
    // Writes the document file and takes the name over; false, with the
    // name and the file left as they were, when it could not be written.
    bool saveFile(const QString &fileName, QString *failure = nullptr) override;
    // Reads the document file: forgets the history, takes the name over,
    // makes the top layer current and selects the select tool. A file that
    // cannot be read returns false and leaves the view exactly as it was,
    // so that a later save cannot overwrite that file.
    bool openFile(const QString &fileName) override;
    // The line (from 1) of the first byte that is no text in the file the
    // view last opened (SketchDocument::FileRead): it reads as U+FFFD, and
    // a save writes U+FFFD in its place. 0 when every byte was text, and
    // for a view that opened no file.
    int undecodableLine() const { return m_undecodableLine; }
    // Somebody else changed the file of that name since this view last read
    // or wrote it: the name is the view's own file, which exists and is no
    // longer what the view left (another program wrote or replaced it).
    // False for a missing file, one that is no longer a file (a folder in
    // its place), and any other name.
    bool isFileChangedElsewhere(const QString &fileName) const;
    // The shapes alone, in paper units, without paper, grid or overlay.
    bool print(QPaintDevice *device) override;

    // --- Document queries ---------------------------------------------------
    // The document's answers; see SketchDocument.

    QList<SketchShape *> shapes() const;
    QList<SketchShape *> shapesFromTop() const;
    int shapeCount() const;
    QList<SketchShape *> selectedShapes() const;
    int selectedShapeCount() const;
    int selectedUnlockedShapeCount() const;
    QList<SketchShape *> editableSelectedShapes() const;
    QList<SketchShape *> editableSelectedShapesOfType(const QString &typeName) const;
    QList<SketchShape *> editableSelectedInnerShapes() const;
    QList<SketchShape *> selectedInnerShapes() const;
    // The selected shapes that are not out of reach (isOutOfReach), locked
    // ones included; and the same with each group replaced by its selected
    // member: what a change of the selection may take.
    QList<SketchShape *> selectedShapesInReach() const;
    QList<SketchShape *> selectedInnerShapesInReach() const;
    QList<SketchGroup *> selectedGroups() const;
    int selectedGroupCount() const;
    QList<SketchGroup *> selectedUnlockedGroups() const;
    int selectedUnlockedGroupCount() const;
    QList<SketchGroup *> editableSelectedGroups() const;
    QList<SketchShape *> selectedBasicShapes() const;
    int selectedBasicShapeCount() const;
    QList<SketchShape *> selectedUnlockedBasicShapes() const;
    int selectedUnlockedBasicShapeCount() const;
    // A copy of the hand-drawn slice list.
    QList<SketchSlice *> slices() const;
    QList<SketchSlice *> sortedSlices() const;
    QList<SketchSlice *> selectedSlices(bool withAutoSlices) const;
    QPixmap renderToPixmap(bool drawBorder, const QString &imageFormat);
    QPixmap renderLayerToPixmap(int layerIndex, bool drawBorder, const QString &imageFormat);

    // --- Selection and what the main window may offer -----------------------

    // Deselects every shape of every layer.
    void clearSelection() override;

    bool canCopy() const override;
    bool canCut() const override;
    bool canEditText() const override;
    bool canEditName() const override;
    bool canSelectAll() const override;
    bool canSelectAllOfCurrentLayer() const;
    bool canUnGroup() const;
    bool canLock() const;
    bool canFlip() const;
    bool canAlignSelection() const;
    bool canPlaceSelection() const;
    bool canCopyFormat() const;
    bool canPasteFormat() const;
    bool canInsertImage() const;

    // Shows frame index of the shape as one "changeShapeFrame" command;
    // nothing for a null shape, a shape no longer in this document (a
    // frames popup may still hold one the history took out), a shape out of
    // reach or an index outside its frames.
    void changeShapeFrame(SketchShape *shape, int index);
    // The shape, or the outermost group that holds it, lies on a hidden or
    // a locked layer (SketchLayer::isEditable): no edit may change it. The
    // one rule every path that changes shapes asks, through the selection
    // (selectedShapesInReach(), editableSelectedShapes()) or directly. A
    // hidden layer keeps its shapes' selection; a locked one does not.
    static bool isOutOfReach(const SketchShape *shape);
    // Deselects the shapes of locked layers, as a layer is locked and after
    // every step (an undo or redo gives shapes back the selection they had
    // when the step was recorded). True when one was deselected; the caller
    // tells the listeners.
    bool deselectLockedLayers();
    // The shape, or the group or the shape that holds it as a member or a
    // frame, is still in a layer of the document.
    bool isInDocument(const SketchShape *shape) const;
    // The shape and every group around it are selected: the selection
    // shows it.
    static bool isInSelection(const SketchShape *shape);

    // --- Selection operations -----------------------------------------------
    // Each edit is one undoable command (a z-order change one per layer).
    // While the slice tool is current the shape operations do nothing and
    // Delete deletes the selected hand-drawn slices. Selecting is never a
    // command. Shapes these operations select get active handle 2.

    // The editable selection becomes one group on top of the current layer;
    // nothing without a current layer, or when the group would nest deeper
    // than nestingLimit().
    void groupSelection();
    // The selected unlocked groups hand their members back, on top of their
    // layers.
    void unGroupSelection();
    // Every selected shape, hidden or not, but for those on locked layers;
    // the selection stays.
    void lockSelection();
    void unLockSelection();
    // Mirrors each editable selected shape about its own centre line.
    void flipHorizontalSelection();
    void flipVerticalSelection();
    // Moves two or more editable selected shapes to the outermost edge of
    // them all; the centre alignment is horizontal only.
    void alignLeftSelection();
    void alignTopSelection();
    void alignRightSelection();
    void alignBottomSelection();
    void alignCenterSelection();
    // Ends an in-place edit and the current tool's gesture first, then
    // removes the editable selection; a shape whose active handle is a
    // point loses only that point.
    void deleteSelection() override;
    // Z-order within each layer (front, back, forward, backward); one
    // command per layer that moves. Locked layers keep their order.
    void placeSelection(SketchPlaceKind kind);
    void bringToFront();
    void sendToBack();
    void bringForward();
    void sendBackward();
    // Drops one frame of the shape and shows the frame that takes its
    // place; a single frame left is dropped too. False for a null shape, a
    // shape no longer in this document, a shape on a locked layer or an
    // index outside its frames.
    bool removeShapeFrame(SketchShape *shape, int index);
    // Every shape of the visible, unlocked layers, locked shapes included.
    void selectAll() override;
    void selectAllOfCurrentLayer();

    // Two or more editable selected shapes, or one that is no group, whose
    // group stays within nestingLimit().
    bool canGroup() const;
    bool canUnLock() const;
    bool canDelete() const override;
    // One layer and no shape.
    bool isEmpty() const override;

    // --- Picking --------------------------------------------------------------
    // Points in widget pixels.

    // The top-level shape under the point, topmost first, skipping hidden
    // layers: a hit on an outline or handle, or inside a group, a filled
    // shape or a text wins at once; failing that the lowest transparent
    // shape hit inside, then the lowest closed shape whose box holds the
    // point. Null when none.
    SketchShape *shapeAt(float x, float y) const;
    // Opens the in-place editor on the shape under the point.
    void editTextAt(int x, int y);
    // The hand-drawn slice under the point, the last drawn first, then,
    // when asked, the automatic one. Null when none.
    SketchSlice *sliceAt(float x, float y, bool withAutoSlices) const;
    // A copy of the automatic slice list.
    QList<SketchSlice *> autoSlices() const;

    // --- Image export ---------------------------------------------------------
    // The format follows the file name's suffix: "jpg" and "jpeg" JPEG,
    // "bmp" BMP, anything else PNG; a transparent paper stays transparent
    // only in PNG. The interactive exports ask for the name in a save dialog;
    // a file they could not write gets a warning box, which gives the
    // system's reason, and imageExportFailed(). A write that fails gives its
    // reason to `failure`, when given (saveAtomically).

    // How the interactive exports ask for a file name: (parent, caption,
    // proposed name, filter) to the chosen name, empty when cancelled.
    // Without one they run getSaveFileNameWithSuffix; the main window hands
    // in its own file dialogs.
    using SaveFileNameAsker = std::function<QString(QWidget *parent, const QString &caption,
                                                    const QString &proposedName, const QString &filter)>;
    void setSaveFileNameAsker(const SaveFileNameAsker &asker) { m_saveFileNameAsker = asker; }

    // The page, without the paper border.
    void exportToImage() override;
    // The page at one pixel per point; the command-line export draws the
    // border. False when nothing was written (an empty name included).
    bool exportToImageFile(const QString &fileName, bool drawBorder, QString *failure = nullptr);
    // The page, then every layer on its own, hidden or not, all with the
    // border.
    void exportLayersToImages();
    // Writes what exportLayersToImages writes under the name; the layer
    // pictures go to layerImageFileName(fileName, 1...). False when any file
    // could not be written (the others are written all the same); the
    // reason is the first failed file's.
    bool exportLayersToImageFiles(const QString &fileName, QString *failure = nullptr);
    // "page.png" gives "page[n].png": the number goes before the suffix of
    // the file name, or at its end when it has none.
    static QString layerImageFileName(const QString &fileName, int number);
    // The selected shapes cut out of the page; nothing without an editable
    // selected shape.
    void exportShapeToImage();
    bool exportShapeToImageFile(const QString &fileName, QString *failure = nullptr);
    // Every selected shape, locked ones included, at page scale, cut to the
    // box around them grown by 2 pixels.
    QPixmap renderSelectedShapesToPixmap(bool drawBorder, const QString &imageFormat);

    // --- Slice export -----------------------------------------------------------

    // Writes every slice, hand-drawn and automatic, as "Slice_<n>" in order
    // of the slice numbers, into the folder beside the file named after it
    // ("page.html" fills "page/"). A file name ending in "html" or "htm"
    // gives PNG images and, under that name, a page whose table puts them
    // back together; any other suffix is the image format and writes no
    // page. Nothing for an empty name. When the folder cannot be had (a file
    // of that name is in the way, or the base name is "..") nothing is
    // written; that failure, or the
    // first file that could not be written, is reported with
    // imageExportFailed(). Slices that cut the page into more cells than a
    // slice grid holds (SketchSliceGrid::MaxCells) are refused the same
    // way, before anything is written.
    void exportToSliceImages(const QString &fileName);

    // --- Clipboard and drops ------------------------------------------------
    // The clipboard holds plain XML text: "StoryloomClipboardShape" with one
    // shape element per copied shape, or "StoryloomClipboardFormat" with the
    // style of one shape. Each change is one command; while the slice tool is
    // current none of these does anything, and the edits need a current
    // layer that is unlocked and visible.

    // Puts every selected shape (locked ones too) on the clipboard and makes
    // the widget point 5 pixels below and right of their centre the next
    // paste position. False when nothing was selected.
    bool copy() override;
    // Shape text, or a non-empty picture, on the clipboard, and a current
    // layer (if any) that is unlocked and visible.
    bool canPaste() const override;
    // New shapes from the shape text, centred on the paste position (the
    // last press, (100, 100) when there was none), which then steps by 5
    // pixels; or an image box for the clipboard's picture centred on the
    // pointer, kept 10 units inside the paper's top-left corner. Only the
    // pasted shapes end up selected. Shapes nested deeper than
    // nestingLimit() paste nothing, and a warning box says so.
    void paste() override;
    // The style of the first selected shape (its innermost selected member).
    void copyFormat();
    // Gives every selected shape off locked layers the copied style whole;
    // text that is not a format (or does not parse) changes nothing.
    void pasteFormat();
    // Reads a material from drag text and drops it centred on widget point
    // (x, y); text that does not parse as a material adds nothing. True when
    // shapes were added.
    bool dropMaterialXml(int x, int y, const QString &text);
    // Adds copies of the material's shapes centred on widget point (x, y);
    // the material stays the caller's. True when shapes were added. A
    // material nested deeper than nestingLimit() adds nothing, and a
    // warning box says so (also for drag text deeper than the shape readers
    // go).
    bool dropMaterial(int x, int y, SketchMaterial *material);
    // One image box per picture file, the first centred on widget point
    // (x, y), each further one 10 units right of and below the one before,
    // shrunk to leave room on the paper for those still to come. scale
    // below 1 stores large pictures compressed. Files that do not load as
    // pictures (not a regular file, no picture) take no place; one warning
    // box names each of them with the reason.
    void dropImageFiles(int x, int y, const QStringList &files, float scale);
    // While urlsDroped() is delivered for a drop on the page: the widget
    // point the URLs were dropped at, which the receiver keeps through any
    // question it asks (the pointer moves to answer it). Empty otherwise.
    std::optional<QPoint> urlsDropPoint() const { return m_urlsDropPoint; }
    // The box around the shapes' rotated outlines, in paper units; an empty
    // rectangle at the origin when there is nothing.
    QRectF shapesRect(const QList<SketchShape *> &shapes) const;
    QRectF editableSelectionRect() const;

    // --- In-place text editing ----------------------------------------------

    // The view's one edit of a shape's text or name, the whole of its life
    // (see ShapeTextEdit).
    ShapeTextEdit &textEdit() const { return *m_textEdit; }
    // The typed text of the open edit counts as a change.
    bool isModified() const override;

    // --- Tools and input state ----------------------------------------------

    // Undo and redo from any tool but the select tool only cancel that
    // tool, which owns the edit in progress; a drag of the select tool is
    // taken back first. A view without a tool (type 0) has nothing to
    // cancel: the history moves, and the view stays without a tool.
    bool takeBackGesture() override;
    // The current tool gives up what it keeps on the page for its own work
    // alone (the resize tool's temporary group), so that what is read next
    // is what the user made. The tool stays current.
    void settleToolWork();
    // Before a save, a recovery copy, the clipboard, a material or a group
    // tab reads the page as the user's: the typed text is committed
    // (ShapeTextEdit::commit(), the edit staying open) and the tool's own
    // work given up (settleToolWork()). Exports and prints read the page as
    // it shows and commit the text alone.
    void takeInOpenWork();
    // The undo count, less the current tool's own working step.
    int pageStepCount() const override;
    // A SketchToolType value.
    int currentToolType() const { return m_currentToolType; }
    // Makes the tool current and gives the page the keys (an open edit's
    // editor keeps them); another tool than the current one ends an open
    // edit, what was typed kept.
    void setCurrentTool(int type, bool notify);
    // The tool registered under the current type; null when none is.
    SketchTool *currentTool() const { return m_tools.value(m_currentToolType); }
    // The tool table: one tool per SketchToolType, children of the view.
    QHash<int, SketchTool *> &tools() { return m_tools; }
    // The forbidden cursor over a locked or hidden current layer, else the
    // current tool's.
    QCursor toolCursor() const;
    // The arrow keys: the current tool moves the selection; repaints when
    // something moved.
    void moveSelection(int dx, int dy);
    // The button of the last press on the view; Qt::NoButton after release.
    Qt::MouseButton pressedButton() const { return m_pressedButton; }
    // The look of the handles the view shows now (its zoom, the current
    // tool, the pressed button), for the paints that draw them.
    HandleStyle handleStyle() const;
    // The modifiers of the last key press or release the view saw.
    Qt::KeyboardModifiers keyboardModifiers() const { return m_keyboardModifiers; }
    // Widget position of the last press, in whole pixels.
    QPointF lastPressPos() const { return m_lastPressPos; }

    // --- Repainting -----------------------------------------------------------

    // Repaints where the shapes were last painted and where they are now,
    // their handles, strokes, texts and blur included; a member of a group
    // repaints its outermost group. So many shapes repaint the whole view,
    // once.
    void repaintShapes(const QList<SketchShape *> &shapes);
    // Repaints what changed of the selection's handles and of the current
    // tool's overlay since they were last shown.
    void repaintChanges();
    // The shapes of the step, when it changed shapes alone; else the view.
    void repaintHistoryStep(const SketchCommand *command) override;
    // What keeps the picture of the page and plans the repaints; tests hand
    // it a screen of their own.
    PageRepainter &repainter() { return m_repainter; }

    // --- Display ------------------------------------------------------------

    // A drag of whole shapes (the select tool's) on a page too crowded to
    // paint on every mouse move, unless they are a few that reach little of
    // the view: until it ends, the view paints from pictures taken as it
    // began (MovePreview), with the moving shapes shifted by how far they
    // have gone. Anything the pictures no longer fit (zoom, scroll, size,
    // history, selection) ends it as well; the end repaints where the
    // moving shapes were and are.
    void beginMovePreview(const QList<SketchShape *> &moving);
    void endMovePreview();
    bool hasMovePreview() const { return m_movePreview != nullptr; }

    // Grid lines every 25 widget pixels; hidden at start.
    bool isGridVisible() const { return m_gridVisible; }
    void setGridVisible(bool visible);
    // The slice tool shows the automatic slices; shown at start.
    bool isAutoSliceVisible() const { return m_autoSliceVisible; }
    void setAutoSliceVisible(bool visible);

    // --- Zoom, scrolling and coordinates ------------------------------------

    // Also lays the scroll bars out again; the offsets stay (the zoom tool
    // moves them).
    void setZoom(float zoom) override;
    // Offsets of the paper in widget pixels; never positive. With updateBar
    // the visible bar moves along without writing back into the offset. The
    // setters do not repaint.
    int scrollX() const { return m_scrollX; }
    int scrollY() const { return m_scrollY; }
    void setScrollX(int x, bool updateBar);
    void setScrollY(int y, bool updateBar);
    QScrollBar *horizontalScrollBar() const { return m_hScrollBar; }
    QScrollBar *verticalScrollBar() const { return m_vScrollBar; }
    // Ranges, page steps and places of the bars for the paper, the zoom and
    // the view's size, with a margin of 50 pixels beyond the paper.
    void updateScrollBars();
    // Paper to widget: the zoom, then the scroll offset.
    QTransform viewTransform() const;
    QPointF mapToDocument(const QPointF &point) const;
    QPointF mapFromDocument(const QPointF &point) const;
    // A shape's own coordinates to widget pixels: the view transform, the
    // enclosing groups from the outermost inwards, the shape's rotation.
    QTransform shapeTransform(SketchShape *shape) const;

signals:
    // Around a notified tool change.
    void actionChanging();
    void actionChanged();
    void currentLayerChanged();
    // The colour pickers' results.
    void gradientColorPicked(QColor color);
    void fillColorPicked(QColor color);
    void strokeColorPicked(QColor color);
    // An interactive export could not write this file; the user has been
    // told already.
    void imageExportFailed(const QString &fileName);

public slots:
    // Repaints the handles that changed and tells the listeners.
    void onSelectionChanged() override;
    // A tool has finished: back to the select tool, reset.
    void actionCompleted();
    void hScrollBarValueChanged(int value);
    void vScrollBarValueChanged(int value);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // A change of theme, palette or font repaints everything; a hidden view
    // frees its picture.
    void changeEvent(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // The view shows no focus: taking the keyboard focus back (a click in
    // a panel hands it to the view) repaints nothing.
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // Drops while the current layer is unlocked and visible: URLs are handed
    // on with urlsDroped(), text that begins with "<StoryloomMaterial" is a
    // material; other text is refused. A drag from elsewhere is answered as
    // a copy from its enter to its drop (a source told of a move deletes
    // what it offered), and refused where it can add nothing or offers no
    // copy; a material drop is accepted only when it added shapes.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void createTools();
    // The current layer exists, is unlocked and visible: mouse input may
    // reach the tools.
    bool hasUsableLayer() const;
    // The clipboard's picture as an image box centred on the pointer.
    void pastePicture();
    // The warning boxes of a paste and of a material drop that shapes too
    // deep for this page refused whole.
    void reportTooDeepPaste();
    void reportTooDeepMaterial(const QString &name);
    // "file: reason" for each picture file that did not load.
    void reportUnreadPictures(const QStringList &unread);
    // A scroll bar moved the page by (dx, dy): the repainter moves what is
    // painted, and an open editor goes along.
    void pageMoved(int dx, int dy);
    // The open editor's caret stays in sight: the bars scroll the page as
    // far as they go to show it.
    void scrollToTextCaret(const QRect &caret);
    bool isHoverTool(int type) const;
    // The save dialog of the image exports, proposing the title; empty when
    // cancelled.
    QString askImageFileName();
    // Tells the user in a warning box, with the system's reason when there
    // is one, then emits imageExportFailed().
    void reportImageExportFailure(const QString &fileName, const QString &failure = QString());
    void updateShapes(const QList<SketchShape *> &shapes, const QString &text,
                      const std::function<void(SketchShape *)> &edit);
    // A group of the shapes stays within nestingLimit().
    bool groupFitsNesting(const QList<SketchShape *> &shapes) const;
    // The page in three layers: what lies under the shapes (the view's
    // background and the theme's, the paper's shadow, the paper, the grid),
    // the shapes, and the paper's border over them. The repainter paints
    // them together, a move preview apart.
    friend class MovePreview;
    friend class PageRepainter;
    // How far the paper's shadow reaches beyond its right and bottom edges.
    static constexpr int ShadowSize = 5;
    QRect visiblePaperRect() const;
    void paintBackdrop(QPainter *painter, const QRect &exposed);
    void paintPaper(QPainter *painter, const QRect &paper);
    void paintGrid(QPainter *painter, const QRect &paper, const QRect &exposed);
    // The shapes of the visible layers, bottom first.
    QList<SketchShape *> paintOrder() const;
    // Through the renderer; the painter is left as it was.
    void paintVisibleShapes(QPainter *painter, const QVector<VisibleShapes::Entry> &visible);
    // Under the painter's transform, which maps view pixels.
    void paintPaperBorder(QPainter *painter);
    // Of the shapes (bottom first), those that can show in the area; the
    // area and the entries are in the device pixels toDevice maps the view's
    // pixels to.
    QVector<VisibleShapes::Entry> visibleShapes(const QRect &area, const QList<SketchShape *> &shapes,
                                                const QTransform &toDevice = QTransform()) const;
    // How many shapes a repaint of the whole view draws.
    int paintedShapeCount() const;
    // The shapes, few, reach a small share of the view.
    bool reachesLittleOfView(const QList<SketchShape *> &shapes) const;
    // Whether the view's own repaint keeps the outlines of the shapes it
    // paints (SketchShape::prepareToPaint); no other paint does.
    bool keepsOutlinesWhenPainting() const;
    // How the view paints its shapes: the handles of selected members in
    // the view's look, each shape antialiased as it asks, outlines kept when
    // magnified, the outlines of texts painted large kept.
    PageRenderer::Style shapePaintStyle() const;

    int m_currentToolType;
    int m_scrollX = 0;
    int m_scrollY = 0;
    SketchDocument *m_document = nullptr;
    QPointer<SketchDocument> m_sourceDocument;
    QPointer<SketchGroup> m_editedGroup;
    QPointer<SketchLayer> m_currentLayer;
    QHash<int, SketchTool *> m_tools;
    // The current tool got the press of the gesture in progress, so its
    // release and double click may follow.
    bool m_toolPressed = false;
    // Whether the drag over the view, as it entered, may add shapes.
    bool m_dragOffersShapes = false;
    std::optional<QPoint> m_urlsDropPoint;
    bool m_armed = false;
    Qt::MouseButton m_pressedButton = Qt::NoButton;
    Qt::KeyboardModifiers m_keyboardModifiers = Qt::NoModifier;
    QPointF m_lastPressPos;
    QScrollBar *m_hScrollBar = nullptr;
    QScrollBar *m_vScrollBar = nullptr;
    QWidget *m_scrollCorner = nullptr;
    bool m_hScrollBarFollows = true;
    bool m_vScrollBarFollows = true;
    bool m_gridVisible = false;
    bool m_autoSliceVisible = true;
    SaveFileNameAsker m_saveFileNameAsker;
    // The file as this view last read or wrote it.
    FileStamp m_fileStamp;
    int m_undecodableLine = 0;
    // Goes before the editor and the history, which it watches.
    std::unique_ptr<ShapeTextEdit> m_textEdit;
    std::unique_ptr<MovePreview> m_movePreview;
    PageRepainter m_repainter{this};
};

#endif // SKETCHDOCUMENTVIEW_H
