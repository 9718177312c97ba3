// Text drawing by the classic flags: measuring, line breaks, tabs, prefixes, ellipses,
// placement and clipping, checked on rendered images.

#include "tests/support/TestEnvironment.h"
#include "platform/widgets/DrawText.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

using namespace platform;

namespace {

// A face of its own, not the machine's default one: the rows place their pieces for its widths.
QFont testFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // Sized in pixels, so the resolution of the paint device does not change the widths.
    font.setPixelSize(20);
    return font;
}

// Takes the metrics from a painter on an image of the same format and font as draw() uses, so that
// expected positions are computed from the numbers that apply when drawing.
QFontMetrics metrics()
{
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter painter(&probe);
    painter.setFont(testFont());
    return painter.fontMetrics();
}

int advance(const QString& s)
{
    return metrics().horizontalAdvance(s);
}

struct Drawn {
    QImage image;
    QRect rect;
    int result;
};

// The rectangle comes in by value and is handed to DrawTextW, which may rewrite it. Callers
// therefore read the changed one from Drawn::rect, as their own variable stays as it was.
Drawn draw(const QString& text, QRect rect, unsigned flags, QSize size = QSize(400, 120))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(testFont());
    painter.setPen(Qt::black);
    const int result = DrawTextW(painter, text, rect, flags);
    painter.end();
    return {image, rect, result};
}

// The smallest rectangle holding every pixel that is not white.
QRect inkBounds(const QImage& image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Uniting a null rectangle with a pixel gives just that pixel, so the bounds need no
            // special start. An image without ink returns a null rectangle, which the tests use as
            // the sign for nothing drawn.
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

} // namespace

class TestDrawText : public QObject {
    Q_OBJECT
private slots:
    void calcRectMeasures_data();
    void calcRectMeasures();
    void calcRectDrawsNothing();
    void sameAsDrawnElsewhere_data();
    void sameAsDrawnElsewhere();
    void placementReturnsBottomOffset_data();
    void placementReturnsBottomOffset();
    void clipsToRectUnlessNoClip();
    void prefixUnderlinesCharacter();
    void transparentBackground();
};

// The widestLine column holds the text as it should appear, after breaks, prefixes and ellipses.
// Its width must become the width of the rectangle, and rectWidth is only the limit offered.
void TestDrawText::calcRectMeasures_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rectWidth");
    QTest::addColumn<unsigned>("flags");
    QTest::addColumn<QString>("widestLine");
    QTest::addColumn<int>("lines");

    QTest::newRow("one line") << "Hello" << 300 << 0u << "Hello" << 1;
    QTest::newRow("empty text has no line") << "" << 300 << 0u << "" << 0;
    // Single line mode counts one line even without text, where the row before expects none.
    QTest::newRow("empty text single line") << "" << 300 << unsigned(DT_SINGLELINE) << "" << 1;
    // CR LF counts as one break, so the lines are a, bbbb, c and dd. Counted as two breaks it
    // would give five lines.
    QTest::newRow("CR LF, LF and CR break") << "a\r\nbbbb\nc\rdd" << 300 << 0u << "bbbb" << 4;
    QTest::newRow("trailing break opens no line") << "abc\n" << 300 << 0u << "abc" << 1;
    QTest::newRow("empty line between breaks") << "abc\n\nd" << 300 << 0u << "abc" << 3;
    // The break character is dropped and takes no width: the result is as wide as "abcd".
    QTest::newRow("single line ignores breaks") << "ab\ncd" << 300 << unsigned(DT_SINGLELINE) << "abcd" << 1;
    QTest::newRow("narrow rect without word break") << "aaa bbb" << 10 << 0u << "aaa bbb" << 1;
    // One pixel too narrow for "aaa bbbbb", so the break falls after "aaa" and the second line,
    // "bbbbb cc", is the widest.
    QTest::newRow("word break") << "aaa bbbbb cc" << advance("aaa bbbbb") - 1 << unsigned(DT_WORDBREAK)
                                << "bbbbb cc" << 2;
    // The spaces at the break count for neither line: the first is measured as "aaaa" and the
    // second starts with "bb".
    QTest::newRow("word break drops spaces at the break") << "aaaa      bb" << advance("aaaa ") << unsigned(DT_WORDBREAK)
                                                          << "aaaa" << 2;
    // A word wider than the rectangle is not split. It takes a line of its own between "a" and
    // "c", and the measured width grows beyond the width offered.
    QTest::newRow("long word widens") << "a bbbbbbbb c" << advance("bbb") << unsigned(DT_WORDBREAK)
                                      << "bbbbbbbb" << 3;
    // No space is needed here: five of the eight characters fit, and the other three go to the
    // second line.
    QTest::newRow("word break between Japanese characters")
        << "チャンスイベント" << advance("チャンスイ") << unsigned(DT_WORDBREAK) << "チャンスイ" << 2;
    QTest::newRow("word break ignored in single line") << "aaa bbb" << 10 << unsigned(DT_WORDBREAK | DT_SINGLELINE)
                                                       << "aaa bbb" << 1;
    QTest::newRow("double ampersand shows one") << "a&&b" << 300 << 0u << "a&b" << 1;
    QTest::newRow("prefixed character") << "&x&y" << 300 << 0u << "xy" << 1;
    // An ampersand with no character after it disappears and takes no width.
    QTest::newRow("lone trailing ampersand") << "ab&" << 300 << 0u << "ab" << 1;
    QTest::newRow("no prefix") << "a&&b&" << 300 << unsigned(DT_NOPREFIX) << "a&&b&" << 1;
    // A width exactly equal to the text still fits, so the limit is inclusive and nothing is cut.
    QTest::newRow("end ellipsis fits") << "abcdef" << advance("abcdef") << unsigned(DT_END_ELLIPSIS) << "abcdef" << 1;
    // One pixel short of "abcd...", so one more letter has to go and "abc..." is left.
    QTest::newRow("end ellipsis") << "abcdefghij" << advance("abcd...") - 1 << unsigned(DT_END_ELLIPSIS)
                                  << "abc..." << 1;
    // The cut is made before the last backslash: "\file.txt" stays whole and as much of the front
    // is kept as fits along with the dots.
    QTest::newRow("path ellipsis keeps file name")
        << "C:\\folder\\sub\\file.txt" << advance("C:\\fo...\\file.txt") << unsigned(DT_PATH_ELLIPSIS)
        << "C:\\fo...\\file.txt" << 1;
    // The file name is kept even when it does not fit, so the measured width exceeds the
    // rectangle.
    QTest::newRow("path ellipsis, name alone too wide")
        << "C:\\folder\\file.txt" << advance("file") << unsigned(DT_PATH_ELLIPSIS) << "...\\file.txt" << 1;
    QTest::newRow("path ellipsis without backslash cuts the end")
        << "abcdefghij" << advance("abcd...") - 1 << unsigned(DT_PATH_ELLIPSIS) << "abc..." << 1;
    // Prefixes are resolved before the text is cut. The pair becomes one "&", and the width is
    // measured on what is shown; cutting the raw text would count both ampersands.
    QTest::newRow("ellipsis after prefixes") << "&&abcdefgh" << advance("&ab...") << unsigned(DT_END_ELLIPSIS)
                                             << "&ab..." << 1;
}

void TestDrawText::calcRectMeasures()
{
    QFETCH(QString, text);
    QFETCH(int, rectWidth);
    QFETCH(unsigned, flags);
    QFETCH(QString, widestLine);
    QFETCH(int, lines);

    // The corner 7, 5 and the height 3 are chosen to show what is kept and what is replaced: the
    // corner must stay, while width and height are overwritten, even with smaller values.
    QRect rect(7, 5, rectWidth, 3);
    const QFontMetrics fm = metrics();
    const int height = CalcTextRect(fm, text, rect, flags);
    QCOMPARE(height, lines * fm.height());
    QCOMPARE(rect, QRect(7, 5, fm.horizontalAdvance(widestLine), lines * fm.height()));

    QRect viaPainter(7, 5, rectWidth, 3);
    // Measuring through DrawTextW with DT_CALCRECT must agree with CalcTextRect, so callers may
    // use either one.
    QCOMPARE(draw(text, viaPainter, flags | DT_CALCRECT).rect, rect);
}

void TestDrawText::calcRectDrawsNothing()
{
    const Drawn drawn = draw("Hello\nWorld", QRect(0, 0, 200, 50), DT_CALCRECT);
    QVERIFY(inkBounds(drawn.image).isNull());
    QCOMPARE(drawn.result, 2 * metrics().height());
}

// Each case draws text with flags into a rect, and the same picture once more with plain
// pieces at the places where they must appear.
void TestDrawText::sameAsDrawnElsewhere_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<unsigned>("flags");
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<QList<QPoint>>("places");

    const int lh = metrics().height();
    const int tab = 8 * metrics().averageCharWidth();
    // The edges used in the rows below follow from this: 10 + 300 = 310 on the right and 10 + 100
    // = 110 at the bottom. QRect::right() would give 309, so the rows write the sums out.
    const QRect wide(10, 10, 300, 100);

    QTest::newRow("left") << "Abc" << wide << 0u << QStringList{"Abc"} << QList<QPoint>{{10, 10}};
    QTest::newRow("right") << "Abc" << wide << unsigned(DT_RIGHT) << QStringList{"Abc"}
                           << QList<QPoint>{{310 - advance("Abc"), 10}};
    QTest::newRow("center") << "Abc" << wide << unsigned(DT_CENTER) << QStringList{"Abc"}
                            << QList<QPoint>{{(10 + 310 - advance("Abc")) / 2, 10}};
    // Each line is aligned by its own width, not as a block as wide as the longest line.
    QTest::newRow("lines aligned each") << "Abc\nA" << wide << unsigned(DT_RIGHT) << QStringList{"Abc", "A"}
                                        << QList<QPoint>{{310 - advance("Abc"), 10}, {310 - advance("A"), 10 + lh}};
    QTest::newRow("vcenter single line") << "Abc" << wide << unsigned(DT_VCENTER | DT_SINGLELINE) << QStringList{"Abc"}
                                         << QList<QPoint>{{10, 10 + (100 - lh) / 2}};
    QTest::newRow("bottom single line") << "Abc" << wide << unsigned(DT_BOTTOM | DT_SINGLELINE) << QStringList{"Abc"}
                                        << QList<QPoint>{{10, 110 - lh}};
    // Without DT_SINGLELINE the vertical flag has no effect and the text stays at the top.
    QTest::newRow("vcenter needs single line") << "Abc" << wide << unsigned(DT_VCENTER) << QStringList{"Abc"}
                                               << QList<QPoint>{{10, 10}};
    // Stops are counted from the start of the line. B stands at the first stop, and the two tabs
    // after it pass the second and end at the third, where C begins.
    QTest::newRow("tab stops every eight average widths")
        << "A\tB\t\tC" << wide << unsigned(DT_EXPANDTABS) << QStringList{"A", "B", "C"}
        << QList<QPoint>{{10, 10}, {10 + tab, 10}, {10 + 3 * tab, 10}};
    // The line is one tab plus the width of B wide. Right alignment shifts it as a whole, so its
    // stops move along and B ends at 310.
    QTest::newRow("tab right aligned") << "A\tB" << wide << unsigned(DT_EXPANDTABS | DT_RIGHT)
                                       << QStringList{"A", "B"}
                                       << QList<QPoint>{{310 - tab - advance("B"), 10}, {310 - advance("B"), 10}};
    QTest::newRow("word wrapped") << "Ab Cd" << QRect(10, 10, advance("Ab C"), 100) << unsigned(DT_WORDBREAK)
                                  << QStringList{"Ab", "Cd"} << QList<QPoint>{{10, 10}, {10, 10 + lh}};
    QTest::newRow("end ellipsis") << "abcdefghij" << QRect(10, 10, advance("abcd...") - 1, 100)
                                  << unsigned(DT_END_ELLIPSIS) << QStringList{"abc..."} << QList<QPoint>{{10, 10}};
    QTest::newRow("path ellipsis") << "C:\\folder\\sub\\file.txt" << QRect(10, 10, advance("C:\\fo...\\file.txt"), 100)
                                   << unsigned(DT_PATH_ELLIPSIS) << QStringList{"C:\\fo...\\file.txt"}
                                   << QList<QPoint>{{10, 10}};
    QTest::newRow("double ampersand") << "a&&b" << wide << 0u << QStringList{"a&b"} << QList<QPoint>{{10, 10}};
}

void TestDrawText::sameAsDrawnElsewhere()
{
    QFETCH(QString, text);
    QFETCH(QRect, rect);
    QFETCH(unsigned, flags);
    QFETCH(QStringList, pieces);
    QFETCH(QList<QPoint>, places);

    const QImage actual = draw(text, rect, flags).image;

    // Same size, format, fill, font and pen as in draw(), since the images are compared pixel by
    // pixel.
    QImage expected(actual.size(), QImage::Format_RGB32);
    expected.fill(Qt::white);
    QPainter painter(&expected);
    painter.setFont(testFont());
    painter.setPen(Qt::black);
    // The places are the top left corners of the pieces, but QPainter::drawText takes a point on
    // the baseline, hence the added ascent.
    for (int i = 0; i < pieces.size(); ++i)
        painter.drawText(places[i] + QPoint(0, painter.fontMetrics().ascent()), pieces[i]);
    painter.end();
    // Two blank images would also be equal, so some ink is required first.
    QVERIFY(!inkBounds(actual).isNull());
    QCOMPARE(actual, expected);
}

void TestDrawText::placementReturnsBottomOffset_data()
{
    QTest::addColumn<unsigned>("flags");
    QTest::addColumn<int>("expected");
    const int lh = metrics().height();
    QTest::newRow("top") << 0u << lh;
    // The centring offset is a whole number, rounded down when 51 - lh is odd, and the line height
    // is added to reach the bottom of the text.
    QTest::newRow("vcenter") << unsigned(DT_VCENTER | DT_SINGLELINE) << (51 - lh) / 2 + lh;
    QTest::newRow("bottom") << unsigned(DT_BOTTOM | DT_SINGLELINE) << 51;
}

void TestDrawText::placementReturnsBottomOffset()
{
    QFETCH(unsigned, flags);
    QFETCH(int, expected);
    // The rectangle starts at 4 to show that the result counts from its top and not from the
    // image: bottom placement gives 51, not 55.
    QCOMPARE(draw("Abc", QRect(0, 4, 100, 51), flags).result, expected);
}

void TestDrawText::clipsToRectUnlessNoClip()
{
    // As wide as a third of the text and lower than a line, so the text runs over both the right
    // and the bottom edge.
    const QRect rect(10, 10, advance("Wi"), 10);
    const QRect clipped = inkBounds(draw("WiWiWi", rect, 0).image);
    QVERIFY(!clipped.isNull());
    QVERIFY(rect.contains(clipped));

    const QRect unclipped = inkBounds(draw("WiWiWi", rect, DT_NOCLIP).image);
    QVERIFY(unclipped.right() > rect.right());
    QVERIFY(unclipped.bottom() > rect.bottom());
}

void TestDrawText::prefixUnderlinesCharacter()
{
    const QFontMetrics fm = metrics();
    const QRect rect(10, 10, 300, 100);
    const int baseline = 10 + fm.ascent();
    // Counts the inked pixels of one row, with `from` included and `to` excluded.
    auto inkInRow = [&](const QImage& image, int row, int from, int to) {
        int count = 0;
        for (int x = from; x < to; ++x)
            count += image.pixel(x, row) != qRgb(255, 255, 255);
        return count;
    };

    const QImage plain = draw("nx", rect, 0).image;
    const QImage prefixed = draw("n&x", rect, 0).image;
    const int xFrom = 10 + fm.horizontalAdvance("n");
    const int xTo = 10 + fm.horizontalAdvance("nx");
    // A line below the baseline, within the descent, under the x alone.
    int row = baseline;
    // Looks downwards for the first row inked over the full advance of the x, which only the
    // underline can be. If there is none, the row reaches the end of the descent and the next
    // check fails.
    while (row < baseline + fm.descent() && inkInRow(prefixed, row, xFrom, xTo) != xTo - xFrom)
        ++row;
    QVERIFY(row < baseline + fm.descent());
    QCOMPARE(inkInRow(prefixed, row, 0, xFrom) + inkInRow(prefixed, row, xTo, 400), 0);
    // The same row is blank without the prefix, so the ink found there comes from the underline
    // and not from a letter.
    QCOMPARE(inkInRow(plain, row, 0, 400), 0);

    // A doubled ampersand must look exactly like a single one drawn with prefixes turned off, with
    // no underline on the x.
    QCOMPARE(draw("n&&x", rect, 0).image, draw("n&x", rect, DT_NOPREFIX).image);
    QCOMPARE(draw("nx&", rect, 0).image, plain);
}

void TestDrawText::transparentBackground()
{
    QImage image(100, 40, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QPainter painter(&image);
    painter.setFont(testFont());
    painter.setPen(Qt::white);
    // In opaque mode QPainter itself would fill red behind the text. DrawTextW has to keep that
    // fill out, even though the caller's painter asks for it.
    painter.setBackground(Qt::red);
    painter.setBackgroundMode(Qt::OpaqueMode);
    QRect rect(0, 0, 100, 40);
    DrawTextW(painter, "A  B", rect, DT_CENTER);
    painter.end();
    int white = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Blue has red and green at 0, white has both at 255, and an even blend keeps them
            // equal. Red background would raise red alone.
            QCOMPARE(qRed(p), qGreen(p)); // only blue, white and their blends, never red
            // The comparison adds 0 or 1. Without a fully white pixel no text was drawn, and an
            // all blue image would pass the check above.
            white += p == qRgb(255, 255, 255);
        }
    }
    QVERIFY(white > 0);
}

BINGO_TEST_MAIN(TestDrawText)
#include "tst_drawtext.moc"
