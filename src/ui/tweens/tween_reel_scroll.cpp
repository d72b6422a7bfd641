#include "ui/tweens/tween_reel_scroll.h"

#include "core/scene/game_object_extensions.h"
#include "ui/tweens/tween_controller.h"

namespace Tarnix::UI {

void TweenReelScroll::Describe(Fields<TweenReelScroll>& fields) {
  fields.Inherit<TweenBase>();
  fields.Optional("curve", &TweenReelScroll::TweenScroll);
  fields.Optional("numSymbols", &TweenReelScroll::_numSymbols);
}
REGISTER_TYPE(TweenReelScroll);

void TweenReelScroll::OnWake() {
  TweenBase::OnWake();
  _cachedScrollView = Core::ComponentExtensions::GetRequiredComponent<IReelScrollView>(*this);
  HandleControllerChanged();
}

// Only a reel that found its scroll view hears the completions: one without it takes no step.
void TweenReelScroll::HandleControllerChanged() {
  _complete.Reset();
  if (ParentController() && _cachedScrollView)
    _complete = ParentController()->OnCompleteEvent.Subscribe(
        Bind(this, &TweenReelScroll::HandleOnComplete));
}

void TweenReelScroll::UpdateScrollPositions(float clipTime) {
  const float distance = _startOffset + TweenScroll.Evaluate(clipTime) * TotalDistance();
  _cachedScrollView->UpdateElementPositions(std::exchange(_prevDistance, distance) - distance);
}

void TweenReelScroll::HandleOnComplete() {
  UpdateScrollPositions(1);
  _startOffset += TotalDistance();
}

void TweenReelScroll::UpdateTween(float clipTime) {
  // The last step is the completion's, so that it is taken exactly once.
  if (_cachedScrollView && clipTime < 1) UpdateScrollPositions(clipTime);
}

}  // namespace Tarnix::UI
