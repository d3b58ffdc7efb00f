// What leaves a page through the window (its file by Save, Save As and Save
// All, a group tab's write-back into its group, a recovery copy, the
// clipboard by Copy and Cut, a material, Edit Group) is what the user made,
// never what a tool keeps on the page for its own work: the resize tool's
// temporary group. The tool stays chosen, the tab's mark follows what was
// saved, and closing after a save asks nothing. All of it with the keys,
// clicks and menu entries a user gives.
#include "app/mainwindow.h"
#include "app/recoverycopies.h"
#include "commands/sketchcommandmanager.h"
#include "dialogscript.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchtoolresize.h"
#include "materials/sketchmaterial.h"
#include "materials/sketchmaterialbox.h"
#include "materials/sketchmaterialfile.h"
#include "model/sketchdocument.h"
#include "model/sketchgroup.h"
#include "model/sketchlayer.h"
#include "model/sketchshape.h"
#include "programfixture.h"
#include "support/history.h"
#include "support/input.h"
#include "windowfixture.h"

#include <QClipboard>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using namespace windowfixture;
using programfixture::readFile;
using programfixture::writeFile;

namespace {

// The shape elements of a document or clipboard text.
int countOf(const QByteArray &text, const char *element)
{
    return text.count(QByteArray("<") + element + ' ') + text.count(QByteArray("<") + element + '>');
}

} // namespace

class TestMainWindowToolWork : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void takesOutWhatTheUserMade_data();
    void takesOutWhatTheUserMade();
    void closingAsksOnlyForTheUsersWork_data();
    void closingAsksOnlyForTheUsersWork();

private:
    SkinTabControl *tabControl() const { return tabs(*m_window); }
    QString path(const QString &name) const { return QDir(m_files->path()).filePath(name); }
    QAction *windowAction(const char *name) const
    {
        return requiredAction(*m_window, name);
    }
    // The red page (a red box and a blue diamond) in a tab of its own.
    SketchDocumentView *openRedPage(const QString &name);
    // Both shapes of the current tab selected with Ctrl+A, then the resize
    // tool chosen from the palette; with `stretch`, its right handle dragged
    // 40 pixels.
    void resizeBothShapes(bool stretch);
    void clickCloseButton(int index);

    Home m_home;
    QTemporaryDir *m_files = nullptr;
    MainWindow *m_window = nullptr;
};

void TestMainWindowToolWork::initTestCase()
{
    QVERIFY(m_home.install());
}

void TestMainWindowToolWork::init()
{
    FileDialogs::setLastFolder(QString());
    m_files = new QTemporaryDir;
    QVERIFY(m_files->isValid());
    m_window = new MainWindow;
    m_window->resize(1200, 800);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestMainWindowToolWork::cleanup()
{
    delete m_window;
    m_window = nullptr;
    delete m_files;
    m_files = nullptr;
}

SketchDocumentView *TestMainWindowToolWork::openRedPage(const QString &name)
{
    if (!writeFile(path(name), programfixture::redPage()))
        return nullptr;
    m_window->openFiles({path(name)});
    SketchDocumentView *view = m_window->currentDocumentView();
    if (view)
        view->setFocus();
    return view;
}

void TestMainWindowToolWork::resizeBothShapes(bool stretch)
{
    SketchDocumentView *view = m_window->currentDocumentView();
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(view->selectedShapeCount(), 2);
    QTest::mouseClick(m_window->toolButton(SketchToolTypeResize), Qt::LeftButton);
    QCOMPARE(view->currentToolType(), int(SketchToolTypeResize));
    // The tool's own group stands on the page while it works.
    QCOMPARE(undoTextList(view).last(), QStringLiteral("GroupsForResize"));
    if (stretch) {
        auto *tool = static_cast<SketchToolResize *>(view->currentTool());
        const QRectF frame = tool->frame();
        const QPointF handle =
            view->mapFromDocument(QPointF(frame.x() + frame.width(), frame.y() + frame.height() * 0.5));
        dragFromTo(view, handle, handle + QPointF(40, 0));
        QCOMPARE(undoTextList(view).last(), QStringLiteral("resizeShapes"));
    }
}

void TestMainWindowToolWork::clickCloseButton(int index)
{
    const QRect tab = tabControl()->tabRect(index);
    for (QPushButton *button : tabControl()->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (button->isVisible() && tab.contains(button->geometry().center())) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    }
    QFAIL("no close button on the tab");
}

void TestMainWindowToolWork::takesOutWhatTheUserMade_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("stretch");
    for (const char *how : {"Ctrl+S", "Save As", "Save All", "group tab's Ctrl+S", "recovery copy", "Ctrl+C",
                            "Ctrl+X", "Save as Material", "Edit Group"}) {
        QTest::addRow("%s, tool chosen", how) << QString(how) << false;
        QTest::addRow("%s, shapes stretched", how) << QString(how) << true;
    }
}

void TestMainWindowToolWork::takesOutWhatTheUserMade()
{
    QFETCH(QString, how);
    QFETCH(bool, stretch);
    SketchDocumentView *source = openRedPage("page.slf");
    QVERIFY(source);
    SketchDocumentView *view = source;
    SketchGroup *edited = nullptr;
    if (how == "group tab's Ctrl+S") {
        // The page's two shapes grouped, and the group opened in a tab.
        QTest::keyClick(source, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(source, Qt::Key_G, Qt::ControlModifier);
        edited = source->editableSelectedGroups().value(0);
        QVERIFY(edited);
        windowAction("actionEditGroup")->trigger();
        view = m_window->currentDocumentView();
        QCOMPARE(view->editedGroup(), edited);
        view->setFocus();
    }
    resizeBothShapes(stretch);
    const int tabsBefore = tabControl()->pages().size();
    auto *box = m_window->findChild<SketchMaterialBox *>("materialBox");
    QVERIFY(box);
    const int materialsBefore = box->materialFile()->materials().size();
    QApplication::clipboard()->clear();

    DialogScript script;
    QByteArray out;
    if (how == "Ctrl+S" || how == "group tab's Ctrl+S") {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
        out = readFile(path("page.slf"));
    } else if (how == "Save As") {
        script.answerFile(path("other.slf"));
        windowAction("actionSaveAs")->trigger();
        out = readFile(path("other.slf"));
    } else if (how == "Save All") {
        windowAction("actionSaveAll")->trigger();
        out = readFile(path("page.slf"));
    } else if (how == "recovery copy") {
        const QStringList copies = RecoveryCopies::keep(m_window->sketchViews()).copies;
        // Nothing stretched, nothing made: nothing to keep.
        QCOMPARE(copies.size(), stretch ? 1 : 0);
        out = copies.isEmpty() ? QByteArray() : readFile(copies.first());
    } else if (how == "Ctrl+C" || how == "Ctrl+X") {
        QTest::keyClick(QApplication::focusWidget(), how == "Ctrl+C" ? Qt::Key_C : Qt::Key_X, Qt::ControlModifier);
        out = QApplication::clipboard()->text().toUtf8();
    } else if (how == "Save as Material") {
        m_window->findChild<QMenu *>("menuSaveAsMaterial")->actions().at(0)->trigger();
        const QList<SketchMaterial *> &materials = box->materialFile()->materials();
        QCOMPARE(materials.size(), materialsBefore + 1);
        QCOMPARE(materials.last()->shapes().size(), 2);
        for (const SketchShape *shape : materials.last()->shapes())
            QVERIFY(!shape->isGroup());
    } else if (how == "Edit Group") {
        windowAction("actionEditGroup")->trigger();
        // The group is the tool's, not one the user made.
        QCOMPARE(tabControl()->pages().size(), tabsBefore);
    }
    QCOMPARE(script.unexpected(), QStringList());

    if (!out.isEmpty()) {
        QVERIFY2(!out.contains("<Group"), out.constData());
        QCOMPARE(countOf(out, "Shape"), 2);
    }
    if (edited) {
        // The group takes the two shapes, not a group around them.
        QCOMPARE(edited->shapes().size(), 2);
        for (const SketchShape *shape : edited->shapes())
            QVERIFY(!shape->isGroup());
    }
    // The tool stays chosen; a cut deletes, and a deletion ends any tool.
    const int tool = how == "Ctrl+X" ? SketchToolTypeSelect : SketchToolTypeResize;
    QCOMPARE(m_window->currentDocumentView(), view);
    QCOMPARE(view->currentToolType(), tool);
    QVERIFY(m_window->toolButton(tool)->isChecked());

    if (!how.contains("Ctrl+S") && how != "Save As" && how != "Save All")
        return;
    // Saved: no mark while the tool stays, none once it is left, and the
    // page is what its file holds; closing asks nothing.
    const int index = tabControl()->currentIndex();
    QVERIFY(!tabTexts(*m_window).at(index).endsWith('*'));
    QTest::mouseClick(m_window->toolButton(SketchToolTypeSelect), Qt::LeftButton);
    QCOMPARE(view->currentToolType(), int(SketchToolTypeSelect));
    QVERIFY(!view->isModified());
    QVERIFY(!tabTexts(*m_window).at(index).endsWith('*'));
    if (!edited)
        QCOMPARE(view->document()->toFileText(), out);
    clickCloseButton(index);
    QCOMPARE(tabControl()->pages().size(), tabsBefore - 1);
    QCOMPARE(script.boxes().size(), 0);
    QCOMPARE(script.unexpected(), QStringList());
}

void TestMainWindowToolWork::closingAsksOnlyForTheUsersWork_data()
{
    QTest::addColumn<bool>("stretch");
    QTest::newRow("tool chosen") << false;
    QTest::newRow("shapes stretched") << true;
}

// The tab closed by its button while the resize tool is chosen: the tool's
// group alone is no change of the user's, so nothing is asked; a stretch is.
void TestMainWindowToolWork::closingAsksOnlyForTheUsersWork()
{
    QFETCH(bool, stretch);
    QVERIFY(openRedPage("page.slf"));
    resizeBothShapes(stretch);
    QCOMPARE(tabTexts(*m_window).first().endsWith('*'), stretch);

    DialogScript script;
    if (stretch)
        script.answerBox(SkinMessageBox::ResultNo);
    clickCloseButton(0);
    QCOMPARE(tabControl()->pages().size(), 0);
    QCOMPARE(script.boxes().size(), stretch ? 1 : 0);
    QCOMPARE(script.unexpected(), QStringList());
    QCOMPARE(readFile(path("page.slf")), programfixture::redPage());
}

QTEST_MAIN(TestMainWindowToolWork)
#include "tst_mainwindowtoolwork.moc"
