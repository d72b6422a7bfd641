/*
 * Gives screens their shared texts through named functions, so that a key is written in one place.
 * Nearly all of them pass a fixed key to `Text`, which asks the string table anew, so a caller
 * that keeps the result won't see a later change of the table. Placeholders such as {0} come back
 * unfilled, and filling them is the caller's part. A key must match its table entry to the letter:
 * a mistyped one still compiles and shows as an empty text. The functions are inline because
 * several source files include their definitions.
 */
#pragma once

#include <string>

/// The texts that several screens share, looked up in the string table on every call.
namespace Tarnix::Game::AppSharedStrings {

// Formats that are the same in every language
inline std::string AddValueString() {
  // A value of 5 reads "+5". The plus is part of the format, so -5 would read "+-5".
  return "+{0}";
}
inline std::string MultiplyValueString() {
  // A factor of 3 reads "x3".
  return "x{0}";
}
// Its text equals that of `MultiplyValueString`, but the two are separate: changing one leaves the
// other as it is.
inline std::string PackageItemAmountFormat() {
  return "x{0}";
}
// The amount alone, without a sign: 250 reads "250".
inline std::string CurrencyShopItemAmountFormat() {
  return "{0}";
}

/// The text as it stands in the table, with its placeholders; empty for an unknown key.
std::string Text(const char* key);

// clang-format off
// The question before quitting
inline std::string RootBackButtonHeader() { return Text("ANDROID:BACK_BUTTON:ROOT:HEADER"); }
inline std::string RootBackButtonBody() { return Text("ANDROID:BACK_BUTTON:ROOT:BODY"); }
inline std::string RootBackButtonCancel() { return Text("ANDROID:BACK_BUTTON:ROOT:CANCEL"); }
inline std::string RootBackButtonExit() { return Text("ANDROID:BACK_BUTTON:ROOT:EXIT"); }

// General
inline std::string GeneralLevelInsufficient() { return Text("GENERAL_TEXT:LEVEL_INSUFFICIENT"); }
// This key is the one above with _MESSAGE added, yet the two are separate entries: neither falls
// back to the other.
inline std::string GeneralLevelInsufficientMessage() {
  return Text("GENERAL_TEXT:LEVEL_INSUFFICIENT_MESSAGE");
}
inline std::string GeneralErrorMessageHeader() { return Text("GENERAL_TEXT:ERROR_MESSAGE_HEADER"); }
inline std::string GeneralTextContinue() { return Text("GENERAL_TEXT:CONTINUE"); }
// The prefix here is GENERAL_WORD, not GENERAL_TEXT as in the neighbouring keys. It is part of the
// key, so aligning it means changing the table too.
inline std::string GeneralTextPlayNow() { return Text("GENERAL_WORD:PLAY_NOW"); }
inline std::string GeneralTextCongratulations() { return Text("GENERAL_TEXT:CONGRATULATIONS"); }
inline std::string GeneralFacebookConnectText() { return Text("GENERAL_TEXT:FACEBOOK_CONNECT"); }
inline std::string GeneralTextOk() { return Text("GENERAL_TEXT:OK"); }
// The level is not passed in here: the caller puts it into the returned format.
inline std::string GeneralLevelFormat() { return Text("GENERAL_TEXT:LEVEL_FORMAT"); }
inline std::string GeneralLevelShortFormat() { return Text("GENERAL_TEXT:LEVEL_SHORT_FORMAT"); }
// The capitalised form is an entry of its own, so callers needn't change the case themselves,
// which goes wrong in some languages.
inline std::string GeneralLevelShortFormatCapitalized() {
  return Text("GENERAL_TEXT:LEVEL_SHORT_FORMAT_CAPITALIZED");
}
inline std::string GeneralGuest() { return Text("GENERAL_TEXT:GUEST"); }
// `DefaultUserName` reads the same entry, so a new wording shows in both places.
inline std::string GeneralMe() { return Text("GENERAL_TEXT:ME"); }
inline std::string GeneralProgress() { return Text("GENERAL_TEXT:PROGRESS"); }
inline std::string GeneralYouGotBingoText() { return Text("GENERAL_TEXT:YOU_GOT_BINGO"); }
inline std::string GeneralCouldNotFindRoomError() {
  return Text("GENERAL_TEXT:COULD_NOT_FIND_ROOM_ERROR");
}
inline std::string GeneralRoomExpired() { return Text("GENERAL_TEXT:ROOM_EXPIRED"); }
inline std::string GeneralErrorCouldNotCollectDailyBonus() {
  return Text("GENERAL_TEXT:COULD_NOT_COLLECT_DAILY_BONUS_ERROR");
}
inline std::string TimeExpired() { return Text("TIME:EXPIRED"); }
inline std::string AppVersionFormat() { return Text("APP_VERSION_STRING:FORMAT"); }
// The link itself is a table entry, so it can change without a change of code. It is empty if the
// entry is missing, which a caller should check before opening it.
inline std::string HelpTOSURL() { return Text("APP_HELP:TERMS_LINK:URL"); }
inline std::string HelpPrivacyURL() { return Text("APP_HELP:PRIVACY_LINK:URL"); }

// Lobby, rooms and world map
inline std::string MoreTicketsInTime() { return Text("MORE_TICKETS_IN_TIME:LABEL"); }
inline std::string RoomDownloadingMessage() { return Text("ROOM_DOWNLOADING:MESSAGE"); }
inline std::string RoomDownloadProgress() { return Text("ROOM_DOWNLOADING:PACKAGE_PROGRESS"); }
inline std::string WorldMapWorldUnlockMessageLabel() {
  return Text("WORLD_MAP:WORLD_UNLOCK_MESSAGE:LABEL");
}
inline std::string FeaturedRoomUnlockMessageLabel() {
  return Text("WORLD_MAP:FEATURED_ROOM_UNLOCK_MESSAGE:LABEL");
}
// The texts with and without a featured room are two entries, and the caller chooses between them.
inline std::string NoFeaturedRoomUnlockMessageLabel() {
  return Text("WORLD_MAP:NO_FEATURED_ROOM_UNLOCK_MESSAGE:LABEL");
}
// The dialog's text is separate from the label above, so each can be worded for its own space.
inline std::string NoFeaturedRoomDialogText() {
  return Text("WORLD_MAP:NO_FEATURED_ROOM_DIALOG_TEXT");
}

// The round and its rewards
inline std::string PlayerGotBingoTextFormatGeneral() {
  return Text("SIMULATED_PLAYERS:GENERAL_BINGO");
}
inline std::string ExtraBallsMessageText() { return Text("EXTRA_BALLS_MESSAGE:TEXT"); }
inline std::string PreBingoGameMessageText() { return Text("PRE-BINGO_GANE_MESSAGE:LABEL"); }
inline std::string NoMoreBingoMessageString() { return Text("NO_MORE_BINGO_MESSAGE:TEXT"); }
inline std::string OutOfBallsMessageString() { return Text("OUT_OF_BALLS_MESSAGE:TEXT"); }
inline std::string GameExitConfirmDialogHeader() { return Text("GAME_EXIT_CONFIRM_DIALOG:HEADER"); }
inline std::string GameExitConfirmDialogMessage() {
  return Text("GAME_EXIT_CONFIRM_DIALOG:MESSAGE");
}
// Both buttons of this dialog have their own entries and don't follow the general texts such as
// `GeneralTextOk`.
inline std::string GameExitConfirmPositiveButton() {
  return Text("GAME_EXIT_CONFIRM_DIALOG:POSITIVE_BUTTON:TEXT");
}
inline std::string GameExitConfirmNegativeButton() {
  return Text("GAME_EXIT_CONFIRM_DIALOG:NEGATIVE_BUTTON:TEXT");
}
inline std::string GemUnlockMoreMysteryChests() {
  return Text("POST_BINGO_REWARDS_DIALOG:MYSTERY_CHEST_REWARD:BUTTON:BUY_MORE");
}

// Shop and purchases
inline std::string PowerUpPurchaseDescription() {
  return Text("POWERUP_PURCHASE_DESCRIPTION:TEXT");
}
inline std::string KeyPurchaseDescription() { return Text("KEY_PURCHASE_DESCRIPTION:TEXT"); }
inline std::string CoinPurchaseDescription() { return Text("COIN_PURCHASE_DESCRIPTION:TEXT"); }
inline std::string GemPurchaseDescription() { return Text("GEM_PURCHASE_DESCRIPTION:TEXT"); }
// Unlike its neighbours, this key has no PURCHASE in it. Keys can't be derived from the function
// names, so look them up here.
inline std::string RewardGroupBundlePurchaseDescription() {
  return Text("REWARD_GROUP_BUNDLE_DESCRIPTION:TEXT");
}
inline std::string TicketPurchaseDescription() { return Text("TICKET_PURCHASE_DESCRIPTION:TEXT"); }
inline std::string CurrencyPurchaseErrorHeader() { return Text("CURRENCY_SHOP:ERROR:HEADER"); }
inline std::string CurrencyPurchaseErrorBody() { return Text("CURRENCY_SHOP:ERROR:BODY"); }
// This dialog has its own text for continuing; a change to `GeneralTextContinue` doesn't reach it.
inline std::string CurrencyPurchaseErrorButtonText() {
  return Text("CURRENCY_SHOP:ERROR:CONTINUE_BUTTON:LABEL");
}

// Quests
inline std::string QuestXpromoIncompleteProgressText() {
  return Text("ACHIEVEMENTS_ROW_VIEW:XPROMO_INCOMPLETE:LABEL");
}
// The functions say quest where their keys say achievement, so search the table for ACHIEVEMENT to
// find these texts.
inline std::string QuestIntroGoButton() {
  return Text("ACHIEVEMENT_NEW_GOAL_DIALOG:GO_BUTTON:LABEL");
}
inline std::string QuestIntroOkButton() {
  return Text("ACHIEVEMENT_NEW_GOAL_DIALOG:OK_BUTTON:LABEL");
}
inline std::string QuestIntroTimerExpiredText() {
  return Text("ACHIEVEMENT_NEW_GOAL_DIALOG:TIMER_EXPIRED:TEXT");
}
// Here and in the info label below, the caller fills in whatever placeholders the entry has.
inline std::string QuestCompleteRewardLabelFormat() {
  return Text("ACHIEVEMENTS_COMPLETE_DIALOG:REWARD:LABEL");
}
inline std::string QuestCompleteInfoLabelFormat() {
  return Text("ACHIEVEMENTS_COMPLETE_DIALOG:INFO:LABEL");
}

// Mini-games and collections
inline std::string ScratcherHUDLockedText() { return Text("SCRATCHER_HUD:LOCKED_TEXT"); }
inline std::string ScratcherHUDCollectText() { return Text("SCRATCHER_HUD:COLLECT_TEXT"); }
inline std::string CollectiblesDialogHeader() {
  return Text("COLLECTIBLES_DIALOG:COLLECTION_NAME");
}

// Profile and friends
inline std::string DefaultUserName() { return Text("GENERAL_TEXT:ME"); }
inline std::string FbProfileConnectMessage() { return Text("PROFILE_DIALOG:NO_FBCONNECT:MESSAGE"); }
// Apart from `TournamentNoRankLabel`, which has its own entry; a new wording for a missing rank
// has to be made in both.
inline std::string ProfileNoRankLabel() { return Text("PROFILE_DIALOG:NO_RANK:LABEL"); }
// The header is read from the purchase confirmation's entry, while the message below has an entry
// for invitations. A new wording of the purchase header therefore shows here too.
inline std::string InvitationConfirmationHeader() {
  return Text("PURCHASE_CONFIRMATION_DIALOG:HEADER");
}
inline std::string InvitatoinConfirmationMessage() {
  return Text("INVITE_CONFIRMATION_DIALOG:MESSAGE");
}
inline std::string InviteSingleUserHeader() { return Text("INVITE_FB_DIALOG:HEADER"); }
inline std::string InviteSingleUserMessage() { return Text("INVITE_FB_DIALOG:MESSAGE"); }
inline std::string SocialGiftItemDescriptionFormat() {
  return Text("SOCIAL:GIFT_ITEM_DESCRIPTION:LABEL");
}
inline std::string FriendProfileDialogHeader() { return Text("FRIEND_PROFILE_DIALOG:HEADER"); }
inline std::string FriendProfileCollectionPogressPercentage() {
  return Text("FRIEND_PROFILE_DIALOG:COLLECTION_PROGRESS_PERCENTAGE:LABEL");
}
inline std::string SocialFriendRowGiftDescriptionFormat() {
  return Text("SOCIAL:GIFT_RECEIVED_DESCRIPTION:LABEL");
}
// Received and accepted gifts have separate formats; the row picks one by the gift's state.
inline std::string SocialFriendRowGiftAcceptedDescriptionFormat() {
  return Text("SOCIAL:GIFT_ACCEPTED_DESCRIPTION:LABEL");
}
inline std::string SocialFriendRowButtonEnabledDescription() {
  return Text("SOCIAL:GIFT_RECEIVED_BUTTON_ENABLED:LABEL");
}
// The counterpart of the enabled text above. Nothing here knows the button's state, so the caller
// must switch the text along with it.
inline std::string SocialFriendRowButtonDisabledDescription() {
  return Text("SOCIAL:GIFT_RECEIVED_BUTTON_DISABLED:LABEL");
}
inline std::string SocialFriendRowRequestDescriptionInfo() {
  return Text("SOCIAL:REQUEST_DESCRIPTION:LABEL");
}
inline std::string SocialFriendRowSendButtonLabel() {
  return Text("SOCIAL_ROW_VIEW:SEND_BUTTON:LABEL");
}
// Replaces the send label once the row's item is sent; the change is the caller's to make.
inline std::string SocialFriendRowSentButtonLabel() {
  return Text("SOCIAL_ROW_VIEW:SEND_BUTTON_SENT:LABEL");
}
inline std::string SocialFriendRowIgnoreButtonLabel() {
  return Text("SOCIAL_ROW_VIEW:IGNORE_BUTTON:LABEL");
}
// The done form is keyed IGNORE_DONE_BUTTON, whereas the sent one above is SEND_BUTTON_SENT: the
// two pairs don't follow one pattern.
inline std::string SocialFriendRowIgnoredButtonLabel() {
  return Text("SOCIAL_ROW_VIEW:IGNORE_DONE_BUTTON:LABEL");
}
inline std::string SocialFriendRowDescriptionIgnored() {
  return Text("SOCIAL_ROW_VIEW:DESCRIPTION_IGNORED:LABEL");
}
inline std::string SocialFriendRowDescriptionSent() {
  return Text("SOCIAL_ROW_VIEW:DESCRIPTION_SENT:LABEL");
}
inline std::string SocialAppRequestLimitReachedBody() {
  return Text("APP_REQUEST_LIMIT_REACHED_DIALOG:BODY");
}
inline std::string SocialAppRequestNoFriendsBody() { return Text("APP_REQUEST_NO_FRIENDS:BODY"); }
inline std::string SocialAppRequestFbNotConnectedBody() {
  return Text("SOCIAL:FB_NOT_CONNECTED:ERROR_MESSAGE:LABEL");
}

// Tournaments
inline std::string TournamentPregameRoundHeaderLabel() {
  return Text("TOURNAMENT_PREGAME:ROUND_HEADER:LABEL");
}
inline std::string TournamentPregameRoundUnlockedLabel() {
  return Text("TOURNAMENT_PREGAME:ROUND_UNLOCKED:LABEL");
}
// Shares the pregame prefix with the unlocked text above, although the function's name leaves the
// pregame out.
inline std::string TournamentRoundLockedLabel() {
  return Text("TOURNAMENT_PREGAME:ROUND_LOCKED:LABEL");
}
inline std::string TournamentHasExpired() {
  return Text("TOURNAMENT_PREGAME:MESSAGE_VIEW:TOURNAMENT_EXPIRED");
}
inline std::string TournamentNoRankLabel() { return Text("TOURNAMENT:NO_RANK:LABEL"); }
inline std::string TournamentHeaderTitle() { return Text("TOURNAMENT_DIALOG:HEADER"); }
// The round header after a game is not the pregame one, so the two can be worded differently.
inline std::string TournamentPostBingoRoundHeader() {
  return Text("TOURNAMENT:POST_BINGO_REWARDS:ROUND_HEADER");
}
inline std::string TournamentLeaderboardNotInCurrentTournament() {
  return Text("LEADERBOARD_USER_ROW:USER_NOT_IN_CURRENT_TOURNAMENT:MESSAGE");
}
// Current and previous tournaments have separate messages, so the caller must know which
// leaderboard it shows.
inline std::string TournamentLeaderboardNotInPreviousTournament() {
  return Text("LEADERBOARD_USER_ROW:USER_NOT_IN_PREVIOUS_TOURNAMENT:MESSAGE");
}
inline std::string FlashTournamentAlmostExpiredBeforeGameDescription() {
  return Text("FLASH_TOURNAMENT:ALMOST_EXPIRED_BEFORE_GAME_DESCRIPTION");
}
inline std::string FlashTournamentHeaderName() { return Text("FLASH_TOURNAMENT:HEADER_NAME"); }
// The header's name and its title are two entries, with keys that differ after FLASH_TOURNAMENT:
// HEADER_NAME and HEADER:TOURNAMENT.
inline std::string FlashTournamentHeaderTitle() {
  return Text("FLASH_TOURNAMENT:HEADER:TOURNAMENT");
}
inline std::string FlashTournamentRewardsHeaderName() {
  return Text("FLASH_TOURNAMENT:REWARDS:HEADER");
}
inline std::string FlashTournamentRewardsTitle() { return Text("FLASH_TOURNAMENT:REWARDS:TITLE"); }
inline std::string SuperTournamentHeaderTitle() {
  return Text("SUPER_TOURNAMENT:HEADER:TOURNAMENT");
}
// Super and flash tournaments share no entries, so a change to the rewards title of one has to be
// repeated for the other.
inline std::string SuperTournamentRewardsTitle() { return Text("SUPER_TOURNAMENT:REWARDS:TITLE"); }
inline std::string TournamentInactiveDialogHeaderText() {
  return Text("TOURNAMENT:INACTIVE_DIALOG:HEADER_TEXT");
}
inline std::string TournamentInactiveDialogBodyText() {
  return Text("TOURNAMENT:INACTIVE_DIALOG:BODY_TEXT");
}
inline std::string TournamentInactiveDialogButtonText() {
  return Text("TOURNAMENT:INACTIVE_DIALOG:BUTTON_TEXT");
}
// This key has INACTIVE without _DIALOG, so it stands apart from the three dialog texts above.
inline std::string TournamentInactiveLoadingText() {
  return Text("TOURNAMENT:INACTIVE:LOADING_TEXT");
}
// clang-format on

}  // namespace Tarnix::Game::AppSharedStrings
