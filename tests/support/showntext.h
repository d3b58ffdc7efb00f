#ifndef SUPPORT_SHOWNTEXT_H
#define SUPPORT_SHOWNTEXT_H

// What a reader sees of a text, read from the widget that shows it rather
// than from what the code meant to show: a label's rich text as it renders
// (its markup gone, its entities read), plain text as it stands; a menu
// item's or tool button's text with its shortcut marks taken out.

#include "skin/windows/skinmessagebox.h"

#include <QLabel>
#include <QPixmap>
#include <QString>
#include <QTextDocument>

// What the label shows: read as rich text when its format says so, as Qt
// decides for AutoText.
inline QString shownLabelText(const QLabel *label)
{
    const bool rich = label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    if (!rich)
        return label->text();
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

// The label of a message box that holds its text (the other one holds the
// icon); null when there is none.
inline QLabel *messageLabelOf(const SkinMessageBox *box)
{
    for (QLabel *label : box->findChildren<QLabel *>()) {
        const bool icon = !label->pixmap(Qt::ReturnByValue).isNull();
        if (!icon && label->text() == box->text())
            return label;
    }
    return nullptr;
}

// What the message box shows of its text.
inline QString shownMessage(const SkinMessageBox *box)
{
    const QLabel *label = messageLabelOf(box);
    return label ? shownLabelText(label) : QString();
}

// What a menu item or a tool button shows of its text: "&&" shows "&", a
// single "&" marks the next letter as the shortcut and shows nothing.
inline QString shownItemText(const QString &text)
{
    QString shown;
    for (int i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        else if (text.at(i) == QLatin1Char('&'))
            continue;
        shown.append(text.at(i));
    }
    return shown;
}

#endif // SUPPORT_SHOWNTEXT_H
