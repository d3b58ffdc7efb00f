/*
 * Sets Qt's high-DPI behaviour before the application object exists. follow finds the platform
 * through platformOf and leaves offscreen and minimal runs unscaled. Otherwise it turns on scaling
 * and high-DPI pixmaps and picks a rounding policy: factors pass through unless the run is on X
 * and its display states no Xft.dpi, in which case they are rounded. xDesktopStatesResolution
 * loads the X library at run time, opens the display, scans its resource string and closes the
 * display again.
 */
#include "app/desktopscale.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibrary>

#include <cstring>

namespace desktopscale {

namespace {

// The three calls of the X library that read the resources of a display,
// looked up at run time: the library is there wherever X is, and the
// program needs it nowhere else.
struct XResources
{
    using OpenDisplay = void *(*)(const char *);
    using ResourceManagerString = char *(*)(void *);
    using CloseDisplay = int (*)(void *);

    // A symbol the library lacks resolves to null, which isValid then reports.
    explicit XResources(QLibrary &library)
        : open(reinterpret_cast<OpenDisplay>(library.resolve("XOpenDisplay"))),
          resources(reinterpret_cast<ResourceManagerString>(library.resolve("XResourceManagerString"))),
          close(reinterpret_cast<CloseDisplay>(library.resolve("XCloseDisplay")))
    {
    }
    bool isValid() const { return open && resources && close; }

    OpenDisplay open;
    ResourceManagerString resources;
    CloseDisplay close;
};

// A resource line "Xft.dpi:" with a value, at the start of a line.
bool statesResolution(const char *resources)
{
    // A null resource string ends the loop at once and counts as no statement.
    for (const char *line = resources; line && *line;) {
        // The comparison covers exactly the 8 characters of "Xft.dpi:", so only that spelling at
        // the very start of a line matches.
        if (std::strncmp(line, "Xft.dpi:", 8) == 0)
            return true;
        // The last line has no line feed, so this gives null and ends the loop.
        line = std::strchr(line, '\n');
        if (line)
            ++line;
    }
    return false;
}

} // namespace

QByteArray platformOf(int argc, char **argv)
{
    QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    // Because of i + 1 < argc, a trailing "-platform" without a name is ignored, and the last pair
    // given wins over the environment.
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            platform = argv[i + 1];
    }
    // For example, "xcb:foo" has ':' at 3 and gives "xcb".
    const int options = platform.indexOf(':');
    return options < 0 ? platform : platform.left(options);
}

bool xDesktopStatesResolution()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return false;
    // The 6 selects the library's major version, libX11.so.6.
    QLibrary library(QStringLiteral("X11"), 6);
    if (!library.load())
        return false;
    const XResources x(library);
    // A null name makes Xlib open the display that DISPLAY names.
    void *display = x.isValid() ? x.open(nullptr) : nullptr;
    if (!display)
        return false;
    const bool states = statesResolution(x.resources(display));
    x.close(display);
    return states;
}

void follow(int argc, char **argv)
{
    const QByteArray platform = platformOf(argc, argv);
    if (platform == "offscreen" || platform == "minimal")
        return;
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    // An empty platform counts as X because the default is taken to be xcb.
    const bool onX = platform.isEmpty() || platform == "xcb";
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        !onX || xDesktopStatesResolution() ? Qt::HighDpiScaleFactorRoundingPolicy::PassThrough
                                           : Qt::HighDpiScaleFactorRoundingPolicy::Round);
}

} // namespace desktopscale
