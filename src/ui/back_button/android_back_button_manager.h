#pragma once

#include <string>
#include <vector>

#include "base/delegate.h"
#include "base/subscription.h"
#include "core/lifecycle/singleton.h"

namespace Tarnix::UI {

/// Gives each press of the back key (Escape) to the handler that registered last.
class AndroidBackButtonManager final : public Core::Singleton<AndroidBackButtonManager> {
 public:
  class Handlers {
   public:
    /// Begins with the one shared handler that does nothing, which is never removed, so that the
    /// list is never empty.
    Handlers() { _handlers.emplace_back(&NothingHappens); }

    void operator+=(Delegate<void()> handler) { _handlers.push_back(std::move(handler)); }
    /// Removes the latest registration of the handler, if there is one.
    void operator-=(const Delegate<void()>& handler);
    /// Registers the handler until the result goes.
    Subscription Subscribe(Delegate<void()> handler) {
      *this += handler;
      return Subscription(_source.Life(), [this, handler] { *this -= handler; });
    }

   private:
    friend class AndroidBackButtonManager;
    static void NothingHappens() {}

    std::vector<Delegate<void()>> _handlers;
    SubscriptionSource _source;
  };

  std::string ToString() const override;
  void OnFrame() override;

  /// Only the newest of these is called.
  Handlers& AndroidBackButtonPressedStack() { return _androidBackButtonPressedStack; }
  /// All of these are called after it.
  Handlers& OnAndroidBackButtonPressed() { return _onAndroidBackButtonPressed; }

  /// Answers no press of the back key until the result goes, whatever `backButtonEnabled` says;
  /// holds from several places add up.
  Subscription HoldBackButton();
  bool HoldsBackButton() const { return _holds > 0; }

 private:
  Handlers _androidBackButtonPressedStack;
  Handlers _onAndroidBackButtonPressed;

 public:
  bool backButtonEnabled = true;

 private:
  int _holds = 0;
  SubscriptionSource _holdSource;
};

}  // namespace Tarnix::UI
