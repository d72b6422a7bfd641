#pragma once

#include <string>

#include "base/delegate.h"
#include "engine/scene/component.h"
#include "game/bingo/views/hud/win_pattern_cycle_view_controller.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/views/view_events.h"

namespace Tarnix::UI {}

// The winning patterns shown large in a dialog, for the tutorial that teaches them.
namespace Tarnix::Game::Bingo {

class WinPatternCycleViewController;

class ITutorialWinPatternsViewDelegate : public virtual Object {
 public:
  virtual void OnContinueButtonPressed() = 0;
  /// The container is a named view manager that the patterns' panel shows in.
  virtual void PresentWinPatterns(const Ref<SceneObject>& container) = 0;
};

class TutorialWinPatternsView final : public Behaviour, public UI::IViewShowBeginSubscriber {
 public:
  static void Describe(Fields<TutorialWinPatternsView>& fields);

  void SetViewDelegate(Ref<ITutorialWinPatternsViewDelegate> viewDelegate) {
    _viewDelegate = std::move(viewDelegate);
  }
  void OnViewShowBegin(SceneObject& view) override;

 private:
  void OnWake() override;
  void OnDestroy() override;
  void OnContinueButtonPressed();

  Ref<SceneObject> _winPatternsContainer;
  Ref<ITutorialWinPatternsViewDelegate> _viewDelegate;
  Subscription _viewEvents;
};

/// The dialog "winning_patterns_dialog": the current room's pattern groups, each stepping through
/// its patterns, until the player goes on.
class TutorialWinPatternsViewController final : public UI::DialogController,
                                                public IWinPatternCycleViewControllerDataSource,
                                                public ITutorialWinPatternsViewDelegate,
                                                public UI::IViewShowBeginSubscriber {
 public:
  static constexpr char kPrefabName[] = "winning_patterns_dialog";
  static constexpr char kWinPatternCycleViewPrefabName[] = "bingo_win_patterns_big_horizontal_view";
  static constexpr char kWinPatternGridPrefabName[] = "winning_patterns_big_grid_biew";
  static constexpr char kWinPatternHighlightedTilePrefabName[] =
      "winning_patterns_big_high_light_view";

  /// Either may be empty.
  TutorialWinPatternsViewController(Delegate<void()> viewDismissed, Delegate<void()> viewShown);

  /// Closes it; the next dialog waits until it has gone.
  void Dismiss() { Close(); }

  void OnContinueButtonPressed() override { Dismiss(); }
  void PresentWinPatterns(const Ref<SceneObject>& container) override;
  void OnViewShowBegin(SceneObject& view) override;

  std::vector<int> TileIndicesForWinPatternId(int winPatternId) const override;
  std::vector<int> WinPatternForGroup(int groupIndex) const override;
  int WinPatternGroupCount() const override;
  std::string ViewPrefabName() const override { return kWinPatternCycleViewPrefabName; }
  std::string WinPatternContainerName() const override { return _winPatternsContainerName; }
  std::string GridPrefabName() const override { return kWinPatternGridPrefabName; }
  std::string HighlightedTilePrefabName() const override {
    return kWinPatternHighlightedTilePrefabName;
  }

 private:
  void OnViewCreated(UI::Dialog& dialog) override;
  /// None: only Continue, or the step that asked for it, closes it, as the tutorial waits on it.
  void BindBackButton(UI::ViewOwner&) override {}
  void OnDismissed() override;

  // The dialog while it exists is the presenter's.
  Ref<WinPatternCycleViewController> _winPatternCycleVC;
  std::string _winPatternsContainerName;

  Delegate<void()> _viewDismissed;
  Delegate<void()> _viewShown;
};

}  // namespace Tarnix::Game::Bingo
