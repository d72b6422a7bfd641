#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/content_builder/source/node.h"

namespace Tarnix::Builder {

/// The `$names` that a piece of YAML may use: a template's parameters and the variables of the
/// repeats around it.
class Scope {
 public:
  explicit Scope(const Scope* outer = nullptr) : _outer(outer) {}

  /// `value` is read in `origin`, the scope in which it was written, each time it is used.
  void Bind(std::string name, Node value, const Scope* origin);
  bool Binds(const std::string& name) const { return _bindings.contains(name); }

  /// `node` with variables filled in and repeats spelt out. Nothing, if it is a text that uses a
  /// variable without a value; entries and items like that are left out.
  std::optional<Node> Apply(const Node& node) const;
  std::string ApplyToKey(const Node& entry) const;

  /// One scope inside this one for each copy that a `repeat` value asks for.
  std::vector<std::unique_ptr<Scope>> Repeat(const Node& repeat) const;

  /// The entries that one entry of a map or item of a list stands for: itself, or its copies.
  std::vector<Node> Spread(const Node& entry) const;

 private:
  struct Binding {
    Node value;
    const Scope* origin;
    mutable bool beingRead = false;
  };

  std::optional<Node> ApplyToText(const Node& scalar) const;
  std::optional<Node> ValueOf(const std::string& name, Location where) const;

  const Scope* _outer;
  std::map<std::string, Binding> _bindings;
};

}  // namespace Tarnix::Builder
