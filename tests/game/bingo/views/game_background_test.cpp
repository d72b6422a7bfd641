#include "game/bingo/hud/game_background.h"

#include "engine/content/resources.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/post_effect.h"
#include "engine/graphics/render_texture.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/sprite_renderer.h"
#include "tests/support/ui/view_test.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Tarnix::Testing;

/// A room's picture behind the cards, made from the template as the pool would give it.
class GameBackgroundTest : public ViewTest {
 protected:
  void SetUp() override {
    ViewTest::SetUp();
    StartViews();
    GameBackgroundFactory::GameBackgroundPrefab() = Resources::Load<SceneObject>("game_background");
  }

  void TearDown() override {
    GameBackgroundFactory::GameBackgroundPrefab() = nullptr;
    ViewTest::TearDown();
  }
};

class CountingEffect final : public PostEffect {
 public:
  void Apply(RenderTexture& source, RenderTexture& destination) override {
    ++applied;
    EXPECT_EQ(&source, &destination);
  }

  int applied = 0;
};

/// Processes the view's capture, as a room's template may ask.
Ref<CountingEffect> AddEffect(SceneObject& object) {
  const Ref<GameBackgroundView> view = object.GetComponent<GameBackgroundView>();
  const Ref<CountingEffect> effect = object.AddComponent<CountingEffect>();
  static_cast<std::vector<Ref<PostEffect>>*>(view->Type().FindField("postEffects")->Address(*view))
      ->push_back(effect);
  return effect;
}

TEST_F(GameBackgroundTest, ThePictureCoversTheViewAndKeepsItsShape) {
  // The template's pictures are 16:9.
  const Ref<GameBackgroundView> view = GameBackgroundFactory::MakeGameBackground();
  struct Case {
    float aspect;
    Vector3 scale;
  } const cases[] = {
      {4.0f / 3, {17.778f, 10, 1}},      // wider than the view: its sides are cut
      {1.7778f, {17.778f, 10, 1}},       // just the view
      {20.0f / 9, {22.222f, 12.5f, 1}},  // narrower: its top and bottom are cut
  };
  for (const Case& c : cases) {
    view->ScaleFitImage(10, c.aspect);
    const Vector3 scale = view->Owner().LocalScale();
    EXPECT_NEAR(scale.x, c.scale.x, 0.01) << c.aspect;
    EXPECT_NEAR(scale.y, c.scale.y, 0.01) << c.aspect;
    EXPECT_EQ(scale.z, 1);
  }
  view->Dispose();
}

TEST_F(GameBackgroundTest, AnAtlasPictureIsInAtOnceAndGoesWithTheBackground) {
  // The room's controller and the world map ask for the progress before they wait for it.
  const auto background = New<GameBackground>("backdrop_garden");
  EXPECT_EQ(background->Progress(), 1);
  const Ref<SceneObject> view = SceneObject::Find("game_background(Clone)");
  ASSERT_TRUE(view);
  // With no application object to hang from, it stays at the top.
  EXPECT_FALSE(view->Parent());
  background->Dispose();
  player.Wait(0.1);
  EXPECT_FALSE(SceneObject::Find("game_background(Clone)"));
  background->PrepareBackground();  // harmless once disposed
}

// A picture that has to be loaded: the background tells once it is in, and never when it was
// disposed meanwhile.
TEST_F(GameBackgroundTest, ALoadedPictureIsToldOnceAndADisposedBackgroundTellsNothing) {
  LoadPicturesLate();
  int told = 0;
  const auto count = Closure([&](Core::IProgressNotifier& notifier) {
    EXPECT_EQ(notifier.Progress(), 1);
    ++told;
  });
  const auto kept = New<GameBackground>("world_map_background.png");
  const auto disposed = New<GameBackground>("world_map_background.png");
  ASSERT_EQ(kept->Progress(), 0) << "the picture is to be loaded";
  const Subscription keptTold = kept->ProgressCompleteEvent.Subscribe(count);
  const Subscription disposedTold = disposed->ProgressCompleteEvent.Subscribe(count);
  disposed->Dispose();
  player.WaitUntil("the picture is in", [&] { return kept->Progress() == 1; });
  player.Wait(0.5);
  EXPECT_EQ(told, 1);
  EXPECT_EQ(disposed->Progress(), 0);
  kept->Dispose();
}

// Its picture holds it weakly: let go without its Dispose, a background goes with its last holder
// and takes its picture with it, rather than both staying for the run behind every later screen.
TEST_F(GameBackgroundTest, ABackgroundLetGoWithoutItsDisposeGoesAndTakesItsPictureWithIt) {
  auto background = New<GameBackground>("backdrop_garden");
  const Weak<GameBackground> gone = background;
  ASSERT_TRUE(SceneObject::Find("game_background(Clone)"));
  background = nullptr;
  player.Wait(0.1);
  EXPECT_FALSE(gone) << "the background is still held";
  EXPECT_FALSE(SceneObject::Find("game_background(Clone)")) << "its picture stayed";
}

// Once the cards are dealt the room swaps its picture for a processed capture of the view: once for
// each picture, however often it is asked.
TEST_F(GameBackgroundTest, TheCaptureIsProcessedOnceForEachPicture) {
  const Ref<Camera> camera = Spawn<Camera>();
  camera->Owner().SetTag("MainCamera");
  camera->SetOrthographicSize(5);
  camera->SetAspect(16.0f / 9);
  const auto background = New<GameBackground>("backdrop_garden");
  const Ref<SceneObject> object = SceneObject::Find("game_background(Clone)");
  ASSERT_TRUE(object);
  const Ref<GameBackgroundView> view = object->GetComponent<GameBackgroundView>();
  const Ref<CountingEffect> effect = AddEffect(*object);
  const Ref<MeshRenderer> capture = object->GetComponentInChildren<MeshRenderer>(Inactive::Include);
  const Ref<SpriteRenderer> picture =
      object->GetComponentInChildren<SpriteRenderer>(Inactive::Include);
  ASSERT_TRUE(capture && picture);
  EXPECT_FALSE(capture->Owner().IsActiveSelf());

  background->PrepareBackground();
  background->PrepareBackground();
  EXPECT_EQ(effect->applied, 1);
  EXPECT_TRUE(capture->Owner().IsActiveSelf());
  EXPECT_FALSE(picture->Owner().IsActiveSelf());
  const auto texture = Cast<RenderTexture>(capture->GetMaterial()->MainTexture());
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->DepthBits(), 0);  // a flat capture, half the screen's size, in 16-bit colour
  EXPECT_EQ(texture->Width(), Screen::Width() / 2);
  EXPECT_EQ(texture->ColorFormat(), RenderTextureFormat::RGB565);
  texture->Clear({0.3f, 0.3f, 0.3f, 1});
  const Color32 kept = texture->ReadPixels().At(0, 0);
  EXPECT_EQ(kept.r, 74);  // 9 of 31 levels
  EXPECT_EQ(kept.g, 77);  // 19 of 63
  // Exactly the camera's view, whatever the picture's shape.
  EXPECT_NEAR(object->LocalScale().x, 10 * 16.0f / 9, 1e-3);
  EXPECT_NEAR(object->LocalScale().y, 10, 1e-3);

  view->OnTextureLoadComplete();  // a new picture
  background->PrepareBackground();
  EXPECT_EQ(effect->applied, 2);
  background->Dispose();
}

// The window may take a new size in the middle of a round: the picture covers the wider view
// again, where it left bands of nothing at its sides, and so does the capture that replaced it.
TEST_F(GameBackgroundTest, AWindowOfANewSizeIsCoveredAgain) {
  Screen::SetResolution(1280, 720);
  const Ref<Camera> camera = Spawn<Camera>();
  camera->Owner().SetTag("MainCamera");
  camera->SetOrthographicSize(5);
  const auto background = New<GameBackground>("backdrop_garden");
  const Ref<SceneObject> object = SceneObject::Find("game_background(Clone)");
  ASSERT_TRUE(object);
  const auto scale = [&] { return Vector2(object->LocalScale()); };
  EXPECT_NEAR(scale().x, 10 * 16.0f / 9, 1e-2);

  Screen::SetResolution(1600, 720);
  RunFrames(1);
  EXPECT_NEAR(scale().x, 10 * 1600.0f / 720, 1e-2) << "the picture's sides";
  EXPECT_NEAR(scale().y, 10 * 1600.0f / 720 / 1.7778f, 1e-2) << "its shape kept";

  AddEffect(*object);
  background->PrepareBackground();
  Screen::SetResolution(1024, 768);
  RunFrames(1);
  EXPECT_NEAR(scale().x, 10 * 1024.0f / 768, 1e-2) << "the capture is the view";
  EXPECT_NEAR(scale().y, 10, 1e-2);
  background->Dispose();
  Screen::SetResolution(1280, 720);
}

// A capture taken while the picture was still on its way shows the room without it: the picture,
// once in, takes its place again, covering the view, and the next capture is taken afresh.
TEST_F(GameBackgroundTest, APictureInAfterTheCaptureTakesItsPlace) {
  LoadPicturesLate();
  const Ref<Camera> camera = Spawn<Camera>();
  camera->Owner().SetTag("MainCamera");
  camera->SetOrthographicSize(5);
  camera->SetAspect(4.0f / 3);
  const auto background = New<GameBackground>("world_map_background.png");
  ASSERT_EQ(background->Progress(), 0) << "the picture is to be loaded";
  const Ref<SceneObject> object = SceneObject::Find("game_background(Clone)");
  ASSERT_TRUE(object);
  const Ref<CountingEffect> effect = AddEffect(*object);
  const Ref<MeshRenderer> capture = object->GetComponentInChildren<MeshRenderer>(Inactive::Include);
  const Ref<SpriteRenderer> picture =
      object->GetComponentInChildren<SpriteRenderer>(Inactive::Include);
  const Vector3 covering = object->LocalScale();
  background->PrepareBackground();
  ASSERT_TRUE(capture->Owner().IsActiveSelf());

  player.WaitUntil("the picture is in", [&] { return background->Progress() == 1; });
  EXPECT_TRUE(picture->Owner().IsActiveSelf()) << "the bare capture stayed over the picture";
  EXPECT_FALSE(capture->Owner().IsActiveSelf());
  EXPECT_NEAR(object->LocalScale().x, covering.x, 1e-3);
  EXPECT_NEAR(object->LocalScale().y, covering.y, 1e-3);
  background->PrepareBackground();
  EXPECT_EQ(effect->applied, 2);
  EXPECT_TRUE(capture->Owner().IsActiveSelf());
  background->Dispose();
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
