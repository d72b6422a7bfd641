#include "features/events/tray/limited_time_lobby_view.h"

#include <string>

#include "assets/templates/prefab_loader.h"
#include "engine/scene/rect_transform.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/ui/broken_template.h"
#include "tests/support/ui/view_test.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::BingoEvents {
namespace {

using LimitedTimeLobbyViewTest = Testing::ViewTest;

// An event's countdown in the lobby whose template comes without what it shows goes and says so,
// where it waited unseen under its manager and was handed again to the next room as it came.
TEST_F(LimitedTimeLobbyViewTest, ACountdownThatComesWithoutWhatItShowsGoesAndTheNextIsWhole) {
  StartViews();
  const auto place =
      SceneObject::Create(LimitedTimeLobbyViewController::kViewManagerName, &MainViews()->Owner());
  place->AddComponent<RectTransform>()->SetSize({240, 40});
  place->AddComponent<UI::ViewManager>();
  const std::string name = LimitedTimeLobbyViewController::kPrefabName;
  const auto bare = Tarnix::Testing::StripTemplateOnce<UI::ReusableView>(name);
  const auto first = New<LimitedTimeLobbyViewController>(nullptr);
  LimitedTimeLobbyViewController::Present(first);
  player.Wait(1);
  EXPECT_FALSE(bare) << "the bare countdown stays";
  first->Dispose();
  player.Wait(1);

  const auto next = New<LimitedTimeLobbyViewController>(nullptr);
  LimitedTimeLobbyViewController::Present(next);
  player.Wait(1);
  const auto shown = player.FindAll(name);
  EXPECT_TRUE(!shown.empty() && shown.front()->ChildCount() > 0)
      << "the next room was handed the bare countdown";
  next->Dispose();
  player.Wait(1);
}

}  // namespace
}  // namespace Tarnix::Game::BingoEvents
