// BINGO's players under a listener: four TMediaPlayers driven as the forms drive them, each
// press printed ("press <ns since 1970> <file>") for tests/windows/tst_wineheard, which finds
// each sound in its recording. The roll music loops as MediaPlayer1Notify loops it, across
// three boundaries; the chance sound is opened afresh for each chance, as the chance dialog does.
//   mediaplayer_cues SOUNDS_FOLDER

#include "platform/core/Exception.h"
#include "sound/Engine.h"
#include "sound/MediaPlayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <vector>

#include <windows.h>

namespace {

qint64 now()
{
    FILETIME time;
    GetSystemTimePreciseAsFileTime(&time);
    const qint64 ticks = (qint64(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    return (ticks - 116444736000000000LL) * 100;
}

void pressed(const char* file)
{
    std::printf("press %lld %s\n", static_cast<long long>(now()), file);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "mediaplayer_cues SOUNDS_FOLDER\n");
        return 2;
    }
    const QDir sounds(QString::fromLocal8Bit(argv[1]));
    sound::StartEngine();
    sound::TMediaPlayer roll, stop, setok, hit;
    bool looping = false;
    QObject::connect(&roll, &sound::TMediaPlayer::OnNotify, [&] {
        if (looping && roll.Position() >= roll.Length()) {
            std::fprintf(stderr, "looped %lld\n", static_cast<long long>(now()));
            roll.Previous();
            roll.Play();
        }
    });
    auto play = [](sound::TMediaPlayer& player, const char* file) {
        pressed(file);
        player.Previous();
        player.Play();
    };
    auto chance = [&] {
        hit.Close();
        hit.SetFileName(sounds.filePath(QStringLiteral("hit.mp3")));
        pressed("hit.mp3");
        hit.Open();
        hit.Play();
    };
    try {
        roll.SetFileName(sounds.filePath(QStringLiteral("start.mp3")));
        stop.SetFileName(sounds.filePath(QStringLiteral("pause.mp3")));
        setok.SetFileName(sounds.filePath(QStringLiteral("setok.mp3")));
        for (sound::TMediaPlayer* player : {&roll, &stop, &setok})
            player->Open();
    } catch (const platform::MediaError& error) {
        std::fprintf(stderr, "mediaplayer_cues: %s\n", error.what());
        return 1;
    }
    // Each step a while after the one before, as a person presses.
    const std::vector<std::pair<int, std::function<void()>>> steps = {
        {1500, chance},
        {2000, [&] { play(setok, "setok.mp3"); }},
        {2200, [&] {
             looping = true;
             play(roll, "start.mp3");
         }},
        // Three boundaries of the 3 s music, then the stop.
        {9700, [&] {
             looping = false;
             roll.Stop();
             play(stop, "pause.mp3");
         }},
        {2000, chance},
        {1500, [&] { play(setok, "setok.mp3"); }},
        {2500, [&] { app.quit(); }},
    };
    int at = 0;
    for (const auto& [wait, step] : steps) {
        at += wait;
        QTimer::singleShot(at, &app, [&, step] {
            try {
                step();
            } catch (const platform::MediaError& error) {
                std::fprintf(stderr, "mediaplayer_cues: %s\n", error.what());
                app.exit(1);
            }
        });
    }
    return app.exec();
}
