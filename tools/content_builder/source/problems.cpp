/*
 * Gathers mistakes that are added or thrown on several threads, under one mutex, and lists them
 * sorted and without duplicates.
 */
#include "tools/content_builder/source/problems.h"

#include <fmt/core.h>

namespace Tarnix::Builder {

std::string Location::ToString() const {
  return fmt::format("{}:{}", file, line);
}

void Problems::Add(Location where, std::string what) {
  const std::scoped_lock lock(_mutex);
  _found.emplace(where.file, where.line, std::move(what));
}

bool Problems::Attempt(Location where, const std::function<void()>& work) {
  // Problem is itself a std::exception, so its handler must come first or its own location would
  // be lost to `where`.
  try {
    work();
    return true;
  } catch (const Problem& problem) {
    Add(problem.where, problem.what());
  } catch (const std::exception& error) {
    Add(where, error.what());
  }
  return false;
}

std::vector<std::string> Problems::Lines() const {
  const std::scoped_lock lock(_mutex);
  std::vector<std::string> lines;
  for (const auto& [file, line, what] : _found) {
    lines.push_back(fmt::format("{}:{}: {}", file, line, what));
  }
  return lines;
}

}  // namespace Tarnix::Builder
