#include "ui/presentation/view_presentation_manager.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/format.h"
#include "base/listeners.h"
#include "base/lists.h"
#include "base/log.h"
#include "engine/input/input.h"
#include "platform/performance/performance_tracker.h"

namespace Tarnix::UI {

namespace {

using Actions = std::vector<Ref<IPresentationAction>>;

/// The held action itself when it is given, else the first held one that takes itself for it: an
/// action that removes itself must not take out an earlier twin with its callback, one that shows.
Actions::iterator FindEqual(Actions& actions, const Ref<IPresentationAction>& wanted) {
  if (const auto itself = std::ranges::find(actions, wanted); itself != actions.end())
    return itself;
  return std::ranges::find_if(actions, [&](const auto& stored) { return stored->Equals(wanted); });
}

std::string ListActions(const Actions& actions) {
  std::string text;
  for (int index = 0; index < Count(actions); ++index) {
    const std::type_info* controller = actions[index]->PresentationAction().TargetType();
    text += Format("[{0}]: {1} ({2})\n", index, controller ? TypeName(*controller) : "",
                   actions[index]);
  }
  return text;
}

}  // namespace

void ViewPresentationManager::TrackPresentationAction(const IPresentationAction* action) {
  using namespace PerformanceTracking;
  const auto tracker = PerformanceTracker::PerfTracker();
  if (!tracker || !tracker->GetFPSBucketTracker()) return;
  const Object* controller = action ? action->PresentationAction().Target() : nullptr;
  tracker->GetFPSBucketTracker()->SetContext(FPSBucketTracker::ContextKey::ViewPresentationKey,
                                             controller ? controller->ToString() : "");
}

void ViewPresentationManager::Initialize() {
  _isInitialized = true;
  ProcessNext();
}

void ViewPresentationManager::Reset() {
  _isInitialized = false;
  _queuedViewsPendingProcessing = 0;
  _pauseBackgroundViewPresentationCount = 0;
  _stack.clear();
  _queue.clear();
  _held.clear();
  _holdingPushes = 0;
  ++_resets;
  _otherEventSubscribers.clear();
  StopAllRoutines();
}

void ViewPresentationManager::Push(const Ref<IPresentationAction>& presentViewAction,
                                   ViewPresentation type) {
  if (!presentViewAction->ShouldPushAction(*this)) return;

  SendPushingNotifications(*presentViewAction, type);
  SubscribeToOthersIfNecessary(presentViewAction);

  if (type == ViewPresentation::Background) {
    ++_queuedViewsPendingProcessing;
    InsertBackgroundAction(presentViewAction);
    // Held as it comes, it never was the next turn: a wait that runs goes on.
    if (_holdingPushes > 0 && !Contains(_held, presentViewAction))
      _held.push_back(presentViewAction);
    if (FirstReady() == presentViewAction) StopBackgroundCoroutine();
  } else {
    _stack.insert(_stack.begin(), presentViewAction);
    StopBackgroundCoroutine();
  }
  // A failure of its first run is its pusher's to hear; any other call that lets a turn run (a
  // start, a resume, the removal of the turn above it) hears none (`ProcessImmediateViews`).
  const IPresentationAction* const outer = std::exchange(_pushing, presentViewAction.Get());
  try {
    ProcessNext();
  } catch (...) {
    _pushing = outer;
    throw;
  }
  _pushing = outer;
}

void ViewPresentationManager::InsertBackgroundAction(const Ref<IPresentationAction>& action) {
  const auto goesLater = [&](const auto& stored) { return stored->CompareTo(action) > 0; };
  _queue.insert(std::ranges::find_if(_queue, goesLater), action);
}

Ref<IPresentationAction> ViewPresentationManager::Remove(const Ref<IPresentationAction>& action) {
  TrackPresentationAction(nullptr);
  constexpr std::array kTypes{ViewPresentation::Immediate, ViewPresentation::Background};
  for (const auto type : kTypes) {
    if (Contains(ActionsOf(type), action)) return RemoveFrom(action, type);
  }
  for (const auto type : kTypes) {
    if (Ref<IPresentationAction> removed = RemoveFrom(action, type)) return removed;
  }
  return nullptr;
}

Ref<IPresentationAction> ViewPresentationManager::RemoveFrom(const Ref<IPresentationAction>& action,
                                                             ViewPresentation type) {
  Actions& actions = ActionsOf(type);
  const auto found = FindEqual(actions, action);
  if (found == actions.end()) return nullptr;

  if (type == ViewPresentation::Background && *found == FirstReady()) {
    StopBackgroundCoroutine();
  }
  Ref<IPresentationAction> removed = *found;
  actions.erase(found);
  if (type == ViewPresentation::Background) RemoveFirst(_held, removed);
  UnsubscribeToOthersIfNecessary(removed);
  try {
    SendRemovingNotifications(*removed, type);
  } catch (...) {
    // The removal is made: a listener that fails still lets the next turn go.
    ProcessNext();
    throw;
  }
  ProcessNext();
  return removed;
}

Ref<IPresentationAction> ViewPresentationManager::Find(const Ref<IPresentationAction>& action,
                                                       ViewPresentation type) {
  // A kind read from content may be neither; it names no list.
  if (type != ViewPresentation::Immediate && type != ViewPresentation::Background) return nullptr;
  Actions& actions = ActionsOf(type);
  const auto found = FindEqual(actions, action);
  return found == actions.end() ? nullptr : *found;
}

void ViewPresentationManager::Abandon(const Object& controller) {
  const auto found = std::ranges::find_if(_stack, [&](const auto& action) {
    return action->PresentationAction().Target() == &controller;
  });
  if (found != _stack.end()) Remove(Ref(*found));
}

Actions& ViewPresentationManager::ActionsOf(ViewPresentation type) {
  return type == ViewPresentation::Immediate ? _stack : _queue;
}

void ViewPresentationManager::SendPushingNotifications(IPresentationAction& action,
                                                       ViewPresentation type) {
  ForOtherSubscribers([&](auto& other) { other.OnWillPushOtherAction(*this, action, type); });
  // The action hears of itself as the others do: one that fails is logged and the push goes on,
  // since the others have counted it.
  if (const auto own = As<IPresentationEventSubscriber>(&action))
    TellEach(std::array{own}, [&](const auto& self) { self->OnWillPushAction(*this); });
}

void ViewPresentationManager::SendRemovingNotifications(IPresentationAction& action,
                                                        ViewPresentation type) {
  // One that fails as it hears of its own removal keeps the others from hearing nothing of it.
  if (const auto own = As<IPresentationEventSubscriber>(&action))
    TellEach(std::array{own}, [&](const auto& self) { self->OnDidRemoveAction(*this); });
  ForOtherSubscribers([&](auto& other) { other.OnDidRemoveOtherAction(*this, action, type); });
}

// An action is not told of its own push: it joins after the notifications went out.
void ViewPresentationManager::SubscribeToOthersIfNecessary(const Ref<IPresentationAction>& action) {
  if (auto subscriber = As<IOtherPresentationEventSubscriber>(action))
    _otherEventSubscribers.push_back(std::move(subscriber));
}

void ViewPresentationManager::UnsubscribeToOthersIfNecessary(
    const Ref<IPresentationAction>& action) {
  RemoveFirst(_otherEventSubscribers, action);
}

void ViewPresentationManager::StopBackgroundCoroutine() {
  _backgroundDelayCoroutine.Stop();
}

void ViewPresentationManager::StopProcessNextCoroutine() {
  _processNextCoroutine.Stop();
}

void ViewPresentationManager::ForOtherSubscribers(
    FunctionRef<void(IOtherPresentationEventSubscriber&)> notify) {
  TellEach(std::vector(_otherEventSubscribers), [&](const auto& subscriber) {
    if (Contains(_otherEventSubscribers, subscriber)) notify(*subscriber);
  });
}

void ViewPresentationManager::PauseBackgroundViewPresentation() {
  ++_pauseBackgroundViewPresentationCount;
  StopBackgroundCoroutine();
}

void ViewPresentationManager::ResumeBackgroundViewPresentation() {
  _pauseBackgroundViewPresentationCount = std::max(_pauseBackgroundViewPresentationCount - 1, 0);
  if (_pauseBackgroundViewPresentationCount == 0) ProcessNext();
}

void ViewPresentationManager::ProcessNext() {
  if (!_isInitialized || !IsActiveAndEnabled() || _processNextCoroutine.IsRunning()) return;

  if (_queuedViewsPendingProcessing > 0) {
    _processNextCoroutine = StartRoutine(ProcessOncePushesSettle());
  } else if (!_stack.empty()) {
    ProcessImmediateViews();
  } else if (!_queue.empty()) {
    ProcessBackgroundViews();
  }
}

/// Waits a frame for each background push, so that those made around the same moment are sorted
/// before the first is chosen.
Routine ViewPresentationManager::ProcessOncePushesSettle() {
  while (_queuedViewsPendingProcessing > 0) {
    --_queuedViewsPendingProcessing;
    co_await WaitForEndOfFrame();
  }
  _processNextCoroutine = {};
  ProcessNext();
}

void ViewPresentationManager::ProcessImmediateViews() {
  const Ref<IPresentationAction> top = _stack.front();
  // Labelled first: one that leaves the stack as it runs hands the label on as it goes.
  TrackPresentationAction(top.Get());
  try {
    top->Process();
  } catch (const std::exception& error) {
    // One that fails as it runs has shown nothing that would ever take it away, and on top of
    // the stack it would hold every later turn: it leaves, and the next one goes. The failure is
    // its own: a caller that only let it run goes on with the rest of its work.
    Remove(top);
    if (top.Get() == _pushing) throw;
    Log::Exception(error, "a presentation turn as it ran");
  } catch (...) {
    Remove(top);
    throw;
  }
}

void ViewPresentationManager::ProcessBackgroundViews() {
  if (_pauseBackgroundViewPresentationCount > 0 || _backgroundDelayCoroutine.IsRunning()) return;
  if (const Ref<IPresentationAction> next = FirstReady())
    _backgroundDelayCoroutine = StartRoutine(StackAfterDelay(next));
}

Ref<IPresentationAction> ViewPresentationManager::FirstReady() const {
  const auto ready =
      std::ranges::find_if(_queue, [&](const auto& action) { return !Contains(_held, action); });
  return ready == _queue.end() ? nullptr : *ready;
}

void ViewPresentationManager::HoldQueuedBackgroundViews(
    FunctionRef<bool(const IPresentationAction&)> holds) {
  const Ref<IPresentationAction> next = FirstReady();
  for (const auto& action : _queue) {
    if (!Contains(_held, action) && holds(*action)) _held.push_back(action);
  }
  RestartDelayIfNextChanged(next);
}

void ViewPresentationManager::HoldBackgroundView(const Ref<IPresentationAction>& action) {
  const Ref<IPresentationAction> next = FirstReady();
  if (Contains(_queue, action) && !Contains(_held, action)) _held.push_back(action);
  RestartDelayIfNextChanged(next);
}

Subscription ViewPresentationManager::HoldPushes() {
  ++_holdingPushes;
  // A hold from before a reset ended with it, and must not end one taken since.
  return Subscription(_pushHolds.Life(), [this, resets = _resets] {
    if (resets == _resets) _holdingPushes = std::max(_holdingPushes - 1, 0);
  });
}

void ViewPresentationManager::ReleaseHeldBackgroundViews() {
  if (_held.empty()) return;
  const Ref<IPresentationAction> next = FirstReady();
  _held.clear();
  RestartDelayIfNextChanged(next);
  ProcessNext();
}

// A delay runs only for the first queued action that isn't held: one held, or taken out, while its
// delay ran would otherwise reach the stack all the same, over the screen that was left or for good
// once its controller had let it go; and one let go before it would wait behind a later one.
void ViewPresentationManager::RestartDelayIfNextChanged(const Ref<IPresentationAction>& next) {
  if (FirstReady() == next) return;
  StopBackgroundCoroutine();
  ProcessNext();
}

Routine ViewPresentationManager::StackAfterDelay(Ref<IPresentationAction> action) {
  co_await WaitSeconds(action->BackgroundDelay());
  // A dialog that came up under a finger would take the tap meant for what the finger pressed:
  // it waits until the tap is over, and a frame more for what the tap set going, which may hold
  // the queue back and so stop this wait (a tap on Play leaves the lobby, whose dialogs wait for
  // its return).
  if (AFingerIsDown()) {
    while (AFingerIsDown()) co_await NextFrame();
    co_await NextFrame();
  }
  _backgroundDelayCoroutine = {};
  RemoveFirst(_queue, action);
  _stack.insert(_stack.begin(), action);
  ProcessNext();
}

bool ViewPresentationManager::AFingerIsDown() {
  return std::ranges::any_of(Input::Touches(), [](const Touch& touch) { return !touch.IsOver(); });
}

std::string ViewPresentationManager::ToString() const {
  return Format("Stack:\n{0}Queue:\n{1}Block Background Views: {2}\n{3}", ListActions(_stack),
                ListActions(_queue), _pauseBackgroundViewPresentationCount > 0,
                _held.empty() ? "" : Format("Held for their screen: {0}\n", Count(_held)));
}

std::vector<std::string> ViewPresentationManager::ControllerKinds() const {
  std::vector<std::string> kinds;
  for (const Actions* actions : {&_stack, &_queue}) {
    for (const Ref<IPresentationAction>& action : *actions) {
      if (const std::type_info* controller = action->PresentationAction().TargetType())
        kinds.push_back(TypeName(*controller));
    }
  }
  return kinds;
}

void ViewPresentationManagerExtensions::Push(const Ref<IViewPresentationManager>& manager,
                                             Delegate<void()> callback, ViewPresentation type) {
  manager->Push(New<PresentViewAction>(std::move(callback)), type);
}

Ref<IPresentationAction> ViewPresentationManagerExtensions::Remove(
    const Ref<IViewPresentationManager>& manager, Delegate<void()> callback) {
  return manager->Remove(New<PresentViewAction>(std::move(callback)));
}

}  // namespace Tarnix::UI
