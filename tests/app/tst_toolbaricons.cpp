// The main tool bar's icons on screens of every density: the program runs
// this once at 100 % and again at 125 %, 150 % and 200 % (QT_SCALE_FACTOR,
// see tests/CMakeLists.txt), with the high-DPI pictures its start turns on.
// The tool bar asks its icons for 20 x 20 logical pixels; each, 16 x 16,
// shows at its own size there on every screen, as it does at 100 %, drawn
// from its "@2x" twin where the screen has more pixels.
#include "app/mainwindow.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace windowfixture;

namespace {

// Pixels at least half covered: where a picture's edge lies, also when it is
// drawn scaled and its edges spread over one more pixel, faintly.
constexpr int HalfCovered = 128;

QRect opaqueExtent(const QImage &picture)
{
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    QRect extent;
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(argb.pixel(x, y)) >= HalfCovered)
                extent |= QRect(x, y, 1, 1);
        }
    }
    return extent;
}

// The button alone, rendered on a clear picture of the screen's pixels: the
// tool bar's buttons have no background of their own, so what is opaque is
// the icon.
QImage rendered(QWidget *button)
{
    const qreal ratio = button->devicePixelRatioF();
    QImage picture(button->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    button->render(&picture, QPoint(), QRegion(), QWidget::RenderFlags());
    return picture;
}

} // namespace

class TestToolBarIcons : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void iconsShowAtTheirOwnSize_data();
    void iconsShowAtTheirOwnSize();

private:
    Home m_home;
    MainWindow *m_window = nullptr;
};

void TestToolBarIcons::initTestCase()
{
    QVERIFY(m_home.install());
    m_window = new MainWindow;
    m_window->resize(1100, 760);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window));
    m_window->newFile();
    QCoreApplication::processEvents();
}

void TestToolBarIcons::cleanupTestCase()
{
    delete m_window;
    m_window = nullptr;
}

void TestToolBarIcons::iconsShowAtTheirOwnSize_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("picture");
    const char *const actions[][2] = {{"actionNewFile", "NewFile"},
                                      {"actionOpen", "Open"},
                                      {"actionSave", "Save"},
                                      {"actionPrint", "Print"},
                                      {"actionUndo", "Undo"},
                                      {"actionRedo", "Redo"},
                                      {"actionBringForward", "BringForward"},
                                      {"actionSendBackward", "SendBackward"},
                                      {"actionBringToFront", "BringToFront"},
                                      {"actionSendToBack", "SendToBack"},
                                      {"actionAlignLeft", "ShapeAlignLeft"},
                                      {"actionAlignRight", "ShapeAlignRight"},
                                      {"actionAlignTop", "ShapeAlignTop"},
                                      {"actionAlignBottom", "ShapeAlignBottom"},
                                      {"actionAlignCenter", "ShapeAlignCenter"},
                                      {"actionFlipHorizontal", "FlipHorizontal"},
                                      {"actionFlipVertical", "FlipVertical"}};
    for (const auto &entry : actions)
        QTest::newRow(entry[0]) << entry[0] << QStringLiteral(":/actions/images/%1.png").arg(QLatin1String(entry[1]));
    QTest::newRow("toolActionFrame") << "toolActionFrame" << ":/tools/images/Frame.png";
}

// The icon's opaque extent on the button, measured on the screen's pixels,
// is the picture's at 100 % within a device pixel each way, and it lies
// where it lies at 100 %: centred on the button as the picture is drawn.
void TestToolBarIcons::iconsShowAtTheirOwnSize()
{
    QFETCH(QString, action);
    QFETCH(QString, picture);
    QAction *entry = m_window->findChild<QAction *>(action);
    QVERIFY(entry);
    // As the icon shows while its command can be given.
    entry->setEnabled(true);
    auto *button = qobject_cast<QToolButton *>(m_window->toolBar()->widgetForAction(entry));
    QVERIFY(button && button->isVisible());
    QCOMPARE(button->iconSize(), QSize(20, 20));
    QCoreApplication::processEvents();

    const QImage own(picture);
    QCOMPARE(own.size(), QSize(16, 16));
    const QRect drawn = opaqueExtent(own);
    QVERIFY(!drawn.isEmpty());
    const QImage shot = rendered(button);
    const qreal ratio = shot.devicePixelRatio();
    QCOMPARE(ratio, m_window->devicePixelRatioF());
    const QRect shown = opaqueExtent(shot);
    const QString where = QStringLiteral("at %1: shown %2 x %3 device pixels at %4,%5 on a button of %6 x %7, "
                                         "drawn %8 x %9 at %10,%11 at 100 %")
                              .arg(ratio)
                              .arg(shown.width())
                              .arg(shown.height())
                              .arg(shown.x())
                              .arg(shown.y())
                              .arg(button->width())
                              .arg(button->height())
                              .arg(drawn.width())
                              .arg(drawn.height())
                              .arg(drawn.x())
                              .arg(drawn.y());
    // The picture's extent on this screen's pixels is rarely a whole number
    // of them: the shown one is within a device pixel of a whole number next
    // to it.
    const auto withinADevicePixel = [ratio](int shownPixels, int drawnPixels) {
        const qreal ideal = drawnPixels * ratio;
        return shownPixels >= qFloor(ideal) - 1 && shownPixels <= qCeil(ideal) + 1;
    };
    QVERIFY2(withinADevicePixel(shown.width(), drawn.width()), qPrintable(where));
    QVERIFY2(withinADevicePixel(shown.height(), drawn.height()), qPrintable(where));
    // The picture's 16 x 16 about the button's centre, the drawing where it
    // lies in the picture: the tool bar places its icons on whole pixels
    // and keeps the button's last row for its margin, so within a pixel of
    // it at 100 %, and a device pixel more on other screens.
    const QPointF expected = QRectF(button->rect()).center() + QRectF(drawn).center() - QPointF(8, 8);
    const QPointF centre = QRectF(shown).center() / ratio;
    const qreal slack = 1.0 + (ratio == 1.0 ? 0.0 : 1.0 / ratio);
    QVERIFY2(qAbs(centre.x() - expected.x()) <= slack && qAbs(centre.y() - expected.y()) <= slack,
             qPrintable(where + QStringLiteral(", centred at %1,%2 for %3,%4")
                                    .arg(centre.x())
                                    .arg(centre.y())
                                    .arg(expected.x())
                                    .arg(expected.y())));
}

// The high-DPI pictures the program's start turns on for a desktop's screen;
// the density comes from QT_SCALE_FACTOR.
int main(int argc, char **argv)
{
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication application(argc, argv);
    TestToolBarIcons test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_toolbaricons.moc"
