/*
 * Shows the results of a bingo round by filling labels from a data source and steering an animator
 * graph through its parameters and triggers. Control runs in a circle: the graph's state entries
 * come back as calls on the delegate, and button presses and finished purchases set the triggers
 * that move the graph on. OnWake must run first, since it keeps the template's texts and hooks the
 * states; Configure then stores the delegate and the data source, and OnViewShowBegin hands the
 * round's values to the graph. The view is reused from round to round, so Configure sets or resets
 * whatever an earlier round may have changed.
 */
#include "game/bingo/post_game/post_game_reward_view.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/format.h"
#include "base/log.h"
#include "engine/authoring/fields.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/image.h"
#include "engine/ui/text_graphic.h"
#include "game/bingo/post_game/post_game_sounds.h"
#include "game/bingo/round/bingo_game_result.h"
#include "ui/animation/animator_state_machine_adapter.h"
#include "ui/text/font_controller.h"
#include "ui/tweens/tween_controller.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Game::Bingo {

using namespace UI;
using enum AnimatorStateEventBitmask;

namespace {

// Shared by the continue button and a successful chest purchase, so the graph leaves its state the
// same way after either.
constexpr char kContinuePressed[] = "ContinuePressed";

void LoadSprite(const Ref<Image>& image, const std::string& name) {
  if (image) Core::SpriteBehaviourExtensions::AsyncLoadSprite(image, name, nullptr, true, true);
}

/// A room without a host character draws nothing there, rather than a blank square.
void LoadCharacter(const Ref<Image>& image, const std::string& name) {
  if (!image) return;
  // Set both ways on purpose: a round with a character must switch the image back on after a round
  // without one switched it off.
  image->SetEnabled(!name.empty());
  LoadSprite(image, name);
}

}  // namespace

// The strings are the names under which the template's parts are bound, so a string must change
// together with the template, while a member can be renamed alone. The required labels and
// containers are used below without null checks; making one optional means adding a check wherever
// it is used.
void PostGameRewardView::Describe(Fields<PostGameRewardView>& fields) {
  using V = PostGameRewardView;
  fields.Required("bingoCalledNumberText", &V::_bingoCalledNumberText);
  fields.Required("bingoCalledDescriptionText", &V::_bingoCalledDescriptionText);
  fields.Required("numberDaubsText", &V::_numberDaubsText);
  fields.Required("numberBingosLabel", &V::_numberBingosLabel);
  fields.Required("cardsBingoedLabel", &V::_cardsBingoedLabel);
  fields.Required("cardsBingoedDescriptionLabel", &V::_cardsBingoedDescriptionLabel);
  fields.Required("mysteryChestsEarnedText", &V::_mysteryChestsEarnedText);
  fields.Required("keysToSpendToUnlockText", &V::_keysToSpendToUnlockText);
  fields.Required("gemChestsLockedText", &V::_gemChestsLockedText);
  fields.Required("gemChestsToUnlockText", &V::_gemChestsToUnlockText);
  fields.Required("gemsToSpendToUnlockText", &V::_gemsToSpendToUnlockText);
  fields.Required("characterImage", &V::_characterImage);
  fields.Required("needMoreKeysCharacterImage", &V::_needMoreKeysCharacterImage);
  fields.Required("rewardContainer", &V::_rewardContainer);
  fields.Required("collectibleContainer", &V::_collectibleContainer);
  fields.Required("tournamentRoundText", &V::_tournamentRoundText);
  fields.Required("tournamentRoundScoreText", &V::_tournamentRoundScoreText);
  fields.Required("rewardAnimationStartTransform", &V::_rewardAnimationStartTransform);
  fields.Required("mysteryChestRewardAnimationStartTransform",
                  &V::_mysteryChestRewardAnimationStartTransform);
  fields.Required("moreKeysRewardedVideoContainer", &V::_moreKeysRewardedVideoContainer);
  fields.Required("moreKeysRewardedVideoButtonLabel", &V::_moreKeysRewardedVideoButtonLabel);
  fields.Required("extraChestsContainer", &V::_extraChestsContainer);
  fields.Required("extraChestsRewardedVideoContainer", &V::_extraChestsRewardedVideoContainer);
  fields.Required("extraChestsLabel", &V::_extraChestsLabel);
  fields.Required("extraChestsTweenController", &V::_extraChestsTweenController);
  fields.Required("specialHeaderLabel", &V::_specialHeaderLabel);
  fields.Required("specialBannerLabel", &V::_specialBannerLabel);
  fields.Required("specialImageContainer", &V::_specialImageContainer);
  fields.Required("specialRewardContainer", &V::_specialRewardContainer);
  fields.Required("specialRewardAmountLabel", &V::_specialRewardAmountLabel);
  fields.Required("specialRewardNameLabel", &V::_specialRewardNameLabel);
  fields.Required("specialRewardImage", &V::_specialRewardImage);
  fields.Required("specialMysteryChestInfoContainer", &V::_specialMysteryChestInfoContainer);
  fields.Required("specialMysteryChestLabel", &V::_specialMysteryChestLabel);
  fields.Required("specialMysteryChestTweenController", &V::_specialMysteryChestTweenController);
  // These handlers are registered by name, so a method that no C++ line here calls, such as
  // HandleSkipButtonPressed, is still in use.
  fields.Method("HandleContinueButtonPressed", &V::HandleContinueButtonPressed);
  fields.Method("HandleSkipButtonPressed", &V::HandleSkipButtonPressed);
  fields.Method("HandleOpenKeyMysteryChests", &V::HandleOpenKeyMysteryChests);
  fields.Method("HandleOpenGemMysteryChests", &V::HandleOpenGemMysteryChests);
  fields.Method("HandleMoreKeysButtonPressed", &V::HandleMoreKeysButtonPressed);
  fields.Method("HandleMoreKeysRewardedVideoButtonPressed",
                &V::HandleMoreKeysRewardedVideoButtonPressed);
  fields.Method("HandleExtraChestsAnimationComplete", &V::HandleExtraChestsAnimationComplete);
  // The results' own chests state plays it too, so that the count is whole while they stand.
  fields.Method("PlayExtraChestsAnimation", &V::PlayExtraChestsAnimation);
  fields.Method("HandleLimitedTimeMainDialogClosed", &V::HandleLimitedTimeMainDialogClosed);
}
REGISTER_TYPE(PostGameRewardView);

void PostGameRewardView::OnWake() {
  _adapter = GetComponent<AnimatorStateMachineAdapter>();
  // Taken before the first Configure writes over the labels. Read any later, they could hold a
  // round's own header and banner, which would then pass for the template's.
  _templateSpecialHeader = _specialHeaderLabel->Text();
  _templateSpecialBanner = _specialBannerLabel->Text();
  if (const auto helper = GetComponent<ViewShowHideHelper>()) _viewEvents = helper->Subscribe(this);
  if (!_adapter) return;

  // States are matched by their short name unless a call asks otherwise. SomeBingosOpeningChest is
  // matched as a tag, so more than one state of the graph can carry it and start the flights.
  const auto on = [this](std::string_view state, AnimatorStateEventBitmask event,
                         Delegate<void()> callback, HashType hash = HashType::ShortName) {
    _adapter->AddAnimatorStateCallback(state, event, std::move(callback), hash);
  };
  using V = PostGameRewardView;
  // Its graph steps on while it hides, after its results have ended (`LetGo`): a step then asks
  // nothing, neither a flight, nor the end of results already closed, nor the collection card.
  on("SomeBingosOpeningChest", StateEnter,
     Bind(this,
          [this] {
            if (Configured())
              _viewDelegate->AnimateBingoChestRewardItems(_rewardAnimationStartTransform);
          }),
     HashType::Tag);
  on("CompleteBingoChest", StateEnter, Bind(this, [this] {
       if (Configured()) _viewDelegate->HandleCompleteBingoChest();
     }));
  on("CompletedAll", StateEnter, Bind(this, [this] {
       if (Configured()) _viewDelegate->HandlePostGameComplete();
     }));
  on("MysteryChestOpenNoKeys", StateEnter, Bind(this, &V::HandleNoKeysEntered));
  // Hiding on exit is not tied to Configured(), unlike the showing on entry, so the info is put
  // away even when the state is left after the results have ended.
  on("MysteryChestOpenNoKeys", StateExit, Bind(this, &V::HideMysteryChestSpecialInfo));
  on("MysteryChestClosedIdle", StateEnter, Bind(this, &V::HandleClosedIdleEntered));
  on("MysteryChestClosedIdle", StateExit, Bind(this, &V::HideMysteryChestSpecialInfo));
  // Each of these states starts the chest's reward flights as it is entered. A graph that passes
  // through two of them asks the delegate twice.
  for (const char* idle : {"MysteryChestOpenIdle", "MysteryChestCollectibleOpenIdle",
                           "MysteryChestOpenMoreChestIdle", "MysteryChestCollectibleOpenMoreIdle"})
    on(idle, StateEnter, Bind(this, &V::HandleMysteryChestOpenIdle));
  on("ShowCollectibleDialog", StateEnter, Bind(this, &V::HandleShowCollectibleDialog));
  // A raised stake's round idles in a state of its own, which also says the stake is spent.
  for (const char* idle : {"HighRollerNoBingosIdle", "HighRollerStakeLostIdle"})
    on(idle, StateEnter, Bind(this, [this] {
         if (Configured()) _viewDelegate->HandleSpecialNoBingosIdle();
       }));
}

// Looks at the object itself and not at _adapter, which stays empty until OnWake has run.
bool PostGameRewardView::CameWithItsGraph() const {
  return static_cast<bool>(AnimatorStateMachineAdapter::BesideAnAnimator(*this));
}

void PostGameRewardView::OnDestroy() {
  // The callbacks added in OnWake are bound to this view, so they are taken off the adapter when
  // the view goes.
  if (_adapter) _adapter->RemoveAllAnimatorStateEventCallbacks();
}

/// A round without a bingo may have no figure for its first box; its words then fill the box on
/// one line, as large as fits, instead of sitting under an empty space.
void PostGameRewardView::LayOutBingoCalled(bool captionAlone) {
  _bingoCalledNumberText->Owner().SetActive(!captionAlone);
  const auto rect = _bingoCalledDescriptionText->Owner().GetRectTransform();
  const auto text = _bingoCalledDescriptionText->GetSdfText();
  if (!rect || !text) return;
  // Saved once, before the first change to the rect or the format. Saving on each call would
  // record the enlarged caption as the template's, and the way back would be lost.
  if (!_bingoCalledCaptionPlacement) {
    _bingoCalledCaptionPlacement =
        CaptionPlacement{rect->AnchorMin(), rect->AnchorMax(), rect->OffsetMin(), rect->OffsetMax(),
                         text->GetFormat()};
  }
  const CaptionPlacement& placement = *_bingoCalledCaptionPlacement;
  if (captionAlone) {
    // With the anchors on the parent's corners, the offsets keep the caption 10 units inside each
    // edge: a box of 300 by 100 leaves 280 by 80 for the words.
    constexpr float kInset = 10;
    rect->SetAnchors({0, 0}, {1, 1});
    rect->SetOffsets({kInset, kInset}, {-kInset, -kInset});
    TextFormat format = placement.format;
    // The template's size becomes the lower bound before the upper one grows, so the order of
    // these two lines matters: a size of 40 gives a range of 40 to 52. Starting from the saved
    // format keeps repeated rounds at 52; growing the current one would give 67.6 the second time.
    format.minFontSize = format.fontSize;
    format.fontSize *= 1.3f;
    format.wordWrapping = false;
    text->SetFormat(format);
  } else {
    // Puts back what the caption-alone layout changed, for a round with a figure that follows one
    // without.
    rect->SetAnchors(placement.anchorMin, placement.anchorMax);
    rect->SetOffsets(placement.offsetMin, placement.offsetMax);
    text->SetFormat(placement.format);
  }
}

void PostGameRewardView::Configure(const PostGameRewardViewConfiguration& config) {
  // Both are stored before anything is filled in, because UpdateGemUnlockStrings and
  // RefreshRewardedVideoInfo read _dataSource themselves. The data source is dereferenced at once,
  // so the configuration must carry one.
  _viewDelegate = config.viewDelegate;
  _dataSource = config.dataSource;
  const auto& data = *_dataSource;

  _numberDaubsText->SetText(ToText(data.GetBingoGameResult()->numberOfDaubs));
  _keysToSpendToUnlockText->SetText(data.KeysToSpendToUnlock());
  // With extra chests the count starts without them and becomes whole when the badge's animation
  // ends. With 3 earned and 2 extra, for example, the label would go from 3 to 5 in
  // HandleExtraChestsAnimationComplete.
  _mysteryChestsEarnedText->SetText(data.HasExtraMysteryChests()
                                        ? data.MysteryChestsEarnedWithoutExtrasText()
                                        : data.MysteryChestsEarnedText());
  _extraChestsContainer->SetActive(data.HasExtraMysteryChests());
  _extraChestsRewardedVideoContainer->SetActive(data.HasFreeExtraMysteryChests());
  _extraChestsLabel->SetText(data.ExtraMysteryChestsEarnedText());
  // The dialog is reused: the last round's badge ended shrunk away, and a play from there would
  // end at once, so each round's begins at its start.
  _extraChestsTweenController->ResetController();

  const std::string bingoCalled = data.BingoCalledText();
  _bingoCalledNumberText->SetText(bingoCalled);
  _bingoCalledDescriptionText->SetText(data.BingoCalledDescriptionText());
  LayOutBingoCalled(bingoCalled.empty());
  UpdateGemUnlockStrings();
  _numberBingosLabel->SetText(data.NumberBingosAmountText());
  _cardsBingoedLabel->SetText(data.CardsBingoedAmountText());
  _cardsBingoedDescriptionLabel->SetText(data.CardsBingoedLabelText());

  // Without texts of their own the template's show, not those of the round before in this view.
  const auto header = data.SpecialHeaderText();
  _specialHeaderLabel->SetText(header.empty() ? _templateSpecialHeader : header);
  const auto banner = data.SpecialBannerText();
  _specialBannerLabel->SetText(banner.empty() ? _templateSpecialBanner : banner);

  const std::string amount = data.SpecialRewardAmountText();
  const std::string name = data.SpecialRewardNameText();
  const std::string image = data.SpecialRewardImageName();
  // The reward is shown only when all three parts are there. An amount and a name without an image
  // fall back to the special image container, and the two containers are never both switched on
  // here.
  const bool hasSpecialReward = !amount.empty() && !name.empty() && !image.empty();
  _specialImageContainer->SetActive(!hasSpecialReward);
  _specialRewardContainer->SetActive(hasSpecialReward);
  if (hasSpecialReward) {
    _specialRewardAmountLabel->SetText(amount);
    _specialRewardNameLabel->SetText(name);
    LoadSprite(_specialRewardImage, image);
  }

  LoadCharacter(_characterImage, data.CharacterImageName());
  LoadCharacter(_needMoreKeysCharacterImage, data.CharacterImageName());
  _tournamentRoundScoreText->SetText(data.TournamentRoundScoreText());
  _tournamentRoundText->SetText(data.TournamentRoundText());
  // Starts hidden whatever the last round left; ShowMysteryChestSpecialInfo switches it on, and
  // only when there is a text to show.
  _specialMysteryChestInfoContainer->SetActive(false);
  RefreshRewardedVideoInfo();
}

// Rereads just the rewarded video's offer, so it can be called apart from Configure. Before there
// is a data source it does nothing.
void PostGameRewardView::RefreshRewardedVideoInfo() {
  if (!_dataSource) return;
  _moreKeysRewardedVideoContainer->SetActive(_dataSource->ShowMoreKeysRewardedVideo());
  _moreKeysRewardedVideoButtonLabel->SetText(_dataSource->MoreKeysRewardedVideoButtonText());
}

// Brings the graph's values and the prices up to date without setting a trigger, so the graph
// moves only if its own conditions on those values let it.
void PostGameRewardView::RefreshKeyOffer() {
  if (!_dataSource) return;
  UpdateMysteryChestStateMachineValues();
  _keysToSpendToUnlockText->SetText(_dataSource->KeysToSpendToUnlock());
  // A key more leaves a chest fewer for the gems: the price shown is the price charged.
  UpdateGemUnlockStrings();
}

void PostGameRewardView::OnViewShowBegin(SceneObject&) {
  if (!_dataSource) {
    Log::Warning("PostGameRewardView - not configured correctly!");
    return;
  }
  // The round's values go in before the trigger and before LateInitialize, so that the graph
  // chooses its path by this round and not by parameters left from the one before.
  _adapter->SetBool("HasEnergyBet", _dataSource->ShowSpecialLayout());
  _adapter->SetBool("IsTournament", _dataSource->IsTournament());
  _adapter->SetBool("AutoPlay", _dataSource->AutoPlay());
  _adapter->SetBool("StakeRaised", _dataSource->StakeRaised());
  _adapter->SetInteger("NumberOfBingos", _dataSource->GetBingoGameResult()->numberOfBingos);
  UpdateMysteryChestStateMachineValues();

  PostGameSounds::Play("rewards");
  // Only a round with a bingo sets a trigger here. Without one, the graph has just the values set
  // above to go by.
  if (_dataSource->HasBingoed()) {
    PostGameSounds::Play("showRewardsWithBingos", _dataSource->VoicePrefix());
    _adapter->SetTrigger("RewardsAnimating");
  } else {
    PostGameSounds::Play("showRewardsWithNoBingos", _dataSource->VoicePrefix());
  }

  _viewDelegate->PresentRewardCollection(_rewardContainer);
  _viewDelegate->PresentCollectibleCollection(_collectibleContainer);
  // Kept last, when the parameters, the trigger and both reward collections are in place.
  _adapter->LateInitialize();
}

// Doesn't check _dataSource: each caller in this file makes sure of it first, and a new caller
// must do the same.
void PostGameRewardView::UpdateMysteryChestStateMachineValues() {
  _adapter->SetInteger("NumberOfUnopenedChests", _dataSource->NumberOfUnopenedChests());
  _adapter->SetBool("CanOpenKeyMysteryChests", _dataSource->CanOpenKeyMysteryChests());
  _adapter->SetInteger("NumberOfCollectibleItems", _dataSource->NumberOfCollectibleItems());
  // The two names differ: what the graph calls more collectible items is the data source's count
  // of gem collectible items.
  _adapter->SetInteger("NumberOfMoreCollectibleItems", _dataSource->NumberOfGemCollectibleItems());
}

// The three texts describe one offer and are rewritten together, so that the chests locked, the
// chests to unlock and the price agree. It relies on its callers for a data source.
void PostGameRewardView::UpdateGemUnlockStrings() {
  _gemChestsLockedText->SetText(_dataSource->GemChestsLocked());
  _gemChestsToUnlockText->SetText(_dataSource->GemChestsToUnlock());
  _gemsToSpendToUnlockText->SetText(_dataSource->GemsToSpendToUnlock());
}

void PostGameRewardView::HandleTransactionSuccess() {
  // A purchase may finish after the results have been let go, and then there is nothing left to
  // update or to move on.
  if (!Configured()) return;
  UpdateMysteryChestStateMachineValues();
  UpdateGemUnlockStrings();
  // The keys' offer that may follow, and the chest that comes back with it, count only the chests
  // still locked.
  _keysToSpendToUnlockText->SetText(_dataSource->KeysToSpendToUnlock());
  // Writes the whole count, extras included, even if the chests were opened before the extra
  // chests' badge had finished.
  _mysteryChestsEarnedText->SetText(_dataSource->MysteryChestsEarnedText());
  // Set only after the values above are new. Set earlier, the trigger could send the graph on by
  // the old number of unopened chests, back to an offer already paid for.
  _adapter->SetTrigger(kContinuePressed);
}

// Needs no Configured() check, as it only sets a trigger and asks nothing of the delegate or the
// data source. The same holds for the skip button.
void PostGameRewardView::HandleContinueButtonPressed() {
  _adapter->SetTrigger(kContinuePressed);
}
void PostGameRewardView::HandleSkipButtonPressed() {
  _adapter->SetTrigger("SkipPressed");
}

// The press itself doesn't move the graph. Only the success callback does, so a purchase that
// never reports success leaves the dialog on the same offer. The gem button works the same way.
void PostGameRewardView::HandleOpenKeyMysteryChests() {
  if (!Configured()) return;
  _viewDelegate->OpenKeyMysteryChests(Bind(this, &PostGameRewardView::HandleTransactionSuccess));
}

void PostGameRewardView::HandleOpenGemMysteryChests() {
  if (!Configured()) return;
  _viewDelegate->OpenGemMysteryChests(Bind(this, &PostGameRewardView::HandleTransactionSuccess));
}

// Neither this button nor the video's touches a label or a trigger here; the offer shown changes
// when RefreshKeyOffer or RefreshRewardedVideoInfo is called.
void PostGameRewardView::HandleMoreKeysButtonPressed() {
  if (!Configured()) return;
  _viewDelegate->OpenKeysStoreDialog();
}
void PostGameRewardView::HandleMoreKeysRewardedVideoButtonPressed() {
  if (!Configured()) return;
  _viewDelegate->WatchMoreKeysRewardedVideo();
}

// Reached both from the tween's end and by its registered name. It writes the full text instead of
// adding to the one shown, so a second call changes nothing.
void PostGameRewardView::HandleExtraChestsAnimationComplete() {
  if (!Configured()) return;
  _mysteryChestsEarnedText->SetText(_dataSource->MysteryChestsEarnedText());
}

void PostGameRewardView::HandleLimitedTimeMainDialogClosed() {
  _adapter->SetTrigger("LimitedTimeMainDialogClosed");
}

void PostGameRewardView::ShowMysteryChestSpecialInfo() {
  if (!Configured()) return;
  const std::string text = _dataSource->SpecialMysteryChestText();
  // A round without such a text leaves the container hidden, as Configure set it.
  if (text.empty()) return;
  _specialMysteryChestInfoContainer->SetActive(true);
  _specialMysteryChestLabel->SetText(text);
  // Back to the start before each play, since both chest states show this info and the second
  // showing must run in full.
  _specialMysteryChestTweenController->ResetController();
  _specialMysteryChestTweenController->PlayOneShot();
}

// Also runs when nothing was shown, for instance after an empty text; hiding and resetting again
// then makes no difference.
void PostGameRewardView::HideMysteryChestSpecialInfo() {
  _specialMysteryChestInfoContainer->SetActive(false);
  _specialMysteryChestTweenController->ResetController();
}

// Can be asked for by several states in one round. Playing without a reset lets a later state
// carry on from where the badge stands instead of starting it over; the reset for a new round is
// in Configure.
void PostGameRewardView::PlayExtraChestsAnimation() {
  if (Configured() && _dataSource->HasExtraMysteryChests())
    _extraChestsTweenController->PlayOneShotWithoutReset(
        Bind(this, &PostGameRewardView::HandleExtraChestsAnimationComplete));
}

void PostGameRewardView::HandleMysteryChestOpenIdle() {
  if (!Configured()) return;
  _viewDelegate->AnimateMysteryChestRewardItems(_mysteryChestRewardAnimationStartTransform);
}

// Has no check of its own because both calls make theirs. HandleClosedIdleEntered needs one, as it
// calls the delegate directly.
void PostGameRewardView::HandleNoKeysEntered() {
  ShowMysteryChestSpecialInfo();
  PlayExtraChestsAnimation();
}

void PostGameRewardView::HandleClosedIdleEntered() {
  if (!Configured()) return;
  _viewDelegate->HandleKeysMysteryChestShown();
  ShowMysteryChestSpecialInfo();
  PlayExtraChestsAnimation();
}

// The graph waits on the collectible dialog: the delegate is given a callback to call on closing,
// and that callback sets the CollectibleDialogClosed trigger. If it is never called, the trigger
// is never set.
void PostGameRewardView::HandleShowCollectibleDialog() {
  if (!Configured()) return;
  _viewDelegate->OpenPostGameCollectibleDialog(
      Bind(this, &PostGameRewardView::HandleCollectibleDialogClosed));
}

// Only sets a trigger, so it works without a check even if the results were let go while the
// collectible dialog was open.
void PostGameRewardView::HandleCollectibleDialogClosed() {
  _adapter->SetTrigger("CollectibleDialogClosed");
}

}  // namespace Tarnix::Game::Bingo
