#pragma once

#include "base/multicast.h"
#include "base/object.h"
#include "base/subscription.h"

namespace Tarnix::Testing {

/// Whether the event keeps what is added to it. A listener adds itself twice, bound strongly, by
/// `+=` and by a subscription that it holds, and then lets go: an event that keeps no handler
/// holds neither the handlers nor the listener.
template <class... Args>
bool KeepsHandlers(Multicast<void(Args...)>& event) {
  struct Listener : Object {
    Subscription subscription;
  };
  Weak<Listener> gone;
  {
    const auto listener = New<Listener>();
    gone = listener;
    event += Bind(listener, [](Args...) {});
    listener->subscription = event.Subscribe(Bind(listener, [](Args...) {}));
  }
  CollectReleasedObjects();
  return gone || event.Size() != 0;
}

}  // namespace Tarnix::Testing
