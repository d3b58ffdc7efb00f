#ifndef USERSETTINGS_H
#define USERSETTINGS_H

#include <QString>
#include <QStringList>

// The per-user store of four texts that the main window, the web-service
// requests and the feedback form share: the theme last applied, the user's
// id at the web service, the version last reported to it and the user's
// e-mail address. A text never written reads as empty.
//
// One process-wide instance. It lives in the user's configuration folder as
// the UTF-8 INI file "Loomdraw/Loomdraw.ini" ($XDG_CONFIG_HOME on Linux), one
// key per text: "themeName", "userId", "lastVersion", "email". load() reads
// all four texts once; a missing file, or one that is no regular file (a
// link to a null device throws the settings away; a FIFO would block the
// start), leaves them empty without a word. Only plain texts are read
// (IniText), so no file can stop the program. The setters change the texts
// in memory only; save() writes all four at once, replacing the file as a
// whole, so a failed save leaves the previous file.
//
// A settings file that does not read as it was written is damaged: one
// that cannot be read (one the user may not read, one larger than any
// settings file), one in UTF-16, one with a byte that is no text (no UTF-8,
// or a NUL), one whose texts hold a value that is no text (a list, or a
// value of another type). Its bytes are copied aside as it is loaded
// (DamagedFileCopy), before anything writes it; the texts that read keep
// their values, the others start empty, never a text with a character in
// place of a byte; damageReport() says so, and load() writes that to the
// error stream. While no copy of the damaged file is kept, no save replaces
// it: each one tries the copy first.
//
// GUI thread only.
class UserSettings
{
public:
    static UserSettings &instance();

    // The settings file of this user.
    static QString filePath();

    // Replaces all four texts by what the file holds.
    void load();
    void load(const QString &path);
    // Writes all four texts, creating the file's folder when need be; false
    // when the file could not be written, or is the damaged file loaded and
    // no copy of it could be kept (the program goes on with the texts in
    // memory, and names the file and the reason on its error stream). What
    // the file held before does not count otherwise: it is replaced.
    bool save();
    bool save(const QString &path);

    // What the last load found damaged in its file, which texts it kept and
    // where the file's text is kept, for the user; empty when the file read
    // as it was written or there was none.
    QString damageReport() const;

    QString themeName() const { return m_themeName; }
    QString userId() const { return m_userId; }
    QString lastVersion() const { return m_lastVersion; }
    QString email() const { return m_email; }

    void setThemeName(const QString &name) { m_themeName = name; }
    void setLastVersion(const QString &version) { m_lastVersion = version; }

private:
    UserSettings() = default;

    // Copies the damaged file aside; m_copyOwed while no copy is kept.
    void keepDamagedFile();
    // False, with the reason, when the path is the damaged file loaded and
    // no copy of it can be kept even now.
    bool damagedFileKept(const QString &path, QString *failure);
    // Where the damaged file's text is kept, or that no copy could be made.
    QString damagedFileKeptText() const;

    QString m_themeName;
    QString m_userId;
    QString m_lastVersion;
    QString m_email;

    // The file last loaded.
    QString m_path;
    // Why that file is damaged (words that follow its name); empty when it
    // is not.
    QString m_damage;
    // It did not read at all.
    bool m_unread = false;
    // The keys whose texts read from the damaged file.
    QStringList m_kept;
    // The damaged file is not copied aside yet.
    bool m_copyOwed = false;
    // Where its text is kept; empty until a copy is made.
    QString m_copy;
    // Why the copy could not be made, where the system said.
    QString m_copyFailure;
};

#endif // USERSETTINGS_H
