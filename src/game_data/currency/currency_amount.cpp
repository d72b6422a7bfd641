#include "game_data/currency/currency_amount.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "base/format.h"
#include "base/numbers.h"
#include "base/static.h"
#include "client/models/app_strings.h"
#include "game_data/currency/currency_manager.h"
#include "protocol/messages/core/currency.gen.h"

namespace Tarnix::Currency {
namespace {

using PassThroughHook = Core::NullHook<ICurrencyAmount, int64_t>;

Ref<ICurrency> CurrencyOf(const ICurrencyAmount& amount) {
  return CurrencyManagerFactory::GetCurrencyManager()->GetCurrency(amount.CurrencyId());
}

}  // namespace

GameCurrencyAmount::GameCurrencyAmount(Ref<GameCurrencyAmountMessage> message)
    : _message(std::move(message)) {}

GameCurrencyAmount::GameCurrencyAmount(int currencyId, int64_t amount)
    : _message(New<GameCurrencyAmountMessage>(currencyId, amount)) {}

Ref<AmountHook> GameCurrencyAmount::GainHook() const {
  if (_gainHook) return _gainHook;
  return DefaultCurrencyAmountGainHookFactory::GetDefaultGainHook(CurrencyId());
}

int GameCurrencyAmount::CurrencyId() const {
  return _message->currencyId;
}

int64_t GameCurrencyAmount::Amount() const {
  return _amountHookList->Apply(*this, _message->amount);
}

bool GameCurrencyAmount::CanSpend(const ICurrencyAmount& spentAmount) const {
  const int64_t spent = spentAmount.Amount();
  return spentAmount.CurrencyId() == CurrencyId() && spent >= 0 && Amount() >= spent;
}

bool GameCurrencyAmount::Spend(const ICurrencyAmount& spentAmount) {
  if (!CanSpend(spentAmount)) return false;
  // A hook can make more spendable than is stored.
  _message->amount = std::max<int64_t>(0, _message->amount - spentAmount.Amount());
  return true;
}

bool GameCurrencyAmount::CanGain(const ICurrencyAmount& gainedAmount) const {
  return gainedAmount.CurrencyId() == CurrencyId() && gainedAmount.Amount() >= 0;
}

bool GameCurrencyAmount::Gain(const ICurrencyAmount& gainedAmount) {
  if (!CanGain(gainedAmount)) return false;
  // A gain past the largest amount stops there, as the server's does: a balance never turns round
  // into a debt.
  const int64_t stored = _message->amount;
  _message->amount =
      SaturatingAdd(stored, gainedAmount.GainHook()->GetValue(*this, gainedAmount.Amount()));
  return true;
}

Ref<ICurrencyAmount> NullCurrencyAmount::Instance() {
  Core::QzDebug::LogMethod();
  const std::lock_guard hold(_lock);
  if (!*_instance) *_instance = New<NullCurrencyAmount>();
  return *_instance;
}

NullCurrencyAmount::NullCurrencyAmount() : _gainHook(New<PassThroughHook>()) {}

Ref<AmountHook> NullCurrencyAmount::GainHook() const {
  Core::QzDebug::LogMethod();
  return _gainHook;
}

Ref<AmountHook> DefaultCurrencyAmountGainHookFactory::GetDefaultGainHook(int currencyId) {
  if (*_gainHookFactory) return (*_gainHookFactory)->GetDefaultGainHook(currencyId);
  return New<PassThroughHook>();
}

void DefaultCurrencyAmountGainHookFactory::SetDefaultGainHookFactory(
    Ref<IDefaultCurrencyAmountGainHookFactory> gainHookFactory) {
  *_gainHookFactory = std::move(gainHookFactory);
}

inline namespace ICurrencyAmountExtensions {

bool IsValid(const Ref<ICurrencyAmount>& amount) {
  return amount && !Is<NullCurrencyAmount>(amount);
}

std::string GetCurrencyName(const ICurrencyAmount& amount) {
  return CurrencyOf(amount)->Name();
}

std::string GetCurrencyThumbnail(const ICurrencyAmount& amount) {
  return CurrencyOf(amount)->Thumbnail();
}

std::string GetFormattedAmountString(const ICurrencyAmount& amount, std::string_view format) {
  return amount.Amount() > 0 ? ToText(amount.Amount(), format) : Core::SharedStrings::NoCost();
}

std::string ToString(const AmountList& amountList) {
  std::string text;
  for (const auto& amount : amountList) {
    if (!text.empty()) text += ',';
    text += Format("{0}:{1}", GetCurrencyName(*amount), amount->Amount());
  }
  return text;
}

AmountList CombineAmountList(AmountList amountList, const AmountList& addedList) {
  // A line gains only its own currency, and never less than nothing: so each added amount is
  // offered to the lines of its currency alone, and a line that refuses a gain of its currency
  // refuses every one. A group of many currencies from a reply then adds in time with its length,
  // not with its square.
  struct Lines {
    std::vector<size_t> at;
    size_t untried = 0;  // the first of `at` that may still gain
  };
  std::unordered_map<int, Lines> linesOf;
  for (size_t i = 0; i < amountList.size(); ++i)
    linesOf[amountList[i]->CurrencyId()].at.push_back(i);

  // An added amount that joins the list as it stands is still the added list's own (and perhaps a
  // server message's): should a later line of its currency gain into it, it is copied first.
  const size_t ownLines = amountList.size();
  std::vector<bool> copied;
  for (const auto& added : addedList) {
    Lines& lines = linesOf[added->CurrencyId()];
    if (added->Amount() >= 0) {
      while (lines.untried < lines.at.size() &&
             !amountList[lines.at[lines.untried]]->CanGain(*added)) {
        ++lines.untried;
      }
    }
    if (added->Amount() < 0 || lines.untried == lines.at.size()) {
      lines.at.push_back(amountList.size());
      amountList.push_back(added);
      continue;
    }
    const size_t line = lines.at[lines.untried];
    Ref<ICurrencyAmount>& gainer = amountList[line];
    if (line >= ownLines) {
      copied.resize(amountList.size() - ownLines);
      if (!copied[line - ownLines]) {
        gainer = New<GameCurrencyAmount>(gainer->CurrencyId(), gainer->Amount());
        copied[line - ownLines] = true;
      }
    }
    gainer->Gain(*added);
  }
  return amountList;
}

AmountList CopyAmountList(const AmountList& amountList) {
  AmountList copies;
  for (const auto& amount : amountList) {
    copies.push_back(New<GameCurrencyAmount>(amount->CurrencyId(), amount->Amount()));
  }
  return copies;
}

Ref<ICurrencyAmount> GetSingularCurrencyAmount(const AmountList& amountList) {
  return amountList.size() == 1 ? amountList.front() : NullCurrencyAmount::Instance();
}

}  // namespace ICurrencyAmountExtensions
}  // namespace Tarnix::Currency
