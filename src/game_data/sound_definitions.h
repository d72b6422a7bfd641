#pragma once

#include <string>

#include "base/ordered_map.h"
#include "client/context/game_context_model.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "protocol/messages/bingo/round/sound_definitions.gen.h"

namespace Tarnix::Game::Bingo {

/// A sound with interchangeable takes.
class SoundDefinition {
 public:
  explicit SoundDefinition(Ref<SoundDefinitionMessage> message) : _message(std::move(message)) {}

  const std::string& Key() const { return _message->key; }
  bool CanOverlap() const { return _message->canOverlap; }
  std::string GetRandomFileSuffix() const;

 private:
  Ref<SoundDefinitionMessage> _message;
};

/// Model "SoundDefinitionList".
class SoundDefinitionList final
    : public Core::GameContextModel<SoundDefinitionListMessage, SoundDefinitionList> {
 public:
  /// The prefix, usually a voice, and one of the key's takes. Empty for an unknown key.
  std::string MapKeyToFile(const std::string& key, const std::string& prefix) const;

 private:
  void HandleDataUpdated(const Ref<SoundDefinitionListMessage>& data) override;

  OrderedMap<std::string, SoundDefinition> _map;
};

/// Plays one of a sound definition's takes when its button is clicked, cutting off the take that it
/// played last.
class SoundDefinitionButtonClick final : public Behaviour {
 public:
  static void Describe(Fields<SoundDefinitionButtonClick>& fields);

  void OnWake() override;

 private:
  void HandleClick();

  Ref<Button> _button;  // the one on its object, taken as it wakes
  std::string _soundDefinitionKey;

  std::string _soundDefinitionPrefix;
  std::string _lastPlayedAudioFileName;
};

}  // namespace Tarnix::Game::Bingo
