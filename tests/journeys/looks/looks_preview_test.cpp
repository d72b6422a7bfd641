/*
 * Opens the looks' preview and reads its card tile by tile, checking that it is a valid bingo
 * card, that it is dealt anew while it stays open, and that arrows to other rooms are there from
 * the lobby but not inside a room. ReadCard and ExpectAPlayableCard share one layout, 25 tiles
 * stored column by column. Most of the tests reach the preview through the looks dialog; one
 * presents the controller itself so that it can ask which room is shown.
 */
#include <set>

#include "base/format.h"
#include "game/bingo/views/looks_preview/game_customization_preview.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::GameCustomization {
namespace {

using namespace Testing;

constexpr char kPreview[] = "game_customization_preview_dialog";

class LooksPreviewJourney : public JourneyTest {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    SetStoredLevel(4);
  }

  // Takes the path of the looks button, which differs between the lobby and a room; the way from
  // there is the same. Each pause lets a dialog settle before it is tapped or read.
  void OpenPreview(std::string_view avatar) {
    player.Tap(avatar);
    player.WaitFor("game_customization_dialog");
    player.Wait(0.5);
    player.Tap("game_customization_dialog/Preview");
    player.WaitFor(kPreview);
    player.Wait(0.6);
  }

  /// The card as the player reads it: each tile's number, empty for the free centre, and whether
  /// it wears a daub.
  struct Tile {
    std::string number;
    bool daubed = false;
  };
  // A tile's number is read from Daubed when it wears a daub and from Number when it doesn't, so
  // the daub has to be looked for first. Index 12 is column 2, row 2, the centre.
  std::vector<Tile> ReadCard() {
    std::vector<Tile> tiles;
    for (int i = 0; i < 25; ++i) {
      const std::string path = Format("{0}/Card/Tile{1}", kPreview, i);
      const bool daubed = player.Sees(path + "/Daub");
      // The free centre has no number to read.
      const bool free = i == 12 && daubed;
      tiles.push_back({free ? "" : player.Read(path + (daubed ? "/Daubed" : "/Number")), daubed});
    }
    return tiles;
  }

  // Each column holds its own fifteen numbers: tile 7 is column 1, row 2, so its number must lie
  // from 16 to 30. The ranges don't overlap, so a repeat need only be looked for within a column.
  static void ExpectAPlayableCard(const std::vector<Tile>& tiles) {
    int daubs = 0;
    for (int column = 0; column < 5; ++column) {
      std::set<int> seen;
      for (int row = 0; row < 5; ++row) {
        const Tile& tile = tiles[column * 5 + row];
        // Counted before the centre is skipped, so the free centre is one of the five: a line
        // through it needs four more daubs.
        daubs += tile.daubed;
        if (column == 2 && row == 2) {
          EXPECT_TRUE(tile.number.empty() && tile.daubed) << "the free centre";
          continue;
        }
        const int number = std::stoi(tile.number);
        EXPECT_GE(number, column * 15 + 1);
        EXPECT_LE(number, column * 15 + 15);
        EXPECT_TRUE(seen.insert(number).second) << "a repeat in column " << column;
      }
    }
    EXPECT_GE(daubs, 5) << "a whole pattern is daubed";
  }
};

TEST_F(LooksPreviewJourney, FromTheLobbyItShowsAFreshCardEveryFewSecondsAndStepsThroughRooms) {
  Boot();
  OpenPreview("lobby_hud_view/Top/Looks");
  player.Screenshot("looks_preview");
  const auto first = ReadCard();
  ExpectAPlayableCard(first);
  EXPECT_EQ(player.Find(Format("{0}/Train", kPreview))->ChildCount(), 5) << "five balls";
  EXPECT_TRUE(player.Sees(Format("{0}/Next", kPreview))) << "the card follows the room";

  player.Wait(2.2);
  const auto second = ReadCard();
  ExpectAPlayableCard(second);
  bool changed = false;
  // One differing tile is enough, since a new card may by chance keep some numbers in place.
  for (int i = 0; i < 25; ++i) changed |= first[i].number != second[i].number;
  EXPECT_TRUE(changed) << "made anew";

  player.Tap(Format("{0}/Next", kPreview));
  player.Wait(0.4);
  ExpectAPlayableCard(ReadCard());
  player.Screenshot("looks_preview_next_room");
  player.Tap(Format("{0}/Previous", kPreview));
  player.Wait(0.4);
  player.PressBack();
  player.WaitUntilGone(kPreview);
  EXPECT_TRUE(player.Sees("game_customization_dialog")) << "back to the looks";

  // Its dialog is kept: opened again, it deals a new card and goes on making them anew.
  player.Tap("game_customization_dialog/Preview");
  player.WaitFor(kPreview);
  player.Wait(0.6);
  // Read afresh, because the comparison after the next pause must be with a card of this showing,
  // not of the first.
  const auto third = ReadCard();
  ExpectAPlayableCard(third);
  player.Screenshot("looks_preview_again");
  player.Wait(2.2);
  changed = false;
  for (int i = 0; i < 25; ++i) changed |= third[i].number != ReadCard()[i].number;
  EXPECT_TRUE(changed) << "made anew in the second showing";
  player.PressBack();
  player.WaitUntilGone(kPreview);
  ExpectServerAgrees();
}

// Two fingers on an arrow in one frame step one room: they stepped two, so one back was not where
// the preview began.
TEST_F(LooksPreviewJourney, TwoFingersOnAnArrowStepOneRoom) {
  Boot();
  // Presented directly, as the test needs the controller to ask for the room. Its inner controller
  // isn't there at once, hence the wait before anything is read from it.
  const auto dialog = New<GameCustomizationPreviewDialogViewController>();
  UI::ViewPresenter::Present(dialog, UI::ViewPresentation::Immediate);
  player.WaitUntil("the preview to show",
                   [&] { return static_cast<bool>(dialog->PreviewViewController()); });
  player.Wait(0.6);
  // A lambda, so that each call asks for the room shown at that moment; a stored value would miss
  // the steps.
  const auto room = [&] { return dialog->PreviewViewController()->Room()->RoomId(); };
  const int first = room();
  player.ClickInOneFrame({Format("{0}/Next", kPreview), Format("{0}/Next", kPreview)});
  player.Wait(0.4);
  EXPECT_NE(room(), first);
  player.Tap(Format("{0}/Previous", kPreview));
  player.Wait(0.4);
  EXPECT_EQ(room(), first);
  player.Tap(Format("{0}/Close", kPreview));
  player.WaitUntilGone(kPreview);
}

TEST_F(LooksPreviewJourney, InARoomItShowsThatRoomWithoutArrows) {
  Boot();
  player.EnterRoom("Moonlit Garden");
  // The card picker marks the room as ready, so the looks button is tapped only once the entry has
  // finished.
  player.WaitFor("card_picker_dialog");
  player.Wait(0.5);
  OpenPreview("game_hud_root_view/Top/Looks");
  player.Screenshot("looks_preview_in_room");
  ExpectAPlayableCard(ReadCard());
  EXPECT_TRUE(player.SeesNo(Format("{0}/Next", kPreview)));
  EXPECT_TRUE(player.SeesNo(Format("{0}/Previous", kPreview)));
  // Leaves by the Close button, where the lobby's test uses the back button, so both ways out are
  // covered.
  player.Tap(Format("{0}/Close", kPreview));
  player.WaitUntilGone(kPreview);
}

}  // namespace
}  // namespace Tarnix::Game::GameCustomization
