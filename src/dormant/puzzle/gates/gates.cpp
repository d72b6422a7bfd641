/*
 * Tracks which gate holds the player, when it was reached and what passing it takes. The two
 * dictionaries turn game-context messages into records looked up by source id, and their factories
 * give a null dictionary until a real one is set. `GateManager` combines those records with the
 * delegate's rules: it stamps the first reach, spends the cost of a pass and raises the events,
 * while `GateUtils` holds the checks that need no delegate. The manager caches the source id of
 * the next locked gate, where 0 means it must be searched for again. `SetupWithDelegate` has to
 * come first, since reaching and passing are refused without a delegate.
 */
#include "dormant/puzzle/gates/gates.h"

#include <algorithm>
#include <limits>

#include "base/format.h"
#include "base/log.h"
#include "base/static.h"
#include "client/context/game_context_controller.h"
#include "client/i_change_event_controller.h"
#include "core/time/time_utils.h"
#include "features/economy/currency/legacy_currency_manager.h"
#include "game_data/currency/currency_manager.h"
#include "protocol/messages/dormant/puzzle/puzzle_events.gen.h"

namespace Tarnix::Gate {
namespace {

/// The low 32 bits of the game's clock, as gate records keep times.
int Now() {
  return static_cast<int32_t>(static_cast<uint32_t>(Core::TimeUtils::Now()));
}

/// The moment a gate is reached, as its record keeps it. Only 0 means unreached: from 2038 on, or
/// under a clock that the server's correction put there, the low 32 bits read below 0, and a reach
/// in the one second whose bits are all 0 is kept as the next.
int ReachedNow() {
  const int now = Now();
  return now != 0 ? now : 1;
}

}  // namespace

// A null message is replaced by an empty one, so the accessors can read `_message` without a
// check.
Gate::Gate(Ref<GateMessage> message) : _message(message ? message : New<GateMessage>()) {}

Ref<Currency::ICurrencyCost> Gate::CurrencyCost() const {
  // The cost is built on the first call and kept, so a later change to the message's cost would
  // not show in this gate.
  if (!_currencyCost) {
    _currencyCost = Currency::GameCurrencyCost::CreateGameCurrencyCost(_message->currencyCost);
  }
  return _currencyCost;
}

std::string Gate::ToString() const {
  return Format("[Gate: sourceId={0}, requiredGems={1}, requiredFriends={2}, maturityTime={3}]",
                SourceId(), RequiredGems(), RequiredFriends(), MaturityTime());
}

GateProgress::GateProgress(int sourceId)
    : _sourceId(sourceId), _message(New<GateProgressMessage>()) {
  // The id is written to the message as well as the member, because the message is what joins the
  // dictionary's data and must name its gate.
  _message->sourceId = sourceId;
}

GateProgress::GateProgress(Ref<GateProgressMessage> message)
    : _message(message ? message : New<GateProgressMessage>()) {
  _sourceId = _message->sourceId;
  // Copied once: from here on the member is what the checks read and what a reach changes.
  _timeReached = _message->timeReached;
}

Ref<GatePassOptionsMessage> GatePassOptionsMessageUtil::MakeMessage(
    const GatePassOptions& options) {
  auto message = New<GatePassOptionsMessage>();
  message->passWithGems = options.canPassWithGems;
  message->passWithTime = options.canPassWithTime;
  message->passWithFriends = options.canPassWithFriends;
  message->passWithCurrencyCost = options.canPassWithCurrencyCost;
  return message;
}

GateDictionary::GateDictionary() {
  GateDictionaryFactory::SetGateDictionary(this);
}

Ref<IGate> GateDictionary::LoadBySourceId(int sourceId) const {
  const auto* gate = _gates.Find(sourceId);
  return gate ? *gate : nullptr;
}

std::vector<Ref<IGate>> GateDictionary::Gates() const {
  std::vector<Ref<IGate>> gates;
  for (const auto& [sourceId, gate] : _gates) gates.push_back(gate);
  // The list is the caller's own, so rebuilding the catalogue doesn't disturb a loop over it.
  return gates;
}

void GateDictionary::HandleDataUpdated(const Ref<GateListMessage>& data) {
  // Clearing before the null check means that null data leaves an empty catalogue rather than the
  // old gates. When two messages have the same source id, the later one wins.
  _gates.Clear();
  if (data) {
    for (const auto& message : data->values) {
      if (!message) continue;
      const auto gate = New<Gate>(message);
      _gates[gate->SourceId()] = gate;
    }
  }
  // Done once the map is complete, since the next search for the locked gate reads it.
  GateManager::Instance()->RefreshGates();
}

Ref<IGateProgress> GateProgressDictionary::LoadBySourceId(int sourceId) const {
  const auto* progress = _progress.Find(sourceId);
  return progress ? *progress : nullptr;
}

Ref<IGateProgress> GateProgressDictionary::CreateNewGateProgressForSourceId(int sourceId) {
  const auto progress = New<GateProgress>(sourceId);
  // Must be asked before the assignment below, after which the id is always present. A record
  // already held for this id is replaced, and its message then has to leave the data too.
  const bool added = !_progress.Find(sourceId);
  _progress[sourceId] = progress;
  if (const auto& data = Data()) {
    // The data's values are the records' messages in map order. Once made so for this data, a new
    // record's message goes at their end: made anew for each record, many new gates would cost
    // the square of their number.
    auto& values = data->values;
    // The short way holds only if the values match the records except for the new one: with 3
    // values and now 4 records, 3 + 1 == 4 and the message is appended. A replaced record, or data
    // not yet rebuilt here, takes the full rebuild.
    if (added && _valuesMadeFor == data && values.size() + 1 == _progress.size()) {
      values.push_back(progress->Message());
    } else {
      values.clear();
      for (const auto& [id, record] : _progress) values.push_back(record->Message());
      _valuesMadeFor = data;
    }
  }
  return progress;
}

void GateProgressDictionary::HandleDataUpdated(const Ref<GateProgressListMessage>& data) {
  _progress.Clear();
  // Fresh data may hold null messages or repeated ids that the map doesn't, so the first record
  // created after an update rebuilds the values in full.
  _valuesMadeFor = nullptr;
  if (!data) return;
  for (const auto& message : data->values) {
    if (!message) continue;
    _progress[message->sourceId] = New<GateProgress>(message);
  }
}

Ref<IGateDictionary> GateDictionaryFactory::GetGateDictionary() {
  const auto& current = *_currentDictionary;
  // Callers use the result with no null check, so an unset dictionary must still give an object.
  // Setting null brings the fallback back.
  return current ? current : GetDefaultGateDictionary();
}

void GateDictionaryFactory::SetGateDictionary(Ref<IGateDictionary> dictionary) {
  *_currentDictionary = std::move(dictionary);
}

Ref<IGateDictionary> GateDictionaryFactory::GetDefaultGateDictionary() {
  auto& fallback = *_defaultDictionary;
  if (!fallback) fallback = New<NullGateDictionary>();
  return fallback;
}

Ref<IGateProgressDictionary> GateProgressDictionaryFactory::GetGateProgressDictionary() {
  const auto& current = *_currentDictionary;
  // The fallback neither finds nor creates records, so code that asks it for progress must be
  // ready for null.
  return current ? current : GetDefaultGateProgressDictionary();
}

void GateProgressDictionaryFactory::SetGateProgressDictionary(
    Ref<IGateProgressDictionary> dictionary) {
  *_currentDictionary = std::move(dictionary);
}

Ref<IGateProgressDictionary> GateProgressDictionaryFactory::GetDefaultGateProgressDictionary() {
  auto& fallback = *_defaultDictionary;
  if (!fallback) fallback = New<NullGateProgressDictionary>();
  return fallback;
}

Ref<GateManager> GateManager::Instance() {
  if (!*_instance) *_instance = New<GateManager>();
  return *_instance;
}

Multicast<void()>& GateManager::OnGateProgressUpdate() {
  return *_onGateProgressUpdate;
}

Multicast<void(const Ref<IGate>&, int)>& GateManager::OnGatePassed() {
  return *_onGatePassed;
}

GateManager::~GateManager() {
  // Thrown out of a destructor, the checker's failure would end the program.
  if (_delegate) Log::Guard("ending the gate checker", [&] { _delegate->DestroyGateChecker(); });
}

void GateManager::SetupWithDelegate(Ref<GateDelegate> gateDelegate) {
  // The old checker's end is the game's: if it throws, the new rules are set up all the same.
  if (_delegate) Log::Guard("ending the gate checker", [&] { _delegate->DestroyGateChecker(); });
  // Replaced only after the old checker has been ended, because that call needs the old delegate.
  _delegate = std::move(gateDelegate);
  // The subscription outlives a change of delegate: the handler reads the current `_delegate`, so
  // a second setup needs no new one.
  if (!_gameContextUpdated.Active()) {
    _gameContextUpdated = Core::GameContextController::OnGameContextUpdated().Subscribe(
        Bind(this, &GateManager::HandleOnGameContextUpdated));
  }
  // The cached gate was chosen by the old rules, and the new ones may count it as passed.
  if (_delegate) _cachedGateSourceId = 0;
}

void GateManager::SetupGateTimerIfNecessary() {
  if (_delegate) _delegate->SetupGateChecker();
}

Ref<IGate> GateManager::NextLockedGate() {
  // Only the id is cached, and the gate is looked up on each call, so after a catalogue update the
  // caller gets the new object and not one from the old map.
  return GateForSourceId(CachedGateSourceId());
}

int GateManager::CachedGateSourceId() {
  // 0 stands both for "not searched yet" and for "none left", so once all gates are passed each
  // call searches again.
  if (_cachedGateSourceId == 0) UpdateCachedGateSourceId();
  return _cachedGateSourceId;
}

// Picks the lowest source id not yet passed, whatever the catalogue's order: with gates 40, 20 and
// 60 and 20 passed, the result is 40. Without a delegate no gate is skipped.
void GateManager::UpdateCachedGateSourceId() {
  Ref<IGate> next;
  for (const auto& gate : GateDictionaryFactory::GetGateDictionary()->Gates()) {
    if (_delegate && _delegate->HasPassedGate(gate)) continue;
    if (!next || gate->SourceId() < next->SourceId()) next = gate;
  }
  _cachedGateSourceId = next ? next->SourceId() : 0;
}

void GateManager::RefreshGates() {
  if (_delegate) _cachedGateSourceId = 0;
}

Ref<IGate> GateManager::GateForSourceId(int sourceId) const {
  return GateDictionaryFactory::GetGateDictionary()->LoadBySourceId(sourceId);
}

bool GateManager::IsLockedByGate(int sourceId) const {
  return _delegate && _delegate->IsLockedByGate(sourceId);
}

bool GateManager::HasPassedGate(const Ref<IGate>& gate) const {
  return _delegate && _delegate->HasPassedGate(gate);
}

// More than a question: a yes also stamps the gate as reached, if it wasn't, and reports it. A no
// changes nothing.
bool GateManager::CanReachGate(const Ref<IGate>& gate) {
  if (!_delegate || !_delegate->CanReachGate(gate)) return false;
  ReachGateIfNecessary(gate);
  return true;
}

// Creates the record when there is none, so even a query through here can add one to the player's
// data. The gate must not be null; the result is null under the null dictionary.
Ref<IGateProgress> GateManager::ProgressFor(const Ref<IGate>& gate) const {
  const auto dictionary = GateProgressDictionaryFactory::GetGateProgressDictionary();
  auto progress = dictionary->LoadBySourceId(gate->SourceId());
  return progress ? progress : dictionary->CreateNewGateProgressForSourceId(gate->SourceId());
}

bool GateManager::HasReachedGate(const Ref<IGate>& gate) {
  if (!gate) return false;
  const auto progress = ProgressFor(gate);
  return progress && progress->TimeReached() != 0;
}

void GateManager::ReachGateIfNecessary(const Ref<IGate>& gate) {
  // A gate already passed or stamped is left alone, so repeated calls keep the first time, from
  // which maturity is counted, and send one event.
  if (!gate || (_delegate && _delegate->HasPassedGate(gate)) || HasReachedGate(gate)) return;
  // With only the null progress there is no record to stamp, and so nothing to report.
  const auto progress = ProgressFor(gate);
  if (!progress) return;
  progress->SetTimeReached(ReachedNow());
  Core::ChangeEventControllerLocator::Get()->AddChangeEvent(
      New<ReachGateChangeEventMessage>(gate->SourceId()));
}

// One satisfied way is enough, and each counts only if its flag is set; a gate with no
// requirements passes even with all flags off. The delegate is asked directly, not through this
// class's `CanReachGate`, so checking a gate never stamps it.
bool GateManager::CanPassGate(const Ref<IGate>& gate, const GatePassOptions& options) {
  if (!gate || !_delegate || !_delegate->CanReachGate(gate)) return false;
  return GateUtils::HasNoRequirements(gate) ||
         (options.canPassWithGems && CanAffordFavorCost(gate)) ||
         (options.canPassWithFriends && GateUtils::CanPassGateWithFriends(gate)) ||
         (options.canPassWithTime && GateUtils::IsGateMature(gate)) ||
         (options.canPassWithCurrencyCost && GateUtils::CanAffordCurrencyCost(gate));
}

bool GateManager::PassGate(const Ref<IGate>& gate, const GatePassOptions& options) {
  if (!CanPassGate(gate, options)) return false;
  const int cost = FavorCostToPassGate(gate);
  // Only gems that were taken are reported: a refused spend (the balance fell short while another
  // rule let the gate pass) costs nothing.
  int spent = 0;
  // Spending follows the flag, not the rule that let the gate pass. With a cost of 5, a balance of
  // 3 and enough friends, the spend is refused, `spent` stays 0 and the gate still passes.
  if (options.canPassWithGems && cost > 0 &&
      Currency::LegacyCurrencyManagerFactory::GetCurrencyManager()->SpendCurrency(
          cost, Currency::CurrencyType::FAVORPOINTS)) {
    spent = cost;
  }
  if (options.canPassWithCurrencyCost) {
    Currency::CurrencyManagerFactory::GetCurrencyManager()->SpendAllCurrency(*gate->CurrencyCost());
  }
  SendPassGateChangeEvent(gate, spent, options);
  // Cleared before the progress handlers run, so that one asking for the next locked gate starts a
  // new search instead of getting the gate just passed from the cache.
  _cachedGateSourceId = 0;
  OnGateProgressUpdate()();
  return true;
}

bool GateManager::CanAffordFavorCost(const Ref<IGate>& gate) const {
  return FavorCostToPassGate(gate) <=
         Currency::LegacyCurrencyManagerFactory::GetCurrencyManager()->CurrencyAmount(
             Currency::CurrencyType::FAVORPOINTS);
}

int GateManager::FavorCostToPassGate(const Ref<IGate>& gate) const {
  return _delegate ? _delegate->ProratedCostForGate(gate) : 0;
}

// Help counts only for the next locked gate, and only if it can be reached; that check also stamps
// it. An empty id, another gate's id or a friend already listed changes nothing and raises no
// event.
void GateManager::AddFriend(const std::string& thirdPartyId, int sourceId) {
  if (thirdPartyId.empty()) return;
  const auto gate = NextLockedGate();
  if (!gate || gate->SourceId() != sourceId || !CanReachGate(gate)) return;
  const auto progress = ProgressFor(gate);
  if (!progress) return;
  // The reference matters: a copy would take the new id and lose it on return.
  auto& friends = progress->ThirdPartyIds();
  if (std::ranges::find(friends, thirdPartyId) != friends.end()) return;
  friends.push_back(thirdPartyId);
  OnGateProgressUpdate()();
}

void GateManager::HandleOnGameContextUpdated(const Core::GameContextData& updatedKeys) {
  // One update can carry both keys, so the two checks are independent.
  if (updatedKeys.Contains("News") && _delegate) _delegate->NewsUpdated();
  if (updatedKeys.Contains(GateProgressDictionary::kGameContextKey)) OnGateProgressUpdate()();
}

void GateManager::SendPassGateChangeEvent(const Ref<IGate>& gate, int favorCost,
                                          const GatePassOptions& options) {
  // The event for the server side of the queue is handed over before the local handlers are
  // called, and both get the gems spent, not the gate's price.
  Core::QueueEvent(New<PassGateChangeEventMessage>(
      gate->SourceId(), favorCost, GatePassOptionsMessageUtil::MakeMessage(options)));
  OnGatePassed()(gate, favorCost);
}

bool GateUtils::HasNoRequirements(const Ref<IGate>& gate) {
  return gate && gate->RequiredFriends() == 0 && gate->RequiredGems() == 0 &&
         gate->MaturityTime() == 0 && !Currency::IsValid(gate->CurrencyCost());
}

bool GateUtils::CanPassGateWithFriends(const Ref<IGate>& gate) {
  // A gate that asks for no friends can't be passed this way; without this test, 0 collected >= 0
  // required would open it to anyone.
  if (!gate || gate->RequiredFriends() == 0) return false;
  return static_cast<int>(FriendsCollectedForGate(gate->SourceId()).size()) >=
         gate->RequiredFriends();
}

std::vector<std::string> GateUtils::FriendsCollectedForGate(int sourceId) {
  // Looks the record up without creating one, unlike the manager's `ProgressFor`, so asking leaves
  // the player's data as it was.
  const auto progress =
      GateProgressDictionaryFactory::GetGateProgressDictionary()->LoadBySourceId(sourceId);
  return progress ? progress->ThirdPartyIds() : std::vector<std::string>{};
}

bool GateUtils::IsGateMature(const Ref<IGate>& gate) {
  // A maturity time of 0 means the gate doesn't open by waiting. It has to be ruled out first,
  // because its remaining time is 0 as well.
  return gate && gate->MaturityTime() > 0 && MaturityTimeRemaining(gate) == 0;
}

// An unreached gate reports its full maturity time, so waiting counts only from the stamp. With a
// maturity of 3600 and a reach 1000 seconds ago, 2600 remain.
int GateUtils::MaturityTimeRemaining(const Ref<IGate>& gate) {
  if (!gate) return 0;
  const auto progress =
      GateProgressDictionaryFactory::GetGateProgressDictionary()->LoadBySourceId(gate->SourceId());
  if (!progress || progress->TimeReached() == 0) return gate->MaturityTime();
  // The stamp and the clock both keep the low 32 bits of the time: what lies between them is their
  // difference round 32 bits, so a gate reached before those bits turn over, in 2038, matures after
  // it. The rest in 64 bits, so that a long maturity can't wrap.
  const int64_t elapsed = static_cast<int32_t>(static_cast<uint32_t>(Now()) -
                                               static_cast<uint32_t>(progress->TimeReached()));
  const int64_t remaining = int64_t{gate->MaturityTime()} - elapsed;
  // Past maturity the difference is negative and becomes 0. If the clock reads earlier than the
  // stamp, elapsed is negative and the rest exceeds the maturity time: 100 with an elapsed of -50
  // gives 150. The upper bound keeps such a sum within an int.
  return static_cast<int>(std::clamp<int64_t>(remaining, 0, std::numeric_limits<int>::max()));
}

bool GateUtils::CanAffordCurrencyCost(const Ref<IGate>& gate) {
  // The cost is dereferenced unchecked, which relies on `CurrencyCost` giving a null cost object,
  // not a null reference, for a gate without one.
  return gate && Currency::CurrencyManagerFactory::GetCurrencyManager()->CheckIfUserCanAffordAll(
                     *gate->CurrencyCost());
}

}  // namespace Tarnix::Gate
