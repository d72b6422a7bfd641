/*
 * Keeps the unclaimed rewards of one kind of bracket and pays them out. HandleDataUpdated wraps
 * each record of the model's data, the Load methods hand the wrappers out, and CollectRewards
 * grants the prize and queues the claim. Collecting doesn't touch the map, so
 * RemoveTournamentReward has to follow a successful collect or the reward stays on offer.
 */
#include "features/tournaments/data/flash_tournament_rewards.h"

#include <algorithm>

#include "base/static.h"
#include "client/i_change_event_controller.h"
#include "core/random/power_up_draws.h"
#include "protocol/messages/features/tournament_reward_events.gen.h"

namespace Tarnix::Game::Tournament {

Ref<NullUserFlashTournamentRewardData> NullUserFlashTournamentRewardData::Instance() {
  static Static<Ref<NullUserFlashTournamentRewardData>> instance;
  if (!*instance) *instance = New<NullUserFlashTournamentRewardData>();
  return *instance;
}

// Members are initialized in the order the header declares them: the message, the team's items,
// then the player's, which read the team's quantity. Changing that order there would read a member
// before it is built.
UserFlashTournamentRewardData::UserFlashTournamentRewardData(
    Ref<UserFlashTournamentRewardMessage> message,
    Ref<PowerUps::IPowerUpGenerator> powerUpGenerator, int tournamentEventType)
    : _message(message ? std::move(message) : New<UserFlashTournamentRewardMessage>()),
      _teamRewardItems(New<UserTournamentRewardItems>(_message->teamRewards, powerUpGenerator)),
      // Both are drawn as one sum, which stops where the draws do: the player's own shows what is
      // left of it after the team's.
      _individualRewardItems(
          New<UserTournamentRewardItems>(_message->individualRewards, powerUpGenerator,
                                         _teamRewardItems->PowerUpRewardQuantity())),
      _tournamentEventType(tournamentEventType) {}

bool UserFlashTournamentRewardData::CollectRewards() {
  const auto combined =
      UserTournamentRewardItems::CreateCombinedRewards(*_teamRewardItems, *_individualRewardItems);
  Ref<IChangeEvent> event;
  UserTournamentRewardItems::SetRewardsCallback setRewards;
  Core::PowerUpDraws::PrizeKind kind{};
  if (_tournamentEventType == kSuperTournamentEventType) {
    kind = Core::PowerUpDraws::PrizeKind::Super;
    auto claim = New<CollectSuperTournamentRewardChangeEventMessage>(_message->bracketId);
    // The callback and `event` share one claim message, so the rewards set here are in the event
    // that is queued below.
    setRewards = [claim](auto currencies, const auto& powerUps, int64_t time) {
      claim->SetRewards(std::move(currencies), powerUps, time);
    };
    event = claim;
  } else if (_tournamentEventType == kFlashTournamentEventType) {
    kind = Core::PowerUpDraws::PrizeKind::Flash;
    auto claim = New<CollectFlashTournamentRewardChangeEventMessage>(_message->bracketId);
    setRewards = [claim](auto currencies, const auto& powerUps, int64_t time) {
      claim->SetRewards(std::move(currencies), powerUps, time);
    };
    event = claim;
  } else {
    // Any other event type, 4 for example, ends here with nothing granted or queued.
    return false;
  }
  if (!combined->CollectRewards(Core::PowerUpDraws::PrizeText(kind, _message->bracketId),
                                setRewards))
    return false;
  // Queued only once the grant has succeeded, so a failed one leaves no claim behind.
  Core::QueueEvent(event);
  return true;
}

Ref<IUserFlashTournamentRewardData> BracketRewardMap::LoadRewardDataByBracketId(int bracketId) {
  const auto found = _map.find(bracketId);
  if (found == _map.end()) return NullUserFlashTournamentRewardData::Instance();
  return found->second;
}

std::vector<Ref<IUserFlashTournamentRewardData>> BracketRewardMap::LoadRewards() {
  std::vector<Ref<IUserFlashTournamentRewardData>> rewards;
  // The hash map has no dependable order, so `_order` supplies it. `at` throws on an id the map
  // lacks, which is why both are always changed together.
  for (const int bracketId : _order) rewards.push_back(_map.at(bracketId));
  return rewards;
}

void BracketRewardMap::RemoveTournamentReward(
    const Ref<IUserFlashTournamentRewardData>& rewardData) {
  const int bracketId = rewardData->BracketId();
  if (const auto& data = Data()) {
    auto& values = data->values;
    // A bracket sent twice is shown, and collected, by its later record: that is the one that
    // goes, or a restart would offer the prize that was just collected once more.
    const auto own = As<UserFlashTournamentRewardData>(rewardData);
    auto found = own ? std::find(values.begin(), values.end(), own->Message()) : values.end();
    // Falls back to the bracket id when the reward wraps no record of the present data, as when
    // new data has replaced it since it was loaded.
    if (found == values.end()) {
      found = std::find_if(values.begin(), values.end(), [&](const auto& value) {
        return value && value->bracketId == bracketId;
      });
    }
    if (found != values.end()) values.erase(found);
  }
  _map.erase(bracketId);
  std::erase(_order, bracketId);
}

void BracketRewardMap::HandleDataUpdated(const Ref<UserFlashTournamentRewardListMessage>& data) {
  _map.clear();
  _order.clear();
  if (!data) return;
  const auto generator = New<PowerUps::RandomPowerUpGenerator>(0);
  for (const auto& value : data->values) {
    if (!value) continue;
    // An id joins the order once, while the map takes the later record: brackets 7, 9, 7 give the
    // order 7, 9, with 7 showing the third record.
    if (!_map.contains(value->bracketId)) _order.push_back(value->bracketId);
    _map[value->bracketId] =
        New<UserFlashTournamentRewardData>(value, generator, _tournamentEventType);
  }
}

}  // namespace Tarnix::Game::Tournament
