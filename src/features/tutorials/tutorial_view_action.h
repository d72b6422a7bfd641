#pragma once

#include "base/subscription.h"
#include "ui/presentation/present_view_actions.h"

namespace Tarnix::Tutorials {

/// A tutorial's turn in the presentation queue: it plays the tutorial when its turn comes, and
/// tells its owner once the tutorial is over, so that the owner removes it. Two are equal when they
/// are for the same tutorial, whatever their callbacks.
class TutorialViewAction final : public UI::PresentViewAction {
 public:
  using TutorialEndCallback = Delegate<void(const Ref<UI::IPresentationAction>&)>;

  TutorialViewAction(int tutorialId, TutorialEndCallback onTutorialEndCallback);

  int TutorialId() const { return _tutorialId; }
  bool Equals(const Ref<UI::IPresentationAction>& other) const override;

 private:
  void ShowTutorial();
  void OnTutorialEnd(int tutorialId);

  int _tutorialId;
  TutorialEndCallback _onTutorialEndCallback;
  Subscriptions _tutorialEnds;
};

}  // namespace Tarnix::Tutorials
