#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/color.h"
#include "base/delegate.h"
#include "core/collections/schedule.h"

namespace Tarnix::Currency {
class ICurrencyCost;
}

namespace Tarnix::Game {

class IWorld;

namespace Bingo {
class CardCost;
class GameType;
class GameTypeOverrides;
class IEnergyBetPayout;
}  // namespace Bingo

enum class LobbyBackgroundType { None = -1, Day, Night, Sunset, City };

/// One bingo hall, as the server describes it.
class IRoom : public virtual Object {
 public:
  using PayoutFilter = Delegate<bool(const Bingo::IEnergyBetPayout&)>;

  virtual int RoomId() const = 0;
  virtual int WorldId() const = 0;
  virtual int MinLevel() const = 0;
  virtual int GameTypeId() const = 0;
  virtual std::string VoicePrefix() const = 0;
  virtual std::string Background() const = 0;
  virtual std::string BackgroundMusic() const = 0;
  virtual const std::vector<int>& WinPatternIds() const = 0;
  virtual std::string CharacterImageName() const = 0;
  virtual std::string LobbyPrefabName() const = 0;
  virtual std::string LevelUpImage() const = 0;
  virtual std::string DisplayName() const = 0;
  virtual std::string PrefabDisplayName() const = 0;
  /// The room's `LobbyBackgroundType`, under a name of its own: a member named as its type would
  /// hide that type inside every class that answers it.
  virtual LobbyBackgroundType GetLobbyBackgroundType() const = 0;
  virtual int DisplayOrder() const = 0;
  /// Whether the player has the level, and the room hasn't ended.
  virtual bool IsUnlocked() const = 0;
  /// Unix seconds; the room has no end unless it is positive.
  virtual int64_t ReleaseEndDate() const = 0;
  /// -1 without an end, and 0 from the end on.
  virtual int64_t TimeRemaining() const = 0;
  virtual std::string GameCardImage() const = 0;
  virtual std::string BingoButtonFrameImage() const = 0;
  virtual std::string CollectionCardImage() const = 0;
  virtual Color32 Color() const = 0;
  virtual std::string BoardTextureName() const = 0;
  /// These two grow by their increments as they are repeated within a round.
  virtual Ref<Currency::ICurrencyCost> BuyMoreBallsCurrencyCost() const = 0;
  virtual int BuyMoreBallsFavorCostIncrement() const = 0;
  virtual Ref<Currency::ICurrencyCost> BuyInstantBoostCurrencyCost() const = 0;
  virtual int BuyInstantBoostCostIncrement() const = 0;
  virtual const std::vector<Ref<Bingo::CardCost>>& CardCostSchedule() const = 0;
  virtual bool HasFixedCardCount() const = 0;
  virtual Ref<Bingo::CardCost> FixedCardCountCost() const = 0;
  /// A bet is paid in tickets, whatever the table says. Without one, a count that the table lacks
  /// has the null cost.
  virtual Ref<Currency::ICurrencyCost> GetCardCostForCardCount(int cardCount,
                                                               int energyBetPerCard) const = 0;
  virtual Ref<Currency::ICurrencyCost> GetAutoDaubCostForCardCount(int cardCount) const = 0;

  // Energy bets. A tier applies from its threshold up to the next one.
  virtual bool MeetsHighestEnergyBetPayoutThreshold(int key) const = 0;
  /// 0 when no tier applies.
  virtual int GetCurrentEnergyBetPayoutKey(int key,
                                           const PayoutFilter& predicate = nullptr) const = 0;
  /// The null payout when no tier applies.
  virtual Ref<Bingo::IEnergyBetPayout> GetEnergyBetPayoutForKey(
      int key, const PayoutFilter& predicate = nullptr) const = 0;
  virtual int GetEnergyBetPayoutsThresholdAtIndex(int index) const = 0;
  virtual int EnergyBetPayoutsThresholdsCount() const = 0;
  virtual int GetEnergyBetGameRewardMultiplierForKey(int key) const = 0;
  virtual bool MeetsHighestEnergyBetGameRewardMultiplierThreshold(int key) const = 0;

  virtual int MaxCardSelections() const = 0;
  virtual int WinPatternGroupCount() const = 0;
  /// Empty for an index out of range.
  virtual std::vector<int> WinPatternForGroup(int groupIndex) const = 0;
  /// The id of the cosmetic that the room imposes in that category.
  virtual std::optional<int> GameCustomizationOverride(int category) const = 0;

  // Rewards
  virtual int ExperiencePerValidDaub() const = 0;
  virtual int CashPerValidDaub() const = 0;
  virtual int RoomSpecificAddCashBonusAmount() const = 0;
  virtual int CashPerBingoedWinPattern() const = 0;
  virtual int ExperiencePerGame() const = 0;
  virtual int CashPerGame() const = 0;
  virtual int EnergyPerBingoedCard() const = 0;
  virtual const Core::Schedule<int, float>& PowerUpCooldownSchedule() const = 0;

  /// The content package that must be downloaded first, if any.
  virtual std::string PackageName() const = 0;
  virtual const Bingo::GameTypeOverrides& GameTypeOverrides() const = 0;
};

/// Stands for no room at all: its ids are 0, it is never unlocked, and it costs and pays nothing.
/// The room list gives the shared one for an id it doesn't know.
class NullRoom final : public IRoom {
 public:
  static Ref<IRoom> Instance();

  NullRoom();
  ~NullRoom() override;

  int RoomId() const override { return 0; }
  int WorldId() const override { return 0; }
  int MinLevel() const override { return 0; }
  int GameTypeId() const override { return 0; }
  std::string VoicePrefix() const override { return "female"; }
  std::string Background() const override { return {}; }
  std::string BackgroundMusic() const override { return {}; }
  const std::vector<int>& WinPatternIds() const override { return _winPatternIds; }
  std::string CharacterImageName() const override { return {}; }
  std::string LobbyPrefabName() const override { return {}; }
  std::string LevelUpImage() const override { return {}; }
  std::string DisplayName() const override { return {}; }
  std::string PrefabDisplayName() const override { return {}; }
  LobbyBackgroundType GetLobbyBackgroundType() const override { return LobbyBackgroundType::None; }
  int DisplayOrder() const override { return 0; }
  bool IsUnlocked() const override { return false; }
  int64_t ReleaseEndDate() const override { return 0; }
  int64_t TimeRemaining() const override { return -1; }
  std::string GameCardImage() const override { return {}; }
  std::string BingoButtonFrameImage() const override { return {}; }
  std::string CollectionCardImage() const override { return {}; }
  Color32 Color() const override { return {0, 0, 0, 0}; }
  std::string BoardTextureName() const override { return {}; }
  /// The price of the extra balls' own item, where there is one.
  Ref<Currency::ICurrencyCost> BuyMoreBallsCurrencyCost() const override;
  int BuyMoreBallsFavorCostIncrement() const override { return 0; }
  Ref<Currency::ICurrencyCost> BuyInstantBoostCurrencyCost() const override;
  int BuyInstantBoostCostIncrement() const override { return 0; }
  const std::vector<Ref<Bingo::CardCost>>& CardCostSchedule() const override { return _cardCosts; }
  bool HasFixedCardCount() const override { return false; }
  Ref<Bingo::CardCost> FixedCardCountCost() const override;
  Ref<Currency::ICurrencyCost> GetCardCostForCardCount(int, int) const override;
  Ref<Currency::ICurrencyCost> GetAutoDaubCostForCardCount(int) const override;
  bool MeetsHighestEnergyBetPayoutThreshold(int) const override { return false; }
  int GetCurrentEnergyBetPayoutKey(int, const PayoutFilter& = nullptr) const override { return 0; }
  Ref<Bingo::IEnergyBetPayout> GetEnergyBetPayoutForKey(
      int, const PayoutFilter& = nullptr) const override;
  // It has no tiers, and a caller that asks for one anyway reads the lowest threshold there is.
  int GetEnergyBetPayoutsThresholdAtIndex(int) const override { return 0; }
  int EnergyBetPayoutsThresholdsCount() const override { return 0; }
  int GetEnergyBetGameRewardMultiplierForKey(int) const override { return 1; }
  bool MeetsHighestEnergyBetGameRewardMultiplierThreshold(int) const override { return false; }
  int MaxCardSelections() const override { return 0; }
  int WinPatternGroupCount() const override { return 0; }
  std::vector<int> WinPatternForGroup(int) const override { return {}; }
  std::optional<int> GameCustomizationOverride(int) const override { return std::nullopt; }
  int ExperiencePerValidDaub() const override { return 0; }
  int CashPerValidDaub() const override { return 0; }
  int RoomSpecificAddCashBonusAmount() const override { return 0; }
  int CashPerBingoedWinPattern() const override { return 0; }
  int ExperiencePerGame() const override { return 0; }
  int CashPerGame() const override { return 0; }
  int EnergyPerBingoedCard() const override { return 0; }
  const Core::Schedule<int, float>& PowerUpCooldownSchedule() const override {
    return _powerUpCooldownSchedule;
  }
  std::string PackageName() const override { return {}; }
  const Bingo::GameTypeOverrides& GameTypeOverrides() const override { return *_gameTypeOverrides; }

 private:
  // What its answers by reference point at, all empty: nothing of its own changes.
  std::vector<int> _winPatternIds;
  std::vector<Ref<Bingo::CardCost>> _cardCosts;
  Core::Schedule<int, float> _powerUpCooldownSchedule;
  std::unique_ptr<Bingo::GameTypeOverrides> _gameTypeOverrides;
};

namespace IRoomExtensions {

/// False for no room, the null room, and a room that has ended.
bool IsValid(const Ref<IRoom>& room);
bool IsContentDownloaded(const Ref<IRoom>& room);
bool IsInactiveTournament(const Ref<IRoom>& room);
bool CanEnterRoom(const Ref<IRoom>& room);
/// Tells the player why `CanEnterRoom` is false.
void ShowEnterRoomErrorMessage(const Ref<IRoom>& room);

/// The null world when it is unknown.
Ref<IWorld> GetWorld(const Ref<IRoom>& room);
/// Empty when it is unknown.
Ref<Bingo::GameType> GetGameType(const Ref<IRoom>& room);

}  // namespace IRoomExtensions
}  // namespace Tarnix::Game
