/*
 * Lets the plain user record answer for itself by returning a `Ref` to this same object.
 */
#include "protocol/messages/dormant/puzzle/puzzle_user_info_source.h"

namespace Tarnix {

class PuzzleUserInfoMessage : public IPuzzleUserInfoMessage {
 public:
  Ref<PuzzleUserInfoMessage> PuzzleUserInfo() override { return this; }
};

}  // namespace Tarnix
