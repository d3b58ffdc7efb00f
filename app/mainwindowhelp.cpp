// The main window's Help menu: the online help page, the About box and the
// feedback form.
#include "app/mainwindow.h"

#include "app/sketchfeedbackdialog.h"
#include "model/net/addresstext.h"
#include "model/net/outgoingtext.h"
#include "model/net/serviceconfig.h"
#include "model/sketchglobals.h"
#include "skin/windows/desktopaddress.h"
#include "skin/windows/skinmessagebox.h"
#include "skin/windows/skintabcontrol.h"
#include "skin/windows/skintheme.h"

#include <QUrl>

namespace {

// The name the About box gives the home page: its host, or the address
// itself when it has none.
QString homePageName(const QString &address)
{
    const QString host = QUrl(address, QUrl::TolerantMode).host();
    return host.isEmpty() ? address : host;
}

// An address that does not read whole is named by the setting that holds
// it (" (LOOMDRAW_SERVICE_BASE)"), never quoted: each reader would find
// other credentials in it.
QString settingOf(const QString &address)
{
    const QString setting = ServiceConfig::settingHolding(address);
    return setting.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(setting);
}

bool isUnreadable(const QString &address)
{
    const QString text = address.trimmed();
    return !text.isEmpty() && !AddressText::readsWhole(text);
}

// A value the About box shows, without the credentials of the Help menu's
// addresses, escaped for its rich text.
QString aboutValue(const QString &value)
{
    return OutgoingText::cleared(value, {SketchGlobals::homePageUrl, SketchGlobals::helpUrl}).toHtmlEscaped();
}

} // namespace

void MainWindow::showHelpWindow()
{
    if (isUnreadable(SketchGlobals::helpUrl)) {
        SkinMessageBox::warning(tabControl, tr("Warning"),
                                tr("The help page address%1 is no web address.").arg(settingOf(SketchGlobals::helpUrl)),
                                SkinMessageBox::ButtonsOk);
        return;
    }
    openDesktopAddress(SketchGlobals::helpUrl);
}

void MainWindow::showAbout()
{
    const QString &homePage = SketchGlobals::homePageUrl;
    const QString contact = tr("Product: Storyloom V%1<br/>"
                               "Contact: <a href=\"mailto:%2\" style=\"color:%3;\">%2</a><br/>")
                                .arg(aboutValue(SketchGlobals::version), aboutValue(SketchGlobals::supportEmail),
                                     skinIconColor.name());
    // One substitution for every value: a configured address may hold "%1"
    // or "%20", which a later arg() would fill in again. A link's target
    // can be copied from the box: none holds user information.
    const QString home = isUnreadable(homePage)
        ? tr("The home page address%1 is no web address.").arg(settingOf(homePage)).toHtmlEscaped()
        : tr("<a href=\"%1\" style=\"color:%3;\">%2</a>")
              .arg(aboutValue(AddressText::withoutUserInfo(homePage.trimmed())), aboutValue(homePageName(homePage)),
                   skinIconColor.name());
    SkinMessageBox::about(tabControl, tr("About Storyloom"), contact + home);
}

void MainWindow::showFeedback()
{
    SketchFeedbackDialog dialog(nullptr);
    dialog.moveToCenter(tabControl);
    dialog.exec();
}
