#pragma once

#include "features/economy/rewards/reward_manager.h"
#include "game/bingo/room/bingo_room_interfaces.h"
#include "game/data/navigation/app_state_machine_behaviour.h"

// Winning cosmetic items, and the warning before a round whose items aren't downloaded.
namespace Tarnix::Game::GameCustomization {

/// Grants reward type 6, whose value is an item id. While the feature is closed to the player it
/// grants and describes nothing.
class GameCustomizationRewardHandler final : public Rewards::IRewardHandler {
 public:
  Rewards::DescriptorList GrantReward(const Rewards::RewardQuantity& rewardQuantity) override;
  /// An owned item is described only when it was gained during a running event.
  Rewards::DescriptorList GetRewardDescriptor(
      const Rewards::RewardQuantity& rewardQuantity) override;
};

/// A state of the room's graph: it warns once when an item that the round would show isn't
/// downloaded, and leaves on "GameCustomizationDownloadCheckComplete" either way.
class GameCustomizationDownloadCheckBehaviour final : public AppStateMachineBehaviour,
                                                      public Bingo::IBingoRoomState {
 public:
  static constexpr char kGameCustomizationDownloadCheckComplete[] =
      "GameCustomizationDownloadCheckComplete";

  /// Whether the room shows only downloaded items (an override missing from the catalogue counts).
  static bool AreSelectedItemsDownloaded(const Ref<IRoom>& room);

  void ShowErrorDialog();
  void Continue();

 private:
  void HandleStateEntered() override;
};

}  // namespace Tarnix::Game::GameCustomization
