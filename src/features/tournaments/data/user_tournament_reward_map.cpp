#include "features/tournaments/data/user_tournament_reward_map.h"

#include <algorithm>

#include "base/format.h"
#include "base/listeners.h"
#include "base/numbers.h"
#include "base/static.h"
#include "client/i_change_event_controller.h"
#include "core/random/power_up_draws.h"
#include "core/time/time_utils.h"
#include "features/economy/rewards/reward_descriptor.h"
#include "features/economy/rewards/reward_factory.h"
#include "features/tournaments/data/tournament_room_data.h"
#include "game_data/currency/currency_amount_group.h"
#include "protocol/messages/features/app_reward.gen.h"
#include "protocol/messages/features/tournament_reward_events.gen.h"

namespace Tarnix::Game::Tournament {
namespace {

Ref<Rewards::RewardDescriptor> Descriptor(const Ref<Currency::ICurrencyReward>& currencyReward) {
  auto descriptor = New<Rewards::RewardDescriptor>();
  descriptor->SetCurrencyReward(currencyReward);
  return descriptor;
}

}  // namespace

UserTournamentRewardItems::UserTournamentRewardItems(
    const Ref<AppRewardMessage>& rewardMessage, Ref<PowerUps::IPowerUpGenerator> powerUpGenerator,
    int powerUpsBefore)
    : _powerUpGenerator(std::move(powerUpGenerator)),
      _powerUpRewardQuantity(rewardMessage ? rewardMessage->powerUpRewardQuantity : 0),
      _currencyReward(Currency::GameCurrencyReward::CreateGameCurrencyReward(
          rewardMessage ? rewardMessage->currencyReward : nullptr)) {
  const auto factory = Rewards::RewardFactoryManager::GetFactory();
  _displayRewards = factory->MakeRewardsWithDescriptor(*Descriptor(_currencyReward));
  // The power-ups are drawn on collection; until then they show as a crate of as many as will be
  // drawn, which stops where the draws do.
  const int shown = Core::PowerUpDraws::DrawsOfPart(powerUpsBefore, _powerUpRewardQuantity);
  if (shown >= 1) _displayRewards.push_back(New<TournamentPowerUpReward>(shown));
}

UserTournamentRewardItems::UserTournamentRewardItems(
    Ref<PowerUps::IPowerUpGenerator> powerUpGenerator, int quantity,
    Ref<Currency::ICurrencyReward> currencyReward)
    : _powerUpGenerator(std::move(powerUpGenerator)),
      _powerUpRewardQuantity(quantity),
      _currencyReward(std::move(currencyReward)) {}

Ref<UserTournamentRewardItems> UserTournamentRewardItems::CreateCombinedRewards(
    const UserTournamentRewardItems& items1, const UserTournamentRewardItems& items2) {
  // A bracket's team prize is absent when the team lost: the null reward adds nothing to the
  // player's own prize, and mustn't swallow it.
  const auto& first = items1._currencyReward;
  const auto& second = items2._currencyReward;
  Ref<Currency::ICurrencyReward> sum;
  if (!Currency::IsValid(first)) {
    sum = second;
  } else if (!Currency::IsValid(second)) {
    sum = first;
  } else {
    sum = first->AddReward(*second);
  }
  return Ref<UserTournamentRewardItems>(New<UserTournamentRewardItems>(
      items1._powerUpGenerator,
      SaturateToInt(int64_t{std::max(0, items1._powerUpRewardQuantity)} +
                    std::max(0, items2._powerUpRewardQuantity)),
      sum ? sum : Currency::NullCurrencyReward::Instance()));
}

bool UserTournamentRewardItems::CanCollectRewards() const {
  return _powerUpGenerator && _powerUpGenerator->CanGeneratePowerUp();
}

bool UserTournamentRewardItems::CollectRewards(const std::string& drawText,
                                               const SetRewardsCallback& setRewards) {
  if (!CanCollectRewards()) return false;
  const int64_t now = Core::TimeUtils::Now();
  const auto powerUps = _powerUpGenerator->GeneratePowerUps(drawText, _powerUpRewardQuantity);
  const auto currencies = Currency::ToMessage(_currencyReward);
  if (setRewards) setRewards(currencies, powerUps, now);

  const auto factory = Rewards::RewardFactoryManager::GetFactory();
  Rewards::Apply(factory->MakeRewardsWithDescriptor(*Descriptor(_currencyReward)));
  // The drawn power-ups go to the default power-up handler, the one that the generator draws them
  // from, rather than through rewards that the factory makes, which would store them with the
  // game's own manager whichever handler they were drawn from. Like the currencies, a power-up that
  // fails as it is stored is logged and passed over: the others are stored, and the claim that
  // tells the server goes all the same.
  if (const auto handler = PowerUps::RandomPowerUpGenerator::DefaultPowerUpHandler()) {
    TellEach(powerUps,
             [&](const auto& drawn) { handler->CollectPowerUp(drawn.first, drawn.second); });
  }
  return true;
}

Ref<NullUserTournamentRewardData> NullUserTournamentRewardData::Instance() {
  static Static<Ref<NullUserTournamentRewardData>> instance;
  if (!*instance) *instance = New<NullUserTournamentRewardData>();
  return *instance;
}

UserTournamentRewardData::UserTournamentRewardData(
    Ref<UserTournamentRewardMessage> message, Ref<PowerUps::IPowerUpGenerator> powerUpGenerator)
    : _message(message ? std::move(message) : New<UserTournamentRewardMessage>()),
      _rewardItems(New<UserTournamentRewardItems>(_message->rewards, std::move(powerUpGenerator))) {
}

bool UserTournamentRewardData::CollectRewards() {
  auto claim = New<CollectTournamentRewardChangeEventMessage>(_message->tournamentId);
  const bool collected = _rewardItems->CollectRewards(
      Core::PowerUpDraws::PrizeText(Core::PowerUpDraws::PrizeKind::Regular, _message->tournamentId),
      [&](Ref<GameCurrencyAmountGroupMessage> currencies, const PowerUps::PowerUpCounts& powerUps,
          int64_t time) { claim->SetRewards(std::move(currencies), powerUps, time); });
  if (!collected) return false;
  Core::QueueEvent(claim);
  return true;
}

Ref<IUserTournamentRewardData> UserTournamentRewardMap::LoadRewardDataByTournamentId(
    int tournamentId) {
  const auto found = _map.find(tournamentId);
  if (found == _map.end()) return NullUserTournamentRewardData::Instance();
  return found->second;
}

std::vector<Ref<IUserTournamentRewardData>> UserTournamentRewardMap::LoadRewardsForGroupId(
    int tournamentGroupId) {
  std::vector<Ref<IUserTournamentRewardData>> rewards;
  const auto group = _groupRewardMap.find(tournamentGroupId);
  if (group == _groupRewardMap.end()) return rewards;
  for (const int id : group->second) rewards.push_back(LoadRewardDataByTournamentId(id));
  return rewards;
}

int UserTournamentRewardMap::GetNumberOfTournamentRewardsForGroupId(int tournamentGroupId) {
  const auto group = _groupRewardMap.find(tournamentGroupId);
  return group == _groupRewardMap.end() ? 0 : static_cast<int>(group->second.size());
}

void UserTournamentRewardMap::RemoveTournamentReward(
    const Ref<IUserTournamentRewardData>& rewardData) {
  const int tournamentId = rewardData->TournamentId();
  if (const auto& data = Data()) {
    auto& values = data->values;
    // A tournament sent twice is shown, and collected, by its later record: that is the one that
    // goes, or a restart would offer the prize that was just collected once more.
    const auto own = As<UserTournamentRewardData>(rewardData);
    auto found = own ? std::find(values.begin(), values.end(), own->Message()) : values.end();
    if (found == values.end()) {
      found = std::find_if(values.begin(), values.end(), [&](const auto& value) {
        return value && value->tournamentId == tournamentId;
      });
    }
    if (found != values.end()) values.erase(found);
  }
  if (const auto group = _groupRewardMap.find(rewardData->TournamentGroupId());
      group != _groupRewardMap.end()) {
    const auto first = std::find(group->second.begin(), group->second.end(), tournamentId);
    if (first != group->second.end()) group->second.erase(first);
  }
  _map.erase(tournamentId);
}

void UserTournamentRewardMap::HandleDataUpdated(const Ref<UserTournamentRewardListMessage>& data) {
  _map.clear();
  _groupRewardMap.clear();
  if (!data) return;
  const auto generator = New<PowerUps::RandomPowerUpGenerator>(0);
  for (const auto& value : data->values) {
    if (!value) continue;
    _map[value->tournamentId] = New<UserTournamentRewardData>(value, generator);
    _groupRewardMap[value->tournamentGroupId].push_back(value->tournamentId);
  }
}

namespace TournamentRewardListExtensions {

void SwapToUpscaledTournamentIcons(std::vector<Game::RewardItemViewDataSource>& rewardList) {
  static const std::pair<const char*, const char*> kSwaps[] = {
      {"icon_coin.png", "icon_coins__tournament_reward.png"},
      {"icon_gem.png", "raffle_reward_icon_gem__tournament_reward.png"},
      {"icon_key.png", "icon_keys__tournament_reward.png"},
      {"icon_ticket.png", "ticket-stack_tournament_reward.png"},
  };
  for (auto& row : rewardList) {
    for (const auto& [from, to] : kSwaps) {
      if (row.RewardImage == from) {
        row.RewardImage = to;
        break;
      }
    }
  }
}

}  // namespace TournamentRewardListExtensions
}  // namespace Tarnix::Game::Tournament
