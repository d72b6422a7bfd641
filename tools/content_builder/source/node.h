#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/authoring/data.h"
#include "tools/content_builder/source/problems.h"

namespace Tarnix::Builder {

/// A YAML value while the builder works on it; the game receives it as `Data`. The accessors
/// throw a `Problem` at the value's line when it isn't what they ask for.
struct Node {
  using Kind = Data::Kind;

  static Node Parse(const std::string& yaml, std::string_view file, Problems& problems);
  static Node Scalar(std::string text, Location where = {});
  static Node Number(double value, Location where = {});
  static Node Numbers(std::initializer_list<double> values, Location where = {});
  static Node List(Location where = {});
  static Node Map(Location where = {});

  bool IsNull() const { return kind == Kind::Null; }
  bool IsScalar() const { return kind == Kind::Scalar; }
  bool IsList() const { return kind == Kind::List; }
  bool IsMap() const { return kind == Kind::Map; }
  /// The bare word that drops what was inherited.
  bool IsRemoval() const { return IsScalar() && !quoted && text == "remove"; }

  const std::string& AsText() const;
  double AsNumber() const;
  bool AsBool() const;
  /// A list of numbers, or one or more in a text with blanks between.
  std::vector<double> AsNumbers() const;
  /// The entries of a map; nothing counts as an empty one.
  const std::vector<Node>& AsMap() const;
  /// The items of a list; a lone value counts as a list of one.
  std::vector<const Node*> AsList() const;

  const Node* Find(std::string_view name) const;
  Node* Find(std::string_view name);
  const Node& Require(std::string_view name) const;
  double NumberOr(std::string_view name, double fallback) const;
  bool BoolOr(std::string_view name, bool fallback) const;
  std::string TextOr(std::string_view name, std::string_view fallback) const;
  void RejectKeysOtherThan(std::initializer_list<std::string_view> known) const;

  Node& Set(std::string name, Node value);
  void Erase(std::string_view name);
  /// Lays `over` on this: maps merge by key, anything else replaces.
  void Merge(const Node& over);

  /// In the format of `DataFormat`.
  std::string Encode() const;
  /// The value without its locations, to tell whether two recipes are the same.
  std::string Fingerprint() const;

  Kind kind = Kind::Null;
  bool quoted = false;
  std::string key;  // when it is an entry of a map
  std::string text;
  std::vector<Node> items;
  Location where;
};

}  // namespace Tarnix::Builder
