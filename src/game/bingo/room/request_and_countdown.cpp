// The state in which a round is paid for and asked for, behind a countdown of at least 7 s that
// waits at 5 s for the deal. Only the graph names it.

#include <algorithm>
#include <cmath>
#include <optional>
#include <string_view>

#include "base/log.h"
#include "base/numbers.h"
#include "client/i_change_event_controller.h"
#include "client/models/app_strings.h"
#include "engine/animation/graph_placement.h"
#include "engine/runtime/random.h"
#include "features/cosmetics/room_customization.h"
#include "features/tournaments/data/tournament_leaderboard_manager.h"
#include "features/tournaments/flash/flash_tournament_manager.h"
#include "features/tournaments/flash_tournament_leaderboard_manager.h"
#include "features/tournaments/super/super_tournament_data.h"
#include "features/tournaments/super/super_tournament_manager.h"
#include "game/bingo/hud/game_hud_view_controller.h"
#include "game/bingo/options/pre_game_offer_pacing.h"
#include "game/bingo/post_game/bingo_user_achievements.h"
#include "game/bingo/room/waiting_countdown.h"
#include "game/bingo/room/waiting_countdown_view.h"
#include "game/bingo/round/game_data.h"
#include "game/bingo/setup/bet_modes.h"
#include "game/bingo/setup/start_round_requests.h"
#include "game_data/app_constants.h"
#include "game_data/app_shared_strings.h"
#include "game_data/chained_observer.h"
#include "game_data/currency/currency_amount_group.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/game_types/game_type.h"
#include "game_data/navigation/app_state_machine_behaviour.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/rooms/room.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/bingo/setup/waiting_tips.gen.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/dialogs/processing_dialog.h"

namespace Tarnix::Game::Bingo {
namespace {

namespace Graph = BingoRoomGraph;
using Currency::ICurrencyCost;

/// The countdown's word for an offer before the round that passed by itself, unanswered: the
/// player may have meant to take it. One row for each offer that lapses.
std::optional<WaitingTip> LapsedOfferTip(LapsingOffer offer) {
  struct Words {
    LapsingOffer offer;
    const char* textKey;
    const char* captionKey;
    const char* imageName;
  };
  static constexpr Words kWords[] = {
      {LapsingOffer::ExtraBalls, "PRE_GAME_EXTRA_BALLS:LAPSED",
       "PRE_GAME_EXTRA_BALLS:LAPSED:CAPTION", "currency_ball_boost"},
      {LapsingOffer::ExtraChests, "PRE_GAME_EXTRA_CHESTS:LAPSED",
       "PRE_GAME_EXTRA_CHESTS:LAPSED:CAPTION", "currency_chest_boost"},
      {LapsingOffer::PowerUp, "PRE_GAME_POWER_UP:LAPSED", "PRE_GAME_POWER_UP:LAPSED:CAPTION",
       "currency_power_boost"},
      {LapsingOffer::AutoDaub, "AUTO_DAUB_DIALOG:LAPSED", "AUTO_DAUB_DIALOG:LAPSED:CAPTION",
       "currency_auto_daub"},
      {LapsingOffer::GameOptions, "GAME_OPTIONS:LAPSED", "GAME_OPTIONS:LAPSED:CAPTION",
       "currency_power_boost"},
  };
  for (const Words& words : kWords) {
    if (words.offer != offer) continue;
    WaitingTipMessage message;
    message.localizationKey = words.textKey;
    message.animationDurationPerImage = 2;
    auto state = New<TipStateMessage>();
    state->imageName = words.imageName;
    state->tipImageLocalizationKey = words.captionKey;
    message.tipStates.push_back(state);
    return WaitingTip(message);
  }
  return std::nullopt;
}

/// What the player chose, read once on entry.
struct RoundChoices {
  int cardCount = 0;
  int autoDaubCardCount = 0;
  bool chargedAutoDaubCurrency = false;
  int energyBetPerCard = 0;
  int betModeMultiplier = 0;
  Ref<ICurrencyCost> gameCost;
  Ref<GameCurrencyAmountGroupMessage> costMessage;
  std::vector<int32_t> selectedOptions;
  int64_t autoStartStartTime = 0;
  int autoStartGameCount = 0;
};

Ref<GenerateAndStartBingoGameMessage> MakeRoundMessage(int roomId, const RoundChoices& choices) {
  return New<GenerateAndStartBingoGameMessage>(
      roomId, choices.cardCount, choices.autoDaubCardCount, choices.chargedAutoDaubCurrency,
      choices.costMessage, Currency::GetClientCurrencyAmountGroupMessage(),
      choices.energyBetPerCard, choices.betModeMultiplier, choices.selectedOptions,
      choices.autoStartStartTime, choices.autoStartGameCount);
}

/// False, having spent nothing, when the balances can't pay it all. The round is then not asked for
/// and the player hears at once that the start failed: the server charges the same cost from the
/// same balances and would refuse it, so a request sent unpaid would only wait for that answer.
bool SpendGameCost(const Ref<ICurrencyCost>& cost) {
  if (!Currency::IsValid(cost)) return true;
  return Currency::CurrencyManagerFactory::GetCurrencyManager()->SpendAllCurrency(*cost);
}

/// For a start that never left: the server didn't charge it, so neither does the client.
void GiveBackGameCost(const Ref<ICurrencyCost>& cost) {
  if (!Currency::IsValid(cost)) return;
  const auto currencies = Currency::CurrencyManagerFactory::GetCurrencyManager();
  for (const auto& amount : cost->CurrencyAmounts()) currencies->GainCurrency(*amount);
}

}  // namespace

class RequestAndCountdownStateMachineBehaviour final : public AppStateMachineBehaviour,
                                                       public IBingoRoomState,
                                                       public Core::IAPIRequestObserver {
 public:
  static constexpr float kGameDataNotReceivedPauseTime = 5.0f;
  static constexpr int kMinimumComputedWaitTime = 7;
  static constexpr float kLongestComputedWaitTime = 3600;
  static constexpr int kRoundsPerFlashMatch = 3;

  void OnAPIRequestSuccess(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) override {
    _spentCost = nullptr;
    if (std::exchange(_countsTheTournament, false)) {
      BingoUserAchievements::Instance()->IncrementTournamentsPlayed();
    }
    _spinner.Hide();
    // An answer whose game context took the room's game type away deals a round that can't be
    // played: the player hears so, as of an answer that can't be read, and goes to the lobby, as
    // the entry does for such a room. The deal stays the server's, as one left before its end.
    if (!IRoomExtensions::GetGameType(DataSource()->Room())) {
      Log::Warning("Room {0} has no known game type for the round it was dealt; back to the lobby.",
                   DataSource()->Room()->RoomId());
      return FailWithMessage(Core::AppStrings::Instance()->StringForKey("API_CALL_BAD_DATA"));
    }
    // The server deals the cards that were asked for and paid, no more: a deal that carries more is
    // played with the first of them, and builds and lays out no more than those.
    const Ref<GameData> deal = BingoGameData::Instance()->GetGameData();
    if (deal && _askedCards > 0 && deal->Cards().size() > static_cast<size_t>(_askedCards)) {
      Log::Warning(
          "Room {0} dealt {1} cards where {2} were asked for; the round plays the first {2}.",
          DataSource()->Room()->RoomId(), deal->Cards().size(), _askedCards);
      deal->KeepFirstCards(_askedCards);
    }
    // A deal that can't be set up (its cards' templates came without their views, say) can't be
    // played either, and nothing else would move the countdown held at five on.
    try {
      GetDelegate()->HandleGameDataReceived(deal);
    } catch (const std::exception& error) {
      Log::Error("The dealt round couldn't be set up; back to the lobby. {0}", error.what());
      return FailWithMessage(Core::AppStrings::Instance()->StringForKey("API_CALL_BAD_DATA"));
    }
    _waitingCountdown->ClearStoredTimeToPauseAt();
    _waitingCountdown->Resume();
  }

  void OnAPIRequestError(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) override {
    // Whatever went wrong, the server ends without the charge: it refused and undid it, never had
    // the request, or refunds it on the event that the handler queued.
    GiveBackGameCost(std::exchange(_spentCost, nullptr));
    _countsTheTournament = false;
    FailWithMessage(Core::AppStrings::Instance()->StringForKey("API_CALL_BAD_DATA"));
  }

 private:
  void HandleStateEntered() override {
    auto& graph = GetAnimatorWrapper();
    RoundChoices choices;
    choices.autoDaubCardCount = std::max(graph.GetInteger(Graph::kAutoDaubCount), 0);
    choices.chargedAutoDaubCurrency = graph.GetBool(Graph::kAutoDaubCurrencyCharged);
    // Read once: a round that never gets its countdown leaves nothing for a later one to say.
    const LapsingOffer lapsedOffer = PreGameOfferPacing::TakeLapsedOffer(graph);
    const int modifier = graph.GetInteger(Graph::kCostModifier);
    choices.cardCount = graph.GetInteger(Graph::kCardCount);
    _askedCards = choices.cardCount;

    const auto room = DataSource()->Room();
    const auto gameType = IRoomExtensions::GetGameType(room);
    if (gameType && gameType->CanBetEnergy()) {
      choices.energyBetPerCard = modifier;
    } else if (BetModes::BetModesManagerLocator::GetManager()->BetModesEnabledForRoom(room)) {
      choices.betModeMultiplier = modifier;
    } else {
      choices.energyBetPerCard = modifier;
    }

    choices.gameCost = DataSource()->TotalGameStartCost();
    choices.costMessage = New<GameCurrencyAmountGroupMessage>();
    Currency::InitializeFromICurrencyCost(*choices.costMessage, choices.gameCost);
    for (const GameOptionType option : DataSource()->SelectedGameOptions()) {
      choices.selectedOptions.push_back(static_cast<int32_t>(option));
    }
    if (graph.GetBool(Graph::kAutoStartSelected)) {
      choices.autoStartStartTime = DataSource()->AutoStartStartTime();
      choices.autoStartGameCount = graph.GetInteger(Graph::kAutoStartGameCount) + 1;
      graph.SetInteger(Graph::kAutoStartGameCount, choices.autoStartGameCount);
    }

    // Only the answer to this request may supply a deal.
    BingoGameData::Instance()->ClearGameData();

    _failed = false;
    bool countdown = false;
    if (DataSource()->IsTournament()) {
      countdown = DataSource()->IsFlashTournament() ? SendFlashTournamentRequest(choices)
                                                    : SendTournamentRequest(choices);
    } else {
      countdown = SendRequest(choices);
    }

    const int bracketId = DataSource()->SuperTournamentBracketId();
    if (bracketId != -1) {
      const auto progress =
          Tournament::SuperTournamentManager::Instance()->TournamentProgress(bracketId);
      Tournament::SuperTournamentLeaderboardManagerLocator::GetManager()->UpdatePlayerRank(
          bracketId, progress->Score(), progress->GamesPlayed());
    }
    // A start that failed inside a call that still reported success (a later flash match is
    // entered at once, and its round asked for before the entry returns) has its message up and
    // the room leaving: no countdown goes over it.
    if (!countdown || _failed) return;

    DataSource()->BingoGameHUD()->GoToCountDown();
    const auto constants = AppConstants::Instance();
    const float draw =
        Random::Range(constants->MinimumCountdownTime(), constants->MaximumCountdownTime());
    // Times that are no number, or more than a countdown could ever last, wait the least; so do
    // those less than none, however far below it.
    const int waitTime = std::isfinite(draw) && draw < kLongestComputedWaitTime
                             ? std::max(kMinimumComputedWaitTime, TruncateToInt(draw))
                             : kMinimumComputedWaitTime;
    auto waitingCountdown =
        New<WaitingCountdown>(static_cast<float>(waitTime), room->CharacterImageName(),
                              IRoomExtensions::GetCurrentVoicePrefix(room));
    _waitingCountdown = waitingCountdown;
    // An offer that passed by itself, unanswered, is said to have passed.
    if (const auto tip = LapsedOfferTip(lapsedOffer)) waitingCountdown->ShowTip(*tip);
    waitingCountdown->PauseAtTime(kGameDataNotReceivedPauseTime);
    waitingCountdown->StartCountingDown();
    _countdownEvents += waitingCountdown->FinishedCountdown.Subscribe(
        Bind(this, &RequestAndCountdownStateMachineBehaviour::HandleFinishedCountdown));
    _countdownEvents += waitingCountdown->Paused.Subscribe(
        Bind(this, &RequestAndCountdownStateMachineBehaviour::HandleCountdownPaused));

    Core::ChangeEventControllerLocator::Get()->SetCantSendOnTimer(true);
  }

  bool SendRequest(const RoundChoices& choices) {
    if (!SpendGameCost(choices.gameCost)) {
      FailWithMessage(Core::AppStrings::Instance()->StringForKey("API_CALL_BAD_DATA"));
      return false;
    }
    _spentCost = choices.gameCost;
    BetModes::BetModesManagerLocator::GetManager()->HandleGameStartedWithMultiplier(
        choices.betModeMultiplier);
    const auto message = MakeRoundMessage(DataSource()->Room()->RoomId(), choices);
    _handler = GenerateAndStartBingoGameApiRequestHandler::MakeRequest(message, this);
    if (!_handler) return DropRequest("as a repeat");
    return true;
  }

  bool SendTournamentRequest(const RoundChoices& choices) {
    const int roomId = DataSource()->Room()->RoomId();
    const auto tournaments = Tournament::TournamentManagerFactory::GetManager();
    // The expiry is checked before anything is spent, so that nothing is lost to it.
    if (!tournaments->IsRoomIdAnActiveTournament(roomId)) {
      FailWithMessage(AppSharedStrings::TournamentHasExpired());
      return false;
    }
    if (!SpendGameCost(choices.gameCost)) {
      FailWithMessage(Core::AppStrings::Instance()->StringForKey("API_CALL_BAD_DATA"));
      return false;
    }
    _spentCost = choices.gameCost;
    const auto tournament = tournaments->LoadTournamentDataById(DataSource()->GetTournamentId());
    const auto record =
        tournaments->LoadUserTournamentDataByTournamentId(tournament->GetTournamentId());
    const auto matches = record->MatchData();
    // The hub pays for the match before the room gets here; without one there is none to play.
    if (matches.empty()) return DropRequest("for want of a match to play it in");
    const int matchNumber = static_cast<int>(matches.size());
    const auto& match = matches.back();
    // The round joins the match with its result, as on the server, so that a round that never
    // ends (its request failed, the game was killed) is not kept as one of the match's.
    const int roundNumber = static_cast<int>(match->RoundData().size()) + 1;
    // Counted as the server counts it, when it deals the round: a start that it refuses, and the
    // start asked for again after it, count the tournament once.
    _countsTheTournament = matchNumber == 1 && roundNumber == 1;
    if (const auto boards = Tournament::TournamentLeaderboardManagerLocator::GetManager()) {
      // The board shows the round as begun, at 0.
      std::vector<int> scores = match->Scores();
      scores.push_back(0);
      boards->UpdatePlayerRank(DataSource()->GetTournamentId().Id(), scores, choices.cardCount);
    }
    const auto message = New<GenerateAndStartBingoTournamentGameMessage>(
        tournament->GetTournamentId().Id(), matchNumber, roundNumber, roomId, choices.cardCount,
        choices.autoDaubCardCount, choices.chargedAutoDaubCurrency, choices.costMessage,
        Currency::GetClientCurrencyAmountGroupMessage(), 0, 0, choices.selectedOptions,
        choices.autoStartStartTime, choices.autoStartGameCount);
    _handler = GenerateAndStartBingoTournamentGameApiRequestHandler::MakeRequest(message, this);
    if (!_handler) return DropRequest("as a repeat");
    return true;
  }

  bool SendFlashTournamentRequest(const RoundChoices& choices) {
    const int roomId = DataSource()->Room()->RoomId();
    if (!Tournament::TournamentManagerFactory::GetManager()->IsRoomIdAnActiveTournament(roomId)) {
      FailWithMessage(AppSharedStrings::TournamentHasExpired());
      return false;
    }
    const auto flash = Tournament::FlashTournamentManagerFactory::GetManager();
    const auto tournament = flash->LoadTournamentDataById(DataSource()->GetTournamentId());
    const auto record = flash->LoadUserTournamentDataByTournamentId(tournament->GetTournamentId());
    const auto matches = record->MatchData();
    // The board shows the round as begun, at 0, from now on.
    std::vector<int> scores = matches.empty() ? std::vector<int>{} : matches.back()->Scores();
    scores.push_back(0);
    Tournament::FlashTournamentLeaderboardManagerLocator::GetManager()->UpdatePlayerRank(
        DataSource()->GetTournamentId().FlashBracketId(), scores, choices.cardCount);

    const bool mustEnter =
        matches.empty() || (matches.back()->RoundData().empty() && !matches.back()->IsPaid());
    if (!mustEnter) return ExecuteFlashTournamentRequest(choices);
    // The match is entered first; its answer, or at once for a later match, starts the round. An
    // answer that comes after the state was left reaches nobody: the match stays entered and paid,
    // and its first round is asked for when the player next starts one.
    const Weak<RequestAndCountdownStateMachineBehaviour> state = this;
    const int entry = ++_entryNumber;
    _entry = New<ChainedObserver>(Closure([state, entry, choices] {
                                    const auto self = state.Lock();
                                    if (self && self->TakeEntry(entry)) {
                                      self->ExecuteFlashTournamentRequest(choices);
                                    }
                                  }),
                                  Closure([state, entry] {
                                    const auto self = state.Lock();
                                    if (self && self->TakeEntry(entry)) {
                                      self->OnAPIRequestError(nullptr, nullptr);
                                    }
                                  }));
    const bool entered =
        flash->StartTournament(tournament->GetTournamentId(), record->CurrentMatchNumber(),
                               DataSource()->EnterTournamentCost(), _entry);
    if (!entered) {
      FailWithMessage(Core::AppStrings::Instance()->StringForKey("API_CALL_BAD_DATA"));
      return false;
    }
    return true;
  }

  /// Pays the round and asks for it, entering a new match once the last has had its rounds.
  bool ExecuteFlashTournamentRequest(const RoundChoices& choices) {
    if (!SpendGameCost(choices.gameCost)) {
      FailWithMessage(Core::AppStrings::Instance()->StringForKey("API_CALL_BAD_DATA"));
      return false;
    }
    _spentCost = choices.gameCost;
    const auto flash = Tournament::FlashTournamentManagerFactory::GetManager();
    const int roomId = DataSource()->Room()->RoomId();
    const auto tournament = flash->LoadTournamentDataByRoomId(roomId);
    const auto record = flash->LoadUserTournamentDataByTournamentId(tournament->GetTournamentId());
    const int matchNumber = record->CurrentMatchNumber();
    auto matches = record->MatchData();
    if (matches.empty() ||
        static_cast<int>(matches.back()->RoundData().size()) >= kRoundsPerFlashMatch) {
      if (!flash->StartTournament(record->GetTournamentId(), matchNumber,
                                  DataSource()->EnterTournamentCost())) {
        GiveBackGameCost(std::exchange(_spentCost, nullptr));
        FailWithMessage(Core::AppStrings::Instance()->StringForKey("API_CALL_BAD_DATA"));
        return false;
      }
      matches = record->MatchData();
    }
    // The round joins the match with its result, and the match's third result makes the next
    // match the current one, as on the server.
    const int roundNumber = static_cast<int>(matches.back()->RoundData().size()) + 1;
    const auto message = New<GenerateAndStartBingoFlashTournamentGameMessage>(
        flash->EventId(), record->GetTournamentId().FlashBracketId(), matchNumber, roundNumber,
        roomId, choices.cardCount, choices.autoDaubCardCount, choices.chargedAutoDaubCurrency,
        choices.costMessage, Currency::GetClientCurrencyAmountGroupMessage(),
        choices.selectedOptions, choices.autoStartStartTime, choices.autoStartGameCount);
    _handler =
        GenerateAndStartBingoFlashTournamentGameApiRequestHandler::MakeRequest(message, this);
    if (!_handler) return DropRequest("as a repeat");
    return true;
  }

  /// Whether the entry's answer is still awaited, which it no longer is after this.
  bool TakeEntry(int entry) {
    if (!_entry || entry != _entryNumber) return false;
    _entry = nullptr;
    return true;
  }

  /// A start that can't be asked for, paid back: the handler refused to send so soon after the
  /// last one, so no answer would ever come, or there was nothing to ask for. `why` says which.
  bool DropRequest(std::string_view why) {
    Log::Warning("A start request was dropped {0}; the round is not started.", why);
    GiveBackGameCost(std::exchange(_spentCost, nullptr));
    _countsTheTournament = false;
    FailWithMessage(Core::AppStrings::Instance()->StringForKey("API_CALL_BAD_DATA"));
    return false;
  }

  void HandleCountdownPaused() { _spinner.Show(); }

  void HandleFinishedCountdown() {
    _countdownEvents.Clear();
    GetAnimatorWrapper().SetTrigger(Graph::kCountdownComplete);
  }

  void FailWithMessage(const std::string& message) {
    _failed = true;
    _spinner.Hide();
    // One button, and the back key, and both lead to the lobby.
    const auto dialog = UI::MessageViewController::Present({
        .header = AppSharedStrings::GeneralErrorMessageHeader(),
        .message = message,
        .prefabName = "message_dialog",
        .positiveButtonText = AppSharedStrings::GeneralTextContinue(),
        .showCloseButton = false,
        .autoAssignAndroidBackButton = true,
        .shouldSnapshot = false,
    });
    dialog->SetPostDismissCallback(
        Closure([] { ApplicationControllerLocator::Get()->GoToLobby(); }));
    GetAnimatorWrapper().SetTrigger(Graph::kRoomIsInactive);
    _waitingCountdown->Dispose();
  }

  void HandleStateExit() override { GetAnimatorWrapper().ResetTrigger(Graph::kCountdownComplete); }

  void HandleStateExitedOrDestroyed() override {
    _countdownEvents.Clear();
    _waitingCountdown->Dispose();
    _waitingCountdown = New<NullWaitingCountdown>();
    _spinner.Hide();
    if (const auto handler = std::exchange(_handler, nullptr)) handler->CancelRequest();
    _entry = nullptr;
    // A start left before its answer was the server's to charge, and stays paid: a failure of a
    // later entry of this state must not give it back.
    _spentCost = nullptr;
    _countsTheTournament = false;
  }

  Ref<IWaitingCountdown> _waitingCountdown = New<NullWaitingCountdown>();
  /// Up while the countdown waits for the round's answer.
  UI::ProcessingSpinner _spinner;
  Ref<IGenerateAndStartBingoGameApiRequestHandler> _handler;
  /// The first match's entry while its answer is awaited, and the number of the latest one.
  Ref<ChainedObserver> _entry;
  int _entryNumber = 0;
  /// Whether this entry's start has failed, whatever its sending reported.
  bool _failed = false;
  /// The cards that this start asks for.
  int _askedCards = 0;
  /// What this start took from the balances, until its deal arrives.
  Ref<ICurrencyCost> _spentCost;
  /// Whether this start's deal begins a tournament's first match, which its answer counts.
  bool _countsTheTournament = false;
  Subscriptions _countdownEvents;
};
REGISTER_STATE_BEHAVIOUR(RequestAndCountdownStateMachineBehaviour, "bingo_room");

}  // namespace Tarnix::Game::Bingo
