// The program's style draws every standard picture as the desktop style does, the menu bar's
// overflow button's included, read when it is asked for.

#include "support/TestEnvironment.h"

#include "app/ProgramStyle.h"
#include "app/Startup.h"

#include <QApplication>
#include <QImage>
#include <QMenuBar>
#include <QPixmap>
#include <QStyleFactory>
#include <QTest>
#include <QToolButton>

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

    // A menu bar too narrow for its items shows the overflow button with its picture.
    void narrowMenuBarShowsTheOverflowPicture()
    {
        app::TProgramStyle style(QStringLiteral("Fusion"));
        QMenuBar bar;
        bar.setStyle(&style);
        for (int i = 0; i < 6; ++i)
            bar.addAction(QStringLiteral("チャンスイベント設定"));
        bar.resize(120, bar.sizeHint().height());
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        auto* overflow = bar.findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(overflow);
        QTRY_VERIFY(overflow->isVisible());
        const QImage expected = style.baseStyle()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton).pixmap(16).toImage();
        QCOMPARE(overflow->icon().pixmap(16).toImage(), expected);
    }
};

BINGO_TEST_MAIN(TestProgramStyle)
#include "tst_programstyle.moc"
