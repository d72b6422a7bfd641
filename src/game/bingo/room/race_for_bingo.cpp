// The round itself: the state that starts or continues it and turns the first decisive end into a
// trigger of the graph. Only the graph names it.

#include <algorithm>
#include <utility>

#include "client/context/user_info.h"
#include "core/events/event_manager.h"
#include "core/routines/coroutine_helper.h"
#include "core/rules/criteria_notifier.h"
#include "engine/animation/graph_placement.h"
#include "features/quests/dialogs/quest_ui_manager.h"
#include "game/bingo/clock/priority_action_after_delay_handler.h"
#include "game/bingo/clock/simulated_time.h"
#include "game/bingo/hud/bingo_game_message_view_controller.h"
#include "game/bingo/pathfinding/pathfinding_game_manager.h"
#include "game/bingo/round/bingo_game.h"
#include "game/bingo/setup/extra_balls_counts.h"
#include "game/bingo/setup/game_options.h"
#include "game_data/app_constants.h"
#include "game_data/app_shared_strings.h"
#include "game_data/events/round_events.h"
#include "game_data/game_types/game_type.h"
#include "game_data/navigation/app_state_machine_behaviour.h"
#include "game_data/rooms/room.h"
#include "game_data/round/bingo_game_stats.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "game_data/user/app_user_info.h"

namespace Tarnix::Game::Bingo {

namespace Graph = BingoRoomGraph;

// Three ends can be reported: every card bingoed, no bingos left, and the last ball called. Each
// first asks the game's interceptor whether the round may end, and waits on a subscription of its
// own if not. Then it goes to `_decisionHandler` with a priority, and the action run there names
// the end on the banner and sets the graph's trigger. The state can be entered more than once, so
// what entry sets up, exit takes down.
class RaceForBingoStateMachineBehaviour final
    : public AppStateMachineBehaviour,
      public IBingoRoomState,
      public Events::IEventListener<Events::NoMoreFiniteBallsEvent> {
 public:
  void OnEventReceived(const Events::NoMoreFiniteBallsEvent&) override {
    const auto gameType = IRoomExtensions::GetGameType(DataSource()->Room());
    // An unknown game type gives a wait of 0; otherwise the last ball gets its full release
    // interval before the round can end for want of balls.
    const float delay = gameType ? gameType->SecondsPerRelease() : 0;
    // The wait is this race's: a race left before it is over takes it along, so that it can't end
    // a later round, begun within the wait, as out of balls.
    if (const auto earlier = std::exchange(_outOfBallsDelay, nullptr)) earlier->Stop();
    _outOfBallsDelay = SimulatedTimeUtil::DoAfterDelay(
        delay, Bind(this, [this](bool stopped) {
          // A stopped wait calls back too. It must leave `_outOfBallsDelay` alone, which may by
          // then hold the wait that replaced it.
          if (stopped) return;
          _outOfBallsDelay = nullptr;
          // Without a handler the race is over, so neither an offer nor a new subscription may
          // follow.
          if (!_decisionHandler) return;
          const auto game = DataSource()->BingoGame();
          if (game->AdvanceToGameEndInterceptor()->IsCriteriaMet()) {
            OfferOutOfBalls();
          } else {
            _outOfBallsWait = game->AdvanceToGameEndInterceptor()->CriteriaIsMetUpdated().Subscribe(
                Bind(this, &RaceForBingoStateMachineBehaviour::
                               HandleAdvanceToGameEndInterceptorUpdatedOutOfBalls));
          }
        }));
  }
  void AttachToEvents() override { Listen<Events::NoMoreFiniteBallsEvent>(this); }

 private:
  // Subscriptions and the decision handler are set up before the game starts or continues, so that
  // an end reported during that very call is not missed.
  void HandleStateEntered() override {
    const auto room = DataSource()->Room();
    const auto game = DataSource()->BingoGame();
    auto& graph = GetAnimatorWrapper();
    // A game type that grants no balls for a purchase sells none: an offer would charge for
    // nothing.
    graph.SetBool(
        Graph::kCanPurchasePostGameExtraBalls,
        !GameOptionUtils::IsValidGameOptionForRoom(room, GameOptionType::PrePurchaseExtraBalls) &&
            Core::UserInfo::Instance()->Level() >= AppConstants::Instance()->ExtraBallsMinLevel() &&
            ExtraBallsCounts::ForPurchase(room) >= 1);
    Tarnix::Quests::QuestUIManager::Instance()->ClearCompleteSliderViewQueue();

    _roundEvents += game->NoBingosLeft.Subscribe(
        Bind(this, &RaceForBingoStateMachineBehaviour::HandleNoBingosLeft));
    _roundEvents += game->BingoedAllCards.Subscribe(
        Bind(this, &RaceForBingoStateMachineBehaviour::HandleBingoedAllCards));
    _roundEvents += Pathfinding::PathfindingGameManager::CharacterTileArrivedToTarget().Subscribe(
        Bind(this, &RaceForBingoStateMachineBehaviour::HandleCharacterTileArrivedToTarget));
    _roundEvents += ListenWhileHeld();
    _decisionHandler = PriorityActionAfterDelayHandler::CreateWaitOneFrameHandler();

    // A first guess by the kind of round, which `SayHowTheRoundEnded` replaces once an end is
    // decided, unless extra balls were bought beforehand.
    GetDelegate()->SetBingoTransitionName(BoughtExtraBallsBefore() ? std::string()
                                          : game->IsFiniteBallGame()
                                              ? AppSharedStrings::OutOfBallsMessageString()
                                              : AppSharedStrings::NoMoreBingoMessageString());

    // Either trigger, still set from an earlier end, could move the graph on before this round has
    // ended.
    graph.ResetTrigger(Graph::kNoBingosLeft);
    graph.ResetTrigger(Graph::kBingoedAllCards);

    // A round already under way only goes on: removing temporary cards and showing the opening
    // message belong to its first start.
    if (game->HasStarted()) {
      game->ContinueGame();
      return;
    }
    GetDelegate()->RemoveTemporaryCards();
    game->StartGame(true);

    if (graph.GetInteger(Graph::kPreGameExtraBallsCount) >= 1 && game->IsFiniteBallGame()) return;
    const int page = AppUserInfo::Instance()->CardsShownPerPage();
    const auto& stats = BingoGameStats::CurrentInstance();
    const int autoDaubed = stats.NumberOfAutoDaubedCards;
    // The message is left out when some cards are daubed automatically and the rest fill less than
    // a page. With 4 to a page and 6 cards, 3 automatic ones leave 3, so nothing is shown; 1
    // leaves 5, so the message appears.
    if (!(autoDaubed >= 1 && stats.CardCount - autoDaubed < page)) {
      BingoGameMessageViewController::Present(
          New<BingoGameMessageViewController>(AppSharedStrings::PreBingoGameMessageText(),
                                              "pre_bingo_game_message"),
          UI::ViewPresentation::Immediate);
    }
  }

  /// A pathfinding round ends as though every card had bingoed once its last card is complete.
  void HandleCharacterTileArrivedToTarget(const Ref<Pathfinding::IPathfindingCardCharacterTile>&,
                                          const Ref<Pathfinding::IPathfindingCardTargetTile>&) {
    if (!Pathfinding::PathfindingGameManager::AllCardsComplete()) return;
    HandleBingoedAllCards(DataSource()->BingoGame());
  }
  // Also reached from pathfinding rounds. An interceptor whose criteria are already met gets its
  // offer at once, since no further update need come; otherwise the win waits for one.
  void HandleBingoedAllCards(const Ref<IBingoGame>& game) {
    if (game->AdvanceToGameEndInterceptor()->IsCriteriaMet()) return OfferWin();
    _bingoedAllCardsWait = game->AdvanceToGameEndInterceptor()->CriteriaIsMetUpdated().Subscribe(
        Bind(this, &RaceForBingoStateMachineBehaviour::HandleBingoedAllCardsInterceptorUpdated));
  }

  // The loss has its own wait, so a held-back win and a held-back loss can be pending together and
  // the priorities settle it later.
  void HandleNoBingosLeft(const Ref<IBingoGame>& game) {
    if (game->AdvanceToGameEndInterceptor()->IsCriteriaMet()) return OfferLoss();
    _noBingosLeftWait = game->AdvanceToGameEndInterceptor()->CriteriaIsMetUpdated().Subscribe(
        Bind(this, &RaceForBingoStateMachineBehaviour::HandleNoBingosLeftInterceptorUpdated));
  }

  void HandleBingoedAllCardsInterceptorUpdated(Core::ICriteriaNotifier& notifier) {
    // An update may also report that the criteria are still unmet; the subscription then stays for
    // the next one.
    if (!notifier.IsCriteriaMet()) return;
    _bingoedAllCardsWait.Reset();
    OfferWin();
  }

  void HandleNoBingosLeftInterceptorUpdated(Core::ICriteriaNotifier& notifier) {
    if (!notifier.IsCriteriaMet()) return;
    _noBingosLeftWait.Reset();
    OfferLoss();
  }

  void HandleAdvanceToGameEndInterceptorUpdatedOutOfBalls(Core::ICriteriaNotifier& notifier) {
    if (!notifier.IsCriteriaMet()) return;
    // Dropped before the offer, so that later updates of the same interceptor don't offer this end
    // again.
    _outOfBallsWait.Reset();
    OfferOutOfBalls();
  }

  void OfferWin() {
    UpdateDelayedEndGameAction(Graph::kBingoGameWonPriority, Graph::kBingoedAllCards);
  }
  void OfferLoss() {
    UpdateDelayedEndGameAction(Graph::kBingoGameLostPriority, Graph::kNoBingosLeft);
  }
  // Shares the loss's priority but not its trigger, so the graph can tell a round out of balls
  // from one out of bingos.
  void OfferOutOfBalls() {
    UpdateDelayedEndGameAction(Graph::kBingoGameLostPriority, Graph::kRanOutOfBallsToCall);
  }

  // The name is captured as a pointer and read when the delayed action runs, so callers must pass
  // strings that outlive the delay, such as the graph's constants.
  void UpdateDelayedEndGameAction(int priority, const char* triggerName) {
    if (!_decisionHandler) return;
    // The game learns at once that it will stop, while the trigger still waits for the handler's
    // delay.
    DataSource()->BingoGame()->SetGameWillStop(true);
    _decisionHandler->UpdateDelayedActionWithPriority(
        priority, Bind(this, [this, triggerName] {
          // The banner's text is set ahead of the trigger, so that it is in place when the graph
          // moves on.
          SayHowTheRoundEnded(triggerName);
          GetAnimatorWrapper().SetTrigger(triggerName);
        }));
  }

  /// The banner names the end that came: a round of few balls whose every card won, or whose last
  /// bingo the others took, while balls were left, has not run out of them.
  void SayHowTheRoundEnded(std::string_view triggerName) {
    if (BoughtExtraBallsBefore()) return;
    // The comparison is by text, not by pointer. A finite-ball round that ends on `kNoBingosLeft`
    // entered with the out-of-balls message and changes here to the no-more-bingo one.
    GetDelegate()->SetBingoTransitionName(triggerName == Graph::kRanOutOfBallsToCall
                                              ? AppSharedStrings::OutOfBallsMessageString()
                                              : AppSharedStrings::NoMoreBingoMessageString());
  }

  bool BoughtExtraBallsBefore() const {
    const auto& options = DataSource()->SelectedGameOptions();
    return std::ranges::find(options, GameOptionType::PrePurchaseExtraBalls) != options.end();
  }

  void HandleStateExitedOrDestroyed() override {
    // A state destroyed before its room was ever entered has no data source, and so no game to
    // stop.
    if (DataSource()) {
      const auto game = DataSource()->BingoGame();
      game->StopGame();
    }
    _roundEvents.Clear();
    _bingoedAllCardsWait.Reset();
    _noBingosLeftWait.Reset();
    _outOfBallsWait.Reset();
    // The member is emptied before `Stop`, so nothing called from there finds a wait that is
    // already ending.
    if (const auto delay = std::exchange(_outOfBallsDelay, nullptr)) delay->Stop();
    if (const auto handler = std::exchange(_decisionHandler, nullptr)) handler->Dispose();
  }

  // Held from entry to exit; null marks a race that is over, and ends offered then are dropped.
  Ref<PriorityActionAfterDelayHandler> _decisionHandler;
  /// From the last ball until its release interval has passed.
  Ref<Core::ICoroutineHelper> _outOfBallsDelay;
  // Cleared on exit, or a second entry would add the handlers again and each event would be
  // handled twice.
  Subscriptions _roundEvents;
  // Each until the round may end as it asked.
  Subscription _bingoedAllCardsWait;
  Subscription _noBingosLeftWait;
  Subscription _outOfBallsWait;
};
REGISTER_STATE_BEHAVIOUR(RaceForBingoStateMachineBehaviour, "bingo_room");

}  // namespace Tarnix::Game::Bingo
