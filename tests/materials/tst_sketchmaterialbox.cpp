// SketchMaterialBox: the panel as built, the library it loads and writes
// after every change (add, import, delete, move, reorder, rename), pages
// that grow past 300 materials, cells past a page's items that stay empty,
// a save that fails, a library that does not read, square cells, a rename
// in place that outlives no shift of its page, and random changes between
// turns of the event loop, inside a deletion's box and during a rename;
// and text dragged onto it from elsewhere, which it refuses.
#include "materials/materialboxfixture.h"
#include "support/dragevents.h"
#include "support/dragsourcerun.h"
#include "support/extraseeds.h"
#include "support/filesizelimit.h"
#include "support/fulldisks.h"
#include "support/nesting.h"
#include "support/xserver.h"

#include "materials/sketchmaterialgriditemdelegate.h"
#include "skin/controls/skingridcolumn.h"
#include "skin/controls/skingridrow.h"
#include "skin/controls/skingridselection.h"
#include "skin/gridfixture.h"
#include "skin/windows/skingroupbox.h"
#include "skin/windows/skinmenu.h"
#include "skin/windows/skintheme.h"

#include <QAction>
#include <QDir>
#include <QDomDocument>
#include <QLineEdit>
#include <QMimeData>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QToolBox>
#include <QToolButton>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// A library comment after the root: any save rewrites the file without it.
const QByteArray UntouchedMark("<!-- untouched -->\n");

// Drops the cell at `from` onto `to` as the grid's drag and drop would.
void reorder(SkinGridView *grid, int from, int to)
{
    const int columns = grid->columnCount();
    grid->setDragging(true);
    grid->setDragColumn(from % columns);
    grid->setDragRow(from / columns);
    grid->setDropColumn(to % columns);
    grid->setDropRow(to / columns);
    grid->itemDelegate()->dropCell(grid, to % columns, to / columns, true);
}

void select(SkinGridView *grid, int index)
{
    grid->selection()->selectCell(index, false);
}

// Materials named "<prefix>1", "<prefix>2", ... of one category.
QList<SketchMaterial *> namedMaterials(int category, int count, const QString &prefix)
{
    QList<SketchMaterial *> materials;
    for (int i = 1; i <= count; ++i)
        materials.append(makeBoxMaterial(category, QSizeF(100, 50), prefix + QString::number(i)));
    return materials;
}

QImage tinted(const QString &path)
{
    return skinTintedIcon(QImage(path)).pixmap(16, 16).toImage();
}

// What the panel is to hold, kept apart from it: the library's materials
// in file order (by Guid), each one's name and category, and each page's
// materials in cell order.
struct LibraryModel
{
    QStringList library;
    QHash<QString, QString> names;
    QHash<QString, int> categories;
    QVector<QStringList> pages = QVector<QStringList>(SketchMaterialCategoryCount);

    void add(const SketchMaterial *material)
    {
        library.append(material->guid());
        names.insert(material->guid(), material->name());
        categories.insert(material->guid(), material->category());
        pages[material->category()].append(material->guid());
    }
    void remove(int page, int index)
    {
        library.removeOne(pages[page].takeAt(index));
    }
    QStringList namesOf(const QStringList &guids) const
    {
        QStringList shown;
        for (const QString &guid : guids)
            shown.append(names.value(guid));
        return shown;
    }
    QStringList entries() const
    {
        QStringList shown;
        for (const QString &guid : library)
            shown.append(QStringLiteral("%1:%2").arg(names.value(guid)).arg(categories.value(guid)));
        return shown;
    }
    // A page as a library read again shows it: its materials in file order.
    QStringList pageAsRead(int page) const
    {
        QStringList guids;
        for (const QString &guid : library) {
            if (categories.value(guid) == page)
                guids.append(guid);
        }
        return namesOf(guids);
    }
};

} // namespace

class TestSketchMaterialBox : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void builtAsTheMaterialsPanel();
    void firstStartShowsEmptyPagesAndWritesNothing();
    void loadShowsTheLibraryByCategory();
    void addingShowsTheMaterialOnItsPageAndSaves();
    void addingIgnoresNullAndHeldMaterials();
    void importReportsTheCount_data();
    void importReportsTheCount();
    void importOfNothingDoesNothing();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void deleteNeedsAMaterialUnderTheAnchor();
    void moveToAnotherCategory();
    void moveRefusals_data();
    void moveRefusals();
    void reorderPutsThePageLastInItsNewOrder();
    void reorderOntoAnEmptyCellIsRefused();
    void textFromElsewhereIsRefused_data();
    void textFromElsewhereIsRefused();
    void anotherProgramIsToldNothingWasTaken();
    void renameInPlace_data();
    void renameInPlace();
    void emptyCellsAreNotEdited();
    void fullPageGrowsByARow();
    void reorderOfAGrownPageKeepsEveryMaterial();
    void contextMenuStates();
    void failedSaveIsReportedOnce();
    void failedSaveNamesTheReason_data();
    void failedSaveNamesTheReason();
    void unreadableLibraryIsKeptAside_data();
    void unreadableLibraryIsKeptAside();
    void unreadableLibraryThatCannotBeKeptIsNotSavedOver();
    void aMaterialTooDeepIsLeftOutAndKept_data();
    void aMaterialTooDeepIsLeftOutAndKept();
    void cellsStaySquare();
    void thumbnailsOnTheScreensPixels();
    void themeReachesEveryPage();
    void aRenameInPlaceOutlivesNoShift_data();
    void aRenameInPlaceOutlivesNoShift();
    void randomChangesBetweenTurns_data();
    void randomChangesBetweenTurns();

private:
    std::unique_ptr<LibraryFolder> m_folder;
    MaterialCounts m_counts;
};

void TestSketchMaterialBox::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    gridfixture::registerGridTypes();
    setSkinThemeStyle(Black);
}

void TestSketchMaterialBox::init()
{
    m_counts = MaterialCounts();
    m_folder.reset(new LibraryFolder);
    QVERIFY(m_folder->isValid());
}

void TestSketchMaterialBox::cleanup()
{
    m_folder.reset();
    QVERIFY2(MaterialCounts() == m_counts, qPrintable(describe(MaterialCounts())));
}

void TestSketchMaterialBox::builtAsTheMaterialsPanel()
{
    BoxRecorder recorder;
    SketchMaterialBox box;
    QCOMPARE(box.groupBox()->title(), QStringLiteral("Materials"));
    QVERIFY(!box.groupBox()->contextButton()->isHidden());
    QVERIFY(!box.groupBox()->isContextMenuRightAligned());
    QCOMPARE(box.groupBox()->contextMenu(), box.panelMenu());

    const QList<QAction *> panelActions = box.panelMenu()->actions();
    QCOMPARE(panelActions.size(), 2);
    QVERIFY(panelActions.at(0)->isSeparator());
    QCOMPARE(panelActions.at(1)->text(), QStringLiteral("Download More"));
    QSignalSpy more(&box, SIGNAL(moreMaterialsDownloaded()));
    panelActions.at(1)->trigger();
    QCOMPARE(more.count(), 1);

    const QList<QAction *> gridActions = box.gridMenu()->actions();
    QCOMPARE(gridActions.size(), 2);
    QCOMPARE(gridActions.at(0)->text(), QStringLiteral("Delete"));
    QCOMPARE(gridActions.at(1)->menu(), box.categoryMenu());
    QCOMPARE(box.categoryMenu()->title(), QStringLiteral("Category"));
    QStringList categories;
    for (const QAction *action : box.categoryMenu()->actions()) {
        QVERIFY(action->isCheckable());
        categories.append(action->text());
    }
    QCOMPARE(categories, SketchMaterialBox::categoryNames());
    QCOMPARE(SketchMaterialBox::categoryNames(),
             QStringList({"Role", "Prop", "Bubble", "Nature", "Effect", "Scene", "Others"}));

    QCOMPARE(box.grids().size(), 7);
    for (int page = 0; page < 7; ++page) {
        const SkinGridView *grid = box.grids().at(page);
        QCOMPARE(static_cast<const QWidget *>(box.toolBox()->widget(page)), static_cast<const QWidget *>(grid));
        QCOMPARE(grid->columnCount(), 3);
        QCOMPARE(grid->rowCount(), 100);
        QCOMPARE(grid->selectionStyle(), 1);
        QVERIFY(grid->isRightClickSelects());
        QVERIFY(!grid->isMultiSelection());
        QVERIFY(grid->isDragEnabled() && grid->isDropEnabled());
        QVERIFY(!grid->isColumnHeaderVisible() && !grid->isRowHeaderVisible());
        QVERIFY(!grid->isHorizontalScrollBarEnabled());
        QCOMPARE(grid->verticalScrollBar()->pageStep(), 1);
        QCOMPARE(grid->contextMenu(), static_cast<QMenu *>(box.gridMenu()));
        QVERIFY(dynamic_cast<SketchMaterialGridItemDelegate *>(grid->itemDelegate()));
    }
    QCOMPARE(box.currentCategory(), 0);
    QVERIFY(!box.mainWindow());
    QVERIFY(recorder.boxes.isEmpty());
}

void TestSketchMaterialBox::firstStartShowsEmptyPagesAndWritesNothing()
{
    BoxRecorder recorder;
    SketchMaterialBox box;
    QCOMPARE(pageTitles(box), QStringList({"Role(0)", "Prop(0)", "Bubble(0)", "Nature(0)", "Effect(0)",
                                           "Scene(0)", "Others(0)"}));
    QCOMPARE(box.libraryFilePath(), m_folder->libraryPath());
    QVERIFY(box.materialFile());
    QCOMPARE(box.materialFile()->name(), QStringLiteral("Templates"));
    QVERIFY(box.materialFile()->materials().isEmpty());
    // No cell of any page takes a drop: a material dragged onto one would
    // leave a gap in its page.
    for (const SkinGridView *grid : box.grids()) {
        QCOMPARE(grid->itemCount(), 0);
        QCOMPARE(pageNames(grid), QStringList());
        for (int index = 0; index < grid->cellCount(); ++index)
            QVERIFY(!grid->isCellDropEnabled(index % 3, index / 3));
    }
    QVERIFY(m_folder->programFiles().isEmpty());
    QVERIFY(recorder.boxes.isEmpty());
}

void TestSketchMaterialBox::loadShowsTheLibraryByCategory()
{
    QList<SketchMaterial *> materials;
    materials << makeBoxMaterial(3, QSizeF(10, 10), "tree") << makeBoxMaterial(0, QSizeF(10, 10), "hero")
              << makeBoxMaterial(9, QSizeF(10, 10), "odd") << makeBoxMaterial(3, QSizeF(10, 10), "cloud")
              << makeBoxMaterial(1, QSizeF(10, 10), "sword");
    QVERIFY(m_folder->writeLibrary(materials));

    BoxRecorder recorder;
    SketchMaterialBox box;
    QCOMPARE(pageTitles(box), QStringList({"Role(1)", "Prop(1)", "Bubble(0)", "Nature(2)", "Effect(0)",
                                           "Scene(0)", "Others(0)"}));
    QCOMPARE(pageNames(box.grids().at(0)), QStringList({"hero"}));
    QCOMPARE(pageNames(box.grids().at(3)), QStringList({"tree", "cloud"}));
    QCOMPARE(pageNames(box.grids().at(6)), QStringList());
    // The material of category 9 shows nowhere, yet a save keeps it.
    QCOMPARE(box.materialFile()->materials().size(), 5);
    box.addMaterial(std::unique_ptr<SketchMaterial>(makeBoxMaterial(5, QSizeF(10, 10), "sky")).get());
    QCOMPARE(m_folder->libraryEntries(),
             QStringList({"hero:0", "sword:1", "tree:3", "cloud:3", "odd:9", "sky:5"}));
    QVERIFY(recorder.boxes.isEmpty());
}

void TestSketchMaterialBox::addingShowsTheMaterialOnItsPageAndSaves()
{
    BoxRecorder recorder;
    SketchMaterialBox box;
    std::unique_ptr<SketchMaterial> material(makeBoxMaterial(SketchMaterialBubble, QSizeF(100, 50), "Speech"));
    // As the main window saves a selection as a material.
    box.addMaterial(material.get());
    box.setCurrentCategory(material->category());

    QCOMPARE(pageTitles(box), QStringList({"Role(0)", "Prop(0)", "Bubble(1)", "Nature(0)", "Effect(0)",
                                           "Scene(0)", "Others(0)"}));
    QCOMPARE(box.currentCategory(), 2);
    QCOMPARE(box.currentGrid(), box.grids().at(2));
    const SkinGridView *bubbles = box.grids().at(2);
    QCOMPARE(pageNames(bubbles), QStringList({"Speech"}));
    // The panel keeps a copy of its own, with the same identity.
    auto *shown = SketchMaterialGridItemDelegate::materialAt(bubbles, 0, 0);
    QVERIFY(shown != material.get());
    QCOMPARE(shown->guid(), material->guid());
    QCOMPARE(box.materialFile()->materials(), QList<SketchMaterial *>({shown}));

    QCOMPARE(m_folder->libraryEntries(), QStringList({"Speech:2"}));
    SketchMaterialFile saved(QStringLiteral("saved"));
    QVERIFY(saved.load(m_folder->libraryPath()));
    QVERIFY(saved.contains(material->guid()));
    QCOMPARE(saved.materials().first()->shapes().size(), 1);
    QVERIFY(recorder.boxes.isEmpty());
}

// A card's thumbnail is made on the screen's pixels: twice the cell's
// each way at a device pixel ratio of 2, and anew at the cell's size for a
// screen of ratio 1.
void TestSketchMaterialBox::thumbnailsOnTheScreensPixels()
{
    SketchMaterialBox box;
    std::unique_ptr<SketchMaterial> material(makeBoxMaterial(SketchMaterialBubble, QSizeF(100, 50), "Speech"));
    box.addMaterial(material.get());
    box.setCurrentCategory(material->category());
    QVERIFY(showPanel(&box));
    SkinGridView *grid = box.grids().at(2);
    auto *shown = SketchMaterialGridItemDelegate::materialAt(grid, 0, 0);
    const QRect cell = grid->cellRect(0, 0);
    for (qreal ratio : {2.0, 1.0}) {
        QImage screen((QSizeF(grid->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        screen.setDevicePixelRatio(ratio);
        grid->render(&screen);
        QVERIFY(shown->thumbnail());
        QCOMPARE(shown->thumbnail()->size(), (QSizeF(cell.size()) * ratio).toSize());
        QCOMPARE(shown->thumbnail()->devicePixelRatio(), ratio);
    }
}

void TestSketchMaterialBox::addingIgnoresNullAndHeldMaterials()
{
    BoxRecorder recorder;
    SketchMaterialBox box;
    box.addMaterial(nullptr);
    QVERIFY(m_folder->programFiles().isEmpty());

    std::unique_ptr<SketchMaterial> material(makeBoxMaterial(1, QSizeF(100, 50), "Sword"));
    box.addMaterial(material.get());
    QVERIFY(writeFileBytes(m_folder->libraryPath(), readFileBytes(m_folder->libraryPath()) + UntouchedMark));
    // A second add of the same material (same Guid) changes nothing.
    box.addMaterial(material.get());
    QCOMPARE(pageNames(box.grids().at(1)), QStringList({"Sword"}));
    QCOMPARE(box.materialFile()->materials().size(), 1);
    QVERIFY(readFileBytes(m_folder->libraryPath()).endsWith(UntouchedMark));
    QVERIFY(recorder.boxes.isEmpty());
}

void TestSketchMaterialBox::importReportsTheCount_data()
{
    QTest::addColumn<QStringList>("downloaded");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("library");

    // The library holds "hero" (Role) and "tree" (Nature) to begin with.
    QTest::newRow("all known") << QStringList({"hero", "tree"}) << "0 materials are imported."
                               << QStringList({"hero:0", "tree:3"});
    QTest::newRow("two new, one known") << QStringList({"hero", "cat:1", "rain:4"}) << "2 materials are imported."
                                        << QStringList({"hero:0", "tree:3", "cat:1", "rain:4"});
    QTest::newRow("category outside the pages") << QStringList({"odd:12"}) << "1 materials are imported."
                                                << QStringList({"hero:0", "tree:3", "odd:6"});
}

void TestSketchMaterialBox::importReportsTheCount()
{
    QFETCH(QStringList, downloaded);
    QFETCH(QString, report);
    QFETCH(QStringList, library);

    SketchMaterial *hero = makeBoxMaterial(0, QSizeF(10, 10), "hero");
    SketchMaterial *tree = makeBoxMaterial(3, QSizeF(10, 10), "tree");
    SketchMaterialFile file(QStringLiteral("Downloaded"));
    QList<SketchMaterial *> known;
    for (const QString &entry : downloaded) {
        if (entry == QLatin1String("hero") || entry == QLatin1String("tree")) {
            known.append((entry == QLatin1String("hero") ? hero : tree)->clone());
            file.addMaterial(known.last());
        } else {
            file.addMaterial(makeBoxMaterial(entry.section(':', 1).toInt(), QSizeF(10, 10), entry.section(':', 0, 0)));
        }
    }
    QVERIFY(m_folder->writeLibrary({hero, tree}));
    const QByteArray before = readFileBytes(m_folder->libraryPath()) + UntouchedMark;
    QVERIFY(writeFileBytes(m_folder->libraryPath(), before));

    BoxRecorder recorder;
    SketchMaterialBox box;
    box.importMaterials(&file);
    QCOMPARE(recorder.boxes, QStringList({"Finished|" + report}));
    QCOMPARE(recorder.icons, QList<int>({SkinMessageBox::IconInformation}));
    QCOMPARE(LibraryFolder::entriesOf(box.materialFile()->materials()), library);
    if (library.size() == 2) {
        QCOMPARE(readFileBytes(m_folder->libraryPath()), before);
    } else {
        QCOMPARE(m_folder->libraryEntries(), library);
    }
    // The file's materials that were copied carry the mark; the library's
    // copies and the known ones do not.
    for (const SketchMaterial *material : file.materials())
        QCOMPARE(material->isImported(), !known.contains(const_cast<SketchMaterial *>(material)));
    for (const SketchMaterial *material : box.materialFile()->materials())
        QVERIFY(!material->isImported());
    // Every page shows what the library holds.
    int shown = 0;
    for (int page = 0; page < 7; ++page) {
        QCOMPARE(pageTitles(box).at(page),
                 QStringLiteral("%1(%2)").arg(SketchMaterialBox::categoryNames().at(page))
                     .arg(box.grids().at(page)->itemCount()));
        shown += pageNames(box.grids().at(page)).size();
    }
    QCOMPARE(shown, library.size());
}

void TestSketchMaterialBox::importOfNothingDoesNothing()
{
    BoxRecorder recorder;
    SketchMaterialBox box;
    box.importMaterials(nullptr);
    QVERIFY(recorder.boxes.isEmpty());
    SketchMaterialFile empty(QStringLiteral("Empty"));
    box.importMaterials(&empty);
    QCOMPARE(recorder.boxes, QStringList({"Finished|0 materials are imported."}));
    QVERIFY(m_folder->programFiles().isEmpty());
}

void TestSketchMaterialBox::deleteAsksFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QStringList>("page");

    QTest::newRow("yes, the first") << int(SkinMessageBox::ResultYes) << 0 << QStringList({"r2", "r3"});
    QTest::newRow("yes, the last") << int(SkinMessageBox::ResultYes) << 2 << QStringList({"r1", "r2"});
    QTest::newRow("no") << int(SkinMessageBox::ResultNo) << 0 << QStringList({"r1", "r2", "r3"});
    QTest::newRow("closed") << int(SkinMessageBox::ResultCancel) << 1 << QStringList({"r1", "r2", "r3"});
}

void TestSketchMaterialBox::deleteAsksFirst()
{
    QFETCH(int, answer);
    QFETCH(int, selected);
    QFETCH(QStringList, page);

    QList<SketchMaterial *> materials = namedMaterials(0, 3, "r");
    materials.append(makeBoxMaterial(4, QSizeF(10, 10), "spark"));
    QVERIFY(m_folder->writeLibrary(materials));
    const QByteArray before = readFileBytes(m_folder->libraryPath()) + UntouchedMark;
    QVERIFY(writeFileBytes(m_folder->libraryPath(), before));

    BoxRecorder recorder(answer);
    SketchMaterialBox box;
    SkinGridView *grid = box.grids().at(0);
    select(grid, selected);
    const int living = SketchGlobals::MaterialCount;
    box.gridMenu()->actions().at(0)->trigger();

    QCOMPARE(recorder.boxes, QStringList({"Confirm|Confirm to delete this material?"}));
    QCOMPARE(recorder.icons, QList<int>({SkinMessageBox::IconWarning}));
    QCOMPARE(pageNames(grid), page);
    QCOMPARE(pageTitles(box).at(0), QStringLiteral("Role(%1)").arg(page.size()));
    if (answer == SkinMessageBox::ResultYes) {
        QCOMPARE(SketchGlobals::MaterialCount, living - 1);
        QStringList expected;
        for (const QString &name : page)
            expected.append(name + ":0");
        QCOMPARE(m_folder->libraryEntries(), expected << "spark:4");
    } else {
        QCOMPARE(SketchGlobals::MaterialCount, living);
        QCOMPARE(readFileBytes(m_folder->libraryPath()), before);
    }
}

void TestSketchMaterialBox::deleteNeedsAMaterialUnderTheAnchor()
{
    QVERIFY(m_folder->writeLibrary(namedMaterials(0, 2, "r")));
    BoxRecorder recorder(SkinMessageBox::ResultYes);
    SketchMaterialBox box;
    // Nothing selected, then an empty cell selected.
    box.deleteSelectedMaterial();
    select(box.grids().at(0), 5);
    box.deleteSelectedMaterial();
    // A material selected on a page that is not the open one.
    select(box.grids().at(0), 0);
    box.setCurrentCategory(1);
    box.deleteSelectedMaterial();
    QVERIFY(recorder.boxes.isEmpty());
    QCOMPARE(pageNames(box.grids().at(0)), QStringList({"r1", "r2"}));
}

void TestSketchMaterialBox::moveToAnotherCategory()
{
    QList<SketchMaterial *> materials = namedMaterials(0, 3, "r");
    materials.append(makeBoxMaterial(6, QSizeF(10, 10), "misc"));
    QVERIFY(m_folder->writeLibrary(materials));

    BoxRecorder recorder;
    SketchMaterialBox box;
    select(box.grids().at(0), 1);
    box.categoryMenu()->actions().at(SketchMaterialOthers)->trigger();

    QCOMPARE(pageNames(box.grids().at(0)), QStringList({"r1", "r3"}));
    QCOMPARE(pageNames(box.grids().at(6)), QStringList({"misc", "r2"}));
    QCOMPARE(pageTitles(box).at(0), QStringLiteral("Role(2)"));
    QCOMPARE(pageTitles(box).at(6), QStringLiteral("Others(2)"));
    // The material keeps its place in the library file.
    QCOMPARE(m_folder->libraryEntries(), QStringList({"r1:0", "r2:6", "r3:0", "misc:6"}));
    QVERIFY(recorder.boxes.isEmpty());
}

void TestSketchMaterialBox::moveRefusals_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("fromMenu");

    QTest::newRow("to its own category") << 0 << 0 << true;
    QTest::newRow("empty cell selected") << 4 << 3 << true;
    QTest::newRow("nothing selected") << -1 << 3 << true;
    // Called directly, with a number that names no category.
    QTest::newRow("past the last category") << 0 << 7 << false;
    QTest::newRow("before the first category") << 0 << -1 << false;
}

void TestSketchMaterialBox::moveRefusals()
{
    QFETCH(int, selected);
    QFETCH(int, target);
    QFETCH(bool, fromMenu);

    QVERIFY(m_folder->writeLibrary(namedMaterials(0, 2, "r")));
    const QByteArray before = readFileBytes(m_folder->libraryPath()) + UntouchedMark;
    QVERIFY(writeFileBytes(m_folder->libraryPath(), before));
    SketchMaterialBox box;
    if (selected >= 0)
        select(box.grids().at(0), selected);
    if (fromMenu)
        box.categoryMenu()->actions().at(target)->trigger();
    else
        box.changeSelectedMaterialCategory(target);
    QCOMPARE(pageNames(box.grids().at(0)), QStringList({"r1", "r2"}));
    if (target >= 0 && target < box.grids().size())
        QCOMPARE(pageNames(box.grids().at(target)).size(), target == 0 ? 2 : 0);
    QCOMPARE(readFileBytes(m_folder->libraryPath()), before);
}

void TestSketchMaterialBox::reorderPutsThePageLastInItsNewOrder()
{
    QList<SketchMaterial *> materials = namedMaterials(3, 3, "n");
    materials.prepend(makeBoxMaterial(0, QSizeF(10, 10), "hero"));
    materials.append(makeBoxMaterial(5, QSizeF(10, 10), "sky"));
    QVERIFY(m_folder->writeLibrary(materials));

    {
        SketchMaterialBox box;
        box.setCurrentCategory(3);
        SkinGridView *grid = box.grids().at(3);
        QSignalSpy dropped(grid, SIGNAL(cellDroped()));
        reorder(grid, 2, 0);
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(pageNames(grid), QStringList({"n3", "n1", "n2"}));
        QCOMPARE(m_folder->libraryEntries(), QStringList({"hero:0", "sky:5", "n3:3", "n1:3", "n2:3"}));
        reorder(grid, 0, 1);
        QCOMPARE(pageNames(grid), QStringList({"n1", "n3", "n2"}));
    }
    // Read again, the materials are grouped by category once more.
    SketchMaterialBox again;
    QCOMPARE(LibraryFolder::entriesOf(again.materialFile()->materials()),
             QStringList({"hero:0", "n1:3", "n3:3", "n2:3", "sky:5"}));
    QCOMPARE(pageNames(again.grids().at(3)), QStringList({"n1", "n3", "n2"}));
}

void TestSketchMaterialBox::reorderOntoAnEmptyCellIsRefused()
{
    QVERIFY(m_folder->writeLibrary(namedMaterials(0, 2, "r")));
    const QByteArray before = readFileBytes(m_folder->libraryPath()) + UntouchedMark;
    QVERIFY(writeFileBytes(m_folder->libraryPath(), before));
    SketchMaterialBox box;
    SkinGridView *grid = box.grids().at(0);
    QSignalSpy dropped(grid, SIGNAL(cellDroped()));
    // Onto the next free cell and one further on, and from an empty cell.
    reorder(grid, 0, 2);
    reorder(grid, 1, 7);
    reorder(grid, 4, 0);
    QCOMPARE(dropped.count(), 0);
    QVERIFY(!grid->isDragging());
    QCOMPARE(pageNames(grid), QStringList({"r1", "r2"}));
    QCOMPARE(readFileBytes(m_folder->libraryPath()), before);
}

void TestSketchMaterialBox::textFromElsewhereIsRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain text") << "a line of a letter";
    std::unique_ptr<SketchMaterial> material(makeBoxMaterial(1, QSizeF(100, 50), "dragged"));
    QTest::newRow("a material's drag text") << material->dragText();
}

// The panel takes nothing dragged onto it from elsewhere (another program,
// another panel): it refuses the drag from its enter on, as the page and
// the tab strip refuse what they do not take, so that the source is never
// told of a copy that does not happen.
void TestSketchMaterialBox::textFromElsewhereIsRefused()
{
    QFETCH(QString, text);
    QVERIFY(m_folder->writeLibrary(namedMaterials(0, 2, "r")));
    const QByteArray before = readFileBytes(m_folder->libraryPath()) + UntouchedMark;
    QVERIFY(writeFileBytes(m_folder->libraryPath(), before));
    SketchMaterialBox box;
    SkinGridView *grid = box.grids().at(0);
    QMimeData data;
    data.setText(text);
    QCOMPARE(dragFromElsewhere(grid, &data, gridfixture::centreOf(grid, 1, 0)),
             QStringLiteral("refused refused refused refused refused"));
    QCOMPARE(pageNames(grid), QStringList({"r1", "r2"}));
    QCOMPARE(readFileBytes(m_folder->libraryPath()), before);
}

// The same, run by the window system: another program on the X server drags
// plain text onto a page of the panel, offering a copy and a move, and
// learns from its drag that nothing was taken.
void TestSketchMaterialBox::anotherProgramIsToldNothingWasTaken()
{
    if (!onXServer()) {
        const XServerRun run = runUnderXServer("TestSketchMaterialBox", "anotherProgramIsToldNothingWasTaken");
        if (run.skipped)
            QSKIP("no Xvfb");
        QVERIFY2(run.passed, qPrintable(run.output));
        return;
    }
    QVERIFY(m_folder->writeLibrary(namedMaterials(0, 2, "r")));
    SketchMaterialBox box;
    box.setGeometry(200, 150, 220, 500);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    SkinGridView *grid = box.grids().at(0);
    const QString file = m_folder->path(QStringLiteral("dragged.txt"));
    QVERIFY(writeFileBytes(file, "a line of a letter"));
    DragSourceRun source(QString::fromLocal8Bit(LOOMDRAW_DRAG_SOURCE_PATH), file,
                         grid->mapToGlobal(gridfixture::centreOf(grid, 1, 0)));
    QCOMPARE(source.result(), QStringLiteral("result ignore"));
    QCOMPARE(pageNames(grid), QStringList({"r1", "r2"}));
}

void TestSketchMaterialBox::renameInPlace_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("nameWritten");

    QTest::newRow("new name") << "Big cloud" << true;
    QTest::newRow("empty") << "" << false;
}

void TestSketchMaterialBox::renameInPlace()
{
    QFETCH(QString, text);
    QFETCH(bool, nameWritten);

    QVERIFY(m_folder->writeLibrary(namedMaterials(3, 2, "n")));
    SketchMaterialBox box;
    QVERIFY(showPanel(&box));
    box.setCurrentCategory(3);
    SkinGridView *grid = box.grids().at(3);
    grid->editCell(1, 0);
    QVERIFY(!grid->cellEditor()->isHidden());
    grid->cellEditor()->setText(text);
    grid->closeCellEditor(true);

    QCOMPARE(pageNames(grid), QStringList({"n1", text}));
    QCOMPARE(m_folder->libraryEntries(), QStringList({"n1:3", text + ":3"}));
    int named = 0;
    for (const QByteArray &line : readFileBytes(m_folder->libraryPath()).split('\n')) {
        if (line.startsWith("    <Material ") && line.contains(" Name=\""))
            ++named;
    }
    QCOMPARE(named, nameWritten ? 2 : 1);
}

void TestSketchMaterialBox::emptyCellsAreNotEdited()
{
    QVERIFY(m_folder->writeLibrary(namedMaterials(0, 1, "r")));
    SketchMaterialBox box;
    QVERIFY(showPanel(&box));
    SkinGridView *grid = box.grids().at(0);
    grid->editCell(1, 0);
    QVERIFY(grid->cellEditor()->isHidden());
    // A text given to an empty cell some other way names no material.
    grid->setCellText(1, 0, "stray");
    box.gridCellTextChanged(grid->cell(1, 0));
    box.gridCellTextChanged(nullptr);
    QCOMPARE(m_folder->libraryEntries(), QStringList({"r1:0"}));
}

void TestSketchMaterialBox::fullPageGrowsByARow()
{
    QVERIFY(m_folder->writeLibrary(namedMaterials(4, 300, "e")));
    BoxRecorder recorder;
    SketchMaterialBox box;
    box.setCurrentCategory(4);
    QVERIFY(showPanel(&box));
    SkinGridView *grid = box.grids().at(4);
    QCOMPARE(grid->rowCount(), 100);
    QCOMPARE(pageNames(grid).size(), 300);

    std::unique_ptr<SketchMaterial> extra(makeBoxMaterial(4, QSizeF(10, 10), "e301"));
    box.addMaterial(extra.get());
    QCOMPARE(grid->rowCount(), 101);
    QCOMPARE(pageTitles(box).at(4), QStringLiteral("Effect(301)"));
    const QStringList names = pageNames(grid);
    QCOMPARE(names.size(), 301);
    QCOMPARE(names.last(), QStringLiteral("e301"));
    QCOMPARE(grid->cellText(0, 100), QStringLiteral("e301"));
    QCOMPARE(grid->rows().last()->height(), grid->rows().first()->height());
    QCOMPARE(grid->rows().first()->height(), grid->columns().first()->width());
    // The new row is reachable.
    grid->scrollToRow(100);
    QVERIFY(grid->lastVisibleRow() == 100);
    QCOMPARE(m_folder->libraryEntries().size(), 301);
    QVERIFY(recorder.boxes.isEmpty());
}

void TestSketchMaterialBox::reorderOfAGrownPageKeepsEveryMaterial()
{
    QVERIFY(m_folder->writeLibrary(namedMaterials(0, 302, "r")));
    SketchMaterialBox box;
    SkinGridView *grid = box.grids().at(0);
    QCOMPARE(grid->rowCount(), 101);
    QCOMPARE(pageTitles(box).at(0), QStringLiteral("Role(302)"));
    QCOMPARE(pageNames(grid).size(), 302);
    reorder(grid, 301, 0);
    QStringList names = pageNames(grid);
    QCOMPARE(names.size(), 302);
    QCOMPARE(names.first(), QStringLiteral("r302"));
    QCOMPARE(names.at(300), QStringLiteral("r300"));
    const QStringList entries = m_folder->libraryEntries();
    QCOMPARE(entries.size(), 302);
    QCOMPARE(entries.first(), QStringLiteral("r302:0"));
    QCOMPARE(entries.last(), QStringLiteral("r301:0"));

    // Deleting from a grown page keeps every cell after the items empty.
    BoxRecorder recorder(SkinMessageBox::ResultYes);
    select(grid, 0);
    box.deleteSelectedMaterial();
    names = pageNames(grid);
    QCOMPARE(names.size(), 301);
    QCOMPARE(names.first(), QStringLiteral("r1"));
}

void TestSketchMaterialBox::contextMenuStates()
{
    QVERIFY(m_folder->writeLibrary(namedMaterials(2, 2, "b")));
    SketchMaterialBox box;
    box.setCurrentCategory(2);
    QVERIFY(showPanel(&box));
    SkinGridView *grid = box.grids().at(2);
    QAction *deleteAction = box.gridMenu()->actions().at(0);

    // A right press selects the cell and opens the menu over it.
    gridfixture::press(grid, gridfixture::centreOf(grid, 2, 0), Qt::RightButton);
    QCOMPARE(grid->selection()->anchorColumn(), 2);
    QVERIFY(box.gridMenu()->isVisible());
    QVERIFY(!deleteAction->isEnabled());
    box.gridMenu()->hide();
    gridfixture::release(grid, gridfixture::centreOf(grid, 2, 0), Qt::RightButton);

    gridfixture::press(grid, gridfixture::centreOf(grid, 1, 0), Qt::RightButton);
    QCOMPARE(grid->selection()->anchorColumn(), 1);
    QVERIFY(deleteAction->isEnabled());
    box.gridMenu()->hide();
    gridfixture::release(grid, gridfixture::centreOf(grid, 1, 0), Qt::RightButton);

    box.categoryMenuShowing();
    QStringList checked;
    for (const QAction *action : box.categoryMenu()->actions()) {
        if (action->isChecked())
            checked.append(action->text());
    }
    QCOMPARE(checked, QStringList({"Bubble"}));
}

void TestSketchMaterialBox::failedSaveIsReportedOnce()
{
    // The library's folder cannot be made: a file stands where its parent
    // would be.
    const QString blocker = m_folder->path("blocker");
    QVERIFY(writeFileBytes(blocker, "not a folder"));
    SketchMaterialLibrary::setFolders(m_folder->path("missing"), blocker + "/data");

    BoxRecorder recorder;
    SketchMaterialBox box;
    QCOMPARE(box.libraryFilePath(), blocker + "/data/Templates.xml");
    const QList<SketchMaterial *> materials = namedMaterials(1, 4, "p");
    const auto deleteMaterials = qScopeGuard([&] { qDeleteAll(materials); });
    box.addMaterial(materials.at(0));
    box.addMaterial(materials.at(1));
    QCOMPARE(recorder.boxes.size(), 1);
    QVERIFY2(recorder.boxes.first().startsWith("Warning|"), qPrintable(recorder.boxes.first()));
    QVERIFY(recorder.boxes.first().contains(blocker + "/data/Templates.xml"));
    QCOMPARE(recorder.icons, QList<int>({SkinMessageBox::IconWarning}));
    // The panel keeps what it could not save.
    QCOMPARE(pageNames(box.grids().at(1)), QStringList({"p1", "p2"}));

    // Once a save succeeds, the next failure is reported again.
    QVERIFY(QFile::remove(blocker));
    QVERIFY(QDir().mkpath(blocker + "/data"));
    box.addMaterial(materials.at(2));
    QCOMPARE(recorder.boxes.size(), 1);
    QCOMPARE(LibraryFolder::entriesIn(blocker + "/data/Templates.xml"), QStringList({"p1:1", "p2:1", "p3:1"}));
    QVERIFY(QDir(blocker).removeRecursively());
    QVERIFY(writeFileBytes(blocker, "not a folder"));
    box.addMaterial(materials.at(3));
    QCOMPARE(recorder.boxes.size(), 2);
}

// The warning names the system's reason, and a disk that fills up in the
// middle of the library says so as one that is full does.
void TestSketchMaterialBox::failedSaveNamesTheReason_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a file size limit") << "size limit" << "File too large";
    QTest::newRow("a full disk") << "full disk" << "No space left on device";
    QTest::newRow("a disk that fills up") << "filling disk" << "No space left on device";
}

void TestSketchMaterialBox::failedSaveNamesTheReason()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, reason);
    const QString folder = m_folder->programFolder();
    std::unique_ptr<FullDisks> disks;
    if (obstacle.endsWith("disk")) {
        disks = std::make_unique<FullDisks>();
        if (!disks->isActive())
            QSKIP("no mount namespace of our own here; the file size limit stands for a full disk");
        QVERIFY(disks->coverWithDisk(folder, 1024 * 1024));
    }
    BoxRecorder recorder;
    SketchMaterialBox box;
    QCOMPARE(box.libraryFilePath(), m_folder->libraryPath());
    // Its name alone takes pages of the library's text.
    const QString name(3 * 4096, QLatin1Char('n'));
    std::unique_ptr<SketchMaterial> added(makeBoxMaterial(0, QSizeF(10, 10), name));
    std::unique_ptr<FileSizeLimit> limit;
    if (disks)
        QVERIFY(FullDisks::fill(folder, obstacle == "full disk" ? 0 : 4096));
    else
        limit = std::make_unique<FileSizeLimit>(4096);
    box.addMaterial(added.get());
    limit.reset();

    QCOMPARE(recorder.boxes, QStringList({QStringLiteral("Warning|The materials could not be saved to \"%1\": %2.\n"
                                                         "Changes made to them are lost when the program ends.")
                                              .arg(QDir::toNativeSeparators(m_folder->libraryPath()), reason)}));
    QVERIFY(!QFileInfo::exists(m_folder->libraryPath()));
    QCOMPARE(pageNames(box.grids().at(0)), QStringList({name}));
}

void TestSketchMaterialBox::unreadableLibraryIsKeptAside_data()
{
    QTest::addColumn<QByteArray>("damaged");
    QTest::addColumn<QString>("why");
    QTest::newRow("cut short inside a material")
        << QByteArray("<Storyloom>\n    <Material Guid=\"{a}\" Name=\"r0\" Category=\"0\" Size=\"10,10\">\n"
                      "        <Shape Behavior=\"1\" Points=\"0,0;10,0;10,10;0,10\"/>\n        <Shape Beh")
        << "unexpected end of file (line 4)";
    QTest::newRow("tags that do not pair")
        << QByteArray("<Storyloom>\n    <Material Guid=\"{a}\">\n</Storyloom>\n") << "tag mismatch (line 3)";
    QTest::newRow("a reference to no character")
        << QByteArray("<Storyloom>\n<Material Guid=\"{a}\" Name=\"&#x110000;\"/>\n</Storyloom>\n")
        << "error occurred while parsing reference (line 2)";
}

// A library that does not read opens empty: a warning says which file,
// why, and where its text is kept, a copy made as it was loaded, before
// anything could be saved over it.
void TestSketchMaterialBox::unreadableLibraryIsKeptAside()
{
    QFETCH(QByteArray, damaged);
    QFETCH(QString, why);
    // The warning names the folder as it is, "%1" and all.
    const QString folder = m_folder->path(QStringLiteral("lib 100%1 %2"));
    QVERIFY(QDir().mkpath(folder));
    SketchMaterialLibrary::setFolders(folder, m_folder->path(QStringLiteral("user")));
    const QString library = QDir(folder).filePath(QStringLiteral("Templates.xml"));
    QVERIFY(writeFileBytes(library, damaged));

    BoxRecorder recorder;
    auto box = std::make_unique<SketchMaterialBox>();
    QVERIFY(box->materialFile()->materials().isEmpty());
    QCOMPARE(pageTitles(*box).at(0), QStringLiteral("Role(0)"));
    QCOMPARE(readFileBytes(library + ".bak"), damaged);
    // Said once the event loop runs, not while the window is being built.
    QVERIFY(recorder.boxes.isEmpty());
    const QString warning = QStringLiteral("Warning|The material library \"%1\" could not be read: %2.\nThe materials "
                                           "panel starts empty. Its text is kept in \"%3\".");
    const QStringList said{warning.arg(QDir::toNativeSeparators(library), why,
                                       QDir::toNativeSeparators(library + ".bak"))};
    QTRY_COMPARE_WITH_TIMEOUT(recorder.boxes, said, 5000);

    // What "Save as Material" does with the selection: a library of the new
    // material, the old text kept beside it.
    std::unique_ptr<SketchMaterial> first(makeBoxMaterial(0, QSizeF(10, 10), "r1"));
    std::unique_ptr<SketchMaterial> second(makeBoxMaterial(0, QSizeF(10, 10), "r2"));
    box->addMaterial(first.get());
    QCOMPARE(LibraryFolder::entriesIn(library), QStringList({"r1:0"}));
    box->addMaterial(second.get());
    QCOMPARE(LibraryFolder::entriesIn(library), QStringList({"r1:0", "r2:0"}));
    QCOMPARE(readFileBytes(library + ".bak"), damaged);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"Templates.xml", "Templates.xml.bak"}));
    QCoreApplication::processEvents();
    QCOMPARE(recorder.boxes, said);
    box.reset();

    // Still unreadable at the next start: the copy that holds its text
    // already is the one named.
    QVERIFY(writeFileBytes(library, damaged));
    box = std::make_unique<SketchMaterialBox>();
    QTRY_COMPARE_WITH_TIMEOUT(recorder.boxes, QStringList(said + said), 5000);
    box.reset();

    // Another text gets a copy of its own; an older copy is never replaced.
    QVERIFY(writeFileBytes(library, "garbage"));
    box = std::make_unique<SketchMaterialBox>();
    box->addMaterial(first.get());
    QCOMPARE(readFileBytes(library + ".bak"), damaged);
    QCOMPARE(readFileBytes(library + ".bak2"), QByteArray("garbage"));
    QCOMPARE(LibraryFolder::entriesIn(library), QStringList({"r1:0"}));
}

// Where no copy can be made (here the disk takes no more bytes), the
// warning says so, and no save replaces the file until a copy is made. The
// library's path is named as it is in both warnings, whatever it holds
// that markup would read.
void TestSketchMaterialBox::unreadableLibraryThatCannotBeKeptIsNotSavedOver()
{
    const QString folder = m_folder->path(QStringLiteral("lib &amp; <b>x</b"));
    QVERIFY(QDir().mkpath(folder));
    SketchMaterialLibrary::setFolders(folder, m_folder->path(QStringLiteral("user")));
    const QString library = QDir(folder).filePath(QStringLiteral("Templates.xml"));
    const QByteArray damaged("<Storyloom>\n    <Material Guid=\"{a}\" Name=\"kept\" Size=\"10,10\">\n        <Shape");
    QVERIFY(writeFileBytes(library, damaged));
    BoxRecorder recorder;
    std::unique_ptr<SketchMaterial> added(makeBoxMaterial(0, QSizeF(10, 10), "new"));
    std::unique_ptr<FileSizeLimit> limit(new FileSizeLimit(16));
    QVERIFY(limit->isActive());
    SketchMaterialBox box;
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"Templates.xml"}));
    const QString path = QDir::toNativeSeparators(library);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.boxes.size(), 1, 5000);
    QCOMPARE(recorder.boxes.first(),
             QStringLiteral("Warning|The material library \"%1\" could not be read: unexpected end of file (line 3)."
                            "\nThe materials panel starts empty. No copy of it could be made (File too large), so no "
                            "change to the materials is saved over it.")
                 .arg(path));

    box.addMaterial(added.get());
    QCOMPARE(recorder.boxes.size(), 2);
    QCOMPARE(recorder.boxes.last(), QStringLiteral("Warning|The materials could not be saved to \"%1\": File too "
                                                   "large.\nChanges made to them are lost when the program ends.")
                                        .arg(path));
    QCOMPARE(readFileBytes(library), damaged);
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({"Templates.xml"}));

    // Once a copy can be made, the next save makes it first.
    limit.reset();
    std::unique_ptr<SketchMaterial> next(makeBoxMaterial(0, QSizeF(10, 10), "next"));
    box.addMaterial(next.get());
    QCOMPARE(readFileBytes(library + ".bak"), damaged);
    QCOMPARE(LibraryFolder::entriesIn(library), QStringList({"new:0", "next:0"}));
    QCOMPARE(recorder.boxes.size(), 2);
}

void TestSketchMaterialBox::aMaterialTooDeepIsLeftOutAndKept_data()
{
    QTest::addColumn<bool>("frames");
    QTest::addColumn<int>("levels");
    QTest::addColumn<int>("deepOnes");
    QTest::addColumn<QString>("name");
    constexpr int Limit = SketchShape::MaxReadNesting;
    QTest::newRow("groups at the limit") << false << Limit << 1 << "deep <one>";
    QTest::newRow("groups past the limit") << false << Limit + 1 << 1 << "deep <one>";
    QTest::newRow("frames past the limit, two of them") << true << Limit + 1 << 2 << "deep <one>";
    // A name is told as it is, whatever it holds; the rest of the text too.
    QTest::newRow("a name holding %1") << false << Limit + 1 << 1 << "sale 100%1 off %2";
    QTest::newRow("two, a name holding %1") << true << Limit + 1 << 2 << "sale 100%1 off %2";
}

// A library (written by hand, or by another version) whose material holds
// shapes deeper than the shape readers go would show that material without
// them, and the next save would write it so. The others show; that one is
// left out, a warning names it once and where its text is, and every save
// writes its text back as it was read.
void TestSketchMaterialBox::aMaterialTooDeepIsLeftOutAndKept()
{
    QFETCH(bool, frames);
    QFETCH(int, levels);
    QFETCH(int, deepOnes);
    QFETCH(QString, name);
    {
        SketchDocument scratch(nullptr);
        SketchLayer *layer = scratch.layers().first();
        const QRectF area(0, 0, 60, 40);
        QList<SketchMaterial *> materials;
        for (int i = 0; i < deepOnes; ++i) {
            SketchShape *deep = frames ? addFrameChain(layer, area, levels) : addGroupChain(layer, area, levels);
            auto *material = new SketchMaterial(i == 0 ? SketchMaterialRole : 9, {deep}, true);
            material->setName(i == 0 ? name : QString());
            materials.append(material);
        }
        materials.append(makeBoxMaterial(SketchMaterialProp, QSizeF(10, 10), "box"));
        QVERIFY(m_folder->writeLibrary(materials));
    }
    // On one line, as no save lays it out: a save writes such a material
    // afresh from its shapes.
    const QByteArray written = QString::fromUtf8(readFileBytes(m_folder->libraryPath()))
                                   .replace(QRegularExpression(QStringLiteral(">\\s+<")), QStringLiteral("><"))
                                   .toUtf8();
    QVERIFY(writeFileBytes(m_folder->libraryPath(), written));
    const bool whole = levels <= SketchShape::MaxReadNesting;

    BoxRecorder recorder;
    SketchMaterialBox box;
    QCOMPARE(pageTitles(box).at(SketchMaterialRole), whole ? QStringLiteral("Role(1)") : QStringLiteral("Role(0)"));
    QCOMPARE(pageTitles(box).at(SketchMaterialProp), QStringLiteral("Prop(1)"));
    QCOMPARE(box.materialFile()->materials().size(), whole ? 2 : 1);
    // Said once the event loop runs, not while the window is being built.
    QVERIFY(recorder.boxes.isEmpty());
    QCoreApplication::processEvents();
    const QString path = QDir::toNativeSeparators(m_folder->libraryPath());
    QStringList said;
    if (!whole && deepOnes == 1) {
        said << QStringLiteral("Warning|The material \"%1\" (Role) holds shapes that lie more than 64 groups "
                               "and frames deep,\nmore than can be read, so it is not shown.\nIts text stays as it is "
                               "in \"%2\".")
                    .arg(name, path);
    } else if (!whole) {
        said << QStringLiteral("Warning|These materials hold shapes that lie more than 64 groups and frames deep,\n"
                               "more than can be read, so they are not shown:\n\"%1\" (Role)\n(no name, "
                               "category 9)\nTheir text stays as it is in \"%2\".")
                    .arg(name, path);
    }
    QTRY_COMPARE_WITH_TIMEOUT(recorder.boxes, said, 5000);

    // What "Save as Material" does with the selection: the save keeps the
    // deep ones' text as it was, and no copy aside is needed.
    std::unique_ptr<SketchMaterial> added(makeBoxMaterial(SketchMaterialBubble, QSizeF(10, 10), "new"));
    box.addMaterial(added.get());
    QCOMPARE(recorder.boxes, said);
    QVERIFY(!QFile::exists(m_folder->libraryPath() + ".bak"));
    const QByteArray saved = readFileBytes(m_folder->libraryPath());
    if (!whole) {
        for (const SketchMaterialFile::RefusedMaterial &refused : box.materialFile()->refusedMaterials())
            QVERIFY2(written.contains(refused.text) && saved.contains(refused.text), refused.text.left(80).constData());
        QCOMPARE(box.materialFile()->refusedMaterials().size(), deepOnes);
    }
    SketchMaterialFile reread(SketchMaterialLibrary::name());
    QVERIFY(reread.load(m_folder->libraryPath()));
    QCOMPARE(reread.materials().size(), whole ? 3 : 2);
    QCOMPARE(reread.refusedMaterials().size(), whole ? 0 : deepOnes);
    if (whole)
        QCOMPARE(SketchShape::deepestNesting(qAsConst(*reread.materials().first()).shapes()), levels);
    // Read with no depth bound, the deep ones are there whole, all of them.
    QDomDocument document;
    QVERIFY(document.setContent(saved));
    QCOMPARE(document.documentElement().childNodes().size(), deepOnes + 2);
}

void TestSketchMaterialBox::cellsStaySquare()
{
    QVERIFY(m_folder->writeLibrary(namedMaterials(3, 4, "n")));
    SketchMaterialBox box;
    QVERIFY(showPanel(&box, QSize(230, 500)));
    const QImage collapse = tinted(":/widgets/images/Collapse.png");
    const QImage expand = tinted(":/widgets/images/Expand.png");
    QVERIFY(collapse != expand);

    box.setCurrentCategory(3);
    QTRY_VERIFY(box.grids().at(3)->isVisible());
    for (const QSize &size : {QSize(230, 500), QSize(310, 420), QSize(160, 600)}) {
        box.resize(size);
        QApplication::processEvents();
        const SkinGridView *grid = box.grids().at(3);
        const QRect cell = grid->cellRect(0, 0);
        QVERIFY2(cell.width() > 20, qPrintable(QString::number(cell.width())));
        QCOMPARE(cell.height(), cell.width());
        QCOMPARE(grid->cellRect(2, 3).height(), cell.width());
        // The grid fills the tool box's page across.
        QVERIFY(grid->width() >= size.width() - 4);
        for (int page = 0; page < 7; ++page)
            QCOMPARE(box.toolBox()->itemIcon(page).pixmap(16, 16).toImage(), page == 3 ? collapse : expand);
    }
    // The tool box overlaps the group box's title bar by two pixels.
    QCOMPARE(box.toolBox()->geometry(), QRect(0, 18, box.width(), box.height() - 18));
}

void TestSketchMaterialBox::themeReachesEveryPage()
{
    SketchMaterialBox box;
    for (SkinThemeStyle theme : {Blue, Olive, Black}) {
        setSkinThemeStyle(theme);
        box.useThemeStyle();
        for (const SkinGridView *grid : box.grids()) {
            QCOMPARE(grid->backgroundColor(), skinPanelColor);
            QCOMPARE(grid->gridLineColor(), skinBorderColor);
            QCOMPARE(grid->selectedCellColor(), skinHighlightColor);
        }
        QCOMPARE(box.toolBox()->itemIcon(0).pixmap(16, 16).toImage(), tinted(":/widgets/images/Collapse.png"));
    }
}

void TestSketchMaterialBox::aRenameInPlaceOutlivesNoShift_data()
{
    QTest::addColumn<bool>("moved");
    QTest::newRow("an earlier material deleted") << false;
    QTest::newRow("an earlier material moved to another page") << true;
}

// The in-place editor names the cell it renames by its place on the page,
// and stays open across turns of the event loop. A material taken out of
// the page before it moves the later ones back a cell: the open edit is
// taken first, so that the name typed lands on the material it was typed
// for, never on the one that comes into its cell.
void TestSketchMaterialBox::aRenameInPlaceOutlivesNoShift()
{
    QFETCH(bool, moved);
    QVERIFY(m_folder->writeLibrary(namedMaterials(0, 3, "r")));
    BoxRecorder recorder(SkinMessageBox::ResultYes);
    SketchMaterialBox box;
    QVERIFY(showPanel(&box));
    SkinGridView *grid = box.grids().at(0);
    grid->editCell(1, 0);
    QVERIFY(!grid->cellEditor()->isHidden());
    grid->cellEditor()->setText("renamed");

    select(grid, 0);
    if (moved)
        box.changeSelectedMaterialCategory(SketchMaterialOthers);
    else
        box.deleteSelectedMaterial();
    // Return, pressed after.
    grid->closeCellEditor(true);
    QCOMPARE(pageNames(grid), QStringList({"renamed", "r3"}));
    QStringList entries({"renamed:0", "r3:0"});
    if (moved)
        entries.prepend("r1:6");
    QCOMPARE(m_folder->libraryEntries(), entries);
}

void TestSketchMaterialBox::randomChangesBetweenTurns_data()
{
    // From 1045 on: a rename open while a deletion asks, and a reorder of
    // the renamed page coming in meanwhile.
    extraseeds::addSeedTable({5u, 99u, 2718u, 1045u, 1046u, 1075u, 1093u, 1204u, 1217u, 1266u, 1267u, 1315u, 1390u,
                              1405u, 1414u, 1430u, 1432u, 1438u, 1439u, 1458u, 1497u});
}

// Random adds, imports, deletions, moves to another page, reorders and
// renames, with the pages painted (their thumbnails made) between them. A
// deletion asks first, and while its box runs its own event loop another
// change may come in; a rename in place stays open while others come in.
// After each, the pages and the library (held and saved) are what the
// changes make of them, no material is read after it was deleted (the
// sanitizers watch), and the library read again shows every page.
void TestSketchMaterialBox::randomChangesBetweenTurns()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    const auto bounded = [&random](int bound) { return int(random.bounded(bound)); };
    LibraryModel model;
    {
        QList<SketchMaterial *> materials;
        for (int i = 0; i < 12; ++i)
            materials.append(makeBoxMaterial(bounded(3), QSizeF(20 + bounded(80), 20 + bounded(80)),
                                             QString("m%1").arg(i)));
        // Loading takes them by category, as the file lists them.
        std::stable_sort(materials.begin(), materials.end(), [](const SketchMaterial *a, const SketchMaterial *b) {
            return a->category() < b->category();
        });
        for (const SketchMaterial *material : qAsConst(materials))
            model.add(material);
        QVERIFY(m_folder->writeLibrary(materials));
    }
    int made = 12;
    // Boxes answer Yes, OK or what the step asks; a step may run meanwhile.
    std::function<void()> duringBox;
    SkinDialog::ScopedAnswerHook hook([&duringBox](SkinDialog *) {
        if (duringBox) {
            const std::function<void()> step = std::move(duringBox);
            duringBox = nullptr;
            step();
        }
        return int(SkinMessageBox::ResultYes);
    });
    SketchMaterialBox box;
    QVERIFY(showPanel(&box));

    // A material on a page with materials; false when every page is empty.
    const auto pick = [&](int *page, int *index) {
        QList<int> filled;
        for (int p = 0; p < model.pages.size(); ++p) {
            if (!model.pages.at(p).isEmpty())
                filled.append(p);
        }
        if (filled.isEmpty())
            return false;
        *page = filled.at(bounded(filled.size()));
        *index = bounded(model.pages.at(*page).size());
        box.setCurrentCategory(*page);
        select(box.grids().at(*page), *index);
        return true;
    };
    const auto add = [&]() {
        std::unique_ptr<SketchMaterial> material(
            makeBoxMaterial(bounded(4), QSizeF(10 + bounded(90), 10 + bounded(90)), QString("m%1").arg(made++)));
        model.add(material.get());
        box.addMaterial(material.get());
        return QString("add");
    };
    const auto move = [&]() {
        int page = 0;
        int index = 0;
        if (!pick(&page, &index))
            return QString("no move");
        const int target = bounded(SketchMaterialCategoryCount);
        box.changeSelectedMaterialCategory(target);
        if (target != page) {
            const QString guid = model.pages[page].takeAt(index);
            model.categories.insert(guid, target);
            model.pages[target].append(guid);
        }
        return QString("move");
    };
    const auto reorderSome = [&]() {
        int page = 0;
        int from = 0;
        if (!pick(&page, &from))
            return QString("no reorder");
        const int to = bounded(model.pages.at(page).size());
        if (to == from)
            return QString("no reorder");
        reorder(box.grids().at(page), from, to);
        model.pages[page].move(from, to);
        for (const QString &guid : qAsConst(model.pages[page]))
            model.library.removeOne(guid);
        model.library += model.pages[page];
        return QString("reorder");
    };
    // One of the changes that need no box of their own.
    const auto quiet = [&]() {
        switch (bounded(3)) {
        case 0:
            return add();
        case 1:
            return move();
        default:
            return reorderSome();
        }
    };
    const auto remove = [&]() {
        int page = 0;
        int index = 0;
        if (!pick(&page, &index))
            return QString("no delete");
        const QString guid = model.pages.at(page).at(index);
        QString meanwhile;
        if (bounded(2) == 0)
            duringBox = [&]() { meanwhile = " while " + quiet(); };
        box.deleteSelectedMaterial();
        // Deleted only while its cell still shows it once the box is gone.
        const int now = model.pages.at(page).indexOf(guid);
        if (now == index)
            model.remove(page, index);
        return "delete" + meanwhile;
    };
    const auto import = [&]() {
        SketchMaterialFile file("Downloaded");
        for (int i = 0; i < 3; ++i) {
            if (!model.library.isEmpty() && bounded(2) == 0) {
                const QString guid = model.library.at(bounded(model.library.size()));
                SketchMaterial *known = makeBoxMaterial(model.categories.value(guid), QSizeF(30, 30), "again");
                known->setGuid(guid);
                file.addMaterial(known);
            } else {
                SketchMaterial *fresh = makeBoxMaterial(bounded(4), QSizeF(30, 30), QString("m%1").arg(made++));
                if (!file.contains(fresh->guid()))
                    model.add(fresh);
                file.addMaterial(fresh);
            }
        }
        box.importMaterials(&file);
        return QString("import");
    };
    const auto rename = [&]() {
        int page = 0;
        int index = 0;
        if (!pick(&page, &index))
            return QString("no rename");
        SkinGridView *grid = box.grids().at(page);
        const QString guid = model.pages.at(page).at(index);
        const QString text = QString("n%1").arg(made++);
        grid->editCell(index % grid->columnCount(), index / grid->columnCount());
        grid->cellEditor()->setText(text);
        // The edit lands on its material before anything moves it, or when
        // Return is pressed.
        model.names.insert(guid, text);
        // A reorder begins with a press on the page, which takes the edit.
        QString meanwhile;
        switch (bounded(5)) {
        case 0:
            meanwhile = " while " + remove();
            break;
        case 1:
            meanwhile = " while " + move();
            break;
        case 2:
            meanwhile = " while " + add();
            break;
        default:
            break;
        }
        grid->closeCellEditor(true);
        return "rename" + meanwhile;
    };

    QStringList steps;
    for (int round = 0; round < 80; ++round) {
        switch (bounded(6)) {
        case 0:
            steps.append(add());
            break;
        case 1:
            steps.append(import());
            break;
        case 2:
            steps.append(remove());
            break;
        case 3:
            steps.append(rename());
            break;
        case 4:
            steps.append(move());
            break;
        default:
            steps.append(reorderSome());
            break;
        }
        // The open page painted: the thumbnails of its cards made.
        box.grids().at(box.currentCategory())->repaint();
        QCoreApplication::processEvents();
        const QString where = QString("round %1 after %2").arg(round).arg(steps.mid(steps.size() - 4).join(", "));
        for (int page = 0; page < model.pages.size(); ++page)
            QVERIFY2(pageNames(box.grids().at(page)) == model.namesOf(model.pages.at(page)),
                     qPrintable(QString("%1: page %2").arg(where).arg(page)));
        QVERIFY2(LibraryFolder::entriesOf(box.materialFile()->materials()) == model.entries(), qPrintable(where));
        QVERIFY2(m_folder->libraryEntries() == model.entries(), qPrintable(where));
    }
    SketchMaterialBox again;
    for (int page = 0; page < model.pages.size(); ++page)
        QCOMPARE(pageNames(again.grids().at(page)), model.pageAsRead(page));
}

QTEST_MAIN(TestSketchMaterialBox)
#include "tst_sketchmaterialbox.moc"
