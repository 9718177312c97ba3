#include "app/GameSession.h"

#include "app/CommonU.h"
#include "app/KeptGameFile.h"
#include "platform/core/Exception.h"
#include "platform/core/Random.h"

#include <utility>

namespace app {

TGameSession::TGameSession()
    : TGameSession([](int range) { return platform::Random(range); }, [] { platform::Randomize(); })
{
}

TGameSession::TGameSession(engine::TBINGOGame::RandomFn random, engine::TBINGOGame::RandomizeFn randomize)
    : game_(std::move(random), std::move(randomize))
{
}

TGameSession::~TGameSession()
{
    // Only the program's orderly end gets here, after the quit question; what a kill or a lost
    // session cuts off never does, and stays kept.
    Forget();
}

void TGameSession::StartUp()
{
    Fsl_.clear();
    RosterStartup(Fsl_);
}

std::optional<KeptGame> TGameSession::TakeKeptGame()
{
    keptFile_ = std::make_unique<TKeptGameFile>();
    return keptFile_->Take();
}

void TGameSession::Restore(const KeptGame& game)
{
    game_.ResetPool(game.highest);
    game_.Seed();
    game_.SetZansu(game.highest);
    for (const KeptCall& call : game.calls)
        game_.CallNo(call.number);
    kept_ = game;
    rolled_.reset();
    settled_.reset();
    if (!game.calls.empty())
        settled_ = game.calls.back().number;
    if (!game_.HasUncalled())
        Forget();
}

QString TGameSession::NewGame(std::int32_t highest, long double maxField, long double parField)
{
    // The roster first: when it cannot be read, the game under way stays as it was.
    RosterReload(Fsl_);
    game_.ResetPool(highest);
    game_.Seed();
    game_.SetZansu(highest);
    rolled_.reset();
    settled_.reset();
    kept_ = KeptGame{highest, maxField, parField, {}};
    return keep();
}

void TGameSession::StartRoll()
{
    game_.StartRoll();
    rolled_.reset();
}

std::int32_t TGameSession::Roll()
{
    rolled_ = game_.RollNo();
    return *rolled_;
}

TSettled TGameSession::Settle(std::int64_t percentage, long double maxField, long double parField,
                              const TChanceHandOff& handOff)
{
    // A stop before the first tick settles a number drawn there and then.
    std::int32_t n = rolled_ ? *rolled_ : Roll();
    QString member;
    bool chosen = false;
    if (game_.ChanceHit(percentage)) {
        const std::optional<TChanceChoice> choice = handOff(QString::fromStdString(game_.MakeNoList()));
        if (!choice)
            return {};
        n = choice->number;
        member = choice->member;
        chosen = true;
    }
    game_.CallNo(n);
    settled_ = n;
    // On disk before the board shows it.
    kept_.maxField = maxField;
    kept_.parField = parField;
    kept_.calls.push_back(KeptCall{n, chosen, member});
    TSettled settled;
    settled.called = true;
    settled.number = n;
    settled.keepFailure = keep();
    settled.over = !game_.HasUncalled();
    return settled;
}

QString TGameSession::keep()
{
    if (!keptFile_)
        return {};
    const QString failure = keptFile_->Save(kept_);
    const bool report = !failure.isEmpty() && !keepFailed_;
    keepFailed_ = !failure.isEmpty();
    return report ? failure : QString();
}

void TGameSession::Forget()
{
    if (keptFile_)
        keptFile_->Forget();
}

void TGameSession::Close()
{
    Fsl_.clear();
    Forget();
}

void ReportKeepFailure(const QString& failure)
{
    if (!failure.isEmpty())
        throw platform::FileCreateError(failure);
}

} // namespace app
