#ifndef INTERACTIVESTART_H
#define INTERACTIVESTART_H

#include <QString>

class CommandLine;
class QCoreApplication;
class InterfaceTranslator;
class SingleInstanceApplication;

// The interactive way of the start-up, taken by the first instance of a
// start without options: interface translation, the Black theme, the main
// window with the command line's documents (or one new document), the
// copies an earlier stop kept named in a message (recoverycopies.h), texts
// handed over by later starts opened in it, and the event loop until the
// last window closes. Returns the event loop's exit code; a stop signal
// (stopsignals.h) keeps the unsaved work in copies and ends it with 0, or
// with 1 when the work of a document could not be kept anywhere.
int startInteractive(SingleInstanceApplication &application, const CommandLine &commandLine);

// Tries "<folder>/<code>.qm" for the codes "CN", then "TW". The first that
// loads is installed with `translator`, which must outlive its use, becomes
// the interface language, and gives the theme font its Chinese family. A
// file that is no regular file (a FIFO, a device) is passed over as one
// that does not load, without waiting on it. Returns the code, or empty
// when none loaded (nothing then changes).
QString installInterfaceTranslation(QCoreApplication &application, InterfaceTranslator &translator,
                                    const QString &folder);

// Test hook: with this environment variable set, the start answers every
// skinned dialog with Cancel, writing "dialog: <title>: <text>" to the
// standard output, and after the window has handled its own text and then
// each text a later start hands over, writes "message: <text>" and
// "views: <file name or title of each tab, in order, joined by " | ">".
// The first "message: " line shows that the instance receives. A second
// start answers and writes its dialogs the same way.
inline constexpr const char *echoMessagesVariable = "LOOMDRAW_ECHO_MESSAGES";
// With the hook's variable set, installs its answers to the dialogs.
void answerDialogsWhenEchoing();
// Test hook, with the echo's: before each report every document tab is
// given the paper size 600 x 400 by an undoable edit, so that it holds
// unsaved work.
inline constexpr const char *editTabsVariable = "LOOMDRAW_EDIT_TABS";

// Benchmark hook: with this environment variable set, the start writes
// "shown <ms>" once the window shows its documents and "painted <ms>" once
// the current tab has been painted for the first time (milliseconds since
// the epoch), and then ends with 0.
inline constexpr const char *reportStartupVariable = "LOOMDRAW_REPORT_STARTUP";

#endif // INTERACTIVESTART_H
