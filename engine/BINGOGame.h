#pragma once
// One bingo game: the pool of numbers, the roll snapshot, the draw and the chance rule.
// Plain C++: the random source is handed in, so the game knows nothing of the platform.

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {

// A request the game refuses. what() is the operator's text, in UTF-8.
class GameError : public std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One number of the game and whether it has been called.
struct TrecBINGO {
    std::int32_t BNO = 0;
    bool CFLG = false;
};

class TBINGOGame {
public:
    using RandomFn = std::function<int(int)>;   // uniform 0 .. range - 1
    using RandomizeFn = std::function<void()>;  // seeds from the clock

    TBINGOGame(RandomFn random, RandomizeFn randomize);

    // The whole new game; the main window runs its steps one by one between its own.
    void NewGame(std::int32_t highest);
    void ResetPool(std::int32_t highest);      // MaxNo and a pool of uncalled slots
    void Seed();                               // a fresh seed for the game
    void SetZansu(std::int32_t highest) { Zansu_ = highest; }

    // Snapshot of the uncalled numbers, ascending.
    void StartRoll();
    // A number of the snapshot, drawn uniformly.
    std::int32_t RollNo() const;
    // Marks n as called; refuses a number outside the pool or already called.
    void CallNo(std::int32_t n);
    bool HasUncalled() const;

    // True with probability percentage / 100; draws on every call.
    bool ChanceHit(std::int64_t percentage) const;
    // The uncalled numbers, ascending, joined by ",".
    std::string MakeNoList() const;

    const std::vector<TrecBINGO>& aryBINGO() const { return aryBINGO_; }
    const std::vector<std::int32_t>& aryNO() const { return aryNO_; }
    std::int32_t MaxNo() const { return MaxNo_; }
    std::int32_t Zansu() const { return Zansu_; }
    // True when n is a number of the pool that has not been called.
    bool IsUncalled(std::int32_t n) const;

private:
    RandomFn random_;
    RandomizeFn randomize_;
    std::vector<TrecBINGO> aryBINGO_;
    std::vector<std::int32_t> aryNO_;
    std::int32_t MaxNo_ = 0;
    std::int32_t Zansu_ = 0;
};

} // namespace engine
