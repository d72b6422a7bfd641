#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/runtime/engine.h"

namespace Tarnix::Testing {

/// A scratch content folder, built by the real content builder. A test program that uses it is
/// listed in cmake/content.cmake.
class BuiltContent {
 public:
  BuiltContent();
  ~BuiltContent();
  BuiltContent(const BuiltContent&) = delete;

  /// Replaces all sources by these texts, given by path, and returns the builder's complaints.
  std::vector<std::string> Build(const std::map<std::string, std::string>& files);

  std::filesystem::path Output() const { return _root / "built"; }
  /// The "file://" address of a file of the content server.
  std::string CdnUrl(const std::string& path) const;
  /// For a test engine that runs on this content.
  EngineOptions Options() const;
  /// Copies the game's own server data beside the built content, where it lacks its own, so that
  /// the local server can answer a login on it.
  void TakeGameServerData() const;

 private:
  std::filesystem::path _root;
};

}  // namespace Tarnix::Testing
