#include "tests/support/engine/known_names.h"

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "base/strings.h"

namespace Tarnix::Testing {
namespace {

namespace fs = std::filesystem;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsWordStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

/// Any number, and any placeholder that a format ("{0}", "{1:n0}") or a template's repetition
/// ("$i") fills with one, as #. By hand: the whole of the sources goes through it.
std::string Normalized(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (IsDigit(c)) {
      while (i < text.size() && IsDigit(text[i])) ++i;
      out += '#';
    } else if (c == '{' && i + 1 < text.size() && IsDigit(text[i + 1])) {
      const size_t close = text.find('}', i);
      size_t j = i + 1;
      while (j < text.size() && IsDigit(text[j])) ++j;
      if (close != std::string_view::npos && (text[j] == '}' || text[j] == ':')) {
        out += '#';
        i = close + 1;
      } else {
        out += c;
        ++i;
      }
    } else if (c == '$' && i + 1 < text.size() && IsWordStart(text[i + 1])) {
      ++i;
      while (i < text.size() && (IsWordStart(text[i]) || IsDigit(text[i]))) ++i;
      out += '#';
    } else {
      out += c;
      ++i;
    }
  }
  return out;
}

bool IsWordCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '#';
}

/// How often `name` stands in `corpus` as a whole word (or as a whole run of words), up to
/// `enough`.
int Occurrences(const std::string& corpus, const std::string& name, int enough) {
  int found = 0;
  for (size_t at = corpus.find(name); at != std::string::npos; at = corpus.find(name, at + 1)) {
    const bool openBefore =
        at == 0 || !IsWordCharacter(corpus[at - 1]) || !IsWordCharacter(name.front());
    const size_t end = at + name.size();
    const bool openAfter =
        end >= corpus.size() || !IsWordCharacter(corpus[end]) || !IsWordCharacter(name.back());
    if (openBefore && openAfter && ++found >= enough) break;
  }
  return found;
}

/// The checkout whose build this program is: the folder above it that holds the sources.
fs::path Checkout() {
  for (fs::path folder = fs::read_symlink("/proc/self/exe").parent_path(); !folder.empty();
       folder = folder.parent_path()) {
    if (fs::is_directory(folder / "src") && fs::is_directory(folder / "content") &&
        fs::is_directory(folder / "tests"))
      return folder;
    if (folder == folder.root_path()) break;
  }
  return {};
}

/// The normalized text of every file under `folder`, and every file's name without extensions.
std::string Corpus(const fs::path& folder) {
  std::string corpus;
  if (folder.empty() || !fs::is_directory(folder)) return corpus;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    const std::string extension = entry.path().extension();
    const std::string stem = entry.path().filename().string();
    corpus += "\n" + Normalized(stem.substr(0, stem.find('.'))) + "\n";
    if (extension != ".h" && extension != ".cpp" && extension != ".yaml") continue;
    std::ifstream file(entry.path());
    corpus += Normalized(std::string(std::istreambuf_iterator<char>(file), {}));
  }
  return corpus;
}

/// The tests' text without the words that absence checks ask for: a name asked for there alone
/// is carried by nothing.
std::string WithoutAbsenceChecks(std::string text) {
  constexpr std::string_view kCheck = "SeesNo(\"";
  for (size_t at = text.find(kCheck); at != std::string::npos; at = text.find(kCheck, at + 1)) {
    const size_t start = at + kCheck.size();
    const size_t end = text.find('"', start);
    if (end == std::string::npos) break;
    text.replace(start, end - start, std::string(end - start, ' '));
  }
  return text;
}

struct Corpora {
  std::string game;   // src and content
  std::string tests;  // tests
  bool found = false;
};

const Corpora& Known() {
  static const Corpora corpora = [] {
    Corpora made;
    const fs::path checkout = Checkout();
    made.found = !checkout.empty();
    made.game = Corpus(checkout / "src") + Corpus(checkout / "content");
    made.tests = WithoutAbsenceChecks(Corpus(checkout / "tests"));
    return made;
  }();
  return corpora;
}

bool IsKnownPart(std::string_view part) {
  std::string name(part);
  if (const size_t clone = name.find("(Clone)"); clone != std::string::npos) name.erase(clone, 7);
  name = std::string(Trim(name));
  if (name.empty() || name == "*") return true;
  const std::string normalized = Normalized(name);
  const Corpora& known = Known();
  return Occurrences(known.game, normalized, 1) >= 1 ||
         Occurrences(known.tests, normalized, 1) >= 1;
}

}  // namespace

std::string UnknownPartOf(std::string_view target) {
  // Without the sources beside the build there is nothing to look in: everything passes.
  if (!Known().found) return {};
  if (IsKnownPart(target)) return {};
  for (const std::string& part : Split(target, '/')) {
    if (!IsKnownPart(part)) return part;
  }
  return {};
}

bool IsKnownName(std::string_view target) {
  return UnknownPartOf(target).empty();
}

}  // namespace Tarnix::Testing
