// Drops onto a document view, sent as the drag events a window system
// delivers: materials, URLs and other data; and picture files placed by
// dropImageFiles.
#include "support/childwait.h"
#include "support/dragevents.h"
#include "support/dragsourcerun.h"
#include "support/history.h"
#include "support/nesting.h"
#include "support/input.h"
#include "support/paintcounter.h"
#include "support/pixels.h"
#include "support/shapes.h"
#include "support/xserver.h"

#include "commands/sketchcommandmanager.h"
#include "editor/shapetextedit.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchtexteditor.h"
#include "editor/sketchtool.h"
#include "materials/sketchmaterial.h"
#include "model/sketchdocument.h"
#include "model/sketchlayer.h"
#include "model/sketchpoint.h"
#include "model/sketchshape.h"
#include "model/sketchtextlayout.h"
#include "skin/windows/skinmessagebox.h"
#include "skin/windows/skintabcontrol.h"

#include <QDomDocument>
#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>

namespace {

// A material of a 100 x 50 box and a diagonal line across it.
const QString MaterialText = QStringLiteral(
    "<StoryloomMaterial Guid=\"{m}\" Name=\"two\" Category=\"1\" Size=\"100,50\">\n"
    "    <Shape Behavior=\"1\" Points=\"0,0;100,0;100,50;0,50\"/>\n"
    "    <Shape Closed=\"0\" Points=\"0,0;100,50\"/>\n"
    "</StoryloomMaterial>\n");

struct DragResult
{
    bool enterAccepted = false;
    bool moveAccepted = false;
    bool dropAccepted = false;
    // What the source is told the drop did.
    Qt::DropAction dropAction = Qt::IgnoreAction;
};

// A drop whose source proposes the action, as a text editor proposes a move
// of the text dragged out of it.
class ProposedDrop : public QDropEvent
{
public:
    ProposedDrop(const QPoint &pos, Qt::DropActions actions, const QMimeData *data, Qt::DropAction proposed)
        : QDropEvent(QPointF(pos), actions, data, Qt::LeftButton, Qt::NoModifier)
    {
        default_action = proposed;
        drop_action = proposed;
    }
};

// Enter, move and drop at one point, as a drag from another program that
// offers the actions, proposing a move when it may.
DragResult dragAndDrop(QWidget *view, const QPoint &pos, QMimeData *data,
                       Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction)
{
    DragResult result;
    QDragEnterEvent enter(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &enter);
    result.enterAccepted = enter.isAccepted();
    QDragMoveEvent move(pos, actions, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view, &move);
    result.moveAccepted = move.isAccepted();
    ProposedDrop drop(pos, actions, data, actions & Qt::MoveAction ? Qt::MoveAction : Qt::CopyAction);
    QApplication::sendEvent(view, &drop);
    result.dropAccepted = drop.isAccepted();
    result.dropAction = drop.dropAction();
    return result;
}

QMimeData *textData(const QString &text)
{
    auto *data = new QMimeData;
    data->setText(text);
    return data;
}

QRectF boxOf(const SketchShape *shape)
{
    return QRectF(QPointF(shape->pointX(0), shape->pointY(0)), QPointF(shape->pointX(2), shape->pointY(2)));
}

} // namespace

class TestDrops : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void materialLandsCentredOnTheDropPoint_data();
    void materialLandsCentredOnTheDropPoint();
    void urlsAreHandedOnAndWinOverText();
    void aMaterialIsCopiedWhereTheSourceAllows_data();
    void aMaterialIsCopiedWhereTheSourceAllows();
    void anotherProgramIsNeverToldOfAMove_data();
    void anotherProgramIsNeverToldOfAMove();
    void anotherProgramKeepsItsText();
    void textThatAddsNothingIsRefused_data();
    void textThatAddsNothingIsRefused();
    void dataWithoutTextOrUrlsIsIgnored();
    void nothingIsAddedUnderTheSliceTool();
    void lockedOrHiddenLayerTakesNoDrop();
    void dropMaterialCopiesTheShapes();
    void aMaterialKeepsCharactersBeyondU_FFFF();
    void imageFilesBecomeOneStepOfBoxes();
    void filesThatAreNoPicturesAreSkipped();
    void compressedPicturesKeepTheirFullSizeBox();
    void boxesStayPositiveNearThePaperEdge_data();
    void boxesStayPositiveNearThePaperEdge();
    void imageFilesNeedALayerAndNoSliceTool();

private:
    SketchLayer *layer() const { return m_view->currentLayer(); }
    QString writePicture(const QString &name, const QSize &size)
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(Qt::darkCyan);
        const QString path = m_dir.filePath(name);
        if (!image.save(path, "PNG"))
            qWarning("could not write %s", qPrintable(path));
        return path;
    }

    SketchDocumentView *m_view = nullptr;
    QTemporaryDir m_dir;
    // The message boxes shown, "title|text".
    QStringList m_boxes;
};

void TestDrops::init()
{
    m_boxes.clear();
    SkinMessageBox::setAnswerHook([this](SkinMessageBox *box) {
        m_boxes.append(box->windowTitle() + QLatin1Char('|') + box->text());
        return int(SkinMessageBox::ResultOk);
    });
    QVERIFY(m_dir.isValid());
    m_view = new SketchDocumentView;
    m_view->resize(1000, 800);
}

void TestDrops::cleanup()
{
    delete m_view;
    m_view = nullptr;
    SkinMessageBox::setAnswerHook(SkinMessageBox::AnswerHook());
}

void TestDrops::materialLandsCentredOnTheDropPoint_data()
{
    QTest::addColumn<float>("zoom");
    QTest::addColumn<QPoint>("scroll");
    QTest::addColumn<QPointF>("centre");

    QTest::newRow("zoom 1") << 1.0f << QPoint(0, 0) << QPointF(300, 200);
    QTest::newRow("zoom 2, scrolled") << 2.0f << QPoint(-40, -20) << QPointF(170, 110);
}

void TestDrops::materialLandsCentredOnTheDropPoint()
{
    QFETCH(float, zoom);
    QFETCH(QPoint, scroll);
    QFETCH(QPointF, centre);

    SketchShape *before = addBox(layer(), 10, 10, 5, 5);
    selectShape(before);
    m_view->setZoom(zoom);
    m_view->setScrollX(scroll.x(), false);
    m_view->setScrollY(scroll.y(), false);

    QScopedPointer<QMimeData> data(textData(MaterialText));
    const DragResult result = dragAndDrop(m_view, QPoint(300, 200), data.data());
    QVERIFY(result.enterAccepted);
    QVERIFY(result.moveAccepted);
    QVERIFY(result.dropAccepted);

    QCOMPARE(layer()->shapes().size(), 3);
    SketchShape *box = layer()->shapes().at(1);
    SketchShape *line = layer()->shapes().at(2);
    QCOMPARE(boxOf(box), QRectF(centre - QPointF(50, 25), QSizeF(100, 50)));
    QCOMPARE(pointsOf(line), (QList<QPointF>{centre - QPointF(50, 25), centre + QPointF(50, 25)}));
    QVERIFY(!line->isClosed());
    QVERIFY(!before->isSelected());
    QVERIFY(box->isSelected() && line->isSelected());

    QCOMPARE(undoTexts(m_view), QStringLiteral("dropMaterialOnDocumentView"));
    m_view->commandManager()->undo();
    QCOMPARE(layer()->shapes().size(), 1);
}

void TestDrops::urlsAreHandedOnAndWinOverText()
{
    QSignalSpy dropped(m_view, &SketchView::urlsDroped);
    const QList<QUrl> urls{QUrl::fromLocalFile(QStringLiteral("/tmp/a.slf")),
                           QUrl::fromLocalFile(QStringLiteral("/tmp/b.png"))};
    QScopedPointer<QMimeData> data(textData(MaterialText));
    data->setUrls(urls);
    // setUrls replaces the text with the URLs' text: put the material back.
    data->setText(MaterialText);
    QVERIFY(data->hasUrls() && data->hasText());

    const DragResult result = dragAndDrop(m_view, QPoint(300, 200), data.data());
    QVERIFY(result.enterAccepted);
    // The main window decides what the URLs are, and whatever it makes of
    // them, the files stay where they are.
    QVERIFY(result.dropAccepted);
    QCOMPARE(result.dropAction, Qt::CopyAction);
    QCOMPARE(dropped.count(), 1);
    QCOMPARE(dropped.first().first().value<QList<QUrl>>(), urls);
    QVERIFY(layer()->shapes().isEmpty());
}

void TestDrops::aMaterialIsCopiedWhereTheSourceAllows_data()
{
    QTest::addColumn<int>("actions");
    QTest::addColumn<bool>("taken");
    QTest::newRow("copy or move offered") << int(Qt::CopyAction | Qt::MoveAction) << true;
    QTest::newRow("only a copy offered") << int(Qt::CopyAction) << true;
    // Only the page's own drags may move.
    QTest::newRow("only a move offered") << int(Qt::MoveAction) << false;
}

// The shapes are made of the text: the source keeps it, and is told it was
// copied. A source that only lets its text go is refused from the start.
void TestDrops::aMaterialIsCopiedWhereTheSourceAllows()
{
    QFETCH(int, actions);
    QFETCH(bool, taken);
    QScopedPointer<QMimeData> data(textData(MaterialText));
    const DragResult result = dragAndDrop(m_view, QPoint(300, 200), data.data(), Qt::DropActions(actions));
    QCOMPARE(result.enterAccepted, taken);
    QCOMPARE(result.dropAccepted, taken);
    if (taken)
        QCOMPARE(result.dropAction, Qt::CopyAction);
    QCOMPARE(layer()->shapes().size(), taken ? 2 : 0);
}

namespace {

// Where a drag from another program goes in the main window's arrangement:
// onto the page, onto the page with its layer locked (the drag falls to
// the tab strip around it), onto the tab strip itself, or into the text of
// a shape being edited on the page.
enum DragTarget { OntoThePage, OntoALockedPage, OntoTheStrip, IntoTheOpenEditor };

} // namespace

void TestDrops::anotherProgramIsNeverToldOfAMove_data()
{
    QTest::addColumn<int>("target");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<int>("shapes");
    QTest::addColumn<int>("urlsFromPage");
    QTest::addColumn<int>("urlsFromStrip");

    const QString copies = QStringLiteral("copy copy copy copy copy");
    const QString refusals = QStringLiteral("refused refused refused refused refused");
    QTest::newRow("material text") << int(OntoThePage) << "material" << copies << 2 << 0 << 0;
    QTest::newRow("image files") << int(OntoThePage) << "files" << copies << 0 << 1 << 0;
    QTest::newRow("plain text") << int(OntoThePage) << "plain" << refusals << 0 << 0 << 0;
    // Taken as a copy while it moves, since only the drop reads it whole;
    // the drop is refused with a word, and the source keeps its text.
    QTest::newRow("material too deep for the page")
        << int(OntoThePage) << "deep" << "copy copy copy copy refused" << 0 << 0 << 0;
    QTest::newRow("material onto a locked layer") << int(OntoALockedPage) << "material" << refusals << 0 << 0 << 0;
    QTest::newRow("image files onto a locked layer")
        << int(OntoALockedPage) << "files" << copies << 0 << 0 << 1;
    QTest::newRow("tab strip with files") << int(OntoTheStrip) << "files" << copies << 0 << 0 << 1;
    QTest::newRow("tab strip with text") << int(OntoTheStrip) << "material" << refusals << 0 << 0 << 0;
    // The edit may yet be cancelled, and the text with it.
    QTest::newRow("plain text into the open editor") << int(IntoTheOpenEditor) << "plain" << copies << 1 << 0 << 0;
    // A material is no text: it goes on to the page under the editor.
    QTest::newRow("material text onto the open editor")
        << int(IntoTheOpenEditor) << "material" << copies << 3 << 0 << 0;
}

// A program that offers its data for a copy or a move, proposing the move,
// is answered "copy" from the first step of its drag to its drop wherever
// the page or the tab strip takes the data, and is refused where they take
// nothing: told of a move, it would delete its data, and an X11 source goes
// by the answer to the last move whatever the drop then says.
void TestDrops::anotherProgramIsNeverToldOfAMove()
{
    QFETCH(int, target);
    QFETCH(QString, kind);
    QFETCH(QString, answers);
    QFETCH(int, shapes);
    QFETCH(int, urlsFromPage);
    QFETCH(int, urlsFromStrip);

    // The page on a tab page of a strip, as the main window holds it.
    SkinTabControl strip;
    strip.resize(1000, 800);
    QWidget *page = strip.addPage(QStringLiteral("page"), true);
    m_view->setParent(page);
    // The view stays the fixture's, whatever the test's end.
    const auto unparent = qScopeGuard([this] { m_view->setParent(nullptr); });
    m_view->setGeometry(0, 3, 1000, 700);
    QSignalSpy fromPage(m_view, &SketchView::urlsDroped);
    QSignalSpy fromStrip(&strip, &SkinTabControl::urlsDroped);
    if (target == OntoALockedPage)
        layer()->setLocked(true);

    QScopedPointer<QMimeData> data(new QMimeData);
    if (kind == QLatin1String("material")) {
        data->setText(MaterialText);
    } else if (kind == QLatin1String("deep")) {
        SketchDocument scratch(nullptr);
        const QString deepShape = shapeXml(addGroupChain(scratch.layers().first(), QRectF(0, 0, 60, 40), 65));
        data->setText(QStringLiteral("<StoryloomMaterial Size=\"60,40\">") + deepShape
                      + QStringLiteral("</StoryloomMaterial>"));
    } else if (kind == QLatin1String("files")) {
        data->setUrls({QUrl::fromLocalFile(writePicture(QStringLiteral("a.png"), QSize(40, 30)))});
    } else {
        data->setText(QStringLiteral("a line of a letter"));
    }

    QWidget *over = target == OntoTheStrip ? static_cast<QWidget *>(&strip) : m_view;
    SketchShape *edited = nullptr;
    if (target == IntoTheOpenEditor) {
        m_view->textEdit().setEnabled(true);
        edited = addBox(layer(), 100, 100, 600, 300);
        m_view->textEdit().begin(edited, ShapeTextEdit::Text);
        QVERIFY(!m_view->textEditor()->isHidden());
        over = m_view->textEditor()->viewport();
    }
    QCOMPARE(dragFromElsewhere(over, data.data(), QPoint(300, 200)), answers);
    if (target == IntoTheOpenEditor && kind == QLatin1String("plain")) {
        QCOMPARE(m_view->textEditor()->toPlainText(), data->text());
    } else if (target == IntoTheOpenEditor) {
        // The material's shapes are the selection: the edit is over, its
        // text untouched.
        QVERIFY(m_view->textEditor()->isHidden());
        QCOMPARE(edited->text(), QString());
    }
    QCOMPARE(layer()->shapes().size(), shapes);
    QCOMPARE(fromPage.count(), urlsFromPage);
    QCOMPARE(fromStrip.count(), urlsFromStrip);
    QCOMPARE(m_boxes.size(), kind == QLatin1String("deep") ? 1 : 0);
}

// The same, run by the window system: another program on the X server drags
// material text onto the page, offering a copy and a move, and learns from
// its drag that it was copied, both when the page took the material and
// when it refused it, so it keeps its text.
void TestDrops::anotherProgramKeepsItsText()
{
    if (!onXServer()) {
        const XServerRun run = runUnderXServer("TestDrops", "anotherProgramKeepsItsText");
        if (run.skipped)
            QSKIP("no Xvfb");
        QVERIFY2(run.passed, qPrintable(run.output));
        return;
    }
    m_view->setGeometry(200, 150, 600, 400);
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    SketchDocument scratch(nullptr);
    const QString deepShape = shapeXml(addGroupChain(scratch.layers().first(), QRectF(0, 0, 60, 40), 65));
    const QString tooDeep = "<StoryloomMaterial Size=\"60,40\">" + deepShape + "</StoryloomMaterial>";

    struct Case
    {
        const char *name;
        QString text;
        int shapes;
        int boxes;
    };
    for (const Case &drag : {Case{"taken", MaterialText, 2, 0}, Case{"too deep", tooDeep, 2, 1}}) {
        const QString file = m_dir.filePath(QStringLiteral("dragged.txt"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(drag.text.toUtf8());
        out.close();
        // This program's event loop answers the drag while it runs, and
        // reads the text from the source once it has let go.
        DragSourceRun source(QString::fromLocal8Bit(LOOMDRAW_DRAG_SOURCE_PATH), file,
                             m_view->mapToGlobal(QPoint(300, 200)));
        const QString result = source.result();
        QVERIFY2(result == QLatin1String("result copy"), qPrintable(QLatin1String(drag.name) + ": " + result));
        // The drop: shapes added, or the page's word why not.
        if (drag.boxes)
            QTRY_COMPARE_WITH_TIMEOUT(m_boxes.size(), drag.boxes, childWaitMilliseconds);
        else
            QTRY_COMPARE_WITH_TIMEOUT(layer()->shapes().size(), drag.shapes, childWaitMilliseconds);
        QCOMPARE(layer()->shapes().size(), drag.shapes);
        QCOMPARE(m_boxes.size(), drag.boxes);
    }
}

void TestDrops::textThatAddsNothingIsRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<QString>("box");
    const QString tooDeep = QStringLiteral("Drop|The material%1 lies more than 64 groups and frames deep,\ndeeper "
                                           "than this page can hold, so nothing was dropped.");
    // Plain text can never become shapes: the pointer says so over the page.
    QTest::newRow("plain words") << "hello" << false << QString();
    QTest::newRow("leading blank") << QString(QLatin1Char(' ') + MaterialText) << false << QString();
    QTest::newRow("material prefix, broken XML") << "<StoryloomMaterial Size=\"100,50\"><Shape Points=\"0,0;5,5\"/>"
                                                 << true << QString();
    QTest::newRow("material without shapes") << "<StoryloomMaterial Size=\"100,50\"/>" << true << QString();
    SketchDocument scratch(nullptr);
    const QString deepShape = shapeXml(addGroupChain(scratch.layers().first(), QRectF(0, 0, 60, 40), 65));
    QTest::newRow("material 65 groups deep")
        << QString("<StoryloomMaterial Name=\"Tower &lt;1&gt;\" Size=\"60,40\">" + deepShape + "</StoryloomMaterial>")
        << true << tooDeep.arg(QStringLiteral(" \"Tower <1>\""));
    // The name is told as it is, whatever it holds.
    QTest::newRow("material 65 groups deep, a name holding %1")
        << QString("<StoryloomMaterial Name=\"sale 100%1 off %2\" Size=\"60,40\">" + deepShape + "</StoryloomMaterial>")
        << true << tooDeep.arg(QStringLiteral(" \"sale 100%1 off %2\""));
    // A page holding it would not read back.
    QTest::newRow("a text longer than a shape holds")
        << QString("<StoryloomMaterial Name=\"Essay\" Size=\"60,40\"><Shape Behavior=\"1\" "
                   "Points=\"0,0;60,0;60,40;0,40\" Text=\""
                   + QString(SketchTextLayout::MaxTextLength + 1, QLatin1Char('x')) + "\"/></StoryloomMaterial>")
        << true
        << "Drop|A text of the material \"Essay\" is longer than 1048576 characters,\nlonger than a shape holds, so "
           "nothing was dropped.";
    // Parsed into a tree, it would overflow the stack.
    QTest::newRow("material nested 100,000 deep")
        << QString("<StoryloomMaterial Size=\"100,50\">" + QString("<Group>").repeated(100000)
                   + QString("</Group>").repeated(100000) + "</StoryloomMaterial>")
        << true << tooDeep.arg(QString());
}

// A drop that adds nothing is refused: a source told of a move would delete
// the text it offered. Shapes too deep to read are refused with a word.
void TestDrops::textThatAddsNothingIsRefused()
{
    QFETCH(QString, text);
    QFETCH(bool, offered);
    QFETCH(QString, box);
    QScopedPointer<QMimeData> data(textData(text));
    const DragResult result = dragAndDrop(m_view, QPoint(300, 200), data.data());
    QCOMPARE(result.enterAccepted, offered);
    QCOMPARE(result.moveAccepted, offered);
    QVERIFY(!result.dropAccepted);
    QVERIFY(layer()->shapes().isEmpty());
    QCOMPARE(m_view->commandManager()->undoCount(), 0);
    QCOMPARE(m_boxes, box.isEmpty() ? QStringList() : QStringList{box});
}

void TestDrops::dataWithoutTextOrUrlsIsIgnored()
{
    QScopedPointer<QMimeData> data(new QMimeData);
    data->setData(QStringLiteral("application/x-something"), QByteArray("1234"));
    const DragResult result = dragAndDrop(m_view, QPoint(300, 200), data.data());
    QVERIFY(!result.enterAccepted);
    QVERIFY(!result.moveAccepted);
    QVERIFY(!result.dropAccepted);
    QVERIFY(layer()->shapes().isEmpty());
}

void TestDrops::nothingIsAddedUnderTheSliceTool()
{
    m_view->setCurrentTool(SketchToolTypeSlice, false);
    QScopedPointer<QMimeData> data(textData(MaterialText));
    const DragResult result = dragAndDrop(m_view, QPoint(300, 200), data.data());
    QVERIFY(!result.dropAccepted);
    QVERIFY(layer()->shapes().isEmpty());
    QCOMPARE(m_view->commandManager()->undoCount(), 0);

    SketchMaterial material;
    QDomDocument document;
    QVERIFY(document.setContent(MaterialText));
    material.readXml(document.documentElement());
    m_view->dropMaterial(300, 200, &material);
    QVERIFY(layer()->shapes().isEmpty());
}

void TestDrops::lockedOrHiddenLayerTakesNoDrop()
{
    QSignalSpy dropped(m_view, &SketchView::urlsDroped);
    QScopedPointer<QMimeData> data(textData(MaterialText));
    QScopedPointer<QMimeData> urls(new QMimeData);
    urls->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.png"))});

    layer()->setLocked(true);
    QVERIFY(!dragAndDrop(m_view, QPoint(300, 200), data.data()).enterAccepted);
    dragAndDrop(m_view, QPoint(300, 200), urls.data());
    layer()->setLocked(false);
    layer()->setVisible(false);
    QVERIFY(!dragAndDrop(m_view, QPoint(300, 200), data.data()).dropAccepted);
    layer()->setVisible(true);
    m_view->setCurrentLayer(nullptr, false);
    QVERIFY(!dragAndDrop(m_view, QPoint(300, 200), data.data()).dropAccepted);

    QVERIFY(m_view->document()->shapes().isEmpty());
    QCOMPARE(dropped.count(), 0);
}

void TestDrops::dropMaterialCopiesTheShapes()
{
    SketchMaterial material;
    QDomDocument document;
    QVERIFY(document.setContent(MaterialText));
    material.readXml(document.documentElement());

    m_view->dropMaterial(300, 200, &material);
    m_view->dropMaterial(500, 400, &material);
    QCOMPARE(layer()->shapes().size(), 4);
    QCOMPARE(boxOf(layer()->shapes().at(2)), QRectF(450, 375, 100, 50));
    // The material keeps its own shapes where they were.
    QCOMPARE(material.shapes().size(), 2);
    QCOMPARE(material.shapes().first()->pointX(0), 0.0f);
    QCOMPARE(undoTexts(m_view), QStringLiteral("dropMaterialOnDocumentView,dropMaterialOnDocumentView"));

    m_view->dropMaterial(300, 200, nullptr);
    SketchMaterial empty;
    m_view->dropMaterial(300, 200, &empty);
    QCOMPARE(m_view->commandManager()->undoCount(), 2);
}

// Another program may write a character beyond U+FFFF as a reference in
// the material it offers: the dropped shape holds that character.
void TestDrops::aMaterialKeepsCharactersBeyondU_FFFF()
{
    const QString text = QStringLiteral("<StoryloomMaterial Guid=\"{m}\" Name=\"&#x1F600;\" Size=\"100,50\">\n"
                                        "    <Shape Behavior=\"1\" Points=\"0,0;100,0;100,50;0,50\" Text=\"A&#128512;B\"/>\n"
                                        "</StoryloomMaterial>\n");
    QScopedPointer<QMimeData> data(textData(text));
    const DragResult result = dragAndDrop(m_view, QPoint(300, 200), data.data());
    QVERIFY(result.dropAccepted);
    QCOMPARE(layer()->shapes().size(), 1);
    QCOMPARE(layer()->shapes().first()->text(), QString::fromUcs4(U"A\U0001F600B"));
}

void TestDrops::imageFilesBecomeOneStepOfBoxes()
{
    const QStringList files{writePicture(QStringLiteral("a.png"), QSize(40, 30)),
                            writePicture(QStringLiteral("b.png"), QSize(40, 30)),
                            writePicture(QStringLiteral("c.png"), QSize(40, 30))};
    SketchShape *before = addBox(layer(), 10, 10, 5, 5);
    selectShape(before);
    m_view->dropImageFiles(100, 100, files, 1.0f);

    QCOMPARE(layer()->shapes().size(), 4);
    for (int k = 0; k < 3; ++k) {
        SketchShape *shape = layer()->shapes().at(1 + k);
        QCOMPARE(boxOf(shape), QRectF(QPointF(80 + 10 * k, 85 + 10 * k), QPointF(119 + 10 * k, 114 + 10 * k)));
        QCOMPARE(shape->fill().type(), 4);
        QCOMPARE(shape->fill().picture().size(), QSize(40, 30));
        QVERIFY(shape->stroke().brush().isTransparent());
        QVERIFY(shape->isClosed());
        QVERIFY(shape->isSelected());
    }
    QVERIFY(!before->isSelected());
    QCOMPARE(undoTexts(m_view), QStringLiteral("dropImageFiles"));
    m_view->commandManager()->undo();
    QCOMPARE(layer()->shapes().size(), 1);
}

void TestDrops::filesThatAreNoPicturesAreSkipped()
{
    const QString text = m_dir.filePath(QStringLiteral("notes.png"));
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture at all");
    file.close();
    const QStringList files{writePicture(QStringLiteral("a.png"), QSize(40, 30)), text,
                            m_dir.filePath(QStringLiteral("missing.png")),
                            writePicture(QStringLiteral("b.png"), QSize(40, 30))};
    m_view->dropImageFiles(100, 100, files, 1.0f);

    QCOMPARE(layer()->shapes().size(), 2);
    // The second picture takes the place right after the first.
    QCOMPARE(boxOf(layer()->shapes().at(1)), QRectF(QPointF(90, 95), QPointF(129, 124)));
    // One warning names the others, and why.
    QCOMPARE(m_boxes, QStringList("Pictures|These files could not be read as pictures:\n\"" + text
                                  + "\": it is no picture that can be read.\n\"" + files.at(2)
                                  + "\": No such file or directory."));

    m_view->dropImageFiles(100, 100, {text}, 1.0f);
    QCOMPARE(layer()->shapes().size(), 2);
    QCOMPARE(m_view->commandManager()->undoCount(), 1);
    QCOMPARE(m_boxes.last(), "Pictures|This file could not be read as a picture:\n\"" + text
                                 + "\": it is no picture that can be read.");
}

void TestDrops::compressedPicturesKeepTheirFullSizeBox()
{
    const QString file = writePicture(QStringLiteral("big.png"), QSize(400, 400));
    m_view->dropImageFiles(300, 300, {file}, 0.5f);
    SketchShape *shape = layer()->shapes().first();
    QCOMPARE(boxOf(shape), QRectF(QPointF(100, 100), QPointF(499, 499)));
    QCOMPARE(shape->fill().picture().size(), QSize(200, 200));
}

void TestDrops::boxesStayPositiveNearThePaperEdge_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("count");
    QTest::addColumn<QPoint>("at");

    QTest::newRow("many near the corner") << QSize(200, 200) << 40 << QPoint(830, 585);
    QTest::newRow("many from the top left") << QSize(120, 80) << 80 << QPoint(10, 10);
    QTest::newRow("long and thin") << QSize(1000, 3) << 3 << QPoint(800, 300);
    QTest::newRow("tall and thin") << QSize(3, 1000) << 3 << QPoint(400, 580);
    QTest::newRow("beyond the paper") << QSize(50, 50) << 2 << QPoint(3000, 3000);
}

void TestDrops::boxesStayPositiveNearThePaperEdge()
{
    QFETCH(QSize, picture);
    QFETCH(int, count);
    QFETCH(QPoint, at);

    const QString file = writePicture(QStringLiteral("p.png"), picture);
    QStringList files;
    for (int i = 0; i < count; ++i)
        files.append(file);
    m_view->dropImageFiles(at.x(), at.y(), files, 1.0f);

    QCOMPARE(layer()->shapes().size(), count);
    for (const SketchShape *shape : layer()->shapes()) {
        const QRectF box = boxOf(shape);
        QVERIFY(std::isfinite(box.left()) && std::isfinite(box.top()));
        QVERIFY(std::isfinite(box.width()) && std::isfinite(box.height()));
        QVERIFY2(box.width() >= 1 && box.height() >= 1,
                 qPrintable(QStringLiteral("box %1 x %2").arg(box.width()).arg(box.height())));
    }
}

void TestDrops::imageFilesNeedALayerAndNoSliceTool()
{
    const QStringList files{writePicture(QStringLiteral("a.png"), QSize(40, 30))};
    m_view->dropImageFiles(100, 100, {}, 1.0f);
    m_view->setCurrentTool(SketchToolTypeSlice, false);
    m_view->dropImageFiles(100, 100, files, 1.0f);
    m_view->setCurrentTool(SketchToolTypeSelect, false);
    layer()->setLocked(true);
    m_view->dropImageFiles(100, 100, files, 1.0f);
    layer()->setLocked(false);
    QVERIFY(layer()->shapes().isEmpty());
    QCOMPARE(m_view->commandManager()->undoCount(), 0);
}

QTEST_MAIN(TestDrops)
#include "tst_drops.moc"
