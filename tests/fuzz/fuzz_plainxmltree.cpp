// The plain form's reader on texts of its own form. The document file's
// target reaches it on almost nothing: bytes mutated at random are seldom
// of the plain form, and the reader leaves them to the reader of any form
// at once. Here the input's bytes are the choices of a small grammar
// (PlainXmlTextMaker) that writes the form the program writes: a
// declaration of the form, white space in and between tags, attribute
// values from a table of edge cases, nesting down to just past the bound.
// The plain reader must read every such text the document tree's parser
// reads, with the parser's steps and tree. Bytes left over damage the text
// a few bytes at a time; wherever the plain reader reads a damaged text,
// the parser must read it too, with the same steps and tree.
#include "fuzz/fuzzsupport.h"

#include "support/plainxmltext.h"
#include "support/xmltreesteps.h"

namespace {

// Choices taken from the input's bytes: one byte each, two for a choice
// among more than 256; 0 once they have run out.
class InputChoices
{
public:
    InputChoices(const uint8_t *data, size_t size)
        : m_at(data), m_end(data + size)
    {
    }

    quint32 bounded(quint32 highest)
    {
        if (highest <= 1)
            return 0;
        quint32 value = take();
        if (highest > 256)
            value = value << 8 | take();
        return value % highest;
    }

    bool isDry() const { return m_at == m_end; }

private:
    quint32 take() { return m_at < m_end ? *m_at++ : 0; }

    const uint8_t *m_at;
    const uint8_t *m_end;
};

void compareSteps(const XmlTreeReads &reads, const QByteArray &text)
{
    const QString difference = firstDifferentStep(reads);
    if (difference.isEmpty())
        return;
    fuzzFail(QStringLiteral("the plain reader reads otherwise than the document tree's parser, %1\n  text: %2")
                 .arg(difference, QString::fromLatin1(text.left(300).toPercentEncoding(" <>=\"'/?"))));
}

// The text with a few bytes changed, put in or taken out.
QByteArray damaged(QByteArray text, InputChoices *choices)
{
    for (int count = int(choices->bounded(4)); count > 0 && !text.isEmpty(); --count) {
        const int at = int(choices->bounded(quint32(text.size())));
        const char byte = char(choices->bounded(256));
        switch (choices->bounded(3)) {
        case 0:
            text[at] = byte;
            break;
        case 1:
            text.insert(at, byte);
            break;
        default:
            text.remove(at, 1 + int(choices->bounded(8)));
            break;
        }
    }
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > FuzzMaxInputSize)
        return 0;
    InputChoices choices(data, size);
    PlainXmlTextMaker<InputChoices> maker(&choices);
    const QByteArray text = maker.text();
    const XmlTreeReads reads = readXmlTreeBothWays(text);
    // Only the watcher and the bound refuse a text of the form, and they
    // refuse it in both readers.
    if (reads.plainRead != reads.fullRead) {
        fuzzFail(reads.plainRead ? QStringLiteral("the plain reader reads a text of its form the parser refuses")
                                 : QStringLiteral("the plain reader leaves a text of its form the parser reads"));
    }
    if (!reads.plainRead && !maker.mayBeRefused())
        fuzzFail(QStringLiteral("a text of the plain form that nothing refuses is refused"));
    if (reads.plainRead)
        compareSteps(reads, text);

    if (choices.isDry())
        return 0;
    const QByteArray changed = damaged(text, &choices);
    const XmlTreeReads changedReads = readXmlTreeBothWays(changed);
    if (changedReads.plainRead && !changedReads.fullRead)
        fuzzFail(QStringLiteral("the plain reader reads a damaged text the document tree's parser refuses"));
    if (changedReads.plainRead)
        compareSteps(changedReads, changed);
    return 0;
}
