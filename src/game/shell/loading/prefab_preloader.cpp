/*
 * Turns preload settings, set locally or delivered by the server through the game context, into
 * paced requests to the prefab pooler. The info map stores the server's lists by key; a preloader
 * with a matching key takes its list and timing from there when it starts and again at each
 * preload. Each preload becomes a run with its own copy of the settings, and a routine walks its
 * entries, asking the pooler for one entry at a time. The pooler's callbacks add to one count
 * shared by all runs, from which progress and the completion event follow. The animator state
 * behaviour at the end drives such a preloader while its state lasts.
 */
#include "game/shell/loading/prefab_preloader.h"

#include <algorithm>
#include <unordered_map>

#include "assets/pools/prefab_pooler.h"
#include "base/numbers.h"
#include "client/context/game_context_controller.h"
#include "core/scene/game_object_extensions.h"
#include "core/time/served_pacing.h"
#include "engine/animation/animator.h"

namespace Tarnix::Core::Initialization {
namespace {

constexpr double kSecondsPerMillisecond = 0.001;

/// What of the server's list the content can use. A name that no template has would fail every
/// copy, so it counts for none; the entries of one template share its cap in list order, whatever
/// pool or prefix they name. With a budget of 0 every copy is a load started in one frame, so the
/// number of entries must not set how many there are.
std::vector<PreloadedPrefabEntry> KeepWhatTheContentCanUse(
    std::vector<PreloadedPrefabEntry> entries) {
  // Both maps are keyed by template name alone, so entries that differ only in their pool or
  // prefix meet in the same cap. The answer to whether a template can load is asked once per
  // distinct name.
  std::unordered_map<std::string, int> copiesOf;
  std::unordered_map<std::string, bool> canLoad;
  std::vector<PreloadedPrefabEntry> kept;
  for (PreloadedPrefabEntry& entry : entries) {
    const auto [known, isNew] = canLoad.try_emplace(entry.name, false);
    if (isNew) known->second = !entry.name.empty() && PrefabPooler::CanLoad(entry.name);
    if (!known->second) continue;
    // With a cap of 100, entries of 70, 50 and 10 copies of one template come out as 70 and 30:
    // the third has nothing left and is dropped.
    int& copies = copiesOf[entry.name];
    entry.preloadedAmount =
        std::min(entry.preloadedAmount, PreloadedPrefabEntry::kMostServerCopies - copies);
    copies += entry.preloadedAmount;
    if (entry.preloadedAmount > 0) kept.push_back(std::move(entry));
  }
  return kept;
}

}  // namespace

void PreloadedPrefabEntry::Describe(Fields<PreloadedPrefabEntry>& fields) {
  fields.Required("name", &PreloadedPrefabEntry::name);
  fields.Required("preloadedAmount", &PreloadedPrefabEntry::preloadedAmount);
  fields.Optional("poolKey", &PreloadedPrefabEntry::poolKey);
  fields.Optional("objectPoolKey", &PreloadedPrefabEntry::objectPoolKey);
}

void PreloadedPrefabEntry::LoadFromMessage(const PreloadedPrefabEntryMessage& message) {
  name = message.prefabName;
  // A negative count would take from the total that the other entries have to reach, and each copy
  // is a load started at once.
  preloadedAmount = std::clamp(message.preloadedAmount, 0, kMostServerCopies);
  poolKey = message.poolKey;
  objectPoolKey = message.objectPoolKey;
}

PrefabPreloadInfo::PrefabPreloadInfo(const PrefabPreloadInfoMessage& message)
    : _amortizeOverMiliseconds(message.amortizeOverMiliseconds),
      _delayMiliseconds(message.delayMiliseconds) {
  for (const auto& entry : message.preloadedPrefabEntries)
    if (entry) _preloadedPrefabEntries.emplace_back(*entry);
}

void PrefabPreloaderData::Describe(Fields<PrefabPreloaderData>& fields) {
  fields.Optional("gcPreloadKey", &PrefabPreloaderData::gcPreloadKey);
  fields.Optional("preloadPrefabsOnStart", &PrefabPreloaderData::preloadPrefabsOnStart);
  fields.Optional("allowRemoteAssetLoading", &PrefabPreloaderData::allowRemoteAssetLoading);
  fields.Optional("amortizeOverMiliseconds", &PrefabPreloaderData::amortizeOverMiliseconds);
  fields.Optional("delayMiliseconds", &PrefabPreloaderData::delayMiliseconds);
  fields.Optional("preloadedPrefabs", &PrefabPreloaderData::preloadedPrefabs);
}

std::optional<PrefabPreloadInfo> PrefabPreloadInfoMap::GetPreloadInfo(
    const std::string& preloadKey) const {
  const auto found = _preloadInfos.find(preloadKey);
  if (found == _preloadInfos.end()) return std::nullopt;
  // A copy is filtered, so the stored list stays as the server sent it and what can load is judged
  // afresh at each request.
  PrefabPreloadInfo info = found->second;
  info._preloadedPrefabEntries = KeepWhatTheContentCanUse(std::move(info._preloadedPrefabEntries));
  return info;
}

void PrefabPreloadInfoMap::OnWake() {
  _gameContextUpdated = GameContextController::OnGameContextUpdated().Subscribe(
      Bind(this, &PrefabPreloadInfoMap::HandleGameContextUpdated));
}

void PrefabPreloadInfoMap::OnDestroy() {
  _gameContextUpdated.Reset();
  GameContextModel::OnDestroy();
}

void PrefabPreloadInfoMap::HandleGameContextUpdated(const GameContextData& updated) {
  const GameContextValue* value = updated.Find(kGameContextKey);
  // An update that doesn't mention the key leaves the earlier settings in force. One that does
  // clears them first, so a value of another type or a null record leaves the map empty.
  if (!value) return;
  _preloadInfos.clear();
  const auto* record = std::get_if<Ref<ProtobufMessage>>(value);
  const Ref<PrefabPreloadMapMessage> map = record ? As<PrefabPreloadMapMessage>(*record) : nullptr;
  if (!map) return;
  for (const auto& [key, message] : map->data) {
    if (message) _preloadInfos.insert_or_assign(key, PrefabPreloadInfo(*message));
  }
}

void PrefabPreloader::Describe(Fields<PrefabPreloader>& fields) {
  fields.Optional("preloadData", &PrefabPreloader::_preloadData);
  fields.Method("PreloadPrefabs", &PrefabPreloader::PreloadPrefabs);
}
REGISTER_TYPE(PrefabPreloader);

void PrefabPreloader::OnStart() {
  TryLoadSettingsFromGameContext();
  if (_preloadData.preloadPrefabsOnStart) PreloadPrefabs();
  // Until this is set, progress reads 0 whatever has been loaded. It is set after the first
  // preload begins, so the notification below catches up on what was hidden until then, including
  // an empty list, whose progress is at once 1.
  _isInitialized = true;
  if (Progress() != 0) NotifyListeners();
}

void PrefabPreloader::PreloadPrefabs() {
  TryLoadSettingsFromGameContext();
  // Set anew for the latest run, while the loaded count carries on: after 10 of 10, a second run
  // of 10 begins at 1 and ends at 2.
  _prefabCount = GetTotalPreloadCount();
  const int id = ++_lastRun;
  // The run keeps its own copy, so changing the preloader's settings later doesn't alter a run
  // under way.
  _runs[id].data = _preloadData;
  // An inactive object runs no routine: it begins when the object is back.
  if (Owner().IsActiveInHierarchy()) StartRun(id);
}

void PrefabPreloader::OnEnable() {
  for (auto& [id, run] : _runs) {
    if (!run.routine.IsRunning()) StartRun(id);
  }
}

void PrefabPreloader::StartRun(int id) {
  _runs[id].routine = StartRoutine(Preload(id));
}

int PrefabPreloader::GetTotalPreloadCount() const {
  return GetTotalPreloadCount(_preloadData.preloadedPrefabs);
}

int PrefabPreloader::GetTotalPreloadCount(const std::vector<PreloadedPrefabEntry>& entries) {
  // Summed in 64 bits, so that large counts can't overflow the sum before it is narrowed to an
  // int.
  int64_t total = 0;
  for (const PreloadedPrefabEntry& entry : entries) total += entry.preloadedAmount;
  return SaturateToInt(total);
}

float PrefabPreloader::Progress() const {
  if (!_isInitialized) return 0;
  // Nothing to load counts as done, which also avoids dividing by zero. 3 copies of 12 give 0.25.
  return _prefabCount == 0 ? 1 : static_cast<float>(_prefabsLoaded) / _prefabCount;
}

void PrefabPreloader::TryLoadSettingsFromGameContext() {
  // Without a key, or with one the server has no entry for, the local settings stand.
  if (_preloadData.gcPreloadKey.empty()) return;
  auto info = PrefabPreloadInfoMap::Instance()->GetPreloadInfo(_preloadData.gcPreloadKey);
  if (!info) return;
  _preloadData.preloadedPrefabs = info->PreloadedPrefabEntries();
  _preloadData.amortizeOverMiliseconds =
      ServedPacingMilliseconds(info->AmortizeOverMiliseconds(), "over which a preload spreads");
  _preloadData.delayMiliseconds =
      ServedPacingMilliseconds(info->DelayMiliseconds(), "before a preload");
}

Routine PrefabPreloader::Preload(int id) {
  // Looks the run up at each use, since it may be erased along the way; calling it after that
  // would throw.
  const auto run = [this, id]() -> Run& { return _runs.at(id); };
  // Copied out of the run, because the entry in use below must outlive the run, which is erased
  // before its last request is made.
  const PrefabPreloaderData data = run().data;
  const int count = GetTotalPreloadCount(data.preloadedPrefabs);
  if (count < 1) {
    // The frame's wait keeps a new empty run from raising its events inside the call that started
    // it. They are raised directly, as the progress of other runs needn't be complete.
    if (!std::exchange(run().waited, true)) co_await NextFrame();
    _runs.erase(id);
    ProgressUpdatedEvent(*this);
    ProgressCompleteEvent(*this);
    co_return;
  }

  // Marked as waited before the wait begins, so a run interrupted during its delay goes straight
  // to its entries when restarted.
  if (!std::exchange(run().waited, true) && data.delayMiliseconds > 0)
    co_await WaitSeconds(data.delayMiliseconds * kSecondsPerMillisecond);
  // 5000 ms over 20 copies gives 0.25 s a copy, so an entry of 4 is followed by a wait of 1 s. At
  // 0 ms there are no waits between entries. The count is at least 1 here.
  const double secondsPerCopy = data.amortizeOverMiliseconds * kSecondsPerMillisecond / count;
  const auto pool =
      data.allowRemoteAssetLoading ? &PrefabPooler::PoolPrefab : &PrefabPooler::PoolLocalPrefab;
  while (run().next < data.preloadedPrefabs.size()) {
    // Moves on before the request and the wait, so a run interrupted during that wait resumes with
    // the next entry instead of asking for this one twice.
    const PreloadedPrefabEntry& entry = data.preloadedPrefabs[run().next++];
    // Its last request made, the run is over: what is left comes back through the callbacks.
    if (run().next == data.preloadedPrefabs.size()) _runs.erase(id);
    pool(entry.name, entry.preloadedAmount, Bind(this, &PrefabPreloader::HandlePrefabPooled),
         PrefabPooler::kObjectPoolLimit, entry.poolKey, entry.objectPoolKey);
    // Leaves without a wait after the last entry, and before the loop condition would look up an
    // erased run.
    if (!_runs.contains(id)) co_return;
    if (secondsPerCopy > 0) co_await WaitSeconds(secondsPerCopy * entry.preloadedAmount);
  }
}

void PrefabPreloader::HandlePrefabPooled(const std::string&, bool) {
  ++_prefabsLoaded;
  NotifyListeners();
}

void PrefabPreloader::NotifyListeners() {
  ProgressUpdatedEvent(*this);
  if (IProgressNotifierExtensions::IsProgressComplete(*this)) ProgressCompleteEvent(*this);
}

void PrefabPreloaderStateMachineBehaviour::Describe(
    Fields<PrefabPreloaderStateMachineBehaviour>& fields) {
  fields.Required("preloadData", &PrefabPreloaderStateMachineBehaviour::preloadData);
  fields.Optional("parameterName", &PrefabPreloaderStateMachineBehaviour::parameterName);
}
REGISTER_TYPE(PrefabPreloaderStateMachineBehaviour);

void PrefabPreloaderStateMachineBehaviour::OnStateEnter(Animator& animator,
                                                        const AnimatorStateInfo&, int) {
  // Leaves the preloader null, so that leaving the state has nothing to drop.
  if (!preloadData.preloadPrefabsOnStart) return;
  _animator = &animator;
  _preloader = GameObjectExtensions::GetOrAddComponent<PrefabPreloader>(animator);
  // Subscribed before the preload starts, so a completion raised early isn't missed.
  _progressComplete = _preloader->ProgressCompleteEvent.Subscribe(
      Bind(this, &PrefabPreloaderStateMachineBehaviour::HandleProgressComplete));
  _preloader->SetPreloadData(preloadData);
  _preloader->PreloadPrefabs();
}

void PrefabPreloaderStateMachineBehaviour::HandleProgressComplete(IProgressNotifier&) {
  if (!parameterName.empty()) _animator->SetBool(parameterName, true);
}

// Runs on leaving the state and again on destruction; the exchange to null makes the second call
// do nothing. Unsubscribing first means that a late completion can't set the bool once the state
// is over.
void PrefabPreloaderStateMachineBehaviour::DropPreloader() {
  if (!_preloader) return;
  _progressComplete.Reset();
  // At once, or the next state's preloading would take over a component that is about to go.
  DestroyImmediate(std::exchange(_preloader, nullptr));
}

}  // namespace Tarnix::Core::Initialization
