// Nothing the sound takes stays behind: a long day of chance dialogs, each with its chime
// player opened and released, leaves the program's descriptors and threads as they were, and
// its heap no larger round after round.

#include "tests/support/MainWindowDriver.h"
#include "tests/support/MainWindowTest.h"
#include "tests/support/MessageScript.h"
#include "tests/support/TestEnvironment.h"

#include "app/Startup.h"
#include "controls/NumberEdit.h"
#include "sound/Engine.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <malloc.h>
#include <vector>

using bingotest::MainWindowDriver;

namespace {

qsizetype descriptors()
{
    return QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size();
}

qsizetype threads()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

// Bytes the program holds from the allocator, every arena and mapped block: what a leak adds
// to. Resident memory is no measure of it; it follows the allocator's free lists and the caches.
qint64 heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return qint64(m.uordblks) + qint64(m.hblkhd);
}

} // namespace

class TestSoundLeaks : public bingotest::MainWindowTest {
    Q_OBJECT

    // Plays `count` draws, each of them a chance; a new game whenever one is over.
    static void chances(MainWindowDriver& d, int count)
    {
        const int before = d.chanceDialogs;
        while (d.chanceDialogs < before + count) {
            if (!d.button("bbtnStart")->isEnabled())
                d.newGame(99);
            QVERIFY(d.draw());
        }
    }

private slots:
    void initTestCase() { app::PrepareApplication(); }

    void cleanup() { dropWindow(); }

    // Rounds of chances with the heap read after each. A leak grows it with every round; caches
    // fill and empty again, so the typical round's growth is what is judged, not one reading.
    void chanceDialogsGiveBackWhatTheirChimeTook()
    {
        constexpr int kRounds = 8;
        constexpr int kChancesPerRound = 25;
        freshStart(7);
        openWindow();
        sound::StartEngine();
        d->answerChancesAtOnce();
        d->edit("nedtPar")->SetValue(99);
        chances(*d, 20);   // what GStreamer keeps once it has played
        if (QTest::currentTestFailed())
            return;
        const qsizetype fdBefore = descriptors();
        const qsizetype threadsBefore = threads();
        std::vector<qint64> heap;
        for (int round = 0; round < kRounds; ++round) {
            chances(*d, kChancesPerRound);
            if (QTest::currentTestFailed())
                return;
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            heap.push_back(heapInUse());
        }
        std::vector<qint64> growth;
        for (std::size_t i = 1; i < heap.size(); ++i)
            growth.push_back(heap[i] - heap[i - 1]);
        std::nth_element(growth.begin(), growth.begin() + growth.size() / 2, growth.end());
        const qint64 typical = growth[growth.size() / 2];
        qInfo("heap in use after each round of %d chances (KB): %s; typical growth %lld KB", kChancesPerRound,
              qPrintable([&] {
                  QStringList kb;
                  for (qint64 h : heap)
                      kb << QString::number(h / 1024);
                  return kb.join(u' ');
              }()),
              qlonglong(typical / 1024));
#ifndef __SANITIZE_ADDRESS__
        // (AddressSanitizer's allocator is not the C library's, and it reports leaks itself.)
        // The chime's lost pipeline cost ~120 KB a chance, 3 MB a round; 256 KB a round is 10 KB
        // a chance. Without a leak a round adds some 20-60 KB to caches that later give it back.
        QVERIFY2(typical <= 256 * 1024, "the heap grows round after round");
#endif
        // The last chime's threads end as its dialog goes, and GLib keeps a few idle pool threads
        // for 15 s: none may stay for good.
        QTRY_VERIFY_WITH_TIMEOUT(descriptors() <= fdBefore, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(threads() <= threadsBefore, 30000);
        QVERIFY(msgs->Errors().isEmpty());
    }
};

BINGO_TEST_MAIN(TestSoundLeaks)
#include "tst_soundleaks.moc"
