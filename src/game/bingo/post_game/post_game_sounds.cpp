/*
 * Looks up a key and prefix in the shared sound list and plays the resulting file as a sound
 * effect.
 */
#include "game/bingo/post_game/post_game_sounds.h"

#include "game_data/sound_definitions.h"
#include "input/audio/audio_controller.h"

namespace Tarnix::Game::Bingo::PostGameSounds {

void Play(const std::string& key, const std::string& prefix) {
  const std::string file = SoundDefinitionList::Instance()->MapKeyToFile(key, prefix);
  // An empty file name stops here and never reaches the audio controller.
  if (file.empty()) return;
  Core::AudioController::Instance()->PlaySFX(file, 1, 0, false, 1);
}

}  // namespace Tarnix::Game::Bingo::PostGameSounds
