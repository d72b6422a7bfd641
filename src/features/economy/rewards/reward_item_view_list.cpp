/*
 * Turns rewards into pairs of text and picture name, and lays these out over a fixed set of places
 * bound through `Describe`. `MakeListFromRewards` keeps the order of the rewards, and `Configure`
 * then finds a place for each index from `ItemViewOffset`. Every call sets all the places again,
 * so a list can be reused without clearing it first.
 */
#include "features/economy/rewards/reward_item_view_list.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/format.h"
#include "base/lists.h"
#include "engine/authoring/fields.h"
#include "engine/ui/image.h"
#include "features/economy/rewards/app_rewards.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Game {

std::vector<RewardItemViewDataSource> RewardItemViewDataSource::MakeListFromRewards(
    const Rewards::RewardList& rewards) {
  std::vector<RewardItemViewDataSource> list;
  for (const auto& reward : rewards)
    list.push_back({GetDisplayText(reward), reward->DisplaySpriteName()});
  return list;
}

std::string RewardItemViewDataSource::GetDisplayText(const Ref<Rewards::IReward>& reward) {
  const bool isNamed =
      Rewards::GetRewardDisplayTextType(reward) == RewardItemViewDisplayTextType::RewardName;
  return isNamed ? reward->DisplayText() : ToText(reward->Count(), "n0");
}

void RewardItemOutlets::Describe(Fields<RewardItemOutlets>& fields) {
  fields.Required("rewardContainer", &RewardItemOutlets::rewardContainer);
  fields.Required("displayTextLabel", &RewardItemOutlets::displayTextLabel);
  fields.Required("rewardImage", &RewardItemOutlets::rewardImage);
}

void RewardItemViewList::Describe(Fields<RewardItemViewList>& fields) {
  fields.Required("rewardItemViews", &RewardItemViewList::_rewardItemViews);
  fields.Optional("itemViewOffset", &RewardItemViewList::ItemViewOffset);
}
REGISTER_TYPE(RewardItemViewList);

void RewardItemViewList::Configure(const std::vector<RewardItemViewDataSource>& dataSources) {
  const int places = Count(_rewardItemViews);
  for (int i = 0; i < places; ++i) {
    // The second `+ places` keeps the index from going negative, as `%` keeps the sign of its left
    // side. With 5 places and an offset of -1, reward 0 goes to (0 - 1 + 5) % 5 = 4 and reward 1
    // to place 0. With no places the loop never runs, so nothing is divided by zero.
    const RewardItemOutlets& place =
        _rewardItemViews[(i + ItemViewOffset % places + places) % places];
    // Set before the skip below, so that a place left over from a longer list is hidden. Rewards
    // beyond the number of places are not shown.
    place.rewardContainer->SetActive(IsIndexOf(dataSources, i));
    if (!IsIndexOf(dataSources, i)) continue;

    const RewardItemViewDataSource& reward = dataSources[i];
    place.displayTextLabel->SetText(reward.DisplayText);
    // A reward without a picture must not show the one that was here before.
    place.rewardImage->SetEnabled(!reward.RewardImage.empty());
    Core::SpriteBehaviourExtensions::AsyncLoadSprite(place.rewardImage, reward.RewardImage, nullptr,
                                                     true, true);
  }
}

}  // namespace Tarnix::Game
