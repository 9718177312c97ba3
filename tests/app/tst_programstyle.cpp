// The program's style draws every standard picture as the desktop style does, the menu bar's
// overflow button's included, read when it is asked for.

#include "tests/support/TestEnvironment.h"

#include "app/ProgramStyle.h"
#include "app/Startup.h"

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QTest>

class TestProgramStyle : public QObject {
    Q_OBJECT

private slots:
    void picturesAreTheDesktopStyles_data()
    {
        QTest::addColumn<int>("picture");
        QTest::newRow("menu bar overflow") << int(QStyle::SP_ToolBarHorizontalExtensionButton);
        QTest::newRow("message box") << int(QStyle::SP_MessageBoxQuestion);
    }

    void picturesAreTheDesktopStyles()
    {
        QFETCH(int, picture);
        const auto which = QStyle::StandardPixmap(picture);
        app::TProgramStyle style(QStringLiteral("Fusion"));
        const QIcon icon = style.standardIcon(which);
        const QIcon expected = style.baseStyle()->standardIcon(which);
        QVERIFY(!icon.isNull());
        for (int size : {8, 16, 32}) {
            QCOMPARE(icon.actualSize(QSize(size, size)), expected.actualSize(QSize(size, size)));
            QCOMPARE(icon.pixmap(size).toImage(), expected.pixmap(size).toImage());
        }
        QCOMPARE(QIcon(icon).pixmap(16).toImage(), expected.pixmap(16).toImage());   // a copy
    }

    // The style the user chose stays under the program's.
    void chosenStyleStays()
    {
        const QString before = QApplication::style()->name();
        const QString chosen = before.compare(QStringLiteral("Windows"), Qt::CaseInsensitive) == 0
                                   ? QStringLiteral("Fusion")
                                   : QStringLiteral("Windows");
        QApplication::setStyle(chosen);
        app::PrepareApplication();
        auto* style = qobject_cast<app::TProgramStyle*>(QApplication::style());
        QVERIFY(style);
        QCOMPARE(style->baseStyle()->name().toLower(), chosen.toLower());
        app::PrepareApplication();   // again: still over the chosen style
        style = qobject_cast<app::TProgramStyle*>(QApplication::style());
        QVERIFY(style);
        QCOMPARE(style->baseStyle()->name().toLower(), chosen.toLower());
    }

    // A menu bar too narrow for its items shows the overflow button with the desktop style's
    // picture: on screen, the same as a bar under that style alone, and not as one whose
    // overflow button has no picture.
    void narrowMenuBarShowsTheOverflowPicture()
    {
        const QImage shown = narrowMenuBarUnder(new app::TProgramStyle(QStringLiteral("Fusion")));
        const QImage expected = narrowMenuBarUnder(new QProxyStyle(QStringLiteral("Fusion")));
        const QImage bare = narrowMenuBarUnder(new NoOverflowPicture(QStringLiteral("Fusion")));
        app::PrepareApplication();
        QVERIFY(!shown.isNull());
        QCOMPARE(shown, expected);
        QVERIFY(shown != bare);
    }

private:
    class NoOverflowPicture : public QProxyStyle {
    public:
        using QProxyStyle::QProxyStyle;
        QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override
        {
            return icon == SP_ToolBarHorizontalExtensionButton ? QIcon() : QProxyStyle::standardIcon(icon, option, widget);
        }
    };

    // The program's menu bar takes the application's style, as every widget of the window.
    static QImage narrowMenuBarUnder(QStyle* style)
    {
        QApplication::setStyle(style);
        QMenuBar bar;
        for (int i = 0; i < 6; ++i)
            bar.addAction(QStringLiteral("チャンスイベント設定"));
        bar.resize(120, bar.sizeHint().height());
        bar.show();
        if (!QTest::qWaitForWindowExposed(&bar))
            return {};
        return bar.grab().toImage();
    }
};

BINGO_TEST_MAIN(TestProgramStyle)
#include "tst_programstyle.moc"
