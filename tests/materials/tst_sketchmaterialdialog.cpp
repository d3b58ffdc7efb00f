// The dialog of one catalogue entry: the download and its cache, the replies
// it refuses, its layout, and the import into the materials panel.
#include "app/usersettings.h"
#include "materials/cataloguefixture.h"
#include "materials/materialboxfixture.h"
#include "materials/sketchmaterial.h"
#include "materials/sketchmaterialdialog.h"
#include "skin/controls/skingridcolumn.h"
#include "skin/controls/skingridrow.h"
#include "skin/gridfixture.h"
#include "support/nesting.h"
#include "support/pixels.h"
#include "support/proxyenvironment.h"

#include "model/xml/xmltextwriter.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QtTest>

namespace {

// The materials of the dialog's cells in linear order, by name.
QStringList cellNames(const SketchMaterialDialog &dialog)
{
    QStringList names;
    const SkinGridView *grid = dialog.grid();
    for (int index = 0; index < grid->cellCount(); ++index) {
        // Column is index % 3 and row is index / 3, which assumes three columns: index 4 reads
        // column 1, row 1. A cell with no SketchMaterial, such as the two trailing cells when four
        // items fill a 3 by 2 grid, gives an empty name, so the list always has one entry per
        // cell.
        auto *material = qobject_cast<SketchMaterial *>(grid->cellData(index % 3, index / 3));
        names.append(material ? material->name() : QString());
    }
    return names;
}

// Finds the label whose text equals the box's text and returns how that label renders it. This
// lets a test see whether markup in a message is shown literally. When no label matches, AutoText
// comes back.
Qt::TextFormat formatOf(const SkinMessageBox *box)
{
    for (const QLabel *label : box->findChildren<QLabel *>()) {
        if (label->text() == box->text())
            return label->textFormat();
    }
    return Qt::AutoText;
}

} // namespace

// Each private slot is a test case that QtTest runs in declaration order. A slot ending in _data
// supplies the rows for the test of the same name.
class TestSketchMaterialDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void showsTheFileInThreeColumns();
    void downloadsAnEntryOncePerRun();
    void keepsARenamedReplyUnderTheNameAskedFor();
    void asksAgainAfterAReplyWithoutMaterials_data();
    void asksAgainAfterAReplyWithoutMaterials();
    void endsADownloadThatIsNeverAnswered();
    void keepsTheCacheWithinItsBound();
    void refusesAFileBeyondTheCataloguesBounds_data();
    void refusesAFileBeyondTheCataloguesBounds();
    void laysOutTheButtonAndSquareCells();
    void downloadClosesThenImports();
    void importsAFileWholeOrNotAtAll_data();
    void importsAFileWholeOrNotAtAll();
    void returnDownloads();
    void escapeImportsNothing();
    void deletesItsFileWithItself();
};

void TestSketchMaterialDialog::initTestCase()
{
    // Test mode sends the standard locations to test-only folders. The settings, library and cache
    // files of a real user are then not touched.
    QStandardPaths::setTestModeEnabled(true);
    ProxyEnvironment::clear();
    // Settings are loaded after test mode is enabled, so they are read from the test-mode
    // locations.
    UserSettings::instance().load();
    gridfixture::registerGridTypes();
}

void TestSketchMaterialDialog::showsTheFileInThreeColumns()
{
    CatalogueService service;
    QVERIFY(service.start(QStringLiteral("six")));
    BoxRecorder boxes;
    SketchMaterialDialog dialog(nullptr, QStringLiteral("Four"));

    QVERIFY(boxes.boxes.isEmpty());
    // The title is the file name followed by the count of its materials in parentheses: four
    // materials give "Four(4)".
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Four(4)"));
    QCOMPARE(dialog.size(), QSize(400, 450));
    QCOMPARE(dialog.grid()->columnCount(), 3);
    // Four items in three columns need two rows, because a partly filled row still counts.
    QCOMPARE(dialog.grid()->rowCount(), 2);
    QCOMPARE(dialog.grid()->itemCount(), 4);
    // Regrouped by category (0, 1, 3, 3); a comment before them counts not.
    QCOMPARE(cellNames(dialog), (QStringList{"Girl", "Cup", "Tree", "Rock", "", ""}));
    // The cell at column 0, row 1 holds "Rock" in the order traced above, and a filled cell keeps
    // a white background.
    QCOMPARE(dialog.grid()->cellBackgroundColor(0, 1), QColor(Qt::white));
    QCOMPARE(dialog.downloadButton()->text(), QStringLiteral("Download"));

    // A successful open sends exactly one request to the material path. The query carries the
    // asked name as MaterialFileName.
    const QList<QJsonObject> requests = service.requestsFor(QStringLiteral("/Services/MaterialGet.ashx"));
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().value("query").toString(),
             QStringLiteral("UserId=&Version=2.2&LangName=EN&MaterialFileName=Four"));
}

void TestSketchMaterialDialog::downloadsAnEntryOncePerRun()
{
    CatalogueService service;
    QVERIFY(service.start(QStringLiteral("six")));
    // The second name holds characters that are special in a query string. Checking the decoded
    // field at the end shows it reached the service unchanged.
    for (const QString &name : {QStringLiteral("Four"), QStringLiteral("Cats & Dogs#1")}) {
        QString firstTitle;
        {
            SketchMaterialDialog first(nullptr, name);
            firstTitle = first.windowTitle();
        }
        // The count is taken after the first dialog is gone, so any request by the second dialog
        // would raise it. It stays equal, meaning the second dialog is served from the cache.
        const int requests = service.materialRequests();
        SketchMaterialDialog second(nullptr, name);
        QCOMPARE(service.materialRequests(), requests);
        QCOMPARE(second.windowTitle(), firstTitle);
        QVERIFY(second.materialFile()->materials().size() > 0);
    }
    // Two requests in all: one per name, none for the repeat openings.
    QCOMPARE(service.materialRequests(), 2);
    QCOMPARE(service.requests().last().value("query_fields").toObject().value("MaterialFileName").toString(),
             QStringLiteral("Cats & Dogs#1"));
}

void TestSketchMaterialDialog::keepsARenamedReplyUnderTheNameAskedFor()
{
    CatalogueService service;
    QVERIFY(service.start(QStringLiteral("six")));
    {
        // "A" calls itself "B".
        SketchMaterialDialog a(nullptr, QStringLiteral("A"));
        QCOMPARE(a.windowTitle(), QStringLiteral("B(1)"));
    }
    // The reply is cached under the name that was asked for, not under the name the file gives
    // itself. Asking for "B" therefore still needs its own request.
    QVERIFY(SketchGlobals::materialCache.contains(QStringLiteral("A")));
    QVERIFY(!SketchGlobals::materialCache.contains(QStringLiteral("B")));
    {
        SketchMaterialDialog b(nullptr, QStringLiteral("B"));
        QCOMPARE(b.windowTitle(), QStringLiteral("B(2)"));
        // The second request is the one for "B". After it, both names are served from the cache,
        // so the count stays at 2 below.
        QCOMPARE(service.materialRequests(), 2);
    }
    SketchMaterialDialog again(nullptr, QStringLiteral("A"));
    QCOMPARE(again.windowTitle(), QStringLiteral("B(1)"));
    SketchMaterialDialog bAgain(nullptr, QStringLiteral("B"));
    QCOMPARE(bAgain.windowTitle(), QStringLiteral("B(2)"));
    QCOMPARE(service.materialRequests(), 2);
}

void TestSketchMaterialDialog::asksAgainAfterAReplyWithoutMaterials_data()
{
    // Each row gives the name to ask for and the text the "Error" box must show. An empty name
    // means the service cannot be reached at all, and an empty box text means no box may appear.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("boxText");

    // The expected text holds markup characters. The test checks below that they are shown
    // literally, not as formatting.
    QTest::newRow("10 characters") << "Short" << "Error</b>!";
    QTest::newRow("11 characters, not XML") << "Junk" << QString();
    QTest::newRow("404") << "Missing" << QString();
    QTest::newRow("refused") << "" << QString();
}

void TestSketchMaterialDialog::asksAgainAfterAReplyWithoutMaterials()
{
    QFETCH(QString, name);
    QFETCH(QString, boxText);
    CatalogueService service;
    // The unreachable case needs no running service. It asks for "Four", a name the catalogue
    // would otherwise answer.
    if (name.isEmpty())
        service.pointAtNothing();
    else
        QVERIFY(service.start(QStringLiteral("six")));
    const QString asked = name.isEmpty() ? QStringLiteral("Four") : name;

    QStringList shown;
    QList<Qt::TextFormat> formats;
    // The hook answers every dialog that would run modally and records "title|text" for each. It
    // returns Ok, so no user input is needed.
    SkinDialog::ScopedAnswerHook hook([&](SkinDialog *dialog) {
        auto *box = qobject_cast<SkinMessageBox *>(dialog);
        shown.append(dialog->windowTitle() + QLatin1Char('|') + (box ? box->text() : QString()));
        formats.append(box ? formatOf(box) : Qt::AutoText);
        return int(SkinDialog::ResultOk);
    });
    // Opening twice shows that a failed reply is never cached. Each opening sends a fresh request,
    // so the count equals the opening number, and the cache stays empty throughout.
    for (int opening = 1; opening <= 2; ++opening) {
        SketchMaterialDialog dialog(nullptr, asked);
        QCOMPARE(dialog.windowTitle(), asked + QStringLiteral("(0)"));
        QCOMPARE(dialog.grid()->itemCount(), 0);
        QVERIFY(SketchGlobals::materialCache.isEmpty());
        // Requests are counted only when a service is running. The unreachable row has nothing to
        // count.
        if (!name.isEmpty())
            QCOMPARE(service.materialRequests(), opening);
    }
    // Rows without box text must show nothing at all. The joined list goes into the failure
    // message so a stray box is named.
    if (boxText.isEmpty()) {
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(';')));
        return;
    }
    // The same box appears on each of the two openings, once per failed download.
    QCOMPARE(shown, (QStringList{"Error|" + boxText, "Error|" + boxText}));
    // The label must be PlainText, so the markup in the reply reaches the user as the characters
    // it is.
    QCOMPARE(formats.first(), Qt::PlainText);
}

void TestSketchMaterialDialog::endsADownloadThatIsNeverAnswered()
{
    CatalogueService service;
    QVERIFY(service.start(QStringLiteral("six")));
    // With a 300 ms timeout, the test's 5000 ms bound leaves ample margin. The dialog must still
    // open, empty, with a count of 0.
    MaterialCatalogueRequest::setTimeoutMs(300);
    QElapsedTimer clock;
    clock.start();
    SketchMaterialDialog dialog(nullptr, QStringLiteral("Silent"));
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Silent(0)"));
}

void TestSketchMaterialDialog::keepsTheCacheWithinItsBound()
{
    CatalogueService service;
    QVERIFY(service.start(QStringLiteral("six")));
    { SketchMaterialDialog four(nullptr, QStringLiteral("Four")); }
    // Room for one reply only: the next one pushes "Four" out.
    SketchGlobals::materialCache.setCapacity(SketchGlobals::materialCache.size() + 64);
    { SketchMaterialDialog b(nullptr, QStringLiteral("B")); }
    // Only "B" remains, so "Four" was evicted and not "B".
    QCOMPARE(SketchGlobals::materialCache.keys(), QList<QString>{QStringLiteral("B")});
    QVERIFY(SketchGlobals::materialCache.size() <= SketchGlobals::materialCache.capacity());
    { SketchMaterialDialog four(nullptr, QStringLiteral("Four")); }
    // Three requests: "Four", "B", and "Four" again, because the eviction forced a refetch.
    QCOMPARE(service.materialRequests(), 3);
}

// A material file reply is held to the bounds of the list's: at most the
// bound's bytes and materials, else nothing, as a failed request: no box,
// nothing cached.
void TestSketchMaterialDialog::refusesAFileBeyondTheCataloguesBounds_data()
{
    // The columns are: the element pattern repeated in the reply, how many times it is repeated,
    // the byte size to pad past (0 for none), and how many materials must be shown.
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<int>("count");
    QTest::addColumn<qint64>("padding");
    QTest::addColumn<int>("shown");
    const int most = MaterialCatalogueRequest::maxEntries;
    QTest::newRow("as many materials as a reply may bring") << QByteArray("<Material Guid=\"{%1}\"/>") << most
                                                             << qint64(0) << most;
    QTest::newRow("one material more") << QByteArray("<Material Guid=\"{%1}\"/>") << most + 1 << qint64(0) << 0;
    // A million four-byte elements make about 4,000,000 bytes. The row expects nothing shown even
    // though none of them is a Material element.
    QTest::newRow("a million empty elements in 4 MB") << QByteArray("<M/>") << 1000000 << qint64(0) << 0;
    // Padding to maxReplySize makes the reply one byte longer than that bound, while holding a
    // single material.
    QTest::newRow("one material, the reply a byte beyond the bound")
        << QByteArray("<Material Guid=\"{%1}\"/>") << 1 << qint64(MaterialCatalogueRequest::maxReplySize) << 0;
}

void TestSketchMaterialDialog::refusesAFileBeyondTheCataloguesBounds()
{
    QFETCH(QByteArray, entry);
    QFETCH(int, count);
    QFETCH(qint64, padding);
    QFETCH(int, shown);
    QByteArray reply = "<MaterialFile Name=\"Big\">";
    for (int index = 0; index < count; ++index)
        reply += entry.contains("%1") ? QString::fromLatin1(entry).arg(index).toLatin1() : entry;
    reply += "</MaterialFile>";
    if (padding > 0)
        reply += QByteArray(int(padding - reply.size() + 1), ' ');
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("reply.xml")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(reply) == reply.size());
    file.close();
    CatalogueService service;
    // The service starts from an empty catalogue. The material path serves this file as its reply.
    QVERIFY(service.start(QStringLiteral("empty"), {{"/Services/MaterialGet.ashx", fakeanswer::file(file.fileName())}}));

    BoxRecorder boxes;
    SketchMaterialDialog dialog(nullptr, QStringLiteral("Big"));
    QCOMPARE(dialog.materialFile()->materials().size(), shown);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Big(%1)").arg(shown));
    QCOMPARE(dialog.grid()->itemCount(), shown);
    // A refused reply shows no box at all. The failure message lists any box that did appear.
    QVERIFY2(boxes.boxes.isEmpty(), qPrintable(boxes.boxes.join(';')));
    // The reply is cached only when it was accepted.
    QCOMPARE(SketchGlobals::materialCache.contains(QStringLiteral("Big")), shown > 0);
}

void TestSketchMaterialDialog::laysOutTheButtonAndSquareCells()
{
    CatalogueService service;
    QVERIFY(service.start(QStringLiteral("six")));
    SketchMaterialDialog dialog(nullptr, QStringLiteral("Four"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QWidget *central = dialog.centralWidget();
    const int w = central->width();
    const int h = central->height();
    // The button is placed around the centre: x is w/2 - 50 with width 108, at y 6 with height 25.
    QCOMPARE(dialog.downloadButton()->geometry(), QRect(w / 2 - 50, 6, 108, 25));
    // The grid sits at x 8 and y 36, which is below the button's bottom at 31. w - 16 leaves 8
    // pixels on each side, and h - 44 is the 36 on top plus 8 below.
    QCOMPARE(dialog.grid()->geometry(), QRect(8, 36, w - 16, h - 44));
    // Every row must be as tall as the first column is wide, so cells are square. The check that
    // the side is above 100 shows real room is used.
    const int side = dialog.grid()->columns().first()->width();
    QVERIFY(side > 100);
    for (const SkinGridRow *row : dialog.grid()->rows())
        QCOMPARE(row->height(), side);

    // Enough rows for the scroll bar, which narrows the columns: still square.
    QString many = QStringLiteral("<MaterialFile Name=\"Many\">");
    // Twelve materials in three columns make four rows, more than this dialog shows without
    // scrolling.
    for (int index = 0; index < 12; ++index)
        many += QStringLiteral("<Material Guid=\"{m%1}\"/>").arg(index);
    // Putting the text straight into the cache under "Many" makes the dialog open it with no
    // request. The count of 1 below, for "Four", confirms this.
    SketchGlobals::materialCache.insert(QStringLiteral("Many"), many + QStringLiteral("</MaterialFile>"));
    SketchMaterialDialog scrolled(nullptr, QStringLiteral("Many"));
    QCOMPARE(scrolled.windowTitle(), QStringLiteral("Many(12)"));
    scrolled.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scrolled));
    QVERIFY(scrolled.grid()->verticalScrollBar()->isVisible());
    const int narrower = scrolled.grid()->columns().first()->width();
    // The scroll bar takes width from the columns. The rows follow, so the smaller cells stay
    // square.
    QVERIFY(narrower < side);
    for (const SkinGridRow *row : scrolled.grid()->rows())
        QCOMPARE(row->height(), narrower);
    QCOMPARE(service.materialRequests(), 1);

    // A clicked cell shows the highlight behind its shapes.
    gridfixture::click(dialog.grid(), dialog.grid()->cellRect(1, 0).topLeft() + QPoint(3, 3));
    const QImage image = dialog.grid()->grab().toImage();
    QVERIFY(sameColor(image, dialog.grid()->cellRect(1, 0).left() + 3, 3, skinHighlightColor));
    QVERIFY(sameColor(image, dialog.grid()->cellRect(0, 0).left() + 3, 3, Qt::white));

    // On a screen of a device pixel ratio of 2 a cell's thumbnail is made
    // on its pixels, twice the cell's each way; back at ratio 1, anew.
    auto *material = qobject_cast<SketchMaterial *>(dialog.grid()->cellData(0, 0));
    QVERIFY(material && material->thumbnail());
    // The size at the current ratio is the base for both renders that follow.
    const QSize cellSize = material->thumbnail()->size();
    for (qreal ratio : {2.0, 1.0}) {
        // The target image is the grid's size scaled by the ratio: a 300 by 200 grid gives 600 by
        // 400 at ratio 2.
        QImage screen((QSizeF(dialog.grid()->size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        screen.setDevicePixelRatio(ratio);
        dialog.grid()->render(&screen);
        QVERIFY(material->thumbnail());
        // Rendering rebuilds the thumbnail at the cell's size times the ratio. Back at ratio 1, it
        // returns to the base size.
        QCOMPARE(material->thumbnail()->size(), (QSizeF(cellSize) * ratio).toSize());
        QCOMPARE(material->thumbnail()->devicePixelRatio(), ratio);
    }
}

void TestSketchMaterialDialog::downloadClosesThenImports()
{
    CatalogueService service;
    QVERIFY(service.start(QStringLiteral("six")));
    LibraryFolder library;
    QVERIFY(library.isValid());
    SketchMaterialBox box;

    QStringList events;
    SketchMaterialDialog *running = nullptr;
    SkinDialog::ScopedAnswerHook hook([&](SkinDialog *dialog) {
        // For the entry dialog, the hook clicks Download and records "after click" only once the
        // click returns. It answers with whatever result the click left.
        if (auto *entry = qobject_cast<SketchMaterialDialog *>(dialog)) {
            running = entry;
            QTest::mouseClick(entry->downloadButton(), Qt::LeftButton);
            events.append(QStringLiteral("after click"));
            return entry->result();
        }
        // The dialog has ended (result 2) before the panel reports.
        events.append(QStringLiteral("%1|%2|%3").arg(dialog->windowTitle(),
                                                     qobject_cast<SkinMessageBox *>(dialog)->text())
                          .arg(running ? running->result() : -1));
        return int(SkinDialog::ResultOk);
    });
    SketchMaterialDialog dialog(nullptr, QStringLiteral("Four"));
    dialog.setMaterialBox(&box);
    QCOMPARE(dialog.exec(), 2);
    // The "Finished" box is recorded before "after click", so the import and its report happen
    // within the click. The result of 2 was already set by then.
    QCOMPARE(events, (QStringList{"Finished|4 materials are imported.|2", "after click"}));
    QCOMPARE(box.materialFile()->materials().size(), 4);
    // The import reaches both the panel and the library folder: four materials in each.
    QCOMPARE(library.libraryEntries().size(), 4);
    for (const SketchMaterial *material : dialog.materialFile()->materials())
        QVERIFY(material->isImported());
}

void TestSketchMaterialDialog::importsAFileWholeOrNotAtAll_data()
{
    QTest::addColumn<int>("levels");
    QTest::addColumn<QString>("name");
    // The rows sit at the readers' nesting limit and one level past it.
    const int limit = SketchShape::MaxReadNesting;
    QTest::newRow("groups at the limit") << limit << "tower";
    QTest::newRow("groups past the limit") << limit + 1 << "tower";
    // The name is the service's text, told as it is whatever it holds.
    QTest::newRow("groups past the limit, a name holding %1") << limit + 1 << "sale 100%1 off %2";
}

// A catalogue entry whose material holds shapes deeper than the shape
// readers go would be shown and imported without them: it is refused as a
// file that does not read is, nothing shown, nothing imported, and an
// "Error" box says why.
void TestSketchMaterialDialog::importsAFileWholeOrNotAtAll()
{
    QFETCH(int, levels);
    QFETCH(QString, name);
    // The reply starts with one plain material holding a single shape. A whole import therefore
    // brings 2 materials: this one and the deep one.
    QString reply = QStringLiteral("<MaterialFile Name=\"Deep\"><Material Guid=\"{plain}\" Size=\"10,10\">"
                                   "<Shape Points=\"0,0;10,0;10,10\"/></Material>");
    {
        SketchDocument scratch(nullptr);
        // The chain is built in a scratch document and written by the material's own XML writer.
        // The reply thus holds exactly the requested depth.
        SketchShape *deep = addGroupChain(scratch.layers().first(), QRectF(0, 0, 60, 40), levels);
        SketchMaterial material(SketchMaterialRole, {deep}, true);
        material.setGuid(QStringLiteral("{deep}"));
        material.setName(name);
        QDomDocument document;
        QDomElement element = document.createElement(QStringLiteral("Material"));
        material.writeXml(element);
        reply += XmlTextWriter::elementText(element);
    }
    reply += QStringLiteral("</MaterialFile>");
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("reply.xml")));
    // Written as UTF-8, so the name's text reaches the service as it was set.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(reply.toUtf8()) > 0);
    file.close();
    CatalogueService service;
    QVERIFY(service.start(QStringLiteral("empty"), {{"/Services/MaterialGet.ashx", fakeanswer::file(file.fileName())}}));
    LibraryFolder library;
    QVERIFY(library.isValid());
    SketchMaterialBox box;

    QStringList shown;
    SkinDialog::ScopedAnswerHook hook([&](SkinDialog *dialog) {
        if (auto *entry = qobject_cast<SketchMaterialDialog *>(dialog)) {
            QTest::mouseClick(entry->downloadButton(), Qt::LeftButton);
            return entry->result();
        }
        shown.append(dialog->windowTitle() + QLatin1Char('|') + qobject_cast<SkinMessageBox *>(dialog)->text());
        return int(SkinDialog::ResultOk);
    });
    SketchMaterialDialog dialog(nullptr, QStringLiteral("Deep"));
    dialog.setMaterialBox(&box);
    // A depth equal to the limit still reads whole; only a depth beyond it is refused.
    const bool whole = levels <= SketchShape::MaxReadNesting;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Deep(%1)").arg(whole ? 2 : 0));
    QCOMPARE(dialog.exec(), 2);
    // A refusal says which material and why, once, as the dialog opens.
    QStringList said;
    if (!whole) {
        said << QStringLiteral("Error|The material file \"Deep\" holds the material \"%1\" whose shapes lie more "
                               "than 64 groups and frames deep,\nmore than can be read, so nothing of the file can be "
                               "imported.")
                    .arg(name);
    }
    // Even a refused file ends with a "Finished" box, reporting 0 materials imported.
    said << QStringLiteral("Finished|%1 materials are imported.").arg(whole ? 2 : 0);
    QCOMPARE(shown, said);
    QCOMPARE(box.materialFile()->materials().size(), whole ? 2 : 0);
    // The refused file is not cached, so a later opening would ask the service again.
    QCOMPARE(SketchGlobals::materialCache.contains(QStringLiteral("Deep")), whole);
    if (whole) {
        const SketchMaterial *imported = box.materialFile()->materials().last();
        QCOMPARE(imported->guid(), QStringLiteral("{deep}"));
        // The deepest nesting equals the requested levels, so the imported shapes were neither
        // flattened nor cut.
        QCOMPARE(SketchShape::deepestNesting(imported->shapes()), levels);
    }
}

// A preview picked with the mouse, then Return on the focused widget, as
// real events: "Download" answers it.
void TestSketchMaterialDialog::returnDownloads()
{
    CatalogueService service;
    QVERIFY(service.start(QStringLiteral("six")));
    LibraryFolder library;
    QVERIFY(library.isValid());
    SketchMaterialBox box;
    QStringList boxes;
    bool stayedOpen = false;
    SkinDialog::ScopedAnswerHook hook([&](SkinDialog *dialog) {
        auto *entry = qobject_cast<SketchMaterialDialog *>(dialog);
        if (!entry) {
            boxes.append(qobject_cast<SkinMessageBox *>(dialog)->text());
            return int(SkinDialog::ResultOk);
        }
        // Key events go to the focus widget, so the dialog must be shown and active first. If it
        // never becomes active, the hook returns without acting, and the checks below then fail.
        entry->show();
        if (!QTest::qWaitForWindowActive(entry))
            return entry->result();
        gridfixture::click(entry->grid(), entry->grid()->cellRect(1, 0).topLeft() + QPoint(3, 3));
        QWidget *focused = QApplication::focusWidget();
        // Return goes to the focused widget when it lies inside the dialog, and to the dialog
        // itself otherwise.
        QTest::keyClick(focused && entry->isAncestorOf(focused) ? focused : entry, Qt::Key_Return);
        // Visibility is read right after Return. Download must have closed the dialog by then.
        stayedOpen = entry->isVisible();
        return entry->result();
    });
    SketchMaterialDialog dialog(nullptr, QStringLiteral("Four"));
    dialog.setMaterialBox(&box);
    dialog.exec();
    QVERIFY(!stayedOpen);
    // Exactly one box appears, the import report, with no error before it.
    QCOMPARE(boxes, QStringList{"4 materials are imported."});
    QCOMPARE(box.materialFile()->materials().size(), 4);
}

void TestSketchMaterialDialog::escapeImportsNothing()
{
    CatalogueService service;
    QVERIFY(service.start(QStringLiteral("six")));
    LibraryFolder library;
    SketchMaterialBox box;
    QStringList events;
    SkinDialog::ScopedAnswerHook hook([&](SkinDialog *dialog) {
        events.append(dialog->windowTitle());
        if (qobject_cast<SketchMaterialDialog *>(dialog))
            QTest::keyClick(dialog, Qt::Key_Escape);
        return dialog->result();
    });
    SketchMaterialDialog dialog(nullptr, QStringLiteral("Four"));
    dialog.setMaterialBox(&box);
    QCOMPARE(dialog.exec(), 2);
    // Only the entry dialog was shown, with no "Finished" box, so no import ran.
    QCOMPARE(events, QStringList{"Four(4)"});
    QVERIFY(box.materialFile()->materials().isEmpty());
    // The library path is never created when nothing is imported.
    QVERIFY(!QFile::exists(library.libraryPath()));
}

void TestSketchMaterialDialog::deletesItsFileWithItself()
{
    CatalogueService service;
    QVERIFY(service.start(QStringLiteral("six")));
    // A snapshot of the material counters. Every dialog below must undo what it adds once it is
    // destroyed.
    const MaterialCounts before;
    {
        SketchMaterialDialog dialog(nullptr, QStringLiteral("Four"));
        // While the dialog lives, it holds exactly one more material file.
        QCOMPARE(SketchGlobals::MaterialFileCount, before.files + 1);
    }
    {
        // Without a panel "Download" only closes.
        SketchMaterialDialog dialog(nullptr, QStringLiteral("B"));
        // With no panel set, the click ends the dialog with result 2 and imports nothing.
        dialog.downloadButton()->click();
        QCOMPARE(dialog.result(), 2);
    }
    // After both dialogs are gone, the counters match the snapshot. Otherwise the failure message
    // describes the current counts.
    QVERIFY2(MaterialCounts() == before, qPrintable(describe(MaterialCounts())));
}

// Creates the application object and runs the slots of this class as one test program.
QTEST_MAIN(TestSketchMaterialDialog)
#include "tst_sketchmaterialdialog.moc"
