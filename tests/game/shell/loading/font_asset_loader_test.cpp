#include "game/shell/loading/font_asset_loader.h"

#include <gmock/gmock.h>

#include "assets/manager/asset_manager.h"
#include "client/config/app_config.h"
#include "engine/text/font_asset.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/client/client_test.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/engine/built_content.h"

namespace Tarnix::Core::Initialization {
namespace {

using namespace Testing;

/// A font in a bundle of its own, beside the game's server data.
struct FontContent {
  FontContent() {
    EXPECT_THAT(content.Build({
                    {"fancy/bundle.yaml", ""},
                    {"fancy/fancy.font.yaml",
                     "file: /usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf"},
                }),
                ::testing::IsEmpty());
    content.TakeGameServerData();
  }

  BuiltContent content;
};

class FontAssetLoaderTest : protected FontContent, public ClientTest {
 protected:
  FontAssetLoaderTest() : ClientTest(content.Options()) {}

  /// The asset manager with the server's manifests, as after the login.
  void StartAssets() {
    StartOffline();
    AppConfig::Instance()->UseServer("http://127.0.0.1:1");
    Spawn<AssetManager>()->InitializeBeforeLogin();
    ASSERT_TRUE(RunUntil([] { return AssetManager::Instance()->IsInitialized(); }));
    ASSERT_TRUE(LogIn());
    AssetManager::Instance()->Initialize();
    ASSERT_TRUE(RunUntil([] { return AssetManager::HasCachedManifest(); }));
  }

  static void ListFonts(std::vector<std::string> names, bool waitForThem) {
    EditSharedConstants().additionalFontAssets = std::move(names);
    EditSharedConstants().shouldLoadAdditionalFontAssetsBeforeGameStart = waitForThem;
  }
};

// The start waits for the server's fonts only when the server asks it to, and then until every
// one of them has loaded or failed: a font that can't be had must not hold the game back.
TEST_F(FontAssetLoaderTest, TheStartWaitsForEachListedFontUntilItHasLoadedOrFailed) {
  StartAssets();
  ExpectLoggedError("cannot be read");
  const Ref<FontAsset> blank = FontAsset::FromBakedWhenUsed([] { return std::string(); });
  EXPECT_FALSE(blank->HasCharacter(U'Q'));
  ListFonts({"fancy", "no_such_font"}, /*waitForThem=*/true);
  const Ref<FontAssetLoader> loader = Spawn<FontAssetLoader>();
  EXPECT_FALSE(loader->IsInitialized());
  loader->InitializeBeforeLogin();
  EXPECT_FALSE(loader->IsInitialized()) << "the fonts are still on their way";
  ASSERT_TRUE(RunUntil([&] { return loader->IsInitialized(); }, 10));
  EXPECT_FALSE(loader->InitializedFailed());
  EXPECT_EQ(loader->InitializeErrorMessage(), "");

  EXPECT_TRUE(blank->HasCharacter(U'Q')) << "every font falls back on the listed one now";

  // One pass per life: a second call starts nothing more.
  loader->Initialize();
  EXPECT_TRUE(loader->IsInitialized());

  ListFonts({"fancy"}, /*waitForThem=*/false);
  EXPECT_TRUE(Spawn<FontAssetLoader>()->IsInitialized()) << "nothing to wait for";
}

}  // namespace
}  // namespace Tarnix::Core::Initialization
