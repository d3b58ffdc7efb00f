// The document file as it is read, a piece at a time, against the whole-file
// read it stands for: the bytes parsed into one tree by
// QDomDocument::setContent, the root's first child a "Document" element,
// no shape deeper than the shape readers go, and the document read from
// that element. Any bytes load exactly when the whole-file read takes them
// and give the same document, but for a text nested deeper than
// MaxXmlTextDepth elements, which loading refuses: there the whole-file
// read recurses through the nesting until the stack runs out. Where the
// plain form's reader reads the bytes, which loading then does, the
// document tree's own parser reads them with the same steps and tree.
#include "fuzz/fuzzsupport.h"
#include "fuzz/roundtrip.h"

#include "support/wholefileread.h"
#include "support/xmltreesteps.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > FuzzMaxInputSize)
        return 0;
    const QByteArray bytes = fuzzBytes(data, size);
    const XmlTreeReads reads = readXmlTreeBothWays(bytes);
    if (reads.plainRead && !reads.fullRead)
        fuzzFail(QStringLiteral("the plain reader reads a text the document tree's parser refuses"));
    if (reads.plainRead) {
        const QString difference = firstDifferentStep(reads);
        if (!difference.isEmpty())
            fuzzFail(QStringLiteral("the plain reader reads otherwise than the document tree's parser, ") + difference);
    }
    bool tooDeep = false;
    const std::unique_ptr<SketchDocument> whole = wholeFileRead(bytes, &tooDeep);
    const std::unique_ptr<SketchDocument> streamed =
        roundTripLoad(bytes, fuzzScratchPath(QStringLiteral("input.slf")));
    if (tooDeep) {
        if (streamed)
            fuzzFail(QStringLiteral("a text nested deeper than the bound was loaded"));
        return 0;
    }
    if (bool(streamed) != bool(whole)) {
        fuzzFail(streamed ? QStringLiteral("the file loads where the whole-file read refuses it")
                          : QStringLiteral("the file is refused where the whole-file read takes it"));
    }
    if (!streamed)
        return 0;
    const QByteArray expected = whole->toFileText();
    const QByteArray actual = streamed->toFileText();
    if (actual != expected)
        fuzzFail(QStringLiteral("the file reads otherwise than the whole-file read, ")
                 + roundTripDifference(expected, actual));
    return 0;
}
