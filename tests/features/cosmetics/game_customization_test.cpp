/*
 * Checks the customization manager against a test server: the catalogue, selection, room
 * overrides, downloads, the introduction, sorting and rewards. Tests that need other server data
 * edit it before Start, which sets the player's level and starts the client, and then act through
 * Manager. What the client sees comes from the manager, while Owned reads what the server has
 * stored, so a test calls Flush before relying on it. Much of the file concerns fallbacks: when an
 * item is missing, unowned, not downloaded or of another kind, the tests fix whether a null item,
 * a category default or a built-in default appears.
 */
#include "client/context/game_context_controller.h"
#include "core/events/event_manager.h"
#include "features/cosmetics/game_customization_intro.h"
#include "features/cosmetics/game_customization_rewards.h"
#include "features/cosmetics/room_customization.h"
#include "features/economy/rewards/app_reward_descriptor.h"
#include "features/economy/rewards/app_rewards.h"
#include "features/economy/rewards/reward_factory.h"
#include "game/bingo/room/game_customization_download_check.h"
#include "game_data/app_constants.h"
#include "game_data/game_types/game_type.h"
#include "game_data/rooms/room_list.h"
#include "game_data/user/app_user_info.h"
#include "game_data/user/app_user_stats.h"
#include "message_yaml/message_yaml.h"
#include "protocol/messages/features/customization.gen.h"
#include "tests/features/economy/feature_managers.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Game::GameCustomization {
namespace {

using namespace Core;

constexpr int kBall = 1, kDaub = 2, kCard = 3;
// Of the sample catalogue: 101 the free default ball, 102 the ball that the introduction gives,
// 103 a ball hidden until owned, 202 the daub that the introduction gives, 302 a card.
constexpr int kDefaultBall = 101, kStarBall = 102, kCandyBall = 103, kHeartDaub = 202;
constexpr int kMidnightCard = 302;

/// Hears the manager's two events on the game-event bus.
class Listener final
    : public Tarnix::Events::IEventListener<GameCustomizationSelectionUpdatedEvent>,
      public Tarnix::Events::IEventListener<GameCustomizationInventoryChangedEvent> {
 public:
  // The class listens for two event types, so each needs its own call here and a matching one in
  // DetachFromEvents. The bus is given a bare this, so a test detaches the listener before letting
  // go of it.
  void AttachToEvents() override {
    Tarnix::Events::EventManager::AttachListener<GameCustomizationSelectionUpdatedEvent>(this);
    Tarnix::Events::EventManager::AttachListener<GameCustomizationInventoryChangedEvent>(this);
  }
  void DetachFromEvents() override {
    Tarnix::Events::EventManager::DetachListener<GameCustomizationSelectionUpdatedEvent>(this);
    Tarnix::Events::EventManager::DetachListener<GameCustomizationInventoryChangedEvent>(this);
  }
  void OnEventReceived(const GameCustomizationSelectionUpdatedEvent& event) override {
    selections.emplace_back(event.Category(), event.GameCustomizationId());
  }
  void OnEventReceived(const GameCustomizationInventoryChangedEvent&) override { ++gains; }

  // Pairs of category and item id in the order heard. Id 0 means that the default was selected.
  std::vector<std::pair<int, int>> selections;
  int gains = 0;
};

class CustomizationTest : public Testing::ClientTest {
 protected:
  // The models are registered here so that StartClient can fill them. RoomList is among them
  // because the override and download tests look up room 1.
  void LoadModels(GameContextController& context) override {
    AppConstants::Instance()->InitGameContextModel(context, "AppConstants", CacheDataType::System,
                                                   false);
    AppUserInfo::Instance()->InitGameContextModel(context, "UserInfo", CacheDataType::User, false);
    AppUserStats::Instance()->InitGameContextModel(context, "UserStats", CacheDataType::User,
                                                   false);
    RoomList::Instance()->InitGameContextModel(context, "RoomList", CacheDataType::SDV, false);
    models = Testing::InstallGameCustomizationManager(context);
  }

  /// The feature opens at level 3.
  void Start(int level = 3) {
    // The level is set on the server before the client starts, so the client loads with it and no
    // level change happens during the test.
    server.WithPlayer([level](Server::Call& call) { call.User().level = level; });
    StartClient();
  }

  GameCustomizationManager& Manager() { return *models.manager; }
  // Reads the server's stored list rather than the manager's, in stored order, so an item that the
  // client has gained but not reported does not appear.
  std::vector<int> Owned() {
    const auto stored =
        server.Stored<UserGameCustomizationListMessage>("UserGameCustomizationList");
    std::vector<int> ids;
    for (const auto& record : stored->values) ids.push_back(record->customizationId);
    return ids;
  }
  static std::vector<int> Ids(const GameCustomizations& items) {
    std::vector<int> ids;
    for (const auto& item : items) ids.push_back(item->Id());
    return ids;
  }

  Testing::CustomizationModels models;
};

TEST_F(CustomizationTest, TheCatalogueMakesOneKindOfItemPerCategory) {
  Start();
  const auto ball = Manager().LoadByCustomizationId<IBallGameCustomization>(kStarBall);
  ASSERT_TRUE(IsValid(ball));
  EXPECT_TRUE(ball->UseDynamicLetter());
  ASSERT_EQ(ball->Colors().size(), 5u);
  EXPECT_EQ(ball->Colors()[1].r, 0xFF);
  EXPECT_EQ(ball->Colors()[1].g, 0x9F);
  EXPECT_EQ(ball->Colors()[1].a, 0xFF);
  // The game type names just two ball images. The default ball looks its image up in that list, so
  // index 1 gives "i", while the star ball builds a name from the index and can answer for 3,
  // which the list does not have.
  const Bingo::GameType gameType(MessageYaml::Parse<GameTypeMessage>("{ballImageNames: [b, i]}"));
  EXPECT_EQ(ball->GetImageName(gameType, 3), "ball_star_3");
  EXPECT_EQ(Manager()
                .LoadByCustomizationId<IBallGameCustomization>(kDefaultBall)
                ->GetImageName(gameType, 1),
            "i");

  // An item asked for as another category is that category's null object.
  EXPECT_FALSE(IsValid(Manager().LoadByCustomizationId<IDaubGameCustomization>(kStarBall)));
  // An unknown id asked for as any item gives the null item, whose category is -1, so callers can
  // read it without a null check.
  EXPECT_EQ(Manager().LoadByCustomizationId<IGameCustomization>(999)->Category(), -1);
  const auto heart = Manager().LoadByCustomizationId<IDaubGameCustomization>(kHeartDaub);
  EXPECT_EQ(heart->WinDaubImage(), "daub_heart");
  EXPECT_EQ(heart->ForceDaubImage(), "daub_heart");

  // Made from records of this test: a seventh category, and the voice of a missing room.
  const auto records = MessageYaml::Parse<GameCustomizationListMessage>(R"(
    - {id: 7, category: 7}
    - {id: 8, category: 4, options: {useHostVoicePrefix: true}}
    - {id: 9, category: 3, options: {useRoomCard: true}, displayInfos: {image: own}})");
  // This list stands apart from the manager and is filled directly. Category 7 has no kind of its
  // own, so its item is valid as a general item but not as a ball.
  GameCustomizationList list;
  list.HandleDataUpdated(records);
  EXPECT_TRUE(IsValid(list.LoadByCustomizationId(7)));
  EXPECT_EQ(Ids(list.GetGameCustomizationsWithCategory(7)), (std::vector<int>{7}));
  EXPECT_FALSE(IsValid(list.LoadByCustomizationId<IBallGameCustomization>(7)));
  // The pack asks for the host's voice, but there is no room to take a host from, so a fixed
  // prefix is returned instead of reading a null room.
  EXPECT_EQ(list.LoadByCustomizationId<IVoicePackGameCustomization>(8)->GetVoicePrefix(nullptr),
            "female");
  const auto room = RoomList::Instance()->LoadById(1);
  // The record has both an image of its own and useRoomCard, and the room's card wins.
  EXPECT_EQ(list.LoadByCustomizationId<ICardGameCustomization>(9)->GetImageName(room),
            room->GameCardImage());
  EXPECT_EQ(DefaultVoicePackGameCustomization::Instance()->GetVoicePrefix(room),
            room->VoicePrefix());
  EXPECT_TRUE(IsValid(
      DefaultGameCustomizationFactory::GetDefaultGameCustomization<ICardGameCustomization>(kCard)));
}

TEST_F(CustomizationTest, SelectingStoresTheDefaultAsNoneAndRefusesWhatCantBeUsed) {
  Start();
  const auto listener = New<Listener>();
  listener->AttachToEvents();
  // References, not copies: they show events that arrive later, so they are valid only while
  // listener lives.
  const auto& selections = listener->selections;
  const int& gains = listener->gains;
  // The ball is not owned yet, so the selection is refused and no event is sent.
  EXPECT_FALSE(Manager().SelectGameCustomization(kStarBall, kBall));
  EXPECT_TRUE(selections.empty());

  Manager().AddGameCustomization(kStarBall);
  EXPECT_EQ(gains, 1);
  EXPECT_TRUE(Manager().UserHasUnseenGameCustomization());
  EXPECT_TRUE(Manager().SelectGameCustomization(kStarBall, kBall));
  EXPECT_EQ(Manager().SelectedGameCustomization(kBall)->Id(), kStarBall);
  EXPECT_EQ(Manager().GetSelectedGameCustomizationToDisplay()->Id(), kStarBall);
  // The default is stored as 0 rather than by its id, so the event carries {1, 0} while the
  // manager still reads the selection back as 101.
  EXPECT_TRUE(Manager().SelectGameCustomization(kDefaultBall, kBall));
  EXPECT_EQ(selections, (std::vector<std::pair<int, int>>{{kBall, kStarBall}, {kBall, 0}}));
  EXPECT_EQ(Manager().SelectedGameCustomization(kBall)->Id(), kDefaultBall);

  // Gaining it again changes nothing.
  const int64_t gained = Manager().GetUserGameCustomizationGainedTime(kStarBall);
  Manager().AddGameCustomization(kStarBall);
  EXPECT_EQ(gains, 1);
  EXPECT_EQ(Manager().GetUserGameCustomizationGainedTime(kStarBall), gained);
  Manager().HandleSelectionViewShown();
  EXPECT_FALSE(Manager().UserHasUnseenGameCustomization());
  listener->DetachFromEvents();

  // A stored selection that can't be used reads as the default, and stays stored.
  AppUserStats::Instance()->SetGameCustomization(kCard, kMidnightCard);
  EXPECT_EQ(Manager().SelectedGameCustomization(kCard)->Id(), 301);
  EXPECT_EQ(AppUserStats::Instance()->SelectedGameCustomization(kCard), kMidnightCard);

  Flush();
  EXPECT_EQ(Owned(), (std::vector<int>{}));  // a gain alone tells the server nothing
}

TEST_F(CustomizationTest, ARoomsOverrideWinsEvenUnownedAndAMissingOneIsTheNullItem) {
  // The first room gets an override for an unowned card and one for a daub that is in no
  // catalogue. The edit must precede Start, because the client loads the rooms then.
  server.GameModel<RoomListMessage>("RoomList").values[0]->gameCustomizationOverrides =
      New<IntToIntDictionaryMessage>(OrderedMap<int, int>{{kCard, kMidnightCard}, {kDaub, 999}});
  Start();
  const auto room = RoomList::Instance()->LoadById(1);
  EXPECT_EQ(SelectedGameCustomizationForRoom(Manager(), CategoryType::Card, room)->Id(),
            kMidnightCard);
  const auto daub =
      SelectedGameCustomizationForRoom<IDaubGameCustomization>(Manager(), CategoryType::Daub, room);
  // An override that names a missing item gives the null item and does not fall back to the
  // category's default. The ball category has no override, so it does give its default.
  EXPECT_FALSE(IsValid(daub));
  EXPECT_EQ(SelectedGameCustomizationForRoom(Manager(), CategoryType::Ball, room)->Id(),
            kDefaultBall);
  // The card image follows the same override, so the room shows the midnight card although the
  // player does not own it.
  EXPECT_EQ(IRoomExtensions::GetCurrentCardImageName(room), "card_midnight");
  // Nothing of the sample data needs a download, and a missing item has no package.
  EXPECT_TRUE(GameCustomizationDownloadCheckBehaviour::AreSelectedItemsDownloaded(room));
  EXPECT_TRUE(IsDownloading(daub));
}

TEST_F(CustomizationTest, AnItemWhosePackageIsMissingShowsTheDefaultAndWarnsBeforeTheRound) {
  for (const auto& item :
       server.GameModel<GameCustomizationListMessage>("GameCustomizationList").values) {
    // The sample items need no download, so a package name is added to the card to make it count
    // as not downloaded.
    if (item->id == kMidnightCard) item->packageName = "looks_midnight";
  }
  server.GameModel<RoomListMessage>("RoomList").values[0]->gameCustomizationOverrides =
      New<IntToIntDictionaryMessage>(OrderedMap<int, int>{{kCard, kMidnightCard}});
  Start();
  const auto room = RoomList::Instance()->LoadById(1);
  // The choice and what is shown are separate: the override still selects 302, and the download
  // check fails because of it.
  const auto chosen = SelectedGameCustomizationForRoom(Manager(), CategoryType::Card, room);
  EXPECT_EQ(chosen->Id(), kMidnightCard);
  EXPECT_FALSE(IsDownloaded(chosen));
  EXPECT_FALSE(GameCustomizationDownloadCheckBehaviour::AreSelectedItemsDownloaded(room));
  // Until the package is there, the room shows default card 301, which uses the room's own card
  // image. Code that draws a room should ask this function, not the one that returns the choice.
  const auto shown =
      GameCustomizationToShowInRoom<ICardGameCustomization>(Manager(), CategoryType::Card, room);
  EXPECT_EQ(shown->Id(), 301);
  EXPECT_EQ(IRoomExtensions::GetCurrentCardImageName(room), room->GameCardImage());
}

// A category whose default names an item of another kind has, for that kind, the built-in default
// rather than a null item: a round then shows the built-in balls and daubs, not blank ones.
TEST_F(CustomizationTest, ADefaultOfAnotherKindGivesTheBuiltInDefaultOfTheKindAsked) {
  for (const auto& category :
       server.GameModel<GameCustomizationCategoryListMessage>("GameCustomizationCategoryList")
           .values) {
    // The two defaults are swapped, so each names an existing item of the wrong kind: the ball
    // category names a daub and the daub category a ball.
    if (category->id == kBall) category->defaultGameCustomizationId = kHeartDaub;
    if (category->id == kDaub) category->defaultGameCustomizationId = kStarBall;
  }
  Start();
  const auto room = RoomList::Instance()->LoadById(1);
  // Results come back as different interface types, so they are converted to this one before being
  // compared. Equality then means the same built-in object, not merely a similar item.
  const Ref<IGameCustomization> builtInBall =
      DefaultGameCustomizationFactory::GetDefaultGameCustomization(kBall);
  using Shown = Ref<IGameCustomization>;
  EXPECT_EQ(Shown(Manager().LoadDefaultGameCustomization<IBallGameCustomization>(kBall)),
            builtInBall);
  EXPECT_EQ(Shown(Manager().SelectedGameCustomization<IBallGameCustomization>(kBall)), builtInBall);
  EXPECT_EQ(Shown(SelectedGameCustomizationForRoom<IBallGameCustomization>(
                Manager(), CategoryType::Ball, room)),
            builtInBall);
  EXPECT_EQ(Shown(GameCustomizationToShowInRoom<IBallGameCustomization>(Manager(),
                                                                        CategoryType::Ball, room)),
            builtInBall);
  // The daubs of the card show the built-in marks, not the none of the null daub.
  EXPECT_EQ(Shown(GameCustomizationToShowInRoom<IDaubGameCustomization>(Manager(),
                                                                        CategoryType::Daub, room)),
            DefaultGameCustomizationFactory::GetDefaultGameCustomization(kDaub));
  // Asked for as any item, the default is the one named, whatever its kind.
  EXPECT_EQ(Manager().LoadDefaultGameCustomization(kBall)->Id(), kHeartDaub);
}

TEST_F(CustomizationTest, TheIntroductionGrantsItsItemsOnceAndTheServerKeepsThem) {
  struct Case {
    int level;
    std::vector<int> ownedBefore;
    std::vector<int> ownedAfter;
  };
  // At level 1 the feature is closed and nothing is given. At level 3 a player with nothing gets
  // the ball and then the daub, one who owns the daub gets just the ball, added after it, and one
  // who owns both gets nothing.
  for (const Case& each :
       std::vector<Case>{{1, {}, {}},
                         {3, {}, {kStarBall, kHeartDaub}},
                         {3, {kHeartDaub}, {kHeartDaub, kStarBall}},
                         {3, {kHeartDaub, kStarBall}, {kHeartDaub, kStarBall}}}) {
    server.EditStored<UserGameCustomizationListMessage>(
        "UserGameCustomizationList", [&](auto& owned) {
          // The server lives through all the cases, so the items granted in the previous one must
          // be cleared first.
          owned.values.clear();
          for (const int id : each.ownedBefore)
            owned.values.push_back(New<UserGameCustomizationMessage>(id, 5));
        });
    Start(each.level);
    Manager().ShowIntroViewIfNecessary();
    EXPECT_EQ(Owned(), each.ownedBefore) << "nothing is given before the dialog closes";
    // What closing the dialog does (the journeys close the real ones).
    if (each.ownedAfter != each.ownedBefore) Manager().HandleIntroViewShown();
    // The grant reaches the server only when the client's pending calls are sent, so the stored
    // list is read after this.
    Flush();
    EXPECT_EQ(Owned(), each.ownedAfter);
  }
}

// An introduction that never showed, because the queue let it go before its turn, gives nothing:
// it comes again at the next chance.
TEST_F(CustomizationTest, AnIntroductionThatNeverShowedGivesNothing) {
  server.EditStored<UserGameCustomizationListMessage>("UserGameCustomizationList",
                                                      [](auto& owned) { owned.values.clear(); });
  Start();
  const auto group = New<GameCustomizationIntroViewController>();
  // Both introductions are presented in the background and dismissed before either is shown. The
  // ending is then Abandoned, which must not count as having been seen.
  GameCustomizationIntroViewController::Present(group, UI::ViewPresentation::Background);
  const auto single = New<GameCustomizationIndividualIntroRewardViewController>(kStarBall);
  GameCustomizationIndividualIntroRewardViewController::Present(single,
                                                                UI::ViewPresentation::Background);
  group->Dismiss();
  single->Dismiss();
  EXPECT_EQ(group->HowItEnded(), UI::ViewPresenter::Ending::Abandoned);
  // Ownership is checked in the client first and then on the server after a flush, since a wrong
  // grant could appear in either place.
  EXPECT_FALSE(Manager().UserOwnsGameCustomization(kStarBall));
  EXPECT_FALSE(Manager().UserOwnsGameCustomization(kHeartDaub));
  Flush();
  EXPECT_TRUE(Owned().empty());
}

TEST_F(CustomizationTest, SortedItemsPutTheDefaultFirstAndUsableOnesBeforeLockedOnes) {
  Start();
  // Ball 103 is hidden until owned, so it is absent here. The star ball is listed although it is
  // still locked.
  EXPECT_EQ(Ids(Manager().GetSortedGameCustomizations(kBall)),
            (std::vector<int>{kDefaultBall, kStarBall}));
  Manager().AddGameCustomization(kCandyBall);
  // Once gained, 103 appears, and before 102, because owned items come ahead of locked ones. The
  // default stays first.
  EXPECT_EQ(Ids(Manager().GetSortedGameCustomizations(kBall)),
            (std::vector<int>{kDefaultBall, kCandyBall, kStarBall}));
  std::vector<int> categories;
  for (const auto& category : Manager().GetSortedGameCustomizationCategories())
    categories.push_back(category->Id());
  EXPECT_EQ(categories, (std::vector<int>{1, 2, 3, 4}));

  GameCustomizationCategoryList list;
  // Lower priorities come first and ties go by id: 3 and 9 share priority 1, so the order is 3, 9,
  // 5, although 5 was sent first.
  list.HandleDataUpdated(MessageYaml::Parse<GameCustomizationCategoryListMessage>(
      "[{id: 5, displayPriority: 2}, {id: 9, displayPriority: 1}, {id: 3, displayPriority: 1}]"));
  categories.clear();
  for (const auto& category : list.SortedCategories()) categories.push_back(category->Id());
  EXPECT_EQ(categories, (std::vector<int>{3, 9, 5}));
}

// A list read earlier stays the list it was, whatever is asked, gained or refreshed after it.
TEST_F(CustomizationTest, ASortedListKeepsItsItemsWhileOthersAreReadAfterIt) {
  Start();
  // Taken by reference on purpose: the list must not be a buffer that later calls reuse.
  const auto& balls = Manager().GetSortedGameCustomizations(kBall);
  // Reading six other categories would overwrite a shared result or push the balls out of a small
  // cache. The gain after it would change the ball list if it were updated in place.
  for (const int category : {kDaub, 3, 4, 5, 6, 7}) Manager().GetSortedGameCustomizations(category);
  Manager().AddGameCustomization(kCandyBall);
  EXPECT_EQ(Ids(balls), (std::vector<int>{kDefaultBall, kStarBall}));
}

// Items of one priority stand by name as a player reads them, and the sorted lists follow the
// server: an item it grants shows in the list that was read before.
TEST_F(CustomizationTest, ItemsOfOnePriorityGoByNameAndTheListsFollowTheServer) {
  constexpr int kHeartDaubId = 202, kStarDaub = 203;
  auto& catalogue = server.GameModel<GameCustomizationListMessage>("GameCustomizationList");
  Ref<GameCustomizationMessage> heart, star;
  for (const auto& item : catalogue.values) {
    if (item->id == kHeartDaubId) heart = item;
    if (item->id == kStarDaub) star = item;
  }
  ASSERT_TRUE(heart && star);
  for (const auto& item : {heart, star}) {
    // With equal priority and flags, neither can decide the order between the two daubs, which
    // leaves the name.
    item->displayPriority = 2;
    item->flags = 1;
  }
  // Moving the heart daub to the end puts the catalogue in the opposite order to the names.
  // Otherwise a sort that kept the catalogue order for ties would pass as well. The local heart
  // reference keeps the message alive between the two calls.
  std::erase(catalogue.values, heart);
  catalogue.values.push_back(heart);  // the star daub now comes first in the catalogue
  Start();
  EXPECT_EQ(Ids(Manager().GetSortedGameCustomizations(kDaub)),
            (std::vector<int>{201, kHeartDaubId, kStarDaub}));

  // The ball list is read once before the delivery, so that a cached copy would exist and show up
  // as stale afterwards.
  EXPECT_EQ(Ids(Manager().GetSortedGameCustomizations(kBall)),
            (std::vector<int>{kDefaultBall, kStarBall}));
  // This brings a new list of owned items from the server, without AddGameCustomization. The
  // sorted list must follow it too, so 103 now appears.
  DeliverModels(
      {{UserGameCustomizationList::kUserGameCustomizationListPropertyName,
        New<UserGameCustomizationListMessage>(std::vector<Ref<UserGameCustomizationMessage>>{
            New<UserGameCustomizationMessage>(kCandyBall, 5)})}});
  EXPECT_EQ(Ids(Manager().GetSortedGameCustomizations(kBall)),
            (std::vector<int>{kDefaultBall, kCandyBall, kStarBall}));
}

TEST_F(CustomizationTest, AWonItemIsDescribedOnlyWhileNewAndNotAtAllWhileTheFeatureIsClosed) {
  Start(1);
  GameCustomizationRewardHandler handler;
  const Rewards::RewardQuantity prize({Rewards::AppRewardType::GameCustomization, kMidnightCard},
                                      1);
  // At level 1 the feature is closed, so the prize is neither described nor granted.
  EXPECT_TRUE(handler.GrantReward(prize).empty());
  EXPECT_FALSE(Manager().UserOwnsGameCustomization(kMidnightCard));

  // The level is raised on the server, so the client is restarted to load it.
  server.WithPlayer([](Server::Call& call) { call.User().level = 3; });
  RestartClient();
  ASSERT_TRUE(Manager().GameCustomizationEnabledForUser());
  const auto described = handler.GetRewardDescriptor(prize);
  ASSERT_EQ(described.size(), 1u);
  // The cast is to a reference, so a descriptor of another type throws and fails the test rather
  // than yielding null.
  EXPECT_EQ(dynamic_cast<const Rewards::IAppRewardDescriptor&>(*described[0]).GameCustomizationId(),
            kMidnightCard);
  // No event is running, so an item just gained is owned but no longer described.
  EXPECT_TRUE(handler.GrantReward(prize).empty());
  EXPECT_TRUE(Manager().UserOwnsGameCustomization(kMidnightCard));
}

// The looks register their reward with the game's factory: it comes between the power-ups and the
// daily bonus, and its label shows its name.
TEST_F(CustomizationTest, TheFactoryMakesAWonItemInItsPlaceAndNamesIt) {
  Start();
  // The factory is shared through RewardFactoryManager and must be set before GetFactory is used
  // below. The app factory wraps the basic one, and the rewards expected here include the
  // customization.
  Rewards::RewardFactoryManager::SetFactory(
      New<Rewards::AppRewardFactory>(New<Rewards::RewardFactory>()));
  Rewards::AppRewardDescriptor descriptor;
  descriptor.SetPowerUpQuantities({{7, 1}});
  descriptor.SetGameCustomizationId(kMidnightCard);
  descriptor.SetDailyBonusIncrease(1);
  const auto rewards =
      Rewards::RewardFactoryManager::GetFactory()->MakeRewardsWithDescriptor(descriptor);
  // The order of the rewards is fixed: power-up, customization, daily bonus. The checks go by
  // position, so a reward made in another place fails even if all three exist.
  ASSERT_EQ(rewards.size(), 3u);
  EXPECT_TRUE(Is<Rewards::PowerUpReward>(rewards[0]));
  EXPECT_TRUE(Is<Rewards::GameCustomizationReward>(rewards[1]));
  EXPECT_TRUE(Is<Rewards::DailyBonusReward>(rewards[2]));
  // A look is a single named thing, so its label is the name, whereas a power-up's label is its
  // amount.
  EXPECT_EQ(Rewards::GetRewardDisplayTextType(rewards[1]),
            Game::RewardItemViewDisplayTextType::RewardName);
  EXPECT_EQ(Rewards::GetRewardDisplayTextType(rewards[0]),
            Game::RewardItemViewDisplayTextType::RewardAmount);

  // The same descriptor is reused with an unknown item. That reward is left out rather than made
  // empty, so 3 rewards become 2.
  descriptor.SetGameCustomizationId(987654);  // in no catalogue
  EXPECT_EQ(
      Rewards::RewardFactoryManager::GetFactory()->MakeRewardsWithDescriptor(descriptor).size(),
      2u);
}

}  // namespace
}  // namespace Tarnix::Game::GameCustomization
