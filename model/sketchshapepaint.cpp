// SketchShape: painting of the content, the text, the handles and the blur.
#include "model/sketchshape.h"

#include "model/geometry/coordinates.h"
#include "model/handlepainter.h"
#include "model/paintedtexts.h"
#include "model/sketchdocument.h"
#include "model/sketchpoint.h"

#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// Half size of the highlight ring round a handle, in screen pixels.
constexpr float kRingHalfSize = 5.5f;

// Margin around the shape in its blurred picture; the picture is drawn one
// unit further right and down than it was rendered.
constexpr int kBlurMargin = 10;
constexpr int kBlurDrawOffset = 9;
// Limits of the off-screen blur, so that a file with absurd sizes still
// paints at once: a larger shape is painted without blur, and a long blur of
// a large picture gets fewer passes, but never fewer than the design panel
// offers.
constexpr qreal kMaxBlurCoordinate = MaxDocumentCoordinate;
constexpr qint64 kMaxBlurSide = 8192;
constexpr qint64 kMaxBlurPixels = qint64(2) * 1024 * 1024;
constexpr qint64 kMaxBlurWork = qint64(16) * 1024 * 1024;
constexpr qint64 kAlwaysAllowedBlurPasses = 10;

// The nearest integer, halves upwards.
qint64 roundHalfUp(qreal value)
{
    return qint64(std::floor(value + 0.5));
}

} // namespace

void SketchShape::paint(QPainter *painter, const ShapePaintStyle &style, const PaintedTexts *texts)
{
    if (m_paintsText && needsBlurImage() && !m_blurImage)
        updateBlurImage();
    if (m_paintsText && m_blurImage) {
        paintBlurImage(painter);
    } else {
        paintContent(painter, style.zoom);
        if (m_paintsText && m_closed && !m_text.isEmpty())
            paintShownText(painter, texts);
    }
    if (style.handles == SketchHandlesAll && m_selected)
        paintHandles(painter, style.handleStyle);
}

void SketchShape::paint(QPainter *painter, float zoom, bool showHandles)
{
    ShapePaintStyle style;
    style.zoom = zoom;
    style.handles = showHandles ? SketchHandlesAll : SketchHandlesHidden;
    paint(painter, style, nullptr);
}

void SketchShape::prepareToPaint(bool keepOutline)
{
    if (keepOutline || keepsOutlineShape())
        outlineShapeCache();
    else
        boundingRect();
    if (m_paintsText && needsBlurImage() && !m_blurImage)
        updateBlurImage();
    m_fill.picture();
    m_stroke.brush().picture();
}

void SketchShape::paintContent(QPainter *painter, float zoom)
{
    if (m_points.size() <= 1)
        return;
    QPainterPath scratch;
    const QPainterPath &shapePath = paintPath(&scratch);
    if (!m_fill.isTransparent())
        m_fill.fillPath(painter, shapePath);
    if (!m_stroke.isInvisible()) {
        painter->setBrush(Qt::NoBrush);
        m_stroke.strokePath(painter, shapePath, zoom);
    }
}

void SketchShape::paintHandles(QPainter *painter, const HandleStyle &style)
{
    if (!style.showsPoints)
        return;
    // A handle wholly outside the painter's clip (in another band's rows of
    // a banded paint) is left out before its pen and brush are set up.
    const QRect area = painter->hasClipping()
        ? painter->transform().mapRect(painter->clipBoundingRect()).toAlignedRect()
        : QRect();
    HandlePainter(painter, style, area).paintHandles(this, painter->transform());
}

void SketchShape::paintPointHandle(QPainter *painter, SketchPoint *point, bool active, bool ring,
                                   const HandleStyle &style)
{
    if (!point)
        return;
    HandlePainter(painter, style).paintHandle(this, point, active);
    if (!ring || !style.inView)
        return;
    const QPen oldPen = painter->pen();
    const QBrush oldBrush = painter->brush();
    const bool oldAntialiasing = painter->testRenderHint(QPainter::Antialiasing);
    const double width = style.pressedButton == Qt::LeftButton ? 2.0 : 1.0;
    QPen ringPen(Qt::red);
    ringPen.setWidth(int(width / style.zoom));
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(ringPen);
    painter->setBrush(Qt::NoBrush);
    painter->drawEllipse(handleRectAtZoom(point->toPointF(), kRingHalfSize, style.zoom));
    painter->setPen(oldPen);
    painter->setBrush(oldBrush);
    painter->setRenderHint(QPainter::Antialiasing, oldAntialiasing);
}

void SketchShape::paintText(QPainter *painter, QRectF rect, const QString &text)
{
    if (m_points.size() < 2 || text.isEmpty() || text.size() > SketchTextLayout::MaxTextLength)
        return;
    SketchTextLayout(text, m_font, m_fontColor, m_align, rect).paint(painter);
}

void SketchShape::paintShownText(QPainter *painter, const PaintedTexts *texts)
{
    const QRectF area = textArea();
    const OutlinedText *outlines = texts && m_points.size() >= 2 ? texts->find(this, area, m_text) : nullptr;
    if (outlines && OutlinedText::fillsOutlines(painter, SketchTextLayout::pageFont(m_font)))
        outlines->fill(painter);
    else
        paintText(painter, area, m_text);
}

SketchTextLayout SketchShape::textLayout(const QString &text) const
{
    return SketchTextLayout(text, m_font, m_fontColor, m_align, textArea());
}

void SketchShape::prepareText(const QTransform &toDevice, PaintedTexts *texts)
{
    // What paint() draws itself: a blurred shape draws its picture.
    if (m_paintsText && m_closed && !m_text.isEmpty() && !m_blurImage)
        prepareOwnText(toDevice, texts);
}

void SketchShape::prepareOwnText(const QTransform &toDevice, PaintedTexts *texts)
{
    if (!texts || m_points.size() < 2 || m_text.isEmpty() || m_text.size() > SketchTextLayout::MaxTextLength)
        return;
    const bool filled = OutlinedText::fillsOutlines(SketchTextLayout::pageFont(m_font), toDevice);
    const QRectF area = textArea();
    if (!texts->keptByShapes()) {
        if (filled)
            texts->add(this, area, m_text, textLayout(m_text).outlines());
        return;
    }
    // The view's repaint: what it paints small it keeps nothing for.
    if (!filled) {
        m_keptText.reset();
        return;
    }
    if (!keepsText(area, m_text))
        m_keptText.reset(new KeptText{m_revision, area, m_text, textLayout(m_text).outlines()});
    texts->add(this, area, m_text, m_keptText->outlines);
}

void SketchShape::dropTextOutlines()
{
    m_keptText.reset();
    for (SketchShape *member : memberShapes())
        member->dropTextOutlines();
}

const QRectF *SketchShape::keptTextReach() const
{
    return m_textReach && m_textReach->revision == m_revision ? &m_textReach->reach : nullptr;
}

void SketchShape::keepTextReach(const QRectF &reach) const
{
    m_textReach.reset(new KeptReach{m_revision, reach});
}

bool SketchShape::keepsText(const QRectF &area, const QString &text) const
{
    const KeptText *kept = m_keptText.get();
    return kept && kept->revision == m_revision && kept->area == area && kept->text == text;
}

// --- Blur --------------------------------------------------------------------

bool SketchShape::needsBlurImage() const
{
    return m_blur > 0 && m_layer;
}

void SketchShape::setCachedBlurImage(QImage *image)
{
    if (image == m_blurImage)
        return;
    // The first picture shows what the shape showed already; a picture
    // dropped or replaced may show something else.
    if (m_blurImage)
        noteChange();
    delete m_blurImage;
    m_blurImage = image;
}

void SketchShape::updateBlurImage()
{
    setCachedBlurImage(nullptr);
    if (needsBlurImage())
        setCachedBlurImage(renderBlurImage());
}

QImage *SketchShape::renderBlurImage()
{
    const QRectF bounds = boundingRect();
    const qreal values[] = {bounds.x(), bounds.y(), bounds.width(), bounds.height()};
    for (qreal value : values) {
        if (!std::isfinite(value) || std::abs(value) > kMaxBlurCoordinate)
            return nullptr;
    }
    const qint64 x = roundHalfUp(bounds.x());
    const qint64 y = roundHalfUp(bounds.y());
    const qint64 width = roundHalfUp(bounds.width()) + 2 * kBlurMargin;
    const qint64 height = roundHalfUp(bounds.height()) + 2 * kBlurMargin;
    if (width > kMaxBlurSide || height > kMaxBlurSide || width * height > kMaxBlurPixels)
        return nullptr;

    QImage image(int(width), int(height), QImage::Format_ARGB32);
    if (image.isNull())
        return nullptr;
    // Blurred edges fade towards the paper's colour.
    QColor background = Qt::white;
    if (const SketchDocument *doc = document()) {
        const SkinBrush paper = doc->paperColor();
        background = paper.stops().firstColor();
    }
    background.setAlpha(0);
    image.fill(background);
    {
        QPainter painter(&image);
        painter.translate(double(kBlurMargin - x), double(kBlurMargin - y));
        painter.setRenderHint(QPainter::Antialiasing, true);
        paintContent(&painter, 1.0f);
        // A group's content already holds its text; drawn again it would
        // come out darker and bolder than without blur.
        if (!isGroup() && m_closed && !m_text.isEmpty())
            paintText(&painter, textArea(), m_text);
    }
    const qint64 passes = qMin<qint64>(m_blur, qMax(kAlwaysAllowedBlurPasses, kMaxBlurWork / (width * height)));
    return blurImage(image, int(passes));
}

void SketchShape::paintBlurImage(QPainter *painter)
{
    if (!m_blurImage)
        return;
    const QRectF bounds = boundingRect();
    painter->drawImage(QPoint(truncatedPixel(bounds.x() - kBlurDrawOffset), truncatedPixel(bounds.y() - kBlurDrawOffset)),
                       *m_blurImage);
}
