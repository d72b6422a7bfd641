#include "client/context/offline_cache_writer.h"

#include <filesystem>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>

#include "base/folder_sync.h"
#include "base/log.h"
#include "client/context/game_context_cache_component.h"
#include "engine/runtime/workers.h"
#include "platform/device/device_utils.h"
#include "protocol/messages/core/game_context.gen.h"
#include "protocol/messages/core/self_describing.gen.h"

namespace Tarnix::Core {
namespace {

namespace fs = std::filesystem;

struct ModelFile {
  std::string path;
  Ref<SelfDescribingProtobufMessage> record;
  /// A versioned file never changes.
  bool isFinal = false;
  /// The system-data version that a versioned file belongs to.
  std::string version;
};

struct Snapshot {
  std::vector<ModelFile> models;
  Ref<GameContextMessage> header;
  std::string version;
};

/// A file of a save that is not in place yet lies beside the one it replaces, under this ending.
constexpr std::string_view kStaged = ".next";

std::function<void(const std::string&)>& ChangeWatch() {
  static std::function<void(const std::string&)> watch;
  return watch;
}

void Changing(const std::string& path) {
  if (ChangeWatch()) ChangeWatch()(path);
}

bool Exists(const std::string& path) {
  std::error_code ignored;
  return fs::is_regular_file(path, ignored);
}

/// Something that no save can replace stands where the file goes, as a folder does.
bool IsTaken(const std::string& path) {
  std::error_code ignored;
  const fs::file_status status = fs::status(path, ignored);
  return fs::exists(status) && !fs::is_regular_file(status);
}

std::string Staged(const std::string& path) {
  return path + std::string(kStaged);
}

bool IsKept(const std::string& path, const SelfDescribingProtobufMessage& record) {
  const auto kept = ProtobufCache<SelfDescribingProtobufMessage>(path).ReadFromCache();
  return kept && kept->messageType == record.messageType && kept->messageData == record.messageData;
}

bool Write(const std::string& path, const Ref<SelfDescribingProtobufMessage>& record) {
  Changing(path);
  return ProtobufCache<SelfDescribingProtobufMessage>(path).WriteToCache(record);
}

/// False, with the reason in the log, when the folder refused.
bool MoveIntoPlace(const std::string& staged, const std::string& path) {
  Changing(path);
  std::error_code error;
  fs::rename(staged, path, error);
  if (!error) return true;
  Log::Warning("Could not put {0} in place: {1}", path, error.message());
  return false;
}

void Remove(const std::string& path) {
  std::error_code ignored;
  if (fs::exists(path, ignored)) Changing(path);
  fs::remove(path, ignored);
}

}  // namespace

/// The worker's side of the writer, which the main thread touches only under its lock.
class GCOfflineCacheWriter::Files {
 public:
  Files(std::string persistentDataPath,
        std::shared_ptr<IProtobufCache<GameContextMessage>> headerCache, std::string headerPath)
      : _persistentDataPath(std::move(persistentDataPath)),
        _protobufCache(std::move(headerCache)),
        _headerPath(std::move(headerPath)) {}

  /// One save, on the writer's thread, in the order the saves were asked for. One that throws on
  /// its way is tried again at once, a few times, and then given up as one that the folder
  /// refused.
  void SaveToOfflineCacheSyncronized(const Snapshot& snapshot, int numAttempts = 0) {
    const std::lock_guard hold(_cacheWritingLock);
    try {
      Save(snapshot);
    } catch (const std::exception& error) {
      if (numAttempts < kMaxNumberOfflineCacheAttempts)
        return SaveToOfflineCacheSyncronized(snapshot, numAttempts + 1);
      Log::Warning("Could not cache the game context, {0} times over: {1}", numAttempts + 1,
                   error.what());
      LeaveBehind(snapshot);
    }
  }

  /// For the caller's own steps between this writer's.
  [[nodiscard]] std::unique_lock<std::recursive_mutex> Hold() {
    return std::unique_lock(_cacheWritingLock);
  }

  void DeleteHeader() {
    const std::lock_guard hold(_cacheWritingLock);
    _unwritten.clear();
    // What waits beside the files must never be put in place over what comes after.
    Remove(Staged(_headerPath));
    for (const auto& [path, file] : std::exchange(_staged, {})) Remove(Staged(path));
    _protobufCache->DeleteCache();
    _keptVersion = 0;
  }

  /// A save that didn't get down leaves the models of an earlier one. Once it is further on than
  /// they are (events that the server has confirmed since, or a login's answer), a start must not
  /// play on them: it would show the player what they had before and number the next events as
  /// ones the server has already, which it passes over. Without the header a start waits for its
  /// login, which brings the server's state; the events kept beside stay, and go with it. A full
  /// disk can always remove a file; a read-only one can't, and keeps what it has.
  void LeaveBehind(const Snapshot& snapshot) {
    const std::lock_guard hold(_cacheWritingLock);
    if (!snapshot.header || snapshot.header->ChangeEventVersion() <= KeptVersion()) return;
    Remove(Staged(_headerPath));
    if (!Exists(_headerPath)) return;
    Changing(_headerPath);
    std::error_code error;
    fs::remove(_headerPath, error);
    if (error) return Log::Warning("Could not set aside {0}: {1}", _headerPath, error.message());
    std::ignore = SyncFolderOf(_headerPath);
    _keptVersion = 0;
    Log::Warning("The models kept fell behind the game; the next start waits for the server's");
  }

  void FinishInterruptedSave() {
    const std::lock_guard hold(_cacheWritingLock);
    _keptVersion.reset();
    const bool whole = Exists(Staged(_headerPath)) &&
                       ProtobufCache<GameContextMessage>(Staged(_headerPath)).ReadFromCache();
    // This writer's own files, if a save of this run is still waiting to be put in place, are
    // among those found.
    for (auto& [path, file] : std::exchange(_staged, {})) _unwritten.emplace(path, file);
    if (!whole) {
      for (const std::string& staged : StagedInFolder()) Remove(staged);
      return;
    }
    bool moved = true;
    for (const std::string& staged : StagedInFolder()) {
      if (staged == Staged(_headerPath)) continue;
      moved = MoveIntoPlace(staged, staged.substr(0, staged.size() - kStaged.size())) && moved;
    }
    std::ignore = SyncFolderOf(_headerPath);
    if (moved && MoveIntoPlace(Staged(_headerPath), _headerPath)) {
      std::ignore = SyncFolderOf(_headerPath);
      return;
    }
    // Some of the save is in place and some not: no header vouches for the mix, and the login
    // brings every model again.
    Log::Warning("The game context's last save could not be put in place; it is fetched again");
    Remove(Staged(_headerPath));
    _protobufCache->DeleteCache();
  }

 private:
  void Save(const Snapshot& snapshot) {
    // A versioned file belongs to its version alone: once a save is of another, no header names
    // it again, and one that could not be written, as under a version too long to name a file,
    // would otherwise hold back every save that follows, for good.
    std::erase_if(_unwritten, [&](const auto& entry) {
      return entry.second.isFinal && entry.second.version != snapshot.version;
    });
    for (const ModelFile& file : snapshot.models) _unwritten[file.path] = file;
    std::erase_if(_unwritten, [&](const auto& entry) { return Stage(entry.second); });
    if (!_unwritten.empty()) {
      Log::Warning("Could not cache {0}", _unwritten.begin()->first);
      return LeaveBehind(snapshot);
    }
    if (!snapshot.header) return;
    // The header beside the others marks the save as whole: from here on a start puts it in place.
    Changing(Staged(_headerPath));
    if (!ProtobufCache<GameContextMessage>(Staged(_headerPath)).WriteToCache(snapshot.header)) {
      Log::Warning("Could not cache the game context's header");
      return LeaveBehind(snapshot);
    }
    if (!PutInPlace()) return LeaveBehind(snapshot);
    _keptVersion = snapshot.header->ChangeEventVersion();
    DeleteOtherVersions(snapshot.header->SystemDataVersion());
  }
  /// Writes the file beside the one it replaces; a versioned file has a name of its own, which no
  /// header names until this save's.
  bool Stage(const ModelFile& file) {
    // A place that no rename can have would hold back every save of every model for good; the
    // model is left out instead, as a damaged one is, and asked for again at each start's login.
    if (IsTaken(file.path)) {
      if (_taken.insert(file.path).second) {
        Log::Warning(
            "Could not cache {0}: something that is no file stands in its place; the "
            "other models are kept without it",
            file.path);
      }
      if (_staged.erase(file.path) > 0) Remove(Staged(file.path));
      return true;
    }
    _taken.erase(file.path);
    if (file.isFinal) return Exists(file.path) || Write(file.path, file.record);
    const std::string staged = Staged(file.path);
    // Every change event saves all user models, and reading is far cheaper than a durable write.
    if (const auto waiting = _staged.find(file.path); waiting != _staged.end()) {
      if (waiting->second.record->messageData == file.record->messageData &&
          waiting->second.record->messageType == file.record->messageType)
        return true;
      _staged.erase(waiting);
    }
    if (IsKept(file.path, *file.record)) {
      Remove(staged);
      return true;
    }
    if (!Write(staged, file.record)) return false;
    _staged[file.path] = file;
    return true;
  }

  /// The files first, the header last: a kill in between leaves the header beside them, and the
  /// next start moves the rest.
  bool PutInPlace() {
    for (auto next = _staged.begin(); next != _staged.end(); next = _staged.erase(next)) {
      if (!MoveIntoPlace(Staged(next->first), next->first)) return false;
    }
    std::ignore = SyncFolderOf(_headerPath);
    if (!MoveIntoPlace(Staged(_headerPath), _headerPath)) return false;
    std::ignore = SyncFolderOf(_headerPath);
    return true;
  }

  std::vector<std::string> StagedInFolder() const {
    std::vector<std::string> staged;
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(_persistentDataPath, ignored)) {
      const std::string path = entry.path().string();
      if (path.ends_with(kStaged) && entry.is_regular_file(ignored)) staged.push_back(path);
    }
    return staged;
  }

  /// Only the file's own name is searched for the version: the folder's path may hold its digits
  /// too, and would then keep every old version's files for good.
  void DeleteOtherVersions(const std::string& version) const {
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(_persistentDataPath, ignored)) {
      const std::string name = entry.path().filename();
      if (name.starts_with("sdv") && name.ends_with(".pb") &&
          name.find(version) == std::string::npos)
        fs::remove(entry.path(), ignored);
    }
  }

  /// The change-event version of the header in place, read once.
  uint32_t KeptVersion() {
    if (!_keptVersion) {
      const auto kept = ProtobufCache<GameContextMessage>(_headerPath).ReadFromCache();
      _keptVersion = kept ? kept->ChangeEventVersion() : 0;
    }
    return *_keptVersion;
  }

  std::string _persistentDataPath;
  std::shared_ptr<IProtobufCache<GameContextMessage>> _protobufCache;
  std::string _headerPath;
  /// What failed is tried again with each save, and holds back that save's header too.
  std::map<std::string, ModelFile> _unwritten;
  /// Written beside the files they replace, and not yet in place.
  std::map<std::string, ModelFile> _staged;
  std::optional<uint32_t> _keptVersion;
  /// The models whose places something else holds, said once each.
  std::set<std::string> _taken;
  /// Held by each operation, so that none meets another halfway, whichever thread runs it.
  std::recursive_mutex _cacheWritingLock;
};

GCOfflineCacheWriter::GCOfflineCacheWriter(
    IOfflineCacheSource& gameContext,
    std::shared_ptr<IProtobufCache<GameContextMessage>> protobufCache, std::string headerPath)
    : _gameContextController(&gameContext),
      _files(std::make_shared<Files>(DeviceUtils::Instance()->PersistentDataPath(),
                                     std::move(protobufCache), std::move(headerPath))) {}

void GCOfflineCacheWriter::WatchChanges(std::function<void(const std::string& path)> watch) {
  ChangeWatch() = std::move(watch);
}

void GCOfflineCacheWriter::FinishInterruptedSave() {
  Workers::WaitUntilIdle();
  _files->FinishInterruptedSave();
}

void GCOfflineCacheWriter::Save(bool onlyCacheUser, const GameContextData* deserializedProperties) {
  if (!_gameContextController) return;
  const std::string version = SystemDataVersion();
  if (version.empty() || !GameContextCacheComponent::IsUsableVersion(version)) {
    if (version.empty()) {
      Log::Warning("No GameContextMessage or SystemDataVersion found when trying to cache");
    } else {
      Log::Warning("Not caching: the system-data version cannot name a file");
    }
    // The game goes on past what was kept before, as when a save fails.
    return LeaveBehind();
  }

  Snapshot snapshot;
  snapshot.version = version;
  const bool encoded = Log::Guard("caching the game context", [&] {
    for (const Ref<GameContextCacheComponent>& component :
         _gameContextController->CacheComponents()) {
      if (!component->ModelMessage || component->ShouldNotCache()) continue;
      if (onlyCacheUser && !component->IsUserData()) continue;

      std::string path = component->GetCachePathWithSDV(version);
      const bool isFinal = component->IsVersionedSystemData();
      const bool isUnchanged = component->IsSystemData() && deserializedProperties &&
                               !deserializedProperties->Contains(component->PropertyName);
      if ((isFinal || isUnchanged) && Exists(path)) continue;
      snapshot.models.push_back({std::move(path),
                                 New<SelfDescribingProtobufMessage>(*component->ModelMessage),
                                 isFinal, isFinal ? version : std::string()});
    }
    snapshot.header =
        ProtobufMessage::Deserialize<GameContextMessage>(GetGameContextMessage()->Serialize());
  });
  // A record that the wire can't carry fails every save while it lasts, as the game goes on.
  if (!encoded) return LeaveBehind();
  Workers::RunInOrder([files = _files, snapshot = std::move(snapshot)] {
    files->SaveToOfflineCacheSyncronized(snapshot);
  });
}

void GCOfflineCacheWriter::LeaveBehind() {
  const Ref<GameContextMessage>& header = GetGameContextMessage();
  if (!header) return;
  // Only how far the game has gone is read.
  Snapshot behind;
  behind.header = New<GameContextMessage>();
  behind.header->SetChangeEventVersion(header->ChangeEventVersion());
  Workers::RunInOrder([files = _files, behind = std::move(behind)] { files->LeaveBehind(behind); });
}

const Ref<GameContextMessage>& GCOfflineCacheWriter::GetGameContextMessage() const {
  return _gameContextController->GetGameContextMessage();
}

std::string GCOfflineCacheWriter::SystemDataVersion() const {
  return _gameContextController->SystemDataVersion();
}

void GCOfflineCacheWriter::ClearFullCache(bool userDataOnly) {
  Workers::WaitUntilIdle();
  const auto hold = _files->Hold();
  _files->DeleteHeader();
  if (!_gameContextController) return;

  std::string version = SystemDataVersion();
  if (!GameContextCacheComponent::IsUsableVersion(version)) version.clear();
  for (const Ref<GameContextCacheComponent>& component :
       _gameContextController->CacheComponents()) {
    if (userDataOnly && !component->IsUserData()) continue;
    std::error_code ignored;
    fs::remove(component->GetCachePathWithSDV(version), ignored);
  }
}

}  // namespace Tarnix::Core
