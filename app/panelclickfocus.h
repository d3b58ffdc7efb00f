#ifndef PANELCLICKFOCUS_H
#define PANELCLICKFOCUS_H

#include <QList>
#include <QPair>
#include <QPointer>
#include <QVector>
#include <QWidget>

// While the current page's in-place edit is open, the controls of the side
// panels take no keyboard focus on a click, as the controls of a text
// editor's tool bar: a click on a button, a slider, a swatch or a cell sets
// its value and leaves the keys with the editor, so that what follows
// (typing, Delete, Ctrl+X) acts on the text. The fields typed into (line
// edits, spin boxes, combo boxes) still take the keys on a click, and Tab
// still reaches every control.
//
// Holding takes the click focus away from each control of the panels that
// has it, and letting go gives it back to those that still have the policy
// it left them with. Watches the panels and their controls, owns nothing.
// GUI thread only.
class PanelClickFocus
{
public:
    void addPanel(QWidget *panel);
    void setHeld(bool held);
    bool isHeld() const { return m_held; }

private:
    // A control of the panel's own window that takes the keys on a click,
    // and is no field typed into, nor inside one.
    static bool isHeldControl(const QWidget *control, const QWidget *panel);

    QList<QPointer<QWidget>> m_panels;
    bool m_held = false;
    // The controls held, with the policy each had.
    QVector<QPair<QPointer<QWidget>, Qt::FocusPolicy>> m_policies;
};

#endif // PANELCLICKFOCUS_H
