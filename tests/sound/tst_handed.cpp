// The place being heard, told from the sink's position and the pieces handed to the output: it
// never runs ahead to what was handed and not heard yet.

#include "sound/Handed.h"
#include "sound/PcmFormat.h"

#include <QObject>
#include <QTest>

using sound::Handed;

namespace {

// The test's unit: 10 ms, 441 frames exactly; each piece handed is one of them.
constexpr qint64 kTick = 441;
constexpr qint64 kTickNs = 10'000'000;

} // namespace

class TestHanded : public QObject {
    Q_OBJECT

private slots:
    // Each step: "move <tick>" (the place set there), "hand <n>" (n pieces of one tick handed
    // from the place on), "heard <ms> = <frame>" or "heard - = <frame>" (the sink cannot tell).
    void heard_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("nothing handed yet: the place set") << QStringList{
            "move 100", "heard - = 44100", "heard 5 = 44100"};
        QTest::newRow("the sink cannot tell: not the pieces handed ahead") << QStringList{
            "move 0", "hand 3", "heard - = 0"};
        QTest::newRow("inside a piece") << QStringList{
            "move 0", "hand 3", "heard 15 = 661", "heard 20 = 882"};
        QTest::newRow("before the first piece held: its start") << QStringList{
            "move 100", "hand 2", "heard 1 = 44100"};
        QTest::newRow("past the last piece held: its end") << QStringList{
            "move 0", "hand 2", "heard 50 = 882"};
        QTest::newRow("heard, then the sink cannot tell: stays where it was heard") << QStringList{
            "move 0", "hand 4", "heard 25 = 1102", "heard - = 1102", "hand 4", "heard - = 1102"};
        QTest::newRow("moved: what was handed before is forgotten") << QStringList{
            "move 0", "hand 4", "heard 30 = 1323", "move 200", "heard - = 88200", "heard 30 = 88200",
            "hand 2", "heard 2005 = 88420"};
        QTest::newRow("only the newest pieces are kept") << QStringList{
            "move 0", QStringLiteral("hand %1").arg(Handed::kKept + 6), "heard 0 = 2646"};
    }

    void heard()
    {
        QFETCH(QStringList, steps);
        Handed handed;
        qint64 tick = 0;
        for (const QString& step : steps) {
            const QStringList sides = step.split(QStringLiteral(" = "));
            const QStringList words = sides[0].split(u' ');
            if (words[0] == QStringLiteral("move")) {
                tick = words[1].toLongLong();
                handed.MovedTo(tick * kTick);
            } else if (words[0] == QStringLiteral("hand")) {
                for (int n = words[1].toInt(); n > 0; --n, ++tick)
                    handed.Add(tick * kTickNs, tick * kTick, kTick);
            } else if (words[0] == QStringLiteral("heard")) {
                std::optional<qint64> sinkNs;
                if (words[1] != QStringLiteral("-"))
                    sinkNs = words[1].toLongLong() * 1'000'000;
                QVERIFY2(QString::number(handed.Heard(sinkNs)) == sides.value(1),
                         qPrintable(step + QStringLiteral(": heard ") + QString::number(handed.Heard(sinkNs))));
            } else {
                QFAIL(qPrintable(QStringLiteral("unknown step: ") + step));
            }
        }
    }
};

QTEST_APPLESS_MAIN(TestHanded)
#include "tst_handed.moc"
