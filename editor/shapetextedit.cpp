#include "editor/shapetextedit.h"

#include "commands/sketchcommandmanager.h"
#include "commands/sketchcommandupdate.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchtexteditor.h"
#include "editor/sketchtooltype.h"
#include "model/geometry/coordinates.h"
#include "model/sketchshape.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTextDocument>
#include <QTransform>

namespace {

// The editor is never smaller than this.
constexpr int kMinimumEditorWidth = 150;
constexpr int kMinimumEditorHeight = 80;

} // namespace

ShapeTextEdit::ShapeTextEdit(SketchDocumentView *view, SketchTextEditor *editor, SketchCommandManager *history)
    : m_view(view),
      m_editor(editor),
      m_history(history)
{
    connect(m_history, &SketchCommandManager::changing, this, &ShapeTextEdit::historyChanging);
    connect(m_history, &SketchCommandManager::changed, this, &ShapeTextEdit::historyChanged);
    connect(m_view, &SketchView::selectionChanged, this, &ShapeTextEdit::selectionChanged);
    connect(m_editor, &QTextEdit::textChanged, this, &ShapeTextEdit::followTypedText);
    m_view->installEventFilter(this);
}

ShapeTextEdit::~ShapeTextEdit()
{
    m_view->removeEventFilter(this);
}

bool ShapeTextEdit::takes(const SketchShape *shape, Mode mode)
{
    if (!shape || SketchDocumentView::isOutOfReach(shape))
        return false;
    // Nor a member of a locked group.
    for (const SketchShape *level = shape; level; level = level->group()) {
        if (level->isLocked())
            return false;
    }
    return mode == Name || shape->isClosed();
}

// --- The three verbs ------------------------------------------------------------

bool ShapeTextEdit::begin(SketchShape *shape, Mode mode, SketchCommand *newShapeCommand)
{
    if (m_busy || m_view->currentToolType() == SketchToolTypeSlice || !takes(shape, mode)
        || !m_view->isInDocument(shape))
        return false;
    // Asked again for the edit that is open, it commits what was typed and
    // goes on, the caret where it was.
    if (m_open && m_shape == shape && m_mode == mode) {
        commit();
        m_editor->setFocus(Qt::OtherFocusReason);
        return true;
    }
    // The user moves on from the open edit: what was typed goes in, and a
    // new box stays, so nothing the caller read has gone.
    const QPointer<SketchShape> target = shape;
    if (m_open) {
        m_newShapeCommand = nullptr;
        close(true);
        if (!target || !takes(target, mode) || !m_view->isInDocument(target))
            return false;
    }
    bool selected = false;
    {
        const QScopedValueRollback<bool> busy(m_busy, true);
        // The edit is tied to its shape in the selection: a shape that is
        // not in it comes in, with the groups around it.
        for (SketchShape *level = shape; level; level = level->group()) {
            if (level->isSelected())
                continue;
            level->setSelected(true);
            level->setActiveHandle(SketchHandleInside);
            selected = true;
        }
        m_open = true;
        m_shape = shape;
        m_mode = mode;
        m_newShapeCommand = newShapeCommand;
        m_shapeHad = edited();
        m_editor->setPlainText(m_shapeHad);
        m_openedWith = m_editor->toPlainText();
        place();
        m_editor->show();
        m_editor->setFocus(Qt::OtherFocusReason);
        // The page leaves out the text the editor shows.
        if (SketchShape *shown = textShown())
            m_view->repaintShapes({shown});
        m_view->updateScrollBars();
        followTypedText();
        emit openChanged(true);
    }
    if (selected)
        m_view->onSelectionChanged();
    return true;
}

bool ShapeTextEdit::commit()
{
    if (!m_open || m_busy || !hasTypedText())
        return false;
    const QScopedValueRollback<bool> busy(m_busy, true);
    // What an input method still composes lands with the rest, as the
    // platform commits it when the focus leaves a field.
    m_editor->commitPreedit();
    // The shape holds a text now: it stays, whatever the edit comes to.
    m_newShapeCommand = nullptr;
    SketchShape *shape = m_shape.data();
    const QString text = m_editor->toPlainText();
    if (!shape || !m_view->isInDocument(shape) || !takes(shape, m_mode) || text == m_openedWith)
        return false;
    m_openedWith = text;
    record(text);
    m_shapeHad = edited();
    followTypedText();
    return true;
}

void ShapeTextEdit::close(bool accept)
{
    if (!m_open || m_busy)
        return;
    if (accept)
        commit();
    else
        m_editor->dropPreedit();
    SketchCommand *newShape = accept ? nullptr : m_newShapeCommand;
    const QScopedValueRollback<bool> busy(m_busy, true);
    SketchShape *shown = textShown();
    m_open = false;
    m_newShapeCommand = nullptr;
    hideEditor();
    m_editor->showPlain();
    // The range is the paper's again, and the page shows the text as stored.
    m_view->updateScrollBars();
    if (shown && m_view->isInDocument(shown))
        m_view->repaintShapes({shown});
    followTypedText();
    emit openChanged(false);
    if (newShape)
        withdrawNewShape(newShape);
}

// --- What the others ask --------------------------------------------------------------

SketchShape *ShapeTextEdit::shape() const
{
    return m_open ? m_shape.data() : nullptr;
}

bool ShapeTextEdit::hasTypedText() const
{
    return m_open && m_shape
        && (m_editor->toPlainText() != m_openedWith || !m_editor->preeditText().isEmpty());
}

SketchShape *ShapeTextEdit::textShown() const
{
    SketchShape *shape = this->shape();
    if (m_mode != Text || !shape || m_editor->paintingShape() != shape)
        return nullptr;
    return shape;
}

void ShapeTextEdit::place()
{
    SketchShape *shape = this->shape();
    if (!shape)
        return;
    const QTransform transform = m_view->shapeTransform(shape);
    QRect area = pixelRect(transform.mapRect(QRectF(pixelRect(shape->textRect()))));
    area.setWidth(qMax(area.width(), kMinimumEditorWidth));
    area.setHeight(qMax(area.height(), kMinimumEditorHeight));
    m_editor->setGeometry(area);
    if (m_mode == Text)
        m_editor->showAsPainted(shape, transform);
    else
        m_editor->showPlain();
}

// --- What the edit listens to ------------------------------------------------------------

void ShapeTextEdit::historyChanging()
{
    if (!m_open || m_busy)
        return;
    // Another step follows: the box a tool has just made for this text
    // stays, whatever was typed.
    m_newShapeCommand = nullptr;
    commit();
}

void ShapeTextEdit::historyChanged(bool historyMoved)
{
    if (!m_open || m_busy)
        return;
    // What was typed went in as the change was announced. Undo and Redo end
    // the edit, as does a step after which there is nothing to type into
    // any more: typing on would write over a shape the user no longer works
    // with.
    if (historyMoved || !canGoOn()) {
        close(false);
        return;
    }
    // The step may have changed the shape's font, size, colour, place or
    // turn: the editor shows the text as the shape paints it now.
    place();
}

void ShapeTextEdit::selectionChanged()
{
    // Inside a step the selection is half-way; the step's end tells.
    if (!m_open || m_busy || m_history->isStepping())
        return;
    if (!canGoOn())
        close(true);
}

bool ShapeTextEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view || !m_open)
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // A press on the page ends the edit before the page sees it; a right
        // press over the editor is the editor's.
        const auto *press = static_cast<QMouseEvent *>(event);
        const bool overEditor = m_editor->rect().contains(m_editor->mapFromGlobal(press->globalPos()));
        if (!(press->button() == Qt::RightButton && overEditor))
            close(true);
        return false;
    }
    case QEvent::KeyPress:
        // Escape from the editor (which leaves it to its page) or the page.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
            close(false);
            return true;
        }
        return false;
    case QEvent::FocusIn:
    case QEvent::Show:
        // Back on the page, the keys go on into the open editor.
        m_editor->setFocus(Qt::OtherFocusReason);
        return false;
    default:
        return false;
    }
}

// --- Helpers ------------------------------------------------------------------------------

QString ShapeTextEdit::edited() const
{
    const SketchShape *shape = m_shape.data();
    if (!shape)
        return QString();
    return m_mode == Text ? shape->text() : shape->name();
}

bool ShapeTextEdit::canGoOn() const
{
    SketchShape *shape = m_shape.data();
    return shape && m_view->isInDocument(shape) && takes(shape, m_mode) && edited() == m_shapeHad
        && SketchDocumentView::isInSelection(shape);
}

void ShapeTextEdit::record(const QString &text)
{
    SketchShape *shape = m_shape.data();
    auto *command = new SketchCommandUpdate(m_view, shape);
    if (m_mode == Text) {
        shape->setText(text);
        shape->updateBlurImage();
        m_history->push(command, QStringLiteral("saveText"));
        return;
    }
    shape->setName(text);
    for (SketchShape *frame : qAsConst(shape->frames()))
        frame->setName(text);
    m_history->push(command, QStringLiteral("saveId"));
}

void ShapeTextEdit::withdrawNewShape(SketchCommand *command)
{
    if (m_mode != Text || !m_shape || !m_shape->text().isEmpty())
        return;
    if (m_history->withdrawCommand(command))
        m_view->update();
}

void ShapeTextEdit::hideEditor()
{
    if (m_editor->isHidden())
        return;
    // Asked of the window, which keeps its focus widget while another
    // window (a menu, a box) is active.
    const QWidget *focused = m_view->window()->focusWidget();
    const bool hadFocus = focused && (focused == m_editor || m_editor->isAncestorOf(focused));
    m_editor->hide();
    if (hadFocus)
        m_view->setFocus(Qt::OtherFocusReason);
}

void ShapeTextEdit::followTypedText()
{
    const bool typed = hasTypedText();
    if (typed == m_typedReported)
        return;
    m_typedReported = typed;
    emit typedTextChanged();
}
