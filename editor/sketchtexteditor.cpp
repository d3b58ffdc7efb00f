#include "editor/sketchtexteditor.h"

#include "model/sketchshape.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QTextCursor>
#include <QtMath>

namespace {

// The selection shows through, so that the text keeps its own colour.
constexpr int kSelectionAlpha = 110;

} // namespace

SketchTextEditor::SketchTextEditor(QWidget *parent)
    : QTextEdit(parent)
{
    connect(this, &QTextEdit::cursorPositionChanged, this, &SketchTextEditor::showCaretAfresh);
    // A change anywhere may move every line: they are centred as a block.
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (showsAsPainted())
            viewport()->update();
    });
    connect(this, &QTextEdit::selectionChanged, this, [this] {
        if (showsAsPainted())
            viewport()->update();
    });
}

void SketchTextEditor::showAsPainted(SketchShape *shape, const QTransform &toView)
{
    disconnect(m_shapeGone);
    m_shape = shape;
    m_toView = toView;
    setTransparent(shape != nullptr);
    // A shape that goes leaves the text to a plain editor.
    if (shape)
        m_shapeGone = connect(shape, &QObject::destroyed, this, [this] { setTransparent(false); });
}

void SketchTextEditor::showPlain()
{
    showAsPainted(nullptr, QTransform());
}

SketchShape *SketchTextEditor::paintingShape() const
{
    return m_shape.data();
}

bool SketchTextEditor::showsAsPainted() const
{
    return !m_shape.isNull();
}

void SketchTextEditor::setTransparent(bool transparent)
{
    viewport()->update();
    // QTextEdit's own layout may run past the viewport; nothing of it is
    // shown, nor scrolled.
    viewport()->setAutoFillBackground(!transparent);
    const Qt::ScrollBarPolicy bars = transparent ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    setHorizontalScrollBarPolicy(bars);
    setVerticalScrollBarPolicy(bars);
}

SketchTextLayout SketchTextEditor::shownLayout() const
{
    Q_ASSERT(showsAsPainted());
    return m_shape->textLayout(document()->toPlainText(), viewport());
}

QTransform SketchTextEditor::toViewport() const
{
    const QPoint origin = pos() + viewport()->pos();
    return m_toView * QTransform::fromTranslate(-origin.x(), -origin.y());
}

QRect SketchTextEditor::caretRect() const
{
    if (!showsAsPainted())
        return QRect();
    const QRectF caret = toViewport().mapRect(shownLayout().caretRect(textCursor().position()));
    return QRect(qFloor(caret.left()), qFloor(caret.top()), qMax(1, qCeil(caret.width())),
                 qMax(1, qCeil(caret.height())));
}

QVariant SketchTextEditor::inputMethodQuery(Qt::InputMethodQuery query) const
{
    if (showsAsPainted() && query == Qt::ImCursorRectangle)
        return caretRect().translated(viewport()->pos());
    return QTextEdit::inputMethodQuery(query);
}

// --- Painting ------------------------------------------------------------------

void SketchTextEditor::paintEvent(QPaintEvent *event)
{
    if (!showsAsPainted()) {
        QTextEdit::paintEvent(event);
        return;
    }
    const SketchTextLayout layout = shownLayout();
    const QTransform transform = toViewport();
    QPainter painter(viewport());
    painter.setTransform(transform);
    // As the page paints the shape.
    painter.setRenderHint(QPainter::Antialiasing, m_shape->needsAntialiasing());
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        QColor highlight = palette().color(QPalette::Highlight);
        highlight.setAlpha(kSelectionAlpha);
        for (const QRectF &rect : layout.selectionRects(cursor.selectionStart(), cursor.selectionEnd()))
            painter.fillRect(rect, highlight);
    }
    layout.paint(&painter);
    if (hasFocus() && m_caretShown && !isReadOnly()) {
        const QRectF caret = layout.caretRect(cursor.position());
        painter.resetTransform();
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(m_shape->fontColor(), 0));
        painter.drawLine(transform.map(QLineF(caret.topLeft(), caret.bottomRight())));
    }
}

void SketchTextEditor::scrollContentsBy(int dx, int dy)
{
    if (showsAsPainted())
        viewport()->update();
    else
        QTextEdit::scrollContentsBy(dx, dy);
}

// --- Caret ------------------------------------------------------------------------

void SketchTextEditor::showCaretAfresh()
{
    m_caretShown = true;
    m_blinkTimer.stop();
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash > 0)
        m_blinkTimer.start(flash / 2, this);
    if (showsAsPainted())
        viewport()->update();
}

void SketchTextEditor::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    showCaretAfresh();
}

void SketchTextEditor::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    m_blinkTimer.stop();
    if (showsAsPainted())
        viewport()->update();
}

void SketchTextEditor::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_blinkTimer.timerId()) {
        QTextEdit::timerEvent(event);
        return;
    }
    m_caretShown = !m_caretShown;
    if (showsAsPainted())
        viewport()->update(caretRect().adjusted(-1, -1, 1, 1));
}

// --- Positions --------------------------------------------------------------------

int SketchTextEditor::positionAt(const QPointF &point) const
{
    return shownLayout().positionAt(toViewport().inverted().map(point));
}

QPointF SketchTextEditor::documentPoint(int position) const
{
    QTextCursor cursor(document());
    cursor.setPosition(qBound(0, position, document()->characterCount() - 1));
    return QRectF(QTextEdit::cursorRect(cursor)).center();
}

template<typename Handler>
void SketchTextEditor::forwardMouse(QMouseEvent *event, Handler handler)
{
    if (!showsAsPainted()) {
        handler(event);
        return;
    }
    QMouseEvent moved(event->type(), documentPoint(positionAt(event->localPos())), event->windowPos(),
                      event->screenPos(), event->button(), event->buttons(), event->modifiers(), event->source());
    handler(&moved);
    event->setAccepted(moved.isAccepted());
}

void SketchTextEditor::mousePressEvent(QMouseEvent *event)
{
    forwardMouse(event, [this](QMouseEvent *e) { QTextEdit::mousePressEvent(e); });
}

void SketchTextEditor::mouseMoveEvent(QMouseEvent *event)
{
    forwardMouse(event, [this](QMouseEvent *e) { QTextEdit::mouseMoveEvent(e); });
}

void SketchTextEditor::mouseReleaseEvent(QMouseEvent *event)
{
    forwardMouse(event, [this](QMouseEvent *e) { QTextEdit::mouseReleaseEvent(e); });
}

void SketchTextEditor::mouseDoubleClickEvent(QMouseEvent *event)
{
    forwardMouse(event, [this](QMouseEvent *e) { QTextEdit::mouseDoubleClickEvent(e); });
}

void SketchTextEditor::dragMoveEvent(QDragMoveEvent *event)
{
    if (!showsAsPainted()) {
        QTextEdit::dragMoveEvent(event);
        return;
    }
    QDragMoveEvent moved(documentPoint(positionAt(event->posF())).toPoint(), event->possibleActions(),
                         event->mimeData(), event->mouseButtons(), event->keyboardModifiers());
    QTextEdit::dragMoveEvent(&moved);
    event->setDropAction(moved.dropAction());
    event->setAccepted(moved.isAccepted());
}

void SketchTextEditor::dropEvent(QDropEvent *event)
{
    if (!showsAsPainted()) {
        QTextEdit::dropEvent(event);
        return;
    }
    QDropEvent moved(documentPoint(positionAt(event->posF())), event->possibleActions(), event->mimeData(),
                     event->mouseButtons(), event->keyboardModifiers());
    QTextEdit::dropEvent(&moved);
    event->setDropAction(moved.dropAction());
    event->setAccepted(moved.isAccepted());
}

// --- Keys ---------------------------------------------------------------------------

int SketchTextEditor::movedPosition(const QKeyEvent *event) const
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (modifiers != Qt::NoModifier)
        return -1;
    const SketchTextLayout layout = shownLayout();
    const int position = textCursor().position();
    switch (event->key()) {
    case Qt::Key_Up:
        return layout.positionAbove(position);
    case Qt::Key_Down:
        return layout.positionBelow(position);
    case Qt::Key_Home:
        return layout.lineStart(layout.lineOf(position));
    case Qt::Key_End:
        return layout.lineEnd(layout.lineOf(position));
    case Qt::Key_PageUp:
        return layout.positionOnFirstLine(position);
    case Qt::Key_PageDown:
        return layout.positionOnLastLine(position);
    default:
        return -1;
    }
}

void SketchTextEditor::keyPressEvent(QKeyEvent *event)
{
    // The keys that move between lines follow the lines shown; every other
    // key is QTextEdit's.
    const int position = showsAsPainted() ? movedPosition(event) : -1;
    if (position < 0) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.setPosition(position, event->modifiers() & Qt::ShiftModifier ? QTextCursor::KeepAnchor
                                                                       : QTextCursor::MoveAnchor);
    setTextCursor(cursor);
    event->accept();
}
