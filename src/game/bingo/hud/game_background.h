#pragma once

#include <string>

#include "base/static.h"
#include "core/lifecycle/disposable.h"

namespace Tarnix {
class SceneObject;
}

namespace Tarnix::Game::Bingo {

/// The picture behind a room, built from its name while the room loads.
// TODO(hud): the background template "game_background" and its preparation. Until then the room
// has none of its own.
class GameBackground final : public Core::IDisposable {
 public:
  explicit GameBackground(std::string name) : _name(std::move(name)) {}

  const std::string& Name() const { return _name; }
  void PrepareBackground() {}
  void Dispose() override {}

 private:
  std::string _name;
};

/// Makes the room's background from the template "game_background", from the pool first.
// TODO(hud): MakeGameBackground, with the error "Failed to instantiate prefab from factory {0}".
class GameBackgroundFactory final : public Object {
 public:
  static constexpr char kPrefabName[] = "game_background";

  /// The kept copy of the template, which is cloned when the pool has none.
  static Ref<SceneObject>& GameBackgroundPrefab() {
    static Static<Ref<SceneObject>> prefab;
    return *prefab;
  }
};

}  // namespace Tarnix::Game::Bingo
