#pragma once

#include <string>

// The post-game screens name their sounds by key; the server's sound list turns a key and a voice
// into a file.
namespace Tarnix::Game::Bingo::PostGameSounds {

/// At full volume, once. Silent for a key that the list lacks.
void Play(const std::string& key, const std::string& prefix = {});

}  // namespace Tarnix::Game::Bingo::PostGameSounds
