/*
 * Rebuilds a tree of values from its encoded message by recursion. `Decode` walks the outer
 * fields, collects the file names into a list and hands the root to `DecodeValue`, which calls
 * itself for each nested item. The message must list its files before the root, because an index
 * is looked up as soon as it is read. The names themselves live in one set shared by all calls,
 * which only grows.
 */
#include "engine/content/data_format.h"

#include <protozero/pbf_reader.hpp>

#include <set>
#include <stdexcept>

#include "base/static.h"

namespace Tarnix::DataFormat {
namespace {

constexpr int kDeepest = 200;

/// `Data` only views its file's name, and may outlive the pack that it came from.
Static<std::set<std::string>> fileNames;

using Reader = protozero::pbf_reader;

/// Bundles come over the network, so a field's wire type is checked before it is read.
bool Has(Reader& reader, auto field, protozero::pbf_wire_type type) {
  return reader.tag() == static_cast<uint32_t>(field) && reader.wire_type() == type;
}
constexpr auto kNumber = protozero::pbf_wire_type::varint;
constexpr auto kBytes = protozero::pbf_wire_type::length_delimited;

void DecodeValue(Reader reader, const std::vector<std::string_view>& files, int depth, Data& data,
                 std::string* key) {
  // The root is at depth 0, so an item 200 levels below it still passes and one at 201 throws,
  // which bounds the use of the stack.
  if (depth > kDeepest) throw std::runtime_error("The description is nested too deeply");
  while (reader.next()) {
    const auto field = static_cast<Value>(reader.tag());
    if (reader.wire_type() == kNumber) {
      const uint32_t number = reader.get_uint32();
      if (field == Value::Kind) data.kind = static_cast<Data::Kind>(number);
      // An index past the names read so far makes `at` throw.
      if (field == Value::FileIndex) data.file = files.at(number);
      if (field == Value::Line) data.line = static_cast<int>(number);
    } else if (reader.wire_type() != kBytes) {
      reader.skip();
    } else if (field == Value::Item && data.IsMap()) {
      // A value's kind must come before its items, since it decides here where they go. The
      // reference stays good during the recursion, which adds only to the entry's own value.
      Data::Entry& entry = data.entries.emplace_back();
      DecodeValue(reader.get_message(), files, depth + 1, entry.value, &entry.key);
    } else if (field == Value::Item) {
      DecodeValue(reader.get_message(), files, depth + 1, data.items.emplace_back(), nullptr);
    } else {
      const protozero::data_view text = reader.get_view();
      if (field == Value::Text) data.text.assign(text.data(), text.size());
      if (field == Value::Key && key) key->assign(text.data(), text.size());
    }
  }
}

}  // namespace

Data Decode(std::string_view bytes) {
  Data root;
  std::vector<std::string_view> files;
  for (Reader reader(bytes.data(), bytes.size()); reader.next();) {
    if (Has(reader, Document::File, kBytes)) {
      // A name already known gives back the element that is there. Elements of a set never move,
      // so earlier views stay good as it grows.
      files.push_back(*fileNames->insert(reader.get_string()).first);
    } else if (Has(reader, Document::Root, kBytes)) {
      DecodeValue(reader.get_message(), files, 0, root, nullptr);
    } else {
      reader.skip();
    }
  }
  return root;
}

}  // namespace Tarnix::DataFormat
