#ifndef INITEXT_H
#define INITEXT_H

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>

// The text of a UTF-8 INI file as QSettings writes it, read and written as
// plain texts only. QSettings itself turns a value such as "@Variant(...)"
// into whatever Qt type its bytes name, and a damaged one can throw while it
// is decoded; the user settings need four texts and nothing else, so they
// are read here, where no value is ever more than text.
//
// Reading follows QSettings for what it writes and for the usual hand
// edits: "[General]" (in any letter case) and the lines before the first
// section hold the top-level keys; a line starting with ";" and everything
// after a ";" outside quotes is a comment; quotes group text (also across
// lines) and the escapes \a \b \f \n \r \t \v \" \' \? \\, \x with hex
// digits, \ with octal digits and a backslash before a line break (which
// joins the lines) are understood; white space outside quotes is trimmed
// at both ends. A value that QSettings would read as anything but one text
// is left out: a list (a "," outside quotes) and the typed forms
// "@ByteArray(", "@Variant(", "@DateTime(", "@Rect(", "@Size(", "@Point("
// and "@Invalid()". "@@" stands for "@" and "@String(...)" for the text
// inside it. Lines without "=" are passed over.
//
// A line (up to its line feed) that holds a byte that is no text, one that
// is no UTF-8 or a NUL, is damaged: an entry with any part on it is left out
// as well, rather than read with a character in place of what the byte
// stood for. The other lines read as they stand.
//
// Writing gives the "[General]" section with one "key=value" line per text,
// each escaped so that QSettings and read() both give that text back.
//
// Never instantiated; plain functions of their arguments.
class IniText
{
public:
    IniText() = delete;

    // What read() left out of a text.
    struct Faults
    {
        // The first line (from 1) that holds a byte that is no text; 0 when
        // every byte is text.
        int byteLine = 0;
        // The top-level keys whose last entry was left out (a value that is
        // no text, or an entry on a damaged line), in the order they stand.
        QStringList leftOut;
    };

    // The top-level texts by key; the last of a repeated key that reads
    // wins. `faults`, when given, tells what was left out.
    static QHash<QString, QString> read(const QByteArray &text, Faults *faults = nullptr);
    // The "[General]" section of the values in the given order.
    static QByteArray write(const QVector<QPair<QString, QString>> &values);
};

#endif // INITEXT_H
