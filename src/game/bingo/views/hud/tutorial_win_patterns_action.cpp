// The tutorial action that explains the room's winning patterns, until the player goes on.

#include "features/tutorials/tutorial_action.h"
#include "game/bingo/views/hud/tutorial_win_patterns.h"

namespace Tarnix::Tutorials::Actions {

class TutorialActionShowWinPatternsView final : public TutorialAction {
 public:
  void OnActionStarted() override {
    // Started again before its end: the earlier dialog goes, as its end would take it, and what
    // it says of itself as it goes speaks for that entry only.
    const auto earlier = std::exchange(_viewController, nullptr);
    if (earlier && RevertsOnEnded() && !_isDialogDismissed) earlier->Dismiss();
    _isDialogDismissed = false;
    _isDialogShown = false;
    const int entry = ++_entry;
    _viewController =
        New<Game::Bingo::TutorialWinPatternsViewController>(BindWeak(this,
                                                                     [this, entry] {
                                                                       if (entry == _entry)
                                                                         OnViewDismiss();
                                                                     }),
                                                            BindWeak(this, [this, entry] {
                                                              if (entry == _entry) OnViewShown();
                                                            }));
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
  int _entry = 0;
};

REGISTER_TUTORIAL_ACTION(Shared, TutorialActionShowWinPatternsView, "ShowWinPatternsView");

}  // namespace Tarnix::Tutorials::Actions
