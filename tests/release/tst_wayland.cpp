// The installed program in a Wayland session (support/on-sway), on Qt's own Wayland platform:
// its window, full screen and back, the new-game question answered from the keyboard, and the
// quit, with nothing on its standard error.
#include "tests/release/Installed.h"
#include "tests/support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace bingotest;

namespace {

// The windows of the compositor's tree (its "con" and floating nodes that show a client).
QList<QJsonObject> windows()
{
    QString tree;
    if (RunTool(QStringLiteral("swaymsg"), {QStringLiteral("-r"), QStringLiteral("-t"), QStringLiteral("get_tree")}, &tree) != 0)
        return {};
    QList<QJsonObject> found;
    QList<QJsonObject> pending{QJsonDocument::fromJson(tree.toUtf8()).object()};
    while (!pending.isEmpty()) {
        const QJsonObject node = pending.takeLast();
        if (node.contains(QStringLiteral("app_id")) && !node.value(QStringLiteral("app_id")).isNull())
            found << node;
        for (const char* children : {"nodes", "floating_nodes"})
            for (const QJsonValue& child : node.value(QLatin1String(children)).toArray())
                pending << child.toObject();
    }
    return found;
}

bool press(const QStringList& keys)
{
    QStringList args;
    for (const QString& key : keys)
        args << QStringLiteral("-k") << key;
    return RunTool(QStringLiteral("wtype"), args) == 0;
}

QRect rectOf(const QJsonObject& node)
{
    const QJsonObject r = node.value(QStringLiteral("rect")).toObject();
    return QRect(r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
                 r.value(QStringLiteral("width")).toInt(), r.value(QStringLiteral("height")).toInt());
}

// What the compositor shows of the program, for a failure's message.
void describe()
{
    for (const QJsonObject& w : windows())
        qWarning() << w.value(QStringLiteral("name")).toString() << rectOf(w)
                   << "visible" << w.value(QStringLiteral("visible")).toBool()
                   << "focused" << w.value(QStringLiteral("focused")).toBool();
}

// Waits until the program shows one window, or two with the keyboard on the one that is not
// the main window (titled "BINGO"), a message box.
bool showsWindows(qsizetype count)
{
    return QTest::qWaitFor([&] {
        const QList<QJsonObject> all = windows();
        if (all.size() != count)
            return false;
        for (const QJsonObject& w : all) {
            if (!w.value(QStringLiteral("visible")).toBool())
                return false;
            if (count == 2 && w.value(QStringLiteral("focused")).toBool())
                return w.value(QStringLiteral("name")).toString() != QStringLiteral("BINGO");
        }
        return count == 1;
    }, 30000) || (describe(), false);
}

} // namespace

class TestWayland : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY(!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
    }

    void runsNatively()
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        QProcess program;
        program.setProcessEnvironment(env);
        // Installed by the test before this one (tests/release/Release.cmake).
        program.start(QStringLiteral(BINGO_WAYLAND_PREFIX "/bin/bingo"), {});
        QVERIFY(program.waitForStarted());
        const auto stop = qScopeGuard([&] {
            if (program.state() != QProcess::NotRunning) {
                program.kill();
                program.waitForFinished();
            }
        });

        // Maximised: in the tiling compositor that is the whole output, which has no bar.
        QVERIFY(showsWindows(1));
        const QJsonObject main = windows().constFirst();
        QCOMPARE(main.value(QStringLiteral("app_id")).toString(), kAppId);
        QCOMPARE(rectOf(main), QRect(0, 0, 1280, 800));
        QVERIFY(main.value(QStringLiteral("focused")).toBool());

        // F11 toggles full screen. The first keys may come before the program takes them: it
        // is pressed again until the compositor shows the change.
        const auto fullScreen = [] {
            const QList<QJsonObject> all = windows();
            return all.size() == 1 && all.constFirst().value(QStringLiteral("fullscreen_mode")).toInt() == 1;
        };
        QVERIFY(QTest::qWaitFor([&] {
            return press({QStringLiteral("F11")}) && QTest::qWaitFor(fullScreen, 2000);
        }, 30000));
        QVERIFY(press({QStringLiteral("F11")}));
        QVERIFY(QTest::qWaitFor([&] { return !fullScreen() && rectOf(windows().value(0)) == QRect(0, 0, 1280, 800); }));

        // The focus starts in "最大値"; Tab goes on to "開　始".
        QVERIFY(press({QStringLiteral("Tab"), QStringLiteral("space")}));
        QVERIFY(showsWindows(2));
        QVERIFY(press({QStringLiteral("Return")}));   // Yes, the default
        QVERIFY(showsWindows(1));

        // Closing asks first ("BINGOを終了しますか？").
        QVERIFY(RunTool(QStringLiteral("swaymsg"), {QStringLiteral("[app_id=\"%1\"] kill").arg(kAppId)}) == 0);
        QVERIFY(showsWindows(2));
        // As with F11, the key may come before the question takes the keys (seen once on a
        // busy two-core machine): it is pressed again until the program ends. A program that
        // does not end once asked still fails here.
        QVERIFY(QTest::qWaitFor([&] {
            return program.state() == QProcess::NotRunning
                || (press({QStringLiteral("Return")}) && program.waitForFinished(3000));
        }, 30000) || (describe(), false));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        // Newer sway tells a client "no keymap" as each `wtype` keyboard goes; Qt says so. A
        // desktop's keyboard does not come and go.
        QString errors = QString::fromUtf8(program.readAllStandardError());
        errors.remove(QStringLiteral("qt.qpa.wayland: unknown keymap format: 0\n"));
        QCOMPARE(errors, QString());
    }
};

BINGO_TEST_MAIN(TestWayland)
#include "tst_wayland.moc"
