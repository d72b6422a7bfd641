#include "game/bingo/hud/game_background.h"

#include "engine/content/resources.h"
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

}  // namespace
}  // namespace Tarnix::Game::Bingo
