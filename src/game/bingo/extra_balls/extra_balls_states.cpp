// The stretch of a room's graph after a round has run out of balls: a short note that more are on
// offer, the offer, and the round played on with the balls bought. Also the balls bought before the
// round. Only the graph names these states.

#include <algorithm>
#include <vector>

#include "core/events/event_manager.h"
#include "core/rules/criteria_notifier.h"
#include "engine/animation/graph_placement.h"
#include "game/bingo/clock/priority_action_after_delay_handler.h"
#include "game/bingo/clock/simulated_time.h"
#include "game/bingo/extra_balls/end_of_game_upsell_view_controller.h"
#include "game/bingo/hud/bingo_game_message_view_controller.h"
#include "game/bingo/hud/game_hud_view_controller.h"
#include "game/bingo/pathfinding/pathfinding_game_manager.h"
#include "game/bingo/round/bingo_game.h"
#include "game/bingo/setup/extra_balls_counts.h"
#include "game_data/app_constants.h"
#include "game_data/app_shared_strings.h"
#include "game_data/events/round_events.h"
#include "game_data/game_types/game_type.h"
#include "game_data/navigation/app_state_machine_behaviour.h"
#include "game_data/rooms/room.h"
#include "game_data/round/bingo_game_stats.h"
#include "game_data/round/bingo_room_interfaces.h"

namespace Tarnix::Game::Bingo {

namespace Graph = BingoRoomGraph;

/// A moment's note over the round that more balls are on offer.
class ExtraBallsEntranceStateMachineBehaviour final : public AppStateMachineBehaviour,
                                                      public IBingoRoomState {
 public:
  static constexpr float kSimulatedDismissDelay = 1.6f;

 private:
  void HandleStateEntered() override {
    _leavingState = false;
    _viewController = New<BingoGameMessageViewController>(AppSharedStrings::ExtraBallsMessageText(),
                                                          "pre_bingo_game_message");
    BingoGameMessageViewController::Present(_viewController, UI::ViewPresentation::Immediate);
    _messageDismissed = _viewController->ViewControllerDismissed.Subscribe(
        Bind(this, &ExtraBallsEntranceStateMachineBehaviour::HandleMessageDismissed));
    _wait =
        SimulatedTimeUtil::DoAfterDelay(kSimulatedDismissDelay, Bind(this, [this](bool stopped) {
                                          // Stopped by the exit, which let go of the note: a
                                          // new entry's note and wait may be up by now.
                                          if (stopped) return;
                                          _wait = nullptr;
                                          _messageDismissed.Reset();
                                          if (const auto message = _viewController)
                                            message->Dismiss();
                                          MoveOn();
                                        }));
  }

  void HandleMessageDismissed(const Ref<BingoGameMessageViewController>&) {
    _messageDismissed.Reset();
    MoveOn();
  }

  void MoveOn() {
    if (_leavingState) return;
    _leavingState = true;
    GetAnimatorWrapper().SetTrigger(Graph::kExtraBallsEntranceFinished);
  }

  void HandleStateExitedOrDestroyed() override {
    // Left some other way, the room must not find this state's trigger waiting on its next visit.
    _leavingState = true;
    if (const auto wait = std::exchange(_wait, nullptr)) wait->Stop();
    _messageDismissed.Reset();
    // The stopped wait calls back only next frame, after the note has been let go.
    if (const auto message = std::exchange(_viewController, nullptr)) message->Dismiss();
  }

  Ref<BingoGameMessageViewController> _viewController;
  Subscription _messageDismissed;
  Ref<Core::ICoroutineHelper> _wait;
  bool _leavingState = false;
};
REGISTER_STATE_BEHAVIOUR(ExtraBallsEntranceStateMachineBehaviour, "bingo_room");

/// The offer of more balls, dearer with every offer of the round.
class UpsellBallsStateMachineBehaviour final : public AppStateMachineBehaviour,
                                               public IBingoRoomState {
 public:
  int GetExtraBallsCount() const { return ExtraBallsCounts::ForPurchase(DataSource()->Room()); }
  int GetExtraBallsCountForExtraBallsCurrency() const {
    return ExtraBallsCounts::ForExtraBallsCurrency(DataSource()->Room());
  }

  void HandleUpsellButtonPressed() { GetAnimatorWrapper().SetTrigger(Graph::kBoughtBalls); }
  void HandleDeclinedUpsellButtonPressed() {
    GetAnimatorWrapper().SetTrigger(Graph::kDidNotBuyBalls);
  }
  void HandleBoughtExtraBalls(bool chargedExtraBallsCurrency) {
    int balls = GetExtraBallsCount();
    if (chargedExtraBallsCurrency) {
      ++BingoGameStats::CurrentInstance().VideosWatchedForExtraBallsCount;
      balls = GetExtraBallsCountForExtraBallsCurrency();
    }
    DataSource()->BingoGame()->BoughtExtraBalls(balls);
  }

 private:
  void HandleStateEntered() override {
    if (const auto hud = DataSource()->BingoGameHUD()) hud->CloseDialogs();
    ++BingoGameStats::CurrentInstance().ExtraBallsUpsellShowCount;
    _viewController = New<EndOfGameUpsellViewController>(
        AppConstants::Instance()->ExtraBallsCountDown(), GetExtraBallsCount(),
        GetExtraBallsCountForExtraBallsCurrency(),
        Bind(this, &UpsellBallsStateMachineBehaviour::HandleUpsellButtonPressed),
        Bind(this, &UpsellBallsStateMachineBehaviour::HandleDeclinedUpsellButtonPressed));
    _boughtExtraBalls = _viewController->BoughtExtraBalls.Subscribe(
        Bind(this, &UpsellBallsStateMachineBehaviour::HandleBoughtExtraBalls));
    EndOfGameUpsellViewController::Present(_viewController, UI::ViewPresentation::Immediate);
  }

  void HandleStateExitedOrDestroyed() override {
    _boughtExtraBalls.Reset();
    if (const auto controller = std::exchange(_viewController, nullptr)) controller->Dismiss();
  }

  Ref<EndOfGameUpsellViewController> _viewController;
  Subscription _boughtExtraBalls;
};
REGISTER_STATE_BEHAVIOUR(UpsellBallsStateMachineBehaviour, "bingo_room");

/// The round goes on with the balls just bought, until they are called, every card is bingoed, or
/// there are none left at all.
class ExtraBallsStateMachineBehaviour final
    : public AppStateMachineBehaviour,
      public IBingoRoomState,
      public Events::IEventListener<Events::NoMoreFiniteBallsEvent> {
 public:
  static constexpr int kBingoedAllCardsPriority = 10;
  static constexpr int kRanOutOfBallsPriority = 2;
  static constexpr int kNoMoreExtraBallsPriority = 1;

  void OnEventReceived(const Events::NoMoreFiniteBallsEvent&) override {
    AfterRelease(Bind(this, [this] {
      const bool endsRound = DataSource()->IsTournament() ||
                             std::ranges::find(DataSource()->SelectedGameOptions(),
                                               GameOptionType::PrePurchaseExtraBalls) !=
                                 DataSource()->SelectedGameOptions().end();
      if (endsRound) return DecideWhenAllowed(&ExtraBallsStateMachineBehaviour::OfferOutOfBalls);
      DecideWhenAllowed(&ExtraBallsStateMachineBehaviour::OfferNoMoreExtraBalls);
    }));
  }
  void AttachToEvents() override { Listen<Events::NoMoreFiniteBallsEvent>(this); }

 private:
  using Offer = void (ExtraBallsStateMachineBehaviour::*)();

  void HandleStateEntered() override {
    ++_visit;
    _decisionHandler = PriorityActionAfterDelayHandler::CreateWaitOneFrameHandler();
    const auto game = DataSource()->BingoGame();
    _roundEvents += game->BingoedAllCards.Subscribe(
        Bind(this, &ExtraBallsStateMachineBehaviour::HandleBingoedAllCards));
    _roundEvents += game->RanOutOfBallsToCall.Subscribe(
        Bind(this, &ExtraBallsStateMachineBehaviour::HandleRanOutOfBallsToCall));
    _roundEvents += Pathfinding::PathfindingGameManager::CharacterTileArrivedToTarget().Subscribe(
        Bind(this, &ExtraBallsStateMachineBehaviour::HandleCharacterTileArrivedToTarget));
    _listening = ListenWhileHeld();
    GetDelegate()->SetBingoTransitionName(AppSharedStrings::OutOfBallsMessageString());
    game->ContinueGame();
  }

  /// A pathfinding round ends as though every card had bingoed once its last card is complete.
  void HandleCharacterTileArrivedToTarget(const Ref<Pathfinding::IPathfindingCardCharacterTile>&,
                                          const Ref<Pathfinding::IPathfindingCardTargetTile>&) {
    if (!Pathfinding::PathfindingGameManager::AllCardsComplete()) return;
    HandleBingoedAllCards(DataSource()->BingoGame());
  }
  void HandleBingoedAllCards(const Ref<IBingoGame>&) {
    DecideWhenAllowed(&ExtraBallsStateMachineBehaviour::OfferBingoedAllCards);
  }
  void HandleRanOutOfBallsToCall(const Ref<IBingoGame>&) {
    AfterRelease(Bind(
        this, [this] { DecideWhenAllowed(&ExtraBallsStateMachineBehaviour::OfferOutOfBalls); }));
  }

  /// Waits as long as one release of balls takes, on the round's clock. The waits are the visit's:
  /// the state stops them when it is left, and one that ends after decides nothing, also when the
  /// state has been entered again since.
  void AfterRelease(Delegate<void()> then) {
    const auto gameType = IRoomExtensions::GetGameType(DataSource()->Room());
    const float delay = gameType ? gameType->SecondsPerRelease() : 0;
    _releaseWaits.push_back(SimulatedTimeUtil::DoAfterDelay(
        delay, Bind(this, [this, visit = _visit, then = std::move(then)](bool stopped) {
          if (!stopped && _decisionHandler && visit == _visit) then();
        })));
  }

  /// The round's interceptor may hold the end back (a bingo being claimed, say).
  void DecideWhenAllowed(Offer offer) {
    if (!_decisionHandler) return;
    const auto interceptor = DataSource()->BingoGame()->AdvanceToGameEndInterceptor();
    if (interceptor->IsCriteriaMet()) return (this->*offer)();
    _pendingOffers.push_back(offer);
    if (_pendingOffers.size() == 1) {
      _interceptorWait = interceptor->CriteriaIsMetUpdated().Subscribe(
          Bind(this, &ExtraBallsStateMachineBehaviour::HandleInterceptorUpdated));
    }
  }

  void HandleInterceptorUpdated(Core::ICriteriaNotifier& notifier) {
    if (!notifier.IsCriteriaMet()) return;
    _interceptorWait.Reset();
    for (const Offer offer : std::exchange(_pendingOffers, {})) (this->*offer)();
  }

  void OfferBingoedAllCards() { Decide(kBingoedAllCardsPriority, Graph::kBingoedAllCards); }
  void OfferOutOfBalls() { Decide(kRanOutOfBallsPriority, Graph::kRanOutOfBallsToCall); }
  void OfferNoMoreExtraBalls() { Decide(kNoMoreExtraBallsPriority, Graph::kNoMoreExtraBalls); }

  void Decide(int priority, const char* triggerName) {
    if (!_decisionHandler) return;
    DataSource()->BingoGame()->SetGameWillStop(true);
    _decisionHandler->UpdateDelayedActionWithPriority(
        priority, Bind(this, [this, triggerName] {
          // Every card won with bought balls still to call: the round didn't run out of them.
          if (std::string_view(triggerName) == Graph::kBingoedAllCards) {
            GetDelegate()->SetBingoTransitionName(AppSharedStrings::NoMoreBingoMessageString());
          }
          GetAnimatorWrapper().SetTrigger(triggerName);
        }));
  }

  void HandleStateExitedOrDestroyed() override {
    _roundEvents.Clear();
    _interceptorWait.Reset();
    if (DataSource()) DataSource()->BingoGame()->StopGame();
    _pendingOffers.clear();
    if (const auto handler = std::exchange(_decisionHandler, nullptr)) handler->Dispose();
    for (const auto& wait : std::exchange(_releaseWaits, {})) wait->Stop();
    _listening.Reset();
  }

  Ref<PriorityActionAfterDelayHandler> _decisionHandler;
  /// The visit's waits of one release each, before an end decision.
  std::vector<Ref<Core::ICoroutineHelper>> _releaseWaits;
  unsigned _visit = 0;
  std::vector<Offer> _pendingOffers;
  Subscriptions _roundEvents;
  Subscription _interceptorWait;  // while offers wait for the round's end to be allowed
  Subscription _listening;        // while the state lasts, until its offers are settled
};
REGISTER_STATE_BEHAVIOUR(ExtraBallsStateMachineBehaviour, "bingo_room");

/// Adds the balls that the player bought with the round.
class HandlePrePurchasedExtraBallsStateMachineBehaviour final : public AppStateMachineBehaviour,
                                                                public IBingoRoomState {
  void HandleStateEntered() override {
    DataSource()->BingoGame()->BoughtExtraBalls(
        ExtraBallsCounts::ForPurchase(DataSource()->Room()));
  }
};
REGISTER_STATE_BEHAVIOUR(HandlePrePurchasedExtraBallsStateMachineBehaviour, "bingo_room");

}  // namespace Tarnix::Game::Bingo
