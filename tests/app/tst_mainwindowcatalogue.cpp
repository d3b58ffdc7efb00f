// The main window's online catalogue: its one tab, the entries' dialog, and
// that nothing the window does while a catalogue request waits can take
// away what the request fills.
#include "app/mainwindow.h"
#include "materials/cataloguefixture.h"
#include "materials/sketchmaterialdialog.h"
#include "materials/sketchmaterialbox.h"
#include "materials/sketchmaterialfile.h"
#include "materials/sketchmateriallistview.h"
#include "skin/gridfixture.h"
#include "skin/windows/skinmessagebox.h"
#include "support/proxyenvironment.h"
#include "windowfixture.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace windowfixture;

namespace {

// Answers every dialog with Cancel and notes its title.
class DialogRecorder
{
public:
    // The hook's lambda writes to titles and centres, which are declared before m_hook, so they
    // are built before the hook and destroyed after it. The hook answers Cancel at once, so no
    // dialog waits for a user during a test.
    DialogRecorder()
        : m_hook([this](SkinDialog *dialog) {
            titles.append(dialog->windowTitle());
            // The frame's centre is what opensTheDialogOfAClickedCard compares with the
            // catalogue's global centre, within two pixels.
            centres.append(dialog->frameGeometry().center());
            return int(SkinDialog::ResultCancel);
        })
    {
    }
    QStringList titles;
    QList<QPoint> centres;

private:
    // This is declared last, so it is the last member built and the first destroyed. It cannot run
    // its lambda after titles or centres are gone.
    SkinDialog::ScopedAnswerHook m_hook;
};

} // namespace

// Each test gets a fresh 900 x 600 window from init(). cleanup() deletes it and removes the
// settings written into the Home installed once in initTestCase().
class TestMainWindowCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensTheCatalogueInOneTab();
    void keepsTheLoadingPageWhileTheListWaits();
    void respondsAgainAfterAListThatNeverCame();
    void opensTheDialogOfAClickedCard();
    void closingTheCatalogueWhileAnEntryLoadsIsSafe();
    void opensNoDialogWithoutTheCatalogue();
    void downloadMoreInThePanelOpensTheCatalogue();
    void downloadImportsIntoThePanel();
    void withoutAServiceTheTabSaysSo();
    void bothRequestsCarryTheUsersId();

private:
    SkinTabControl *tabControl() const { return tabs(*m_window); }
    SketchMaterialBox *materialBox() const { return m_window->findChild<SketchMaterialBox *>("materialBox"); }
    // The materials panel's menu item that opens the catalogue, or null.
    QAction *downloadMoreAction() const
    {
        // The item is found by its visible text, and the first match wins. If that text is
        // renamed, this returns null and the panel tests fail at QVERIFY(more).
        for (QAction *action : materialBox()->panelMenu()->actions()) {
            if (action->text() == QStringLiteral("Download More"))
                return action;
        }
        return nullptr;
    }
    SketchMaterialListView *catalogue() const
    {
        // The first SketchMaterialListView among the window's views is returned. Null means the
        // catalogue is not open, and the tests use that to check that it closed.
        for (SketchView *view : m_window->sketchViews()) {
            if (auto *list = qobject_cast<SketchMaterialListView *>(view))
                return list;
        }
        return nullptr;
    }

    Home m_home;
    MainWindow *m_window = nullptr;
};

void TestMainWindowCatalogue::initTestCase()
{
    // This is cleared once, before any window or catalogue request exists.
    ProxyEnvironment::clear();
    QVERIFY(m_home.install());
    gridfixture::registerGridTypes();
}

void TestMainWindowCatalogue::init()
{
    // The page area of this 900 x 600 window sets the geometry that opensTheCatalogueInOneTab
    // checks for the catalogue view.
    m_window = new MainWindow;
    m_window->resize(900, 600);
    m_window->show();
    // The test waits until the window is exposed, so visibility and geometry checks see a laid-out
    // window.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
}

void TestMainWindowCatalogue::cleanup()
{
    // The window is deleted before its settings are removed.
    delete m_window;
    m_window = nullptr;
    m_home.removeSettings();
}

void TestMainWindowCatalogue::opensTheCatalogueInOneTab()
{
    CatalogueService service;
    // "six" gives a catalogue of six entries, as the itemCount check of 6 below shows.
    QVERIFY(service.start(QStringLiteral("six")));
    m_window->newFile();
    const int before = tabControl()->pages().size();

    // The grid is expected to hold all six entries once this call returns, so the list request
    // completes inside the call.
    m_window->downloadMoreMaterials();
    QCOMPARE(tabControl()->pages().size(), before + 1);
    SketchMaterialListView *view = catalogue();
    QVERIFY(view);
    QCOMPARE(m_window->currentSketchView(), view);
    QCOMPARE(tabTexts(*m_window).last(), QStringLiteral("Material Library"));
    QCOMPARE(view->grid()->itemCount(), 6);
    const QRect area = tabControl()->pageRect();
    // The view fills the page area except for a three-pixel strip at its top. For a page area of W
    // by H, the view sits at (0,3) and is W by H-3.
    QCOMPARE(view->geometry(), QRect(0, 3, area.width(), area.height() - 3));
    QVERIFY(view->isVisible());
    QVERIFY(!m_window->isBusy());

    // Again, from another tab: only the catalogue's tab comes to the front.
    tabControl()->setCurrentIndex(0);
    // The catalogue is already open, so it only comes to the front. The page count and the single
    // list request stay as they were.
    m_window->openMaterialListView();
    QCOMPARE(tabControl()->pages().size(), before + 1);
    QCOMPARE(m_window->currentSketchView(), view);
    QCOMPARE(service.listRequests(), 1);

    // Closed, it asks nothing and a new opening asks the service again.
    QVERIFY(m_window->closeCurView());
    QVERIFY(!catalogue());
    m_window->openMaterialListView();
    QVERIFY(catalogue());
    QCOMPARE(service.listRequests(), 2);
}

void TestMainWindowCatalogue::keepsTheLoadingPageWhileTheListWaits()
{
    CatalogueService service;
    // The list answer arrives only after 800 ms, and its MaterialList is empty. The 200 ms timer
    // below therefore fires while the request is still waiting.
    QVERIFY(service.start(QStringLiteral("six"),
                          {{"/Services/MaterialList.ashx", fakeanswer::delayed(fakeanswer::text("<MaterialList/>"), 800)}}));
    m_window->newFile();

    QStringList seen;
    bool busy = false;
    // This runs from inside openMaterialListView() below, while that call is still waiting for the
    // list. At that point the tabs are the document's tab and the loading page.
    QTimer::singleShot(200, m_window, [&] {
        seen = tabTexts(*m_window);
        busy = m_window->isBusy();
        // Whatever closes or opens the catalogue meanwhile changes nothing.
        m_window->closeAllViews();
        tabControl()->setCurrentIndex(tabControl()->pages().size() - 1);
        m_window->closeCurView();
        // The close request for the last page is emitted straight from the tab control, without
        // going through the window's close commands.
        emit tabControl()->pageClosing(tabControl()->pages().size() - 1);
        m_window->openMaterialListView();
        m_window->downloadMoreMaterials();
        m_window->close();
    });
    m_window->openMaterialListView();

    // At 200 ms there were two tabs: the new document and the catalogue's loading page.
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen.last(), QStringLiteral("LOADING..."));
    QVERIFY(busy);
    // The busy state seen inside the timer has ended once the request is done.
    QVERIFY(!m_window->isBusy());
    QVERIFY(m_window->isVisible());
    // The document tab closed; the catalogue stands, once.
    QCOMPARE(tabTexts(*m_window), QStringList{QStringLiteral("Material Library")});
    QVERIFY(catalogue());
    // None of the reopen attempts made during the wait sent a second list request.
    QCOMPARE(service.listRequests(), 1);
}

void TestMainWindowCatalogue::respondsAgainAfterAListThatNeverCame()
{
    CatalogueService service;
    // "silent" never answers. With the 300 ms timeout set below, the request gives up and leaves
    // an empty catalogue tab.
    QVERIFY(service.start(QStringLiteral("silent")));
    MaterialCatalogueRequest::setTimeoutMs(300);
    m_window->openMaterialListView();
    QVERIFY(catalogue());
    QCOMPARE(catalogue()->grid()->itemCount(), 0);
    QCOMPARE(tabTexts(*m_window), QStringList{QStringLiteral("Material Library")});
    QVERIFY(!m_window->isBusy());
    // The window still takes commands after the timeout: a document tab is added, and then the
    // catalogue at index 0 closes.
    m_window->newFile();
    QCOMPARE(tabControl()->pages().size(), 2);
    QVERIFY(m_window->closeView(0));
    QVERIFY(!catalogue());
}

void TestMainWindowCatalogue::opensTheDialogOfAClickedCard()
{
    CatalogueService service;
    QVERIFY(service.start(QStringLiteral("six")));
    m_window->openMaterialListView();
    SketchMaterialListView *view = catalogue();
    QVERIFY(view);
    DialogRecorder dialogs;
    // A second click before the first has opened anything opens nothing.
    gridfixture::click(view->grid(), QPoint(60, 60));
    gridfixture::click(view->grid(), QPoint(180, 60));
    // The test waits up to 30 s for the entry to load and its dialog to be answered.
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.titles, QStringList{QStringLiteral("Four(4)")}, 30000);
    // The second click was handled while the first loaded: whatever it
    // asked for was posted by then.
    QCoreApplication::processEvents();
    QCOMPARE(dialogs.titles.size(), 1);
    QVERIFY(!m_window->isBusy());
    // Centred over the catalogue.
    const QPoint centre = view->mapToGlobal(view->rect().center());
    QVERIFY2((dialogs.centres.first() - centre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("%1,%2").arg(dialogs.centres.first().x()).arg(dialogs.centres.first().y())));
    // Only one entry was requested from the service, so the second click asked for nothing.
    QCOMPARE(service.materialRequests(), 1);
}

void TestMainWindowCatalogue::closingTheCatalogueWhileAnEntryLoadsIsSafe()
{
    CatalogueService service;
    // The entry answer is delayed by 800 ms and holds one material. The timer at 300 ms closes
    // every view while that request is still waiting.
    QVERIFY(service.start(QStringLiteral("six"),
                          {{"/Services/MaterialGet.ashx",
                            fakeanswer::delayed(fakeanswer::text("<MaterialFile><Material Guid=\"{x}\"/></MaterialFile>"), 800)}}));
    m_window->openMaterialListView();
    SketchMaterialListView *view = catalogue();
    QVERIFY(view);
    DialogRecorder dialogs;
    bool busy = false;
    QTimer::singleShot(300, m_window, [&] {
        busy = m_window->isBusy();
        m_window->closeAllViews();
    });
    gridfixture::click(view->grid(), QPoint(60, 60));
    // The dialog still opens with the delayed entry's one material, even though its catalogue was
    // closed while the entry loaded.
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.titles, QStringList{QStringLiteral("Four(1)")}, 30000);
    QVERIFY(busy);
    QVERIFY(!catalogue());
    QVERIFY(!m_window->isBusy());
}

void TestMainWindowCatalogue::opensNoDialogWithoutTheCatalogue()
{
    CatalogueService service;
    QVERIFY(service.start(QStringLiteral("six")));
    DialogRecorder dialogs;
    SketchMaterialFile file(QStringLiteral("Four"));
    // No catalogue is open, so neither a real file nor null opens a dialog or sends a request.
    m_window->materialClicked(&file);
    m_window->materialClicked(nullptr);
    QCoreApplication::processEvents();
    QVERIFY(dialogs.titles.isEmpty());
    QCOMPARE(service.materialRequests(), 0);
}

void TestMainWindowCatalogue::downloadMoreInThePanelOpensTheCatalogue()
{
    CatalogueService service;
    QVERIFY(service.start(QStringLiteral("six")));
    QVERIFY(materialBox());
    QAction *more = downloadMoreAction();
    QVERIFY(more);
    more->trigger();
    QVERIFY(catalogue());
    QCOMPARE(m_window->currentSketchView(), catalogue());
    // A document tab becomes current, so the second trigger has to bring the catalogue back to the
    // front.
    m_window->newFile();
    // With the catalogue open it only comes to the front.
    more->trigger();
    QCOMPARE(m_window->currentSketchView(), catalogue());
    QCOMPARE(tabControl()->pages().size(), 2);
    QCOMPARE(service.listRequests(), 1);
}

// As a program built without a web service meets it: Materials > Download
// More opens a tab that says why it is empty, where it was a blank grey page.
void TestMainWindowCatalogue::withoutAServiceTheTabSaysSo()
{
    CatalogueService service;
    // With the list address empty and the service never started, the catalogue has nothing to ask
    // for and shows its note.
    SketchGlobals::materialListUrl.clear();
    QAction *more = downloadMoreAction();
    QVERIFY(more);
    more->trigger();
    SketchMaterialListView *view = catalogue();
    QVERIFY(view);
    QCOMPARE(m_window->currentSketchView(), view);
    QCOMPARE(view->emptyNote(),
             QStringLiteral("No catalogue service is configured, so there are no materials to download."));
    // The note is found by object name. It must lie inside the view and be large enough to read.
    auto *note = view->findChild<QLabel *>(QStringLiteral("catalogueEmptyNote"));
    QVERIFY(note && note->isVisible());
    QVERIFY(view->rect().contains(note->geometry()));
    QVERIFY(note->width() > 100 && note->height() > 20);
}

void TestMainWindowCatalogue::downloadImportsIntoThePanel()
{
    CatalogueService service;
    QVERIFY(service.start(QStringLiteral("six")));
    m_window->openMaterialListView();
    QVERIFY(catalogue());
    QStringList events;
    // Entry dialogs are answered by clicking Download. Any other dialog is cast to a
    // SkinMessageBox and confirmed, with its text recorded after its title.
    SkinDialog::ScopedAnswerHook hook([&](SkinDialog *dialog) {
        events.append(dialog->windowTitle());
        if (auto *entry = qobject_cast<SketchMaterialDialog *>(dialog)) {
            entry->downloadButton()->click();
            return entry->result();
        }
        events.append(qobject_cast<SkinMessageBox *>(dialog)->text());
        return int(SkinDialog::ResultOk);
    });
    gridfixture::click(catalogue()->grid(), QPoint(60, 60));
    // The three events are the entry's title, the message box's title and the message box's text.
    QTRY_COMPARE_WITH_TIMEOUT(events.size(), 3, 30000);
    QCOMPARE(events, (QStringList{"Four(4)", "Finished", "4 materials are imported."}));
    QCOMPARE(materialBox()->materialFile()->materials().size(), 4);
    // Into the pages of their categories.
    QCOMPARE(materialBox()->grids().at(3)->itemCount(), 2);
    QCOMPARE(materialBox()->grids().at(0)->itemCount(), 1);
    QCOMPARE(materialBox()->grids().at(1)->itemCount(), 1);
}

void TestMainWindowCatalogue::bothRequestsCarryTheUsersId()
{
    // The window reads the settings while it is built.
    const QString userId = QStringLiteral("u 7&x=#");
    // The id holds a space, '&', '=' and '#'. These must come through query encoding unchanged for
    // the comparisons below to pass.
    QVERIFY(m_home.writeSettings("[General]\nuserId=" + userId.toUtf8() + "\n"));
    // This replaces the window made by init(), and cleanup() deletes the new one.
    delete m_window;
    m_window = new MainWindow;
    m_window->resize(900, 600);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    CatalogueService service;
    QVERIFY(service.start(QStringLiteral("six")));
    m_window->openMaterialListView();
    SketchMaterialListView *view = catalogue();
    QVERIFY(view);
    DialogRecorder dialogs;
    gridfixture::click(view->grid(), QPoint(60, 60));
    QTRY_COMPARE_WITH_TIMEOUT(dialogs.titles.size(), 1, 5000);

    const QList<QJsonObject> requests = service.requests();
    // Two requests are expected: the list and the clicked entry. Both must carry the id exactly as
    // it was written.
    QCOMPARE(requests.size(), 2);
    for (const QJsonObject &request : requests)
        QCOMPARE(request.value("query_fields").toObject().value("UserId").toString(), userId);
}

QTEST_MAIN(TestMainWindowCatalogue)
#include "tst_mainwindowcatalogue.moc"
