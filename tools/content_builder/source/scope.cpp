/*
 * Fills in the `$names` of a node tree and expands its `repeat` entries. Apply sends each child
 * through Spread, which calls Apply again for the entry or for each copy, the copies in inner
 * scopes made by Repeat. Texts end in ApplyToText, which asks ValueOf to search from the innermost
 * scope outwards. Scopes point to their outer and origin scopes without owning them, so those must
 * live longer. Reading a value sets a flag in its binding, so one scope must not be used by two
 * threads at once.
 */
#include "tools/content_builder/source/scope.h"

#include <fmt/core.h>

#include <algorithm>
#include <cctype>

namespace Tarnix::Builder {
namespace {

constexpr int kMostCopies = 1000;

bool UsesVariables(const Node& node) {
  return node.key.find('$') != std::string::npos || node.text.find('$') != std::string::npos ||
         std::ranges::any_of(node.items, UsesVariables);
}

/// A component may have a field called `repeat`; it is ours only where the copies would differ.
bool IsRepeated(const Node& entry) {
  if (!entry.Find("repeat")) return false;
  // An entry of a map needs a variable in its key, since its copies would otherwise share one key.
  if (!entry.key.empty()) return entry.key.find('$') != std::string::npos;
  // An item of a list may also repeat unchanged, if it holds only `repeat` and `value`: {repeat:
  // 3, value: star} is three stars.
  return UsesVariables(entry) || (entry.Find("value") && entry.items.size() == 2);
}

std::vector<Node> ItemsOf(const Node& repeat) {
  if (repeat.IsList()) return repeat.items;
  const auto number = [&](std::string text) {
    return Node::Scalar(std::move(text), repeat.where).AsNumber();
  };
  const std::string& text = repeat.AsText();
  const size_t dots = text.find("..");
  // A lone number counts from 0, and a range includes both ends: "4" gives 0 to 3, "2..5" gives 2
  // to 5. A range that runs backwards gives nothing.
  const double first = dots == text.npos ? 0 : number(text.substr(0, dots));
  const double last = dots == text.npos ? number(text) - 1 : number(text.substr(dots + 2));
  if (last - first >= kMostCopies) throw Problem(repeat.where, "that is too many copies");

  std::vector<Node> items;
  for (int i = 0; first + i <= last; ++i) items.push_back(Node::Number(first + i, repeat.where));
  return items;
}

/// Takes the name after a '$' off the front of `text`; empty when the '$' is just a dollar sign.
std::string TakeName(std::string_view& text) {
  // Braces end a name where a letter or digit follows, as in "${size}px". When no name is found,
  // `text` is left untouched for the caller.
  if (const size_t close = text.find('}'); text.starts_with('{') && close != text.npos) {
    const std::string name(text.substr(1, close - 1));
    if (name.empty() || !std::isalpha(static_cast<uint8_t>(name[0]))) return {};
    text.remove_prefix(close + 1);
    return name;
  }
  if (text.empty() || !std::isalpha(static_cast<uint8_t>(text[0]))) return {};
  // Only letters and digits belong to a bare name, so "$item_icon" reads `item` and leaves
  // "_icon".
  const std::string name(text.begin(),
                         std::ranges::find_if_not(text, [](uint8_t c) { return std::isalnum(c); }));
  text.remove_prefix(name.size());
  return name;
}

}  // namespace

void Scope::Bind(std::string name, Node value, const Scope* origin) {
  // A template that passes its own parameter on to its base under the same name changes nothing.
  if (origin == this && value.text == '$' + name) return;
  _bindings.insert_or_assign(std::move(name), Binding{std::move(value), origin});
}

std::optional<Node> Scope::Apply(const Node& node) const {
  if (node.IsScalar()) return ApplyToText(node);
  Node result{.kind = node.kind, .key = node.key, .where = node.where};
  for (const Node& item : node.items) {
    for (Node& copy : Spread(item)) result.items.push_back(std::move(copy));
  }
  return result;
}

std::string Scope::ApplyToKey(const Node& entry) const {
  const std::optional<Node> key = ApplyToText(Node::Scalar(entry.key, entry.where));
  // A value can be left out when its variable is empty, but an entry can't go without its key.
  if (!key) throw Problem(entry.where, fmt::format("'{}' uses an empty parameter", entry.key));
  return key->AsText();
}

std::vector<std::unique_ptr<Scope>> Scope::Repeat(const Node& repeat) const {
  std::vector<std::unique_ptr<Scope>> scopes;
  // The `repeat` value may itself be a variable; if that has no value, there are no copies.
  const std::optional<Node> applied = Apply(repeat);
  if (!applied) return scopes;

  for (const Node& item : ItemsOf(*applied)) {
    auto scope = std::make_unique<Scope>(this);
    // These values are final, so they have no origin to be read in. The size is taken before the
    // scope is added, so `i` starts at 0 and `n` at 1.
    scope->Bind("i", Node::Number(scopes.size(), repeat.where), nullptr);
    scope->Bind("n", Node::Number(scopes.size() + 1, repeat.where), nullptr);
    scope->Bind("item", item, nullptr);
    if (item.IsMap()) {
      // Bound last, so a field called `i`, `n` or `item` replaces the variable above.
      for (const Node& entry : item.items) scope->Bind(entry.key, entry, nullptr);
    }
    scopes.push_back(std::move(scope));
  }
  return scopes;
}

std::vector<Node> Scope::Spread(const Node& entry) const {
  std::vector<Node> copies;
  const auto add = [&](const Scope& scope, const Node& body) {
    std::optional<Node> copy = scope.Apply(body);
    if (!copy) return;
    // The key comes from the entry, because `body` may be its `value` node, whose own key is
    // "value".
    copy->key = scope.ApplyToKey(entry);
    copies.push_back(std::move(*copy));
  };
  if (!IsRepeated(entry)) {
    add(*this, entry);
    return copies;
  }

  Node body = entry;
  body.Erase("repeat");
  const Node* value = body.items.size() == 1 ? body.Find("value") : nullptr;
  for (const auto& scope : Repeat(entry.Require("repeat"))) add(*scope, value ? *value : body);
  return copies;
}

std::optional<Node> Scope::ApplyToText(const Node& scalar) const {
  Node result = scalar;
  result.text.clear();
  std::string_view rest = scalar.text;
  for (size_t dollar = rest.find('$'); dollar != rest.npos; dollar = rest.find('$')) {
    result.text += rest.substr(0, dollar);
    rest.remove_prefix(dollar + 1);
    const std::string name = TakeName(rest);
    if (name.empty()) {
      result.text += '$';
      if (rest.starts_with('$')) rest.remove_prefix(1);
      continue;
    }

    std::optional<Node> value = ValueOf(name, scalar.where);
    if (!value || value->IsNull()) return std::nullopt;
    // A text that is nothing but one variable becomes the value itself, so a list or map can be
    // passed through "$item". In "icon_$item" the value has to be a text.
    if (result.text.empty() && rest.empty()) {
      value->key = scalar.key;
      return value;
    }
    result.text += value->AsText();
    result.where = value->where;  // whoever chose the value is the likelier to be wrong
  }
  result.text += rest;
  return result;
}

std::optional<Node> Scope::ValueOf(const std::string& name, Location where) const {
  const auto found = _bindings.find(name);
  if (found == _bindings.end()) {
    if (_outer) return _outer->ValueOf(name, where);
    throw Problem(where, fmt::format("unknown parameter '${}' ($$ is a dollar sign)", name));
  }
  const Binding& binding = found->second;
  if (!binding.origin) return binding.value;
  if (binding.beingRead) throw Problem(where, fmt::format("'${}' is defined by itself", name));

  binding.beingRead = true;
  // Clears the flag on the way out even if Apply throws; otherwise the next read would be reported
  // as a circular definition.
  const std::unique_ptr<bool, void (*)(bool*)> done(&binding.beingRead,
                                                    [](bool* flag) { *flag = false; });
  return binding.origin->Apply(binding.value);
}

}  // namespace Tarnix::Builder
