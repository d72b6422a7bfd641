#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace Tarnix::Quests {

/// Marks a control that the goals' banner along the foot of the screen rises above while both
/// show, such as the lobby's Play: a banner over it would take the tap meant for it.
class QuestBannerKeepsClear final : public Behaviour {
 public:
  static void Describe(Fields<QuestBannerKeepsClear>& fields);
  /// The marked controls that are active now.
  static std::vector<Ref<RectTransform>> Showing();

  void OnEnable() override;
  void OnDisable() override;
};

/// On the banner's view, which fills the screen: lifts it until its panel stands `gap` above every
/// marked control beneath it, wherever its animation has it.
class QuestBannerRisesClear final : public Behaviour {
 public:
  static void Describe(Fields<QuestBannerRisesClear>& fields);

  void OnLateFrame() override;

 private:
  Ref<RectTransform> _panel;
  float _gap = 8;
  float _lift = 0;  // in the view's own units, as it is now
};

}  // namespace Tarnix::Quests
