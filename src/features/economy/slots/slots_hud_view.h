#pragma once

#include <utility>

#include "base/subscription.h"
#include "engine/animation/state_behaviour.h"
#include "engine/scene/component.h"
#include "ui/views/configurable.h"

namespace Tarnix::Game::Slots {

class ISlotsHUDViewDelegate : public virtual Object {
 public:
  virtual void OnSlotsButtonPressed() = 0;
};

/// The slot machine's button on a HUD.
class SlotsHUDView final : public Behaviour, public UI::IConfigurable<Ref<ISlotsHUDViewDelegate>> {
 public:
  static void Describe(Fields<SlotsHUDView>& fields);

  void Configure(const Ref<ISlotsHUDViewDelegate>& delegate) override { _delegate = delegate; }
  /// Lets go of `owner`, if it still answers the button: the button stays in its HUD, which is
  /// kept for the next visit.
  void Release(const ISlotsHUDViewDelegate* owner) {
    if (_delegate.Get() == owner) _delegate = nullptr;
  }
  void OnSlotButtonPressed();

 private:
  Ref<ISlotsHUDViewDelegate> _delegate;
};

/// Opens the slot machine from the lobby's or the world map's HUD, which present and dismiss it.
class SlotsHUDViewController final : public ISlotsHUDViewDelegate {
 public:
  void Present(const Ref<SlotsHUDView>& view);
  void Dismiss() {
    if (const auto view = std::exchange(_view, nullptr)) view->Release(this);
  }
  void OnSlotsButtonPressed() override;

 private:
  Ref<SlotsHUDView> _view;
};

/// On a state of the application graph: offers the free spin by itself once the slots' tutorial
/// has been played.
class ShowSlotsStateMachineBehaviour final : public StateBehaviour {
 public:
  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
  void OnStateExit(Animator& animator, const AnimatorStateInfo& state, int layer) override;

 private:
  static bool FreeSpinAvailable();
  void HandleTutorialComplete(int tutorialId);
  void TryFreeSpin();

  Subscription _tutorialComplete;
};

}  // namespace Tarnix::Game::Slots
