// The image export of the built program, run as a process from a shell
// would run it: what it writes, that argument order and option case do not
// matter, the paper border, exit codes and error lines, help and mistyped
// options, and whatever display the environment names.
#include "app/programfixture.h"
#include "app/programprocess.h"
#include "editor/sketchdocumentview.h"
#include "support/fulldisks.h"

#include <QApplication>
#include <QImage>
#include <QStandardPaths>
#include <QtTest>

using namespace programfixture;
using programprocess::Result;
using programprocess::Sandbox;

namespace {

// A display number no X server listens on.
int unusedDisplayNumber()
{
    // The search starts at display 90 and counts up past every number that has an X socket under
    // /tmp/.X11-unix or a lock file in /tmp. So with X90 and .X91-lock present, 92 is returned.
    int number = 90;
    while (QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(number))
           || QFileInfo::exists(QString("/tmp/.X%1-lock").arg(number)))
        ++number;
    return number;
}

} // namespace

// Each test runs the built program as a process in a fresh sandbox. The test then judges the run
// by its exit code and status, the program's lines on the error stream, its standard output and
// the files left in the sandbox.
class TestProgramExport : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void writesThePageTheViewExports();
    void pairsByOrderWhateverTheArgumentOrderAndCase();
    void drawsTheFrameOnlyOnTheBorder();
    void endsAMistypedExportWithItsUsage_data();
    void endsAMistypedExportWithItsUsage();
    void skipsADocumentThatFailsAndGoesOn();
    void namesWhyAnImageCannotBeWritten_data();
    void namesWhyAnImageCannotBeWritten();
    void refusesShapesNestedTooDeep_data();
    void refusesShapesNestedTooDeep();
    void exportsWhateverDisplayIsNamed_data();
    void exportsWhateverDisplayIsNamed();

private:
    // This sandbox is replaced by init before every test, so nothing one test writes is seen by
    // the next.
    std::unique_ptr<Sandbox> m_sandbox;
};

void TestProgramExport::initTestCase()
{
    // Test mode points QStandardPaths locations of this test process at test folders. The view
    // that writesThePageTheViewExports builds in-process then leaves the user's own locations
    // alone.
    QStandardPaths::setTestModeEnabled(true);
}

void TestProgramExport::init()
{
    m_sandbox = std::make_unique<Sandbox>();
    QVERIFY(m_sandbox->isValid());
    QVERIFY(writeFile(m_sandbox->path("a.slf"), redPage()));
    QVERIFY(writeFile(m_sandbox->path("b.slf"), greenPage()));
}

void TestProgramExport::writesThePageTheViewExports()
{
    // Paths are relative to the sandbox, as path("a.png") below shows. A good export prints
    // nothing on either stream.
    const Result result = m_sandbox->run({"-exportimage", "a.slf", "a.png"});
    QVERIFY2(result.succeeded(), result.errors.constData());
    QCOMPARE(result.programLines(), QStringList());
    QCOMPARE(result.output, QByteArray());

    // The same document is exported in-process through SketchDocumentView to give the reference
    // picture. The program's image must equal it and be 842 by 842... no: 842 by 595.
    SketchDocumentView view;
    QVERIFY(view.openFile(m_sandbox->path("a.slf")));
    QVERIFY(view.exportToImageFile(m_sandbox->path("here.png"), false));
    const QImage written(m_sandbox->path("a.png"));
    QCOMPARE(written.size(), QSize(842, 595));
    QCOMPARE(written, QImage(m_sandbox->path("here.png")));
}

void TestProgramExport::pairsByOrderWhateverTheArgumentOrderAndCase()
{
    // Both output folders are made beforehand, so each run writes only into folders that already
    // exist.
    QVERIFY(QDir(m_sandbox->folder("work")).mkdir("one"));
    QVERIFY(QDir(m_sandbox->folder("work")).mkdir("two"));
    // In the grouped run the documents come first and the option is in capitals; in the
    // interleaved run the option comes last. Either way the first document pairs with the first
    // image, so a.slf goes to a.png and b.slf to b.png.
    const Result grouped =
        m_sandbox->run({"-EXPORTIMAGE", "a.slf", "b.slf", "one/a.png", "one/b.png"});
    QVERIFY2(grouped.succeeded(), grouped.errors.constData());
    const Result interleaved =
        m_sandbox->run({"a.slf", "two/a.png", "b.slf", "two/b.png", "-exportimage"});
    QVERIFY2(interleaved.succeeded(), interleaved.errors.constData());

    for (const QString name : {"a.png", "b.png"}) {
        const QByteArray one = readFile(m_sandbox->path("one/" + name));
        QVERIFY(!one.isEmpty());
        QCOMPARE(readFile(m_sandbox->path("two/" + name)), one);
    }
    QVERIFY(readFile(m_sandbox->path("one/a.png")) != readFile(m_sandbox->path("one/b.png")));
}

void TestProgramExport::drawsTheFrameOnlyOnTheBorder()
{
    const Result plain = m_sandbox->run({"-exportimage", "a.slf", "plain.png"});
    QVERIFY2(plain.succeeded(), plain.errors.constData());
    // The frame option is written in mixed case and placed between a pair, yet still takes effect.
    // The helper then checks that the frame changes the picture only at its edge.
    const Result framed = m_sandbox->run({"a.slf", "-DrawFrame", "framed.png", "-exportimage"});
    QVERIFY2(framed.succeeded(), framed.errors.constData());
    QVERIFY(differOnlyAtTheEdge(QImage(m_sandbox->path("plain.png")),
                                QImage(m_sandbox->path("framed.png")), 2));
}

void TestProgramExport::endsAMistypedExportWithItsUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    // The beginnings of the program's lines on the error stream, and of
    // the standard output.
    QTest::addColumn<QStringList>("errorLines");
    QTest::addColumn<QByteArray>("output");

    // A wrong count of documents or images gives exit code 2 and only the export usage. An unknown
    // option adds its own line before both usages. Help wins even beside a valid export: both
    // usages go to standard output and the exit code is 0.
    const QStringList exportUsage{"usage: Loomdraw -exportimage"};
    const QStringList usage{"usage: Loomdraw [DOCUMENT...]", "usage: Loomdraw -exportimage"};
    QTest::newRow("alone") << QStringList{"-exportimage"} << 2 << exportUsage << QByteArray();
    QTest::newRow("images only") << QStringList{"-exportimage", "a.png"} << 2 << exportUsage << QByteArray();
    QTest::newRow("more documents")
        << QStringList{"-exportimage", "a.slf", "b.slf", "a.png"} << 2 << exportUsage << QByteArray();
    QTest::newRow("more images") << QStringList{"a.slf", "a.png", "b.png", "-ExportImage"} << 2
                                 << exportUsage << QByteArray();
    QTest::newRow("frame without export")
        << QStringList{"-drawframe", "a.slf", "a.png"} << 2 << exportUsage << QByteArray();
    QTest::newRow("mistyped export")
        << QStringList{"-exportimag", "a.slf", "a.png"} << 2
        << (QStringList{"Loomdraw: unknown option \"-exportimag\""} + usage) << QByteArray();
    QTest::newRow("unknown option beside a good export")
        << QStringList{"-exportimage", "--quiet", "a.slf", "a.png"} << 2
        << (QStringList{"Loomdraw: unknown option \"--quiet\""} + usage) << QByteArray();
    QTest::newRow("-h") << QStringList{"-h"} << 0 << QStringList() << usage.join('\n').toUtf8();
    QTest::newRow("--help beside an export")
        << QStringList{"-exportimage", "a.slf", "a.png", "--help"} << 0 << QStringList()
        << usage.join('\n').toUtf8();
}

void TestProgramExport::endsAMistypedExportWithItsUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, errorLines);
    QFETCH(QByteArray, output);
    const Result result = m_sandbox->run(arguments);
    QVERIFY(result.finished);
    QCOMPARE(result.exitStatus, QProcess::NormalExit);
    QTEST(result.exitCode, "exitCode");
    const QStringList lines = result.programLines();
    // Every error line is checked by its start only, so the text after each usage or option name
    // may change freely.
    QCOMPARE(lines.size(), errorLines.size());
    for (int i = 0; i < lines.size(); ++i)
        QVERIFY2(lines.at(i).startsWith(errorLines.at(i)), qPrintable(lines.at(i)));
    const QList<QByteArray> outputLines = result.output.split('\n');
    const QList<QByteArray> expectedOutput = output.split('\n');
    // Splitting an empty array still gives one empty part, which every line would start with. So
    // an expected empty output is compared whole.
    if (output.isEmpty()) {
        QCOMPARE(result.output, QByteArray());
    } else {
        QCOMPARE(outputLines.size(), expectedOutput.size() + 1); // ends with a line end
        for (int i = 0; i < expectedOutput.size(); ++i)
            QVERIFY2(outputLines.at(i).startsWith(expectedOutput.at(i)), outputLines.at(i).constData());
    }
    // No case may write an image, not even help given beside an export that would otherwise
    // succeed.
    QVERIFY(!QFile::exists(m_sandbox->path("a.png")));
    // It ends before any application object exists: no event loop, no
    // window. The bound is loose for a sanitizer build on a busy machine.
    QVERIFY2(result.milliseconds < 10000, qPrintable(QString::number(result.milliseconds)));
}

void TestProgramExport::skipsADocumentThatFailsAndGoesOn()
{
    // The document is cut off after its opening tags, while missing.slf is never written. That
    // gives three pairs: missing, broken and a good one.
    QVERIFY(writeFile(m_sandbox->path("broken.slf"), "<Storyloom><Document>"));
    const QByteArray earlier = "an earlier picture";
    QVERIFY(writeFile(m_sandbox->path("broken.png"), earlier));
    // The two failures give one line each, in argument order, with exit code 1. missing.png is
    // never created, broken.png keeps its earlier bytes, and a.png is still written.
    const Result result = m_sandbox->run({"-exportimage", "missing.slf", "broken.slf", "a.slf",
                                          "missing.png", "broken.png", "a.png"});
    QVERIFY(result.finished);
    QCOMPARE(result.exitStatus, QProcess::NormalExit);
    QCOMPARE(result.exitCode, 1);
    const QStringList lines = result.programLines();
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines.at(0).contains("\"missing.slf\""), qPrintable(lines.at(0)));
    QVERIFY2(lines.at(1).contains("\"broken.slf\""), qPrintable(lines.at(1)));
    QVERIFY(!QFile::exists(m_sandbox->path("missing.png")));
    QCOMPARE(readFile(m_sandbox->path("broken.png")), earlier);
    QCOMPARE(QImage(m_sandbox->path("a.png")).size(), QSize(842, 595));
}

// A full disk, and one that fills up in the middle of the picture (a
// bitmap, larger than the room left): the line names the image and the
// system's reason, nothing of it is left, and the next pair is written.
void TestProgramExport::namesWhyAnImageCannotBeWritten_data()
{
    // The room is the number of bytes left free on the 1 MiB disk. With 0 the write fails at once;
    // with 4096 the bitmap starts and then runs out.
    QTest::addColumn<qint64>("room");
    QTest::newRow("a full disk") << qint64(0);
    QTest::newRow("a disk that fills up") << qint64(4096);
}

void TestProgramExport::namesWhyAnImageCannotBeWritten()
{
    QFETCH(qint64, room);
    // Before the program starts: it shares the test's mounts.
    FullDisks disks;
    if (!disks.isActive())
        QSKIP("no mount namespace of our own here");
    const QString disk = m_sandbox->path("disk");
    QVERIFY(QDir().mkdir(disk));
    // The disk is mounted over the folder and then filled until only the room is left, so just
    // disk/a.bmp lands on it.
    QVERIFY(disks.coverWithDisk(disk, 1024 * 1024));
    QVERIFY(FullDisks::fill(disk, room));
    const Result result = m_sandbox->run({"-exportimage", "a.slf", "b.slf", "disk/a.bmp", "b.png"});
    QVERIFY(result.finished);
    QCOMPARE(result.exitStatus, QProcess::NormalExit);
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.programLines(),
             QStringList({"Loomdraw: cannot write the image \"disk/a.bmp\": No space left on device"}));
    // Only the filler remains, hidden files included, so no trace of the failed bitmap is left.
    // b.png, the next pair, is still written in full.
    QCOMPARE(QDir(disk).entryList(QDir::Files | QDir::Hidden), QStringList({"filler"}));
    QCOMPARE(QImage(m_sandbox->path("b.png")).size(), QSize(842, 595));
}

void TestProgramExport::refusesShapesNestedTooDeep_data()
{
    QTest::addColumn<int>("levels");
    // Both depths must end in exactly one cannot-read line, exit code 1 and no image.
    QTest::newRow("65 groups") << 65;
    QTest::newRow("100,000 groups") << 100000;
}

// Painted without the shapes deeper than the readers go, the page would
// pass for the document's picture.
void TestProgramExport::refusesShapesNestedTooDeep()
{
    QFETCH(int, levels);
    QVERIFY(writeFile(m_sandbox->path("deep.slf"), nestedGroupsPage(levels)));
    const Result result = m_sandbox->run({"-exportimage", "deep.slf", "deep.png"});
    QVERIFY(result.finished);
    QCOMPARE(result.exitStatus, QProcess::NormalExit);
    QCOMPARE(result.exitCode, 1);
    const QStringList lines = result.programLines();
    QCOMPARE(lines.size(), 1);
    QVERIFY2(lines.first().contains("cannot read the document \"deep.slf\""), qPrintable(lines.first()));
    QVERIFY(!QFile::exists(m_sandbox->path("deep.png")));
}

// Whatever display the environment names, or none: a display that is gone
// (an X server that ended) must not abort the export.
void TestProgramExport::exportsWhateverDisplayIsNamed_data()
{
    QTest::addColumn<QStringList>("unset");
    QTest::addColumn<QStringList>("set"); // name=value

    // The display that is gone is chosen once, when the rows are built, and is shared by the two
    // rows that name it.
    const QString gone = ":" + QString::number(unusedDisplayNumber());
    // The first row removes every display variable. The second names only the gone X display. The
    // third also asks Qt for the xcb platform on it.
    QTest::newRow("no display at all") << QStringList{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}
                                       << QStringList();
    QTest::newRow("a display that is gone")
        << QStringList{"WAYLAND_DISPLAY", "QT_QPA_PLATFORM"} << QStringList{"DISPLAY=" + gone};
    QTest::newRow("the X platform asked for on a display that is gone")
        << QStringList{"WAYLAND_DISPLAY"} << QStringList{"DISPLAY=" + gone, "QT_QPA_PLATFORM=xcb"};
}

void TestProgramExport::exportsWhateverDisplayIsNamed()
{
    QFETCH(QStringList, unset);
    QFETCH(QStringList, set);
    // The run starts from the sandbox's environment, removes the listed names, then adds each
    // pair. The name is split at the first equals sign, and everything after it becomes the value.
    QProcessEnvironment environment = m_sandbox->environment();
    for (const QString &name : unset)
        environment.remove(name);
    for (const QString &pair : set)
        environment.insert(pair.section('=', 0, 0), pair.section('=', 1));
    const Result result = m_sandbox->run({"-exportimage", "a.slf", "a.png"}, QString(), environment);
    // Each row must export the same 842 by 595 page whatever the display.
    QVERIFY2(result.succeeded(), result.errors.constData());
    QCOMPARE(QImage(m_sandbox->path("a.png")).size(), QSize(842, 595));
}

// QTEST_MAIN builds the application object that the in-process view in writesThePageTheViewExports
// needs.
QTEST_MAIN(TestProgramExport)
#include "tst_programexport.moc"
