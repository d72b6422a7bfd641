#include <algorithm>

#include "assets/pools/object_pool.h"
#include "base/format.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "features/events/bingo_event.h"
#include "features/events/manager/bingo_limited_time_event_manager.h"
#include "features/events/task_chains/hud/task_chain_hud_icon.h"
#include "features/events/tray/bingo_events_hud_icon.h"
#include "features/events/tray/limited_time_lobby_view.h"
#include "game_data/limited_time_events/limited_time_event.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/features/bingo_event.gen.h"
#include "protocol/messages/live_ops/events/limited_time_event.gen.h"
#include "server/features/events.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/text/font_controller.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Game::BingoEvents {
namespace {

constexpr char kCells[] = "EventTray/Viewport/Content";
constexpr int kWords = 1;  // the rotation's templates
constexpr int kPuzzle = 3;
constexpr int kGlobal = 5;
constexpr int kTaskChain = 6;

/// The lobby's tray of events, against the server's rotation.
class EventTrayJourney : public Testing::JourneyTest {
 protected:
  EventTrayJourney() { offerEvents = true; }

  int64_t ServerNow() {
    int64_t now = 0;
    server.WithPlayer([&](Server::Call& call) { now = call.Now(); });
    return now;
  }

  /// Keeps only these templates of the rotation, each with one run of a day that ends the given
  /// seconds from now.
  void RunOnly(std::vector<std::pair<int, int64_t>> endsIn) {
    auto& rotation =
        *Cast<BingoEventListMessage>(&server.Game().Data().Model(Server::Events::kRotation));
    const int64_t now = ServerNow();
    constexpr int64_t kLength = 86400;
    std::erase_if(rotation.values, [&](const Ref<BingoEventMessage>& event) {
      return std::ranges::none_of(
          endsIn, [&](const auto& wanted) { return wanted.first == event->eventMessage->eventId; });
    });
    for (const auto& event : rotation.values) {
      // Here a new player meets them all, which the sample data opens one level at a time.
      event->eventMessage->minLevel = 1;
      for (const auto& [id, seconds] : endsIn) {
        if (id != event->eventMessage->eventId) continue;
        event->eventMessage->startTime = static_cast<int32_t>(now + seconds + 1 - kLength);
        event->eventMessage->endTime = static_cast<int32_t>(kLength);
      }
    }
  }

  /// As if the player had seen every intro a moment ago.
  void StartEveryEvent() {
    server.WithPlayer([](Server::Call& call) {
      Server::Events::Rotate(call);
      for (const auto& record : call.Edit(Server::Events::kEventProgress).values) {
        record->eventDialogSeenFlag |= 1;
        record->lastEventDialogSeenTime = static_cast<int32_t>(call.Now());
      }
    });
  }

  std::string Cell(int index) const { return Format("{0}/Container_{1}", kCells, index); }

  float Opacity(int cell) const {
    const auto icon = player.Find(Cell(cell) + "/limited_time_event_button_view");
    const auto group = icon ? icon->GetComponent<CanvasGroup>() : nullptr;
    return group ? group->Alpha() : -1;
  }

  /// The server's seen bits of the template's latest run that the client lists.
  int StoredSeenFlags(int templateId) {
    int eventId = 0;
    int32_t end = INT32_MIN;
    for (const auto& event :
         LimitedTimeEvents::LimitedTimeEventListFactory::GetEventsList()->Events()) {
      if (event->EventId() / 10000 != templateId || event->EndTime() < end) continue;
      eventId = event->EventId();
      end = event->EndTime();
    }
    const auto stored = server.Stored<LimitedTimeEventProgressListMessage>("EventProgress");
    for (const auto& record : stored->values) {
      if (record->eventId == eventId) return record->eventDialogSeenFlag;
    }
    return 0;
  }
};

TEST_F(EventTrayJourney, ANewEventShowsItsIntroFirstAndThenItsIcon) {
  RunOnly({{kWords, 2 * 3600}});
  Boot();
  player.WaitFor("words_of_the_week_dialog", 3);
  EXPECT_TRUE(player.SeesNo(Cell(1)));  // not the player's until the intro is seen
  player.Wait(0.6);
  player.Screenshot("event_words_intro");
  player.Tap("Panel/Close");
  player.WaitUntilGone("words_of_the_week_dialog");

  player.WaitFor(Cell(1) + "/limited_time_event_button_view");
  EXPECT_TRUE(player.SeesNo(Cell(2)));
  EXPECT_EQ(player.Read(Cell(1) + "/limited_time_event_button_view/Timer/Time").substr(0, 2), "01");
  player.Wait(0.5);  // its badge loads
  player.Screenshot("event_tray_one");
  Flush();
  EXPECT_EQ(StoredSeenFlags(kWords) & 1, 1);
  ExpectServerAgrees();

  Restart();
  player.WaitFor(Cell(1) + "/limited_time_event_button_view");
  player.Wait(2);
  EXPECT_TRUE(player.SeesNo("words_of_the_week_dialog"));  // seen, and its main dialog waits
}

TEST_F(EventTrayJourney, ThreeEventsScrollWithTheSoonestEndFirst) {
  RunOnly({{kWords, 150 * 60}, {kPuzzle, 50 * 60}, {kGlobal, 290 * 60}});
  StartEveryEvent();
  Boot();
  player.WaitFor(Cell(2) + "/limited_time_event_button_view");
  const auto time = [&](int cell) {
    return player.Read(Cell(cell) + "/limited_time_event_button_view/Timer/Time").substr(0, 2);
  };
  EXPECT_EQ(time(1), "00");
  EXPECT_EQ(time(2), "02");
  EXPECT_TRUE(player.Sees("EventTray/Plate"));
  player.Screenshot("event_tray_three");
  EXPECT_EQ(Opacity(1), 1);

  // The last one lies past the window's edge until the tray is dragged, from an icon as from
  // anywhere on it; the rooms stay put.
  const std::string room = player.CentredRoom();
  player.Drag(Cell(2) + "/limited_time_event_button_view/Badge", {-200, 0});
  player.Wait(0.5);
  EXPECT_EQ(player.CentredRoom(), room);
  player.Screenshot("event_tray_three_scrolled");
  EXPECT_TRUE(player.Sees(Cell(3) + "/limited_time_event_button_view"));
  EXPECT_EQ(time(3), "04");
  EXPECT_EQ(Opacity(3), 1);
  EXPECT_LT(Opacity(1), 0.5);

  // Once the tray has come to rest, a tap on a badge's picture, where a player taps, is a tap and
  // not a drag: it opens its event.
  player.Wait(0.5);
  player.TapAt(player.PositionOf(Cell(2) + "/limited_time_event_button_view/Badge"));
  player.WaitFor("words_of_the_week_dialog", 3);  // the second to end
}

// No icon is cut by the tray's edge when it comes to rest: two stand whole in it, and an arrow on
// the side with more brings the next one in, whole and ready for a tap.
TEST_F(EventTrayJourney, ThreeEventsShowTwoWholeAndAnArrowToTheThird) {
  RunOnly({{kWords, 150 * 60}, {kPuzzle, 50 * 60}, {kGlobal, 290 * 60}});
  StartEveryEvent();
  Boot();
  player.WaitFor(Cell(2) + "/limited_time_event_button_view");
  player.Wait(0.6);
  const auto window = Testing::Sight::OwnArea(*player.Find("EventTray/Viewport"));
  ASSERT_TRUE(window);
  // The icons that show any of themselves in the window show all of themselves.
  const auto whole = [&](int cell) {
    const auto icon = player.Find(Cell(cell) + "/limited_time_event_button_view");
    const auto area = icon ? Testing::Sight::OwnArea(*icon) : std::nullopt;
    if (!area || !area->Overlaps(*window)) return false;
    EXPECT_GE(area->x, window->x - 0.5f) << cell;
    EXPECT_LE(area->XMax(), window->XMax() + 0.5f) << cell;
    return true;
  };
  EXPECT_TRUE(whole(1));
  EXPECT_TRUE(whole(2));
  EXPECT_FALSE(whole(3));
  EXPECT_TRUE(player.SeesNo("EventTray/ArrowBack"));
  ASSERT_TRUE(player.CanTap("EventTray/ArrowOn"));
  player.Screenshot("event_tray_arrow");

  player.Tap("EventTray/ArrowOn");
  player.Wait(0.5);
  player.Screenshot("event_tray_arrow_tapped");
  EXPECT_FALSE(whole(1));
  EXPECT_TRUE(whole(2));
  EXPECT_TRUE(whole(3));
  EXPECT_TRUE(player.SeesNo("EventTray/ArrowOn"));
  EXPECT_TRUE(player.CanTap("EventTray/ArrowBack"));
  EXPECT_TRUE(player.CanTap(Cell(3) + "/limited_time_event_button_view"));
  EXPECT_GT(Opacity(3), 0.6f);
}

// Two fingers on an arrow in one frame bring one icon in, not two; a tap in a later frame brings
// the next.
TEST_F(EventTrayJourney, TwoFingersOnAnArrowInOneFrameBringOneIconIn) {
  RunOnly({{kTaskChain, 50 * 60}, {kWords, 150 * 60}, {kPuzzle, 200 * 60}, {kGlobal, 290 * 60}});
  StartEveryEvent();
  Boot();
  player.WaitUntil("the tray, its dialogs closed", [&] {
    if (player.Sees("task_chain_dialog/Panel/Close") &&
        player.CanTap("task_chain_dialog/Panel/Close"))
      player.Tap("task_chain_dialog/Panel/Close");
    return !player.Sees("task_chain_dialog") &&
           player.Sees(Cell(2) + "/limited_time_event_button_view");
  });
  player.Wait(0.6);
  const auto window = Testing::Sight::OwnArea(*player.Find("EventTray/Viewport"));
  ASSERT_TRUE(window);
  // The task chain's cell holds its own icon, the others the events' one: the cell is what counts.
  const auto whole = [&](int cell) {
    const auto icon = player.Find(Cell(cell));
    const auto area = icon ? Testing::Sight::OwnArea(*icon) : std::nullopt;
    return area && area->x >= window->x - 0.5f && area->XMax() <= window->XMax() + 0.5f;
  };
  ASSERT_TRUE(whole(1) && whole(2) && !whole(3) && !whole(4));
  ASSERT_TRUE(player.CanTap("EventTray/ArrowOn"));

  player.ClickInOneFrame({"EventTray/ArrowOn", "EventTray/ArrowOn"});
  player.Wait(0.5);
  EXPECT_FALSE(whole(1));
  EXPECT_TRUE(whole(2) && whole(3));
  EXPECT_FALSE(whole(4)) << "two fingers brought two icons in";
  player.Tap("EventTray/ArrowOn");
  player.Wait(0.5);
  EXPECT_TRUE(whole(3) && whole(4));
}

TEST_F(EventTrayJourney, EveryKindOfBadgeAndItsTimerStandWithinTheTray) {
  RunOnly({{kTaskChain, 50 * 60}, {kWords, 150 * 60}, {kGlobal, 290 * 60}});
  StartEveryEvent();
  Boot();
  // The chain opens its own screen first.
  player.WaitUntil("the tray, its dialogs closed", [&] {
    if (player.Sees("task_chain_dialog/Panel/Close") &&
        player.CanTap("task_chain_dialog/Panel/Close"))
      player.Tap("task_chain_dialog/Panel/Close");
    return !player.Sees("task_chain_dialog") &&
           player.Sees(Cell(2) + "/limited_time_event_button_view");
  });
  player.Wait(0.6);
  player.Screenshot("event_tray_every_kind");
  const std::optional<Rect> tray = Testing::Sight::OwnArea(*player.Find("EventTray"));
  ASSERT_TRUE(tray);
  const float gap = 4 * tray->height / 134 - 0.01f;  // four of the tray's 134 units, on any screen
  for (const std::string& badge :
       {Cell(1) + "/task_chain_hud_view", Cell(2) + "/limited_time_event_button_view"}) {
    for (const char* part : {"/Timer", "/Back"}) {
      const Ref<SceneObject> object = player.Find(badge + part);
      ASSERT_TRUE(object) << badge << part;
      const std::optional<Rect> area = Testing::Sight::OwnArea(*object);
      ASSERT_TRUE(area) << badge << part;
      // A few pixels of the tray show around it, at its foot too.
      EXPECT_GE(area->y - tray->y, gap) << badge << part;
      EXPECT_GE(tray->YMax() - area->YMax(), gap) << badge << part;
    }
  }
}

// Two fingers on an icon in one frame open its event's dialog once, whatever kind of event it is.
TEST_F(EventTrayJourney, TwoFingersOnAnIconOpenItsEventOnce) {
  RunOnly({{kWords, 3 * 3600}, {kPuzzle, 5 * 3600}});
  StartEveryEvent();
  Boot();
  for (const auto& [cell, dialog] :
       {std::pair{1, "words_of_the_week_dialog"}, std::pair{2, "mystery_puzzle_dialog"}}) {
    SCOPED_TRACE(dialog);
    const std::string icon = Cell(cell) + "/limited_time_event_button_view";
    player.WaitFor(icon);
    player.Wait(0.6);
    player.ClickInOneFrame({icon, icon});
    player.WaitFor(dialog, 3);
    player.Wait(1);
    EXPECT_EQ(player.FindAll(dialog).size(), 1u);
    std::vector<std::string> kinds = UI::ViewPresentationManager::Instance()->ControllerKinds();
    std::ranges::sort(kinds);
    EXPECT_EQ(std::ranges::adjacent_find(kinds), kinds.end()) << "stacked or queued twice";
    player.PressBack();
    player.WaitUntilGone(dialog);
    player.Wait(1);
    EXPECT_TRUE(player.SeesNo(dialog));
  }
}

TEST_F(EventTrayJourney, TwoEventsNeitherScrollNorSitOnAPlate) {
  RunOnly({{kWords, 3 * 3600}, {kGlobal, 5 * 3600}});
  StartEveryEvent();
  Boot();
  player.WaitFor(Cell(2) + "/limited_time_event_button_view");
  EXPECT_TRUE(player.SeesNo(Cell(3)));
  EXPECT_TRUE(player.SeesNo("EventTray/Plate"));
}

TEST_F(EventTrayJourney, AHudShownAgainAsItHidesKeepsOneIconForEachEvent) {
  RunOnly({{kWords, 3 * 3600}, {kGlobal, 5 * 3600}});
  StartEveryEvent();
  Boot();
  player.WaitFor(Cell(2) + "/limited_time_event_button_view");
  const auto cells = player.Find(kCells);
  ASSERT_TRUE(cells);
  ASSERT_EQ(cells->ChildCount(), 2);
  // The lobby's HUD taken back into sight while it hides begins its show again, with no end of
  // the hide between.
  const auto hud = cells->GetComponentInParent<UI::ViewShowHideHelper>();
  ASSERT_TRUE(hud);
  hud->DoHideView();
  hud->DoShowView();
  player.Wait(1);
  EXPECT_EQ(cells->ChildCount(), 2) << "a second tray's cells stand beside the first's";
  player.WaitFor(Cell(2) + "/limited_time_event_button_view");
  int icons = 0;
  for (const SceneObject* cell : cells->Children()) icons += cell->ChildCount();
  EXPECT_EQ(icons, 2);
}

TEST_F(EventTrayJourney, AnEventThatEndsWhileItsDialogIsOpenClosesItAndOwesNothingMore) {
  RunOnly({{kTaskChain, 12}});
  auto& rotation =
      *Cast<BingoEventListMessage>(&server.Game().Data().Model(Server::Events::kRotation));
  rotation.values.front()->eventMessage->almostExpiredThreshold = 6;
  server.WithPlayer([](Server::Call& call) {
    Server::Events::Rotate(call);
    for (const auto& record : call.Edit(Server::Events::kEventProgress).values)
      record->eventDialogSeenFlag |= 1;  // started, its main dialog not seen yet
  });
  Boot();
  player.WaitFor("task_chain_dialog", 3);  // the chain's screen opens by itself
  const int64_t coins = Balance(Testing::Currencies::Coins);

  // Its almost-over notice waits behind the screen, and leaves the queue when the event ends;
  // the screen goes too, and the news that it is over comes once.
  player.WaitUntilGone("task_chain_dialog", 20);
  EXPECT_TRUE(player.SeesNo("task_chain_almost_expired_dialog"));
  player.WaitFor("task_chain_expired_dialog", 3);
  player.Wait(0.6);
  player.Screenshot("event_ended_notice");
  player.Tap("task_chain_expired_dialog/Panel/Body/Okay");
  player.WaitUntilGone("task_chain_expired_dialog");
  player.Wait(2);
  EXPECT_TRUE(player.SeesNo("task_chain_expired_dialog"));
  EXPECT_TRUE(player.SeesNo(Cell(1)));
  EXPECT_EQ(Balance(Testing::Currencies::Coins), coins);
  Flush();
  EXPECT_EQ(StoredSeenFlags(kTaskChain) & 8, 8);
  ExpectServerAgrees();

  Restart();
  player.Wait(2);
  EXPECT_TRUE(player.SeesNo("task_chain_dialog"));
  EXPECT_TRUE(player.SeesNo("task_chain_expired_dialog"));
  EXPECT_TRUE(player.SeesNo(Cell(1)));
  EXPECT_EQ(StoredBalance(Testing::Currencies::Coins), coins);
}

TEST_F(EventTrayJourney, ALimitedTimeRoomCountsDownOnItsCard) {
  RunOnly({});
  SetStoredLevel(2);  // the room opens at level 2
  Boot();
  player.FindRoom("Moonlit Garden");  // open for good: no countdown
  player.WaitUntilGone("LimitedTimeLobbyContainer/limited_time_view");
  player.FindRoom("Lantern Festival");
  player.WaitFor("LimitedTimeLobbyContainer/limited_time_view");
  // About two weeks left: counted in days.
  EXPECT_NE(player.Read("LimitedTimeLobbyContainer/limited_time_view/Label").find("day"),
            std::string::npos);
  player.Wait(0.5);
  player.Screenshot("limited_time_room_countdown");
}

// A room's countdown presented while the one of the room before still hides takes that one again
// once it has gone, rather than building a second beside it.
TEST_F(EventTrayJourney, ACountdownPresentedAsTheOneBeforeGoesTakesThatOneAgain) {
  RunOnly({});
  SetStoredLevel(2);
  Boot();
  constexpr char kPanel[] = "LimitedTimeLobbyContainer/limited_time_view";
  player.FindRoom("Moonlit Garden");  // the lobby shows no countdown of its own
  player.WaitUntilGone(kPanel);
  const auto panels = [] {
    const auto manager =
        UI::ViewManagerRegistry::NamedViewManager(LimitedTimeLobbyViewController::kViewManagerName);
    return manager ? manager->Owner()
                         .GetComponentsInChildren<LimitedTimeLobbyView>(Inactive::Include)
                         .size()
                   : 0u;
  };
  const auto first = New<LimitedTimeLobbyViewController>(nullptr);
  LimitedTimeLobbyViewController::Present(first);
  player.WaitFor(kPanel);
  player.Wait(1);
  const size_t built = panels();
  first->Dispose();
  const auto second = New<LimitedTimeLobbyViewController>(nullptr);
  LimitedTimeLobbyViewController::Present(second);
  player.Wait(2);
  EXPECT_TRUE(player.Sees(kPanel));
  EXPECT_EQ(panels(), built);
  second->Dispose();
  player.WaitUntilGone(kPanel);
}

// A countdown let go while its view still loads, and the next asked for at once, find the same
// view: the first, handed it late, leaves it up for the second.
TEST_F(EventTrayJourney, ACountdownLetGoWhileItLoadsLeavesItsViewToTheNext) {
  RunOnly({});
  SetStoredLevel(2);
  Boot();
  constexpr char kPanel[] = "LimitedTimeLobbyContainer/limited_time_view";
  player.FindRoom("Moonlit Garden");  // the lobby shows no countdown of its own
  player.WaitUntilGone(kPanel);
  // The pool's countdown goes, so that the next is made afresh and loads in its own time.
  const auto manager =
      UI::ViewManagerRegistry::NamedViewManager(LimitedTimeLobbyViewController::kViewManagerName);
  ASSERT_TRUE(manager);
  for (const auto& kept :
       manager->Owner().GetComponentsInChildren<LimitedTimeLobbyView>(Inactive::Include)) {
    manager->UnmanageView(&kept->Owner());
    Destroy(kept->Owner());
  }
  player.Wait(1);
  const auto first = New<LimitedTimeLobbyViewController>(nullptr);
  LimitedTimeLobbyViewController::Present(first);
  first->Dispose();
  const auto second = New<LimitedTimeLobbyViewController>(nullptr);
  LimitedTimeLobbyViewController::Present(second);
  player.Wait(2);
  EXPECT_TRUE(player.Sees(kPanel)) << "the countdown let go took the next one's down";
  second->Dispose();
  player.WaitUntilGone(kPanel);
}

// An icon goes back to its pool when its event leaves the tray; taken again for an event that
// names no picture (any event but a bingo event) and has no time left, it shows the template's
// picture, none, not the badge of the event before, and a stopped timer at zero, not that event's
// time standing still.
TEST_F(EventTrayJourney, AnIconTakenAgainForAnEventWithoutAPictureShowsNoneOfTheLastOnes) {
  RunOnly({{kWords, 2 * 3600}});
  StartEveryEvent();
  Boot();
  player.WaitFor(Cell(1) + "/limited_time_event_button_view");
  Ref<LimitedTimeEvents::ILimitedTimeEvent> words;
  for (const auto& event :
       LimitedTimeEvents::LimitedTimeEventListFactory::GetEventsList()->Events()) {
    if (event->EventId() / 10000 == kWords) words = event;
  }
  ASSERT_TRUE(words);
  ASSERT_FALSE(As<BingoEvent>(words)->IconImage().empty());
  const Ref<SceneObject> cell = player.Find(Cell(1));
  ASSERT_TRUE(cell);
  const auto container = SceneObject::Create("Probe", cell->Parent());
  const auto badge = [&] {
    const Ref<SceneObject> icon = container->ChildCount() > 0 ? container->Children()[0] : nullptr;
    const Ref<SceneObject> picture = icon ? icon->FindChild("Badge") : nullptr;
    return picture ? picture->GetComponent<Image>() : nullptr;
  };
  const auto timer = [&] {
    const Ref<SceneObject> icon = container->ChildCount() > 0 ? container->Children()[0] : nullptr;
    const Ref<SceneObject> label = icon ? icon->FindChild("Timer/Time") : nullptr;
    const auto text = label ? label->GetComponent<UI::FontController>() : nullptr;
    return text ? text->Text() : std::string();
  };

  const auto first = New<BingoEventsHUDIconViewController>();
  first->SetLimitedTimeEvent(words);
  first->SetParentContainer(container);
  first->Present();
  player.Wait(0.5);
  ASSERT_TRUE(badge());
  const Ref<Sprite> shown = badge()->ShownSprite();
  ASSERT_TRUE(shown && badge()->IsEnabled());
  const std::string wordsTime = timer();
  ASSERT_TRUE(wordsTime.starts_with("0") && wordsTime != "00:00:00") << wordsTime;
  first->Dismiss();
  player.Wait(0.2);

  const auto message = New<LimitedTimeEventMessage>();
  message->eventId = 99;
  const auto second = New<BingoEventsHUDIconViewController>();
  second->SetLimitedTimeEvent(New<LimitedTimeEvents::LimitedTimeEvent>(message));
  second->SetParentContainer(container);
  second->Present();
  player.Wait(0.5);
  ASSERT_TRUE(badge());
  EXPECT_FALSE(badge()->IsEnabled() && badge()->ShownSprite() == shown)
      << "the words event's badge on an icon of another event";
  EXPECT_EQ(timer(), "00:00:00") << "the words event's time was " << wordsTime;
  second->Dismiss();
  Destroy(*container);
}

// An icon of either kind whose template comes without its view leaves nothing in its cell, and
// shows when it is presented again: what came in its place stood there bare for good, another at
// each showing.
TEST_F(EventTrayJourney, AnIconWhoseTemplateComesBrokenLeavesNothingInItsCell) {
  RunOnly({{kWords, 2 * 3600}});
  StartEveryEvent();
  Boot();
  player.WaitFor(Cell(1) + "/limited_time_event_button_view");
  const Ref<SceneObject> cell = player.Find(Cell(1));
  ASSERT_TRUE(cell);
  const std::pair<std::string, Ref<ILimitedTimeEventsTrayItemViewController>> icons[] = {
      {BingoEventsHUDIconViewController::kPrefabName, New<BingoEventsHUDIconViewController>()},
      {TaskChain::TaskChainHUDIconViewController::kPrefabName,
       New<TaskChain::TaskChainHUDIconViewController>()},
  };
  for (const auto& [name, icon] : icons) {
    SCOPED_TRACE(name);
    const auto container = SceneObject::Create("Probe", cell->Parent());
    icon->SetLimitedTimeEvent(LimitedTimeEvents::NullLimitedTimeEvent::Instance());
    icon->SetParentContainer(container);

    Core::ObjectPoolFactory::GetObjectPool()->AddObject(SceneObject::Create(name), name, 1);
    icon->Present();
    player.Wait(0.5);
    EXPECT_EQ(container->ChildCount(), 0u) << "a bare stand-in stands in the cell";
    EXPECT_FALSE(icon->GetCanvasGroup());

    icon->Dismiss();
    icon->Present();
    player.Wait(0.5);
    EXPECT_EQ(container->ChildCount(), 1u);
    EXPECT_TRUE(icon->GetCanvasGroup());
    icon->Dismiss();
    Destroy(*container);
  }
}

// The tray switched off and on again keeps its icons, and the task chain's still opens the chain:
// it forgot its controller as its object went away, and took no more taps.
TEST_F(EventTrayJourney, AChainsIconPutAwayAndBackStillOpensTheChain) {
  RunOnly({{kTaskChain, 50 * 60}, {kWords, 150 * 60}});
  StartEveryEvent();
  Boot();
  player.WaitUntil("the tray, its dialogs closed", [&] {
    if (player.Sees("task_chain_dialog/Panel/Close") &&
        player.CanTap("task_chain_dialog/Panel/Close"))
      player.Tap("task_chain_dialog/Panel/Close");
    return !player.Sees("task_chain_dialog") &&
           player.Sees(Cell(2) + "/limited_time_event_button_view");
  });
  player.Wait(0.6);
  const Ref<SceneObject> tray = player.Find("EventTray");
  ASSERT_TRUE(tray);
  tray->SetActive(false);
  player.Wait(0.3);
  tray->SetActive(true);
  player.Wait(0.6);
  player.Tap(Cell(1) + "/task_chain_hud_view");
  player.WaitFor("task_chain_dialog", 3);
}

// The event notices wait while a round is under way, from its start request to its end. A player
// who goes home in the middle of one meets them again in the lobby: that round's end never comes,
// and they waited for the end of the next round played.
TEST_F(EventTrayJourney, GoingHomeInTheMiddleOfARoundLetsTheEventNoticesGo) {
  const auto noticesPaused = [] {
    const auto manager = As<BingoLimitedTimeEventManager>(
        LimitedTimeEvents::LimitedTimeEventManagerLocator::GetManager());
    return manager && manager->IsSuppressingRefresh();
  };
  RunOnly({{kWords, 2 * 3600}});
  StartEveryEvent();
  // The event's screen is due again 20 s after the player last saw it, during the round.
  server.GameModel<AppConstantsMessage>("AppConstants").lteDialogPopupCooldown = 20;
  Boot();
  player.Wait(2);
  EXPECT_TRUE(player.SeesNo("words_of_the_week_dialog"));

  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  EXPECT_TRUE(noticesPaused());
  player.Wait(20);
  EXPECT_TRUE(player.SeesNo("words_of_the_week_dialog")) << "over the round";

  player.Tap("game_hud_root_view/Top/Home");
  player.Tap("message_two_actions_dialog/Positive");
  player.WaitForLobby();
  EXPECT_FALSE(noticesPaused());
  player.WaitFor("words_of_the_week_dialog", 5);
  player.Wait(0.6);
  player.Screenshot("event_notice_after_a_round_left");
}

}  // namespace
}  // namespace Tarnix::Game::BingoEvents
