/*
 * Reads the text of a server criterion as the type that its message names; text that the type's
 * parser rejects comes back empty, not as a default.
 */
#include "core/rules/criterion_factory.h"

#include "base/strings.h"

namespace Tarnix::Core::CriterionMessageExtensions {
namespace {

std::optional<bool> ParseBool(std::string_view text) {
  if (EqualsIgnoringCase(Trim(text), "True")) return true;
  if (EqualsIgnoringCase(Trim(text), "False")) return false;
  return std::nullopt;
}

}  // namespace

std::optional<Value> GetValue(const CriterionMessage& message) {
  switch (static_cast<CriterionValueType>(message.valueType)) {
    case CriterionValueType::String:
      return message.value;
    case CriterionValueType::Long:
      return ParseInt64(message.value);
    case CriterionValueType::Double:
      return ParseDouble(message.value);
    case CriterionValueType::Bool:
      return ParseBool(message.value);
  }
  // The cast accepts any number, so one that names no type falls through to here.
  return std::nullopt;
}

}  // namespace Tarnix::Core::CriterionMessageExtensions
