// The open edit belongs to the shape it edits, through the real window's
// menus, keys and clicks: a command that takes the selection off the edited
// shape ends the edit, so that no editor stays on screen without its shape,
// what is typed lands in a shape and a later command acts on what the user
// sees selected; a locked layer's shapes stay out of the selection whatever
// the history gives back, so that no panel or key reaches them; and the
// editor takes none of the program's own texts. (The keys after a menu:
// tst_menubarkeys, and tst_realinputmethod under a desktop's keys.)
#include "app/mainwindow.h"
#include "app/sketchlayercontrol.h"
#include "editor/shapetextedit.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchtexteditor.h"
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
#include "support/dragevents.h"
#include "support/history.h"
#include "support/input.h"
#include "support/shapes.h"
#include "windowfixture.h"

#include <QClipboard>
#include <QDomDocument>
#include <QFontComboBox>
#include <QMimeData>
#include <QPushButton>
#include <QtTest>

#include <functional>

using namespace windowfixture;

namespace {

// An open line, and after it the box whose text is typed into: a Select All
// puts the line first among the selected shapes.
const QByteArray LineAndBoxPage = "<Storyloom><Document><Layer Name=\"Back\">"
                                  "<Shape Closed=\"0\" Points=\"60,420;320,470\"><Stroke Width=\"3\"/></Shape>"
                                  "<Shape Behavior=\"1\" Points=\"100,100;300,100;300,250;100,250\">"
                                  "<Fill Color=\"#d02020\"/><Stroke Width=\"3\"/></Shape>"
                                  "</Layer></Document></Storyloom>\n";

// A material of one 100 x 50 box, as the materials panel drags it.
const QString MaterialText = QStringLiteral(
    "<StoryloomMaterial Guid=\"{m}\" Name=\"one\" Category=\"1\" Size=\"100,50\">"
    "<Shape Behavior=\"1\" Points=\"0,0;100,0;100,50;0,50\"><Fill Color=\"#20a040\"/></Shape>"
    "</StoryloomMaterial>");

// The shape and every group around it are selected.
bool shownSelected(const SketchShape *shape)
{
    for (const SketchShape *level = shape; level; level = level->group()) {
        if (!level->isSelected())
            return false;
    }
    return true;
}

// The shapes of the page and their members, and what each says.
QStringList textsOf(const QList<SketchShape *> &shapes)
{
    QStringList texts;
    for (SketchShape *shape : shapes) {
        texts.append(shape->text());
        if (auto *group = qobject_cast<SketchGroup *>(shape))
            texts += textsOf(group->shapes());
    }
    return texts;
}

} // namespace

class TestEditedShape : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void commandsActOnWhatIsSelected_data();
    void commandsActOnWhatIsSelected();
    void aLockedLayerStaysOutOfReach_data();
    void aLockedLayerStaysOutOfReach();
    void theEditorTakesNoProgramText_data();
    void theEditorTakesNoProgramText();

private:
    template<typename T>
    T *child(const char *name) const
    {
        return m_window->findChild<T *>(QLatin1String(name));
    }
    SketchDocumentView *openPage();
    SketchShape *line(SketchDocumentView *view) const { return view->currentLayer()->shapes().value(0); }
    SketchShape *box(SketchDocumentView *view) const { return view->currentLayer()->shapes().value(1); }
    // Double-clicks into the box, the page's second shape, and types "abc"
    // when asked; the box.
    SketchShape *beginEdit(SketchDocumentView *view, bool typed);
    // Who gets the keys the user types: the focus widget, or the window's
    // while another window (a closed menu's) was the last active one, as
    // the desktop makes the window active again.
    QWidget *keys() const;
    void trigger(const char *name) { requiredAction(*m_window, name)->trigger(); }
    // The editor is shown exactly while there is an edited shape, and that
    // shape is on the page and selected.
    void verifyTheEditOwnsItsShape(SketchDocumentView *view);
    void activate();
    static QPointF at(SketchDocumentView *view, qreal x, qreal y) { return view->mapFromDocument(QPointF(x, y)); }

    Home m_home;
    QTemporaryDir *m_files = nullptr;
    MainWindow *m_window = nullptr;
};

void TestEditedShape::initTestCase()
{
    QVERIFY(m_home.install());
}

void TestEditedShape::init()
{
    m_files = new QTemporaryDir;
    QVERIFY(m_files->isValid());
    m_window = new MainWindow;
    m_window->resize(1200, 900);
    m_window->show();
    activate();
    QApplication::clipboard()->clear();
}

void TestEditedShape::cleanup()
{
    delete m_window;
    m_window = nullptr;
    delete m_files;
    m_files = nullptr;
}

void TestEditedShape::activate()
{
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

SketchDocumentView *TestEditedShape::openPage()
{
    const QString path = QDir(m_files->path()).filePath("page.slf");
    if (!programfixture::writeFile(path, LineAndBoxPage))
        return nullptr;
    m_window->openFiles({path});
    SketchDocumentView *view = m_window->currentDocumentView();
    if (view)
        view->setFocus();
    return view;
}

SketchShape *TestEditedShape::beginEdit(SketchDocumentView *view, bool typed)
{
    SketchShape *edited = box(view);
    doubleClickAt(view, at(view, 200, 175));
    if (view->textEdit().shape() != edited)
        return nullptr;
    if (typed)
        QTest::keyClicks(view->textEditor(), QStringLiteral("abc"));
    return edited;
}

QWidget *TestEditedShape::keys() const
{
    QWidget *focused = QApplication::focusWidget();
    return focused ? focused : m_window->focusWidget();
}

void TestEditedShape::verifyTheEditOwnsItsShape(SketchDocumentView *view)
{
    SketchShape *edited = view->textEdit().shape();
    QCOMPARE(!view->textEditor()->isHidden(), edited != nullptr);
    if (!edited)
        return;
    QVERIFY(shownSelected(edited));
    QVERIFY(view->document()->shapes().contains(edited->topLevelGroup() ? edited->topLevelGroup() : edited));
}

void TestEditedShape::commandsActOnWhatIsSelected_data()
{
    QTest::addColumn<bool>("typed");      // "abc" typed into the box, or its text left as it was
    QTest::addColumn<QString>("command"); // what moves the selection, or keeps it
    QTest::addColumn<QString>("then");    // what the user does next
    for (bool typed : {true, false}) {
        for (const char *command : {"Select All", "Paste", "a material drop", "Group"}) {
            for (const char *then : {"F2", "Edit Text", "Delete", "Cut", "typing on"})
                QTest::addRow("%s, %s, %s", typed ? "typed" : "unchanged", command, then) << typed << command << then;
        }
    }
}

// Whatever the command made of the selection, the editor is on screen only
// over a selected shape, what is typed next lands in that shape's text,
// and Delete and Cut take exactly the shapes selected when they are given.
void TestEditedShape::commandsActOnWhatIsSelected()
{
    QFETCH(bool, typed);
    QFETCH(QString, command);
    QFETCH(QString, then);
    SketchDocumentView *view = openPage();
    QVERIFY(view);
    const QPointer<SketchShape> edited = box(view);
    if (command == "Paste") {
        // The line is copied first.
        clickAt(view, at(view, 190, 445));
        QCOMPARE(view->selectedShapes(), QList<SketchShape *>({line(view)}));
        trigger("actionCopy");
    }
    QCOMPARE(beginEdit(view, typed), edited.data());
    const QString start = typed ? QStringLiteral("abc") : QString();

    if (command == "Select All") {
        trigger("actionSelectAll");
    } else if (command == "Paste") {
        trigger("actionPaste");
        QCOMPARE(view->document()->shapes().size(), 3);
    } else if (command == "a material drop") {
        QMimeData data;
        data.setText(MaterialText);
        QCOMPARE(dragFromElsewhere(view, &data, at(view, 620, 150).toPoint()), "copy copy copy copy copy");
        QCOMPARE(view->document()->shapes().size(), 3);
    } else {
        trigger("actionGroup");
    }
    verifyTheEditOwnsItsShape(view);

    QList<QPointer<SketchShape>> selected;
    QList<SketchShape *> before = view->document()->shapes();
    if (then == "F2") {
        QTest::keyClick(keys(), Qt::Key_F2);
    } else if (then == "Edit Text") {
        trigger("actionEditText");
    } else if (then == "Delete" || then == "Cut") {
        for (SketchShape *shape : view->selectedShapes())
            selected.append(shape);
        QVERIFY(!selected.isEmpty());
        trigger(then == "Delete" ? "actionDelete" : "actionCut");
    }
    verifyTheEditOwnsItsShape(view);
    if (!selected.isEmpty()) {
        // The shapes selected when the command was given went, and no other.
        for (const QPointer<SketchShape> &gone : qAsConst(selected))
            before.removeAll(gone.data());
        QCOMPARE(view->document()->shapes(), before);
        if (then == "Cut") {
            QDomDocument copied;
            QVERIFY(copied.setContent(QApplication::clipboard()->text()));
            QCOMPARE(copied.documentElement().childNodes().size(), selected.size());
        }
    }
    // What was typed into the box is its text, or still in its open
    // editor, wherever the box is now.
    if (edited && view->document()->shapes().contains(edited->topLevelGroup() ? edited->topLevelGroup() : edited.data())) {
        const QString has = view->textEdit().shape() == edited ? view->textEditor()->toPlainText() : edited->text();
        QCOMPARE(has, start);
    }

    // Typing goes on into the shape that the editor shows, or nowhere.
    const QPointer<SketchShape> typedInto = view->textEdit().shape();
    const QStringList textsBefore = textsOf(view->document()->shapes());
    const int steps = view->commandManager()->undoCount();
    QTest::keyClicks(keys(), QStringLiteral("XYZ"));
    if (typedInto) {
        QVERIFY(view->textEditor()->toPlainText().contains("XYZ"));
    } else {
        QCOMPARE(textsOf(view->document()->shapes()), textsBefore);
        QCOMPARE(view->commandManager()->undoCount(), steps);
    }
    clickAt(view, at(view, 760, 560));
    QVERIFY(view->textEditor()->isHidden());
    if (typedInto) {
        QVERIFY2(typedInto->text().contains("XYZ"), qPrintable(typedInto->text()));
        QCOMPARE(textsOf(view->document()->shapes()).filter("XYZ").size(), 1);
    } else {
        QVERIFY(textsOf(view->document()->shapes()).filter("XYZ").isEmpty());
    }
}

void TestEditedShape::aLockedLayerStaysOutOfReach_data()
{
    QTest::addColumn<QString>("step");  // the step the history gives back
    QTest::addColumn<QString>("which"); // Undo or Redo
    for (const char *step : {"a flip", "a typed text", "a group"}) {
        for (const char *which : {"Undo", "Redo"})
            QTest::addRow("%s, %s", step, which) << step << which;
    }
}

// A step over the selected box is taken back or done again after its layer
// was locked from the layers panel: the box stays out of the selection, and
// no change from the design panel, no F2 and no Edit Text reaches it.
void TestEditedShape::aLockedLayerStaysOutOfReach()
{
    QFETCH(QString, step);
    QFETCH(QString, which);
    const bool undo = which == "Undo";
    SketchDocumentView *view = openPage();
    QVERIFY(view);
    clickAt(view, at(view, 200, 175));
    QCOMPARE(view->selectedShapes(), QList<SketchShape *>({box(view)}));
    if (step == "a flip") {
        trigger("actionFlipHorizontal");
    } else if (step == "a typed text") {
        QVERIFY(beginEdit(view, true));
        if (!undo)
            clickAt(view, at(view, 200, 175));
    } else {
        trigger("actionGroup");
        if (undo)
            trigger("actionUnGroup");
    }
    if (!undo)
        trigger("actionUndo");
    QVERIFY(!view->selectedShapes().isEmpty());

    // The lock of the layer's row in the layers panel.
    SkinGridView *layers = m_window->findChild<SketchLayerControl *>("layerControl")->grid();
    const QPoint lock = layers->cellRect(1, 0).center();
    pressAt(layers, lock);
    releaseAt(layers, lock);
    SketchLayer *layer = view->currentLayer();
    QVERIFY(layer->isLocked());
    QVERIFY(view->selectedShapes().isEmpty());
    QVERIFY(view->textEditor()->isHidden());

    trigger(undo ? "actionUndo" : "actionRedo");
    QVERIFY2(view->selectedShapes().isEmpty(), qPrintable(undoTexts(view)));
    QVERIFY(view->selectedInnerShapes().isEmpty());
    QStringList shapes;
    for (SketchShape *shape : layer->shapes())
        shapes.append(shapeXml(shape));

    const QList<std::pair<const char *, std::function<void()>>> changes = {
        {"a fill swatch", [&] {
             auto *table = child<SkinBrushControl>("fillBrushControl")->findChild<SkinColorTable *>();
             clickAt(table, table->cellRect(12).center());
         }},
        {"the opacity slider", [&] { clickGroove(child<SkinSlider>("opacitySlider")); }},
        {"the tension slider", [&] { clickGroove(child<SkinSlider>("tensionSlider")); }},
        {"the blur slider", [&] { clickGroove(child<SkinSlider>("blurSlider")); }},
        {"the size slider", [&] { clickGroove(child<SkinSlider>("fontSizeSlider")); }},
        {"the align buttons", [&] {
             QTest::mouseClick(child<SkinButtonGroup>("fontAlignGroup")->buttons().value(2), Qt::LeftButton);
         }},
        {"the style buttons", [&] {
             QTest::mouseClick(child<SkinButtonGroup>("fontStyleGroup")->buttons().value(0), Qt::LeftButton);
         }},
        {"the font box", [&] {
             auto *fonts = child<QFontComboBox>("fontComboBox");
             fonts->setFocus(Qt::TabFocusReason);
             QTest::keyClick(fonts, Qt::Key_Down);
         }},
        {"F2", [&] {
             view->setFocus();
             QTest::keyClick(keys(), Qt::Key_F2);
         }},
        {"Edit Text", [&] { trigger("actionEditText"); }},
        {"Edit Name", [&] { trigger("actionEditName"); }},
    };
    for (const auto &change : changes) {
        change.second();
        QVERIFY2(view->textEditor()->isHidden(), change.first);
        QVERIFY2(view->selectedShapes().isEmpty(), change.first);
        QStringList now;
        for (SketchShape *shape : layer->shapes())
            now.append(shapeXml(shape));
        QVERIFY2(now == shapes, change.first);
    }
}

void TestEditedShape::theEditorTakesNoProgramText_data()
{
    QTest::addColumn<bool>("typed");
    QTest::addColumn<QString>("what");
    for (bool typed : {true, false}) {
        const char *how = typed ? "typed" : "unchanged";
        QTest::addRow("%s, a material dropped onto the editor", how) << typed << "material";
        QTest::addRow("%s, Ctrl+V with shapes copied", how) << typed << "shapes";
        QTest::addRow("%s, Ctrl+V with a style copied", how) << typed << "style";
    }
}

// A material dropped onto the open editor lands on the page, centred where
// it was dropped, as anywhere else on the page; Ctrl+V in the editor with
// shapes copied pastes them as Edit > Paste does; with a style copied it
// pastes nothing. The program's own texts never become the box's text.
void TestEditedShape::theEditorTakesNoProgramText()
{
    QFETCH(bool, typed);
    QFETCH(QString, what);
    SketchDocumentView *view = openPage();
    QVERIFY(view);
    if (what != "material") {
        clickAt(view, at(view, 190, 445));
        trigger(what == "shapes" ? "actionCopy" : "actionCopyFormat");
        QVERIFY(QApplication::clipboard()->text().startsWith("<Storyloom"));
    }
    const QPointer<SketchShape> edited = beginEdit(view, typed);
    QVERIFY(edited);
    SketchTextEditor *editor = view->textEditor();
    const QString start = typed ? QStringLiteral("abc") : QString();
    QString history = typed ? QStringLiteral("saveText,") : QString();

    if (what == "material") {
        QMimeData data;
        data.setText(MaterialText);
        QWidget *over = editor->viewport();
        const QPoint enter = over->rect().center();
        QCOMPARE(dragFromElsewhere(over, &data, enter), "copy copy copy copy copy");
        // Where dragFromElsewhere lets go.
        const QPointF dropped = view->mapToDocument(QPointF(over->mapTo(view, enter + QPoint(21, 9))));
        QCOMPARE(view->document()->shapes().size(), 3);
        SketchShape *material = view->document()->shapes().last();
        QVERIFY(isNear(material->boundingRect().center(), dropped, 1.0));
        QCOMPARE(view->selectedShapes(), QList<SketchShape *>({material}));
        history += "dropMaterialOnDocumentView";
    } else {
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        if (what == "shapes") {
            QCOMPARE(view->document()->shapes().size(), 3);
            QCOMPARE(view->selectedShapes(), QList<SketchShape *>({view->document()->shapes().last()}));
            history += "pasteFromClipboard";
        } else {
            // Nothing is stored meanwhile: the edit goes on as it was.
            QCOMPARE(view->document()->shapes().size(), 2);
            QCOMPARE(editor->toPlainText(), start);
            history.clear();
        }
    }
    QCOMPARE(undoTexts(view), history);
    verifyTheEditOwnsItsShape(view);
    QCOMPARE(view->textEditor()->isHidden(), what != "style");
    clickAt(view, at(view, 760, 560));
    QVERIFY(edited);
    QCOMPARE(edited->text(), start);
    QVERIFY(textsOf(view->document()->shapes()).filter("Storyloom").isEmpty());
}

QTEST_MAIN(TestEditedShape)
#include "tst_editedshape.moc"
