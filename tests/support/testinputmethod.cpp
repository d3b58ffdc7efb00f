/*
 * A test input method that Qt creates as the platform input context when QT_IM_MODULE names the
 * key, found through a statically linked plugin. The TestInputMethod functions reach the one live
 * context through a file-wide pointer. Every one of them except chooseBeforeTheApplication does
 * nothing, or returns an empty value, while no context exists. compose() records a preedit and its
 * target; commit(), reset() and focus changes then end it as the kind says, and choose() commits a
 * candidate instead.
 */
#include "testinputmethod.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWindow>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QVariant>
#include <QtPlugin>
#include <qpa/qplatforminputcontext.h>
#include <qpa/qplatforminputcontextplugin_p.h>

namespace {

const char *const key = "loomdrawtest";

} // namespace

class TestInputContext;
// The constructor sets this; the destructor clears it only while it still points at that context,
// so a newer context stays reachable when an older one is destroyed.
static TestInputContext *theContext = nullptr;

class TestInputContext : public QPlatformInputContext
{
public:
    TestInputContext() { theContext = this; }
    ~TestInputContext() override
    {
        if (theContext == this)
            theContext = nullptr;
    }

    bool isValid() const override { return true; }

    void setFocusObject(QObject *object) override
    {
        // Focus set again to the same object: the composition goes on, nothing is committed.
        if (object == m_target)
            return;
        // The focus leaves the field: what is composed goes into it.
        if (m_kind != TestInputMethod::AnswersNothing)
            send(m_target, m_composition);
        m_composition.clear();
        // A QPointer: if this object is destroyed, a later send() gets null and sends nothing.
        m_target = object;
    }

    // Where a desktop's input method opens its candidates: the cursor
    // rectangle Qt gives, mapped to the screen through the focus window as
    // it stands when told.
    void update(Qt::InputMethodQueries queries) override
    {
        // Other queries leave the told rectangle unchanged.
        if (!(queries & Qt::ImCursorRectangle))
            return;
        const QRect rect = QGuiApplication::inputMethod()->cursorRectangle().toAlignedRect();
        QWindow *window = QGuiApplication::focusWindow();
        // For example, a caret at (10, 20) in a window whose origin is at (100, 200) on screen is
        // told as (110, 20 + 200). Without a focus window, the rectangle is kept unmapped.
        m_toldCursor = window ? QRect(window->mapToGlobal(rect.topLeft()), rect.size()) : rect;
    }

    void commit() override
    {
        // Counted under every kind, so a test sees that Qt asked even when nothing is committed.
        ++m_commitsAsked;
        if (m_kind == TestInputMethod::CommitsWhenAsked)
            end(true);
    }

    void reset() override
    {
        ++m_resetsAsked;
        if (m_kind == TestInputMethod::CommitsOnReset)
            end(true);
        else if (m_kind == TestInputMethod::CommitsWhenAsked)
            end(false);
    }

    void compose(const QString &text)
    {
        // Restarted here so the counts cover only calls since this composition.
        m_commitsAsked = 0;
        m_resetsAsked = 0;
        // The focus at compose time; setFocusObject() later commits to this object, not to the new
        // focus.
        m_target = QGuiApplication::focusObject();
        m_composition = text;
        QTextCharFormat underlined;
        underlined.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        // Underlined over the whole preedit, with the caret shown at its end.
        QInputMethodEvent event(text, {QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0, text.size(), underlined),
                                       QInputMethodEvent::Attribute(QInputMethodEvent::Cursor, text.size(), 1, QVariant())});
        if (m_target)
            QCoreApplication::sendEvent(m_target, &event);
    }

    void choose(const QString &text)
    {
        m_composition.clear();
        // Commits at the current focus rather than the recorded target; an empty text sends
        // nothing.
        send(QGuiApplication::focusObject(), text);
    }

    TestInputMethod::Kind m_kind = TestInputMethod::CommitsWhenAsked;
    QRect m_toldCursor;
    QString m_composition;
    int m_commitsAsked = 0;
    int m_resetsAsked = 0;

private:
    // Ends the composition at the focused object, committing it or not.
    void end(bool commit)
    {
        // Copied and cleared before any event is sent, so a handler that calls commit() or reset()
        // in turn finds nothing left to end.
        const QString composed = m_composition;
        m_composition.clear();
        if (composed.isEmpty())
            return;
        if (commit) {
            send(QGuiApplication::focusObject(), composed);
        } else if (QObject *target = QGuiApplication::focusObject()) {
            // An event with neither preedit nor commit string removes the preedit from the field.
            QInputMethodEvent cleared;
            QCoreApplication::sendEvent(target, &cleared);
        }
    }

    static void send(QObject *target, const QString &text)
    {
        if (!target || text.isEmpty())
            return;
        QInputMethodEvent event;
        event.setCommitString(text);
        QCoreApplication::sendEvent(target, &event);
    }

    QPointer<QObject> m_target;
};

class TestInputContextPlugin : public QPlatformInputContextPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QPlatformInputContextFactoryInterface_iid FILE "testinputmethod.json")

public:
    QPlatformInputContext *create(const QString &system, const QStringList &paramList) override
    {
        Q_UNUSED(paramList)
        return system == QLatin1String(key) ? new TestInputContext : nullptr;
    }
};

Q_IMPORT_PLUGIN(TestInputContextPlugin)

namespace TestInputMethod {

bool chooseBeforeTheApplication()
{
    // Must run before the QGuiApplication is constructed, which is when Qt reads the variable and
    // loads the input context.
    return qputenv("QT_IM_MODULE", key);
}

bool isLoaded()
{
    return theContext != nullptr;
}

QRect toldCursorRectangle()
{
    return theContext ? theContext->m_toldCursor : QRect();
}

void setKind(Kind kind)
{
    if (theContext)
        theContext->m_kind = kind;
}

void compose(const QString &text)
{
    if (theContext)
        theContext->compose(text);
}

void choose(const QString &text)
{
    if (theContext)
        theContext->choose(text);
}

QString composition()
{
    return theContext ? theContext->m_composition : QString();
}

int commitsAsked()
{
    return theContext ? theContext->m_commitsAsked : 0;
}

int resetsAsked()
{
    return theContext ? theContext->m_resetsAsked : 0;
}

} // namespace TestInputMethod

#include "testinputmethod.moc"
