/*
 * Edits one brush on tabbed pages: a solid colour (a colour table, a slider, a pick button, and an
 * RGB button with its hidden text entry), three gradient pages (stop slider, colour picker,
 * preview) and an image page. The current tab index is the brush type, so the pages must be added
 * in the order of the SkinBrush type values; selectedBrush composes the brush from the current
 * page alone. The child controls' signals are collected into three pairs, changing, changed and
 * accepted, each emitted first without and then with the composed brush. setSelectedBrush loads
 * one brush into every page at once.
 */
#include "skin/controls/skinbrushcontrol.h"

#include "skin/controls/skinbrushpreview.h"
#include "skin/controls/skincolorpicker.h"
#include "skin/controls/skincolorslider.h"
#include "skin/controls/skincolortable.h"
#include "skin/controls/skingradientslider.h"
#include "skin/controls/skinimagecontrol.h"
#include "skin/controls/skinswatch.h"
#include "skin/windows/skinmenu.h"
#include "skin/windows/skintabcontrol.h"

#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

SkinBrushControl::SkinBrushControl(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_MouseTracking);

    m_tabControl = new SkinTabControl(this);
    // Tab reaches the fill-type tabs and the controls of the page shown,
    // in the order they stand; a click leaves the focus where it is.
    m_tabControl->setFocusPolicy(Qt::TabFocus);
    // Both slots run in the order connected: the context button is set for the new page before the
    // new page's brush is emitted as changed.
    connect(m_tabControl, &SkinTabControl::selectedIndexChanged, this,
            &SkinBrushControl::tabControlSelectedIndexChanged);
    connect(m_tabControl, &SkinTabControl::selectedIndexChanged, this, &SkinBrushControl::onSelectedBrushChanged);

    m_colorTableThemeMenu = new SkinMenu(m_tabControl);
    m_tabControl->setContextMenu(m_colorTableThemeMenu);
    // An action's place in this list is the palette number passed to the colour table: General 0,
    // Human 1, Nature 2.
    for (const QString &name : {tr("General"), tr("Human"), tr("Nature")}) {
        QAction *action = m_colorTableThemeMenu->addAction(name);
        connect(action, &QAction::triggered, this, [this, action] { onChangeColorTableTheme(action); });
        action->setCheckable(true);
        m_colorTableThemeActions.append(action);
    }
    // setChecked does not emit triggered, so no palette is set here.
    m_colorTableThemeActions.first()->setChecked(true);

    buildSolidPage();
    // The pointer members are passed by reference and filled in by the call, with this page's
    // slots for redrawing the preview and for colour picking.
    buildGradientPage(SkinBrushLinear, QStringLiteral(":/designs/images/FillLinear.png"), m_linearGradientSlider,
                      m_linearColorPicker, m_linearBrushPreview, &SkinBrushControl::onUpdateLinearBrushPreview,
                      &SkinBrushControl::onLinearColorPicking);
    buildGradientPage(SkinBrushRadial, QStringLiteral(":/designs/images/FillRadial.png"), m_radialGradientSlider,
                      m_radialColorPicker, m_radialBrushPreview, &SkinBrushControl::onUpdateRadialBrushPreview,
                      &SkinBrushControl::onRadialColorPicking);
    buildGradientPage(SkinBrushConical, QStringLiteral(":/designs/images/FillConical.png"), m_conicalGradientSlider,
                      m_conicalColorPicker, m_conicalBrushPreview, &SkinBrushControl::onUpdateConcialBrushPreview,
                      &SkinBrushControl::onConicalColorPicking);
    buildImagePage();

    // Needs every page built: it reaches all three gradient pickers.
    updateButtonIcons();
}

// A colour reaches the slider or the selected stop before the brush is
// composed: the child controls emit their valued signal first, and the
// connections below run in the order they are made.
void SkinBrushControl::buildSolidPage()
{
    // The first page becomes current by itself, without a signal.
    QWidget *page = m_tabControl->addPage(QIcon(QStringLiteral(":/designs/images/FillSolid.png")), false);
    m_colorTable = new SkinColorTable(page);
    m_colorSlider = new SkinColorSlider(page);
    m_pickColorButton = new QPushButton(page);
    m_rgbColorButton = new QPushButton(page);
    m_rgbColorEdit = new QLineEdit(page);
    // The entry takes the slider's exact rectangle (see resizeEvent) and is shown in its place by
    // toggleColorEntry.
    m_rgbColorEdit->hide();
    // In the strip's place, so in its place in the Tab order.
    setTabOrder(m_colorSlider, m_rgbColorEdit);
    for (QPushButton *button : {m_pickColorButton, m_rgbColorButton}) {
        button->setAttribute(Qt::WA_NoMousePropagation);
        button->setCursor(Qt::ArrowCursor);
    }

    connect(m_colorTable, qOverload<const QColor &>(&SkinColorTable::selectedColorChanged), m_colorSlider,
            &SkinColorSlider::setSelectedColor);
    // selectedBrush reads the slider, not the table.
    connect(m_colorTable, qOverload<>(&SkinColorTable::selectedColorChanged), this,
            &SkinBrushControl::onSelectedBrushChanged);
    connect(m_colorTable, qOverload<>(&SkinColorTable::selectedColorAccepted), this,
            &SkinBrushControl::onSelectedBrushAccepted);
    connect(m_colorSlider, &SkinColorSlider::selectedColorChanging, this, &SkinBrushControl::onSelectedBrushChanging);
    connect(m_colorSlider, &SkinColorSlider::selectedColorChanged, this, &SkinBrushControl::onSelectedBrushChanged);
    // While the entry is open this button acts as OK (see the tooltips in updateButtonIcons);
    // onColorPicking tells the cases apart.
    connect(m_pickColorButton, &QPushButton::clicked, this, &SkinBrushControl::onColorPicking);
    connect(m_rgbColorButton, &QPushButton::clicked, this, &SkinBrushControl::rgbColorButtonClicked);
}

void SkinBrushControl::buildGradientPage(int type, const QString &icon, SkinGradientSlider *&slider,
                                         SkinColorPicker *&picker, SkinBrushPreview *&preview, Slot updatePreview,
                                         Slot colorPicking)
{
    QWidget *page = m_tabControl->addPage(QIcon(icon), false);
    slider = new SkinGradientSlider(page);
    slider->setFocusPolicy(Qt::TabFocus);
    picker = new SkinColorPicker(page);
    picker->setBrushControl(this);
    // No swatch to focus: the stop under the keyboard opens its popup.
    picker->setFocusPolicy(Qt::NoFocus);
    preview = new SkinBrushPreview(page);
    // The preview draws the same type as the page's index.
    preview->setPreviewType(type);

    connect(slider, qOverload<const QColor &>(&SkinGradientSlider::selectedTrackerChanged), picker,
            &SkinColorPicker::setSelectedColor);
    connect(slider, &SkinGradientSlider::selectedTrackerMoving, this, &SkinBrushControl::onSelectedBrushChanging);
    connect(slider, &SkinGradientSlider::selectedTrackerMoved, this, &SkinBrushControl::onSelectedBrushChanged);
    connect(slider, &SkinGradientSlider::selectedTrackerClicked, picker, &SkinColorPicker::showPopup);
    // The preview is redrawn from the slider's gradient while a stop moves and after one is
    // deleted.
    connect(slider, &SkinGradientSlider::selectedTrackerMoving, this, updatePreview);
    connect(slider, &SkinGradientSlider::selectedTrackerDeleted, this, updatePreview);
    connect(slider, &SkinGradientSlider::selectedTrackerDeleted, this, &SkinBrushControl::onSelectedBrushChanged);
    // The picker's colour goes to the slider first, then the brush is emitted and the preview
    // redrawn, in the order connected, so both see the new stop colour.
    connect(picker, qOverload<const QColor &>(&SkinColorPicker::selectedColorChanged), slider,
            &SkinGradientSlider::setSelectedColor);
    connect(picker, qOverload<>(&SkinColorPicker::selectedColorChanged), this,
            &SkinBrushControl::onSelectedBrushChanged);
    connect(picker, qOverload<>(&SkinColorPicker::selectedColorChanged), this, updatePreview);
    connect(picker, &SkinColorPicker::colorPicking, this, colorPicking);
    // Geometry edited in the preview (centre, from, to) is reported like a stop change.
    connect(preview, qOverload<>(&SkinBrushPreview::selectedBrushChanged), this,
            &SkinBrushControl::onSelectedBrushChanged);
    connect(preview, qOverload<>(&SkinBrushPreview::selectedBrushChanging), this,
            &SkinBrushControl::onSelectedBrushChanging);
}

void SkinBrushControl::buildImagePage()
{
    QWidget *page = m_tabControl->addPage(QIcon(QStringLiteral(":/designs/images/FillImage.png")), false);
    m_imageControl = new SkinImageControl(page);
    m_imageControl->setFocusPolicy(Qt::TabFocus);
    // One change emits both changed and accepted, changed first.
    connect(m_imageControl, qOverload<>(&SkinImageControl::selectedBrushChanged), this,
            &SkinBrushControl::onSelectedBrushChanged);
    connect(m_imageControl, qOverload<>(&SkinImageControl::selectedBrushChanged), this,
            &SkinBrushControl::onSelectedBrushAccepted);
}

// --- The brush ----------------------------------------------------------------------

SkinBrush SkinBrushControl::gradientBrush(int type, const SkinGradientSlider *slider,
                                          const SkinBrushPreview *preview) const
{
    // Stops come from the slider, the geometry from the preview's brush.
    SkinBrush brush(type, slider->gradient());
    brush.setCenter(preview->brush().center());
    brush.setFrom(preview->brush().from());
    brush.setTo(preview->brush().to());
    return brush;
}

SkinBrush SkinBrushControl::selectedBrush() const
{
    // The index equals the brush type because of the order the pages were added.
    switch (m_tabControl->currentIndex()) {
    case SkinBrushSolid:
        return SkinBrush(m_colorSlider->selectedColor());
    case SkinBrushLinear:
        return gradientBrush(SkinBrushLinear, m_linearGradientSlider, m_linearBrushPreview);
    case SkinBrushRadial:
        return gradientBrush(SkinBrushRadial, m_radialGradientSlider, m_radialBrushPreview);
    case SkinBrushConical:
        return gradientBrush(SkinBrushConical, m_conicalGradientSlider, m_conicalBrushPreview);
    case SkinBrushImage: {
        // Only the image data is taken from the image control.
        SkinBrush brush(SkinBrushImage);
        brush.setImageData(m_imageControl->brush().imageData());
        return brush;
    }
    default:
        // For an index matching no type, such as -1 when no page is current.
        return SkinBrush::transparentBrush();
    }
}

void SkinBrushControl::showOnGradientPage(const SkinBrush &brush, SkinGradientSlider *slider,
                                          SkinColorPicker *picker, SkinBrushPreview *preview)
{
    slider->setGradient(brush.stops());
    picker->setSelectedColor(slider->selectedColor());
    preview->setSelectedBrush(brush);
}

void SkinBrushControl::setSelectedBrush(const SkinBrush &brush)
{
    const int type = brush.type();
    // A type out of range falls back to the solid page, e.g. type 7 shows solid.
    m_tabControl->setCurrentIndex(type >= SkinBrushSolid && type <= SkinBrushImage ? type : SkinBrushSolid);

    // A brush without stops (from a damaged file) reads as transparent here.
    const QColor first = brush.stops().firstColor();
    // The first stop's colour fills the solid page whatever the brush type.
    m_colorTable->setSelectedColor(first);
    m_colorSlider->setSelectedColor(first);
    // name() gives "#rrggbb"; upper-cased it reads e.g. "#FF8000".
    m_rgbColorEdit->setText(m_colorSlider->selectedColor().name().toUpper());

    // Every gradient page gets the same stops and geometry; only the page of the brush's type is
    // shown.
    showOnGradientPage(brush, m_linearGradientSlider, m_linearColorPicker, m_linearBrushPreview);
    showOnGradientPage(brush, m_radialGradientSlider, m_radialColorPicker, m_radialBrushPreview);
    showOnGradientPage(brush, m_conicalGradientSlider, m_conicalColorPicker, m_conicalBrushPreview);
    m_imageControl->setSelectedBrush(brush);
    update();
}

// --- Emitting -----------------------------------------------------------------------

void SkinBrushControl::onSelectedBrushChanged()
{
    // Keeps the entry's text in step with the slider on each change.
    if (m_tabControl->currentIndex() == SkinBrushSolid) {
        m_rgbColorEdit->setText(m_colorSlider->selectedColor().name().toUpper());
        // While the RGB entry is open the typed colour is not committed yet.
        if (!m_colorSlider->isVisible())
            return;
    }
    // Composed once so both signals carry the same brush.
    const SkinBrush brush = selectedBrush();
    emit selectedBrushChanged();
    emit selectedBrushChanged(brush);
}

void SkinBrushControl::onSelectedBrushAccepted()
{
    const SkinBrush brush = selectedBrush();
    emit selectedBrushAccepted();
    emit selectedBrushAccepted(brush);
}

void SkinBrushControl::onSelectedBrushChanging()
{
    const SkinBrush brush = selectedBrush();
    emit selectedBrushChanging();
    emit selectedBrushChanging(brush);
}

// --- Pages, palette and buttons -----------------------------------------------------

void SkinBrushControl::setContextButtonVisible(bool visible)
{
    // Kept so tabControlSelectedIndexChanged can combine it with the current page.
    m_contextButtonVisible = visible;
    m_tabControl->contextButton()->setVisible(visible);
    m_tabControl->updateTabs();
}

void SkinBrushControl::tabControlSelectedIndexChanged()
{
    // The button shows only on the solid page, and only when allowed.
    m_tabControl->contextButton()->setVisible(m_contextButtonVisible
                                              && m_tabControl->currentIndex() == SkinBrushSolid);
    m_tabControl->updateTabs();
}

void SkinBrushControl::setImageBrushEnabled(bool enabled)
{
    m_imageBrushEnabled = enabled;
    // Only disabling acts here: it takes the last page, the image page as the constructor builds
    // them.
    if (enabled || m_tabControl->pages().isEmpty())
        return;
    m_tabControl->pages().removeLast();
    // Clamps the current index; the taken page is hidden if it was shown.
    m_tabControl->setCurrentIndex(m_tabControl->currentIndex());
    m_tabControl->updateTabs();
}

void SkinBrushControl::onChangeColorTableTheme(QAction *source)
{
    for (QAction *action : qAsConst(m_colorTableThemeActions))
        action->setChecked(action == source);
    // indexOf gives the palette number, as set up in the constructor.
    m_colorTable->setPalette(m_colorTableThemeActions.indexOf(source));
}

void SkinBrushControl::rgbColorButtonClicked()
{
    // Switches between slider and entry; the icons then follow the new state.
    toggleColorEntry(m_colorSlider, m_rgbColorEdit);
    updateButtonIcons();
}

void SkinBrushControl::onColorPicking()
{
    // PickFromPage lets the owner pick a colour; EntryConfirmed re-emits the slider's changed
    // signal, which reaches onSelectedBrushChanged through the connection made in buildSolidPage.
    switch (pressColorPickButton(m_colorSlider, m_rgbColorEdit)) {
    case ColorPickOutcome::PickFromPage:
        emit colorPicking();
        break;
    case ColorPickOutcome::EntryConfirmed:
        updateButtonIcons();
        emit m_colorSlider->selectedColorChanged();
        break;
    case ColorPickOutcome::Nothing:
        break;
    }
}

void SkinBrushControl::onUpdateLinearBrushPreview()
{
    // Redraws the preview from the slider's current stops; the same holds for the radial and
    // conical slots below.
    m_linearBrushPreview->setSelectedGradient(m_linearGradientSlider->gradient());
}

void SkinBrushControl::onUpdateRadialBrushPreview()
{
    m_radialBrushPreview->setSelectedGradient(m_radialGradientSlider->gradient());
}

void SkinBrushControl::onUpdateConcialBrushPreview()
{
    m_conicalBrushPreview->setSelectedGradient(m_conicalGradientSlider->gradient());
}

void SkinBrushControl::onLinearColorPicking()
{
    // Passes the picker along so the receiver knows which page is picking.
    emit gradientColorPicking(m_linearColorPicker);
}

void SkinBrushControl::onRadialColorPicking()
{
    emit gradientColorPicking(m_radialColorPicker);
}

void SkinBrushControl::onConicalColorPicking()
{
    emit gradientColorPicking(m_conicalColorPicker);
}

void SkinBrushControl::updateButtonIcons()
{
    m_tabControl->updateButtonIcons();
    // isHidden reads the entry's own state; isVisible would be false whenever this control is not
    // shown.
    const bool entryOpen = !m_rgbColorEdit->isHidden();
    setColorEntryButtonIcons(m_pickColorButton, m_rgbColorButton, entryOpen);
    m_pickColorButton->setToolTip(entryOpen ? tr("OK") : tr("Pick Color"));
    m_rgbColorButton->setToolTip(entryOpen ? tr("Cancel") : tr("Custom RGB Color"));
    for (SkinColorPicker *picker : {m_linearColorPicker, m_radialColorPicker, m_conicalColorPicker})
        picker->updateButtons();
}

// --- Layout -------------------------------------------------------------------------

void SkinBrushControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // At 200 by 150: table at (4, 4) 190 by 96, slider at y 104 and 144 wide, pick button at x
    // 151, RGB button at x 174.
    const int w = width();
    const int h = height();
    m_tabControl->setGeometry(0, 0, w, h);
    m_colorTable->setGeometry(4, 4, w - 10, h - 54);
    m_colorSlider->setGeometry(4, h - 46, w - 56, 20);
    m_pickColorButton->setGeometry(w - 49, h - 46, 20, 20);
    m_rgbColorButton->setGeometry(w - 26, h - 46, 20, 20);
    // The same rectangle as the slider, which it replaces while open.
    m_rgbColorEdit->setGeometry(4, h - 46, w - 56, 20);
    for (SkinGradientSlider *slider : {m_linearGradientSlider, m_radialGradientSlider, m_conicalGradientSlider})
        slider->setGeometry(2, 4, w - 6, 40);
    // Zero pixels high: the pickers show no swatch and only anchor their
    // popups under the stop bar.
    for (SkinColorPicker *picker : {m_linearColorPicker, m_radialColorPicker, m_conicalColorPicker}) {
        picker->setGeometry(8, 48, 50, 0);
        picker->setPopupRect(QRect(-9, 0, 185, 150));
    }
    for (SkinBrushPreview *preview : {m_linearBrushPreview, m_radialBrushPreview, m_conicalBrushPreview})
        preview->setGeometry(2, 46, w - 6, h - 70);
    m_imageControl->setGeometry(4, 4, w - 10, h - 29);
}
