// The program's windows with a real input method that is on (support/with-input-method): keys
// are typed on the X keyboard and go the way X and the platform's input context take them.
#include "controls/NumberEdit.h"
#include "tests/support/RosterFile.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ThreeWindows.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTextCursor>

using bingotest::ThreeWindows;
using controls::TNumberEdit;

namespace {

// xdotool's XTest events reach the window that has the X focus through the X server, as a
// keyboard's do.
bool xdotool(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning() << "xdotool" << args << p.readAllStandardError();
        return false;
    }
    return true;
}

bool typeOnX(const QString& text)
{
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

bool keyOnX(const QString& key)
{
    return xdotool({QStringLiteral("key"), key});
}

// Mozc's candidate window, on the screen now.
bool candidateWindowShown()
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--classname"), QStringLiteral("mozc_renderer")});
    p.waitForFinished(30000);
    return !p.readAllStandardOutput().trimmed().isEmpty();
}

// The pre-edit texts an edit was given, in order.
class PreeditLog : public QObject {
public:
    explicit PreeditLog(QWidget* w) { w->installEventFilter(this); }
    QStringList seen;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::InputMethod) {
            const QString preedit = static_cast<QInputMethodEvent*>(event)->preeditString();
            if (!preedit.isEmpty() && (seen.isEmpty() || seen.last() != preedit))
                seen.append(preedit);
        }
        return false;
    }
};

bool focus(QWidget* w)
{
    w->window()->activateWindow();
    if (!QTest::qWaitForWindowActive(w->window()))
        return false;
    w->setFocus(Qt::TabFocusReason);
    return QTest::qWaitFor([&] { return w->hasFocus(); });
}

// Types romaji into the focused edit and waits until the input method shows the pre-edit.
bool composes(PreeditLog& log, const QString& romaji, const QString& preedit)
{
    if (typeOnX(romaji)
        && QTest::qWaitFor([&] { return !log.seen.isEmpty() && log.seen.last() == preedit; }, 20000))
        return true;
    qWarning() << "pre-edits seen:" << log.seen;
    return false;
}

// Types a name into the text box through the input method and commits it with Return,
// converted first (a space) or as typed, and gives what was committed; empty when it failed.
// With several sessions starting side by side, Mozc now and then loses what it has composed
// (about one run in eighteen when five start at once): the space that should convert
// types a full-width blank, or the Return a line break. The name is then typed again, up to
// three times, and said; the text box is put back as it was before.
QString enterName(QPlainTextEdit* memo, PreeditLog& log, const QString& romaji, const QString& kana, bool convert)
{
    const QString before = memo->toPlainText();
    for (int attempt = 1; attempt <= 3; ++attempt) {
        if (attempt > 1) {
            qWarning() << "the input method lost the composition of" << kana << "and left" << memo->toPlainText()
                       << "; typed again";
            if (!keyOnX(QStringLiteral("Escape")))
                return {};
            memo->setPlainText(before);
            memo->moveCursor(QTextCursor::End);
        }
        log.seen.clear();
        if (!composes(log, romaji, kana))
            return {};
        if (convert
            && !(keyOnX(QStringLiteral("space"))
                 && QTest::qWaitFor([&] { return log.seen.last() != kana; }, 10000)))
            continue;
        if (!keyOnX(QStringLiteral("Return")))
            return {};
        if (QTest::qWaitFor([&] { return memo->toPlainText() == before + log.seen.last(); }, 10000))
            return log.seen.last();
    }
    qWarning() << "pre-edits seen:" << log.seen << "text:" << memo->toPlainText();
    return {};
}

} // namespace

class TestInputMethod : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(!qEnvironmentVariableIsEmpty("QT_IM_MODULE"));
        // Keys typed before the input context reaches the input method go past it: until a
        // letter comes back as a pre-edit, it is typed again.
        QLineEdit probe;
        probe.show();
        PreeditLog log(&probe);
        QVERIFY(focus(&probe));
        QVERIFY(QTest::qWaitFor([&] {
            probe.clear();
            return typeOnX(QStringLiteral("a"))
                && QTest::qWaitFor([&] { return log.seen.contains(QStringLiteral("あ")); }, 1000);
        }, 60000));
        QVERIFY(keyOnX(QStringLiteral("Escape")));
    }

    void namesInTheRosterEditor()
    {
        ThreeWindows three;
        QWidget* dialog = three.open(QStringLiteral("roster"));
        auto* memo = dialog->findChild<QPlainTextEdit*>(QStringLiteral("memBINGO"));
        QVERIFY(memo);
        memo->clear();
        PreeditLog log(memo);
        QVERIFY(focus(memo));
        // Converted: what the pre-edit shows then (山田太郎 or ヤマダタロウ, after Mozc's
        // dictionary) is what Return commits.
        const QString converted = enterName(memo, log, QStringLiteral("yamadatarou"), QStringLiteral("やまだたろう"), true);
        QVERIFY(!converted.isEmpty());
        QVERIFY(keyOnX(QStringLiteral("Return")));
        QVERIFY(QTest::qWaitFor([&] { return memo->toPlainText() == converted + u'\n'; }, 20000));
        // Committed as typed.
        QCOMPARE(enterName(memo, log, QStringLiteral("suzukihanako"), QStringLiteral("すずきはなこ"), false),
                 QStringLiteral("すずきはなこ"));
        dialog->findChild<QPushButton*>(QStringLiteral("Button1"))->click();
        const QByteArray bytes = bingotest::rosterBytes();
        QVERIFY2(bytes.endsWith(QByteArray::fromHex("0d0a82b782b882ab82cd82c882b1")), bytes.toHex().constData());
        // The whole file read back by iconv, a decoder of its own.
        QProcess iconv;
        iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("CP932"), QStringLiteral("-t"), QStringLiteral("UTF-8")});
        iconv.write(bytes);
        iconv.closeWriteChannel();
        QVERIFY(iconv.waitForFinished(30000));
        QCOMPARE(iconv.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(iconv.readAllStandardOutput()), converted + QStringLiteral("\r\nすずきはなこ"));
    }

    void digitsInTheNumberFields_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("field");
        QTest::newRow("最大値") << QStringLiteral("main") << QStringLiteral("nedtMax");
        QTest::newRow("さじ加減") << QStringLiteral("main") << QStringLiteral("nedtPar");
        QTest::newRow("chance number") << QStringLiteral("chance") << QStringLiteral("nedtNo");
    }
    void digitsInTheNumberFields()
    {
        QFETCH(QString, window);
        QFETCH(QString, field);
        ThreeWindows three;
        QWidget* w = three.open(window);
        QVERIFY(w);
        auto* edit = w->findChild<TNumberEdit*>(field);
        QVERIFY(edit);
        PreeditLog preedits(edit);
        QVERIFY(focus(edit));
        // The letter is one the input method would make a kana of, and two spaces would open
        // its candidates; the key filter refuses them.
        QVERIFY(typeOnX(QStringLiteral("4a2  ")));
        QVERIFY2(QTest::qWaitFor([&] { return edit->text() == QStringLiteral("42"); }, 20000),
                 qPrintable(edit->text()));
        QCOMPARE(double(edit->Value()), 42.0);
        QCOMPARE(preedits.seen, QStringList());
        QVERIFY(!candidateWindowShown());

        // Out of the field, the input method is on as it was.
        QLineEdit other;
        other.show();
        PreeditLog log(&other);
        QVERIFY(focus(&other));
        QVERIFY(composes(log, QStringLiteral("42"), QStringLiteral("４２")));
        QVERIFY(typeOnX(QStringLiteral("  ")));
        QVERIFY(QTest::qWaitFor(candidateWindowShown, 20000));
        // Escape steps back from the candidates to the pre-edit and then clears it.
        QVERIFY(QTest::qWaitFor([&] {
            return keyOnX(QStringLiteral("Escape")) && QTest::qWaitFor([&] { return !candidateWindowShown(); }, 1000);
        }, 20000));
    }
};

BINGO_TEST_MAIN(TestInputMethod)
#include "tst_inputmethod.moc"
