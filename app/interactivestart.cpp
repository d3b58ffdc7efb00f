#include "app/interactivestart.h"

#include "app/commandline.h"
#include "app/interfacetranslator.h"
#include "app/mainwindow.h"
#include "app/programfiles.h"
#include "app/recoverycopies.h"
#include "app/singleinstanceapplication.h"
#include "app/stopsignals.h"
#include "commands/sketchcommandmanager.h"
#include "commands/sketchcommandresizepaper.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchview.h"
#include "model/sketchglobals.h"
#include "skin/windows/skinmessagebox.h"
#include "skin/windows/skintheme.h"

#include <QDateTime>
#include <QEvent>
#include <QTextStream>
#include <QTimer>

namespace {

// The interface font family used with the Chinese translations.
const QString chineseFontFamily = QStringLiteral("\u5fae\u8f6f\u96c5\u9ed1");

void writeLine(const QString &line)
{
    QTextStream(stdout) << line << '\n';
}

// --- The test hook's echo ---------------------------------------------------

void answerDialogsWithCancel()
{
    SkinDialog::setAnswerHook([](SkinDialog *dialog) {
        const auto *box = qobject_cast<SkinMessageBox *>(dialog);
        writeLine(QStringLiteral("dialog: %1: %2").arg(dialog->windowTitle(), box ? box->text() : QString()));
        return int(SkinDialog::ResultCancel);
    });
}

// Every document tab gets unsaved work, the same whatever it held.
void editTabs(const MainWindow &window)
{
    for (SketchView *view : window.sketchViews()) {
        if (auto *document = qobject_cast<SketchDocumentView *>(view))
            document->commandManager()->push(new SketchCommandResizePaper(document, 600, 400),
                                             QStringLiteral("Resize Paper"));
    }
}

void echoHandled(const MainWindow &window, const QString &message)
{
    if (qEnvironmentVariableIsSet(editTabsVariable))
        editTabs(window);
    QStringList views;
    for (const SketchView *view : window.sketchViews())
        views.append(view->fileName().isEmpty() ? view->title() : view->fileName());
    writeLine(QStringLiteral("message: ") + message);
    writeLine(QStringLiteral("views: ") + views.join(QLatin1String(" | ")));
}

// --- The benchmark hook -----------------------------------------------------

// Reports the first paint of the watched widget once it is over, and ends
// the event loop.
class FirstPaintReport : public QObject
{
public:
    explicit FirstPaintReport(QWidget *watched)
        : QObject(watched)
    {
        watched->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // After the paint event has been handled.
            QTimer::singleShot(0, this, [] {
                writeLine(QStringLiteral("painted %1").arg(QDateTime::currentMSecsSinceEpoch()));
                QCoreApplication::exit(0);
            });
        }
        return false;
    }
};

void reportStartup(MainWindow &window)
{
    writeLine(QStringLiteral("shown %1").arg(QDateTime::currentMSecsSinceEpoch()));
    SketchView *view = window.currentSketchView();
    new FirstPaintReport(view ? static_cast<QWidget *>(view) : &window);
}

} // namespace

int startInteractive(SingleInstanceApplication &application, const CommandLine &commandLine)
{
    InterfaceTranslator translator;
    installInterfaceTranslation(application, translator, QCoreApplication::applicationDirPath());
    // After the translation, so that the first style sheet has its font.
    setSkinThemeStyle(Black);
    const bool echo = qEnvironmentVariableIsSet(echoMessagesVariable);
    answerDialogsWhenEchoing();

    // Goes before the translator.
    MainWindow window;
    window.show();
    // A stop signal keeps the unsaved work in copies and ends the program
    // as Exit does, without questions; work that could not be kept makes
    // the exit code 1. One that comes during a dialog of the start ends
    // that dialog's loop, and the main loop never starts.
    bool stopped = false;
    int stopCode = 0;
    StopSignals stopSignals;
    QObject::connect(&stopSignals, &StopSignals::stopRequested, &window, [&window, &stopped, &stopCode] {
        stopCode = RecoveryCopies::keep(window.sketchViews()).lost.isEmpty() ? 0 : 1;
        stopped = true;
        QCoreApplication::exit(stopCode);
    });

    const QString message = commandLine.message();
    if (message.isEmpty())
        window.newFile();
    else
        window.openFile(message);
    RecoveryCopies::showNoted(&window);
    if (echo)
        echoHandled(window, message);
    if (qEnvironmentVariableIsSet(reportStartupVariable))
        reportStartup(window);

    QObject::connect(&application, SIGNAL(lastWindowClosed()), &application, SLOT(quit()));
    QObject::connect(&application, SIGNAL(messageReceived(QString)), &window, SLOT(openFile(QString)));
    if (echo) {
        // After the window's own connection: reports what it has done.
        QObject::connect(&application, &SingleInstanceApplication::messageReceived, &window,
                         [&window](const QString &received) { echoHandled(window, received); });
    }
    return stopped ? stopCode : application.exec();
}

void answerDialogsWhenEchoing()
{
    if (qEnvironmentVariableIsSet(echoMessagesVariable))
        answerDialogsWithCancel();
}

QString installInterfaceTranslation(QCoreApplication &application, InterfaceTranslator &translator,
                                    const QString &folder)
{
    for (const char *code : ProgramFiles::translationCodes) {
        const QString name = QString::fromLatin1(ProgramFiles::translationFilePattern)
                                 .arg(folder, QLatin1String(code));
        if (!translator.loadFile(name))
            continue;
        SketchGlobals::language = QLatin1String(code);
        application.installTranslator(&translator);
        skinFontFamily = chineseFontFamily;
        return SketchGlobals::language;
    }
    return QString();
}
