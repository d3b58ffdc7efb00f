// The two-stage slider: which mouse and key events report a changing or an
// accepted value, the suffix text that follows each report, and mouse
// events kept from the parent.
#include "skin/controls/skinslider.h"

#include "controlevents.h"

#include <QSignalSpy>
#include <QWheelEvent>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

// Counts the mouse presses that reach it.
class PressCounter : public QWidget
{
public:
    int presses = 0;

protected:
    // Each press that reaches this widget adds one, so a count of zero proves the child kept the
    // press.
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// The slider's reports as "changing N", "accepted N" and "text T".
class SliderLog : public QObject
{
public:
    // Each report appears as one entry, in arrival order.
    explicit SliderLog(SkinSlider *slider)
    {
        connect(slider, &SkinSlider::valueChanging, this,
                [this](int value) { entries.append(QStringLiteral("changing %1").arg(value)); });
        connect(slider, &SkinSlider::valueAccepted, this,
                [this](int value) { entries.append(QStringLiteral("accepted %1").arg(value)); });
        connect(slider, &SkinSlider::valueSuffixChanged, this,
                [this](const QString &text) { entries.append("text " + text); });
    }

    QStringList entries;
};

// The value and suffix are set before any log is attached, so they never appear among the expected
// reports.
std::unique_ptr<SkinSlider> makeSlider(QWidget *parent = nullptr)
{
    auto slider = std::make_unique<SkinSlider>(parent);
    slider->setOrientation(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setSingleStep(1);
    slider->setPageStep(10);
    slider->setValue(50);
    slider->setSuffix(QStringLiteral("%"));
    slider->setGeometry(0, 0, 200, 20);
    return slider;
}

} // namespace

class TestSkinSlider : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void updateValueText_data();
    void updateValueText();
    void keys_data();
    void keys();
    void heldKeyReportsOnlyItsEnds();
    void leftDragReports();
    void otherButtonsReportNothing_data();
    void otherButtonsReportNothing();
    void codeChangesReportNothing();
    void wheelNotchReportsAStep_data();
    void wheelNotchReportsAStep();
    void mouseEventsStayWithTheSlider();
};

void TestSkinSlider::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestSkinSlider::updateValueText_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("text");
    QTest::newRow("percent") << 35 << "%" << "35%";
    QTest::newRow("no suffix") << 35 << "" << "35";
    QTest::newRow("negative with unit") << -3 << "px" << "-3px";
    // "%1" is appended as plain text, not treated as a place marker: 7 with "%1" gives "7%1".
    QTest::newRow("suffix with a place marker") << 7 << "%1" << "7%1";
}

void TestSkinSlider::updateValueText()
{
    QFETCH(int, value);
    QFETCH(QString, suffix);
    QFETCH(QString, text);
    SkinSlider slider;
    // The range is widened to -10 so the -3 row is kept rather than clamped.
    slider.setRange(-10, 100);
    slider.setValue(value);
    // A new slider has an empty suffix.
    QCOMPARE(slider.suffix(), QString());
    QSignalSpy texts(&slider, &SkinSlider::valueSuffixChanged);
    slider.setSuffix(suffix);
    // Setting the suffix alone sends no text; only updateValueText sends it.
    QCOMPARE(texts.size(), 0);
    QCOMPARE(slider.suffix(), suffix);
    slider.updateValueText();
    QCOMPARE(texts.size(), 1);
    QCOMPARE(texts.at(0).at(0).toString(), text);
}

void TestSkinSlider::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("reported");
    // Arrow and page keys report a changing value on press and the accepted value on release, each
    // followed by the text.
    QTest::newRow("Left") << int(Qt::Key_Left) << 49 << true;
    QTest::newRow("Right") << int(Qt::Key_Right) << 51 << true;
    QTest::newRow("Up") << int(Qt::Key_Up) << 51 << true;
    QTest::newRow("Down") << int(Qt::Key_Down) << 49 << true;
    QTest::newRow("PageUp") << int(Qt::Key_PageUp) << 60 << true;
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << 40 << true;
    // Home and End still move the value to the range ends but report nothing.
    QTest::newRow("Home") << int(Qt::Key_Home) << 0 << false;
    QTest::newRow("End") << int(Qt::Key_End) << 100 << false;
    QTest::newRow("a letter") << int(Qt::Key_A) << 50 << false;
}

void TestSkinSlider::keys()
{
    QFETCH(int, key);
    QFETCH(int, value);
    QFETCH(bool, reported);
    auto slider = makeSlider();
    SliderLog log(slider.get());
    sendKey(slider.get(), QEvent::KeyPress, key);
    QCOMPARE(slider->value(), value);
    sendKey(slider.get(), QEvent::KeyRelease, key);
    const QString text = QString::number(value) + "%";
    const QStringList expected = reported
        ? QStringList({QStringLiteral("changing %1").arg(value), "text " + text,
                       QStringLiteral("accepted %1").arg(value), "text " + text})
        : QStringList();
    QCOMPARE(log.entries, expected);
    // A null event is never a slider key.
    QCOMPARE(SkinSlider::isSliderKey(nullptr), false);
}

// A held key arrives as one real press, auto-repeated release and press
// pairs, and one real release.
void TestSkinSlider::heldKeyReportsOnlyItsEnds()
{
    auto slider = makeSlider();
    SliderLog log(slider.get());
    sendKey(slider.get(), QEvent::KeyPress, Qt::Key_Right);
    for (int i = 0; i < 3; ++i) {
        // The true argument marks these events as auto-repeated.
        sendKey(slider.get(), QEvent::KeyRelease, Qt::Key_Right, true);
        sendKey(slider.get(), QEvent::KeyPress, Qt::Key_Right, true);
    }
    sendKey(slider.get(), QEvent::KeyRelease, Qt::Key_Right);
    // The real press moves 50 to 51 and each of the three repeated presses adds one more: 54.
    QCOMPARE(slider->value(), 54);
    // Only the real press and the real release are reported; the repeats only move the value.
    QCOMPARE(log.entries, QStringList({"changing 51", "text 51%", "accepted 54", "text 54%"}));
}

void TestSkinSlider::leftDragReports()
{
    auto slider = makeSlider();
    SliderLog log(slider.get());
    const QPoint far(190, 10);
    pressAt(slider.get(), far);
    const int pressed = slider->value();
    // A left press near the right end moves the value above 50 and reports it as changing at once.
    QVERIFY(pressed > 50);
    QCOMPARE(log.entries, QStringList({QStringLiteral("changing %1").arg(pressed),
                                       QStringLiteral("text %1%").arg(pressed)}));
    log.entries.clear();
    moveTo(slider.get(), QPointF(150, 10), Qt::LeftButton);
    QCOMPARE(log.entries, QStringList({QStringLiteral("changing %1").arg(slider->value()),
                                       QStringLiteral("text %1%").arg(slider->value())}));
    log.entries.clear();
    // A move with another button held along with the left one reports nothing.
    moveTo(slider.get(), QPointF(120, 10), Qt::LeftButton | Qt::RightButton);
    QCOMPARE(log.entries, QStringList());
    releaseAt(slider.get(), QPointF(120, 10));
    // The left release reports the value reached as accepted.
    QCOMPARE(log.entries, QStringList({QStringLiteral("accepted %1").arg(slider->value()),
                                       QStringLiteral("text %1%").arg(slider->value())}));
}

void TestSkinSlider::otherButtonsReportNothing_data()
{
    QTest::addColumn<int>("button");
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

// They may still move the value as a QSlider's would.
void TestSkinSlider::otherButtonsReportNothing()
{
    QFETCH(int, button);
    const auto mouseButton = Qt::MouseButton(button);
    auto slider = makeSlider();
    SliderLog log(slider.get());
    pressAt(slider.get(), QPointF(190, 10), mouseButton);
    moveTo(slider.get(), QPointF(20, 10), mouseButton);
    releaseAt(slider.get(), QPointF(20, 10), mouseButton);
    QCOMPARE(log.entries, QStringList());
}

void TestSkinSlider::codeChangesReportNothing()
{
    auto slider = makeSlider();
    SliderLog log(slider.get());
    slider->setValue(20);
    // Changes from code, by setValue or a triggered page step (20 + 10 = 30), report nothing.
    slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
    QCOMPARE(slider->value(), 30);
    QCOMPARE(log.entries, QStringList());
}

void TestSkinSlider::wheelNotchReportsAStep_data()
{
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("delta");
    QTest::addColumn<QStringList>("expected");
    // A notch moves as many single steps as the platform scrolls lines.
    const int lines = QApplication::wheelScrollLines();
    QTest::newRow("down")
        << 50 << -120
        << QStringList{QStringLiteral("changing %1").arg(50 - lines), QStringLiteral("text %1%").arg(50 - lines),
                       QStringLiteral("accepted %1").arg(50 - lines), QStringLiteral("text %1%").arg(50 - lines)};
    // At the end of the range nothing moves, and nothing is reported.
    QTest::newRow("past the end") << 100 << 120 << QStringList();
}

void TestSkinSlider::wheelNotchReportsAStep()
{
    QFETCH(int, start);
    QFETCH(int, delta);
    auto slider = makeSlider();
    slider->setValue(start);
    SliderLog log(slider.get());
    // A vertical delta of 120 is one notch; a negative one turns the wheel down.
    QWheelEvent wheel(QPointF(100, 10), QPointF(100, 10), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(slider.get(), &wheel);
    // Reads the "expected" column directly instead of fetching it.
    QTEST(log.entries, "expected");
}

void TestSkinSlider::mouseEventsStayWithTheSlider()
{
    PressCounter parent;
    parent.resize(300, 100);
    auto slider = makeSlider(&parent);
    // QSlider ignores a right press, which would then go on to the parent.
    pressAt(slider.get(), QPointF(100, 10), Qt::RightButton);
    releaseAt(slider.get(), QPointF(100, 10), Qt::RightButton);
    // No press reached the parent, so the slider consumed it.
    QCOMPARE(parent.presses, 0);
    QVERIFY(slider->testAttribute(Qt::WA_NoMousePropagation));
}

QTEST_MAIN(TestSkinSlider)
#include "tst_skinslider.moc"
