// The main window's larger commands: the page, layer, shape, all-tabs and
// slice exports with their dialogs and failures, the print preview and the
// printed page, inserting images, Edit Group and Save as Material.
#include "app/mainwindow.h"
#include "commands/sketchcommand.h"
#include "commands/sketchcommandmanager.h"
#include "dialogscript.h"
#include "editor/sketchdocumentview.h"
#include "materials/sketchmaterial.h"
#include "materials/sketchmaterialbox.h"
#include "materials/sketchmaterialfile.h"
#include "model/sketchdocument.h"
#include "model/sketchgroup.h"
#include "model/sketchlayer.h"
#include "model/sketchslice.h"
#include "programfixture.h"
#include "skin/controls/skinimagecontrol.h"
#include "skin/windows/skinmessagebox.h"
#include "skin/windows/skinprintpreviewdialog.h"
#include "support/childwait.h"
#include "support/fulldisks.h"
#include "support/shapes.h"
#include "windowfixture.h"

#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace windowfixture;
using programfixture::writeFile;

// Each test gets a new temporary folder and a new window, and both are deleted in cleanup(). The
// Home settings are installed once for the whole run.
class TestMainWindowExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void exportsTheCurrentPage();
    void exportsTheLayersAndTheSelectedShapes();
    void reportsEveryFailedWrite_data();
    void reportsEveryFailedWrite();
    void exportsAllDocumentsInTabOrder();
    void exportsAllPastACancelAndAFailure();
    void exportsAllSkippingATabClosedDuringADialog();

    void exportsSlicesWithTheChosenFilter_data();
    void exportsSlicesWithTheChosenFilter();
    void exportsNoSlicesWithoutSlices();

    void printsOnePageShowingTheShapes();
    void previewsTheCurrentViewAndPrintsThroughIt();
    void previewsNothingWithoutAView();
    void saysWhenAPrintCannotStart_data();
    void saysWhenAPrintCannotStart();

    void insertsTheChosenImages();
    void insertsNothingWhenCancelled();
    void imageBrushSharesTheLastFolder();

    void editsAGroupOnAPaperOfItsSize();
    void savingTheGroupTabRecordsItInTheSource();
    void editsEachGroupOnceAndSelectsItsTab();

    void savesTheSelectionAsAMaterialOfTheEntrysCategory();
    void savesNoMaterialWithoutSelectionOrEntry();

private:
    QString path(const QString &name) const { return QDir(m_files->path()).filePath(name); }
    SkinTabControl *tabControl() const { return tabs(*m_window); }
    // A document tab of the red page: a red box and a blue diamond.
    SketchDocumentView *openRedPage(const QString &name);
    QString picture(const QString &name) const;
    // A page that is no document, as the material catalogue is.
    SketchView *addPlainPage();
    // A file where a folder is expected, so that writes below it fail.
    QString blockedPath(const QString &name) const;

    Home m_home;
    QTemporaryDir *m_files = nullptr;
    MainWindow *m_window = nullptr;
};

void TestMainWindowExport::initTestCase()
{
    QVERIFY(m_home.install());
}

void TestMainWindowExport::init()
{
    // The shared last folder is reset so that a folder left by an earlier test does not become the
    // first dialog's starting directory.
    FileDialogs::setLastFolder(QString());
    m_files = new QTemporaryDir;
    QVERIFY(m_files->isValid());
    m_window = new MainWindow;
    m_window->show();
}

void TestMainWindowExport::cleanup()
{
    // The window goes before the temporary folder, so its open documents are closed before their
    // files are removed.
    delete m_window;
    m_window = nullptr;
    delete m_files;
    m_files = nullptr;
}

SketchDocumentView *TestMainWindowExport::openRedPage(const QString &name)
{
    const QString file = path(name);
    // This returns null when the fixture cannot be written, which makes the callers' QVERIFY(view)
    // fail.
    if (!writeFile(file, programfixture::redPage()))
        return nullptr;
    m_window->openFiles({file});
    return m_window->currentDocumentView();
}

QString TestMainWindowExport::picture(const QString &name) const
{
    // The picture is 40 x 30 and filled with dark cyan. The result is an empty string when the
    // save fails, for example for a suffix with no known format.
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    const QString file = path(name);
    return image.save(file) ? file : QString();
}

SketchView *TestMainWindowExport::addPlainPage()
{
    // The page holds a plain SketchView, not a document view, so the document exports are expected
    // to pass it over.
    QWidget *page = tabControl()->addPage(QString("Material Library"), true);
    auto *view = new SketchView(page);
    view->show();
    return view;
}

QString TestMainWindowExport::blockedPath(const QString &name) const
{
    // The "blocker" file stands where a folder would have to be. For example, blockedPath("b.png")
    // gives <files>/blocker/b.png, which cannot be created.
    writeFile(path("blocker"), "a file, not a folder");
    return path("blocker/") + name;
}

// --- Image exports ----------------------------------------------------------------

void TestMainWindowExport::exportsTheCurrentPage()
{
    SketchDocumentView *view = openRedPage("page.slf");
    QVERIFY(view);
    DialogScript script;
    // The answer has no suffix, so the file is named from the chosen JPEG filter: page.jpg.
    script.answerFile(path("page"), "JPEG Images(*.jpg)");
    m_window->exportToImage();

    QCOMPARE(script.unexpected(), QStringList());
    QCOMPARE(script.fileRequests().size(), 1);
    QCOMPARE(script.fileRequests().first().caption, QString("Save"));
    // The title in the document's own folder.
    QCOMPARE(script.fileRequests().first().directory, path("page"));
    // The chosen filter's suffix, and its format.
    const QImage image(path("page.jpg"), "JPG");
    QCOMPARE(image.size(), QSize(842, 595));
    // Pixel (200,170) lies inside the red box, so it must be strongly red and low in green.
    QVERIFY(qRed(image.pixel(200, 170)) > 160 && qGreen(image.pixel(200, 170)) < 80);
}

void TestMainWindowExport::exportsTheLayersAndTheSelectedShapes()
{
    SketchDocumentView *view = openRedPage("page.slf");
    QVERIFY(view);
    DialogScript script;
    script.answerFile(path("layers.png"));
    m_window->exportLayersToImage();
    QVERIFY(QFile::exists(path("layers.png")));
    // Each layer gets its own file. The second layer's file is named with "[1]" before the suffix.
    QVERIFY(QFile::exists(path("layers[1].png")));

    // Nothing selected: no dialog at all.
    m_window->exportShapeToImage();
    // With nothing selected, the shape export asked for no file, so the count is still 1.
    QCOMPARE(script.fileRequests().size(), 1);
    view->currentLayer()->shapes().first()->setSelected(true);
    script.answerFile(path("shape.png"));
    m_window->exportShapeToImage();
    QCOMPARE(script.unexpected(), QStringList());
    // The red box, 200 x 150, and 2 pixels around it.
    QCOMPARE(QImage(path("shape.png")).size(), QSize(204, 154));
}

// A folder that cannot be made, a full disk, a disk that fills up in the
// middle of a picture (a bitmap, larger than the room left): each export
// says so once, naming the file and, for a file that could not be written,
// the system's reason.
void TestMainWindowExport::reportsEveryFailedWrite_data()
{
    // There are four commands and three obstacles, which makes twelve rows named, for example,
    // "page, full disk".
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("said");
    const QString reason = QStringLiteral(": No space left on device");
    for (const char *obstacle : {"blocked", "full disk", "filling disk"}) {
        const bool blocked = qstrcmp(obstacle, "blocked") == 0;
        const QByteArray on = QByteArray(", ") + obstacle;
        QTest::newRow("page" + on) << "exportToImage" << obstacle
                                   << (blocked ? "blocker/out.png: Not a directory" : "disk/out.bmp" + reason);
        QTest::newRow("layers" + on) << "exportLayersToImage" << obstacle
                                     << (blocked ? "blocker/out.png: Not a directory" : "disk/out.bmp" + reason);
        QTest::newRow("shapes" + on) << "exportShapeToImage" << obstacle
                                     << (blocked ? "blocker/out.png: Not a directory" : "disk/out.bmp" + reason);
        QTest::newRow("slices" + on) << "exportToSliceImages" << obstacle
                                     << (blocked ? "blocker/out." : "disk/out/Slice_1.bmp" + reason);
    }
}

void TestMainWindowExport::reportsEveryFailedWrite()
{
    QFETCH(QString, command);
    QFETCH(QString, obstacle);
    QFETCH(QString, said);
    std::unique_ptr<FullDisks> disks;
    // The blocked rows need no disk. The others need a mount namespace and skip without one.
    if (obstacle != "blocked") {
        disks = std::make_unique<FullDisks>();
        if (!disks->isActive())
            QSKIP("no mount namespace of our own here");
        QVERIFY(QDir().mkdir(path("disk")));
        // A 1 MiB disk covers the folder and is then filled until 0 or 4096 bytes are left.
        QVERIFY(disks->coverWithDisk(path("disk"), 1024 * 1024));
        QVERIFY(FullDisks::fill(path("disk"), obstacle == "full disk" ? 0 : 4096));
    }
    SketchDocumentView *view = openRedPage("page.slf");
    QVERIFY(view);
    // A selection and a 300 x 300 slice give the shape and slice exports something to write.
    view->selectAll();
    auto *slice = new SketchSlice(view->document());
    slice->setRect(QRect(0, 0, 300, 300));
    view->document()->slices().append(slice);
    // The spy must see exactly one failure per export.
    QSignalSpy failed(view, &SketchDocumentView::imageExportFailed);

    DialogScript script;
    script.answerFile(disks ? path("disk/out.bmp") : blockedPath("out.png"));
    script.answerBox(SkinMessageBox::ResultOk);
    // The command is called by its slot name. invokeMethod returns false if the window has no such
    // slot.
    QVERIFY(QMetaObject::invokeMethod(m_window, command.toLatin1().constData()));

    QCOMPARE(script.unexpected(), QStringList());
    QCOMPARE(script.boxes().size(), 1);
    QCOMPARE(script.boxes().first().title, QString("Save"));
    const QString text = script.boxes().first().text;
    // startsWith lets the system's reason or a further file name follow the expected path.
    QVERIFY2(text.startsWith("The image could not be written to " + path(said)), qPrintable(text));
    QCOMPARE(failed.count(), 1);
}

void TestMainWindowExport::exportsAllDocumentsInTabOrder()
{
    QVERIFY(openRedPage("first.slf"));
    // The plain page sits at index 1, between two documents, and must not produce a dialog.
    addPlainPage();
    QVERIFY(openRedPage("second.slf"));
    // Whichever tab is current, the order is the tabs'.
    tabControl()->setCurrentIndex(1);
    DialogScript script;
    script.answerFile(path("one.png"));
    script.answerFile(path("two.png"));
    m_window->exportAllToImages();

    QCOMPARE(script.unexpected(), QStringList());
    QCOMPARE(script.fileRequests().size(), 2);
    // Each dialog starts at its document's path without the suffix.
    QCOMPARE(script.fileRequests().at(0).directory, path("first"));
    QCOMPARE(script.fileRequests().at(1).directory, path("second"));
    QCOMPARE(QImage(path("one.png")).size(), QSize(842, 595));
    QCOMPARE(QImage(path("two.png")).size(), QSize(842, 595));
}

void TestMainWindowExport::exportsAllPastACancelAndAFailure()
{
    for (const char *name : {"a.slf", "b.slf", "c.slf"})
        QVERIFY(openRedPage(name));
    DialogScript script;
    // The answers are used in order: cancel for a, a blocked path for b plus OK on its error box,
    // and a real file for c.
    script.cancelFile();
    script.answerFile(blockedPath("b.png"));
    script.answerBox(SkinMessageBox::ResultOk);
    script.answerFile(path("c.png"));
    m_window->exportAllToImages();

    QCOMPARE(script.unexpected(), QStringList());
    // A cancel and a failure both let the export go on to the next document, so all three were
    // asked for.
    QCOMPARE(script.fileRequests().size(), 3);
    QCOMPARE(script.boxes().size(), 1);
    QVERIFY(QFile::exists(path("c.png")));
}

void TestMainWindowExport::exportsAllSkippingATabClosedDuringADialog()
{
    for (const char *name : {"a.slf", "b.slf", "c.slf"})
        QVERIFY(openRedPage(name));
    QStringList asked;
    // Each answer is the proposed directory plus ".png". For example, <files>/a gives
    // <files>/a.png.
    FileDialogs::ScopedAnswerHook hook([&](const FileDialogs::Request &request) {
        asked.append(QFileInfo(request.directory).fileName());
        // While the first dialog is open, the second tab goes.
        if (asked.size() == 1)
            tabControl()->removePage(1);
        return QStringList{request.directory + ".png"};
    });
    m_window->exportAllToImages();

    QCOMPARE(asked, QStringList({"a", "c"}));
    QVERIFY(QFile::exists(path("a.png")));
    QVERIFY(QFile::exists(path("c.png")));
}

// --- Slices ------------------------------------------------------------------------------

void TestMainWindowExport::exportsSlicesWithTheChosenFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("files");
    // The expected names come from a name-sorted listing of the folder: the slice folder "out",
    // out.html for the HTML filter, and the document itself.
    QTest::newRow("only images") << "Only Images (*.png)" << QStringList{"out", "out.slf"};
    QTest::newRow("html and images") << "HTML and Images (*.html)" << QStringList{"out", "out.html", "out.slf"};
}

void TestMainWindowExport::exportsSlicesWithTheChosenFilter()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, files);
    SketchDocumentView *view = openRedPage("out.slf");
    QVERIFY(view);
    auto *slice = new SketchSlice(view->document());
    slice->setRect(QRect(0, 0, 400, 595));
    view->document()->slices().append(slice);
    // The slice grid is rebuilt after the slice is appended and before the export runs.
    view->document()->updateSliceGrid();

    DialogScript script;
    script.answerFile(path("out"), filter);
    m_window->exportToSliceImages();

    QCOMPARE(script.unexpected(), QStringList());
    const FileDialogs::Request &request = script.fileRequests().first();
    QCOMPARE(request.caption, QString("Save"));
    // The document's folder, no name proposed.
    QCOMPARE(request.directory, m_files->path());
    // The HTML filter comes first, and the dialog's parent is the tab control.
    QCOMPARE(request.filter, QString("HTML and Images (*.html);;Only Images (*.png)"));
    QCOMPARE(request.parent, static_cast<QWidget *>(tabControl()));
    QCOMPARE(QDir(m_files->path()).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name), files);
    // Even with the HTML filter, every slice image is a PNG.
    const QStringList images = QDir(path("out")).entryList(QDir::Files);
    QVERIFY(!images.isEmpty());
    for (const QString &image : images)
        QVERIFY2(image.endsWith(".png"), qPrintable(image));
}

void TestMainWindowExport::exportsNoSlicesWithoutSlices()
{
    QVERIFY(openRedPage("out.slf"));
    DialogScript script;
    m_window->exportToSliceImages();
    // A document without slices asks for no file and shows no message.
    QCOMPARE(script.fileRequests().size(), 0);
    QCOMPARE(script.unexpected(), QStringList());
}

// --- Printing ------------------------------------------------------------------------------

void TestMainWindowExport::printsOnePageShowingTheShapes()
{
    // The printed PDF is checked by rendering it with pdftoppm, so the test skips without it.
    if (QStandardPaths::findExecutable("pdftoppm").isEmpty())
        QSKIP("pdftoppm (poppler-utils) is not installed");
    QVERIFY(openRedPage("page.slf"));
    {
        // The printer exists only inside this block, so it is gone before pdftoppm reads the file.
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path("page.pdf"));
        m_window->printDocument(&printer);
    }
    QProcess render;
    // pdftoppm renders at 72 dpi and writes one PNG per page, each named starting with "printed".
    render.start("pdftoppm", {"-png", "-r", "72", path("page.pdf"), path("printed")});
    QVERIFY(render.waitForFinished(childWaitMilliseconds));
    QCOMPARE(render.exitCode(), 0);
    const QStringList pages = QDir(m_files->path()).entryList({"printed*.png"}, QDir::Files);
    QCOMPARE(pages.size(), 1);
    const QImage page(path(pages.first()));
    int red = 0;
    int blue = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            // Each comparison adds 1 when true and 0 when false, so these count strongly red and
            // strongly blue pixels.
            red += c.red() > 160 && c.green() < 80 && c.blue() < 80;
            blue += c.blue() > 160 && c.red() < 80;
        }
    }
    // Both shapes, each a good part of its area.
    QVERIFY2(red > 1000, qPrintable(QString::number(red)));
    QVERIFY2(blue > 1000, qPrintable(QString::number(blue)));
}

void TestMainWindowExport::previewsTheCurrentViewAndPrintsThroughIt()
{
    m_window->newFile();
    QString title;
    QSize size;
    QString pdf = path("preview.pdf");
    // Only the preview is handled; any other dialog is cancelled. The output goes to a PDF, and
    // the dialog's own printDocument is called.
    SkinDialog::ScopedAnswerHook hook([&](SkinDialog *dialog) {
        auto *preview = qobject_cast<SkinPrintPreviewDialog *>(dialog);
        if (!preview)
            return int(SkinDialog::ResultCancel);
        title = preview->windowTitle();
        size = preview->size();
        preview->printer()->setOutputFormat(QPrinter::PdfFormat);
        preview->printer()->setOutputFileName(pdf);
        // The print button paints through the window's printDocument.
        preview->printDocument();
        return preview->result();
    });
    m_window->printPreview();
    // The first new file is "untitled1", and its preview opens at 800 x 500.
    QCOMPARE(title, QString("Print (untitled1)"));
    QCOMPARE(size, QSize(800, 500));
    QVERIFY(QFileInfo(pdf).size() > 0);
}

void TestMainWindowExport::previewsNothingWithoutAView()
{
    int dialogs = 0;
    // The window from init() has no document, so the preview must open no dialog of any kind.
    SkinDialog::ScopedAnswerHook hook([&](SkinDialog *) {
        ++dialogs;
        return int(SkinDialog::ResultCancel);
    });
    m_window->printPreview();
    QCOMPARE(dialogs, 0);
}

void TestMainWindowExport::saysWhenAPrintCannotStart_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("said");
    // Without a printer Qt writes a PDF file, and without its name nothing
    // can start: what the print button met with no printer installed.
    QTest::newRow("no printer") << QString() << "No printer is installed, so the document could not be printed.";
    // The %1 is filled with the native form of the output path before the comparison.
    QTest::newRow("a folder that does not exist") << "missing/page.pdf"
                                                  << "The document could not be printed to the file %1.";
    QTest::newRow("printed") << "page.pdf" << QString();
}

// The print button of the preview, pressed as the user does: a printout that
// cannot start is said in an error box over the preview, and a good one
// claims nothing.
void TestMainWindowExport::saysWhenAPrintCannotStart()
{
    QFETCH(QString, file);
    QFETCH(QString, said);
    // The "no printer" row keeps the name empty instead of joining it to the folder.
    const QString output = file.isEmpty() ? QString() : path(file);
    QVERIFY(openRedPage("page.slf"));
    QStringList boxes;
    QList<int> icons;
    QWidget *over = nullptr;
    SkinDialog::ScopedAnswerHook hook([&](SkinDialog *dialog) {
        if (auto *box = qobject_cast<SkinMessageBox *>(dialog)) {
            boxes.append(box->windowTitle() + ": " + box->text());
            icons.append(box->icon());
            over = QApplication::activeModalWidget();
            return int(SkinMessageBox::ResultOk);
        }
        auto *preview = qobject_cast<SkinPrintPreviewDialog *>(dialog);
        if (!preview)
            return int(SkinDialog::ResultCancel);
        preview->printer()->setOutputFormat(QPrinter::PdfFormat);
        preview->printer()->setOutputFileName(output);
        // Every button labelled "Print" in the command bar is clicked, just as a user would press
        // it.
        for (QPushButton *button : preview->commandBar()->findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("Print"))
                button->click();
        }
        return preview->result();
    });
    m_window->printPreview();
    // An empty expected message is the success row: no box appears and the PDF has content.
    if (said.isEmpty()) {
        QCOMPARE(boxes, QStringList());
        QVERIFY(QFileInfo(output).size() > 0);
        return;
    }
    QCOMPARE(boxes, QStringList("Error: " + said.arg(QDir::toNativeSeparators(output))));
    QCOMPARE(icons, QList<int>{SkinMessageBox::IconError});
    // A failed print leaves no file behind; the empty-name row has no file to check.
    QVERIFY(!QFileInfo::exists(output) || output.isEmpty());
}

// --- Insert image ----------------------------------------------------------------------------

void TestMainWindowExport::insertsTheChosenImages()
{
    m_window->newFile();
    SketchDocumentView *view = m_window->currentDocumentView();
    const QStringList pictures{picture("a.png"), picture("b.png"), picture("c.png")};
    DialogScript script;
    // All three pictures are chosen in one dialog.
    script.answerFiles(pictures);
    m_window->insertImage();

    QCOMPARE(script.unexpected(), QStringList());
    const FileDialogs::Request &request = script.fileRequests().first();
    QCOMPARE(request.kind, FileDialogs::Kind::OpenFiles);
    QCOMPARE(request.caption, QString("Images"));
    QCOMPARE(request.filter, QString("Images(*.png *.jpg *.jpeg *bmp *.gif *.tiff)"));
    QCOMPARE(view->currentLayer()->shapes().size(), 3);
    // One step per picture, each 10 right of and below the one before.
    const QRectF first = view->currentLayer()->shapes().at(0)->boundingRect();
    const QRectF second = view->currentLayer()->shapes().at(1)->boundingRect();
    QCOMPARE(second.topLeft() - first.topLeft(), QPointF(10, 10));
}

void TestMainWindowExport::insertsNothingWhenCancelled()
{
    m_window->newFile();
    DialogScript script;
    script.cancelFile();
    m_window->insertImage();
    QCOMPARE(m_window->currentDocumentView()->currentLayer()->shapes().size(), 0);
    QCOMPARE(script.unexpected(), QStringList());
}

// --- Edit group ----------------------------------------------------------------------------------

// The image brush's picker starts where the window's dialogs were left, and
// leaves its own folder to them, as they do among each other.
void TestMainWindowExport::imageBrushSharesTheLastFolder()
{
    m_window->newFile();
    QVERIFY(QDir(m_files->path()).mkpath("photos"));
    QVERIFY(QDir(m_files->path()).mkpath("textures"));
    // Inserting the photo leaves "photos" as the last folder. The brush's picker must then start
    // there.
    const QString photo = picture("photos/photo.png");
    const QString texture = picture("textures/texture.png");
    DialogScript script;
    script.answerFiles({photo});
    m_window->insertImage();

    QString startedIn;
    // The brush's own picker is answered by this hook, not by the script, so it does not count
    // among the script's file requests.
    SkinImageControl::ScopedFileDialogHook brushDialog(
        [&](QWidget *, const QString &, const QString &directory, const QString &) {
            startedIn = directory;
            return texture;
        });
    // The brush asks a question after the image is chosen, and it is answered No.
    script.answerBox(SkinMessageBox::ResultNo);
    // The fill editor's image page.
    auto *imageControl = m_window->findChild<SkinImageControl *>();
    QVERIFY(imageControl);
    imageControl->openImageFile();
    QCOMPARE(startedIn, path("photos"));

    script.cancelFile();
    m_window->openFile();
    QCOMPARE(script.unexpected(), QStringList());
    QCOMPARE(script.fileRequests().size(), 2);
    // The brush leaves "textures" behind, so the window's next open dialog starts there.
    QCOMPARE(script.fileRequests().last().directory, path("textures"));
}

void TestMainWindowExport::editsAGroupOnAPaperOfItsSize()
{
    m_window->newFile();
    SketchDocumentView *source = m_window->currentDocumentView();
    // The box is 100.5 x 40.4 and the paper is 101 x 40, so each size is rounded to the nearest
    // whole number.
    SketchShape *box = makeBox(source->currentLayer(), QRectF(10, 20, 100.5, 40.4));
    SketchGroup *group = groupShapes(source->currentLayer(), {box});
    // The spy checks that opening the group tab changed the selected tab at least once.
    QSignalSpy changed(tabControl(), &SkinTabControl::selectedIndexChanged);

    m_window->editGroup();
    SketchDocumentView *editing = m_window->currentDocumentView();
    QVERIFY(editing != source);
    QCOMPARE(editing->editedGroup(), group);
    QCOMPARE(editing->sourceDocument(), source->document());
    QCOMPARE(editing->paperSize(), QSize(101, 40));
    QCOMPARE(editing->title(), QString("Editing Group"));
    // The tab's text adds the zoom to the view's title.
    QCOMPARE(tabTexts(*m_window).last(), QString("Editing Group @ 100%"));
    QCOMPARE(editing->document()->layers().first()->shapes().size(), 1);
    QVERIFY(changed.count() >= 1);
    // The source is as it was.
    QCOMPARE(group->shapes().size(), 1);
    QCOMPARE(source->currentLayer()->shapes().size(), 1);
}

void TestMainWindowExport::savingTheGroupTabRecordsItInTheSource()
{
    m_window->newFile();
    SketchDocumentView *source = m_window->currentDocumentView();
    SketchGroup *group = groupShapes(source->currentLayer(), {makeBox(source->currentLayer(), QRectF(0, 0, 50, 50))});
    m_window->editGroup();
    SketchDocumentView *editing = m_window->currentDocumentView();
    makeBox(editing->currentLayer(), QRectF(60, 0, 20, 20));
    // The group tab is marked modified so that saving it has changes to record.
    modify(editing);

    DialogScript script;
    // Saving the group tab at index 1 shows no dialog. Instead, it records a "groupEdited" step in
    // the source and puts both boxes into the group.
    QVERIFY(m_window->saveView(1));
    QCOMPARE(source->commandManager()->lastCommand()->text(), QString("groupEdited"));
    QCOMPARE(group->shapes().size(), 2);
    QCOMPARE(script.unexpected(), QStringList());
}

void TestMainWindowExport::editsEachGroupOnceAndSelectsItsTab()
{
    m_window->newFile();
    SketchDocumentView *source = m_window->currentDocumentView();
    SketchLayer *layer = source->currentLayer();
    SketchGroup *first = groupShapes(layer, {makeBox(layer, QRectF(0, 0, 50, 50))});
    SketchGroup *second = groupShapes(layer, {makeBox(layer, QRectF(100, 0, 30, 30))});
    // Both groups are selected, so one tab opens for each: the first group's at 1 and the second's
    // at 2, which becomes current.
    m_window->editGroup();
    QCOMPARE(tabControl()->pages().size(), 3);
    QCOMPARE(m_window->currentDocumentView()->editedGroup(), second);

    tabControl()->setCurrentIndex(0);
    // Both tabs exist already, so nothing new opens and the second group's tab is selected again.
    m_window->editGroup();
    QCOMPARE(tabControl()->pages().size(), 3);
    QCOMPARE(m_window->currentDocumentView()->editedGroup(), second);
    QCOMPARE(m_window->findGroupEditingView(first), m_window->sketchViewAt(1));

    // Nothing selected that is a group: nothing opens.
    tabControl()->setCurrentIndex(0);
    // With both groups deselected, no group is selected, and editGroup opens nothing.
    first->setSelected(false);
    second->setSelected(false);
    m_window->editGroup();
    QCOMPARE(tabControl()->pages().size(), 3);
}

// --- Save as material ---------------------------------------------------------------------------

void TestMainWindowExport::savesTheSelectionAsAMaterialOfTheEntrysCategory()
{
    SketchDocumentView *view = openRedPage("page.slf");
    QVERIFY(view);
    auto *box = m_window->findChild<SketchMaterialBox *>("materialBox");
    QVERIFY(box);
    const int before = box->materialFile()->materials().size();
    view->currentLayer()->shapes().first()->setSelected(true);
    QMenu *entries = m_window->findChild<QMenu *>("menuSaveAsMaterial");
    // There are seven entries, and the entry's index is the category the saved material gets.
    QCOMPARE(entries->actions().size(), 7);
    // The third entry: "Bubble".
    entries->actions().at(2)->trigger();

    const QList<SketchMaterial *> &materials = box->materialFile()->materials();
    QCOMPARE(materials.size(), before + 1);
    QCOMPARE(materials.last()->category(), 2);
    QCOMPARE(materials.last()->shapes().size(), 1);
    QCOMPARE(box->currentCategory(), 2);
    // Saving writes the library file and switches the panel to the new material's category.
    QVERIFY(QFile::exists(box->libraryFilePath()));
    // The document keeps its shapes and its selection.
    QCOMPARE(view->currentLayer()->shapes().size(), 2);
    QVERIFY(view->currentLayer()->shapes().first()->isSelected());
    // Saving a material leaves the document unmodified.
    QVERIFY(!view->isModified());
}

void TestMainWindowExport::savesNoMaterialWithoutSelectionOrEntry()
{
    SketchDocumentView *view = openRedPage("page.slf");
    QVERIFY(view);
    auto *box = m_window->findChild<SketchMaterialBox *>("materialBox");
    QVERIFY(box);
    const int before = box->materialFile()->materials().size();
    QMenu *entries = m_window->findChild<QMenu *>("menuSaveAsMaterial");
    // With nothing selected, even a valid entry saves nothing.
    entries->actions().at(0)->trigger();
    QCOMPARE(box->materialFile()->materials().size(), before);
    // Selected, but with a number that is no entry's.
    view->currentLayer()->shapes().first()->setSelected(true);
    // There are seven entries, so the valid categories are 0 to 6. Both -1 and 7 fall outside that
    // range.
    m_window->saveAsMaterial(-1);
    m_window->saveAsMaterial(7);
    QCOMPARE(box->materialFile()->materials().size(), before);
    // Called directly with an entry's category, it saves as the entry does.
    m_window->saveAsMaterial(4);
    QCOMPARE(box->materialFile()->materials().size(), before + 1);
    QCOMPARE(box->materialFile()->materials().last()->category(), 4);
}

QTEST_MAIN(TestMainWindowExport)
#include "tst_mainwindowexport.moc"
