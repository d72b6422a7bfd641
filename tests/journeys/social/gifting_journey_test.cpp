// Gifts and item requests through the gifting model, with a scripted social service against the
// local server: an accepted gift pays once, also after a restart, and item requests go out only
// within the server's allowance.

#include <chrono>

#include "assets/templates/prefab_loader.h"
#include "base/format.h"
#include "client/i_change_event_controller.h"
#include "client/models/app_strings.h"
#include "client/models/facebook_friends.h"
#include "client/models/news.h"
#include "core/time/time_utils.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/selectable.h"
#include "features/shop/store/keys_store_view_controller.h"
#include "features/social/dialogs/item_request_dialog.h"
#include "features/social/dialogs/social_dialog.h"
#include "features/social/facebook_manager.h"
#include "features/social/gateway/facebook_helper.h"
#include "features/social/gifting/fb_gifting_model.h"
#include "features/social/gifting/gift_choose_dialog.h"
#include "features/social/lists/social_collection_view.h"
#include "features/social/lists/social_collection_view_models.h"
#include "features/social/lists/social_rows.h"
#include "features/social/profiles/app_friend_profile_data.h"
#include "features/social/requests/app_request_manager.h"
#include "game/shell/social/friend_profile_dialog.h"
#include "game_data/currency/currency_manager.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/change_events/social_events.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/user/friends.gen.h"
#include "protocol/messages/core/user/news.gen.h"
#include "protocol/messages/features/gift_events.gen.h"
#include "protocol/messages/live_ops/app_request.gen.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/base/work_clock.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/social/fake_social_sdk.h"
#include "ui/collections/collection_view.h"
#include "ui/views/view_manager.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;
using Tarnix::Social::FBGiftingModel;

constexpr int kCoinGift = 301;    // 100 coins
constexpr int kKeys = 204;        // three requests allowed
constexpr int kTicketGift = 303;  // 2 tickets

/// What the gift-choose dialog told of how it ended.
class GiftOutcome final : public Tarnix::Social::IGiftChooseViewControllerListener {
 public:
  void HandleGiftSendSucceeded(const Ref<Items::ISocialGiftAppItem>&) override {
    heard.push_back("sent");
  }
  void HandleGiftSendFailed() override { heard.push_back("failed"); }
  void HandleGiftSendCanceled() override { heard.push_back("cancelled"); }
  std::vector<std::string> heard;
};

class GiftingJourney : public JourneyTest {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    sdk = FakeSocialSdk::Install();
    sdk->permissions = {Tarnix::Social::FacebookHelper::kUserFriendPermission};
    server.EditStored<FacebookFriendPlayingGameDictionaryMessage>(
        "FacebookFriendsPlayingGame", [](auto& friends) {
          for (const char* fbuid : {"20002", "20003", "20004", "20005"}) {
            auto record = New<FacebookFriendPlayingGameMessage>();
            record->fbuid = fbuid;
            record->fbName = std::string("Friend ") + fbuid;
            record->profileId = std::string("p") + fbuid;
            friends.data[fbuid] = record;
          }
        });
  }

  void TearDown() override {
    JourneyTest::TearDown();
    sdk = nullptr;
    FakeSocialSdk::Current() = nullptr;
    Core::SocialSdkLocator::Set(nullptr);
  }

  void BootSignedIn() {
    Boot();
    Tarnix::Social::FacebookHelper::Instance()->Login(nullptr);
    player.Wait(0.2);
    ASSERT_TRUE(sdk->IsLoggedIn(Core::SocialProvider::Facebook));
  }

  /// The profile of the friend 20002, as the friends' list opens it.
  void OpenAFriendsProfile() {
    const auto profiles = Tarnix::Social::AppFriendProfileDataList::Instance();
    auto ada = New<AppFriendProfileMessage>();
    ada->profileId = "p20002";
    ada->fbuid = "20002";
    ada->name = "Friend 20002";
    profiles->HandleDataUpdated(
        New<AppFriendProfileListMessage>(std::vector<Ref<AppFriendProfileMessage>>{ada}));
    FriendProfileViewController::Present(
        New<FriendProfileViewController>(profiles->LoadAppUserProfileDataByFbuid("20002"), nullptr),
        UI::ViewPresentation::Immediate);
    player.WaitFor("friend_profile_dialog");
    player.Wait(1);
  }

  static Ref<FBGiftingModel> Gifting() { return FBGiftingModel::Instance(); }

  /// Presents the request dialog at once for `store`'s item, over the friends who can be asked, as
  /// the store's Ask Friends does.
  static void AskFriendsFrom(const Ref<Tarnix::Social::ISocialRequestItemProvider>& store) {
    Tarnix::Game::Social::SocialRequestViewController::Present(
        New<Tarnix::Game::Social::SocialRequestViewController>(
            store, Gifting()->AvailableFriendsPlayingGame()),
        UI::ViewPresentation::Immediate);
  }

  /// Accepts the gift, and says how many were taken; nothing is taken of a gift already taken.
  int Accept(const std::string& giftId) {
    int taken = 0;
    Gifting()->AcceptGifts(
        {giftId}, nullptr, "", "Accept", "", [&](int count) { taken = count; },
        [] { ADD_FAILURE() << "no gift allowance"; });
    return taken;
  }

  Ref<FakeSocialSdk> sdk;
};

TEST_F(GiftingJourney, AnAcceptedGiftPaysOnceAlsoAcrossARestart) {
  server.EditStored<NewsMessage>("News", [](NewsMessage& news) {
    auto gift = New<GiftMessage>();
    gift->giftId = "g1";
    gift->itemId = kCoinGift;
    gift->itemQuantity = 1;
    gift->senderProfileId = "p20002";
    gift->senderFbuid = "20002";
    news.receivedGifts.push_back(gift);
  });
  BootSignedIn();
  // An empty entry in the news, which the removals step over, leaves the lists of the inbox whole.
  const auto news = Core::News::Instance()->Data();
  news->receivedGifts.insert(news->receivedGifts.begin(), nullptr);
  news->receivedRequests.push_back(nullptr);
  ASSERT_EQ(Gifting()->AcceptGiftEntries().size(), 1u);
  EXPECT_TRUE(Gifting()->RequestEntries().empty());
  const int64_t before = Balance(Currencies::Coins);

  EXPECT_EQ(Accept("g1"), 1);
  EXPECT_EQ(Balance(Currencies::Coins), before + 100);
  EXPECT_TRUE(Gifting()->AcceptGiftEntries().empty());
  player.Wait(0.2);
  ASSERT_FALSE(sdk->sent.empty()) << "the sender hears back on the network";
  EXPECT_EQ(sdk->sent.back().recipients, std::vector<std::string>{"20002"});
  EXPECT_EQ(Accept("g1"), 0) << "the same gift again";
  ExpectServerAgrees();

  Restart();
  EXPECT_TRUE(Gifting()->AcceptGiftEntries().empty());
  EXPECT_EQ(Accept("g1"), 0) << "after a restart";
  EXPECT_EQ(Balance(Currencies::Coins), before + 100);
  ExpectServerAgrees();
}

/// The player's balances, but a gain of coins fails as it is made.
class PurseRefusingCoins final : public Currency::ICurrencyManager {
 public:
  explicit PurseRefusingCoins(Ref<Currency::ICurrencyManager> real) : _real(std::move(real)) {}

  Currency::CurrencyChangedEvent& OnUserCurrencyChanged() override {
    return _real->OnUserCurrencyChanged();
  }
  std::vector<Ref<Currency::ICurrency>> GetAvailableCurrencies() const override {
    return _real->GetAvailableCurrencies();
  }
  Ref<Currency::ICurrency> GetCurrency(int id) const override { return _real->GetCurrency(id); }
  Ref<Currency::ICurrencyAmount> GetUserCurrency(int id) const override {
    return _real->GetUserCurrency(id);
  }
  Currency::AmountList GetUserCurrencyList() const override { return _real->GetUserCurrencyList(); }
  bool CheckIfUserCanAfford(const Currency::ICurrencyCost& cost, int id) const override {
    return _real->CheckIfUserCanAfford(cost, id);
  }
  bool SpendCurrency(const Currency::ICurrencyCost& cost, int id) override {
    return _real->SpendCurrency(cost, id);
  }
  bool CheckIfUserCanAffordAll(const Currency::ICurrencyCost& cost) const override {
    return _real->CheckIfUserCanAffordAll(cost);
  }
  bool SpendAllCurrency(const Currency::ICurrencyCost& cost) override {
    return _real->SpendAllCurrency(cost);
  }
  bool GainCurrency(const Currency::ICurrencyReward& reward) override {
    return _real->GainCurrency(reward);
  }
  bool GainCurrency(const Currency::ICurrencyAmount& amount) override {
    if (amount.CurrencyId() == Currencies::Coins.id) throw InvalidOperationError("no coins today");
    return _real->GainCurrency(amount);
  }
  double GetFavorExchangeRateForCurrencyAtLevel(int id, int level) const override {
    return _real->GetFavorExchangeRateForCurrencyAtLevel(id, level);
  }

 private:
  Ref<Currency::ICurrencyManager> _real;
};

// A gift whose reward fails as it is paid is passed over: the gifts after it in the same accept
// still pay, every one leaves the news, and the accept is reported once for all of them.
TEST_F(GiftingJourney, AGiftWhoseRewardFailsLetsTheOthersPayAndLeavesTheNews) {
  server.EditStored<NewsMessage>("News", [](NewsMessage& news) {
    for (const auto& [id, item] : {std::pair{"g1", kCoinGift}, std::pair{"g2", kTicketGift}}) {
      auto gift = New<GiftMessage>();
      gift->giftId = id;
      gift->itemId = item;
      gift->itemQuantity = 1;
      gift->senderProfileId = "p20002";
      gift->senderFbuid = "20002";
      news.receivedGifts.push_back(gift);
    }
  });
  BootSignedIn();
  ASSERT_EQ(Gifting()->AcceptGiftEntries().size(), 2u);
  const int64_t coins = Balance(Currencies::Coins);
  const int64_t tickets = Balance(Currencies::Tickets);
  const auto real = Currency::CurrencyManagerFactory::GetCurrencyManager();
  Currency::CurrencyManagerFactory::SetCurrencyManager(New<PurseRefusingCoins>(real));
  ExpectLoggedError("no coins today");

  int taken = -1;
  EXPECT_NO_THROW(Gifting()->AcceptGifts(
      {"g1", "g2"}, nullptr, "", "Accept", "", [&](int count) { taken = count; }, nullptr));
  Currency::CurrencyManagerFactory::SetCurrencyManager(real);
  EXPECT_EQ(taken, 2);
  EXPECT_EQ(Balance(Currencies::Tickets), tickets + 2) << "the gift after the failed one pays";
  EXPECT_EQ(Balance(Currencies::Coins), coins);
  EXPECT_TRUE(Gifting()->AcceptGiftEntries().empty()) << "a failed gift can be taken again";
  Flush();
  EXPECT_EQ(Count(server.ReceivedEvents<AppCollectGiftChangeEventMessage>()), 1);
}

TEST_F(GiftingJourney, ItemRequestsGoOutWithinTheAllowance) {
  BootSignedIn();
  ASSERT_EQ(Gifting()->AvailableFriendsPlayingGame().size(), 4u);
  const std::vector<std::string> everyone{"20002", "20003", "20004", "20005"};
  int sent = 0;
  bool limited = false;
  Gifting()->SendRequests(
      everyone, 3600, kKeys, "", "Send", "", [&](int count) { sent = count; },
      [&] { limited = true; });
  EXPECT_EQ(sent, 3);
  EXPECT_FALSE(limited);
  EXPECT_EQ(Gifting()->AvailableFriendsPlayingGame().size(), 1u) << "those asked are served";
  player.Wait(0.2);
  ASSERT_FALSE(sdk->sent.empty());
  EXPECT_EQ(sdk->sent.back().recipients, (std::vector<std::string>{"20002", "20003", "20004"}));
  Flush();
  const auto stored = server.Stored<AppRequestUserInfoMessage>("AppRequestUserInfo");
  EXPECT_EQ(stored->askForHelpSendInfo->itemInfoMap->data.At(kKeys)->history->numOfRequests, 3);

  Restart();
  sent = 0;
  Gifting()->SendRequests(
      {"20005"}, 3600, kKeys, "", "Send", "", [&](int count) { sent = count; },
      [&] { limited = true; });
  EXPECT_TRUE(limited) << "the server's count holds after a restart";
  EXPECT_EQ(sent, 0);
  EXPECT_EQ(
      Tarnix::Social::AppRequestManagerFactory::GetManager()->GetNumAskForHelpSendRequestsAllowed(
          kKeys),
      0);
}

// The keys store's request dialog, over the friends playing, asks those ticked for keys, in the
// order ticked, and closes; those asked leave the friends that can be asked. The store itself
// opens it only for a player connected to Facebook, which this game never has.
TEST_F(GiftingJourney, TheKeysStoresRequestDialogAsksTheFriendsTickedAndCloses) {
  BootSignedIn();
  const auto store = New<Shop::KeysStoreViewController>();
  ASSERT_EQ(store->SocialRequestItemId(), kKeys);
  AskFriendsFrom(store);
  player.WaitFor("item_request_dialog");
  player.Wait(1);
  const auto ticks = player.FindAll("item_request_dialog/Tick");
  ASSERT_EQ(ticks.size(), 4u);
  player.Tap(ticks[3]);
  player.Tap(ticks[0]);
  player.Tap("item_request_dialog/Ask");
  player.WaitUntilGone("item_request_dialog");
  player.Wait(0.2);
  ASSERT_EQ(sdk->sent.size(), 1u);
  EXPECT_EQ(sdk->sent.back().recipients, (std::vector<std::string>{"20005", "20002"}));
  EXPECT_EQ(sdk->sent.back().dialogTitle, "Send");
  EXPECT_EQ(Gifting()->AvailableFriendsPlayingGame().size(), 2u);
  Flush();
  const auto stored = server.Stored<AppRequestUserInfoMessage>("AppRequestUserInfo");
  EXPECT_EQ(stored->askForHelpSendInfo->itemInfoMap->data.At(kKeys)->history->numOfRequests, 2);
  ExpectServerAgrees();
}

// However many friends the server's answer names, no list of them holds more than an account can
// have, so the request dialog makes no more rows in the frame that opens it, nor keeps more for
// reuse. And so does the social dialog's list of friends who play.
TEST_F(GiftingJourney, TheServersFriendsMakeNoMoreRowsThanAnAccountCanHave) {
  constexpr int kMost = Core::FacebookFriendsPlayingGame::kMostFriends;
  server.EditStored<FacebookFriendPlayingGameDictionaryMessage>(
      "FacebookFriendsPlayingGame", [](auto& friends) {
        for (int each = 0; each < kMost + 1000; ++each) {
          auto record = New<FacebookFriendPlayingGameMessage>();
          record->fbuid = std::to_string(30000 + each);
          record->fbName = "Friend";
          friends.data[record->fbuid] = record;
        }
      });
  BootSignedIn();
  EXPECT_EQ(
      Count(Core::FacebookFriendsPlayingGame::Instance()->FacebookFriendsProfilePlayingGame()),
      kMost);
  EXPECT_EQ(Count(Core::FacebookFriendsPlayingGame::Instance()->GiftableFriends(0)), kMost);
  EXPECT_EQ(Count(Gifting()->AvailableFriendsPlayingGame()), kMost);
  AskFriendsFrom(New<Shop::KeysStoreViewController>());
  player.WaitFor("item_request_dialog");
  player.Wait(0.5);
  Ref<UI::CollectionView> rows;
  for (const auto& list : Scenes::FindComponents<UI::CollectionView>()) {
    if (dynamic_cast<Tarnix::Social::SocialRequestCollectionViewController*>(
            list->DataProvider().Get()))
      rows = list;
  }
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->elementsContainer->Owner().ChildCount(), kMost);
  player.Tap("item_request_dialog/Close");
  player.WaitUntilGone("item_request_dialog");
}

// Asked twice in one frame, as two fingers on a store's Ask Friends would, the request dialog
// opens once. (The button shows only where the game offers Facebook.)
TEST_F(GiftingJourney, TheRequestDialogAskedTwiceInOneFrameOpensOnce) {
  BootSignedIn();
  const auto store = New<Shop::KeysStoreViewController>();
  for (int tap = 0; tap < 2; ++tap) AskFriendsFrom(store);
  player.WaitFor("item_request_dialog");
  player.Wait(1);
  player.Tap("item_request_dialog/Close");
  player.WaitUntilGone("item_request_dialog");
  player.Wait(1);
  EXPECT_FALSE(player.Sees("item_request_dialog"))
      << "a second request came up as the first closed";
}

// A gift to someone who is no known friend playing the game still reaches the network, but the
// server hears of no gift.
TEST_F(GiftingJourney, AGiftToNoKnownFriendGoesOutWithoutAChangeEvent) {
  BootSignedIn();
  const auto queue = Core::ChangeEventControllerLocator::Get();
  const uint32_t before = queue->NextChangeEventVersion();
  int sent = 0;
  Gifting()->SendGift(
      {"99999"}, kCoinGift, "", "Send", "", [&](int count) { sent = count; },
      [] { ADD_FAILURE() << "no gift allowance"; });
  EXPECT_EQ(sent, 1);
  player.Wait(0.2);
  ASSERT_FALSE(sdk->sent.empty());
  EXPECT_EQ(sdk->sent.back().recipients, std::vector<std::string>{"99999"});
  EXPECT_EQ(queue->NextChangeEventVersion(), before);

  Gifting()->SendGift({"20002"}, kCoinGift, "", "Send", "", nullptr, nullptr);
  EXPECT_EQ(queue->NextChangeEventVersion(), before + 1) << "a known friend's gift is told";
}

// A request whose sender has no network id can't be ignored; accepting one tells its sender on the
// network and the server takes it out of the news.
TEST_F(GiftingJourney, RequestsAreIgnoredAndAcceptedByTheirIdsInTheNews) {
  server.EditStored<NewsMessage>("News", [](NewsMessage& news) {
    const auto add = [&](const char* id, int item, std::optional<std::string> sender) {
      auto request = New<ReceivedRequestMessage>();
      request->requestId = id;
      request->itemId = item;
      request->senderProfileId = "p20002";
      request->senderFbuid = std::move(sender);
      news.receivedRequests.push_back(request);
    };
    add("r1", kKeys, "20002");
    add("r2", kKeys, std::nullopt);
    add("r3", 101, "");
  });
  BootSignedIn();
  ASSERT_EQ(Gifting()->RequestEntries().size(), 3u);

  int reported = -1;
  Gifting()->IgnoreRequests({"r2", "r9"}, [&](int count) { reported = count; });
  EXPECT_EQ(reported, -1) << "nothing to ignore: no sender, and no such request";
  Gifting()->IgnoreRequests({"r3", "r9"}, [&](int count) { reported = count; });
  EXPECT_EQ(reported, 2) << "the ids given, not those found";

  int accepted = 0;
  Gifting()->AcceptRequests(
      {"r1"}, "", "Accept", "", [&](int count) { accepted = count; },
      [] { ADD_FAILURE() << "no allowance"; });
  EXPECT_EQ(accepted, 1);
  player.Wait(0.2);
  ASSERT_FALSE(sdk->sent.empty());
  EXPECT_EQ(sdk->sent.back().recipients, std::vector<std::string>{"20002"});
  EXPECT_EQ(Gifting()->RequestEntries().size(), 1u) << "r2 stays";
  Flush();
  const auto news = server.Stored<NewsMessage>("News");
  ASSERT_EQ(news->receivedRequests.size(), 1u);
  EXPECT_EQ(news->receivedRequests[0]->requestId, "r2");
}

// Many ids against much news are found and taken in time with their numbers, in the news order.
// Each id was sought through the whole news, so that a list of news ids given back to these made
// the square of their number in one call.
TEST_F(GiftingJourney, ManyRequestsAndGiftsAreTakenByIdInTimeWithTheirNumber) {
  constexpr int kEntries = 30000;
  server.EditStored<NewsMessage>("News", [](NewsMessage& news) {
    for (int index = 0; index < kEntries; ++index) {
      auto request = New<ReceivedRequestMessage>();
      request->requestId = Format("r{0}", index);
      request->itemId = kKeys;
      request->senderProfileId = "p20002";
      request->senderFbuid = "20002";
      news.receivedRequests.push_back(request);
      auto gift = New<GiftMessage>();
      gift->giftId = Format("g{0}", index);
      gift->itemId = kCoinGift;
      gift->itemQuantity = 1;
      gift->senderProfileId = "p20002";
      gift->senderFbuid = "20002";
      news.receivedGifts.push_back(gift);
    }
  });
  BootSignedIn();
  std::vector<std::string> requests;
  std::vector<std::string> gifts;
  for (int index = 0; index < kEntries; ++index) {
    requests.push_back(Format("r{0}", index));
    gifts.push_back(Format("g{0}", index));
  }
  std::vector<std::string> evens;
  for (int index = kEntries - 2; index >= 0; index -= 2) evens.push_back(requests[index]);

  int ignored = 0;
  int accepted = 0;
  int collected = 0;
  const auto began = Tarnix::Testing::WorkClock::now();
  Gifting()->IgnoreRequests(evens, [&](int count) { ignored = count; });
  Gifting()->AcceptRequests(
      requests, "", "Accept", "", [&](int count) { accepted = count; },
      [] { ADD_FAILURE() << "no allowance"; });
  Gifting()->AcceptGifts(
      gifts, nullptr, "", "Accept", "", [&](int count) { collected = count; },
      [] { ADD_FAILURE() << "no gift allowance"; });
  EXPECT_LT(Tarnix::Testing::WorkClock::now() - began, std::chrono::seconds(3));
  EXPECT_EQ(ignored, kEntries / 2);
  ASSERT_GT(accepted, 0);
  ASSERT_GT(collected, 0);

  // What is left is the news as it was, less the even requests, then the first odd ones and the
  // first gifts that the allowances let through.
  const auto left = Gifting()->RequestEntries();
  ASSERT_EQ(Count(left), kEntries / 2 - accepted);
  for (int index = 0; index < Count(left); ++index) {
    ASSERT_EQ(left[index]->requestId, requests[2 * (index + accepted) + 1]);
  }
  const auto giftsLeft = Gifting()->AcceptGiftEntries();
  ASSERT_EQ(Count(giftsLeft), kEntries - collected);
  for (int index = 0; index < Count(giftsLeft); ++index) {
    ASSERT_EQ(giftsLeft[index]->giftId, gifts[index + collected]);
  }
  Flush();
  const auto news = server.Stored<NewsMessage>("News");
  EXPECT_EQ(Count(news->receivedRequests), Count(left));
  EXPECT_EQ(Count(news->receivedGifts), Count(giftsLeft));
}

// A gift that can't be made is left out of the choice, not drawn bare in it: the others can still
// be chosen and sent.
TEST_F(GiftingJourney, AGiftThatCannotBeMadeIsLeftOutOfTheChoice) {
  BootSignedIn();
  OpenAFriendsProfile();
  const auto bare = SceneObject::Create("Bare");
  bare->AddComponent<RectTransform>();
  Core::PrefabLoader::DestroyObject(
      bare, Tarnix::Social::SocialGiftChooseItemViewController::kPrefabName, 3, "");
  player.Tap("friend_profile_dialog/Who/Gift");
  player.WaitFor("gift_choose_dialog");
  player.Wait(1);
  EXPECT_TRUE(Sight::Named("Bare").empty());
  EXPECT_TRUE(Sight::Named("gift_choose_dialog/Gift0").empty()) << "nothing stands in its place";
  // The first gift shown is the one chosen, and the one sent.
  EXPECT_TRUE(player.Sees("gift_choose_dialog/Gift1/Choice/Check"));
  EXPECT_TRUE(player.SeesNo("gift_choose_dialog/Gift2/Choice/Check"));
  player.Screenshot("social_gift_choose_left_out");
  const size_t sentBefore = sdk->sent.size();
  player.Tap("gift_choose_dialog/Send");
  player.WaitUntilGone("gift_choose_dialog");
  player.Wait(0.2);
  ASSERT_EQ(sdk->sent.size(), sentBefore + 1);
  Flush();
  const auto sent = server.ReceivedEvents<SendGiftChangeEventMessage>();
  ASSERT_FALSE(sent.empty());
  // The gifts in the order that the dialog shows them.
  const auto shown = New<Tarnix::Social::SocialGiftChooseViewController>("20002", nullptr);
  EXPECT_EQ(sent.back()->giftItemId, shown->GiftItems().at(1)->GetItem()->ItemId());
  player.Tap("friend_profile_dialog/Close");
  player.WaitUntilGone("friend_profile_dialog");
}

// The gift button of a friend's profile opens the choice of gifts, the first one chosen; sending
// it reaches the friend on the network, and closing instead sends nothing.
TEST_F(GiftingJourney, AFriendsProfileSendsTheChosenGift) {
  BootSignedIn();
  OpenAFriendsProfile();

  player.Tap("friend_profile_dialog/Who/Gift");
  player.WaitFor("gift_choose_dialog");
  player.Wait(1);
  player.Screenshot("social_gift_choose");
  EXPECT_EQ(player.Read("gift_choose_dialog/Gift0/Description"), "1 Bag of Coins");
  EXPECT_EQ(player.Read("gift_choose_dialog/Gift2/Description"), "1 Pair of Tickets");
  // One gift is chosen at a time: a tap on another moves the tick, a tap on the ticked one keeps
  // it.
  for (const int tapped : {1, 2, 2, 0, 0}) {
    SCOPED_TRACE(tapped);
    player.Tap(Format("gift_choose_dialog/Gift{0}/Choice", tapped));
    player.Wait(0.3);
    for (int gift = 0; gift < 3; ++gift) {
      const std::string choice = Format("gift_choose_dialog/Gift{0}/Choice", gift);
      EXPECT_EQ(player.Find(choice)->GetComponent<Toggle>()->IsOn(), gift == tapped) << gift;
      EXPECT_EQ(player.Sees(choice + "/Check"), gift == tapped) << gift;
    }
  }
  player.Tap("gift_choose_dialog/Close");
  player.WaitUntilGone("gift_choose_dialog");
  player.Wait(0.2);
  const size_t sentBefore = sdk->sent.size();

  player.Tap("friend_profile_dialog/Who/Gift");
  player.WaitFor("gift_choose_dialog");
  player.Wait(1);
  player.Tap("gift_choose_dialog/Send");
  player.WaitUntilGone("gift_choose_dialog");
  player.Wait(0.2);
  ASSERT_EQ(sdk->sent.size(), sentBefore + 1);
  EXPECT_EQ(sdk->sent.back().recipients, std::vector<std::string>{"20002"});
  player.Tap("friend_profile_dialog/Close");
  player.WaitUntilGone("friend_profile_dialog");
  ExpectServerAgrees();
}

// Two fingers on the gift button in one frame open one choice, which the friend's profile hears
// of once.
TEST_F(GiftingJourney, AGiftButtonTappedTwiceInOneFrameOpensOneChoice) {
  BootSignedIn();
  OpenAFriendsProfile();
  player.ClickInOneFrame({"friend_profile_dialog/Who/Gift", "friend_profile_dialog/Who/Gift"});
  player.WaitFor("gift_choose_dialog");
  player.Wait(1);
  player.Tap("gift_choose_dialog/Close");
  player.WaitUntilGone("gift_choose_dialog");
  player.Wait(1);
  EXPECT_FALSE(player.Sees("gift_choose_dialog")) << "a second choice came up as the first closed";
  player.Tap("friend_profile_dialog/Close");
  player.WaitUntilGone("friend_profile_dialog");
}

// Gifts are offered by display order, then id; one the server allows no more of is shown but
// can't be chosen, so the next one starts chosen and is the one sent.
TEST_F(GiftingJourney, AGiftOutOfAllowanceIsShownButTheNextOneIsSent) {
  for (auto& gift : server.GameModel<AppItemListMessage>("SocialGiftItemList").values)
    if (gift->baseItem->itemId == 303) gift->giftDisplayOrder = 1;
  server.EditStored<AppRequestUserInfoMessage>("AppRequestUserInfo", [](auto& limits) {
    auto coins = New<AppRequestInfoMessage>();
    coins->limits->maxLimit = 1;
    coins->history->numOfRequests = 1;
    limits.giftSendInfo->itemInfoMap->data[kCoinGift] = coins;
  });
  BootSignedIn();
  const size_t sentBefore = sdk->sent.size();
  Tarnix::Social::SocialGiftChooseViewController::Present(
      New<Tarnix::Social::SocialGiftChooseViewController>("20003", nullptr),
      UI::ViewPresentation::Immediate);
  player.WaitFor("gift_choose_dialog");
  player.Wait(1);
  EXPECT_EQ(player.Read("gift_choose_dialog/Gift0/Description"), "1 Bag of Coins");
  EXPECT_EQ(player.Read("gift_choose_dialog/Gift1/Description"), "1 Pair of Tickets");
  EXPECT_EQ(player.Read("gift_choose_dialog/Gift2/Description"), "1 Boost");
  player.Screenshot("social_gift_choose_allowance");
  EXPECT_ANY_THROW(player.Tap("gift_choose_dialog/Gift0/Choice")) << "the coins can't be chosen";
  player.Tap("gift_choose_dialog/Send");
  player.WaitUntilGone("gift_choose_dialog");
  player.Wait(0.2);
  ASSERT_EQ(sdk->sent.size(), sentBefore + 1);
  EXPECT_EQ(sdk->sent.back().recipients, std::vector<std::string>{"20003"});
  ExpectServerAgrees();
  EXPECT_EQ(server.Stored<AppRequestUserInfoMessage>("AppRequestUserInfo")
                ->giftSendInfo->itemInfoMap->data.At(kCoinGift)
                ->history->numOfRequests,
            1)
      << "no coins went out";
}

// The close button tells the listener that the player changed their mind, the back key tells it
// nothing; with the day's gifts all sent, nothing can be chosen and nothing sent.
TEST_F(GiftingJourney, TheGiftChoiceEndsWithoutSendingByCloseBackOrNoAllowance) {
  server.EditStored<AppRequestUserInfoMessage>("AppRequestUserInfo", [](auto& limits) {
    for (const int gift : {301, 302, 303}) {  // each gift's whole allowance has gone out
      auto spent = New<AppRequestInfoMessage>();
      spent->limits->maxLimit = 2;
      spent->history->numOfRequests = 2;
      limits.giftSendInfo->itemInfoMap->data[gift] = spent;
    }
  });
  BootSignedIn();
  const size_t sentBefore = sdk->sent.size();
  const auto outcome = New<GiftOutcome>();
  const auto open = [&] {
    Tarnix::Social::SocialGiftChooseViewController::Present(
        New<Tarnix::Social::SocialGiftChooseViewController>("20004", outcome),
        UI::ViewPresentation::Immediate);
    player.WaitFor("gift_choose_dialog");
    player.Wait(1);
  };
  open();
  EXPECT_ANY_THROW(player.Tap("gift_choose_dialog/Gift0/Choice"));
  EXPECT_ANY_THROW(player.Tap("gift_choose_dialog/Send"));
  player.Screenshot("social_gift_choose_none_allowed");
  player.Tap("gift_choose_dialog/Close");
  player.WaitUntilGone("gift_choose_dialog");
  open();
  player.PressBack();
  player.WaitUntilGone("gift_choose_dialog");
  EXPECT_EQ(outcome->heard, std::vector<std::string>{"cancelled"});
  EXPECT_EQ(sdk->sent.size(), sentBefore);
}

// A choice's view goes back to the pool with the dialog; given a gift without an icon, it shows
// none rather than the icon of the gift it had before, or one still loading for it.
TEST_F(GiftingJourney, AChoiceViewTakenAgainShowsNoIconOfTheGiftBefore) {
  BootSignedIn();
  const auto controller = New<Tarnix::Social::SocialGiftChooseViewController>("20003", nullptr);
  Tarnix::Social::SocialGiftChooseViewController::Present(controller,
                                                          UI::ViewPresentation::Immediate);
  player.WaitFor("gift_choose_dialog");
  player.Wait(1);
  const auto icon = player.Find("gift_choose_dialog/Gift0/Icon");
  ASSERT_TRUE(icon);
  EXPECT_TRUE(icon->GetComponent<Image>()->IsEnabled());
  ASSERT_TRUE(icon->GetComponent<Image>()->ShownSprite());
  const auto choice = controller->Choices()->Controllers().front();
  auto with = choice->Data();
  // The choice reads its gift through the gift's data source.
  const Tarnix::Social::ISocialGiftChooseItemViewDataSource& gift = with;
  EXPECT_EQ(gift.ItemIndex(), 0);
  EXPECT_FALSE(gift.GiftIcon().empty());
  const Tarnix::Social::SocialGiftChooseItemViewData without(
      gift.GiftDescription(), "", gift.ItemIndex(), gift.Selected(), gift.IsInteractable(),
      gift.GiftToggleGroup());
  for (const bool loadStillGoing : {false, true}) {
    SCOPED_TRACE(loadStillGoing ? "while the icon before still loads" : "after it was shown");
    if (loadStillGoing) choice->View()->Configure({.viewDataSource = with});
    choice->View()->Configure({.viewDataSource = without});
    player.Wait(0.5);
    EXPECT_FALSE(icon->GetComponent<Image>()->IsEnabled());
  }
  player.Tap("gift_choose_dialog/Close");
  player.WaitUntilGone("gift_choose_dialog");
}

// A gift row is taken again for the next gift: one whose item the catalogue lacks shows the
// template's wrapped gift, as a new row does, not the picture of the gift before it.
TEST_F(GiftingJourney, ARowTakenAgainForAnUnknownGiftShowsNoPictureOfTheGiftBefore) {
  Boot();
  using Tarnix::Social::SocialRowFriendGiftViewController;
  Ref<SceneObject> row;
  Core::PrefabLoader::Instantiate("social_row_friend_gift_view",
                                  Closure([&](const Ref<SceneObject>& made) { row = made; }));
  ASSERT_TRUE(RunUntil([&] { return row != nullptr; }));
  const auto view = row->GetComponent<Tarnix::Social::SocialRowFriendGiftView>();
  const auto show = [&](int itemId) {
    auto gift = New<GiftMessage>();
    gift->giftId = "g1";
    gift->itemId = itemId;
    gift->senderFBName = "Ada";
    view->Configure({.viewDataSource = New<SocialRowFriendGiftViewController>(gift)});
    player.Wait(0.3);
    const Ref<Image> image = row->FindChild("Gift")->GetComponent<Image>();
    return image->IsEnabled() && image->GetSprite() ? image->GetSprite()->Name() : "";
  };
  // Over the lobby, to be seen.
  row->SetParent(&UI::ViewManagerRegistry::MainViewManager()->Owner(), Keep::Local);
  constexpr int kUnknown = 9999;
  const std::string own = show(kUnknown);
  EXPECT_EQ(own, "bundle_pack_gift");
  EXPECT_EQ(show(kCoinGift), "currency_coins");
  EXPECT_EQ(show(kUnknown), own);
  player.Screenshot("gift_row_of_an_unknown_item");
  Destroy(*row);
}

/// A list view that only remembers how it was last asked to look.
class RecordingListView final : public Tarnix::Social::ISocialCollectionView {
 public:
  void Configure(const Tarnix::Social::SocialCollectionViewConfig& config) override {
    provider = config.dataProvider;
    Refresh(config.isLoadingData);
  }
  void Refresh(bool isLoadingData) override { refreshes.push_back(isLoadingData); }
  void Cleanup() override { ++cleanups; }

  Ref<UI::ICollectionViewDataProvider> provider;
  std::vector<bool> refreshes;
  int cleanups = 0;
};

// The gifts and requests tabs are rebuilt together by one poll of the news, sorted by sender;
// a gift row pays once and then stays accepted, an ignored request disables both its buttons.
TEST_F(GiftingJourney, TheNewsListsRebuildFromOnePollAndTheirRowsEndOnce) {
  server.EditStored<NewsMessage>("News", [](NewsMessage& news) {
    for (const auto& [id, sender] : {std::pair{"g1", "ada"}, std::pair{"g2", "Zed"}}) {
      auto gift = New<GiftMessage>();
      gift->giftId = id;
      gift->itemId = kCoinGift;
      gift->itemQuantity = 1;
      gift->senderFbuid = "20002";
      gift->senderName = sender;
      gift->senderFBName = sender;
      news.receivedGifts.push_back(gift);
    }
    auto request = New<ReceivedRequestMessage>();
    request->requestId = "r1";
    request->itemId = kKeys;
    request->senderFbuid = "20003";
    request->senderName = "Friend 20003";
    news.receivedRequests.push_back(request);
  });
  BootSignedIn();
  using namespace Tarnix::Social;
  const auto profiles = AppFriendProfileDataList::Instance();
  const auto giftsView = New<RecordingListView>();
  const auto gifts = New<SocialCollectionViewController<SocialRowFriendGiftViewConfig>>(
      New<SocialCollectionViewModelGifts>(profiles), giftsView);
  const auto requests = New<SocialCollectionViewModelRequests>(profiles);

  // Not connected: the list says so at once and keeps what it had.
  gifts->Present();
  EXPECT_EQ(gifts->Model()->LoadingDataErrorCode(),
            SocialCollectionViewModelErrorCode::ConnectionFailure);
  EXPECT_EQ(giftsView->refreshes, (std::vector<bool>{false, false}));

  Gifting()->PollNewsMessage();
  ASSERT_TRUE(RunUntil([&] { return requests->ElementViewControllers().size() == 1; }, 10));
  ASSERT_EQ(gifts->GetElementsCount(), 2);
  EXPECT_EQ(gifts->Model()->LoadingDataErrorCode(), SocialCollectionViewModelErrorCode::Success);
  EXPECT_EQ(gifts->GetElementName(0), "social_row_friend_gift_view");
  EXPECT_EQ(gifts->GetElementName(-1), "");
  EXPECT_EQ(gifts->GetElementName(2), "");
  const auto first =
      Cast<SocialRowFriendGiftViewController>(gifts->Model()->ElementViewControllers()[0]);
  EXPECT_EQ(first->GiftDescription().substr(0, 3), "Zed") << "ordinal: capitals first";

  const int64_t before = Balance(Currencies::Coins);
  first->GiftAcceptTappedOnIndex(0);
  ASSERT_TRUE(RunUntil([&] { return !first->GiftButtonEnabled(); }, 10));
  EXPECT_EQ(Balance(Currencies::Coins), before + 100);
  EXPECT_EQ(first->GiftButtonDescription(), Core::AppStrings::Instance()->StringForKey(
                                                "SOCIAL:GIFT_RECEIVED_BUTTON_DISABLED:LABEL"));

  const auto request =
      Cast<SocialRowFriendRequestViewController>(requests->ElementViewControllers()[0]);
  request->IgnoreRequestTapped(0);
  ASSERT_TRUE(RunUntil([&] { return request->IsRequestIgnored(); }, 10));
  EXPECT_FALSE(request->IsRequestAccepted());
  EXPECT_EQ(request->Description(), Core::AppStrings::Instance()->StringForKey(
                                        "SOCIAL_ROW_VIEW:DESCRIPTION_IGNORED:LABEL"));

  gifts->Dispose();
  EXPECT_EQ(giftsView->cleanups, 1);
  requests->Dispose();
  ExpectServerAgrees();
}

// The player's friends reach the server even when the fetch that asked for them was cut off
// before the social service answered: nobody waits for the rows, but the upload is the server's.
TEST_F(GiftingJourney, TheFriendsReachTheServerThoughTheirFetchWasCutOffBeforeTheAnswer) {
  server.EditStored<FacebookFriendPlayingGameDictionaryMessage>(
      "FacebookFriendsPlayingGame", [](auto& friends) { friends.data.Clear(); });
  sdk->friends = {FakeSocialSdk::Person("20002", "Friend 20002")};
  BootSignedIn();
  using Fetch = Tarnix::Social::SocialCollectionViewModelFriends::FriendsPlayingGameRequest;
  int heard = 0;
  const auto fetch = New<Fetch>();
  fetch->Request([&](const auto&) { ++heard; }, [&](const auto&) { ++heard; },
                 [&](const auto&, const auto&) { ++heard; });
  fetch->Reset();
  player.Wait(1);
  EXPECT_EQ(server.CountCalls<FacebookUpdateGameFriendsMessage>(), 1);
  EXPECT_EQ(heard, 0);
}

// The social dialog's friends list, as it would be for a player connected to Facebook: it fetches
// at most once in the server's interval, and a load within it announces the rows it has at once.
TEST_F(GiftingJourney, TheFriendsListFetchesOncePerInterval) {
  server.GameModel<AppConstantsMessage>("AppConstants").facebookFriendUpdateInterval = 3600;
  BootSignedIn();
  using namespace Tarnix::Social;
  const auto model = New<SocialCollectionViewModelFriends>(AppFriendProfileDataList::Instance(),
                                                           [] { return true; });
  int finished = 0;
  const Subscription heard = model->DataFinishedLoading().Subscribe(Closure([&] { ++finished; }));
  const auto firstRow = [&] {
    const auto& rows = model->ElementViewControllers();
    return rows.empty() ? nullptr : rows.front().Get();
  };

  // The server's friends who play are on hand, so a fetch is answered at once from them.
  model->LoadData();
  ASSERT_EQ(finished, 1);
  EXPECT_EQ(model->LoadingDataErrorCode(), SocialCollectionViewModelErrorCode::Success);
  ASSERT_EQ(model->ElementViewControllers().size(), 4u);
  const auto* fetched = firstRow();

  model->LoadData();
  EXPECT_EQ(finished, 2) << "within the interval the rows are announced again";
  EXPECT_EQ(firstRow(), fetched) << "and nothing is fetched";

  const int64_t skew = Core::TimeUtils::TimeSkew();
  Core::TimeUtils::SetTimeSkew(skew + 3600);
  model->LoadData();
  Core::TimeUtils::SetTimeSkew(skew);
  EXPECT_EQ(finished, 3);
  EXPECT_NE(firstRow(), fetched) << "the interval has passed";
  model->Dispose();
}

// A fetch that asks Facebook: a refused permission leaves the list empty with that code for the
// rest of the interval; once granted, the friends go to the server, and an answer that comes after
// the list's disposal changes nothing of it.
TEST_F(GiftingJourney, TheFriendsListKeepsItsFailureAndHearsNothingOnceDisposed) {
  server.GameModel<AppConstantsMessage>("AppConstants").facebookFriendUpdateInterval = 3600;
  server.EditStored<FacebookFriendPlayingGameDictionaryMessage>(
      "FacebookFriendsPlayingGame", [](auto& friends) { friends.data.Clear(); });
  sdk->friends = {FakeSocialSdk::Person("20002", "Friend 20002")};
  BootSignedIn();
  using namespace Tarnix::Social;
  sdk->permissions.clear();
  const auto model = New<SocialCollectionViewModelFriends>(AppFriendProfileDataList::Instance(),
                                                           [] { return true; });
  int finished = 0;
  const Subscription heard = model->DataFinishedLoading().Subscribe(Closure([&] { ++finished; }));
  const int uploads = server.CountCalls<FacebookUpdateGameFriendsMessage>();

  model->LoadData();
  ASSERT_EQ(finished, 1);
  EXPECT_EQ(model->LoadingDataErrorCode(), SocialCollectionViewModelErrorCode::PermissionFailure);
  model->LoadData();
  EXPECT_EQ(finished, 2);
  EXPECT_EQ(model->LoadingDataErrorCode(), SocialCollectionViewModelErrorCode::PermissionFailure)
      << "kept within the interval";
  EXPECT_TRUE(model->ElementViewControllers().empty());

  sdk->permissions = {FacebookHelper::kUserFriendPermission};
  model->LoadData();
  EXPECT_TRUE(model->IsLoading());
  EXPECT_EQ(model->LoadingDataErrorCode(), SocialCollectionViewModelErrorCode::Success);
  model->LoadData();
  EXPECT_EQ(finished, 2) << "a load under way ignores another";
  model->Dispose();
  player.Wait(1);
  EXPECT_EQ(server.CountCalls<FacebookUpdateGameFriendsMessage>(), uploads + 1);
  EXPECT_EQ(finished, 2) << "the answer came after the disposal";
  EXPECT_TRUE(model->IsLoading());
  EXPECT_EQ(model->LoadingDataErrorCode(), SocialCollectionViewModelErrorCode::Success);
  EXPECT_TRUE(model->ElementViewControllers().empty());
}

// The gifts list, as it would be for a player connected to Facebook: a load polls the news, one
// poll at a time, and the rows are the gifts the answer holds.
TEST_F(GiftingJourney, AConnectedGiftsListPollsTheNewsOnceAtATime) {
  server.GameModel<AppConstantsMessage>("AppConstants").sharedConstants->newsPollingInterval = -1;
  server.EditStored<NewsMessage>("News", [](NewsMessage& news) {
    auto gift = New<GiftMessage>();
    gift->giftId = "g1";
    gift->itemId = kCoinGift;
    gift->itemQuantity = 1;
    gift->senderFbuid = "20002";
    gift->senderName = "ada";
    news.receivedGifts.push_back(gift);
  });
  BootSignedIn();
  using namespace Tarnix::Social;
  const auto gifts = New<SocialCollectionViewModelGifts>(AppFriendProfileDataList::Instance(),
                                                         [] { return true; });
  int finished = 0;
  const Subscription heard = gifts->DataFinishedLoading().Subscribe(Closure([&] { ++finished; }));
  const int polls = server.CountCalls<GetNewsMessage>();
  gifts->LoadData();
  EXPECT_TRUE(gifts->IsLoading());
  gifts->LoadData();
  ASSERT_TRUE(RunUntil([&] { return finished > 0; }, 10));
  player.Wait(0.5);
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(server.CountCalls<GetNewsMessage>(), polls + 1);
  EXPECT_FALSE(gifts->IsLoading());
  EXPECT_EQ(gifts->LoadingDataErrorCode(), SocialCollectionViewModelErrorCode::Success);
  EXPECT_EQ(gifts->ElementViewControllers().size(), 1u);
  gifts->Dispose();
}

// The friends dialog as a player connected to Facebook would see it: the tabs in place of the
// prompt, the friends who play listed, a tab tapped presenting its list, the tab kept over a login,
// and every list let go when the dialog closes.
TEST_F(GiftingJourney, AConnectedPlayersFriendsDialogListsTheChosenTabAndKeepsItOverALogin) {
  BootSignedIn();
  using namespace Tarnix::Social;
  const auto dialog = New<SocialViewController>([] { return true; });
  SocialViewController::Present(dialog, UI::ViewPresentation::Immediate);
  player.WaitFor("social_dialog");
  player.Wait(1);
  player.Screenshot("social_dialog_connected");
  EXPECT_TRUE(player.Sees("social_dialog/Tabbed"));
  EXPECT_TRUE(player.SeesNo("social_dialog/Connect"));
  ASSERT_EQ(dialog->CollectionViewControllers().size(), 3u);
  const auto friends = Cast<SocialCollectionViewController<SocialRowViewFriendConfig>>(
      dialog->CollectionViewControllers()[SocialViewController::kFriendCollectionIndex]);
  ASSERT_TRUE(friends);
  EXPECT_EQ(friends->GetElementsCount(), 4);

  player.Tap("social_dialog/Tabbed/Tabs/Gifts");
  player.Wait(1);
  EXPECT_EQ(dialog->ActiveIndex(), SocialViewController::kGiftCollectionIndex);
  EXPECT_TRUE(player.Sees("social_dialog/Tabbed/Pages/Gifts"));
  FacebookManager::OnLoginSuccess().Invoke();
  player.Wait(1);
  EXPECT_EQ(dialog->ActiveIndex(), SocialViewController::kGiftCollectionIndex);
  EXPECT_TRUE(player.Sees("social_dialog/Tabbed/Pages/Gifts"));
  EXPECT_TRUE(player.SeesNo("social_dialog/Tabbed/Pages/Friends"));

  player.Tap("social_dialog/Close");
  player.WaitUntilGone("social_dialog");
  EXPECT_TRUE(dialog->CollectionViewControllers().empty());
}

// The friends dialog over the server's friends, one of them halfway through level 5: the row's
// gift button answers with the choice of gifts, and the friend's profile fills its level bar half.
TEST_F(GiftingJourney, AFriendsRowGiftsAndItsProfileShowsHowFarIntoTheLevel) {
  server.EditStored<AppFriendProfileListMessage>("AppFacebookFriendData", [](auto& list) {
    auto maya = New<AppFriendProfileMessage>();
    maya->profileId = "p20002";
    maya->fbuid = "20002";
    maya->name = "Friend 20002";
    maya->level = 5;
    maya->experience = 1210;  // level 5 runs from 970 to 1450
    maya->bingos = 118;
    list.values.push_back(maya);
  });
  BootSignedIn();
  using namespace Tarnix::Social;
  SocialViewController::Present(New<SocialViewController>([] { return true; }),
                                UI::ViewPresentation::Immediate);
  player.WaitFor("social_dialog");
  player.Wait(1);
  const std::string row = "social_row_friend_playing_view_0";
  ASSERT_TRUE(player.Find(row));
  EXPECT_TRUE(player.Find(row + "/Gift")->GetComponent<Selectable>()->IsInteractable());
  player.Tap(row + "/Gift");
  player.WaitFor("gift_choose_dialog");
  player.Wait(0.5);
  player.Tap("gift_choose_dialog/Close");
  player.WaitUntilGone("gift_choose_dialog");

  player.Tap(row + "/Profile");
  player.WaitFor("friend_profile_dialog");
  player.Wait(1);
  player.Screenshot("social_friend_profile_halfway");
  EXPECT_EQ(player.Read("friend_profile_dialog/Who/Level/Text"), "LV 5");
  EXPECT_NEAR(
      player.Find("friend_profile_dialog/Who/Level/Experience")->GetComponent<Slider>()->Value(),
      0.5f, 0.01f);
  player.Tap("friend_profile_dialog/Close");
  player.WaitUntilGone("friend_profile_dialog");
}

}  // namespace
}  // namespace Tarnix::Game
