#pragma once

#include <string>

#include "base/ordered_map.h"

// TODO(social): the social network itself. Until then nothing reaches it.
namespace Tarnix::Social::FacebookHelper {

inline void LogPurchaseEvent(float amount, const std::string& currency,
                             const OrderedMap<std::string, std::string>& parameters) {}

}  // namespace Tarnix::Social::FacebookHelper
