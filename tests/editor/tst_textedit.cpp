// The end of an in-place edit of a shape's text or name, the editor's
// lifetime against deletes, undo, redo and opening a file, and how the
// editor shows a text: as the page will paint it.
#include "support/history.h"
#include "support/input.h"
#include "support/paintcounter.h"
#include "support/pixels.h"
#include "support/shapes.h"

#include "commands/sketchcommandadd.h"
#include "commands/sketchcommandmanager.h"
#include "commands/sketchcommandremove.h"
#include "commands/sketchcommandupdate.h"
#include "editor/shapetextedit.h"
#include "editor/sketchdocumentview.h"
#include "model/sketchdocument.h"
#include "model/sketchglobals.h"
#include "model/sketchgroup.h"
#include "model/sketchlayer.h"
#include "model/sketchshape.h"
#include "model/sketchtextlayout.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QImage>
#include <QInputMethodEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTextCharFormat>
#include <QtTest>

#include <functional>

class TestTextEdit : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase();
    void init();
    void cleanup();

    void acceptedTextIsOneSaveTextCommand();
    void unchangedTextRecordsNothing();
    void cancelRecordsNothingButSelects();
    void nameEditNamesTheFramesAndSelectsTheOutermostGroup();
    void textEditInAGroupSelectsTheShapeAndItsGroup();
    void theSelectionLeavingTheShapeEndsTheEdit();
    void closingWithNoEditOpenChangesNothing();
    void shapeGoneMeanwhileGetsNoSaveText();
    void changesUnderAnOpenEditorComeAfterItsText_data();
    void changesUnderAnOpenEditorComeAfterItsText();
    void deleteStoresTheEditFirst();
    void undoStoresTheEditThenTakesItBack();
    void redoStoresTheEditFirst();
    void openingAFileEndsTheEdit();

    void editorShowsTheTextAsThePageWillPaintIt_data();
    void editorShowsTheTextAsThePageWillPaintIt();
    void blurredShapeShowsSharpWhileItsTextIsTyped();
    void nameEditIsPlainAndLeavesThePageAsItIs();
    void clicksAndLineKeysFollowTheShownLines_data();
    void clicksAndLineKeysFollowTheShownLines();
    void caretKeysFollowLinesThatWrapWithoutBlanks_data();
    void caretKeysFollowLinesThatWrapWithoutBlanks();
    void preeditShowsAtTheCaretAsItWillBeCommitted_data();
    void preeditShowsAtTheCaretAsItWillBeCommitted();
    void textPastTheBoxShowsDimmedWithTheCaret_data();
    void textPastTheBoxShowsDimmedWithTheCaret();
    void undoWhileComposingKeepsTheCompositionAtTheCaret();
    void typingAtThePaperFootKeepsTheCaretInSight();
    void noTextPastTheBoundIsPasted();

private:
    SketchLayer *layer() const { return m_view->currentLayer(); }
    SketchTextEditor *editor() const { return m_view->textEditor(); }
    // Opens the editor on the shape and types the text into it.
    void edit(SketchShape *shape, const QString &text, int mode = 0)
    {
        m_view->textEdit().begin(shape, ShapeTextEdit::Mode(mode));
        QVERIFY(!editor()->isHidden());
        editor()->setPlainText(text);
    }

    // An input method composes the text, underlined, its caret at the end.
    void compose(const QString &text)
    {
        QTextCharFormat underlined;
        underlined.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        QInputMethodEvent composing(text, {QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0, text.size(), underlined),
                                           QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, text.size(), 1, QVariant())});
        QApplication::sendEvent(editor(), &composing);
    }

    // Shows the view as the active window, so that the editor can hold the
    // focus and show its caret.
    void showActive()
    {
        m_view->show();
        QApplication::setActiveWindow(m_view);
        QVERIFY(QTest::qWaitForWindowActive(m_view));
    }

    SketchDocumentView *m_view = nullptr;
};

void TestTextEdit::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // As the program starts: the default family shows through its stand-in
    // where it is missing.
    SketchGlobals::substituteDefaultFontFamily();
    // The caret stays shown: pictures of it do not depend on when they are
    // taken.
    QApplication::setCursorFlashTime(0);
}

void TestTextEdit::init()
{
    m_view = new SketchDocumentView;
    m_view->resize(1000, 800);
    m_view->textEdit().setEnabled(true);
}

void TestTextEdit::cleanup()
{
    delete m_view;
    m_view = nullptr;
}

void TestTextEdit::acceptedTextIsOneSaveTextCommand()
{
    SketchShape *shape = addBox(layer(), 100, 100, 200, 50);
    shape->setText(QStringLiteral("old"));
    edit(shape, QStringLiteral("new text\nsecond line"));
    QCOMPARE(m_view->textEdit().shape(), shape);

    m_view->textEdit().close(true);
    QCOMPARE(shape->text(), QStringLiteral("new text\nsecond line"));
    QCOMPARE(undoTexts(m_view), QStringLiteral("saveText"));
    QVERIFY(editor()->isHidden());
    QVERIFY(shape->isSelected());
    QVERIFY(!m_view->textEdit().shape());

    m_view->commandManager()->undo();
    QCOMPARE(shape->text(), QStringLiteral("old"));
    m_view->commandManager()->redo();
    QCOMPARE(shape->text(), QStringLiteral("new text\nsecond line"));
}

// A step that changes nothing would be an Undo that does nothing.
void TestTextEdit::unchangedTextRecordsNothing()
{
    SketchShape *shape = addBox(layer(), 100, 100, 200, 50);
    shape->setText(QStringLiteral("same"));
    m_view->textEdit().begin(shape, ShapeTextEdit::Text);
    m_view->textEdit().close(true);
    QCOMPARE(undoTexts(m_view), QString());
    QVERIFY(!m_view->isModified());
    QCOMPARE(shape->text(), QStringLiteral("same"));
}

void TestTextEdit::cancelRecordsNothingButSelects()
{
    SketchShape *shape = addBox(layer(), 100, 100, 200, 50);
    edit(shape, QStringLiteral("typed"));
    m_view->textEdit().close(false);
    QVERIFY(shape->text().isEmpty());
    QCOMPARE(m_view->commandManager()->undoCount(), 0);
    QVERIFY(editor()->isHidden());
    QVERIFY(shape->isSelected());
    QVERIFY(!m_view->textEdit().shape());
}

void TestTextEdit::nameEditNamesTheFramesAndSelectsTheOutermostGroup()
{
    SketchShape *a = addBox(layer(), 100, 100, 50, 50);
    SketchShape *b = addBox(layer(), 200, 100, 50, 50);
    a->appendFrame(a->clone(false));
    a->appendFrame(a->clone(false));
    selectShape(a);
    selectShape(b);
    m_view->groupSelection();
    auto *group = qobject_cast<SketchGroup *>(layer()->shapes().last());
    QVERIFY(group);
    QVERIFY(group->shapes().contains(a));
    m_view->clearSelection();
    const int before = m_view->commandManager()->undoCount();

    edit(a, QStringLiteral("hero"), 1);
    m_view->textEdit().close(true);
    QCOMPARE(a->name(), QStringLiteral("hero"));
    for (const SketchShape *frame : a->frames())
        QCOMPARE(frame->name(), QStringLiteral("hero"));
    QCOMPARE(m_view->commandManager()->undoCount(), before + 1);
    QVERIFY(undoTexts(m_view).endsWith(QLatin1String("saveId")));
    QVERIFY(group->isSelected());

    m_view->commandManager()->undo();
    QVERIFY(a->name().isEmpty());
}

// The edit is tied to its shape in the selection: a member edited comes
// into it with its group, as the page shows a selected member, and stays
// there when the edit ends.
void TestTextEdit::textEditInAGroupSelectsTheShapeAndItsGroup()
{
    SketchShape *a = addBox(layer(), 100, 100, 50, 50);
    SketchShape *b = addBox(layer(), 200, 100, 50, 50);
    selectShape(a);
    selectShape(b);
    m_view->groupSelection();
    SketchShape *group = layer()->shapes().last();
    m_view->clearSelection();

    edit(a, QStringLiteral("inside"));
    QVERIFY(a->isSelected());
    QVERIFY(group->isSelected());
    QCOMPARE(group->selectedShape(), a);
    m_view->textEdit().close(false);
    QVERIFY(a->isSelected());
    QVERIFY(group->isSelected());
    QVERIFY(!b->isSelected());
}

// Once the selection leaves the shape, the edit ends at once, what was
// typed stored, and the shape stays out of the selection.
void TestTextEdit::theSelectionLeavingTheShapeEndsTheEdit()
{
    SketchShape *box = addBox(layer(), 100, 100, 200, 50);
    SketchShape *other = addBox(layer(), 400, 100, 50, 50);
    edit(box, QStringLiteral("typed"));
    m_view->clearSelection();
    selectShape(other);
    m_view->onSelectionChanged();
    QVERIFY(editor()->isHidden());
    QVERIFY(!m_view->textEdit().shape());
    QCOMPARE(box->text(), QStringLiteral("typed"));
    QCOMPARE(undoTexts(m_view), QStringLiteral("saveText"));
    QVERIFY(!box->isSelected());
    QVERIFY(other->isSelected());
}

void TestTextEdit::closingWithNoEditOpenChangesNothing()
{
    SketchShape *shape = addBox(layer(), 100, 100, 200, 50);
    m_view->textEdit().close(true);
    QVERIFY(!m_view->textEdit().isOpen());
    QCOMPARE(m_view->commandManager()->undoCount(), 0);
    QVERIFY(!shape->isSelected());
}

void TestTextEdit::shapeGoneMeanwhileGetsNoSaveText()
{
    // Only a shape destroyed outside the history can leave under the open
    // editor: every command takes the text in before it changes anything.
    SketchShape *keep = addBox(layer(), 10, 10, 20, 20);
    Q_UNUSED(keep)
    SketchShape *shape = addBox(layer(), 100, 100, 200, 50);
    edit(shape, QStringLiteral("typed"));
    layer()->shapes().removeAll(shape);
    delete shape;
    // The page and the editor still paint; the text goes to a plain editor.
    QVERIFY(!m_view->grab().isNull());
    QVERIFY(!editor()->paintingShape() && editor()->viewport()->autoFillBackground());

    m_view->textEdit().close(true);
    QVERIFY(editor()->isHidden());
    QVERIFY(!m_view->textEdit().shape());
    QCOMPARE(m_view->commandManager()->undoCount(), 0);
}

void TestTextEdit::changesUnderAnOpenEditorComeAfterItsText_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("typed");   // something typed, or the editor unchanged
    QTest::addColumn<QString>("history");
    QTest::addColumn<bool>("editorStays");
    for (bool typed : {true, false}) {
        const QString first = typed ? QStringLiteral("saveText,") : QString();
        const char *how = typed ? "typed" : "unchanged";
        QTest::addRow("%s, the shape changed", how) << "update" << typed << first + "changeFillBrush" << true;
        QTest::addRow("%s, the shape removed", how) << "remove" << typed << first + "delelteSelection" << false;
        QTest::addRow("%s, its layer removed", how)
            << "layer" << typed << "newLayer," + first + "deleteLayer" << false;
        // The new shape is the selection now.
        QTest::addRow("%s, a shape added", how) << "add" << typed << first + "addRect" << false;
        QTest::addRow("%s, another face shown", how) << "frame" << typed << first + "changeShapeFrame" << false;
    }
}

// A command made and pushed under the open editor, by whatever path: the
// typed text goes in first as a step of its own, before the command records
// anything. The edit goes on where the shape still holds what was typed,
// and typing goes on into it; it ends where the shape left the page or the
// selection, or shows another text now. One undo then takes back the
// command alone, the next the text.
void TestTextEdit::changesUnderAnOpenEditorComeAfterItsText()
{
    QFETCH(QString, change);
    QFETCH(bool, typed);
    QFETCH(QString, history);
    QFETCH(bool, editorStays);
    SketchShape *shape = addBox(layer(), 100, 100, 200, 50, Qt::white);
    shape->setText(QStringLiteral("old"));
    if (change == "frame") {
        // Two faces, the second shown: the text typed is the second's.
        SketchShape *first = makeBox(nullptr, QRectF(0, 0, 200, 50));
        first->setText(QStringLiteral("one"));
        first->setFill(SkinBrush(QColor(Qt::white)));
        shape->appendFrame(first);
        SketchShape *second = makeBox(nullptr, QRectF(0, 0, 200, 50));
        second->setText(QStringLiteral("old"));
        second->setFill(SkinBrush(QColor(Qt::white)));
        shape->appendFrame(second);
        shape->setFrameIndex(1);
    }
    SketchLayer *first = layer();
    if (change == "layer") {
        m_view->commandManager()->push(new SketchCommandAdd(m_view, new SketchLayer(m_view->document())),
                                       QStringLiteral("newLayer"));
    }
    m_view->textEdit().begin(shape, ShapeTextEdit::Text);
    const QString text = typed ? QStringLiteral("typed") : QStringLiteral("old");
    editor()->setPlainText(text);

    if (change == "update") {
        auto *command = new SketchCommandUpdate(m_view, shape);
        shape->setFill(SkinBrush(QColor(Qt::green)));
        m_view->commandManager()->push(command, QStringLiteral("changeFillBrush"));
    } else if (change == "remove") {
        m_view->commandManager()->push(new SketchCommandRemove(m_view, shape), QStringLiteral("delelteSelection"));
    } else if (change == "layer") {
        m_view->commandManager()->push(new SketchCommandRemove(m_view, first), QStringLiteral("deleteLayer"));
    } else if (change == "add") {
        SketchShape *added = makeBox(nullptr, QRectF(400, 400, 50, 50));
        added->setLayer(layer());
        m_view->commandManager()->push(new SketchCommandAdd(m_view, added), QStringLiteral("addRect"));
    } else {
        m_view->changeShapeFrame(shape, 0);
    }
    QCOMPARE(undoTexts(m_view), history);
    QCOMPARE(editor()->isHidden(), !editorStays);
    if (editorStays) {
        QCOMPARE(m_view->textEdit().shape(), shape);
        QCOMPARE(editor()->toPlainText(), text);
        QVERIFY(!m_view->textEdit().hasTypedText());
        // Typing goes on, and is the next step's.
        QTest::keyClick(editor(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(editor(), QStringLiteral(" more"));
        QVERIFY(m_view->textEdit().commit());
        QCOMPARE(shape->text(), text + QStringLiteral(" more"));
        QCOMPARE(undoTexts(m_view), history + QStringLiteral(",saveText"));
        m_view->commandManager()->undo();
        QVERIFY(editor()->isHidden());
        QCOMPARE(shape->text(), text);
    } else {
        QVERIFY(!m_view->textEdit().shape());
    }

    m_view->commandManager()->undo();
    QCOMPARE(shape->text(), text);
    QCOMPARE(shape->fill(), SkinBrush(QColor(Qt::white)));
    if (change == "frame") {
        QCOMPARE(shape->frameIndex(), 1);
        QCOMPARE(shape->frames().at(0)->text(), QStringLiteral("one"));
    }
    if (typed) {
        m_view->commandManager()->undo();
        QCOMPARE(shape->text(), QStringLiteral("old"));
    }
    // Redone, the text is where it was typed, the change after it.
    while (m_view->commandManager()->redoCount() > 0)
        m_view->commandManager()->redo();
    if (change == "frame") {
        QCOMPARE(shape->text(), QStringLiteral("one"));
        QCOMPARE(shape->frames().at(1)->text(), text);
    } else if (change == "update") {
        QCOMPARE(shape->text(), text + QStringLiteral(" more"));
    }
}

void TestTextEdit::deleteStoresTheEditFirst()
{
    SketchShape *shape = addBox(layer(), 100, 100, 200, 50);
    edit(shape, QStringLiteral("kept"));
    selectShape(shape);
    m_view->deleteSelection();
    QVERIFY(editor()->isHidden());
    QVERIFY(!m_view->textEdit().shape());
    QVERIFY(layer()->shapes().isEmpty());
    QVERIFY(undoTexts(m_view).startsWith(QLatin1String("saveText,")));

    m_view->commandManager()->undo();
    QCOMPARE(layer()->shapes().size(), 1);
    QCOMPARE(layer()->shapes().first()->text(), QStringLiteral("kept"));
}

void TestTextEdit::undoStoresTheEditThenTakesItBack()
{
    SketchShape *shape = addBox(layer(), 100, 100, 200, 50);
    selectShape(shape);
    m_view->copy();
    m_view->paste();
    SketchShape *pasted = layer()->shapes().last();
    edit(pasted, QStringLiteral("typed"));

    // The edit is the latest step: undo takes it back, and the shape it was
    // on stays (the paste is one undo further).
    m_view->commandManager()->undo();
    QVERIFY(editor()->isHidden());
    QVERIFY(!m_view->textEdit().shape());
    QVERIFY(pasted->text().isEmpty());
    QCOMPARE(layer()->shapes().size(), 2);
    QCOMPARE(undoTexts(m_view), QStringLiteral("pasteFromClipboard"));
    m_view->commandManager()->redo();
    QCOMPARE(pasted->text(), QStringLiteral("typed"));

    // Undoing down to before the paste: the editor closed at the first step
    // and nothing later writes into the shape that left.
    edit(pasted, QStringLiteral("again"));
    m_view->commandManager()->undo();
    QVERIFY(editor()->isHidden());
    QCOMPARE(pasted->text(), QStringLiteral("typed"));
    m_view->commandManager()->undo();
    m_view->commandManager()->undo();
    QCOMPARE(layer()->shapes().size(), 1);
    m_view->textEdit().close(true);
    QCOMPARE(m_view->commandManager()->undoCount(), 0);
}

void TestTextEdit::redoStoresTheEditFirst()
{
    SketchShape *shape = addBox(layer(), 100, 100, 200, 50);
    edit(shape, QStringLiteral("typed"));
    m_view->commandManager()->redo();
    QVERIFY(editor()->isHidden());
    QVERIFY(!m_view->textEdit().shape());
    QCOMPARE(shape->text(), QStringLiteral("typed"));
    QCOMPARE(undoTexts(m_view), QStringLiteral("saveText"));
}

void TestTextEdit::openingAFileEndsTheEdit()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("page.slf"));
    addBox(layer(), 10, 10, 20, 20);
    QVERIFY(m_view->saveFile(path));

    SketchShape *shape = addBox(layer(), 100, 100, 200, 50);
    edit(shape, QStringLiteral("typed"));
    QVERIFY(m_view->openFile(path));
    QVERIFY(editor()->isHidden());
    QVERIFY(!m_view->textEdit().shape());
    QCOMPARE(m_view->commandManager()->undoCount(), 0);
    QCOMPARE(m_view->document()->shapes().size(), 1);
    // Nothing is left that a later accept could write into.
    m_view->textEdit().close(true);
    QCOMPARE(m_view->commandManager()->undoCount(), 0);
}

// Ctrl+Z while an input method composes undoes the typing before it; the
// composition stays, shown at the caret with its underline under it, where
// the input method will commit it, exactly as if it had been composed there.
void TestTextEdit::undoWhileComposingKeepsTheCompositionAtTheCaret()
{
    showActive();
    SketchShape *shape = addBox(layer(), 80, 60, 300, 100, Qt::white);
    m_view->textEdit().begin(shape, ShapeTextEdit::Text);
    QTest::keyClicks(editor(), QStringLiteral("ab"));
    compose(QStringLiteral("xy"));
    QTest::keyClick(editor(), Qt::Key_Z, Qt::ControlModifier);
    const QString left = editor()->toPlainText();
    QVERIFY2(left.size() < 2, qPrintable(left));
    QCOMPARE(editor()->preeditText(), QStringLiteral("xy"));
    const QImage undone = editor()->grab().toImage();

    m_view->textEdit().close(false);
    m_view->textEdit().begin(shape, ShapeTextEdit::Text);
    QTest::keyClicks(editor(), left);
    compose(QStringLiteral("xy"));
    QCOMPARE(editor()->grab().toImage(), undone);

    m_view->textEdit().close(true);
    QCOMPARE(shape->text(), left + QStringLiteral("xy"));
}

// At 200 %, typing in a box at the foot of the paper: the text runs past
// the paper and the range of the bars, which then reaches the text, so the
// caret stays in sight; closed, the range is the paper's again.
void TestTextEdit::typingAtThePaperFootKeepsTheCaretInSight()
{
    showActive();
    m_view->setZoom(2.0f);
    QScrollBar *bar = m_view->verticalScrollBar();
    const int paperRange = bar->maximum();
    QVERIFY(paperRange > 0);
    SketchShape *shape = addBox(layer(), 100, 540, 300, 50, Qt::white);
    m_view->textEdit().begin(shape, ShapeTextEdit::Text);
    for (int i = 0; i < 15; ++i) {
        QTest::keyClicks(editor(), QStringLiteral("line"));
        QTest::keyClick(editor(), Qt::Key_Return);
    }
    QTest::keyClicks(editor(), QStringLiteral("end"));
    const QRect caret = editor()->caretRect().translated(editor()->viewport()->mapTo(m_view, QPoint()));
    const QRect shown(0, 0, bar->x(), m_view->horizontalScrollBar()->y());
    QVERIFY2(shown.contains(caret), qPrintable(QStringLiteral("caret at %1,%2, page shown down to %3")
                                                  .arg(caret.x()).arg(caret.bottom()).arg(shown.bottom())));
    QVERIFY(bar->maximum() > paperRange);

    m_view->textEdit().close(true);
    QCOMPARE(bar->maximum(), paperRange);
}

// The editor makes no text longer than a shape's text may be: a paste that
// would take the text past the bound is refused whole, the text left as it
// was; one that fits goes in.
void TestTextEdit::noTextPastTheBoundIsPasted()
{
    showActive();
    SketchShape *shape = addBox(layer(), 100, 100, 200, 50);
    edit(shape, QStringLiteral("ab"));
    editor()->setFocus();
    editor()->moveCursor(QTextCursor::End);
    QApplication::clipboard()->setText(QString(SketchTextLayout::MaxTextLength - 1, QLatin1Char('x')));
    QTest::keyClick(editor(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor()->toPlainText(), QStringLiteral("ab"));
    QApplication::clipboard()->setText(QStringLiteral("cd"));
    QTest::keyClick(editor(), Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(editor()->toPlainText(), QStringLiteral("abcd"));
    m_view->textEdit().close(true);
    QCOMPARE(shape->text(), QStringLiteral("abcd"));
}

QTEST_MAIN(TestTextEdit)
#include "tst_textedit.moc"

// --- The text as the page will paint it ------------------------------------------

namespace {

// A line that no 210 x 100 bubble holds at the default font.
const QString kLongLine = QStringLiteral("Once upon a time a very long sentence was typed into a small speech bubble "
                                         "and it kept going on.");

// The view grabbed with the editor's frame, which comes and goes with the
// editor, painted over in one colour.
QImage grabbedWithoutEditorFrame(SketchDocumentView *view, const QRect &frame, int frameWidth)
{
    QImage image = view->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRegion ring = (QRegion(frame) - QRegion(frame.adjusted(frameWidth, frameWidth, -frameWidth, -frameWidth)))
        & image.rect();
    for (const QRect &part : ring)
        for (int y = part.top(); y <= part.bottom(); ++y)
            for (int x = part.left(); x <= part.right(); ++x)
                image.setPixel(x, y, qRgb(255, 0, 255));
    return image;
}

// Where the page cuts the text being edited, on the view.
QPolygonF cutOnView(SketchDocumentView *view, SketchShape *shape, const SketchTextLayout &layout)
{
    return view->shapeTransform(shape).map(QPolygonF(layout.rect()));
}

// Whether a pixel lies inside the polygon clear of its edges, where the
// antialiasing of what is cut there does not reach.
bool wellInside(const QPolygonF &polygon, const QPoint &pixel)
{
    const QPointF centre = QPointF(pixel) + QPointF(0.5, 0.5);
    for (const QPointF &corner : {QPointF(-1.5, -1.5), QPointF(1.5, -1.5), QPointF(1.5, 1.5), QPointF(-1.5, 1.5)}) {
        if (!polygon.containsPoint(centre + corner, Qt::OddEvenFill))
            return false;
    }
    return true;
}

bool nearOrInside(const QPolygonF &polygon, const QPoint &pixel)
{
    const QPointF centre = QPointF(pixel) + QPointF(0.5, 0.5);
    for (const QPointF &corner : {QPointF(-1.5, -1.5), QPointF(1.5, -1.5), QPointF(1.5, 1.5), QPointF(-1.5, 1.5)}) {
        if (polygon.containsPoint(centre + corner, Qt::OddEvenFill))
            return true;
    }
    return false;
}

// The pixels where the two pictures differ by more than the tolerance in a
// channel, and where the test holds.
QVector<QPoint> differingPixelsWhere(const QImage &a, const QImage &b, int tolerance,
                                     const std::function<bool(const QPoint &)> &where)
{
    QVector<QPoint> found;
    const QImage first = a.convertToFormat(QImage::Format_ARGB32);
    const QImage second = b.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < qMin(first.height(), second.height()); ++y) {
        for (int x = 0; x < qMin(first.width(), second.width()); ++x) {
            const QRgb p = first.pixel(x, y);
            const QRgb q = second.pixel(x, y);
            if (qAbs(qRed(p) - qRed(q)) <= tolerance && qAbs(qGreen(p) - qGreen(q)) <= tolerance
                && qAbs(qBlue(p) - qBlue(q)) <= tolerance && qAbs(qAlpha(p) - qAlpha(q)) <= tolerance)
                continue;
            if (where(QPoint(x, y)))
                found.append(QPoint(x, y));
        }
    }
    return found;
}

} // namespace

void TestTextEdit::editorShowsTheTextAsThePageWillPaintIt_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<float>("zoom");
    // What happens to the view while the text is typed.
    QTest::addColumn<QString>("meanwhile");
    QTest::newRow("bubble, zoom 1") << QStringLiteral("bubble") << 1.0f << QString();
    QTest::newRow("bubble, zoom 2") << QStringLiteral("bubble") << 2.0f << QString();
    QTest::newRow("text box, zoom 1") << QStringLiteral("box") << 1.0f << QString();
    QTest::newRow("text box, zoom 2") << QStringLiteral("box") << 2.0f << QString();
    QTest::newRow("turned, styled, right-aligned") << QStringLiteral("styled") << 1.5f << QString();
    QTest::newRow("a group's own text") << QStringLiteral("group") << 1.0f << QString();
    QTest::newRow("a member of a turned group") << QStringLiteral("member") << 1.0f << QString();
    QTest::newRow("vertical text") << QStringLiteral("vertical") << 1.0f << QString();
    QTest::newRow("bubble, zoomed in meanwhile") << QStringLiteral("bubble") << 1.0f << QStringLiteral("zoom");
    QTest::newRow("bubble, scrolled meanwhile") << QStringLiteral("bubble") << 2.0f << QStringLiteral("scroll");
}

void TestTextEdit::editorShowsTheTextAsThePageWillPaintIt()
{
    QFETCH(QString, kind);
    QFETCH(float, zoom);
    QFETCH(QString, meanwhile);
    m_view->setZoom(zoom);
    SketchShape *shape = nullptr;
    QString typed = kLongLine;
    if (kind == "bubble") {
        shape = makeBubble(layer(), QRectF(60, 40, 210, 100), 4, QPointF(120, 200));
        shape->setFill(SkinBrush(QColor(Qt::white)));
    } else if (kind == "box") {
        // As the text tool makes it.
        shape = addBox(layer(), 60, 40, 200, 50);
        shape->stroke().setBrush(SkinBrush::transparentBrush());
        typed = QStringLiteral("Two lines\nof text, the second wraps at the box's edge");
    } else if (kind == "styled") {
        shape = addBox(layer(), 80, 60, 260, 120, QColor(255, 255, 200));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(17);
        font.setBold(true);
        font.setItalic(true);
        font.setUnderline(true);
        font.setStrikeOut(true);
        shape->setFont(font);
        shape->setFontColor(QColor(160, 20, 40));
        shape->setAlign(SketchTextAlignRight);
        shape->setRotatePoint(QPointF(210, 120));
        shape->setRotateAngle(0.04f);
    } else if (kind == "group") {
        SketchShape *a = addBox(layer(), 60, 40, 120, 80, Qt::cyan);
        SketchShape *b = addBox(layer(), 200, 60, 120, 80, Qt::yellow);
        shape = groupShapes(layer(), {a, b});
        shape->setSelected(false);
    } else if (kind == "member") {
        SketchShape *a = addBox(layer(), 60, 40, 200, 90, Qt::white);
        SketchShape *b = addBox(layer(), 280, 100, 120, 80, Qt::yellow);
        SketchGroup *group = groupShapes(layer(), {a, b});
        group->setSelected(false);
        group->setRotatePoint(group->boundingRect().center());
        group->setRotateAngle(0.97f);
        shape = a;
    } else {
        shape = addBox(layer(), 60, 40, 160, 160, QColor(230, 230, 255));
        shape->setAlign(SketchTextAlignVertical);
        typed = QStringLiteral("Down the columns\nand on");
    }
    // The stored text is not what the page shows while another is typed.
    shape->setText(QStringLiteral("old words"));
    const QImage stored = m_view->grab().toImage();
    // Cancelled, the page shows the stored text again.
    m_view->textEdit().begin(shape, ShapeTextEdit::Text);
    QVERIFY(!editor()->isHidden());
    editor()->setPlainText(typed);
    m_view->textEdit().close(false);
    m_view->clearSelection();
    QCOMPARE(differingPixels(m_view->grab().toImage(), stored, 0), 0);

    m_view->textEdit().begin(shape, ShapeTextEdit::Text);
    editor()->setPlainText(typed);
    if (meanwhile == "zoom") {
        m_view->setZoom(2.5f);
    } else if (meanwhile == "scroll") {
        m_view->setScrollX(m_view->scrollX() - 30, true);
        m_view->verticalScrollBar()->setValue(m_view->verticalScrollBar()->value() + 20);
    }
    const QRect frame = editor()->geometry();
    const int frameWidth = editor()->frameWidth();
    const QImage editing = grabbedWithoutEditorFrame(m_view, frame, frameWidth);
    QVERIFY(editor()->paintingShape() == shape);
    const SketchTextLayout shown = editor()->shownLayout();
    const QStringList shownLines = shown.paintedLines();
    const QPolygonF cut = cutOnView(m_view, shape, shown);
    const bool cutsText = !shown.isVertical() && !shown.rect().contains(shown.laidOutRect());
    const QRect shownArea = (frame | editor()->overflowGeometry()).adjusted(-1, -1, 1, 1);
    m_view->textEdit().close(true);
    QCOMPARE(shape->text(), typed);
    // The shape was selected all along: its handles show in both pictures.
    const QImage committed = grabbedWithoutEditorFrame(m_view, frame, frameWidth);

    // The page shows the text now...
    shape->setText(QString());
    m_view->repaintShapes({shape});
    QVERIFY(differingPixels(committed, grabbedWithoutEditorFrame(m_view, frame, frameWidth), 48) > 100);
    // ...and showed it just so while it was being typed: committing changed
    // nothing on screen but the frame within the text's area, nor anywhere
    // past what the editor showed; between them, only what the page cuts
    // off went.
    const QVector<QPoint> changed = differingPixelsWhere(editing, committed, 16, [&](const QPoint &pixel) {
        return !cutsText || wellInside(cut, pixel) || !shownArea.contains(pixel);
    });
    QVERIFY2(changed.isEmpty(), qPrintable(QStringLiteral("%1 pixels changed, the first at %2, %3")
                                               .arg(changed.size())
                                               .arg(changed.value(0).x())
                                               .arg(changed.value(0).y())));
    if (cutsText)
        QVERIFY(differingPixelsWhere(editing, committed, 16, [&](const QPoint &pixel) {
                    return !nearOrInside(cut, pixel);
                }).size() > 30);
    // The lines break where the page breaks them, and as many are shown.
    const QStringList paintedLines = shape->textLayout(typed).paintedLines();
    QCOMPARE(shownLines, paintedLines);
    QVERIFY(shownLines.size() >= 2);
}

void TestTextEdit::blurredShapeShowsSharpWhileItsTextIsTyped()
{
    // Its blurred picture holds the text as it was: under the text being
    // typed, it would show both.
    SketchShape *shape = makeBubble(layer(), QRectF(60, 40, 210, 100), 4, QPointF(120, 200));
    shape->setFill(SkinBrush(QColor(Qt::white)));
    shape->setText(QStringLiteral("old words"));
    shape->setBlur(3);
    shape->updateBlurImage();
    QVERIFY(shape->cachedBlurImage());
    m_view->textEdit().begin(shape, ShapeTextEdit::Text);
    editor()->setPlainText(kLongLine);
    const QRect frame = editor()->geometry();
    const int frameWidth = editor()->frameWidth();
    const QImage editing = grabbedWithoutEditorFrame(m_view, frame, frameWidth);
    const QPolygonF cut = cutOnView(m_view, shape, editor()->shownLayout());
    const QRect shownArea = (frame | editor()->overflowGeometry()).adjusted(-1, -1, 1, 1);
    m_view->textEdit().close(false);

    shape->setBlur(0);
    shape->setText(kLongLine);
    shape->updateBlurImage();
    // Selected while edited and after: its handles show in both pictures.
    m_view->repaintShapes({shape});
    // Past the text's area the editor shows what the page cuts.
    QVERIFY(differingPixelsWhere(editing, grabbedWithoutEditorFrame(m_view, frame, frameWidth), 16,
                                 [&](const QPoint &pixel) {
                                     return wellInside(cut, pixel) || !shownArea.contains(pixel);
                                 })
                .isEmpty());
}

void TestTextEdit::nameEditIsPlainAndLeavesThePageAsItIs()
{
    SketchShape *shape = addBox(layer(), 100, 100, 200, 50);
    shape->setText(QStringLiteral("words"));
    edit(shape, QStringLiteral("typed"));
    QCOMPARE(m_view->textEdit().textShown(), shape);
    m_view->textEdit().close(true);
    QVERIFY(!m_view->textEdit().textShown());

    // A name edit after a text edit: a plain editor, and the page keeps
    // the shape's text.
    edit(shape, QStringLiteral("hero"), 1);
    QVERIFY(!editor()->paintingShape());
    QVERIFY(editor()->viewport()->autoFillBackground());
    QVERIFY(!m_view->textEdit().textShown());
}

void TestTextEdit::clicksAndLineKeysFollowTheShownLines_data()
{
    QTest::addColumn<int>("align");
    QTest::addColumn<float>("zoom");
    QTest::newRow("centred, zoom 1") << int(SketchTextAlignCenter) << 1.0f;
    QTest::newRow("centred, zoom 2") << int(SketchTextAlignCenter) << 2.0f;
    QTest::newRow("right-aligned, zoom 0.5") << int(SketchTextAlignRight) << 0.5f;
}

void TestTextEdit::clicksAndLineKeysFollowTheShownLines()
{
    QFETCH(int, align);
    QFETCH(float, zoom);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    m_view->setZoom(zoom);
    SketchShape *shape = makeBubble(layer(), QRectF(60, 40, 210, 100), 4, QPointF(120, 200));
    shape->setAlign(align);
    m_view->textEdit().begin(shape, ShapeTextEdit::Text);
    editor()->setPlainText(kLongLine);
    QVERIFY(editor()->paintingShape() == shape);
    const SketchTextLayout layout = editor()->shownLayout();
    QVERIFY(layout.lineCount() >= 4);
    auto position = [this] { return editor()->textCursor().position(); };
    auto shownAt = [&](int at) { return editor()->toViewport().map(layout.caretRect(at).center()); };

    // A click puts the caret where the line shown there has the place
    // clicked: the middle of the second line.
    const int clicked = (layout.lineStart(1) + layout.lineEnd(1)) / 2;
    QTest::mouseClick(editor()->viewport(), Qt::LeftButton, Qt::NoModifier, shownAt(clicked).toPoint());
    QCOMPARE(position(), clicked);

    // Down goes to the line shown below, near the same place across.
    QTest::keyClick(editor(), Qt::Key_Down);
    QCOMPARE(layout.lineOf(position()), 2);
    const qreal across = QFontMetricsF(shape->font(), editor()->viewport()).maxWidth() * zoom;
    QVERIFY(qAbs(shownAt(position()).x() - shownAt(clicked).x()) <= across);
    // End stops before the blank the shown line breaks at; Home at its start.
    QTest::keyClick(editor(), Qt::Key_End);
    QCOMPARE(position(), layout.lineStart(3) - 1);
    QCOMPARE(kLongLine.at(position()), QLatin1Char(' '));
    QTest::keyClick(editor(), Qt::Key_Home);
    QCOMPARE(position(), layout.lineStart(2));
    // Shift+Up selects back to the line above.
    QTest::keyClick(editor(), Qt::Key_Up, Qt::ShiftModifier);
    QCOMPARE(layout.lineOf(position()), 1);
    QCOMPARE(editor()->textCursor().anchor(), layout.lineStart(2));

    // A double click selects the word shown under the pointer.
    const int wordStart = kLongLine.indexOf(QStringLiteral("very"));
    QTest::mouseDClick(editor()->viewport(), Qt::LeftButton, Qt::NoModifier, shownAt(wordStart + 1).toPoint());
    QCOMPARE(editor()->textCursor().selectedText(), QStringLiteral("very"));
}

// --- Lines that wrap without a blank, input methods, text past the box --------------

namespace {

// Chinese as an input method commits it, a phrase at a time: no blank
// anywhere, so the lines wrap between characters.
const QStringList kChinesePhrases = {QStringLiteral(u"我们在这个对话框里"), QStringLiteral(u"输入一段很长的中文文字，"),
                                     QStringLiteral(u"看看光标是否跟着"), QStringLiteral(u"画出来的行走。")};

void commitAsAnInputMethod(QWidget *editor, const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(editor, &event);
}

// The rectangle on the view's pixels that the rectangle in the shape's units
// covers, grown by the margin.
QRect onView(SketchDocumentView *view, SketchShape *shape, const QRectF &rect, int margin)
{
    return view->shapeTransform(shape).mapRect(rect).toAlignedRect().adjusted(-margin, -margin, margin, margin);
}

} // namespace

void TestTextEdit::caretKeysFollowLinesThatWrapWithoutBlanks_data()
{
    QTest::addColumn<int>("align");
    QTest::newRow("centred") << int(SketchTextAlignCenter);
    QTest::newRow("right-aligned") << int(SketchTextAlignRight);
    QTest::newRow("vertical") << int(SketchTextAlignVertical);
}

void TestTextEdit::caretKeysFollowLinesThatWrapWithoutBlanks()
{
    QFETCH(int, align);
    showActive();
    SketchShape *shape = makeBubble(layer(), QRectF(60, 40, 210, 120), 4, QPointF(120, 220));
    shape->setAlign(align);
    m_view->textEdit().begin(shape, ShapeTextEdit::Text);
    for (int round = 0; round < 2; ++round) {
        for (const QString &phrase : kChinesePhrases)
            commitAsAnInputMethod(editor(), phrase);
    }
    const SketchTextLayout layout = editor()->shownLayout();
    QVERIFY(layout.lineCount() >= 4);
    // The first two lines end where the next begin: no blank between.
    QCOMPARE(layout.lineEnd(0), layout.lineStart(1));
    QCOMPARE(layout.lineEnd(1), layout.lineStart(2));
    auto position = [this] { return editor()->textCursor().position(); };
    // Whether the caret shows on the line (the column of vertical text), as
    // the line is painted.
    auto shownOnLine = [&](int line) {
        QRectF painted;
        for (const QRectF &rect : layout.selectionRects(layout.lineStart(line), layout.lineEnd(line)))
            painted |= rect;
        const QRectF onViewport = editor()->toViewport().mapRect(painted).adjusted(-1, -1, 1, 1);
        return onViewport.contains(QRectF(editor()->caretRect()).center());
    };

    // End: the end of the first line, not the start of the second.
    QTest::keyClick(editor(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(editor(), Qt::Key_Right);
    QTest::keyClick(editor(), Qt::Key_End);
    QCOMPARE(position(), layout.lineEnd(0));
    QVERIFY(shownOnLine(0));
    QVERIFY(!shownOnLine(1));
    // Home from there goes back to the start of that line.
    QTest::keyClick(editor(), Qt::Key_Home);
    QCOMPARE(position(), layout.lineStart(0));
    QTest::keyClick(editor(), Qt::Key_End);
    QVERIFY(shownOnLine(0));

    // Down and up go to the next and the previous line shown.
    QTest::keyClick(editor(), Qt::Key_Down);
    if (layout.isVertical()) {
        QCOMPARE(position(), layout.lineStart(1) + 1);
        QVERIFY(shownOnLine(1));
        QTest::keyClick(editor(), Qt::Key_Up);
        QCOMPARE(position(), layout.lineStart(1));
        QVERIFY(shownOnLine(1));
        return;
    }
    QVERIFY(shownOnLine(1));
    QVERIFY(position() > layout.lineStart(1) && position() <= layout.lineEnd(1));
    QTest::keyClick(editor(), Qt::Key_End);
    QCOMPARE(position(), layout.lineEnd(1));
    QVERIFY(shownOnLine(1));
    QTest::keyClick(editor(), Qt::Key_Down);
    QVERIFY(shownOnLine(2));
    QTest::keyClick(editor(), Qt::Key_Up);
    QVERIFY(shownOnLine(1));
    QTest::keyClick(editor(), Qt::Key_Up);
    QVERIFY(shownOnLine(0));

    // A click past the end of a line puts the caret at that end.
    const QRectF lineEnd = layout.caretRect(SketchTextLayout::Caret{layout.lineEnd(0), 0});
    const QPointF past = editor()->toViewport().map(lineEnd.center() + QPointF(3, 0));
    QTest::mouseClick(editor()->viewport(), Qt::LeftButton, Qt::NoModifier, past.toPoint());
    QCOMPARE(position(), layout.lineEnd(0));
    QVERIFY(shownOnLine(0));
    // Typed there, the text goes on at the end of that line.
    commitAsAnInputMethod(editor(), QStringLiteral(u"字"));
    QCOMPARE(editor()->toPlainText().at(layout.lineEnd(0)), QChar(u'字'));
}

void TestTextEdit::preeditShowsAtTheCaretAsItWillBeCommitted_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<float>("zoom");
    QTest::newRow("bubble, zoom 1") << QStringLiteral("bubble") << 1.0f;
    QTest::newRow("bubble, zoom 2") << QStringLiteral("bubble") << 2.0f;
    QTest::newRow("turned box") << QStringLiteral("turned") << 1.0f;
    QTest::newRow("vertical text") << QStringLiteral("vertical") << 1.0f;
}

void TestTextEdit::preeditShowsAtTheCaretAsItWillBeCommitted()
{
    QFETCH(QString, kind);
    QFETCH(float, zoom);
    showActive();
    m_view->setZoom(zoom);
    SketchShape *shape = nullptr;
    if (kind == "bubble") {
        shape = makeBubble(layer(), QRectF(60, 40, 210, 100), 4, QPointF(120, 200));
        shape->setFill(SkinBrush(QColor(Qt::white)));
    } else if (kind == "turned") {
        shape = addBox(layer(), 80, 60, 240, 100, QColor(255, 255, 200));
        shape->setRotatePoint(QPointF(200, 110));
        shape->setRotateAngle(0.07f);
    } else {
        shape = addBox(layer(), 80, 40, 200, 160, Qt::white);
        shape->setAlign(SketchTextAlignVertical);
    }
    m_view->textEdit().begin(shape, ShapeTextEdit::Text);
    QTest::keyClicks(editor(), QStringLiteral("Hello world"));
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(editor(), Qt::Key_Left);
    QCOMPARE(editor()->textCursor().position(), 6);

    // "new " composed, underlined, its caret after "ne".
    QTextCharFormat underlined;
    underlined.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    const QList<QInputMethodEvent::Attribute> marks = {
        QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0, 4, underlined),
        QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, 2, 1, QVariant())};
    QInputMethodEvent composing(QStringLiteral("new "), marks);
    QApplication::sendEvent(editor(), &composing);
    QCOMPARE(editor()->toPlainText(), QStringLiteral("Hello world"));
    const SketchTextLayout layout = editor()->shownLayout();
    QCOMPARE(layout.text(), QStringLiteral("Hello new world"));
    // The caret where the input method puts it, and its candidates there.
    const QRect caret = editor()->caretRect();
    const QPointF expected = editor()->toViewport().map(layout.caretRect(8).center());
    QVERIFY2(QRectF(caret).adjusted(-1, -1, 1, 1).contains(expected), qPrintable(QStringLiteral("caret at %1, %2")
                                                                                    .arg(caret.x())
                                                                                    .arg(caret.y())));
    QCOMPARE(editor()->inputMethodQuery(Qt::ImCursorRectangle).toRect(), caret.translated(editor()->viewport()->pos()));
    const QPoint inWindow = editor()->viewport()->mapTo(editor()->window(), caret.topLeft());
    QCOMPARE(QGuiApplication::inputMethod()->cursorRectangle().toRect(), QRect(inWindow, caret.size()));

    const QRect frame = editor()->geometry();
    const int frameWidth = editor()->frameWidth();
    const QPoint viewportOnView = editor()->viewport()->mapTo(m_view, QPoint());
    QImage composed = grabbedWithoutEditorFrame(m_view, frame, frameWidth);
    const QRect composedCaret = caret.translated(viewportOnView).adjusted(-1, -1, 1, 1);
    QRect underline;
    for (const QLineF &line : layout.underlines(6, 10))
        underline |= onView(m_view, shape, QRectF(line.p1(), line.p2()).normalized(), 2);
    QVERIFY(!underline.isEmpty());

    // Committed, the text shows just so, but for the underline.
    QInputMethodEvent committing;
    committing.setCommitString(QStringLiteral("new "));
    QApplication::sendEvent(editor(), &committing);
    QCOMPARE(editor()->toPlainText(), QStringLiteral("Hello new world"));
    QCOMPARE(editor()->textCursor().position(), 10);
    QImage committed = grabbedWithoutEditorFrame(m_view, frame, frameWidth);
    const QRect committedCaret = editor()->caretRect().translated(viewportOnView).adjusted(-1, -1, 1, 1);
    QPainter(&composed).fillRect(committedCaret, Qt::magenta);
    QPainter(&committed).fillRect(composedCaret, Qt::magenta);
    QPainter(&composed).fillRect(composedCaret, Qt::magenta);
    QPainter(&committed).fillRect(committedCaret, Qt::magenta);
    const QVector<QPoint> changed =
        differingPixelsWhere(composed, committed, 16, [](const QPoint &) { return true; });
    for (const QPoint &pixel : changed)
        QVERIFY2(underline.contains(pixel), qPrintable(QStringLiteral("%1, %2").arg(pixel.x()).arg(pixel.y())));
    QVERIFY(changed.size() >= 10 * zoom);
    m_view->textEdit().close(true);
    QCOMPARE(shape->text(), QStringLiteral("Hello new world"));
}

void TestTextEdit::textPastTheBoxShowsDimmedWithTheCaret_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<float>("zoom");
    QTest::newRow("bubble, zoom 1") << QStringLiteral("bubble") << 1.0f;
    QTest::newRow("bubble, zoom 2") << QStringLiteral("bubble") << 2.0f;
    QTest::newRow("turned box") << QStringLiteral("turned") << 1.0f;
    QTest::newRow("vertical text") << QStringLiteral("vertical") << 1.0f;
}

void TestTextEdit::textPastTheBoxShowsDimmedWithTheCaret()
{
    QFETCH(QString, kind);
    QFETCH(float, zoom);
    showActive();
    m_view->setZoom(zoom);
    SketchShape *shape = nullptr;
    QString typed = QStringLiteral("word ").repeated(40).trimmed();
    if (kind == "bubble") {
        shape = makeBubble(layer(), QRectF(60, 40, 210, 100), 4, QPointF(120, 200));
        shape->setFill(SkinBrush(QColor(Qt::white)));
    } else if (kind == "turned") {
        shape = addBox(layer(), 120, 100, 220, 90, QColor(255, 255, 200));
        shape->setRotatePoint(QPointF(230, 145));
        shape->setRotateAngle(0.07f);
    } else {
        shape = addBox(layer(), 300, 60, 120, 100, Qt::white);
        shape->setAlign(SketchTextAlignVertical);
        typed = QStringLiteral("columns of letters").repeated(3);
    }
    m_view->textEdit().begin(shape, ShapeTextEdit::Text);
    QTest::keyClicks(editor(), typed);
    const SketchTextLayout layout = editor()->shownLayout();
    QVERIFY(!layout.rect().contains(layout.laidOutRect()));
    if (!layout.isVertical())
        QVERIFY(layout.paintedLineCount() < layout.lineCount());

    // The caret at the end of the text is painted where it is said to be.
    QTest::keyClick(editor(), Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(editor(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(editor()->textCursor().position(), typed.size());
    const QRect frame = editor()->geometry();
    const int frameWidth = editor()->frameWidth();
    const QRect caret = editor()->caretRect().translated(editor()->viewport()->mapTo(m_view, QPoint()));
    QVERIFY2(m_view->rect().contains(caret), qPrintable(QStringLiteral("%1 %2 %3 %4 view %5x%6").arg(caret.x()).arg(caret.y()).arg(caret.width()).arg(caret.height()).arg(m_view->width()).arg(m_view->height())));
    QVERIFY((frame | editor()->overflowGeometry()).contains(caret));
    const QImage withCaret = grabbedWithoutEditorFrame(m_view, frame, frameWidth);
    editor()->clearFocus();
    const QImage editing = grabbedWithoutEditorFrame(m_view, frame, frameWidth);
    const QVector<QPoint> caretPixels = differingPixelsWhere(withCaret, editing, 48, [](const QPoint &) { return true; });
    QVERIFY(caretPixels.size() >= qMax(caret.width(), caret.height()) / 2);
    for (const QPoint &pixel : caretPixels)
        QVERIFY(caret.adjusted(-1, -1, 1, 1).contains(pixel));

    // A click on the text past the box puts the caret there; the edit goes
    // on.
    editor()->setFocus();
    const int clicked = layout.lineStart(layout.lineCount() - 2) + 2;
    const QPoint onText = editor()->viewport()->mapTo(
        m_view, editor()->toViewport().map(layout.caretRect(clicked).center()).toPoint());
    QVERIFY(!frame.contains(onText));
    QTest::mouseClick(m_view->windowHandle(), Qt::LeftButton, Qt::NoModifier, onText);
    QVERIFY(!editor()->isHidden());
    QCOMPARE(editor()->textCursor().position(), clicked);

    const QPolygonF cut = cutOnView(m_view, shape, layout);
    m_view->textEdit().close(true);
    QCOMPARE(shape->text(), typed);
    // Selected while edited and after: its handles show in every picture.
    const QImage committed = grabbedWithoutEditorFrame(m_view, frame, frameWidth);
    shape->setText(QString());
    m_view->repaintShapes({shape});
    const QImage blank = grabbedWithoutEditorFrame(m_view, frame, frameWidth);
    auto any = [](const QPoint &) { return true; };
    if (layout.isVertical()) {
        // The page paints every column: nothing is set apart, and what was
        // shown is what the page shows.
        QVERIFY(differingPixelsWhere(committed, blank, 48, [&](const QPoint &pixel) {
                    return !nearOrInside(cut, pixel);
                }).size() > 50);
        QVERIFY(differingPixelsWhere(editing, committed, 16, any).isEmpty());
        return;
    }
    // The page still cuts the text at its area...
    QVERIFY(differingPixelsWhere(committed, blank, 16, [&](const QPoint &pixel) {
                return !nearOrInside(cut, pixel) && !QRegion(frame).subtracted(frame.adjusted(frameWidth, frameWidth,
                                                                                              -frameWidth, -frameWidth))
                                                          .contains(pixel);
            }).isEmpty());
    // ...and showed it just so within it while it was typed...
    QVERIFY(differingPixelsWhere(editing, committed, 16, [&](const QPoint &pixel) {
                return wellInside(cut, pixel);
            }).isEmpty());
    // ...and past it, dimmed: nowhere darker than a faint shade of the text.
    const QVector<QPoint> past = differingPixelsWhere(editing, committed, 16, [&](const QPoint &pixel) {
        return !nearOrInside(cut, pixel);
    });
    QVERIFY(past.size() > 100 * zoom);
    int darkest = 0;
    for (const QPoint &pixel : past)
        darkest = qMax(darkest, qGray(committed.pixel(pixel)) - qGray(editing.pixel(pixel)));
    QVERIFY2(darkest <= 110, qPrintable(QString::number(darkest)));
    int inkInside = 0;
    for (const QPoint &pixel : differingPixelsWhere(committed, blank, 16, [&](const QPoint &pixel) {
             return wellInside(cut, pixel);
         }))
        inkInside = qMax(inkInside, qGray(blank.pixel(pixel)) - qGray(committed.pixel(pixel)));
    QVERIFY(inkInside > 160);
}
