#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/ordered_map.h"
#include "client/context/game_context_model.h"
#include "features/economy/rewards/reward_item_view_list.h"
#include "game_data/currency/currency_reward.h"
#include "game_data/currency/reward.h"
#include "game_data/power_ups/random_power_up_generator.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "protocol/messages/features/tournament_user.gen.h"

namespace Tarnix::Game::Tournament {

/// A reward's currencies and random power-ups, drawn and granted when it is collected.
class UserTournamentRewardItems final : public virtual Object {
 public:
  /// Receives what was granted, for the claim's change event: the amounts, the power-ups drawn and
  /// the time of the claim.
  using SetRewardsCallback = std::function<void(Ref<GameCurrencyAmountGroupMessage>,
                                                const PowerUps::PowerUpCounts&, int64_t)>;

  /// `powerUpsBefore` counts the random power-ups of the prizes that are paid before this one in
  /// the same draw, which this one shows no more than is left of.
  UserTournamentRewardItems(const Ref<AppRewardMessage>& rewardMessage,
                            Ref<PowerUps::IPowerUpGenerator> powerUpGenerator,
                            int powerUpsBefore = 0);
  /// The sum of both, with the first's generator and no display rewards. A count of power-ups below
  /// none adds nothing, as the server sums them.
  static Ref<UserTournamentRewardItems> CreateCombinedRewards(
      const UserTournamentRewardItems& items1, const UserTournamentRewardItems& items2);

  const RewardList& GetRewardsForDisplay() const { return _displayRewards; }
  int PowerUpRewardQuantity() const { return _powerUpRewardQuantity; }
  const Ref<Currency::ICurrencyReward>& CurrencyReward() const { return _currencyReward; }

  /// Whether the power-ups can be drawn: without a weighted power-up nothing is collected.
  bool CanCollectRewards() const;
  /// Draws the power-ups seeded by `drawText` (the prize's own, made by `Core::PowerUpDraws`),
  /// hands all to `setRewards`, and grants it. False, with nothing granted, when it can't draw.
  bool CollectRewards(const std::string& drawText, const SetRewardsCallback& setRewards);

  /// Without display rewards.
  UserTournamentRewardItems(Ref<PowerUps::IPowerUpGenerator> powerUpGenerator, int quantity,
                            Ref<Currency::ICurrencyReward> currencyReward);

 private:
  Ref<PowerUps::IPowerUpGenerator> _powerUpGenerator;
  RewardList _displayRewards;
  int _powerUpRewardQuantity = 0;
  Ref<Currency::ICurrencyReward> _currencyReward;
};

/// An unclaimed reward of a finished regular tournament.
class IUserTournamentRewardData : public virtual Object {
 public:
  virtual int TournamentId() const = 0;
  virtual int TournamentGroupId() const = 0;
  virtual int Rank() const = 0;
  virtual RewardList GetRewardsForDisplay() const = 0;
  /// Grants it and queues the claim; false when it can't be collected, and then nothing changed.
  virtual bool CollectRewards() = 0;
};

class NullUserTournamentRewardData final : public IUserTournamentRewardData {
 public:
  static Ref<NullUserTournamentRewardData> Instance();

  int TournamentId() const override { return 0; }
  int TournamentGroupId() const override { return 0; }
  int Rank() const override { return 0; }
  RewardList GetRewardsForDisplay() const override { return {}; }
  bool CollectRewards() override { return false; }
};

class UserTournamentRewardData final : public IUserTournamentRewardData {
 public:
  UserTournamentRewardData(Ref<UserTournamentRewardMessage> message,
                           Ref<PowerUps::IPowerUpGenerator> powerUpGenerator);

  int TournamentId() const override { return _message->tournamentId; }
  int TournamentGroupId() const override { return _message->tournamentGroupId; }
  int Rank() const override { return _message->rank; }
  RewardList GetRewardsForDisplay() const override { return _rewardItems->GetRewardsForDisplay(); }
  bool CollectRewards() override;
  /// The record of the model's data that it wraps.
  const Ref<UserTournamentRewardMessage>& Message() const { return _message; }

 private:
  Ref<UserTournamentRewardMessage> _message;
  Ref<UserTournamentRewardItems> _rewardItems;
};

class IUserTournamentRewardMap : public virtual Object {
 public:
  /// The null reward when there is none.
  virtual Ref<IUserTournamentRewardData> LoadRewardDataByTournamentId(int tournamentId) = 0;
  virtual std::vector<Ref<IUserTournamentRewardData>> LoadRewardsForGroupId(
      int tournamentGroupId) = 0;
  virtual int GetNumberOfTournamentRewardsForGroupId(int tournamentGroupId) = 0;
  virtual int GetNumberOfTournamentRewards() = 0;
  /// Also from the cached message, so that a restart doesn't offer it again.
  virtual void RemoveTournamentReward(const Ref<IUserTournamentRewardData>& rewardData) = 0;
};

/// The model "UserTournamentRewardData".
class UserTournamentRewardMap final
    : public Core::GameContextModel<UserTournamentRewardListMessage>,
      public IUserTournamentRewardMap {
 public:
  static constexpr char kPropertyName[] = "UserTournamentRewardData";

  Ref<IUserTournamentRewardData> LoadRewardDataByTournamentId(int tournamentId) override;
  std::vector<Ref<IUserTournamentRewardData>> LoadRewardsForGroupId(int tournamentGroupId) override;
  int GetNumberOfTournamentRewardsForGroupId(int tournamentGroupId) override;
  int GetNumberOfTournamentRewards() override { return static_cast<int>(_map.size()); }
  void RemoveTournamentReward(const Ref<IUserTournamentRewardData>& rewardData) override;

 public:
  /// The model's new data: the game context hands it over, and tests their own.
  void HandleDataUpdated(const Ref<UserTournamentRewardListMessage>& data) override;

 private:
  std::unordered_map<int, Ref<IUserTournamentRewardData>> _map;
  std::unordered_map<int, std::vector<int>> _groupRewardMap;
};

namespace TournamentRewardListExtensions {

/// The tournaments show the coin, gem, key and ticket icons in their larger artwork.
void SwapToUpscaledTournamentIcons(std::vector<Game::RewardItemViewDataSource>& rewardList);

}  // namespace TournamentRewardListExtensions

}  // namespace Tarnix::Game::Tournament
