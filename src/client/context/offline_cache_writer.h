#pragma once

#include <functional>
#include <string>
#include <vector>

#include "client/context/game_context_data.h"
#include "protocol/protobuf_cache.h"

namespace Tarnix {
class GameContextMessage;
}

namespace Tarnix::Core {

class GameContextCacheComponent;

/// What a save reads of the game context that it keeps: the header, the version of its system data
/// and the models with their places on the device. The game context controller serves it, so the
/// writer knows nothing else of the controller.
class IOfflineCacheSource : public virtual Object {
 public:
  /// Empty until the first load or answer.
  virtual const Ref<GameContextMessage>& GetGameContextMessage() const = 0;
  virtual std::string SystemDataVersion() const = 0;
  virtual std::vector<Ref<GameContextCacheComponent>> CacheComponents() const = 0;
};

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
  /// Before the cache is read: a save that a kill cut short is put in place whole if it got as
  /// far as its header, and thrown away otherwise.
  virtual void FinishInterruptedSave() = 0;
};

/// Keeps nothing, with the offline cache off.
class DisabledOfflineCacheWriter final : public IOfflineCacheWriter {
 public:
  static constexpr bool kLogMethods = true;

  void SaveDeserializedPropertiesToOfflineCacheAsynchonized(const GameContextData&) override {
    LogCall("SaveDeserializedPropertiesToOfflineCacheAsynchonized");
  }
  void SaveUserToOfflineCacheAsynchronized() override {
    LogCall("SaveUserToOfflineCacheAsynchronized");
  }
  void SaveAllDataToOfflineCacheAsynchronized() override {
    LogCall("SaveAllDataToOfflineCacheAsynchronized");
  }
  void ClearFullCache(bool) override { LogCall("ClearFullCache"); }
  void FinishInterruptedSave() override { LogCall("FinishInterruptedSave"); }

 private:
  /// Where a call that keeps nothing would be told of; nothing is.
  void LogCall(std::string_view /*methodName*/) const {}
};

template <class T>
class DisabledProtobufCache final : public IProtobufCache<T> {
 public:
  Ref<T> ReadFromCache() override { return nullptr; }
  bool WriteToCache(const Ref<T>&) override { return true; }
  bool DeleteCache() override { return true; }
};

/// A file for each model, and then the header, which vouches for them: it is written only when all
/// of them were. A save writes its files beside the ones they replace, then its header beside the
/// header, and only then moves them into place, so that a kill at any moment leaves the models of
/// one save under their own header: the save before, or this one once its header is down.
class GCOfflineCacheWriter final : public IOfflineCacheWriter {
 public:
  /// How often a save that throws on its way to the folder is tried again, at once.
  static constexpr int kMaxNumberOfflineCacheAttempts = 3;

  /// `headerPath` is where `protobufCache` keeps the header.
  GCOfflineCacheWriter(IOfflineCacheSource& gameContext,
                       std::shared_ptr<IProtobufCache<GameContextMessage>> protobufCache,
                       std::string headerPath);

  void SaveDeserializedPropertiesToOfflineCacheAsynchonized(
      const GameContextData& deserializedProperties) override {
    Save(false, &deserializedProperties);
  }
  void SaveUserToOfflineCacheAsynchronized() override { Save(true, nullptr); }
  void SaveAllDataToOfflineCacheAsynchronized() override { Save(false, nullptr); }
  void ClearFullCache(bool userDataOnly) override;
  void FinishInterruptedSave() override;

  /// Told of each change that a save makes to the folder, on the writer's thread, before it is
  /// made: the moments where a kill could fall. Empty for none.
  static void WatchChanges(std::function<void(const std::string& path)> watch);

 private:
  class Files;

  void Save(bool onlyCacheUser, const GameContextData* deserializedProperties);
  /// Says that the game has gone on past what is kept, which no save can follow.
  void LeaveBehind();

  /// The controller's header, which is empty before the first load or answer.
  const Ref<::Tarnix::GameContextMessage>& GetGameContextMessage() const;
  /// The header's system-data version.
  std::string SystemDataVersion() const;

  Ref<IOfflineCacheSource> _gameContextController;
  /// The folder, the header's cache and the one lock, with what the saves carry from one to the
  /// next: the saves share them on the writer's thread, and finish after a later start's writer
  /// has replaced this one.
  std::shared_ptr<Files> _files;
};

}  // namespace Tarnix::Core
