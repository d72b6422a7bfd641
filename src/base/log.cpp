/*
 * Sends each line to stderr and then to the registered listeners, all under one lock, so that
 * lines from several threads don't mix. The pattern form of Write builds its text before it joins
 * the plain one, which also counts the errors, whatever level the console shows. Listeners enter
 * the shared list when constructed and leave it when destroyed.
 */
#include "base/log.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <mutex>
#include <vector>

#include "base/type_name.h"

namespace Tarnix::Log {
namespace {

struct State {
  State() { console.set_pattern("%H:%M:%S.%e %^%-7l%$ %v"); }

  // Recursive because a listener may log as it hears a line, which locks again on the same thread.
  std::recursive_mutex mutex;
  spdlog::logger console{"", std::make_shared<spdlog::sinks::stderr_color_sink_mt>()};
  std::vector<Listener*> listeners;
  std::atomic<int64_t> errors = 0;
};

/// Never destroyed, so that the last destructors can still log.
State& Shared() {
  static State& state = *new State;
  return state;
}

spdlog::level::level_enum ConsoleLevel(Level level) {
  // Indexed by the value of Level, so the order must follow that enum.
  constexpr spdlog::level::level_enum kLevels[] = {spdlog::level::debug, spdlog::level::info,
                                                   spdlog::level::warn, spdlog::level::err};
  return kLevels[static_cast<int>(level)];
}

}  // namespace

void Write(Level level, std::string_view text) {
  State& state = Shared();
  const std::lock_guard lock(state.mutex);
  if (level == Level::Error) ++state.errors;
  state.console.log(ConsoleLevel(level), text);
  // Goes by index because a listener created during a call grows the vector, which would
  // invalidate iterators; the new one hears this line too.
  for (size_t i = 0; i < state.listeners.size(); ++i) state.listeners[i]->_onLine(level, text);
}

void Write(Level level, std::string_view pattern, std::initializer_list<FormatArg> args) {
  // Without arguments the text skips formatting, so braces in it stay as they are.
  if (args.size() == 0) return Write(level, pattern);
  Write(level, FormatListOrPattern(pattern, {args.begin(), args.size()}));
}

void Exception(const std::exception& error, std::string_view where) {
  Error("{0}: {1}{2}{3}", ShortTypeName(typeid(error)), error.what(), where.empty() ? "" : " In ",
        where);
}

bool Guard(std::string_view where, FunctionRef<void()> work) {
  try {
    work();
    return true;
  } catch (const std::exception& error) {
    Exception(error, where);
    return false;
  }
}

void SetConsoleLevel(Level level) {
  Shared().console.set_level(ConsoleLevel(level));
}

void SilenceConsole() {
  Shared().console.set_level(spdlog::level::off);
}

int64_t ErrorCount() {
  return Shared().errors;
}

Listener::Listener(std::function<void(Level, std::string_view)> onLine)
    : _onLine(std::move(onLine)) {
  const std::lock_guard lock(Shared().mutex);
  Shared().listeners.push_back(this);
}

Listener::~Listener() {
  // Waits while another thread is delivering a line, so that thread can't call a listener already
  // gone.
  const std::lock_guard lock(Shared().mutex);
  std::erase(Shared().listeners, this);
}

}  // namespace Tarnix::Log
