// Exporting the page, its layers and the selected shapes to image files.
#include "support/history.h"
#include "support/input.h"
#include "support/modaldriver.h"
#include "support/paintcounter.h"
#include "support/pixels.h"
#include "support/pngfile.h"
#include "support/shapes.h"

#include "app/sketchlayerthumbnails.h"
#include "editor/sketchdocumentview.h"
#include "model/sketchdocument.h"
#include "model/sketchgroup.h"
#include "model/sketchlayer.h"
#include "model/sketchshape.h"
#include "model/sketchslice.h"
#include "model/sketchstroke.h"
#include "model/skinbrush.h"
#include "skin/windows/skinmessagebox.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

// Qt Test fixture for image export: init() gives each test a fresh temporary folder and a 1000×800
// view, tests drive the view's export calls directly or through its file dialogs, and cleanup()
// tears both down again.
class TestImageExport : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs before every test, so no file, shape or dialog count carries over from one test to the
    // next.
    void init();
    // Clears the message-box hook, stops the dialog driver, and only then deletes the view and
    // folder.
    void cleanup();

    void formatFollowsTheSuffix_data();
    void formatFollowsTheSuffix();
    void borderOnlyWhenAsked();
    void selectedShapesAreCutOut();
    void nothingToExportWithoutAnEditableShape();
    void layerImageFileName_data();
    void layerImageFileName();
    void layersGetPicturesOfTheirOwn();
    void unwritableTargetsAreReported();
    void interactiveExportAsksForTheName();
    void noPictureShowsTheHandlesOfASelectedMember_data();
    void noPictureShowsTheHandlesOfASelectedMember();

private:
    // Valid only between init() and cleanup(), while m_dir is set.
    QString path(const QString &name) const { return m_dir->filePath(name); }
    // Needs at least one layer, since first() on an empty list is undefined; a new document is
    // relied on to have one.
    SketchLayer *layer() const { return m_view->document()->layers().first(); }
    // Answers the next file dialog with the name, or cancels it for an empty
    // name; counts the dialogs it saw.
    void answerNextFileDialog(const QString &fileName);
    // The page's picture made the way named: an export, a slice image, a
    // print or a layer thumbnail.
    QImage pictureMadeBy(const QString &way);

    SketchDocumentView *m_view = nullptr;
    QTemporaryDir *m_dir = nullptr;
    // Counts distinct file dialogs answered since init(), not calls of the callback.
    int m_dialogs = 0;
    std::unique_ptr<ModalDriver> m_driver;
    // A QPointer turns null once its dialog is deleted, so a later dialog is counted even if it
    // reuses the address.
    QPointer<QWidget> m_lastDialog;
};

void TestImageExport::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    m_view = new SketchDocumentView;
    m_view->resize(1000, 800);
    m_dialogs = 0;
    // A dialog that never came must not answer the next test's.
    m_driver = std::make_unique<ModalDriver>();
}

void TestImageExport::cleanup()
{
    // A test's hook may capture its own local list by reference, and a failing QVERIFY returns
    // before that test resets it, so the hook is cleared here as well.
    SkinMessageBox::setAnswerHook(SkinMessageBox::AnswerHook());
    m_driver.reset();
    delete m_view;
    m_view = nullptr;
    delete m_dir;
    m_dir = nullptr;
}

void TestImageExport::answerNextFileDialog(const QString &fileName)
{
    // The callback is handed to the driver, which runs it when a QFileDialog opens; the export
    // call that opens the dialog comes after this registration.
    m_driver->answer<QFileDialog>([this, fileName](QFileDialog *dialog) {
        // The driver may act on one dialog more than once.
        if (dialog != m_lastDialog) {
            m_lastDialog = dialog;
            ++m_dialogs;
        }
        if (fileName.isEmpty()) {
            // Rejecting is a cancel, so the export under test sees no file name.
            dialog->reject();
            return;
        }
        // Looks up the name field by object name, which only a non-native QFileDialog has; a
        // failing QVERIFY here returns from the lambda only.
        auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(edit);
        edit->setText(fileName);
        static_cast<QDialog *>(dialog)->accept();
    });
}

// Each row gives a file name, the bytes its file must start with, and whether the exported paper
// keeps alpha.
void TestImageExport::formatFollowsTheSuffix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("magic");
    QTest::addColumn<bool>("transparent");

    QTest::newRow("png") << "page.png" << QByteArray("\x89PNG") << true;
    QTest::newRow("jpg") << "page.jpg" << QByteArray("\xFF\xD8") << false;
    // The suffix is matched without regard to case, so ".JPEG" still gives a JPEG file.
    QTest::newRow("JPEG typed in capitals") << "page.JPEG" << QByteArray("\xFF\xD8") << false;
    QTest::newRow("bmp") << "page.bmp" << QByteArray("BM") << false;
}

void TestImageExport::formatFollowsTheSuffix()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, magic);
    QFETCH(bool, transparent);

    // With transparent paper only a format with alpha can keep a corner transparent; the others
    // must come out opaque white.
    m_view->setPaperColor(SkinBrush::transparentBrush());
    addBox(layer(), 300, 200, 100, 100, Qt::red);
    // The second argument asks for the paper border; false leaves the corner pixel free of it.
    QVERIFY(m_view->exportToImageFile(path(name), false));

    QFile file(path(name));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.read(magic.size()) == magic);
    file.close();
    // JPEG rows are read with the format named outright; the others let QImage detect the format.
    const QImage image(path(name), magic.startsWith("\xFF") ? "JPG" : nullptr);
    QCOMPARE(image.size(), QSize(842, 595));
    const QColor corner = image.pixelColor(1, 1);
    if (transparent) {
        QCOMPARE(corner.alpha(), 0);
    } else {
        QCOMPARE(corner.alpha(), 255);
        QVERIFY(sameColor(image, 1, 1, Qt::white, 3));
    }
    // The shapes are there, fitted into the page.
    QVERIFY(sameColor(image, 350, 250, Qt::red, 40));
    // At the fastest deflate level: half the encode time of the default.
    if (magic.startsWith("\x89PNG"))
        QCOMPARE(pngfile::deflateLevelClass(path(name)), 0);
}

void TestImageExport::borderOnlyWhenAsked()
{
    // The border is set in both cases, so only the export flag decides whether it is drawn; column
    // 0 is where it would lie.
    m_view->setPaperBorder(SketchStroke(Qt::black, 1, 0));
    QVERIFY(m_view->exportToImageFile(path("plain.png"), false));
    QVERIFY(m_view->exportToImageFile(path("framed.png"), true));
    QVERIFY(sameColor(QImage(path("plain.png")), 0, 100, Qt::white, 3));
    QVERIFY(sameColor(QImage(path("framed.png")), 0, 100, Qt::black, 60));
    // An empty file name fails rather than writing anything.
    QVERIFY(!m_view->exportToImageFile(QString(), false));
}

void TestImageExport::selectedShapesAreCutOut()
{
    // The first box spans x 200–300 and y 200–250.
    SketchShape *shape = addBox(layer(), 200, 200, 100, 50, Qt::blue);
    SketchShape *locked = addBox(layer(), 500, 300, 20, 20, Qt::green);
    selectShape(shape);
    QVERIFY(m_view->exportShapeToImageFile(path("shape.png")));
    // The 100×50 box comes out as 104×54, 4 pixels wider and taller than the shape.
    QCOMPARE(QImage(path("shape.png")).size(), QSize(104, 54));

    // Locked selected shapes are part of the picture.
    selectShape(locked);
    locked->setLocked(true);
    // Union of both boxes: x 200–520 and y 200–320, so 320×120, plus the same 4 gives 324×124.
    const QPixmap both = m_view->renderSelectedShapesToPixmap(false, QStringLiteral("PNG"));
    QCOMPARE(both.size(), QSize(324, 124));
}

void TestImageExport::nothingToExportWithoutAnEditableShape()
{
    SketchShape *locked = addBox(layer(), 200, 200, 100, 50, Qt::blue);
    selectShape(locked);
    locked->setLocked(true);
    QVERIFY(!m_view->exportShapeToImageFile(path("shape.png")));
    QVERIFY(!QFile::exists(path("shape.png")));

    // No dialog is shown either.
    answerNextFileDialog(QString());
    m_view->exportShapeToImage();
    // Lets any queued dialog open before the count is read.
    QCoreApplication::processEvents();
    QCOMPARE(m_dialogs, 0);
}

// The number goes in brackets before the last dot of the file part only; dots in folders, and a
// file part that starts with a dot, give no suffix, and a backslash counts as a separator.
void TestImageExport::layerImageFileName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("expected");

    QTest::newRow("suffix") << "/work/page.png" << 1 << "/work/page[1].png";
    QTest::newRow("last dot") << "/work/page.v2.png" << 3 << "/work/page.v2[3].png";
    QTest::newRow("dotted folder") << "/a.b/page.png" << 2 << "/a.b/page[2].png";
    QTest::newRow("dotted folder, no suffix") << "/a.b/page" << 1 << "/a.b/page[1]";
    QTest::newRow("no suffix") << "page" << 12 << "page[12]";
    QTest::newRow("backslashes") << "C:\\a.b\\page" << 1 << "C:\\a.b\\page[1]";
    QTest::newRow("dot first") << "/work/.png" << 1 << "/work/.png[1]";
}

void TestImageExport::layerImageFileName()
{
    QFETCH(QString, name);
    QFETCH(int, number);
    QFETCH(QString, expected);
    QCOMPARE(SketchDocumentView::layerImageFileName(name, number), expected);
}

void TestImageExport::layersGetPicturesOfTheirOwn()
{
    SketchDocument *document = m_view->document();
    auto *hidden = new SketchLayer(document, QStringLiteral("Hidden"));
    auto *top = new SketchLayer(document, QStringLiteral("Top"));
    // Appended after the default layer, so the files are numbered default [1], hidden [2], top
    // [3].
    document->layers() << hidden << top;
    addBox(layer(), 100, 100, 100, 100, Qt::red);
    addBox(hidden, 300, 100, 100, 100, Qt::green);
    addBox(top, 500, 100, 100, 100, Qt::blue);
    hidden->setVisible(false);
    m_view->setPaperBorder(SketchStroke(Qt::black, 1, 0));

    // A folder with a dot and a name without a suffix: the page picture is
    // not replaced by a layer's.
    const QString name = path("a.b/page");
    QVERIFY(m_view->exportLayersToImageFiles(name));

    const QImage page(name);
    const QImage first(path("a.b/page[1]"));
    const QImage second(path("a.b/page[2]"));
    const QImage third(path("a.b/page[3]"));
    QVERIFY(!page.isNull() && !first.isNull() && !second.isNull() && !third.isNull());
    // The bracket must not land on the folder's dot.
    QVERIFY(!QFile::exists(path("a[1].b/page")));

    QVERIFY(sameColor(page, 150, 150, Qt::red, 40));
    // The hidden layer is left out of the page picture, so its box's place is white.
    QVERIFY(sameColor(page, 350, 150, Qt::white, 3));
    QVERIFY(sameColor(page, 550, 150, Qt::blue, 40));
    QVERIFY(sameColor(first, 150, 150, Qt::red, 40));
    QVERIFY(sameColor(first, 550, 150, Qt::white, 3));
    // The hidden layer still gets its picture.
    QVERIFY(sameColor(second, 350, 150, Qt::green, 40));
    QVERIFY(sameColor(third, 550, 150, Qt::blue, 40));
    // Every picture has the border.
    for (const QImage &image : {page, first, second, third})
        QVERIFY(sameColor(image, 0, 300, Qt::black, 60));
}

void TestImageExport::unwritableTargetsAreReported()
{
    // A folder that cannot be made: its parent is a file.
    QFile blocker(path("blocker"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QString target = path("blocker/sub/page.png");

    selectShape(addBox(layer(), 10, 10, 10, 10, Qt::red));
    // The direct calls only return false here; no warning hook is set yet.
    QVERIFY(!m_view->exportToImageFile(target, true));
    QVERIFY(!m_view->exportLayersToImageFiles(target));
    QVERIFY(!m_view->exportShapeToImageFile(target));

    // The user is told in a warning box that names the file.
    QStringList warnings;
    // Records each warning's text and answers Ok, so no box waits for a user.
    SkinMessageBox::setAnswerHook([&warnings](SkinMessageBox *box) {
        warnings.append(box->text());
        return int(SkinMessageBox::ResultOk);
    });
    // The signal carries the target path as its first argument.
    QSignalSpy failed(m_view, &SketchDocumentView::imageExportFailed);
    answerNextFileDialog(target);
    m_view->exportToImage();
    QCOMPARE(m_dialogs, 1);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(failed.first().first().toString(), target);
    QCOMPARE(warnings.size(), 1);
    // The warning shows the path with the platform's separators.
    QVERIFY(warnings.first().contains(QDir::toNativeSeparators(target)));

    answerNextFileDialog(target);
    m_view->exportLayersToImages();
    answerNextFileDialog(target);
    m_view->exportShapeToImage();
    // Reset before the checks, so a failing check leaves no hook pointing at the local list.
    SkinMessageBox::setAnswerHook(SkinMessageBox::AnswerHook());
    // Each of the three interactive exports showed one dialog, emitted one failure and one
    // warning.
    QCOMPARE(m_dialogs, 3);
    QCOMPARE(failed.count(), 3);
    QCOMPARE(warnings.size(), 3);
}

void TestImageExport::interactiveExportAsksForTheName()
{
    QSignalSpy failed(m_view, &SketchDocumentView::imageExportFailed);
    m_view->setTitle(QStringLiteral("story"));

    // Cancelling the dialog writes no file at all.
    answerNextFileDialog(QString());
    m_view->exportToImage();
    QCOMPARE(m_dialogs, 1);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList());

    // Typed without a suffix: the chosen filter's is appended.
    answerNextFileDialog(path("story"));
    m_view->exportToImage();
    QVERIFY(QFile::exists(path("story.png")));

    // The chosen name receives the page picture, and the single layer gets "[1]" before the
    // suffix.
    answerNextFileDialog(path("layers.png"));
    m_view->exportLayersToImages();
    QVERIFY(QFile::exists(path("layers.png")));
    QVERIFY(QFile::exists(path("layers[1].png")));

    selectShape(addBox(layer(), 10, 10, 40, 30, Qt::red));
    answerNextFileDialog(path("shape.png"));
    m_view->exportShapeToImage();
    // 40×30 gives 44×34, the same 4-pixel growth as in selectedShapesAreCutOut.
    QCOMPARE(QImage(path("shape.png")).size(), QSize(44, 34));
    QCOMPARE(failed.count(), 0);
}

QImage TestImageExport::pictureMadeBy(const QString &way)
{
    if (way == "page file") {
        const QString name = path(QStringLiteral("page.png"));
        // Removed first, so a failed export returns a null image instead of an older file.
        QFile::remove(name);
        m_view->exportToImageFile(name, true);
        return QImage(name);
    }
    if (way == "layer picture")
        return m_view->renderLayerToPixmap(0, true, QStringLiteral("PNG")).toImage();
    if (way == "selected shapes")
        return m_view->renderSelectedShapesToPixmap(false, QStringLiteral("PNG")).toImage();
    if (way == "slice image") {
        // The image of the slice drawn by hand, among the automatic ones
        // round it.
        const QList<QPixmap> images = m_view->document()->slicePixmaps();
        const QList<SketchSlice *> slices = m_view->document()->sortedSlices();
        // Pairs pixmaps with slices by index, bounded by the shorter list.
        for (int i = 0; i < slices.size() && i < images.size(); ++i) {
            if (!slices.at(i)->isAutoSlice())
                return images.at(i).toImage();
        }
        // Null when no slice is drawn by hand; the caller rejects a null picture.
        return QImage();
    }
    // Print and thumbnail draw onto a white, paper-sized canvas.
    QImage picture(m_view->paperSize(), QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::white);
    if (way == "print") {
        m_view->print(&picture);
    } else {
        // A panel of its own each time: a kept thumbnail follows the
        // shapes' look, not the selection.
        SketchLayerThumbnails thumbnails(nullptr);
        QPainter painter(&picture);
        const QRectF box(0, 0, 120, 90);
        // Painted before and after makeWanted(), so the result shows the thumbnail as it stands
        // once makeWanted() has run.
        thumbnails.paint(&painter, box, layer());
        thumbnails.makeWanted();
        thumbnails.paint(&painter, box, layer());
    }
    return picture;
}

void TestImageExport::noPictureShowsTheHandlesOfASelectedMember_data()
{
    QTest::addColumn<QString>("way");
    // Six rows; "layer thumbnail" takes the final else branch of pictureMadeBy().
    for (const char *way : {"page file", "layer picture", "selected shapes", "slice image", "print", "layer thumbnail"})
        QTest::newRow(way) << QString::fromLatin1(way);
}

// Walked into a group with the select tool, a selected member shows its
// handles in the view only: every picture of the page is the same as with
// the group alone selected, pixel for pixel.
void TestImageExport::noPictureShowsTheHandlesOfASelectedMember()
{
    QFETCH(QString, way);
    // 400×300 paper, which the 50,50–350,250 slice fits inside and which both boxes fall within.
    m_view->setPaperSize(QSize(400, 300));
    auto *slice = new SketchSlice(m_view->document());
    slice->setRect(QRect(50, 50, 300, 200));
    m_view->document()->slices().append(slice);
    SketchShape *left = makeBox(layer(), QRectF(80, 80, 100, 80));
    left->setFill(SkinBrush(QColor(Qt::yellow)));
    SketchShape *right = makeBox(layer(), QRectF(220, 120, 100, 80));
    right->setFill(SkinBrush(QColor(Qt::cyan)));
    // Taken out of the layer's own list so that only the group holds them.
    for (SketchShape *member : {left, right})
        layer()->shapes().removeOne(member);
    SketchGroup *group = groupShapes(layer(), {left, right});
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    // (130,120) lies inside the left box (80–180, 80–160); it is made relative to the group's
    // top-left, then mapped by the member's transform into view coordinates.
    const QPointF inLeft = m_view->shapeTransform(left).map(QPointF(130, 120) - group->boundingRect().topLeft());
    // A single click selects the whole group.
    clickAt(m_view, inLeft);
    QVERIFY(group->isSelected());
    const QImage groupSelected = pictureMadeBy(way);
    // The view is captured with the group selected, to show later that the member's handles do
    // change it.
    QImage viewBefore(m_view->size(), QImage::Format_ARGB32_Premultiplied);
    m_view->render(&viewBefore);

    // Double-clicking walks into the group and selects the member under the point.
    doubleClickAt(m_view, inLeft);
    QVERIFY(left->isSelected());
    QVERIFY(!groupSelected.isNull());
    // Every picture must be equal pixel for pixel to the one taken with the group selected.
    QCOMPARE(pictureMadeBy(way), groupSelected);
    // The view itself shows the member's handles.
    QImage viewAfter(m_view->size(), QImage::Format_ARGB32_Premultiplied);
    m_view->render(&viewAfter);
    QVERIFY(differingPixels(viewAfter, viewBefore, 0) > 0);
}

QTEST_MAIN(TestImageExport)
#include "tst_imageexport.moc"
