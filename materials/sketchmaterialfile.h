#ifndef SKETCHMATERIALFILE_H
#define SKETCHMATERIALFILE_H

#include "model/xml/boundedxmltext.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <climits>

class SketchMaterial;

// A named, ordered collection of materials with an index by Guid, a price
// and a currency: the user's material library ("Templates") and each
// material file of the online catalogue.
//
// A material file description is XML whose root may carry "Name", "Price"
// and "Currency"; every child element of the root is a material element. The
// library file is written as a "Storyloom" root of "Material" elements, UTF-8
// without declaration, indented by 4, the material's attributes in the order
// "Guid", "Name", "Category", "Size" and those of shapes sorted by name;
// name, price and currency are not written.
//
// A large library reads fast: the shapes of a material read from a text stay
// text until they are first asked for, and a material whose shapes were not
// changed is written back with that text as it was read (see SketchMaterial).
//
// Ownership: the file owns the materials of its list, from addMaterial until
// removeMaterial, clear or its destruction. Every instance is counted in
// SketchGlobals::MaterialFileCount while it lives.
//
// A Guid is in the index exactly when a material of the list carries it;
// change the Guid of a held material only by taking it out first.
class SketchMaterialFile : public QObject
{
    Q_OBJECT

public:
    explicit SketchMaterialFile(const QString &name);
    ~SketchMaterialFile() override;

    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    // Both setters keep the value at 0 or above; parse stores what it reads.
    int currency() const { return m_currency; }
    void setCurrency(int currency);
    float price() const { return m_price; }
    void setPrice(float price);

    // --- Materials ----------------------------------------------------------

    // In list order; the file owns them. Change the list through the
    // operations below, which keep the index.
    const QList<SketchMaterial *> &materials() const { return m_materials; }
    // False for an empty Guid.
    bool contains(const QString &guid) const;
    // Appends the material and takes it over. A material whose Guid is held
    // already is deleted and the file stays as it was, so that a rejected
    // copy cannot later take the original's Guid out of the index; the one
    // exception is the held material itself, which stays. False for null
    // and for a held Guid.
    bool addMaterial(SketchMaterial *material);
    // Takes a held material out of the list and its Guid out of the index;
    // the caller owns it again. A material the file does not hold, and null,
    // change nothing.
    void removeMaterial(SketchMaterial *material);
    // Deletes every material, and forgets the refused ones.
    void clear();
    // Regroups the list by category, 0 to 6, keeping the order within each;
    // materials of any other category follow in their order.
    void sortByCategory();

    // --- Descriptions and the library file ----------------------------------

    // Reads a description into this file: the root's "Name" when not empty,
    // its "Price" and "Currency" as they stand (0 when missing, and for text
    // that is not XML or not readable whole), then every child element as a
    // material; materials whose Guid is held already are dropped. The list is then sorted by
    // category. Returns the materials added, in document order (owned by the
    // file). An empty text changes nothing, nor does a description of more
    // than maxMaterials materials: none of it is read. Nor is a description
    // with a material too deep to read whole (MaterialDescriptionReader),
    // which would otherwise come in without its deepest shapes: that
    // material is then the one refusedMaterials() holds.
    QList<SketchMaterial *> parse(const QString &text, int maxMaterials = INT_MAX);
    // Replaces the content with the file's description, read as UTF-8 up to
    // the first NUL byte. Unlike parse, a material whose Guid is held
    // already is kept under a new Guid: a library loses none of its
    // materials; and a material too deep to read whole is set aside in
    // refusedMaterials(), with its text, while the others read. Only a
    // regular file of at most MaximumFileSize bytes is read
    // (readRegularFile): a FIFO or a device is refused without waiting.
    // False, with the file object empty, for an empty path, a file that is
    // refused or cannot be read, or text that is not XML; *fault, when
    // given, then tells why: why the file was not read (as words that
    // follow its name), or where and why its text does not read
    // (MaterialDescriptionReader::fault). *undecodableLine, when given,
    // tells the line (from 1) of the first byte of a file that read which
    // is no UTF-8 (Utf8Check): it reads as U+FFFD, and a save writes U+FFFD
    // in its place; 0 when every byte is text.
    bool load(const QString &path, XmlTextFault *fault = nullptr, int *undecodableLine = nullptr);
    // 1 GiB, as for a document file.
    static constexpr qint64 MaximumFileSize = qint64(1) << 30;

    // A material left out because its shapes lie deeper than the shape
    // readers go, which would read and save it again without them: its
    // name, its category and its element's text as the description held it.
    struct RefusedMaterial
    {
        QString name;
        int category = 0;
        QByteArray text;
    };
    // Those that load set aside, in file order, or the one that made parse
    // refuse its description; emptied by clear and by every load and parse.
    const QList<RefusedMaterial> &refusedMaterials() const { return m_refused; }

    // The library file's text: the materials, then those that load set
    // aside, as they stood, so that a save loses none of them.
    QByteArray toLibraryText() const;
    // Writes the library file whole or not at all, so a failed or cut-short
    // write leaves the old file as it was. A missing folder of the path is
    // created (one level). False for an empty path and a failed write, whose
    // reason `failure` gets (saveAtomically).
    bool save(const QString &path, QString *failure = nullptr) const;

private:
    // What becomes of a material whose Guid the file holds already.
    enum HeldGuid { HeldGuidDrops, HeldGuidRenews };
    // What becomes of a material too deep to read whole.
    enum TooDeep { TooDeepRefusesAll, TooDeepIsSetAside };
    // *fault tells why a text did not read; an empty message when it read.
    QList<SketchMaterial *> parse(const QByteArray &text, HeldGuid heldGuid, TooDeep tooDeep, int maxMaterials,
                                  XmlTextFault *fault);

    QString m_name;
    QList<SketchMaterial *> m_materials;
    QHash<QString, SketchMaterial *> m_index;
    QList<RefusedMaterial> m_refused;
    int m_currency = 0;
    float m_price = 0.0f;
};

#endif // SKETCHMATERIALFILE_H
