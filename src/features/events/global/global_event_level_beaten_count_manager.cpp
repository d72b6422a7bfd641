#include "features/events/global/global_event_level_beaten_count_manager.h"

#include <limits>

#include "base/log.h"
#include "platform/device/device_utils.h"
#include "protocol/messages/core/assets/device_caches.gen.h"
#include "protocol/messages/core/collections.gen.h"

namespace Tarnix::LimitedTimeEvents::GlobalEvents {

std::string GlobalEventClientLevelBeatenCountManager::CachePath() {
  return Core::DeviceUtils::Instance()->PersistentDataPath() +
         "/globalEventClientLevelBeatenCount.pb";
}

GlobalEventClientLevelBeatenCountManager::GlobalEventClientLevelBeatenCountManager()
    : _messageCache(CachePath()) {}

Ref<GlobalEventClientLevelBeatenCountMessage>
GlobalEventClientLevelBeatenCountManager::LevelBeatenCountMessage(int promotionEventId) {
  if (_message && _message->promotionEventId == promotionEventId) return _message;
  // A record that was only asked of, and never counted in, is in no file: the file still holds
  // the event it held, which would otherwise start again from nothing here and lose its counts at
  // its next one.
  if ((!_message || _onlyAskedOf) && _messageCache.CacheExists()) {
    _message = _messageCache.ReadFromCache();
    _onlyAskedOf = false;
    if (_message && _message->promotionEventId == promotionEventId) return _message;
  }
  _message = New<GlobalEventClientLevelBeatenCountMessage>(promotionEventId);
  _onlyAskedOf = true;
  return _message;
}

int GlobalEventClientLevelBeatenCountManager::LevelBeatenCount(int promotionEventId, int levelId) {
  const auto counts = LevelBeatenCountMessage(promotionEventId)->levelBeatenCountDictionary;
  return counts ? counts->data.GetOr(levelId, 0) : 0;
}

void GlobalEventClientLevelBeatenCountManager::IncrementLevelBeatenCount(int promotionEventId,
                                                                         int levelId) {
  const auto message = LevelBeatenCountMessage(promotionEventId);
  if (!message->levelBeatenCountDictionary)
    message->levelBeatenCountDictionary = New<IntToIntDictionaryMessage>();
  // The count comes back from a file on the device: at the most an int holds it stays.
  int& count = message->levelBeatenCountDictionary->data[levelId];
  if (count < std::numeric_limits<int>::max()) ++count;
  // The whole record goes each time, so the next count that gets down catches this one up.
  _onlyAskedOf = false;
  if (!_messageCache.WriteToCache(message))
    Log::Warning("Could not keep global event {0}'s level counts in {1}", promotionEventId,
                 CachePath());
}

}  // namespace Tarnix::LimitedTimeEvents::GlobalEvents
