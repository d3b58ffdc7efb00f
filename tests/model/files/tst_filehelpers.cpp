#include "model/files/filehelpers.h"
#include "model/files/filestamp.h"

#include "support/afterrename.h"
#include "support/beforeplacing.h"
#include "support/fifowatch.h"
#include "support/filesizelimit.h"
#include "support/pathkinds.h"
#include "support/modaldriver.h"
#include "support/pngfile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QImageReader>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QStandardPaths>
#include <QtTest>

#include <functional>

#include <memory>

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Types the name into the dialog's name field as the user would.
// QFileDialog::selectFile leaves a focused field alone, and whether the field
// has the focus yet depends on timing.
void typeFileName(QFileDialog *dialog, const QString &name)
{
    auto *edit = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    QVERIFY(edit);
    edit->setText(name);
}

const QString saveFilters = QStringLiteral("PNG Images(*.png);;JPEG Images (*.jpg *.jpeg);;All files (*)");

// A socket file at the path, bound by a socket that stays open until the
// value goes; -1 when it could not be made.
class SocketFile
{
public:
    explicit SocketFile(const QString &path)
        : m_socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray name = QFile::encodeName(path);
        if (m_socket < 0 || size_t(name.size()) >= sizeof address.sun_path)
            return;
        std::copy(name.begin(), name.end(), address.sun_path);
        m_bound = ::bind(m_socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    }
    ~SocketFile()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    SocketFile(const SocketFile &) = delete;
    SocketFile &operator=(const SocketFile &) = delete;

    bool isBound() const { return m_bound; }

private:
    int m_socket;
    bool m_bound = false;
};

} // namespace

class TestFileHelpers : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void joinFilePath_data();
    void joinFilePath();
    void ensureDirectory_data();
    void ensureDirectory();
    void suffixOfNameFilter_data();
    void suffixOfNameFilter();
    void saveDialogAppendsTheFilterSuffix_data();
    void saveDialogAppendsTheFilterSuffix();
    void saveDialogAsksBeforeReplacingTheSuffixedFile_data();
    void saveDialogAsksBeforeReplacingTheSuffixedFile();
    void saveDialogCancelled();
    void modalDriverClosesADialogThatStays();
    void savePixmapFormatFollowsTheSuffix_data();
    void savePixmapFormatFollowsTheSuffix();
    void savePixmapFailures();
    void savePixmapCreatesTheFolderAndReplaces();
    void saveImageWritesAlphaOnlyWhenSeeThrough();
    void wholeFileRoundTrip();
    void wholeFileFailures();
    void shortWriteKeepsTheOldFile();
    void readsOnlyRegularFilesWithinTheBound_data();
    void readsOnlyRegularFilesWithinTheBound();
    void streamedFileKeepsItsBound_data();
    void streamedFileKeepsItsBound();
    void stampTellsAnotherVersionOfTheFile();
    void atomicSaveStampsTheFileItWrote();
    void newFileNeverReplaces_data();
    void newFileNeverReplaces();
    void replacesNothingButARegularFile_data();
    void replacesNothingButARegularFile();
    void replacedFileKeepsItsMode_data();
    void replacedFileKeepsItsMode();

private:
    QString path(const QString &relative) const { return m_dir->filePath(relative); }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFileHelpers::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir().mkpath(path("folder")));
    QVERIFY(writeWholeFile(path("folder/file.txt"), "x"));
}

void TestFileHelpers::joinFilePath_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << "" << "";
    QTest::newRow("existing file") << "folder/file.txt" << "folder/file.txt";
    QTest::newRow("existing file with backslash") << "folder\\file.txt" << "folder/file.txt";
    QTest::newRow("existing folder") << "folder" << "folder/";
    QTest::newRow("folder with separator") << "folder/" << "folder/";
    QTest::newRow("missing path") << "a\\b/c" << "a/b/c/";
    QTest::newRow("missing path with backslash at the end") << "a\\b\\" << "a/b/";
}

void TestFileHelpers::joinFilePath()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    // Relative paths are looked up from the current folder.
    const QString previous = QDir::currentPath();
    QDir::setCurrent(m_dir->path());
    QString path = input;
    const QString result = ::joinFilePath(path);
    QDir::setCurrent(previous);
    QCOMPARE(result, expected);
    QCOMPARE(path, expected);
}

void TestFileHelpers::ensureDirectory_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("created");
    QTest::newRow("empty") << "" << "" << "";
    QTest::newRow("existing folder") << "folder" << "folder" << "";
    QTest::newRow("file in existing folder") << "folder/new.png" << "folder" << "";
    QTest::newRow("file in missing folder") << "fresh/new.png" << "fresh" << "fresh";
    QTest::newRow("missing folder with separator") << "fresh/" << "fresh" << "fresh";
    QTest::newRow("two missing levels") << "one/two/new.png" << "" << "";
    QTest::newRow("file in the way") << "folder/file.txt/new.png" << "" << "";
}

void TestFileHelpers::ensureDirectory()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QFETCH(QString, created);
    const QString base = m_dir->path() + '/';
    QString path = input.isEmpty() ? input : base + input;
    const QString result = ::ensureDirectory(path);
    QCOMPARE(result, expected.isEmpty() ? expected : base + expected);
    if (!created.isEmpty())
        QVERIFY(QFileInfo(base + created).isDir());
    QVERIFY(!QFileInfo::exists(base + "one"));
}

void TestFileHelpers::suffixOfNameFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("png") << "PNG Images(*.png)" << "png";
    QTest::newRow("keeps case") << "Images (*.PNG)" << "PNG";
    QTest::newRow("first pattern") << "JPEG Images (*.jpg *.jpeg)" << "jpg";
    QTest::newRow("digits") << "MPEG-4 (*.mp4)" << "mp4";
    QTest::newRow("document") << "Documents (*.slf)" << "slf";
    QTest::newRow("no suffix") << "All files (*)" << "";
    QTest::newRow("dot alone") << "Odd (*.)" << "";
    QTest::newRow("empty") << "" << "";
}

void TestFileHelpers::suffixOfNameFilter()
{
    QFETCH(QString, filter);
    QFETCH(QString, suffix);
    QCOMPARE(::suffixOfNameFilter(filter), suffix);
}

void TestFileHelpers::saveDialogAppendsTheFilterSuffix_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first filter") << "" << "fresh" << "fresh.png";
    QTest::newRow("name with suffix") << "" << "fresh.jpg" << "fresh.jpg";
    QTest::newRow("other filter") << "JPEG Images (*.jpg *.jpeg)" << "fresh" << "fresh.jpg";
    QTest::newRow("filter without suffix") << "All files (*)" << "fresh" << "fresh";
}

void TestFileHelpers::saveDialogAppendsTheFilterSuffix()
{
    QFETCH(QString, filter);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    ModalDriver driver;
    driver.answer<QFileDialog>([&](QFileDialog *dialog) {
        if (!filter.isEmpty()) {
            // What the dialog does when the user picks another filter.
            dialog->selectNameFilter(filter);
            emit dialog->filterSelected(filter);
        }
        typeFileName(dialog, typed);
        static_cast<QDialog *>(dialog)->accept(); // as the Save button does
    });
    const QString name = getSaveFileNameWithSuffix(nullptr, "Save", m_dir->path(), saveFilters);
    QVERIFY2(driver.isDone(), qPrintable(driver.failures()));
    QCOMPARE(name, path(expected));
}

void TestFileHelpers::saveDialogAsksBeforeReplacingTheSuffixedFile_data()
{
    QTest::addColumn<bool>("replace");
    QTest::newRow("replace") << true;
    QTest::newRow("keep") << false;
}

void TestFileHelpers::saveDialogAsksBeforeReplacingTheSuffixedFile()
{
    QFETCH(bool, replace);
    QVERIFY(writeWholeFile(path("out.png"), "precious"));
    bool asked = false;
    bool openAfterNo = false;
    QString defaultSuffix;
    bool boxAnswered = false;
    ModalDriver driver;
    driver.answer<QFileDialog>([&](QFileDialog *dialog) {
        defaultSuffix = dialog->defaultSuffix();
        // Once: an accept given again must not wait for a second box.
        if (!boxAnswered) {
            boxAnswered = true;
            driver.answer<QMessageBox>([&](QMessageBox *box) {
                asked = box->text().contains("out.png");
                box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
            });
        }
        typeFileName(dialog, "out");
        static_cast<QDialog *>(dialog)->accept(); // as the Save button does
        if (!replace) {
            openAfterNo = dialog->isVisible();
            dialog->reject();
        }
    });
    const QString name = getSaveFileNameWithSuffix(nullptr, "Save", m_dir->path(), saveFilters);
    QVERIFY2(driver.isDone(), qPrintable(driver.failures()));
    QCOMPARE(defaultSuffix, QString("png"));
    QVERIFY(asked);
    QCOMPARE(name, replace ? path("out.png") : QString());
    if (!replace)
        QVERIFY(openAfterNo);
}

void TestFileHelpers::saveDialogCancelled()
{
    ModalDriver driver;
    driver.answer<QFileDialog>([](QFileDialog *dialog) {
        typeFileName(dialog, "fresh");
        dialog->reject();
    });
    QVERIFY(getSaveFileNameWithSuffix(nullptr, "Save", m_dir->path(), saveFilters).isEmpty());
    QVERIFY2(driver.isDone(), qPrintable(driver.failures()));
}

// The test library's driver: an answer that leaves its dialog open ends it
// within the bound and says so, instead of leaving the test hanging.
void TestFileHelpers::modalDriverClosesADialogThatStays()
{
    ModalDriver driver(300);
    int acts = 0;
    driver.answer<QFileDialog>([&acts](QFileDialog *) { ++acts; });
    QElapsedTimer clock;
    clock.start();
    QVERIFY(getSaveFileNameWithSuffix(nullptr, "Save", m_dir->path(), saveFilters).isEmpty());
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY(acts > 1);
    QVERIFY(!driver.isDone());
    QVERIFY2(driver.failures().contains("QFileDialog did not close"), qPrintable(driver.failures()));
    QVERIFY(!QApplication::activeModalWidget());
}

void TestFileHelpers::savePixmapFormatFollowsTheSuffix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<bool>("namesIt"); // hasWrittenImageSuffix
    QTest::newRow("png") << "page.png" << QByteArray("png") << true;
    QTest::newRow("jpg") << "page.jpg" << QByteArray("jpeg") << true;
    QTest::newRow("JPEG capitals") << "page.JPEG" << QByteArray("jpeg") << true;
    QTest::newRow("bmp") << "page.Bmp" << QByteArray("bmp") << true;
    QTest::newRow("gif is written as png") << "page.gif" << QByteArray("png") << false;
    QTest::newRow("no suffix") << "page" << QByteArray("png") << false;
    QTest::newRow("bmp without a dot") << "pagebmp" << QByteArray("png") << false;
}

void TestFileHelpers::savePixmapFormatFollowsTheSuffix()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, format);
    QTEST(hasWrittenImageSuffix(name), "namesIt");
    QPixmap pixmap(31, 17);
    pixmap.fill(Qt::red);
    QVERIFY(savePixmapToFile(pixmap, path(name)));
    QImageReader reader(path(name));
    reader.setDecideFormatFromContent(true);
    QCOMPARE(reader.format(), format);
    QCOMPARE(reader.read().size(), QSize(31, 17));
    // Every PNG at the fastest deflate level, from a pixmap or an image.
    if (format == "png") {
        QCOMPARE(pngfile::deflateLevelClass(path(name)), 0);
        QVERIFY(saveImageToFile(pixmap.toImage(), path("image-" + name)));
        QCOMPARE(pngfile::deflateLevelClass(path("image-" + name)), 0);
    }
}

void TestFileHelpers::savePixmapFailures()
{
    QPixmap pixmap(4, 4);
    pixmap.fill(Qt::blue);
    QVERIFY(!savePixmapToFile(QPixmap(), path("null.png")));
    QVERIFY(!QFileInfo::exists(path("null.png")));
    QVERIFY(!savePixmapToFile(pixmap, QString()));
    QVERIFY(!savePixmapToFile(pixmap, path("folder")));
    QVERIFY(!savePixmapToFile(pixmap, path("folder/file.txt/inside.png")));
    QVERIFY(!savePixmapToFile(pixmap, path("one/two/deep.png")));
    QCOMPARE(readWholeFile(path("folder/file.txt")), QByteArray("x"));
}

void TestFileHelpers::savePixmapCreatesTheFolderAndReplaces()
{
    QPixmap small(4, 4);
    small.fill(Qt::green);
    QVERIFY(savePixmapToFile(small, path("slices/1.png")));
    QCOMPARE(QImage(path("slices/1.png")).size(), QSize(4, 4));

    QPixmap large(64, 48);
    large.fill(Qt::black);
    QVERIFY(savePixmapToFile(large, path("slices/1.png")));
    QCOMPARE(QImage(path("slices/1.png")).size(), QSize(64, 48));
}

void TestFileHelpers::wholeFileRoundTrip()
{
    const QByteArray bytes("line\r\nnext\n\0binary\xff", 18);
    QVERIFY(writeWholeFile(path("data.bin"), bytes));
    QCOMPARE(readWholeFile(path("data.bin")), bytes);

    // A shorter write replaces the whole file.
    QVERIFY(writeWholeFile(path("data.bin"), "ab"));
    QCOMPARE(readWholeFile(path("data.bin")), QByteArray("ab"));
    QVERIFY(writeWholeFile(path("data.bin"), QByteArray()));
    QVERIFY(QFileInfo::exists(path("data.bin")));
    QCOMPARE(QFileInfo(path("data.bin")).size(), 0);
}

void TestFileHelpers::wholeFileFailures()
{
    QVERIFY(readWholeFile(QString()).isEmpty());
    QVERIFY(readWholeFile(path("missing.txt")).isEmpty());
    QVERIFY(readWholeFile(path("folder")).isEmpty());

    QVERIFY(!writeWholeFile(QString(), "x"));
    QVERIFY(!writeWholeFile(path("folder"), "x"));
    QVERIFY(QFileInfo(path("folder")).isDir());
    QVERIFY(!writeWholeFile(path("missing/file.txt"), "x"));
    QVERIFY(!writeWholeFile(path("folder/file.txt/inside.txt"), "x"));
    QCOMPARE(readWholeFile(path("folder/file.txt")), QByteArray("x"));
}

// A write cut short (here by a file size limit, which binds root too) must
// neither report success nor replace the old file with a short one.
void TestFileHelpers::shortWriteKeepsTheOldFile()
{
    QVERIFY(writeWholeFile(path("keep.txt"), "old"));
    const QByteArray large(64 * 1024, 'x');
    QPixmap pixmap(600, 600);
    pixmap.fill(Qt::red);

    FileSizeLimit limit(1024);
    QVERIFY(limit.isActive());
    const bool wroteText = writeWholeFile(path("keep.txt"), large);
    const bool wrotePixmap = savePixmapToFile(pixmap, path("keep.bmp"));
    limit.lift();

    QVERIFY(!wroteText);
    QVERIFY(!wrotePixmap);
    QCOMPARE(readWholeFile(path("keep.txt")), QByteArray("old"));
    QVERIFY(!QFileInfo::exists(path("keep.bmp")));
}

void TestFileHelpers::readsOnlyRegularFilesWithinTheBound_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<qint64>("maxBytes");
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("error"); // why not, as words that follow the name

    const QString notRegular = "it is not a regular file";
    QTest::newRow("file at the bound") << "file" << qint64(5) << true << QString();
    QTest::newRow("file one byte over") << "file" << qint64(4) << false << "it is larger than 4 bytes";
    QTest::newRow("empty file") << "empty" << qint64(0) << true << QString();
    QTest::newRow("link to a file") << "link to file" << qint64(5) << true << QString();
    QTest::newRow("missing") << "missing" << qint64(5) << false << "No such file or directory";
    QTest::newRow("dangling link") << "link to missing" << qint64(5) << false << "No such file or directory";
    QTest::newRow("folder") << "folder" << qint64(5) << false << "it is a folder";
    QTest::newRow("device") << "/dev/null" << qint64(5) << false << notRegular;
    // Endless: read whole, it would fill the memory.
    QTest::newRow("link to /dev/zero") << "link to zero" << qint64(5) << false << notRegular;
    // Opened for reading as a file is, it would wait for a writer for ever.
    QTest::newRow("FIFO") << "fifo" << qint64(5) << false << notRegular;
    QTest::newRow("link to a FIFO") << "link to fifo" << qint64(5) << false << notRegular;
}

void TestFileHelpers::readsOnlyRegularFilesWithinTheBound()
{
    QFETCH(QString, kind);
    QFETCH(qint64, maxBytes);
    QFETCH(bool, read);
    QFETCH(QString, error);
    QVERIFY(writeWholeFile(path("file"), "12345"));
    QVERIFY(writeWholeFile(path("empty"), QByteArray()));
    FifoWatch fifo(path("fifo"));
    QVERIFY(fifo.isMade());
    for (const QString target : {"file", "missing", "fifo"})
        QVERIFY(QFile::link(path(target), path("link to " + target)));
    QVERIFY(QFile::link("/dev/zero", path("link to zero")));
    const QString name = kind.startsWith('/') ? kind : path(kind);

    QByteArray bytes("left over");
    FileStamp stamp;
    QString why;
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(readRegularFile(name, maxBytes, &bytes, &stamp, &why), read);
    QVERIFY2(clock.elapsed() < 2000, "waited");
    QVERIFY(!fifo.releasedAReader());
    QCOMPARE(why, error);
    // The whole-file read refuses the same files, and reads the others
    // whatever their size.
    clock.restart();
    const QByteArray whole = readWholeFile(name);
    QVERIFY2(clock.elapsed() < 2000, "waited");
    QVERIFY(!fifo.releasedAReader());
    QCOMPARE(whole, kind == "file" || kind == "link to file" ? QByteArray("12345") : QByteArray());
    QCOMPARE(bytes, read ? whole : QByteArray());
    QCOMPARE(stamp.isNull(), !read);
    if (read)
        QVERIFY(stamp == FileStamp::ofPath(name));
    QVERIFY(!readRegularFile(QString(), maxBytes, &bytes));

    // Read as it comes, the same files are read and refused alike.
    QByteArray streamed;
    FileStamp streamStamp;
    clock.restart();
    const auto readAll = [&streamed](QIODevice *device) {
        streamed = device->readAll();
        return true;
    };
    QString streamWhy;
    QCOMPARE(streamRegularFile(name, maxBytes, readAll, &streamStamp, &streamWhy), read);
    QVERIFY2(clock.elapsed() < 2000, "waited");
    QVERIFY(!fifo.releasedAReader());
    QCOMPARE(streamWhy, error);
    if (read) {
        QCOMPARE(streamed, readWholeFile(name));
        QVERIFY(streamStamp == FileStamp::ofPath(name));
    }
    QCOMPARE(streamStamp.isNull(), !read);
    QVERIFY(!streamRegularFile(QString(), maxBytes, readAll));
}

// The bound holds for the whole file, whatever the reader takes of it and
// however the file changes while it is read.
void TestFileHelpers::streamedFileKeepsItsBound_data()
{
    QTest::addColumn<int>("taken");    // bytes the reader reads; -1: all it can
    QTest::addColumn<QByteArray>("appended"); // to the file while it is read
    QTest::addColumn<bool>("accepts"); // what the reader answers
    QTest::addColumn<bool>("read");

    QTest::newRow("reader takes all") << -1 << QByteArray() << true << true;
    QTest::newRow("reader takes a part") << 3 << QByteArray() << true << true;
    QTest::newRow("reader refuses") << -1 << QByteArray() << false << false;
    QTest::newRow("grows within the bound") << 3 << QByteArray("678") << true << true;
    QTest::newRow("grows past the bound, rest unread") << 3 << QByteArray("6789") << true << false;
    QTest::newRow("grows past the bound, all read") << -1 << QByteArray("6789") << true << false;
}

void TestFileHelpers::streamedFileKeepsItsBound()
{
    QFETCH(int, taken);
    QFETCH(QByteArray, appended);
    QFETCH(bool, accepts);
    QFETCH(bool, read);
    const qint64 maxBytes = 8;
    QVERIFY(writeWholeFile(path("file"), "12345"));

    QByteArray got;
    bool failedRead = false;
    const auto reader = [&](QIODevice *device) {
        if (!appended.isEmpty()) {
            QFile file(path("file"));
            if (file.open(QIODevice::Append))
                file.write(appended);
        }
        if (taken < 0) {
            char chunk[3];
            qint64 n;
            while ((n = device->read(chunk, sizeof chunk)) > 0)
                got += QByteArray(chunk, int(n));
            failedRead = n < 0;
        } else {
            got = device->read(taken);
        }
        return accepts;
    };
    FileStamp stamp;
    QCOMPARE(streamRegularFile(path("file"), maxBytes, reader, &stamp), read);
    QCOMPARE(stamp.isNull(), !read);
    const QByteArray whole = QByteArray("12345") + appended;
    if (taken < 0) {
        // A device read fails, rather than end, past the bound.
        QCOMPARE(failedRead, whole.size() > maxBytes);
        QVERIFY(whole.startsWith(got));
        if (!failedRead)
            QCOMPARE(got, whole);
    } else {
        QCOMPARE(got, whole.left(taken));
    }
}

// What a later save must not overwrite silently: the file written in
// place, or replaced by another file of the same size and time.
void TestFileHelpers::stampTellsAnotherVersionOfTheFile()
{
    QVERIFY(writeWholeFile(path("page"), "first"));
    const FileStamp first = FileStamp::ofPath(path("page"));
    QVERIFY(!first.isNull());
    QCOMPARE(first.size(), qint64(5));
    QVERIFY(FileStamp::ofPath(path("page")) == first);

    QFile inPlace(path("page"));
    QVERIFY(inPlace.open(QIODevice::Append));
    QCOMPARE(inPlace.write("!"), qint64(1));
    inPlace.close();
    QVERIFY(FileStamp::ofPath(path("page")) != first);

    // Same size, same modification time, another file.
    QVERIFY(writeWholeFile(path("page"), "first"));
    const FileStamp replaced = FileStamp::ofPath(path("page"));
    QVERIFY(writeWholeFile(path("other"), "first"));
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(path("page")).constData(), &status), 0);
    const timespec times[2] = {status.st_atim, status.st_mtim};
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path("other")).constData(), times, 0), 0);
    QVERIFY(QFile::remove(path("page")));
    QVERIFY(QFile::rename(path("other"), path("page")));
    QVERIFY(FileStamp::ofPath(path("page")) != replaced);

    QVERIFY(FileStamp::ofPath(path("missing")).isNull());
    QVERIFY(FileStamp::ofPath(path("missing")) == FileStamp());
    QVERIFY(FileStamp() != replaced);
}

// The stamp of a save is that of the file it wrote, even when another
// program replaces that file the moment it is in place; a failed save
// leaves the caller's stamp alone.
void TestFileHelpers::atomicSaveStampsTheFileItWrote()
{
    // Over an existing file, as a save is.
    QVERIFY(writeWholeFile(path("page"), "old"));
    const auto writeOurs = [](QIODevice *device) { return device->write("ours") == 4; };
    FileStamp saved;
    FileStamp stamp;
    {
        AfterRename other([&] {
            saved = FileStamp::ofPath(path("page"));
            QFile inPlace(path("page"));
            if (inPlace.open(QIODevice::WriteOnly | QIODevice::Append))
                inPlace.write(", and theirs");
        });
        QVERIFY(saveAtomically(path("page"), writeOurs, QIODevice::WriteOnly, &stamp));
        QVERIFY(other.ran());
    }
    QCOMPARE(readWholeFile(path("page")), QByteArray("ours, and theirs"));
    QVERIFY(!saved.isNull());
    QVERIFY(stamp == saved);
    QCOMPARE(stamp.size(), qint64(4));
    QVERIFY(stamp != FileStamp::ofPath(path("page")));

    const FileStamp before = stamp;
    QVERIFY(!saveAtomically(path("missing/page"), writeOurs, QIODevice::WriteOnly, &stamp));
    QVERIFY(!saveAtomically(path("page"), [](QIODevice *) { return false; }, QIODevice::WriteOnly, &stamp));
    QVERIFY(stamp == before);
}

void TestFileHelpers::newFileNeverReplaces_data()
{
    QTest::addColumn<QString>("name");
    // "file", "link" (to nothing), "folder" or nothing at the name before
    // the save.
    QTest::addColumn<QString>("present");
    // "made meanwhile": another program makes the file right before the
    // save places its own; "no such rename": the file system knows no
    // rename that refuses to replace; "cut short": a file size limit.
    QTest::addColumn<QString>("event");
    QTest::addColumn<bool>("saved");
    QTest::newRow("nothing there") << "page" << "" << "" << true;
    QTest::newRow("a file") << "page" << "file" << "" << false;
    // Written through, the file would land wherever the link points.
    QTest::newRow("a link to nothing") << "page" << "link" << "" << false;
    QTest::newRow("a folder") << "page" << "folder" << "" << false;
    QTest::newRow("a file made meanwhile") << "page" << "" << "made meanwhile" << false;
    QTest::newRow("no such rename") << "page" << "" << "no such rename" << true;
    QTest::newRow("cut short") << "page" << "" << "cut short" << false;
    // No room is left for a longer name of the file being written.
    QTest::newRow("as long a name as the folder takes") << QString(NAME_MAX, 'n') << "" << "" << true;
}

// A new file is made whole or not at all, and never takes the place of
// anything at its name, also of what appears there while it is written;
// nothing of it is left beside.
void TestFileHelpers::newFileNeverReplaces()
{
    QFETCH(QString, name);
    QFETCH(QString, present);
    QFETCH(QString, event);
    QFETCH(bool, saved);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString target = folder.filePath(name);
    if (present == "file")
        QVERIFY(writeWholeFile(target, "theirs"));
    if (present == "link")
        QVERIFY(QFile::link(folder.filePath("gone"), target));
    if (present == "folder")
        QVERIFY(QDir(folder.path()).mkdir(name));

    const QByteArray ours(64 * 1024, 'o');
    const auto writeOurs = [&ours](QIODevice *device) { return device->write(ours) == ours.size(); };
    std::unique_ptr<BeforePlacing> hook;
    if (event == "made meanwhile") {
        hook = std::make_unique<BeforePlacing>(QFile::encodeName(target).toStdString(), [&target] {
            return writeWholeFile(target, "theirs") ? 0 : EIO;
        });
    }
    if (event == "no such rename") {
        hook = std::make_unique<BeforePlacing>(QFile::encodeName(target).toStdString(), [] { return EINVAL; });
    }
    std::unique_ptr<FileSizeLimit> limit;
    if (event == "cut short") {
        limit = std::make_unique<FileSizeLimit>(1024);
        QVERIFY(limit->isActive());
    }
    FileStamp stamp;
    QCOMPARE(saveAtomically(target, writeOurs, QIODevice::WriteOnly | QIODevice::NewOnly, &stamp), saved);
    limit.reset();
    if (hook)
        QVERIFY(hook->ran());

    QStringList expected;
    if (saved || !present.isEmpty() || event == "made meanwhile")
        expected.append(name);
    QCOMPARE(QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             expected);
    if (saved) {
        QCOMPARE(readWholeFile(target), ours);
        QVERIFY(stamp == FileStamp::ofPath(target));
    } else {
        QVERIFY(stamp.isNull());
    }
    if (present == "file" || event == "made meanwhile")
        QCOMPARE(readWholeFile(target), QByteArray("theirs"));
    if (present == "link")
        QVERIFY(QFileInfo(target).isSymLink() && !QFileInfo::exists(folder.filePath("gone")));
}

void TestFileHelpers::replacesNothingButARegularFile_data()
{
    // What the saved name "page" is: a node, or links ("link to ...") to
    // the next name ("node", then "real") and so on to a node at the end.
    QTest::addColumn<QString>("present");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("reason");

    const QString notRegular = "it is not a regular file";
    QTest::newRow("nothing") << "nothing" << true << QString();
    QTest::newRow("a regular file") << "file" << true << QString();
    // The file they lead to is written, and the links stay links.
    QTest::newRow("a link to a regular file") << "link to file" << true << QString();
    QTest::newRow("a link to a link to a regular file") << "link to link to file" << true << QString();
    QTest::newRow("a link to nothing") << "link to nothing" << true << QString();
    // Renamed over, a device node became a regular file; written into, a
    // disk's would be overwritten.
    QTest::newRow("a character device") << "device" << false << notRegular;
    QTest::newRow("a link to a character device") << "link to device" << false << notRegular;
    QTest::newRow("a link to a link to a character device") << "link to link to device" << false << notRegular;
    // Opened for writing, a FIFO without a reader waits for one for ever.
    QTest::newRow("a FIFO") << "fifo" << false << notRegular;
    QTest::newRow("a link to a FIFO") << "link to fifo" << false << notRegular;
    QTest::newRow("a socket") << "socket" << false << notRegular;
    QTest::newRow("a link to a folder") << "link to folder" << false << "it is a folder";
    QTest::newRow("a loop of links") << "loop" << false << "Too many levels of symbolic links";
}

// Whatever the path leads to, the save writes a regular file or nothing:
// a node (device, FIFO, socket) is never replaced nor written into, links
// are followed and stay, a refusal says why, nothing waits and nothing is
// left beside.
void TestFileHelpers::replacesNothingButARegularFile()
{
    QFETCH(QString, present);
    QFETCH(bool, saved);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QStringList names{"page", "node", "real"};
    const int links = present.count("link to ");
    const QString end = folder.filePath(names.at(links));
    const QString node = present.mid(links * 8);
    for (int i = 0; i < links; ++i)
        QVERIFY(QFile::link(names.at(i + 1), folder.filePath(names.at(i))));
    std::unique_ptr<FifoWatch> fifo;
    std::unique_ptr<SocketFile> socket;
    if (node == "file") {
        QVERIFY(writeWholeFile(end, "theirs"));
    } else if (node == "device") {
        if (::geteuid() != 0)
            QSKIP("only root may make a device node");
        // The null device's numbers: nothing is lost should a fault write
        // into it.
        QCOMPARE(::mknod(QFile::encodeName(end).constData(), S_IFCHR | 0666, makedev(1, 3)), 0);
    } else if (node == "fifo") {
        fifo = std::make_unique<FifoWatch>(end);
        QVERIFY(fifo->isMade());
    } else if (node == "socket") {
        socket = std::make_unique<SocketFile>(end);
        QVERIFY(socket->isBound());
    } else if (node == "folder") {
        QVERIFY(QDir(folder.path()).mkdir(names.at(links)));
    } else if (node == "loop") {
        QVERIFY(QFile::link("node", folder.filePath("page")) && QFile::link("page", folder.filePath("node")));
    }
    const QString before = kindAt(end);

    const QByteArray ours = "ours";
    QString failure = "left over";
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(saveAtomically(folder.filePath("page"),
                            [&ours](QIODevice *device) { return device->write(ours) == ours.size(); },
                            QIODevice::WriteOnly, nullptr, &failure),
             saved);
    QVERIFY2(clock.elapsed() < 2000, "waited");
    QCOMPARE(failure, reason);
    if (fifo)
        QVERIFY(!fifo->releasedAReader());
    for (int i = 0; i < links; ++i)
        QCOMPARE(kindAt(folder.filePath(names.at(i))), QString("link"));
    if (saved) {
        QVERIFY2(kindAt(end).startsWith("file"), qPrintable(kindAt(end)));
        QCOMPARE(readWholeFile(end), ours);
    } else {
        // The same node: a device keeps its numbers.
        QCOMPARE(kindAt(end), before);
    }
    const QStringList left =
        QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QVERIFY2(left.filter(".loomdraw-").isEmpty(), qPrintable(left.join(' ')));
}

void TestFileHelpers::replacedFileKeepsItsMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("umask");
    QTest::newRow("0644") << 0644 << 022;
    QTest::newRow("0600, umask 0") << 0600 << 0;
    QTest::newRow("0755, umask 077") << 0755 << 077;
    QTest::newRow("0666, umask 077") << 0666 << 077;
    // Root writes a read-only file as it writes any: it stays read-only.
    // Others may not write it, and it stays as it was.
    QTest::newRow("0444") << 0444 << 022;
    QTest::newRow("0400, umask 077") << 0400 << 077;
}

// A replaced file has exactly the permissions it had, whatever the umask,
// and whoever saves it, root included.
void TestFileHelpers::replacedFileKeepsItsMode()
{
    QFETCH(int, mode);
    QFETCH(int, umask);
    const QString page = path("page");
    QVERIFY(writeWholeFile(page, "theirs"));
    QCOMPARE(::chmod(QFile::encodeName(page).constData(), mode_t(mode)), 0);
    const mode_t saved = ::umask(mode_t(umask));
    QString failure;
    const bool written = writeWholeFile(page, "ours", &failure);
    ::umask(saved);
    const bool mayWrite = ::geteuid() == 0 || (mode & 0200);
    QCOMPARE(written, mayWrite);
    QCOMPARE(failure, mayWrite ? QString() : QString("Permission denied"));
    QCOMPARE(readWholeFile(page), mayWrite ? QByteArray("ours") : QByteArray("theirs"));
    struct stat status;
    QCOMPARE(::stat(QFile::encodeName(page).constData(), &status), 0);
    QCOMPARE(int(status.st_mode & 07777), mode);
}

// An image is written as its pixmap would be: an opaque picture in a format
// with alpha gets a PNG without alpha, the same bytes as through a pixmap.
void TestFileHelpers::saveImageWritesAlphaOnlyWhenSeeThrough()
{
    QImage opaque(40, 30, QImage::Format_ARGB32_Premultiplied);
    opaque.fill(QColor(200, 40, 40));
    QImage seeThrough = opaque;
    seeThrough.setPixelColor(5, 5, QColor(200, 40, 40, 100));
    const QString opaqueFile = QDir(m_dir->path()).filePath("opaque.png");
    const QString seeThroughFile = QDir(m_dir->path()).filePath("through.png");
    const QString pixmapFile = QDir(m_dir->path()).filePath("pixmap.png");
    QVERIFY(saveImageToFile(opaque, opaqueFile));
    QVERIFY(saveImageToFile(seeThrough, seeThroughFile));
    QVERIFY(savePixmapToFile(QPixmap::fromImage(opaque), pixmapFile));
    QVERIFY(!QImage(opaqueFile).hasAlphaChannel());
    QVERIFY(QImage(seeThroughFile).hasAlphaChannel());
    QCOMPARE(QImage(seeThroughFile).pixelColor(5, 5).alpha(), 100);
    QFile a(opaqueFile), b(pixmapFile);
    QVERIFY(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    QCOMPARE(a.readAll(), b.readAll());
    QVERIFY(!saveImageToFile(QImage(), opaqueFile));
}

QTEST_MAIN(TestFileHelpers)
#include "tst_filehelpers.moc"
