#pragma once

#include <string>

#include "game/bingo/cards/bingo_card_controller.h"
#include "game/bingo/round/bingo_called_data_sources.h"
#include "game/bingo/round/bingo_game_reward_data_source.h"
#include "game_data/round/post_game_reward_special_info.h"

// What an energy bet changes about a round beyond its price: what it pays, how far a card may go
// on bingoing, and what the reward dialog says.
namespace Tarnix::Game::Bingo {

class BingoGameResult;
class IEnergyBetPayout;
class IEnergyBetPayoutDataSource;

/// The plain rule, with the bet's reward multiplier on experience, coins, collection rewards and
/// chests, and tickets from the pay table in place of the tickets per bingoed card.
class EnergyBetBingoGameRewardDataSource final : public IBingoGameRewardDataSource {
 public:
  EnergyBetBingoGameRewardDataSource(Ref<IRoom> room, int energyBetPerCard,
                                     Ref<IEnergyBetPayoutDataSource> payoutDataSource);

  Ref<Rewards::IReward> GetExperienceReward(const CardCollection& cardCollection) const override;
  Ref<Rewards::IReward> GetCashReward(const CardCollection& cardCollection) const override;
  Ref<Rewards::IReward> GetEnergyReward(const CardCollection& cardCollection) const override;
  Rewards::RewardList GetCardCollectionRewards(const CardCollection& cardCollection) const override;
  OrderedMap<int, int> GetEnergyBetPayoutCounts(
      const CardCollection& cardCollection) const override;
  int GetChestCount() const override;
  int GetExtraChestCount() const override;
  int GetEventChestMultiplier() const override;
  int GetGameRewardMultiplier() const override;

 private:
  Ref<Rewards::IReward> Multiplied(const Ref<Rewards::IReward>& reward) const;

  Ref<IRoom> _room;
  int _energyBetPerCard;
  Ref<IEnergyBetPayoutDataSource> _payoutDataSource;
  Ref<BingoGameRewardDataSource> _bingoGameRewardDataSource;
};

/// Lets a card go on bingoing up to the highest tier that its bet opens, and names the tier that
/// a card has reached on its overlay, its button and its tab.
class EnergyBetBingoedWinPatternDataSource final : public IBingoedWinPatternDataSource {
 public:
  static constexpr char kOverlayPrefabNameFormat[] = "gamecard_bingoed_win_pattern_{0}";
  static constexpr char kTabAnimationPrefabNameFormat[] = "wheel_tab_bingoed_win_pattern_{0}";
  static constexpr char kLockedByBingoButtonTextKey[] =
      "SPEED_BINGO:BINGO_BUTTON:MAX_WIN_PATTERNS:TITLE";

  EnergyBetBingoedWinPatternDataSource(Ref<IRoom> room, int betPerCard);

  int BingoLockThreshold() const override { return _bingoLockThreshold; }
  std::string GetOverlayPrefabName(int winPatternCount) const override;
  std::string GetOverlayMainText(int winPatternCount) const override;
  std::string GetBingoButtonHeaderText(int winPatternCount) const override;
  std::string GetLockedByBingoButtonText(int winPatternCount) const override;
  std::string GetTabAnimationPrefabName(int winPatternCount) const override;

 private:
  int Capped(int winPatternCount) const { return std::min(winPatternCount, _bingoLockThreshold); }
  std::string TierText(int winPatternCount, const std::string& keyType) const;

  Ref<IRoom> _room;
  int _bingoLockThreshold = 0;
};

/// The reward dialog of a room that pays by bingoed cards: its own header and banner, special
/// when the round reached the highest tier.
class EnergyBetBingoedCardsPostGameRewardSpecialInfoDataSource final
    : public IPostGameRewardSpecialInfoDataSource {
 public:
  EnergyBetBingoedCardsPostGameRewardSpecialInfoDataSource(Ref<IRoom> room, bool isSpecialPayout)
      : _room(std::move(room)), _isSpecialPayout(isSpecialPayout) {}

  bool ShowSpecialPostGameLayout() const override { return true; }
  std::string HeaderText() const override;
  std::string BannerText() const override;
  std::string RewardAmountText() const override { return {}; }
  std::string RewardNameText() const override { return {}; }
  std::string RewardImageName() const override { return {}; }
  std::string RewardItemText() const override { return {}; }
  std::string MysteryChestText() const override { return {}; }
  bool ShowCardsBingoedAsNumberBingos() const override { return false; }

 private:
  Ref<IRoom> _room;
  bool _isSpecialPayout;
};

/// The reward dialog of a room that pays by patterns a card: the bet's multiplier beside the
/// rewards and the chests, from ×2.
class EnergyBetWinPatternsPerCardPostGameRewardSpecialInfoDataSource final
    : public IPostGameRewardSpecialInfoDataSource {
 public:
  static constexpr char kRewardItemTextKey[] =
      "SPEED_BINGO:POST_BINGO_REWARDS:REWARD_ITEM:MULTIPLIER_TEXT";
  static constexpr char kMysteryChestTextKey[] =
      "SPEED_BINGO:POST_BINGO_REWARDS:MYSTERY_CHEST_TEXT";

  EnergyBetWinPatternsPerCardPostGameRewardSpecialInfoDataSource(const Ref<IRoom>& room,
                                                                 int betPerCard);

  bool ShowSpecialPostGameLayout() const override { return false; }
  std::string HeaderText() const override { return {}; }
  std::string BannerText() const override { return {}; }
  std::string RewardAmountText() const override { return {}; }
  std::string RewardNameText() const override { return {}; }
  std::string RewardImageName() const override { return {}; }
  std::string RewardItemText() const override;
  std::string MysteryChestText() const override;
  bool ShowCardsBingoedAsNumberBingos() const override { return false; }

 private:
  int _gameRewardMultiplier;
};

/// How many cards reached the highest tier of the round, and that tier's description.
class EnergyBetWinPatternsPerCardPostGameRewardBingoCalledDataSource final
    : public IPostGameRewardBingoCalledDataSource {
 public:
  static constexpr char kNoBingoTextKey[] =
      "SPEED_BINGO:POST_BINGO_REWARDS:BINGO_CALLED_COUNT:NO_BINGO";

  EnergyBetWinPatternsPerCardPostGameRewardBingoCalledDataSource(
      const Ref<IRoom>& room, int betPerCard, const Ref<BingoGameResult>& gameResult);

  std::string BingoCalledText() const override;
  std::string BingoCalledDescriptionText() const override;

 private:
  Ref<IEnergyBetPayout> _highestPayout;
  int _highestPayoutCount = 0;
};

}  // namespace Tarnix::Game::Bingo
