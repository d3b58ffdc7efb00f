// The windows follow the scale the desktop asks for, as the start-up turns
// it on: run as a child of its own on a virtual X server whose resources
// state a resolution, or state none, this program reports the scale its
// window got; the environment's own settings still decide over it.
#include "app/desktopscale.h"
#include "support/childwait.h"
#include "support/xserver.h"

#include <QApplication>
#include <QIcon>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QWidget>
#include <QtTest>

#include <cstring>
#include <memory>

namespace {

const char *const reportArgument = "--report-scale";

// The child: the scale as the start-up leaves it, of the application, of
// a window shown, and the pixels of a built-in icon of 16 x 16.
int reportScale(int argc, char **argv)
{
    desktopscale::follow(argc, argv);
    QApplication application(argc, argv);
    QWidget window;
    window.resize(200, 100);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    const QPixmap icon = QIcon(QStringLiteral(":/actions/images/Undo.png")).pixmap(16, 16);
    QTextStream(stdout) << "scale " << application.devicePixelRatio() << ' ' << window.devicePixelRatioF()
                        << " icon " << icon.width() << Qt::endl;
    return 0;
}

struct Report
{
    bool ran = false;
    QString output;
    qreal application = 0.0;
    qreal window = 0.0;
    int icon = 0;
};

// States the desktop's resolution in the resources of the server the
// environment names, as a desktop's settings do; false, with xrdb's words in
// `output`, when that failed.
bool stateResolution(const QProcessEnvironment &environment, int xftDpi, QString *output)
{
    QProcess xrdb;
    xrdb.setProcessEnvironment(environment);
    xrdb.setProcessChannelMode(QProcess::MergedChannels);
    xrdb.start(QStringLiteral("xrdb"), {QStringLiteral("-nocpp"), QStringLiteral("-merge")});
    xrdb.write(QStringLiteral("Xft.dpi: %1\n").arg(xftDpi).toLatin1());
    xrdb.closeWriteChannel();
    const bool finished = xrdb.waitForFinished(childWaitMilliseconds);
    if (!finished)
        xrdb.kill();
    *output = QString::fromLocal8Bit(xrdb.readAll());
    return finished && xrdb.exitStatus() == QProcess::NormalExit && xrdb.exitCode() == 0;
}

// Runs the child with the environment given, on a virtual X server of that
// resolution whose resources state xftDpi (none for 0), or offscreen.
Report runChild(int serverDpi, int xftDpi, const QStringList &environment, bool offscreen)
{
    Report report;
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"QT_SCALE_FACTOR", "QT_ENABLE_HIGHDPI_SCALING", "QT_AUTO_SCREEN_SCALE_FACTOR",
                             "QT_SCREEN_SCALE_FACTORS", "QT_SCALE_FACTOR_ROUNDING_POLICY", "QT_FONT_DPI"})
        variables.remove(name);
    for (const QString &pair : environment)
        variables.insert(pair.section('=', 0, 0), pair.section('=', 1));
    variables.insert(QStringLiteral("QT_QPA_PLATFORM"), offscreen ? QStringLiteral("offscreen") : QStringLiteral("xcb"));
    std::unique_ptr<XServer> server;
    if (!offscreen) {
        // The server never resets: what xrdb states stays for the child.
        server = std::make_unique<XServer>(QStringList{QStringLiteral("-screen"), QStringLiteral("0"),
                                                       QStringLiteral("1600x1200x24"), QStringLiteral("-dpi"),
                                                       QString::number(serverDpi)});
        if (!server->isRunning()) {
            report.output = server->error();
            return report;
        }
        variables = server->environment(variables);
        if (xftDpi > 0 && !stateResolution(variables, xftDpi, &report.output))
            return report;
    }
    QProcess child;
    child.setProcessEnvironment(variables);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {reportArgument});
    if (!child.waitForFinished(childWaitMilliseconds)) {
        child.kill();
        child.waitForFinished(5000);
        return report;
    }
    report.output = QString::fromLocal8Bit(child.readAll());
    for (const QString &line : report.output.split('\n')) {
        const QStringList words = line.split(' ');
        if (words.size() == 5 && words.at(0) == "scale" && words.at(3) == "icon") {
            report.ran = child.exitCode() == 0;
            report.application = words.at(1).toDouble();
            report.window = words.at(2).toDouble();
            report.icon = words.at(4).toInt();
        }
    }
    return report;
}

} // namespace

class TestDesktopScale : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void platformOfTheRun_data();
    void platformOfTheRun();
    void windowsFollowTheDesktop_data();
    void windowsFollowTheDesktop();
    void offscreenHasNoDesktopScale();
};

void TestDesktopScale::platformOfTheRun_data()
{
    QTest::addColumn<QByteArray>("variable"); // null: not set
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("platform");
    QTest::newRow("nothing named") << QByteArray() << QStringList() << QByteArray();
    QTest::newRow("the environment") << QByteArray("offscreen") << QStringList() << QByteArray("offscreen");
    QTest::newRow("with options") << QByteArray("xcb:foo=1") << QStringList() << QByteArray("xcb");
    QTest::newRow("the command line first") << QByteArray("offscreen") << QStringList{"-platform", "xcb"}
                                            << QByteArray("xcb");
    QTest::newRow("a document named so") << QByteArray() << QStringList{"-platform"} << QByteArray();
}

void TestDesktopScale::platformOfTheRun()
{
    QFETCH(QByteArray, variable);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, platform);
    const QByteArray saved = qgetenv("QT_QPA_PLATFORM");
    if (variable.isNull())
        qunsetenv("QT_QPA_PLATFORM");
    else
        qputenv("QT_QPA_PLATFORM", variable);
    QList<QByteArray> bytes{"Loomdraw"};
    for (const QString &argument : arguments)
        bytes.append(argument.toLocal8Bit());
    QVector<char *> argv;
    for (QByteArray &argument : bytes)
        argv.append(argument.data());
    const QByteArray found = desktopscale::platformOf(argv.size(), argv.data());
    qputenv("QT_QPA_PLATFORM", saved);
    QCOMPARE(found, platform);
}

void TestDesktopScale::windowsFollowTheDesktop_data()
{
    QTest::addColumn<int>("serverDpi");
    QTest::addColumn<int>("xftDpi"); // 0: not stated
    QTest::addColumn<QStringList>("environment");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<int>("icon");
    QTest::newRow("a desktop at 200 %") << 96 << 192 << QStringList() << 2.0 << 32;
    QTest::newRow("a desktop at 150 %") << 96 << 144 << QStringList() << 1.5 << 24;
    QTest::newRow("a desktop at 100 %") << 100 << 96 << QStringList() << 1.0 << 16;
    // The X server's guess from its screen's size is not quite 96: the
    // window stays at 1, unless the screen is of twice the density.
    QTest::newRow("no scale stated, an ordinary screen") << 100 << 0 << QStringList() << 1.0 << 16;
    QTest::newRow("no scale stated, a dense screen") << 192 << 0 << QStringList() << 2.0 << 32;
    QTest::newRow("scaling turned off by the environment")
        << 96 << 192 << QStringList{"QT_ENABLE_HIGHDPI_SCALING=0"} << 1.0 << 16;
    QTest::newRow("screen scale turned off by the environment")
        << 96 << 192 << QStringList{"QT_AUTO_SCREEN_SCALE_FACTOR=0"} << 1.0 << 16;
    QTest::newRow("a scale factor of the environment") << 96 << 96 << QStringList{"QT_SCALE_FACTOR=2"} << 2.0 << 32;
    QTest::newRow("the environment's rounding") << 96 << 144 << QStringList{"QT_SCALE_FACTOR_ROUNDING_POLICY=Round"}
                                                << 2.0 << 32;
}

// A desktop set to 200 % gets a window at twice its size and the @2x
// images, without a word from the environment; 150 % gives 150 %; the
// environment's own settings still decide.
void TestDesktopScale::windowsFollowTheDesktop()
{
    QFETCH(int, serverDpi);
    QFETCH(int, xftDpi);
    QFETCH(QStringList, environment);
    QFETCH(qreal, scale);
    QFETCH(int, icon);
    if (!XServer::isInstalled())
        QSKIP("no Xvfb");
    if (xftDpi > 0 && QStandardPaths::findExecutable(QStringLiteral("xrdb")).isEmpty())
        QSKIP("no xrdb to state the desktop's resolution with");
    const Report report = runChild(serverDpi, xftDpi, environment, false);
    QVERIFY2(report.ran, qPrintable(report.output));
    QVERIFY2(qAbs(report.application - scale) < 1e-3, qPrintable(report.output));
    QVERIFY2(qAbs(report.window - scale) < 1e-3, qPrintable(report.output));
    QCOMPARE(report.icon, icon);
}

// The offscreen platform reports a made-up resolution of 100 dots per inch
// and has no desktop: its windows stay at 1, not 1.04.
void TestDesktopScale::offscreenHasNoDesktopScale()
{
    const Report report = runChild(0, 0, QStringList(), true);
    QVERIFY2(report.ran, qPrintable(report.output));
    QCOMPARE(report.application, 1.0);
    QCOMPARE(report.window, 1.0);
    QCOMPARE(report.icon, 16);
}

int main(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], reportArgument) == 0)
            return reportScale(argc, argv);
    }
    QApplication application(argc, argv);
    TestDesktopScale test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_desktopscale.moc"
