// The main window's file operations: New, Open (dialog, hand-over message,
// drop), Save, Save As, Save All, closing tabs and closing the window, with
// their questions, and the group-editing tabs that save into their group.
// Unreadable files, failed writes and vanished groups are reported and
// never cost a document.
#include "app/mainwindow.h"
#include "commands/sketchcommand.h"
#include "commands/sketchcommandmanager.h"
#include "dialogscript.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchtool.h"
#include "model/sketchdocument.h"
#include "model/sketchslice.h"
#include "model/sketchgroup.h"
#include "model/sketchlayer.h"
#include "model/sketchshape.h"
#include "skin/windows/skinmessagebox.h"
#include "programfixture.h"
#include "support/dragevents.h"
#include "support/fifowatch.h"
#include "support/fulldisks.h"
#include "support/modaldriver.h"
#include "support/nesting.h"
#include "windowfixture.h"

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

using namespace windowfixture;
using programfixture::readFile;
using programfixture::writeFile;

// Qt Test runs each private slot as one test case, wrapping each in init and cleanup, and feeds a
// slot the rows of its `_data` twin. Every case gets a fresh temporary folder as the working
// folder and a fresh shown window, so the tabs, files and remembered dialog folder of one case
// never reach the next.
class TestMainWindowFiles : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before every case; if m_home cannot install, the whole run stops here.
    void initTestCase();
    void init();
    void cleanup();

    void namesNewDocuments_data();
    void namesNewDocuments();
    void opensNewDocumentsInNewTabs();
    void opensTheChosenDocuments();
    void leavesAllAsItWasWhenOpenIsCancelled();
    void selectsAnOpenFileWithoutReadingItAgain();
    void refusesAFileItCannotRead_data();
    void refusesAFileItCannotRead();
    void opensTheHandedOverMessage_data();
    void opensTheHandedOverMessage();
    void comesToTheFrontForAnyMessage();
    void dropsImagesIntoTheViewAndOpensDocuments_data();
    void dropsImagesIntoTheViewAndOpensDocuments();
    void dropsWithoutADocumentViewInsertNothing();
    void placesADroppedPictureWhereItWasDropped_data();
    void placesADroppedPictureWhereItWasDropped();
    void namesThePicturesItCannotRead_data();
    void namesThePicturesItCannotRead();
    void saysWhichBytesOfADocumentAreNoText_data();
    void saysWhichBytesOfADocumentAreNoText();
    void showsPathsAsTheyAre_data();
    void showsPathsAsTheyAre();

    void savesANewDocumentUnderTheChosenName();
    void savesAgainWithoutAsking();
    void asksAgainForAFileThatVanished();
    void keepsATabModifiedWhenItsSaveIsCancelled();
    void reportsAWriteThatFailed_data();
    void reportsAWriteThatFailed();
    void savesAsANewFileEvenWithOne();
    void keepsNamesThatBeginWithAColonFiles();
    void asksBeforeOverwritingAFileChangedElsewhere_data();
    void asksBeforeOverwritingAFileChangedElsewhere();
    void savesAsOverTheChangedFileOnlyWhenAllowed();
    void savesAllTabsPastOneThatIsNotSaved();
    void skipsPagesThatAreNoDocuments();

    void closesByTheAnswer_data();
    void closesByTheAnswer();
    void keepsTheTabWhenItsSaveFails();
    void endsTheRunAtTheFirstTabThatStays_data();
    void endsTheRunAtTheFirstTabThatStays();
    void closesTheOthersUntilOneStays();
    void closesTheWindowOnlyWithoutTabs_data();
    void closesTheWindowOnlyWithoutTabs();

    void savesAGroupTabIntoItsGroup();
    void refusesToSaveAGroupThatIsGone_data();
    void refusesToSaveAGroupThatIsGone();
    void refusesAGroupTabTooDeepForItsSource();
    void closesAGroupTabBeforeItsSource();
    void keepsTheSourceWhenItsGroupTabStays();

    void startsTheDialogsWhereTheDocumentIs_data();
    void startsTheDialogsWhereTheDocumentIs();
    void remembersTheLastFolderForTheSession();
    void startsAGroupTabsDialogsInItsSourcesFolder();

private:
    // Joined as text: QDir takes a name that begins with ":" for a resource.
    QString path(const QString &name) const { return m_files->path() + QLatin1Char('/') + name; }
    // A document file in the files folder: two shapes on one layer.
    QString document(const QString &name) const;
    // A square ARGB32 picture of `side` pixels each way, filled dark cyan; QImage::save picks the
    // format from the name's suffix. An empty string comes back when the write fails, so a later
    // check on the path fails rather than finding a stale file.
    QString picture(const QString &name, int side) const;
    SkinTabControl *tabControl() const { return tabs(*m_window); }
    // A document tab of `name` with its two shapes grouped, and a tab that
    // edits that group, modified; returns the group.
    SketchGroup *openGroupEditing(SketchDocumentView **source, SketchDocumentView **editing);
    // A page that is no document, as the material catalogue is.
    SketchView *addPlainPage();

    // Set up once by initTestCase and kept for the whole run, unlike the folder and window, which
    // are made per case.
    Home m_home;
    // Owned here: made in init and deleted in cleanup. QTemporaryDir removes its folder and all
    // that a case wrote in it when deleted.
    QTemporaryDir *m_files = nullptr;
    // Owned here as well; each case starts with no tabs open.
    MainWindow *m_window = nullptr;
};

void TestMainWindowFiles::initTestCase()
{
    QVERIFY(m_home.install());
}

void TestMainWindowFiles::init()
{
    // The window keeps a last-used dialog folder across windows, so it is cleared before each
    // case; without this, one case's answer would move where the next case's dialogs start, and
    // the "first dialog" rows expect the home folder.
    FileDialogs::setLastFolder(QString());
    m_files = new QTemporaryDir;
    QVERIFY(m_files->isValid());
    // Relative names such as "broken.slf", "./red.slf" and ":draft.slf" in the cases resolve
    // against this folder.
    QVERIFY(QDir::setCurrent(m_files->path()));
    m_window = new MainWindow;
    // Shown, because several cases wait for the window to be exposed and send it real pointer and
    // drag events.
    m_window->show();
}

void TestMainWindowFiles::cleanup()
{
    // Deleting a null pointer does nothing, so this holds even when init stopped before making the
    // window; the pointers are nulled so no later case sees a freed object.
    delete m_window;
    m_window = nullptr;
    delete m_files;
    m_files = nullptr;
}

// Returns the absolute path written, or an empty string when the write fails.
QString TestMainWindowFiles::document(const QString &name) const
{
    const QString file = path(name);
    return writeFile(file, programfixture::redPage()) ? file : QString();
}

QString TestMainWindowFiles::picture(const QString &name, int side) const
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    const QString file = path(name);
    return image.save(file) ? file : QString();
}

// The page gets a plain SketchView and no document, so the window's document-only actions have
// nothing to act on while it is current.
SketchView *TestMainWindowFiles::addPlainPage()
{
    QWidget *page = tabControl()->addPage(QString("Material Library"), true);
    auto *view = new SketchView(page);
    view->show();
    return view;
}

// Leaves *editing unset when the grouping did not produce a group; callers check the returned
// pointer before using either view.
SketchGroup *TestMainWindowFiles::openGroupEditing(SketchDocumentView **source,
                                                   SketchDocumentView **editing)
{
    // The source opens through openFiles, the same way a dropped or handed-over document does.
    m_window->openFiles({document("source.slf")});
    *source = m_window->currentDocumentView();
    (*source)->selectAll();
    (*source)->groupSelection();
    (*source)->setModified(false);
    // After grouping all shapes, the group is expected as the layer's first shape; value(0) gives
    // null on an empty layer and qobject_cast gives null for a shape that is no group, so either
    // shows as a null return.
    auto *group = qobject_cast<SketchGroup *>((*source)->currentLayer()->shapes().value(0));
    if (!group)
        return nullptr;
    // As Edit Group makes its tab.
    *editing = m_window->createSketchView();
    (*editing)->setSourceDocument((*source)->document());
    (*editing)->setEditedGroup(group);
    (*editing)->setTitle("source-group");
    // The tab edits copies of the group's members, so its changes reach the group only through a
    // save of that tab.
    group->copyShapesTo((*editing)->document());
    // Modified, so that closing this tab asks its question and saveView(1) has a change to write
    // back.
    modify(*editing);
    return group;
}

// --- New and open ---------------------------------------------------------------

void TestMainWindowFiles::namesNewDocuments_data()
{
    // A title that ends in "untitledN" takes N, even with a prefix ("my untitled1"), while
    // "untitled10" does not take 1; the next name uses the lowest N left. Example: untitled1 and
    // untitled3 open, so 1 is taken, 2 is free, and the answer is untitled2.
    QTest::addColumn<QStringList>("open"); // titles of the open tabs
    QTest::addColumn<QString>("next");
    QTest::newRow("nothing open") << QStringList() << "untitled1";
    QTest::newRow("1 and 2 open") << QStringList{"untitled1", "untitled2"} << "untitled3";
    QTest::newRow("only 2 open, in capitals") << QStringList{"UNTITLED2"} << "untitled1";
    QTest::newRow("2 closed, 1 and 3 open") << QStringList{"untitled1", "untitled3"} << "untitled2";
    QTest::newRow("a title ending like it") << QStringList{"my untitled1"} << "untitled2";
    QTest::newRow("10 is not 1") << QStringList{"untitled10"} << "untitled1";
    QTest::newRow("a saved one") << QStringList{"red"} << "untitled1";
}

// Tabs are made and renamed directly, then the proposed name and the title that newFile gives must
// both equal the expected one.
void TestMainWindowFiles::namesNewDocuments()
{
    QFETCH(QStringList, open);
    QFETCH(QString, next);
    for (const QString &title : open)
        m_window->createSketchView()->setTitle(title);
    QCOMPARE(m_window->untitledName(), next);
    m_window->newFile();
    QCOMPARE(m_window->currentSketchView()->title(), next);
}

// A tab's text is its title, " @ ", the zoom, and " *" once it is modified; new tabs start at 100%
// and unmodified.
void TestMainWindowFiles::opensNewDocumentsInNewTabs()
{
    QSignalSpy refreshes(tabControl(), &SkinTabControl::selectedIndexChanged);
    m_window->newFile();
    m_window->newFile();
    QCOMPARE(tabTexts(*m_window), QStringList({"untitled1 @ 100%", "untitled2 @ 100%"}));
    QCOMPARE(tabControl()->currentIndex(), 1);
    QVERIFY(m_window->currentDocumentView()->fileName().isEmpty());
    QVERIFY(!m_window->currentDocumentView()->isModified());
    // Each New refreshes once the view is there (the second one also when
    // its empty page came).
    QCOMPARE(refreshes.count(), 3);
}

// The script hands back three names at once. Only the document exists as a document: the picture
// is real but not opened, and the package is never written, yet the test expects no box about it.
void TestMainWindowFiles::opensTheChosenDocuments()
{
    DialogScript script;
    script.answerFiles({document("red.slf"), picture("photo.png", 20), path("bundle.slp")});
    m_window->openFile();
    QCOMPARE(script.fileRequests().size(), 1);
    const FileDialogs::Request &request = script.fileRequests().first();
    QCOMPARE(request.kind, FileDialogs::Kind::OpenFiles);
    QCOMPARE(request.parent, m_window);
    QCOMPARE(request.caption, QString("Open"));
    // No folder used yet, no document: the home folder.
    QCOMPARE(request.directory, QDir::homePath());
    QCOMPARE(request.filter, QString("Storyloom Files(*.slf *.slp)"));
    // The document alone: pictures and packages are not opened.
    QCOMPARE(tabTexts(*m_window), QStringList({"red @ 100%"}));
    SketchDocumentView *view = m_window->currentDocumentView();
    QCOMPARE(view->fileName(), path("red.slf"));
    QCOMPARE(view->document()->shapeCount(), 2);
    QVERIFY(!view->isModified());
    QCOMPARE(script.unexpected(), QStringList());
}

// Both a cancelled Open dialog and an empty list of names must leave the tabs and the current
// index untouched: not one selectedIndexChanged.
void TestMainWindowFiles::leavesAllAsItWasWhenOpenIsCancelled()
{
    m_window->newFile();
    DialogScript script;
    script.cancelFile();
    QSignalSpy refreshes(tabControl(), &SkinTabControl::selectedIndexChanged);
    m_window->openFile();
    m_window->openFiles({});
    QCOMPARE(refreshes.count(), 0);
    QCOMPARE(titles(*m_window), QStringList({"untitled1"}));
    QCOMPARE(script.unexpected(), QStringList());
}

// The tab is left modified on purpose, so the check that it still is shows its state was not
// replaced by a new read of the file.
void TestMainWindowFiles::selectsAnOpenFileWithoutReadingItAgain()
{
    const QString file = document("red.slf");
    m_window->openFiles({file});
    SketchView *first = m_window->currentSketchView();
    modify(first);
    m_window->newFile();
    // The file changes on disk; asking for it again through another name
    // only selects its tab, which keeps its own state.
    QVERIFY(writeFile(file, programfixture::greenPage()));
    DialogScript script;
    // "./red.slf" names the same file as the tab's absolute path; a match on the name as given
    // would open a third tab.
    m_window->openFiles({"./red.slf"});
    QCOMPARE(m_window->currentSketchView(), first);
    QCOMPARE(m_window->sketchViews().size(), 2);
    QVERIFY(first->isModified());
    QCOMPARE(m_window->currentDocumentView()->document()->shapeCount(), 2);
    QCOMPARE(script.boxes().size(), 0);
}

// A null QByteArray means nothing is written, while the "empty" row's QByteArray("") is empty but
// not null, so that row writes a file of zero bytes.
void TestMainWindowFiles::refusesAFileItCannotRead_data()
{
    QTest::addColumn<QByteArray>("bytes"); // null: no such file
    QTest::addColumn<QString>("instead");  // what stands there instead of a file
    QTest::newRow("missing") << QByteArray() << QString();
    QTest::newRow("not XML") << QByteArray("\x89PNG not a document") << QString();
    QTest::newRow("no document in it") << QByteArray("<Storyloom><Picture/></Storyloom>") << QString();
    QTest::newRow("empty") << QByteArray("") << QString();
    QTest::newRow("a folder") << QByteArray() << "folder";
    // Shapes deeper than the readers go: opened, the page would be shown,
    // and saved, without them.
    QTest::newRow("a shape inside 65 groups") << programfixture::nestedGroupsPage(65) << QString();
    QTest::newRow("a shape inside 100,000 groups") << programfixture::nestedGroupsPage(100000) << QString();
    // Read whole, it would fill the memory until the window aborts.
    QTest::newRow("a link to /dev/zero") << QByteArray() << "zero";
    // Opened as a file is, it would wait for a writer for ever.
    QTest::newRow("a FIFO") << QByteArray() << "fifo";
}

// Each row puts a different obstacle at broken.slf, then asks the window to open it by its
// relative name.
void TestMainWindowFiles::refusesAFileItCannotRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, instead);
    const QString file = path("broken.slf");
    if (!bytes.isNull())
        QVERIFY(writeFile(file, bytes));
    if (instead == "folder")
        QVERIFY(QDir().mkdir(file));
    if (instead == "zero")
        QVERIFY(QFile::link("/dev/zero", file));
    std::unique_ptr<FifoWatch> fifo;
    if (instead == "fifo") {
        fifo = std::make_unique<FifoWatch>(file);
        QVERIFY(fifo->isMade());
    }
    // The untitled tab gives a current tab whose index must not move when the open is refused.
    m_window->newFile();
    DialogScript script;
    script.answerBox(SkinMessageBox::ResultOk);
    m_window->openFiles({"broken.slf"});
    // No tab stays bound to the file, and the user is told.
    QCOMPARE(titles(*m_window), QStringList({"untitled1"}));
    QCOMPARE(tabControl()->currentIndex(), 0);
    // Asked for by a relative name, the file is named in the box by its absolute path.
    QCOMPARE(script.boxTexts(), QStringList({"Cannot open file " + file}));
    QCOMPARE(script.boxes().first().icon, int(SkinMessageBox::IconError));
    QVERIFY2(!fifo || !fifo->releasedAReader(), "the window waited for a writer");
    // So no later save can overwrite it.
    script.cancelFile();
    m_window->saveAll();
    // Rows that wrote no bytes have no content to compare.
    if (!bytes.isNull())
        QCOMPARE(readFile(file), bytes);
    QCOMPARE(script.unexpected(), QStringList());
}

void TestMainWindowFiles::opensTheHandedOverMessage_data()
{
    // The message is a comma-separated list of names; empty parts are skipped, a trailing comma
    // adds nothing, and "%1" stands for the files folder, filled in by the test.
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("two documents") << "a.slf,b.slf," << QStringList{"a", "b"};
    QTest::newRow("absolute paths") << "%1/a.slf,%1/b.slf," << QStringList{"a", "b"};
    QTest::newRow("one twice") << "a.slf,./a.slf," << QStringList{"a"};
    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("a package") << "c.slp," << QStringList();
    QTest::newRow("empty parts and a picture") << ",a.slf,,photo.png," << QStringList{"a"};
    QTest::newRow("a name that begins with a colon") << ":draft.slf,./:draft.slf," << QStringList{":draft"};
}

void TestMainWindowFiles::opensTheHandedOverMessage()
{
    QFETCH(QString, message);
    QFETCH(QStringList, titles);
    document("a.slf");
    document("b.slf");
    document(":draft.slf");
    picture("photo.png", 10);
    DialogScript script;
    // The names in the message resolve against the working folder, the files folder here.
    m_window->openFile(message.arg(m_files->path()));
    QCOMPARE(windowfixture::titles(*m_window), titles);
    QCOMPARE(script.unexpected(), QStringList());
}

// Even an empty message must restore a minimized window and make it the active one, and open no
// tab.
void TestMainWindowFiles::comesToTheFrontForAnyMessage()
{
    m_window->showMinimized();
    QVERIFY(m_window->windowState() & Qt::WindowMinimized);
    m_window->openFile(QString());
    QVERIFY(!(m_window->windowState() & Qt::WindowMinimized));
    QCOMPARE(QApplication::activeWindow(), m_window);
    QCOMPARE(m_window->sketchViews().size(), 0);
}

void TestMainWindowFiles::dropsImagesIntoTheViewAndOpensDocuments_data()
{
    // The answer to the compress question; Cancel, the box closed, keeps the full size, as No
    // does. Yes turns the 400-pixel side into 120.
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("bigSide"); // the stored side of the 400-pixel picture
    QTest::newRow("compressed") << int(SkinMessageBox::ResultYes) << 120;
    QTest::newRow("full size") << int(SkinMessageBox::ResultNo) << 400;
    QTest::newRow("box closed") << int(SkinMessageBox::ResultCancel) << 400;
}

// A drop of mixed items: each picture goes into the current view in list order, the document opens
// in its own tab, and the text file that does not exist and the web address are passed over.
void TestMainWindowFiles::dropsImagesIntoTheViewAndOpensDocuments()
{
    QFETCH(int, answer);
    QFETCH(int, bigSide);
    m_window->newFile();
    SketchDocumentView *view = m_window->currentDocumentView();
    // A drawing tool is set first, so the check that the Select tool is current afterwards shows
    // the drop changed it.
    view->setCurrentTool(SketchToolTypeRect, false);
    const QList<QUrl> urls{QUrl::fromLocalFile(picture("big.png", 400)),
                           QUrl::fromLocalFile(document("doc.slf")),
                           QUrl::fromLocalFile(picture("small.png", 100)),
                           QUrl::fromLocalFile(path("notes.txt")), QUrl("http://example.org/x.png")};
    DialogScript script;
    script.answerBox(answer);
    emit view->urlsDroped(urls);
    // One question for both pictures, asked over the view.
    QCOMPARE(script.boxTexts(), QStringList({"Images need to be compressed automatically?"}));
    QCOMPARE(script.boxes().first().buttons, int(SkinMessageBox::ButtonsYesNo));
    QCOMPARE(view->currentToolType(), int(SketchToolTypeSelect));
    const QList<SketchShape *> shapes = view->currentLayer()->shapes();
    QCOMPARE(shapes.size(), 2);
    // Shapes follow the order of the dropped names, so the first is the 400-pixel picture.
    QCOMPARE(shapes.at(0)->fill().picture().size(), QSize(bigSide, bigSide));
    QCOMPARE(shapes.at(1)->fill().picture().size(), QSize(100, 100)); // too small to compress
    // Then the document, in a tab of its own that becomes current.
    QCOMPARE(titles(*m_window), QStringList({"untitled1", "doc"}));
    QCOMPARE(tabControl()->currentIndex(), 1);
    QCOMPARE(script.unexpected(), QStringList());
}

// Drops on the tab control, not a view: pictures go nowhere unless a document view is current.
void TestMainWindowFiles::dropsWithoutADocumentViewInsertNothing()
{
    DialogScript script;
    const QList<QUrl> urls{QUrl::fromLocalFile(picture("big.png", 400)),
                           QUrl::fromLocalFile(document("doc.slf"))};
    // Dropped on the tab control with no tab open: the document opens.
    emit tabControl()->urlsDroped(urls);
    QCOMPARE(titles(*m_window), QStringList({"doc"}));
    // With a page current that is no document: no question, no picture;
    // the document's tab is selected.
    SketchView *plain = addPlainPage();
    QCOMPARE(m_window->currentSketchView(), plain);
    // The same two names again: the document is already open, so its tab at index 0 is selected
    // instead of a new one, and its shape count staying at 2 shows the picture was not put into it
    // either.
    emit tabControl()->urlsDroped(urls);
    QCOMPARE(tabControl()->currentIndex(), 0);
    QCOMPARE(script.boxes().size(), 0);
    QCOMPARE(m_window->sketchViews().size(), 2);
    QCOMPARE(qobject_cast<SketchDocumentView *>(m_window->sketchViewAt(0))->document()->shapeCount(), 2);
    // An empty drop does nothing at all.
    QSignalSpy refreshes(tabControl(), &SkinTabControl::selectedIndexChanged);
    // The window's own slot is called with an empty list directly, and no refresh may follow.
    m_window->sketchViewUrlsDroped({});
    QCOMPARE(refreshes.count(), 0);
}

void TestMainWindowFiles::placesADroppedPictureWhereItWasDropped_data()
{
    // Yes and No are answered by pointer clicks, Return by the keyboard, which leaves the pointer
    // at the drop point.
    QTest::addColumn<QString>("answer"); // how the question is answered
    QTest::newRow("a click on Yes") << "Yes";
    QTest::newRow("a click on No") << "No";
    QTest::newRow("Return") << "Return";
}

// A picture dropped from a file manager lands centred on the drop point,
// however the question about compressing it is answered: a click moves
// the pointer to the box's button first.
void TestMainWindowFiles::placesADroppedPictureWhereItWasDropped()
{
    QFETCH(QString, answer);
    m_window->newFile();
    SketchDocumentView *view = m_window->currentDocumentView();
    // Real pointer and drag events need the window mapped on screen first.
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // The drag enters at (300, 200) and is dropped 21 right and 9 below,
    // where the pointer is as the drop comes.
    const QPoint dropPoint(321, 209);
    QTest::mouseMove(view, dropPoint);
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(picture("drop.png", 40))});
    ModalDriver driver;
    // The driver runs this function on the message box once it shows. A click first moves the
    // pointer to the button, away from the drop point, which is what makes the placement check
    // meaningful.
    driver.answer<SkinMessageBox>([&answer](SkinMessageBox *box) {
        // Return presses the box's default button.
        if (answer == "Return") {
            QTest::keyClick(box, Qt::Key_Return);
            return;
        }
        // Only a visible button whose text is the row's answer is clicked.
        for (QPushButton *button : box->findChildren<QPushButton *>()) {
            if (button->isVisible() && button->text() == answer) {
                QTest::mouseMove(button, button->rect().center());
                QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
                return;
            }
        }
    });
    // The drop lands 21 right and 9 below where the drag entered; the helper's returned text must
    // equal the given five words.
    QCOMPARE(dragFromElsewhere(view, &data, dropPoint - QPoint(21, 9)), QString("copy copy copy copy copy"));
    // The driver must have found and answered the box; its failures, if any, become the message.
    QVERIFY2(driver.isDone(), qPrintable(driver.failures()));

    const QList<SketchShape *> shapes = view->currentLayer()->shapes();
    QCOMPARE(shapes.size(), 1);
    // The drop point is mapped into the shape's own coordinates and compared with the centre of
    // its bounding rectangle, one unit of slack on each axis for rounding. For the 40-pixel
    // picture, the centre is 20 units in from the corner.
    const QPointF dropped = shapes.first()->mapFromView(QPointF(dropPoint));
    const QPointF centre = shapes.first()->boundingRect().center();
    QVERIFY2(qAbs(centre.x() - dropped.x()) <= 1 && qAbs(centre.y() - dropped.y()) <= 1,
             qPrintable(QString("centred on %1,%2, dropped on %3,%4")
                            .arg(centre.x()).arg(centre.y()).arg(dropped.x()).arg(dropped.y())));
}

void TestMainWindowFiles::namesThePicturesItCannotRead_data()
{
    // Five obstacles, each run twice, once by drop and once by the Insert Image menu action: ten
    // rows.
    QTest::addColumn<QString>("how");  // "drop" on the view, or "insert" from the menu
    QTest::addColumn<QString>("name"); // of the file beside a picture that reads
    QTest::addColumn<QString>("kind"); // "fifo", "folder", "words", or the target of a link
    QTest::addColumn<QString>("why");
    for (const QString how : {"drop", "insert"}) {
        // Opened as a file is, it would wait for a writer for ever, and the
        // window with it.
        QTest::newRow(qPrintable(how + ", a FIFO")) << how << "pic.png" << "fifo" << "it is not a regular file";
        QTest::newRow(qPrintable(how + ", a link to /dev/null"))
            << how << "null.png" << "/dev/null" << "it is not a regular file";
        // Read whole, it would fill the memory.
        QTest::newRow(qPrintable(how + ", a link to /dev/zero"))
            << how << "zero.png" << "/dev/zero" << "it is not a regular file";
        QTest::newRow(qPrintable(how + ", a folder")) << how << "folder.png" << "folder" << "it is a folder";
        QTest::newRow(qPrintable(how + ", no picture"))
            << how << "notes.png" << "words" << "it is no picture that can be read";
    }
}

// A file that does not read as a picture, dropped from a file manager or
// chosen to insert, is never waited on: the pictures that read go in, and
// one warning names each of the others and why.
void TestMainWindowFiles::namesThePicturesItCannotRead()
{
    QFETCH(QString, how);
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, why);
    const QString bad = path(name);
    std::unique_ptr<FifoWatch> fifo;
    if (kind == "words")
        QVERIFY(writeFile(bad, "no picture at all"));
    else
        QVERIFY(makeOddFile(bad, kind, &fifo));
    const QString good = picture("good.png", 40);
    m_window->newFile();
    SketchDocumentView *view = m_window->currentDocumentView();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));

    DialogScript script;
    if (how == "drop") {
        // On a drop, the compress question comes first and is answered No, then the warning gets
        // Ok.
        script.answerBox(SkinMessageBox::ResultNo);
        script.answerBox(SkinMessageBox::ResultOk);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(good), QUrl::fromLocalFile(bad)});
        dragFromElsewhere(view, &data, QPoint(100, 100));
    } else {
        // On insert, the Open dialog returns both names, and no compress question is queued, only
        // the warning's Ok.
        script.answerFiles({good, bad});
        script.answerBox(SkinMessageBox::ResultOk);
        QAction *insert = m_window->findChild<QAction *>("actionInsertImage");
        QVERIFY(insert);
        insert->trigger();
    }
    QVERIFY2(!fifo || !fifo->releasedAReader(), "the window waited for a writer");
    QCOMPARE(script.unexpected(), QStringList());
    QCOMPARE(script.boxes().last().title, QString("Pictures"));
    QCOMPARE(script.boxes().last().icon, int(SkinMessageBox::IconWarning));
    QCOMPARE(script.boxTexts().last(),
             QString("This file could not be read as a picture:\n\"%1\": %2.").arg(bad, why));
    // Exactly one shape, the good picture at its full 40 pixels, in one undo step.
    QCOMPARE(view->currentLayer()->shapes().size(), 1);
    QCOMPARE(view->currentLayer()->shapes().first()->fill().picture().size(), QSize(40, 40));
    QCOMPARE(view->commandManager()->undoCount(), 1);
}

void TestMainWindowFiles::saysWhichBytesOfADocumentAreNoText_data()
{
    QTest::addColumn<QByteArray>("head"); // before the root
    QTest::addColumn<QByteArray>("name"); // of the layer, as the file holds it
    QTest::addColumn<int>("line");        // of the first byte that is no text; 0: none
    QTest::addColumn<QString>("read");    // the layer's name as it reads

    const QByteArray utf8 = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    const QString replaced(QChar::ReplacementCharacter);
    QTest::newRow("a byte 0xff") << utf8 << QByteArray("Ink\xff") << 4 << "Ink" + replaced;
    QTest::newRow("Latin-1 in a UTF-8 file") << utf8 << QByteArray("caf\xe9") << 4 << "caf" + replaced;
    // Two bytes that do not decode each become one replacement character, so the name reads with
    // two of them between "a" and "z".
    QTest::newRow("an overlong form, no declaration")
        << QByteArray() << QByteArray("a\xc0\xafz") << 3 << "a" + replaced + replaced + "z";
    // A null string skips the check on how the name reads; the line number is still checked.
    QTest::newRow("a surrogate") << utf8 << QByteArray("a\xed\xa0\x80z") << 4 << QString();
    // Text: nothing is said.
    QTest::newRow("U+FFFD itself") << utf8 << QByteArray("a\xef\xbf\xbd") << 0 << "a" + replaced;
    // Under a Latin-1 declaration, the byte that fails in UTF-8 is text and reads as "é".
    QTest::newRow("a Latin-1 file") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n")
                                    << QByteArray("caf\xe9") << 0 << QString("caf\u00e9");
    QTest::newRow("plain") << utf8 << QByteArray("Ink") << 0 << "Ink";
}

// A document whose bytes are not all text in its encoding opens; a box
// names the file and the line of the first such byte, as a save would
// write U+FFFD in their place.
void TestMainWindowFiles::saysWhichBytesOfADocumentAreNoText()
{
    QFETCH(QByteArray, head);
    QFETCH(QByteArray, name);
    QFETCH(int, line);
    QFETCH(QString, read);
    const QString file = path("bytes.slf");
    // A page with one layer holding one square shape, with the row's head before the root and the
    // row's bytes as the layer's name.
    QVERIFY(writeFile(file, head + "<Storyloom>\n<Document>\n<Layer Name=\"" + name
                                + "\"><Shape Behavior=\"1\" Points=\"0,0;10,0;10,10;0,10\"/></Layer>\n"
                                  "</Document>\n</Storyloom>\n"));
    DialogScript script;
    // An answer is queued only when a box is expected; an unexpected box would then be listed by
    // the script.
    if (line > 0)
        script.answerBox(SkinMessageBox::ResultOk);
    m_window->openFiles({file});

    QCOMPARE(titles(*m_window), QStringList({"bytes"}));
    SketchDocumentView *view = m_window->currentDocumentView();
    QCOMPARE(view->document()->shapeCount(), 1);
    if (!read.isNull())
        QCOMPARE(view->layers().first()->name(), read);
    QCOMPARE(view->undecodableLine(), line);
    QCOMPARE(script.unexpected(), QStringList());
    if (line == 0) {
        QCOMPARE(script.boxes().size(), 0);
        return;
    }
    QCOMPARE(script.boxTexts(),
             QStringList(QString("The file \"%1\" held bytes that are no text (the first on line %2).\n"
                                 "They are shown as \"\uFFFD\", and a save writes \"\uFFFD\" in their place.")
                             .arg(file, QString::number(line))));
    QCOMPARE(script.boxes().first().title, QString("Open"));
    QCOMPARE(script.boxes().first().icon, int(SkinMessageBox::IconWarning));
}

// Each path holds markup that a rich-text label would read as tags or an entity; a slash in it
// makes the part before it a folder.
void TestMainWindowFiles::showsPathsAsTheyAre_data()
{
    QTest::addColumn<QString>("file"); // in the files folder
    QTest::addColumn<bool>("save");    // a save there that fails, else an open that fails
    for (const bool save : {false, true}) {
        const QString what = save ? "save, " : "open, ";
        QTest::newRow(qPrintable(what + "a closing tag")) << "draft</bad.slf" << save;
        QTest::newRow(qPrintable(what + "an entity")) << "R&amp;D/bad.slf" << save;
        QTest::newRow(qPrintable(what + "a bold name")) << "<b>x</b/bad.slf" << save;
        QTest::newRow(qPrintable(what + "an empty element")) << "a<br/>bad.slf" << save;
    }
}

// A path in a message shows as it is, whatever it holds that markup would
// read: "…/draft</bad.slf", not "…/draft".
void TestMainWindowFiles::showsPathsAsTheyAre()
{
    // The folder part is created first, so only the markup-like name remains in the way.
    QFETCH(QString, file);
    QFETCH(bool, save);
    const QFileInfo info(path(file));
    QVERIFY(QDir().mkpath(info.path()));
    DialogScript script;
    script.answerBox(SkinMessageBox::ResultOk);
    QString target = info.filePath();
    if (save) {
        // The save goes into a "missing" folder that does not exist, so the write fails and a box
        // names the path.
        target = info.path() + "/missing/" + info.fileName();
        m_window->newFile();
        modify(m_window->currentSketchView());
        script.answerFile(target);
        QVERIFY(!m_window->saveFile());
    } else {
        // A truncated document, so the open fails and its box names the path.
        QVERIFY(writeFile(target, "<Storyloom><Docu"));
        m_window->openFiles({target});
    }
    QCOMPARE(script.unexpected(), QStringList());
    QCOMPARE(script.boxes().size(), 1);
    const QString shown = script.boxTexts().first();
    if (save)
        QVERIFY2(shown.startsWith("Cannot save file " + target), qPrintable(shown));
    else
        QCOMPARE(shown, "Cannot open file " + target);
}

// --- Saving ---------------------------------------------------------------------------

void TestMainWindowFiles::savesANewDocumentUnderTheChosenName()
{
    m_window->newFile();
    SketchView *view = m_window->currentSketchView();
    modify(view);
    DialogScript script;
    script.answerFile(path("first.slf"));
    QVERIFY(m_window->saveFile());
    const FileDialogs::Request request = script.fileRequests().value(0);
    QCOMPARE(request.kind, FileDialogs::Kind::SaveFile);
    QCOMPARE(request.caption, QString("Save"));
    QCOMPARE(request.directory, QDir::home().filePath("untitled1"));
    QCOMPARE(request.filter, QString("Storyloom Files(*.slf)"));
    QVERIFY(readFile(path("first.slf")).contains("<Storyloom>"));
    QCOMPARE(view->fileName(), path("first.slf"));
    QCOMPARE(tabTexts(*m_window), QStringList({"first @ 100%"}));
    QVERIFY(!view->isModified());
    QCOMPARE(script.unexpected(), QStringList());
}

// A tab with a file writes straight to it: no dialog, and the file loses every shape.
void TestMainWindowFiles::savesAgainWithoutAsking()
{
    m_window->openFiles({document("red.slf")});
    SketchDocumentView *view = m_window->currentDocumentView();
    view->selectAll();
    view->deleteSelection();
    QVERIFY(view->isModified());
    DialogScript script;
    QVERIFY(m_window->saveFile());
    QVERIFY(!readFile(path("red.slf")).contains("<Shape"));
    QCOMPARE(tabTexts(*m_window), QStringList({"red @ 100%"}));
    QCOMPARE(script.fileRequests().size(), 0);
}

// With its file deleted, the tab asks for a name again, starting at its old path without the
// suffix.
void TestMainWindowFiles::asksAgainForAFileThatVanished()
{
    m_window->openFiles({document("red.slf")});
    QVERIFY(QFile::remove(path("red.slf")));
    DialogScript script;
    script.answerFile(path("again.slf"));
    QVERIFY(m_window->saveFile());
    QCOMPARE(script.fileRequests().value(0).directory, path("red"));
    QVERIFY(QFile::exists(path("again.slf")));
    QCOMPARE(titles(*m_window), QStringList({"again"}));
}

// A cancelled name question must return false, leave the " *" marker and keep the tab unbound.
void TestMainWindowFiles::keepsATabModifiedWhenItsSaveIsCancelled()
{
    m_window->newFile();
    modify(m_window->currentSketchView());
    DialogScript script;
    script.cancelFile();
    QVERIFY(!m_window->saveFile());
    QCOMPARE(tabTexts(*m_window), QStringList({"untitled1 @ 100% *"}));
    QVERIFY(m_window->currentSketchView()->fileName().isEmpty());
    script.answerBox(SkinMessageBox::ResultNo);
    // Closing asks about the modified tab; No closes it without writing.
    QVERIFY(m_window->closeCurView());
    // With no tab there is nothing to save, and nothing is asked.
    QVERIFY(!m_window->saveFile());
    QCOMPARE(script.unexpected(), QStringList());
}

// The box names the file and the system's reason; a disk that fills up in
// the middle of the document says so as one that is full does.
void TestMainWindowFiles::reportsAWriteThatFailed_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("reason");
    QTest::newRow("chosen name in no folder") << "no folder" << "No such file or directory";
    QTest::newRow("own file replaced by a folder") << "folder" << "it is a folder";
    QTest::newRow("a full disk") << "full disk" << "No space left on device";
    QTest::newRow("a disk that fills up") << "filling disk" << "No space left on device";
}

// Each row makes the write fail in its own way and checks that the tab keeps its name and its
// changes.
void TestMainWindowFiles::reportsAWriteThatFailed()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, reason);
    DialogScript script;
    QString target = path("missing/new.slf");
    std::unique_ptr<FullDisks> disks;
    // Both disk rows need a separate mount namespace to lay a 1 MiB disk over a folder; without
    // one, the row is skipped, not failed.
    if (obstacle.endsWith("disk")) {
        disks = std::make_unique<FullDisks>();
        if (!disks->isActive())
            QSKIP("no mount namespace of our own here");
        QVERIFY(QDir().mkdir(path("disk")));
        QVERIFY(disks->coverWithDisk(path("disk"), 1024 * 1024));
        target = path("disk/new.slf");
    }
    if (obstacle == "folder") {
        // The tab opens its file, then the file is replaced by a folder of the same name, so the
        // save needs no dialog and hits the folder.
        target = document("red.slf");
        m_window->openFiles({target});
        QVERIFY(QFile::remove(target));
        QVERIFY(QDir().mkdir(target));
    } else {
        m_window->newFile();
        script.answerFile(target);
    }
    SketchView *view = m_window->currentSketchView();
    modify(view);
    if (disks) {
        // A page of room, less than the document takes.
        const qint64 room = obstacle == "full disk" ? 0 : 4096;
        SketchDocument *page = qobject_cast<SketchDocumentView *>(view)->document();
        for (int i = 0; i < 100; ++i)
            addBox(page->layers().first(), i, i, 50, 50, Qt::red);
        QVERIFY(page->toFileText().size() > 2 * room);
        QVERIFY(FullDisks::fill(path("disk"), room));
    }
    const QString before = view->fileName();
    script.answerBox(SkinMessageBox::ResultOk);
    // Index 0 is the only tab; saveView reports the failure as false.
    QVERIFY(!m_window->saveView(0));
    QCOMPARE(script.boxTexts(), QStringList({"Cannot save file " + target + ": " + reason}));
    QCOMPARE(script.boxes().first().icon, int(SkinMessageBox::IconError));
    QVERIFY(view->isModified());
    QVERIFY(tabTexts(*m_window).first().endsWith(" *"));
    QCOMPARE(view->fileName(), before);
    QCOMPARE(script.unexpected(), QStringList());
    // Only the filler written to use up the room may remain: no partial file and no hidden
    // temporary one, since Hidden includes dot-files.
    if (disks)
        QCOMPARE(QDir(path("disk")).entryList(QDir::Files | QDir::Hidden), QStringList({"filler"}));
}

// Save As asks even when the tab has a file, starting at that file's path without the suffix, and
// leaves the old file's bytes as they were.
void TestMainWindowFiles::savesAsANewFileEvenWithOne()
{
    m_window->openFiles({document("red.slf")});
    const QByteArray original = readFile(path("red.slf"));
    modify(m_window->currentSketchView());
    DialogScript script;
    script.answerFile(path("copy.slf"));
    m_window->saveAs();
    QCOMPARE(script.fileRequests().value(0).directory, path("red"));
    QCOMPARE(tabTexts(*m_window), QStringList({"copy @ 100%"}));
    QVERIFY(QFile::exists(path("copy.slf")));
    QCOMPARE(readFile(path("red.slf")), original);
    // Saved: closing asks nothing.
    QVERIFY(m_window->closeCurView());
    QCOMPARE(script.boxes().size(), 0);

    // Cancelled, it changes nothing.
    m_window->newFile();
    modify(m_window->currentSketchView());
    script.cancelFile();
    m_window->saveAs();
    QCOMPARE(tabTexts(*m_window), QStringList({"untitled1 @ 100% *"}));
    QCOMPARE(script.unexpected(), QStringList());
}

// Qt reads a name that begins with ":" as one of the program's built-in
// resources: a document of that name in the working folder opens, saves
// and saves as that file, under its absolute path.
void TestMainWindowFiles::keepsNamesThatBeginWithAColonFiles()
{
    document(":draft.slf");
    DialogScript script;
    // Answered with the bare relative name, which must be taken as the file in the working folder,
    // not as a resource.
    script.answerFiles({":draft.slf"});
    m_window->openFile();
    SketchDocumentView *view = m_window->currentDocumentView();
    QVERIFY(view);
    QCOMPARE(view->fileName(), path(":draft.slf"));
    QCOMPARE(view->document()->shapeCount(), 2);
    QCOMPARE(tabTexts(*m_window), QStringList({":draft @ 100%"}));

    view->selectAll();
    view->deleteSelection();
    QVERIFY(m_window->saveFile());
    QVERIFY(!readFile(path(":draft.slf")).contains("<Shape"));
    QCOMPARE(tabTexts(*m_window), QStringList({":draft @ 100%"}));

    modify(view);
    // Save As with a colon name must keep it as a file in the working folder as well.
    script.answerFile(":copy.slf");
    m_window->saveAs();
    QCOMPARE(view->fileName(), path(":copy.slf"));
    QVERIFY(readFile(path(":copy.slf")).contains("<Storyloom>"));
    QCOMPARE(tabTexts(*m_window), QStringList({":copy @ 100%"}));
    QCOMPARE(script.boxes().size(), 0);
    QCOMPARE(script.unexpected(), QStringList());
}

void TestMainWindowFiles::asksBeforeOverwritingAFileChangedElsewhere_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("answer");
    // Two ways of changing the file, each answered No and Yes: four rows.
    for (const int answer : {int(SkinMessageBox::ResultNo), int(SkinMessageBox::ResultYes)}) {
        const char *word = answer == SkinMessageBox::ResultYes ? "yes" : "no";
        QTest::addRow("written in place, %s", word) << "in place" << answer;
        // Same size and modification time: only the file itself differs.
        QTest::addRow("replaced by a twin, %s", word) << "twin" << answer;
    }
}

// The tab deletes its shapes, then another program changes the file, so the save must notice and
// ask first.
void TestMainWindowFiles::asksBeforeOverwritingAFileChangedElsewhere()
{
    QFETCH(QString, change);
    QFETCH(int, answer);
    const QString file = document("red.slf");
    m_window->openFiles({file});
    SketchDocumentView *view = m_window->currentDocumentView();
    view->selectAll();
    view->deleteSelection();

    QByteArray theirs;
    // Written through the same file: its contents and modification time change in place.
    if (change == "in place") {
        theirs = programfixture::greenPage();
        QFile inPlace(file);
        QVERIFY(inPlace.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(inPlace.write(theirs), qint64(theirs.size()));
    } else {
        // A copy with one character of its colour text changed, given the original's access and
        // modification times, then renamed over it. Size and times match, so only the file's
        // identity and contents show the change.
        theirs = readFile(file);
        theirs.replace("#d02020", "#d02021");
        QVERIFY(writeFile(path("twin"), theirs));
        struct stat status;
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &status), 0);
        const timespec times[2] = {status.st_atim, status.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path("twin")).constData(), times, 0), 0);
        QVERIFY(::rename(QFile::encodeName(path("twin")).constData(), QFile::encodeName(file).constData()) == 0);
    }

    DialogScript script;
    script.answerBox(answer);
    const bool saved = m_window->saveFile();
    QCOMPARE(script.boxTexts(),
             QStringList({"The file \"" + file + "\" was changed by another program. Overwrite it?"}));
    QCOMPARE(script.boxes().first().title, QString("Confirm"));
    QCOMPARE(script.boxes().first().buttons, int(SkinMessageBox::ButtonsYesNo));
    // No: nothing is written, the other program's bytes stay, and the tab stays modified.
    if (answer == SkinMessageBox::ResultNo) {
        QVERIFY(!saved);
        QCOMPARE(readFile(file), theirs);
        QVERIFY(view->isModified());
        QCOMPARE(tabTexts(*m_window), QStringList({"red @ 100% *"}));
    } else {
        // Yes: the tab's version replaces theirs, and the tab is clean.
        QVERIFY(saved);
        QVERIFY(!readFile(file).contains("<Shape"));
        QCOMPARE(tabTexts(*m_window), QStringList({"red @ 100%"}));
        // The file is now the view's own again: the next save asks nothing.
        modify(view);
        QVERIFY(m_window->saveFile());
        QCOMPARE(script.boxes().size(), 1);
    }
    QCOMPARE(script.unexpected(), QStringList());
}

// Save As asks only when the chosen name is the changed file itself.
void TestMainWindowFiles::savesAsOverTheChangedFileOnlyWhenAllowed()
{
    const QString file = document("red.slf");
    m_window->openFiles({file});
    modify(m_window->currentSketchView());
    QVERIFY(writeFile(file, programfixture::greenPage()));

    DialogScript script;
    script.answerFile(path("copy.slf"));
    m_window->saveAs();
    QCOMPARE(script.boxes().size(), 0);
    QCOMPARE(titles(*m_window), QStringList({"copy"}));

    // The copy is the tab's file now; the changed red.slf is not.
    QVERIFY(writeFile(path("copy.slf"), programfixture::greenPage()));
    modify(m_window->currentSketchView());
    script.answerFile("./copy.slf");
    // No leaves copy.slf as the other program wrote it and the tab modified; red.slf is no longer
    // the tab's file and keeps its green page.
    script.answerBox(SkinMessageBox::ResultNo);
    m_window->saveAs();
    QCOMPARE(script.boxes().size(), 1);
    QCOMPARE(readFile(path("copy.slf")), programfixture::greenPage());
    QCOMPARE(tabTexts(*m_window), QStringList({"copy @ 100% *"}));
    QCOMPARE(readFile(file), programfixture::greenPage());
    QCOMPARE(script.unexpected(), QStringList());
}

// Three modified tabs, each saved by a different path; a cancelled question on the first does not
// stop Save All from reaching the others.
void TestMainWindowFiles::savesAllTabsPastOneThatIsNotSaved()
{
    m_window->newFile(); // asks, cancelled
    modify(m_window->currentSketchView());
    m_window->openFiles({document("red.slf")}); // saved silently
    modify(m_window->currentSketchView());
    m_window->newFile(); // asks, written
    modify(m_window->currentSketchView());
    // Another program's version: overwritten only once the user says so.
    QFile::remove(path("red.slf"));
    QVERIFY(writeFile(path("red.slf"), programfixture::greenPage()));
    DialogScript script;
    // The answers in the order the tabs are reached: the first tab's name question cancelled, Yes
    // to overwriting red.slf, then a name for the third tab. That makes two file requests and one
    // box.
    script.cancelFile();
    script.answerBox(SkinMessageBox::ResultYes);
    script.answerFile(path("third.slf"));
    m_window->saveAll();
    QCOMPARE(script.fileRequests().size(), 2);
    QCOMPARE(script.boxes().size(), 1);
    QCOMPARE(tabTexts(*m_window),
             QStringList({"untitled1 @ 100% *", "red @ 100%", "third @ 100%"}));
    // The red page's colour text is back in red.slf, which shows the tab's version overwrote the
    // green one.
    QVERIFY(readFile(path("red.slf")).contains("#d02020"));
    QVERIFY(QFile::exists(path("third.slf")));
    QCOMPARE(script.unexpected(), QStringList());
}

// A page that is no document, marked modified, must be passed over by Save, Save As and Save All
// alike: no dialog, and it stays modified.
void TestMainWindowFiles::skipsPagesThatAreNoDocuments()
{
    SketchView *plain = addPlainPage();
    plain->setModified(true);
    DialogScript script;
    QVERIFY(!m_window->saveFile());
    m_window->saveAs();
    m_window->saveAll();
    QCOMPARE(script.fileRequests().size(), 0);
    QVERIFY(plain->isModified());
    QCOMPARE(script.unexpected(), QStringList());
}

// --- Closing --------------------------------------------------------------------------

void TestMainWindowFiles::closesByTheAnswer_data()
{
    // Yes writes and closes, No closes without writing, Cancel keeps the tab and the file as they
    // were.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("written");
    QTest::newRow("Yes") << int(SkinMessageBox::ResultYes) << true << true;
    QTest::newRow("No") << int(SkinMessageBox::ResultNo) << true << false;
    QTest::newRow("Cancel") << int(SkinMessageBox::ResultCancel) << false << false;
}

// The file-backed tab loses its shapes, so whether the file still holds shapes shows whether it
// was written.
void TestMainWindowFiles::closesByTheAnswer()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(bool, written);
    m_window->openFiles({document("red.slf")});
    SketchDocumentView *view = m_window->currentDocumentView();
    view->selectAll();
    view->deleteSelection();
    m_window->newFile(); // not modified: closes without a question
    DialogScript script;
    script.answerBox(answer);
    // The untitled tab, unmodified, closes at once: the only box asked is about "red".
    QVERIFY(m_window->closeView(1));
    QCOMPARE(m_window->closeView(0), closed);
    QCOMPARE(script.boxTexts(),
             QStringList({"The file \"red\" has been modified.\nDo you want to save your changes?"}));
    QCOMPARE(script.boxes().first().buttons, int(SkinMessageBox::ButtonsYesNoCancel));
    QCOMPARE(m_window->sketchViews().size(), closed ? 0 : 1);
    QCOMPARE(!readFile(path("red.slf")).contains("<Shape"), written);
    QCOMPARE(script.unexpected(), QStringList());
}

// Yes, then a name in a folder that does not exist: the write fails, its error box takes Ok, and
// the tab stays. Yes with a cancelled name keeps it too.
void TestMainWindowFiles::keepsTheTabWhenItsSaveFails()
{
    m_window->newFile();
    modify(m_window->currentSketchView());
    DialogScript script;
    script.answerBox(SkinMessageBox::ResultYes);
    script.answerFile(path("missing/x.slf"));
    script.answerBox(SkinMessageBox::ResultOk); // the failed write
    QVERIFY(!m_window->closeCurView());
    QCOMPARE(script.boxes().size(), 2);
    QCOMPARE(titles(*m_window), QStringList({"untitled1"}));

    script.answerBox(SkinMessageBox::ResultYes);
    script.cancelFile();
    QVERIFY(!m_window->closeCurView());
    QCOMPARE(titles(*m_window), QStringList({"untitled1"}));
    QCOMPARE(script.unexpected(), QStringList());
}

void TestMainWindowFiles::endsTheRunAtTheFirstTabThatStays_data()
{
    // How the run starts; the answers, from the last tab to the first (0 is
    // Yes with a save that fails); the tabs left.
    QTest::addColumn<QString>("how");
    // 0 here is no message-box result: the test turns it into Yes, a name in a folder that does
    // not exist, and Ok on the error box.
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QStringList>("left");
    const int no = SkinMessageBox::ResultNo;
    const int cancel = SkinMessageBox::ResultCancel;
    const QStringList all{"untitled1", "untitled2", "untitled3"};
    for (const char *how : {"Close All", "Exit", "close box"}) {
        QTest::addRow("%s, Cancel", how) << how << QList<int>{cancel} << all;
        QTest::addRow("%s, No, Cancel", how) << how << QList<int>{no, cancel} << QStringList{"untitled1", "untitled2"};
        // The failed save keeps the last tab, so the run ends before the others are asked.
        QTest::addRow("%s, failed save", how) << how << QList<int>{0} << all;
    }
    QTest::newRow("Close All, No, No, Cancel") << "Close All" << QList<int>{no, no, cancel} << QStringList{"untitled1"};
    QTest::newRow("Close All, No, failed save") << "Close All" << QList<int>{no, 0}
                                                << QStringList{"untitled1", "untitled2"};
    QTest::newRow("Exit, No, No, No") << "Exit" << QList<int>{no, no, no} << QStringList();
}

// Three modified untitled tabs are closed by Close All, the File menu's Exit, or the window's
// close box; each question is answered from the row.
void TestMainWindowFiles::endsTheRunAtTheFirstTabThatStays()
{
    QFETCH(QString, how);
    QFETCH(QList<int>, answers);
    QFETCH(QStringList, left);
    for (int i = 0; i < 3; ++i) {
        m_window->newFile();
        modify(m_window->currentSketchView());
    }
    QSignalSpy closed(m_window, &SkinWindow::windowClosed);
    DialogScript script;
    for (int answer : qAsConst(answers)) {
        if (answer != 0) {
            script.answerBox(answer);
            continue;
        }
        script.answerBox(SkinMessageBox::ResultYes);
        script.answerFile(path("missing/x.slf"));
        script.answerBox(SkinMessageBox::ResultOk); // the failed write
    }
    // Exit is the last action of the menu bar's first menu; closesTheWindowOnlyWithoutTabs checks
    // its text.
    if (how == "Close All")
        m_window->closeAllViews();
    else if (how == "Exit")
        m_window->menuBar()->actions().first()->menu()->actions().last()->trigger();
    else
        m_window->close();

    // Nothing is asked past the answer that keeps a tab; the tabs not
    // reached keep their changes, and the window stays while any is left.
    QCOMPARE(script.unexpected(), QStringList());
    // Only the save questions have Yes, No and Cancel; the title is the text between the first two
    // quotes. Example: `The file "untitled3" has been…` gives untitled3.
    QStringList asked;
    for (const DialogScript::Box &box : script.boxes()) {
        if (box.buttons == int(SkinMessageBox::ButtonsYesNoCancel))
            asked.append(box.text.section('"', 1, 1));
    }
    // The tabs are asked from the last to the first, and only as many as the row gives answers.
    QCOMPARE(asked, (QStringList{"untitled3", "untitled2", "untitled1"}).mid(0, answers.size()));
    QCOMPARE(titles(*m_window), left);
    for (const SketchView *view : m_window->sketchViews())
        QVERIFY(view->isModified());
    // Close All closes tabs only, so the window's visibility and the closed signal are checked
    // only for Exit and the close box.
    if (how != "Close All") {
        QCOMPARE(m_window->isVisible(), !left.isEmpty());
        QCOMPARE(closed.count(), left.isEmpty() ? 1 : 0);
    }
}

// Four modified tabs with the third current; Close Others asks each of the rest in tab order.
void TestMainWindowFiles::closesTheOthersUntilOneStays()
{
    for (int i = 0; i < 4; ++i) {
        m_window->newFile();
        modify(m_window->currentSketchView());
    }
    tabControl()->setCurrentIndex(2);
    DialogScript script;
    // In tab order; Cancel on the second ends the run before the fourth.
    script.answerBox(SkinMessageBox::ResultNo);
    script.answerBox(SkinMessageBox::ResultCancel);
    // untitled1 gets No and closes; untitled2 gets Cancel and stays; untitled4 is never asked and
    // stays, as does the current untitled3.
    m_window->closeOtherViews();
    QCOMPARE(script.boxes().size(), 2);
    QVERIFY(script.boxes().at(1).text.contains("\"untitled2\""));
    QCOMPARE(titles(*m_window), QStringList({"untitled2", "untitled3", "untitled4"}));
    QCOMPARE(script.unexpected(), QStringList());
}

void TestMainWindowFiles::closesTheWindowOnlyWithoutTabs_data()
{
    QTest::addColumn<bool>("byExit"); // File > Exit, else a close of the window
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::newRow("closed, Cancel") << false << int(SkinMessageBox::ResultCancel) << false;
    QTest::newRow("closed, No") << false << int(SkinMessageBox::ResultNo) << true;
    QTest::newRow("Exit, Cancel") << true << int(SkinMessageBox::ResultCancel) << false;
    QTest::newRow("Exit, No") << true << int(SkinMessageBox::ResultNo) << true;
}

// Two tabs, only the second modified, so exactly one question comes, whichever way the window is
// closed.
void TestMainWindowFiles::closesTheWindowOnlyWithoutTabs()
{
    QFETCH(bool, byExit);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    m_window->newFile();
    m_window->newFile();
    modify(m_window->currentSketchView());
    QSignalSpy closed(m_window, &SkinWindow::windowClosed);
    DialogScript script;
    script.answerBox(answer);
    if (byExit) {
        QAction *exit = m_window->menuBar()->actions().first()->menu()->actions().last();
        QCOMPARE(exit->text(), QString("Exit"));
        exit->trigger();
    } else {
        // QWidget::close returns whether the window closed.
        QCOMPARE(m_window->close(), closes);
    }
    QCOMPARE(m_window->isVisible(), !closes);
    QCOMPARE(closed.count(), closes ? 1 : 0);
    // Cancel ends the run: the unmodified tab, not yet reached, stays too.
    QCOMPARE(titles(*m_window), closes ? QStringList() : QStringList({"untitled1", "untitled2"}));
    QCOMPARE(script.unexpected(), QStringList());
}

// --- Group-editing tabs -----------------------------------------------------------------

void TestMainWindowFiles::savesAGroupTabIntoItsGroup()
{
    SketchDocumentView *source = nullptr;
    SketchDocumentView *editing = nullptr;
    SketchGroup *group = openGroupEditing(&source, &editing);
    QVERIFY(group);
    const QList<SketchShape *> membersBefore = group->shapes();
    const int stepsBefore = source->commandManager()->undoCount();
    const QByteArray fileBefore = readFile(path("source.slf"));
    // One shape fewer in the group's tab.
    editing->document()->layers().first()->shapes().first()->setSelected(true);
    editing->deleteSelection();
    DialogScript script;
    QVERIFY(m_window->saveView(1));
    // Into the group, as one step of the source tab's history; no file.
    QCOMPARE(group->shapes().size(), 1);
    // The member after the save is not one of the objects that were there before.
    QVERIFY(!membersBefore.contains(group->shapes().first()));
    QCOMPARE(source->commandManager()->undoCount(), stepsBefore + 1);
    QCOMPARE(source->commandManager()->lastCommand()->text(), QString("groupEdited"));
    QCOMPARE(tabTexts(*m_window), QStringList({"source @ 100% *", "source-group @ 100%"}));
    QVERIFY(!editing->isModified());
    QCOMPARE(readFile(path("source.slf")), fileBefore);
    QCOMPARE(script.fileRequests().size(), 0);
    // Undone in the source tab, the group has its two members again.
    source->commandManager()->undo();
    QCOMPARE(group->shapes().size(), 2);
}

// Three ways the group leaves the source's layer after its tab opened.
void TestMainWindowFiles::refusesToSaveAGroupThatIsGone_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("grouping undone") << "undo";
    QTest::newRow("ungrouped") << "ungroup";
    QTest::newRow("deleted") << "delete";
}

// However the group went, saving its tab must fail with a box and change neither the tab, the
// source's history nor the file.
void TestMainWindowFiles::refusesToSaveAGroupThatIsGone()
{
    QFETCH(QString, how);
    SketchDocumentView *source = nullptr;
    SketchDocumentView *editing = nullptr;
    SketchGroup *group = openGroupEditing(&source, &editing);
    QVERIFY(group);
    // Only the group is selected, so ungroup and delete act on it alone.
    source->clearSelection();
    group->setSelected(true);
    if (how == "undo")
        source->commandManager()->undo();
    else if (how == "ungroup")
        source->unGroupSelection();
    else
        source->deleteSelection();
    QVERIFY(!source->currentLayer()->shapes().contains(group));
    const int steps = source->commandManager()->undoCount();
    const QByteArray fileBefore = readFile(path("source.slf"));
    DialogScript script;
    script.answerBox(SkinMessageBox::ResultOk);
    QVERIFY(!m_window->saveView(1));
    QCOMPARE(script.boxes().size(), 1);
    QVERIFY2(script.boxes().first().text.contains("no longer in its document"),
             qPrintable(script.boxes().first().text));
    QVERIFY(editing->isModified());
    QCOMPARE(source->commandManager()->undoCount(), steps);
    QCOMPARE(readFile(path("source.slf")), fileBefore);
    QCOMPARE(script.fileRequests().size(), 0);
    QCOMPARE(script.unexpected(), QStringList());
}

// The tab's shapes fit where the group lay when the tab opened; grouped
// deeper since, the group could not take them and keep its file readable.
void TestMainWindowFiles::refusesAGroupTabTooDeepForItsSource()
{
    SketchDocumentView *source = nullptr;
    SketchDocumentView *editing = nullptr;
    SketchGroup *group = openGroupEditing(&source, &editing);
    QVERIFY(group);
    const int limit = SketchShape::MaxReadNesting;
    addGroupChain(editing->document()->layers().first(), QRectF(300, 10, 40, 40), limit - 1);
    source->clearSelection();
    selectShape(group);
    // A new box grouped together with the group makes the outer group.
    selectShape(makeBox(source->currentLayer(), QRectF(500, 300, 20, 20)));
    source->groupSelection();
    const int steps = source->commandManager()->undoCount();
    const QList<SketchShape *> members = group->shapes();

    DialogScript script;
    script.answerBox(SkinMessageBox::ResultOk);
    // Refused: the tab stays modified, no step is added, and the group keeps exactly its members.
    QVERIFY(!m_window->saveView(1));
    QCOMPARE(script.boxes().size(), 1);
    QVERIFY2(script.boxes().first().text.contains("too many groups and frames deep"),
             qPrintable(script.boxes().first().text));
    QVERIFY(editing->isModified());
    QCOMPARE(source->commandManager()->undoCount(), steps);
    QCOMPARE(group->shapes(), members);

    // Back where it was, the group takes them, and the source reads back.
    source->commandManager()->undo();
    QVERIFY(m_window->saveView(1));
    QCOMPARE(source->commandManager()->lastCommand()->text(), QString("groupEdited"));
    // The group's depth lands exactly on the limit, and the whole source document must still read
    // back from its file text.
    QCOMPARE(group->nestingDepth(), limit);
    QString why;
    QVERIFY2(readsBack(source->document(), &why), qPrintable(why));
    QCOMPARE(script.unexpected(), QStringList());
}

// Closing the source first asks about its group tab; a Yes writes into the source, which then
// counts as modified and is asked about in turn.
void TestMainWindowFiles::closesAGroupTabBeforeItsSource()
{
    SketchDocumentView *source = nullptr;
    SketchDocumentView *editing = nullptr;
    QVERIFY(openGroupEditing(&source, &editing));
    m_window->newFile(); // after both, so the group tab is not the last
    QVERIFY(!source->isModified());
    DialogScript script;
    script.answerBox(SkinMessageBox::ResultYes); // the group tab: written back
    script.answerBox(SkinMessageBox::ResultNo);  // the source, modified by that
    // Index 0 is the source; both it and the group tab go, leaving only the untitled tab.
    QVERIFY(m_window->closeView(0));
    QCOMPARE(script.boxes().size(), 2);
    QVERIFY(script.boxes().at(0).text.contains("\"source-group\""));
    QVERIFY(script.boxes().at(1).text.contains("\"source\""));
    QCOMPARE(titles(*m_window), QStringList({"untitled1"}));
    QCOMPARE(script.unexpected(), QStringList());
}

// Cancel on the group tab's question keeps the group tab, and with it the source: the close
// returns false.
void TestMainWindowFiles::keepsTheSourceWhenItsGroupTabStays()
{
    SketchDocumentView *source = nullptr;
    SketchDocumentView *editing = nullptr;
    QVERIFY(openGroupEditing(&source, &editing));
    DialogScript script;
    script.answerBox(SkinMessageBox::ResultCancel);
    QVERIFY(!m_window->closeView(0));
    QCOMPARE(titles(*m_window), QStringList({"source", "source-group"}));
    QCOMPARE(script.unexpected(), QStringList());
}

// --- Where the dialogs start ----------------------------------------------------------

namespace {

// The dialogs of the window, each run once with the current tab.
enum Dialog { OpenDialog, InsertImageDialog, FirstSaveDialog, SaveAsDialog, PageExportDialog,
              // Used as ints in the data rows, so each row names a dialog by its value.
              LayersExportDialog, SlicesExportDialog };

// Each case cancels the dialog, so running it only records where it starts.
void runDialog(MainWindow *window, int dialog)
{
    switch (dialog) {
    case OpenDialog:
        window->openFile();
        break;
    case InsertImageDialog:
        window->insertImage();
        break;
    case FirstSaveDialog:
        window->saveFile();
        break;
    case SaveAsDialog:
        window->saveAs();
        break;
    case PageExportDialog:
        window->exportToImage();
        break;
    case LayersExportDialog:
        window->exportLayersToImage();
        break;
    // The document gets a 100-pixel square slice before the slice export runs.
    case SlicesExportDialog: {
        SketchDocumentView *view = window->currentDocumentView();
        auto *slice = new SketchSlice(view->document());
        slice->setRect(QRect(0, 0, 100, 100));
        view->document()->slices().append(slice);
        window->exportToSliceImages();
        break;
    }
    }
}

} // namespace

// "start" is a folder key, then optionally "/" and the proposed name; a key alone means the dialog
// proposes the folder with no name.
void TestMainWindowFiles::startsTheDialogsWhereTheDocumentIs_data()
{
    QTest::addColumn<int>("dialog");
    // The current tab holds docs/page1.slf, or is untitled1.
    QTest::addColumn<bool>("inAFolder");
    // A dialog answered before with a name in used/.
    QTest::addColumn<bool>("folderUsed");
    // "home", "docs" or "used", and the name proposed in it.
    QTest::addColumn<QString>("start");

    // Saves: the document's folder, else the last one, else home; the
    // proposed names as ever.
    QTest::newRow("save as, in a folder") << int(SaveAsDialog) << true << true << "docs/page1";
    QTest::newRow("save as, untitled") << int(SaveAsDialog) << false << true << "used/untitled1";
    QTest::newRow("save as, untitled, first dialog") << int(SaveAsDialog) << false << false << "home/untitled1";
    QTest::newRow("first save") << int(FirstSaveDialog) << false << true << "used/untitled1";
    QTest::newRow("first save, first dialog") << int(FirstSaveDialog) << false << false << "home/untitled1";
    QTest::newRow("page export, in a folder") << int(PageExportDialog) << true << true << "docs/page1";
    QTest::newRow("page export, untitled") << int(PageExportDialog) << false << true << "used/untitled1";
    // The layers export row has no used folder and still starts in the document's folder.
    QTest::newRow("layers export, in a folder") << int(LayersExportDialog) << true << false << "docs/page1";
    QTest::newRow("layers export, first dialog") << int(LayersExportDialog) << false << false << "home/untitled1";
    QTest::newRow("slices export, in a folder") << int(SlicesExportDialog) << true << true << "docs";
    QTest::newRow("slices export, untitled") << int(SlicesExportDialog) << false << true << "used";
    QTest::newRow("slices export, first dialog") << int(SlicesExportDialog) << false << false << "home";
    // Opens: the last folder, else the document's, else home.
    QTest::newRow("open, folder used") << int(OpenDialog) << true << true << "used";
    QTest::newRow("open, in a folder") << int(OpenDialog) << true << false << "docs";
    QTest::newRow("open, first dialog") << int(OpenDialog) << false << false << "home";
    QTest::newRow("insert image, folder used") << int(InsertImageDialog) << true << true << "used";
    QTest::newRow("insert image, in a folder") << int(InsertImageDialog) << true << false << "docs";
    QTest::newRow("insert image, first dialog") << int(InsertImageDialog) << false << false << "home";
}

// Sets up the last-used folder and the current tab as the row says, runs one dialog cancelled, and
// checks where it started.
void TestMainWindowFiles::startsTheDialogsWhereTheDocumentIs()
{
    QFETCH(int, dialog);
    QFETCH(bool, inAFolder);
    QFETCH(bool, folderUsed);
    QFETCH(QString, start);
    QVERIFY(QDir().mkpath(path("docs")) && QDir().mkpath(path("used")));
    DialogScript script;
    // Opening used/other.slf through the dialog both sets the last folder and opens a tab; that
    // request is the first of the two counted.
    if (folderUsed) {
        script.answerFiles({document("used/other.slf")});
        m_window->openFile();
    }
    if (inAFolder)
        m_window->openFiles({document("docs/page1.slf")});
    else
        m_window->newFile();

    // Queued after the setup, so it answers only the dialog under test.
    script.cancelFile();
    runDialog(m_window, dialog);
    QCOMPARE(script.unexpected(), QStringList());
    QCOMPARE(script.fileRequests().size(), folderUsed ? 2 : 1);
    // Worked example: "docs/page1" gives the folder "docs" and the name "page1", expected as the
    // files folder's docs/page1; "home" alone gives QDir::homePath() with no name.
    const QString folder = start.section('/', 0, 0);
    const QString name = start.section('/', 1);
    const QString expected = folder == "home" ? QDir::homePath() : path(folder);
    QCOMPARE(script.fileRequests().last().directory, name.isEmpty() ? expected : QDir(expected).filePath(name));
}

// Every dialog answered with a path moves the remembered folder there, while one that is cancelled
// leaves it where it was.
void TestMainWindowFiles::remembersTheLastFolderForTheSession()
{
    QVERIFY(QDir().mkpath(path("a")) && QDir().mkpath(path("b")));
    m_window->newFile();
    DialogScript script;
    // A save answered in a/ is where the next open starts.
    script.answerFile(path("a/first.slf"));
    QVERIFY(m_window->saveFile());
    // A picture is chosen in the Open dialog: it opens no tab, yet its folder is remembered.
    script.answerFiles({picture("b/photo.png", 20)});
    m_window->openFile();
    QCOMPARE(script.fileRequests().at(1).directory, path("a"));
    // An open answered in b/ (whatever it opened) moves it there; a
    // cancelled one leaves it.
    script.cancelFile();
    m_window->insertImage();
    QCOMPARE(script.fileRequests().at(2).directory, path("b"));
    script.cancelFile();
    // The first tab now carries the title "first", so the new tab is untitled1, and its first save
    // proposes that name in b/.
    m_window->newFile();
    m_window->saveFile();
    QCOMPARE(script.fileRequests().at(3).directory, path("b/untitled1"));
    QCOMPARE(script.unexpected(), QStringList());
}

// The group tab has no file of its own; its Save As must start in the folder of source.slf, named
// by the tab's title.
void TestMainWindowFiles::startsAGroupTabsDialogsInItsSourcesFolder()
{
    // Away from the working folder, which must play no part.
    QVERIFY(QDir().mkpath(path("work")) && QDir::setCurrent(path("work")));
    SketchDocumentView *source = nullptr;
    SketchDocumentView *editing = nullptr;
    QVERIFY(openGroupEditing(&source, &editing));
    DialogScript script;
    script.cancelFile();
    m_window->saveAs();
    // Its title in the folder of source.slf.
    QCOMPARE(script.fileRequests().value(0).directory, path("source-group"));
}

// Expands to a main() that creates the QApplication and runs every test slot of this class.
QTEST_MAIN(TestMainWindowFiles)
#include "tst_mainwindowfiles.moc"
