/*
 * Builds a currency's key in one place, so that reading its display value and unregistering it
 * reach the same `int64_t` entry: id 7 gives "CurrencyId7Key".
 */
#include "core/rules/display_value.h"

#include "base/format.h"

namespace Tarnix::Core {

int64_t DisplayValueRegistry::GetDisplayValueForCurrencyId(int currencyId) {
  return GetDisplayValue<int64_t>(DisplayValueRegistryExtensions::GetKeyForCurrencyId(currencyId));
}

std::string DisplayValueRegistryExtensions::GetKeyForCurrencyId(int currencyId) {
  return Format("CurrencyId{0}Key", currencyId);
}

void DisplayValueRegistryExtensions::UnregisterDisplayValueForCurrencyId(int currencyId) {
  DisplayValueRegistry::UnregisterIDisplayValue<int64_t>(GetKeyForCurrencyId(currencyId));
}

}  // namespace Tarnix::Core
