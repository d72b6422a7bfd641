#include "client/context/offline_cache_writer.h"

#include <filesystem>

#include "base/log.h"
#include "client/context/game_context_controller.h"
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
};

struct Snapshot {
  std::vector<ModelFile> models;
  /// Empty when a model could not be encoded.
  Ref<GameContextMessage> header;
};

bool Exists(const std::string& path) {
  std::error_code ignored;
  return fs::is_regular_file(path, ignored);
}

bool Write(const ModelFile& file) {
  if (file.isFinal && Exists(file.path)) return true;

  // Every change event saves all user models, and reading is far cheaper than a durable write.
  ProtobufCache<SelfDescribingProtobufMessage> cache(file.path);
  const auto kept = cache.ReadFromCache();
  if (kept && kept->messageType == file.record->messageType &&
      kept->messageData == file.record->messageData)
    return true;
  return cache.WriteToCache(file.record);
}

}  // namespace

/// The worker's side of the writer. The main thread touches it only while the workers are idle.
class GCOfflineCacheWriter::Files {
 public:
  Files(fs::path folder, std::shared_ptr<IProtobufCache<GameContextMessage>> headerCache)
      : _folder(std::move(folder)), _headerCache(std::move(headerCache)) {}

  void Store(const Snapshot& snapshot) {
    for (const ModelFile& file : snapshot.models) _unwritten[file.path] = file;
    std::erase_if(_unwritten, [](const auto& entry) { return Write(entry.second); });
    if (!_unwritten.empty()) return Log::Warning("Could not cache {0}", _unwritten.begin()->first);
    if (snapshot.header && _headerCache->WriteToCache(snapshot.header))
      DeleteOtherVersions(snapshot.header->SystemDataVersion());
  }

  void DeleteHeader() {
    _unwritten.clear();
    _headerCache->DeleteCache();
  }

 private:
  void DeleteOtherVersions(const std::string& version) const {
    std::error_code ignored;
    for (const fs::directory_entry& entry : fs::directory_iterator(_folder, ignored)) {
      const std::string name = entry.path().filename();
      if (name.starts_with("sdv") && name.ends_with(".pb") &&
          name.find(version) == std::string::npos)
        fs::remove(entry.path(), ignored);
    }
  }

  fs::path _folder;
  std::shared_ptr<IProtobufCache<GameContextMessage>> _headerCache;
  /// What failed is tried again with each save, and holds back that save's header too.
  std::map<std::string, ModelFile> _unwritten;
};

GCOfflineCacheWriter::GCOfflineCacheWriter(
    GameContextController& gameContextController,
    std::shared_ptr<IProtobufCache<GameContextMessage>> protobufCache)
    : _gameContextController(&gameContextController),
      _files(std::make_shared<Files>(DeviceUtils::Instance()->PersistentDataPath(),
                                     std::move(protobufCache))) {}

void GCOfflineCacheWriter::Save(bool onlyCacheUser, const GameContextData* deserializedProperties) {
  if (!_gameContextController) return;
  const std::string version = _gameContextController->SystemDataVersion();
  if (version.empty())
    return Log::Warning("No GameContextMessage or SystemDataVersion found when trying to cache");
  if (!GameContextCacheComponent::IsUsableVersion(version))
    return Log::Warning("Not caching: the system-data version cannot name a file");

  Snapshot snapshot;
  Log::Guard("caching the game context", [&] {
    for (const Ref<GameContextCacheComponent>& component :
         _gameContextController->CacheComponents()) {
      if (!component->ModelMessage || component->ShouldNotCache()) continue;
      if (onlyCacheUser && !component->IsUserData()) continue;

      std::string path = component->GetCachePathWithSDV(version);
      const bool isFinal = component->IsVersionedSystemData();
      const bool isUnchanged = component->IsSystemData() && deserializedProperties &&
                               !deserializedProperties->Contains(component->PropertyName());
      if ((isFinal || isUnchanged) && Exists(path)) continue;
      snapshot.models.push_back(
          {std::move(path), New<SelfDescribingProtobufMessage>(*component->ModelMessage), isFinal});
    }
    snapshot.header = ProtobufMessage::Deserialize<GameContextMessage>(
        _gameContextController->GetGameContextMessage()->Serialize());
  });
  Workers::RunInOrder([files = _files, snapshot = std::move(snapshot)] { files->Store(snapshot); });
}

void GCOfflineCacheWriter::ClearFullCache(bool userDataOnly) {
  Workers::WaitUntilIdle();
  _files->DeleteHeader();
  if (!_gameContextController) return;

  std::string version = _gameContextController->SystemDataVersion();
  if (!GameContextCacheComponent::IsUsableVersion(version)) version.clear();
  for (const Ref<GameContextCacheComponent>& component :
       _gameContextController->CacheComponents()) {
    if (userDataOnly && !component->IsUserData()) continue;
    std::error_code ignored;
    fs::remove(component->GetCachePathWithSDV(version), ignored);
  }
}

}  // namespace Tarnix::Core
