#pragma once

#include <vector>

#include "base/ordered_map.h"
#include "base/subscription.h"
#include "engine/scene/component.h"
#include "protocol/change_event.h"

namespace Tarnix {
class GameCurrencyAmountMessage;
}  // namespace Tarnix

namespace Tarnix::Core {

/// Adds a snapshot of the client's state to each timed flush, for the server to compare with its
/// own, while the server's record marks the player as testing. It removes itself once the login has
/// answered for a player who isn't. The three reports start, hear the flush and go alike, and
/// differ only in what they snapshot, so those steps are written once here and each report gives
/// its `MakeReport`.
class ClientStateReport : public Behaviour {
 public:
  void OnStart() override;

 private:
  virtual Ref<IChangeEvent> MakeReport() const = 0;
  void FollowTheUser();
  void HandleOnWillSendChangeEvents();

  Subscription _willSend;
  Subscription _userKnown;
};

/// Refills the same two lists for each report; the report keeps copies of its own.
class SendClientCurrencyState final : public ClientStateReport {
  Ref<IChangeEvent> MakeReport() const override;

  mutable std::vector<Ref<GameCurrencyAmountMessage>> _cachedCurrencyList;
  mutable OrderedMap<int32_t, int32_t> _cachedLegacyCurrencyMap;
};

class SendClientGlobalEventProgressState final : public ClientStateReport {
  Ref<IChangeEvent> MakeReport() const override;
};

}  // namespace Tarnix::Core
