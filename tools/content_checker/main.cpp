// Loads every asset of the built content as the game would, and lists what is wrong with it:
// in the content, and, given the checkout, in what the code asks of it.

#include <fmt/core.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/log.h"
#include "base/strings.h"
#include "engine/animation/graph_placement.h"
#include "engine/authoring/type_info.h"
#include "engine/content/asset_bundle.h"
#include "engine/content/asset_library.h"
#include "engine/content/asset_reader.h"
#include "engine/content/content_layout.h"
#include "engine/content/graph_placement_check.h"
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
std::set<std::string> FindProblems(const fs::path& content, const std::optional<fs::path>& code,
                                   bool listNotes, std::vector<std::string>& notes) {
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
    for (std::string& line : FindUnplacedBehaviours(GraphPlacement::All(), code->string())) {
      problems.insert(std::move(line));
    }
    auto known = ContentChecker::ReadKnownContent(content);
    ContentChecker::AddTextsOfCheckout(*code, known);
    const ContentChecker::Code sources(*code);
    for (std::string& line : ContentChecker::FindMissingReferences(sources, known)) {
      problems.insert(std::move(line));
    }
    for (std::string& line : ContentChecker::FindMissingDataReferences(*code, known)) {
      problems.insert(std::move(line));
    }
    std::set<std::string> behaviours;
    for (const TypeInfo* type : TypeInfo::Registered()) {
      if (type->create && type->FindField("enabled")) behaviours.insert(type->name);
    }
    for (std::string& line : ContentChecker::FindUnnamedContent(
             *code, sources, behaviours,
             ContentChecker::ReadKeptNames(*code / "tools/content_checker/kept_unnamed.txt"))) {
      problems.insert(std::move(line));
    }
    ContentChecker::PlaceholderReport placeholders =
        ContentChecker::CheckPlaceholders(sources, known);
    for (std::string& line : placeholders.problems) problems.insert(std::move(line));
    if (!listNotes) return;
    notes = std::move(placeholders.notes);
    for (const std::string& call : placeholders.unseen)
      notes.push_back(fmt::format("{}: formats a text that no key written here names", call));
    notes.push_back(
        fmt::format("{} calls format {} texts by key, and {} a text that no key written here names",
                    placeholders.calls, placeholders.keys, placeholders.unseen.size()));
  });
  return problems;
}

}  // namespace
}  // namespace Tarnix

int main(int argc, char** argv) {
  using namespace Tarnix;
  std::vector<std::string> arguments(argv + 1, argv + argc);
  // What is worth a look but no failure: a text that leaves out an argument (as a plural form may),
  // and the calls whose texts are chosen at run time, which can't be checked here.
  const auto notesFlag = std::ranges::find(arguments, "--notes");
  const bool listNotes = notesFlag != arguments.end();
  if (listNotes) arguments.erase(notesFlag);
  std::optional<std::filesystem::path> code;
  if (arguments.size() >= 2 && arguments[arguments.size() - 2] == "--code") {
    code = arguments.back();
    arguments.resize(arguments.size() - 2);
  }
  if (arguments.size() != 1 && arguments.size() != 2) {
    fmt::print(stderr,
               "Usage: content-checker [--notes] BUILT_CONTENT [REPORT_OF_THE_BUILDER] [--code "
               "CHECKOUT]\n");
    return 2;
  }
  std::vector<std::string> notes;
  std::set<std::string> problems = FindProblems(arguments[0], code, listNotes, notes);
  if (arguments.size() == 2) {
    // A report that can't be read would otherwise pass as one that found nothing.
    std::error_code error;
    const std::optional<std::string> report = Files::Read(arguments[1], error);
    if (!report) {
      fmt::print(stderr, "Cannot read the builder's report {0}: {1}\n", arguments[1],
                 error.message());
      return 2;
    }
    for (const std::string& line : Split(*report, '\n')) {
      if (!line.empty()) problems.insert(line);
    }
  }
  for (const std::string& note : notes) fmt::print(stderr, "note: {}\n", note);
  for (const std::string& problem : problems) fmt::print(stderr, "{}\n", problem);
  return problems.empty() ? 0 : 1;
}
