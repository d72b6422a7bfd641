/*
 * Works out which extras a room offers before a round, what each costs and how much of it the
 * round gets. The factory functions at the end drive the flow: each asks the matching `Can...`
 * check first, and only then resolves a price and builds the option object. Checks, prices and
 * amounts all merge the same two sources, the room's overrides and its game type, so the merge
 * rules must stay in step between the functions that test a value and those that return it.
 * Nothing is cached here: levels, constants and settings are read again on every call, and the
 * selected state lives in the option objects.
 */
#include "game/bingo/setup/game_options.h"

#include <algorithm>

#include "base/format.h"
#include "client/context/user_info.h"
#include "client/models/app_strings.h"
#include "game/bingo/setup/extra_balls_counts.h"
#include "game_data/app_constants.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/game_types/game_option_cost.h"
#include "game_data/game_types/game_type.h"
#include "game_data/power_ups/power_up.h"
#include "game_data/power_ups/power_up_manager.h"
#include "game_data/rooms/game_type_overrides.h"
#include "game_data/rooms/room.h"

namespace Tarnix::Game::Bingo {
namespace {

using Currency::GameCurrencyCost;
using Currency::ICurrencyCost;

int UserLevel() {
  return Core::UserInfo::Instance()->Level();
}

Ref<AppConstants> Constants() {
  return AppConstants::Instance();
}

/// Counts, ids and levels: the override from 0 up.
int Resolve(int overrideValue, int ownValue) {
  // With 3 as the game type's value, an override of -1 gives 3, an override of 5 gives 5, and an
  // override of 0 gives 0, which is why 0 can switch an option off.
  return overrideValue >= 0 ? overrideValue : ownValue;
}

/// A power-up that the game can't find would be paid for and start the round without it.
bool KnowsPowerUp(int powerUpId) {
  return PowerUps::IPowerUpExtensions::IsValid(
      PowerUps::PowerUpManager::Instance()->GetPowerUp(powerUpId));
}

// The price of a free option: a single unit of the given currency, whatever the room's cost
// settings say.
Ref<ICurrencyCost> TokenCost(int currencyId) {
  return New<GameCurrencyCost>(currencyId, 1, true);
}

}  // namespace

std::string PrePurchaseExtraBallsGameOption::Name() const {
  return Core::AppStrings::Instance()->StringForKey("GAME_OPTION:PRE_PURCHASE_EXTRA_BALLS:NAME");
}

std::string PowerUpChargeMultiplierGameOption::Name() const {
  const auto strings = Core::AppStrings::Instance();
  // A multiplier of 3 looks for the key ending in `NAME:3`. The key is tested before it is read,
  // so a multiplier without a text of its own falls through to the general key.
  const std::string key = Format("GAME_OPTION:POWER_UP_CHARGE_MULTIPLIER:NAME:{0}", _multiplier);
  if (strings->ContainsKey(key)) return strings->StringForKey(key);
  return strings->StringForKey("GAME_OPTION:POWER_UP_CHARGE_MULTIPLIER:NAME");
}

// Each kind goes to its own check, and those handle a room without a game type, so none is tested
// for here.
bool GameOptionUtils::IsValidGameOptionForRoom(const Ref<IRoom>& room, GameOptionType optionType) {
  switch (optionType) {
    case GameOptionType::PrePurchaseExtraBalls:
      return CanPrePurchaseExtraBalls(room);
    case GameOptionType::PowerUpChargeMultiplier:
      return CanMultiplyPowerUpCharge(room);
    case GameOptionType::PreGameExtraBalls:
      return CanPurchasePreGameExtraBalls(room);
    case GameOptionType::FreePreGameExtraBalls:
      return CanWatchFreePreGameExtraBalls(room);
    case GameOptionType::PreGameExtraChests:
      return CanPurchasePreGameExtraChests(room);
    case GameOptionType::FreePreGameExtraChests:
      return CanWatchFreePreGameExtraChests(room);
    case GameOptionType::PreGamePowerUp:
      return CanPurchasePreGamePowerUp(room);
    case GameOptionType::FreePreGamePowerUp:
      return CanWatchFreePreGamePowerUp(room);
  }
  // Reached only by a value outside the listed kinds, which counts as not offered. A new kind
  // needs its own case above, or it ends here.
  return false;
}

// A room without a game type offers nothing.
#define GAME_TYPE_OR(room, fallback)                        \
  const auto gameType = IRoomExtensions::GetGameType(room); \
  if (!gameType) return fallback;                           \
  const auto& overrides = (room)->GameTypeOverrides()

// The balls paid ahead are those that a purchase of more balls brings: a game type that grants none
// would take the price and give nothing.
bool GameOptionUtils::CanPrePurchaseExtraBalls(const Ref<IRoom>& room) {
  // The macro can return from this function. It also declares `gameType` and `overrides`, which
  // the lines below read, so it has to come first and can stand only once in a scope.
  GAME_TYPE_OR(room, false);
  // With a release override of 0, a game type of 3 releases and 2 balls per release, this sees 6
  // balls and goes on to the price.
  return ExtraBallsCounts::ForPurchase(room) >= 1 &&
         HasValidCostSettings(gameType->PrePurchaseExtraBallsCost(),
                              overrides.PrePurchaseExtraBallsCost());
}

bool GameOptionUtils::CanMultiplyPowerUpCharge(const Ref<IRoom>& room) {
  GAME_TYPE_OR(room, false);
  // Multipliers override from 1 up, so a room's 0 doesn't switch this option off: it falls back to
  // the game type's multiplier. Only when that is below 1 too is the option withheld.
  return GetPowerUpChargeMultiplier(room) >= 1 &&
         HasValidCostSettings(gameType->PowerUpChargeMultiplierCost(),
                              overrides.PowerUpChargeMultiplierCost());
}

// The override is tested only for 0 and the game type's own count must be positive. With a game
// type count of 5, an override of -1 offers 5, 8 offers 8 and 0 offers nothing. With a game type
// count of 0, even an override of 8 offers nothing: a room can change or remove the option but not
// introduce it.
bool GameOptionUtils::CanPurchasePreGameExtraBalls(const Ref<IRoom>& room) {
  GAME_TYPE_OR(room, false);
  return UserLevel() >= Constants()->PreGameExtraBallsMinLevel() &&
         overrides.ExtraBallsCountForPreGameExtraBallsCurrency() != 0 &&
         gameType->ExtraBallsCountForPreGameExtraBallsCurrency() > 0 &&
         HasValidCostSettings(gameType->PreGameExtraBallsCost(), overrides.PreGameExtraBallsCost());
}

// Shares the minimum level with the paid kind but reads its own pair of counts, so a room can
// offer one without the other. No cost settings are checked, because the price is a fixed token.
bool GameOptionUtils::CanWatchFreePreGameExtraBalls(const Ref<IRoom>& room) {
  GAME_TYPE_OR(room, false);
  return UserLevel() >= Constants()->PreGameExtraBallsMinLevel() &&
         overrides.ExtraBallsCountForFreePreGameExtraBallsCurrency() != 0 &&
         gameType->ExtraBallsCountForFreePreGameExtraBallsCurrency() > 0;
}

bool GameOptionUtils::CanPurchasePreGameExtraChests(const Ref<IRoom>& room) {
  GAME_TYPE_OR(room, false);
  // The count is tested uncapped here. The cap in `GetPreGameExtraChestsCount` can't turn a
  // positive count into 0, so the two agree on whether there is anything to give.
  return UserLevel() >= Constants()->PreGameExtraChestsMinLevel() &&
         overrides.ExtraChestsCountForPreGameExtraChestsCurrency() != 0 &&
         gameType->ExtraChestsCountForPreGameExtraChestsCurrency() > 0 &&
         HasValidCostSettings(gameType->PreGameExtraChestsCost(),
                              overrides.PreGameExtraChestsCost());
}

bool GameOptionUtils::CanWatchFreePreGameExtraChests(const Ref<IRoom>& room) {
  GAME_TYPE_OR(room, false);
  return UserLevel() >= Constants()->PreGameExtraChestsMinLevel() &&
         overrides.ExtraChestsCountForFreePreGameExtraChestsCurrency() != 0 &&
         gameType->ExtraChestsCountForFreePreGameExtraChestsCurrency() > 0;
}

bool GameOptionUtils::CanPurchasePreGamePowerUp(const Ref<IRoom>& room) {
  GAME_TYPE_OR(room, false);
  // Id and level must each pass the same test: an override of 0 in either one removes the option.
  // The lookup then takes the resolved id, so with an override of 12 over a game type's 7 it is 12
  // that must exist.
  return UserLevel() >= Constants()->PreGamePowerUpMinLevel() &&
         overrides.PreGamePowerUpId() != 0 && overrides.PreGamePowerUpLevel() != 0 &&
         gameType->PreGamePowerUpId() > 0 && gameType->PreGamePowerUpLevel() > 0 &&
         KnowsPowerUp(GetPreGamePowerUpId(GameOptionType::PreGamePowerUp, room)) &&
         HasValidCostSettings(gameType->PreGamePowerUpCost(), overrides.PreGamePowerUpCost());
}

bool GameOptionUtils::CanWatchFreePreGamePowerUp(const Ref<IRoom>& room) {
  GAME_TYPE_OR(room, false);
  // Uses the free kind's own id and level throughout; the type passed to the lookup must match
  // them, or the wrong power-up would be checked.
  return UserLevel() >= Constants()->PreGamePowerUpMinLevel() &&
         overrides.FreePreGamePowerUpId() != 0 && overrides.FreePreGamePowerUpLevel() != 0 &&
         gameType->FreePreGamePowerUpId() > 0 && gameType->FreePreGamePowerUpLevel() > 0 &&
         KnowsPowerUp(GetPreGamePowerUpId(GameOptionType::FreePreGamePowerUp, room));
}

// Tells whether `GetGameOptionCost` would find a real price. Both resolve currency and multiplier
// in the same way, and a change to one belongs in the other, or an option could be offered without
// a usable price.
bool GameOptionUtils::HasValidCostSettings(const GameOptionCost& gameTypeCost,
                                           const GameOptionCost& roomCost) {
  // Currency and multiplier are resolved separately, so one may come from the room and the other
  // from the game type.
  const int currencyId = roomCost.MultiplierCurrencyId() >= 1 ? roomCost.MultiplierCurrencyId()
                                                              : gameTypeCost.MultiplierCurrencyId();
  const int multiplier =
      roomCost.Multiplier() >= 1 ? roomCost.Multiplier() : gameTypeCost.Multiplier();
  if (currencyId >= 1 && multiplier >= 1) return true;
  return Currency::IsValid(roomCost.Cost()) || Currency::IsValid(gameTypeCost.Cost());
}

Ref<ICurrencyCost> GameOptionUtils::GetGameOptionCost(const GameOptionCost& gameTypeCost,
                                                      const GameOptionCost& roomCost,
                                                      int multiplierBase) {
  // A room that sets only a multiplier of 3, over a game type with currency 7 and multiplier 2,
  // gives currency 7 and multiplier 3. For a base of 5 the price is 15 of currency 7.
  const int currencyId = roomCost.MultiplierCurrencyId() >= 1 ? roomCost.MultiplierCurrencyId()
                                                              : gameTypeCost.MultiplierCurrencyId();
  const int multiplier =
      roomCost.Multiplier() >= 1 ? roomCost.Multiplier() : gameTypeCost.Multiplier();
  // The multiplied price goes before both fixed costs. A room's fixed cost is therefore reached
  // only when the merged pair is incomplete, even if the pair comes wholly from the game type.
  if (currencyId >= 1 && multiplier >= 1) {
    // Widened before the multiplication: 50,000 times 50,000 is 2,500,000,000, more than a 32-bit
    // int holds.
    return New<GameCurrencyCost>(currencyId, static_cast<int64_t>(multiplier) * multiplierBase,
                                 true);
  }
  if (Currency::IsValid(roomCost.Cost())) return roomCost.Cost();
  // Callers get an object even when no cost is set, so they can use the result without a null
  // test.
  return gameTypeCost.Cost() ? gameTypeCost.Cost() : Currency::NullCurrencyCost::Instance();
}

int GameOptionUtils::GetPowerUpChargeMultiplier(const Ref<IRoom>& room) {
  GAME_TYPE_OR(room, 0);
  return overrides.PowerUpChargeMultiplier() >= 1 ? overrides.PowerUpChargeMultiplier()
                                                  : gameType->PowerUpChargeMultiplier();
}

// Answers for the amount alone, without looking at the player's level or the price. Once the
// matching `Can...` check has passed, the result is above 0.
int GameOptionUtils::GetPreGameExtraBallsCount(GameOptionType gameOptionType,
                                               const Ref<IRoom>& room) {
  GAME_TYPE_OR(room, 0);
  if (gameOptionType == GameOptionType::FreePreGameExtraBalls) {
    return Resolve(overrides.ExtraBallsCountForFreePreGameExtraBallsCurrency(),
                   gameType->ExtraBallsCountForFreePreGameExtraBallsCurrency());
  }
  if (gameOptionType == GameOptionType::PreGameExtraBalls) {
    return Resolve(overrides.ExtraBallsCountForPreGameExtraBallsCurrency(),
                   gameType->ExtraBallsCountForPreGameExtraBallsCurrency());
  }
  return 0;
}

int GameOptionUtils::GetPreGameExtraChestsCount(GameOptionType gameOptionType,
                                                const Ref<IRoom>& room) {
  GAME_TYPE_OR(room, 0);
  if (gameOptionType == GameOptionType::FreePreGameExtraChests) {
    // The cap comes after the merge, so it holds for both sources: a count of 250 gives 100, and a
    // count of 2 stays 2.
    return std::min(Resolve(overrides.ExtraChestsCountForFreePreGameExtraChestsCurrency(),
                            gameType->ExtraChestsCountForFreePreGameExtraChestsCurrency()),
                    kMostPreGameExtraChests);
  }
  if (gameOptionType == GameOptionType::PreGameExtraChests) {
    return std::min(Resolve(overrides.ExtraChestsCountForPreGameExtraChestsCurrency(),
                            gameType->ExtraChestsCountForPreGameExtraChestsCurrency()),
                    kMostPreGameExtraChests);
  }
  return 0;
}

// The power-up checks call this to learn which id to look up, so it must not call them in turn, or
// the two would recurse without end.
int GameOptionUtils::GetPreGamePowerUpId(GameOptionType gameOptionType, const Ref<IRoom>& room) {
  GAME_TYPE_OR(room, 0);
  if (gameOptionType == GameOptionType::FreePreGamePowerUp) {
    return Resolve(overrides.FreePreGamePowerUpId(), gameType->FreePreGamePowerUpId());
  }
  if (gameOptionType == GameOptionType::PreGamePowerUp) {
    return Resolve(overrides.PreGamePowerUpId(), gameType->PreGamePowerUpId());
  }
  return 0;
}

// Resolved apart from the id: a room that overrides the id with 12 and leaves the level at -1 gets
// power-up 12 at the game type's level.
int GameOptionUtils::GetPreGamePowerUpLevel(GameOptionType gameOptionType, const Ref<IRoom>& room) {
  GAME_TYPE_OR(room, 0);
  if (gameOptionType == GameOptionType::FreePreGamePowerUp) {
    return Resolve(overrides.FreePreGamePowerUpLevel(), gameType->FreePreGamePowerUpLevel());
  }
  if (gameOptionType == GameOptionType::PreGamePowerUp) {
    return Resolve(overrides.PreGamePowerUpLevel(), gameType->PreGamePowerUpLevel());
  }
  return 0;
}

#undef GAME_TYPE_OR

Ref<ICurrencyCost> GameOptionUtils::GetTotalGameOptionsCost(const GameOptionList& options,
                                                            bool includeUnselectedOptions) {
  Ref<ICurrencyCost> total = Currency::NullCurrencyCost::Instance();
  for (const auto& option : options) {
    if (!option->Selected() && !includeUnselectedOptions) continue;
    // The null cost serves as the starting mark, and the first counted option replaces it instead
    // of being added to it. Costs of 10 and 5 in one currency go from null to 10, then through
    // `AddCost`. A total that is still not valid is likewise replaced by the next option's cost.
    total = Currency::IsValid(total) ? total->AddCost(*option->Cost()) : option->Cost();
  }
  return total;
}

GameOptionList GameOptionsFactory::MakeGameOptions(const Ref<IRoom>& room, int cardCostModifier,
                                                   GameOptionTypeGroup typeGroup) {
  GameOptionList options;
  if (!IRoomExtensions::GetGameType(room)) return options;
  // Makers return null for what the room doesn't offer. Dropping those here keeps the list free of
  // nulls, which `GetTotalGameOptionsCost` relies on when it dereferences each entry.
  const auto add = [&](Ref<IGameOption> option) {
    if (option) options.push_back(std::move(option));
  };
  switch (typeGroup) {
    case GameOptionTypeGroup::PreGameExtraBalls:
      // The paid option comes before the free one in each group, and either may be absent, so a
      // position in the list doesn't tell the kind; `Type()` does.
      add(MakePreGameExtraBallsGameOption(room));
      add(MakeFreePreGameExtraBallsGameOption(room));
      break;
    case GameOptionTypeGroup::PreGameExtraChests:
      add(MakePreGameExtraChestsGameOption(room));
      add(MakeFreePreGameExtraChestsGameOption(room));
      break;
    case GameOptionTypeGroup::PreGamePowerUp:
      add(MakePreGamePowerUpGameOption(room));
      add(MakeFreePreGamePowerUpGameOption(room));
      break;
    // Any other group gets the two options priced by `cardCostModifier`. The pre-game groups above
    // ignore that argument.
    default:
      add(MakePrePurchaseExtraBallsGameOption(room, cardCostModifier));
      add(MakePowerUpChargeMultiplierGameOption(room, cardCostModifier));
      break;
  }
  return options;
}

Ref<IGameOption> GameOptionsFactory::MakePrePurchaseExtraBallsGameOption(const Ref<IRoom>& room,
                                                                         int cardCostModifier) {
  if (!GameOptionUtils::CanPrePurchaseExtraBalls(room)) return nullptr;
  // Not tested for null again: the check above has already returned false for a room without a
  // game type.
  const auto gameType = IRoomExtensions::GetGameType(room);
  return New<PrePurchaseExtraBallsGameOption>(GameOptionUtils::GetGameOptionCost(
      gameType->PrePurchaseExtraBallsCost(), room->GameTypeOverrides().PrePurchaseExtraBallsCost(),
      cardCostModifier));
}

Ref<IGameOption> GameOptionsFactory::MakePowerUpChargeMultiplierGameOption(const Ref<IRoom>& room,
                                                                           int cardCostModifier) {
  if (!GameOptionUtils::CanMultiplyPowerUpCharge(room)) return nullptr;
  const auto gameType = IRoomExtensions::GetGameType(room);
  // Price and multiplier are fixed when the option is made. With a cost multiplier of 2 and a
  // modifier of 4 it costs 8, and a changed bet needs a new option.
  return New<PowerUpChargeMultiplierGameOption>(
      GameOptionUtils::GetGameOptionCost(gameType->PowerUpChargeMultiplierCost(),
                                         room->GameTypeOverrides().PowerUpChargeMultiplierCost(),
                                         cardCostModifier),
      GameOptionUtils::GetPowerUpChargeMultiplier(room));
}

Ref<IGameOption> GameOptionsFactory::MakePreGameExtraBallsGameOption(const Ref<IRoom>& room) {
  if (!GameOptionUtils::CanPurchasePreGameExtraBalls(room)) return nullptr;
  const auto gameType = IRoomExtensions::GetGameType(room);
  // A base of 1 makes the cost multiplier itself the price, so the bet plays no part.
  return New<PreGameExtraBallsGameOption>(
      GameOptionUtils::GetGameOptionCost(gameType->PreGameExtraBallsCost(),
                                         room->GameTypeOverrides().PreGameExtraBallsCost(), 1),
      false);
}

Ref<IGameOption> GameOptionsFactory::MakeFreePreGameExtraBallsGameOption(const Ref<IRoom>& room) {
  if (!GameOptionUtils::CanWatchFreePreGameExtraBalls(room)) return nullptr;
  return New<PreGameExtraBallsGameOption>(TokenCost(Constants()->PreGameExtraBallsCurrencyId()),
                                          true);
}

Ref<IGameOption> GameOptionsFactory::MakePreGameExtraChestsGameOption(const Ref<IRoom>& room) {
  if (!GameOptionUtils::CanPurchasePreGameExtraChests(room)) return nullptr;
  const auto gameType = IRoomExtensions::GetGameType(room);
  // The price covers the option as a whole; the number of chests doesn't enter into it.
  return New<PreGameExtraChestsGameOption>(
      GameOptionUtils::GetGameOptionCost(gameType->PreGameExtraChestsCost(),
                                         room->GameTypeOverrides().PreGameExtraChestsCost(), 1),
      false);
}

Ref<IGameOption> GameOptionsFactory::MakeFreePreGameExtraChestsGameOption(const Ref<IRoom>& room) {
  if (!GameOptionUtils::CanWatchFreePreGameExtraChests(room)) return nullptr;
  return New<PreGameExtraChestsGameOption>(TokenCost(Constants()->PreGameExtraChestsCurrencyId()),
                                           true);
}

Ref<IGameOption> GameOptionsFactory::MakePreGamePowerUpGameOption(const Ref<IRoom>& room) {
  if (!GameOptionUtils::CanPurchasePreGamePowerUp(room)) return nullptr;
  const auto gameType = IRoomExtensions::GetGameType(room);
  return New<PreGamePowerUpGameOption>(
      GameOptionUtils::GetGameOptionCost(gameType->PreGamePowerUpCost(),
                                         room->GameTypeOverrides().PreGamePowerUpCost(), 1),
      false);
}

Ref<IGameOption> GameOptionsFactory::MakeFreePreGamePowerUpGameOption(const Ref<IRoom>& room) {
  if (!GameOptionUtils::CanWatchFreePreGamePowerUp(room)) return nullptr;
  // The `true` makes the option report the free type, which a caller must pass to
  // `GetPreGamePowerUpId` and `GetPreGamePowerUpLevel` to get the free kind's values.
  return New<PreGamePowerUpGameOption>(TokenCost(Constants()->PreGamePowerUpCurrencyId()), true);
}

}  // namespace Tarnix::Game::Bingo
