#pragma once

#include <gmock/gmock.h>

#include <map>
#include <string>

#include "assets/manager/asset_manager.h"
#include "client/config/app_config.h"
#include "tests/support/client/client_test.h"
#include "tests/support/engine/built_content.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Testing {

/// Templates in a bundle that the game doesn't ship, so that a load of one waits for a download.
struct DownloadedArt {
  /// `shipped`: other files of the content, by path, that the game ships.
  explicit DownloadedArt(std::map<std::string, std::string> templates,
                         std::map<std::string, std::string> shipped = {}) {
    std::map<std::string, std::string> files = std::move(shipped);
    files["garden/bundle.yaml"] = "";
    for (auto& [name, text] : templates) files["garden/" + name + ".yaml"] = std::move(text);
    EXPECT_THAT(content.Build(files), ::testing::IsEmpty());
    content.TakeGameServerData();
  }

  /// Once the client has logged in: the asset layer with the server's manifests, and from then on
  /// every download takes a second.
  template <class Server>
  static void StartSlowDownloads(Server& server) {
    Spawn<Core::AssetManager>()->InitializeBeforeLogin();
    ASSERT_TRUE(RunUntil([] { return Core::AssetManager::Instance()->IsInitialized(); }));
    Core::AssetManager::Instance()->Initialize();
    ASSERT_TRUE(RunUntil([] { return Core::AssetManager::HasCachedManifest(); }));
    server.SetLatency(1);
  }

  /// Before the login: the asset layer asks the local server.
  static void UseLocalServer() {
    Core::Initialization::AppConfig::Instance()->UseServer("http://127.0.0.1:1");
  }

  BuiltContent content;
};

/// A client logged in to the local server, whose downloaded art each takes a second to come.
class LateArtClientTest : protected DownloadedArt, public ClientTest {
 protected:
  explicit LateArtClientTest(std::map<std::string, std::string> templates,
                             std::map<std::string, std::string> shipped = {})
      : DownloadedArt(std::move(templates), std::move(shipped)), ClientTest(content.Options()) {}

  void SetUp() override {
    UseLocalServer();
    StartClient();
    StartSlowDownloads(server);
  }
};

}  // namespace Tarnix::Testing
