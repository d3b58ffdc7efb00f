// Every skinned window and popup stays on the screen: the question of the
// image brush centred on a control at the screen's right edge, the pickers'
// popups opened under swatches at the screen's edges, dialogs and tool
// windows shown past an edge, and the tab control's drop-down menu. Each is
// moved inside the available area without changing its size.
#include "skin/controls/skinbrushpicker.h"
#include "skin/controls/skincolorpicker.h"
#include "skin/controls/skinimagecontrol.h"
#include "skin/controls/skinpenpicker.h"
#include "skin/windows/skinmenu.h"
#include "skin/windows/skinmessagebox.h"
#include "skin/windows/skinplatformdialogs.h"
#include "skin/windows/skinstandarddialog.h"
#include "skin/windows/skintabcontrol.h"
#include "skin/windows/skintheme.h"
#include "skin/windows/skintoolwindow.h"
#include "support/modaldriver.h"

#include "controlevents.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {

QRect availableArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// A top-level window of the control's size holding it, at the global point.
std::unique_ptr<QWidget> hostAt(QWidget *control, const QSize &size, const QPoint &global)
{
    // Frameless: a frame would move the content after the window shows.
    auto host = std::make_unique<QWidget>(nullptr, Qt::FramelessWindowHint);
    control->setParent(host.get());
    control->setGeometry(QRect(QPoint(0, 0), size));
    host->setGeometry(QRect(global, size));
    host->show();
    return host;
}

QWidget *popupOf(QWidget *picker)
{
    return picker->findChild<QWidget *>(QStringLiteral("popupWindow"));
}

} // namespace

class TestStaysOnScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void questionOfAControlAtTheRightEdge();
    void pickerPopupsUnderSwatchesAtTheEdges_data();
    void pickerPopupsUnderSwatchesAtTheEdges();
    void dialogsShownPastAnEdge_data();
    void dialogsShownPastAnEdge();
    void tabMenuUnderAButtonAtTheRightEdge();
};

void TestStaysOnScreen::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    setSkinThemeStyle(Black);
}

void TestStaysOnScreen::cleanup()
{
    SkinImageControl::setFileDialogHook(SkinImageControl::FileDialogHook());
    SkinPlatformDialogs::setLastFolder(QString());
}

// The image brush asks whether to reduce a picture in a box centred on its
// control; with the control at the screen's right edge that box hung past it,
// its text cut and its "No" half hidden. Run as the user meets it, modally.
void TestStaysOnScreen::questionOfAControlAtTheRightEdge()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString picture = dir.filePath("picture.png");
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QVERIFY(image.save(picture));
    SkinImageControl::setFileDialogHook(
        [picture](QWidget *, const QString &, const QString &, const QString &) { return picture; });

    const QRect area = availableArea();
    auto *control = new SkinImageControl;
    const QSize size(178, 119);
    const auto host = hostAt(control, size, QPoint(area.right() - size.width() + 1, area.top() + 200));

    QRect shown;
    QRect wouldBe;
    ModalDriver driver;
    driver.answer<SkinMessageBox>([&](SkinMessageBox *box) {
        shown = box->frameGeometry();
        // Where centring on the control alone puts a box of that size.
        QRect centred(QPoint(), box->size());
        centred.moveCenter(control->mapToGlobal(control->rect().center()));
        wouldBe = centred;
        for (QPushButton *button : box->findChildren<QPushButton *>()) {
            if (button->text() == QLatin1String("No"))
                button->click();
        }
    });
    control->openImageFile();
    QVERIFY2(driver.isDone(), qPrintable(driver.failures()));
    QVERIFY2(wouldBe.right() > area.right(), "the control's centre leaves no room for the box");
    QVERIFY2(area.contains(shown), qPrintable(QStringLiteral("%1,%2 %3x%4").arg(shown.x()).arg(shown.y())
                                                  .arg(shown.width()).arg(shown.height())));
    // Moved in by the least distance: against the edge.
    QCOMPARE(shown.right(), area.right());
    QVERIFY(!control->brush().imageData().isEmpty());
}

void TestStaysOnScreen::pickerPopupsUnderSwatchesAtTheEdges_data()
{
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("corner");
    for (const char *picker : {"colour", "pen", "brush"}) {
        for (const char *corner : {"bottom right", "bottom left", "top right"})
            QTest::addRow("%s at the %s", picker, corner) << QString(picker) << QString(corner);
    }
}

// A popup opens under its swatch by its own rectangle (the stroke's starts
// 67 pixels left of the swatch): at the screen's edges it comes back in.
void TestStaysOnScreen::pickerPopupsUnderSwatchesAtTheEdges()
{
    QFETCH(QString, picker);
    QFETCH(QString, corner);
    QWidget *swatch = nullptr;
    QRect popupRect(-67, 0, 188, 180);
    if (picker == QLatin1String("colour")) {
        auto *colour = new SkinColorPicker;
        colour->setPopupRect(popupRect);
        swatch = colour;
    } else if (picker == QLatin1String("pen")) {
        auto *pen = new SkinPenPicker;
        pen->setPopupRect(popupRect);
        swatch = pen;
    } else {
        auto *brush = new SkinBrushPicker;
        brush->setPopupRect(popupRect);
        swatch = brush;
    }
    const QRect area = availableArea();
    const QSize size(49, 16);
    QPoint at(area.right() - size.width() + 1, area.bottom() - size.height() + 1);
    if (corner == QLatin1String("bottom left"))
        at.setX(area.left());
    if (corner == QLatin1String("top right"))
        at.setY(area.top());
    const auto host = hostAt(swatch, size, at);

    pressAt(swatch, QPointF(5, 5));
    releaseAt(swatch, QPointF(5, 5));
    QWidget *popup = popupOf(swatch);
    QVERIFY(popup);
    QTRY_VERIFY_WITH_TIMEOUT(popup->isVisible(), 2000);
    QCOMPARE(popup->size(), popupRect.size());
    QVERIFY2(area.contains(popup->geometry()),
             qPrintable(QStringLiteral("%1,%2").arg(popup->x()).arg(popup->y())));
    // Where its rule puts it, as far as the screen allows.
    const QRect ruled = popupRect.translated(swatch->mapToGlobal(QPoint(0, swatch->height() - 1)));
    if (ruled.left() >= area.left() && ruled.right() <= area.right())
        QCOMPARE(popup->x(), ruled.x());
    if (ruled.bottom() <= area.bottom())
        QCOMPARE(popup->y(), ruled.y());
    popup->close();
}

void TestStaysOnScreen::dialogsShownPastAnEdge_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QPoint>("offset");
    for (const char *kind : {"dialog", "standard dialog", "message box", "tool window"}) {
        QTest::addRow("%s past the left edge", kind) << QString(kind) << QPoint(-40, 0);
        QTest::addRow("%s past the bottom edge", kind) << QString(kind) << QPoint(0, 40);
        QTest::addRow("%s past the top right corner", kind) << QString(kind) << QPoint(40, -40);
    }
}

void TestStaysOnScreen::dialogsShownPastAnEdge()
{
    QFETCH(QString, kind);
    QFETCH(QPoint, offset);
    std::unique_ptr<SkinWindow> window;
    if (kind == QLatin1String("dialog")) {
        window = std::make_unique<SkinDialog>();
        window->resize(260, 140);
    } else if (kind == QLatin1String("standard dialog")) {
        window = std::make_unique<SkinStandardDialog>();
    } else if (kind == QLatin1String("message box")) {
        auto box = std::make_unique<SkinMessageBox>();
        box->setText(QStringLiteral("Images need to be compressed automatically?"));
        box->setButtons(SkinMessageBox::ButtonsYesNo);
        box->setIcon(SkinMessageBox::IconQuestion);
        window = std::move(box);
    } else {
        window = std::make_unique<SkinToolWindow>();
        window->resize(150, 120);
    }
    // A message box takes its final size when it is first shown.
    window->show();
    window->hide();
    const QRect area = availableArea();
    // Touching the edges that the offset goes past, then past them.
    QRect touching(area.topLeft(), window->size());
    if (offset.x() > 0)
        touching.moveRight(area.right());
    if (offset.y() > 0)
        touching.moveBottom(area.bottom());
    window->move(touching.topLeft() + offset);
    window->show();
    QVERIFY2(area.contains(window->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(window->x()).arg(window->y())
                            .arg(window->width()).arg(window->height())));
    // Against the edges it went past.
    if (offset.x() < 0)
        QCOMPARE(window->x(), area.left());
    if (offset.x() > 0)
        QCOMPARE(window->frameGeometry().right(), area.right());
    if (offset.y() < 0)
        QCOMPARE(window->y(), area.top());
    if (offset.y() > 0)
        QCOMPARE(window->frameGeometry().bottom(), area.bottom());
    window->hide();
}

void TestStaysOnScreen::tabMenuUnderAButtonAtTheRightEdge()
{
    const QRect area = availableArea();
    auto *tabs = new SkinTabControl;
    const QSize size(300, 120);
    const auto host = hostAt(tabs, size, QPoint(area.right() - size.width() + 1, area.bottom() - size.height() + 1));
    SkinMenu menu;
    menu.addAction(QStringLiteral("A rather long entry of the drop-down menu"));
    menu.addAction(QStringLiteral("Second"));
    tabs->setContextMenu(&menu);
    tabs->contextButton()->show();
    tabs->showContextMenu();
    QVERIFY(menu.isVisible());
    QVERIFY2(area.contains(menu.geometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4").arg(menu.x()).arg(menu.y()).arg(menu.width())
                            .arg(menu.height())));
    menu.hide();
    tabs->setContextMenu(nullptr);
}

QTEST_MAIN(TestStaysOnScreen)
#include "tst_staysonscreen.moc"
