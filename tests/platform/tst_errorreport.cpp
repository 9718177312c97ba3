// Message boxes and the default error report: the real box, the title and text rules, and
// errors thrown by handlers, which are reported while the program goes on.

#include "platform/core/Exception.h"
#include "platform/widgets/Application.h"
#include "platform/widgets/MessageDlg.h"
#include "tests/support/MessageScript.h"
#include "tests/support/TestEnvironment.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// An object whose event handling throws, the way a failing handler would. A plain event keeps
// the unwinding to the application object's own frames.
class ThrowingObject : public QObject {
public:
    bool event(QEvent*) override { throw platform::FileOpenError(QStringLiteral("押すと失敗")); }
};

// Finds the open message box from inside its event loop and hands it to `act`.
void whenBoxShows(std::function<void(QMessageBox*)> act)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        // The cast gives null when no modal widget is up or it is not a message box, and the timer
        // simply tries again at its next tick.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            // Stopped before `act` runs, so that events handled during the click cannot start
            // `act` a second time.
            timer->stop();
            // Deleted later and not at once, since the timer is still emitting the signal that led
            // here.
            timer->deleteLater();
            act(box);
        }
    });
    timer->start();
}

} // namespace

class TestErrorReport : public QObject {
    Q_OBJECT
private slots:
    void realBoxShowsAndAnswers_data()
    {
        QTest::addColumn<bool>("pressYes");
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << true << int(platform::mrYes);
        QTest::newRow("no") << false << int(platform::mrNo);
    }
    void realBoxShowsAndAnswers()
    {
        QFETCH(bool, pressYes);
        QFETCH(int, answer);
        QString caption, heading, text;
        QStringList buttons;
        bool headingBold = false;
        QString defaultButton;
        // The callback writes into locals captured by reference. It runs during TaskMessageDlg
        // below, while they are alive, and the checks wait until the box has closed.
        whenBoxShows([&](QMessageBox* box) {
            caption = box->windowTitle();
            // The heading and the text each on a label of their own, the text under the heading.
            const QLabel* headingLabel = platform::LabelShowing(*box, box->text());
            const QLabel* textLabel = platform::LabelShowing(*box, box->informativeText());
            // The labels may have different parents, so both heights are mapped to the box before
            // comparing: the top of the text must be at or below the bottom of the heading. If
            // that fails, the strings stay empty and the checks after the call report it.
            if (headingLabel && textLabel && textLabel->isVisible()
                && textLabel->mapTo(box, QPoint()).y() >= headingLabel->mapTo(box, QPoint(0, headingLabel->height())).y()) {
                heading = headingLabel->text();
                headingBold = headingLabel->font().bold();
                text = textLabel->text();
            }
            for (QAbstractButton* b : box->buttons())
                buttons.append(b->text());
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            // The click comes last because it closes the box. Button texts include the "&" of
            // their shortcut, so it is part of the comparison.
            for (QAbstractButton* b : box->buttons())
                if (b->text() == (pressYes ? QStringLiteral("はい(&Y)") : QStringLiteral("いいえ(&N)")))
                    QTest::mouseClick(b, Qt::LeftButton);
        });
        // The text holds something that looks like markup and must reach its label unchanged, with
        // the tags neither removed nor escaped.
        const int result = platform::TaskMessageDlg(platform::TMsgDlgType::mtInformation, QStringLiteral("BINGO!"),
                                                    QStringLiteral("<b>x</b> を開始しますか？"), platform::mbYes | platform::mbNo);
        QCOMPARE(result, answer);
        QCOMPARE(caption, QStringLiteral("情報"));
        QCOMPARE(heading, QStringLiteral("BINGO!"));
        QVERIFY(headingBold);
        QCOMPARE(text, QStringLiteral("<b>x</b> を開始しますか？"));
        // Sorted because the order of the buttons is not part of the test. By character code "いいえ"
        // comes before "はい", which is the order expected below.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{QStringLiteral("いいえ(&N)"), QStringLiteral("はい(&Y)")}));
        QCOMPARE(defaultButton, QStringLiteral("はい(&Y)"));
    }

    void realWarningHasOk()
    {
        QString caption;
        QStringList buttons;
        whenBoxShows([&](QMessageBox* box) {
            caption = box->windowTitle();
            for (QAbstractButton* b : box->buttons())
                buttons.append(b->text());
            // The key goes to the box and not to a button, so this also needs Return to trigger
            // OK.
            QTest::keyClick(box, Qt::Key_Return);
        });
        QCOMPARE(platform::TaskMessageDlg(platform::TMsgDlgType::mtWarning, QStringLiteral("BINGO!"), QStringLiteral("x"),
                                          platform::mbOK),
                 int(platform::mrOk));
        QCOMPARE(caption, QStringLiteral("警告"));
        QCOMPARE(buttons, QStringList{QStringLiteral("OK")});
    }

    void reportTextGetsADotByTheRule_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("shown");
        // The rows fit a comparison of the last character's code with that of the dot, 46. A blank
        // (32) and a closing parenthesis (41) lie below and get no dot, while a slash (47) and
        // Japanese characters lie above and get one.
        QTest::newRow("Japanese end") << QStringLiteral("'x' は整数ではありません") << QStringLiteral("'x' は整数ではありません.");
        // The Japanese full stop is not taken for a dot, so both marks appear one after the other.
        QTest::newRow("full stop kept") << QStringLiteral("開けません。") << QStringLiteral("開けません。.");
        QTest::newRow("trailing blank") << QStringLiteral("開けません。 理由 ") << QStringLiteral("開けません。 理由 ");
        QTest::newRow("dot") << QStringLiteral("done.") << QStringLiteral("done.");
        QTest::newRow("parenthesis") << QStringLiteral("(0)") << QStringLiteral("(0)");
        QTest::newRow("slash") << QStringLiteral("a/") << QStringLiteral("a/.");
        // An empty message has no last character to look at and stays empty.
        QTest::newRow("empty") << QString() << QString();
    }
    void reportTextGetsADotByTheRule()
    {
        QFETCH(QString, message);
        QFETCH(QString, shown);
        QCOMPARE(platform::ErrorReportText(message), shown);
    }

    void titleIsTheProgramName()
    {
        // The title depends on the name of the test program, so renaming that program means
        // changing this text and the caption expected in the next test.
        QCOMPARE(platform::ApplicationTitle(), QStringLiteral("tst_platform_errorreport"));
    }

    void handlerErrorsAreReportedAndTheProgramGoesOn()
    {
        bingotest::MessageScript msgs;
        QPushButton button;
        int ranAfter = 0;
        // RunHandler has to stop the exception inside the slot. If it left the slot, it would
        // unwind through the signal emission and the second slot would not run.
        QObject::connect(&button, &QPushButton::clicked, [] {
            platform::RunHandler([] { throw platform::ConvertError(QStringLiteral("'abc' は整数ではありません")); });
        });
        // Connected second, and Qt calls slots in the order of connection, so a count of 1 shows
        // that the emission went on after the failing slot.
        QObject::connect(&button, &QPushButton::clicked, [&] { ++ranAfter; });
        button.show();
        QTest::mouseClick(&button, Qt::LeftButton);
        // The reported text has passed the dot rule: the message was thrown without a dot and
        // arrives with one.
        QCOMPARE(msgs.Errors(), QStringList{QStringLiteral("'abc' は整数ではありません.")});
        QCOMPARE(msgs.Shown().first().caption, QStringLiteral("tst_platform_errorreport"));
        QCOMPARE(ranAfter, 1);
    }

    void eventHandlerErrorsReachTheReport()
    {
        bingotest::MessageScript msgs;
        ThrowingObject target;
        QEvent event(QEvent::User);
        // There is no RunHandler here. sendEvent delivers at once, so the exception must be caught
        // and reported on the way back, before this call returns.
        QCoreApplication::sendEvent(&target, &event);
        QCOMPARE(msgs.Errors(), QStringList{QStringLiteral("押すと失敗.")});
        // The program goes on: the next event is handled again.
        QCoreApplication::sendEvent(&target, &event);
        // The second throw adds its own entry, so an earlier report does not silence later ones.
        QCOMPARE(msgs.Errors().size(), 2);
    }

    void foreignErrorsAreReportedToo()
    {
        bingotest::MessageScript msgs;
        // An exception from outside the platform's own types is reported with its what() text,
        // under the same dot rule.
        platform::RunHandler([] { throw std::runtime_error("disk on fire"); });
        // A thrown int carries no message, so a fixed text for unknown errors takes its place.
        platform::RunHandler([] { throw 42; });
        QCOMPARE(msgs.Errors(), (QStringList{QStringLiteral("disk on fire."), QStringLiteral("原因不明のエラー.")}));
    }
};

BINGO_TEST_MAIN(TestErrorReport)
#include "tst_errorreport.moc"
