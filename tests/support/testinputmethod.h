#ifndef TESTINPUTMETHOD_H
#define TESTINPUTMETHOD_H

#include <QRect>
#include <QString>

// An input method of the tests that Qt loads as the platform's, as it loads
// a real one: chosen through QT_IM_MODULE before the application is made
// (chooseBeforeTheApplication(), e.g. from a static initializer of the
// test), then driven by the test. It composes a text at the focused object
// (a preedit, underlined, its caret at the end) and ends the composition
// the way the kind given asks, as the input methods of the desktops do:
//
// - CommitsWhenAsked: QInputMethod::commit() sends the composition as a
//   commit string at once; reset() throws it away.
// - CommitsOnReset: commit() does nothing; reset() sends the composition
//   as a commit string at once.
// - AnswersNothing: neither commit(), reset() nor a change of focus does
//   anything, as when the field composes alone: the composition stays
//   until the next one replaces it.
//
// With the first two, the composition is committed to the object that had
// the focus when the focus moves elsewhere, as the desktops' input methods
// do.
// GUI thread only.
namespace TestInputMethod {

enum Kind { CommitsWhenAsked, CommitsOnReset, AnswersNothing };

// Sets QT_IM_MODULE; true, so that it can initialise a static.
bool chooseBeforeTheApplication();
// The application's input method is this one (chosen, and loaded by Qt).
bool isLoaded();

void setKind(Kind kind);
// Composes the text at the focused object, replacing what was composed.
void compose(const QString &text);
// Ends the composition with the text chosen for it (a candidate), committed
// at the focused object, as a user's choice commits it.
void choose(const QString &text);
// What is composed and not yet committed or thrown away.
QString composition();
// The caret's rectangle on the screen as Qt last told it, where the
// candidates would open; empty before it was told.
QRect toldCursorRectangle();
// How many times commit() and reset() were asked since the last compose().
int commitsAsked();
int resetsAsked();

} // namespace TestInputMethod

#endif // TESTINPUTMETHOD_H
