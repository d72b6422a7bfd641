/*
 * Carries a visit to a bingo room from entry to exit. Entering loads the room, builds its
 * power-ups and HUD, and hands this object to the states of the animator's graph. The picker then
 * writes a card count that moves the graph on, received game data becomes a running round, and the
 * round's end clears what belonged to it. The graph's parameters double as storage: the cost
 * modifier and auto-daub count are read back from them when the round is built. OnWake has to run
 * first, because later steps use the null objects and the HUD it creates without checking them.
 */
#include "game/bingo/room/bingo_room_controller.h"

#include "base/log.h"
#include "client/context/user_info.h"
#include "client/i_change_event_controller.h"
#include "client/models/app_strings.h"
#include "core/scene/animator_extensions.h"
#include "core/time/time_utils.h"
#include "engine/animation/animator.h"
#include "features/cosmetics/hud/game_customization_hud_view.h"
#include "features/economy/scratcher/scratcher_view.h"
#include "features/shop/store/currency_shop_utils.h"
#include "features/tournaments/super/super_tournament_manager.h"
#include "game/bingo/balls/ball_caller_controller.h"
#include "game/bingo/balls/ball_train_model.h"
#include "game/bingo/energy_bets/energy_bet_data_sources.h"
#include "game/bingo/energy_bets/energy_bet_pay_table_view_controller.h"
#include "game/bingo/energy_bets/energy_bet_payouts.h"
#include "game/bingo/hud/game_background.h"
#include "game/bingo/hud/game_hud_view_controller.h"
#include "game/bingo/power_ups/power_up_controller.h"
#include "game/bingo/round/bingo_game.h"
#include "game/bingo/round/game_data.h"
#include "game/bingo/setup/bet_modes.h"
#include "game/bingo/setup/card_costs.h"
#include "game/bingo/setup/card_select_view_controller.h"
#include "game/bingo/setup/game_options.h"
#include "game/bingo/views/cards/animated_card_collection_view_controller.h"
#include "game/bingo/views/hud/win_pattern_cycle.h"
#include "game_data/app_constants.h"
#include "game_data/app_shared_strings.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/game_types/game_type.h"
#include "game_data/game_types/win_pattern.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/power_ups/power_up_manager.h"
#include "game_data/rooms/room.h"
#include "game_data/rooms/room_list.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "input/audio/audio_controller.h"
#include "platform/tracking/iap_tracker.h"
#include "ui/dialogs/message_dialog.h"

namespace Tarnix::Game::Bingo {
namespace {

namespace Graph = BingoRoomGraph;
using Currency::ICurrencyCost;
using Currency::NullCurrencyCost;

int UserLevel() {
  return Core::UserInfo::Instance()->Level();
}

void TrackCardPurchase(const ICurrencyCost& cost, bool success) {
  QzLog::QzLogIAPTracker::TrackPurchase(BingoRoomController::kViewNameForTracking, cost, success);
}

}  // namespace

// Null objects stand in for the room, the round and the costs, so getters and calls made before a
// room is entered have something to work on. A missing animator is logged and not fatal, which is
// why the other methods test _animator before they use it.
void BingoRoomController::OnWake() {
  _room = NullRoom::Instance();
  _bingoGame = NullBingoGame::Instance();
  _gameHUDSubviewControllerDataProvider = New<NullGameHUDSubviewControllerDataProvider>();
  _totalGameStartCost = NullCurrencyCost::Instance();
  _enterTournamentCost = NullCurrencyCost::Instance();
  _hudViewController = New<GameHUDViewController>();
  _animator = GetComponent<Animator>();
  if (!_animator) Log::Error("The bingo room {0} has no animator for its graph.", Owner().Name());
}

// The HUD is taken out of its field and dismissed first, so the HUD step inside Reset is skipped
// here. Reset then ends the visit as it would for a player leaving the room.
void BingoRoomController::OnDestroy() {
  if (const auto hud = std::exchange(_hudViewController, nullptr)) hud->Dismiss();
  Reset();
}

// The order matters. The power-up controller comes before the HUD, whose configuration takes a
// presenter from it, and RoomEntered is raised before the graph starts, so listeners know the room
// before a state acts in it. The tournament id should already be set, since the HUD's subviews are
// chosen from it here and not chosen again when it changes.
void BingoRoomController::SetCurrentRoomId(int roomId) {
  _room = RoomList::Instance()->LoadById(roomId);
  // A room whose game type is unknown can't be played, or even set up.
  if (!IRoomExtensions::GetGameType(_room)) {
    Log::Warning("Room {0} has no known game type; back to the lobby.", roomId);
    ApplicationControllerLocator::Get()->GoToLobby();
    return;
  }
  // CreateRoomBackground can also be called from outside, ahead of this; a background that already
  // exists is kept instead of being built a second time.
  if (!_gameBackground) CreateRoomBackground(_room->Background());
  SetupPowerUpController();
  SetupHUDPreGameSubviewControllers();
  GameHUDViewController::Present(_hudViewController);
  Core::AudioController::Instance()->PlayBGMusic(_room->BackgroundMusic(), true, true, false, 0, 0);
  RoomEntered().RaiseEach(BingoRoomEvents::LogListenerError, _room);
  _autoStartStartTime = 0;
  SetupStateMachine();
}

// The game type is used without a check, because SetCurrentRoomId has already turned away rooms
// that have none. Instant purchase needs both the game type's consent and the player's level: with
// a minimum of 10, level 10 qualifies and level 9 doesn't.
void BingoRoomController::SetupPowerUpController() {
  const auto gameType = IRoomExtensions::GetGameType(_room);
  PowerUps::PowerUpControllerConfig config{
      .powerUpMeter = New<PowerUps::PowerUpMeter>(),
      .powerUpQueue = New<PowerUps::PowerUpQueue>(PowerUps::PowerUpManager::Instance()),
      .powerUpCooldown = New<PowerUps::PowerUpCooldown>(),
      .instantPowerUpPurchaseEnabled =
          gameType->InstantPowerUpPurchaseEnabled() &&
          UserLevel() >= AppConstants::Instance()->InstantBoostFeatureMinLevel(),
      .disabledPowerUps = gameType->DisabledPowerUps(),
      .autoApplyPowerUpsEnabled = gameType->AutoApplyPowerUpsEnabled(),
  };
  _powerUpController = New<PowerUps::PowerUpController>(config);
}

// The picker is created here but stays unconfigured until PrepareToGoToCardSelection gives it the
// room, prices and callbacks. The avatar, scratcher and win pattern controllers each go into the
// configuration twice, as the same object in two roles: presenter and configurable.
void BingoRoomController::SetupHUDPreGameSubviewControllers() {
  _cardSelectViewController = New<CardSelectViewController>();
  const auto avatar = New<GameCustomization::GameCustomizationHUDViewController>(
      New<GameCustomization::UserGameCustomizationHUDViewControllerDelegate>());
  GameHUDPreGameSubviewControllersConfig config{
      .powerUpMeterViewPresenter = _powerUpController->PowerUpMeterViewPresenter(),
      .cardSelectViewPresenter = _cardSelectViewController,
      .gameCustomizationHUDViewPresenter = avatar,
      .gameCustomizationHUDViewConfigurable = avatar,
  };
  // In a tournament both scratcher fields stay empty, so the HUD is given no scratcher at all.
  if (!_tournamentId.IsValid()) {
    const auto scratcher = New<MysteryBox::ScratcherHUDViewController>();
    config.scratcherHUDViewPresenter = scratcher;
    config.scratcherHUDViewConfigurable = scratcher;
  }
  if (const Ref<GameType> gameType = IRoomExtensions::GetGameType(_room);
      gameType && gameType->ShowWinPattern()) {
    const auto cycle =
        New<WinPatternCycleViewController>(Ref<IWinPatternCycleViewControllerDataSource>(this));
    config.winPatternCycleViewPresenter = cycle;
    config.winPatternCycleViewConfigurable = cycle;
  }
  _hudViewController->AttachPreGameSubviewControllers(config);
  _hudViewController->SetRoom(_room, _tournamentId.IsValid());
  _hudViewController->SetTournamentPregameCallback(
      Bind(this, &BingoRoomController::PrepareBackground));
}

// Each state gets its data source and delegate before the trigger makes the room active, since a
// state that is entered reads the room through them. The parameters are set to their starting
// values in the same call, so nothing from an earlier visit steers the graph.
void BingoRoomController::SetupStateMachine() {
  if (!_animator) return;
  for (const auto& state : _animator->GetBehaviours<IBingoRoomState>()) {
    state->SetDataSource(this);
    state->SetDelegate(this);
  }
  _animator->SetTrigger(Graph::kRoomIsActive);
  _animator->SetInteger(Graph::kCardCount, 0);
  _animator->SetInteger(Graph::kCostModifier, 0);
  // -1 stands for no auto-daub count chosen, which keeps it apart from a real count of 0.
  // HandleGameDataReceived falls back on the same value when there is no animator.
  _animator->SetInteger(Graph::kAutoDaubCount, -1);
  _animator->SetBool(Graph::kAutoDaubCurrencyCharged, false);
  _animator->SetBool(Graph::kIsTournament, _tournamentId.IsValid());
  _animator->SetBool(Graph::kAutoStartSelected, false);
  _animator->SetInteger(Graph::kAutoStartGameCount, 0);
  Core::AnimatorExtensions::LateInitialize(*_animator);
}

// Works before or after the graph is set up: the field is what SetupStateMachine copies into the
// parameter, and a later change is written to the graph directly.
void BingoRoomController::SetTournamentId(Tournament::TournamentId tournamentId) {
  _tournamentId = tournamentId;
  if (_animator) _animator->SetBool(Graph::kIsTournament, tournamentId.IsValid());
}

// An id of -1 means there is no bracket, and FollowTheOpenSuperTournamentBracket then leaves both
// fields alone.
void BingoRoomController::SetSuperTournamentBracketId(int bracketId, bool isUserInBracket) {
  _superTournamentBracketId = bracketId;
  _isUserInSuperTournamentBracket = isUserInBracket;
}

void BingoRoomController::CreateRoomBackground(const std::string& background) {
  _gameBackground = GameBackground::MakeForRoom(background);
}

void BingoRoomController::PrepareBackground() {
  if (_gameBackground) _gameBackground->PrepareBackground();
}

// Ends the visit but keeps the HUD controller, the room and the tournament ids, which stay until
// their setters or OnDestroy replace them. Several fields are emptied with exchange before their
// object is disposed, so a call that comes back here meanwhile, or a second Reset, finds nothing
// to dispose twice.
void BingoRoomController::Reset() {
  // Outside the game's services (a scene of its own, or the game's end) there is no queue to hold,
  // and the visit still ends.
  if (Core::ChangeEventControllerLocator::IsSet()) {
    Core::ChangeEventControllerLocator::Get()->SetCantSendOnTimer(false);
  }
  if (_bingoGame) _bingoGame->Dispose();
  _bingoGame = NullBingoGame::Instance();
  // Between rounds it points at the last one; the visit's end lets go of that round too.
  _gameHUDSubviewControllerDataProvider = New<NullGameHUDSubviewControllerDataProvider>();
  if (const auto background = std::exchange(_gameBackground, nullptr)) background->Dispose();
  if (_animator) {
    _animator->SetInteger(Graph::kCardCount, 0);
    _animator->SetInteger(Graph::kCostModifier, 0);
    _animator->SetInteger(Graph::kAutoDaubCount, -1);
    _animator->SetBool(Graph::kAutoDaubCurrencyCharged, false);
    _animator->SetBool(Graph::kAutoStartSelected, false);
    _animator->SetInteger(Graph::kAutoStartGameCount, 0);
  }
  _autoStartStartTime = 0;
  // The round was configured with this controller, so it is disposed further up, before the
  // power-ups it uses go away.
  if (const auto powerUps = std::exchange(_powerUpController, nullptr)) powerUps->Dispose();
  if (_hudViewController) _hudViewController->DisposePreGameSubviewControllers();
  if (const auto cards = std::exchange(_tempCardCollectionViewController, nullptr))
    cards->Dispose();
  if (_animator) _animator->SetTrigger(Graph::kRoomIsInactive);
  // The dialog's confirm callback leads back into this controller with a card choice, so it must
  // not stay on screen once the visit is over.
  if (const auto message = std::exchange(_presentedMessage, nullptr)) message->Dismiss();
  _cardSelectViewController = nullptr;
  // The HUD has dismissed it above; the next staking room makes its own.
  _energyBetPayTableViewController = nullptr;
  // Without a price source TriggerCountdownState returns at once, so a late tap or confirmation
  // can't add a price after the visit.
  _cardCostDataSource = nullptr;
  _enterTournamentCost = NullCurrencyCost::Instance();
  _totalGameStartCost = NullCurrencyCost::Instance();
  ClearAllGameOptions();
  // Raised last, when the visit's objects are gone; _room is still set, so listeners learn which
  // room was left.
  RoomExit().RaiseEach(BingoRoomEvents::LogListenerError, _room);
}

// The game type's tutorial id, or 0 without a game type, is just the starting value; the
// registered hooks get it together with the room, and their result is what is returned.
int BingoRoomController::GameModeIntroTutorialId() const {
  const auto gameType = IRoomExtensions::GetGameType(_room);
  return IntroTutorialIdHooks().Apply(*_room, gameType ? gameType->GameTypeIntroTutorialId() : 0);
}

int BingoRoomController::TournamentModeIntroTutorialId() const {
  if (!_tournamentId.IsValid()) return 0;
  return Tournament::TournamentManagerFactory::GetManager()
      ->LoadTournamentDataById(_tournamentId)
      ->TutorialId();
}

// Not a plain getter: the first read after a reset stamps the current time and later reads repeat
// it. If the first read happens at 1000, a read at 1005 still returns 1000. Setting the field to 0
// is what restarts the clock.
int64_t BingoRoomController::AutoStartStartTime() {
  if (_autoStartStartTime == 0) _autoStartStartTime = Core::TimeUtils::Now();
  return _autoStartStartTime;
}

void BingoRoomController::SetEnterTournamentCost(Ref<ICurrencyCost> enterTournamentCost) {
  _enterTournamentCost = std::move(enterTournamentCost);
}

// Sums what the start of a round will cost, one contribution at a time. An empty cost, or one
// without a positive amount, is dropped, so a free choice leaves the total as it was.
void BingoRoomController::AddToTotalGameStartCost(const Ref<ICurrencyCost>& newCost) {
  if (!newCost) return;
  const auto amounts = newCost->CurrencyAmounts();
  if (std::ranges::none_of(amounts, [](const auto& amount) { return amount->Amount() > 0; })) {
    return;
  }
  // While the total is still the null cost there is nothing to add to, so the first real cost
  // becomes the total itself. A first cost of 50 is stored as it is, and the next one is merged
  // into it by AddCost.
  _totalGameStartCost =
      Currency::IsValid(_totalGameStartCost) ? _totalGameStartCost->AddCost(*newCost) : newCost;
}

// Returns the visit to the state before a choice, then configures the picker for the next one.
// Costs, options and the auto-start clock are cleared here so that TriggerCountdownState starts
// adding from nothing.
void BingoRoomController::PrepareToGoToCardSelection() {
  FollowTheOpenSuperTournamentBracket();
  _totalGameStartCost = NullCurrencyCost::Instance();
  ClearAllGameOptions();
  _autoStartStartTime = 0;
  int previousBetPerCard = 0;
  if (_animator) {
    _animator->SetBool(Graph::kAutoStartSelected, false);
    _animator->SetInteger(Graph::kAutoStartGameCount, 0);
    // The graph leaves card selection on a count: the last round's must not start the next one.
    _animator->SetInteger(Graph::kCardCount, 0);
    // Has to be read before the next line wipes it. After a round at a bet of 5 the parameter goes
    // back to 0, while the stepper and pay tables still receive 5; a negative value is raised to
    // 0.
    previousBetPerCard = std::max(_animator->GetInteger(Graph::kCostModifier), 0);
    _animator->SetInteger(Graph::kCostModifier, 0);
  }

  _cardCostDataSource = CardCostDataSourceFactory::MakeCardSelectCardCostDataSource(_room);
  Ref<ICardSelectStepperDataSource> stepper;
  Ref<IHUDSubviewPresenter> alternative;
  Ref<IHUDSubviewPresenter> payTable;
  const auto gameType = IRoomExtensions::GetGameType(_room);
  // Energy betting is tested first and wins over bet modes when both apply. With neither, the
  // stepper, alternative and pay table all stay empty and the picker is configured without them.
  if (gameType && gameType->CanBetEnergy()) {
    stepper =
        EnergyBetDataSourceFactory::MakeCardSelectStepperDataSource(_room, previousBetPerCard);
    if (_room->HasFixedCardCount()) {
      alternative = New<EnergyBetPayTableViewController>(
          EnergyBetDataSourceFactory::MakeEnergyBetPayTableDataSource(_room, previousBetPerCard,
                                                                      true));
    }
    // One panel for the room's visit: a picker opened again takes over the one still showing.
    const auto rows = EnergyBetDataSourceFactory::MakeEnergyBetPayTableDataSource(
        _room, previousBetPerCard, false);
    if (_energyBetPayTableViewController) {
      _energyBetPayTableViewController->SetDataSource(rows);
    } else {
      _energyBetPayTableViewController = New<EnergyBetPayTableViewController>(rows);
    }
    payTable = _energyBetPayTableViewController;
  } else if (BetModes::BetModesManagerLocator::GetManager()->BetModesEnabledForRoom(_room)) {
    stepper = New<BetModes::BetModesCardDataSource>(_room);
  }
  // Another room's panel must not stay behind.
  if (!payTable) _energyBetPayTableViewController = nullptr;
  // Also called with an empty presenter, so the HUD is told when this picker has no pay table
  // beside it.
  if (_hudViewController) _hudViewController->AttachEnergyBetPayTableViewPresenter(payTable);

  if (!_cardSelectViewController) return;
  _cardSelectViewController->Configure({
      .roomData = _room,
      .cardCapSchedule = CardCapSchedule::Instance(),
      .cardCostDataSource = _cardCostDataSource,
      .cardTappedCallback = Bind(this, &BingoRoomController::HandleCardCountSelected),
      .onCardSelectDoneLoading = Bind(this, &BingoRoomController::HandleCardSelectDoneLoading),
      .showTournamentWinPatterns =
          Bind(this, &BingoRoomController::ShouldShowTournamentWinPatternInfo),
      .showBackButton = _tournamentId.IsValid(),
      .backButtonCallback = Bind(this, &BingoRoomController::GoBackToTournamentHub),
      .stepperDataSource = stepper,
      .cardCollectionAlternativeSubviewPresenter = alternative,
  });
}

// The room takes the super bracket that is open when the player enters it. When that one closes
// while the player stays, the next round counts for the bracket that followed it, as the server
// does; until the game has heard of that one, for none.
// A bracket that has closed while the player stayed in the room takes no more scores: a round
// played for it would claim a score there and open a summary saying it was added. So the room's
// next round counts for the bracket that is open, when the player takes part in one.
void BingoRoomController::FollowTheOpenSuperTournamentBracket() {
  if (_superTournamentBracketId == -1) return;
  const auto super = Tournament::SuperTournamentManager::Instance();
  const int64_t now = Core::TimeUtils::Now();
  // While the entered bracket is still running, it is kept even if the manager already names
  // another one.
  if (!super->LoadTournamentRoomData(_superTournamentBracketId)->IsExpired(now)) return;
  // Both conditions must hold before the fields change. Otherwise they keep their values, and the
  // next call, at the next picker or purchase, tests again.
  if (super->CanUserParticipate() &&
      !super->LoadTournamentRoomData(super->BracketId())->IsExpired(now)) {
    SetSuperTournamentBracketId(super->BracketId(), super->IsUserParticipating());
  }
}

// Puts a warning in front of the purchase when a flash tournament is nearly over. The limit itself
// counts as nearly over: with a limit of 60, 60 remaining shows the dialog and 61 goes straight
// on.
void BingoRoomController::HandleCardCountSelected(int cardCount, int costModifier) {
  if (_tournamentId.IsFlashTournament()) {
    const auto data =
        Tournament::TournamentManagerFactory::GetManager()->LoadTournamentDataById(_tournamentId);
    if (data->GetTimeRemaining(Core::TimeUtils::Now()) <= data->AlmostExpiredBeforeGameTime()) {
      // One that a pick before it came left would outlast the room, which dismisses only the last.
      if (const auto held = std::exchange(_presentedMessage, nullptr)) held->Dismiss();
      // The choice is captured in the confirm callback and takes effect when the player continues.
      // Declining runs an empty closure: no count is set, so the picker stays open for another
      // choice.
      _presentedMessage = UI::MessageViewController::Present({
          .header = AppSharedStrings::GameExitConfirmDialogHeader(),
          .message = AppSharedStrings::FlashTournamentAlmostExpiredBeforeGameDescription(),
          .prefabName = "message_two_actions_dialog",
          .positiveButtonText = AppSharedStrings::GeneralTextContinue(),
          .negativeButtonText = AppSharedStrings::GameExitConfirmNegativeButton(),
          .confirmPositiveCallback = Bind(
              this,
              [this, cardCount, costModifier] { TriggerCountdownState(cardCount, costModifier); }),
          .confirmNegativeCallback = Closure([] {}),
          .showCloseButton = true,
          .autoAssignAndroidBackButton = false,
          .shouldSnapshot = true,
      });
      return;
    }
  }
  TriggerCountdownState(cardCount, costModifier);
}

// Turns a choice of cards into the start of a round. Nothing is deducted here: the price joins the
// total that the states read through TotalGameStartCost, and the graph is moved on by the card
// count.
void BingoRoomController::TriggerCountdownState(int cardCount, int costModifier) {
  if (!_cardCostDataSource) return;
  // Cards are chosen once in a showing of the picker, which sets the count back to none: the graph
  // leaves it on the first count, at its next step, and a second choice in that frame, as two
  // fingers may make, would add its price to the start again, which the server refuses.
  if (_animator && _animator->GetInteger(Graph::kCardCount) > 0) return;
  const auto cost = _cardCostDataSource->GetCardCostForCardCount(cardCount, costModifier);
  // On this path the count stays 0 and the total is untouched, so the player can choose again
  // after visiting the store.
  if (!Currency::CurrencyManagerFactory::GetCurrencyManager()->CheckIfUserCanAffordAll(*cost)) {
    // A twin of the choice that opened the store, two fingers in one frame, is no second try.
    if (Shop::CurrencyShopUtils::OpenCurrencyStoreForCostNotAfforded(*cost))
      TrackCardPurchase(*cost, false);
    return;
  }
  AddToTotalGameStartCost(cost);
  // Asked again here because the bracket may have closed while the picker was open.
  FollowTheOpenSuperTournamentBracket();
  const auto gameType = IRoomExtensions::GetGameType(_room);
  // Auto-daub is offered when the game type doesn't already play by itself, the player's level
  // suffices and there are more cards than the minimum. With a minimum of 2, two cards don't
  // qualify and three do.
  _canPurchaseAutoDaub = gameType && !gameType->AutoPlayEnabled() &&
                         AppConstants::Instance()->MinimumNonAutoDaubedCards() < cardCount &&
                         UserLevel() >= AppConstants::Instance()->AutoDaubFeatureMinLevel();
  if (_animator) {
    // Written after the total, the bracket and the auto-daub flag, so that the states reached by
    // this count find them ready. The modifier goes in beside it, before the graph takes its next
    // step.
    _animator->SetInteger(Graph::kCardCount, cardCount);
    _animator->SetInteger(Graph::kCostModifier, costModifier);
  }
  TrackCardPurchase(*cost, true);
}

// ShouldShowTournamentWinPatternInfo reads the same flag, so the patterns are marked as seen once
// the picker has loaded; marking them earlier could keep the picker from showing them.
void BingoRoomController::HandleCardSelectDoneLoading() {
  PrepareBackground();
  if (!_tournamentId.IsValid()) return;
  const auto manager = Tournament::TournamentManagerFactory::GetManager();
  if (!manager->LoadUserTournamentDataByTournamentId(_tournamentId)->HasWinPatternsShown()) {
    manager->MarkTournamentWinPatternsAsSeen(_tournamentId);
  }
}

bool BingoRoomController::ShouldShowTournamentWinPatternInfo() {
  if (!_tournamentId.IsValid()) return false;
  return !Tournament::TournamentManagerFactory::GetManager()
              ->LoadUserTournamentDataByTournamentId(_tournamentId)
              ->HasWinPatternsShown();
}

void BingoRoomController::GoBackToTournamentHub() {
  if (_animator) _animator->SetTrigger(Graph::kBack);
}

// Clears first, so an option missing from the new list leaves no trace in the graph. For that
// reason the argument must not be the vector returned by SelectedGameOptions, which the clearing
// would empty before it is copied.
void BingoRoomController::SetSelectedGameOptions(
    const std::vector<GameOptionType>& selectedOptions) {
  ClearAllGameOptions();
  _selectedGameOptions = selectedOptions;
  for (const GameOptionType option : selectedOptions) {
    switch (option) {
      case GameOptionType::PrePurchaseExtraBalls:
        if (_animator) _animator->SetBool(Graph::kDidPrePurchaseExtraBalls, true);
        break;
      case GameOptionType::PowerUpChargeMultiplier:
        // Kept in a field and not in the graph, since it is handed to the round when
        // HandleGameDataReceived configures it.
        _powerUpChargeMultiplier = GameOptionUtils::GetPowerUpChargeMultiplier(_room);
        break;
      // The paid and the free option share one parameter and differ in the count looked up for
      // them; if a list held both, the later one would win.
      case GameOptionType::PreGameExtraBalls:
      case GameOptionType::FreePreGameExtraBalls:
        if (_animator) {
          _animator->SetInteger(Graph::kPreGameExtraBallsCount,
                                GameOptionUtils::GetPreGameExtraBallsCount(option, _room));
        }
        break;
      case GameOptionType::PreGameExtraChests:
      case GameOptionType::FreePreGameExtraChests:
        if (_animator) {
          _animator->SetBool(Graph::kPreGameExtraChestsAreFree,
                             option == GameOptionType::FreePreGameExtraChests);
          _animator->SetInteger(Graph::kPreGameExtraChestsCount,
                                GameOptionUtils::GetPreGameExtraChestsCount(option, _room));
        }
        break;
      case GameOptionType::PreGamePowerUp:
      case GameOptionType::FreePreGamePowerUp:
        if (_animator) {
          _animator->SetInteger(Graph::kPreGamePowerUpId,
                                GameOptionUtils::GetPreGamePowerUpId(option, _room));
          _animator->SetInteger(Graph::kPreGamePowerUpLevel,
                                GameOptionUtils::GetPreGamePowerUpLevel(option, _room));
        }
        break;
    }
  }
}

// Mirrors SetSelectedGameOptions: a parameter that an option sets there needs its neutral value
// here, or it would carry over into the next round. For the charge multiplier that value is 1,
// which changes nothing.
void BingoRoomController::ClearAllGameOptions() {
  _selectedGameOptions.clear();
  if (_animator) {
    _animator->SetBool(Graph::kDidPrePurchaseExtraBalls, false);
    _animator->SetInteger(Graph::kPreGameExtraBallsCount, 0);
    _animator->SetInteger(Graph::kPreGameExtraChestsCount, 0);
    _animator->SetBool(Graph::kPreGameExtraChestsAreFree, false);
    _animator->SetInteger(Graph::kPreGamePowerUpId, 0);
    _animator->SetInteger(Graph::kPreGamePowerUpLevel, 0);
  }
  _powerUpChargeMultiplier = 1;
}

// The completed callback is called on both paths, by the card collection or by the handler below,
// because the state that asked waits for it.
void BingoRoomController::PrepareTemporaryCards(int cardCount, Delegate<void()> completed) {
  if (const auto old = std::exchange(_tempCardCollectionViewController, nullptr)) old->Dispose();
  // They only stand in for the round's cards: when they can't be laid out, the round goes on
  // without them, as though they had slid in.
  try {
    // The callback is passed on as a copy and not moved, since the handler may still have to call
    // it. If construction throws, the field stays empty.
    _tempCardCollectionViewController =
        New<AnimatedCardCollectionViewController>(&Owner(), cardCount, completed, _room);
  } catch (const std::exception& error) {
    Log::Error("The cards before the round couldn't be laid out. {0}", error.what());
    completed();
  }
}

void BingoRoomController::RemoveTemporaryCards() {
  if (const auto cards = std::exchange(_tempCardCollectionViewController, nullptr))
    cards->Dispose();
}

void BingoRoomController::SetBingoTransitionName(const std::string& name) {
  _bingoTransitionName = name;
}

// Builds the round from the received data and the choices stored in the graph. The game type is
// used without a check, so a room must have been entered successfully before.
void BingoRoomController::HandleGameDataReceived(const Ref<GameData>& gameData) {
  // A round that no post-game state ended must not keep listening beside the new one.
  if (IBingoGameExtensions::IsValid(_bingoGame)) {
    _bingoGame->Dispose();
    _bingoGame = NullBingoGame::Instance();
  }
  auto game = New<Bingo::BingoGame>();
  // Raised before the round is configured and before _bingoGame points at it, so a listener that
  // asks for the current round here doesn't get the new one yet.
  GameCreated().RaiseEach(BingoRoomEvents::LogListenerError);

  const int modifier = _animator ? _animator->GetInteger(Graph::kCostModifier) : 0;
  const int autoDaubCount = _animator ? _animator->GetInteger(Graph::kAutoDaubCount) : -1;
  const auto gameType = IRoomExtensions::GetGameType(_room);

  // The ball look chosen for the room, or the default while it isn't downloaded.
  const auto ballLook = GameCustomization::GameCustomizationToShowInRoom<IBallGameCustomization>(
      GameCustomization::CategoryType::Ball, _room);
  const auto ballTrain = New<BallTrainModel>(gameData->BallTrain(), gameType, ballLook);
  const auto caller = New<BallCallerController>(
      gameType->BallsPerRelease(), gameType->SecondsPerRelease(), ballTrain,
      static_cast<float>(gameData->GetSimulatedPlayersInformation().EstimatedGameEndTime()));

  // Exactly one reward source is chosen, in the same order of precedence as the picker's stepper.
  // The pattern rule is filled for energy bets alone and reaches the round empty otherwise.
  Ref<IBingoGameRewardDataSource> rewards;
  Ref<IBingoedWinPatternDataSource> patternRule;
  if (gameType->CanBetEnergy()) {
    rewards = EnergyBetDataSourceFactory::MakeBingoGameRewardDataSource(_room, modifier);
    patternRule = EnergyBetDataSourceFactory::MakeBingoedWinPatternDataSource(_room, modifier);
  } else if (BetModes::BetModesManagerLocator::GetManager()->BetModesEnabledForRoom(_room)) {
    rewards = New<BetModes::BetModesBingoGameRewardDataSource>(_room, modifier);
  } else {
    rewards = New<BingoGameRewardDataSource>(_room);
  }

  // Auto-play covers the whole hand whatever the player chose: four cards give 4. Without it the
  // graph's count is used, which is -1 when none was chosen.
  const int cardsToAutoDaub =
      gameType->AutoPlayEnabled() ? static_cast<int>(gameData->Cards().size()) : autoDaubCount;
  // A round that fails to be set up lets go of what it had taken on, such as a game type's hooks.
  try {
    game->Configure({
        .room = _room,
        .powerUpController = _powerUpController,
        .powerUpChargeMultiplier = _powerUpChargeMultiplier,
        .gameData = gameData,
        .numberOfCardsToAutoDaub = cardsToAutoDaub,
        .bingoedWinPatternDataSource = patternRule,
        .autoStartEnabled = !_tournamentId.IsValid() && gameType->AutoStartEnabled(),
        .autoStartSelected = _animator && _animator->GetBool(Graph::kAutoStartSelected),
        .roomParentTransform = &Owner(),
        .ballTrainModel = ballTrain,
        .caller = caller,
        .rewardDataSource = rewards,
    });
  } catch (...) {
    game->Dispose();
    throw;
  }
  // Published after Configure has succeeded, so a round that failed is never the current one. The
  // HUD's provider is the same object.
  _bingoGame = game;
  _gameHUDSubviewControllerDataProvider = game;
}

// The auto-start choice is read first, because the round is disposed and replaced right after.
// When it is on, the card count and auto-daub count stay in the graph for the next round; when it
// is off, HandleAutoStartCanceled clears them. The HUD's provider keeps pointing at the finished
// round.
void BingoRoomController::HandleGameEnded() {
  const bool autoStartSelected = _bingoGame->AutoStartSelected();
  if (_animator) _animator->SetBool(Graph::kAutoStartSelected, autoStartSelected);
  _bingoGame->Dispose();
  _bingoGame = NullBingoGame::Instance();
  _enterTournamentCost = NullCurrencyCost::Instance();
  _totalGameStartCost = NullCurrencyCost::Instance();
  if (!autoStartSelected) HandleAutoStartCanceled();
}

// Leaves the cost modifier in the graph, which lets PrepareToGoToCardSelection offer the last bet
// again.
void BingoRoomController::HandleAutoStartCanceled() {
  if (_animator) {
    _animator->SetBool(Graph::kAutoStartSelected, false);
    _animator->SetInteger(Graph::kAutoStartGameCount, 0);
    _animator->SetInteger(Graph::kCardCount, 0);
    _animator->SetInteger(Graph::kAutoDaubCount, -1);
  }
  _autoStartStartTime = 0;
}

// The id is looked up among the standard bingo patterns, so it has to be an id of that type.
std::vector<int> BingoRoomController::TileIndicesForWinPatternId(int winPatternId) const {
  return WinPatternList::Instance()
      ->LoadById(winPatternId, WinPatternType::StandardBingo)
      .TileIndices();
}

std::vector<int> BingoRoomController::WinPatternForGroup(int groupIndex) const {
  return _room->WinPatternForGroup(groupIndex);
}

int BingoRoomController::WinPatternGroupCount() const {
  return _room->WinPatternGroupCount();
}

REGISTER_TYPE(BingoRoomController);

}  // namespace Tarnix::Game::Bingo
