#include "ui/back_button/android_back_button_manager.h"

#include "base/format.h"
#include "base/log.h"
#include "engine/input/input.h"

namespace Tarnix::UI {

namespace {

/// A handler without a target, as the first of each list is, is an empty line.
std::string ListTargets(const std::vector<Delegate<void()>>& handlers) {
  std::string text;
  for (const auto& handler : handlers) text += Format("{0}\n", handler.Target());
  return text;
}

}  // namespace

void AndroidBackButtonManager::Handlers::operator-=(const Delegate<void()>& handler) {
  // The first, which does nothing, stays.
  const auto end = std::prev(_handlers.rend());
  const auto latest = std::find(_handlers.rbegin(), end, handler);
  if (latest != end) _handlers.erase(std::next(latest).base());
}

Subscription AndroidBackButtonManager::HoldBackButton() {
  ++_holds;
  return Subscription(_holdSource.Life(), [this] { --_holds; });
}

void AndroidBackButtonManager::OnFrame() {
  if (!backButtonEnabled || _holds > 0 || !Input::KeyWentDown(KeyCode::Escape)) return;

  auto& stack = _androidBackButtonPressedStack._handlers;
  // A handler whose object has gone hears nothing: it is dropped first, so that the press goes to
  // the newest one that can still take it rather than being swallowed by one that is gone.
  std::erase_if(stack, [](const auto& handler) { return !handler.IsCallable(); });
  // A handler's error is its own, as at any raise: the others still hear of the press.
  const Delegate<void()> newest = stack.back();
  Log::Guard("the newest handler of the back key", [&] { newest(); });
  for (const auto& handler : std::vector(_onAndroidBackButtonPressed._handlers)) {
    Log::Guard("a handler of the back key", [&] { handler(); });
  }
}

std::string AndroidBackButtonManager::ToString() const {
  return Format("Stack:{0}\nAlways called:{1}",
                ListTargets(_androidBackButtonPressedStack._handlers),
                ListTargets(_onAndroidBackButtonPressed._handlers));
}

}  // namespace Tarnix::UI
