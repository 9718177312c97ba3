// Engines of one face at several sizes made from one another: found where widgets look for
// them, made without asking fontconfig again, and drawing exactly what the toolkit's own draw.

#include "support/TestEnvironment.h"

#include "platform/Fonts.h"

#include <QImage>
#include <QLabel>
#include <QPainter>

#include <QtGui/private/qfont_p.h>

#include <dlfcn.h>

namespace {

// Every engine the toolkit loads itself asks fontconfig for its rendering settings; counting the
// matches counts those loads.
int fontMatches = 0;

} // namespace

extern "C" void* FcFontMatch(void* config, void* pattern, int* result)
{
    using Match = void* (*)(void*, void*, int*);
    static const auto next = reinterpret_cast<Match>(dlsym(RTLD_NEXT, "FcFontMatch"));
    ++fontMatches;
    return next(config, pattern, result);
}

namespace {

const QString kSample = QStringLiteral("最大値 72 スタート ＴＯＲＡＭＵ BINGO!");

QImage drawn(const QFont& font)
{
    QImage image(700, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignLeft | Qt::AlignVCenter, kSample);
    return image;
}

// A font the preparation never saw: the toolkit loads its engine the usual way.
QFont plainFont(const QString& family, int pixels)
{
    QFont font(family);
    font.setPixelSize(pixels);
    return font;
}

} // namespace

class TestFaceSizes : public QObject {
    Q_OBJECT

private slots:
    void widgetsDrawWithoutAskingFontconfigAgain()
    {
        QLabel label(kSample);
        label.setFont(platform::PixelFont(platform::kFontTahoma, 19));
        label.grab();
        const QList<int> sizes{21, 24, 27};
        for (int pixels : sizes)
            label.setFont(platform::PixelFont(platform::kFontTahoma, pixels));

        fontMatches = 0;
        for (int pixels : sizes) {
            label.setFont(platform::PixelFont(platform::kFontTahoma, pixels));
            QVERIFY(!label.grab().isNull());
        }
        QCOMPARE(fontMatches, 0);

        // The count sees a load the usual way.
        label.setFont(plainFont(platform::InstalledFace(platform::kFontTahoma), 23));
        label.grab();
        QVERIFY(fontMatches > 0);
    }

    void drawsExactlyWhatTheToolkitsOwnEnginesDraw()
    {
        const QList<int> sizes{11, 19, 21, 24, 27, 40};
        for (const QString& face : {platform::kFontTahoma, platform::kFontBigNumber}) {
            QList<QImage> prepared;
            for (int pixels : sizes)
                prepared.append(drawn(platform::PixelFont(face, pixels)));
            QFontCache::instance()->clear();
            for (qsizetype i = 0; i < sizes.size(); ++i) {
                const QImage own = drawn(plainFont(platform::InstalledFace(face), sizes[i]));
                QVERIFY2(own == prepared[i], qPrintable(QStringLiteral("%1 at %2 px").arg(face).arg(sizes[i])));
            }
            QFontCache::instance()->clear();
        }
    }
};

BINGO_TEST_MAIN(TestFaceSizes)
#include "tst_facesizes.moc"
