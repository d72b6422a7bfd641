#include <gtest/gtest.h>

#include "engine/scene/rect_transform.h"
#include "engine/ui/image.h"
#include "tests/assets/assets_test.h"
#include "ui/behaviours/png_sequence.h"
#include "ui/behaviours/rect_transform_event_handler.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

class SmallBehavioursTest : public AssetsTest {
 protected:
  void SetUp() override { StartAssets(); }
};

// The film holds on a frame whose picture is still on its way, and goes on from it once it comes.
TEST_F(SmallBehavioursTest, AFilmHoldsOnAFrameThatIsLateAndGoesOnFromIt) {
  server.SetLatency(1);
  const Ref<Image> image = Spawn<Image>();
  const Ref<Game::PngSequence> film = image->Owner().AddComponent<Game::PngSequence>();
  film->Initialize(10, {"coin", "wave", "star"}, image);
  EXPECT_FALSE(image->IsEnabled()) << "nothing to show before the first picture";
  RunFrames(2);
  ASSERT_TRUE(image->IsEnabled());
  EXPECT_EQ(image->GetSprite()->Name(), "coin");

  RunSeconds(0.5);
  EXPECT_EQ(image->GetSprite()->Name(), "coin") << "the second picture is late";
  ASSERT_TRUE(RunUntil([&] { return image->GetSprite()->Name() == "wave"; }, 5));
  RunSeconds(0.05);
  EXPECT_EQ(image->GetSprite()->Name(), "wave") << "it shows for its tenth of a second";
  RunSeconds(0.1);
  EXPECT_EQ(image->GetSprite()->Name(), "star");
  RunSeconds(0.1);
  EXPECT_EQ(image->GetSprite()->Name(), "coin") << "and round again";
}

// Frames that a template names without the image to show them on leave the sequence idle, as it is
// until it has been started, rather than fail at every frame.
TEST_F(SmallBehavioursTest, AFilmWithoutItsImageStaysIdle) {
  const Ref<Game::PngSequence> film = Spawn<Game::PngSequence>();
  Author(*film, "imageNames", std::vector<std::string>{"coin", "wave"});
  RunSeconds(1);

  const Ref<Image> image = Spawn<Image>();
  film->Initialize(10, {"coin"}, image);
  ASSERT_TRUE(RunUntil([&] { return image->IsEnabled(); }, 5));
  EXPECT_EQ(image->GetSprite()->Name(), "coin");
}

// A change of either side is told once; the first report counts unless the rectangle is empty.
TEST_F(SmallBehavioursTest, ARectangleTellsEachChangeOfItsSize) {
  const Ref<SceneObject> object = SceneObject::Create("Box");
  RectTransform& rect = *object->AddComponent<RectTransform>();
  const Ref<RectTransformEventHandler> handler = object->AddComponent<RectTransformEventHandler>();
  int changes = 0;
  handler->onRectTransformDimensionsChangeDelegate += Closure([&] { ++changes; });

  rect.SetAnchoredPosition({5, 5});
  EXPECT_EQ(changes, 0) << "moved, not resized";
  rect.SetSize({100, 40});
  EXPECT_EQ(changes, 1);
  rect.SetSize({100, 40});
  EXPECT_EQ(changes, 1) << "the same size again";
  rect.SetSize({100, 60});
  EXPECT_EQ(changes, 2);
}

}  // namespace
}  // namespace Tarnix::UI
