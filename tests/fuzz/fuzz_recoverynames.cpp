// The names of the copies that keep a stopped program's unsaved work. An
// input is a document's title or file name, the folder its copy goes to
// and the copy's number. Whatever the name, the copy's path is absolute,
// in that folder, within the file system's limits on a name and on a path,
// written with no character lost, changed or cut in two, and a file can be
// made under it; the tab of the opened copy, titled up to the first dot,
// ends with the copy's mark after at least one character of the name; and
// a plain name that fits is kept whole.
//
// Input: byte 0 chooses (bit 0) a title or a file name, (bits 1 and 2) the
// folder, and (bit 3) whether the text is UTF-16, so that lone surrogates
// reach the name, or UTF-8; byte 1 is the copy's number less 1; the rest is
// the text.
#include "fuzz/fuzzsupport.h"

#include "app/recoverycopies.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace {

// What a name deep in the tree has left of the limit on a path.
constexpr int DeepRoom = 40;

struct Folders
{
    // As the folder of a copy is given, and as it must come out.
    QStringList given;
    QStringList absolute;
    // The working folder while a name is made, which the relative folders
    // are taken from.
    QByteArray working;
};

// A folder whose absolute path is `length` bytes long, under `root`.
QString folderOfLength(const QString &root, int length)
{
    QString folder = root;
    while (folder.size() < length)
        folder += QLatin1Char('/') + QString(qBound(1, length - int(folder.size()) - 1, 200), QLatin1Char('d'));
    return QDir().mkpath(folder) ? folder : QString();
}

// Made once: the scratch folder, one that leaves a name DeepRoom bytes of
// the limit on a path, and one whose name QDir takes for a resource, given
// relative to the working folder plainly and with a detour.
const Folders &folders()
{
    static const Folders made = [] {
        const QString scratch = QFileInfo(fuzzScratchPath(QStringLiteral("names"))).absoluteFilePath();
        const QString deep = folderOfLength(scratch + QStringLiteral("/deep"), PATH_MAX - 2 - DeepRoom);
        const QString resource = scratch + QStringLiteral("/:res");
        if (!QDir().mkpath(scratch) || deep.isEmpty() || !QDir().mkpath(resource))
            fuzzFail(QStringLiteral("cannot make the folders under %1").arg(scratch));
        Folders folders;
        folders.working = QFile::encodeName(scratch);
        folders.given = QStringList({scratch, deep, QStringLiteral(":res"), QStringLiteral("x/../:res/")});
        folders.absolute = QStringList({scratch, deep, resource, resource});
        return folders;
    }();
    return made;
}

QString mark(int number)
{
    return number == 1 ? QStringLiteral(" (recovered)") : QStringLiteral(" (recovered %1)").arg(number);
}

bool isPlain(const QString &name)
{
    for (const QChar c : name) {
        if (c.unicode() >= 0x80 || !(c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('.')
                                     || c == QLatin1Char('-') || c == QLatin1Char('_')))
            return false;
    }
    return true;
}

// A plain name as a user reads the rule: the name's title (up to the first
// dot, or "untitled"), the mark, the rest of the name without dots and
// spaces at its end, the suffix.
QString plainCopyName(const QString &name, int number)
{
    const QString whole = name.trimmed();
    const int dot = whole.indexOf(QLatin1Char('.'));
    QString title = (dot < 0 ? whole : whole.left(dot)).trimmed();
    QString rest = dot < 0 ? QString() : whole.mid(dot);
    while (rest.endsWith(QLatin1Char('.')) || rest.endsWith(QLatin1Char(' ')))
        rest.chop(1);
    if (title.isEmpty())
        title = QStringLiteral("untitled");
    return title + mark(number) + rest + QStringLiteral(".slf");
}

// The copy's path, made in the scratch folder; the process's own working
// folder is the caller's again afterwards (the replay names its inputs
// relative to it).
QString copyPath(const QString &name, int folder, int number)
{
    const int working = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (working < 0 || ::chdir(folders().working.constData()) != 0)
        fuzzFail(QStringLiteral("cannot go to the scratch folder"));
    const QString path = RecoveryCopies::copyPath(folders().given.at(folder), name, number);
    if (::fchdir(working) != 0)
        fuzzFail(QStringLiteral("cannot go back to the working folder"));
    ::close(working);
    return path;
}

void check(const QString &name, int folder, int number)
{
    const QString path = copyPath(name, folder, number);
    const QString in = folders().absolute.at(folder) + QLatin1Char('/');
    const auto fail = [&](const QString &what) {
        fuzzFail(QStringLiteral("%1: name \"%2\", copy %3 in %4 is \"%5\"")
                     .arg(what, name)
                     .arg(number)
                     .arg(folders().given.at(folder), path));
    };
    // Every folder here has room for a name of one character.
    if (path.isEmpty())
        fail(QStringLiteral("no name"));
    if (!path.startsWith(in))
        fail(QStringLiteral("not an absolute path in the folder"));
    const QString fileName = path.mid(in.size());
    const QByteArray written = QFile::encodeName(path);
    if (QFile::decodeName(written) != path)
        fail(QStringLiteral("the name is not written as it is"));
    const long limit = ::pathconf(QFile::encodeName(in).constData(), _PC_NAME_MAX);
    const int nameMax = limit > 0 ? int(limit) : NAME_MAX;
    if (QFile::encodeName(fileName).size() > nameMax || written.size() >= PATH_MAX)
        fail(QStringLiteral("too long"));
    for (const QChar c : fileName) {
        if (c == QLatin1Char('/') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            fail(QStringLiteral("a separator or a control character in the name"));
    }
    if (!fileName.endsWith(QLatin1String(".slf")))
        fail(QStringLiteral("not a document's name"));
    const QString title = fileName.section(QLatin1Char('.'), 0, 0);
    if (!title.endsWith(mark(number)) || title.size() == mark(number).size() || title.at(0).isSpace())
        fail(QStringLiteral("the title does not tell a copy"));
    const QString plain = plainCopyName(name, number);
    if (isPlain(name) && QFile::encodeName(in + plain).size() < PATH_MAX && plain.size() <= nameMax
        && fileName != plain)
        fail(QStringLiteral("a plain name that fits is not kept whole"));

    const int descriptor = ::open(written.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0)
        fail(QStringLiteral("cannot be made (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
    ::close(descriptor);
    ::unlink(written.constData());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2 || size > FuzzMaxInputSize)
        return 0;
    const uint8_t choice = data[0];
    const int number = 1 + data[1];
    const QByteArray bytes = fuzzBytes(data + 2, size - 2);
    QString text;
    if (choice & 8) {
        // Copied as it is: no decoder mends a lone surrogate on the way.
        text.resize(bytes.size() / 2);
        std::memcpy(text.data(), bytes.constData(), size_t(text.size()) * 2);
    } else {
        text = QString::fromUtf8(bytes);
    }
    const QString name = choice & 1 ? RecoveryCopies::nameOfFile(text) : text;
    check(name, (choice >> 1) & 3, number);
    return 0;
}
