#pragma once

#include <string>

#include "core/lifecycle/singleton.h"

namespace Tarnix::Core {

/// Takes the game to the loading scene, and from there to a destination. Content names the scenes,
/// and gives the component a root object of its own, which it keeps across scene loads.
class SceneLoader final : public Singleton<SceneLoader> {
 public:
  static void Describe(Fields<SceneLoader>& fields);

  void ShowLoadingScene();
  /// Without a name it loads the default destination.
  void FinishLoading(std::string destinationScene = {});

  void OnWake() override;

  std::string loadingScene;
  std::string defaultDestinationScene;
};

}  // namespace Tarnix::Core
