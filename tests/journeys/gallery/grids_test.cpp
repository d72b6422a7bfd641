// The grids scene: cards that a fixed grid lays out three to a line, added, taken and turned to run
// down by the buttons; and a note whose box fits its words once and then keeps its size, until it
// is asked to fit again.

#include "base/format.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/layout/fitters.h"
#include "tests/support/engine/scene_at_size_test.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

constexpr char kGridCaption[] = "Cards/Caption";
constexpr char kNoteCaption[] = "Fitting/Caption";

class GridsJourney : public SceneAtSizeTest {
 protected:
  /// Where the grid put a card, in cells: cells are 100 by 60 and 10 apart, down from the first.
  Vector2Int CellOf(int card) {
    const Vector3 at = player.Find(Format("Cards/Grid/Card{0}", card))->LocalPosition();
    return {static_cast<int>(std::lround(at.x / 110)), static_cast<int>(std::lround(-at.y / 70))};
  }

  float NoteHeight() { return player.Find("Fitting/Note")->GetRectTransform()->GetRect().height; }
  bool Fitting() {
    return player.Find("Fitting/Note")->GetComponent<ContentSizeFitter>()->IsEnabled();
  }
};

TEST_P(GridsJourney, TheGridLaysCardsAcrossOrDownAndTheNoteFitsOnceThenHolds) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("grids");
  player.Wait(0.3);
  EXPECT_EQ(player.Read(kGridCaption), "4 cards, 3 to a line, across");
  EXPECT_EQ(CellOf(3), Vector2Int(2, 0));
  EXPECT_EQ(CellOf(4), Vector2Int(0, 1));

  // A fifth card goes beside the fourth; turned, the grid runs down its lines of three instead.
  player.Tap("Cards/Add");
  player.Wait(0.2);
  EXPECT_EQ(player.Read(kGridCaption), "5 cards, 3 to a line, across");
  EXPECT_EQ(CellOf(5), Vector2Int(1, 1));
  EXPECT_EQ(player.Read("Cards/Grid/Card5/Number"), "5");
  player.Tap("Cards/Turn");
  player.Wait(0.2);
  EXPECT_EQ(player.Read(kGridCaption), "5 cards, 3 to a line, down");
  EXPECT_EQ(CellOf(3), Vector2Int(0, 2));
  EXPECT_EQ(CellOf(4), Vector2Int(1, 0));
  EXPECT_EQ(CellOf(5), Vector2Int(1, 1));
  player.Screenshot("grids_down_" + size);
  player.Tap("Cards/Take");
  player.Wait(0.2);
  EXPECT_EQ(player.Read(kGridCaption), "4 cards, 3 to a line, down");
  EXPECT_FALSE(player.Sees("Cards/Grid/Card5"));

  // The note's box has fitted its first words within a second of the start, and holds from then.
  player.Wait(1.2);
  EXPECT_FALSE(Fitting());
  EXPECT_EQ(player.Read(kNoteCaption), "The box has fitted once, and keeps its size");
  const float fitted = NoteHeight();
  player.Tap("Fitting/More");
  player.Tap("Fitting/More");
  player.Wait(0.5);
  EXPECT_EQ(NoteHeight(), fitted) << "more words, the same box";

  // Asked to fit again, it takes the words in once more, and holds again.
  player.Tap("Fitting/Again");
  player.Wait(0.1);
  EXPECT_TRUE(Fitting());
  EXPECT_EQ(player.Read(kNoteCaption), "The box is fitting itself to the words");
  player.Wait(1.5);
  EXPECT_FALSE(Fitting());
  const float refitted = NoteHeight();
  EXPECT_GT(refitted, fitted);
  player.Tap("Fitting/More");
  player.Wait(0.5);
  EXPECT_EQ(NoteHeight(), refitted);
  player.Screenshot("grids_" + size);
}

INSTANTIATE_TEST_SUITE_P(Screens, GridsJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::UI
