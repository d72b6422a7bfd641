#include <string>

#include "assets/templates/prefab_loader.h"
#include "core/routines/coroutine_helper.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "game/bingo/pathfinding/intro/pathfinding_room_notice.h"
#include "tests/support/game/downloaded_art.h"

namespace Tarnix::Game::Pathfinding {
namespace {

constexpr char kLateNotice[] = R"(
PathfindingRoomNoticeView:
  headerText: Header
  subHeaderText: SubHeader
  bannerText: Banner
  buttonText: Button
  backgroundImage: Backdrop
  guideImage: Guide
  centerImage: Center
children:
  Header: {SdfText: {}, FontController: {}}
  SubHeader: {SdfText: {}, FontController: {}}
  Banner: {SdfText: {}, FontController: {}}
  Button: {SdfText: {}, FontController: {}}
  Backdrop: {Image: {}}
  Guide: {Image: {}}
  Center: {Image: {}}
)";

class LateNoticePictures final : public IPathfindingRoomNoticeViewDataSource {
 public:
  std::string HeaderLabel() const override { return "Lantern Maze"; }
  std::string SubHeaderLabel() const override { return ""; }
  std::string Background() const override { return "late_backdrop"; }
  std::string GuideImage() const override { return "late_guide"; }
  std::string CenterImage() const override { return "late_center"; }
  std::string BannerText() const override { return ""; }
  std::string ButtonText() const override { return "Play"; }
};

/// The room notice, whose pictures lie in a bundle that the game doesn't ship, so that they land a
/// second or more after they are asked for.
class PathfindingNoticePicturesTest : public Testing::LateArtClientTest {
 protected:
  PathfindingNoticePicturesTest()
      : LateArtClientTest(
            {{"art",
              "late_backdrop: {size: 8, draw: '<rect width=\"8\" height=\"8\"/>'}\n"
              "late_guide: {size: 8, draw: '<circle cx=\"4\" cy=\"4\" r=\"4\"/>'}\n"
              "late_center: {size: 8, draw: '<circle cx=\"4\" cy=\"4\" r=\"2\"/>'}"}},
            {{"pathfinding/late_notice.yaml", kLateNotice}, {"kit/LoadingSpinner.yaml", ""}}) {}
};

// A notice that goes while its pictures are on their way stops its three loads: none of them goes
// on for a dialog that has gone. (The downloads under them go on for the cache, whoever asked.)
TEST_F(PathfindingNoticePicturesTest, ANoticeThatGoesStopsItsPicturesLoads) {
  Ref<SceneObject> notice;
  Core::PrefabLoader::InstantiateOnObject(
      SceneObject::Create("Dialogs"), "late_notice",
      Closure([&](const Ref<SceneObject>& made) { notice = made; }));
  ASSERT_TRUE(Testing::RunUntil([&] { return static_cast<bool>(notice); }));
  const auto view = notice->GetComponent<PathfindingRoomNoticeView>();
  ASSERT_TRUE(view);
  Core::CoroutineHelper::EnableCoroutineTracking(false);
  view->Configure({.viewDataSource = New<LateNoticePictures>()});
  const auto loading = [] {
    int running = 0;
    for (const auto& routine : Core::CoroutineHelper::GetTrackedCoroutines())
      running += routine->IsRunning();
    return running;
  };
  Testing::RunFrames(2);
  const int running = loading();
  ASSERT_GE(running, 3) << "the pictures are on their way";

  Destroy(*notice);
  Testing::RunFrames(2);
  EXPECT_EQ(loading(), running - 3) << "a picture went on loading for a notice that had gone";
}

}  // namespace
}  // namespace Tarnix::Game::Pathfinding
