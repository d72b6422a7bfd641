/*
 * Builds the list of content files in three steps that depend on each other. Read loads each file
 * and derives its name and kind from its path, the YAML is then parsed in parallel, and
 * AssignBundles uses the parsed settings to give files their bundles. Most mistakes are noted in
 * the shared Problems, so the remaining files are still processed. Other members keep pointers
 * into the deque, whose elements stay where they are as it grows.
 */
#include "tools/content_builder/source/source_tree.h"

#include <fmt/core.h>

#include <algorithm>
#include <set>

#include "engine/storage/files.h"
#include "tools/content_builder/common/process.h"

namespace Tarnix::Builder {
namespace {

namespace fs = std::filesystem;

/// Files that list many things, and so need no name of their own before their kind.
const std::set<std::string> kListKinds = {"art", "bundle", "sounds", "strings", "styles"};

std::string ExtensionOf(const fs::path& path) {
  return path.has_extension() ? path.extension().string().substr(1) : "";
}

}  // namespace

SourceTree::SourceTree(const fs::path& root, Problems& problems) : _problems(problems) {
  // The directory iterator promises no order; the set gives the same one on each run.
  std::set<fs::path> paths;
  if (fs::exists(root)) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      const std::string name = entry.path().filename();
      if (!entry.is_regular_file() || name.starts_with('.') || name.ends_with('~')) continue;
      paths.insert(entry.path().lexically_relative(root));
    }
  }
  // Read appends to the shared containers, so it runs on one thread and finishes before the
  // parallel part, where each call changes only its own file.
  for (const fs::path& path : paths) Read(root, path);

  InParallel(_files.size(), [&](size_t index) {
    SourceFile& file = _files[index];
    if (!file.path.ends_with(".yaml")) return;
    // The server reads its own files, but one that isn't even YAML is better found now.
    problems.Attempt(file.Where(),
                     [&] { file.yaml = Node::Parse(file.bytes, file.path, problems); });
  });
  AssignBundles();
}

void SourceTree::Read(const fs::path& root, const fs::path& relative) {
  SourceFile& file = _files.emplace_back();
  file.path = root.filename() / relative;
  file.feature = *relative.begin();
  file.name = relative.stem();
  file.kind = ExtensionOf(relative);
  std::error_code error;
  std::optional<std::string> bytes = Tarnix::Files::Read(root / relative, error);
  // Empty bytes in its place would be reported as whatever an empty file of its kind is.
  if (!bytes) _problems.Add(file.Where(), fmt::format("cannot be read: {0}", error.message()));
  file.bytes = std::move(bytes).value_or("");

  // For "lobby/server/rooms.yaml" this is "rooms.yaml", and the server path becomes
  // "lobby/rooms.yaml". For a file outside that folder it starts with "..".
  const fs::path inServer = relative.lexically_relative(fs::path(file.feature) / "server");
  if (*inServer.begin() != "..") {
    file.kind = "server";
    file.serverPath = file.feature / inServer;
  } else if (file.kind == "yaml") {
    // The kind is the inner extension: "door.scene.yaml" is `door` of kind `scene`. Without one,
    // "art.yaml" is a list of kind `art` and "door.yaml" a prefab.
    const fs::path stem = relative.stem();
    file.name = stem.stem();
    file.kind = ExtensionOf(stem);
    if (file.kind.empty()) file.kind = kListKinds.contains(file.name) ? file.name : "prefab";
  } else if (file.kind == "svg" && (file.name == "defs" || file.name.ends_with(".defs"))) {
    file.kind = "defs";
  }

  // The first file in path order keeps the name, and is the one that Find returns.
  const auto [known, isNew] = _byNameAndKind.try_emplace({file.name, file.kind}, &file);
  // Other clashes show when the assets get their keys, but these never get one.
  if (!isNew && file.kind == "svg" && file.name.starts_with('_')) {
    _problems.Add(file.Where(), fmt::format("{} has the same name", known->second->path));
  }
}

void SourceTree::AssignBundles() {
  std::map<std::string, const SourceFile*> allSettings;
  std::map<std::string, std::string> bundleByFolder;
  for (const SourceFile* settings : OfKind("bundle")) {
    _problems.Attempt(settings->Where(), [&] {
      settings->yaml.RejectKeysOtherThan({"name", "shipped", "needs"});
      const fs::path folder = fs::path(settings->path).parent_path();
      const std::string name = settings->yaml.TextOr("name", folder.filename().string());
      if (name.empty() || name != Tarnix::Files::SafeName(name) || name == "Resources") {
        throw Problem(settings->Where(), fmt::format("a bundle can't be called '{}'", name));
      }
      // This comes before the folder is recorded, so a second bundle of the same name claims no
      // files. It also ensures that each name in `_bundles` has its settings here, which the at()
      // below relies on.
      if (!allSettings.emplace(name, settings).second) {
        throw Problem(settings->Where(), fmt::format("there is already a bundle '{}'", name));
      }
      // The closing slash keeps "content/lobby" from claiming files of "content/lobby2".
      bundleByFolder[folder.string() + '/'] = name;
      _bundles.try_emplace(name);
      _bundles[name].shipped = settings->yaml.BoolOr("shipped", false);
    });
  }
  // Needs are followed only once all bundles are known, so they may name one that was read later.
  for (auto& [name, bundle] : _bundles) {
    AddNeeds(bundle, *allSettings.at(name), allSettings);
    // Bundles that need each other lead back to the start, which would list a bundle among its own
    // needs.
    std::erase(bundle.needs, name);
  }
  // Inner folders sort after outer ones, so the nearest settings win.
  for (const auto& [folder, name] : bundleByFolder) {
    for (SourceFile& file : _files) {
      if (file.path.starts_with(folder)) file.bundle = name;
    }
  }
}

void SourceTree::AddNeeds(BundleSettings& bundle, const SourceFile& settings,
                          const std::map<std::string, const SourceFile*>& allSettings) {
  const Node* needs = settings.yaml.Find("needs");
  if (!needs) return;
  for (const Node* need : needs->AsList()) {
    const auto needed = allSettings.find(need->text);
    if (needed == allSettings.end()) {
      _problems.Add(need->where, fmt::format("unknown bundle '{}'", need->text));
    } else if (std::ranges::count(bundle.needs, need->text) == 0) {
      // Adding the name before going deeper is what ends a circle. If a needs b and b needs a,
      // then a collects b and a, finds b already listed and stops.
      bundle.needs.push_back(need->text);
      AddNeeds(bundle, *needed->second, allSettings);
    }
  }
}

std::vector<const SourceFile*> SourceTree::OfKind(std::string_view kind) const {
  std::vector<const SourceFile*> found;
  for (const SourceFile& file : _files) {
    if (file.kind == kind) found.push_back(&file);
  }
  return found;
}

const SourceFile* SourceTree::Find(std::string_view name, const std::string& kind) const {
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, which keeps the whole name.
  // "icons/door.scene.yaml" comes down to "door".
  name = name.substr(name.rfind('/') + 1);
  name = name.substr(0, name.find('.'));
  const auto found = _byNameAndKind.find({std::string(name), kind});
  return found == _byNameAndKind.end() ? nullptr : found->second;
}

}  // namespace Tarnix::Builder
