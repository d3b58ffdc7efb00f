#ifndef SUPPORT_DRAGSOURCERUN_H
#define SUPPORT_DRAGSOURCERUN_H

// Another program that drags a file's text onto a point of the screen, as
// a text editor drags the text selected in it: tests/editor/dragsource.cpp,
// run on the test's own X server (support/xserver.h), its path named by the
// test. It starts at once; result() waits for the action its drag ended
// with as it read it. It goes on serving the text until the object goes,
// as an editor does after a drag, so that the target can still read it
// once the button is up.

#include "support/childwait.h"

#include <QPoint>
#include <QProcess>
#include <QString>
#include <QTest>

class DragSourceRun
{
public:
    DragSourceRun(const QString &program, const QString &textFile, const QPoint &target)
    {
        m_process.start(program, {textFile, QString::number(target.x()), QString::number(target.y())});
    }
    ~DragSourceRun()
    {
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(childWaitMilliseconds))
            m_process.kill();
    }
    DragSourceRun(const DragSourceRun &) = delete;
    DragSourceRun &operator=(const DragSourceRun &) = delete;

    // "result copy", "result move" or "result ignore"; without a result,
    // what the program said on its way out.
    QString result()
    {
        const bool answered = QTest::qWaitFor(
            [this] { return m_process.canReadLine() || m_process.state() == QProcess::NotRunning; },
            childWaitMilliseconds);
        if (!answered || !m_process.canReadLine())
            return QString::fromLocal8Bit(m_process.readAllStandardError());
        return QString::fromLocal8Bit(m_process.readLine()).trimmed();
    }

private:
    QProcess m_process;
};

#endif // SUPPORT_DRAGSOURCERUN_H
