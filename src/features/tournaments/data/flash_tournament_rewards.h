#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "client/context/game_context_model.h"
#include "features/tournaments/data/user_tournament_reward_map.h"
#include "protocol/messages/features/tournament_bracket.gen.h"

namespace Tarnix::Game::Tournament {

/// The unclaimed reward of a finished flash or super bracket: a team and an individual reward,
/// paid together.
class IUserFlashTournamentRewardData : public virtual Object {
 public:
  virtual int BracketId() const = 0;
  virtual int Rank() const = 0;
  virtual bool IsWinningTeam() const = 0;
  virtual std::string TournamentNameColor() const = 0;
  virtual std::string TournamentName() const = 0;
  virtual std::string TournamentNameTitle() const = 0;
  virtual std::string RewardDescription() const = 0;
  virtual RewardList GetTeamRewardsForDisplay() const = 0;
  virtual RewardList GetIndividualRewardsForDisplay() const = 0;
  /// Grants both and queues the claim; false, with nothing changed, when it can't.
  virtual bool CollectRewards() = 0;
};

class NullUserFlashTournamentRewardData final : public IUserFlashTournamentRewardData {
 public:
  static Ref<NullUserFlashTournamentRewardData> Instance();

  int BracketId() const override { return 0; }
  int Rank() const override { return 0; }
  bool IsWinningTeam() const override { return false; }
  std::string TournamentNameColor() const override { return {}; }
  std::string TournamentName() const override { return {}; }
  std::string TournamentNameTitle() const override { return {}; }
  std::string RewardDescription() const override { return {}; }
  RewardList GetTeamRewardsForDisplay() const override { return {}; }
  RewardList GetIndividualRewardsForDisplay() const override { return {}; }
  bool CollectRewards() override { return false; }
};

class UserFlashTournamentRewardData final : public IUserFlashTournamentRewardData {
 public:
  /// The limited-time event types whose claims it knows.
  static constexpr int kFlashTournamentEventType = 3;
  static constexpr int kSuperTournamentEventType = 5;

  UserFlashTournamentRewardData(Ref<UserFlashTournamentRewardMessage> message,
                                Ref<PowerUps::IPowerUpGenerator> powerUpGenerator,
                                int tournamentEventType);

  int BracketId() const override { return _message->bracketId; }
  int Rank() const override { return _message->rank; }
  bool IsWinningTeam() const override { return _message->winningTeam; }
  std::string TournamentNameColor() const override { return _message->innerShadowColor; }
  std::string TournamentName() const override { return _message->name; }
  std::string TournamentNameTitle() const override { return _message->title; }
  std::string RewardDescription() const override { return _message->description; }
  RewardList GetTeamRewardsForDisplay() const override {
    return _teamRewardItems->GetRewardsForDisplay();
  }
  RewardList GetIndividualRewardsForDisplay() const override {
    return _individualRewardItems->GetRewardsForDisplay();
  }
  bool CollectRewards() override;
  /// The record of the model's data that it wraps.
  const Ref<UserFlashTournamentRewardMessage>& Message() const { return _message; }

 private:
  Ref<UserFlashTournamentRewardMessage> _message;
  Ref<UserTournamentRewardItems> _teamRewardItems;
  Ref<UserTournamentRewardItems> _individualRewardItems;
  int _tournamentEventType;
};

class IUserFlashTournamentRewardMap : public virtual Object {
 public:
  /// The null reward when there is none.
  virtual Ref<IUserFlashTournamentRewardData> LoadRewardDataByBracketId(int bracketId) = 0;
  virtual std::vector<Ref<IUserFlashTournamentRewardData>> LoadRewards() = 0;
  virtual int GetNumberOfTournamentRewards() = 0;
  /// Also from the cached message, so that a restart doesn't offer it again.
  virtual void RemoveTournamentReward(const Ref<IUserFlashTournamentRewardData>& rewardData) = 0;
};

/// A model of bracket rewards; the flash and the super tournament each have one.
class BracketRewardMap : public Core::GameContextModel<UserFlashTournamentRewardListMessage>,
                         public IUserFlashTournamentRewardMap {
 public:
  explicit BracketRewardMap(int tournamentEventType) : _tournamentEventType(tournamentEventType) {}

  Ref<IUserFlashTournamentRewardData> LoadRewardDataByBracketId(int bracketId) override;
  std::vector<Ref<IUserFlashTournamentRewardData>> LoadRewards() override;
  int GetNumberOfTournamentRewards() override { return static_cast<int>(_order.size()); }
  void RemoveTournamentReward(const Ref<IUserFlashTournamentRewardData>& rewardData) override;

 public:
  /// The model's new data: the game context hands it over, and tests their own.
  void HandleDataUpdated(const Ref<UserFlashTournamentRewardListMessage>& data) override;

 private:
  int _tournamentEventType;
  std::unordered_map<int, Ref<IUserFlashTournamentRewardData>> _map;
  std::vector<int> _order;
};

/// The model "UserFlashTournamentRewardData".
class UserFlashTournamentRewardMap final : public BracketRewardMap {
 public:
  static constexpr char kPropertyName[] = "UserFlashTournamentRewardData";
  UserFlashTournamentRewardMap()
      : BracketRewardMap(UserFlashTournamentRewardData::kFlashTournamentEventType) {}
};

/// The model "UserSuperTournamentRewardData".
class UserSuperTournamentRewardMap final : public BracketRewardMap {
 public:
  static constexpr char kPropertyName[] = "UserSuperTournamentRewardData";
  UserSuperTournamentRewardMap()
      : BracketRewardMap(UserFlashTournamentRewardData::kSuperTournamentEventType) {}
};

}  // namespace Tarnix::Game::Tournament
