#include "game/bingo/room/waiting_countdown_view.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/format.h"
#include "base/numbers.h"
#include "core/routines/coroutine_helper.h"
#include "core/scene/animator_extensions.h"
#include "core/scene/game_object_extensions.h"
#include "engine/animation/animator.h"
#include "engine/runtime/random.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/image.h"
#include "game/bingo/room/waiting_countdown.h"
#include "game_data/app_constants.h"
#include "game_data/sound_definitions.h"
#include "input/audio/audio_controller.h"
#include "ui/text/font_controller.h"
#include "ui/text/localizable_text.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::Bingo {

WaitingTip::WaitingTip(const WaitingTipMessage& message)
    : Weight(message.weight),
      LocalizationKey(message.localizationKey),
      AnimationDurationPerImage(message.animationDurationPerImage) {
  for (const auto& state : message.tipStates) {
    if (state) TipStates.emplace_back(*state);
  }
}

void WaitingTipList::HandleDataUpdated(const Ref<WaitingTipListMessage>& data) {
  _cachedCumulativeWeight = 0;
  _list.clear();
  if (!data) return;
  for (const auto& tip : data->waitingTips) {
    if (!tip) continue;
    _list.emplace_back(*tip);
    // A weight below none is none: the tip is never drawn, and takes nothing from the others' share
    // (the draw walks the tips the same way). Weights that add up past an int stop at its end: the
    // last tips are drawn less often, but the draw still finds one.
    _cachedCumulativeWeight =
        SaturateToInt(int64_t{_cachedCumulativeWeight} + std::max(tip->weight, 0));
  }
}

std::optional<WaitingTip> WaitingTipList::GetRandomWaitingTip() const {
  if (_list.empty() || _cachedCumulativeWeight <= 0) return std::nullopt;
  int draw = Random::Range(0, _cachedCumulativeWeight);
  for (const auto& tip : _list) {
    draw -= std::max(tip.Weight, 0);
    if (draw < 0) return tip;
  }
  return std::nullopt;
}

WaitingCountdownViewController::WaitingCountdownViewController(
    Ref<IWaitingCountdown> waitingCountdown, std::string characterImageName,
    std::string voicePrefix)
    : DialogPresenter(kViewName, false),
      _waitingCountdown(waitingCountdown),
      _characterImageName(std::move(characterImageName)),
      _voicePrefix(std::move(voicePrefix)) {
  _waitingTip = WaitingTipList::Instance()->GetRandomWaitingTip();
  _finishedCountdown = waitingCountdown->FinishedCountdown.Subscribe(
      BindWeak(this, &WaitingCountdownViewController::HandleFinishedCountdown));
}

void WaitingCountdownViewController::OnViewCreated(UI::ReusableView& view) {
  _waitingCountdownView = view.GetComponent<WaitingCountdownView>();
  // Bare, it would stand empty over the room and then wait in its pool for the next countdown. The
  // round starts from the countdown itself, which goes on without its view.
  if (!CameWith(_waitingCountdownView)) return;
  _waitingCountdownView->SetTipTextLocalizationKey(_waitingTip ? _waitingTip->LocalizationKey
                                                               : std::string());
  _waitingCountdownView->SetCharacterImage(_characterImageName);
  // The view may have shown another tip's pictures; one without any shows its words alone.
  if (!_waitingTip || _waitingTip->TipStates.empty()) _waitingCountdownView->ClearTipState();
  if (const auto countdown = _waitingCountdown.Lock()) {
    _waitTimeUpdated = countdown->WaitTimeUpdated.Subscribe(
        BindWeak(this, &WaitingCountdownViewController::HandleWaitTimeUpdated));
  }
}

void WaitingCountdownViewController::OnViewShowBegin(SceneObject&) {
  // The view arrives inactive, and a routine needs its owner to be running.
  if (_tipImageRotationCoroutineHelper) return;
  if (_waitingCountdownView && _waitingTip && !_waitingTip->TipStates.empty()) {
    _tipImageRotationCoroutineHelper = Core::CoroutineHelper::StartCoroutineWithBehaviour(
        RotateTipImages(*_waitingTip), _waitingCountdownView);
  }
}

Routine WaitingCountdownViewController::RotateTipImages(WaitingTip tip) {
  for (size_t index = 0;; ++index) {
    if (_waitingCountdownView) {
      _waitingCountdownView->SetTipState(tip.TipStates[index % tip.TipStates.size()]);
    }
    // A pace of no number, none or less is the quickest: a turn every tenth of a second.
    const float pace = tip.AnimationDurationPerImage;
    co_await WaitSeconds(pace >= kQuickestTipImageTurn ? pace : kQuickestTipImageTurn);
  }
}

void WaitingCountdownViewController::HandleWaitTimeUpdated(float updatedWaitTime) {
  if (!_waitingCountdownView) return;
  // The time left is a difference of two readings of the round's clock, in single precision: a
  // count of seven begins at seven and a hair, which would read 00:08. A hundredth of a second,
  // less than a frame, is more than that error ever grows to in a session.
  const int seconds = CeilToInt(updatedWaitTime - kShownSecondsTolerance);
  if (seconds == _cachedCountdownNumber) return;
  _cachedCountdownNumber = seconds;
  const int loudFrom = AppConstants::Instance()->CountdownMaxSoundNumber();
  // The host comes in with the first of the spoken seconds that is shown, once: a clock that
  // catches up a pause may pass over the first of them, and the host would then stay away.
  if (seconds <= loudFrom && !std::exchange(_characterIn, true)) {
    _waitingCountdownView->AnimateInCharacter();
  }
  if (seconds <= loudFrom) {
    const std::string file = SoundDefinitionList::Instance()->MapKeyToFile(
        Format("countdownNumber{0}", seconds), _voicePrefix);
    if (!file.empty()) Core::AudioController::Instance()->PlaySFX(file, 1.0f, 0, false, 1.0f);
  }
  _waitingCountdownView->UpdateWithNewCountdownTimeLeft(seconds);
}

void WaitingCountdownViewController::Dismiss() {
  _finishedCountdown.Reset();
  Close();
}

void WaitingCountdownViewController::OnDismissed() {
  _waitTimeUpdated.Reset();
  _characterIn = false;
  if (const auto rotation = std::exchange(_tipImageRotationCoroutineHelper, nullptr)) {
    rotation->Stop();
  }
  _waitingCountdownView = nullptr;
}

void WaitingCountdownView::Describe(Fields<WaitingCountdownView>& fields) {
  fields.Required("countdownText", &WaitingCountdownView::_countdownText);
  fields.Required("tipLocalizableText", &WaitingCountdownView::_tipLocalizableText);
  fields.Required("tipImage", &WaitingCountdownView::_tipImage);
  fields.Required("tipImageLocalizableText", &WaitingCountdownView::_tipImageLocalizableText);
  fields.Optional("characterImage", &WaitingCountdownView::_characterImage);
  fields.Optional("animator", &WaitingCountdownView::_animator);
}

REGISTER_TYPE(WaitingCountdownView);

std::string WaitingCountdownView::CountdownText(int seconds) {
  return Format("00:{0:D2}", seconds);
}

void WaitingCountdownView::OnWake() {
  // The view's own, unless the template hands the character's its own animator.
  if (!_animator) _animator = GetComponent<Animator>();
  _viewEvents =
      Core::ComponentExtensions::GetOrAddComponent<UI::ViewShowHideHelper>(Owner())->Subscribe(
          this);
}

void WaitingCountdownView::OnDestroy() {
  _viewEvents.Reset();
}

void WaitingCountdownView::OnViewShowBegin(SceneObject&) {
  if (_animator) Core::AnimatorExtensions::LateInitialize(*_animator);
}

void WaitingCountdownView::UpdateWithNewCountdownTimeLeft(int countdownTimeLeft) {
  _countdownText->SetText(CountdownText(countdownTimeLeft));
}

void WaitingCountdownView::SetTipTextLocalizationKey(const std::string& localizationKey) {
  _tipLocalizableText->LocalizationKey.key = localizationKey;
  _tipLocalizableText->FetchLocalizedString();
  if (_tipLocalizableText->AssignLocalizedTextOnTextComponent()) return;
  // No tip at all: none of the last one's words either.
  if (const auto text = _tipLocalizableText->GetFontController()) text->SetText("");
}

void WaitingCountdownView::PlaceTipText(bool besidePicture) {
  RectTransform& text = _tipLocalizableText->GetRectTransform();
  if (!_textBesidePicture) _textBesidePicture = std::pair(text.OffsetMin(), text.OffsetMax());
  const auto [authoredMin, authoredMax] = *_textBesidePicture;
  if (besidePicture) return text.SetOffsets(authoredMin, authoredMax);
  // Alone, the words take the place of the picture and its caption too, with the same margin on
  // each side.
  text.SetOffsets({-authoredMax.x, authoredMin.y}, {authoredMax.x, -authoredMin.y});
}

void WaitingCountdownView::SetTipState(const TipState& state) {
  // Hidden by a tip without pictures; a picture still to load hides it until it lands.
  _tipImage->SetEnabled(true);
  PlaceTipText(true);
  Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(_tipImage, state.ImageName, nullptr,
                                                             true, true);
  _tipImageLocalizableText->LocalizationKey.key = state.TipImageLocalizationKey;
  _tipImageLocalizableText->FetchLocalizedString();
  _tipImageLocalizableText->AssignLocalizedTextOnTextComponent();
}

void WaitingCountdownView::ClearTipState() {
  // An empty name stops a picture still on its way here.
  Core::SpriteBehaviourExtensions::AsyncLoadSprite(_tipImage, "");
  _tipImage->SetEnabled(false);
  PlaceTipText(false);
  _tipImageLocalizableText->LocalizationKey.key.clear();
  _tipImageLocalizableText->FetchLocalizedString();
  if (const auto caption = _tipImageLocalizableText->GetFontController()) caption->SetText("");
}

void WaitingCountdownView::SetCharacterImage(const std::string& characterImageName) {
  if (!_characterImage) return;
  _characterImage->SetEnabled(true);
  Core::SpriteBehaviourExtensions::AsyncLoadSprite(_characterImage, characterImageName, nullptr,
                                                   true, true);
  // A room without a host shows none, not the last room's.
  if (characterImageName.empty()) _characterImage->SetEnabled(false);
}

void WaitingCountdownView::AnimateInCharacter() {
  if (_animator) _animator->SetTrigger(kCharacterInTrigger);
}

}  // namespace Tarnix::Game::Bingo
