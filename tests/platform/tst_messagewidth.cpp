// The real message box is as wide as its longest line needs, up to most of the screen, on a
// 1920 x 1080 and on a 1280 x 720 screen.

#include "platform/core/Exception.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/MessageDlg.h"
#include "tests/support/ActiveWindow.h"
#include "tests/support/MessageTexts.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/TestEnvironment.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>

namespace {

const QRect kScreens[] = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 720)};

struct Seen {
    QRect box;
    QRect screen;
    QString text;
    int labelWidth = 0;
    int labelHeight = 0;
    int widest = 0;
    int unwrappedHeight = 0;   // the label's height were it as wide as it could wish
    int neededHeight = 0;      // the height its text needs at the width it has
    QRect button;              // the default button, on the screen
    bool textShown = false;    // every line of the text inside what the box shows of it
};

} // namespace

class TestMessageWidth : public QObject {
    Q_OBJECT
private slots:
    void linesShowUnbroken_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("report");   // the default error report, which has no heading
        const QString openError = QStringLiteral("ファイル /home/operator/.local/share/BINGO/BINGO.txt は開けません。 "
                                                 "そのようなファイルやディレクトリはありません .");
        const QStringList questions{bingotest::kNewGame, bingotest::kQuit, bingotest::kAllCalled, bingotest::kNoChoice,
                                    bingotest::kCannot, bingotest::kNothing, bingotest::kNeedOneLine};
        for (int screen : {0, 1}) {
            const char* size = screen == 0 ? "1920x1080" : "1280x720";
            for (const QString& q : questions)
                QTest::addRow("%s %s", size, qPrintable(q)) << screen << q << false;
            QTest::addRow("%s file error", size) << screen << openError << true;
            QTest::addRow("%s two lines", size) << screen << bingotest::kNewGame + u'\n' + bingotest::kQuit << false;
        }
    }
    void linesShowUnbroken()
    {
        QFETCH(int, screen);
        QFETCH(QString, text);
        QFETCH(bool, report);
        const Seen seen = show(screen, text, report);
        const QString figures = QStringLiteral("box %1 x %2, label %3 x %4, widest line %5, unwrapped height %6, "
                                               "needed height %7")
                                    .arg(seen.box.width()).arg(seen.box.height()).arg(seen.labelWidth)
                                    .arg(seen.labelHeight).arg(seen.widest).arg(seen.unwrappedHeight)
                                    .arg(seen.neededHeight);
        QCOMPARE(seen.text, report ? platform::ErrorReportText(text) : text);
        QVERIFY2(seen.screen.contains(seen.box), qPrintable(figures));
        // Every line fits the label, so at its width the text needs no more height than its
        // lines unbroken, and the label shows all of it. (Qt 6.8 gives the report's only label
        // a few pixels more than its line: room, not a break.)
        QVERIFY2(seen.labelWidth >= seen.widest, qPrintable(figures));
        QVERIFY2(seen.neededHeight <= seen.unwrappedHeight, qPrintable(figures));
        QVERIFY2(seen.labelHeight >= seen.neededHeight, qPrintable(figures));
    }

    // A line longer than most of the screen wraps in a box that keeps within that.
    void aLineTooLongForTheScreenWraps()
    {
        const Seen seen = show(1, QString(200, QChar(u'長')), false);
        const QString figures = QStringLiteral("box %1 x %2, label %3 x %4, unwrapped height %5")
                                    .arg(seen.box.width()).arg(seen.box.height()).arg(seen.labelWidth)
                                    .arg(seen.labelHeight).arg(seen.unwrappedHeight);
        QVERIFY2(seen.box.width() <= seen.screen.width() * 9 / 10, qPrintable(figures));
        QVERIFY2(seen.box.width() > seen.screen.width() / 2, qPrintable(figures));
        QVERIFY2(seen.labelHeight >= 2 * seen.unwrappedHeight, qPrintable(figures));
    }

    // A line with nowhere to break (a pasted number, a long path) still wraps inside the screen,
    // in full, with the button on the screen.
    void aLineWithoutBreaksWrapsInsideTheScreen_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("report");
        const QString number = QStringLiteral("'%1' は整数ではありません").arg(QString(10000, QChar(u'9')));
        const QString path = QStringLiteral("ファイル /home/%1/.local/share/BINGO/BINGO.txt は開けません。 "
                                            "そのようなファイルやディレクトリはありません .")
                                 .arg(QString(400, QChar(u'a')));
        for (int screen : {0, 1}) {
            const char* size = screen == 0 ? "1920x1080" : "1280x720";
            QTest::addRow("%s 10,000 digits", size) << screen << number << true;
            QTest::addRow("%s long path", size) << screen << path << true;
            QTest::addRow("%s long path, under a heading", size) << screen << path << false;
        }
    }
    void aLineWithoutBreaksWrapsInsideTheScreen()
    {
        QFETCH(int, screen);
        QFETCH(QString, text);
        QFETCH(bool, report);
        const Seen seen = show(screen, text, report);
        const QString figures = QStringLiteral("box %1 x %2 at %3,%4, label %5 x %6, needed height %7, button %8")
                                    .arg(seen.box.width()).arg(seen.box.height()).arg(seen.box.x()).arg(seen.box.y())
                                    .arg(seen.labelWidth).arg(seen.labelHeight).arg(seen.neededHeight)
                                    .arg(QStringLiteral("%1,%2 %3 x %4").arg(seen.button.x()).arg(seen.button.y())
                                             .arg(seen.button.width()).arg(seen.button.height()));
        QCOMPARE(seen.text, report ? platform::ErrorReportText(text) : text);
        QVERIFY2(seen.screen.contains(seen.box), qPrintable(figures));
        QVERIFY2(seen.screen.contains(seen.button), qPrintable(figures));
        QVERIFY2(seen.textShown, qPrintable(figures));
    }

private:
    // Whether the label is tall enough for its whole text broken into lines of its width
    // wherever need be (within a tenth: the label's own layout keeps margins of its own), and
    // shows some of it (the rest may be scrolled to).
    static bool textShown(QLabel* label)
    {
        if (label->visibleRegion().isEmpty())
            return false;
        QTextLayout layout(label->text(), label->font());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        qreal height = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(label->contentsRect().width());
            height += line.height();
        }
        layout.endLayout();
        return label->height() >= height * 0.9;
    }

    // Shows the text in a real box over a window on the given screen, measures and answers it.
    Seen show(int screen, const QString& text, bool report)
    {
        QScreen* target = nullptr;
        for (QScreen* s : QGuiApplication::screens())
            if (s->size() == kScreens[screen].size())
                target = s;
        if (!target)
            qFatal("the screen is missing");
        QWidget owner;
        owner.setScreen(target);
        owner.setGeometry(target->geometry().adjusted(100, 100, -100, -100));
        owner.show();
        if (!QTest::qWaitForWindowExposed(&owner))
            qFatal("the owner was not exposed");
        if (!bingotest::MakeActive(&owner) || QApplication::activeWindow() != &owner)
            qFatal("the owner is not the active window");
        Seen seen;
        bingotest::WhenModalShows<QMessageBox>([&](QMessageBox* box) {
            QLabel* label = platform::LabelShowing(*box, report ? box->text() : box->informativeText());
            if (!label)
                qFatal("no label shows the text");
            seen.box = box->frameGeometry();
            const QScreen* on = QGuiApplication::screenAt(seen.box.center());
            seen.screen = on == target ? on->availableGeometry() : QRect();
            seen.text = label->text();
            seen.labelWidth = label->contentsRect().width();
            seen.labelHeight = label->height();
            const QFontMetrics metrics(label->font());
            for (const QString& line : label->text().split(u'\n'))
                seen.widest = std::max(seen.widest, metrics.horizontalAdvance(line));
            seen.unwrappedHeight = label->heightForWidth(100000);
            seen.neededHeight = label->heightForWidth(label->width());
            QPushButton* button = box->defaultButton();
            seen.button = QRect(button->mapToGlobal(QPoint(0, 0)), button->size());
            seen.textShown = textShown(label);
            box->defaultButton()->click();
        });
        if (report)
            platform::ShowException(platform::FileOpenError(text));
        else
            platform::TaskMessageDlg(platform::TMsgDlgType::mtInformation, QStringLiteral("BINGO!"), text,
                                     platform::mbYes | platform::mbNo);
        return seen;
    }
};

int main(int argc, char** argv)
{
    bingotest::PrepareEnvironment();
    qputenv("QT_QPA_PLATFORM",
            bingotest::OffscreenPlatform({kScreens[0], kScreens[1]}).toUtf8());
    platform::TApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestMessageWidth tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_messagewidth.moc"
