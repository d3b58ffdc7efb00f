/*
 * Turns model values into attribute text and back, one fixed text form per type, on top of
 * QDomElement. The file-local helpers carry the shared pieces: the two separators, integer and
 * float text, and rectangles kept as corners in 64-bit arithmetic. The writers build a text and
 * pass it to writeXmlAttribute, which sets or replaces the attribute. The readers split the
 * attribute text on the same separators and give the default when the field count does not match.
 * parseColorText reads colour text a user types and is kept apart from the file forms.
 */
#include "model/xml/xmlattributes.h"

#include <limits>

#include <QDomDocument>
#include <QStringList>

#include <cmath>

namespace {

// List items are joined with ';' and the fields of one item with ','; every reader splits on these
// same two characters.
const QChar ListSeparator(QLatin1Char(';'));
const QChar FieldSeparator(QLatin1Char(','));

// Only these four bits are read back from a font's third field; any other bit in a file is
// ignored.
enum FontFlag { FontBold = 1, FontItalic = 2, FontUnderline = 4, FontStrikeOut = 8 };

// A text that does not parse, or that lies outside the int range, gives 0.
int textToInt(const QString &text, int base = 10)
{
    return text.toInt(nullptr, base);
}

bool textToBool(const QString &text)
{
    return textToInt(text) == 1;
}

QColor textToColor(const QString &text)
{
    QColor color;
    color.setNamedColor(text);
    return color.isValid() ? color : QColor(Qt::black);
}

QStringList splitKeepingEmpty(const QString &text, QChar separator)
{
    // Empty parts are kept so that the field count follows the separators: "" gives one empty
    // field and "5," gives two, the second read as 0, so a point reader returns (5, 0).
    return text.split(separator, Qt::KeepEmptyParts);
}

QString pointFText(const QPointF &p)
{
    // Each coordinate is narrowed to float before it is formatted, so the text matches what a
    // float read gives back; (0.1234567, 2) becomes "0.123457,2".
    return QStringLiteral("%1,%2").arg(xmlFloatText(float(p.x())), xmlFloatText(float(p.y())));
}

QString pairText(qint64 first, qint64 second)
{
    // The 64-bit parameters let rectText pass a width or height beyond INT_MAX.
    return QString::number(first) + FieldSeparator + QString::number(second);
}

// QRect::width() and height() overflow for corners more than INT_MAX apart.
QString rectText(const QRect &r)
{
    // The right and bottom edges are inclusive: left 10 and right 14 give width 5, and left
    // INT_MIN with right INT_MAX give width 4294967296.
    return pairText(r.x(), r.y()) + FieldSeparator
        + pairText(qint64(r.right()) - r.left() + 1, qint64(r.bottom()) - r.top() + 1);
}

int clampedToInt(qint64 value)
{
    return int(qBound<qint64>(std::numeric_limits<int>::min(), value, std::numeric_limits<int>::max()));
}

// One extent of a rectangle, kept where right - left cannot overflow.
int rectEdge(qint64 start, qint64 extent)
{
    // The sum is taken in 64 bits and then clamped: start 10 with extent 5 gives edge 14, and
    // extent 0 gives 9, an empty rectangle.
    return clampedToInt(start + qMax<qint64>(extent, std::numeric_limits<int>::min() + qint64(1)) - 1);
}

// A rectangle at (x, y) of that width and height, from its corners.
QRect rectFromFields(const QStringList &fields)
{
    // Needs at least four fields, which both callers check; a field that is not a number reads as
    // 0.
    const int x = textToInt(fields.at(0));
    const int y = textToInt(fields.at(1));
    return QRect(QPoint(x, y), QPoint(rectEdge(x, textToInt(fields.at(2))), rectEdge(y, textToInt(fields.at(3)))));
}

template <typename T, typename Format>
QString joinList(const QList<T> &items, Format format)
{
    QStringList parts;
    parts.reserve(items.size());
    for (const T &item : items)
        parts.append(format(item));
    // An empty list joins to "", which splitList reads back as an empty list.
    return parts.join(ListSeparator);
}

template <typename T, typename Parse>
QList<T> splitList(const QString &text, Parse parse)
{
    QList<T> items;
    // Without this return, "" would split into one empty part and give a one-item list; ";" still
    // gives two items, each parsed from empty text.
    if (text.isEmpty())
        return items;
    const QStringList parts = splitKeepingEmpty(text, ListSeparator);
    items.reserve(parts.size());
    for (const QString &part : parts)
        items.append(parse(part));
    return items;
}

int fontFlags(const QFont &font)
{
    int flags = 0;
    // Any weight above Normal counts as bold, so a demibold font reads back as Bold; any style
    // that is not normal, oblique included, reads back as italic.
    if (font.weight() > QFont::Normal)
        flags |= FontBold;
    if (font.style() != QFont::StyleNormal)
        flags |= FontItalic;
    if (font.underline())
        flags |= FontUnderline;
    if (font.strikeOut())
        flags |= FontStrikeOut;
    return flags;
}

// Reads a colour component as parseColorText wants it: a failed number ends
// the parse, a negative one is raised to 0, one above 255 is refused.
bool readComponent(const QString &text, int base, int *component)
{
    bool ok = false;
    const int value = text.toInt(&ok, base);
    // Hex "ff" in base 16 gives 255, "-5" gives 0, and "300" or "zz" ends the parse.
    if (!ok || value > 255)
        return false;
    *component = qMax(value, 0);
    return true;
}

} // namespace

QString xmlFloatText(float value)
{
    // "g" with six significant digits: 1234567.0f is written as "1.23457e+06" and 0.5f as "0.5".
    return QString::number(double(value), 'g', 6);
}

float xmlTextToFloat(const QString &text)
{
    return xmlTextToFloat(QStringRef(&text));
}

float xmlTextToFloat(const QStringRef &text)
{
    bool ok = false;
    const float value = text.toFloat(&ok);
    // A text that fails to parse, or that overflows, sets ok to false; a value that parses to
    // infinity or NaN is replaced by 0 as well.
    return ok && std::isfinite(value) ? value : 0.0f;
}

float xmlRoundedFloat(float value)
{
    // The round trip turns 0.1234567f into 0.123457f.
    return xmlTextToFloat(xmlFloatText(value));
}

QPointF xmlRoundedPointF(const QPointF &value)
{
    return QPointF(xmlRoundedFloat(float(value.x())), xmlRoundedFloat(float(value.y())));
}

QDomAttr writeXmlAttribute(QDomElement &element, const QString &name, const QString &value)
{
    if (element.isNull())
        return QDomAttr();
    // setAttribute replaces an attribute of the same name; putting a new
    // attribute node into the map would keep both and write invalid XML.
    element.setAttribute(name, value);
    // Gives the attribute's node after any replacement, so the caller holds the one that stays in
    // the element.
    return element.attributeNode(name);
}

QDomAttr writeXmlIntAttribute(QDomElement &element, const QString &name, int value)
{
    return writeXmlAttribute(element, name, QString::number(value, 10));
}

QDomAttr writeXmlFloatAttribute(QDomElement &element, const QString &name, float value)
{
    return writeXmlAttribute(element, name, xmlFloatText(value));
}

QDomAttr writeXmlBoolAttribute(QDomElement &element, const QString &name, bool value)
{
    // Stored as 0 or 1, the only forms textToBool tells apart.
    return writeXmlIntAttribute(element, name, value ? 1 : 0);
}

QDomAttr writeXmlPointFAttribute(QDomElement &element, const QString &name, const QPointF &value)
{
    return writeXmlAttribute(element, name, pointFText(value));
}

QDomAttr writeXmlPointAttribute(QDomElement &element, const QString &name, const QPoint &value)
{
    return writeXmlAttribute(element, name, pairText(value.x(), value.y()));
}

QDomAttr writeXmlSizeFAttribute(QDomElement &element, const QString &name, const QSizeF &value)
{
    // A size uses the same "w,h" text form as a point.
    return writeXmlAttribute(element, name, pointFText(QPointF(value.width(), value.height())));
}

QDomAttr writeXmlSizeAttribute(QDomElement &element, const QString &name, const QSize &value)
{
    return writeXmlAttribute(element, name, pairText(value.width(), value.height()));
}

QDomAttr writeXmlRectAttribute(QDomElement &element, const QString &name, const QRect &value)
{
    return writeXmlAttribute(element, name, rectText(value));
}

QDomAttr writeXmlRectFAttribute(QDomElement &element, const QString &name, const QRectF &value)
{
    // Width and height are stored directly here, while a QRect is written through its corners.
    const QString text = QStringLiteral("%1,%2,%3,%4")
                             .arg(xmlFloatText(float(value.x())), xmlFloatText(float(value.y())),
                                  xmlFloatText(float(value.width())),
                                  xmlFloatText(float(value.height())));
    return writeXmlAttribute(element, name, text);
}

QDomAttr writeXmlColorAttribute(QDomElement &element, const QString &name, const QColor &value)
{
    return writeXmlAttribute(element, name, value.name());
}

QDomAttr writeXmlFontAttribute(QDomElement &element, const QString &name, const QFont &value)
{
    // Concatenated: a family may hold "%1" itself.
    QString text = value.family() + FieldSeparator + QString::number(value.pixelSize());
    const int flags = fontFlags(value);
    if (flags != 0)
        text += FieldSeparator + QString::number(flags);
    return writeXmlAttribute(element, name, text);
}

QDomAttr writeXmlBytesAttribute(QDomElement &element, const QString &name, const QByteArray &value)
{
    // Base64 holds only ASCII characters, so Latin-1 carries it unchanged.
    return writeXmlAttribute(element, name, QString::fromLatin1(value.toBase64()));
}

QDomAttr writeXmlIntListAttribute(QDomElement &element, const QString &name, const QList<int> &value)
{
    return writeXmlAttribute(element, name,
                             joinList(value, [](int v) { return QString::number(v, 10); }));
}

QDomAttr writeXmlFloatListAttribute(QDomElement &element, const QString &name, const QList<float> &value)
{
    return writeXmlAttribute(element, name, joinList(value, xmlFloatText));
}

QDomAttr writeXmlBoolListAttribute(QDomElement &element, const QString &name, const QList<bool> &value)
{
    return writeXmlAttribute(element, name, joinList(value, [](bool v) {
                                 return v ? QStringLiteral("1") : QStringLiteral("0");
                             }));
}

QDomAttr writeXmlPointFListAttribute(QDomElement &element, const QString &name, const QList<QPointF> &value)
{
    return writeXmlAttribute(element, name, joinList(value, pointFText));
}

QDomAttr writeXmlRectListAttribute(QDomElement &element, const QString &name, const QList<QRect> &value)
{
    return writeXmlAttribute(element, name, joinList(value, rectText));
}

QDomAttr writeXmlColorListAttribute(QDomElement &element, const QString &name, const QList<QColor> &value)
{
    return writeXmlAttribute(element, name,
                             joinList(value, [](const QColor &c) { return c.name(); }));
}

QString readXmlAttribute(const QDomElement &element, const QString &name, const QString &defaultValue)
{
    // An attribute that is present but empty is treated like a missing one.
    const QString text = element.attribute(name);
    return text.isEmpty() ? defaultValue : text;
}

int readXmlIntAttribute(const QDomElement &element, const QString &name, int defaultValue)
{
    const QString text = element.attribute(name);
    // A non-empty text that does not parse gives 0, not the default: "abc" gives 0, and "" gives
    // the default.
    return text.isEmpty() ? defaultValue : textToInt(text);
}

float readXmlFloatAttribute(const QDomElement &element, const QString &name, float defaultValue)
{
    const QString text = element.attribute(name);
    return text.isEmpty() ? defaultValue : xmlTextToFloat(text);
}

bool readXmlBoolAttribute(const QDomElement &element, const QString &name, bool defaultValue)
{
    const QString text = element.attribute(name);
    return text.isEmpty() ? defaultValue : textToBool(text);
}

QPointF readXmlPointFAttribute(const QDomElement &element, const QString &name, const QPointF &defaultValue)
{
    // A missing attribute splits into one empty field, so the default is returned, as it is for
    // "1,2,3".
    const QStringList fields = splitKeepingEmpty(element.attribute(name), FieldSeparator);
    if (fields.size() != 2)
        return defaultValue;
    return QPointF(xmlTextToFloat(fields.at(0)), xmlTextToFloat(fields.at(1)));
}

QPoint readXmlPointAttribute(const QDomElement &element, const QString &name, const QPoint &defaultValue)
{
    const QStringList fields = splitKeepingEmpty(element.attribute(name), FieldSeparator);
    if (fields.size() != 2)
        return defaultValue;
    return QPoint(textToInt(fields.at(0)), textToInt(fields.at(1)));
}

QSizeF readXmlSizeFAttribute(const QDomElement &element, const QString &name, const QSizeF &defaultValue)
{
    const QStringList fields = splitKeepingEmpty(element.attribute(name), FieldSeparator);
    if (fields.size() != 2)
        return defaultValue;
    return QSizeF(xmlTextToFloat(fields.at(0)), xmlTextToFloat(fields.at(1)));
}

QSize readXmlSizeAttribute(const QDomElement &element, const QString &name, const QSize &defaultValue)
{
    const QStringList fields = splitKeepingEmpty(element.attribute(name), FieldSeparator);
    if (fields.size() != 2)
        return defaultValue;
    return QSize(textToInt(fields.at(0)), textToInt(fields.at(1)));
}

QRect readXmlRectAttribute(const QDomElement &element, const QString &name, const QRect &defaultValue)
{
    const QStringList fields = splitKeepingEmpty(element.attribute(name), FieldSeparator);
    if (fields.size() != 4)
        return defaultValue;
    return rectFromFields(fields);
}

QRectF readXmlRectFAttribute(const QDomElement &element, const QString &name, const QRectF &defaultValue)
{
    const QStringList fields = splitKeepingEmpty(element.attribute(name), FieldSeparator);
    if (fields.size() != 4)
        return defaultValue;
    return QRectF(xmlTextToFloat(fields.at(0)), xmlTextToFloat(fields.at(1)),
                  xmlTextToFloat(fields.at(2)), xmlTextToFloat(fields.at(3)));
}

QColor readXmlColorAttribute(const QDomElement &element, const QString &name, const QColor &defaultValue)
{
    const QString text = element.attribute(name);
    return text.isEmpty() ? defaultValue : textToColor(text);
}

QFont readXmlFontAttribute(const QDomElement &element, const QString &name, const QFont &defaultValue)
{
    QFont font(defaultValue);
    const QString text = element.attribute(name);
    if (text.isEmpty())
        return font;
    const QStringList fields = splitKeepingEmpty(text, FieldSeparator);
    // A non-empty text always yields at least one part, so field 0 exists; an empty first field
    // sets an empty family.
    font.setFamily(fields.at(0));
    if (fields.size() >= 2) {
        // QFont ignores a size of 0 or below (with a warning): keep the default's.
        const int pixelSize = textToInt(fields.at(1));
        if (pixelSize > 0)
            font.setPixelSize(pixelSize);
    }
    if (fields.size() >= 3) {
        const int flags = textToInt(fields.at(2));
        if (flags & FontBold)
            font.setWeight(QFont::Bold);
        if (flags & FontItalic)
            font.setStyle(QFont::StyleItalic);
        if (flags & FontUnderline)
            font.setUnderline(true);
        if (flags & FontStrikeOut)
            font.setStrikeOut(true);
    }
    return font;
}

QByteArray readXmlBytesAttribute(const QDomElement &element, const QString &name)
{
    return QByteArray::fromBase64(element.attribute(name).toLatin1());
}

QList<int> readXmlIntListAttribute(const QDomElement &element, const QString &name)
{
    // Each empty part becomes 0: "1;;3" gives [1, 0, 3].
    return splitList<int>(element.attribute(name), [](const QString &t) { return textToInt(t); });
}

QList<float> readXmlFloatListAttribute(const QDomElement &element, const QString &name)
{
    return splitList<float>(element.attribute(name), [](const QString &t) { return xmlTextToFloat(t); });
}

QList<bool> readXmlBoolListAttribute(const QDomElement &element, const QString &name)
{
    return splitList<bool>(element.attribute(name), textToBool);
}

QList<QColor> readXmlColorListAttribute(const QDomElement &element, const QString &name)
{
    return splitList<QColor>(element.attribute(name), textToColor);
}

QList<QPointF> readXmlPointFListAttribute(const QDomElement &element, const QString &name)
{
    QList<QPointF> points;
    const QString text = element.attribute(name);
    if (text.isEmpty())
        return points;
    for (const QString &part : splitKeepingEmpty(text, ListSeparator)) {
        const QStringList fields = splitKeepingEmpty(part, FieldSeparator);
        if (fields.size() == 2)
            points.append(QPointF(xmlTextToFloat(fields.at(0)), xmlTextToFloat(fields.at(1))));
    }
    return points;
}

QList<QRect> readXmlRectListAttribute(const QDomElement &element, const QString &name)
{
    QList<QRect> rects;
    const QString text = element.attribute(name);
    if (text.isEmpty())
        return rects;
    for (const QString &part : splitKeepingEmpty(text, ListSeparator)) {
        const QStringList fields = splitKeepingEmpty(part, FieldSeparator);
        if (fields.size() == 4)
            rects.append(rectFromFields(fields));
    }
    return rects;
}

QDomElement appendXmlElement(QDomElement &parent, const QString &tagName)
{
    if (parent.isNull())
        return QDomElement();
    // The child is created by the parent's own document and becomes its last child.
    QDomElement child = parent.ownerDocument().createElement(tagName);
    parent.appendChild(child);
    return child;
}

QColor parseColorText(const QString &text, bool *ok)
{
    bool parsed = false;
    // Starting from transparent makes both an empty text and a failed parse return transparent.
    QColor color(Qt::transparent);
    if (text.isEmpty()) {
        parsed = true;
    } else if (QColor::isValidColor(text)) {
        parsed = true;
        color.setNamedColor(text);
    } else {
        const QStringList fields = splitKeepingEmpty(text, FieldSeparator);
        QStringList components; // alpha, red, green, blue
        int base = 10;
        // Alpha comes first, and any fields past the fourth are ignored: "128,255,0,0" is red at
        // alpha 128.
        if (fields.size() >= 4) {
            components = fields.mid(0, 4);
        } else if (fields.size() == 3) {
            // Three fields get alpha 255: "10,20,30" is an opaque colour.
            components = QStringList{QStringLiteral("255")} + fields;
        } else if (text.startsWith(QLatin1Char('#')) && text.size() == 9) {
            base = 16;
            // Two hex digits per component, taken in alpha, red, green, blue order.
            components = QStringList{text.mid(1, 2), text.mid(3, 2), text.mid(5, 2), text.mid(7, 2)};
        } else if (text.startsWith(QLatin1Char('#')) && text.size() == 7) {
            base = 16;
            components = QStringList{QStringLiteral("ff"), text.mid(1, 2), text.mid(3, 2), text.mid(5, 2)};
        }
        int argb[4] = {0, 0, 0, 0};
        // Any other shape, such as one or two fields without "#", leaves no components and fails.
        parsed = !components.isEmpty();
        for (int i = 0; parsed && i < components.size(); ++i)
            parsed = readComponent(components.at(i), base, &argb[i]);
        if (parsed)
            color.setRgb(argb[1], argb[2], argb[3], argb[0]);
    }
    if (ok)
        *ok = parsed;
    return color;
}
