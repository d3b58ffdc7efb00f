// The image swatch: opening a picture through the file dialog and the
// "compress?" question, with their answers given by hooks; the reduction of
// large pictures; keeping the old picture when a file does not read;
// clearing; the right-button menu; and the swatch's painting.
#include "skin/controls/skinimagecontrol.h"
#include "skin/windows/skinmessagebox.h"
#include "skin/windows/skinplatformdialogs.h"
#include "skin/windows/skintheme.h"

#include "controlevents.h"
#include "menuanswer.h"
#include "skinfixture.h"
#include "support/fifowatch.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// One message box as the answer hook saw it; buttons and icon stay -1 until a box fills them in.
struct Question {
    QString title;
    QString text;
    int buttons = -1;
    int icon = -1;
};

// Encodes a picture filled with one colour as PNG bytes in memory, so a brush can be given a
// picture without a file on disk.
QByteArray pngBytes(const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Decodes the brush's bytes as PNG. Empty or unreadable bytes leave a null image, whose size is 0
// x 0; that is where the "0x0" in the log after a clear comes from.
QSize pictureSize(const SkinBrush &brush)
{
    QImage image;
    image.loadFromData(brush.imageData(), "PNG");
    return image.size();
}

// The control's signals in the order they arrive, with the picture's size.
class ImageLog : public QObject
{
public:
    // Connects both overloads of selectedBrushChanged, so a single change that emits both shows up
    // as two entries, in the order the control emits them.
    explicit ImageLog(SkinImageControl *control)
    {
        connect(control, qOverload<const SkinBrush &>(&SkinImageControl::selectedBrushChanged), this,
                [this](const SkinBrush &b) {
                    const QSize size = pictureSize(b);
                    // Writes the brush type as a number and the decoded picture's width and
                    // height, e.g. "changed 4 8x8" after an 8 x 8 file is opened.
                    entries.append(QStringLiteral("changed %1 %2x%3").arg(b.type()).arg(size.width()).arg(size.height()));
                });
        connect(control, qOverload<>(&SkinImageControl::selectedBrushChanged), this,
                [this] { entries.append("changed"); });
    }

    QStringList entries;
};

} // namespace

// Every test drives the control through hooks that stand in for the file dialog and the message
// boxes, and the fields below keep what those hooks were given.
class TestSkinImageControl : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void startsWithoutPicture();
    void openAsksForAnImage();
    void openLoadsAndReduces_data();
    void openLoadsAndReduces();
    void cancelledDialogChangesNothing();
    void startsInTheLastFolderAndLeavesItsOwn();
    void scopedHooksNestAndMayReplaceThemselves();
    void unreadableFileKeepsThePicture_data();
    void unreadableFileKeepsThePicture();
    void clearReportsEvenWhenEmpty();
    void setSelectedBrushTakesOnlyThePicture();
    void leftReleaseOpens();
    void keysOpenAndClear();
    void rightReleaseShowsTheMenu_data();
    void rightReleaseShowsTheMenu();
    void menuClearClears();
    void middleButtonOnlyFlashesTheFrame();
    void paintsThePictureStretched();

private:
    // Saves a plain green picture into the test's own temporary folder. A failed save only warns,
    // so a later read of that path would fail instead.
    QString writePicture(const QString &name, const QSize &size);
    // Answers the next file dialogs with `files` in turn (empty: cancelled).
    void answerFiles(const QStringList &files);
    // Answers every message box with `answer`, recording it.
    void answerBoxes(int answer);
    // The fixed 178 x 119 size is what the pixel counts in the painting tests are worked out from.
    std::unique_ptr<SkinImageControl> makeControl();

    // Made in init() and deleted in cleanup(), so each test function gets its own empty folder.
    QTemporaryDir *m_dir = nullptr;
    // Answers still waiting to be given by the file dialog hook, first one first.
    QStringList m_files;
    // How many times the file dialog hook has been called since init().
    int m_dialogs = 0;
    // The caption, start folder, filter and parent from the most recent dialog call.
    QString m_caption;
    QString m_directory;
    QString m_filter;
    QWidget *m_dialogParent = nullptr;
    // Every message box shown, in order, whatever answer it was given.
    QList<Question> m_boxes;
};

// Test mode keeps QStandardPaths away from the user's real locations. Registering SkinBrush lets
// it be carried in QVariant and in queued signals.
void TestSkinImageControl::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    qRegisterMetaType<SkinBrush>();
    setSkinThemeStyle(Olive);
}

// Runs before each test function with a fresh folder, empty records and hooks already in place.
void TestSkinImageControl::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    m_files.clear();
    m_dialogs = 0;
    m_boxes.clear();
    // Cleared so that a test starts as if no dialog had been used yet in the session.
    SkinPlatformDialogs::setLastFolder(QString());
    // Nothing may reach a real dialog.
    answerFiles({});
    // No is the default answer, so a picture is loaded at its own size unless a test chooses Yes.
    answerBoxes(SkinMessageBox::ResultNo);
}

void TestSkinImageControl::cleanup()
{
    // Empty hooks are set back once each test is over. Deleting the QTemporaryDir removes its
    // folder and every picture written into it.
    SkinImageControl::setFileDialogHook(SkinImageControl::FileDialogHook());
    SkinMessageBox::setAnswerHook(SkinMessageBox::AnswerHook());
    delete m_dir;
    m_dir = nullptr;
}

QString TestSkinImageControl::writePicture(const QString &name, const QSize &size)
{
    const QString path = m_dir->filePath(name);
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(30, 160, 90));
    if (!image.save(path))
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

// Each dialog call takes the next file from the list. Once the list is empty, every call answers
// with an empty string, which the control reads as a cancelled dialog.
void TestSkinImageControl::answerFiles(const QStringList &files)
{
    m_files = files;
    SkinImageControl::setFileDialogHook([this](QWidget *parent, const QString &caption, const QString &directory,
                                               const QString &filter) {
        ++m_dialogs;
        m_dialogParent = parent;
        m_caption = caption;
        m_directory = directory;
        m_filter = filter;
        return m_files.isEmpty() ? QString() : m_files.takeFirst();
    });
}

// The answer is captured by value, so every box gets the same answer until answerBoxes is called
// again.
void TestSkinImageControl::answerBoxes(int answer)
{
    SkinMessageBox::setAnswerHook([this, answer](SkinMessageBox *box) {
        m_boxes.append({box->windowTitle(), box->text(), box->buttons(), box->icon()});
        return answer;
    });
}

std::unique_ptr<SkinImageControl> TestSkinImageControl::makeControl()
{
    auto control = std::make_unique<SkinImageControl>();
    // W = 178 and H = 119 in the painting checks below.
    control->resize(178, 119);
    return control;
}

// A new control holds an image brush with no bytes, which counts as transparent, and mouse events
// are not passed on to its parent.
void TestSkinImageControl::startsWithoutPicture()
{
    SkinImageControl control;
    QCOMPARE(control.brush().type(), int(SkinBrushImage));
    QVERIFY(control.brush().imageData().isEmpty());
    QVERIFY(control.brush().isTransparent());
    QVERIFY(control.testAttribute(Qt::WA_NoMousePropagation));
}

// The compress question is asked even for a 20 x 10 picture that is too small to be reduced.
void TestSkinImageControl::openAsksForAnImage()
{
    auto control = makeControl();
    answerFiles({writePicture("small.png", QSize(20, 10))});
    control->openImageFile();
    QCOMPARE(m_dialogs, 1);
    QCOMPARE(m_dialogParent, control.get());
    QCOMPARE(m_caption, QStringLiteral("Images"));
    QCOMPARE(m_filter, QStringLiteral("Images(*.png *.jpg *.jpeg *bmp *.gif *.tiff)"));
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().title, QStringLiteral("Confirm"));
    QCOMPARE(m_boxes.first().text, QStringLiteral("Images need to be compressed automatically?"));
    QCOMPARE(m_boxes.first().buttons, int(SkinMessageBox::ButtonsYesNo));
    QCOMPARE(m_boxes.first().icon, int(SkinMessageBox::IconQuestion));
    // After the load finishes, the cursor is back to the arrow.
    QCOMPARE(control->cursor().shape(), Qt::ArrowCursor);
}

// In these rows a Yes scales both sides by 0.3 once the width is 300 or more: 1000 x 400 becomes
// 300 x 120 and 300 x 300 becomes 90 x 90. 299 x 1000 stays as it is, so its larger height plays
// no part.
void TestSkinImageControl::openLoadsAndReduces_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QSize>("loaded");
    const int yes = SkinMessageBox::ResultYes;
    const int no = SkinMessageBox::ResultNo;
    QTest::newRow("yes on 1000 x 400") << QSize(1000, 400) << yes << QSize(300, 120);
    QTest::newRow("no keeps the size") << QSize(1000, 400) << no << QSize(1000, 400);
    // Closing the box without choosing acts like No.
    QTest::newRow("closing the box keeps it") << QSize(1000, 400) << int(SkinMessageBox::ResultCancel)
                                              << QSize(1000, 400);
    QTest::newRow("yes on 299 x 1000") << QSize(299, 1000) << yes << QSize(299, 1000);
    QTest::newRow("yes on 300 x 300") << QSize(300, 300) << yes << QSize(90, 90);
}

void TestSkinImageControl::openLoadsAndReduces()
{
    QFETCH(QSize, size);
    QFETCH(int, answer);
    QFETCH(QSize, loaded);
    auto control = makeControl();
    answerFiles({writePicture("picture.png", size)});
    answerBoxes(answer);
    ImageLog log(control.get());
    control->openImageFile();
    QCOMPARE(pictureSize(control->brush()), loaded);
    // The typed signal comes first, carrying the size as loaded, and then the signal without
    // arguments.
    QCOMPARE(log.entries, QStringList({QStringLiteral("changed 4 %1x%2").arg(loaded.width()).arg(loaded.height()),
                                       "changed"}));
}

// Cancelling the dialog asks no question and emits nothing, and the picture set beforehand stays
// byte for byte.
void TestSkinImageControl::cancelledDialogChangesNothing()
{
    auto control = makeControl();
    // brush() hands back the control's own brush, since a change made through it can be read back
    // later; it emits nothing, and the log is created only afterwards.
    control->brush().setImageData(pngBytes(QSize(4, 4), Qt::red));
    const QByteArray before = control->brush().imageData();
    ImageLog log(control.get());
    answerFiles({QString()});
    control->openImageFile();
    QCOMPARE(m_dialogs, 1);
    QCOMPARE(m_boxes.size(), 0);
    QCOMPARE(log.entries, QStringList());
    QCOMPARE(control->brush().imageData(), before);
    QCOMPARE(control->cursor().shape(), Qt::ArrowCursor);
}

// The folder memory is the session's one, shared with the main window's
// file dialogs.
void TestSkinImageControl::startsInTheLastFolderAndLeavesItsOwn()
{
    auto control = makeControl();
    QVERIFY(QDir(m_dir->path()).mkpath("pictures"));
    const QString pictures = m_dir->filePath("pictures");
    const QString picture = QDir(pictures).filePath("chosen.png");
    QVERIFY(QFile::copy(writePicture("source.png", QSize(8, 8)), picture));

    // Before any dialog: the home folder.
    control->openImageFile();
    // With no folder remembered yet, the dialog starts in the home folder, and a cancelled dialog
    // remembers nothing.
    QCOMPARE(m_directory, QDir::homePath());
    QCOMPARE(SkinPlatformDialogs::lastFolder(), QString());

    // Where the last dialog of any kind was left; the chosen file's folder
    // is left for the next one.
    SkinPlatformDialogs::setLastFolder(m_dir->path());
    answerFiles({picture});
    control->openImageFile();
    QCOMPARE(m_directory, m_dir->path());
    // What is remembered is the chosen file's folder, not the folder the dialog opened in.
    QCOMPARE(SkinPlatformDialogs::lastFolder(), pictures);
    QVERIFY(!control->brush().imageData().isEmpty());

    // A cancelled dialog leaves the memory as it was.
    answerFiles({QString()});
    control->openImageFile();
    // The next dialog starts where the earlier pick was, and cancelling it leaves that folder as
    // the one remembered.
    QCOMPARE(m_directory, pictures);
    QCOMPARE(SkinPlatformDialogs::lastFolder(), pictures);
}

void TestSkinImageControl::scopedHooksNestAndMayReplaceThemselves()
{
    const QString picture = writePicture("nested.png", QSize(20, 10));
    auto control = makeControl();
    {
        // Answers every dialog with an empty string, that is, a cancel.
        SkinImageControl::ScopedFileDialogHook outer([](QWidget *, const QString &, const QString &, const QString &) {
            return QString();
        });
        {
            // It ends its own turn while it answers, and still answers with
            // what it holds.
            SkinImageControl::ScopedFileDialogHook inner([picture](QWidget *, const QString &, const QString &,
                                                                   const QString &) {
                // Clearing the global hook from inside its own call does not stop this lambda, and
                // the path it returns is still loaded.
                SkinImageControl::setFileDialogHook(SkinImageControl::FileDialogHook());
                return picture;
            });
            control->openImageFile();
            QCOMPARE(pictureSize(control->brush()), QSize(20, 10));
        }
        // The outer hook is back: it cancels, and the picture stays.
        QVERIFY(bool(SkinImageControl::fileDialogHook()));
        control->openImageFile();
        QCOMPARE(pictureSize(control->brush()), QSize(20, 10));
    }
    // init()'s hook is back, with its list of answers still empty.
    QVERIFY(bool(SkinImageControl::fileDialogHook()));
    const int dialogs = m_dialogs;
    control->openImageFile();
    // The count rises by one, so it is init()'s recording hook that answered here and not the
    // outer one.
    QCOMPARE(m_dialogs, dialogs + 1);
}

void TestSkinImageControl::unreadableFileKeepsThePicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    // "folder" is also a kind; makeOddFile builds every kind that is not "file" or empty.
    QTest::addColumn<QString>("kind"); // "file", "fifo", or the target of a link
    QTest::addColumn<QString>("why");
    // The reason shown for files that exist but do not decode as a picture.
    const QString noPicture = "it is no picture that can be read";
    QTest::newRow("not a picture") << "text.png" << QByteArray("just some words") << "file" << noPicture;
    // The first 30 bytes of a valid PNG, so the file starts well but is cut off.
    QTest::newRow("cut short") << "cut.png" << pngBytes(QSize(40, 40), Qt::blue).left(30) << "file" << noPicture;
    QTest::newRow("empty") << "empty.png" << QByteArray() << "file" << noPicture;
    // An empty kind means nothing is created at the path; the reason given is the system's text
    // for a missing file.
    QTest::newRow("missing") << "missing.png" << QByteArray() << "" << "No such file or directory";
    // Opened as a file is, it would wait for a writer for ever.
    QTest::newRow("a FIFO") << "pipe.png" << QByteArray() << "fifo" << "it is not a regular file";
    QTest::newRow("a link to /dev/null") << "null.png" << QByteArray() << "/dev/null" << "it is not a regular file";
    // Read whole, it would fill the memory.
    QTest::newRow("a link to /dev/zero") << "zero.png" << QByteArray() << "/dev/zero" << "it is not a regular file";
    QTest::newRow("a folder") << "folder.png" << QByteArray() << "folder" << "it is a folder";
}

// The picture is loaded aside first: a file that does not read is reported,
// by its name and why, and costs neither the picture the brush had nor an
// edit.
void TestSkinImageControl::unreadableFileKeepsThePicture()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(QString, kind);
    QFETCH(QString, why);
    const QString path = m_dir->filePath(name);
    // Set only for the FIFO row, so the check that no reader was released applies only there.
    std::unique_ptr<FifoWatch> fifo;
    if (kind == "file") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    } else if (!kind.isEmpty()) {
        QVERIFY(makeOddFile(path, kind, &fifo));
    }
    auto control = makeControl();
    control->brush().setImageData(pngBytes(QSize(4, 4), Qt::red));
    const QByteArray before = control->brush().imageData();
    ImageLog log(control.get());
    answerFiles({path});
    // Yes to compressing, so the failure comes after the question has already been answered.
    answerBoxes(SkinMessageBox::ResultYes);
    control->openImageFile();
    QVERIFY2(!fifo || !fifo->releasedAReader(), "the control waited for a writer");
    QCOMPARE(control->brush().imageData(), before);
    QCOMPARE(log.entries, QStringList());
    // The first box is the compress question and the second is the warning about the file.
    QCOMPARE(m_boxes.size(), 2);
    // Gives the full path in quotes and then the reason, ending with a full stop.
    QCOMPARE(m_boxes.at(1).text, QStringLiteral("The image file \"%1\" cannot be read: %2.").arg(path, why));
    QCOMPARE(m_boxes.at(1).icon, int(SkinMessageBox::IconWarning));
    QCOMPARE(m_boxes.at(1).buttons, int(SkinMessageBox::ButtonsOk));
    QCOMPARE(control->cursor().shape(), Qt::ArrowCursor);
}

// Clearing emits both signals even when there is no picture to clear, and it logs 0 x 0 each time.
void TestSkinImageControl::clearReportsEvenWhenEmpty()
{
    auto control = makeControl();
    ImageLog log(control.get());
    control->clearSelectedImage();
    QCOMPARE(log.entries, QStringList({"changed 4 0x0", "changed"}));
    control->brush().setImageData(pngBytes(QSize(4, 4), Qt::red));
    control->clearSelectedImage();
    QVERIFY(control->brush().imageData().isEmpty());
    // Two clears with two entries each.
    QCOMPARE(log.entries.size(), 4);
}

// Only the picture bytes are taken from the given brush. Opacity stays 1, the type stays image,
// and no signal is emitted.
void TestSkinImageControl::setSelectedBrushTakesOnlyThePicture()
{
    auto control = makeControl();
    ImageLog log(control.get());
    SkinBrush image(SkinBrushImage);
    image.setImageData(pngBytes(QSize(6, 3), Qt::red));
    image.setOpacity(0.5f);
    control->setSelectedBrush(image);
    QCOMPARE(pictureSize(control->brush()), QSize(6, 3));
    QCOMPARE(control->brush().opacity(), 1.0f);

    // Another type's (empty) picture empties it; the type stays.
    control->setSelectedBrush(SkinBrush(Qt::red));
    QCOMPARE(control->brush().type(), int(SkinBrushImage));
    QVERIFY(control->brush().imageData().isEmpty());
    // The gradient stops are reset to those of a new image brush, not taken over from the solid
    // colour brush.
    QCOMPARE(control->brush().stops(), SkinBrush(SkinBrushImage).stops());
    QCOMPARE(log.entries, QStringList());
}

void TestSkinImageControl::leftReleaseOpens()
{
    auto control = makeControl();
    answerFiles({writePicture("click.png", QSize(8, 8))});
    ImageLog log(control.get());
    // A press followed by a release at the same point opens the dialog, just as openImageFile()
    // does.
    pressAt(control.get(), QPointF(20, 20));
    releaseAt(control.get(), QPointF(20, 20));
    QCOMPARE(m_dialogs, 1);
    // The default No answer keeps the 8 x 8 size.
    QCOMPARE(log.entries, QStringList({"changed 4 8x8", "changed"}));
}

// Space or Enter opens a file as a left click; Delete clears as "Clear",
// only while there is a picture; other keys are not the control's.
void TestSkinImageControl::keysOpenAndClear()
{
    auto control = makeControl();
    ImageLog log(control.get());
    // Sends the key straight to the control and returns whether the control accepted it.
    const auto press = [&control](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QCoreApplication::sendEvent(control.get(), &event);
        return event.isAccepted();
    };
    // Delete is accepted even with no picture, but it emits nothing.
    QVERIFY(press(Qt::Key_Delete));
    QCOMPARE(log.entries, QStringList());
    answerFiles({writePicture("space.png", QSize(8, 8))});
    QVERIFY(press(Qt::Key_Space));
    QCOMPARE(m_dialogs, 1);
    QCOMPARE(log.entries, QStringList({"changed 4 8x8", "changed"}));
    answerFiles({QString()});
    // Enter on the keypad opens the dialog as well. Since this dialog is cancelled, the log stays
    // at two entries.
    QVERIFY(press(Qt::Key_Enter, Qt::KeypadModifier));
    QCOMPARE(m_dialogs, 2);
    QCOMPARE(log.entries.size(), 2);
    QVERIFY(press(Qt::Key_Delete));
    QVERIFY(control->brush().imageData().isEmpty());
    QCOMPARE(log.entries.mid(2), QStringList({"changed 4 0x0", "changed"}));
    // Arrow keys and a Delete held with Shift are not accepted.
    QVERIFY(!press(Qt::Key_Right));
    QVERIFY(!press(Qt::Key_Delete, Qt::ShiftModifier));
}

void TestSkinImageControl::rightReleaseShowsTheMenu_data()
{
    QTest::addColumn<bool>("withPicture");
    QTest::newRow("no picture") << false;
    QTest::newRow("with a picture") << true;
}

// "Clear" only while there is something to clear.
void TestSkinImageControl::rightReleaseShowsTheMenu()
{
    QFETCH(bool, withPicture);
    auto control = makeControl();
    if (withPicture)
        control->brush().setImageData(pngBytes(QSize(4, 4), Qt::red));
    pressAt(control.get(), QPointF(20, 20), Qt::RightButton);
    // Made after the press and before the release, because the menu shows on the release.
    MenuAnswer answer;
    releaseAt(control.get(), QPointF(20, 20), Qt::RightButton);
    QVERIFY(answer.shown);
    // "-" stands for the separator between the two items.
    QCOMPARE(answer.texts, QStringList({"Open...", "-", "Clear"}));
    QCOMPARE(answer.enabled, QList<bool>({true, true, withPicture}));
    // Showing the menu does not open a file dialog.
    QCOMPARE(m_dialogs, 0);
}

void TestSkinImageControl::menuClearClears()
{
    auto control = makeControl();
    control->brush().setImageData(pngBytes(QSize(4, 4), Qt::red));
    ImageLog log(control.get());
    pressAt(control.get(), QPointF(20, 20), Qt::RightButton);
    // Picks "Clear" when the menu shows, which empties the picture and emits both signals.
    std::unique_ptr<MenuAnswer> answer(MenuAnswer::choosing(QStringLiteral("Clear"), nullptr));
    releaseAt(control.get(), QPointF(20, 20), Qt::RightButton);
    QVERIFY(answer->shown);
    QVERIFY(control->brush().imageData().isEmpty());
    QCOMPARE(log.entries, QStringList({"changed 4 0x0", "changed"}));

    // "Open..." asks for a file.
    pressAt(control.get(), QPointF(20, 20), Qt::RightButton);
    // A new answer for the second menu, this time picking "Open...".
    answer.reset(MenuAnswer::choosing(QStringLiteral("Open..."), nullptr));
    releaseAt(control.get(), QPointF(20, 20), Qt::RightButton);
    QCOMPARE(m_dialogs, 1);
}

void TestSkinImageControl::middleButtonOnlyFlashesTheFrame()
{
    auto control = makeControl();
    ImageLog log(control.get());
    const QColor black(Qt::black);
    // Nothing black is painted before the press.
    QCOMPARE(skintest::countColour(paintedImage(control.get()), black), 0);
    pressAt(control.get(), QPointF(20, 20), Qt::MiddleButton);
    const QImage pressed = paintedImage(control.get());
    // A dotted outline from pixel (4, 4) to pixel (W - 6, H - 6).
    QVERIFY(skintest::countColour(pressed, black, QRect(4, 4, 1, 111)) > 20);
    // The right side at x = 172, that is W - 6 with W = 178; the bottom at y = 113, that is H - 6
    // with H = 119.
    QVERIFY(skintest::countColour(pressed, black, QRect(172, 4, 1, 111)) > 20);
    QVERIFY(skintest::countColour(pressed, black, QRect(4, 113, 169, 1)) > 20);
    // No black right of the outline (x 173 to 177) or left of it (x 0 to 3).
    QCOMPARE(skintest::countColour(pressed, black, QRect(173, 0, 5, 119)), 0);
    QCOMPARE(skintest::countColour(pressed, black, QRect(0, 0, 4, 119)), 0);
    MenuAnswer answer;
    releaseAt(control.get(), QPointF(20, 20), Qt::MiddleButton);
    // A menu would be up by now: run in the release, or popped up by it.
    QVERIFY(!answer.shown);
    QVERIFY(!QApplication::activePopupWidget());
    QCOMPARE(m_dialogs, 0);
    // The middle button opens no dialog and leaves the picture alone, and the outline is gone once
    // it is released.
    QCOMPARE(log.entries, QStringList());
    QCOMPARE(skintest::countColour(paintedImage(control.get()), black), 0);
}

void TestSkinImageControl::paintsThePictureStretched()
{
    auto control = makeControl();
    // Set through setSelectedBrush, so only the 2 x 2 red picture is taken in.
    control->setSelectedBrush([] {
        SkinBrush brush(SkinBrushImage);
        brush.setImageData(pngBytes(QSize(2, 2), Qt::red));
        return brush;
    }());
    const QImage image = paintedImage(control.get());
    // Over (1, 1, W - 2, H - 2), the edge row and column left alone.
    QCOMPARE(skintest::countColour(image, Qt::red), 176 * 117);
    QCOMPARE(image.pixelColor(1, 1), QColor(Qt::red));
    // The first and last pixels inside the one-pixel edge are red.
    QCOMPARE(image.pixelColor(176, 117), QColor(Qt::red));
    QVERIFY(image.pixelColor(0, 0) != QColor(Qt::red));
    // The corner pixels on the edge stay unpainted by the picture.
    QVERIFY(image.pixelColor(177, 118) != QColor(Qt::red));
}

QTEST_MAIN(TestSkinImageControl)
#include "tst_skinimagecontrol.moc"
