// The message box: its button sets and result codes, rich and plain text,
// icons, its layout, links, the static functions, the modal run, the keys
// that answer it and its focus frame, and the answer hook that stands in for
// the user.
#include "skinfixture.h"

#include "skin/windows/skinmessagebox.h"
#include "skin/windows/skintheme.h"
#include "support/contrast.h"
#include "support/showntext.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>
#include <QtTest>

#include <algorithm>
#include <functional>

using skintest::whenModal;

namespace {

// The shown buttons from left to right.
QList<QPushButton *> visibleButtons(SkinMessageBox *box)
{
    // isHidden is checked rather than isVisible, so the buttons a set leaves out drop out even
    // before the box is shown, when no child counts as visible yet.
    QList<QPushButton *> buttons;
    for (QPushButton *button : box->findChildren<QPushButton *>()) {
        if (!button->isHidden())
            buttons.append(button);
    }
    // The order by x makes the list line up with the texts and results columns of the data tables,
    // which are written left to right.
    std::sort(buttons.begin(), buttons.end(),
              [](const QPushButton *a, const QPushButton *b) { return a->x() < b->x(); });
    return buttons;
}

QLabel *messageLabel(SkinMessageBox *box)
{
    for (QLabel *label : box->findChildren<QLabel *>()) {
        // An empty message matches no label, so with no text this returns null rather than any
        // label whose text happens to be empty.
        if (!label->text().isEmpty() && label->text() == box->text())
            return label;
    }
    return nullptr;
}

// A message of exactly that many pixels, whatever the font: a picture.
QString pictureText(const QSize &size)
{
    // Set through setRichText, the img width and height fix the label's size hint at those pixels;
    // set as plain text, the markup itself would show instead.
    return QStringLiteral("<img src=\":/widgets/images/Warning.png\" width=\"%1\" height=\"%2\"/>")
        .arg(size.width())
        .arg(size.height());
}

// The label that is not the message.
QLabel *iconLabel(SkinMessageBox *box)
{
    for (QLabel *label : box->findChildren<QLabel *>()) {
        // messageLabel is looked up again for each label; the first other label findChildren
        // yields is the one the tests treat as the icon label.
        if (label != messageLabel(box))
            return label;
    }
    return nullptr;
}

// What a box looked like when the answer hook saw it.
struct SeenBox {
    // Filled in by an answer hook; the -1 defaults tell a hook that never ran apart from one that
    // saw a zero set or icon.
    QString title;
    QString text;
    int buttons = -1;
    int icon = -1;
    QRect geometry;
};

} // namespace

// Receives the links the box hands to the desktop.
class LinkCatcher : public QObject
{
    Q_OBJECT

public:
    // The links in the order the handler received them; each activation adds one entry.
    QList<QUrl> urls;

public slots:
    // QDesktopServices calls this by the name "open" given to setUrlHandler, so it must stay a
    // slot taking a const QUrl reference.
    void open(const QUrl &url) { urls.append(url); }
};

class TestSkinMessageBox : public QObject
{
    Q_OBJECT

private slots:
    // Test mode points every QStandardPaths location the code under test reaches at test-only
    // directories instead of the user's own.
    void initTestCase();
    // Runs after each test function, even one that stopped at a failed compare, so a hook left
    // installed cannot answer the boxes of later tests.
    void cleanup();

    void frame();
    void buttonSets_data();
    void buttonSets();
    void hiddenButtonsKeepTheirTexts();
    void textFormat_data();
    void textFormat();
    void icons_data();
    void icons();
    void layoutWhenShown();
    void layoutFigures_data();
    void layoutFigures();
    void shortTextsLeaveRoomForTheButtons_data();
    void shortTextsLeaveRoomForTheButtons();
    void linksOpenOnTheDesktop();
    void staticFunctions_data();
    void staticFunctions();
    void centredOnTheParent();
    void warningAsksTheHook();
    void hookMayReplaceItself();
    void execReturnsThePressedButton_data();
    void execReturnsThePressedButton();
    void keysAnswerTheBox_data();
    void keysAnswerTheBox();
    void lettersFollowTheShownTexts_data();
    void lettersFollowTheShownTexts();
    void focusFrameFollowsTheKeyboard_data();
    void focusFrameFollowsTheKeyboard();
};

void TestSkinMessageBox::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestSkinMessageBox::cleanup()
{
    SkinMessageBox::setAnswerHook(SkinMessageBox::AnswerHook());
}

void TestSkinMessageBox::frame()
{
    SkinMessageBox box;
    QCOMPARE(box.windowTitle(), QStringLiteral("MessageBox"));
    QVERIFY(box.isCloseButtonVisible());
    QVERIFY(!box.isMaxButtonVisible());
    QVERIFY(!box.isMinButtonVisible());
    QVERIFY(!box.canResizeWidth());
    QVERIFY(!box.canResizeHeight());
    // A caption of 18 pixels; layoutWhenShown places the central widget at y 27, which is 18 plus
    // the 9-pixel border.
    QCOMPARE(box.captionHeight(), 18);
    // A new box shows the OK set and no icon until told otherwise.
    QCOMPARE(box.buttons(), int(SkinMessageBox::ButtonsOk));
    QCOMPARE(box.icon(), int(SkinMessageBox::IconNone));
    // Everything lies in the central widget.
    for (QWidget *child : box.findChildren<QPushButton *>())
        QCOMPARE(child->parentWidget(), box.centralWidget());
    // The separator between the message and the buttons is found by its object name.
    QVERIFY(box.centralWidget()->findChild<QFrame *>(QStringLiteral("HLine")));
}

void TestSkinMessageBox::buttonSets_data()
{
    // Each set index maps to its button texts and to the code each button gives: OK 1, Cancel 2,
    // Abort 3, Retry 4, Ignore 5, Yes 6, No 7.
    QTest::addColumn<int>("set");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QList<int>>("results");

    QTest::newRow("OK") << 0 << QStringList{"OK"} << QList<int>{1};
    QTest::newRow("OK, Cancel") << 1 << QStringList{"OK", "Cancel"} << QList<int>{1, 2};
    QTest::newRow("Abort, Retry, Ignore") << 2 << QStringList{"Abort", "Retry", "Ignore"} << QList<int>{3, 4, 5};
    QTest::newRow("Yes, No, Cancel") << 3 << QStringList{"Yes", "No", "Cancel"} << QList<int>{6, 7, 2};
    QTest::newRow("Yes, No") << 4 << QStringList{"Yes", "No"} << QList<int>{6, 7};
    QTest::newRow("Retry, Cancel") << 5 << QStringList{"Retry", "Cancel"} << QList<int>{4, 2};
    // Set numbers outside 0 to 5, including negative ones, show no button at all.
    QTest::newRow("outside the table") << 9 << QStringList() << QList<int>();
    QTest::newRow("negative") << -1 << QStringList() << QList<int>();
}

void TestSkinMessageBox::buttonSets()
{
    QFETCH(int, set);
    QFETCH(QStringList, texts);
    QFETCH(QList<int>, results);

    SkinMessageBox box;
    box.setText(QStringLiteral("Save the changes?"));
    box.setButtons(set);
    // buttons() returns the number as given, even one outside the table, so 9 and -1 read back
    // unchanged.
    QCOMPARE(box.buttons(), set);
    const QList<QPushButton *> buttons = visibleButtons(&box);
    QStringList shown;
    for (const QPushButton *button : buttons)
        shown.append(button->text());
    QCOMPARE(shown, texts);
    // Neighbouring results differ, so each click shows in result().
    for (int i = 0; i < buttons.size(); ++i) {
        // The click works on a box that was never shown, and result() carries the code that button
        // set.
        buttons.at(i)->click();
        QCOMPARE(box.result(), results.at(i));
    }
}

void TestSkinMessageBox::hiddenButtonsKeepTheirTexts()
{
    SkinMessageBox box;
    box.setText(QStringLiteral("No way out"));
    box.setButtons(SkinMessageBox::ButtonsYesNoCancel);
    // Taken before the set changes; the pointers are still used below, so hiding a set keeps the
    // buttons alive rather than deleting them.
    const QList<QPushButton *> shown = visibleButtons(&box);
    // With set 9 every button hides, while each keeps the text of the last set it showed.
    box.setButtons(9);
    QVERIFY(visibleButtons(&box).isEmpty());
    // Indexes 0 and 2 are the outer buttons of Yes, No, Cancel.
    QCOMPARE(shown.at(0)->text(), QStringLiteral("Yes"));
    QCOMPARE(shown.at(2)->text(), QStringLiteral("Cancel"));
    // Only the caption button or Escape end such a box, with Cancel.
    whenModal([](QWidget *modal) {
        auto *box = static_cast<SkinMessageBox *>(modal);
        // The close button's rectangle in the box's own coordinates; clicking its centre goes
        // through the caption, not through a QPushButton.
        const QRect close = box->closeButtonRect();
        skintest::click(box, close.center());
    });
    // With no button shown, closing from the caption still ends the modal run with the Cancel
    // code.
    QCOMPARE(box.exec(), int(SkinMessageBox::ResultCancel));
}

// A text is shown as it is, whatever it holds; only the rich form reads
// markup.
void TestSkinMessageBox::textFormat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("rich");
    QTest::addColumn<QString>("shown");

    QTest::newRow("line break") << "one<br/>two" << false << "one<br/>two";
    QTest::newRow("closing tag") << "<b>bold</b>" << false << "<b>bold</b>";
    // Plain text is shown as written, even where it contains a closing tag, a comparison or an
    // entity, and even though it looks like markup.
    QTest::newRow("a path with a closing tag") << "Cannot open file /tmp/draft</bad.slf" << false
                                               << "Cannot open file /tmp/draft</bad.slf";
    QTest::newRow("an entity") << "R&amp;D/>" << false << "R&amp;D/>";
    QTest::newRow("a comparison") << "1 < 2 and <b>" << false << "1 < 2 and <b>";
    QTest::newRow("lines") << "one\ntwo" << false << "one\ntwo";
    // shownLabelText gives what the label displays, so in rich text a br tag reads back as a
    // newline and an entity as its character.
    QTest::newRow("rich: line break") << "one<br/>two" << true << "one\ntwo";
    QTest::newRow("rich: entity") << "R&amp;D" << true << "R&D";
}

void TestSkinMessageBox::textFormat()
{
    QFETCH(QString, text);
    QFETCH(bool, rich);
    QFETCH(QString, shown);

    SkinMessageBox box;
    if (rich)
        box.setRichText(text);
    else
        box.setText(text);
    // text() returns the string as it was set, in both forms; the rich form is not converted back
    // to plain.
    QCOMPARE(box.text(), text);
    QLabel *label = messageLabel(&box);
    QVERIFY(label);
    QCOMPARE(shownLabelText(label), shown);
    QCOMPARE(label->textFormat(), rich ? Qt::RichText : Qt::PlainText);
}

void TestSkinMessageBox::icons_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QSize>("size");
    QTest::newRow("none") << 0 << QSize();
    QTest::newRow("information") << 1 << QSize(24, 24);
    QTest::newRow("warning") << 2 << QSize(24, 24);
    QTest::newRow("error") << 3 << QSize(24, 24);
    QTest::newRow("question") << 4 << QSize(24, 24);
    QTest::newRow("outside the table") << 5 << QSize();
    QTest::newRow("negative") << -1 << QSize();
}

void TestSkinMessageBox::icons()
{
    QFETCH(int, kind);
    QFETCH(QSize, size);

    SkinMessageBox box;
    // An icon is set first so that the rows with no picture prove a later setIcon clears an
    // earlier pixmap, not just that none was ever set.
    box.setIcon(SkinMessageBox::IconError);
    box.setIcon(kind);
    // icon() keeps the number as given, even 5 or -1, which show nothing.
    QCOMPARE(box.icon(), kind);
    QLabel *label = iconLabel(&box);
    QVERIFY(label);
    // ReturnByValue gives a null QPixmap when the label holds no picture, which is what the
    // invalid-size rows expect.
    const QPixmap pixmap = label->pixmap(Qt::ReturnByValue);
    QCOMPARE(pixmap.isNull(), !size.isValid());
    if (size.isValid())
        QCOMPARE(pixmap.size(), size);
}

// Shown, the buttons and the separator sit at the bottom of the central
// widget, whichever buttons show; Qt gives the icon label its natural size,
// and the box lays itself out again around that width.
void TestSkinMessageBox::layoutWhenShown()
{
    SkinMessageBox box;
    box.setRichText(pictureText(QSize(200, 14)));
    box.setButtons(SkinMessageBox::ButtonsOk);
    box.show();
    // 261 by 97 is the central widget's 243 by 61 plus 9 on each side and 18 more on top: the
    // caption and the border give a top of 27.
    QCOMPARE(box.size(), QSize(261, 97));
    QCOMPARE(box.centralWidget()->geometry(), QRect(9, 27, 243, 61));
    QFrame *line = box.centralWidget()->findChild<QFrame *>(QStringLiteral("HLine"));
    QVERIFY(line);
    QVERIFY(line->isVisible());
    // The line is inset 4 on each side of the 243-wide central widget, which leaves 235 pixels.
    QCOMPARE(line->geometry(), QRect(4, 29, 235, 2));
    QList<QPushButton *> all = box.findChildren<QPushButton *>();
    // Sorted right to left, the opposite of visibleButtons, so index 0 is the rightmost slot.
    std::sort(all.begin(), all.end(), [](const QPushButton *a, const QPushButton *b) { return a->x() > b->x(); });
    // All three buttons exist under an OK-only set; two of them are merely hidden.
    QCOMPARE(all.size(), 3);
    // Each slot is 70 by 20 with 5 pixels between slots: 163 minus 88 is 75. The row ends at 233,
    // 10 pixels short of the central widget's right edge.
    QCOMPARE(all.at(0)->geometry(), QRect(163, 36, 70, 20));
    QCOMPARE(all.at(1)->geometry(), QRect(88, 36, 70, 20));
    QCOMPARE(all.at(2)->geometry(), QRect(13, 36, 70, 20));
    // OK sits in the rightmost slot, and the hidden buttons keep their slots.
    QVERIFY(all.at(0)->isVisible());
    QVERIFY(!all.at(1)->isVisible());

    SkinMessageBox withIcon;
    withIcon.setRichText(pictureText(QSize(200, 14)));
    withIcon.setIcon(SkinMessageBox::IconWarning);
    withIcon.show();
    // The icon label shows at its natural 24 by 24, 4 pixels in from the corner.
    QCOMPARE(iconLabel(&withIcon)->geometry(), QRect(4, 4, 24, 24));
    // The text starts 8 pixels after the icon: 4 plus 24 plus 8 gives 36. Without an icon it
    // starts at 8.
    QCOMPARE(messageLabel(&withIcon)->pos(), QPoint(36, 8));
    // The box is 15 wider than the one without an icon, 13 less than the 28 the text moved right;
    // layoutFigures shows the same gap, 104 against 91.
    QCOMPARE(withIcon.size(), QSize(276, 97));
}

// The box's figures around a message label of a known size, before it is
// shown: the text beside the icon label, which keeps the size of a new
// child (100 x 30) and makes room by its width. Each message is a picture
// of that size, which no font changes.
void TestSkinMessageBox::layoutFigures_data()
{
    QTest::addColumn<QSize>("message"); // invalid: no text at all
    QTest::addColumn<int>("icon");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("textAt");
    // Before show the icon label is 100 wide, so the text starts at 4 plus 100 plus 8, which is
    // 112.
    QTest::newRow("no icon") << QSize(200, 14) << int(SkinMessageBox::IconNone) << QSize(261, 97) << QPoint(8, 8);
    QTest::newRow("information") << QSize(200, 14) << int(SkinMessageBox::IconInformation) << QSize(352, 97)
                                 << QPoint(112, 8);
    QTest::newRow("question") << QSize(200, 14) << int(SkinMessageBox::IconQuestion) << QSize(352, 97)
                              << QPoint(112, 8);
    // Three lines high: the box grows by the two more.
    QTest::newRow("taller") << QSize(200, 42) << int(SkinMessageBox::IconNone) << QSize(261, 125) << QPoint(8, 8);
    // The text keeps its least width of 100 for the buttons.
    QTest::newRow("narrow") << QSize(50, 14) << int(SkinMessageBox::IconNone) << QSize(141, 97) << QPoint(8, 8);
    // 232 is the text's least width of 100, plus 16, plus the icon label's 100, plus 16: the same
    // sum shortTextsLeaveRoomForTheButtons uses with a 24-pixel icon.
    QTest::newRow("narrow with an icon") << QSize(50, 14) << int(SkinMessageBox::IconWarning) << QSize(232, 97)
                                         << QPoint(112, 8);
    // An empty label is a line of the font high: only the width is known.
    QTest::newRow("no text") << QSize() << int(SkinMessageBox::IconNone) << QSize(141, -1) << QPoint(8, 8);
}

void TestSkinMessageBox::layoutFigures()
{
    QFETCH(QSize, message);
    QFETCH(int, icon);
    QFETCH(QSize, size);
    QFETCH(QPoint, textAt);
    SkinMessageBox box;
    // An invalid size gives an empty rich text, so the label falls back to the font's line height.
    box.setRichText(message.isValid() ? pictureText(message) : QString());
    box.setIcon(icon);
    QCOMPARE(box.width(), size.width());
    // Each row uses the default OK set, so exactly one button shows.
    QCOMPARE(visibleButtons(&box).size(), 1);
    // With no text the height depends on the font, so only the width is compared.
    if (!message.isValid())
        return;
    QCOMPARE(box.height(), size.height());
    QLabel *label = messageLabel(&box);
    QVERIFY(label);
    QCOMPARE(label->size(), message);
    QCOMPARE(label->pos(), textAt);
    // The icon label keeps the size a new child has before layout, 100 by 30, at the same 4, 4
    // corner it uses when shown.
    if (icon != SkinMessageBox::IconNone)
        QCOMPARE(iconLabel(&box)->geometry(), QRect(4, 4, 100, 30));
}

void TestSkinMessageBox::shortTextsLeaveRoomForTheButtons_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("icon");
    // Each row pairs a set with an icon number from 0 to 4, so the short text is tried with three,
    // two and one buttons.
    QTest::newRow("Yes, No, Cancel") << 3 << 0;
    QTest::newRow("Yes, No, Cancel with an icon") << 3 << 4;
    QTest::newRow("Abort, Retry, Ignore") << 2 << 3;
    QTest::newRow("OK, Cancel") << 1 << 0;
    QTest::newRow("OK") << 0 << 1;
}

// However short the text, every shown button lies whole inside the box.
void TestSkinMessageBox::shortTextsLeaveRoomForTheButtons()
{
    QFETCH(int, set);
    QFETCH(int, icon);

    SkinMessageBox box;
    box.setButtons(set);
    box.setIcon(icon);
    box.setText(QStringLiteral("Go?"));
    box.show();
    const QList<QPushButton *> buttons = visibleButtons(&box);
    QVERIFY(!buttons.isEmpty());
    // The leftmost shown button starts no further left than the 4-pixel inset the separator uses;
    // the message prints the x when it fails.
    QVERIFY2(buttons.first()->x() >= 4, qPrintable(QString::number(buttons.first()->x())));
    QVERIFY(buttons.last()->geometry().right() < box.centralWidget()->width());
    // The text's own minimum still holds for one button.
    if (set == 0)
        QCOMPARE(box.width(), 100 + 16 + 24 + 16);
}

void TestSkinMessageBox::linksOpenOnTheDesktop()
{
    LinkCatcher catcher;
    // The handler is reached by slot name, and it receives every https link the desktop is asked
    // to open while it is registered.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    SkinMessageBox box;
    box.setRichText(QStringLiteral("See <a href=\"https://example.com/help page\">help</a>."));
    QLabel *label = messageLabel(&box);
    QVERIFY(label);
    // Emitting the label's signal stands in for a click on the link without any mouse event.
    emit label->linkActivated(QStringLiteral("https://example.com/help page"));
    // The handler is removed before any compare, so a failed check cannot leave it pointing at the
    // catcher after the catcher is destroyed.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

    QCOMPARE(catcher.urls.size(), 1);
    // The space in the link reaches the handler as a URL equal to its percent-encoded form.
    QCOMPARE(catcher.urls.first(), QUrl(QStringLiteral("https://example.com/help%20page")));
    // The box was never shown, and activating a link leaves it hidden.
    QVERIFY(!box.isVisible());
}

void TestSkinMessageBox::staticFunctions_data()
{
    QTest::addColumn<QString>("function");
    QTest::addColumn<int>("icon");
    QTest::addColumn<int>("buttons");
    // What the box shows of "Text </b> &amp; <i>x</i>": every message as
    // it is, but the About box's rich text.
    QTest::addColumn<QString>("shown");
    const QString asItIs = "Text </b> &amp; <i>x</i>";
    // The columns are the icon each function gives and the buttons passed to it: information,
    // warning, critical and question take the given set, about shows no icon and the OK set, and
    // showMessage passes 9 for both, which come back unchanged.
    QTest::newRow("information") << "information" << 1 << 1 << asItIs;
    QTest::newRow("warning") << "warning" << 2 << 5 << asItIs;
    QTest::newRow("critical") << "critical" << 3 << 2 << asItIs;
    QTest::newRow("question") << "question" << 4 << 3 << asItIs;
    QTest::newRow("about") << "about" << 0 << 0 << "Text & x";
    QTest::newRow("showMessage") << "showMessage" << 9 << 9 << asItIs;
}

void TestSkinMessageBox::staticFunctions()
{
    QFETCH(QString, function);
    QFETCH(int, icon);
    QFETCH(int, buttons);
    QFETCH(QString, shown);

    SeenBox seen;
    QString shownText;
    SkinMessageBox::setAnswerHook([&](SkinMessageBox *box) {
        // The hook reads the box as the static function built it; returning 42, a code in no
        // button table, proves the value goes back to the caller untouched.
        seen = {box->windowTitle(), box->text(), box->buttons(), box->icon(), box->geometry()};
        // shownMessage gives the displayed message, so the About row sees the markup rendered
        // while the other rows see it as written.
        shownText = shownMessage(box);
        return 42;
    });
    const QString title = QStringLiteral("Title");
    const QString text = QStringLiteral("Text </b> &amp; <i>x</i>");
    int result = 0;
    if (function == QLatin1String("information"))
        result = SkinMessageBox::information(nullptr, title, text, buttons);
    else if (function == QLatin1String("warning"))
        result = SkinMessageBox::warning(nullptr, title, text, buttons);
    else if (function == QLatin1String("critical"))
        result = SkinMessageBox::critical(nullptr, title, text, buttons);
    else if (function == QLatin1String("question"))
        result = SkinMessageBox::question(nullptr, title, text, buttons);
    else if (function == QLatin1String("about"))
        result = SkinMessageBox::about(nullptr, title, text);
    else
        result = SkinMessageBox::showMessage(nullptr, title, text, buttons, icon);
    QCOMPARE(result, 42);
    QCOMPARE(seen.title, title);
    QCOMPARE(seen.text, text);
    QCOMPARE(shownText, shown);
    QCOMPARE(seen.icon, icon);
    QCOMPARE(seen.buttons, buttons);
}

void TestSkinMessageBox::centredOnTheParent()
{
    SeenBox seen;
    SkinMessageBox::setAnswerHook([&](SkinMessageBox *box) {
        seen.geometry = box->geometry();
        return 1;
    });
    QWidget parent;
    // The parent must be shown so that mapToGlobal gives its real screen position.
    parent.setGeometry(120, 90, 640, 480);
    parent.show();
    SkinMessageBox::information(&parent, QStringLiteral("t"), QStringLiteral("Centred"), 0);
    // Integer halves of the spare room: a 261 by 97 box would sit at 189, 191 inside the 640 by
    // 480 parent.
    const QPoint expected = parent.mapToGlobal(
        QPoint((640 - seen.geometry.width()) / 2, (480 - seen.geometry.height()) / 2));
    QCOMPARE(seen.geometry.topLeft(), expected);
}

void TestSkinMessageBox::warningAsksTheHook()
{
    int calls = 0;
    QString title;
    QString text;
    int buttons = -1;
    int icon = -1;
    int format = -1;
    // Starts true so that the false checked below can only come from the hook, which found no
    // modal widget while it ran.
    bool modal = true;
    SkinMessageBox::setAnswerHook([&](SkinMessageBox *box) {
        ++calls;
        title = box->windowTitle();
        text = box->text();
        buttons = box->buttons();
        icon = box->icon();
        // -1 stands for a box with no message label.
        format = messageLabel(box) ? int(messageLabel(box)->textFormat()) : -1;
        modal = QApplication::activeModalWidget() != nullptr;
        return int(SkinMessageBox::ResultNo);
    });
    QVERIFY(SkinMessageBox::hasAnswerHook());

    QWidget parent;
    // The parent is never shown; the hook answers before any window would appear.
    const int result = SkinMessageBox::warning(&parent, QStringLiteral("Warning"), QStringLiteral("first<br/>second"),
                                               SkinMessageBox::ButtonsYesNo);

    QCOMPARE(result, int(SkinMessageBox::ResultNo));
    QCOMPARE(calls, 1);
    QCOMPARE(title, QStringLiteral("Warning"));
    QCOMPARE(text, QStringLiteral("first<br/>second"));
    QCOMPARE(buttons, int(SkinMessageBox::ButtonsYesNo));
    QCOMPARE(icon, int(SkinMessageBox::IconWarning));
    // Markup in a warning is text like any other.
    QCOMPARE(format, int(Qt::PlainText));
    // The hook answers in place of the modal run, so no modal widget exists while it runs.
    QVERIFY(!modal);

    SkinMessageBox::setAnswerHook(SkinMessageBox::AnswerHook());
    QVERIFY(!SkinMessageBox::hasAnswerHook());
}

void TestSkinMessageBox::hookMayReplaceItself()
{
    // A one-shot answer: the hook removes itself while it runs.
    SkinMessageBox::setAnswerHook([](SkinMessageBox *) {
        // Clearing the hook from inside its own call must not break the answer it is still
        // returning.
        SkinMessageBox::setAnswerHook(SkinMessageBox::AnswerHook());
        return int(SkinMessageBox::ResultRetry);
    });
    QCOMPARE(SkinMessageBox::warning(nullptr, QStringLiteral("t"), QStringLiteral("x"), SkinMessageBox::ButtonsRetryCancel),
             int(SkinMessageBox::ResultRetry));
    // The cleared hook stays cleared, so the next box would run modally.
    QVERIFY(!SkinMessageBox::hasAnswerHook());
}

void TestSkinMessageBox::execReturnsThePressedButton_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<QString>("press");
    QTest::addColumn<int>("result");

    QTest::newRow("OK") << 0 << "OK" << 1;
    // Escape, and closing the window, give the Cancel code 2 even when no Cancel button is shown.
    QTest::newRow("Escape without a Cancel button") << 0 << "Escape" << 2;
    QTest::newRow("closed without a Cancel button") << 4 << "close" << 2;
    QTest::newRow("Yes") << 4 << "Yes" << 6;
    QTest::newRow("No") << 4 << "No" << 7;
    QTest::newRow("Escape, Yes and No") << 4 << "Escape" << 2;
    QTest::newRow("Cancel on the right") << 1 << "Cancel" << 2;
    QTest::newRow("Abort") << 2 << "Abort" << 3;
}

void TestSkinMessageBox::execReturnsThePressedButton()
{
    QFETCH(int, set);
    QFETCH(QString, press);
    QFETCH(int, result);

    QString title;
    whenModal([&](QWidget *box) {
        // whenModal hands the callback the running box; the title proves it is the one question()
        // built.
        title = box->windowTitle();
        if (press == QLatin1String("Escape")) {
            QTest::keyClick(box, Qt::Key_Escape);
        } else if (press == QLatin1String("close")) {
            box->close();
        } else {
            // The button is found by its shown text, and hidden buttons are skipped.
            for (QPushButton *button : box->findChildren<QPushButton *>()) {
                if (!button->isHidden() && button->text() == press)
                    button->click();
            }
        }
    });
    QCOMPARE(SkinMessageBox::question(nullptr, QStringLiteral("Question"), QStringLiteral("Go on?"), set), result);
    QCOMPARE(title, QStringLiteral("Question"));
    // Once question() returns, no modal widget is left behind.
    QVERIFY(!QApplication::activeModalWidget());
}

void TestSkinMessageBox::keysAnswerTheBox_data()
{
    QTest::addColumn<int>("set");
    // Keys pressed in turn on whatever holds the focus; Enter is the
    // keypad's.
    QTest::addColumn<QList<int>>("keys");
    // The result, or 0 when the keys leave the box open.
    QTest::addColumn<int>("result");

    const int ret = Qt::Key_Return;
    const int tab = Qt::Key_Tab;
    // Return and keypad Enter press the button that starts with the focus: Retry in Abort, Retry,
    // Ignore and Yes elsewhere. Tab moves right and Backtab wraps from the first button to the
    // last.
    QTest::newRow("OK: Return") << 0 << QList<int>{ret} << 1;
    QTest::newRow("OK: Enter") << 0 << QList<int>{Qt::Key_Enter} << 1;
    QTest::newRow("OK: Escape") << 0 << QList<int>{Qt::Key_Escape} << 2;
    QTest::newRow("OK, Cancel: Return") << 1 << QList<int>{ret} << 1;
    QTest::newRow("OK, Cancel: Tab, Return") << 1 << QList<int>{tab, ret} << 2;
    QTest::newRow("OK, Cancel: Escape") << 1 << QList<int>{Qt::Key_Escape} << 2;
    QTest::newRow("Abort, Retry, Ignore: Return") << 2 << QList<int>{ret} << 4;
    QTest::newRow("Abort, Retry, Ignore: Tab, Return") << 2 << QList<int>{tab, ret} << 5;
    QTest::newRow("Yes, No, Cancel: Return") << 3 << QList<int>{ret} << 6;
    QTest::newRow("Yes, No, Cancel: Enter") << 3 << QList<int>{Qt::Key_Enter} << 6;
    QTest::newRow("Yes, No, Cancel: Tab, Return") << 3 << QList<int>{tab, ret} << 7;
    QTest::newRow("Yes, No, Cancel: Tab, Tab, Return") << 3 << QList<int>{tab, tab, ret} << 2;
    // Space presses the focused button, just as Return does.
    QTest::newRow("Yes, No, Cancel: Tab, Space") << 3 << QList<int>{tab, Qt::Key_Space} << 7;
    QTest::newRow("Yes, No, Cancel: Backtab, Return") << 3 << QList<int>{Qt::Key_Backtab, ret} << 2;
    QTest::newRow("Yes, No, Cancel: Escape") << 3 << QList<int>{Qt::Key_Escape} << 2;
    QTest::newRow("Yes, No: Return") << 4 << QList<int>{ret} << 6;
    QTest::newRow("Yes, No: Tab, Return") << 4 << QList<int>{tab, ret} << 7;
    QTest::newRow("Yes, No: Escape") << 4 << QList<int>{Qt::Key_Escape} << 2;
    QTest::newRow("Retry, Cancel: Return") << 5 << QList<int>{ret} << 4;
    // With no button shown, Return leaves the box open; the test then closes it, which gives 2.
    QTest::newRow("no button: Return") << 9 << QList<int>{ret} << 0;

    // The first letter of a shown button presses it, whichever button has
    // the focus; a modifier may be added to the key's code.
    const int shift = int(Qt::ShiftModifier);
    const int alt = int(Qt::AltModifier);
    QTest::newRow("OK: O") << 0 << QList<int>{Qt::Key_O} << 1;
    // Alt and Shift still let a letter press its button, while Ctrl+N is taken as a shortcut and
    // presses nothing.
    QTest::newRow("OK: Alt+O") << 0 << QList<int>{alt | Qt::Key_O} << 1;
    QTest::newRow("OK: C, no such button") << 0 << QList<int>{Qt::Key_C} << 0;
    QTest::newRow("OK, Cancel: O") << 1 << QList<int>{Qt::Key_O} << 1;
    QTest::newRow("OK, Cancel: C") << 1 << QList<int>{Qt::Key_C} << 2;
    QTest::newRow("Abort, Retry, Ignore: A") << 2 << QList<int>{Qt::Key_A} << 3;
    QTest::newRow("Abort, Retry, Ignore: R") << 2 << QList<int>{Qt::Key_R} << 4;
    QTest::newRow("Abort, Retry, Ignore: I") << 2 << QList<int>{Qt::Key_I} << 5;
    QTest::newRow("Yes, No, Cancel: Y") << 3 << QList<int>{Qt::Key_Y} << 6;
    QTest::newRow("Yes, No, Cancel: N") << 3 << QList<int>{Qt::Key_N} << 7;
    QTest::newRow("Yes, No, Cancel: Shift+N") << 3 << QList<int>{shift | Qt::Key_N} << 7;
    // Two Tabs move the focus to Cancel, yet Y still presses Yes.
    QTest::newRow("Yes, No, Cancel: Tab, Tab, Y") << 3 << QList<int>{tab, tab, Qt::Key_Y} << 6;
    QTest::newRow("Yes, No, Cancel: C") << 3 << QList<int>{Qt::Key_C} << 2;
    QTest::newRow("Yes, No, Cancel: Ctrl+N, a shortcut") << 3 << QList<int>{int(Qt::ControlModifier) | Qt::Key_N} << 0;
    QTest::newRow("Yes, No, Cancel: X, no such button") << 3 << QList<int>{Qt::Key_X} << 0;
    QTest::newRow("Yes, No: Y") << 4 << QList<int>{Qt::Key_Y} << 6;
    QTest::newRow("Yes, No: N") << 4 << QList<int>{Qt::Key_N} << 7;
    QTest::newRow("Yes, No: C, no Cancel button") << 4 << QList<int>{Qt::Key_C} << 0;
    QTest::newRow("Retry, Cancel: R") << 5 << QList<int>{Qt::Key_R} << 4;
    QTest::newRow("Retry, Cancel: C") << 5 << QList<int>{Qt::Key_C} << 2;
    QTest::newRow("no button: O") << 9 << QList<int>{Qt::Key_O} << 0;
}

// Real key events on the focused widget of a running box.
void TestSkinMessageBox::keysAnswerTheBox()
{
    QFETCH(int, set);
    QFETCH(QList<int>, keys);
    QFETCH(int, result);

    bool focused = false;
    bool stayedOpen = false;
    whenModal([&](QWidget *box) {
        // Waits up to 2000 ms for the focus to land inside the box; only the no-button set may
        // fail this, as checked after the run.
        focused = QTest::qWaitFor([box] { return box->isAncestorOf(QApplication::focusWidget()); }, 2000);
        for (const int key : keys) {
            // A key that answered the box ends the sequence; later keys would reach a closed
            // window.
            if (!box->isVisible())
                break;
            // Falls back to the box itself when nothing holds the focus.
            QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : box;
            // The modifier bits are split from the key code: Alt plus Key_O gives the code Key_O
            // and the Alt modifier.
            const int code = key & ~int(Qt::KeyboardModifierMask);
            // Enter is sent with the keypad modifier and Backtab with Shift, as real keyboards
            // send them; any other key takes the modifiers packed into its data.
            const Qt::KeyboardModifiers modifiers = code == Qt::Key_Enter     ? Qt::KeypadModifier
                                                  : code == Qt::Key_Backtab ? Qt::ShiftModifier
                                                                            : Qt::KeyboardModifiers(key & int(Qt::KeyboardModifierMask));
            QTest::keyClick(target, Qt::Key(code), modifiers);
        }
        // Recorded before the box is closed here, since that close itself ends the run with 2.
        stayedOpen = box->isVisible();
        if (stayedOpen)
            box->close();
    });
    const int answer = SkinMessageBox::question(nullptr, QStringLiteral("Confirm"), QStringLiteral("Save the changes?"), set);
    QVERIFY(focused || set == 9);
    QCOMPARE(stayedOpen, result == 0);
    // A row that leaves the box open expects 2, the code the test's own close produces.
    QCOMPARE(answer, result == 0 ? 2 : result);
}

void TestSkinMessageBox::lettersFollowTheShownTexts_data()
{
    // The texts as a translation shows them, left to right.
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    // German texts for Yes, No and Cancel, so each letter follows a shown text, not the English
    // one.
    const QStringList german{QStringLiteral("Ja"), QStringLiteral("Nein"), QStringLiteral("Abbrechen")};
    QTest::newRow("J for Ja") << german << int(Qt::Key_J) << 6;
    QTest::newRow("N for Nein") << german << int(Qt::Key_N) << 7;
    // A for Abbrechen presses the third button, which gives the Cancel code 2.
    QTest::newRow("A for Abbrechen") << german << int(Qt::Key_A) << 2;
    QTest::newRow("Y, shown nowhere") << german << int(Qt::Key_Y) << 0;
    // A letter two buttons share answers nothing rather than guess.
    QTest::newRow("S shared") << QStringList{QStringLiteral("Save"), QStringLiteral("Skip"), QStringLiteral("Cancel")}
                              << int(Qt::Key_S) << 0;
    // The ampersand is passed over, so N presses the button shown as "&No".
    QTest::newRow("a mnemonic mark is skipped")
        << QStringList{QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("Cancel")} << int(Qt::Key_N) << 7;
}

// The letter is the first of the text the button shows, not of the
// program's English text.
void TestSkinMessageBox::lettersFollowTheShownTexts()
{
    QFETCH(QStringList, texts);
    QFETCH(int, key);
    QFETCH(int, result);
    SkinMessageBox box;
    box.setText(QStringLiteral("Save the changes?"));
    box.setButtons(SkinMessageBox::ButtonsYesNoCancel);
    const QList<QPushButton *> buttons = visibleButtons(&box);
    QCOMPARE(buttons.size(), texts.size());
    // Setting the texts after setButtons replaces what the set showed, and the letter lookup reads
    // these new texts.
    for (int index = 0; index < buttons.size(); ++index)
        buttons.at(index)->setText(texts.at(index));
    bool stayedOpen = false;
    // A zero-delay timer runs once exec's event loop has started; tying it to the box drops the
    // call if the box is gone.
    QTimer::singleShot(0, &box, [&] {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &box, Qt::Key(key));
        stayedOpen = box.isVisible();
        if (stayedOpen)
            box.close();
    });
    // exec gives 2 when the test's own close ended the run.
    const int answer = box.exec();
    QCOMPARE(stayedOpen, result == 0);
    QCOMPARE(answer, result == 0 ? 2 : result);
}

void TestSkinMessageBox::focusFrameFollowsTheKeyboard_data()
{
    QTest::addColumn<int>("theme");
    // Each row is one of the skin's theme styles, applied before the box is built.
    QTest::newRow("Black") << int(Black);
    QTest::newRow("Gray") << int(Gray);
    QTest::newRow("Blue") << int(Blue);
    QTest::newRow("Olive") << int(Olive);
}

// The button with the focus is framed so that it shows in every theme:
// its frame differs from the same pixels of a button without the focus, and
// from the button's face inside it, by at least 3:1. Tab moves the frame.
void TestSkinMessageBox::focusFrameFollowsTheKeyboard()
{
    QFETCH(int, theme);
    setSkinThemeStyle(SkinThemeStyle(theme));
    SkinMessageBox box;
    box.setText(QStringLiteral("Save the changes?"));
    box.setButtons(SkinMessageBox::ButtonsYesNoCancel);
    box.show();
    // The window must be active before the focus can settle on its first button.
    QVERIFY(QTest::qWaitForWindowActive(&box));
    const QList<QPushButton *> buttons = visibleButtons(&box);
    QCOMPARE(buttons.size(), 3);
    // Yes, the leftmost button, starts with the focus.
    QTRY_COMPARE(QApplication::focusWidget(), buttons.at(0));

    // The left edge and the face just inside it, half-way down.
    const auto edge = [](QPushButton *button) {
        // grab renders the button into a pixmap; the pixel half-way down at x 0 is read as the
        // frame's edge.
        const QImage image = button->grab().toImage();
        return skintest::pixelAt(image, 0, image.height() / 2);
    };
    const auto face = [](QPushButton *button) {
        const QImage image = button->grab().toImage();
        // Three pixels in from the edge, read as the button's face inside the frame.
        return skintest::pixelAt(image, 3, image.height() / 2);
    };
    const QColor framed = edge(buttons.at(0));
    const QColor plain = edge(buttons.at(1));
    // Both checks ask for a contrast ratio of at least 3; the message names the two colours that
    // fell short.
    QVERIFY2(contrast::ratio(framed, plain) >= 3.0,
             qPrintable(QStringLiteral("%1 against %2").arg(framed.name(), plain.name())));
    QVERIFY2(contrast::ratio(framed, face(buttons.at(0))) >= 3.0,
             qPrintable(QStringLiteral("%1 against %2").arg(framed.name(), face(buttons.at(0)).name())));

    // Tab from Yes moves the focus to No.
    QTest::keyClick(buttons.at(0), Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), buttons.at(1));
    // The frame moves with the focus: No's edge now has the framed colour and Yes's has the plain
    // one, exactly.
    QCOMPARE(edge(buttons.at(1)), framed);
    QCOMPARE(edge(buttons.at(0)), plain);
}

// QTEST_MAIN builds the QApplication the widgets need and runs each private slot as a test in
// turn.
QTEST_MAIN(TestSkinMessageBox)
#include "tst_skinmessagebox.moc"
