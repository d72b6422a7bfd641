/*
 * Rebuilds a map from sound key to definition each time its data is updated, and answers a lookup
 * with the caller's prefix joined to a suffix picked at random.
 */
#include "game/bingo/audio/sound_definitions.h"

#include "base/format.h"
#include "engine/runtime/random.h"

namespace Tarnix::Game::Bingo {

std::string SoundDefinition::GetRandomFileSuffix() const {
  const auto& suffixes = _message->fileSuffixes;
  if (suffixes.empty()) return {};
  return suffixes[Random::Range(0, static_cast<int>(suffixes.size()))];
}

std::string SoundDefinitionList::MapKeyToFile(const std::string& key,
                                              const std::string& prefix) const {
  const SoundDefinition* definition = _map.Find(key);
  if (!definition) return {};
  return prefix + definition->GetRandomFileSuffix();
}

void SoundDefinitionList::HandleDataUpdated(const Ref<SoundDefinitionListMessage>& data) {
  _map.Clear();
  if (!data) return;
  for (const Ref<SoundDefinitionMessage>& definition : data->soundDefinitions) {
    if (!definition) continue;
    // When two definitions share a key the later one wins, since the earlier is removed before the
    // add.
    _map.Remove(definition->key);
    _map.Add(definition->key, SoundDefinition(definition));
  }
}

}  // namespace Tarnix::Game::Bingo
