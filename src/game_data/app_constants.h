#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "client/context/game_context_model.h"
#include "core/collections/schedule.h"
#include "protocol/messages/bingo/app_constants.gen.h"

namespace Tarnix::Game {

/// The game's own values that the server tunes. Times are in seconds. Before the first message
/// every getter answers as for an empty one. Values can change with any update, so keep no copies.
class AppConstants final : public Core::GameContextModel<AppConstantsMessage, AppConstants> {
  // The fields come first, in the order of their kinds: built-in values, and what each message
  // rebuilds or drops.
 public:
  static constexpr float kDefaultPathfindingAnimationTimeout = 5;

 private:
  // A sound key by the number of cards chosen, made again from every message.
  Core::Schedule<int, std::string> _difficultySoundKeys;
  // What the power-up meter charges by, and needs at each level, when the server says nothing.
  static constexpr int _defaultPowerUpChargeAmountPerDaub = 112000;
  // Built from the current message at their first read, dropped by every message.
  mutable std::optional<std::vector<int>> _currencyIdPriorityList;
  static constexpr std::array<int, 3> _defaultPowerUpChargeRequiredPerLevel{112000, 448000, 896000};

 public:
  static constexpr char kDefaultWheelPrefabName[] = "wheel_container_single_card";
  static constexpr char kDefaultCardCollectionPrefabName[] = "card_collection_single_card";

 private:
  mutable std::optional<OrderedSet<int>> _enterTournamentRewardedVideoEnabledGroupIds;
  mutable std::optional<OrderedSet<int>> _replayTournamentRewardedVideoEnabledGroupIds;

 public:
  /// The longest that a character's walk or arrival waits for its end before it is ended.
  static constexpr float kMostPathfindingAnimationTimeout = 30;

  static bool IsAvailable() { return IsInstantiated() && Instance()->HasData(); }

  // Worlds, rooms and the lobby
  int DefaultWorldId() const { return Values().defaultWorldId; }
  int SpecialWorldId() const { return Values().specialWorldId; }
  bool ShowGameTypeInLobbyRoom() const { return Values().showGameTypeInLobbyRoom; }
  int LevelUpDialogMinLevel() const { return Values().levelUpDialogMinLevel; }
  int64_t DailyBonusInterval() const { return Values().dailyBonusInterval; }
  int InitialDailyBonus() const { return Values().initialDailyBonus; }
  int LTEDialogPopupCooldown() const { return Values().lteDialogPopupCooldown; }
  int QuestIntroPopupTimeCutoff() const { return Values().questIntroPopupTimeCutoff; }

  // Currencies
  int TicketsCurrencyId() const { return Values().ticketsCurrencyId; }
  int KeysCurrencyId() const { return Values().keysCurrencyId; }
  int ScratcherCurrencyId() const { return Values().scratcherCurrencyId; }
  int ExtraBallsCurrencyId() const { return Values().extraBallsCurrencyId; }
  int AutoDaubCurrencyId() const { return Values().autoDaubCurrencyId; }
  int EnterTournamentCurrencyId() const { return Values().enterTournamentCurrencyId; }
  int ReplayTournamentCurrencyId() const { return Values().replayTournamentCurrencyId; }
  int PreGameExtraBallsCurrencyId() const { return Values().preGameExtraBallsCurrencyId; }
  int PreGameExtraChestsCurrencyId() const { return Values().preGameExtraChestsCurrencyId; }
  int PreGamePowerUpCurrencyId() const { return Values().preGamePowerUpCurrencyId; }
  /// The order in which a price is offered and topped up, built at its first read after each
  /// message. A copy: a list that a caller holds stays as it was when the next message comes.
  std::vector<int> CurrencyIdPriorityList() const;
  int FavorPerMysteryChestKey() const;

  // Before a round
  float MinimumCountdownTime() const { return Values().minimumCountdownTime; }
  float MaximumCountdownTime() const { return Values().maximumCountdownTime; }
  int CountdownMaxSoundNumber() const { return Values().countdownMaxSoundNumber; }
  int AutoStartCountdown() const { return Values().autoStartCountdown; }
  int AutoDaubFeatureMinLevel() const { return Values().autoDaubFeatureMinLevel; }
  int MinimumNonAutoDaubedCards() const { return Values().minimumNonAutoDaubedCards; }
  int PreGameExtraBallsMinLevel() const { return Values().preGameExtraBallsMinLevel; }
  int PreGameExtraChestsMinLevel() const { return Values().preGameExtraChestsMinLevel; }
  int PreGamePowerUpMinLevel() const { return Values().preGamePowerUpMinLevel; }
  /// A sound key by the number of cards chosen. The next message replaces one set here.
  const Core::Schedule<int, std::string>& DifficultySoundKeys() const {
    return _difficultySoundKeys;
  }
  void SetDifficultySoundKeys(Core::Schedule<int, std::string> keys) {
    _difficultySoundKeys = std::move(keys);
  }

  // The round
  int GameInitialDelay() const { return Values().gameInitialDelay; }
  int64_t InvalidBingoDelay() const { return Values().invalidBingoDelay; }
  int CountdownStartsAtBingosRemaining() const { return Values().countdownStartsAtBingosRemaining; }
  int FewBingosRemainingNoticeGap() const { return Values().fewBingosRemainingNoticeGap; }
  int FewBingosRemainingNoticeLength() const { return Values().fewBingosRemainingNoticeLength; }
  int BingoHintsStartAtRemainingPercentage() const {
    return Values().bingoHintsStartsAtRemainingPercentage;
  }
  int BingoHintsMaxLevel() const { return Values().bingoHintsMaxLevel; }
  int DefaultSpecialTileLayer() const { return Values().defaultSpecialTileLayer; }
  int ExtraBallsCountDown() const { return Values().extraBallsCountDown; }
  int ExtraBallsUpsellItemId() const { return Values().extraBallsUpsellItemId; }
  int ExtraBallsMinLevel() const { return Values().extraBallsMinLevel; }
  float PostGameViewDelay() const { return Values().postGameViewDelay; }
  std::vector<std::string> PackageGroupKeysToPauseInGame() const {
    return Values().packageGroupKeysToPauseInGame;
  }
  bool ConnectionErrorRefundEnabled() const { return Values().connectionErrorRefundEnabled; }
  bool DelayedConnectionErrorEnabled() const { return Values().delayedConnectionErrorEnabled; }
  float PathfindingCharacterAnimationTimeOut() const;

  // Power-ups
  int PowerUpChargeAmountPerDaub() const;
  /// Level 1 first; never empty.
  std::vector<int> PowerUpChargeRequiredPerLevel() const;
  int InstantBoostFeatureMinLevel() const { return Values().instantBoostFeatureMinLevel; }
  int64_t FreePowerUpStartTime() const { return Values().freePowerUpStartTime; }
  int64_t FreePowerUpEndTime() const { return Values().freePowerUpEndTime; }

  // Pages of cards
  std::string WheelPrefabName(int cardsPerPage) const;
  std::string CardCollectionPrefabName(int cardsPerPage) const;
  int CardsPerPage() const { return Values().cardsPerPage; }
  int CardsPerRow() const { return Values().cardsPerRow; }
  bool ShouldShowCardsPerPageSetting() const {
    return PageSettings().shouldShowCardsPerPageSetting;
  }
  int CardsShownPerPageMin() const { return PageSettings().cardsShownPerPageMin; }
  int CardsShownPerPageMax() const { return PageSettings().cardsShownPerPageMax; }
  /// The most cards a page that the game lays out: the settings' largest, or more where a card
  /// area is named for more (a record may hold such a size, though the settings never offer it).
  int MostCardsShownPerPage() const;
  std::string CardsShownPerPageLabelTextKey() const {
    return PageSettings().cardsShownPerPageLabelTextKey;
  }
  bool ShouldShowFlashingTilesToggle() const { return Values().shouldShowFlashingTilesToggle; }

  // Tutorials
  int FTUETutorialId() const { return Values().ftueTutorialId; }
  int BingoHintsTutorialId() const { return Values().bingoHintsTutorialId; }
  int BingoHintsDisabledTutorialId() const { return Values().bingoHintsDisabledTutorialId; }
  int WorldMapIntroTutorialId() const { return Values().worldMapIntroTutorialId; }
  int SlotsIntroTutorialId() const { return Values().slotsIntroTutorialId; }
  /// The deal of the scripted first round, or empty: the same record until the next message. The
  /// round's own reading of it sits above this folder, so the tutorial's round builds that itself.
  Ref<GameDataMessage> FTUEGameData() const { return Values().FTUEGameData; }

  // Collections and cosmetics
  std::string CollectionIconFormat() const { return Values().collectionIconFormat; }
  std::string CollectionSilhouetteIconFormat() const {
    return Values().collectionSilhouetteIconFormat;
  }
  int MultipleCollectionLevelsMinLevel() const { return Values().multipleCollectionLevelsMinLevel; }
  bool GameCustomizationEnabled() const { return Values().gameCustomizationEnabled; }
  int GameCustomizationMinLevel() const { return Values().gameCustomizationMinLevel; }

  // Tournaments
  int DummyTournamentRoomId() const { return Values().dummyTournamentRoomId; }
  int FlashTournamentGroupId() const { return Values().flashTournamentGroupId; }
  int64_t TournamentLeaderboardsUpdateBufferTime() const {
    return Values().tournamentLeaderboardsUpdateBufferTime;
  }
  int TournamentMaxRanksShown() const { return Values().tournamentMaxRanksShown; }
  int DefaultTournamentGroupId() const { return 1; }
  int DefaultTournamentTimerGroupId() const { return 1; }

  // Rewarded videos
  int MaxExtraBallsRewardedVideoPromptedPerGame() const {
    return Values().maxExtraBallsRewardedVideoPromptedPerGame;
  }
  int MaxExtraBallsRewardedVideoWatchedPerGame() const {
    return Values().maxExtraBallsRewardedVideoWatchedPerGame;
  }
  int MaxPostGameMoreKeysRewardedVideoWatchedPerGame() const {
    return Values().maxPostGameMoreKeysRewardedVideoWatchedPerGame;
  }
  bool EnterFlashTournamentRewardedVideoEnabled() const {
    return Values().enterFlashTournamentRewardedVideoEnabled;
  }
  bool ReplayFlashTournamentRewardedVideoEnabled() const {
    return Values().replayFlashTournamentRewardedVideoEnabled;
  }
  int MaxReplayTournamentPromptedPerTournament() const {
    return Values().maxReplayTournamentPromptedPerTournament;
  }
  int MaxReplayFlashTournamentPromptedPerTournament() const {
    return Values().maxReplayFlashTournamentPromptedPerTournament;
  }
  /// Both sets are built at their first read after each message and kept until the next; each
  /// read is a copy, which the next message leaves as it was.
  OrderedSet<int> EnterTournamentRewardedVideoGroupIds() const;
  OrderedSet<int> ReplayTournamentRewardedVideoEnabledGroupIds() const;

  // Friends
  bool IsFacebookSupported() const { return false; }
  int FbFriendProfileCollectionCompleteWorldId() const { return 1; }
  int FacebookFriendUpdateInterval() const { return Values().facebookFriendUpdateInterval; }
  int FbTimeLimitPerRequest() const { return Values().fbTimeLimitPerRequest; }
  int FbGiftKeysItemId() const { return Values().fbGiftKeysItemId; }
  int FbGiftPowerUpItemId() const { return Values().fbGiftPowerUpItemId; }

  // Come-back notifications. The times and the text keys pair up by position.
  std::vector<int64_t> LapseNotificationSchedule() const {
    return Values().lapseNotificationSchedule;
  }
  std::vector<std::string> LapseMessageNotifications() const {
    return Values().lapseMessageNotifications;
  }
  bool LocalNotificationTrackingEnabled() const {
    return Values().localNotificationTrackingEnabled;
  }

 private:
  void HandleDataUpdated(const Ref<AppConstantsMessage>& data) override;
  const AppConstantsMessage& Values() const { return Data() ? *Data() : *_noValues; }
  const CardsShownPerPageSettingsMessage& PageSettings() const;

  Ref<AppConstantsMessage> _noValues = New<AppConstantsMessage>();
  Ref<CardsShownPerPageSettingsMessage> _noPageSettings = New<CardsShownPerPageSettingsMessage>();
};

}  // namespace Tarnix::Game
