#ifndef HANDOVERFAILURE_H
#define HANDOVERFAILURE_H

#include <QStringList>

class QApplication;

// Why the running instance did not take the documents.
enum class HandOverFailure {
    NotAnswered,  // not within the time-out: hung, or too busy
    OtherVersion, // it refused them: it is another version of the program
};

// Tells the user of a second start that the running instance did not take
// its documents (not within `seconds`, or because it is another version),
// naming each of them, in an error box: a start from a desktop or a file
// manager has no terminal to read. The box is translated and themed as the
// window would be; it returns once the user has closed it. With the echo
// hook set (interactivestart.h) it is answered and written to the standard
// output instead. No state.
void showHandOverFailure(QApplication &application, const QStringList &documents, HandOverFailure failure,
                         int seconds);

#endif // HANDOVERFAILURE_H
