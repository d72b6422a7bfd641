#pragma once

#include <vector>

#include "core/rules/display_value.h"

namespace Tarnix::Currency {
class ICurrencyAmount;
class ICurrencyReward;
}  // namespace Tarnix::Currency

namespace Tarnix::Core {

namespace DisplayValueRegistryExtensions {

/// Gives the currency a display value that follows the user's amount, replacing any earlier one.
void RegisterDisplayValueForCurrencyId(int currencyId);
void RegisterDisplayValueForAllAvailableCurrencies();

}  // namespace DisplayValueRegistryExtensions

/// Holds a reward that was just granted back from the counters, until it has flown in.
namespace DisplayValueUtils {

void RemoveDisplayValueForCurrencyAmounts(
    const std::vector<Ref<Currency::ICurrencyAmount>>& amounts);
void RemoveDisplayValueForCurrencyReward(const Currency::ICurrencyReward& reward);

}  // namespace DisplayValueUtils
}  // namespace Tarnix::Core
