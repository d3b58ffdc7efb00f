// The main window's document tabs: the lookups, where a new view stands,
// the tab texts, the refresh when the current tab changes, the tab
// control's two menus, and how often opening a page paints it.
#include "app/mainwindow.h"
#include "app/sketchlayercontrol.h"
#include "editor/shapetextedit.h"
#include "editor/sketchdocumentview.h"
#include "model/sketchdocument.h"
#include "model/sketchgroup.h"
#include "model/sketchlayer.h"
#include "programfixture.h"
#include "skin/controls/skingridview.h"
#include "support/showntext.h"
#include "windowfixture.h"

#include <QAbstractEventDispatcher>

#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

using namespace windowfixture;

namespace {

// Counts the paint events of every widget while it lives.
class PaintCounter : public QObject
{
public:
    PaintCounter() { qApp->installEventFilter(this); }
    int paints(QObject *widget) const { return m_paints.value(widget); }

    // Every event for every object in the application passes through here, because the filter sits
    // on qApp rather than on one widget.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++m_paints[watched];
        // Returning false lets each event go on to its own widget, so counting never changes what
        // gets painted.
        return false;
    }

private:
    // Keyed by object address and never cleared, so a count covers the whole life of the counter.
    QHash<QObject *, int> m_paints;
};

// Runs every posted event and repaint until nothing is left to do.
void settle()
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    // Counts the rounds in a row in which processEvents reported that it did nothing.
    int idleRounds = 0;
    // Stops after two quiet rounds in a row or after 1000 rounds at most. For example, results of
    // true, false and false give idleRounds of 0, 1 and 2, and the loop ends.
    for (int round = 0; round < 1000 && idleRounds < 2; ++round) {
        // Delivers what was posted before the dispatcher runs, so a round begins with no posted
        // event waiting.
        QCoreApplication::sendPostedEvents();
        idleRounds = dispatcher->processEvents(QEventLoop::AllEvents) ? 0 : idleRounds + 1;
    }
}

} // namespace

// Each test gets a fresh, shown window from init(), which cleanup() deletes. The folder and the
// home set up in initTestCase() serve the whole run.
class TestMainWindowTabs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void findsNoViewOutsideThePages();
    void placesANewViewBelowThePageTop();
    void keepsTheViewsInTheirPagesOnResize();
    void showsTheContextButtonWhilePagesExist();
    void writesTheCaptionIntoTheTab();
    void refreshesTheCurrentTabOnAnyChange();
    void followsTheGridAndSliceMarksOfTheCurrentView();
    void listsThePagesInTheContextMenu();
    void listsNamesAsTheyAre();
    void offersCloseOthersAndAllWithSeveralTabs();
    void findsAFileByAnyOfItsNames_data();
    void findsAFileByAnyOfItsNames();
    void findsTheViewThatEditsAGroup();
    void paintsAnOpenedPageOnce_data();
    void paintsAnOpenedPageOnce();

private:
    SkinTabControl *tabControl() const { return tabs(*m_window); }

    Home m_home;
    // Shared by every test and data row of the run, so a file written by one test is still there
    // for the later ones.
    QTemporaryDir m_files;
    MainWindow *m_window = nullptr;
};

void TestMainWindowTabs::initTestCase()
{
    // If either fails here, no test of the run goes ahead.
    QVERIFY(m_home.install());
    QVERIFY(m_files.isValid());
}

void TestMainWindowTabs::init()
{
    // A new window for each test, so pages opened by one test never show up in the next.
    m_window = new MainWindow;
    m_window->show();
}

void TestMainWindowTabs::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

void TestMainWindowTabs::findsNoViewOutsideThePages()
{
    // Before any file is opened, every lookup returns null instead of failing.
    QVERIFY(!m_window->currentSketchView());
    QVERIFY(!m_window->currentDocumentView());
    QVERIFY(!m_window->sketchViewAt(0));
    m_window->newFile();
    m_window->newFile();
    QVERIFY(m_window->sketchViewAt(0));
    QVERIFY(m_window->sketchViewAt(1));
    // With two pages, the indices -1 and 2 fall outside them and give null.
    QVERIFY(!m_window->sketchViewAt(-1));
    QVERIFY(!m_window->sketchViewAt(2));
    QCOMPARE(m_window->sketchViews().size(), 2);
    // The file opened last becomes the current page, index 1.
    QCOMPARE(m_window->currentSketchView(), m_window->sketchViewAt(1));
    // A page that holds no view counts for none.
    tabControl()->addPage(QString("empty"), true);
    QVERIFY(!m_window->currentSketchView());
    QCOMPARE(m_window->sketchViews().size(), 2);
}

void TestMainWindowTabs::placesANewViewBelowThePageTop()
{
    // A view made directly, without newFile, still becomes current, but its tab gets an empty
    // text.
    SketchDocumentView *view = m_window->createSketchView();
    QCOMPARE(m_window->currentDocumentView(), view);
    QCOMPARE(tabTexts(*m_window), QStringList({""}));
    const QRect page = tabControl()->pageRect();
    // The view sits 3 pixels below the page's top, and its height shrinks by the same 3 so its
    // bottom edge meets the page's. For a 800x600 page this gives (0, 3, 800, 597).
    QCOMPARE(view->geometry(), QRect(0, 3, page.width(), page.height() - 3));
    QVERIFY(view->textEdit().isEnabled());
}

void TestMainWindowTabs::keepsTheViewsInTheirPagesOnResize()
{
    m_window->newFile();
    m_window->newFile();
    m_window->resize(1200, 800);
    // The tabs stand between the tool panel and the design panel.
    const QWidget *central = m_window->centralWidget();
    // QRect's right edge is left + width - 1. With a central width of 1000, the width is 590 and
    // the right edge is 810, which is exactly 190 from the edge. Starting at y 2 with height - 4
    // leaves 2 pixels above and below.
    QCOMPARE(tabControl()->geometry(), QRect(221, 2, central->width() - 190 - 221 + 1,
                                             central->height() - 4));
    const QRect page = tabControl()->pageRect();
    // Every view is laid out again after the resize, not only the current one.
    for (SketchView *view : m_window->sketchViews())
        QCOMPARE(view->geometry(), QRect(0, 3, page.width(), page.height() - 3));
}

void TestMainWindowTabs::showsTheContextButtonWhilePagesExist()
{
    const QToolButton *button = tabControl()->contextButton();
    // The refresh runs on this signal, and with no page it leaves the button hidden.
    emit tabControl()->selectedIndexChanged();
    QVERIFY(button->isHidden());
    m_window->newFile();
    QVERIFY(!button->isHidden());
    // Closing the last page hides the button again.
    QVERIFY(m_window->closeView(0));
    QVERIFY(button->isHidden());
}

void TestMainWindowTabs::writesTheCaptionIntoTheTab()
{
    m_window->newFile();
    SketchView *view = m_window->currentSketchView();
    // The caption is the title, " @ " and the zoom in percent. A modified document adds " *".
    QCOMPARE(tabTexts(*m_window), QStringList({"untitled1 @ 100%"}));
    modify(view);
    QCOMPARE(tabTexts(*m_window), QStringList({"untitled1 @ 100% *"}));
    // Setting the zoom alone is not enough; the signal after it is what rewrites the text, so 1.5
    // shows as 150%.
    view->setZoom(1.5f);
    emit view->zoomChanged();
    QCOMPARE(tabTexts(*m_window), QStringList({"untitled1 @ 150% *"}));
}

void TestMainWindowTabs::refreshesTheCurrentTabOnAnyChange()
{
    m_window->newFile();
    m_window->newFile();
    SketchView *first = m_window->sketchViewAt(0);
    // A view that is not current changes: the current tab's text is
    // refreshed, not its own.
    modify(first);
    QVERIFY(first->isModified());
    // The first view is modified, yet its tab keeps no star, because the refresh wrote only tab 1,
    // the current one.
    QCOMPARE(tabTexts(*m_window), QStringList({"untitled1 @ 100%", "untitled2 @ 100%"}));
    modify(m_window->sketchViewAt(1));
    QCOMPARE(tabTexts(*m_window), QStringList({"untitled1 @ 100%", "untitled2 @ 100% *"}));
}

void TestMainWindowTabs::followsTheGridAndSliceMarksOfTheCurrentView()
{
    // The actions are looked up by object name on the window.
    QAction *grid = action(*m_window, "actionGridLines");
    QAction *slices = action(*m_window, "actionAutoSlices");
    m_window->newFile();
    SketchDocumentView *first = m_window->currentDocumentView();
    // These settings belong to the first view only. The actions follow them only when that view's
    // page is made current again.
    first->setGridVisible(true);
    first->setAutoSliceVisible(false);
    m_window->newFile();
    // The new view's own settings: no grid, automatic slices shown.
    QVERIFY(!grid->isChecked());
    QVERIFY(slices->isChecked());
    tabControl()->setCurrentIndex(0);
    // The refresh that copies the view's marks onto the two actions runs on this signal.
    emit tabControl()->selectedIndexChanged();
    QVERIFY(grid->isChecked());
    QVERIFY(!slices->isChecked());
    // A page without a document view leaves the marks as they are.
    tabControl()->addPage(QString("empty"), true);
    QVERIFY(grid->isChecked());
    QVERIFY(!slices->isChecked());
}

void TestMainWindowTabs::listsThePagesInTheContextMenu()
{
    m_window->newFile();
    m_window->newFile();
    m_window->newFile();
    tabControl()->setCurrentIndex(1);
    QMenu *menu = tabControl()->contextMenu();
    // On this signal the window rebuilds the menu from the pages, checking the item of the current
    // one.
    emit tabControl()->contextMenuShowing();
    QStringList items;
    for (const QAction *item : menu->actions())
        items.append(item->text() + (item->isChecked() ? " (current)" : ""));
    QCOMPARE(items, QStringList({"untitled1 @ 100%", "untitled2 @ 100% (current)", "untitled3 @ 100%"}));
    // The first page is not current, and it is listed as an item that cannot be checked.
    QVERIFY(!menu->actions().at(0)->isCheckable());

    // Counts the refreshes from here on, so each pick can be checked for exactly one.
    QSignalSpy refreshes(tabControl(), &SkinTabControl::selectedIndexChanged);
    menu->actions().at(2)->trigger();
    QCOMPARE(tabControl()->currentIndex(), 2);
    // Picking a page from the menu refreshes exactly once.
    QCOMPARE(refreshes.count(), 1);
    // Shown again, the menu lists the pages anew.
    emit tabControl()->contextMenuShowing();
    QCOMPARE(menu->actions().size(), 3);
    // Still three items after the second showing, so the list is rebuilt rather than added to, and
    // the check has moved to page 2.
    QVERIFY(menu->actions().at(2)->isChecked());

    // Called directly, the slot selects the page of the index it is given,
    // and nothing for an index of no page.
    m_window->tabControlContextMenuItemClicked(0);
    QCOMPARE(tabControl()->currentIndex(), 0);
    QCOMPARE(refreshes.count(), 2);
    // With three pages, 3 and -1 name no page, so neither the index changes nor a refresh is sent.
    m_window->tabControlContextMenuItemClicked(3);
    m_window->tabControlContextMenuItemClicked(-1);
    QCOMPARE(tabControl()->currentIndex(), 0);
    QCOMPARE(refreshes.count(), 2);
}

// A document's name shows in the list as it is: an "&" in it marks no
// shortcut, and "&&" stays two.
void TestMainWindowTabs::listsNamesAsTheyAre()
{
    // "<b>x</b>" holds a '/', which becomes '_' in the file name, so its entry is expected as
    // "<b>x<_b> @ 100%".
    const QStringList names{"R&D notes", "a && b", "Q&", "&first", "<b>x</b>"};
    QStringList files;
    for (const QString &name : names) {
        // QString::replace changes the string it is called on, so it works on a copy of the const
        // name.
        files.append(QDir(m_files.path()).filePath(QString(name).replace('/', '_') + ".slf"));
        QVERIFY(programfixture::writeFile(files.last(), programfixture::redPage()));
    }
    m_window->openFiles(files);
    // A real mouse click needs the window on screen.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QToolButton *button = tabControl()->contextButton();
    QVERIFY(button->isVisible());
    // Clicked with the mouse rather than through the signal, so the menu really pops up and shows
    // its texts.
    QTest::mouseClick(button, Qt::LeftButton);
    QMenu *menu = tabControl()->contextMenu();
    // QTRY_VERIFY keeps processing events until the popup appears.
    QTRY_VERIFY(menu->isVisible());
    QStringList shown;
    for (const QAction *item : menu->actions()) {
        shown.append(shownItemText(item->text()));
        // An empty mnemonic means no "&" in the text turns a letter into an Alt shortcut.
        QCOMPARE(QKeySequence::mnemonic(item->text()), QKeySequence());
    }
    // Hidden before the comparison, because a failing QCOMPARE returns at once and would leave the
    // popup open.
    menu->hide();
    QStringList expected;
    for (const QString &name : names)
        expected.append(QString(name).replace('/', '_') + " @ 100%");
    QCOMPARE(shown, expected);
}

void TestMainWindowTabs::offersCloseOthersAndAllWithSeveralTabs()
{
    QMenu *menu = tabControl()->tabMenu();
    const auto states = [menu]() {
        // The window sets the items' enabled states on this signal, so it is emitted before each
        // reading.
        emit menu->aboutToShow();
        QStringList states;
        for (const QAction *item : menu->actions())
            states.append(item->text() + (item->isEnabled() ? " on" : " off"));
        return states;
    };
    m_window->newFile();
    // With a single tab, only Close is offered.
    QCOMPARE(states(), QStringList({"Close on", "Close Others off", "Close All off"}));
    m_window->newFile();
    QCOMPARE(states(), QStringList({"Close on", "Close Others on", "Close All on"}));
    // Item 1 is Close Others. With untitled2, the page opened last, being current, only untitled2
    // is left.
    menu->actions().at(1)->trigger();
    QCOMPARE(titles(*m_window), QStringList({"untitled2"}));
    QCOMPARE(states(), QStringList({"Close on", "Close Others off", "Close All off"}));
}

void TestMainWindowTabs::findsAFileByAnyOfItsNames_data()
{
    QTest::addColumn<QString>("asked"); // relative to the files folder
    QTest::addColumn<bool>("found");
    QTest::newRow("as opened") << "page.slf" << true;
    QTest::newRow("through a dot") << "./page.slf" << true;
    // Each path here names the same file as the one opened once it is cleaned up, so each is
    // expected to be found.
    QTest::newRow("through a detour") << "sub/../page.slf" << true;
    QTest::newRow("doubled separator") << ".//page.slf" << true;
    QTest::newRow("through a link") << "link.slf" << true;
    QTest::newRow("other letter case") << "Page.slf" << false;
    QTest::newRow("another file") << "other.slf" << false;
}

void TestMainWindowTabs::findsAFileByAnyOfItsNames()
{
    QFETCH(QString, asked);
    QFETCH(bool, found);
    const QDir folder(m_files.path());
    // Each data row writes page.slf again before opening it.
    QVERIFY(programfixture::writeFile(folder.filePath("page.slf"), programfixture::greenPage()));
    QVERIFY(folder.mkpath("sub"));
    QFile::link(folder.filePath("page.slf"), folder.filePath("link.slf"));
    // Relative paths in the "asked" column are resolved against the files folder from here on.
    QVERIFY(QDir::setCurrent(folder.path()));
    // An empty name matches no view, even when none is open.
    QVERIFY(!m_window->findOpenView(QString()));
    m_window->openFiles({folder.filePath("page.slf")});
    QCOMPARE(m_window->sketchViews().size(), 1);
    // Compared as a boolean first, so a row expecting no match never dereferences a result.
    QCOMPARE(m_window->findOpenView(asked) != nullptr, found);
    if (found)
        QCOMPARE(m_window->findOpenView(asked), m_window->sketchViewAt(0));
}

void TestMainWindowTabs::findsTheViewThatEditsAGroup()
{
    m_window->newFile();
    SketchDocumentView *source = m_window->currentDocumentView();
    // The group belongs to a layer of the first document, not to the view that will edit it.
    auto *group = new SketchGroup(source->currentLayer());
    m_window->newFile();
    m_window->newFile();
    SketchDocumentView *editing = m_window->currentDocumentView();
    // Only the third view is set to edit the group. The second, which lies between them, has to be
    // passed over by the lookup.
    editing->setSourceDocument(source->document());
    editing->setEditedGroup(group);
    QCOMPARE(m_window->findGroupEditingView(group), editing);
    // A null group matches no view.
    QVERIFY(!m_window->findGroupEditingView(nullptr));
    auto *other = new SketchGroup(source->currentLayer());
    // A second group in the same layer is not matched, so the lookup goes by the group itself, not
    // by its layer or document.
    QVERIFY(!m_window->findGroupEditingView(other));
}

void TestMainWindowTabs::paintsAnOpenedPageOnce_data()
{
    QTest::addColumn<bool>("besideAnother");
    QTest::newRow("the first tab") << false;
    QTest::newRow("beside another tab") << true;
}

// The page is painted once when a page opens, not once for the empty tab
// and again for the page; the layers' rows no more than twice.
void TestMainWindowTabs::paintsAnOpenedPageOnce()
{
    QFETCH(bool, besideAnother);
    const QString fileName = QDir(m_files.path()).filePath("painted.slf");
    QVERIFY(programfixture::writeFile(fileName, programfixture::greenPage()));
    // A fixed size makes the paint counts independent of the window's default size.
    m_window->resize(1000, 700);
    if (besideAnother)
        m_window->newFile();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // Settling before the counter exists keeps the paints from showing the window, and from the
    // first new file, out of the counts.
    settle();
    auto *layers = m_window->findChild<SketchLayerControl *>(QStringLiteral("layerControl"));
    QVERIFY(layers);
    // From here on, only the paints caused by opening the file are counted.
    PaintCounter counter;

    m_window->openFiles({fileName});
    settle();
    SketchDocumentView *view = m_window->currentDocumentView();
    QVERIFY(view);
    // The view stores the file's name as a cleaned absolute path.
    QCOMPARE(view->fileName(), QDir::cleanPath(QFileInfo(fileName).absoluteFilePath()));
    QCOMPARE(counter.paints(view), 1);
    // The rows once, and once more with the thumbnails, which are made only
    // after the page's own first paint.
    QVERIFY2(counter.paints(layers->grid()) <= 2, qPrintable(QString::number(counter.paints(layers->grid()))));
}

QTEST_MAIN(TestMainWindowTabs)
#include "tst_mainwindowtabs.moc"
