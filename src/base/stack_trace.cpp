#include "base/stack_trace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace Tarnix {
namespace {

// Enough to see where a line came from, and few enough to keep a line of the console short.
constexpr int kFramesShown = 12;
constexpr int kFramesTaken = 64;

std::string FunctionName(const char* symbol) {
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> demangled(
      abi::__cxa_demangle(symbol, nullptr, nullptr, &status), &std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(symbol);
}

// Hexadecimal, as the tools that find a line from an offset take it.
std::string Offset(std::string_view library, uintptr_t offset) {
  std::array<char, 24> digits{};
  std::snprintf(digits.data(), digits.size(), "+0x%jx", static_cast<uintmax_t>(offset));
  return std::string(library) + digits.data();
}

std::string Lookup(void* address) {
  const auto where = reinterpret_cast<uintptr_t>(address);
  Dl_info info{};
  if (!dladdr(address, &info)) return Offset("?", where);
  if (info.dli_sname) return FunctionName(info.dli_sname);
  const std::string_view library = info.dli_fname ? info.dli_fname : "?";
  return Offset(library.substr(library.rfind('/') + 1),
                where - reinterpret_cast<uintptr_t>(info.dli_fbase));
}

// Looking a function up takes a walk through its library's symbols, and a log writes from the same
// few places over and over: each address is looked up once, up to a bound.
std::string Describe(void* address) {
  constexpr size_t kAddressesKept = 8192;
  static std::mutex lock;
  static auto& known = *new std::unordered_map<void*, std::string>;
  {
    const std::lock_guard held(lock);
    if (const auto found = known.find(address); found != known.end()) return found->second;
  }
  std::string function = Lookup(address);
  const std::lock_guard held(lock);
  if (known.size() < kAddressesKept) known.emplace(address, function);
  return function;
}

bool IsTheLogs(std::string_view function) {
  return function.starts_with("Tarnix::Log::");
}

}  // namespace

std::string StackTrace() {
  std::array<void*, kFramesTaken> frames{};
  const int taken = backtrace(frames.data(), kFramesTaken);
  // Frame 0 is this function and frame 1 its caller. When the caller hears a line of the log, the
  // log's own frames come next, and the writer's begin after the first run of them.
  int first = 2;
  while (first < taken && !IsTheLogs(Describe(frames[first]))) ++first;
  if (first == taken) first = 2;
  while (first < taken && IsTheLogs(Describe(frames[first]))) ++first;
  std::string trace;
  for (int frame = first; frame < taken && frame < first + kFramesShown; ++frame) {
    if (frame > first) trace += '\n';
    trace += Describe(frames[frame]);
  }
  return trace;
}

}  // namespace Tarnix
