// The roster editor on real files: load, "登　録", the blank refusal, the close box, a missing
// file, a file changed elsewhere since it was read, and the menu command of the main window.

#include "app/FrmSettingU.h"
#include "app/Startup.h"
#include "tests/support/ActiveWindow.h"
#include "tests/support/Controls.h"
#include "tests/support/FocusOrder.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/OtherUser.h"
#include "tests/support/MessageScript.h"
#include "tests/support/MessageTexts.h"
#include "tests/support/ModalAnswer.h"
#include "tests/support/RosterFile.h"
#include "tests/support/RosterBytes.h"
#include "tests/support/TestEnvironment.h"
#include "app/CommonU.h"
#include "platform/core/FileBytes.h"
#include "platform/core/TextFile.h"

#include <QAction>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTextCursor>

#include <sys/stat.h>
#include <unistd.h>

using bingotest::child;
using bingotest::kChangedElsewhere;
using bingotest::kNeedOneLine;
using bingotest::MessageScript;
using bingotest::rosterBytes;
using bingotest::writeRoster;

namespace {

// A table's stand-in for no roster file at all.
const QByteArray kNone = "<none>";

} // namespace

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
    // Types a name into an editor that could not read the roster: "登　録" refuses, saying why.
    void typeAndRegisterInVain()
    {
        memo()->setPlainText(QStringLiteral("新人"));
        msgs->Clear();
        registerRoster();
        QCOMPARE(msgs->Texts(), QStringList{QStringLiteral("ファイル %1 は読み込めなかったため、登録できません。")
                                                .arg(bingotest::RosterPath())});
        QCOMPARE(msgs->Shown().first().kind, platform::TMsgDlgType::mtWarning);
        QVERIFY(dlg->isVisible());
        QCOMPARE(memo()->toPlainText(), QStringLiteral("新人"));
    }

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
        writeRoster(bingotest::DefaultRosterBytes());
    }

    // Shown again, the editor keeps what was typed: the roster is read on the first show only.
    void showingAgainKeepsWhatWasTyped()
    {
        open();
        memo()->setPlainText(QStringLiteral("新人"));
        dlg->hide();
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        QCoreApplication::processEvents();
        QCOMPARE(memo()->toPlainText(), QStringLiteral("新人"));
        QVERIFY(msgs->Shown().isEmpty());
    }

    void registerWritesTheTextBackInItsEncoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("default") << bingotest::DefaultRosterBytes() << QStringLiteral("幹事\n");
        QTest::newRow("utf-8 with mark") << bingotest::KanjiBytes(platform::TEncoding::UTF8) + "\r\nA" << QStringLiteral("幹事\nA");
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
        QVERIFY(msgs->Shown().isEmpty());
        QCOMPARE(rosterBytes(), bytes);
    }

    // "登　録" compares the file's bytes with those it read: a change elsewhere (another copy's
    // save, a removal, a file made where there was none) brings the question, "いいえ" keeps the
    // editor open with what was typed, and a later "はい" writes it. The same bytes written again
    // are no change, whatever the file's time says.
    void aFileChangedElsewhereIsNotOverwrittenSilently_data()
    {
        QTest::addColumn<QByteArray>("before");   // kNone: no file
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<bool>("asked");
        const QByteArray roster = bingotest::DefaultRosterBytes();
        QTest::newRow("no change") << roster << roster << false;
        QTest::newRow("the same bytes written again later") << roster << QByteArray("again") << false;
        QTest::newRow("a name added") << roster << roster + "A\r\n" << true;
        QTest::newRow("the same text in UTF-8 with its mark")
            << roster << bingotest::KanjiBytes(platform::TEncoding::UTF8) + "\r\n" << true;
        QTest::newRow("removed") << roster << kNone << true;
        QTest::newRow("made where there was none") << kNone << roster << true;
        QTest::newRow("still none") << kNone << kNone << false;
    }
    void aFileChangedElsewhereIsNotOverwrittenSilently()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(bool, asked);
        if (before == kNone)
            QVERIFY(QFile::remove(bingotest::RosterPath()));
        else
            writeRoster(before);
        open();
        msgs->Clear();
        if (after == "again") {
            writeRoster(before);
            QFile file(bingotest::RosterPath());
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(3600), QFileDevice::FileModificationTime));
            after = before;
        } else if (after == kNone) {
            QFile::remove(bingotest::RosterPath());
        } else if (after != before) {
            writeRoster(after);
        }
        memo()->setPlainText(QStringLiteral("新人"));
        const QByteArray typed = QByteArray::fromHex("9056906c");

        msgs->AnswerNext(platform::mrNo);
        registerRoster();
        if (!asked) {
            QVERIFY(msgs->Shown().isEmpty());
            QVERIFY(!dlg->isVisible());
            QCOMPARE(rosterBytes(), typed);
            return;
        }
        QCOMPARE(msgs->Texts(), QStringList{kChangedElsewhere});
        const platform::MessageRecord& question = msgs->Shown().first();
        QCOMPARE(question.kind, platform::TMsgDlgType::mtWarning);
        QCOMPARE(question.heading, QStringLiteral("BINGO!"));
        QCOMPARE(question.buttons, platform::mbYes | platform::mbNo);
        QVERIFY(dlg->isVisible());
        QCOMPARE(memo()->toPlainText(), QStringLiteral("新人"));
        QCOMPARE(rosterBytes(), after == kNone ? QByteArray("<unreadable>") : after);

        registerRoster();
        QCOMPARE(msgs->Texts(), (QStringList{kChangedElsewhere, kChangedElsewhere}));
        QVERIFY(!dlg->isVisible());
        QCOMPARE(rosterBytes(), typed);
    }

    // Two copies of the program open the editor on one roster; the first saves a new name. The
    // second's "登　録" asks before it replaces the file, and "いいえ" loses neither edit.
    void twoEditorsOnOneFile()
    {
        open();
        auto first = std::move(dlg);
        open();
        auto* second = dlg.get();
        QVERIFY(first->isVisible() && second->isVisible());

        child<QPlainTextEdit>(first.get(), "memBINGO")->setPlainText(QStringLiteral("幹事\n新人"));
        QTest::mouseClick(child<QPushButton>(first.get(), "Button1"), Qt::LeftButton);
        QVERIFY(msgs->Shown().isEmpty());
        QVERIFY(!first->isVisible());
        const QByteArray firstSaved = bingotest::DefaultRosterBytes() + QByteArray::fromHex("9056906c");
        QCOMPARE(rosterBytes(), firstSaved);

        memo()->setPlainText(QStringLiteral("幹事\n別人"));
        msgs->AnswerNext(platform::mrNo);
        registerRoster();
        QCOMPARE(msgs->Texts(), QStringList{kChangedElsewhere});
        QVERIFY(second->isVisible());
        QCOMPARE(memo()->toPlainText(), QStringLiteral("幹事\n別人"));
        QCOMPARE(rosterBytes(), firstSaved);

        // Asked again, "はい" replaces the file with the second editor's text.
        registerRoster();
        QCOMPARE(msgs->Texts().size(), 2);
        QVERIFY(!second->isVisible());
        QCOMPARE(rosterBytes(), bingotest::DefaultRosterBytes() + QByteArray::fromHex("95ca906c"));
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
        QCOMPARE(rosterBytes(), bingotest::DefaultRosterBytes() + "Taro");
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
        QCOMPARE(rosterBytes(), bingotest::DefaultRosterBytes());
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
        QCOMPARE(rosterBytes(), bingotest::DefaultRosterBytes());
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
        QCOMPARE(rosterBytes(), bingotest::DefaultRosterBytes());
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

    // A roster that is there but could not be read is not replaced by "登　録": the editor says
    // why and keeps what was typed.
    void aRosterThatCouldNotBeReadIsKept_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << QStringLiteral("fifo");
        QTest::newRow("above the size limit") << QStringLiteral("large");
        QTest::newRow("invalid UTF-8") << QStringLiteral("utf-8");
    }
    void aRosterThatCouldNotBeReadIsKept()
    {
        QFETCH(QString, kind);
        const QByteArray path = QFile::encodeName(bingotest::RosterPath());
        QByteArray bytes = QByteArray::fromHex("efbbbf41ff0d0a");
        if (kind == QStringLiteral("fifo")) {
            QVERIFY(QFile::remove(bingotest::RosterPath()));
            QCOMPARE(::mkfifo(path.constData(), 0600), 0);
        } else {
            writeRoster(bytes);
            if (kind == QStringLiteral("large"))
                QVERIFY(QFile::resize(bingotest::RosterPath(), platform::kFileBytesLimit + 1));
        }
        open();
        QCOMPARE(msgs->Shown().size(), 1);
        typeAndRegisterInVain();
        struct stat st;
        QCOMPARE(::lstat(path.constData(), &st), 0);
        if (kind == QStringLiteral("fifo")) {
            QVERIFY(S_ISFIFO(st.st_mode));
            QVERIFY(QFile::remove(bingotest::RosterPath()));
        } else {
            QCOMPARE(qint64(st.st_size), kind == QStringLiteral("large") ? platform::kFileBytesLimit + 1 : bytes.size());
            QFile f(bingotest::RosterPath());
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.read(bytes.size()), bytes);
        }
    }

    // The same for a roster of mode 000, which only root could read: run as an ordinary user.
    void aRosterNoOneMayReadIsKept()
    {
        if (bingotest::RunningAsRoot()) {
            const QString failure = bingotest::RunAsOtherUser(QTest::currentTestFunction());
            QVERIFY2(failure.isEmpty(), qPrintable(failure));
            return;
        }
        const QByteArray path = QFile::encodeName(bingotest::RosterPath());
        QCOMPARE(::chmod(path.constData(), 0), 0);
        open();
        QCOMPARE(msgs->Errors().size(), 1);
        QVERIFY2(msgs->Errors().first().startsWith(QStringLiteral("ファイル %1 は開けません。 ").arg(bingotest::RosterPath())),
                 qPrintable(msgs->Errors().first()));
        typeAndRegisterInVain();
        struct stat st;
        QCOMPARE(::stat(path.constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0));
        QCOMPARE(::chmod(path.constData(), 0600), 0);
        QCOMPARE(rosterBytes(), bingotest::DefaultRosterBytes());
    }

    // A roster of many names goes into the text box a part at a time. "登　録" before the last
    // part is in saves the whole of it, and so does one after; characters held in stand-ins
    // come back in every part; closing halfway writes nothing.
    void aLongRosterSavesWhole_data()
    {
        QTest::addColumn<int>("names");
        QTest::addColumn<QString>("when");
        QTest::newRow("100,000 names, at once") << 100000 << QStringLiteral("at once");
        QTest::newRow("100,000 names, closed halfway") << 100000 << QStringLiteral("close");
        QTest::newRow("a million names, once all in") << 1000000 << QStringLiteral("filled");
    }
    void aLongRosterSavesWhole()
    {
        QFETCH(int, names);
        QFETCH(QString, when);
        QString text;
        text.reserve(qsizetype(names) * 14);
        for (int i = 0; i < names; ++i) {
            text.append(u"会員").append(QString::number(i));
            if (i % 30011 == 7)
                text.append(u'\u2029');
            text.append(u"\r\n");
        }
        text.append(u"\uFDD0end");
        const QByteArray bytes = platform::EncodeText(text, platform::TEncoding::UTF8);
        writeRoster(bytes);
        open();
        QVERIFY(msgs->Shown().isEmpty());
        if (when == QStringLiteral("filled"))
            QTRY_VERIFY_WITH_TIMEOUT(!memo()->isReadOnly(), 300000);
        if (when == QStringLiteral("close")) {
            QVERIFY(memo()->isReadOnly());
            dlg->close();
            QVERIFY(!dlg->isVisible());
            // The parts still to come arrive in a closed editor and write nothing.
            QTRY_VERIFY_WITH_TIMEOUT(!memo()->isReadOnly(), 300000);
        } else {
            registerRoster();
            QVERIFY(!dlg->isVisible());
            QVERIFY(msgs->Shown().isEmpty());
        }
        QVERIFY(rosterBytes() == bytes);
    }
};

BINGO_TEST_MAIN(TestFrmSetting)
#include "tst_frmsetting.moc"
