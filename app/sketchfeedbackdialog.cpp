/*
 * Collects plain feedback text and posts it, with the stored user id and email, as a form to the
 * feedback URL in one blocking call. okButtonClicked() checks the input and calls send(), which
 * disables the buttons and closing for the length of the post. isAccepted() then reads the
 * "<flag>,<message>" reply. A transport error or a refusal is shown in an error box; success is
 * shown in an information box before the base class's OK handling runs. A guarded pointer lets
 * each step stop if the dialog was deleted while the call or a message box ran.
 */
#include "app/sketchfeedbackdialog.h"

#include "app/usersettings.h"
#include "model/net/httphelpers.h"
#include "model/sketchglobals.h"
#include "skin/windows/skinmessagebox.h"

#include <QPointer>
#include <QPushButton>
#include <QTextEdit>

SketchFeedbackDialog::SketchFeedbackDialog(QWidget *parent)
    : SkinStandardDialog(parent)
{
    setWindowTitle(tr("Feedback(%1)").arg(SketchGlobals::supportEmail));
    resize(360, 220);
    m_contentEdit = new QTextEdit(centralWidget());
    m_contentEdit->setAcceptRichText(false);
    // Return starts a new line here; Tab leaves the text for the buttons,
    // so that the keyboard reaches "Send".
    m_contentEdit->setTabChangesFocus(true);
    m_contentEdit->setFocus(Qt::OtherFocusReason);
    okButton()->setText(tr("Send"));
}

void SketchFeedbackDialog::showEvent(QShowEvent *event)
{
    SkinStandardDialog::showEvent(event);
    const QWidget *central = centralWidget();
    // The edit keeps an 8-pixel margin on the left, top and right, and leaves the bottom 38 pixels
    // for the buttons. The corner points are inclusive, so a central widget 360 wide gives an edit
    // from x 8 to 351, 344 pixels wide.
    m_contentEdit->setGeometry(QRect(QPoint(8, 8), QPoint(central->width() - 9, central->height() - 39)));
}

void SketchFeedbackDialog::okButtonClicked()
{
    // m_sending blocks a second send while a post is still pending; blank or whitespace-only text
    // is ignored without a message.
    if (m_sending || m_contentEdit->toPlainText().trimmed().isEmpty())
        return;
    QString errorText;
    const QPointer<SketchFeedbackDialog> alive(this);
    const QByteArray reply = send(errorText);
    // The dialog may have been deleted while the blocking post ran; no member may be touched after
    // that.
    if (!alive)
        return;
    // A transport error wins; the reply is not parsed.
    if (!errorText.isEmpty()) {
        reportError(errorText);
        return;
    }
    QString refusal;
    if (!isAccepted(reply, refusal)) {
        reportError(refusal);
        return;
    }
    SkinMessageBox::information(this, tr("Message"), tr("Send Feedback successfully!"), SkinMessageBox::ButtonsOk);
    // The information box runs its own event loop, so the pointer is checked again before the base
    // class is called.
    if (alive)
        SkinStandardDialog::okButtonClicked();
}

QByteArray SketchFeedbackDialog::send(QString &errorText)
{
    const UserSettings &settings = UserSettings::instance();
    // The text is sent untrimmed, although only its trimmed form was checked for emptiness.
    const QHash<QString, QString> form{{QStringLiteral("UserId"), settings.userId()},
                                       {QStringLiteral("Email"), settings.email()},
                                       {QStringLiteral("Content"), m_contentEdit->toPlainText()}};
    const QPointer<SketchFeedbackDialog> alive(this);
    setSending(true);
    const QByteArray reply = httpPostFormSync(SketchGlobals::sendFeedbackUrl, form, errorText);
    // The buttons are only restored if the dialog survived the post.
    if (alive)
        setSending(false);
    return reply;
}

bool SketchFeedbackDialog::isAccepted(const QByteArray &reply, QString &refusal) const
{
    // Up to the first zero byte, as the service's text ends there.
    const int end = reply.indexOf('\0');
    const QString text = QString::fromUtf8(end < 0 ? reply : reply.left(end));
    // The comma must be the second character. "1,Thanks" is accepted; "0,Bad email" is refused
    // with "Bad email"; "10,x", an empty reply, or a reply with no comma gives the "can't
    // recognise" text.
    if (text.indexOf(QLatin1Char(',')) != 1) {
        refusal = tr("Can't recognise the result.");
        return false;
    }
    // Set on success too; callers read it only when false is returned.
    refusal = text.mid(2);
    return text.at(0) == QLatin1Char('1');
}

void SketchFeedbackDialog::setSending(bool sending)
{
    m_sending = sending;
    // Cancel is disabled along with OK, and the window is made unclosable, so the post can't be
    // left by closing the window.
    okButton()->setEnabled(!sending);
    cancelButton()->setEnabled(!sending);
    setClosable(!sending);
}

void SketchFeedbackDialog::reportError(const QString &text)
{
    SkinMessageBox::critical(this, tr("Error"), text, SkinMessageBox::ButtonsOk);
}
