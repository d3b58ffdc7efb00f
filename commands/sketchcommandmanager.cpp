#include "commands/sketchcommandmanager.h"

#include "commands/sketchcommand.h"
#include "editor/sketchdocumentview.h"

#include <QScopedValueRollback>
#include <QTimer>

#include <memory>

SketchCommandManager::SketchCommandManager(SketchView *view)
    : QObject(view)
    , m_view(view)
{
}

SketchCommandManager::~SketchCommandManager()
{
    m_lastCommand = nullptr;
    deleteAll(m_undoStack);
    deleteAll(m_redoStack);
    deleteAll(m_refused);
}

SketchDocumentView *SketchCommandManager::documentView() const
{
    return dynamic_cast<SketchDocumentView *>(m_view);
}

bool SketchCommandManager::refusesStep(const char *what)
{
    if (!m_stepping)
        return false;
    Q_ASSERT_X(false, what, "a step recorded while another step runs");
    return true;
}

template<typename Operation>
void SketchCommandManager::runStep(Operation operation)
{
    const QScopedValueRollback<bool> stepping(m_stepping, true);
    operation();
}

void SketchCommandManager::push(SketchCommand *command, const QString &text)
{
    if (!command)
        return;
    if (refusesStep("SketchCommandManager::push")) {
        m_refused.append(command);
        return;
    }
    // A command made before the editor took its text in still goes after it.
    announceChange();
    // The undone commands describe states that this edit branches away from;
    // kept, they would later act on a model that no longer matches them.
    if (m_cleanIndex > m_undoStack.size())
        m_cleanIndex = -1;
    deleteAll(m_redoStack);
    command->setText(text);
    m_lastCommand = command;
    runStep([command] { command->execute(); });
    m_undoStack.append(command);
    emit changed(false);

    if (m_announcing) {
        // The view's own step, stored for a change whose event is still
        // running: the listeners hear of it once the event is over.
        tellAfterTheEvent();
    } else {
        tellThePush();
    }
    // The listeners may have moved the history meanwhile.
    m_view->repaintHistoryStep(m_undoStack.isEmpty() || m_undoStack.last() != command ? nullptr : command);
}

void SketchCommandManager::undo()
{
    if (!m_enabled || refusesStep("SketchCommandManager::undo"))
        return;
    emit m_view->historyMoving();
    if (m_view->takeBackGesture())
        return;
    // Whatever is held outside the document goes in first: the step taken
    // back may be the one that takes it in.
    announceChange();
    SketchCommand *command = nullptr;
    if (!m_undoStack.isEmpty()) {
        command = m_undoStack.takeLast();
        m_lastCommand = command;
        runStep([command] { command->undo(); });
        m_redoStack.append(command);
    }
    emit changed(true);
    if (command)
        tellTheStepTaken();
    m_view->repaintHistoryStep(m_redoStack.isEmpty() || m_redoStack.last() != command ? nullptr : command);
}

void SketchCommandManager::redo()
{
    if (!m_enabled || refusesStep("SketchCommandManager::redo"))
        return;
    emit m_view->historyMoving();
    if (m_view->takeBackGesture())
        return;
    announceChange();
    SketchCommand *command = nullptr;
    if (!m_redoStack.isEmpty()) {
        command = m_redoStack.takeLast();
        m_lastCommand = command;
        runStep([command] { command->redo(); });
        m_undoStack.append(command);
    }
    emit changed(true);
    if (command)
        tellTheStepTaken();
    m_view->repaintHistoryStep(m_undoStack.isEmpty() || m_undoStack.last() != command ? nullptr : command);
}

void SketchCommandManager::clear()
{
    if (!m_enabled)
        return;
    // A gesture's pending command holds shapes that the history may own, or
    // that the caller is about to replace (opening a file): it goes first.
    m_view->takeBackGesture();
    m_cleanIndex = isClean() ? 0 : -1;
    m_lastCommand = nullptr;
    deleteAll(m_undoStack);
    deleteAll(m_redoStack);
    m_view->onUndoManagerChanged();
    m_view->onSelectionChanged();
    m_view->update();
}

void SketchCommandManager::announceChange()
{
    if (m_announcing || m_stepping)
        return;
    const QScopedValueRollback<bool> announcing(m_announcing, true);
    emit changing();
}

bool SketchCommandManager::withdrawCommand(SketchCommand *command)
{
    if (refusesStep("SketchCommandManager::withdrawCommand") || !command || m_undoStack.isEmpty()
        || m_undoStack.last() != command)
        return false;
    // A save since the push wrote the step, which nothing can give back now.
    if (m_cleanIndex >= m_undoStack.size())
        m_cleanIndex = -1;
    m_undoStack.removeLast();
    if (m_lastCommand == command)
        m_lastCommand = nullptr;
    const std::unique_ptr<SketchCommand> withdrawn(command);
    runStep([command] { command->undo(); });
    emit changed(false);
    // Every withdrawal passes here, whichever tool takes its step back: the
    // page changed, as after an undo.
    tellTheStepTaken();
    return true;
}

void SketchCommandManager::tellTheStepTaken()
{
    m_noticesDue = false;
    m_view->onUndoManagerChanged();
    m_view->onSelectionChanged();
    m_view->onSketchChanged();
}

void SketchCommandManager::tellAfterTheEvent()
{
    if (m_noticesDue)
        return;
    m_noticesDue = true;
    // Dropped with the manager, which goes with its view.
    QTimer::singleShot(0, static_cast<QObject *>(this), [this] { tellDueNotices(); });
}

void SketchCommandManager::tellDueNotices()
{
    if (m_noticesDue)
        tellThePush();
}

void SketchCommandManager::tellThePush()
{
    m_noticesDue = false;
    m_view->onUndoManagerChanged();
    m_view->onSketchChanged();
    m_view->onSelectionChanged();
}

void SketchCommandManager::deleteAll(QVector<SketchCommand *> &stack)
{
    const QVector<SketchCommand *> commands = stack;
    stack.clear();
    for (SketchCommand *command : commands) {
        if (command == m_lastCommand)
            m_lastCommand = nullptr;
        delete command;
    }
}
