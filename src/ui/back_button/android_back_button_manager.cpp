#include "ui/back_button/android_back_button_manager.h"

#include "base/format.h"
#include "base/log.h"
#include "engine/input/input.h"

namespace Tarnix::UI {

namespace {

std::string ListTargets(const std::vector<Delegate<void()>>& handlers) {
  std::string text;
  for (const auto& handler : handlers) text += Format("{0}\n", handler.Target());
  return text;
}

}  // namespace

void AndroidBackButtonManager::Handlers::operator-=(const Delegate<void()>& handler) {
  const auto latest = std::find(_handlers.rbegin(), _handlers.rend(), handler);
  if (latest != _handlers.rend()) _handlers.erase(std::next(latest).base());
}

Subscription AndroidBackButtonManager::HoldBackButton() {
  ++_holds;
  return Subscription(_holdSource.Life(), [this] { --_holds; });
}

void AndroidBackButtonManager::OnFrame() {
  if (!backButtonEnabled || _holds > 0 || !Input::KeyWentDown(KeyCode::Escape)) return;

  auto& stack = AndroidBackButtonPressedStack._handlers;
  std::erase_if(stack, [](const auto& handler) { return !handler.IsCallable(); });
  // A handler's error is its own, as at any raise: the others still hear of the press.
  if (!stack.empty()) {
    const Delegate<void()> newest = stack.back();
    Log::Guard("the newest handler of the back key", [&] { newest(); });
  }
  for (const auto& handler : std::vector(OnAndroidBackButtonPressed._handlers)) {
    Log::Guard("a handler of the back key", [&] { handler(); });
  }
}

std::string AndroidBackButtonManager::ToString() const {
  return Format("Stack:\n{0}\nAlways called:\n{1}",
                ListTargets(AndroidBackButtonPressedStack._handlers),
                ListTargets(OnAndroidBackButtonPressed._handlers));
}

}  // namespace Tarnix::UI
