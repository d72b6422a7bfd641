#pragma once

#include <functional>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace Tarnix::Builder {

/// A line of a source file. The name is owned by the `SourceFile`.
struct Location {
  std::string ToString() const;

  std::string_view file;
  int line = 1;
};

/// An author's mistake, thrown to abandon the one thing that it spoils.
struct Problem : std::runtime_error {
  Problem(Location where, const std::string& what) : std::runtime_error(what), where(where) {}

  Location where;
};

/// Collects mistakes from any thread, each once however many templates inherit it.
class Problems {
 public:
  void Add(Location where, std::string what);

  /// Runs `work`, and notes instead of passing on what it throws. An error that has no location
  /// of its own gets `where`. True if nothing was thrown.
  bool Attempt(Location where, const std::function<void()>& work);

  /// As "file:line: what", by file and line.
  std::vector<std::string> Lines() const;

 private:
  mutable std::mutex _mutex;
  std::set<std::tuple<std::string, int, std::string>> _found;
};

}  // namespace Tarnix::Builder
