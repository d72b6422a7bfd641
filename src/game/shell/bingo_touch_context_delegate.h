#pragma once

#include "platform/tracking/touch_tracker.h"

namespace Tarnix::Game {

/// Adds the player's main balances and room to each row of the touch log.
class BingoTouchContextDelegate final : public QzLog::ITouchContextDelegate {
 public:
  OrderedMap<std::string, std::string> GetContextDictionary() override;
};

}  // namespace Tarnix::Game
