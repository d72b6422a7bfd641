/*
 * Turns the server's bet-mode record into stakes for a round: which rooms and user levels may use
 * a multiplier, what the cards then cost and how far the rewards grow. `BetModesData` receives the
 * record and builds the modes; `BetModesManager` answers from that model, the user's level and the
 * user's stored stats. The card picker's source asks the locator for the manager at each call, so
 * it follows later data, while the reward sources keep the multiplier or mode they were made with.
 * Until `InitGameContextModel` has run and a record has arrived, lookups give the null mode and
 * both bounds are 0.
 */
#include "game/bingo/setup/bet_modes.h"

#include "base/format.h"
#include "base/numbers.h"
#include "base/static.h"
#include "base/utf8.h"
#include "client/context/user_info.h"
#include "client/models/app_strings.h"
#include "client/models/user_level.h"
#include "core/math/color_utils.h"
#include "features/economy/rewards/core_rewards.h"
#include "game/bingo/setup/bet_modes_intro.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/game_types/game_type.h"
#include "game_data/rooms/room.h"
#include "game_data/rooms/world.h"
#include "game_data/user/app_user_stats.h"

namespace Tarnix::Game::BetModes {
namespace {

using Core::AppStrings;

Static<Ref<IBetMode>> nullBetMode;

// An empty string means that no colour was configured, which is also what the null mode returns,
// so an unknown step yields no colour and the conversion never sees an empty string.
std::optional<Color32> ColorOf(const std::string& hex) {
  if (hex.empty()) return std::nullopt;
  return Core::ColorUtils::HexStringToColor(hex);
}

int UserLevel() {
  return Core::UserInfo::Instance()->Level();
}

}  // namespace

// The message carries string keys, not texts. The lookup is done at each call and nothing is
// cached here.
std::string BetMode::ModeName() const {
  return AppStrings::Instance()->StringForKey(_message->nameAppStringKey);
}

std::string BetMode::Description() const {
  return AppStrings::Instance()->StringForKey(_message->descriptionAppStringKey);
}

std::string BetMode::CardSelectUnlockText() const {
  return AppStrings::Instance()->StringForKey(_message->cardSelectUnlockTextAppStringKey);
}

// Made on first use and shared from then on. The null mode holds no state, so one instance can
// serve all lookups that find nothing.
Ref<IBetMode> NullBetMode::Instance() {
  if (!*nullBetMode) *nullBetMode = New<NullBetMode>();
  return *nullBetMode;
}

// Tests the type, not identity with the shared instance, so a null reference and any `NullBetMode`
// object are both refused.
bool IBetModeExtensions::IsValid(const Ref<IBetMode>& betMode) {
  return betMode && !Is<NullBetMode>(betMode);
}

// Gives the null mode instead of a null reference, because callers such as the card data source
// call methods on the result without checking it.
Ref<IBetMode> BetModesData::GetBetModeForMultiplier(int multiplier) const {
  const auto* found = _betModes.Find(multiplier);
  return found ? *found : NullBetMode::Instance();
}

// Rebuilds everything from the new record. The old modes and bounds are dropped first, so an
// absent or unusable record leaves no modes and bounds of 0 instead of stale ones.
void BetModesData::HandleDataUpdated(const Ref<BetModesDataMessage>& data) {
  _message = data;
  _betModes.Clear();
  _minBetModeMultiplier = 0;
  _maxBetModeMultiplier = 0;
  if (!data) return;
  for (const auto& mode : data->betModes) {
    // Null entries are skipped, and a repeated multiplier replaces the earlier mode, so
    // multipliers 1, 2, 2 end up as two modes and still pass the check below.
    if (mode) _betModes[mode->multiplier] = New<BetMode>(mode);
  }
  const int count = static_cast<int>(_betModes.size());
  // With N distinct keys, finding each of 1 to N proves that there are no others. Multipliers 1,
  // 2, 4 give a count of 3, the search for 3 fails, and all the modes are dropped, not just the
  // one after the gap.
  for (int multiplier = 1; multiplier <= count; ++multiplier) {
    if (!_betModes.Contains(multiplier)) {
      _betModes.Clear();
      return;
    }
  }
  // An empty map passes the loop without entering it, so it has to stop here or the minimum would
  // become 1 with no mode behind it.
  if (count == 0) return;
  _minBetModeMultiplier = 1;
  _maxBetModeMultiplier = count;
}

BetModesManager::BetModesManager() {
  // Subscribed in the constructor and not in `InitGameContextModel`, so repeated starts do not add
  // further subscriptions.
  _userLevelChanged = Core::UserLevelManager::OnUserLevelChanged().Subscribe(
      BindWeak(this, &BetModesManager::HandleUserLevelChanged));
}

void BetModesManager::InitGameContextModel(Core::IGameContextController& gcController) {
  // A model of an earlier start stops hearing that start's context.
  if (_betModesData) _betModesData->Dispose();
  _betModesData = New<BetModesData>();
  _betModesData->InitGameContextModel(gcController, kBetModesDataPropertyName,
                                      Core::CacheDataType::System, true);
}

// Without usable modes the first test already fails, so the minimum level of 0 reported when there
// is no record does not make everyone eligible.
bool BetModesManager::UserIsEligibleForBetModes() const {
  return _betModesData->Enabled() && UserLevel() >= _betModesData->MinUserLevel();
}

// All conditions must hold, cheapest user test first. The room is validated before its level is
// read, and the game type is checked for null before it is asked.
bool BetModesManager::BetModesEnabledForRoom(const Ref<IRoom>& room) const {
  if (!UserIsEligibleForBetModes() || !IRoomExtensions::IsValid(room)) return false;
  // Compares the room's own level, not the user's: with a minimum of 10, a room of level 9 is
  // refused even to a user of level 50, and a room of level 10 passes.
  if (room->MinLevel() < _betModesData->MinRoomUnlockLevel()) return false;
  const auto gameType = IRoomExtensions::GetGameType(room);
  if (!gameType || !gameType->BetModesEnabled()) return false;
  const auto world = IRoomExtensions::GetWorld(room);
  // A room with no world is accepted; only a known tournament world rules it out.
  return !(world && world->IsTournament());
}

int BetModesManager::GetMinBetModeMultiplier() const {
  return _betModesData->GetMinBetModeMultiplier();
}

int BetModesManager::GetMaxBetModeMultiplier() const {
  return _betModesData->GetMaxBetModeMultiplier();
}

// Checks each candidate against the current modes, since the stored value may come from a record
// that had more of them. With modes 1 to 4, a last used 6 is passed over and a default of 2 is
// taken; if the default were 0, the result would be 4. With no modes at all it returns 0.
int BetModesManager::GetStartingBetModeMultiplier() const {
  const int lastUsed = AppUserStats::Instance()->LastUsedBetModeMultiplier();
  if (IBetModeExtensions::IsValid(GetBetModeForMultiplier(lastUsed))) return lastUsed;
  const int defaultMultiplier = _betModesData->DefaultMultiplier();
  if (IBetModeExtensions::IsValid(GetBetModeForMultiplier(defaultMultiplier))) {
    return defaultMultiplier;
  }
  return GetMaxBetModeMultiplier();
}

Ref<IBetMode> BetModesManager::GetBetModeForMultiplier(int multiplier) const {
  return _betModesData->GetBetModeForMultiplier(multiplier);
}

Ref<Currency::ICurrencyCost> BetModesManager::GetCardCostForCardCount(const Ref<IRoom>& room,
                                                                      int cardCount,
                                                                      int multiplier) const {
  // The room is asked for its price before `BetModesEnabledForRoom` checks it, so callers must
  // pass a real room. This unmultiplied price is also the answer when bet modes do not apply or
  // the multiplier has no mode.
  const auto tablePrice = room->GetCardCostForCardCount(cardCount, 0);
  if (!BetModesEnabledForRoom(room) ||
      !IBetModeExtensions::IsValid(GetBetModeForMultiplier(multiplier))) {
    return tablePrice;
  }
  // A row priced in several currencies is multiplied in each of them, not given away.
  if (tablePrice->CurrencyAmounts().size() > 1) {
    return Currency::GameCurrencyCost(*tablePrice).MultiplyCost(multiplier);
  }
  const auto amount = Currency::GetSingularCurrencyAmount(*tablePrice);
  // The multiplication saturates, so a huge price stays at the limit instead of wrapping round to
  // a small or negative one. An ordinary price of 50 at multiplier 3 becomes 150.
  return New<Currency::GameCurrencyCost>(amount->CurrencyId(),
                                         SaturatingMultiply(amount->Amount(), multiplier), true);
}

void BetModesManager::HandleGameStartedWithMultiplier(int multiplier) {
  // A multiplier of 0 stands for no bet mode. Ignoring it keeps the user's earlier choice for the
  // next starting value.
  if (multiplier > 0) AppUserStats::Instance()->SetLastUsedBetModeMultiplier(multiplier);
}

Ref<Bingo::IPostGameRewardSpecialInfoDataSource>
BetModesManager::GetPostGameRewardSpecialInfoDataSource(const Ref<Bingo::BingoGameResult>&,
                                                        int multiplier) const {
  // At 1 nothing is raised, so no special information is made. From 2 upwards a source is made
  // even if the multiplier has no mode; it then carries the null mode, with an empty name and
  // multiplier 0.
  if (multiplier < 2) return nullptr;
  return New<BetModesPostGameRewardSpecialInfoDataSource>(GetBetModeForMultiplier(multiplier),
                                                          Currency::NullCurrencyAmount::Instance());
}

bool BetModesManager::ShouldModifyEventChestAmount() const {
  return _betModesData->ShouldModifyEventChestAmount();
}

void BetModesManager::ShowIntroViewIfNecessary() {
  // The seen flag is set when the dialog has been shown, not here, so this can be called again and
  // again until then.
  if (!UserIsEligibleForBetModes() || AppUserStats::Instance()->BetModesIntroViewSeen()) return;
  // Only one waits at a time; it calls HandleIntroViewShown once it has shown.
  BetModesIntroViewController::Present(New<BetModesIntroViewController>(),
                                       UI::ViewPresentation::Background);
}

void BetModesManager::HandleIntroViewShown() {
  if (!AppUserStats::Instance()->BetModesIntroViewSeen()) {
    AppUserStats::Instance()->SetBetModesIntroViewSeen(true);
  }
}

// Drops the level subscription before replacing the model, so later level changes no longer ask
// for the intro. A new `InitGameContextModel` would bring the model back but not the subscription,
// which only the constructor makes.
void BetModesManager::Dispose() {
  _userLevelChanged.Reset();
  if (_betModesData) _betModesData->Dispose();
  _betModesData = New<BetModesData>();
}

// The passed level is ignored because eligibility reads the level from `UserInfo`. This is how a
// user who reaches the minimum level during play is offered the intro.
void BetModesManager::HandleUserLevelChanged(int) {
  ShowIntroViewIfNecessary();
}

Ref<Currency::ICurrencyCost> NullBetModesManager::GetCardCostForCardCount(const Ref<IRoom>&, int,
                                                                          int) const {
  return Currency::NullCurrencyCost::Instance();
}

// Passing null brings back the null manager, which the next `GetManager` creates.
void BetModesManagerLocator::SetManager(Ref<IBetModesManager> betModesManager) {
  *_manager = std::move(betModesManager);
}

Ref<IBetModesManager> BetModesManagerLocator::GetManager() {
  if (!*_manager) *_manager = New<NullBetModesManager>();
  return *_manager;
}

Ref<Currency::ICurrencyCost> BetModesCardDataSource::GetCardCostForCardCount(
    int cardCount, int betModeMultiplier) const {
  return BetModesManagerLocator::GetManager()->GetCardCostForCardCount(_room, cardCount,
                                                                       betModeMultiplier);
}

int BetModesCardDataSource::StepperMinValue() const {
  return BetModesManagerLocator::GetManager()->GetMinBetModeMultiplier();
}

int BetModesCardDataSource::StepperMaxValue() const {
  return BetModesManagerLocator::GetManager()->GetMaxBetModeMultiplier();
}

int BetModesCardDataSource::StepperStartingValue() const {
  return BetModesManagerLocator::GetManager()->GetStartingBetModeMultiplier();
}

std::optional<Color32> BetModesCardDataSource::GetHeaderTextColor(int stepperValue) const {
  return ColorOf(BetModesManagerLocator::GetManager()
                     ->GetBetModeForMultiplier(stepperValue)
                     ->CardSelectHeaderTextHexString());
}

std::string BetModesCardDataSource::GetUnlockText(int stepperValue) const {
  return BetModesManagerLocator::GetManager()
      ->GetBetModeForMultiplier(stepperValue)
      ->CardSelectUnlockText();
}

std::optional<Color32> BetModesCardDataSource::GetUnlockTextColor(int stepperValue) const {
  return ColorOf(BetModesManagerLocator::GetManager()
                     ->GetBetModeForMultiplier(stepperValue)
                     ->CardSelectUnlockTextHexString());
}

std::string BetModesCardDataSource::GetBackgroundImageName(int stepperValue) const {
  return BetModesManagerLocator::GetManager()
      ->GetBetModeForMultiplier(stepperValue)
      ->CardSelectBackgroundImageName();
}

std::string BetModesCardDataSource::GetStepperNameText(int stepperValue) const {
  return BetModesManagerLocator::GetManager()->GetBetModeForMultiplier(stepperValue)->ModeName();
}

// Shows the price of a single card at this step. A price in several currencies has no one amount
// to show, so the text is left empty.
std::string BetModesCardDataSource::GetStepperValueText(int stepperValue) const {
  const auto price = GetCardCostForCardCount(1, stepperValue);
  if (price->CurrencyAmounts().size() > 1) return {};
  return Currency::GetFormattedAmountString(*Currency::GetSingularCurrencyAmount(*price));
}

std::string BetModesCardDataSource::GetStepperSecondaryText(int stepperValue) const {
  return Core::AppStrings::Instance()->StringForKey("BETMODE:CARDPICKER_DIALOG:MULTIPLIER_TEXT",
                                                    stepperValue);
}

std::string BetModesCardDataSource::GetGameRewardMultiplierText(int stepperValue) const {
  return ToText(stepperValue, "n0");
}

BetModesBingoGameRewardDataSource::BetModesBingoGameRewardDataSource(Ref<IRoom> room,
                                                                     int betModeMultiplier)
    : _betModeMultiplier(betModeMultiplier),
      _bingoGameRewardDataSource(New<Bingo::BingoGameRewardDataSource>(std::move(room))) {}

// The one place where rewards are multiplied, so experience, cash, energy and collection rewards
// follow the same rule.
Ref<Rewards::IReward> BetModesBingoGameRewardDataSource::Multiplied(
    const Ref<Rewards::IReward>& reward) const {
  return Bingo::MultipliedReward(reward, _betModeMultiplier);
}

Ref<Rewards::IReward> BetModesBingoGameRewardDataSource::GetExperienceReward(
    const Bingo::CardCollection& cardCollection) const {
  return Multiplied(_bingoGameRewardDataSource->GetExperienceReward(cardCollection));
}

Ref<Rewards::IReward> BetModesBingoGameRewardDataSource::GetCashReward(
    const Bingo::CardCollection& cardCollection) const {
  return Multiplied(_bingoGameRewardDataSource->GetCashReward(cardCollection));
}

Ref<Rewards::IReward> BetModesBingoGameRewardDataSource::GetEnergyReward(
    const Bingo::CardCollection& cardCollection) const {
  return Multiplied(_bingoGameRewardDataSource->GetEnergyReward(cardCollection));
}

Rewards::RewardList BetModesBingoGameRewardDataSource::GetCardCollectionRewards(
    const Bingo::CardCollection& cardCollection) const {
  Rewards::RewardList rewards;
  for (const auto& reward : _bingoGameRewardDataSource->GetCardCollectionRewards(cardCollection)) {
    rewards.push_back(Multiplied(reward));
  }
  return rewards;
}

int BetModesBingoGameRewardDataSource::GetChestCount() const {
  // Widened to 64 bits before multiplying, because the product of two ints may not fit an int. 3
  // chests at multiplier 4 give 12; a product beyond the int range is held at the limit.
  return SaturateToInt(int64_t{_bingoGameRewardDataSource->GetChestCount()} * _betModeMultiplier);
}

int BetModesBingoGameRewardDataSource::GetExtraChestCount() const {
  return SaturateToInt(int64_t{_bingoGameRewardDataSource->GetExtraChestCount()} *
                       _betModeMultiplier);
}

// Event chests follow the multiplier only if the record says so; otherwise the factor is a neutral
// 1, not 0.
int BetModesBingoGameRewardDataSource::GetEventChestMultiplier() const {
  return BetModesManagerLocator::GetManager()->ShouldModifyEventChestAmount() ? _betModeMultiplier
                                                                              : 1;
}

std::string BetModesPostGameRewardSpecialInfoDataSource::HeaderText() const {
  // Upper case is applied after the mode's name has been filled in, so the name is capitalised
  // along with the rest of the text.
  return Utf8::ToUpperCase(Core::AppStrings::Instance()->StringForKey(
      "BETMODE:POST_BINGO_REWARDS:HEADER_TEXT", _betMode->ModeName(), _betMode->Multiplier()));
}

std::string BetModesPostGameRewardSpecialInfoDataSource::BannerText() const {
  return Utf8::ToUpperCase(Core::AppStrings::Instance()->StringForKey(
      "BETMODE:POST_BINGO_REWARDS:BANNER_TEXT", _betMode->ModeName()));
}

std::string BetModesPostGameRewardSpecialInfoDataSource::RewardAmountText() const {
  // The amount is checked before it is dereferenced, here and in the two methods below, and a
  // missing reward gives empty text instead of a zero.
  if (!Currency::IsValid(_rewardAmount)) return {};
  return ToText(_rewardAmount->Amount(), "n0");
}

std::string BetModesPostGameRewardSpecialInfoDataSource::RewardNameText() const {
  if (!Currency::IsValid(_rewardAmount)) return {};
  return Currency::GetCurrencyName(*_rewardAmount);
}

std::string BetModesPostGameRewardSpecialInfoDataSource::RewardImageName() const {
  if (!Currency::IsValid(_rewardAmount)) return {};
  return Currency::GetCurrencyThumbnail(*_rewardAmount);
}

std::string BetModesPostGameRewardSpecialInfoDataSource::RewardItemText() const {
  return Core::AppStrings::Instance()->StringForKey(
      "BETMODE:POST_BINGO_REWARDS:REWARD_ITEM:MULTIPLIER_TEXT", _betMode->Multiplier());
}

std::string BetModesPostGameRewardSpecialInfoDataSource::MysteryChestText() const {
  return Core::AppStrings::Instance()->StringForKey("BETMODE:POST_BINGO_REWARDS:MYSTERY_CHEST_TEXT",
                                                    _betMode->Multiplier());
}

}  // namespace Tarnix::Game::BetModes
