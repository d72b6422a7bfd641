/*
 * Builds nodes of authored content and finds, sets and removes map entries by key. Lookups scan
 * the entries as written, so the first of two equal keys is found.
 */
#include "engine/authoring/data.h"

namespace Tarnix {

Data Data::Scalar(std::string text) {
  return {.kind = Kind::Scalar, .text = std::move(text)};
}

Data Data::List(std::vector<Data> items) {
  return {.kind = Kind::List, .items = std::move(items)};
}

Data Data::Map(std::vector<Entry> entries) {
  return {.kind = Kind::Map, .entries = std::move(entries)};
}

const Data* Data::Find(std::string_view key) const {
  for (const Entry& entry : entries) {
    if (entry.key == key) return &entry.value;
  }
  return nullptr;
}

Data* Data::Find(std::string_view key) {
  return const_cast<Data*>(std::as_const(*this).Find(key));
}

void Data::Set(std::string key, Data value) {
  // Any node becomes a map here, even a scalar or a list.
  kind = Kind::Map;
  if (Data* existing = Find(key)) {
    *existing = std::move(value);
  } else {
    entries.push_back({std::move(key), std::move(value)});
  }
}

bool Data::Remove(std::string_view key) {
  // Removes every entry with the key, not just the first.
  return std::erase_if(entries, [key](const Entry& entry) { return entry.key == key; }) > 0;
}

std::string Data::Location() const {
  return std::string(file) + ':' + std::to_string(line);
}

}  // namespace Tarnix
