/*
 * Tests the undo history each sketch view owns. Pushing a command runs it once and notifies the
 * view, undo and redo move commands between two stacks, clear and withdrawal delete them, and the
 * modified flag follows the step last saved. JournalCommand writes every execute, undo, redo and
 * deletion into a shared string list, so each test compares that list against the order of calls
 * it expects. SignalLog collects the view's signal names the same way. SavedStateOracle models the
 * modified flag on its own, so a seeded random walk can check the history against it. The
 * nested-step case reruns this test binary as a child, chosen by an environment variable that
 * initTestCase reads.
 */
#include "support/childwait.h"
#include "support/extraseeds.h"
#include "support/history.h"
#include "support/shapes.h"

#include "commands/sketchcommand.h"
#include "commands/sketchcommandcomposite.h"
#include "commands/sketchcommandmanager.h"
#include "editor/shapetextedit.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchtool.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTextEdit>
#include <QStandardPaths>
#include <QtTest>

#include <cstdio>
#include <cstdlib>

namespace {

// A command that writes what happens to it into a shared journal.
class JournalCommand : public SketchCommand
{
public:
    // The journal is not owned and must outlive the command, because the destructor still writes
    // to it. The layer flag is passed through so a composite can be checked for taking it from a
    // child.
    JournalCommand(SketchView *view, const QString &name, QStringList *journal, bool layer = false)
        : SketchCommand(view)
        , m_name(name)
        , m_journal(journal)
    {
        setLayerCommand(layer);
    }
    // Logging deletion lets tests see when and in what order the history frees a command. For
    // example, clear with a and b undoable and c undone gives delete:a, delete:b, delete:c.
    ~JournalCommand() override { m_journal->append("delete:" + m_name); }

    // Each hook only logs its own name and changes nothing in the sketch, so the journal order is
    // the only effect the tests observe.
    void execute() override { m_journal->append("execute:" + m_name); }
    void redo() override { m_journal->append("redo:" + m_name); }
    void undo() override { m_journal->append("undo:" + m_name); }

private:
    QString m_name;
    QStringList *m_journal;
};

// A command that asks the history for another step from inside its own
// execute, undo or redo: the programming error the history refuses.
class NestingCommand : public SketchCommand
{
public:
    // when names the hook that misbehaves: execute, undo or redo. what is push, undo, or any other
    // value, which falls through to withdrawing this command.
    NestingCommand(SketchView *view, const QString &when, const QString &what, QStringList *journal)
        : SketchCommand(view)
        , m_when(when)
        , m_what(what)
        , m_journal(journal)
    {
    }

    void execute() override { nestIf("execute"); }
    void redo() override { nestIf("redo"); }
    void undo() override { nestIf("undo"); }

private:
    void nestIf(const QString &now)
    {
        // Only the hook named by m_when nests. The others return quietly, so in the undo and redo
        // cases the execute on push succeeds first.
        if (now != m_when)
            return;
        // This is the same manager that is already running this command's step, reached again
        // through the view.
        SketchCommandManager *history = view()->commandManager();
        // A push here would put a command named inner on the history; the parent checks that inner
        // never appears in a release run.
        if (m_what == "push")
            history->push(new JournalCommand(view(), "inner", m_journal), "inner");
        else if (m_what == "undo")
            history->undo();
        else
            history->withdrawCommand(this);
    }

    QString m_when;
    QString m_what;
    QStringList *m_journal;
};

// The child run of aStepInsideAStepIsRefused names its case here.
const char StepInsideStepVariable[] = "LOOMDRAW_STEP_INSIDE_STEP";

// A tool that only counts its cancels.
class CountingTool : public SketchTool
{
public:
    explicit CountingTool(SketchView *view)
        : SketchTool(view)
    {
    }
    void cancel() override
    {
        // Counting before forwarding keeps the base cancel behaviour, so the test can watch both
        // this count and the tool's completed signal.
        ++cancels;
        SketchTool::cancel();
    }
    // Public so the test reads it directly. It starts at zero for each tool.
    int cancels = 0;
};

// What the page holds, told apart by the states it passes through: every
// edit makes a state never seen before, undo and redo walk back and forth
// between known ones, and the page differs from its file exactly when it is
// not in the state the last save wrote, or was changed beside the history.
// Knows nothing of positions or counts.
class SavedStateOracle
{
public:
    void push()
    {
        // A new edit gets an id never used before and drops the redo branch. For example, past
        // {0,1,2} with future {3} and next 4: push gives past {0,1,2,4}, an empty future, and next
        // 5.
        m_past.append(m_nextState++);
        m_future.clear();
    }
    void undo()
    {
        // The first entry is the page before any edit and is never undone, so undo with an empty
        // history leaves the oracle as it is.
        if (m_past.size() > 1)
            m_future.append(m_past.takeLast());
    }
    void redo()
    {
        // takeLast brings back the most recently undone state first, in the same order as the
        // history's redo stack.
        if (!m_future.isEmpty())
            m_past.append(m_future.takeLast());
    }
    // The last edit is taken back and forgotten: an undone edit redone over
    // the state below it now gives a state never seen before.
    void withdraw()
    {
        // The test calls this even when the undo stack is empty, so this guard keeps the oracle in
        // step with a history that had nothing to withdraw.
        if (m_past.size() < 2)
            return;
        m_past.removeLast();
        // Renumbering makes a redo after a withdrawal land on a new id. For example, past {0,1,2}
        // with future {3} and next 4: withdraw gives past {0,1} and future {4}, so a save made at
        // id 3 no longer matches anything.
        for (int &state : m_future)
            state = m_nextState++;
    }
    // The history is forgotten; the page stays as it is.
    void clear()
    {
        // Only the current state is kept, as the new floor that undo cannot pass. m_saved is
        // untouched, so clearing never changes what modified returns.
        m_past = {m_past.last()};
        m_future.clear();
    }
    void save()
    {
        // Remembering the id means that a later return to this same state, through undo or redo,
        // reads as unmodified again.
        m_saved = m_past.last();
        m_changedBeside = false;
    }
    void changeBeside() { m_changedBeside = true; }
    // A change beside the history keeps the page modified until the next save, even when undo or
    // redo comes back to the saved id.
    bool modified() const { return m_changedBeside || m_past.last() != m_saved; }

private:
    // State 0 is the page as opened. It equals m_saved, so a fresh oracle reads as unmodified.
    QVector<int> m_past{0};
    QVector<int> m_future;
    int m_saved = 0;
    // Ids only grow, so no push and no renumbering can produce an id equal to one saved earlier.
    int m_nextState = 1;
    bool m_changedBeside = false;
};

} // namespace

// Each slot builds its own view and history, so the tests share no state.
class TestCommandManager : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase();
    void viewOwnsOneManager();
    void pushExecutesOnceAndNotifies();
    void pushIgnoresNull();
    void undoAndRedoNotifyAndMove();
    void undoMarksModified();
    void emptyStacksOnlyHideEditor();
    void clearDeletesWithoutMarkingModified_data();
    void clearDeletesWithoutMarkingModified();
    void pushDeletesRedoStack();
    void withdrawTakesBackOnlyTheTop();
    void lastCommandNeverDangles();
    void disabledManagerOnlyPushes();
    void otherToolIsCancelledInstead();
    void plainViewUndoesWithoutTools();
    void destructorDeletesBothStacks();
    void compositeRunsChildrenInOrder();
    void compositeTakesLayerFlag();
    void modifiedFollowsTheSavedStep_data();
    void modifiedFollowsTheSavedStep();
    void aStepInsideAStepIsRefused_data();
    void aStepInsideAStepIsRefused();

private:
    // The child's side of aStepInsideAStepIsRefused: the step asked for
    // inside another, then what the history holds, on standard output.
    static void stepInsideAStep(const QString &when, const QString &what);
};

void TestCommandManager::initTestCase()
{
    // This runs first, so a child started by aStepInsideAStepIsRefused also uses the test
    // locations.
    QStandardPaths::setTestModeEnabled(true);
    // Only that child has the variable set. In a normal run the list is empty and the slots run as
    // usual.
    const QStringList asked = qEnvironmentVariable(StepInsideStepVariable).split(' ', Qt::SkipEmptyParts);
    if (asked.size() == 2) {
        stepInsideAStep(asked.at(0), asked.at(1));
        // Exiting here means no test slot runs in the child, so its exit status tells only whether
        // the nested step was survived.
        std::exit(0);
    }
}

void TestCommandManager::stepInsideAStep(const QString &when, const QString &what)
{
    QStringList journal;
    SketchDocumentView view(nullptr);
    SketchCommandManager *history = view.commandManager();
    // A first command below the nesting one shows in the printout how far the stack was left:
    // first alone, or first,outer.
    history->push(new JournalCommand(&view, "first", &journal), "first");
    history->push(new NestingCommand(&view, when, what, &journal), "outer");
    // The nesting hook has to be reached. The undo case undoes outer once. The redo case undoes
    // and then redoes it, so execute and undo pass quietly before redo nests.
    if (when != "execute")
        history->undo();
    if (when == "redo")
        history->redo();
    // The parent looks for the undo line followed by the expected list, such as first,outer.
    std::printf("undo: %s\nredo: %d\n", qPrintable(undoTexts(&view)), history->redoCount());
    std::fflush(stdout);
}

void TestCommandManager::viewOwnsOneManager()
{
    SketchDocumentView view(nullptr);
    SketchCommandManager *manager = view.commandManager();
    QVERIFY(manager);
    // Asking twice returns the same pointer, so the view creates its manager only once.
    QCOMPARE(view.commandManager(), manager);
    QCOMPARE(manager->view(), static_cast<SketchView *>(&view));
    QCOMPARE(manager->documentView(), &view);
    QVERIFY(manager->isEnabled());
    QCOMPARE(manager->undoCount(), 0);
    QCOMPARE(manager->redoCount(), 0);
    QVERIFY(!manager->lastCommand());

    // A plain SketchView also gets a manager, but documentView is null for it.
    SketchView plain(nullptr);
    QVERIFY(plain.commandManager());
    QVERIFY(!plain.commandManager()->documentView());
}

void TestCommandManager::pushExecutesOnceAndNotifies()
{
    QStringList journal;
    SketchDocumentView view(nullptr);
    SignalLog log(&view);
    QVERIFY(!view.isModified());

    auto *command = new JournalCommand(&view, "a", &journal);
    view.commandManager()->push(command, "addRect");

    // Push runs execute, not redo, and runs it exactly once.
    QCOMPARE(journal, QStringList{"execute:a"});
    QCOMPARE(command->text(), QString("addRect"));
    QCOMPARE(view.commandManager()->undoCount(), 1);
    QCOMPARE(view.commandManager()->redoCount(), 0);
    QCOMPARE(view.commandManager()->lastCommand(), command);
    QCOMPARE(view.commandManager()->undoStack().last(), command);
    QVERIFY(view.isModified());
    // Push signals in this order: history, sketch, then selection. Undo and redo, checked below,
    // put selection before sketch.
    QCOMPARE(log.take(), (QStringList{"undoManagerChanged", "sketchChanged", "selectionChanged"}));
}

void TestCommandManager::pushIgnoresNull()
{
    QStringList journal;
    SketchDocumentView view(nullptr);
    view.commandManager()->push(new JournalCommand(&view, "a", &journal), "a");
    // The flag is cleared after the first push, so any marking done by the null push would show.
    view.setModified(false);
    SignalLog log(&view);

    view.commandManager()->push(nullptr, "nothing");

    QCOMPARE(view.commandManager()->undoCount(), 1);
    QCOMPARE(view.commandManager()->redoCount(), 0);
    QCOMPARE(view.commandManager()->lastCommand()->text(), QString("a"));
    QVERIFY(!view.isModified());
    QVERIFY(log.names.isEmpty());
}

void TestCommandManager::undoAndRedoNotifyAndMove()
{
    QStringList journal;
    SketchDocumentView view(nullptr);
    SketchCommandManager *manager = view.commandManager();
    auto *a = new JournalCommand(&view, "a", &journal);
    auto *b = new JournalCommand(&view, "b", &journal);
    manager->push(a, "a");
    manager->push(b, "b");
    SignalLog log(&view);
    // The journal is cleared so that only the undo and redo calls below show.
    journal.clear();

    manager->undo();
    QCOMPARE(log.take(), (QStringList{"undoManagerChanged", "selectionChanged", "sketchChanged"}));
    manager->undo();
    QCOMPARE(journal, (QStringList{"undo:b", "undo:a"}));
    QCOMPARE(manager->undoCount(), 0);
    QCOMPARE(manager->redoCount(), 2);
    // Once both are undone, lastCommand is a, the last command undone, not null.
    QCOMPARE(manager->lastCommand(), a);
    log.take();

    manager->redo();
    QCOMPARE(log.take(), (QStringList{"undoManagerChanged", "selectionChanged", "sketchChanged"}));
    QCOMPARE(journal.last(), QString("redo:a"));
    QCOMPARE(manager->lastCommand(), a);
    QCOMPARE(manager->undoCount(), 1);
    QCOMPARE(manager->redoCount(), 1);
    // The top of the redo stack is its last element, b, the next command to redo.
    QCOMPARE(manager->redoStack().last(), b);
}

void TestCommandManager::undoMarksModified()
{
    QStringList journal;
    SketchDocumentView view(nullptr);
    view.commandManager()->push(new JournalCommand(&view, "a", &journal), "a");
    view.setModified(false);
    // Each move leaves the step saved just before, so the page reads as modified after both undo
    // and redo, as SavedStateOracle would also say.
    view.commandManager()->undo();
    QVERIFY(view.isModified());
    view.setModified(false);
    view.commandManager()->redo();
    QVERIFY(view.isModified());
}

void TestCommandManager::emptyStacksOnlyHideEditor()
{
    SketchDocumentView view(nullptr);
    SketchShape *box = addBox(view.currentLayer(), 10, 10, 200, 50);
    box->setSelected(true);
    SignalLog log(&view);
    // An open text editor is the only visible effect. Undo and redo with empty stacks close it,
    // but they emit no signal and leave the page unmodified.
    QVERIFY(view.textEdit().begin(box, ShapeTextEdit::Text));
    QVERIFY(!view.textEditor()->isHidden());

    view.commandManager()->undo();
    QVERIFY(view.textEditor()->isHidden());
    // The editor is reopened on the name field so that redo is checked on its own.
    QVERIFY(view.textEdit().begin(box, ShapeTextEdit::Name));
    view.commandManager()->redo();
    QVERIFY(view.textEditor()->isHidden());
    QVERIFY(!view.textEdit().isOpen());

    QVERIFY(log.names.isEmpty());
    QVERIFY(!view.isModified());
    QVERIFY(!view.commandManager()->lastCommand());
}

void TestCommandManager::clearDeletesWithoutMarkingModified_data()
{
    // Both starting flags are run, to show that clear keeps whichever flag it found.
    QTest::addColumn<bool>("modified");
    QTest::newRow("modified") << true;
    QTest::newRow("saved") << false;
}

void TestCommandManager::clearDeletesWithoutMarkingModified()
{
    QFETCH(bool, modified);
    QStringList journal;
    SketchDocumentView view(nullptr);
    SketchCommandManager *manager = view.commandManager();
    manager->push(new JournalCommand(&view, "a", &journal), "a");
    manager->push(new JournalCommand(&view, "b", &journal), "b");
    manager->push(new JournalCommand(&view, "c", &journal), "c");
    // One undo puts c on the redo stack, so clear has to delete from both stacks.
    manager->undo();
    view.setModified(modified);
    SignalLog log(&view);
    journal.clear();

    manager->clear();

    // The order shows the undo stack a, b deleted first, then the redo stack c.
    QCOMPARE(journal, (QStringList{"delete:a", "delete:b", "delete:c"}));
    QCOMPARE(manager->undoCount(), 0);
    QCOMPARE(manager->redoCount(), 0);
    QVERIFY(!manager->lastCommand());
    QCOMPARE(view.isModified(), modified);
    // No sketchChanged is emitted, because the page itself is untouched and only the history and
    // selection are told.
    QCOMPARE(log.take(), (QStringList{"undoManagerChanged", "selectionChanged"}));
}

void TestCommandManager::pushDeletesRedoStack()
{
    QStringList journal;
    SketchDocumentView view(nullptr);
    SketchCommandManager *manager = view.commandManager();
    manager->push(new JournalCommand(&view, "a", &journal), "a");
    manager->push(new JournalCommand(&view, "b", &journal), "b");
    manager->push(new JournalCommand(&view, "c", &journal), "c");
    manager->undo();
    // Two undos leave b and c on the redo stack and only a below.
    manager->undo();
    journal.clear();

    auto *d = new JournalCommand(&view, "d", &journal);
    manager->push(d, "d");

    // The discarded branch is gone before the new edit runs, and nothing of
    // it can be redone any more.
    QVERIFY(journal.contains("delete:b"));
    QVERIFY(journal.contains("delete:c"));
    QCOMPARE(journal.last(), QString("execute:d"));
    QCOMPARE(manager->redoCount(), 0);
    // a stays below d, so the undo count is 2.
    QCOMPARE(manager->undoCount(), 2);
    QCOMPARE(manager->lastCommand(), d);

    journal.clear();
    // Redo with an empty redo stack does nothing, not even a journal entry.
    manager->redo();
    QVERIFY(journal.isEmpty());
    manager->undo();
    manager->undo();
    QCOMPARE(journal, (QStringList{"undo:d", "undo:a"}));
}

void TestCommandManager::withdrawTakesBackOnlyTheTop()
{
    QStringList journal;
    SketchDocumentView view(nullptr);
    SketchCommandManager *manager = view.commandManager();
    auto *a = new JournalCommand(&view, "a", &journal);
    auto *b = new JournalCommand(&view, "b", &journal);
    auto *c = new JournalCommand(&view, "c", &journal);
    manager->push(a, "a");
    manager->push(b, "b");
    manager->push(c, "c");
    manager->undo();
    view.setModified(false);
    SignalLog log(&view);
    journal.clear();

    // Someone else's command, or one below the top, stays.
    QVERIFY(!manager->withdrawCommand(a));
    // c is in the history, but it sits on the redo stack and not on top of the undo stack.
    QVERIFY(!manager->withdrawCommand(c));
    QVERIFY(!manager->withdrawCommand(nullptr));
    QVERIFY(journal.isEmpty());
    QVERIFY(log.names.isEmpty());
    QVERIFY(!view.isModified());

    // A save since the push wrote the step the page no longer has: the view
    // is told as by an undo, and is modified again.
    QVERIFY(manager->withdrawCommand(b));
    // Withdrawal undoes the command before deleting it and leaves the redo stack alone, so c can
    // still be redone over a.
    QCOMPARE(journal, (QStringList{"undo:b", "delete:b"}));
    QCOMPARE(manager->undoCount(), 1);
    QCOMPARE(manager->redoCount(), 1);
    QCOMPARE(manager->redoStack().last(), c);
    QCOMPARE(log.take(), (QStringList{"undoManagerChanged", "selectionChanged", "sketchChanged"}));
    QVERIFY(view.isModified());
}

void TestCommandManager::lastCommandNeverDangles()
{
    QStringList journal;
    SketchDocumentView view(nullptr);
    SketchCommandManager *manager = view.commandManager();

    // Withdrawn after push.
    auto *a = new JournalCommand(&view, "a", &journal);
    manager->push(a, "a");
    QVERIFY(manager->withdrawCommand(a));
    // The deleted command must not remain as lastCommand.
    QVERIFY(!manager->lastCommand());

    // Undone, then discarded by a push, then the new one withdrawn.
    auto *b = new JournalCommand(&view, "b", &journal);
    manager->push(b, "b");
    manager->undo();
    QCOMPARE(manager->lastCommand(), b);
    auto *c = new JournalCommand(&view, "c", &journal);
    // Pushing c deletes b from the redo stack, so lastCommand, which was b, must stop pointing at
    // it.
    manager->push(c, "c");
    QVERIFY(manager->withdrawCommand(c));
    QVERIFY(!manager->lastCommand());
    QCOMPARE(manager->undoCount(), 0);
    QCOMPARE(manager->redoCount(), 0);
}

void TestCommandManager::disabledManagerOnlyPushes()
{
    QStringList journal;
    SketchDocumentView view(nullptr);
    SketchCommandManager *manager = view.commandManager();
    manager->push(new JournalCommand(&view, "a", &journal), "a");
    manager->setEnabled(false);
    QVERIFY(!manager->isEnabled());
    // The editor is shown by hand so that any hiding by undo or redo would be visible.
    view.textEditor()->show();
    SignalLog log(&view);
    journal.clear();

    // While the manager is disabled, undo, redo and clear all do nothing: no journal entry, no
    // signal, and the editor stays shown.
    manager->undo();
    manager->redo();
    manager->clear();
    QVERIFY(journal.isEmpty());
    QVERIFY(log.names.isEmpty());
    QVERIFY(!view.textEditor()->isHidden());
    QCOMPARE(manager->undoCount(), 1);

    // Push still executes the command and records it while the manager is disabled.
    manager->push(new JournalCommand(&view, "b", &journal), "b");
    QCOMPARE(journal, QStringList{"execute:b"});
    QCOMPARE(manager->undoCount(), 2);
    QCOMPARE(log.take(), (QStringList{"undoManagerChanged", "sketchChanged", "selectionChanged"}));
}

void TestCommandManager::otherToolIsCancelledInstead()
{
    QStringList journal;
    SketchDocumentView view(nullptr);
    SketchCommandManager *manager = view.commandManager();
    manager->push(new JournalCommand(&view, "a", &journal), "a");
    manager->push(new JournalCommand(&view, "b", &journal), "b");
    manager->undo();

    auto *tool = new CountingTool(&view);
    // The tool is placed at index 3, and the two checks that follow confirm that choosing
    // SketchToolTypeRect makes it current.
    view.tools().insert(3, tool);
    view.setCurrentTool(SketchToolTypeRect, false);
    QCOMPARE(view.currentToolType(), int(SketchToolTypeRect));
    QCOMPARE(view.currentTool(), static_cast<SketchTool *>(tool));
    QSignalSpy completed(tool, &SketchTool::completed);
    view.setModified(false);
    SignalLog log(&view);
    journal.clear();

    // While the rect tool is current, undo and redo only cancel it. No command moves, nothing is
    // marked modified, and no signal reaches the log.
    manager->undo();
    manager->redo();

    QCOMPARE(tool->cancels, 2);
    QCOMPARE(completed.count(), 2);
    QVERIFY(journal.isEmpty());
    QVERIFY(log.names.isEmpty());
    QVERIFY(!view.isModified());
    QCOMPARE(manager->undoCount(), 1);
    QCOMPARE(manager->redoCount(), 1);

    // Back on the select tool, undo reaches the history again and the tool is not cancelled.
    view.setCurrentTool(SketchToolTypeSelect, false);
    manager->undo();
    QCOMPARE(journal, QStringList{"undo:a"});
    QCOMPARE(tool->cancels, 2);
}

void TestCommandManager::plainViewUndoesWithoutTools()
{
    QStringList journal;
    SketchView view(nullptr);
    SignalLog log(&view);
    view.commandManager()->push(new JournalCommand(&view, "a", &journal), "a");
    view.commandManager()->undo();
    view.commandManager()->redo();
    QCOMPARE(journal, (QStringList{"execute:a", "undo:a", "redo:a"}));
    // Nine signals means three each for push, undo and redo, the same number the document view
    // tests expect.
    QCOMPARE(log.names.size(), 9);
}

void TestCommandManager::destructorDeletesBothStacks()
{
    QStringList journal;
    {
        SketchDocumentView view(nullptr);
        view.commandManager()->push(new JournalCommand(&view, "a", &journal), "a");
        view.commandManager()->push(new JournalCommand(&view, "b", &journal), "b");
        view.commandManager()->undo();
        // The manager is disabled, where clear does nothing, to show that destruction still
        // deletes every command.
        view.commandManager()->setEnabled(false);
        journal.clear();
    }
    // There are exactly two entries: a from the undo stack and b from the redo stack, each deleted
    // once.
    QCOMPARE(journal.size(), 2);
    QVERIFY(journal.contains("delete:a"));
    QVERIFY(journal.contains("delete:b"));
}

void TestCommandManager::compositeRunsChildrenInOrder()
{
    QStringList journal;
    SketchDocumentView view(nullptr);
    auto *composite = new SketchCommandComposite(&view, {new JournalCommand(&view, "1", &journal),
                                                          new JournalCommand(&view, "2", &journal),
                                                          new JournalCommand(&view, "3", &journal)});
    QVERIFY(!composite->isLayerCommand());
    view.commandManager()->push(composite, "alignLeftSelection");
    view.commandManager()->undo();
    view.commandManager()->redo();
    // Undo runs the children in the same order as execute, 1 to 3, not in reverse.
    QCOMPARE(journal, (QStringList{"execute:1", "execute:2", "execute:3",
                                   "undo:1", "undo:2", "undo:3",
                                   "redo:1", "redo:2", "redo:3"}));
    journal.clear();
    view.commandManager()->clear();
    // Clearing the history deletes the composite's children, in order.
    QCOMPARE(journal, (QStringList{"delete:1", "delete:2", "delete:3"}));
}

void TestCommandManager::compositeTakesLayerFlag()
{
    QStringList journal;
    SketchDocumentView view(nullptr);
    SketchCommandComposite composite(&view, {new JournalCommand(&view, "1", &journal),
                                             new JournalCommand(&view, "2", &journal, true)});
    // One layer child is enough to make the composite a layer command. The slice flag stays off.
    QVERIFY(composite.isLayerCommand());
    QVERIFY(!composite.isSliceCommand());
}

void TestCommandManager::modifiedFollowsTheSavedStep_data()
{
    // Each seed is its own row, so a failure names the seed that replays it.
    extraseeds::addSeedTable({1u, 7u, 42u, 2024u, 31337u});
}

// Random edits, undos, redos, withdrawals, saves, cleared histories and
// changes beside the history: after each one the page is modified exactly
// when the oracle says it differs from its last save.
void TestCommandManager::modifiedFollowsTheSavedStep()
{
    QFETCH(quint32, seed);
    // A seeded QRandomGenerator gives the same sequence each time, so a row always replays the
    // same 400 steps.
    QRandomGenerator random(seed);
    QStringList journal;
    SketchDocumentView view(nullptr);
    SketchCommandManager *manager = view.commandManager();
    SavedStateOracle oracle;
    QStringList done;
    for (int step = 0; step < 400; ++step) {
        // The pick splits 100 into push 35, undo 25, redo 20, save 8, withdraw 7, clear 3 and
        // change beside 2.
        const int pick = int(random.bounded(100));
        if (pick < 35) {
            // Each command is named after its step number, so journal entries stay distinct.
            manager->push(new JournalCommand(&view, QString::number(step), &journal), QStringLiteral("edit"));
            oracle.push();
            done << "push";
        } else if (pick < 60) {
            manager->undo();
            oracle.undo();
            done << "undo";
        } else if (pick < 80) {
            manager->redo();
            oracle.redo();
            done << "redo";
        } else if (pick < 88) {
            // A save is modelled as clearing the view's modified flag.
            view.setModified(false);
            oracle.save();
            done << "save";
        } else if (pick < 95) {
            // Only the top of the undo stack can be withdrawn, so that is the command chosen. With
            // an empty stack the history is left alone, and the oracle's own guard does the same.
            if (manager->undoCount() > 0)
                QVERIFY(manager->withdrawCommand(manager->undoStack().last()));
            oracle.withdraw();
            done << "withdraw";
        } else if (pick < 98) {
            manager->clear();
            oracle.clear();
            done << "clear";
        } else {
            view.setModified(true);
            oracle.changeBeside();
            done << "change beside";
        }
        // The message lists the last 12 actions, so a failing row can be traced back.
        QVERIFY2(view.isModified() == oracle.modified(),
                 qPrintable(QStringLiteral("step %1, ending with %2: expected modified %3")
                                .arg(step)
                                .arg(done.mid(qMax(0, done.size() - 12)).join(QStringLiteral(", ")))
                                .arg(oracle.modified())));
        // The journal is cleared each step so it does not grow over 400 steps.
        journal.clear();
    }
}

void TestCommandManager::aStepInsideAStepIsRefused_data()
{
    QTest::addColumn<QString>("when");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("left"); // the undo stack the refusal leaves
    // In the execute cases outer is already on the undo stack when the nested step is refused, so
    // first,outer remains.
    QTest::newRow("a push inside an execute") << "execute" << "push" << "first,outer";
    // The outer undo itself completes, leaving first alone.
    QTest::newRow("a push inside an undo") << "undo" << "push" << "first";
    // The redo brings outer back over first.
    QTest::newRow("a push inside a redo") << "redo" << "push" << "first,outer";
    QTest::newRow("an undo inside an execute") << "execute" << "undo" << "first,outer";
    QTest::newRow("a withdrawal inside an execute") << "execute" << "withdraw" << "first,outer";
}

// A step asked for while another runs stops the test builds at an
// assertion; a build without assertions refuses it and goes on, the history
// as the running step leaves it. Run in a child of the test.
void TestCommandManager::aStepInsideAStepIsRefused()
{
    QFETCH(QString, when);
    QFETCH(QString, what);
    QFETCH(QString, left);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The child reads this in initTestCase and runs only stepInsideAStep.
    environment.insert(StepInsideStepVariable, when + ' ' + what);
    child.setProcessEnvironment(environment);
    // Merging the channels lets assertion text written to standard error be searched together with
    // the printout.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // The child is started with no arguments. Without the variable it would run every slot.
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(childWaitMilliseconds));
    const QString output = QString::fromLocal8Bit(child.readAll());
#ifdef QT_NO_DEBUG
    // In a build without assertions, the child must exit normally with code 0, show the expected
    // undo stack, and never have run the inner command.
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, qPrintable(output));
    QVERIFY2(output.contains("undo: " + left + '\n'), qPrintable(output));
    QVERIFY2(!output.contains("inner"), qPrintable(output));
#else
    Q_UNUSED(left)
    QVERIFY2(child.exitStatus() == QProcess::CrashExit || child.exitCode() != 0, qPrintable(output));
    QVERIFY2(output.contains("a step recorded while another step runs"), qPrintable(output));
#endif
}

QTEST_MAIN(TestCommandManager)
#include "tst_commandmanager.moc"
