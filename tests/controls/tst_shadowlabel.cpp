/*
 * Checks a label that can draw a shadow, a highlight, a gradient background and graded letters,
 * along with the settings object behind its shadow and highlight. Setter tests count notifications
 * through a callback or repaint requests through a subclass. Picture tests set up a label, grab it
 * as an image and compare its pixels with colours worked out from a formula, a mask of the plain
 * text or a direct call of the drawing routine. Exact comparison needs glyphs without smoothed
 * edges, so the picture tests turn antialiasing off before they grab. The tests share no state,
 * since each one builds its own objects.
 */
#include "tests/support/ErrorOf.h"
#include "tests/support/TestEnvironment.h"
#include "tests/controls/LabelImages.h"
#include "controls/ShadoLbl.h"
#include "platform/widgets/DrawText.h"
#include "platform/core/Exception.h"

#include <QImage>
#include <QPainter>
#include <QSet>
#include <functional>

using namespace controls;
using namespace platform;
using labeltest::grabImage;
using labeltest::rgb;

using LabelAction = std::function<void(TShadowLabel&)>;
// Lets the alias travel in a QVariant, which is how Qt Test hands the setup and write steps from a
// data table to QFETCH.
Q_DECLARE_METATYPE(LabelAction)


namespace {

// Counts the repaints the label requests.
class CountingLabel : public TShadowLabel {
public:
    using TShadowLabel::TShadowLabel;
    // Tests reset this after their setup when only the requests of a later write should count.
    int repaints = 0;

protected:
    // The count relies on virtual dispatch from the base class's setters. Requests made while the
    // base constructor runs do not arrive here, because the override is not active yet, so a new
    // label starts at 0.
    void Invalidate() override
    {
        ++repaints;
        TShadowLabel::Invalidate();
    }
};

// Crisp one-colour glyphs, so that every text pixel has exactly its colour.
QFont crispFont(int pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels keeps the glyphs independent of the screen's resolution, which a size in
    // points would not.
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// A plain label for pixel checks: opaque, fixed size, crisp font, no shadow, no highlight.
void preparePlain(TShadowLabel& label, const QSize& size, TColor background)
{
    // Automatic sizing goes off first, so that neither the font set below nor a caption set later
    // by a test can change the bounds.
    label.SetAutoSize(false);
    label.SetBounds(0, 0, size.width(), size.height());
    label.setFont(crispFont(20));
    label.SetColor(background);
    label.Shadow()->SetVisible(false);
    label.Highlight()->SetVisible(false);
}

// The pixels of an image that differ from its background colour.
class Ink {
public:
    // The background needs full alpha, as qRgb gives it: QImage::pixel returns alpha too, and the
    // comparison covers the whole value.
    Ink(const QImage& image, QRgb background) : image_(image), background_(background) {}
    // Points outside the image count as background. copies() relies on this when it subtracts an
    // offset near an edge: (0, 0) minus (1, 1) asks for (-1, -1), which QImage::pixel could not
    // answer.
    bool contains(QPoint p) const
    {
        return image_.rect().contains(p) && image_.pixel(p) != background_;
    }
    // Goes row by row, so the points come ordered by y and then by x.
    QList<QPoint> points() const
    {
        QList<QPoint> found;
        for (int y = 0; y < image_.height(); ++y)
            for (int x = 0; x < image_.width(); ++x)
                if (contains(QPoint(x, y)))
                    found.append(QPoint(x, y));
        return found;
    }

private:
    // A QImage copy shares its pixel data by reference count, so the mask stays valid after the
    // temporary result of grabImage is gone.
    QImage image_;
    QRgb background_;
};

} // namespace

// Qt Test runs each private slot as a test. Where a slot with the same name and the ending _data
// exists, it runs first and the test is then repeated for each of its rows.
class TestShadowLabel : public QObject {
    Q_OBJECT
private slots:
    void shadowNotifiesOnChangesOnly()
    {
        TShadow shadow;
        QList<QObject*> senders;
        shadow.SetOnChange([&](QObject* sender) { senders.append(sender); });
        // These four writes repeat the values a new TShadow already has (visible, clSilver,
        // offsets 1 and 1), so the callback must stay silent.
        shadow.SetVisible(true);
        shadow.SetColor(clSilver);
        shadow.SetOffsetLeft(1);
        shadow.SetOffsetTop(1);
        QVERIFY(senders.isEmpty());
        shadow.SetVisible(false);
        shadow.SetColor(clRed);
        shadow.SetOffsetLeft(-3);
        shadow.SetOffsetTop(4);
        // Checks the number of calls and their argument at once: four real changes, each passing
        // the shadow itself as the sender.
        QCOMPARE(senders, QList<QObject*>(4, &shadow));
        QCOMPARE(shadow.Visible(), false);
        QCOMPARE(shadow.Color(), clRed);
        QCOMPARE(shadow.OffsetLeft(), -3);
        QCOMPARE(shadow.OffsetTop(), 4);
    }

    void assignCopiesSettingsAndNotifiesOnce()
    {
        TShadow source;
        source.SetVisible(false);
        source.SetColor(clYellow);
        source.SetOffsetLeft(5);
        source.SetOffsetTop(-6);
        int sourceCalls = 0;
        // Hooked up after the source has its settings, so that the setters above leave the counter
        // at 0.
        source.SetOnChange([&](QObject*) { ++sourceCalls; });

        TShadow target;
        int calls = 0;
        target.SetOnChange([&](QObject*) { ++calls; });
        target.Assign(&source);
        // All four settings differ from the target's defaults, yet one call is expected, so
        // copying must not notify once for each setting.
        QCOMPARE(calls, 1);
        QCOMPARE(target.Visible(), false);
        QCOMPARE(target.Color(), clYellow);
        QCOMPARE(target.OffsetLeft(), 5);
        QCOMPARE(target.OffsetTop(), -6);
        // The same settings again still notify; the source's OnChange stays its own.
        target.Assign(&source);
        QCOMPARE(calls, 2);
        // The colour goes from clYellow to clRed, so the target's callback runs and calls rises
        // from 2 to 3. Had Assign copied the callback as well, this change would have counted in
        // sourceCalls.
        target.SetColor(clRed);
        QCOMPARE(sourceCalls, 0);
        QCOMPARE(calls, 3);
    }

    void assignFromAnotherClassFails()
    {
        TShadow target;
        int calls = 0;
        target.SetOnChange([&](QObject*) { ++calls; });
        QObject other;
        const QString message = bingotest::ErrorOf<AssignError>([&] {
            target.Assign(&other);
        });
        // The Japanese text says that a QObject cannot be assigned to a TShadow; it has to name
        // both the source's class and the target's.
        QCOMPARE(message, QStringLiteral("QObject を TShadow に代入できません"));
        // A null source is refused with the same exception type and is not taken as a request to
        // reset the settings.
        QVERIFY_THROWS_EXCEPTION(AssignError, target.Assign(nullptr));
        // Both failed calls must leave the target as it was, with no notification and the colour
        // still at its default.
        QCOMPARE(calls, 0);
        QCOMPARE(target.Color(), clSilver);
    }

    void defaults()
    {
        TShadowLabel label;
        QCOMPARE(label.Ellipsis(), elNone);
        QCOMPARE(label.Flickerless(), true);
        QCOMPARE(label.GradateVert(), false);
        QCOMPARE(label.Gradation(), false);
        QCOMPARE(label.GradationColor(), clBlue);
        QCOMPARE(label.TextGradation(), tgNone);
        QCOMPARE(label.TextGradationColor(), clMaroon);
        QCOMPARE(label.TextMidColor(), clNavy);
        const TShadow* h = label.Highlight();
        // The two effects start as mirror images: the highlight lies one pixel up and to the left
        // of the text, the shadow one pixel down and to the right. Comparing tuples checks all
        // four settings of an object together.
        QCOMPARE(std::tuple(h->Visible(), h->Color(), h->OffsetLeft(), h->OffsetTop()),
                 std::tuple(true, clWhite, -1, -1));
        const TShadow* s = label.Shadow();
        QCOMPARE(std::tuple(s->Visible(), s->Color(), s->OffsetLeft(), s->OffsetTop()),
                 std::tuple(true, clSilver, 1, 1));
    }

    // A row holds a preparing step, the write under test, a check that the value was stored, and
    // whether the write must ask for a repaint. Storing and repainting are separate columns
    // because some writes must be kept without any visible effect.
    void propertyWrites_data()
    {
        QTest::addColumn<LabelAction>("setup");
        QTest::addColumn<LabelAction>("write");
        QTest::addColumn<std::function<bool(TShadowLabel&)>>("stored");
        QTest::addColumn<bool>("repaints");
        const LabelAction none = [](TShadowLabel&) {};
        using Check = std::function<bool(TShadowLabel&)>;

        QTest::newRow("Ellipsis changed")
            << none << LabelAction([](TShadowLabel& l) { l.SetEllipsis(elPath); })
            << Check([](TShadowLabel& l) { return l.Ellipsis() == elPath; }) << true;
        QTest::newRow("Ellipsis unchanged")
            << none << LabelAction([](TShadowLabel& l) { l.SetEllipsis(elNone); })
            << Check([](TShadowLabel& l) { return l.Ellipsis() == elNone; }) << false;
        // This property selects how the label paints, not what it shows, as titleBar() confirms by
        // expecting one picture for both values. A change therefore needs no repaint.
        QTest::newRow("Flickerless stores only")
            << none << LabelAction([](TShadowLabel& l) { l.SetFlickerless(false); })
            << Check([](TShadowLabel& l) { return !l.Flickerless(); }) << false;
        QTest::newRow("GradateVert")
            << none << LabelAction([](TShadowLabel& l) { l.SetGradateVert(true); })
            << Check([](TShadowLabel& l) { return l.GradateVert(); }) << true;
        QTest::newRow("Gradation")
            << none << LabelAction([](TShadowLabel& l) { l.SetGradation(true); })
            << Check([](TShadowLabel& l) { return l.Gradation(); }) << true;
        // The background's gradient colour asks for a repaint even while the gradient is off. The
        // text gradation colours below behave differently and do so just when the current mode
        // uses them.
        QTest::newRow("GradationColor while Gradation off")
            << none << LabelAction([](TShadowLabel& l) { l.SetGradationColor(clRed); })
            << Check([](TShadowLabel& l) { return l.GradationColor() == clRed; }) << true;
        QTest::newRow("GradationColor unchanged")
            << none << LabelAction([](TShadowLabel& l) { l.SetGradationColor(clBlue); })
            << Check([](TShadowLabel& l) { return l.GradationColor() == clBlue; }) << false;
        QTest::newRow("TextGradation")
            << none << LabelAction([](TShadowLabel& l) { l.SetTextGradation(tg3Colors); })
            << Check([](TShadowLabel& l) { return l.TextGradation() == tg3Colors; }) << true;
        // With tgNone no letter is drawn in this colour, so the value is stored for later and
        // nothing is repainted.
        QTest::newRow("TextGradationColor while tgNone")
            << none << LabelAction([](TShadowLabel& l) { l.SetTextGradationColor(clRed); })
            << Check([](TShadowLabel& l) { return l.TextGradationColor() == clRed; }) << false;
        QTest::newRow("TextGradationColor while tg2Colors")
            << LabelAction([](TShadowLabel& l) { l.SetTextGradation(tg2Colors); })
            << LabelAction([](TShadowLabel& l) { l.SetTextGradationColor(clRed); })
            << Check([](TShadowLabel& l) { return l.TextGradationColor() == clRed; }) << true;
        // Two-colour text goes straight from the font colour to the end colour, so the middle
        // colour is stored but not shown. The next row makes the same write with three colours,
        // where it matters.
        QTest::newRow("TextMidColor while tg2Colors")
            << LabelAction([](TShadowLabel& l) { l.SetTextGradation(tg2Colors); })
            << LabelAction([](TShadowLabel& l) { l.SetTextMidColor(clRed); })
            << Check([](TShadowLabel& l) { return l.TextMidColor() == clRed; }) << false;
        QTest::newRow("TextMidColor while tg3Colors")
            << LabelAction([](TShadowLabel& l) { l.SetTextGradation(tg3Colors); })
            << LabelAction([](TShadowLabel& l) { l.SetTextMidColor(clRed); })
            << Check([](TShadowLabel& l) { return l.TextMidColor() == clRed; }) << true;
        // TShadow reports an offset change whether or not it is visible, and the label passes each
        // report on as a repaint request.
        QTest::newRow("invisible highlight's offset")
            << LabelAction([](TShadowLabel& l) { l.Highlight()->SetVisible(false); })
            << LabelAction([](TShadowLabel& l) { l.Highlight()->SetOffsetLeft(7); })
            << Check([](TShadowLabel& l) { return l.Highlight()->OffsetLeft() == 7; }) << true;
        QTest::newRow("shadow's colour")
            << none << LabelAction([](TShadowLabel& l) { l.Shadow()->SetColor(clRed); })
            << Check([](TShadowLabel& l) { return l.Shadow()->Color() == clRed; }) << true;
        // A null write must leave the label's own object in place: reading Visible() through it
        // afterwards still gives the default, true.
        QTest::newRow("null Shadow ignored")
            << none << LabelAction([](TShadowLabel& l) { l.SetShadow(nullptr); })
            << Check([](TShadowLabel& l) { return l.Shadow()->Visible(); }) << false;
    }
    void propertyWrites()
    {
        QFETCH(LabelAction, setup);
        QFETCH(LabelAction, write);
        QFETCH(std::function<bool(TShadowLabel&)>, stored);
        QFETCH(bool, repaints);
        CountingLabel label;
        setup(label);
        // Drops the requests made by the setup, such as the one from SetTextGradation, so that the
        // count below belongs to the write alone.
        label.repaints = 0;
        write(label);
        QVERIFY(stored(label));
        // Demands exactly one request, so a setter that asks twice fails just like one that does
        // not ask at all.
        QCOMPARE(label.repaints, repaints ? 1 : 0);
    }

    void writingHighlightCopiesIntoOwnObject()
    {
        CountingLabel label;
        // Remembers the address of the label's own object, to show that writing the property
        // copies into it and does not replace it.
        TShadow* own = label.Highlight();
        {
            // Lives only in this inner block. The checks after the block read the label's object
            // when this one is already destroyed, so the label must not depend on its lifetime.
            TShadow value;
            value.SetVisible(false);
            value.SetColor(clYellow);
            value.SetOffsetLeft(3);
            value.SetOffsetTop(2);
            label.SetHighlight(&value);
            QCOMPARE(label.Highlight(), own);
            value.SetColor(clRed); // not kept: the label's object does not follow
        }
        QCOMPARE(std::tuple(own->Visible(), own->Color(), own->OffsetLeft(), own->OffsetTop()),
                 std::tuple(false, clYellow, 3, 2));
        // Once through the owned object's notification and once more for the write itself.
        QCOMPARE(label.repaints, 2);
        // Still hooked after the copy.
        own->SetOffsetTop(9);
        QCOMPARE(label.repaints, 3);
    }

    // Both ways of painting are held to the same expected picture.
    void titleBar_data()
    {
        QTest::addColumn<bool>("flickerless");
        QTest::newRow("off-screen") << true;
        QTest::newRow("direct") << false;
    }
    void titleBar()
    {
        QFETCH(bool, flickerless);
        TShadowLabel label;
        SetTitleBarStyle(label);
        // Starts from the font that the title bar style has set and changes just the smoothing, so
        // the style's face and size are still what gets measured.
        QFont font = label.font();
        font.setStyleStrategy(QFont::NoAntialias);
        label.setFont(font);
        label.SetCaption(QStringLiteral("ＴＯＲＡＭＵ"));
        label.SetFlickerless(flickerless);
        label.SetBounds(0, 0, 400, 43);
        const QImage image = grabImage(label);
        QCOMPARE(image.size(), QSize(400, 43));

        QRect ink;
        for (int y = 0; y < 43; ++y) {
            // Blue rises from 128 in the top row to 255 in row 42, rounded down: row 21 gives 128
            // + 127 * 21 / 42 = 128 + 63 = 191.
            const QRgb background = qRgb(0, 0, 128 + 127 * y / 42);
            QCOMPARE(image.pixel(0, y), background);
            QCOMPARE(image.pixel(399, y), background);
            for (int x = 0; x < 400; ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (pixel == background)
                    continue;
                // Each pixel must be either its row's background or pure white; a blended edge or
                // a stray shadow pixel fails here.
                QCOMPARE(pixel, qRgb(255, 255, 255)); // white text, no shadow or highlight
                // Grows the bounding box of the text pixel by pixel; uniting with the null
                // rectangle it starts from gives just the first pixel.
                ink |= QRect(x, y, 1, 1);
            }
        }
        // The loop above would accept a bare gradient too, so this makes sure that the caption was
        // really drawn.
        QVERIFY(ink.width() > 100);
        // Compares the left margin with the right one, 399 being the last column. The few pixels
        // of slack are for blank space inside the outer character cells, which centring counts as
        // text.
        QVERIFY(qAbs(ink.left() - (399 - ink.right())) <= 4);
        QVERIFY(qAbs(ink.top() - (42 - ink.bottom())) <= 6);
    }

    void horizontalGradientAndEmptyCaption()
    {
        TShadowLabel label;
        preparePlain(label, QSize(256, 30), clRed);
        // preparePlain() has switched both effects off. They come back on here to show that an
        // empty caption leaves no trace of them either.
        label.Shadow()->SetVisible(true);
        label.Highlight()->SetVisible(true);
        label.SetCaption(QString());
        label.SetGradation(true);
        label.SetGradationColor(clBlack);
        const QImage image = grabImage(label);
        // Nothing but the gradient: the empty caption draws a single space.
        QImage expected(256, 30, QImage::Format_RGB888);
        GradateBitmap(expected, clBlack, clRed, false);
        // QImage's comparison also looks at the pixel format, so the reference is converted to
        // that of the grabbed picture.
        QCOMPARE(image, expected.convertToFormat(QImage::Format_RGB32));
        // The two corners fix the direction without relying on GradateBitmap: bottom left is black
        // and top right is red, so the colour changes with x, from GradationColor at the left to
        // the label's own colour at the right.
        QCOMPARE(image.pixel(0, 29), qRgb(0, 0, 0));
        QCOMPARE(image.pixel(255, 0), qRgb(255, 0, 0));
    }

    void loneAmpersand_data()
    {
        QTest::addColumn<bool>("showAccelChar");
        QTest::newRow("prefix on") << true;
        QTest::newRow("prefix off") << false;
    }
    void loneAmpersand()
    {
        QFETCH(bool, showAccelChar);
        TShadowLabel label;
        preparePlain(label, QSize(80, 30), clWhite);
        label.SetShowAccelChar(showAccelChar);
        label.SetCaption(QStringLiteral("&"));
        const QList<QPoint> ink = Ink(grabImage(label), qRgb(255, 255, 255)).points();
        QVERIFY(!ink.isEmpty());
        // With the prefix on only the underline of the appended space shows: one flat run.
        QSet<int> rows;
        for (const QPoint& p : ink)
            rows.insert(p.y());
        // One comparison serves both rows of the table. With prefixes on, the ink must fit into
        // one or two pixel rows; with them off, the glyph itself is drawn and must cover more than
        // two.
        QCOMPARE(rows.size() <= 2, showAccelChar);
    }

    // The offsets point in different directions and differ in x and y, so that a swapped axis or a
    // wrong sign shows up in the picture.
    void copies_data()
    {
        QTest::addColumn<QPoint>("shadowOffset");
        QTest::addColumn<bool>("shadowVisible");
        QTest::addColumn<QPoint>("highlightOffset");
        QTest::addColumn<bool>("highlightVisible");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("defaults") << QPoint(1, 1) << true << QPoint(-1, -1) << true << true;
        QTest::newRow("shadow only, far") << QPoint(3, -2) << true << QPoint(-1, -1) << false
                                          << true;
        QTest::newRow("highlight only") << QPoint(1, 1) << false << QPoint(2, 4) << true << true;
        QTest::newRow("disabled") << QPoint(2, 2) << true << QPoint(-2, -1) << true << false;
    }
    void copies()
    {
        QFETCH(QPoint, shadowOffset);
        QFETCH(bool, shadowVisible);
        QFETCH(QPoint, highlightOffset);
        QFETCH(bool, highlightVisible);
        QFETCH(bool, enabled);
        const QSize size(200, 50);
        TShadowLabel label;
        preparePlain(label, size, clYellow);
        label.SetCaption(QStringLiteral("Wg|#"));
        // Centring keeps the caption clear of the edges. A glyph cut off there would lack pixels
        // in the mask that a shifted copy brings into view, and the prediction would be wrong.
        label.SetAlignment(taCenter);
        label.SetLayout(tlCenter);
        label.SetFontColor(clBlack);
        // Taken while shadow and highlight are both off, so the mask holds the text alone. This
        // has to happen before the settings below.
        const Ink text(grabImage(label), rgb(clYellow));
        // An empty mask would predict a plain yellow picture, which a label that draws no text
        // would match.
        QVERIFY(text.points().size() > 50);

        label.Shadow()->SetColor(clRed);
        label.Shadow()->SetOffsetLeft(shadowOffset.x());
        label.Shadow()->SetOffsetTop(shadowOffset.y());
        label.Shadow()->SetVisible(shadowVisible);
        label.Highlight()->SetColor(clNavy);
        label.Highlight()->SetOffsetLeft(highlightOffset.x());
        label.Highlight()->SetOffsetTop(highlightOffset.y());
        label.Highlight()->SetVisible(highlightVisible);
        label.setEnabled(enabled);
        const QImage image = grabImage(label);

        // Text on top, the highlight under it, the shadow lowest.
        const QRgb textColour = rgb(enabled ? clBlack : clBtnShadow);
        // A disabled label does not use its own text, highlight and shadow colours but fixed ones.
        // Offsets and visibility apply as before.
        const QRgb highlightColour = rgb(enabled ? clNavy : clBtnHighlight);
        const QRgb shadowColour = rgb(enabled ? clRed : clGray);
        QImage expected(size, QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QPoint p(x, y);
                QRgb c = rgb(clYellow);
                // A pixel belongs to a shifted copy if the text has ink at that pixel minus the
                // copy's offset. With the shadow at (3, -2), pixel (13, 8) is shadow when the text
                // covers (10, 10). The order of the branches is the drawing order from top to
                // bottom.
                if (text.contains(p))
                    c = textColour;
                else if (highlightVisible && text.contains(p - highlightOffset))
                    c = highlightColour;
                else if (shadowVisible && text.contains(p - shadowOffset))
                    c = shadowColour;
                expected.setPixel(x, y, c);
            }
        }
        QCOMPARE(image, expected);
    }

    void transparentDrawsOverParent()
    {
        QWidget parent;
        parent.resize(120, 60);
        labeltest::paintBackdrop(parent, RGBColor(0, 200, 0));
        TShadowLabel label(&parent);
        preparePlain(label, QSize(100, 40), clBlue);
        // Moves the label away from the origin where preparePlain() put it, so that its place in
        // the parent counts too.
        label.SetBounds(10, 10, 100, 40);
        // Neither this gradient nor the blue label colour may appear, because transparency takes
        // precedence over both.
        label.SetGradation(true);
        label.SetTransparent(true);
        label.SetCaption(QStringLiteral("Ab"));
        label.SetFontColor(clRed);
        label.Shadow()->SetVisible(true);
        // Grabs the parent, not the label, so that the picture holds the backdrop with the label
        // painted over it.
        const QImage image = grabImage(parent);
        QSet<QRgb> colours;
        for (int y = 10; y < 50; ++y)
            for (int x = 10; x < 110; ++x)
                colours.insert(image.pixel(x, y));
        // Exactly three colours may occur in the label's area: backdrop, text and shadow. The sets
        // must be equal, so a missing text or shadow fails as well as an extra colour.
        QCOMPARE(colours, (QSet<QRgb>{qRgb(0, 200, 0), qRgb(255, 0, 0), rgb(clSilver)}));
    }

    void ellipsis_data()
    {
        QTest::addColumn<int>("ellipsis");
        QTest::addColumn<unsigned>("flag");
        QTest::newRow("end") << int(elEnd) << unsigned(DT_END_ELLIPSIS);
        QTest::newRow("path") << int(elPath) << unsigned(DT_PATH_ELLIPSIS);
    }
    void ellipsis()
    {
        QFETCH(int, ellipsis);
        QFETCH(unsigned, flag);
        const QString caption = QStringLiteral("C:\\Users\\Somebody\\Documents\\BINGO\\roster.txt");
        TShadowLabel label;
        preparePlain(label, QSize(150, 30), clWhite);
        label.SetFontColor(clBlack);
        label.SetCaption(caption);
        const QImage cut = grabImage(label);
        label.SetEllipsis(TEllipsis(ellipsis));
        const QImage image = grabImage(label);
        // Shows that the setting has an effect. Without this, a drawing routine that ignored the
        // flag would still make both pictures below agree.
        QVERIFY(image != cut);

        // The caption is drawn as the ellipsis text of the whole client rectangle.
        QImage expected(150, 30, QImage::Format_RGB32);
        expected.fill(Qt::white);
        {
            QPainter p(&expected);
            p.setFont(label.font());
            p.setPen(Qt::black);
            QRect r(0, 0, 150, 30);
            // Apart from the ellipsis flag, just left alignment and tab expansion are passed; any
            // other flag that changes the label's text would show up as a difference.
            DrawTextW(p, caption, r, DT_LEFT | DT_EXPANDTABS | flag);
        }
        QCOMPARE(image, expected);
    }

    void textGradation_data()
    {
        QTest::addColumn<int>("gradation");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QList<QRgb>>("colours");
        const QRgb from = qRgb(10, 20, 30);
        const QRgb mid = qRgb(0, 0, 200);
        const QRgb to = qRgb(255, 101, 0);
        // 𠮷, common in Japanese names, outside the basic plane; the program's face has it.
        const QString astral = QString::fromUcs4(U"\U00020BB7");
        // The inner reds are 84 and 169, one below the exact thirds 85 and 170, so the row pins
        // down the label's own rounding.
        QTest::newRow("2 colours, A B C D")
            << int(tg2Colors) << QStringLiteral("ABCD") << int(taLeftJustify)
            << QList<QRgb>{qRgb(0, 0, 0), qRgb(84, 0, 0), qRgb(169, 0, 0), qRgb(255, 0, 0)};
        // The caption is split into AB and CDE, and each part runs through its own range. C to E
        // go from (0, 0, 200) to (255, 101, 0), so D lies halfway at (127, 50, 100), rounded down.
        QTest::newRow("3 colours, 5 letters")
            << int(tg3Colors) << QStringLiteral("ABCDE") << int(taLeftJustify)
            << QList<QRgb>{from, mid, mid, qRgb(127, 50, 100), to};
        // One letter falls in the first part and two in the second. A part with a single letter
        // has no room for a range, so A shows just the starting colour.
        QTest::newRow("3 colours, 3 letters")
            << int(tg3Colors) << QStringLiteral("ABC") << int(taLeftJustify)
            << QList<QRgb>{from, mid, to};
        // Each part has one letter. The first takes the start colour and the last the end colour,
        // so the middle colour does not appear.
        QTest::newRow("3 colours, 2 letters")
            << int(tg3Colors) << QStringLiteral("AB") << int(taLeftJustify)
            << QList<QRgb>{from, to};
        // The caption has four UTF-16 units but three characters, and the pair must get one colour
        // as a whole.
        QTest::newRow("3 colours, surrogate pair as second half")
            << int(tg3Colors) << QStringLiteral("AB") + astral << int(taLeftJustify)
            << QList<QRgb>{from, mid, to};
        // The middle of the four units falls between the two halves of the pair. The split has to
        // move so that the character stays whole and is drawn in the middle colour.
        QTest::newRow("3 colours, surrogate pair at the split")
            << int(tg3Colors) << QStringLiteral("A") + astral + QStringLiteral("B")
            << int(taLeftJustify) << QList<QRgb>{from, mid, to};
        QTest::newRow("one letter is plain text")
            << int(tg3Colors) << QStringLiteral("A") << int(taLeftJustify)
            << QList<QRgb>{qRgb(0, 128, 0)};
        // Same colours as for the left-aligned caption, and the cells are also measured from x =
        // 0, so the alignment must have no effect here.
        QTest::newRow("centred caption still starts at the left")
            << int(tg2Colors) << QStringLiteral("ABCD") << int(taCenter)
            << QList<QRgb>{qRgb(0, 0, 0), qRgb(84, 0, 0), qRgb(169, 0, 0), qRgb(255, 0, 0)};
    }
    void textGradation()
    {
        QFETCH(int, gradation);
        QFETCH(QString, caption);
        QFETCH(int, alignment);
        QFETCH(QList<QRgb>, colours);
        TShadowLabel label;
        preparePlain(label, QSize(300, 30), clWhite);
        label.SetCaption(caption);
        label.SetAlignment(TAlignment(alignment));
        label.SetTextGradation(TTextGradation(gradation));
        if (gradation == tg2Colors) {
            label.SetFontColor(clBlack);
            label.SetTextGradationColor(RGBColor(255, 0, 0));
        } else {
            // The row with a single expected colour is the one-letter caption. It gets green as
            // its font colour, which none of the gradations contains.
            label.SetFontColor(colours.size() == 1 ? RGBColor(0, 128, 0) : RGBColor(10, 20, 30));
            label.SetTextMidColor(RGBColor(0, 0, 200));
            label.SetTextGradationColor(RGBColor(255, 101, 0));
        }
        const QImage image = grabImage(label);

        // Character cells side by side from the left edge, each in a colour of its own.
        const QFontMetrics metrics(label.font());
        QList<QRgb> actual;
        int left = 0;
        for (int i = 0; i < caption.size();) {
            // A surrogate pair takes two units of the string but is one cell on the screen, so it
            // is measured and skipped as a whole.
            const int length = caption[i].isHighSurrogate() ? 2 : 1;
            // The cells need glyphs whose ink stays within their own advance; an overhang would
            // bring a second colour into the neighbouring cell.
            const int width = metrics.horizontalAdvance(caption.mid(i, length));
            i += length;
            QSet<QRgb> cell;
            for (int y = 0; y < image.height(); ++y)
                for (int x = left; x < left + width; ++x)
                    if (image.pixel(x, y) != qRgb(255, 255, 255))
                        cell.insert(image.pixel(x, y));
            // A cell without ink or with several colours is recorded as 0. That matches no
            // expected colour, because qRgb sets the alpha to 255.
            actual.append(cell.size() == 1 ? *cell.begin() : 0);
            left += width;
        }
        if (colours.size() > 1) // nothing right of the graded caption
            QVERIFY(Ink(image.copy(left, 0, 300 - left, 30), qRgb(255, 255, 255)).points().isEmpty());
        QCOMPARE(actual, colours);
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so its moc output has to be included after
// it.
BINGO_TEST_MAIN(TestShadowLabel)
#include "tst_shadowlabel.moc"
