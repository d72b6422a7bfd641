#include "features/tutorials/tutorial_view_action.h"

#include "features/tutorials/tutorial_manager.h"

namespace Tarnix::Tutorials {

// The action's own callback may not keep it alive: the queue does that.
TutorialViewAction::TutorialViewAction(int tutorialId, TutorialEndCallback onTutorialEndCallback)
    : PresentViewAction(BindWeak(this, &TutorialViewAction::ShowTutorial)),
      _tutorialId(tutorialId),
      _onTutorialEndCallback(std::move(onTutorialEndCallback)) {}

bool TutorialViewAction::Equals(const Ref<UI::IPresentationAction>& other) const {
  if (other.Get() == this) return true;
  const auto twin = As<TutorialViewAction>(other);
  return twin && twin->_tutorialId == _tutorialId;
}

void TutorialViewAction::ShowTutorial() {
  _tutorialEnds += TutorialManager::TutorialComplete().Subscribe(
      BindWeak(this, &TutorialViewAction::OnTutorialEnd));
  _tutorialEnds += TutorialManager::TutorialSkipped().Subscribe(
      BindWeak(this, &TutorialViewAction::OnTutorialEnd));
  // A cancelled one has ended as well: the player left what it needed, and the queue goes on.
  _tutorialEnds += TutorialManager::TutorialCancelled().Subscribe(
      BindWeak(this, &TutorialViewAction::OnTutorialEnd));
  // A tutorial that doesn't start would never end, and would hold every dialog back with it.
  if (!TutorialManager::Instance()->PlayTutorial(_tutorialId)) OnTutorialEnd(_tutorialId);
}

// Once: a play that fails as it starts is heard cancelled and then answers that it didn't start.
void TutorialViewAction::OnTutorialEnd(int tutorialId) {
  if (tutorialId != _tutorialId || _tutorialEnds.Empty()) return;
  _tutorialEnds.Clear();
  if (_onTutorialEndCallback) _onTutorialEndCallback(this);
}

}  // namespace Tarnix::Tutorials
