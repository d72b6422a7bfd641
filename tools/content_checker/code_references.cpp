#include "tools/content_checker/code_references.h"

#include <fmt/core.h>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <tuple>
#include <unordered_map>

#include "base/format.h"
#include "base/strings.h"
#include "engine/content/asset_bundle.h"
#include "engine/content/asset_library.h"
#include "engine/content/content_layout.h"
#include "engine/storage/files.h"
#include "game/bingo/quests/app_quest_task_type.h"

namespace Tarnix::ContentChecker {

namespace fs = std::filesystem;

// ---- Reading the code as tokens: names (with their qualifiers), texts and punctuation. Comments
// and preprocessor lines are dropped, so an example in a comment is never taken for a use.

struct Token {
  enum class Kind { Name, Text, Punctuation };

  Kind kind;
  std::string text;
  int line;
};

struct Source {
  fs::path file;
  std::string shown;  // as reported
  std::vector<Token> tokens;
};

namespace {

bool IsNameStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

bool IsNamePart(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

/// Walks the text with a bare pointer: this runs over every source in every build, under the
/// sanitizers of a debug one.
class Lexer {
 public:
  explicit Lexer(std::string_view code) : _at(code.data()), _end(code.data() + code.size()) {}

  std::vector<Token> Tokens() {
    std::vector<Token> tokens;
    bool lineStart = true;
    while (_at < _end) {
      const char c = *_at;
      if (c == '\n') {
        ++_line;
        ++_at;
        lineStart = true;
      } else if (c == ' ' || c == '\t' || c == '\r') {
        ++_at;
      } else if (lineStart && c == '#') {
        SkipDirective();
      } else {
        lineStart = false;
        Read(tokens, c);
      }
    }
    return tokens;
  }

 private:
  void Read(std::vector<Token>& tokens, char c) {
    const char next = _at + 1 < _end ? _at[1] : '\0';
    if (c == '/' && next == '/') {
      while (_at < _end && *_at != '\n') ++_at;
    } else if (c == '/' && next == '*') {
      SkipBlockComment();
    } else if (c == '"') {
      AddText(tokens, ReadQuoted('"'));
    } else if (c == '\'') {
      ReadQuoted('\'');
    } else if (c == 'R' && next == '"') {
      ++_at;
      AddText(tokens, ReadRaw());
    } else if (IsNameStart(c)) {
      tokens.push_back({Token::Kind::Name, ReadName(), _line});
    } else if (c >= '0' && c <= '9') {
      while (_at < _end && (IsNamePart(*_at) || *_at == '.' || *_at == '\'')) ++_at;
    } else {
      tokens.push_back({Token::Kind::Punctuation, std::string(1, c), _line});
      ++_at;
    }
  }

  void SkipDirective() {
    while (_at < _end && *_at != '\n') {
      if (*_at == '\\' && _at + 1 < _end && _at[1] == '\n') {
        ++_line;
        ++_at;
      }
      ++_at;
    }
  }

  void SkipBlockComment() {
    _at += 2;
    while (_at + 1 < _end && !(*_at == '*' && _at[1] == '/')) {
      if (*_at == '\n') ++_line;
      ++_at;
    }
    _at = std::min(_at + 2, _end);
  }

  std::string ReadQuoted(char quote) {
    const char* begin = ++_at;
    bool escaped = false;
    while (_at < _end && *_at != quote && *_at != '\n') {
      if (*_at == '\\' && _at + 1 < _end) {
        escaped = true;
        ++_at;
      }
      ++_at;
    }
    std::string text(begin, _at);
    if (_at < _end && *_at == quote) ++_at;
    if (!escaped) return text;
    std::string plain;
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\\' && i + 1 < text.size()) ++i;
      plain += text[i];
    }
    return plain;
  }

  std::string ReadRaw() {
    const std::string_view rest(_at, _end - _at);
    const size_t open = rest.find('(');
    if (open == std::string_view::npos) {
      _at = _end;
      return {};
    }
    const std::string close = ")" + std::string(rest.substr(1, open - 1)) + "\"";
    const size_t end = std::min(rest.find(close, open), rest.size());
    const std::string text(rest.substr(open + 1, end - open - 1));
    _line += static_cast<int>(std::ranges::count(text, '\n'));
    _at += std::min(end + close.size(), rest.size());
    return text;
  }

  /// `Audio::Controller::Play` is one name; so is `::Tarnix::Format`.
  std::string ReadName() {
    const char* begin = _at;
    while (true) {
      while (_at < _end && IsNamePart(*_at)) ++_at;
      if (_at + 2 >= _end || _at[0] != ':' || _at[1] != ':' || !IsNameStart(_at[2])) break;
      _at += 2;
    }
    return std::string(begin, _at);
  }

  /// Texts written side by side are one.
  void AddText(std::vector<Token>& tokens, std::string text) {
    if (!tokens.empty() && tokens.back().kind == Token::Kind::Text) {
      tokens.back().text += text;
      return;
    }
    tokens.push_back({Token::Kind::Text, std::move(text), _line});
  }

  const char* _at;
  const char* _end;
  int _line = 1;
};

// ---- What code asks for.

enum class Wanted { Template, Sound, SoundKey, String, Sprite };

/// A function that takes a name, and which of its arguments that is. A rule with a qualifier
/// matches only a call written with it.
struct Rule {
  std::string_view function;
  size_t argument;
  Wanted wanted;
};

constexpr Rule kRules[] = {
    {"PlaySFX", 0, Wanted::Sound},
    {"PlayBGMusic", 0, Wanted::Sound},
    {"StopSFX", 0, Wanted::Sound},
    {"MapKeyToFile", 0, Wanted::SoundKey},
    {"PostGameSounds::Play", 0, Wanted::SoundKey},
    {"StringForKey", 0, Wanted::String},
    {"PrefabLoader::Instantiate", 0, Wanted::Template},
    {"InstantiateOnObject", 1, Wanted::Template},
    {"InstantiateOnObjectWithConfig", 1, Wanted::Template},
    {"InstantiateObject", 1, Wanted::Template},
    {"PoolPrefab", 0, Wanted::Template},
    {"ViewManagerExtensions::Create", 1, Wanted::Template},
    {"CreateAtWorldPoint", 1, Wanted::Template},
    {"CreateAtScreenPoint", 1, Wanted::Template},
    {"ReuseOrCreate", 1, Wanted::Template},
    {"ReuseOrCreateAtWorldPoint", 1, Wanted::Template},
    {"ReuseOrCreateAtScreenPoint", 1, Wanted::Template},
    {"FindReuseOrCreate", 1, Wanted::Template},
    // The presenters of dialogs are made with the name of their template.
    {"DialogController", 0, Wanted::Template},
    {"DialogPresenter", 0, Wanted::Template},
    {"ViewPresenter", 0, Wanted::Template},
};

std::string_view LastPart(std::string_view name) {
  const size_t colons = name.rfind("::");
  return colons == std::string_view::npos ? name : name.substr(colons + 2);
}

const Rule* RuleFor(std::string_view callee) {
  const std::string_view last = LastPart(callee);
  for (const Rule& rule : kRules) {
    if (LastPart(rule.function) != last) continue;
    if (rule.function.size() == last.size()) return &rule;
    // The qualifier must be written out, wholly.
    if (callee.ends_with(rule.function) &&
        (callee.size() == rule.function.size() ||
         callee.substr(0, callee.size() - rule.function.size()).ends_with("::"))) {
      return &rule;
    }
  }
  return nullptr;
}

/// "MYSTERY_BOX_HUD:LOCKED_LABEL": capitals, digits, '_' and '-', in two or more parts. No other
/// text of the code looks like that, so every one is taken for a string key.
bool LooksLikeStringKey(std::string_view text) {
  if (text.empty() || !std::isupper(static_cast<unsigned char>(text[0]))) return false;
  bool part = false;
  int parts = 1;
  for (const char c : text) {
    if (c == ':') {
      if (!part) return false;
      part = false;
      ++parts;
    } else if (std::isupper(static_cast<unsigned char>(c)) ||
               std::isdigit(static_cast<unsigned char>(c)) || c == '_' || c == '-') {
      part = true;
    } else {
      return false;
    }
  }
  return part && parts > 1;
}

/// A picture's file name written out in the code, which content has to bake: a web address or a
/// path is somebody else's file, and one that starts with '_' or '.' is the end of a name that the
/// code assembles.
bool LooksLikeSpriteName(std::string_view text) {
  if (!text.ends_with(".png") || text.front() == '_' || text.front() == '.') return false;
  return text.find_first_of("/:\\ ") == std::string_view::npos;
}

/// The text is the value of a constant named `kOptional...`: a name that content may lack.
bool IsOptionalConstant(const std::vector<Token>& t, size_t text) {
  for (size_t back = 1; back <= 4 && back <= text; ++back) {
    const Token& token = t[text - back];
    if (token.kind == Token::Kind::Name) return token.text.starts_with("kOptional");
    if (token.text == ";" || token.text == "{" || token.text == "(") return false;
  }
  return false;
}

/// A constant that holds a template's name, by the house's way of naming it.
bool NamesTemplate(std::string_view constant) {
  if (constant.find("Prefab") == std::string_view::npos) return false;
  for (std::string_view other : {"Loader", "Loading", "Pool", "Path", "Format", "Key", "Prefix"}) {
    if (constant.find(other) != std::string_view::npos) return false;
  }
  return true;
}

struct Constant {
  std::string value;
  const Source* source;
  int line;
};

/// `kName[] = "text"`, `kName = "text"` and `kName{"text"}`, of any type.
std::multimap<std::string, Constant> FindConstants(const std::vector<Source>& sources) {
  std::multimap<std::string, Constant> constants;
  for (const Source& source : sources) {
    const auto& t = source.tokens;
    for (size_t i = 0; i + 2 < t.size(); ++i) {
      const std::string_view name = t[i].text;
      if (t[i].kind != Token::Kind::Name || name.size() < 2 || name[0] != 'k' ||
          !std::isupper(static_cast<unsigned char>(name[1]))) {
        continue;
      }
      size_t at = i + 1;
      if (t[at].text == "[" && at + 1 < t.size() && t[at + 1].text == "]") at += 2;
      if (at + 1 >= t.size() || (t[at].text != "=" && t[at].text != "{")) continue;
      if (t[at + 1].kind != Token::Kind::Text) continue;
      if (at + 2 < t.size() && t[at + 2].kind == Token::Kind::Punctuation &&
          t[at + 2].text != ";" && t[at + 2].text != "}" && t[at + 2].text != ",") {
        continue;
      }
      constants.emplace(std::string(name), Constant{t[at + 1].text, &source, t[at + 1].line});
    }
  }
  return constants;
}

bool SameUnit(const Source& a, const Source& b) {
  return a.file.parent_path() == b.file.parent_path() && a.file.stem() == b.file.stem();
}

/// The constant of that name: the one defined beside the use, else the only value it has. One
/// named `kOptional...` holds a name that content may lack, and isn't checked.
const Constant* ResolveConstant(const std::multimap<std::string, Constant>& constants,
                                std::string_view name, const Source& use) {
  if (name.size() < 2 || name[0] != 'k' || name.starts_with("kOptional")) return nullptr;
  const auto [first, last] = constants.equal_range(std::string(name));
  const Constant* any = nullptr;
  bool oneValue = true;
  for (auto it = first; it != last; ++it) {
    if (SameUnit(*it->second.source, use)) return &it->second;
    if (any && any->value != it->second.value) oneValue = false;
    any = &it->second;
  }
  return oneValue ? any : nullptr;
}

/// The argument list of the call whose '(' is at `open`, each as its tokens, and the index of its
/// ')'.
std::vector<std::vector<Token>> Arguments(const std::vector<Token>& t, size_t open,
                                          size_t* close = nullptr) {
  std::vector<std::vector<Token>> arguments;
  std::vector<Token> current;
  int depth = 0;
  size_t i = open + 1;
  for (; i < t.size(); ++i) {
    const std::string& text = t[i].text;
    if (t[i].kind == Token::Kind::Punctuation) {
      if (text == "(" || text == "[" || text == "{") ++depth;
      if (text == ")" || text == "]" || text == "}") {
        if (depth-- == 0) break;
      }
      if (text == ";") break;
      if (text == "," && depth == 0) {
        arguments.push_back(std::move(current));
        current.clear();
        continue;
      }
    }
    current.push_back(t[i]);
  }
  if (!current.empty() || !arguments.empty()) arguments.push_back(std::move(current));
  if (close) *close = i;
  return arguments;
}

bool IsStatementWord(std::string_view name) {
  for (std::string_view word : {"if", "for", "while", "switch", "return", "catch", "sizeof",
                                "decltype", "alignof", "static_assert", "requires"}) {
    if (name == word) return true;
  }
  return false;
}

/// A function written out with its body: `Type Name(params) const { ... }`.
struct Definition {
  const Source* source;
  std::string name;
  std::vector<std::string> parameters;
  size_t bodyOpen;
  size_t bodyClose;
  size_t parametersOpen = 0;  // the '(' of its parameters
};

/// The index of the token that closes the bracket at `open`.
size_t Closing(const std::vector<Token>& t, size_t open) {
  int depth = 0;
  for (size_t at = open; at < t.size(); ++at) {
    if (t[at].text == "(" || t[at].text == "[" || t[at].text == "{") ++depth;
    if ((t[at].text == ")" || t[at].text == "]" || t[at].text == "}") && --depth == 0) return at;
  }
  return t.size();
}

std::vector<Definition> FindDefinitions(const Source& source) {
  std::vector<Definition> definitions;
  const auto& t = source.tokens;
  for (size_t i = 1; i + 1 < t.size(); ++i) {
    // `const auto add = [&](int count, std::string_view key) { ... }`, called as `add(...)`.
    const bool lambda = t[i].kind == Token::Kind::Name && t[i + 1].text == "=" &&
                        i + 2 < t.size() && t[i + 2].text == "[";
    if (lambda) {
      const size_t captures = Closing(t, i + 2);
      if (captures + 1 >= t.size() || t[captures + 1].text != "(") continue;
      size_t close = 0;
      const auto parameters = Arguments(t, captures + 1, &close);
      if (close + 1 >= t.size() || t[close + 1].text != "{") continue;
      Definition definition{&source, t[i].text, {}, close + 1, Closing(t, close + 1), captures + 1};
      for (const auto& parameter : parameters) {
        std::string name;
        for (const Token& token : parameter) {
          if (token.kind == Token::Kind::Name) name = token.text;
        }
        definition.parameters.push_back(name);
      }
      if (definition.bodyClose < t.size()) definitions.push_back(std::move(definition));
      continue;
    }
    if (t[i].kind != Token::Kind::Name || t[i + 1].text != "(" || IsStatementWord(t[i].text))
      continue;
    const Token& before = t[i - 1];
    const bool typeBefore = before.kind == Token::Kind::Name ||
                            (before.text == ">" && i >= 2 && t[i - 2].text != "-") ||
                            before.text == "&" || before.text == "*";
    if (!typeBefore || before.text == "return" || before.text == "new") continue;
    size_t close = 0;
    const auto parameters = Arguments(t, i + 1, &close);
    size_t open = close + 1;
    while (open < t.size() && t[open].kind == Token::Kind::Name &&
           (t[open].text == "const" || t[open].text == "override" || t[open].text == "final" ||
            t[open].text == "noexcept")) {
      ++open;
    }
    if (open >= t.size() || t[open].text != "{") continue;
    Definition definition{&source, t[i].text, {}, open, open, i + 1};
    for (const auto& parameter : parameters) {
      std::string name;
      for (const Token& token : parameter) {
        if (token.text == "=") break;
        if (token.kind == Token::Kind::Name) name = token.text;
      }
      definition.parameters.push_back(name);
    }
    int depth = 0;
    for (size_t at = open; at < t.size(); ++at) {
      if (t[at].text == "{") ++depth;
      if (t[at].text == "}" && --depth == 0) {
        definition.bodyClose = at;
        break;
      }
    }
    if (definition.bodyClose == open) continue;
    definitions.push_back(std::move(definition));
    i = close;
  }
  return definitions;
}

/// A call of the table's, with the argument that names what it wants and the '(' of its arguments.
struct Call {
  Wanted wanted;
  size_t argument;
  size_t open;
};

std::optional<Call> CallOf(const std::vector<Token>& t, size_t at) {
  if (at + 1 >= t.size() || (t[at + 1].text != "(" && t[at + 1].text != "<")) return std::nullopt;
  const std::string& callee = t[at].text;
  size_t open = at + 1;
  std::string templateArgument;
  if (t[open].text == "<") {
    const size_t close = open + 2;
    if (close >= t.size() || t[close].text != ">" || t[open + 1].kind != Token::Kind::Name) {
      return std::nullopt;
    }
    templateArgument = LastPart(t[open + 1].text);
    open = close + 1;
  }
  if (open >= t.size() || t[open].text != "(") return std::nullopt;

  std::optional<Wanted> wanted;
  size_t argument = 0;
  if (LastPart(callee) == "Load" && !templateArgument.empty()) {
    if (templateArgument == "AudioClip") wanted = Wanted::Sound;
    if (templateArgument == "SceneObject") wanted = Wanted::Template;
  } else if (const Rule* rule = RuleFor(callee)) {
    wanted = rule->wanted;
    argument = rule->argument;
  }
  if (!wanted) return std::nullopt;
  // A pool's own operations of the same names take the key of a pool, not a template.
  if (*wanted == Wanted::Template && at > 0 && (t[at - 1].text == "." || t[at - 1].text == ">")) {
    return std::nullopt;
  }
  return Call{*wanted, argument, open};
}

/// The name of a parameter that takes a text as it is: `const std::string& key`,
/// `std::string_view key` or `const char* key`, and no other shape.
std::optional<std::string> TextParameter(const std::vector<Token>& parameter) {
  std::vector<std::string_view> words;
  for (const Token& token : parameter) {
    if (token.text == "=") break;
    words.push_back(token.text);
  }
  if (words.size() < 2 || parameter[words.size() - 1].kind != Token::Kind::Name)
    return std::nullopt;
  const std::string name(words.back());
  words.pop_back();
  if (!words.empty() && words.front() == "const") words.erase(words.begin());
  if (words.empty()) return std::nullopt;
  const std::string_view type = words.front();
  words.erase(words.begin());
  if (type == "std::string" || type == "std::string_view") {
    if (words.empty() || words == std::vector<std::string_view>{"&"}) return name;
    if (type == "std::string" && words == std::vector<std::string_view>{"&", "&"}) return name;
    return std::nullopt;
  }
  if (type == "char" && parameter.front().text == "const" &&
      words == std::vector<std::string_view>{"*"}) {
    return name;
  }
  return std::nullopt;
}

/// The parameter is given another value in the function's body.
bool ChangedIn(const std::vector<Token>& t, const Definition& definition, std::string_view name) {
  for (size_t at = definition.bodyOpen; at + 1 < definition.bodyClose; ++at) {
    if (t[at].kind != Token::Kind::Name || t[at].text != name) continue;
    const std::string& next = t[at + 1].text;
    const std::string& after = at + 2 < t.size() ? t[at + 2].text : next;
    if (next == "=" && after != "=") return true;
    if (next == "+" && after == "=") return true;
  }
  return false;
}

/// What a field, member, variable, parameter or getter holds by its name, as the house names
/// them: a template's name (`_prefabName`, `rowPrefabName`, `templateName`,
/// `mandatoryNoticeDialogPrefab`) or a sound's (`soundName`, `sfxName`). Names of loaders, pools,
/// paths, formats, keys and prefixes hold something else. String keys need no rule of their own:
/// every text shaped like one is checked wherever it stands.
std::optional<Wanted> HeldBy(std::string_view name) {
  name = LastPart(name);
  while (name.starts_with('_')) name.remove_prefix(1);
  // `kSomething` constants are the constants' rule's.
  if (name.size() >= 2 && name[0] == 'k' && std::isupper(static_cast<unsigned char>(name[1])))
    return std::nullopt;
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::string_view other : {"loader", "loading", "pool", "path", "format", "key", "prefix"}) {
    if (lower.find(other) != std::string::npos) return std::nullopt;
  }
  for (std::string_view end : {"prefabname", "prefab", "templatename"}) {
    if (lower.ends_with(end)) return Wanted::Template;
  }
  for (std::string_view end : {"soundname", "sfxname"}) {
    if (lower.ends_with(end)) return Wanted::Sound;
  }
  return std::nullopt;
}

/// Where the expression that starts at `begin` ends: at the first ',' or ';' outside brackets,
/// or at the bracket that closes around it.
size_t ExpressionEnd(const std::vector<Token>& t, size_t begin) {
  int depth = 0;
  for (size_t at = begin; at < t.size(); ++at) {
    if (t[at].kind != Token::Kind::Punctuation) continue;
    const std::string& text = t[at].text;
    if (text == "(" || text == "[" || text == "{") ++depth;
    if ((text == ")" || text == "]" || text == "}") && depth-- == 0) return at;
    if (depth == 0 && (text == "," || text == ";")) return at;
  }
  return t.size();
}

/// The texts that the expression [begin, end) can come to: a text, or a choice between values
/// (`featured ? "a" : "b"`, nested too), each branch of which counts when it is a text. Anything
/// else, such as a text that is added to, comes to none.
void ValuesOf(const std::vector<Token>& t, size_t begin, size_t end,
              std::vector<const Token*>& values) {
  if (end == begin + 1 && t[begin].kind == Token::Kind::Text) {
    values.push_back(&t[begin]);
    return;
  }
  int depth = 0;
  size_t question = end;
  for (size_t at = begin; at < end && question == end; ++at) {
    const std::string& text = t[at].text;
    if (t[at].kind != Token::Kind::Punctuation) continue;
    if (text == "(" || text == "[" || text == "{") ++depth;
    if (text == ")" || text == "]" || text == "}") --depth;
    if (depth == 0 && text == "?") question = at;
  }
  if (question == end) return;
  // The ':' that answers this '?', past those of choices nested in its first branch.
  int open = 0;
  for (size_t at = question + 1; at < end; ++at) {
    const std::string& text = t[at].text;
    if (t[at].kind != Token::Kind::Punctuation) continue;
    if (text == "(" || text == "[" || text == "{") ++depth;
    if (text == ")" || text == "]" || text == "}") --depth;
    if (depth != 0) continue;
    if (text == "?") ++open;
    if (text == ":" && open-- == 0) {
      ValuesOf(t, question + 1, at, values);
      ValuesOf(t, at + 1, end, values);
      return;
    }
  }
}

/// A function of a source that passes a text parameter on to a call of the table.
struct Wrapper {
  std::string name;
  size_t nameAt;
  size_t argument;
  size_t required;
  size_t parameters;
  Wanted wanted;
};

class Finder {
 public:
  Finder(const KnownContent& known, const std::vector<Source>& sources)
      : _known(known), _constants(FindConstants(sources)) {
    for (const Rule& rule : kRules) _callees.insert(LastPart(rule.function));
    _callees.insert("Load");
    for (const Source& source : sources) FindHeldParameters(source);
  }

  void Check(const Source& source) {
    const std::vector<Definition> definitions = FindDefinitions(source);
    FindWrappers(source, definitions);
    CheckHeldReturns(source, definitions);
    const auto& t = source.tokens;
    for (size_t i = 0; i < t.size(); ++i) {
      if (t[i].kind == Token::Kind::Name) {
        CheckHeld(source, i);
        CheckHeldArgument(source, i);
      }
      if (t[i].kind == Token::Kind::Text && LooksLikeStringKey(t[i].text)) {
        Want(Wanted::String, t[i].text, source, t[i].line);
      }
      if (t[i].kind == Token::Kind::Text && LooksLikeSpriteName(t[i].text) &&
          !IsOptionalConstant(t, i)) {
        Want(Wanted::Sprite, t[i].text, source, t[i].line);
      }
      if (t[i].kind == Token::Kind::Name) CheckCall(source, i);
    }
  }

  void CheckTemplateConstants() {
    for (const auto& [name, constant] : _constants) {
      if (NamesTemplate(name))
        Want(Wanted::Template, constant.value, *constant.source, constant.line);
    }
  }

  std::vector<std::string> Problems() const {
    std::vector<std::string> lines;
    for (const auto& [shown, line, what] : _found)
      lines.push_back(fmt::format("{}:{}: {}", shown, line, what));
    return lines;
  }

 private:
  void CheckCall(const Source& source, size_t at) {
    const auto& t = source.tokens;
    std::optional<Call> call;
    if (_callees.contains(LastPart(t[at].text))) call = CallOf(t, at);
    if (!call) call = WrapperCall(t, at);
    if (!call) return;
    const std::vector<std::vector<Token>> arguments = Arguments(t, call->open);
    if (call->argument >= arguments.size() || arguments[call->argument].size() != 1) return;
    const std::vector<Token>& tokens = arguments[call->argument];
    if (tokens[0].kind == Token::Kind::Text) {
      Want(call->wanted, tokens[0].text, source, tokens[0].line);
    } else if (tokens[0].kind == Token::Kind::Name) {
      if (const Constant* constant = Resolve(LastPart(tokens[0].text), source)) {
        Want(call->wanted, constant->value, source, tokens[0].line);
      }
    }
  }

  /// A text given to a name that holds a template or a sound (`_prefabName = "x"`,
  /// `.prefabName = "x"`, `_prefabName(featured ? "x" : "y")`, `prefabName{"x"}`,
  /// `SetPrefabName("x")`) is wanted as one passed to a call of the table is.
  void CheckHeld(const Source& source, size_t at) {
    const auto& t = source.tokens;
    if (at + 2 >= t.size()) return;
    const std::optional<Wanted> wanted = HeldBy(t[at].text);
    if (!wanted) return;
    const std::string& next = t[at + 1].text;
    size_t begin = 0;
    size_t end = 0;
    if (next == "=" && t[at + 2].text != "=") {
      begin = at + 2;
      end = ExpressionEnd(t, begin);
    } else if (next == "(" || next == "{") {
      // One argument, that the name is made with or given.
      begin = at + 2;
      end = ExpressionEnd(t, begin);
      if (end >= t.size() || t[end].text != (next == "(" ? ")" : "}")) return;
    } else {
      return;
    }
    WantValues(*wanted, t, begin, end, source);
  }

  /// The functions and constructors, declared anywhere, that take a text parameter whose name
  /// holds a template or a sound: `PopupPrefabAtWorldPoint(const std::string& prefabName, ...)`.
  void FindHeldParameters(const Source& source) {
    const auto& t = source.tokens;
    for (size_t at = 0; at + 1 < t.size(); ++at) {
      if (t[at].kind != Token::Kind::Name || t[at + 1].text != "(" || IsStatementWord(t[at].text))
        continue;
      const auto parameters = Arguments(t, at + 1);
      size_t required = 0;
      for (const auto& parameter : parameters) {
        if (std::ranges::none_of(parameter, [](const Token& token) { return token.text == "="; }))
          ++required;
      }
      for (size_t index = 0; index < parameters.size(); ++index) {
        const std::optional<std::string> name = TextParameter(parameters[index]);
        if (!name) continue;
        const std::optional<Wanted> wanted = HeldBy(*name);
        (wanted ? _heldParameters : _otherTextParameters)
            .emplace(std::string(LastPart(t[at].text)),
                     Wrapper{t[at].text, at, index, required, parameters.size(),
                             wanted.value_or(Wanted::Template)});
      }
    }
  }

  /// A text passed where such a parameter takes it. Where another function of the same name
  /// takes some other text in that place (`Play(layer, state)` beside `Play(container,
  /// prefabName)`), the call can't be told from its name, and isn't looked at.
  void CheckHeldArgument(const Source& source, size_t at) {
    const auto& t = source.tokens;
    if (at + 1 >= t.size() || t[at + 1].text != "(") return;
    const std::string callee(LastPart(t[at].text));
    const auto [first, last] = _heldParameters.equal_range(callee);
    if (first == last) return;
    const auto arguments = Arguments(t, at + 1);
    const auto fits = [&arguments](const Wrapper& function) {
      return arguments.size() >= function.required && arguments.size() <= function.parameters &&
             function.argument < arguments.size();
    };
    for (auto it = first; it != last; ++it) {
      const Wrapper& held = it->second;
      if (!fits(held)) continue;
      const auto [other, end] = _otherTextParameters.equal_range(callee);
      if (std::any_of(other, end, [&](const auto& entry) {
            return fits(entry.second) && entry.second.argument == held.argument;
          })) {
        continue;
      }
      const std::vector<Token>& argument = arguments[held.argument];
      std::vector<const Token*> values;
      ValuesOf(argument, 0, argument.size(), values);
      for (const Token* value : values) Want(held.wanted, value->text, source, value->line);
    }
  }

  /// `std::string PrefabName() const override { return "x"; }`: what the getter gives is wanted.
  void CheckHeldReturns(const Source& source, const std::vector<Definition>& definitions) {
    const auto& t = source.tokens;
    for (const Definition& definition : definitions) {
      const std::optional<Wanted> wanted = HeldBy(definition.name);
      if (!wanted) continue;
      for (size_t at = definition.bodyOpen; at + 1 < definition.bodyClose; ++at) {
        if (t[at].kind != Token::Kind::Name || t[at].text != "return") continue;
        WantValues(*wanted, t, at + 1, ExpressionEnd(t, at + 1), source);
      }
    }
  }

  void WantValues(Wanted wanted, const std::vector<Token>& t, size_t begin, size_t end,
                  const Source& source) {
    std::vector<const Token*> values;
    ValuesOf(t, begin, std::min(end, t.size()), values);
    for (const Token* value : values) Want(wanted, value->text, source, value->line);
  }

  /// A call of one of the source's own functions that passes a parameter on, as it stands, to a
  /// call of the table: its argument there is wanted as the table's is.
  std::optional<Call> WrapperCall(const std::vector<Token>& t, size_t at) const {
    if (at + 1 >= t.size() || t[at + 1].text != "(") return std::nullopt;
    // Another object's function of the same name is some other function.
    if (at > 0 &&
        (t[at - 1].text == "." || (t[at - 1].text == ">" && at > 1 && t[at - 2].text == "-")))
      return std::nullopt;
    const std::string& callee = t[at].text;
    for (const Wrapper& wrapper : _wrappers) {
      if (LastPart(wrapper.name) != LastPart(callee)) continue;
      if (callee != wrapper.name && callee != LastPart(callee)) continue;
      if (at == wrapper.nameAt) continue;
      const size_t passed = Arguments(t, at + 1).size();
      if (passed < wrapper.required || passed > wrapper.parameters) continue;
      return Call{wrapper.wanted, wrapper.argument, at + 1};
    }
    return std::nullopt;
  }

  /// The source's functions that pass a text parameter on to a call of the table.
  void FindWrappers(const Source& source, const std::vector<Definition>& definitions) {
    _wrappers.clear();
    const auto& t = source.tokens;
    for (const Definition& definition : definitions) {
      const auto parameters = Arguments(t, definition.parametersOpen);
      size_t required = 0;
      for (const auto& parameter : parameters) {
        if (std::ranges::none_of(parameter, [](const Token& token) { return token.text == "="; }))
          ++required;
      }
      for (size_t index = 0; index < parameters.size(); ++index) {
        const std::optional<std::string> name = TextParameter(parameters[index]);
        if (!name || ChangedIn(t, definition, *name)) continue;
        for (size_t at = definition.bodyOpen; at < definition.bodyClose; ++at) {
          if (t[at].kind != Token::Kind::Name) continue;
          const std::optional<Call> call = CallOf(t, at);
          if (!call) continue;
          const auto arguments = Arguments(t, call->open);
          if (call->argument >= arguments.size() || arguments[call->argument].size() != 1 ||
              arguments[call->argument][0].kind != Token::Kind::Name ||
              arguments[call->argument][0].text != *name) {
            continue;
          }
          _wrappers.push_back({definition.name, definition.parametersOpen - 1, index, required,
                               parameters.size(), call->wanted});
          break;
        }
      }
    }
  }

  const Constant* Resolve(std::string_view name, const Source& use) const {
    return ResolveConstant(_constants, name, use);
  }

  void Want(Wanted wanted, std::string_view name, const Source& source, int line) {
    // Names assembled with a pattern can't be checked here.
    if (name.empty() || name.find('{') != std::string_view::npos) return;
    std::string bare(name);
    if (wanted == Wanted::Template || wanted == Wanted::Sound) {
      bare = bare.substr(bare.rfind('/') + 1);
      for (std::string_view extension : {".prefab", ".wav", ".mp3", ".ogg"}) {
        if (bare.ends_with(extension)) bare.resize(bare.size() - extension.size());
      }
    }
    switch (wanted) {
      case Wanted::Template:
        if (!_known.templates.contains(bare))
          Note(source, line, fmt::format("no template '{}'", bare));
        break;
      case Wanted::Sound:
        if (!_known.sounds.contains(bare)) Note(source, line, fmt::format("no sound '{}'", bare));
        break;
      case Wanted::SoundKey:
        if (!_known.soundDefinitions.contains(bare)) {
          Note(source, line, fmt::format("no sound key '{}' in the round's sound list", bare));
        }
        break;
      case Wanted::String:
        if (!_known.strings.contains(bare)) Note(source, line, fmt::format("no string '{}'", bare));
        break;
      case Wanted::Sprite:
        bare.resize(bare.size() - std::string_view(".png").size());
        if (!_known.sprites.contains(bare)) Note(source, line, fmt::format("no sprite '{}'", bare));
        break;
    }
  }

  void Note(const Source& source, int line, std::string what) {
    _found.emplace(source.shown, line, std::move(what));
  }

  const KnownContent& _known;
  std::set<std::string_view> _callees;
  std::multimap<std::string, Constant> _constants;
  std::vector<Wrapper> _wrappers;  // of the source being checked
  /// By the function's name, without its qualifier.
  std::multimap<std::string, Wrapper> _heldParameters;
  /// The text parameters of other names, the same way.
  std::multimap<std::string, Wrapper> _otherTextParameters;
  std::set<std::tuple<std::string, int, std::string>> _found;
};

/// Throws when the file can't be read: its words missing would pass for words unused.
std::string ReadFile(const fs::path& file) {
  std::error_code error;
  std::optional<std::string> text = Tarnix::Files::Read(file, error);
  if (!text) {
    throw std::runtime_error(
        fmt::format("Cannot read {0}: {1}", file.generic_string(), error.message()));
  }
  return std::move(*text);
}

void AddSoundDefinitions(const YAML::Node& node, std::set<std::string>& keys) {
  if (!node.IsMap() || !node["soundDefinitions"]) return;
  for (const YAML::Node& definition : node["soundDefinitions"]) {
    if (definition.IsMap() && definition["key"]) keys.insert(definition["key"].Scalar());
  }
}

// ---- The local server's data. Each field is one of these, by its name; a list holds several.

/// `ConnectedDaubs`: the prefix of the pictures that a pathfinding card's daubs are drawn with, one
/// for each set of daubed neighbours.
enum class DataWanted { Template, String, Sprite, ConnectedDaubs };

constexpr std::pair<std::string_view, DataWanted> kDataReferences[] = {
    {"lobbyPrefabName", DataWanted::Template},
    {"prefabName", DataWanted::Template},
    {"tokenPrefabName", DataWanted::Template},
    {"wheelPrefabNames", DataWanted::Template},
    {"cardCollectionPrefabNames", DataWanted::Template},
    {"characterReachedTargetPrefabName", DataWanted::Template},
    {"titleKey", DataWanted::String},
    {"subtitleKey", DataWanted::String},
    {"descriptionKey", DataWanted::String},
    {"contentKeys", DataWanted::String},
    {"appStringKeys", DataWanted::String},
    {"introDialogTextKey", DataWanted::String},
    {"cardsShownPerPageLabelTextKey", DataWanted::String},
    {"helpStringKeys", DataWanted::String},
    {"backgroundImage", DataWanted::Sprite},
    {"badgeImage", DataWanted::Sprite},
    {"ballImageNames", DataWanted::Sprite},
    {"centerImage", DataWanted::Sprite},
    {"displayImage", DataWanted::Sprite},
    {"grandPrizeImageNames", DataWanted::Sprite},
    {"guideImage", DataWanted::Sprite},
    {"boardTextureName", DataWanted::Sprite},
    {"characterImage", DataWanted::Sprite},
    {"characterImageName", DataWanted::Sprite},
    {"iconImage", DataWanted::Sprite},
    {"imageName", DataWanted::Sprite},
    {"initialCollectibleOverrideImageName", DataWanted::Sprite},
    {"introImageName", DataWanted::Sprite},
    {"levelUpImage", DataWanted::Sprite},
    {"newsIcon", DataWanted::Sprite},
    {"productImage", DataWanted::Sprite},
    {"puzzleImage", DataWanted::Sprite},
    {"rewardImage", DataWanted::Sprite},
    {"symbolImage", DataWanted::Sprite},
    {"tableauImage", DataWanted::Sprite},
    {"titleImage", DataWanted::Sprite},
    {"trayBackgroundImage", DataWanted::Sprite},
    {"uniqueBackgroundImage", DataWanted::Sprite},
    {"connectedImagePrefix", DataWanted::ConnectedDaubs},
};

/// The pictures that a daubed tile of a pathfinding card shows, named as its tile views name them:
/// the prefix, then a part for each daubed neighbour (up, down, left, right), or "_solo" for none.
std::vector<std::string> ConnectedDaubPictures(const std::string& prefix) {
  std::vector<std::string> names;
  for (int mask = 0; mask < 16; ++mask) {
    std::string name = prefix;
    if (mask == 0) name += "_solo";
    if (mask & 1) name += "_up";
    if (mask & 2) name += "_down";
    if (mask & 4) name += "_left";
    if (mask & 8) name += "_right";
    names.push_back(std::move(name));
  }
  return names;
}

std::optional<DataWanted> WantedBy(std::string_view field) {
  for (const auto& [name, wanted] : kDataReferences) {
    if (field == name) return wanted;
  }
  // The string keys of collections and of rooms' names.
  if (field.ends_with("AppStringKey")) return DataWanted::String;
  return std::nullopt;
}

class DataChecker {
 public:
  DataChecker(const KnownContent& known, std::set<std::tuple<std::string, int, std::string>>& found)
      : _known(known), _found(found) {}

  void Check(const std::string& shown, const YAML::Node& node) {
    if (node.IsSequence()) {
      for (const YAML::Node& each : node) Check(shown, each);
      return;
    }
    if (!node.IsMap()) return;
    // Pictures named under an `imagePath` are downloaded from there, and are no content of ours.
    const bool downloaded = static_cast<bool>(node["imagePath"]);
    for (const auto& entry : node) {
      const std::string field = entry.first.IsScalar() ? entry.first.Scalar() : "";
      std::optional<DataWanted> wanted = WantedBy(field);
      if (downloaded && wanted == DataWanted::Sprite) continue;
      if (!wanted) {
        Check(shown, entry.second);
      } else if (entry.second.IsSequence()) {
        for (const YAML::Node& each : entry.second) Want(shown, field, *wanted, each);
      } else if (entry.second.IsMap()) {
        // `appStringKeys: {progressBarHeader: "GAME_TYPE:PROGRESS"}`: keys by the name code asks.
        for (const auto& named : entry.second) Want(shown, field, *wanted, named.second);
      } else {
        Want(shown, field, *wanted, entry.second);
      }
    }
  }

 private:
  void Want(const std::string& shown, const std::string& field, DataWanted wanted,
            const YAML::Node& value) {
    if (!value.IsScalar() || value.Scalar().empty()) return;
    std::string name = value.Scalar();
    // A picture that the game downloads is no content of its own.
    if (name.find("://") != std::string::npos) return;
    const int line = value.Mark().line + 1;
    switch (wanted) {
      case DataWanted::Template:
        if (!_known.templates.contains(name))
          Note(shown, line, fmt::format("no template '{}' ({})", name, field));
        break;
      case DataWanted::String:
        if (!_known.strings.contains(name))
          Note(shown, line, fmt::format("no string '{}' ({})", name, field));
        break;
      case DataWanted::Sprite:
        if (name.ends_with(".png")) name.resize(name.size() - 4);
        if (!_known.sprites.contains(name))
          Note(shown, line, fmt::format("no sprite '{}' ({})", name, field));
        break;
      case DataWanted::ConnectedDaubs: {
        const std::vector<std::string> pictures = ConnectedDaubPictures(name);
        std::vector<std::string> lacking;
        for (const std::string& picture : pictures) {
          if (!_known.sprites.contains(picture)) lacking.push_back(picture);
        }
        if (!lacking.empty())
          Note(shown, line,
               fmt::format("lacks {} of the {} pictures of connected daubs ({} '{}'): '{}'{}",
                           lacking.size(), pictures.size(), field, name, lacking.front(),
                           lacking.size() > 1 ? " and more" : ""));
        break;
      }
    }
  }

  void Note(const std::string& shown, int line, std::string what) {
    _found.emplace(shown, line, std::move(what));
  }

  const KnownContent& _known;
  std::set<std::tuple<std::string, int, std::string>>& _found;
};

std::vector<Source> ReadSources(const fs::path& root);

/// The string keys that the server's data names under `appStringKeys`, by the name that code asks
/// for them with.
/// Every value of the server's data that holds a placeholder, by its field, with where it stands.
void AddDataPatterns(
    const YAML::Node& node, const std::string& shown,
    std::map<std::string, std::vector<std::pair<std::string, std::string>>>& found) {
  if (node.IsSequence()) {
    for (const YAML::Node& each : node) AddDataPatterns(each, shown, found);
    return;
  }
  if (!node.IsMap()) return;
  for (const auto& entry : node) {
    if (entry.first.IsScalar() && entry.second.IsScalar() &&
        entry.second.Scalar().find('{') != std::string::npos) {
      found[entry.first.Scalar()].emplace_back(
          entry.second.Scalar(), fmt::format("{}:{}", shown, entry.second.Mark().line + 1));
    } else {
      AddDataPatterns(entry.second, shown, found);
    }
  }
}

void AddDataStringKeys(const YAML::Node& node, std::map<std::string, std::set<std::string>>& keys) {
  if (node.IsSequence()) {
    for (const YAML::Node& each : node) AddDataStringKeys(each, keys);
    return;
  }
  if (!node.IsMap()) return;
  for (const auto& entry : node) {
    if (entry.first.IsScalar() && entry.first.Scalar() == "appStringKeys" && entry.second.IsMap()) {
      for (const auto& named : entry.second) {
        if (named.first.IsScalar() && named.second.IsScalar())
          keys[named.first.Scalar()].insert(named.second.Scalar());
      }
    } else {
      AddDataStringKeys(entry.second, keys);
    }
  }
}

/// `RewardedVideoAdsIcon: {rewardAmountFormat: "REWARDED_VIDEO_ADS:PLUS_AMOUNT"}`: the keys that
/// templates give the fields of components, by component and field.
void AddAuthoredStringKeys(const YAML::Node& node, const std::string& shown, KnownContent& known) {
  if (node.IsSequence()) {
    for (const YAML::Node& each : node) AddAuthoredStringKeys(each, shown, known);
    return;
  }
  if (!node.IsMap()) return;
  for (const auto& entry : node) {
    const std::string name = entry.first.IsScalar() ? entry.first.Scalar() : "";
    if (!name.empty() && std::isupper(static_cast<unsigned char>(name[0])) &&
        entry.second.IsMap()) {
      for (const auto& field : entry.second) {
        if (!field.first.IsScalar() || !field.second.IsScalar()) continue;
        const std::string& value = field.second.Scalar();
        if (LooksLikeStringKey(value))
          known.authoredStringKeys[{name, field.first.Scalar()}].insert(value);
        // A pattern that code fills in, as a progress bar's "{0} / {1}".
        if (value.find('{') != std::string::npos && !value.starts_with("${")) {
          known.authoredPatterns[{name, field.first.Scalar()}].emplace_back(
              value, fmt::format("{}:{}", shown, field.second.Mark().line + 1));
        }
      }
    }
    AddAuthoredStringKeys(entry.second, shown, known);
  }
}

// ---- The texts that code formats, against the arguments that it passes them.

/// What a function that takes a string key does with the arguments after it.
struct KeyFunction {
  enum class Use {
    FormatsTheRest,  // formats the text with the arguments after the key; with none, gives it raw
    Raw,             // gives the text as it stands, placeholders and all
    Fixed,           // formats the text with `count` arguments of its own
    FormatsPattern,  // formats its first argument, a text, with the rest
  };

  Use use;
  size_t key = 0;
  size_t count = 0;
  /// A helper that picks one of two keys that it is given: `played ? playedKey : otherKey`.
  std::optional<size_t> otherKey;
};

/// The functions that every source reaches. Each source's own helpers that pass a key on are
/// found in it.
constexpr std::pair<std::string_view, KeyFunction> kKeyFunctions[] = {
    {"StringForKey", {KeyFunction::Use::FormatsTheRest}},
    {"AppSharedStrings::Text", {KeyFunction::Use::Raw}},
    {"FormatRuntime", {KeyFunction::Use::FormatsPattern}},
};

/// `args...`: how many arguments it stands for isn't known here.
bool ExpandsAPack(const std::vector<Token>& argument) {
  for (size_t i = 0; i + 2 < argument.size(); ++i) {
    if (argument[i].text == "." && argument[i + 1].text == "." && argument[i + 2].text == ".")
      return true;
  }
  return false;
}

/// What a text asks of the arguments that fill it in, read as the formatter reads it.
struct Placeholders {
  int highest = -1;
  std::set<int> used;
  bool unreadable = false;
};

Placeholders PlaceholdersOf(std::string_view text) {
  Placeholders found;
  const bool read = ForEachPlaceholder(
      text, [](std::string_view) {},
      [&](const Detail::PlaceholderParts& parts) {
        int index = 0;
        if (Detail::ParsePlaceholderNumber(parts.index, index) && index >= 0) {
          found.highest = std::max(found.highest, index);
          found.used.insert(index);
        } else {
          found.unreadable = true;
        }
        return true;
      });
  if (!read) found.unreadable = true;
  return found;
}

/// Checks each call that formats a text named by its key, written out or through a constant:
/// directly (`StringForKey(key, level)`), through a helper of its source that passes the key on,
/// or by formatting the raw text (`FormatRuntime(Text(key), level)`, or a function that only
/// returns such a text).
class PlaceholderChecker {
 public:
  PlaceholderChecker(const KnownContent& known, const std::vector<Source>& sources)
      : _known(known), _constants(FindConstants(sources)) {
    std::vector<Definition> definitions;
    for (const Source& source : sources) {
      for (Definition& definition : FindDefinitions(source))
        definitions.push_back(std::move(definition));
    }
    // A helper may pass its key to another helper; a text may come through two getters.
    for (int round = 0; round < 3; ++round) {
      for (const Definition& definition : definitions) FindHelper(definition);
    }
    for (const Source& source : sources) {
      FindFieldKeys(source);
      FindAuthoredMembers(source);
    }
    std::map<std::string, std::set<std::string>> patternFields;
    for (int round = 0; round < 3; ++round) {
      // A getter of an interface is known when every definition of it is.
      std::map<std::string, std::set<std::string>> getters;
      if (round == 0) patternFields.clear();
      std::set<std::string> unknown;
      for (const Definition& definition : definitions) {
        if (!definition.parameters.empty()) continue;
        const auto& t = definition.source->tokens;
        if (definition.bodyClose == definition.bodyOpen + 4 &&
            t[definition.bodyOpen + 1].text == "return" &&
            t[definition.bodyOpen + 2].kind == Token::Kind::Text) {
          _literalGetters.insert(std::string(LastPart(definition.name)));
          continue;
        }
        const std::string name(LastPart(definition.name));
        if (round == 0) {
          patternFields[name].insert(ReturnedDataField(definition).value_or(""));
        }
        const std::vector<std::string> keys = ReturnedKeys(definition);
        if (keys.empty()) unknown.insert(name);
        getters[name].insert(keys.begin(), keys.end());
      }
      _getters.clear();
      for (auto& [name, keys] : getters) {
        if (!unknown.contains(name)) _getters.emplace(name, std::vector(keys.begin(), keys.end()));
      }
    }
    for (const auto& [name, fields] : patternFields) {
      if (fields.size() == 1 && !fields.begin()->empty())
        _dataPatternGetters[name] = *fields.begin();
    }
  }

  void Check(const Source& source) {
    const auto& t = source.tokens;
    for (size_t i = 0; i + 1 < t.size(); ++i) {
      if (t[i].kind != Token::Kind::Name || t[i + 1].text != "(") continue;
      const std::optional<KeyFunction> function = FunctionFor(t, i, source);
      if (!function || function->use == KeyFunction::Use::Raw) continue;
      const auto arguments = Arguments(t, i + 1);
      if (std::ranges::any_of(arguments, ExpandsAPack) || function->key >= arguments.size())
        continue;
      if (_helperCalls.contains({&source, i}) || Declares(t, i)) continue;
      std::vector<std::string> keys;
      size_t passed = arguments.size() - function->key - 1;
      switch (function->use) {
        case KeyFunction::Use::FormatsTheRest:
          if (passed == 0) continue;
          keys = KeysOf(arguments[function->key], source);
          break;
        case KeyFunction::Use::Fixed:
          keys = KeysOf(arguments[function->key], source);
          if (function->otherKey && *function->otherKey < arguments.size()) {
            const auto other = KeysOf(arguments[*function->otherKey], source);
            keys = keys.empty() || other.empty() ? std::vector<std::string>() : keys;
            keys.insert(keys.end(), other.begin(), other.end());
          }
          passed = function->count;
          break;
        case KeyFunction::Use::FormatsPattern:
          if (WrittenInCode(arguments[function->key])) continue;
          keys = TextKeys(arguments[function->key], source);
          if (keys.empty() &&
              CompareDataPatterns(arguments[function->key], passed, source, t[i].line))
            continue;
          break;
        case KeyFunction::Use::Raw:
          break;
      }
      if (keys.empty()) _unseen.push_back(fmt::format("{}:{}", source.shown, t[i].line));
      for (const std::string& key : keys) Compare(key, passed, source, t[i].line);
    }
  }

  PlaceholderReport Report() && {
    PlaceholderReport report;
    report.calls = _calls;
    report.keys = _keys.size();
    report.unseen = std::move(_unseen);
    for (const auto& [shown, line, what] : _problems)
      report.problems.push_back(fmt::format("{}:{}: {}", shown, line, what));
    for (const auto& [shown, line, what] : _notes)
      report.notes.push_back(fmt::format("{}:{}: {}", shown, line, what));
    return report;
  }

 private:
  using Found = std::set<std::tuple<std::string, int, std::string>>;

  /// The function called at `at`, if it takes a key: a helper of the source first, unless it is
  /// called on an object.
  std::optional<KeyFunction> FunctionFor(const std::vector<Token>& t, size_t at,
                                         const Source& source) const {
    const std::string& callee = t[at].text;
    const bool onAnObject = at > 0 && (t[at - 1].text == "." || t[at - 1].text == ">");
    if (!onAnObject && callee.find("::") == std::string::npos) {
      const std::pair<fs::path, std::string> name{source.file.parent_path() / source.file.stem(),
                                                  callee};
      if (const auto helper = _helpers.find(name); helper != _helpers.end()) {
        return helper->second;
      }
    }
    const std::string_view last = LastPart(callee);
    for (const auto& [name, function] : kKeyFunctions) {
      if (LastPart(name) != last) continue;
      if (name.size() == last.size() || callee.ends_with(name)) return function;
    }
    return std::nullopt;
  }

  /// A function of one source that hands one of its parameters to a function that takes a key.
  void FindHelper(const Definition& definition) {
    const auto& t = definition.source->tokens;
    const fs::path unit = definition.source->file.parent_path() / definition.source->file.stem();
    const std::string name(LastPart(definition.name));
    if (_helpers.contains({unit, name})) return;
    for (size_t i = definition.bodyOpen + 1; i < definition.bodyClose; ++i) {
      if (t[i].kind != Token::Kind::Name || t[i + 1].text != "(") continue;
      const std::optional<KeyFunction> inner = FunctionFor(t, i, *definition.source);
      if (!inner || inner->use == KeyFunction::Use::FormatsPattern) continue;
      const auto arguments = Arguments(t, i + 1);
      if (inner->key >= arguments.size()) continue;
      const auto& key = arguments[inner->key];
      const auto parameter = [&definition](const Token& token) -> std::optional<size_t> {
        const auto found = std::ranges::find(definition.parameters, token.text);
        if (token.kind != Token::Kind::Name || found == definition.parameters.end())
          return std::nullopt;
        return static_cast<size_t>(found - definition.parameters.begin());
      };
      KeyFunction helper{inner->use, 0, inner->count};
      if (key.size() == 1 && parameter(key[0])) {
        helper.key = *parameter(key[0]);
      } else if (const auto choice = Choice(key);
                 choice && parameter(*choice->first) && parameter(*choice->second)) {
        helper.key = *parameter(*choice->first);
        helper.otherKey = parameter(*choice->second);
      } else {
        continue;
      }
      if (inner->use == KeyFunction::Use::FormatsTheRest) {
        const bool forwards = std::ranges::any_of(arguments, ExpandsAPack);
        const size_t rest = arguments.size() - inner->key - 1;
        if (!forwards) {
          helper.use = rest == 0 ? KeyFunction::Use::Raw : KeyFunction::Use::Fixed;
          helper.count = rest;
        }
      }
      // A key chosen by a caller can't be told apart inside the helper.
      if (helper.otherKey && helper.use == KeyFunction::Use::FormatsTheRest) return;
      _helpers.emplace(std::pair{unit, name}, helper);
      _helperCalls.emplace(definition.source, i);
      return;
    }
  }

  /// The field of the server's data whose value a function with no parameters returns, when its
  /// body is only that: `return Values().collectionIconFormat;` or
  /// `return GetDisplayInfo("imageFormat");`.
  std::optional<std::string> ReturnedDataField(const Definition& definition) const {
    const auto& t = definition.source->tokens;
    const size_t open = definition.bodyOpen;
    const size_t close = definition.bodyClose;
    if (close < open + 5 || t[open + 1].text != "return" || t[close - 1].text != ";") return {};
    const auto camel = [](const Token& token) {
      return !token.text.empty() && std::islower(static_cast<unsigned char>(token.text[0])) &&
             std::ranges::all_of(token.text, IsNamePart);
    };
    const Token& last = t[close - 2];
    if (last.kind == Token::Kind::Name && camel(last) &&
        (t[close - 3].text == "." || t[close - 3].text == ">")) {
      return last.text;
    }
    if (last.text == ")" && t[close - 3].kind == Token::Kind::Text && camel(t[close - 3]) &&
        t[close - 4].text == "(" && close == open + 7) {
      return t[close - 3].text;
    }
    return std::nullopt;
  }

  /// A pattern from the server's data, `FormatRuntime(AppConstants::Instance()->Format(), ...)`:
  /// each value that the data gives the getter's field. False when the pattern isn't one.
  bool CompareDataPatterns(const std::vector<Token>& pattern, size_t passed, const Source& source,
                           int line) {
    using Patterns = std::vector<std::pair<std::string, std::string>>;
    const size_t size = pattern.size();
    const Patterns* values = nullptr;
    std::string what;
    if (size == 1 && pattern[0].kind == Token::Kind::Name) {
      // A member that templates set: `FormatRuntime(_format, ...)`.
      const auto member =
          _authoredMembers.find({source.file.parent_path() / source.file.stem(), pattern[0].text});
      if (member == _authoredMembers.end()) return false;
      const auto found = _known.authoredPatterns.find(member->second);
      if (found != _known.authoredPatterns.end()) values = &found->second;
      what = fmt::format("{} of a template's {}", member->second.second, member->second.first);
    } else {
      if (size < 3 || pattern[size - 1].text != ")" || pattern[size - 2].text != "(") return false;
      const auto field = _dataPatternGetters.find(std::string(LastPart(pattern[size - 3].text)));
      if (field == _dataPatternGetters.end()) return false;
      const auto found = _known.dataPatterns.find(field->second);
      if (found != _known.dataPatterns.end()) values = &found->second;
      what = "server's " + field->second;
    }
    ++_calls;
    if (!values) return true;
    for (const auto& [value, where] : *values) {
      const Placeholders placeholders = PlaceholdersOf(value);
      const std::string arguments =
          passed == 1 ? "1 argument" : fmt::format("{} arguments", passed);
      if (placeholders.unreadable || placeholders.highest >= static_cast<int>(passed)) {
        _problems.emplace(source.shown, line,
                          fmt::format("the {} \"{}\" doesn't fit the {} that the call passes ({})",
                                      what, value, arguments, where));
      }
    }
    return true;
  }

  /// The keys of the texts that a function with no parameters returns as they stand, when its
  /// body is only that.
  std::vector<std::string> ReturnedKeys(const Definition& definition) const {
    const auto& t = definition.source->tokens;
    if (definition.bodyClose < definition.bodyOpen + 4 ||
        t[definition.bodyOpen + 1].text != "return" || t[definition.bodyClose - 1].text != ";") {
      return {};
    }
    const std::vector<Token> expression(t.begin() + static_cast<long>(definition.bodyOpen) + 2,
                                        t.begin() + static_cast<long>(definition.bodyClose) - 1);
    if (std::ranges::any_of(expression, [](const Token& token) { return token.text == ";"; }))
      return {};
    return TextKeys(expression, *definition.source);
  }

  /// The keys of the texts that `expression` may give as they stand: `Text(key)`,
  /// `StringForKey(key)` or a getter that returns one. None when that isn't known.
  std::vector<std::string> TextKeys(const std::vector<Token>& expression,
                                    const Source& source) const {
    if (expression.size() < 3 || expression.back().text != ")") return {};
    int depth = 0;
    size_t open = expression.size() - 1;
    for (;; --open) {
      if (expression[open].text == ")") ++depth;
      if (expression[open].text == "(" && --depth == 0) break;
      if (open == 0) return {};
    }
    if (open == 0 || expression[open - 1].kind != Token::Kind::Name) return {};
    const size_t callee = open - 1;
    // Only a chain of objects may lead up to the call: `AppStrings::Instance()->StringForKey(..)`.
    if (callee > 0 && expression[callee - 1].text != "." && expression[callee - 1].text != ">")
      return {};
    const auto arguments = Arguments(expression, open);
    if (arguments.empty()) {
      const auto getter = _getters.find(std::string(LastPart(expression[callee].text)));
      if (getter == _getters.end()) return {};
      return getter->second;
    }
    const std::optional<KeyFunction> function = FunctionFor(expression, callee, source);
    if (!function || function->key >= arguments.size()) return {};
    const bool raw = function->use == KeyFunction::Use::Raw ||
                     (function->use == KeyFunction::Use::FormatsTheRest &&
                      arguments.size() == function->key + 1);
    return raw ? KeysOf(arguments[function->key], source) : std::vector<std::string>();
  }

  /// `fields.Optional("rewardAmountFormat", &RewardedVideoAdsIcon::_rewardAmountFormat)`: a member
  /// that templates set, by the component and the field that they set it with.
  void FindAuthoredMembers(const Source& source) {
    const auto& t = source.tokens;
    for (size_t i = 0; i + 6 < t.size(); ++i) {
      const std::string_view call = LastPart(t[i].text);
      if ((call != "Optional" && call != "Required") || t[i + 1].text != "(" ||
          t[i + 2].kind != Token::Kind::Text || t[i + 3].text != "," || t[i + 4].text != "&" ||
          t[i + 5].kind != Token::Kind::Name) {
        continue;
      }
      const std::string_view member = t[i + 5].text;
      const size_t colons = member.rfind("::");
      if (colons == std::string_view::npos) continue;
      const std::string component(LastPart(member.substr(0, colons)));
      _authoredMembers[{source.file.parent_path() / source.file.stem(),
                        std::string(member.substr(colons + 2))}] = {component, t[i + 2].text};
    }
  }

  /// The keys that templates give a member of a component: `_rewardAmountFormat`, or
  /// `_appStringKey.key` for a field that holds a key.
  std::vector<std::string> AuthoredKeys(const std::vector<Token>& argument,
                                        const Source& source) const {
    if (argument.empty() || argument[0].kind != Token::Kind::Name) return {};
    if (argument.size() != 1 &&
        !(argument.size() == 3 && argument[1].text == "." && argument[2].text == "key")) {
      return {};
    }
    const auto member =
        _authoredMembers.find({source.file.parent_path() / source.file.stem(), argument[0].text});
    if (member == _authoredMembers.end()) return {};
    const auto keys = _known.authoredStringKeys.find(member->second);
    if (keys == _known.authoredStringKeys.end()) return {};
    return {keys->second.begin(), keys->second.end()};
  }

  /// `{.descriptionKey = "COIN_PURCHASE_DESCRIPTION:TEXT", ...}`: the keys that a source gives a
  /// field of a record, which it reads back as `_values.descriptionKey`.
  void FindFieldKeys(const Source& source) {
    const auto& t = source.tokens;
    for (size_t i = 1; i + 3 < t.size(); ++i) {
      if (t[i].text != "." || (t[i - 1].text != "{" && t[i - 1].text != ",") ||
          t[i + 1].kind != Token::Kind::Name || t[i + 2].text != "=" ||
          t[i + 3].kind != Token::Kind::Text || !LooksLikeStringKey(t[i + 3].text)) {
        continue;
      }
      _fieldKeys[{source.file.parent_path() / source.file.stem(), t[i + 1].text}].insert(
          t[i + 3].text);
    }
  }

  /// A pattern that the code itself holds, which the compiler checks or no text of content fills:
  /// "+{0}", or a function that only returns such a text.
  bool WrittenInCode(const std::vector<Token>& pattern) const {
    if (pattern.size() == 1 && pattern[0].kind == Token::Kind::Text) return true;
    return pattern.size() == 3 && pattern[1].text == "(" && pattern[2].text == ")" &&
           _literalGetters.contains(std::string(LastPart(pattern[0].text)));
  }

  /// `Type Name(...)`: a declaration or a definition, not a call.
  static bool Declares(const std::vector<Token>& t, size_t at) {
    if (at == 0 || t[at - 1].kind != Token::Kind::Name) return false;
    for (std::string_view word : {"return", "co_return", "throw", "else", "case", "co_yield"}) {
      if (t[at - 1].text == word) return false;
    }
    return true;
  }

  /// `condition ? a : b`, with one token for each choice.
  static std::optional<std::pair<const Token*, const Token*>> Choice(
      const std::vector<Token>& argument) {
    const size_t size = argument.size();
    if (size < 5 || argument[size - 4].text != "?" || argument[size - 2].text != ":")
      return std::nullopt;
    return std::pair{&argument[size - 3], &argument[size - 1]};
  }

  /// The keys that an argument gives: one written as a text or held by a constant, or either of
  /// two chosen by a condition. None when one of them is not known.
  std::vector<std::string> KeysOf(const std::vector<Token>& argument, const Source& source) const {
    if (const auto choice = Choice(argument)) {
      const auto first = KeyOf({*choice->first}, source);
      const auto second = KeyOf({*choice->second}, source);
      if (!first || !second) return {};
      return {*first, *second};
    }
    if (const auto key = KeyOf(argument, source)) return {*key};
    const size_t size = argument.size();
    if (size >= 2 && argument[size - 1].kind == Token::Kind::Name &&
        (argument[size - 2].text == "." || argument[size - 2].text == ">")) {
      const auto keys = _fieldKeys.find(
          {source.file.parent_path() / source.file.stem(), argument[size - 1].text});
      if (keys != _fieldKeys.end()) return {keys->second.begin(), keys->second.end()};
    }
    if (auto keys = AuthoredKeys(argument, source); !keys.empty()) return keys;
    return DataKeys(argument);
  }

  /// The keys that the server's data gives a game type or a payout under a name:
  /// `GetAppStringKey("name")` or `DisplayInfoKey(room, "name")`.
  std::vector<std::string> DataKeys(const std::vector<Token>& argument) const {
    const size_t size = argument.size();
    if (size < 4 || argument[size - 1].text != ")" || argument[size - 2].kind != Token::Kind::Text)
      return {};
    const std::string_view callee =
        size >= 4 && argument[size - 3].text == "(" ? LastPart(argument[size - 4].text)
        : size >= 6 && argument[size - 3].text == "," && argument[size - 5].text == "("
            ? LastPart(argument[size - 6].text)
            : std::string_view();
    if (callee != "GetAppStringKey" && callee != "DisplayInfoKey") return {};
    const auto keys = _known.dataStringKeys.find(argument[size - 2].text);
    if (keys == _known.dataStringKeys.end()) return {};
    return {keys->second.begin(), keys->second.end()};
  }

  /// A key written as a text or held by a constant.
  std::optional<std::string> KeyOf(const std::vector<Token>& argument, const Source& source) const {
    if (argument.size() != 1) return std::nullopt;
    std::string key;
    if (argument[0].kind == Token::Kind::Text) {
      key = argument[0].text;
    } else if (argument[0].kind == Token::Kind::Name) {
      const Constant* constant = ResolveConstant(_constants, LastPart(argument[0].text), source);
      if (!constant) return std::nullopt;
      key = constant->value;
    }
    if (!LooksLikeStringKey(key)) return std::nullopt;
    return key;
  }

  void Compare(const std::string& key, size_t passed, const Source& source, int line) {
    ++_calls;
    _keys.insert(key);
    const auto text = _known.texts.find(key);
    if (text == _known.texts.end()) return;  // the check of names reports a missing one
    const auto where = _known.textSources.find(key);
    const std::string in = where == _known.textSources.end() ? "" : " (" + where->second + ")";
    const Placeholders placeholders = PlaceholdersOf(text->second);
    const std::string arguments = passed == 1 ? "1 argument" : fmt::format("{} arguments", passed);
    if (placeholders.unreadable) {
      _problems.emplace(source.shown, line,
                        fmt::format("the string '{}' has a placeholder that can't be filled in, "
                                    "and the call passes {}{}",
                                    key, arguments, in));
    } else if (placeholders.highest >= static_cast<int>(passed)) {
      _problems.emplace(source.shown, line,
                        fmt::format("the string '{}' asks for {{{}}}, but the call passes {}{}",
                                    key, placeholders.highest, arguments, in));
    } else if (placeholders.used.size() < passed) {
      _notes.emplace(source.shown, line,
                     fmt::format("the string '{}' uses {} of the {} that the call passes{}", key,
                                 placeholders.used.size(), arguments, in));
    }
  }

  const KnownContent& _known;
  std::multimap<std::string, Constant> _constants;
  std::map<std::pair<fs::path, std::string>, KeyFunction> _helpers;
  /// The calls inside helpers, whose key is the helper's caller's.
  std::set<std::pair<const Source*, size_t>> _helperCalls;
  std::map<std::string, std::vector<std::string>> _getters;
  std::map<std::string, std::string> _dataPatternGetters;
  std::map<std::pair<fs::path, std::string>, std::set<std::string>> _fieldKeys;
  std::map<std::pair<fs::path, std::string>, std::pair<std::string, std::string>> _authoredMembers;
  std::set<std::string> _literalGetters;
  size_t _calls = 0;
  std::set<std::string> _keys;
  std::vector<std::string> _unseen;
  Found _problems;
  Found _notes;
};

}  // namespace

KnownContent ReadKnownContent(const fs::path& content) {
  KnownContent known;
  const auto add = [&known](const std::string& key) {
    const size_t dot = key.rfind('.');
    if (dot == std::string::npos) return;
    const std::string stem = key.substr(key.rfind('/') + 1, dot - key.rfind('/') - 1);
    const std::string_view extension = std::string_view(key).substr(dot);
    if (extension == ".prefab") known.templates.insert(stem);
    if (extension == ".wav") known.sounds.insert(stem);
    if (extension == ".png") known.sprites.insert(stem);
  };
  for (const std::string& key : AssetLibrary::BuiltIn().Keys()) add(key);
  // What the packages bring when they are downloaded.
  const fs::path cdn = content / ContentLayout::kCdnFolder;
  if (fs::exists(cdn / ContentLayout::kDependencyManifest)) {
    const auto manifest = AssetBundle::Open(Pack::Map(cdn / ContentLayout::kDependencyManifest))
                              ->Load<BundleManifest>("AssetBundleManifest");
    for (const std::string& name : manifest->BundleNames()) {
      const std::string file = name + std::string(ContentLayout::kBundleExtension);
      const auto bundle = AssetBundle::Open(Pack::Map(cdn / ContentLayout::kBundleFolder / file));
      for (const std::string& key : bundle->AssetNames()) add(key);
      bundle->Unload(true);
    }
  }
  for (const auto& entry : YAML::LoadFile((content / ContentLayout::kStrings).string())) {
    known.strings.insert(entry.first.Scalar());
    known.texts.emplace(entry.first.Scalar(), entry.second.Scalar());
  }
  const fs::path server = content / "server";
  if (fs::is_directory(server)) {
    for (const auto& entry : fs::recursive_directory_iterator(server)) {
      if (entry.path().extension() != ".yaml") continue;
      AddSoundDefinitions(YAML::LoadFile(entry.path().string()), known.soundDefinitions);
    }
  }
  return known;
}

Code::Code(const fs::path& root) : _sources(ReadSources(root)) {}
Code::Code(Code&&) noexcept = default;
Code::~Code() = default;

std::vector<std::string> FindMissingReferences(const Code& code, const KnownContent& known) {
  const std::vector<Source>& sources = code.Sources();
  Finder finder(known, sources);
  for (const Source& source : sources) finder.Check(source);
  finder.CheckTemplateConstants();
  return finder.Problems();
}

namespace {

/// Every source under `root`/src, read as tokens, in the order of their names.
std::vector<Source> ReadSources(const fs::path& root) {
  std::vector<Source> sources;
  for (const auto& entry : fs::recursive_directory_iterator(root / "src")) {
    const fs::path& file = entry.path();
    if (file.extension() != ".h" && file.extension() != ".cpp") continue;
    std::string shown = file.generic_string();
    shown.erase(0, root.generic_string().size());
    while (shown.starts_with('/')) shown.erase(0, 1);
    sources.push_back({file, std::move(shown), {}});
  }
  // Each worker reads every n-th file.
  constexpr size_t kWorkers = 4;
  std::vector<std::thread> workers;
  for (size_t first = 0; first < kWorkers; ++first) {
    workers.emplace_back([&sources, first] {
      for (size_t i = first; i < sources.size(); i += kWorkers) {
        sources[i].tokens = Lexer(ReadFile(sources[i].file)).Tokens();
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  std::ranges::sort(sources, {}, &Source::shown);
  return sources;
}

}  // namespace

// As many collectibles as a room's collection card holds (kMaxCollectibleId of the game's
// collections), each a picture named by the server's `collectionIconFormat`.
constexpr int kCollectiblesPerRoom = 25;

/// The pictures of every room's collectibles, whose names the game makes at run time from
/// `collectionIconFormat` ("collectible_{1}_{0}": {0} the collectible, {1} the room), and those
/// that it shows for a collectible not yet owned, from `collectionSilhouetteIconFormat`.
void CheckCollectiblePictures(const std::vector<std::pair<std::string, YAML::Node>>& data,
                              const KnownContent& known,
                              std::set<std::tuple<std::string, int, std::string>>& found) {
  constexpr std::pair<const char*, const char*> kFormats[] = {
      {"collectionIconFormat", "pictures"}, {"collectionSilhouetteIconFormat", "silhouettes"}};
  for (const auto& [key, what] : kFormats) {
    std::string format, formatShown;
    int formatLine = 0;
    for (const auto& [shown, node] : data) {
      if (fs::path(shown).filename() == "app_constants.yaml" && node.IsMap() && node[key]) {
        format = node[key].Scalar();
        formatShown = shown;
        formatLine = node[key].Mark().line + 1;
      }
    }
    if (format.empty()) continue;
    const auto name = [&](int collectible, int room) {
      std::string made = format;
      for (const auto& [mark, value] : {std::pair("{0}", collectible), std::pair("{1}", room)}) {
        for (size_t at; (at = made.find(mark)) != std::string::npos;)
          made.replace(at, 3, std::to_string(value));
      }
      return made;
    };
    // The pictures of one room, or of every room when the format doesn't name the room.
    const auto lacking = [&](int roomId, std::set<std::string>& named) {
      std::vector<std::string> missing;
      for (int collectible = 1; collectible <= kCollectiblesPerRoom; ++collectible) {
        const std::string picture = name(collectible, roomId);
        if (named.insert(picture).second && !known.sprites.contains(picture))
          missing.push_back(picture);
      }
      return missing;
    };
    const auto report = [&](const std::string& shown, int line, const std::string& whose,
                            const std::vector<std::string>& missing, size_t named) {
      found.emplace(shown, line,
                    fmt::format("{} lacks {} of the {} {} of its collectibles ({}): '{}'{}", whose,
                                missing.size(), named, what, format, missing.front(),
                                missing.size() > 1 ? " and more" : ""));
    };
    if (format.find("{1}") == std::string::npos) {
      std::set<std::string> named;
      const auto missing = lacking(0, named);
      if (named.size() == 1 && !missing.empty()) {
        found.emplace(formatShown, formatLine,
                      fmt::format("no sprite '{}' ({})", missing.front(), key));
      } else if (!missing.empty()) {
        report(formatShown, formatLine, "every room", missing, named.size());
      }
      continue;
    }
    for (const auto& [shown, node] : data) {
      if (fs::path(shown).filename() != "rooms.yaml" || !node.IsSequence()) continue;
      for (const YAML::Node& room : node) {
        if (!room.IsMap() || !room["roomId"]) continue;
        const int roomId = room["roomId"].as<int>();
        std::set<std::string> named;
        const auto missing = lacking(roomId, named);
        if (!missing.empty())
          report(shown, room["roomId"].Mark().line + 1, fmt::format("room {}", roomId), missing,
                 named.size());
      }
    }
  }
}

/// The ids that the data's lists under `listKey` give their entries in `idKey`, or none when no
/// file of the data has such a list.
std::optional<std::set<int>> DefinedIds(const std::vector<std::pair<std::string, YAML::Node>>& data,
                                        const char* listKey, const char* idKey) {
  std::optional<std::set<int>> defined;
  for (const auto& [shown, node] : data) {
    if (!node.IsMap()) continue;
    const YAML::Node list = node[listKey];
    if (!list || !list.IsSequence()) continue;
    if (!defined) defined.emplace();
    for (const YAML::Node& entry : list) {
      if (entry.IsMap() && entry[idKey]) defined->insert(entry[idKey].as<int>());
    }
  }
  return defined;
}

/// The win patterns that each room of the server's data names, in `winPatternIds` and its
/// groups, against those that the data's `bingoStandardWinPatterns` defines, where a round looks
/// its patterns up: the game drops a pattern that isn't there, and the room plays with the rest.
void CheckRoomWinPatterns(const std::vector<std::pair<std::string, YAML::Node>>& data,
                          std::set<std::tuple<std::string, int, std::string>>& found) {
  // A tree without the patterns' list has nothing to check against.
  const std::optional<std::set<int>> defined =
      DefinedIds(data, "bingoStandardWinPatterns", "winPatternId");
  if (!defined) return;
  const auto check = [&](const std::string& shown, int roomId, const YAML::Node& ids) {
    if (!ids || !ids.IsSequence()) return;
    for (const YAML::Node& id : ids) {
      if (!id.IsScalar() || defined->contains(id.as<int>())) continue;
      found.emplace(shown, id.Mark().line + 1,
                    fmt::format("room {} names win pattern {}, which no bingoStandardWinPatterns "
                                "defines: the room would play without it",
                                roomId, id.Scalar()));
    }
  };
  for (const auto& [shown, node] : data) {
    if (fs::path(shown).filename() != "rooms.yaml" || !node.IsSequence()) continue;
    for (const YAML::Node& room : node) {
      if (!room.IsMap() || !room["roomId"]) continue;
      const int roomId = room["roomId"].as<int>();
      check(shown, roomId, room["winPatternIds"]);
      if (!room["groupedWinPatterns"] || !room["groupedWinPatterns"].IsSequence()) continue;
      for (const YAML::Node& group : room["groupedWinPatterns"])
        if (group.IsMap()) check(shown, roomId, group["patternIds"]);
    }
  }
}

/// The game type that each room of the server's data names, against the data's
/// `gameTypeMessages`: a room of a type that isn't there shows in the lobby, but Play only leads
/// back to it. An entry that leaves `gameTypeId` out takes it from the entry that it merges.
void CheckRoomGameTypes(const std::vector<std::pair<std::string, YAML::Node>>& data,
                        std::set<std::tuple<std::string, int, std::string>>& found) {
  // A tree without the game types' list has nothing to check against.
  const std::optional<std::set<int>> defined = DefinedIds(data, "gameTypeMessages", "gameTypeId");
  if (!defined) return;
  for (const auto& [shown, node] : data) {
    if (fs::path(shown).filename() != "rooms.yaml" || !node.IsSequence()) continue;
    for (const YAML::Node& room : node) {
      if (!room.IsMap() || !room["roomId"]) continue;
      const YAML::Node id = room["gameTypeId"]                 ? room["gameTypeId"]
                            : room["<<"] && room["<<"].IsMap() ? room["<<"]["gameTypeId"]
                                                               : YAML::Node();
      if (!id || !id.IsScalar() || defined->contains(id.as<int>())) continue;
      found.emplace(shown, id.Mark().line + 1,
                    fmt::format("room {} is of game type {}, which no gameTypeMessages defines: "
                                "its Play would lead back to the lobby",
                                room["roomId"].as<int>(), id.Scalar()));
    }
  }
}

/// The name on each room's lobby card, `prefabDisplayName`, which a room that merges another
/// entry and leaves it out takes from that entry: its locked card would read the other room's name
/// under its own title.
void CheckRoomCardNames(const std::vector<std::pair<std::string, YAML::Node>>& data,
                        std::set<std::tuple<std::string, int, std::string>>& found) {
  for (const auto& [shown, node] : data) {
    if (fs::path(shown).filename() != "rooms.yaml" || !node.IsSequence()) continue;
    for (const YAML::Node& room : node) {
      if (!room.IsMap() || !room["roomId"] || room["prefabDisplayName"]) continue;
      const YAML::Node name = room["displayName"];
      const YAML::Node merged = room["<<"];
      if (!name || !name.IsScalar() || !merged || !merged.IsMap()) continue;
      const YAML::Node card = merged["prefabDisplayName"];
      if (!card || !card.IsScalar() || card.Scalar() == name.Scalar()) continue;
      found.emplace(shown, name.Mark().line + 1,
                    fmt::format("room {} leaves out prefabDisplayName, so its lobby card takes "
                                "'{}' from the entry that it merges: give it its own, '{}'",
                                room["roomId"].as<int>(), card.Scalar(), name.Scalar()));
    }
  }
}

/// The chain of mastery quests of each room that the lobby shows its stars and bar for, every room
/// outside a tournaments' world: a quest whose room mastery task names the room as its target.
/// A room without one shows stars and a bar that never move.
void CheckRoomMasteryChains(const std::vector<std::pair<std::string, YAML::Node>>& data,
                            std::set<std::tuple<std::string, int, std::string>>& found) {
  std::set<int> tournamentWorlds;
  std::set<int> mastered;
  bool anyChain = false;
  for (const auto& [shown, node] : data) {
    const fs::path file = fs::path(shown).filename();
    if (!node.IsSequence()) continue;
    if (file == "worlds.yaml") {
      for (const YAML::Node& world : node) {
        if (world.IsMap() && world["id"] && world["isTournament"] &&
            world["isTournament"].as<bool>())
          tournamentWorlds.insert(world["id"].as<int>());
      }
    }
    if (file != "quests.yaml") continue;
    for (const YAML::Node& quest : node) {
      if (!quest.IsMap() || !quest["tasks"] || !quest["tasks"].IsSequence()) continue;
      for (const YAML::Node& task : quest["tasks"]) {
        if (!task.IsMap() || !task["taskType"] ||
            task["taskType"].as<int>() != AppQuestTaskType::QuestTaskBingoRoomMastery.GetIntValue())
          continue;
        anyChain = true;
        const YAML::Node criteria = task["criteria"];
        if (!criteria || !criteria.IsSequence() || criteria.size() == 0 || !criteria[0].IsMap() ||
            !criteria[0]["exactTarget"])
          continue;
        if (const std::optional<int32_t> room = ParseInt(criteria[0]["exactTarget"].Scalar()))
          mastered.insert(*room);
      }
    }
  }
  // A tree without any mastery quest has nothing to check against.
  if (!anyChain) return;
  const auto field = [](const YAML::Node& room, const char* key) {
    return room[key]                          ? room[key]
           : room["<<"] && room["<<"].IsMap() ? room["<<"][key]
                                              : YAML::Node();
  };
  for (const auto& [shown, node] : data) {
    if (fs::path(shown).filename() != "rooms.yaml" || !node.IsSequence()) continue;
    for (const YAML::Node& room : node) {
      if (!room.IsMap() || !room["roomId"]) continue;
      const int roomId = room["roomId"].as<int>();
      const YAML::Node world = field(room, "worldId");
      if (world && world.IsScalar() && tournamentWorlds.contains(world.as<int>())) continue;
      if (mastered.contains(roomId)) continue;
      found.emplace(shown, room["roomId"].Mark().line + 1,
                    fmt::format("room {} has no chain of mastery quests (a quests.yaml quest "
                                "whose room mastery task, of type {}, names it by exactTarget): "
                                "its stars and bar in the lobby would never move",
                                roomId, AppQuestTaskType::QuestTaskBingoRoomMastery.GetIntValue()));
    }
  }
}

std::vector<std::string> FindMissingDataReferences(const fs::path& root,
                                                   const KnownContent& known) {
  std::set<std::tuple<std::string, int, std::string>> found;
  DataChecker checker(known, found);
  const fs::path content = root / "content";
  if (!fs::is_directory(content)) return {};
  std::vector<std::pair<std::string, YAML::Node>> data;
  for (const auto& entry : fs::recursive_directory_iterator(content)) {
    const fs::path& file = entry.path();
    if (file.extension() != ".yaml" || file.parent_path().filename() != "server") continue;
    std::string shown = file.generic_string();
    shown.erase(0, root.generic_string().size());
    while (shown.starts_with('/')) shown.erase(0, 1);
    data.emplace_back(shown, YAML::LoadFile(file.string()));
    checker.Check(shown, data.back().second);
  }
  CheckCollectiblePictures(data, known, found);
  CheckRoomWinPatterns(data, found);
  CheckRoomGameTypes(data, found);
  CheckRoomCardNames(data, found);
  CheckRoomMasteryChains(data, found);
  std::vector<std::string> problems;
  for (const auto& [shown, line, what] : found)
    problems.push_back(fmt::format("{}:{}: {}", shown, line, what));
  return problems;
}

PlaceholderReport CheckPlaceholders(const Code& code, const KnownContent& known) {
  const std::vector<Source>& sources = code.Sources();
  PlaceholderChecker checker(known, sources);
  for (const Source& source : sources) checker.Check(source);
  return std::move(checker).Report();
}

void AddTextsOfCheckout(const fs::path& root, KnownContent& known) {
  const fs::path content = root / "content";
  if (!fs::is_directory(content)) return;
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(content)) {
    const std::string name = entry.path().filename().string();
    if (name == "strings.yaml" || name.ends_with(".strings.yaml")) files.push_back(entry.path());
    if (entry.path().extension() != ".yaml") continue;
    if (entry.path().parent_path().filename() == "server") {
      const YAML::Node data = YAML::LoadFile(entry.path().string());
      AddDataStringKeys(data, known.dataStringKeys);
      std::string shown = entry.path().generic_string();
      shown.erase(0, root.generic_string().size());
      while (shown.starts_with('/')) shown.erase(0, 1);
      AddDataPatterns(data, shown, known.dataPatterns);
    } else if (!name.ends_with("strings.yaml")) {
      // A template that doesn't read as YAML is the builder's to report.
      try {
        std::string shown = entry.path().generic_string();
        shown.erase(0, root.generic_string().size());
        while (shown.starts_with('/')) shown.erase(0, 1);
        AddAuthoredStringKeys(YAML::LoadFile(entry.path().string()), shown, known);
      } catch (const YAML::Exception&) {
      }
    }
  }
  std::ranges::sort(files);
  for (const fs::path& file : files) {
    std::string shown = file.generic_string();
    shown.erase(0, root.generic_string().size());
    while (shown.starts_with('/')) shown.erase(0, 1);
    const YAML::Node texts = YAML::LoadFile(file.string());
    if (!texts.IsMap()) continue;
    for (const auto& entry : texts) {
      if (!entry.first.IsScalar() || !entry.second.IsScalar()) continue;
      const std::string& key = entry.first.Scalar();
      known.strings.insert(key);
      known.texts.insert_or_assign(key, entry.second.Scalar());
      known.textSources.emplace(key, fmt::format("{}:{}", shown, entry.first.Mark().line + 1));
    }
  }
}

// ---- Content that nothing names

namespace {

/// Where each name is written, by the file that writes it, and the names that are made from a
/// pattern, each with the file that has it.
struct NameIndex {
  std::unordered_map<std::string, std::set<std::string>> where;
  /// Names with holes (`kHole`).
  std::map<std::string, std::set<std::string>> patterns;
};

bool IsWordPart(char c) {
  return IsNamePart(c) || c == '-';
}

/// Stands in a pattern for one or more characters of a name.
constexpr char kHole = '\x01';

bool Matches(std::string_view name, std::string_view pattern) {
  if (pattern.empty()) return name.empty();
  if (pattern.front() != kHole) {
    return !name.empty() && name.front() == pattern.front() &&
           Matches(name.substr(1), pattern.substr(1));
  }
  for (size_t taken = 1; taken <= name.size(); ++taken) {
    if (!IsWordPart(name[taken - 1])) return false;
    if (Matches(name.substr(taken), pattern.substr(1))) return true;
  }
  return false;
}

/// Where the placeholder that opens at `open` closes ("{0}", "{0:00}", "{name}"), or npos for a
/// brace that opens anything else, such as a map of content.
size_t HoleEnd(std::string_view text, size_t open) {
  for (size_t i = open + 1; i < text.size(); ++i) {
    if (text[i] == '}') return i;
    if (!IsNamePart(text[i]) && text[i] != ':' && text[i] != '.') break;
  }
  return std::string_view::npos;
}

/// A name with holes, which code fills with a number or a name: at least three characters of it
/// are its own, so that "{0}" alone names nothing.
void AddPattern(std::string_view word, const std::string& file, NameIndex& index) {
  std::string expression;
  size_t own = 0;
  for (size_t i = 0; i < word.size(); ++i) {
    const char c = word[i];
    if (c == '{') {
      const size_t close = HoleEnd(word, i);
      if (close == std::string_view::npos) return;
      expression += kHole;
      i = close;
    } else if (c == '$') {
      size_t end = i + 1;
      if (end < word.size() && word[end] == '{') {
        end = word.find('}', end);
        if (end == std::string_view::npos) return;
        ++end;
      } else {
        while (end < word.size() && IsNamePart(word[end])) ++end;
      }
      expression += kHole;
      i = end - 1;
    } else if (IsWordPart(c)) {
      expression += c;
      ++own;
    } else {
      return;
    }
  }
  if (own >= 3) index.patterns[expression].insert(file);
}

/// Every word of a text, and, where it has holes, the pattern of each word that holds one.
void AddWords(std::string_view text, const std::string& file, NameIndex& index) {
  size_t i = 0;
  while (i < text.size()) {
    if (!IsWordPart(text[i]) && text[i] != '{' && text[i] != '$') {
      ++i;
      continue;
    }
    size_t end = i;
    bool holes = false;
    while (end < text.size()) {
      const char c = text[end];
      if (c == '{') {
        const size_t close = HoleEnd(text, end);
        if (close == std::string_view::npos) break;
        holes = true;
        end = close + 1;
      } else if (c == '$') {
        holes = true;
        ++end;
      } else if (IsWordPart(c)) {
        ++end;
      } else {
        break;
      }
    }
    if (end == i) end = i + 1;
    const std::string_view word = text.substr(i, end - i);
    if (holes) {
      AddPattern(word, file, index);
    }
    // The plain words of it too: "icon_{0}" still names "icon".
    size_t at = 0;
    while (at < word.size()) {
      size_t stop = at;
      while (stop < word.size() && IsWordPart(word[stop])) ++stop;
      if (stop > at) index.where[std::string(word.substr(at, stop - at))].insert(file);
      at = stop + 1;
    }
    i = end;
  }
}

void AddTokens(const std::vector<Token>& tokens, const std::string& file, NameIndex& index) {
  for (const Token& token : tokens) {
    if (token.kind == Token::Kind::Name) {
      // A qualified name counts by each of its parts.
      std::string_view rest = token.text;
      for (size_t colons = rest.find("::"); colons != std::string_view::npos;
           colons = rest.find("::")) {
        if (colons > 0) index.where[std::string(rest.substr(0, colons))].insert(file);
        rest.remove_prefix(colons + 2);
      }
      index.where[std::string(rest)].insert(file);
    } else if (token.kind == Token::Kind::Text) {
      AddWords(token.text, file, index);
    }
  }
}

std::string Shown(const fs::path& root, const fs::path& file) {
  return fs::relative(file, root).generic_string();
}

/// The C++ of a folder, as tokens, with what each file is shown as.
std::vector<std::pair<std::string, std::vector<Token>>> LexFolder(const fs::path& root,
                                                                  const fs::path& folder) {
  std::vector<std::pair<std::string, std::vector<Token>>> files;
  if (!fs::exists(folder)) return files;
  std::vector<fs::path> paths;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const fs::path& file = entry.path();
    if (file.extension() == ".h" || file.extension() == ".cpp") paths.push_back(file);
  }
  files.resize(paths.size());
  constexpr size_t kWorkers = 4;
  std::vector<std::thread> workers;
  for (size_t first = 0; first < kWorkers; ++first) {
    workers.emplace_back([&, first] {
      for (size_t i = first; i < paths.size(); i += kWorkers) {
        files[i] = {Shown(root, paths[i]), Lexer(ReadFile(paths[i])).Tokens()};
      }
    });
  }
  for (std::thread& worker : workers) worker.join();
  return files;
}

/// Files that hold entries of many names rather than one thing of their own name.
bool IsCollection(const std::string& name) {
  for (const std::string_view kind : {"art", "sounds", "strings", "styles"}) {
    if (name == std::string(kind) + ".yaml" || name.ends_with("." + std::string(kind) + ".yaml")) {
      return true;
    }
  }
  return name == "defs.svg" || name == "bundle.yaml";
}

/// The name that others know the file by.
std::string NameOfFile(const std::string& file) {
  for (const std::string_view kind :
       {".scene.yaml", ".graph.yaml", ".clip.yaml", ".mat.yaml", ".asset.yaml", ".font.yaml",
        ".yaml", ".svg", ".json", ".txt", ".bytes"}) {
    if (file.ends_with(kind)) return file.substr(0, file.size() - kind.size());
  }
  return file;
}

std::string WithoutExtension(const std::string& file) {
  const size_t dot = file.rfind('.');
  return dot == std::string::npos ? file : file.substr(0, dot);
}

/// Whether anything but the files that `own` accepts names `name`.
bool IsNamed(const NameIndex& index, const std::string& name,
             const std::function<bool(const std::string&)>& own) {
  if (const auto found = index.where.find(name); found != index.where.end()) {
    for (const std::string& file : found->second) {
      if (!own(file)) return true;
    }
  }
  for (const auto& [expression, files] : index.patterns) {
    if (std::ranges::all_of(files, own)) continue;
    if (Matches(name, expression)) return true;
  }
  return false;
}

}  // namespace

std::map<std::string, std::string> ReadKeptNames(const fs::path& file) {
  std::map<std::string, std::string> kept;
  // A tree without the list keeps nothing unnamed; one whose list can't be read fails below.
  std::error_code error;
  if (!fs::exists(file, error) && !error) return kept;
  std::istringstream lines(ReadFile(file));
  std::string line;
  while (std::getline(lines, line)) {
    const size_t hash = line.find('#');
    std::string name = line.substr(0, hash);
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.front())))
      name.erase(0, 1);
    if (name.empty()) continue;
    std::string why = hash == std::string::npos ? "" : line.substr(hash + 1);
    while (!why.empty() && std::isspace(static_cast<unsigned char>(why.front()))) why.erase(0, 1);
    if (why.empty()) {
      kept[""] = fmt::format("{}: \"{}\" is kept without a reason", file.generic_string(), name);
      continue;
    }
    kept[name] = why;
  }
  return kept;
}

std::vector<std::string> FindUnnamedContent(const fs::path& root, const Code& code,
                                            const std::set<std::string>& registered,
                                            const std::map<std::string, std::string>& kept) {
  NameIndex index;
  // Where each behaviour is registered: its files there don't count as naming it.
  std::map<std::string, std::string> registeredIn;
  for (const Source& source : code.Sources()) {
    AddTokens(source.tokens, source.shown, index);
    const std::vector<Token>& t = source.tokens;
    for (size_t i = 0; i + 2 < t.size(); ++i) {
      if (t[i].kind == Token::Kind::Name &&
          (t[i].text == "REGISTER_TYPE" || t[i].text == "REGISTER_STATE_BEHAVIOUR") &&
          t[i + 1].text == "(" && t[i + 2].kind == Token::Kind::Name) {
        registeredIn.emplace(t[i + 2].text, WithoutExtension(source.shown));
      }
    }
  }
  for (const std::string_view folder : {"server", "tests"}) {
    for (const auto& [shown, tokens] : LexFolder(root, root / folder)) {
      AddTokens(tokens, shown, index);
    }
  }
  std::vector<std::pair<std::string, std::string>> files;  // shown, name
  for (const auto& entry : fs::recursive_directory_iterator(root / "content")) {
    if (!entry.is_regular_file()) continue;
    const std::string shown = Shown(root, entry.path());
    AddWords(ReadFile(entry.path()), shown, index);
    const std::string name = entry.path().filename().string();
    if (IsCollection(name) || shown.find("/server/") != std::string::npos) continue;
    files.emplace_back(shown, NameOfFile(name));
  }

  std::vector<std::string> problems;
  std::set<std::string> keptAndUnnamed;
  const auto report = [&](const std::string& name, const std::string& line) {
    if (kept.contains(name)) {
      keptAndUnnamed.insert(name);
    } else {
      problems.push_back(line);
    }
  };
  for (const auto& [shown, name] : files) {
    const auto own = [&shown](const std::string& file) { return file == shown; };
    if (!IsNamed(index, name, own)) {
      report(name, fmt::format("{}: nothing names \"{}\": no template, scene, data or code", shown,
                               name));
    }
  }
  for (const std::string& type : registered) {
    const auto where = registeredIn.find(type);
    if (where == registeredIn.end()) continue;  // the engine's own, or a test's
    const std::string home = where->second;
    const auto own = [&home](const std::string& file) { return WithoutExtension(file) == home; };
    if (!IsNamed(index, type, own)) {
      report(type, fmt::format("{}.cpp: nothing names the component \"{}\": no template, scene, "
                               "data or code outside its own files",
                               home, type));
    }
  }
  for (const auto& [name, why] : kept) {
    if (name.empty()) {
      problems.push_back(why);
    } else if (!keptAndUnnamed.contains(name)) {
      problems.push_back(fmt::format(
          "tools/content_checker/kept_unnamed.txt: \"{}\" is kept as unnamed, but something "
          "names it or it is gone: take it off the list",
          name));
    }
  }
  return problems;
}

}  // namespace Tarnix::ContentChecker
