// The open in-place edit belongs to its document: what is typed into a
// shape's editor marks the tab at once, and every save, export, print and
// close of the document takes it in first, as a click on the page does (one
// "saveText" or "saveId" step); a change of tool keeps it too, and Escape
// alone throws it away. All of it through the window, with the keys and
// clicks a user gives, and what an input method composes through the input
// method of the tests, which Qt loads as a platform's.
#include "app/mainwindow.h"
#include "app/recoverycopies.h"
#include "app/sketchframeeditor.h"
#include "commands/sketchcommandmanager.h"
#include "dialogscript.h"
#include "editor/shapetextedit.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchtexteditor.h"
#include "materials/sketchmaterial.h"
#include "materials/sketchmaterialbox.h"
#include "materials/sketchmaterialfile.h"
#include "model/sketchdocument.h"
#include "model/sketchgroup.h"
#include "model/sketchlayer.h"
#include "model/sketchshape.h"
#include "model/sketchslice.h"
#include "model/skinbrush.h"
#include "programfixture.h"
#include "skin/controls/skinbrushcontrol.h"
#include "skin/controls/skingridselection.h"
#include "skin/controls/skingridview.h"
#include "skin/windows/skinprintpreviewdialog.h"
#include "support/history.h"
#include "support/input.h"
#include "support/shapes.h"
#include "support/testinputmethod.h"
#include "windowfixture.h"

#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPair>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace windowfixture;
using programfixture::readFile;
using programfixture::writeFile;

namespace {

const QString typed = QStringLiteral("Save me");

// Qt loads the platform's input method as the application is made.
const bool inputMethodChosen = TestInputMethod::chooseBeforeTheApplication();

// Picks the frame of that index in a frames popup and confirms it.
void pickFrame(QWidget *popupWindow, int index)
{
    QVERIFY(popupWindow && popupWindow->isVisible());
    auto *grid = popupWindow->findChild<SkinGridView *>();
    QVERIFY(grid);
    grid->selection()->selectCell(index, false);
    for (QPushButton *button : popupWindow->findChildren<QPushButton *>()) {
        if (button->text() == QLatin1String("OK")) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    QFAIL("no OK button");
}

QWidget *shownPopupWindow()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QLatin1String("popupWindow") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

} // namespace

class TestMainWindowTypedText : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void marksTheTabWhileTextIsTyped_data();
    void marksTheTabWhileTextIsTyped();
    void closingANewBubbleByItsTabAsksAndSavesItsText();
    void closingAsksForTheTypedText_data();
    void closingAsksForTheTypedText();
    void writesTheTypedTextAsAClickWouldStoreIt_data();
    void writesTheTypedTextAsAClickWouldStoreIt();
    void printsTheTypedText();
    void undoTakesBackTheStoredTextAsOneStep();
    void otherEditsTakeTheTypedTextFirst_data();
    void otherEditsTakeTheTypedTextFirst();
    void aCompositionLandsOnce_data();
    void aCompositionLandsOnce();
    void anotherToolKeepsTheTypedText_data();
    void anotherToolKeepsTheTypedText();
    void editingAgainKeepsTheTypedOne_data();
    void editingAgainKeepsTheTypedOne();
    void groupTabsTakeTheTypedTextAlong();
    void theCandidatesFollowTheCaret_data();
    void theCandidatesFollowTheCaret();

private:
    SkinTabControl *tabControl() const { return tabs(*m_window); }
    QString path(const QString &name) const { return QDir(m_files->path()).filePath(name); }
    QAction *windowAction(const char *name) const
    {
        return requiredAction(*m_window, name);
    }
    QAction *exitAction() const { return m_window->menuBar()->actions().first()->menu()->actions().last(); }
    // A new window in place of the old one, shown and active, so that its
    // shortcuts take keys.
    void openWindow();
    // Opens a copy of the red page under the name: a red box (100, 100) to
    // (300, 250) and a blue diamond; the tab is current.
    SketchDocumentView *openRedPage(const QString &name);
    // Opens the red box's text with a double click and types into it.
    void typeIntoTheBox(SketchDocumentView *view, const QString &text);
    SketchShape *box(SketchDocumentView *view) const { return view->currentLayer()->shapes().first(); }
    SketchTextEditor *editor() const { return m_window->currentDocumentView()->textEditor(); }
    // Clicks the close button of the tab as the user does.
    void clickCloseButton(int index);
    // Runs one of the paths that write the current document, answering its
    // dialog with files named after `name`; the written file that tells
    // what the path wrote.
    QString writeBy(const QString &how, const QString &name, DialogScript &script);
    static QPointF at(SketchDocumentView *view, qreal x, qreal y) { return view->mapFromDocument(QPointF(x, y)); }

    Home m_home;
    QTemporaryDir *m_files = nullptr;
    MainWindow *m_window = nullptr;
};

void TestMainWindowTypedText::initTestCase()
{
    QVERIFY(inputMethodChosen);
    QVERIFY(TestInputMethod::isLoaded());
    QVERIFY(m_home.install());
}

void TestMainWindowTypedText::init()
{
    TestInputMethod::setKind(TestInputMethod::CommitsWhenAsked);
    FileDialogs::setLastFolder(QString());
    m_files = new QTemporaryDir;
    QVERIFY(m_files->isValid());
    openWindow();
}

void TestMainWindowTypedText::cleanup()
{
    delete m_window;
    m_window = nullptr;
    delete m_files;
    m_files = nullptr;
}

void TestMainWindowTypedText::openWindow()
{
    delete m_window;
    m_window = new MainWindow;
    m_window->resize(1200, 800);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

SketchDocumentView *TestMainWindowTypedText::openRedPage(const QString &name)
{
    if (!writeFile(path(name), programfixture::redPage()))
        return nullptr;
    m_window->openFiles({path(name)});
    SketchDocumentView *view = m_window->currentDocumentView();
    if (view)
        view->setFocus();
    return view;
}

void TestMainWindowTypedText::typeIntoTheBox(SketchDocumentView *view, const QString &text)
{
    doubleClickAt(view, at(view, 200, 175));
    QVERIFY(!view->textEditor()->isHidden());
    QCOMPARE(view->textEdit().shape(), box(view));
    QTest::keyClicks(view->textEditor(), text);
}

void TestMainWindowTypedText::clickCloseButton(int index)
{
    const QRect tab = tabControl()->tabRect(index);
    for (QPushButton *button : tabControl()->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (button->isVisible() && tab.contains(button->geometry().center())) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    QFAIL("no close button on the tab");
}

QString TestMainWindowTypedText::writeBy(const QString &how, const QString &name, DialogScript &script)
{
    SketchDocumentView *view = m_window->currentDocumentView();
    if (how == "Ctrl+S") {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        return view->fileName();
    }
    if (how == "Save All") {
        windowAction("actionSaveAll")->trigger();
        return view->fileName();
    }
    if (how == "Save As") {
        script.answerFile(path(name + "-as.slf"));
        windowAction("actionSaveAs")->trigger();
        return path(name + "-as.slf");
    }
    if (how == "Export to Slice Images") {
        // The page that reassembles them names their folder: the images
        // tell what was written.
        script.answerFile(path(name + ".html"));
        windowAction("actionExportToSliceImages")->trigger();
        const QDir folder(path(name));
        const QStringList images = folder.entryList(QDir::Files, QDir::Name);
        return images.isEmpty() ? QString() : folder.filePath(images.first());
    }
    script.answerFile(path(name + ".png"));
    if (how == "Export to Image")
        windowAction("actionExportToImage")->trigger();
    else if (how == "Export All to Images")
        windowAction("actionExportAllToImages")->trigger();
    else if (how == "Export layers")
        windowAction("actionExportLayersToImage")->trigger();
    else if (how == "Export selected shapes")
        windowAction("actionExportShapeToImage")->trigger();
    else
        qFatal("no path %s", qPrintable(how));
    return path(name + ".png");
}

// --- The modified mark --------------------------------------------------------------------

void TestMainWindowTypedText::marksTheTabWhileTextIsTyped_data()
{
    QTest::addColumn<bool>("editedBefore");
    QTest::newRow("only typed") << false;
    QTest::newRow("after another edit") << true;
}

void TestMainWindowTypedText::marksTheTabWhileTextIsTyped()
{
    // The mark says whether the document holds work not yet saved; a typed
    // text that is cancelled never was the document's, so Escape takes the
    // mark away again unless something else put it there.
    QFETCH(bool, editedBefore);
    SketchDocumentView *view = openRedPage("red.slf");
    QVERIFY(view);
    if (editedBefore) {
        clickAt(view, at(view, 500, 300));
        windowAction("actionFlipHorizontal")->trigger();
    }
    const QString steps = undoTexts(view);
    const QString before = editedBefore ? "red @ 100% *" : "red @ 100%";
    QCOMPARE(tabTexts(*m_window), QStringList({before}));

    typeIntoTheBox(view, QString());
    QCOMPARE(tabTexts(*m_window), QStringList({before}));
    QTest::keyClicks(editor(), typed.left(1));
    QCOMPARE(tabTexts(*m_window), QStringList({"red @ 100% *"}));
    QTest::keyClicks(editor(), typed.mid(1));
    QVERIFY(view->isModified());
    QCOMPARE(tabTexts(*m_window), QStringList({"red @ 100% *"}));
    // Typed away again: the editor holds what the document holds.
    for (int i = 0; i < typed.size(); ++i)
        QTest::keyClick(editor(), Qt::Key_Backspace);
    QCOMPARE(tabTexts(*m_window), QStringList({before}));

    QTest::keyClicks(editor(), typed);
    QTest::keyClick(editor(), Qt::Key_Escape);
    QVERIFY(view->textEditor()->isHidden());
    QVERIFY(box(view)->text().isEmpty());
    QCOMPARE(undoTexts(view), steps);
    QCOMPARE(view->isModified(), editedBefore);
    QCOMPARE(tabTexts(*m_window), QStringList({before}));
    QCOMPARE(readFile(path("red.slf")), programfixture::redPage());
}

// --- Closing ------------------------------------------------------------------------------

void TestMainWindowTypedText::closingANewBubbleByItsTabAsksAndSavesItsText()
{
    // The everyday case: a new page, a bubble, a double click, a few words,
    // and the tab's close button.
    QTest::keyClick(m_window, Qt::Key_N, Qt::ControlModifier);
    SketchDocumentView *view = m_window->currentDocumentView();
    QVERIFY(view);
    QTest::mouseClick(m_window->toolButton(SketchToolTypeBubble), Qt::LeftButton);
    QCOMPARE(view->currentToolType(), int(SketchToolTypeBubble));
    dragFromTo(view, at(view, 200, 150), at(view, 450, 300));
    QCOMPARE(view->currentToolType(), int(SketchToolTypeSelect));
    QCOMPARE(undoTexts(view), QString("addBubble"));
    SketchShape *bubble = view->currentLayer()->shapes().value(0);
    QVERIFY(bubble);
    doubleClickAt(view, at(view, 325, 225));
    QCOMPARE(view->textEdit().shape(), bubble);
    QTest::keyClicks(view->textEditor(), typed);

    DialogScript script;
    script.answerBox(SkinMessageBox::ResultYes);
    script.answerFile(path("bubble.slf"));
    clickCloseButton(0);
    QCOMPARE(script.boxTexts(),
             QStringList({"The file \"untitled1\" has been modified.\nDo you want to save your changes?"}));
    QCOMPARE(script.unexpected(), QStringList());
    QVERIFY(m_window->sketchViews().isEmpty());

    m_window->openFiles({path("bubble.slf")});
    SketchDocumentView *opened = m_window->currentDocumentView();
    QVERIFY(opened);
    QCOMPARE(opened->document()->shapes().size(), 1);
    QCOMPARE(opened->document()->shapes().first()->behavior(), 2);
    QCOMPARE(opened->document()->shapes().first()->text(), typed);
}

void TestMainWindowTypedText::closingAsksForTheTypedText_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    for (const char *how : {"tab's close button", "Close All", "Exit"}) {
        QTest::addRow("%s, Yes", how) << how << int(SkinMessageBox::ResultYes);
        QTest::addRow("%s, No", how) << how << int(SkinMessageBox::ResultNo);
        QTest::addRow("%s, Cancel", how) << how << int(SkinMessageBox::ResultCancel);
    }
}

void TestMainWindowTypedText::closingAsksForTheTypedText()
{
    QFETCH(QString, how);
    QFETCH(int, answer);
    SketchDocumentView *view = openRedPage("red.slf");
    QVERIFY(view);
    typeIntoTheBox(view, typed);

    DialogScript script;
    script.answerBox(answer);
    if (how == "Close All")
        tabControl()->tabMenu()->actions().at(2)->trigger();
    else if (how == "Exit")
        exitAction()->trigger();
    else
        clickCloseButton(0);

    QCOMPARE(script.boxTexts(),
             QStringList({"The file \"red\" has been modified.\nDo you want to save your changes?"}));
    QCOMPARE(script.unexpected(), QStringList());
    const QByteArray written = readFile(path("red.slf"));
    if (answer == SkinMessageBox::ResultCancel) {
        // Nothing else changes: the editor still holds the words.
        QCOMPARE(m_window->sketchViews(), QList<SketchView *>({view}));
        QVERIFY(!view->textEditor()->isHidden());
        QCOMPARE(view->textEditor()->toPlainText(), typed);
        QCOMPARE(undoTexts(view), QString());
        QCOMPARE(tabTexts(*m_window), QStringList({"red @ 100% *"}));
        QCOMPARE(written, programfixture::redPage());
        QVERIFY(m_window->isVisible());
        return;
    }
    QVERIFY(m_window->sketchViews().isEmpty());
    QCOMPARE(m_window->isVisible(), how != "Exit");
    if (answer == SkinMessageBox::ResultNo) {
        QCOMPARE(written, programfixture::redPage());
        return;
    }
    SketchDocument read(nullptr);
    QVERIFY(read.loadFromFile(path("red.slf")));
    QCOMPARE(read.shapes().size(), 2);
    QCOMPARE(read.shapes().first()->text(), typed);
    QVERIFY(read.shapes().last()->text().isEmpty());
}

// --- Saves and exports ---------------------------------------------------------------------

void TestMainWindowTypedText::writesTheTypedTextAsAClickWouldStoreIt_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("mode"); // 0 the text, 1 the name
    for (const char *how : {"Ctrl+S", "Save As", "Save All", "Export to Image", "Export All to Images",
                            "Export layers", "Export selected shapes", "Export to Slice Images"})
        QTest::addRow("%s", how) << how << 0;
    QTest::newRow("a name, Ctrl+S") << "Ctrl+S" << 1;
}

void TestMainWindowTypedText::writesTheTypedTextAsAClickWouldStoreIt()
{
    // Each path writes what it writes after a click on the page has stored
    // the words: the same bytes, one step more in the history, nothing else.
    QFETCH(QString, how);
    QFETCH(int, mode);
    QByteArray files[2];
    QString histories[2];
    for (int run = 0; run < 2; ++run) {
        const bool clickFirst = run == 0;
        const QString name = clickFirst ? "clicked" : "typed";
        openWindow();
        SketchDocumentView *view = openRedPage(name + ".slf");
        QVERIFY(view);
        auto *slice = new SketchSlice(view->document());
        slice->setRect(QRect(0, 0, 400, 595));
        view->document()->slices().append(slice);
        view->document()->updateSliceGrid();
        if (mode == 0) {
            typeIntoTheBox(view, typed);
        } else {
            clickAt(view, at(view, 200, 175));
            windowAction("actionEditName")->trigger();
            QVERIFY(!view->textEditor()->isHidden());
            QTest::keyClicks(view->textEditor(), typed);
        }
        if (clickFirst) {
            clickAt(view, at(view, 700, 500));
            QVERIFY(view->textEditor()->isHidden());
            // The click on the paper left nothing selected: the box is
            // selected again, as it was while its text was typed.
            clickAt(view, at(view, 200, 175));
            QVERIFY(box(view)->isSelected());
        }
        DialogScript script;
        const QString written = writeBy(how, name, script);
        if (how == "Save As")
            QCOMPARE(script.fileRequests().size(), 1);
        QCOMPARE(mode == 0 ? box(view)->text() : box(view)->name(), typed);
        histories[run] = undoTexts(view);
        files[run] = readFile(written);
        QVERIFY2(!files[run].isEmpty(), qPrintable(written));
        // The path only read the page: the edit it stored goes on, the keys
        // with it, the caret where it was.
        QCOMPARE(view->textEditor()->isHidden(), clickFirst);
        if (!clickFirst) {
            QCOMPARE(m_window->focusWidget(), view->textEditor());
            QTest::keyClicks(m_window->focusWidget(), QStringLiteral("!"));
            QCOMPARE(view->textEditor()->toPlainText(), typed + QStringLiteral("!"));
            QCOMPARE(undoTexts(view), histories[run]);
        }
    }
    QCOMPARE(histories[1], histories[0]);
    QCOMPARE(histories[1], mode == 0 ? QString("saveText") : QString("saveId"));
    QVERIFY(files[1] == files[0]);
}

void TestMainWindowTypedText::printsTheTypedText()
{
    SketchDocumentView *view = openRedPage("red.slf");
    QVERIFY(view);
    typeIntoTheBox(view, typed);
    QString printedText;
    SkinDialog::ScopedAnswerHook hook([&](SkinDialog *dialog) {
        auto *preview = qobject_cast<SkinPrintPreviewDialog *>(dialog);
        if (!preview)
            return int(SkinDialog::ResultCancel);
        printedText = box(view)->text();
        preview->printer()->setOutputFormat(QPrinter::PdfFormat);
        preview->printer()->setOutputFileName(path("printed.pdf"));
        preview->printDocument();
        return preview->result();
    });
    windowAction("actionPrint")->trigger();
    QCOMPARE(printedText, typed);
    QVERIFY(QFileInfo(path("printed.pdf")).size() > 0);
    QCOMPARE(undoTexts(view), QString("saveText"));
}

void TestMainWindowTypedText::undoTakesBackTheStoredTextAsOneStep()
{
    SketchDocumentView *view = openRedPage("red.slf");
    QVERIFY(view);
    box(view)->setText("old");
    typeIntoTheBox(view, QString());
    QTest::keyClick(view->textEditor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(view->textEditor(), typed);
    QCOMPARE(view->textEditor()->toPlainText(), "old" + typed);
    QTest::keyClick(view->textEditor(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(tabTexts(*m_window), QStringList({"red @ 100%"}));
    QVERIFY(readFile(path("red.slf")).contains("old" + typed.toUtf8()));
    QVERIFY(!view->textEditor()->isHidden());
    QVERIFY(view->textEditor()->hasFocus());

    // Undo from the menu ends the edit and takes back what the save stored.
    windowAction("actionUndo")->trigger();
    QVERIFY(view->textEditor()->isHidden());
    QVERIFY(view->hasFocus());
    QCOMPARE(box(view)->text(), QString("old"));
    QCOMPARE(undoTexts(view), QString());
    QCOMPARE(view->commandManager()->redoCount(), 1);
    QCOMPARE(view->document()->shapes().size(), 2);
    QCOMPARE(tabTexts(*m_window), QStringList({"red @ 100% *"}));
}

// --- Tools and other edits -----------------------------------------------------------------

void TestMainWindowTypedText::otherEditsTakeTheTypedTextFirst_data()
{
    QTest::addColumn<QString>("how");     // the menu item a user picks
    QTest::addColumn<QString>("history"); // the steps it leaves
    QTest::addColumn<bool>("editing");    // the edit goes on: its shape is still selected and shows what was typed
    QTest::newRow("Copy") << "actionCopy" << "saveText" << true;
    QTest::newRow("Cut") << "actionCut" << "saveText,delelteSelection" << false;
    QTest::newRow("Paste") << "actionPaste" << "saveText,pasteFromClipboard" << false;
    QTest::newRow("Delete") << "actionDelete" << "saveText,delelteSelection" << false;
    QTest::newRow("Group") << "actionGroup" << "saveText,groupSelection" << false;
    QTest::newRow("New Layer") << "actionNewLayer" << "saveText,newLayer" << true;
    QTest::newRow("Delete Layer") << "actionDeleteLayer" << "newLayer,saveText,deleteLayer" << false;
    QTest::newRow("Duplicate Layer") << "actionDuplicateLayer" << "saveText,duplicateLayer" << false;
    QTest::newRow("Save as Material") << "Save as Material" << "saveText" << true;
    QTest::newRow("a frame from the popup") << "frames popup" << "saveText,changeShapeFrame" << false;
    QTest::newRow("a frame from the design panel") << "frame button" << "saveText,changeShapeFrame" << false;
    QTest::newRow("a fill from the design panel") << "fill" << "saveText,changeFillBrush" << true;
    QTest::newRow("a dropped material") << "drop" << "saveText,dropMaterialOnDocumentView" << false;
}

// An edit picked from a menu while the editor is open takes the typed text
// in first, as a click on the page does: its step comes before the edit's,
// and what the edit copies, removes or replaces holds the text.
void TestMainWindowTypedText::otherEditsTakeTheTypedTextFirst()
{
    QFETCH(QString, how);
    QFETCH(QString, history);
    QFETCH(bool, editing);
    SketchDocumentView *view = openRedPage("red.slf");
    QVERIFY(view);
    QApplication::clipboard()->clear();
    if (how == "actionPaste") {
        view->selectAll();
        QVERIFY(view->copy());
    }
    if (how == "actionDeleteLayer") {
        // Two layers, the box's the one the layer list has chosen.
        windowAction("actionNewLayer")->trigger();
        view->setCurrentLayer(view->document()->layers().first(), true);
    }
    const bool frames = how == "frames popup" || how == "frame button";
    if (frames) {
        // Two faces, the second shown, whose text is typed into.
        SketchShape *first = makeBox(nullptr, QRectF(0, 0, 200, 150));
        first->setText(QStringLiteral("Face one"));
        box(view)->appendFrame(first);
        box(view)->appendFrame(makeBox(nullptr, QRectF(0, 0, 200, 150)));
        box(view)->setFrameIndex(1);
        // The design panel shows the frames of the shape named so.
        box(view)->setName(QStringLiteral("face"));
    }
    typeIntoTheBox(view, typed);
    const QPointer<SketchShape> edited = box(view);
    QVERIFY(edited);
    QCOMPARE(edited->text(), QString());

    if (how == "Save as Material") {
        QMenu *menu = m_window->findChild<QMenu *>(QStringLiteral("menuSaveAsMaterial"));
        QVERIFY(menu && !menu->actions().isEmpty());
        menu->actions().first()->trigger();
    } else if (how == "frames popup") {
        windowAction("actionFrameIndex")->trigger();
        pickFrame(shownPopupWindow(), 0);
    } else if (how == "frame button") {
        auto *button = m_window->findChild<SketchFrameEditor *>(QStringLiteral("frameEditor"));
        QVERIFY(button && !button->isHidden());
        QTest::mouseClick(button, Qt::LeftButton);
        pickFrame(button->findChild<QWidget *>(QStringLiteral("popupWindow")), 0);
    } else if (how == "fill") {
        emit m_window->findChild<SkinBrushControl *>(QStringLiteral("fillBrushControl"))
            ->selectedBrushChanged(SkinBrush(QColor(Qt::green)));
    } else if (how == "drop") {
        QMimeData data;
        data.setText(QStringLiteral("<StoryloomMaterial Guid=\"{m}\" Name=\"one\" Category=\"1\" Size=\"100,50\">"
                                    "<Shape Behavior=\"1\" Points=\"0,0;100,0;100,50;0,50\"/></StoryloomMaterial>"));
        const QPoint point = at(view, 600, 450).toPoint();
        // The drop reaches the widget that accepted the drag's entry.
        QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &enter);
        QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view, &drop);
        QCOMPARE(view->document()->shapes().size(), 3);
    } else {
        QVERIFY2(windowAction(qPrintable(how))->isEnabled(), qPrintable(how));
        windowAction(qPrintable(how))->trigger();
    }
    QCOMPARE(view->textEditor()->isHidden(), !editing);
    QCOMPARE(view->textEdit().shape() == edited.data(), editing);
    QVERIFY(edited);
    if (frames) {
        // The words stay with the face they were typed into.
        QCOMPARE(edited->frameIndex(), 0);
        QCOMPARE(edited->text(), QString("Face one"));
        QCOMPARE(edited->frames().at(0)->text(), QString("Face one"));
        QCOMPARE(edited->frames().at(1)->text(), typed);
    } else {
        QCOMPARE(edited->text(), typed);
    }
    if (how == "fill")
        QCOMPARE(edited->fill(), SkinBrush(QColor(Qt::green)));
    QCOMPARE(undoTexts(view), history);
    if (how == "actionCopy" || how == "actionCut")
        QVERIFY(QApplication::clipboard()->text().contains(typed));
    if (how == "actionDuplicateLayer") {
        const QList<SketchLayer *> layers = view->document()->layers();
        QCOMPARE(layers.size(), 2);
        QCOMPARE(layers.last()->shapes().first()->text(), typed);
    }
    if (how == "Save as Material") {
        auto *box = m_window->findChild<SketchMaterialBox *>();
        QVERIFY(box && box->materialFile());
        const QList<SketchMaterial *> materials = box->materialFile()->materials();
        QVERIFY(!materials.isEmpty());
        QStringList texts;
        for (SketchShape *shape : materials.last()->shapes())
            texts.append(shape->text());
        QVERIFY2(texts.contains(typed), qPrintable(texts.join('|')));
    }
}

void TestMainWindowTypedText::aCompositionLandsOnce_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("before"); // typed before the composition
    const QList<QPair<const char *, TestInputMethod::Kind>> kinds = {
        {"commits when asked", TestInputMethod::CommitsWhenAsked},
        {"commits on reset", TestInputMethod::CommitsOnReset},
        {"answers nothing", TestInputMethod::AnswersNothing}};
    const QString before = QStringLiteral(u"\u4f60\u597d"); // "ni hao", converted
    for (const auto &kind : kinds) {
        for (const char *how : {"Ctrl+S", "Save As", "Ctrl+G", "Ctrl+P", "Copy", "Export to Image", "a stop signal",
                                "a click on the page", "a click in the text", "another tab", "another tool", "Escape"})
            QTest::addRow("%s, input method %s", how, kind.first) << how << int(kind.second) << before;
        QTest::addRow("only a composition, Ctrl+S, input method %s", kind.first)
            << "Ctrl+S" << int(kind.second) << QString();
    }
}

// What an input method is still composing when the edit ends is taken as
// typed, exactly once, as the platform commits it when the focus leaves a
// field, on every path that stores the text, whichever way the input method
// ends a composition; a click into the text lands it where it stands
// before the caret moves. Escape throws it away with the rest, and the
// input method's composition goes with it.
void TestMainWindowTypedText::aCompositionLandsOnce()
{
    QFETCH(QString, how);
    QFETCH(int, kind);
    QFETCH(QString, before);
    TestInputMethod::setKind(TestInputMethod::Kind(kind));
    if (how == "another tab")
        QVERIFY(writeFile(path("green.slf"), programfixture::greenPage()));
    SketchDocumentView *view = openRedPage("red.slf");
    QVERIFY(view);
    typeIntoTheBox(view, QString());
    if (!before.isEmpty()) {
        TestInputMethod::compose(QStringLiteral("ni hao"));
        TestInputMethod::choose(before);
    }
    QCOMPARE(view->textEditor()->toPlainText(), before);
    const QPointer<SketchShape> edited = box(view);
    const QString composed = QStringLiteral("shi jie"); // pinyin, not yet converted
    TestInputMethod::compose(composed);
    QCOMPARE(view->textEditor()->preeditText(), composed);
    QVERIFY(view->isModified());
    QCOMPARE(tabTexts(*m_window), QStringList({"red @ 100% *"}));

    // What the path wrote, copied or printed.
    QString written;
    DialogScript script;
    if (how == "Ctrl+S") {
        QTest::keyClick(view->textEditor(), Qt::Key_S, Qt::ControlModifier);
        written = QString::fromUtf8(readFile(path("red.slf")));
    } else if (how == "Save As") {
        script.answerFile(path("as.slf"));
        windowAction("actionSaveAs")->trigger();
        written = QString::fromUtf8(readFile(path("as.slf")));
    } else if (how == "Ctrl+G") {
        QTest::keyClick(view->textEditor(), Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(undoTexts(view), QString("saveText,groupSelection"));
    } else if (how == "Ctrl+P") {
        SkinDialog::ScopedAnswerHook hook([&](SkinDialog *dialog) {
            if (qobject_cast<SkinPrintPreviewDialog *>(dialog))
                written = box(view)->text();
            return int(SkinDialog::ResultCancel);
        });
        QTest::keyClick(view->textEditor(), Qt::Key_P, Qt::ControlModifier);
    } else if (how == "Copy") {
        windowAction("actionCopy")->trigger();
        written = QApplication::clipboard()->text();
    } else if (how == "Export to Image") {
        script.answerFile(path("red.png"));
        windowAction("actionExportToImage")->trigger();
        QVERIFY(QFileInfo(path("red.png")).size() > 0);
    } else if (how == "a stop signal") {
        const RecoveryCopies::Outcome outcome = RecoveryCopies::keep(m_window->sketchViews());
        QCOMPARE(outcome.copies.size(), 1);
        written = QString::fromUtf8(readFile(outcome.copies.first()));
        // The note of the copy is for the next start; the test is it.
        RecoveryCopies::takeNoted();
    } else if (how == "a click on the page") {
        clickAt(view, at(view, 700, 500));
    } else if (how == "a click in the text") {
        // On the first letter shown: the composition lands where it
        // stands, the caret goes before that letter, and the editor stays.
        SketchTextEditor *text = view->textEditor();
        const QPoint start = text->toViewport().map(text->shownLayout().caretRect(0).center()).toPoint();
        QTest::mouseClick(text->viewport(), Qt::LeftButton, Qt::NoModifier, start);
        QVERIFY(!text->isHidden());
        QCOMPARE(text->preeditText(), QString());
        QCOMPARE(text->toPlainText(), before + composed);
        QCOMPARE(text->textCursor().position(), 0);
        QTest::keyClicks(text, "X");
        clickAt(view, at(view, 700, 500));
        before.prepend('X');
    } else if (how == "another tab") {
        m_window->openFiles({path("green.slf")});
        QCOMPARE(m_window->sketchViews().size(), 2);
        m_window->openFiles({path("red.slf")});
        QCOMPARE(m_window->currentDocumentView(), view);
        // Committed as the focus left, but where the editor composes alone.
        const QString left = view->textEditor()->preeditText();
        QCOMPARE(left, kind == TestInputMethod::AnswersNothing ? composed : QString());
        QCOMPARE(view->textEditor()->toPlainText() + left, before + composed);
        clickAt(view, at(view, 700, 500));
    } else if (how == "another tool") {
        QTest::mouseClick(m_window->toolButton(SketchToolTypeRect), Qt::LeftButton);
    } else {
        QTest::keyClick(view->textEditor(), Qt::Key_Escape);
    }
    QCOMPARE(script.unexpected(), QStringList());
    const bool kept = how != "Escape";
    // What only reads the page stores the text and leaves the edit open; a
    // group made of the shape (which takes it out of the selection), a
    // click, another tab or tool, and Escape end it.
    const bool editing = !QStringList({"Ctrl+G", "a click on the page", "a click in the text", "another tab",
                                       "another tool", "Escape"})
                              .contains(how);
    QCOMPARE(view->textEditor()->isHidden(), !editing);
    QCOMPARE(view->textEditor()->preeditText(), QString());
    QVERIFY(edited);
    QCOMPARE(edited->text(), kept ? before + composed : QString());
    const QString history = kept ? QString(how == "Ctrl+G" ? "saveText,groupSelection" : "saveText") : QString();
    QCOMPARE(undoTexts(view), history);
    if (!written.isNull()) {
        QCOMPARE(written.count(composed), 1);
        QVERIFY2(written.contains(before + composed), qPrintable(written));
    }
    // The input method composes nothing any more, but for one that
    // answers nothing (whose next composition replaces it), and the next
    // edit starts with no composition left over.
    if (kind != TestInputMethod::AnswersNothing)
        QCOMPARE(TestInputMethod::composition(), QString());
    if (editing) {
        // The keys are still the editor's, the caret after what landed:
        // typing goes on, and is stored once more when the edit ends.
        QCOMPARE(m_window->focusWidget(), view->textEditor());
        QTest::keyClicks(m_window->focusWidget(), QStringLiteral("def"));
        QCOMPARE(view->textEditor()->toPlainText(), before + composed + QStringLiteral("def"));
        clickAt(view, at(view, 700, 500));
        QVERIFY(view->textEditor()->isHidden());
        QCOMPARE(edited->text(), before + composed + QStringLiteral("def"));
        QCOMPARE(undoTexts(view), history + QStringLiteral(",saveText"));
    }
    if (how == "Ctrl+G")
        return;
    QTest::mouseClick(m_window->toolButton(SketchToolTypeSelect), Qt::LeftButton);
    typeIntoTheBox(view, QString());
    QCOMPARE(view->textEditor()->preeditText(), QString());
    QCOMPARE(view->textEditor()->toPlainText(), edited->text());
}

void TestMainWindowTypedText::anotherToolKeepsTheTypedText_data()
{
    QTest::addColumn<bool>("newBox"); // a box the text tool has just made
    QTest::newRow("a shape's text") << false;
    QTest::newRow("a new text box") << true;
}

void TestMainWindowTypedText::anotherToolKeepsTheTypedText()
{
    QFETCH(bool, newBox);
    SketchDocumentView *view = openRedPage("red.slf");
    QVERIFY(view);
    QPointer<SketchShape> edited;
    if (newBox) {
        QTest::mouseClick(m_window->toolButton(SketchToolTypeText), Qt::LeftButton);
        clickAt(view, at(view, 600, 500));
        edited = view->textEdit().shape();
        QVERIFY(edited);
        QTest::keyClicks(view->textEditor(), typed);
    } else {
        typeIntoTheBox(view, typed);
        edited = box(view);
    }
    QTest::mouseClick(m_window->toolButton(SketchToolTypeRect), Qt::LeftButton);
    QCOMPARE(view->currentToolType(), int(SketchToolTypeRect));
    QVERIFY(view->textEditor()->isHidden());
    QVERIFY(edited);
    QCOMPARE(edited->text(), typed);
    QCOMPARE(view->document()->shapes().size(), newBox ? 3 : 2);
    QCOMPARE(undoTexts(view), newBox ? QString("addText,saveText") : QString("saveText"));
}

void TestMainWindowTypedText::editingAgainKeepsTheTypedOne_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("mode");
    QTest::newRow("Edit Text") << "actionEditText" << 0;
    QTest::newRow("Edit Name") << "actionEditName" << 1;
}

void TestMainWindowTypedText::editingAgainKeepsTheTypedOne()
{
    // Edit Text or Edit Name while words are typed into the text: they are
    // stored, as text, before the editor opens again.
    QFETCH(QString, command);
    QFETCH(int, mode);
    SketchDocumentView *view = openRedPage("red.slf");
    QVERIFY(view);
    typeIntoTheBox(view, typed);
    windowAction(command.toLatin1().constData())->trigger();
    QCOMPARE(box(view)->text(), typed);
    QVERIFY(box(view)->name().isEmpty());
    QCOMPARE(undoTexts(view), QString("saveText"));
    QVERIFY(!view->textEditor()->isHidden());
    QCOMPARE(view->textEdit().mode(), mode);
    QCOMPARE(view->textEditor()->toPlainText(), mode == 0 ? typed : QString());
}

void TestMainWindowTypedText::groupTabsTakeTheTypedTextAlong()
{
    // Words typed into a member of a group go into the tab that Edit Group
    // opens; words typed there go back into the group with its Save.
    SketchDocumentView *source = openRedPage("red.slf");
    QVERIFY(source);
    windowAction("actionSelectAll")->trigger();
    windowAction("actionGroup")->trigger();
    auto *group = qobject_cast<SketchGroup *>(source->currentLayer()->shapes().value(0));
    QVERIFY(group);
    SketchShape *member = group->shapes().first();
    doubleClickAt(source, at(source, 200, 175));
    doubleClickAt(source, at(source, 200, 175));
    QCOMPARE(source->textEdit().shape(), member);
    QTest::keyClicks(source->textEditor(), typed);
    // The menu's Select All leaves the editor open over the member, which
    // the group shows selected.
    windowAction("actionSelectAll")->trigger();
    QVERIFY(!source->textEditor()->isHidden());
    QVERIFY(group->isSelected());
    QCOMPARE(group->selectedShape(), member);
    QVERIFY(windowAction("actionEditGroup")->isEnabled());

    windowAction("actionEditGroup")->trigger();
    QCOMPARE(undoTexts(source), QString("groupSelection,saveText"));
    QCOMPARE(member->text(), typed);
    SketchDocumentView *editing = m_window->currentDocumentView();
    QVERIFY(editing && editing != source);
    QCOMPARE(editing->document()->shapes().size(), 2);
    SketchShape *copy = editing->document()->shapes().first();
    QCOMPARE(copy->text(), typed);

    const QPointF centre = copy->boundingRect().center();
    doubleClickAt(editing, at(editing, centre.x(), centre.y()));
    QCOMPARE(editing->textEdit().shape(), copy);
    QTest::keyClick(editing->textEditor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editing->textEditor(), "!");
    QCOMPARE(tabTexts(*m_window).last(), QString("Editing Group @ 100% *"));
    QTest::keyClick(editing->textEditor(), Qt::Key_S, Qt::ControlModifier);

    QCOMPARE(undoTexts(editing), QString("saveText"));
    QCOMPARE(undoTexts(source), QString("groupSelection,saveText,groupEdited"));
    QCOMPARE(group->shapes().first()->text(), typed + "!");
    QCOMPARE(tabTexts(*m_window), QStringList({"red @ 100% *", "Editing Group @ 100%"}));

    // Words typed into the source meanwhile are stored before the group tab
    // writes over its members: its Undo gives them back.
    m_window->openFiles({path("red.slf")});
    QCOMPARE(m_window->currentDocumentView(), source);
    member = group->shapes().first();
    clickAt(source, at(source, 700, 500));
    doubleClickAt(source, at(source, 200, 175));
    doubleClickAt(source, at(source, 200, 175));
    QCOMPARE(source->textEdit().shape(), member);
    QTest::keyClick(source->textEditor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(source->textEditor(), "?");
    QTest::mouseClick(tabControl(), Qt::LeftButton, Qt::NoModifier, tabControl()->tabRect(1).center());
    QCOMPARE(m_window->currentDocumentView(), editing);
    QTest::keyClick(editing, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(undoTexts(source), QString("groupSelection,saveText,groupEdited,saveText,groupEdited"));
    QVERIFY(source->textEditor()->isHidden());
    QCOMPARE(group->shapes().first()->text(), typed + "!");
    source->commandManager()->undo();
    QCOMPARE(group->shapes().first()->text(), typed + "!?");
}

void TestMainWindowTypedText::theCandidatesFollowTheCaret_data()
{
    QTest::addColumn<QString>("how");
    for (const char *how : {"the window moved", "the window maximised", "the window restored", "the window resized",
                            "a scroll", "a zoom"})
        QTest::newRow(how) << how;
}

// While an input method composes, wherever the window or the page moves the
// caret to, the input method is told where it stands now, so that its
// candidates open beside it and not where it was.
void TestMainWindowTypedText::theCandidatesFollowTheCaret()
{
    QFETCH(QString, how);
    m_window->move(120, 90);
    SketchDocumentView *view = openRedPage("red.slf");
    QVERIFY(view);
    typeIntoTheBox(view, QString());
    TestInputMethod::compose(QStringLiteral("ni hao"));
    SketchTextEditor *text = view->textEditor();
    const auto caretOnScreen = [text] {
        const QRect caret = text->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        return QRect(text->mapToGlobal(caret.topLeft()), caret.size());
    };
    QTRY_COMPARE(TestInputMethod::toldCursorRectangle(), caretOnScreen());
    const QRect before = caretOnScreen();

    if (how == "the window moved") {
        m_window->move(300, 240);
    } else if (how == "the window maximised") {
        m_window->showMaximized();
    } else if (how == "the window restored") {
        m_window->showMaximized();
        QTRY_COMPARE(TestInputMethod::toldCursorRectangle(), caretOnScreen());
        m_window->showNormal();
        m_window->move(300, 240);
    } else if (how == "the window resized") {
        // Wider to the left: the page moves right with the window's edge.
        m_window->setGeometry(m_window->geometry().adjusted(-100, -60, 0, 0));
    } else if (how == "a scroll") {
        view->setZoom(2.0f);
        QTRY_COMPARE(TestInputMethod::toldCursorRectangle(), caretOnScreen());
        QScrollBar *bar = view->verticalScrollBar();
        QVERIFY(bar && bar->maximum() > 0);
        bar->setValue(bar->value() + 40);
    } else {
        view->setZoom(1.5f);
    }
    QVERIFY(caretOnScreen() != before);
    QCOMPARE(text->preeditText(), QStringLiteral("ni hao"));
    QTRY_COMPARE(TestInputMethod::toldCursorRectangle(), caretOnScreen());
}

QTEST_MAIN(TestMainWindowTypedText)
#include "tst_mainwindowtypedtext.moc"
