#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/object.h"
#include "base/ordered_map.h"

// Objects whose public fields, in declaration order, are read from and written as JSON objects:
// the form in which the autoplay bot's rules are kept. A field is a number, a flag, a text or
// another such object.
namespace Tarnix::AutoPlay {

class PublicFieldsObject;

/// One public field: where it lives, and for an object field how to make its value.
struct PublicField {
  using ObjectSlot = std::function<PublicFieldsObject*(bool create)>;
  std::string name;
  std::variant<float*, int*, bool*, std::string*, ObjectSlot> value;
};

class PublicFieldsObject : public virtual Object {
 public:
  /// In declaration order.
  virtual std::vector<PublicField> PublicFields() = 0;

 protected:
  /// An object field held as `Ref<T>`, made on reading when it is empty.
  template <class T>
  static PublicField ObjectField(std::string name, Ref<T>& field) {
    return {std::move(name), PublicField::ObjectSlot([&field](bool create) -> PublicFieldsObject* {
              if (!field && create) field = New<T>();
              return field.Get();
            })};
  }
};

namespace PublicFieldsJson {

/// Sets the fields that the text names; members without a field are skipped. Throws
/// `FormatError` for text that is not a JSON object.
void FromJsonOverwrite(std::string_view json, PublicFieldsObject& target);
std::string ToJson(PublicFieldsObject& source, bool prettyPrint);
/// Each top-level member's name and, in text order, the names of its own members. A top-level
/// value that is not an object is an `InvalidCastError`.
OrderedMap<std::string, std::vector<std::string>> MemberNames(std::string_view json);

}  // namespace PublicFieldsJson
}  // namespace Tarnix::AutoPlay
