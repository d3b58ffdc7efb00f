// The window's icons and tabs on screens of every density: the program runs
// this once at 100 % and again at 150 % and 200 % (QT_SCALE_FACTOR, see
// tests/CMakeLists.txt), with the high-DPI pictures its start turns on. An
// icon shows at its 100 % size in the window's own (logical) pixels on every
// screen, drawn from its "@2x" twin where the screen has more pixels, and
// every tab of every tab strip lies inside its strip, clear of the strip's
// buttons, so every page can be reached.
#include "app/mainwindow.h"
#include "materials/sketchmaterialbox.h"
#include "skin/controls/skinbrushcontrol.h"
#include "skin/controls/skinbrushpicker.h"
#include "skin/windows/skingroupbox.h"
#include "skin/windows/skintabcontrol.h"
#include "skin/windows/skintheme.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace windowfixture;

namespace {

// The rectangle the picture's drawn (not transparent) pixels cover: what an
// icon of it shows at 100 %.
QRect drawnRect(const QImage &picture)
{
    QRect drawn;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (qAlpha(picture.pixel(x, y)) > 0)
                drawn |= QRect(x, y, 1, 1);
        }
    }
    return drawn;
}

// What a widget shows of an icon within `area` (the widget's logical
// pixels), in logical pixels: the device pixels of the widget's picture in
// the area that differ from the area's left column on the same row. The
// backgrounds under the icons (strips, tabs, buttons) change from top to
// bottom only.
QRectF shownRect(QWidget *widget, const QRect &area)
{
    const QImage shot = widget->grab().toImage();
    const qreal ratio = shot.devicePixelRatio();
    const QRect device(QPoint(qCeil(area.left() * ratio), qCeil(area.top() * ratio)),
                       QPoint(qFloor((area.right() + 1) * ratio) - 1, qFloor((area.bottom() + 1) * ratio) - 1));
    QRect shown;
    for (int y = device.top(); y <= device.bottom(); ++y) {
        const QColor background = shot.pixelColor(device.left(), y);
        for (int x = device.left() + 1; x <= device.right(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            const int difference = qMax(qMax(qAbs(pixel.red() - background.red()),
                                             qAbs(pixel.green() - background.green())),
                                        qAbs(pixel.blue() - background.blue()));
            if (difference > 24)
                shown |= QRect(x, y, 1, 1);
        }
    }
    if (shown.isEmpty())
        return QRectF();
    return QRectF(shown.x() / ratio, shown.y() / ratio, shown.width() / ratio, shown.height() / ratio);
}

// Where an icon lies in a widget, and which picture it shows.
struct IconPlace
{
    QWidget *widget = nullptr;
    // The widget's logical pixels the icon lies centred in.
    QRect area;
    QString picture;
};

} // namespace

class TestScaledIcons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void tabsLieInTheirStrips_data();
    void tabsLieInTheirStrips();
    void iconsKeepTheirSize_data();
    void iconsKeepTheirSize();

private:
    SkinTabControl *fillTabs() const
    {
        return m_window->findChild<SkinBrushControl *>("fillBrushControl")->tabControl();
    }
    SkinTabControl *strokeTabs() const
    {
        return m_window->findChild<SkinBrushPicker *>("strokeBrushPicker")->brushControl()->tabControl();
    }
    SkinGroupBox *section(const char *name) const { return m_window->findChild<SkinGroupBox *>(name); }

    Home m_home;
    MainWindow *m_window = nullptr;
};

void TestScaledIcons::initTestCase()
{
    QVERIFY(m_home.install());
    m_window = new MainWindow;
    m_window->resize(1100, 760);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    // Three document tabs, each with its close button.
    for (int i = 0; i < 3; ++i)
        m_window->newFile();
    QCoreApplication::processEvents();
}

void TestScaledIcons::cleanupTestCase()
{
    delete m_window;
    m_window = nullptr;
}

void TestScaledIcons::tabsLieInTheirStrips_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pages");
    QTest::newRow("fill types") << "fill" << 5;
    QTest::newRow("the stroke's fill types") << "stroke" << 4;
    QTest::newRow("document tabs") << "documents" << 3;
}

void TestScaledIcons::tabsLieInTheirStrips()
{
    QFETCH(QString, name);
    QFETCH(int, pages);
    SkinTabControl *strip = name == "fill" ? fillTabs() : name == "stroke" ? strokeTabs() : tabs(*m_window);
    // The stroke's editor is laid out in its popup.
    auto *picker = m_window->findChild<SkinBrushPicker *>("strokeBrushPicker");
    if (name == "stroke") {
        QTest::mouseClick(picker, Qt::LeftButton);
        QTRY_VERIFY(strip->isVisible());
    }
    const auto closePopup = qScopeGuard([picker] { picker->closePopup(); });
    QCOMPARE(strip->pages().size(), pages);
    const QToolButton *button = strip->contextButton();
    const int end = button->isHidden() ? strip->width() : button->x() - 1;
    const QList<QPushButton *> closeButtons = strip->findChildren<QPushButton *>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < pages; ++i) {
        const QRect tab = strip->tabRect(i);
        QVERIFY2(!tab.isNull(), qPrintable(QStringLiteral("tab %1 is not shown").arg(i)));
        QVERIFY2(tab.left() >= -1 && tab.right() < end && tab.top() >= 0 && tab.bottom() < strip->tabHeight(),
                 qPrintable(QStringLiteral("tab %1 lies at %2,%3 %4 x %5 in a strip of %6, its end at %7")
                                .arg(i).arg(tab.x()).arg(tab.y()).arg(tab.width()).arg(tab.height())
                                .arg(strip->width()).arg(end)));
    }
    // A close button lies on its own tab.
    for (const QPushButton *close : closeButtons) {
        if (close->isHidden())
            continue;
        bool onATab = false;
        for (int i = 0; i < pages; ++i)
            onATab = onATab || strip->tabRect(i).contains(close->geometry());
        QVERIFY2(onATab, qPrintable(QStringLiteral("a close button at %1,%2 lies on no tab")
                                        .arg(close->x()).arg(close->y())));
    }
}

void TestScaledIcons::iconsKeepTheirSize_data()
{
    QTest::addColumn<int>("which");
    const char *const names[] = {"solid fill tab",          "linear fill tab",    "radial fill tab",
                                 "conical fill tab",        "image fill tab",     "fill palette menu",
                                 "document tab's close",    "documents' menu",    "Layers section's menu",
                                 "Materials section's menu", "Fill section's arrow"};
    for (int which = 0; which < int(sizeof(names) / sizeof(names[0])); ++which)
        QTest::newRow(names[which]) << which;
}

void TestScaledIcons::iconsKeepTheirSize()
{
    QFETCH(int, which);
    const char *const fills[] = {"FillSolid", "FillLinear", "FillRadial", "FillConical", "FillImage"};
    const auto buttonPlace = [](QAbstractButton *button, const QString &picture) {
        return IconPlace{button->parentWidget(), button->geometry().adjusted(2, 2, -2, -2), picture};
    };
    IconPlace place;
    if (which < 5) {
        SkinTabControl *tabs = fillTabs();
        tabs->setCurrentIndex(which == 0 ? 1 : 0);
        const QRect tab = tabs->tabRect(which);
        QVERIFY(!tab.isNull());
        // Clear of the tab's separators and the strip's lines, which reach
        // a device pixel further on a screen of more pixels.
        place = {tabs, QRect(QPoint(tab.left() + 2, 3), QPoint(tab.right() - 2, tabs->tabHeight() - 4)),
                 QStringLiteral(":/designs/images/%1.png").arg(QLatin1String(fills[which]))};
    } else if (which == 5) {
        fillTabs()->setCurrentIndex(0);
        place = buttonPlace(fillTabs()->contextButton(), ":/widgets/images/ContextButton.png");
    } else if (which == 6) {
        QPushButton *close = tabs(*m_window)->findChild<QPushButton *>(QString(), Qt::FindDirectChildrenOnly);
        QVERIFY(close && close->isVisible());
        place = buttonPlace(close, ":/widgets/images/SmallClose.png");
    } else if (which == 7) {
        QVERIFY(tabs(*m_window)->contextButton()->isVisible());
        place = buttonPlace(tabs(*m_window)->contextButton(), ":/widgets/images/ContextButton.png");
    } else if (which == 8 || which == 9) {
        SkinGroupBox *box = which == 8 ? section("groupLayers")
                                       : m_window->findChild<SketchMaterialBox *>()->findChild<SkinGroupBox *>();
        QVERIFY(box && box->contextButton()->isVisible());
        place = buttonPlace(box->contextButton(), ":/widgets/images/ContextButton.png");
    } else {
        SkinGroupBox *box = section("groupFill");
        QVERIFY(box->isExpanded());
        place = {box, QRect(2, 2, 15, box->titleHeight() - 4), ":/widgets/images/Collapse.png"};
    }
    QCoreApplication::processEvents();
    const QRect drawn = drawnRect(QImage(place.picture));
    QVERIFY(!drawn.isEmpty());
    const QRectF shown = shownRect(place.widget, place.area);
    // The twin is a drawing of its own, and a picture brought to a ratio
    // that is not whole spreads over one more pixel at its edges: a pixel
    // either way, where an icon shown at its twin's size is twice as large.
    const qreal slack = m_window->devicePixelRatioF() == 1.0 ? 0.0 : 1.0;
    const QString where = QStringLiteral("shown %1 x %2 at %3,%4, drawn %5 x %6 at 100 %")
                              .arg(shown.width()).arg(shown.height()).arg(shown.x()).arg(shown.y())
                              .arg(drawn.width()).arg(drawn.height());
    QVERIFY2(qAbs(shown.width() - drawn.width()) <= slack && qAbs(shown.height() - drawn.height()) <= slack,
             qPrintable(where));
    // Centred where it lies, as at 100 %.
    const QPointF centre = QRectF(place.area).center();
    QVERIFY2(qAbs(shown.center().y() - centre.y()) <= 1.0 + slack, qPrintable(where));
    if (which != 10)
        QVERIFY2(qAbs(shown.center().x() - centre.x()) <= 1.0 + slack, qPrintable(where));
}

// The high-DPI pictures the program's start turns on for a desktop's screen;
// the density comes from QT_SCALE_FACTOR.
int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication application(argc, argv);
    TestScaledIcons test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaledicons.moc"
