// The document file: the Document element, saving, loading, failures that
// must leave the document untouched, and byte-stable output.
#include "support/afterrename.h"
#include "support/childwait.h"
#include "support/documents.h"
#include "support/fifowatch.h"
#include "support/filesizelimit.h"
#include "support/livecounts.h"
#include "support/pixels.h"
#include "support/shapes.h"
#include "support/wholefileread.h"
#include "support/xmltext.h"

#include "model/xml/utf8check.h"

#include "bench/generatedpage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Set in a child run of this program: save the rich document there and exit.
const char *const WriteRichDocumentVariable = "LOOMDRAW_WRITE_RICH_DOCUMENT";

// An unreadable or missing file gives an empty array, so a comparison with expected bytes fails
// instead of stopping the test.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only if the file opened and every byte went out; opening WriteOnly truncates an existing
// file first.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Wraps a Document element's text in a file.
QByteArray documentFile(const QByteArray &documentElement)
{
    // For example, documentFile("<Document/>") gives the declaration, <Storyloom>, the element and
    // </Storyloom>, each on its own line.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Storyloom>\n" + documentElement + "\n</Storyloom>\n";
}

// The smallest shape element nested by the helpers below: a shape of two points.
const QByteArray plainShape = "<Shape Points=\"0,0;5,5\"/>";

// The shape as the one member of `levels` groups, each a member of the one
// around it.
QByteArray inGroups(int levels, const QByteArray &shape = plainShape)
{
    // For example, inGroups(2) gives <Group ...><Group ...> + shape + </Group></Group>;
    // inGroups(0) gives the shape alone.
    QByteArray text;
    for (int i = 0; i < levels; ++i)
        text += "<Group Points=\"0,0,0,1;10,0,0,1;10,10;0,10,0,1\">";
    text += shape;
    for (int i = 0; i < levels; ++i)
        text += "</Group>";
    return text;
}

// The same with each shape a frame of the one around it.
QByteArray inFrames(int levels, const QByteArray &shape = plainShape)
{
    // For example, inFrames(1) gives <Shape ...><Frames> + shape + </Frames></Shape>, and
    // inGroups(40, inFrames(24)) puts 24 frame levels inside 40 group levels.
    QByteArray text;
    for (int i = 0; i < levels; ++i)
        text += "<Shape Points=\"0,0;5,5\"><Frames>";
    text += shape;
    for (int i = 0; i < levels; ++i)
        text += "</Frames></Shape>";
    return text;
}

// A Document element of one layer holding the shape elements.
QByteArray layerOf(const QByteArray &shapes)
{
    return "<Document><Layer Name=\"Deep\">" + shapes + "</Layer></Document>";
}

// How many members or frames down the innermost shape lies: the first
// member of a group, else the first frame.
int innermostLevel(SketchShape *shape)
{
    // For inGroups(64) the loop steps 64 times through first members and returns 64; a group
    // without members falls back to its first frame, and a shape with neither ends the walk.
    int level = 0;
    for (;;) {
        SketchShape *inner = shape->isGroup() ? static_cast<SketchGroup *>(shape)->shapes().value(0) : nullptr;
        if (!inner)
            inner = shape->frames().value(0);
        if (!inner)
            return level;
        shape = inner;
        ++level;
    }
}

// The same elements with the same attributes and child elements, in order.
bool sameTree(const QDomElement &a, const QDomElement &b, QString *where)
{
    // Tag names first; where receives the first difference found, and the walk stops there.
    if (a.tagName() != b.tagName()) {
        *where = a.tagName() + " / " + b.tagName();
        return false;
    }
    // Attributes go into maps, so the order they appear in does not count, only names and values.
    QMap<QString, QString> attributesA;
    QMap<QString, QString> attributesB;
    for (int i = 0; i < a.attributes().count(); ++i)
        attributesA.insert(a.attributes().item(i).nodeName(), a.attributes().item(i).nodeValue());
    for (int i = 0; i < b.attributes().count(); ++i)
        attributesB.insert(b.attributes().item(i).nodeName(), b.attributes().item(i).nodeValue());
    if (attributesA != attributesB) {
        *where = "attributes of " + a.tagName();
        return false;
    }
    // Only element children are walked, in step; text and comment nodes between them are not
    // compared.
    QDomElement x = a.firstChildElement();
    QDomElement y = b.firstChildElement();
    for (; !x.isNull() && !y.isNull(); x = x.nextSiblingElement(), y = y.nextSiblingElement()) {
        if (!sameTree(x, y, where))
            return false;
    }
    // One list of children ran out before the other: an extra child on either side.
    if (x.isNull() != y.isNull()) {
        *where = "children of " + a.tagName();
        return false;
    }
    return true;
}

// What a child run of savedTextIsTheSameInEveryRun does: builds the rich document and saves it; 0
// on success and 1 on failure become the process's exit code through main.
int saveRichDocument(const QString &path)
{
    SketchDocumentView view;
    fillRichDocument(view.document());
    return view.document()->saveToFile(path) ? 0 : 1;
}

} // namespace

class TestDocumentFile : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void newDocumentSavesMinimalText();
    void paperSizeWrittenOnlyWhenNotDefault();
    void documentElementRoundTrip();
    void readDefaults_data();
    void readDefaults();
    void layersAndSlicesInFileOrder();
    void richDocumentSavesReloadsAndSavesTheSame();
    void savedTextIsTheSameInEveryRun();
    void fileTextIsTheDocumentElement();
    void fileReadsAsTheDocumentElement();
    void prologAndTrailingContent_data();
    void prologAndTrailingContent();
    void streamReadsWhatTheWholeFileReads_data();
    void streamReadsWhatTheWholeFileReads();
    void textsSurviveTheFile();
    void charactersCutOffReadAsReplacement_data();
    void charactersCutOffReadAsReplacement();
    void unwritableCharactersAreLeftOut();
    void loadReplacesContentAndBuildsGrid();
    void loadAcceptsAnyRootAndLineEnds();
    void failedLoadChangesNothing_data();
    void failedLoadChangesNothing();
    void nestingWithinTheBoundLoadsWhole_data();
    void nestingWithinTheBoundLoadsWhole();
    void saveIntoImpossiblePathFails();
    void failedWriteKeepsOldFile();
    void aWriteRightAfterTheSaveIsAnotherProgramsFile();
    void saveKeepsTheOwnerOfAnotherUsersFile();
    void pagesLookTheSameAfterSaveAndLoad_data();
    void pagesLookTheSameAfterSaveAndLoad();

private:
    // Files live in the temporary folder, which goes away with the test object.
    QString path(const QString &name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    // Made in init and deleted in cleanup for every test; m_document is the view's document and
    // goes with it.
    SketchDocumentView *m_view = nullptr;
    SketchDocument *m_document = nullptr;
    // Counts of live objects taken in init, before the view exists, and compared in cleanup.
    LiveCounts m_counts;
};

void TestDocumentFile::init()
{
    // Every test writes into the temporary folder, so a folder that could not be made stops each
    // test at once.
    QVERIFY(m_dir.isValid());
    m_counts = LiveCounts();
    m_view = new SketchDocumentView;
    m_document = m_view->document();
}

void TestDocumentFile::cleanup()
{
    // Deleting the view must bring every count back to what it was before init; a test that leaves
    // a layer, shape or slice alive fails here with both counts in the message.
    delete m_view;
    m_view = nullptr;
    m_document = nullptr;
    const LiveCounts now;
    QVERIFY2(now == m_counts, qPrintable(describe(now) + " after, " + describe(m_counts) + " before"));
}

void TestDocumentFile::newDocumentSavesMinimalText()
{
    // Byte for byte: four-space indentation, the default layer Layer1, and a closing newline.
    QVERIFY(m_document->saveToFile(path("new.slf")));
    QCOMPARE(readFile(path("new.slf")), QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                   "<Storyloom>\n"
                                                   "    <Document>\n"
                                                   "        <Layer Name=\"Layer1\"/>\n"
                                                   "    </Document>\n"
                                                   "</Storyloom>\n"));
    // toFileText gives exactly the bytes saveToFile wrote.
    QCOMPARE(m_document->toFileText(), readFile(path("new.slf")));
}

void TestDocumentFile::paperSizeWrittenOnlyWhenNotDefault()
{
    // 842 by 595 is the default paper size, as readDefaults shows; any other size, including the
    // same size turned, is written.
    m_document->setPaperSize(QSize(595, 842));
    QVERIFY(m_document->toFileText().contains("<Document PaperSize=\"595,842\">"));
    m_document->setPaperSize(QSize(842, 595));
    QVERIFY(!m_document->toFileText().contains("PaperSize"));
}

void TestDocumentFile::documentElementRoundTrip()
{
    // Every Document property is set away from its default, so each one must survive the save and
    // load.
    m_document->setPaperSize(QSize(300, 200));
    m_document->setPaperColor(SkinBrush(QColor(Qt::yellow)));
    m_document->setPaperBorder(SketchStroke(Qt::red, 5, SketchStrokeRound));
    m_document->setWorkId("id");
    m_document->setWorkTitle("title");
    m_document->setWorkTags("a,b");
    addSlice(m_document, QRect(10, 20, 30, 40));
    QVERIFY(m_document->saveToFile(path("paper.slf")));

    SketchDocumentView other;
    QVERIFY(other.document()->loadFromFile(path("paper.slf")));
    SketchDocument *read = other.document();
    QCOMPARE(read->paperSize(), QSize(300, 200));
    QCOMPARE(read->paperColor(), SkinBrush(QColor(Qt::yellow)));
    QCOMPARE(read->paperBorder(), SketchStroke(Qt::red, 5, SketchStrokeRound));
    QCOMPARE(read->workId(), QString("id"));
    QCOMPARE(read->workTitle(), QString("title"));
    QCOMPARE(read->workTags(), QString("a,b"));
    QCOMPARE(read->slices().size(), 1);
    QCOMPARE(read->slices().first()->rect(), QRect(10, 20, 30, 40));
    // A loaded slice points back to the document that read it.
    QCOMPARE(read->slices().first()->document(), read);
    // Loading a document with a slice builds the automatic slices as well.
    QVERIFY(read->autoSlices().size() > 0);
    // Automatic slices are never written.
    QCOMPARE(read->toFileText().count("<Slice "), 1);
}

void TestDocumentFile::readDefaults_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QSize>("paperSize");
    QTest::addColumn<QRect>("sliceRect");

    // A size of one part falls back to the default 842 by 595, and a Slice without Rect reads as
    // an empty rectangle.
    QTest::newRow("one-part size") << QByteArray("<Document PaperSize=\"100\"><Slice/></Document>") << QSize(842, 595)
                                   << QRect(0, 0, 0, 0);
    // Three parts also give the default size, and a Rect of three parts gives the empty rectangle.
    QTest::newRow("three-part size") << QByteArray("<Document PaperSize=\"1,2,3\"><Slice Rect=\"1,2,3\"/></Document>")
                                     << QSize(842, 595) << QRect(0, 0, 0, 0);
    // With two parts the size is taken, the part that is no number reading as 0; a Rect of five
    // parts is refused like one of three.
    QTest::newRow("number garbage") << QByteArray("<Document PaperSize=\"x,200\"><Slice Rect=\"5,6,7,8,9\"/></Document>")
                                    << QSize(0, 200) << QRect(0, 0, 0, 0);
    // Well-formed values read as written.
    QTest::newRow("good") << QByteArray("<Document PaperSize=\"100,50\"><Slice Rect=\"5,6,7,8\"/></Document>")
                          << QSize(100, 50) << QRect(5, 6, 7, 8);
}

void TestDocumentFile::readDefaults()
{
    QFETCH(QByteArray, element);
    QFETCH(QSize, paperSize);
    QFETCH(QRect, sliceRect);
    QVERIFY(writeFile(path("defaults.slf"), documentFile(element)));
    QVERIFY(m_document->loadFromFile(path("defaults.slf")));
    QCOMPARE(m_document->paperSize(), paperSize);
    QCOMPARE(m_document->slices().size(), 1);
    QCOMPARE(m_document->slices().first()->rect(), sliceRect);
    // Everything not in the file keeps its default: white paper, a black square border of width 1,
    // no title.
    QCOMPARE(m_document->paperColor(), SkinBrush::whiteBrush());
    QCOMPARE(m_document->paperBorder(), SketchStroke(Qt::black, 1, SketchStrokeSquare));
    QCOMPARE(m_document->workTitle(), QString());
    // No layer in the file gives the default layer.
    QCOMPARE(m_document->layers().size(), 1);
    QCOMPARE(m_document->layers().first()->name(), QString("Layer1"));
}

void TestDocumentFile::layersAndSlicesInFileOrder()
{
    // Layers, slices, an unknown element and a PaperColor come mixed; loading keeps the layers in
    // file order and the slices in file order, and the unknown element does not stop it.
    QVERIFY(writeFile(path("order.slf"),
                      documentFile("<Document><Layer Name=\"A\"><Shape Points=\"0,0;1,1\"/></Layer>"
                                   "<Slice Rect=\"0,0,10,10\"/><Unknown/><Layer Name=\"B\" Visible=\"0\"/>"
                                   "<Slice Rect=\"20,0,10,10\"/><PaperColor Type=\"0\"/></Document>")));
    QVERIFY(m_document->loadFromFile(path("order.slf")));
    QCOMPARE(m_document->layers().size(), 2);
    QCOMPARE(m_document->layers().at(0)->name(), QString("A"));
    QCOMPARE(m_document->layers().at(0)->shapes().size(), 1);
    QCOMPARE(m_document->layers().at(1)->name(), QString("B"));
    QVERIFY(!m_document->layers().at(1)->isVisible());
    QCOMPARE(m_document->slices().size(), 2);
    QCOMPARE(m_document->slices().at(1)->x(), 20);
    // Loaded layers are children of the document itself.
    QCOMPARE(m_document->layers().at(0)->parent(), m_document);
}

void TestDocumentFile::richDocumentSavesReloadsAndSavesTheSame()
{
    fillRichDocument(m_document);
    QVERIFY(m_document->saveToFile(path("rich.slf")));
    const QByteArray first = readFile(path("rich.slf"));
    // The rich document must exercise frames and groups, or the round trip proves little.
    QVERIFY(first.contains("<Frames"));
    QVERIFY(first.contains("<Group"));
    QVERIFY(first.contains("Type=\"4\""));

    SketchDocumentView other;
    QVERIFY(other.document()->loadFromFile(path("rich.slf")));
    QVERIFY(other.document()->saveToFile(path("rich2.slf")));
    const QByteArray second = readFile(path("rich2.slf"));
    // On a difference, the first line that differs is reported with both texts, counting from 1; a
    // difference only in the number of lines is left to the QCOMPARE after the loop.
    if (first != second) {
        const QList<QByteArray> a = first.split('\n');
        const QList<QByteArray> b = second.split('\n');
        for (int i = 0; i < qMin(a.size(), b.size()); ++i)
            QVERIFY2(a.at(i) == b.at(i), qPrintable("line " + QString::number(i + 1) + "\n" + a.at(i) + "\n" + b.at(i)));
    }
    QCOMPARE(second, first);

    // The structure survives: three layers, the three-level group, slices.
    SketchDocument *read = other.document();
    QCOMPARE(read->layers().size(), 3);
    QVERIFY(!read->layers().at(1)->isVisible());
    QVERIFY(read->layers().at(2)->isLocked());
    QCOMPARE(read->slices().size(), 4);
    // The three-level group is the last shape of the first layer; each level is reached through
    // its first member.
    SketchShape *top = read->layers().first()->shapes().last();
    QVERIFY(top->isGroup());
    QCOMPARE(top->rotateAngle(), 0.05f);
    SketchGroup *level2 = static_cast<SketchGroup *>(static_cast<SketchGroup *>(top)->shapes().first());
    QVERIFY(level2->isGroup());
    QCOMPARE(level2->frames().size(), 1);
    QVERIFY(level2->shapes().first()->isGroup());
    // No shape is lost or added on the way through the file.
    QCOMPARE(read->shapeCount(), m_document->shapeCount());
}

// The same document gives the same bytes in other runs of the program, whose
// hash seeds differ.
void TestDocumentFile::savedTextIsTheSameInEveryRun()
{
    fillRichDocument(m_document);
    const QByteArray here = m_document->toFileText();
    QString where;
    // Attributes in the saved text appear in name order; where tells the first place they do not.
    QVERIFY2(attributesInNameOrder(QString::fromUtf8(here), &where), qPrintable(where));

    for (const char *seed : {"0", "1", "2", "12345"}) {
        const QString target = path(QStringLiteral("run%1.slf").arg(seed));
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(WriteRichDocumentVariable, target);
        // QT_HASH_SEED fixes the child's hash seed; with four different seeds, any output that
        // followed the iteration order of a hash would differ between runs.
        environment.insert("QT_HASH_SEED", seed);
        child.setProcessEnvironment(environment);
        // Merged channels let readAll gather everything the child printed, for the failure
        // message.
        child.setProcessChannelMode(QProcess::MergedChannels);
        // This same program, started without arguments; main sees the variable and only saves.
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForFinished(childWaitMilliseconds));
        const QByteArray output = child.readAll();
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0, output.constData());
        // Each child's file must hold exactly the bytes this process produced.
        QCOMPARE(readFile(target), here);
    }
}

// The file is written element by element; it holds exactly what writeXml
// gives.
void TestDocumentFile::fileTextIsTheDocumentElement()
{
    fillRichDocument(m_document);
    // The DOM is built as a save would arrange it: a Storyloom root with one Document element
    // filled by writeXml.
    QDomDocument written;
    QDomElement root = written.createElement("Storyloom");
    written.appendChild(root);
    QDomElement element = written.createElement("Document");
    root.appendChild(element);
    m_document->writeXml(element);

    QDomDocument saved;
    QVERIFY(saved.setContent(m_document->toFileText()));
    QString where;
    // The parsed file text and the writeXml tree must match element for element and attribute for
    // attribute.
    QVERIFY2(sameTree(saved.documentElement(), root, &where), qPrintable(where));

    // A document with no parent and no layers writes its Document element self-closed.
    SketchDocument empty(nullptr);
    empty.clearLayers();
    QVERIFY(empty.toFileText().contains("    <Document/>\n"));
}

// Loading a file gives what reading its Document element gives.
void TestDocumentFile::fileReadsAsTheDocumentElement()
{
    fillRichDocument(m_document);
    QVERIFY(m_document->saveToFile(path("same.slf")));
    SketchDocumentView loaded;
    QVERIFY(loaded.document()->loadFromFile(path("same.slf")));

    QDomDocument dom;
    QVERIFY(dom.setContent(readFile(path("same.slf"))));
    SketchDocumentView read;
    // The same file read directly from the Document element of a DOM, without loadFromFile.
    read.document()->readXml(dom.documentElement().firstChildElement("Document"));
    QCOMPARE(loaded.document()->toFileText(), read.document()->toFileText());
    QCOMPARE(loaded.document()->shapeCount(), m_document->shapeCount());
    // Every loaded layer has the document as parent and as document, and every shape names its own
    // layer.
    for (SketchLayer *layer : loaded.document()->layers()) {
        QCOMPARE(layer->parent(), loaded.document());
        QCOMPARE(layer->document(), loaded.document());
        for (SketchShape *shape : layer->shapes())
            QCOMPARE(shape->layer(), layer);
    }
}

void TestDocumentFile::prologAndTrailingContent_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("loads");

    const QByteArray body = "<Document WorkId=\"w\"><Layer Name=\"A\"/></Document>";
    // Comments, processing instructions and a declaration before the root do not stop the load.
    QTest::newRow("comment and instruction before the root")
        << "<?xml version=\"1.0\"?><!-- page --><?app data?><Storyloom>" + body + "</Storyloom>" << true;
    QTest::newRow("doctype") << "<!DOCTYPE Storyloom><Storyloom>" + body + "</Storyloom>" << true;
    QTest::newRow("more after the document") << "<Storyloom>" + body + "<Other/><!-- c --></Storyloom>" << true;
    // Prefixed names on the root and on attributes still load, the layer named A as usual.
    QTest::newRow("prefixed names") << QByteArray("<s:Storyloom><Document x:WorkId=\"w\"><Layer Name=\"A\">"
                                                  "<Shape p:q=\"1\" Points=\"0,0;1,1\"/></Layer></Document>"
                                                  "</s:Storyloom>")
                                    << true;
    // Malformed text after the Document element still refuses the whole file.
    QTest::newRow("broken after the document") << "<Storyloom>" + body + "<Other></Storyloom>" << false;
    QTest::newRow("second root") << "<Storyloom>" + body + "</Storyloom><Storyloom/>" << false;
    QTest::newRow("broken inside a shape")
        << QByteArray("<Storyloom><Document><Layer><Shape Points=\"0,0;1,1\"><Fill></Shape></Layer></Document>"
                      "</Storyloom>")
        << false;
    // An entity the text does not declare is a reference in the tree, and
    // nothing in an attribute value.
    QTest::newRow("undeclared entity after the document") << "<Storyloom>" + body + "&nothing;</Storyloom>" << true;
    // Before the Document element, the reference node comes first inside the root, and the file is
    // refused.
    QTest::newRow("undeclared entity before the document") << "<Storyloom>&nothing;" + body + "</Storyloom>" << false;
    QTest::newRow("undeclared entity in a value")
        << QByteArray("<Storyloom><Document WorkId=\"&nothing;\"><Layer Name=\"A\"/></Document></Storyloom>") << true;
    // Inside the root, the Document element must be the first child; even a CDATA section ahead of
    // it refuses the file.
    QTest::newRow("cdata first") << "<Storyloom><![CDATA[ ]]>" + body + "</Storyloom>" << false;
}

void TestDocumentFile::prologAndTrailingContent()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, loads);
    QVERIFY(writeFile(path("prolog.slf"), content));
    const LiveCounts counts;
    QCOMPARE(m_document->loadFromFile(path("prolog.slf")), loads);
    // On success the file's layer A is loaded; on failure the document keeps its default layer
    // Layer1.
    QCOMPARE(m_document->layers().first()->name(), QString(loads ? "A" : "Layer1"));
    // A refused load leaves no new object alive.
    if (!loads)
        QVERIFY(LiveCounts() == counts);
}

void TestDocumentFile::streamReadsWhatTheWholeFileReads_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("loads");

    const QByteArray layer = "<Storyloom><Document><Layer Name=\"A\">%1</Layer></Document></Storyloom>";
    // replace changes the array it is called on, so it works on a copy, leaving the template whole
    // for the next row.
    const auto inLayer = [&layer](const QByteArray &shapes) { return QByteArray(layer).replace("%1", shapes); };
    const QByteArray box = "<Shape Behavior=\"1\" Points=\"0,0;10,0;10,10;0,10\"/>";
    QTest::newRow("version 1.1") << "<?xml version=\"1.1\" encoding=\"UTF-8\"?>" + inLayer(box) << true;
    // Names the parser does not take for names make the text unreadable.
    for (const char *character : {"\\0", "\x03", "\x7f", "}"}) {
        // The text "\\0" stands for a NUL byte, which a C string cannot hold; the name becomes
        // "Na", the character, then "me".
        const QByteArray name = QByteArray("Na") + (character[0] == '\\' ? QByteArray(1, '\0') : QByteArray(character))
            + "me";
        // Rows are named by the character's hex value, such as "attribute name with 7f".
        QTest::addRow("attribute name with %02x", uchar(name.at(2)))
            << inLayer("<Shape " + name + "=\"x\" Points=\"0,0;1,1\"/>") << false;
        QTest::addRow("element name with %02x", uchar(name.at(2))) << inLayer("<" + name + "/>" + box) << false;
    }
    // An internal document type subset declares an entity and gives Layer a default Locked
    // attribute; both readers must expand them alike.
    QTest::newRow("entities of the document type")
        << "<!DOCTYPE Storyloom [<!ENTITY who \"ink &amp; tone\"><!ATTLIST Layer Locked CDATA \"1\">]>"
               + inLayer("<Shape Name=\"&who;\" Text=\"&who; &#x263A;\" Points=\"0,0;1,1\"/>&who;")
        << true;
    // An entity whose value is a Shape element, used once in the layer and once inside a group.
    QTest::newRow("entity standing for markup")
        << "<!DOCTYPE Storyloom [<!ENTITY box \"<Shape Points='0,0;5,5' Name='&u;'/>\">]>"
               + inLayer("&box;<Group Points=\"0,0;1,0;1,1;0,1\">&box;</Group>")
        << true;
    // A reference in content is a node named by the entity, and a node
    // named "Shape" is read as a shape; one in a value is nothing.
    QTest::newRow("unknown entities")
        << QByteArray("<Storyloom><Document WorkId=\"&id;\"><Layer Name=\"&n;\">&Shape;<Shape Name=\"a&x;b\" "
                      "Points=\"0,0;1,1\"/>&Group;<Group Points=\"0,0;1,1\"><Shape Text=\"&y;\"/>&Shape;</Group>"
                      "</Layer></Document></Storyloom>")
        << true;
    QTest::newRow("instructions named like elements")
        << QByteArray("<Storyloom><Document><?Layer x?><Layer><?Shape?><Group><?Group?></Group></Layer><?Slice?>"
                      "<PaperColor Color=\"#ff0000\"/><PaperColor Color=\"#00ff00\"/></Document></Storyloom>")
        << true;
    QTest::newRow("Latin-1") << "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"
                                    + inLayer("<Shape Text=\"caf\xe9\" Points=\"0,0;1,1\"/>")
                             << true;
    // Built from UTF-8 text that begins with a byte order mark, so the QString begins with U+FEFF.
    const QString utf16 = QString::fromUtf8("\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-16\"?>"
                                            + inLayer("<Shape Text=\"\xe2\x98\xba\" Points=\"0,0;1,1\"/>"));
    // The QString's 16-bit units are taken as raw bytes, in the host's byte order, mark first.
    QTest::newRow("UTF-16") << QByteArray(reinterpret_cast<const char *>(utf16.utf16()), utf16.size() * 2) << true;
    // The encoding is decided from the first piece read.
    QTest::newRow("encoding declared past the first piece")
        << "<?xml version=\"1.0\"" + QByteArray(1100, ' ') + " encoding=\"ISO-8859-1\"?>"
               + inLayer("<Shape Text=\"\xe9\" Points=\"0,0;1,1\"/>")
        << true;
    // The CDATA section holding "<Shape/>" is text; only the two real boxes are shapes.
    QTest::newRow("comments, text and CDATA among the shapes")
        << inLayer("<!-- c --><![CDATA[ <Shape/> ]]>" + box + " text <?pi?>" + box) << true;
    // Of the plain form the program writes, read by its own reader.
    QTest::newRow("line ends, tabs and references in values")
        << "<?xml version=\"1.0\"?>\r\n"
               + inLayer("<Shape Text='a\r\nb\tc&#xd;&#10;&quot;\"&apos;&lt;&gt;&amp;&#x263A;\xf0\x9f\x8e\xa8' Name=\"x\" Name=\"y\"\n"
                         "  Points=\"0,0;1,1\" />\r\n")
        << true;
}

// Whatever the whole-file read (QDomDocument::setContent of the bytes, then
// the Document element's reader) takes, loading takes and reads the same;
// whatever it refuses, loading refuses.
void TestDocumentFile::streamReadsWhatTheWholeFileReads()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, loads);
    // Null when the whole-file read refuses the text.
    const std::unique_ptr<SketchDocument> whole = wholeFileRead(content);
    QCOMPARE(bool(whole), loads);
    QVERIFY(writeFile(path("stream.slf"), content));
    SketchDocumentView streamed;
    QCOMPARE(streamed.document()->loadFromFile(path("stream.slf")), loads);
    if (loads)
        QCOMPARE(QString::fromUtf8(streamed.document()->toFileText()), QString::fromUtf8(whole->toFileText()));
}

void TestDocumentFile::textsSurviveTheFile()
{
    // Line ends of both kinds, a tab, markup characters, the CDATA end sequence and multi-byte
    // UTF-8 characters of three and four bytes.
    const QString text = QString::fromUtf8("line one\nline two\r\n\ttab <tag> & \"quotes\" 'single' ]]> \xe2\x82\xac \xf0\x9f\x8e\xa8");
    SketchShape *shape = makeBox(m_document->layers().first(), QRectF(0, 0, 10, 10));
    shape->setText(text);
    // A quote in a shape name, and angle brackets and an ampersand in a layer name, must come back
    // as written.
    shape->setName("a\"b");
    m_document->layers().first()->setName("<Ink & Tone>");
    m_document->setWorkTitle(text);
    QVERIFY(m_document->saveToFile(path("texts.slf")));

    SketchDocumentView other;
    QVERIFY(other.document()->loadFromFile(path("texts.slf")));
    QCOMPARE(other.document()->layers().first()->shapes().first()->text(), text);
    QCOMPARE(other.document()->layers().first()->shapes().first()->name(), QString("a\"b"));
    QCOMPARE(other.document()->layers().first()->name(), QString("<Ink & Tone>"));
    QCOMPARE(other.document()->workTitle(), text);
}

void TestDocumentFile::unwritableCharactersAreLeftOut()
{
    SketchShape *shape = makeBox(m_document->layers().first(), QRectF(0, 0, 10, 10));
    QString text = QStringLiteral("a");
    // A control character, a lone high surrogate and U+FFFF: XML 1.0 text cannot hold any of them,
    // and only "abc" survives the save.
    text += QChar(0x01);
    text += QStringLiteral("b");
    text += QChar(0xD800);
    text += QStringLiteral("c");
    text += QChar(0xFFFF);
    shape->setText(text);
    QVERIFY(m_document->saveToFile(path("control.slf")));
    SketchDocumentView other;
    QVERIFY(other.document()->loadFromFile(path("control.slf")));
    QCOMPARE(other.document()->layers().first()->shapes().first()->text(), QString("abc"));
}

void TestDocumentFile::loadReplacesContentAndBuildsGrid()
{
    // QPointer turns null when its object is deleted, which shows the load deleted the old layer,
    // shape and slice.
    QPointer<SketchLayer> oldLayer = m_document->layers().first();
    QPointer<SketchShape> oldShape = makeBox(oldLayer, QRectF(0, 0, 5, 5));
    QPointer<SketchSlice> oldSlice = addSlice(m_document, QRect(0, 0, 10, 10));
    // No slice grid exists before the load.
    QVERIFY(!m_document->sliceGrid());

    QVERIFY(writeFile(path("replace.slf"), documentFile("<Document PaperSize=\"200,100\"><Slice Rect=\"50,25,100,50\"/>"
                                                        "<Layer Name=\"L\"/></Document>")));
    QVERIFY(m_document->loadFromFile(path("replace.slf")));
    QVERIFY(!oldLayer);
    QVERIFY(!oldShape);
    QVERIFY(!oldSlice);
    // The load built the slice grid from the file's paper size and slice.
    QVERIFY(m_document->sliceGrid());
    QCOMPARE(m_document->sliceGrid()->columns().size(), 3);
    QCOMPARE(m_document->autoSlices().size(), 4);
    QCOMPARE(m_document->slices().first()->number(), 2);
}

void TestDocumentFile::loadAcceptsAnyRootAndLineEnds()
{
    // CR LF line ends, and a root named Other instead of Storyloom.
    QVERIFY(writeFile(path("root.slf"), "<?xml version=\"1.0\"?>\r\n<Other>\r\n  <Document WorkId=\"x\">\r\n"
                                        "    <Layer Name=\"L1\"/>\r\n  </Document>\r\n</Other>\r\n"));
    QVERIFY(m_document->loadFromFile(path("root.slf")));
    QCOMPARE(m_document->workId(), QString("x"));
    QCOMPARE(m_document->layers().first()->name(), QString("L1"));
}

void TestDocumentFile::charactersCutOffReadAsReplacement_data()
{
    QTest::addColumn<QByteArray>("title"); // the Document's WorkTitle, as the file holds it
    QTest::addColumn<QByteArray>("text");  // a shape's text
    QTest::addColumn<QByteArray>("after"); // after the root element
    QTest::addColumn<int>("line");         // of the first byte that is no text; 0: the file is refused

    const struct
    {
        const char *name;
        QByteArray bytes;
    } cuts[] = {{"1 of 2 bytes", "\xc3"}, {"1 of 3 bytes", "\xe2"},     {"2 of 3 bytes", "\xe2\x82"},
                {"1 of 4 bytes", "\xf0"}, {"2 of 4 bytes", "\xf0\x9f"}, {"3 of 4 bytes", "\xf0\x9f\x8e"}};
    for (const auto &cut : cuts) {
        QTest::addRow("%s at the end of a text", cut.name) << QByteArray("T") << "hi" + cut.bytes << QByteArray("\n") << 4;
        QTest::addRow("%s at the end of an attribute", cut.name) << "T" + cut.bytes << QByteArray("hi") << QByteArray() << 3;
        // U+FFFD after the root, as any other character there, leaves the
        // text unreadable.
        QTest::addRow("%s at the end of the file", cut.name) << QByteArray("T") << QByteArray("hi") << "\n" + cut.bytes << 0;
    }
}

// The bytes of a character cut off read as U+FFFD, as the box that names
// them says, and a save writes U+FFFD in their place; nothing of them is
// dropped without a word.
void TestDocumentFile::charactersCutOffReadAsReplacement()
{
    QFETCH(QByteArray, title);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, after);
    QFETCH(int, line);
    const QByteArray content = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Storyloom>\n<Document WorkTitle=\"" + title
        + "\">\n<Layer Name=\"A\"><Shape Behavior=\"1\" Points=\"0,0;10,0;10,10;0,10\" Text=\"" + text
        + "\"/></Layer>\n</Document>\n</Storyloom>" + after;
    QVERIFY(writeFile(path("cut.slf"), content));
    SketchDocument::FileRead read;
    const bool loaded = m_document->loadFromFile(path("cut.slf"), &read);
    // A refused file changes nothing: the default layer stays, and the file on disk is left as it
    // was.
    if (line == 0) {
        QVERIFY(!loaded);
        QCOMPARE(m_document->layers().first()->name(), QString("Layer1"));
        QCOMPARE(readFile(path("cut.slf")), content);
        return;
    }
    QVERIFY(loaded);
    // undecodableLine reports the first line holding bytes that are no text.
    QCOMPARE(read.undecodableLine, line);
    // Each value as it reads: the text as it stands, or what is whole of
    // it followed by U+FFFD.
    const auto readsAs = [](const QString &value, const QByteArray &bytes) {
        // whole counts the plain characters before the cut: 2 for a value starting "hi", 1 for one
        // starting "T".
        const int whole = bytes.startsWith("hi") ? 2 : 1;
        // A value whose bytes are valid UTF-8 must read as exactly that text.
        if (Utf8Check::faultLineOf(bytes) == 0)
            return value == QString::fromUtf8(bytes);
        // Otherwise the plain characters come first, then at least one U+FFFD and nothing else;
        // "hi" followed by a cut four-byte character reads as "hi" and one or more U+FFFD.
        return value.left(whole) == QString::fromLatin1(bytes.left(whole)) && value.size() > whole
            && value.mid(whole) == QString(value.size() - whole, QChar::ReplacementCharacter);
    };
    const auto valuesRead = [&readsAs, &title, &text](const SketchDocument *document) {
        // value(0) gives null when the layer holds no shape, and the check then fails.
        const SketchShape *shape = document->layers().first()->shapes().value(0);
        return shape && readsAs(document->workTitle(), title) && readsAs(shape->text(), text);
    };
    QVERIFY(valuesRead(m_document));

    QVERIFY(m_document->saveToFile(path("saved.slf")));
    const QByteArray saved = readFile(path("saved.slf"));
    // The saved file is valid UTF-8 from start to end.
    QCOMPARE(Utf8Check::faultLineOf(saved), 0);
    // EF BF BD is U+FFFD in UTF-8; followed by a quote, it ends an attribute value.
    QVERIFY2(saved.contains("\xef\xbf\xbd\""), saved.constData());
    SketchDocumentView again;
    // Read back, the saved file gives the same values again.
    QVERIFY(again.document()->loadFromFile(path("saved.slf")));
    QVERIFY(valuesRead(again.document()));
}

void TestDocumentFile::failedLoadChangesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");

    const QByteArray good = documentFile("<Document><Layer Name=\"X\"/></Document>");
    QTest::newRow("missing file") << "missing.slf" << QByteArray();
    QTest::newRow("folder") << "folder.slf" << QByteArray();
    QTest::newRow("empty") << "empty.slf" << QByteArray("");
    // The last 20 bytes cut off leave no end tags, so the text is malformed.
    QTest::newRow("truncated") << "truncated.slf" << good.left(good.size() - 20);
    // The explicit length of 12 keeps the embedded NUL bytes, at which the plain const char*
    // constructor would stop.
    QTest::newRow("not xml") << "garbage.slf" << QByteArray("\x89PNG\r\n\x1a\n\0\0\0", 12);
    // Unlike a comment before the root, a comment inside the root ahead of the Document element
    // refuses the file.
    QTest::newRow("comment first") << "comment.slf"
                                   << documentFile("<!-- saved --><Document><Layer Name=\"X\"/></Document>");
    QTest::newRow("layer first") << "layer.slf" << documentFile("<Layer Name=\"X\"/><Document/>");
    QTest::newRow("empty root") << "emptyroot.slf" << QByteArray("<Storyloom/>");
    QTest::newRow("text first") << "text.slf" << QByteArray("<Storyloom>text<Document/></Storyloom>");
    // A Document element as the root itself is refused.
    QTest::newRow("document root") << "root.slf" << QByteArray("<Document><Layer Name=\"X\"/></Document>");
    // None of these is read at all: endless, waiting for a writer, too large.
    QTest::newRow("link to /dev/zero") << "zero.slf" << QByteArray();
    QTest::newRow("FIFO") << "fifo.slf" << QByteArray();
    QTest::newRow("over the size bound") << "large.slf" << good;
    // Read, they would lose what lies below the depth the shapes read.
    QTest::newRow("shape inside 65 groups") << "groups.slf" << documentFile(layerOf(inGroups(65)));
    QTest::newRow("shape inside 100,000 groups") << "abyss.slf" << documentFile(layerOf(inGroups(100000)));
    QTest::newRow("65 levels of frames") << "frames.slf" << documentFile(layerOf(inFrames(65)));
    // Nothing is read so deep, but the parser's recursion through it would
    // run out of stack further down.
    QTest::newRow("elements nested past the bound")
        << "past.slf"
        << documentFile(layerOf("<Shape Points=\"0,0;1,1\"><Fill>" + QByteArray("<x>").repeated(MaxXmlTextDepth)
                                + QByteArray("</x>").repeated(MaxXmlTextDepth) + "</Fill></Shape>"));
    // The first shape is shallow and reads fine; the next lies 40 groups and 25 frames deep, 65
    // levels, and the whole file is still refused.
    QTest::newRow("too deep after a shallow shape")
        << "later.slf" << documentFile(layerOf(plainShape + inGroups(40, inFrames(25))));
}

void TestDocumentFile::failedLoadChangesNothing()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    const QString file = path(name);
    // Held to the end of the test, so releasedAReader can be asked after both loads.
    std::unique_ptr<FifoWatch> fifo;
    if (name == "folder.slf") {
        QVERIFY(QDir(m_dir.path()).mkpath(name));
    } else if (name == "zero.slf") {
        // A link named like a document, pointing at a device that never ends.
        QVERIFY(QFile::link("/dev/zero", file));
    } else if (name == "fifo.slf") {
        fifo = std::make_unique<FifoWatch>(file);
        QVERIFY(fifo->isMade());
    } else if (name == "large.slf") {
        // Sparse: a good document, then holes up to one byte past the bound.
        QVERIFY(writeFile(file, content));
        // The file gets one byte more than the size bound, the tail filled by a resize instead of
        // written.
        QVERIFY(QFile(file).resize(SketchDocument::MaximumFileSize + 1));
    } else if (name != "missing.slf") {
        QVERIFY(writeFile(file, content));
    }

    // The document is filled and its slice grid built, so a failed load that cleared or rebuilt
    // anything would show.
    fillRichDocument(m_document);
    m_document->updateSliceGrid();
    const QByteArray before = m_document->toFileText();
    // Pointer lists: equal after the load means the very same objects, not rebuilt copies with
    // equal content.
    const QList<SketchLayer *> layers = m_document->layers();
    const QList<SketchSlice *> slices = m_document->slices();
    const QList<SketchSlice *> autoSlices = m_document->autoSlices();
    SketchSliceGrid *grid = m_document->sliceGrid();
    // Counts taken here, after all setup, so any object made by the load and left alive shows.
    const LiveCounts counts;

    QVERIFY(!m_document->loadFromFile(file));
    QCOMPARE(m_document->toFileText(), before);
    QCOMPARE(m_document->layers(), layers);
    QCOMPARE(m_document->slices(), slices);
    QCOMPARE(m_document->autoSlices(), autoSlices);
    QCOMPARE(m_document->sliceGrid(), grid);
    QVERIFY2(LiveCounts() == counts, qPrintable(describe(LiveCounts()) + " / " + describe(counts)));

    // A fresh document stays a fresh document.
    SketchDocumentView fresh;
    const QByteArray freshText = fresh.document()->toFileText();
    // A fresh document refused the same file keeps its default content too.
    QVERIFY(!fresh.document()->loadFromFile(file));
    QCOMPARE(fresh.document()->toFileText(), freshText);
    QVERIFY2(!fifo || !fifo->releasedAReader(), "the load waited for a writer");
}

void TestDocumentFile::nestingWithinTheBoundLoadsWhole_data()
{
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<int>("innermost");

    // 64 levels of groups, one short of the refused 65, load whole.
    QTest::newRow("shape inside 64 groups") << layerOf(inGroups(64)) << 64;
    QTest::newRow("64 levels of frames") << layerOf(inFrames(64)) << 64;
    // Frames of members and members of frames count alike.
    QTest::newRow("40 groups around 24 levels of frames") << layerOf(inGroups(40, inFrames(24))) << 64;
    // Elements the shapes do not read lose nothing, however deep they lie:
    // a plain shape has no members, and only its first frame list counts.
    QTest::newRow("deep elements no shape reads")
        << layerOf("<Shape Points=\"0,0;5,5\">" + inGroups(100) + "<Frames/><Frames>" + inGroups(100)
                   + "</Frames></Shape>")
        << 0;
}

// Every shape of a file that is read at all is read: shapes as deep as the
// readers go load whole, and such a page is painted, saved and read back
// the same.
void TestDocumentFile::nestingWithinTheBoundLoadsWhole()
{
    QFETCH(QByteArray, element);
    QFETCH(int, innermost);
    QVERIFY(writeFile(path("deep.slf"), documentFile(element)));
    QVERIFY(m_document->loadFromFile(path("deep.slf")));
    QCOMPARE(m_document->layers().size(), 1);
    QCOMPARE(m_document->layers().first()->shapes().size(), 1);
    QCOMPARE(innermostLevel(m_document->layers().first()->shapes().first()), innermost);

    // The deep page must also render to a non-empty image.
    QVERIFY(m_document->renderToPixmap(true, "PNG").width() > 0);
    QVERIFY(m_document->saveToFile(path("again.slf")));
    SketchDocumentView reread;
    QVERIFY(reread.document()->loadFromFile(path("again.slf")));
    // The saved file reads back to the same text.
    QCOMPARE(reread.document()->toFileText(), m_document->toFileText());
}

void TestDocumentFile::saveIntoImpossiblePathFails()
{
    // A plain file named "plain" makes any path inside it impossible.
    QVERIFY(writeFile(path("plain"), "not a folder"));
    QVERIFY(!m_document->saveToFile(path("plain/inside.slf")));
    // The failed save leaves the file in the way as it was.
    QCOMPARE(readFile(path("plain")), QByteArray("not a folder"));
    // An empty path fails as well.
    QVERIFY(!m_document->saveToFile(QString()));

    // A folder in the way of the file is left alone.
    QVERIFY(QDir(m_dir.path()).mkpath("taken.slf"));
    QVERIFY(!m_document->saveToFile(path("taken.slf")));
    // The folder is still there, not replaced by a file.
    QVERIFY(QFileInfo(path("taken.slf")).isDir());
}

// A write that fails half-way (here: the process may not write files that
// large, which binds root as well) leaves the old file as it was and is
// reported.
void TestDocumentFile::failedWriteKeepsOldFile()
{
    const QByteArray old = "<?xml version=\"1.0\"?><Storyloom><Document/></Storyloom>";
    QVERIFY(writeFile(path("keep.slf"), old));
    fillRichDocument(m_document);
    // The text is over 4096 bytes, four times the 1024-byte limit, so the write must fail part
    // way.
    QVERIFY(m_document->toFileText().size() > 4096);

    // The limit binds the process only while it is active.
    FileSizeLimit limit(1024);
    QVERIFY(limit.isActive());
    const bool saved1 = m_document->saveToFile(path("keep.slf"));
    // Lifted right after the save, before any check, so later writes of this test are not bound.
    limit.lift();

    QVERIFY(!saved1);
    QCOMPARE(readFile(path("keep.slf")), old);
    // Nothing is left behind beside it.
    const QStringList entries = QDir(m_dir.path()).entryList(QDir::Files);
    // Only one file in the folder has "keep" in its name: the old file.
    QCOMPARE(entries.filter("keep").size(), 1);
    // Without the limit the same save succeeds and writes the whole text.
    QVERIFY(m_document->saveToFile(path("keep.slf")));
    QCOMPARE(readFile(path("keep.slf")), m_document->toFileText());
}

// Another program writes the file in the moment after the save has put it
// in place: what the view holds as its own is the file it wrote, so the
// other program's version counts as changed elsewhere and the next save
// asks before replacing it.
void TestDocumentFile::aWriteRightAfterTheSaveIsAnotherProgramsFile()
{
    const QString file = path("page.slf");
    // The first save makes the file the view's own.
    QVERIFY(m_view->saveFile(file));
    // The document changes, so the second save writes different bytes.
    fillRichDocument(m_document);
    const QByteArray theirs = documentFile("<Document PaperSize=\"100,100\"/>");
    bool written = false;
    {
        // The hook's callback writes the other program's version; it holds only within this block,
        // so later saves run without it.
        AfterRename other([&] { written = writeFile(file, theirs); });
        QVERIFY(m_view->saveFile(file));
        // The callback ran during the save.
        QVERIFY(other.ran());
    }
    QVERIFY(written);
    // The other program's version is what stays on disk.
    QCOMPARE(readFile(file), theirs);
    QVERIFY(m_view->isFileChangedElsewhere(file));

    // Left alone, the saved file is the view's own.
    QVERIFY(m_view->saveFile(file));
    QVERIFY(!m_view->isFileChangedElsewhere(file));
}

// Root saving a file of another user must not take the file over, which
// would lock its owner out of their own document.
void TestDocumentFile::saveKeepsTheOwnerOfAnotherUsersFile()
{
    // Only root may hand a file to another user, so the test is skipped for anyone else.
    if (::geteuid() != 0)
        QSKIP("only root may give a file to another user");
    // Owner and group ids that differ from root's own.
    const uid_t user = 65534;
    const gid_t group = 65534;
    const QString file = path("theirs.slf");
    QVERIFY(writeFile(file, documentFile("<Document/>")));
    QCOMPARE(::chown(QFile::encodeName(file).constData(), user, group), 0);
    // Read and write for the owner, read for the group: mode 0640, checked after the save.
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));

    fillRichDocument(m_document);
    QVERIFY(m_document->saveToFile(file));
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &status), 0);
    // The saved file keeps its owner, group and mode; the mask 0777 drops the file type bits from
    // st_mode.
    QCOMPARE(status.st_uid, user);
    QCOMPARE(status.st_gid, group);
    QCOMPARE(status.st_mode & 0777, mode_t(0640));
    // Its content is still the new document text.
    QCOMPARE(readFile(file), m_document->toFileText());

    // A new file is the process's own.
    QVERIFY(m_document->saveToFile(path("mine.slf")));
    QCOMPARE(::stat(QFile::encodeName(path("mine.slf")).constData(), &status), 0);
    // A file that did not exist before belongs to the effective user of the process.
    QCOMPARE(status.st_uid, ::geteuid());
}

void TestDocumentFile::pagesLookTheSameAfterSaveAndLoad_data()
{
    // An empty text builds the page in code instead of reading it.
    QTest::addColumn<QByteArray>("element");
    // Names a page built in code, or is empty when the page is read from the element.
    QTest::addColumn<QString>("built");

    QTest::newRow("rich") << QByteArray() << "rich";
    // Its points have more digits than the file keeps (six): it is compared
    // from its first reading on.
    QTest::newRow("generated") << QByteArray() << "generated";
    // A box from (20, 20) to (200, 120); the rows below give its stroke or the paper border widths
    // that are zero, negative or no number.
    const QByteArray box = "Points=\"20,20;200,20;200,120;20,120\" Behavior=\"1\"";
    QTest::newRow("stroke of width 0")
        << QByteArray("<Document><Layer Name=\"L\"><Shape " + box + "><Stroke Width=\"0\"/></Shape></Layer></Document>")
        << QString();
    QTest::newRow("negative stroke width")
        << QByteArray("<Document><Layer Name=\"L\"><Shape " + box + "><Stroke Width=\"-3\"/></Shape></Layer></Document>")
        << QString();
    QTest::newRow("stroke width that is no number")
        << QByteArray("<Document><Layer Name=\"L\"><Shape " + box + "><Stroke Width=\"wide\"/></Shape></Layer></Document>")
        << QString();
    QTest::newRow("paper border of width 0")
        << QByteArray("<Document PaperSize=\"300,200\"><PaperBorder Width=\"0\"/><Layer Name=\"L\"><Shape " + box
                      + "/></Layer></Document>")
        << QString();
}

// Saving and loading again, any number of times, never changes how a page
// looks, and the file text settles after the first save.
void TestDocumentFile::pagesLookTheSameAfterSaveAndLoad()
{
    QFETCH(QByteArray, element);
    QFETCH(QString, built);
    if (built == QLatin1String("rich")) {
        fillRichDocument(m_document);
    } else if (built == QLatin1String("generated")) {
        // The generated page is saved and loaded once first, so the reference image is made from
        // the points as the file keeps them.
        generatedpage::fillLayer(m_document->layers().first(), 400, m_document->paperSize());
        QVERIFY(m_document->saveToFile(path("generated.slf")));
        QVERIFY(m_document->loadFromFile(path("generated.slf")));
    } else {
        QVERIFY(writeFile(path("hostile.slf"), documentFile(element)));
        QVERIFY(m_document->loadFromFile(path("hostile.slf")));
    }
    // The reference image every reload must match.
    const QImage first = m_document->renderToPixmap(true, "PNG").toImage();
    QVERIFY(!first.isNull());
    QByteArray firstText;
    // Three rounds of save and load: the first round's file text is recorded, and each later save
    // must give the same bytes.
    for (int cycle = 1; cycle <= 3; ++cycle) {
        QVERIFY(m_document->saveToFile(path("cycle.slf")));
        if (cycle == 1)
            firstText = readFile(path("cycle.slf"));
        else
            QCOMPARE(readFile(path("cycle.slf")), firstText);
        SketchDocumentView reloaded;
        QVERIFY(reloaded.document()->loadFromFile(path("cycle.slf")));
        const QImage again = reloaded.document()->renderToPixmap(true, "PNG").toImage();
        // With a tolerance of 0, not one pixel of the reloaded page may differ from the reference.
        QVERIFY2(differingPixels(first, again, 0) == 0, qPrintable(QStringLiteral("cycle %1").arg(cycle)));
        // m_document reloads the file, so the next round saves what was loaded and not the
        // original objects.
        QVERIFY(m_document->loadFromFile(path("cycle.slf")));
    }
}

// A run with WriteRichDocumentVariable set only saves the rich document (the
// determinism test starts such runs); every other run is the test.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Text is measured at a fixed 96 DPI, so renders and file text do not depend on the display.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    const QString target = qEnvironmentVariable(WriteRichDocumentVariable);
    // A child run started by savedTextIsTheSameInEveryRun only saves to the path given and exits
    // with the save's result.
    if (!target.isEmpty())
        return saveRichDocument(target);
    TestDocumentFile test;
    // QTEST_SET_MAIN_SOURCE_PATH records where this source lies, which QtTest uses to find test
    // data, before the test slots run.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_documentfile.moc"
