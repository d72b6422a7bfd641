#pragma once

#include "base/static.h"
#include "base/subscription.h"
#include "client/context/game_context_model.h"
#include "core/rules/criteria.h"
#include "core/rules/hook_list.h"
#include "game_data/power_ups/power_up.h"

namespace Tarnix {
class PowerUpListMessage;
}  // namespace Tarnix
namespace Tarnix::Core {
class GameContextController;
}
namespace Tarnix::Game {
class IUserItemManager;
}

namespace Tarnix::Game::PowerUps {

using PowerUpAmounts = std::vector<Ref<PowerUpAmount>>;

/// The catalogue, as the server publishes it.
class PowerUpList final : public Core::GameContextModel<PowerUpListMessage> {
 public:
  PowerUpList();
  ~PowerUpList() override;

  /// The null power-up for an unknown id.
  Ref<IPowerUp> LoadById(int powerUpId) const;
  bool ContainsPowerUp(int powerUpId) const { return _powerUps.Contains(powerUpId); }
  std::vector<Ref<IPowerUp>> GetPowerUpList() const { return _powerUps.Values(); }

 private:
  void HandleDataUpdated(const Ref<PowerUpListMessage>& data) override;

  OrderedMap<int, Ref<IPowerUp>> _powerUps;
};

/// The player's stock, read through the inventory of items. Each id has one record, which every
/// read refreshes, so a list handed out earlier shows the latest counts and catalogue entries.
class UserPowerUpMap {
 public:
  explicit UserPowerUpMap(Ref<IUserItemManager> userItemManager)
      : _userItemManager(std::move(userItemManager)) {}

  PowerUpAmounts GetUserPowerUpList(const std::vector<Ref<IPowerUp>>& powerUps);
  Ref<PowerUpAmount> GetUserPowerUpAmount(const Ref<IPowerUp>& powerUp);
  bool ConsumePowerUp(const Ref<IPowerUp>& powerUp, int count);
  bool CollectPowerUp(const Ref<IPowerUp>& powerUp, int count);

 private:
  OrderedMap<int, Ref<PowerUpAmount>> _powerUpInventory;
  Ref<IUserItemManager> _userItemManager;
};

/// What the rest of the game knows of power-ups: the catalogue and the player's stock.
class PowerUpManager final : public Core::Singleton<PowerUpManager>,
                             public Core::IGameContextModel,
                             public IUserPowerUpListProvider,
                             public IPowerUpHandler {
 public:
  /// The player's counts may have changed.
  /// It starts with no handler: raised to nobody, an event does nothing.
  static Multicast<void()>& PowerUpInventoryChanged();
  /// May replace what `GetUserPowerUpList` gives. None until start-up installs the game's.
  static inline Static<Ref<Core::IHook<PowerUpManager, PowerUpAmounts>>> UserPowerUpHook;
  /// Decides whether firing takes from the stock. Without one, it does. None until start-up
  /// installs the game's.
  static inline Static<Ref<Core::ICriterion<PowerUpManager>>> ShouldConsumePowerUpCriteria;

  void InitGameContextModel(Core::IGameContextController& gcController) override;
  void OnDestroy() override;

  std::vector<Ref<IPowerUp>> GetPowerUpList() const override;
  /// The null power-up for an unknown id.
  Ref<IPowerUp> GetPowerUp(int powerUpId) const;
  int GetWeightForPowerUp(const IPowerUp& powerUp) const override;

  /// The real counts, zeros included, in the catalogue's order.
  PowerUpAmounts GetUserPowerUpListDisplay();
  /// The same as a round sees them: through the hook.
  PowerUpAmounts GetUserPowerUpList() override;
  Ref<PowerUpAmount> GetUserPowerUpAmount(int powerUpId);
  int GetTotalUserPowerUpAmount();

  bool ConsumePowerUp(int powerUpId) override;
  bool CollectPowerUp(int powerUpId, int count) override;

  /// A round took one of this power-up from the stock. The server takes it only when it hears of
  /// the round's end, so until then the stock it sends still holds it: it comes off that again.
  void KeepUseUntilServerHears(int powerUpId);
  /// The round's end, which tells the server of its uses, went out with this change event.
  void UsesReportedWith(uint32_t changeEventVersion);
  /// The round was left: its uses went back to the stock, and the server never hears of them.
  void ForgetUnreportedUses();
  int UsesTheServerHasNotHeardOf() const;

 private:
  struct UnheardUse {
    int powerUpId = 0;
    /// 0 while the round still plays.
    uint32_t changeEventVersion = 0;
  };

  void HandleGameContextUpdatedFromServer(const Core::GameContextData& gameContextData);
  void HandleGameContextUpdated(const Core::GameContextData& gameContextData);
  void TakeUnheardUsesFromServerStock();

  static inline Static<Multicast<void()>> _powerUpInventoryChanged;

  /// Made by `InitGameContextModel`; until then the catalogue is empty.
  Ref<PowerUpList> _powerUpList;
  UserPowerUpMap _userPowerUpMap{nullptr};
  Core::GameContextController* _gameContext = nullptr;
  std::vector<UnheardUse> _unheardUses;
  // The server's stock came in, and is read once the models have taken it.
  bool _stockFromServer = false;
  Subscription _gameContextUpdated;
  Subscription _gameContextUpdatedFromServer;
};

}  // namespace Tarnix::Game::PowerUps
