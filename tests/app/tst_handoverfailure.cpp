// The box a second start shows when the running instance did not take its
// documents: it names each of them as it is.
#include "app/handoverfailure.h"
#include "skin/windows/skindialog.h"
#include "skin/windows/skinmessagebox.h"
#include "support/showntext.h"

#include <QApplication>
#include <QtTest>

// Lets HandOverFailure serve as a QTest data column and be read back with QFETCH; without it the
// addColumn<HandOverFailure> below would not compile.
Q_DECLARE_METATYPE(HandOverFailure)

class TestHandOverFailure : public QObject
{
    Q_OBJECT

private slots:
    void namesTheDocumentsAsTheyAre_data();
    void namesTheDocumentsAsTheyAre();
};

void TestHandOverFailure::namesTheDocumentsAsTheyAre_data()
{
    QTest::addColumn<HandOverFailure>("failure");
    QTest::addColumn<QStringList>("documents");
    QTest::addColumn<QString>("shown");

    // Each expected text is the reason, then "\nNot opened:\n" and the documents one per line,
    // exactly as passed; with no documents it is the reason alone.
    const QString notAnswered = "The running instance did not answer within 5 seconds.";
    const QString otherVersion = "The running instance is another version of Loomdraw and cannot take documents "
                                 "from this one.\nClose it, then open the documents again.";
    // The names hold markup such as "</", "&amp;" and "<b>", so a box that read them as rich text
    // would show something other than the expected plain names.
    QTest::newRow("a closing tag") << HandOverFailure::NotAnswered << QStringList{"/tmp/draft</bad.slf"}
                                   << notAnswered + "\nNot opened:\n/tmp/draft</bad.slf";
    QTest::newRow("an entity and a bold name")
        << HandOverFailure::OtherVersion << QStringList{"R&amp;D.slf", "<b>x</b>.slf"}
        << otherVersion + "\nNot opened:\nR&amp;D.slf\n<b>x</b>.slf";
    QTest::newRow("no document") << HandOverFailure::NotAnswered << QStringList() << notAnswered;
}

void TestHandOverFailure::namesTheDocumentsAsTheyAre()
{
    QFETCH(HandOverFailure, failure);
    QFETCH(QStringList, documents);
    QFETCH(QString, shown);
    QStringList boxes;
    // Instead of showing each dialog, the hook answers it with Ok and records its title and text,
    // so the test needs no user; a dialog that is not a message box is recorded with empty text.
    SkinDialog::ScopedAnswerHook hook([&boxes](SkinDialog *dialog) {
        const auto *box = qobject_cast<SkinMessageBox *>(dialog);
        boxes.append(dialog->windowTitle() + '|' + (box ? shownMessage(box) : QString()));
        return int(SkinDialog::ResultOk);
    });
    showHandOverFailure(*qApp, documents, failure, 5);
    // Exactly one box is expected, titled "Error".
    QCOMPARE(boxes, QStringList("Error|" + shown));
}

QTEST_MAIN(TestHandOverFailure)
#include "tst_handoverfailure.moc"
