// The installed program in a Wayland session (support/on-sway), on Qt's own Wayland platform:
// the window it maps, with the desktop entry's app id, and nothing on its standard error.
#include "Installed.h"
#include "support/TestEnvironment.h"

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

QRect rectOf(const QJsonObject& node)
{
    const QJsonObject r = node.value(QStringLiteral("rect")).toObject();
    return QRect(r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
                 r.value(QStringLiteral("width")).toInt(), r.value(QStringLiteral("height")).toInt());
}

// Waits until the program shows one window (or two, the second a message box titled "BINGO!"
// that has the keyboard).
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
                return w.value(QStringLiteral("name")).toString() == QStringLiteral("BINGO!");
        }
        return count == 1;
    }, 30000) || (qWarning() << "windows:" << windows(), false);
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

        QCOMPARE(QString::fromUtf8(program.readAllStandardError()), QString());
    }
};

BINGO_TEST_MAIN(TestWayland)
#include "tst_wayland.moc"
