#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Tarnix::Builder {

struct BuildOptions {
  std::filesystem::path source;
  std::filesystem::path output;
  std::filesystem::path cache;
};

/// Turns a content folder into what the game and the local server read. Returns the authors'
/// mistakes as "file:line: what"; everything that they don't spoil is written all the same.
std::vector<std::string> BuildContent(const BuildOptions& options);

}  // namespace Tarnix::Builder
