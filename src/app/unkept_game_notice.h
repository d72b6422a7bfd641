#pragma once

#include "base/subscription.h"
#include "engine/scene/component.h"

namespace Tarnix::Core {

/// Tells the player when the device stops keeping what they play, as a full or read-only disk
/// makes it: the game goes on, and the server has it all once it is sent, but a crash before then
/// would lose it.
class UnkeptGameNotice final : public Behaviour {
 public:
  static void Describe(Fields<UnkeptGameNotice>& fields);

  void OnStart() override;

  static constexpr char kHeader[] = "No room to save";
  static constexpr char kMessage[] =
      "There is no room on this device to keep your game. Free some space so that nothing you "
      "play is lost.";

 private:
  void Tell();

  Subscriptions _subscriptions;
};

}  // namespace Tarnix::Core
