#include <algorithm>
#include <limits>
#include <set>

#include "base/format.h"
#include "debug/performance_overlay.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_conversions.h"
#include "engine/ui/text_graphic.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

// The smallest text that the look allows, in screen pixels, less what rounding costs.
constexpr float kSmallestText = 18;
constexpr float kRounding = 0.05f;

// Texts whose boxes are too small for that size on a 4:3 screen, so that they shrink to fit
// there: the boost meter beside the cards has no room for its title beside the count, nor for its
// charging caption, the shop's bonus badge sits between the struck-out amount and the edge, and the
// boosts' descriptions have one line each. A text that gets its room comes off this list.
constexpr std::string_view kTooNarrow[] = {
    "bingo_boost_meter_view/Panel/Stock/Title",
    "bingo_boost_meter_view/Panel/Fire/Level0/Label",
    "currency_store_package_normal(Clone)/Sale/Badge/Label",
    "power_up_info_row_view(Clone)/Description",
};

/// A text that is seen, and the height of its smallest em on the screen.
struct SeenText {
  std::string path;
  std::string words;
  float pixels;
};

std::string PathOf(const SceneObject& object) {
  std::string path = object.Name();
  for (const SceneObject* above = object.Parent(); above; above = above->Parent()) {
    path = above->Name() + "/" + path;
  }
  return path;
}

/// Every text on a canvas that the screen shows now, measured as drawn: its font size, shrunk to
/// fit where it shrinks, through the canvas's scale and every scale between.
std::vector<SeenText> SeenTexts() {
  const Sight sight;
  std::vector<SeenText> seen;
  for (Canvas* canvas : Canvas::All()) {
    const Ref<Camera> camera = canvas->EventCamera();
    for (const Ref<TextGraphic>& text :
         canvas->Owner().GetComponentsInChildren<TextGraphic>(Inactive::Skip)) {
      if (!text->IsEnabled() || text->GetText().empty() || text->GetColor().a < 0.02f) continue;
      if (text->GetCanvas().Get() != canvas || !sight.SeenArea(text->Owner())) continue;
      // The debug build's frame figures are no screen of the game.
      if (text->Owner().GetComponentInParent<Core::PerformanceOverlay>()) continue;
      float smallest = std::numeric_limits<float>::infinity();
      const Matrix4& toWorld = text->Owner().LocalToWorld();
      for (const PlacedCharacter& placed : text->GetLayout().characters) {
        if (!placed.glyph || placed.character == U' ') continue;
        const Vector3 foot(placed.origin, 0);
        const Vector3 head(placed.origin + Vector2(0, placed.size), 0);
        const Vector2 a = WorldToScreenPoint(camera.Get(), MultiplyPoint(toWorld, foot));
        const Vector2 b = WorldToScreenPoint(camera.Get(), MultiplyPoint(toWorld, head));
        smallest = std::min(smallest, glm::length(b - a));
      }
      if (std::isfinite(smallest)) {
        seen.push_back({PathOf(text->Owner()), text->GetText(), smallest});
      }
    }
  }
  return seen;
}

/// Walks the lobby and the screens beside it, a room's picker, a round of four cards and its
/// results, and lists every text that the screen draws under the smallest size the look allows.
class TextSizesJourney : public JourneyTest, public ::testing::WithParamInterface<Vector2Int> {
 protected:
  TextSizesJourney() : JourneyTest(DrawnJourneyOptions(GetParam())) {}

  /// Only the texts under an object of that name, when it is given.
  void Look(std::string_view screen, std::string_view within = {}) {
    player.Screenshot(Format("text_sizes_{0}_{1}x{2}", screen, GetParam().x, GetParam().y));
    for (const SeenText& text : SeenTexts()) {
      if (text.pixels >= kSmallestText - kRounding) continue;
      if (!within.empty() && text.path.find(Format("/{0}/", within)) == std::string::npos) continue;
      const auto isListed = [&](std::string_view known) { return text.path.ends_with(known); };
      if (std::ranges::any_of(kTooNarrow, isListed)) {
        _tooNarrow.insert(*std::ranges::find_if(kTooNarrow, isListed));
        continue;
      }
      ++_small;
      ADD_FAILURE() << screen << ": \"" << text.words << "\" at " << text.pixels << " px, "
                    << text.path;
    }
  }

  int _small = 0;
  std::set<std::string_view> _tooNarrow;
};

TEST_P(TextSizesJourney, NoTextIsDrawnUnderEighteenPixels) {
  Boot();
  player.Wait(1);
  Look("lobby");

  player.Tap("lobby_hud_view/Top/Gems");
  player.WaitFor("currency_store_dialog/Panel/Close");
  player.Wait(1);
  Look("shop");
  player.Tap("currency_store_dialog/Panel/Close");
  player.WaitForLobby();

  player.Tap("Goals");
  player.WaitFor("achievements_dialog/Panel/Close");
  player.Wait(1);
  Look("goals");
  player.Tap("achievements_dialog/Panel/Close");
  player.WaitForLobby();

  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
  player.Wait(1);
  Look("picker");

  player.StartRound({.cards = 4});
  player.WaitForTheRace();
  player.WaitUntil("a ball is called", [] { return !GamePlayer::CalledNumbers().empty(); }, 30);
  player.Wait(2);
  Look("round");

  player.WaitForTheRoundToEnd();
  player.WaitFor("post_bingo_reward_dialog", 30);
  player.Wait(2);
  Look("results");
  RecordProperty("small_texts", _small);
  // The listed ones are still too narrow, on the screen that shrinks the canvas.
  if (GetParam() == Vector2Int(1024, 768)) EXPECT_EQ(_tooNarrow.size(), std::size(kTooNarrow) - 1);
}

TEST_P(TextSizesJourney, NorOnTheDailyBonusAndTheBoostsStore) {
  offerDailyBonus = true;
  Boot();
  player.WaitFor("daily_bonus_dialog/Claim", 5);
  player.Wait(1);
  Look("daily_bonus");
  player.Tap("daily_bonus_dialog/Claim");
  player.WaitUntilGone("daily_bonus_dialog", 8);
  player.WaitForLobby();

  player.Tap("lobby_hud_view/PowerUpStore");
  player.WaitFor("power_up_store_dialog");
  player.Wait(1);
  Look("boosts");
  player.Tap("power_up_store_dialog/Panel/Body/Top/Info");
  player.WaitFor("power_up_info_dialog/Panel/Body/Ok");
  player.Wait(1);
  Look("boosts_info");
  if (GetParam() == Vector2Int(1024, 768)) EXPECT_EQ(_tooNarrow.size(), 1u);
}

// A card's button on a page of four speaks as large on each of its faces as on the one to claim:
// won, and locked after a false claim.
TEST_P(TextSizesJourney, NorOnTheFacesOfTheCardsButtons) {
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 4});
  player.WaitForTheRace();
  player.WaitUntil(
      "a line on a card",
      [&] {
        player.DaubWhatWasCalled();
        return player.CardWithALine() >= 0;
      },
      120);
  const int won = player.CardWithALine();
  player.ClaimBingo(won);
  for (int card = 0; card < 4; ++card) {
    if (card == won || player.HasALine(card)) continue;
    player.ClaimBingo(card);
    break;
  }
  player.Wait(1);
  EXPECT_EQ(player.TrueClaims(), 1);
  EXPECT_EQ(player.FalseClaims(), 1);
  EXPECT_TRUE(player.Sees("bingo_button_view/Won/Label"));
  EXPECT_TRUE(player.Sees("bingo_button_view/Locked/Label"));
  Look("round_claimed", "bingo_button_view");
}

INSTANTIATE_TEST_SUITE_P(Sizes, TextSizesJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768),
                                           Vector2Int(1600, 720)));

}  // namespace
}  // namespace Tarnix::Game
