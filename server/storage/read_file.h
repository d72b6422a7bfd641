#pragma once

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

namespace Tarnix::Server {

/// Nothing unless it is a regular file that can be read.
inline std::optional<std::string> ReadFile(const std::filesystem::path& path) {
  std::error_code ignored;
  if (!std::filesystem::is_regular_file(path, ignored)) return std::nullopt;
  const std::ifstream file(path, std::ios::binary);
  if (!file) return std::nullopt;
  std::ostringstream bytes;
  bytes << file.rdbuf();
  return std::move(bytes).str();
}

}  // namespace Tarnix::Server
