// The outlined label: the frame on the outermost ring, the caption inset and placed by one
// line's height, prefixes and font colour always, automatic size, repaint requests, and the
// base label's look with the outline off.

#include "controls/WakuLabel.h"
#include "platform/widgets/DrawText.h"
#include "tests/controls/LabelImages.h"
#include "tests/support/TestEnvironment.h"

#include <QBackingStore>
#include <QPainter>

using namespace controls;
using namespace platform;
using namespace labeltest;

namespace {

// Counts the requests that arrive through the virtual Invalidate and still passes them on, so the
// label behaves as usual.
class CountingWakuLabel : public TWakuLabel {
public:
    using TWakuLabel::TWakuLabel;
    int invalidations = 0;

protected:
    void Invalidate() override
    {
        ++invalidations;
        TWakuLabel::Invalidate();
    }
};

// A board cell as the main window makes it.
void makeCell(TWakuLabel& cell, const QString& caption, QSize size)
{
    // Automatic sizing goes off before anything else, so that font, caption and outline cannot
    // alter the size given to SetBounds.
    cell.SetAutoSize(false);
    cell.SetTransparent(false);
    cell.setFont(labelFont());
    cell.SetFontColor(clBlack);
    cell.SetColor(clWhite);
    cell.SetAlignment(taCenter);
    cell.SetLayout(tlCenter);
    cell.SetCaption(caption);
    cell.SetBounds(0, 0, size.width(), size.height());
    cell.SetWordWrap(true);
    cell.SetOutline(true);
    cell.SetOutlineColor(clBlue);
}

// In an image one or two pixels wide or high, each pixel lies on the ring and nothing is left
// inside.
bool onRing(const QImage& image, int x, int y)
{
    return x == 0 || y == 0 || x == image.width() - 1 || y == image.height() - 1;
}

// The ring in the outline colour; inside it, background everywhere or text somewhere.
void verifyFrame(const QImage& image, QRgb outline, QRgb background, bool textInside)
{
    // A failing QCOMPARE in here leaves just this helper. Qt Test records the failure, but the
    // calling test carries on.
    bool sawText = false;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (onRing(image, x, y))
                QCOMPARE(pixel, outline);
            else
                sawText |= pixel != background;
        }
    }
    // Without text each inner pixel must be background; with text a single differing pixel is
    // enough. An image without an inside gives false, so such sizes have to be paired with an
    // empty caption.
    QCOMPARE(sawText, textInside);
}

// The first row in which the whole span [from, to) has exactly the colour; -1 if none.
int firstFullRow(const QImage& image, int from, int to, QRgb color)
{
    for (int y = 0; y < image.height(); ++y) {
        bool full = true;
        // Stops at the first pixel that differs. The span must not be empty, or row 0 would match
        // at once, and it must lie within the image's width.
        for (int x = from; x < to && full; ++x)
            full = image.pixel(x, y) == color;
        if (full)
            return y;
    }
    return -1;
}

// The row of the underline of "&B" drawn at the top of an image.
int underlineRow()
{
    QImage image(100, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(labelFont());
    QRect rect = image.rect();
    // With no flags the ampersand counts as a prefix, so B is drawn at the top left with an
    // underline.
    DrawTextW(painter, "&B", rect, 0);
    // Read before end(), because fontMetrics() needs an active painter.
    const int width = painter.fontMetrics().horizontalAdvance("B");
    painter.end();
    // Since the text was drawn at y = 0, the row found is a distance from the text's top, to which
    // tests add their own top. The search needs a glyph that does not itself fill a row across its
    // whole advance.
    return firstFullRow(image, 0, width, qRgb(0, 0, 0));
}

} // namespace

class TestWakuLabel : public QObject {
    Q_OBJECT
private slots:
    void defaults();
    void frameOnOutermostRing_data();
    void frameOnOutermostRing();
    void transparentKeepsWhatLiesBeneath();
    void cellCaptionIsCentred();
    void textInsetAndPlaced_data();
    void textInsetAndPlaced();
    void paintsAsTheRoutineSays_data();
    void paintsAsTheRoutineSays();
    void outlineOffIsTheBaseLabel();
    void autoSizeAddsFrameWidth();
    void repaintRequests();
    void captionChangeLeavesAWholePicture_data();
    void captionChangeLeavesAWholePicture();
};

void TestWakuLabel::defaults()
{
    TWakuLabel label;
    QVERIFY(!label.Outline());
    QCOMPARE(label.OutlineColor(), clGray);
    // Although AutoSize starts as true, a label fresh from its constructor measures 65 by 17 and
    // is not shrunk to its empty caption.
    QCOMPARE(label.size(), QSize(65, 17));
    QVERIFY(label.AutoSize());
    QVERIFY(label.ShowAccelChar());
}

void TestWakuLabel::frameOnOutermostRing_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QSize>("size");
    QTest::newRow("empty caption") << "" << QSize(53, 53);
    QTest::newRow("cell caption") << "99" << QSize(53, 51);
    // Both rows of a label two pixels high belong to the ring, so the whole picture is outline. In
    // the next row one pixel is all four edges at once.
    QTest::newRow("flat") << "" << QSize(40, 2);
    QTest::newRow("one pixel") << "" << QSize(1, 1);
}

void TestWakuLabel::frameOnOutermostRing()
{
    QFETCH(QString, caption);
    QFETCH(QSize, size);
    TWakuLabel cell;
    makeCell(cell, caption, size);
    verifyFrame(grabImage(cell), rgb(clBlue), rgb(clWhite), !caption.isEmpty());
}

void TestWakuLabel::transparentKeepsWhatLiesBeneath()
{
    QWidget parent;
    parent.resize(100, 60);
    paintBackdrop(parent, clMoneyGreen);

    TWakuLabel label(&parent);
    // makeCell() makes the label opaque and puts it at (0, 0), so the move and the transparency
    // have to come after it.
    makeCell(label, "", QSize(50, 30));
    label.move(10, 10);
    // Must not show up anywhere: inside the ring the parent's colour is expected.
    label.SetColor(clYellow);
    label.SetOutlineColor(clRed);
    label.SetTransparent(true);
    verifyFrame(grabImage(parent).copy(10, 10, 50, 30), rgb(clRed), rgb(clMoneyGreen), false);

    // Repeats the check with a caption, to show that drawing text leaves the ring whole and the
    // yellow background absent.
    label.SetCaption("7");
    verifyFrame(grabImage(parent).copy(10, 10, 50, 30), rgb(clRed), rgb(clMoneyGreen), true);
}

void TestWakuLabel::cellCaptionIsCentred()
{
    TWakuLabel cell;
    makeCell(cell, "44", QSize(53, 53));
    const QImage image = grabImage(cell);
    // Leaves out the one-pixel ring, which would otherwise count as ink and stretch the bounds to
    // the full label.
    const QRect text = inkBounds(image, rgb(clWhite), image.rect().adjusted(1, 1, -1, -1));
    QVERIFY(!text.isNull());
    // Compares the two side margins, 52 being the last column of 53.
    QVERIFY(qAbs(text.left() - (52 - text.right())) <= 2);
    const QFontMetrics fm = labelMetrics(cell);
    // Half of the height left over by one line, plus the ascent. If a line were 21 high with an
    // ascent of 17, the text would start at (53 - 21) / 2 = 16 and the baseline would be 33.
    const int baseline = (53 - fm.height()) / 2 + fm.ascent();
    // Digits have no descenders, so their ink may not go below the baseline row.
    QVERIFY(text.bottom() < baseline + 1);
    QVERIFY(text.top() >= baseline - fm.ascent());
}

// The underline of a prefixed character spans exactly its advance, which shows where the text
// rectangle lies whatever the glyphs look like. The label is 101 pixels wide.
void TestWakuLabel::textInsetAndPlaced_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("underlineLeft");
    QTest::addColumn<int>("underlineRight");
    QTest::addColumn<int>("textTop");

    TWakuLabel probe;
    const QFontMetrics fm = labelMetrics(probe);
    const int b = fm.horizontalAdvance("B");
    // The advance of B measured after an ampersand, so that any kerning between the two is
    // included.
    const int ampB = fm.horizontalAdvance("&B") - fm.horizontalAdvance("&");
    // Tab stops are eight average character widths apart, counted from the inset left edge.
    const int tab = 8 * fm.averageCharWidth();
    QTest::newRow("left, one pixel inside") << "&B" << int(taLeftJustify) << int(tlTop) << 40 << 1 << 1 + b << 0;
    // The right end is exclusive: the underline's last pixel is in column 99, and column 100 is
    // the frame.
    QTest::newRow("right, one pixel inside") << "&B" << int(taRightJustify) << int(tlTop) << 40 << 100 - b << 100
                                             << 0;
    // With B 14 wide the underline runs from (101 - 14) / 2 = 43 up to 57. Centring in the inset
    // rectangle agrees: 1 + (99 - 14) / 2 = 43.
    QTest::newRow("centre") << "&B" << int(taCenter) << int(tlCenter) << 40 << (101 - b) / 2 << (101 - b) / 2 + b
                            << (40 - fm.height()) / 2;
    QTest::newRow("bottom") << "&B" << int(taLeftJustify) << int(tlBottom) << 40 << 1 << 1 + b << 40 - fm.height();
    QTest::newRow("tab to the next stop") << "\t&B" << int(taLeftJustify) << int(tlTop) << 40 << 1 + tab
                                          << 1 + tab + b << 0;
    // The first two ampersands draw one, and the third marks B. The text ends at 100, so the
    // underline covers just the last advance before the frame.
    QTest::newRow("double ampersand shows one") << "&&&B" << int(taRightJustify) << int(tlTop) << 40 << 100 - ampB
                                                << 100 << 0;
}

void TestWakuLabel::textInsetAndPlaced()
{
    QFETCH(QString, caption);
    QFETCH(int, alignment);
    QFETCH(int, layout);
    QFETCH(int, height);
    QFETCH(int, underlineLeft);
    QFETCH(int, underlineRight);
    QFETCH(int, textTop);

    TWakuLabel label;
    makeCell(label, caption, QSize(101, height));
    label.SetAlignment(TAlignment(alignment));
    label.SetLayout(TTextLayout(layout));
    label.SetWordWrap(false);
    label.SetShowAccelChar(false); // ignored: the framed label always takes prefixes
    const QImage image = grabImage(label);
    const int row = textTop + underlineRow();
    // The row and the span have to match together, so this checks the vertical and the horizontal
    // position in one step.
    QCOMPARE(firstFullRow(image, underlineLeft, underlineRight, rgb(clBlack)), row);
    // The pixel before the underline must be background, which proves that it does not start
    // earlier. At 1 the neighbour is the frame, so the check is skipped.
    if (underlineLeft > 1)
        QCOMPARE(image.pixel(underlineLeft - 1, row), rgb(clWhite));
    // The first column after the underline is the blue frame for right-aligned text and background
    // otherwise.
    QCOMPARE(image.pixel(underlineRight, row), underlineRight == 100 ? rgb(clBlue) : rgb(clWhite));
}

// The expected picture: background, ring, then the caption drawn by the routine into the
// inset rectangle at the given top with only the given flags.
void TestWakuLabel::paintsAsTheRoutineSays_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("layout");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("textTop");
    QTest::addColumn<unsigned>("flags");

    TWakuLabel probe;
    const int lh = labelMetrics(probe).height();
    QTest::newRow("cell") << "72" << true << true << int(tlCenter) << 53 << (53 - lh) / 2
                          << unsigned(DT_CENTER | DT_WORDBREAK);
    // The top is worked out from the height of one line even when the text wraps, so the further
    // lines extend downwards and the block as a whole is not centred.
    QTest::newRow("wrapped text placed by one line") << "Ab Cd Ef Gh" << true << true << int(tlCenter) << 90
                                                     << (90 - lh) / 2 << unsigned(DT_CENTER | DT_WORDBREAK);
    QTest::newRow("no wrap") << "Ab Cd Ef Gh" << false << true << int(tlCenter) << 90 << (90 - lh) / 2
                             << unsigned(DT_CENTER);
    // The leftover height is -5, and C++ division rounds towards zero: -5 / 2 = -2. Rounding down
    // would give -3 and move the text by one row.
    QTest::newRow("line taller by 5 moves up by 2") << "Ag" << false << true << int(tlCenter) << lh - 5 << -2
                                                    << unsigned(DT_CENTER);
    // The top is the label's full height minus one line, with nothing kept back for the frame, so
    // the line's last row shares row 39 with the ring.
    QTest::newRow("bottom over the frame") << "Ag" << false << true << int(tlBottom) << 40 << 40 - lh
                                           << unsigned(DT_CENTER);
    // The expected picture uses the same navy pen as in the other rows, so disabling the outlined
    // label must not change its text colour.
    QTest::newRow("disabled in font colour") << "&Ab" << false << false << int(tlTop) << 40 << 0
                                             << unsigned(DT_CENTER);
}

void TestWakuLabel::paintsAsTheRoutineSays()
{
    QFETCH(QString, caption);
    QFETCH(bool, wordWrap);
    QFETCH(bool, enabled);
    QFETCH(int, layout);
    QFETCH(int, height);
    QFETCH(int, textTop);
    QFETCH(unsigned, flags);

    TWakuLabel label;
    makeCell(label, caption, QSize(60, height));
    label.SetWordWrap(wordWrap);
    label.SetLayout(TTextLayout(layout));
    label.SetOutlineColor(clRed);
    label.SetFontColor(clNavy);
    label.setEnabled(enabled);

    // Fills everything with the outline colour first; painting the inside white then leaves just
    // the ring.
    QImage expected = filled(label.size(), clRed);
    QPainter painter(&expected);
    painter.fillRect(expected.rect().adjusted(1, 1, -1, -1), ToQColor(clWhite));
    painter.setFont(labelFont());
    painter.setPen(ToQColor(clNavy));
    // The width is 60 less one column on each side. The height is the label's full height even
    // though the top is shifted, so the rectangle can reach past the bottom edge, where the image
    // cuts it off.
    QRect textRect(1, textTop, 58, height);
    DrawTextW(painter, caption, textRect, flags | DT_EXPANDTABS);
    painter.end();

    QCOMPARE(grabImage(label), expected);
}

void TestWakuLabel::outlineOffIsTheBaseLabel()
{
    TWakuLabel waku;
    TCustomLabel base;
    // Both labels get the same settings through the common base pointer, so a difference in the
    // pictures can come only from the class or the outline colour.
    for (TCustomLabel* label : {static_cast<TCustomLabel*>(&waku), &base}) {
        label->setFont(labelFont());
        label->SetAutoSize(false);
        label->SetBounds(0, 0, 60, 90);
        label->SetColor(clYellow);
        label->SetWordWrap(true);
        label->SetLayout(tlCenter);
        // With the outline on, this setting would be ignored and a disabled label would keep its
        // font colour. Both are set here to show that the base label's handling applies when it is
        // off.
        label->SetShowAccelChar(false);
        label->SetCaption("Ab Cd Ef&&Gh");
        label->setEnabled(false);
    }
    waku.SetOutlineColor(clRed);
    QCOMPARE(grabImage(waku), grabImage(base));
}

void TestWakuLabel::autoSizeAddsFrameWidth()
{
    TWakuLabel waku;
    TCustomLabel base;
    for (TCustomLabel* label : {static_cast<TCustomLabel*>(&waku), &base}) {
        label->setFont(labelFont());
        label->SetBounds(5, 6, 65, 17);
    }
    // Set before the caption, so that the sizing caused by the caption already takes the frame
    // into account.
    waku.SetOutline(true);
    waku.SetCaption("Hello\tworld");
    base.SetCaption("Hello\tworld");
    // The frame adds one column on each side, hence two to the width; the height and the position
    // stay those of the base label.
    QCOMPARE(waku.geometry(), QRect(base.pos(), base.size() + QSize(2, 0)));

    // A font change has to size the label again too, with the same two extra columns.
    waku.setFont(QFont());
    base.setFont(QFont());
    QCOMPARE(waku.geometry(), QRect(base.pos(), base.size() + QSize(2, 0)));

    // With the outline off, the next caption change must size the label without the extra columns.
    waku.SetOutline(false);
    waku.SetCaption("Hi");
    base.SetCaption("Hi");
    QCOMPARE(waku.geometry(), base.geometry());
}

void TestWakuLabel::repaintRequests()
{
    CountingWakuLabel label;
    // clGray is already the default, so nothing is requested.
    label.SetOutlineColor(clGray);
    QCOMPARE(label.invalidations, 0);
    // The new colour asks for a repaint even though the outline is off.
    label.SetOutlineColor(clBlue);
    QCOMPARE(label.invalidations, 1);
    // The outline is already off, yet the request counts: SetOutline asks for a repaint on each of
    // these calls, changed or not. That is also why the two equal calls below bring the count from
    // 2 to 4.
    label.SetOutline(false);
    QCOMPARE(label.invalidations, 2);
    label.SetOutline(true);
    label.SetOutline(true);
    QCOMPARE(label.invalidations, 4);
}

void TestWakuLabel::captionChangeLeavesAWholePicture_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<QSize>("size");

    // Goes from wide to narrow to empty and back, so that remains of an earlier caption would be
    // seen around or in place of the next one.
    const QStringList roll = {QStringLiteral("88"), QStringLiteral("1"), QStringLiteral("47"), QStringLiteral("！"),
                              QString(), QStringLiteral("99")};
    QTest::newRow("display, centred") << roll << 171 << int(taCenter) << int(tlCenter) << false << false << QSize(400, 300);
    // The glyphs are larger than the label, so the repainted part has to be cut at the label's
    // edges.
    QTest::newRow("display, huge font clipped")
        << roll << 400 << int(taCenter) << int(tlCenter) << false << false << QSize(300, 200);
    QTest::newRow("left, top") << roll << 60 << int(taLeftJustify) << int(tlTop) << false << false << QSize(200, 120);
    QTest::newRow("right, bottom") << roll << 60 << int(taRightJustify) << int(tlBottom) << false << false
                                   << QSize(200, 120);
    // Mixes wrapping, a tab, prefixes and both kinds of line break, then ends with one letter, so
    // that several lines have to be cleared.
    QTest::newRow("wrapped lines, tabs, prefixes")
        << QStringList{QStringLiteral("one two three four"), QStringLiteral("&a\tb &&c"), QStringLiteral("x\r\ny\nz"),
                       QStringLiteral("W")}
        << 30 << int(taCenter) << int(tlCenter) << true << false << QSize(150, 160);
    QTest::newRow("transparent over a backdrop") << roll << 90 << int(taCenter) << int(tlCenter) << false << true
                                                 << QSize(200, 150);
}

// A caption change repaints only part of the label; what is on the screen afterwards is what a
// whole paint draws.
void TestWakuLabel::captionChangeLeavesAWholePicture()
{
    QFETCH(QStringList, captions);
    QFETCH(int, pixels);
    QFETCH(int, alignment);
    QFETCH(int, layout);
    QFETCH(bool, wordWrap);
    QFETCH(bool, transparent);
    QFETCH(QSize, size);

    QWidget host;
    paintBackdrop(host, clYellow);
    host.resize(size + QSize(20, 20));
    TWakuLabel label(&host);
    label.SetAutoSize(false);
    QFont font = labelFont();
    font.setPixelSize(pixels);
    label.setFont(font);
    label.SetAlignment(TAlignment(alignment));
    label.SetLayout(TTextLayout(layout));
    label.SetWordWrap(wordWrap);
    label.SetTransparent(transparent);
    label.SetColor(clWhite);
    label.SetOutline(true);
    label.SetOutlineColor(clBlue);
    label.SetBounds(10, 10, size.width(), size.height());
    host.show();
    // The backing store read below holds a picture only after the window has been shown and
    // painted.
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    for (const QString& caption : captions) {
        label.SetCaption(caption);
        // Delivers the pending update at once, so that just the area marked by SetCaption is
        // painted before the screen contents are read.
        QCoreApplication::sendPostedEvents(&host, QEvent::UpdateRequest);
        const auto* screen = dynamic_cast<const QImage*>(host.backingStore()->paintDevice());
        // The cast gives null if the platform's backing store does not paint into a QImage, and
        // the test then fails here.
        QVERIFY(screen);
        const QImage shown = screen->copy(label.geometry()).convertToFormat(QImage::Format_RGB32);
        // grab() paints the widgets afresh into a picture of its own, so what earlier partial
        // repaints left on the screen does not affect it.
        const QImage whole = host.grab(label.geometry()).toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY2(shown == whole, qPrintable(QStringLiteral("after \"%1\"").arg(caption)));
    }
}

BINGO_TEST_MAIN(TestWakuLabel)
#include "tst_wakulabel.moc"
