// Bytes that are no UTF-8 text, and the encoding the document tree's parser
// reads a text in: what tells a file whose bytes a save would change.
#include "model/xml/utf8check.h"
#include "support/extraseeds.h"

#include <QRandomGenerator>
#include <QTextCodec>
#include <QtTest>

class TestUtf8Check : public QObject
{
    Q_OBJECT

private slots:
    void findsTheFirstByteThatIsNoText_data();
    void findsTheFirstByteThatIsNoText();
    void agreesWithTheDecoderInAnyPieces_data();
    void agreesWithTheDecoderInAnyPieces();
    void tellsTheEncodingTheParserReadsIn_data();
    void tellsTheEncodingTheParserReadsIn();
};

void TestUtf8Check::findsTheFirstByteThatIsNoText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line"); // 0: all text

    // Lines count from 1, and the number given is the line holding the first byte that starts a
    // fault. 0 means the bytes are all text, the empty array included.
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("ASCII on lines") << QByteArray("a\nb\r\nc") << 0;
    QTest::newRow("two, three and four bytes") << QByteArray("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80") << 0;
    QTest::newRow("U+FFFD itself") << QByteArray("\xef\xbf\xbd") << 0;
    QTest::newRow("the last character") << QByteArray("\xf4\x8f\xbf\xbf") << 0;
    QTest::newRow("0xff on line 3") << QByteArray("a\nb\nc\xff") << 3;
    QTest::newRow("0xfe") << QByteArray("\xfe") << 1;
    QTest::newRow("a continuation alone") << QByteArray("\n\x80") << 2;
    QTest::newRow("a lead before a line end") << QByteArray("a\xc3\nb") << 1;
    // A sequence left unfinished at the end of the bytes is a fault on the line where it began.
    QTest::newRow("a lead at the end") << QByteArray("a\n\xe2\x82") << 2;
    QTest::newRow("overlong two bytes") << QByteArray("\xc0\xaf") << 1;
    QTest::newRow("overlong three bytes") << QByteArray("\xe0\x80\xaf") << 1;
    QTest::newRow("overlong four bytes") << QByteArray("\xf0\x80\x80\xaf") << 1;
    QTest::newRow("a surrogate") << QByteArray("\xed\xa0\x80") << 1;
    QTest::newRow("past U+10FFFF") << QByteArray("\xf4\x90\x80\x80") << 1;
    QTest::newRow("a lead past 0xf4") << QByteArray("\xf5\x80\x80\x80") << 1;
    // Once one fault is found, later faults are not told.
    QTest::newRow("only the first is told") << QByteArray("a\n\xff\n\xff") << 2;
}

void TestUtf8Check::findsTheFirstByteThatIsNoText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    // faultLineOf checks the whole array in one call.
    QCOMPARE(Utf8Check::faultLineOf(bytes), line);
}

void TestUtf8Check::agreesWithTheDecoderInAnyPieces_data()
{
    // Forty seeds give forty data rows.
    QList<quint32> seeds;
    for (quint32 seed = 1; seed <= 40; ++seed)
        seeds.append(seed);
    extraseeds::addSeedTable(seeds);
}

// Random texts mostly of valid characters with a few stray bytes: the
// check finds a fault exactly where Qt's own UTF-8 decoder finds an invalid
// or unfinished sequence, however the bytes are cut into pieces.
void TestUtf8Check::agreesWithTheDecoderInAnyPieces()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    QTextCodec *utf8 = QTextCodec::codecForName("UTF-8");
    for (int round = 0; round < 200; ++round) {
        QByteArray bytes;
        // Each text has from 1 to 39 items, since the upper bound is left out.
        const int length = random.bounded(1, 40);
        for (int i = 0; i < length; ++i) {
            // About one item in twelve is a random byte, which may or may not break the text.
            if (random.bounded(12) == 0) {
                bytes.append(char(random.bounded(256)));
                continue;
            }
            // Otherwise a quarter of the items are characters above 0x7f across the whole Unicode
            // range, and the rest are ASCII.
            const uint c = random.bounded(4) == 0 ? uint(random.bounded(0x80, 0x110000)) : uint(random.bounded(0x80));
            // Surrogate code points are skipped, so every generated character is valid and faults
            // come only from the stray bytes.
            if (c >= 0xd800 && c <= 0xdfff)
                continue;
            bytes.append(QString::fromUcs4(&c, 1).toUtf8());
        }
        // A fresh state is used each round. invalidChars counts bad sequences, and remainingChars
        // is nonzero when a sequence is cut off at the end, so both must be zero for the bytes to
        // be text.
        QTextCodec::ConverterState state;
        utf8->toUnicode(bytes.constData(), bytes.size(), &state);
        const bool valid = state.invalidChars == 0 && state.remainingChars == 0;

        Utf8Check pieces;
        int at = 0;
        // The bytes are fed in random pieces, from one byte up to all that is left, so sequences
        // are split across feeds at random points.
        while (at < bytes.size()) {
            const int size = random.bounded(1, bytes.size() - at + 1);
            pieces.feed(bytes.constData() + at, size);
            at += size;
        }
        // finish runs after the last piece, so a sequence left unfinished at the end still counts
        // as a fault.
        pieces.finish();
        // The one-call check must agree with the decoder on whether there is a fault, and the
        // piece-by-piece check must give the very same line.
        QVERIFY2((Utf8Check::faultLineOf(bytes) == 0) == valid, bytes.toHex().constData());
        QCOMPARE(pieces.faultLine(), Utf8Check::faultLineOf(bytes));
    }
}

void TestUtf8Check::tellsTheEncodingTheParserReadsIn_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<bool>("utf8");

    QTest::newRow("no declaration") << QByteArray("<Storyloom/>") << true;
    QTest::newRow("UTF-8 declared") << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>") << true;
    QTest::newRow("another name of UTF-8") << QByteArray("<?xml version='1.0' encoding='utf8'?><a/>") << true;
    QTest::newRow("Latin-1 declared") << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>") << false;
    QTest::newRow("Windows-1252 declared") << QByteArray("<?xml version=\"1.0\" encoding=\"windows-1252\"?>") << false;
    // An encoding name the parser does not know still counts as UTF-8.
    QTest::newRow("an encoding nobody knows") << QByteArray("<?xml version=\"1.0\" encoding=\"x-none\"?><a/>")
                                              << true;
    // A byte order mark before a declaration of another encoding is not read as UTF-8.
    QTest::newRow("a byte order mark, then Latin-1")
        << QByteArray("\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>") << false;
    // The declaration counts only at the very start, so after a space its encoding name is
    // ignored.
    QTest::newRow("space before the declaration") << QByteArray(" <?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>")
                                                  << true;
    // An encoding attribute after the first > belongs to an element, not to the declaration.
    QTest::newRow("the name after the first >") << QByteArray("<?xml version=\"1.0\"?><a encoding=\"ISO-8859-1\"/>")
                                                 << true;
    // Texts of two or four bytes per character are not UTF-8, whatever they hold.
    QTest::newRow("UTF-16, byte order mark") << QByteArray("\xff\xfe<\0a\0", 6) << false;
    QTest::newRow("UTF-16 without one") << QByteArray("<\0a\0/\0>\0", 8) << false;
    QTest::newRow("UTF-32") << QByteArray("\0\0\xfe\xff", 4) << false;
}

void TestUtf8Check::tellsTheEncodingTheParserReadsIn()
{
    QFETCH(QByteArray, start);
    QFETCH(bool, utf8);
    QCOMPARE(Utf8Check::isReadAsUtf8(start), utf8);
}

// No GUI objects are needed here, so no GUI application is made.
QTEST_GUILESS_MAIN(TestUtf8Check)
#include "tst_utf8check.moc"
