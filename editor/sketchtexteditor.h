#ifndef SKETCHTEXTEDITOR_H
#define SKETCHTEXTEDITOR_H

#include "model/sketchtextlayout.h"

#include <QBasicTimer>
#include <QList>
#include <QPointer>
#include <QPolygonF>
#include <QRect>
#include <QTextCharFormat>
#include <QTextEdit>
#include <QTransform>
#include <QVector>

class QMouseEvent;
class SketchShape;

// The view's in-place editor of a shape's text or of a name.
//
// Editing a shape's text, it shows the text being typed as the shape will
// paint it on the page: the layout the shape paints with (its font, colour,
// alignment, wrap width, vertical centring and cut), under the transform
// that puts the shape on the view (its zoom, and turn), over a transparent
// background through which the page shows. The view leaves the shape's own
// text out of the page meanwhile, so that committing the text changes
// nothing on screen but the editor's frame. Before a shape is given, and
// for a name, it is a plain text edit.
//
// What is typed, the undo steps within the editor, the clipboard and the
// keys that only edit are QTextEdit's, and so is what an input method
// composes (the preedit) until it is committed. QTextEdit's own layout of
// the document is never shown: the preedit shows at the caret within the
// shown lines, marked as the input method asks; where a click or a key that
// moves between lines puts the caret follows the shown lines, and the caret
// and the selection are drawn over them.
//
// What the page cuts off beyond the shape's text area (lines below it, and
// what reaches past its sides) is shown dimmed, so that nothing typed goes
// unseen and the user sees that it will not print; where that lies past
// the editor, a pane of the editor's own under it, on its parent, shows it,
// and the caret with it, and takes the clicks on it. The page itself still
// cuts.
//
// The program's own texts (programtexts.h: copied shapes, a style, a
// material) stand for shapes, never for what a shape says: the editor takes
// none of them. A drag of one is left to the page under the editor, which
// places a material where it is dropped, and the paste key, while the
// clipboard holds one, is left to the window's own Paste.
//
// Owns its blink timer and that pane; the shape belongs to its layer and
// may go at any time, which makes the editor plain.
class SketchTextEditor : public QTextEdit
{
    Q_OBJECT

public:
    explicit SketchTextEditor(QWidget *parent = nullptr);
    ~SketchTextEditor() override;

    // Shows the text as the shape paints it; toView maps the shape's own
    // units to the coordinates of the editor's parent.
    void showAsPainted(SketchShape *shape, const QTransform &toView);
    void showPlain();
    // The shape whose paint is shown; null while plain.
    SketchShape *paintingShape() const;
    // What an input method composes, as QTextEdit holds it; empty when
    // nothing is composed.
    QString preeditText() const;
    // Takes what an input method still composes into the text, once, where
    // it is composed, as the platform commits it when the focus leaves a
    // field: the input method is asked to commit, then reset; what it does
    // not commit either way is committed here, so that no composition is
    // lost where no input method answers. A press in the editor does this
    // before the caret moves.
    void commitPreedit();
    // Throws away what is composed; the input method forgets it too, and
    // what it commits as it does is refused.
    void dropPreedit();

    // The text typed so far, with what an input method composes at the
    // caret, laid out as the shape paints it on the page, in the shape's
    // units. Only while showing as painted.
    SketchTextLayout shownLayout() const;
    // Where the text shown reaches past the editor, in its parent's
    // coordinates: the pane that shows it there; empty when nothing does.
    QRect overflowGeometry() const;
    // The editor and all the text it shows, with room for the caret, in its
    // parent's coordinates, also where the parent does not reach; empty
    // while hidden.
    QRect textReach() const;
    // The shape's units to the viewport's pixels.
    QTransform toViewport() const;
    // Where the caret is drawn, in the viewport's pixels; empty while
    // plain.
    QRect caretRect() const;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void setVisible(bool visible) override;

signals:
    // The caret shown has moved (typing, a key, a click, the input method),
    // to the rectangle given in the parent's coordinates.
    void caretMoved(const QRect &caret);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Text dragged in from elsewhere is taken as a copy (dropanswer.h).
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    // Whether the text stays within SketchTextLayout::MaxTextLength with
    // that many characters in place of the selection: the editor makes no
    // longer text, neither typed nor pasted nor dropped.
    bool leavesRoomFor(int inserted) const;

    // A run of the preedit in a format of its own; start is from the
    // preedit's first character.
    struct PreeditFormat
    {
        int start;
        int length;
        QTextCharFormat format;
    };

    bool showsAsPainted() const;
    // The drag's answer once the text edit has taken it or not.
    void answerDrag(QDropEvent *event) const;
    void setTransparent(bool transparent);
    // Where in the text the preedit stands (-1: nothing).
    int preeditStart() const;
    QString shownText() const;
    // A position of the text typed in the text shown, and back: a position
    // within the preedit goes to where it is composed.
    int shownPosition(int position) const;
    int typedPosition(int shownPosition) const;
    SketchTextLayout::Caret shownCaret(const SketchTextLayout &layout) const;
    bool showsCaret() const;
    // A rectangle in the shape's units on the viewport, in whole pixels.
    QRect onViewport(const QRectF &rect) const;
    // Draws the text shown, the selection, the preedit's marks and the
    // caret through the transform from the shape's units.
    void paintShown(QPainter *painter, const QTransform &transform) const;
    void paintPreedit(QPainter *painter, const SketchTextLayout &layout, bool underlines) const;
    void paintOverflow(QPainter *painter) const;
    // The area the text shown covers, in the parent's coordinates; empty
    // while plain or hidden.
    QPolygonF shownCover() const;
    void placeOverflow();
    // A mouse event on the pane, passed on as if it came to the viewport.
    void mouseOnOverflow(QMouseEvent *event);
    void repaintShown();
    // The text position shown nearest to a point of the viewport.
    SketchTextLayout::Caret caretAt(const QPointF &point) const;
    // Where QTextEdit's own layout has the position, in viewport pixels:
    // events carried there reach the same text as the point shown.
    QPointF documentPoint(int position) const;
    // Passes a mouse event on to QTextEdit at the place of the text shown
    // under it, and makes sure the caret ends there.
    template<typename Handler>
    void forwardMouse(QMouseEvent *event, Handler handler);
    bool movedCaret(const QKeyEvent *event, SketchTextLayout::Caret *caret) const;
    // After a key QTextEdit handled while the preedit was composed: the
    // preedit stands at the caret, where the input method will commit it.
    void keepPreeditAtCaret(const QString &preedit);
    void showCaretAfresh();
    // The caret moved: shown afresh, the input method and the view told.
    void followCaret();
    // The editor or a widget it lies in (up to its window) moved or changed
    // size: once the layout that follows has settled, the input method is
    // told where the caret is now, so that its candidates open there.
    // Qt tells it only of the editor's own moves.
    void followPlacement();
    void tellInputMethodWhereTheCaretIs();
    // Watches the widgets the editor lies in for followPlacement().
    void watchAncestors();

    QPointer<SketchShape> m_shape;
    QMetaObject::Connection m_shapeGone;
    QTransform m_toView;
    QBasicTimer m_blinkTimer;
    bool m_caretShown = true;
    // The line the caret shows on, where its position ends one line and
    // starts the next (-1: the later one); set by the keys and clicks that
    // place it so, forgotten on any other move.
    int m_caretLine = -1;
    // The input method's marks in the preedit and its caret there.
    QVector<PreeditFormat> m_preeditFormats;
    int m_preeditCaret = 0;
    bool m_preeditCaretShown = true;
    // How many commits input method events have brought: whether the input
    // method committed when asked is told from it.
    int m_inputMethodCommits = 0;
    // The input method is being reset to drop what it composes: what it
    // sends meanwhile is refused.
    bool m_refusingCommits = false;
    // Shows the text past the editor; a sibling under it, deleted with it.
    QPointer<QWidget> m_overflow;
    // The widgets from the parent up to the window, watched for moves.
    QList<QPointer<QWidget>> m_ancestors;
    bool m_placementToTell = false;
};

#endif // SKETCHTEXTEDITOR_H
