/*
 * Implements the image swatch. A left click, a press key or the menu's "Open..." runs
 * openImageFile. openImageFile gets a name from askForFile, asks whether to compress, and loads
 * the file into a separate brush. Only on success does it copy the picture into m_brush, repaint
 * and emit through onSelectedBrushChanged. "Clear" and Delete empty the picture by the same route.
 * The file dialog hook is one function-local static, so setting it through any path changes it for
 * every instance. Painting layers the themed background, the inset picture, the dotted pressed
 * outline and the focus frame, in that order.
 */
#include "skin/controls/skinimagecontrol.h"

#include "model/sketchglobals.h"
#include "skin/windows/skinmessagebox.h"
#include "skin/windows/skinpainting.h"
#include "skin/windows/skinplatformdialogs.h"

#include <QCursor>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

namespace {

// Initialised on the first call; both static accessors and every control read and write this
// single object.
SkinImageControl::FileDialogHook &installedHook()
{
    static SkinImageControl::FileDialogHook hook;
    return hook;
}

// What "Yes, compress" does to both sides of a large picture.
constexpr float CompressedScale = 0.3f;

} // namespace

SkinImageControl::SkinImageControl(QWidget *parent)
    : QWidget(parent)
    , m_brush(SkinBrushImage)
{
    // Mouse events this widget does not handle stop here instead of reaching the parent widget.
    setAttribute(Qt::WA_NoMousePropagation);
    // The menu and its two actions are children of the control and are deleted with it.
    m_contextMenu = new QMenu(this);
    m_openAction = m_contextMenu->addAction(tr("Open..."));
    m_contextMenu->addSeparator();
    m_clearAction = m_contextMenu->addAction(tr("Clear"));
    connect(m_openAction, &QAction::triggered, this, &SkinImageControl::openImageFile);
    connect(m_clearAction, &QAction::triggered, this, &SkinImageControl::clearSelectedImage);
}

void SkinImageControl::setFileDialogHook(const FileDialogHook &hook)
{
    installedHook() = hook;
}

SkinImageControl::FileDialogHook SkinImageControl::fileDialogHook()
{
    return installedHook();
}

void SkinImageControl::setSelectedBrush(const SkinBrush &brush)
{
    // Only the bytes of the picture are copied, so m_brush keeps the image type from the
    // constructor even when `brush` is of another type.
    m_brush.setImageData(brush.imageData());
}

QString SkinImageControl::askForFile()
{
    const QString caption = tr("Images");
    const QString filter = tr("Images(%1)").arg(SketchGlobals::imageFilter);
    const QString lastFolder = SkinPlatformDialogs::lastFolder();
    // An empty remembered folder, as before any dialog of the session, falls back to the home
    // folder.
    const QString directory = lastFolder.isEmpty() ? QDir::homePath() : lastFolder;
    QString fileName;
    // A copy: the hook may replace itself while it answers.
    if (const FileDialogHook hook = installedHook())
        fileName = hook(this, caption, directory, filter);
    else
        fileName = SkinPlatformDialogs::getOpenFileNames(this, caption, directory, filter, QFileDialog::ExistingFile)
                       .value(0);
    // Runs with the result whether or not a file was chosen.
    SkinPlatformDialogs::rememberFolderOf(fileName);
    return fileName;
}

void SkinImageControl::openImageFile()
{
    // The wait cursor covers the dialog, the question and the load, and every return path below
    // puts the arrow back.
    setCursor(Qt::WaitCursor);
    const QString fileName = askForFile();
    if (fileName.isEmpty()) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    const int answer = SkinMessageBox::question(this, tr("Confirm"), tr("Images need to be compressed automatically?"),
                                                SkinMessageBox::ButtonsYesNo);
    // "Yes" passes 0.3 to loadImageFile. Any other answer, including closing the box, passes 1.0
    // and loads the picture unscaled.
    const float scale = answer == SkinMessageBox::ResultYes ? CompressedScale : 1.0f;
    // Loaded aside first: a file that does not read must not cost the
    // picture the brush has, nor be reported as a change.
    SkinBrush loaded(SkinBrushImage);
    QString error;
    // Success is judged on the value returned; on failure `error` holds the reason shown in the
    // warning.
    if (!loaded.loadImageFile(fileName, scale, &error).isValid()) {
        // The arrow comes back before the warning, so the box is not shown under a wait cursor.
        setCursor(Qt::ArrowCursor);
        SkinMessageBox::warning(this, tr("Warning"),
                                tr("The image file \"%1\" cannot be read: %2.")
                                    .arg(QDir::toNativeSeparators(fileName), error),
                                SkinMessageBox::ButtonsOk);
        return;
    }
    // The picture is stored and a repaint scheduled before the signals go out, so listeners
    // already see the new brush.
    m_brush.setImageData(loaded.imageData());
    update();
    onSelectedBrushChanged();
    setCursor(Qt::ArrowCursor);
}

void SkinImageControl::clearSelectedImage()
{
    // An empty byte array means no picture; the signals fire even if there was none before.
    m_brush.setImageData(QByteArray());
    update();
    onSelectedBrushChanged();
}

void SkinImageControl::onSelectedBrushChanged()
{
    // The explicit copy is emitted, not the member, and the valued overload goes before the plain
    // one.
    emit selectedBrushChanged(SkinBrush(m_brush));
    emit selectedBrushChanged();
}

void SkinImageControl::mousePressEvent(QMouseEvent *)
{
    // Any button shows the pressed outline; only the release decides what happens.
    m_pressed = true;
    update();
}

void SkinImageControl::mouseReleaseEvent(QMouseEvent *event)
{
    // Cleared before the dialog or menu opens, so the outline is gone when the scheduled repaint
    // runs while they are up.
    m_pressed = false;
    update();
    if (event->button() == Qt::LeftButton) {
        openImageFile();
    } else if (event->button() == Qt::RightButton) {
        // "Clear" is disabled while there is no picture, which isTransparent reports.
        m_clearAction->setEnabled(!m_brush.isTransparent());
        // exec blocks until the menu closes; a chosen action runs its connected slot before it
        // returns.
        m_contextMenu->exec(QCursor::pos());
    }
}

void SkinImageControl::keyPressEvent(QKeyEvent *event)
{
    // Keys that isSkinPressKey accepts act like a left click.
    if (isSkinPressKey(event)) {
        event->accept();
        openImageFile();
    } else if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        event->accept();
        // As the menu's "Clear", which is there only for a picture.
        if (!m_brush.isTransparent())
            clearSelectedImage();
    } else {
        // The base class ignores the event, so it goes on to the parent.
        QWidget::keyPressEvent(event);
    }
}

void SkinImageControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawSkinStyledBackground(this, painter);
    // Inset one pixel on every side: a 40 x 30 swatch fills the picture into (1, 1, 38, 28).
    if (!m_brush.isTransparent())
        m_brush.fillRect(&painter, QRectF(1, 1, width() - 2, height() - 2));
    if (m_pressed) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // The outline's last column and row are W - 6 and H - 6.
        painter.drawRect(QRect(4, 4, width() - 10, height() - 10));
    }
    // Drawn last so the frame stays on top of the picture and the outline.
    if (hasFocus())
        paintSkinFocusFrame(painter, rect());
}
