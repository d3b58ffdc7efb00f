// A shape's text is set alike in every session. Typed into a bubble in the
// window and exported, exported again from a second view after the save,
// exported from a shell by the built program (a fresh process, as the next
// session is), shown on the page at 200 % and in the print preview, it
// breaks into the same lines with each glyph in the same place, and where
// the resolution is the same the pixels are the same. All through the
// window, with the keys and clicks a user gives: the in-place editor opened
// with a double click, Chinese and Korean chosen through an input method,
// the font from the design panel.
#include "app/mainwindow.h"
#include "dialogscript.h"
#include "editor/shapetextedit.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchtexteditor.h"
#include "editor/sketchtooltype.h"
#include "model/sketchlayer.h"
#include "model/sketchshape.h"
#include "programprocess.h"
#include "skin/controls/skinbuttongroup.h"
#include "skin/controls/skinslider.h"
#include "skin/windows/skinprintpreviewdialog.h"
#include "support/input.h"
#include "support/pixels.h"
#include "support/testinputmethod.h"
#include "windowfixture.h"

#include <QAbstractItemView>
#include <QFontComboBox>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QtTest>

using namespace windowfixture;
using programprocess::Result;
using programprocess::Sandbox;

namespace {

const QString Mixed = QStringLiteral(u"ABCdefghiZㅛni hao世界안녕하세요한글");
const QString Latin = QStringLiteral("Words that wrap over a few lines, set alike in any session.");

// Qt loads the platform's input method as the application is made.
const bool inputMethodChosen = TestInputMethod::chooseBeforeTheApplication();

// Types the text into the focused widget: letters as keys, each run of
// other characters composed through the input method and chosen, as a user
// types Chinese or Korean.
void typeText(const QString &text)
{
    for (int from = 0; from < text.size();) {
        const bool keys = text.at(from).unicode() < 0x80;
        int to = from;
        while (to < text.size() && (text.at(to).unicode() < 0x80) == keys)
            ++to;
        const QString run = text.mid(from, to - from);
        if (keys) {
            QTest::keyClicks(QApplication::focusWidget(), run);
        } else {
            TestInputMethod::compose(QStringLiteral("pinyin"));
            TestInputMethod::choose(run);
        }
        from = to;
    }
}

// The text's ink: darker than kInk is a glyph's body, lighter than kNoInk
// no part of any.
constexpr int kInk = 110;
constexpr int kNoInk = 200;

int grey(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y));
}

// The paper in a picture of a window: the pixels of pure white.
QRect paperIn(const QImage &picture)
{
    QRect paper;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) == qRgb(255, 255, 255))
                paper |= QRect(x, y, 1, 1);
        }
    }
    return paper;
}

// What is drawn on the paper within the area: the bubble's outline and its
// text.
QRect inkIn(const QImage &picture, const QRect &area)
{
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (grey(picture, x, y) < kNoInk)
                ink |= QRect(x, y, 1, 1);
        }
    }
    return ink;
}

// The page's drawing in a picture of another resolution (a window's, the
// print preview's), laid over the exported page: the bubble's outline
// scaled onto the exported one, on white.
QImage overExport(const QImage &picture, const QImage &exported)
{
    const QImage whole = picture.convertToFormat(QImage::Format_RGB32);
    const QRect from = inkIn(whole, paperIn(whole));
    const QRect to = inkIn(exported, exported.rect());
    QImage laid(exported.size(), QImage::Format_RGB32);
    laid.fill(Qt::white);
    if (from.isEmpty() || to.isEmpty())
        return laid;
    QPainter painter(&laid);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRectF(to.topLeft(), QSizeF(to.size())), whole, QRectF(from.topLeft(), QSizeF(from.size())));
    return laid;
}

// Pixels of a glyph's body in one picture with no ink of the other within
// a pixel around: where the two set a glyph in other places (on another
// line, after another advance), never where they only shade an edge
// otherwise.
int strayInk(const QImage &a, const QImage &b)
{
    int stray = 0;
    for (const auto &pair : {std::make_pair(&a, &b), std::make_pair(&b, &a)}) {
        const QImage &one = *pair.first;
        const QImage &other = *pair.second;
        for (int y = 0; y < one.height(); ++y) {
            for (int x = 0; x < one.width(); ++x) {
                if (grey(one, x, y) >= kInk)
                    continue;
                bool near = false;
                for (int dy = -1; dy <= 1 && !near; ++dy) {
                    for (int dx = -1; dx <= 1 && !near; ++dx)
                        near = other.rect().contains(x + dx, y + dy) && grey(other, x + dx, y + dy) < kNoInk;
                }
                stray += near ? 0 : 1;
            }
        }
    }
    return stray;
}

} // namespace

class TestTextInEverySession : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void setsTheLinesAlikeEverywhere_data();
    void setsTheLinesAlikeEverywhere();

private:
    template<typename T>
    T *child(const char *name) const
    {
        return m_window->findChild<T *>(QLatin1String(name));
    }
    static QPointF at(SketchDocumentView *view, qreal x, qreal y) { return view->mapFromDocument(QPointF(x, y)); }
    // A bubble drawn with its tool in a new tab, selected.
    SketchShape *drawBubble();
    // Sets the row's font through the design panel, on the selection.
    void pickFont(const QString &font);
    QImage exportThroughTheWindow(const QString &name);
    // The current page at 200 %, zoomed in with the zoom tool.
    QImage pageAtTwiceTheSize();
    // The print preview's picture of the page at 100 %.
    QImage printPicture();

    Home m_home;
    std::unique_ptr<Sandbox> m_sandbox;
    MainWindow *m_window = nullptr;
};

void TestTextInEverySession::initTestCase()
{
    QVERIFY(inputMethodChosen);
    QVERIFY(TestInputMethod::isLoaded());
    TestInputMethod::setKind(TestInputMethod::CommitsWhenAsked);
    QVERIFY(m_home.install());
}

void TestTextInEverySession::init()
{
    m_sandbox = std::make_unique<Sandbox>();
    QVERIFY(m_sandbox->isValid());
    m_window = new MainWindow;
    // Wide enough for the bubble at 200 %.
    m_window->resize(1600, 1000);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void TestTextInEverySession::cleanup()
{
    delete m_window;
    m_window = nullptr;
    m_sandbox.reset();
}

SketchShape *TestTextInEverySession::drawBubble()
{
    QTest::keyClick(m_window, Qt::Key_N, Qt::ControlModifier);
    SketchDocumentView *view = m_window->currentDocumentView();
    if (!view)
        return nullptr;
    QTest::mouseClick(m_window->toolButton(SketchToolTypeBubble), Qt::LeftButton);
    dragFromTo(view, at(view, 150, 120), at(view, 470, 330));
    return view->currentLayer()->shapes().value(0);
}

void TestTextInEverySession::pickFont(const QString &font)
{
    if (font.contains("DejaVu Sans")) {
        // From the box's list, as a user picks it there: the list opened
        // with a click, the family typed to find it, and Return.
        auto *box = child<QFontComboBox>("fontComboBox");
        QVERIFY(box);
        QTest::mouseClick(box, Qt::LeftButton);
        QTRY_VERIFY(box->view()->isVisible());
        QTest::keyClicks(box->view(), QStringLiteral("DejaVu Sans"));
        QTest::keyClick(box->view(), Qt::Key_Return);
        QTRY_VERIFY(!box->view()->isVisible());
        QCOMPARE(box->currentText(), QStringLiteral("DejaVu Sans"));
        // The window is active again once the list has gone, as the desktop
        // makes it (the offscreen platform leaves that to the test).
        m_window->activateWindow();
        QTRY_VERIFY(m_window->isActiveWindow());
    }
    if (font.contains("pixels")) {
        // Three steps down from the size the points come to.
        auto *size = child<SkinSlider>("fontSizeSlider");
        QVERIFY(size);
        QTest::mouseClick(size, Qt::LeftButton, Qt::NoModifier, size->rect().center());
        size->setFocus(Qt::TabFocusReason);
        const int from = size->value();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(size, Qt::Key_Down);
        QCOMPARE(size->value(), from - 3);
    }
    if (font.contains("bold")) {
        const QList<QPushButton *> buttons = child<SkinButtonGroup>("fontStyleGroup")->buttons();
        QVERIFY(buttons.size() >= 2);
        QTest::mouseClick(buttons.at(0), Qt::LeftButton);
        QTest::mouseClick(buttons.at(1), Qt::LeftButton);
    }
}

QImage TestTextInEverySession::exportThroughTheWindow(const QString &name)
{
    DialogScript script;
    script.answerFile(m_sandbox->path(name));
    requiredAction(*m_window, "actionExportToImage")->trigger();
    if (!script.unexpected().isEmpty())
        return QImage();
    return QImage(m_sandbox->path(name));
}

QImage TestTextInEverySession::pageAtTwiceTheSize()
{
    SketchDocumentView *view = m_window->currentDocumentView();
    QTest::mouseClick(m_window->toolButton(SketchToolTypeZoomIn), Qt::LeftButton);
    // Near the bubble's top left corner, which stays there: the bubble
    // keeps within the view.
    clickAt(view, at(view, 140, 110));
    if (view->zoom() != 2.0f)
        return QImage();
    // The bubble and the paper round it, in the view's pixels.
    const QImage shown = view->grab().toImage();
    const QRectF bubble = view->currentLayer()->shapes().value(0)->boundingRect().adjusted(-5, -5, 5, 5);
    const QRectF area(view->mapFromDocument(bubble.topLeft()), view->mapFromDocument(bubble.bottomRight()));
    const qreal ratio = shown.devicePixelRatio();
    return shown.copy(QRectF(area.topLeft() * ratio, area.size() * ratio).toAlignedRect());
}

QImage TestTextInEverySession::printPicture()
{
    QImage shown;
    SkinDialog::ScopedAnswerHook hook([&](SkinDialog *dialog) {
        auto *preview = qobject_cast<SkinPrintPreviewDialog *>(dialog);
        if (!preview)
            return int(SkinDialog::ResultCancel);
        // Large enough for the whole sheet at 100 %.
        preview->resize(1300, 1500);
        preview->show();
        if (!QTest::qWaitForWindowExposed(preview))
            return int(SkinDialog::ResultCancel);
        for (QPushButton *button : preview->findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("Zoom: 100%"))
                QTest::mouseClick(button, Qt::LeftButton);
        }
        QCoreApplication::processEvents();
        shown = preview->previewWidget()->grab().toImage();
        preview->hide();
        return int(SkinDialog::ResultCancel);
    });
    requiredAction(*m_window, "actionPrint")->trigger();
    return shown;
}

void TestTextInEverySession::setsTheLinesAlikeEverywhere_data()
{
    QTest::addColumn<QString>("font");
    QTest::addColumn<QString>("text");
    QTest::newRow("default font") << "default" << Latin;
    QTest::newRow("DejaVu Sans picked in the Font box") << "DejaVu Sans" << Latin;
    QTest::newRow("a size in pixels") << "DejaVu Sans, pixels" << Latin;
    QTest::newRow("bold and italic") << "default, bold and italic" << Latin;
    QTest::newRow("Chinese and Korean, default font") << "default" << Mixed;
    QTest::newRow("Chinese and Korean, DejaVu Sans") << "DejaVu Sans" << Mixed;
}

void TestTextInEverySession::setsTheLinesAlikeEverywhere()
{
    QFETCH(QString, font);
    QFETCH(QString, text);
    SketchShape *bubble = drawBubble();
    QVERIFY(bubble);
    pickFont(font);
    SketchDocumentView *view = m_window->currentDocumentView();
    doubleClickAt(view, at(view, 310, 225));
    QCOMPARE(view->textEdit().shape(), bubble);
    typeText(text);
    QCOMPARE(view->textEditor()->toPlainText(), text);
    // The editor shows what was typed before the edit ends.
    QCoreApplication::processEvents();
    // A click on the page ends the edit, a second one the selection.
    clickAt(view, at(view, 700, 520));
    QVERIFY(view->textEditor()->isHidden());
    QCOMPARE(bubble->text(), text);
    clickAt(view, at(view, 700, 520));

    const QImage typed = exportThroughTheWindow("typed.png");
    QVERIFY(!typed.isNull());
    {
        DialogScript script;
        script.answerFile(m_sandbox->path("page.slf"));
        QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(script.unexpected(), QStringList());
    }
    QCOMPARE(view->fileName(), m_sandbox->path("page.slf"));
    // Closed with the tab's menu, and opened again.
    tabs(*m_window)->tabMenu()->actions().value(0)->trigger();
    QVERIFY(m_window->sketchViews().isEmpty());
    {
        DialogScript script;
        script.answerFile(m_sandbox->path("page.slf"));
        requiredAction(*m_window, "actionOpen")->trigger();
        QCOMPARE(script.unexpected(), QStringList());
    }
    QVERIFY(m_window->currentDocumentView());
    const QImage reopened = exportThroughTheWindow("reopened.png");
    QVERIFY(!reopened.isNull());
    const QImage printed = printPicture();
    QVERIFY(!printed.isNull());
    const QImage magnified = pageAtTwiceTheSize();
    QVERIFY(!magnified.isNull());

    const Result shell = m_sandbox->run({"-exportimage", "page.slf", "shell.png"});
    QVERIFY2(shell.succeeded(), shell.errors.constData());
    const QImage fresh(m_sandbox->path("shell.png"));
    QVERIFY(!fresh.isNull());

    // The text shows: there is ink within the bubble's outline (above its
    // tail).
    QVERIFY(inkIn(fresh, inkIn(fresh, fresh.rect()).adjusted(4, 4, -4, -40)).isValid());
    QCOMPARE(differingPixels(typed, fresh, 0), 0);
    QCOMPARE(differingPixels(reopened, fresh, 0), 0);
    QCOMPARE(strayInk(overExport(printed, fresh), fresh), 0);
    QCOMPARE(strayInk(overExport(magnified, fresh), fresh), 0);
}

QTEST_MAIN(TestTextInEverySession)
#include "tst_textineverysession.moc"
