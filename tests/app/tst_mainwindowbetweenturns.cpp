// Random steps through the main window's own commands (clicks, keys, the
// Layer menu, the frames popups, drags) on a crowded page, each coming in
// after a random number of turns of the event loop, on which work that
// holds the page's shapes and layers goes on: the layers panel's
// thumbnails copying their shapes a batch at a time, the frames popup of
// the tool bar and the frame button of the design panel with their
// pictures of the shown shape's frames, and a drag's pictures of the page
// and of its handles. Shapes and layers leave the page and are deleted with
// the history undone meanwhile: none of that work reads one (the
// sanitizers watch), and whenever the input rests, what each shows is the
// page as it is.
#include "bench/generatedpage.h"
#include "support/extraseeds.h"
#include "support/shapes.h"
#include "support/input.h"
#include "support/livecounts.h"

#include "app/mainwindow.h"
#include "app/sketchframeeditor.h"
#include "app/sketchlayercontrol.h"
#include "app/sketchlayerthumbnails.h"
#include "editor/sketchdocumentview.h"
#include "model/sketchdocument.h"
#include "model/sketchgroup.h"
#include "model/sketchlayer.h"
#include "model/sketchshape.h"
#include "skin/controls/skingridselection.h"
#include "skin/controls/skingridview.h"
#include "skin/windows/skinmenu.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QToolBar>
#include <QtTest>

using namespace windowfixture;

namespace {

const QRectF Box(0, 0, 18, 18);

// The layer's thumbnail as the panel shows it, from what the thumbnails
// hold now; asks for a picture when theirs is missing or out of date.
QImage shownThumbnail(SketchLayerThumbnails *thumbnails, const SketchLayer *layer)
{
    QImage image(Box.size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    thumbnails->paint(&painter, Box, layer);
    return image;
}

QImage madeAtOnce(const SketchLayer *layer)
{
    SketchLayerThumbnails thumbnails(nullptr);
    shownThumbnail(&thumbnails, layer);
    thumbnails.makeWanted();
    return shownThumbnail(&thumbnails, layer);
}

// Two layers of 520 shapes of the benchmarks' page, each three runs of its
// thumbnail, copied in two batches, with a few groups; every twelfth shape
// that is no group has two to four frames, and every other of those is the
// "face" the frame button shows.
void fillPage(SketchDocument *document, quint32 seed)
{
    document->setPaperSize(QSize(842, 595));
    document->clearLayers();
    for (int i = 0; i < 2; ++i) {
        auto *layer = new SketchLayer(document, QString("Layer%1").arg(i + 1));
        document->layers().append(layer);
        generatedpage::fillLayer(layer, 520, QSize(842, 595), seed + quint32(i));
        for (int first = 30; first + 3 < layer->shapes().size(); first += 100)
            groupShapes(layer, layer->shapes().mid(first, 3))->setSelected(false);
        for (int k = 0; k < layer->shapes().size(); k += 12) {
            SketchShape *shape = layer->shapes().at(k);
            if (shape->isGroup())
                continue;
            for (int f = 0; f < 2 + k % 3; ++f) {
                SketchShape *frame = shape->clone(false);
                frame->translate(float(f * 9), float(f * 4));
                frame->setFill(SkinBrush(QColor::fromHsv((k * 7 + f * 60) % 360, 200, 220)));
                shape->appendFrame(frame);
            }
            shape->syncCurrentFrame();
            if (k % 24 == 0)
                shape->setName("face");
        }
    }
}

// Whether the shape, or the group or the shape that holds it as a member or
// a frame, is in a layer of the document.
bool inDocument(const SketchDocument *document, const SketchShape *shape)
{
    const SketchShape *outermost = shape;
    while (const auto *owner = qobject_cast<const SketchShape *>(outermost->parent()))
        outermost = owner;
    const SketchLayer *layer = outermost->layer();
    return document->layers().contains(const_cast<SketchLayer *>(layer))
        && layer->shapes().contains(const_cast<SketchShape *>(outermost));
}

} // namespace

class TestMainWindowBetweenTurns : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void randomStepsBetweenTurns_data();
    void randomStepsBetweenTurns();

private:
    SketchLayerControl *panel() const { return m_window->findChild<SketchLayerControl *>("layerControl"); }
    SketchFrameEditor *frameButton() const { return m_window->findChild<SketchFrameEditor *>("frameEditor"); }
    // The tool bar's frame counter, which opens its frames popup.
    QAction *frameCounter() const
    {
        const QRegularExpression counter("^\\d+/\\d+$");
        for (const QToolBar *bar : m_window->findChildren<QToolBar *>()) {
            for (QAction *action : bar->actions()) {
                if (counter.match(action->text()).hasMatch())
                    return action;
            }
        }
        return nullptr;
    }
    // The tool bar's popup window: no parent widget.
    QWidget *toolBarPopup() const
    {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == "popupWindow" && !widget->parentWidget())
                return widget;
        }
        return nullptr;
    }
    SketchDocumentView *view() const { return m_window->currentDocumentView(); }
    int bounded(int bound) { return int(m_random.bounded(bound)); }

    // Turns of the event loop, a worker done by the next one now and then.
    void turns(int count);
    QString step();
    QString clickAShape();
    QString keys();
    // Ctrl+V and, a few turns later, Ctrl+Z: the pasted shapes come and go
    // while their layer's thumbnail is made.
    QString pasteAndUndo();
    // A few shapes clicked and grouped, or a group clicked and ungrouped.
    QString groupStep();
    // A shape with frames, or with a face that has them, made the
    // selection and its layer current; false when no layer has one.
    bool selectAFramedShape();
    QString layerStep();
    QString framesPopupStep();
    QString frameButtonStep();
    QString dragStep();
    // The current layer when it has shapes, else another that has, made
    // current; null when no layer has any.
    SketchLayer *layerWithShapes();
    // A frames popup open: its pictures painted, a frame chosen and taken,
    // or deleted, or the popup closed.
    QString usePopup(QWidget *popup);
    // Every layer's thumbnail made, and equal to the one made at once; the
    // frames popup and button showing the shape shown, in the page.
    void checkAtRest(const QString &where);

    Home m_home;
    MainWindow *m_window = nullptr;
    QRandomGenerator m_random;
};

void TestMainWindowBetweenTurns::initTestCase()
{
    QVERIFY(m_home.install());
}

void TestMainWindowBetweenTurns::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

void TestMainWindowBetweenTurns::turns(int count)
{
    for (int i = 0; i < count; ++i) {
        if (bounded(4) == 0)
            QThreadPool::globalInstance()->waitForDone(20000);
        QCoreApplication::processEvents();
    }
}

SketchLayer *TestMainWindowBetweenTurns::layerWithShapes()
{
    SketchLayer *current = view()->currentLayer();
    if (current && !current->shapes().isEmpty())
        return current;
    QList<SketchLayer *> layers;
    for (SketchLayer *layer : view()->document()->layers()) {
        if (!layer->shapes().isEmpty())
            layers.append(layer);
    }
    if (layers.isEmpty())
        return nullptr;
    // As a click on its row in the panel makes it current.
    SketchLayer *layer = layers.at(bounded(layers.size()));
    view()->setCurrentLayer(layer, true);
    return layer;
}

QString TestMainWindowBetweenTurns::clickAShape()
{
    SketchLayer *layer = layerWithShapes();
    if (!layer)
        return "no click";
    SketchShape *shape = layer->shapes().at(bounded(layer->shapes().size()));
    clickAt(view(), shape->mapToView(shape->boundingRect().center()),
            bounded(3) == 0 ? Qt::ShiftModifier : Qt::NoModifier);
    return "click";
}

QString TestMainWindowBetweenTurns::keys()
{
    struct Press
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    static const Press presses[] = {
        {"select all", Qt::Key_A, Qt::ControlModifier},     {"copy", Qt::Key_C, Qt::ControlModifier},
        {"paste", Qt::Key_V, Qt::ControlModifier},          {"paste", Qt::Key_V, Qt::ControlModifier},
        {"delete", Qt::Key_Delete, Qt::NoModifier},         {"undo", Qt::Key_Z, Qt::ControlModifier},
        {"undo", Qt::Key_Z, Qt::ControlModifier},           {"undo", Qt::Key_Z, Qt::ControlModifier},
        {"redo", Qt::Key_Y, Qt::ControlModifier},           {"nudge", Qt::Key_Right, Qt::NoModifier},
        {"nudge", Qt::Key_Up, Qt::NoModifier},
    };
    const Press &press = presses[bounded(int(sizeof(presses) / sizeof(presses[0])))];
    QTest::keyClick(view(), press.key, press.modifiers);
    return press.name;
}

QString TestMainWindowBetweenTurns::pasteAndUndo()
{
    if (bounded(2) == 0)
        QTest::keyClick(view(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view(), Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(view(), Qt::Key_V, Qt::ControlModifier);
    turns(bounded(6));
    QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
    return "paste and undo";
}

QString TestMainWindowBetweenTurns::groupStep()
{
    if (bounded(2) == 0) {
        QTest::keyClick(view(), Qt::Key_Escape);
        for (int i = 0, count = 2 + bounded(3); i < count; ++i)
            clickAShape();
        QTest::keyClick(view(), Qt::Key_G, Qt::ControlModifier);
        return "group";
    }
    SketchLayer *layer = layerWithShapes();
    QList<SketchShape *> groups;
    for (SketchShape *shape : layer ? layer->shapes() : QList<SketchShape *>()) {
        if (shape->isGroup())
            groups.append(shape);
    }
    if (groups.isEmpty())
        return "no group";
    SketchShape *group = groups.at(bounded(groups.size()));
    clickAt(view(), group->mapToView(group->boundingRect().center()));
    QTest::keyClick(view(), Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
    return "ungroup";
}

bool TestMainWindowBetweenTurns::selectAFramedShape()
{
    QList<SketchShape *> framed;
    for (SketchLayer *layer : view()->document()->layers()) {
        for (SketchShape *shape : layer->shapes()) {
            const QList<SketchShape *> faces = shape->findShape("face");
            if (!shape->frames().isEmpty() || (!faces.isEmpty() && !faces.first()->frames().isEmpty()))
                framed.append(shape);
        }
    }
    if (framed.isEmpty())
        return false;
    // Chosen as a click chooses, without a shape over it to catch the click.
    SketchShape *shape = framed.at(bounded(framed.size()));
    view()->setCurrentLayer(shape->layer(), true);
    view()->clearSelection();
    shape->setActiveHandle(SketchHandleInside);
    shape->setSelected(true);
    view()->onSelectionChanged();
    return true;
}

QString TestMainWindowBetweenTurns::layerStep()
{
    static const char *const actions[] = {"actionNewLayer", "actionDeleteLayer", "actionDuplicateLayer"};
    switch (bounded(4)) {
    case 0: {
        // Another row of the panel made current.
        SkinGridView *grid = panel()->grid();
        if (grid->rowCount() == 0)
            return "no row";
        const QPoint centre = grid->cellRect(3, bounded(grid->rowCount())).center();
        pressAt(grid, centre);
        releaseAt(grid, centre);
        return "row";
    }
    default: {
        const char *name = actions[bounded(3)];
        action(*m_window, name)->trigger();
        return name;
    }
    }
}

QString TestMainWindowBetweenTurns::usePopup(QWidget *popup)
{
    auto *grid = popup->findChild<SkinGridView *>();
    grid->repaint();
    turns(bounded(3));
    if (!popup->isVisible())
        return "closed";
    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    for (QPushButton *button : popup->findChildren<QPushButton *>())
        (button->text() == "OK" ? ok : cancel) = button;
    switch (bounded(3)) {
    case 0:
        grid->selection()->selectCell(bounded(6), false);
        ok->click();
        return "frame chosen";
    case 1:
        grid->selection()->selectCell(bounded(6), false);
        popup->findChild<SkinMenu *>()->actions().first()->trigger();
        if (popup->isVisible())
            cancel->click();
        return "frame deleted";
    default:
        cancel->click();
        return "popup cancelled";
    }
}

QString TestMainWindowBetweenTurns::framesPopupStep()
{
    if (!selectAFramedShape())
        return "no framed shape";
    turns(bounded(3));
    frameCounter()->trigger();
    QWidget *popup = toolBarPopup();
    if (!popup || !popup->isVisible())
        return "no frames popup";
    return "frames popup: " + usePopup(popup);
}

QString TestMainWindowBetweenTurns::frameButtonStep()
{
    if (!selectAFramedShape())
        return "no framed shape";
    turns(bounded(3));
    SketchFrameEditor *button = frameButton();
    if (!button->isVisible())
        return "no frame button";
    button->click();
    QWidget *popup = button->findChild<QWidget *>("popupWindow");
    if (!popup || !popup->isVisible())
        return "no frame button popup";
    return "frame button: " + usePopup(popup);
}

// A drag of what lies under a shape, with turns between its moves and, now
// and then, keys pressed in the middle of it.
QString TestMainWindowBetweenTurns::dragStep()
{
    SketchLayer *layer = layerWithShapes();
    if (!layer)
        return "no drag";
    SketchShape *shape = layer->shapes().at(bounded(layer->shapes().size()));
    QPointF at = shape->mapToView(shape->boundingRect().center());
    pressAt(view(), at);
    QString name = "drag";
    for (int move = 0; move < 4; ++move) {
        at += QPointF(bounded(21) - 10, bounded(21) - 10);
        moveTo(view(), at);
        turns(bounded(3));
        if (bounded(4) == 0)
            name += " with " + keys();
    }
    releaseAt(view(), at);
    return name;
}

QString TestMainWindowBetweenTurns::step()
{
    // Pastes of everything would double the page again and again.
    int shapes = 0;
    for (const SketchLayer *layer : view()->document()->layers())
        shapes += layer->shapes().size();
    // The keys reach the window's shortcuts while it is active, which a
    // popup closed leaves to the window system.
    if (!m_window->isActiveWindow()) {
        m_window->activateWindow();
        if (!QTest::qWaitForWindowActive(m_window))
            return "window not active";
    }
    if (shapes > 2000) {
        QTest::keyClick(view(), Qt::Key_Z, Qt::ControlModifier);
        return "undo of a full page";
    }
    switch (bounded(15)) {
    case 0:
    case 1:
        return clickAShape();
    case 2:
        return layerStep();
    case 3:
        return groupStep();
    case 4:
        return framesPopupStep();
    case 5:
        return frameButtonStep();
    case 6:
        return dragStep();
    case 7:
    case 8:
        return pasteAndUndo();
    default:
        return keys();
    }
}

void TestMainWindowBetweenTurns::checkAtRest(const QString &where)
{
    SketchLayerThumbnails *thumbnails = panel()->thumbnails();
    const QList<SketchLayer *> layers = view()->document()->layers();
    bool made = false;
    for (int turn = 0; turn < 2000 && !made; ++turn) {
        for (const SketchLayer *layer : layers)
            shownThumbnail(thumbnails, layer);
        made = !thumbnails->hasWanted();
        if (!made) {
            QThreadPool::globalInstance()->waitForDone(20000);
            QCoreApplication::processEvents();
        }
    }
    QVERIFY2(made, qPrintable(where));
    for (const SketchLayer *layer : layers)
        QVERIFY2(shownThumbnail(thumbnails, layer) == madeAtOnce(layer),
                 qPrintable(QString("%1: the thumbnail of %2").arg(where, layer->name())));

    // The frames popups show what the design panel shows: the selection's
    // first shape, and the face in it; never a shape gone from the page.
    const QList<SketchShape *> selected = view()->selectedShapes();
    SketchShape *shown = selected.isEmpty() ? nullptr : selected.first()->selectedShape();
    QString counter = "0/0";
    if (shown)
        counter = shown->frames().isEmpty() ? QString("1/1")
                                            : QString("%1/%2").arg(shown->frameIndex() + 1).arg(shown->frames().size());
    QVERIFY2(frameCounter()->text() == counter,
             qPrintable(QString("%1: the counter %2, not %3").arg(where, frameCounter()->text(), counter)));
    const QList<SketchShape *> faces = shown ? shown->findShape("face") : QList<SketchShape *>();
    QVERIFY2(frameButton()->shape() == (faces.isEmpty() ? nullptr : faces.first()),
             qPrintable(QString("%1: the frame button's shape").arg(where)));
    if (frameButton()->shape())
        QVERIFY2(inDocument(view()->document(), frameButton()->shape()), qPrintable(where));
}

void TestMainWindowBetweenTurns::randomStepsBetweenTurns_data()
{
    extraseeds::addSeedTable({3u, 11u, 4242u});
}

void TestMainWindowBetweenTurns::randomStepsBetweenTurns()
{
    QFETCH(quint32, seed);
    m_random.seed(seed);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = folder.filePath("crowded.slf");
    {
        SketchDocumentView source;
        fillPage(source.document(), seed);
        QVERIFY(source.document()->saveToFile(path));
    }
    const LiveCounts before;
    m_window = new MainWindow;
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    m_window->openFiles({path});
    QVERIFY(view());

    QStringList steps;
    for (int round = 0; round < 70; ++round) {
        turns(bounded(4));
        steps.append(step());
        if (round % 35 == 34) {
            checkAtRest(QString("round %1 after %2").arg(round).arg(steps.mid(steps.size() - 6).join(", ")));
            if (QTest::currentTestFailed())
                break;
        }
    }
    delete m_window;
    m_window = nullptr;
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY2(liveCountsChange(before).isEmpty(), qPrintable(liveCountsChange(before)));
}

QTEST_MAIN(TestMainWindowBetweenTurns)
#include "tst_mainwindowbetweenturns.moc"
