/*
 * Turns a sound key into a file name, the prefix joined to a randomly drawn suffix, and plays it
 * when a button is clicked. The list rebuilds its map whenever its data is updated, and each click
 * looks its key up there afresh. A button remembers the file it played last so that its next sound
 * can replace it.
 */
#include "game_data/sound_definitions.h"

#include "base/format.h"
#include "core/scene/game_object_extensions.h"
#include "engine/runtime/random.h"
#include "engine/ui/controls/button.h"
#include "input/audio/audio_controller.h"

namespace Tarnix::Game::Bingo {

std::string SoundDefinition::GetRandomFileSuffix() const {
  const auto& suffixes = _message->fileSuffixes;
  // Without suffixes there is no index to draw, so the caller gets the bare prefix.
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
  // Clearing comes before the null check, so absent data leaves an empty map rather than old
  // definitions.
  _map.Clear();
  if (!data) return;
  for (const Ref<SoundDefinitionMessage>& definition : data->soundDefinitions) {
    if (!definition) continue;
    // Removing first lets the last definition win when a key occurs twice.
    _map.Remove(definition->key);
    _map.Add(definition->key, SoundDefinition(definition));
  }
}

void SoundDefinitionButtonClick::Describe(Fields<SoundDefinitionButtonClick>& fields) {
  fields.Required("soundDefinitionKey", &SoundDefinitionButtonClick::_soundDefinitionKey);
  fields.Optional("soundDefinitionPrefix", &SoundDefinitionButtonClick::_soundDefinitionPrefix);
}

void SoundDefinitionButtonClick::OnWake() {
  _button = Core::ComponentExtensions::GetRequiredComponent<Button>(*this);
  _button->onClick += Bind(this, &SoundDefinitionButtonClick::HandleClick);
}

void SoundDefinitionButtonClick::HandleClick() {
  if (_soundDefinitionKey.empty()) return;
  const std::string file =
      SoundDefinitionList::Instance()->MapKeyToFile(_soundDefinitionKey, _soundDefinitionPrefix);
  if (file.empty()) return;
  const auto audio = Core::AudioController::Instance();
  // Stop before play: the draw may repeat the last file, and the reverse order would then stop the
  // new sound.
  if (!_lastPlayedAudioFileName.empty()) audio->StopSFX(_lastPlayedAudioFileName);
  _lastPlayedAudioFileName = file;
  audio->PlaySFX(file, 1, 0);
}

REGISTER_TYPE(SoundDefinitionButtonClick);

}  // namespace Tarnix::Game::Bingo
