// The roster editor on real files: load, "登　録", the blank refusal, the close box, a missing
// file, and the menu command of the main window.

#include "app/FrmSettingU.h"
#include "app/Startup.h"
#include "support/ActiveWindow.h"
#include "support/Controls.h"
#include "support/FocusOrder.h"
#include "support/MainWindowDriver.h"
#include "support/MessageScript.h"
#include "support/MessageTexts.h"
#include "support/ModalAnswer.h"
#include "support/RosterFile.h"
#include "support/TestEnvironment.h"
#include "app/CommonU.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTextCursor>

using bingotest::child;
using bingotest::kNeedOneLine;
using bingotest::MessageScript;
using bingotest::rosterBytes;
using bingotest::writeRoster;

class TestFrmSetting : public QObject {
    Q_OBJECT

    std::unique_ptr<MessageScript> msgs;
    std::unique_ptr<app::TFrmSetting> dlg;

    QPlainTextEdit* memo() { return child<QPlainTextEdit>(dlg.get(), "memBINGO"); }
    void open()
    {
        dlg = std::make_unique<app::TFrmSetting>(nullptr);
        dlg->open();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
    }
    void registerRoster() { QTest::mouseClick(child<QPushButton>(dlg.get(), "Button1"), Qt::LeftButton); }

private slots:
    void initTestCase()
    {
        app::PrepareApplication();
        QStringList Fsl;
        app::RosterStartup(Fsl);
    }
    void init() { msgs = std::make_unique<MessageScript>(); }
    void cleanup()
    {
        dlg.reset();
        msgs.reset();
        writeRoster(QByteArray::fromHex("8ab28e960d0a"));
    }

    void registerWritesTheTextBackInItsEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("default") << QByteArray::fromHex("8ab28e960d0a") << QStringLiteral("幹事\n");
        QTest::newRow("utf-8 with mark") << QByteArray::fromHex("efbbbfe5b9b9e4ba8b0d0a41") << QStringLiteral("幹事\nA");
        QTest::newRow("utf-16le") << QByteArray::fromHex("fffe795e0d000a00") << QStringLiteral("幹\n");
        QTest::newRow("blanks and empty lines") << QByteArray(" A \r\n\r\n\tB\r\n\r\n") << QStringLiteral(" A \n\n\tB\n\n");
        // Characters Qt's plain text would rewrite or take as line breaks stay as they are.
        QTest::newRow("utf-8 no-break space, line separator") << QByteArray::fromHex("efbbbf41c2a042e280a8430d0a")
                                                              << QStringLiteral("A B\nC\n");
        QTest::newRow("utf-8 paragraph separator, frame marks")
            << QByteArray::fromHex("efbbbf41e280a942efb79043efb791440d0a45") << QStringLiteral("A\uFFFDB\uFFFDC\uFFFDD\nE");
        QTest::newRow("utf-16le, all of them") << QByteArray::fromHex("fffe4100a000282029204200d0fdd1fd0d000a00")
                                               << QStringLiteral("A \n\uFFFDB\uFFFD\uFFFD\n");
        QTest::newRow("utf-16be, a separator alone") << QByteArray::fromHex("feff2029") << QStringLiteral("\uFFFD");
    }
    void registerWritesTheTextBackInItsEncoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        writeRoster(bytes);
        open();
        QCOMPARE(memo()->toPlainText(), shown);
        QCOMPARE(QApplication::focusWidget(), memo());
        registerRoster();
        QVERIFY(!dlg->isVisible());
        QCOMPARE(rosterBytes(), bytes);
    }

    // Typed text next to a character held by its stand-in is what was typed, the stand-in's
    // own character included.
    void typingBesideAHeldCharacter()
    {
        writeRoster(QByteArray::fromHex("fffe4100292042000d000a00"));   // A, U+2029, B, CR LF
        open();
        QTextCursor cursor = memo()->textCursor();
        cursor.setPosition(2);
        memo()->setTextCursor(cursor);
        QTest::sendKeyEvent(QTest::Click, memo(), Qt::Key_unknown, QStringLiteral("\uFFFD"), Qt::NoModifier);
        QTest::keyClick(memo(), Qt::Key_X);
        cursor.setPosition(0);
        memo()->setTextCursor(cursor);
        QTest::keyClick(memo(), Qt::Key_Delete);
        registerRoster();
        QCOMPARE(rosterBytes(), QByteArray::fromHex("fffe2920fdff780042000d000a00"));
    }

    void escapeKeepsTheEditorOpen()
    {
        open();
        QTest::keyClick(memo(), Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(memo(), QStringLiteral("Taro"));
        QTest::keyClick(memo(), Qt::Key_Escape);
        QVERIFY(dlg->isVisible());
        QCOMPARE(dlg->MemoText(), QStringLiteral("幹事\r\nTaro"));
        registerRoster();
        QCOMPARE(rosterBytes(), QByteArray::fromHex("8ab28e960d0a") + "Taro");
    }

    void loneBreaksBecomeCrLfOnSave()
    {
        writeRoster("A\rB\nC");
        open();
        registerRoster();
        QCOMPARE(rosterBytes(), QByteArray("A\r\nB\r\nC"));
    }

    void blankTextIsRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("blanks, tabs, empty lines") << QStringLiteral(" \t\n\n  \n");
    }
    void blankTextIsRefused()
    {
        QFETCH(QString, text);
        open();
        memo()->setPlainText(text);
        registerRoster();
        QCOMPARE(msgs->Texts(), QStringList{kNeedOneLine});
        QCOMPARE(msgs->Shown().first().kind, platform::TMsgDlgType::mtWarning);
        QVERIFY(dlg->isVisible());
        QCOMPARE(memo()->toPlainText(), text);
        QCOMPARE(rosterBytes(), QByteArray::fromHex("8ab28e960d0a"));
    }

    void ideographicSpacesAreNotBlank()
    {
        open();
        memo()->setPlainText(QStringLiteral("\u3000\u3000"));
        registerRoster();
        QVERIFY(!dlg->isVisible());
        QCOMPARE(rosterBytes(), QByteArray::fromHex("81408140"));
    }

    void closeBoxWritesNothing()
    {
        open();
        memo()->setPlainText(QStringLiteral("新人"));
        dlg->close();
        QVERIFY(!dlg->isVisible());
        QVERIFY(msgs->Shown().isEmpty());
        QCOMPARE(rosterBytes(), QByteArray::fromHex("8ab28e960d0a"));
    }

    void missingFileOpensEmptyAndRegisterCreatesIt()
    {
        QFile::remove(bingotest::RosterPath());
        open();
        QCOMPARE(msgs->Errors().size(), 1);
        QVERIFY(msgs->Errors().first().startsWith(QStringLiteral("ファイル %1 は開けません。").arg(bingotest::RosterPath())));
        QVERIFY(dlg->isVisible());
        QCOMPARE(memo()->toPlainText(), QStringLiteral("\n"));
        memo()->setPlainText(QStringLiteral("新人"));
        registerRoster();
        QCOMPARE(rosterBytes(), QByteArray::fromHex("9056906c"));
    }

    // An editor opened before start-up neither reads nor writes a roster anywhere.
    void anEditorBeforeStartUpReportsTheMissingDataFolder()
    {
        const QScopedValueRollback<QString> unset(app::gDataFolder, QString());
        open();
        QCOMPARE(msgs->Errors().size(), 1);
        QVERIFY(msgs->Errors().first().startsWith(QStringLiteral("ユーザーのデータフォルダが見つかりません")));
        QCOMPARE(memo()->toPlainText(), QStringLiteral("\n"));
        memo()->setPlainText(QStringLiteral("新人"));
        registerRoster();
        QCOMPARE(msgs->Errors().size(), 2);
        QVERIFY(msgs->Errors().last().startsWith(QStringLiteral("ユーザーのデータフォルダが見つかりません")));
        QVERIFY(dlg->isVisible());
        QCOMPARE(rosterBytes(), QByteArray::fromHex("8ab28e960d0a"));
    }

    void unwritableFileKeepsTheEditorOpen()
    {
        open();
        QFile::remove(bingotest::RosterPath());
        QVERIFY(QDir().mkdir(bingotest::RosterPath()));
        memo()->setPlainText(QStringLiteral("新人"));
        registerRoster();
        QCOMPARE(msgs->Errors().size(), 1);
        QVERIFY(msgs->Errors().first().startsWith(QStringLiteral("ファイル \"%1\" を作成できません。").arg(bingotest::RosterPath())));
        QVERIFY(dlg->isVisible());
        QCOMPARE(memo()->toPlainText(), QStringLiteral("新人"));
        QVERIFY(QDir().rmdir(bingotest::RosterPath()));
    }

    void menuCommandOpensTheEditor()
    {
        bingotest::MainWindowDriver d;
        bool seen = false;
        bingotest::WhenModalShows<app::TFrmSetting>([&](app::TFrmSetting* editor) {
            seen = editor->windowTitle() == QStringLiteral("イベント設定") && editor->MemoText() == QStringLiteral("幹事\r\n");
            editor->close();
        });
        d.window()->menuBar()->actions().first()->trigger();
        QVERIFY(seen);
        QVERIFY(!QApplication::activeModalWidget());
        d.window()->close();
    }

    void tabOrderLeavesTheTextBox()
    {
        open();
        QVERIFY(bingotest::MakeActive(dlg.get()));
        QCOMPARE(QApplication::focusWidget(), memo());
        // Tab moves on rather than typing a tab, so the keyboard alone reaches "登　録".
        QCOMPARE(bingotest::FocusOrder(memo(), 2),
                 (QStringList{QStringLiteral("memBINGO"), QStringLiteral("Button1"), QStringLiteral("memBINGO")}));
        QCOMPARE(memo()->toPlainText(), QStringLiteral("幹事\n"));
    }
};

BINGO_TEST_MAIN(TestFrmSetting)
#include "tst_frmsetting.moc"
