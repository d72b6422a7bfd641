// Loads every asset of the built content as the game would, and lists what is wrong with it:
// in the content, and, given the checkout, in what the code asks of it.

#include <fmt/core.h>
#include <yaml-cpp/yaml.h>

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/strings.h"
#include "engine/animation/graph_placement.h"
#include "engine/content/asset_bundle.h"
#include "engine/content/asset_library.h"
#include "engine/content/asset_reader.h"
#include "engine/content/content_layout.h"
#include "engine/runtime/engine.h"
#include "engine/storage/files.h"
#include "tools/content_checker/code_references.h"

namespace Tarnix {
namespace {

namespace fs = std::filesystem;

std::set<std::string> StringKeysIn(const fs::path& content) {
  std::set<std::string> keys;
  for (const auto& entry : YAML::LoadFile(content / ContentLayout::kStrings)) {
    keys.insert(entry.first.Scalar());
  }
  return keys;
}

/// Each bundle is loaded with only what it says it needs, which finds what it forgot to say.
void LoadBundles(const fs::path& cdn) {
  const auto manifest = AssetBundle::Open(Pack::Map(cdn / ContentLayout::kDependencyManifest))
                            ->Load<BundleManifest>("AssetBundleManifest");
  const auto open = [&](const std::string& name) {
    const std::string file = name + std::string(ContentLayout::kBundleExtension);
    return AssetBundle::Open(Pack::Map(cdn / ContentLayout::kBundleFolder / file));
  };
  for (const std::string& name : manifest->BundleNames()) {
    std::vector<Ref<AssetBundle>> opened;
    for (const std::string& need : manifest->AllDependencies(name)) opened.push_back(open(need));
    opened.emplace_back(open(name))->LoadAll();
    for (const Ref<AssetBundle>& bundle : opened) bundle->Unload(true);
  }
}

/// A mistake in a base template shows in all that extend it, and is listed once. With a checkout,
/// the names that its code passes and the graphs that its state behaviours belong on are checked.
std::set<std::string> FindProblems(const fs::path& content, const std::optional<fs::path>& code) {
  std::set<std::string> problems;
  Log::SilenceConsole();
  const Log::Listener listener([&](Log::Level level, std::string_view line) {
    if (level == Log::Level::Error) problems.emplace(line);
  });
  Log::Guard("Checking the content", [&] {
    const Engine engine({.contentDirectory = content});
    AssetReader::SetKnownStringKeys(StringKeysIn(content));
    for (const std::string& key : AssetLibrary::BuiltIn().Keys()) Resources::Load<Object>(key);
    LoadBundles(content / ContentLayout::kCdnFolder);
    if (!code) return;
    for (std::string& line : GraphPlacement::FindUnplaced(GraphPlacement::All(), code->string())) {
      problems.insert(std::move(line));
    }
    const auto known = ContentChecker::ReadKnownContent(content);
    for (std::string& line : ContentChecker::FindMissingReferences(*code, known)) {
      problems.insert(std::move(line));
    }
    for (std::string& line : ContentChecker::FindMissingDataReferences(*code, known)) {
      problems.insert(std::move(line));
    }
  });
  return problems;
}

}  // namespace
}  // namespace Tarnix

int main(int argc, char** argv) {
  using namespace Tarnix;
  std::vector<std::string> arguments(argv + 1, argv + argc);
  std::optional<std::filesystem::path> code;
  if (arguments.size() >= 2 && arguments[arguments.size() - 2] == "--code") {
    code = arguments.back();
    arguments.resize(arguments.size() - 2);
  }
  if (arguments.size() != 1 && arguments.size() != 2) {
    fmt::print(stderr,
               "Usage: content-checker BUILT_CONTENT [REPORT_OF_THE_BUILDER] [--code CHECKOUT]\n");
    return 2;
  }
  std::set<std::string> problems = FindProblems(arguments[0], code);
  if (arguments.size() == 2) {
    for (const std::string& line : Split(Files::Read(arguments[1]).value_or(""), '\n')) {
      if (!line.empty()) problems.insert(line);
    }
  }
  for (const std::string& problem : problems) fmt::print(stderr, "{}\n", problem);
  return problems.empty() ? 0 : 1;
}
