// SketchMaterialFile: the list with its Guid index, regrouping by category,
// reading descriptions, loading and saving the library file, and a save
// that fails half-way.
#include "materials/materialfixture.h"

#include "materials/sketchmaterial.h"
#include "materials/sketchmaterialfile.h"
#include "model/sketchglobals.h"
#include "model/sketchshape.h"
#include "support/fifowatch.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// One material element with that Guid and category and a small box.
QString materialElement(const QString &guid, int category, const QString &tag = QStringLiteral("Material"))
{
    // The tag defaults to Material; a caller may pass another tag to show that parse does not go
    // by the element's name. arg(tag, guid) fills %1 and %2 in one pass and arg(category) then
    // fills %3, so ("a", 3) gives a Material element with Guid "{a}", Category "3", Size "10,10"
    // and one four-point Shape inside.
    return QStringLiteral("<%1 Guid=\"{%2}\" Category=\"%3\" Size=\"10,10\">"
                          "<Shape Behavior=\"1\" Points=\"0,0;10,0;10,10;0,10\"/></%1>")
        .arg(tag, guid)
        .arg(category);
}

// A description of materials named by their Guids ("a:3" is Guid "{a}" of
// category 3), with the root attributes given.
QString description(const QStringList &materials, const QString &rootAttributes = QString())
{
    // The root attributes go in after the tag name as given; with none the tag reads with a
    // trailing space, which XML still accepts.
    QString text = QStringLiteral("<Storyloom %1>").arg(rootAttributes);
    for (const QString &entry : materials) {
        // Each entry must hold a colon: parts.at(1) is the category, and an entry without one
        // would have no second part. "b:1" gives Guid "b" and category 1.
        const QStringList parts = entry.split(QLatin1Char(':'));
        // The text after the colon goes through toInt, so a non-number reads as category 0.
        text += materialElement(parts.at(0), parts.at(1).toInt());
    }
    return text + QStringLiteral("</Storyloom>");
}

// The Guids of the materials without their braces, in order.
QStringList guidsOf(const QList<SketchMaterial *> &materials)
{
    // Guids keep the order of the list, so comparing the result checks both which materials a file
    // holds and how they are ordered.
    QStringList guids;
    for (const SketchMaterial *material : materials)
        guids.append(material->guid().mid(1, material->guid().size() - 2));
    return guids;
}

} // namespace

// Each test function runs between init and cleanup, which compare the live material counts, so any
// material a test leaves undeleted, or deletes twice, fails that test.
class TestSketchMaterialFile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newFileIsEmpty();
    void settersKeepValuesAtZeroOrAbove_data();
    void settersKeepValuesAtZeroOrAbove();
    void addMaterialTakesItOver();
    void addMaterialOfAHeldGuidDeletesTheCopy();
    void addMaterialOfTheHeldMaterialKeepsIt();
    void removeMaterialHandsItBack();
    void removeMaterialOfAnotherWithTheSameGuidChangesNothing();
    void clearDeletesEverything();
    void sortByCategory_data();
    void sortByCategory();

    void parseReadsTheRootAndSorts();
    void parseStoresRootValuesAsRead();
    void parseKeepsTheNameUnlessGiven_data();
    void parseKeepsTheNameUnlessGiven();
    void parseOfTextThatIsNotXml_data();
    void parseOfTextThatIsNotXml();
    void parseOfEmptyTextChangesNothing();
    void parseTakesOnlyElementsAsMaterials();
    void parseDropsHeldAndRepeatedGuids();

    void loadReplacesTheContent();
    void loadFailures_data();
    void loadFailures();
    void charactersBeyondU_FFFFReadWhole_data();
    void charactersBeyondU_FFFFReadWhole();
    void loadStopsAtTheFirstNul();
    void loadTellsBytesThatAreNoText_data();
    void loadTellsBytesThatAreNoText();
    void loadReadsUtf8();

    void saveWritesTheLibraryText();
    void saveWritesUntouchedShapesBackAsRead();
    void shapesOfAnotherLayoutAreWrittenInTheLibrarys_data();
    void shapesOfAnotherLayoutAreWrittenInTheLibrarys();
    void lazilyReadLibraryWritesWhatAFreshOneWrites();
    void changedShapesAreWrittenAfresh();
    void saveOfAnEmptyLibrary();
    void saveLoadSaveGivesTheSameBytes();
    void heldTextsReadBackAsHeld_data();
    void heldTextsReadBackAsHeld();
    void loadKeepsARepeatedGuidUnderANewOne();
    void loadReadsEntitiesTheDocumentTypeDeclares();
    void saveCreatesAMissingFolder();
    void saveFailures_data();
    void saveFailures();
    void categoryOutsideThePagesSurvivesLoadAndSave();
    void failedWriteKeepsTheOldLibrary();

private:
    // Every file a test writes goes into the one temporary folder, under the name given.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    // One folder serves the whole run, so tests that reuse a name such as library.xml or first.xml
    // overwrite what an earlier test left there.
    QTemporaryDir m_dir;
    // Taken again before each test function and each data row, and compared in cleanup.
    MaterialCounts m_counts;
};

void TestSketchMaterialFile::initTestCase()
{
    // Test mode points QStandardPaths at test locations, so any standard folder the code under
    // test looks up is kept apart from the user's real ones.
    QStandardPaths::setTestModeEnabled(true);
    // The temporary folder must exist before any test writes a file into it.
    QVERIFY(m_dir.isValid());
}

void TestSketchMaterialFile::init()
{
    // A default MaterialCounts holds the counts as they stand now, so this is the baseline for the
    // test about to run.
    m_counts = MaterialCounts();
}

void TestSketchMaterialFile::cleanup()
{
    // Read after the test body has run; its file objects are out of scope by then, so every
    // material they owned should be gone.
    const MaterialCounts now;
    // On a mismatch both counts are printed, the live ones first.
    QVERIFY2(now == m_counts, qPrintable(describe(now) + " after, " + describe(m_counts) + " before"));
}

void TestSketchMaterialFile::newFileIsEmpty()
{
    // The global counts every live file object, so the braces below let the test see the count
    // rise on construction and fall on destruction.
    const int before = SketchGlobals::MaterialFileCount;
    {
        SketchMaterialFile file(QStringLiteral("Templates"));
        QCOMPARE(SketchGlobals::MaterialFileCount, before + 1);
        QCOMPARE(file.name(), QStringLiteral("Templates"));
        QCOMPARE(file.currency(), 0);
        QCOMPARE(file.price(), 0.0f);
        QVERIFY(file.materials().isEmpty());
        // A new file's Guid index is empty, so even a null Guid is not found.
        QVERIFY(!file.contains(QString()));
        file.setName(QStringLiteral("Other"));
        QCOMPARE(file.name(), QStringLiteral("Other"));
    }
    QCOMPARE(SketchGlobals::MaterialFileCount, before);
}

void TestSketchMaterialFile::settersKeepValuesAtZeroOrAbove_data()
{
    QTest::addColumn<int>("currency");
    QTest::addColumn<int>("storedCurrency");
    QTest::addColumn<float>("price");
    QTest::addColumn<float>("storedPrice");

    // Negative values are stored as 0, zero and positive ones as given.
    QTest::newRow("negative") << -5 << 0 << -2.0f << 0.0f;
    QTest::newRow("zero") << 0 << 0 << 0.0f << 0.0f;
    QTest::newRow("positive") << 7 << 7 << 9.5f << 9.5f;
    // std::nan("") gives a double NaN, cast to float here; the price is stored as 0, while the
    // currency of 1 stays as set.
    QTest::newRow("not a number") << 1 << 1 << float(std::nan("")) << 0.0f;
}

void TestSketchMaterialFile::settersKeepValuesAtZeroOrAbove()
{
    QFETCH(int, currency);
    QFETCH(int, storedCurrency);
    QFETCH(float, price);
    QFETCH(float, storedPrice);
    SketchMaterialFile file(QStringLiteral("f"));
    // The setters run one after the other on one file, so each row checks the currency and the
    // price together.
    file.setCurrency(currency);
    file.setPrice(price);
    QCOMPARE(file.currency(), storedCurrency);
    QCOMPARE(file.price(), storedPrice);
}

void TestSketchMaterialFile::addMaterialTakesItOver()
{
    SketchMaterialFile file(QStringLiteral("f"));
    // A null material is refused and adds nothing.
    QVERIFY(!file.addMaterial(nullptr));
    auto *a = new SketchMaterial;
    auto *b = new SketchMaterial;
    QVERIFY(file.addMaterial(a));
    QVERIFY(file.addMaterial(b));
    // materials() keeps the order of adding, and the file now owns both.
    QCOMPARE(file.materials(), (QList<SketchMaterial *>{a, b}));
    QVERIFY(file.contains(a->guid()));
    QVERIFY(file.contains(b->guid()));
    QVERIFY(!file.contains(QStringLiteral("{unknown}")));
    // The file deletes them (the cleanup counts prove it).
}

void TestSketchMaterialFile::addMaterialOfAHeldGuidDeletesTheCopy()
{
    SketchMaterialFile file(QStringLiteral("f"));
    // The fixture's box material of that category is created and handed straight to the file.
    SketchMaterial *original = makeBoxMaterial(SketchMaterialBubble);
    QVERIFY(file.addMaterial(original));
    // Taken after the original is in, so the compare below shows that the refused clone was
    // deleted by addMaterial: the count is back where it was.
    const int materials = SketchGlobals::MaterialCount;

    // A copy keeps the Guid, so it cannot stand beside its source.
    QVERIFY(!file.addMaterial(original->clone()));
    QCOMPARE(SketchGlobals::MaterialCount, materials);
    // The list still holds only the original, so the refused clone left no trace.
    QCOMPARE(file.materials(), QList<SketchMaterial *>{original});

    // The original still owns its Guid: taking it out empties the index.
    file.removeMaterial(original);
    QVERIFY(!file.contains(original->guid()));
    QVERIFY(file.materials().isEmpty());
    delete original;
}

void TestSketchMaterialFile::addMaterialOfTheHeldMaterialKeepsIt()
{
    SketchMaterialFile file(QStringLiteral("f"));
    auto *material = new SketchMaterial;
    QVERIFY(file.addMaterial(material));
    // Adding a pointer the file already holds returns false but, unlike a copy, the material is
    // not deleted: it stays in the list once and in the index.
    QVERIFY(!file.addMaterial(material));
    QCOMPARE(file.materials(), QList<SketchMaterial *>{material});
    QVERIFY(file.contains(material->guid()));
}

void TestSketchMaterialFile::removeMaterialHandsItBack()
{
    SketchMaterialFile file(QStringLiteral("f"));
    auto *a = new SketchMaterial;
    auto *b = new SketchMaterial;
    file.addMaterial(a);
    file.addMaterial(b);
    // A null pointer is ignored, and b stays where it was.
    file.removeMaterial(nullptr);
    file.removeMaterial(a);
    QCOMPARE(file.materials(), QList<SketchMaterial *>{b});
    // Once a is out the index no longer knows its Guid, while b's stays.
    QVERIFY(!file.contains(a->guid()));
    QVERIFY(file.contains(b->guid()));
    // Removed, not deleted: it can come back, at the end.
    QVERIFY(file.addMaterial(a));
    // A material added again goes to the end, after those still held.
    QCOMPARE(file.materials(), (QList<SketchMaterial *>{b, a}));
}

void TestSketchMaterialFile::removeMaterialOfAnotherWithTheSameGuidChangesNothing()
{
    SketchMaterialFile file(QStringLiteral("f"));
    auto *held = new SketchMaterial;
    file.addMaterial(held);
    // A stack object: it is never given to the file and is destroyed at the end of the test, which
    // the cleanup counts take in too.
    SketchMaterial stranger;
    stranger.setGuid(held->guid());
    // Removal matches the pointer, not the Guid, so the held material and its index entry stay.
    file.removeMaterial(&stranger);
    QVERIFY(file.contains(held->guid()));
    QCOMPARE(file.materials(), QList<SketchMaterial *>{held});
}

void TestSketchMaterialFile::clearDeletesEverything()
{
    SketchMaterialFile file(QStringLiteral("f"));
    // Parsing creates three materials, and the file owns them.
    file.parse(description({"a:0", "b:1", "c:2"}));
    QCOMPARE(SketchGlobals::MaterialCount, m_counts.materials + 3);
    // clear deletes what the file owns, not only taking it out of the list, so the live count
    // drops by three.
    file.clear();
    QCOMPARE(SketchGlobals::MaterialCount, m_counts.materials);
    QVERIFY(file.materials().isEmpty());
    QVERIFY(!file.contains(QStringLiteral("{a}")));
    // The Guids are free again.
    QCOMPARE(file.parse(description({"a:0"})).size(), 1);
}

void TestSketchMaterialFile::sortByCategory_data()
{
    QTest::addColumn<QStringList>("materials");
    QTest::addColumn<QStringList>("sorted");

    // Categories 0 to 6 are the pages: the first rows show them put in page order, and the last
    // shows that any other category comes after them.
    QTest::newRow("empty") << QStringList() << QStringList();
    QTest::newRow("one per page, reversed")
        << QStringList{"g:6", "f:5", "e:4", "d:3", "c:2", "b:1", "a:0"}
        << QStringList{"a", "b", "c", "d", "e", "f", "g"};
    // x and z share category 3 and keep their order, x before z.
    QTest::newRow("stable within a page")
        << QStringList{"x:3", "y:0", "z:3", "w:1"} << QStringList{"y", "w", "x", "z"};
    // Traced: q(2) and s(6) are on pages and come first in page order; p(9), r(-1) and t(7) follow
    // in the order they were added.
    QTest::newRow("other categories after the pages, in their order")
        << QStringList{"p:9", "q:2", "r:-1", "s:6", "t:7"} << QStringList{"q", "s", "p", "r", "t"};
}

void TestSketchMaterialFile::sortByCategory()
{
    QFETCH(QStringList, materials);
    QFETCH(QStringList, sorted);
    SketchMaterialFile file(QStringLiteral("f"));
    for (const QString &entry : materials) {
        auto *material = new SketchMaterial;
        // section with index 0 takes the text before the colon; the braces are added so guidsOf
        // can strip them again.
        material->setGuid(QLatin1Char('{') + entry.section(QLatin1Char(':'), 0, 0) + QLatin1Char('}'));
        // The text after the colon, made a number, is the category.
        material->setCategory(entry.section(QLatin1Char(':'), 1, 1).toInt());
        QVERIFY(file.addMaterial(material));
    }
    file.sortByCategory();
    QCOMPARE(guidsOf(file.materials()), sorted);
    // After the reordering every material is still found by its Guid, so the index follows the
    // sorted list.
    for (const SketchMaterial *material : file.materials())
        QVERIFY(file.contains(material->guid()));
}

void TestSketchMaterialFile::parseReadsTheRootAndSorts()
{
    SketchMaterialFile file(QStringLiteral("Templates"));
    // The root gives the file's name, price and currency, and each child element becomes a
    // material.
    const QList<SketchMaterial *> added =
        file.parse(description({"first3:3", "zero:0", "second3:3", "one:1"},
                               QStringLiteral("Name=\"Forest\" Price=\"2.5\" Currency=\"3\"")));
    // parse returns the materials it added in document order, while the file's list below is
    // regrouped by category.
    QCOMPARE(guidsOf(added), (QStringList{"first3", "zero", "second3", "one"}));
    QCOMPARE(guidsOf(file.materials()), (QStringList{"zero", "one", "first3", "second3"}));
    QCOMPARE(file.name(), QStringLiteral("Forest"));
    QCOMPARE(file.price(), 2.5f);
    QCOMPARE(file.currency(), 3);
    // Each material read holds the one shape that materialElement writes.
    QCOMPARE(file.materials().first()->shapes().size(), 1);

    // A second description joins the first, regrouped with it.
    const QList<SketchMaterial *> more = file.parse(description({"two:2", "zero2:0"}));
    QCOMPARE(guidsOf(more), (QStringList{"two", "zero2"}));
    QCOMPARE(guidsOf(file.materials()), (QStringList{"zero", "zero2", "one", "two", "first3", "second3"}));
}

void TestSketchMaterialFile::parseStoresRootValuesAsRead()
{
    SketchMaterialFile file(QStringLiteral("f"));
    // parse stores negative values as read, where the setters would have made them 0.
    file.parse(description({"a:0"}, QStringLiteral("Price=\"-2\" Currency=\"-1\"")));
    QCOMPARE(file.price(), -2.0f);
    QCOMPARE(file.currency(), -1);
    // Missing values are 0, whatever was there before.
    file.setPrice(4.0f);
    file.setCurrency(4);
    // This root has no Price or Currency, so both are reset to 0, overwriting the 4 just set.
    file.parse(description({"b:0"}));
    QCOMPARE(file.price(), 0.0f);
    QCOMPARE(file.currency(), 0);
}

void TestSketchMaterialFile::parseKeepsTheNameUnlessGiven_data()
{
    QTest::addColumn<QString>("rootAttributes");
    QTest::addColumn<QString>("name");
    QTest::newRow("no name") << QString() << "Templates";
    // An empty Name is treated as no name: the file keeps the name it was made with.
    QTest::newRow("empty name") << "Name=\"\"" << "Templates";
    QTest::newRow("a name") << "Name=\"Sea\"" << "Sea";
}

void TestSketchMaterialFile::parseKeepsTheNameUnlessGiven()
{
    QFETCH(QString, rootAttributes);
    QFETCH(QString, name);
    SketchMaterialFile file(QStringLiteral("Templates"));
    file.parse(description({"a:0"}, rootAttributes));
    QCOMPARE(file.name(), name);
}

void TestSketchMaterialFile::parseOfTextThatIsNotXml_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain text") << "no XML here";
    // chopped(20) drops the last 20 characters, so the root element never closes.
    QTest::newRow("cut short") << description({"a:0", "b:1"}, "Name=\"Cut\" Price=\"3\"").chopped(20);
    // Two roots one after the other are not a well-formed document.
    QTest::newRow("two roots") << description({"a:0"}) + description({"b:0"});
}

void TestSketchMaterialFile::parseOfTextThatIsNotXml()
{
    QFETCH(QString, text);
    SketchMaterialFile file(QStringLiteral("Templates"));
    // Values are set first so the test can show that unreadable text resets price and currency to
    // 0, while the name and the empty list stay as they were.
    file.setPrice(5.0f);
    file.setCurrency(5);
    QVERIFY(file.parse(text).isEmpty());
    QVERIFY(file.materials().isEmpty());
    QCOMPARE(file.name(), QStringLiteral("Templates"));
    QCOMPARE(file.price(), 0.0f);
    QCOMPARE(file.currency(), 0);
}

void TestSketchMaterialFile::parseOfEmptyTextChangesNothing()
{
    SketchMaterialFile file(QStringLiteral("Templates"));
    file.parse(description({"a:0"}, QStringLiteral("Price=\"5\"")));
    // Empty text adds nothing and, unlike unreadable text, leaves the price of 5 and the held
    // material alone.
    QVERIFY(file.parse(QString()).isEmpty());
    QCOMPARE(file.price(), 5.0f);
    QCOMPARE(guidsOf(file.materials()), QStringList{"a"});
}

void TestSketchMaterialFile::parseTakesOnlyElementsAsMaterials()
{
    SketchMaterialFile file(QStringLiteral("f"));
    // Text nodes, a comment, a processing instruction and a CDATA section sit between the
    // elements; only elements become materials, whatever their tag name.
    const QString text = QStringLiteral("<Storyloom>junk<!-- note --><?pi data?>")
        + materialElement(QStringLiteral("a"), 1, QStringLiteral("Anything"))
        + QStringLiteral("<![CDATA[more junk]]>text")
        + materialElement(QStringLiteral("b"), 0) + QStringLiteral("tail</Storyloom>");
    const QList<SketchMaterial *> added = file.parse(text);
    QCOMPARE(guidsOf(added), (QStringList{"a", "b"}));
    // b has category 0, so sorting puts it before a, which has category 1.
    QCOMPARE(guidsOf(file.materials()), (QStringList{"b", "a"}));
    // Only the two elements became materials; the other nodes created none.
    QCOMPARE(SketchGlobals::MaterialCount, m_counts.materials + 2);
}

void TestSketchMaterialFile::parseDropsHeldAndRepeatedGuids()
{
    SketchMaterialFile file(QStringLiteral("f"));
    file.parse(description({"a:2"}));
    SketchMaterial *held = file.materials().first();
    // a is already held and is dropped; the second b repeats the first within this text and is
    // dropped too; c is new.
    const QList<SketchMaterial *> added = file.parse(description({"a:0", "b:1", "b:3", "c:1"}));
    QCOMPARE(guidsOf(added), (QStringList{"b", "c"}));
    // b and c share category 1 and keep their order; a with category 2 comes last.
    QCOMPARE(guidsOf(file.materials()), (QStringList{"b", "c", "a"}));
    // The held one is unchanged, the rejected ones are gone.
    QCOMPARE(file.materials().last(), held);
    QCOMPARE(held->category(), 2);
    // Three live materials: the held a plus the new b and c; the rejected copies were deleted.
    QCOMPARE(SketchGlobals::MaterialCount, m_counts.materials + 3);
}

void TestSketchMaterialFile::loadReplacesTheContent()
{
    // writeFileBytes is a fixture helper that puts the bytes into the file; the test asserts that
    // it succeeds.
    QVERIFY(writeFileBytes(path("load.xml"), description({"new:1"}).toUtf8()));
    SketchMaterialFile file(QStringLiteral("Templates"));
    // Old content with a price and currency, so the test can show that load replaces all of it.
    file.parse(description({"old:0"}, QStringLiteral("Price=\"7\" Currency=\"2\"")));
    // load drops the old material and reads the file's in its place.
    QVERIFY(file.load(path("load.xml")));
    QCOMPARE(guidsOf(file.materials()), QStringList{"new"});
    QVERIFY(!file.contains(QStringLiteral("{old}")));
    // The library's root has no name, price or currency.
    QCOMPARE(file.name(), QStringLiteral("Templates"));
    QCOMPARE(file.price(), 0.0f);
    QCOMPARE(file.currency(), 0);
}

void TestSketchMaterialFile::loadFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    // Why, and on which line; 0 for a file that cannot be read.
    QTest::addColumn<QString>("why");
    QTest::addColumn<int>("line");

    // The first six rows are files load cannot read, so their fault line is 0; the rest are read
    // and fail in parsing on the line given.
    QTest::newRow("empty path") << QString() << QByteArray() << "No such file or directory" << 0;
    QTest::newRow("missing file") << "missing.xml" << QByteArray() << "No such file or directory" << 0;
    QTest::newRow("a folder") << "." << QByteArray() << "it is a folder" << 0;
    // Opened as a file is, it would wait for a writer for ever.
    QTest::newRow("a FIFO") << "fifo" << QByteArray() << "it is not a regular file" << 0;
    QTest::newRow("a link to /dev/null") << "link to null" << QByteArray() << "it is not a regular file" << 0;
    // Read whole, it would fill the memory.
    QTest::newRow("a link to /dev/zero") << "link to zero" << QByteArray() << "it is not a regular file" << 0;
    QTest::newRow("empty file") << "empty.xml" << QByteArray("") << "unexpected end of file" << 1;
    QTest::newRow("not XML") << "junk.xml" << QByteArray("\x01\x02 not xml") << "error occurred while parsing element"
                             << 1;
    QTest::newRow("cut short") << "cut.xml" << description({"a:0", "b:1"}).toUtf8().left(90)
                               << "unexpected end of file" << 1;
    // Each CRLF counts as a single line break: the tag cut short begins on the fourth line, after
    // the root, the Material line and an empty line.
    QTest::newRow("cut short on a later line")
        << "lines.xml" << QByteArray("<Storyloom>\r\n<Material Guid=\"{a}\">\r\n\r\n<Sha") << "unexpected end of file"
        << 4;
    // U+10FFFF is the last Unicode code point, so a reference to 0x110000 names no character; the
    // fault is on the second line, where the reference stands.
    QTest::newRow("a reference to no character")
        << "reference.xml" << QByteArray("<Storyloom>\n<Material Name=\"&#x110000;\"/></Storyloom>")
        << "error occurred while parsing reference" << 2;
    QTest::newRow("entities that stand for too much")
        << "entities.xml"
        << QByteArray("<!DOCTYPE S [<!ENTITY a \"" + QByteArray(1000, 'a') + "\"><!ENTITY b \"" + QByteArray("&a;").repeated(300)
                      + "\">]><S><M Name=\"&b;\"/></S>")
        << "its entities stand for more than 262144 characters" << 0;
}

void TestSketchMaterialFile::loadFailures()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, why);
    QFETCH(int, line);
    // An empty name stays a null path instead of becoming the temporary folder itself.
    QString file = name.isEmpty() ? QString() : path(name);
    // A null byte array means no file is written: the missing, folder and odd-file rows rely on
    // that.
    if (!bytes.isNull())
        QVERIFY(writeFileBytes(file, bytes));
    // Filled only by the odd-file rows; the watch reports afterwards whether a reader was left
    // waiting on the FIFO.
    std::unique_ptr<FifoWatch> fifo;
    if (name == "fifo")
        QVERIFY(makeOddFile(file, name, &fifo));
    if (name.startsWith("link to "))
        QVERIFY(makeOddFile(file, "/dev/" + name.mid(8), &fifo));
    SketchMaterialFile library(QStringLiteral("Templates"));
    // Old content, so the test can show that a failed load also empties the library.
    library.parse(description({"old:0"}));
    XmlTextFault fault;
    QVERIFY(!library.load(file, &fault));
    // Passes when there is no FIFO, or when the watch did not have to release a reader.
    QVERIFY2(!fifo || !fifo->releasedAReader(), "the load waited for a writer");
    // A failed load leaves the library empty, not holding its old material.
    QVERIFY(library.materials().isEmpty());
    QVERIFY(!library.contains(QStringLiteral("{old}")));
    // The fault gives the reason and line expected for each row.
    QCOMPARE(fault.message, why);
    QCOMPARE(fault.line, line);

    // A load that reads tells no fault.
    QVERIFY(writeFileBytes(path("sound.xml"), description({"a:0"}).toUtf8()));
    QVERIFY(library.load(path("sound.xml"), &fault));
    QVERIFY(fault.message.isEmpty());
}

// A library or a catalogue's file from another program may write a
// character beyond U+FFFF as a reference: the material's name and its
// shapes' texts read as that character, and a save keeps it.
void TestSketchMaterialFile::charactersBeyondU_FFFFReadWhole_data()
{
    QTest::addColumn<QByteArray>("text");
    // The name holds the character as a hexadecimal reference; the shape's text holds it as a
    // decimal one.
    const QByteArray material = "<Material Guid=\"{a}\" Name=\"A&#x1F600;B\" Category=\"0\" Size=\"10,10\">";
    const QByteArray shape = "<Shape Behavior=\"1\" Points=\"0,0;10,0;10,10;0,10\" Text=\"A&#128512;B\"/>";
    // The same material and shape in three layouts: indented with line breaks, all on one line,
    // and after a document type declaration.
    QTest::newRow("in the library's layout")
        << "<Storyloom>\n    " + material + "\n        " + shape + "\n    </Material>\n</Storyloom>\n";
    QTest::newRow("on one line") << "<Storyloom>" + material + shape + "</Material></Storyloom>";
    QTest::newRow("with a document type")
        << "<!DOCTYPE Storyloom>\n<Storyloom>" + material + shape + "</Material></Storyloom>";
}

void TestSketchMaterialFile::charactersBeyondU_FFFFReadWhole()
{
    QFETCH(QByteArray, text);
    // fromUcs4 builds the expected text from code points, so the character outside the BMP becomes
    // one surrogate pair in the QString.
    const QString expected = QString::fromUcs4(U"A\U0001F600B");
    // Both the material's name and its one shape's text must read as the whole character.
    const auto check = [&expected](const SketchMaterialFile &file) {
        QCOMPARE(file.materials().size(), 1);
        const SketchMaterial *material = file.materials().first();
        QCOMPARE(material->name(), expected);
        QCOMPARE(material->shapes().size(), 1);
        QCOMPARE(material->shapes().first()->text(), expected);
    };
    // As the library loads it.
    QVERIFY(writeFileBytes(path("astral.xml"), text));
    SketchMaterialFile library(QStringLiteral("Templates"));
    QVERIFY(library.load(path("astral.xml")));
    check(library);
    // A save and a second load show that the character also comes through the writer.
    QVERIFY(library.save(path("astral-saved.xml")));
    SketchMaterialFile reread(QStringLiteral("Templates"));
    QVERIFY(reread.load(path("astral-saved.xml")));
    check(reread);
    // As the catalogue's entry reads its download.
    SketchMaterialFile downloaded(QStringLiteral("download"));
    // The catalogue's way in is parse on text already turned from UTF-8 into a QString, rather
    // than load on a file.
    QCOMPARE(downloaded.parse(QString::fromUtf8(text)).size(), 1);
    check(downloaded);
}

void TestSketchMaterialFile::loadStopsAtTheFirstNul()
{
    QByteArray bytes = description({"a:0"}).toUtf8();
    // The length of 9 keeps the NUL byte, which a plain C string would end at; nothing after it is
    // read.
    bytes += QByteArray("\0<garbage", 9);
    QVERIFY(writeFileBytes(path("nul.xml"), bytes));
    SketchMaterialFile file(QStringLiteral("Templates"));
    // The load succeeds and holds only a, so the text after the NUL neither fails the parse nor
    // adds a material.
    QVERIFY(file.load(path("nul.xml")));
    QCOMPARE(guidsOf(file.materials()), QStringList{"a"});
}

void TestSketchMaterialFile::loadTellsBytesThatAreNoText_data()
{
    QTest::addColumn<QByteArray>("name"); // the second material's, as the file holds it
    QTest::addColumn<int>("line");        // of the first byte that is no text; 0 for none
    QTest::addColumn<QString>("read");    // the name as it reads

    // One U+FFFD, built up into each row's expected name.
    const QString replaced(QChar::ReplacementCharacter);
    QTest::newRow("a byte 0xff") << QByteArray("Wolke\xff") << 3 << "Wolke" + replaced;
    QTest::newRow("a continuation byte alone") << QByteArray("a\x80" "b") << 3 << "a" + replaced + "b";
    QTest::newRow("a lead byte alone") << QByteArray("a\xc3" "b") << 3 << "a" + replaced + "b";
    QTest::newRow("an overlong slash") << QByteArray("a\xc0\xaf" "b") << 3 << "a" + replaced + replaced + "b";
    // A null read skips the name compare for the row, so only the reported line is checked.
    QTest::newRow("a surrogate") << QByteArray("a\xed\xa0\x80" "b") << 3 << QString();
    QTest::newRow("past U+10FFFF") << QByteArray("a\xf4\x90\x80\x80" "b") << 3 << QString();
    // Latin-1 bytes are not UTF-8, so each accented byte reads as a replacement character.
    QTest::newRow("Latin-1") << QByteArray("\xe9t\xe9") << 3 << replaced + "t" + replaced;
    // Text, the replacement character itself included.
    QTest::newRow("U+FFFD written as such") << QByteArray("a\xef\xbf\xbd") << 0 << "a" + replaced;
    QTest::newRow("beyond U+FFFF") << QByteArray("\xf0\x9f\x98\x80") << 0 << QString::fromUtf8("\xf0\x9f\x98\x80");
    QTest::newRow("plain") << QByteArray("Wolke") << 0 << "Wolke";
}

// Every material reads; the line of the first byte that is no text is told.
void TestSketchMaterialFile::loadTellsBytesThatAreNoText()
{
    QFETCH(QByteArray, name);
    QFETCH(int, line);
    QFETCH(QString, read);
    const QByteArray text = "<Storyloom>\n<Material Guid=\"{a}\" Name=\"first\"/>\n<Material Guid=\"{b}\" Name=\""
        + name + "\"/>\n</Storyloom>\n";
    QVERIFY(writeFileBytes(path("library.xml"), text));
    SketchMaterialFile library(QStringLiteral("Templates"));
    XmlTextFault fault;
    // Started at -1, so the rows expecting 0 show that load wrote 0 rather than leaving the value
    // alone.
    int undecodable = -1;
    // Bytes that are not UTF-8 still let the load succeed; the fault stays empty and only the line
    // out-parameter tells of them.
    QVERIFY(library.load(path("library.xml"), &fault, &undecodable));
    QVERIFY(fault.message.isEmpty());
    QCOMPARE(undecodable, line);
    // Both materials are read whatever the second name's bytes hold.
    QCOMPARE(library.materials().size(), 2);
    if (!read.isNull())
        QCOMPARE(library.materials().at(1)->name(), read);
}

void TestSketchMaterialFile::loadReadsUtf8()
{
    // Non-ASCII characters, written below as UTF-8, must read back as the same QString.
    const QString name = QStringLiteral("Wolke \u2601 \u00e9t\u00e9");
    QVERIFY(writeFileBytes(path("utf8.xml"),
                           (QStringLiteral("<Storyloom><Material Guid=\"{u}\" Name=\"") + name
                            + QStringLiteral("\"/></Storyloom>")).toUtf8()));
    SketchMaterialFile file(QStringLiteral("Templates"));
    QVERIFY(file.load(path("utf8.xml")));
    QCOMPARE(file.materials().first()->name(), name);
}

namespace {

// A description whose material content is not in the library's own layout:
// attributes out of order, no indentation, a comment and a shape element of
// a kind this program does not know.
const QString ForeignDescription = QStringLiteral(
    "<Storyloom Name=\"Not written\" Price=\"3\" Currency=\"1\">"
    "<Material Size=\"100,50\" Name=\"Box &amp; line\" Guid=\"{g}\" Category=\"2\">"
    "<Shape Points=\"0,0;100,0;100,50;0,50\" Behavior=\"1\"/><!-- note -->"
    "<Sparkle Points=\"1,1\"/>"
    "<Shape Closed=\"0\" Points=\"0,0;100,50\"/>"
    "</Material>"
    "<Material Guid=\"{h}\" Category=\"0\" Size=\"-1,-1\"/>"
    "</Storyloom>");

} // namespace

void TestSketchMaterialFile::saveWritesTheLibraryText()
{
    SketchMaterialFile file(QStringLiteral("Templates"));
    // The root's name, price and currency are read; the save below writes none of them.
    file.parse(ForeignDescription);
    // Taking the shapes makes them the material's own: they are written
    // afresh, in the library's layout, without what was not a shape.
    for (SketchMaterial *material : file.materials())
        QVERIFY(material->shapes().size() <= 2);
    // The file holds only the root and its materials: h (category 0) before g (category 2),
    // attributes in the order Guid, Name, Category, Size, four spaces per level, and & written as
    // &amp;.
    QVERIFY(file.save(path("library.xml")));
    const QByteArray expected =
        "<Storyloom>\n"
        "    <Material Guid=\"{h}\" Category=\"0\" Size=\"-1,-1\"/>\n"
        "    <Material Guid=\"{g}\" Name=\"Box &amp; line\" Category=\"2\" Size=\"100,50\">\n"
        "        <Shape Behavior=\"1\" Points=\"0,0;100,0;100,50;0,50\"/>\n"
        "        <Shape Closed=\"0\" Points=\"0,0;100,50\"/>\n"
        "    </Material>\n"
        "</Storyloom>\n";
    QCOMPARE(readFileBytes(path("library.xml")), expected);
    // toLibraryText gives the same bytes the save wrote to the file.
    QCOMPARE(file.toLibraryText(), expected);
}

void TestSketchMaterialFile::saveWritesUntouchedShapesBackAsRead()
{
    // Laid out as the library is, attributes in any order: kept as read.
    const QByteArray shapes = "\n"
                              "        <Shape Points=\"0,0;100,0;100,50;0,50\" Behavior=\"1\"/>\n"
                              "        <Group Points=\"0,0;10,0;10,10;0,10\">\n"
                              "            <Shape Closed=\"0\" Points=\"0,0;10,10\"/>\n"
                              "        </Group>\n"
                              "    ";
    // The material's own attributes are Size and then Guid, with no category; only its tag is
    // written afresh.
    QVERIFY(writeFileBytes(path("kept.xml"), "<Storyloom>\n    <Material Size=\"100,50\" Guid=\"{g}\">" + shapes
                                                 + "</Material>\n</Storyloom>\n"));
    SketchMaterialFile file(QStringLiteral("Templates"));
    QVERIFY(file.load(path("kept.xml")));
    // The file holds one material, so last() is that one.
    SketchMaterial *g = file.materials().last();
    // Painting reads the shapes without taking them; a new name and category
    // are written afresh all the same.
    std::unique_ptr<QImage> image(g->renderImage(40, 40));
    QCOMPARE(inkedBox(*image).isEmpty(), false);
    g->setName(QStringLiteral("Renamed"));
    g->setCategory(5);
    // The material's tag is rewritten with the new name and category in the library's order, while
    // the shapes between its tags come out byte for byte as the file held them.
    const QByteArray expected = "<Storyloom>\n"
                                "    <Material Guid=\"{g}\" Name=\"Renamed\" Category=\"5\" Size=\"100,50\">"
        + shapes + "</Material>\n</Storyloom>\n";
    QCOMPARE(file.toLibraryText(), expected);

    // What was saved reads back to the same materials.
    QVERIFY(file.save(path("kept.xml")));
    SketchMaterialFile back(QStringLiteral("Templates"));
    QVERIFY(back.load(path("kept.xml")));
    const SketchMaterial *readBack = back.materials().first();
    // Two top-level shapes: the Shape and the Group, whose inner shape belongs to the group.
    QCOMPARE(readBack->shapes().size(), 2);
    // A library loaded from the saved file writes the same text again.
    QCOMPARE(back.toLibraryText(), expected);
}

// Shapes read in another layout (a catalogue's file, a hand edit) are
// written in the library's, as freshly made ones are; what is no shape goes.
void TestSketchMaterialFile::shapesOfAnotherLayoutAreWrittenInTheLibrarys_data()
{
    QTest::addColumn<QByteArray>("content");
    // Each row holds the same Shape and Group with nested Shape, laid out differently or with
    // extra nodes.
    QTest::newRow("one line") << QByteArray("<Shape Points=\"0,0;1,1\"/><Group Points=\"0,0;1,0;1,1;0,1\"><Shape Points=\"0,0;1,1\"/></Group>");
    QTest::newRow("indented by two") << QByteArray("\n  <Shape Points=\"0,0;1,1\"/>\n  <Group Points=\"0,0;1,0;1,1;0,1\">\n    <Shape Points=\"0,0;1,1\"/>\n  </Group>\n");
    QTest::newRow("tabs") << QByteArray("\n\t\t<Shape Points=\"0,0;1,1\"/>\n\t\t<Group Points=\"0,0;1,0;1,1;0,1\">\n\t\t\t<Shape Points=\"0,0;1,1\"/>\n\t\t</Group>\n\t");
    QTest::newRow("Windows line ends") << QByteArray("\r\n        <Shape Points=\"0,0;1,1\"/>\r\n        <Group Points=\"0,0;1,0;1,1;0,1\">\r\n            <Shape Points=\"0,0;1,1\"/>\r\n        </Group>\r\n    ");
    QTest::newRow("a comment and a stranger") << QByteArray("\n        <Shape Points=\"0,0;1,1\"/><!-- note -->\n        <Sparkle/>\n        <Group Points=\"0,0;1,0;1,1;0,1\">\n            <Shape Points=\"0,0;1,1\"/>\n        </Group>\n    ");
    // A line break inside a tag is also a layout other than the library's.
    QTest::newRow("a tag over two lines") << QByteArray("\n        <Shape\n Points=\"0,0;1,1\"/>\n        <Group Points=\"0,0;1,0;1,1;0,1\">\n            <Shape Points=\"0,0;1,1\"/>\n        </Group>\n    ");
}

void TestSketchMaterialFile::shapesOfAnotherLayoutAreWrittenInTheLibrarys()
{
    QFETCH(QByteArray, content);
    // The second material, {e}, holds only whitespace and has no Size; it is written as an empty
    // element with Category 0 and Size -1,-1.
    QVERIFY(writeFileBytes(path("foreign.xml"), "<Storyloom><Material Guid=\"{f}\" Size=\"1,1\">" + content
                                                    + "</Material><Material Guid=\"{e}\">\n  </Material></Storyloom>"));
    SketchMaterialFile file(QStringLiteral("Templates"));
    QVERIFY(file.load(path("foreign.xml")));
    // In every row the shapes come out with eight and twelve spaces of indent and LF line ends,
    // and the comment and the Sparkle element are gone.
    const QByteArray expected = "<Storyloom>\n"
                                "    <Material Guid=\"{f}\" Category=\"0\" Size=\"1,1\">\n"
                                "        <Shape Points=\"0,0;1,1\"/>\n"
                                "        <Group Points=\"0,0;1,0;1,1;0,1\">\n"
                                "            <Shape Points=\"0,0;1,1\"/>\n"
                                "        </Group>\n"
                                "    </Material>\n"
                                "    <Material Guid=\"{e}\" Category=\"0\" Size=\"-1,-1\"/>\n"
                                "</Storyloom>\n";
    QCOMPARE(file.toLibraryText(), expected);
}

void TestSketchMaterialFile::lazilyReadLibraryWritesWhatAFreshOneWrites()
{
    // A library written by this program, loaded and saved without its shapes
    // being read, gives the same bytes as the same library read in full.
    SketchMaterialFile file(QStringLiteral("Templates"));
    // Twelve materials with categories 0 to 8 and again 0 to 2, each with a group read from XML
    // and a filled box that differs in place, size and colour.
    for (int i = 0; i < 12; ++i) {
        QDomDocument document;
        std::unique_ptr<SketchShape> group(createSketchShape(QStringLiteral("Group"), nullptr));
        // parseElement is a fixture that reads the XML into the document, so the shape's text
        // holds a line break and an ampersand.
        group->readXml(parseElement(document, QStringLiteral(
            "<Group Points=\"0,0;20,0;20,20;0,20\"><Shape Text=\"a&#xa;b &amp; c\" Points=\"0,0;20,20\"/></Group>")));
        std::unique_ptr<SketchShape> box(makeFilledBox(QRectF(i, 2 * i, 10 + i, 5), QColor(20 * i, 0, 0)));
        // The group and the box are deleted by their unique_ptrs at the end of each pass.
        auto *material = new SketchMaterial(i % 9, {group.get(), box.get()}, true);
        // The name holds a quote, angle brackets, an ampersand, a tab and a non-ASCII letter, all
        // of which the writer must escape or encode.
        material->setName(QStringLiteral("n\"%1\" <&>\t\u00e9").arg(i));
        QVERIFY(file.addMaterial(material));
    }
    // The text of a library whose materials were made in this program.
    const QByteArray fresh = file.toLibraryText();
    QVERIFY(writeFileBytes(path("fresh.xml"), fresh));

    SketchMaterialFile lazy(QStringLiteral("Templates"));
    QVERIFY(lazy.load(path("fresh.xml")));
    SketchMaterialFile full(QStringLiteral("Templates"));
    QVERIFY(full.load(path("fresh.xml")));
    // Asking each material of full for its shapes makes it read them; lazy is saved without that.
    for (SketchMaterial *material : full.materials())
        material->shapes();
    // Both must write the same bytes, and hold the same materials in the same order.
    QCOMPARE(lazy.toLibraryText(), full.toLibraryText());
    QCOMPARE(guidsOf(lazy.materials()), guidsOf(full.materials()));
}

void TestSketchMaterialFile::changedShapesAreWrittenAfresh()
{
    // Loaded, and made here and saved once: both keep the text of their
    // shapes, which must not outlive a change of the shapes.
    QVERIFY(writeFileBytes(path("change.xml"), description({"loaded:0"}).toUtf8()));
    SketchMaterialFile file(QStringLiteral("Templates"));
    QVERIFY(file.load(path("change.xml")));
    // One material read from the file and one made here, so both kinds are moved below.
    QVERIFY(file.addMaterial(makeBoxMaterial(1)));
    QVERIFY(file.save(path("change.xml")));
    // Each material's first shape starts at 0,0; the check below expects it at (7,3) after the
    // move.
    for (SketchMaterial *material : file.materials())
        material->shapes().first()->translate(7, 3);
    // The second save must write the moved shapes; if the text kept from the load or from the
    // first save were reused, the check below would find the old points.
    QVERIFY(file.save(path("change.xml")));

    SketchMaterialFile back(QStringLiteral("Templates"));
    QVERIFY(back.load(path("change.xml")));
    QCOMPARE(back.materials().size(), 2);
    for (SketchMaterial *material : back.materials())
        QCOMPARE(pointsOf(material->shapes().first()).first(), QPointF(7, 3));
}

void TestSketchMaterialFile::saveOfAnEmptyLibrary()
{
    SketchMaterialFile file(QStringLiteral("Templates"));
    QVERIFY(file.save(path("empty-library.xml")));
    // An empty library is a self-closed root and a line feed.
    QCOMPARE(readFileBytes(path("empty-library.xml")), QByteArray("<Storyloom/>\n"));
    SketchMaterialFile back(QStringLiteral("Templates"));
    QVERIFY(back.load(path("empty-library.xml")));
    QVERIFY(back.materials().isEmpty());
}

void TestSketchMaterialFile::saveLoadSaveGivesTheSameBytes()
{
    SketchMaterialFile file(QStringLiteral("Templates"));
    // Seven materials, one per page, with sizes and names that differ by category.
    for (int category = 0; category < 7; ++category) {
        SketchMaterial *material = makeBoxMaterial(category, QSizeF(10 + category, 20), QStringLiteral("m%1").arg(category));
        // A text with a line break, quotes, a tag, an ampersand and a tab, each of which the
        // writer must escape.
        material->shapes().first()->setText(QStringLiteral("line\nbreak \"quoted\" <tag> & tab\t"));
        material->shapes().first()->setRotatePoint(QPointF(5, 5));
        // 0.125 is exact in binary floating point, so writing and reading it back gives the same
        // number.
        material->shapes().first()->setRotateAngle(0.125f);
        QVERIFY(file.addMaterial(material));
    }
    QVERIFY(file.save(path("first.xml")));
    SketchMaterialFile back(QStringLiteral("Templates"));
    QVERIFY(back.load(path("first.xml")));
    // The load keeps the order the materials were saved in.
    QCOMPARE(guidsOf(back.materials()), guidsOf(file.materials()));
    QCOMPARE(back.materials().at(3)->shapes().first()->text(), file.materials().at(3)->shapes().first()->text());
    QVERIFY(back.save(path("second.xml")));
    // A save of what was loaded gives the same bytes as the first save.
    QCOMPARE(readFileBytes(path("second.xml")), readFileBytes(path("first.xml")));
}

// Guids and names as a library holds them after a load, in file order.
QStringList heldTexts(const SketchMaterialFile &file)
{
    // Each entry is Guid and name joined by a bar, in list order.
    QStringList texts;
    for (const SketchMaterial *material : file.materials())
        texts.append(material->guid() + QLatin1Char('|') + material->name());
    return texts;
}

// Whatever a library holds after a load is what its save writes: the next
// load holds the same materials under the same Guids and names, and saves
// the same bytes. Characters the writer leaves out are not held; a U+FEFF
// is a character like any other.
void TestSketchMaterialFile::heldTextsReadBackAsHeld_data()
{
    QTest::addColumn<QByteArray>("materials");
    QTest::addColumn<int>("count");
    // count is how many materials the first load holds; each row pairs an odd Guid with a plain
    // one, or holds a single material.
    QTest::newRow("Guids apart by a control character")
        << QByteArray("<Material Guid=\"{a}&#1;\"/><Material Guid=\"{a}\" Name=\"second\"/>") << 2;
    // Even a Guid of nothing but control characters leaves the loaded material with a Guid that is
    // not empty.
    QTest::newRow("Guid of control characters only") << QByteArray("<Material Guid=\"&#1;&#x1f;\" Name=\"x\"/>") << 1;
    QTest::newRow("raw control characters") << QByteArray("<Material Guid=\"{b}\x02\" Name=\"n\x7\x10\"/><Material Guid=\"{b}\"/>") << 2;
    QTest::newRow("unpaired surrogates and non-characters")
        << QByteArray("<Material Guid=\"{c}&#xD800;&#xFFFE;\" Name=\"&#xDC00;n&#xFFFF;\"/><Material Guid=\"{c}\"/>") << 2;
    QTest::newRow("byte order mark first")
        << QByteArray("<Material Guid=\"\xEF\xBB\xBF{d}\" Name=\"\xEF\xBB\xBFn\"/><Material Guid=\"{d}\"/>") << 2;
    QTest::newRow("byte order mark after a reference")
        << QByteArray("<Material Guid=\"&amp;\xEF\xBB\xBF\"/><Material Guid=\"&amp;\"/>") << 2;
    // Line breaks and tabs given as references stay in the Guid and name and must come back after
    // the save.
    QTest::newRow("line breaks and tabs") << QByteArray("<Material Guid=\"{e}&#xa;\" Name=\"a&#9;b&#xd;\"/><Material Guid=\"{e}\"/>") << 2;
}

void TestSketchMaterialFile::heldTextsReadBackAsHeld()
{
    QFETCH(QByteArray, materials);
    QFETCH(int, count);
    QVERIFY(writeFileBytes(path("held.xml"), "<Storyloom>" + materials + "</Storyloom>"));
    SketchMaterialFile file(QStringLiteral("Templates"));
    QVERIFY(file.load(path("held.xml")));
    QCOMPARE(file.materials().size(), count);
    for (const SketchMaterial *material : file.materials())
        QVERIFY(!material->guid().isEmpty());
    QVERIFY(file.save(path("first.xml")));

    SketchMaterialFile back(QStringLiteral("Templates"));
    QVERIFY(back.load(path("first.xml")));
    // The second load holds the same Guid and name pairs in the same order, so what the first load
    // held is what its save wrote.
    QCOMPARE(heldTexts(back), heldTexts(file));
    QVERIFY(back.save(path("second.xml")));
    // A second save gives the bytes of the first.
    QCOMPARE(readFileBytes(path("second.xml")), readFileBytes(path("first.xml")));
}

// A library that holds a Guid twice (an edit by hand, an older copy) loses
// neither material; a description read for import still skips the second.
void TestSketchMaterialFile::loadKeepsARepeatedGuidUnderANewOne()
{
    // Two materials with one Guid and different names.
    QVERIFY(writeFileBytes(path("twice.xml"), "<Storyloom><Material Guid=\"{a}\" Name=\"one\"/>"
                                              "<Material Guid=\"{a}\" Name=\"two\"/></Storyloom>"));
    SketchMaterialFile file(QStringLiteral("Templates"));
    QVERIFY(file.load(path("twice.xml")));
    QCOMPARE(file.materials().size(), 2);
    // The first keeps its Guid and name; the second keeps its name.
    QCOMPARE(file.materials().at(0)->guid(), QStringLiteral("{a}"));
    QCOMPARE(file.materials().at(0)->name(), QStringLiteral("one"));
    QCOMPARE(file.materials().at(1)->name(), QStringLiteral("two"));
    // The second is given a new Guid that QUuid reads as a valid, non-null id, and the index holds
    // it.
    const QString renewed = file.materials().at(1)->guid();
    QVERIFY(!QUuid::fromString(renewed).isNull());
    QVERIFY(file.contains(renewed));

    SketchMaterialFile imported(QStringLiteral("f"));
    // parse on the same text keeps only the first material, dropping the repeated Guid.
    imported.parse(QString::fromUtf8(readFileBytes(path("twice.xml"))));
    QCOMPARE(imported.materials().size(), 1);
}

// The entities of a document type stand for their text, in the materials'
// attributes and in their shapes; the save writes that text.
void TestSketchMaterialFile::loadReadsEntitiesTheDocumentTypeDeclares()
{
    // The entity's quoted value holds a ] and an &amp;; the ] inside the quotes does not end the
    // declarations.
    QVERIFY(writeFileBytes(path("entities.xml"),
                           "<!DOCTYPE Storyloom [<!ENTITY cat \"Cat ] &amp; mouse\">]>\n"
                           "<Storyloom><Material Guid=\"{a}\" Name=\"&cat;\" Size=\"1,1\">"
                           "<Shape Text=\"&cat;\" Points=\"0,0;1,1\"/></Material></Storyloom>\n"));
    SketchMaterialFile file(QStringLiteral("Templates"));
    QVERIFY(file.load(path("entities.xml")));
    QCOMPARE(file.materials().size(), 1);
    const SketchMaterial *material = file.materials().first();
    // Both the attribute and the shape's text read as the entity's text, with &amp; turned into &.
    QCOMPARE(material->name(), QStringLiteral("Cat ] & mouse"));
    QCOMPARE(material->shapes().size(), 1);
    QCOMPARE(material->shapes().first()->text(), QStringLiteral("Cat ] & mouse"));
    // The save writes that text with & escaped again, and writes the shape's Points before its
    // Text.
    QCOMPARE(file.toLibraryText(), QByteArray("<Storyloom>\n"
                                              "    <Material Guid=\"{a}\" Name=\"Cat ] &amp; mouse\" Category=\"0\" Size=\"1,1\">\n"
                                              "        <Shape Points=\"0,0;1,1\" Text=\"Cat ] &amp; mouse\"/>\n"
                                              "    </Material>\n"
                                              "</Storyloom>\n"));
}

void TestSketchMaterialFile::saveCreatesAMissingFolder()
{
    SketchMaterialFile file(QStringLiteral("Templates"));
    file.parse(description({"a:0"}));
    // The target lies one folder down, in a folder that does not exist yet.
    const QString target = path("new-folder/Templates.xml");
    // The folder is not there before the save, so the save is what makes it.
    QVERIFY(!QFileInfo::exists(path("new-folder")));
    QVERIFY(file.save(target));
    SketchMaterialFile back(QStringLiteral("Templates"));
    QVERIFY(back.load(target));
    QCOMPARE(guidsOf(back.materials()), QStringList{"a"});
}

void TestSketchMaterialFile::saveFailures_data()
{
    QTest::addColumn<QString>("name");
    // A null path, a target under two missing folder levels, and an existing folder as the target.
    QTest::newRow("empty path") << QString();
    QTest::newRow("two missing folders") << "missing/deeper/Templates.xml";
    QTest::newRow("a folder") << "folder";
}

void TestSketchMaterialFile::saveFailures()
{
    QFETCH(QString, name);
    // mkpath also succeeds when the folder exists, so each row can run it.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder")));
    SketchMaterialFile file(QStringLiteral("Templates"));
    file.parse(description({"a:0"}));
    // The save fails on each row.
    QVERIFY(!file.save(name.isEmpty() ? QString() : path(name)));
    // The failed save under two missing levels made neither of them.
    QVERIFY(!QFileInfo::exists(path("missing")));
}

void TestSketchMaterialFile::categoryOutsideThePagesSurvivesLoadAndSave()
{
    // Category 9 is outside pages 0 to 6, so sorting puts nine after one.
    QVERIFY(writeFileBytes(path("nine.xml"), description({"nine:9", "one:1"}).toUtf8()));
    SketchMaterialFile file(QStringLiteral("Templates"));
    QVERIFY(file.load(path("nine.xml")));
    QCOMPARE(guidsOf(file.materials()), (QStringList{"one", "nine"}));
    QVERIFY(file.save(path("nine.xml")));
    // Loading over the same file object replaces what it held with what was just saved.
    QVERIFY(file.load(path("nine.xml")));
    QCOMPARE(guidsOf(file.materials()), (QStringList{"one", "nine"}));
    // The category of 9 survives as it is, without being changed to a page.
    QCOMPARE(file.materials().last()->category(), 9);
}

void TestSketchMaterialFile::failedWriteKeepsTheOldLibrary()
{
    // The old library that must survive the failed save.
    const QByteArray old = description({"old:0"}).toUtf8();
    QVERIFY(writeFileBytes(path("keep.xml"), old));
    SketchMaterialFile file(QStringLiteral("Templates"));
    // Forty materials with categories 0 to 6 in turn; their text is over 4096 bytes, well above
    // the 1024 limit set below.
    for (int i = 0; i < 40; ++i)
        QVERIFY(file.addMaterial(makeBoxMaterial(i % 7, QSizeF(10, 10), QStringLiteral("material %1").arg(i))));
    QVERIFY(file.toLibraryText().size() > 4096);

    bool written = true;
    {
        // The limit object lives only inside the braces; isActive must hold so the failure below
        // comes from the limit.
        FileSizeLimit limit(1024);
        QVERIFY(limit.isActive());
        written = file.save(path("keep.xml"));
    }

    // The save under the limit fails.
    QVERIFY(!written);
    // The file keeps its old bytes.
    QCOMPARE(readFileBytes(path("keep.xml")), old);
    // Nothing is left behind beside it.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files).filter(QStringLiteral("keep")).size(), 1);
    // Outside the braces the limit is gone, and the same save succeeds and writes the library
    // text.
    QVERIFY(file.save(path("keep.xml")));
    QCOMPARE(readFileBytes(path("keep.xml")), file.toLibraryText());
}

// QTEST_MAIN gives the main function that runs every private slot; the moc include is needed
// because this Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestSketchMaterialFile)
#include "tst_sketchmaterialfile.moc"
