/*
 * Chooses how the process runs from its arguments. Command mode answers help or a usage error, or
 * exports images on the offscreen platform, before any window or instance check. Otherwise it
 * follows the desktop scale and makes the single-instance application with the GL choice held over
 * its construction. It then either hands the documents to a running instance or starts
 * interactively.
 */
#include "app/qmain.h"

#include "app/batchimageexport.h"
#include "app/commandline.h"
#include "app/desktopscale.h"
#include "app/glintegrationchoice.h"
#include "app/handoverfailure.h"
#include "app/interactivestart.h"
#include "app/programfiles.h"
#include "app/singleinstanceapplication.h"

#include <QTextStream>

namespace {

// Also shown in whole seconds: 5000 / 1000 gives 5, and a value that is not a multiple of 1000 is
// rounded down.
const int handOverTimeoutMilliseconds = 5000;

// The platform is not the environment's to choose: an export needs no
// display, and a display that is named but gone (a stale DISPLAY) would end
// the process with an abort in the platform plugin.
void useOffscreenPlatform()
{
    // Set before the application below is made, since the platform plugin is chosen when it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The start and the export, for -h and --help and beside an unknown option.
QString programUsage()
{
    return QStringLiteral("usage: %1 [DOCUMENT...]\n").arg(QLatin1String(ProgramFiles::program))
        + BatchImageExport::usage();
}

int runCommandMode(const CommandLine &commandLine, int &argc, char **argv)
{
    QTextStream errors(stderr);
    const QStringList unknown = commandLine.unknownOptions();
    if (!unknown.isEmpty()) {
        // Only the first unknown option is named, followed by the full usage.
        errors << ProgramFiles::program << ": unknown option \"" << unknown.first() << "\"\n"
               << programUsage() << '\n';
        return BatchImageExport::Usage;
    }
    // Checked after unknown options, so a help request beside an unknown one still fails with
    // Usage.
    if (commandLine.asksForHelp()) {
        QTextStream(stdout) << programUsage() << '\n';
        return BatchImageExport::Succeeded;
    }
    if (!commandLine.isValidImageExport()) {
        errors << BatchImageExport::usage() << '\n';
        return BatchImageExport::Usage;
    }
    useOffscreenPlatform();
    // Never asks whether another instance runs, so it never receives texts.
    SingleInstanceApplication application(argc, argv);
    return BatchImageExport::run(commandLine.documents(), commandLine.images(),
                                 commandLine.drawsFrame(), errors);
}

int handOver(SingleInstanceApplication &application, const CommandLine &commandLine)
{
    const SingleInstanceApplication::HandOver result =
        application.handOver(commandLine.absoluteMessage(), handOverTimeoutMilliseconds);
    if (result == SingleInstanceApplication::HandOver::Taken)
        return 0;
    // Any result other than Taken or Refused counts as not answered.
    const HandOverFailure failure = result == SingleInstanceApplication::HandOver::Refused
        ? HandOverFailure::OtherVersion
        : HandOverFailure::NotAnswered;
    const int seconds = handOverTimeoutMilliseconds / 1000;
    QTextStream errors(stderr);
    if (failure == HandOverFailure::OtherVersion)
        errors << ProgramFiles::program << ": the running instance is another version of " << ProgramFiles::program
               << " and refused the documents";
    else
        errors << ProgramFiles::program << ": the running instance did not answer within " << seconds << " seconds";
    if (!commandLine.documents().isEmpty())
        errors << "; not opened: " << commandLine.documents().join(QLatin1String(", "));
    errors << Qt::endl;
    showHandOverFailure(application, commandLine.documents(), failure, seconds);
    // Both failures end with 1, after the message on stderr and the one passed to
    // showHandOverFailure.
    return 1;
}

} // namespace

int qMain(int argc, char **argv)
{
    const CommandLine commandLine = CommandLine::fromArguments(argc, argv);
    // Command mode returns before the desktop scale and the GL choice are touched.
    if (commandLine.isCommandMode())
        return runCommandMode(commandLine, argc, argv);
    desktopscale::follow(argc, argv);
    GlIntegrationChoice noGlUnlessAsked;
    SingleInstanceApplication application(argc, argv);
    noGlUnlessAsked.giveBack();
    // A second start passes its documents on and ends instead of opening a window.
    if (application.isRunning())
        return handOver(application, commandLine);
    return startInteractive(application, commandLine);
}
