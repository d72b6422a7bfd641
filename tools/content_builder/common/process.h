#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Tarnix::Builder {

/// Runs a program, without a shell, on `input` and returns what it printed. Throws
/// `std::runtime_error` with its complaint when it fails.
std::string RunProgram(std::vector<std::string> arguments, std::string_view input);

/// Calls `job` for 0 to `count` - 1 on all cores, and waits. Jobs must not throw.
void InParallel(size_t count, const std::function<void(size_t)>& job);

}  // namespace Tarnix::Builder
