#pragma once

#include "engine/forward.h"
#include "engine/scene/component.h"
#include "game_data/currency/reward.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"

namespace Tarnix::Game {

/// What a list shows of one reward.
struct RewardItemViewDataSource {
  static std::vector<RewardItemViewDataSource> MakeListFromRewards(
      const Rewards::RewardList& rewards);
  /// Its count, or for a customization its name.
  static std::string GetDisplayText(const Ref<Rewards::IReward>& reward);

  std::string DisplayText;
  std::string RewardImage;
};

/// One place in a list of rewards.
struct RewardItemOutlets {
  static void Describe(Fields<RewardItemOutlets>& fields);

  Ref<SceneObject> rewardContainer;
  Ref<UI::FontController> displayTextLabel;
  Ref<Image> rewardImage;
};

/// Shows rewards in a fixed number of places, and hides the places that are left over.
class RewardItemViewList final : public Behaviour,
                                 public UI::IConfigurable<std::vector<RewardItemViewDataSource>> {
 public:
  static void Describe(Fields<RewardItemViewList>& fields);

  void Configure(const std::vector<RewardItemViewDataSource>& dataSources) override;

  /// The place of the first reward; the rest follow and wrap round.
  int ItemViewOffset = 0;

 private:
  std::vector<RewardItemOutlets> _rewardItemViews;
};

}  // namespace Tarnix::Game
