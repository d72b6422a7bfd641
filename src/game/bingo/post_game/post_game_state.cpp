#include "game/bingo/post_game/post_game_state.h"

#include "base/log.h"
#include "base/numbers.h"
#include "client/context/shared_constants.h"
#include "client/i_change_event_controller.h"
#include "core/time/time_utils.h"
#include "engine/animation/graph_placement.h"
#include "features/cosmetics/room_customization.h"
#include "features/economy/rewards/core_rewards.h"
#include "features/events/global/global_event_manager.h"
#include "features/tournaments/flash/flash_tournament_manager.h"
#include "features/tournaments/super/super_tournament_manager.h"
#include "game/bingo/energy_bets/energy_bet_data_sources.h"
#include "game/bingo/energy_bets/energy_bet_payouts.h"
#include "game/bingo/hud/game_hud_view_controller.h"
#include "game/bingo/post_game/bingo_user_achievements.h"
#include "game/bingo/post_game/post_game_reward_view_controller.h"
#include "game/bingo/power_ups/power_up_controller.h"
#include "game/bingo/round/bingo_game.h"
#include "game/bingo/round/bingo_game_result.h"
#include "game/bingo/setup/bet_modes.h"
#include "game_data/events/game_events.h"
#include "game_data/events/progress_events.h"
#include "game_data/events/round_events.h"
#include "game_data/events/schedule_events.h"
#include "game_data/game_types/game_type.h"
#include "game_data/limited_time_events/limited_time_event_manager.h"
#include "game_data/power_ups/power_up_manager.h"
#include "game_data/rooms/room.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "protocol/messages/bingo/power_ups/power_up_use.gen.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/core/currency.gen.h"

namespace Tarnix::Game::Bingo {
namespace {

using Rewards::CurrencyReward;
using Tarnix::Events::EventManager;
using Tournament::TournamentId;
using Tournament::TournamentScoreMultiplierData;

/// What one pass over a result's rewards finds.
struct RewardTotals {
  int experience = 0;
  std::vector<Ref<CurrencyReward>> rewardedAmount;
  int cashTotal = 0;
};

RewardTotals SumRewards(const BingoGameResult& result) {
  const int cashCurrencyId = Core::SharedConstants::Instance()->CashCurrencyId();
  RewardTotals totals;
  // The experience rewards and the cash are the server's amounts: their sums stay at the end of
  // the range, as the server's record of the most cash a round gave does.
  int64_t experienceTotal = 0;
  int64_t cashTotal = 0;
  for (const auto& reward : result.rewards) {
    if (const auto experience = As<Rewards::ExperienceReward>(reward)) {
      experienceTotal += experience->Count();
    } else if (const auto currency = As<CurrencyReward>(reward)) {
      totals.rewardedAmount.push_back(currency);
      if (currency->CurrencyId() == cashCurrencyId)
        cashTotal = SaturatingAdd(cashTotal, currency->Amount());
    }
  }
  totals.experience = SaturateToInt(experienceTotal);
  totals.cashTotal = SaturateToInt(cashTotal);
  return totals;
}

/// The last match's rounds, of the player's data for that tournament.
int RoundsOfLastMatch(const Ref<Tournament::IUserTournamentRoomData>& data) {
  const auto matches = data->MatchData();
  return matches.empty() ? 0 : static_cast<int>(matches.back()->RoundData().size());
}

int MatchCount(const Ref<Tournament::IUserTournamentRoomData>& data) {
  return static_cast<int>(data->MatchData().size());
}

RoundReport MakeReport(const BingoGameResult& result, int roomId, const RewardTotals& totals,
                       int betModeMultiplier, int energyBetPerCard,
                       std::vector<int32_t> selectedOptions,
                       Ref<SuperTournamentScoreMessage> superTournamentScore,
                       Ref<GlobalEventScoreMessage> globalEventScore) {
  const auto uses = PostGameStateMachineBehaviour::GetPowerUpUseMessageList(result);
  RoundReport report;
  report.roomId = roomId;
  report.rewardedExperience = totals.experience;
  report.rewardedAmountGroup =
      Rewards::CurrencyRewardFactory::MakeCurrencyAmountGroupMessage(totals.rewardedAmount);
  report.usedPowerUpMessage = New<PowerUpUseListMessage>(uses);
  for (const auto& use : uses) report.boostsUsed += use->useCount;
  report.cardsBingoed = result.numberOfCardsBingoed;
  report.userDaubs = result.numberOfDaubs;
  report.cardsPlayed = result.cardsPlayed;
  report.numberBingos = result.numberOfBingos;
  report.bonusDaubByType = result.daubedBonusTileList;
  report.bingoWinPatternList = result.winPatternList;
  report.bingoByRankCountList = result.bingoWinCalledNumbers;
  report.bingoByBallCalledCountList = result.bingoBallsCalledCounts;
  report.betModeMultiplier = betModeMultiplier;
  report.globalEventScore = std::move(globalEventScore);
  report.superTournamentScore = std::move(superTournamentScore);
  report.energyBetPerCard = energyBetPerCard;
  report.gameRewardMultiplier = result.gameRewardMultiplier;
  report.selectedGameOptions = std::move(selectedOptions);
  // Present in every round: outside energy bets, or without a paid tier, it is empty.
  report.energyBetPayouts = result.energyBetPayoutCounts;
  return report;
}

void BroadcastGameEvents(const BingoGameResult& result, int roomId, const RewardTotals& totals) {
  for (const auto& use : PostGameStateMachineBehaviour::GetPowerUpUseMessageList(result)) {
    EventManager::Broadcast(
        Events::PowerUpUseByTypeEvent(use->powerUpId, use->level, use->useCount, use->free));
  }
  for (const auto& [specialTileId, count] : result.daubedBonusTileList)
    EventManager::Broadcast(Tarnix::Events::BonusDaubByTypeEvent(specialTileId, count));
  for (const auto& [winPatternId, count] : result.winPatternList)
    EventManager::Broadcast(Events::WinPatternGainedEvent(winPatternId, count));
  for (const int rank : result.bingoWinCalledNumbers) {
    if (rank > 0) EventManager::Broadcast(Events::BingoWinCalledRankEvent(rank));
  }
  for (const int ballsCalled : result.bingoBallsCalledCounts)
    EventManager::Broadcast(Events::BingoAtBallsCalledEvent(ballsCalled));

  EventManager::Broadcast(Events::CardsPlayedEvent(result.cardsPlayed, roomId));
  EventManager::Broadcast(Events::CashPerGameEvent(totals.cashTotal, roomId));
  EventManager::Broadcast(Events::TotalBingoEvent(result.numberOfBingos, roomId));
  EventManager::Broadcast(Events::TotalDaubEvent(result.numberOfDaubs, roomId));
  EventManager::Broadcast(Events::ExperienceGainedEvent(totals.experience, roomId, true));
  EventManager::Broadcast(CrossPromo::BingoCrossPromoGamePlayedEvent{});
  EventManager::Broadcast(Events::CardsBingoedEvent(result.numberOfCardsBingoed, roomId));
}

}  // namespace

void PostGameStateMachineBehaviour::HandleStateEntered() {
  _entered = true;
  Core::ChangeEventControllerLocator::Get()->SetCantSendOnTimer(false);
  const auto& dataSource = DataSource();
  dataSource->BingoGameHUD()->GoToPostBingoGame();
  if (const auto powerUps = dataSource->PowerUpController()) powerUps->HandleGameEnded();

  // The delegate disposes of the round, so its result is taken first.
  const auto game = dataSource->BingoGame();
  const Ref<BingoGameResult> result = game->Result();
  const bool finiteBallGame = game->IsFiniteBallGame();
  GetDelegate()->HandleGameEnded();

  const Ref<IRoom> room = dataSource->Room();
  const int costModifier = GetAnimatorWrapper().GetInteger(BingoRoomGraph::kCostModifier);
  const auto gameType = IRoomExtensions::GetGameType(room);
  const bool canBetEnergy = gameType && gameType->CanBetEnergy();
  const int energyBetPerCard = canBetEnergy ? costModifier : 0;
  const int betModeMultiplier =
      !canBetEnergy && BetModes::BetModesManagerLocator::GetManager()->BetModesEnabledForRoom(room)
          ? costModifier
          : 0;

  HandleGameResult(result, room->RoomId(), betModeMultiplier, dataSource->GetTournamentId(),
                   dataSource->SuperTournamentBracketId(),
                   dataSource->IsUserInSuperTournamentBracket(), energyBetPerCard,
                   &dataSource->SelectedGameOptions());
  _viewController = ShowPostGameRewardViewController(
      result, room, Bind(this, &PostGameStateMachineBehaviour::HandleContinueTapped),
      Bind(this, &PostGameStateMachineBehaviour::HandleViewShown), costModifier,
      dataSource->IsTournament(), dataSource->GetTournamentId(), finiteBallGame,
      GetAnimatorWrapper().GetBool(BingoRoomGraph::kAutoStartSelected));
}

void PostGameStateMachineBehaviour::HandleStateExitedOrDestroyed() {
  // The dialog's end comes as it is put away: for a room left, it lets no later visit's graph on.
  _entered = false;
  if (const auto viewController = std::exchange(_viewController, nullptr))
    viewController->Dismiss();
}

void PostGameStateMachineBehaviour::HandleContinueTapped() {
  if (!_entered) return;
  GetAnimatorWrapper().SetTrigger(kRoomPostGameContinue);
}

void PostGameStateMachineBehaviour::HandleGameResult(
    const Ref<BingoGameResult>& gameResult, int roomId, int betModeMultiplier,
    const TournamentId& tournamentId, int superTournamentBracketId,
    bool isUserInSuperTournamentBracket, int energyBetPerCard,
    const std::vector<GameOptionType>* selectedGameOptions) {
  const BingoGameResult& result = *gameResult;
  const RewardTotals totals = SumRewards(result);

  const auto achievements = BingoUserAchievements::Instance();
  achievements->AddToCardsBingoed(result.numberOfCardsBingoed);
  achievements->AddToUserDaubs(result.numberOfDaubs);
  achievements->AddToCardsPlayed(result.cardsPlayed);

  // Its listeners set the global event's points, which the score below reads.
  const int score =
      CalculateRoundScoreForGameResult(result, totals.rewardedAmount, totals.experience, nullptr);
  // The round is reported below whatever a listener does: one that fails is logged.
  GameEndedWithScore().InvokeEach(
      [](const std::exception& error) { Log::Exception(error, "a listener to a round's score"); },
      gameResult, score);

  auto superTournamentScore =
      CalculateSuperTournamentScore(result, totals.rewardedAmount, totals.experience,
                                    superTournamentBracketId, isUserInSuperTournamentBracket);
  std::vector<int32_t> selectedOptions;
  if (selectedGameOptions) {
    for (const GameOptionType option : *selectedGameOptions)
      selectedOptions.push_back(static_cast<int32_t>(option));
  }
  auto globalEventScore = CalculateGlobalEventScore();

  if (tournamentId.IsValid()) {
    const RoundReport report =
        MakeReport(result, roomId, totals, 0, energyBetPerCard, std::move(selectedOptions),
                   std::move(superTournamentScore), std::move(globalEventScore));
    if (tournamentId.IsFlashTournament()) {
      SendCompleteFlashTournamentGameChangeEvent(result, report, totals.rewardedAmount,
                                                 totals.experience, tournamentId);
    } else {
      SendCompleteTournamentGameChangeEvent(result, report, totals.rewardedAmount,
                                            totals.experience, tournamentId);
    }
    EventManager::Broadcast(Events::TournamentRoundPlayedEvent{});
  } else {
    SendCompleteGameChangeEvent(MakeReport(
        result, roomId, totals, betModeMultiplier, energyBetPerCard, std::move(selectedOptions),
        std::move(superTournamentScore), std::move(globalEventScore)));
  }

  // The round's end carries its uses of the stock: until the server has applied it, the stock that
  // it sends still holds them.
  PowerUps::PowerUpManager::Instance()->UsesReportedWith(
      Core::ChangeEventControllerLocator::Get()->NextChangeEventVersion() - 1);

  BroadcastGameEvents(result, roomId, totals);
  Rewards::Apply(result.rewards);
}

Ref<PostGameRewardViewController> PostGameStateMachineBehaviour::ShowPostGameRewardViewController(
    const Ref<BingoGameResult>& gameResult, const Ref<IRoom>& room, Delegate<void()> callback,
    Delegate<void()> viewShownCallback, int costModifier, bool isTournament,
    const TournamentId& tournamentId, bool finiteBallGame, bool autoPlay) {
  const auto gameType = IRoomExtensions::GetGameType(room);
  const bool canBetEnergy = gameType && gameType->CanBetEnergy();

  Ref<IPostGameRewardBingoCalledDataSource> bingoCalled;
  if (canBetEnergy) {
    bingoCalled = EnergyBetDataSourceFactory::MakePostGameRewardBingoCalledDataSource(
        room, costModifier, gameResult, finiteBallGame);
  }
  if (!bingoCalled && finiteBallGame) {
    bingoCalled = New<PostGameRewardFiniteBallBingoCalledDataSource>(gameResult);
  } else if (!bingoCalled) {
    bingoCalled = New<PostGameRewardBingoCalledDataSource>(gameResult);
  }

  // The lowest stake raised nothing, so a round without bingo has no stake to have spent.
  const int lowestStake =
      canBetEnergy ? EnergyBetSettings::MinBetPerCard(room)
                   : BetModes::BetModesManagerLocator::GetManager()->GetMinBetModeMultiplier();
  const bool stakeRaised = costModifier >= 1 && costModifier > std::max(lowestStake, 1);

  Ref<IPostGameRewardSpecialInfoDataSource> specialInfo;
  if (costModifier >= 1) {
    specialInfo = canBetEnergy
                      ? EnergyBetDataSourceFactory::MakePostGameRewardSpecialInfoDataSource(
                            room, gameResult, costModifier)
                      : BetModes::BetModesManagerLocator::GetManager()
                            ->GetPostGameRewardSpecialInfoDataSource(gameResult, costModifier);
  }

  PostGameRewardRoomDataConfig config{
      .RoomId = room->RoomId(),
      .VoicePrefix = IRoomExtensions::GetCurrentVoicePrefix(room),
      .CharacterImageName = room->CharacterImageName(),
      .CollectionCardImageName = room->CollectionCardImage(),
      .BingoCalledDataSource = std::move(bingoCalled),
      .SpecialInfoDataSource = std::move(specialInfo),
      .IsTournament = isTournament,
      .TournamentId = tournamentId,
      .AutoPlay = autoPlay,
      .StakeRaised = stakeRaised,
  };
  const auto controller = New<PostGameRewardViewController>(
      gameResult, std::move(config), std::move(callback), std::move(viewShownCallback));
  PostGameRewardViewController::Present(controller, UI::ViewPresentation::Immediate);
  return controller;
}

int PostGameStateMachineBehaviour::CalculateRoundScoreForGameResult(
    const BingoGameResult& gameResult, const std::vector<Ref<CurrencyReward>>& rewardedAmount,
    int experience, const Ref<TournamentScoreMultiplierData>& multiplierData) {
  const auto factor = [&](auto&& read) -> int64_t {
    return multiplierData ? read(*multiplierData) : 1;
  };
  // The amounts, experience and bingos are the server's numbers and the multipliers its data, so
  // the score is worked out wide and stops at the end of an int's range, as the server's bound
  // of it does, never wrapping round to a negative score.
  int64_t score = 0;
  for (const auto& amount : rewardedAmount) {
    score = SaturatingAdd(
        score, SaturatingMultiply(amount->Amount(), factor([&](const auto& data) {
                                    return data.GetMultiplierForCurrency(amount->CurrencyId());
                                  })));
  }
  score = SaturatingAdd(score, SaturatingMultiply(experience, factor([](const auto& data) {
                                                    return data.ExperienceMultiplier();
                                                  })));

  const auto& cards = gameResult.bingoWinCalledCardIndices;
  const auto& ranks = gameResult.bingoWinCalledNumbers;
  for (size_t i = 0; i < cards.size(); ++i) {
    const int card = cards[i];
    if (card < 0 || card >= std::ssize(gameResult.bingoPerCard)) continue;
    const int rank = i < ranks.size() ? ranks[i] : 0;
    score = SaturatingAdd(
        score, SaturatingMultiply(
                   SaturatingMultiply(gameResult.bingoPerCard[card], factor([](const auto& data) {
                                        return data.BingoMultiplier();
                                      })),
                   factor([&](const auto& data) { return data.GetMultiplierForRank(rank); })));
  }
  return SaturateToInt(score);
}

Ref<SuperTournamentScoreMessage> PostGameStateMachineBehaviour::CalculateSuperTournamentScore(
    const BingoGameResult& gameResult, const std::vector<Ref<CurrencyReward>>& rewardedAmount,
    int experience, int superTournamentBracketId, bool isUserInSuperTournamentBracket) {
  auto message = New<SuperTournamentScoreMessage>();
  message->bracketId = -1;
  message->score = 0;
  if (superTournamentBracketId == -1) return message;

  const auto manager = Tournament::SuperTournamentManager::Instance();
  const auto roomData = manager->LoadTournamentRoomData(superTournamentBracketId);
  if (!Tournament::IsValid(roomData)) return message;
  // The server adds a score only to the bracket that is open when it hears of the round: one that
  // closed while the round played counts it nowhere, so neither may the player's progress.
  if (roomData->IsExpired(Core::TimeUtils::Now())) return message;

  message->bracketId = isUserInSuperTournamentBracket ? superTournamentBracketId : 0;
  message->score = CalculateRoundScoreForGameResult(gameResult, rewardedAmount, experience,
                                                    roomData->MultiplierData());
  manager->AddGameResult(superTournamentBracketId, message->score);
  return message;
}

Ref<GlobalEventScoreMessage> PostGameStateMachineBehaviour::CalculateGlobalEventScore() {
  auto message = New<GlobalEventScoreMessage>();
  const auto globalEvents = LimitedTimeEvents::GlobalEvents::GlobalEventManager::Instance();
  const auto event = LimitedTimeEvents::LimitedTimeEventManagerLocator::GetManager()
                         ->ActiveEventUserCanParticipateInForFilter(globalEvents);
  // Without a global event the manager's answer is the null event, which never expires: the
  // round then counts for event id 0, of which the player has no record.
  if (!event || event->IsExpiredEvent()) return message;
  message->promotionEventId = event->EventId();

  // Only the player's own record of the event takes the round's points. Without one the manager
  // answers a stand-in that every event shares: points added to it would stay there for the next
  // event without a record, and its thresholds be paid from another event's points.
  const auto progress = LimitedTimeEvents::GlobalEvents::GlobalEventProgressDictionary::Instance()
                            ->GetProgressByEventId(event->EventId());
  if (!progress) return message;
  const int points = globalEvents->GlobalEventPointsEarnedInGame();
  progress->AddPoints(points);
  message->pointsEarned = points;
  message->rewardedPoints = globalEvents->GrantThresholdRewards(*progress);
  return message;
}

void PostGameStateMachineBehaviour::SendCompleteGameChangeEvent(const RoundReport& report) {
  Core::QueueEvent(New<CompleteBingoGameChangeEventMessage>(report));
}

void PostGameStateMachineBehaviour::SendCompleteTournamentGameChangeEvent(
    const BingoGameResult& result, const RoundReport& report,
    const std::vector<Ref<CurrencyReward>>& rewardedAmount, int experience,
    const TournamentId& tournamentId) {
  const auto manager = Tournament::TournamentManagerFactory::GetManager();
  const int score = CalculateRoundScoreForGameResult(
      result, rewardedAmount, experience,
      manager->LoadTournamentDataById(tournamentId)->MultiplierData());
  manager->AddRoundResult(tournamentId, score, result.cardsPlayed);
  // Read after the round is added: the request added it to the match, so both count this one.
  const auto data = manager->LoadUserTournamentDataByTournamentId(tournamentId);
  Core::QueueEvent(New<CompleteTournamentRoundChangeEventMessage>(
      tournamentId.Id(), MatchCount(data), RoundsOfLastMatch(data), score,
      result.autoDaubPurchaseCardCount, report));
}

void PostGameStateMachineBehaviour::SendCompleteFlashTournamentGameChangeEvent(
    const BingoGameResult& result, const RoundReport& report,
    const std::vector<Ref<CurrencyReward>>& rewardedAmount, int experience,
    TournamentId tournamentId) {
  const auto manager = Tournament::FlashTournamentManagerFactory::GetManager();
  if (tournamentId.IsPotentialFlashTournamentBracket()) {
    // The bracket was given after the round was asked for. With no active tournament to take it
    // from, the round keeps the id it was played under.
    const auto active = manager->GetActiveTournaments();
    if (!active.empty()) tournamentId = active.front()->GetTournamentId();
  }
  const auto bracket = manager->LoadTournamentDataById(tournamentId);
  const int score = CalculateRoundScoreForGameResult(result, rewardedAmount, experience,
                                                     bracket->MultiplierData());
  // A round that outlasted its bracket is paid as any round, but its score belongs to no bracket:
  // the one open now is not the one it was entered in.
  if (bracket->GetTournamentId().FlashBracketId() == tournamentId.FlashBracketId()) {
    manager->AddRoundResult(tournamentId, score, result.cardsPlayed);
  }
  const auto data = manager->LoadUserTournamentDataByTournamentId(tournamentId);
  Core::QueueEvent(New<CompleteFlashTournamentRoundChangeEventMessage>(
      tournamentId.FlashBracketId(), MatchCount(data), RoundsOfLastMatch(data), score,
      result.autoDaubPurchaseCardCount, report));
}

std::vector<Ref<PowerUpUseMessage>> PostGameStateMachineBehaviour::GetPowerUpUseMessageList(
    const BingoGameResult& gameResult) {
  std::vector<Ref<PowerUpUseMessage>> uses;
  const auto add = [&](const PowerUps::PowerUpLevelCountMap& map, bool free) {
    for (const auto& [powerUpId, levels] : map) {
      for (const auto& [level, count] : levels)
        uses.push_back(New<PowerUpUseMessage>(powerUpId, level, count, free));
    }
  };
  add(gameResult.usedPowerUpList, false);
  add(gameResult.freeUsedPowerUpList, true);
  return uses;
}

REGISTER_STATE_BEHAVIOUR(PostGameStateMachineBehaviour, "bingo_room");

}  // namespace Tarnix::Game::Bingo
