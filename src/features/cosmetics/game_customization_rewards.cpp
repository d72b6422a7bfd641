/*
 * Turns a customization id into a reward in two ways: a factory entry makes a reward for display
 * from a descriptor, and a handler grants the item and describes it for the player. The display
 * reward stores just the id and looks its item up when a text or sprite is asked for.
 */
#include "features/cosmetics/game_customization_rewards.h"

#include "base/format.h"
#include "client/models/app_strings.h"
#include "features/cosmetics/game_customization_manager.h"
#include "features/economy/rewards/app_reward_descriptor.h"
#include "features/economy/rewards/app_rewards.h"
#include "game_data/limited_time_events/limited_time_event_manager.h"

namespace Tarnix::Rewards {
namespace {

auto LoadCustomization(int customizationId) {
  return Game::GameCustomization::GameCustomizationManagerLocator::GetManager()
      ->LoadByCustomizationId(customizationId);
}

void AddGameCustomizationReward(const IAppRewardDescriptor& descriptor, RewardList& rewards) {
  const int id = descriptor.GameCustomizationId();
  // An id of 0 or below, or one without a valid item, adds no reward to the list.
  if (id > 0 && IsValid(LoadCustomization(id))) rewards.push_back(New<GameCustomizationReward>(id));
}

bool IsGameCustomizationReward(const IReward& reward) {
  return Is<GameCustomizationReward>(&reward);
}

const AppRewardFactory::Kind kLooks{2, &AddGameCustomizationReward, &IsGameCustomizationReward};

}  // namespace

std::string GameCustomizationReward::DisplayText() const {
  // The text belongs to the category and not to the item: category 3 reads
  // GAME_CUSTOMIZATION:CATEGORY:3:REWARD_DISPLAY_TEXT.
  const int category = static_cast<int>(LoadCustomization(_customizationId)->Category());
  return Core::AppStrings::Instance()->StringForKey(
      Format("GAME_CUSTOMIZATION:CATEGORY:{0}:REWARD_DISPLAY_TEXT", category));
}

std::string GameCustomizationReward::DisplaySpriteName() const {
  return LoadCustomization(_customizationId)->DisplayImage();
}

}  // namespace Tarnix::Rewards

namespace Tarnix::Game::GameCustomization {

Rewards::DescriptorList GameCustomizationRewardHandler::GrantReward(
    const Rewards::RewardQuantity& rewardQuantity) {
  const auto manager = GameCustomizationManagerLocator::GetManager();
  if (!manager->GameCustomizationEnabledForUser()) return {};
  // The grant comes first, so the description is made from the ownership and gained time as they
  // stand after it.
  manager->AddGameCustomization(rewardQuantity.GetReward().Value());
  return GetRewardDescriptor(rewardQuantity);
}

Rewards::DescriptorList GameCustomizationRewardHandler::GetRewardDescriptor(
    const Rewards::RewardQuantity& rewardQuantity) {
  const auto manager = GameCustomizationManagerLocator::GetManager();
  if (!manager->GameCustomizationEnabledForUser()) return {};

  const int id = rewardQuantity.GetReward().Value();
  const auto describe = [id]() -> Rewards::DescriptorList {
    const auto descriptor = New<Rewards::AppRewardDescriptor>();
    descriptor->SetGameCustomizationId(id);
    return {descriptor};
  };
  if (!manager->UserOwnsGameCustomization(id)) return describe();

  const int64_t gained = manager->GetUserGameCustomizationGainedTime(id);
  const auto events = LimitedTimeEvents::LimitedTimeEventManagerLocator::GetManager();
  for (const auto& event : events->ActiveEventsUserCanParticipateIn()) {
    // Both ends count: for an event from 100 to 200, an item gained at 100 or 200 is described,
    // and one gained at 201 is not.
    if (int64_t{event->StartTime()} <= gained && gained <= int64_t{event->EndTime()})
      return describe();
  }
  return {};
}

}  // namespace Tarnix::Game::GameCustomization
