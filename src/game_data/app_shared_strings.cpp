/*
 * Hands each key to the string table and returns its text.
 */
#include "game_data/app_shared_strings.h"

#include "client/models/app_strings.h"

namespace Tarnix::Game {

std::string AppSharedStrings::Text(const char* key) {
  return Core::AppStrings::Instance()->StringForKey(key);
}

}  // namespace Tarnix::Game
