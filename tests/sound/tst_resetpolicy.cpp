// When the outputs are made again and what follows a reset, on a clock the test moves: bursts of
// failures, resets at most twice a second, retries that back off, and the probe.

#include "sound/ResetPolicy.h"

#include <QObject>
#include <QTest>

using sound::ResetPolicy;
using namespace std::chrono;

namespace {

QString text(std::optional<int> afterMs)
{
    return afterMs ? QString::number(*afterMs) : QStringLiteral("-");
}

QString text(ResetPolicy::Next next)
{
    switch (next.what) {
    case ResetPolicy::Next::Probe:
        return QStringLiteral("probe %1").arg(next.afterMs);
    case ResetPolicy::Next::Retry:
        return QStringLiteral("retry %1").arg(next.afterMs);
    case ResetPolicy::Next::Nothing:
        break;
    }
    return QStringLiteral("nothing");
}

QString text(ResetPolicy::ProbeNext next)
{
    switch (next) {
    case ResetPolicy::ProbeNext::Stop:
        return QStringLiteral("stop");
    case ResetPolicy::ProbeNext::Reset:
        return QStringLiteral("reset");
    case ResetPolicy::ProbeNext::Again:
        break;
    }
    return QStringLiteral("again");
}

} // namespace

class TestResetPolicy : public QObject {
    Q_OBJECT

private slots:
    // Each step is "<ms> <event> [args] = <answer>", the clock standing at <ms>:
    //   begin                  a reset begins; the answer is its generation
    //   fail <generation>      an output failed; the wait before the reset, "-" for none
    //   sockets                the server's sockets changed; likewise
    //   due                    the reset that was due runs (answer "ok")
    //   after <n> <s> <w>      a reset ended (stream not made, silent, server wanted: 0 or 1);
    //                          "nothing", "retry <ms>" or "probe <ms>"
    //   probed <o> <m>         the probe looked at (outputs on a server, its stream made);
    //                          "stop", "reset" or "again"
    void steps_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("a burst of failures makes one reset") << QStringList{
            "10000 fail 0 = 0", "10000 fail 0 = -", "10001 fail 0 = -", "10002 due = ok", "10002 begin = 1",
            // The errors of the outputs just replaced come late: they start nothing.
            "10003 fail 0 = -", "10004 fail 0 = -"};
        QTest::newRow("resets at most twice a second") << QStringList{
            "0 begin = 1", "100 fail 1 = 400", "150 fail 1 = -", "500 due = ok", "500 begin = 2",
            "700 fail 2 = 300", "1000 due = ok", "1000 begin = 3", "1600 fail 3 = 0"};
        QTest::newRow("sockets changed while a reset is due") << QStringList{
            "0 begin = 1", "100 fail 1 = 400", "200 sockets = -", "500 due = ok", "500 begin = 2", "510 sockets = 0"};
        QTest::newRow("silent with a server's socket: backs off, then gives up") << QStringList{
            "0 after 0 1 1 = retry 200", "0 after 0 1 1 = retry 400", "0 after 0 1 1 = retry 800",
            "0 after 0 1 1 = retry 1600", "0 after 0 1 1 = retry 3200", "0 after 0 1 1 = retry 6400",
            "0 after 0 1 1 = nothing",
            // Heard again: the next silence backs off from the start.
            "0 after 0 0 1 = nothing", "0 after 0 1 1 = retry 200"};
        QTest::newRow("silent without a server: nothing to retry") << QStringList{
            "0 after 0 1 0 = nothing", "0 after 0 0 0 = nothing"};
        QTest::newRow("a probe that fails is looked at again, and only one probes") << QStringList{
            "0 after 1 1 1 = probe 200", "200 probed 0 0 = again", "400 probed 0 0 = again",
            "500 after 1 1 1 = nothing", "600 probed 0 0 = again", "800 probed 0 1 = reset",
            "800 after 0 0 1 = nothing",
            // Its stream made and the outputs heard: a stream not made later probes again.
            "900 after 1 1 1 = probe 200"};
        QTest::newRow("a reset onto the server ends the probe") << QStringList{
            "0 after 1 1 1 = probe 200", "200 probed 0 0 = again", "300 after 0 0 1 = nothing",
            "400 probed 1 0 = stop", "500 after 1 1 1 = probe 200"};
    }

    void steps()
    {
        QFETCH(QStringList, steps);
        steady_clock::time_point now = steady_clock::now();
        const steady_clock::time_point start = now;
        ResetPolicy policy([&now] { return now; });
        for (const QString& step : steps) {
            const QStringList sides = step.split(QStringLiteral(" = "));
            QCOMPARE(sides.size(), 2);
            const QStringList words = sides[0].split(u' ');
            now = start + milliseconds(words[0].toInt());
            const QString& event = words[1];
            auto flag = [&words](int i) { return words[i] == QStringLiteral("1"); };
            QString answer;
            if (event == QStringLiteral("begin"))
                answer = QString::number(policy.Begin());
            else if (event == QStringLiteral("fail"))
                answer = text(policy.OutputFailed(words[2].toUInt()));
            else if (event == QStringLiteral("sockets"))
                answer = text(policy.SocketsChanged());
            else if (event == QStringLiteral("due")) {
                policy.DueResetRuns();
                answer = QStringLiteral("ok");
            } else if (event == QStringLiteral("after"))
                answer = text(policy.AfterReset(flag(2), flag(3), flag(4)));
            else if (event == QStringLiteral("probed"))
                answer = text(policy.Probed(flag(2), flag(3)));
            else
                QFAIL(qPrintable(QStringLiteral("unknown step: ") + step));
            QVERIFY2(answer == sides[1], qPrintable(step + QStringLiteral(": answered ") + answer));
        }
    }
};

QTEST_APPLESS_MAIN(TestResetPolicy)
#include "tst_resetpolicy.moc"
