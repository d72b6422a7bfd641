/*
 * Edits SVG documents by searching their text instead of building a tree, which keeps the author's
 * lines in place. A drawing starts as a file or as bare shapes, takes appended elements and
 * replacements, is completed with the shared definitions it refers to, and is finally piped
 * through rsvg-convert. Emoji stay as placeholder elements until rendering, when each becomes an
 * embedded PNG. `SharedDefinitions` cuts its files into top-level elements and copies them into
 * drawings by id.
 */
#include "tools/content_builder/art/svg.h"

#include <fmt/core.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

#include "tools/content_builder/art/emoji.h"
#include "tools/content_builder/common/digest.h"
#include "tools/content_builder/common/process.h"

namespace Tarnix::Builder {
namespace {

constexpr size_t kNone = std::string::npos;
constexpr const char* kBlanks = " \t\r\n";

// Comments become spaces so that the searches below can't find tags or ids in them. Line breaks
// stay, which keeps line numbers right.
void BlankComments(std::string& text) {
  for (size_t start = text.find("<!--"); start != kNone; start = text.find("<!--", start)) {
    // Without a closing mark, `find` gives the largest value, and the minimum makes the comment
    // run to the end of the text.
    const size_t end = std::min(text.find("-->", start), text.size() - 3) + 3;
    std::replace_if(&text[start], &text[end], [](char c) { return c != '\n'; }, ' ');
  }
}

/// The tag that starts at `start`, with its brackets.
std::string_view TagAt(std::string_view text, size_t start) {
  const size_t end = text.find('>', start);
  return text.substr(start, end == kNone ? kNone : end + 1 - start);
}

std::map<std::string, std::string> AttributesOf(std::string_view tag) {
  std::map<std::string, std::string> attributes;
  for (size_t equals = tag.find('='); equals != kNone; equals = tag.find('=')) {
    const size_t name = tag.find_last_of(kBlanks, equals) + 1;
    const size_t open = tag.find_first_of("\"'", equals);
    // The value ends at the same kind of quote that opened it, so the other kind may occur inside.
    const size_t close = open == kNone ? kNone : tag.find(tag[open], open + 1);
    if (close == kNone) break;
    attributes.emplace(tag.substr(name, equals - name), tag.substr(open + 1, close - open - 1));
    tag.remove_prefix(close + 1);
  }
  return attributes;
}

/// The words that follow any of `markers`, by their offsets.
std::map<size_t, std::string> WordsAfter(std::string_view text,
                                         std::initializer_list<std::string_view> markers) {
  // Keyed by where the word itself starts, so that matches of different markers come out in text
  // order and an offset can be turned into a location.
  std::map<size_t, std::string> words;
  for (const std::string_view marker : markers) {
    for (size_t at = text.find(marker); at != kNone; at = text.find(marker, at + 1)) {
      const size_t start = at + marker.size();
      words[start] = text.substr(start, text.find_first_of("\"')", start) - start);
    }
  }
  return words;
}

std::map<size_t, std::string> IdsIn(std::string_view text) {
  // The blank before `id` keeps attributes whose names merely end in those letters from matching.
  return WordsAfter(text, {" id=\"", " id='", "\nid=\"", "\tid=\""});
}

std::map<size_t, std::string> ReferencesIn(std::string_view text) {
  return WordsAfter(text, {"url(#", "href=\"#", "href='#"});
}

/// Whether `text` starts with `from`. A colour matches in either case, and only whole.
bool StartsWithReplaced(std::string_view text, const std::string& from) {
  // An empty key must not match, or `Replace` would never move forward.
  if (!from.starts_with('#')) return !from.empty() && text.starts_with(from);
  // The character after the colour decides whether it is whole: "#fff" matches "#FFF;" but not
  // "#fff000".
  return text.size() > from.size() && strncasecmp(text.data(), from.c_str(), from.size()) == 0 &&
         !std::isalnum(static_cast<uint8_t>(text[from.size()]));
}

}  // namespace

Svg::Svg(std::string text, Location where) : _text(std::move(text)), _where(where) {
  BlankComments(_text);
  const size_t root = _text.find("<svg");
  if (root == kNone || _text.rfind("</svg>") == kNone) {
    throw Problem(where, "there must be an <svg> element, closed by </svg>");
  }
  const auto attributes = RootAttributes();
  for (const auto& [name, value] : {std::pair("xmlns", "http://www.w3.org/2000/svg"),
                                    std::pair("xmlns:xlink", "http://www.w3.org/1999/xlink")}) {
    // The insertion point is right behind "<svg", on the same line, so no line moves and `root`
    // stays valid for the second attribute.
    if (!attributes.contains(name)) _text.insert(root + 4, fmt::format(" {}=\"{}\"", name, value));
  }
}

Svg Svg::FromShapes(std::string_view shapes, std::array<double, 2> size, Location where) {
  return {fmt::format("<svg viewBox=\"0 0 {} {}\">{}</svg>", size[0], size[1], shapes), where};
}

Location Svg::LocationOf(size_t offset) const {
  const auto breaks = std::count(_text.begin(), _text.begin() + offset, '\n');
  return {_where.file, _where.line + static_cast<int>(breaks)};
}

std::map<std::string, std::string> Svg::RootAttributes() const {
  return AttributesOf(TagAt(_text, _text.find("<svg")));
}

Node Svg::Options() const {
  constexpr std::string_view kPrefix = "data-";
  Node options = Node::Map(_where);
  for (const auto& [name, value] : RootAttributes()) {
    if (!name.starts_with(kPrefix)) continue;
    options.Set(name.substr(kPrefix.size()), Node::Scalar(value, _where));
  }
  return options;
}

std::array<double, 4> Svg::ViewBox() const {
  // `atof` reads "24px" as 24 and a missing attribute as 0, which the check below refuses unless a
  // view box takes over.
  auto attributes = RootAttributes();
  std::vector<double> box = {0, 0, std::atof(attributes["width"].c_str()),
                             std::atof(attributes["height"].c_str())};
  if (attributes.contains("viewBox")) {
    std::ranges::replace(attributes["viewBox"], ',', ' ');
    box = Node::Scalar(attributes["viewBox"], _where).AsNumbers();
  }
  if (box.size() != 4 || box[2] <= 0 || box[3] <= 0) {
    throw Problem(_where, "the <svg> needs a viewBox, or a width and a height");
  }
  return {box[0], box[1], box[2], box[3]};
}

std::array<double, 2> Svg::Size() const {
  auto attributes = RootAttributes();
  const double width = std::atof(attributes["width"].c_str());
  const double height = std::atof(attributes["height"].c_str());
  // The stated size wins over the view box: a width and height of 48 over a box of 24 units give
  // 48. A width of "100%" would read as 100, so it falls through to the box.
  if (width > 0 && height > 0 && !attributes["width"].ends_with('%')) return {width, height};
  const auto box = ViewBox();
  return {box[2], box[3]};
}

void Svg::Append(std::string_view elements) {
  // Later elements are painted over earlier ones, so what is appended lies on top.
  _text.insert(_text.rfind("</svg>"), elements);
}

std::vector<std::string> Svg::Replace(const Node& replacements) {
  std::vector<std::string> met;
  std::string result;
  // Replaced text is not searched again, so two colours can be swapped in one pass. Where several
  // keys match at one place, the first in the map wins, so a longer key must come before its own
  // beginning.
  for (std::string_view rest = _text; !rest.empty();) {
    const auto match = std::ranges::find_if(replacements.AsMap(), [&](const Node& entry) {
      return StartsWithReplaced(rest, entry.key);
    });
    if (match == replacements.items.end()) {
      result += rest.front();
      rest.remove_prefix(1);
    } else {
      result += match->AsText();
      rest.remove_prefix(match->key.size());
      met.push_back(match->key);
    }
  }
  _text = std::move(result);
  return met;
}

std::map<std::string, int> Svg::IdCounts() const {
  std::map<std::string, int> counts;
  for (const auto& [offset, id] : IdsIn(_text)) ++counts[id];
  return counts;
}

std::string Svg::Render(int width, int height) const {
  constexpr std::string_view kEmoji = "<emoji";
  std::string text = _text;
  // From the end, so that offsets into the original stay good.
  for (size_t at = text.rfind(kEmoji); at != kNone; at = text.rfind(kEmoji, at)) {
    try {
      const std::string png = RenderEmoji(AttributesOf(TagAt(text, at))["char"]).ToPng();
      // Only the tag's name is replaced, so x, y, width and height carry over to the <image>.
      text.replace(at, kEmoji.size(), "<image href=\"data:image/png;base64," + Base64(png) + '"');
    } catch (const std::runtime_error& error) {
      throw Problem(LocationOf(at), error.what());
    }
  }

  try {
    return RunProgram({"rsvg-convert", "-w", std::to_string(width), "-h", std::to_string(height)},
                      text);
  } catch (const std::runtime_error& error) {
    constexpr std::string_view kLine = " on line ";
    const std::string_view complaint = error.what();
    const size_t at = complaint.find(kLine);
    const int line = at == kNone ? 1 : std::atoi(&complaint[at + kLine.size()]);
    throw Problem({_where.file, _where.line + line - 1}, error.what());
  }
}

SharedDefinitions::SharedDefinitions(const SourceTree& sources, Problems& problems) {
  for (const SourceFile* file : sources.OfKind("defs")) {
    problems.Attempt(file->Where(), [&] { Add(Svg(file->bytes, file->Where()), problems); });
  }
}

void SharedDefinitions::Add(const Svg& file, Problems& problems) {
  const std::string& text = file.Text();
  int depth = 0;
  size_t start = 0;
  for (size_t at = text.find('<'); at != kNone; at = text.find('<', at + 1)) {
    const std::string_view tag = TagAt(text, at);
    const bool closes = tag.starts_with("</");
    const std::string_view name = tag.substr(closes ? 2 : 1);
    // The wrappers are not counted, so that their children are at depth 0 and become separate
    // definitions.
    if (name.starts_with('?') || name.starts_with("svg") || name.starts_with("defs")) continue;
    if (depth == 0) start = at;
    // In <g id="a"><path/></g> the depth goes 1, 1, 0, so the definition runs from <g> to the end
    // of </g>.
    depth += closes ? -1 : tag.ends_with("/>") ? 0 : 1;
    if (depth != 0) continue;

    const Definition definition{text.substr(start, at + tag.size() - start),
                                file.LocationOf(start)};
    // A nested id also leads to the whole outer element, since a part of it might not work alone.
    // The first definition of an id is kept.
    for (const auto& [offset, id] : IdsIn(definition.text)) {
      const auto [known, isNew] = _byId.emplace(id, definition);
      if (isNew) continue;
      problems.Add(definition.where, fmt::format("the id '{}' is already defined at {}", id,
                                                 known->second.where.ToString()));
    }
  }
  if (depth != 0) throw Problem(file.LocationOf(start), "this element's tags don't pair up");
}

void SharedDefinitions::Complete(Svg& svg) const {
  std::set<std::string> defined;
  std::vector<std::pair<std::string, Location>> wanted;
  for (const auto& [offset, id] : IdsIn(svg.Text())) defined.insert(id);
  for (const auto& [offset, id] : ReferencesIn(svg.Text())) {
    wanted.emplace_back(id, svg.LocationOf(offset));
  }

  std::string added;
  while (!wanted.empty()) {
    const auto [id, where] = wanted.back();
    wanted.pop_back();
    // Ids of definitions already added count as defined, so definitions that refer to each other
    // don't loop and none is added twice.
    if (defined.contains(id)) continue;
    const auto found = _byId.find(id);
    if (found == _byId.end()) throw Problem(where, fmt::format("nothing has the id '{}'", id));

    const Definition& definition = found->second;
    added += definition.text;
    for (const auto& [offset, inner] : IdsIn(definition.text)) defined.insert(inner);
    for (const auto& [offset, inner] : ReferencesIn(definition.text)) {
      // A reference inside a definition is blamed on that definition, not on the drawing that
      // needed it.
      wanted.emplace_back(inner, definition.where);
    }
  }
  // Nothing is appended until all references are resolved, so a throw leaves the drawing as it
  // was. `RecipeReader::Finish` relies on that when it ignores the first failure.
  if (!added.empty()) svg.Append("<defs>" + added + "</defs>");
}

}  // namespace Tarnix::Builder
