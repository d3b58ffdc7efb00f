// The open edit of a text or a name ends only between steps, through the
// real window's menus, keys and clicks: whatever command comes while an
// edit is open (a text or a name, typed into or not, of a box or of a group
// member, or a new box of the text tool), nothing crashes, the editor never
// stands over no shape, the command's own step is the newest, Undo back to
// the start gives the opened file back byte for byte and Redo to the end the
// page as it was after the command. Typing goes on into the open edit after
// the page's tab is left and shown again and after a click on a panel's
// control, and stops at the shape's lock. A shape of a hidden layer stays
// as it was whatever command or panel control comes. Last, random runs of
// those commands and of edits begun, typed into and left, against the same
// oracle at every step.
#include "app/mainwindow.h"
#include "app/sketchlayercontrol.h"
#include "app/toolpalette.h"
#include "dialogscript.h"
#include "editor/shapetextedit.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchtexteditor.h"
#include "editor/sketchtooltype.h"
#include "materials/sketchmaterialbox.h"
#include "model/sketchdocument.h"
#include "model/sketchgroup.h"
#include "model/sketchlayer.h"
#include "model/sketchshape.h"
#include "programfixture.h"
#include "skin/controls/skinbrushcontrol.h"
#include "skin/controls/skinbuttongroup.h"
#include "skin/controls/skincolortable.h"
#include "skin/controls/skingridview.h"
#include "skin/controls/skinslider.h"
#include "skin/windows/skintabcontrol.h"
#include "support/extraseeds.h"
#include "support/history.h"
#include "support/input.h"
#include "support/shapes.h"
#include "windowfixture.h"

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QRandomGenerator>
#include <QtTest>

#include <functional>

using namespace windowfixture;

namespace {

// Where the page's shapes lie, in paper units: the box edited, the group
// with the member edited, the small box copied, and the box of the front
// layer. A new box of the text tool goes to the empty place.
const QRectF BoxArea(100, 100, 200, 150);
const QRectF MemberArea(100, 320, 200, 100);
const QRectF OtherMemberArea(340, 320, 100, 100);
const QRectF CopiedArea(500, 420, 60, 40);
const QRectF FrontArea(500, 100, 150, 100);
const QPointF EmptyPlace(700, 300);
const QPointF NowhereOnThePage(780, 560);
// How many steps a random run takes.
constexpr int RandomRunSteps = 12;

// The shape and every group around it are selected.
bool shownSelected(const SketchShape *shape)
{
    for (const SketchShape *level = shape; level; level = level->group()) {
        if (!level->isSelected())
            return false;
    }
    return true;
}

// The commands of the table: each a menu action, a tool button or the
// tab's close button. `step` is the text of the step the command records,
// when it records one.
struct Command
{
    const char *name;
    const char *action;
    const char *step;
};

const QList<Command> &commands()
{
    static const QList<Command> all = {
        {"Group", "actionGroup", "groupSelection"},
        {"Ungroup", "actionUnGroup", "unGroupSelection"},
        {"Duplicate Layer", "actionDuplicateLayer", "duplicateLayer"},
        {"New Layer", "actionNewLayer", "newLayer"},
        {"Delete Layer", "actionDeleteLayer", "deleteLayer"},
        {"Paste", "actionPaste", "pasteFromClipboard"},
        {"Cut", "actionCut", "delelteSelection"},
        {"Delete", "actionDelete", "delelteSelection"},
        {"Select All", "actionSelectAll", nullptr},
        {"Select All of the layer", "actionSelectAllOfCurrentLayer", nullptr},
        {"Bring to Front", "actionBringToFront", "placeSelection"},
        {"Send to Back", "actionSendToBack", "placeSelection"},
        {"Flip", "actionFlipHorizontal", "flipHorizontalSelection"},
        {"Align", "actionAlignLeft", "alignLeftSelection"},
        {"Edit Name", "actionEditName", nullptr},
        {"Edit Text", "actionEditText", nullptr},
        {"Paste Format", "actionPasteFormat", "pasteFormatFromClipboard"},
        {"Edit Group", "actionEditGroup", nullptr},
        {"Undo", "actionUndo", nullptr},
        {"Redo", "actionRedo", nullptr},
        {"a tool change", nullptr, nullptr},
        {"closing the tab", nullptr, nullptr},
    };
    return all;
}

const Command *commandNamed(const QString &name)
{
    for (const Command &command : commands()) {
        if (name == QLatin1String(command.name))
            return &command;
    }
    return nullptr;
}

} // namespace

class TestEditBetweenSteps : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void aCommandOverAnOpenEdit_data();
    void aCommandOverAnOpenEdit();
    void typingGoesOnAfter_data();
    void typingGoesOnAfter();
    void aHiddenLayerIsOutOfReach_data();
    void aHiddenLayerIsOutOfReach();
    void randomEditsGiveBackWhatWas_data();
    void randomEditsGiveBackWhatWas();

private:
    // The tabs of the last run closed, the clipboard empty.
    void startAfresh();
    // Plays the first `steps` steps of the seed's run on the page opened
    // anew; what was done, for a failure's message.
    QStringList playRun(quint32 seed, int steps);
    SketchDocumentView *openPage();
    SketchLayer *back(SketchDocumentView *view) const { return view->layers().value(0); }
    SketchShape *box(SketchDocumentView *view) const { return back(view)->shapes().value(0); }
    SketchGroup *group(SketchDocumentView *view) const
    {
        return qobject_cast<SketchGroup *>(back(view)->shapes().value(1));
    }
    SketchShape *member(SketchDocumentView *view) const { return group(view)->shapes().value(0); }
    SketchShape *copied(SketchDocumentView *view) const { return back(view)->shapes().value(2); }
    static QPointF at(SketchDocumentView *view, const QPointF &point) { return view->mapFromDocument(point); }
    static QPointF at(SketchDocumentView *view, const QRectF &area) { return at(view, area.center()); }
    // Begins the edit of the kind on the page ("text", "name", "member
    // text", "member name", "new box") as the user does, on the target
    // (the page's box, or its group's member, wherever they are now), and
    // types "abc" when asked; the shape edited, or null when the edit did
    // not open on the target.
    SketchShape *beginEdit(SketchDocumentView *view, const QString &kind, bool typed, SketchShape *target = nullptr);
    // Where the shape shows, in the view's pixels.
    static QPointF centreOf(SketchDocumentView *view, SketchShape *shape)
    {
        return view->shapeTransform(shape).map(shape->boundingRect().center());
    }
    // Gives the command as the user does.
    void give(SketchDocumentView *view, const Command &command);
    void clickTab(int index);
    // Who gets the keys the user types.
    QWidget *keys() const;
    void trigger(const char *name) { requiredAction(*m_window, name)->trigger(); }
    QPushButton *toolButton(int tool) const { return m_window->findChild<ToolPalette *>()->button(tool); }
    // The editor is shown exactly while there is an open edit, over a shape
    // on the page and selected.
    void verifyTheEditOwnsItsShape(SketchDocumentView *view);
    // Leaves an open edit with a click on the page, then Undo to the start
    // and Redo to the end, each through the window's actions.
    void verifyTheHistoryGivesBack(SketchDocumentView *view, const QByteArray &after);
    void activate();

    Home m_home;
    QTemporaryDir *m_files = nullptr;
    MainWindow *m_window = nullptr;
    // The page as the program writes it.
    QByteArray m_opened;
};

void TestEditBetweenSteps::initTestCase()
{
    QVERIFY(m_home.install());
    // The page, written as the program writes it, so that what it opens
    // and what it writes are the same bytes.
    SketchDocumentView maker;
    SketchLayer *backLayer = maker.layers().first();
    backLayer->setName(QStringLiteral("Back"));
    addBox(backLayer, BoxArea.x(), BoxArea.y(), BoxArea.width(), BoxArea.height(), QColor("#d02020"));
    SketchShape *inside = addBox(backLayer, MemberArea.x(), MemberArea.y(), MemberArea.width(), MemberArea.height(),
                                 QColor("#2040d0"));
    SketchShape *beside = addBox(backLayer, OtherMemberArea.x(), OtherMemberArea.y(), OtherMemberArea.width(),
                                 OtherMemberArea.height(), QColor("#20a040"));
    backLayer->shapes().removeAll(inside);
    backLayer->shapes().removeAll(beside);
    groupShapes(backLayer, {inside, beside});
    addBox(backLayer, CopiedArea.x(), CopiedArea.y(), CopiedArea.width(), CopiedArea.height(), QColor("#e0c000"))
        ->setOpacity(0.5f);
    auto *front = new SketchLayer(maker.document(), QStringLiteral("Front"));
    maker.layers().append(front);
    addBox(front, FrontArea.x(), FrontArea.y(), FrontArea.width(), FrontArea.height(), QColor("#a020a0"));
    maker.clearSelection();
    m_opened = maker.document()->toFileText();
    QVERIFY(!m_opened.isEmpty());
}

// One window for every row, each row in tabs of its own: a window made
// afresh would cost most of a row.
void TestEditBetweenSteps::init()
{
    m_files = new QTemporaryDir;
    QVERIFY(m_files->isValid());
    if (!m_window) {
        m_window = new MainWindow;
        m_window->resize(1200, 900);
        m_window->show();
    }
    activate();
    QApplication::clipboard()->clear();
}

void TestEditBetweenSteps::cleanup()
{
    // The row's tabs go unsaved, whatever they hold.
    DialogScript script;
    for (int tab = tabs(*m_window)->pages().size() - 1; tab >= 0; --tab) {
        script.answerBox(SkinMessageBox::ResultNo);
        m_window->closeView(tab);
    }
    if (!tabs(*m_window)->pages().isEmpty()) {
        delete m_window;
        m_window = nullptr;
    }
    delete m_files;
    m_files = nullptr;
}

void TestEditBetweenSteps::cleanupTestCase()
{
    delete m_window;
    m_window = nullptr;
}

void TestEditBetweenSteps::activate()
{
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

SketchDocumentView *TestEditBetweenSteps::openPage()
{
    const QString path = QDir(m_files->path()).filePath(QStringLiteral("page.slf"));
    if (!programfixture::writeFile(path, m_opened))
        return nullptr;
    m_window->openFiles({path});
    SketchDocumentView *view = m_window->currentDocumentView();
    if (!view || view->document()->toFileText() != m_opened)
        return nullptr;
    view->setFocus();
    return view;
}

SketchShape *TestEditBetweenSteps::beginEdit(SketchDocumentView *view, const QString &kind, bool typed,
                                             SketchShape *target)
{
    SketchShape *edited = nullptr;
    if (kind == "new box") {
        QTest::mouseClick(toolButton(SketchToolTypeText), Qt::LeftButton);
        clickAt(view, at(view, EmptyPlace));
        edited = view->textEdit().shape();
        if (!edited || edited == box(view))
            return nullptr;
    } else {
        edited = target ? target : kind.startsWith("member") ? member(view) : box(view);
        const QPointF where = centreOf(view, edited);
        if (kind == "text") {
            doubleClickAt(view, where);
        } else {
            clickAt(view, where);
            // A second click into the group picks its member.
            if (kind.startsWith("member"))
                doubleClickAt(view, where);
            trigger(kind.endsWith("name") ? "actionEditName" : "actionEditText");
        }
        if (view->textEdit().shape() != edited)
            return nullptr;
    }
    if (typed)
        QTest::keyClicks(keys(), QStringLiteral("abc"));
    return edited;
}

void TestEditBetweenSteps::clickTab(int index)
{
    SkinTabControl *strip = tabs(*m_window);
    // Left of the tab's close button.
    const QRect tab = strip->tabRect(index);
    QTest::mouseClick(strip, Qt::LeftButton, Qt::NoModifier, QPoint(tab.left() + 8, tab.center().y()));
}

void TestEditBetweenSteps::give(SketchDocumentView *view, const Command &command)
{
    if (command.action) {
        trigger(command.action);
        return;
    }
    if (QLatin1String(command.name) == QLatin1String("a tool change")) {
        QTest::mouseClick(toolButton(SketchToolTypeRect), Qt::LeftButton);
        return;
    }
    // The tab's close button.
    SkinTabControl *strip = tabs(*m_window);
    const QRect tab = strip->tabRect(strip->pages().indexOf(view->parentWidget()));
    for (QPushButton *button : strip->findChildren<QPushButton *>()) {
        if (button->isVisible() && tab.intersects(button->geometry())) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    QFAIL("no close button on the tab");
}

QWidget *TestEditBetweenSteps::keys() const
{
    QWidget *focused = QApplication::focusWidget();
    return focused ? focused : m_window->focusWidget();
}

void TestEditBetweenSteps::verifyTheEditOwnsItsShape(SketchDocumentView *view)
{
    SketchShape *edited = view->textEdit().shape();
    QCOMPARE(view->textEdit().isOpen(), edited != nullptr);
    QCOMPARE(!view->textEditor()->isHidden(), edited != nullptr);
    if (!edited)
        return;
    QVERIFY(shownSelected(edited));
    QVERIFY(view->isInDocument(edited));
    QVERIFY(!SketchDocumentView::isOutOfReach(edited));
}

void TestEditBetweenSteps::verifyTheHistoryGivesBack(SketchDocumentView *view, const QByteArray &after)
{
    QAction *undo = requiredAction(*m_window, "actionUndo");
    QAction *redo = requiredAction(*m_window, "actionRedo");
    while (view->commandManager()->undoCount() > 0) {
        QVERIFY(undo->isEnabled());
        undo->trigger();
        verifyTheEditOwnsItsShape(view);
    }
    QCOMPARE(QString::fromUtf8(view->document()->toFileText()), QString::fromUtf8(m_opened));
    while (view->commandManager()->redoCount() > 0) {
        QVERIFY(redo->isEnabled());
        redo->trigger();
        verifyTheEditOwnsItsShape(view);
    }
    QCOMPARE(QString::fromUtf8(view->document()->toFileText()), QString::fromUtf8(after));
}

// --- A command over an open edit ---------------------------------------------------------

void TestEditBetweenSteps::aCommandOverAnOpenEdit_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("command");
    const QStringList kinds = {"text", "name", "member text", "member name", "new box"};
    for (const QString &kind : kinds) {
        for (bool typed : {true, false}) {
            for (const Command &command : commands()) {
                QTest::addRow("%s, %s, %s", qPrintable(kind), typed ? "typed" : "unchanged", command.name)
                    << kind << typed << QString::fromLatin1(command.name);
            }
        }
    }
}

void TestEditBetweenSteps::aCommandOverAnOpenEdit()
{
    QFETCH(QString, kind);
    QFETCH(bool, typed);
    QFETCH(QString, command);
    const Command *given = commandNamed(command);
    QVERIFY(given);
    SketchDocumentView *view = openPage();
    QVERIFY(view);
    // What Paste, Paste Format and Redo need, before the edit: the small
    // box copied (or its style), and a flip taken back.
    clickAt(view, at(view, CopiedArea));
    trigger(command == "Paste Format" ? "actionCopyFormat" : "actionCopy");
    if (command == "Redo") {
        trigger("actionFlipHorizontal");
        trigger("actionUndo");
    }
    const QPointer<SketchShape> edited = beginEdit(view, kind, typed);
    QVERIFY(edited);
    verifyTheEditOwnsItsShape(view);
    const QStringList before = undoTextList(view);

    // Closing a tab over a typed text asks whether to save it.
    DialogScript script;
    const bool closing = command == "closing the tab";
    if (closing && view->isModified())
        script.answerBox(SkinMessageBox::ResultYes);
    // Undo takes in what was typed first, as a step of its own, which it then
    // takes back: Redo to the end gives the page as it was before, the text
    // taken in.
    QByteArray redone;
    if (command == "Undo") {
        view->textEdit().commit();
        redone = view->document()->toFileText();
    }
    const QPointer<SketchDocumentView> watched = view;
    give(view, *given);
    if (closing) {
        QVERIFY2(script.unexpected().isEmpty(), qPrintable(script.unexpected().join('\n')));
        QTRY_VERIFY(!watched);
        // What was typed went into the file with the rest.
        const QByteArray saved = programfixture::readFile(QDir(m_files->path()).filePath("page.slf"));
        QCOMPARE(saved.contains("abc"), typed);
        return;
    }
    QVERIFY(watched);
    if (m_window->currentDocumentView() != view) {
        // Edit Group opened the group in a tab of its own; the page's tab is
        // the first.
        QCOMPARE(command, QStringLiteral("Edit Group"));
        clickTab(0);
        QCOMPARE(m_window->currentDocumentView(), view);
    }
    verifyTheEditOwnsItsShape(view);

    // The command's step is the newest: the text typed went in before it,
    // and nothing of the edit's came after.
    const QStringList after = undoTextList(view);
    if (given->step && after.size() > before.size() && command != "Undo") {
        QVERIFY2(after.last() == QLatin1String(given->step), qPrintable(after.join(',')));
        QVERIFY2(after.mid(before.size()).filter(QRegularExpression("^save(Text|Id)$")).size() <= 1,
                 qPrintable(after.join(',')));
        if (typed)
            QVERIFY2(after.value(before.size()).startsWith("save"), qPrintable(after.join(',')));
    }
    // Typing goes on into the shape the editor shows, or nowhere.
    const bool open = view->textEdit().isOpen();
    QTest::keyClicks(keys(), QStringLiteral("XYZ"));
    if (open)
        QVERIFY(view->textEditor()->toPlainText().contains("XYZ"));
    // Leaving the edit with a click on the page: the page as the user
    // left it, which Redo to the end gives back.
    if (open)
        clickAt(view, at(view, NowhereOnThePage));
    verifyTheEditOwnsItsShape(view);
    QVERIFY(!view->textEdit().isOpen());
    if (redone.isEmpty())
        redone = view->document()->toFileText();
    verifyTheHistoryGivesBack(view, redone);
}

// --- Typing after the page is left and after a panel click ---------------------------------

void TestEditBetweenSteps::typingGoesOnAfter_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("what");
    for (const char *kind : {"text", "member text", "name", "new box"}) {
        for (const char *what : {"another tab and back", "a fill swatch", "the opacity slider", "the tension slider",
                                 "the blur slider", "the size slider", "the bold button", "an align button",
                                 "a material cell", "the current layer's row", "Lock"})
            QTest::addRow("%s, %s", kind, what) << kind << what;
    }
}

// After the action the keys are still the editor's: "QRS" goes on into the
// edited text, and Delete and Ctrl+X take a character of it, never the
// shape. Lock ends the edit: the locked shape takes nothing typed after.
void TestEditBetweenSteps::typingGoesOnAfter()
{
    QFETCH(QString, kind);
    QFETCH(QString, what);
    SketchDocumentView *view = openPage();
    QVERIFY(view);
    const QPointer<SketchShape> edited = beginEdit(view, kind, true);
    QVERIFY(edited);
    const QString typed = view->textEditor()->toPlainText();
    const int shapes = view->document()->shapeCount();
    const auto child = [this](const char *name) { return m_window->findChild<QWidget *>(QLatin1String(name)); };

    if (what == "another tab and back") {
        m_window->newFile();
        QCOMPARE(m_window->sketchViews().size(), 2);
        clickTab(1);
        QVERIFY(m_window->currentDocumentView() != view);
        clickTab(0);
        QCOMPARE(m_window->currentDocumentView(), view);
    } else if (what == "a fill swatch") {
        auto *table = m_window->findChild<SkinBrushControl *>("fillBrushControl")->findChild<SkinColorTable *>();
        clickAt(table, table->cellRect(12).center());
    } else if (what == "the opacity slider") {
        clickGroove(qobject_cast<SkinSlider *>(child("opacitySlider")));
    } else if (what == "the tension slider") {
        clickGroove(qobject_cast<SkinSlider *>(child("tensionSlider")));
    } else if (what == "the blur slider") {
        clickGroove(qobject_cast<SkinSlider *>(child("blurSlider")));
    } else if (what == "the size slider") {
        clickGroove(qobject_cast<SkinSlider *>(child("fontSizeSlider")));
    } else if (what == "the bold button") {
        QTest::mouseClick(qobject_cast<SkinButtonGroup *>(child("fontStyleGroup"))->buttons().value(0),
                          Qt::LeftButton);
    } else if (what == "an align button") {
        QTest::mouseClick(qobject_cast<SkinButtonGroup *>(child("fontAlignGroup"))->buttons().value(2),
                          Qt::LeftButton);
    } else if (what == "a material cell") {
        SkinGridView *grid = m_window->findChild<SketchMaterialBox *>()->currentGrid();
        QVERIFY(grid);
        clickAt(grid, grid->cellRect(0, 0).center());
    } else if (what == "the current layer's row") {
        // Its name, the top row: the layer that is current already.
        SkinGridView *layers = m_window->findChild<SketchLayerControl *>("layerControl")->grid();
        clickAt(layers, layers->cellRect(3, 0).center());
    } else {
        QTest::keyClick(keys(), Qt::Key_L, Qt::ControlModifier);
        QVERIFY((edited->topLevelGroup() ? edited->topLevelGroup() : edited.data())->isLocked());
    }

    const QStringList steps = undoTextList(view);
    QTest::keyClicks(keys(), QStringLiteral("QRS"));
    if (what == "Lock") {
        // The edit ended with the lock; what is typed next changes nothing.
        QVERIFY(!view->textEdit().isOpen());
        QCOMPARE(undoTextList(view), steps);
        QVERIFY(!edited->text().contains("QRS") && !edited->name().contains("QRS"));
        return;
    }
    QVERIFY(view->textEdit().isOpen());
    QCOMPARE(view->textEdit().shape(), edited.data());
    QCOMPARE(view->textEditor()->toPlainText(), typed + "QRS");
    // Delete and Cut act on the text.
    QTest::keyClick(keys(), Qt::Key_Left);
    QTest::keyClick(keys(), Qt::Key_Delete);
    QTest::keyClick(keys(), Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(keys(), Qt::Key_X, Qt::ControlModifier);
    QVERIFY(edited);
    QCOMPARE(view->document()->shapeCount(), shapes);
    QCOMPARE(view->textEditor()->toPlainText(), typed + "Q");
    clickAt(view, at(view, NowhereOnThePage));
    QVERIFY(edited);
    QCOMPARE(kind.contains("name") ? edited->name() : edited->text(), typed + "Q");
}

// --- A hidden layer ----------------------------------------------------------------------

void TestEditBetweenSteps::aHiddenLayerIsOutOfReach_data()
{
    QTest::addColumn<bool>("editing");
    QTest::newRow("the box selected") << false;
    QTest::newRow("the box's text edited") << true;
}

// The box's layer is hidden from the layers panel with the box selected, or
// with its text being typed: every menu command and panel control after
// leaves the box as it was, and the edit has ended with what was typed.
void TestEditBetweenSteps::aHiddenLayerIsOutOfReach()
{
    QFETCH(bool, editing);
    SketchDocumentView *view = openPage();
    QVERIFY(view);
    SketchShape *hidden = box(view);
    if (editing) {
        QVERIFY(beginEdit(view, "text", true));
    } else {
        clickAt(view, at(view, BoxArea));
        QCOMPARE(view->selectedShapes(), QList<SketchShape *>({hidden}));
    }
    // The eye of the "Back" layer's row: the rows list the top layer first.
    SkinGridView *layers = m_window->findChild<SketchLayerControl *>("layerControl")->grid();
    const QPoint eye = layers->cellRect(0, 1).center();
    pressAt(layers, eye);
    releaseAt(layers, eye);
    QVERIFY(!back(view)->isVisible());
    QVERIFY(!view->textEdit().isOpen());
    QCOMPARE(hidden->text(), editing ? QStringLiteral("abc") : QString());
    // Hiding keeps the selection.
    QVERIFY(hidden->isSelected());
    const QString was = shapeXml(hidden);
    const int steps = view->commandManager()->undoCount();

    const auto child = [this](const char *name) { return m_window->findChild<QWidget *>(QLatin1String(name)); };
    const QList<std::pair<const char *, std::function<void()>>> changes = {
        {"Bring to Front", [&] { trigger("actionBringToFront"); }},
        {"Send to Back", [&] { trigger("actionSendToBack"); }},
        {"Flip", [&] { trigger("actionFlipHorizontal"); }},
        {"Flip vertically", [&] { trigger("actionFlipVertical"); }},
        {"Lock", [&] { trigger("actionLock"); }},
        {"Group", [&] { trigger("actionGroup"); }},
        {"Delete", [&] { trigger("actionDelete"); }},
        {"Cut", [&] { trigger("actionCut"); }},
        {"Paste Format", [&] {
             clickAt(view, at(view, FrontArea));
             trigger("actionCopyFormat");
             // Back to the hidden box alone, as it was.
             view->clearSelection();
             selectShape(hidden);
             view->onSelectionChanged();
             trigger("actionPasteFormat");
         }},
        {"Edit Text", [&] { trigger("actionEditText"); }},
        {"Edit Name", [&] { trigger("actionEditName"); }},
        {"F2", [&] { QTest::keyClick(view, Qt::Key_F2); }},
        {"a fill swatch", [&] {
             auto *table = m_window->findChild<SkinBrushControl *>("fillBrushControl")->findChild<SkinColorTable *>();
             clickAt(table, table->cellRect(12).center());
         }},
        {"the opacity slider", [&] { clickGroove(qobject_cast<SkinSlider *>(child("opacitySlider"))); }},
        {"the tension slider", [&] { clickGroove(qobject_cast<SkinSlider *>(child("tensionSlider"))); }},
        {"the blur slider", [&] { clickGroove(qobject_cast<SkinSlider *>(child("blurSlider"))); }},
        {"the size slider", [&] { clickGroove(qobject_cast<SkinSlider *>(child("fontSizeSlider"))); }},
        {"the bold button", [&] {
             QTest::mouseClick(qobject_cast<SkinButtonGroup *>(child("fontStyleGroup"))->buttons().value(0),
                               Qt::LeftButton);
         }},
        {"an align button", [&] {
             QTest::mouseClick(qobject_cast<SkinButtonGroup *>(child("fontAlignGroup"))->buttons().value(2),
                               Qt::LeftButton);
         }},
    };
    for (const auto &change : changes) {
        change.second();
        QVERIFY2(view->document()->shapes().contains(hidden), change.first);
        QVERIFY2(shapeXml(hidden) == was, change.first);
        QVERIFY2(view->textEditor()->isHidden(), change.first);
        QVERIFY2(view->commandManager()->undoCount() == steps, change.first);
    }
}

// --- Random runs ------------------------------------------------------------------------------

void TestEditBetweenSteps::randomEditsGiveBackWhatWas_data()
{
    extraseeds::addSeedTable({1, 2, 3, 4, 5, 6, 7, 8, 15, 26});
}

// Random runs of edits begun, typed into and left (a click on the page,
// Escape) and of the table's commands: after each step the editor owns its
// shape and a command's own step is the newest; and after every prefix of
// the run, Undo to the start gives the opened file back and Redo to the end
// the page as it was (the edit left first, and what an Undo took back
// redone).
void TestEditBetweenSteps::randomEditsGiveBackWhatWas()
{
    QFETCH(quint32, seed);
    // Each prefix of the run played anew from the page as opened: the
    // oracle moves the history and ends the edit, which would change the
    // rest of the run.
    for (int steps = 1; steps <= RandomRunSteps; ++steps) {
        startAfresh();
        const QStringList done = playRun(seed, steps);
        SketchDocumentView *view = m_window->currentDocumentView();
        if (!QTest::currentTestFailed() && view) {
            // The page as the user leaves it, or where Redo takes it after
            // an Undo.
            if (view->textEdit().isOpen())
                clickAt(view, at(view, NowhereOnThePage));
            while (view->commandManager()->redoCount() > 0)
                requiredAction(*m_window, "actionRedo")->trigger();
            verifyTheHistoryGivesBack(view, view->document()->toFileText());
        }
        if (QTest::currentTestFailed() || !view)
            QFAIL(qPrintable("after " + done.join(", ")));
    }
}

void TestEditBetweenSteps::startAfresh()
{
    cleanup();
    init();
}

QStringList TestEditBetweenSteps::playRun(quint32 seed, int steps)
{
    QRandomGenerator random(seed);
    QStringList done;
    SketchDocumentView *view = openPage();
    if (!view)
        return {"opening the page"};
    // The page's box and its group's member, followed wherever the run
    // takes them.
    const QPointer<SketchShape> theBox = box(view);
    const QPointer<SketchShape> theMember = member(view);
    const QStringList kinds = {"text", "name", "member text", "member name", "new box"};
    for (int step = 0; step < steps && !QTest::currentTestFailed(); ++step) {
        // Each step starts from the page's tab with the select tool.
        if (m_window->currentDocumentView() != view)
            clickTab(0);
        if (view->currentToolType() != SketchToolTypeSelect)
            QTest::mouseClick(toolButton(SketchToolTypeSelect), Qt::LeftButton);
        // While an edit is open, mostly a command comes over it.
        const bool open = view->textEdit().isOpen();
        const int what = open ? 2 + random.bounded(8) : (random.bounded(2) ? 0 : 9);
        if (what < 2) {
            // An edit begun on the box or the member, where they are now.
            const QString kind = kinds.at(random.bounded(kinds.size()));
            const bool typed = random.bounded(2) == 1;
            done << "begin " + kind + (typed ? " typed" : "");
            SketchShape *target = kind.startsWith("member") ? theMember.data() : theBox.data();
            const bool shown = target && view->isInDocument(target) && !SketchDocumentView::isOutOfReach(target);
            if (kind == "new box" || shown)
                beginEdit(view, kind, typed, target);
        } else if (what < 3) {
            done << "type";
            QTest::keyClicks(keys(), QStringLiteral("x"));
        } else if (what < 4) {
            done << (random.bounded(2) ? "click away" : "escape");
            if (done.last() == "click away")
                clickAt(view, at(view, NowhereOnThePage));
            else
                QTest::keyClick(keys(), Qt::Key_Escape);
        } else {
            const Command &command = commands().at(random.bounded(commands().size() - 1));
            done << command.name;
            // Something to paste, copied while no edit is open.
            const bool paste = QByteArray(command.name).startsWith("Paste");
            if (paste && !open && QApplication::clipboard()->text().isEmpty() && copied(view)) {
                clickAt(view, at(view, CopiedArea));
                trigger(QByteArray(command.name) == "Paste" ? "actionCopy" : "actionCopyFormat");
            }
            const int before = view->commandManager()->undoCount();
            give(view, command);
            // The command's own step is the newest.
            const QStringList after = undoTextList(view);
            if (command.step && after.size() > before && after.last().startsWith("save"))
                QTest::qFail(qPrintable("a step after the command's: " + after.join(',')), __FILE__, __LINE__);
        }
        if (m_window->currentDocumentView() != view)
            clickTab(0);
        verifyTheEditOwnsItsShape(view);
    }
    return done;
}

QTEST_MAIN(TestEditBetweenSteps)
#include "tst_editbetweensteps.moc"
