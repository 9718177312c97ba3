// Every plain label of the three windows keeps its design bounds and its distance from the
// control beside it, and shows its whole caption inside those bounds in the installed face.

#include "controls/ShadoLbl.h"
#include "controls/WakuLabel.h"
#include "tests/support/Controls.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ThreeWindows.h"

#include <QLabel>
#include <QPainter>
#include <QTest>

using bingotest::child;

namespace {

bool isInk(QRgb p)
{
    return qRed(p) < 128 && qGreen(p) < 128 && qBlue(p) < 128;
}

QRect inkIn(const QImage& image, QRect area)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (isInk(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The caption's ink drawn whole, unclipped, in the label's font.
QSize wholeInk(const QLabel* label)
{
    const QFontMetrics metrics(label->font());
    QImage image(metrics.horizontalAdvance(label->text()) + 40, metrics.height() + 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter p(&image);
        p.setFont(label->font());
        p.setPen(Qt::black);
        p.drawText(image.rect(), Qt::AlignCenter, label->text());
    }
    return inkIn(image, image.rect()).size();
}

// Pixels between two rectangles side by side; negative where they overlap.
int gapBetween(QRect a, QRect b)
{
    return std::max(b.left() - a.right() - 1, a.left() - b.right() - 1);
}

// The labels of a window that carry a plain caption (not the display, the cells, the member
// name or the title bars, which are framed or fill their panels).
QStringList plainLabels(const QWidget* window)
{
    QStringList names;
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        if (qobject_cast<const controls::TWakuLabel*>(label) || qobject_cast<const controls::TShadowLabel*>(label)
            || !label->isVisible())
            continue;
        names.append(label->objectName());
    }
    names.sort();
    return names;
}

} // namespace

class TestLabelBounds : public QObject {
    Q_OBJECT
private slots:
    void labelsKeepTheirPlaceAndShowTheirCaption_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QRect>("bounds");   // null: sized to its caption
        QTest::addColumn<QStringList>("neighbours");
        QTest::addColumn<int>("gap");        // the least distance to each neighbour
        const QString main = QStringLiteral("main");
        QTest::newRow("最大値") << main << "Label1" << QRect(12, 26, 57, 23) << QStringList{"nedtMax"} << 11;
        QTest::newRow("さじ加減") << main << "Label2" << QRect(250, 26, 65, 23) << QStringList{"BitBtn3", "nedtPar"} << 11;
        QTest::newRow("％") << main << "Label3" << QRect(383, 28, 19, 23) << QStringList{"nedtPar", "BitBtn4"} << 6;
        QTest::newRow("chance prompt") << "chance" << "Label1" << QRect() << QStringList{"nedtNo"} << 4;
        QTest::newRow("roster hint") << "roster" << "Label2" << QRect() << QStringList{"Button1"} << 4;
    }
    void labelsKeepTheirPlaceAndShowTheirCaption()
    {
        QFETCH(QString, window);
        QFETCH(QString, label);
        QFETCH(QRect, bounds);
        QFETCH(QStringList, neighbours);
        QFETCH(int, gap);
        bingotest::ThreeWindows windows;
        QWidget* w = windows.open(window);
        QVERIFY(w);
        auto* l = child<QLabel>(w, qPrintable(label));
        if (!bounds.isNull())
            QCOMPARE(l->geometry(), bounds);
        for (const QString& name : neighbours) {
            const QWidget* n = child<QWidget>(w, qPrintable(name));
            QCOMPARE(n->parentWidget(), l->parentWidget());
            QVERIFY2(gapBetween(l->geometry(), n->geometry()) >= gap,
                     qPrintable(QStringLiteral("%1 px from %2").arg(gapBetween(l->geometry(), n->geometry())).arg(name)));
        }
        // Within its bounds the label shows the caption's whole ink: nothing is cut off.
        const QImage image = l->parentWidget()->grab().toImage();
        const QRect ink = inkIn(image, l->geometry());
        const QSize whole = wholeInk(l);
        const QString sizes = QStringLiteral("ink %1 x %2, whole %3 x %4")
                                  .arg(ink.width()).arg(ink.height()).arg(whole.width()).arg(whole.height());
        QVERIFY2(std::abs(ink.width() - whole.width()) <= 1 && std::abs(ink.height() - whole.height()) <= 1,
                 qPrintable(sizes));
        QVERIFY(!ink.isEmpty());
    }

    // The table above holds every plain label there is.
    void everyLabelIsChecked_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QStringList>("labels");
        QTest::newRow("main") << "main" << QStringList{"Label1", "Label2", "Label3"};
        QTest::newRow("chance") << "chance" << QStringList{"Label1"};
        QTest::newRow("roster") << "roster" << QStringList{"Label2"};
    }
    void everyLabelIsChecked()
    {
        QFETCH(QString, window);
        QFETCH(QStringList, labels);
        bingotest::ThreeWindows windows;
        QWidget* w = windows.open(window);
        QVERIFY(w);
        QCOMPARE(plainLabels(w), labels);
    }
};

BINGO_TEST_MAIN(TestLabelBounds)
#include "tst_labelbounds.moc"
