#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/subscription.h"
#include "client/context/game_context_model.h"
#include "client/init/progress_notifier.h"
#include "engine/animation/state_behaviour.h"
#include "protocol/messages/core/assets/prefab_preload.gen.h"

namespace Tarnix::Core::Initialization {

/// A template, and how many copies of it a pool should hold.
struct PreloadedPrefabEntry {
  /// The most copies of one template that the server's list asks for, over all its entries: far
  /// more than a scene shows of one template, and few enough that starting them can't stall a
  /// frame. So that list starts no more loads than the templates it can name times this.
  static constexpr int kMostServerCopies = 100;

  PreloadedPrefabEntry() = default;
  explicit PreloadedPrefabEntry(const PreloadedPrefabEntryMessage& message) {
    LoadFromMessage(message);
  }

  static void Describe(Fields<PreloadedPrefabEntry>& fields);
  void LoadFromMessage(const PreloadedPrefabEntryMessage& message);

  std::string name;
  int preloadedAmount = 0;
  std::string poolKey;        // goes before the name in the pool's entry
  std::string objectPoolKey;  // empty for the default pool
};

struct PrefabPreloaderData {
  static void Describe(Fields<PrefabPreloaderData>& fields);

  /// What the server publishes under this key replaces the last three fields.
  std::string gcPreloadKey;
  bool preloadPrefabsOnStart = true;
  bool allowRemoteAssetLoading = false;
  int amortizeOverMiliseconds = 5000;
  int delayMiliseconds = 0;
  std::vector<PreloadedPrefabEntry> preloadedPrefabs;
};

/// What the server publishes for one preload key, read-only.
class PrefabPreloadInfo {
 public:
  /// The two numbers as the server gives them, and an entry for each of its entries, in order.
  explicit PrefabPreloadInfo(const PrefabPreloadInfoMessage& message);

  const std::vector<PreloadedPrefabEntry>& PreloadedPrefabEntries() const {
    return _preloadedPrefabEntries;
  }
  int AmortizeOverMiliseconds() const { return _amortizeOverMiliseconds; }
  int DelayMiliseconds() const { return _delayMiliseconds; }

 private:
  /// Which hands out of each list only what the content can use.
  friend class PrefabPreloadInfoMap;

  std::vector<PreloadedPrefabEntry> _preloadedPrefabEntries;
  int _amortizeOverMiliseconds = 0;
  int _delayMiliseconds = 0;
};

/// The server's settings for the preloaders, by key. Each update that brings them replaces them
/// all.
class PrefabPreloadInfoMap final
    : public GameContextModel<PrefabPreloadMapMessage, PrefabPreloadInfoMap> {
 public:
  static constexpr char kGameContextKey[] = "PrefabPreloadInfoMap";

  /// Without what the content can't load.
  std::optional<PrefabPreloadInfo> GetPreloadInfo(const std::string& preloadKey) const;

  void OnWake() override;
  void OnDestroy() override;

 private:
  void HandleGameContextUpdated(const GameContextData& updated);

  std::map<std::string, PrefabPreloadInfo> _preloadInfos;
  Subscription _gameContextUpdated;
};

/// Fills the object pools ahead of need, spreading the work over a time. A copy that fails counts
/// like any other, so it always completes.
class PrefabPreloader final : public Behaviour, public IProgressNotifier {
 public:
  static void Describe(Fields<PrefabPreloader>& fields);

  /// Every call starts another run, whose copies count too: the progress can pass 1.
  void PreloadPrefabs();
  int GetTotalPreloadCount() const;
  float Progress() const override;
  float PrefabLoadProgress() const { return Progress(); }

  void OnStart() override;
  /// Putting the object away ended the runs: each goes on from the entry it had reached.
  void OnEnable() override;

  const PrefabPreloaderData& PreloadData() const { return _preloadData; }
  void SetPreloadData(PrefabPreloaderData preloadData) { _preloadData = std::move(preloadData); }
  const std::string& GcPreloadKey() const { return _preloadData.gcPreloadKey; }
  void SetGcPreloadKey(std::string key) { _preloadData.gcPreloadKey = std::move(key); }
  bool PreloadPrefabsOnStart() const { return _preloadData.preloadPrefabsOnStart; }
  void SetPreloadPrefabsOnStart(bool value) { _preloadData.preloadPrefabsOnStart = value; }
  bool AllowRemoteAssetLoading() const { return _preloadData.allowRemoteAssetLoading; }
  void SetAllowRemoteAssetLoading(bool value) { _preloadData.allowRemoteAssetLoading = value; }
  int AmortizeOverMiliseconds() const { return _preloadData.amortizeOverMiliseconds; }
  void SetAmortizeOverMiliseconds(int value) { _preloadData.amortizeOverMiliseconds = value; }
  int DelayMiliseconds() const { return _preloadData.delayMiliseconds; }
  void SetDelayMiliseconds(int value) { _preloadData.delayMiliseconds = value; }
  const std::vector<PreloadedPrefabEntry>& PreloadedPrefabs() const {
    return _preloadData.preloadedPrefabs;
  }
  void SetPreloadedPrefabs(std::vector<PreloadedPrefabEntry> entries) {
    _preloadData.preloadedPrefabs = std::move(entries);
  }

 private:
  /// A run's settings as it began, and how far it has come.
  struct Run {
    PrefabPreloaderData data;
    bool waited = false;  // the wait before the first entry, or the frame an empty run waits
    size_t next = 0;      // the first entry not yet asked for
    RoutineHandle routine;
  };

  void TryLoadSettingsFromGameContext();
  static int GetTotalPreloadCount(const std::vector<PreloadedPrefabEntry>& entries);
  void StartRun(int id);
  Routine Preload(int id);
  void HandlePrefabPooled(const std::string& name, bool success);
  void NotifyListeners();

  /// A value, so never absent: the record with the initial values is there from the start, and
  /// what content or a caller sets replaces it.
  PrefabPreloaderData _preloadData;
  int _prefabCount = 0;
  int _prefabsLoaded = 0;
  bool _isInitialized = false;
  /// Until each has asked for its last entry, or said that it had none.
  std::map<int, Run> _runs;
  int _lastRun = 0;
};

/// Preloads for as long as its state lasts, and sets a bool of the graph when that is done.
class PrefabPreloaderStateMachineBehaviour final : public StateBehaviour {
 public:
  static void Describe(Fields<PrefabPreloaderStateMachineBehaviour>& fields);

  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;
  void OnStateExit(Animator&, const AnimatorStateInfo&, int) override { DropPreloader(); }
  void OnDestroy() override { DropPreloader(); }

  PrefabPreloaderData preloadData;
  std::string parameterName;

 private:
  void HandleProgressComplete(IProgressNotifier&);
  void DropPreloader();

  Ref<PrefabPreloader> _preloader;
  Subscription _progressComplete;
  Ref<Animator> _animator;
};

}  // namespace Tarnix::Core::Initialization
