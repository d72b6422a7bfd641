#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/static.h"
#include "engine/input/pointer_event.h"
#include "engine/runtime/time.h"
#include "engine/scene/authored_event.h"
#include "engine/scene/component.h"

namespace Tarnix::Core {

class TouchCoordinator;

/// Turns presses on its object's collider into messages to its listener, or to its own object:
/// "OnObjectTapped", "OnObjectTapHoldStarted", "OnObjectTapHoldDragStarted", "OnObjectTapHoldEnded"
/// and "OnObjectTapEnded". A receiver describes a method of that name, which may take this.
class TappableObject : public Behaviour,
                       public IPointerDownHandler,
                       public IBeginDragHandler,
                       public IDragHandler,
                       public IPointerUpHandler {
 public:
  static void Describe(Fields<TappableObject>& fields);

  /// Put before the name of every tappable object's messages.
  static const std::string& TapEventPrefix();
  static void SetTapEventPrefix(std::string prefix);
  /// While set, no tappable object sends anything.
  static bool Disabled();
  static void SetDisabled(bool value);

  bool IsHolding() const { return _isHolding; }

  void OnPointerDown(PointerEventData& event) override;
  void OnBeginDrag(PointerEventData& event) override;
  void OnDrag(PointerEventData&) override {}
  void OnPointerUp(PointerEventData& event) override;
  /// Put away or switched off, it hears no release: its press ends here.
  void OnDisable() override;

  int64_t milisecondsBeforeHoldTriggers = 150;
  Ref<SceneObject> listener;
  bool shouldDebounce = true;

 protected:
  virtual void HandleTapStarted() { Send("OnObjectTapped"); }
  virtual void HandleTapHoldStarted() { Send("OnObjectTapHoldStarted"); }
  virtual void HandleTapHoldDragStarted() { Send("OnObjectTapHoldDragStarted"); }
  virtual void HandleTapHoldEnded() { Send("OnObjectTapHoldEnded"); }
  virtual void HandleTapEnded() { Send("OnObjectTapEnded"); }

 private:
  Routine WaitForHold(float startTime);
  bool IsInside(const PointerEventData& event) const;
  void Send(std::string_view message);

  static Static<std::string> tapEventPrefix;
  static Static<bool> disabled;
  /// One for all tappable objects; the selectable ones have their own.
  static Static<TouchCoordinator> _touchCoordinator;

  bool _isHolding = false;
};

/// The simplest button in the world: a collider that can be clicked.
class ColliderButton final : public Behaviour, public IPointerClickHandler {
 public:
  using ButtonClickedEvent = AuthoredEvent<>;

  static void Describe(Fields<ColliderButton>& fields);

  void AddListener(Delegate<void()> action) { _onButtonClicked += std::move(action); }
  void RemoveListener(const Delegate<void()>& action) { _onButtonClicked -= action; }

  void OnPointerClick(PointerEventData&) override {
    if (_clicks.First()) _onButtonClicked.Invoke();
  }

 private:
  ButtonClickedEvent _onButtonClicked;
  /// Two fingers that click it in one frame are one click.
  Time::OncePerFrame _clicks;
};

}  // namespace Tarnix::Core
