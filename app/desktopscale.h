#ifndef DESKTOPSCALE_H
#define DESKTOPSCALE_H

#include <QByteArray>
#include <QtGlobal>

// Windows at the scale the desktop asks for: a desktop set to 200 % gets
// the window at twice its size, painted at the screen's own pixels (Qt's
// high-DPI scaling), with the program's own images from their "@2x" files.
// Must run before the application object is made.
//
// The scale is the desktop's, as the platform reports it: on X the
// resolution the desktop states in its resources (Xft.dpi), taken as it
// is, so that 150 % gives 150 %; where the desktop states none, Qt 5
// derives one from the size the X server reports for its screen, which is
// never quite 96 dots per inch: that guess is rounded to a whole factor,
// so that an ordinary screen stays at 1 and only a screen of twice the
// density gets 2. The offscreen platform has no desktop: it gets no scale.
//
// The environment's own settings (QT_SCALE_FACTOR,
// QT_ENABLE_HIGHDPI_SCALING=0, QT_AUTO_SCREEN_SCALE_FACTOR=0,
// QT_SCREEN_SCALE_FACTORS, QT_SCALE_FACTOR_ROUNDING_POLICY) still decide
// over all this: Qt reads them when the application object is made.
namespace desktopscale {

// Turns the scaling on for a run on the platform the environment or the
// command line names (QT_QPA_PLATFORM, "-platform"); argv is not changed.
void follow(int argc, char **argv);

// The platform a run will use: "-platform <name>" of the command line,
// else QT_QPA_PLATFORM, without its options (":..."); empty for Qt's
// default.
QByteArray platformOf(int argc, char **argv);

// Whether the X display of the environment (DISPLAY) states its resolution
// in its resources; false without a display or an X library to ask.
bool xDesktopStatesResolution();

} // namespace desktopscale

#endif // DESKTOPSCALE_H
