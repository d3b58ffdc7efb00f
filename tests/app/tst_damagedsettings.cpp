// Damaged user settings as the built program starts with them: before the
// start saves its theme, the file's bytes are kept aside as they were; the
// texts that read keep their values, the others start empty; a box and the
// error stream say so. The next start finds the file it saved and says
// nothing.
#include "app/programfixture.h"
#include "app/programprocess.h"

#include <QLocale>
#include <QSettings>
#include <QtTest>

using namespace programfixture;
using programprocess::Sandbox;

namespace {

const QByteArray fullFile = "[General]\n"
                            "themeName=Olive\n"
                            "userId=u-42\n"
                            "lastVersion=2.1\n"
                            "email=j\xc3\xbcrgen@example.org\n";

// The four texts of a settings file, as QSettings reads them.
QStringList textsOf(const QString &path)
{
    QSettings settings(path, QSettings::IniFormat);
    settings.setIniCodec("UTF-8");
    QStringList texts;
    for (const char *key : {"themeName", "userId", "lastVersion", "email"})
        texts.append(settings.value(QLatin1String(key)).toString());
    return texts;
}

// The boxes a started program answered (as "<title>: <text>") before it
// handled a hand-over from a second start, which comes after them; and
// what it wrote to its error stream by then.
QStringList boxesAtStart(const Sandbox &sandbox, QString *errors)
{
    std::unique_ptr<QProcess> program = sandbox.startReceiver();
    programprocess::Echo echo;
    const bool handled = program && sandbox.run({}).succeeded() && Sandbox::nextEcho(*program, &echo);
    if (program) {
        Sandbox::end(*program);
        *errors = QString::fromUtf8(program->readAllStandardError());
    }
    return handled ? echo.dialogs : QStringList{QStringLiteral("(no hand-over handled)")};
}

} // namespace

class TestDamagedSettings : public QObject
{
    Q_OBJECT

private slots:
    void keptAsideAndSaidAtStart_data();
    void keptAsideAndSaidAtStart();
};

void TestDamagedSettings::keptAsideAndSaidAtStart_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("saved"); // the texts the start saves
    QTest::addColumn<QString>("said");      // %1 the file, %2 its copy

    const QString kept = " Its text is kept in \"%2\".";
    const QString text = QString::fromUtf8(fullFile);
    const QByteArray utf16(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QTest::newRow("a byte that is no UTF-8")
        << QByteArray(fullFile).replace("\xc3\xbc", "\xfc") << QStringList{"Olive", "u-42", "2.1", ""}
        << "The settings file \"%1\" is damaged: it holds bytes that are no text (the first on line 5).\n"
           "These settings read and are kept: themeName, userId, lastVersion; the others start empty."
            + kept;
    QTest::newRow("a NUL, texts after it")
        << QByteArray("[General]\nuserId=u-") + '\0' + "-42\nthemeName=Blue\nemail=a@b.org\n"
        << QStringList{"Blue", "", "", "a@b.org"}
        << "The settings file \"%1\" is damaged: it holds bytes that are no text (the first on line 2).\n"
           "These settings read and are kept: themeName, email; the others start empty."
            + kept;
    QTest::newRow("UTF-16") << "\xff\xfe" + utf16 << QStringList{"Black", "", "", ""}
                            << "The settings file \"%1\" is damaged: it is UTF-16 text, not UTF-8.\n"
                               "No setting in it could be read: the settings start empty."
            + kept;
    QTest::newRow("larger than a mebibyte")
        << fullFile + QByteArray(1024 * 1024, ' ') << QStringList{"Black", "", "", ""}
        << "The settings file \"%1\" could not be read: it is larger than "
            + QLocale::system().formattedDataSize(1024 * 1024) + ".\nThe settings start empty." + kept;
}

void TestDamagedSettings::keptAsideAndSaidAtStart()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, saved);
    QFETCH(QString, said);
    Sandbox sandbox;
    QVERIFY(sandbox.isValid());
    const QString settings = sandbox.folder("config") + "/Loomdraw/Loomdraw.ini";
    const QString copy = settings + ".bak";
    QVERIFY(QDir().mkpath(QFileInfo(settings).path()));
    QVERIFY(writeFile(settings, bytes));
    said = said.arg(settings, copy);

    QString errors;
    QCOMPARE(boxesAtStart(sandbox, &errors), QStringList{"Warning: " + said});
    QVERIFY(errors.contains("Loomdraw: " + said + '\n'));
    QCOMPARE(readFile(copy), bytes);
    QCOMPARE(textsOf(settings), saved);

    // The file the start saved reads whole: nothing is said, nothing kept.
    const QByteArray rewritten = readFile(settings);
    QCOMPARE(boxesAtStart(sandbox, &errors), QStringList());
    QVERIFY2(!errors.contains("settings"), qPrintable(errors));
    QCOMPARE(readFile(settings), rewritten);
    QCOMPARE(readFile(copy), bytes);
    QVERIFY(!QFileInfo::exists(settings + ".bak2"));
}

QTEST_MAIN(TestDamagedSettings)
#include "tst_damagedsettings.moc"
