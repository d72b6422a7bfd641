/*
 * Reads YAML into trees of nodes, checks and changes them, and writes them in the binary form the
 * game loads. Parsing gives each value its file and line, which later problems are reported at.
 * Accessors that find the wrong sort of value throw through one helper, which names the key and
 * what was expected. A map is a vector of nodes with keys, so entries keep their order, lookups
 * are linear, and pointers to entries last only until the vector changes.
 */
#include "tools/content_builder/source/node.h"

#include <fmt/format.h>
#include <protozero/pbf_builder.hpp>
#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <sstream>
#include <utility>

#include "engine/content/data_format.h"

namespace Tarnix::Builder {
namespace {

/// An unquoted colour starts a comment, and the key before it silently gets no value.
bool StartsWithBareColor(std::string_view afterKey) {
  // Looks at the raw text, because the parser has already dropped the colour as a comment. In
  // `tint: #ff8800` a hex digit follows the #, so it is taken for a colour; in `tint: # none` a
  // blank follows, and it stays a comment.
  const size_t colon = afterKey.find(':');
  const size_t value = afterKey.find_first_not_of(' ', colon + 1);
  return colon != afterKey.npos && value != afterKey.npos && afterKey[value] == '#' &&
         value + 1 < afterKey.size() && std::isxdigit(static_cast<uint8_t>(afterKey[value + 1]));
}

Node Convert(const YAML::Node& yaml, Location where, std::string_view source, Problems& problems) {
  if (yaml.IsScalar()) {
    Node scalar = Node::Scalar(yaml.Scalar(), where);
    // yaml-cpp tags quoted scalars with "!", which lets a quoted "remove" stay an ordinary text.
    scalar.quoted = yaml.Tag() == "!";
    return scalar;
  }
  if (yaml.IsSequence()) {
    Node list = Node::List(where);
    for (const YAML::Node& item : yaml) {
      list.items.push_back(Convert(item, {where.file, item.Mark().line + 1}, source, problems));
    }
    return list;
  }
  if (!yaml.IsMap()) return {.where = where};

  Node map = Node::Map(where);
  for (const auto& entry : yaml) {
    const Location at{where.file, entry.first.Mark().line + 1};
    const std::string key = entry.first.Scalar();
    // Reported without throwing, so that the same pass can find further mistakes; the later value
    // replaces the earlier one in Set below.
    if (map.Find(key)) problems.Add(at, fmt::format("'{}' is given twice", key));
    if (entry.second.IsNull() && StartsWithBareColor(source.substr(entry.first.Mark().pos))) {
      problems.Add(at, "a colour needs quotes, or it is a comment");
    }
    map.Set(key, Convert(entry.second, at, source, problems));
  }
  return map;
}

[[noreturn]] void Expected(const Node& node, std::string_view what) {
  const std::string subject = node.key.empty() ? "this" : "'" + node.key + "'";
  const std::string found = node.IsScalar() ? ", not '" + node.text + "'" : "";
  throw Problem(node.where, fmt::format("{} must be {}{}", subject, what, found));
}

double ParseNumber(std::string_view text, const Node& node) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.begin(), text.end(), value);
  // The whole text has to be a number: `12px` stops early and fails, as does the empty text of a
  // null. from_chars accepts `inf` and `nan`, which isfinite then turns away.
  if (error != std::errc() || end != text.end() || !std::isfinite(value)) {
    Expected(node, "a number");
  }
  return value;
}

std::string EncodeValue(const Node& node, std::vector<std::string_view>& files) {
  using DataFormat::Value;
  // The recursion shares `files`, so each file name is stored once and values carry only its
  // index. The root is seen first and gets index 0.
  const size_t file = std::ranges::find(files, node.where.file) - files.begin();
  if (file == files.size()) files.push_back(node.where.file);

  std::string bytes;
  protozero::pbf_builder<Value> value(bytes);
  value.add_enum(Value::Kind, static_cast<int>(node.kind));
  value.add_uint32(Value::FileIndex, file);
  value.add_uint32(Value::Line, node.where.line);
  if (!node.key.empty()) value.add_string(Value::Key, node.key);
  if (node.IsScalar()) value.add_string(Value::Text, node.text);
  for (const Node& item : node.items) value.add_message(Value::Item, EncodeValue(item, files));
  return bytes;
}

}  // namespace

Node Node::Parse(const std::string& yaml, std::string_view file, Problems& problems) {
  try {
    return Convert(YAML::Load(yaml), {file, 1}, yaml, problems);
  } catch (const YAML::Exception& error) {
    throw Problem({file, error.mark.line + 1},
                  "bad YAML (a colour or a ${name} without quotes?): " + error.msg);
  }
}

Node Node::Scalar(std::string text, Location where) {
  return {.kind = Kind::Scalar, .text = std::move(text), .where = where};
}

Node Node::Number(double value, Location where) {
  // Rounding to float keeps the text short: 0.1 + 0.2 is 0.30000000000000004 as a double but comes
  // out as "0.3".
  return Scalar(fmt::format("{}", static_cast<float>(value + 0.0)), where);  // never "-0"
}

Node Node::Numbers(std::initializer_list<double> values, Location where) {
  Node list = List(where);
  for (const double value : values) list.items.push_back(Number(value, where));
  return list;
}

Node Node::List(Location where) {
  return {.kind = Kind::List, .where = where};
}

Node Node::Map(Location where) {
  return {.kind = Kind::Map, .where = where};
}

const std::string& Node::AsText() const {
  if (!IsScalar()) Expected(*this, "a text");
  return text;
}

double Node::AsNumber() const {
  return ParseNumber(text, *this);
}

bool Node::AsBool() const {
  if (text != "true" && text != "false") Expected(*this, "true or false");
  return text == "true";
}

std::vector<double> Node::AsNumbers() const {
  std::vector<double> numbers;
  if (IsList()) {
    for (const Node& item : items) numbers.push_back(item.AsNumber());
  } else {
    std::istringstream words(text);
    for (std::string word; words >> word;) numbers.push_back(ParseNumber(word, *this));
  }
  // Catches an empty list, a null and a text of blanks alike.
  if (numbers.empty()) Expected(*this, "one or more numbers");
  return numbers;
}

const std::vector<Node>& Node::AsMap() const {
  if (!IsMap() && !IsNull()) Expected(*this, "a map");
  return items;
}

std::vector<const Node*> Node::AsList() const {
  if (IsNull()) return {};
  if (!IsList()) return {this};
  std::vector<const Node*> list;
  for (const Node& item : items) list.push_back(&item);
  return list;
}

const Node* Node::Find(std::string_view name) const {
  const auto found = std::ranges::find(items, name, &Node::key);
  return IsMap() && found != items.end() ? &*found : nullptr;
}

Node* Node::Find(std::string_view name) {
  return const_cast<Node*>(std::as_const(*this).Find(name));
}

const Node& Node::Require(std::string_view name) const {
  const Node* entry = Find(name);
  if (!entry) throw Problem(where, fmt::format("'{}' is missing", name));
  return *entry;
}

// The fallback is for a missing key only; a key that is there without a value still throws, as
// null is no number.
double Node::NumberOr(std::string_view name, double fallback) const {
  const Node* entry = Find(name);
  return entry ? entry->AsNumber() : fallback;
}

bool Node::BoolOr(std::string_view name, bool fallback) const {
  const Node* entry = Find(name);
  return entry ? entry->AsBool() : fallback;
}

std::string Node::TextOr(std::string_view name, std::string_view fallback) const {
  const Node* entry = Find(name);
  return entry ? entry->AsText() : std::string(fallback);
}

void Node::RejectKeysOtherThan(std::initializer_list<std::string_view> known) const {
  for (const Node& entry : AsMap()) {
    if (std::ranges::find(known, entry.key) != known.end()) continue;
    throw Problem(entry.where, fmt::format("unknown key '{}' (there are: {})", entry.key,
                                           fmt::join(known, ", ")));
  }
}

// An existing entry is replaced whole but keeps its place in the order; Merge is the one that
// keeps its other fields.
Node& Node::Set(std::string name, Node value) {
  kind = Kind::Map;
  value.key = std::move(name);
  if (Node* entry = Find(value.key)) return *entry = std::move(value);
  return items.emplace_back(std::move(value));
}

void Node::Erase(std::string_view name) {
  std::erase_if(items, [&](const Node& entry) { return entry.key == name; });
}

// Laying `{b: {c: remove, d: 3}}` on `{a: 1, b: {c: 2}}` gives `{a: 1, b: {d: 3}}`. Lists are
// replaced, not joined.
void Node::Merge(const Node& over) {
  // A key with nothing after it, such as `Button:`, leaves the inherited map as it is.
  if (over.IsNull() && IsMap()) return;
  // Assigning `over` whole would also take its key, but the parent finds this node by its own.
  std::string ownKey = key;
  if (!over.IsMap()) {
    *this = over;
  } else if (!IsMap()) {
    *this = Map(over.where);
  }
  key = std::move(ownKey);
  if (!over.IsMap()) return;

  where = over.where;
  for (const Node& entry : over.items) {
    if (entry.IsRemoval()) {
      // A removal that finds nothing names a key that what it extends no longer has: what it was
      // meant to take away may have come back under another name.
      if (!Find(entry.key))
        throw Problem(entry.where, fmt::format("there is no key '{}' to remove", entry.key));
      Erase(entry.key);
    } else if (Node* own = Find(entry.key)) {
      own->Merge(entry);
    } else {
      // Merged into an empty node instead of copied, so that a `remove` nested in a new entry is
      // noticed and not left behind as text.
      Set(entry.key, {}).Merge(entry);
    }
  }
}

std::string Node::Encode() const {
  std::vector<std::string_view> files;
  // Has to come first, as it fills `files`, which is written ahead of the root.
  const std::string root = EncodeValue(*this, files);
  std::string bytes;
  protozero::pbf_builder<DataFormat::Document> document(bytes);
  for (const std::string_view file : files) {
    document.add_string(DataFormat::Document::File, std::string(file));
  }
  document.add_message(DataFormat::Document::Root, root);
  return bytes;
}

// The length before each text shows where it ends, whatever brackets it contains: `{a: 1}` gives
// `0:(a=1:1())`. The order of entries counts, so the same keys in another order give another
// print.
std::string Node::Fingerprint() const {
  std::string print = fmt::format("{}:{}(", text.size(), text);
  for (const Node& item : items) print += item.key + '=' + item.Fingerprint();
  return print + ')';
}

}  // namespace Tarnix::Builder
