/*
 * Checks the gradient from the single step up to the painted rectangle. GradientStep is held
 * against listed values, and GradateBitmap against colours worked out by hand or by formula, which
 * lineColours reads back line by line. GradateRect is then compared with what GradateBitmap puts
 * into an image of the same size, so that test relies on the bitmap tests. Painters are ended
 * before their image is read.
 */
#include "tests/support/TestEnvironment.h"
#include "controls/ShadoLblGradient.h"

#include <QImage>
#include <QPainter>

using namespace controls;
using namespace platform;

class TestGradient : public QObject {
    Q_OBJECT
private:
    // The colour of each line of the image (a row when vertical, else a column), in order;
    // a line of more than one colour reads as 0, which no opaque colour equals.
    static QList<QRgb> lineColours(const QImage& image, bool vertical)
    {
        QList<QRgb> colours;
        const int lines = vertical ? image.height() : image.width();
        const int along = vertical ? image.width() : image.height();
        for (int i = 0; i < lines; ++i) {
            const QRgb first = vertical ? image.pixel(0, i) : image.pixel(i, 0);
            bool uniform = true;
            // The first pixel stands for the line, so a line of one pixel counts as uniform.
            for (int j = 1; j < along; ++j)
                uniform = uniform && (vertical ? image.pixel(j, i) : image.pixel(i, j)) == first;
            colours.append(uniform ? first : 0);
        }
        return colours;
    }

private slots:
    void stepValue_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("difference");
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("expected");
        // Extended precision: double arithmetic would give 85 and 170 here.
        QTest::newRow("0 to 255 over 4") << 0 << 255 << 4 << QList<int>{0, 84, 169, 255};
        // This is not the rising row reversed, which would have 169 and 84 in the middle. Both
        // ends are exact in either direction.
        QTest::newRow("255 to 0 over 4") << 255 << -255 << 4 << QList<int>{255, 170, 85, 0};
        // A single line has no distance to a next one, so it shows the start and the difference
        // goes unused.
        QTest::newRow("single line") << 77 << 100 << 1 << QList<int>{77};
        QTest::newRow("two lines") << 10 << 5 << 2 << QList<int>{10, 15};
    }
    void stepValue()
    {
        QFETCH(int, start);
        QFETCH(int, difference);
        QFETCH(int, count);
        QFETCH(QList<int>, expected);
        QList<int> actual;
        for (int i = 0; i < count; ++i)
            actual.append(GradientStep(start, difference, i, count));
        QCOMPARE(actual, expected);
    }

    void splitResolvesSystemColours()
    {
        // The extra top byte must not leak into a channel: only the lower three bytes count.
        const TRGBBytes plain = SplitRGB(RGBColor(1, 2, 3) | 0x01000000);
        QCOMPARE(plain.R, 1);
        QCOMPARE(plain.G, 2);
        QCOMPARE(plain.B, 3);
        const QColor face = ToQColor(clBtnFace);
        // A system colour holds no channels of its own, so it has to be resolved before it is
        // split.
        const TRGBBytes resolved = SplitRGB(clBtnFace);
        QCOMPARE(QColor(resolved.R, resolved.G, resolved.B), face);
    }

    void titleBarRows_data()
    {
        QTest::addColumn<int>("format");
        QTest::newRow("24-bit") << int(QImage::Format_RGB888);
        QTest::newRow("32-bit") << int(QImage::Format_RGB32);
    }
    void titleBarRows()
    {
        QFETCH(int, format);
        QImage image(640, 43, QImage::Format(format));
        // The gradient has no red in it, so a pixel that was left out would show.
        image.fill(Qt::red);
        // The 43 rows have 42 steps between them, and blue climbs from 128 to 255. Row 21 gets 128
        // + 127 * 21 / 42, which is 128 + 63.5 cut to 191.
        GradateBitmap(image, clNavy, clBlue, true);
        const QList<QRgb> rows = lineColours(image, true);
        QCOMPARE(rows.size(), 43);
        QCOMPARE(rows.first(), qRgb(0, 0, 128));
        QCOMPARE(rows.last(), qRgb(0, 0, 255));
        // 127/42 is never whole in between, so the exact quotient truncates the same way.
        for (int y = 0; y < 43; ++y)
            QCOMPARE(rows[y], qRgb(0, 0, 128 + 127 * y / 42));
        QCOMPARE(image.format(), QImage::Format(format));
    }

    void horizontalColumns()
    {
        QImage image(4, 5, QImage::Format_RGB888);
        image.fill(Qt::white);
        // Red rises, green falls and blue stands still, which shows that each channel is stepped
        // by itself. The columns follow the two four-line rows of stepValue_data.
        GradateBitmap(image, RGBColor(0, 255, 10), RGBColor(255, 0, 10), false);
        const QList<QRgb> columns = lineColours(image, false);
        QCOMPARE(columns, (QList<QRgb>{qRgb(0, 255, 10), qRgb(84, 170, 10), qRgb(169, 85, 10),
                                        qRgb(255, 0, 10)}));
    }

    void singlePixelAndSystemColour()
    {
        QImage image(1, 1, QImage::Format_RGB888);
        image.fill(Qt::black);
        // With one pixel the start colour wins in both directions and the end colour is not seen.
        GradateBitmap(image, clBtnFace, clRed, true);
        QCOMPARE(image.pixelColor(0, 0), ToQColor(clBtnFace));
        GradateBitmap(image, clYellow, clRed, false);
        QCOMPARE(image.pixelColor(0, 0), ToQColor(clYellow));
    }

    void rectMatchesBitmap_data()
    {
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<bool>("vertical");
        // The rectangles lie away from the top left corner or touch an edge of the canvas, so a
        // wrong offset would show in the copy or around it.
        QTest::newRow("title bar") << QRect(5, 7, 120, 43) << true;
        QTest::newRow("horizontal 43 high") << QRect(3, 2, 97, 43) << false;
        QTest::newRow("horizontal 1 high") << QRect(0, 10, 60, 1) << false;
        QTest::newRow("vertical 1 wide") << QRect(20, 0, 1, 50) << true;
        QTest::newRow("horizontal 1 wide") << QRect(20, 0, 1, 50) << false;
    }
    void rectMatchesBitmap()
    {
        QFETCH(QRect, rect);
        QFETCH(bool, vertical);
        const QColor outside(17, 34, 51);
        QImage canvasImage(140, 60, QImage::Format_RGB888);
        canvasImage.fill(outside);
        {
            QPainter canvas(&canvasImage);
            // Smoothing would blend neighbouring lines if a picture were stretched, yet the result
            // must still match pixel for pixel.
            canvas.setRenderHint(QPainter::SmoothPixmapTransform, true);
            GradateRect(canvas, rect, RGBColor(250, 3, 40), RGBColor(7, 200, 41), vertical);
        }
        QImage expected(rect.size(), QImage::Format_RGB888);
        GradateBitmap(expected, RGBColor(250, 3, 40), RGBColor(7, 200, 41), vertical);
        QCOMPARE(canvasImage.copy(rect), expected);
        // Nothing outside the rectangle.
        QImage around = canvasImage;
        {
            QPainter p(&around);
            // Painting over the gradient leaves a picture of one colour, provided nothing was
            // drawn beyond the rectangle.
            p.fillRect(rect, outside);
        }
        QImage plain(canvasImage.size(), QImage::Format_RGB888);
        plain.fill(outside);
        QCOMPARE(around, plain);
    }

    void rectLeavesCopyModeAndEmptyRect()
    {
        QImage canvasImage(10, 10, QImage::Format_RGB888);
        canvasImage.fill(Qt::green);
        QPainter canvas(&canvasImage);
        // Xor is neither the painter's default nor the mode expected afterwards, so the change
        // must come from GradateRect.
        canvas.setCompositionMode(QPainter::CompositionMode_Xor);
        // A height of 0 paints nothing, but the painter is still left in Source mode. A caller
        // that needs another mode has to set it again.
        GradateRect(canvas, QRect(0, 0, 10, 0), clNavy, clBlue, true);
        QCOMPARE(canvas.compositionMode(), QPainter::CompositionMode_Source);
        canvas.end();
        QImage untouched(10, 10, QImage::Format_RGB888);
        untouched.fill(Qt::green);
        QCOMPARE(canvasImage, untouched);
    }
};

BINGO_TEST_MAIN(TestGradient)
#include "tst_gradient.moc"
