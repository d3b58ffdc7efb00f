// Sorting the command line: decoding, unquoting, the four kinds, the debug
// line per document, the hand-over message, and the command-mode decisions
// that qMain takes before any application object exists.
#include "app/commandline.h"
#include "app/qmain.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QtTest>

#include <vector>

namespace {

// Shared by the whole process and filled only while collectDebugLines is the installed handler, so
// it must be cleared before each use.
QStringList debugLines;

// Keeps debug messages alone and ignores the context, so a warning sent during the call cannot
// enter the compared list.
void collectDebugLines(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtDebugMsg)
        debugLines.append(text);
}

// argv as qMain receives it: the program path, then the arguments.
class ArgumentVector
{
public:
    // The program name is prepended before any pointer is taken, and the pointers point into this
    // object's own copies. No later change to the list moves the buffers, so the pointers stay
    // valid as long as the object lives.
    explicit ArgumentVector(const QList<QByteArray> &arguments)
        : m_bytes(arguments)
    {
        m_bytes.prepend("Loomdraw");
        for (QByteArray &bytes : m_bytes)
            m_pointers.push_back(bytes.data());
        // The vector ends with a null pointer, as argv does for main.
        m_pointers.push_back(nullptr);
    }
    // The null end is not counted: {"a.slf"} gives the pointers {Loomdraw, a.slf, null} and a
    // count of 2, the argc qMain expects.
    int count() const { return int(m_pointers.size()) - 1; }
    // Points into m_pointers, so it is valid only while this ArgumentVector lives; qMain takes a
    // char ** and not a const one.
    char **vector() { return m_pointers.data(); }

private:
    QList<QByteArray> m_bytes;
    std::vector<char *> m_pointers;
};

} // namespace

// Most cases call CommandLine::fromTexts on plain strings. decodesWithTheLocaleCodec and the qMain
// cases go through a char ** argv instead, so that they reach the byte decoding and the early
// exits.
class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void sorts_data();
    void sorts();
    void decodesWithTheLocaleCodec();
    void writesOneDebugLinePerDocument();
    void makesTheHandOverMessageAbsolute();

    void decidesTheCommandMode_data();
    void decidesTheCommandMode();
    void tellsHelpAndUnknownOptions_data();
    void tellsHelpAndUnknownOptions();
    void endsAMistypedOrMeaninglessCommandAtOnce_data();
    void endsAMistypedOrMeaninglessCommandAtOnce();
};

// Points QStandardPaths at test locations for the whole run, so anything the code under test looks
// up there stays away from the user's own folders.
void TestCommandLine::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

// The message lists the documents only, each followed by a comma, in their own order, with commas
// and percent signs escaped.
void TestCommandLine::sorts_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("documents");
    QTest::addColumn<QStringList>("images");
    QTest::addColumn<QString>("message");

    const QStringList none;
    // No arguments give empty lists and an empty message.
    QTest::newRow("nothing") << none << none << none << none << QString();
    // Each kind keeps the order it had on the line, not the order of the kinds: b.slf then a.slp
    // gives the message "b.slf,a.slp,". Options keep their place among themselves too.
    QTest::newRow("kinds keep their own order")
        << QStringList{"b.slf", "x.png", "-exportimage", "a.slp", "y.jpg", "-drawframe"}
        << QStringList{"-exportimage", "-drawframe"} << QStringList{"b.slf", "a.slp"}
        << QStringList{"x.png", "y.jpg"} << QString("b.slf,a.slp,");
    // Only .slf and .slp names count as documents, in any case. Image names never enter the
    // message.
    QTest::newRow("suffixes ignore case")
        << QStringList{"A.SLF", "B.Slp", "C.PNG"} << none << QStringList{"A.SLF", "B.Slp"}
        << QStringList{"C.PNG"} << QString("A.SLF,B.Slp,");
    // A bare "slf" has no dot before the suffix, and the empty text and the folder name match
    // nothing, so all four fall into no kind.
    QTest::newRow("anything else is dropped")
        << QStringList{"notes.txt", "slf", "", "folder/"} << none << none << none << QString();
    // The image test knows "*bmp" without a dot.
    QTest::newRow("any name ending in bmp is an image")
        << QStringList{"pic.bmp", "xbmp"} << none << none << QStringList{"pic.bmp", "xbmp"}
        << QString();
    // A leading dash makes an option before any suffix is looked at, and a single dash is an
    // option as well.
    QTest::newRow("an option wins over a suffix")
        << QStringList{"-a.slf", "-", "-x.png"} << QStringList{"-a.slf", "-", "-x.png"} << none
        << none << QString();
    // Once: the second pair stays and then hides the suffix.
    QTest::newRow("double quotes go once")
        << QStringList{"\"my page.slf\"", "\"\"x.png\"\""} << none << QStringList{"my page.slf"}
        << none << QString("my page.slf,");
    // A quoted option is still sorted as an option once its quotes are gone.
    QTest::newRow("single quotes go")
        << QStringList{"'a.slf'", "'-drawframe'"} << QStringList{"-drawframe"}
        << QStringList{"a.slf"} << none << QString("a.slf,");
    // The suffix test looks at the end only.
    QTest::newRow("an opening quote alone stays")
        << QStringList{"\"a.slf", "'b.png"} << none << QStringList{"\"a.slf"}
        << QStringList{"'b.png"} << QString("\"a.slf,");
    // When the two ends differ the quotes stay. The name then ends in a quote and no suffix
    // matches; the third one starts with a quote, not a dash, so it is no option either. All three
    // are dropped.
    QTest::newRow("unlike quotes stay and hide the kind")
        << QStringList{"\"a.slf'", "'b.png\"", "'-drawframe\""} << none << none << none
        << QString();
    // Only the outer pair is taken off; quotes of either kind inside the name stay as written.
    QTest::newRow("inner quotes stay")
        << QStringList{"\"it's \"here\".slf\""} << none << QStringList{"it's \"here\".slf"}
        << none << QString("it's \"here\".slf,");
    // A single quote character is both the opening and the closing quote, so nothing is left, and
    // the empty text is dropped like the empty argument above.
    QTest::newRow("a lone quote becomes empty and is dropped")
        << QStringList{"\"", "'"} << none << none << none << QString();
    // The comma is written %2C so that it cannot split the message. The percent sign becomes %25,
    // so a name that really holds "%2C" cannot be read back as an escaped comma: "50%.slp" gives
    // "50%25.slp,".
    QTest::newRow("a comma stays in the path, escaped in the message")
        << QStringList{"a,b.slf", "50%.slp"} << none << QStringList{"a,b.slf", "50%.slp"} << none
        << QString("a%2Cb.slf,50%25.slp,");
}

// QTEST compares each accessor with the column of the same name in the current row.
void TestCommandLine::sorts()
{
    QFETCH(QStringList, arguments);
    const CommandLine commandLine = CommandLine::fromTexts(arguments);
    QTEST(commandLine.options(), "options");
    QTEST(commandLine.documents(), "documents");
    QTEST(commandLine.images(), "images");
    QTEST(commandLine.message(), "message");
}

// fromArguments decodes the raw argv bytes before it sorts them. A wrong codec would show as
// changed letters, and the quoted image shows that unquoting runs on the decoded text.
void TestCommandLine::decodesWithTheLocaleCodec()
{
    // The tests run under a UTF-8 locale.
    ArgumentVector argv({QString("b\u00e4r.slf").toUtf8(), QString("\"\u00fcber.png\"").toUtf8()});
    const CommandLine commandLine = CommandLine::fromArguments(argv.count(), argv.vector());
    QCOMPARE(commandLine.documents(), QStringList{QString("b\u00e4r.slf")});
    QCOMPARE(commandLine.images(), QStringList{QString("\u00fcber.png")});
}

void TestCommandLine::writesOneDebugLinePerDocument()
{
    // Emptied first, since the list lives for the whole process.
    debugLines.clear();
    // The previous handler is put back right after the one call, so only the messages of fromTexts
    // are collected and later tests log as before.
    const QtMessageHandler previous = qInstallMessageHandler(collectDebugLines);
    CommandLine::fromTexts({"a.slf", "x.png", "-exportimage", "'b c.slp'", "notes.txt"});
    qInstallMessageHandler(previous);
    // Each document is logged quoted, after its own quotes are removed. The image, the option and
    // the dropped notes.txt give no line.
    QCOMPARE(debugLines, QStringList({"\"a.slf\"", "\"b c.slp\""}));
}

// Relative documents are resolved against the working folder and cleaned, so "./sub/../y.slp"
// becomes the folder plus "/y.slp". Absolute paths stay as given, and the comma escape still
// applies.
void TestCommandLine::makesTheHandOverMessageAbsolute()
{
    const QDir current = QDir::current();
    const CommandLine commandLine =
        CommandLine::fromTexts({"x.slf", "./sub/../y.slp", "/abs/z.slf", "a,b.slf"});
    QCOMPARE(commandLine.absoluteMessage(), current.absoluteFilePath("x.slf") + ","
                                                + current.absoluteFilePath("y.slp") + ","
                                                + "/abs/z.slf," + current.absoluteFilePath("a%2Cb.slf")
                                                + ",");
    // With no documents the message is empty: images alone are not handed over.
    QCOMPARE(CommandLine::fromTexts({"x.png"}).absoluteMessage(), QString());
    // Qt takes a name that begins with ":" for a built-in resource, and
    // calls it absolute: here it is a file in the working folder.
    QCOMPARE(CommandLine::fromTexts({":draft.slf", "sub/:x.slf"}).absoluteMessage(),
             QDir::currentPath() + "/:draft.slf," + QDir::currentPath() + "/sub/:x.slf,");
}

// Rows naming -exportimage or -drawframe, in any case, are in command mode. A valid export also
// needs -exportimage and as many documents as images, at least one of each; drawsFrame follows
// -drawframe alone.
void TestCommandLine::decidesTheCommandMode_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("commandMode");
    QTest::addColumn<bool>("validExport");
    QTest::addColumn<bool>("drawsFrame");

    QTest::newRow("no options") << QStringList{"a.slf", "a.png"} << false << false << false;
    QTest::newRow("one pair") << QStringList{"-exportimage", "a.slf", "a.png"} << true << true
                              << false;
    QTest::newRow("option case ignored")
        << QStringList{"-EXPORTIMAGE", "a.slf", "a.png", "-DrawFrame"} << true << true << true;
    QTest::newRow("pairs interleaved")
        << QStringList{"a.slf", "a.png", "b.slf", "b.png", "-exportimage"} << true << true << false;
    QTest::newRow("a package pairs too")
        << QStringList{"-exportimage", "a.slp", "a.png"} << true << true << false;
    QTest::newRow("other options do not spoil it")
        << QStringList{"-exportimage", "-quiet", "a.slf", "a.png"} << true << true << false;
    // The counts must match exactly. One document or one image too many makes the export invalid,
    // though the line stays in command mode.
    QTest::newRow("more documents")
        << QStringList{"-exportimage", "a.slf", "b.slf", "a.png"} << true << false << false;
    QTest::newRow("more images")
        << QStringList{"-exportimage", "a.slf", "a.png", "b.png"} << true << false << false;
    QTest::newRow("no documents") << QStringList{"-exportimage", "a.png"} << true << false << false;
    QTest::newRow("alone") << QStringList{"-exportimage"} << true << false << false;
    QTest::newRow("frame without export")
        << QStringList{"-drawframe", "a.slf", "a.png"} << true << false << true;
}

void TestCommandLine::decidesTheCommandMode()
{
    QFETCH(QStringList, arguments);
    const CommandLine commandLine = CommandLine::fromTexts(arguments);
    QTEST(commandLine.isCommandMode(), "commandMode");
    QTEST(commandLine.isValidImageExport(), "validExport");
    QTEST(commandLine.drawsFrame(), "drawsFrame");
}

// -h and --help ask for help in any case. The number of dashes is part of each option's spelling,
// so "-help" and "--exportimage" are unknown. Unknown options are listed after unquoting, in the
// order given, without the help option.
void TestCommandLine::tellsHelpAndUnknownOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("help");
    QTest::addColumn<QStringList>("unknown");

    QTest::newRow("none") << QStringList{"a.slf"} << false << QStringList();
    QTest::newRow("known ones in any case")
        << QStringList{"-ExportImage", "-DRAWFRAME", "a.slf", "a.png"} << false << QStringList();
    QTest::newRow("-h") << QStringList{"-h"} << true << QStringList();
    QTest::newRow("--HELP") << QStringList{"--HELP"} << true << QStringList();
    QTest::newRow("a letter short")
        << QStringList{"-exportimag", "a.slf", "a.png"} << false << QStringList{"-exportimag"};
    QTest::newRow("one dash for two")
        << QStringList{"-help", "--exportimage"} << false << QStringList{"-help", "--exportimage"};
    // "'-x'" unquotes to -x and "\"-\"" to a lone dash; the -h between them asks for help.
    QTest::newRow("quoted, in order")
        << QStringList{"'-x'", "-h", "\"-\""} << true << QStringList{"-x", "-"};
}

void TestCommandLine::tellsHelpAndUnknownOptions()
{
    QFETCH(QStringList, arguments);
    const CommandLine commandLine = CommandLine::fromTexts(arguments);
    QTEST(commandLine.asksForHelp(), "help");
    QTEST(commandLine.unknownOptions(), "unknown");
}

// These return before an application object would be made, so they run in
// this process; the valid export and the other ways need processes of their
// own (tst_program).
void TestCommandLine::endsAMistypedOrMeaninglessCommandAtOnce_data()
{
    // Exit code 2 ends a mistaken command and 0 ends one that only asks for help.
    QTest::addColumn<QList<QByteArray>>("arguments");
    QTest::addColumn<int>("exitCode");

    QTest::newRow("export alone") << QList<QByteArray>{"-exportimage"} << 2;
    QTest::newRow("export of images only")
        << QList<QByteArray>{"-EXPORTIMAGE", "a.png", "b.png"} << 2;
    QTest::newRow("unequal counts")
        << QList<QByteArray>{"-exportimage", "a.slf", "b.slf", "a.png"} << 2;
    QTest::newRow("frame beside a document") << QList<QByteArray>{"-drawframe", "a.slf"} << 2;
    QTest::newRow("mistyped export")
        << QList<QByteArray>{"-exportimag", "page.slf", "page.png"} << 2;
    QTest::newRow("unknown option") << QList<QByteArray>{"a.slf", "--version"} << 2;
    QTest::newRow("a dash alone") << QList<QByteArray>{"-"} << 2;
    QTest::newRow("help") << QList<QByteArray>{"a.slf", "--help"} << 0;
    QTest::newRow("short help in capitals") << QList<QByteArray>{"-H"} << 0;
    // An unknown option ends the run with 2 even when help is asked for as well.
    QTest::newRow("unknown beats help") << QList<QByteArray>{"-h", "-x"} << 2;
}

// qMain runs with a fresh temporary folder as the working folder, so any file it wrote would land
// there, and the final check would see it.
void TestCommandLine::endsAMistypedOrMeaninglessCommandAtOnce()
{
    QFETCH(QList<QByteArray>, arguments);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder.path()));
    ArgumentVector argv(arguments);
    const int exitCode = qMain(argv.count(), argv.vector());
    // The old working folder is restored before QTEST, because a failed comparison returns from
    // the slot at once and would leave later cases in the temporary folder.
    QVERIFY(QDir::setCurrent(before));
    QTEST(exitCode, "exitCode");
    QVERIFY2(QDir(folder.path()).isEmpty(), "nothing is written");
}

// Only a QCoreApplication is made for these cases; none of them needs widgets.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
