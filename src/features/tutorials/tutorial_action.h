#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/multicast.h"
#include "base/object.h"
#include "core/debug/qz_debug.h"

namespace Tarnix {
class Selectable;
class TutorialActionMessage;
}  // namespace Tarnix

namespace Tarnix::Tutorials {

/// One scripted action of a tutorial's step, as the step's queue drives it: it waits `DelayMs` of
/// real time once it is current, starts, loads, and holds its step until its exit condition holds.
class ITutorialAction : public virtual Object {
 public:
  /// Whether `OnActionEnded` is called when its step or tutorial ends.
  virtual bool RevertsOnEnded() const = 0;
  virtual int DelayMs() const = 0;
  /// Called once, right after construction.
  virtual void LoadFromMessage(const TutorialActionMessage& message) = 0;
  virtual void OnActionStarted() = 0;
  /// Undoes or finishes the action; called only when it reverts.
  virtual void OnActionEnded() = 0;
  /// Raises the ended event; called at every end, after `OnActionEnded`.
  virtual void NotifyOnActionEnded() = 0;
  virtual bool IsExitConditionMet() = 0;
  virtual bool IsFinishedLoading() = 0;
  /// Its step has met every exit condition and now waits for the next step to enter, with its
  /// gates still up: what only speaks of the step, such as the guide's words, can go now.
  virtual void OnStepFinished() {}
  /// The controls in the scene now whose press it will wait for, found afresh at each call and
  /// kept by no one: until its step listens, they show held back.
  virtual std::vector<Ref<Selectable>> ControlsAwaited() { return {}; }
};

/// The ended event of an action, which its descriptor records listen to.
class ITutorialActionInternal : public virtual Object {
 public:
  virtual Multicast<void()>& ActionEndedEvent() = 0;
};

/// Base of every action kind. A kind is constructed without arguments and reads all it needs in
/// `LoadFromMessage`, calling this base version last.
class TutorialAction : public ITutorialAction, public ITutorialActionInternal {
 public:
  bool RevertsOnEnded() const override { return _revertsOnEnded; }
  int DelayMs() const override { return _delayMs; }
  void LoadFromMessage(const TutorialActionMessage& message) override;
  void NotifyOnActionEnded() final { ActionEndedEventInternal(); }
  bool IsExitConditionMet() override { return true; }
  bool IsFinishedLoading() override { return true; }
  Multicast<void()>& ActionEndedEvent() final { return ActionEndedEventInternal; }

 private:
  Multicast<void()> ActionEndedEventInternal;
  int _delayMs = 0;
  bool _revertsOnEnded = false;
};

/// Stands in for a type that no action kind has: it never delays, blocks or reverts.
class NullTutorialAction final : public ITutorialAction {
 public:
  bool RevertsOnEnded() const override {
    Core::QzDebug::LogMethod();
    return false;
  }
  int DelayMs() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  void LoadFromMessage(const TutorialActionMessage&) override { Core::QzDebug::LogMethod(); }
  void OnActionStarted() override { Core::QzDebug::LogMethod(); }
  void OnActionEnded() override { Core::QzDebug::LogMethod(); }
  void NotifyOnActionEnded() override { Core::QzDebug::LogMethod(); }
  bool IsExitConditionMet() override {
    Core::QzDebug::LogMethod();
    return true;
  }
  bool IsFinishedLoading() override {
    Core::QzDebug::LogMethod();
    return true;
  }
};

/// The class names that an action's type string completes: "ShowDialog" names
/// "Tarnix.Tutorials.Actions.TutorialActionShowDialog", a kind of the shared family, and "CallBall"
/// names "Tarnix.Game.Tutorials.Actions.TutorialActionCallBall", one of the game's own.
namespace TutorialActionMessageExtensions {
inline constexpr std::string_view kSharedActionClassPrefix =
    "Tarnix.Tutorials.Actions.TutorialAction";
inline constexpr std::string_view kAppActionClassPrefix =
    "Tarnix.Game.Tutorials.Actions.TutorialAction";
}  // namespace TutorialActionMessageExtensions

/// The compiled table of action kinds, by their class names. A type string is looked up after the
/// shared family's prefix first, then after the game's, so a shared kind shadows a game kind of the
/// same type. Filled before `main` by `REGISTER_TUTORIAL_ACTION`, next to each class.
namespace TutorialActionTable {

enum class Family { Shared, Game };
using Maker = Ref<ITutorialAction> (*)();

/// Files the kind under its family's prefix and `type`. Returns true, so that a registration can
/// initialise a constant.
bool Add(Family family, std::string_view type, Maker maker);
/// A new action of that type, or none. Matched exactly.
Ref<ITutorialAction> Make(std::string_view type);
bool Contains(std::string_view type);

}  // namespace TutorialActionTable

}  // namespace Tarnix::Tutorials

/// Registers `Class`, named "TutorialAction" + type, under its type. The build links every object
/// file, so a registration in a file that nothing else references is kept.
#define REGISTER_TUTORIAL_ACTION(family, Class, type)                     \
  [[maybe_unused]] static const bool kRegistered##Class =                 \
      ::Tarnix::Tutorials::TutorialActionTable::Add(                      \
          ::Tarnix::Tutorials::TutorialActionTable::Family::family, type, \
          []() -> ::Tarnix::Ref<::Tarnix::Tutorials::ITutorialAction> {   \
            return ::Tarnix::New<Class>();                                \
          })
