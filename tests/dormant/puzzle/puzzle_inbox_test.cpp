/*
 * Checks how received requests and gifts become the rows of one inbox list, and how the inbox
 * controller serves those rows. ListFromRequestsAndGifts merges the two kinds, sorts them on
 * demand, and finds a sender's name in the record or among the Facebook friends who play. A row
 * whose sender stays nameless is dropped, so the result can be shorter than the input. The friends
 * come from a singleton that a test fills before building the list.
 */
#include "dormant/puzzle/social/puzzle_inbox.h"

#include <chrono>
#include <string>
#include <vector>

#include "client/models/facebook_friends.h"
#include "tests/support/base/work_clock.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Puzzle {
namespace {

using namespace Testing;

class PuzzleInboxTest : public EngineTest {
 protected:
  // The friends table outlives the test, and names left in it would let a later test list rows
  // that ought to be dropped.
  void TearDown() override {
    Core::FacebookFriendsPlayingGame::Instance()->Dispose();
    EngineTest::TearDown();
  }

  // The id is made from the time, so requests with different times get different ids. An empty
  // fbuid leaves the field as the message was created.
  static Ref<ReceivedRequestMessage> Request(std::string name, int time, std::string fbuid = "") {
    const auto request = New<ReceivedRequestMessage>();
    request->senderName = std::move(name);
    request->receivedTime = time;
    request->requestId = "request" + std::to_string(time);
    if (!fbuid.empty()) request->senderFbuid = fbuid;
    return request;
  }

  static Ref<GiftMessage> Gift(std::string fbName, std::string name, int time) {
    const auto gift = New<GiftMessage>();
    gift->senderFBName = std::move(fbName);
    gift->senderName = std::move(name);
    gift->receivedTime = time;
    gift->giftId = "gift" + std::to_string(time);
    return gift;
  }

  static std::vector<std::string> Names(std::vector<Ref<PuzzleInboxRowData>> rows) {
    std::vector<std::string> names;
    for (const auto& row : rows) names.push_back(row->Name());
    return names;
  }
};

TEST_F(PuzzleInboxTest, RowsComeNewestFirstAndTheGateHelpIsAskedOfEachRequest) {
  // The times 100, 300 and 200 place the gift between the two requests, which shows that both
  // kinds are sorted together. The predicate marks only Bea's request.
  const auto rows = PuzzleInboxRowData::ListFromRequestsAndGifts(
      {Request("Ann", 100), Request("Bea", 300)}, {Gift("Cal", "", 200)}, true,
      [](const ReceivedRequestMessage& request) { return request.senderName == "Bea"; });
  EXPECT_EQ(Names(rows), (std::vector<std::string>{"Bea", "Cal", "Ann"}));
  EXPECT_TRUE(rows[0]->isGateHelpRequest);
  EXPECT_FALSE(rows[2]->isGateHelpRequest);
  EXPECT_FALSE(rows[1]->isRequest);

  // Unsorted, requests first in the order given.
  EXPECT_EQ(Names(PuzzleInboxRowData::ListFromRequestsAndGifts(
                {Request("Ann", 100), Request("Bea", 300)}, {Gift("Cal", "", 200)}, false, {})),
            (std::vector<std::string>{"Ann", "Bea", "Cal"}));
}

TEST_F(PuzzleInboxTest, ANameComesFromTheRecordOrFromTheFriendsWhoPlayElseTheRowIsLeftOut) {
  const auto friends = New<FacebookFriendPlayingGameDictionaryMessage>();
  const auto known = New<FacebookFriendPlayingGameMessage>();
  known->fbuid = "fb_dora";
  known->fbName = "Dora";
  friends->data.Add("fb_dora", known);
  Core::FacebookFriendsPlayingGame::Instance()->SetData(friends);

  // The request at 500 would be the first row, but its sender has no name and is not among the
  // friends, so it is left out. For gifts the Facebook name goes first: Fay is taken over "Fay's
  // account", and Eve is used only because her Facebook name is empty.
  const auto rows = PuzzleInboxRowData::ListFromRequestsAndGifts(
      {Request("", 400, "fb_dora"), Request("", 500, "fb_nobody")},
      {Gift("", "Eve", 300), Gift("Fay", "Fay's account", 200)}, true, {});
  EXPECT_EQ(Names(rows), (std::vector<std::string>{"Dora", "Eve", "Fay"}));
}

// A sender named nowhere else is looked up among the friends by profile once per list, through
// an index of their profiles: each such row walking every friend held the frame for a minute
// with the tens of thousands of each that two replies of a few megabytes carry.
TEST_F(PuzzleInboxTest, ManyRowsNamedOnlyByTheFriendsProfilesAreListedAtOnce) {
  // Walking all friends for each request would take about 60000 * 60000, or 3.6 billion,
  // comparisons.
  constexpr int kCount = 60000;
  const auto friends = New<FacebookFriendPlayingGameDictionaryMessage>();
  for (int i = 0; i < kCount; ++i) {
    const auto known = New<FacebookFriendPlayingGameMessage>();
    known->fbuid = "fb" + std::to_string(i);
    known->profileId = "profile" + std::to_string(i);
    known->fbName = "Friend " + std::to_string(i);
    friends->data.Add(known->fbuid, known);
  }
  // A second friend of one profile names no one: the first in the list does.
  const auto twin = New<FacebookFriendPlayingGameMessage>();
  twin->fbuid = "fb_twin";
  twin->profileId = "profile7";
  twin->fbName = "Twin";
  // Added last, so "Friend 7" stands before it in the table and keeps the profile.
  friends->data.Add(twin->fbuid, twin);
  Core::FacebookFriendsPlayingGame::Instance()->SetData(friends);

  std::vector<Ref<ReceivedRequestMessage>> requests;
  for (int i = 0; i < kCount; ++i) {
    auto request = Request("", i + 1);
    // A profile that matches no friend is the costliest case for a walk, since it would run to the
    // end of the table each time.
    request->senderProfileId = "stranger" + std::to_string(i);
    requests.push_back(std::move(request));
  }
  // The only request that can be named; the other 59999 are dropped.
  requests[3]->senderProfileId = "profile7";
  // The clock starts after the friends and requests are made, so only the building of the list is
  // measured.
  const auto began = Tarnix::Testing::WorkClock::now();
  const auto rows = PuzzleInboxRowData::ListFromRequestsAndGifts(requests, {}, true, {});
  EXPECT_LT(Tarnix::Testing::WorkClock::now() - began, std::chrono::seconds(10));
  EXPECT_EQ(Names(rows), std::vector<std::string>{"Friend 7"});
  EXPECT_EQ(rows[0]->ProfileId(), "profile7");
}

TEST_F(PuzzleInboxTest, TheListShowsNoMoreRowsThanAllowed) {
  const auto inbox = New<PuzzleInboxController>();
  std::vector<Ref<ReceivedRequestMessage>> requests;
  for (int time = 1; time <= 8; ++time) requests.push_back(Request("Ann", time));
  inbox->SetData(PuzzleInboxRowData::ListFromRequestsAndGifts(requests, {}, true, {}));
  EXPECT_EQ(inbox->GetElementsCount(), 0) << "none until the opening code allows some";
  inbox->maxRowsToDisplay = 5;
  // Eight rows are held, but the count given to the list is capped at maxRowsToDisplay.
  EXPECT_EQ(inbox->GetElementsCount(), 5);
  EXPECT_TRUE(inbox->HasData());
  // Eight rows have the indices 0 to 7, so 8 is past the end and gives an empty reference. Index 0
  // is the newest row, at time 8.
  EXPECT_FALSE(inbox->GetElementData(8));
  EXPECT_EQ(inbox->GetElementData(0)->ReceivedTime(), 8);
  // A list asks its controller for each row's data through the data contract.
  const auto rows =
      dynamic_cast<UI::ICollectionElementDataProvider<Ref<PuzzleInboxRowData>>*>(inbox.Get());
  // The cast gives null if the controller does not implement this interface for this row type, and
  // the assertion stops the test before the pointer is used.
  ASSERT_TRUE(rows) << "the inbox serves no row data";
  EXPECT_EQ(rows->GetElementData(1)->ReceivedTime(), 7);
}

}  // namespace
}  // namespace Tarnix::Puzzle
