/*
 * Checks the friend selection, with its ticks, its select-all box and its send button, and the
 * pictures shown by rows that a list uses again. The controller gets its friends through loadData
 * and hands the chosen ones to sendAction, both of which the fixture replaces with recording
 * functions. Selected rows are kept as indices in the order they were ticked, and that order
 * reaches the send. The picture test answers HTTP requests in the process, so it can decide when a
 * picture arrives.
 */
#include "dormant/puzzle/social/puzzle_social.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "dormant/puzzle/social/puzzle_inbox.h"
#include "engine/content/resources.h"
#include "engine/graphics/sprite.h"
#include "engine/ui/image.h"
#include "features/social/gateway/facebook_helper.h"
#include "protocol/messages/core/user/friends.gen.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/social/pictures.h"

namespace Tarnix::Puzzle {
namespace {

using namespace Testing;

class PuzzleSocialTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Five friends at the indices 0 to 4. The counter shows how often the controller asks for its
    // list.
    friends->loadData = [this](std::vector<Ref<IFBUserProfile>>& list) {
      ++loads;
      for (const char* fbuid : {"a", "b", "c", "d", "e"}) {
        const auto profile = New<FacebookFriendPlayingGameMessage>();
        profile->fbuid = fbuid;
        list.push_back(profile);
      }
    };
    // Each send replaces the list, so sent holds the latest one only.
    friends->sendAction = [this](const std::vector<std::string>& fbuids) { sent = fbuids; };
  }

  Ref<PuzzleSocialController> friends = New<PuzzleSocialController>();
  std::vector<std::string> sent;
  int loads = 0;
};

TEST_F(PuzzleSocialTest, SelectAllTicksEveryoneAndTurnsOffOnlyWhenEveryoneIsTicked) {
  friends->SelectAllTapped({}, true);
  EXPECT_EQ(friends->SelectedIndices().size(), 5u);
  friends->RowSelected(3, false);
  EXPECT_EQ(friends->SelectedIndices(), (std::vector<int>{0, 1, 2, 4}));
  // With four of five ticked, switching the box off must leave the ticks alone. Otherwise
  // unticking a single row, which also turns the box off, would clear the whole selection.
  friends->SelectAllTapped({}, false);
  EXPECT_EQ(friends->SelectedIndices().size(), 4u)
      << "off after a row was unticked changes nothing";
  friends->SelectAllTapped({}, true);
  // Selecting all adds only the missing row, at the end, so 3 now comes after 4.
  EXPECT_EQ(friends->SelectedIndices(), (std::vector<int>{0, 1, 2, 4, 3}));
  friends->SelectAllTapped({}, false);
  EXPECT_TRUE(friends->SelectedIndices().empty());
  // All the calls above worked on one loaded list.
  EXPECT_EQ(loads, 1);
}

TEST_F(PuzzleSocialTest, SendHandsOverTheTickedFriendsInTheOrderTheyWereTicked) {
  friends->SendButtonTapped();
  EXPECT_TRUE(sent.empty()) << "nothing ticked, nothing sent";
  friends->RowSelected(2, true);
  friends->RowSelected(0, true);
  friends->SendButtonTapped();
  // Indices 2 and 0 stand for "c" and "a"; sorting them would give the opposite order.
  EXPECT_EQ(sent, (std::vector<std::string>{"c", "a"}));
  EXPECT_EQ(friends->SelectedIndices().size(), 2u) << "the ticks stay";

  friends->Clear();
  EXPECT_TRUE(friends->SelectedIndices().empty());
  // Clear also lets go of the friend list, and asking for the count brings it back through a
  // second load.
  EXPECT_EQ(friends->GetElementsCount(), 5);
  EXPECT_EQ(loads, 2) << "the friends load again";
  const auto rows =
      dynamic_cast<UI::ICollectionElementDataProvider<Ref<IFBUserProfile>>*>(friends.Get());
  ASSERT_TRUE(rows) << "the friend selection serves no row data";
  EXPECT_EQ(rows->GetElementData(2)->Fbuid(), "c");
}

// A row that the list takes back and gives to another friend shows its template's stand-in while
// that friend's picture is on its way, where it showed the friend it was given before: the
// inbox's rows and the friend selection's.
TEST_F(PuzzleSocialTest, ARowTakenAgainShowsTheStandInWhileTheNextFriendsPictureLoads) {
  const std::string png = PngOf(Bitmap(4, 4, {40, 160, 90, 255}));
  ASSERT_FALSE(png.empty());
  bool answering = true;
  Http::SetBackend(std::make_unique<InProcessBackend>(
      [&](const HttpRequest& request) -> std::optional<HttpResponse> {
        // No response leaves the request pending, as on a slow network. It is not a failure, which
        // a row could treat differently.
        if (!answering) return std::nullopt;
        // A picture takes two requests: the first reply is JSON with the image's address, the
        // second gives the PNG bytes from there.
        if (request.url.find("/picture?") != std::string::npos) {
          return HttpResponse::Reply(200, R"({"data": {"url": "https://pictures.example/a.png"}})");
        }
        return HttpResponse::Reply(200, png);
      }));
  // Pairs a row template with the way its view is configured, so both kinds of row go through the
  // same steps.
  struct Case {
    const char* rowTemplate;
    std::function<void(SceneObject& row, const std::string& fbuid)> configure;
  };
  const Case cases[] = {
      {"puzzle_social_row",
       [this](SceneObject& row, const std::string& fbuid) {
         const auto profile = New<FacebookFriendPlayingGameMessage>();
         profile->fbuid = fbuid;
         profile->fbName = "Friend " + fbuid;
         row.GetComponent<PuzzleSocialRowView>()->Configure(
             New<PuzzleSocialRowController>(friends, profile, 0));
       }},
      {"puzzle_inbox_row",
       [](SceneObject& row, const std::string& fbuid) {
         const auto controller = New<PuzzleInboxRowController>();
         controller->fbuid = fbuid;
         controller->senderName = "Friend " + fbuid;
         row.GetComponent<PuzzleInboxRowView>()->Configure(controller);
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.rowTemplate);
    answering = true;
    const auto row = Instantiate(*Resources::Load<SceneObject>(test.rowTemplate));
    const auto face = row->FindChild("Picture")->GetComponent<Image>();
    test.configure(*row, "a");
    ASSERT_TRUE(RunUntil([&] {
      return face->GetSprite() && face->GetSprite()->Name() != "profile_avatar_default";
    })) << "the first friend's picture came";

    // Taken back into the list's reserve and given to a friend whose picture is slow to come.
    answering = false;
    // Clears what each pooled part kept of the first friend before the row is configured for the
    // second.
    for (const auto& part : row->GetComponents<Core::IPooledPart>()) part->Forget();
    test.configure(*row, "b");
    // Gives the row time to change its picture, so a late or leftover one of friend "a" would be
    // noticed.
    RunSeconds(0.5);
    ASSERT_TRUE(face->GetSprite());
    EXPECT_EQ(face->GetSprite()->Name(), "profile_avatar_default")
        << "the last friend's picture by the next friend's name";
    Destroy(row);
    // Empties the picture cache so that the next template has to load friend "a" through the
    // requests again.
    Social::FacebookHelper::Instance()->ClearCachedProfileImages();
  }
}

}  // namespace
}  // namespace Tarnix::Puzzle
