// Copy and paste of shapes, pictures and formats through the system
// clipboard, and the bounding rectangle of rotated shapes.
#include "support/history.h"
#include "support/input.h"
#include "support/paintcounter.h"
#include "support/pixels.h"
#include "support/shapes.h"
#include "support/xmltext.h"

#include "commands/sketchcommandmanager.h"
#include "editor/sketchdocumentview.h"
#include "editor/sketchtool.h"
#include "model/sketchlayer.h"
#include "model/sketchpoint.h"
#include "model/sketchshape.h"
#include "model/sketchstroke.h"
#include "model/sketchtextlayout.h"
#include "skin/windows/skinmessagebox.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QImage>
#include <QPixmap>
#include <QStandardPaths>
#include <QtTest>

// Each test gets a fresh 1000 by 800 view from init, with an empty clipboard, and cleanup deletes
// it again, so no test sees another's shapes, selection, history or clipboard text.
class TestClipboard : public QObject
{
    Q_OBJECT

private slots:
    // Settings and file dialogs use the test locations, never the real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void copyWithNothingSelectedChangesNothing();
    void copyWritesOneElementPerSelectedShape();
    void pastesStepByFiveFromTheCopiedCentre_data();
    void pastesStepByFiveFromTheCopiedCentre();
    void pasteInANeverClickedViewCentresOnTheDefaultPoint();
    void pasteFollowsTheLastClick();
    void pasteReadsOnlyShapeElements();
    void keepsCharactersBeyondU_FFFF();
    void shapeTextThatDoesNotParsePastesNothing();
    void aTextLongerThanAShapeHoldsPastesNothing_data();
    void aTextLongerThanAShapeHoldsPastesNothing();
    void canPasteDependsOnTheClipboardAndTheLayer();
    void pasteNeedsAUsableLayerAndNoSliceTool();
    void cutDeletesOnlyAfterACopy();
    void picturePastesAsAnImageBoxAtTheCursor_data();
    void picturePastesAsAnImageBoxAtTheCursor();
    void copyFormatTakesTheStyleOfTheFirstSelectedShape();
    void pasteFormatGivesTheCopiedStyleWhole();
    void formatTextThatIsNotAFormatChangesNothing_data();
    void formatTextThatIsNotAFormatChangesNothing();
    void shapesRectCoversRotatedOutlines();
    void textsListAttributesInNameOrder();

private:
    // Tests use the view's current layer; a new view has one, and paste and canPaste read it.
    SketchLayer *layer() const { return m_view->currentLayer(); }
    static QClipboard *clipboard() { return QApplication::clipboard(); }
    // The centre of the bounding rectangle around the shapes.
    static QPointF centreOf(const QList<SketchShape *> &shapes)
    {
        // The rectangles are united one by one starting from a null one; an empty list gives the
        // centre of the null rectangle, (0, 0).
        QRectF r;
        for (const SketchShape *shape : shapes)
            r = r.isNull() ? shape->boundingRect() : (r | shape->boundingRect());
        return r.center();
    }

    SketchDocumentView *m_view = nullptr;
};

void TestClipboard::init()
{
    m_view = new SketchDocumentView;
    m_view->resize(1000, 800);
    // Clipboard text left by an earlier test would otherwise feed this test's paste and canPaste
    // calls.
    clipboard()->clear();
}

void TestClipboard::cleanup()
{
    delete m_view;
    m_view = nullptr;
}

void TestClipboard::copyWithNothingSelectedChangesNothing()
{
    addBox(layer(), 10, 10, 40, 20);
    clipboard()->setText(QStringLiteral("untouched"));
    // A click on empty paper, away from the box, leaves nothing selected.
    pressAt(m_view, QPoint(300, 300));
    releaseAt(m_view, QPoint(300, 300));

    // Copy reports false and leaves the clipboard as it was, and the press is still what
    // lastPressPos reports.
    QVERIFY(!m_view->copy());
    QCOMPARE(clipboard()->text(), QStringLiteral("untouched"));
    QCOMPARE(m_view->lastPressPos(), QPointF(300, 300));
}

void TestClipboard::copyWritesOneElementPerSelectedShape()
{
    SketchShape *a = addBox(layer(), 10, 10, 40, 20);
    addBox(layer(), 60, 60, 10, 10);
    SketchShape *c = addBox(layer(), 100, 50, 40, 30);
    a->setName(QStringLiteral("first"));
    // The locked shape is selected as well, to show that copy takes it.
    c->setLocked(true);
    selectShape(a);
    selectShape(c);

    QVERIFY(m_view->copy());
    const QString text = clipboard()->text();
    // The text starts with the root element itself, with no XML declaration or document type
    // before it.
    QVERIFY(text.startsWith(QLatin1String("<StoryloomClipboardShape")));
    QVERIFY(!text.contains(QLatin1String("<?xml")));
    QVERIFY(!text.contains(QLatin1String("DOCTYPE")));
    // Locked shapes are copied too, in document order.
    QCOMPARE(text.count(QLatin1String("<Shape")), 2);
    // Document order puts shape a, named first, before shape c, whose points hold 100,50.
    QVERIFY(text.indexOf(QLatin1String("first")) < text.indexOf(QLatin1String("100,50")));
    // Each shape element stands on its own line, indented four spaces under the root.
    QVERIFY(text.contains(QLatin1String("\n    <Shape")));
}

void TestClipboard::pastesStepByFiveFromTheCopiedCentre_data()
{
    // Rows at zoom 1 and 2 show that the five-unit step is in widget pixels, not in document
    // units.
    QTest::addColumn<float>("zoom");
    QTest::newRow("zoom 1") << 1.0f;
    QTest::newRow("zoom 2") << 2.0f;
}

void TestClipboard::pastesStepByFiveFromTheCopiedCentre()
{
    QFETCH(float, zoom);
    m_view->setZoom(zoom);
    SketchShape *a = addBox(layer(), 10, 10, 40, 20);
    SketchShape *b = addBox(layer(), 100, 50, 40, 30);
    selectShape(a);
    selectShape(b);
    QVERIFY(m_view->copy());
    const QPointF copied = centreOf({a, b});
    // Copy moves the paste position to the copied centre as mapped onto the widget, plus 5 pixels
    // each way.
    QCOMPARE(m_view->lastPressPos(), m_view->mapFromDocument(copied) + QPointF(5, 5));

    for (int paste = 1; paste <= 2; ++paste) {
        m_view->paste();
        QCOMPARE(layer()->shapes().size(), 2 + 2 * paste);
        // Each paste adds its two shapes at the end of the layer: after paste 1 they sit at
        // indexes 2 and 3, after paste 2 at 4 and 5.
        const QList<SketchShape *> pasted = layer()->shapes().mid(2 * paste, 2);
        // Each paste moves 5 widget pixels further. At zoom 2 that is 2.5 document units, so the
        // second paste lands at copied + (5, 5).
        const QPointF expected = copied + QPointF(5, 5) * paste / zoom;
        QCOMPARE(centreOf(pasted), expected);
        // Only the shapes just pasted are selected.
        for (const SketchShape *shape : layer()->shapes())
            QCOMPARE(shape->isSelected(), pasted.contains(const_cast<SketchShape *>(shape)));
    }
    QCOMPARE(undoTexts(m_view), QStringLiteral("pasteFromClipboard,pasteFromClipboard"));

    // One undo takes one paste back.
    m_view->commandManager()->undo();
    // Six shapes before the undo, four after: the undo removes only the last paste's two.
    QCOMPARE(layer()->shapes().size(), 4);
}

void TestClipboard::pasteInANeverClickedViewCentresOnTheDefaultPoint()
{
    SketchShape *a = addBox(layer(), 300, 200, 60, 40);
    selectShape(a);
    QVERIFY(m_view->copy());

    // A second view that was never clicked has no press position of its own.
    SketchDocumentView other;
    other.resize(1000, 800);
    other.paste();
    SketchLayer *target = other.currentLayer();
    QCOMPARE(target->shapes().size(), 1);
    // Its first paste is centred on (100, 100), and each later paste steps 5 further each way.
    QCOMPARE(centreOf(target->shapes()), QPointF(100, 100));
    // The next paste steps on from there.
    other.paste();
    QCOMPARE(centreOf({target->shapes().at(1)}), QPointF(105, 105));
}

void TestClipboard::pasteFollowsTheLastClick()
{
    SketchShape *a = addBox(layer(), 10, 10, 40, 20);
    selectShape(a);
    QVERIFY(m_view->copy());
    // The paper is scrolled by -30 along x, so widget x 400 lies over paper x 430.
    m_view->setScrollX(-30, false);
    clickAt(m_view, QPoint(400, 300));
    m_view->paste();
    // Widget (400, 300) lies over paper (430, 300) with the paper scrolled.
    QCOMPARE(centreOf({layer()->shapes().last()}), QPointF(430, 300));
}

void TestClipboard::pasteReadsOnlyShapeElements()
{
    // A comment and an element other than Shape sit beside the one shape, and only the shape is
    // pasted.
    clipboard()->setText(QStringLiteral("<StoryloomClipboardShape>\n"
                                        "    <!-- made by hand -->\n"
                                        "    <Other Points=\"0,0;9,9\"/>\n"
                                        "    <Shape Behavior=\"1\" Points=\"0,0;20,0;20,10;0,10\"/>\n"
                                        "</StoryloomClipboardShape>\n"));
    m_view->paste();
    QCOMPARE(layer()->shapes().size(), 1);
    // The box keeps its four points, and the paste makes one undo step.
    QCOMPARE(layer()->shapes().first()->pointCount(), 4);
    QCOMPARE(undoTexts(m_view), QStringLiteral("pasteFromClipboard"));
}

// Another program may write a character beyond U+FFFF as a reference:
// the pasted shape holds that character, and its copy holds it as it is.
void TestClipboard::keepsCharactersBeyondU_FFFF()
{
    // The expected text holds the character itself, built from UCS-4.
    const QString expected = QString::fromUcs4(U"A\U0001F600B");
    clipboard()->setText(QStringLiteral("<StoryloomClipboardShape>\n"
                                        "    <Shape Behavior=\"1\" Name=\"&#128512;\" Points=\"0,0;20,0;20,10;0,10\""
                                        " Text=\"A&#x1F600;B\"/>\n"
                                        "</StoryloomClipboardShape>\n"));
    m_view->paste();
    QCOMPARE(layer()->shapes().size(), 1);
    SketchShape *pasted = layer()->shapes().first();
    QCOMPARE(pasted->text(), expected);
    QCOMPARE(pasted->name(), QString::fromUcs4(U"\U0001F600"));
    QVERIFY(m_view->copy());
    // Copy writes the character itself into the attribute, not a reference.
    QVERIFY(clipboard()->text().contains(QStringLiteral("Text=\"") + expected + QLatin1Char('"')));

    // A format's font family the same way.
    clipboard()->setText(QStringLiteral("<StoryloomClipboardFormat Font=\"A&#x1F600;B,24\"/>"));
    // pasteFormat applies to the selection; the pasted shape is still selected from the paste.
    m_view->pasteFormat();
    QCOMPARE(pasted->font().family(), expected);
}

void TestClipboard::shapeTextThatDoesNotParsePastesNothing()
{
    SketchShape *a = addBox(layer(), 10, 10, 40, 20);
    selectShape(a);
    // The press position before the refused pastes, which none of them may change.
    const QPointF before = m_view->lastPressPos();
    // The first text is cut off in the middle of a shape element.
    clipboard()->setText(QStringLiteral("<StoryloomClipboardShape><Shape Points=\"0,0;1,1\""));
    m_view->paste();
    // Whole shapes before the fault do not count either.
    clipboard()->setText(QStringLiteral("<StoryloomClipboardShape><Shape Points=\"0,0;1,1\"/><Shape"));
    m_view->paste();
    // A root with no shapes pastes nothing either.
    clipboard()->setText(QStringLiteral("<StoryloomClipboardShape/>"));
    m_view->paste();
    // Parsed into a tree, it would overflow the stack; the refusal of shapes
    // too deep says why, the others need no word.
    QStringList boxes;
    // The hook answers each message box with OK and records its text, so the test can check which
    // refusals showed a box: only the one for nesting too deep.
    SkinDialog::ScopedAnswerHook hook([&boxes](SkinDialog *dialog) {
        boxes.append(qobject_cast<SkinMessageBox *>(dialog)->text());
        return int(SkinDialog::ResultOk);
    });
    clipboard()->setText("<StoryloomClipboardShape>" + QString("<Group>").repeated(100000)
                         + QString("</Group>").repeated(100000) + "</StoryloomClipboardShape>");
    m_view->paste();
    QCOMPARE(boxes, QStringList({"The shapes on the clipboard lie more than 64 groups and frames deep,\ndeeper than "
                                 "this page can hold, so nothing was pasted."}));
    // After all four refusals the layer still holds only the box, it is still selected, the press
    // position is unchanged and no undo step was made.
    QCOMPARE(layer()->shapes().size(), 1);
    QVERIFY(a->isSelected());
    QCOMPARE(m_view->lastPressPos(), before);
    QCOMPARE(m_view->commandManager()->undoCount(), 0);
}

void TestClipboard::aTextLongerThanAShapeHoldsPastesNothing_data()
{
    // The long text is placed in one of three places: on the shape itself, on a group member that
    // follows a member whose text fits, or in a frame of a shape.
    QTest::addColumn<QString>("where");
    QTest::newRow("a shape") << "shape";
    QTest::newRow("a group's member") << "member";
    QTest::newRow("a frame") << "frame";
}

// The page could not be read back with such a text: nothing is pasted, and
// a box says why.
void TestClipboard::aTextLongerThanAShapeHoldsPastesNothing()
{
    QFETCH(QString, where);
    // One character more than a shape's text may hold.
    const QString tooLong = QString(SketchTextLayout::MaxTextLength + 1, QLatin1Char('x'));
    const QString box = QStringLiteral("<Shape Behavior=\"1\" Points=\"0,0;20,0;20,10;0,10\" Text=\"%1\"/>");
    QString shape = box.arg(tooLong);
    if (where == "member")
        shape = "<Group Points=\"0,0;20,0;20,10;0,10\">" + box.arg("fits") + shape + "</Group>";
    else if (where == "frame")
        shape = "<Shape Behavior=\"1\" Points=\"0,0;20,0;20,10;0,10\"><Frames>" + shape + "</Frames></Shape>";
    QStringList boxes;
    // The hook records each message box and answers OK, so exactly one box with this text must
    // appear.
    SkinDialog::ScopedAnswerHook hook([&boxes](SkinDialog *dialog) {
        boxes.append(qobject_cast<SkinMessageBox *>(dialog)->text());
        return int(SkinDialog::ResultOk);
    });
    clipboard()->setText("<StoryloomClipboardShape>" + shape + "</StoryloomClipboardShape>");
    m_view->paste();
    QCOMPARE(boxes, QStringList({"A text of the shapes on the clipboard is longer than 1048576 characters,\nlonger "
                                 "than a shape holds, so nothing was pasted."}));
    // Even with a member that fits, the whole paste is refused: no shapes and no undo step.
    QVERIFY(layer()->shapes().isEmpty());
    QCOMPARE(m_view->commandManager()->undoCount(), 0);
}

void TestClipboard::canPasteDependsOnTheClipboardAndTheLayer()
{
    // An empty clipboard cannot be pasted.
    QVERIFY(!m_view->canPaste());
    // The root must open the text exactly: a leading space or a change of case is refused.
    clipboard()->setText(QStringLiteral(" <StoryloomClipboardShape/>"));
    QVERIFY(!m_view->canPaste());
    clipboard()->setText(QStringLiteral("<storyloomclipboardshape/>"));
    QVERIFY(!m_view->canPaste());
    clipboard()->setText(QStringLiteral("<StoryloomClipboardShape/>"));
    QVERIFY(m_view->canPaste());

    // A locked or hidden current layer refuses shape text.
    layer()->setLocked(true);
    QVERIFY(!m_view->canPaste());
    layer()->setLocked(false);
    layer()->setVisible(false);
    QVERIFY(!m_view->canPaste());
    layer()->setVisible(true);

    QPixmap picture(3, 2);
    picture.fill(Qt::red);
    // A picture on the clipboard also makes paste possible.
    clipboard()->setPixmap(picture);
    QVERIFY(m_view->canPaste());

    // Without a current layer the test looks at the clipboard alone, and a
    // paste has nowhere to go.
    clipboard()->setText(QStringLiteral("<StoryloomClipboardShape><Shape Points=\"0,0;5,5\"/></StoryloomClipboardShape>"));
    SketchLayer *current = layer();
    // Removing the current layer leaves canPaste true, but the paste that follows adds nothing and
    // makes no undo step.
    m_view->setCurrentLayer(nullptr, false);
    QVERIFY(m_view->canPaste());
    m_view->paste();
    QVERIFY(current->shapes().isEmpty());
    QCOMPARE(m_view->commandManager()->undoCount(), 0);
}

void TestClipboard::pasteNeedsAUsableLayerAndNoSliceTool()
{
    clipboard()->setText(QStringLiteral("<StoryloomClipboardShape><Shape Points=\"0,0;5,5\"/></StoryloomClipboardShape>"));
    // Three pastes are refused in turn: to a locked layer, to a hidden one, and with the slice
    // tool active. None of them adds a shape or an undo step.
    layer()->setLocked(true);
    m_view->paste();
    layer()->setLocked(false);
    layer()->setVisible(false);
    m_view->paste();
    layer()->setVisible(true);
    m_view->setCurrentTool(SketchToolTypeSlice, false);
    m_view->paste();
    QVERIFY(layer()->shapes().isEmpty());
    QCOMPARE(m_view->commandManager()->undoCount(), 0);

    // Back with the select tool and a usable layer, the same text pastes one shape.
    m_view->setCurrentTool(SketchToolTypeSelect, false);
    m_view->paste();
    QCOMPARE(layer()->shapes().size(), 1);
}

void TestClipboard::cutDeletesOnlyAfterACopy()
{
    SketchShape *a = addBox(layer(), 10, 10, 40, 20);
    // With nothing selected, cut deletes nothing and makes no undo step.
    m_view->cut();
    QCOMPARE(layer()->shapes().size(), 1);
    QCOMPARE(m_view->commandManager()->undoCount(), 0);

    selectShape(a);
    // With the box selected, cut removes it and leaves its shape text on the clipboard, which
    // pastes it back.
    m_view->cut();
    QVERIFY(layer()->shapes().isEmpty());
    QVERIFY(clipboard()->text().startsWith(QLatin1String("<StoryloomClipboardShape")));
    m_view->paste();
    QCOMPARE(layer()->shapes().size(), 1);
}

void TestClipboard::picturePastesAsAnImageBoxAtTheCursor_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QRectF>("box");

    // Kept 10 units inside the paper's top-left corner, size unchanged.
    QTest::newRow("near the corner") << QSize(300, 200) << QPoint(20, 20) << QRectF(QPointF(10, 10), QPointF(309, 209));
    // A 300 by 200 picture centred on (400, 300) starts at (250, 200), half the size back; its far
    // corner is the start plus size - 1, (549, 399). At (20, 20) the same rule would start at
    // (-130, -80), so the box is held at (10, 10).
    QTest::newRow("centred") << QSize(300, 200) << QPoint(400, 300) << QRectF(QPointF(250, 200), QPointF(549, 399));
    // A single pixel still gives a box that can be seen and hit.
    QTest::newRow("one pixel") << QSize(1, 1) << QPoint(400, 300) << QRectF(QPointF(400, 300), QPointF(401, 301));
}

void TestClipboard::picturePastesAsAnImageBoxAtTheCursor()
{
    QFETCH(QSize, size);
    QFETCH(QPoint, cursor);
    QFETCH(QRectF, box);

    // The view must be shown so that the cursor maps onto it; the test then checks that the cursor
    // landed on the row's point.
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view));
    QPixmap picture(size);
    picture.fill(Qt::blue);
    clipboard()->setPixmap(picture);
    QVERIFY(m_view->canPaste());
    QCursor::setPos(m_view->mapToGlobal(cursor));
    QCOMPARE(m_view->mapFromGlobal(QCursor::pos()), cursor);
    // A picture paste goes by the cursor and leaves the press position as it was.
    const QPointF pastePos = m_view->lastPressPos();

    m_view->paste();
    QCOMPARE(layer()->shapes().size(), 1);
    SketchShape *shape = layer()->shapes().first();
    QCOMPARE(shape->behavior(), int(SketchShapeBox));
    QVERIFY(shape->isClosed());
    QVERIFY(shape->isSelected());
    // Points run clockwise from the top-left corner of the expected rectangle.
    const QList<QPointF> expected{box.topLeft(), box.topRight(), box.bottomRight(), box.bottomLeft()};
    QCOMPARE(pointsOf(shape), expected);
    QCOMPARE(shape->fill().type(), 4);
    // The fill holds the picture at its pixel size, and the stroke is transparent.
    QCOMPARE(shape->fill().picture().size(), size);
    QVERIFY(shape->stroke().brush().isTransparent());
    QCOMPARE(m_view->lastPressPos(), pastePos);
    QCOMPARE(undoTexts(m_view), QStringLiteral("pasteFromClipboard"));
}

void TestClipboard::copyFormatTakesTheStyleOfTheFirstSelectedShape()
{
    SketchShape *a = addBox(layer(), 10, 10, 40, 20, Qt::red);
    SketchShape *b = addBox(layer(), 100, 10, 40, 20, Qt::green);
    a->setOpacity(0.25f);
    selectShape(a);
    selectShape(b);
    m_view->copyFormat();
    const QString text = clipboard()->text();
    QVERIFY(text.startsWith(QLatin1String("<StoryloomClipboardFormat")));
    // The format holds the opacity of a, the first selected shape, and no Points attribute.
    QVERIFY(text.contains(QLatin1String("Opacity=\"0.25\"")));
    QVERIFY(!text.contains(QLatin1String("Points")));

    // Nothing selected, or the slice tool: the clipboard stays.
    clipboard()->setText(QStringLiteral("kept"));
    // Neither the slice tool nor an empty selection writes a format.
    m_view->setCurrentTool(SketchToolTypeSlice, false);
    m_view->copyFormat();
    m_view->setCurrentTool(SketchToolTypeSelect, false);
    m_view->clearSelection();
    m_view->copyFormat();
    QCOMPARE(clipboard()->text(), QStringLiteral("kept"));
}

void TestClipboard::pasteFormatGivesTheCopiedStyleWhole()
{
    SketchShape *source = addBox(layer(), 10, 10, 40, 20, Qt::red);
    SketchShape *target = addBox(layer(), 100, 10, 40, 20, Qt::blue);
    SketchShape *other = addBox(layer(), 200, 10, 40, 20, Qt::blue);
    // Opacity and align are set on the target, away from the source's values.
    target->setOpacity(0.5f);
    target->setAlign(2);
    const SkinBrush otherFill = other->fill();
    selectShape(source);
    m_view->copyFormat();

    m_view->clearSelection();
    selectShape(target);
    QVERIFY(m_view->canPasteFormat());
    m_view->pasteFormat();
    // The source's style replaces all of the target's, including values the source never changed:
    // opacity 1 and align 1.
    QCOMPARE(target->opacity(), 1.0f);
    QCOMPARE(target->align(), 1);
    QCOMPARE(target->fill(), source->fill());
    QCOMPARE(target->stroke().width(), source->stroke().width());
    // A shape that is not selected keeps its own fill.
    QCOMPARE(other->fill(), otherFill);
    QCOMPARE(undoTexts(m_view), QStringLiteral("pasteFormatFromClipboard"));
    // Only the style: the points stay.
    QCOMPARE(target->pointX(0), 100.0f);

    // One undo step returns the target's earlier opacity and align.
    m_view->commandManager()->undo();
    QCOMPARE(target->opacity(), 0.5f);
    QCOMPARE(target->align(), 2);
}

void TestClipboard::formatTextThatIsNotAFormatChangesNothing_data()
{
    QTest::addColumn<QString>("text");
    // Each row is refused: text after the prefix that does not parse, an element left unclosed, a
    // root with another name, a leading blank, and fills nested 100,000 deep.
    QTest::newRow("garbage after the prefix") << "<StoryloomClipboardFormat garbage";
    QTest::newRow("unclosed") << "<StoryloomClipboardFormat Opacity=\"0.3\">";
    QTest::newRow("other root") << "<StoryloomClipboardFormatted Opacity=\"0.3\"/>";
    QTest::newRow("leading blank") << " <StoryloomClipboardFormat Opacity=\"0.3\"/>";
    QTest::newRow("nested 100,000 deep") << "<StoryloomClipboardFormat Opacity=\"0.3\">"
            + QString("<Fill>").repeated(100000) + QString("</Fill>").repeated(100000) + "</StoryloomClipboardFormat>";
}

void TestClipboard::formatTextThatIsNotAFormatChangesNothing()
{
    QFETCH(QString, text);
    SketchShape *target = addBox(layer(), 100, 10, 40, 20, Qt::blue);
    target->setOpacity(0.5f);
    const SkinBrush fill = target->fill();
    selectShape(target);
    clipboard()->setText(text);
    m_view->pasteFormat();
    // The target keeps its opacity and fill, and no undo step is made.
    QCOMPARE(target->opacity(), 0.5f);
    QCOMPARE(target->fill(), fill);
    QCOMPARE(m_view->commandManager()->undoCount(), 0);
}

void TestClipboard::shapesRectCoversRotatedOutlines()
{
    // With no shapes, and with nothing selected, both rectangles are zero.
    QCOMPARE(m_view->shapesRect({}), QRectF(0, 0, 0, 0));
    QCOMPARE(m_view->editableSelectionRect(), QRectF(0, 0, 0, 0));

    SketchShape *turned = addBox(layer(), 0, 0, 100, 50);
    turned->setRotatePoint(QPointF(50, 25));
    // The box is 100 by 50 and turns about its centre (50, 25). The expected bounds swap its sides
    // to 50 by 100 around that centre: left 25 and top -25.
    turned->setRotateAngle(0.25f);
    const QRectF r = m_view->shapesRect({turned});
    QVERIFY(qAbs(r.left() - 25) < 1e-3 && qAbs(r.top() + 25) < 1e-3);
    QVERIFY(qAbs(r.width() - 50) < 1e-3 && qAbs(r.height() - 100) < 1e-3);

    SketchShape *plain = addBox(layer(), 200, 100, 10, 10);
    SketchShape *locked = addBox(layer(), 500, 500, 10, 10);
    // The locked shape is selected too, but editableSelectionRect covers only the plain box.
    locked->setLocked(true);
    selectShape(plain);
    selectShape(locked);
    QCOMPARE(m_view->editableSelectionRect(), QRectF(200, 100, 10, 10));
}

// Both clipboard texts come out the same in every run: the attributes of
// each element in name order, not in the order of a seeded hash.
void TestClipboard::textsListAttributesInNameOrder()
{
    SketchShape *shape = addBox(layer(), 10, 10, 40, 20, Qt::red);
    shape->setName(QStringLiteral("panel"));
    shape->setText(QStringLiteral("Hello"));
    shape->setOpacity(0.5f);
    shape->setBlur(1);
    shape->setTension(0.2f);
    shape->setAlign(0);
    shape->setDirection(3);
    shape->centerRotatePoint();
    // Many attributes are set so that each element has several to order.
    shape->setRotateAngle(0.25f);
    shape->setStroke(SketchStroke(Qt::blue, 3, SketchStrokeSquare));
    selectShape(shape);

    QString where;
    QVERIFY(m_view->copy());
    // The helper reports where the order fails, and that text becomes the failure message.
    QVERIFY2(attributesInNameOrder(clipboard()->text(), &where), qPrintable(where));
    // The format text is checked the same way.
    m_view->copyFormat();
    QVERIFY(clipboard()->text().startsWith(QLatin1String("<StoryloomClipboardFormat")));
    QVERIFY2(attributesInNameOrder(clipboard()->text(), &where), qPrintable(where));
}

QTEST_MAIN(TestClipboard)
#include "tst_clipboard.moc"
