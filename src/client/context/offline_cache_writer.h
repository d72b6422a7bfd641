#pragma once

#include "client/context/game_context_data.h"
#include "protocol/protobuf_cache.h"

namespace Tarnix {
class GameContextMessage;
}

namespace Tarnix::Core {

class GameContextController;

/// Keeps the game context on the device. A save takes its snapshot at once and writes it later, in
/// order, and before the game quits.
class IOfflineCacheWriter : public virtual Object {
 public:
  /// System data that is on the device already is rewritten only if it is among these.
  virtual void SaveDeserializedPropertiesToOfflineCacheAsynchonized(
      const GameContextData& deserializedProperties) = 0;
  virtual void SaveUserToOfflineCacheAsynchronized() = 0;
  virtual void SaveAllDataToOfflineCacheAsynchronized() = 0;
  /// Waits for the saves in progress. The header goes in any case.
  virtual void ClearFullCache(bool userDataOnly) = 0;
};

class DisabledOfflineCacheWriter final : public IOfflineCacheWriter {
 public:
  void SaveDeserializedPropertiesToOfflineCacheAsynchonized(const GameContextData&) override {}
  void SaveUserToOfflineCacheAsynchronized() override {}
  void SaveAllDataToOfflineCacheAsynchronized() override {}
  void ClearFullCache(bool) override {}
};

template <class T>
class DisabledProtobufCache final : public IProtobufCache<T> {
 public:
  Ref<T> ReadFromCache() override { return nullptr; }
  bool WriteToCache(const Ref<T>&) override { return true; }
  void DeleteCache() override {}
};

/// A file for each model, and then the header, which vouches for them: it is written only when all
/// of them were.
class GCOfflineCacheWriter final : public IOfflineCacheWriter {
 public:
  GCOfflineCacheWriter(GameContextController& gameContextController,
                       std::shared_ptr<IProtobufCache<GameContextMessage>> protobufCache);

  void SaveDeserializedPropertiesToOfflineCacheAsynchonized(
      const GameContextData& deserializedProperties) override {
    Save(false, &deserializedProperties);
  }
  void SaveUserToOfflineCacheAsynchronized() override { Save(true, nullptr); }
  void SaveAllDataToOfflineCacheAsynchronized() override { Save(false, nullptr); }
  void ClearFullCache(bool userDataOnly) override;

 private:
  class Files;

  void Save(bool onlyCacheUser, const GameContextData* deserializedProperties);

  Ref<GameContextController> _gameContextController;
  std::shared_ptr<Files> _files;
};

}  // namespace Tarnix::Core
