/*
 * Runs the plays of one box: works out whether the next play is free, prices it, pays out from the
 * matching pool, then counts and reports it. Whether a play is free is not stored but derived at
 * each call from the play counts, the last free play and the clock, so price, pool and hash can
 * all change once a play is counted. The pools are rebuilt at each data update and take the
 * manager as their hash provider. A static registry finds managers by box type.
 */
#include "features/economy/mystery_boxes/mystery_box_manager.h"

#include "base/numbers.h"
#include "client/context/shared_constants.h"
#include "client/context/user_info.h"
#include "client/i_change_event_controller.h"
#include "core/rules/user_info_data_source.h"
#include "core/time/time_utils.h"
#include "features/economy/mystery_boxes/mystery_box_payout_pool_manager.h"
#include "features/economy/rewards/reward_manager.h"
#include "game_data/currency/currency_amount_group.h"
#include "game_data/currency/currency_manager.h"
#include "protocol/messages/change_events/mystery_box_events.gen.h"

namespace Tarnix::MysteryBox {

using Currency::ICurrencyCost;
using Internal::PayoutPoolType;

MysteryBoxManager::MysteryBoxManager(
    MysteryBoxType mysteryBoxType, Ref<IMysteryBoxDataProvider> dataProvider,
    Ref<IMysteryBoxUserDataProvider> userDataProvider,
    Ref<Core::IUserInfoDataSource> userInfoDataSource,
    Ref<Core::ISharedConstantsDataSource> sharedConstantsDataSource,
    Ref<Currency::ICurrencyManager> currencyManager,
    Ref<Core::IChangeEventController> changeEventController)
    : _userInfoDataSource(std::move(userInfoDataSource)),
      _currencyManager(std::move(currencyManager)),
      _changeEventController(std::move(changeEventController)),
      _sharedConstantsDataSource(std::move(sharedConstantsDataSource)),
      _dataProvider(std::move(dataProvider)),
      _userDataProvider(std::move(userDataProvider)),
      _mysteryBoxType(mysteryBoxType) {
  // The data may have arrived before this manager was made; the pools are then built at once
  // instead of waiting for the next update.
  if (_dataProvider->HasData()) HandleMysteryBoxDataUpdated(*_dataProvider);
  _dataUpdated = _dataProvider->MysteryBoxDataUpdated().Subscribe(
      BindWeak(this, &MysteryBoxManager::HandleMysteryBoxDataUpdated));
}

// Ends only the following of data updates: the pools already built stay in use.
void MysteryBoxManager::Dispose() {
  _dataUpdated.Reset();
}

void MysteryBoxManager::HandleMysteryBoxDataUpdated(IMysteryBoxDataProvider& dataProvider) {
  // Replaces the whole pool manager, since it copies the scripts when it is built. It takes the
  // manager as a weak reference, so the two do not keep each other alive.
  _payoutPoolManager =
      New<Internal::MysteryBoxPayoutPoolManager>(dataProvider.MysteryBoxData(), this);
}

int MysteryBoxManager::MinLevel() const {
  return _dataProvider->MysteryBoxData().MinLevel();
}

bool MysteryBoxManager::SupportsPeriodicFreePlay() const {
  return _dataProvider->MysteryBoxData().SupportsPeriodicFreePlay();
}

// Summed wide: two counts near an int's end would wrap round below the free trials.
int64_t MysteryBoxManager::NumTimesPlayed() const {
  const IMysteryBoxUserData& plays = _userDataProvider->MysteryBoxUserData();
  return int64_t{plays.NumFreeTimesPlayed()} + plays.NumPaidTimesPlayed();
}

// Returns 0 both when a free play is due and when no user data has arrived. With a last free play
// at 1000 and an interval of 3600, the play is due at 4600: at 4000 this gives 600, and from 4600
// on it gives 0.
int64_t MysteryBoxManager::TimeToNextFreePlay() const {
  if (!_userDataProvider->HasData()) return 0;
  // An interval that would carry the next free play past the end of time makes it never due.
  const int64_t due = SaturatingAdd(_userDataProvider->MysteryBoxUserData().LastFreePlay(),
                                    _dataProvider->MysteryBoxData().TimeInterval());
  const int64_t now = Core::TimeUtils::Now();
  return due <= now ? 0 : SaturatingSubtract(due, now);
}

// Trials come first and ignore the interval: with 3 trials, the plays made at counts 0, 1 and 2
// are free. CountPlay stamps the time of a trial too, so the interval then runs from the last free
// play, trial or not.
bool MysteryBoxManager::IsFreePlayAvailable() const {
  if (NumTimesPlayed() < _dataProvider->MysteryBoxData().NumFreeTrials()) return true;
  return SupportsPeriodicFreePlay() && TimeToNextFreePlay() == 0;
}

// Made once and kept, and made again only should a later update of the shared constants name
// another favour currency.
Ref<ICurrencyCost> MysteryBoxManager::FreeCost() const {
  const int favorCurrencyId = _sharedConstantsDataSource->FavorCurrencyId();
  if (!_freeCost ||
      Currency::GetSingularCurrencyAmount(*_freeCost)->CurrencyId() != favorCurrencyId) {
    _freeCost = New<Currency::GameCurrencyCost>(favorCurrencyId, 0, true);
  }
  return _freeCost;
}

// The affordability check, the spending and the report all take their price from here, so a
// subclass's override reaches all three. The pool does not follow it: CurrentPoolType asks
// IsFreePlayAvailable directly.
Ref<ICurrencyCost> MysteryBoxManager::PlayCost() const {
  return IsFreePlayAvailable() ? FreeCost() : _dataProvider->MysteryBoxData().PlayCost();
}

// The built-in data that a first start plays on until the login answers knows none of the
// player's plays: a free play due on it may have been used already, and the server would refuse it.
bool MysteryBoxManager::IsMysteryBoxAvailable() const {
  if (Core::UserInfo::Instance()->WasBootstrapped()) return false;
  // HasData is tested first because MinLevel reads the data without a check of its own.
  return _dataProvider->HasData() && _userInfoDataSource->Level() >= MinLevel();
}

PayoutPoolType MysteryBoxManager::CurrentPoolType() const {
  return IsFreePlayAvailable() ? PayoutPoolType::Free : PayoutPoolType::Paid;
}

Payouts::PayoutList MysteryBoxManager::PayoutsInCurrentPool() const {
  if (!_payoutPoolManager) return {};
  return _payoutPoolManager->GetPayoutsInPool(CurrentPoolType());
}

bool MysteryBoxManager::CanAfford(const ICurrencyCost& cost) const {
  return _currencyManager->CheckIfUserCanAffordAll(cost);
}

bool MysteryBoxManager::CanPlayMysteryBox() const {
  // Availability goes first, as pricing a play reads data that may not have arrived.
  return IsMysteryBoxAvailable() && CanAfford(*PlayCost());
}

PlayMysteryBoxResult MysteryBoxManager::PlayMysteryBox(const LogData& additionalLogData) {
  if (!CanPlayMysteryBox()) return PlayMysteryBoxResult::MakeInvalidResult();

  // Price and pool are fixed before the play is counted, because counting can change both. With 1
  // trial and no plays yet the pool is Free; once the count is 1, the trial is used up and the
  // same call may answer Paid.
  const Ref<ICurrencyCost> cost = PlayCost();
  const PayoutPoolType poolType = CurrentPoolType();
  _currencyManager->SpendAllCurrency(*cost);

  const IMysteryBoxUserData& plays = _userDataProvider->MysteryBoxUserData();
  PlayMysteryBoxResult result;
  result.success = true;
  result.payoutPool = _payoutPoolManager->GetPayoutsInPool(poolType);
  // The counts passed are those before this play; the pool manager adds one itself to find this
  // play's number in the script.
  result.selectedPayout = _payoutPoolManager->SelectMysteryBoxPayout(
      plays.NumFreeTimesPlayed(), plays.NumPaidTimesPlayed(), poolType);
  // Before the play is counted: random power-ups are drawn from the same hash as the payout.
  result.grantedRewards =
      Rewards::RewardManager::GrantReward(result.selectedPayout->GetRewardGroup());

  const bool isFree = poolType == PayoutPoolType::Free;
  CountPlay(isFree);
  ReportPlay(result, isFree, cost, additionalLogData);
  // Raised last, so that handlers see the new counts and find the play already queued.
  _onMysteryBoxPlayed();
  return result;
}

// The sum is made in 64 bits and clamped, so a full counter stays at the int's maximum instead of
// wrapping to a negative count. A paid play leaves the last free play untouched and so does not
// put off the next free one.
void MysteryBoxManager::CountPlay(bool isFree) {
  IMysteryBoxUserData& plays = _userDataProvider->MysteryBoxUserData();
  if (isFree) {
    plays.SetNumFreeTimesPlayed(SaturateToInt(int64_t{plays.NumFreeTimesPlayed()} + 1));
    plays.SetLastFreePlay(Core::TimeUtils::Now());
  } else {
    plays.SetNumPaidTimesPlayed(SaturateToInt(int64_t{plays.NumPaidTimesPlayed()} + 1));
  }
}

void MysteryBoxManager::ReportPlay(const PlayMysteryBoxResult& result, bool isFree,
                                   const Ref<ICurrencyCost>& cost,
                                   const LogData& additionalLogData) {
  const auto play = New<ChangeEvents::PlayMysteryBoxChangeEventMessage>(
      _dataProvider->MysteryBoxData().MysteryBoxId(), result.selectedPayout->PayoutId(), isFree);
  play->currencyCostGroupMessage = Currency::ToMessage(cost);
  play->rewardGroupMessage = New<RewardGroupMessage>();
  Rewards::InitializeFromRewardGroup(*play->rewardGroupMessage,
                                     result.selectedPayout->GetRewardGroup());
  // The log data is copied into the record: the caller's map is its own to change once the play
  // is queued, and the queue keeps the record until it is sent.
  if (additionalLogData) {
    play->additionalLogData = New<StringToStringDictionaryMessage>();
    play->additionalLogData->data = *additionalLogData;
  }

  // The play itself starts the list. Modifiers run in the order they were added, each seeing the
  // edits of those before it, and the list as the last one leaves it is what gets queued. Their
  // return value is not read.
  std::vector<Ref<IChangeEvent>> changeEventsSent{play};
  for (const auto& modifier : _changeEventModifiers) {
    modifier->HandleChangeEventWillBeSent(result.grantedRewards, *play, changeEventsSent);
  }
  for (const auto& event : changeEventsSent) _changeEventController->AddChangeEvent(event);
}

void MysteryBoxManager::AddChangeEventModifier(Ref<IMysteryBoxChangeEventModifier> modifier) {
  _changeEventModifiers.push_back(std::move(modifier));
}

// Stays the same until a play is counted: a MobId of "ab" with 3 free and 2 paid plays gives
// "ab5", and "ab6" after the next one.
std::string MysteryBoxManager::BaseHash() const {
  return _userInfoDataSource->MobId() + std::to_string(NumTimesPlayed());
}

int MysteryBoxManager::RandomSeed() const {
  return _userInfoDataSource->Id();
}

Ref<IMysteryBoxManager> NullMysteryBoxManager::Instance() {
  Core::QzDebug::LogMethod();
  static Static<Ref<IMysteryBoxManager>> instance;
  if (!*instance) *instance = New<NullMysteryBoxManager>();
  return *instance;
}

void MysteryBoxManagerFactory::RegisterManager(Ref<IMysteryBoxManager> manager) {
  // Read before the call, as the order in which arguments are evaluated is not fixed and the
  // manager might already have been moved from.
  const MysteryBoxType type = manager->GetMysteryBoxType();
  _managerMap->TryAdd(type, std::move(manager));
}

Ref<IMysteryBoxManager> MysteryBoxManagerFactory::GetManager(MysteryBoxType mysteryBoxType) {
  return _managerMap->GetOr(mysteryBoxType, NullMysteryBoxManager::Instance());
}

// From here on GetManager answers with the null manager until a type is registered again.
void MysteryBoxManagerFactory::Dispose() {
  _managerMap->Clear();
}

}  // namespace Tarnix::MysteryBox
