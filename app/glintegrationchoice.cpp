#include "app/glintegrationchoice.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QtGlobal>

GlIntegrationChoice::GlIntegrationChoice()
{
    // An empty value chooses nothing: the platform takes its default.
    if (!qEnvironmentVariableIsEmpty(variable))
        return;
    m_wasSet = qEnvironmentVariableIsSet(variable);
    m_value = qgetenv(variable);
    m_changed = qputenv(variable, "none");
}

GlIntegrationChoice::~GlIntegrationChoice()
{
    giveBack();
}

void GlIntegrationChoice::giveBack()
{
    if (!m_changed)
        return;
    m_changed = false;
    // The X platform reads the choice the first time GL is asked about,
    // which may be as late as the first window: asking now settles it
    // while the environment still holds it.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QOpenGLContext::supportsThreadedOpenGL();
    if (m_wasSet)
        qputenv(variable, m_value);
    else
        qunsetenv(variable);
}
