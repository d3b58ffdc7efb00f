// The user settings: where the file lives, what load() reads, and that a
// missing file or missing entries read as empty texts. QSettings is the
// oracle of the file's text: what it writes reads back, and what is written
// reads back through it.
#include "app/usersettings.h"
#include "model/files/filehelpers.h"
#include "support/childwait.h"
#include "support/filesizelimit.h"
#include "support/fulldisks.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

namespace {

// Set in a child run of this program: load the settings without the test
// mode of the standard paths and print them.
const char *const PrintSettingsVariable = "LOOMDRAW_TEST_PRINT_SETTINGS";

int printSettings(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    UserSettings &settings = UserSettings::instance();
    settings.load();
    QTextStream(stdout) << settings.themeName() << '|' << settings.userId() << '|'
                        << settings.lastVersion() << '|' << settings.email();
    return 0;
}

const QByteArray fullFile = "[General]\n"
                            "themeName=Olive\n"
                            "userId=u-42\n"
                            "lastVersion=2.1\n"
                            "email=j\xc3\xbcrgen@example.org\n";

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Texts as the program and the users may hold them, odd characters
// included.
void addTexts()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << QStringLiteral("u-42");
    QTest::newRow("empty") << QString();
    QTest::newRow("at sign first") << QStringLiteral("@home");
    QTest::newRow("typed form as text") << QStringLiteral("@Variant(x)");
    QTest::newRow("separators") << QStringLiteral("a,b;c=d");
    QTest::newRow("blanks at both ends") << QStringLiteral("  padded  ");
    QTest::newRow("quotes and backslashes") << QStringLiteral("say \"hi\" \\ bye");
    QTest::newRow("line breaks and tabs") << QStringLiteral("one\ntwo\r\tthree");
    QTest::newRow("control characters before digits") << (QStringLiteral("a") + QChar(1) + QStringLiteral("1f") + QChar(0) + QStringLiteral("7"));
    QTest::newRow("beyond Latin-1") << QStringLiteral("j\u00fcrgen@\u4f8b\u3048.jp");
    QTest::newRow("byte order mark first") << (QChar(0xFEFF) + QStringLiteral("x"));
    QTest::newRow("comment and section signs") << QStringLiteral("#1 [x] ;y");
}

} // namespace

class TestUserSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void readsAllFourTexts();
    void readsMissingEntriesAsEmpty();
    void forgetsTextsOfAFileThatIsGone();
    void livesUnderTheConfigurationHome();
    void savesAllFourTextsAtOnce();
    void saveThatCannotWriteSaysSo_data();
    void saveThatCannotWriteSaysSo();
    void damagedValuesReadAsEmpty_data();
    void damagedValuesReadAsEmpty();
    void saveAfterALineWithoutEqualsSucceeds();
    void filesNotOursLeaveTheTextsEmptyWithoutAWord_data();
    void filesNotOursLeaveTheTextsEmptyWithoutAWord();
    void damagedFilesAreKeptAsideAndSaid_data();
    void damagedFilesAreKeptAsideAndSaid();
    void eachDamageIsKeptOnce();
    void noSaveReplacesADamagedFileWithoutACopy_data();
    void noSaveReplacesADamagedFileWithoutACopy();
    void readsWhatQSettingsWrites_data();
    void readsWhatQSettingsWrites();
    void writesWhatQSettingsReads_data();
    void writesWhatQSettingsReads();
    void readsHandEditedLinesAsQSettingsDoes_data();
    void readsHandEditedLinesAsQSettingsDoes();

private:
    // Where the settings live in this process: the standard paths' test
    // mode puts the configuration folder below the (temporary) home.
    QString settingsFile() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
            + "/Loomdraw/Loomdraw.ini";
    }
    // The n-th copy of a damaged settings file.
    QString copy(int n = 1) const { return settingsFile() + ".bak" + (n > 1 ? QString::number(n) : QString()); }
    // The text said of a damaged file, "%1" and "%2" standing for the file
    // and its first copy.
    QString withPaths(const QString &text) const { return QString(text).arg(settingsFile(), copy()); }

    QTemporaryDir m_home;
};

void TestUserSettings::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Before the first settings object: the folders are read once.
    qputenv("HOME", QFile::encodeName(m_home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.path() + "/config"));
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(settingsFile().startsWith(m_home.path()));
}

void TestUserSettings::cleanup()
{
    // The settings with the copies kept beside them.
    QDir(QFileInfo(settingsFile()).path()).removeRecursively();
}

void TestUserSettings::readsAllFourTexts()
{
    QVERIFY(writeFile(settingsFile(), fullFile));
    UserSettings &settings = UserSettings::instance();
    settings.load();
    QCOMPARE(settings.themeName(), QString("Olive"));
    QCOMPARE(settings.userId(), QString("u-42"));
    QCOMPARE(settings.lastVersion(), QString("2.1"));
    QCOMPARE(settings.email(), QString("j\u00fcrgen@example.org"));
}

void TestUserSettings::readsMissingEntriesAsEmpty()
{
    QVERIFY(writeFile(settingsFile(), "[General]\nuserId=u-7\n"));
    UserSettings &settings = UserSettings::instance();
    settings.load();
    QCOMPARE(settings.userId(), QString("u-7"));
    QCOMPARE(settings.themeName(), QString());
    QCOMPARE(settings.lastVersion(), QString());
    QCOMPARE(settings.email(), QString());
}

void TestUserSettings::forgetsTextsOfAFileThatIsGone()
{
    QVERIFY(writeFile(settingsFile(), fullFile));
    UserSettings &settings = UserSettings::instance();
    settings.load();
    QVERIFY(QFile::remove(settingsFile()));
    settings.load();
    QCOMPARE(settings.themeName(), QString());
    QCOMPARE(settings.userId(), QString());
    QCOMPARE(settings.lastVersion(), QString());
    QCOMPARE(settings.email(), QString());
}

// The program runs without the test mode; its file is then
// $XDG_CONFIG_HOME/Loomdraw/Loomdraw.ini.
void TestUserSettings::livesUnderTheConfigurationHome()
{
    QTemporaryDir configuration;
    QVERIFY(configuration.isValid());
    QVERIFY(writeFile(configuration.path() + "/Loomdraw/Loomdraw.ini", fullFile));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(PrintSettingsVariable, "1");
    environment.insert("XDG_CONFIG_HOME", configuration.path());
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(childWaitMilliseconds));
    QCOMPARE(child.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(child.readAllStandardOutput()),
             QString("Olive|u-42|2.1|j\u00fcrgen@example.org"));
}

void TestUserSettings::savesAllFourTextsAtOnce()
{
    QVERIFY(writeFile(settingsFile(), fullFile));
    UserSettings &settings = UserSettings::instance();
    settings.load();
    settings.setThemeName("Gray");
    settings.setLastVersion("2.2");
    // Memory only, until the save.
    settings.load();
    QCOMPARE(settings.themeName(), QString("Olive"));
    settings.setThemeName("Gray");
    settings.setLastVersion("2.2");
    QVERIFY(settings.save());

    QSettings saved(settingsFile(), QSettings::IniFormat);
    saved.setIniCodec("UTF-8");
    QCOMPARE(saved.allKeys().size(), 4);
    QCOMPARE(saved.value("themeName").toString(), QString("Gray"));
    QCOMPARE(saved.value("userId").toString(), QString("u-42"));
    QCOMPARE(saved.value("lastVersion").toString(), QString("2.2"));
    QCOMPARE(saved.value("email").toString(), QString("j\u00fcrgen@example.org"));
    settings.load();
    QCOMPARE(settings.themeName(), QString("Gray"));
    QCOMPARE(settings.email(), QString("j\u00fcrgen@example.org"));
}

// A save that fails keeps the texts and names the file and the system's
// reason on the error stream: a file where the settings' folder belongs
// (which blocks every save, for root too), a file size limit, a full disk.
void TestUserSettings::saveThatCannotWriteSaysSo_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a file in the folder's place") << "file" << "its folder cannot be made";
    QTest::newRow("a file size limit") << "size limit" << "File too large";
    QTest::newRow("a full disk") << "full disk" << "No space left on device";
}

void TestUserSettings::saveThatCannotWriteSaysSo()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, reason);
    const QString folder = QFileInfo(settingsFile()).path();
    QVERIFY(QDir(folder).removeRecursively());
    std::unique_ptr<FullDisks> disks;
    std::unique_ptr<FileSizeLimit> limit;
    if (obstacle == "file") {
        QVERIFY(writeFile(folder, "in the way"));
    } else if (obstacle == "size limit") {
        limit = std::make_unique<FileSizeLimit>(16);
    } else {
        disks = std::make_unique<FullDisks>();
        if (!disks->isActive())
            QSKIP("no mount namespace of our own here; the file size limit stands for a full disk");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(disks->cover(folder));
    }
    UserSettings &settings = UserSettings::instance();
    settings.setThemeName("Blue");
    QTest::ignoreMessage(QtWarningMsg, qPrintable("Loomdraw: cannot save the settings to " + settingsFile() + ": "
                                                  + reason));
    QVERIFY(!settings.save());
    limit.reset();
    disks.reset();
    QCOMPARE(settings.themeName(), QString("Blue"));
    if (obstacle == "file")
        QVERIFY(QFile::remove(folder));
    QVERIFY(!QFileInfo(settingsFile()).exists());
}

// A value that is not plain text reads as empty and never as a Qt type of
// its own (a typed list whose count asks for gigabytes stopped every start);
// the other texts of the file still read.
void TestUserSettings::damagedValuesReadAsEmpty_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("userId");
    QTest::addColumn<bool>("damaged");
    const QByteArray hugeList = "@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)";
    QTest::newRow("list of two thousand million") << hugeList << QString() << true;
    QTest::newRow("same, quoted") << '"' + hugeList + '"' << QString() << true;
    QTest::newRow("date") << QByteArray("@DateTime(\\0\\0\\0\\x10\\0)") << QString() << true;
    QTest::newRow("bytes") << QByteArray("@ByteArray(u-1)") << QString() << true;
    QTest::newRow("rectangle") << QByteArray("@Rect(1 2 3 4)") << QString() << true;
    QTest::newRow("invalid") << QByteArray("@Invalid()") << QString() << true;
    QTest::newRow("list") << QByteArray("u-1, u-2") << QString() << true;
    QTest::newRow("escaped at sign") << QByteArray("@@u-1") << QString("@u-1") << false;
    QTest::newRow("text form") << QByteArray("@String(u-1)") << QString("u-1") << false;
    QTest::newRow("unknown form") << QByteArray("@Thing(u-1)") << QString("@Thing(u-1)") << false;
}

// A value that is no text makes the file damaged: it is kept aside before
// the save replaces it.
void TestUserSettings::damagedValuesReadAsEmpty()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, userId);
    QFETCH(bool, damaged);
    const QByteArray bytes = "[General]\nthemeName=Olive\nuserId=" + value + "\nemail=a@b.org\n";
    QVERIFY(writeFile(settingsFile(), bytes));
    UserSettings &settings = UserSettings::instance();
    if (damaged)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("is damaged: it holds values that are no text"));
    settings.load();
    QCOMPARE(!settings.damageReport().isEmpty(), damaged);
    QCOMPARE(readWholeFile(copy()), damaged ? bytes : QByteArray());
    QCOMPARE(settings.userId(), userId);
    QCOMPARE(settings.themeName(), QString("Olive"));
    QCOMPARE(settings.email(), QString("a@b.org"));
    // The file is replaced whole by the next save, which reads it back.
    settings.setLastVersion("2.2");
    QVERIFY(settings.save());
    settings.load();
    QCOMPARE(settings.userId(), userId);
    QCOMPARE(settings.lastVersion(), QString("2.2"));
}

// What the file held before has no say in whether a save succeeded. A
// file of its own, which this process has not read before the save.
void TestUserSettings::saveAfterALineWithoutEqualsSucceeds()
{
    const QString path = m_home.filePath(QStringLiteral("format-error/Loomdraw.ini"));
    QVERIFY(writeFile(path, "[General]\nthemeName=Blue\nnot a setting\n"));
    UserSettings &settings = UserSettings::instance();
    settings.setThemeName("Gray");
    QVERIFY(settings.save(path));
    settings.setThemeName(QString());
    settings.load(path);
    QCOMPARE(settings.themeName(), QString("Gray"));
}

// Nothing of ours is in a file that is no regular file, and nothing there
// to keep: a link to the null device is the usual way to throw the
// settings away.
void TestUserSettings::filesNotOursLeaveTheTextsEmptyWithoutAWord_data()
{
    QTest::addColumn<QString>("kind"); // "folder", "fifo", or the target of a link
    QTest::newRow("folder") << "folder";
    QTest::newRow("FIFO") << "fifo";
    QTest::newRow("a link to the null device") << "/dev/null";
}

void TestUserSettings::filesNotOursLeaveTheTextsEmptyWithoutAWord()
{
    QFETCH(QString, kind);
    QVERIFY(writeFile(settingsFile(), fullFile));
    UserSettings &settings = UserSettings::instance();
    settings.load();
    QVERIFY(QFile::remove(settingsFile()));
    if (kind == "folder")
        QVERIFY(QDir().mkpath(settingsFile()));
    else if (kind == "fifo")
        QCOMPARE(mkfifo(QFile::encodeName(settingsFile()).constData(), 0600), 0);
    else
        QVERIFY(QFile::link(kind, settingsFile()));
    settings.load();
    QCOMPARE(settings.themeName(), QString());
    QCOMPARE(settings.userId(), QString());
    QCOMPARE(settings.email(), QString());
    QCOMPARE(settings.damageReport(), QString());
    QVERIFY(!QFileInfo::exists(copy()));
}

// A file that does not read as it was written, as it stands after start:
// the texts that read keep their values and the others are empty (none
// with a character in place of a byte), its bytes are kept aside as they
// were before anything is written, and that is said on the error stream
// and for the window's box. The next save writes what was kept, which reads
// back whole.
void TestUserSettings::damagedFilesAreKeptAsideAndSaid_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("texts"); // themeName, userId, lastVersion, email
    QTest::addColumn<QString>("said");      // %1 the file, %2 its copy

    const QString kept = " Its text is kept in \"%2\".";
    const auto damaged = [&kept](const QString &why, const QString &read) {
        return "The settings file \"%1\" is damaged: " + why + ".\n" + read + kept;
    };
    const auto noText = [](int line) {
        return QStringLiteral("it holds bytes that are no text (the first on line %1)").arg(line);
    };
    const QString noValue = "it holds values that are no text";
    const auto keptOnly = [](const QString &keys) {
        return "These settings read and are kept: " + keys + "; the others start empty.";
    };
    const QString noneRead = "No setting in it could be read: the settings start empty.";
    const QStringList none{"", "", "", ""};
    const QString text = QString::fromUtf8(fullFile);
    const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);

    QTest::newRow("a byte that is no UTF-8 in a text")
        << QByteArray(fullFile).replace("\xc3\xbc", "\xfc") << QStringList{"Olive", "u-42", "2.1", ""}
        << damaged(noText(5), keptOnly("themeName, userId, lastVersion"));
    QTest::newRow("a sequence cut at the end of its line")
        << QByteArray("[General]\nthemeName=Olive\nuserId=u-\xe2\x82\nemail=a@b.org\n")
        << QStringList{"Olive", "", "", "a@b.org"} << damaged(noText(3), keptOnly("themeName, email"));
    QTest::newRow("a NUL in a text, texts after it")
        << QByteArray("[General]\nthemeName=Olive\nuserId=u-") + '\0' + "-42\nlastVersion=2.1\nemail=a@b.org\n"
        << QStringList{"Olive", "", "2.1", "a@b.org"}
        << damaged(noText(3), keptOnly("themeName, lastVersion, email"));
    QTest::newRow("a quoted text going on over a damaged line")
        << QByteArray("[General]\nemail=\"a\n\xff\"\nuserId=u-42\n") << QStringList{"", "u-42", "", ""}
        << damaged(noText(3), keptOnly("userId"));
    QTest::newRow("a byte that is no UTF-8 in a comment only")
        << "; caf\xe9\n" + fullFile << QStringList{"Olive", "u-42", "2.1", "j\u00fcrgen@example.org"}
        << damaged(noText(1), "All its settings read and are kept.");
    QTest::newRow("UTF-16 with a byte order mark") << "\xff\xfe" + utf16 << none
                                                   << damaged("it is UTF-16 text, not UTF-8", noneRead);
    QTest::newRow("UTF-16 without one") << utf16 << none << damaged(noText(1), noneRead);
    QTest::newRow("a value of another type")
        << QByteArray(fullFile).replace("u-42", "@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)")
        << QStringList{"Olive", "", "2.1", "j\u00fcrgen@example.org"}
        << damaged(noValue, keptOnly("themeName, lastVersion, email"));
    QTest::newRow("a list") << QByteArray(fullFile).replace("2.1", "2.1, 2.2")
                            << QStringList{"Olive", "u-42", "", "j\u00fcrgen@example.org"}
                            << damaged(noValue, keptOnly("themeName, userId, email"));
    QTest::newRow("larger than a mebibyte")
        << fullFile + QByteArray(1024 * 1024, ' ') << none
        << "The settings file \"%1\" could not be read: it is larger than "
            + QLocale::system().formattedDataSize(1024 * 1024) + ".\nThe settings start empty." + kept;
}

void TestUserSettings::damagedFilesAreKeptAsideAndSaid()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, texts);
    QFETCH(QString, said);
    QVERIFY(writeFile(settingsFile(), bytes));
    UserSettings &settings = UserSettings::instance();
    QTest::ignoreMessage(QtWarningMsg, qPrintable("Loomdraw: " + withPaths(said)));
    settings.load();
    QCOMPARE(QStringList({settings.themeName(), settings.userId(), settings.lastVersion(), settings.email()}), texts);
    QCOMPARE(settings.damageReport(), withPaths(said));
    QCOMPARE(readWholeFile(copy()), bytes);
    QCOMPARE(readWholeFile(settingsFile()), bytes);

    QVERIFY(settings.save());
    QCOMPARE(readWholeFile(copy()), bytes);
    settings.load();
    QCOMPARE(settings.damageReport(), QString());
    QCOMPARE(QStringList({settings.themeName(), settings.userId(), settings.lastVersion(), settings.email()}), texts);
    QVERIFY(!QFileInfo::exists(copy(2)));
}

// A start with the same damaged file keeps no second copy of it; a file
// damaged otherwise later gets a copy of its own, beside the first.
void TestUserSettings::eachDamageIsKeptOnce()
{
    const QByteArray first = "[General]\nuserId=u-\xff\n";
    const QByteArray second = "[General]\nemail=\xfe\n";
    UserSettings &settings = UserSettings::instance();
    const auto loadKeptIn = [&settings](const QString &copy) {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(
                                               " Its text is kept in \"" + copy + "\".") + '$'));
        settings.load();
    };
    QVERIFY(writeFile(settingsFile(), first));
    loadKeptIn(copy());
    loadKeptIn(copy());
    QVERIFY(writeFile(settingsFile(), second));
    loadKeptIn(copy(2));
    loadKeptIn(copy(2));
    QCOMPARE(readWholeFile(copy()), first);
    QCOMPARE(readWholeFile(copy(2)), second);
    QVERIFY(!QFileInfo::exists(copy(3)));
}

// While no copy of a damaged file can be made, no save replaces it; a save
// once the copy can be made makes it first. Forced by a file size limit and
// a full disk, and by a file larger than any copy is made of.
void TestUserSettings::noSaveReplacesADamagedFileWithoutACopy_data()
{
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("reason"); // the system's for the copy; empty: none
    QTest::newRow("a file size limit") << "size limit" << "File too large";
    QTest::newRow("a full disk") << "full disk" << "No space left on device";
    QTest::newRow("larger than a copy is made of") << "huge" << "";
}

void TestUserSettings::noSaveReplacesADamagedFileWithoutACopy()
{
    QFETCH(QString, obstacle);
    QFETCH(QString, reason);
    const QString folder = QFileInfo(settingsFile()).path();
    QVERIFY(QDir().mkpath(folder));
    std::unique_ptr<FullDisks> disks;
    std::unique_ptr<FileSizeLimit> limit;
    QByteArray bytes = QByteArray(fullFile).replace("\xc3\xbc", "\xfc");
    if (obstacle == "full disk") {
        disks = std::make_unique<FullDisks>();
        if (!disks->isActive())
            QSKIP("no mount namespace of our own here; the file size limit stands for a full disk");
        QVERIFY(disks->coverWithDisk(folder, 64 * 1024));
        QVERIFY(writeFile(settingsFile(), bytes));
        QVERIFY(FullDisks::fill(folder, 0));
    } else if (obstacle == "size limit") {
        QVERIFY(writeFile(settingsFile(), bytes));
        limit = std::make_unique<FileSizeLimit>(16);
        QVERIFY(limit->isActive());
    } else {
        QVERIFY(writeFile(settingsFile(), bytes));
        QVERIFY(QFile::resize(settingsFile(), (qint64(1) << 30) + 1));
        bytes.clear();
    }
    const QString notKept = "No copy of it could be made" + (reason.isEmpty() ? QString() : " (" + reason + ")")
        + ", so no setting is saved over it.";
    UserSettings &settings = UserSettings::instance();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QRegularExpression::escape(notKept) + "$"));
    settings.load();
    QVERIFY(settings.damageReport().endsWith(notKept));
    settings.setThemeName("Blue");
    const QString notSaved = "Loomdraw: cannot save the settings to " + settingsFile()
        + ": no copy of its damaged text could be kept" + (reason.isEmpty() ? QString() : " (" + reason + ")");
    QTest::ignoreMessage(QtWarningMsg, qPrintable(notSaved));
    QVERIFY(!settings.save());
    QVERIFY(!QFileInfo::exists(copy()));
    if (bytes.isEmpty()) {
        QCOMPARE(QFileInfo(settingsFile()).size(), (qint64(1) << 30) + 1);
        return;
    }
    QCOMPARE(readWholeFile(settingsFile()), bytes);

    limit.reset();
    if (disks)
        QVERIFY(QFile::remove(folder + "/filler"));
    QVERIFY(settings.save());
    QCOMPARE(readWholeFile(copy()), bytes);
    QVERIFY(settings.damageReport().endsWith(" Its text is kept in \"" + copy() + "\"."));
    settings.load();
    QCOMPARE(settings.themeName(), QString("Blue"));
    QCOMPARE(settings.userId(), QString("u-42"));
    disks.reset();
}

void TestUserSettings::readsWhatQSettingsWrites_data()
{
    addTexts();
}

// Each text in a file of its own: QSettings keeps what it read of a file
// for the rest of the process.
void TestUserSettings::readsWhatQSettingsWrites()
{
    QFETCH(QString, text);
    const QString path = m_home.filePath(QStringLiteral("written/%1.ini").arg(QTest::currentDataTag()));
    {
        QSettings written(path, QSettings::IniFormat);
        written.setIniCodec("UTF-8");
        written.setValue("email", text);
        written.setValue("userId", "u-1");
    }
    UserSettings &settings = UserSettings::instance();
    settings.load(path);
    QCOMPARE(settings.email(), text);
    QCOMPARE(settings.userId(), QString("u-1"));
}

void TestUserSettings::writesWhatQSettingsReads_data()
{
    addTexts();
    QTest::newRow("beyond the basic plane") << QString::fromUcs4(U"\U0001F600 smile");
    QTest::newRow("unpaired surrogates") << (QChar(0xD800) + QStringLiteral("a") + QChar(0xDC00));
}

void TestUserSettings::writesWhatQSettingsReads()
{
    QFETCH(QString, text);
    const QString path = m_home.filePath(QStringLiteral("read/%1.ini").arg(QTest::currentDataTag()));
    UserSettings &settings = UserSettings::instance();
    QVERIFY(writeFile(path, "[General]\nemail=x\n"));
    settings.load(path);
    settings.setThemeName(text);
    QVERIFY(settings.save(path));
    QSettings saved(path, QSettings::IniFormat);
    saved.setIniCodec("UTF-8");
    QCOMPARE(saved.value("themeName").toString(), text);
    QCOMPARE(saved.value("email").toString(), QString("x"));
    settings.load(path);
    QCOMPARE(settings.themeName(), text);
}

void TestUserSettings::readsHandEditedLinesAsQSettingsDoes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("blanks around the equals sign") << QByteArray("[General]\n  email =  a b  \n");
    QTest::newRow("keys before any section") << QByteArray("email=top\n[Other]\nemail=other\n");
    QTest::newRow("section in lower case") << QByteArray("[Other]\nemail=other\n[general]\nemail=x\n");
    QTest::newRow("repeated key") << QByteArray("[General]\nemail=1\nemail=2\n");
    QTest::newRow("comments") << QByteArray("; note\n[General]\nemail=a ; b\n;email=c\n");
    QTest::newRow("quoted parts") << QByteArray("[General]\nemail=x \"y, z\"  \"w\" v\n");
    QTest::newRow("quote across lines") << QByteArray("[General]\nemail=\"a\nb\"\nuserId=u\n");
    QTest::newRow("escapes") << QByteArray("[General]\nemail=\\101\\x42\\q\\?\\'\\x10000041\n");
    QTest::newRow("line continued") << QByteArray("[General]\nemail=a\\\nb\nuserId=u\n");
    QTest::newRow("Windows line ends") << QByteArray("[General]\r\nemail=a\r\nuserId=u\r\n");
    QTest::newRow("line without equals") << QByteArray("[General]\nnothing\nemail=a\n");
    QTest::newRow("empty value") << QByteArray("[General]\nemail=\n");
    QTest::newRow("key in another group") << QByteArray("[General]\nx/email=a\n");
}

// The oracle runs on a file it has never seen in this process.
void TestUserSettings::readsHandEditedLinesAsQSettingsDoes()
{
    QFETCH(QByteArray, file);
    const QString path = m_home.filePath(QStringLiteral("edited/%1.ini").arg(QTest::currentDataTag()));
    QVERIFY(writeFile(path, file));
    QSettings oracle(path, QSettings::IniFormat);
    oracle.setIniCodec("UTF-8");
    UserSettings &settings = UserSettings::instance();
    settings.load(path);
    QCOMPARE(settings.email(), oracle.value("email").toString());
    QCOMPARE(settings.userId(), oracle.value("userId").toString());
}

// A run with PrintSettingsVariable set only prints the settings; every other
// run is the test.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsSet(PrintSettingsVariable))
        return printSettings(argc, argv);
    QCoreApplication application(argc, argv);
    TestUserSettings test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_usersettings.moc"
