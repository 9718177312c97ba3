// The chance dialog on its own: keypad, "クリア", "決定", the member drawn, the close box and a
// missing chime, driven through real clicks and keys.

#include "app/FrmSpU.h"
#include "app/ProgramFolder.h"
#include "app/Startup.h"
#include "controls/NumberEdit.h"
#include "controls/WakuLabel.h"
#include "platform/core/Random.h"
#include "tests/support/ActiveWindow.h"
#include "tests/support/Controls.h"
#include "tests/support/FocusOrder.h"
#include "tests/support/MessageScript.h"
#include "tests/support/MessageTexts.h"
#include "tests/support/TestEnvironment.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

using bingotest::child;
using bingotest::kCannot;
using bingotest::kNothing;
using bingotest::MessageScript;

// Drives the chance dialog through its real controls and checks what the user would see and what
// the caller gets back. Before each test or data row, a one-name roster, a new message script and
// a fixed random seed are set up. A test then calls open(), which builds the dialog around a
// number list and the roster, and works it by clicks and keys. The outcome is read from the
// controls, found by object name, from result() and NO(), and from the messages the script
// recorded.
class TestFrmSp : public QObject {
    Q_OBJECT

    QStringList roster{QStringLiteral("幹事")};
    // Declared before the dialog so that it is destroyed after it, the same order cleanup() uses.
    std::unique_ptr<MessageScript> msgs;
    std::unique_ptr<app::TFrmSp> dlg;

    QPushButton* button(const char* name) { return child<QPushButton>(dlg.get(), name); }
    controls::TNumberEdit* box() { return child<controls::TNumberEdit>(dlg.get(), "nedtNo"); }
    // Clicks one key per character by building its object name: "12" clicks btn1, then btn2. An
    // empty string clicks nothing.
    void press(const QString& digits)
    {
        for (QChar d : digits)
            QTest::mouseClick(button(qPrintable(QStringLiteral("btn") + d)), Qt::LeftButton);
    }
    void open(const QString& list)
    {
        dlg = std::make_unique<app::TFrmSp>(nullptr);
        dlg->SetNOLST(list);
        // The dialog gets the address of the fixture's roster, so a test that wants other members
        // must assign them before calling open().
        dlg->SetFMENBER(&roster);
        dlg->open();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        // QApplication::focusWidget() is null unless a window of the application is active, so the
        // focus checks depend on this step.
        QVERIFY(bingotest::MakeActive(dlg.get()));
    }

private slots:
    void initTestCase() { app::PrepareApplication(); }
    void init()
    {
        roster = {QStringLiteral("幹事")};
        msgs = std::make_unique<MessageScript>();
        platform::SeedRandom(1);
    }
    void cleanup()
    {
        dlg.reset();
        msgs.reset();
        // Undoes the folder set by the missing chime test, even when that test fails, so that the
        // path of a deleted temporary directory does not reach the next one.
        app::SetProgramFolder(QString());
    }

    void opensNamingTheMemberWithFocusOnDecide()
    {
        open(QStringLiteral("3,7,12"));
        QCOMPARE(child<controls::TWakuLabel>(dlg.get(), "lblMsg")->Caption(), QStringLiteral("幹事チャンス！"));
        QCOMPARE(QApplication::focusWidget(), button("btnOK"));
        QVERIFY(box()->text().isEmpty());
        QCOMPARE(dlg->windowTitle(), QStringLiteral("チャンスイベント"));
        QVERIFY(msgs->Shown().isEmpty());
    }

    void promptEndsBeforeTheNumberField()
    {
        open(QStringLiteral("1"));
        auto* prompt = child<QLabel>(dlg.get(), "Label1");
        QCOMPARE(prompt->text(), QStringLiteral("お好きな番号をどうぞ！"));
        QCOMPARE(prompt->font().pixelSize(), 19);
        // Its whole caption is visible: the ink ends left of the field, which lies above it.
        QVERIFY(prompt->geometry().right() < box()->x());
        // The rectangle is relative to the text's origin, hence the added x. Measuring the text
        // also catches a caption wider than its label, which the geometry check above would miss.
        const QRect ink = QFontMetrics(prompt->font()).boundingRect(prompt->text());
        QVERIFY(prompt->x() + ink.right() < box()->x());
    }

    void keypadAndDecide_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("message");
        QTest::newRow("12 chosen") << "12" << "12" << int(platform::mrOk) << QString();
        // A leading zero is dropped: the keys 0 and 7 leave "7" in the field, and 7 is in the
        // list.
        QTest::newRow("0 then 7") << "07" << "7" << int(platform::mrOk) << QString();
        QTest::newRow("7 then 0 is 70, not in the list") << "70" << "70" << 0 << kCannot;
        QTest::newRow("5 not in the list") << "5" << "5" << 0 << kCannot;
        QTest::newRow("0 alone stays empty") << "0" << "" << 0 << kNothing;
        QTest::newRow("nothing") << "" << "" << 0 << kNothing;
    }
    void keypadAndDecide()
    {
        QFETCH(QString, keys);
        QFETCH(QString, shown);
        QFETCH(int, result);
        QFETCH(QString, message);
        open(QStringLiteral("3,7,12"));
        press(keys);
        QCOMPARE(box()->text(), shown);
        if (!keys.isEmpty())
            QCOMPARE(QApplication::focusWidget(), button("btnOK"));
        QTest::mouseClick(button("btnOK"), Qt::LeftButton);
        // An empty message column marks a row whose choice is accepted. The result column is
        // compared only here, so its 0 in the refused rows is never checked.
        if (message.isEmpty()) {
            QVERIFY(msgs->Shown().isEmpty());
            QVERIFY(!dlg->isVisible());
            QCOMPARE(dlg->result(), result);
            QCOMPARE(dlg->NO(), shown.toInt());
        } else {
            QCOMPARE(msgs->Texts(), QStringList{message});
            QCOMPARE(msgs->Shown().first().kind, platform::TMsgDlgType::mtWarning);
            QVERIFY(dlg->isVisible());
            // A refusal keeps the dialog open but clears the field, so the next entry starts from
            // nothing.
            QVERIFY(box()->text().isEmpty());
            QCOMPARE(dlg->NO(), 0);
        }
    }

    void keypadStopsAtTheIntegerLimit()
    {
        open(QStringLiteral("1"));
        press(QStringLiteral("214748364"));
        // The tenth digit makes 2147483647, the largest signed 32-bit value, which is still
        // accepted.
        press(QStringLiteral("7"));
        QCOMPARE(box()->text(), QStringLiteral("2147483647"));
        QTest::mouseClick(button("btnClear"), Qt::LeftButton);
        QVERIFY(box()->text().isEmpty());

        press(QStringLiteral("214748364"));
        // One more than the limit: this key is refused with an error and the nine digits before it
        // stay.
        press(QStringLiteral("8"));
        QCOMPARE(msgs->Errors(), QStringList{QStringLiteral("'2147483648' は整数ではありません.")});
        QCOMPARE(box()->text(), QStringLiteral("214748364"));
    }

    void typedNumberAndEnterDecide()
    {
        open(QStringLiteral("3,7,12"));
        // The dialog opens with the focus on btnOK, so the field must be given it before typing.
        box()->setFocus();
        QTest::keyClicks(box(), QStringLiteral("12"));
        QTest::keyClick(box(), Qt::Key_Return);
        QVERIFY(!dlg->isVisible());
        QCOMPARE(dlg->result(), int(platform::mrOk));
        QCOMPARE(dlg->NO(), 12);
    }

    void typedNumberBeyondTheIntegerRangeIsRefused()
    {
        open(QStringLiteral("3"));
        box()->setFocus();
        // Typed text, unlike the keypad, may pass the integer limit; the refusal is checked after
        // Return, with the same message as for a number outside the list.
        QTest::keyClicks(box(), QStringLiteral("99999999999999999999.5"));
        QTest::keyClick(box(), Qt::Key_Return);
        QCOMPARE(msgs->Texts().last(), kCannot);
        QVERIFY(dlg->isVisible());
        QVERIFY(box()->text().isEmpty());
    }

    void escapeDoesNothingAndTheCloseBoxCancels()
    {
        open(QStringLiteral("3"));
        QTest::keyClick(dlg.get(), Qt::Key_Escape);
        QVERIFY(dlg->isVisible());
        // 3 is in the list but never decided, so closing must still give mrCancel and leave NO()
        // at 0.
        press(QStringLiteral("3"));
        dlg->close();
        QVERIFY(!dlg->isVisible());
        QCOMPARE(dlg->result(), int(platform::mrCancel));
        QCOMPARE(dlg->NO(), 0);
    }

    void membersAsTheRosterHoldsThem_data()
    {
        QTest::addColumn<QStringList>("members");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("errors");
        QTest::newRow("empty entry") << QStringList{QString()} << QStringLiteral("チャンス！") << QStringList();
        QTest::newRow("markup stays text") << QStringList{QStringLiteral("<b>x</b>")} << QStringLiteral("<b>x</b>チャンス！")
                                           << QStringList();
        // With no members, index 0 is already out of range: one error is expected, and the label
        // shows this text instead of a member's caption.
        QTest::newRow("empty roster") << QStringList() << QStringLiteral("ああああああああ")
                                      << QStringList{QStringLiteral("リストのインデックスが範囲を超えています (0)")};
    }
    void membersAsTheRosterHoldsThem()
    {
        QFETCH(QStringList, members);
        QFETCH(QString, caption);
        QFETCH(QStringList, errors);
        roster = members;
        open(QStringLiteral("3,7"));
        QCOMPARE(child<controls::TWakuLabel>(dlg.get(), "lblMsg")->Caption(), caption);
        QCOMPARE(msgs->Errors(), errors);
        // The list was built all the same: a choice works.
        press(QStringLiteral("7"));
        QTest::mouseClick(button("btnOK"), Qt::LeftButton);
        QCOMPARE(dlg->result(), int(platform::mrOk));
        QCOMPARE(dlg->NO(), 7);
    }

    void missingChimeIsReportedAndTheDialogStaysUsable()
    {
        QTemporaryDir empty;
        // Must precede open(), since the error is expected as soon as the dialog is shown.
        app::SetProgramFolder(empty.path());
        open(QStringLiteral("4,9"));
        QCOMPARE(msgs->Errors().size(), 1);
        QCOMPARE(child<controls::TWakuLabel>(dlg.get(), "lblMsg")->Caption(), QStringLiteral("幹事チャンス！"));
        press(QStringLiteral("9"));
        QTest::mouseClick(button("btnOK"), Qt::LeftButton);
        QCOMPARE(dlg->NO(), 9);
        // Still one error: deciding does not report the missing sound again.
        QCOMPARE(msgs->Errors().size(), 1);
    }

    void tabOrder()
    {
        open(QStringLiteral("1"));
        const QStringList order{"btnOK", "nedtNo", "btn1", "btn2", "btn3", "btn5", "btn4",
                                "btn6", "btn7", "btn8", "btn0", "btn9", "btnClear", "btnOK"};
        // Thirteen steps from btnOK give the fourteen names, and the repeated btnOK at the end
        // proves that the chain wraps round. The order is not numeric: 5 comes before 4, and 0
        // before 9.
        QCOMPARE(bingotest::FocusOrder(button("btnOK"), int(order.size()) - 1), order);
    }
};

BINGO_TEST_MAIN(TestFrmSp)
#include "tst_frmsp.moc"
