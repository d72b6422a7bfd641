#pragma once

#include <gmock/gmock.h>

#include <map>
#include <string>

#include "assets/manager/asset_manager.h"
#include "base/strings.h"
#include "client/config/app_config.h"
#include "tests/support/client/client_test.h"
#include "tests/support/engine/built_content.h"

namespace Tarnix::Testing {

/// Content of its own, built by the real builder beside the game's own server data, which the
/// local server answers from.
struct OwnContent {
  explicit OwnContent(const std::map<std::string, std::string>& files) {
    EXPECT_THAT(content.Build(files), ::testing::IsEmpty());
    content.TakeGameServerData();
  }

  BuiltContent content;
};

/// A little content with bundles of every kind.
inline std::map<std::string, std::string> SampleFiles() {
  const std::string dot = "{size: 8, draw: '<circle cx=\"4\" cy=\"4\" r=\"4\"/>'}";
  return {
      {"lobby/door.yaml", "children: {Knob: {}}"},
      {"lobby/door_holder.yaml", "PrefabLoaderComponent: {prefabName: door}"},
      {"lobby/door_adapter.yaml", "LegacyPrefabLoaderAdapter: {prefabName: door}"},
      {"lobby/gate_holder.yaml", "PrefabLoaderComponent: {prefabName: gate}"},
      {"lobby/lost_door_adapter.yaml", "LegacyPrefabLoaderAdapter: {prefabName: no_such_door}"},
      {"lobby/door_state.yaml", R"(
Animator:
  graph:
    parameters: {Loaded: bool}
    states:
      Only:
        behaviours:
          - LoadPrefabStateMachineBehaviour:
              {prefabName: door, completionBoolParameter: Loaded, noParent: true}
)"},
      {"lobby/lost_door_state.yaml", R"(
Animator:
  graph:
    parameters: {Loaded: bool}
    states:
      Only:
        behaviours:
          - LoadPrefabStateMachineBehaviour:
              {prefabName: no_such_door, completionBoolParameter: Loaded, noParent: true}
)"},
      {"lobby/LoadingSpinner.yaml", ""},
      {"lobby/art.yaml", "coin: " + dot + "\ncoin_lod0: coin\nstar: coin\ndoor: coin"},
      {"lobby/sounds.yaml", "daub: {length: 0.01}"},
      {"lobby/shiny.mat.yaml", "color: white"},
      {"lobby/default_material.mat.yaml", "color: clear"},
      {"lobby/star_data.asset.yaml",
       "{type: SpriteData, spriteReference: star, materialReference: shiny}"},
      {"lobby/reel.asset.yaml", "{type: VideoClip, frames: [coin, star, door], frameRate: 10}"},
      {"lobby/blank_reel.asset.yaml", "{type: VideoClip, frames: []}"},
      {"sheet/art.yaml", "packed: " + dot},
      {"sheet/PackedSpriteCodex.codex.yaml", "folders: [sheet]"},
      {"near/bundle.yaml", "shipped: true"},
      {"near/porch.yaml", ""},
      {"shared/bundle.yaml", ""},
      {"shared/art.yaml", "wave: " + dot},
      {"harbour/bundle.yaml", "needs: [shared]"},
      {"harbour/quay.yaml", "Image: {sprite: wave}"},
      {"garden/bundle.yaml", ""},
      {"garden/gate.yaml", ""},
      {"garden/tile.asset.yaml",
       "{type: Mesh, surface: {positions: [[0, 0], [0, 1], [1, 0]], triangles: [0, 1, 2]}}"},
  };
}

/// The asset layer on content of its own, the sample's unless another is given, against the
/// local server.
class AssetsTest : protected OwnContent, public ClientTest {
 protected:
  explicit AssetsTest(const std::map<std::string, std::string>& files = SampleFiles())
      : OwnContent(files), ClientTest(content.Options()) {}

  void StartAssets() {
    Core::Initialization::AppConfig::Instance()->UseServer("http://127.0.0.1:1");
    Spawn<Core::AssetManager>()->InitializeBeforeLogin();
    ASSERT_TRUE(RunUntil([] { return Assets().IsInitialized(); }));
  }

  /// As start-up does it: the assets, the login, and then the server's manifests.
  void Boot() {
    StartOffline();
    StartAssets();
    ASSERT_TRUE(LogIn());
    Assets().Initialize();
    ASSERT_TRUE(RunUntil([] { return Core::AssetManager::HasCachedManifest(); }))
        << Assets().InitializeErrorMessage();
  }

  static Core::AssetManager& Assets() { return *Core::AssetManager::Instance(); }

  static Ref<Core::AssetLoadRequest> Await(Ref<Core::AssetLoadRequest> request) {
    EXPECT_TRUE(RunUntil([&] { return request->IsFinished(); }));
    return request;
  }

  /// The files fetched from the server since the last call, without folder or extension.
  std::vector<std::string> TakeDownloads() {
    std::vector<std::string> names;
    for (const std::string& url : std::exchange(server.downloads, {}))
      names.push_back(std::filesystem::path(url).stem());
    return names;
  }

  /// From now on the server answers with `reply` for addresses that contain `fragment`.
  void Answer(std::string fragment, HttpResponse reply) {
    server.interceptDownload = [fragment, reply](const HttpRequest& request) {
      return request.url.find(fragment) != std::string::npos ? std::optional(reply) : std::nullopt;
    };
  }
};

}  // namespace Tarnix::Testing
