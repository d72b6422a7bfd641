/*
 * Limits how much of a currency a gain can add. Each delivery from the server rebuilds a map of
 * caps, every cap wrapping the delivered record itself, so a later raise changes that record too.
 * A combined map adds a computed cap on top. The two gain hooks read the cap from whichever map
 * the factory holds at that moment and the balance from the current currency manager.
 */
#include "features/economy/currency/currency_cap.h"

#include <algorithm>

#include "base/numbers.h"
#include "base/static.h"
#include "core/events/event_manager.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/currency/currency_reward.h"
#include "game_data/events/game_events.h"

namespace Tarnix::Currency {
namespace {

/// How much more of the target's currency fits under its cap, or nothing when it has no cap.
std::optional<int64_t> RoomUnderCap(const ICurrencyAmount& target) {
  const int64_t cap =
      UserGameCurrencyCapMapFactory::GetCapMap()->GetCurrencyCapAmount(target.CurrencyId());
  // No value means uncapped, which callers must keep apart from a room of 0, a purse that is
  // exactly full.
  if (cap == 0) return std::nullopt;
  // A balance already over the cap gives a negative room: a cap of 100 with 130 held gives -30.
  const int64_t balance =
      CurrencyManagerFactory::GetCurrencyManager()->GetUserCurrency(target.CurrencyId())->Amount();
  // Both are the server's, anywhere in the range: the room stays at its end rather than wrap.
  return SaturatingSubtract(cap, balance);
}

}  // namespace

UserGameCurrencyCap::UserGameCurrencyCap(Ref<UserGameCurrencyCapMessage> message)
    : _message(std::move(message)) {}

UserGameCurrencyCap::UserGameCurrencyCap(int currencyId, int64_t capAmount)
    : _message(New<UserGameCurrencyCapMessage>(currencyId, capAmount)) {}

bool UserGameCurrencyCap::CanAddToCapAmount(const ICurrencyAmount& addAmount) const {
  return addAmount.CurrencyId() == CurrencyId() && addAmount.Amount() >= 0;
}

bool UserGameCurrencyCap::AddToCapAmount(const ICurrencyAmount& addAmount) {
  if (!CanAddToCapAmount(addAmount)) return false;
  // The cap is the server's and the raise a reward's: a sum past the end stays at it.
  _message->capAmount = SaturatingAdd(_message->capAmount, addAmount.Amount());
  return true;
}

Ref<ICurrencyCap> NullCurrencyCap::Instance() {
  Core::QzDebug::LogMethod();
  // The lock spans both the check and the creation, so two threads arriving first cannot make two
  // instances.
  const std::lock_guard hold(_lock);
  if (!*_instance) *_instance = New<NullCurrencyCap>();
  return *_instance;
}

int64_t UserGameCurrencyCapMap::GetCurrencyCapAmount(int currencyId) const {
  const Ref<ICurrencyCap> cap = _currencyCapMap.GetOr(currencyId);
  return cap ? cap->GetCapAmount() : 0;
}

bool UserGameCurrencyCapMap::AddToCurrencyCapAmount(const ICurrencyReward& addReward) {
  // One pass checks, a second raises. With +50 for one currency and -10 for another, the check
  // fails on the second and neither cap moves.
  const AmountList amounts = addReward.CurrencyAmounts();
  for (const Ref<ICurrencyAmount>& amount : amounts) {
    Ref<ICurrencyCap>& cap = _currencyCapMap[amount->CurrencyId()];
    if (!cap) {
      // The cap and the data's list share this one record, so raises made through the cap show in
      // the list as well.
      const auto message = New<UserGameCurrencyCapMessage>(amount->CurrencyId(), 0);
      cap = New<UserGameCurrencyCap>(message);
      if (const auto& data = Data()) data->values.push_back(message);
    }
    if (!cap->CanAddToCapAmount(*amount)) return false;
  }

  Events::UserCurrencyCapChangedEvent changed;
  for (const Ref<ICurrencyAmount>& amount : amounts) {
    _currencyCapMap.At(amount->CurrencyId())->AddToCapAmount(*amount);
    changed.CurrencyIds.push_back(amount->CurrencyId());
  }
  // Sent after the last raise, so listeners that read the caps see the final ones.
  Events::EventManager::Broadcast(changed);
  return true;
}

void UserGameCurrencyCapMap::HandleDataUpdated(const Ref<UserGameCurrencyCapListMessage>& data) {
  _currencyCapMap.Clear();
  if (!data) return;

  Events::UserCurrencyCapChangedEvent changed;
  for (const Ref<UserGameCurrencyCapMessage>& cap : data->values) {
    if (!cap) continue;
    // Of two records for the same currency the later one wins.
    _currencyCapMap[cap->currencyId] = New<UserGameCurrencyCap>(cap);
    changed.CurrencyIds.push_back(cap->currencyId);
  }
  Events::EventManager::Broadcast(changed);
}

void UserGameCurrencyCombinedCapMap::InitGameContextModel(
    Core::IGameContextController& gcController) {
  GetBaseCapMap()->InitGameContextModel(gcController,
                                        UserGameCurrencyCapMap::kUserCurrencyCapListPropertyName,
                                        Core::CacheDataType::User, true);
}

int64_t UserGameCurrencyCombinedCapMap::GetCurrencyCapAmount(int currencyId) const {
  // A computed cap counts even where the server has none: 0 plus 50 caps at 50.
  return SaturatingAdd(GetBaseCapMap()->GetCurrencyCapAmount(currencyId),
                       GetCalculatedCapMap()->GetCurrencyCapAmount(currencyId));
}

bool UserGameCurrencyCombinedCapMap::AddToCurrencyCapAmount(const ICurrencyReward& addReward) {
  return GetBaseCapMap()->AddToCurrencyCapAmount(addReward);
}

const Ref<UserGameCurrencyCapMap>& UserGameCurrencyCombinedCapMap::GetBaseCapMap() const {
  if (!_baseCapMap) _baseCapMap = New<UserGameCurrencyCapMap>();
  return _baseCapMap;
}

Ref<IUserGameCurrencyCapMap> UserGameCurrencyCombinedCapMap::GetCalculatedCapMap() const {
  return _calculatedCapMap ? _calculatedCapMap : NullUserGameCurrencyCapMap::Instance();
}

Ref<IUserGameCurrencyCapMap> NullUserGameCurrencyCapMap::Instance() {
  Core::QzDebug::LogMethod();
  const std::lock_guard hold(_lock);
  if (!*_instance) *_instance = New<NullUserGameCurrencyCapMap>();
  return *_instance;
}

Ref<IUserGameCurrencyCapMap> UserGameCurrencyCapMapFactory::GetCapMap() {
  if (!*_capMap) *_capMap = GetDefaultCapMap();
  return *_capMap;
}

Ref<IUserGameCurrencyCapMap> UserGameCurrencyCapMapFactory::GetDefaultCapMap() {
  if (!*_defaultCapMap) *_defaultCapMap = New<NullUserGameCurrencyCapMap>();
  return *_defaultCapMap;
}

// Setting null brings the default back at the next `GetCapMap`.
void UserGameCurrencyCapMapFactory::SetCapMap(Ref<IUserGameCurrencyCapMap> capMap) {
  *_capMap = std::move(capMap);
}

int64_t CurrencyCapFullGainHook::GetValue(const ICurrencyAmount& target, int64_t baseValue) {
  const std::optional<int64_t> room = RoomUnderCap(target);
  if (!room) return baseValue;
  // A gain that fits exactly passes. Under a cap of 100, 25 on top of 60 goes through (room 40),
  // but on top of 85 it becomes 0 (room 15).
  return *room < baseValue ? 0 : baseValue;
}

int64_t CurrencyCapPartialGainHook::GetValue(const ICurrencyAmount& target, int64_t baseValue) {
  const std::optional<int64_t> room = RoomUnderCap(target);
  if (!room) return baseValue;
  // With room 15, a gain of 25 becomes 15. The inner max lifts a negative room to 0, so a balance
  // over the cap does not turn the gain into a loss.
  return std::min(std::max<int64_t>(*room, 0), baseValue);
}

}  // namespace Tarnix::Currency
