#pragma once

#include <string>

#include "base/subscription.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"

namespace Tarnix::Game::BingoEvents {

struct MysteryPuzzleTabConfig {
  bool IsSelected = false;
  bool IsComplete = false;
  bool IsLocked = false;
  /// The tab doesn't read it.
  bool ShouldShowProgressText = false;
  std::string ProgressText;
};

/// The tab of one task of a puzzle: done, locked or under way with its count of pieces.
class MysteryPuzzleTab final : public Behaviour, public UI::IConfigurable<MysteryPuzzleTabConfig> {
 public:
  static void Describe(Fields<MysteryPuzzleTab>& fields);

  void Configure(const MysteryPuzzleTabConfig& config) override;
  /// Whether the toggle's last change came from a touch.
  bool WasTouched() const;
  Toggle& GetToggle() const { return *_toggle; }
  /// Told of every change of the toggle that a touch made.
  void SetOnTouched(Delegate<void()> onTouched) { _onTouched = std::move(onTouched); }
  void HandleToggleValueChanged();

 private:
  Ref<SceneObject> _selectedSprite;
  Ref<SceneObject> _notSelectedSprite;
  Ref<SceneObject> _completeContainer;
  Ref<SceneObject> _incompleteContainer;
  Ref<SceneObject> _lockedContainer;
  Ref<UI::FontController> _incompleteText;
  Ref<Toggle> _toggle;
  Ref<CanvasGroup> _offCanvasGroup;
  float _offCanvasGroupLockedAlpha = 0.5f;
  float _offCanvasGroupUnlockedAlpha = 1;
  Delegate<void()> _onTouched;
};

}  // namespace Tarnix::Game::BingoEvents
