#pragma once

#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "tools/content_builder/source/node.h"

namespace Tarnix::Builder {

/// A file under the content folder, read and, if it is YAML, parsed.
struct SourceFile {
  Location Where() const { return {path, 1}; }

  std::string path;     // as messages show it: "content/lobby/door.scene.yaml"
  std::string feature;  // "lobby"
  std::string name;     // "door"
  /// "scene", "prefab", "art" and so on for YAML, "server" for the server's files, and for
  /// anything else the extension.
  std::string kind;
  std::string bundle;  // empty when built in
  std::filesystem::path serverPath;
  std::string bytes;
  Node yaml;
};

struct BundleSettings {
  bool shipped = false;
  std::vector<std::string> needs;  // and what those need in turn
};

/// Every file under the content folder, in the order of their paths.
class SourceTree {
 public:
  SourceTree(const std::filesystem::path& root, Problems& problems);
  SourceTree(const SourceTree&) = delete;

  const std::deque<SourceFile>& Files() const { return _files; }
  std::vector<const SourceFile*> OfKind(std::string_view kind) const;
  /// By bare name; folders and extensions in `name` are ignored.
  const SourceFile* Find(std::string_view name, const std::string& kind) const;

  const std::map<std::string, BundleSettings>& Bundles() const { return _bundles; }

 private:
  void Read(const std::filesystem::path& root, const std::filesystem::path& relative);
  void AssignBundles();
  void AddNeeds(BundleSettings& bundle, const SourceFile& settings,
                const std::map<std::string, const SourceFile*>& allSettings);

  Problems& _problems;
  std::deque<SourceFile> _files;
  std::map<std::pair<std::string, std::string>, const SourceFile*> _byNameAndKind;
  std::map<std::string, BundleSettings> _bundles;
};

}  // namespace Tarnix::Builder
