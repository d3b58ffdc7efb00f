#ifndef GLINTEGRATIONCHOICE_H
#define GLINTEGRATIONCHOICE_H

#include <QByteArray>

// The X platform loads a GL integration, and with it the GL vendor library
// and its driver, as soon as it connects to the display: a tenth of a
// second of the start, though nothing in this program draws with GL. While
// one of these lives, the platform is told to load none
// (QT_XCB_GL_INTEGRATION "none"), unless the user's environment names an
// integration itself.
//
// Made right before the application object and given back right after it,
// once the platform has read the choice: the programs started later (the
// updater, the web browser) must see the user's environment as it was. A
// choice not given back is given back when the object goes.
class GlIntegrationChoice
{
public:
    GlIntegrationChoice();
    ~GlIntegrationChoice();
    GlIntegrationChoice(const GlIntegrationChoice &) = delete;
    GlIntegrationChoice &operator=(const GlIntegrationChoice &) = delete;

    // Has the platform of the application object, when there is one, read
    // the choice, then puts the environment back as it was; once only.
    void giveBack();

    // The environment variable the X platform reads.
    static constexpr const char *variable = "QT_XCB_GL_INTEGRATION";

private:
    bool m_changed = false;
    bool m_wasSet = false;
    QByteArray m_value;
};

#endif // GLINTEGRATIONCHOICE_H
