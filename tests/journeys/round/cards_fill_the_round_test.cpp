#include <algorithm>
#include <cstdio>
#include <tuple>
#include <vector>

#include "base/format.h"
#include "engine/graphics/screen.h"
#include "game/bingo/views/cards/card_collection_view.h"
#include "game_data/user/app_user_info.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

using Screenful = std::tuple<Vector2Int, int>;

/// A round of a few cards, on screens of each shape: the cards take most of what the HUD's panels
/// leave them, each with its BINGO! button under it, and none of them reaches under a panel.
class CardsFillTheRoundJourney : public JourneyTest,
                                 public ::testing::WithParamInterface<Screenful> {
 protected:
  CardsFillTheRoundJourney() : JourneyTest(DrawnJourneyOptions(std::get<0>(GetParam()))) {}

  static Rect AreaOf(std::string_view target) {
    const auto found = Sight::Named(target);
    EXPECT_FALSE(found.empty()) << target;
    const auto area = found.empty() ? std::nullopt : Sight::OwnArea(*found.front());
    EXPECT_TRUE(area) << target;
    return area.value_or(Rect());
  }
};

float Overlap(const Rect& a, const Rect& b) {
  const float width = std::min(a.XMax(), b.XMax()) - std::max(a.x, b.x);
  const float height = std::min(a.YMax(), b.YMax()) - std::max(a.y, b.y);
  return width > 0 && height > 0 ? width * height : 0;
}

// A card's face, of the square cell that the grid gives it.
constexpr float kFaceOfCell = (6.14f * 5.92f) / (6.4f * 6.4f);

TEST_P(CardsFillTheRoundJourney, TheCardsFillTheScreenBetweenThePanels) {
  const auto [size, cards] = GetParam();
  Boot();
  player.EnterRoom("Sunny Harbour");
  player.StartRound({.cards = cards});
  player.WaitFor(Format("Card ({0})", cards - 1), 30);
  player.WaitUntil("a ball is called", [] { return !GamePlayer::CalledNumbers().empty(); }, 30);
  player.Wait(3);
  player.Screenshot(Format("journey_cards_fill_{0}_{1}x{2}", cards, size.x, size.y));

  // The screen's y axis points up: the top bar's lower edge is its y.
  const Rect top = AreaOf("game_hud_root_view/Top");
  const Rect left = AreaOf("game_hud_root_view/Left");
  const Rect right = AreaOf("game_hud_root_view/Right");
  const Rect between(left.XMax(), 0, right.x - left.XMax(), top.y);
  std::vector<Ref<SceneObject>> buttons = Sight::Named("bingo_button_view/Normal");
  for (const auto& single : Sight::Named("bingo_button_single_view/Normal"))
    buttons.push_back(single);
  EXPECT_EQ(static_cast<int>(buttons.size()), cards);

  float covered = 0;
  for (int card = 0; card < cards; ++card) {
    const Rect face = AreaOf(Format("Card ({0})/Face", card));
    covered += face.width * face.height;
    for (const auto& [panel, area] :
         {std::pair{"top bar", top}, {"ball column", left}, {"right column", right}}) {
      EXPECT_EQ(Overlap(face, area), 0) << "card " << card << " under the " << panel;
    }
    EXPECT_GE(face.y, 0) << "card " << card << " off the screen's foot";
    // Its button hangs over its lower edge, within its width, and clear of the screen's foot.
    const auto under = std::ranges::find_if(buttons, [&face](const Ref<SceneObject>& button) {
      const auto area = Sight::OwnArea(*button);
      return area && area->x + area->width / 2 > face.x &&
             area->x + area->width / 2 < face.XMax() && area->y < face.y &&
             area->YMax() > face.y - 8;
    });
    ASSERT_NE(under, buttons.end()) << "card " << card << " has no button under it";
    const auto button = Sight::OwnArea(**under);
    EXPECT_GE(button->y, 0) << "card " << card;
    for (const auto& panel : {left, right}) EXPECT_EQ(Overlap(*button, panel), 0) << card;
  }

  // The most the panels and the screen's height let that grid of square cells take. One or two
  // cards have an area of their own and come near it; three share the grid and the area of four.
  const auto& data = Bingo::BingoCardCollectionViewData::ForCardCount(
      cards, AppUserInfo::Instance()->CardsShownPerPage());
  const float cell = std::min(between.width / data.columnCount, between.height / data.rowCount);
  const float most = cards * cell * cell * kFaceOfCell;
  const float near = cards < 3 ? 0.85f : 0.7f;
  const float share = covered / (between.width * between.height);
  std::printf(
      "The cards take %.1f%% of the screen and %.1f%% of what the panels leave them; the "
      "most that their grid allows is %.1f%%.\n",
      100 * covered / (Screen::Width() * Screen::Height()), 100 * share,
      100 * most / (between.width * between.height));
  EXPECT_GE(covered, std::min(0.6f * between.width * between.height, near * most))
      << 100 * share << "% of what the panels leave";
}

std::string ScreenfulName(const ::testing::TestParamInfo<Screenful>& info) {
  const Vector2Int size = std::get<0>(info.param);
  return Format("{0}x{1}_{2}", size.x, size.y, std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Screens, CardsFillTheRoundJourney,
                         ::testing::Combine(::testing::Values(Vector2Int(1280, 720),
                                                              Vector2Int(1024, 768),
                                                              Vector2Int(1600, 720)),
                                            ::testing::Values(1, 2, 3)),
                         ScreenfulName);

}  // namespace
}  // namespace Tarnix::Game
