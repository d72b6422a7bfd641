#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/subscription.h"
#include "client/context/game_context_model.h"
#include "core/forward.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "protocol/messages/bingo/setup/waiting_tips.gen.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/view_events.h"

namespace Tarnix::Game::Bingo {

class IWaitingCountdown;

/// One picture of a tip, with its caption.
struct TipState {
  explicit TipState(const TipStateMessage& message)
      : ImageName(message.imageName), TipImageLocalizationKey(message.tipImageLocalizationKey) {}

  std::string ImageName;
  std::string TipImageLocalizationKey;
};

/// A hint shown while a round is being dealt; its pictures take turns.
struct WaitingTip {
  explicit WaitingTip(const WaitingTipMessage& message);

  int Weight = 0;
  std::string LocalizationKey;
  std::vector<TipState> TipStates;
  float AnimationDurationPerImage = 0;
};

/// Model "WaitingTipList".
class WaitingTipList final : public Core::SharedModel<WaitingTipListMessage, WaitingTipList> {
 public:
  /// By weight; none from an empty list.
  std::optional<WaitingTip> GetRandomWaitingTip() const;
  const std::vector<WaitingTip>& Tips() const { return _list; }

 private:
  void HandleDataUpdated(const Ref<WaitingTipListMessage>& data) override;

  std::vector<WaitingTip> _list;
  int _cachedCumulativeWeight = 0;
};

class WaitingCountdownView;

/// The countdown dialog: the seconds left as 00:07, the room's host sliding in for the last ones,
/// each of those spoken, and a tip.
class WaitingCountdownViewController final : public UI::DialogPresenter<UI::ReusableView>,
                                             public UI::IViewShowBeginSubscriber {
 public:
  static constexpr char kViewName[] = "waiting_countdown_dialog";
  /// Time this close above a whole second shows as that second.
  static constexpr float kShownSecondsTolerance = 0.01f;
  /// The shortest time a tip's picture stays.
  static constexpr float kQuickestTipImageTurn = 0.1f;

  WaitingCountdownViewController(Ref<IWaitingCountdown> waitingCountdown,
                                 std::string characterImageName, std::string voicePrefix);

  /// Stops listening to the countdown and closes the view, or keeps it from coming.
  void Dismiss();

  void OnViewShowBegin(SceneObject& view) override;

  const std::optional<WaitingTip>& Tip() const { return _waitingTip; }
  /// Before the view is made: this tip in place of the one drawn.
  void ShowTip(const WaitingTip& tip) { _waitingTip = tip; }

 private:
  void OnViewCreated(UI::ReusableView& view) override;
  void BindBackButton(UI::ViewOwner&) override {}
  void OnDismissed() override;
  void HandleWaitTimeUpdated(float updatedWaitTime);
  void HandleFinishedCountdown() { Dismiss(); }
  Routine RotateTipImages(WaitingTip tip);

  // The view while it exists and its pending load are the presenter's.
  Ref<WaitingCountdownView> _waitingCountdownView;
  std::optional<WaitingTip> _waitingTip;

  /// Weak: the countdown holds this dialog for as long as it lasts, and a hold back would keep
  /// both for good. Either countdown, the real or the null one, is shown alike.
  Weak<IWaitingCountdown> _waitingCountdown;
  Subscription _finishedCountdown;
  Subscription _waitTimeUpdated;
  Ref<Core::CoroutineHelper> _tipImageRotationCoroutineHelper;
  std::string _characterImageName;
  int _cachedCountdownNumber = 0;
  std::string _voicePrefix;
  bool _characterIn = false;
};

/// The dialog's view.
class WaitingCountdownView final : public Behaviour, public UI::IViewShowBeginSubscriber {
 public:
  static constexpr char kCharacterInTrigger[] = "CharacterIn";

  static void Describe(Fields<WaitingCountdownView>& fields);
  /// "00:07".
  static std::string CountdownText(int seconds);

  void UpdateWithNewCountdownTimeLeft(int countdownTimeLeft);
  void SetTipTextLocalizationKey(const std::string& localizationKey);
  void SetTipState(const TipState& state);
  /// No picture and no caption.
  void ClearTipState();
  void SetCharacterImage(const std::string& characterImageName);
  void AnimateInCharacter();

  void OnViewShowBegin(SceneObject& view) override;
  void OnWake() override;
  void OnDestroy() override;

 private:
  void PlaceTipText(bool besidePicture);

  Ref<UI::FontController> _countdownText;
  Ref<UI::LocalizableText> _tipLocalizableText;
  Ref<Image> _tipImage;
  Ref<UI::LocalizableText> _tipImageLocalizableText;
  Ref<Image> _characterImage;
  Ref<Animator> _animator;
  Subscription _viewEvents;
  // The words' edges as the template has them, beside the picture and under its caption.
  std::optional<std::pair<Vector2, Vector2>> _textBesidePicture;
};

}  // namespace Tarnix::Game::Bingo
