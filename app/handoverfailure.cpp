/*
 * Builds and shows the error box for a start whose documents the running instance did not take. It
 * first installs the interface translation, the black theme and the echo answering, so the message
 * and box come out translated, themed or echoed. The message names the reason and then lists each
 * document that was not opened.
 */
#include "app/handoverfailure.h"

#include "app/interactivestart.h"
#include "app/interfacetranslator.h"
#include "app/programfiles.h"
#include "skin/windows/skinmessagebox.h"
#include "skin/windows/skintheme.h"

#include <QApplication>
#include <QDir>

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("HandOver", text);
}

} // namespace

void showHandOverFailure(QApplication &application, const QStringList &documents, HandOverFailure failure,
                         int seconds)
{
    // The translator lives until the box has closed, so it serves every translated string here.
    InterfaceTranslator translator;
    installInterfaceTranslation(application, translator, QCoreApplication::applicationDirPath());
    setSkinThemeStyle(Black);
    answerDialogsWhenEchoing();
    // Only the other-version case names the program; the time-out case states the seconds waited.
    QString text = failure == HandOverFailure::OtherVersion
        ? translated("The running instance is another version of %1 and cannot take documents from this one.\n"
                     "Close it, then open the documents again.")
              .arg(QLatin1String(ProgramFiles::program))
        : translated("The running instance did not answer within %1 seconds.").arg(seconds);
    if (!documents.isEmpty()) {
        QStringList shown;
        // Each path is shown with the platform's native separators.
        for (const QString &document : documents)
            shown.append(QDir::toNativeSeparators(document));
        text += QLatin1Char('\n') + translated("Not opened:") + QLatin1Char('\n')
            + shown.join(QLatin1Char('\n'));
    }
    // The box has no parent because a second start has no window of its own.
    SkinMessageBox::critical(nullptr, translated("Error"), text, SkinMessageBox::ButtonsOk);
}
