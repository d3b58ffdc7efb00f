#ifndef HANDOVERFAILURE_H
#define HANDOVERFAILURE_H

#include <QStringList>

class QApplication;

// Tells the user of a second start that the running instance did not take
// its documents within `seconds`, naming each of them, in an error box: a
// start from a desktop or a file manager has no terminal to read. The box
// is translated and themed as the window would be; it returns once the
// user has closed it. With the echo hook set (interactivestart.h) it is
// answered and written to the standard output instead. No state.
void showHandOverFailure(QApplication &application, const QStringList &documents, int seconds);

#endif // HANDOVERFAILURE_H
