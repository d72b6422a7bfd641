#pragma once

#include <string>

#include "core/lifecycle/managed_singleton.h"
#include "protocol/messages/core/assets/device_caches.gen.h"
#include "protocol/protobuf_cache.h"

namespace Tarnix::LimitedTimeEvents::GlobalEvents {

/// How often the player beat each level during one global event, kept in a file of the device.
/// The file holds one event: counting for another event replaces it.
class GlobalEventClientLevelBeatenCountManager final
    : public Core::ManagedSingleton<GlobalEventClientLevelBeatenCountManager> {
 public:
  static std::string CachePath();

  GlobalEventClientLevelBeatenCountManager();

  /// The event's record: the one held, else the file's, else a new one. The file is read once,
  /// and again only while the record held is a new one that nothing has been counted in.
  Ref<GlobalEventClientLevelBeatenCountMessage> LevelBeatenCountMessage(int promotionEventId);
  int LevelBeatenCount(int promotionEventId, int levelId);
  /// Writes the whole record afterwards.
  void IncrementLevelBeatenCount(int promotionEventId, int levelId);

 private:
  Ref<GlobalEventClientLevelBeatenCountMessage> _message;
  /// The record held was made new and nothing has been counted in it.
  bool _onlyAskedOf = false;
  ProtobufCache<GlobalEventClientLevelBeatenCountMessage> _messageCache;
};

}  // namespace Tarnix::LimitedTimeEvents::GlobalEvents
