/*
 * Keeps the pool with number n at index n - 1 beside its called flag, and draws from a separate
 * snapshot of the uncalled ones. A roll runs StartRoll, RollNo as often as wanted, then CallNo,
 * which changes pool and count but leaves the snapshot stale until the next StartRoll.
 */
#include "engine/BINGOGame.h"

namespace engine {

TBINGOGame::TBINGOGame(RandomFn random, RandomizeFn randomize)
    : random_(std::move(random)), randomize_(std::move(randomize))
{
}

void TBINGOGame::NewGame(std::int32_t highest)
{
    ResetPool(highest);
    Seed();
    SetZansu(highest);
}

void TBINGOGame::ResetPool(std::int32_t highest)
{
    // Checked before any write, so a refused value leaves the old game intact.
    if (highest < 1)
        throw GameError("ゲームの最大値は 1 以上でなければなりません");
    MaxNo_ = highest;
    aryBINGO_.resize(std::size_t(highest));
    for (std::int32_t i = 0; i < highest; ++i)
        aryBINGO_[std::size_t(i)] = TrecBINGO{i + 1, false};
}

void TBINGOGame::Seed()
{
    randomize_();
}

void TBINGOGame::StartRoll()
{
    aryNO_.clear();
    // Clamped because a negative count would convert to a huge size.
    aryNO_.reserve(std::size_t(Zansu_ > 0 ? Zansu_ : 0));
    for (const TrecBINGO& slot : aryBINGO_)
        if (!slot.CFLG)
            aryNO_.push_back(slot.BNO);
}

std::int32_t TBINGOGame::RollNo() const
{
    // The snapshot's own size, not Zansu: after a new game confirmed mid-roll the two differ,
    // and the draw must stay within the old snapshot.
    if (aryNO_.empty())
        throw GameError("抽選が始まっていません");
    const int k = random_(int(aryNO_.size()));
    return aryNO_[std::size_t(k)];
}

bool TBINGOGame::IsUncalled(std::int32_t n) const
{
    // The range test must come first; it guards the index.
    return n >= 1 && n <= MaxNo_ && !aryBINGO_[std::size_t(n - 1)].CFLG;
}

void TBINGOGame::CallNo(std::int32_t n)
{
    if (!IsUncalled(n))
        throw GameError(std::to_string(n) + " はまだ選択されていない数ではありません");
    aryBINGO_[std::size_t(n - 1)].CFLG = true;
    --Zansu_;
}

bool TBINGOGame::HasUncalled() const
{
    for (const TrecBINGO& slot : aryBINGO_)
        if (!slot.CFLG)
            return true;
    return false;
}

bool TBINGOGame::ChanceHit(std::int64_t percentage) const
{
    const std::int64_t r = random_(100);
    // With r in 0 .. 99, 30 hits on 0 .. 29; 0 never hits, 100 always.
    return r < percentage;
}

std::string TBINGOGame::MakeNoList() const
{
    std::string list;
    for (const TrecBINGO& slot : aryBINGO_) {
        if (slot.CFLG)
            continue;
        // Uncalled 2 and 5 give "2,5".
        if (!list.empty())
            list += ',';
        list += std::to_string(slot.BNO);
    }
    return list;
}

} // namespace engine
