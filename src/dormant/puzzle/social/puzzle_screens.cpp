/*
 * Builds sample messages, hands them to the dialogs' controllers and presents each dialog at once,
 * behind a guard that ignores a press while the same screen is on its way or up. The inbox, the
 * friend selection and the promotion go through their controllers' Present; the leaderboard loads
 * its own prefab and is filled in the load's callback. Weak references to the presenters guard the
 * first two, a load request and then a weak dialog guard the leaderboard, and a flag guards the
 * promotion. OnWake's subscription is what lowers that flag, so it has to be in place before the
 * first promotion is shown.
 */
#include "dormant/puzzle/social/puzzle_screens.h"

#include "base/format.h"
#include "dormant/puzzle/energy/out_of_energy_promotions.h"
#include "dormant/puzzle/social/levels_leaderboard.h"
#include "dormant/puzzle/social/puzzle_inbox.h"
#include "dormant/puzzle/social/puzzle_social.h"
#include "protocol/messages/core/user/friends.gen.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"
#include "ui/views/view_load_request.h"
#include "ui/views/view_manager_extensions.h"

namespace Tarnix::Puzzle::Gems {
namespace {

// Fetched from the promotion's own folder, never baked into content.
constexpr char kOptionalTitleImage[] = "title.png";
constexpr char kOptionalIconImage[] = "icon.png";

// The appId serves as folder, id and handler at once: "com.tarnix.lanterncove" gives the imagePath
// "promotions/com.tarnix.lanterncove". It is copied each time rather than moved, since later lines
// still read it.
Ref<OutOfEnergyPromotionMessage> Promotion(int priority, std::string gameName, std::string appId) {
  const auto promotion = New<OutOfEnergyPromotionMessage>();
  promotion->priority = priority;
  promotion->gameName = std::move(gameName);
  // Pictures that the scene can't fetch: the dialog shows its own stand-ins.
  promotion->imagePath = "promotions/" + appId;
  promotion->titleImage = kOptionalTitleImage;
  promotion->iconImage = kOptionalIconImage;
  promotion->appId = appId;
  promotion->appHandler = appId;
  promotion->installUrl = "market://details?id=" + appId;
  return promotion;
}

/// The scene's promotions, as the server would send them.
Ref<OutOfEnergyPromotionDictionaryMessage> ScenePromotions() {
  const auto promotions = New<OutOfEnergyPromotionDictionaryMessage>();
  promotions->data.Add("lantern_cove", Promotion(5, "Lantern Cove", "com.tarnix.lanterncove"));
  promotions->data.Add("orchard_rush", Promotion(3, "Orchard Rush", "com.tarnix.orchardrush"));
  promotions->data.Add("starfall_solitaire",
                       Promotion(8, "Starfall Solitaire", "com.tarnix.starfallsolitaire"));
  return promotions;
}

Ref<ReceivedRequestMessage> HelpRequest(std::string name, int time) {
  const auto request = New<ReceivedRequestMessage>();
  // Built before the name is moved away on the next line; the other way round the id would lose
  // its name. "Tobias" gives "request_Tobias".
  request->requestId = "request_" + name;
  request->senderName = std::move(name);
  request->receivedTime = time;
  return request;
}

Ref<GiftMessage> Life(std::string name, int time) {
  const auto gift = New<GiftMessage>();
  // As in HelpRequest, the id has to be made while the name still holds its text.
  gift->giftId = "gift_" + name;
  gift->senderFBName = std::move(name);
  gift->receivedTime = time;
  gift->itemQuantity = 1;
  return gift;
}

Ref<IFBUserProfile> Friend(std::string fbuid, std::string name) {
  const auto profile = New<FacebookFriendPlayingGameMessage>();
  profile->fbuid = std::move(fbuid);
  profile->fbName = std::move(name);
  return profile;
}

/// Queued, loading or up.
bool IsUnderWay(const Weak<UI::ViewPresenter>& screen) {
  // A screen that was never opened and one whose presenter has been released both lock to null,
  // and so count as not under way.
  const auto shown = screen.Lock();
  return shown && shown->UnderWay();
}

}  // namespace

REGISTER_TYPE(PuzzleScreens);

void PuzzleScreens::Describe(Fields<PuzzleScreens>& fields) {
  fields.Method("ShowOutOfEnergyPromotion", &PuzzleScreens::ShowOutOfEnergyPromotion);
  fields.Method("ShowInbox", &PuzzleScreens::ShowInbox);
  fields.Method("ShowLevelsLeaderboard", &PuzzleScreens::ShowLevelsLeaderboard);
  fields.Method("ShowFriendSelection", &PuzzleScreens::ShowFriendSelection);
}

void PuzzleScreens::OnWake() {
  // The event belongs to the controller's class, not to one controller, so this one subscription
  // serves every promotion, though each press makes a new controller.
  _promotionClosed =
      Energy::OutOfEnergyPromotionsViewController::OnOutOfEnergyPromotionsDialogClosed().Subscribe(
          Bind(this, [this] { _promotionUnderWay = false; }));
}

void PuzzleScreens::ShowOutOfEnergyPromotion() {
  if (_promotionUnderWay) return;
  // A fresh model each time, as at the next start of a game: the choice moves on.
  Energy::OutOfEnergyPromotions::Instance()->Dispose();
  // Set after the disposal and through Instance() again, so that the data isn't thrown away with
  // the model that was just disposed of.
  Energy::OutOfEnergyPromotions::Instance()->SetData(ScenePromotions());

  const auto controller = New<Energy::OutOfEnergyPromotionsViewController>();
  controller->prefabName = "out_of_energy_promotions_dialog";
  controller->descriptionText =
      "Out of energy? While it refills, try {0}, another game from our studio.";
  controller->playText = "Play";
  controller->installText = "Install";
  // Noted before it is queued: a dialog that can't be made says so at once, as the queue takes it.
  _promotionUnderWay = controller->Promotion() != nullptr;
  // With no promotion to offer the flag has stayed false, so a later press isn't blocked by a
  // dialog that never opened.
  Energy::OutOfEnergyPromotionsViewController::Present(controller, UI::ViewPresentation::Immediate);
}

// Hands the controller its rows ready-made, so it doesn't build them from the gifting model.
// Sorted with the latest first they run Rosalind at 300, Marguerite's life at 200 and Tobias at
// 100, and the predicate marks just Rosalind's request as one for gate help.
void PuzzleScreens::ShowInbox() {
  if (IsUnderWay(_inbox)) return;
  const auto inbox = New<PuzzleInboxController>();
  // Both layouts name one prefab, so the same dialog opens whichever way the device is held.
  inbox->prefabName = inbox->landscapePrefabName = "puzzle_inbox_dialog";
  inbox->rowPrefabName = inbox->landscapeRowPrefabName = "puzzle_inbox_row";
  inbox->maxRowsToDisplay = 20;
  inbox->shouldShowInviteButton = true;
  // The rows that the friends' news would give.
  inbox->SetData(PuzzleInboxRowData::ListFromRequestsAndGifts(
      {HelpRequest("Tobias", 100), HelpRequest("Rosalind", 300)}, {Life("Marguerite", 200)}, true,
      [](const ReceivedRequestMessage& request) { return request.senderName == "Rosalind"; }));
  // Held weakly: this object doesn't keep the controller alive, and once it is released the guard
  // above lets the inbox open again.
  _inbox = inbox;
  PuzzleInboxController::Present(inbox, UI::ViewPresentation::Immediate);
}

void PuzzleScreens::ShowLevelsLeaderboard() {
  // Once, however many fingers pressed the button in one frame.
  if (_leaderboardLoad && _leaderboardLoad->IsLoading()) return;
  // A dialog that is being destroyed can still be locked for a while, so a doomed one doesn't
  // count as up.
  if (const auto shown = _leaderboard.Lock(); shown && !shown->Owner().IsDoomed()) return;
  _leaderboardLoad = UI::ViewManagerExtensions::Create<UI::Dialog>(
      UI::ViewManagerRegistry::MainViewManager(), "levels_leaderboard_dialog",
      Bind(this, [this](UI::Dialog& dialog) {
        const auto view = dialog.GetComponent<Levels::LevelsLeaderboardView>();
        // With nothing to rank it would stand unseen in its manager for good.
        if (!view) return dialog.HideAsBare("The levels leaderboard", "levels_leaderboard_dialog");
        // Noted only once the view is found, so that a dialog without one doesn't block the next
        // press.
        _leaderboard = Ref<UI::Dialog>(&dialog);
        const auto board = New<Levels::LevelsLeaderboardController>(view);
        board->levelId = 1;
        // Falls between Rosalind's 4650 and Marguerite's 4200, so the player has friends both
        // above and below.
        board->myScore = 4400;
        board->fakeScores.Add("rosalind", {"Rosalind Hart", 4650, "profile_avatar_default"});
        board->fakeScores.Add("marguerite", {"Marguerite Ames", 4200, "profile_avatar_default"});
        board->fakeScores.Add("tobias", {"Tobias Wren", 3900, "profile_avatar_default"});
        board->showFBRewardView = true;
        board->fbReward = 25;
        board->Initialize();
        view->Configure(board);
        // The label may be absent from the template, but where it exists it must carry a
        // FontController.
        if (const auto level = dialog.Owner().FindChild("Panel/Body/Level")) {
          level->GetComponent<UI::FontController>()->SetText("Level 1");
        }
        // Shown last, when the board is configured, so the dialog doesn't appear half filled.
        dialog.Show();
      }));
}

void PuzzleScreens::ShowFriendSelection() {
  if (IsUnderWay(_friendSelection)) return;
  const auto friends = New<PuzzleSocialController>();
  friends->prefabName = friends->landscapePrefabName = "puzzle_social_dialog";
  friends->rowPrefabName = friends->landscapeRowPrefabName = "puzzle_social_row";
  // Assigns the whole list rather than adding to it. The controller calls this on first use and
  // again after a Clear, so each load gives the same five friends.
  friends->loadData = [](std::vector<Ref<IFBUserProfile>>& list) {
    list = {Friend("fb_rosalind", "Rosalind Hart"), Friend("fb_tobias", "Tobias Wren"),
            Friend("fb_marguerite", "Marguerite Ames"), Friend("fb_ines", "Ines Calloway"),
            Friend("fb_peregrine", "Peregrine Holt")};
  };
  // Sends nothing, just says what was chosen. The controller calls it with at least one id, so the
  // text needs no case for zero: one id gives "1 friend", three give "3 friends".
  friends->sendAction = [](const std::vector<std::string>& fbuids) {
    UI::MessageViewController::Present(
        {
            .header = "Lives sent",
            .message = fbuids.size() == 1
                           ? "You sent a life to 1 friend."
                           : Format("You sent a life to {0} friends.", fbuids.size()),
        },
        UI::ViewPresentation::Immediate);
  };
  _friendSelection = friends;
  PuzzleSocialController::Present(friends, UI::ViewPresentation::Immediate);
}

}  // namespace Tarnix::Puzzle::Gems
