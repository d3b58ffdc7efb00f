#include "editor/sketchtexteditor.h"

#include "editor/programtexts.h"
#include "model/sketchshape.h"
#include "skin/windows/dropanswer.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineF>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextLayout>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QTransform>
#include <QtMath>

#include <functional>
#include <utility>

namespace {

// The selection and the input method's highlights show through, so that
// the text keeps its own colour.
constexpr int kSelectionAlpha = 110;
// What the page cuts off shows this faint.
constexpr qreal kCutOffOpacity = 0.35;

// Shows what the editor paints past itself and passes the mouse on to it:
// the text there is the editor's, a click on it places the caret. Takes
// input only where the text lies (its mask); elsewhere the page below gets
// it.
class OverflowPane : public QWidget
{
public:
    OverflowPane(QWidget *parent, std::function<void(QPainter *)> paint, std::function<void(QMouseEvent *)> mouse)
        : QWidget(parent),
          m_paint(std::move(paint)),
          m_mouse(std::move(mouse))
    {
        setAttribute(Qt::WA_NoSystemBackground, true);
        setAttribute(Qt::WA_NoMousePropagation, true);
        setCursor(Qt::IBeamCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        m_paint(&painter);
    }
    void mousePressEvent(QMouseEvent *event) override { m_mouse(event); }
    void mouseMoveEvent(QMouseEvent *event) override { m_mouse(event); }
    void mouseReleaseEvent(QMouseEvent *event) override { m_mouse(event); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { m_mouse(event); }

private:
    std::function<void(QPainter *)> m_paint;
    std::function<void(QMouseEvent *)> m_mouse;
};

// A wave along the line, as a wavy underline runs.
QPolygonF wave(const QLineF &line, qreal height)
{
    QPolygonF points;
    const qreal length = line.length();
    if (length <= 0.0 || height <= 0.0)
        return QPolygonF(QVector<QPointF>{line.p1(), line.p2()});
    const QPointF along = (line.p2() - line.p1()) / length;
    const QPointF across(-along.y(), along.x());
    const qreal step = height * 2.0;
    int i = 0;
    for (qreal at = 0.0; at < length; at += step, ++i)
        points.append(line.p1() + along * at + across * (i % 2 == 0 ? -height : height));
    points.append(line.p2() + across * (i % 2 == 0 ? -height : height));
    return points;
}

Qt::PenStyle penStyleOf(QTextCharFormat::UnderlineStyle style)
{
    switch (style) {
    case QTextCharFormat::DashUnderline:
        return Qt::DashLine;
    case QTextCharFormat::DotLine:
        return Qt::DotLine;
    case QTextCharFormat::DashDotLine:
        return Qt::DashDotLine;
    case QTextCharFormat::DashDotDotLine:
        return Qt::DashDotDotLine;
    default:
        return Qt::SolidLine;
    }
}

} // namespace

SketchTextEditor::SketchTextEditor(QWidget *parent)
    : QTextEdit(parent)
{
    connect(this, &QTextEdit::cursorPositionChanged, this, [this] {
        m_caretLine = -1;
        followCaret();
    });
    // A change anywhere may move every line: they are centred as a block.
    connect(this, &QTextEdit::textChanged, this, [this] {
        m_caretLine = -1;
        placeOverflow();
        followCaret();
    });
    connect(this, &QTextEdit::selectionChanged, this, &SketchTextEditor::repaintShown);
    if (parent) {
        m_overflow = new OverflowPane(
            parent, [this](QPainter *painter) { paintOverflow(painter); },
            [this](QMouseEvent *event) { mouseOnOverflow(event); });
        m_overflow->hide();
        m_overflow->stackUnder(this);
        // The pane stays within the parent.
        parent->installEventFilter(this);
    }
}

SketchTextEditor::~SketchTextEditor()
{
    delete m_overflow.data();
}

void SketchTextEditor::showAsPainted(SketchShape *shape, const QTransform &toView)
{
    disconnect(m_shapeGone);
    m_shape = shape;
    m_toView = toView;
    setTransparent(shape != nullptr);
    // A shape that goes leaves the text to a plain editor.
    if (shape) {
        m_shapeGone = connect(shape, &QObject::destroyed, this, [this] {
            setTransparent(false);
            placeOverflow();
        });
    }
    placeOverflow();
}

void SketchTextEditor::showPlain()
{
    showAsPainted(nullptr, QTransform());
}

SketchShape *SketchTextEditor::paintingShape() const
{
    return m_shape.data();
}

bool SketchTextEditor::showsAsPainted() const
{
    return !m_shape.isNull();
}

void SketchTextEditor::setTransparent(bool transparent)
{
    viewport()->update();
    // QTextEdit's own layout may run past the viewport; nothing of it is
    // shown, nor scrolled.
    viewport()->setAutoFillBackground(!transparent);
    const Qt::ScrollBarPolicy bars = transparent ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    setHorizontalScrollBarPolicy(bars);
    setVerticalScrollBarPolicy(bars);
}

SketchTextLayout SketchTextEditor::shownLayout() const
{
    Q_ASSERT(showsAsPainted());
    return m_shape->textLayout(shownText());
}

QTransform SketchTextEditor::toViewport() const
{
    const QPoint origin = pos() + viewport()->pos();
    return m_toView * QTransform::fromTranslate(-origin.x(), -origin.y());
}

QRect SketchTextEditor::onViewport(const QRectF &rect) const
{
    const QRectF mapped = toViewport().mapRect(rect);
    return QRect(qFloor(mapped.left()), qFloor(mapped.top()), qMax(1, qCeil(mapped.width())),
                 qMax(1, qCeil(mapped.height())));
}

QRect SketchTextEditor::caretRect() const
{
    if (!showsAsPainted())
        return QRect();
    const SketchTextLayout layout = shownLayout();
    return onViewport(layout.caretRect(shownCaret(layout)));
}

QVariant SketchTextEditor::inputMethodQuery(Qt::InputMethodQuery query) const
{
    // The input method's candidates open at the caret shown.
    if (showsAsPainted() && query == Qt::ImCursorRectangle)
        return caretRect().translated(viewport()->pos());
    if (showsAsPainted() && query == Qt::ImAnchorRectangle) {
        const SketchTextLayout layout = shownLayout();
        return onViewport(layout.caretRect(shownPosition(textCursor().anchor()))).translated(viewport()->pos());
    }
    return QTextEdit::inputMethodQuery(query);
}

// --- What an input method composes ----------------------------------------------

QString SketchTextEditor::preeditText() const
{
    const QTextLayout *layout = textCursor().block().layout();
    return layout ? layout->preeditAreaText() : QString();
}

int SketchTextEditor::preeditStart() const
{
    const QTextBlock block = textCursor().block();
    const QTextLayout *layout = block.layout();
    if (!layout || layout->preeditAreaText().isEmpty())
        return -1;
    return block.position() + layout->preeditAreaPosition();
}

QString SketchTextEditor::shownText() const
{
    QString text = document()->toPlainText();
    const int start = preeditStart();
    if (start >= 0)
        text.insert(qMin(start, text.size()), preeditText());
    return text;
}

int SketchTextEditor::shownPosition(int position) const
{
    const int start = preeditStart();
    return start >= 0 && position > start ? position + preeditText().size() : position;
}

int SketchTextEditor::typedPosition(int shownPosition) const
{
    const int start = preeditStart();
    if (start < 0 || shownPosition <= start)
        return shownPosition;
    return qMax(start, shownPosition - preeditText().size());
}

SketchTextLayout::Caret SketchTextEditor::shownCaret(const SketchTextLayout &layout) const
{
    const int start = preeditStart();
    if (start >= 0)
        return layout.caretOn(start + qBound(0, m_preeditCaret, preeditText().size()));
    return layout.caretOn(textCursor().position(), m_caretLine);
}

void SketchTextEditor::commitPreedit()
{
    const QString composed = preeditText();
    if (composed.isEmpty())
        return;
    // Input methods end a composition each in their own way: some commit
    // it when asked to commit, some when reset, some drop it on reset. What
    // the input method commits lands, once; what none commits is committed
    // here as it is shown.
    if (hasFocus()) {
        const int commits = m_inputMethodCommits;
        QGuiApplication::inputMethod()->commit();
        if (m_inputMethodCommits == commits)
            QGuiApplication::inputMethod()->reset();
        if (m_inputMethodCommits != commits)
            return;
    }
    QInputMethodEvent commit;
    commit.setCommitString(composed);
    QCoreApplication::sendEvent(this, &commit);
}

void SketchTextEditor::dropPreedit()
{
    if (preeditText().isEmpty())
        return;
    // An input method that commits what it composes when reset must not
    // put it in now.
    if (hasFocus()) {
        const QScopedValueRollback<bool> refusing(m_refusingCommits, true);
        QGuiApplication::inputMethod()->reset();
    }
    QInputMethodEvent clear;
    QCoreApplication::sendEvent(this, &clear);
}

void SketchTextEditor::keepPreeditAtCaret(const QString &preedit)
{
    // QTextEdit's mark of a composition stays where it was when the text
    // changes under it (an undo) or the caret moves away, yet the input
    // method commits it at the caret: it is shown there.
    if (preedit.isEmpty())
        return;
    const QTextCursor cursor = textCursor();
    const QTextBlock caretBlock = cursor.block();
    const int at = cursor.position() - caretBlock.position();
    const QTextLayout *caretLayout = caretBlock.layout();
    if (!caretLayout || (caretLayout->preeditAreaText() == preedit && caretLayout->preeditAreaPosition() == at))
        return;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        if (block.layout() && !block.layout()->preeditAreaText().isEmpty())
            block.layout()->setPreeditArea(-1, QString());
    }
    caretBlock.layout()->setPreeditArea(at, preedit);
    document()->markContentsDirty(caretBlock.position(), caretBlock.length());
    m_caretLine = -1;
    placeOverflow();
    followCaret();
}

void SketchTextEditor::inputMethodEvent(QInputMethodEvent *event)
{
    if (m_refusingCommits) {
        event->accept();
        return;
    }
    if (!event->commitString().isEmpty())
        ++m_inputMethodCommits;
    QTextEdit::inputMethodEvent(event);
    // What QTextEdit keeps of the preedit's look is its own: the marks and
    // the caret are taken from the event as it comes.
    m_preeditFormats.clear();
    m_preeditCaret = event->preeditString().size();
    m_preeditCaretShown = true;
    for (const QInputMethodEvent::Attribute &attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            m_preeditCaret = attribute.start;
            m_preeditCaretShown = attribute.length > 0;
        } else if (attribute.type == QInputMethodEvent::TextFormat && attribute.length > 0) {
            const QTextCharFormat format = qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            if (format.isValid())
                m_preeditFormats.append(PreeditFormat{attribute.start, attribute.length, format});
        }
    }
    m_caretLine = -1;
    placeOverflow();
    followCaret();
}

// --- Painting ------------------------------------------------------------------

void SketchTextEditor::paintEvent(QPaintEvent *event)
{
    if (!showsAsPainted()) {
        QTextEdit::paintEvent(event);
        return;
    }
    QPainter painter(viewport());
    paintShown(&painter, toViewport());
}

bool SketchTextEditor::showsCaret() const
{
    return hasFocus() && m_caretShown && !isReadOnly() && (preeditStart() < 0 || m_preeditCaretShown);
}

void SketchTextEditor::paintShown(QPainter *painter, const QTransform &transform) const
{
    const SketchTextLayout layout = shownLayout();
    painter->setTransform(transform);
    // As the page paints the shape.
    painter->setRenderHint(QPainter::Antialiasing, m_shape->needsAntialiasing());
    const QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
        QColor highlight = palette().color(QPalette::Highlight);
        highlight.setAlpha(kSelectionAlpha);
        const int from = shownPosition(cursor.selectionStart());
        for (const QRectF &rect : layout.selectionRects(from, shownPosition(cursor.selectionEnd())))
            painter->fillRect(rect, highlight);
    }
    paintPreedit(painter, layout, false);
    layout.paint(painter);
    painter->setOpacity(kCutOffOpacity);
    layout.paintCutOff(painter);
    painter->setOpacity(1.0);
    paintPreedit(painter, layout, true);
    if (showsCaret()) {
        const QRectF caret = layout.caretRect(shownCaret(layout));
        painter->resetTransform();
        painter->setRenderHint(QPainter::Antialiasing, false);
        painter->setPen(QPen(m_shape->fontColor(), 0));
        painter->drawLine(transform.map(QLineF(caret.topLeft(), caret.bottomRight())));
        painter->setTransform(transform);
    }
}

// The highlights under the text, or the underlines over it.
void SketchTextEditor::paintPreedit(QPainter *painter, const SketchTextLayout &layout, bool underlines) const
{
    const int start = preeditStart();
    if (start < 0)
        return;
    const int length = preeditText().size();
    for (const PreeditFormat &run : m_preeditFormats) {
        const int from = start + qBound(0, run.start, length);
        const int to = start + qBound(0, run.start + run.length, length);
        if (from >= to)
            continue;
        if (!underlines) {
            const QBrush background = run.format.background();
            if (background.style() == Qt::NoBrush)
                continue;
            QColor colour = background.color();
            colour.setAlpha(qMin(colour.alpha(), kSelectionAlpha));
            for (const QRectF &rect : layout.selectionRects(from, to))
                painter->fillRect(rect, colour);
            continue;
        }
        const QTextCharFormat::UnderlineStyle style = run.format.underlineStyle();
        if (style == QTextCharFormat::NoUnderline)
            continue;
        const QColor colour = run.format.underlineColor().isValid() ? run.format.underlineColor() : m_shape->fontColor();
        QPen pen(colour, layout.underlineWidth(), penStyleOf(style), Qt::FlatCap);
        painter->setPen(pen);
        for (const QLineF &line : layout.underlines(from, to)) {
            if (style == QTextCharFormat::WaveUnderline || style == QTextCharFormat::SpellCheckUnderline)
                painter->drawPolyline(wave(line, layout.underlineWidth()));
            else
                painter->drawLine(line);
        }
    }
}

// --- What lies past the editor ---------------------------------------------------

QRect SketchTextEditor::overflowGeometry() const
{
    return m_overflow && !m_overflow->isHidden() ? m_overflow->geometry() : QRect();
}

QPolygonF SketchTextEditor::shownCover() const
{
    if (!showsAsPainted() || isHidden())
        return QPolygonF();
    const SketchTextLayout layout = shownLayout();
    // Room for what glyphs reach past their lines, and for the caret.
    const QRectF caret = layout.caretRect(0);
    const qreal reach = qMax(caret.width(), caret.height()) / 2.0;
    return m_toView.map(QPolygonF(layout.laidOutRect().adjusted(-reach, -reach, reach, reach)));
}

QRect SketchTextEditor::textReach() const
{
    const QRect shown = shownCover().boundingRect().toAlignedRect();
    return isHidden() ? QRect() : geometry() | shown;
}

void SketchTextEditor::placeOverflow()
{
    if (!m_overflow)
        return;
    const QPolygonF covered = shownCover();
    const QRect area = covered.boundingRect().toAlignedRect() & parentWidget()->rect();
    if (area.isEmpty() || geometry().contains(area)) {
        m_overflow->hide();
        return;
    }
    m_overflow->setGeometry(area);
    m_overflow->setMask(QRegion(covered.translated(-area.topLeft()).toPolygon()) - geometry().translated(-area.topLeft()));
    m_overflow->show();
    m_overflow->update();
}

void SketchTextEditor::mouseOnOverflow(QMouseEvent *event)
{
    const QPointF offset = viewport()->mapFrom(parentWidget(), m_overflow->pos());
    QMouseEvent moved(event->type(), event->localPos() + offset, event->windowPos(), event->screenPos(),
                      event->button(), event->buttons(), event->modifiers(), event->source());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        mousePressEvent(&moved);
        break;
    case QEvent::MouseMove:
        mouseMoveEvent(&moved);
        break;
    case QEvent::MouseButtonRelease:
        mouseReleaseEvent(&moved);
        break;
    case QEvent::MouseButtonDblClick:
        mouseDoubleClickEvent(&moved);
        break;
    default:
        break;
    }
    event->setAccepted(moved.isAccepted());
}

void SketchTextEditor::paintOverflow(QPainter *painter) const
{
    if (!showsAsPainted())
        return;
    // The editor shows its own part.
    const QPoint origin = m_overflow->pos();
    painter->setClipRegion(QRegion(m_overflow->rect()) - QRegion(geometry().translated(-origin)));
    paintShown(painter, m_toView * QTransform::fromTranslate(-origin.x(), -origin.y()));
}

void SketchTextEditor::repaintShown()
{
    if (!showsAsPainted())
        return;
    viewport()->update();
    if (m_overflow && !m_overflow->isHidden())
        m_overflow->update();
}

void SketchTextEditor::setVisible(bool visible)
{
    QTextEdit::setVisible(visible);
    placeOverflow();
}

bool SketchTextEditor::event(QEvent *event)
{
    // Shapes on the clipboard are pasted as shapes: the paste key goes on
    // to the window's Paste, as if the editor had no use for it.
    if (event->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste)
        && isProgramText(QApplication::clipboard()->text())) {
        event->ignore();
        return true;
    }
    return QTextEdit::event(event);
}

namespace {

bool carriesProgramText(const QMimeData *source)
{
    return source->hasText() && isProgramText(source->text());
}

// At most what a paste or drop of the source puts in: the marked-up text
// where the editor takes it, whose plain text is no longer.
int insertedLength(const QMimeData *source, bool richText)
{
    if (richText && source->hasHtml())
        return source->html().size();
    return source->hasText() ? source->text().size() : 0;
}

// Whether a key types text into the editor (a line feed and a tab too).
bool typesText(const QKeyEvent *event)
{
    const QString typed = event->text();
    if (typed.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)))
        return false;
    const QChar c = typed.at(0);
    return c.isPrint() || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t');
}

} // namespace

bool SketchTextEditor::leavesRoomFor(int inserted) const
{
    const qint64 length = qint64(document()->characterCount()) - 1 - textCursor().selectedText().size();
    return length + inserted <= SketchTextLayout::MaxTextLength;
}

bool SketchTextEditor::canInsertFromMimeData(const QMimeData *source) const
{
    return !carriesProgramText(source) && QTextEdit::canInsertFromMimeData(source);
}

void SketchTextEditor::insertFromMimeData(const QMimeData *source)
{
    if (carriesProgramText(source))
        return;
    // A text longer than a shape's text may be is refused whole.
    if (!leavesRoomFor(insertedLength(source, acceptRichText()))) {
        QApplication::beep();
        return;
    }
    QTextEdit::insertFromMimeData(source);
}

bool SketchTextEditor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        placeOverflow();
    const QEvent::Type type = event->type();
    if (watched->isWidgetType() && (type == QEvent::Move || type == QEvent::Resize || type == QEvent::WindowStateChange)
        && static_cast<QWidget *>(watched)->isAncestorOf(this))
        followPlacement();
    return QTextEdit::eventFilter(watched, event);
}

void SketchTextEditor::moveEvent(QMoveEvent *event)
{
    QTextEdit::moveEvent(event);
    followPlacement();
}

void SketchTextEditor::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    followPlacement();
}

void SketchTextEditor::followPlacement()
{
    if (m_placementToTell || isHidden())
        return;
    m_placementToTell = true;
    // A window that is resized lays out its children after the event that
    // told of it: the caret is asked for once they are placed.
    QTimer::singleShot(0, this, [this] {
        m_placementToTell = false;
        tellInputMethodWhereTheCaretIs();
    });
}

void SketchTextEditor::tellInputMethodWhereTheCaretIs()
{
    if (isHidden() || QGuiApplication::focusObject() != this)
        return;
    // Where the editor lies in its window, as Qt sets it when the editor
    // itself moves; an ancestor's move leaves it stale otherwise.
    QInputMethod *inputMethod = QGuiApplication::inputMethod();
    const QPoint origin = mapTo(window(), QPoint());
    inputMethod->setInputItemTransform(QTransform::fromTranslate(origin.x(), origin.y()));
    inputMethod->setInputItemRectangle(rect());
    inputMethod->update(Qt::ImCursorRectangle | Qt::ImAnchorRectangle | Qt::ImInputItemClipRectangle);
}

void SketchTextEditor::watchAncestors()
{
    m_ancestors.removeAll(QPointer<QWidget>());
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (!m_ancestors.contains(ancestor)) {
            m_ancestors.append(ancestor);
            ancestor->installEventFilter(this);
        }
        if (ancestor->isWindow())
            break;
    }
}

void SketchTextEditor::scrollContentsBy(int dx, int dy)
{
    if (showsAsPainted())
        viewport()->update();
    else
        QTextEdit::scrollContentsBy(dx, dy);
}

// --- Caret ------------------------------------------------------------------------

void SketchTextEditor::showCaretAfresh()
{
    m_caretShown = true;
    m_blinkTimer.stop();
    const int flash = QApplication::cursorFlashTime();
    if (hasFocus() && flash > 0)
        m_blinkTimer.start(flash / 2, this);
    repaintShown();
}

void SketchTextEditor::followCaret()
{
    showCaretAfresh();
    // The input method's candidates follow the caret, and the view keeps it
    // in sight.
    updateMicroFocus();
    if (showsAsPainted() && !isHidden())
        emit caretMoved(caretRect().translated(viewport()->mapTo(parentWidget(), QPoint())));
}

void SketchTextEditor::focusInEvent(QFocusEvent *event)
{
    QTextEdit::focusInEvent(event);
    watchAncestors();
    showCaretAfresh();
}

void SketchTextEditor::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    m_blinkTimer.stop();
    repaintShown();
}

void SketchTextEditor::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_blinkTimer.timerId()) {
        QTextEdit::timerEvent(event);
        return;
    }
    m_caretShown = !m_caretShown;
    if (!showsAsPainted())
        return;
    const QRect caret = caretRect().adjusted(-1, -1, 1, 1);
    viewport()->update(caret);
    if (m_overflow && !m_overflow->isHidden())
        m_overflow->update(caret.translated(viewport()->mapTo(parentWidget(), QPoint()) - m_overflow->pos()));
}

// --- Positions --------------------------------------------------------------------

SketchTextLayout::Caret SketchTextEditor::caretAt(const QPointF &point) const
{
    return shownLayout().caretAt(toViewport().inverted().map(point));
}

QPointF SketchTextEditor::documentPoint(int position) const
{
    QTextCursor cursor(document());
    cursor.setPosition(qBound(0, position, document()->characterCount() - 1));
    return QRectF(QTextEdit::cursorRect(cursor)).center();
}

template<typename Handler>
void SketchTextEditor::forwardMouse(QMouseEvent *event, Handler handler)
{
    if (!showsAsPainted()) {
        handler(event);
        return;
    }
    const SketchTextLayout::Caret caret = caretAt(event->localPos());
    const int position = typedPosition(caret.position);
    QMouseEvent moved(event->type(), documentPoint(position), event->windowPos(), event->screenPos(),
                      event->button(), event->buttons(), event->modifiers(), event->source());
    handler(&moved);
    event->setAccepted(moved.isAccepted());
    // At the end of a line that wraps without a blank, the caret stays on
    // the line clicked.
    if (textCursor().position() == position && preeditStart() < 0 && m_caretLine != caret.line) {
        m_caretLine = caret.line;
        followCaret();
    }
}

void SketchTextEditor::mousePressEvent(QMouseEvent *event)
{
    // A composition lands where it stands before the caret moves, as when
    // the focus leaves: QTextEdit would throw it away.
    commitPreedit();
    forwardMouse(event, [this](QMouseEvent *e) { QTextEdit::mousePressEvent(e); });
}

void SketchTextEditor::mouseMoveEvent(QMouseEvent *event)
{
    forwardMouse(event, [this](QMouseEvent *e) { QTextEdit::mouseMoveEvent(e); });
}

void SketchTextEditor::mouseReleaseEvent(QMouseEvent *event)
{
    forwardMouse(event, [this](QMouseEvent *e) { QTextEdit::mouseReleaseEvent(e); });
}

void SketchTextEditor::mouseDoubleClickEvent(QMouseEvent *event)
{
    commitPreedit();
    forwardMouse(event, [this](QMouseEvent *e) { QTextEdit::mouseDoubleClickEvent(e); });
}

void SketchTextEditor::answerDrag(QDropEvent *event) const
{
    // The text edit takes what it is offered as proposed; dragged in from
    // elsewhere, it is a copy: the edit may yet be cancelled, and the text
    // with it. The editor's own text moves (its drags start on the viewport).
    if (event->isAccepted())
        acceptDragAsCopy(event, viewport());
    else
        refuseDrag(event);
}

void SketchTextEditor::dragEnterEvent(QDragEnterEvent *event)
{
    QTextEdit::dragEnterEvent(event);
    answerDrag(event);
}

void SketchTextEditor::dragMoveEvent(QDragMoveEvent *event)
{
    if (!showsAsPainted()) {
        QTextEdit::dragMoveEvent(event);
    } else {
        QDragMoveEvent moved(documentPoint(typedPosition(caretAt(event->posF()).position)).toPoint(),
                             event->possibleActions(), event->mimeData(), event->mouseButtons(),
                             event->keyboardModifiers());
        QTextEdit::dragMoveEvent(&moved);
        event->setDropAction(moved.dropAction());
        event->setAccepted(moved.isAccepted());
    }
    answerDrag(event);
}

void SketchTextEditor::dropEvent(QDropEvent *event)
{
    if (!showsAsPainted()) {
        QTextEdit::dropEvent(event);
    } else {
        QDropEvent moved(documentPoint(typedPosition(caretAt(event->posF()).position)), event->possibleActions(),
                         event->mimeData(), event->mouseButtons(), event->keyboardModifiers());
        QTextEdit::dropEvent(&moved);
        event->setDropAction(moved.dropAction());
        event->setAccepted(moved.isAccepted());
    }
    answerDrag(event);
}

// --- Keys ---------------------------------------------------------------------------

bool SketchTextEditor::movedCaret(const QKeyEvent *event, SketchTextLayout::Caret *caret) const
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (modifiers != Qt::NoModifier)
        return false;
    const SketchTextLayout layout = shownLayout();
    const SketchTextLayout::Caret from = shownCaret(layout);
    switch (event->key()) {
    case Qt::Key_Up:
        *caret = layout.caretAbove(from);
        return true;
    case Qt::Key_Down:
        *caret = layout.caretBelow(from);
        return true;
    case Qt::Key_Home:
        *caret = SketchTextLayout::Caret{layout.lineStart(from.line), from.line};
        return true;
    case Qt::Key_End:
        *caret = SketchTextLayout::Caret{layout.lineEnd(from.line), from.line};
        return true;
    case Qt::Key_PageUp:
        *caret = layout.caretOnFirstLine(from);
        return true;
    case Qt::Key_PageDown:
        *caret = layout.caretOnLastLine(from);
        return true;
    default:
        return false;
    }
}

void SketchTextEditor::keyPressEvent(QKeyEvent *event)
{
    // The keys that move between lines follow the lines shown; every other
    // key is QTextEdit's, and so is every key while an input method
    // composes.
    if (typesText(event) && !leavesRoomFor(event->text().size())) {
        QApplication::beep();
        event->accept();
        return;
    }
    SketchTextLayout::Caret caret{0, -1};
    if (!showsAsPainted() || preeditStart() >= 0 || !movedCaret(event, &caret)) {
        const QString composed = preeditText();
        QTextEdit::keyPressEvent(event);
        keepPreeditAtCaret(composed);
        return;
    }
    QTextCursor cursor = textCursor();
    cursor.setPosition(caret.position, event->modifiers() & Qt::ShiftModifier ? QTextCursor::KeepAnchor
                                                                             : QTextCursor::MoveAnchor);
    setTextCursor(cursor);
    // Set after the move, which forgets the line.
    m_caretLine = caret.line;
    followCaret();
    event->accept();
}
