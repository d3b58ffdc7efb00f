#ifndef FUZZSUPPORT_H
#define FUZZSUPPORT_H

// What every fuzz target shares: a headless application and a scratch
// folder, made before the first input, and the way a broken property is
// reported. A target reports by aborting, so that libFuzzer keeps the input
// and the replay test fails.

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Inputs above this size are passed over: the readers' own limits are
// tested by the unit tests, and large inputs only slow the search down.
constexpr size_t FuzzMaxInputSize = 256 * 1024;

// Qt's warnings about odd values (a font size of 0, a null pixmap) are
// expected here and would only flood the output.
inline void fuzzMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

[[noreturn]] inline void fuzzFail(const QString &what)
{
    std::fprintf(stderr, "\nProperty broken: %s\n", qPrintable(what));
    std::fflush(stderr);
    std::abort();
}

// The process's own scratch folder, made before the first input. A run
// whose folder cannot be made (a TMPDIR that is a file, a full disk) stops
// there, before any input is blamed for it: an invalid folder gives empty
// paths, which name the working folder, and names joined to them the
// root, which the targets empty and write to.
inline const QTemporaryDir &fuzzScratchFolder()
{
    static const QTemporaryDir folder;
    if (!folder.isValid()) {
        std::fprintf(stderr, "\nNo scratch folder: %s\n", qPrintable(folder.errorString()));
        std::fflush(stderr);
        std::abort();
    }
    return folder;
}

// A path in the scratch folder; names are relative and stay inside it.
inline QString fuzzScratchPath(const QString &name)
{
    const QString clean = QDir::cleanPath(name);
    if (name.isEmpty() || QDir::isAbsolutePath(name) || clean == QLatin1String("..")
        || clean.startsWith(QLatin1String("../")))
        fuzzFail(QStringLiteral("the name \"%1\" leads out of the scratch folder").arg(name));
    return fuzzScratchFolder().filePath(name);
}

// Once per process, before the first input.
inline void fuzzStart()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QStandardPaths::setTestModeEnabled(true);
    qInstallMessageHandler(fuzzMessageHandler);
    fuzzScratchFolder();
    static int argc = 1;
    static char name[] = "fuzz";
    static char *argv[] = {name, nullptr};
    // Lives as long as the process: the inputs run until libFuzzer exits.
    static QApplication *application = new QApplication(argc, argv);
    Q_UNUSED(application);
}

// Each target is one source file that includes this header once.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzStart();
    return 0;
}

inline QByteArray fuzzBytes(const uint8_t *data, size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), int(size));
}

#endif // FUZZSUPPORT_H
