// The edits that nest shapes deeper (grouping, frames, pasting, dropping a
// material, the resize tool's group, writing a group tab back) stop where a
// document file would no longer read back: a page's shapes hold at most
// SketchShape::MaxReadNesting levels of members and frames, and the shapes
// of an "Edit Group" view as many less as they will lie deeper once back in
// their group. Whatever the edits leave reads back as it was written.
#include "support/extraseeds.h"
#include "support/history.h"
#include "support/input.h"
#include "support/nesting.h"
#include "support/shapes.h"

#include "commands/sketchcommandmanager.h"
#include "commands/sketchcommandupdate.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchtool.h"
#include "editor/sketchtoolframe.h"
#include "materials/sketchmaterial.h"
#include "model/sketchdocument.h"
#include "model/sketchgroup.h"
#include "model/sketchlayer.h"
#include "skin/windows/skinmessagebox.h"

#include <QApplication>
#include <QClipboard>
#include <QDomDocument>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QtTest>

#include <functional>

namespace {

constexpr int Limit = SketchShape::MaxReadNesting;

// A shape `levels` deep: through groups, or (a basic shape) through frames.
SketchShape *addChain(SketchLayer *layer, const QRectF &box, int levels, bool frames)
{
    return frames ? addFrameChain(layer, box, levels) : addGroupChain(layer, box, levels);
}

QString describeRead(const SketchDocument *document)
{
    QString why;
    return readsBack(document, &why) ? QString() : why;
}

} // namespace

using ViewOperation = std::function<void(SketchDocumentView *view, SketchDocumentView *from)>;
Q_DECLARE_METATYPE(ViewOperation)

class TestNestingLimit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void groupTabsAllowLessDepth_data();
    void groupTabsAllowLessDepth();
    void groupingStopsAtTheLimit_data();
    void groupingStopsAtTheLimit();
    void resizeToolGroupsNothingPastTheLimit_data();
    void resizeToolGroupsNothingPastTheLimit();
    void frameToolStopsAtTheLimit_data();
    void frameToolStopsAtTheLimit();
    void shapesFromOutsideStopAtTheLimit_data();
    void shapesFromOutsideStopAtTheLimit();
    void textsFromOutsideAreReadWholeOrNotAtAll_data();
    void textsFromOutsideAreReadWholeOrNotAtAll();
    void aFrameKeepsItsStateRatherThanGoTooDeep();
    void randomEditsLeaveReadableDocuments_data();
    void randomEditsLeaveReadableDocuments();

private:
    SketchLayer *layer() const { return m_view->currentLayer(); }
    // A view of the group as "Edit Group" opens one; deleted with the test.
    SketchDocumentView *editGroup(SketchDocumentView *source, SketchGroup *group);
    SketchToolFrame *frameTool() const
    {
        return qobject_cast<SketchToolFrame *>(m_view->tools().value(SketchToolTypeFrame));
    }
    QPoint centreOf(SketchShape *shape) const
    {
        return m_view->mapFromDocument(shape->boundingRect().center()).toPoint();
    }

    SketchDocumentView *m_view = nullptr;
    QList<SketchDocumentView *> m_groupViews;
    QStringList m_boxes;
};

void TestNestingLimit::init()
{
    m_boxes.clear();
    SkinMessageBox::setAnswerHook([this](SkinMessageBox *box) {
        m_boxes.append(box->text());
        return int(SkinMessageBox::ResultOk);
    });
    m_view = new SketchDocumentView;
    m_view->resize(1000, 800);
    m_view->show();
}

void TestNestingLimit::cleanup()
{
    qDeleteAll(m_groupViews);
    m_groupViews.clear();
    delete m_view;
    m_view = nullptr;
    SkinMessageBox::setAnswerHook(SkinMessageBox::AnswerHook());
}

SketchDocumentView *TestNestingLimit::editGroup(SketchDocumentView *source, SketchGroup *group)
{
    auto *editing = new SketchDocumentView;
    m_groupViews.append(editing);
    editing->resize(600, 400);
    editing->setSourceDocument(source->document());
    editing->setEditedGroup(group);
    group->copyShapesTo(editing->document());
    return editing;
}

// --- The limit of a view -----------------------------------------------------

void TestNestingLimit::groupTabsAllowLessDepth_data()
{
    QTest::addColumn<int>("around");
    QTest::addColumn<bool>("framedOutermost");
    QTest::addColumn<bool>("inAGroupTab");
    QTest::addColumn<int>("limit");
    // The members lie one level below the group, one more for each group
    // around it, one more again where the outermost shape's current frame
    // keeps a copy of them all.
    QTest::newRow("group on the page") << 0 << false << false << Limit - 1;
    QTest::newRow("two groups around it") << 2 << false << false << Limit - 3;
    QTest::newRow("framed itself") << 0 << true << false << Limit - 2;
    QTest::newRow("in a framed group") << 1 << true << false << Limit - 3;
    QTest::newRow("of a group tab") << 0 << false << true << Limit - 2;
}

void TestNestingLimit::groupTabsAllowLessDepth()
{
    QFETCH(int, around);
    QFETCH(bool, framedOutermost);
    QFETCH(bool, inAGroupTab);
    QFETCH(int, limit);
    QCOMPARE(m_view->nestingLimit(), Limit);

    SketchDocumentView *source = m_view;
    if (inAGroupTab) {
        auto *outer = groupShapes(layer(), {addBox(layer(), 10, 10, 40, 40, Qt::red)});
        source = editGroup(m_view, outer);
    }
    SketchLayer *sourceLayer = source->currentLayer();
    auto *edited = groupShapes(sourceLayer, {addBox(sourceLayer, 100, 100, 50, 50, Qt::blue)});
    SketchShape *outermost = edited;
    for (int i = 0; i < around; ++i)
        outermost = groupShapes(sourceLayer, {outermost, addBox(sourceLayer, 300 + 10 * i, 10, 20, 20, Qt::red)});
    if (framedOutermost) {
        outermost->appendFrame(outermost->clone(false));
        outermost->appendFrame(outermost->clone(false));
    }
    SketchDocumentView *editing = editGroup(source, edited);
    QCOMPARE(editing->nestingLimit(), limit);
}

// --- Grouping -----------------------------------------------------------------

void TestNestingLimit::groupingStopsAtTheLimit_data()
{
    QTest::addColumn<bool>("frames");
    QTest::addColumn<int>("levels");
    for (bool frames : {false, true}) {
        for (int levels : {Limit - 1, Limit})
            QTest::addRow("%d %s", levels, frames ? "frames" : "groups") << frames << levels;
    }
}

void TestNestingLimit::groupingStopsAtTheLimit()
{
    QFETCH(bool, frames);
    QFETCH(int, levels);
    SketchShape *deep = addChain(layer(), QRectF(10, 10, 60, 40), levels, frames);
    SketchShape *box = addBox(layer(), 300, 300, 40, 40, Qt::red);
    selectShape(deep);
    selectShape(box);
    const bool fits = levels + 1 <= Limit;
    QCOMPARE(m_view->canGroup(), fits);

    m_view->groupSelection();
    if (fits) {
        QCOMPARE(undoTexts(m_view), QString("groupSelection"));
        QCOMPARE(layer()->shapes().size(), 1);
        QCOMPARE(layer()->shapes().first()->nestingDepth(), Limit);
    } else {
        QCOMPARE(undoTexts(m_view), QString());
        QCOMPARE(layer()->shapes(), (QList<SketchShape *>{deep, box}));
        QVERIFY(deep->isSelected() && box->isSelected());
    }
    QCOMPARE(describeRead(m_view->document()), QString());
}

void TestNestingLimit::resizeToolGroupsNothingPastTheLimit_data()
{
    QTest::addColumn<int>("levels");
    QTest::newRow("one below") << Limit - 1;
    QTest::newRow("at the limit") << Limit;
}

// The resize tool stretches a selection through a group of its own, which
// an undo of its dissolving brings back: past the limit it stretches the
// shapes one by one instead.
void TestNestingLimit::resizeToolGroupsNothingPastTheLimit()
{
    QFETCH(int, levels);
    SketchShape *deep = addGroupChain(layer(), QRectF(100, 100, 100, 50), levels);
    SketchShape *box = addBox(layer(), 200, 150, 100, 50, Qt::red);
    selectShape(deep);
    selectShape(box);
    const bool grouped = levels < Limit;
    m_view->setCurrentTool(SketchToolTypeResize, true);
    m_view->currentTool()->reset();
    QCOMPARE(undoTexts(m_view), QString(grouped ? "GroupsForResize" : ""));

    // The frame (90, 90, 220, 120): its right handle doubles the width.
    dragFromTo(m_view, QPointF(310, 150), QPointF(510, 150));
    m_view->setCurrentTool(SketchToolTypeSelect, true);
    QCOMPARE(undoTexts(m_view),
             QString(grouped ? "GroupsForResize,resizeShapes,UnGroupForResize" : "resizeShapes"));
    QCOMPARE(deep->boundingRect().width(), 200.0);
    QCOMPARE(box->boundingRect(), QRectF(300, 150, 200, 50));
    while (m_view->commandManager()->undoCount() > 0) {
        m_view->commandManager()->undo();
        QCOMPARE(describeRead(m_view->document()), QString());
    }
}

// --- Frames -------------------------------------------------------------------

void TestNestingLimit::frameToolStopsAtTheLimit_data()
{
    QTest::addColumn<bool>("groups");
    QTest::addColumn<int>("targetLevels");
    QTest::addColumn<int>("sourceLevels");
    QTest::addColumn<bool>("takes");
    // A target without frames gets its own look as a frame first, one level
    // down; each dropped shape lies one level down.
    QTest::newRow("plain target, source one below") << false << 0 << Limit - 1 << true;
    QTest::newRow("plain target, source at the limit") << false << 0 << Limit << false;
    QTest::newRow("framed target at the limit, plain source") << false << Limit << 0 << true;
    QTest::newRow("group target one below") << true << Limit - 1 << 1 << true;
    QTest::newRow("group target at the limit") << true << Limit << 1 << false;
    QTest::newRow("group source at the limit") << true << 1 << Limit << false;
}

void TestNestingLimit::frameToolStopsAtTheLimit()
{
    QFETCH(bool, groups);
    QFETCH(int, targetLevels);
    QFETCH(int, sourceLevels);
    QFETCH(bool, takes);
    SketchShape *target = addChain(layer(), QRectF(400, 100, 100, 80), targetLevels, !groups);
    SketchShape *source = addChain(layer(), QRectF(50, 50, 60, 40), sourceLevels, !groups);
    selectShape(source);
    m_view->setCurrentTool(SketchToolTypeFrame, true);

    pressAt(m_view, centreOf(source));
    QVERIFY(frameTool()->isDragging());
    moveTo(m_view, (centreOf(source) + centreOf(target)) / 2);
    moveTo(m_view, centreOf(target));
    // Only a target that can take the selection is framed in red.
    QCOMPARE(frameTool()->target(), takes ? target : nullptr);
    releaseAt(m_view, centreOf(target));

    QCOMPARE(m_boxes, QStringList());
    if (takes) {
        QCOMPARE(undoTexts(m_view), QString("addFrame"));
        QCOMPARE(layer()->shapes(), QList<SketchShape *>{target});
        QVERIFY(target->nestingDepth() <= Limit);
    } else {
        QCOMPARE(undoTexts(m_view), QString());
        QCOMPARE(layer()->shapes(), (QList<SketchShape *>{target, source}));
        QCOMPARE(target->nestingDepth(), targetLevels);
    }
    QCOMPARE(describeRead(m_view->document()), QString());
}

// --- Shapes from the clipboard and the materials -----------------------------

void TestNestingLimit::shapesFromOutsideStopAtTheLimit_data()
{
    QTest::addColumn<ViewOperation>("bring");
    QTest::addColumn<bool>("intoAGroupTab");
    QTest::addColumn<int>("levels");
    const ViewOperation paste = [](SketchDocumentView *view, SketchDocumentView *from) {
        QVERIFY(from->copy());
        QVERIFY(view->canPaste());
        view->paste();
    };
    const ViewOperation drop = [](SketchDocumentView *view, SketchDocumentView *from) {
        SketchMaterial material(SketchMaterialRole, from->editableSelectedShapes(), true);
        view->dropMaterial(200, 150, &material);
    };
    const ViewOperation dropText = [](SketchDocumentView *view, SketchDocumentView *from) {
        SketchMaterial material(SketchMaterialRole, from->editableSelectedShapes(), true);
        QDomDocument document;
        QDomElement root = document.createElement("StoryloomMaterial");
        material.writeXml(root);
        document.appendChild(root);
        view->dropMaterialXml(200, 150, document.toString(4));
    };
    for (bool groupTab : {false, true}) {
        for (int levels : {Limit - 1, Limit}) {
            const char *where = groupTab ? "group tab" : "page";
            QTest::addRow("paste %d into a %s", levels, where) << paste << groupTab << levels;
            QTest::addRow("drop %d into a %s", levels, where) << drop << groupTab << levels;
            QTest::addRow("drop text %d into a %s", levels, where) << dropText << groupTab << levels;
        }
    }
}

void TestNestingLimit::shapesFromOutsideStopAtTheLimit()
{
    QFETCH(ViewOperation, bring);
    QFETCH(bool, intoAGroupTab);
    QFETCH(int, levels);
    SketchShape *deep = addChain(layer(), QRectF(10, 10, 60, 40), levels, true);
    SketchDocumentView *target = m_view;
    if (intoAGroupTab)
        target = editGroup(m_view, groupShapes(layer(), {addBox(layer(), 300, 300, 40, 40, Qt::red)}));
    m_view->clearSelection();
    selectShape(deep);
    const QList<SketchShape *> before = target->currentLayer()->shapes();

    bring(target, m_view);
    const int limit = intoAGroupTab ? Limit - 1 : Limit;
    const bool fits = levels <= limit;
    QCOMPARE(target->currentLayer()->shapes().size(), before.size() + (fits ? 1 : 0));
    QCOMPARE(target->commandManager()->undoCount(), fits ? 1 : 0);
    QCOMPARE(describeRead(target->document()), QString());
    // A refusal says what and why, once.
    QCOMPARE(m_boxes.size(), fits ? 0 : 1);
    if (!fits)
        QVERIFY2(m_boxes.first().contains(QStringLiteral("more than %1 groups and frames deep").arg(limit)),
                 qPrintable(m_boxes.first()));
}

// --- Texts from outside -----------------------------------------------------

void TestNestingLimit::textsFromOutsideAreReadWholeOrNotAtAll_data()
{
    QTest::addColumn<bool>("drop");
    QTest::addColumn<bool>("frames");
    QTest::addColumn<int>("levels");
    for (bool drop : {false, true}) {
        for (bool frames : {false, true}) {
            for (int levels : {Limit, Limit + 1}) {
                QTest::addRow("%s %d levels of %s", drop ? "drop" : "paste", levels, frames ? "frames" : "groups")
                    << drop << frames << levels;
            }
        }
    }
}

// A clipboard or drag text written by another program or another version
// may hold shapes deeper than the shape readers go: it is taken whole, or,
// where the readers would leave its deepest shapes out, not at all.
void TestNestingLimit::textsFromOutsideAreReadWholeOrNotAtAll()
{
    QFETCH(bool, drop);
    QFETCH(bool, frames);
    QFETCH(int, levels);
    SketchDocumentView elsewhere;
    const QString shape = shapeXml(addChain(elsewhere.currentLayer(), QRectF(10, 10, 60, 40), levels, frames));
    if (drop) {
        QMimeData data;
        data.setText("<StoryloomMaterial Guid=\"{d}\" Size=\"60,40\">" + shape + "</StoryloomMaterial>");
        const QPoint at(300, 200);
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_view, &enter);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_view, &dropped);
    } else {
        QApplication::clipboard()->setText("<StoryloomClipboardShape>" + shape + "</StoryloomClipboardShape>");
        QVERIFY(m_view->canPaste());
        m_view->paste();
    }
    const bool whole = levels <= Limit;
    QCOMPARE(layer()->shapes().size(), whole ? 1 : 0);
    QCOMPARE(m_view->commandManager()->undoCount(), whole ? 1 : 0);
    if (whole)
        QCOMPARE(layer()->shapes().first()->nestingDepth(), levels);
    QCOMPARE(describeRead(m_view->document()), QString());
    const QString refused = drop ? QStringLiteral("The material lies more than 64 groups and frames deep,\ndeeper than "
                                                  "this page can hold, so nothing was dropped.")
                                 : QStringLiteral("The shapes on the clipboard lie more than 64 groups and frames "
                                                  "deep,\ndeeper than this page can hold, so nothing was pasted.");
    QCOMPARE(m_boxes, whole ? QStringList() : QStringList{refused});
}

// --- A frame that cannot hold the shape's state --------------------------------

// A file may hold a framed shape whose current frame is shallower than its
// members: any edit of it copies them into that frame, a level deeper than
// they are. At the limit the frame keeps what it was.
void TestNestingLimit::aFrameKeepsItsStateRatherThanGoTooDeep()
{
    SketchShape *framed = addGroupChain(layer(), QRectF(10, 10, 60, 40), Limit);
    for (qreal width : {60, 30}) {
        auto *frame = new SketchGroup(nullptr);
        frame->shapes() = {makeBox(nullptr, QRectF(0, 0, width, 40))};
        frame->attachShapes();
        framed->appendFrame(frame);
    }
    QCOMPARE(describeRead(m_view->document()), QString());
    const QList<QPointF> framePoints = pointsOf(framed->currentFrame());

    selectShape(framed);
    m_view->flipHorizontalSelection();
    QCOMPARE(undoTexts(m_view), QString("flipHorizontalSelection"));
    QCOMPARE(describeRead(m_view->document()), QString());
    QCOMPARE(pointsOf(framed->currentFrame()), framePoints);
    m_view->commandManager()->undo();
    QCOMPARE(describeRead(m_view->document()), QString());
    m_view->commandManager()->redo();
    QCOMPARE(describeRead(m_view->document()), QString());
}

// --- Random edits ---------------------------------------------------------------

void TestNestingLimit::randomEditsLeaveReadableDocuments_data()
{
    QTest::addColumn<quint32>("seed");
    // Its own seeds take the edits as deep as a file goes; others may stop
    // short of it.
    QTest::addColumn<bool>("reachesTheLimit");
    const QList<quint32> own{7u, 64u, 2025u};
    for (quint32 seed : extraseeds::withOwn(own))
        QTest::addRow("seed %u", seed) << seed << own.contains(seed);
}

namespace {

// Edits a page and a view of one of its groups at random, among shapes that
// start close to the limit.
class RandomNester
{
public:
    RandomNester(SketchDocumentView *page, quint32 seed,
                 const std::function<SketchDocumentView *(SketchGroup *)> &editGroup)
        : m_page(page)
        , m_random(seed)
        , m_editGroup(editGroup)
    {
    }

    void fillPage()
    {
        SketchLayer *layer = m_page->currentLayer();
        for (int i = 0; i < 6; ++i)
            addBox(layer, place().x(), place().y(), 30 + bounded(60), 30 + bounded(60), Qt::red);
        addGroupChain(layer, QRectF(place(), QSizeF(70, 50)), Limit - 2);
        addFrameChain(layer, QRectF(place(), QSizeF(50, 70)), Limit - 2);
        SketchShape *framedGroup = addGroupChain(layer, QRectF(place(), QSizeF(60, 60)), Limit - 4);
        framedGroup->appendFrame(framedGroup->clone(false));
        framedGroup->appendFrame(framedGroup->clone(false));
        groupShapes(layer, {addBox(layer, place().x(), place().y(), 40, 40, Qt::blue),
                            addGroupChain(layer, QRectF(place(), QSizeF(40, 40)), 3)});
        m_page->clearSelection();
    }

    // One edit of the page or the group view; tells what it was.
    QString step()
    {
        SketchDocumentView *view = (m_tab && bounded(2) == 0) ? m_tab.data() : m_page.data();
        switch (bounded(12)) {
        case 0:
        case 1:
            selectSome(view);
            return "select";
        case 2:
        case 3:
            selectSome(view);
            view->groupSelection();
            return "group";
        case 4:
            selectSome(view);
            view->unGroupSelection();
            return "ungroup";
        case 5:
        case 6:
            addFrames(view);
            return "frames";
        case 7:
            bring(view, true);
            return "paste";
        case 8:
            bring(view, false);
            return "drop";
        case 9:
            writeBack();
            return "write back";
        case 10:
            openGroupView();
            return "edit group";
        default:
            if (bounded(2) == 0)
                view->commandManager()->undo();
            else
                view->commandManager()->redo();
            return "undo or redo";
        }
    }

    SketchDocumentView *page() const { return m_page; }
    SketchDocumentView *groupView() const { return m_tab; }
    int groupViewsOpened() const { return m_groupViewsOpened; }

private:
    int bounded(int bound) { return int(m_random.bounded(bound)); }
    QPointF place() { return QPointF(20 + bounded(800), 20 + bounded(600)); }

    void selectSome(SketchDocumentView *view)
    {
        view->clearSelection();
        const QList<SketchShape *> shapes = view->shapes();
        if (shapes.isEmpty())
            return;
        const int count = 1 + bounded(3);
        for (int i = 0; i < count; ++i)
            selectShape(shapes.at(bounded(shapes.size())));
    }

    // A drag of the frame tool from a selected shape onto another.
    void addFrames(SketchDocumentView *view)
    {
        selectSome(view);
        const QList<SketchShape *> shapes = view->shapes();
        const QList<SketchShape *> selected = view->selectedShapes();
        if (selected.isEmpty())
            return;
        SketchShape *from = selected.at(bounded(selected.size()));
        SketchShape *onto = shapes.at(bounded(shapes.size()));
        const QPointF start = view->mapFromDocument(from->boundingRect().center());
        const QPointF end = view->mapFromDocument(onto->boundingRect().center());
        view->setCurrentTool(SketchToolTypeFrame, true);
        pressAt(view, start);
        moveTo(view, (start + end) / 2);
        moveTo(view, end);
        releaseAt(view, end);
        view->setCurrentTool(SketchToolTypeSelect, true);
    }

    // Shapes of either view, pasted or dropped as a material into this one.
    void bring(SketchDocumentView *view, bool paste)
    {
        SketchDocumentView *from = (m_tab && bounded(2) == 0) ? m_tab.data() : m_page.data();
        selectSome(from);
        if (paste) {
            if (from->copy())
                view->paste();
            return;
        }
        SketchMaterial material(SketchMaterialRole, from->editableSelectedShapes(), true);
        view->dropMaterial(100 + bounded(400), 100 + bounded(300), &material);
    }

    bool pageHolds(const SketchShape *shape) const
    {
        QList<SketchShape *> pending = m_page->shapes();
        while (!pending.isEmpty()) {
            SketchShape *next = pending.takeLast();
            if (next == shape)
                return true;
            if (next->isGroup())
                pending += static_cast<SketchGroup *>(next)->shapes();
        }
        return false;
    }

    // As the window saves a group view: into its group when the group is
    // still on the page and the shapes fit the view's limit.
    void writeBack()
    {
        SketchGroup *group = m_tab ? m_tab->editedGroup() : nullptr;
        if (!group || !pageHolds(group)
            || SketchShape::deepestNesting(m_tab->document()->shapes()) > m_tab->nestingLimit())
            return;
        auto *command = new SketchCommandUpdate(m_page, group);
        m_tab->document()->writeShapesToGroup(group);
        m_page->commandManager()->push(command, QStringLiteral("groupEdited"));
    }

    void openGroupView()
    {
        QList<SketchGroup *> groups;
        QList<SketchShape *> pending = m_page->shapes();
        while (!pending.isEmpty()) {
            SketchShape *next = pending.takeLast();
            if (auto *group = qobject_cast<SketchGroup *>(next)) {
                groups.append(group);
                pending += group->shapes();
            }
        }
        if (groups.isEmpty())
            return;
        m_tab = m_editGroup(groups.at(bounded(groups.size())));
        ++m_groupViewsOpened;
    }

    QPointer<SketchDocumentView> m_page;
    QPointer<SketchDocumentView> m_tab;
    QRandomGenerator m_random;
    std::function<SketchDocumentView *(SketchGroup *)> m_editGroup;
    int m_groupViewsOpened = 0;
};

} // namespace

void TestNestingLimit::randomEditsLeaveReadableDocuments()
{
    QFETCH(quint32, seed);
    QFETCH(bool, reachesTheLimit);
    RandomNester nester(m_view, seed, [this](SketchGroup *group) {
        qDeleteAll(m_groupViews);
        m_groupViews.clear();
        SketchDocumentView *editing = editGroup(m_view, group);
        editing->resize(1000, 800);
        return editing;
    });
    nester.fillPage();
    int deepest = 0;
    // Where each view's history stands: a step that leaves it there changed
    // nothing of its document.
    struct Seen
    {
        int views = -1;
        const SketchCommand *last = nullptr;
        int redoCount = 0;
        bool operator==(const Seen &other) const
        {
            return views == other.views && last == other.last && redoCount == other.redoCount;
        }
    };
    const auto seen = [&nester](SketchDocumentView *view) {
        const SketchCommandManager *manager = view->commandManager();
        return Seen{nester.groupViewsOpened(), manager->undoStack().value(manager->undoCount() - 1),
                    manager->redoCount()};
    };
    Seen checked[2];
    // A group view may hold more than its limit: an edit of the page lowers
    // it (grouping the view's group, giving it frames), or the view opens on
    // a framed shape whose members would lie a level deeper once an edit of
    // the view copied them into its frame. Its saves then say the shapes no
    // longer fit. Its own edits never take it past both its limit and what
    // it held before.
    int held[2] = {-1, -1};
    int viewOpened = -1;
    for (int i = 0; i < 100; ++i) {
        const QString what = nester.step();
        SketchDocumentView *const views[2] = {nester.page(), nester.groupView()};
        if (views[1] && viewOpened != nester.groupViewsOpened()) {
            viewOpened = nester.groupViewsOpened();
            held[1] = SketchShape::deepestNesting(views[1]->document()->shapes());
        }
        for (int v = 0; v < 2; ++v) {
            SketchDocumentView *view = views[v];
            if (!view || seen(view) == checked[v])
                continue;
            checked[v] = seen(view);
            const QString fault = describeRead(view->document());
            QVERIFY2(fault.isEmpty(), qPrintable(QString("step %1 (%2): %3").arg(i).arg(what, fault)));
            const int depth = SketchShape::deepestNesting(view->document()->shapes());
            const int limit = view->nestingLimit();
            QVERIFY2(depth <= qMax(limit, held[v]), qPrintable(QString("step %1 (%2): %3 levels deep, %4 allowed")
                                                                   .arg(i)
                                                                   .arg(what)
                                                                   .arg(depth)
                                                                   .arg(qMax(limit, held[v]))));
            held[v] = qMax(held[v], depth);
            deepest = qMax(deepest, qMin(depth, limit) + Limit - limit);
        }
    }
    // The edits went as deep as a file goes.
    if (reachesTheLimit)
        QCOMPARE(deepest, Limit);
}

QTEST_MAIN(TestNestingLimit)
#include "tst_nestinglimit.moc"
