/*
 * Looks up display texts by key and fills in their arguments; a missing key gives an empty string,
 * and a text that can't be formatted comes back raw.
 */
#include "client/models/app_strings.h"

#include "base/log.h"

namespace Tarnix::Core {
namespace {

const DefaultStringProvider kDefaultProvider{
    []() -> Ref<IStringProvider> { return AppStrings::Instance(); }};

}  // namespace

const std::string* AppStrings::Find(std::string_view key) const {
  return HasData() ? Data()->data.Find(std::string(key)) : nullptr;
}

std::string AppStrings::FormatStringForKey(std::string_view key,
                                           std::span<const FormatArg> args) const {
  const std::string* text = Find(key);
  if (!text) return {};
  // Without arguments the text is returned unparsed, so stray braces in it can't raise a
  // `FormatError`.
  if (args.empty()) return *text;

  try {
    return FormatList(*text, args);
  } catch (const FormatError& error) {
    Log::Error("The text \"{0}\" cannot be formatted: {1}", key, error.what());
    return *text;
  }
}

const std::string& SharedStrings::NoCost() {
  constexpr char kKey[] = "CURRENCY:FREE";
  // Once filled, even with the fallback "0", the value is not looked up again here.
  if (!*_noCost) {
    const Ref<AppStrings> strings = AppStrings::Instance();
    *_noCost = strings->ContainsKey(kKey) ? strings->StringForKey(kKey) : "0";
  }
  return _noCost->value();
}

}  // namespace Tarnix::Core
