// The number board and the big display: layout of the cells, both font fittings, the removal
// of the last board, and the sky-blue highlight of a settled number.

#include "app/FrmSpU.h"
#include "app/Startup.h"
#include "controls/NumberEdit.h"
#include "controls/WakuLabel.h"
#include "platform/widgets/Color.h"
#include "platform/widgets/Fonts.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/MainWindowTest.h"
#include "tests/support/MessageScript.h"
#include "tests/support/TestEnvironment.h"

#include <QFontMetrics>
#include <QMainWindow>
#include <QPushButton>

using bingotest::MainWindowDriver;
using bingotest::MessageScript;

namespace {

// Starts games in the real main window and checks the cells they put on the board and the text on
// the big display. Before each test a new window is opened and must reach a board size of 550 by
// 533, since the expected positions hold only for that size. The cells are then read back from the
// widget tree, by name or through this helper, and compared with positions and font sizes worked
// out here.
QList<controls::TWakuLabel*> cells(const QWidget* board)
{
    QList<controls::TWakuLabel*> out;
    for (auto* cell : board->findChildren<controls::TWakuLabel*>(QString(), Qt::FindDirectChildrenOnly))
        out.append(cell);
    return out;
}

// The largest point size from `start` down whose "99" fits `width`, never below 8.
int expectedFit(const QFont& face, int start, int width)
{
    QFont probe = face;
    // Counting down makes the first size that fits the largest one; if even 8 is too wide, the
    // loop runs out and 8 is still the answer.
    for (int size = start; size >= 8; --size) {
        probe.setPointSize(size);
        if (QFontMetrics(probe).horizontalAdvance(QStringLiteral("99")) <= width)
            return size;
    }
    return 8;
}

} // namespace

class TestBoard : public bingotest::MainWindowTest {
    Q_OBJECT

    QWidget* board() { return bingotest::child<QWidget>(d->window(), "pnlAllNo"); }

private slots:
    void initTestCase() { app::PrepareApplication(); }
    void init()
    {
        freshStart(3);
        openWindow();
        QTRY_COMPARE(board()->size(), QSize(550, 533));
    }
    void cleanup()
    {
        closeWindow();
        dropWindow();
    }

    void noBoardBeforeTheFirstGame() { QVERIFY(cells(board()).isEmpty()); }

    void layoutOnTheDesignPanel_data()
    {
        QTest::addColumn<int>("highest");
        QTest::addColumn<int>("step");
        QTest::addColumn<QSize>("cell");
        QTest::newRow("72: 8 rows, square") << 72 << 55 << QSize(53, 53);
        // Ten rows 55 apart would need 550 pixels, more than the board's 533. At a step of 53 they
        // take 530, and the cell height drops to 51 to keep the gap of 2.
        QTest::newRow("99: 10 rows, flatter") << 99 << 53 << QSize(53, 51);
        QTest::newRow("10: one row") << 10 << 55 << QSize(53, 53);
        QTest::newRow("11: two rows") << 11 << 55 << QSize(53, 53);
        QTest::newRow("20: two full rows") << 20 << 55 << QSize(53, 53);
        QTest::newRow("1") << 1 << 55 << QSize(53, 53);
    }
    void layoutOnTheDesignPanel()
    {
        QFETCH(int, highest);
        QFETCH(int, step);
        QFETCH(QSize, cell);
        d->newGame(highest);
        const auto all = cells(board());
        QCOMPARE(all.size(), highest);
        for (int i = 1; i <= highest; ++i) {
            auto* c = board()->findChild<controls::TWakuLabel*>(QStringLiteral("lblNo%1").arg(i, 2, 10, QChar(u'0')));
            QVERIFY2(c, qPrintable(QString::number(i)));
            QCOMPARE(c->Caption(), QString::number(i));
            // Columns are always 55 apart; only the row step varies. In the game of 72, number 45
            // has column 4 and row 4, so its cell starts at (221, 221).
            QCOMPARE(c->geometry(), QRect(QPoint((i - 1) % 10 * 55 + 1, (i - 1) / 10 * step + 1), cell));
            QCOMPARE(c->Color(), platform::clWhite);
            QCOMPARE(c->FontColor(), platform::clBlack);
            QVERIFY(c->Outline());
            QCOMPARE(c->OutlineColor(), platform::clBlack);
            QVERIFY(c->WordWrap());
            QCOMPARE(c->Alignment(), platform::taCenter);
            QCOMPARE(c->Layout(), platform::tlCenter);
        }
        // The roll buttons stay above the cells they cover.
        QCOMPARE(board()->childAt(20, 500), static_cast<QWidget*>(d->button("bbtnStart")));
    }

    void fontsAreFittedToTheProbe()
    {
        d->newGame(99);
        auto* cell = board()->findChild<controls::TWakuLabel*>(QStringLiteral("lblNo07"));
        QCOMPARE(cell->font().pointSize(), expectedFit(d->window()->font(), 18, 53));
        QCOMPARE(cell->font().family(), d->window()->font().family());
        const int displaySize = d->display()->font().pointSize();
        // The size is fitted with the window's face although the display draws in another, so the
        // probe must start from the window's font too.
        QCOMPARE(displaySize, expectedFit(d->window()->font(), 300, d->display()->width() - 5));
        // The big display keeps its own face; only the size changes.
        QCOMPARE(d->display()->font().family(), platform::InstalledFace(platform::kFontBigNumber));
        QVERIFY(d->display()->font().family() != d->window()->font().family());
    }

    void newGameReplacesEveryCell_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("fewer") << 99 << 12;
        QTest::newRow("more") << 5 << 40;
        QTest::newRow("same") << 30 << 30;
    }
    void newGameReplacesEveryCell()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        d->edit("nedtPar")->SetValue(1);
        d->newGame(first);
        QVERIFY(d->draw());
        QVERIFY(d->draw());
        QCOMPARE(d->highlighted(), d->called());
        d->newGame(second);
        // A cell left from the first game would still be a direct child and raise the count, for
        // example to 111 when 12 follows 99.
        QCOMPARE(cells(board()).size(), second);
        QVERIFY(d->highlighted().empty());
    }

    void onlyTheSettledCellTurnsSkyBlue()
    {
        // At 99 a stop nearly always opens the dialog, whose answer below then fixes the called
        // number at 45 whatever the roll showed.
        d->edit("nedtPar")->SetValue(99);
        d->chanceAnswer = [](app::TFrmSp* dialog) { MainWindowDriver::choose(dialog, 45); };
        d->newGame(72);
        QVERIFY(d->draw());
        QCOMPARE(d->called(), std::vector<int>{45});
        QCOMPARE(d->highlighted(), std::vector<int>{45});
        auto* cell = board()->findChild<controls::TWakuLabel*>(QStringLiteral("lblNo45"));
        const QImage img = cell->grab().toImage();
        // This pixel lies inside the outline and clear of the centred digits, so it shows the
        // fill; (0, 0) is on the outline, which stays black.
        QCOMPARE(img.pixelColor(5, 5), QColor(166, 202, 240));
        QCOMPARE(img.pixelColor(0, 0), QColor(0, 0, 0));
        QCOMPARE(d->display()->Caption(), QStringLiteral("45"));
    }
};

BINGO_TEST_MAIN(TestBoard)
#include "tst_board.moc"
