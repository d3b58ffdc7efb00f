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
#include "editor/sketchdocumentview.h"
#include "model/sketchdocument.h"
#include "model/sketchglobals.h"
#include "model/sketchgroup.h"
#include "model/sketchlayer.h"
#include "model/sketchshape.h"

#include <QFontMetricsF>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QScrollBar>
#include <QStandardPaths>
#include <QtTest>

class TestTextEdit : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase();
    void init();
    void cleanup();

    void acceptedTextIsOneSaveTextCommand();
    void unchangedTextIsStillRecorded();
    void cancelRecordsNothingButSelects();
    void nameEditNamesTheFramesAndSelectsTheOutermostGroup();
    void textEditInAGroupSelectsTheShapeItself();
    void endingAHiddenEditorOnlyResetsTheMode();
    void shapeGoneMeanwhileGetsNoSaveText_data();
    void shapeGoneMeanwhileGetsNoSaveText();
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

private:
    SketchLayer *layer() const { return m_view->currentLayer(); }
    SketchTextEditor *editor() const { return m_view->textEditor(); }
    // Opens the editor on the shape and types the text into it.
    void edit(SketchShape *shape, const QString &text, int mode = 0)
    {
        m_view->setTextEditMode(mode);
        m_view->beginTextEdit(shape);
        QVERIFY(!editor()->isHidden());
        editor()->setPlainText(text);
    }

    SketchDocumentView *m_view = nullptr;
};

void TestTextEdit::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // As the program starts: the default family shows through its stand-in
    // where it is missing.
    SketchGlobals::substituteDefaultFontFamily();
}

void TestTextEdit::init()
{
    m_view = new SketchDocumentView;
    m_view->resize(1000, 800);
    m_view->setTextEditingEnabled(true);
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
    QCOMPARE(m_view->textEditShape(), shape);

    m_view->endTextEdit(true);
    QCOMPARE(shape->text(), QStringLiteral("new text\nsecond line"));
    QCOMPARE(undoTexts(m_view), QStringLiteral("saveText"));
    QVERIFY(editor()->isHidden());
    QVERIFY(shape->isSelected());
    QVERIFY(!m_view->textEditShape());
    QCOMPARE(m_view->textEditMode(), 0);

    m_view->commandManager()->undo();
    QCOMPARE(shape->text(), QStringLiteral("old"));
    m_view->commandManager()->redo();
    QCOMPARE(shape->text(), QStringLiteral("new text\nsecond line"));
}

void TestTextEdit::unchangedTextIsStillRecorded()
{
    SketchShape *shape = addBox(layer(), 100, 100, 200, 50);
    shape->setText(QStringLiteral("same"));
    m_view->beginTextEdit(shape);
    m_view->endTextEdit(true);
    QCOMPARE(undoTexts(m_view), QStringLiteral("saveText"));
    QVERIFY(m_view->isModified());
}

void TestTextEdit::cancelRecordsNothingButSelects()
{
    SketchShape *shape = addBox(layer(), 100, 100, 200, 50);
    edit(shape, QStringLiteral("typed"));
    m_view->endTextEdit(false);
    QVERIFY(shape->text().isEmpty());
    QCOMPARE(m_view->commandManager()->undoCount(), 0);
    QVERIFY(editor()->isHidden());
    QVERIFY(shape->isSelected());
    QVERIFY(!m_view->textEditShape());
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
    m_view->endTextEdit(true);
    QCOMPARE(a->name(), QStringLiteral("hero"));
    for (const SketchShape *frame : a->frames())
        QCOMPARE(frame->name(), QStringLiteral("hero"));
    QCOMPARE(m_view->commandManager()->undoCount(), before + 1);
    QVERIFY(undoTexts(m_view).endsWith(QLatin1String("saveId")));
    QVERIFY(group->isSelected());
    // The mode goes back to text for the next edit.
    QCOMPARE(m_view->textEditMode(), 0);

    m_view->commandManager()->undo();
    QVERIFY(a->name().isEmpty());
}

void TestTextEdit::textEditInAGroupSelectsTheShapeItself()
{
    SketchShape *a = addBox(layer(), 100, 100, 50, 50);
    SketchShape *b = addBox(layer(), 200, 100, 50, 50);
    selectShape(a);
    selectShape(b);
    m_view->groupSelection();
    SketchShape *group = layer()->shapes().last();
    m_view->clearSelection();

    edit(a, QStringLiteral("inside"));
    m_view->endTextEdit(false);
    QVERIFY(a->isSelected());
    QVERIFY(!group->isSelected());
}

void TestTextEdit::endingAHiddenEditorOnlyResetsTheMode()
{
    SketchShape *shape = addBox(layer(), 100, 100, 200, 50);
    m_view->setTextEditMode(1);
    m_view->endTextEdit(true);
    QCOMPARE(m_view->textEditMode(), 0);
    QCOMPARE(m_view->commandManager()->undoCount(), 0);
    QVERIFY(!shape->isSelected());
}

void TestTextEdit::shapeGoneMeanwhileGetsNoSaveText_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("destroyed") << "destroyed";
    QTest::newRow("removed by a command") << "removed";
    QTest::newRow("layer removed") << "layer";
}

void TestTextEdit::shapeGoneMeanwhileGetsNoSaveText()
{
    QFETCH(QString, how);
    SketchShape *keep = addBox(layer(), 10, 10, 20, 20);
    Q_UNUSED(keep)
    SketchShape *shape = addBox(layer(), 100, 100, 200, 50);
    edit(shape, QStringLiteral("typed"));

    int commands = 0;
    if (how == QLatin1String("destroyed")) {
        layer()->shapes().removeAll(shape);
        delete shape;
    } else if (how == QLatin1String("removed")) {
        m_view->commandManager()->push(new SketchCommandRemove(m_view, shape), QStringLiteral("remove"));
        commands = 1;
    } else {
        SketchLayer *gone = layer();
        m_view->commandManager()->push(new SketchCommandAdd(m_view, new SketchLayer(m_view->document())),
                                       QStringLiteral("addLayer"));
        m_view->setCurrentLayer(m_view->layers().last(), false);
        m_view->commandManager()->push(new SketchCommandRemove(m_view, gone), QStringLiteral("removeLayer"));
        commands = 2;
    }
    // The page and the editor still paint; a destroyed shape leaves the
    // text to a plain editor.
    QVERIFY(!m_view->grab().isNull());
    if (how == QLatin1String("destroyed"))
        QVERIFY(!editor()->paintingShape() && editor()->viewport()->autoFillBackground());

    m_view->endTextEdit(true);
    QVERIFY(editor()->isHidden());
    QVERIFY(!m_view->textEditShape());
    QCOMPARE(m_view->commandManager()->undoCount(), commands);
    QVERIFY(!undoTexts(m_view).contains(QLatin1String("saveText")));
}

void TestTextEdit::deleteStoresTheEditFirst()
{
    SketchShape *shape = addBox(layer(), 100, 100, 200, 50);
    edit(shape, QStringLiteral("kept"));
    selectShape(shape);
    m_view->deleteSelection();
    QVERIFY(editor()->isHidden());
    QVERIFY(!m_view->textEditShape());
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
    QVERIFY(!m_view->textEditShape());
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
    m_view->endTextEdit(true);
    QCOMPARE(m_view->commandManager()->undoCount(), 0);
}

void TestTextEdit::redoStoresTheEditFirst()
{
    SketchShape *shape = addBox(layer(), 100, 100, 200, 50);
    edit(shape, QStringLiteral("typed"));
    m_view->commandManager()->redo();
    QVERIFY(editor()->isHidden());
    QVERIFY(!m_view->textEditShape());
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
    QVERIFY(!m_view->textEditShape());
    QCOMPARE(m_view->commandManager()->undoCount(), 0);
    QCOMPARE(m_view->document()->shapes().size(), 1);
    // Nothing is left that a later accept could write into.
    m_view->endTextEdit(true);
    QCOMPARE(m_view->commandManager()->undoCount(), 0);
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
    const QRegion ring = QRegion(frame) - QRegion(frame.adjusted(frameWidth, frameWidth, -frameWidth, -frameWidth));
    for (const QRect &part : ring)
        for (int y = part.top(); y <= part.bottom(); ++y)
            for (int x = part.left(); x <= part.right(); ++x)
                image.setPixel(x, y, qRgb(255, 0, 255));
    return image;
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
    m_view->beginTextEdit(shape);
    QVERIFY(!editor()->isHidden());
    editor()->setPlainText(typed);
    m_view->endTextEdit(false);
    m_view->clearSelection();
    QCOMPARE(differingPixels(m_view->grab().toImage(), stored, 0), 0);

    m_view->beginTextEdit(shape);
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
    const QStringList shownLines =
        editor()->paintingShape() == shape ? editor()->shownLayout().paintedLines() : QStringList();
    m_view->endTextEdit(true);
    QCOMPARE(shape->text(), typed);
    // The handles of the shape, selected again, are no text.
    m_view->clearSelection();
    const QImage committed = grabbedWithoutEditorFrame(m_view, frame, frameWidth);

    // The page shows the text now...
    shape->setText(QString());
    m_view->repaintShapes({shape});
    QVERIFY(differingPixels(committed, grabbedWithoutEditorFrame(m_view, frame, frameWidth), 48) > 100);
    // ...and showed it just so while it was being typed: committing changed
    // nothing on screen but the frame.
    QCOMPARE(differingPixels(editing, committed, 16), 0);
    // The lines break where the page breaks them, and as many are shown.
    const QStringList paintedLines = shape->textLayout(typed, m_view).paintedLines();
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
    m_view->beginTextEdit(shape);
    editor()->setPlainText(kLongLine);
    const QRect frame = editor()->geometry();
    const int frameWidth = editor()->frameWidth();
    const QImage editing = grabbedWithoutEditorFrame(m_view, frame, frameWidth);
    m_view->endTextEdit(false);

    shape->setBlur(0);
    shape->setText(kLongLine);
    shape->updateBlurImage();
    m_view->clearSelection();
    m_view->repaintShapes({shape});
    QCOMPARE(differingPixels(editing, grabbedWithoutEditorFrame(m_view, frame, frameWidth), 16), 0);
}

void TestTextEdit::nameEditIsPlainAndLeavesThePageAsItIs()
{
    SketchShape *shape = addBox(layer(), 100, 100, 200, 50);
    shape->setText(QStringLiteral("words"));
    edit(shape, QStringLiteral("typed"));
    QCOMPARE(m_view->textShownByEditor(), shape);
    m_view->endTextEdit(true);
    QVERIFY(!m_view->textShownByEditor());

    // A name edit after a text edit: a plain editor, and the page keeps
    // the shape's text.
    edit(shape, QStringLiteral("hero"), 1);
    QVERIFY(!editor()->paintingShape());
    QVERIFY(editor()->viewport()->autoFillBackground());
    QVERIFY(!m_view->textShownByEditor());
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
    m_view->beginTextEdit(shape);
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
