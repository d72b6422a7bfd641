#pragma once

#include "base/object.h"

namespace Tarnix {

class PuzzleUserInfoMessage;

/// The record of the puzzle user model: the plain record itself, or a game's own around it.
class IPuzzleUserInfoMessage : public virtual Object {
 public:
  /// The held record, not a copy.
  virtual Ref<PuzzleUserInfoMessage> PuzzleUserInfo() = 0;
};

}  // namespace Tarnix
