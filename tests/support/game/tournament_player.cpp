/*
 * Drives a regular tournament's hub, the flash tournament's dialogs around it and the two name
 * dialogs by tapping widgets at slash-separated paths. Each step waits for its dialog before
 * tapping in it. PlayTournament starts with WaitForTournamentHub, which in turn calls
 * CloseBracketNews at each look, so a bracket's closing news can't hold up the way to the hub.
 */
#include "base/format.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/game_player.h"

// The player's words for a regular tournament's hub and its name dialogs.
namespace Tarnix::Testing {

namespace {

constexpr char kHub[] = "tournament_hub_dialog";
constexpr char kPlay[] = "tournament_hub_dialog/Panel/Body/Actions/Play";
constexpr char kPay[] = "tournament_hub_dialog/Panel/Body/Actions/Replay";
constexpr char kGrandPrize[] = "tournament_grand_prize_dialog";
constexpr char kNameEntry[] = "tournament_enter_name_view";
constexpr char kNameConfirm[] = "tournament_name_confirm_dialog";
constexpr char kBracketOver[] = "flash_tournament_bracket_over_dialog";
constexpr char kFlashIntro[] = "flash_tournament_intro_dialog";
constexpr char kFlashPrizes[] = "flash_tournament_reward_dialog";

}  // namespace

// Returns true only when the news was there and has been closed. News whose button can't be tapped
// yet gives false at once, without waiting, so a polling caller simply tries again.
bool GamePlayer::CloseBracketNews() {
  const std::string later = Format("{0}/Panel/Body/Buttons/Close", kBracketOver);
  // It is looked for at every glance of a round: whether it is there at all is far cheaper to see.
  if (Sight::Named(kBracketOver).empty() || !Sees(kBracketOver) || !CanTap(later)) return false;
  Tap(later);
  WaitUntilGone(kBracketOver);
  return true;
}

void GamePlayer::CloseTheStartsNotices() {
  constexpr char kCollect[] = "flash_tournament_collect_reward_dialog";
  // All six rounds run even when nothing shows, since closing one notice may uncover another or
  // one may come late.
  for (int tries = 0; tries < 6; ++tries) {
    Wait(0.5);
    for (const char* notice : {kBracketOver, kFlashIntro, kGrandPrize}) {
      if (!Sees(notice)) continue;
      Tap(std::string(notice) + "/Panel/Close");
      WaitUntilGone(notice);
    }
    if (Sees("collection_levels_intro_dialog")) CloseCollectionLevelsIntro();
    if (Sees(kCollect)) {
      Tap(std::string(kCollect) + "/Panel/Body/Collect");
      WaitUntilGone(kCollect);
    }
  }
}

bool GamePlayer::SeesTheWholeHub(std::string_view shot) {
  Wait(1.0);
  // The picture is taken before the checks, so there is one even when the answer is false.
  Screenshot(shot);
  return Sees(Format("{0}/Panel/Header/FlashTournamentInfoContainer", kHub)) &&
         Sees(Format("{0}/Panel/Body/ScoreBar/teams_info_canvas", kHub));
}

void GamePlayer::OpenTheTournamentWorld() {
  Tap("lobby_hud_view/WorldMap/Tournament");
  WaitFor("lobby_hud_view/Room/Play");
  Wait(1);
}

void GamePlayer::EnterTheFlashRoom(std::string_view room) {
  FindRoom(room);
  Tap("lobby_hud_view/Room/Play");
  WaitFor(kFlashPrizes, 30);
  Tap(Format("{0}/Panel/Close", kFlashPrizes));
}

void GamePlayer::WaitForTournamentHub() {
  WaitFor(kHub, 30);
  // The condition acts as well as looks: each check first closes bracket news. Either button will
  // do, as PlayTournament picks between them.
  WaitUntil(
      "the hub's buttons",
      [this] {
        CloseBracketNews();
        return CanTap(kPlay) || CanTap(kPay);
      },
      20);
}

void GamePlayer::PlayTournament() {
  WaitForTournamentHub();
  // The grand prize shows once per tournament, over the hub as it opens.
  for (int look = 0; look < 25; ++look) {
    // 25 looks, 0.1 apart, give the prize about 2.5 to appear; its absence is no failure.
    Wait(0.1);
    if (!Sees(kGrandPrize)) continue;
    Wait(0.5);
    Tap(Format("{0}/Panel/Close", kGrandPrize));
    WaitUntilGone(kGrandPrize);
  }
  Tap(CanTap(kPlay) ? kPlay : kPay);
}

void GamePlayer::ChooseTournamentName(std::string_view name) {
  WaitFor(kNameEntry, 20);
  Wait(0.4);
  Type(Format("{0}/Panel/Body/Field", kNameEntry), name);
  Tap(Format("{0}/Panel/Body/Buttons/Submit", kNameEntry));
  // Submitting the name brings up a second dialog, and the method returns only once that one is
  // gone.
  WaitFor(kNameConfirm, 20);
  Wait(0.4);
  Tap(Format("{0}/Panel/Close", kNameConfirm));
  WaitUntilGone(kNameConfirm);
}

}  // namespace Tarnix::Testing
