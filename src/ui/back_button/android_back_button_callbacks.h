#pragma once

#include "base/delegate.h"
#include "engine/scene/component.h"

// The reactions that an `AndroidBackButtonCallbackBehaviour` can be given.

namespace Tarnix::UI {

/// Every reaction keeps the component that owns it in the same way, so the contract keeps it for
/// all of them, and its two accessors need not be answered by each.
class IAndroidBackButtonCallback : public virtual Object {
 public:
  /// The component that owns it.
  const Ref<Component>& Parent() const { return _parent; }
  void SetParent(Ref<Component> parent) { _parent = std::move(parent); }

  virtual void Invoke() = 0;

 private:
  Ref<Component> _parent;
};

class AndroidBackButtonCallback final : public IAndroidBackButtonCallback {
 public:
  explicit AndroidBackButtonCallback(Delegate<void()> action) : _action(std::move(action)) {}

  void Invoke() override { _action(); }

 private:
  Delegate<void()> _action;
};

class AndroidBackButtonCallbackNoOp final : public IAndroidBackButtonCallback {
 public:
  void Invoke() override {}
};

/// Hides the view that its parent is on.
class AndroidBackButtonCallbackHide final : public IAndroidBackButtonCallback {
 public:
  void Invoke() override;
};

/// Clears the selection.
class AndroidBackButtonCallbackDeselect final : public IAndroidBackButtonCallback {
 public:
  void Invoke() override;
};

}  // namespace Tarnix::UI
