/*
 * Converts between JSON text and objects that list their public fields as typed pointers or object
 * slots. Reading and writing both walk the object's field list and recurse through the slots, so
 * the object decides which members count; listing names looks at the text alone.
 */
#include "dormant/puzzle/bot/public_fields.h"

#include <nlohmann/json.hpp>

#include "base/errors.h"
#include "base/json_numbers.h"

namespace Tarnix::AutoPlay {
namespace {

using Json = nlohmann::ordered_json;

// With exceptions turned off, malformed text comes back discarded and shares one FormatError with
// valid text of another kind, such as "[1]".
Json Parse(std::string_view text) {
  Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    throw FormatError("The rules are not a JSON object.");
  }
  return json;
}

// A value of the wrong kind leaves its field unchanged: "5" in quotes does not set an int.
void Read(const Json& json, PublicFieldsObject& target) {
  for (auto& field : target.PublicFields()) {
    const auto member = json.find(field.name);
    if (member == json.end()) continue;
    const Json& value = *member;
    std::visit(
        [&](auto& slot) {
          using Slot = std::decay_t<decltype(slot)>;
          if constexpr (std::is_same_v<Slot, float*>) {
            if (value.is_number()) *slot = JsonNumbers::FloatOf(value);
          } else if constexpr (std::is_same_v<Slot, int*>) {
            if (value.is_number()) *slot = JsonNumbers::IntegerOf<int>(value);
          } else if constexpr (std::is_same_v<Slot, bool*>) {
            if (value.is_boolean()) *slot = value.get<bool>();
          } else if constexpr (std::is_same_v<Slot, std::string*>) {
            if (value.is_string()) *slot = value.get<std::string>();
          } else {
            // Checked before the slot is called with true, so a null or a number never creates an
            // empty object.
            if (!value.is_object()) return;
            if (auto* object = slot(true)) Read(value, *object);
          }
        },
        field.value);
  }
}

Json Write(PublicFieldsObject& source) {
  Json json = Json::object();
  for (auto& field : source.PublicFields()) {
    std::visit(
        [&](auto& slot) {
          using Slot = std::decay_t<decltype(slot)>;
          if constexpr (std::is_same_v<Slot, PublicField::ObjectSlot>) {
            // Writing must not create objects: an empty slot becomes null, which Read skips.
            auto* object = slot(false);
            json[field.name] = object ? Write(*object) : Json();
          } else {
            json[field.name] = *slot;
          }
        },
        field.value);
  }
  return json;
}

}  // namespace

void PublicFieldsJson::FromJsonOverwrite(std::string_view json, PublicFieldsObject& target) {
  // Parsing comes first, so malformed text throws before the target is touched.
  Read(Parse(json), target);
}

std::string PublicFieldsJson::ToJson(PublicFieldsObject& source, bool prettyPrint) {
  return Write(source).dump(prettyPrint ? 4 : -1);
}

OrderedMap<std::string, std::vector<std::string>> PublicFieldsJson::MemberNames(
    std::string_view text) {
  OrderedMap<std::string, std::vector<std::string>> names;
  // Kept in a local because items() only refers to the JSON it walks.
  const Json json = Parse(text);
  for (const auto& [name, value] : json.items()) {
    if (!value.is_object()) throw InvalidCastError("The rule \"" + name + "\" is not an object.");
    // Makes the entry even without weights: {"A": {"x": 1}, "B": {}} gives A with x, and B with an
    // empty list.
    auto& weights = names[name];
    for (const auto& [weight, number] : value.items()) weights.push_back(weight);
  }
  return names;
}

}  // namespace Tarnix::AutoPlay
