#pragma once

#include "client/context/game_context_data.h"

namespace Tarnix::Core {

/// The current record of one key of the game context, and how it is kept on the device.
class GameContextCacheComponent final : public Object {
  CacheDataType _cacheDataType;

 public:
  GameContextCacheComponent(CacheDataType cacheDataType, bool optional)
      : _cacheDataType(cacheDataType), _optional(optional) {}

  void Init(std::string propertyName);

  /// Not named after its type, as the type's name is used in the class before: C++ would take
  /// the one name for two things there.
  CacheDataType GetCacheDataType() const { return _cacheDataType; }
  /// Whether the offline cache is usable without it.
  bool Optional() const { return _optional; }

  bool IsVersionedSystemData() const { return _cacheDataType == CacheDataType::SDV; }
  bool IsSystemData() const { return _cacheDataType == CacheDataType::System; }
  bool IsUserData() const { return _cacheDataType == CacheDataType::User; }
  bool ShouldNotCache() const { return _cacheDataType == CacheDataType::None; }

  /// Whether a system-data version, which comes from outside, can be part of a file's name.
  static bool IsUsableVersion(std::string_view sdv);
  /// Throws `ArgumentError` for a version that isn't usable.
  std::string GetCachePathWithSDV(std::string_view sdv) const;

  /// Empty until it is loaded or received.
  Ref<ProtobufMessage> ModelMessage;
  /// The key, which `Init` sets.
  std::string PropertyName;

 private:
  bool _optional;
  std::string _persistentDataPath;
};

}  // namespace Tarnix::Core
