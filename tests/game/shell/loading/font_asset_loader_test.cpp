#include "game/shell/loading/font_asset_loader.h"

#include <gmock/gmock.h>

#include "core/lifecycle/managed_singleton.h"
#include "core/scene/game_object_extensions.h"
#include "engine/text/font_asset.h"
#include "engine/ui/text_graphic.h"
#include "tests/assets/assets_test.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/client/client_test.h"
#include "tests/support/client/shared_constants_editor.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Core::Initialization {
namespace {

using namespace Testing;

/// A font in a bundle of its own.
class FontAssetLoaderTest : public AssetsTest {
 protected:
  FontAssetLoaderTest()
      : AssetsTest({
            {"fancy/bundle.yaml", ""},
            {"fancy/fancy.font.yaml",
             "file: /usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf"},
            {"fancy/light.font.yaml",
             "file: /usr/share/fonts/truetype/quicksand/Quicksand-Light.ttf"},
        }) {}

  static void ListFonts(std::vector<std::string> names, bool waitForThem) {
    EditSharedConstants().additionalFontAssets = std::move(names);
    EditSharedConstants().shouldLoadAdditionalFontAssetsBeforeGameStart = waitForThem;
  }
};

// The start waits for the server's fonts only when the server asks it to, and then until every
// one of them has loaded or failed: a font that can't be had must not hold the game back.
TEST_F(FontAssetLoaderTest, TheStartWaitsForEachListedFontUntilItHasLoadedOrFailed) {
  Boot();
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

// The loads are the start's, not the object's: one that goes inactive midway, as an object that
// holds start-up managers may, must not leave the start waiting for fonts that nobody loads.
TEST_F(FontAssetLoaderTest, FontsGoOnLoadingWhenTheLoadersObjectGoesInactive) {
  Boot();
  ListFonts({"fancy"}, /*waitForThem=*/true);
  const Ref<FontAssetLoader> loader = Spawn<FontAssetLoader>();
  loader->InitializeBeforeLogin();
  ASSERT_FALSE(loader->IsInitialized());
  loader->Owner().SetActive(false);
  EXPECT_TRUE(RunUntil([&] { return loader->IsInitialized(); }, 10));
}

// A restart after a lost connection ends the font loads of the run before it, even one still
// waiting for an asset manager, and loads the listed fonts again: the fonts that every font falls
// back on keep one of each, and none that the new run doesn't list.
TEST_F(FontAssetLoaderTest, ARestartEndsTheLoadsOfTheRunBeforeAndKeepsEachFontOnce) {
  const auto among = [](const std::string& name) {
    return std::ranges::count_if(FontAsset::GlobalFallbacks(),
                                 [&](const Ref<FontAsset>& font) { return font->Name() == name; });
  };
  const auto restart = [] {
    GameObjectExtensions::DestroyAllObjectsInScene();
    ManagedSingletonDictionary::DestroyAllManagedSingletons();
    RunFrames(2);
  };
  const auto bootAndLoad = [this](bool logIn) {
    StartAssets();
    if (logIn) ASSERT_TRUE(LogIn());
    Assets().Initialize();
    ASSERT_TRUE(RunUntil([] { return AssetManager::HasCachedManifest(); }));
    ListFonts({"fancy"}, /*waitForThem=*/true);
    const Ref<FontAssetLoader> loader = Spawn<FontAssetLoader>();
    loader->InitializeBeforeLogin();
    ASSERT_TRUE(RunUntil([&] { return loader->IsInitialized(); }, 10));
    RunFrames(5);
  };
  StartOffline();
  bootAndLoad(true);
  ASSERT_EQ(among("fancy"), 1);
  restart();
  ListFonts({"light"}, /*waitForThem=*/true);
  Spawn<FontAssetLoader>()->InitializeBeforeLogin();  // waits for an asset manager
  RunFrames(2);
  restart();
  bootAndLoad(false);  // the manifests it had are at hand
  EXPECT_EQ(among("fancy"), 1);
  EXPECT_EQ(among("light"), 0) << "a load of the run before the restart went on in the new run";
}

// A text binds itself to the served font of its font's name when it wakes. One put away while that
// font is still on its way binds itself once it is back, rather than keeping the font it had.
TEST_F(FontAssetLoaderTest, ATextPutAwayWhileItsFontLoadsTakesThatFontOnceItIsBack) {
  Boot();
  const Ref<SceneObject> label = SceneObject::Create("Label");
  label->SetActive(false);
  const Ref<SdfText> text = label->AddComponent<SdfText>();
  const Ref<FontAsset> stale = New<FontAsset>(FontFile());
  stale->SetName("fancy");
  text->SetFont(stale);
  label->AddComponent<UI::FontController>();
  label->SetActive(true);
  ASSERT_EQ(text->Font(), stale) << "the font is still on its way";
  label->SetActive(false);
  RunSeconds(2);
  label->SetActive(true);
  EXPECT_TRUE(RunUntil([&] { return text->Font() != stale; }, 10))
      << "the text kept the font that it had when it was put away";
  EXPECT_EQ(text->Font()->Name(), "fancy");
}

}  // namespace
}  // namespace Tarnix::Core::Initialization
