// A character beyond U+FFFF that another program wrote as a reference
// ("&#x1F600;") reads as that character in every reader of XML text, and
// a document keeps it through a save: the document tree's parser alone
// would read U+F600. A reference beyond U+10FFFF names no character and
// makes the text unreadable, in every reader alike.
#include "model/sketchdocument.h"
#include "model/sketchlayer.h"
#include "model/sketchshape.h"
#include "model/xml/boundedxmltext.h"
#include "model/xml/plainxmltree.h"
#include "model/xml/streamedxmltree.h"

#include <QBuffer>
#include <QDomDocument>
#include <QDomElement>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Builds every element and keeps it.
class KeepEverything : public StreamedXmlTree::Watcher
{
public:
    Start elementStarted(const QDomElement &, int) override { return Build; }
    bool settle(const QDomElement &, int) override { return true; }
};

// A document file whose title and one shape's text are "A", the
// reference and "B"; `prolog` goes before the root.
QByteArray documentText(const QByteArray &reference, const QByteArray &prolog = QByteArray())
{
    const QByteArray value = "A" + reference + "B";
    return prolog + "<Storyloom><Document WorkTitle=\"" + value + "\"><Layer Name=\"L\">"
        + "<Shape Behavior=\"1\" Points=\"0,0;10,0;10,10;0,10\" Text=\"" + value + "\"/>"
        + "</Layer></Document></Storyloom>\n";
}

// A document type whose entity stands for markup: such a text is read as
// one whole tree.
const QByteArray markupEntity = "<!DOCTYPE Storyloom [<!ENTITY none \"<Layer Name='E'/>\">]>";

// The title and the shape's text of the tree, joined by "|".
QString valuesOf(const QDomDocument &tree)
{
    const QDomElement document = tree.documentElement().firstChildElement(QStringLiteral("Document"));
    const QDomElement shape = document.firstChildElement(QStringLiteral("Layer")).firstChildElement(QStringLiteral("Shape"));
    return document.attribute(QStringLiteral("WorkTitle")) + QLatin1Char('|') + shape.attribute(QStringLiteral("Text"));
}

QString valuesOf(const SketchDocument &document)
{
    const SketchShape *shape = document.layers().first()->shapes().value(0);
    return document.workTitle() + QLatin1Char('|') + (shape ? shape->text() : QStringLiteral("(none)"));
}

// Each reader's values of the text, or "refused".
const QString Refused = QStringLiteral("refused");

QString boundedFromText(const QByteArray &bytes)
{
    QDomDocument tree;
    return setBoundedXmlContent(tree, QString::fromUtf8(bytes)) ? valuesOf(tree) : Refused;
}

QString boundedFromBytes(const QByteArray &bytes)
{
    QDomDocument tree;
    return setBoundedXmlContent(tree, bytes) ? valuesOf(tree) : Refused;
}

QString streamed(const QByteArray &bytes, StreamedXmlTree::Result expected)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    KeepEverything watcher;
    StreamedXmlTree tree;
    const StreamedXmlTree::Result result = tree.read(&buffer, &watcher);
    if (result == StreamedXmlTree::Refused)
        return Refused;
    return result == expected ? valuesOf(tree.document()) : QStringLiteral("read another way");
}

// Empty where the plain reader leaves the text to the other one.
QString plain(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    KeepEverything watcher;
    PlainXmlTree tree;
    return tree.read(&buffer, &watcher) == PlainXmlTree::Read ? valuesOf(tree.document()) : QString();
}

} // namespace

class TestCharacterReferences : public QObject
{
    Q_OBJECT

private slots:
    void everyReaderReadsTheCharacter_data();
    void everyReaderReadsTheCharacter();
    void aDocumentKeepsTheCharacter_data();
    void aDocumentKeepsTheCharacter();
    void contentReadsTheCharacterToo();

private:
    QTemporaryDir m_folder;
};

void TestCharacterReferences::everyReaderReadsTheCharacter_data()
{
    QTest::addColumn<QByteArray>("reference");
    // The value between "A" and "B"; empty when every reader refuses.
    QTest::addColumn<QString>("character");
    // Of the plain form, which the plain reader reads itself.
    QTest::addColumn<bool>("plainForm");

    const QString grinning = QString::fromUcs4(U"\U0001F600");
    QTest::newRow("hexadecimal") << QByteArray("&#x1F600;") << grinning << true;
    QTest::newRow("lower-case digits") << QByteArray("&#x1f600;") << grinning << true;
    QTest::newRow("decimal") << QByteArray("&#128512;") << grinning << true;
    QTest::newRow("leading zeros") << QByteArray("&#x000000001F600;") << grinning << false;
    QTest::newRow("the first beyond U+FFFF") << QByteArray("&#x10000;") << QString::fromUcs4(U"\U00010000") << true;
    QTest::newRow("the last character") << QByteArray("&#1114111;") << QString::fromUcs4(U"\U0010FFFF") << true;
    QTest::newRow("two in a row") << QByteArray("&#x1F600;&#x1F3A8;") << QString::fromUcs4(U"\U0001F600\U0001F3A8")
                                  << true;
    QTest::newRow("written as it is") << QByteArray("\xf0\x9f\x98\x80") << grinning << true;
    // The halves of the pair as references of their own read as they
    // always did: together they are the character.
    QTest::newRow("the halves as references") << QByteArray("&#xD83D;&#xDE00;") << grinning << false;
    // Within U+FFFF nothing changes.
    QTest::newRow("U+F600 itself") << QByteArray("&#xF600;") << QString(QChar(0xF600)) << true;
    QTest::newRow("U+FFFD") << QByteArray("&#65533;") << QString(QChar(0xFFFD)) << true;

    // Beyond U+10FFFF: no character, the document tree's parser would
    // have read U+0000, U+F600 and U+FFFF.
    QTest::newRow("just past the last") << QByteArray("&#x110000;") << QString() << false;
    QTest::newRow("U+F600 in a far plane") << QByteArray("&#x11F600;") << QString() << false;
    QTest::newRow("as many bits as the parser takes") << QByteArray("&#4294967295;") << QString() << false;
    QTest::newRow("leading zeros, past the last") << QByteArray("&#x0000000110000;") << QString() << false;
}

// Documents, the clipboard's and drops' texts (parsed whole) and material
// contents read through these.
void TestCharacterReferences::everyReaderReadsTheCharacter()
{
    QFETCH(QByteArray, reference);
    QFETCH(QString, character);
    QFETCH(bool, plainForm);
    const QString value = QLatin1Char('A') + character + QLatin1Char('B');
    const QString expected = character.isEmpty() ? Refused : value + QLatin1Char('|') + value;
    const QByteArray text = documentText(reference);

    QCOMPARE(boundedFromText(text), expected);
    QCOMPARE(boundedFromBytes(text), expected);
    QCOMPARE(streamed(text, StreamedXmlTree::Streamed), expected);
    QCOMPARE(streamed(documentText(reference, markupEntity), StreamedXmlTree::WholeTree), expected);
    const QString plainRead = plain(text);
    QCOMPARE(plainRead.isEmpty(), !plainForm || character.isEmpty());
    if (!plainRead.isEmpty())
        QCOMPARE(plainRead, expected);
}

void TestCharacterReferences::aDocumentKeepsTheCharacter_data()
{
    everyReaderReadsTheCharacter_data();
}

// Read from a file of another program, saved, and read back: the same
// character, which the file now holds as it is.
void TestCharacterReferences::aDocumentKeepsTheCharacter()
{
    QFETCH(QByteArray, reference);
    QFETCH(QString, character);
    QVERIFY(m_folder.isValid());
    const QString path = m_folder.filePath(QStringLiteral("other.slf"));
    for (const QByteArray &prolog : {QByteArray(), QByteArray("<!-- by another program -->\n"), markupEntity}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QVERIFY(file.write(documentText(reference, prolog)) > 0);
        file.close();

        SketchDocument document(nullptr);
        if (character.isEmpty()) {
            QVERIFY(!document.loadFromFile(path));
            continue;
        }
        QVERIFY(document.loadFromFile(path));
        const QString value = QLatin1Char('A') + character + QLatin1Char('B');
        QCOMPARE(valuesOf(document), value + QLatin1Char('|') + value);

        const QString saved = m_folder.filePath(QStringLiteral("saved.slf"));
        QVERIFY(document.saveToFile(saved));
        QFile savedFile(saved);
        QVERIFY(savedFile.open(QIODevice::ReadOnly));
        QVERIFY(savedFile.readAll().contains(("A" + character + "B").toUtf8()));
        SketchDocument reread(nullptr);
        QVERIFY(reread.loadFromFile(saved));
        QCOMPARE(valuesOf(reread), valuesOf(document));
    }
}

// Text between tags, which no document holds but any text may.
void TestCharacterReferences::contentReadsTheCharacterToo()
{
    QDomDocument tree;
    QVERIFY(setBoundedXmlContent(tree, QStringLiteral("<a>A&#x1F600;B<b>&#128512;</b><!-- &#x110000; --></a>")));
    QCOMPARE(tree.documentElement().text(), QString::fromUcs4(U"A\U0001F600B\U0001F600"));
    QVERIFY(!setBoundedXmlContent(tree, QStringLiteral("<a>A&#x110000;B</a>")));
}

QTEST_MAIN(TestCharacterReferences)
#include "tst_characterreferences.moc"
