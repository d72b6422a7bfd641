/*
 * Holds the boost packages that the server sends and works out whether one is on a limited-time
 * sale. Each update rebuilds the list, and the time-left query weighs a package against the
 * player's gems and the end stored for it. That query is no plain read: it can store a new end and
 * queue a change event, and both the availability check and the purchase report go through it.
 */
#include "dormant/puzzle/boost_sales/boost_sales.h"

#include <algorithm>

#include "base/numbers.h"
#include "client/i_change_event_controller.h"
#include "core/time/time_utils.h"
#include "dormant/puzzle/user/puzzle_user_info.h"
#include "features/economy/currency/legacy_currency_manager.h"
#include "protocol/messages/change_events/offer_events.gen.h"

namespace Tarnix::Items {
namespace {

int Gems() {
  return Currency::LegacyCurrencyManagerFactory::GetCurrencyManager()->CurrencyAmount(
      Currency::CurrencyType::FAVORPOINTS);
}

}  // namespace

BoostSalePackage::BoostSalePackage(const BoostSalePackageMessage& message)
    : Id(message.id),
      BoostId(message.boostId),
      Quantity(message.quantity),
      SalePrice(message.salePrice),
      SaleString(message.saleString),
      SaleLength(message.saleLength),
      IsActive(message.isActive) {
  // A number without an enumerator is kept as it came; it matches none of the named criteria.
  for (const int criteria : message.saleCriteria) {
    _saleCriteria.push_back(static_cast<BoostSaleCriteria>(criteria));
  }
}

bool BoostSalePackage::ContainsCriteria(BoostSaleCriteria criteria) const {
  return std::ranges::find(_saleCriteria, criteria) != _saleCriteria.end();
}

// The gems matter only to a package that carries `CanNotAfford`. At a price of 50, such a package
// turns away a player with 80 gems and accepts one with 30; without the criterion both qualify.
bool BoostSalePackage::IsValidForLimitedTimeSale(bool ignoreSaleLength) const {
  if (!ignoreSaleLength && SaleLength <= 0) return false;
  const bool canAfford = SalePrice >= 0 && SalePrice <= Gems();
  if (!canAfford) return true;
  return !ContainsCriteria(BoostSaleCriteria::CanNotAfford);
}

Ref<BoostSaleManager> BoostSaleManager::Instance() {
  return *_instance;
}

void BoostSaleManager::SetInstance(Ref<BoostSaleManager> manager) {
  *_instance = std::move(manager);
}

BoostSaleManager::BoostSaleManager() {
  *_instance = this;
}

void BoostSaleManager::HandleDataUpdated(const Ref<BoostSalePackageListMessage>& data) {
  // Cleared before the null check, so an update without data leaves no packages.
  _salePackages.clear();
  if (!data) return;
  for (const auto& record : data->values) {
    if (record) _salePackages.push_back(New<BoostSalePackage>(*record));
  }
  // Stable, so packages of equal quantity stay in the order they were served.
  std::ranges::stable_sort(_salePackages, {},
                           [](const auto& package) { return package->Quantity; });
}

std::vector<Ref<BoostSalePackage>> BoostSaleManager::SalePackagesForBoostId(int boostId) const {
  std::vector<Ref<BoostSalePackage>> packages;
  for (const auto& package : _salePackages) {
    if (package->BoostId == boostId && package->IsActive) packages.push_back(package);
  }
  return packages;
}

bool BoostSaleManager::AnyLimitedTimeSaleAvailable(int boostId, int levelId, bool isInGame) const {
  // The packages come from this manager but the time from the installed one, as the method asked
  // is not const.
  const auto manager = Instance();
  if (!manager) return false;
  for (const auto& package : SalePackagesForBoostId(boostId)) {
    if (manager->TimeLeftForLimitedTimeSale(*package, levelId, isInGame) > 0) return true;
  }
  return false;
}

int64_t BoostSaleManager::TimeLeftForLimitedTimeSale(const BoostSalePackage& package, int levelId,
                                                     bool inGame) {
  // Without the player's record there is nowhere to keep a sale, so none starts.
  if (!Puzzle::PuzzleUserInfo::IsAvailable()) return 0;
  const int64_t now = Core::TimeUtils::Now();
  const int64_t end =
      Puzzle::PuzzleUserInfo::Instance()->EndTimeForLimitedTimeBoostSale(package.Id);
  const bool qualifies = package.IsValidForLimitedTimeSale(false);
  // A sale already running goes on after the player stops qualifying; the conditions count only
  // for starting one.
  if (!qualifies && end <= now) return 0;
  // The stored end and the sale's length are served: held at the ends of time, a far past end
  // cannot come round as a long sale, nor an endless sale as one long over.
  const int64_t left = SaturatingSubtract(end, now);
  if (left > 0) return left;
  // Only a qualifying package gets here, so its length is above zero. With now at 1000, a stored
  // end of 900 and a length of 600, the new end is 1600 and the answer 600; asked again at 1200,
  // it is 400.
  TriggerBoostLimitedTimeSalePackageSeen(package, SaturatingAdd(now, package.SaleLength), levelId,
                                         inGame);
  return package.SaleLength;
}

void BoostSaleManager::TriggerBoostLimitedTimeSalePackageSeen(const BoostSalePackage& package,
                                                              int64_t endTime, int levelId,
                                                              bool inGame) {
  // Needs the puzzle user record, whose presence the time-left query checks before it calls this.
  Puzzle::PuzzleUserInfo::Instance()->UpdateEndTimeTimeForLimitedTimeBoostSale(package.Id, endTime);
  auto event = New<BoostLimitedTimeSaleTriggeredChangeEventMessage>();
  event->packageId = package.Id;
  event->triggerTime = Core::TimeUtils::Now();
  event->levelId = levelId;
  event->currentGems = Gems();
  event->isInGame = inGame;
  Core::QueueEvent(event);
}

void BoostSaleManager::QueueBoostPackagePurchasedChangeEvent(const BoostSalePackage& package,
                                                             int favorCost, int levelId,
                                                             bool inGame) {
  // Asking may itself start a sale, whose event is then queued ahead of this one. The gems held at
  // this moment count, so asking before or after the cost is spent can change the answer.
  const bool isLimitedTimeSale = TimeLeftForLimitedTimeSale(package, levelId, inGame) > 0;
  auto event = New<BoostPackagePurchasedChangeEventMessage>();
  event->gemsCharged = favorCost;
  event->isInGame = inGame;
  event->isLimitedTimeSale = isLimitedTimeSale;
  event->levelId = levelId;
  event->packageId = package.Id;
  Core::QueueEvent(event);
}

}  // namespace Tarnix::Items
