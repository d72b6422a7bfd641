#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <string_view>

#include "base/format.h"
#include "base/function_ref.h"

/// The log, usable from any thread. Patterns are those of `Format`, checked as the program is
/// built; a text without arguments is written as it stands, and `Write` takes a pattern known
/// only at run time. An error means a fault of ours: tests fail on one they didn't expect.
namespace Tarnix::Log {

enum class Level { Debug, Info, Warning, Error };

void Write(Level level, std::string_view text);
/// A bad placeholder in `pattern` is logged as a warning, and the pattern written as it stands.
void Write(Level level, std::string_view pattern, std::initializer_list<FormatArg> args);

inline void Debug(std::string_view text) {
  Write(Level::Debug, text);
}
template <class... Args>
  requires(sizeof...(Args) > 0)
void Debug(CheckedFormat<Args...> pattern, const Args&... args) {
  Write(Level::Debug, pattern.Get(), {FormatArg(args)...});
}
inline void Info(std::string_view text) {
  Write(Level::Info, text);
}
template <class... Args>
  requires(sizeof...(Args) > 0)
void Info(CheckedFormat<Args...> pattern, const Args&... args) {
  Write(Level::Info, pattern.Get(), {FormatArg(args)...});
}
inline void Warning(std::string_view text) {
  Write(Level::Warning, text);
}
template <class... Args>
  requires(sizeof...(Args) > 0)
void Warning(CheckedFormat<Args...> pattern, const Args&... args) {
  Write(Level::Warning, pattern.Get(), {FormatArg(args)...});
}
inline void Error(std::string_view text) {
  Write(Level::Error, text);
}
template <class... Args>
  requires(sizeof...(Args) > 0)
void Error(CheckedFormat<Args...> pattern, const Args&... args) {
  Write(Level::Error, pattern.Get(), {FormatArg(args)...});
}

/// Logs a caught error with its kind and, if known, where it came from.
void Exception(const std::exception& error, std::string_view where = {});

/// Runs `work`, logging whatever it throws. Returns whether it ran to its end.
bool Guard(std::string_view where, FunctionRef<void()> work);

/// Lines below this level don't reach the console. Listeners hear every line.
void SetConsoleLevel(Level level);
void SilenceConsole();

/// How many errors have been logged since the program started.
int64_t ErrorCount();

/// Hears every line, on the thread that wrote it, for as long as it exists.
class Listener {
 public:
  explicit Listener(std::function<void(Level, std::string_view)> onLine);
  ~Listener();
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;

 private:
  friend void Write(Level, std::string_view);

  std::function<void(Level, std::string_view)> _onLine;
};

}  // namespace Tarnix::Log
