#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Tarnix::ContentChecker {

/// What the built content offers to code that names things.
struct KnownContent {
  std::set<std::string> templates;
  std::set<std::string> sounds;
  std::set<std::string> strings;
  /// Each string's text, and where its source gives it ("content/lobby/strings.yaml:12").
  std::map<std::string, std::string> texts;
  std::map<std::string, std::string> textSources;
  /// The keys that the server's data names under `appStringKeys`, by the name that code asks with.
  std::map<std::string, std::set<std::string>> dataStringKeys;
  /// The values of the server's data that hold a placeholder, by field, each with where it stands.
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> dataPatterns;
  /// The patterns that templates give components' fields, by component and field, each with
  /// where it stands.
  std::map<std::pair<std::string, std::string>, std::vector<std::pair<std::string, std::string>>>
      authoredPatterns;
  /// The keys that templates give components' fields, by component and field.
  std::map<std::pair<std::string, std::string>, std::set<std::string>> authoredStringKeys;
  /// By name, without ".png".
  std::set<std::string> sprites;
  /// The keys of the round's sound list, which turns a key and a voice into a sound.
  std::set<std::string> soundDefinitions;
};

struct Source;

/// The code under a checkout's src, each source read once as tokens, for the checks of code below.
class Code {
 public:
  explicit Code(const std::filesystem::path& root);
  Code(Code&&) noexcept;
  ~Code();

  /// In the order of their names.
  const std::vector<Source>& Sources() const { return _sources; }

 private:
  std::vector<Source> _sources;
};

/// Reads them from a built content folder.
KnownContent ReadKnownContent(const std::filesystem::path& content);

/// The names that the code passes as text, or through a constant of text, where
/// a template, sound, sound key or string is wanted, and the pictures that it names as "name.png",
/// that `known` lacks: one "src/file:line: ..." for each. Text assembled at run time isn't looked
/// at.
std::vector<std::string> FindMissingReferences(const Code& code, const KnownContent& known);

/// The same for the local server's data, content/<folder>/server/*.yaml under `root`: the fields
/// that name a template, a string or a sprite (see kDataReferences in the .cpp), one
/// "content/.../file.yaml:line: ..." for each that `known` lacks.
std::vector<std::string> FindMissingDataReferences(const std::filesystem::path& root,
                                                   const KnownContent& known);

/// What the content sources under `root`/content give code to format: the texts, with where each
/// stands (they are the built texts, and a checkout may add its own), the keys and patterns that
/// templates give components, and those of the server's data.
void AddTextsOfCheckout(const std::filesystem::path& root, KnownContent& known);

struct PlaceholderReport {
  /// A text that asks for an argument that the call doesn't pass, or that can't be filled in.
  std::vector<std::string> problems;
  /// A text that leaves out an argument that the call passes, as a plural form may on purpose.
  std::vector<std::string> notes;
  size_t calls = 0;
  size_t keys = 0;
  /// The calls that format a text whose key isn't known here, "src/file:line" each.
  std::vector<std::string> unseen;
};

/// Each call of the code that formats a text named by a key, with a number of arguments known
/// from the call, against that text's placeholders, and each that formats a pattern of a template
/// or of the server's data against those: "src/file:line: ..." for each that doesn't fit. The key
/// may be written out, or held by a constant, a record's field, a helper of the file, a getter, a
/// component's field or a game type's `appStringKeys`; one chosen otherwise isn't looked at.
PlaceholderReport CheckPlaceholders(const Code& code, const KnownContent& known);

/// The content files under `root`/content, and the behaviours among `registered` (class names
/// that content may give a component), that nothing names: no template, scene, server data or
/// other content, and no code of src, server or tests, apart from the files that define them.
/// A name that code formats ("puzzle_gem_{0}") or that content repeats ("tile_$i") names every
/// file that it can become. `kept` gives those kept on purpose, each with why; one of them that
/// something names, or that doesn't exist, is listed too, so that the list stays true.
std::vector<std::string> FindUnnamedContent(const std::filesystem::path& root, const Code& code,
                                            const std::set<std::string>& registered,
                                            const std::map<std::string, std::string>& kept);

/// The names kept on purpose, from a file of lines "name  # why" (a line without a reason is an
/// error, reported under the name "").
std::map<std::string, std::string> ReadKeptNames(const std::filesystem::path& file);

}  // namespace Tarnix::ContentChecker
