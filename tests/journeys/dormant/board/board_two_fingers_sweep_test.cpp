// The garden board's doors, each pressed twice before the first press is answered: two fingers on
// a button in one frame, a quick double tap on the board, or a confirm, sale, store or finish-now
// that a screen hands on twice in one frame. Each does what one press does: no change event goes
// twice, nothing is paid twice.

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/format.h"
#include "base/lists.h"
#include "base/static.h"
#include "base/strings.h"
#include "client/change_events/change_event_controller.h"
#include "client/i_change_event_controller.h"
#include "core/events/event_manager.h"
#include "dormant/board/board_manager.h"
#include "dormant/board/building/cell_building.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/expansions/expansion_feature_model.h"
#include "dormant/board/expansions/expansion_signs.h"
#include "dormant/board/grid/editable_item.h"
#include "dormant/board/ground/board_ground.h"
#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/modes/edit_modes.h"
#include "dormant/board/modes/game_modes.h"
#include "dormant/board/scene/board_scene.h"
#include "dormant/board/storage/board_storage_manager.h"
#include "dormant/board/walls/board_walls.h"
#include "dormant/board/walls/wall_decorations.h"
#include "engine/graphics/camera.h"
#include "engine/physics/collider.h"
#include "engine/runtime/engine.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene.h"
#include "game_data/events/game_events.h"
#include "input/camera/camera_controller.h"
#include "input/touch/tappable_object.h"
#include "protocol/protobuf_message.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "tests/support/ui/view_test.h"

namespace Tarnix::CellBoard {
namespace {

using namespace Testing;

/// The scene's host, with a purse: the board's finish-now and purchases can be paid here, so that
/// a second press would be paid too.
class PayingHost final : public ICellBoardHost {
 public:
  explicit PayingHost(Ref<ICellBoardHost> inner) : _inner(std::move(inner)) {}

  Ref<Items::ICellBoardItem> LoadItem(int itemId) const override {
    return _inner->LoadItem(itemId);
  }
  std::string ItemName(int itemId) const override { return _inner->ItemName(itemId); }
  int BaseItemId(int itemId) const override { return _inner->BaseItemId(itemId); }
  void AddCash(int amount) override { cash += amount; }
  void AddFavorPoints(int amount) override { favor += amount; }
  void ItemGained(int itemId, int quantity) override {}
  void CoinsSpentOnItem(int coins, int itemId) override {}
  void ItemPlaced(int itemId) override {}
  void ItemAddedOrRemovedFromBoard(int itemId) override {}
  void ItemUpgraded(int newItemId) override {}
  void ItemCountChanged(int itemId) override {}
  /// A point for each minute left, so that finishing now always costs something.
  int ProratedFertilizeCost(int maturity, int baseCost, int secondsToMaturity,
                            int timeInterval) const override {
    return std::max(1, secondsToMaturity / 60);
  }
  bool CanAffordFavor(int cost) const override { return cost <= favor; }
  int FavorMissing(int cost) const override { return cost - favor; }
  bool SpendFavor(int cost) override {
    if (cost > favor) return false;
    favor -= cost;
    ++payments;
    return true;
  }
  bool CanAffordCash(int cost) const override { return cost <= cash; }
  bool SpendCash(int cost) override {
    if (cost > cash) return false;
    cash -= cost;
    ++payments;
    return true;
  }

  int64_t cash = 100000;
  int64_t favor = 100000;
  int payments = 0;

 private:
  Ref<ICellBoardHost> _inner;
};

/// One thing on the board that a press reaches, and the press.
struct Door {
  std::string name;
  std::function<void()> press;
};

class BoardTwoFingersSweep : public ViewTest {
 public:
  BoardTwoFingersSweep() : ViewTest(DrawnAtTheAskedSize()) {}

  void SetUp() override {
    ViewTest::SetUp();
    StartViews("board");
    scene = Scenes::FindComponent<BoardScene>();
    ASSERT_TRUE(scene);
    host = New<PayingHost>(CellBoardHostLocator::Get());
    CellBoardHostLocator::Set(host);
    events = Cast<Core::ChangeEventController>(Core::ChangeEventControllerLocator::Get());
    ASSERT_TRUE(events);
    // What the presses queue stays in view.
    events->SetCantSendOnTimer(true);
    player.Wait(1.5);
  }

  /// The kinds of the change events queued, in order.
  std::vector<std::string> Queued() const {
    std::vector<std::string> kinds;
    for (const Ref<IChangeEvent>& event : events->ChangeEvents().ToArray()) {
      const auto message = As<ProtobufMessage>(event);
      if (message) {
        kinds.emplace_back(message->MetaType().Name());
        continue;
      }
      const IChangeEvent& kind = *event;
      int status = 0;
      char* name = abi::__cxa_demangle(typeid(kind).name(), nullptr, nullptr, &status);
      kinds.emplace_back(status == 0 ? name : typeid(kind).name());
      std::free(name);
    }
    return kinds;
  }

  Vector2 ScreenPointOf(Vector3 world) const {
    return Vector2(scene->CameraController()->AttachedCamera()->WorldToScreenPoint(world));
  }

  std::vector<Ref<Cell>> Cells() const {
    return scene->Board()->BoardView()->GetComponentsInChildren<Cell>();
  }

  /// Presses each door twice before the first press is answered, `twice` says how, and expects
  /// it to record no kind of event twice and to pay at most once. Returns what was recorded.
  std::vector<std::string> Sweep(const char* where, const std::vector<Door>& doors,
                                 const std::function<void(const Door&)>& twice) {
    std::vector<std::string> all;
    for (const Door& door : doors) {
      SCOPED_TRACE(Format("{0}: {1}", where, door.name));
      const size_t before = Queued().size();
      const int payments = host->payments;
      try {
        twice(door);
      } catch (const std::exception& error) {
        ADD_FAILURE() << "two fingers on " << door.name << " in " << where << ": " << error.what();
      }
      player.Wait(1);
      std::vector<std::string> recorded = Queued();
      recorded.erase(recorded.begin(), recorded.begin() + std::min(before, recorded.size()));
      std::map<std::string, int> counts;
      for (const std::string& kind : recorded) {
        EXPECT_EQ(++counts[kind], 1) << "two fingers on " << door.name << " in " << where
                                     << " recorded " << kind << " twice";
      }
      EXPECT_LE(host->payments - payments, 1) << "two fingers on " << door.name << " paid twice";
      ++pressed;
      all.insert(all.end(), recorded.begin(), recorded.end());
    }
    std::printf("%s: %d doors pressed twice, %d events recorded\n", where, Count(doors),
                Count(all));
    return all;
  }

  /// A door that presses twice by itself: two fingers on a button, a double tap.
  static void Once(const Door& door) { door.press(); }

  /// Two calls in one frame, as a screen that hears two fingers hands them on.
  static void InOneFrame(const Door& door) {
    door.press();
    door.press();
  }

  /// What a finger at that point of the screen taps first, as the board's camera sees it:
  /// nothing when the first thing there takes no tap.
  Ref<Core::TappableObject> TappableAt(Vector2 at) const {
    const Camera& camera = *scene->CameraController()->AttachedCamera();
    const LayerMask tappable = LayerMask::Of({"Cells", "Ground", "CTAs", "Walls"});
    const auto& hits = Physics::RaycastAll(camera.ScreenPointToRay(at), kAnyDistance, tappable);
    if (hits.empty()) return nullptr;
    return hits.front().collider->GetComponent<Core::TappableObject>();
  }

  /// Two fingers that end their taps on it in one frame, before whatever the first one starts
  /// has come: each is heard as the tap itself tells its listener, in the next frame's input.
  void TwoTapsInOneFrame(const Ref<Core::TappableObject>& tappable) {
    pendingTaps->push_back(tappable);
    pendingTaps->push_back(tappable);
    RunFrames();
  }

  /// The taps of `TwoTapsInOneFrame`, heard where the board hears real ones.
  static void TapThePending() {
    for (const Ref<Core::TappableObject>& tappable : std::exchange(*pendingTaps, {})) {
      if (!tappable) continue;
      SceneObject& listener = tappable->listener ? *tappable->listener : tappable->Owner();
      listener.SendMessage(Core::TappableObject::TapEventPrefix() + "OnObjectTapEnded",
                           Ref<Object>(tappable));
    }
  }
  static inline Static<std::vector<Ref<Core::TappableObject>>> pendingTaps;

  Player& Finger() { return player; }

  Ref<BoardScene> scene;
  Ref<PayingHost> host;
  Ref<Core::ChangeEventController> events;
  int pressed = 0;
};

const FrameStep kTapStep{FramePhase::Input, &BoardTwoFingersSweep::TapThePending, 2};

/// What a sweep covers, each on a garden of its own: a door pressed once changes the garden for
/// the doors after it, not for another part.
struct SweptPart {
  const char* name;
  std::function<void(BoardTwoFingersSweep&)> sweep;
};

void SweepTheButtons(BoardTwoFingersSweep& test) {
  std::vector<Door> buttons;
  for (const Ref<SceneObject>& button : test.Finger().TappableButtons()) {
    buttons.push_back(
        {button->Path(), [&test, button] { test.Finger().ClickInOneFrame({button, button}); }});
  }
  ASSERT_FALSE(buttons.empty());
  test.Sweep("the garden's buttons", buttons, &BoardTwoFingersSweep::Once);
}

void SweepTheLawn(BoardTwoFingersSweep& test) {
  constexpr int kClover = 202;
  ASSERT_TRUE(BoardStorageManager::Instance()->StoreBoardItem(kClover, 30, false, false));
  test.scene->Board()->EnterGroundEditMode(kClover);
  ASSERT_TRUE(GameModes::GameMode::IsActive<GameModes::GroundEditMode>());
  std::vector<Door> tiles;
  for (const Ref<GroundBlock>& tile : Scenes::FindComponents<GroundBlock>()) {
    if (tile->TileID() == kClover) continue;  // it has clover already
    const auto tappable =
        test.TappableAt(test.ScreenPointOf(tile->Owner().Position() + Vector3(0, 0.02f, 0)));
    if (!tappable || &tappable->Owner() != &tile->Owner()) continue;  // something stands over it
    tiles.push_back({Format("the ground tile at {0}, {1}", tile->X(), tile->Z()),
                     [&test, tappable] { test.TwoTapsInOneFrame(tappable); }});
  }
  ASSERT_FALSE(tiles.empty());
  const auto recorded = test.Sweep("the lawn's edit mode", tiles, &BoardTwoFingersSweep::Once);
  EXPECT_EQ(Count(recorded), Count(tiles)) << "each tile's switch is recorded once";
  EXPECT_EQ(BoardStorageManager::Instance()->GetNumberInStorage(kClover), 30 - Count(recorded))
      << "one turf laid for each switch";
  test.Finger().Wait(0.5);
  test.Finger().Screenshot(
      Format("board_lawn_of_clover_{0}", AskedScreenshotSize().value_or(Vector2Int(0)).x));
}

void SweepTheFence(BoardTwoFingersSweep& test) {
  constexpr int kHedge = 212;
  ASSERT_TRUE(BoardStorageManager::Instance()->StoreBoardItem(kHedge, 30, false, false));
  Events::EventManager::Broadcast(Events::EnterWallEditModeEvent{kHedge});
  ASSERT_TRUE(GameModes::GameMode::IsActive<GameModes::WallEditMode>());
  std::vector<Door> tiles;
  for (const Ref<WallBlock>& tile : Scenes::FindComponents<WallBlock>()) {
    const Vector3 middle = tile->Owner().Position() + Vector3(0, 0.24f, 0);
    const auto tappable = test.TappableAt(test.ScreenPointOf(middle));
    if (!tappable || &tappable->Owner() != &tile->Owner()) continue;  // a house stands before it
    tiles.push_back({Format("the wall tile at {0}, {1}", middle.x, middle.z),
                     [&test, tappable] { test.TwoTapsInOneFrame(tappable); }});
  }
  ASSERT_FALSE(tiles.empty());
  const auto recorded = test.Sweep("the fence's edit mode", tiles, &BoardTwoFingersSweep::Once);
  EXPECT_EQ(Count(recorded), Count(tiles)) << "each tile's switch is recorded once";
  EXPECT_EQ(BoardStorageManager::Instance()->GetNumberInStorage(kHedge), 30 - Count(recorded))
      << "one hedge put up for each switch";
  test.Finger().Wait(0.5);
  test.Finger().Screenshot(
      Format("board_fence_of_hedges_{0}", AskedScreenshotSize().value_or(Vector2Int(0)).x));
  GameModes::GameModeManager::Instance()->DisableCurrentGameMode();
  GameModes::WallEditMode::tileId = 0;
}

void SweepTheFinishes(BoardTwoFingersSweep& test) {
  std::vector<Door> finishes;
  for (const Ref<Cell>& cell : test.Cells()) {
    const Ref<CellBuildingBehaviour> building = cell->GetComponent<CellBuildingBehaviour>();
    if (!building || !building->CellBuildingModel()) continue;
    const Ref<ICellBuildingModel> model = building->CellBuildingModel();
    finishes.push_back(
        {Format("finish item {0} now", cell->ItemId()), [model] { model->FertilizeBuilding(); }});
  }
  if (const auto sign = BoardExpansionFeature::GetAnyActiveExpansionSign()) {
    finishes.push_back({"start the plot", [sign] { sign->StartExpansion(); }});
    finishes.push_back({"finish the plot now", [sign] { sign->ExpansionFertilize(); }});
  }
  ASSERT_GE(finishes.size(), 3u);
  EXPECT_EQ(Count(test.Sweep("the garden", finishes, &BoardTwoFingersSweep::InOneFrame)), 1)
      << "the house is finished now once; the plot, which records nothing here, has no time to buy";
  EXPECT_EQ(test.host->payments, 1);
}

/// Each door of an item's edit mode, on every house and picture that the garden holds: `make`
/// gives the items, `door` presses one.
void SweepTheItems(BoardTwoFingersSweep& test, const char* doorName,
                   const std::function<void(IEditableItem&)>& door) {
  std::vector<Ref<IEditableItem>> items;
  for (const Ref<Cell>& cell : test.Cells()) items.push_back(Ref<IEditableItem>(cell));
  for (const Ref<WallDecoBlock>& deco : Scenes::FindComponents<WallDecoBlock>())
    items.push_back(Ref<IEditableItem>(deco));
  std::vector<Door> doors;
  for (const Ref<IEditableItem>& item : items) {
    doors.push_back({Format("{0} item {1}", doorName, item->ItemId()), [item, door] {
                       if (!item->IsItemRemoved()) door(*item);
                     }});
  }
  ASSERT_GE(doors.size(), 7u);
  test.Sweep("an item's edit mode", doors, &BoardTwoFingersSweep::InOneFrame);
}

/// New things to place: a house bought or taken from storage, a picture for the fence.
void SweepTheNewItems(BoardTwoFingersSweep& test) {
  ASSERT_TRUE(BoardStorageManager::Instance()->StoreBoardItem(103, 1, false, false));
  std::vector<Door> doors;
  for (const int itemId : {102, 103}) {
    const Ref<Cell> made = test.scene->Board()->CreateCell(itemId, 0, {0, 0, 3}, Quaternion());
    ASSERT_TRUE(made);
    doors.push_back({Format("add a new item {0}", itemId), [made] { made->AddItem(); }});
  }
  Ref<WallDecoBlock> picture;
  Events::EventManager::Broadcast(Events::InstantiateWallDecoItemEvent{
      222, Closure([&](Ref<Object> deco) { picture = As<WallDecoBlock>(deco); })});
  test.Finger().Wait(0.2);
  ASSERT_TRUE(picture);
  // Over the bare tile in the middle of the back fence, a lantern from storage.
  ASSERT_TRUE(BoardStorageManager::Instance()->StoreBoardItem(222, 1, false, false));
  Ref<WallBlock> bare;
  for (const Ref<WallBlock>& wall : Scenes::FindComponents<WallBlock>()) {
    if (!wall->HasDecoration() && std::abs(wall->Owner().Position().x - 3) < 0.1f) bare = wall;
  }
  ASSERT_TRUE(bare);
  picture->Owner().SetPosition(bare->Owner().Position());
  picture->Owner().SetRotation(bare->Owner().Rotation());
  doors.push_back({"hang a new lantern", [picture] { picture->AddItem(); }});
  EXPECT_EQ(Count(test.Sweep("the board design", doors, &BoardTwoFingersSweep::InOneFrame)), 3)
      << "each new thing's placing is recorded";
  EXPECT_EQ(BoardStorageManager::Instance()->GetNumberInStorage(103), 0);
  EXPECT_EQ(BoardStorageManager::Instance()->GetNumberInStorage(222), 0);
}

/// From storage: a house taken out to place, sold before it stands.
void SweepTheStorage(BoardTwoFingersSweep& test) {
  ASSERT_TRUE(BoardStorageManager::Instance()->StoreBoardItem(103, 1, false, false));
  const Ref<Cell> made = test.scene->Board()->CreateCell(103, 0, {0, 0, 3}, Quaternion());
  ASSERT_TRUE(made);
  test.Sweep("the storage", {{"sell a stored item 103", [made] { made->SellItemFromStorage(); }}},
             &BoardTwoFingersSweep::InOneFrame);
  EXPECT_EQ(BoardStorageManager::Instance()->GetNumberInStorage(103), 0);
}

const SweptPart kParts[] = {
    {"Buttons", &SweepTheButtons},
    {"Lawn", &SweepTheLawn},
    {"Fence", &SweepTheFence},
    {"Finishes", &SweepTheFinishes},
    {"NewItems", &SweepTheNewItems},
    {"Storage", &SweepTheStorage},
    {"Commit",
     [](BoardTwoFingersSweep& test) {
       SweepTheItems(test, "commit", [](IEditableItem& item) { item.CommitPosition(); });
     }},
    {"AddAgain",
     [](BoardTwoFingersSweep& test) {
       SweepTheItems(test, "add again", [](IEditableItem& item) { item.AddItem(); });
     }},
    {"Store",
     [](BoardTwoFingersSweep& test) {
       SweepTheItems(test, "store", [](IEditableItem& item) { item.StoreEditableItem(); });
     }},
    {"Sell",
     [](BoardTwoFingersSweep& test) {
       SweepTheItems(test, "sell", [](IEditableItem& item) { item.SellEditableItem(); });
     }},
};

class BoardTwoFingersSweepOf : public BoardTwoFingersSweep,
                               public ::testing::WithParamInterface<SweptPart> {};

// Every door of the garden that a finger or a screen of the board reaches, pressed twice before
// the first press is answered, records and pays what one press does.
TEST_P(BoardTwoFingersSweepOf, NoDoorRecordsOrPaysTwice) {
  GetParam().sweep(*this);
  EXPECT_GT(pressed, 0);
}

INSTANTIATE_TEST_SUITE_P(Parts, BoardTwoFingersSweepOf, ::testing::ValuesIn(kParts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Tarnix::CellBoard
