#pragma once

#include <utility>

#include "features/tutorials/tutorial_action.h"

namespace Tarnix::Tutorials {

/// An action that hides something the game counts hidings of, through the two calls that add and
/// give back one count. It is counted once however often it starts before its end: one started
/// again holds the one count that its end gives back (a scene change, which sets the count to 0,
/// lets it count again).
template <auto Disable, auto Enable, auto IsDisabled>
class CountedHiderAction : public TutorialAction {
 public:
  void OnActionStarted() override {
    if (RevertsOnEnded() && std::exchange(_hiding, true) && IsDisabled()) return;
    Disable();
  }
  void OnActionEnded() override {
    _hiding = false;
    Enable();
  }

 private:
  bool _hiding = false;
};

}  // namespace Tarnix::Tutorials
