/*
 * Shows one round of the tournament as a pooled tile and reports when its one-shot animations end.
 * The controller loads the prefab, then configures the view with itself as both data source and
 * delegate. Labels and state are pulled from the hub by index; the animator's exit events travel
 * back through the view to the controller, which runs the waiting callback. An animation requested
 * before the view arrives is held until it does. Dismiss must come at the end, since it cancels
 * the load or hands the tile back.
 */
#include "features/tournaments/hub/tournament_round_item.h"

#include "assets/templates/prefab_loader.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "ui/animation/animator_state_machine_adapter.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Game::Tournament {

using UI::AnimatorStateEventBitmask;

// The return after the switch covers a value outside the enum, for example one cast from an int,
// and treats it as locked. The strings must match the triggers in the tile's animator.
const char* TriggerName(TournamentRoundAnimationState state) {
  switch (state) {
    case TournamentRoundAnimationState::RoundCompletedIdle:
      return "RoundCompletedIdle";
    case TournamentRoundAnimationState::RoundCompleted:
      return "RoundCompleted";
    case TournamentRoundAnimationState::RoundAvailableIdle:
      return "RoundAvailableIdle";
    case TournamentRoundAnimationState::RoundAvailable:
      return "RoundAvailable";
    case TournamentRoundAnimationState::RoundLockedIdle:
      return "RoundLockedIdle";
  }
  return "RoundLockedIdle";
}

namespace {

// Only the two one-shot states are watched for their end; the idle states have nobody waiting on
// them.
constexpr char kRoundAvailableState[] = "RoundAvailable";
constexpr char kRoundCompletedState[] = "RoundCompleted";

void SetText(const Ref<UI::FontController>& label, const std::string& text) {
  if (label) label->SetText(text);
}

// One key for taking a tile from the pool and for giving it back.
Core::PrefabObjectPoolingConfig PoolingConfig(int limit) {
  Core::PrefabObjectPoolingConfig config;
  config.objectPoolingLimit = limit;
  return config;
}

}  // namespace

void TournamentRoundItemView::Describe(Fields<TournamentRoundItemView>& fields) {
  fields.Required("headerLabel", &TournamentRoundItemView::_headerLabel);
  fields.Required("availableLabel", &TournamentRoundItemView::_availableLabel);
  fields.Required("lockedLabel", &TournamentRoundItemView::_lockedLabel);
  fields.Required("scoreLabel", &TournamentRoundItemView::_scoreLabel);
  fields.Required("cardsPlayedLabel", &TournamentRoundItemView::_cardsPlayedLabel);
  fields.Required("animator", &TournamentRoundItemView::_animator);
  fields.Required("animatorStateAdapter", &TournamentRoundItemView::_animatorStateAdapter);
}
REGISTER_TYPE(TournamentRoundItemView);

// Listens for the exit of a state, not its entry, because the hub continues when the clip is over.
// The callbacks are added once per view object and not per tile, so a view reused from the pool
// doesn't report twice.
void TournamentRoundItemView::OnWake() {
  _animatorStateAdapter->AddAnimatorStateCallback(
      kRoundAvailableState, AnimatorStateEventBitmask::StateExit,
      Bind(this, &TournamentRoundItemView::OnRoundAvailableExited));
  _animatorStateAdapter->AddAnimatorStateCallback(
      kRoundCompletedState, AnimatorStateEventBitmask::StateExit,
      Bind(this, &TournamentRoundItemView::OnRoundCompletedExited));
}

void TournamentRoundItemView::OnDestroy() {
  // The callbacks are bound to this view, so they are taken off before it goes. The adapter may be
  // absent if the prefab came without it.
  if (_animatorStateAdapter) _animatorStateAdapter->RemoveAllAnimatorStateEventCallbacks();
}

void TournamentRoundItemView::OnEnable() {
  if (_animationState) SetAnimationState(*_animationState);
}

// The delegate is stored before the state is set, so the end of an animation started here goes to
// the new owner.
void TournamentRoundItemView::Configure(const TournamentRoundItemViewConfig& config) {
  _viewDelegate = config.viewDelegate;
  const auto& data = config.dataSource;
  SetText(_headerLabel, data->RoundHeaderLabel());
  SetText(_availableLabel, data->RoundAvailableLabel());
  SetText(_lockedLabel, data->RoundLockedLabel());
  SetText(_scoreLabel, data->Score());
  SetText(_cardsPlayedLabel, data->CardsPlayed());
  SetAnimationState(data->AnimationState());
}

// Without the reset, OnEnable would play the previous tile's state on the next one. Dropping the
// delegate also lets go of the controller, which holds a Ref to this view in turn.
void TournamentRoundItemView::Forget() {
  _viewDelegate = nullptr;
  _animationState.reset();
}

void TournamentRoundItemView::SetAnimationState(TournamentRoundAnimationState state) {
  // Kept, so that a tile that isn't on yet still gets it, and the one-shot animations can't be
  // lost before the hub hears their end.
  _animationState = state;
  // An inactive tile stops here with its state already recorded, and OnEnable calls this method
  // again with it.
  if (!_animator || !IsActiveAndEnabled()) return;
  // Only the latest state counts: a trigger left from an earlier one would cut its clip short.
  for (int other = 0; other <= static_cast<int>(TournamentRoundAnimationState::RoundLockedIdle);
       ++other)
    _animator->ResetTrigger(TriggerName(static_cast<TournamentRoundAnimationState>(other)));
  // Going from RoundCompleted to RoundAvailable, the loop clears all five triggers, 0 to 4, and
  // this line sets one. A new enum value must stay below RoundLockedIdle, or the loop's upper
  // bound must move with it.
  _animator->SetTrigger(TriggerName(state));
}

bool TournamentRoundItemView::CameWithItsGraph() const {
  return _animator && _animatorStateAdapter &&
         UI::AnimatorStateMachineAdapter::BesideAnAnimator(*_animatorStateAdapter);
}

// Once the clip has ended the stored state becomes its idle form, so switching the tile off and on
// shows RoundAvailableIdle and doesn't unlock the round again. If another state was set meanwhile,
// the comparison fails and that state is kept. The delegate is told in both cases.
void TournamentRoundItemView::OnRoundAvailableExited() {
  if (_animationState == TournamentRoundAnimationState::RoundAvailable)
    _animationState = TournamentRoundAnimationState::RoundAvailableIdle;
  if (_viewDelegate) _viewDelegate->OnRoundUnlockedAnimationDone();
}

void TournamentRoundItemView::OnRoundCompletedExited() {
  if (_animationState == TournamentRoundAnimationState::RoundCompleted)
    _animationState = TournamentRoundAnimationState::RoundCompletedIdle;
  if (_viewDelegate) _viewDelegate->OnRoundCompleteAnimationDone();
}

// Both callbacks start as empty closures, and each run puts an empty one back, so the done
// handlers can call them without a null test.
TournamentRoundItemViewController::TournamentRoundItemViewController(
    Ref<SceneObject> parentContainer, Weak<ITournamentRoundItemViewControllerDataSource> dataSource)
    : _roundCompleteCallback(Closure([] {})),
      _roundUnlockedCallback(Closure([] {})),
      _parentContainer(std::move(parentContainer)),
      _dataSource(std::move(dataSource)) {}

void TournamentRoundItemViewController::Present() {
  // A second call while a load is running or a tile is showing does nothing, so one controller
  // never holds two tiles.
  if (_loadRequest || _view) return;
  _loadRequest = Core::PrefabLoader::InstantiateOnObject(
      _parentContainer, kPrefabName, Bind(this, &TournamentRoundItemViewController::HandleLoaded),
      nullptr, Bind(this, &TournamentRoundItemViewController::HandleLoadFailed), PoolingConfig(1),
      false);
}

void TournamentRoundItemViewController::HandleLoaded(const Ref<SceneObject>& instance) {
  // The request has finished, so it is dropped first; Dismiss would otherwise try to cancel it.
  _loadRequest = nullptr;
  if (!instance) return HandleLoadFailed();
  _view = instance->GetComponentInChildren<TournamentRoundItemView>(Inactive::Include);
  if (!_view || !_view->CameWithItsGraph()) {
    // What a failed load leaves is no tile, and must not wait in the pool as one; nor is one
    // without the graph that would play its animations and tell of their ends.
    _view = nullptr;
    Destroy(*instance);
    return HandleLoadFailed();
  }
  _instance = instance;
  Refresh();
  // Refresh has just applied the hub's own state, so the held animation must follow it to win. If
  // the hub says RoundLockedIdle and RoundAvailable is pending, the tile ends up playing
  // RoundAvailable.
  if (_pendingAnimation) _view->SetAnimationState(*_pendingAnimation);
  _pendingAnimation.reset();
}

void TournamentRoundItemViewController::HandleLoadFailed() {
  // The hub waits for the end of an animation to go on, and after the last round it holds the
  // queue and Close until then: a tile that will never show ends its animations at once.
  _loadFailed = true;
  _pendingAnimation.reset();
  OnRoundCompleteAnimationDone();
  OnRoundUnlockedAnimationDone();
}

// Before the tile has loaded this does nothing, and nothing is lost: HandleLoaded calls it once
// the view is there.
void TournamentRoundItemViewController::Refresh() {
  if (_view) _view->Configure({.dataSource = this, .viewDelegate = this});
}

void TournamentRoundItemViewController::Dismiss() {
  // Each field is emptied before its object is used, so a call that comes back into Dismiss finds
  // nothing left to cancel or return.
  if (const auto request = std::exchange(_loadRequest, nullptr)) request->Cancel();
  if (const auto instance = std::exchange(_instance, nullptr)) {
    const auto dataSource = _dataSource.Lock();
    // The hub decides how many tiles the pool may keep. If it is already gone, the limit falls
    // back to 1.
    Core::PrefabLoader::DestroyObject(
        instance, kPrefabName, PoolingConfig(dataSource ? dataSource->GetObjectPoolCount() : 1));
  }
  _view = nullptr;
  _loadFailed = false;
  _pendingAnimation.reset();
}

// The hub is held weakly, so it may be gone by the time a label is asked for. This getter and the
// four after it then give an empty string.
std::string TournamentRoundItemViewController::RoundHeaderLabel() const {
  const auto data = _dataSource.Lock();
  return data ? data->GetRoundHeaderLabel(Index) : std::string();
}
std::string TournamentRoundItemViewController::RoundAvailableLabel() const {
  const auto data = _dataSource.Lock();
  return data ? data->GetRoundUnlockedLabel(Index) : std::string();
}
std::string TournamentRoundItemViewController::RoundLockedLabel() const {
  const auto data = _dataSource.Lock();
  return data ? data->GetRoundLockedLabel(Index) : std::string();
}
std::string TournamentRoundItemViewController::Score() const {
  const auto data = _dataSource.Lock();
  return data ? data->GetScore(Index) : std::string();
}
std::string TournamentRoundItemViewController::CardsPlayed() const {
  const auto data = _dataSource.Lock();
  return data ? data->GetCardsPlayed(Index) : std::string();
}
TournamentRoundAnimationState TournamentRoundItemViewController::AnimationState() const {
  const auto data = _dataSource.Lock();
  // With no hub to ask, the tile counts as locked, which is an idle state and leaves no one
  // waiting for an end.
  return data ? data->GetAnimationState(Index) : TournamentRoundAnimationState::RoundLockedIdle;
}

// The callback is stored before anything can finish, because a failed tile ends the animation
// inside this very call. A null callback is replaced by an empty one.
void TournamentRoundItemViewController::PlayCompleteAnimation(Delegate<void()> onComplete) {
  _roundCompleteCallback = onComplete ? std::move(onComplete) : Closure([] {});
  if (_view) {
    _view->SetAnimationState(TournamentRoundAnimationState::RoundCompleted);
  } else if (_loadFailed) {
    OnRoundCompleteAnimationDone();
  } else {
    _pendingAnimation = TournamentRoundAnimationState::RoundCompleted;
  }
}

void TournamentRoundItemViewController::PlayUnlockedAnimation(Delegate<void()> onUnlocked) {
  _roundUnlockedCallback = onUnlocked ? std::move(onUnlocked) : Closure([] {});
  if (_view) {
    _view->SetAnimationState(TournamentRoundAnimationState::RoundAvailable);
  } else if (_loadFailed) {
    OnRoundUnlockedAnimationDone();
  } else {
    _pendingAnimation = TournamentRoundAnimationState::RoundAvailable;
  }
}

void TournamentRoundItemViewController::OnRoundCompleteAnimationDone() {
  // The callback is taken out before it runs. If it asks for another animation, the new callback
  // lands in the field and isn't overwritten, and a second exit event finds only the empty
  // closure.
  auto callback = std::exchange(_roundCompleteCallback, Closure([] {}));
  callback();
}

void TournamentRoundItemViewController::OnRoundUnlockedAnimationDone() {
  auto callback = std::exchange(_roundUnlockedCallback, Closure([] {}));
  callback();
}

}  // namespace Tarnix::Game::Tournament
