#include "controls/NumberEdit.h"
#include "support/TestEnvironment.h"

using controls::TNumberEdit;

class TestNumberEdit : public QObject {
    Q_OBJECT
private slots:
    void designSettings()
    {
        TNumberEdit e;
        e.SetLimit(true);
        e.SetLimitOptions(controls::loMax | controls::loMin);
        e.SetMax(99);
        e.SetMin(1);
        e.SetValue(72);
        QCOMPARE(e.text(), QStringLiteral("72"));
    }
};

BINGO_TEST_MAIN(TestNumberEdit)
#include "tst_numberedit.moc"
