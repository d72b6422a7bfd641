#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tarnix {

/// One node of authored content, which remembers where it was written. Scalars are text until a
/// field reads them. The content builder shares this class, so it uses the standard library only.
struct Data {
  enum class Kind : unsigned char { Null, Scalar, List, Map };
  struct Entry;

  static Data Scalar(std::string text);
  static Data List(std::vector<Data> items);
  static Data Map(std::vector<Entry> entries);

  bool IsNull() const { return kind == Kind::Null; }
  bool IsScalar() const { return kind == Kind::Scalar; }
  bool IsList() const { return kind == Kind::List; }
  bool IsMap() const { return kind == Kind::Map; }

  /// The map's value under the key, or null.
  const Data* Find(std::string_view key) const;
  Data* Find(std::string_view key);
  /// Replaces the value under the key, or appends it.
  void Set(std::string key, Data value);
  bool Remove(std::string_view key);

  /// "file:line"
  std::string Location() const;

  Kind kind = Kind::Null;
  std::string text;            // of a scalar
  std::vector<Data> items;     // of a list
  std::vector<Entry> entries;  // of a map, as written
  std::string_view file;       // not owned: whoever parses or unpacks keeps the names
  int line = 0;
};

struct Data::Entry {
  std::string key;
  Data value;
};

}  // namespace Tarnix
