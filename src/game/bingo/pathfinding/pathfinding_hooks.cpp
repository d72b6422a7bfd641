/*
 * Plugs pathfinding into the ordinary round. `Install` sets the start-up hooks and makers; when a
 * round is set up in a room with pathfinding data, the set-up hook registers the room, swaps in
 * the card and tile factories and adds the counts and the tab criterion. The round's disposal
 * takes the counts and the criterion out again and has `PathfindingGameManager` forget the round.
 * The win model reads that manager's shown progress while the counts and the criterion read its
 * model progress, so they can differ while a walk still plays.
 */
#include "game/bingo/pathfinding/pathfinding_hooks.h"

#include "game/bingo/cards/card_collection.h"
#include "game/bingo/pathfinding/pathfinding_bingo_tile.h"
#include "game/bingo/pathfinding/pathfinding_card_progress_view.h"
#include "game/bingo/pathfinding/pathfinding_game_manager.h"
#include "game/bingo/pathfinding/pathfinding_registry.h"
#include "game/bingo/pathfinding/pathfinding_tile_views.h"
#include "game/bingo/round/bingo_game.h"
#include "game/bingo/views/cards/bingo_card_view.h"
#include "game/bingo/views/hud/card_wheel.h"
#include "game_data/events/bingo_room_events.h"
#include "game_data/rooms/room.h"

namespace Tarnix::Game::Pathfinding {

using namespace Bingo;

bool WinPatternModelPathfinding::HasWinningPatternForIndices(std::span<const int> indices) const {
  // Only its card asks; a card that has gone wins nothing.
  if (!_cardController) return false;
  // The check above matters here: with the card gone both sides would be 0, and 0 >= 0 would count
  // as a win.
  return GetCurrentProgress(indices) >= GetMaxProgress();
}

int WinPatternModelPathfinding::GetCurrentProgress(std::span<const int>) const {
  const auto card = _cardController.Lock();
  return card ? PathfindingGameManager::GetDisplayProgress(card->CardIndex()) : 0;
}

int WinPatternModelPathfinding::GetMaxProgress() const {
  const auto card = _cardController.Lock();
  return card ? PathfindingGameManager::GetMaxProgress(card->CardIndex()) : 0;
}

// With a maximum of 2, model progress 2 and shown progress 1, this is met while
// `HasWinningPatternForIndices` still says no.
bool IsPathfindingCardBingoedCriterion::IsCriterionMet(const IBingoCardController& card) const {
  return PathfindingGameManager::GetProgress(card.CardIndex()) >=
         PathfindingGameManager::GetMaxProgress(card.CardIndex());
}

// The base value is ignored. Each comparison adds 1 or 0: progress of 2, 1 and 3 against maxima of
// 2, 2 and 3 gives 2.
int PathfindingBingoedCardCountHook::GetValue(const ICardCollectionData& cards, int) {
  int complete = 0;
  for (int i = 0; i < cards.CardCount(); ++i) {
    complete += PathfindingGameManager::GetProgress(i) >= PathfindingGameManager::GetMaxProgress(i);
  }
  return complete;
}

// An id of 0 or less counts as none, so the base value stands; the null room's 0 falls under this
// too.
int PathfindingIntroTutorialIdHook::GetValue(const IRoom& room, int baseValue) {
  const Ref<IPathfindingManager> manager = PathfindingManagerFactory::GetManager();
  if (!manager->HasPathfindingRoomData(room.RoomId())) return baseValue;
  const int tutorialId = manager->LoadPathfindingRoomByRoomId(room.RoomId())->TutorialId();
  return tutorialId > 0 ? tutorialId : baseValue;
}

// The cards go back as they came: the work is done on the shared registry, factories and hook
// lists. Any other room returns before touching them and without subscribing to the disposal.
std::vector<Ref<GameCard>> PathfindingPreGameSetupHook::GetValue(const IBingoGame& game,
                                                                 std::vector<Ref<GameCard>> cards) {
  const Ref<IPathfindingManager> manager = PathfindingManagerFactory::GetManager();
  const Ref<IRoom> room = game.Room();
  if (!room || !manager->HasPathfindingRoomData(room->RoomId())) return cards;
  const int roomId = room->RoomId();

  // Must come before `RegisterRoom` below, or the room just registered would be cleared with the
  // old data.
  PathfindingRegistry::ClearRegisteredData();
  BingoCardFactory::SetPrefab(BingoCardFactory::kPrefabNamePathfinding,
                              BingoCardFactory::TileSlotPrefabPathfinding());
  BingoTileFactoryLocator::SetBingoTileFactory(New<PathfindingBingoTileFactory>(roomId));
  BingoTileViewControllerFactoryLocator::SetFactory(
      New<PathfindingBingoTileViewControllerFactory>());
  PathfindingRegistry::RegisterRoom(manager->LoadPathfindingRoomByRoomId(roomId));
  // One hook serves both lists, so a complete card adds one to the bingoed cards and one to the
  // bingos.
  const auto countHook = New<PathfindingBingoedCardCountHook>();
  CardCollection::BingoedCardCountHooks().AddHook(countHook);
  CardCollection::BingoCountHooks().AddHook(countHook);
  WheelTabViewController::ShouldShowBingoTabCriteria()->Or(
      New<IsPathfindingCardBingoedCriterion>());
  // Bound weakly because this hook owns the subscription; a strong binding would keep the hook
  // alive through its own member.
  _disposal = BingoGame::GameWillBeDisposed().Subscribe(
      BindWeak(this, &PathfindingPreGameSetupHook::HandleGameWillBeDisposed));
  return cards;
}

// Both count lists are emptied whole, so a hook that other code added to them goes too.
void PathfindingPreGameSetupHook::HandleGameWillBeDisposed(const Ref<IBingoGame>& game) {
  _disposal.Reset();
  WheelTabViewController::ResetCriteria();
  CardCollection::BingoedCardCountHooks().Clear();
  CardCollection::BingoCountHooks().Clear();
  PathfindingGameManager::HandleGameDisposed(game);
}

namespace {

Ref<IWinPatternModel> MakeWinModel(const Ref<IBingoCardController>& card) {
  return New<WinPatternModelPathfinding>(card);
}

// What the start-up's pathfinding step installed. The step runs through this feature's own
// installer, not in the game's start-up component, so its hold on the end of a round's set-up is
// kept here: a new start's subscription takes the place of the last one, which ends as it goes, and
// so the handler is heard once however often the step runs.
struct Installed {
  Ref<PathfindingPreGameSetupHook> preGameSetupHook;
  Subscription setupEnded;
};
Static<Installed> installed;

}  // namespace

void PathfindingHooks::Install() {
  // Cleared first so that a repeated run leaves one hook, not two; the same holds for the set-up
  // hooks below.
  BingoRoomEvents::IntroTutorialIdHooks().Clear();
  BingoRoomEvents::IntroTutorialIdHooks().AddHook(New<PathfindingIntroTutorialIdHook>());
  // Kept in `installed` because the disposal handler is bound weakly and needs the hook alive when
  // the round ends.
  installed->preGameSetupHook = New<PathfindingPreGameSetupHook>();
  BingoGame::PreGameSetupHooks().Clear();
  BingoGame::PreGameSetupHooks().AddHook(installed->preGameSetupHook);
  installed->setupEnded = BingoGame::GameSetupEnded().Subscribe(Closure(
      [](const Ref<IBingoGame>& game) { PathfindingGameManager::HandleGameSetupEnded(game); }));
  WinPatternModelFactory::SetPathfindingModelMaker(&MakeWinModel);
  BingoCardViewController::CardProgressPanelMaker() =
      Closure([](const Ref<UI::ViewManager>& anchor) -> Ref<ICardProgressPanel> {
        return New<PathfindingCardProgressViewController>(anchor);
      });
}

}  // namespace Tarnix::Game::Pathfinding
