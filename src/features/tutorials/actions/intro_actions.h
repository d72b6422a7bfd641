#pragma once

#include "features/tutorials/tutorial_action.h"
#include "features/tutorials/tutorial_action_info.h"

namespace Tarnix::Game::Bingo {
class GameTypeIntroViewController;
}

// The tutorial actions that introduce the room the player is in. The room's info button starts
// one without a message: then it holds nothing and the player closes the dialog.
namespace Tarnix::Tutorials::Actions {

/// Shows the introduction of what the current room plays, and waits for its dismissal when the
/// message asks for it. The game type's and the tournament's introductions are the same action
/// but for the controller that they make from the room, so their `_viewController` and
/// `_dialogInfo` are kept here, once.
class IntroDialogAction : public TutorialAction, public ITutorialActionDialogDataSource {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override;
  void OnActionStarted() override;
  void OnActionEnded() override;
  bool IsExitConditionMet() override { return _dialogInfo.IsExitConditionMet(); }

  bool IsViewShown() const override;
  bool IsViewDismissed() const override;

 protected:
  virtual Ref<Game::Bingo::GameTypeIntroViewController> MakeController(int roomId) const = 0;

 private:
  Ref<Game::Bingo::GameTypeIntroViewController> _viewController;
  TutorialActionDialogInfo _dialogInfo{*this};
};

/// The room's game type, with the room's host.
class TutorialActionShowGameTypeIntroDialog final : public IntroDialogAction {
 protected:
  Ref<Game::Bingo::GameTypeIntroViewController> MakeController(int roomId) const override;
};

/// The room's tournament, without a host.
class TutorialActionShowTournamentIntroDialog final : public IntroDialogAction {
 protected:
  Ref<Game::Bingo::GameTypeIntroViewController> MakeController(int roomId) const override;
};

}  // namespace Tarnix::Tutorials::Actions
