#include "assets/pools/object_pool.h"
#include "assets/sprites/packed_sprite_codex.h"
#include "assets/sprites/picture_loads.h"
#include "assets/sprites/sprite_behaviour_extensions.h"
#include "assets/surfaces/material_loader.h"
#include "assets/surfaces/mesh_loader.h"
#include "assets/surfaces/texture_loader.h"
#include "client/context/game_context_cdn.h"
#include "core/time/time_utils.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/shader.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/net/http_message.h"
#include "engine/storage/files.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "platform/device/device_utils.h"
#include "tests/assets/assets_test.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/client/shared_constants_editor.h"

namespace Tarnix::Testing {
namespace {

using namespace Core;
using Sprites = SpriteBehaviourExtensions;
using ::testing::ElementsAre;

class SpritesTest : public AssetsTest {
 protected:
  void SetUp() override {
    StartAssets();
    image = Spawn<Image>();
    Sprites::LoadFailed() +=
        Closure([this](const std::string& report) { reports.push_back(report); });
  }

  Ref<Image> image;
  std::vector<bool> results;
  std::vector<std::string> reports;
  const Sprites::Callback record = Closure([this](bool applied) { results.push_back(applied); });
};

TEST_F(SpritesTest, BuiltInSpritesArriveInsideTheCall) {
  Sprites::AsyncLoadSprite(image, "", record);
  Sprites::AsyncLoadSprite(image, "missing", record);
  EXPECT_FALSE(image->IsEnabled());
  EXPECT_THAT(reports, ElementsAre("missing|assetLoad"));

  Sprites::AsyncLoadSprite(image, "coin", record);
  EXPECT_TRUE(image->IsEnabled() && !image->GetMaterial());
  Sprites::AsyncLoadSprite(image, "icons/star.png", record);
  EXPECT_EQ(image->GetMaterial()->Name(), "shiny");
  EXPECT_THAT(results, ElementsAre(false, true, true));

  const auto button = image->Owner().AddComponent<Button>();
  Sprites::AsyncLoadSprites(button, "door", "packed", "missing");
  EXPECT_EQ(image->GetSprite()->Name(), "door");
  EXPECT_EQ(button->GetSpriteState().pressed->Name(), "packed");
}

// A listener to the failures that fails is logged, and the load still answers, takes its spinner
// away and ends, where the routine ended with it: the image stayed hidden under a spinner for good
// and whoever asked heard nothing.
TEST_F(SpritesTest, AFailureWhoseListenerFailsStillAnswers) {
  ExpectLoggedError("The report failed");
  const Subscription failing = Sprites::LoadFailed().Subscribe(
      Closure([](const std::string&) { throw Error("The report failed"); }));
  const auto load = Sprites::AsyncLoadSprite(image, "missing", record, true);
  ASSERT_TRUE(RunUntil([&] { return !load->IsRunning(); }, 60));
  EXPECT_THAT(results, ElementsAre(false));
  EXPECT_THAT(reports, ElementsAre("missing|assetLoad"));
  EXPECT_EQ(image->Owner().ChildCount(), 0);
}

TEST_F(SpritesTest, ASpinnerTurnsWhileABundleComes) {
  Sprites::AsyncLoadSprite(image, "wave", record, true);
  EXPECT_EQ(image->Owner().ChildCount(), 1);
  const auto doomed = Spawn<Image>();
  Sprites::AsyncLoadSprite(doomed, "wave", record, true);
  Destroy(doomed->Owner());
  ASSERT_TRUE(RunUntil([&] { return results.size() == 2; }));
  EXPECT_THAT(results, ::testing::UnorderedElementsAre(true, false));
  EXPECT_EQ(image->Owner().ChildCount(), 0);
  EXPECT_TRUE(ObjectPoolFactory::GetObjectPool()->HasObject("loading_spinner.prefab"));
}

// A spinner's load whose handle is stopped leaves its note for the next load onto the same image,
// which takes the spinner away; the note of an image that went instead goes at the next load
// anywhere, rather than stay for the rest of the run.
TEST_F(SpritesTest, AStoppedSpinnerLoadIsForgottenWithItsImage) {
  const size_t noted = SpriteBehaviourExtensions::SpinnersNoted();
  const auto doomed = Spawn<Image>();
  Sprites::AsyncLoadSprite(doomed, "wave", record, true)->Stop();
  Sprites::AsyncLoadSprite(image, "wave", record, true)->Stop();
  EXPECT_EQ(SpriteBehaviourExtensions::SpinnersNoted(), noted + 2);
  Destroy(doomed->Owner());
  RunFrames(2);
  Sprites::AsyncLoadSprite(image, "wave", record, true);
  ASSERT_TRUE(RunUntil([&] { return results.size() == 1; }));
  EXPECT_EQ(SpriteBehaviourExtensions::SpinnersNoted(), noted);
  EXPECT_EQ(image->Owner().ChildCount(), 0) << "the stopped load's spinner went with the next";
}

// A picture asked for in place of one still on its way keeps its spinner until it arrives itself:
// the earlier one, landing first, takes away only its own.
TEST_F(SpritesTest, ASpinnerStaysUntilItsOwnPictureArrives) {
  const std::filesystem::path file = DataFolder() / "picture.png";
  Bitmap(3, 2).SavePng(file);
  Answer("news", HttpResponse::Reply(200, Files::Read(file).value()));
  Sprites::AsyncLoadSpriteFromURL(image, "https://news/picture.png", record, true);
  Sprites::AsyncLoadSprite(image, "wave", record, true);
  EXPECT_EQ(image->Owner().ChildCount(), 1);
  ASSERT_TRUE(RunUntil([&] { return results.size() == 1; }));
  EXPECT_EQ(image->Owner().ChildCount(), 1) << "the spinner of the picture still on its way";
  ASSERT_TRUE(RunUntil([&] { return results.size() == 2; }));
  EXPECT_THAT(results, ElementsAre(false, true));
  EXPECT_EQ(image->GetSprite()->Name(), "wave");
  EXPECT_EQ(image->Owner().ChildCount(), 0);
}

// An image used again for another picture, or for none, keeps it even when the one asked for
// before arrives later: that one answers that it was not applied. A packed picture asked for
// meanwhile shows at once, though the load it replaced had hidden the image.
TEST_F(SpritesTest, APictureStillOnItsWayGivesWayToTheOneAskedForAfterIt) {
  const auto row = Spawn<Image>();
  const auto packedRow = Spawn<Image>();
  Sprites::AsyncLoadSprite(image, "wave", record, true);
  Sprites::AsyncLoadSprite(row, "wave", record, true);
  Sprites::AsyncLoadSprite(packedRow, "wave", record, true);
  Sprites::AsyncLoadSprite(image, "coin", record);
  Sprites::AsyncLoadSprite(row, "", record);
  Sprites::AsyncLoadSprite(packedRow, "icons/packed.png", record);
  EXPECT_TRUE(packedRow->IsEnabled());
  ASSERT_TRUE(RunUntil([&] { return results.size() == 5; }));
  RunFrames(3);
  EXPECT_EQ(image->GetSprite()->Name(), "coin");
  EXPECT_FALSE(row->GetSprite()) << "no picture was asked for last";
  EXPECT_FALSE(row->IsEnabled());
  EXPECT_EQ(packedRow->GetSprite()->Name(), "packed");
  EXPECT_TRUE(packedRow->IsEnabled());
  EXPECT_THAT(results, ElementsAre(true, true, false, false, false));
}

// A view's pictures stopped as it is put away: the one still on its way starts again as the view
// is back, and shows without the stopped load's spinner, where it stayed hidden under it for good;
// one that had landed stays as it is.
TEST_F(SpritesTest, APicturePutAwayOnItsWayComesOnceItIsBack) {
  PictureLoads pictures;
  const auto landed = Spawn<Image>();
  pictures.Load(landed, "coin");
  pictures.Load(image, "wave", true);
  EXPECT_FALSE(image->IsEnabled()) << "hidden while it comes";
  pictures.PutAway();
  RunFrames(5);
  pictures.BringBack();
  ASSERT_TRUE(RunUntil([&] { return image->IsEnabled(); }));
  EXPECT_EQ(image->GetSprite()->Name(), "wave");
  EXPECT_EQ(image->Owner().ChildCount(), 0) << "the stopped load's spinner stays";
  EXPECT_EQ(landed->GetSprite()->Name(), "coin");
}

// A view's pictures tell it when each lands; the loads still on their way as the view goes stop
// with it, so that none lands on what it left, nor calls back into it.
TEST_F(SpritesTest, PicturesOnTheirWayStopAsTheirViewGoes) {
  const auto gone = Spawn<Image>();
  {
    PictureLoads pictures;
    pictures.Load(gone, "wave", true, false, record);
    EXPECT_FALSE(gone->IsEnabled()) << "hidden while it comes";
  }
  RunFrames(10);
  EXPECT_TRUE(results.empty()) << "a load whose view had gone called back";
  EXPECT_FALSE(gone->GetSprite()) << "a load whose view had gone landed";

  PictureLoads pictures;
  pictures.Load(image, "wave", true, false, record);
  pictures.Load(nullptr, "coin", false, false, record);  // a view without the image
  ASSERT_TRUE(RunUntil([&] { return !results.empty(); }));
  EXPECT_THAT(results, ElementsAre(true));
  EXPECT_EQ(image->GetSprite()->Name(), "wave");
}

// An image of a kept view puts its template's picture back when its next user names none, even
// after a picture that could not be had hid it, and a picture still on its way then never lands;
// a template without a picture shows none; the plain load leaves the last user's picture there.
TEST_F(SpritesTest, AKeptViewsImageShowsItsTemplatesPictureWhenTheNextUserNamesNone) {
  Sprites::AsyncLoadSprite(image, "door");  // as the template has it
  Sprites::AsyncLoadSpriteOrTemplate(image, "coin", record);
  EXPECT_EQ(image->GetSprite()->Name(), "coin");
  Sprites::AsyncLoadSpriteOrTemplate(image, "", record);
  EXPECT_EQ(image->GetSprite()->Name(), "door");

  Sprites::AsyncLoadSpriteOrTemplate(image, "missing", record);
  EXPECT_FALSE(image->IsEnabled());
  Sprites::AsyncLoadSpriteOrTemplate(image, "", record);
  EXPECT_TRUE(image->IsEnabled());
  EXPECT_EQ(image->GetSprite()->Name(), "door");

  Sprites::AsyncLoadSpriteOrTemplate(image, "wave", record, true);
  Sprites::AsyncLoadSpriteOrTemplate(image, "", record);
  ASSERT_TRUE(RunUntil([&] { return results.size() == 3; }));
  RunFrames(3);
  EXPECT_EQ(image->GetSprite()->Name(), "door") << "the wave landed over it";
  EXPECT_TRUE(image->IsEnabled());
  EXPECT_THAT(results, ElementsAre(true, false, false)) << "an empty name calls nothing back";

  // One whose template leaves the picture to the data shows none, not a plain square.
  const auto bare = Spawn<Image>();
  Sprites::AsyncLoadSpriteOrTemplate(bare, "coin");
  Sprites::AsyncLoadSpriteOrTemplate(bare, "");
  EXPECT_FALSE(bare->GetSprite());
  EXPECT_FALSE(bare->IsEnabled());
  Sprites::AsyncLoadSpriteOrTemplate(bare, "icons/packed.png");
  EXPECT_TRUE(bare->IsEnabled()) << "a packed picture, found at once, shows it again";

  const auto plain = Spawn<Image>();
  Sprites::AsyncLoadSprite(plain, "coin");
  Sprites::AsyncLoadSprite(plain, "");
  EXPECT_EQ(plain->GetSprite()->Name(), "coin");
}

/// A player's picture that lands once `*land` is set.
Routine PictureLandingWhen(const bool* land, Ref<Image> target, Ref<Sprite> picture) {
  co_await Wait([land] { return *land; });
  if (target) target->SetSprite(picture);
}

// A kept view's image asked for the next player's picture shows its template's picture while that
// one is on its way, never the last player's; one whose template has none shows nothing meanwhile,
// and the picture once it lands.
TEST_F(SpritesTest, AKeptViewsImageShowsItsTemplatesPictureWhileTheNextPlayersComes) {
  const auto source = Spawn<Image>();
  Sprites::AsyncLoadSprite(source, "coin");
  const Ref<Sprite> face = source->GetSprite();
  ASSERT_TRUE(face);
  bool land = false;
  const auto saved = Sprites::ProfilePictureHook();
  Sprites::ProfilePictureHook() =
      Closure([&land, face](std::string, std::string, Ref<Image> target, std::string, bool) {
        return PictureLandingWhen(&land, std::move(target), face);
      });
  Sprites::AsyncLoadSprite(image, "door");  // as the template has it
  const auto bare = Spawn<Image>();

  Sprites::AsyncLoadFBSprite(image, "fb-a", "", "square");
  land = true;
  RunFrames(2);
  EXPECT_EQ(image->GetSprite(), face);
  land = false;
  Sprites::AsyncLoadFBSprite(image, "fb-b", "", "square");
  Sprites::AsyncLoadFBSprite(bare, "fb-b", "", "square");
  ASSERT_TRUE(image->GetSprite());
  EXPECT_EQ(image->GetSprite()->Name(), "door") << "the last player's picture by the next one";
  EXPECT_FALSE(bare->IsEnabled()) << "a plain square where the picture will be";
  land = true;
  RunFrames(2);
  EXPECT_EQ(image->GetSprite(), face);
  EXPECT_TRUE(image->IsEnabled());
  EXPECT_EQ(bare->GetSprite(), face);
  EXPECT_TRUE(bare->IsEnabled()) << "the picture landed hidden";
  Sprites::ProfilePictureHook() = saved;
}

// A sprite renderer of a kept view does the same, with its shared material.
TEST_F(SpritesTest, AKeptViewsSpriteRendererShowsItsTemplatesPictureWhenTheNextUserNamesNone) {
  const auto renderer = Spawn<SpriteRenderer>();
  Sprites::AsyncLoadSprite(renderer, "door");  // as the template has it
  const Ref<Material> material = renderer->SharedMaterial();
  Sprites::AsyncLoadSpriteOrTemplate(renderer, "coin", record);
  EXPECT_EQ(renderer->GetSprite()->Name(), "coin");
  Sprites::AsyncLoadSpriteOrTemplate(renderer, "missing", record);
  EXPECT_FALSE(renderer->IsEnabled());
  Sprites::AsyncLoadSpriteOrTemplate(renderer, "", record);
  EXPECT_EQ(renderer->GetSprite()->Name(), "door");
  EXPECT_EQ(renderer->SharedMaterial(), material);
  EXPECT_TRUE(renderer->IsEnabled());

  const auto bare = Spawn<SpriteRenderer>();
  Sprites::AsyncLoadSpriteOrTemplate(bare, "coin");
  Sprites::AsyncLoadSpriteOrTemplate(bare, "");
  EXPECT_FALSE(bare->GetSprite());
  EXPECT_FALSE(bare->IsEnabled());
  ASSERT_TRUE(RunUntil([&] { return results.size() == 2; }));
  EXPECT_THAT(results, ElementsAre(true, false));
}

// A kept view stops its picture's load when it is taken again, as the free power-ups' notice does:
// the template's picture that the next user's empty name puts back shows without the stopped
// load's spinner, which no later load is there to take away.
TEST_F(SpritesTest, AKeptViewsTemplatePictureShowsWithoutAStoppedLoadsSpinner) {
  Sprites::AsyncLoadSprite(image, "door");  // as the template has it
  Sprites::AsyncLoadSpriteOrTemplate(image, "wave", record, true)->Stop();
  EXPECT_EQ(image->Owner().ChildCount(), 1);
  Sprites::AsyncLoadSpriteOrTemplate(image, "", record);
  EXPECT_EQ(image->GetSprite()->Name(), "door");
  EXPECT_TRUE(image->IsEnabled());
  RunFrames(3);
  EXPECT_EQ(image->Owner().ChildCount(), 0) << "the stopped load's spinner turned over it";
}

// A kept view that stops its picture's load and asks for a packed one, or for none, as the
// pathfinding introduction does when it is taken again, shows no spinner of the stopped load.
TEST_F(SpritesTest, APackedPictureOrNoneInPlaceOfAStoppedLoadTakesItsSpinnerAway) {
  const auto none = Spawn<Image>();
  const auto button = Spawn<Image>()->Owner().AddComponent<Button>();
  const auto buttonImage = button->GetComponent<Image>();
  Sprites::AsyncLoadSprite(image, "wave", record, true)->Stop();
  Sprites::AsyncLoadSprite(none, "wave", record, true)->Stop();
  Sprites::AsyncLoadSprite(buttonImage, "wave", record, true)->Stop();
  EXPECT_EQ(image->Owner().ChildCount(), 1);
  Sprites::AsyncLoadSprite(image, "icons/packed.png", record);
  Sprites::AsyncLoadSprite(none, "", record);
  Sprites::AsyncLoadSprites(button, "icons/packed.png", "", "");
  RunFrames(3);
  EXPECT_EQ(button->Owner().ChildCount(), 0) << "the stopped load's spinner turned over the button";
  EXPECT_EQ(image->GetSprite()->Name(), "packed");
  EXPECT_EQ(image->Owner().ChildCount(), 0) << "the stopped load's spinner turned over it";
  EXPECT_EQ(none->Owner().ChildCount(), 0) << "the stopped load's spinner turned over nothing";
  EXPECT_FALSE(none->IsEnabled());
}

// A load whose handle is stopped never lands: it stays noted while its image lasts, so that a
// picture found at once there afterwards shows the image that it hid, and its note goes with the
// image, so that a new object given the image's identity is taken for no target of it. The same
// holds for a button's pictures.
TEST_F(SpritesTest, AStoppedLoadIsForgottenWithItsTarget) {
  Sprites::AsyncLoadSprite(image,
                           "coin");  // arrives inside the call, as every load, sweeping the notes
  const size_t noted = Sprites::LoadsNoted();
  Sprites::AsyncLoadSprite(image, "wave", record)->Stop();
  EXPECT_FALSE(image->IsEnabled());
  Sprites::AsyncLoadSprite(image, "icons/packed.png", record);
  EXPECT_TRUE(image->IsEnabled()) << "the stopped load had hidden it";

  const auto doomed = Spawn<Image>();
  const auto doomedButton = Spawn<Image>()->Owner().AddComponent<Button>();
  Sprites::AsyncLoadSprite(doomed, "wave", record)->Stop();
  Sprites::AsyncLoadSprites(doomedButton, "wave", "wave", "", record)->Stop();
  EXPECT_EQ(Sprites::LoadsNoted(), noted + 3);
  Destroy(doomed->Owner());
  Destroy(doomedButton->Owner());
  RunFrames(2);
  Sprites::AsyncLoadSprite(image, "wave", record);
  ASSERT_TRUE(RunUntil([&] { return results.size() == 2; }));
  EXPECT_EQ(Sprites::LoadsNoted(), noted) << "the gone targets' notes went with the next load";
  EXPECT_THAT(results, ElementsAre(true, true)) << "the stopped loads call nothing back";
}

// A picture that could not be had hides its image; a packed one asked for there afterwards shows
// it again, where the image stayed hidden under the packed picture, as a pooled prize cell did on
// the next card after a prize whose picture had failed. Its note still goes with the image.
TEST_F(SpritesTest, APackedPictureAfterOneThatFailedShowsItsImage) {
  Sprites::AsyncLoadSprite(image, "coin");  // sweeps the notes
  const size_t noted = Sprites::LoadsNoted();
  const auto doomed = Spawn<Image>();
  Sprites::AsyncLoadSprite(image, "missing", record);
  Sprites::AsyncLoadSprite(doomed, "missing", record);
  EXPECT_FALSE(image->IsEnabled());
  Sprites::AsyncLoadSprite(image, "icons/packed.png", record);
  EXPECT_EQ(image->GetSprite()->Name(), "packed");
  EXPECT_TRUE(image->IsEnabled()) << "the failed load had hidden it";
  EXPECT_THAT(results, ElementsAre(false, false, true));

  Destroy(doomed->Owner());
  RunFrames(2);
  Sprites::AsyncLoadSprite(image, "coin");
  EXPECT_EQ(Sprites::LoadsNoted(), noted) << "the gone image's note went with the next load";
}

// A picture shows once it has landed, and a load of another one that fails or is stopped leaves
// the image hidden over the sprite it held, which it then doesn't show.
TEST_F(SpritesTest, AnImageShowsAPictureOnlyWhileItIsNotHidden) {
  const auto renderer = Spawn<SpriteRenderer>();
  EXPECT_FALSE(Sprites::ShowsPicture(*image, "icons/coin.png"));
  Sprites::AsyncLoadSprite(image, "icons/coin.png");
  Sprites::AsyncLoadSprite(renderer, "coin");
  EXPECT_TRUE(Sprites::ShowsPicture(*image, "icons/coin.png"));
  EXPECT_TRUE(Sprites::ShowsPicture(*renderer, "coin.png"));
  EXPECT_FALSE(Sprites::ShowsPicture(*image, "door")) << "another picture";
  EXPECT_FALSE(Sprites::ShowsPicture(*image, ""));

  Sprites::AsyncLoadSprite(image, "missing");
  Sprites::AsyncLoadSprite(renderer, "wave")->Stop();
  EXPECT_EQ(image->GetSprite()->Name(), "coin");
  EXPECT_FALSE(Sprites::ShowsPicture(*image, "coin"));
  EXPECT_FALSE(Sprites::ShowsPicture(*renderer, "coin"));
}

// A button asked for again keeps the second set of pictures when the first arrives later, and so
// does its image when a picture on its way there is replaced by the button's background.
TEST_F(SpritesTest, AButtonsPicturesStillOnTheirWayGiveWayToThoseAskedForAfterThem) {
  const auto button = image->Owner().AddComponent<Button>();
  const auto other = Spawn<Image>();
  const auto otherButton = other->Owner().AddComponent<Button>();
  Sprites::AsyncLoadSprites(button, "wave", "wave", "", record);
  Sprites::AsyncLoadSprites(button, "door", "packed", "");
  Sprites::AsyncLoadSprite(other, "wave", record, true);
  Sprites::AsyncLoadSprites(otherButton, "icons/packed.png", "", "");
  EXPECT_EQ(image->GetSprite()->Name(), "door");
  EXPECT_TRUE(other->IsEnabled());

  ASSERT_TRUE(RunUntil([&] { return results.size() == 2; }));
  RunFrames(3);
  EXPECT_EQ(image->GetSprite()->Name(), "door");
  EXPECT_EQ(button->GetSpriteState().pressed->Name(), "packed");
  EXPECT_EQ(other->GetSprite()->Name(), "packed");
  EXPECT_THAT(results, ::testing::UnorderedElementsAre(true, false));
}

TEST_F(SpritesTest, WebPicturesAreCachedUntilAMemoryWarningAndFilesAreRefused) {
  const std::filesystem::path file = DataFolder() / "picture.png";
  Bitmap(3, 2).SavePng(file);
  Sprites::AsyncLoadSpriteFromURL(image, Url::FromFilePath(file.string()), record);
  EXPECT_THAT(results, ElementsAre(false));

  Answer("picture", HttpResponse::Reply(200, Files::Read(file).value()));
  const auto load = [&] {
    return Sprites::AsyncLoadSpriteFromURL(image, "https://news/picture.png", record, false, true);
  };
  load();
  ASSERT_TRUE(RunUntil([&] { return image->IsEnabled(); }));
  EXPECT_EQ(image->GetSprite()->Area().width, 3);
  EXPECT_FALSE(load()->IsRunning());
  DeviceUtils::DidReceiveMemoryWarning()();
  EXPECT_TRUE(load()->IsRunning());
}

// A download that fails leaves the image hidden and says why; one slower than the server's
// tracking limit says so once and still arrives.
TEST_F(SpritesTest, FailedAndSlowWebPicturesAreReported) {
  Answer("gone", HttpResponse::Reply(404));
  Sprites::AsyncLoadSpriteFromURL(image, "https://news/gone.png", record);
  ASSERT_TRUE(RunUntil([&] { return results.size() == 1; }));
  EXPECT_FALSE(image->IsEnabled());
  EXPECT_THAT(reports, ElementsAre("https://news/gone.png|loadFromUrl|textureFail"));

  const std::filesystem::path file = DataFolder() / "picture.png";
  Bitmap(3, 2).SavePng(file);
  const HttpResponse picture = HttpResponse::Reply(200, Files::Read(file).value());
  EditSharedConstants().loadAssetTrackingTimeout = 1;
  Answer("slow", picture);
  server.SetLatency(0.2);
  reports.clear();
  Sprites::AsyncLoadSpriteFromURL(image, "https://news/slow.png", record);
  ASSERT_TRUE(RunUntil([&] { return results.size() == 2; }));
  RunFrames(3);
  EXPECT_TRUE(image->IsEnabled());
  EXPECT_THAT(results, ElementsAre(false, true));
  EXPECT_THAT(reports, ElementsAre("https://news/slow.png|loadFromUrlTimeout"));
}

TEST_F(SpritesTest, PackedSheetsNeedNoRoutineAndExpire) {
  EXPECT_TRUE(Is<NullCoroutineHelper>(Sprites::AsyncLoadSprite(image, "icons/packed.png", record)));
  EXPECT_EQ(image->GetSprite()->Name(), "packed");
  RunSeconds(3);
  EXPECT_FALSE(PackedSpriteCodex::Instance().RemoveExpiredReferenceSets(5));
  EXPECT_TRUE(PackedSpriteCodex::Instance().RemoveExpiredReferenceSets(1));
  RunFrames();
  EXPECT_FALSE(SceneObject::Find("sheet_packed_sprites(Clone)"));
}

// The server's clock may be anywhere in the range, and then at the other end at the next reply: a
// sheet last used under one correction is simply old under the other.
TEST_F(SpritesTest, APackedSheetExpiresAcrossAClockThatSwungFromEndToEnd) {
  const int64_t skew = TimeUtils::TimeSkew();
  TimeUtils::SetTimeSkew(INT64_MIN);
  Sprites::AsyncLoadSprite(image, "icons/packed.png", record);
  TimeUtils::SetTimeSkew(INT64_MAX);
  EXPECT_TRUE(PackedSpriteCodex::Instance().RemoveExpiredReferenceSets(5));
  TimeUtils::SetTimeSkew(skew);
  RunFrames();
  EXPECT_FALSE(SceneObject::Find("sheet_packed_sprites(Clone)"));
}

// A sheet whose instance went with its parent, as at a restart, is loaded again when next asked
// for, rather than read as a sheet without sprites that each lookup keeps from expiring.
TEST_F(SpritesTest, APackedSheetDestroyedUnderTheCodexIsLoadedAgain) {
  Sprites::AsyncLoadSprite(image, "icons/packed.png", record);
  Destroy(*SceneObject::Find("sheet_packed_sprites(Clone)"));
  RunFrames();
  image->SetSprite(nullptr);
  EXPECT_TRUE(Is<NullCoroutineHelper>(Sprites::AsyncLoadSprite(image, "icons/packed.png", record)));
  ASSERT_TRUE(image->GetSprite());
  EXPECT_EQ(image->GetSprite()->Name(), "packed");
  EXPECT_TRUE(SceneObject::Find("sheet_packed_sprites(Clone)"));
}

// A sheet's instance without its list of sprites, as one whose component failed to load, serves no
// sprite: it goes at once, where it stayed in the scene for good, one more after each expiry.
TEST_F(SpritesTest, ASheetWithoutItsListOfSpritesLeavesNoInstanceBehind) {
  const Ref<SceneObject> listless = SceneObject::Create("listless sheet");
  ASSERT_TRUE(ObjectPoolFactory::GetObjectPool()->AddObject(listless, "sheet_packed_sprites", 1));
  EXPECT_FALSE(PackedSpriteCodex::Instance().GetPackedSpriteReferenceIfAvailable("packed"));
  RunFrames();
  EXPECT_FALSE(listless);
  RunSeconds(3);
  EXPECT_TRUE(PackedSpriteCodex::Instance().RemoveExpiredReferenceSets(1));
  ASSERT_TRUE(PackedSpriteCodex::Instance().GetPackedSpriteReferenceIfAvailable("packed"));
}

// The asset manager's idle collection reaches the packed sheets too, though they stand above it.
TEST_F(SpritesTest, TheManagersCollectionLetsGoOfExpiredPackedSheets) {
  Sprites::AsyncLoadSprite(image, "icons/packed.png", record);
  RunSeconds(3);
  Assets().UnloadAssetsPastUnloadTime(5, false);
  RunFrames();
  EXPECT_TRUE(SceneObject::Find("sheet_packed_sprites(Clone)"));
  Assets().UnloadAssetsPastUnloadTime(1, false);
  RunFrames();
  EXPECT_FALSE(SceneObject::Find("sheet_packed_sprites(Clone)"));
}

TEST_F(SpritesTest, MaterialsAreLoadedSavedAndRestored) {
  const auto renderer = Spawn<SpriteRenderer>();
  MaterialLoader::LoadMaterialWithRenderer("shiny", renderer);
  MaterialCache cache(&renderer->Owner());
  cache.Save("idle", false);
  renderer->SetSharedMaterial(New<Material>());
  cache.Save("idle", false);
  cache.Restore("idle");
  EXPECT_EQ(renderer->SharedMaterial()->Name(), "shiny");
}

// A renderer without a material is drawn clear while its own comes, and stays so when it can't be
// had, the callback hearing none. Without a renderer nothing is asked and nothing called back.
TEST_F(SpritesTest, ARendererWithoutAMaterialWaitsClearAndStaysSoWhenItsOwnFails) {
  std::vector<std::string> heard;
  const auto note = Closure([&](const Ref<Material>& material) {
    heard.push_back(material ? material->Name() : "none");
  });
  const auto renderer = Spawn<SpriteRenderer>();
  ASSERT_FALSE(renderer->SharedMaterial());
  MaterialLoader::LoadMaterialWithRenderer("no_such_material", renderer, note);
  ASSERT_TRUE(renderer->SharedMaterial());
  EXPECT_EQ(renderer->SharedMaterial()->Name(), "default_material");
  ASSERT_TRUE(RunUntil([&] { return !heard.empty(); }));
  EXPECT_EQ(heard, std::vector<std::string>{"none"});
  EXPECT_EQ(renderer->SharedMaterial()->Name(), "default_material");

  MaterialLoader::LoadMaterialWithRenderer("shiny", renderer, note);
  ASSERT_TRUE(RunUntil([&] { return heard.size() == 2; }));
  EXPECT_EQ(heard.back(), "shiny");
  EXPECT_EQ(renderer->SharedMaterial()->Name(), "shiny");

  MaterialLoader::LoadMaterialWithRenderer("shiny", nullptr, note);
  RunFrames(3);
  EXPECT_EQ(heard.size(), 2u);
}

// A mesh waits for its bundle and then takes the filter's place; the loader stays on the object.
// One that can't be found leaves the filter's own mesh, and without a filter nothing is asked.
TEST_F(SpritesTest, AMeshArrivesOnItsFilterOrLeavesItsOwn) {
  const auto filter = Spawn<MeshRenderer>();
  const Ref<Mesh> own = filter->SharedMesh();
  std::vector<int> vertices;
  const auto count =
      Closure([&](const Ref<Mesh>& mesh) { vertices.push_back(mesh ? mesh->VertexCount() : -1); });
  MeshLoader::LoadMeshOnObjectWithMeshFilter(&filter->Owner(), "tile", filter, count);
  EXPECT_TRUE(vertices.empty()) << "its bundle is still on the way";
  ASSERT_TRUE(RunUntil([&] { return !vertices.empty(); }));
  EXPECT_EQ(vertices, std::vector{3});
  EXPECT_EQ(filter->SharedMesh()->VertexCount(), 3);
  EXPECT_TRUE(filter->GetComponent<MeshLoader>());

  const auto other = Spawn<MeshRenderer>();
  MeshLoader::LoadMeshOnObjectWithMeshFilter(&other->Owner(), "nothing", other, count);
  ASSERT_TRUE(RunUntil([&] { return vertices.size() == 2; }));
  EXPECT_EQ(vertices.back(), -1);
  EXPECT_EQ(other->SharedMesh(), own);

  MeshLoader::LoadMeshOnObjectWithMeshFilter(&other->Owner(), "tile", nullptr, count);
  RunFrames(3);
  EXPECT_EQ(vertices.size(), 2u);
}

// The fixer ties a loaded material back to the client's shader of its name, and then goes.
TEST_F(SpritesTest, TheShaderFixerKeepsTheShaderByNameAndGoes) {
  const auto renderer = Spawn<SpriteRenderer>();
  const auto material = New<Material>();
  material->SetShader(Shader::Find("UI/Spotlight"));
  renderer->SetSharedMaterial(material);
  const auto fixer = renderer->Owner().AddComponent<ShaderLinkFixer>();
  const auto bare = Spawn<ShaderLinkFixer>();
  RunFrames(2);
  EXPECT_EQ(material->GetShader().name, "UI/Spotlight");
  EXPECT_FALSE(fixer);
  EXPECT_FALSE(bare) << "also without a renderer";
}

// A quest's thumbnail is named by its file; the server's folder and the content version make it an
// address, once.
TEST_F(SpritesTest, AQuestThumbnailBecomesAnAddressInTheServersFolderOnce) {
  using LegacyImageUtils::CrossPromoQuestThumbnailImageUrlWithFileName;
  EditSharedConstants().crossPromoQuestThumbnailImagePath = "";
  EXPECT_EQ(CrossPromoQuestThumbnailImageUrlWithFileName("bingo.png"), "bingo.png");

  EditSharedConstants().crossPromoQuestThumbnailImagePath = "https://cdn.example/thumbs/";
  const Ref<GameContextCdn> cdn = GameContextCdn::Instance();
  const std::string version = cdn->HasData() ? cdn->ContentCdnVersion() : "1";
  const std::string url = CrossPromoQuestThumbnailImageUrlWithFileName("bingo.png");
  EXPECT_EQ(url, "https://cdn.example/thumbs/bingo.png?v=" + version + "&x=1");
  EXPECT_EQ(CrossPromoQuestThumbnailImageUrlWithFileName(url), url);
}

}  // namespace
}  // namespace Tarnix::Testing
