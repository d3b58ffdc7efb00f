// The Help menu: the online help page through the desktop's URL handler, the
// About box and its link colours, and the feedback form against the fake web
// service: its replies, what it sends, and the dialog held while it waits.
#include "app/mainwindow.h"
#include "app/sketchfeedbackdialog.h"
#include "dialogscript.h"
#include "model/sketchglobals.h"
#include "skin/windows/skintheme.h"
#include "support/fakeservice.h"
#include "support/proxyenvironment.h"
#include "support/secretaddresses.h"
#include "support/showntext.h"
#include "windowfixture.h"

#include <QDesktopServices>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTextEdit>
#include <QTimer>
#include <QtTest>

using namespace windowfixture;

namespace {

// Stands in for the desktop's browser.
class UrlRecorder : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls.append(url); }
};

// The desktop's handler of every scheme a configured address may carry,
// for as long as it lives.
class DesktopHandlers
{
public:
    DesktopHandlers()
    {
        for (const char *scheme : schemes)
            QDesktopServices::setUrlHandler(scheme, &recorder, "open");
    }
    ~DesktopHandlers()
    {
        for (const char *scheme : schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    DesktopHandlers(const DesktopHandlers &) = delete;
    DesktopHandlers &operator=(const DesktopHandlers &) = delete;

    // What was handed over, as sent and decoded.
    QStringList handed() const
    {
        QStringList texts;
        for (const QUrl &url : recorder.urls)
            texts << url.toString(QUrl::FullyEncoded) << url.toString();
        return texts;
    }

    UrlRecorder recorder;

private:
    static constexpr const char *schemes[] = {"http", "https", "ftp", "htp", "1http", "file", "mailto"};
};

const char feedbackPath[] = "/Services/SendFeedback.ashx";

} // namespace

class TestMainWindowHelp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void opensTheHelpPage_data();
    void opensTheHelpPage();
    void refusesAHelpPageThatDoesNotRead_data();
    void refusesAHelpPageThatDoesNotRead();
    void aboutLinksOpenWithoutCredentials_data();
    void aboutLinksOpenWithoutCredentials();
    void aboutShowsNoCredentialsOfTheServiceBase_data();
    void aboutShowsNoCredentialsOfTheServiceBase();
    void coloursTheAboutLinksByTheme_data();
    void coloursTheAboutLinksByTheme();
    void keepsPercentSignsOfTheAddresses();
    void runsTheFeedbackDialog();

    void answersEachReply_data();
    void answersEachReply();
    void sendsTheFieldsEncoded();
    void sendsNothingBlank();
    void reportsANetworkError_data();
    void reportsANetworkError();
    void reportsNoCredentials_data();
    void reportsNoCredentials();
    void holdsTheDialogWhileTheRequestWaits();
    void returnStartsALineTabAndReturnSend();

private:
    // A shown feedback dialog holding the text, Send pressed; the boxes
    // answered with OK.
    void send(SketchFeedbackDialog &dialog, const QString &text, DialogScript &script, int boxes = 1);
    // Help > Online Help..., picked with the mouse as the user picks it.
    void pickOnlineHelp();
    // Shows the About box and clicks each of its links where the mouse
    // first finds it; `links` gets them in that order, and `shown` what the
    // box showed.
    QString showAboutAndClickItsLinks(QStringList &links, QString *shown = nullptr);

    Home m_home;
    MainWindow *m_window = nullptr;
    QString m_savedFeedbackUrl;
    QString m_savedHelpUrl;
    QString m_savedHomePageUrl;
    QString m_savedSupportEmail;
};

void TestMainWindowHelp::initTestCase()
{
    ProxyEnvironment::clear();
    QVERIFY(m_home.install());
    QVERIFY(m_home.writeSettings("[General]\nuserId=user 7\nemail=me+you@example.org\n"));
    m_savedFeedbackUrl = SketchGlobals::sendFeedbackUrl;
    m_savedHelpUrl = SketchGlobals::helpUrl;
    m_savedHomePageUrl = SketchGlobals::homePageUrl;
    m_savedSupportEmail = SketchGlobals::supportEmail;
}

void TestMainWindowHelp::init()
{
    m_window = new MainWindow;
}

void TestMainWindowHelp::cleanup()
{
    delete m_window;
    m_window = nullptr;
    SketchGlobals::sendFeedbackUrl = m_savedFeedbackUrl;
    SketchGlobals::helpUrl = m_savedHelpUrl;
    SketchGlobals::homePageUrl = m_savedHomePageUrl;
    SketchGlobals::supportEmail = m_savedSupportEmail;
}

void TestMainWindowHelp::send(SketchFeedbackDialog &dialog, const QString &text, DialogScript &script, int boxes)
{
    for (int i = 0; i < boxes; ++i)
        script.answerBox(SkinMessageBox::ResultOk);
    dialog.show();
    dialog.contentEdit()->setPlainText(text);
    dialog.okButton()->click();
}

// --- Help and About ------------------------------------------------------------------

// The browser keeps what it is handed, in its address bar and history: the
// help page goes without user information, however its address is
// written, and an "@" past the host stays where it is.
void TestMainWindowHelp::opensTheHelpPage_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("opened");
    QTest::newRow("plain") << "http://127.0.0.1:9/help%20me/index.html" << "http://127.0.0.1:9/help%20me/index.html";
    QTest::newRow("credentials") << "http://someone:pw-Kq9Zw@127.0.0.1:9/help" << "http://127.0.0.1:9/help";
    QTest::newRow("a name alone") << "http://someone@127.0.0.1:9/" << "http://127.0.0.1:9/";
    QTest::newRow("credentials beyond ASCII") << QString::fromUtf8("http://s\xc3\xa9:p%C3%A9-Kq9Zw@127.0.0.1:9/")
                                              << "http://127.0.0.1:9/";
    QTest::newRow("an @ in the query") << "http://127.0.0.1:9/help?from=someone@example.org"
                                       << "http://127.0.0.1:9/help?from=someone@example.org";
}

void TestMainWindowHelp::pickOnlineHelp()
{
    m_window->show();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
    QMenuBar *bar = m_window->menuBar();
    QAction *help = bar->actions().value(bar->actions().size() - 1);
    QVERIFY(help && help->menu());
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(help).center());
    QTRY_COMPARE(QApplication::activePopupWidget(), static_cast<QWidget *>(help->menu()));
    QAction *onlineHelp = help->menu()->actions().value(0);
    QVERIFY(onlineHelp);
    QCOMPARE(onlineHelp->text(), QString("Online Help..."));
    QTest::mouseClick(help->menu(), Qt::LeftButton, Qt::NoModifier,
                      help->menu()->actionGeometry(onlineHelp).center());
}

void TestMainWindowHelp::opensTheHelpPage()
{
    QFETCH(QString, address);
    QFETCH(QString, opened);
    SketchGlobals::helpUrl = address;
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler("http", &recorder, "open");
    pickOnlineHelp();
    QDesktopServices::unsetUrlHandler("http");
    QCOMPARE(recorder.urls.size(), 1);
    QCOMPARE(recorder.urls.first().toString(QUrl::FullyEncoded), opened);
    QVERIFY(recorder.urls.first().userInfo().isEmpty());
}

// A help page whose address does not read as "scheme://" goes nowhere: a
// browser would read its credentials where the program reads a path. A box
// names the setting that holds it, and quotes nothing of it. One that
// reads opens without its credentials.
void TestMainWindowHelp::refusesAHelpPageThatDoesNotRead_data()
{
    secretaddresses::addServiceBaseRows();
}

void TestMainWindowHelp::refusesAHelpPageThatDoesNotRead()
{
    QFETCH(QString, base);
    QFETCH(QString, secret);
    QFETCH(bool, reads);
    base.replace("%port", "18701");
    const secretaddresses::ServiceBaseOverride override(base);
    SketchGlobals::helpUrl = base;
    DialogScript script;
    if (!reads)
        script.answerBox(SkinMessageBox::ResultOk);
    QStringList handed;
    {
        DesktopHandlers desktop;
        pickOnlineHelp();
        QCOMPARE(desktop.recorder.urls.size(), reads ? 1 : 0);
        handed = desktop.handed();
    }

    QCOMPARE(script.unexpected(), QStringList());
    QCOMPARE(script.boxes().size(), reads ? 0 : 1);
    if (!reads)
        QCOMPARE(script.boxes().first().shown,
                 QString("The help page address (LOOMDRAW_SERVICE_BASE) is no web address."));
    for (const QString &text : handed + script.boxTexts())
        QVERIFY2(secretaddresses::shownSecret(text, secret).isEmpty(), qPrintable(text));
}

QString TestMainWindowHelp::showAboutAndClickItsLinks(QStringList &links, QString *shown)
{
    QString text;
    SkinDialog::ScopedAnswerHook hook([&](SkinDialog *dialog) {
        auto *box = qobject_cast<SkinMessageBox *>(dialog);
        QLabel *label = box ? messageLabelOf(box) : nullptr;
        if (!label)
            return int(SkinDialog::ResultCancel);
        text = box->text();
        if (shown)
            *shown = shownLabelText(label);
        dialog->show();
        // Each link where the mouse first finds it, clicked there.
        QObject::connect(label, &QLabel::linkHovered, label, [&](const QString &link) {
            if (!link.isEmpty() && !links.contains(link))
                links.append(link);
        });
        for (int y = 0; y < label->height(); y += 3) {
            for (int x = 0; x < label->width(); x += 3) {
                const int before = links.size();
                QTest::mouseMove(label, QPoint(x, y));
                if (links.size() > before)
                    QTest::mouseClick(label, Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
            }
        }
        dialog->hide();
        return int(SkinDialog::ResultOk);
    });
    m_window->showAbout();
    return text;
}

// The About box's links, clicked: the home page opens without user
// information, which its link does not hold either (it can be copied); the
// mail program gets the whole support address.
void TestMainWindowHelp::aboutLinksOpenWithoutCredentials_data()
{
    QTest::addColumn<QString>("homePage");
    QTest::addColumn<QString>("opened");
    QTest::newRow("plain") << "http://host.example/home" << "http://host.example/home";
    QTest::newRow("credentials") << "http://someone:pw-Kq9Zw@host.example/home" << "http://host.example/home";
}

void TestMainWindowHelp::aboutLinksOpenWithoutCredentials()
{
    QFETCH(QString, homePage);
    QFETCH(QString, opened);
    SketchGlobals::homePageUrl = homePage;
    SketchGlobals::supportEmail = QStringLiteral("help@example.org");
    UrlRecorder recorder;
    QDesktopServices::setUrlHandler("http", &recorder, "open");
    QDesktopServices::setUrlHandler("mailto", &recorder, "open");
    QStringList hovered;
    const QString text = showAboutAndClickItsLinks(hovered);
    QDesktopServices::unsetUrlHandler("http");
    QDesktopServices::unsetUrlHandler("mailto");

    QCOMPARE(hovered.size(), 2);
    QVERIFY2(!text.contains("someone") && !text.contains("Kq9Zw"), qPrintable(text));
    QStringList urls;
    for (const QUrl &url : recorder.urls)
        urls.append(url.toString(QUrl::FullyEncoded));
    QCOMPARE(urls, QStringList({"mailto:help@example.org", opened}));
}

// The service base as the home page, however it is written: the box shows
// nothing of its credentials, in its text or in a link; one that does not
// read as "scheme://" has no link, and the box names the setting that holds
// it.
void TestMainWindowHelp::aboutShowsNoCredentialsOfTheServiceBase_data()
{
    secretaddresses::addServiceBaseRows();
}

void TestMainWindowHelp::aboutShowsNoCredentialsOfTheServiceBase()
{
    QFETCH(QString, base);
    QFETCH(QString, secret);
    QFETCH(bool, reads);
    base.replace("%port", "18701");
    const secretaddresses::ServiceBaseOverride override(base);
    SketchGlobals::homePageUrl = base;
    SketchGlobals::helpUrl = base;
    SketchGlobals::supportEmail = QStringLiteral("help@example.org");
    QStringList links;
    QString shown;
    QString text;
    QStringList handed;
    {
        DesktopHandlers desktop;
        text = showAboutAndClickItsLinks(links, &shown);
        QCOMPARE(desktop.recorder.urls.size(), links.size());
        handed = desktop.handed();
    }

    QCOMPARE(links.size(), reads ? 2 : 1);
    QCOMPARE(shown.contains("The home page address (LOOMDRAW_SERVICE_BASE) is no web address."), !reads);
    for (const QString &seen : QStringList{text, shown} + links + handed)
        QVERIFY2(secretaddresses::shownSecret(seen, secret).isEmpty(), qPrintable(seen));
}

void TestMainWindowHelp::coloursTheAboutLinksByTheme_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<QString>("colour");
    QTest::newRow("Black") << int(Black) << "#b4b4b4";
    QTest::newRow("Gray") << int(Gray) << "#000000";
    QTest::newRow("Blue") << int(Blue) << "#000000";
    QTest::newRow("Olive") << int(Olive) << "#000000";
}

void TestMainWindowHelp::coloursTheAboutLinksByTheme()
{
    QFETCH(int, theme);
    QFETCH(QString, colour);
    m_window->changeTheme(SkinThemeStyle(theme));
    DialogScript script;
    script.answerBox(SkinMessageBox::ResultOk);
    m_window->showAbout();

    QCOMPARE(script.unexpected(), QStringList());
    const DialogScript::Box &box = script.boxes().first();
    QCOMPARE(box.title, QString("About Storyloom"));
    QCOMPARE(box.icon, int(SkinMessageBox::IconNone));
    QCOMPARE(box.buttons, int(SkinMessageBox::ButtonsOk));
    QCOMPARE(box.text.count(QString("style=\"color:%1;\"").arg(colour)), 2);
    QVERIFY(box.text.startsWith("Product: Storyloom V2.2<br/>"));
    QVERIFY(box.text.contains(QString("href=\"mailto:%1\"").arg(SketchGlobals::supportEmail)));
}

void TestMainWindowHelp::keepsPercentSignsOfTheAddresses()
{
    SketchGlobals::homePageUrl = QStringLiteral("http://example.org/a%20b/%1");
    SketchGlobals::supportEmail = QStringLiteral("help%2@example.org");
    DialogScript script;
    script.answerBox(SkinMessageBox::ResultOk);
    m_window->showAbout();
    const QString text = script.boxes().first().text;
    QVERIFY2(text.contains("href=\"http://example.org/a%20b/%1\""), qPrintable(text));
    QVERIFY2(text.contains("href=\"mailto:help%2@example.org\""), qPrintable(text));
    QVERIFY2(text.contains(">help%2@example.org</a>"), qPrintable(text));
    QCOMPARE(script.boxes().first().shown, QString("Product: Storyloom V2.2\nContact: help%2@example.org\nexample.org"));
}

void TestMainWindowHelp::runsTheFeedbackDialog()
{
    QString title;
    QSize size;
    QString sendText;
    SkinDialog::ScopedAnswerHook hook([&](SkinDialog *dialog) {
        auto *feedback = qobject_cast<SketchFeedbackDialog *>(dialog);
        if (!feedback)
            return int(SkinDialog::ResultCancel);
        title = feedback->windowTitle();
        size = feedback->size();
        sendText = feedback->okButton()->text();
        feedback->cancelButton()->click();
        return feedback->result();
    });
    m_window->showFeedback();
    QCOMPARE(title, QString("Feedback(%1)").arg(SketchGlobals::supportEmail));
    QCOMPARE(size, QSize(360, 220));
    QCOMPARE(sendText, QString("Send"));
}

// --- Feedback against the service ---------------------------------------------------------

void TestMainWindowHelp::answersEachReply_data()
{
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<bool>("closed");
    QTest::newRow("accepted") << "feedback-accepted" << QStringList{"Message"}
                              << QStringList{"Send Feedback successfully!"} << true;
    QTest::newRow("refused") << "feedback-refused" << QStringList{"Error"} << QStringList{"Bad e-mail"} << false;
    QTest::newRow("refusal with markup")
        << "feedback-refused-with-markup" << QStringList{"Error"}
        << QStringList{"<b>Not</b> <a href='http://elsewhere/'>here</a>"} << false;
    QTest::newRow("two-character code") << "feedback-two-character-code" << QStringList{"Error"}
                                        << QStringList{"Can't recognise the result."} << false;
    QTest::newRow("no comma") << "feedback-without-comma" << QStringList{"Error"}
                              << QStringList{"Can't recognise the result."} << false;
    QTest::newRow("empty") << "feedback-empty" << QStringList{"Error"}
                           << QStringList{"Can't recognise the result."} << false;
}

void TestMainWindowHelp::answersEachReply()
{
    QFETCH(QString, scenario);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, shown);
    QFETCH(bool, closed);
    FakeService service;
    QVERIFY(service.startScenario(scenario));
    SketchGlobals::sendFeedbackUrl = service.baseUrl() + feedbackPath;

    SketchFeedbackDialog dialog;
    DialogScript script;
    send(dialog, "hello", script);

    QCOMPARE(script.unexpected(), QStringList());
    QStringList boxTitles;
    QStringList boxTexts;
    for (const DialogScript::Box &box : script.boxes()) {
        boxTitles.append(box.title);
        boxTexts.append(box.shown);
    }
    QCOMPARE(boxTitles, titles);
    QCOMPARE(boxTexts, shown);
    QCOMPARE(dialog.isVisible(), !closed);
    QCOMPARE(dialog.result(), closed ? int(SkinDialog::ResultOk) : int(SkinDialog::ResultCancel));
    // The text stays for another try.
    QCOMPARE(dialog.contentEdit()->toPlainText(), QString("hello"));
    QCOMPARE(service.requests().size(), 1);
}

void TestMainWindowHelp::sendsTheFieldsEncoded()
{
    FakeService service;
    QVERIFY(service.startScenario("feedback-accepted"));
    SketchGlobals::sendFeedbackUrl = service.baseUrl() + feedbackPath;
    SketchFeedbackDialog dialog;
    DialogScript script;
    send(dialog, "\n\na&b c=d", script);

    const QList<QJsonObject> requests = service.requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().value("method").toString(), QString("POST"));
    QCOMPARE(requests.first().value("path").toString(), QString(feedbackPath));
    const QString body = requests.first().value("body").toString();
    QVERIFY2(body.contains("a%26b"), qPrintable(body));
    const QJsonObject fields = requests.first().value("form_fields").toObject();
    // Leading blank lines are sent: only the emptiness test trims.
    QCOMPARE(fields.value("Content").toString(), QString("\n\na&b c=d"));
    QCOMPARE(fields.value("UserId").toString(), QString("user 7"));
    QCOMPARE(fields.value("Email").toString(), QString("me+you@example.org"));
}

void TestMainWindowHelp::sendsNothingBlank()
{
    FakeService service;
    QVERIFY(service.startScenario("feedback-accepted"));
    SketchGlobals::sendFeedbackUrl = service.baseUrl() + feedbackPath;
    SketchFeedbackDialog dialog;
    DialogScript script;
    send(dialog, "  \n\t \n", script, 0);
    QCOMPARE(script.boxes().size(), 0);
    QCOMPARE(script.unexpected(), QStringList());
    QVERIFY(dialog.isVisible());
    QCOMPARE(service.requests().size(), 0);
}

void TestMainWindowHelp::reportsANetworkError_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("server error") << false;
    QTest::newRow("connection refused") << true;
}

void TestMainWindowHelp::reportsANetworkError()
{
    QFETCH(bool, refused);
    FakeService service;
    QVERIFY(service.startScenario("feedback-server-error"));
    SketchGlobals::sendFeedbackUrl = service.baseUrl() + feedbackPath;
    if (refused) {
        // Nobody listens there once the service has gone.
        service.stop();
    }
    SketchFeedbackDialog dialog;
    DialogScript script;
    send(dialog, "hello", script);

    QCOMPARE(script.unexpected(), QStringList());
    QCOMPARE(script.boxes().size(), 1);
    QCOMPARE(script.boxes().first().title, QString("Error"));
    QCOMPARE(script.boxes().first().icon, int(SkinMessageBox::IconError));
    QVERIFY(!script.boxes().first().text.isEmpty());
    QVERIFY(!script.boxes().first().text.contains("Can't recognise"));
    QVERIFY(dialog.isVisible());
}

// The error box of a proxy the form cannot go through names the proxy by
// its host and port, and shows no piece of its credentials, however curl
// cuts its description; one of a proxy or a service base that does not
// read as "scheme://" names the setting that holds it, and the form is not
// sent.
void TestMainWindowHelp::reportsNoCredentials_data()
{
    secretaddresses::addCredentialRows();
}

void TestMainWindowHelp::reportsNoCredentials()
{
    QFETCH(QString, proxy);
    QFETCH(QString, base);
    QFETCH(QString, secret);
    QFETCH(QString, failure);
    QTcpSocket holder;
    const quint16 port = secretaddresses::closedPort(holder);
    QVERIFY(port != 0);
    ProxyEnvironment environment;
    if (!proxy.isEmpty())
        environment.set("http_proxy", secretaddresses::withPort(proxy, port));
    base = (base.isEmpty() ? QStringLiteral("http://127.0.0.1:%port") : base).replace("%port", QString::number(port));
    const secretaddresses::ServiceBaseOverride override(base);
    SketchGlobals::sendFeedbackUrl = base + feedbackPath;
    SketchFeedbackDialog dialog;
    DialogScript script;
    send(dialog, "hello", script);

    QCOMPARE(script.unexpected(), QStringList());
    QCOMPARE(script.boxes().size(), 1);
    const QString text = script.boxes().first().shown;
    QVERIFY2(text.startsWith(failure.replace("%port", QString::number(port))), qPrintable(text));
    QVERIFY2(secretaddresses::shownSecret(text, secret).isEmpty(), qPrintable(text));
    QVERIFY(dialog.isVisible());
}

void TestMainWindowHelp::holdsTheDialogWhileTheRequestWaits()
{
    FakeService service;
    QVERIFY(service.startScenario("feedback-slow"));
    SketchGlobals::sendFeedbackUrl = service.baseUrl() + feedbackPath;
    SketchFeedbackDialog dialog;
    DialogScript script;

    bool sendEnabled = true;
    bool cancelEnabled = true;
    bool sending = false;
    bool visibleAfterClose = false;
    // Inside the request's wait: the buttons, a close, Escape, another Send.
    QTimer::singleShot(500, &dialog, [&]() {
        sending = dialog.isSending();
        sendEnabled = dialog.okButton()->isEnabled();
        cancelEnabled = dialog.cancelButton()->isEnabled();
        dialog.close();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dialog, &escape);
        dialog.okButtonClicked();
        visibleAfterClose = dialog.isVisible();
    });
    QElapsedTimer clock;
    clock.start();
    send(dialog, "hello", script);

    QVERIFY(clock.elapsed() >= 1500);
    QVERIFY(sending);
    QVERIFY(!sendEnabled);
    QVERIFY(!cancelEnabled);
    QVERIFY(visibleAfterClose);
    QCOMPARE(service.requests().size(), 1);
    // The reply accepted: closed after the success box, and the buttons and
    // closing are back.
    QCOMPARE(script.boxTexts(), QStringList{"Send Feedback successfully!"});
    QVERIFY(!dialog.isVisible());
    QVERIFY(!dialog.isSending());
    QVERIFY(dialog.okButton()->isEnabled());
    QVERIFY(dialog.cancelButton()->isEnabled());
    QVERIFY(dialog.isClosable());
}

// Real key events on the focused widget: in the text Return starts a new
// line and sends nothing; Tab leaves the text for "Send", where Return sends.
void TestMainWindowHelp::returnStartsALineTabAndReturnSend()
{
    FakeService service;
    QVERIFY(service.startScenario("feedback-accepted"));
    SketchGlobals::sendFeedbackUrl = service.baseUrl() + feedbackPath;
    SketchFeedbackDialog dialog;
    DialogScript script;
    script.answerBox(SkinMessageBox::ResultOk);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.contentEdit()));

    QTest::keyClicks(QApplication::focusWidget(), "one");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "two");
    QCOMPARE(dialog.contentEdit()->toPlainText(), QString("one\ntwo"));
    QVERIFY(dialog.isVisible());
    QCOMPARE(service.requests().size(), 0);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(dialog.okButton()));
    QCOMPARE(dialog.contentEdit()->toPlainText(), QString("one\ntwo"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);

    QCOMPARE(script.unexpected(), QStringList());
    QCOMPARE(script.boxTexts(), QStringList{"Send Feedback successfully!"});
    QCOMPARE(service.requests().size(), 1);
    QCOMPARE(service.requests().first().value("form_fields").toObject().value("Content").toString(),
             QString("one\ntwo"));
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(SkinDialog::ResultOk));
}

QTEST_MAIN(TestMainWindowHelp)
#include "tst_mainwindowhelp.moc"
