#include "editor/shapetextedit.h"

#include "commands/sketchcommandmanager.h"
#include "commands/sketchcommandupdate.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchtexteditor.h"
#include "model/geometry/coordinates.h"
#include "model/sketchshape.h"

#include <QScopedValueRollback>
#include <QTextDocument>
#include <QTransform>

namespace {

// The editor is never smaller than this.
constexpr int kMinimumEditorWidth = 150;
constexpr int kMinimumEditorHeight = 80;

} // namespace

bool ShapeTextEdit::takes(const SketchShape *shape, int mode)
{
    if (!shape || SketchDocumentView::isOnLockedLayer(shape))
        return false;
    return mode == Name || shape->isClosed();
}

ShapeTextEdit::ShapeTextEdit(SketchDocumentView *view, SketchShape *shape, int mode)
    : m_view(view),
      m_shape(shape),
      m_mode(mode == Name ? Name : Text)
{
    SketchTextEditor *editor = m_view->textEditor();
    m_shapeHad = edited();
    editor->setPlainText(m_shapeHad);
    m_openedWith = editor->toPlainText();
    place();
    editor->show();
    editor->setFocus(Qt::OtherFocusReason);
}

bool ShapeTextEdit::hasTypedText() const
{
    const SketchTextEditor *editor = m_view->textEditor();
    return m_shape && !editor->isHidden()
        && (editor->toPlainText() != m_openedWith || !editor->preeditText().isEmpty());
}

SketchShape *ShapeTextEdit::textShown() const
{
    const SketchTextEditor *editor = m_view->textEditor();
    SketchShape *shape = m_shape.data();
    if (m_mode != Text || !shape || editor->isHidden() || editor->paintingShape() != shape)
        return nullptr;
    return shape;
}

bool ShapeTextEdit::canGoOn() const
{
    const SketchShape *shape = m_shape.data();
    return shape && m_view->isInDocument(shape) && edited() == m_shapeHad;
}

bool ShapeTextEdit::store()
{
    if (m_recording || !hasTypedText())
        return false;
    const QScopedValueRollback<bool> recording(m_recording, true);
    SketchTextEditor *editor = m_view->textEditor();
    // What an input method still composes lands with the rest, as the
    // platform commits it when the focus leaves a field.
    editor->commitPreedit();
    // The shape holds a text now: it stays, whatever the edit comes to.
    m_newShapeCommand = nullptr;
    SketchShape *shape = m_shape.data();
    if (!shape || !m_view->isInDocument(shape))
        return false;
    m_openedWith = editor->toPlainText();
    record(m_openedWith);
    m_shapeHad = edited();
    m_stored = true;
    return true;
}

void ShapeTextEdit::end(bool accept)
{
    const QScopedValueRollback<bool> recording(m_recording, true);
    SketchTextEditor *editor = m_view->textEditor();
    // What an input method still composes lands with the text stored, as the
    // platform commits it on leaving the field, and goes with the text
    // thrown away.
    if (accept)
        editor->commitPreedit();
    else
        editor->dropPreedit();
    // A shape that left the document while the editor was open (removed,
    // or taken away with its layer) keeps what it had. An edit whose text
    // is stored already (a save while it went on) and was not typed into
    // since has nothing to add: a step more would change nothing.
    SketchShape *shape = m_shape.data();
    const bool onPage = shape && m_view->isInDocument(shape);
    const QString text = editor->document()->toPlainText();
    if (accept && onPage && !(m_stored && text == m_openedWith)) {
        // Told of the step, the listeners find nothing typed any more.
        m_openedWith = text;
        record(text);
    }
    m_view->hideTextEditor();
    editor->showPlain();
    if (onPage && !accept)
        withdrawNewShape();
}

void ShapeTextEdit::place()
{
    SketchShape *shape = m_shape.data();
    if (!shape)
        return;
    const QTransform transform = m_view->shapeTransform(shape);
    QRect area = pixelRect(transform.mapRect(QRectF(pixelRect(shape->textRect()))));
    area.setWidth(qMax(area.width(), kMinimumEditorWidth));
    area.setHeight(qMax(area.height(), kMinimumEditorHeight));
    SketchTextEditor *editor = m_view->textEditor();
    editor->setGeometry(area);
    if (m_mode == Text)
        editor->showAsPainted(shape, transform);
    else
        editor->showPlain();
}

QString ShapeTextEdit::edited() const
{
    const SketchShape *shape = m_shape.data();
    if (!shape)
        return QString();
    return m_mode == Text ? shape->text() : shape->name();
}

void ShapeTextEdit::record(const QString &text)
{
    SketchShape *shape = m_shape.data();
    auto *command = new SketchCommandUpdate(m_view, shape);
    if (m_mode == Text) {
        shape->setText(text);
        shape->updateBlurImage();
        m_view->commandManager()->push(command, QStringLiteral("saveText"));
        return;
    }
    shape->setName(text);
    for (SketchShape *frame : qAsConst(shape->frames()))
        frame->setName(text);
    m_view->commandManager()->push(command, QStringLiteral("saveId"));
}

bool ShapeTextEdit::withdrawNewShape()
{
    // The tool's shape is new only while its command is the newest step: an
    // edit recorded over it since (a property set from a panel) keeps it.
    SketchCommand *command = m_newShapeCommand;
    m_newShapeCommand = nullptr;
    if (!command || m_mode != Text || !m_shape || !m_shape->text().isEmpty()
        || !m_view->commandManager()->withdrawCommand(command))
        return false;
    m_view->update();
    return true;
}
