/*
 * Turns parsed authoring data into C++ values. The ReadValue overloads take the concrete types,
 * while the Detail functions do the shared work behind the templates in the header: numbers,
 * enums, references and lists. Mistakes are reported to the ReadContext together with the data
 * they were found in, mostly through Expected. After a mistake the number and enum readers give 0,
 * whereas the bool and text readers leave the target as it was.
 */
#include "engine/authoring/value_traits.h"

#include <cctype>
#include <cmath>

#include "base/format.h"
#include "base/strings.h"
#include "base/type_name.h"
#include "engine/authoring/fields.h"

namespace Tarnix {
namespace {

void Expected(std::string_view what, const Data& data, ReadContext& context) {
  const std::string found = data.IsScalar() ? "'" + data.text + "'"
                            : data.IsList() ? "a list"
                            : data.IsMap()  ? "a map"
                                            : "nothing";
  context.Error(data, Format("expected {0}, not {1}", what, found));
}

/// Lower-case letters and digits only, so that `TopLeft`, `top-left` and `TOP_LEFT` agree.
std::string Plain(std::string_view name) {
  std::string plain = ToLower(name);
  // The parameter is an unsigned char because isalnum is undefined for the negative values that a
  // plain char can have.
  std::erase_if(plain, [](unsigned char c) { return !std::isalnum(c); });
  return plain;
}

/// "...[kValue = Tarnix::Side::Left]" gives "Left"; a value without a name, a cast, gives nothing.
std::string_view EnumeratorIn(std::string_view signature) {
  signature.remove_suffix(1);
  // With the closing bracket gone, the name runs from the last colon, space or parenthesis to the
  // end. A cast such as "(Tarnix::Side)7" leaves "7", which parses as a number and so counts as
  // nameless.
  const std::string_view last = signature.substr(signature.find_last_of(": )") + 1);
  return ParseInt64(last) ? "" : last;
}

}  // namespace

void StringKey::Read(const Data& data, ReadContext& context) {
  ReadValue(key, data, context);
  // An empty key is allowed and goes unchecked, so a field may have no text.
  if (!key.empty()) context.CheckStringKey(data);
}

void ReadValue(bool& value, const Data& data, ReadContext& context) {
  if (data.text != "true" && data.text != "false") return Expected("true or false", data, context);
  value = data.text == "true";
}

void ReadValue(std::string& value, const Data& data, ReadContext& context) {
  if (data.IsList() || data.IsMap()) return Expected("a text", data, context);
  value = data.text;
}

void ReadValue(Color& value, const Data& data, ReadContext& context) {
  if (data.IsList()) {
    // Three numbers set red, green and blue and keep the fourth component of kWhite. Any other
    // count is held to four, so [1, 0] is an error and the colour stays kWhite.
    value = kWhite;
    return Detail::ReadFloats({&value.r, data.items.size() == 3 ? 3u : 4u}, data, context);
  }
  const std::optional<Color> color = Color::Parse(data.text);
  if (!color) return Expected("a colour such as \"#FFC94A\"", data, context);
  value = *color;
}

void ReadValue(Rect& value, const Data& data, ReadContext& context) {
  Vector4 numbers;
  ReadValue(numbers, data, context);
  value = {numbers.x, numbers.y, numbers.z, numbers.w};
}

void ReadValue(Vector2Int& value, const Data& data, ReadContext& context) {
  Vector2 numbers;
  ReadValue(numbers, data, context);
  // The numbers pass through floats and are rounded, so [1.6, 2] gives (2, 2) where ReadInteger
  // would refuse the 1.6.
  value = {RoundToInt(numbers.x), RoundToInt(numbers.y)};
}

namespace Detail {

int64_t ReadInteger(const Data& data, ReadContext& context, int64_t min, int64_t max) {
  const bool isHex = data.text.starts_with("0x");
  const auto number = isHex ? ParseInt64(data.text.substr(2), 16) : ParseInt64(data.text);
  // The range is checked in 64 bits, before the caller narrows the result: 300 for a uint8_t is a
  // mistake and doesn't wrap to 44.
  if (number && *number >= min && *number <= max) return *number;
  Expected(Format("a whole number from {0} to {1}", min, max), data, context);
  return 0;
}

std::optional<float> ParseFloatValue(std::string_view text) {
  const std::optional<double> number = ParseDouble(text);
  if (!number || !std::isfinite(*number) || std::abs(*number) > std::numeric_limits<float>::max()) {
    return std::nullopt;
  }
  return static_cast<float>(*number);
}

double ReadReal(const Data& data, ReadContext& context, double most) {
  // A template can come from a downloaded bundle: one that said "nan" would leave a tween without
  // end, and a number past a float's reach would make an undefined float.
  const std::optional<double> number = ParseDouble(data.text);
  if (number && std::isfinite(*number) && std::abs(*number) <= most) return *number;
  // Whether there is a number must be asked first, since the other two cases dereference it.
  Expected(!number                   ? std::string("a number")
           : !std::isfinite(*number) ? std::string("a finite number")
                                     : Format("a number of at most {0} either way", most),
           data, context);
  return 0;
}

void ReadFloats(std::span<float> values, const Data& data, ReadContext& context) {
  if (data.IsScalar()) {
    std::ranges::fill(
        values, static_cast<float>(ReadReal(data, context, std::numeric_limits<float>::max())));
    return;
  }
  // [x, y] will do for a 3D vector, which then keeps its z.
  const size_t given = data.items.size();
  if (given != values.size() && !(given == 2 && values.size() == 3)) {
    return Expected(Format("{0} numbers", values.size()), data, context);
  }
  // Only the given items are written, which is what preserves z. A bad item becomes 0 and the rest
  // are still read.
  for (size_t i = 0; i < given; ++i)
    values[i] =
        static_cast<float>(ReadReal(data.items[i], context, std::numeric_limits<float>::max()));
}

int ReadEnum(std::span<const char* const> signatures, const Data& data, ReadContext& context) {
  // A number is taken as it stands, without a look at the names, so values that have no name can
  // be written too.
  if (const std::optional<int> number = ParseInt(data.text)) return *number;
  const std::string wanted = Plain(data.text);
  std::vector<std::string> names;
  for (int i = 0; i < std::ssize(signatures); ++i) {
    const std::string_view name = EnumeratorIn(signatures[i]);
    if (name.empty()) continue;
    // Signatures start at kFirstEnumValue, so index 0 is -1 and index 2 is 1. Nameless values are
    // skipped but still counted, or the later names would shift.
    if (Plain(name) == wanted) return i + kFirstEnumValue;
    names.emplace_back(name);
  }
  Expected("one of " + Join(names, ", "), data, context);
  return 0;
}

Ref<Object> ReadReference(const WantedType& wanted, bool isAsset, const Data& data,
                          ReadContext& context) {
  if (data.IsNull()) return nullptr;
  if (isAsset && data.IsScalar()) return context.FindAsset(data, wanted);

  const Ref<Object> found =
      data.IsMap() ? ReadInlineObject(data, context) : context.FindObject(data);
  Object* match = ObjectOf(found, wanted);
  // When nothing was found there is no error from here; this one is for an object that exists but
  // doesn't offer the wanted type.
  if (found && !match) {
    context.Error(data, Format("'{0}' has no {1}", found, ShortTypeName(wanted.type)));
  }
  return match;
}

std::span<const Data> ItemsOf(const Data& data) {
  if (data.IsList() || data.IsNull()) return data.items;
  // The span points at the caller's data, which must outlive it.
  return {&data, 1};
}

bool ExpectMap(const Data& data, ReadContext& context) {
  if (!data.IsMap()) Expected("a map", data, context);
  return data.IsMap();
}

}  // namespace Detail
}  // namespace Tarnix
