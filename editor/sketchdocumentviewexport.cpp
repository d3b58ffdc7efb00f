// SketchDocumentView: writing the page, its layers or the selected shapes to
// PNG, JPEG or BMP files.
#include "editor/sketchdocumentview.h"

#include "model/files/filehelpers.h"
#include "model/sketchdocument.h"
#include "skin/windows/skinmessagebox.h"

#include <QDir>
#include <QFileInfo>

namespace {

// "PNG", "JPG", "BMP", or whatever suffix was typed: it decides the
// background of the picture, while the encoder goes by the same suffix.
QString imageFormatOf(const QString &fileName)
{
    // QFileInfo::suffix() takes the text after the last dot of the file name, so "page.v2.png"
    // gives "PNG" and "shot.Jpg" gives "JPG".
    return QFileInfo(fileName).suffix().toUpper();
}

} // namespace

QString SketchDocumentView::askImageFileName()
{
    const QString filter = tr("PNG Images(*.png);;JPEG Images(*.jpg);;Bitmap Images(*.bmp)");
    // An installed asker takes the place of the dialog, with the same title and filter. In both
    // cases an empty name means no file was chosen, and every caller then stops before rendering.
    if (m_saveFileNameAsker)
        return m_saveFileNameAsker(this, tr("Save"), title(), filter);
    return getSaveFileNameWithSuffix(this, tr("Save"), title(), filter);
}

void SketchDocumentView::reportImageExportFailure(const QString &fileName, const QString &failure)
{
    const QString shown = QDir::toNativeSeparators(fileName);
    // The message shows the path with native separators, but the signal below carries the name as
    // it was given. An empty failure text gets the shorter message without a reason.
    SkinMessageBox::warning(this, tr("Save"),
                            failure.isEmpty() ? tr("The image could not be written to %1.").arg(shown)
                                              : tr("The image could not be written to %1: %2").arg(shown, failure),
                            SkinMessageBox::ButtonsOk);
    emit imageExportFailed(fileName);
}

void SketchDocumentView::exportToImage()
{
    const QString fileName = askImageFileName();
    if (fileName.isEmpty())
        return;
    QString failure;
    // The export from the menu never draws the border. Only the file-level call lets the caller
    // choose it.
    if (!exportToImageFile(fileName, false, &failure))
        reportImageExportFailure(fileName, failure);
}

bool SketchDocumentView::exportToImageFile(const QString &fileName, bool drawBorder, QString *failure)
{
    // An empty name returns false before anything is rendered, and failure is left as it was.
    // Otherwise saveImageToFile reports its own reason through failure.
    if (fileName.isEmpty())
        return false;
    return saveImageToFile(document()->renderToImage(drawBorder, imageFormatOf(fileName)), fileName, failure);
}

void SketchDocumentView::exportLayersToImages()
{
    const QString fileName = askImageFileName();
    if (fileName.isEmpty())
        return;
    QString failure;
    if (!exportLayersToImageFiles(fileName, &failure))
        reportImageExportFailure(fileName, failure);
}

bool SketchDocumentView::exportLayersToImageFiles(const QString &fileName, QString *failure)
{
    if (fileName.isEmpty())
        return false;
    const QString format = imageFormatOf(fileName);
    QString firstFailure;
    // The whole page is written first, under the chosen name, and then each layer under a numbered
    // name. The loop goes on past a failure, so every file is still tried. firstFailure is
    // replaced only while everything so far has been written, so the reason reported belongs to
    // the earliest failing file.
    bool written = savePixmapToFile(renderToPixmap(true, format), fileName, &firstFailure);
    const int count = layers().size();
    for (int i = 0; i < count; ++i) {
        const QPixmap layer = renderLayerToPixmap(i, true, format);
        QString layerFailure;
        const bool layerWritten = savePixmapToFile(layer, layerImageFileName(fileName, i + 1), &layerFailure);
        if (!layerWritten && written)
            firstFailure = layerFailure;
        written = layerWritten && written;
    }
    if (failure)
        *failure = written ? QString() : firstFailure;
    return written;
}

QString SketchDocumentView::layerImageFileName(const QString &fileName, int number)
{
    const QString tag = QStringLiteral("[%1]").arg(number);
    // Only the file name's own dot counts: a dotted folder name is left
    // alone, and a name without a suffix gets the number at its end, so a
    // layer never replaces the page picture.
    const int nameStart = qMax(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\'))) + 1;
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    // For example, "out/page.png" with number 2 gives "out/page[2].png", and "my.dir/page" gives
    // "my.dir/page[2]". For ".png" the dot sits at nameStart, so the result is ".png[2]".
    if (dot <= nameStart)
        return fileName + tag;
    return fileName.left(dot) + tag + fileName.mid(dot);
}

void SketchDocumentView::exportShapeToImage()
{
    // Without an editable selection no dialog is shown at all.
    if (editableSelectedShapes().isEmpty())
        return;
    const QString fileName = askImageFileName();
    if (fileName.isEmpty())
        return;
    QString failure;
    if (!exportShapeToImageFile(fileName, &failure))
        reportImageExportFailure(fileName, failure);
}

bool SketchDocumentView::exportShapeToImageFile(const QString &fileName, QString *failure)
{
    // The file-level call checks again because it can be reached without going through
    // exportShapeToImage.
    if (fileName.isEmpty() || editableSelectedShapes().isEmpty())
        return false;
    return savePixmapToFile(renderSelectedShapesToPixmap(false, imageFormatOf(fileName)), fileName, failure);
}

QPixmap SketchDocumentView::renderSelectedShapesToPixmap(bool drawBorder, const QString &imageFormat)
{
    // Every selected shape is handed on here, not only the editable ones that the callers above
    // check for.
    return document()->renderShapesToPixmap(selectedShapes(), drawBorder, imageFormat);
}
