#pragma once

#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/canvas_group.h"

namespace Tarnix::Quests {

/// Marks what the goals' banner along the foot of the screen keeps clear of while both show, such
/// as the lobby's Play and bottom bar or a card picker: a banner over it would hide it, or take
/// the tap meant for it.
class QuestBannerKeepsClear final : public Behaviour {
 public:
  static void Describe(Fields<QuestBannerKeepsClear>& fields);
  /// The marked controls that are active now.
  static std::vector<Ref<RectTransform>> Showing();

  void OnEnable() override;
  void OnDisable() override;
};

/// Marks a control that the banner must neither cover nor take a tap from wherever it stands, such
/// as a card's BINGO! button: a round's cards fill the screen down to its foot, and a claim can't
/// wait for the banner to go.
class QuestBannerGivesWay final : public Behaviour {
 public:
  static void Describe(Fields<QuestBannerGivesWay>& fields);
  /// Whether one of them is active now.
  static bool AnyShowing();

  void OnEnable() override;
  void OnDisable() override;
};

/// On the banner's view, which fills the screen: one rule for where the banner stands. It stands
/// along the screen's foot, unless a marked control reaches into the band that it takes there
/// (its own height and a gap above and below), or a control that it gives way to shows; then it
/// stands at the screen's top instead, over the top bar, `topGap` below the edge, and lets every
/// tap through to what lies under it: it goes by itself, so no tap on it is needed.
class QuestBannerRisesClear final : public Behaviour {
 public:
  static void Describe(Fields<QuestBannerRisesClear>& fields);

  void OnLateFrame() override;
  /// Whether it stands at the top and lets taps through now.
  bool GivesWay() const { return _givingWay; }

 private:
  Ref<RectTransform> _panel;
  Ref<CanvasGroup> _panelGroup;
  float _gap = 8;
  float _topGap = 4;
  float _lift = 0;  // in the view's own units, as it is now
  bool _givingWay = false;
};

}  // namespace Tarnix::Quests
