// The print preview: its layout at 800 x 500, the zoom buttons, and the
// forwarding of the preview's page requests to whoever paints the pages.
#include "skin/windows/skinprintpreviewdialog.h"

#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Paints one rectangle on every page asked for and counts the requests.
class PagePainter : public QObject
{
    Q_OBJECT

public:
    // Counts every paint request, so the tests can wait for a new one.
    int requests = 0;
    QPrinter *lastPrinter = nullptr;

public slots:
    void paintPages(QPrinter *printer)
    {
        ++requests;
        lastPrinter = printer;
        // One QPainter on the printer paints a single page, which gives the preview one page.
        QPainter painter(printer);
        painter.fillRect(QRect(20, 20, 100, 60), Qt::black);
    }
};

QPushButton *button(const SkinPrintPreviewDialog &dialog, const QString &text)
{
    // Only the command bar's buttons are searched, matched by their visible text.
    for (QPushButton *candidate : dialog.commandBar()->findChildren<QPushButton *>()) {
        if (candidate->text() == text)
            return candidate;
    }
    return nullptr;
}

} // namespace

class TestSkinPrintPreviewDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void laysOutTheBarAndThePreview();
    void stepsTheZoomAndComesBack();
    void forwardsEveryPageRequest();
    void printsThroughTheSamePainter();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QPrinter> m_printer;
};

void TestSkinPrintPreviewDialog::init()
{
    // A fresh directory per test, so each PDF is written somewhere new.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // PDF output means Print writes a file instead of reaching a printing device.
    m_printer = std::make_unique<QPrinter>(QPrinter::ScreenResolution);
    m_printer->setOutputFormat(QPrinter::PdfFormat);
    m_printer->setOutputFileName(m_dir->filePath(QStringLiteral("preview.pdf")));
}

void TestSkinPrintPreviewDialog::cleanup()
{
    // The printer goes first so its output file is released before the directory holding it is
    // removed.
    m_printer.reset();
    m_dir.reset();
}

void TestSkinPrintPreviewDialog::laysOutTheBarAndThePreview()
{
    SkinPrintPreviewDialog dialog(m_printer.get());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Print Preview"));
    QCOMPARE(dialog.printer(), m_printer.get());
    dialog.resize(800, 500);
    dialog.show();
    // 800 x 500 leaves 782 x 464 for the central widget: 18 px less across and 36 px less down.
    QCOMPARE(dialog.centralWidget()->size(), QSize(782, 464));
    QCOMPARE(dialog.commandBar()->objectName(), QStringLiteral("commandBar"));
    QCOMPARE(dialog.commandBar()->geometry(), QRect(0, 0, 782, 38));
    QCOMPARE(dialog.previewWidget()->objectName(), QStringLiteral("previewWidget"));
    // The preview fills the height below the 38 px bar: 464 - 38 = 426.
    QCOMPARE(dialog.previewWidget()->geometry(), QRect(0, 38, 782, 426));

    const QStringList texts{"Zoom: 50%", "Zoom: 100%", "Page Setup...", "Print"};
    // 22 px buttons at y 8 sit in the middle of the 38 px bar, with 7 px between them (8 + 90 + 7
    // = 105).
    const QList<QRect> places{{8, 8, 90, 22}, {105, 8, 90, 22}, {202, 8, 120, 22}, {329, 8, 90, 22}};
    for (int i = 0; i < texts.size(); ++i) {
        QPushButton *found = button(dialog, texts.at(i));
        QVERIFY2(found, qPrintable(texts.at(i)));
        QCOMPARE(found->geometry(), places.at(i));
    }
}

void TestSkinPrintPreviewDialog::stepsTheZoomAndComesBack()
{
    SkinPrintPreviewDialog dialog(m_printer.get());
    // The dialog starts at 50% without being shown.
    QCOMPARE(dialog.previewWidget()->zoomFactor(), 0.5);
    button(dialog, QStringLiteral("Zoom: 100%"))->click();
    QCOMPARE(dialog.previewWidget()->zoomFactor(), 1.0);
    button(dialog, QStringLiteral("Zoom: 50%"))->click();
    QCOMPARE(dialog.previewWidget()->zoomFactor(), 0.5);
}

void TestSkinPrintPreviewDialog::forwardsEveryPageRequest()
{
    SkinPrintPreviewDialog dialog(m_printer.get());
    PagePainter painter;
    // String-based connect, which needs PagePainter's Q_OBJECT and its slots section.
    connect(&dialog, SIGNAL(paintRequested(QPrinter *)), &painter, SLOT(paintPages(QPrinter *)));
    dialog.resize(800, 500);
    dialog.show();
    // The first request follows the show, so the test polls for up to five seconds.
    QTRY_VERIFY_WITH_TIMEOUT(painter.requests >= 1, 5000);
    QVERIFY(painter.lastPrinter);
    // The painter's single fillRect gives one page.
    QCOMPARE(dialog.previewWidget()->pageCount(), 1);

    // A refresh, as after an accepted page setup, asks again.
    const int before = painter.requests;
    dialog.previewWidget()->updatePreview();
    QTRY_VERIFY_WITH_TIMEOUT(painter.requests > before, 5000);
    dialog.close();
}

void TestSkinPrintPreviewDialog::printsThroughTheSamePainter()
{
    SkinPrintPreviewDialog dialog(m_printer.get());
    PagePainter painter;
    connect(&dialog, SIGNAL(paintRequested(QPrinter *)), &painter, SLOT(paintPages(QPrinter *)));
    // Printing happens inside the click, so the request count and the file can be checked straight
    // away without a wait.
    button(dialog, QStringLiteral("Print"))->click();
    QVERIFY(painter.requests >= 1);
    QCOMPARE(painter.lastPrinter, m_printer.get());
    QVERIFY(QFileInfo(m_printer->outputFileName()).size() > 0);
}

QTEST_MAIN(TestSkinPrintPreviewDialog)
#include "tst_skinprintpreviewdialog.moc"
