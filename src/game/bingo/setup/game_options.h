#pragma once

#include <string>
#include <vector>

#include "base/object.h"
#include "game_data/round/game_option_type.h"

namespace Tarnix::Currency {
class ICurrencyCost;
}
namespace Tarnix::Game {
class IRoom;
}

namespace Tarnix::Game::Bingo {

class GameOptionCost;

/// An extra that the player can add to the next round.
class IGameOption : public virtual Object {
 public:
  virtual GameOptionType Type() const = 0;
  virtual std::string Name() const = 0;
  virtual Ref<Currency::ICurrencyCost> Cost() const = 0;
  virtual bool Selected() const = 0;
  virtual void HandleOptionToggled(bool enabled) = 0;
};

class PrePurchaseExtraBallsGameOption final : public IGameOption {
 public:
  explicit PrePurchaseExtraBallsGameOption(Ref<Currency::ICurrencyCost> currencyCost)
      : _currencyCost(std::move(currencyCost)) {}

  GameOptionType Type() const override { return GameOptionType::PrePurchaseExtraBalls; }
  std::string Name() const override;
  Ref<Currency::ICurrencyCost> Cost() const override { return _currencyCost; }
  bool Selected() const override { return _selected; }
  void HandleOptionToggled(bool enabled) override { _selected = enabled; }

 private:
  Ref<Currency::ICurrencyCost> _currencyCost;
  bool _selected = false;
};

class PowerUpChargeMultiplierGameOption final : public IGameOption {
 public:
  PowerUpChargeMultiplierGameOption(Ref<Currency::ICurrencyCost> currencyCost, int multiplier)
      : _currencyCost(std::move(currencyCost)), _multiplier(multiplier) {}

  GameOptionType Type() const override { return GameOptionType::PowerUpChargeMultiplier; }
  /// The text for this multiplier, else the general one.
  std::string Name() const override;
  Ref<Currency::ICurrencyCost> Cost() const override { return _currencyCost; }
  bool Selected() const override { return _selected; }
  void HandleOptionToggled(bool enabled) override { _selected = enabled; }

 private:
  Ref<Currency::ICurrencyCost> _currencyCost;
  int _multiplier;
  bool _selected = false;
};

/// The three kinds that are either bought or unlocked by a video. Their screens have the texts.
template <GameOptionType kPaid, GameOptionType kFree>
class PreGameGameOption final : public IGameOption {
 public:
  PreGameGameOption(Ref<Currency::ICurrencyCost> cost, bool isFree)
      : _isFree(isFree), _cost(std::move(cost)) {}

  GameOptionType Type() const override { return _isFree ? kFree : kPaid; }
  std::string Name() const override { return {}; }
  Ref<Currency::ICurrencyCost> Cost() const override { return _cost; }
  void SetCost(Ref<Currency::ICurrencyCost> cost) { _cost = std::move(cost); }
  bool Selected() const override { return _selected; }
  void SetSelected(bool selected) { _selected = selected; }
  void HandleOptionToggled(bool enabled) override { _selected = enabled; }

 private:
  bool _isFree;
  Ref<Currency::ICurrencyCost> _cost;
  bool _selected = false;
};

using PreGameExtraBallsGameOption =
    PreGameGameOption<GameOptionType::PreGameExtraBalls, GameOptionType::FreePreGameExtraBalls>;
using PreGameExtraChestsGameOption =
    PreGameGameOption<GameOptionType::PreGameExtraChests, GameOptionType::FreePreGameExtraChests>;
using PreGamePowerUpGameOption =
    PreGameGameOption<GameOptionType::PreGamePowerUp, GameOptionType::FreePreGamePowerUp>;

using GameOptionList = std::vector<Ref<IGameOption>>;

/// Which options a room offers, what they cost and what the round gets of them. The room's
/// overrides win over its game type: from 0 up for counts, ids and levels, where 0 switches the
/// option off, and from 1 up for the rest. They need the room's game type.
namespace GameOptionUtils {

bool IsValidGameOptionForRoom(const Ref<IRoom>& room, GameOptionType optionType);

bool CanPrePurchaseExtraBalls(const Ref<IRoom>& room);
bool CanMultiplyPowerUpCharge(const Ref<IRoom>& room);
bool CanPurchasePreGameExtraBalls(const Ref<IRoom>& room);
bool CanWatchFreePreGameExtraBalls(const Ref<IRoom>& room);
bool CanPurchasePreGameExtraChests(const Ref<IRoom>& room);
bool CanWatchFreePreGameExtraChests(const Ref<IRoom>& room);
bool CanPurchasePreGamePowerUp(const Ref<IRoom>& room);
bool CanWatchFreePreGamePowerUp(const Ref<IRoom>& room);

bool HasValidCostSettings(const GameOptionCost& gameTypeCost, const GameOptionCost& roomCost);
/// A multiple of `multiplierBase` where a currency and a multiplier are set, else the fixed cost.
Ref<Currency::ICurrencyCost> GetGameOptionCost(const GameOptionCost& gameTypeCost,
                                               const GameOptionCost& roomCost, int multiplierBase);

int GetPowerUpChargeMultiplier(const Ref<IRoom>& room);
/// The most chests that one pre-game option adds to a round. Opening a chest draws it and applies
/// its payout, so a room's count from the server would otherwise set the length of the round's
/// draws. The game's rooms sell one or two; a hundred is far above any, and still a round whose
/// chests all open in a few milliseconds.
inline constexpr int kMostPreGameExtraChests = 100;
// 0 for a type of another kind.
int GetPreGameExtraBallsCount(GameOptionType gameOptionType, const Ref<IRoom>& room);
// The chests are the room's count, and no more than `kMostPreGameExtraChests`.
int GetPreGameExtraChestsCount(GameOptionType gameOptionType, const Ref<IRoom>& room);
int GetPreGamePowerUpId(GameOptionType gameOptionType, const Ref<IRoom>& room);
int GetPreGamePowerUpLevel(GameOptionType gameOptionType, const Ref<IRoom>& room);

/// The null cost when nothing counts.
Ref<Currency::ICurrencyCost> GetTotalGameOptionsCost(const GameOptionList& options,
                                                     bool includeUnselectedOptions);

}  // namespace GameOptionUtils

/// Each maker gives nothing when the room doesn't offer the option.
namespace GameOptionsFactory {

/// `cardCostModifier` is the bet for each card or the bet-mode multiplier.
GameOptionList MakeGameOptions(const Ref<IRoom>& room, int cardCostModifier,
                               GameOptionTypeGroup typeGroup);
Ref<IGameOption> MakePrePurchaseExtraBallsGameOption(const Ref<IRoom>& room, int cardCostModifier);
Ref<IGameOption> MakePowerUpChargeMultiplierGameOption(const Ref<IRoom>& room,
                                                       int cardCostModifier);
Ref<IGameOption> MakePreGameExtraBallsGameOption(const Ref<IRoom>& room);
Ref<IGameOption> MakeFreePreGameExtraBallsGameOption(const Ref<IRoom>& room);
Ref<IGameOption> MakePreGameExtraChestsGameOption(const Ref<IRoom>& room);
Ref<IGameOption> MakeFreePreGameExtraChestsGameOption(const Ref<IRoom>& room);
Ref<IGameOption> MakePreGamePowerUpGameOption(const Ref<IRoom>& room);
Ref<IGameOption> MakeFreePreGamePowerUpGameOption(const Ref<IRoom>& room);

}  // namespace GameOptionsFactory
}  // namespace Tarnix::Game::Bingo
