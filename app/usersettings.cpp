/*
 * Reads and writes the four settings texts. load resets the whole object, reads the file through
 * readRegularFile and IniText, and works out what is damaged; for a damaged file it records which
 * keys read, copies the file aside and warns. save checks through damagedFileKept that the loaded
 * damaged file has a copy before writeWholeFile replaces it.
 */
#include "app/usersettings.h"

#include "app/initext.h"
#include "app/programfiles.h"
#include "model/files/damagedfilecopy.h"
#include "model/files/filehelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <iterator>

namespace {

const QLatin1String themeNameKey("themeName");
const QLatin1String userIdKey("userId");
const QLatin1String lastVersionKey("lastVersion");
const QLatin1String emailKey("email");
// damageOf, the m_kept list in load and the "all read" count in damageReport all go by this array,
// so a new key must be added here too.
const QLatin1String keys[] = {themeNameKey, userIdKey, lastVersionKey, emailKey};

// Four short texts: a larger file is none of ours.
constexpr qint64 kMaxFileSize = 1024 * 1024;
// Yet it is kept aside, up to the size of a document.
constexpr qint64 kMaxCopySize = qint64(1) << 30;

QString translated(const char *text)
{
    return QCoreApplication::translate("UserSettings", text);
}

// Why the bytes, which read, do not read as they were written; empty when
// they do. UTF-16 has a NUL in every line of plain text, so none of it
// reads.
QString damageOf(const QByteArray &bytes, const IniText::Faults &faults)
{
    // The byte-order marks are checked before the byte faults, so a UTF-16 file is named as UTF-16
    // rather than by its first line with a NUL.
    if (bytes.startsWith("\xff\xfe") || bytes.startsWith("\xfe\xff"))
        return translated("it is UTF-16 text, not UTF-8");
    // byteLine is a line number, and 0 means that no such byte was found.
    if (faults.byteLine > 0)
        return translated("it holds bytes that are no text (the first on line %1)").arg(faults.byteLine);
    // Only values of the four keys count: a value left out under any other key is not damage.
    for (const QLatin1String &key : keys) {
        if (faults.leftOut.contains(key))
            return translated("it holds values that are no text");
    }
    return QString();
}

} // namespace

UserSettings &UserSettings::instance()
{
    // The instance is built on the first call and shared by every later caller.
    static UserSettings settings;
    return settings;
}

QString UserSettings::filePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/')
        + QLatin1String(ProgramFiles::settingsFolder) + QLatin1Char('/') + QLatin1String(ProgramFiles::settingsName)
        + QLatin1String(".ini");
}

void UserSettings::load()
{
    load(filePath());
}

void UserSettings::load(const QString &path)
{
    *this = UserSettings();
    m_path = path;
    QByteArray bytes;
    QString error;
    QHash<QString, QString> values;
    // A file that reads is parsed even when it is damaged, so the texts that read can still be
    // used.
    if (readRegularFile(path, kMaxFileSize, &bytes, nullptr, &error)) {
        IniText::Faults faults;
        values = IniText::read(bytes, &faults);
        m_damage = damageOf(bytes, faults);
    } else if (QFileInfo(path).isFile()) {
        // Not a regular file at all is no file of ours, and holds nothing.
        m_damage = error;
        // m_unread selects the "could not be read" wording in damageReport.
        m_unread = true;
    }
    // When the file did not read, values is empty, so all four texts start empty.
    m_themeName = values.value(themeNameKey);
    m_userId = values.value(userIdKey);
    m_lastVersion = values.value(lastVersionKey);
    m_email = values.value(emailKey);
    if (m_damage.isEmpty())
        return;
    // m_kept follows the order of keys. For example, if themeName and email read but userId is a
    // list, it holds "themeName" and "email".
    for (const QLatin1String &key : keys) {
        if (values.contains(key))
            m_kept.append(key);
    }
    // The copy is made as the file loads, before any save can replace it.
    keepDamagedFile();
    qWarning("%s: %s", ProgramFiles::program, qPrintable(damageReport()));
}

void UserSettings::keepDamagedFile()
{
    m_copyFailure.clear();
    m_copy = DamagedFileCopy::keep(m_path, kMaxCopySize, &m_copyFailure);
    // An empty copy path means no copy was made, so each later save to this path retries it.
    m_copyOwed = m_copy.isEmpty();
}

bool UserSettings::damagedFileKept(const QString &path, QString *failure)
{
    // Only a save to the loaded damaged file is held back; any other path, or a file that already
    // has a copy, goes ahead.
    if (!m_copyOwed || path != m_path)
        return true;
    keepDamagedFile();
    if (!m_copyOwed)
        return true;
    *failure = m_copyFailure.isEmpty()
        ? translated("no copy of its damaged text could be kept")
        : translated("no copy of its damaged text could be kept (%1)").arg(m_copyFailure);
    return false;
}

QString UserSettings::damagedFileKeptText() const
{
    if (!m_copy.isEmpty())
        return translated("Its text is kept in \"%1\".").arg(QDir::toNativeSeparators(m_copy));
    return m_copyFailure.isEmpty()
        ? translated("No copy of it could be made, so no setting is saved over it.")
        : translated("No copy of it could be made (%1), so no setting is saved over it.").arg(m_copyFailure);
}

QString UserSettings::damageReport() const
{
    if (m_damage.isEmpty())
        return QString();
    const QString file = QDir::toNativeSeparators(m_path);
    // In one pass: a path may hold "%1" itself.
    if (m_unread) {
        return translated("The settings file \"%1\" could not be read: %2.\nThe settings start empty. %3")
            .arg(file, m_damage, damagedFileKeptText());
    }
    QString kept;
    if (m_kept.isEmpty())
        kept = translated("No setting in it could be read: the settings start empty.");
    else if (m_kept.size() == int(std::size(keys)))
        kept = translated("All its settings read and are kept.");
    else
        kept = translated("These settings read and are kept: %1; the others start empty.")
                   .arg(m_kept.join(QLatin1String(", ")));
    return translated("The settings file \"%1\" is damaged: %2.\n%3 %4")
        .arg(file, m_damage, kept, damagedFileKeptText());
}

bool UserSettings::save()
{
    return save(filePath());
}

bool UserSettings::save(const QString &path)
{
    const QString folder = QFileInfo(path).path();
    // damagedFileKept and writeWholeFile set their own reasons when they fail, so this text is
    // only seen when mkpath fails.
    QString failure = QStringLiteral("its folder cannot be made");
    // The short-circuit order ensures that no folder is made and nothing is written until the
    // damaged file's copy is in place.
    const bool saved = damagedFileKept(path, &failure) && QDir().mkpath(folder)
        && writeWholeFile(path,
                          IniText::write({{themeNameKey, m_themeName},
                                          {userIdKey, m_userId},
                                          {lastVersionKey, m_lastVersion},
                                          {emailKey, m_email}}),
                          &failure);
    if (!saved) {
        qWarning("%s: cannot save the settings to %s: %s", ProgramFiles::program,
                 qPrintable(QDir::toNativeSeparators(path)), qPrintable(failure));
    }
    return saved;
}
