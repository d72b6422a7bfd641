#include <limits>

#include "assets/templates/prefab_loader.h"
#include "base/errors.h"
#include "engine/animation/animator.h"
#include "engine/animation/animator_graph.h"
#include "engine/authoring/type_info.h"
#include "engine/content/resources.h"
#include "engine/scene/rect_transform.h"
#include "game/bingo/pathfinding/character_walker.h"
#include "game/bingo/pathfinding/intro/pathfinding_intro_dialog.h"
#include "game/bingo/pathfinding/intro/pathfinding_room_notice.h"
#include "game/bingo/pathfinding/pathfinding_bingo_tile.h"
#include "game/bingo/pathfinding/pathfinding_card_animation_criteria_notifier.h"
#include "game/bingo/pathfinding/pathfinding_card_generator.h"
#include "game/bingo/pathfinding/pathfinding_card_progress_view.h"
#include "game/bingo/pathfinding/pathfinding_character_path.h"
#include "game/bingo/pathfinding/pathfinding_game_manager.h"
#include "game/bingo/pathfinding/pathfinding_hooks.h"
#include "game/bingo/pathfinding/pathfinding_registry.h"
#include "game/bingo/pathfinding/pathfinding_room.h"
#include "game/bingo/pathfinding/pathfinding_tile_views.h"
#include "game/bingo/views/cards/bingo_tile_view.h"
#include "game/bingo/views/hud/card_wheel.h"
#include "game_data/events/bingo_room_events.h"
#include "game_data/rooms/room_list.h"
#include "protocol/messages/features/pathfinding_notice.gen.h"
#include "tests/game/bingo/round_fixture.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/ui/broken_template.h"
#include "tests/support/ui/view_test.h"
#include "ui/animation/animator_state_machine_adapter.h"
#include "ui/snapshot/snapshotter.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::Pathfinding::Testing {
namespace {

using namespace Bingo;
using Tarnix::Testing::ExpectLoggedError;
using Tarnix::Testing::RunFrames;
using Tarnix::Testing::RunSeconds;

constexpr int kPathfindingRoom = 8;

/// Rounds in the sample data's pathfinding room, set up as the game does at start-up.
class PathfindingRoundTest : public Bingo::Testing::RoundTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    RoundTest::LoadModels(context);
    rooms->InitGameContextModel(context, PathfindingRoomDataList::kGameContextKey,
                                Core::CacheDataType::System, false);
  }
  void SetUp() override {
    // The layouts are built as the room list arrives, so the generator must know the rooms first.
    PathfindingCardGenerator::Initialize(GameTypeList::Instance(), RoomList::Instance());
    RoundTest::SetUp();
    PathfindingManagerFactory::SetManager(New<PathfindingManager>(rooms));
    PathfindingHooks::Install();
  }

  /// A deal whose first balls are the numbers on these tiles of the first card, in this order.
  Ref<GameDataMessage> DealCallingFirst(int cards, std::vector<int> tiles) {
    const auto deal = Bingo::Testing::MakeDeal({.cards = cards});
    std::vector<int> first;
    for (const int tile : tiles) first.push_back(deal->cards[0]->numbers[tile]);
    std::erase_if(deal->ballTrain, [&](int n) { return Contains(first, n); });
    deal->ballTrain.insert(deal->ballTrain.begin(), first.begin(), first.end());
    return deal;
  }

  static Ref<IPathfindingCardCharacterTile> Character(int card) {
    const auto characters = PathfindingRegistry::GetCharacterTiles(card);
    return characters.empty() ? NullPathfindingCardCharacterTile::Instance() : characters[0];
  }

  Ref<PathfindingRoomDataList> rooms = New<PathfindingRoomDataList>();
};

TEST_F(PathfindingRoundTest, EachCardShowsTheLayoutInItsOwnVariation) {
  const auto game = MakeGame(Bingo::Testing::MakeDeal({.cards = 4}), kPathfindingRoom);
  const std::vector<int> starts{1, 9, 23, 15};
  for (int card = 0; card < 4; ++card) {
    const auto character = Character(card);
    EXPECT_EQ(character->CurrentTileIndex(), starts[card]) << "card " << card;
    EXPECT_TRUE(game->CardCollection()
                    ->GetCardForIndex(card)
                    ->GetTileDataAtIndex(starts[card])
                    ->IsCorrectlyDaubed())
        << "a visible character starts daubed";
  }
  EXPECT_TRUE(PathfindingGameManager::IsWatchingRound());
  EXPECT_EQ(PathfindingGameManager::GetMaxProgress(0), 1);
}

TEST_F(PathfindingRoundTest, TheCharacterWalksOverDaubsToItsTargetAndTheRoundEnds) {
  // Tile 16 first: it leads nowhere yet. Then 6, one step nearer; then 11, which joins the way to
  // the lamp on 21.
  const auto game = MakeGame(DealCallingFirst(1, {16, 6, 11}), kPathfindingRoom);
  const auto card = game->CardCollection()->GetCardForIndex(0);
  int arrivals = 0;
  const Subscription counting = PathfindingGameManager::CharacterTileArrivedToTarget().Subscribe(
      Closure([&arrivals](const Ref<IPathfindingCardCharacterTile>&,
                          const Ref<IPathfindingCardTargetTile>&) { ++arrivals; }));
  game->StartGame(true);
  const auto character = Character(0);
  const auto daubLatest = [&](int tile) {
    const int number = card->GetTileDataAtIndex(tile)->Number();
    while (!card->IsNumberCalled(number)) RunSeconds(0.5);
    EXPECT_TRUE(card->DaubTile(number));
  };
  daubLatest(16);
  EXPECT_EQ(character->CurrentTileIndex(), 1) << "no daubed way joins it to 16";
  daubLatest(6);
  EXPECT_EQ(character->CurrentTileIndex(), 6);
  EXPECT_EQ(PathfindingGameManager::GetProgress(0), 0);
  daubLatest(11);
  EXPECT_EQ(character->CurrentTileIndex(), 21);
  EXPECT_EQ(character->PathTaken().size(), 6u);
  EXPECT_EQ(arrivals, 1);
  EXPECT_EQ(PathfindingGameManager::GetProgress(0), 1);
  EXPECT_EQ(PathfindingGameManager::GetDisplayProgress(0), 0) << "the walk hasn't played yet";
  EXPECT_TRUE(PathfindingGameManager::AllCardsComplete());
  EXPECT_TRUE(game->GameStopped()) << "the last card's arrival ends the round";
  EXPECT_EQ(game->PlayerBingoedDataSource()->GetBingoedCardCount(), 1);
}

TEST_F(PathfindingRoundTest, AnInstantBingoDaubsAStraightWayFromTheCharacterToItsTarget) {
  // The bearer on 1 and the lamp on 21 share a row; the instant bingo sits off it, on 12.
  const auto deal = DealCallingFirst(1, {12});
  const auto distribution = New<SpecialTileDistributionMessage>();
  distribution->specialTileId = SpecialTileType::InstantBingo;
  distribution->positions = {12};
  deal->cards[0]->specialTileDistributionList.push_back(distribution);
  const auto game = MakeGame(deal, kPathfindingRoom);
  const auto card = game->CardCollection()->GetCardForIndex(0);
  game->StartGame(true);
  const int number = card->GetTileDataAtIndex(12)->Number();
  while (!card->IsNumberCalled(number)) RunSeconds(0.5);

  EXPECT_TRUE(card->DaubTile(number));
  for (const int tile : {6, 11, 16, 21}) {
    EXPECT_TRUE(card->GetTileDataAtIndex(tile)->IsCorrectlyDaubed()) << "tile " << tile;
  }
  for (const int tile : {2, 7, 17}) {
    EXPECT_FALSE(card->GetTileDataAtIndex(tile)->IsDaubed()) << "tile " << tile;
  }
  EXPECT_EQ(Character(0)->CurrentTileIndex(), 21);
  EXPECT_EQ(PathfindingGameManager::GetProgress(0), 1);
}

TEST_F(PathfindingRoundTest, TheTrayHasAnItemPerArrivalNamedAfterTheTargetsAndListensOnce) {
  const auto game = MakeGame(Bingo::Testing::MakeDeal({.cards = 1}), kPathfindingRoom);
  const auto card = game->CardCollection()->GetCardForIndex(0);
  auto& arrivals = PathfindingGameManager::CharacterArriveAtTarget();
  const size_t before = arrivals.HandlerCount();
  const auto tray = New<PathfindingCardProgressViewController>(nullptr);
  tray->Configure(card);
  tray->Configure(card);
  EXPECT_EQ(arrivals.HandlerCount(), before + 1) << "configured again, it listens once";
  EXPECT_EQ(tray->BackgroundSpriteName(), "pathfinder_gamecard_tray_tex.png");
  ASSERT_EQ(tray->PoolCount(), 1);
  const auto first = tray->MakeViewController(0);
  EXPECT_EQ(first->PrefabName(), "pathfinder_lamp_progress");
  EXPECT_FALSE(first->IsProgressComplete());
  EXPECT_EQ(tray->MakeViewController(1)->PrefabName(), "_progress") << "no second target";
  EXPECT_EQ(tray->ProgressBarRatio(), 0);
  // With no view yet, showing asks no manager and dismissing cancels nothing.
  tray->ShowView();
  EXPECT_EQ(tray->View(), nullptr);
  tray->DismissProgress();
}

TEST_F(PathfindingRoundTest, ATrayShowsNoMoreItemsThanItsCardHasTiles) {
  const auto list = rooms->Data();
  for (const auto& room : list->values) {
    for (const auto& card : room->pathfindingCards)
      card->winConditionTargetCount = std::numeric_limits<int>::max();
  }
  DeliverModels({{PathfindingRoomDataList::kGameContextKey, list}});
  const auto game = MakeGame(Bingo::Testing::MakeDeal({.cards = 1}), kPathfindingRoom);
  const auto card = game->CardCollection()->GetCardForIndex(0);
  const auto tray = New<PathfindingCardProgressViewController>(nullptr);
  tray->Configure(card);
  EXPECT_EQ(tray->PoolCount(), card->TileCount());
  tray->DismissProgress();
}

TEST_F(PathfindingRoundTest, AnOrdinaryRoundAfterwardsMovesNoCharacter) {
  const auto pathfinding = MakeGame(Bingo::Testing::MakeDeal({.cards = 2}), kPathfindingRoom);
  ASSERT_FALSE(PathfindingRegistry::GetCharacterTiles(0).empty());
  pathfinding->Dispose();
  games.clear();
  EXPECT_TRUE(PathfindingRegistry::GetCharacterTiles(0).empty()) << "tear-down empties it";
  EXPECT_FALSE(PathfindingGameManager::IsWatchingRound());

  // A round in an ordinary room, set up while an earlier pathfinding round's tiles would have been
  // kept, counts its bingos the ordinary way.
  const auto ordinary = MakeGame(DealCallingFirst(1, {6, 11, 16}), 1);
  EXPECT_FALSE(PathfindingGameManager::IsWatchingRound());
  ordinary->StartGame(true);
  PlayAttentively(ordinary);
  RunSeconds(20);
  EXPECT_FALSE(PathfindingGameManager::AllCardsComplete());
  EXPECT_FALSE(ordinary->GameStopped());
  EXPECT_EQ(ordinary->PlayerBingoedDataSource()->GetBingoedCardCount(), 0);
  // Its wheel marks only real bingos: a card with no way to walk would count as arrived.
  EXPECT_FALSE(WheelTabViewController::ShouldShowBingoTabCriteria()->IsCriterionMet(
      *ordinary->CardCollection()->GetCardForIndex(0)));
}

// What arrives for a character's tile that has gone with its card, as the round is left, starts no
// walk, even when it is no figure: the bearer, which the room keeps, would start its next round
// where this one left it.
TEST_F(PathfindingRoundTest, WhatArrivesForATileThatWentStartsNoWalk) {
  const auto game = MakeGame(Bingo::Testing::MakeDeal({.cards = 1}), kPathfindingRoom);
  const auto card = game->CardCollection()->GetCardForIndex(0);
  const auto tile = card->GetTileDataAtIndex(Character(0)->CurrentTileIndex());
  ASSERT_TRUE(tile->IsCorrectlyDaubed());
  const auto factory = New<PathfindingBingoTileViewControllerFactory>();
  const auto delegate = factory->MakePathfindingTileViewController(card, tile);
  const auto bare = SceneObject::Create("Bare");
  bare->AddComponent<RectTransform>();
  Core::PrefabLoader::DestroyObject(bare, "pathfinder_bearer", 1, "");
  ExpectLoggedError("\"pathfinder_bearer\" came without its walker");
  const Ref<SceneObject> object = SceneObject::Create("Tile");
  object->AddComponent<RectTransform>();
  const auto view = object->AddComponent<BingoTileView>();
  Destroy(*object);
  delegate->HandleTileViewPresented(*view);
  RunSeconds(1);
  EXPECT_FALSE(Character(0)->CharacterController()->IsInitialized());
  factory->Dispose();
}

TEST_F(PathfindingRoundTest, TheCardsAnimationsHoldNothingBackWhileNoWalkIsShown) {
  const auto game = MakeGame(DealCallingFirst(1, {6, 11, 16}), kPathfindingRoom);
  const auto card = PathfindingRegistry::GetCurrentPathfindingRoom()->LoadCardByIndex(0);
  const auto notifier = New<PathfindingCardAnimationCriteriaNotifier>(game, card);
  EXPECT_TRUE(notifier->IsCriteriaMet());
  game->StartGame(true);
  PlayAttentively(game);
  RunSeconds(20);
  ASSERT_EQ(Character(0)->CurrentTileIndex(), 21);
  // The walk is queued, but no figure is on screen to play it: nothing is processing.
  EXPECT_TRUE(notifier->IsCriteriaMet());
  notifier->Dispose();
  EXPECT_TRUE(notifier->IsCriteriaMet());
}

/// Makes two notifiers for the first card while the round is being set up, as a component that
/// waits for the card's walks would, and disposes of the second at once.
class NotifierMaker final : public Core::IHook<IBingoGame, std::vector<Ref<GameCard>>> {
 public:
  std::vector<Ref<GameCard>> GetValue(const IBingoGame& game,
                                      std::vector<Ref<GameCard>> cards) override {
    const Ref<IBingoGame> round(const_cast<IBingoGame*>(&game));
    const auto card = PathfindingRegistry::GetCurrentPathfindingRoom()->LoadCardByIndex(0);
    notifier = New<PathfindingCardAnimationCriteriaNotifier>(round, card);
    disposed = New<PathfindingCardAnimationCriteriaNotifier>(round, card);
    disposed->Dispose();
    return cards;
  }

  Ref<PathfindingCardAnimationCriteriaNotifier> notifier;
  Ref<PathfindingCardAnimationCriteriaNotifier> disposed;
};

// The notifier speaks up for its own card's walks and, once the round is set up, for every page
// turned; disposed, it hears none of them any more, also when it was disposed before the setup.
TEST_F(PathfindingRoundTest, TheCardsAnimationsSpeakUpForTheirOwnWalksAndPagesUntilDisposed) {
  const auto maker = New<NotifierMaker>();
  BingoGame::PreGameSetupHooks().AddHook(maker);
  const auto game = MakeGame(Bingo::Testing::MakeDeal({.cards = 2}), kPathfindingRoom);
  const auto notifier = maker->notifier;
  ASSERT_TRUE(notifier);
  const auto cards = game->CardCollection();
  const size_t pageListeners = cards->ActivePageUpdated.Size();
  const auto own = Character(0)->CharacterController();
  const auto other = Character(1)->CharacterController();
  const size_t pathListeners = own->CharacterPathStarted.Size();
  int updates = 0;
  const Subscription counting =
      notifier->CriteriaIsMetUpdated().Subscribe(Closure([&](Core::ICriteriaNotifier& sender) {
        EXPECT_EQ(&sender, static_cast<Core::ICriteriaNotifier*>(&*notifier));
        ++updates;
      }));
  int strayUpdates = 0;
  const Subscription stray = maker->disposed->CriteriaIsMetUpdated().Subscribe(
      Closure([&](Core::ICriteriaNotifier&) { ++strayUpdates; }));

  other->CharacterPathStarted(other, nullptr);
  EXPECT_EQ(updates, 0) << "another card's walk";
  own->CharacterPathStarted(own, nullptr);
  own->CharacterPathEnded(own, nullptr);
  EXPECT_EQ(updates, 2);
  cards->ActivePageUpdated();
  EXPECT_EQ(updates, 3);

  // A figure walking a path queued for it holds nothing back while its card isn't on the page
  // shown, which in a round without views none is; its walk's start and end are told all the same.
  const Ref<SceneObject> figure = Instantiate(*Resources::Load<SceneObject>("pathfinder_bearer"));
  own->SetMoveHandler(figure->GetComponent<PathfindingCharacterMoveHandlingBehaviour>());
  own->StartMovement({0, 0});  // as the character's tile view does once it shows
  PathfindingCharacterPath path;
  for (const int row : {0, 1, 2}) path.AddPosition({0, row});
  own->QueuePath(path);
  ASSERT_FALSE(cards->IsCardIndexInActivePage(0));
  EXPECT_TRUE(own->IsProcessingPath());
  EXPECT_TRUE(notifier->IsCriteriaMet());
  RunSeconds(10);
  EXPECT_FALSE(own->IsProcessingPath()) << "the walk is over";
  EXPECT_EQ(updates, 5) << "its start and its end were told";
  Destroy(figure);

  notifier->Dispose();
  EXPECT_EQ(cards->ActivePageUpdated.Size(), pageListeners - 1);
  EXPECT_EQ(own->CharacterPathStarted.Size(), pathListeners - 1);
  own->CharacterPathEnded(own, nullptr);
  cards->ActivePageUpdated();
  EXPECT_EQ(updates, 5);
  EXPECT_EQ(strayUpdates, 0) << "disposed before the setup ended, it never listened";
}

/// Sets a field of a component as its template would.
template <class T, class Value>
void Author(T& component, std::string_view field, Value value) {
  *static_cast<Value*>(TypeInfo::Find(typeid(T))->FindField(field)->Address(component)) =
      std::move(value);
}

/// The figure with its animator's graph swapped for one that has no pose: a pose plays until its
/// time-out.
Ref<PathfindingCharacterMoveHandlingBehaviour> AnimatedFigure(const Ref<SceneObject>& holder) {
  holder->SetActive(false);
  const Ref<SceneObject> figure =
      Instantiate(*Resources::Load<SceneObject>("pathfinder_bearer"), holder.Get());
  const auto animator = figure->GetComponent<Animator>();
  animator->SetGraph(Resources::Load<AnimatorGraph>("view"));
  const auto walker = figure->GetComponent<PathfindingCharacterMoveHandlingBehaviour>();
  Author(*walker, "animator", animator);
  Author(*walker, "adapter", figure->GetComponent<UI::AnimatorStateMachineAdapter>());
  holder->SetActive(true);
  RunFrames(1);
  return walker;
}

Ref<IPathfindingCharacterCommand> Pose(CommandCallback arrived) {
  const auto pose = New<PathfindingCharacterAnimationCommand>(
      PathfindingCharacterAnimation::VictoryPose(), Core::IntVector2{0, 0});
  pose->SetCommandCompleteCallback(std::move(arrived));
  return pose;
}

float PoseTimeOut() {
  return AppConstants::Instance()->PathfindingCharacterAnimationTimeOut();
}

// A figure with an animator plays its pose until the pose ends, here by its time-out, and then
// takes the next command.
TEST_F(PathfindingRoundTest, AnAnimatedFigurePlaysItsPoseToItsEndAndThenTakesTheNext) {
  const Ref<SceneObject> holder = SceneObject::Create("Holder");
  const auto walker = AnimatedFigure(holder);
  int arrivals = 0;
  walker->ExecuteCommand(
      Pose(Closure([&](const Ref<IPathfindingCharacterCommand>&) { ++arrivals; })));
  EXPECT_TRUE(walker->IsProcessingCommand()) << "the pose plays";
  EXPECT_FALSE(walker->CanExecuteCommand());
  RunSeconds(PoseTimeOut() + 1);
  EXPECT_EQ(arrivals, 1);
  EXPECT_TRUE(walker->CanExecuteCommand());
  Destroy(holder);
}

// A figure paused in the middle of its pose tells of the arrival and stays paused, even when
// whoever hears it throws: the pose ends by its time-out and the figure takes no new command.
TEST_F(PathfindingRoundTest, AFigurePausedInItsPoseStaysPausedWhateverItsArrivalThrows) {
  const Ref<SceneObject> holder = SceneObject::Create("Holder");
  const auto walker = AnimatedFigure(holder);
  int arrivals = 0;
  walker->ExecuteCommand(Pose(Closure([&](const Ref<IPathfindingCharacterCommand>&) {
    ++arrivals;
    throw InvalidOperationError("an arrival's listener fails");
  })));
  ASSERT_TRUE(walker->IsProcessingCommand()) << "the pose plays";
  ExpectLoggedError("an arrival's listener fails");
  EXPECT_NO_THROW(walker->PauseMovement());
  EXPECT_EQ(arrivals, 1);
  RunSeconds(PoseTimeOut() + 1);
  EXPECT_FALSE(walker->IsProcessingCommand()) << "the pose ended by its time-out";
  EXPECT_FALSE(walker->CanExecuteCommand()) << "still paused";
  EXPECT_EQ(arrivals, 1);
  Destroy(holder);
}

// The bearer as its template makes it: it bobs along the way it walks, and its arrival lasts as
// long as its hop, told when the hop's state is left, well before the time-out.
TEST_F(PathfindingRoundTest, TheBearerWalksInItsDirectionAndItsArrivalEndsWithItsHop) {
  const Ref<SceneObject> figure = Instantiate(*Resources::Load<SceneObject>("pathfinder_bearer"));
  RunFrames(1);
  const auto walker = figure->GetComponent<PathfindingCharacterMoveHandlingBehaviour>();
  const auto animator = figure->GetComponent<Animator>();
  ASSERT_TRUE(animator && figure->GetComponent<UI::AnimatorStateMachineAdapter>());

  auto run = New<PathfindingCharacterMoveCommand>(Core::IntVector2{0, 0});
  run->Append({0, 1});
  run->Append({0, 2});
  bool walked = false;
  run->SetCommandCompleteCallback(
      Closure([&](const Ref<IPathfindingCharacterCommand>&) { walked = true; }));
  walker->ExecuteCommand(run);
  RunFrames(2);
  EXPECT_TRUE(animator->CurrentStatePath().ends_with("WalkingDown"))
      << animator->CurrentStatePath();
  RunSeconds(1);
  ASSERT_TRUE(walked);
  RunFrames(1);
  EXPECT_TRUE(animator->CurrentStatePath().ends_with("Idle")) << animator->CurrentStatePath();

  int arrivals = 0;
  walker->ExecuteCommand(
      Pose(Closure([&](const Ref<IPathfindingCharacterCommand>&) { ++arrivals; })));
  EXPECT_TRUE(walker->IsProcessingCommand()) << "the hop plays";
  RunFrames(2);
  EXPECT_TRUE(animator->CurrentStatePath().ends_with("ReachedTarget"))
      << animator->CurrentStatePath();
  EXPECT_EQ(arrivals, 0);
  RunSeconds(1);
  ASSERT_LT(1, PoseTimeOut());
  EXPECT_EQ(arrivals, 1) << "told at the hop's end";
  EXPECT_TRUE(walker->CanExecuteCommand());
  Destroy(figure);
}

TEST_F(PathfindingRoundTest, AnUnknownRoomOrGameTypeGetsTheNullCard) {
  const auto message = New<PathfindingCardMessage>();
  const Ref<IPathfindingCard> layout = New<PathfindingCard>(*message);
  EXPECT_FALSE(IPathfindingCardExtensions::IsValid(
      PathfindingCardGenerator::MakeCardVariation(layout, 999, 0)));
  EXPECT_TRUE(IPathfindingCardExtensions::IsValid(
      PathfindingCardGenerator::MakeCardVariation(layout, kPathfindingRoom, 3)));
  EXPECT_EQ(PathfindingCardGenerator::MakeCardVariation(layout, kPathfindingRoom, 3)->CardIndex(),
            3);
  // The server's card index may be anything an int holds: its variations count to no less.
  message->cardIndex = std::numeric_limits<int>::max() / 8 + 1;
  const Ref<IPathfindingCard> far = New<PathfindingCard>(*message);
  EXPECT_EQ(PathfindingCardGenerator::MakeCardVariation(far, kPathfindingRoom, 3)->CardIndex(),
            std::numeric_limits<int>::max());
  const auto room = rooms->LoadByRoomId(kPathfindingRoom);
  EXPECT_TRUE(IPathfindingCardExtensions::IsValid(room->LoadCardByIndex(7)));
  EXPECT_FALSE(IPathfindingCardExtensions::IsValid(room->LoadCardByIndex(8)));
  EXPECT_FALSE(IPathfindingRoomExtensions::IsValid(rooms->LoadByRoomId(1)));
}

/// The sample room, with a preset bomb on the centre tile.
class PresetTileRoom final : public IPathfindingManager {
 public:
  PresetTileRoom() {
    auto message = New<PathfindingRoomMessage>();
    message->pathfindingRoomId = kPathfindingRoom;
    auto card = New<PathfindingCardMessage>();
    auto preset = New<PathfindingCardPresetTileMessage>();
    preset->tileIndex = 12;
    preset->specialTileId = SpecialTileType::BombLow;
    card->presetTiles.push_back(preset);
    message->pathfindingCards.push_back(card);
    room = New<PathfindingRoom>(*message);
  }
  Ref<IPathfindingRoom> LoadPathfindingRoomByRoomId(int) const override { return room; }
  bool HasPathfindingRoomData(int roomId) const override { return roomId == kPathfindingRoom; }
  Ref<IPathfindingRoom> room;
};

TEST_F(PathfindingRoundTest, APathfindingRoomPlaysItsOwnIntroOnlyWhenItNamesOne) {
  const auto preset = New<PresetTileRoom>();
  PathfindingManagerFactory::SetManager(preset);
  const auto pathfinding = RoomList::Instance()->LoadById(kPathfindingRoom);
  const auto ordinary = RoomList::Instance()->LoadById(1);
  auto& hooks = BingoRoomEvents::IntroTutorialIdHooks();
  EXPECT_EQ(hooks.Apply(*ordinary, 7), 7) << "no pathfinding data";
  EXPECT_EQ(hooks.Apply(*pathfinding, 7), 7) << "a room that names no intro";

  auto message = New<PathfindingRoomMessage>();
  message->pathfindingRoomId = kPathfindingRoom;
  message->tutorialId = 42;
  preset->room = New<PathfindingRoom>(*message);
  EXPECT_EQ(hooks.Apply(*pathfinding, 7), 42);
  EXPECT_EQ(hooks.Apply(*ordinary, 7), 7);
}

TEST_F(PathfindingRoundTest, EachCardGetsItsOwnPresetTileThatActsOnIt) {
  PathfindingManagerFactory::SetManager(New<PresetTileRoom>());
  const auto game = MakeGame(Bingo::Testing::MakeDeal({.cards = 2}), kPathfindingRoom);
  std::vector<Ref<ISpecialBingoTile>> bombs;
  for (int index = 0; index < 2; ++index) {
    const auto tiles =
        game->CardCollection()->GetCardForIndex(index)->GetTileDataAtIndex(12)->SpecialTiles();
    ASSERT_TRUE(tiles.Contains(0));
    ASSERT_EQ(tiles.At(0).size(), 1u);
    bombs.push_back(tiles.At(0)[0]);
    ASSERT_TRUE(bombs.back()->CardContext()) << "card " << index;
    EXPECT_EQ(bombs.back()->CardContext()->CardIndex(), index);
    EXPECT_TRUE(bombs.back()->CoordinateModel());
  }
  EXPECT_NE(bombs[0], bombs[1]);
}

// The factory gives a card that the room doesn't have ordinary tiles; on one it has, a character
// or target takes its tile, and a preset special tile lands only on a plain one.
TEST_F(PathfindingRoundTest, TheFactoryWrapsOnlyTheRoomsCardsAndPresetsOnlyPlainTiles) {
  PathfindingRegistry::ClearRegisteredData();
  const auto preset = New<PresetTileRoom>();
  auto message = New<PathfindingRoomMessage>();
  message->pathfindingRoomId = kPathfindingRoom;
  auto layout = New<PathfindingCardMessage>();
  const auto tileAt = [](int index, bool hidden) {
    auto tile = New<PathfindingCardTileMessage>();
    tile->tileIndex = index;
    tile->isHidden = hidden;
    return tile;
  };
  auto character = New<PathfindingCardCharacterTileMessage>();
  character->characterTileId = 1;
  character->pathfindingCardTileMessage = tileAt(0, false);
  layout->characterTiles.push_back(character);
  auto target = New<PathfindingCardTargetTileMessage>();
  target->targetTileId = 2;
  target->pathfindingCardTileMessage = tileAt(4, true);
  layout->targetTiles.push_back(target);
  for (const int index : {0, 4, 12}) {
    auto special = New<PathfindingCardPresetTileMessage>();
    special->tileIndex = index;
    special->specialTileId = SpecialTileType::BombLow;
    layout->presetTiles.push_back(special);
  }
  message->pathfindingCards.push_back(layout);
  preset->room = New<PathfindingRoom>(*message);
  PathfindingManagerFactory::SetManager(preset);

  PathfindingBingoTileFactory factory(kPathfindingRoom);
  const std::vector<Ref<IBingoTile>> tiles{
      factory.MakeBingoTile(0, 0, 1), factory.MakeBingoTile(0, 4, 5),
      factory.MakeBingoTile(0, 12, 33), factory.MakeBingoTile(0, 6, 17)};
  for (const auto& tile : tiles) EXPECT_TRUE(Is<PathfindingBingoTile>(tile));
  EXPECT_TRUE(tiles[0]->IsCorrectlyDaubed()) << "a visible character starts daubed";
  EXPECT_FALSE(tiles[1]->IsDaubed()) << "a hidden target waits for its number";
  EXPECT_FALSE(tiles[0]->HasSpecialTileType(SpecialTileType::BombLow));
  EXPECT_FALSE(tiles[1]->HasSpecialTileType(SpecialTileType::BombLow));
  EXPECT_TRUE(tiles[2]->HasSpecialTileType(SpecialTileType::BombLow, 0));
  EXPECT_FALSE(tiles[3]->HasSpecialTileType(SpecialTileType::BombLow));
  EXPECT_EQ(PathfindingRegistry::GetCharacterTiles(0).size(), 1u);
  EXPECT_EQ(PathfindingRegistry::GetTargetTiles(0).size(), 1u);

  const auto elsewhere = factory.MakeBingoTile(8, 12, 33);
  EXPECT_FALSE(IPathfindingCardExtensions::IsValid(preset->room->LoadCardByIndex(8)));
  EXPECT_FALSE(Is<PathfindingBingoTile>(elsewhere)) << "a card the room lacks is an ordinary one";
  EXPECT_FALSE(elsewhere->HasSpecialTileType(SpecialTileType::BombLow));
  for (const auto& tile : tiles) tile->Dispose();
  PathfindingRegistry::ClearRegisteredData();
}

/// The maze's two screens, on their own.
using PathfindingTrayTest = Tarnix::Testing::ViewTest;

// A card's tray whose template comes without what it shows goes and says so, where it stood bare
// under its card for the round and waited in its pool to be handed to the next card as it came.
TEST_F(PathfindingTrayTest, ATrayThatComesWithoutWhatItShowsGoesAndTheNextIsWhole) {
  StartViews();
  const std::string name = PathfindingCardProgressView::kPrefabName;
  const auto bare = Tarnix::Testing::StripTemplateOnce<UI::ReusableView>(name);
  const auto tray = New<PathfindingCardProgressViewController>(MainViews());
  tray->Configure(nullptr);
  PathfindingCardProgressViewController::Present(tray);
  player.Wait(1);
  EXPECT_FALSE(bare) << "the bare tray stays";
  tray->DismissProgress();
  player.Wait(1);

  const auto next = New<PathfindingCardProgressViewController>(MainViews());
  next->Configure(nullptr);
  PathfindingCardProgressViewController::Present(next);
  player.Wait(1);
  EXPECT_TRUE(next->View()) << "the next card was handed the bare tray";
  next->DismissProgress();
  player.Wait(1);
}

// A tray handed another card keeps its lamps and names them afresh. A lamp whose name changes
// shows the new name's template, both ways: it kept the old card's lamp, and gave it back to the
// pool under the new name, from which the next lamp of that name took it.
TEST_F(PathfindingTrayTest, ALampNamedAfreshForAnotherCardShowsTheTemplateOfItsNewName) {
  StartViews();
  const std::string lamp = "pathfinder_lamp_progress";
  const std::string none = "_progress";  // beyond the card's targets: no template, no lamp
  const Ref<SceneObject> row = SceneObject::Create("Items");
  const auto item = New<PathfindingCardProgressItemViewController>();
  item->SetParentObject(row);
  item->SetPrefabName(lamp);
  item->Present();
  player.Wait(0.5);
  ASSERT_TRUE(item->View());

  item->SetPrefabName(none);
  item->Refresh();
  player.Wait(0.5);
  EXPECT_FALSE(item->View()) << "it kept the lamp of the last card's target";
  item->Dismiss();

  // Nothing was given back under the name that names no template.
  const auto next = New<PathfindingCardProgressItemViewController>();
  next->SetParentObject(row);
  next->SetPrefabName(none);
  next->Present();
  player.Wait(0.5);
  EXPECT_FALSE(next->View()) << "it was handed a lamp from the pool of another name";

  next->SetPrefabName(lamp);
  next->Refresh();
  player.Wait(0.5);
  EXPECT_TRUE(next->View()) << "the new card's target got no lamp";
  next->Dismiss();
}

class PathfindingIntroTest : public Tarnix::Testing::ViewTest {
 protected:
  PathfindingIntroTest() : ViewTest(Tarnix::Testing::JourneyEngineOptions()) {}
};

// The introduction says what it is given; without a picture it shows none, and it tells whoever
// waits on it that it is up, then that it has gone.
TEST_F(PathfindingIntroTest, AnIntroWithoutAPictureShowsNoneAndReportsItsShowingAndItsEnd) {
  StartViews();
  const auto intro = New<PathfindingIntroViewController>(
      PathfindingIntroViewConfig{.title = "Lantern Maze", .bodyText = "Daub the way to the lamp."});
  EXPECT_FALSE(intro->IsViewShown());
  PathfindingIntroViewController::Present(intro);
  player.WaitFor("pathfinding_intro_dialog/Panel/Body/Ok");
  player.Wait(1);
  player.Screenshot("pathfinding_intro_without_picture");
  EXPECT_TRUE(intro->IsViewShown());
  EXPECT_FALSE(intro->IsViewDismissed());
  EXPECT_TRUE(player.SeesText("Lantern Maze"));
  EXPECT_TRUE(player.SeesText("Daub the way to the lamp."));
  EXPECT_TRUE(player.SeesNo("pathfinding_intro_dialog/Panel/Body/Picture"));
  const auto text = Tarnix::Testing::Sight::Named("pathfinding_intro_dialog/Panel/Body/Text");
  ASSERT_FALSE(text.empty());
  const RectTransform* const area = text.front()->GetRectTransform();
  EXPECT_FLOAT_EQ(area->OffsetMin().x, -area->OffsetMax().x) << "the text takes the picture's room";

  intro->Dismiss();
  player.WaitUntilGone("pathfinding_intro_dialog");
  EXPECT_FALSE(intro->IsViewShown());
  EXPECT_TRUE(intro->IsViewDismissed());

  // Configured afresh, it shows what it was last given at its next showing.
  UI::IConfigurable<PathfindingIntroViewConfig>& configurable = *intro;
  configurable.Configure({.title = "Coral Path", .bodyText = "Lead the diver to the pearl."});
  PathfindingIntroViewController::Present(intro);
  player.WaitFor("pathfinding_intro_dialog/Panel/Body/Ok");
  EXPECT_TRUE(player.SeesText("Coral Path"));
  EXPECT_TRUE(player.SeesText("Lead the diver to the pearl."));
  EXPECT_FALSE(player.SeesText("Lantern Maze"));
  intro->Dismiss();
  player.WaitUntilGone("pathfinding_intro_dialog");
}

// The room goes on behind the introduction: its controller takes no picture of the screen, as
// the room notice's does. (With the server's frozen interface, every dialog's own canvas is
// pictured whichever controller opens it.)
TEST_F(PathfindingIntroTest, AnIntroLeavesTheRoomBehindItRunning) {
  StartViews();
  Tarnix::Testing::EditSharedConstants().shouldSnapshotUI = false;
  const auto snapshotter = UI::Snapshotter::MainCanvasSnapshotter();
  ASSERT_TRUE(snapshotter);
  const auto intro = New<PathfindingIntroViewController>(
      PathfindingIntroViewConfig{.title = "Lantern Maze", .bodyText = "Daub the way to the lamp."});
  PathfindingIntroViewController::Present(intro);
  player.WaitFor("pathfinding_intro_dialog/Panel/Body/Ok");
  EXPECT_FALSE(snapshotter->CamerasPaused());
  intro->Dismiss();
  player.WaitUntilGone("pathfinding_intro_dialog");
}

// The introduction says it is up only once it begins to show: one whose view comes while a finger
// is down waits, unseen, for the finger to lift, and says meanwhile that it isn't up.
TEST_F(PathfindingIntroTest, AnIntroWaitingForAFingerToLiftIsNotYetShown) {
  StartViews();
  const auto intro = New<PathfindingIntroViewController>(
      PathfindingIntroViewConfig{.title = "Lantern Maze", .bodyText = "Daub the way to the lamp."});
  // Its turn comes before the finger, which comes down as its view loads.
  PathfindingIntroViewController::Present(intro);
  player.PressAt({20, 20});
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("pathfinding_intro_dialog")) << "it came up under the finger";
  EXPECT_FALSE(intro->IsViewShown()) << "it says it is up while nothing shows";
  EXPECT_FALSE(intro->IsViewDismissed());
  player.Release();
  player.WaitFor("pathfinding_intro_dialog/Panel/Body/Ok");
  EXPECT_TRUE(intro->IsViewShown());
  intro->Dismiss();
  player.WaitUntilGone("pathfinding_intro_dialog");
  EXPECT_FALSE(intro->IsViewShown());
  EXPECT_TRUE(intro->IsViewDismissed());
}

// A notice of another kind leaves the room notice without one, so it names no room to go to, and
// it shows nothing rather than a dialog with no words, no pictures and a blank button.
TEST_F(PathfindingIntroTest, ARoomNoticeKeepsOnlyARoomNoticeMessage) {
  StartViews();
  const auto controller = New<PathfindingRoomNoticeViewController>();
  const auto notice = New<PathfindingRoomNoticeMessage>();
  notice->backgroundImage = "maze_backdrop";
  controller->SetNoticeMessage(notice);
  EXPECT_TRUE(controller->HasNotice());
  EXPECT_EQ(controller->Background(), "maze_backdrop");

  class OtherNotice final : public INoticeMessage {
   public:
    std::string_view ControllerNamespaceAndClassName() const override { return "Other"; }
  };
  controller->SetNoticeMessage(New<OtherNotice>());
  EXPECT_FALSE(controller->HasNotice());
  EXPECT_EQ(controller->Background(), "");
  controller->Present(UI::ViewPresentation::Background);
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("pathfinding_room_notice_dialog")) << "an empty notice came up";
}

}  // namespace
}  // namespace Tarnix::Game::Pathfinding::Testing
