// The description reader against the XML parser as oracle: a table of
// tricky texts and seeded random descriptions, whole, cut short and with
// bytes changed. Wherever the parser takes a text, the reader must take it
// too and give the same root, entries and contents; where it refuses, so
// must the reader.
#include "materials/descriptionoracle.h"
#include "materials/materialdescriptionreader.h"
#include "model/sketchshape.h"
#include "model/xml/boundedxmltext.h"
#include "support/extraseeds.h"

#include <QDomDocument>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>

namespace {

// A random element tree as the XML writer writes it, with comments,
// processing instructions, CDATA and text among the elements.
void addRandomChildren(QDomDocument &document, QDomElement &parent, QRandomGenerator &random, int depth)
{
    // Tag names include a prefixed one and one built from '_', '.' and '-', so the reader's name
    // rules meet more than plain letters.
    static const QStringList tags = {"Material", "Shape", "Group", "Fill", "Stroke", "x:Frame", "_a.b-c"};
    // Values hold characters the writer must escape (&, <, quotes), line breaks and tabs,
    // non-ASCII text, pieces of markup ends ("]]", "--") and a literal "&amp;" that gets escaped a
    // second time. The empty string is among them too.
    static const QStringList values = {"", "plain", "a & b", "<tag>", "\"quoted\"", "'single'", "line\nbreak",
                                       "tab\there", "\u00e9t\u00e9 \u2601", "]]", "--", "&amp;", "100,50"};
    // bounded(n) yields 0 to n - 1. The root's level gets up to five children and each deeper
    // element up to three, so zero children also occurs.
    const int count = random.bounded(depth == 0 ? 6 : 4);
    for (int i = 0; i < count; ++i) {
        // Eight outcomes: one each for comment, instruction, CDATA and text, and the four others
        // all make an element. About half the nodes are therefore elements.
        switch (random.bounded(8)) {
        case 0:
            parent.appendChild(document.createComment(QStringLiteral(" note %1 ").arg(i)));
            break;
        case 1:
            parent.appendChild(document.createProcessingInstruction(QStringLiteral("pi"), QStringLiteral("data")));
            break;
        case 2:
            parent.appendChild(document.createCDATASection(QStringLiteral("raw <data> & more")));
            break;
        case 3:
            parent.appendChild(document.createTextNode(values.at(random.bounded(values.size()))));
            break;
        default: {
            QDomElement child = document.createElement(tags.at(random.bounded(tags.size())));
            // Up to three attributes, named A0, A1 and A2 by their index. An element therefore
            // never carries the same attribute twice.
            const int attributes = random.bounded(4);
            for (int a = 0; a < attributes; ++a)
                child.setAttribute(QStringLiteral("A%1").arg(a), values.at(random.bounded(values.size())));
            // Elements made at depth 4 get no children. Element nesting below the root therefore
            // stops at five levels.
            if (depth < 4)
                addRandomChildren(document, child, random, depth + 1);
            parent.appendChild(child);
            break;
        }
        }
    }
}

// A random library text as QDomDocument serialises it: optional declaration, a root with optional
// attributes, a random tree and an optional trailing comment.
QByteArray randomDescription(QRandomGenerator &random)
{
    QDomDocument document;
    // One text in three starts with an XML declaration, written as the processing instruction QDom
    // emits.
    if (random.bounded(3) == 0)
        document.appendChild(document.createProcessingInstruction(QStringLiteral("xml"),
                                                                  QStringLiteral("version=\"1.0\" encoding=\"UTF-8\"")));
    QDomElement root = document.createElement(QStringLiteral("Storyloom"));
    if (random.bounded(2) == 0)
        root.setAttribute(QStringLiteral("Name"), QStringLiteral("Forest & <sea>"));
    if (random.bounded(2) == 0)
        root.setAttribute(QStringLiteral("Price"), QStringLiteral("2.5"));
    document.appendChild(root);
    addRandomChildren(document, root, random, 0);
    // One text in four has a comment after the root, which the reader must pass over.
    if (random.bounded(4) == 0)
        document.appendChild(document.createComment(QStringLiteral(" after ")));
    // An indent of 4 lays the tree out on indented lines. An indent of -1 adds no whitespace at
    // all, so both layouts reach the reader.
    return document.toByteArray(random.bounded(2) == 0 ? 4 : -1);
}

} // namespace

class TestMaterialDescriptionReader : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void agreesWithTheParser_data();
    void agreesWithTheParser();
    void agreesOnRandomDescriptions_data();
    void agreesOnRandomDescriptions();
    void keepsTheContentAsItStands();
    void refusesContentNestedTooDeeply_data();
    void refusesContentNestedTooDeeply();
    void refusesContentFarPastTheBound();
    void refusesMaterialsTooDeepToRead_data();
    void refusesMaterialsTooDeepToRead();
    void skipsAByteOrderMark();
    void readsCharactersBeyondTheBasicPlane();
    void tellsWhyItRefuses_data();
    void tellsWhyItRefuses();
    void entitiesStandForABoundedText_data();
    void entitiesStandForABoundedText();
};

void TestMaterialDescriptionReader::initTestCase()
{
    // Test mode points QStandardPaths at test locations, so nothing the code under test looks up
    // lands among the user's own files.
    QStandardPaths::setTestModeEnabled(true);
}

void TestMaterialDescriptionReader::agreesWithTheParser_data()
{
    // Each row is one text. It passes if the reader and the parser agree on it, whether both read
    // it or both refuse it.
    QTest::addColumn<QByteArray>("text");

    // Degenerate inputs: nothing at all, only blanks, and text with no markup.
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("white space") << QByteArray(" \n\t ");
    QTest::newRow("text only") << QByteArray("no XML here");
    QTest::newRow("root closes itself") << QByteArray("<Storyloom/>");
    QTest::newRow("declaration and comments") << QByteArray(
        "<?xml version=\"1.0\"?>\n<!-- a -->\n<Storyloom Name=\"n\"><M Guid=\"{a}\"/></Storyloom>\n<!-- b -->\n");
    QTest::newRow("document type") << QByteArray("<!DOCTYPE Storyloom>\n<Storyloom><M/></Storyloom>");
    QTest::newRow("single quotes and > in values")
        << QByteArray("<R a='x > \"y\"'><M b='1' c=\"a>b\"><S d='&apos;'/></M></R>");
    QTest::newRow("references") << QByteArray(
        "<R><M Name=\"&amp;&lt;&gt;&quot;&apos;&#65;&#x42;&#x2601;\">&amp; text &#x9;</M></R>");
    QTest::newRow("white space in values") << QByteArray("<R><M Name=\"a\nb\tc\r\nd&#xa;e\"/></R>");
    QTest::newRow("space around =, in end tags") << QByteArray("<R ><M a = \"1\" ><S/ ></M ></R >");
    QTest::newRow("CDATA and text between materials")
        << QByteArray("<R>junk<![CDATA[<M/>]]><M a=\"1\"><![CDATA[x]]></M>tail</R>");
    QTest::newRow("processing instruction inside") << QByteArray("<R><?pi x?><M><?pi <y>?></M></R>");
    QTest::newRow("unknown entity") << QByteArray("<R><M Name=\"&nbsp;\"/></R>");
    QTest::newRow("unknown entity in content") << QByteArray("<R><M><S>&copy;</S></M></R>");
    QTest::newRow("bare ampersand") << QByteArray("<R><M Name=\"a & b\"/></R>");
    // References to characters XML does not allow, character 0 and a lone surrogate, which neither
    // side may take as a character.
    QTest::newRow("reference to no character") << QByteArray("<R><M Name=\"&#0;\"/></R>");
    QTest::newRow("reference to a surrogate") << QByteArray("<R><M Name=\"&#xD800;\"/></R>");
    QTest::newRow("reference without end") << QByteArray("<R><M Name=\"&amp\"/></R>");
    QTest::newRow("< in a value") << QByteArray("<R><M Name=\"a<b\"/></R>");
    QTest::newRow("unquoted value") << QByteArray("<R><M Name=a/></R>");
    QTest::newRow("missing =") << QByteArray("<R><M Name \"a\"/></R>");
    QTest::newRow("no space between attributes") << QByteArray("<R><M a=\"1\"b=\"2\"/></R>");
    // Duplicate attributes are tried on a material and on the root, since the reader may handle
    // the two levels apart.
    QTest::newRow("duplicate attribute of a material") << QByteArray("<R><M a=\"1\" a=\"2\"/></R>");
    QTest::newRow("duplicate attribute of the root") << QByteArray("<R a=\"1\" a=\"2\"/>");
    QTest::newRow("mismatched end tag") << QByteArray("<R><M><S></T></M></R>");
    QTest::newRow("end tag too early") << QByteArray("<R><M></R></M>");
    QTest::newRow("root never closed") << QByteArray("<R><M/>");
    QTest::newRow("content never closed") << QByteArray("<R><M><S>");
    QTest::newRow("comment never closed") << QByteArray("<R><!-- x </R>");
    QTest::newRow("double hyphen in a comment") << QByteArray("<R><!-- a -- b --></R>");
    QTest::newRow("CDATA never closed") << QByteArray("<R><M><![CDATA[x</M></R>");
    QTest::newRow("instruction never closed") << QByteArray("<R><M><?pi x</M></R>");
    // The parser takes "]]>" in a text only first after a comment, an
    // instruction or an element's end, and right after a reference.
    QTest::newRow("]]> after a start tag") << QByteArray("<R>]]><M>]]></M></R>");
    QTest::newRow("]]> after a comment") << QByteArray("<R><!-- c -->]]><M><!-- c -->]]></M></R>");
    QTest::newRow("]]> after an instruction") << QByteArray("<R><?pi x?>]]><M><?pi?>]]></M></R>");
    QTest::newRow("]]> after an element's end") << QByteArray("<R><M/>]]><M><S></S>]]><S/>]]></M></R>");
    QTest::newRow("]]> after references") << QByteArray("<R><M>&amp;]]>a&#65;]]></M>&lt;]]></R>");
    QTest::newRow("]]> after a CDATA section") << QByteArray("<R><M><![CDATA[a]]>]]></M></R>");
    QTest::newRow("]]> after a blank after a comment") << QByteArray("<R><!-- c --> ]]></R>");
    QTest::newRow("second ]]> after a comment") << QByteArray("<R><M><!-- c -->]]>]]></M></R>");
    QTest::newRow("]]> inside a text after a comment") << QByteArray("<R><!-- c -->a]]></R>");
    QTest::newRow("]]]> after a comment") << QByteArray("<R><!-- c -->]]]></R>");
    // Structure around the root: a second root, or text before or after it.
    QTest::newRow("two roots") << QByteArray("<R/><R/>");
    QTest::newRow("text after the root") << QByteArray("<R/>tail");
    QTest::newRow("text before the root") << QByteArray("head<R/>");
    QTest::newRow("name starting with a digit") << QByteArray("<R><1M/></R>");
    QTest::newRow("name with a bang") << QByteArray("<R><M!/></R>");
    QTest::newRow("empty name") << QByteArray("<R>< a=\"1\"/></R>");
    QTest::newRow("markup declaration inside") << QByteArray("<R><!ELEMENT M ANY></R>");
    QTest::newRow("non-ASCII names and values")
        << QByteArray("<R><M\xc3\xa9 N=\"\xe2\x98\x81\"><S\xc3\xa9/></M\xc3\xa9></R>");
    QTest::newRow("prefixed names") << QByteArray("<R xmlns:x=\"u\"><x:M x:a=\"1\"/></R>");
    // Entity names of forty characters, longer than a short fixed buffer would hold.
    QTest::newRow("unknown entity with a long name")
        << QByteArray("<R><M Name=\"&a123456789b123456789c123456789d123456789;\">&e123456789f123456789g123456789h;</M></R>");
    // Leading zeros make a reference long while its value stays small: 65, 0x42 and 67.
    QTest::newRow("character references with many digits")
        << QByteArray("<R><M Name=\"&#00000000000000065;&#x000000000042;\">&#0000000067;</M></R>");
    // A decimal value beyond any character and beyond a 32-bit integer.
    QTest::newRow("character reference with a number too large") << QByteArray("<R><M Name=\"&#99999999999;\"/></R>");
    QTest::newRow("character reference in upper-case hex") << QByteArray("<R><M Name=\"&#X41;\"/></R>");
    // U+FEFF inside values is an ordinary character, unlike a byte order mark at the very start of
    // the text.
    QTest::newRow("byte order marks in values")
        << QByteArray("<R N=\"\xEF\xBB\xBFr\"><M Guid=\"\xEF\xBB\xBF{a}\" Name=\"&amp;\xEF\xBB\xBF" "b\"/></R>");
    // Entities from an internal subset, with f's text referring to e, used in root and material
    // attributes and in content.
    QTest::newRow("declared entities")
        << QByteArray("<!DOCTYPE R [<!ENTITY e \"text\"><!ENTITY f \"x&e;y\">]>"
                      "<R Name=\"&e;\"><M Name=\"&f;\"><S a=\"&e;\">&f;</S></M></R>");
    QTest::newRow("entity of markup") << QByteArray("<!DOCTYPE R [<!ENTITY e '<S a=\"1\"/>'>]><R><M>&e;</M></R>");
    // A ']' or ']>' inside a quoted entity value must not end the internal subset early.
    QTest::newRow("] in a quoted value of the subset")
        << QByteArray("<!DOCTYPE R [<!ENTITY e \"a]b\"><!ENTITY f 'c]>d'>]><R><M Name=\"&e;&f;\"/></R>");
    QTest::newRow("] in a comment and an instruction of the subset")
        << QByteArray("<!DOCTYPE R [<!-- ] --><?pi ]?><!ENTITY e 'v'>]><R><M Name=\"&e;\"/></R>");
    // The ']' and '>' inside a quoted public or system literal must not end the document type
    // either.
    QTest::newRow("] in the external identifier")
        << QByteArray("<!DOCTYPE R PUBLIC 'a' 'x]y>z.dtd' [<!ENTITY e 'v'>]><R><M Name=\"&e;\"/></R>");
    // With only an external identifier, e is declared nowhere the parser reads.
    QTest::newRow("external identifier only") << QByteArray("<!DOCTYPE R SYSTEM 'x.dtd'><R><M Name=\"&e;\"/></R>");
    QTest::newRow("recursive entity") << QByteArray("<!DOCTYPE R [<!ENTITY e 'x&e;'>]><R><M Name=\"&e;\"/></R>");
    QTest::newRow("markup entity in a value") << QByteArray("<!DOCTYPE R [<!ENTITY e '<S/>'>]><R><M Name=\"&e;\"/></R>");
    QTest::newRow("junk in the subset") << QByteArray("<!DOCTYPE R [ junk ]><R/>");
    QTest::newRow("second document type") << QByteArray("<!DOCTYPE R><R/><!DOCTYPE R>");
    QTest::newRow("references beyond U+FFFF")
        << QByteArray("<R N=\"&#x10000;\"><M Name=\"&#x1F600;&#128512;\"><S a=\"&#x10FFFF;\">&#x1F3A8;</S></M></R>");
    QTest::newRow("reference beyond the last character in content")
        << QByteArray("<R><M><S>&#x110000;</S></M></R>");
    QTest::newRow("reference beyond the last character in a comment")
        << QByteArray("<R><!-- &#x110000; --><M><!-- &#1114112; --></M></R>");
    // Declarations that are malformed or that name an encoding the bytes do not follow. Whatever
    // the parser makes of them, the reader must make the same.
    QTest::newRow("declaration without a blank between its values")
        << QByteArray("<?xml version=\"1.0\"encoding=\"UTF-8\"?><R><M/></R>");
    QTest::newRow("declaration with odd values") << QByteArray("<?xml version=\"1.0 >\" encoding='='?><R><M/></R>");
    QTest::newRow("encoding other than UTF-8 declared")
        << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><R><M Name=\"\xc3\xa9\"/></R>");
}

void TestMaterialDescriptionReader::agreesWithTheParser()
{
    QFETCH(QByteArray, text);
    // compareReaderWithParser returns an empty string when both agree and otherwise a description
    // of where they differ, which becomes the failure message.
    const QString difference = compareReaderWithParser(text);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

void TestMaterialDescriptionReader::agreesOnRandomDescriptions_data()
{
    // One row per seed, so a failing run is replayed by the same seed.
    extraseeds::addSeedTable({20240611u, 270u, 1381u});
}

void TestMaterialDescriptionReader::agreesOnRandomDescriptions()
{
    // Every draw below comes from this one seeded generator, so a given seed always yields the
    // same 1500 texts.
    QFETCH(quint32, seed);
    // Bytes that matter to XML syntax. A changed byte can also land inside a multi-byte UTF-8
    // character and break it.
    static const char mutations[] = "<>&\"'/=!?-[]; \n#";
    QRandomGenerator random(seed);
    int refused = 0;
    // 500 rounds, each checking three texts: the whole description, a prefix of it and a copy with
    // bytes changed.
    for (int round = 0; round < 500; ++round) {
        const QByteArray text = randomDescription(random);
        QString difference = compareReaderWithParser(text);
        // The text follows the difference in the failure message, so a failing case can be copied
        // out.
        QVERIFY2(difference.isEmpty(), qPrintable(difference + "\n" + QString::fromUtf8(text)));

        // bounded(size + 1) picks a length from 0 to size inclusive, so both the empty text and
        // the whole text can come out.
        QByteArray cut = text.left(random.bounded(text.size() + 1));
        difference = compareReaderWithParser(cut);
        QVERIFY2(difference.isEmpty(), qPrintable(difference + "\n" + QString::fromUtf8(cut)));

        QByteArray changed = text;
        // bounded(1, 3) gives one or two changes. The isEmpty check keeps bounded() from being
        // asked for a position in an empty text.
        for (int k = random.bounded(1, 3); k > 0 && !changed.isEmpty(); --k)
            changed[random.bounded(changed.size())] = mutations[random.bounded(int(sizeof(mutations)) - 1)];
        difference = compareReaderWithParser(changed);
        QVERIFY2(difference.isEmpty(), qPrintable(difference + "\n" + QString::fromUtf8(changed)));
        // A fresh reader counts refusals on its own, since the comparison only says whether the
        // two sides agree.
        MaterialDescriptionReader reader;
        refused += reader.read(changed) ? 0 : 1;
    }
    // The changes are not all harmless: the refusals were exercised too.
    QVERIFY(refused > 100);
}

void TestMaterialDescriptionReader::keepsTheContentAsItStands()
{
    const QByteArray text = "<Storyloom Name=\"Sea\">\n"
                            "    <Material Guid=\"{a}\">\n"
                            "        <Shape Points=\"0,0;1,1\"/><!-- kept -->\n"
                            "    </Material>\n"
                            "    <Material Guid=\"{b}\"/>\n"
                            "    <Material Guid=\"{c}\"></Material>\n"
                            "</Storyloom>\n";
    MaterialDescriptionReader reader;
    QVERIFY(reader.read(text));
    QCOMPARE(reader.root().attribute("Name"), QStringLiteral("Sea"));
    QCOMPARE(reader.entries().size(), 3);
    QCOMPARE(reader.entries().at(0).element.tagName(), QStringLiteral("Material"));
    QCOMPARE(reader.entries().at(0).element.attribute("Guid"), QStringLiteral("{a}"));
    QVERIFY(!reader.entries().at(0).element.hasChildNodes());
    // The content is the exact bytes between the end of the start tag and the start of the end
    // tag: blanks, the shape and the comment as written. The element itself keeps no children.
    QCOMPARE(reader.entries().at(0).content,
             QByteArray("\n        <Shape Points=\"0,0;1,1\"/><!-- kept -->\n    "));
    // A self-closing material and an empty start and end pair both leave empty content.
    QVERIFY(reader.entries().at(1).content.isEmpty());
    QVERIFY(reader.entries().at(2).content.isEmpty());

    // A failed read leaves nothing of an earlier one.
    QVERIFY(!reader.read("<Storyloom><Material"));
    // Root and entries are cleared on failure, not left over from the successful read above.
    QVERIFY(reader.root().isNull());
    QVERIFY(reader.entries().isEmpty());
}

namespace {

// A material whose content nests `depth` elements deep, the deepest one
// closing itself or not.
QByteArray nestedMaterial(int depth, bool closesItself = false)
{
    // The self-closing variant opens one element fewer and adds a closed one, so both variants
    // reach the same depth. With depth 3: "<G><G><G></G></G></G>" against "<G><G><G/></G></G>".
    const int open = closesItself ? depth - 1 : depth;
    return "<R><M>" + QByteArray("<G>").repeated(open) + (closesItself ? "<G/>" : "")
        + QByteArray("</G>").repeated(open) + "</M></R>";
}

} // namespace

void TestMaterialDescriptionReader::refusesContentNestedTooDeeply_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("reads");

    // Rows sit one below and at the stated content depth, in both the nested-pair and the
    // self-closing form.
    constexpr int Bound = MaterialDescriptionReader::maxContentDepth;
    QTest::newRow("just within the bound") << nestedMaterial(Bound - 1) << true;
    QTest::newRow("at the bound") << nestedMaterial(Bound) << false;
    QTest::newRow("just within, closing itself") << nestedMaterial(Bound - 1, true) << true;
    QTest::newRow("at the bound, closing itself") << nestedMaterial(Bound, true) << false;
    // Read by the document parser, which recurses through the nesting.
    QTest::newRow("document type, within its bound") << "<!DOCTYPE R>" + nestedMaterial(MaxXmlTextDepth - 2) << true;
    QTest::newRow("document type, past its bound") << "<!DOCTYPE R>" + nestedMaterial(MaxXmlTextDepth - 1) << false;
}

// The reader stops at the bound it states, and the parser, which reads any
// nesting, holds it to no more: past the bound it must refuse, within it
// read as the parser does.
void TestMaterialDescriptionReader::refusesContentNestedTooDeeply()
{
    // Each row is checked twice: against its expected outcome, and against the parser, which must
    // refuse exactly where the reader does.
    QFETCH(QByteArray, text);
    QFETCH(bool, reads);
    MaterialDescriptionReader reader;
    QCOMPARE(reader.read(text), reads);
    const QString difference = compareReaderWithParser(text);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

// Far past the bound, where the parser's recursion would run out of stack.
void TestMaterialDescriptionReader::refusesContentFarPastTheBound()
{
    MaterialDescriptionReader reader;
    // 100000 levels, with and without a document type: both must be refused without the reader
    // running out of stack.
    QVERIFY(!reader.read(nestedMaterial(100000)));
    QVERIFY(!reader.read("<!DOCTYPE R>" + nestedMaterial(100000)));
    // A library sets such a material aside, scanned to its end, and reads
    // the others; anything else than materials stays unreadable.
    const QByteArray deep = nestedMaterial(100000);
    // mid(3, size - 7) drops the 3 bytes of "<R>" and the 4 of "</R>", leaving only "<M>…</M>".
    // The library holds a shallow material and then the deep one.
    const QByteArray library = "<R><M Name=\"kept\"/>" + deep.mid(3, deep.size() - 7) + "</R>";
    // The shallow material is read as an entry; the deep one is only recorded as refused.
    QVERIFY(reader.read(library, INT_MAX, MaterialDescriptionReader::MaterialsSettingAsideTooDeep));
    QCOMPARE(reader.entries().size(), 1);
    QCOMPARE(reader.refused().size(), 1);
    // The refused entry keeps the deep material's bytes exactly as they stood in the text.
    QCOMPARE(reader.refused().first().text, deep.mid(3, deep.size() - 7));
    // With OtherEntries the same deep text makes the whole read fail.
    QVERIFY(!reader.read(library, INT_MAX, MaterialDescriptionReader::OtherEntries));
}

void TestMaterialDescriptionReader::refusesMaterialsTooDeepToRead_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("reads");

    // Rows at the shape readers' nesting limit must read, and rows one level past it must not.
    constexpr int Limit = SketchShape::MaxReadNesting;
    // groups(n, inner) wraps inner in n Group elements.
    const auto groups = [](int levels, const QByteArray &inner) {
        return QByteArray("<Group>").repeated(levels) + inner + QByteArray("</Group>").repeated(levels);
    };
    // frames(n) nests n Shape/Frames pairs around an innermost Shape. For n = 2:
    // "<Shape><Frames><Shape><Frames><Shape/></Frames></Shape></Frames></Shape>".
    const auto frames = [](int levels) {
        return QByteArray("<Shape><Frames>").repeated(levels) + "<Shape/>"
            + QByteArray("</Frames></Shape>").repeated(levels);
    };
    // Material {a} holds one plain shape and material {b} holds the shapes under test. A readable
    // row therefore yields two entries.
    const auto library = [](const QByteArray &shapes) {
        return "<Storyloom><Material Guid=\"{a}\"><Shape/></Material><Material Guid=\"{b}\">" + shapes
            + "</Material></Storyloom>";
    };
    QTest::newRow("groups at the limit") << library(groups(Limit, "<Shape/>")) << true;
    QTest::newRow("groups past the limit") << library(groups(Limit + 1, "<Shape/>")) << false;
    QTest::newRow("frames at the limit") << library(frames(Limit)) << true;
    QTest::newRow("frames past the limit") << library(frames(Limit + 1)) << false;
    // Group and frame levels add up to Limit + 1. With a limit of 7 that would be 3 groups around
    // 5 frame levels.
    QTest::newRow("frames and groups past the limit")
        << library(groups(Limit / 2, frames(Limit - Limit / 2 + 1))) << false;
    // What the readers do not read is no shape, however deep it lies.
    QTest::newRow("second frame list") << library("<Shape><Frames/><Frames>" + frames(Limit + 1) + "</Frames></Shape>")
                                       << true;
    // Groups as members of a Shape rather than of a Group. The row expects them not to count
    // toward the limit.
    QTest::newRow("members of a shape") << library("<Shape>" + groups(Limit + 1, "<Shape/>") + "</Shape>") << true;
    // Nodes named like shapes are shapes, elements or not.
    QTest::newRow("instruction past the limit") << library(groups(Limit + 1, "<?Shape?>")) << false;
    QTest::newRow("entity past the limit") << library(groups(Limit + 1, "&Group;")) << false;
    // &amp; is a character reference, not a node named like a shape, so its depth does not matter.
    QTest::newRow("character past the limit") << library(groups(Limit + 1, "&amp;")) << true;
    QTest::newRow("document type") << "<!DOCTYPE Storyloom>" + library(groups(Limit + 1, "<Shape/>")) << false;
}

// A material the shape readers would read without its deepest shapes makes
// the whole text unreadable, with or without a document type; the measure
// is the one the document file is held to.
void TestMaterialDescriptionReader::refusesMaterialsTooDeepToRead()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, reads);
    MaterialDescriptionReader reader;
    QCOMPARE(reader.read(text), reads);
    // A refused text yields no entries at all, not just the good material.
    QCOMPARE(reader.entries().size(), reads ? 2 : 0);
    // The refusal tells which material made the text unreadable.
    QCOMPARE(reader.refused().size(), reads ? 0 : 1);
    if (!reads)
        QCOMPARE(reader.refused().first().element.attribute("Guid"), QStringLiteral("{b}"));
    const QString difference = compareReaderWithParser(text);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));

    // A library reads the other material and sets the deep one aside with
    // its text: as it stands in the text, or as the parser gives it back.
    QVERIFY(reader.read(text, INT_MAX, MaterialDescriptionReader::MaterialsSettingAsideTooDeep));
    QCOMPARE(reader.entries().size(), reads ? 2 : 1);
    QCOMPARE(reader.entries().first().element.attribute("Guid"), QStringLiteral("{a}"));
    QCOMPARE(reader.refused().size(), reads ? 0 : 1);
    if (!reads) {
        const MaterialDescriptionReader::Refused &refused = reader.refused().first();
        QCOMPARE(refused.element.attribute("Guid"), QStringLiteral("{b}"));
        // The refused element carries {b}'s attributes but none of its shapes; those live only in
        // its text.
        QVERIFY(!refused.element.hasChildNodes());
        // After a document type the refused text is the parser's rewrite of the element, so it is
        // checked by parsing it back. Otherwise it is the raw bytes from {b}'s start tag up to
        // "</Storyloom>", its end tag included.
        if (text.startsWith("<!DOCTYPE")) {
            QDomDocument again;
            QVERIFY(again.setContent(refused.text));
            QCOMPARE(again.documentElement().attribute("Guid"), QStringLiteral("{b}"));
        } else {
            const int start = text.indexOf("<Material Guid=\"{b}\">");
            QCOMPARE(refused.text, text.mid(start, text.lastIndexOf("</Storyloom>") - start));
        }
    }

    // Anything but materials is only parsed.
    QVERIFY(reader.read(text, INT_MAX, MaterialDescriptionReader::OtherEntries));
    // OtherEntries leaves materials' shapes unread, so even the deep row refuses nothing.
    QVERIFY(reader.refused().isEmpty());
}

void TestMaterialDescriptionReader::skipsAByteOrderMark()
{
    MaterialDescriptionReader reader;
    // The three bytes of the UTF-8 byte order mark lead the text; the root and its one entry still
    // read.
    QVERIFY(reader.read("\xEF\xBB\xBF<R><M a=\"1\"/></R>"));
    QCOMPARE(reader.entries().size(), 1);
}

// A reference beyond U+FFFF names its character, one beyond U+10FFFF
// none: that text does not read.
void TestMaterialDescriptionReader::readsCharactersBeyondTheBasicPlane()
{
    MaterialDescriptionReader reader;
    // The same character three times: as a hex reference, as a decimal one (0x10348 = 65536 + 840
    // = 66376) and as four raw UTF-8 bytes.
    QVERIFY(reader.read("<R><M Name=\"&#x10348;&#66376;\xf0\x90\x8d\x88\"/></R>"));
    QCOMPARE(reader.entries().first().element.attribute("Name"), QString::fromUcs4(U"\U00010348\U00010348\U00010348"));
    // 0x110000 is one past U+10FFFF, the last code point.
    QVERIFY(!reader.read("<R><M Name=\"&#x110000;\"/></R>"));
}

// The parser builds the text of every reference into its tree: ten
// kilobytes that refer two thousand times to four thousand characters of
// elements cost it half a gigabyte. The reader takes entities that stand
// for up to a bound in all, as the parser reads them, and refuses more.
void TestMaterialDescriptionReader::tellsWhyItRefuses_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QString>("why");
    QTest::addColumn<int>("line");
    // The Entries values travel as int in the column and are cast back with Entries(...) when
    // read.
    const int materials = MaterialDescriptionReader::Materials;
    const int others = MaterialDescriptionReader::OtherEntries;
    QTest::newRow("read") << QByteArray("<R>\n<M/>\n</R>") << materials << QString() << 0;
    // The line is where the text ends, the third line, inside the unfinished "<S".
    QTest::newRow("cut short") << QByteArray("<R>\n<M>\n<S") << materials << "unexpected end of file" << 3;
    QTest::newRow("cut short, with a document type")
        << QByteArray("<!DOCTYPE R>\n<R>\n<M>") << materials << "unexpected end of file" << 3;
    QTest::newRow("a material too deep to read")
        << nestedMaterial(100000) << materials << "a material holds shapes that lie deeper than can be read" << 0;
    QTest::newRow("content nested past the bound")
        << nestedMaterial(100000) << others << "the elements nest more than 512 deep" << 1;
    // b stands for 300 copies of a's 1000 characters, 300000 in all, past the 262144 the message
    // names.
    QTest::newRow("entities that stand for too much")
        << QByteArray("<!DOCTYPE R [<!ENTITY a \"" + QByteArray(1000, 'a') + "\"><!ENTITY b \""
                      + QByteArray("&a;").repeated(300) + "\">]><R><M Name=\"&b;\"/></R>")
        << materials << "its entities stand for more than 262144 characters" << 0;
}

// Why a text does not read, for the one who has to mend it: the parser's
// words and line where it is not well-formed, else the bound it passes.
void TestMaterialDescriptionReader::tellsWhyItRefuses()
{
    QFETCH(QByteArray, text);
    QFETCH(int, entries);
    QFETCH(QString, why);
    QFETCH(int, line);
    MaterialDescriptionReader reader;
    // read succeeds exactly when the row expects no message.
    QCOMPARE(reader.read(text, INT_MAX, MaterialDescriptionReader::Entries(entries)), why.isEmpty());
    QCOMPARE(reader.fault().message, why);
    QCOMPARE(reader.fault().line, line);
}

void TestMaterialDescriptionReader::entitiesStandForABoundedText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("readable");
    // document() puts a subset into a document type and the content into the one material.
    const auto document = [](const QByteArray &subset, const QByteArray &content) {
        return "<!DOCTYPE R [" + subset + "]><R><M>" + content + "</M></R>";
    };
    // e stands for 1000 copies of "<a/>", 4000 characters of elements.
    const QByteArray elements = "<!ENTITY e \"" + QByteArray("<a/>").repeated(1000) + "\">";
    // under counts how many 4000-character expansions fit within maxEntityText. With a bound of
    // 262144 that is 65 (260000 characters), and 66 references (264000) pass it.
    const int under = int(MaterialDescriptionReader::maxEntityText / 4000);
    QTest::newRow("under the bound") << document(elements, QByteArray("&e;").repeated(under)) << true;
    QTest::newRow("over the bound") << document(elements, QByteArray("&e;").repeated(under + 1)) << false;
    // a0 is "lol" and each later entity is eight references to the one before. a6 stands for 8^6 ×
    // 3 = 786432 characters, so eight of them make 6291456.
    QByteArray laughs = "<!ENTITY a0 \"lol\">";
    for (int i = 1; i < 8; ++i)
        laughs += QStringLiteral("<!ENTITY a%1 \"%2\">").arg(i).arg(QStringLiteral("&a%1;").arg(i - 1).repeated(8)).toUtf8();
    QTest::newRow("nested") << document(laughs, "&a6;&a6;&a6;&a6;&a6;&a6;&a6;&a6;") << false;
    // &#38; is '&', so s's text holds 100 references to e, each 4000 characters: 400000 per &s;,
    // and ten of them make 4000000.
    QTest::newRow("spelled out by character references")
        << document("<!ENTITY e \"" + QByteArray("x").repeated(4000) + "\"><!ENTITY s \"" + QByteArray("&#38;e;").repeated(100) + "\">",
                    QByteArray("&s;").repeated(10))
        << false;
    // The same overflow inside an attribute value of the root rather than in element content.
    QTest::newRow("in a value") << "<!DOCTYPE R [<!ENTITY e \"" + QByteArray("x").repeated(4000) + "\">]><R N=\""
            + QByteArray("&e;").repeated(under + 1) + "\"/>" << false;
    // e is declared twice, first as one character and then as 4000 characters of elements. With
    // under + 1 references the row expects a refusal.
    QTest::newRow("declared twice") << document("<!ENTITY e \"x\">" + elements, QByteArray("&e;").repeated(under + 1)) << false;
}

void TestMaterialDescriptionReader::entitiesStandForABoundedText()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, readable);
    MaterialDescriptionReader reader;
    // Only readable texts go to the parser as well; the refused ones expand far past the bound
    // that the parser would build into its tree.
    QCOMPARE(reader.read(text), readable);
    if (readable) {
        const QString difference = compareReaderWithParser(text);
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }
}

QTEST_MAIN(TestMaterialDescriptionReader)
#include "tst_materialdescriptionreader.moc"
