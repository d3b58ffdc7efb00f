// Working the design panel and the read-only commands while a shape's text
// is being typed, through the real window with the keys and clicks a user
// gives: what was typed goes in as its own step first, the control's value
// lands as one step after it, the control keeps the keyboard, and the edit
// stays open over its shape, so that typing goes on where it stopped.
#include "app/mainwindow.h"
#include "editor/shapetextedit.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchtexteditor.h"
#include "model/sketchdocument.h"
#include "model/sketchlayer.h"
#include "model/sketchshape.h"
#include "programfixture.h"
#include "skin/controls/skinbrushcontrol.h"
#include "skin/controls/skincolortable.h"
#include "skin/controls/skinslider.h"
#include "support/modaldriver.h"
#include "app/sketchpaperdialog.h"
#include "support/history.h"
#include "support/input.h"
#include "windowfixture.h"

#include <QClipboard>
#include <QFontComboBox>
#include <QMenuBar>
#include <QtTest>

using namespace windowfixture;
using programfixture::readFile;
using programfixture::writeFile;

class TestDesignWhileTyping : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void theEditGoesOnAfterAPanelChangeOrARead_data();
    void theEditGoesOnAfterAPanelChangeOrARead();
    void keysOnAFocusedControlStayWithIt_data();
    void keysOnAFocusedControlStayWithIt();
    void undoWithoutAToolUndoesOneStep();
    void redoIsOfferedOnlyWhileNothingIsTyped();

private:
    template<typename T>
    T *child(const char *name) const
    {
        return m_window->findChild<T *>(QLatin1String(name));
    }
    QString path(const QString &name) const { return QDir(m_files->path()).filePath(name); }
    SketchDocumentView *openRedPage();
    // Starts the edit of the row: the red box's text typed into ("typed"),
    // opened and left as it is ("unchanged"), or a box the text tool makes
    // and "Hello" typed into it ("new text box"). The shape edited.
    SketchShape *beginEdit(SketchDocumentView *view, const QString &start);
    // A click into the editor's text, then the caret to the end: where a
    // user comes back to go on typing.
    void backToTheEnd(SketchTextEditor *editor);
    static QPointF at(SketchDocumentView *view, qreal x, qreal y) { return view->mapFromDocument(QPointF(x, y)); }

    Home m_home;
    QTemporaryDir *m_files = nullptr;
    MainWindow *m_window = nullptr;
};

void TestDesignWhileTyping::initTestCase()
{
    QVERIFY(m_home.install());
}

void TestDesignWhileTyping::init()
{
    m_files = new QTemporaryDir;
    QVERIFY(m_files->isValid());
    m_window = new MainWindow;
    m_window->resize(1200, 900);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    QApplication::clipboard()->clear();
}

void TestDesignWhileTyping::cleanup()
{
    delete m_window;
    m_window = nullptr;
    delete m_files;
    m_files = nullptr;
}

SketchDocumentView *TestDesignWhileTyping::openRedPage()
{
    if (!writeFile(path("red.slf"), programfixture::redPage()))
        return nullptr;
    m_window->openFiles({path("red.slf")});
    SketchDocumentView *view = m_window->currentDocumentView();
    if (view)
        view->setFocus();
    return view;
}

SketchShape *TestDesignWhileTyping::beginEdit(SketchDocumentView *view, const QString &start)
{
    if (start == "new text box") {
        QTest::mouseClick(m_window->toolButton(SketchToolTypeText), Qt::LeftButton);
        clickAt(view, at(view, 600, 450));
        QTest::keyClicks(view->textEditor(), QStringLiteral("Hello"));
        return view->textEdit().shape();
    }
    SketchShape *box = view->currentLayer()->shapes().first();
    doubleClickAt(view, at(view, 200, 175));
    if (view->textEdit().shape() != box)
        return nullptr;
    if (start == "typed")
        QTest::keyClicks(view->textEditor(), QStringLiteral("abc"));
    return box;
}

void TestDesignWhileTyping::backToTheEnd(SketchTextEditor *editor)
{
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
}

void TestDesignWhileTyping::theEditGoesOnAfterAPanelChangeOrARead_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("step"); // the step the action leaves, after the text's
    for (const char *start : {"typed", "unchanged", "new text box"}) {
        QTest::addRow("%s, a click on the opacity slider's groove", start)
            << start << "opacity groove" << "changeShapeOpacity";
        QTest::addRow("%s, a click on the size slider's groove", start) << start << "size groove"
                                                                         << "changeShapeFontSize";
        QTest::addRow("%s, Down on the focused opacity slider", start) << start << "opacity keys"
                                                                       << "changeShapeOpacity";
        QTest::addRow("%s, a click on the fill's colour table", start) << start << "colour table"
                                                                          << "changeFillBrush";
        QTest::addRow("%s, Ctrl+S then typing", start) << start << "Ctrl+S" << QString();
        QTest::addRow("%s, Copy then typing", start) << start << "Copy" << QString();
        QTest::addRow("%s, a menu closed with Escape", start) << start << "menu" << QString();
        QTest::addRow("%s, a box dismissed", start) << start << "box" << QString();
    }
}

// The value or the read lands once, after the text's own step; the edit
// is still open over its shape, the shape holds the value, and what is
// typed next goes on the text and is stored as one step more.
void TestDesignWhileTyping::theEditGoesOnAfterAPanelChangeOrARead()
{
    QFETCH(QString, start);
    QFETCH(QString, how);
    QFETCH(QString, step);
    SketchDocumentView *view = openRedPage();
    QVERIFY(view);
    const QPointer<SketchShape> edited = beginEdit(view, start);
    QVERIFY(edited);
    SketchTextEditor *editor = view->textEditor();
    const QString text = editor->toPlainText();
    QStringList history = undoTextList(view);
    if (view->textEdit().hasTypedText())
        history << "saveText";

    auto *opacity = child<SkinSlider>("opacitySlider");
    auto *size = child<SkinSlider>("fontSizeSlider");
    QVERIFY(opacity && size);
    SkinSlider *slider = how.startsWith("size") ? size : opacity;
    const int before = slider->value();
    if (how.endsWith("groove")) {
        clickGroove(slider);
    } else if (how == "opacity keys") {
        slider->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    } else if (how == "colour table") {
        auto *table = child<SkinBrushControl>("fillBrushControl")->findChild<SkinColorTable *>();
        QVERIFY(table);
        clickAt(table, table->cellRect(12).center());
    } else if (how == "menu") {
        QMenuBar *bar = m_window->menuBar();
        QAction *edit = bar->actions().value(1);
        QVERIFY(edit && edit->menu());
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(edit).center());
        QTRY_VERIFY(QApplication::activePopupWidget());
        QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!QApplication::activePopupWidget());
        // The first Escape leaves the menu's title lit under a desktop's
        // keys, the keys with the bar; the second leaves the bar, which
        // gives the keys back. The window is active again as the desktop
        // makes it (the offscreen platform leaves that to the test).
        QTest::keyClick(bar, Qt::Key_Escape);
        QTRY_COMPARE(m_window->focusWidget(), editor);
        m_window->activateWindow();
        QTRY_VERIFY(m_window->isActiveWindow());
    } else if (how == "box") {
        ModalDriver driver;
        driver.answer<SketchPaperDialog>([](SketchPaperDialog *dialog) { QTest::keyClick(dialog, Qt::Key_Escape); });
        action(*m_window, "actionPaperSize")->trigger();
        QVERIFY2(driver.isDone(), qPrintable(driver.failures()));
        // The window keeps the editor as its focus for when the desktop
        // makes it active again (the offscreen platform does not).
        QCOMPARE(m_window->focusWidget(), editor);
        m_window->activateWindow();
        QTRY_VERIFY(m_window->isActiveWindow());
    } else if (how == "Ctrl+S") {
        QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(QFileInfo::exists(view->fileName()));
        QVERIFY(readFile(view->fileName()).contains(text.toUtf8()));
    } else {
        action(*m_window, "actionCopy")->trigger();
        QVERIFY(QApplication::clipboard()->text().contains(text));
    }
    const bool reads = how == "Ctrl+S" || how == "Copy" || !step.isEmpty();
    if (!reads && view->textEdit().hasTypedText())
        history.removeLast();
    if (!step.isEmpty())
        history << step;
    QCOMPARE(undoTextList(view), history);
    QVERIFY2(!editor->isHidden(), "the edit has ended");
    QCOMPARE(view->textEdit().shape(), edited.data());
    // What neither read nor changed the page stored nothing.
    QCOMPARE(edited->text(), reads || start == "unchanged" ? text : QString());
    QCOMPARE(editor->toPlainText(), text);

    if (how == "colour table") {
        // A click on a swatch leaves the keys where they were.
        QCOMPARE(edited->fill().stops().stops().first().color(), QColor(0, 255, 255));
        QCOMPARE(QApplication::focusWidget(), editor);
    } else if (!step.isEmpty()) {
        // The value is the shape's and the control's. A click leaves the
        // keys with the editor, as a text editor's tool bar does; Tab gave
        // them to the control, which keeps them.
        QVERIFY(slider->value() != before);
        if (slider == opacity)
            QCOMPARE(qRound(edited->opacity() * 100), slider->value());
        else
            QCOMPARE(edited->font().pixelSize(), slider->value());
        QCOMPARE(QApplication::focusWidget(), how == "opacity keys" ? static_cast<QWidget *>(slider) : editor);
        // The panel's own refill, once the event loop turns, changes none
        // of it.
        QTest::qWait(20);
        QCOMPARE(undoTextList(view), history);
        QVERIFY(slider->value() != before);
        backToTheEnd(editor);
    } else {
        QCOMPARE(QApplication::focusWidget(), editor);
    }
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral(" more"));
    QCOMPARE(editor->toPlainText(), text + " more");
    // A click on the page ends the edit: what was typed since is one step.
    clickAt(view, at(view, 700, 520));
    QVERIFY(editor->isHidden());
    QVERIFY(edited);
    QCOMPARE(edited->text(), text + " more");
    QCOMPARE(undoTextList(view), history << "saveText");
}

void TestDesignWhileTyping::keysOnAFocusedControlStayWithIt_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("step");
    QTest::newRow("the opacity slider") << "opacitySlider" << "changeShapeOpacity";
    QTest::newRow("the size slider") << "fontSizeSlider" << "changeShapeFontSize";
    QTest::newRow("the font box") << "fontComboBox" << "changeShapeFontName";
    QTest::newRow("the fill's colour table") << "colour table" << "changeFillBrush";
}

// Two presses of Down on a control that has the keys: each changes the
// value as one step of that control's, the first after the text's step;
// neither moves the shape, and the keys stay with the control.
void TestDesignWhileTyping::keysOnAFocusedControlStayWithIt()
{
    QFETCH(QString, control);
    QFETCH(QString, step);
    SketchDocumentView *view = openRedPage();
    QVERIFY(view);
    const QPointer<SketchShape> edited = beginEdit(view, "typed");
    QVERIFY(edited);
    const QRectF place = edited->boundingRect();
    QWidget *target = control == "colour table"
                          ? static_cast<QWidget *>(child<SkinBrushControl>("fillBrushControl")->findChild<SkinColorTable *>())
                          : child<QWidget>(qPrintable(control));
    QVERIFY(target);
    // The keyboard reaches the control as Tab brings it there.
    target->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), target);
    QVERIFY(!view->textEditor()->isHidden());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(undoTexts(view), "saveText," + step);
    QCOMPARE(QApplication::focusWidget(), target);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QCOMPARE(undoTexts(view), "saveText," + step + "," + step);
    QCOMPARE(QApplication::focusWidget(), target);
    QCOMPARE(edited->boundingRect(), place);
    QCOMPARE(edited->text(), QStringLiteral("abc"));
    QVERIFY(!view->textEditor()->isHidden());
    QCOMPARE(view->textEdit().shape(), edited.data());
}

// With a locked layer current the view has no tool: Undo undoes a step at
// once, and the view stays without a tool.
void TestDesignWhileTyping::undoWithoutAToolUndoesOneStep()
{
    SketchDocumentView *view = openRedPage();
    QVERIFY(view);
    clickAt(view, at(view, 200, 175));
    action(*m_window, "actionFlipHorizontal")->trigger();
    QCOMPARE(undoTexts(view), QString("flipHorizontalSelection"));
    view->currentLayer()->setLocked(true);
    view->setCurrentTool(SketchToolTypeNone, true);
    QCOMPARE(view->currentToolType(), int(SketchToolTypeNone));

    action(*m_window, "actionUndo")->trigger();
    QCOMPARE(undoTexts(view), QString());
    QCOMPARE(view->commandManager()->redoCount(), 1);
    QCOMPARE(view->currentToolType(), int(SketchToolTypeNone));
    action(*m_window, "actionRedo")->trigger();
    QCOMPARE(undoTexts(view), QString("flipHorizontalSelection"));
    QCOMPARE(view->currentToolType(), int(SketchToolTypeNone));
}

// A text typed into the editor would be stored before Redo, and the stored
// step drops what Redo would bring back: Redo is not offered meanwhile, and
// comes back when the typing is stored or thrown away.
void TestDesignWhileTyping::redoIsOfferedOnlyWhileNothingIsTyped()
{
    SketchDocumentView *view = openRedPage();
    QVERIFY(view);
    clickAt(view, at(view, 200, 175));
    action(*m_window, "actionFlipHorizontal")->trigger();
    action(*m_window, "actionUndo")->trigger();
    QAction *redo = action(*m_window, "actionRedo");
    QVERIFY(redo->isEnabled());
    beginEdit(view, "unchanged");
    QVERIFY(redo->isEnabled());
    QTest::keyClicks(view->textEditor(), QStringLiteral("x"));
    QVERIFY(!redo->isEnabled());
    QTest::keyClick(view->textEditor(), Qt::Key_Backspace);
    QVERIFY(redo->isEnabled());
    QTest::keyClicks(view->textEditor(), QStringLiteral("y"));
    QVERIFY(!redo->isEnabled());
    QTest::keyClick(view->textEditor(), Qt::Key_Escape);
    QVERIFY(redo->isEnabled());
    QCOMPARE(view->commandManager()->redoCount(), 1);
}

QTEST_MAIN(TestDesignWhileTyping)
#include "tst_designwhiletyping.moc"
