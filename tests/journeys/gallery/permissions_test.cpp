// The permissions scene: the rows say what the scene's device holds, a request asks only for what
// is missing, and the line says what the device answered, played through the real pointer.

#include "base/format.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/text_graphic.h"
#include "platform/device/device_bridge.h"
#include "platform/device/permissions_requester.h"
#include "tests/support/engine/scene_at_size_test.h"

namespace Tarnix::Core {
namespace {

using namespace Testing;

class PermissionsJourney : public SceneAtSizeTest {
 protected:
  void SetUp() override {
    SceneAtSizeTest::SetUp();
    Scenes::Load("permissions");
    player.Wait(0.3);
  }

  std::string Size() const { return Format("{0}x{1}", GetParam().x, GetParam().y); }
  static std::string TextOf(std::string_view path) {
    const Ref<SceneObject> found = SceneObject::Find(path);
    return found ? std::string(found->GetComponent<TextGraphic>()->GetText()) : std::string();
  }
  static std::string Answer() { return TextOf("MainCanvas/Answer/Line"); }
};

TEST_P(PermissionsJourney, ARequestAsksForWhatIsMissingAndTheRowsFollowTheAnswers) {
  EXPECT_EQ(TextOf("MainCanvas/Rows/Phone"), "Read phone state: not held");
  EXPECT_EQ(TextOf("MainCanvas/Rows/Read"), "Read external storage: held");
  player.Screenshot("permissions_" + Size());

  std::vector<PermissionsRequester::Statuses> heard;
  const Subscription listening = PermissionsRequester::OnPermissionRequestResult().Subscribe(
      Closure([&](const PermissionsRequester::Statuses& statuses) { heard.push_back(statuses); }));

  // Refused, nothing changes hands.
  player.Tap("MainCanvas/Refuse");
  EXPECT_EQ(Answer(), "Refused: read phone state, write external storage and get accounts");
  EXPECT_EQ(TextOf("MainCanvas/Rows/Phone"), "Read phone state: not held");

  // Granted, the three that were missing are held; the one held already was not asked for.
  player.Tap("MainCanvas/Ask");
  EXPECT_EQ(Answer(), "Granted: read phone state, write external storage and get accounts");
  EXPECT_EQ(TextOf("MainCanvas/Rows/Accounts"), "Get accounts: held");
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_FALSE(heard[1].Contains(PermissionsRequester::READ_EXTERNAL_STORAGE_PERMISSION));

  // With everything held, a request still comes, asking for nothing.
  player.Tap("MainCanvas/Ask");
  EXPECT_EQ(Answer(), "Nothing was missing, so the request asked for nothing");
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_TRUE(heard[2].empty());
  player.Screenshot("permissions_granted_" + Size());

  // One taken back is the one asked for next.
  player.Tap("MainCanvas/Rows/TakeRead");
  EXPECT_EQ(TextOf("MainCanvas/Rows/Read"), "Read external storage: not held");
  player.Tap("MainCanvas/Ask");
  EXPECT_EQ(Answer(), "Granted: read external storage");
}

TEST_P(PermissionsJourney, TheDesktopDeviceIsBackOnceTheSceneHasGone) {
  Scenes::Load("touch");
  player.Wait(0.3);
  EXPECT_TRUE(DeviceBridgeLocator::GetBridge().HasPermissions(
      {PermissionsRequester::READ_PHONE_STATE_PERMISSION}));
}

INSTANTIATE_TEST_SUITE_P(Screens, PermissionsJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::Core
