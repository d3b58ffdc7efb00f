// The copies that keep a stopped program's unsaved work, in process: the
// names they take never replace a file, fit the file system whatever the
// document's name, and tell a copy from its original when it is opened; a
// copy goes beside its file, else to the data folder, else to the
// temporary folder; a text typed into an open editor is kept with its
// document, and views without unsaved work write nothing. What a kill
// leaves of a copy the next start takes in when it is whole and ours, and
// removes when it is cut; nothing else.
#include "app/recoverycopies.h"

#include "editor/shapetextedit.h"
#include "editor/sketchdocumentview.h"
#include "model/files/filehelpers.h"
#include "model/sketchdocument.h"
#include "model/sketchlayer.h"
#include "model/sketchshape.h"
#include "skin/windows/skindialog.h"
#include "skin/windows/skinmessagebox.h"
#include "support/beforeplacing.h"
#include "support/shapes.h"
#include "support/showntext.h"
#include "windowfixture.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <memory>

#include <unistd.h>

namespace {

// An untitled view with the in-place editor open on a box holding the text.
void openEditor(SketchDocumentView *view, const QString &title, const QString &text)
{
    view->setTitle(title);
    view->resize(1000, 800);
    view->textEdit().setEnabled(true);
    SketchShape *shape = addBox(view->currentLayer(), 100, 100, 200, 50);
    shape->setText(text);
    view->textEdit().begin(shape, ShapeTextEdit::Text);
}

QString repeated(const QString &text, int times)
{
    return text.repeated(times);
}

// A folder whose absolute path is `length` bytes long, made under `root`.
QString folderOfLength(const QString &root, int length)
{
    QString folder = root;
    while (folder.size() < length) {
        const int part = qMin(200, length - folder.size() - 1);
        folder += '/' + QString(qMax(part, 1), 'd');
    }
    return QDir().mkpath(folder) && folder.size() == length ? folder : QString();
}

bool writeBlankDocument(const QString &fileName)
{
    SketchDocumentView view;
    return view.document()->saveToFile(fileName);
}

// What the tab of an opened file is titled.
QString titleOf(const QString &fileName)
{
    SketchDocumentView view;
    return view.openFile(fileName) ? view.title() : QStringLiteral("(not opened)");
}

// The file a copy is written into before it takes its name in the folder,
// linked to "snapshot" beside it as it is about to: what a kill then
// leaves.
struct Snapshot
{
    QString folder;
    QString temporary;
};

Snapshot &snapshot()
{
    static Snapshot taken;
    return taken;
}

void snapshotBeforePlacing(NewFileStep step, const QString &path)
{
    Snapshot &taken = snapshot();
    if (step != NewFileStep::Place || QFileInfo(path).path() != taken.folder)
        return;
    const QDir folder(taken.folder);
    for (const QString &name : folder.entryList(QDir::Files | QDir::Hidden)) {
        const QByteArray written = QFile::encodeName(folder.filePath(name));
        if (name != "page.slf"
            && ::link(written.constData(), QFile::encodeName(folder.filePath("snapshot")).constData()) == 0)
            taken.temporary = folder.filePath(name);
    }
}

// A modified view of the document file, on paper of 600 x 400.
std::unique_ptr<SketchDocumentView> editedView(const QString &fileName)
{
    auto view = std::make_unique<SketchDocumentView>();
    if (!view->openFile(fileName))
        return nullptr;
    view->document()->setPaperSize(QSize(600, 400));
    view->setModified(true);
    return view;
}

} // namespace

class TestRecoveryCopies : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void takesTheFirstFreeName_data();
    void takesTheFirstFreeName();
    void namesFitTheFileSystem_data();
    void namesFitTheFileSystem();
    void namesFitADeepFolder();
    void keepsEveryDocumentNameBesideIt_data();
    void keepsEveryDocumentNameBesideIt();
    void takesTheNextNumberWhenTheNameIsTakenMeanwhile();
    void goesWhereACopyCanBeWritten_data();
    void goesWhereACopyCanBeWritten();
    void keepsTheTextOfAnOpenEditor();
    void writesNothingWithoutUnsavedWork();
    void namesTheCopiesAsTheyAre_data();
    void namesTheCopiesAsTheyAre();
    void takesInWhatAKillLeft_data();
    void takesInWhatAKillLeft();

private:
    // The data folder is the test's own: a second suite beside this one
    // makes it a file for a while, as this one does.
    windowfixture::Home m_home;
};

void TestRecoveryCopies::initTestCase()
{
    QVERIFY(m_home.install());
    QVERIFY(QDir(RecoveryCopies::folder()).removeRecursively());
}

void TestRecoveryCopies::cleanup()
{
    QFile::remove(RecoveryCopies::folder());
    QVERIFY(QDir(RecoveryCopies::folder()).removeRecursively());
}

void TestRecoveryCopies::takesTheFirstFreeName_data()
{
    QTest::addColumn<QStringList>("present"); // files; "-> x" is a link to x, "/" a folder
    QTest::addColumn<QString>("name");
    QTest::newRow("nothing there") << QStringList{} << "page (recovered).slf";
    QTest::newRow("an earlier copy") << QStringList{"page (recovered).slf"} << "page (recovered 2).slf";
    QTest::newRow("two earlier copies") << QStringList{"page (recovered).slf", "page (recovered 2).slf"}
                                        << "page (recovered 3).slf";
    // Written through, the copy would land wherever the link points.
    QTest::newRow("a dangling link") << QStringList{"page (recovered).slf -> gone"} << "page (recovered 2).slf";
    QTest::newRow("a folder") << QStringList{"page (recovered).slf/"} << "page (recovered 2).slf";
}

void TestRecoveryCopies::takesTheFirstFreeName()
{
    QFETCH(QStringList, present);
    QFETCH(QString, name);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QDir in(folder.path());
    for (const QString &entry : present) {
        if (entry.contains(" -> "))
            QVERIFY(QFile::link(in.filePath(entry.section(" -> ", 1)), in.filePath(entry.section(" -> ", 0, 0))));
        else if (entry.endsWith('/'))
            QVERIFY(in.mkdir(entry.chopped(1)));
        else
            QVERIFY(writeWholeFile(in.filePath(entry), "theirs"));
    }
    const QString document = in.filePath("page.slf");
    QVERIFY(writeBlankDocument(document));
    const std::unique_ptr<SketchDocumentView> view = editedView(document);
    QVERIFY(view);

    QCOMPARE(RecoveryCopies::keep({view.get()}).copies, QStringList({in.filePath(name)}));
    for (const QString &entry : present) {
        const QFileInfo info(in.filePath(entry.section(" -> ", 0, 0)));
        if (entry.contains(" -> "))
            QVERIFY(info.isSymLink() && !info.exists());
        else if (entry.endsWith('/'))
            QVERIFY(info.isDir());
        else
            QCOMPARE(readWholeFile(info.filePath()), QByteArray("theirs"));
    }
}

void TestRecoveryCopies::namesFitTheFileSystem_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("copy");
    QTest::newRow("a plain name") << "page" << 1 << "page (recovered).slf";
    // Its tab reads "page (recovered)", and ".v2" still tells it from the
    // copy of "page.v1".
    QTest::newRow("a second dot") << "page.v2" << 1 << "page (recovered).v2.slf";
    // Taken for a resource path, it named a copy in the working folder.
    QTest::newRow("a colon first") << ":draft" << 1 << ":draft (recovered).slf";
    // The file system takes 255 bytes: 242 and the 16 of the mark and the
    // suffix are too many.
    QTest::newRow("242 bytes") << QString(242, 'a') << 1 << QString(239, 'a') + " (recovered).slf";
    QTest::newRow("242 bytes, the second copy") << QString(242, 'a') << 2
                                                << QString(237, 'a') + " (recovered 2).slf";
    QTest::newRow("81 Chinese characters") << repeated("稿", 81) << 1 << repeated("稿", 79) + " (recovered).slf";
    // 1 + 4 x 60 bytes: the cut never parts a character's bytes.
    QTest::newRow("four-byte characters at the cut")
        << "a" + repeated("😀", 60) << 1 << "a" + repeated("😀", 59) + " (recovered).slf";
    // The title is what the tab shows: the rest is cut first.
    QTest::newRow("a long rest") << "page." + QString(300, 'x') << 1
                                 << "page (recovered)." + QString(234, 'x') + ".slf";
    QTest::newRow("separators and control characters") << "a/b\tc\x7f" << 1 << "a_b_c_ (recovered).slf";
    // The local encoding drops it: the file would get another name.
    QTest::newRow("a lone surrogate") << "a" + QString(QChar(0xd800)) + "b" << 1 << "a_b (recovered).slf";
    QTest::newRow("white space around") << "  page  " << 1 << "page (recovered).slf";
    QTest::newRow("empty") << "" << 1 << "untitled (recovered).slf";
    QTest::newRow("a dot alone") << "." << 1 << "untitled (recovered).slf";
    QTest::newRow("a dot first") << ".hidden" << 1 << "untitled (recovered).hidden.slf";
}

// Any name gives an absolute path in the folder that the file system takes
// and that the tab of the opened copy tells from its original.
void TestRecoveryCopies::namesFitTheFileSystem()
{
    QFETCH(QString, name);
    QFETCH(int, number);
    QFETCH(QString, copy);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString path = RecoveryCopies::copyPath(folder.path(), name, number);
    QCOMPARE(path, folder.path() + '/' + copy);
    QVERIFY(QFile::encodeName(copy).size() <= NAME_MAX);
    QVERIFY(writeBlankDocument(path));
    QCOMPARE(titleOf(path), copy.section('.', 0, 0));
    QVERIFY(titleOf(path).endsWith(number == 1 ? " (recovered)" : QString(" (recovered %1)").arg(number)));
}

// The whole path has a limit too: a folder deep in the tree leaves less
// room for the name, and one that leaves none takes no copy.
void TestRecoveryCopies::namesFitADeepFolder()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // 30 bytes of name, with the path's closing zero byte at the limit.
    const QString roomy = folderOfLength(root.path() + "/a", PATH_MAX - 2 - 30);
    QVERIFY(!roomy.isEmpty());
    const QString copy = RecoveryCopies::copyPath(roomy, "abcdefghijklmnopqrstuvwxyz", 1);
    QCOMPARE(copy, roomy + "/abcdefghijklmn (recovered).slf");
    QVERIFY(writeWholeFile(copy, "x"));

    const QString full = folderOfLength(root.path() + "/b", PATH_MAX - 2 - 16);
    QVERIFY(!full.isEmpty());
    QCOMPARE(RecoveryCopies::copyPath(full, "abc", 1), QString());
}

void TestRecoveryCopies::keepsEveryDocumentNameBesideIt_data()
{
    QTest::addColumn<QString>("file");
    // Opened by its name alone, from the working folder, as the command
    // line of a first start leaves ":draft.slf".
    QTest::addColumn<bool>("relative");
    QTest::addColumn<QString>("copy");
    QTest::newRow("a plain name") << "page.slf" << false << "page (recovered).slf";
    QTest::newRow("a second dot") << "page.v2.slf" << false << "page (recovered).v2.slf";
    QTest::newRow("a colon first") << ":draft.slf" << false << ":draft (recovered).slf";
    QTest::newRow("a colon first, by its name alone") << ":draft.slf" << true << ":draft (recovered).slf";
    QTest::newRow("242 bytes") << QString(242, 'a') + ".slf" << false << QString(239, 'a') + " (recovered).slf";
    QTest::newRow("81 Chinese characters") << repeated("稿", 81) + ".slf" << false
                                           << repeated("稿", 79) + " (recovered).slf";
}

// Beside its document, whatever the document's name, and opened it is
// titled apart from it.
void TestRecoveryCopies::keepsEveryDocumentNameBesideIt()
{
    QFETCH(QString, file);
    QFETCH(bool, relative);
    QFETCH(QString, copy);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    // QTemporaryDir::filePath takes ":draft.slf" for a resource path.
    QVERIFY(writeBlankDocument(folder.path() + '/' + file));
    const QString working = QDir::currentPath();
    const QString document = relative ? file : folder.path() + '/' + file;
    QVERIFY(!relative || QDir::setCurrent(folder.path()));
    const std::unique_ptr<SketchDocumentView> view = editedView(document);
    const RecoveryCopies::Outcome outcome =
        view ? RecoveryCopies::keep({view.get()}) : RecoveryCopies::Outcome();
    QVERIFY(QDir::setCurrent(working));
    QVERIFY(view);
    const QByteArray edited = view->document()->toFileText();

    QCOMPARE(outcome.lost, QStringList());
    QCOMPARE(outcome.copies, QStringList({folder.path() + '/' + copy}));
    QCOMPARE(readWholeFile(outcome.copies.first()), edited);
    QCOMPARE(titleOf(outcome.copies.first()), copy.section('.', 0, 0));
    QVERIFY(titleOf(outcome.copies.first()) != view->title());
    QCOMPARE(view->fileName(), document);
    QVERIFY(view->isModified());
}

// Another program makes a file of the copy's name after the look and
// before the write: it stays as it is, and the copy takes the next number.
void TestRecoveryCopies::takesTheNextNumberWhenTheNameIsTakenMeanwhile()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString document = folder.filePath("page.slf");
    QVERIFY(writeBlankDocument(document));
    const std::unique_ptr<SketchDocumentView> view = editedView(document);
    QVERIFY(view);
    const QString taken = folder.filePath("page (recovered).slf");
    BeforePlacing other(QFile::encodeName(taken).toStdString(),
                        [&taken] { return writeWholeFile(taken, "theirs") ? 0 : EIO; });

    const RecoveryCopies::Outcome outcome = RecoveryCopies::keep({view.get()});
    QVERIFY(other.ran());
    QCOMPARE(outcome.copies, QStringList({folder.filePath("page (recovered 2).slf")}));
    QCOMPARE(readWholeFile(taken), QByteArray("theirs"));
    QCOMPARE(readWholeFile(outcome.copies.first()), view->document()->toFileText());
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList({"page (recovered 2).slf", "page (recovered).slf", "page.slf"}));
}

void TestRecoveryCopies::goesWhereACopyCanBeWritten_data()
{
    // Each refuses the copy, and those before it too: "" (none), "beside"
    // (the document's folder is gone), "data" (the data folder cannot be
    // made), "temporary" (the temporary folder is gone).
    QTest::addColumn<QString>("refusing");
    QTest::addColumn<QString>("where");
    QTest::newRow("beside") << "" << "beside";
    QTest::newRow("its folder is gone") << "beside" << "data";
    QTest::newRow("the data folder refuses it too") << "data" << "temporary";
    QTest::newRow("nowhere") << "temporary" << "";
}

void TestRecoveryCopies::goesWhereACopyCanBeWritten()
{
    QFETCH(QString, refusing);
    QFETCH(QString, where);
    QTemporaryDir work;
    QTemporaryDir temporary;
    QVERIFY(work.isValid() && temporary.isValid());
    const QString document = work.filePath("sub/page.slf");
    QVERIFY(QDir(work.path()).mkdir("sub"));
    QVERIFY(writeBlankDocument(document));
    const std::unique_ptr<SketchDocumentView> view = editedView(document);
    QVERIFY(view);
    const QByteArray savedTemporary = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(temporary.path()));
    const int refused = QStringList({"", "beside", "data", "temporary"}).indexOf(refusing);
    if (refused >= 1)
        QVERIFY(QDir(work.filePath("sub")).removeRecursively());
    if (refused >= 2) {
        // A file where the folder goes.
        QVERIFY(QDir().mkpath(QFileInfo(RecoveryCopies::folder()).path()));
        QVERIFY(writeWholeFile(RecoveryCopies::folder(), "x"));
    }
    if (refused >= 3)
        qputenv("TMPDIR", QFile::encodeName(temporary.filePath("gone")));

    const RecoveryCopies::Outcome outcome = RecoveryCopies::keep({view.get()});
    qputenv("TMPDIR", savedTemporary);
    if (savedTemporary.isNull())
        qunsetenv("TMPDIR");
    if (refused >= 2)
        QVERIFY(QFile::remove(RecoveryCopies::folder()));

    const QString name = "page (recovered).slf";
    const QMap<QString, QString> folders{{"beside", work.filePath("sub")},
                                         {"data", RecoveryCopies::folder()},
                                         {"temporary", temporary.path()}};
    if (where.isEmpty()) {
        QCOMPARE(outcome.copies, QStringList());
        QCOMPARE(outcome.lost, QStringList({document}));
        QCOMPARE(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        return;
    }
    QCOMPARE(outcome.lost, QStringList());
    QCOMPARE(outcome.copies, QStringList({folders.value(where) + '/' + name}));
    QCOMPARE(readWholeFile(outcome.copies.first()), view->document()->toFileText());
    // Every user of the machine may look into the temporary folder.
    if (where == "temporary")
        QCOMPARE(QFileInfo(outcome.copies.first()).permissions(),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
}

void TestRecoveryCopies::keepsTheTextOfAnOpenEditor()
{
    SketchDocumentView view;
    openEditor(&view, "untitled1", "old");
    QVERIFY(!view.textEditor()->isHidden());
    view.textEditor()->setPlainText("typed");
    QVERIFY(view.isModified());

    const RecoveryCopies::Outcome outcome = RecoveryCopies::keep({&view});
    const QString copy = QDir(RecoveryCopies::folder()).filePath("untitled1 (recovered).slf");
    QCOMPARE(outcome.copies, QStringList({copy}));
    QCOMPARE(outcome.lost, QStringList());
    SketchDocumentView loaded;
    QVERIFY(loaded.openFile(copy));
    QCOMPARE(loaded.document()->shapes().size(), 1);
    QCOMPARE(loaded.document()->shapes().first()->text(), QString("typed"));
    QVERIFY(view.fileName().isEmpty());
    QVERIFY(view.isModified());

    // The next start names it, once.
    QCOMPARE(RecoveryCopies::takeNoted(), QStringList({copy}));
    QCOMPARE(RecoveryCopies::takeNoted(), QStringList());
}

void TestRecoveryCopies::writesNothingWithoutUnsavedWork()
{
    SketchDocumentView untouched;
    untouched.setTitle("untitled1");
    // An editor opened and left as it was is no work either.
    SketchDocumentView looked;
    openEditor(&looked, "untitled2", "same");

    const RecoveryCopies::Outcome outcome = RecoveryCopies::keep({&untouched, &looked, nullptr});
    QCOMPARE(outcome.copies, QStringList());
    QCOMPARE(outcome.lost, QStringList());
    QVERIFY(!QFileInfo::exists(RecoveryCopies::folder()));
    QVERIFY(!looked.isModified());
}

void TestRecoveryCopies::namesTheCopiesAsTheyAre_data()
{
    QTest::addColumn<QString>("folder"); // of the document, kept beside it
    QTest::newRow("a closing tag") << "draft<";
    QTest::newRow("an entity") << "R&amp;D";
    QTest::newRow("a bold name") << "<b>x</b";
}

// The next start names the copies as they are, whatever their paths hold
// that markup would read.
void TestRecoveryCopies::namesTheCopiesAsTheyAre()
{
    QFETCH(QString, folder);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString document = root.path() + '/' + folder + "/work.slf";
    QVERIFY(QDir().mkpath(QFileInfo(document).path()));
    QVERIFY(writeBlankDocument(document));
    std::unique_ptr<SketchDocumentView> view = editedView(document);
    QVERIFY(view);
    const RecoveryCopies::Outcome outcome = RecoveryCopies::keep({view.get()});
    QCOMPARE(outcome.copies.size(), 1);
    QVERIFY2(outcome.copies.first().startsWith(QFileInfo(document).path()), qPrintable(outcome.copies.first()));

    QStringList shown;
    SkinDialog::ScopedAnswerHook hook([&shown](SkinDialog *dialog) {
        const auto *box = qobject_cast<SkinMessageBox *>(dialog);
        shown.append(box ? shownMessage(box) : QString("dialog"));
        return int(SkinDialog::ResultOk);
    });
    RecoveryCopies::showNoted(nullptr);
    QCOMPARE(shown, QStringList("Unsaved work was kept when the program was last stopped.\n"
                                "Open these copies to go on with it:\n"
                                + QDir::toNativeSeparators(outcome.copies.first())));
}

void TestRecoveryCopies::takesInWhatAKillLeft_data()
{
    // What happened to the copy's files after the kill, before the next
    // start.
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QString>("named"); // the copy the start names, if any
    // Every file then in the folder, with the copy's hidden file as
    // "<temporary>".
    QTest::addColumn<QStringList>("left");
    QTest::newRow("whole") << "" << "page (recovered).slf" << QStringList{"page (recovered).slf", "page.slf"};
    QTest::newRow("its name taken") << "name taken" << "page (recovered 2).slf"
                                    << QStringList{"page (recovered 2).slf", "page (recovered).slf", "page.slf"};
    // A rename that links first had linked it to its name.
    QTest::newRow("under both names") << "both names" << "page (recovered).slf"
                                      << QStringList{"page (recovered).slf", "page.slf"};
    QTest::newRow("cut short") << "cut" << "" << QStringList{"page.slf"};
    // Another file of the same name is not the one written.
    QTest::newRow("replaced by another file") << "replaced" << "" << QStringList{"<temporary>", "page.slf"};
    QTest::newRow("the record damaged") << "record damaged" << "" << QStringList{"<temporary>", "page.slf"};
}

// Killed after its bytes were synced and before it took its name, the copy
// was whole in a hidden file: the next start gives it the first free name
// of a copy and names it; a cut one goes; a file that is not the one
// written stays, whatever the record says.
void TestRecoveryCopies::takesInWhatAKillLeft()
{
    QFETCH(QString, meanwhile);
    QFETCH(QString, named);
    QFETCH(QStringList, left);
    QTemporaryDir work;
    QVERIFY(work.isValid());
    const QString folder = QFileInfo(work.path()).canonicalFilePath();
    const QString document = folder + "/page.slf";
    QVERIFY(writeBlankDocument(document));
    const std::unique_ptr<SketchDocumentView> view = editedView(document);
    QVERIFY(view);
    snapshot() = {folder, QString()};
    setNewFileStepHook(snapshotBeforePlacing);
    const RecoveryCopies::Outcome outcome = RecoveryCopies::keep({view.get()});
    setNewFileStepHook(nullptr);
    const QString copy = folder + "/page (recovered).slf";
    QCOMPARE(outcome.copies, QStringList(copy));
    const QString temporary = snapshot().temporary;
    QVERIFY(!temporary.isEmpty());

    // Back to what the kill left.
    const QString snapshotFile = folder + "/snapshot";
    const QByteArray whole = view->document()->toFileText();
    if (meanwhile != "both names")
        QVERIFY(QFile::remove(copy));
    if (meanwhile == "replaced") {
        // The same bytes, in a file made while the written one still is, so
        // that it cannot have the written one's inode.
        QVERIFY(writeWholeFile(temporary, whole));
    } else {
        QVERIFY(::rename(QFile::encodeName(snapshotFile).constData(), QFile::encodeName(temporary).constData())
                == 0);
    }
    QCOMPARE(readWholeFile(temporary), whole);
    if (meanwhile == "name taken")
        QVERIFY(writeWholeFile(copy, "theirs"));
    if (meanwhile == "cut")
        QVERIFY(QFile::resize(temporary, whole.size() / 2));
    if (meanwhile == "record damaged")
        QVERIFY(writeWholeFile(RecoveryCopies::folder() + "/copies", "[{\"copy\":"));

    QCOMPARE(RecoveryCopies::takeNoted(), named.isEmpty() ? QStringList() : QStringList(folder + '/' + named));
    QFile::remove(snapshotFile);
    QStringList files = QDir(folder).entryList(QDir::Files | QDir::Hidden);
    files.replaceInStrings(QRegularExpression("^" + QRegularExpression::escape(QFileInfo(temporary).fileName()) + "$"),
                           "<temporary>");
    files.sort();
    QCOMPARE(files, left);
    if (!named.isEmpty())
        QCOMPARE(readWholeFile(folder + '/' + named), whole);
    if (meanwhile == "name taken")
        QCOMPARE(readWholeFile(copy), QByteArray("theirs"));
    // Taken once: the record is gone.
    QCOMPARE(RecoveryCopies::takeNoted(), QStringList());
}

QTEST_MAIN(TestRecoveryCopies)
#include "tst_recoverycopies.moc"
