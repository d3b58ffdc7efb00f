// The main window's layers panel and frames popup: the Layer menu on the
// current document, the panel following tabs, documents and undo, the eye
// and the lock marking the tab, the page painted before the thumbnails,
// input handled while the thumbnails are made, none made during a live
// drag, a paste undone and a nudge between two batches of a making, and the
// popup going with the window.
#include "support/crowdedpage.h"
#include "support/history.h"
#include "support/input.h"
#include "support/livecounts.h"
#include "support/paintcounter.h"
#include "support/poolblocker.h"
#include "support/shapes.h"

#include "app/mainwindow.h"
#include "app/sketchframeeditor.h"
#include "app/sketchframepopupwindow.h"
#include "app/sketchlayercontrol.h"
#include "app/sketchlayerthumbnails.h"
#include "commands/sketchcommandmanager.h"
#include "commands/sketchcommandupdate.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchtool.h"
#include "model/sketchdocument.h"
#include "model/sketchlayer.h"
#include "skin/controls/skingridrow.h"
#include "skin/controls/skingridselection.h"
#include "skin/controls/skingridview.h"
#include "skin/controls/skinslider.h"
#include "skin/windows/skingroupbox.h"
#include "skin/windows/skinmenu.h"
#include "windowfixture.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace windowfixture;

namespace {

// Notes how many shapes the layers panel had painted into thumbnails when
// the first document view to paint after it was made painted for the first
// time.
class FirstViewPaint : public QObject
{
public:
    explicit FirstViewPaint(const SketchLayerControl *panel)
        : m_panel(panel)
    {
        qApp->installEventFilter(this);
    }
    qint64 thumbnailShapes = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && thumbnailShapes < 0 && qobject_cast<SketchDocumentView *>(watched))
            thumbnailShapes = m_panel->thumbnails()->paintedShapeCount();
        return false;
    }

private:
    const SketchLayerControl *m_panel;
};

// Posts a mouse move over the view as a making of thumbnails is about to
// begin (input that arrives while the event loop is on it), and notes how
// many shapes the thumbnails had painted when the view handled the move.
class InputDuringMaking : public QObject
{
public:
    InputDuringMaking(SketchLayerThumbnails *thumbnails, SketchDocumentView *view)
        : m_thumbnails(thumbnails),
          m_view(view)
    {
        qApp->installEventFilter(this);
    }
    qint64 thumbnailShapesAtInput = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The making's own event is the first of the thumbnails' events.
        if (watched == m_thumbnails && event->type() >= QEvent::User && !m_posted) {
            m_posted = true;
            const QPointF at(m_view->width() / 2, m_view->height() / 2);
            QCoreApplication::postEvent(m_view, new QMouseEvent(QEvent::MouseMove, at, QPointF(m_view->mapToGlobal(at.toPoint())),
                                                                Qt::NoButton, Qt::NoButton, Qt::NoModifier));
        }
        if (watched == m_view && event->type() == QEvent::MouseMove && m_posted && thumbnailShapesAtInput < 0)
            thumbnailShapesAtInput = m_thumbnails->paintedShapeCount();
        return false;
    }

private:
    SketchLayerThumbnails *m_thumbnails;
    SketchDocumentView *m_view;
    bool m_posted = false;
};

// Runs an action when a making of thumbnails has copied its first batch of
// shapes, before the next: input that comes in between two batches.
class BetweenTwoBatches : public QObject
{
public:
    BetweenTwoBatches(SketchLayerThumbnails *thumbnails, std::function<void()> action)
        : m_thumbnails(thumbnails),
          m_action(std::move(action))
    {
        qApp->installEventFilter(this);
    }
    bool done = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The first of the thumbnails' events while a making is under way
        // copies its first batch; the next one would copy the second.
        if (watched == m_thumbnails && event->type() >= QEvent::User && m_thumbnails->isMaking() && !done
            && m_seen++ == 1) {
            done = true;
            m_action();
        }
        return false;
    }

private:
    SketchLayerThumbnails *m_thumbnails;
    std::function<void()> m_action;
    int m_seen = 0;
};

// The layer's thumbnail as the panel shows it, at the panel's box, from
// what the thumbnails hold now.
QImage shownThumbnail(SketchLayerThumbnails *thumbnails, const SketchLayer *layer)
{
    QImage image(18, 18, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    thumbnails->paint(&painter, QRectF(0, 0, 18, 18), layer);
    return image;
}

QStringList layerNames(const SketchDocumentView *view)
{
    QStringList names;
    for (const SketchLayer *layer : view->document()->layers())
        names.append(layer->name());
    return names;
}

} // namespace

class TestMainWindowLayers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void sitsInTheLayersSection();
    void frameButtonOpensUnderTheShapeSection();
    void layerMenuWithoutADocumentDoesNothing();
    void layerMenuActsOnTheCurrentDocument();
    void deleteKeepsTheLastLayer();
    void undoRebuildsThePanel();
    void eyeAndLockMarkTheTab();
    void followsTheCurrentTab();
    void tabSwitchesKeepEachTabsTool();
    void framePopupGoesWithTheWindow();
    void returnEndingARenameKeepsThePanelOpen_data();
    void returnEndingARenameKeepsThePanelOpen();
    void aCrowdedPageIsPaintedBeforeItsThumbnail();
    void aClickOnTheCurrentRowRepaintsNoPage_data();
    void aClickOnTheCurrentRowRepaintsNoPage();
    void historyStepsArePaintedBeforeTheirThumbnails_data();
    void historyStepsArePaintedBeforeTheirThumbnails();
    void inputIsHandledWhileThumbnailsAreMade_data();
    void inputIsHandledWhileThumbnailsAreMade();
    void aLiveDragMakesItsThumbnailsOnceItEnds();
    void closingWhileThumbnailsAreMade_data();
    void closingWhileThumbnailsAreMade();
    void pasteUndoAndANudgeBetweenTwoBatches();
    void duplicateHandsTheShownShapeOn();

private:
    SketchLayerControl *panel() const { return m_window->findChild<SketchLayerControl *>("layerControl"); }
    QStringList rows() const
    {
        QStringList texts;
        for (int row = 0; row < panel()->grid()->rowCount(); ++row)
            texts.append(panel()->grid()->cellText(3, row));
        return texts;
    }
    void pressCell(int column, int row)
    {
        SkinGridView *grid = panel()->grid();
        const QPoint centre = grid->cellRect(column, row).center();
        pressAt(grid, centre);
        releaseAt(grid, centre);
    }
    void trigger(const char *name) { action(*m_window, name)->trigger(); }
    // Opens a crowded page of that many shapes, saved in the folder, and
    // waits for its thumbnails.
    SketchDocumentView *openCrowdedPage(const QTemporaryDir &folder, int shapes)
    {
        const QString path = folder.filePath("crowded.slf");
        {
            SketchDocumentView source;
            crowdedpage::fill(source.document(), QSize(842, 595), shapes, 7);
            if (!source.document()->saveToFile(path))
                return nullptr;
        }
        m_window->openFiles({path});
        SketchLayerThumbnails *thumbnails = panel()->thumbnails();
        const bool made = QTest::qWaitFor(
            [thumbnails]() { return !thumbnails->hasWanted() && thumbnails->paintedShapeCount() > 0; }, 20000);
        return made ? m_window->currentDocumentView() : nullptr;
    }

    Home m_home;
    MainWindow *m_window = nullptr;
};

void TestMainWindowLayers::initTestCase()
{
    QVERIFY(m_home.install());
}

void TestMainWindowLayers::init()
{
    m_window = new MainWindow;
    m_window->show();
    QVERIFY(panel());
}

void TestMainWindowLayers::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

void TestMainWindowLayers::sitsInTheLayersSection()
{
    auto *section = m_window->findChild<SkinGroupBox *>("groupLayers");
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QCOMPARE(panel()->parentWidget(), section);
    QVERIFY(panel()->isVisible());
    QCOMPARE(panel()->geometry(), QRect(0, section->titleHeight() - 2, section->width(),
                                        section->height() - section->titleHeight() + 2));
    // The grid fills the panel, its name column the width left of the icons.
    QCOMPARE(panel()->grid()->geometry(), QRect(QPoint(0, 0), panel()->size()));
    QVERIFY(section->contextButton()->isVisible());
    QCOMPARE(section->contextMenu(), panel()->contextMenu());
}

void TestMainWindowLayers::frameButtonOpensUnderTheShapeSection()
{
    auto *button = m_window->findChild<SketchFrameEditor *>("frameEditor");
    QVERIFY(button);
    QCOMPARE(button->parentWidget(), m_window->findChild<SkinGroupBox *>("groupShape"));
    QCOMPARE(button->popupRect(), QRect(QPoint(-67, 0), QPoint(120, 194)));
    QVERIFY(button->isHidden());
    QVERIFY(!button->shape());
}

void TestMainWindowLayers::layerMenuWithoutADocumentDoesNothing()
{
    trigger("actionNewLayer");
    trigger("actionDeleteLayer");
    trigger("actionDuplicateLayer");
    QVERIFY(!panel()->documentView());
    QCOMPARE(panel()->grid()->rowCount(), 0);
}

void TestMainWindowLayers::layerMenuActsOnTheCurrentDocument()
{
    m_window->newFile();
    SketchDocumentView *view = m_window->currentDocumentView();
    QCOMPARE(panel()->documentView(), view);
    QCOMPARE(rows(), QStringList({"Layer1"}));
    QVERIFY(!tabTexts(*m_window).first().endsWith(" *"));

    trigger("actionNewLayer");
    QCOMPARE(layerNames(view), QStringList({"Layer1", "Layer2"}));
    QCOMPARE(rows(), QStringList({"Layer2", "Layer1"}));
    QCOMPARE(view->currentLayer(), view->document()->layers().last());
    QVERIFY(tabTexts(*m_window).first().endsWith(" *"));

    trigger("actionDuplicateLayer");
    QCOMPARE(layerNames(view), QStringList({"Layer1", "Layer2", "Layer2_Copy"}));
    QCOMPARE(rows().first(), QString("Layer2_Copy"));

    trigger("actionDeleteLayer");
    QCOMPARE(layerNames(view), QStringList({"Layer1", "Layer2"}));
    QCOMPARE(undoTexts(view), QString("newLayer,duplicateLayer,deleteLayer"));
}

// The Layer menu reaches the same rule as the panel's menu: the last layer
// stays, and no "Layer1" appears outside the history.
void TestMainWindowLayers::deleteKeepsTheLastLayer()
{
    m_window->newFile();
    SketchDocumentView *view = m_window->currentDocumentView();
    SketchLayer *only = view->document()->layers().first();
    trigger("actionDeleteLayer");
    QCOMPARE(view->document()->layers(), QList<SketchLayer *>{only});
    QCOMPARE(undoTexts(view), QString());
    QVERIFY(!view->isModified());
}

void TestMainWindowLayers::undoRebuildsThePanel()
{
    m_window->newFile();
    SketchDocumentView *view = m_window->currentDocumentView();
    trigger("actionNewLayer");
    QCOMPARE(rows().size(), 2);
    undoOnce(view);
    QCOMPARE(rows(), QStringList({"Layer1"}));
    view->commandManager()->redo();
    QCOMPARE(rows(), QStringList({"Layer2", "Layer1"}));
}

// The flags are saved with the document: a flip is a change to save.
void TestMainWindowLayers::eyeAndLockMarkTheTab()
{
    m_window->newFile();
    SketchDocumentView *view = m_window->currentDocumentView();
    SketchLayer *layer = view->document()->layers().first();
    pressCell(1, 0);
    QVERIFY(layer->isLocked());
    QCOMPARE(view->currentToolType(), int(SketchToolTypeNone));
    QVERIFY(tabTexts(*m_window).first().endsWith(" *"));
    QCOMPARE(undoTexts(view), QString());

    view->setModified(false);
    m_window->sketchViewChanged();
    QVERIFY(!tabTexts(*m_window).first().endsWith(" *"));
    pressCell(1, 0);
    QVERIFY(!layer->isLocked());
    QCOMPARE(view->currentToolType(), int(SketchToolTypeSelect));
    QVERIFY(tabTexts(*m_window).first().endsWith(" *"));

    view->setModified(false);
    pressCell(0, 0);
    QVERIFY(!layer->isVisible());
    QVERIFY(tabTexts(*m_window).first().endsWith(" *"));
    QCOMPARE(undoTexts(view), QString());

    // After a layer command the change rebuilds the panel inside the press.
    trigger("actionNewLayer");
    SketchLayer *top = view->document()->layers().last();
    pressCell(1, 0);
    QVERIFY(top->isLocked());
    QCOMPARE(rows(), QStringList({"Layer2", "Layer1"}));
    QCOMPARE(panel()->grid()->selection()->anchorGridRow()->data(), top);
    QCOMPARE(view->currentToolType(), int(SketchToolTypeNone));
}

void TestMainWindowLayers::followsTheCurrentTab()
{
    m_window->newFile();
    SketchDocumentView *first = m_window->currentDocumentView();
    trigger("actionNewLayer");
    m_window->newFile();
    SketchDocumentView *second = m_window->currentDocumentView();
    QCOMPARE(panel()->documentView(), second);
    QCOMPARE(rows(), QStringList({"Layer1"}));

    tabs(*m_window)->setCurrentIndex(0);
    emit tabs(*m_window)->selectedIndexChanged();
    QCOMPARE(panel()->documentView(), first);
    QCOMPARE(rows(), QStringList({"Layer2", "Layer1"}));
    // Its current layer is the selected row.
    first->setCurrentLayer(first->document()->layers().first(), true);
    QCOMPARE(panel()->grid()->selection()->anchorGridRow(), panel()->grid()->rows().at(1));

    tabs(*m_window)->removePage(1);
    tabs(*m_window)->removePage(0);
    QVERIFY(!panel()->documentView());
    QCOMPARE(panel()->grid()->rowCount(), 0);
}

// A rebuild is no choice of the user's: each tab keeps its own tool.
void TestMainWindowLayers::tabSwitchesKeepEachTabsTool()
{
    m_window->newFile();
    SketchDocumentView *first = m_window->currentDocumentView();
    first->setCurrentTool(SketchToolTypeRect, true);
    m_window->newFile();
    SketchDocumentView *second = m_window->currentDocumentView();
    second->setCurrentTool(SketchToolTypeEllipse, true);

    tabs(*m_window)->setCurrentIndex(0);
    emit tabs(*m_window)->selectedIndexChanged();
    QCOMPARE(first->currentToolType(), int(SketchToolTypeRect));
    tabs(*m_window)->setCurrentIndex(1);
    emit tabs(*m_window)->selectedIndexChanged();
    QCOMPARE(second->currentToolType(), int(SketchToolTypeEllipse));
    QCOMPARE(first->currentToolType(), int(SketchToolTypeRect));
}

// The Return that ends a rename is the editor's: it renames the layer, the
// list takes the focus back, and the Layers section around it stays open.
void TestMainWindowLayers::returnEndingARenameKeepsThePanelOpen_data()
{
    QTest::addColumn<bool>("inputMethod");
    QTest::newRow("typed") << false;
    QTest::newRow("committed by an input method") << true;
}

void TestMainWindowLayers::returnEndingARenameKeepsThePanelOpen()
{
    QFETCH(bool, inputMethod);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    m_window->newFile();
    SketchDocumentView *view = m_window->currentDocumentView();
    auto *section = m_window->findChild<SkinGroupBox *>("groupLayers");
    QVERIFY(section->isExpanded());
    const int height = section->height();
    SkinGridView *grid = panel()->grid();
    doubleClickAt(grid, grid->cellRect(3, 0).center());
    QLineEdit *editor = grid->cellEditor();
    QVERIFY(editor && editor->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), editor);
    editor->selectAll();
    if (inputMethod) {
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("Sky"));
        QApplication::sendEvent(editor, &commit);
    } else {
        QTest::keyClicks(editor, QStringLiteral("Sky"));
    }
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(view->document()->layers().first()->name(), QString("Sky"));
    QCOMPARE(undoTexts(view), QString("renameLayer"));
    QVERIFY(section->isExpanded());
    QCOMPARE(section->height(), height);
    QVERIFY(panel()->isVisible());
    QCOMPARE(rows(), QStringList({"Sky"}));
    QCOMPARE(QApplication::focusWidget(), grid);
}

// The tool bar's popup has no parent widget; the window deletes it.
void TestMainWindowLayers::framePopupGoesWithTheWindow()
{
    QList<QPointer<QWidget>> popups;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == "popupWindow" && !widget->parentWidget())
            popups.append(widget);
    }
    QCOMPARE(popups.size(), 1);
    delete m_window;
    m_window = nullptr;
    QVERIFY(!popups.first());
}

// Opening a crowded page paints the page first and its thumbnail after;
// then selecting a shape, a click on the current layer's row and a tab
// switched away and back paint no shape into the panel, and an edit does.
void TestMainWindowLayers::aCrowdedPageIsPaintedBeforeItsThumbnail()
{
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("crowded.slf");
    {
        SketchDocumentView source;
        crowdedpage::fill(source.document(), QSize(842, 595), 600, 3);
        QVERIFY(source.document()->saveToFile(path));
    }
    FirstViewPaint first(panel());
    m_window->openFiles({path});
    SketchDocumentView *view = m_window->currentDocumentView();
    QVERIFY(view);
    QTRY_VERIFY(first.thumbnailShapes >= 0);
    QCOMPARE(first.thumbnailShapes, qint64(0));
    SketchLayerThumbnails *thumbnails = panel()->thumbnails();
    QTRY_COMPARE(thumbnails->paintedShapeCount(), qint64(600));

    SketchShape *shape = view->currentLayer()->shapes().at(300);
    clickAt(view, shape->mapToView(shape->boundingRect().center()));
    pressCell(3, 0);
    m_window->newFile();
    QCOMPARE(panel()->documentView(), m_window->currentDocumentView());
    tabs(*m_window)->setCurrentIndex(0);
    emit tabs(*m_window)->selectedIndexChanged();
    QCOMPARE(panel()->documentView(), view);
    panel()->grid()->repaint();
    // The repaint asked for no picture, so none will be made.
    QVERIFY(!thumbnails->hasWanted());
    QCOMPARE(thumbnails->paintedShapeCount(), qint64(600));

    shape->setOpacity(0.2f);
    panel()->grid()->repaint();
    QTRY_VERIFY(thumbnails->paintedShapeCount() > 600);
}

void TestMainWindowLayers::aClickOnTheCurrentRowRepaintsNoPage_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<bool>("repaints");
    QTest::newRow("select tool: nothing changes") << int(SketchToolTypeSelect) << false;
    // The rectangle tool gives way to the select tool, whose look differs.
    QTest::newRow("rectangle tool: the tool changes") << int(SketchToolTypeRect) << true;
}

// The click makes the row's layer current and the select tool the view's
// tool, and gives the view the keyboard focus; when that changes nothing
// the view shows, the page is not repainted.
void TestMainWindowLayers::aClickOnTheCurrentRowRepaintsNoPage()
{
    QFETCH(int, tool);
    QFETCH(bool, repaints);
    m_window->newFile();
    SketchDocumentView *view = m_window->currentDocumentView();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    view->setCurrentTool(tool, true);
    panel()->grid()->setFocus();
    // The repaints asked for so far are over before the count starts, and
    // those the press asks for before it ends.
    QCoreApplication::processEvents();
    PaintCounter counter(view);
    pressCell(3, 0);
    QCoreApplication::processEvents();
    QCOMPARE(view->currentToolType(), int(SketchToolTypeSelect));
    QCOMPARE(counter.count > 0, repaints);
}

void TestMainWindowLayers::historyStepsArePaintedBeforeTheirThumbnails_data()
{
    QTest::addColumn<bool>("redo");
    QTest::newRow("undo") << false;
    QTest::newRow("redo") << true;
}

// A step of the history paints no thumbnail, and the page it changed is
// painted before the thumbnails are made anew, even when the step comes in
// before the thumbnails asked for by the paint of the step before were
// made (a key held down); after the page's paint they are made, and the
// panel then shows them up to date.
void TestMainWindowLayers::historyStepsArePaintedBeforeTheirThumbnails()
{
    QFETCH(bool, redo);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("crowded.slf");
    {
        // Two layers: the top third of the shapes in the front one.
        SketchDocumentView source;
        crowdedpage::fill(source.document(), QSize(842, 595), 300, 5);
        SketchLayer *back = source.document()->layers().first();
        auto *front = new SketchLayer(source.document(), "Front");
        source.document()->layers().append(front);
        while (front->shapes().size() < back->shapes().size() / 2) {
            SketchShape *shape = back->shapes().takeLast();
            shape->setLayer(front);
            front->shapes().prepend(shape);
        }
        QVERIFY(source.document()->saveToFile(path));
    }
    m_window->openFiles({path});
    SketchDocumentView *view = m_window->currentDocumentView();
    QVERIFY(view);
    SketchLayerThumbnails *thumbnails = panel()->thumbnails();
    QTRY_VERIFY_WITH_TIMEOUT(thumbnails->paintedShapeCount() > 0 && !thumbnails->hasWanted(), 20000);

    // Every shape made faint in one step.
    trigger("actionSelectAll");
    const QList<SketchShape *> shapes = view->selectedShapes();
    QVERIFY(shapes.size() > 100);
    auto *command = new SketchCommandUpdate(view, shapes);
    for (SketchShape *shape : shapes)
        shape->setOpacity(0.3f);
    const qint64 made = thumbnails->paintedShapeCount();
    view->commandManager()->push(command, "changeShapeOpacity");
    if (redo) {
        QTRY_VERIFY_WITH_TIMEOUT(thumbnails->paintedShapeCount() > made && !thumbnails->hasWanted(), 20000);
        undoOnce(view);
    }
    // The step's paint, the panel's with it, which asks for thumbnails; the
    // next step comes in before anything else.
    QCoreApplication::sendPostedEvents(m_window, QEvent::UpdateRequest);
    QVERIFY(thumbnails->hasWanted());

    const qint64 before = thumbnails->paintedShapeCount();
    FirstViewPaint next(panel());
    if (redo)
        view->commandManager()->redo();
    else
        undoOnce(view);
    QCOMPARE(thumbnails->paintedShapeCount(), before);
    QTRY_VERIFY(next.thumbnailShapes >= 0);
    QCOMPARE(next.thumbnailShapes, before);
    QTRY_VERIFY_WITH_TIMEOUT(!thumbnails->hasWanted(), 20000);
    QVERIFY(thumbnails->paintedShapeCount() > before);
    panel()->grid()->repaint();
    QVERIFY(!thumbnails->hasWanted());
}

void TestMainWindowLayers::inputIsHandledWhileThumbnailsAreMade_data()
{
    QTest::addColumn<QString>("step");
    for (const char *step : {"an edit", "its undo", "its redo"})
        QTest::newRow(step) << QString(step);
}

// After an edit, an undo or a redo of every shape of a crowded page, input
// that comes in while the thumbnails are being made is handled before they
// are ready: the making is on a worker, not on the event loop. Then the
// panel shows them, made anew.
void TestMainWindowLayers::inputIsHandledWhileThumbnailsAreMade()
{
    QFETCH(QString, step);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    SketchDocumentView *view = openCrowdedPage(folder, 1500);
    QVERIFY(view);
    SketchLayerThumbnails *thumbnails = panel()->thumbnails();
    trigger("actionSelectAll");
    const QList<SketchShape *> shapes = view->selectedShapes();
    auto *command = new SketchCommandUpdate(view, shapes);
    for (SketchShape *shape : shapes)
        shape->setOpacity(0.3f);
    if (step != "an edit") {
        view->commandManager()->push(command, "changeShapeOpacity");
        QTRY_VERIFY_WITH_TIMEOUT(!thumbnails->hasWanted(), 20000);
        undoOnce(view);
        if (step == "its redo") {
            QTRY_VERIFY_WITH_TIMEOUT(!thumbnails->hasWanted(), 20000);
            view->commandManager()->redo();
        }
    }
    const qint64 before = thumbnails->paintedShapeCount();
    InputDuringMaking input(thumbnails, view);
    if (step == "an edit")
        view->commandManager()->push(command, "changeShapeOpacity");
    QTRY_VERIFY(input.thumbnailShapesAtInput >= 0);
    QCOMPARE(input.thumbnailShapesAtInput, before);
    QTRY_VERIFY_WITH_TIMEOUT(!thumbnails->hasWanted(), 20000);
    QVERIFY(thumbnails->paintedShapeCount() > before);
}

// A slider held down changes the selected shapes at every step, and the
// panel is repainted meanwhile: no thumbnail is made until the value lands,
// and then they are.
void TestMainWindowLayers::aLiveDragMakesItsThumbnailsOnceItEnds()
{
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    SketchDocumentView *view = openCrowdedPage(folder, 600);
    QVERIFY(view);
    SketchLayerThumbnails *thumbnails = panel()->thumbnails();
    trigger("actionSelectAll");
    QCoreApplication::processEvents();
    QTRY_VERIFY_WITH_TIMEOUT(!thumbnails->hasWanted(), 20000);
    auto *slider = m_window->findChild<SkinSlider *>("opacitySlider");
    QVERIFY(slider && slider->isVisible());
    const qint64 before = thumbnails->paintedShapeCount();
    const quint64 revision = view->currentLayer()->shapesRevision();
    const int y = slider->height() / 2;
    pressAt(slider, QPointF(slider->width() - 4, y));
    for (int x = slider->width() - 8; x > slider->width() / 2; x -= 6) {
        moveTo(slider, QPointF(x, y));
        panel()->grid()->repaint();
        QCoreApplication::processEvents();
        QVERIFY(!thumbnails->isMaking());
    }
    QVERIFY(view->currentLayer()->shapesRevision() != revision);
    QCOMPARE(thumbnails->paintedShapeCount(), before);
    releaseAt(slider, QPointF(slider->width() / 2, y));
    QTRY_VERIFY_WITH_TIMEOUT(thumbnails->paintedShapeCount() > before && !thumbnails->hasWanted(), 20000);
}

void TestMainWindowLayers::closingWhileThumbnailsAreMade_data()
{
    QTest::addColumn<bool>("window");
    QTest::addColumn<bool>("running");
    QTest::newRow("the document's tab closes, the making waiting") << false << false;
    QTest::newRow("the window closes, the making waiting") << true << false;
    QTest::newRow("the document's tab closes, the making running") << false << true;
    QTest::newRow("the window closes, the making running") << true << true;
}

// A document's tab or the whole window may close while its thumbnails wait
// for a worker or are being painted on one: the making is dropped and its
// copies with it, the window going waits for a worker painting, and
// nothing the making would have touched is left behind (the sanitizers
// watch the rest).
void TestMainWindowLayers::closingWhileThumbnailsAreMade()
{
    QFETCH(bool, window);
    QFETCH(bool, running);
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const LiveCounts before;
    SketchDocumentView *view = openCrowdedPage(folder, 600);
    QVERIFY(view);
    SketchLayerThumbnails *thumbnails = panel()->thumbnails();
    QThreadPool *pool = QThreadPool::globalInstance();
    {
        PoolBlocker blocker(pool);
        // Every run painted again: the making lasts.
        for (SketchShape *shape : view->currentLayer()->shapes())
            shape->setOpacity(0.5f);
        panel()->grid()->repaint();
        // The making's beginning and the batches copying its shapes.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::sendPostedEvents(thumbnails, 0);
        QVERIFY(thumbnails->isMaking());
        if (running) {
            // The blocking tasks end and the making takes a thread: it runs
            // or, on a fast machine, has just ended unseen.
            blocker.release();
            QVERIFY(QTest::qWaitFor([pool]() { return pool->activeThreadCount() <= 1; }, 5000));
        }
        if (window) {
            delete m_window;
            m_window = nullptr;
        } else {
            m_window->closeAllViews();
            QVERIFY(!m_window->currentDocumentView());
        }
    }
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    if (!window)
        QVERIFY(!panel()->thumbnails()->hasWanted());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (window)
        QVERIFY2(liveCountsChange(before).isEmpty(), qPrintable(liveCountsChange(before)));
}

// Ctrl+A, Ctrl+C and Ctrl+V on a crowded page paint every run of its
// thumbnail again (the pasted shapes change the box they are fitted to);
// Ctrl+Z, Ctrl+A and a nudge come in between two batches of the shapes
// copied for it. The undo takes the pasted shapes out of the layer, and the
// nudge, a new step, deletes them with the history undone: the next batch
// reads none of them, and the thumbnail is made anew from the layer as it
// is.
void TestMainWindowLayers::pasteUndoAndANudgeBetweenTwoBatches()
{
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    SketchDocumentView *view = openCrowdedPage(folder, 1000);
    QVERIFY(view);
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    SketchLayerThumbnails *thumbnails = panel()->thumbnails();
    SketchLayer *layer = view->currentLayer();
    QCOMPARE(layer->shapes().size(), 1000);
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    // The copies of the making before are deleted, and no event of it is
    // left to count.
    QCoreApplication::processEvents();

    BetweenTwoBatches input(thumbnails, [view]() {
        QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
        // The undo leaves nothing selected: the nudge moves the page.
        QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(view, Qt::Key_Right);
    });
    QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(layer->shapes().size(), 2000);
    QTRY_VERIFY_WITH_TIMEOUT(input.done && !thumbnails->hasWanted(), 20000);
    QCOMPARE(layer->shapes().size(), 1000);
    QCOMPARE(undoTextList(view), QStringList({"moveSelection"}));
    QCOMPARE(view->commandManager()->redoCount(), 0);

    const QImage shown = shownThumbnail(thumbnails, layer);
    QVERIFY(!thumbnails->hasWanted());
    SketchLayerThumbnails fresh(nullptr);
    shownThumbnail(&fresh, layer);
    fresh.makeWanted();
    QCOMPARE(shown, shownThumbnail(&fresh, layer));
}

// A duplicated layer takes the selection with it: the design panel, the
// frame button and the tool bar's frames popup show the copy's shape from
// then on, and act on it, not on the shape left behind in the source.
void TestMainWindowLayers::duplicateHandsTheShownShapeOn()
{
    m_window->newFile();
    SketchDocumentView *view = m_window->currentDocumentView();
    SketchLayer *source = view->currentLayer();
    SketchShape *face = addBox(source, 40, 40, 60, 40, Qt::red);
    face->setName("face");
    for (const QColor &colour : {QColor(Qt::red), QColor(Qt::blue)}) {
        SketchShape *frame = face->clone(false);
        frame->setFill(SkinBrush(colour));
        face->appendFrame(frame);
    }
    face->setActiveHandle(SketchHandleInside);
    face->setSelected(true);
    view->onSelectionChanged();
    auto *button = m_window->findChild<SketchFrameEditor *>("frameEditor");
    QCOMPARE(button->shape(), face);

    trigger("actionDuplicateLayer");
    SketchLayer *copy = view->document()->layers().last();
    QVERIFY(copy != source);
    QCOMPARE(view->selectedShapes(), copy->shapes());
    QVERIFY(button->shape());
    QCOMPARE(button->shape()->layer(), copy);
    QCOMPARE(button->text(), QString("1/2"));
}

QTEST_MAIN(TestMainWindowLayers)
#include "tst_mainwindowlayers.moc"
