// The three windows at a scale factor of 2, as on a high-resolution projector: frame lines,
// panel edges and text all land at twice their design size in the grabbed device pixels.

#include "app/Startup.h"
#include "controls/CustomLabel.h"
#include "platform/widgets/Color.h"
#include "tests/support/Controls.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/ThreeWindows.h"
#include "tests/support/TestEnvironment.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <functional>
#include <memory>

using namespace bingotest;

namespace {

// Before the application object exists: every window of this program is drawn at scale 2.
const bool scaled = qputenv("QT_SCALE_FACTOR", "2");

constexpr int kScale = 2;

bool near(QRgb a, QColor b)
{
    return std::abs(qRed(a) - b.red()) <= 8 && std::abs(qGreen(a) - b.green()) <= 8 && std::abs(qBlue(a) - b.blue()) <= 8;
}

// The rectangle of `w` in the window's device pixels.
QRect deviceRect(const QWidget* w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)) * kScale, w->size() * kScale);
}

// The bounding box of the pixels within `area` that `ink` accepts.
QRect inkBox(const QImage& image, QRect area, const std::function<bool(QRgb)>& ink)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (ink(image.pixel(x, y)))
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

} // namespace

class TestHighDpi : public QObject {
    Q_OBJECT

    std::unique_ptr<ThreeWindows> windows;

    QWidget* open(const QString& window) { return windows->open(window); }

    // The window grabbed at its device pixel ratio.
    static QImage grabbed(QWidget* window)
    {
        const QPixmap pixmap = window->grab();
        [&] {
            QCOMPARE(pixmap.devicePixelRatio(), qreal(kScale));
            QCOMPARE(pixmap.size(), window->size() * kScale);
        }();
        return pixmap.toImage().convertToFormat(QImage::Format_RGB32);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(scaled);
        app::PrepareApplication();
    }
    void init() { windows = std::make_unique<ThreeWindows>(); }
    void cleanup() { windows.reset(); }

    // Along the middle of one edge of a control: the outermost device pixels have the edge's
    // colour, for two pixels (a one-pixel design line or more of a filled panel); a frame line
    // stops there; the pixel outside, where there is one, is of another colour.
    void edgesLieAtTwiceTheirPlaces_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<Qt::Edge>("edge");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<bool>("frameLine");
        const auto row = [](const char* window, const char* control, Qt::Edge edge, const char* side, platform::TColor color, bool line) {
            QTest::addRow("%s %s %s", window, control, side)
                << QString::fromLatin1(window) << QString::fromLatin1(control) << edge << platform::ToQColor(color) << line;
        };
        // The display's top meets the title bar, which also ends in blue.
        row("main", "lblNo", Qt::LeftEdge, "left", platform::clBlue, true);
        row("main", "lblNo", Qt::RightEdge, "right", platform::clBlue, true);
        row("main", "lblNo", Qt::BottomEdge, "bottom", platform::clBlue, true);
        for (auto [edge, side] : {std::pair{Qt::TopEdge, "top"}, {Qt::LeftEdge, "left"}, {Qt::BottomEdge, "bottom"}})
            row("main", "lblNo01", edge, side, platform::clBlack, true);
        row("main", "Panel2", Qt::TopEdge, "top", platform::clSkyBlue, false);
        row("main", "pnlAllNo", Qt::LeftEdge, "left", platform::clMoneyGreen, false);
        for (auto [edge, side] : {std::pair{Qt::TopEdge, "top"}, {Qt::LeftEdge, "left"}, {Qt::RightEdge, "right"}, {Qt::BottomEdge, "bottom"}})
            row("chance", "lblMsg", edge, side, platform::clRed, true);
        row("chance", "Shape1", Qt::TopEdge, "top", platform::clBlack, true);
        row("chance", "Shape1", Qt::LeftEdge, "left", platform::clBlack, true);
        row("roster", "ShadowLabel4", Qt::BottomEdge, "bottom", platform::clBlue, false);
    }
    void edgesLieAtTwiceTheirPlaces()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(Qt::Edge, edge);
        QFETCH(QColor, color);
        QFETCH(bool, frameLine);
        QWidget* w = open(window);
        QVERIFY(w);
        const QImage image = grabbed(w);
        const QRect r = deviceRect(child<QWidget>(w, qPrintable(control)));
        // Steps from the edge inwards: the pixel at depth k.
        QPoint start;
        QPoint inward;
        switch (edge) {
        case Qt::TopEdge: start = QPoint(r.center().x(), r.top()); inward = QPoint(0, 1); break;
        case Qt::BottomEdge: start = QPoint(r.center().x(), r.bottom()); inward = QPoint(0, -1); break;
        case Qt::LeftEdge: start = QPoint(r.left(), r.center().y()); inward = QPoint(1, 0); break;
        case Qt::RightEdge: start = QPoint(r.right(), r.center().y()); inward = QPoint(-1, 0); break;
        }
        const auto at = [&](int depth) { return image.pixel(start + inward * depth); };
        QVERIFY2(near(at(0), color) && near(at(1), color),
                 qPrintable(QStringLiteral("%1 %2 at %3,%4").arg(QColor(at(0)).name(), QColor(at(1)).name()).arg(start.x()).arg(start.y())));
        if (frameLine)
            QVERIFY2(!near(at(2), color), "the line is thicker than two device pixels");
        if (image.rect().contains(start - inward))
            QVERIFY2(!near(at(-1), color), "the edge lies further out");
    }

    // The ink of a caption spans what the caption drawn at twice its font size spans.
    void textIsTwiceTheSize_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("lightText");
        QTest::addColumn<bool>("framed");
        QTest::newRow("main settings label") << QStringLiteral("main") << QStringLiteral("Label1") << false << false;
        QTest::newRow("main big number") << QStringLiteral("main") << QStringLiteral("lblNo") << false << true;
        QTest::newRow("main board cell") << QStringLiteral("main") << QStringLiteral("lblNo12") << false << true;
        QTest::newRow("main title bar") << QStringLiteral("main") << QStringLiteral("ShadowLabel4") << true << false;
        QTest::newRow("chance prompt") << QStringLiteral("chance") << QStringLiteral("Label1") << false << false;
        QTest::newRow("chance member") << QStringLiteral("chance") << QStringLiteral("lblMsg") << false << true;
        QTest::newRow("roster hint") << QStringLiteral("roster") << QStringLiteral("Label2") << false << false;
        QTest::newRow("roster title bar") << QStringLiteral("roster") << QStringLiteral("ShadowLabel4") << true << false;
    }
    void textIsTwiceTheSize()
    {
        QFETCH(QString, window);
        QFETCH(QString, label);
        QFETCH(bool, lightText);
        QFETCH(bool, framed);
        QWidget* w = open(window);
        QVERIFY(w);
        const QImage image = grabbed(w);
        auto* l = child<QLabel>(w, qPrintable(label));
        // Inside the frame line of a framed label; ink is the darker (or, on the title bars, the
        // lighter) half of the antialiased edge.
        const QRect area = deviceRect(l).adjusted(framed ? 4 : 0, framed ? 4 : 0, framed ? -4 : 0, framed ? -4 : 0);
        const auto isInk = [&](QRgb p) {
            return lightText ? qRed(p) > 128 && qGreen(p) > 128 : qRed(p) < 128 && qGreen(p) < 128 && qBlue(p) < 128;
        };
        const QRect ink = inkBox(image, area & image.rect(), isInk);
        // The caption drawn in the label's font at twice its size, on one device pixel a pixel.
        QFont doubled = l->font();
        if (doubled.pixelSize() > 0)
            doubled.setPixelSize(kScale * doubled.pixelSize());
        else
            doubled.setPointSizeF(kScale * doubled.pointSizeF());
        QImage reference(area.size() * 2, QImage::Format_RGB32);
        reference.fill(lightText ? Qt::black : Qt::white);
        {
            QPainter p(&reference);
            p.setFont(doubled);
            p.setPen(lightText ? Qt::white : Qt::black);
            p.drawText(reference.rect(), Qt::AlignCenter, l->text());
        }
        const QRect expected = inkBox(reference, reference.rect(), isInk);
        QVERIFY(!expected.isEmpty());
        const QString sizes = QStringLiteral("ink %1 x %2, expected %3 x %4")
                                  .arg(ink.width()).arg(ink.height()).arg(expected.width()).arg(expected.height());
        QVERIFY2(std::abs(ink.width() - expected.width()) <= 2, qPrintable(sizes));
        QVERIFY2(std::abs(ink.height() - expected.height()) <= 2, qPrintable(sizes));
    }
};

BINGO_TEST_MAIN(TestHighDpi)
#include "tst_highdpi.moc"
