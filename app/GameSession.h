#pragma once
// One evening's game and its life, with no window: the game object, the roster the game began
// with, the number the roll shows and the one settled, and the kept game beside the roster
// (written at each change, a failed write reported once, offered back after a cut-off run,
// forgotten at a normal end). The main window owns it for its whole life and shows what it says.

#include "app/KeptGame.h"
#include "engine/BINGOGame.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace app {

class TKeptGameFile;

// What a member chose when the chance handed the draw over.
struct TChanceChoice {
    std::int32_t number = 0;
    QString member;
};

// The chance's hand-off: given the uncalled numbers ("3,7,12"), the member's choice, or nothing
// when the dialog closed without one (the draw is void).
using TChanceHandOff = std::function<std::optional<TChanceChoice>(const QString& noList)>;

// What a settle came to.
struct TSettled {
    bool called = false;       // false: handed over and nothing chosen; nothing changed
    std::int32_t number = 0;   // the number called
    bool over = false;         // no number is left
    QString keepFailure;       // the kept game's write failed: the text to report, once a run
};

class TGameSession {
public:
    TGameSession();
    // The game's draws and seeding from the given functions instead of the platform's source.
    TGameSession(engine::TBINGOGame::RandomFn random, engine::TBINGOGame::RandomizeFn randomize);
    // A normal end: the kept game goes.
    ~TGameSession();
    TGameSession(const TGameSession&) = delete;
    TGameSession& operator=(const TGameSession&) = delete;

    const engine::TBINGOGame& Game() const { return game_; }
    // The roster the game began with; the chance dialog reads it.
    const QStringList& Fsl() const { return Fsl_; }
    // The number last called, nothing before the first.
    std::optional<std::int32_t> Settled() const { return settled_; }

    // First show: settles the data folder and loads or creates the roster.
    void StartUp();
    // Becomes the kept game's keeper and takes the game a cut-off run left, if any.
    std::optional<KeptGame> TakeKeptGame();
    // Lays the kept game's calls onto a fresh game of its highest number; a game with every
    // number called is over and no longer kept.
    void Restore(const KeptGame& game);

    // "開　始": the roster read again, a fresh pool of `highest`, the new game kept. Returns the
    // keep failure to report (empty if none or already reported).
    QString NewGame(std::int32_t highest, long double maxField, long double parField);

    // "スタート": the snapshot of the uncalled numbers; nothing rolled yet.
    void StartRoll();
    // A tick: a number of the snapshot, remembered as what the display shows.
    std::int32_t Roll();
    // A tick of the current roll has drawn a number.
    bool Rolled() const { return rolled_.has_value(); }

    // "ストップ" after the roll: the chance test with `percentage`, the hand-off when it hits,
    // then the number marked called and the game kept with the fields as they are now.
    TSettled Settle(std::int64_t percentage, long double maxField, long double parField,
                    const TChanceHandOff& handOff);

    // The game is over or the program ends normally: nothing is kept any more.
    void Forget();
    // The quit: the roster list goes, and the kept game.
    void Close();

private:
    QString keep();

    engine::TBINGOGame game_;
    QStringList Fsl_;
    std::optional<std::int32_t> rolled_;
    std::optional<std::int32_t> settled_;
    std::unique_ptr<TKeptGameFile> keptFile_;
    KeptGame kept_;
    // The last write of the kept game failed and was reported; the next failure is not.
    bool keepFailed_ = false;
};

// Throws the keep failure a step returned as the file error it is; nothing when empty.
void ReportKeepFailure(const QString& failure);

} // namespace app
