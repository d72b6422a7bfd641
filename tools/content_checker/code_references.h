#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace Tarnix::ContentChecker {

/// What the built content offers to code that names things.
struct KnownContent {
  std::set<std::string> templates;
  std::set<std::string> sounds;
  std::set<std::string> strings;
  /// By name, without ".png".
  std::set<std::string> sprites;
  /// The keys of the round's sound list, which turns a key and a voice into a sound.
  std::set<std::string> soundDefinitions;
};

/// Reads them from a built content folder.
KnownContent ReadKnownContent(const std::filesystem::path& content);

/// The names that the code under `root`/src passes as text, or through a constant of text, where
/// a template, sound, sound key or string is wanted, and the pictures that it names as "name.png",
/// that `known` lacks: one "src/file:line: ..." for each. Text assembled at run time isn't looked
/// at.
std::vector<std::string> FindMissingReferences(const std::filesystem::path& root,
                                               const KnownContent& known);

/// The same for the local server's data, content/<folder>/server/*.yaml under `root`: the fields
/// that name a template, a string or a sprite (see kDataReferences in the .cpp), one
/// "content/.../file.yaml:line: ..." for each that `known` lacks.
std::vector<std::string> FindMissingDataReferences(const std::filesystem::path& root,
                                                   const KnownContent& known);

}  // namespace Tarnix::ContentChecker
