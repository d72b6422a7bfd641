#pragma once

#include <string>
#include <utility>
#include <vector>

#include "base/static.h"
#include "client/context/game_context_model.h"
#include "protocol/messages/dormant/puzzle/boost_sale.gen.h"

// The puzzle game's offers of boosts in packages. A package may run as a limited-time sale, which
// starts for a player the first time the game asks how long it has left while the package
// qualifies, and then runs for the package's sale length; its end is kept in the puzzle user
// record.
namespace Tarnix::Items {

enum class BoostSaleCriteria {
  /// For players who cannot pay the sale price.
  CanNotAfford = 1,
};

/// The client's copy of one package.
class BoostSalePackage final : public Object {
 public:
  explicit BoostSalePackage(const BoostSalePackageMessage& message);
  BoostSalePackage() = default;

  /// Unless `ignoreSaleLength`, a package without a sale length doesn't qualify.
  bool IsValidForLimitedTimeSale(bool ignoreSaleLength) const;
  bool ContainsCriteria(BoostSaleCriteria criteria) const;

  int Id = 0;
  int BoostId = 0;
  int Quantity = 0;
  /// In gems.
  int SalePrice = 0;
  std::string SaleString;
  /// Seconds; 0 or less for no limited-time sale.
  int64_t SaleLength = 0;
  bool IsActive = false;

  /// The conditions of its limited-time sale.
  const std::vector<BoostSaleCriteria>& SaleCriteria() const { return _saleCriteria; }
  void SetSaleCriteria(std::vector<BoostSaleCriteria> criteria) {
    _saleCriteria = std::move(criteria);
  }

 private:
  std::vector<BoostSaleCriteria> _saleCriteria;
};

class BoostSaleManager final : public Core::GameContextModel<BoostSalePackageListMessage> {
 public:
  /// The newest manager made.
  static Ref<BoostSaleManager> Instance();
  static void SetInstance(Ref<BoostSaleManager> manager);

  BoostSaleManager();

  /// Sorted by quantity, smallest first.
  void HandleDataUpdated(const Ref<BoostSalePackageListMessage>& data) override;
  /// The boost's active packages, smallest first.
  std::vector<Ref<BoostSalePackage>> SalePackagesForBoostId(int boostId) const;
  /// Asks each package in turn, which may start its sale, until one has time left.
  bool AnyLimitedTimeSaleAvailable(int boostId, int levelId, bool isInGame) const;
  /// Seconds; starts a sale when the package qualifies and none is running.
  int64_t TimeLeftForLimitedTimeSale(const BoostSalePackage& package, int levelId, bool inGame);
  void TriggerBoostLimitedTimeSalePackageSeen(const BoostSalePackage& package, int64_t endTime,
                                              int levelId, bool inGame);
  /// Tells the server of a purchase; spends nothing and grants nothing.
  void QueueBoostPackagePurchasedChangeEvent(const BoostSalePackage& package, int favorCost,
                                             int levelId, bool inGame);

  const std::vector<Ref<BoostSalePackage>>& SalePackages() const { return _salePackages; }

 private:
  /// Each manager installs itself as it is made.
  static inline Static<Ref<BoostSaleManager>> _instance;
  /// Sorted by a projection of each package's quantity, which costs nothing to make at each
  /// update: no comparison is kept for it.
  std::vector<Ref<BoostSalePackage>> _salePackages;
};

}  // namespace Tarnix::Items
