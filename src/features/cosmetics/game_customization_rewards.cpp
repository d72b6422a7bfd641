#include "features/cosmetics/game_customization_rewards.h"

#include "client/models/app_strings.h"
#include "engine/animation/graph_placement.h"
#include "engine/authoring/fields.h"
#include "features/cosmetics/game_customization_manager.h"
#include "features/economy/rewards/app_reward_descriptor.h"
#include "features/events/limited_time_event_manager.h"
#include "game/data/app_shared_strings.h"
#include "game/data/rooms/room.h"
#include "ui/dialogs/message_dialog.h"

namespace Tarnix::Game::GameCustomization {

REGISTER_STATE_BEHAVIOUR(GameCustomizationDownloadCheckBehaviour, "bingo_room");

Rewards::DescriptorList GameCustomizationRewardHandler::GrantReward(
    const Rewards::RewardQuantity& rewardQuantity) {
  const auto manager = GameCustomizationManagerLocator::GetManager();
  if (!manager->GameCustomizationEnabledForUser()) return {};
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
    if (int64_t{event->StartTime()} <= gained && gained <= int64_t{event->EndTime()})
      return describe();
  }
  return {};
}

bool GameCustomizationDownloadCheckBehaviour::AreSelectedItemsDownloaded(const Ref<IRoom>& room) {
  const auto manager = GameCustomizationManagerLocator::GetManager();
  for (const auto& category : manager->GetSortedGameCustomizationCategories()) {
    if (!IsDownloaded(SelectedGameCustomizationForRoom(*manager, category->Type(), room)))
      return false;
  }
  return true;
}

void GameCustomizationDownloadCheckBehaviour::HandleStateEntered() {
  AppStateMachineBehaviour::HandleStateEntered();
  const Ref<IRoom> room = DataSource() ? DataSource()->Room() : nullptr;
  if (AreSelectedItemsDownloaded(room)) {
    Continue();
  } else {
    ShowErrorDialog();
  }
}

void GameCustomizationDownloadCheckBehaviour::ShowErrorDialog() {
  UI::MessageViewController::Present({
      .header = AppSharedStrings::GeneralErrorMessageHeader(),
      .message = Core::AppStrings::Instance()->StringForKey(
          "GAME_CUSTOMIZATION:GAME_START:DOWNLOAD_ERROR_MESSAGE_TEXT"),
      .positiveButtonText = AppSharedStrings::GeneralTextOk(),
      .confirmPositiveCallback = Bind(this, &GameCustomizationDownloadCheckBehaviour::Continue),
  });
}

void GameCustomizationDownloadCheckBehaviour::Continue() {
  GetAnimatorWrapper().SetTrigger(kGameCustomizationDownloadCheckComplete);
}

}  // namespace Tarnix::Game::GameCustomization
