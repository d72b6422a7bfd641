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
/// own. It removes itself at its start unless the player is a testing user.
class ClientStateReport : public Behaviour {
 public:
  void OnStart() override;

 private:
  virtual Ref<IChangeEvent> MakeReport() const = 0;
  void HandleOnWillSendChangeEvents();

  Subscription _willSend;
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
