// Message boxes with a line that has nowhere to break, on a real display server with a window
// manager (Xvfb and Openbox, started by tests/support/on-xvfb): the box with its frame stays on
// the screen, its button too, and the text is the message as it was. Offscreen has no frames.

#include "platform/core/Exception.h"
#include "platform/widgets/MessageDlg.h"
#include "tests/support/ActiveWindow.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TestEnvironment.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

class TestMessageScreen : public QObject {
    Q_OBJECT
private slots:
    void aLongLineStaysOnTheScreen_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("10,000 digits") << QStringLiteral("'%1' は整数ではありません").arg(QString(10000, QChar(u'9')));
        QTest::newRow("long path") << QStringLiteral("ファイル /home/%1/.local/share/BINGO/BINGO.txt は開けません。 "
                                                     "そのようなファイルやディレクトリはありません ")
                                          .arg(QString(400, QChar(u'a')));
    }
    void aLongLineStaysOnTheScreen()
    {
        QFETCH(QString, text);
        QWidget owner;
        owner.resize(800, 500);
        owner.show();
        QVERIFY(QTest::qWaitForWindowExposed(&owner));
        QVERIFY(bingotest::MakeActive(&owner));
        const QRect area = owner.screen()->availableGeometry();
        QRect box, button;
        QString shown;
        bool framed = false, settled = false;
        bingotest::WhenModalShows<QMessageBox>([&](QMessageBox* b) {
            // The window manager frames the box after it maps: wait for the frame, then for the
            // box to settle inside the screen with it.
            framed = QTest::qWaitFor([b] {
                const QRect frame = b->frameGeometry();
                return frame != b->geometry() && frame.contains(b->geometry());
            }, 5000);
            settled = QTest::qWaitFor([b, area] { return area.contains(b->frameGeometry()); }, 5000);
            box = b->frameGeometry();
            QPushButton* ok = b->defaultButton();
            button = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
            if (QLabel* label = platform::LabelShowing(*b, b->text()))
                shown = label->text();
            ok->click();
        });
        platform::ShowException(platform::ConvertError(text));
        const QString figures = QStringLiteral("screen %1,%2 %3 x %4, box %5,%6 %7 x %8, button %9,%10%11")
                                    .arg(area.x()).arg(area.y()).arg(area.width()).arg(area.height())
                                    .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())
                                    .arg(button.x()).arg(button.y())
                                    .arg(framed ? (settled ? "" : ", never inside the screen") : ", no frame");
        QCOMPARE(shown, platform::ErrorReportText(text));
        QVERIFY2(framed, qPrintable(figures));
        QVERIFY2(area.contains(box), qPrintable(figures));
        QVERIFY2(area.contains(button), qPrintable(figures));
    }
};

BINGO_TEST_MAIN(TestMessageScreen)
#include "tst_messagescreen.moc"
