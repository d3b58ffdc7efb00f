#ifndef SKETCHTEXTEDITOR_H
#define SKETCHTEXTEDITOR_H

#include "model/sketchtextlayout.h"

#include <QBasicTimer>
#include <QPointer>
#include <QRect>
#include <QTextEdit>
#include <QTransform>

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
// keys that only edit are QTextEdit's. QTextEdit's own layout of the
// document is never shown: where a click or a key that moves between lines
// puts the caret follows the shown lines, and the caret and the selection
// are drawn over them.
//
// Owns nothing but its blink timer; the shape belongs to its layer and may
// go at any time, which makes the editor plain.
class SketchTextEditor : public QTextEdit
{
    Q_OBJECT

public:
    explicit SketchTextEditor(QWidget *parent = nullptr);

    // Shows the text as the shape paints it; toView maps the shape's own
    // units to the coordinates of the editor's parent.
    void showAsPainted(SketchShape *shape, const QTransform &toView);
    void showPlain();
    // The shape whose paint is shown; null while plain.
    SketchShape *paintingShape() const;

    // The text typed so far, laid out as the shape paints it on this
    // editor, in the shape's units. Only while showing as painted.
    SketchTextLayout shownLayout() const;
    // The shape's units to the viewport's pixels.
    QTransform toViewport() const;
    // Where the caret is drawn, in the viewport's pixels; empty while
    // plain.
    QRect caretRect() const;

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    bool showsAsPainted() const;
    void setTransparent(bool transparent);
    // The text position shown nearest to a point of the viewport.
    int positionAt(const QPointF &point) const;
    // Where QTextEdit's own layout has the position, in viewport pixels:
    // events carried there reach the same text as the point shown.
    QPointF documentPoint(int position) const;
    // Passes a mouse event on to QTextEdit at the place of the text shown
    // under it, and makes sure the caret ends there.
    template<typename Handler>
    void forwardMouse(QMouseEvent *event, Handler handler);
    int movedPosition(const QKeyEvent *event) const;
    void showCaretAfresh();

    QPointer<SketchShape> m_shape;
    QMetaObject::Connection m_shapeGone;
    QTransform m_toView;
    QBasicTimer m_blinkTimer;
    bool m_caretShown = true;
};

#endif // SKETCHTEXTEDITOR_H
