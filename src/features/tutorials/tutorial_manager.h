#pragma once

#include "base/multicast.h"
#include "base/static.h"
#include "core/lifecycle/managed_singleton.h"

// TODO(tutorials): the manager and the first-time tutorial. Until then none ever plays. The
// winning-patterns step shows Bingo::TutorialWinPatternsViewController, presented Immediate.
namespace Tarnix::Tutorials {

class TutorialManager final : public Core::ManagedSingleton<TutorialManager> {
 public:
  /// With the tutorial's id.
  static Multicast<void(int)>& TutorialComplete() { return *_tutorialComplete; }
  /// With the tutorial's id, when the player leaves it before its end.
  static Multicast<void(int)>& TutorialSkipped() { return *_tutorialSkipped; }

  bool PlayTutorial(int tutorialId) { return false; }
  bool IsTutorialComplete(int tutorialId) const { return false; }
  bool IsUserInTutorial(int tutorialId) const { return false; }
  void CancelCurrentTutorial() {}

 private:
  static inline Static<Multicast<void(int)>> _tutorialComplete;
  static inline Static<Multicast<void(int)>> _tutorialSkipped;
};

class FTUE {
 public:
  static Multicast<void()>& OnCancelTutorial() { return *_onCancelTutorial; }
  static void StartIfNecessary() {}

 private:
  static inline Static<Multicast<void()>> _onCancelTutorial;
};

}  // namespace Tarnix::Tutorials
