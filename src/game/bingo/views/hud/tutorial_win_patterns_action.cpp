// The tutorial action that explains the room's winning patterns, until the player goes on.

#include "features/tutorials/tutorial_action.h"
#include "game/bingo/views/hud/tutorial_win_patterns.h"

namespace Tarnix::Tutorials::Actions {

class TutorialActionShowWinPatternsView final : public TutorialAction {
 public:
  void OnActionStarted() override {
    _isDialogDismissed = false;
    _isDialogShown = false;
    _viewController = New<Game::Bingo::TutorialWinPatternsViewController>(
        BindWeak(this, &TutorialActionShowWinPatternsView::OnViewDismiss),
        BindWeak(this, &TutorialActionShowWinPatternsView::OnViewShown));
    UI::DialogController::Present(_viewController, UI::ViewPresentation::Immediate);
  }
  void OnActionEnded() override {
    if (_viewController && !_isDialogDismissed) _viewController->Dismiss();
  }
  bool IsExitConditionMet() override { return _isDialogDismissed; }
  bool IsFinishedLoading() override { return _isDialogShown; }

 private:
  void OnViewDismiss() {
    _isDialogDismissed = true;
    // A dialog that never showed (it failed to load) must not hold the step.
    _isDialogShown = true;
  }
  void OnViewShown() { _isDialogShown = true; }

  Ref<Game::Bingo::TutorialWinPatternsViewController> _viewController;
  bool _isDialogDismissed = false;
  bool _isDialogShown = false;
};

REGISTER_TUTORIAL_ACTION(Shared, TutorialActionShowWinPatternsView, "ShowWinPatternsView");

}  // namespace Tarnix::Tutorials::Actions
