#pragma once

#include <cstdint>

namespace Tarnix::Currency {

/// The fixed currencies that came before the server's catalogue.
enum class CurrencyType : int32_t {
  CASH = 0,
  FAVORPOINTS = 1,
  CASH2 = 2,
  ITEMS = 3,
  FOOD = 4,
  NONE = 5,
};

}  // namespace Tarnix::Currency
