/*
 * Keeps a list of panels and, while held, strips the ClickFocus bit from every eligible control in
 * the live panels, the panel itself included, noting each control's former policy; letting go
 * restores those policies and forgets them. Panels destroyed meanwhile are skipped through their
 * guarded pointers.
 */
#include "app/panelclickfocus.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

void PanelClickFocus::addPanel(QWidget *panel)
{
    m_panels.append(panel);
}

bool PanelClickFocus::isHeldControl(const QWidget *control, const QWidget *panel)
{
    if (!(control->focusPolicy() & Qt::ClickFocus) || control->window() != panel->window())
        return false;
    // Nor anything inside a field, such as a combo box's line edit.
    for (const QWidget *up = control; up && up != panel; up = up->parentWidget()) {
        if (qobject_cast<const QLineEdit *>(up) || qobject_cast<const QAbstractSpinBox *>(up)
            || qobject_cast<const QComboBox *>(up) || qobject_cast<const QTextEdit *>(up)
            || qobject_cast<const QPlainTextEdit *>(up))
            return false;
    }
    return true;
}

void PanelClickFocus::setHeld(bool held)
{
    // Without this, a second hold would note the already stripped policies, and letting go could
    // never restore ClickFocus.
    if (held == m_held)
        return;
    m_held = held;
    if (!held) {
        for (const auto &entry : qAsConst(m_policies)) {
            QWidget *control = entry.first.data();
            // A policy changed meanwhile is its owner's, and stays.
            if (control && control->focusPolicy() == Qt::FocusPolicy(entry.second & ~Qt::ClickFocus))
                control->setFocusPolicy(entry.second);
        }
        m_policies.clear();
        return;
    }
    for (const QPointer<QWidget> &panel : qAsConst(m_panels)) {
        if (!panel)
            continue;
        QList<QWidget *> controls = panel->findChildren<QWidget *>();
        // The panel itself is held too, not only its descendants.
        controls.prepend(panel.data());
        for (QWidget *control : qAsConst(controls)) {
            if (!isHeldControl(control, panel))
                continue;
            const Qt::FocusPolicy policy = control->focusPolicy();
            m_policies.append(qMakePair(QPointer<QWidget>(control), policy));
            // Only the ClickFocus bit goes: StrongFocus (11) becomes 9, keeping TabFocus so Tab
            // still reaches the control.
            control->setFocusPolicy(Qt::FocusPolicy(policy & ~Qt::ClickFocus));
        }
    }
}
