#include "game/shell/social/social_gallery.h"

#include <array>
#include <string_view>
#include <vector>

#include "base/format.h"
#include "engine/scene/scene.h"
#include "engine/text/text_layout.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text_graphic.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "tests/support/engine/sight.h"

namespace Tarnix {
namespace {

using namespace Testing;

class SocialGalleryJourney : public SceneAtSizeTest {
 protected:
  // The tabs are one group: a tap lights the tab tapped and puts out the others, a tap on the lit
  // tab keeps it lit, and the page shown is the lit tab's. Ends on the friends, where it began.
  void ExpectOneTabLitAtATime() {
    constexpr std::array<const char*, 3> kTabs = {"Friends", "Requests", "Gifts"};
    for (const char* tapped : {"Requests", "Gifts", "Gifts", "Friends", "Friends"}) {
      SCOPED_TRACE(tapped);
      player.Tap(Format("social_dialog/Tabbed/Tabs/{0}", tapped));
      player.Wait(0.6);
      for (const char* tab : kTabs) {
        const std::string path = Format("social_dialog/Tabbed/Tabs/{0}", tab);
        const bool chosen = std::string_view(tab) == tapped;
        EXPECT_EQ(player.Find(path)->GetComponent<Toggle>()->IsOn(), chosen) << tab;
        EXPECT_EQ(player.Sees(path + "/Selected"), chosen) << tab;
        EXPECT_EQ(player.Sees(Format("social_dialog/Tabbed/Pages/{0}", tab)), chosen) << tab;
      }
    }
  }

  // Seen in a window: the list sets its rows narrower than their own size, and the cards played
  // ran under the Profile button.
  void ExpectEachFriendsFiguresClearOfTheButtons() {
    std::vector<Ref<SceneObject>> rows;
    while (const auto row = player.Find(Format("social_row_friend_playing_view_{0}", rows.size())))
      rows.push_back(row);
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
      for (const char* figure : {"Level", "Bingos", "Cards"}) {
        const auto area = Sight::OwnArea(*row->FindChild(figure));
        ASSERT_TRUE(area) << figure;
        for (const char* button : {"Profile", "Gift"})
          EXPECT_FALSE(area->Overlaps(*Sight::OwnArea(*row->FindChild(button))))
              << figure << " runs under " << button;
      }
      // The gallery's friends play and may be sent a gift.
      EXPECT_TRUE(row->FindChild("Gift")->GetComponent<Selectable>()->IsInteractable());
    }
  }

  // Seen in a window: the friend's level bar stood empty, and the first caption was shrunk below
  // the size that any text keeps.
  void ExpectTheFriendsLevelBarPartlyFilledAndItsCaptionsWhole() {
    const float progress =
        player.Find("friend_profile_dialog/Who/Level/Experience")->GetComponent<Slider>()->Value();
    EXPECT_GT(progress, 0.05f);
    EXPECT_LT(progress, 0.95f);
    for (const char* number :
         {"Bingos", "Daubs", "CardsPlayed", "BoostsUsed", "Tournaments", "BestRank"}) {
      const auto caption = player.Find(Format("friend_profile_dialog/Numbers/{0}/Name", number));
      ASSERT_TRUE(caption) << number;
      EXPECT_GE(caption->GetComponent<SdfText>()->GetLayout().fontSize, 18) << number;
    }
  }

  // Each of the profile's figures has its caption whole, at 18 px or more, and as far from its
  // tile's right end as the icon stands from the left, where "Tournaments entered" ran up to the
  // tile's edge and, on a smaller canvas, shrank under 18 px to fit.
  void ExpectEachProfileCaptionWithinItsTile() {
    for (const char* tile : {"Bingos", "Daubs", "CardsPlayed", "BoostsUsed", "Tournaments",
                             "BestRank", "Collections", "PowerUps"}) {
      const std::string path = Format("profile_dialog/Numbers/{0}", tile);
      const Rect area = player.AreaOf(path);
      const Rect caption = player.AreaOf(path + "/Name");
      const Ref<SceneObject> label = player.Find(path + "/Name");
      const TextLayout& laid = label->GetComponent<SdfText>()->GetLayout();
      const float scale = caption.width / label->GetRectTransform()->Size().x;
      const float drawn = laid.size.x * scale;
      EXPECT_TRUE(laid.fits && laid.lineCount == 1) << tile;
      EXPECT_GE(laid.fontSize * scale, 18 - 0.01f) << tile << ": nothing under 18 px";
      const float inset = player.AreaOf(path + "/Icon").x - area.x;
      EXPECT_GE(area.XMax() - (caption.x + drawn), inset - 0.01f) << tile;
    }
  }
};

// Every social screen, those that the game never opens too, over the gallery's own friends.
TEST_P(SocialGalleryJourney, StepsThroughEverySocialScreen) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("social_gallery");
  player.WaitFor("social_dialog");
  player.Wait(1);
  EXPECT_TRUE(player.Sees("social_dialog/Panel/Body/Connect")) << "not connected: the prompt";
  player.Screenshot(Format("social_gallery_0_{0}", size));

  struct Expected {
    const char* dialog;
    const char* words;
  };
  const Expected screens[] = {
      {"social_dialog", "Ada Moreno"},    // who plays, in name order
      {"social_dialog", "Teo Brandt"},    // and those to invite
      {"social_dialog", "Asks you for"},  // their requests
      {"social_dialog", "sent you"},      // their gifts
      {"gift_choose_dialog", ""},
      {"item_request_dialog", "Maya Lindqvist"},
      {"friend_profile_dialog", "Ada Moreno"},
      {"profile_dialog", ""},
  };
  ASSERT_EQ(Game::SocialGallery::ScreenCount(), static_cast<int>(std::size(screens)) + 1);
  int index = 1;
  for (const auto& screen : screens) {
    player.Tap("Gallery/Strip/Bar/Next");
    player.WaitFor(screen.dialog);
    player.Wait(1);
    if (*screen.words) EXPECT_TRUE(player.SeesText(screen.words)) << index << ": " << screen.words;
    player.Screenshot(Format("social_gallery_{0}_{1}", index, size));
    if (index == 1) {
      ExpectOneTabLitAtATime();
      ExpectEachFriendsFiguresClearOfTheButtons();
    }
    if (std::string_view(screen.dialog) == "friend_profile_dialog")
      ExpectTheFriendsLevelBarPartlyFilledAndItsCaptionsWhole();
    if (std::string_view(screen.dialog) == "profile_dialog")
      ExpectEachProfileCaptionWithinItsTile();
    ++index;
  }
  player.Tap("Gallery/Strip/Bar/Next");
  player.WaitFor("social_dialog/Panel/Body/Connect");
}

INSTANTIATE_TEST_SUITE_P(Screens, SocialGalleryJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix
