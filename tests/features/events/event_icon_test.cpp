#include "engine/graphics/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "features/events/bingo_event.h"
#include "features/events/tray/bingo_events_hud_icon.h"
#include "protocol/messages/features/bingo_event.gen.h"
#include "protocol/messages/live_ops/events/limited_time_event.gen.h"
#include "tests/support/game/downloaded_art.h"

namespace Tarnix::Game::BingoEvents {
namespace {

constexpr char kIcon[] = R"(
CanvasGroup: {}
BingoEventsHUDIconView: {countdownLabel: Time, image: Badge, canvasGroup: .}
children:
  Badge: {Image: {}}
  Time: {CountdownLabel: {destroyAfterUse: false}}
)";

/// The tray's icon of an event whose picture lies in a bundle that the game doesn't ship, so that
/// it lands a second or more after it is asked for.
class LateEventIconTest : public Testing::LateArtClientTest {
 protected:
  LateEventIconTest()
      : LateArtClientTest(
            {{"art", "late_badge: {size: 8, draw: '<circle cx=\"4\" cy=\"4\" r=\"4\"/>'}"}},
            {{"events/limited_time_event_button_view.yaml", kIcon},
             {"events/LoadingSpinner.yaml", ""}}) {}

  static Ref<BingoEvent> EventWithLateBadge() {
    auto event = New<LimitedTimeEventMessage>();
    event->eventId = 10001;
    event->startTime = 1;
    event->endTime = INT32_MAX;
    auto message = New<BingoEventMessage>();
    message->eventMessage = event;
    message->iconImage = "late_badge";
    return New<BingoEvent>(message);
  }
};

// An icon put away while its picture was on its way shows it once it is back: the load that its
// putting away stopped left the picture hidden under its spinner for good.
TEST_F(LateEventIconTest, AnIconPutAwayWhileItsPictureComesShowsItOnceBack) {
  const auto cell = SceneObject::Create("Cell");
  const auto icon = New<BingoEventsHUDIconViewController>();
  icon->SetLimitedTimeEvent(EventWithLateBadge());
  icon->SetParentContainer(cell);
  icon->Present();
  ASSERT_TRUE(Testing::RunUntil([&] { return cell->ChildCount() > 0; }));
  const Ref<SceneObject> badge = cell->Child(0).FindChild("Badge");
  ASSERT_TRUE(badge);
  Testing::RunFrames(2);
  ASSERT_FALSE(badge->GetComponent<Image>()->ShownSprite()) << "the picture is on its way";

  cell->SetActive(false);
  Testing::RunFrames(2);
  cell->SetActive(true);
  ASSERT_TRUE(Testing::RunUntil(
      [&] {
        const auto& shown = badge->GetComponent<Image>()->ShownSprite();
        return shown && shown->Name() == "late_badge";
      },
      10));
  EXPECT_TRUE(badge->GetComponent<Image>()->IsEnabled());
  EXPECT_EQ(badge->ChildCount(), 0) << "the stopped load's spinner stays";
  icon->Dismiss();
}

}  // namespace
}  // namespace Tarnix::Game::BingoEvents
