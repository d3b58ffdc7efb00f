#ifndef SKETCHCOMMANDMANAGER_H
#define SKETCHCOMMANDMANAGER_H

#include <QObject>
#include <QString>
#include <QVector>

class SketchCommand;
class SketchDocumentView;
class SketchView;

// The undo and redo stacks of one view. Commands enter only through push,
// which executes them; undo and redo move them between the stacks and tell
// the view what happened. The manager owns every command on either stack.
//
// A push discards the redo stack: every stored command assumes the model is
// as its own execute or undo left it, so commands are undone and redone only
// in strict reverse order of their execution.
//
// The manager also keeps the position of the history that the last save
// wrote (its clean index, counted as undoCount() is): the page differs from
// its file whenever the history stands elsewhere. The position is lost, for
// good, when a push discards the undone steps it lies among, or a
// withdrawal takes away the step it stands on: no later step gives back
// what the save wrote.
//
// Every change of the document passes here, and the manager announces it
// to whoever holds work outside the document (the view's open edit of a
// text): changing() before each command is made, pushed, undone or redone,
// and changed() once the step has run, before the listeners hear of it. The
// manager calls no one for it: what to take in, and when to stop, is the
// listener's own business.
//
// A step runs alone. While a command executes, undoes or redoes, the
// manager announces nothing, and it refuses another step (a push, an undo,
// a redo or a withdrawal): a step recorded inside another would be undone
// out of order, and its "before" would hold the state half-way through the
// other. That is a programming error: the test builds stop at an assertion;
// elsewhere the step is refused and its command kept, never executed,
// until the manager goes, so that no pointer of its caller dangles.
//
// An announcement only stores: it comes from inside the event that makes
// the change (a key on a focused slider, a press on a colour table, a menu
// item), so the step recorded meanwhile is told to the listeners
// (undoManagerChanged(), sketchChanged(), selectionChanged()) only once
// control is back in the event loop, or with the change's own notices,
// whichever comes first. Nothing refills a panel under the control whose
// event is still running.
class SketchCommandManager : public QObject
{
    Q_OBJECT

public:
    explicit SketchCommandManager(SketchView *view);
    ~SketchCommandManager() override;

    SketchView *view() const { return m_view; }
    // The view as a document view; null for other pages. Asked each time: the
    // manager is made while its view is still being constructed.
    SketchDocumentView *documentView() const;

    // Names the command, executes it, takes it over onto the undo stack and
    // notifies the view; the redo stack is deleted. A null command is ignored.
    void push(SketchCommand *command, const QString &text);
    // Both first let the view take back a gesture in progress
    // (SketchView::takeBackGesture), which may cancel a tool instead; then
    // the change is announced, the step taken (when there is one) and
    // changed(true) emitted, also when there was no step to take.
    void undo();
    void redo();
    // Deletes every command of both stacks, after letting the view take
    // back a gesture in progress. The page stays as it was, so it still
    // matches its last save exactly when it did: the clean index becomes 0,
    // or stays lost.
    void clear();

    // Takes back a command that its caller pushed itself, when it is still
    // the top of the undo stack: removes it, undoes and deletes it, and
    // notifies the view as an undo does. The page stands at the step below
    // again, modified as that step is, unless a save wrote the withdrawn
    // step: what that save wrote is gone for good (cleanIndex() is lost).
    // Returns false, and changes nothing, for any other command, so a tool
    // can never withdraw someone else's edit.
    bool withdrawCommand(SketchCommand *command);

    // Emits changing(), unless a step runs or the change is being announced
    // already. SketchCommand's constructor calls it, before the command
    // records any state.
    void announceChange();
    // A command is executing, undoing or redoing: no other step may begin.
    bool isStepping() const { return m_stepping; }

    // The position the last save wrote: 0 for a page as it was opened or
    // made, -1 once that position is lost. setClean() records a save of the
    // page as the history holds it at `index` (the undo count, or below it
    // when the steps above are not the page's own; see
    // SketchView::pageStepCount).
    int cleanIndex() const { return m_cleanIndex; }
    void setClean(int index) { m_cleanIndex = index; }
    bool isClean() const { return m_cleanIndex == m_undoStack.size(); }

    // While disabled, undo, redo and clear do nothing; push still works.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    int undoCount() const { return m_undoStack.size(); }
    int redoCount() const { return m_redoStack.size(); }
    // Oldest first; the last entry is the next one to undo or redo.
    const QVector<SketchCommand *> &undoStack() const { return m_undoStack; }
    const QVector<SketchCommand *> &redoStack() const { return m_redoStack; }

    // The command last pushed, undone or redone; null when it has left both
    // stacks (withdrawn, discarded or cleared).
    SketchCommand *lastCommand() const { return m_lastCommand; }

signals:
    // The document is about to change: a command is being made, pushed,
    // undone or redone. What a listener holds outside the document goes in
    // now, as a step of its own (a push from here is not announced again),
    // so that the change finds it stored. The listener closes no editor,
    // moves no focus and tells no one: it runs inside whatever event makes
    // the change.
    void changing();
    // A step has run: pushed or withdrawn (historyMoved false), or the
    // history was asked to move back or forth (true, also when there was
    // no step to move). The listeners of undoManagerChanged() and the like
    // hear of it after this.
    void changed(bool historyMoved);

private:
    // Refuses, as a programming error, a step asked for while another runs.
    bool refusesStep(const char *what);
    // Runs one operation of a command as the step that runs alone.
    template<typename Operation>
    void runStep(Operation operation);

    // Tells the view that a step was undone, redone or withdrawn: the
    // history, the selection and the page (modified) have changed.
    void tellTheStepTaken();
    // The listeners hear of the view's own step once the current event is
    // over, unless the change's notices come first and tell them.
    void tellAfterTheEvent();
    void tellDueNotices();
    // Tells the view that a step was pushed: the history, the page and the
    // selection, in that order.
    void tellThePush();
    void deleteAll(QVector<SketchCommand *> &stack);

    SketchView *m_view;
    bool m_enabled = true;
    QVector<SketchCommand *> m_undoStack;
    QVector<SketchCommand *> m_redoStack;
    SketchCommand *m_lastCommand = nullptr;
    // An announcement is being handled: the steps the view records for it
    // are not announced again.
    bool m_announcing = false;
    // The view's own step has not been told to the listeners yet.
    bool m_noticesDue = false;
    // See isStepping().
    bool m_stepping = false;
    // Commands refused while another step ran: never executed, kept until
    // the manager goes.
    QVector<SketchCommand *> m_refused;
    // See cleanIndex().
    int m_cleanIndex = 0;
};

#endif // SKETCHCOMMANDMANAGER_H
