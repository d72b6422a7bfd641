#pragma once

#include "features/tutorials/tutorial_action.h"
#include "features/tutorials/tutorial_action_info.h"

namespace Tarnix::Game::Bingo {
class GameTypeIntroViewController;
}

// The tutorial actions that introduce the room the player is in. The room's info button starts
// one without a message: then it holds nothing and the player closes the dialog.
namespace Tarnix::Tutorials::Actions {

class TutorialActionShowGameTypeIntroDialog final : public TutorialAction,
                                                    public ITutorialActionDialogDataSource {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override;
  void OnActionStarted() override;
  void OnActionEnded() override;
  bool IsExitConditionMet() override { return _dialogInfo.IsExitConditionMet(); }

  bool IsViewShown() const override;
  bool IsViewDismissed() const override;

 private:
  Ref<Game::Bingo::GameTypeIntroViewController> _viewController;
  TutorialActionDialogInfo _dialogInfo{*this};
};

}  // namespace Tarnix::Tutorials::Actions
