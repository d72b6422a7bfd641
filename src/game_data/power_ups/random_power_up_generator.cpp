/*
 * Draws power-ups at random by weight, in a way that the same inputs repeat exactly. A draw sums
 * the handler's weights, sorts the list by id, then hashes the base text with a counter and the
 * seed to get one roll per unit, and each roll is mapped to an id through the running weights.
 * Storing runs the same draw first and then passes the result to the handler. The hash providers
 * supply the base text and seed that name a draw.
 */
#include "game_data/power_ups/random_power_up_generator.h"

#include <algorithm>
#include <ranges>

#include "base/format.h"
#include "base/listeners.h"
#include "base/lists.h"
#include "client/context/user_info.h"
#include "core/random/power_up_draws.h"
#include "game_data/user/app_user_stats.h"

namespace Tarnix::Game::PowerUps {
Ref<IPowerUpHandler> RandomPowerUpGenerator::DefaultPowerUpHandler() {
  return *_defaultPowerUpHandler;
}

void RandomPowerUpGenerator::SetDefaultPowerUpHandler(Ref<IPowerUpHandler> handler) {
  *_defaultPowerUpHandler = std::move(handler);
}

// The default is read once, here, so replacing it later leaves existing generators with the
// handler they had.
RandomPowerUpGenerator::RandomPowerUpGenerator(int randomSeed, Ref<IPowerUpHandler> powerUpHandler)
    : _randomSeed(randomSeed),
      _powerUpHandler(powerUpHandler ? powerUpHandler : *_defaultPowerUpHandler) {}

// The player's id is looked up on first use and then kept; while it is still 0, each call asks
// again.
int RandomPowerUpGenerator::RandomSeed() {
  if (_randomSeed == 0) _randomSeed = Core::UserInfo::Instance()->Id();
  return _randomSeed;
}

int RandomPowerUpGenerator::TotalWeight() const {
  if (!_powerUpHandler) return 0;
  // Summed in 64 bits, so that adding many int weights can't overflow before the total is checked
  // against the int range.
  int64_t total = 0;
  for (const auto& powerUp : _powerUpHandler->GetPowerUpList())
    total += _powerUpHandler->GetWeightForPowerUp(*powerUp);
  return Core::PowerUpDraws::DrawableTotal(total);
}

// With weights 5, 0 and 3, rolls 0 to 4 pick the first, 5 to 7 the third, and the second is never
// reached.
int RandomPowerUpGenerator::PickPowerUpId(const std::vector<Ref<IPowerUp>>& powerUps,
                                          int roll) const {
  int64_t reached = 0;
  for (const auto& powerUp : powerUps) {
    reached += _powerUpHandler->GetWeightForPowerUp(*powerUp);
    if (roll < reached) return powerUp->PowerUpId();
  }
  return NullPowerUp::Instance()->PowerUpId();
}

PowerUpCounts RandomPowerUpGenerator::GeneratePowerUps(const std::string& hashBase,
                                                       int rewardAmount) {
  const int totalWeight = TotalWeight();
  // Also covers a missing handler, which is dereferenced below, and keeps the modulo from dividing
  // by zero.
  if (totalWeight <= 0) return {};

  std::vector<Ref<IPowerUp>> powerUps = _powerUpHandler->GetPowerUpList();
  // The roll walks the list in order, so the order must not depend on how the handler lists it.
  StableSort(powerUps, PowerUpIdComparer::Comparer);

  PowerUpCounts drawn;
  const int draws = Core::PowerUpDraws::DrawCount(rewardAmount);
  for (int i = 0; i < draws; ++i) {
    // The index makes each unit's text differ: base "42:7" hashes "42:7:0", then "42:7:1".
    const int hash = Core::MathUtils::ComputeHash(Format("{0}:{1}", hashBase, i), RandomSeed());
    ++drawn[PickPowerUpId(powerUps, hash % totalWeight)];
  }
  return drawn;
}

PowerUpCounts RandomPowerUpGenerator::GenerateAndStorePowerUps(const std::string& hashBase,
                                                               int rewardAmount) {
  const PowerUpCounts drawn = GeneratePowerUps(hashBase, rewardAmount);
  // One unit at a time, so that the stock hears of each; the draws bound how many there are. One
  // that fails as it is stored is logged and passed over: the others are stored, and the draw
  // still goes to the claim that tells the server.
  for (const auto& [powerUpId, count] : drawn) {
    TellEach(std::views::iota(0, count),
             [&, id = powerUpId](int) { _powerUpHandler->CollectPowerUp(id, 1); });
  }
  return drawn;
}

std::string PowerUpHashProvider::BaseHash() const {
  return Format("{0}:{1}", Core::UserInfo::Instance()->MobId(),
                AppUserStats::Instance()->NumRandomPowerUpGenerated());
}

int PowerUpHashProvider::RandomSeed() const {
  return Core::UserInfo::Instance()->Id();
}

std::string ChangeEventPowerUpHashProvider::BaseHash() const {
  return Core::PowerUpDraws::PackageText(AppUserStats::Instance()->NumPowerUpPackagesBought(),
                                         _randomSeed);
}

}  // namespace Tarnix::Game::PowerUps
