#ifndef SHAPETEXTEDIT_H
#define SHAPETEXTEDIT_H

#include <QPointer>
#include <QString>

class SketchCommand;
class SketchDocumentView;
class SketchShape;

// One edit of a shape's text or name in the view's in-place editor, from
// the moment it begins on its shape to the moment it ends. It is tied to
// its shape as an item view's editor is tied to its index:
//
// - it begins on a shape it takes (takes()), shows the editor over the
//   shape with the shape's text or name, and gives it the keyboard;
// - store() takes what was typed into the document as one step and leaves
//   the edit open, editor, caret and keyboard as they are (an item view's
//   commit of its editor's data): whatever reads the page as the user's
//   and whatever changes the document calls it first;
// - end() stores what was typed, or throws it away, and closes the
//   editor. The view ends its edit once the shape has left the selection
//   or the page, or shows another text, before anything reads the
//   selection anew; ending never selects anything.
//
// Ownership: the view owns its one open edit and deletes it once it has
// ended; the editor is the view's, shown exactly while the view has an
// edit. The shape belongs to its document: the edit only watches it (null
// once destroyed). The add command of a new shape belongs to the history:
// the edit only compares it with the top of the undo stack before it uses
// it, so it is never read once another step lies over it or it has gone.
// GUI thread only.
class ShapeTextEdit
{
public:
    // What the edit changes of its shape.
    enum Mode { Text = 0, Name = 1 };

    // Whether an edit in the mode may begin on the shape: a text needs a
    // closed shape; no edit reaches a shape of a locked layer.
    static bool takes(const SketchShape *shape, int mode);

    // Shows the view's editor over the shape, which takes() the edit, with
    // its text or name, and gives the editor the keyboard.
    ShapeTextEdit(SketchDocumentView *view, SketchShape *shape, int mode);
    ShapeTextEdit(const ShapeTextEdit &) = delete;
    ShapeTextEdit &operator=(const ShapeTextEdit &) = delete;

    // Null once the shape is destroyed.
    SketchShape *shape() const { return m_shape.data(); }
    int mode() const { return m_mode; }
    // The shape a tool has just added for this edit, with the command that
    // added it: cancelled while the shape still has no text, the edit
    // takes the shape away again with its command, which leaves no step.
    void setNewShapeCommand(SketchCommand *command) { m_newShapeCommand = command; }
    // Another edit of the document comes: the new shape stays, whatever
    // this edit comes to.
    void keepNewShape() { m_newShapeCommand = nullptr; }
    // store() or end() is recording the edit's step: the document's changes
    // meanwhile are the edit's own.
    bool isRecording() const { return m_recording; }

    // The editor holds a text other than the one it opened with (or last
    // stored), or what an input method composes.
    bool hasTypedText() const;
    // The shape whose text the editor shows in place of the page's; null
    // for a name, or once the shape is gone.
    SketchShape *textShown() const;
    // The shape is on the page and holds the text or name the edit began
    // with or last stored: the edit may go on over it.
    bool canGoOn() const;

    // Records a typed text as one "saveText" or "saveId" step, what an
    // input method composes included, and leaves the edit open. True when
    // a step was recorded; nothing for an unchanged editor or a shape that
    // has left the page.
    bool store();
    // Accepted, records the editor's text as one step, even when unchanged,
    // unless store() recorded it and nothing was typed since; cancelled,
    // throws it away, and a new shape still without text goes with its
    // command. A shape that has left the page gets nothing. Hides the
    // editor; the keyboard goes to the page only when the editor had it.
    void end(bool accept);

    // Puts the editor over the shape's text area as the view shows it now,
    // at least 150 x 80 pixels: the text as the shape paints it, a name
    // plainly.
    void place();

private:
    // The shape's text or name, as the mode edits it.
    QString edited() const;
    // The text as the shape's text ("saveText"), or as its name and its
    // frames' ("saveId"): one step.
    void record(const QString &text);
    // The new shape goes with its command when that is still the newest
    // step; false, and nothing changes, otherwise.
    bool withdrawNewShape();

    SketchDocumentView *m_view;
    QPointer<SketchShape> m_shape;
    int m_mode;
    // The editor's text as it opened or was last stored, read back from the
    // editor: what is typed is told from it.
    QString m_openedWith;
    // The shape's own text or name at those moments: a step that leaves
    // another one there ends the edit.
    QString m_shapeHad;
    // store() has recorded a step of this edit.
    bool m_stored = false;
    bool m_recording = false;
    SketchCommand *m_newShapeCommand = nullptr;
};

#endif // SHAPETEXTEDIT_H
