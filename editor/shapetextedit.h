#ifndef SHAPETEXTEDIT_H
#define SHAPETEXTEDIT_H

#include <QObject>
#include <QPointer>
#include <QString>

class SketchCommand;
class SketchCommandManager;
class SketchDocumentView;
class SketchShape;
class SketchTextEditor;

// The view's in-place edit of a shape's text or name: the one place of the
// edit's whole life, as an item view is the one place of its editor's. It
// has three verbs:
//
// - begin(shape, mode) opens the view's editor over the shape, with its
//   text or name, selects the shape (with the groups around it) and gives
//   the editor the keyboard. An edit open on another shape, or in the
//   other mode, is closed first, accepted; it takes nothing away (a new
//   box of the text tool stays), so the shape asked for is still there;
// - commit() takes what was typed into the document as one step and
//   leaves the edit open, editor, caret and keyboard as they were;
// - close(accept) commits, or throws away what was typed, and closes.
//   Thrown away, a new box that never held a text goes again with its
//   add step, when that is still the newest step.
//
// Everyone else only asks: isOpen(), shape(), mode(), hasTypedText().
//
// The edit listens rather than being called. It commits when the history
// announces a change (SketchCommandManager::changing()), so that every step
// finds the text stored, and it closes only between steps: after a step
// (SketchCommandManager::changed()) that took its shape off the page or out
// of the selection, showed another text in it, or put it out of reach (a
// locked shape, a hidden or locked layer), and after every undo and redo;
// on a change of the selection between steps that leaves the shape out; on
// a press on the page (accepted); on Escape (thrown away). Never inside a
// step, nor inside its own begin. Coming back to the page (its tab shown
// again, the page given the keys), the open editor has the keys again.
//
// Steps: a text typed is recorded as one "saveText" (a text) or "saveId"
// (a name, also given to the shape's frames); an edit that typed nothing
// records nothing, so no step is one that changes nothing.
//
// Ownership: a child of its view; the editor is the view's, shown exactly
// while the edit is open. The shape belongs to its document: the edit only
// watches it (null once destroyed). The add command of a new box belongs to
// the history: the edit only compares it with the top of the undo stack.
// GUI thread only.
class ShapeTextEdit : public QObject
{
    Q_OBJECT

public:
    // What the edit changes of its shape.
    enum Mode { Text = 0, Name = 1 };

    ShapeTextEdit(SketchDocumentView *view, SketchTextEditor *editor, SketchCommandManager *history);
    ~ShapeTextEdit() override;

    // Whether an edit in the mode may begin on the shape: a text needs a
    // closed shape; no edit reaches a locked shape, a member of a locked
    // group or a shape out of reach (SketchDocumentView::isOutOfReach).
    static bool takes(const SketchShape *shape, Mode mode);

    // Whether double clicks on the page may begin an edit; the main window
    // allows it.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

    // Opens the edit; false, and an open edit going on as it was, for a
    // shape the edit does not take or while the slice tool is current. For
    // the shape and mode of the open edit, what was typed is committed and
    // the edit goes on. `newShapeCommand` is the add step of a shape a tool
    // has just made for this edit.
    bool begin(SketchShape *shape, Mode mode, SketchCommand *newShapeCommand = nullptr);
    // Records a typed text, what an input method composes included, as one
    // step; true when it did. Nothing for an unchanged editor or a shape
    // that has left the page.
    bool commit();
    void close(bool accept);

    bool isOpen() const { return m_open; }
    // The shape of the open edit; null when none is open, or once the
    // shape is destroyed.
    SketchShape *shape() const;
    Mode mode() const { return m_mode; }
    // The open editor holds a text other than the one it opened with (or
    // last committed), or what an input method composes: work the document
    // does not hold yet.
    bool hasTypedText() const;
    // The shape whose text the open editor shows in place of the page's;
    // null for a name, or when none is open.
    SketchShape *textShown() const;

    // Puts the editor over the shape's text area as the view shows it now,
    // at least 150 x 80 pixels: the text as the shape paints it, a name
    // plainly. The view calls it when the page moves under the editor.
    void place();

signals:
    // hasTypedText() turned true or false.
    void typedTextChanged();
    // The edit opened or closed.
    void openChanged(bool open);

protected:
    // Presses, Escape, focus and showing of the page and of the editor.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The shape's text or name, as the mode edits it.
    QString edited() const;
    // The shape is on the page, takes the edit, holds what the edit began
    // with or last committed, and is selected.
    bool canGoOn() const;
    // Records the text as the shape's text ("saveText"), or as its name and
    // its frames' ("saveId").
    void record(const QString &text);
    // The new box goes with its add step when that is still the newest.
    void withdrawNewShape(SketchCommand *command);
    // Hides the editor; the keyboard goes to the page when the editor had
    // it.
    void hideEditor();
    void followTypedText();

    void historyChanging();
    void historyChanged(bool historyMoved);
    void selectionChanged();

    SketchDocumentView *m_view;
    SketchTextEditor *m_editor;
    SketchCommandManager *m_history;
    bool m_enabled = false;
    bool m_open = false;
    QPointer<SketchShape> m_shape;
    Mode m_mode = Text;
    // The editor's text as it opened or was last committed, read back from
    // the editor: what is typed is told from it.
    QString m_openedWith;
    // The shape's own text or name at those moments: a step that leaves
    // another one there ends the edit.
    QString m_shapeHad;
    SketchCommand *m_newShapeCommand = nullptr;
    // The edit is recording its own step, opening or closing: what the view
    // and the history say meanwhile is its own doing.
    bool m_busy = false;
    // What typedTextChanged() last reported.
    bool m_typedReported = false;
};

#endif // SHAPETEXTEDIT_H
