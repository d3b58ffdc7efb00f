#ifndef SUPPORT_PLAINXMLTEXT_H
#define SUPPORT_PLAINXMLTEXT_H

// Texts of the plain form that PlainXmlTree reads (the form the program
// writes), put together from the pieces where a reader may go wrong: the
// declarations of the form, white space in and between tags, every kind of
// character, reference and white space in attribute values, both quotes,
// names the readers' watcher (XmlTreeSteps) leaves empty, stops at or
// refuses, nesting, nesting to just past MaxXmlTextDepth, and values long
// enough to cross the pieces both parsers read.
//
// Every choice is asked of Choices::bounded(n), a number below n: a
// QRandomGenerator for the tests, the bytes of an input for a fuzz target.
// Choice 0 is always the plainest, and makes no further choice: a source
// that runs dry ends the text at once.
//
// Shared by the plain reader's tests and its fuzz target.

#include "model/xml/boundedxmltext.h"

#include <QByteArray>
#include <QtGlobal>

template <typename Choices>
class PlainXmlTextMaker
{
public:
    explicit PlainXmlTextMaker(Choices *choices)
        : m_choices(choices)
    {
    }

    QByteArray text()
    {
        static const QByteArray declarations[] = {"", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                                  "<?xml version=\"1.0\" encoding=\"utf-8\"?>", "<?xml version=\"1.0\"?>"};
        m_refusable = false;
        QByteArray text = declarations[bounded(4)] + space();
        element(&text, 1);
        return text + space();
    }

    // Whether the last text may be refused by both readers all the same:
    // it holds an element the watcher stops at or refuses, or nests past
    // MaxXmlTextDepth.
    bool mayBeRefused() const { return m_refusable; }

private:
    int bounded(int highest) { return int(m_choices->bounded(quint32(highest))); }

    void element(QByteArray *text, int depth)
    {
        static const QByteArray names[] = {"Shape", "Group", "Empty", "P", "_a.b-9", "x", "Layer"};
        constexpr int kNames = int(sizeof names / sizeof names[0]);
        // Now and then one of the names the watcher stops at or refuses.
        QByteArray name = names[bounded(kNames)];
        if (name == "x" && bounded(8) == 0) {
            name = bounded(2) ? "Stop" : "Refuse";
            m_refusable = true;
        }
        *text += "<" + name;
        const int attributes = bounded(4);
        for (int i = 0; i < attributes; ++i) {
            static const QByteArray attributeNames[] = {"Text", "Name", "a", "_", "A-.9_", "xmlns", "Text"};
            const char quote = bounded(2) ? '\'' : '"';
            *text += space(1) + attributeNames[bounded(7)] + space() + "=" + space() + quote + value(quote) + quote;
        }
        *text += space();
        int children = depth < 8 ? bounded(4) : 0;
        // Now and then a chain of elements down to just within the bound,
        // to it or past it.
        if (children == 3 && bounded(16) == 0) {
            *text += ">";
            chain(text, depth, MaxXmlTextDepth - 1 + bounded(3));
            children = 0;
        } else if (children == 0 && bounded(2)) {
            *text += "/>";
            return;
        } else {
            *text += ">";
        }
        for (int i = 0; i < children; ++i) {
            *text += space();
            element(text, depth + 1);
        }
        *text += space() + "</" + name + space() + ">";
    }

    // Elements below one at `depth` down to the depth given.
    void chain(QByteArray *text, int depth, int deepest)
    {
        if (deepest > MaxXmlTextDepth)
            m_refusable = true;
        const int levels = deepest - depth;
        for (int i = 0; i < levels; ++i)
            *text += i + 1 < levels ? "<g>" : "<g/>";
        for (int i = 1; i < levels; ++i)
            *text += "</g>";
    }

    QByteArray value(char quote)
    {
        static const QByteArray pieces[] = {
            "a", "Z9", " ", "\t", "\n", "\r", "\r\n", ">", "]]>", "\x7f", "&lt;", "&gt;", "&amp;", "&quot;", "&apos;",
            "&#9;", "&#10;", "&#13;", "&#x26;", "&#60;", "&#0065;", "&#x263a;", "&#x263A;", "&#xFFFD;", "&#xfeff;",
            "&#55295;", "&#xE000;", "&#x85;", "&#x10000;", "&#x1F600;", "&#x1f3a8;", "&#128512;", "&#x10FFFF;",
            "&#1114111;", "\xc2\x80", "\xc2\xa0", "\xdf\xbf", "\xe0\xa0\x80", "\xe4\xb8\xad",
            "\xed\x9f\xbf", "\xee\x80\x80", "\xef\xb7\x90", "\xef\xbb\xbf", "\xef\xbf\xbd", "\xf0\x90\x80\x80",
            "\xf0\x9f\x8e\xa8", "\xf0\x9f\xbf\xbe", "\xf4\x8f\xbf\xbf", "\"", "'"};
        constexpr int kPieces = int(sizeof pieces / sizeof pieces[0]);
        // Now and then a value longer than the pieces the parsers read.
        const int count = bounded(100) != 99 ? bounded(12) : 2000 + bounded(20000);
        QByteArray value;
        while (value.size() < count) {
            const QByteArray &piece = pieces[bounded(kPieces)];
            if (!piece.contains(quote))
                value += piece;
        }
        return value;
    }

    // White space between tags, at least `least` characters.
    QByteArray space(int least = 0)
    {
        static const char spaces[] = {' ', '\t', '\n', '\r'};
        QByteArray space;
        const int count = least + (bounded(3) ? bounded(4) : 0);
        for (int i = 0; i < count; ++i)
            space += spaces[bounded(4)];
        return space;
    }

    Choices *m_choices;
    bool m_refusable = false;
};

#endif // SUPPORT_PLAINXMLTEXT_H
