// The base label: defaults, automatic size, drawing by alignment, layout, word wrap and prefix,
// the greyed look, transparency, repaint requests and the accessible caption.

#include "controls/CustomLabel.h"
#include "platform/widgets/DrawText.h"
#include "tests/controls/LabelImages.h"
#include "tests/support/TestEnvironment.h"

#include <QAccessible>
#include <QPainter>

#include <functional>
#include <vector>

using namespace controls;
using namespace platform;
using namespace labeltest;

namespace {

// Counts the repaint requests of the label.
class CountingLabel : public TCustomLabel {
public:
    using TCustomLabel::TCustomLabel;
    // Read as a difference before and after a write, so requests made earlier do not disturb the
    // check.
    int invalidations = 0;

protected:
    // The setters reach this through the virtual call. The base version still runs, so the label
    // goes on repainting as it would without the counter.
    void Invalidate() override
    {
        ++invalidations;
        TCustomLabel::Invalidate();
    }
};

} // namespace

// Qt Test runs the private slots as tests. A slot whose name ends in _data fills a table first,
// and the slot without that ending then runs once for each row.
class TestCustomLabel : public QObject {
    Q_OBJECT
private slots:
    void defaults();
    void captionIsAccessiblePlainText();
    void autoSizeFitsCaption_data();
    void autoSizeFitsCaption();
    void autoSizeRefits();
    void rightJustifiedKeepsRightEdge();
    void paintsBackgroundAndCaption_data();
    void paintsBackgroundAndCaption();
    void disabledLooksGreyed();
    void transparentPaintsNoBackground();
    void writesRepaintOnlyOnChange();
};

void TestCustomLabel::defaults()
{
    TCustomLabel label;
    // A new label has this fixed size although AutoSize is on, so construction does not fit the
    // empty caption. A fitted empty caption has the width of a space, as a row of
    // autoSizeFitsCaption_data shows.
    QCOMPARE(label.size(), QSize(65, 17));
    QVERIFY(label.AutoSize());
    QVERIFY(label.ShowAccelChar());
    QVERIFY(!label.Transparent());
    QVERIFY(!label.WordWrap());
    QCOMPARE(label.Color(), clBtnFace);
    QCOMPARE(label.FontColor(), clWindowText);
    QCOMPARE(label.Alignment(), taLeftJustify);
    QCOMPARE(label.Layout(), tlTop);
    QCOMPARE(label.Caption(), QString());
}

void TestCustomLabel::captionIsAccessiblePlainText()
{
    TCustomLabel label;
    label.SetCaption("<b>幹事</b>");
    // Qt's automatic text format could take the tags as rich text and hide them from the reader.
    QCOMPARE(label.textFormat(), Qt::PlainText);
    // Qt keeps the interface in its own cache, so the test must not delete it.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&label);
    QVERIFY(accessible);
    QCOMPARE(accessible->text(QAccessible::Name), QString("<b>幹事</b>"));
}

void TestCustomLabel::autoSizeFitsCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<bool>("showAccelChar");
    // The expected size is given as a text and a line count instead of pixels, because it depends
    // on the measured font.
    QTest::addColumn<QString>("widestLine");
    QTest::addColumn<int>("lines");

    QTest::newRow("one line") << "Hello" << false << true << "Hello" << 1;
    QTest::newRow("empty measures a space") << "" << false << true << " " << 1;
    // The ampersand only marks an accelerator, so nothing visible is left to measure and the width
    // falls back to a space. With ShowAccelChar off, the same caption counts as a visible
    // character.
    QTest::newRow("lone ampersand measures a space") << "&" << false << true << " " << 1;
    QTest::newRow("lone ampersand shown as typed") << "&" << false << false << "&" << 1;
    // The first ampersand marks the A and takes no width, while the pair stands for one ampersand,
    // so "Ab&c" is measured.
    QTest::newRow("prefix") << "&Ab&&c" << false << true << "Ab&c" << 1;
    QTest::newRow("no prefix") << "&Ab&&c" << false << false << "&Ab&&c" << 1;
    QTest::newRow("lines") << "ab\nHello\nc" << false << true << "Hello" << 3;
    // The starting width is that of "Hello world a", so "again" goes to a second line. The label
    // then shrinks to the wider line, "Hello world".
    QTest::newRow("word wrap inside the width") << "Hello world again" << true << true << "Hello world" << 2;
    QTest::newRow("no wrap without WordWrap") << "Hello world again" << false << true << "Hello world again" << 1;
}

void TestCustomLabel::autoSizeFitsCaption()
{
    QFETCH(QString, caption);
    QFETCH(bool, wordWrap);
    QFETCH(bool, showAccelChar);
    QFETCH(QString, widestLine);
    QFETCH(int, lines);

    TCustomLabel label;
    label.setFont(labelFont());
    const QFontMetrics fm = labelMetrics(label);
    // AutoSize stays off while the properties are set, so that this width is still there when the
    // text is wrapped. Turning it on last does the fitting.
    label.SetAutoSize(false);
    label.SetBounds(3, 4, fm.horizontalAdvance("Hello world a"), 17);
    label.SetWordWrap(wordWrap);
    label.SetShowAccelChar(showAccelChar);
    label.SetCaption(caption);
    label.SetAutoSize(true);
    QCOMPARE(label.geometry(), QRect(3, 4, fm.horizontalAdvance(widestLine), lines * fm.height()));
}

void TestCustomLabel::autoSizeRefits()
{
    TCustomLabel label;
    label.SetCaption("Hello");
    // The font comes after the caption, so the font change itself has to refit the label.
    label.setFont(labelFont());
    const QFontMetrics fm = labelMetrics(label);
    QCOMPARE(label.size(), QSize(fm.horizontalAdvance("Hello"), fm.height()));

    label.SetCaption("Hello\nHello");
    QCOMPARE(label.size(), QSize(fm.horizontalAdvance("Hello"), 2 * fm.height()));

    // From here on neither a caption nor a font may change the size. The metrics were made from
    // labelFont(), so they keep the old measures when the label gets another font.
    label.SetAutoSize(false);
    label.SetCaption("Hi");
    label.setFont(QFont());
    QCOMPARE(label.size(), QSize(fm.horizontalAdvance("Hello"), 2 * fm.height()));
}

void TestCustomLabel::rightJustifiedKeepsRightEdge()
{
    TCustomLabel label;
    label.setFont(labelFont());
    label.SetBounds(100, 10, 65, 17);
    // The alignment must be known when the caption is fitted, since it decides which edge stays.
    // The right edge is 100 + 65 = 165, so the new left is 165 less the text width.
    label.SetAlignment(taRightJustify);
    label.SetCaption("Hi");
    const int width = labelMetrics(label).horizontalAdvance("Hi");
    QCOMPARE(label.geometry(), QRect(165 - width, 10, width, labelMetrics(label).height()));
}

// Each case draws the expected picture with the text drawing routine at the place where the
// caption belongs, and compares it with the grabbed label.
void TestCustomLabel::paintsBackgroundAndCaption_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("alignment");
    QTest::addColumn<int>("layout");
    QTest::addColumn<bool>("wordWrap");
    QTest::addColumn<bool>("showAccelChar");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("textTop");
    QTest::addColumn<unsigned>("flags");

    TCustomLabel probe;
    const int lh = labelMetrics(probe).height();
    QTest::newRow("left top") << "Ab" << int(taLeftJustify) << int(tlTop) << false << true << 40 << 0 << 0u;
    QTest::newRow("right bottom") << "Ab" << int(taRightJustify) << int(tlBottom) << false << true << 40 << 40 - lh
                                  << unsigned(DT_RIGHT);
    QTest::newRow("centre") << "Ab" << int(taCenter) << int(tlCenter) << false << true << 41 << (41 - lh) / 2
                            << unsigned(DT_CENTER);
    // The text is five pixels too tall, and -5 / 2 is cut to -2 in C++, so it starts two pixels
    // above the label and ends three below it.
    QTest::newRow("centre, taller than the label") << "Ab" << int(taCenter) << int(tlCenter) << false << true
                                                   << lh - 5 << -2 << unsigned(DT_CENTER);
    // The label is three pixels wider than "Ab Cd Ef Gh", so "Ij" wraps. The two lines are centred
    // as one block, hence 2 * lh.
    QTest::newRow("wrapped block centred") << "Ab Cd Ef Gh Ij" << int(taLeftJustify) << int(tlCenter) << true << true
                                           << 90 << (90 - 2 * lh) / 2 << unsigned(DT_WORDBREAK);
    QTest::newRow("tabs") << "A\tB" << int(taLeftJustify) << int(tlTop) << false << true << 40 << 0 << 0u;
    // The first two ampersands give one visible ampersand and the third marks the B.
    QTest::newRow("prefix") << "A&&&B" << int(taLeftJustify) << int(tlTop) << false << true << 40 << 0 << 0u;
    QTest::newRow("no prefix") << "A&&&B" << int(taLeftJustify) << int(tlTop) << false << false << 40 << 0
                               << unsigned(DT_NOPREFIX);
}

void TestCustomLabel::paintsBackgroundAndCaption()
{
    QFETCH(QString, caption);
    QFETCH(int, alignment);
    QFETCH(int, layout);
    QFETCH(bool, wordWrap);
    QFETCH(bool, showAccelChar);
    QFETCH(int, height);
    QFETCH(int, textTop);
    QFETCH(unsigned, flags);

    TCustomLabel label;
    label.setFont(labelFont());
    // AutoSize would replace the size under test, and the layout cases need spare height.
    label.SetAutoSize(false);
    label.SetColor(clYellow);
    label.SetFontColor(clNavy);
    label.SetAlignment(TAlignment(alignment));
    label.SetLayout(TTextLayout(layout));
    label.SetWordWrap(wordWrap);
    label.SetShowAccelChar(showAccelChar);
    label.SetCaption(caption);
    const int width = labelMetrics(label).horizontalAdvance("Ab Cd Ef Gh") + 3;
    label.SetBounds(0, 0, width, height);

    QImage expected = filled(label.size(), clYellow);
    QPainter painter(&expected);
    painter.setFont(labelFont());
    painter.setPen(ToQColor(clNavy));
    QRect textRect(0, textTop, width, height);
    DrawTextW(painter, caption, textRect, flags | DT_EXPANDTABS);
    // The painter has to let go of the image before it is compared.
    painter.end();

    const QImage actual = grabImage(label);
    // Two blank pictures would be equal as well, so some ink is demanded first.
    QVERIFY(!inkBounds(actual, rgb(clYellow)).isNull());
    QCOMPARE(actual, expected);
}

void TestCustomLabel::disabledLooksGreyed()
{
    TCustomLabel label;
    label.setFont(labelFont());
    label.SetColor(clYellow);
    // Red must not appear in the result: a disabled label ignores its font colour.
    label.SetFontColor(clRed);
    label.SetCaption("&Ab");
    label.setEnabled(false);

    QImage expected = filled(label.size(), clYellow);
    QPainter painter(&expected);
    painter.setFont(labelFont());
    // The light copy lies one pixel to the right and down. Its rectangle keeps the full size, so
    // the image edge cuts off what sticks out.
    QRect highlight(1, 1, label.width(), label.height());
    painter.setPen(ToQColor(clBtnHighlight));
    DrawTextW(painter, "&Ab", highlight, DT_EXPANDTABS);
    QRect text(0, 0, label.width(), label.height());
    // The dark copy is drawn second, so it wins where the two overlap. The other order would give
    // a different picture.
    painter.setPen(ToQColor(clBtnShadow));
    DrawTextW(painter, "&Ab", text, DT_EXPANDTABS);
    painter.end();

    QCOMPARE(grabImage(label), expected);
}

void TestCustomLabel::transparentPaintsNoBackground()
{
    QWidget parent;
    parent.resize(100, 60);
    paintBackdrop(parent, clMoneyGreen);

    // The label has no caption, so its background is the one thing that could differ from the
    // parent's colour.
    TCustomLabel label(&parent);
    label.SetAutoSize(false);
    label.SetBounds(10, 10, 50, 30);
    label.SetColor(clRed);
    label.SetTransparent(true);
    QCOMPARE(inkBounds(grabImage(parent), rgb(clMoneyGreen)), QRect());

    label.SetTransparent(false);
    // The opaque label must cover its bounds exactly, neither less nor more.
    QCOMPARE(inkBounds(grabImage(parent), rgb(clMoneyGreen)), QRect(10, 10, 50, 30));
}

void TestCustomLabel::writesRepaintOnlyOnChange()
{
    CountingLabel label;
    // Each value differs from the label's default, so the first write is a real change. AutoSize
    // is still on, so the caption write also refits the label and must even then ask for one
    // repaint.
    const std::vector<std::function<void()>> writes = {
        [&] { label.SetCaption("x"); },
        [&] { label.SetColor(clRed); },
        [&] { label.SetFontColor(clRed); },
        [&] { label.SetTransparent(true); },
        [&] { label.SetAlignment(taCenter); },
        [&] { label.SetLayout(tlBottom); },
        [&] { label.SetWordWrap(true); },
        [&] { label.SetShowAccelChar(false); },
    };
    for (const auto& write : writes) {
        const int before = label.invalidations;
        write();
        QCOMPARE(label.invalidations, before + 1);
        // The same value again must add no request.
        write();
        QCOMPARE(label.invalidations, before + 1);
    }
}

BINGO_TEST_MAIN(TestCustomLabel)
#include "tst_customlabel.moc"
