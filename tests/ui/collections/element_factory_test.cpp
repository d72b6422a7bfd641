#include "ui/collections/element_factory.h"

#include <gtest/gtest.h>

#include "engine/scene/scene.h"
#include "tests/assets/assets_test.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

class ElementFactoryTest : public AssetsTest {
 protected:
  void SetUp() override { StartAssets(); }
};

/// Takes the elements that a factory loads for it, for as long as it lives.
class ElementTaker final : public Behaviour {
 public:
  void Take(const Ref<SceneObject>&) { ++taken; }
  int taken = 0;
};

// An element that arrives after whoever asked for it went has nobody to place it: it goes, where it
// stood under the factory's object for good, in sight and out of every list's reach.
TEST_F(ElementFactoryTest, AnElementWhoseAskerWentWhileItLoadedGoes) {
  server.SetLatency(3);
  const Ref<SceneObject> list = SceneObject::Create("List");
  const auto factory = list->AddComponent<ElementFactory>();
  const auto staying = SceneObject::Create("Staying")->AddComponent<ElementTaker>();
  const auto leaving = SceneObject::Create("Leaving")->AddComponent<ElementTaker>();
  factory->LoadElement("gate", Bind(staying.Get(), &ElementTaker::Take));
  factory->LoadElement("gate", Bind(leaving.Get(), &ElementTaker::Take));
  ASSERT_EQ(list->ChildCount(), 0) << "both still on their way";
  Destroy(leaving->Owner());

  ASSERT_TRUE(RunUntil([&] { return staying->taken == 1; }, 60));
  RunFrames(2);
  EXPECT_EQ(list->ChildCount(), 1) << "only the one that was taken";
  EXPECT_FALSE(std::ranges::any_of(Scenes::AllRoots(), [](const Ref<SceneObject>& root) {
    return root->Name().starts_with("gate");
  }));
}

}  // namespace
}  // namespace Tarnix::UI
