// The plain form's reader against the document tree's own parser: every
// text of the plain form is read with the same steps and the same tree,
// the program's own files are of that form, and every text just outside it
// is left to the other reader.
#include "support/documents.h"
#include "support/extraseeds.h"
#include "support/plainxmltext.h"
#include "support/xmltreesteps.h"

#include "model/xml/boundedxmltext.h"

#include "bench/generatedpage.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// The text as a one-line page of a layer holding the shapes given.
QByteArray page(const QByteArray &shapes, const QByteArray &declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n")
{
    // The declaration is joined straight to the root with nothing between. The default declaration
    // ends in its own line end, a caller's declaration given without one puts the root right after
    // it, and an empty declaration starts the text at the root. The shapes go in with no white
    // space around them, so the layer's content is exactly the shapes text.
    return declaration + "<Storyloom>\n  <Document>\n    <Layer Name=\"A\">" + shapes
        + "</Layer>\n  </Document>\n</Storyloom>\n";
}

// Builds depth nested g elements, each with an attribute a giving its level, then closes them all.
// No page goes around them, so the outer g is the root. Depth 3 gives <g a="0"><g a="1"><g
// a="2"></g></g></g>, and depth 0 gives an empty text.
QByteArray nested(int depth)
{
    QByteArray text;
    for (int i = 0; i < depth; ++i)
        text += "<g a=\"" + QByteArray::number(i) + "\">";
    for (int i = 0; i < depth; ++i)
        text += "</g>";
    return text;
}

// Reads the bytes it holds and then fails.
class FailingDevice : public QIODevice
{
public:
    // The device opens itself, so it can be handed straight to a reader. With no buffer of
    // QIODevice's own, each read reaches readData, so the reader sees the failure that comes after
    // the last byte.
    explicit FailingDevice(const QByteArray &bytes)
        : m_bytes(bytes)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    // As a sequential device it has no size known in advance and cannot seek, so a reader can only
    // take the bytes as they come.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        // Once every byte is handed out the device gives -1, the error result, rather than 0. The
        // whole page arrives, and the read still ends in failure.
        if (m_bytes.isEmpty())
            return -1;
        // At most maxSize bytes go out, and they are dropped from the front. With 100 bytes left
        // and a request for 16384, 100 are returned and the next call gives -1.
        const qint64 size = qMin<qint64>(maxSize, m_bytes.size());
        memcpy(data, m_bytes.constData(), size_t(size));
        m_bytes.remove(0, int(size));
        return size;
    }
    // Writing always fails, and the device is opened read-only.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
};

} // namespace

class TestPlainXmlTree : public QObject
{
    Q_OBJECT

private slots:
    void readsAsTheDocumentTreesParser_data();
    void readsAsTheDocumentTreesParser();
    void leavesEveryOtherText_data();
    void leavesEveryOtherText();
    void theProgramsOwnFilesArePlain();
    void aFailedReadIsNoRead();
    void randomTexts_data();
    void randomTexts();
};

// Each row is a text that both readers must accept with the same steps.
void TestPlainXmlTree::readsAsTheDocumentTreesParser_data()
{
    QTest::addColumn<QByteArray>("text");

    // One shape with a child element, reused by several rows as the layer's content.
    const QByteArray box = "<Shape Behavior=\"1\" Points=\"0,0;10,0;10,10;0,10\"><Fill Color=\"#ff0000\"/></Shape>";
    QTest::newRow("the program's declaration") << page(box);
    QTest::newRow("lower-case encoding") << page(box, "<?xml version=\"1.0\" encoding=\"utf-8\"?>");
    QTest::newRow("version only") << page(box, "<?xml version=\"1.0\"?>");
    QTest::newRow("no declaration") << page(box, "");
    // Passing white space as the declaration puts it before the root, with no declaration at all.
    QTest::newRow("white space before the root") << page(box, "\r\n\t  ");
    // White space of every kind stands around names, around the equals sign and before the closing
    // bracket of both a start tag and an end tag. One single-quoted value sits among double-quoted
    // ones.
    QTest::newRow("white space in and between tags")
        << page("\r\n\t<Shape\n\tBehavior\r\n=\t'1'  Points = \"0,0;1,1\"\n\t/>\r\n<Group ></Group\n\t>");
    QTest::newRow("both quotes") << page("<Shape Text='say \"hi\"' Name=\"it's\" Points=\"0,0;1,1\"/>");
    // The document tree's parser keeps them as they stand.
    QTest::newRow("line ends and tabs in values")
        << page("<Shape Text=\"a\nb\r\nc\rd\te\" Name=\"\r\n\" Points=\"0,0;1,1\"/>");
    // Named references, and numeric ones in decimal and hexadecimal, with leading zeros and with
    // hex digits in either case.
    QTest::newRow("references") << page("<Shape Text=\"&lt;&gt;&amp;&quot;&apos;&#9;&#10;&#13;&#xa;&#xD;&#x263A;"
                                        "&#0065;&#x0041;&#xfFfD;&#55295;&#xE000;&#x85;&#127;\x7f\" Points=\"0,0;1,1\"/>");
    QTest::newRow("references beyond U+FFFF")
        << page("<Shape Text=\"&#x10000;&#x1F600;&#x1f3a8;&#128512;&#0128512;&#x10FFFF;&#1114111;\" Points=\"0,0;1,1\"/>");
    QTest::newRow("characters of every length")
        << page("<Shape Text=\"\x7e\xc2\x80\xc2\xa0\xdf\xbf\xe0\xa0\x80\xe4\xb8\xad\xed\x9f\xbf\xee\x80\x80"
                "\xef\xbf\xbd\xf0\x90\x80\x80\xf0\x9f\x8e\xa8\xf4\x8f\xbf\xbf\" Points=\"0,0;1,1\"/>");
    QTest::newRow("empty values") << page("<Shape Text=\"\" Name='' Points=\"0,0;1,1\"/>");
    // Whichever value the document tree's parser keeps, the plain reader must keep the same one,
    // because the steps are compared.
    QTest::newRow("an attribute twice") << page("<Shape Text=\"first\" Points=\"0,0;1,1\" Text=\"second\"/>");
    // Names begin with an underscore or a letter and hold dots, hyphens and digits after the first
    // character.
    QTest::newRow("names") << page("<_a.b-9 _=\"1\" A-.9_=\"2\"><Z/></_a.b-9>");
    // Elements left empty by the watcher hold content of their own.
    QTest::newRow("content left out")
        << page("<Empty x=\"1\"><Shape Points=\"0,0;1,1\"><Fill/></Shape><Empty><E/></Empty></Empty>" + box);
    // Exactly MaxXmlTextDepth levels are taken. One level more is a row that the plain reader must
    // leave.
    QTest::newRow("nested to the bound") << nested(MaxXmlTextDepth);
    QTest::newRow("a root only") << QByteArray("<Storyloom/>");
    // White space after the root is allowed, while any other text there is left to the other
    // reader.
    QTest::newRow("white space after the root") << QByteArray("<Storyloom></Storyloom>\r\n\t \n");

    // Pieces of the document tree's parser and of the plain reader end
    // inside names, values and characters.
    QByteArray shapes;
    // With i % 7 the names grow by zero to six extra bytes. The multi-byte characters and the
    // reference after them therefore fall at shifting offsets, and sooner or later they straddle
    // any fixed piece boundary.
    for (int i = 0; i < 3000; ++i) {
        shapes += "<Shape Name=\"" + QByteArray(i % 7, 'n') + "\xe4\xb8\xad\xf0\x9f\x8e\xa8&amp;\" Points=\""
            + QByteArray::number(i) + ",0;1,1\"/>\n";
    }
    QTest::newRow("many shapes") << page(shapes);
    QByteArray longValue;
    // The loop runs until the value is at least 300 KiB. Each item with i divisible by 3 is a
    // hexadecimal reference and a line end, and the other items hold multi-byte characters.
    for (int i = 0; longValue.size() < 300 * 1024; ++i)
        longValue += i % 3 ? QByteArray("ab\xc3\xa9\xf0\x9f\x8e\xa8") : QByteArray("&#x263A;\n");
    // The box after the long value checks that reading goes on correctly once the value has ended.
    QTest::newRow("a value longer than a piece") << page("<Shape Text=\"" + longValue + "\" Points=\"0,0;1,1\"/>" + box);
}

// Read by the plain reader, with the document tree's parser's steps and
// tree.
void TestPlainXmlTree::readsAsTheDocumentTreesParser()
{
    QFETCH(QByteArray, text);
    const XmlTreeReads reads = readXmlTreeBothWays(text);
    QVERIFY(reads.fullRead);
    QVERIFY(reads.plainRead);
    // The sizes are checked first so that at() stays inside both lists. A mismatch then shows the
    // first step that differs on its own, rather than two whole lists.
    QCOMPARE(reads.plainSteps.size(), reads.fullSteps.size());
    for (int i = 0; i < reads.plainSteps.size(); ++i)
        QCOMPARE(reads.plainSteps.at(i), reads.fullSteps.at(i));
}

// These rows are texts the plain reader must refuse. Many of them are valid XML that the document
// tree's parser reads, so only the plain reader's answer is checked.
void TestPlainXmlTree::leavesEveryOtherText_data()
{
    QTest::addColumn<QByteArray>("text");

    const QByteArray box = "<Shape Points=\"0,0;1,1\"/>";
    // The text goes raw into a double-quoted Text attribute, so any references and stray bytes in
    // it are seen as they stand.
    const auto withText = [](const QByteArray &text) { return page("<Shape Text=\"" + text + "\" Points=\"0,0;1,1\"/>"); };
    // The byte order mark comes before everything, with no declaration after it.
    QTest::newRow("byte order mark") << "\xef\xbb\xbf" + page(box, "");
    QTest::newRow("version 1.1") << page(box, "<?xml version=\"1.1\" encoding=\"UTF-8\"?>");
    QTest::newRow("Latin-1") << page(box, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>");
    // These declarations are valid XML but are refused: the declaration takes double quotes and no
    // space before its end.
    QTest::newRow("single-quoted declaration") << page(box, "<?xml version='1.0'?>");
    QTest::newRow("declaration with a space") << page(box, "<?xml version=\"1.0\" ?>");
    QTest::newRow("declaration after white space") << page(box, " <?xml version=\"1.0\"?>");
    QTest::newRow("document type") << page(box, "<!DOCTYPE Storyloom>");
    QTest::newRow("comment") << page("<!-- c -->" + box);
    QTest::newRow("instruction") << page("<?Shape?>" + box);
    QTest::newRow("CDATA") << page("<![CDATA[ ]]>" + box);
    QTest::newRow("text") << page("x" + box);
    QTest::newRow("no-break space") << page("\xc2\xa0" + box);
    // A reference outside a value is refused, even where it stands for white space.
    QTest::newRow("reference in content") << page("&#32;" + box);
    QTest::newRow("unknown entity") << withText("&nbsp;");
    QTest::newRow("reference to nothing") << withText("&#0;");
    QTest::newRow("reference to a control") << withText("&#1;");
    QTest::newRow("reference to U+FFFE") << withText("&#xFFFE;");
    QTest::newRow("reference to a surrogate") << withText("&#xD800;");
    QTest::newRow("reference past the last character") << withText("&#x110000;");
    // Each reference must name a character on its own, so two surrogate references are refused
    // even though they would pair.
    QTest::newRow("reference to a surrogate pair") << withText("&#xD83D;&#xDE00;");
    QTest::newRow("upper-case X") << withText("&#X41;");
    QTest::newRow("reference without digits") << withText("&#x;");
    // This is the same value as the accepted &#0065;, but written with nine digits, so the length
    // of a reference is bounded.
    QTest::newRow("long reference") << withText("&#000000065;");
    QTest::newRow("lone ampersand") << withText("a & b");
    QTest::newRow("less-than sign") << withText("a < b");
    QTest::newRow("control character") << withText("\x01");
    QTest::newRow("U+FFFE") << withText("\xef\xbf\xbe");
    QTest::newRow("U+FFFF") << withText("\xef\xbf\xbf");
    QTest::newRow("overlong") << withText("\xc0\x80");
    QTest::newRow("overlong of three bytes") << withText("\xe0\x80\xaf");
    QTest::newRow("encoded surrogate") << withText("\xed\xa0\x80");
    QTest::newRow("past U+10FFFF") << withText("\xf4\x90\x80\x80");
    QTest::newRow("cut character") << withText("\xe4\xb8");
    QTest::newRow("stray continuation") << withText("\x80");
    QTest::newRow("Latin-1 byte") << withText("caf\xe9");
    // Names are ASCII only, hold no colon and do not start with a digit.
    QTest::newRow("name not ASCII") << page("<Sh\xc3\xa4pe/>");
    QTest::newRow("name with a colon") << page("<Shape a:b=\"1\"/>");
    QTest::newRow("name starting with a digit") << page("<Shape 9a=\"1\"/>");
    QTest::newRow("name with a brace") << page("<Shape a}=\"1\"/>");
    QTest::newRow("attributes without space") << page("<Shape a=\"1\"b=\"2\"/>");
    QTest::newRow("attribute without value") << page("<Shape a/>");
    QTest::newRow("unquoted value") << page("<Shape a=1/>");
    QTest::newRow("space after the slash") << page("<Shape / >");
    QTest::newRow("space before the name") << page("< Shape/>");
    QTest::newRow("end tag of another element") << page("<Shape></Group>");
    QTest::newRow("end tag with an attribute") << page("<Shape></Shape a=\"1\">");
    // An unclosed root, a second root and text after the root are refused, just as a missing root
    // is below.
    QTest::newRow("open root") << QByteArray("<Storyloom><Document>");
    QTest::newRow("two roots") << QByteArray("<Storyloom/><Storyloom/>");
    QTest::newRow("text after the root") << QByteArray("<Storyloom/>x");
    QTest::newRow("end tag first") << QByteArray("</Storyloom>");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("white space only") << QByteArray(" \n");
    QTest::newRow("declaration only") << QByteArray("<?xml version=\"1.0\"?>");
    QTest::newRow("unclosed value") << page("<Shape a=\"1/>");
    // One level past the nesting that was accepted at the bound.
    QTest::newRow("nested past the bound") << nested(MaxXmlTextDepth + 1);
    QTest::newRow("stopped by the watcher") << page("<Stop/>");
    QTest::newRow("refused by the watcher") << page("<Refuse><Shape/></Refuse>");
}

// Left to the reader of any form, which decides.
void TestPlainXmlTree::leavesEveryOtherText()
{
    QFETCH(QByteArray, text);
    // Only the plain reader's answer is checked; the document tree's parser may read the text or
    // not.
    QVERIFY(!readXmlTreeBothWays(text).plainRead);
}

// Whatever a document holds, its file is read by the plain reader.
void TestPlainXmlTree::theProgramsOwnFilesArePlain()
{
    SketchDocument document(nullptr);
    fillRichDocument(&document);
    SketchLayer *layer = document.layers().first();
    SketchShape *shape = makeBox(layer, QRectF(0, 0, 10, 10));
    // The text also holds a control character, U+FFFE and a lone surrogate, which the plain reader
    // refuses as bytes or as references in the rows above. The file passes only if toFileText
    // writes them in a form that stays within the plain form.
    shape->setText(QString::fromUtf8("line\nnext\r\n\ttab <tag> & \"quotes\" 'single' ]]> \xe4\xb8\xad \xf0\x9f\x8e\xa8")
                   + QChar(0x1) + QChar(0xfffe) + QChar(0xd800));
    shape->setName(QString::fromUtf8("\xc2\x85\x7f"));
    layer->setName(QStringLiteral("<Ink & Tone>"));
    document.setWorkTitle(QStringLiteral("a\tb"));
    // Adds 200 generated shapes to the same layer.
    generatedpage::fillLayer(layer, 200);

    const XmlTreeReads reads = readXmlTreeBothWays(document.toFileText());
    QVERIFY(reads.plainRead);
    QVERIFY(reads.fullRead);
    // The whole lists are compared here, unlike the step-by-step loop above.
    QCOMPARE(reads.plainSteps, reads.fullSteps);
}

void TestPlainXmlTree::aFailedReadIsNoRead()
{
    // The device hands over a whole page and then fails. The reader must report NotRead even
    // though every byte of the text arrived.
    FailingDevice device(page("<Shape Points=\"0,0;1,1\"/>"));
    XmlTreeSteps steps;
    PlainXmlTree tree;
    QCOMPARE(tree.read(&device, &steps), PlainXmlTree::NotRead);
}

void TestPlainXmlTree::randomTexts_data()
{
    // Three fixed seeds make each run repeatable, with one data row per seed.
    extraseeds::addSeedTable({1u, 42u, 2024u});
}

// Texts of the plain form are read with the document tree's parser's steps
// and tree; the same texts damaged a few bytes at a time are read so too or
// left to the other reader.
void TestPlainXmlTree::randomTexts()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    // The maker and the damage below draw from the same generator, so a seed fixes both the texts
    // and where they are damaged.
    PlainXmlTextMaker<QRandomGenerator> maker(&random);
    for (int round = 0; round < 40; ++round) {
        const QByteArray text = maker.text();
        const XmlTreeReads reads = readXmlTreeBothWays(text);
        // When the maker says a text may fall outside the plain form, the test asks only that both
        // readers agree on whether to take it.
        if (maker.mayBeRefused()) {
            QCOMPARE(reads.plainRead, reads.fullRead);
        } else {
            // Only the first 2000 bytes go into the failure message, to keep it short.
            QVERIFY2(reads.fullRead, text.left(2000).constData());
            QVERIFY2(reads.plainRead, text.left(2000).constData());
        }
        if (reads.plainRead)
            QCOMPARE(reads.plainSteps, reads.fullSteps);
        for (int damage = 0; damage < 10; ++damage) {
            QByteArray damaged = text;
            // Picks a position inside the text and any byte value from 0 to 255.
            const int at = int(random.bounded(quint32(damaged.size())));
            const char byte = char(random.bounded(256));
            // Each damage overwrites one byte, inserts one, or removes one to eight bytes. A
            // removal reaching past the end removes just what is left.
            switch (random.bounded(3)) {
            case 0:
                damaged[at] = byte;
                break;
            case 1:
                damaged.insert(at, byte);
                break;
            default:
                damaged.remove(at, 1 + int(random.bounded(8)));
                break;
            }
            const XmlTreeReads damagedReads = readXmlTreeBothWays(damaged);
            // A damaged text the plain reader refuses is left to the other reader and needs no
            // check. If the plain reader takes it, the document tree's parser must take it too,
            // with the same steps, or the test fails.
            if (!damagedReads.plainRead)
                continue;
            QVERIFY2(damagedReads.fullRead, damaged.left(2000).constData());
            QCOMPARE(damagedReads.plainSteps, damagedReads.fullSteps);
        }
    }
}

QTEST_MAIN(TestPlainXmlTree)
#include "tst_plainxmltree.moc"
