// MenuBarKeys on a window of a menu bar, a text field and a slider: the
// keys go back to whoever had them when the bar took them, once the bar is
// done with them, whatever an earlier turn of the bar found, and to the
// page under an owner hidden or destroyed meanwhile. (That the bar keeps its
// title lit after the first Escape shows only under a desktop's own keys:
// tst_realinputmethod.)
#include "app/menubarkeys.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

#include <memory>

namespace {

// A window as the main window is built: the bar, and the controls below it.
struct Window
{
    Window()
    {
        auto *layout = new QVBoxLayout(&window);
        bar = new QMenuBar(&window);
        layout->setMenuBar(bar);
        page = new QWidget(&window);
        page->setObjectName("page");
        page->setFocusPolicy(Qt::ClickFocus);
        field = new QLineEdit(page);
        field->setObjectName("field");
        slider = new QSlider(Qt::Horizontal, &window);
        slider->setObjectName("slider");
        layout->addWidget(page);
        layout->addWidget(slider);
        for (const char *title : {"&File", "&Edit", "&View"})
            bar->addMenu(QLatin1String(title))->addAction(QStringLiteral("Item"));
        new MenuBarKeys(bar);
        window.resize(400, 300);
    }

    QWidget window;
    QMenuBar *bar = nullptr;
    QWidget *page = nullptr;
    QLineEdit *field = nullptr;
    QSlider *slider = nullptr;
};

} // namespace

class TestMenuBarKeys : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void anEarlierTurnLeavesNoOwner_data();
    void anEarlierTurnLeavesNoOwner();
    void anOwnerGoneHandsToWhatIsLeft_data();
    void anOwnerGoneHandsToWhatIsLeft();

private:
    QWidget *widget(const QString &name) const { return m_window->window.findChild<QWidget *>(name); }
    // Who gets the keys the user types: the window's focus widget, which it
    // keeps while another window (a closed menu's) was the last active one.
    QWidget *keys() const { return m_window->window.focusWidget(); }
    // The menu of the title opened with the mouse, or from the keyboard:
    // Alt then Down, or Alt with the title's letter.
    void open(const QString &how, int title);
    // Escape on the open menu, and Escape again on the bar.
    void leave();

    std::unique_ptr<Window> m_window;
};

void TestMenuBarKeys::init()
{
    m_window = std::make_unique<Window>();
    m_window->window.show();
    QVERIFY(QTest::qWaitForWindowActive(&m_window->window));
}

void TestMenuBarKeys::cleanup()
{
    m_window.reset();
}

void TestMenuBarKeys::open(const QString &how, int title)
{
    QMenuBar *bar = m_window->bar;
    QAction *item = bar->actions().at(title);
    if (how == "the mouse") {
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(item).center());
    } else if (how == "Alt then Down") {
        QTest::keyClick(keys(), Qt::Key_Alt);
        QCOMPARE(keys(), bar);
        for (int i = 0; i < title; ++i)
            QTest::keyClick(bar, Qt::Key_Right);
        QTest::keyClick(bar, Qt::Key_Down);
    } else {
        const QString letter = item->text().mid(item->text().indexOf('&') + 1, 1);
        QTest::keyClick(keys(), letter.at(0).toLatin1(), Qt::AltModifier);
    }
    QTRY_VERIFY(QApplication::activePopupWidget());
}

void TestMenuBarKeys::leave()
{
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!QApplication::activePopupWidget());
    QTest::keyClick(m_window->bar, Qt::Key_Escape);
}

void TestMenuBarKeys::anEarlierTurnLeavesNoOwner_data()
{
    QTest::addColumn<QString>("earlier"); // who had the keys at a menu opened earlier with the mouse
    QTest::addColumn<QString>("how");
    for (const char *earlier : {"slider", "page"}) {
        for (const char *how : {"Alt then Down", "Alt+letter"})
            QTest::addRow("earlier from the %s, %s", earlier, how) << earlier << how;
    }
}

// A menu opened with the mouse while another widget had the keys, and left;
// then, with the keys in the text field, a menu opened from the keyboard
// and left: the keys go back to the field, and what is typed, the arrows
// and Delete are the field's.
void TestMenuBarKeys::anEarlierTurnLeavesNoOwner()
{
    QFETCH(QString, earlier);
    QFETCH(QString, how);
    widget(earlier)->setFocus(Qt::TabFocusReason);
    open("the mouse", 2);
    leave();
    QTRY_COMPARE(keys(), widget(earlier));

    QLineEdit *field = m_window->field;
    QVERIFY(QTest::qWaitForWindowActive(&m_window->window));
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(field, "abc");
    const int value = m_window->slider->value();
    open(how, 0);
    leave();
    QTRY_COMPARE(keys(), field);
    QTest::keyClicks(keys(), "def");
    QTest::keyClick(keys(), Qt::Key_Left);
    QTest::keyClick(keys(), Qt::Key_Left);
    QTest::keyClick(keys(), Qt::Key_Delete);
    QCOMPARE(field->text(), QStringLiteral("abcdf"));
    QCOMPARE(m_window->slider->value(), value);
}

void TestMenuBarKeys::anOwnerGoneHandsToWhatIsLeft_data()
{
    QTest::addColumn<QString>("gone"); // what becomes of the field while the menu is open
    QTest::addColumn<QString>("keys"); // who has them after: the page, or the window itself
    QTest::newRow("hidden") << "hidden" << "page";
    QTest::newRow("destroyed") << "destroyed" << "page";
    QTest::newRow("destroyed with the page") << "destroyed with the page" << "window";
}

// The field that had the keys goes while the menu is open: they go to the
// page the field lay on, or with that destroyed too, to the window; they
// never stay on the bar with nothing lit.
void TestMenuBarKeys::anOwnerGoneHandsToWhatIsLeft()
{
    QFETCH(QString, gone);
    QFETCH(QString, keys);
    m_window->field->setFocus(Qt::MouseFocusReason);
    open("Alt+letter", 1);
    if (gone == "hidden") {
        m_window->field->hide();
    } else {
        delete (gone == "destroyed" ? m_window->field : m_window->page);
        m_window->field = nullptr;
        if (gone != "destroyed")
            m_window->page = nullptr;
    }
    leave();
    QTRY_COMPARE(this->keys(), keys == "window" ? &m_window->window : widget(keys));
    QVERIFY(!m_window->bar->activeAction());
}

QTEST_MAIN(TestMenuBarKeys)
#include "tst_menubarkeys.moc"
