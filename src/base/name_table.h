#pragma once

#include <map>
#include <string>
#include <string_view>

namespace Tarnix {

/// A table by name that is filled before `main`, each entry next to what it describes, and is
/// constant from then on. There is one per `Value` type, so give each table a struct of its own.
///
///     const NameTable<TaskKind>::Entry kEntry{"DaubTask", {.create = &MakeDaubTask}};
template <class Value>
class NameTable {
 public:
  using Table = std::map<std::string, Value, std::less<>>;

  struct Entry {
    Entry(std::string name, Value value) { Edit().emplace(std::move(name), std::move(value)); }
  };

  static const Value* Find(std::string_view name) {
    const auto found = All().find(name);
    return found == All().end() ? nullptr : &found->second;
  }

  /// In order of name, so that link order never shows.
  static const Table& All() { return Edit(); }

 private:
  static Table& Edit() {
    static Table table;
    return table;
  }
};

}  // namespace Tarnix
