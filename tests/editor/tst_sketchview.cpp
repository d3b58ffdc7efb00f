// The page base class: caption, zoom, file name and title, the default
// operations and the notifications.

#include "support/paintcounter.h"
#include "support/pixels.h"
#include "support/shapes.h"

#include "commands/sketchcommand.h"
#include "commands/sketchcommandmanager.h"
#include "editor/shapetextedit.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchview.h"

#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>
#include <QStandardPaths>
#include <QtTest>

namespace {

// A page whose copy succeeds or fails on demand.
class ClipboardPage : public SketchView
{
public:
    // The value copy() hands back; the test sets it before calling cut() to choose which branch
    // cut() takes.
    bool copyResult = false;
    // Counts the calls to copy(), so the test can show that cut() asks for exactly one copy.
    int copies = 0;
    int deletions = 0;
    // Stands in for the clipboard step: it counts the call and returns copyResult without touching
    // any clipboard.
    bool copy() override
    {
        ++copies;
        return copyResult;
    }
    // Counts the calls, so the test can check that cut() deletes only when copy() returned true.
    void deleteSelection() override { ++deletions; }
};

// A page whose title, modified flag and zoom come from overrides.
class CatalogueLikePage : public SketchView
{
public:
    // These three overrides are what caption() must read, through the virtual calls, to give
    // "Catalogue @ 50% *" rather than the base values.
    QString title() const override { return QStringLiteral("Catalogue"); }
    bool isModified() const override { return true; }
    float zoom() const override { return 0.5f; }
};

} // namespace

// Tests of SketchView on its own, plus two checks that need a SketchDocumentView placed in a
// window.
class TestSketchView : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void newViewDefaults();
    void caption_data();
    void caption();
    void captionUsesOverrides();
    void zoomClamps_data();
    void zoomClamps();
    void zoomSignalsOnlyRealChanges();
    void fileNameSetsTitle_data();
    void fileNameSetsTitle();
    void cutDeletesOnlyAfterACopy_data();
    void cutDeletesOnlyAfterACopy();
    void openFileForgetsHistory();
    void notifications();
    void closingTheEditHandsTheKeysBack_data();
    void closingTheEditHandsTheKeysBack();
    void samePaperDoesNotRepaint();
    void paperRectFollowsOverride();
    void contextMenuIsNotOwned();
};

// Pins down the state of a freshly built page: an A4-landscape sized paper in points, zoom at 1,
// an empty name and title, a hidden text editor and an idle tool tip timer.
void TestSketchView::newViewDefaults()
{
    SketchView view;
    QCOMPARE(view.zoom(), 1.0f);
    QVERIFY(!view.isModified());
    QCOMPARE(view.paperSize(), QSize(842, 595));
    QVERIFY(view.paperColor() == SkinBrush::whiteBrush());
    QVERIFY(view.paperBorder() == SketchStroke());
    QVERIFY(view.fileName().isEmpty());
    QVERIFY(view.title().isEmpty());
    QCOMPARE(view.fileSuffix(), QStringLiteral("*.*"));
    QCOMPARE(view.fileFilter(), QStringLiteral("All files(*.*)"));
    QVERIFY(view.commandManager());
    QVERIFY(view.textEditor()->isHidden());
    // The tool tip waits 500 ms after the mouse stops and fires once; it is not running until the
    // mouse moves.
    QVERIFY(view.toolTipTimer()->isSingleShot());
    QCOMPARE(view.toolTipTimer()->interval(), 500);
    QVERIFY(!view.toolTipTimer()->isActive());
    // No context menu until one is set with setContextMenu().
    QVERIFY(!view.contextMenu());
    QVERIFY(view.hasMouseTracking());
    QVERIFY(view.acceptDrops());

    // Every test the main window enables its actions with is off for a
    // plain page, and nothing is there to save.
    QVERIFY(!view.canCopy() && !view.canCut() && !view.canPaste() && !view.canDelete());
    QVERIFY(!view.canEditText() && !view.canEditName() && !view.canSelectAll());
    // A plain page reports that it is not empty, even though it holds nothing.
    QVERIFY(!view.isEmpty());
    QVERIFY(!view.copy());
    // The base save does not write and reports failure whatever the name.
    QVERIFY(!view.saveFile(QStringLiteral("ignored.slf")));
    QVERIFY(view.workId().isEmpty() && view.workTitle().isEmpty() && view.workTags().isEmpty());
    // On a plain page the work title cannot be set: the setter has no effect, so the getter still
    // returns an empty string.
    view.setWorkTitle(QStringLiteral("ignored"));
    QVERIFY(view.workTitle().isEmpty());
}

// The caption is the title, " @ ", the zoom as a whole percent, and " *" when modified; an empty
// title reads "untitled". For example, "page1" at 2.5 and modified gives "page1 @ 250% *".
void TestSketchView::caption_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<float>("zoom");
    QTest::addColumn<bool>("modified");
    QTest::addColumn<QString>("caption");

    QTest::newRow("untitled") << QString() << 1.0f << false << "untitled @ 100%";
    QTest::newRow("modified") << "page1" << 2.5f << true << "page1 @ 250% *";
    QTest::newRow("smallest zoom") << "a" << 0.2f << false << "a @ 20%";
    // 0.6f is not exact in binary, yet the caption must still read 60%.
    QTest::newRow("fine step") << "a" << 0.6f << false << "a @ 60%";
    QTest::newRow("largest zoom") << "a" << 8.0f << true << "a @ 800% *";
    // A title is never taken for a placeholder.
    QTest::newRow("percent in title") << "50%2 off %1" << 1.0f << true << "50%2 off %1 @ 100% *";
}

// Sets the title, the zoom and the modified flag in turn, then compares the composed caption.
void TestSketchView::caption()
{
    QFETCH(QString, title);
    QFETCH(float, zoom);
    QFETCH(bool, modified);
    QFETCH(QString, caption);

    SketchView view;
    view.setTitle(title);
    view.setZoom(zoom);
    view.setModified(modified);
    QCOMPARE(view.caption(), caption);
}

void TestSketchView::captionUsesOverrides()
{
    CatalogueLikePage page;
    QCOMPARE(page.caption(), QStringLiteral("Catalogue @ 50% *"));
}

// The stored zoom is held to the range 0.2 to 8: -3 becomes 0.2, 20 becomes 8, and values inside
// the range, including both ends, are kept as given.
void TestSketchView::zoomClamps_data()
{
    QTest::addColumn<float>("requested");
    QTest::addColumn<float>("stored");

    QTest::newRow("below") << 0.1f << 0.2f;
    QTest::newRow("far below") << -3.0f << 0.2f;
    QTest::newRow("lowest") << 0.2f << 0.2f;
    QTest::newRow("inside") << 3.5f << 3.5f;
    QTest::newRow("highest") << 8.0f << 8.0f;
    QTest::newRow("above") << 20.0f << 8.0f;
}

void TestSketchView::zoomClamps()
{
    QFETCH(float, requested);
    QFETCH(float, stored);

    SketchView view;
    view.setZoom(requested);
    QCOMPARE(view.zoom(), stored);
}

// zoomChanged fires only when the stored value changes after clamping. Tracing the calls: 2 fires
// (1), 2 again does not, 20 clamps to 8 and fires (2), 9 also clamps to 8 so it does not, 1 fires
// (3), and 1 again does not.
void TestSketchView::zoomSignalsOnlyRealChanges()
{
    SketchView view;
    QSignalSpy spy(&view, &SketchView::zoomChanged);
    view.setZoom(2.0f);
    view.setZoom(2.0f);
    QCOMPARE(spy.count(), 1);
    view.setZoom(20.0f);
    view.setZoom(9.0f); // clamps to the 8 already stored
    QCOMPARE(spy.count(), 2);
    view.setZoom(1.0f);
    QCOMPARE(spy.count(), 3);
    view.setZoom(1.0f);
    QCOMPARE(spy.count(), 3);
}

// The title becomes the file name without its folder, cut at the first dot, so "page.one.slf"
// gives "page". A name with no suffix is used whole, and an empty name leaves the earlier title
// untouched.
void TestSketchView::fileNameSetsTitle_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("title");

    QTest::newRow("plain") << "/tmp/folder/page.slf" << "page";
    QTest::newRow("first dot ends it") << "/tmp/folder/page.one.slf" << "page";
    QTest::newRow("no suffix") << "relative/comic" << "comic";
    QTest::newRow("empty keeps the title") << QString() << "before";
}

void TestSketchView::fileNameSetsTitle()
{
    QFETCH(QString, fileName);
    QFETCH(QString, title);

    SketchView view;
    view.setTitle(QStringLiteral("before"));
    // The file name is stored exactly as given, even when empty; only the title is derived from
    // it.
    view.setFileName(fileName);
    QCOMPARE(view.fileName(), fileName);
    QCOMPARE(view.title(), title);
}

// Pairs each result of copy() with the number of deletions cut() must make: none after a failed
// copy, one after a successful one.
void TestSketchView::cutDeletesOnlyAfterACopy_data()
{
    QTest::addColumn<bool>("copyResult");
    QTest::addColumn<int>("deletions");
    QTest::newRow("copy fails") << false << 0;
    QTest::newRow("copy succeeds") << true << 1;
}

// cut() always tries copy() once and calls deleteSelection() only when copy() succeeds.
void TestSketchView::cutDeletesOnlyAfterACopy()
{
    QFETCH(bool, copyResult);
    QFETCH(int, deletions);

    ClipboardPage page;
    page.copyResult = copyResult;
    page.cut();
    QCOMPARE(page.copies, 1);
    QCOMPARE(page.deletions, deletions);
}

// Opening a file clears the undo history and the modified flag, and it announces this once through
// undoManagerChanged, without sketchChanged.
void TestSketchView::openFileForgetsHistory()
{
    SketchView view;
    // Pushing one command onto the history is enough to make the page count as modified.
    view.commandManager()->push(new SketchCommand(&view), QStringLiteral("edit"));
    QVERIFY(view.isModified());
    QSignalSpy undo(&view, &SketchView::undoManagerChanged);
    QSignalSpy sketch(&view, &SketchView::sketchChanged);

    // The base openFile reports success for any name without reading anything.
    QVERIFY(view.openFile(QStringLiteral("anything")));
    QCOMPARE(view.commandManager()->undoCount(), 0);
    QVERIFY(!view.isModified());
    QCOMPARE(undo.count(), 1);
    QCOMPARE(sketch.count(), 0);
    // The base page reads nothing, so it does not take the name over.
    QVERIFY(view.fileName().isEmpty());
}

// The notice slots only re-emit their signals. onSketchChanged emits sketchChanged without setting
// the modified flag, while setModified sets it directly.
void TestSketchView::notifications()
{
    SketchView view;
    QSignalSpy sketch(&view, &SketchView::sketchChanged);
    QSignalSpy selection(&view, &SketchView::selectionChanged);
    QSignalSpy undo(&view, &SketchView::undoManagerChanged);

    // The page is marked by a step, or by a change the history does not
    // hold, never by the notice alone.
    view.onSketchChanged();
    QVERIFY(!view.isModified());
    QCOMPARE(sketch.count(), 1);
    view.setModified(true);
    QVERIFY(view.isModified());

    view.setModified(false);
    // With the flag cleared, these four calls must leave it cleared: onUndoManagerChanged gives
    // one undoManagerChanged, and onSelectionChanged together with selectAll give two
    // selectionChanged.
    view.onUndoManagerChanged();
    view.onSelectionChanged();
    view.selectAll();
    QVERIFY(!view.isModified());
    QCOMPARE(undo.count(), 1);
    QCOMPARE(selection.count(), 2);
    QCOMPARE(sketch.count(), 1);
}

// The rows cover an accepted edit, a dropped edit, an edit whose editor has lost the focus to the
// line edit, and no edit open at all.
void TestSketchView::closingTheEditHandsTheKeysBack_data()
{
    QTest::addColumn<bool>("editOpen");
    QTest::addColumn<bool>("editorFocused");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<bool>("viewTakesFocus");
    QTest::newRow("open, accepted") << true << true << true << true;
    QTest::newRow("open, dropped") << true << true << false << true;
    QTest::newRow("open, another control has the keys") << true << false << true << false;
    QTest::newRow("none open") << false << false << false << false;
}

// Ending an edit hides the editor; the view takes the focus only from the
// editor, so a control the user works with keeps the keys. With no edit
// open nothing changes, the focus included.
void TestSketchView::closingTheEditHandsTheKeysBack()
{
    QFETCH(bool, editOpen);
    QFETCH(bool, editorFocused);
    QFETCH(bool, accept);
    QFETCH(bool, viewTakesFocus);
    // A real window with a second control, so the focus has somewhere other than the view to be.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *other = new QLineEdit(&window);
    auto *view = new SketchDocumentView(&window);
    layout->addWidget(other);
    layout->addWidget(view);
    window.resize(600, 500);
    window.show();
    // The focus is only honoured once the window is shown and exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // A box shape on the current layer gives the text edit something to open on.
    SketchShape *box = addBox(view->currentLayer(), 20, 20, 200, 50);
    if (editOpen)
        QVERIFY(view->textEdit().begin(box, ShapeTextEdit::Text));
    if (editorFocused)
        view->textEditor()->setFocus();
    else
        other->setFocus();
    // close() is called in every row, including the one with no edit open, where it must change
    // nothing.
    view->textEdit().close(accept);
    QVERIFY(view->textEditor()->isHidden());
    // The focus ends on the view only when the editor held it; otherwise it stays with the line
    // edit.
    QCOMPARE(window.focusWidget(), viewTakesFocus ? static_cast<QWidget *>(view) : static_cast<QWidget *>(other));
}

// Setting the paper colour or border to the value it already has schedules no repaint; a real
// change schedules one.
void TestSketchView::samePaperDoesNotRepaint()
{
    SketchView view;
    view.resize(100, 100);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    // Flushes the paints caused by showing the window, so the counter starts from a quiet view.
    QCoreApplication::processEvents();
    PaintCounter paints(&view);

    // These are the defaults checked in newViewDefaults, so neither call is a change.
    view.setPaperColor(SkinBrush::whiteBrush());
    view.setPaperBorder(SketchStroke());
    QCoreApplication::processEvents();
    QCOMPARE(paints.count, 0);

    view.setPaperColor(SkinBrush(QColor(Qt::red)));
    QVERIFY(view.paperColor() == SkinBrush(QColor(Qt::red)));
    // Repaints arrive through the event loop, so the check retries until one is counted or it
    // times out.
    QTRY_VERIFY(paints.count > 0);

    paints.count = 0;
    view.setPaperBorder(SketchStroke(Qt::blue, 3, 1));
    QVERIFY(view.paperBorder() == SketchStroke(Qt::blue, 3, 1));
    QTRY_VERIFY(paints.count > 0);
}

// paperRect() is the paper size placed at the origin, both on the base page and on the document
// view.
void TestSketchView::paperRectFollowsOverride()
{
    SketchView plain;
    plain.setPaperSize(QSize(300, 200));
    QCOMPARE(plain.paperRect(), QRect(0, 0, 300, 200));

    SketchDocumentView documentView;
    documentView.setPaperSize(QSize(120, 90));
    QCOMPARE(documentView.paperRect(), QRect(0, 0, 120, 90));
}

// The view does not own its context menu: deleting the menu from outside leaves contextMenu()
// returning null rather than a dangling pointer.
void TestSketchView::contextMenuIsNotOwned()
{
    SketchView view;
    auto *menu = new QMenu;
    view.setContextMenu(menu);
    QCOMPARE(view.contextMenu(), menu);
    delete menu;
    QVERIFY(!view.contextMenu());
}

// Runs the test functions under an application object, which the widget tests need.
QTEST_MAIN(TestSketchView)
#include "tst_sketchview.moc"
